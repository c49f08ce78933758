#pragma once
// The four fonts of the old engine, drawn from the interface pictures; font 4
// falls back to a glyph sheet built into the program.

#include <string>
#include <unordered_map>

#include "core/picture.h"
#include "fontman/font_engine_base.h"

extern const unsigned char c_hardcoded_font_bytes[749];

class LegacyFont : public BaseFontEngine
{
public:
    struct RasChar
    {
        uint8_t tx = 0;
        bool valid = false;
        uint16_t x = 0;
        uint16_t y = 0;
        uint8_t w = 0;
        uint8_t h = 0;
        uint8_t width = 0;
    };

    /*!
     * Where the fonts find the interface pictures ("Font1_%d", "Font2_%d",
     * "Font2S"): installed by the interface graphics set. Without it, or for a
     * picture it does not know, font 4 draws from the built-in sheet.
     */
    static StdPicture* (*s_uiPicture)(const std::string& name);

    explicit LegacyFont(int type);
    ~LegacyFont() override = default;

    void loadFont(int type);
    //! Replaces the picture's content with the built-in glyph sheet (drawn at twice its size).
    static void LoadHardcodedFont(StdPicture& tx);

    Qel_Size glyphSize(const char* utf8char, size_t left, uint32_t charNum, uint32_t fontSize) override;
    Qel_Size printText(const char* text, size_t len, int32_t x, int32_t y, QzColor color, uint32_t fontSize,
                       CropInfo* crop) override;
    bool isLoaded() const override { return m_isReady; }
    std::string getFontName() const override { return m_fontName; }
    FontType getFontType() const override { return FONT_LEGACY; }

    const RasChar* charInfo(char32_t c) const;

private:
    bool m_isReady = false;
    std::string m_fontName;
    StdPicture* m_textures[10] = {};
    uint32_t m_spaceWidth = 0;
    uint32_t m_lineHeight = 0;
    std::unordered_map<char32_t, RasChar> m_charMap;
    //! font 4 without an interface picture keeps the built-in sheet here
    StdPicture m_builtIn;
    bool m_usesFont2_3 = false;
};
