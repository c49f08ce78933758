/*
 * Declares a font that owns its pictures and a table from character to cell. Call loadFont with
 * the font's ini file; it calls loadFontMap for the maps listed there. isLoaded turns true once a
 * map has been read and the table has at least one character.
 */
#pragma once
// Fonts drawn from glyph sheets: pictures cut into cells, one character each.

#include <memory>
#include <unordered_map>
#include <vector>

#include "core/picture.h"
#include "fontman/font_engine_base.h"

class RasterFont : public BaseFontEngine
{
public:
    // One character's cell. While valid is false, tx is null and the cell must not be drawn.
    struct RasChar
    {
        bool valid = false;
        // Borrowed from m_texturesBank, which owns the picture.
        StdPicture* tx = nullptr;
        uint8_t trim_left = 0;
        uint8_t trim_right = 0;
        // Top left corner of the cell, in pixels of the picture.
        int16_t x = 0;
        int16_t y = 0;
    };

    //! At most this many font maps a font lists.
    static constexpr uint64_t c_maxTables = 256;

    RasterFont();
    ~RasterFont() override;
    // Cells point into this object's own pictures, so a copied table would point into another
    // font's.
    RasterFont(const RasterFont&) = delete;
    RasterFont& operator=(const RasterFont&) = delete;

    void loadFont(const std::string& font_ini);
    void loadFontMap(const std::string& fontmap_ini);

    Qel_Size glyphSize(const char* utf8char, size_t left, uint32_t charNum, uint32_t fontSize) override;
    Qel_Size printText(const char* text, size_t len, int32_t x, int32_t y, QzColor color, uint32_t fontSize,
                       CropInfo* crop) override;
    bool isLoaded() const override { return m_isReady; }
    std::string getFontName() const override { return m_fontName; }
    FontType getFontType() const override { return FONT_RASTER; }

    uint32_t letterWidth() const { return m_letterWidth; }
    uint32_t letterHeight() const { return m_letterHeight; }
    const RasChar* charInfo(char32_t c) const;

private:
    bool m_isReady = false;
    std::string m_ttfFallback;
    QzColor m_ttfColor{255, 255, 255, 255};
    bool m_ttfOutlines = false;
    QzColor m_ttfOutlinesColor{0, 0, 0, 255};
    int m_ttfSize = -1;
    uint32_t m_letterWidth = 0;
    uint32_t m_letterHeight = 0;
    int32_t m_interLetterSpace = 0;
    uint32_t m_spaceWidth = 0;
    uint32_t m_newlineOffset = 0;
    int32_t m_glyphOffsetX = 0;
    int32_t m_glyphOffsetY = 0;
    // Grid of the map read last; the letter size above does not follow it.
    uint32_t m_matrixWidth = 0;
    uint32_t m_matrixHeight = 0;
    std::string m_fontName;
    std::unordered_map<char32_t, RasChar> m_charMap;
    std::vector<std::unique_ptr<StdPicture>> m_texturesBank;
};

//! A name from a font description is a plain file name (no folder part, not "." or "..").
bool fontPlainFileName(const std::string& name);
