// One frame of every kind of draw the level frame issues (opaque and
// translucent fills, outlines, circles, pictures with and without per-pixel
// alpha, tinted, faded, scaled, flipped, turned and half-size, in viewports
// with an offset), drawn by the SDL renderer in software mode, compared pixel
// for pixel with the images it drew before its fills, formats and present
// were made faster (data/, binary PPM). Set VELTRANE_UPDATE_GOLDEN=1 to write
// them anew after a reviewed change; a mismatch leaves the image actually
// drawn beside the build.
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "sdl_fixture.h"

namespace
{

constexpr int c_tw = 96, c_th = 72;

class SdlFrameImage : public SdlRenderTest
{
protected:
    StdPicture m_sprite, m_opaque, m_half;

    void SetUp() override
    {
        SdlRenderTest::SetUp();
        XRender::TargetW = c_tw;
        XRender::TargetH = c_th;
        SDL_SetWindowSize(m_window, c_tw, c_th);
        m_render->updateViewport();
        beginFrame();

        // 16 x 16: a colour ramp whose alpha runs through 0, 64, 128, 192 and
        // 255 by column band, with a fully transparent corner
        std::vector<uint32_t> sprite(16 * 16);
        const uint32_t alphas[] = {0, 64, 128, 192, 255};
        for (int y = 0; y < 16; y++)
            for (int x = 0; x < 16; x++)
            {
                const uint32_t a = (x < 4 && y < 4) ? 0u : alphas[(x / 3) % 5];
                const uint32_t r = static_cast<uint32_t>(x * 16), g = static_cast<uint32_t>(y * 16),
                               b = static_cast<uint32_t>(255 - x * 8);
                sprite[static_cast<size_t>(y * 16 + x)] = (a << 24) | (r << 16) | (g << 8) | b;
            }
        makePicture(m_sprite, 16, 16, sprite);

        // 24 x 12, every pixel opaque: stripes
        std::vector<uint32_t> opaque(24 * 12);
        for (int y = 0; y < 12; y++)
            for (int x = 0; x < 24; x++)
                opaque[static_cast<size_t>(y * 24 + x)] =
                    0xFF000000u | ((x % 3 == 0) ? 0xE0C020u : (y % 2 ? 0x2060A0u : 0x40A040u));
        makePicture(m_opaque, 24, 12, opaque);

        // logical 12 x 8 held as 6 x 4 texels
        std::vector<uint32_t> half(6 * 4);
        for (size_t i = 0; i < half.size(); i++)
            half[i] = 0xFF000000u | static_cast<uint32_t>(i * 0x0A1B2Cu & 0xFFFFFFu);
        makePicture(m_half, 12, 8, half, 6, 4);
    }

    void drawFrame()
    {
        // what the level frame does first: an opaque clear, then a viewport
        // painted by its sky colour and drawn over
        m_render->setDrawPlane(8);
        g_render->renderRect(0, 0, c_tw, c_th, QzColor(0, 0, 0), true);
        g_render->renderRect(0, 0, c_tw, 6, QzColor(90, 20, 20), true);

        m_render->setViewport(4, 8, 88, 60);
        m_render->offsetViewport(1, -2);
        m_render->setDrawPlane(16);
        g_render->renderRect(0, 0, 88, 60, QzColor(30, 60, 140), true);
        g_render->renderRect(0, 30, 88, 30, QzColor(20, 120, 40, 255), true);

        m_render->setDrawPlane(24);
        g_render->renderTexture(2.0, 2.0, 24.0, 12.0, m_opaque, 0, 0);
        g_render->renderTexture(30.0, 2.0, 24.0, 12.0, m_opaque, 0, 0, QzColor(255, 255, 255, 128));
        g_render->renderTexture(58.0, 2.0, 24.0, 12.0, m_opaque, 0, 0, QzColor(200, 100, 50));

        m_render->setDrawPlane(64);
        g_render->renderTexture(0.0, 16.0, 16.0, 16.0, m_sprite, 0, 0);
        g_render->renderTexture(18.0, 16.0, 16.0, 16.0, m_sprite, 0, 0, QzColor(255, 128, 64));
        g_render->renderTexture(36.0, 16.0, 16.0, 16.0, m_sprite, 0, 0, QzColor(255, 255, 255, 100));
        g_render->renderTextureScale(54.0, 16.0, 32.0, 24.0, m_sprite);
        g_render->renderTextureScaleEx(0.0, 34.0, 16.0, 16.0, m_sprite, 0, 0, 16, 16, 0.0, nullptr, 1);
        g_render->renderTextureScaleEx(18.0, 34.0, 16.0, 16.0, m_sprite, 0, 0, 16, 16, 90.0, nullptr, 2);
        g_render->renderTextureScaleEx(38.0, 34.0, 16.0, 16.0, m_sprite, 0, 0, 16, 16, 30.0, nullptr, 0,
                                       QzColor(255, 255, 255, 200));
        g_render->renderTexture(60.0, 44.0, 9.0, 7.0, m_half, 3, 1);
        g_render->renderTexture(72.0, 44.0, 12.0, 8.0, m_half, 0, 0, QzColor(128, 255, 128));

        m_render->setDrawPlane(136);
        g_render->renderRect(10, 50, 30, 8, QzColor(255, 255, 0, 90), true);
        g_render->renderRect(44, 50, 14, 8, QzColor(255, 0, 255), false);
        g_render->renderRect(60, 52, 20, 6, QzColor(0, 255, 255, 160), false);
        g_render->renderCircle(8, 8, 5, QzColor(255, 255, 255));
        g_render->renderCircle(80, 10, 6, QzColor(255, 0, 0, 120));
        g_render->renderCircleHole(44, 30, 9, QzColor(0, 0, 0, 200));

        // the HUD above everything, across the whole target
        m_render->offsetViewport(0, 0);
        m_render->resetViewport();
        m_render->setDrawPlane(160);
        g_render->renderRect(0, c_th - 4, c_tw, 4, QzColor(0, 0, 0, 160), true);
        g_render->renderTexture(80.0, 60.0, 16.0, 16.0, m_sprite, 0, 0);
    }

    static std::string ppm(const std::vector<uint32_t>& abgr, int w, int h)
    {
        std::string image = "P6\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
        for (uint32_t p : abgr)
        {
            image += static_cast<char>(p & 0xFF);
            image += static_cast<char>((p >> 8) & 0xFF);
            image += static_cast<char>((p >> 16) & 0xFF);
        }
        return image;
    }

    void compare(const std::string& name, const std::vector<uint32_t>& abgr, int w, int h)
    {
        const std::string path = std::string(VELTRANE_TEST_DATA) + "/" + name + ".ppm";
        const std::string image = ppm(abgr, w, h);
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

    // the window after the frame is presented
    std::vector<uint32_t> presented(int w, int h)
    {
        m_render->repaint();
        std::vector<uint32_t> px(static_cast<size_t>(w * h));
        m_render->getScreenPixelsRGBA(0, 0, w, h, reinterpret_cast<uint8_t*>(px.data()));
        return px;
    }
};

TEST_F(SdlFrameImage, TargetMatchesTheReviewedImage)
{
    drawFrame();
    compare("frame_target", readTarget(), c_tw, c_th);
}

TEST_F(SdlFrameImage, PresentedOneToOneTheWindowShowsTheTarget)
{
    drawFrame();
    std::vector<uint32_t> target = readTarget();
    m_render->setTargetTexture();
    std::vector<uint32_t> window = presented(c_tw, c_th);
    // the window has no alpha of its own
    for (uint32_t* img : {target.data(), window.data()})
        for (size_t i = 0; i < target.size(); i++)
            img[i] |= 0xFF000000u;
    EXPECT_EQ(window, target);
}

TEST_F(SdlFrameImage, PresentedScaledTheWindowMatchesTheReviewedImage)
{
    struct Case
    {
        const char* name;
        int mode, winW, winH;
    } cases[] = {
        {"frame_window_nearest", -2, 150, 90},  // 1.25: letter-boxed left and right
        {"frame_window_integer", -3, 200, 160}, // 2: bars on all four sides
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        g_config.scale_mode = c.mode;
        SDL_SetWindowSize(m_window, c.winW, c.winH);
        m_render->updateViewport();
        beginFrame();
        drawFrame();
        compare(c.name, presented(c.winW, c.winH), c.winW, c.winH);
    }
    g_config.scale_mode = -2;
}

} // namespace
