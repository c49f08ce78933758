#pragma once
/*
 * The platform form: creates, owns and destroys the window, the renderer,
 * the message box and the event pump, and publishes them in g_window,
 * g_render, g_msgBox and g_events.
 */

#include <memory>

#include "core/events.h"
#include "core/msgbox.h"
#include "core/render.h"
#include "core/window.h"

struct CmdLineSetup_t;

/*!
 * What the form needs of a concrete platform. The SDL one is the program's;
 * tests give a recording one.
 */
class FrmMainPlatform_t
{
public:
    virtual ~FrmMainPlatform_t() = default;

    virtual bool coreInit(const CmdLineSetup_t& setup) = 0;
    virtual void coreQuit() = 0;
    virtual void imagesInit() = 0;
    virtual void imagesQuit() = 0;

    virtual std::unique_ptr<AbstractWindow_t> newWindow() = 0;
    //! `opengl`: the OpenGL renderer was asked for (and is tried first)
    virtual std::unique_ptr<AbstractRender_t> newRender(bool opengl) = 0;
    virtual std::unique_ptr<AbstractMsgBox_t> newMsgBox() = 0;
    virtual std::unique_ptr<AbstractEvents_t> newEvents() = 0;

    //! Creates the system window with the renderer's flags.
    virtual bool windowInit(AbstractWindow_t& window, unsigned flags) = 0;
    virtual SDL_Window* systemWindow(AbstractWindow_t& window) = 0;
    virtual void msgBoxInit(AbstractMsgBox_t& box, SDL_Window* window) = 0;
    virtual void setHasFrameBuffer(bool has) = 0;
};

//! The game's parts the form calls at start-up and shut-down; null ones are skipped.
struct FrmMainHooks_t
{
    //! the render-target size from the settings
    void (*updateInternalRes)() = nullptr;
    //! the interface graphics
    void (*unloadGfx)() = nullptr;
    void (*fontsQuit)() = nullptr;
};

extern FrmMainHooks_t g_frmMainHooks;

class FrmMain
{
    std::unique_ptr<AbstractWindow_t> m_window;
    std::unique_ptr<AbstractRender_t> m_render;
    std::unique_ptr<AbstractMsgBox_t> m_msgbox;
    std::unique_ptr<AbstractEvents_t> m_events;
    FrmMainPlatform_t* m_platform = nullptr;

public:
    FrmMain() = default;
    ~FrmMain();
    FrmMain(const FrmMain&) = delete;
    FrmMain& operator=(const FrmMain&) = delete;

    //! The platform that initSystem starts (required).
    void setPlatform(FrmMainPlatform_t* platform) { m_platform = platform; }

    //! false on success, true on failure (the caller then still calls freeSystem).
    bool initSystem(const CmdLineSetup_t& setup);
    //! Releases everything; safe to call again.
    void freeSystem();
    //! A new renderer takes effect at the next start: never acts, always false.
    bool restartRenderer() { return false; }
};

//! The window settings' on-change targets ("fullscreen-type", and the exclusive
//! mode's "fullscreen-res" and "fullscreen-depth"); nothing without a window.
void onFullScreenTypeSetting(int type);
void onVideoModeSetting(int w, int h, int depth);

//! The program's SDL platform (in the SDL layer).
FrmMainPlatform_t& frmMainSdlPlatform();

extern FrmMain g_frmMain;
