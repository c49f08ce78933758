// The platform form's start-up and shut-down order, traced through a
// recording platform, and the battery status cache.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cmdline/cmdline.h"
#include "config/config.h"
#include "config/config_hooks.h"
#include "core/frm_main.h"
#include "support/null_platform.h"
#include "core/power.h"

namespace
{

// Kept outside the recording objects because the form destroys them during the run, and their
// destructors add entries too.
std::vector<std::string> s_trace;

void trace(const std::string& s)
{
    s_trace.push_back(s);
}

// Plays either renderer, as chosen by gl, and can be told to fail its start. The traced destructor
// shows when the form lets the object go, which is a separate step from close().
class TraceRender : public NullRender_t
{
public:
    bool gl;
    bool fails;
    TraceRender(bool gl_, bool fails_) : gl(gl_), fails(fails_) {}
    ~TraceRender() override { trace(gl ? "~GL" : "~SDL"); }
    // The two values differ so that the trace entry "windowInit 2" or "windowInit 0" tells which
    // renderer's flags reached the window.
    unsigned int SDL_InitFlags() override { return gl ? 2 : 0; }
    bool initRender(SDL_Window*) override
    {
        trace(gl ? "GL.initRender" : "SDL.initRender");
        return !fails;
    }
    // Gives the "setHasFrameBuffer 1" entry, which appears only after a renderer has started.
    bool hasFrameBuffer() override { return true; }
    void clearAllTextures() override { trace("render.clearAllTextures"); }
    void close() override { trace("render.close"); }
};

class TraceWindow : public NullWindow_t
{
public:
    ~TraceWindow() override { trace("~window"); }
    void close() override { trace("window.close"); }
    void show() override { trace("window.show"); }
    int setFullScreen(bool fs) override
    {
        trace(std::string("window.setFullScreen ") + (fs ? "1" : "0"));
        return 0;
    }
    int setFullScreenType(int t) override
    {
        trace("window.setFullScreenType " + std::to_string(t));
        return 0;
    }
    void setWindowSize(int w, int h) override
    {
        trace("window.setWindowSize " + std::to_string(w) + "x" + std::to_string(h));
    }
};

class TraceMsgBox : public NullMsgBox_t
{
public:
    ~TraceMsgBox() override { trace("~msgbox"); }
    void close() override { trace("msgbox.close"); }
};

class TraceEvents : public NullEvents_t
{
public:
    ~TraceEvents() override { trace("~events"); }
    void init(FrmMain* form) override
    {
        // The base version still has to run, because run() checks afterwards that m_form points to
        // the form.
        AbstractEvents_t::init(form);
        trace("events.init");
    }
    void doEvents() override { trace("events.doEvents"); }
};

// Gives the form its recording parts and notes each step. The objects are handed over as
// unique_ptr, so the form owns them, while this platform belongs to the fixture and outlives the
// form.
class TracePlatform : public FrmMainPlatform_t
{
public:
    bool coreOk = true;
    bool glFails = true;
    bool sdlFails = false;
    // The number of the windowInit call that fails, counted from 1. The counter is raised before
    // it is compared, so 0 matches no call and lets them all succeed.
    int windowInitFailsAt = 0;
    int windowInits = 0;

    bool coreInit(const CmdLineSetup_t&) override
    {
        trace("coreInit");
        return coreOk;
    }
    void coreQuit() override { trace("coreQuit"); }
    void imagesInit() override { trace("imagesInit"); }
    void imagesQuit() override { trace("imagesQuit"); }
    std::unique_ptr<AbstractWindow_t> newWindow() override
    {
        trace("newWindow");
        return std::make_unique<TraceWindow>();
    }
    std::unique_ptr<AbstractRender_t> newRender(bool opengl) override
    {
        trace(opengl ? "newRender GL" : "newRender SDL");
        return std::make_unique<TraceRender>(opengl, opengl ? glFails : sdlFails);
    }
    std::unique_ptr<AbstractMsgBox_t> newMsgBox() override
    {
        trace("newMsgBox");
        return std::make_unique<TraceMsgBox>();
    }
    std::unique_ptr<AbstractEvents_t> newEvents() override
    {
        trace("newEvents");
        return std::make_unique<TraceEvents>();
    }
    bool windowInit(AbstractWindow_t&, unsigned flags) override
    {
        trace("windowInit " + std::to_string(flags));
        return ++windowInits != windowInitFailsAt;
    }
    // No real window exists, so the recording renderer and message box are given a null pointer
    // and do not use it.
    SDL_Window* systemWindow(AbstractWindow_t&) override { return nullptr; }
    void msgBoxInit(AbstractMsgBox_t&, SDL_Window*) override { trace("msgBoxInit"); }
    void setHasFrameBuffer(bool has) override
    {
        trace(std::string("setHasFrameBuffer ") + (has ? "1" : "0"));
    }
};

class FrmMainTest : public ::testing::Test
{
protected:
    TracePlatform m_platform;
    CmdLineSetup_t m_setup;

    void SetUp() override
    {
        s_trace.clear();
        // Windowed defaults, so that a test which needs full screen has to ask for it.
        g_config.fullscreen_type = 0;
        g_config.fullscreen = false;
        g_frmMainHooks.updateInternalRes = [] { trace("UpdateInternalRes"); };
        g_frmMainHooks.fontsQuit = [] { trace("fontsQuit"); };
        g_frmMainHooks.unloadGfx = [] { trace("unloadGfx"); };
    }

    // The hooks are global; a fresh object disconnects all of them.
    void TearDown() override { g_frmMainHooks = FrmMainHooks_t(); }

    // Starts and releases a form once in the given render mode and returns the trace. The first
    // "--" ends the start-up, the second ends the first release, and what follows belongs to the
    // repeated release. The trace is copied before the local form is destroyed, so its destructor
    // adds nothing to the result.
    std::vector<std::string> run(int renderMode, bool& failed)
    {
        g_config.render = renderMode;
        FrmMain form;
        form.setPlatform(&m_platform);
        // initSystem returns true on failure, and the value goes to the caller unchanged.
        failed = form.initSystem(m_setup);
        if (!failed)
        {
            EXPECT_NE(g_render, nullptr);
            EXPECT_NE(g_window, nullptr);
            EXPECT_NE(g_events, nullptr);
            EXPECT_NE(g_msgBox, nullptr);
            EXPECT_EQ(g_events->m_form, &form);
        }
        trace("--");
        form.freeSystem();
        // Checked after a failed start as well: whatever was built, none of the global pointers
        // may survive the release.
        EXPECT_EQ(g_render, nullptr);
        EXPECT_EQ(g_window, nullptr);
        EXPECT_EQ(g_events, nullptr);
        EXPECT_EQ(g_msgBox, nullptr);
        trace("--");
        // Releasing a second time has to be harmless, since a failed start may already have
        // released everything.
        form.freeSystem();
        return s_trace;
    }
};

// What follows the first "--" after a successful start. Each part is closed before it is
// destroyed, the renderer goes before the window, and the image and core libraries go last. On the
// second release the hooks still run, so they have to cope with being called twice.
const std::vector<std::string> c_release = {"fontsQuit", "unloadGfx", "render.clearAllTextures",
                                            "render.close", "~SDL", "msgbox.close", "~msgbox", "~events",
                                            "window.close", "~window", "imagesQuit", "coreQuit", "--",
                                            // the second release finds nothing to close
                                            "fontsQuit", "unloadGfx", "imagesQuit", "coreQuit"};

// The first list is taken by value and serves as the result, so c_release stays unchanged for the
// next use.
std::vector<std::string> join(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace

TEST_F(FrmMainTest, SdlRendererStartsInOrder)
{
    // Each of these modes leads straight to the SDL renderer, with the same trace.
    for (int mode : {1, 6, 9})
    {
        s_trace.clear();
        bool failed = true;
        const auto t = run(mode, failed);
        EXPECT_FALSE(failed);
        // With full-screen type 0 the window gets its type and state only once, after the renderer
        // has started. The window is shown after that, and the first doEvents follows.
        EXPECT_EQ(t, join({"coreInit", "imagesInit", "newWindow", "newRender SDL", "newMsgBox", "newEvents",
                           "windowInit 0", "msgBoxInit", "events.init", "SDL.initRender",
                           "setHasFrameBuffer 1", "window.setFullScreenType 0", "window.setFullScreen 0",
                           "window.show", "events.doEvents", "--"},
                          c_release))
            << "mode " << mode;
    }
}

TEST_F(FrmMainTest, OpenGlRequestFallsBackToTheSdlRenderer)
{
    // Each of these modes tries OpenGL first. The platform makes that renderer fail by default, so
    // they all end up with the SDL renderer.
    for (int mode : {0, 2, 3, 4, 5})
    {
        s_trace.clear();
        bool failed = true;
        const auto t = run(mode, failed);
        EXPECT_FALSE(failed);
        // A failed OpenGL start closes renderer, message box and window but destroys only the
        // renderer. The other objects are used again: there is no second newWindow or newMsgBox,
        // windowInit and msgBoxInit run again, and events.init does not.
        EXPECT_EQ(t, join({"coreInit",
                           "imagesInit",
                           "newWindow",
                           "newRender GL",
                           "newMsgBox",
                           "newEvents",
                           "windowInit 2",
                           "msgBoxInit",
                           "events.init",
                           "GL.initRender",
                           "render.clearAllTextures",
                           "render.close",
                           "msgbox.close",
                           "window.close",
                           "~GL",
                           "newRender SDL",
                           "windowInit 0",
                           "msgBoxInit",
                           "SDL.initRender",
                           "setHasFrameBuffer 1",
                           "window.setFullScreenType 0",
                           "window.setFullScreen 0",
                           "window.show",
                           "events.doEvents",
                           "--"},
                          c_release))
            << "mode " << mode;
    }
}

TEST_F(FrmMainTest, AVideoDriverWithoutOpenGlStartsTheSdlRenderer)
{
    // the window the OpenGL renderer asks for is refused: the SDL renderer
    // starts in a plain window instead of the program ending
    m_platform.windowInitFailsAt = 1;
    bool failed = true;
    const auto t = run(0, failed);
    EXPECT_FALSE(failed);
    // No close entries appear before the fall-back because nothing had been opened yet. For the
    // same reason msgBoxInit and events.init come only after the second windowInit. The SDL
    // renderer is created before the OpenGL one is destroyed, the reverse of the order after a
    // failed initRender.
    EXPECT_EQ(t, join({"coreInit", "imagesInit", "newWindow", "newRender GL", "newMsgBox", "newEvents",
                       "windowInit 2", "newRender SDL", "~GL", "windowInit 0", "msgBoxInit", "events.init",
                       "SDL.initRender", "setHasFrameBuffer 1", "window.setFullScreenType 0",
                       "window.setFullScreen 0", "window.show", "events.doEvents", "--"},
                      c_release));
}

TEST_F(FrmMainTest, ExclusiveFullScreenIsSetBeforeAndAfterTheRenderer)
{
    g_config.fullscreen_type = 2;
    g_config.fullscreen = true;
    bool failed = true;
    const auto t = run(1, failed);
    EXPECT_FALSE(failed);
    // The 18 entries reach up to window.show, which covers the part that differs from a windowed
    // start.
    const std::vector<std::string> head(t.begin(), t.begin() + 18);
    // For exclusive full screen the type, the internal resolution, the window size and the
    // full-screen state are set before the renderer starts. Type and state are then set a second
    // time after it.
    EXPECT_EQ(head, (std::vector<std::string>{
                        "coreInit", "imagesInit", "newWindow", "newRender SDL", "newMsgBox", "newEvents",
                        "windowInit 0", "msgBoxInit", "events.init", "window.setFullScreenType 2",
                        "UpdateInternalRes", "window.setWindowSize 800x600", "window.setFullScreen 1",
                        "SDL.initRender", "setHasFrameBuffer 1", "window.setFullScreenType 2",
                        "window.setFullScreen 1", "window.show"}));
}

TEST_F(FrmMainTest, FailuresReleaseEverythingOnce)
{
    // Each case breaks one step and lists the trace up to the first "--", that is, what initSystem
    // itself did. The release that run() calls afterwards is not compared here. A renderer or
    // fall-back window that fails releases everything within initSystem, while a core failure
    // stops at once.
    struct Case
    {
        const char* what;
        int mode;
        bool coreOk, sdlFails;
        int windowFailsAt;
        std::vector<std::string> head;
    } cases[] = {
        {"core", 1, false, false, 0, {"coreInit", "--"}},
        {"first window",
         1,
         true,
         false,
         1,
         {"coreInit", "imagesInit", "newWindow", "newRender SDL", "newMsgBox", "newEvents", "windowInit 0",
          "coreQuit", "--"}},
        {"SDL renderer",
         6,
         true,
         true,
         0,
         {"coreInit",
          "imagesInit",
          "newWindow",
          "newRender SDL",
          "newMsgBox",
          "newEvents",
          "windowInit 0",
          "msgBoxInit",
          "events.init",
          "SDL.initRender",
          "fontsQuit",
          "unloadGfx",
          "render.clearAllTextures",
          "render.close",
          "~SDL",
          "msgbox.close",
          "~msgbox",
          "~events",
          "window.close",
          "~window",
          "imagesQuit",
          "coreQuit",
          "--"}},
        {"fall-back window",
         2,
         true,
         false,
         2,
         {"coreInit",
          "imagesInit",
          "newWindow",
          "newRender GL",
          "newMsgBox",
          "newEvents",
          "windowInit 2",
          "msgBoxInit",
          "events.init",
          "GL.initRender",
          "render.clearAllTextures",
          "render.close",
          "msgbox.close",
          "window.close",
          "~GL",
          "newRender SDL",
          "windowInit 0",
          "fontsQuit",
          "unloadGfx",
          "render.clearAllTextures",
          "render.close",
          "~SDL",
          "msgbox.close",
          "~msgbox",
          "~events",
          "window.close",
          "~window",
          "imagesQuit",
          "coreQuit",
          "--"}},
    };

    for (const Case& c : cases)
    {
        // The platform is shared by all cases, so every switch is set anew for each one.
        s_trace.clear();
        m_platform.coreOk = c.coreOk;
        m_platform.sdlFails = c.sdlFails;
        m_platform.windowInitFailsAt = c.windowFailsAt;
        // The counter has to restart for windowFailsAt to mean a call of this case. Without it the
        // two cases before would leave it at 2, the fall-back case would count 3 and 4, and its
        // failure at call 2 would never happen.
        m_platform.windowInits = 0;
        bool failed = false;
        const auto t = run(c.mode, failed);
        EXPECT_TRUE(failed) << c.what;
        // The shorter length is used so that a trace that ended early is reported as a difference
        // and not read past its end.
        const std::vector<std::string> head(t.begin(),
                                            t.begin() + static_cast<long>(std::min(t.size(), c.head.size())));
        EXPECT_EQ(head, c.head) << c.what;
    }
}

TEST_F(FrmMainTest, WindowSettingsApplyWhileTheWindowExists)
{
    // as the program connects them, for its whole run
    g_configHookTargets.fullscreen_type_changed = onFullScreenTypeSetting;
    g_configHookTargets.video_mode_changed = onVideoModeSetting;
    g_config.render = 1;
    FrmMain form;
    form.setPlatform(&m_platform);
    // A fatal check, because the lines below use the window that only a successful start leaves
    // behind.
    ASSERT_FALSE(form.initSystem(m_setup));
    s_trace.clear();
    g_config.fullscreen_type = 2; // setting it runs its hook
    // The hook passes on the type alone; it does not switch full screen on or off.
    EXPECT_EQ(s_trace, std::vector<std::string>{"window.setFullScreenType 2"});

    // The cast holds because newWindow creates nothing but TraceWindow objects.
    auto* window = static_cast<TraceWindow*>(g_window);
    g_config.fullscreen_res = ConfigPair_t{1280, 720};
    g_config.fullscreen_depth = 16;
    // Both assignments ran the video mode hook. The window now has the new resolution, and the
    // depth setting carries 16 as its obtained value.
    EXPECT_EQ(window->videoMode, (AbstractWindow_t::VideoModeRes{1280, 720}));
    EXPECT_EQ(g_config.fullscreen_depth.obtained, 16);

    // From here on there is no window, but the hooks stay connected, so they have to check for it
    // themselves.
    form.freeSystem();
    s_trace.clear();
    g_config.fullscreen_type = 1;
    config_video_mode_set();
    EXPECT_TRUE(s_trace.empty()) << "no window, nothing to apply";
    g_config.fullscreen_type = 0;
    // Disconnects the global targets, so that later tests can change settings without running
    // these hooks.
    g_configHookTargets = ConfigHookTargets_t();
}

// Asked of a form that was never started, the restart reports false.
TEST(FrmMainRestart, NeverActs)
{
    FrmMain form;
    EXPECT_FALSE(form.restartRenderer());
}

TEST(Power, CachedForASecondAndMapped)
{
    // Static, so that the functions below can use them without a capture.
    static int64_t now = 5000;
    static int queries = 0;
    static XPower::RawStatus next;
    XPower::s_ticks = [] { return now; };
    XPower::s_query = []
    {
        queries++;
        return next;
    };
    // Far enough back that the first call counts the remembered record as expired and makes a
    // query.
    XPower::s_last_power_check = -1000;

    // The level is the percentage divided by 100, and an unknown percentage of -1 gives 1.0. On
    // battery an unknown percentage also turns the state into POWER_NOINFO. The Unknown kind keeps
    // its level, so 10 becomes 0.1.
    struct Case
    {
        XPower::RawStatus::Kind kind;
        int percent;
        int32_t state;
        float level;
    } cases[] = {
        {XPower::RawStatus::NoBattery, -1, XPower::StatusInfo::POWER_WIRED, 1.0f},
        {XPower::RawStatus::OnBattery, 40, XPower::StatusInfo::POWER_DISCHARGING, 0.4f},
        {XPower::RawStatus::OnBattery, -1, XPower::StatusInfo::POWER_NOINFO, 1.0f},
        {XPower::RawStatus::Charging, 75, XPower::StatusInfo::POWER_CHARGING, 0.75f},
        {XPower::RawStatus::Charged, 100, XPower::StatusInfo::POWER_CHARGED, 1.0f},
        {XPower::RawStatus::Unknown, 10, XPower::StatusInfo::POWER_NOINFO, 0.1f},
    };
    for (const Case& c : cases)
    {
        // One millisecond more than the second for which a record is kept, so every case makes its
        // own query and the count ends at 6.
        now += 1001;
        next.kind = c.kind;
        next.percent = c.percent;
        const XPower::StatusInfo st = XPower::devicePowerStatus();
        EXPECT_EQ(st.power_status, c.state);
        EXPECT_FLOAT_EQ(st.info_percent, c.level);
    }
    EXPECT_EQ(queries, 6);

    // within a second the remembered record comes back without a query
    next.kind = XPower::RawStatus::NoBattery;
    // Only 500 ms after the last query, so the answer is still the record of the Unknown case. A
    // new query would have seen NoBattery and answered POWER_WIRED.
    now += 500;
    EXPECT_EQ(XPower::devicePowerStatus().power_status, XPower::StatusInfo::POWER_NOINFO);
    EXPECT_EQ(queries, 6);

    // Both pointers are global and go back to null, so later tests do not read this frozen clock.
    XPower::s_ticks = nullptr;
    XPower::s_query = nullptr;
}
