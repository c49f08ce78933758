/*
 * Chooses one gameplay tip from a fixed table and draws it in a framed box with a picture. Select
 * runs the tests of the table and stores the winner's index and priority in file state, which Draw
 * reads later without testing again. The texts live in a vector that Init fills once, and the
 * functions that read or write them call Init first. InitTranslations hands out the addresses of
 * those strings, so the vector must not grow or be rebuilt afterwards.
 */
#include "main/front_end/hints.h"

#include <vector>

#include "config/config.h"
#include "core/render.h"
#include "fontman/font_manager.h"
#include "fontman/super_print.h"
#include "globals/globals.h"
#include "mechanics/effect.h"
#include "graphics/level_draw/player_draw.h"
#include "graphics/scene_gfx/gfx_pictures.h"
#include "graphics/scene_gfx/gfx_ui.h"
#include "graphics/screens/screens.h"
#include "main/game_flow/episode_select.h"
#include "main/speed_run/speed_run.h"
#include "main/trees/trees.h"
#include "npc/npc_queues.h"

namespace XHints
{
namespace
{
enum HintNpc : int
{
    NpcLife = 153,
    NpcBomb = 134,
    NpcPurplePet = 149,
    NpcRainbowShell = 195,
    NpcFireA = 245,
    NpcFireB = 246,
    NpcRedShoe = 191,
    NpcOstrelSuit = 169,
    NpcHammerSuit = 170,
    // A block type among NPC types: it is compared with Block_t::Type and indexes GFXBlockBMP, not
    // GFXNPCBMP.
    BlockGrayBrick = 457,
};

// ---- the tests ----

bool anyPlayer(bool (*test)(const Player_t& p))
{
    for (int A = 1; A <= numPlayers; A++)
    {
        if (test(Player[A]))
            return true;
    }
    return false;
}

bool s_purple_pet_present()
{
    return anyPlayer([](const Player_t& p) { return p.Mount == 3 && p.MountType == 6; });
}

bool activeNpcWithTime(int type)
{
    for (int n : NPCQueues::Active)
    {
        // An NPC whose TimeLeft has fallen to 2 or less no longer counts, even if it is still in
        // the active queue.
        if (NPC[n].Type == type && NPC[n].TimeLeft > 2)
            return true;
    }
    return false;
}

uint8_t s_altrun_pound_applies()
{
    // The condition groups as (setting && pet) ? 108 : 0. The next test uses the negated setting,
    // so the two pound hints never apply together although both give 108.
    return g_config.pound_by_alt_run && s_purple_pet_present() ? 108 : 0;
}

uint8_t s_down_pound_applies()
{
    return !g_config.pound_by_alt_run && s_purple_pet_present() ? 108 : 0;
}

uint8_t s_no_lives_new_applies()
{
    // Shares the value 100 with the old-lives test below, but the modern_lives_system setting lets
    // just one of them apply.
    return g_config.modern_lives_system && g_100s == 0 ? 100 : 0;
}

uint8_t s_no_lives_old_applies()
{
    return !g_config.modern_lives_system && Lives == 0 ? 100 : 0;
}

uint8_t s_rainbow_surf_applies()
{
    return !LevelSelect && activeNpcWithTime(NpcRainbowShell) ? 107 : 0;
}

uint8_t s_char5_bombs_applies()
{
    if (LevelSelect)
        return 0;
    for (int A = 1; A <= numPlayers; A++)
    {
        if (Player[A].Character != 5)
            continue;
        // only the first such player is looked at
        if (Player[A].Bombs > 0)
            return 102;
        // With no bombs in hand the hint still applies while a bomb NPC is active; with neither,
        // the answer is 0 even if a later player has the same character.
        return activeNpcWithTime(NpcBomb) ? 102 : 0;
    }
    return 0;
}

uint8_t s_heavy_duck_applies()
{
    if (LevelSelect)
        return 0;
    return anyPlayer([](const Player_t& p) { return p.State == 6 && p.Character != 5; }) ? 101 : 0;
}

uint8_t s_shoe_block_applies()
{
    if (LevelSelect)
        return 0;
    return anyPlayer([](const Player_t& p) { return p.Mount == 1 && p.MountType == 2; }) ? 104 : 0;
}

uint8_t s_gray_bricks_applies()
{
    if (LevelSelect)
        return 0;
    for (int A = 1; A <= numPlayers; A++)
    {
        if (Player[A].State != 5 && Player[A].State != 6)
            continue;
        const vScreen_t& v = vScreen[vScreenIdxByPlayer(A)];
        // The screen offsets are the negated world position, so they are negated back: an X of
        // -200 means the view's left edge is at 200.
        const Location_t view = newLoc(-v.X, -v.Y, v.Width, v.Height);
        for (BlockRef_t ref : treeBlockQuery(view, 0))
        {
            const Block_t& b = ref;
            if (b.Type == BlockGrayBrick && !b.Hidden && !b.Invis)
                return 106;
        }
        // The first player in state 5 or 6 decides and later ones are not looked at. Without a
        // visible gray brick in view the hint stays possible at a low 30, so it loses to the other
        // hints, and Draw drops it when minPriority is above 30.
        return 30;
    }
    return 0;
}

// ---- the illustrations ----

int frameHeight(int type)
{
    // A graphics height of 0 means none is set, so the NPC's own height serves as the frame
    // height.
    const int gh = NPCHeightGFX(type);
    return gh != 0 ? gh : NPCHeight(type);
}

void drawPet(const Controls_t& c, int bx, int by)
{
    RenderControls(c, bx + 10, by + 62, 76, 30, false, 255);
    StdPicture& pic = GFXNPCBMP[NpcPurplePet];
    // Draws the lower half of the picture: the source starts at pic.h / 2 and is as high as that
    // half.
    XRender::renderTexture(bx + 32 - pic.w / 3, by + 58 - pic.h / 2, pic.w, pic.h / 2, pic, 0, pic.h / 2);
}

void s_draw_purple_pet_altrun(int bx, int by)
{
    Controls_t c;
    c.AltRun = true;
    drawPet(c, bx, by);
}

void s_draw_purple_pet_down(int bx, int by)
{
    Controls_t c;
    c.Down = true;
    drawPet(c, bx, by);
}

void s_draw_no_lives_new(int bx, int by)
{
    StdPicture& coin = GFXEffectBMP[EffectType::PlayerDeath1];
    XRender::renderTexture(bx + 48 - coin.w / 2, by + 54 - coin.h, coin.w, coin.h, coin, 0, 0);
    StdPicture& balance = GFX.Balance;
    // Skipped when the picture was not loaded; the rest of the illustration is still drawn.
    if (balance.inited)
        XRender::renderTexture(bx + 48 - balance.w / 2, by + 64, balance.w, balance.h, balance, 0, 0);
}

void s_draw_no_lives_old(int bx, int by)
{
    StdPicture& pic = GFXNPCBMP[NpcLife];
    const int h = frameHeight(NpcLife);
    XRender::renderTexture(bx + 48 - pic.w / 2, by + 48 - h / 2, pic.w, h, pic, 0, 0);
}

void s_draw_rainbow_surf(int bx, int by)
{
    Controls_t c;
    c.Down = true;
    if (Player[1].Direction < 0)
        c.Left = true;
    else
        c.Right = true;
    // in a modal screen the Run button flashes
    c.Run = !(GamePaused != 0 && (CommonFrame & 64) != 0);
    RenderControls(c, bx + 10, by + 62, 76, 30, false, 255);

    StdPicture& pic = GFXNPCBMP[NpcRainbowShell];
    const int h = frameHeight(NpcRainbowShell);
    // Sixteen frames stand one below the other and each is held for 4 ticks. At CommonFrame 70, 70
    // / 4 is 17 and 17 % 16 is 1, so the source starts at h.
    const int frame = (CommonFrame / 4) % 16;
    XRender::renderTexture(bx + 48 - pic.w / 2, by + 58 - h, pic.w, h, pic, 0, frame * h);
}

void s_draw_char5_bombs(int bx, int by)
{
    DrawPlayerRaw(bx + 10, by + 40, 5, 2, 8, 1);
    const int w = NPCWidthGFX(NpcBomb), h = NPCHeightGFX(NpcBomb);
    XRender::renderTexture(bx + 100 - w, by + 88 - h, w, h, GFXNPCBMP[NpcBomb], 0, 0);
}

void drawFlames(int bx, int by)
{
    XRender::renderTexture(bx + 60, by + 88 - NPCHeight(NpcFireA), 32, NPCHeight(NpcFireA),
                           GFXNPCBMP[NpcFireA], 0, 0);
    XRender::renderTexture(bx + 40, by + 40, 32, NPCHeight(NpcFireB), GFXNPCBMP[NpcFireB], 0, 0);
}

void s_draw_heavy_duck(int bx, int by)
{
    // The flames go first so that the player is drawn over them.
    drawFlames(bx, by);
    DrawPlayerRaw(bx + 8, by + 40, 1, 6, 7, 1);
}

void s_draw_shoe_block(int bx, int by)
{
    drawFlames(bx, by);
    DrawPlayerRaw(bx + 12, by + 34, 3, 1, 1, 1);
    // Source row 64 picks the third 32-pixel frame of the picture.
    XRender::renderTexture(bx + 8, by + 56, 32, 32, GFXNPCBMP[NpcRedShoe], 0, 64);
}

void s_draw_gray_bricks(int bx, int by)
{
    XRender::renderTexture(bx + 28, by + 56, 32, 32, GFXBlockBMP[BlockGrayBrick], 0, 0);
    XRender::renderTexture(bx + 4, by + 4, 32, 32, GFXNPCBMP[NpcOstrelSuit], 0, 0);
    XRender::renderTexture(bx + 60, by + 16, 32, 32, GFXNPCBMP[NpcHammerSuit], 0, 0);
}

// ---- the table ----

struct Hint_t
{
    const char* text;
    const char* key;
    uint8_t (*test)();
    void (*draw)(int bx, int by);
};

// Select and Draw call through these pointers unchecked. An array with fewer rows than c_numHints
// would still compile and leave null functions at its end, so the constant and the rows must
// change together.
const Hint_t s_hints[c_numHints] = {
    {"Press Alt Run to pound downwards!", "pound-altrun", s_altrun_pound_applies, s_draw_purple_pet_altrun},
    {"Press Down to pound downwards!", "pound-down", s_down_pound_applies, s_draw_purple_pet_down},
    {"No coins left? Take a loan! Just watch your score...", "no-lives-new", s_no_lives_new_applies,
     s_draw_no_lives_new},
    {"Be careful - Game Over is imminent!", "no-lives-old", s_no_lives_old_applies, s_draw_no_lives_old},
    {"Grab, run, hold down, and let go to surf.", "rainbow-surf", s_rainbow_surf_applies,
     s_draw_rainbow_surf},
    {"Press Run to collect and Alt Run to throw.", "char5-bombs", s_char5_bombs_applies, s_draw_char5_bombs},
    {"Duck to block most - but not all - flames!", "heavy-duck", s_heavy_duck_applies, s_draw_heavy_duck},
    {"Wearing this blocks most - but not all - flames!", "shoe-block", s_shoe_block_applies,
     s_draw_shoe_block},
    {"Some blocks are vulnerable to special powers.", "gray-bricks", s_gray_bricks_applies,
     s_draw_gray_bricks},
};

std::vector<std::string> s_translated_hint_text;
int s_hint_text_index[c_numHints] = {};
int s_select_hint = -1;
uint8_t s_select_hint_priority = 0;

void Init()
{
    if (!s_translated_hint_text.empty())
        return;
    for (int i = 0; i < c_numHints; i++)
    {
        int index = -1;
        for (int j = 0; j < i; j++)
        {
            // Hints with equal keys share one text. The std::string makes this compare characters,
            // not pointers. The nine keys here all differ, so each hint's text index equals its
            // position in the table.
            if (std::string(s_hints[j].key) == s_hints[i].key)
            {
                index = s_hint_text_index[j];
                break;
            }
        }
        if (index < 0)
        {
            index = static_cast<int>(s_translated_hint_text.size());
            s_translated_hint_text.emplace_back(s_hints[i].text);
        }
        s_hint_text_index[i] = index;
    }
}
} // namespace

void Select()
{
    Init();
    // Starting at 0 with a strict comparison keeps hints that do not apply from being chosen. If
    // surfing gives 107 and the gray bricks 106, the surf hint stays.
    uint8_t best = 0;
    s_select_hint = -1;
    for (int i = 0; i < c_numHints; i++)
    {
        const uint8_t p = s_hints[i].test();
        if (p > best)
        {
            best = p;
            s_select_hint = i;
        }
    }
    s_select_hint_priority = best;
}

void Draw(int y, int minPriority, int width)
{
    Init();
    if (BattleMode || s_select_hint < 0 || s_select_hint >= c_numHints)
        return;
    const int index = s_hint_text_index[s_select_hint];
    if (index < 0 || index >= static_cast<int>(s_translated_hint_text.size()))
        return;
    if (s_select_hint_priority < minPriority)
        return;

    // Three nested rectangles make a black edge, a white frame and a black inside 96 pixels high.
    // The 2-pixel line at x + 96 parts the illustration from the text.
    const int x = XRender::TargetW / 2 - width / 2;
    XRender::renderRect(x - 4, y, width + 8, 104, QzColor(0, 0, 0));
    XRender::renderRect(x - 2, y + 2, width + 4, 100, QzColor(255, 255, 255));
    XRender::renderRect(x, y + 4, width, 96, QzColor(0, 0, 0));
    XRender::renderRect(x + 96, y + 4, 2, 96, QzColor(255, 255, 255));

    s_hints[s_select_hint].draw(x, y + 4);

    // A copy, so that fitting the text to the box cannot change the stored translation.
    std::string text = s_translated_hint_text[static_cast<size_t>(index)];
    const int font = FontManager::fontIdFromRuvoFont(4);
    // The text starts 110 pixels in and keeps 2 free at the right: a width of 400 leaves 288. The
    // floor of 1 keeps a narrow box from turning into a huge size_t.
    const int wrap = width - 112 > 1 ? width - 112 : 1;
    const Qel_Size size = FontManager::optimizeTextPx(text, static_cast<size_t>(wrap), font, 14);
    // y + 52 is the middle of the 104-pixel box, and half the text's height is taken off to centre
    // it.
    SuperPrint(text, 4, static_cast<float>(x + 110), static_cast<float>(y + 52 - size.h / 2),
               QzColor(255, 255, 255));
}

void InitTranslations(TranslationKeyMap& map)
{
    Init();
    int registered = -1;
    for (int i = 0; i < c_numHints; i++)
    {
        const int index = s_hint_text_index[i];
        // Indices are given out in rising order, so one that is not above the last registered
        // belongs to a shared text already in the map under the key of its first hint.
        if (index <= registered)
            continue;
        registered = index;
        translationKeyInsert(map, std::string("game.hint.") + s_hints[i].key,
                             &s_translated_hint_text[static_cast<size_t>(index)]);
    }
}

void ResetStrings()
{
    Init();
    // Assigns into the existing strings, so the pointers given to the translation map stay valid.
    for (int i = 0; i < c_numHints; i++)
        s_translated_hint_text[static_cast<size_t>(s_hint_text_index[i])] = s_hints[i].text;
}

int selected()
{
    return s_select_hint;
}

uint8_t selectedPriority()
{
    return s_select_hint_priority;
}

const std::string& text(int i)
{
    // Static because a reference to it is returned and must outlive the call.
    static const std::string none;
    Init();
    if (i < 0 || i >= c_numHints)
        return none;
    return s_translated_hint_text[static_cast<size_t>(s_hint_text_index[i])];
}
} // namespace XHints
