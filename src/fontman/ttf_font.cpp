/*
 * Opens TrueType fonts with FreeType, from a file or from memory, renders single glyphs into
 * pictures and draws text with them. printText, glyphSize and drawGlyphB get their glyphs from
 * getGlyph, which keeps recent ones in a cache and calls render for the rest. The fonts share one
 * FreeType library and one set of loaded fonts, where render looks for a character its own face
 * lacks. The library must be running before a font is loaded, which the constructor sees to, and
 * be closed after the last font is gone.
 */
#include "fontman/ttf_font.h"

#include <algorithm>
#include <mutex>
#include <unordered_set>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <SDL2/SDL_rwops.h>

#include "FileUtils/files.h"
#include "Logger/logger.h"
#include "core/render.h"
#include "fontman/utf8.h"

namespace
{
FT_Library g_ft = nullptr;
// Fonts here are borrowed, not owned: finishLoad adds a font and its destructor takes it out, both
// under the mutex below.
std::unordered_set<TtfFont*> g_loadedFaces;
std::mutex g_loadedFaces_mutex;

const char* ftError(FT_Error e)
{
    const char* s = FT_Error_String(e);
    return s ? s : "unknown error";
}

unsigned long streamRead(FT_Stream stream, unsigned long offset, unsigned char* buffer, unsigned long count)
{
    SDL_RWops* f = static_cast<SDL_RWops*>(stream->descriptor.pointer);
    // A count of 0 is FreeType asking for a seek alone, and then any result but 0 means failure.
    // With a count above 0 the result is the number of bytes read, so failure is 0.
    if (SDL_RWseek(f, static_cast<Sint64>(offset), RW_SEEK_SET) < 0)
        return count == 0 ? 1 : 0;
    if (count == 0)
        return 0;
    return static_cast<unsigned long>(SDL_RWread(f, buffer, 1, count));
}

void streamClose(FT_Stream stream)
{
    // FreeType calls this when it is done with the stream, so both the file and the record made in
    // loadFont are freed here.
    SDL_RWclose(static_cast<SDL_RWops*>(stream->descriptor.pointer));
    delete stream;
}

uint64_t cacheKey(uint32_t size, char32_t ch)
{
    // Size in the upper half, character in the lower: size 16 and the letter A give
    // 0x0000001000000041.
    return (uint64_t(size) << 32) | uint64_t(ch);
}

} // namespace

const TtfFont::TheGlyph TtfFont::dummyGlyph;

void initializeFreeType()
{
    if (g_ft)
        return;
    if (FT_Init_FreeType(&g_ft) != 0)
    {
        g_ft = nullptr;
        pLogCritical("Failed to start the FreeType library");
    }
}

void closeFreeType()
{
    if (!g_ft)
        return;
    // This also discards faces still open, and a font's destructor would then close its face a
    // second time, so the fonts must be destroyed first.
    FT_Done_FreeType(g_ft);
    g_ft = nullptr;
}

TtfFont::TtfFont()
{
    initializeFreeType();
}

TtfFont::~TtfFont()
{
    {
        // The font leaves the set before its face is closed, under the lock, so that a search in
        // render does not pick a closed face.
        std::lock_guard<std::mutex> lock(g_loadedFaces_mutex);
        g_loadedFaces.erase(this);
        if (m_face)
            FT_Done_Face(m_face);
        m_face = nullptr;
    }
    m_cache.clear();
    m_lru.clear();
}

bool TtfFont::finishLoad(bool logIt)
{
    // Brings the face in line with m_recentPixelSize, which setPixelSize relies on when it skips
    // an unchanged size. A refusal does not fail the load. A width of 0 means the same as the
    // height.
    FT_Error e = FT_Set_Pixel_Sizes(m_face, 0, m_recentPixelSize);
    if (e && logIt)
        pLogWarning("Failed to set the pixel sizes %u for the font %s: %s", m_recentPixelSize,
                    m_fontName.c_str(), ftError(e));

    e = FT_Select_Charmap(m_face, FT_ENCODING_UNICODE);
    if (e)
    {
        if (logIt)
            pLogWarning("Failed to select the charmap for the font %s: %s", m_fontName.c_str(), ftError(e));
        // Without a Unicode charmap characters cannot be looked up by code point, so the face is
        // closed and the font is not added to the shared set.
        FT_Done_Face(m_face);
        m_face = nullptr;
        return false;
    }

    {
        std::lock_guard<std::mutex> lock(g_loadedFaces_mutex);
        g_loadedFaces.insert(this);
    }
    m_isReady = true;
    return true;
}

bool TtfFont::loadFont(const std::string& path)
{
    if (!g_ft)
        return false;

    SDL_RWops* f = Files::open_file(path.c_str(), "rb");
    if (!f)
    {
        pLogWarning("Failed to load the font: %s", ftError(1));
        return false;
    }

    FT_Stream stream = new FT_StreamRec();
    stream->base = nullptr;
    stream->pos = 0;
    stream->size = static_cast<unsigned long>(std::max<Sint64>(SDL_RWsize(f), 0));
    stream->descriptor.pointer = f;
    stream->read = streamRead;
    stream->close = streamClose;

    FT_Open_Args args{};
    args.flags = FT_OPEN_STREAM;
    args.stream = stream;
    // the face owns the stream from here: it closes it with itself, even on failure
    const FT_Error e = FT_Open_Face(g_ft, &args, 0, &m_face);
    if (e)
    {
        pLogWarning("Failed to load the font: %s", ftError(e));
        m_face = nullptr;
        return false;
    }

    m_fontName = std::string(m_face->family_name ? m_face->family_name : "") + " " +
                 (m_face->style_name ? m_face->style_name : "");
    if (!finishLoad(true))
        return false;
    pLogDebug("Loaded TTF font with name: [%s]", m_fontName.c_str());
    return true;
}

bool TtfFont::loadFont(const char* mem, size_t size)
{
    if (!g_ft || !mem || size == 0)
        return false;
    // FreeType reads the bytes for as long as the face lives
    m_memory.assign(mem, mem + size);
    if (FT_New_Memory_Face(g_ft, reinterpret_cast<const FT_Byte*>(m_memory.data()),
                           static_cast<FT_Long>(size), 0, &m_face))
    {
        m_face = nullptr;
        return false;
    }
    return finishLoad(false);
}

bool TtfFont::hasLanguage(const std::string& code) const
{
    if (m_languages.empty())
        return false;
    size_t start = 0;
    while (start < m_languages.size())
    {
        size_t end = m_languages.find(',', start);
        if (end == std::string::npos)
            end = m_languages.size();
        std::string item = m_languages.substr(start, end - start);
        const size_t a = item.find_first_not_of(' ');
        const size_t b = item.find_last_not_of(' ');
        item = a == std::string::npos ? std::string() : item.substr(a, b - a + 1);
        // The listed item must be the start of code: with "en, ru" in the list, "en" and "en-us"
        // match and "e" does not. Case counts.
        if (code.compare(0, item.size(), item) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

bool TtfFont::hasChar(char32_t ch) const
{
    // Looks in this face alone; index 0 is FreeType's mark for a missing character.
    return m_face && FT_Get_Char_Index(m_face, ch) != 0;
}

void TtfFont::setPixelSize(uint32_t size, const char* where)
{
    if (size == m_recentPixelSize || !m_face)
        return;
    const FT_Error e = FT_Set_Pixel_Sizes(m_face, 0, size);
    if (e)
        pLogWarning("TheGlyph::loadGlyph (%s) Failed to set the pixel sizes %u for the font %s: %s", where,
                    size, m_fontName.c_str(), ftError(e));
    // Remembered even after a failure, so a refused size is not tried and logged again for each
    // glyph that follows at that size.
    m_recentPixelSize = size;
}

bool TtfFont::render(uint32_t size, char32_t ch, Entry& e)
{
    if (!m_face)
        return false;

    FT_Face face = m_face;
    FT_UInt index = 0;
    TtfFont* owner = this;
    {
        std::lock_guard<std::mutex> lock(g_loadedFaces_mutex);
        setPixelSize(size, "1");
        index = FT_Get_Char_Index(m_face, ch);
        // Another loaded font may supply the character, set to the same size first. The set has no
        // fixed order, so which one wins is not settled when several have it. If none does, the
        // index stays 0 and this face's own missing-character glyph is drawn.
        if (index == 0)
        {
            for (TtfFont* other : g_loadedFaces)
            {
                if (other == this || !other->m_face)
                    continue;
                other->setPixelSize(size, "2");
                const FT_UInt i = FT_Get_Char_Index(other->m_face, ch);
                if (i != 0)
                {
                    face = other->m_face;
                    index = i;
                    owner = other;
                    break;
                }
            }
        }
    }

    FT_Int32 flags = FT_LOAD_RENDER;
    if (FT_HAS_COLOR(face))
        flags |= FT_LOAD_COLOR;
    else if (!m_enableAntialias)
        flags |= FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME;
    if (FT_Load_Glyph(face, index, flags) != 0)
        return false;
    (void)owner;

    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bmp = slot->bitmap;
    e.glyph.width = bmp.width;
    e.glyph.height = bmp.rows;
    e.glyph.left = slot->bitmap_left;
    e.glyph.top = slot->bitmap_top;
    e.glyph.advance_x = static_cast<int32_t>(slot->advance.x);
    e.glyph.advance_y = static_cast<int32_t>(slot->advance.y);
    e.glyph.tx = nullptr;

    // an empty glyph (a space) is remembered as such: no picture, just its advance
    if (bmp.width == 0 || bmp.rows == 0)
        return true;

    std::vector<uint8_t> pixels;
    try
    {
        pixels.assign(size_t(bmp.width) * bmp.rows * 4, 0);
    }
    catch (const std::bad_alloc&)
    {
        pLogCritical("TtfFont::TheGlyph: Out of memory: %s", "glyph bitmap");
        return false;
    }

    const unsigned pitch = static_cast<unsigned>(bmp.pitch < 0 ? -bmp.pitch : bmp.pitch);
    for (unsigned k = 0; k < bmp.rows; k++)
    {
        // pitch is the number of bytes in a stored row and can differ from the width: one-bit rows
        // pack 8 pixels a byte.
        const uint8_t* row = bmp.buffer + size_t(k) * pitch;
        uint8_t* out = pixels.data() + size_t(k) * bmp.width * 4;
        for (unsigned x = 0; x < bmp.width; x++)
        {
            uint8_t* o = out + x * 4;
            switch (bmp.pixel_mode)
            {
            case FT_PIXEL_MODE_GRAY:
                o[0] = o[1] = o[2] = o[3] = row[x];
                break;
            case FT_PIXEL_MODE_MONO:
                // Bits run from the highest down: x 10 is in byte 1, shifted right by 5.
                o[0] = o[1] = o[2] = o[3] = ((row[x / 8] >> (7 - x % 8)) & 1) ? 255 : 0;
                break;
            case FT_PIXEL_MODE_BGRA:
            {
                // premultiplied blue, green, red, alpha: undo the premultiplication
                const uint8_t* s = row + x * 4;
                const unsigned a = s[3];
                // A channel of 64 at alpha 128 becomes 64 * 255 / 128 = 127. Alpha 0 gives 0
                // instead of a division by zero, and the cap covers values above their alpha.
                auto un = [a](unsigned v)
                { return static_cast<uint8_t>(a ? std::min(255u, v * 255u / a) : 0); };
                o[0] = un(s[0]);
                o[1] = un(s[1]);
                o[2] = un(s[2]);
                o[3] = static_cast<uint8_t>(a);
                break;
            }
            default:
                break;
            }
        }
    }
    if (bmp.pixel_mode != FT_PIXEL_MODE_GRAY && bmp.pixel_mode != FT_PIXEL_MODE_MONO &&
        bmp.pixel_mode != FT_PIXEL_MODE_BGRA && bmp.pixel_mode != FT_PIXEL_MODE_NONE)
        pLogWarning("TtfFont::TheGlyph: FIXME: The pixel mode %d is not supported yet!", bmp.pixel_mode);

    if (!e.picture)
        e.picture.reset(new StdPicture());
    StdPicture& tx = *e.picture;
    tx.w = static_cast<int32_t>(bmp.width) * (m_doublePixel ? 2 : 1);
    tx.h = static_cast<int32_t>(bmp.rows) * (m_doublePixel ? 2 : 1);
    AbstractRender_t::loadTexture(tx, bmp.width, bmp.rows, pixels.data(), bmp.width * 4);
    e.glyph.tx = &tx;
    return true;
}

const TtfFont::TheGlyph& TtfFont::getGlyph(uint32_t size, char32_t ch)
{
    // Clamped before the key is made, so sizes out of range share the entry of the nearest allowed
    // size.
    size = std::max(c_minSize, std::min(size, c_maxSize));
    const uint64_t key = cacheKey(size, ch);

    auto it = m_cache.find(key);
    if (it != m_cache.end())
    {
        Entry& e = it->second;
        // The list runs from last used to longest unused, and moving a node keeps its iterator
        // good.
        m_lru.splice(m_lru.begin(), m_lru, e.lru);
        // the renderer freed the texture: draw the glyph again into its picture
        if (e.glyph.tx && !e.glyph.tx->hasTexture())
        {
            e.glyph.tx->w = static_cast<int32_t>(e.glyph.width) * (m_doublePixel ? 2 : 1);
            e.glyph.tx->h = static_cast<int32_t>(e.glyph.height) * (m_doublePixel ? 2 : 1);
            if (!render(size, ch, e))
                return dummyGlyph;
        }
        return e.glyph;
    }

    Entry fresh;
    if (!render(size, ch, fresh))
        return dummyGlyph;

    // Drops the longest unused glyphs. A reference returned earlier dies with its entry, so
    // callers should be done with one glyph before asking for another.
    while (m_cache.size() >= m_cacheLimit && !m_lru.empty())
    {
        m_cache.erase(m_lru.back());
        m_lru.pop_back();
    }

    m_lru.push_front(key);
    fresh.lru = m_lru.begin();
    Entry& stored = m_cache.emplace(key, std::move(fresh)).first->second;
    if (stored.picture)
        stored.glyph.tx = stored.picture.get();
    return stored.glyph;
}

int TtfFont::drawGlyphB(const char* utf8char, size_t left, int32_t x, int32_t y, uint32_t size,
                        uint32_t scale, bool outline, QzColor color, QzColor outlineColor)
{
    size_t step = 0;
    const char32_t ch = FontManager::utf8Char(utf8char, left, &step);
    const TheGlyph& g = getGlyph(size, ch);
    if (!g.tx)
        return static_cast<int>(size);

    // y is the baseline and top the distance up from it: y 100, top 12 and scale 2 put the upper
    // edge at 76.
    const int k = static_cast<int>(scale);
    const double bx = x + k * g.left, by = y - k * g.top;
    const double bw = k * static_cast<int>(g.width), bh = k * static_cast<int>(g.height);

    if (outline)
    {
        // The outline's colour is tinted by the letter's, and its alpha uses the square of the
        // letter's: 128 gives 128 * 128 / 256 = 64, then 255 * 64 / 256 = 63. A letter fading out
        // loses its outline sooner.
        QzColor oc(static_cast<uint8_t>(color.r * outlineColor.r / 256),
                   static_cast<uint8_t>(color.g * outlineColor.g / 256),
                   static_cast<uint8_t>(color.b * outlineColor.b / 256),
                   static_cast<uint8_t>(outlineColor.a * (color.a * color.a / 256) / 256));
        const int off[4][2] = {{-k, 0}, {k, 0}, {0, -k}, {0, k}};
        // Four copies, one scaled pixel to each side, go under the letter, so they must be drawn
        // first.
        for (const auto& o : off)
            XRender::renderTextureScale(bx + o[0], by + o[1], bw, bh, *g.tx, oc);
    }
    XRender::renderTextureScale(bx, by, bw, bh, *g.tx, color);
    return static_cast<int>(g.width);
}

Qel_Size TtfFont::glyphSize(const char* utf8char, size_t left, uint32_t charNum, uint32_t fontSize)
{
    Qel_Size ret{0, static_cast<int32_t>(1.5 * fontSize)};
    size_t step = 0;
    const char32_t ch = FontManager::utf8Char(utf8char, left, &step);
    if (ch == '\n' || ch == '\r')
        return ret;
    if (ch == '\t')
    {
        // kept: the tab's width comes from the old rule; a size of 0 counts as 1
        const uint32_t u = fontSize ? 4 * fontSize : 1;
        // With fontSize 16, u is 64; charNum 130 gives 64 - (2 % 4) = 62.
        ret.w = static_cast<int32_t>(u - ((charNum / u) % 4));
        return ret;
    }
    const TheGlyph& g = getGlyph(fontSize, ch);
    ret.w = g.width != 0 ? g.advance_x / 64 : static_cast<int32_t>(fontSize / 4);
    return ret;
}

Qel_Size TtfFont::printText(const char* text, size_t len, int32_t x, int32_t y, QzColor color,
                            uint32_t fontSize, CropInfo* crop)
{
    if (!text || len == 0 || !g_ft)
        return Qel_Size{0, 0};

    const int s = static_cast<int>(fontSize);
    // A double-pixel font is rendered at half size and drawn at twice the scale: 32 is asked for
    // as 16.
    const uint32_t g = m_doublePixel ? fontSize / 2 : fontSize;
    const int k = m_doublePixel ? 2 : 1;
    const int lineH = static_cast<int>(1.5 * s);

    int p = crop ? -static_cast<int>(crop->offset) : 0;
    const int startP = p;
    int t = 0, W = 0;

    for (size_t i = 0; i < len;)
    {
        size_t step = 0;
        const char32_t ch = FontManager::utf8Char(text + i, len - i, &step);
        i += step;

        if (ch == '\t')
        {
            // kept: the old tab rule; the remainder needs a line height above 0
            p = fontTabPen(p, lineH > 0 ? static_cast<unsigned>(lineH) : 1u);
            continue;
        }
        if (ch == '\n')
        {
            W = std::max(W, p);
            p = startP;
            t += lineH;
            continue;
        }

        const TheGlyph& gl = getGlyph(g, ch);
        if (!gl.tx)
        {
            p += s / 4;
            continue;
        }

        // advance_x is in 64ths of a pixel; whole pixels are taken before doubling, so 650 gives
        // 10, or 20 when doubled.
        const int a = k * (gl.advance_x / 64);
        uint8_t alpha = color.a;
        if (crop && !crop->letter_alpha(alpha, color.a, p, p + a))
            break;
        if (alpha != 0)
            XRender::renderTextureScale(x + p + k * gl.left, y + t + s - k * gl.top,
                                        k * static_cast<int>(gl.width), k * static_cast<int>(gl.height),
                                        *gl.tx, QzColor(color.r, color.g, color.b, alpha));
        p += a;
    }

    // Lines are 1.5 sizes apart but the last adds one size: two lines at 16 give 24 + 16 = 40.
    // With the pen at 0 or left of it, the last line adds nothing.
    return Qel_Size{std::max(W, p), t + (p > 0 ? s : 0)};
}
