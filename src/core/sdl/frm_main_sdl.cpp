// The form's SDL platform: the objects it creates and how they start.
#include <SDL2/SDL.h>

#include "Graphics/graphics_funcs.h"
#include "Logger/logger.h"
#include "core/frm_main.h"
#include "core/opengl/render_gl.h"
#include "core/sdl/core_sdl.h"
#include "core/sdl/events_sdl.h"
#include "core/sdl/msgbox_sdl.h"
#include "core/sdl/render_sdl.h"
#include "core/sdl/window_sdl.h"

namespace
{

// Calls come in creation order: newWindow() only constructs, windowInit() starts SDL's side, and
// msgBoxInit() takes an SDL_Window such as systemWindow() returns.
class FrmMainSDL_t : public FrmMainPlatform_t
{
public:
    bool coreInit(const CmdLineSetup_t& setup) override { return CoreSDL::init(setup); }
    void coreQuit() override { CoreSDL::quit(); }
    void imagesInit() override { GraphicsHelps::initFreeImage(); }
    void imagesQuit() override { GraphicsHelps::closeFreeImage(); }

    std::unique_ptr<AbstractWindow_t> newWindow() override { return std::make_unique<WindowSDL>(); }

    std::unique_ptr<AbstractRender_t> newRender(bool opengl) override
    {
        // The choice is fixed here by the flag alone; nothing is started, so a renderer that
        // cannot run shows it only later, in its own start.
        if (opengl)
            return std::make_unique<RenderGL>();
        return std::make_unique<RenderSDL>();
    }

    std::unique_ptr<AbstractMsgBox_t> newMsgBox() override { return std::make_unique<MsgBoxSDL>(); }
    std::unique_ptr<AbstractEvents_t> newEvents() override { return std::make_unique<EventsSDL>(); }

    bool windowInit(AbstractWindow_t& window, unsigned flags) override
    {
        // The cast is unchecked: the window must be a WindowSDL, as newWindow() makes. The same
        // holds for systemWindow(), and for msgBoxInit() with MsgBoxSDL.
        return static_cast<WindowSDL&>(window).initSDL(flags);
    }

    SDL_Window* systemWindow(AbstractWindow_t& window) override
    {
        return static_cast<WindowSDL&>(window).getWindow();
    }

    void msgBoxInit(AbstractMsgBox_t& box, SDL_Window* window) override
    {
        static_cast<MsgBoxSDL&>(box).init(window);
    }

    // Set on the class, so it needs no window object.
    void setHasFrameBuffer(bool has) override { WindowSDL::setHasFrameBuffer(has); }
};

} // namespace

FrmMainPlatform_t& frmMainSdlPlatform()
{
    // Built on the first call and shared by later ones; callers get a reference and must not
    // delete it.
    static FrmMainSDL_t s_platform;
    return s_platform;
}
