// The font engines and the registry: UTF-8 walks, clipping, glyph-sheet
// fonts and their description files, TrueType metrics against FreeType's
// own, legacy fonts, wrapping, the legacy-number map and custom fonts.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <filesystem>

#include <unistd.h>

#include "FileUtils/files.h"
#include "Graphics/graphics_funcs.h"
#include "support/null_platform.h"
#include "font_fixtures.h"
#include "fontman/font_manager.h"
#include "fontman/legacy_font.h"
#include "fontman/raster_font.h"
#include "fontman/super_print.h"
#include "fontman/ttf_font.h"
#include "fontman/utf8.h"
#include "globals/globals.h"

using namespace FontFixtures;

namespace
{

// Fixture for tests that touch the process-wide font registry. Each test gets its own temporary
// folder and a recording renderer, and the registry is emptied on both sides, so ids count from 0
// again and no test sees another's fonts.
class Fonts : public ::testing::Test
{
protected:
    TestSupport::TempDir m_dir;
    NullPlatform_t m_platform;
    // Value of the global flag before the test, put back by TearDown because the flag outlives the
    // fixture.
    bool m_wasActive = false;

    void SetUp() override
    {
        m_wasActive = GameIsActive;
        GameIsActive = true;
        // Drops whatever an earlier test left registered. The tests below compare ids such as 0, 1
        // and 2 exactly, which holds only from an empty registry.
        FontManager::quit();
    }
    void TearDown() override
    {
        // Runs while m_platform and m_dir still exist, since gtest destroys the fixture's members
        // after TearDown. The fonts thus let go of their pictures with the renderer still in
        // place.
        FontManager::quit();
        GameIsActive = m_wasActive;
    }

    // Returns the recorder's own list, not a copy, so clearing m_platform.render.draws also
    // empties what this shows. Tests clear it right before a print in order to count only that
    // print's draws.
    const std::vector<RecordedDraw_t>& draws() { return m_platform.render.draws; }
};

// Builds the [entries] lines of a glyph map, filling the grid row by row: character i goes to row
// i / cols, column i % cols. With "abc" and 4 columns it gives 0-0="a", 0-1="b" and 0-2="c"; a
// fifth character would start row 1. It goes byte by byte and escapes nothing, so pass plain ASCII
// without quotes, and cols must not be 0.
std::string cellEntries(const std::string& chars, int cols)
{
    std::string out;
    for (size_t i = 0; i < chars.size(); i++)
        out += std::to_string(i / static_cast<size_t>(cols)) + "-" +
               std::to_string(i % static_cast<size_t>(cols)) + "=\"" + chars[i] + "\"\n";
    return out;
}

} // namespace

// A malformed sequence yields the replacement character and a step of one byte, whatever length
// its lead byte announced. The walk therefore always moves on and picks up valid text right after
// the damage: in "\xC3(" the "(" is still read on its own.
TEST(Utf8Walk, BadAndCutSequencesStepOneByte)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        char32_t ch;
        size_t step;
    } cases[] = {
        {"ascii", "A", U'A', 1},
        {"two bytes", "\xC3\xA9", 0xE9, 2},
        {"three bytes", "\xE2\x82\xAC", 0x20AC, 3},
        {"four bytes", "\xF0\x9F\x98\x80", 0x1F600, 4},
        {"cut short", "\xE2\x82", FontManager::c_replacementChar, 1},
        {"bad continuation", "\xC3(", FontManager::c_replacementChar, 1},
        {"lone continuation", "\x80", FontManager::c_replacementChar, 1},
        {"overlong", "\xC0\xAF", FontManager::c_replacementChar, 1},
        {"surrogate", "\xED\xA0\x80", FontManager::c_replacementChar, 1},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", FontManager::c_replacementChar, 1},
        {"old five-byte lead", "\xF8\x88\x80\x80\x80", FontManager::c_replacementChar, 1},
    };
    for (const Case& c : cases)
    {
        // Starts at 0, a step no case expects, so a call that leaves it unwritten fails.
        size_t step = 0;
        EXPECT_EQ(FontManager::utf8Char(c.bytes.data(), c.bytes.size(), &step), c.ch) << c.name;
        EXPECT_EQ(step, c.step) << c.name;
    }

    // a cut sequence at the very end of a text never reads past it
    const std::string cut = "ab\xF0\x9F";
    // The copy has exactly four bytes and no terminator, so a read past the cut sequence leaves
    // the allocation, where a memory checker can see it. A std::string would hide that behind its
    // closing zero.
    std::vector<char> exact(cut.begin(), cut.end());
    // Two letters plus two stray bytes that count as one character each: 4.
    EXPECT_EQ(FontManager::utf8_strlen(exact.data(), exact.size()), 4u);
    // The result is in bytes: the first two characters take 1 + 2 = 3.
    EXPECT_EQ(FontManager::utf8_substrlen("a\xC3\xA9z", 2), 3u);
    // The limit counts the characters kept, and the dots come on top of it. A limit of 0, two
    // lines down, means no cropping rather than an empty text.
    EXPECT_EQ(FontManager::cropText("abcdef", 3), "abc...");
    EXPECT_EQ(FontManager::cropText("ab", 3), "ab");
    EXPECT_EQ(FontManager::cropText("abcdef", 0), "abcdef");
    EXPECT_EQ(FontManager::std_to_utf32("a\xC3\xA9"), std::u32string(U"a\u00E9"));
}

TEST(CropInfoRule, FadesHidesAndOverflow)
{
    // One letter against a clipping box. left and right are the letter's edges in pixels, A is the
    // alpha asked for, and alpha is the value letter_alpha must write. In a fade the alpha falls
    // with the distance from the box edge: on the right, a letter ending at 90 of 100 has 10 of 20
    // pixels left, so 200 becomes 100.
    struct Case
    {
        uint16_t width, offset;
        uint8_t fl, fr;
        bool square;
        int left, right;
        uint8_t A;
        // The expected return value. It is false only for a letter crossing the right edge; one
        // still left of the box counts as fitting with alpha 0, because later letters may yet be
        // visible.
        bool fits;
        int alpha;
    } cases[] = {
        {100, 0, 0, 0, false, -5, 3, 255, true, 0},     // still left of the box: hidden
        {100, 0, 0, 0, false, 10, 20, 255, true, 255},  // plain
        {100, 0, 0, 0, false, 95, 101, 255, false, 0},  // crosses the right edge: overflow
        {100, 0, 20, 0, false, 10, 15, 200, true, 100}, // in the left fade: 200 * 10 / 20
        {100, 0, 20, 0, false, 15, 25, 200, true, 175}, // straddles the fade edge: (150*5 + 200*5) / 10
        {100, 0, 0, 20, false, 85, 90, 200, true, 100}, // in the right fade: 200 * 10 / 20
        {100, 0, 20, 0, true, 10, 15, 200, true, 50},   // squared: 100 * 100 / 200
    };
    for (const Case& c : cases)
    {
        CropInfo crop;
        crop.width = c.width;
        crop.offset = c.offset;
        crop.fade_left = c.fl;
        crop.fade_right = c.fr;
        crop.square_alpha = c.square;
        // No case expects 77, so an alpha that was never written shows up.
        uint8_t a = 77;
        EXPECT_EQ(crop.letter_alpha(a, c.A, c.left, c.right), c.fits) << c.left;
        EXPECT_EQ(crop.overflow, !c.fits);
        // The alpha is compared only for letters that fit; in the overflow row the 0 is just a
        // filler.
        if (c.fits)
        {
            EXPECT_EQ(int(a), c.alpha) << c.left << ".." << c.right;
        }
    }
}

// Checks how one map entry becomes a glyph. The first character of a value is the letter, and the
// digits after it are the pixels trimmed on the left and on the right, so "A21" is an A trimmed by
// 2 and 1. The entry for B shows that quotes are optional.
TEST_F(Fonts, RasterFontCellsTrimsAndWidths)
{
    const std::string path = writeFont(m_dir, "f", "cells", "0-0=\"A21\"\n0-1=B\n0-2=\"C\"\n", 4, 2, 8, 10,
                                       "interletter-space=2\n");
    RasterFont f;
    f.loadFont(path);
    ASSERT_TRUE(f.isLoaded());
    EXPECT_EQ(f.getFontName(), "cells");
    EXPECT_EQ(f.letterWidth(), 8u);
    EXPECT_EQ(f.letterHeight(), 10u);

    const RasterFont::RasChar* a = f.charInfo(U'A');
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->trim_left, 2);
    EXPECT_EQ(a->trim_right, 1);
    // Cell 8 plus letter space 2, less the trims 2 + 1, gives 7.
    EXPECT_EQ(f.glyphSize("A", 1, 0, 14).w, 8 + 2 - 3);
    // Column 2 of 8-pixel cells starts at 16.
    EXPECT_EQ(f.charInfo(U'C')->x, 16);

    // "BC": two advances, less the trailing letter space
    EXPECT_EQ(f.textSize("BC", 2).w, 2 * (8 + 2) - 2);
    EXPECT_EQ(f.textSize("BC", 2).h, 10);
    EXPECT_EQ(f.textSize("B\nB", 3).h, 20);
    // no TrueType font at all: an unknown letter advances and draws nothing
    m_platform.render.draws.clear();
    // The unknown letter takes a full cell plus the letter space, and the trailing letter space
    // comes off again as for any text: 8.
    const Qel_Size unknown = f.printText("Z", 1, 0, 0, QzColor(), 14, nullptr);
    EXPECT_EQ(unknown.w, 8 + 2 - 2);
    EXPECT_TRUE(draws().empty());

    f.printText("B", 1, 100, 50, QzColor(), 14, nullptr);
    ASSERT_EQ(draws().size(), 1u);
    EXPECT_EQ(draws()[0].x, 100);
    // B sits in column 1, so its source starts at 8. It has no left trim, which is why the target
    // stays at exactly 100 above.
    EXPECT_EQ(draws()[0].srcX, 8);
}

// Drives each spacing field to the end of its integer range. Glyphs the font has and letters it
// lacks are both tried, as both move the pen by the letter space.
TEST_F(Fonts, RasterFontMetricsAtTheirLimitsKeepThePenInRange)
{
    // a font file may set its spacing to anything its fields hold; the sums of a
    // text's advances stay defined and are held at 2^28, the bound tabs keep to
    constexpr long long held = 1ll << 28;
    struct Case
    {
        const char* name;
        const char* metrics;
        std::string text;
        bool wide; // the sum runs past the bound, so the size is held at it
    } cases[] = {
        {"letter space, glyphs", "interletter-space=2147483647\n", "BBB", true},
        {"letter space, unknown letters", "interletter-space=2147483647\n", "ZZZ", true},
        {"negative letter space", "interletter-space=-2147483648\n", "BBB", false},
        {"space width", "space-width=4294967295\n", "B   B", true},
        {"newline offset", "newline-offset=4294967295\n", "B\nB\nB", true},
        {"glyph offsets", "glyph-offset-x=2147483647\nglyph-offset-y=-2147483648\n", "BB", false},
    };
    for (const Case& c : cases)
    {
        const std::string path = writeFont(m_dir, c.name, "m", "0-1=B\n", 4, 2, 8, 10, c.metrics);
        RasterFont f;
        f.loadFont(path);
        ASSERT_TRUE(f.isLoaded()) << c.name;
        const Qel_Size s = f.textSize(c.text.c_str(), c.text.size());
        // Either sign must stay within the bound, hence the absolute values; the negative letter
        // space pulls the sum below zero.
        EXPECT_LE(std::max(std::llabs(s.w), std::llabs(s.h)), held) << c.name;
        if (c.wide)
        {
            // Only the wide cases must sit exactly on the bound. The larger side is taken since
            // the newline case grows the height and the others the width.
            EXPECT_EQ(std::max(s.w, s.h), held) << c.name;
        }
        EXPECT_LE(std::llabs(f.glyphSize("B", 1, 0, 14).w), held) << c.name;
        EXPECT_LE(std::llabs(f.glyphSize("Z", 1, 0, 14).w), held) << c.name;

        m_platform.render.draws.clear();
        // The pen starts at the far corners of the int range, so the start position has to be held
        // as well as the advances added to it.
        f.printText(c.text.c_str(), c.text.size(), INT32_MAX, INT32_MIN, QzColor(), 14, nullptr);
        for (const RecordedDraw_t& d : draws())
        {
            EXPECT_LE(std::max(std::fabs(d.x), std::fabs(d.y)), static_cast<double>(held)) << c.name;
        }
    }
}

// A bad entry drops out alone and its neighbours still load, which is why most cases pair it with
// a good one. In the 4 x 2 grid, column 9 and row 5 lie outside while 1-3 is the last cell. A key
// without a column works only when the sheet has a single column.
TEST_F(Fonts, RasterFontMapKeysAndFileNamesAreChecked)
{
    struct Case
    {
        const char* name;
        std::string entries;
        int cols;
        size_t chars;
    } cases[] = {
        {"rows only", "0=\"a\"\n1=\"b\"\n", 1, 2},
        {"row alone in a grid", "3=\"a\"\n0-1=\"b\"\n", 4, 1},
        {"fractions", "0.5-1=\"a\"\n0-1=\"b\"\n", 4, 1},
        {"outside the grid", "0-9=\"a\"\n5-0=\"b\"\n1-3=\"c\"\n", 4, 1},
        {"trim not a digit", "0-0=\"ax\"\n0-1=\"b7\"\n", 4, 1},
    };
    for (const Case& c : cases)
    {
        const std::string path = writeFont(m_dir, c.name, "k", c.entries, c.cols, 2, 8, 10);
        RasterFont f;
        f.loadFont(path);
        size_t valid = 0;
        // charInfo may return null or an entry that is not valid, so a letter counts only if it
        // passes both tests.
        for (char32_t ch : {U'a', U'b', U'c'})
            valid += f.charInfo(ch) && f.charInfo(ch)->valid;
        EXPECT_EQ(valid, c.chars) << c.name;
        if (std::string(c.name) == "trim not a digit")
        {
            // A trim of 7 on an 8-pixel cell is still accepted; only a non-digit refuses an entry.
            EXPECT_EQ(f.charInfo(U'b')->trim_left, 7);
        }
    }

    // names that leave the fonts folder are refused
    writeSheet(m_dir, "x/up.png", 1, 1, 8, 8);
    // The picture named here does exist one folder up, so the load fails because of the path and
    // not because of a missing file.
    m_dir.write("x/fonts/bad.map.ini",
                "[font-map]\ntexture=../up.png\nwidth=1\nheight=1\n[entries]\n0=\"a\"\n");
    m_dir.write("x/fonts/bad.font.ini",
                "[font]\ntables=2\n[tables]\ntable1=bad.map.ini\ntable2=../../evil.ini\n");
    RasterFont bad;
    bad.loadFont(m_dir.join("x/fonts/bad.font.ini"));
    EXPECT_FALSE(bad.isLoaded());

    // a huge table count is cut down and does not hang
    const std::string many = writeFont(m_dir, "many", "m", "0-0=\"a\"\n");
    // Replaces the description with one whose count does not fit in 32 bits. Only table1 is named,
    // and that one table is enough for the font to load.
    m_dir.write("many/m.font.ini", "[font]\ntables=99999999999\n[tables]\ntable1=m.map.ini\n");
    RasterFont m;
    m.loadFont(many);
    EXPECT_TRUE(m.isLoaded());
}

// Each map cuts its own picture by its own grid, but the font's letter size comes from the first
// map. Cell 2-3 of the second sheet, with 16-pixel cells, lies at x = 3 * 16 = 48 and y = 2 * 16 =
// 32, while letterWidth stays at the first sheet's 8.
TEST_F(Fonts, SecondMapKeepsTheFirstCellSize)
{
    writeSheet(m_dir, "g/one.png", 2, 1, 8, 10);
    writeSheet(m_dir, "g/two.png", 4, 4, 16, 16);
    m_dir.write("g/one.map.ini", "[font-map]\ntexture=one.png\nwidth=2\nheight=1\n[entries]\n0-1=\"a\"\n");
    m_dir.write("g/two.map.ini", "[font-map]\ntexture=two.png\nwidth=4\nheight=4\n[entries]\n2-3=\"b\"\n");
    m_dir.write("g/g.font.ini", "[font]\ntables=2\n[tables]\ntable1=one.map.ini\ntable2=two.map.ini\n");
    RasterFont f;
    f.loadFont(m_dir.join("g/g.font.ini"));
    EXPECT_EQ(f.letterWidth(), 8u);
    EXPECT_EQ(f.charInfo(U'b')->x, 48);
    EXPECT_EQ(f.charInfo(U'b')->y, 32);
}

// Measures the same texts with FreeType directly and expects equal widths. The expected width is a
// plain sum of advances, so pairs such as "Wj" get no kerning.
TEST_F(Fonts, TrueTypeAdvancesMatchFreeType)
{
    TtfFont f;
    ASSERT_TRUE(f.loadFont(c_dejavuSans)) << "fonts-dejavu-core is needed";

    FT_Library lib;
    ASSERT_EQ(FT_Init_FreeType(&lib), 0);
    FT_Face face;
    ASSERT_EQ(FT_New_Face(lib, c_dejavuSans, 0, &face), 0);

    for (uint32_t size : {10u, 14u, 32u})
    {
        // A width of 0 tells FreeType to use the height for both.
        FT_Set_Pixel_Sizes(face, 0, size);
        for (const std::string text : {"Hello", "Wj", "100%", "\xC3\xA9t\xC3\xA9"})
        {
            int want = 0;
            for (char32_t ch : FontManager::std_to_utf32(text))
            {
                FT_Load_Char(face, ch, FT_LOAD_RENDER);
                // FreeType gives advances in 1/64 pixel, hence the division. A glyph without a
                // bitmap, such as a space, counts as a quarter of the size instead of its own
                // advance.
                want += face->glyph->bitmap.width ? static_cast<int>(face->glyph->advance.x / 64)
                                                  : static_cast<int>(size / 4);
            }
            const Qel_Size got = f.textSize(text.c_str(), text.size(), size);
            EXPECT_EQ(got.w, want) << text << " at " << size;
            EXPECT_EQ(got.h, static_cast<int>(size));
        }
    }
    FT_Done_Face(face);
    FT_Done_FreeType(lib);

    // two lines at 14: 21 + 14
    EXPECT_EQ(f.textSize("A\nB", 3, 14).h, 35);
    // a space has no bitmap: a quarter of the size, and it is cached like any glyph
    const size_t before = f.cachedGlyphs();
    EXPECT_EQ(f.textSize("  ", 2, 20).w, 10);
    // Both spaces share one entry. Size 20 was not used before on this font, so exactly one glyph
    // is new.
    EXPECT_EQ(f.cachedGlyphs(), before + 1);
    EXPECT_EQ(f.glyphSize("\t", 1, 0, 0).w, 1) << "a zero size divides nothing by zero";
}

// Covers what a caller may rely on while the glyph cache changes: its limit holds, sizes are
// clamped to c_minSize and c_maxSize, and a picture pointer survives the loss of its texture.
TEST_F(Fonts, TrueTypeCacheLimitsSizesAndReload)
{
    TtfFont f;
    ASSERT_TRUE(f.loadFont(c_dejavuSans));
    f.setCacheLimit(8);
    for (char c = 'a'; c <= 'z'; c++)
        f.getGlyph(12, static_cast<char32_t>(c));
    // Twenty-six letters went through a cache of eight, so older glyphs had to make room.
    EXPECT_LE(f.cachedGlyphs(), 8u);

    // sizes outside the range are drawn at its ends
    const TtfFont::TheGlyph huge = f.getGlyph(100000, U'M');
    const TtfFont::TheGlyph top = f.getGlyph(TtfFont::c_maxSize, U'M');
    EXPECT_EQ(huge.width, top.width);
    EXPECT_EQ(f.getGlyph(0, U'M').width, f.getGlyph(TtfFont::c_minSize, U'M').width);

    // after the renderer let go of every texture, the next print draws again into the same picture
    const TtfFont::TheGlyph& g = f.getGlyph(20, U'Q');
    // Kept across clearAllTextures on purpose: only the texture goes, and the StdPicture must stay
    // at the same address for the print below to fill again.
    StdPicture* pic = g.tx;
    ASSERT_NE(pic, nullptr);
    m_platform.render.clearAllTextures();
    EXPECT_FALSE(pic->hasTexture());
    m_platform.render.draws.clear();
    f.printText("Q", 1, 0, 0, QzColor(), 20, nullptr);
    EXPECT_TRUE(pic->hasTexture());
    ASSERT_EQ(draws().size(), 1u);
    EXPECT_EQ(draws()[0].picture, pic);

    EXPECT_FALSE(f.loadFont(m_dir.write("junk.ttf", "not a font")));
}

TEST_F(Fonts, TrueTypeLanguagesAndFallBackAcrossFonts)
{
    TtfFont f;
    f.setLanguages("en, zh");
    // "zh-cn" is never listed; it matches through its base language "zh". The list is split at
    // commas and the blank after a comma is ignored.
    for (const char* yes : {"en", "zh", "zh-cn"})
        EXPECT_TRUE(f.hasLanguage(yes)) << yes;
    EXPECT_FALSE(f.hasLanguage("ja"));
    TtfFont none;
    EXPECT_FALSE(none.hasLanguage("en"));

    // Neither font is told about the other, yet mono has to find the glyph in sans. Loaded fonts
    // thus reach each other through shared state, and both must be alive for the lookup.
    TtfFont sans, mono;
    ASSERT_TRUE(sans.loadFont(c_dejavuSans));
    ASSERT_TRUE(mono.loadFont(c_dejavuMono));
    char32_t only = 0;
    // Searches for a suitable character instead of naming one, so the test does not depend on
    // which glyphs the installed faces hold. The loop ends at the first hit because only is then
    // no longer 0.
    for (char32_t c = 0x0100; c < 0x3000 && !only; c++)
        if (sans.hasChar(c) && !mono.hasChar(c))
            only = c;
    ASSERT_NE(only, 0u) << "a character the sans face has and the mono face lacks";
    const TtfFont::TheGlyph& fromOther = mono.getGlyph(16, only);
    const TtfFont::TheGlyph& own = sans.getGlyph(16, only);
    EXPECT_NE(fromOther.tx, nullptr);
    // Same character and size, so equal metrics show that the glyph really came from the sans
    // face.
    EXPECT_EQ(fromOther.width, own.width);
    EXPECT_EQ(fromOther.advance_x, own.advance_x);
}

TEST_F(Fonts, LegacyFontsLayout)
{
    LegacyFont numeric(1);
    m_platform.render.draws.clear();
    StdPicture digit;
    digit.w = 16;
    digit.h = 14;
    uint8_t px[16 * 14 * 4] = {};
    m_platform.render.loadTextureInternal(digit, 16, 14, px, 64, 0, 0);
    // A process-wide hook that looks up a font's picture by name. Returning null for every name
    // makes the fonts below act as if no picture were there; the last line of the test clears it
    // for later tests.
    LegacyFont::s_uiPicture = [](const std::string&) -> StdPicture* { return nullptr; };

    // Digits and the space share one advance of 18 pixels, so four characters give 72.
    EXPECT_EQ(numeric.textSize("12 3", 4).w, 18 * 4);
    EXPECT_EQ(numeric.textSize("x", 1).w, 18) << "letters advance by a space";
    EXPECT_EQ(numeric.textSize("1", 1).h, 16);

    LegacyFont font3(3);
    ASSERT_NE(font3.charInfo(U'a'), nullptr);
    // Font 3 draws lower case with the upper-case cells, so both letters share a row.
    EXPECT_EQ(font3.charInfo(U'a')->y, font3.charInfo(U'A')->y);
    EXPECT_EQ(font3.textSize("M", 1).w, 20);

    LegacyFont font2(2);
    EXPECT_EQ(font2.charInfo(U'a')->x, 36 * 16);
    EXPECT_EQ(font2.charInfo(U'~'), nullptr);
    // tx selects which of the font's pictures holds the glyph; "?" comes from the second one,
    // where cells are again 16 pixels wide.
    EXPECT_EQ(font2.charInfo(U'?')->tx, 1);
    EXPECT_EQ(font2.charInfo(U'?')->x, 20 * 16);

    // font 4 without its picture prints from the built-in sheet at twice its size
    LegacyFont font4(4);
    m_platform.render.draws.clear();
    font4.printText("B", 1, 10, 20, QzColor(), 14, nullptr);
    ASSERT_EQ(draws().size(), 1u);
    // The sheet starts at character 33 and each glyph is 8 rows high, doubled to 16: B is 66, so
    // 33 * 16 = 528.
    EXPECT_EQ(draws()[0].srcY, ('B' - 33) * 16);
    ASSERT_NE(draws()[0].picture, nullptr);
    EXPECT_EQ(draws()[0].picture->w, 16);
    EXPECT_EQ(draws()[0].picture->h, 1498);
    LegacyFont::s_uiPicture = nullptr;
}

// Follows the legacy numbers through pack, episode and level fonts. Each layer may take over a
// name, and clearing a layer must give its numbers back to the one below.
TEST_F(Fonts, RegistryOrderOverridesAndSizes)
{
    // Written in reverse order, so the ids checked below can only come from sorting.
    writeFont(m_dir, "fonts", "b-font", cellEntries("ab", 4));
    writeFont(m_dir, "fonts", "a-font", cellEntries("ab", 4));
    // Mixes good and bad overrides: a missing TrueType file, a size of 0 (falls back to 14), a
    // size of 1000 (cut to c_maxSize), a font name that does not exist, and number 25, which is
    // out of range and resolves to nothing.
    m_dir.write("fonts/overrides.ini", "[ttf-fonts]\nfile1=missing.ttf\n"
                                       "[font-overrides]\n1=a-font\n1-size=0\n2=b-font\n2-size=1000\n"
                                       "4=nothing\n25=a-font\n25-size=30\n");
    FontManager::initFull(m_dir.join("fonts"));
    ASSERT_TRUE(FontManager::isInitied());
    EXPECT_FALSE(FontManager::isLegacy());
    EXPECT_FALSE(FontManager::hasTtfSupport());

    // sorted: a-font first, and it is the default raster font
    EXPECT_EQ(FontManager::getFontID("a-font"), 0);
    EXPECT_EQ(FontManager::getFontID("b-font"), 1);
    EXPECT_EQ(FontManager::fontIdFromRuvoFont(1), 0);
    EXPECT_EQ(FontManager::fontIdFromRuvoFont(2), 1);
    EXPECT_EQ(FontManager::fontIdFromRuvoFont(4), -1);
    EXPECT_EQ(FontManager::fontIdFromRuvoFont(25), -1);
    EXPECT_EQ(FontManager::fontSizeFromRuvoFont(1), 14);
    EXPECT_EQ(FontManager::fontSizeFromRuvoFont(2), static_cast<int>(TtfFont::c_maxSize));
    EXPECT_EQ(FontManager::fontSizeFromRuvoFont(-1), 14);
    EXPECT_EQ(FontManager::fontSizeFromRuvoFont(20), 14);

    m_platform.render.draws.clear();
    FontManager::printText("a", 1, 0, 0, -1);
    ASSERT_EQ(draws().size(), 1u) << "id -1 prints with the default raster font";
    EXPECT_EQ(FontManager::textSize("a", 1, -1).w, 540)
        << "but measures with the TrueType default (none: the estimate)";

    // an episode font of the same name takes over its legacy numbers; clearing gives them back
    writeFont(m_dir, "episode/fonts", "a-font", cellEntries("abc", 4), 4, 2, 12, 10);
    FontManager::loadCustomFonts(m_dir.join("episode") + "/", std::string());
    const int newId = FontManager::getFontID("a-font");
    // Custom fonts are added behind the pack's ids 0 and 1, and a lookup by name then finds the
    // newest font of that name.
    EXPECT_EQ(newId, 2);
    EXPECT_EQ(FontManager::fontIdFromRuvoFont(1), newId);
    // The episode's cells are 12 pixels wide, so the width tells which a-font answered.
    EXPECT_EQ(FontManager::textSize("a", 1, FontManager::fontIdFromRuvoFont(1)).w, 12);

    // a level's folder lies inside its episode's
    writeFont(m_dir, "episode/level/fonts", "b-font", cellEntries("ab", 4), 4, 2, 20, 10);
    FontManager::loadCustomFonts(m_dir.join("episode") + "/", m_dir.join("episode/level") + "/");
    EXPECT_EQ(FontManager::textSize("a", 1, FontManager::fontIdFromRuvoFont(2)).w, 20);
    // Drops the level's layer only: number 2 returns to the pack's 8-pixel cells, while number 1
    // stays with the episode.
    FontManager::clearLevelFonts();
    EXPECT_EQ(FontManager::textSize("a", 1, FontManager::fontIdFromRuvoFont(2)).w, 8)
        << "back to the episode's state";
    EXPECT_EQ(FontManager::fontIdFromRuvoFont(1), newId);

    FontManager::clearAllCustomFonts();
    EXPECT_EQ(FontManager::fontIdFromRuvoFont(1), 0);
    // the default raster font is the asset pack's again, not a freed custom one
    m_platform.render.draws.clear();
    // Only the episode's a-font has a "c", so an empty draw list shows that id -1 no longer
    // reaches it.
    FontManager::printText("c", 1, 0, 0, -1);
    EXPECT_TRUE(draws().empty()) << "the pack's font has no 'c'";
    FontManager::printText("a", 1, 0, 0, -1);
    EXPECT_EQ(draws().size(), 1u);
}

// A custom font must really lie in its folder. Both kinds of link are tried: single files linked
// into a real fonts folder, and a whole level folder that is a link.
TEST_F(Fonts, FontFilesLinkedOutOfTheirFolderAreNotLoaded)
{
    writeFont(m_dir, "fonts", "a-font", cellEntries("ab", 4));
    FontManager::initFull(m_dir.join("fonts"));
    // elsewhere: a font with its picture; the episode's fonts link to them,
    // and a level folder that is itself a link out of its episode
    writeFont(m_dir, "elsewhere/fonts", "a-font", cellEntries("abc", 4), 4, 2, 12, 10);
    m_dir.mkdirs("episode/fonts");
    for (const auto& e : std::filesystem::directory_iterator(m_dir.join("elsewhere/fonts")))
        ASSERT_EQ(::symlink(e.path().c_str(),
                            (m_dir.join("episode/fonts/") + e.path().filename().string()).c_str()),
                  0);
    ASSERT_EQ(::symlink(m_dir.join("elsewhere").c_str(), m_dir.join("episode/level").c_str()), 0);
    FontManager::loadCustomFonts(m_dir.join("episode") + "/", m_dir.join("episode/level") + "/");
    // Had a linked font been loaded, the name would now give a newer id, as in
    // RegistryOrderOverridesAndSizes.
    EXPECT_EQ(FontManager::getFontID("a-font"), 0) << "only the pack's font of that name";
    FontManager::clearAllCustomFonts();
}

// Without a folder, numbers 1 to 4 get the legacy fonts at ids 0 to 3 and others get -1. After
// initFallback even 0 and 19 resolve, to id 3.
TEST_F(Fonts, FallbacksWithoutAFontsFolder)
{
    FontManager::initFull(m_dir.join("nowhere"));
    EXPECT_TRUE(FontManager::isInitied());
    EXPECT_TRUE(FontManager::isLegacy());
    for (int n = 1; n <= 4; n++)
        EXPECT_EQ(FontManager::fontIdFromRuvoFont(n), n - 1);
    EXPECT_EQ(FontManager::fontIdFromRuvoFont(0), -1);
    EXPECT_EQ(FontManager::fontIdFromRuvoFont(7), -1);
    FontManager::quit();

    FontManager::initFallback();
    for (int n : {0, 1, 5, 19})
        EXPECT_EQ(FontManager::fontIdFromRuvoFont(n), 3) << "every number prints with font 4";
}

// Every glyph is 10 pixels wide, so widths are easy to follow. In "abcabc" at 35 the fourth letter
// would end at 40, so a line feed goes in before it and the text grows by one; at a space the line
// feed takes the space's place.
TEST_F(Fonts, WordWrapInPixels)
{
    writeFont(m_dir, "fonts", "w", cellEntries("abc", 4), 4, 2, 10, 10);
    FontManager::initFull(m_dir.join("fonts"));
    const int id = FontManager::getFontID("w");
    ASSERT_GE(id, 0);

    struct Case
    {
        std::string text;
        size_t max;
        std::string want;
        int w, h;
    } cases[] = {
        {"abc abc", 45, "abc\nabc", 30, 20},
        {"abc", 30, "abc", 30, 10},         // ends exactly at the width: no break before the last letter
        {"abcabc", 35, "abc\nabc", 30, 20}, // no space: a line feed goes in
        {"ab\nab", 100, "ab\nab", 20, 20},
        {"a", 5, "a", 10, 10}, // one letter wider than the limit stays
    };
    for (const Case& c : cases)
    {
        std::string t = c.text;
        // Wraps the string in place, hence the copy of c.text.
        const Qel_Size s = FontManager::optimizeTextPx(t, c.max, id);
        EXPECT_EQ(t, c.want) << c.text;
        EXPECT_EQ(s.h, c.h) << c.text;
    }
    std::string t = "abc";
    EXPECT_EQ(FontManager::optimizeTextPx(t, 10, 99).w, 0) << "an unknown font wraps nothing";

    std::string cols = "aaaa bbbb cccc";
    // This one counts characters, not pixels: "aaaa bbbb" is 9 long against a limit of 6, so each
    // space becomes a break. The returned size is in columns and lines.
    const Qel_Size cs = FontManager::optimizeText(cols, 6);
    EXPECT_EQ(cols, "aaaa\nbbbb\ncccc");
    EXPECT_EQ(cs.h, 3);
    std::string plain = "short";
    EXPECT_EQ(FontManager::optimizeText(plain, 10).w, 5);
}

TEST_F(Fonts, PrintByFontNumberAndMarquee)
{
    // a glyph 7 pixels wide: cell 8, one pixel trimmed on the left
    writeFont(m_dir, "fonts", "seven", "0-0=\"a1\"\n0-1=\"b\"\n", 4, 2, 8, 10);
    // Must be written before initFull, which reads it; number 4 then prints with this font.
    m_dir.write("fonts/overrides.ini", "[font-overrides]\n4=seven\n");
    FontManager::initFull(m_dir.join("fonts"));

    EXPECT_EQ(SuperTextPixLen("a", 4), 7);
    m_platform.render.draws.clear();
    // The 7 pixels are centred on 100.5, so the text starts at 100.5 - 3.5 = 97.
    SuperPrintCenter("a", 4, 100.5f, 0.0f);
    ASSERT_EQ(draws().size(), 1u);
    EXPECT_EQ(draws()[0].x, 97 - 1) << "printed at 97 (the cell starts one trimmed pixel left)";

    // font 5 without a font of its own: font 4 with a 2-pixel black outline
    m_platform.render.draws.clear();
    SuperPrint("b", 5, 50.0f, 50.0f, QzColor(255, 255, 255, 255));
    // Four outline copies come first, the first of them 2 pixels to the left at 48, and the letter
    // itself is last so that it lies on top.
    ASSERT_EQ(draws().size(), 5u);
    EXPECT_EQ(draws()[0].color, QzColor(0, 0, 0, 253)) << "alpha squared, then times the outline colour";
    EXPECT_EQ(draws()[0].x, 48);
    EXPECT_EQ(draws()[4].color, QzColor(255, 255, 255, 255));
    EXPECT_EQ(SuperTextPixLen("b", 5), SuperTextPixLen("b", 4));

    // a number that resolves to nothing: 18 pixels a character, nothing drawn
    EXPECT_EQ(SuperTextPixLen("x\xC3\xA9", 9), 36);
    m_platform.render.draws.clear();
    SuperPrint("x", 9, 0.0f, 0.0f);
    EXPECT_TRUE(draws().empty());

    // the marquee cycle: 32 frames still, 50 scrolling, 32 still
    MarqueeSpec spec;
    spec.width = 100;
    spec.speed = 10;
    spec.delay = 32;
    spec.fade = 8;
    MarqueeState st;
    // A 150-pixel text in a 100-pixel box has 50 pixels to scroll, and at speed 10 it moves one
    // pixel a frame: 32 + 50 + 32 = 114.
    st.reset_width(150);
    int frames = 0;
    do
    {
        st.advance(spec);
        frames++;
    } while (st.time != 0 && frames < 1000);
    EXPECT_EQ(frames, 114);
    st.time = 40;
    const CropInfo mid = st.crop_info(spec);
    // Frame 40 is 8 frames past the 32 still ones, so the text has moved 8 pixels.
    EXPECT_EQ(mid.offset, 8);
    EXPECT_EQ(mid.fade_left, 8);
    EXPECT_EQ(mid.fade_right, 8);

    // a text narrower than its box is placed by the alignment and never clipped
    MarqueeState narrow;
    spec.align = 1;
    m_platform.render.draws.clear();
    SuperPrintMarquee("b", 4, 10.0f, 0.0f, spec, narrow);
    narrow.advance(spec);
    EXPECT_EQ(narrow.time, 0);
    ASSERT_EQ(draws().size(), 1u);
    // Aligned right: the box runs from 10 to 110, and the 8-pixel letter ends at its edge.
    EXPECT_EQ(draws()[0].x, 10 + 100 - 8);
    spec.speed = 0;
    st.advance(spec); // a zero speed does not divide by zero
}

TEST_F(Fonts, LongAndBrokenTextsStayInBounds)
{
    writeFont(m_dir, "fonts", "w", cellEntries("ab", 4));
    FontManager::initFull(m_dir.join("fonts"));
    const int id = FontManager::getFontID("w");
    std::string junk;
    // 131 is odd, so each run of 256 steps yields every byte value once: zeros, tabs, line feeds,
    // stray lead bytes and continuations all occur.
    for (int i = 0; i < 20000; i++)
        junk.push_back(static_cast<char>((i * 131) & 0xFF));
    junk += "\xF0\x9F"; // cut at the very end
    // Again an exact copy without a terminator, so reading on after the cut sequence leaves the
    // buffer.
    std::vector<char> exact(junk.begin(), junk.end());
    const Qel_Size s = FontManager::textSize(exact.data(), exact.size(), id);
    EXPECT_GT(s.w, 0);
    std::string wrap = junk;
    FontManager::optimizeTextPx(wrap, 200, id);
    std::string cols = junk;
    FontManager::optimizeText(cols, 7);
    // Ten characters of at most four bytes each, plus three bytes for the dots.
    EXPECT_LE(FontManager::cropText(junk, 10).size(), 10u * 4 + 3);

    // every tab doubles the pen (kept); a run of them stays a finite width, also under the sanitizers
    const std::string tabs(100, '\t');
    // A hundred doublings would far exceed an int; a positive width shows that the pen was held
    // and did not wrap around.
    EXPECT_GT(FontManager::textSize((tabs + "a").c_str(), tabs.size() + 1, id).w, 0);
}

TEST_F(Fonts, DefaultPackFontsLoadWhenBuilt)
{
    const std::string dir = VELTRANE_PACK_FONTS;
    if (!Files::fileExists(dir + "/overrides.ini"))
        GTEST_SKIP() << "the default asset pack is not built here";
    FontManager::initFull(dir);
    ASSERT_FALSE(FontManager::isLegacy());
    EXPECT_TRUE(FontManager::hasTtfSupport());
    for (int n : {1, 2, 3, 4, 5})
        EXPECT_GE(FontManager::fontIdFromRuvoFont(n), 0) << n;
    EXPECT_GT(SuperTextPixLen("SCORE 100", 4), 0);
    // The literal is split because a hex escape takes every hex digit that follows: joined, "b"
    // and "e" would become part of \x9C.
    EXPECT_GT(SuperTextPixLen("\xC3\x9C"
                              "ber",
                              5),
              0);
    // a letter the glyph sheet lacks comes from its TrueType fall-back
    m_platform.render.draws.clear();
    SuperPrint("\xC3\x9C", 4, 0.0f, 0.0f);
    EXPECT_FALSE(draws().empty());
}
