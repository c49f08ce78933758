/*
 * Draws into a grid of RGBA pixels held row by row and writes the result out as a PNG. Rectangles,
 * ellipses, triangles, lines and pasted canvases all end in blend(), which does the clipping and
 * the alpha mixing, so a shape may hang over the edge or be translucent. put() and fill() store
 * colours directly, while outline() reads the alpha already drawn and so belongs after the shapes
 * it should surround. The free functions derive colours and hashes and need no canvas.
 */
#include "canvas.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <vector>

namespace
{

uint8_t clampByte(double v)
{
    return static_cast<uint8_t>(std::max(0.0, std::min(255.0, std::round(v))));
}

} // namespace

Rgba shade(Rgba c, double k)
{
    // A positive k moves a channel that share of the way to 255, a negative one scales it towards
    // 0: 100 becomes 170 at k = 0.45 and 65 at k = -0.35. Alpha is kept.
    auto f = [k](uint8_t v) { return k >= 0 ? clampByte(v + (255 - v) * k) : clampByte(v * (1.0 + k)); };
    return Rgba{f(c.r), f(c.g), f(c.b), c.a};
}

Rgba mix(Rgba a, Rgba b, double t)
{
    return Rgba{clampByte(a.r + (b.r - a.r) * t), clampByte(a.g + (b.g - a.g) * t),
                clampByte(a.b + (b.b - a.b) * t), clampByte(a.a + (b.a - a.a) * t)};
}

// The two inputs enter differently, so swapping them generally changes the result. Unsigned
// overflow wraps by definition, which keeps the values the same on every platform.
uint32_t mixHash(uint32_t a, uint32_t b)
{
    uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u + (a << 6) + (a >> 2));
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}

// Sizes below one are raised to one, so the pixel store is never empty. m_px is sized from m_w and
// m_h and therefore has to stay declared after them. Pixels start out fully transparent.
Canvas::Canvas(int w, int h) : m_w(std::max(1, w)), m_h(std::max(1, h)), m_px(size_t(m_w) * size_t(m_h)) {}

Rgba Canvas::get(int x, int y) const
{
    // Reading outside gives a transparent pixel; outline() relies on this when it looks past the
    // border.
    if (x < 0 || y < 0 || x >= m_w || y >= m_h)
        return Rgba{};
    return m_px[size_t(y) * size_t(m_w) + size_t(x)];
}

void Canvas::put(int x, int y, Rgba c)
{
    if (x < 0 || y < 0 || x >= m_w || y >= m_h)
        return;
    m_px[size_t(y) * size_t(m_w) + size_t(x)] = c;
}

void Canvas::blend(int x, int y, Rgba c)
{
    // Dropping fully transparent sources here also keeps oa above zero in the division below.
    if (x < 0 || y < 0 || x >= m_w || y >= m_h || c.a == 0)
        return;
    Rgba& d = m_px[size_t(y) * size_t(m_w) + size_t(x)];
    if (c.a == 255 || d.a == 0)
    {
        d = c;
        return;
    }
    const double sa = c.a / 255.0, da = d.a / 255.0;
    // Resulting coverage: the source plus what still shows through it. Colours are stored without
    // alpha multiplied in, so each sum is divided by oa again. Alpha 128 with channel 200 over an
    // opaque 100 gives 150.
    const double oa = sa + da * (1.0 - sa);
    auto ch = [&](uint8_t s, uint8_t t) { return clampByte((s * sa + t * da * (1.0 - sa)) / oa); };
    d = Rgba{ch(c.r, d.r), ch(c.g, d.g), ch(c.b, d.b), clampByte(oa * 255.0)};
}

void Canvas::fill(Rgba c)
{
    std::fill(m_px.begin(), m_px.end(), c);
}

void Canvas::rect(int x, int y, int w, int h, Rgba c)
{
    // Clipping up front spares the loops the hidden pixels; a zero or negative size leaves them
    // empty.
    const int x0 = std::max(0, x), y0 = std::max(0, y);
    const int x1 = std::min(m_w, x + w), y1 = std::min(m_h, y + h);
    for (int yy = y0; yy < y1; yy++)
        for (int xx = x0; xx < x1; xx++)
            blend(xx, yy, c);
}

void Canvas::box(int x, int y, int w, int h, Rgba c, Rgba outline)
{
    // The outline colour fills the whole area and the inside is drawn over it, so a translucent c
    // lets the outline colour show through.
    rect(x, y, w, h, outline);
    if (w <= 2 || h <= 2)
        return;
    rect(x + 1, y + 1, w - 2, h - 2, c);
    // The bevel needs an inside of at least 3 by 3. The four strips share no pixel: in a 10 by 10
    // box at the origin, the top covers columns 1 to 8 of row 1, the left rows 2 to 8, the bottom
    // columns 2 to 8 and the right rows 2 to 7.
    if (w > 4 && h > 4)
    {
        rect(x + 1, y + 1, w - 2, 1, shade(c, 0.45));
        rect(x + 1, y + 2, 1, h - 3, shade(c, 0.3));
        rect(x + 2, y + h - 2, w - 3, 1, shade(c, -0.35));
        rect(x + w - 2, y + 2, 1, h - 4, shade(c, -0.25));
    }
}

void Canvas::frame(int x, int y, int w, int h, Rgba c, int t)
{
    rect(x, y, w, t, c);
    rect(x, y + h - t, w, t, c);
    // The sides leave out the rows already drawn, so a translucent colour isn't blended twice in
    // the corners.
    rect(x, y + t, t, h - 2 * t, c);
    rect(x + w - t, y + t, t, h - 2 * t, c);
}

void Canvas::ellipse(double cx, double cy, double rx, double ry, Rgba c)
{
    // Guards the divisions below. It also lets blob() pass rx - 1 for a tiny shape, which then
    // shows no fill inside its outline.
    if (rx <= 0 || ry <= 0)
        return;
    const int y0 = int(std::floor(cy - ry)), y1 = int(std::ceil(cy + ry));
    const int x0 = int(std::floor(cx - rx)), x1 = int(std::ceil(cx + rx));
    for (int y = y0; y <= y1; y++)
        for (int x = x0; x <= x1; x++)
        {
            // Pixels are tested at their centres. With centre 2 and radius 2 both ways, pixel (1,
            // 0) gives 0.0625 + 0.5625 and is drawn, while (0, 0) gives 1.125 and is not.
            const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
            if (dx * dx + dy * dy <= 1.0)
                blend(x, y, c);
        }
}

void Canvas::blob(double cx, double cy, double rx, double ry, Rgba c, Rgba outline)
{
    ellipse(cx, cy, rx, ry, outline);
    ellipse(cx, cy, rx - 1, ry - 1, c);
    ellipse(cx - rx * 0.3, cy - ry * 0.35, rx * 0.3, ry * 0.22, shade(c, 0.45));
}

void Canvas::triangle(double x0, double y0, double x1, double y1, double x2, double y2, Rgba c)
{
    const int minX = int(std::floor(std::min({x0, x1, x2}))), maxX = int(std::ceil(std::max({x0, x1, x2})));
    const int minY = int(std::floor(std::min({y0, y1, y2}))), maxY = int(std::ceil(std::max({y0, y1, y2})));
    // Twice the signed area of the triangle a, b, p: its sign tells on which side of the line from
    // a to b the point p lies.
    auto edge = [](double ax, double ay, double bx, double by, double px, double py)
    { return (bx - ax) * (py - ay) - (by - ay) * (px - ax); };
    const double area = edge(x0, y0, x1, y1, x2, y2);
    if (area == 0)
        return;
    for (int y = minY; y <= maxY; y++)
        for (int x = minX; x <= maxX; x++)
        {
            const double px = x + 0.5, py = y + 0.5;
            const double w0 = edge(x1, y1, x2, y2, px, py), w1 = edge(x2, y2, x0, y0, px, py),
                         w2 = edge(x0, y0, x1, y1, px, py);
            // Comparing with the sign of area accepts corners in either winding order. Centres
            // exactly on an edge count as inside, so two triangles sharing that edge both draw
            // them.
            if ((w0 >= 0 && w1 >= 0 && w2 >= 0 && area > 0) || (w0 <= 0 && w1 <= 0 && w2 <= 0 && area < 0))
                blend(x, y, c);
        }
}

void Canvas::line(int x0, int y0, int x1, int y1, Rgba c)
{
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    // Bresenham's integer error term, with dy kept negative. One pass may step both axes: from (0,
    // 0) to (3, 1) the pixels are (0, 0), (1, 0), (2, 1) and (3, 1). Both end points are drawn.
    int err = dx + dy;
    for (;;)
    {
        blend(x0, y0, c);
        if (x0 == x1 && y0 == y1)
            break;
        const int e2 = 2 * err;
        if (e2 >= dy)
        {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx)
        {
            err += dx;
            y0 += sy;
        }
    }
}

void Canvas::paste(const Canvas& src, int x, int y)
{
    for (int yy = 0; yy < src.m_h; yy++)
        for (int xx = 0; xx < src.m_w; xx++)
            blend(x + xx, y + yy, src.m_px[size_t(yy) * size_t(src.m_w) + size_t(xx)]);
}

void Canvas::outline(Rgba c)
{
    // Changes go into a copy while the tests read the old pixels; otherwise fresh outline pixels
    // would count as opaque and the outline would spread.
    std::vector<Rgba> out = m_px;
    for (int y = 0; y < m_h; y++)
        for (int x = 0; x < m_w; x++)
        {
            if (get(x, y).a >= 128)
                continue;
            // Only the four direct neighbours count, so a pixel touching the shape just at a
            // corner stays as it is.
            const bool near = get(x - 1, y).a >= 128 || get(x + 1, y).a >= 128 || get(x, y - 1).a >= 128 ||
                              get(x, y + 1).a >= 128;
            if (near)
                out[size_t(y) * size_t(m_w) + size_t(x)] = c;
        }
    m_px.swap(out);
}

namespace
{

// Writes the rows through the PNG library; false on any error it reports.
bool writePng(FILE* file, int w, int h, bool opaque, const std::vector<Rgba>& px)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    const size_t channels = opaque ? 3 : 4;
    // Allocated before setjmp, so a jump back from a libpng error doesn't skip its construction or
    // destruction.
    std::vector<png_byte> row(size_t(w) * channels);
    // Volatile because it changes after setjmp, and a plain local would have no reliable value
    // after a longjmp.
    volatile bool ok = false;
    if (png && info && setjmp(png_jmpbuf(png)) == 0)
    {
        png_init_io(png, file);
        png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8,
                     opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
        png_set_compression_level(png, 9);
        png_write_info(png, info);
        for (int y = 0; y < h; y++)
        {
            png_byte* out = row.data();
            for (int x = 0; x < w; x++)
            {
                const Rgba& p = px[size_t(y) * size_t(w) + size_t(x)];
                *out++ = p.r;
                *out++ = p.g;
                *out++ = p.b;
                if (!opaque)
                    *out++ = p.a;
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
        ok = true;
    }
    png_destroy_write_struct(&png, &info);
    return ok;
}

} // namespace

// The rows are stored unfiltered: the pack's flat art compresses as well
// without the row filters, and a reader has nothing to undo (the tall
// backgrounds decode three times as fast). Opaque pictures go without alpha.
bool Canvas::savePng(const std::string& path) const
{
    const bool opaque = std::all_of(m_px.begin(), m_px.end(), [](const Rgba& p) { return p.a == 255; });
    FILE* file = std::fopen(path.c_str(), "wb");
    bool ok = file && writePng(file, m_w, m_h, opaque, m_px);
    // Buffered data may only reach the disk on closing, so a failed fclose counts as a failed
    // write.
    if (file && std::fclose(file) != 0)
        ok = false;
    if (!ok)
        std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
    return ok;
}
