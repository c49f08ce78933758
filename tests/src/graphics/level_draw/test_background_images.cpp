// Section backgrounds rendered by the SDL renderer in software mode and read
// back, compared with small reviewed images in data/ (binary PPM). Set
// VELTRANE_UPDATE_GOLDEN=1 to write them anew after a reviewed change; a
// mismatch leaves the image actually drawn beside the build for review.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "config/config.h"
#include "core/sdl/render_sdl.h"
#include "gameplay/scene.h"
#include "globals/globals.h"
#include "graphics/level_draw/backgrounds.h"
#include "graphics/scene_gfx/gfx_pictures.h"
#include "graphics/scene_logic/graphics_logic.h"
#include "graphics/screens/screens.h"
#include "config/config_update.h"

namespace
{
constexpr int c_w = 80, c_h = 60;

class BackgroundImages : public ::testing::Test
{
protected:
    SDL_Window* m_window = nullptr;
    RenderSDL* m_render = nullptr;

    void SetUp() override
    {
        ConfigResetAll();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        XRender::TargetW = c_w;
        XRender::TargetH = c_h;
        g_config.render = Config_t::RENDER_SOFTWARE;
        g_config.scale_mode = -2;
        m_window = SDL_CreateWindow("t", 0, 0, c_w, c_h, SDL_WINDOW_HIDDEN);
        ASSERT_NE(m_window, nullptr) << SDL_GetError();
        m_render = new RenderSDL();
        g_render = m_render;
        ASSERT_TRUE(m_render->initRender(m_window));
        setSceneBackend(&sceneLogicBackend());

        resetScreensForTesting();
        InitScreens();
        Screens[0].W = c_w;
        Screens[0].H = c_h;
        vScreen_t& v = vScreen[1];
        v.Width = c_w;
        v.Height = c_h;
        v.screen = 0;
        level[0] = SpeedlessLocation_t{0, 0, 120, 400};
        LevelREAL[0] = level[0];
    }

    void TearDown() override
    {
        for (int i = 1; i <= 100; i++)
        {
            GFXBackground2BMP[i].reset();
            GFXBackground2Width[i] = GFXBackground2Height[i] = 0;
        }
        setSceneBackend(nullptr);
        m_render->close();
        delete m_render;
        g_render = nullptr;
        SDL_DestroyWindow(m_window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        XRender::TargetW = 800;
        XRender::TargetH = 600;
        ConfigResetAll();
    }

    // a picture whose rows and columns can be told apart: a hue that changes
    // down the picture, darker stripes every 8 columns and a white top row
    void picture(int i, int w, int h)
    {
        std::vector<uint32_t> px(static_cast<size_t>(w * h));
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++)
            {
                uint32_t r = static_cast<uint32_t>(255 * y / h), g = 96,
                         b = static_cast<uint32_t>(255 - 255 * y / h);
                if (x % 8 == 0)
                    r /= 2, g /= 2, b /= 2;
                if (y == 0)
                    r = g = b = 255;
                px[static_cast<size_t>(y * w + x)] = 0xFF000000u | (r << 16) | (g << 8) | b;
            }
        StdPicture& p = GFXBackground2BMP[i];
        p.w = w;
        p.h = h;
        ASSERT_TRUE(
            m_render->loadTextureInternal(p, w, h, reinterpret_cast<uint8_t*>(px.data()), w * 4, 0, 0));
        p.ColorUpper = QzColor(20, 40, 200);
        p.ColorLower = QzColor(200, 40, 20);
        GFXBackground2Width[i] = w;
        GFXBackground2Height[i] = h;
    }

    std::vector<uint8_t> drawType(int type, double camLeft, double camTop)
    {
        vScreen[1].X = -camLeft;
        vScreen[1].Y = -camTop;
        Background2[0] = type;
        m_render->setTargetTexture();
        m_render->clearBuffer();
        m_render->resetViewport();
        m_render->setViewport(0, 0, c_w, c_h);
        m_render->setDrawPlane(16);
        DrawBackground(0, 1);
        std::vector<uint8_t> rgba(static_cast<size_t>(c_w * c_h * 4));
        m_render->getScreenPixelsRGBA(0, 0, c_w, c_h, rgba.data());
        std::vector<uint8_t> rgb;
        for (size_t i = 0; i < rgba.size(); i += 4)
            rgb.insert(rgb.end(), {rgba[i], rgba[i + 1], rgba[i + 2]});
        return rgb;
    }

    static std::string ppm(const std::vector<uint8_t>& rgb)
    {
        return "P6\n" + std::to_string(c_w) + " " + std::to_string(c_h) + "\n255\n" +
               std::string(rgb.begin(), rgb.end());
    }

    void compare(const std::string& name, const std::vector<uint8_t>& rgb)
    {
        const std::string path = std::string(VELTRANE_TEST_DATA) + "/" + name + ".ppm";
        const std::string image = ppm(rgb);
        if (std::getenv("VELTRANE_UPDATE_GOLDEN"))
        {
            std::ofstream out(path, std::ios::binary);
            out << image;
            ASSERT_TRUE(out.good()) << "cannot write " << path;
            return;
        }
        std::ifstream in(path, std::ios::binary);
        ASSERT_TRUE(in.good()) << "missing golden image " << path;
        std::stringstream golden;
        golden << in.rdbuf();
        if (golden.str() != image)
        {
            const std::string actual = name + ".actual.ppm";
            std::ofstream(actual, std::ios::binary) << image;
            ADD_FAILURE() << name << " differs from its golden image; drawn: " << actual;
        }
    }
};

TEST_F(BackgroundImages, TopAnchoredColumnsRepeatDownward)
{
    picture(8, 40, 30);
    compare("bg7_top_anchored", drawType(7, 30, 10));
}

TEST_F(BackgroundImages, CentreAnchoredSingleCopyBetweenColourBands)
{
    picture(13, 40, 30); // not the expected 800 rows: one copy, two bands
    compare("bg12_centre_single", drawType(12, 100, 30));
}

TEST_F(BackgroundImages, FarAndNearBottomLayers)
{
    picture(2, 32, 20);
    picture(1, 48, 24);
    compare("bg1_far_and_near", drawType(1, 50, 60));
}
} // namespace
