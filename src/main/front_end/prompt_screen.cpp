/*
 * Asks a question with a list of answers and gives back the index of the chosen one. Run stores
 * the message and the answers in file-level state, hands control to the modal loop through
 * PauseGame and reads the selection afterwards. Init, Logic and Render share that state, so the
 * answers must be in place before Init measures them. Logic moves the selection and starts the
 * fade-out on a valid choice, while Render builds a complete frame from the background up to the
 * fader.
 */
#include "main/front_end/prompt_screen.h"
#include "main/front_end/menu_sound.h"

#include <algorithm>

#include "Logger/logger.h"
#include "config/config.h"
#include "control/controls.h"
#include "core/render.h"
#include "fontman/super_print.h"
#include "gameplay/modal.h"
#include "globals/globals.h"
#include "graphics/hud/message_box.h"
#include "graphics/hud/power_info.h"
#include "graphics/level_draw/backgrounds.h"
#include "graphics/level_draw/level_draw.h"
#include "graphics/level_draw/level_draw_hooks.h"
#include "graphics/scene_gfx/gfx_ui.h"
#include "graphics/screen_fader/screen_fader.h"
#include "graphics/screens/screens.h"
#include "main/game_flow/episode_select.h"
#include "main/game_loop/pause_loop.h"
#include "sound/sound.h"

namespace PromptScreen
{

namespace
{
constexpr int c_fadeStep = 3;
constexpr int c_fadeFull = 65;
// kept: the first four answers are the only ones that can be chosen
constexpr int c_choosable = 4;
constexpr int c_rowHeight = 36;
constexpr int c_boundsW = 480;
constexpr int c_boundsH = 200;
constexpr int c_maxBlockH = 320;

std::vector<std::string> s_options;
int s_cur_item = 0;
int s_longest_width = 0;

int count()
{
    return static_cast<int>(s_options.size());
}

// Clearing the latch makes a held button count once; Logic sets it again in a frame without Up,
// Down or Do. Adding count() before the remainder keeps the index from going negative: with three
// answers, Up from 0 gives (0 - 1 + 3) % 3 = 2. The check for an empty list avoids a division by
// zero.
void move(int step)
{
    if (MenuCursorCanMove)
    {
        FrontSound::menu(Sfx::Cursor);
        if (count() > 0)
            s_cur_item = (s_cur_item + step + count()) % count();
        MenuCursorCanMove = false;
    }
}

// The prompt draws section 1's background over the whole target: the running
// level's section 1 and view 1 get their own values back afterwards.
struct SectionOneBackup_t
{
    SpeedlessLocation_t bounds = level[1];
    SpeedlessLocation_t startBounds = LevelREAL[1];
    int background = Background2[1];
    vScreen_t view = vScreen[1];

    ~SectionOneBackup_t()
    {
        level[1] = bounds;
        LevelREAL[1] = startBounds;
        Background2[1] = background;
        vScreen[1] = view;
    }
};

void drawBackground(int W, int H)
{
    // Has to stand before the first write below, because it copies the values in place at that
    // moment. Its destructor puts them back when the function returns, after DrawBackground has
    // used the temporary ones.
    SectionOneBackup_t backup;
    vScreen_t& v = vScreen[1];
    v.X = 0;
    v.Y = 0;
    v.Left = 0;
    v.Top = 0;
    v.Width = W;
    v.Height = H;
    SpeedlessLocation_t whole;
    whole.X = 0;
    whole.Y = 0;
    whole.Width = W;
    whole.Height = H;
    level[1] = whole;
    LevelREAL[1] = whole;
    Background2[1] = 1;
    DrawBackground(1, 1);
}

void drawCursor(int x, int y)
{
    if (GFX.PCursor.inited)
    {
        XRender::renderTexture(static_cast<float>(x), static_cast<float>(y), GFX.PCursor);
        return;
    }
    // the up arrow turned to point right
    StdPicture& arrow = GFX.MCursor[1];
    if (arrow.inited)
        XRender::renderTextureFL(x, y, arrow.w, arrow.h, arrow, 0, 0, 90.0);
}
} // namespace

int Run(const std::string& message, std::vector<std::string>&& options)
{
    MessageText = message;
    PrepareMessageDims();
    s_options = std::move(options);

    PauseGame(PAUSE_PROMPT, 0);

    // The button that chose the answer may still be down here. With the latches cleared it has to
    // be released before it can count as a new press.
    MenuCursorCanMove = false;
    MenuMouseRelease = false;
    MouseRelease = false;
    ScrollRelease = false;
    for (int A = 1; A <= numPlayers; A++)
    {
        Player[A].JumpReleased = false;
        Player[A].AltJumpReleased = false;
        Player[A].StartReleased = false;
    }
    return s_cur_item;
}

void Init()
{
    PlayMusic("wmusic12");
    FrontSound::menu(Sfx::Message);

    s_cur_item = 0;
    MenuCursorCanMove = false;
    s_longest_width = 0;
    for (const std::string& o : s_options)
        s_longest_width = std::max(s_longest_width, SuperTextPixLen(o, 3));

    // The rows lie 36 apart and the last one needs only 18: six answers give 198 and fit the bound
    // of 200, seven give 234. A list that is too large is only logged and stays as it is.
    const int blockH = c_rowHeight * count() - 18;
    if (blockH > c_boundsH || s_longest_width + 40 > c_boundsW)
        pLogDebug("Prompt options don't fit within bounds (actual size %dx%d, bounds 480x200)",
                  s_longest_width + 40, blockH);

    if (g_config.enable_inter_level_fade_effect)
        g_levelScreenFader.setupFader(c_fadeStep, c_fadeFull, 0, ScreenFader::S_CIRCLE);
}

bool Logic()
{
    const MenuControls_t c = Controls::GetMenuControls(0);

    // Up and Down return early, so they win over Do and the fader rests while either is held.
    if (c.Up)
    {
        move(-1);
        return false;
    }
    if (c.Down)
    {
        move(1);
        return false;
    }

    bool advanceFader = true;
    if (c.Do)
    {
        if (MenuCursorCanMove && s_cur_item >= 0 && s_cur_item < c_choosable)
        {
            FrontSound::menu(Sfx::Accept);
            // With the effect off the step is the whole range of 65, so one step is enough to
            // cover it.
            g_levelScreenFader.setupFader(g_config.enable_inter_level_fade_effect ? c_fadeStep : c_fadeFull,
                                          0, c_fadeFull, ScreenFader::S_CIRCLE);
            editorWaitForFade();
            return true;
        }
        // an answer past the fourth is ignored; the fader still moves on
        advanceFader = MenuCursorCanMove;
    }
    else
        MenuCursorCanMove = true;

    if (advanceFader)
        g_levelScreenFader.update();
    return false;
}

void Render()
{
    const int W = XRender::TargetW, H = XRender::TargetH;

    XRender::setTargetTexture();
    XRender::clearBuffer();
    XRender::resetViewport();

    drawBackground(W, H);
    DrawMessage();

    // Example for a 800x600 target with three answers, the longest 100 wide: Ho = 90, cw = 140, bh
    // = 122, bw = 172 and boxTop = 454. The rows then start at y 470, 506 and 542, the text at x
    // 350 and the cursor at x 330.
    const int Ho = std::min(c_rowHeight * count() - 18, c_maxBlockH);
    const int cw = std::min(s_longest_width + 40, c_boundsW);
    const int bh = Ho + 32;
    const int bw = std::max(160, cw + 32);
    const int boxTop = H - 24 - bh;
    XRender::renderRect(W / 2 - bw / 2, boxTop, bw, bh, QzColor(0, 0, 0, 204));

    const int y0 = boxTop + bh / 2 - Ho / 2;
    for (int i = 0; i < count(); i++)
        SuperPrint(s_options[static_cast<size_t>(i)], 3, static_cast<float>(W / 2 - cw / 2 + 20),
                   static_cast<float>(y0 + c_rowHeight * i), QzColor(255, 255, 255));
    drawCursor(W / 2 - cw / 2, y0 + c_rowHeight * s_cur_item);

    if (g_levelDrawHooks.speedRunRenderControls)
    {
        for (int i = 0; i < l_screen->playerCount && i < 4; i++)
            g_levelDrawHooks.speedRunRenderControls(i, -1, 0);
    }
    // The fader comes after the message and the box so that it covers them; the battery is drawn
    // later and stays above it.
    g_levelScreenFader.draw();
    DrawDeviceBattery();

    XRender::repaint();
    XRender::setTargetScreen();
    if (TakeScreen)
        ScreenShot();
}

int selected()
{
    return s_cur_item;
}

} // namespace PromptScreen
