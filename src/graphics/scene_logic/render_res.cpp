/*
 * Works out the render size from the settings, the window and the canonical screen, and derives
 * the size of the drawn screen from it. UpdateInternalRes() is the centre: it writes
 * XRender::TargetW and TargetH and the size of l_screen, and in the menu lays the screens out
 * again. The window functions work the other way, from the render size and scale mode to a window
 * size. They share a record of the setting the window was last sized for. The remaining functions
 * switch full screen, keep the cursor in step and apply changed settings.
 */
#include "graphics/scene_logic/render_res.h"
#include "graphics/scene_logic/cameras.h"
#include "graphics/scene_logic/scene_hooks.h"
#include "graphics/scene_logic/screen_layout.h"

#include "config/config.h"
#include "config/config_files.h"
#include "config/config_update.h"
#include "core/render.h"
#include "core/window.h"
#include "gameplay/sound.h"
#include "globals/globals.h"
#include "graphics/screens/screens.h"
#include "player/player.h"

#include <algorithm>

// The nearest and linear modes have no case of their own in the switches below and take the
// default branches.
enum ScaleMode
{
    scale_integer = -3,
    scale_nearest = -2,
    scale_linear = -1,
    scale_half = 0,
    scale_1x = 1,
    scale_2x = 2,
    scale_3x = 3,
};

// The render size that follows the window's output size (rw, rh).
static void sizeFromWindow(int h, int rw, int rh, int cw, int ch, bool exact, int& W, int& H)
{
    const int mode = g_config.scale_mode;

    if (h != 0)
        H = std::max(h, 320);
    else
    {
        switch (mode)
        {
        case scale_half:
            H = 2 * rh;
            break;
        case scale_2x:
            H = rh >= 640 ? rh / 2 : 320;
            break;
        case scale_3x:
            H = rh >= 960 ? rh / 3 : 320;
            break;
        case scale_integer:
            // Divides by the largest whole factor that leaves at least 600 lines: 1440 / (1440 /
            // 600) = 1440 / 2 = 720. The test for less than 600 also prevents a division by zero.
            H = rh < 600 ? rh : rh / (rh / 600);
            break;
        default:
            H = rh;
            break;
        }
        // Only a height taken from the window is capped at 720; a requested height has just the
        // lower limit of 320.
        H = std::clamp(H, 320, 720);
    }

    switch (mode)
    {
    case scale_half:
        W = 2 * rw;
        break;
    case scale_1x:
        W = rw;
        break;
    case scale_2x:
        W = rw / 2;
        break;
    case scale_3x:
        W = rw / 3;
        break;
    case scale_integer:
    {
        const int k = H ? rh / H : 0;
        W = k ? rw / k : rw;
        // When the height's factor makes the picture too narrow, the factor is taken from the
        // width instead. An output of 1024x1800 first gives H 600 and W 1024 / 3 = 341; then 1024
        // / 800 = 1 gives W 1024, and H becomes 1800 capped to 720.
        if (W < 800)
        {
            if (rw >= 800)
            {
                W = rw / (rw / 800);
                if (h == 0)
                    H = std::min(std::max(rh / (rw / 800), 600), 720);
            }
            else
                W = rw;
        }
        break;
    }
    default:
        // Keeps the output's proportions: height 720 on 1920x1080 gives 720 * 1920 / 1080 = 1280.
        // Multiplying first avoids losing the ratio in integer division.
        W = rh ? H * rw / rh : rw;
        break;
    }

    if (!g_config.allow_multires && !exact)
    {
        // Enlarges the size until it holds the canonical screen, scaling the other side along. For
        // a canonical 800x600, 640x480 becomes 800 wide and 480 * 800 / 640 = 600 high.
        if (W < cw && W > 0)
        {
            H = std::min(H * cw / W, 720);
            W = cw;
        }
        if (H < ch && H > 0)
        {
            W = W * ch / H;
            H = ch;
        }
    }

    W = std::max(W, 480);
    // H is at least 320 here, so this limit is at least 768 and cannot undo the minimum of 480
    // above. The last two lines make both sides even.
    W = std::min(W, static_cast<int>(2.4 * H));
    W -= W % 2;
    H -= H % 2;
}

// The render size before the platform starts, which the window opens at: a
// size that follows the window (0) is taken as 1280x720, or 16:9 of a
// requested height.
static void sizeBeforePlatform(int w, int h, int& W, int& H)
{
    W = w;
    H = h;
    // A height of 0 discards a given width too. With only the width open, height 480 gives 853,
    // made even as 852.
    if (h == 0)
    {
        W = 1280;
        H = 720;
    }
    else if (w == 0)
    {
        W = h * 16 / 9;
        W -= W % 2;
    }
}

// The size setting and scale mode the window was last sized for, when known:
// the window opens at the size before the platform starts, and a size that
// follows the window is given again only when one of them changes, so that a
// window the user sized keeps its size while other video options change.
static bool s_windowSizeKnown = false;
static ConfigPair_t s_windowSizedFor{0, 0};
static int s_windowScaleFor = 0;

static void windowSizedFor(const ConfigPair_t& res)
{
    s_windowSizeKnown = true;
    s_windowSizedFor = res;
    s_windowScaleFor = g_config.scale_mode;
}

// A 0 in the setting means that side follows the window. The order matters: the request is first
// raised to the canonical size, then the open sides are filled in, and only then is the screen's
// own size derived from the result.
void UpdateInternalRes()
{
    ConfigPair_t res = g_config.internal_res;
    bool exact = LevelEditor;

    const ConfigPair_t res4p = g_config.internal_res_4p;
    if (l_screen->Type == ScreenTypes_Quad && res4p.first != 0)
    {
        res = res4p;
        exact = true;
    }

    int w = res.first, h = res.second;
    const Screen_t& canon = l_screen->canonical_screen();
    const int cw = canon.W, ch = canon.H;

    // a requested field smaller than the canonical one is raised to it
    if (!g_config.allow_multires && !exact)
    {
        // Both fields are replaced even if one is too small: for a canonical 800x600, a request of
        // 640x720 becomes 800x600. An open width with height 480 also becomes 800x600 and no
        // longer follows the window.
        if ((w != 0 && w < cw) || ((w == 0 || w >= cw) && h != 0 && h < ch))
        {
            w = cw;
            h = ch;
        }
    }

    int W = w, H = h;
    if (!g_render)
    {
        sizeBeforePlatform(w, h, W, H);
        windowSizedFor(res);
    }
    else if (w == 0 || h == 0)
    {
        int rw = 0, rh = 0;
        XRender::getRenderSize(&rw, &rh);
        sizeFromWindow(h, rw, rh, cw, ch, exact, W, H);
    }

    if (LevelEditor || MagicHand)
    {
        W = std::max(W, 640);
        H = std::max(H, 480);
    }

    XRender::TargetW = W;
    XRender::TargetH = H;

    // The screen can be smaller than the render target. With a target of 1280x720 and a canonical
    // 800x600 it takes the full target only in this branch; the other two give 800x600.
    if (exact || (g_config.allow_multires && g_config.dynamic_camera_logic))
    {
        l_screen->W = W;
        l_screen->H = H;
    }
    else if (g_config.allow_multires)
    {
        l_screen->W = std::min(W, cw);
        l_screen->H = std::min(H, ch);
    }
    else
    {
        l_screen->W = cw;
        l_screen->H = ch;
    }

    // Overrides the choice above, so it must come after it. The target is raised where needed so
    // that the canonical screen fits inside.
    if (g_VanillaCam && !GameMenu && !GameOutro && !LevelEditor && !BattleMode)
    {
        l_screen->W = cw;
        l_screen->H = ch;
        XRender::TargetW = std::max(XRender::TargetW, cw);
        XRender::TargetH = std::max(XRender::TargetH, ch);
    }

    if (g_render && GameIsActive)
    {
        XRender::updateViewport();

        if (GameMenu)
        {
            SetupScreens(true);
            CenterScreens();
            // the menu's scroll limits do not apply to a reset
            GetvScreenAverage(Screens[0].vScreen(1), false);
            if (Screens[0].canonicalScreenIdx)
                GetvScreenAverage(Screens[0].canonical_screen().vScreen(1), false);
        }
    }

    if (LevelSelect)
        qScreen = false;
}

// Turns a render size into a window size, the reverse of the scaling in sizeFromWindow(): 1280
// becomes 640 at half scale and 2560 at 2x.
static int windowScale(int size)
{
    switch (static_cast<int>(g_config.scale_mode))
    {
    case scale_half:
        return size / 2;
    case scale_2x:
        return size * 2;
    case scale_3x:
        return size * 3;
    default:
        return size;
    }
}

void UpdateWindowRes()
{
    if (!g_window || g_window->isFullScreen() || g_window->isMaximized())
        return;

    const ConfigPair_t res = g_config.internal_res;
    int w = res.first, h = res.second;
    if (h == 0)
    {
        if (s_windowSizeKnown && s_windowSizedFor == res && s_windowScaleFor == g_config.scale_mode)
            return;
        // a size that follows the window: the window a start with it opens
        sizeBeforePlatform(res.first, res.second, w, h);
    }
    else if (w == 0)
    {
        // TargetW belongs to the last computed render size, so it fits only if that size had the
        // requested height. Otherwise the window is left as it is.
        if (XRender::TargetH != h)
            return;
        w = XRender::TargetW;
    }

    g_window->setWindowSize(windowScale(w), windowScale(h));
    windowSizedFor(res);
}

void SetOrigRes()
{
    if (g_window)
    {
        g_window->setFullScreen(false);
        g_window->setWindowSize(windowScale(XRender::TargetW), windowScale(XRender::TargetH));
    }

    if (LoadingInProcess && g_sceneHooks.updateLoad)
        g_sceneHooks.updateLoad();

    // Runs after the full-screen change because the choice of cursor depends on isFullScreen().
    SyncSysCursorDisplay();
}

void ChangeRes(int, int, int, int)
{
    if (g_window)
        g_window->setFullScreen(true);

    if (LoadingInProcess && g_sceneHooks.updateLoad)
        g_sceneHooks.updateLoad();

    SyncSysCursorDisplay();
}

void SyncSysCursorDisplay()
{
    if (!g_window)
        return;

    // Either hook may be unset, which counts as not paused and no asset pack screen.
    const int paused = g_sceneHooks.gamePaused ? g_sceneHooks.gamePaused() : 0;
    const bool assetPack = g_sceneHooks.assetPackScreenActive && g_sceneHooks.assetPackScreenActive();
    const bool gameCursor = GameMenu || MagicHand || LevelEditor || assetPack || paused == 3 || paused == 4 ||
                            paused == 6 || g_window->isFullScreen();

    // 1: the game draws its own cursor
    g_window->setCursor(gameCursor ? 1 : 0);
    g_window->showCursor(gameCursor ? 0 : 1);
}

void ChangeScreen()
{
    // a value from a layer above the user's file cannot be changed here
    if (g_config.fullscreen.level > ConfigSetLevel::user_file)
    {
        PlaySound(Sfx::Refused);
        return;
    }

    // The current value is read from the merged settings, but the change goes into the user's own
    // layer, the one that SaveConfig() is meant to keep.
    const bool now = g_config.fullscreen;
    g_config_game_user.fullscreen = !now;
    UpdateConfig();
    SaveConfig();
}

void onRenderSizeSettingChanged(bool resizeWindow)
{
    // Cleared first, because UpdateInternalRes() would otherwise force the canonical size over the
    // new setting. The window is resized before that call, which may read the window's output
    // size.
    g_VanillaCam = false;
    if (resizeWindow)
        UpdateWindowRes();
    UpdateInternalRes();
}

void onScreenModeSettingChanged(int twoScreenMode, int fourScreenMode)
{
    l_screen->twoScreenMode = twoScreenMode;
    l_screen->fourScreenMode = fourScreenMode;
    // Both the drawn and the canonical screen need the new modes before SetupScreens() lays them
    // out, or their splits would follow different settings.
    Screen_t& canon = l_screen->canonical_screen();
    canon.twoScreenMode = twoScreenMode;
    canon.fourScreenMode = fourScreenMode;
    SetupScreens(true);
    // The subtraction yields the screen's index, so l_screen must point into Screens.
    PlayersEnsureNearby(static_cast<int>(l_screen - &Screens[0]));
}
