/*
 * Builds the credits list and runs the outro one frame at a time. SetupCredits must come before
 * DoCredits, because it sets the scroll offset and total height from which DoCredits decides
 * whether the bars open or close. OutroLoop reads the input, moves the level and, unless activity
 * is off, the steered players, then advances the credits and draws. The end is signalled through
 * GameOutroDoQuit, which OutroLoop acts on only after the frame is complete.
 */
#include "main/outro/outro.h"

#include "Logger/logger.h"
#include "control/controls.h"
#include "core/render.h"
#include "editor/interprocess/integrator.h"
#include "fontman/super_print.h"
#include "globals/globals.h"
#include "globals/type_tables.h"
#include "graphics/hud/credits.h"
#include "graphics/level_draw/level_draw.h"
#include "graphics/screens/screens.h"
#include "main/game_info/game_info.h"
#include "main/outro/credit_lines.h"
#include "main/trees/trees.h"
#include "mechanics/blocks.h"
#include "mechanics/effect.h"
#include "mechanics/events.h"
#include "mechanics/layer_motion.h"
#include "npc/npc_update.h"
#include "player/player_update.h"
#include "script/vesk/vesk_hooks.h"
#include "sound/sound.h"

OutroScreen_t g_outroScreen;
double CreditTotalHeight = 0.0;

namespace
{
// The list scrolls 0.8 pixels a frame; the bars open by 2 and close by 0.4.
constexpr double c_scrollStep = 0.8;
constexpr float c_barsOpenStep = 2.0f;
constexpr float c_barsCloseStep = 0.4f;
// Music starts once the bars are this far from closed; it fades over 11 s.
constexpr int c_musicOpening = 50;
constexpr int c_musicFadeMs = 11000;
constexpr int c_musicFadeInMs = 2000;

// Blank lines are real entries: each counts towards the limit and adds 32 pixels of scroll.
void addEmpty(int count)
{
    for (int i = 0; i < count; i++)
        AddCredit(std::string());
}

template <size_t N> void addAll(const char* const (&lines)[N])
{
    for (const char* line : lines)
        AddCredit(line);
}

// Rebuilding the list also resets the scroll offset that the roll has used up. GameMenu then makes
// DoCredits return at once.
void finishOutro()
{
    SetupCredits();
    GameMenu = true;
    GameOutroDoQuit = true;
}

// ---- the automatic players ----

void releaseAll(Controls_t& c)
{
    c = Controls_t();
}

// The controls are cleared on every call, so a direction or jump lasts one frame unless it is set
// again here.
void steerOutroPlayer(int A)
{
    Player_t& p = Player[A];
    releaseAll(p.Controls);
    switch (g_gameInfo.outroWalkDirection)
    {
    case -1:
        p.Controls.Left = true;
        p.Direction = -1;
        break;
    case 1:
        p.Controls.Right = true;
        p.Direction = 1;
        break;
    default:
        break;
    }
    // The gap starts the jump; a positive JumpForce keeps the button held even when the probe
    // finds ground again.
    if (g_gameInfo.outroAutoJump && (outroGapAhead(A) || p.JumpForce > 0))
        p.Controls.Jump = true;
}

bool skipRequested()
{
    if (SharedControls.QuitCredits)
        return true;
    const int n = l_screen ? l_screen->playerCount : 0;
    // Bounded by both the player count and the size of the raw controls, as either may be the
    // smaller; without a screen the count is 0.
    for (int i = 0; i < n && i < static_cast<int>(Controls::g_RawControls.size()); i++)
    {
        if (Controls::g_RawControls[static_cast<size_t>(i)].Start)
            return true;
    }
    return false;
}
} // namespace

// Replaces every caption, so translations loaded earlier are lost; the list keeps its lines until
// SetupCredits runs again.
void initOutroContent()
{
    g_outroScreen = OutroScreen_t();
}

void AddCredit(const std::string& text)
{
    if (numCredits >= c_maxCreditLines)
    {
        // kept: the warning's wording is the old one, which log readers search for
        pLogWarning("Can't add more credits lines: max limit has been excited (%d linex maximum)",
                    c_maxCreditLines);
        return;
    }
    // Raised before use because the list starts at 1: the first line goes to Credit[1], the last
    // possible one to Credit[200].
    numCredits++;
    Credit[numCredits].Text = text;
}

// The fixed lines and blanks take 133 of the 200 places, leaving 67 for the game's and the world's
// sections with their captions and blanks. Lines past the limit are lost from the end, the home
// page first.
void SetupCredits()
{
    const OutroScreen_t& o = g_outroScreen;
    numCredits = 0;

    AddCredit(g_gameInfo.title);
    addEmpty(5);

    // The engine caption only separates the two parts, so it is left out together with an empty
    // game section.
    if (!g_gameInfo.creditsGame.empty())
    {
        AddCredit(o.gameCredits);
        for (const std::string& line : g_gameInfo.creditsGame)
            AddCredit(line);
        addEmpty(2);
        AddCredit(o.engineCredits);
        addEmpty(1);
    }

    AddCredit(o.originalBy);
    addEmpty(1);
    AddCredit(o.nameRulesAuthor);
    AddCredit(CreditLines::rulesAuthorNick);
    addEmpty(2);

    AddCredit(o.developers);
    addEmpty(1);
    AddCredit(o.nameLeadDeveloper);
    AddCredit(CreditLines::leadDeveloperNick);
    addEmpty(1);
    AddCredit(CreditLines::coDevelopers);
    addEmpty(2);

    AddCredit(o.qualityControl);
    addEmpty(1);
    AddCredit(CreditLines::qualityControl);
    addEmpty(2);

    if (numWorldCredits > 0)
    {
        AddCredit(o.levelDesign);
        addEmpty(1);
        for (int i = 1; i <= numWorldCredits && i <= 100; i++)
            AddCredit(WorldCredits[i]);
        addEmpty(3);
    }

    addEmpty(3);

    AddCredit(o.customSprites);
    addEmpty(1);
    addAll(CreditLines::sprites);
    addEmpty(3);

    AddCredit(o.specialThanks);
    addEmpty(1);
    addAll(CreditLines::thanksFirst);
    addEmpty(1);
    addAll(CreditLines::thanksSecond);
    addEmpty(16);
    AddCredit(CreditLines::motto);
    addEmpty(1);
    AddCredit(CreditLines::mottoBy);
    addEmpty(18);

    AddCredit(g_gameInfo.creditsHomePage);

    // the widths are measured here once, not in every frame
    CreditOffsetY = XRender::TargetH + 40;
    for (int i = 1; i <= numCredits; i++)
    {
        CreditLine_t& line = Credit[i];
        const int w = SuperTextPixLen(line.Text, g_gameInfo.creditsFont);
        line.Location.Width = w;
        line.Location.Height = 16;
        // Centres the line: a 200-pixel text on an 800-pixel target starts at 300.
        line.Location.X = XRender::TargetW * 0.5 - w * 0.5;
        line.Location.Y = 32.0 * i;
    }
    // With 133 lines the last one lies at 4256 and the height is 4288.
    CreditTotalHeight = 32.0 * (numCredits + 1);
}

void DoCredits(bool quit)
{
    if (GameMenu)
        return;

    // CreditChop is how far the bars reach in: top means open, half means closed.
    const int half = XRender::TargetH / 2;
    const int top = static_cast<int>(vScreen[1].Top);

    CreditOffsetY -= c_scrollStep;
    const double bottom = CreditOffsetY + CreditTotalHeight;

    if (bottom < -top)
    {
        // Clearing musicPlaying makes the fade start once, not in every closing frame.
        if (musicPlaying)
        {
            FadeOutMusic(c_musicFadeMs);
            musicPlaying = false;
        }
        CreditChop += c_barsCloseStep;
        if (CreditChop >= half)
        {
            CreditChop = static_cast<float>(half);
            // Counts the frames spent fully closed. With half at 300, bars closing from 0 need
            // about 750 frames and then stay shut for 300 more before the outro finishes.
            EndCredits++;
            if (EndCredits == half)
                finishOutro();
        }
        else
            EndCredits = 0;
    }
    else if (CreditChop > top && bottom > 0)
    {
        CreditChop -= c_barsOpenStep;
        if (CreditChop < top)
            CreditChop = static_cast<float>(top);
        // Tested only while the bars open: with half at 300 and a start from closed, the 26th step
        // reaches 248 and starts the music.
        if (CreditChop < half - c_musicOpening && !musicPlaying)
        {
            if (bgMusic[0] > 0)
                StartMusic(0, c_musicFadeInMs);
            else
            {
                musicName = "tmusic";
                PlayMusic("tmusic", c_musicFadeInMs);
                musicPlaying = true;
            }
        }
    }

    // A request made while the bars are moving is not remembered. An accepted one shuts them at
    // once, without the slow close.
    if (quit && (CreditChop <= top || EndCredits > 0))
    {
        EndCredits = 0;
        CreditChop = static_cast<float>(half);
        if (g_render)
            g_render->clearBuffer();
        finishOutro();
    }
}

bool outroGapAhead(int A)
{
    const Player_t& p = Player[A];
    Location_t probe;
    probe.Width = 16;
    probe.Height = p.Mount == 1 ? 50 : 25;
    probe.Y = p.Location.Y + p.Location.Height - 8;
    // The probe starts 20 pixels beyond the player's leading edge. For X 100 and width 24 it
    // covers 144 to 160 going right and 64 to 80 going left; a speed of zero counts as left.
    probe.X = p.Location.SpeedX > 0 ? p.Location.X + p.Location.Width + 20 : p.Location.X - 36;

    for (BlockRef_t ref : treeFLBlockQuery(probe, 0))
    {
        const Block_t& b = ref;
        if (!CheckCollision(probe, b.Location))
            continue;
        // Blocks that cannot carry the player are passed over, so a gap covered only by them still
        // counts as a gap.
        if (BlockNoClipping[b.Type] || b.Hidden || b.Invis)
            continue;
        // a sizable block is ground only from its top: the player may stand in front of it
        if (BlockIsSizable[b.Type] && b.Location.Y < p.Location.Y + p.Location.Height - 3)
            continue;
        return false;
    }
    return true;
}

void OutroLoop()
{
    veskLoop();
    Controls::Update(false);
    Integrator::sync();

    const bool quit = skipRequested();

    if (g_gameInfo.outroNoActivity)
    {
        ClearTriggeredEvents();
        UpdateLayers();
        UpdateNPCs();
        UpdateBlocks();
        UpdateEffects();
    }
    else
    {
        // Steering follows Controls::Update so that it replaces the real input, and precedes
        // UpdatePlayer, which moves the players.
        for (int A = 1; A <= numPlayers; A++)
            steerOutroPlayer(A);
        ClearTriggeredEvents();
        UpdateLayers();
        UpdateNPCs();
        UpdateBlocks();
        UpdateEffects();
        UpdatePlayer();
    }

    DoCredits(quit);
    UpdateGraphics(false);
    UpdateSound();
    UpdateEvents();

    if (GameOutroDoQuit)
    {
        GameOutro = false;
        GameOutroDoQuit = false;
    }
}
