/*
 * Draws and measures text with fixed-size glyphs cut out of pictures. loadFont fills a map from
 * character to picture cell and advance width, together with the space width and line height;
 * glyphSize and printText then work from that state alone. Pictures are looked up once, during
 * loadFont, so s_uiPicture has to be installed before a font is constructed. The requested font
 * size is ignored, since each cell has one size.
 */
#include "fontman/legacy_font.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "core/render.h"
#include "fontman/utf8.h"

StdPicture* (*LegacyFont::s_uiPicture)(const std::string& name) = nullptr;

static StdPicture* uiPicture(const std::string& name)
{
    return LegacyFont::s_uiPicture ? LegacyFont::s_uiPicture(name) : nullptr;
}

LegacyFont::LegacyFont(int type)
{
    loadFont(type);
}

// The returned pointer refers to an entry of m_charMap, so it is valid only until the next
// loadFont, which clears the map. Null means the font has no cell for the character.
const LegacyFont::RasChar* LegacyFont::charInfo(char32_t c) const
{
    auto it = m_charMap.find(c);
    return it == m_charMap.end() ? nullptr : &it->second;
}

void LegacyFont::loadFont(int type)
{
    m_charMap.clear();
    for (auto& t : m_textures)
        t = nullptr;
    m_usesFont2_3 = false;

    auto add = [this](char32_t c, uint8_t tx, uint16_t x, uint16_t y, uint8_t w, uint8_t h, uint8_t width)
    {
        // an existing entry is never replaced
        m_charMap.emplace(c, RasChar{tx, true, x, y, w, h, width});
    };

    switch (type)
    {
    case 2:
        m_fontName = "font3";
        m_textures[0] = uiPicture("Font2_1");
        m_textures[1] = uiPicture("Font2S");
        m_spaceWidth = 16;
        m_lineHeight = 18;
        for (int c = '0'; c <= '9'; c++)
            add(char32_t(c), 0, static_cast<uint16_t>((c - '0') * 16), 0, 15, 17, 16);
        for (int c = 'A'; c <= 'Z'; c++)
            add(char32_t(c), 0, static_cast<uint16_t>((10 + c - 'A') * 16), 0, 15, 17, 16);
        for (int c = 'a'; c <= 'z'; c++)
            add(char32_t(c), 0, static_cast<uint16_t>((36 + c - 'a') * 16), 0, 15, 17, 16);
        {
            // The column runs on across the four ranges, because the sheet packs them without
            // gaps: '!' is column 0, '/' is 14, ':' follows at 15 (x = 240) and '{' sits at 28 (x
            // = 448).
            int col = 0;
            for (auto range : {std::pair<int, int>{33, 47}, {58, 64}, {91, 96}, {123, 125}})
                for (int c = range.first; c <= range.second; c++)
                    add(char32_t(c), 1, static_cast<uint16_t>(col++ * 16), 0, 15, 17, 16);
        }
        break;

    case 3:
        m_fontName = "font1";
        m_textures[0] = uiPicture("Font2_2");
        m_spaceWidth = 16;
        m_lineHeight = 18;
        // Ascending order matters here. 'A' (65) also stores 'a' with y = 32 * 32 = 1024; when the
        // loop reaches 97, the cell at y = 2048 is refused because 'a' is already present. In the
        // same way 'm' inherits the advance of 20 from 'M'.
        for (int c = 33; c <= 126; c++)
        {
            const uint8_t adv = c == 'M' ? 20 : 18;
            const uint16_t y = static_cast<uint16_t>((c - 33) * 32);
            add(char32_t(c), 0, 2, y, 18, 16, adv);
            // small letters take the capital letters' cells
            add(char32_t(std::tolower(c)), 0, 2, y, 18, 16, adv);
        }
        break;

    case 4:
        m_fontName = "font2";
        m_textures[0] = uiPicture("Font2_3");
        m_usesFont2_3 = true;
        if (!m_textures[0])
            m_textures[0] = &m_builtIn;
        m_spaceWidth = 18;
        m_lineHeight = 18;
        for (int c = 33; c <= 126; c++)
            add(char32_t(c), 0, 0, static_cast<uint16_t>((c - 33) * 16), 18, 16, c == 'M' ? 20 : 18);
        break;

    // Any other type gives a digits-only font with one picture per digit, so the picture index
    // equals the digit and each cell starts at 0, 0.
    default:
        m_fontName = "numeric";
        for (int d = 0; d <= 9; d++)
        {
            m_textures[d] = uiPicture("Font1_" + std::to_string(d));
            add(char32_t('0' + d), static_cast<uint8_t>(d), 0, 0, 16, 14, 18);
        }
        m_spaceWidth = 18;
        m_lineHeight = 16;
        break;
    }

    m_isReady = true;
}

void LegacyFont::LoadHardcodedFont(StdPicture& tx)
{
    // The logical size is twice the 8 by 749 bitmap, which lets the cell coordinates of font 4
    // address this sheet as they do the interface picture.
    tx.reset();
    tx.w = 16;
    tx.h = 1498;

    std::vector<uint8_t> pixels(8 * 749 * 4, 0);
    for (size_t row = 0; row < 749; row++)
    {
        for (int bit = 0; bit < 8; bit++)
        {
            // One byte is one row of eight pixels, with the highest bit leftmost. Set bits become
            // opaque white and the others stay fully transparent.
            if (c_hardcoded_font_bytes[row] & (0x80 >> bit))
            {
                uint8_t* p = &pixels[(row * 8 + static_cast<size_t>(bit)) * 4];
                p[0] = p[1] = p[2] = p[3] = 255;
            }
        }
    }
    AbstractRender_t::loadTexture(tx, 8, 749, pixels.data(), 32);
}

Qel_Size LegacyFont::glyphSize(const char* utf8char, size_t left, uint32_t charNum, uint32_t)
{
    Qel_Size ret{0, static_cast<int32_t>(m_lineHeight)};
    size_t step = 0;
    const char32_t ch = FontManager::utf8Char(utf8char, left, &step);
    if (ch == '\n' || ch == '\r')
        return ret;
    if (ch == '\t')
    {
        const uint32_t s = m_spaceWidth ? m_spaceWidth : 1;
        // Advances to the next multiple of four space widths: with s = 18 and charNum = 40, 40 /
        // 18 is 2, so the width is 18 * (4 - 2) = 36. At 0 it is the full 72.
        ret.w = static_cast<int32_t>(s * (4 - ((charNum / s) % 4)));
        return ret;
    }
    auto it = m_charMap.find(ch);
    ret.w = static_cast<int32_t>((ch != ' ' && it != m_charMap.end() && it->second.valid) ? it->second.width
                                                                                          : m_spaceWidth);
    return ret;
}

Qel_Size LegacyFont::printText(const char* text, size_t len, int32_t x, int32_t y, QzColor color, uint32_t,
                               CropInfo* crop)
{
    if (m_charMap.empty() || !text || len == 0)
        return Qel_Size{0, 0};

    // Font 4 draws from the built-in sheet while its picture cannot be shown.
    // The interface picture may just not be decoded yet: that is tried first.
    if (m_usesFont2_3 && m_textures[0] && !m_textures[0]->hasTexture() && color.a != 0)
    {
        AbstractRender_t::lazyPreLoad(*m_textures[0]);
        if (!m_textures[0]->hasTexture())
            LoadHardcodedFont(*m_textures[0]);
    }

    // The pen starts left of x by the crop offset, and each new line returns to that same start,
    // so all lines shift together.
    int p = crop ? -static_cast<int>(crop->offset) : 0;
    const int startP = p;
    int t = 0, W = 0;

    for (size_t i = 0; i < len;)
    {
        size_t step = 0;
        const char32_t ch = FontManager::utf8Char(text + i, len - i, &step);
        // The loop ends only because utf8Char reports a step above zero for the remaining bytes.
        i += step;

        if (ch == '\n')
        {
            W = std::max(W, p);
            p = startP;
            t += static_cast<int>(m_lineHeight);
            continue;
        }
        if (ch == ' ')
        {
            p += static_cast<int>(m_spaceWidth);
            continue;
        }
        if (ch == '\t')
        {
            p = fontTabPen(p, m_spaceWidth);
            continue;
        }

        auto it = m_charMap.find(ch);
        if (it == m_charMap.end())
            it = m_charMap.find('?');
        if (it == m_charMap.end() || !it->second.valid)
        {
            p += static_cast<int>(m_spaceWidth);
            continue;
        }

        const RasChar& c = it->second;
        uint8_t alpha = color.a;
        // A false result ends the whole print, including later lines. Otherwise alpha may have
        // been changed for this glyph alone.
        if (crop && !crop->letter_alpha(alpha, color.a, p, p + c.width))
            break;
        StdPicture* tx = c.tx < 10 ? m_textures[c.tx] : nullptr;
        // A glyph that is invisible or has no picture still moves the pen, so printing with alpha
        // 0 measures the text without drawing.
        if (alpha != 0 && tx)
            XRender::renderTexture(x + p, y + t, c.w, c.h, *tx, c.x, c.y,
                                   QzColor(color.r, color.g, color.b, alpha));
        p += c.width;
    }

    // The last line adds height only if the pen moved past 0. Without a crop, "A\n" in font type 2
    // gives 16 by 18, the same as "A".
    return Qel_Size{std::max(W, p), t + (p > 0 ? static_cast<int>(m_lineHeight) : 0)};
}
