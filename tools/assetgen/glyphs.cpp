/*
 * Turns characters into outlined pixels with FreeType. The constructor opens the library and one
 * face, and both drawing methods do nothing without a face. Each character is rendered into its
 * own small canvas, outlined there and then pasted, so the outline follows only the glyph and not
 * what lies beneath it.
 */
#include "glyphs.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>

GlyphPainter::GlyphPainter(const std::string& fontFile)
{
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0)
        return;
    // Stored before the face is opened, so the destructor still releases the library when the font
    // fails to load.
    m_lib = lib;
    FT_Face face = nullptr;
    if (FT_New_Face(lib, fontFile.c_str(), 0, &face) != 0)
    {
        std::fprintf(stderr, "assetgen: cannot open the font %s\n", fontFile.c_str());
        return;
    }
    m_face = face;
}

GlyphPainter::~GlyphPainter()
{
    // The face goes first: closing the library would free it too and leave this pointer dangling.
    if (m_face)
        FT_Done_Face(static_cast<FT_Face>(m_face));
    if (m_lib)
        FT_Done_FreeType(static_cast<FT_Library>(m_lib));
}

namespace
{

// Renders a glyph into a scratch canvas: coverage as alpha of the fill colour.
bool render(FT_Face face, char32_t code, int pixelSize, Canvas& out, int& left, int& top, int& advance,
            Rgba fill)
{
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixelSize));
    if (FT_Load_Char(face, code, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) != 0)
        return false;
    const FT_GlyphSlot g = face->glyph;
    const FT_Bitmap& b = g->bitmap;
    left = g->bitmap_left;
    top = g->bitmap_top;
    advance = int(g->advance.x >> 6);
    // One spare pixel on each side gives outline() room around the glyph.
    out = Canvas(int(b.width) + 2, int(b.rows) + 2);
    for (unsigned y = 0; y < b.rows; y++)
        for (unsigned x = 0; x < b.width; x++)
        {
            const unsigned char* row = b.buffer + y * unsigned(b.pitch < 0 ? -b.pitch : b.pitch);
            // Monochrome bitmaps pack eight pixels into a byte, leftmost in the highest bit: x =
            // 10 reads byte 1 shifted right by 5.
            const bool on = (row[x / 8] >> (7 - x % 8)) & 1;
            if (on)
                out.put(int(x) + 1, int(y) + 1, fill);
        }
    return true;
}

} // namespace

void GlyphPainter::glyph(Canvas& c, char32_t code, int x, int y, int cw, int ch, int pixelSize, Rgba fill,
                         Rgba outline)
{
    if (!m_face)
        return;
    FT_Face face = static_cast<FT_Face>(m_face);
    Canvas g(1, 1);
    int left = 0, top = 0, adv = 0;
    if (!render(face, code, pixelSize, g, left, top, adv, fill))
        return;
    g.outline(outline);
    const int ascender = int(face->size->metrics.ascender >> 6);
    const int gx = x + (cw - g.width()) / 2;
    const int baseline = y + (ch + ascender) / 2 - 1;
    int gy = baseline - top - 1;
    // Keeps the glyph inside its cell; one taller than the cell is pinned to the top edge.
    gy = std::max(y, std::min(gy, y + ch - g.height()));
    c.paste(g, gx, gy);
}

int GlyphPainter::text(Canvas& c, const std::string& s, int x, int y, int pixelSize, Rgba fill, Rgba outline)
{
    if (!m_face)
        return 0;
    FT_Face face = static_cast<FT_Face>(m_face);
    int pen = x;
    for (char ch : s)
    {
        Canvas g(1, 1);
        int left = 0, top = 0, adv = 0;
        // Each byte is taken as one character code. One that can't be rendered is skipped without
        // moving the pen.
        if (!render(face, char32_t(static_cast<unsigned char>(ch)), pixelSize, g, left, top, adv, fill))
            continue;
        g.outline(outline);
        const int ascender = int(face->size->metrics.ascender >> 6);
        c.paste(g, pen + left - 1, y + ascender - top - 1);
        // The extra pixel makes room for the outline and is part of the returned width, after the
        // last character too.
        pen += adv + 1;
    }
    return pen - x;
}
