#pragma once
/*
 * OpenGL renderer tests run on SDL's X11 driver against the display named by
 * VELTRANE_GL_DISPLAY (the test script starts one Xvfb with Mesa's software
 * GL) or DISPLAY. Without either they are skipped, unless VELTRANE_GL_REQUIRED
 * says a display must be there.
 */

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <glob.h>

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "config/config.h"
#include "core/opengl/render_gl.h"

namespace GLTest
{

//! Keeps the GL libraries and the software driver loaded to the end of the
//! process: SDL unloads them when video stops, and the leak check at exit
//! could then no longer tell the driver's own allocations from ours.
inline void keepGlDriverLoaded()
{
    static bool s_done = false;
    if (s_done)
        return;
    s_done = true;
    for (const char* lib : {"libGL.so.1", "libGLX.so.0", "libGLX_mesa.so.0", "libdbus-1.so.3"})
        dlopen(lib, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
    glob_t found{};
    if (glob("/usr/lib/*/dri/swrast_dri.so", 0, nullptr, &found) == 0)
    {
        for (size_t i = 0; i < found.gl_pathc; i++)
            dlopen(found.gl_pathv[i], RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
    }
    globfree(&found);
}

//! Points the video driver at the GL display; false when there is none.
inline bool useGlDisplay()
{
    const char* d = std::getenv("VELTRANE_GL_DISPLAY");
    if (!d || !*d)
        d = std::getenv("DISPLAY");
    if (!d || !*d)
        return false;
    setenv("DISPLAY", d, 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    keepGlDriverLoaded();
    // tests move HOME into scratch folders where the driver's cache cannot live
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    return true;
}

inline bool glRequired()
{
    const char* r = std::getenv("VELTRANE_GL_REQUIRED");
    return r && *r && std::string(r) != "0";
}

//! Starts the video subsystem on the GL display (or says why it cannot).
inline ::testing::AssertionResult startVideo()
{
    if (!useGlDisplay())
        return ::testing::AssertionFailure() << "no GL display (VELTRANE_GL_DISPLAY or DISPLAY)";
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return ::testing::AssertionFailure() << SDL_GetError();
    return ::testing::AssertionSuccess();
}

constexpr uint32_t c_black = 0xFF000000u;
constexpr uint32_t c_red = 0xFF0000FFu; // as read back: red lowest
constexpr uint32_t c_green = 0xFF00FF00u;
constexpr uint32_t c_blue = 0xFFFF0000u;

//! The largest difference of one colour channel (alpha left out: targets have none).
inline int channelDiff(uint32_t a, uint32_t b)
{
    int d = 0;
    for (int s = 0; s < 24; s += 8)
        d = std::max(d, std::abs(int((a >> s) & 0xFF) - int((b >> s) & 0xFF)));
    return d;
}

} // namespace GLTest

#define VELTRANE_START_GL_VIDEO()                                                                            \
    do                                                                                                       \
    {                                                                                                        \
        ::testing::AssertionResult started = GLTest::startVideo();                                           \
        if (!started)                                                                                        \
        {                                                                                                    \
            if (GLTest::glRequired())                                                                        \
                FAIL() << started.message();                                                                 \
            GTEST_SKIP() << started.message();                                                               \
        }                                                                                                    \
    } while (0)

/*!
 * A window with the OpenGL renderer drawing into its game buffer, read back
 * with getScreenPixelsRGBA. Target 64 x 48 unless a test sets another first.
 */
class GlRenderTest : public ::testing::Test
{
protected:
    SDL_Window* m_window = nullptr;
    RenderGL* m_render = nullptr;
    bool m_videoStarted = false;
    int m_windowW = 64, m_windowH = 48;

    void SetUp() override
    {
        VELTRANE_START_GL_VIDEO();
        m_videoStarted = true;
        XRender::TargetW = 64;
        XRender::TargetH = 48;
        g_config.render = Config_t::RENDER_OPENGL;
        g_config.scale_mode = -2;
        g_config.vsync = false;
    }

    //! Opens the window and starts the renderer; false (with the reason) when it could not.
    ::testing::AssertionResult start()
    {
        m_window =
            SDL_CreateWindow("gl", 0, 0, m_windowW, m_windowH, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
        if (!m_window)
            return ::testing::AssertionFailure() << SDL_GetError();
        m_render = new RenderGL();
        g_render = m_render;
        if (!m_render->initRender(m_window))
            return ::testing::AssertionFailure() << "initRender failed";
        beginFrame();
        return ::testing::AssertionSuccess();
    }

    void TearDown() override
    {
        stop();
        if (m_videoStarted)
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        XRender::TargetW = 800;
        XRender::TargetH = 600;
        RenderGL::s_testOverrides = RenderGL::TestOverrides_t();
        XRender::g_noGpuFound = false;
        g_config.render = Config_t::RENDER_AUTO;
        g_config.scale_mode = -2;
    }

    void stop()
    {
        if (m_render)
            m_render->close();
        delete m_render;
        m_render = nullptr;
        g_render = nullptr;
        if (m_window)
            SDL_DestroyWindow(m_window);
        m_window = nullptr;
    }

    void beginFrame()
    {
        m_render->setTargetTexture();
        m_render->clearBuffer();
        m_render->resetViewport();
    }

    //! The target's pixels as 0xAABBGGRR numbers (red lowest), after flushing.
    std::vector<uint32_t> readTarget()
    {
        std::vector<uint32_t> px(static_cast<size_t>(XRender::TargetW * XRender::TargetH));
        m_render->getScreenPixelsRGBA(0, 0, XRender::TargetW, XRender::TargetH,
                                      reinterpret_cast<uint8_t*>(px.data()));
        return px;
    }

    static uint32_t at(const std::vector<uint32_t>& px, int x, int y)
    {
        return px[static_cast<size_t>(y * XRender::TargetW + x)] | 0xFF000000u;
    }

    //! A picture of w x h pixels from 0xAARRGGBB numbers, uploaded at once.
    void makePicture(StdPicture& p, int w, int h, const std::vector<uint32_t>& argb)
    {
        p.w = w;
        p.h = h;
        std::vector<uint32_t> copy = argb;
        ASSERT_TRUE(m_render->loadTextureInternal(p, static_cast<uint32_t>(w), static_cast<uint32_t>(h),
                                                  reinterpret_cast<uint8_t*>(copy.data()),
                                                  static_cast<uint32_t>(w) * 4, 0, 0));
    }
};
