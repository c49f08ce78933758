/*
 * Paces and draws the loading frames. Loaders report through UpdateLoad or
 * LoaderUpdateDebugString, which draw at once while loading is on the main thread; in threaded
 * mode they leave drawing to a direct call of UpdateLoadREAL. That function advances the coin
 * clock and the fade, then calls draw if something changed. The caption crosses threads under a
 * mutex, with an atomic flag asking for a redraw, whereas the coin counters and the fade have no
 * lock and must stay on the drawing thread. Captions are dropped until LoaderInit has set the
 * start time.
 */
#include "graphics/scene_gfx/loading_screen.h"

#include "graphics/scene_gfx/gfx_ui.h"

#include "core/render.h"
#include "globals/game_strings.h"
#include "globals/globals.h"
#include "Utils/strings.h"

#include <SDL2/SDL_timer.h>

#include <algorithm>
#include <mutex>

std::atomic<bool> gfxLoaderThreadingMode{false};
std::atomic<bool> gfxLoaderTestMode{false};
int LoadCoins = 0;
uint64_t LoadCoinsT = 0;

namespace
{

LoaderHooks s_hooks;

// When the loading screen started (milliseconds); -1 while none is shown.
std::atomic<int64_t> s_debugStart{-1};
// The caption is written by the loader thread and read by the drawing thread.
std::mutex s_captionMutex;
std::string s_caption;
std::atomic<bool> s_captionUpdated{false};
// Opacity of the fade-in's black veil; only the drawing thread touches it.
uint8_t s_alphaFader = 255;

uint64_t now()
{
    return s_hooks.ticks ? s_hooks.ticks() : SDL_GetTicks64();
}

void print(const std::string& text, int font, int x, int y, float r, float g, float b, float a)
{
    if (s_hooks.print)
        s_hooks.print(text, font, x, y, r, g, b, a);
}

void draw(bool threaded, const std::string& editorState)
{
    if (!g_render)
        return;
    const int W = XRender::TargetW, H = XRender::TargetH;
    XRender::setTargetTexture();
    XRender::clearBuffer();

    int left = 0, right = W, bottom = H;
    const bool chooser = s_hooks.chooserActive && s_hooks.chooserActive();
    if (chooser)
    {
        if (s_hooks.drawChooserBackground)
            s_hooks.drawChooserBackground();
        // The chooser's frame is 800 by 600 in the middle: W = 1280 gives 240 to 1040, and a
        // smaller target falls back to its own edges.
        left = std::max(0, W / 2 - 400);
        right = std::min(W, W / 2 + 400);
        bottom = std::min(H, H / 2 + 300);
    }
    else
    {
        StdPicture& logo = GFX.MenuGFX[c_menuLoadingLogo];
        const int LW = logo.w, LH = logo.h;
        if (gfxLoaderTestMode)
        {
            const std::string text = editorState.empty() ? g_gameStrings.loaderStatusLoadData : editorState;
            print(text, 3, 10, 10, 1.f, 1.f, 1.f, 1.f);
        }
        else if (logo.inited)
            XRender::renderTexture(W / 2 - LW / 2, H / 2 - LH / 2, LW, LH, logo, 0, 0);
        // A logo narrower than 800 leaves the corner pieces at the target's edges. In test mode
        // the logo is not drawn, yet its size still places them.
        if (LW >= 800)
        {
            left = std::max(0, W / 2 - LW / 2);
            right = std::min(W, W / 2 + LW / 2);
        }
        if (LH >= 480)
            bottom = std::min(H, H / 2 + LH / 2);
    }

    if (GFX.Loader.inited)
        XRender::renderTexture(right - GFX.Loader.w - 50, bottom - GFX.Loader.h - 8, GFX.Loader.w,
                               GFX.Loader.h, GFX.Loader, 0, 0);
    if (GFX.LoadCoin.inited)
        // kept: the coin's frames are a fixed 32 pixels apart, whatever the picture's height.
        XRender::renderTexture(right - 40, bottom - 40, GFX.LoadCoin.w, GFX.LoadCoin.h / 4, GFX.LoadCoin, 0,
                               32 * LoadCoins);
    if (threaded && s_alphaFader > 0)
        XRender::renderRect(0, 0, W, H, QzColor(0, 0, 0, s_alphaFader), true);

    {
        // Held while the print hook runs, so that hook must not set a caption: the mutex is not
        // recursive.
        std::lock_guard<std::mutex> lock(s_captionMutex);
        const int64_t start = s_debugStart.load();
        // With a start of 1000 the caption first shows at 1501, so a quick load passes without
        // text.
        if (!s_caption.empty() && start >= 0 && int64_t(now()) - start > 500)
            print(s_caption, 3, left + 10, bottom - 24, 1.f, 1.f, 0.f, 0.5f);
    }

    XRender::repaint();
    XRender::setTargetScreen();
    if (s_hooks.pumpEvents)
        s_hooks.pumpEvents();
}

} // namespace

void setLoaderHooks(const LoaderHooks& hooks)
{
    s_hooks = hooks;
}

const LoaderHooks& loaderHooks()
{
    return s_hooks;
}

void LoaderInit()
{
    {
        std::lock_guard<std::mutex> lock(s_captionMutex);
        s_caption.clear();
        s_caption.reserve(1024);
    }
    s_debugStart = int64_t(now());
    s_captionUpdated = true;
}

void LoaderFinish()
{
    s_debugStart = -1;
    {
        std::lock_guard<std::mutex> lock(s_captionMutex);
        s_caption.clear();
    }
    s_captionUpdated = true;
}

void LoaderUpdateDebugString(const std::string& text, bool force)
{
    if (s_debugStart.load() == -1)
        return;
    {
        // Filled before taking the lock, so the drawing thread waits just for the assignment.
        std::string templ = Strings::fillPositional(g_gameStrings.loaderStatusLoadFile, {text});
        std::lock_guard<std::mutex> lock(s_captionMutex);
        s_caption = templ;
        // Without force the new text waits for the next coin or fade frame.
        if (force)
            s_captionUpdated = true;
    }
    if (!gfxLoaderThreadingMode)
        UpdateLoadREAL();
}

void UpdateLoad()
{
    if (LoadingInProcess && !gfxLoaderThreadingMode)
        UpdateLoadREAL();
}

void UpdateLoadREAL()
{
    bool forced = false;
    std::string editorState;
    if (s_hooks.editorChannelEnabled && s_hooks.editorChannelEnabled())
    {
        if (s_hooks.editorChannelState)
            editorState = s_hooks.editorChannelState();
        forced = true;
    }
    if (s_hooks.chooserActive && s_hooks.chooserActive())
        s_alphaFader = 0;
    // Taking and clearing the flag in one step means a caption set during the drawing below raises
    // it again for the next call.
    if (s_captionUpdated.exchange(false))
        forced = true;

    const bool threaded = gfxLoaderThreadingMode;
    const uint64_t t = now();
    bool drawFrame = forced;
    if (t >= LoadCoinsT)
    {
        // Counted from now, not from the missed tick: a call at 1000 sets 1100, and after a long
        // stall the coin moves one frame instead of catching up.
        LoadCoinsT = t + 100;
        LoadCoins = (LoadCoins + 1) % 4;
        if (threaded)
            s_alphaFader = s_alphaFader >= 10 ? uint8_t(s_alphaFader - 10) : 0;
        drawFrame = true;
    }
    else if (threaded && s_alphaFader > 0)
    {
        // Between coin ticks the fade still drops 10 per call, so its speed follows the call rate:
        // 255 reaches 0 on the 26th call.
        s_alphaFader = s_alphaFader >= 10 ? uint8_t(s_alphaFader - 10) : 0;
        drawFrame = true;
    }
    if (drawFrame)
        draw(threaded, editorState);
}

std::string loaderCaptionForTesting()
{
    std::lock_guard<std::mutex> lock(s_captionMutex);
    return s_caption;
}

int loaderFadeForTesting()
{
    return s_alphaFader;
}

void loaderResetForTesting()
{
    // Comes first because it raises the caption flag that is cleared below.
    LoaderFinish();
    s_alphaFader = 255;
    LoadCoins = 0;
    LoadCoinsT = 0;
    s_captionUpdated = false;
    gfxLoaderThreadingMode = false;
    gfxLoaderTestMode = false;
}
