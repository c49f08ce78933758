/*
 * Draws the pack's interface pictures, window icons and raster font in code and writes them with
 * their ini files. writeUiSet goes through the picture list of PackLayout; for each entry draw
 * makes a canvas of the listed size, picks a branch by the file stem and returns the canvas for
 * saving. The small helpers above draw paint single motifs in layers, mostly a dark shape first
 * and a smaller coloured one over it. writeRasterFont works apart from that list: it paints a
 * glyph sheet and writes two ini files whose cell numbers must match the sheet. Both writers carry
 * on after a failed file and return false at the end.
 */
#include "ui.h"

#include "art.h"
#include "glyphs.h"
#include "pack_layout.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace Ui
{

namespace
{

constexpr Rgba white = rgb(255, 255, 255);
constexpr Rgba gold = rgb(250, 204, 40);

// Indexed by character number minus one, so the order must match the numbers in the CharacterName
// stems.
const char* const s_characterNames[5] = {"TUXEL", "FENWO", "OMBRINE", "GUMBLE", "ORVEK"};

void coin(Canvas& c, double cx, double cy, double rx, double ry)
{
    c.blob(cx, cy, rx, ry, gold, Art::ink);
    // The slot is left out when the coin is seen nearly edge on, as it would cover most of the
    // narrow shape.
    if (rx > 4)
        c.rect(int(cx) - 1, int(cy - ry / 2), 2, int(ry), rgb(200, 140, 20));
}

void heart(Canvas& c, int x, int y, bool full)
{
    const Rgba fill = full ? rgb(230, 50, 70) : rgb(90, 80, 90);
    // Two circles and a triangle make the heart. The dark set has radius 8 and the coloured one
    // radius 7, which leaves an outline of about one pixel, so the dark set must be drawn first.
    c.ellipse(x + 10, y + 11, 8, 8, Art::ink);
    c.ellipse(x + 22, y + 11, 8, 8, Art::ink);
    c.triangle(x + 2.5, y + 14, x + 29.5, y + 14, x + 16, y + 29, Art::ink);
    c.ellipse(x + 10, y + 11, 7, 7, fill);
    c.ellipse(x + 22, y + 11, 7, 7, fill);
    c.triangle(x + 4, y + 14, x + 28, y + 14, x + 16, y + 27, fill);
    c.ellipse(x + 9, y + 9, 2.5, 2, rgb(255, 255, 255, 200));
}

// A face of a character, as the lives counters show it.
void face(Canvas& c, double cx, double cy, double r, int character)
{
    c.blob(cx, cy, r, r, Art::characterColour(character), Art::ink);
    // Never below one pixel, so the eyes survive at small radii: r 7 gives 7 / 4, cut to 1, and an
    // eye 1 wide and 2 high.
    const int e = std::max(1, int(r / 4));
    c.rect(int(cx - r * 0.45), int(cy - r * 0.3), e, e + 1, Art::ink);
    c.rect(int(cx + r * 0.3), int(cy - r * 0.3), e, e + 1, Art::ink);
    c.rect(int(cx - r * 0.35), int(cy + r * 0.35), int(r * 0.8), 1, Art::ink);
}

// The multiplication sign before the HUD's numbers: two thick diagonals.
void timesSign(Canvas& c, int w, int h)
{
    for (int pass = 0; pass < 2; pass++)
    {
        const Rgba col = pass == 0 ? Art::ink : white;
        // t sets the brush: a square of 2 * t - 1 pixels, so 3 for the dark pass and 1 for the
        // white line on top of it.
        const int t = pass == 0 ? 2 : 1;
        for (int i = 3; i <= w - 4; i++)
        {
            // The line falls from row 2 to row h - 3 while i runs from 3 to w - 4, and y1 mirrors
            // it. For 16 by 16, i 3 gives 2 and i 12 gives 2 + 9 * 11 / 9 = 13. The multiplication
            // comes before the integer division to keep the slope exact. At w 7 the divisor would
            // be 0, which max prevents.
            const int y0 = 2 + (i - 3) * (h - 5) / std::max(1, w - 7);
            const int y1 = h - 3 - (i - 3) * (h - 5) / std::max(1, w - 7);
            c.rect(i - t + 1, y0 - t + 1, 2 * t - 1, 2 * t - 1, col);
            c.rect(i - t + 1, y1 - t + 1, 2 * t - 1, 2 * t - 1, col);
        }
    }
}

void star(Canvas& c, double cx, double cy, double r, Rgba col)
{
    // The whole dark star is finished before the coloured one starts; doing both per arm would let
    // the next arm's dark triangles cover colour already drawn.
    for (int pass = 0; pass < 2; pass++)
    {
        const double rr = pass == 0 ? r : r - 1.5;
        const Rgba fill = pass == 0 ? Art::ink : col;
        for (int i = 0; i < 5; i++)
        {
            // Starts straight up, since rows count downwards, and moves on by a fifth of a turn
            // for each arm.
            const double a0 = -3.14159 / 2 + i * 2 * 3.14159 / 5;
            // 0.63 is about a tenth of a turn, so the notches lie halfway between two tips. Each
            // arm is two triangles from the centre, one to either notch.
            for (double side : {0.63, -0.63})
                c.triangle(cx, cy, cx + rr * std::cos(a0), cy + rr * std::sin(a0),
                           cx + rr * 0.45 * std::cos(a0 + side), cy + rr * 0.45 * std::sin(a0 + side), fill);
        }
    }
}

void key(Canvas& c)
{
    c.blob(5, 8, 4, 4, gold, Art::ink);
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++)
            if (std::hypot(x + 0.5 - 5, y + 0.5 - 8) < 1.6)
                c.put(x, y, rgb(0, 0, 0, 0));
    c.box(8, 7, 7, 3, gold, Art::ink);
    c.box(11, 9, 2, 4, gold, Art::ink);
    c.box(13, 9, 2, 3, gold, Art::ink);
}

void bomb(Canvas& c)
{
    c.blob(7.5, 9.5, 6, 6, rgb(40, 40, 56), Art::ink);
    c.ellipse(5.5, 7.5, 1.5, 1.5, rgb(150, 150, 170));
    c.rect(10, 2, 2, 3, rgb(150, 110, 60));
    c.rect(12, 1, 2, 2, rgb(250, 150, 40));
}

// The flying vehicle: a bowl with eyes on its front and a propeller under
// it; frames 0..3 face left, 4..7 face right, the propeller turning.
void vehicle(Canvas& c, int frame)
{
    // The frames are stacked in one column, 128 pixels each, so every y below is counted from y0.
    const int y0 = frame * 128;
    const bool right = frame >= 4;
    const int spin = frame % 4;
    const Rgba hull = rgb(230, 230, 240);
    c.blob(64, y0 + 92, 46, 22, hull, Art::ink);
    c.rect(20, y0 + 78, 89, 4, Art::ink);
    c.rect(22, y0 + 79, 85, 2, shade(hull, -0.2));
    const int eye = right ? 82 : 40;
    c.blob(eye, y0 + 94, 5, 7, white, Art::ink);
    c.blob(eye + 10, y0 + 94, 5, 7, white, Art::ink);
    // The pupils are two pixels wide and touch the eye's centre line on the side it looks to:
    // columns +1 and +2 facing right, -2 and -1 facing left.
    c.rect(eye + (right ? 1 : -2), y0 + 94, 2, 4, Art::ink);
    c.rect(eye + 10 + (right ? 1 : -2), y0 + 94, 2, 4, Art::ink);
    c.rect(62, y0 + 112, 4, 8, Art::ink);
    // The turn is shown by length alone: half widths of 6, 14, 22 and 30 for the four steps.
    const int blade = 6 + spin * 8;
    c.box(64 - blade, y0 + 119, 2 * blade, 4, rgb(200, 60, 60), Art::ink);
}

void arrow(Canvas& c, int x, int y, int w, int h, bool right, Rgba col)
{
    // Dividing by 2.0 keeps the tip in the exact middle when h is odd.
    if (right)
        c.triangle(x, y, x + w, y + h / 2.0, x, y + h, col);
    else
        c.triangle(x + w, y, x, y + h / 2.0, x + w, y + h, col);
}

void arrowUpDown(Canvas& c, int x, int y, int w, int h, bool down, Rgba col)
{
    if (down)
    {
        // Unlike the sideways arrow, this one brings its own dark outline, with the coloured
        // triangle set inside it.
        c.triangle(x, y, x + w, y, x + w / 2.0, y + h, Art::ink);
        c.triangle(x + 2, y + 1, x + w - 2, y + 1, x + w / 2.0, y + h - 2, col);
    }
    else
    {
        c.triangle(x, y + h, x + w, y + h, x + w / 2.0, y, Art::ink);
        c.triangle(x + 2, y + h - 1, x + w - 2, y + h - 1, x + w / 2.0, y + 2, col);
    }
}

// A selector pointing right, filling a w by h cell.
void selector(Canvas& c, int x, int y, int w, int h, Rgba col)
{
    c.triangle(x, y, x + w, y + h / 2.0, x, y + h, Art::ink);
    // The inset is larger at the tip than at the left side, because the slanted edges meet there
    // and would otherwise leave hardly any outline.
    c.triangle(x + 1.5, y + 2.5, x + w - 3, y + h / 2.0, x + 1.5, y + h - 2.5, col);
}

void panel(Canvas& c, int x, int y, int w, int h, Rgba fill)
{
    // Three nested rectangles: two pixels of dark edge, two of cream, and the fill from the fourth
    // pixel inwards. Anything placed on a panel must be drawn after it.
    c.rect(x, y, w, h, Art::ink);
    c.rect(x + 2, y + 2, w - 4, h - 4, rgb(236, 226, 200));
    c.rect(x + 4, y + 4, w - 8, h - 8, fill);
}

bool writeBorderIni(const std::string& path, int te, int ti, int le, int li, int be, int bi, int re, int ri)
{
    // Binary mode keeps the line ends as written on every platform. If the file can't be opened
    // the stream stays in its failed state, the output does nothing and the result is false.
    std::ofstream f(path, std::ios::binary);
    f << "[border-info]\n"
      << "te = " << te << "\nti = " << ti << "\nle = " << le << "\nli = " << li << "\nbe = " << be
      << "\nbi = " << bi << "\nre = " << re << "\nri = " << ri << "\n";
    return bool(f);
}

// The legacy world-map frame: laid out for an 800 by 600 screen around an
// opening of 668 by 404 at (66, 130), which stays transparent; its straight
// parts are stretched, so they vary only across their length.
void legacyWorldFrame(Canvas& c)
{
    const Rgba wood = rgb(120, 80, 50), dark = rgb(80, 50, 30), light = rgb(170, 120, 70);
    // The wood first covers the whole picture, including the part that will be open; the hole is
    // cut later.
    c.rect(0, 0, 800, 600, wood);
    for (int y = 0; y < 600; y += 6)
        c.rect(0, y, 800, 2, shade(wood, -0.08));
    c.rect(0, 0, 800, 3, light);
    c.rect(0, 597, 800, 3, dark);
    // the opening and its rim
    c.rect(62, 126, 676, 412, Art::ink);
    c.rect(64, 128, 672, 408, light);
    // Clears columns 66 to 733 and rows 130 to 533 pixel by pixel. It comes after the two rim
    // rectangles, which are solid and reach across the opening; what is left of each is a border 2
    // pixels wide.
    for (int y = 130; y < 534; y++)
        for (int x = 66; x < 734; x++)
            c.put(x, y, rgb(0, 0, 0, 0));
    // corner studs
    for (int cx : {33, 767})
        for (int cy : {65, 567})
            c.blob(cx, cy, 12, 12, gold, Art::ink);
}

// The editor's icon column: 32 by 32 icons addressed by their top edge.
void editorIcons(Canvas& c, GlyphPainter& text)
{
    const Rgba face = rgb(80, 110, 180);
    // The face is inset by 2 pixels, so neighbouring icons keep a gap of 4 between them.
    auto button = [&](int y) { c.box(2, y + 2, 28, 28, face, Art::ink); };
    auto label = [&](int y, const char* t, Rgba col)
    {
        button(y);
        // Uses just the first char of the string, so a label is a single plain ASCII sign.
        text.glyph(c, char32_t(t[0]), 2, y + 2, 28, 28, 20, col, Art::ink);
    };
    // Every cell below the first gets an empty button before the details. The arrows, the tick and
    // the eyes draw no button of their own and rely on this pass. Cells without a drawing below,
    // such as 192 or 416, stay plain buttons.
    for (int y = 32; y < c.height(); y += 32)
        button(y);
    // 0 stays empty: an unchecked box takes its one transparent pixel
    label(32, "-", white);
    label(64, "+", white);
    // Offsets are written as cell plus inset: 96 is the cell's top edge, 8 the distance into it.
    arrowUpDown(c, 8, 96 + 8, 16, 16, false, white);
    arrowUpDown(c, 8, 128 + 8, 16, 16, true, white);
    // The tick is drawn twice, one pixel apart, to make its strokes thicker.
    c.line(6, 224 + 16, 13, 224 + 24, rgb(60, 220, 80));
    c.line(13, 224 + 24, 26, 224 + 7, rgb(60, 220, 80));
    c.line(7, 224 + 16, 14, 224 + 24, rgb(60, 220, 80));
    c.line(14, 224 + 24, 27, 224 + 7, rgb(60, 220, 80));
    label(256, "X", rgb(250, 90, 90));
    // the generator's warp effect, and the resize pointers: sideways, up and
    // down, both ways
    label(160, "W", white);
    arrow(c, 2, 288 + 8, 13, 16, false, white);
    arrow(c, 17, 288 + 8, 13, 16, true, white);
    arrowUpDown(c, 8, 320 + 2, 16, 13, false, white);
    arrowUpDown(c, 8, 320 + 17, 16, 13, true, white);
    // Four small arrows share this cell, two at the sides and two at top and bottom, each about 10
    // pixels deep so that they stay apart.
    arrow(c, 2, 384 + 10, 10, 12, false, white);
    arrow(c, 20, 384 + 10, 10, 12, true, white);
    arrowUpDown(c, 10, 384 + 2, 12, 10, false, white);
    arrowUpDown(c, 10, 384 + 20, 12, 10, true, white);
    label(352, "R", white);
    label(544, "N", white);
    c.blob(16, 576 + 16, 8, 6, white, Art::ink);
    c.blob(16, 608 + 16, 8, 6, rgb(90, 90, 100), Art::ink);
    c.blob(16, 640 + 16, 8, 6, rgb(200, 200, 120), Art::ink);
    label(672, "*", gold);
    c.box(8, 704 + 8, 16, 16, rgb(60, 60, 80), Art::ink);
    c.rect(11, 704 + 9, 10, 5, rgb(220, 220, 230));
    c.box(6, 736 + 12, 20, 12, rgb(220, 180, 90), Art::ink);
    c.box(8, 768 + 6, 14, 20, white, Art::ink);
    label(800, "F", white);
    c.ellipse(12, 832 + 22, 4, 3, Art::ink);
    c.rect(15, 832 + 8, 2, 14, Art::ink);
    c.rect(15, 832 + 8, 8, 2, Art::ink);
    label(864, "L", white);
    label(896, "V", gold);
    label(928, "?", white);
    // the classic and the modern behaviour of an NPC type
    label(480, "C", rgb(200, 170, 120));
    label(512, "M", rgb(140, 220, 255));
    // place, choose this one
    c.box(2, 992 + 2, 28, 28, rgb(60, 150, 80), Art::ink);
    c.blob(16, 992 + 16, 7, 7, white, Art::ink);
}

Canvas draw(const PackLayout::UiPicture& p, GlyphPainter& text)
{
    // The size comes from the layout, while many branches use fixed coordinates, so a changed size
    // there needs a look at the branch here.
    Canvas c(p.width, p.height);
    const std::string& s = p.stem;
    auto is = [&s](const char* name) { return s == name; };
    // rfind with start 0 can only match at the very beginning, so it tests the prefix without
    // searching the rest of the string.
    auto startsWith = [&s](const char* prefix) { return s.rfind(prefix, 0) == 0; };

    // The tests run in order and the first match wins. Font1_ has six characters, so s[6] is the
    // digit that follows it.
    if (startsWith("Font1_"))
        text.glyph(c, char32_t('0' + (s[6] - '0')), 0, 0, 16, 14, 14, white, Art::ink);
    else if (is("Font2_1"))
    {
        // A character's place in this string is its cell, 16 pixels apart: 'A' is number 10 and
        // starts at x 160. The 62 signs take up 992 pixels.
        const std::string chars = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
        for (size_t i = 0; i < chars.size(); i++)
            text.glyph(c, char32_t(chars[i]), int(i) * 16, 0, 15, 17, 15, white, Art::ink);
    }
    else if (is("Font2S"))
    {
        std::string chars;
        // The printable ASCII signs that are neither letters nor digits, in four runs and without
        // '~'. Cells follow the order of the runs: the first holds 15 signs, so ':' (58) starts at
        // x 15 * 16 = 240.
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
        // The last character of the stem is the character number. It has to be 1 to 5, as it
        // indexes the name table without a check.
        const int ch = s.back() - '0';
        panel(c, 0, 0, p.width, p.height, Art::characterColour(ch));
        // text() returns the width as it draws, so this first call goes far above the picture,
        // where nothing shows, and the second one draws at the centred position.
        const int w = text.text(c, s_characterNames[ch - 1], 0, -100, 16, white, Art::ink);
        text.text(c, s_characterNames[ch - 1], (p.width - w) / 2, 3, 16, white, Art::ink);
    }
    else if (is("BMVs") || is("BMWin"))
    {
        panel(c, 0, 0, p.width, p.height, rgb(60, 60, 140));
        const char* label = is("BMVs") ? "VS" : "WINS";
        const int w = text.text(c, label, 0, -100, 18, gold, Art::ink);
        text.text(c, label, (p.width - w) / 2, 4, 18, gold, Art::ink);
    }
    else if (startsWith("Boot") || is("SkelbWings"))
    {
        // The boots start at the second character's colour: a stem ending in 1 takes colour 2.
        const Rgba col = is("SkelbWings") ? rgb(250, 250, 255) : Art::characterColour((s.back() - '0') + 1);
        for (int f = 0; f < 4; f++)
        {
            // Four frames of 32 pixels: 0 and 1 face left, 2 and 3 face right.
            const bool right = f >= 2;
            const int y0 = f * 32;
            if (is("SkelbWings"))
            {
                // The wing tip moves between y0 + 14 on even frames and y0 + 4 on odd ones, which
                // makes the beat.
                const double lift = (f % 2) ? -6 : 4;
                c.triangle(right ? 4 : 28, y0 + 18, right ? 28 : 4, y0 + 10 + lift, 16, y0 + 26, Art::ink);
                c.triangle(right ? 6 : 26, y0 + 18, right ? 26 : 6, y0 + 12 + lift, 16, y0 + 24, col);
            }
            else
            {
                // Odd frames sit one pixel lower, and the foot reaches out to the side the boot
                // faces.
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
        // The reserve box: its item is drawn 12 pixels in, at 32 by 32.
        const int v = s.back() - '0';
        const Rgba edge = v == 0 ? rgb(120, 140, 220) : Art::characterColour(v);
        panel(c, 0, 0, p.width, p.height, rgb(40, 50, 100));
        // The frame covers pixels 8 and 9 from the edge, which keeps it clear of the item at 12.
        c.frame(8, 8, p.width - 16, p.height - 16, edge, 2);
    }
    else if (startsWith("MCursor"))
    {
        // 0 the selector, 1 and 2 the scroll arrows, 3 the second player's selector
        const int v = s.back() - '0';
        if (v == 1 || v == 2)
            arrowUpDown(c, 1, 3, p.width - 2, p.height - 6, v == 2, white);
        else
            selector(c, 2, 1, p.width - 4, p.height - 2, v == 3 ? rgb(120, 230, 120) : white);
    }
    else if (is("PCursor"))
        selector(c, 2, 1, p.width - 4, p.height - 2, rgb(240, 240, 240)); // tinted per player
    else if (startsWith("ECursor"))
    {
        // 1 the placing hand's cross, 2 the pointer (its tip is the hot spot), 3 the eraser
        const int v = s.back() - '0';
        if (v == 1)
        {
            c.rect(0, 0, 14, 3, Art::ink);
            c.rect(0, 0, 3, 14, Art::ink);
            c.rect(1, 1, 12, 1, white);
            c.rect(1, 1, 1, 12, white);
            c.blob(18, 18, 8, 8, rgb(250, 220, 170), Art::ink);
        }
        else if (v == 3)
        {
            c.triangle(0, 0, 10, 4, 4, 10, Art::ink);
            c.box(4, 4, 22, 14, rgb(240, 120, 150), Art::ink);
            c.rect(5, 12, 20, 5, rgb(250, 250, 250));
        }
        else
        {
            c.triangle(0, 0, 24, 12, 10, 26, Art::ink);
            c.triangle(3, 3, 20, 12, 10, 22, white);
        }
    }
    else if (startsWith("nCursor"))
    {
        const int v = s.back() - '0';
        c.triangle(2, 2, 26, 14, 12, 28, Art::ink);
        // The remainder keeps the colour within 1 to 5: digit 4 gives 5 and digit 5 starts again
        // at 1.
        c.triangle(5, 5, 22, 14, 12, 24, Art::characterColour(v % 5 + 1));
    }
    else if (is("Heart1") || is("Heart2"))
        heart(c, 0, 1, is("Heart1"));
    else if (startsWith("Interface"))
    {
        // The HUD's small pictures share its 20-pixel rows; 4 is the legacy
        // world-map frame.
        switch (s.back() - '0')
        {
        case 0:
            key(c);
            break;
        case 1:
            timesSign(c, p.width, p.height);
            break;
        case 2:
            coin(c, 8, 8, 6, 7);
            break;
        case 3:
            face(c, 8, 8, 7, 1);
            break;
        case 4:
            legacyWorldFrame(c);
            break;
        case 5:
            star(c, 8, 8.5, 8, gold);
            break;
        case 6:
            // the fifth character's coin: a gem
            c.triangle(8, 0, 15, 8, 8, 16, Art::ink);
            c.triangle(8, 0, 1, 8, 8, 16, Art::ink);
            c.triangle(8, 2, 13, 8, 8, 14, rgb(60, 200, 110));
            c.triangle(8, 2, 3, 8, 8, 14, rgb(40, 160, 90));
            break;
        case 7:
            face(c, 8, 8, 7, 2);
            break;
        default:
            bomb(c);
            break;
        }
    }
    else if (is("LoadCoin"))
        for (int f = 0; f < 4; f++)
        {
            // a turning coin: its shine moves across as it turns
            const double rx = std::max(2.0, 12 * std::fabs(std::cos(f * 3.14159 / 4)));
            coin(c, 16, f * 32 + 16, rx, 13);
            c.rect(int(16 + rx * (f < 2 ? -0.5 : 0.3)), f * 32 + 8, 2, 4, rgb(255, 250, 220));
        }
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
    else if (is("MenuGFX2"))
    {
        // The title logo: the engine's name on a ribbon.
        panel(c, 0, 0, p.width, p.height, rgb(40, 80, 170));
        for (int i = 0; i < 5; i++)
            c.blob(40 + i * (p.width - 80) / 4.0, p.height - 24, 12, 12, Art::characterColour(i + 1),
                   Art::ink);
        // Measured at -300 instead of -100 because the letters are much taller here and must stay
        // wholly above the picture.
        const int w = text.text(c, "VELTRANE", 0, -300, 64, gold, Art::ink);
        text.text(c, "VELTRANE", (p.width - w) / 2, p.height / 2 - 48, 64, gold, Art::ink);
    }
    else if (is("MenuGFX3"))
    {
        // The main menu's bottom strip, drawn with its top 24 pixels above the screen's bottom.
        c.rect(0, 0, p.width, p.height, rgb(30, 36, 80, 220));
        c.rect(0, 0, p.width, 2, gold);
        for (int i = 0; i < 5; i++)
            c.blob(p.width / 2.0 - 80 + i * 40, p.height / 2.0 + 1, 6, 6, Art::characterColour(i + 1),
                   Art::ink);
    }
    else if (is("MenuGFX4"))
    {
        // Splash screen behind the loading indicator.
        for (int y = 0; y < p.height; y++)
            c.rect(0, y, p.width, 1, mix(rgb(20, 30, 80), rgb(90, 60, 140), double((y / 8) * 8) / p.height));
        for (int x = 0; x < p.width; x++)
        {
            // Two waves of different length form the hill line, at most 26 pixels from 78 percent
            // of the height. Each column is then filled down to the bottom.
            const int top = int(p.height * 0.78 + 18 * std::sin(x * 0.012) + 8 * std::sin(x * 0.031));
            c.rect(x, top, 1, p.height - top, rgb(40, 90, 70));
        }
        const int w = text.text(c, "VELTRANE", 0, -300, 96, gold, Art::ink);
        text.text(c, "VELTRANE", (p.width - w) / 2, 180, 96, gold, Art::ink);
    }
    else if (is("Mount"))
        for (int f = 0; f < 8; f++)
            vehicle(c, f);
    else if (is("TextBox"))
        panel(c, 0, 0, p.width, p.height, rgb(24, 28, 60));
    else if (is("Tongue1"))
    {
        c.blob(10, 8, 6, 6, rgb(220, 80, 110), Art::ink);
        c.blob(6, 24, 6, 6, rgb(220, 80, 110), Art::ink);
    }
    else if (is("Tongue2"))
    {
        // Every column is the same, so the strip has no visible ends.
        c.rect(0, 4, p.width, 8, Art::ink);
        c.rect(0, 5, p.width, 6, rgb(220, 80, 110));
    }
    else if (is("Warp"))
    {
        c.box(6, 2, 20, 28, rgb(120, 80, 50), Art::ink);
        c.rect(20, 16, 3, 3, gold);
    }
    else if (is("EditorIcons"))
        editorIcons(c, text);
    else if (is("Medals"))
    {
        // by level: not collected, collected in an earlier run, collected now, best
        const int m = p.height;
        c.blob(m / 2.0, m / 2.0, m / 2.0 - 1, m / 2.0 - 1, rgb(70, 70, 80, 150), rgb(120, 120, 130, 200));
        c.blob(m * 1.5, m / 2.0, m / 2.0 - 1, m / 2.0 - 1, rgb(190, 195, 205), Art::ink);
        c.blob(m * 2.5, m / 2.0, m / 2.0 - 1, m / 2.0 - 1, gold, Art::ink);
        c.blob(m * 3.5, m / 2.0, m / 2.0 - 1, m / 2.0 - 1, rgb(255, 225, 80), Art::ink);
        star(c, m * 3.5, m / 2.0 + 0.5, m / 2.0 - 3, rgb(255, 250, 220));
    }
    else if (is("CharSelIcons"))
    {
        // 24-pixel cells: the drop mark, the unbind mark, the profile mark, the arrow
        const char* marks[3] = {"X", "O", "?"};
        for (int i = 0; i < 3; i++)
        {
            c.blob(i * 24 + 12, 12, 11, 11, rgb(40, 50, 100), Art::ink);
            text.glyph(c, char32_t(marks[i][0]), i * 24, 0, 24, 24, 16, white, Art::ink);
        }
        // The fourth cell starts at x 72; the arrow keeps 4 pixels free on each side of it.
        arrow(c, 72 + 4, 4, 16, 16, true, white);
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
        // Runs from 28 to 67, so it fills the whole middle part (32 to 63) and reaches 4 pixels
        // into the parts around it.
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
        c.box(0, 2, 18, 14, rgb(80, 80, 90), Art::ink);
        c.triangle(17, 9, 24, 3, 24, 15, Art::ink);
        c.blob(9, 9, 4, 4, rgb(120, 200, 250), Art::ink);
    }
    else if (is("Balance"))
    {
        // Two halves in place of the lives icon: a balance of 0 or more, and a debt.
        const int half = p.width / 2;
        coin(c, half / 2.0, p.height / 2.0, half / 2.0 - 2, p.height / 2.0 - 1);
        // Two crossed bars form a plus sign at the top right of the first half; the second half
        // has only the flat bar, a minus.
        c.rect(half - 6, 1, 5, 1, white);
        c.rect(half - 4, 0, 1, 3, white);
        c.blob(half * 1.5, p.height / 2.0, half / 2.0 - 2, p.height / 2.0 - 1, rgb(200, 40, 40), Art::ink);
        c.rect(half * 2 - 6, 1, 5, 1, white);
    }
    else
        c.box(0, 0, p.width, p.height, rgb(120, 120, 140), Art::ink);
    return c;
}

} // namespace

bool writeUiSet(const std::string& packDir, GlyphPainter& text)
{
    const std::string ui = packDir + "/graphics/ui/";
    // Each save or write below stands before && ok, so it runs even when an earlier one has
    // failed.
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
        // The lower limit of 1 protects the smallest icon: at size 16 the eyes are 1 by 1, at 128
        // they are 8 by 12.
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
    // Codes 32..127 in six rows of 16 columns of 16 by 18 cells; the seventh
    // row holds the letters beyond them that the pack's translations use
    // (German: Ä Ö Ü ä ö ü ß „ “, and the English closing ” that pairs with
    // “), so headings never fall back to another font.
    static const char32_t extra[] = {0xC4, 0xD6, 0xDC, 0xE4, 0xF6, 0xFC, 0xDF, 0x201E, 0x201C, 0x201D};
    // The same characters as in extra, in the same order, as UTF-8 bytes. The sheet is painted
    // from the first list and the map written from this one, so a change to one must be made in
    // the other. They share one row of 16 cells.
    static const char* const extraUtf8[] = {"\xC3\x84",     "\xC3\x96",    "\xC3\x9C", "\xC3\xA4",
                                            "\xC3\xB6",     "\xC3\xBC",    "\xC3\x9F", "\xE2\x80\x9E",
                                            "\xE2\x80\x9C", "\xE2\x80\x9D"};
    const int rows = 7;
    Canvas sheet(16 * 16, rows * 18);
    // Code 32 is skipped, so cell 0 stays empty; the space gets its width from space-width in the
    // font file. Code 127 has no glyph either.
    for (int k = 33; k < 127; k++)
    {
        // Cells count from code 32: 'A' (65) is 33, which is row 2, column 1, and so x 16, y 36.
        const int i = k - 32;
        text.glyph(sheet, char32_t(k), (i % 16) * 16, (i / 16) * 18, 16, 18, 14, rgb(255, 255, 255),
                   Art::ink);
    }
    for (size_t e = 0; e < std::size(extra); e++)
        text.glyph(sheet, extra[e], int(e) * 16, 6 * 18, 16, 18, 14, rgb(255, 255, 255), Art::ink);
    bool ok = sheet.savePng(dir + "veltrane-pixel.png");

    // The files form a chain: this one names the map, and the map names the sheet. Renaming one
    // means changing the name in the file before it.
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
        << "height = " << rows << "\n"
        << "\n[entries]\n";
    for (int k = 33; k < 127; k++)
    {
        const int i = k - 32;
        std::string value(1, char(k));
        // The value is written between double quotes, so a quote or a backslash needs a backslash
        // in front of it.
        if (value == "\"")
            value = "\\\"";
        else if (value == "\\")
            value = "\\\\";
        // Keys are row and column, worked out exactly as for the sheet: 'A' is written as 2-1.
        map << (i / 16) << "-" << (i % 16) << " = \"" << value << "\"\n";
    }
    for (size_t e = 0; e < std::size(extraUtf8); e++)
        map << "6-" << e << " = \"" << extraUtf8[e] << "\"\n";
    ok = bool(map) && ok;
    return ok;
}

} // namespace Ui
