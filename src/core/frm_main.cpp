/*
 * Starts and stops the window, renderer, message box and event pump, all created through the
 * platform object in m_platform. initSystem follows a fixed order, because the window needs the
 * renderer's flags and the renderer needs the finished window, and it falls back from an OpenGL
 * renderer to the SDL one when either step fails. Members of FrmMain own the objects while globals
 * such as g_window and g_render point at them, so both have to change together. freeSystem takes
 * everything down again, renderer before window.
 */
#include "core/frm_main.h"

#include "CrashHandler/build_info.h"
#include "Logger/logger.h"
#include "cmdline/cmdline.h"
#include "config/config.h"

FrmMainHooks_t g_frmMainHooks;
FrmMain g_frmMain;

// While the window exists, its settings take effect at once.
void onFullScreenTypeSetting(int type)
{
    if (g_window)
        g_window->setFullScreenType(type);
}

void onVideoModeSetting(int w, int h, int depth)
{
    if (!g_window)
        return;
    g_window->setVideoMode({w, h}, static_cast<uint8_t>(depth));
    AbstractWindow_t::VideoModeRes res;
    uint8_t obtained = 0;
    // Reads the mode back, since the window may have settled on another depth than the one asked
    // for.
    g_window->getCurrentVideoMode(res, obtained);
    g_config.fullscreen_depth.obtained = obtained;
}

static bool isOpenGLMode(int mode)
{
    return mode == 0 || (mode >= 2 && mode <= 5);
}

FrmMain::~FrmMain()
{
    // reverse order of the members: events, message box, renderer, window
    m_events.reset();
    g_events = nullptr;
    m_msgbox.reset();
    g_msgBox = nullptr;
    m_render.reset();
    g_render = nullptr;
    m_window.reset();
    g_window = nullptr;
}

// Returns true on failure and false once the window is shown. The platform must be set beforehand.
bool FrmMain::initSystem(const CmdLineSetup_t& setup)
{
    LoadLogSettings(setup.interprocess, setup.verboseLogging);
    pLogInfo("<Application started>");
    pLogInfo("%s %s (branch %s, commit %s)", BuildInfo::productName(), BuildInfo::version(),
             BuildInfo::gitBranch(), BuildInfo::gitRevision());

    if (!m_platform)
    {
        pLogFatal("FrmMain: no platform to start");
        return true;
    }

    FrmMainPlatform_t& p = *m_platform;
    if (!p.coreInit(setup))
        return true;

    p.imagesInit();

    m_window = p.newWindow();
    g_window = m_window.get();

    bool opengl = isOpenGLMode(g_config.render);
    m_render = p.newRender(opengl);
    g_render = m_render.get();

    m_msgbox = p.newMsgBox();
    g_msgBox = m_msgbox.get();

    m_events = p.newEvents();
    g_events = m_events.get();

    bool windowMade = p.windowInit(*m_window, m_render->SDL_InitFlags());
    if (!windowMade && opengl)
    {
        // a video driver without OpenGL refuses the window the OpenGL
        // renderer asks for: that is a failed start of it like any other
        pLogInfo("FrmMain: closing Render GL");
        pLogInfo("FrmMain: retrying with Render SDL layer...");
        opengl = false;
        m_render = p.newRender(false);
        g_render = m_render.get();
        windowMade = p.windowInit(*m_window, m_render->SDL_InitFlags());
    }

    if (!windowMade)
    {
        p.coreQuit();
        return true;
    }

    p.msgBoxInit(*m_msgbox, p.systemWindow(*m_window));
    m_events->init(this);

    // an exclusive mode is in place before the renderer starts
    if (g_config.fullscreen_type == 2)
    {
        m_window->setFullScreenType(2);
        if (g_config.fullscreen)
        {
            // Runs before TargetW and TargetH are read, so the window gets any size the hook sets.
            if (g_frmMainHooks.updateInternalRes)
                g_frmMainHooks.updateInternalRes();
            m_window->setWindowSize(XRender::TargetW, XRender::TargetH);
            m_window->setFullScreen(true);
        }
    }

    pLogDebug("Init renderer settings...");
    bool ok = m_render->initRender(p.systemWindow(*m_window));

    // The window was made with the OpenGL renderer's flags, so it is closed too and made anew with
    // the SDL renderer's. If the window fallback above already ran, opengl is false and there is
    // no second retry.
    if (!ok && opengl)
    {
        pLogInfo("FrmMain: closing Render GL");
        m_render->clearAllTextures();
        m_render->close();
        m_msgbox->close();
        m_window->close();
        m_render.reset();
        g_render = nullptr;

        pLogInfo("FrmMain: retrying with Render SDL layer...");
        opengl = false;
        m_render = p.newRender(false);
        g_render = m_render.get();

        if (!p.windowInit(*m_window, m_render->SDL_InitFlags()))
        {
            freeSystem();
            return true;
        }

        // The message box was closed along with the old window and needs the new one's handle.
        p.msgBoxInit(*m_msgbox, p.systemWindow(*m_window));
        ok = m_render->initRender(p.systemWindow(*m_window));
    }

    if (!ok)
    {
        freeSystem();
        return true;
    }

    p.setHasFrameBuffer(m_render->hasFrameBuffer());

    m_window->setFullScreenType(g_config.fullscreen_type);
    m_window->setFullScreen(g_config.fullscreen);

    m_window->show();
    m_events->doEvents();

    return false;
}

// Also cleans up after a half-finished start, hence the checks on each member. The hooks go first,
// while the renderer has not yet been closed.
void FrmMain::freeSystem()
{
    if (g_frmMainHooks.fontsQuit)
        g_frmMainHooks.fontsQuit();
    if (g_frmMainHooks.unloadGfx)
        g_frmMainHooks.unloadGfx();

    if (m_render)
    {
        m_render->clearAllTextures();
        m_render->close();
        m_render.reset();
    }
    g_render = nullptr;

    if (m_msgbox)
    {
        m_msgbox->close();
        m_msgbox.reset();
    }
    g_msgBox = nullptr;

    m_events.reset();
    g_events = nullptr;

    if (m_window)
    {
        m_window->close();
        m_window.reset();
    }
    g_window = nullptr;

    // the platform's own stops are safe to repeat
    if (m_platform)
        m_platform->imagesQuit();
    // Has to come before CloseLog to reach the log.
    pLogInfo("<Application closed>");
    CloseLog();
    if (m_platform)
        m_platform->coreQuit();
}
