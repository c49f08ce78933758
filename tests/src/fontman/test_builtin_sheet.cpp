// The built-in glyph sheet of legacy font 4, drawn by the SDL renderer at
// twice its size under the dummy video driver and read back.
#include "../core/sdl/sdl_fixture.h"
#include "fontman/legacy_font.h"

TEST_F(SdlRenderTest, BuiltInSheetDrawsAtDoubleSize)
{
    LegacyFont::s_uiPicture = nullptr;
    LegacyFont font4(4);
    const char text[] = "A%";
    font4.printText(text, 2, 4, 6, QzColor(), 14, nullptr);
    const auto px = readTarget();

    for (int k = 0; k < 2; k++)
    {
        const int code = static_cast<unsigned char>(text[k]);
        const int left = 4 + k * 18;
        int lit = 0;
        for (int row = 0; row < 8; row++)
        {
            const unsigned char bits = c_hardcoded_font_bytes[(code - 33) * 8 + row];
            for (int bit = 0; bit < 8; bit++)
            {
                const bool on = bits & (0x80 >> bit);
                lit += on;
                // every sheet pixel covers 2 x 2 target pixels
                for (int dy = 0; dy < 2; dy++)
                    for (int dx = 0; dx < 2; dx++)
                        ASSERT_EQ(at(px, left + bit * 2 + dx, 6 + row * 2 + dy), on ? 0xFFFFFFFFu : c_black)
                            << char(code) << " row " << row << " bit " << bit;
            }
        }
        EXPECT_GT(lit, 8) << "the glyph has a shape";
    }
}
