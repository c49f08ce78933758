#pragma once
// Outline and bitmap fonts through FreeType: glyphs rendered once per size
// into pictures, kept in a bounded cache, and looked up in the other loaded
// fonts when this one lacks them.

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/picture.h"
#include "fontman/font_engine_base.h"

typedef struct FT_FaceRec_* FT_Face;

void initializeFreeType();
void closeFreeType();

class TtfFont : public BaseFontEngine
{
public:
    struct TheGlyph
    {
        StdPicture* tx = nullptr;
        uint32_t width = 0;
        uint32_t height = 0;
        int32_t left = 0;
        int32_t top = 0;
        int32_t advance_x = 0;
        int32_t advance_y = 0;
    };

    //! Requested pixel sizes are kept within this range.
    static constexpr uint32_t c_minSize = 4;
    static constexpr uint32_t c_maxSize = 256;
    //! At most this many glyphs stay cached per font; the least recently used go first.
    static constexpr size_t c_cacheLimit = 4096;
    static const TheGlyph dummyGlyph;

    TtfFont();
    ~TtfFont() override;
    TtfFont(const TtfFont&) = delete;
    TtfFont& operator=(const TtfFont&) = delete;

    bool loadFont(const std::string& path);
    bool loadFont(const char* mem, size_t size);

    void setAntiAlias(bool enable) { m_enableAntialias = enable; }
    bool antiAlias() const { return m_enableAntialias; }
    void setBitmapSize(int size) { m_bitmapSize = size; }
    int bitmapSize() const { return m_bitmapSize; }
    void setDoublePixel(bool enable) { m_doublePixel = enable; }
    bool doublePixel() const { return m_doublePixel; }
    void setLanguages(const std::string& langs) { m_languages = langs; }
    void setFontName(const std::string& name) { m_fontName = name; }
    bool hasLanguage(const std::string& code) const;

    //! The cached glyph, made when missing (size clamped to the allowed range).
    const TheGlyph& getGlyph(uint32_t size, char32_t ch);
    //! Draws one glyph with its baseline at y; gives its width.
    int drawGlyphB(const char* utf8char, size_t left, int32_t x, int32_t y, uint32_t size, uint32_t scale,
                   bool outline, QzColor color, QzColor outlineColor);

    Qel_Size glyphSize(const char* utf8char, size_t left, uint32_t charNum, uint32_t fontSize) override;
    Qel_Size printText(const char* text, size_t len, int32_t x, int32_t y, QzColor color, uint32_t fontSize,
                       CropInfo* crop) override;
    bool isLoaded() const override { return m_isReady; }
    std::string getFontName() const override { return m_fontName; }
    FontType getFontType() const override { return FONT_TTF; }

    size_t cachedGlyphs() const { return m_cache.size(); }
    void setCacheLimit(size_t limit) { m_cacheLimit = limit ? limit : 1; }
    //! Whether this face itself has the character.
    bool hasChar(char32_t ch) const;

private:
    struct Entry
    {
        TheGlyph glyph;
        std::unique_ptr<StdPicture> picture;
        std::list<uint64_t>::iterator lru;
    };

    bool finishLoad(bool logIt);
    bool render(uint32_t size, char32_t ch, Entry& e);
    void setPixelSize(uint32_t size, const char* where);

    bool m_isReady = false;
    std::string m_fontName;
    std::string m_languages;
    uint32_t m_recentPixelSize = 10;
    FT_Face m_face = nullptr;
    bool m_enableAntialias = true;
    bool m_doublePixel = false;
    int m_bitmapSize = 0;
    std::unordered_map<uint64_t, Entry> m_cache;
    std::list<uint64_t> m_lru;
    std::vector<char> m_memory;
    size_t m_cacheLimit = c_cacheLimit;
};
