/*
 * Draws the touch pad's button pictures in code and saves them as PNG files under
 * graphics/touchscreen in the pack. writeTouchSet holds a table that pairs a file name with a
 * function returning a finished canvas, then runs the table once from top to bottom. The drawing
 * functions work in layers: a face first, then an arrow, letter, shape or icon over it, so the
 * order of calls inside a function is part of the picture. No state is kept between pictures; the
 * words and letters all go through the one glyph painter passed in.
 */
#include "touch.h"

#include "art.h"
#include "glyphs.h"

#include <cmath>
#include <functional>

namespace Touch
{

namespace
{

constexpr int c_size = 128;
constexpr Rgba white = rgb(255, 255, 255);
constexpr Rgba pale = rgb(236, 236, 244);
constexpr Rgba body = rgb(60, 64, 84, 220);
constexpr Rgba rim = rgb(250, 250, 255);
constexpr Rgba lit = rgb(120, 230, 110);
constexpr Rgba unlit = rgb(90, 96, 110);

// The round face every action button shares.
Canvas roundButton()
{
    Canvas c(c_size, c_size);
    c.ellipse(64, 64, 60, 60, rim);
    c.ellipse(64, 64, 56, 56, body);
    return c;
}

// The square face of the d-pad and the small buttons.
Canvas squareButton(int w = c_size, int h = c_size)
{
    Canvas c(w, h);
    c.rect(2, 2, w - 4, h - 4, rim);
    c.rect(6, 6, w - 12, h - 12, body);
    return c;
}

// Text centred on the picture at the largest size that fits its width.
void centredText(Canvas& c, GlyphPainter& text, const std::string& s, int cy, int maxPx)
{
    // Sizes are tried downwards in steps of 2: a maxPx of 34 tests 34, 32 and so on to 10. If none
    // of them fits, the loop ends with px at 8 and that size is used whatever its width.
    int px = maxPx;
    for (; px > 8; px -= 2)
    {
        // The width comes from a text() call, which also draws, so it runs on a scratch canvas and
        // leaves the real picture untouched. The limit keeps 20 pixels free in all: 108 of a
        // 128-pixel button.
        Canvas probe(c.width() * 4, maxPx * 2);
        if (text.text(probe, s, 0, 0, px, white, Art::ink) <= c.width() - 20)
            break;
    }
    Canvas probe(c.width() * 4, maxPx * 2);
    // Measured once more because the loop can end on a size it has not tested.
    const int w = text.text(probe, s, 0, 0, px, white, Art::ink);
    // cy is the middle of the line while text() is given its top: cy 64 at size 72 starts at 28.
    text.text(c, s, (c.width() - w) / 2, cy - px / 2, px, white, Art::ink);
}

// An arrow pointing at `angle` (0 right, counter-clockwise in degrees).
void arrow(Canvas& c, double angle, double cx = 64, double cy = 64, double len = 34)
{
    const double a = angle * M_PI / 180.0;
    // Picture rows count downwards, so the sine is negated: 90 degrees gives (0, -1), which points
    // up.
    const double dx = std::cos(a), dy = -std::sin(a);
    // The direction turned by a quarter, used to step sideways from the arrow's axis.
    const double px = -dy, py = dx;
    const double tipX = cx + dx * len, tipY = cy + dy * len;
    // The head starts slightly behind the centre. For angle 0 with the defaults the tip is at x
    // 98, the base at 57.2 and the tail at 30, and the head reaches 25.5 pixels to either side.
    const double baseX = cx - dx * len * 0.2, baseY = cy - dy * len * 0.2;
    c.triangle(tipX, tipY, baseX + px * len * 0.75, baseY + py * len * 0.75, baseX - px * len * 0.75,
               baseY - py * len * 0.75, pale);
    const double tailX = cx - dx * len, tailY = cy - dy * len;
    // The shaft is a rectangle 20 pixels wide at any angle, made of two triangles that share the
    // diagonal from one base corner to the opposite tail corner.
    c.triangle(baseX + px * 10, baseY + py * 10, baseX - px * 10, baseY - py * 10, tailX - px * 10,
               tailY - py * 10, pale);
    c.triangle(baseX + px * 10, baseY + py * 10, tailX + px * 10, tailY + py * 10, tailX - px * 10,
               tailY - py * 10, pale);
}

Canvas arrowButton(double angle)
{
    Canvas c = squareButton();
    arrow(c, angle);
    return c;
}

// The arrow with a small face: the pause menu's character switch.
Canvas charArrowButton(double angle)
{
    Canvas c = squareButton();
    // Moved down and shortened to leave room for the face: a sideways arrow starts at y 58.5, and
    // the face ends near y 50.
    arrow(c, angle, 64, 78, 26);
    c.blob(64, 34, 16, 16, Art::characterColour(1), Art::ink);
    c.rect(57, 30, 3, 4, Art::ink);
    c.rect(68, 30, 3, 4, Art::ink);
    return c;
}

Canvas letterButton(GlyphPainter& text, const char* letter)
{
    Canvas c = roundButton();
    centredText(c, text, letter, 64, 72);
    return c;
}

Canvas wordButton(GlyphPainter& text, const char* word)
{
    Canvas c = roundButton();
    centredText(c, text, word, 64, 34);
    return c;
}

// The four shape faces of the second label style.
Canvas shapeButton(int shape)
{
    // Shapes are numbered 0 to 3; any other value also ends in the triangle. The outlined shapes
    // are a pale figure with a smaller one in the face colour over it, so the pale one must come
    // first.
    Canvas c = roundButton();
    switch (shape)
    {
    case 0: // cross
        // Thirteen strokes, each moved one pixel sideways, add up to a thick diagonal.
        for (int t = -6; t <= 6; t++)
        {
            c.line(36 + t, 36, 92 + t, 92, pale);
            c.line(92 + t, 36, 36 + t, 92, pale);
        }
        break;
    case 1: // ring
        c.ellipse(64, 64, 30, 30, pale);
        c.ellipse(64, 64, 20, 20, body);
        break;
    case 2: // square
        c.rect(36, 36, 56, 56, pale);
        c.rect(46, 46, 36, 36, body);
        break;
    default: // triangle
        c.triangle(64, 30, 30, 92, 98, 92, pale);
        c.triangle(64, 50, 46, 82, 82, 82, body);
        break;
    }
    return c;
}

Canvas iconButton(const std::function<void(Canvas&)>& draw)
{
    // The face is painted before the callback runs, so an icon only has to draw its own marks.
    Canvas c = roundButton();
    draw(c);
    return c;
}

Canvas pill(GlyphPainter& text, const char* word, int light)
{
    // light chooses the lamp: negative for none, 0 for unlit, anything above for lit.
    Canvas c(192, 72);
    c.rect(4, 4, 184, 64, rim);
    c.rect(8, 8, 176, 56, body);
    if (light >= 0)
        c.blob(160, 36, 10, 10, light ? lit : unlit, Art::ink);
    // With a lamp the word is centred in the left 150 pixels, because the lamp's left edge is at
    // 160 - 10 = 150. The narrower label also lowers the width limit in centredText from 172 to
    // 130.
    Canvas label(light >= 0 ? 150 : 192, 72);
    centredText(label, text, word, 36, 34);
    c.paste(label, 0, 0);
    return c;
}

Canvas padToggle(bool shown)
{
    Canvas c = squareButton(96, 96);
    const Rgba dot = shown ? pale : unlit;
    for (int y = 0; y < 3; y++)
        for (int x = 0; x < 3; x++)
            c.rect(22 + x * 20, 22 + y * 20, 13, 13, dot);
    return c;
}

// the fireball of the fire power-up
void fireball(Canvas& c)
{
    c.blob(64, 66, 22, 22, rgb(250, 120, 30), Art::ink);
    c.ellipse(58, 60, 10, 10, rgb(255, 220, 80));
}

void hammer(Canvas& c)
{
    c.rect(60, 48, 9, 50, rgb(170, 120, 60));
    c.box(40, 30, 48, 24, rgb(170, 170, 190), Art::ink);
}

void bomb(Canvas& c)
{
    c.blob(62, 70, 24, 24, rgb(40, 40, 50), pale);
    c.line(74, 48, 84, 34, rgb(200, 170, 90));
    c.ellipse(86, 32, 5, 5, rgb(255, 200, 60));
}

void boomerang(Canvas& c)
{
    // Ten copies of a V, each one pixel lower, give the arms their thickness.
    for (int t = 0; t < 10; t++)
    {
        c.line(34, 44 + t, 64, 84 + t, rgb(220, 160, 60));
        c.line(64, 84 + t, 96, 44 + t, rgb(220, 160, 60));
    }
}

void sword(Canvas& c)
{
    for (int t = 0; t < 7; t++)
        c.line(44 + t, 92, 88 + t, 36, pale);
    c.rect(42, 80, 26, 6, rgb(200, 170, 60));
}

void speedLines(Canvas& c)
{
    // The arrow sits right of centre with its tail at x 46, so the three lines to its left, which
    // end at x 48, just meet it.
    arrow(c, 0, 72, 64, 26);
    for (int i = 0; i < 3; i++)
        c.rect(26, 46 + i * 16, 22, 5, pale);
}

void statue(Canvas& c)
{
    c.box(46, 36, 36, 56, rgb(150, 150, 160), Art::ink);
    c.rect(38, 88, 52, 8, rgb(120, 120, 130));
}

void tick(Canvas& c)
{
    for (int t = 0; t < 9; t++)
    {
        c.line(36, 62 + t, 56, 82 + t, pale);
        c.line(56, 82 + t, 94, 40 + t, pale);
    }
}

void door(Canvas& c)
{
    c.box(50, 34, 32, 56, rgb(160, 110, 60), Art::ink);
    c.ellipse(74, 64, 3, 3, rgb(250, 210, 60));
}

void upJump(Canvas& c)
{
    // The tail ends at y 90, which leaves a gap of 6 pixels above the ground line at 96.
    arrow(c, 90, 64, 60, 30);
    c.rect(38, 96, 52, 5, pale);
}

void spinJump(Canvas& c)
{
    // A ring with a triangle on its right side as the arrowhead of the turn.
    c.ellipse(64, 64, 30, 30, pale);
    c.ellipse(64, 64, 22, 22, body);
    c.triangle(86, 40, 100, 64, 76, 60, pale);
}

void backArrow(Canvas& c)
{
    arrow(c, 180, 64, 64, 30);
}

// One row of the table. The picture is made only when draw is called, so building the table paints
// nothing.
struct Entry
{
    const char* file;
    std::function<Canvas()> draw;
};

} // namespace

bool writeTouchSet(const std::string& packDir, GlyphPainter& text)
{
    const std::string dir = packDir + "/graphics/touchscreen/";
    // Turns a plain icon function into a table entry. The inner lambda copies f, because it runs
    // after this call has returned and the parameter is gone.
    auto icon = [](void (*f)(Canvas&)) { return [f] { return iconButton(f); }; };
    const auto blank = [] { return roundButton(); };

    // The file name and the face are independent: V.png carries the letter B, and Select.png the
    // word DROP. Entries that write text refer to the painter by reference, so the table must not
    // outlive this call.
    const Entry entries[] = {
        {"Start.png", [&] { return pill(text, "START", -1); }},
        {"Left.png", [] { return arrowButton(180); }},
        {"Left_char.png", [] { return charArrowButton(180); }},
        {"Right.png", [] { return arrowButton(0); }},
        {"Right_char.png", [] { return charArrowButton(0); }},
        {"Up.png", [] { return arrowButton(90); }},
        {"Down.png", [] { return arrowButton(270); }},
        {"UpLeft.png", [] { return arrowButton(135); }},
        {"UpRight.png", [] { return arrowButton(45); }},
        {"DownLeft.png", [] { return arrowButton(225); }},
        {"DownRight.png", [] { return arrowButton(315); }},
        {"A.png", [&] { return letterButton(text, "A"); }},
        {"A_ps.png", [] { return shapeButton(0); }},
        {"A_blank.png", blank},
        {"A_do.png", icon(tick)},
        {"A_enter.png", icon(door)},
        {"A_jump.png", icon(upJump)},
        {"V.png", [&] { return letterButton(text, "B"); }},
        {"V_ps.png", [] { return shapeButton(1); }},
        {"V_blank.png", blank},
        {"V_jump.png", icon(upJump)},
        {"V_spinjump.png", icon(spinJump)},
        {"X.png", [&] { return letterButton(text, "X"); }},
        {"X_ps.png", [] { return shapeButton(2); }},
        {"X_back.png", icon(backArrow)},
        {"X_blank.png", blank},
        {"X_bomb.png", icon(bomb)},
        {"X_bumerang.png", icon(boomerang)},
        {"X_fire.png", icon(fireball)},
        {"X_hammer.png", icon(hammer)},
        {"X_run.png", icon(speedLines)},
        {"X_sword.png", icon(sword)},
        {"Y.png", [&] { return letterButton(text, "Y"); }},
        {"Y_ps.png", [] { return shapeButton(3); }},
        {"Y_blank.png", blank},
        {"Y_bomb.png", icon(bomb)},
        {"Y_bumerang.png", icon(boomerang)},
        {"Y_fire.png", icon(fireball)},
        {"Y_hammer.png", icon(hammer)},
        {"Y_run.png", icon(speedLines)},
        {"Y_statue.png", icon(statue)},
        {"Y_sword.png", icon(sword)},
        {"Select.png", [&] { return pill(text, "DROP", -1); }},
        {"RunOff.png", [&] { return pill(text, "RUN", 0); }},
        {"RunOn.png", [&] { return pill(text, "RUN", 1); }},
        {"KeysShowOff.png", [] { return padToggle(false); }},
        {"KeysShow.png", [] { return padToggle(true); }},
        {"SBorder.png", [] { return squareButton(192, 72); }},
        {"AStick.png", [] { return roundButton(); }},
        {"EnterCheats.png", [&] { return wordButton(text, "CODE"); }},
    };
    // Adding or removing a row stops the build until this number is changed too.
    static_assert(sizeof(entries) / sizeof(entries[0]) == 50, "the pad has 50 pictures");

    bool ok = true;
    // savePng stands before && so that it runs even after a failure: one bad file makes the result
    // false, but the rest are still written.
    for (const Entry& e : entries)
        ok = e.draw().savePng(dir + e.file) && ok;
    return ok;
}

} // namespace Touch
