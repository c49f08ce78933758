/*
 * Gives renderer tests a ready 64 x 48 software target. SetUp publishes the renderer through
 * g_render and opens a frame; a test then draws through m_render, reads the target back and
 * compares pixels with the colour constants. TearDown dismantles this in reverse and puts the
 * global target size back to 800 x 600.
 */
#pragma once
// A hidden window under the dummy driver with an SDL renderer drawing into
// its off-screen target, read back with getScreenPixelsRGBA.

#include <cstdint>
#include <vector>

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "config/config.h"
#include "config/config_update.h"
#include "core/sdl/render_sdl.h"

class SdlRenderTest : public ::testing::Test
{
protected:
    SDL_Window* m_window = nullptr;
    RenderSDL* m_render = nullptr;

    void SetUp() override
    {
        ConfigResetAll();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        XRender::TargetW = 64;
        XRender::TargetH = 48;
        g_config.render = Config_t::RENDER_SOFTWARE;
        g_config.scale_mode = -2;
        m_window = SDL_CreateWindow("t", 0, 0, 64, 48, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
        ASSERT_NE(m_window, nullptr) << SDL_GetError();
        m_render = new RenderSDL();
        g_render = m_render;
        ASSERT_TRUE(m_render->initRender(m_window));
        beginFrame();
    }

    void TearDown() override
    {
        // Also runs when an assertion stopped SetUp early, hence the null checks; a test may
        // already have called close() itself.
        if (m_render)
            m_render->close();
        delete m_render;
        g_render = nullptr;
        if (m_window)
            SDL_DestroyWindow(m_window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        XRender::TargetW = 800;
        XRender::TargetH = 600;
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

    uint32_t at(const std::vector<uint32_t>& px, int x, int y)
    {
        // Rows lie end to end: at width 64, (50, 40) is entry 40 * 64 + 50 = 2610. The width must
        // not have changed since px was read.
        return px[static_cast<size_t>(y * XRender::TargetW + x)];
    }

    //! A picture of w x h pixels from 0xAARRGGBB numbers, uploaded at once.
    void makePicture(StdPicture& p, int w, int h, const std::vector<uint32_t>& argb, int upW = 0, int upH = 0)
    {
        p.w = w;
        p.h = h;
        std::vector<uint32_t> copy = argb;
        // Zero means the picture's own size; argb must hold tw * th pixels.
        const uint32_t tw = upW ? static_cast<uint32_t>(upW) : static_cast<uint32_t>(w);
        const uint32_t th = upH ? static_cast<uint32_t>(upH) : static_cast<uint32_t>(h);
        ASSERT_TRUE(
            m_render->loadTextureInternal(p, tw, th, reinterpret_cast<uint8_t*>(copy.data()), tw * 4, 0, 0));
    }
};

constexpr uint32_t c_black = 0xFF000000u;
constexpr uint32_t c_red = 0xFF0000FFu; // as read back: red lowest
constexpr uint32_t c_green = 0xFF00FF00u;
// makePicture takes the opposite byte order: there this number is opaque red.
constexpr uint32_t c_blue = 0xFFFF0000u;
