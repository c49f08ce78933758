/*
 * Builds a font from two levels of ini files and draws text with it. loadFont reads the font's
 * settings and hands each accepted map to loadFontMap, which loads one picture and fills the
 * shared character table with cells pointing into it. glyphSize and printText then look characters
 * up in that table and turn to a TrueType font, found by name, for those without a valid cell. The
 * first map with a usable picture sets the letter size for the whole font, so the maps have to be
 * read before text is measured or printed.
 */
#include "fontman/raster_font.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "FileUtils/files.h"
#include "FileUtils/safe_path.h"
#include "IniProcessing/ini_processing.h"
#include "Logger/logger.h"
#include "core/render.h"
#include "fontman/font_manager.h"
#include "fontman/ttf_font.h"
#include "fontman/utf8.h"

static uint64_t s_fontCounter = 0;

// Both slashes are refused on every platform, and the colon keeps out Windows drive prefixes:
// "a.png" passes, while "../a.png" and "C:a.png" do not.
bool fontPlainFileName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos && name.find(':') == std::string::npos;
}

//! 0xRRGGBBAA as written in the file to the colour's byte order
static QzColor colourFromFile(uint32_t v)
{
    // The highest byte is red: 0xFF800040 gives red 255, green 128, blue 0 and alpha 64.
    return QzColor(static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
                   static_cast<uint8_t>(v));
}

//! A whole non-negative number written in decimal; false for anything else.
static bool readIndex(const std::string& s, uint32_t& out)
{
    // Nine digits at most keep the sum at 999999999 or below, which fits 32 bits, so the loop
    // needs no overflow check. out is written after the last digit has passed, so a failed call
    // leaves it as it was.
    if (s.empty() || s.size() > 9)
        return false;
    uint32_t v = 0;
    for (char c : s)
    {
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + static_cast<uint32_t>(c - '0');
    }
    out = v;
    return true;
}

RasterFont::RasterFont() : m_fontName("font" + std::to_string(s_fontCounter++)) {}

RasterFont::~RasterFont()
{
    // The cells hold plain pointers into the pictures, so they go first.
    m_charMap.clear();
    m_texturesBank.clear();
}

// Gives the cell as stored, even one marked invalid, so test valid before using tx. A character
// without an entry gives nullptr.
const RasterFont::RasChar* RasterFont::charInfo(char32_t c) const
{
    auto it = m_charMap.find(c);
    return it == m_charMap.end() ? nullptr : &it->second;
}

void RasterFont::loadFont(const std::string& font_ini)
{
    if (!Files::fileExists(font_ini))
    {
        pLogWarning("Can't load font %s: file not exist", font_ini.c_str());
        return;
    }

    const std::string root = Files::dirname(font_ini) + "/";
    IniProcessing ini = Files::load_ini(font_ini);

    uint64_t tables = 0;
    ini.beginGroup("font");
    ini.read("tables", tables, 0ull);
    // The current name is also the default, so a file without a name keeps the one made by the
    // constructor.
    ini.read("name", m_fontName, m_fontName);
    ini.read("ttf-outlines", m_ttfOutlines, false);
    uint32_t colour = 0xFFFFFFFFu, outline = 0x000000FFu;
    ini.read("ttf-colour", colour, 0xFFFFFFFFu);
    ini.read("ttf-outlines-colour", outline, 0x000000FFu);
    m_ttfColor = colourFromFile(colour);
    m_ttfOutlinesColor = colourFromFile(outline);
    ini.read("ttf-fallback", m_ttfFallback, std::string());
    ini.read("ttf-size", m_ttfSize, -1);
    ini.read("space-width", m_spaceWidth, 0u);
    ini.read("interletter-space", m_interLetterSpace, 0);
    ini.read("newline-offset", m_newlineOffset, 0u);
    ini.read("glyph-offset-x", m_glyphOffsetX, 0);
    ini.read("glyph-offset-y", m_glyphOffsetY, 0);
    ini.endGroup();

    if (tables > c_maxTables)
    {
        pLogWarning("Font %s lists %llu font maps; only the first %llu are read", font_ini.c_str(),
                    static_cast<unsigned long long>(tables), static_cast<unsigned long long>(c_maxTables));
        tables = c_maxTables;
    }

    std::vector<std::string> maps;
    ini.beginGroup("tables");
    for (uint64_t i = 1; i <= tables; i++)
    {
        std::string name;
        ini.read(("table" + std::to_string(i)).c_str(), name, std::string());
        if (name.empty())
            continue;
        if (!fontPlainFileName(name))
        {
            pLogWarning("Font map name [%s] of %s is not a plain file name inside the fonts folder",
                        name.c_str(), font_ini.c_str());
            continue;
        }
        maps.push_back(name);
    }
    ini.endGroup();

    // Order matters: a character listed in two maps keeps the entry of the later one, while the
    // letter size comes from the earlier.
    for (const std::string& m : maps)
        loadFontMap(root + m);

    pLogDebug("Loaded raster font with name: [%s]", m_fontName.c_str());
}

void RasterFont::loadFontMap(const std::string& fontmap_ini)
{
    if (!Files::fileExists(fontmap_ini))
    {
        pLogWarning("Can't load font map %s: file not exist", fontmap_ini.c_str());
        return;
    }

    const std::string root = Files::dirname(fontmap_ini) + "/";
    IniProcessing ini = Files::load_ini(fontmap_ini);

    std::string texFile;
    int texScale = 1;
    ini.beginGroup("font-map");
    ini.read("texture", texFile, std::string());
    ini.read("texture-scale", texScale, 1);
    ini.read("width", m_matrixWidth, 0u);
    ini.read("height", m_matrixHeight, 0u);
    ini.endGroup();

    // The grid size divides the picture size further down, so a zero must stop here.
    if (m_matrixWidth == 0 || m_matrixHeight == 0)
    {
        pLogWarning("Wrong width and height values! %d x %d", static_cast<int>(m_matrixWidth),
                    static_cast<int>(m_matrixHeight));
        return;
    }

    if (!fontPlainFileName(texFile))
    {
        pLogWarning("Font texture name [%s] of %s is not a plain file name inside the fonts folder",
                    texFile.c_str(), fontmap_ini.c_str());
        return;
    }

    // a link among the font's files must not lead out of its folder
    const std::string texPath = Files::joinSafe(root, texFile);
    if (texPath.empty())
        return;
    if (!Files::fileExists(texPath))
    {
        pLogWarning("Failed to load font texture! file not exists: %s", texPath.c_str());
        return;
    }

    // Each picture has its own heap block, so the pointers kept in the cells stay good when the
    // vector grows.
    m_texturesBank.emplace_back(new StdPicture());
    StdPicture& tx = *m_texturesBank.back();
    AbstractRender_t::lazyLoadPicture(tx, texPath, std::max(1, std::min(texScale, 16)));
    AbstractRender_t::lazyLoad(tx);
    if (!tx.inited)
        pLogWarning("Failed to load font texture! Invalid image!");

    // Set once per font: a 288 by 288 picture in a 16 by 16 grid gives letters of 18 by 18. A size
    // still at 0 afterwards lets the next map try again.
    if (m_letterWidth == 0 || m_letterHeight == 0)
    {
        m_letterWidth = static_cast<uint32_t>(std::max(tx.w, 0)) / m_matrixWidth;
        m_letterHeight = static_cast<uint32_t>(std::max(tx.h, 0)) / m_matrixHeight;
        if (m_spaceWidth == 0)
            m_spaceWidth = m_letterWidth;
        if (m_newlineOffset == 0)
            m_newlineOffset = m_letterHeight;
    }

    ini.beginGroup("entries");
    for (const std::string& key : ini.allKeys())
    {
        // A key is row, dash, column, counted from 0, so 3-5 means row 3, column 5. A second dash
        // ends the column, so 3-5-1 names the same cell.
        const size_t dash = key.find('-');
        const std::string row = key.substr(0, dash);
        if (row.empty())
        {
            pLogDebug("=invalid-X=%s=", key.c_str());
            continue;
        }

        // A one-column grid needs no column part: the key 7 is row 7, column 0, and text after a
        // dash is ignored.
        std::string col = "0";
        if (m_matrixWidth > 1)
        {
            if (dash == std::string::npos)
            {
                pLogWarning("=invalid-Y=%s= in the raster font map %s", key.c_str(), fontmap_ini.c_str());
                continue;
            }
            const size_t end = key.find('-', dash + 1);
            col = key.substr(dash + 1, end == std::string::npos ? std::string::npos : end - dash - 1);
            if (col.empty())
            {
                pLogWarning("=invalid-Y=%s= in the raster font map %s", key.c_str(), fontmap_ini.c_str());
                continue;
            }
        }

        std::string value;
        ini.read(key.c_str(), value, std::string());
        if (value.empty())
            continue;

        // The value is the character followed by up to two trim digits: A23 maps the letter A with
        // 2 pixels off the left and 3 off the right. step is the character's length in bytes, so
        // the trims start there.
        size_t step = 0;
        const char32_t ch = FontManager::utf8Char(value.data(), value.size(), &step);
        RasChar rch;

        // cells are whole numbers inside the grid, trims single digits
        uint32_t r = 0, k = 0;
        const char* reason = nullptr;
        if (!readIndex(row, r) || !readIndex(col, k))
            reason = "the cell is not a whole number";
        else if (r >= m_matrixHeight || k >= m_matrixWidth)
            reason = "the cell is outside the grid";

        if (!reason)
        {
            size_t p = step;
            for (uint8_t* trim : {&rch.trim_left, &rch.trim_right})
            {
                if (p >= value.size())
                    break;
                const char d = value[p++];
                if (d < '0' || d > '9')
                {
                    reason = "a trim is not a digit";
                    break;
                }
                *trim = static_cast<uint8_t>(d - '0');
            }
        }

        // An invalid cell is still stored, without a picture. It replaces an earlier map's cell
        // for the same character, and the printing code then treats the character as having no
        // cell.
        if (reason)
        {
            pLogWarning("Invalid entry of font map: entry: %s, reason: %s, file: %s", key.c_str(), reason,
                        fontmap_ini.c_str());
            rch.valid = false;
            rch.trim_left = rch.trim_right = 0;
        }
        else
        {
            rch.valid = true;
            rch.tx = &tx;
            // Column 3 of 16 in a picture 288 wide starts at 288 * 3 / 16 = 54. The result is
            // narrowed to 16 bits, so cell positions must not pass 32767.
            rch.x = static_cast<int16_t>(static_cast<int>(
                static_cast<float>(tx.w) * (static_cast<float>(k) / static_cast<float>(m_matrixWidth))));
            rch.y = static_cast<int16_t>(static_cast<int>(
                static_cast<float>(tx.h) * (static_cast<float>(r) / static_cast<float>(m_matrixHeight))));
        }
        m_charMap[ch] = rch;
    }
    ini.endGroup();

    if (!m_charMap.empty())
        m_isReady = true;
}

namespace
{

//! A pen position or size summed in 64 bits from metrics that a font file may
//! make as large as it likes, held within the range the tab rule keeps to.
int32_t heldPen(long long v)
{
    // The limit is 268435456 either way, so 300000000 comes back as 268435456. Callers must sum in
    // long long first, as a sum that had already wrapped could not be put right here.
    constexpr long long lim = 1ll << 28;
    return static_cast<int32_t>(v > lim ? lim : (v < -lim ? -lim : v));
}

//! What a TrueType fall-back needs: its size, double-pixel choice and baseline.
struct FallbackMetrics
{
    uint32_t size;
    bool doublePixel;
    int offsetY;
    int baseline;
};

// f must not be null; both callers check. A bitmapSize of 0 is taken as a font that can be
// rendered at the wanted size, any other value as the one size to use. When doublePixel comes back
// true, callers double the glyph's measures and draw at scale 2.
FallbackMetrics fallbackMetrics(TtfFont* f, int ttfSize, uint32_t letterWidth, uint32_t letterHeight,
                                uint32_t fontSize)
{
    FallbackMetrics m;
    const int L = static_cast<int>(letterHeight);
    const int B = f->bitmapSize();
    uint32_t s = ttfSize > 0 ? static_cast<uint32_t>(ttfSize) : letterWidth;
    const bool dp = f->doublePixel();
    if (B == 0)
    {
        // Halved because it is drawn at twice the scale: a wanted 32 is rendered at 16.
        if (dp)
            s /= 2;
        m.doublePixel = dp;
        m.offsetY = 0;
        m.baseline = L;
    }
    else
    {
        // A bitmap font is doubled when the wanted size is over one and a half times its own: with
        // B at 8, a size of 13 doubles and 12 does not.
        m.doublePixel = dp || s > 1.5 * B;
        if (fontSize == 0)
        {
            m.offsetY = 0;
            m.baseline = L;
        }
        else if (m.doublePixel)
        {
            // With fontSize 18, B 8 and L 18 the offset is (18 - 16) / 2 = 1 and the baseline 8 +
            // 9 = 17. L - L / 2 rounds the half up for odd heights.
            m.offsetY = (static_cast<int>(fontSize) - 2 * B) / 2;
            m.baseline = B + (L - L / 2);
        }
        else
        {
            m.offsetY = (static_cast<int>(fontSize) - B) / 2;
            m.baseline = B / 2 + (L - L / 2);
        }
        s = static_cast<uint32_t>(B);
    }
    m.size = s;
    return m;
}

} // namespace

// Measures one character; charNum matters just for a tab. The choice follows printText: a valid
// cell first, then the fall-back font, then a bare letter width when that font is not found.
Qel_Size RasterFont::glyphSize(const char* utf8char, size_t left, uint32_t charNum, uint32_t fontSize)
{
    Qel_Size ret{0, static_cast<int32_t>(m_newlineOffset)};
    size_t step = 0;
    const char32_t ch = FontManager::utf8Char(utf8char, left, &step);

    switch (ch)
    {
    case '\n':
    case '\r':
        return ret;
    case '\t':
    {
        // kept: the tab rule counts characters in space widths; a zero width counts as 1
        const uint32_t s = m_spaceWidth ? m_spaceWidth : 1;
        // With a space width of 16 and charNum 20, 20 / 16 is 1, so the tab is 16 * (4 - 1) = 48
        // wide.
        ret.w = static_cast<int32_t>(s * (4 - ((charNum / s) % 4)));
        return ret;
    }
    case ' ':
        ret.w = static_cast<int32_t>(m_spaceWidth);
        return ret;
    default:
        break;
    }

    auto it = m_charMap.find(ch);
    if (it != m_charMap.end() && it->second.valid)
    {
        ret.w = heldPen(static_cast<long long>(m_letterWidth) + m_interLetterSpace - it->second.trim_left -
                        it->second.trim_right);
        return ret;
    }

    TtfFont* f = FontManager::getTtfFontByName(m_ttfFallback);
    if (!f)
    {
        ret.w = heldPen(static_cast<long long>(m_letterWidth) + m_interLetterSpace);
        return ret;
    }

    const FallbackMetrics m = fallbackMetrics(f, m_ttfSize, m_letterWidth, m_letterHeight, fontSize);
    const TtfFont::TheGlyph& g = f->getGlyph(m.size, ch);
    int a = g.tx ? g.advance_x / 64 : static_cast<int>(m.size / 4);
    int gh = static_cast<int>(g.height);
    if (m.doublePixel)
        a *= 2, gh *= 2;
    ret.w = heldPen(m_interLetterSpace +
                    std::max(static_cast<long long>(m_letterWidth), static_cast<long long>(a)));
    ret.h = gh + 2;
    return ret;
}

// p is the pen within the line, t the top of the line below y, and W the widest line closed by a
// newline. Drawing and measuring share one loop, so the returned size stops where a crop ended the
// print.
Qel_Size RasterFont::printText(const char* text, size_t len, int32_t x, int32_t y, QzColor color,
                               uint32_t fontSize, CropInfo* crop)
{
    if (m_charMap.empty() || !text || len == 0)
        return Qel_Size{0, 0};

    // summed in 64 bits: a font's metrics and a text's length have no bound of their own
    long long p = crop ? -static_cast<long long>(crop->offset) : 0;
    // A crop moves the text left by starting the pen below zero: an offset of 30 puts the first
    // letter at -30. New lines start from the same place.
    const long long startP = p;
    long long t = 0;
    long long H = m_newlineOffset;
    long long W = 0;
    TtfFont* fallback = nullptr;
    // The name lookup runs at most once a call; the flag also remembers a lookup that found
    // nothing.
    bool fallbackLooked = false;

    for (size_t i = 0; i < len;)
    {
        size_t step = 0;
        const char32_t ch = FontManager::utf8Char(text + i, len - i, &step);
        i += step;

        if (ch == '\n')
        {
            W = std::max(W, p);
            p = startP;
            t += H;
            // A tall fall-back glyph pushes down the lines after its own; the height goes back to
            // the font's offset here.
            H = m_newlineOffset;
            continue;
        }
        if (ch == ' ')
        {
            p += m_spaceWidth;
            continue;
        }
        if (ch == '\t')
        {
            // kept: the old tab rule; a font without cells has no width to take the remainder by
            p = fontTabPen(heldPen(p), m_letterWidth);
            continue;
        }

        auto it = m_charMap.find(ch);
        if (it != m_charMap.end() && it->second.valid)
        {
            const RasChar& rch = it->second;
            // Trimmed columns take no room: a letter of 18 with trims 2 and 3 moves the pen by 13.
            // The whole cell is still drawn, shifted 2 to the left, so the part after the trim
            // starts at the pen.
            const long long w = static_cast<long long>(m_letterWidth) - rch.trim_left - rch.trim_right;
            uint8_t alpha = color.a;
            // letter_alpha gets the letter's two edges and may change alpha; false ends the whole
            // print, later lines included.
            if (crop && !crop->letter_alpha(alpha, color.a, heldPen(p), heldPen(p + w)))
                break;
            if (alpha != 0)
                XRender::renderTexture(heldPen(x + p - rch.trim_left + m_glyphOffsetX),
                                       heldPen(y + t + m_glyphOffsetY), m_letterWidth, m_letterHeight,
                                       *rch.tx, rch.x, rch.y, QzColor(color.r, color.g, color.b, alpha));
            p += w + m_interLetterSpace;
            continue;
        }

        if (!fallbackLooked)
        {
            fallback = FontManager::getTtfFontByName(m_ttfFallback);
            fallbackLooked = true;
        }

        if (!fallback)
        {
            p += m_interLetterSpace + static_cast<long long>(m_letterWidth);
            continue;
        }

        const FallbackMetrics m =
            fallbackMetrics(fallback, m_ttfSize, m_letterWidth, m_letterHeight, fontSize);
        const TtfFont::TheGlyph& g = fallback->getGlyph(m.size, ch);
        int a = g.tx ? g.advance_x / 64 : static_cast<int>(m.size / 4);
        if (m.doublePixel)
        {
            H = std::max(H, 2 * static_cast<long long>(g.height) + 2);
            a *= 2;
            // Leaves room on the left for the outline, which drawGlyphB draws one scaled pixel
            // out: 2 here, 1 in the other branch.
            if (m_ttfOutlines)
                p += 2;
        }
        else
        {
            H = std::max(H, static_cast<long long>(g.height) + 2);
            if (m_ttfOutlines)
                p += 1;
        }
        const long long A = std::max(static_cast<long long>(m_letterWidth), static_cast<long long>(a));

        uint8_t alpha = color.a;
        if (crop && !crop->letter_alpha(alpha, color.a, heldPen(p), heldPen(p + A)))
            break;
        if (alpha != 0)
        {
            QzColor c = m_ttfColor * QzColor(color.r, color.g, color.b, 255);
            c.a = alpha;
            // i has already moved past this character, so its bytes start step back. drawGlyphB
            // decodes them again.
            fallback->drawGlyphB(text + i - step, step, heldPen(x + p + m_glyphOffsetX),
                                 heldPen(y + t + static_cast<long long>(m.offsetY) + m.baseline), m.size,
                                 m.doublePixel ? 2 : 1, m_ttfOutlines, c, m_ttfOutlinesColor);
        }
        p += A + m_interLetterSpace;
    }

    // The spacing after the last letter does not count: two letters of 18 with spacing 2 leave the
    // pen at 40, and 38 is returned. A width no larger than the spacing is left as it is.
    long long width = std::max(W, p);
    if (m_interLetterSpace < width)
        width -= m_interLetterSpace;
    const long long height = t + (p > 0 ? static_cast<long long>(m_newlineOffset) : 0);
    return Qel_Size{heldPen(width), heldPen(height)};
}
