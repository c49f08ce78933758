// The window against a fake display list: offered modes, the start size from
// the scale mode, refused sizes, full screen on a fixed-size window, and the
// event pump's handling of quit and focus.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "config/config.h"
#include "core/render.h"
#include "core/sdl/events_sdl.h"
#include "core/sdl/window_sdl.h"
#include "globals/globals.h"

namespace
{

// Stands in for the real display in the queries WindowSDL makes. The answers come from plain
// fields, so a test can change the screen between two calls, and closestMode also records what it
// was asked.
class FakeDisplay : public DisplaySource_t
{
public:
    std::vector<DisplayMode_t> modes;
    int usableW = 1920, usableH = 1080;
    // Returned by usableSize as its success flag. With false the width and height are still
    // written, so a caller that ignored the result would shrink or refuse by numbers it was told
    // not to use.
    bool known = true;

    std::vector<DisplayMode_t> listModes() override { return modes; }
    bool currentMode(SDL_Window*, DisplayMode_t& out) override
    {
        out = {SDL_PIXELFORMAT_RGB888, 1920, 1080, 60};
        return true;
    }
    bool closestFound = true;
    DisplayMode_t lastWanted;
    int closestAsked = 0;

    bool closestMode(const DisplayMode_t& want, DisplayMode_t& out) override
    {
        // The request is counted and kept before the answer is given, so a refused request can be
        // checked too. The wanted mode is echoed into out whatever closestFound says.
        closestAsked++;
        lastWanted = want;
        out = want;
        return closestFound;
    }
    bool usableSize(SDL_Window*, int& w, int& h) override
    {
        w = usableW;
        h = usableH;
        return known;
    }
};

class WindowTest : public ::testing::Test
{
protected:
    FakeDisplay m_display;

    void SetUp() override
    {
        // A fatal failure here skips the test body, so no test runs without a video driver.
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        WindowSDL::setDisplaySource(&m_display);
        g_config.scale_mode = -2;
        // 1280x720 is listed twice, at 60 and 50 Hz, to show that refresh rates do not multiply
        // the offered resolutions.
        m_display.modes = {{SDL_PIXELFORMAT_RGB888, 1920, 1080, 60},
                           {SDL_PIXELFORMAT_RGB888, 1280, 720, 60},
                           {SDL_PIXELFORMAT_RGB888, 1280, 720, 50}};
    }

    void TearDown() override
    {
        // The source is a plain pointer to a member of this fixture, so it has to be dropped
        // before the fixture is destroyed.
        WindowSDL::setDisplaySource(nullptr);
        g_config.scale_mode = -2;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

} // namespace

TEST_F(WindowTest, ModeListsPerColourDepth)
{
    // one format: its distinct resolutions, walked from the list's end
    WindowSDL::ModeLists one = WindowSDL::buildModeLists(m_display.modes);
    // Three modes give two resolutions because the two 1280x720 entries merge. Walking from the
    // end meets 1280x720 first, which puts the smaller size in front.
    ASSERT_EQ(one.res.size(), 2u);
    EXPECT_EQ(one.res[0], (AbstractWindow_t::VideoModeRes{1280, 720}));
    EXPECT_EQ(one.res[1], (AbstractWindow_t::VideoModeRes{1920, 1080}));
    EXPECT_EQ(one.depths, std::vector<uint8_t>{32});
    EXPECT_EQ(one.depthFormats.at(32), uint32_t(SDL_PIXELFORMAT_RGB888));

    // two formats: both depths, the first format's resolutions offered
    std::vector<DisplayMode_t> two = {{SDL_PIXELFORMAT_RGB565, 640, 480, 60},
                                      {SDL_PIXELFORMAT_RGB888, 1024, 768, 60},
                                      {SDL_PIXELFORMAT_RGB888, 800, 600, 60}};
    WindowSDL::ModeLists both = WindowSDL::buildModeLists(two);
    // The walk from the end reaches RGB888 first, hence 32 before 16. The resolutions are the two
    // of that format, 800x600 leading, and 640x480 is left out because it belongs to the 16-bit
    // format.
    EXPECT_EQ(both.depths, (std::vector<uint8_t>{32, 16}));
    EXPECT_EQ(both.depthFormats.at(16), uint32_t(SDL_PIXELFORMAT_RGB565));
    ASSERT_EQ(both.res.size(), 2u);
    EXPECT_EQ(both.res[0], (AbstractWindow_t::VideoModeRes{800, 600}));

    EXPECT_TRUE(WindowSDL::buildModeLists({}).res.empty());
    EXPECT_EQ(WindowSDL::formatDepth(SDL_PIXELFORMAT_BGR565), 16);
    EXPECT_EQ(WindowSDL::formatDepth(SDL_PIXELFORMAT_ARGB8888), 32);
}

TEST_F(WindowTest, StartSizeFollowsTheScaleMode)
{
    // The sizes follow from the 800x600 target: mode 0 halves it to 400x300, -3 keeps it, and a
    // positive mode multiplies it, so 3 gives 2400x1800.
    struct Case
    {
        int mode, w, h;
    } cases[] = {{0, 400, 300}, {-3, 800, 600}, {1, 800, 600}, {2, 1600, 1200}, {3, 2400, 1800}};
    // Large enough for the tripled window, so that the limit of the usable area does not touch
    // these results.
    m_display.usableW = 4000;
    m_display.usableH = 3000;
    for (const Case& c : cases)
    {
        g_config.scale_mode = c.mode;
        // The start size is chosen in initSDL, so each mode needs a new window.
        WindowSDL win;
        ASSERT_TRUE(win.initSDL(0));
        int w = 0, h = 0;
        win.getWindowSize(&w, &h);
        EXPECT_EQ(w, c.w) << c.mode;
        EXPECT_EQ(h, c.h) << c.mode;
        EXPECT_EQ(win.getAvailableVideoResolutions().size(), 2u);
        win.close();
    }
}

TEST_F(WindowTest, TheWindowOpensInsideTheUsableAreaWithItsAspect)
{
    // Expected sizes are the scaled target, shrunk if needed with its aspect kept. 1280x720 on a
    // width of 1024 gives a height of 1024 * 720 / 1280 = 576. 800x600 doubled is 1600x1200, and a
    // height of 1050 gives a width of 1050 * 800 / 600 = 1400.
    struct Case
    {
        int targetW, targetH, mode;
        int usableW, usableH;
        bool known;
        int w, h;
    } cases[] = {
        {1280, 720, 1, 1024, 768, true, 1024, 576},  // too wide: the width decides
        {1280, 720, 1, 1280, 768, true, 1280, 720},  // fits exactly: kept
        {800, 600, 2, 1920, 1050, true, 1400, 1050}, // doubled, too tall: the height decides
        {800, 600, 3, 1024, 768, true, 1024, 768},   // tripled onto a screen of the same aspect
        {1280, 720, 1, 1024, 768, false, 1280, 720}, // an unknown area shrinks nothing
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.targetW) + "x" + std::to_string(c.targetH) + " on " +
                     std::to_string(c.usableW) + "x" + std::to_string(c.usableH));
        XRender::TargetW = c.targetW;
        XRender::TargetH = c.targetH;
        g_config.scale_mode = c.mode;
        m_display.usableW = c.usableW;
        m_display.usableH = c.usableH;
        m_display.known = c.known;
        WindowSDL win;
        ASSERT_TRUE(win.initSDL(0));
        int w = 0, h = 0;
        win.getWindowSize(&w, &h);
        EXPECT_EQ(w, c.w);
        EXPECT_EQ(h, c.h);
        win.close();
    }
    // The target size is global and the other window tests count on 800x600.
    XRender::TargetW = 800;
    XRender::TargetH = 600;
}

TEST_F(WindowTest, WindowSizeBeyondTheUsableAreaIsRefused)
{
    WindowSDL win;
    ASSERT_TRUE(win.initSDL(0));
    // Larger than the 1920x1080 area: the call is dropped as a whole and not clamped, so the
    // window stays at 800x600.
    win.setWindowSize(3000, 2000);
    int w = 0, h = 0;
    win.getWindowSize(&w, &h);
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);

    win.setWindowSize(1024, 700);
    win.getWindowSize(&w, &h);
    EXPECT_EQ(w, 1024);

    m_display.known = false;
    win.setWindowSize(3000, 2000);
    win.getWindowSize(&w, &h);
    EXPECT_EQ(w, 3000) << "an unknown area refuses nothing";
}

TEST_F(WindowTest, FullScreenNeedsAResizableWindowAndKeepsStateOnRefusal)
{
    // A window that was never initialised answers -1 and stays out of full screen.
    WindowSDL none;
    EXPECT_EQ(none.setFullScreen(true), -1);
    EXPECT_FALSE(none.isFullScreen());

    WindowSDL win;
    ASSERT_TRUE(win.initSDL(0));
    win.setFullScreenType(1);
    SDL_SetWindowResizable(win.getWindow(), SDL_FALSE);
    // some drivers (the dummy one) cannot make a window fixed-size
    if (!(SDL_GetWindowFlags(win.getWindow()) & SDL_WINDOW_RESIZABLE))
    {
        EXPECT_EQ(win.setFullScreen(true), -1);
        EXPECT_FALSE(win.isFullScreen());
        // The getter tells the type in force, so it reads 0 while windowed even though type 1 was
        // set above.
        EXPECT_EQ(win.getFullScreenType(), 0);
        SDL_SetWindowResizable(win.getWindow(), SDL_TRUE);
    }

    EXPECT_EQ(win.setFullScreen(true), 1);
    EXPECT_TRUE(win.isFullScreen());
    EXPECT_EQ(win.getFullScreenType(), 1);
    // The results differ by outcome: 1 for entering full screen, 0 for leaving it or for a call
    // that changes nothing, and -1 for a refusal.
    EXPECT_EQ(win.setFullScreen(true), 0) << "nothing changes";
    EXPECT_EQ(win.setFullScreen(false), 0);
    EXPECT_FALSE(win.isFullScreen());
    EXPECT_EQ(win.getFullScreenType(), 0);
}

TEST_F(WindowTest, VideoModeTakesOnlyKnownDepths)
{
    WindowSDL win;
    ASSERT_TRUE(win.initSDL(0));
    win.setVideoMode({1280, 720}, 16);
    AbstractWindow_t::VideoModeRes res;
    // Starts at a value that is no valid answer, so the 0 expected below must have been written by
    // the call.
    uint8_t depth = 99;
    win.getCurrentVideoMode(res, depth);
    // The resolution is taken even though the depth is not; an unknown depth is stored as 0 and
    // does not reject the whole mode.
    EXPECT_EQ(res, (AbstractWindow_t::VideoModeRes{1280, 720}));
    EXPECT_EQ(depth, 0) << "the display has no 16-bit modes";
    win.setVideoMode({1920, 1080}, 32);
    win.getCurrentVideoMode(res, depth);
    EXPECT_EQ(depth, 32);
}

TEST_F(WindowTest, ExclusiveModeFollowsTheVideoModeAndItsDepth)
{
    WindowSDL win;
    ASSERT_TRUE(win.initSDL(0));

    // not full screen: nothing to sync
    EXPECT_EQ(win.syncFullScreenRes(), 0);
    EXPECT_EQ(m_display.closestAsked, 0);

    win.setFullScreenType(2);
    win.setVideoMode({1280, 720}, 32);
    EXPECT_EQ(m_display.closestAsked, 0) << "windowed: the mode waits for full screen";
    ASSERT_EQ(win.setFullScreen(true), 1);
    EXPECT_EQ(win.getFullScreenType(), 2);
    // At least one request, since entering full screen may ask more than once. The size is the one
    // stored while windowed.
    EXPECT_GE(m_display.closestAsked, 1);
    EXPECT_EQ(m_display.lastWanted.w, 1280);
    EXPECT_EQ(m_display.lastWanted.h, 720);
    EXPECT_EQ(m_display.lastWanted.refresh, 60);
    EXPECT_EQ(m_display.lastWanted.format, uint32_t(SDL_PIXELFORMAT_RGB888))
        << "the format listed for 32 bits";

    // a depth of 0 takes the first one known; no closest mode still succeeds with the plain size
    m_display.closestFound = false;
    // While full screen is on, setVideoMode applies the mode at once, with exactly one more
    // request.
    const int asked = m_display.closestAsked;
    EXPECT_EQ(win.setVideoMode({1024, 768}, 0), 0);
    EXPECT_EQ(m_display.closestAsked, asked + 1);
    EXPECT_EQ(m_display.lastWanted.w, 1024);
    EXPECT_EQ(m_display.lastWanted.format, uint32_t(SDL_PIXELFORMAT_RGB888));

    // the automatic type here means desktop full screen
    win.setFullScreenType(0);
    EXPECT_EQ(win.getFullScreenType(), 1);
    EXPECT_EQ(win.setFullScreen(false), 0);
    EXPECT_EQ(win.getFullScreenType(), 0);
}

namespace
{
// At file scope so that the hooks below can reach them without a capture.
int s_quits = 0;
std::vector<int> s_pauses;
} // namespace

TEST_F(WindowTest, EventPumpQuitAndFocus)
{
    // GameIsActive is global, so its value is put back at the end.
    const bool wasActive = GameIsActive;
    GameIsActive = true;

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EventsSDL::processEvent(quit);
    EXPECT_TRUE(GameIsActive) << "without a quit hook the pump sets no game flag";

    g_eventHooks.quit = [] { s_quits++; };
    g_eventHooks.soundPause = [](int p) { s_pauses.push_back(p); };
    EventsSDL::processEvent(quit);
    EXPECT_EQ(s_quits, 1);

    // The loss of focus is sent three times, and only the first one pauses the audio with a 1. The
    // second comes while assets load and the third with background work allowed, so neither adds
    // an entry. The gain of focus then adds the 0.
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    EventsSDL::processEvent(focus);
    g_eventHooks.assetsLoading = [] { return true; };
    EventsSDL::processEvent(focus);
    g_eventHooks.assetsLoading = nullptr;
    g_config.background_work = true;
    EventsSDL::processEvent(focus);
    g_config.background_work = false;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    EventsSDL::processEvent(focus);
    EXPECT_EQ(s_pauses, (std::vector<int>{1, 0})) << "loading and background work keep the audio running";

    // the input system may take an event before the pump sees it
    EventsSDL::s_processEvent = [](const SDL_Event& e) { return e.type == SDL_QUIT; };
    // The filter returns true for quit events, which ends their handling before the quit hook, so
    // the count stays at 1.
    EventsSDL::processEvent(quit);
    EXPECT_EQ(s_quits, 1);

    // Filter and hooks are global and would stay connected for the tests that follow.
    EventsSDL::s_processEvent = nullptr;
    g_eventHooks = EventHooks_t();
    GameIsActive = wasActive;
}
