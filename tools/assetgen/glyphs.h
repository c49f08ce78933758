#pragma once
// Text drawn into pictures: glyphs rasterised from a TrueType file.

#include "canvas.h"

#include <string>

class GlyphPainter
{
public:
    explicit GlyphPainter(const std::string& fontFile);
    ~GlyphPainter();
    GlyphPainter(const GlyphPainter&) = delete;
    GlyphPainter& operator=(const GlyphPainter&) = delete;

    bool ok() const { return m_face != nullptr; }
    // Draws one character with its cell's top-left at (x, y), centred in a
    // cell of cw by ch pixels, with a one-pixel outline.
    void glyph(Canvas& c, char32_t code, int x, int y, int cw, int ch, int pixelSize, Rgba fill,
               Rgba outline);
    // Draws a line of text from (x, y) and returns its width.
    int text(Canvas& c, const std::string& s, int x, int y, int pixelSize, Rgba fill, Rgba outline);

private:
    void* m_lib = nullptr;
    void* m_face = nullptr;
};
