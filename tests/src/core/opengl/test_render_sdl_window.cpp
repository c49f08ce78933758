// The SDL renderer in software mode in a real window of the GL display (Xvfb
// in the test set-up), as "veltrane -r sw" runs on a desktop: it presents
// through the window system's own framebuffer, never through a GL context.
#include <cstring>
#include <string>
#include <vector>

#include "core/sdl/render_sdl.h"
#include "gl_fixture.h"

using namespace GLTest;

namespace
{

// SDL's log lines of the render category, as they come.
std::vector<std::string> s_renderLog;

void collectLog(void*, int category, SDL_LogPriority, const char* message)
{
    if (category == SDL_LOG_CATEGORY_RENDER)
        s_renderLog.emplace_back(message);
}

} // namespace

TEST(RenderSdlWindow, SoftwareRenderingPresentsWithoutAGlContext)
{
    VELTRANE_START_GL_VIDEO();
    // what SDL does unasked is what is tested: no hint left from elsewhere
    SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
    SDL_LogOutputFunction oldLog = nullptr;
    void* oldLogData = nullptr;
    SDL_LogGetOutputFunction(&oldLog, &oldLogData);
    SDL_LogSetOutputFunction(collectLog, nullptr);
    SDL_LogSetPriority(SDL_LOG_CATEGORY_RENDER, SDL_LOG_PRIORITY_INFO);
    s_renderLog.clear();

    XRender::TargetW = 64;
    XRender::TargetH = 48;
    g_config.render = Config_t::RENDER_SOFTWARE;
    g_config.scale_mode = -2;
    g_config.vsync = false;
    SDL_Window* window = SDL_CreateWindow("sw", 0, 0, 64, 48, SDL_WINDOW_SHOWN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    {
        RenderSDL render;
        g_render = &render;
        ASSERT_TRUE(render.initRender(window));

        render.setTargetTexture();
        render.clearBuffer();
        render.resetViewport();
        render.setDrawPlane(16);
        render.renderRect(0, 0, 64, 48, QzColor(0, 0, 255), true);
        render.renderRect(8, 4, 16, 10, QzColor(255, 0, 0), true);
        render.repaint();

        EXPECT_EQ(SDL_GL_GetCurrentContext(), nullptr) << "a GL context was made for the window";
        for (const std::string& line : s_renderLog)
            EXPECT_EQ(line.find("Created renderer:"), line.find("Created renderer: software")) << line;

        // the window system's framebuffer holds the presented frame
        SDL_Surface* shown = SDL_GetWindowSurface(window);
        ASSERT_NE(shown, nullptr) << SDL_GetError();
        auto pixel = [&](int x, int y)
        {
            uint32_t v = 0;
            SDL_LockSurface(shown);
            const uint8_t* row = static_cast<const uint8_t*>(shown->pixels) + y * shown->pitch;
            std::memcpy(&v, row + x * shown->format->BytesPerPixel, shown->format->BytesPerPixel);
            SDL_UnlockSurface(shown);
            uint8_t r = 0, g = 0, b = 0;
            SDL_GetRGB(v, shown->format, &r, &g, &b);
            return (uint32_t(r) << 16) | (uint32_t(g) << 8) | b;
        };
        EXPECT_EQ(pixel(10, 6), 0xFF0000u);
        EXPECT_EQ(pixel(40, 30), 0x0000FFu);

        render.close();
        g_render = nullptr;
    }
    SDL_DestroyWindow(window);
    SDL_LogSetOutputFunction(oldLog, oldLogData);
    SDL_LogResetPriorities();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    XRender::TargetW = 800;
    XRender::TargetH = 600;
    g_config.render = Config_t::RENDER_AUTO;
}

TEST(RenderSdlWindow, WithoutAGpuTheDefaultChoiceDrawsInSoftware)
{
    VELTRANE_START_GL_VIDEO();
    XRender::TargetW = 64;
    XRender::TargetH = 48;
    g_config.render = Config_t::RENDER_AUTO;
    g_config.scale_mode = -2;
    g_config.vsync = false;
    // the default choice after the OpenGL renderer gave way to a driver on
    // the processor, and without that: the SDL renderer's accelerated kind
    for (const bool noGpu : {true, false})
    {
        SCOPED_TRACE(noGpu ? "no GPU found" : "OpenGL not tried");
        XRender::g_noGpuFound = noGpu;
        SDL_Window* window = SDL_CreateWindow("sw", 0, 0, 64, 48, SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        {
            RenderSDL render;
            g_render = &render;
            ASSERT_TRUE(render.initRender(window));
            EXPECT_EQ(static_cast<int>(g_config.render.obtained),
                      noGpu ? Config_t::RENDER_SOFTWARE : Config_t::RENDER_SDL);
            SDL_RendererInfo info;
            ASSERT_EQ(SDL_GetRendererInfo(SDL_GetRenderer(window), &info), 0);
            EXPECT_EQ((info.flags & SDL_RENDERER_SOFTWARE) != 0, noGpu) << info.name;
            render.close();
            g_render = nullptr;
        }
        SDL_DestroyWindow(window);
    }
    XRender::g_noGpuFound = false;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    XRender::TargetW = 800;
    XRender::TargetH = 600;
    g_config.render = Config_t::RENDER_AUTO;
}
