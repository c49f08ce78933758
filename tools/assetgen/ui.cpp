#include "ui.h"

#include "art.h"
#include "glyphs.h"
#include "pack_layout.h"

#include <cmath>
#include <cstdio>
#include <fstream>

namespace Ui
{

namespace
{

constexpr Rgba white = rgb(255, 255, 255);
constexpr Rgba gold = rgb(250, 204, 40);

const char* const s_characterNames[5] = {"TUXEL", "FENWO", "OMBRINE", "GUMBLE", "ORVEK"};

void coin(Canvas& c, double cx, double cy, double rx, double ry)
{
    c.blob(cx, cy, rx, ry, gold, Art::ink);
    if (rx > 4)
        c.rect(int(cx) - 1, int(cy - ry / 2), 2, int(ry), rgb(200, 140, 20));
}

void heart(Canvas& c, int x, int y, bool full)
{
    const Rgba fill = full ? rgb(230, 50, 70) : rgb(90, 80, 90);
    c.ellipse(x + 10, y + 11, 8, 8, Art::ink);
    c.ellipse(x + 22, y + 11, 8, 8, Art::ink);
    c.triangle(x + 2.5, y + 14, x + 29.5, y + 14, x + 16, y + 29, Art::ink);
    c.ellipse(x + 10, y + 11, 7, 7, fill);
    c.ellipse(x + 22, y + 11, 7, 7, fill);
    c.triangle(x + 4, y + 14, x + 28, y + 14, x + 16, y + 27, fill);
    c.ellipse(x + 9, y + 9, 2.5, 2, rgb(255, 255, 255, 200));
}

void arrow(Canvas& c, int x, int y, int w, int h, bool right, Rgba col)
{
    if (right)
        c.triangle(x, y, x + w, y + h / 2.0, x, y + h, col);
    else
        c.triangle(x + w, y, x, y + h / 2.0, x + w, y + h, col);
}

void panel(Canvas& c, int x, int y, int w, int h, Rgba fill)
{
    c.rect(x, y, w, h, Art::ink);
    c.rect(x + 2, y + 2, w - 4, h - 4, rgb(236, 226, 200));
    c.rect(x + 4, y + 4, w - 8, h - 8, fill);
}

bool writeBorderIni(const std::string& path, int te, int ti, int le, int li, int be, int bi, int re, int ri)
{
    std::ofstream f(path, std::ios::binary);
    f << "[border-info]\n"
      << "te = " << te << "\nti = " << ti << "\nle = " << le << "\nli = " << li << "\nbe = " << be
      << "\nbi = " << bi << "\nre = " << re << "\nri = " << ri << "\n";
    return bool(f);
}

Canvas draw(const PackLayout::UiPicture& p, GlyphPainter& text)
{
    Canvas c(p.width, p.height);
    const std::string& s = p.stem;
    auto is = [&s](const char* name) { return s == name; };
    auto startsWith = [&s](const char* prefix) { return s.rfind(prefix, 0) == 0; };

    if (startsWith("Font1_"))
        text.glyph(c, char32_t('0' + (s[6] - '0')), 0, 0, 16, 14, 14, white, Art::ink);
    else if (is("Font2_1"))
    {
        const std::string chars = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
        for (size_t i = 0; i < chars.size(); i++)
            text.glyph(c, char32_t(chars[i]), int(i) * 16, 0, 15, 17, 15, white, Art::ink);
    }
    else if (is("Font2S"))
    {
        std::string chars;
        for (int k = 33; k <= 47; k++)
            chars += char(k);
        for (int k = 58; k <= 64; k++)
            chars += char(k);
        for (int k = 91; k <= 96; k++)
            chars += char(k);
        for (int k = 123; k <= 125; k++)
            chars += char(k);
        for (size_t i = 0; i < chars.size(); i++)
            text.glyph(c, char32_t(chars[i]), int(i) * 16, 0, 15, 17, 15, white, Art::ink);
    }
    else if (is("Font2_2"))
        for (int k = 33; k <= 126; k++)
            text.glyph(c, char32_t(k), 2, (k - 33) * 32, 18, 16, 15, white, Art::ink);
    else if (is("Font2_3"))
        for (int k = 33; k <= 126; k++)
            text.glyph(c, char32_t(k), 0, (k - 33) * 16, 18, 16, 15, rgb(255, 250, 230), Art::ink);
    else if (startsWith("CharacterName"))
    {
        const int ch = s.back() - '0';
        panel(c, 0, 0, p.width, p.height, Art::characterColour(ch));
        const int w = text.text(c, s_characterNames[ch - 1], 0, -100, 16, white, Art::ink);
        text.text(c, s_characterNames[ch - 1], (p.width - w) / 2, 3, 16, white, Art::ink);
    }
    else if (is("BMVs") || is("BMWin"))
    {
        panel(c, 0, 0, p.width, p.height, rgb(60, 60, 140));
        const char* label = is("BMVs") ? "VS" : "WINNER";
        const int w = text.text(c, label, 0, -100, 18, gold, Art::ink);
        text.text(c, label, (p.width - w) / 2, 4, 18, gold, Art::ink);
    }
    else if (startsWith("Boot") || is("SkelbWings"))
    {
        const Rgba col = is("SkelbWings") ? rgb(250, 250, 255) : Art::characterColour((s.back() - '0') + 1);
        for (int f = 0; f < 4; f++)
        {
            const bool right = f >= 2;
            const int y0 = f * 32;
            if (is("SkelbWings"))
            {
                const double lift = (f % 2) ? -6 : 4;
                c.triangle(right ? 4 : 28, y0 + 18, right ? 28 : 4, y0 + 10 + lift, 16, y0 + 26, Art::ink);
                c.triangle(right ? 6 : 26, y0 + 18, right ? 26 : 6, y0 + 12 + lift, 16, y0 + 24, col);
            }
            else
            {
                c.box(6, y0 + 8 + (f % 2), 20, 20, col, Art::ink);
                c.box(right ? 14 : 2, y0 + 22 + (f % 2), 16, 8, shade(col, -0.3), Art::ink);
            }
        }
    }
    else if (is("Chat"))
    {
        c.blob(16, 13, 14, 11, white, Art::ink);
        c.triangle(8, 20, 14, 22, 6, 30, Art::ink);
        for (int i = 0; i < 3; i++)
            c.ellipse(9 + i * 7, 13, 2, 2, rgb(220, 40, 40));
    }
    else if (startsWith("Container"))
    {
        panel(c, 0, 0, 64, 64, rgb(40, 50, 100));
        c.frame(8, 8, 48, 48, rgb(120, 140, 220), 2);
    }
    else if (startsWith("ECursor") || startsWith("MCursor") || startsWith("nCursor") || is("PCursor"))
    {
        const int v = s.back() - '0';
        const Rgba col = startsWith("nCursor") ? Art::characterColour(v % 5 + 1) : rgb(250, 250, 250);
        if (startsWith("MCursor") && v >= 1 && v <= 2)
            arrow(c, 4, 4, 24, 24, v == 2, col);
        else
        {
            c.triangle(2, 2, 26, 14, 12, 28, Art::ink);
            c.triangle(5, 5, 22, 14, 12, 24, col);
        }
    }
    else if (is("Heart1") || is("Heart2"))
        heart(c, 0, 1, is("Heart1"));
    else if (startsWith("Interface"))
    {
        const int v = s.back() - '0';
        switch (v)
        {
        case 0:
            c.line(8, 8, 24, 24, white);
            c.line(24, 8, 8, 24, white);
            c.line(9, 8, 25, 24, white);
            c.line(25, 8, 9, 24, white);
            break;
        case 1:
        case 2:
            coin(c, 16, 16, 10, 13);
            break;
        case 3:
            c.blob(16, 16, 13, 13, Art::characterColour(1), Art::ink);
            c.rect(11, 12, 3, 4, Art::ink);
            c.rect(18, 12, 3, 4, Art::ink);
            break;
        case 5:
            for (int i = 0; i < 5; i++)
            {
                const double a0 = -3.14159 / 2 + i * 2 * 3.14159 / 5;
                c.triangle(16, 16, 16 + 14 * std::cos(a0), 16 + 14 * std::sin(a0),
                           16 + 6 * std::cos(a0 + 0.63), 16 + 6 * std::sin(a0 + 0.63), gold);
                c.triangle(16, 16, 16 + 14 * std::cos(a0), 16 + 14 * std::sin(a0),
                           16 + 6 * std::cos(a0 - 0.63), 16 + 6 * std::sin(a0 - 0.63), gold);
            }
            break;
        default:
            c.blob(16, 16, 12, 12, rgb(100 + v * 15, 200 - v * 10, 120), Art::ink);
            break;
        }
    }
    else if (is("LoadCoin"))
        for (int f = 0; f < 4; f++)
            coin(c, 16, f * 32 + 16, std::max(2.0, 12 * std::fabs(std::cos(f * 3.14159 / 4))), 13);
    else if (is("Loader"))
    {
        const int w = text.text(c, "LOADING", 0, -100, 22, white, Art::ink);
        text.text(c, "LOADING", (p.width - w) / 2, 10, 22, white, Art::ink);
    }
    else if (is("MenuGFX1"))
    {
        c.rect(0, 0, p.width, p.height, rgb(30, 36, 80));
        c.rect(0, p.height - 4, p.width, 4, gold);
    }
    else if (is("MenuGFX2") || is("MenuGFX3"))
    {
        // The title logo: the engine's name on a ribbon.
        panel(c, 0, 0, p.width, p.height, rgb(40, 80, 170));
        for (int i = 0; i < 5; i++)
            c.blob(40 + i * (p.width - 80) / 4.0, p.height - 24, 12, 12, Art::characterColour(i + 1),
                   Art::ink);
        const int size = is("MenuGFX2") ? 64 : 34;
        const int w = text.text(c, "VELTRANE", 0, -300, size, gold, Art::ink);
        text.text(c, "VELTRANE", (p.width - w) / 2, p.height / 2 - size * 3 / 4, size, gold, Art::ink);
    }
    else if (is("MenuGFX4"))
    {
        // Splash screen behind the loading indicator.
        for (int y = 0; y < p.height; y++)
            c.rect(0, y, p.width, 1, mix(rgb(20, 30, 80), rgb(90, 60, 140), double((y / 8) * 8) / p.height));
        for (int x = 0; x < p.width; x++)
        {
            const int top = int(p.height * 0.78 + 18 * std::sin(x * 0.012) + 8 * std::sin(x * 0.031));
            c.rect(x, top, 1, p.height - top, rgb(40, 90, 70));
        }
        const int w = text.text(c, "VELTRANE", 0, -300, 96, gold, Art::ink);
        text.text(c, "VELTRANE", (p.width - w) / 2, 180, 96, gold, Art::ink);
    }
    else if (is("Mount"))
        c.blob(16, 16, 13, 12, rgb(70, 170, 90), Art::ink);
    else if (is("TextBox"))
        panel(c, 0, 0, p.width, p.height, rgb(24, 28, 60));
    else if (is("Tongue1"))
    {
        c.blob(10, 8, 6, 6, rgb(220, 80, 110), Art::ink);
        c.blob(6, 24, 6, 6, rgb(220, 80, 110), Art::ink);
    }
    else if (is("Tongue2"))
    {
        c.rect(0, 4, p.width, 8, Art::ink);
        c.rect(0, 5, p.width, 6, rgb(220, 80, 110));
    }
    else if (is("Warp"))
    {
        c.box(6, 2, 20, 28, rgb(120, 80, 50), Art::ink);
        c.rect(20, 16, 3, 3, gold);
    }
    else if (is("EditorIcons"))
    {
        for (int i = 0; i < 64; i++)
            c.box((i % 8) * 32 + 2, (i / 8) * 32 + 2, 28, 28, shade(rgb(80, 110, 180), (i % 5) * 0.1),
                  Art::ink);
    }
    else if (is("Medals"))
        for (int i = 0; i < 4; i++)
            c.blob(i * 16 + 8, 8, 7, 7, i % 2 ? rgb(120, 110, 100) : gold, Art::ink);
    else if (is("CharSelIcons"))
        for (int i = 0; i < 12; i++)
        {
            const int x = (i % 6) * 24, y = (i / 6) * 24;
            if (i == 3)
                arrow(c, x + 4, y + 4, 16, 16, true, white);
            else
                c.blob(x + 12, y + 12, 9, 9, Art::characterColour(i % 5 + 1), Art::ink);
        }
    else if (is("CharSelFrame") || is("Backdrop_Border") || is("WorldMapFrame_Border"))
    {
        // A three-by-three border of 32-pixel parts; the middle is the fill.
        const Rgba col = is("CharSelFrame")      ? rgb(60, 80, 160)
                         : is("Backdrop_Border") ? rgb(60, 60, 70)
                                                 : rgb(140, 100, 60);
        c.rect(0, 0, 96, 96, Art::ink);
        c.rect(2, 2, 92, 92, shade(col, 0.4));
        c.rect(6, 6, 84, 84, col);
        c.rect(28, 28, 40, 40, shade(col, -0.3));
    }
    else if (is("Backdrop") || is("WorldMapFrame_Tile"))
    {
        const Rgba a = is("Backdrop") ? rgb(30, 30, 40) : rgb(90, 60, 40);
        c.rect(0, 0, 64, 64, a);
        for (int y = 0; y < 64; y += 16)
            for (int x = (y / 16 % 2) * 16; x < 64; x += 32)
                c.rect(x, y, 16, 16, shade(a, 0.12));
    }
    else if (is("Camera"))
    {
        c.box(4, 10, 24, 16, rgb(80, 80, 90), Art::ink);
        c.blob(16, 18, 6, 6, rgb(120, 200, 250), Art::ink);
    }
    else if (is("Balance"))
    {
        c.rect(15, 4, 2, 24, white);
        c.rect(4, 8, 24, 2, white);
        c.triangle(2, 20, 8, 10, 14, 20, white);
        c.triangle(18, 20, 24, 10, 30, 20, white);
    }
    else
        c.box(0, 0, p.width, p.height, rgb(120, 120, 140), Art::ink);
    return c;
}

} // namespace

bool writeUiSet(const std::string& packDir, GlyphPainter& text)
{
    const std::string ui = packDir + "/graphics/ui/";
    bool ok = true;
    for (const PackLayout::UiPicture& p : PackLayout::uiPictures())
        ok = draw(p, text).savePng(ui + p.stem + ".png") && ok;
    // Border cuts: 8 outside and 24 along the edge on every side of the 96-pixel parts.
    for (const char* border : PackLayout::uiBorders)
        ok = writeBorderIni(ui + border + ".ini", 8, 24, 8, 24, 8, 24, 8, 24) && ok;

    // Window icons: the first character's face on a coin.
    for (int size : {16, 32, 48, 128})
    {
        Canvas icon(size, size);
        const double r = size / 2.0 - 1;
        icon.blob(size / 2.0, size / 2.0, r, r, gold, Art::ink);
        icon.blob(size / 2.0, size / 2.0 + r * 0.1, r * 0.6, r * 0.6, Art::characterColour(1), Art::ink);
        icon.rect(int(size * 0.4), int(size * 0.42), std::max(1, size / 16), std::max(1, size / 10),
                  Art::ink);
        icon.rect(int(size * 0.56), int(size * 0.42), std::max(1, size / 16), std::max(1, size / 10),
                  Art::ink);
        ok = icon.savePng(ui + "icon/veltrane_" + std::to_string(size) + ".png") && ok;
    }
    return ok;
}

bool writeRasterFont(const std::string& packDir, GlyphPainter& text)
{
    const std::string dir = packDir + "/fonts/";
    // Codes 32..127 in a grid of 16 columns and 6 rows of 16 by 18 cells.
    Canvas sheet(16 * 16, 6 * 18);
    for (int k = 33; k < 127; k++)
    {
        const int i = k - 32;
        text.glyph(sheet, char32_t(k), (i % 16) * 16, (i / 16) * 18, 16, 18, 14, rgb(255, 255, 255),
                   Art::ink);
    }
    bool ok = sheet.savePng(dir + "veltrane-pixel.png");

    std::ofstream font(dir + "veltrane-pixel.font.ini", std::ios::binary);
    font << "[font]\n"
         << "name = \"veltrane-pixel\"\n"
         << "tables = 1\n"
         << "space-width = 10\n"
         << "interletter-space = -4\n"
         << "newline-offset = 20\n"
         << "ttf-fallback = \"dejavu-sans\"\n"
         << "ttf-outlines = true\n"
         << "ttf-size = 14\n"
         << "\n[tables]\n"
         << "table1 = \"veltrane-pixel.map.ini\"\n";
    ok = bool(font) && ok;

    std::ofstream map(dir + "veltrane-pixel.map.ini", std::ios::binary);
    map << "[font-map]\n"
        << "texture = \"veltrane-pixel.png\"\n"
        << "width = 16\n"
        << "height = 6\n"
        << "\n[entries]\n";
    for (int k = 33; k < 127; k++)
    {
        const int i = k - 32;
        std::string value(1, char(k));
        if (value == "\"")
            value = "\\\"";
        else if (value == "\\")
            value = "\\\\";
        map << (i / 16) << "-" << (i % 16) << " = \"" << value << "\"\n";
    }
    ok = bool(map) && ok;
    return ok;
}

} // namespace Ui
