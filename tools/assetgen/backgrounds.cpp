// Section backgrounds. Each picture is drawn for the way its recipe repeats
// it (PackLayout::background2Layout): the rows and columns that meet when the
// engine lays copies side by side, stacks them or fills beside them with the
// picture's corner colours must continue each other.

#include "art.h"

#include "pack_layout.h"

#include <algorithm>
#include <cmath>

namespace Art
{

namespace
{

constexpr double pi = 3.14159265358979323846;

struct Mood
{
    Rgba skyTop, skyBottom, hillFar, hillNear;
};

const Mood s_moods[5] = {
    {rgb(110, 170, 240), rgb(200, 230, 250), rgb(140, 190, 200), rgb(70, 150, 80)}, // day
    {rgb(250, 150, 90), rgb(250, 220, 160), rgb(200, 150, 140), rgb(150, 110, 80)}, // dusk
    {rgb(20, 24, 60), rgb(70, 60, 120), rgb(60, 60, 110), rgb(40, 40, 80)},         // night
    {rgb(40, 90, 80), rgb(120, 180, 150), rgb(80, 130, 110), rgb(40, 100, 70)},     // forest
    {rgb(60, 40, 40), rgb(140, 90, 70), rgb(110, 70, 60), rgb(80, 40, 30)},         // ember
};

// One frame of a picture: rows y0 .. y0 + h of a canvas w wide.
struct Frame
{
    Canvas& c;
    int y0, h, index, number;
    int w() const { return c.width(); }
};

// A vertical gradient over rows [a, b) in bands of eight rows, the same
// colour along each row (so strips shifted sideways still meet).
void sky(Frame& f, int a, int b, Rgba top, Rgba bottom)
{
    for (int y = a; y < b; y++)
    {
        const double t = double(((y - a) / 8) * 8) / std::max(1, b - a - 1);
        f.c.rect(0, f.y0 + y, f.w(), 1, mix(top, bottom, t));
    }
}

void band(Frame& f, int a, int b, Rgba col)
{
    f.c.rect(0, f.y0 + a, f.w(), b - a, col);
}

// A range of hills whose outline repeats every picture width; filled down to
// row `end` of the frame.
void hills(Frame& f, double base, double amp, int waves, double phase, int end, Rgba col)
{
    const int w = f.w();
    for (int x = 0; x < w; x++)
    {
        const double u = x * 2 * pi / w;
        const int top =
            int(base + amp * std::sin(u * waves + phase) + amp * 0.5 * std::sin(u * (waves * 2 + 1)));
        if (top >= end)
            continue;
        f.c.rect(x, f.y0 + top, 1, end - top, col);
        f.c.rect(x, f.y0 + top, 1, 2, shade(col, 0.3));
    }
}

// Shapes drawn a picture width to either side as well, so that a shape
// crossing the right edge goes on at the left one.
void wrappedEllipse(Frame& f, double cx, double cy, double rx, double ry, Rgba col)
{
    for (int k = -1; k <= 1; k++)
        f.c.ellipse(cx + k * f.w(), f.y0 + cy, rx, ry, col);
}

void cloud(Frame& f, double cx, double cy)
{
    const Rgba white = rgb(255, 255, 255, 200);
    wrappedEllipse(f, cx, cy, 40, 12, white);
    wrappedEllipse(f, cx + 22, cy - 6, 26, 12, white);
}

// Clouds or stars between rows a and b, clear of both.
void weather(Frame& f, const Mood& m, int a, int b, double drift)
{
    const bool night = m.skyTop.r < 30;
    if (night)
    {
        for (int s = 0; s < 24; s++)
        {
            const uint32_t q = mixHash(uint32_t(f.index * 100 + s), uint32_t(f.number));
            const int span = std::max(1, b - a - 8);
            const int x = int(q % uint32_t(f.w() - 2));
            f.c.rect(x, f.y0 + a + 4 + int((q >> 10) % uint32_t(span)), 2, 2, rgb(255, 255, 220));
        }
        return;
    }
    if (b - a < 40)
        return;
    for (int s = 0; s < 3; s++)
    {
        const double cx = double((s * 173 + f.index * 37) % f.w()) + drift;
        const double cy = a + 20 + (b - a - 34) * (0.15 + 0.3 * s);
        cloud(f, cx, cy);
    }
}

// Scattered darker blobs between rows a and b, clear of both: rock in walls
// and in the ground that repeats.
void rocks(Frame& f, int a, int b, Rgba base, int count)
{
    for (int i = 0; i < count; i++)
    {
        const uint32_t q = mixHash(uint32_t(f.index * 131 + i), 7);
        const double r = 4 + q % 7;
        if (b - a < 2 * r + 6)
            return;
        const double cy = a + r + 3 + double((q >> 8) % uint32_t(b - a - 2 * r - 6));
        wrappedEllipse(f, double((q >> 16) % uint32_t(f.w())), cy, r * 1.6, r, shade(base, -0.25));
    }
}

const Mood& moodOf(int index)
{
    // The first pictures are the everyday sky and hills; the others vary.
    return s_moods[index <= 3 ? 0 : mixHash(uint32_t(index), 31) % 5];
}

// Sky, two ranges of hills and their ground: drawn once between its top colour
// (the sky's first row) and its bottom colour (the ground's last row).
void scene(Frame& f, const Mood& m, double drift, double shift)
{
    sky(f, 0, f.h, m.skyTop, m.skyBottom);
    weather(f, m, 0, int(f.h * 0.5), drift);
    hills(f, f.h * 0.55, f.h * 0.06, 2, f.index + shift, f.h, m.hillFar);
    hills(f, f.h * 0.75, f.h * 0.05, 3, f.index * 2 + shift, f.h, m.hillNear);
}

// A picture that repeats whole up and down: its top and bottom rows are one
// plain colour, whatever it shows lies between them.
void verticalTile(Frame& f, const Mood& m, double drift)
{
    const int style = (f.index == 2 || f.index == 36) ? 0 : int(mixHash(uint32_t(f.index), 5) % 4);
    switch (style)
    {
    case 0: // open sky (also the far layer behind the hills of other types)
        band(f, 0, f.h, m.skyBottom);
        weather(f, m, int(f.h * 0.1), int(f.h * 0.9), drift);
        break;
    case 1: // rock wall
    {
        const Rgba rock = shade(m.hillNear, -0.35);
        band(f, 0, f.h, rock);
        rocks(f, 0, f.h, rock, 40);
        break;
    }
    case 2: // deep water with bubbles
    {
        const Rgba water = rgb(30, 70, 130);
        band(f, 0, f.h, water);
        for (int i = 0; i < 30; i++)
        {
            const uint32_t q = mixHash(uint32_t(f.index * 17 + i), 3);
            const double r = 2 + q % 5;
            const double cy =
                r + 3 +
                std::fmod(double((q >> 8) % uint32_t(f.h - 2 * r - 6)) - drift * 2 + f.h, f.h - 2 * r - 6);
            wrappedEllipse(f, double((q >> 16) % uint32_t(f.w())), cy, r, r, rgb(160, 210, 250, 160));
        }
        break;
    }
    default: // castle bricks: 20 rows and 32 columns divide the picture
    {
        const Rgba brick = shade(m.hillFar, -0.2);
        band(f, 0, f.h, brick);
        for (int y = 0; y < f.h; y += 20)
        {
            f.c.rect(0, f.y0 + y + 18, f.w(), 2, shade(brick, -0.3));
            for (int x = (y / 20 % 2) * 16; x < f.w(); x += 32)
                f.c.rect(x, f.y0 + y, 2, 18, shade(brick, -0.3));
        }
        break;
    }
    }
}

// A cave repeated flipped up and down: stalagmites on a rock floor.
void mirrorCave(Frame& f, const Mood& m, double shift)
{
    const Rgba air = shade(m.skyTop, -0.6), rock = shade(m.hillNear, -0.3);
    sky(f, 0, f.h, air, shade(m.skyBottom, -0.5));
    for (int i = 0; i < 9; i++)
    {
        const uint32_t q = mixHash(uint32_t(f.index * 7 + i), 9);
        const double x = double(i * f.w() / 9 + int(q % 30));
        const double tip = f.h * (0.55 + 0.2 * ((q >> 8) % 100) / 100.0) + 6 * std::sin(shift + i);
        for (int k = -1; k <= 1; k++)
            f.c.triangle(x - 30 + k * f.w(), f.y0 + f.h * 0.9, x + 30 + k * f.w(), f.y0 + f.h * 0.9,
                         x + k * f.w(), f.y0 + tip, rock);
    }
    hills(f, f.h * 0.88, f.h * 0.02, 4, f.index, f.h, rock);
}

// Drawn once at the section's top; its bottom rows repeat downward.
void topRepeat(Frame& f, const Mood& m, int repeat)
{
    const int head = f.h - repeat;
    const Rgba ground = shade(m.hillNear, -0.25);
    sky(f, 0, head, m.skyTop, m.skyBottom);
    weather(f, m, 0, int(head * 0.45), 0);
    hills(f, head * 0.6, head * 0.06, 2, f.index, head, m.hillFar);
    hills(f, head * 0.8, head * 0.05, 3, f.index * 2, head, m.hillNear);
    band(f, head - 4, head, ground);
    band(f, head, f.h, ground);
    rocks(f, head, f.h, ground, repeat / 24);
}

// Its top rows repeat upward and its bottom rows downward: a plain sky above,
// the hills between, plain ground below.
void centreRepeat(Frame& f, const Mood& m, int up, int down, double drift, double shift)
{
    const int groundTop = f.h - down;
    const Rgba ground = shade(m.hillNear, -0.25);
    band(f, 0, groundTop, m.skyBottom);
    weather(f, m, 0, up, drift);
    const int mid = groundTop - up;
    hills(f, up + mid * 0.35, mid * 0.1, 2, f.index + shift, groundTop, m.hillFar);
    hills(f, up + mid * 0.7, mid * 0.08, 3, f.index * 2 + shift, groundTop, m.hillNear);
    band(f, groundTop - 2, f.h, ground);
}

// Repeated both ways, each row one pixel over the last: a wall whose edge rows
// are plain.
void tile(Frame& f, const Mood& m)
{
    const Rgba base = shade(m.hillFar, -0.45);
    band(f, 0, f.h, base);
    rocks(f, 0, f.h - 2, base, 36);
}

// Strips of their own parallax: every row of the upper strips is one colour
// but for clouds kept inside their strip; the hills stand in the last strip.
void strips(Frame& f, const Mood& m, const std::vector<int>& rows)
{
    const int last = rows.back();
    sky(f, 0, f.h, m.skyTop, m.skyBottom);
    int a = 0;
    for (int b : rows)
    {
        if (b - a >= 60)
            cloud(f, double((a * 7 + f.index * 37) % f.w()), (a + b) / 2.0 + 3);
        a = b;
    }
    const int bottom = f.h - last;
    hills(f, last + bottom * 0.4, bottom * 0.08, 2, f.index, f.h, m.hillFar);
    hills(f, last + bottom * 0.7, bottom * 0.06, 3, f.index * 2, f.h, m.hillNear);
}

} // namespace

Canvas background2(int i)
{
    using R = PackLayout::Background2Role;
    const int w = PackLayout::background2Width(i), h = PackLayout::background2Height(i);
    const bool animated = PackLayout::background2Animated(i);
    const int fh = PackLayout::background2FrameHeight(i);
    const PackLayout::Background2Layout layout = PackLayout::background2Layout(i);
    const Mood& m = moodOf(i);
    Canvas c(w, h);
    for (int n = 0; n < (animated ? 4 : 1); n++)
    {
        Frame f{c, n * fh, std::min(fh, h - n * fh), i, n};
        const double drift = animated ? n * 6 : 0;
        const double shift = animated ? n * 2 * pi / 4 : 0;
        switch (layout.role)
        {
        case R::Front:
            // over a far picture: only the hills, the sky stays transparent
            hills(f, f.h * 0.62, f.h * 0.05, 2, i + shift, f.h, m.hillFar);
            hills(f, f.h * 0.75, f.h * 0.05, 3, i * 2 + shift, f.h, m.hillNear);
            break;
        case R::VerticalTile:
            verticalTile(f, m, drift);
            break;
        case R::Mirror:
            mirrorCave(f, m, shift);
            break;
        case R::TopRepeat:
            topRepeat(f, m, layout.repeatDown);
            break;
        case R::CentreRepeat:
            centreRepeat(f, m, layout.repeatUp, layout.repeatDown, drift, shift);
            break;
        case R::Tile:
            tile(f, m);
            break;
        case R::Strips:
            strips(f, m, layout.stripRows);
            break;
        case R::Single:
            scene(f, m, drift, shift);
            break;
        }
    }
    return c;
}

} // namespace Art
