/*
 * Creates an SDL window and drives its size, full-screen type, cursor, text input and icon.
 * Questions about displays go through a replaceable DisplaySource_t, while the window itself is
 * handled with direct SDL calls. initSDL() turns the display's mode list into the resolutions and
 * depths on offer, kept in file-level variables that all window objects share. setFullScreenType()
 * chooses the SDL flags, setFullScreen() enters or leaves full screen with them, and
 * syncFullScreenRes() applies the stored resolution and depth, but for exclusive full screen
 * alone. The window is created hidden, so show() has to follow initSDL().
 */
#include "core/sdl/window_sdl.h"

#include <algorithm>

#include <SDL2/SDL.h>

#include "AppPath/app_path.h"
#include "CrashHandler/build_info.h"
#include "FileUtils/files.h"
#include "Graphics/graphics_funcs.h"
#include "Logger/logger.h"
#include "config/config.h"
#include "core/render.h"
#include "main/game_info/game_info.h"

namespace
{

// The display source used unless setDisplaySource() puts another in its place. The methods with an
// `out` or size parameter write it on success alone, so a caller's values survive a failure.
class SdlDisplay_t : public DisplaySource_t
{
public:
    // Asks display 0, whichever display the window is on. SDL reports an error as a negative
    // count, which skips the loop and gives an empty list; a single unreadable mode is left out.
    std::vector<DisplayMode_t> listModes() override
    {
        std::vector<DisplayMode_t> out;
        const int n = SDL_GetNumDisplayModes(0);
        for (int i = 0; i < n; i++)
        {
            SDL_DisplayMode m;
            if (SDL_GetDisplayMode(0, i, &m) == 0)
                out.push_back({m.format, m.w, m.h, m.refresh_rate});
        }
        return out;
    }

    // Uses the window's display, and display 0 when there is no window or SDL can't tell which
    // display it is on.
    bool currentMode(SDL_Window* window, DisplayMode_t& out) override
    {
        SDL_DisplayMode m;
        const int display = window ? SDL_GetWindowDisplayIndex(window) : 0;
        if (SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &m) != 0)
            return false;
        out = {m.format, m.w, m.h, m.refresh_rate};
        return true;
    }

    // SDL returns null when no mode is large enough for the request, which becomes false here.
    bool closestMode(const DisplayMode_t& want, DisplayMode_t& out) override
    {
        SDL_DisplayMode w{want.format, want.w, want.h, want.refresh, nullptr};
        SDL_DisplayMode got;
        if (!SDL_GetClosestDisplayMode(0, &w, &got))
            return false;
        out = {got.format, got.w, got.h, got.refresh_rate};
        return true;
    }

    // Unlike currentMode(), a window whose display is unknown is a failure here, not a reason to
    // measure display 0.
    bool usableSize(SDL_Window* window, int& w, int& h) override
    {
        const int display = window ? SDL_GetWindowDisplayIndex(window) : 0;
        SDL_Rect r;
        if (display < 0 || SDL_GetDisplayUsableBounds(display, &r) != 0)
            return false;
        w = r.w;
        h = r.h;
        return true;
    }
};

SdlDisplay_t s_sdlDisplay;
DisplaySource_t* s_display = &s_sdlDisplay;

// These three are replaced together by initSDL(). The map gives the pixel format for each offered
// depth; setVideoMode() checks depths against it and syncFullScreenRes() takes the format from it.
std::vector<AbstractWindow_t::VideoModeRes> s_availableRes;
std::vector<uint8_t> s_availableColours;
std::map<uint8_t, uint32_t> s_availableColoursMap;
bool s_hasFrameBuffer = false;
// Zero means no suggestion yet. Once initSDL() has set it, the automatic type follows it and
// s_hasFrameBuffer no longer decides.
uint32_t s_suggestedFullscreenType = 0;
bool s_hasWinSysInfo = false;

const char* fmtName(uint32_t f)
{
    return SDL_GetPixelFormatName(f);
}

} // namespace

// Asked by textInputStart() before text input is turned on; while null, text input is allowed.
bool (*WindowSDL::s_textEntryAllowed)() = nullptr;

WindowSDL::~WindowSDL()
{
    if (m_window)
        close();
}

void WindowSDL::setHasFrameBuffer(bool has)
{
    s_hasFrameBuffer = has;
}

// Null brings back the SDL source, so s_display can be used without a null check. The object is
// not owned here and has to outlive its use.
void WindowSDL::setDisplaySource(DisplaySource_t* source)
{
    s_display = source ? source : &s_sdlDisplay;
}

// Shrinks to the tighter of the two ratios and never enlarges. 1600x1200 in an area of 800x700
// gives min(0.5, 0.583) = 0.5, so 800x600. Sizes or areas of zero or less are left alone.
void WindowSDL::fitToArea(int& w, int& h, int areaW, int areaH)
{
    if (areaW <= 0 || areaH <= 0 || w <= 0 || h <= 0 || (w <= areaW && h <= areaH))
        return;
    const double scale = std::min(double(areaW) / w, double(areaH) / h);
    // Rounding down could turn the short side of a very flat window into 0, so each side keeps at
    // least 1.
    w = std::max(1, static_cast<int>(w * scale));
    h = std::max(1, static_cast<int>(h * scale));
}

// Sorts formats into two classes only: the two 565 layouts count as 16 bits, all others as 32.
uint8_t WindowSDL::formatDepth(uint32_t format)
{
    return (format == SDL_PIXELFORMAT_RGB565 || format == SDL_PIXELFORMAT_BGR565) ? 16 : 32;
}

// Walks the modes from the back: SDL lists them largest first, so the result runs from small to
// large. Modes of 1920x1080 at 60 Hz, 1920x1080 at 30 Hz and 1280x720, all in one format, give
// 1280x720 and then a single 1920x1080.
WindowSDL::ModeLists WindowSDL::buildModeLists(const std::vector<DisplayMode_t>& modes)
{
    ModeLists out;
    // formats in the order they are met, each with its distinct resolutions
    std::vector<std::pair<uint32_t, std::vector<VideoModeRes>>> perFormat;

    pLogDebug("List of available screen modes:");
    for (auto it = modes.rbegin(); it != modes.rend(); ++it)
    {
        const DisplayMode_t& m = *it;
        pLogDebug("-- C=%u (%s), W=%d, H=%d, R=%d", m.format, fmtName(m.format), m.w, m.h, m.refresh);

        // A linear search in a vector keeps the formats in the order met. That order matters: the
        // first format supplies the offered resolutions, and the first depth is the automatic
        // choice in syncFullScreenRes().
        auto f = std::find_if(perFormat.begin(), perFormat.end(),
                              [&](const auto& e) { return e.first == m.format; });
        if (f == perFormat.end())
        {
            perFormat.emplace_back(m.format, std::vector<VideoModeRes>());
            // emplace_back() may move the elements, so the iterator is taken anew.
            f = perFormat.end() - 1;
        }

        const VideoModeRes res{m.w, m.h};
        // Modes that differ in refresh rate alone would otherwise show up as repeated resolutions.
        if (std::find(f->second.begin(), f->second.end(), res) == f->second.end())
        {
            pLogDebug("-- Insert C=%u (%s), W=%d, H=%d", m.format, fmtName(m.format), m.w, m.h);
            f->second.push_back(res);
        }
    }

    // The first format met for a depth wins. With RGB888 and then ARGB8888, depth 32 is listed
    // once and maps to RGB888. The depth is returned so that the call can stand in a log argument.
    auto record = [&](uint32_t format)
    {
        const uint8_t depth = formatDepth(format);
        if (!out.depthFormats.count(depth))
        {
            out.depthFormats[depth] = format;
            out.depths.push_back(depth);
        }
        return depth;
    };

    if (perFormat.size() == 1)
    {
        const uint32_t f = perFormat[0].first;
        pLogDebug("Only one colour mode is available - C=%u (%s, %u bits):", f, fmtName(f), formatDepth(f));
        record(f);
        out.res = perFormat[0].second;
    }
    else if (perFormat.size() > 1)
    {
        pLogDebug("List of modes per colour depth:");
        // This loop does more than log: record() among the arguments is what fills the depths and
        // their formats when there are several formats.
        for (const auto& e : perFormat)
            pLogDebug("- C=%u (%s, %u bits):", e.first, fmtName(e.first), record(e.first));

        const auto& first = perFormat[0].second;
        // The comparison with the first format's list is for the log alone and changes nothing in
        // the result.
        for (const auto& e : perFormat)
        {
            pLogDebug("-- C=%u (%s):", e.first, fmtName(e.first));
            for (const auto& r : e.second)
                pLogDebug("-- %d x %d", r.w, r.h);
            // Lists of different length are skipped, since the loop below indexes both with the
            // same i.
            if (e.second.size() != first.size())
            {
                pLogDebug("-- Not equal by length");
                continue;
            }
            for (size_t i = 0; i < first.size(); i++)
            {
                if (e.second[i] != first[i])
                    pLogDebug("-- Not equal by resolutions: %d x %d vs %d x %d", e.second[i].w, e.second[i].h,
                              first[i].w, first[i].h);
            }
        }

        // the first format's list is the one offered
        out.res = first;
    }

    return out;
}

// Returns false only when the window can't be created; later failures are logged or tolerated. The
// configured resolution and depth are just stored here and take effect through
// syncFullScreenRes().
bool WindowSDL::initSDL(uint32_t windowInitFlags)
{
    // Clears old errors, so that the check after SDL_CreateWindow() doesn't report one left by an
    // earlier call.
    SDL_ClearError();

    if (!s_hasWinSysInfo)
    {
        // No system information to weigh on this platform: automatic full
        // screen keeps the desktop resolution.
        s_suggestedFullscreenType = SDL_WINDOW_FULLSCREEN_DESKTOP;
        s_hasWinSysInfo = true;
    }

    // Equals none of the types 0, 1 and 2, so the next setFullScreenType() with one of them is not
    // taken for a repeat.
    m_fullScreenType = -1;

    std::string title;
    if (!g_gameInfo.title.empty() && g_gameInfo.title != "Veltrane Engine")
        title = g_gameInfo.titleWindow();
    else
        title = std::string(BuildInfo::productName()) + " Engine (" + BuildInfo::productName() + " v" +
                BuildInfo::version() + ", #" + BuildInfo::gitRevision() + ")";

    // Hidden, so that the resizing and centring below are not seen. SDL_WINDOW_RESIZABLE is also
    // what setFullScreen() requires before it will switch.
    const Uint32 flags = windowInitFlags | SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE |
                         SDL_WINDOW_ALLOW_HIGHDPI | (m_fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    m_window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                XRender::TargetW, XRender::TargetH, flags);
    if (!m_window)
    {
        const char* err = SDL_GetError();
        if (err && *err)
            pLogFatal("Unable to create window: %s", err);
        else
            pLogFatal("Unable to create window!");
        SDL_ClearError();
        return false;
    }

    // SDL can leave an error message although the window was created; it is logged and start-up
    // goes on.
    const char* err = SDL_GetError();
    if (err && *err)
    {
        pLogCritical("SDL error on window creation: %s", err);
        SDL_ClearError();
    }

    SDL_SetWindowMinimumSize(m_window, 240, 160);

    // The mode sets the starting size: 0 halves the target, 2 doubles it, 3 triples it and other
    // values keep it. A target of 800x600 opens at 400x300 in mode 0 and asks for 2400x1800 in
    // mode 3, before the fit below.
    int w = XRender::TargetW, h = XRender::TargetH;
    switch (static_cast<int32_t>(g_config.scale_mode))
    {
    case 0:
        w /= 2, h /= 2;
        break;
    case 2:
        w *= 2, h *= 2;
        break;
    case 3:
        w *= 3, h *= 3;
        break;
    default:
        break;
    }
    // A window larger than the display's usable area would open partly off
    // the screen: it is shrunk to fit, keeping its aspect.
    int uw = 0, uh = 0;
    if (s_display->usableSize(m_window, uw, uh))
        fitToArea(w, h, uw, uh);
    SDL_SetWindowSize(m_window, w, h);
    SDL_SetWindowPosition(m_window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    // SDL reads this hint when a texture is created, so it reaches the textures made from here on.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");

    ModeLists lists = buildModeLists(s_display->listModes());
    s_availableRes = std::move(lists.res);
    s_availableColours = std::move(lists.depths);
    s_availableColoursMap = std::move(lists.depthFormats);

    // Not checked against the offered depths, unlike in setVideoMode(); syncFullScreenRes() falls
    // back to a default format for a depth that isn't listed.
    m_videoDepth = static_cast<uint8_t>(static_cast<int32_t>(g_config.fullscreen_depth));
    const ConfigPair_t res = g_config.fullscreen_res;
    m_videoMode = {res.first, res.second};

    // Recorded once: a later initSDL() keeps the first size found. After a failure both stay as
    // they were, so the next call tries again.
    if (m_screenOrigW == 0 || m_screenOrigH == 0)
    {
        DisplayMode_t cur;
        if (s_display->currentMode(m_window, cur))
        {
            m_screenOrigW = cur.w;
            m_screenOrigH = cur.h;
        }
        else
        {
            pLogWarning("Getting current display mode failed: %s", SDL_GetError());
            SDL_ClearError();
        }
    }

    return true;
}

void WindowSDL::close()
{
    if (!m_window)
        return;
    const Uint32 f = SDL_GetWindowFlags(m_window);
    // The desktop flag contains the SDL_WINDOW_FULLSCREEN bit plus one of its own. Masking with it
    // and comparing with the plain flag is therefore true for exclusive full screen alone, which
    // is left before the window is destroyed.
    if ((f & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN)
        SDL_SetWindowFullscreen(m_window, 0);
    SDL_DestroyWindow(m_window);
    m_window = nullptr;
}

void WindowSDL::show()
{
    if (m_window)
        SDL_ShowWindow(m_window);
    // SDL turns text input on by itself on platforms without an on-screen keyboard, so it is
    // stopped until textInputStart() asks for it.
    SDL_StopTextInput();
}

void WindowSDL::hide()
{
    if (m_window)
        SDL_HideWindow(m_window);
    // setFullScreen() hides the cursor on entry; it is brought back so the user isn't left without
    // one.
    showCursor(1);
}

void WindowSDL::updateWindowIcon()
{
    if (!m_window)
        return;

    std::string root = AppPathManager::assetsRoot();
    // The icon names begin with a slash, so those at the end of the root are dropped: "data/"
    // becomes "data" and the path "data/graphics/...". A root of "/" becomes empty, which still
    // gives an absolute path.
    while (!root.empty() && (root.back() == '/' || root.back() == '\\'))
        root.pop_back();

    static const struct
    {
        const char* file;
        int size;
    } icons[] = {{"/graphics/ui/icon/veltrane_16.png", 16}, {"/graphics/ui/icon/veltrane_32.png", 32}};

    for (const auto& icon : icons)
    {
        const std::string path = root + icon.file;
        if (!Files::fileExists(path))
            continue;
        FIBITMAP* img = GraphicsHelps::loadImage(path, true);
        if (!img || !GraphicsHelps::setWindowIcon(m_window, img, icon.size))
        {
            pLogWarning("Unable to setup window icon!");
            SDL_ClearError();
        }
        GraphicsHelps::closeImage(img);
    }
}

int WindowSDL::showCursor(int show)
{
    return SDL_ShowCursor(show);
}

// Takes window coordinates, but measures the distance to the present position in render
// coordinates. The pointer stays put when both axes are within 2: from (100, 50), a target of
// (102, 49) is ignored and (103, 50) is not.
void WindowSDL::placeCursor(int window_x, int window_y)
{
    // Without input focus, a warp would pull the pointer away from whatever other program the user
    // is in.
    if (!m_window || !hasWindowInputFocus() || !g_render)
        return;

    int mx = 0, my = 0;
    SDL_GetMouseState(&mx, &my);
    int cx = 0, cy = 0, tx = 0, ty = 0;
    g_render->mapToScreen(mx, my, &cx, &cy);
    g_render->mapToScreen(window_x, window_y, &tx, &ty);
    if (std::abs(cx - tx) <= 2 && std::abs(cy - ty) <= 2)
        return;

    int ww = 0, wh = 0;
    SDL_GetWindowSize(m_window, &ww, &wh);
    // Positions outside the window are ignored rather than clamped; the far edges are exclusive,
    // so a width of 800 accepts 0 to 799.
    if (window_x >= 0 && window_x < ww && window_y >= 0 && window_y < wh)
        SDL_WarpMouseInWindow(m_window, window_x, window_y);
}

void WindowSDL::textInputStart()
{
    if (!s_textEntryAllowed || s_textEntryAllowed())
        SDL_StartTextInput();
}

void WindowSDL::textInputStop()
{
    SDL_StopTextInput();
}

void WindowSDL::textInputSetRect(int x, int y, int w, int h)
{
    SDL_Rect r{x, y, w, h};
    SDL_SetTextInputRect(&r);
}

// Returns 1 when full screen was entered, 0 when it was left or nothing had to change, and -1 when
// there is no resizable window or SDL refused.
int WindowSDL::setFullScreen(bool fs)
{
    if (!m_window || !(SDL_GetWindowFlags(m_window) & SDL_WINDOW_RESIZABLE))
        return -1;
    if (fs == m_fullScreen)
        return 0;

    // The flag follows only a switch that worked, so a failure leaves the
    // window and what it reports as they were.
    if (fs)
    {
        if (SDL_SetWindowFullscreen(m_window, m_fullScreenFlags) < 0)
        {
            pLogWarning("Setting fullscreen failed: %s", SDL_GetError());
            return -1;
        }
        // Has to be set before syncFullScreenRes(), which does nothing while the flag is false.
        m_fullScreen = true;
        syncFullScreenRes();
        showCursor(0);
        return 1;
    }

    if (SDL_SetWindowFullscreen(m_window, 0) < 0)
    {
        pLogWarning("Setting windowed failed: %s", SDL_GetError());
        return -1;
    }
    m_fullScreen = false;
    return 0;
}

const std::vector<AbstractWindow_t::VideoModeRes>& WindowSDL::getAvailableVideoResolutions()
{
    return s_availableRes;
}

const std::vector<uint8_t>& WindowSDL::getAvailableColourDepths()
{
    return s_availableColours;
}

// Gives the mode that was asked for, which can differ from the one the display obtained. A depth
// of 0 means automatic.
void WindowSDL::getCurrentVideoMode(VideoModeRes& res, uint8_t& depth)
{
    res = m_videoMode;
    depth = m_videoDepth;
}

// A depth that isn't offered becomes 0, the automatic choice. Outside exclusive full screen the
// values are just stored, and the result is 0.
int WindowSDL::setVideoMode(const VideoModeRes& res, uint8_t depth)
{
    m_videoMode = res;
    m_videoDepth = s_availableColoursMap.count(depth) ? depth : 0;
    return syncFullScreenRes();
}

// Type 2 is exclusive full screen, 1 is desktop full screen, and other values choose
// automatically. The flags are worked out even for a repeated type or without a window, ready for
// the next setFullScreen(); a window already in full screen is switched over at once.
int WindowSDL::setFullScreenType(int type)
{
    const int old = m_fullScreenType;
    m_fullScreenType = type;

    if (type == 2)
        m_fullScreenFlags = SDL_WINDOW_FULLSCREEN;
    else if (type == 1)
        m_fullScreenFlags = SDL_WINDOW_FULLSCREEN_DESKTOP;
    else if (s_suggestedFullscreenType != 0)
        m_fullScreenFlags = s_suggestedFullscreenType;
    else
        m_fullScreenFlags = s_hasFrameBuffer ? SDL_WINDOW_FULLSCREEN_DESKTOP : SDL_WINDOW_FULLSCREEN;

    if (old == type || !m_fullScreen || !m_window)
        return 0;

    // Going through windowed mode clears the old type's flags, so syncFullScreenRes() finds the
    // window outside desktop full screen and enters the new type.
    if (SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN)
        SDL_SetWindowFullscreen(m_window, 0);

    if (m_fullScreenFlags == SDL_WINDOW_FULLSCREEN_DESKTOP)
    {
        if (SDL_SetWindowFullscreen(m_window, m_fullScreenFlags) < 0)
        {
            pLogWarning("Setting fullscreen failed: %s", SDL_GetError());
            return -1;
        }
        return 0;
    }

    return syncFullScreenRes();
}

// Reads the window's actual state, not the type requested. Desktop is tested first because its
// flag includes the SDL_WINDOW_FULLSCREEN bit and would also pass the second test.
int WindowSDL::getFullScreenType()
{
    if (!m_window)
        return 0;
    const Uint32 f = SDL_GetWindowFlags(m_window);
    if ((f & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP)
        return 1;
    if (f & SDL_WINDOW_FULLSCREEN)
        return 2;
    return 0;
}

// Applies the stored resolution and depth to a window in exclusive full screen. It returns 0 when
// there is nothing to apply or when it goes on without a matching mode, and -1 when SDL refuses a
// switch.
int WindowSDL::syncFullScreenRes()
{
    if (!m_window || !m_fullScreen || m_fullScreenFlags != SDL_WINDOW_FULLSCREEN)
        return 0;

    // Depth 0 takes the first offered depth, or 32 when none are known. A depth missing from the
    // map gets a common format of its class, so a request can still be made.
    uint8_t depth = m_videoDepth;
    if (depth == 0)
        depth = s_availableColours.empty() ? 32 : s_availableColours.front();

    uint32_t format;
    auto known = s_availableColoursMap.find(depth);
    if (known != s_availableColoursMap.end())
        format = known->second;
    else
        format = depth == 16 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_RGB888;

    const DisplayMode_t want{format, m_videoMode.w, m_videoMode.h, 60};
    DisplayMode_t got;
    pLogDebug("Requesting screen mode: C=%u (%s), W=%d, H=%d, R=%d", want.format, fmtName(want.format),
              want.w, want.h, want.refresh);
    const bool found = s_display->closestMode(want, got);
    // Tells which path follows: a window in desktop full screen with a mode found goes straight to
    // setting that mode; otherwise full screen is entered with the stored flags first.
    const bool desktop =
        (SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;

    if (found)
        pLogDebug("Obtained screen mode: C=%u (%s), W=%d, H=%d, R=%d", got.format, fmtName(got.format), got.w,
                  got.h, got.refresh);
    else
    {
        pLogDebug("Closest mode is not available, using defaults...");
        if (desktop)
        {
            SDL_SetWindowSize(m_window, m_videoMode.w, m_videoMode.h);
            return 0;
        }
    }

    if (!found || !desktop)
    {
        SDL_SetWindowSize(m_window, m_videoMode.w, m_videoMode.h);
        pLogDebug("Toggling screen into %d x %d resolution", m_videoMode.w, m_videoMode.h);
        if (SDL_SetWindowFullscreen(m_window, m_fullScreenFlags) < 0)
        {
            pLogWarning("Setting fullscreen failed: %s", SDL_GetError());
            return -1;
        }
        // With no mode to set, the size is requested once more after the switch and SDL's own
        // choice of mode stands.
        if (!found)
        {
            SDL_SetWindowSize(m_window, m_videoMode.w, m_videoMode.h);
            return 0;
        }
    }

    // The display gets the mode found, while the window is still asked for the stored size. If
    // 1000x700 is wanted and 1024x768 is the closest, the display mode is 1024x768 and the size
    // request stays 1000x700.
    SDL_DisplayMode mode{got.format, got.w, got.h, got.refresh, nullptr};
    if (SDL_SetWindowDisplayMode(m_window, &mode) < 0)
    {
        pLogWarning("Setting fullscreen display mode failed: %s", SDL_GetError());
        return -1;
    }
    SDL_SetWindowSize(m_window, m_videoMode.w, m_videoMode.h);
    return 0;
}

void WindowSDL::restoreWindow()
{
    if (m_window)
        SDL_RestoreWindow(m_window);
}

// A size that exceeds the usable area on either axis is dropped whole, not shrunk as in initSDL():
// with 1920x1040 usable, 1920x1080 changes nothing. If the area can't be read, the size is applied
// unchecked.
void WindowSDL::setWindowSize(int w, int h)
{
    if (!m_window)
        return;
    int uw = 0, uh = 0;
    if (s_display->usableSize(m_window, uw, uh) && (uw < w || uh < h))
        return;
    SDL_SetWindowSize(m_window, w, h);
}

// Reports 0x0 when there is no window; either pointer may be null if that side isn't wanted.
void WindowSDL::getWindowSize(int* w, int* h)
{
    int ww = 0, wh = 0;
    if (m_window)
        SDL_GetWindowSize(m_window, &ww, &wh);
    if (w)
        *w = ww;
    if (h)
        *h = wh;
}

bool WindowSDL::hasWindowInputFocus()
{
    return m_window && (SDL_GetWindowFlags(m_window) & SDL_WINDOW_INPUT_FOCUS);
}

bool WindowSDL::hasWindowMouseFocus()
{
    return m_window && (SDL_GetWindowFlags(m_window) & SDL_WINDOW_MOUSE_FOCUS);
}

bool WindowSDL::isMaximized()
{
    return m_window && (SDL_GetWindowFlags(m_window) & SDL_WINDOW_MAXIMIZED);
}

void WindowSDL::setTitle(const char* title)
{
    if (m_window)
        SDL_SetWindowTitle(m_window, title);
}
