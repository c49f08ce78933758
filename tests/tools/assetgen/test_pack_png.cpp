// The generator's PNG writer: what the engine's image decoding reads back from
// it is the canvas, pixel for pixel, for opaque and translucent pictures,
// fully transparent ones (their colours kept), one-pixel and long thin ones.
#include <gtest/gtest.h>

#include <FreeImage.h>

#include "Graphics/graphics_funcs.h"
#include "canvas.h"
#include "support/temp_dir.h"

namespace
{

// The suite's hooks start and stop the image library once around all the tests here, not once per
// test, because reading a picture back goes through that library.
class PackPng : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { GraphicsHelps::initFreeImage(); }
    static void TearDownTestSuite() { GraphicsHelps::closeFreeImage(); }
};

// Builds a canvas whose content depends on nothing but the size and alphaKind, so a failing pixel
// comes back at the same place on the next run.
Canvas painted(int w, int h, int alphaKind)
{
    Canvas c(w, h);
    uint32_t seed = static_cast<uint32_t>(w * 7919 + h * 104729 + alphaKind);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
        {
            // The seed advances on every pixel, even where the flat colour is used, so translucent
            // pictures vary in alpha inside the flat runs too. Unsigned overflow wraps by
            // definition.
            seed = seed * 1664525u + 1013904223u;
            const uint8_t a = alphaKind == 0 ? 255 : alphaKind == 1 ? static_cast<uint8_t>(seed >> 24) : 0;
            // runs of one colour as the pack's art has them, and noise
            const uint32_t v = (x / 5 + y / 3) % 4 == 0 ? seed : 0x406080u;
            c.put(x, y,
                  rgb(static_cast<int>(v & 255), static_cast<int>((v >> 8) & 255),
                      static_cast<int>((v >> 16) & 255), a));
        }
    return c;
}

TEST_F(PackPng, TheEngineReadsBackEveryPixelOfTheCanvas)
{
    struct Case
    {
        const char* name;
        int w, h, alphaKind; // 0 opaque, 1 translucent, 2 transparent
    } cases[] = {
        {"opaque", 37, 23, 0},         {"translucent", 37, 23, 1},         {"transparent", 16, 9, 2},
        {"one pixel", 1, 1, 0},        {"one clear pixel", 1, 1, 2},       {"a long row", 4096, 1, 1},
        {"a tall column", 1, 3584, 0}, {"a tall background", 64, 3584, 0},
    };
    TestSupport::TempDir tmp;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Canvas canvas = painted(c.w, c.h, c.alphaKind);
        const std::string path = tmp / (std::string(c.name) + ".png");
        ASSERT_TRUE(canvas.savePng(path));

        FIBITMAP* img = GraphicsHelps::loadImage(path, true);
        ASSERT_NE(img, nullptr);
        ASSERT_EQ(FreeImage_GetWidth(img), static_cast<unsigned>(c.w));
        ASSERT_EQ(FreeImage_GetHeight(img), static_cast<unsigned>(c.h));
        int wrong = 0;
        for (int y = 0; y < c.h && wrong < 5; y++)
        {
            const BYTE* row = FreeImage_GetScanLine(img, c.h - 1 - y);
            for (int x = 0; x < c.w; x++)
            {
                const Rgba p = canvas.get(x, y);
                const BYTE* q = row + x * 4;
                if (q[FI_RGBA_RED] != p.r || q[FI_RGBA_GREEN] != p.g || q[FI_RGBA_BLUE] != p.b ||
                    q[FI_RGBA_ALPHA] != p.a)
                {
                    ADD_FAILURE() << "pixel " << x << "," << y;
                    // ADD_FAILURE does not end the test, so five reports are enough to stop both
                    // loops, and the bitmap is still closed below.
                    if (++wrong == 5)
                        break;
                }
            }
        }
        GraphicsHelps::closeImage(img);
    }
}

TEST_F(PackPng, AnUnwritablePathFails)
{
    TestSupport::TempDir tmp;
    // The folder is never created, so saving has to report failure through its return value.
    EXPECT_FALSE(Canvas(2, 2).savePng(tmp / "missing-folder/x.png"));
}

} // namespace
