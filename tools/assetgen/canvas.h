#pragma once
// A small RGBA drawing surface for the asset generator: filled shapes with a
// one-pixel dark outline, saved as PNG.

#include <cstdint>
#include <string>
#include <vector>

struct Rgba
{
    uint8_t r = 0, g = 0, b = 0, a = 0;
};

constexpr Rgba rgb(int r, int g, int b, int a = 255)
{
    return Rgba{static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b),
                static_cast<uint8_t>(a)};
}

// Lighter (k > 0) or darker (k < 0) copy of a colour, k in -1..1.
Rgba shade(Rgba c, double k);
Rgba mix(Rgba a, Rgba b, double t);

class Canvas
{
public:
    Canvas(int w, int h);

    int width() const { return m_w; }
    int height() const { return m_h; }

    Rgba get(int x, int y) const;
    // Plain store, clipped to the surface.
    void put(int x, int y, Rgba c);
    // Alpha-blended store, clipped.
    void blend(int x, int y, Rgba c);

    void fill(Rgba c);
    void rect(int x, int y, int w, int h, Rgba c);
    // A filled rectangle with a dark outline and a light top-left bevel.
    void box(int x, int y, int w, int h, Rgba c, Rgba outline);
    void frame(int x, int y, int w, int h, Rgba c, int thickness = 1);
    void ellipse(double cx, double cy, double rx, double ry, Rgba c);
    // Filled ellipse with an outline ring of one pixel.
    void blob(double cx, double cy, double rx, double ry, Rgba c, Rgba outline);
    void triangle(double x0, double y0, double x1, double y1, double x2, double y2, Rgba c);
    void line(int x0, int y0, int x1, int y1, Rgba c);
    // Draws another canvas at (x, y) with alpha blending.
    void paste(const Canvas& src, int x, int y);
    // Adds a one-pixel outline of colour c around every opaque area.
    void outline(Rgba c);

    // Writes a PNG (8 bits a channel, without alpha when every pixel is opaque,
    // rows unfiltered); false (with a message on stderr) when it fails.
    bool savePng(const std::string& path) const;

private:
    int m_w, m_h;
    std::vector<Rgba> m_px;
};

// Deterministic small hash for per-type variation.
uint32_t mixHash(uint32_t a, uint32_t b = 0);
