/*
 * Teaches FreeImage to read and write QOI images. InitQOI hands the library a table of callbacks,
 * after which it calls Validate, Load and Save through its own I/O functions. Load pulls bytes
 * through a Reader, undoes the chunk coding into a 32-bit bitmap and records the header's channel
 * count and colour space as comment tags. Save reads those tags back, has qoi_encode build the
 * whole stream in memory and writes it in one call. Decoder and encoder must keep the same
 * previous pixel and 64-entry colour table in step, since chunks refer to both.
 */
#include "Graphics/qoi/plugin_qoi.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

// Exported by the image library for plug-ins, though its public header does
// not declare it: a bitmap, optionally without pixel storage.
extern "C" FIBITMAP* DLL_CALLCONV FreeImage_AllocateHeader(BOOL header_only, int width, int height, int bpp,
                                                           unsigned red_mask, unsigned green_mask,
                                                           unsigned blue_mask);

namespace
{

// Stays -1 until InitQOI stores the number assigned by the library.
int s_format_id = -1;

// The top two bits of a chunk's first byte pick the kind. RGB and RGBA are whole-byte values
// inside the RUN range, so they have to be told apart from a run first.
constexpr uint8_t QOI_OP_INDEX = 0x00;
constexpr uint8_t QOI_OP_DIFF = 0x40;
constexpr uint8_t QOI_OP_LUMA = 0x80;
constexpr uint8_t QOI_OP_RUN = 0xC0;
constexpr uint8_t QOI_OP_RGB = 0xFE;
constexpr uint8_t QOI_OP_RGBA = 0xFF;
constexpr uint8_t QOI_MASK_2 = 0xC0;
constexpr unsigned QOI_HEADER_SIZE = 14;
// An exclusive bound on width × height. It also keeps the encoder's worst case, 5 bytes a pixel
// plus header and padding, within 32 bits.
constexpr uint32_t QOI_PIXELS_MAX = 400000000u;
const uint8_t qoi_padding[8] = {0, 0, 0, 0, 0, 0, 0, 1};
// Must be no smaller than the largest request made to Reader::ensure, the 14-byte header.
constexpr size_t c_workSize = 4096;

// Independent of the bitmap's channel order, which is applied where pixels are loaded and stored.
// The zero defaults matter: they are the colour table's starting contents on both sides.
struct Rgba
{
    uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Rgba& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

// The pixel's slot in the colour table, fixed by the format: opaque black gives 255 × 11 = 2805,
// and 2805 % 64 = 53. A different formula would make index chunks point at the wrong colours.
unsigned hashOf(const Rgba& p)
{
    return (p.r * 3u + p.g * 5u + p.b * 7u + p.a * 11u) % 64u;
}

// Big-endian whatever the host's order: bytes 00 00 01 40 give 320. Moves *p on by 4; the caller
// guarantees that four bytes are there.
uint32_t qoi_read_32(const uint8_t* bytes, size_t* p)
{
    const uint32_t v = (uint32_t(bytes[*p]) << 24) | (uint32_t(bytes[*p + 1]) << 16) |
                       (uint32_t(bytes[*p + 2]) << 8) | uint32_t(bytes[*p + 3]);
    *p += 4;
    return v;
}

void qoi_write_32(uint8_t* bytes, size_t* p, uint32_t v)
{
    bytes[(*p)++] = static_cast<uint8_t>(v >> 24);
    bytes[(*p)++] = static_cast<uint8_t>(v >> 16);
    bytes[(*p)++] = static_cast<uint8_t>(v >> 8);
    bytes[(*p)++] = static_cast<uint8_t>(v);
}

// Thrown inside Load to reach its single cleanup point. The text is a string literal, so nothing
// has to be freed.
struct LoadError
{
    const char* text;
};

const char* c_parsing = "Parsing error";
const char* c_memory = "Memory allocation failed";
const char* c_dib = "DIB allocation failed, maybe caused by an invalid image size or by a lack of memory";

const char* DLL_CALLCONV Format()
{
    return "QOI";
}
const char* DLL_CALLCONV Description()
{
    return "Quite Okay Image";
}
const char* DLL_CALLCONV Extension()
{
    return "qoi";
}
const char* DLL_CALLCONV RegExpr()
{
    return "^.QOI\r";
}
const char* DLL_CALLCONV MimeType()
{
    return "image/qoi";
}
// Agrees with the depth check in Save; change both together.
BOOL DLL_CALLCONV SupportsExportDepth(int depth)
{
    return depth == 32;
}
BOOL DLL_CALLCONV SupportsExportType(FREE_IMAGE_TYPE type)
{
    return type == FIT_BITMAP;
}
// Load honours FIF_LOAD_NOPIXELS by returning after the header and tags.
BOOL DLL_CALLCONV SupportsNoPixels()
{
    return TRUE;
}

// Consumes four bytes and does not seek back; a shorter input is simply not QOI.
BOOL DLL_CALLCONV Validate(FreeImageIO* io, fi_handle handle)
{
    uint8_t magic[4] = {};
    if (io->read_proc(magic, 1, 4, handle) != 4)
        return FALSE;
    return std::memcmp(magic, "qoif", 4) == 0;
}

// Stores one byte as comment metadata. SetMetadata keeps its own copy of the tag, so the local one
// is deleted on success and failure alike.
bool attachByteTag(FIBITMAP* dib, const char* key, uint8_t value)
{
    FITAG* tag = FreeImage_CreateTag();
    if (!tag)
        return false;
    // Type, count and length come before the value, because the library checks and sizes its copy
    // of the value from them.
    bool ok = FreeImage_SetTagKey(tag, key) && FreeImage_SetTagType(tag, FIDT_BYTE) &&
              FreeImage_SetTagCount(tag, 1) && FreeImage_SetTagLength(tag, 1) &&
              FreeImage_SetTagValue(tag, &value);
    ok = ok && FreeImage_SetMetadata(FIMD_COMMENTS, dib, key, tag);
    FreeImage_DeleteTag(tag);
    return ok;
}

// Gives 0 for a missing or differently typed tag. For the colour space that is a valid value; for
// the channel count it makes qoi_encode refuse the bitmap.
int byteTag(FIBITMAP* dib, const char* key)
{
    FITAG* tag = nullptr;
    if (!FreeImage_GetMetadata(FIMD_COMMENTS, dib, key, &tag) || !tag || FreeImage_GetTagCount(tag) < 1 ||
        FreeImage_GetTagType(tag) != FIDT_BYTE)
        return 0;
    return *static_cast<const uint8_t*>(FreeImage_GetTagValue(tag));
}

//! The input through a fixed work buffer; what was consumed is dropped on each refill.
class Reader
{
public:
    // The buffer is borrowed: it must outlive the reader and already have its full size.
    Reader(FreeImageIO* io, fi_handle handle, std::vector<uint8_t>& buf) : m_io(io), m_h(handle), m_buf(buf)
    {
    }

    //! At least `n` bytes are ready to be read, unless the input has ended.
    bool ensure(size_t n)
    {
        if (m_len - m_pos >= n)
            return true;
        if (!m_eof)
        {
            // Unread bytes move to the front before refilling, so a chunk split across two reads
            // becomes contiguous. This invalidates pointers obtained from peek().
            const size_t keep = m_len - m_pos;
            std::memmove(m_buf.data(), m_buf.data() + m_pos, keep);
            m_len = keep;
            m_pos = 0;
            // A short read is not taken for the end; reading goes on until the buffer is full or a
            // read returns 0. The handle may thus end up beyond the image's last byte.
            while (m_len < m_buf.size() && !m_eof)
            {
                const unsigned got = m_io->read_proc(m_buf.data() + m_len, 1,
                                                     static_cast<unsigned>(m_buf.size() - m_len), m_h);
                if (got == 0)
                    m_eof = true;
                m_len += got;
            }
        }
        return m_len - m_pos >= n;
    }

    // These three do no bounds check: call ensure() for the same number of bytes first.
    uint8_t next() { return m_buf[m_pos++]; }
    const uint8_t* peek() const { return m_buf.data() + m_pos; }
    void skip(size_t n) { m_pos += n; }

private:
    FreeImageIO* m_io;
    fi_handle m_h;
    std::vector<uint8_t>& m_buf;
    size_t m_len = 0;
    size_t m_pos = 0;
    bool m_eof = false;
};

FIBITMAP* DLL_CALLCONV Load(FreeImageIO* io, fi_handle handle, int, int flags, void*)
{
    if (!handle)
        return nullptr;

    // Declared outside the try block so that the handler can unload a partly decoded bitmap.
    FIBITMAP* dib = nullptr;
    try
    {
        std::vector<uint8_t> work;
        try
        {
            work.resize(c_workSize);
        }
        catch (const std::bad_alloc&)
        {
            // Translated because the outer handler catches LoadError alone.
            throw LoadError{c_memory};
        }

        Reader in(io, handle, work);
        if (!in.ensure(QOI_HEADER_SIZE))
            throw LoadError{c_parsing};

        const uint8_t* hp = in.peek();
        size_t p = 4;
        const bool magic = std::memcmp(hp, "qoif", 4) == 0;
        const uint32_t width = qoi_read_32(hp, &p);
        const uint32_t height = qoi_read_32(hp, &p);
        const uint8_t channels = hp[12];
        const uint8_t colorspace = hp[13];
        in.skip(QOI_HEADER_SIZE);

        // Dividing avoids overflow in width × height: for a width of 1000 the quotient is 400000,
        // so heights up to 399999 pass. Zero width is tested earlier in the chain, before it could
        // be a divisor.
        if (!magic || width == 0 || height == 0 || channels < 3 || channels > 4 || colorspace > 1 ||
            height >= QOI_PIXELS_MAX / width)
            throw LoadError{c_parsing};

        const bool headerOnly = (flags & FIF_LOAD_NOPIXELS) == FIF_LOAD_NOPIXELS;
        dib = FreeImage_AllocateHeader(headerOnly, static_cast<int>(width), static_cast<int>(height), 32,
                                       FI_RGBA_RED_MASK, FI_RGBA_GREEN_MASK, FI_RGBA_BLUE_MASK);
        if (!dib)
            throw LoadError{c_dib};
        FreeImage_SetTransparent(dib, TRUE);
        // Attached before the header-only return, so that a bitmap without pixels carries them
        // too.
        if (!attachByteTag(dib, "channels", channels) || !attachByteTag(dib, "colorspace", colorspace))
            throw LoadError{c_memory};
        if (headerOnly)
            return dib;

        // The format's starting state: a table of all-zero colours and opaque black as the
        // previous pixel. The encoder starts from the same.
        Rgba index[64];
        Rgba px;
        px.a = 255;
        uint32_t run = 0;

        for (uint32_t y = 0; y < height; y++)
        {
            // the stream's first row is the top one, stored last
            uint8_t* line = FreeImage_GetScanLine(dib, static_cast<int>(height - 1 - y));
            for (uint32_t x = 0; x < width; x++)
            {
                // Inside a run no input is read; px still holds the colour to repeat.
                if (run > 0)
                    run--;
                else
                {
                    if (!in.ensure(1))
                        throw LoadError{c_parsing};
                    const uint8_t b1 = in.next();
                    if (b1 == QOI_OP_RGB || b1 == QOI_OP_RGBA)
                    {
                        const size_t need = b1 == QOI_OP_RGB ? 3 : 4;
                        if (!in.ensure(need))
                            throw LoadError{c_parsing};
                        px.r = in.next();
                        px.g = in.next();
                        px.b = in.next();
                        if (b1 == QOI_OP_RGBA)
                            px.a = in.next();
                    }
                    else if ((b1 & QOI_MASK_2) == QOI_OP_INDEX)
                        px = index[b1];
                    else if ((b1 & QOI_MASK_2) == QOI_OP_DIFF)
                    {
                        // Each 2-bit field is a difference plus 2, covering -2 to 1. Byte 0x76 has
                        // fields 3, 1 and 2: red +1, green -1, blue unchanged. The cast wraps
                        // modulo 256, so 255 + 1 gives 0.
                        px.r = static_cast<uint8_t>(px.r + ((b1 >> 4) & 3) - 2);
                        px.g = static_cast<uint8_t>(px.g + ((b1 >> 2) & 3) - 2);
                        px.b = static_cast<uint8_t>(px.b + (b1 & 3) - 2);
                    }
                    else if ((b1 & QOI_MASK_2) == QOI_OP_LUMA)
                    {
                        if (!in.ensure(1))
                            throw LoadError{c_parsing};
                        const uint8_t b2 = in.next();
                        // Green's change is stored plus 32; red and blue are stored relative to
                        // it, plus 8. Bytes 0xA5 0x6A: green 37 - 32 = 5, red 5 - 8 + 6 = 3, blue
                        // 5 - 8 + 10 = 7.
                        const int vg = (b1 & 0x3F) - 32;
                        px.r = static_cast<uint8_t>(px.r + vg - 8 + ((b2 >> 4) & 0x0F));
                        px.g = static_cast<uint8_t>(px.g + vg);
                        px.b = static_cast<uint8_t>(px.b + vg - 8 + (b2 & 0x0F));
                    }
                    else
                        run = b1 & 0x3F; // QOI_OP_RUN: this pixel and `run` more

                    // Runs leave the table alone, as in qoi_encode. The two extra tests are needed
                    // because RGB and RGBA bytes also match the run mask.
                    if ((b1 & QOI_MASK_2) != QOI_OP_RUN || b1 == QOI_OP_RGB || b1 == QOI_OP_RGBA)
                        index[hashOf(px)] = px;
                }

                uint8_t* o = line + x * 4;
                o[FI_RGBA_BLUE] = px.b;
                o[FI_RGBA_GREEN] = px.g;
                o[FI_RGBA_RED] = px.r;
                o[FI_RGBA_ALPHA] = px.a;
            }
        }

        // The end marker is mandatory: a stream cut off right after its last pixel is rejected and
        // its bitmap unloaded.
        if (!in.ensure(8) || std::memcmp(in.peek(), qoi_padding, 8) != 0)
            throw LoadError{c_parsing};
        return dib;
    }
    catch (const LoadError& e)
    {
        FreeImage_OutputMessageProc(s_format_id, "%s", e.text);
        if (dib)
            FreeImage_Unload(dib);
        return nullptr;
    }
}

//! The published encoder over bitmap rows read top-down; null when refused.
std::vector<uint8_t> qoi_encode(FIBITMAP* dib, uint32_t width, uint32_t height, uint8_t channels,
                                uint8_t colorspace)
{
    // An empty result means refusal or lack of memory; a successful one holds at least the header
    // and padding.
    std::vector<uint8_t> out;
    if (width == 0 || height == 0 || channels < 3 || channels > 4 || colorspace > 1 ||
        height >= QOI_PIXELS_MAX / width)
        return out;

    // the worst case: every pixel a full RGBA chunk of 5 bytes
    const size_t maxSize = size_t(width) * size_t(height) * 5u + QOI_HEADER_SIZE + sizeof(qoi_padding);
    try
    {
        out.resize(maxSize);
    }
    catch (const std::bad_alloc&)
    {
        out.clear();
        return out;
    }

    uint8_t* bytes = out.data();
    size_t p = 0;
    std::memcpy(bytes, "qoif", 4);
    p = 4;
    qoi_write_32(bytes, &p, width);
    qoi_write_32(bytes, &p, height);
    bytes[p++] = channels;
    bytes[p++] = colorspace;

    Rgba index[64];
    Rgba prev;
    prev.a = 255;
    Rgba px = prev;
    uint32_t run = 0;
    const uint64_t total = uint64_t(width) * height;
    uint64_t n = 0;

    for (uint32_t y = 0; y < height; y++)
    {
        const uint8_t* line = FreeImage_GetScanLine(dib, static_cast<int>(height - 1 - y));
        for (uint32_t x = 0; x < width; x++, n++)
        {
            const uint8_t* s = line + x * 4;
            px.r = s[FI_RGBA_RED];
            px.g = s[FI_RGBA_GREEN];
            px.b = s[FI_RGBA_BLUE];
            // With 3 channels alpha is forced to 255, equal to the starting value, so no RGBA
            // chunk is ever written.
            px.a = channels == 4 ? s[FI_RGBA_ALPHA] : 255;

            if (px == prev)
            {
                run++;
                // A run is cut at 62 because lengths 63 and 64 would produce 0xFE and 0xFF, the
                // RGB and RGBA bytes. The last pixel flushes too, as no later one would. Three
                // repeats are written as 0xC0 | 2 = 0xC2.
                if (run == 62 || n + 1 == total)
                {
                    bytes[p++] = static_cast<uint8_t>(QOI_OP_RUN | (run - 1));
                    run = 0;
                }
                continue;
            }

            // The pending run must go out before the chunk of the pixel that ended it, or the
            // decoder would repeat the wrong colour.
            if (run > 0)
            {
                bytes[p++] = static_cast<uint8_t>(QOI_OP_RUN | (run - 1));
                run = 0;
            }

            const unsigned h = hashOf(px);
            // The zeroed table can match at once: a first pixel of 0, 0, 0, 0 hits slot 0 and is
            // written as the single byte 0x00.
            if (index[h] == px)
                bytes[p++] = static_cast<uint8_t>(QOI_OP_INDEX | h);
            else
            {
                index[h] = px;
                // DIFF, LUMA and RGB chunks carry no alpha, so they fit only while alpha is
                // unchanged.
                if (px.a == prev.a)
                {
                    // Narrowing to 8 signed bits takes the short way round the wrap: from 255 to 0
                    // is +1, not -255, which the decoder's modulo arithmetic undoes.
                    const int vr = static_cast<int8_t>(px.r - prev.r);
                    const int vg = static_cast<int8_t>(px.g - prev.g);
                    const int vb = static_cast<int8_t>(px.b - prev.b);
                    const int vg_r = vr - vg, vg_b = vb - vg;
                    // Smallest form first: one byte for changes of -2 to 1, two bytes for green
                    // within -32 to 31 with red and blue within -8 to 7 of it, else four bytes.
                    if (vr > -3 && vr < 2 && vg > -3 && vg < 2 && vb > -3 && vb < 2)
                        bytes[p++] =
                            static_cast<uint8_t>(QOI_OP_DIFF | (vr + 2) << 4 | (vg + 2) << 2 | (vb + 2));
                    else if (vg_r > -9 && vg_r < 8 && vg > -33 && vg < 32 && vg_b > -9 && vg_b < 8)
                    {
                        bytes[p++] = static_cast<uint8_t>(QOI_OP_LUMA | (vg + 32));
                        bytes[p++] = static_cast<uint8_t>((vg_r + 8) << 4 | (vg_b + 8));
                    }
                    else
                    {
                        bytes[p++] = QOI_OP_RGB;
                        bytes[p++] = px.r;
                        bytes[p++] = px.g;
                        bytes[p++] = px.b;
                    }
                }
                else
                {
                    bytes[p++] = QOI_OP_RGBA;
                    bytes[p++] = px.r;
                    bytes[p++] = px.g;
                    bytes[p++] = px.b;
                    bytes[p++] = px.a;
                }
            }
            prev = px;
        }
    }

    std::memcpy(bytes + p, qoi_padding, sizeof(qoi_padding));
    p += sizeof(qoi_padding);
    // Trims the worst-case allocation to the bytes written.
    out.resize(p);
    return out;
}

BOOL DLL_CALLCONV Save(FreeImageIO* io, FIBITMAP* dib, fi_handle handle, int, int, void*)
{
    // Accepts 32-bit bitmaps with rows of exactly width × 4 bytes, and needs a "channels" tag of 3
    // or 4, such as Load attaches.
    if (!dib || !handle || FreeImage_GetBPP(dib) != 32)
        return FALSE;
    const unsigned width = FreeImage_GetWidth(dib), height = FreeImage_GetHeight(dib);
    if (FreeImage_GetPitch(dib) != width * 4)
        return FALSE;

    const int colorspace = byteTag(dib, "colorspace");
    const int channels = byteTag(dib, "channels");
    const std::vector<uint8_t> encoded =
        qoi_encode(dib, width, height, static_cast<uint8_t>(channels), static_cast<uint8_t>(colorspace));
    if (encoded.empty())
        return FALSE;

    const unsigned size = static_cast<unsigned>(encoded.size());
    // The library's write callback takes a non-const pointer, hence the cast. Writing elements of
    // size 1 makes the result a byte count, so a short write is reported as failure.
    return io->write_proc(const_cast<uint8_t*>(encoded.data()), 1, size, handle) == size;
}

} // namespace

void DLL_CALLCONV InitQOI(Plugin* plugin, int format_id)
{
    // Kept for the messages Load reports and for qoiFormatId().
    s_format_id = format_id;
    plugin->format_proc = Format;
    plugin->description_proc = Description;
    plugin->extension_proc = Extension;
    plugin->regexpr_proc = RegExpr;
    // No per-file state is opened, and Load ignores its data argument; null marks the optional
    // callbacks this format does without.
    plugin->open_proc = nullptr;
    plugin->close_proc = nullptr;
    plugin->pagecount_proc = nullptr;
    plugin->pagecapability_proc = nullptr;
    plugin->load_proc = Load;
    plugin->save_proc = Save;
    plugin->validate_proc = Validate;
    plugin->mime_proc = MimeType;
    plugin->supports_export_bpp_proc = SupportsExportDepth;
    plugin->supports_export_type_proc = SupportsExportType;
    plugin->supports_icc_profiles_proc = nullptr;
    plugin->supports_no_pixels_proc = SupportsNoPixels;
}

int qoiFormatId()
{
    return s_format_id;
}
