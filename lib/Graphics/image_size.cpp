#include "Graphics/image_size.h"

#include <cstring>

#include <SDL2/SDL_rwops.h>

#include "FileUtils/files.h"

namespace
{

uint32_t le16(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8);
}

uint32_t le32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

uint32_t be16(const uint8_t* p)
{
    return (uint32_t(p[0]) << 8) | uint32_t(p[1]);
}

uint32_t be32(const uint8_t* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

//! Reads exactly n bytes at `pos`; false on a short read.
bool readAt(SDL_RWops* f, int64_t pos, uint8_t* out, size_t n)
{
    if (SDL_RWseek(f, pos, RW_SEEK_SET) != pos)
        return false;
    return SDL_RWread(f, out, 1, n) == n;
}

bool tryGIF(SDL_RWops* f, uint32_t* w, uint32_t* h)
{
    uint8_t b[10];
    if (!readAt(f, 0, b, sizeof(b)))
        return false;
    if (std::memcmp(b, "GIF87a", 6) != 0 && std::memcmp(b, "GIF89a", 6) != 0)
        return false;
    *w = le16(b + 6);
    *h = le16(b + 8);
    return true;
}

const uint8_t c_pngSig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

bool tryPNG(SDL_RWops* f, int64_t base, uint32_t* w, uint32_t* h)
{
    uint8_t b[24];
    if (!readAt(f, base, b, sizeof(b)))
        return false;
    if (std::memcmp(b, c_pngSig, 8) != 0 || std::memcmp(b + 12, "IHDR", 4) != 0)
        return false;
    *w = be32(b + 16);
    *h = be32(b + 20);
    return true;
}

//! A device-independent bitmap header at `pos` (as in BMP files and icons).
bool readDibSize(SDL_RWops* f, int64_t pos, uint32_t* w, uint32_t* h)
{
    uint8_t b[12];
    if (!readAt(f, pos, b, 4))
        return false;
    const uint32_t hdr = le32(b);
    if (hdr == 12)
    {
        // the old core header has 16-bit sizes
        if (!readAt(f, pos + 4, b, 4))
            return false;
        *w = le16(b);
        *h = le16(b + 2);
        return true;
    }
    if (!readAt(f, pos + 4, b, 8))
        return false;
    const int32_t sw = static_cast<int32_t>(le32(b));
    const int32_t sh = static_cast<int32_t>(le32(b + 4));
    // a negative height is a top-down bitmap of that many rows
    *w = sw < 0 ? 0u - static_cast<uint32_t>(sw) : static_cast<uint32_t>(sw);
    *h = sh < 0 ? 0u - static_cast<uint32_t>(sh) : static_cast<uint32_t>(sh);
    return true;
}

bool tryBMP(SDL_RWops* f, uint32_t* w, uint32_t* h)
{
    uint8_t b[2];
    if (!readAt(f, 0, b, 2) || b[0] != 'B' || b[1] != 'M')
        return false;
    return readDibSize(f, 14, w, h);
}

//! Reads a stream forward through a block, seeking only to skip what lies beyond it.
class ForwardReader
{
public:
    ForwardReader(SDL_RWops* f, int64_t pos) : m_f(f), m_next(pos) {}

    bool byte(uint8_t& out)
    {
        if (m_at == m_n && !fill())
            return false;
        out = m_buf[m_at++];
        return true;
    }

    bool bytes(uint8_t* out, size_t n)
    {
        for (size_t i = 0; i < n; i++)
        {
            if (!byte(out[i]))
                return false;
        }
        return true;
    }

    void skip(int64_t n)
    {
        if (n <= static_cast<int64_t>(m_n - m_at))
        {
            m_at += static_cast<size_t>(n);
            return;
        }
        m_next += n - static_cast<int64_t>(m_n - m_at);
        m_at = m_n = 0;
    }

private:
    bool fill()
    {
        if (SDL_RWseek(m_f, m_next, RW_SEEK_SET) != m_next)
            return false;
        m_n = SDL_RWread(m_f, m_buf, 1, sizeof(m_buf));
        m_at = 0;
        m_next += static_cast<int64_t>(m_n);
        return m_n > 0;
    }

    SDL_RWops* m_f;
    int64_t m_next; // the stream position after the block
    uint8_t m_buf[1024];
    size_t m_n = 0, m_at = 0;
};

//! A marker that may follow the start of the image: a segment, or a fill byte before one.
bool jpegMarkerAfterStart(uint8_t m)
{
    return m == 0xFF || (m >= 0xC0 && m <= 0xFE && !(m >= 0xD0 && m <= 0xD9));
}

//! A start-of-frame marker, the segment that holds the image size (not DHT, JPG or DAC).
bool jpegFrameMarker(uint8_t m)
{
    return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
}

/*
 * A JPEG starts with its start-of-image marker followed by any segment (a
 * table, an application segment such as JFIF, Exif, an ICC profile or
 * Adobe's, a comment). Its size is in the frame header, found by walking the
 * segments by their lengths, so that no bytes inside a segment are taken for
 * a marker. Bytes between segments are passed over up to the next marker, as
 * decoders do.
 */
bool tryJPEG(SDL_RWops* f, uint32_t* w, uint32_t* h)
{
    uint8_t head[11] = {};
    if (SDL_RWseek(f, 0, RW_SEEK_SET) != 0)
        return false;
    const size_t got = SDL_RWread(f, head, 1, sizeof(head));
    if (got < 4)
        return false;

    const bool soi = head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF && jpegMarkerAfterStart(head[3]);
    const bool app = got == sizeof(head) &&
                     (std::memcmp(head + 6, "JFIF", 4) == 0 || std::memcmp(head + 6, "Exif", 4) == 0) &&
                     head[10] == 0;
    if (!soi && !app)
        return false;

    ForwardReader in(f, 2);
    for (;;)
    {
        uint8_t m = 0;
        do
        {
            if (!in.byte(m))
                return false;
        } while (m != 0xFF);
        do
        {
            if (!in.byte(m))
                return false;
        } while (m == 0xFF);

        // a stuffed zero, a restart marker, a temporary marker or a second start: no segment
        if (m == 0x00 || m == 0x01 || (m >= 0xD0 && m <= 0xD8))
            continue;
        // the image ends, or its scan begins, before any frame header
        if (m == 0xD9 || m == 0xDA)
            return false;

        uint8_t len[2];
        if (!in.bytes(len, 2))
            return false;
        const uint32_t length = be16(len);
        if (length < 2)
            return false;
        if (jpegFrameMarker(m))
        {
            // precision, height, width
            uint8_t frame[5];
            if (length < 2 + sizeof(frame) || !in.bytes(frame, sizeof(frame)))
                return false;
            *h = be16(frame + 1);
            *w = be16(frame + 3);
            return true;
        }
        in.skip(length - 2);
    }
}

bool tryQOI(SDL_RWops* f, uint32_t* w, uint32_t* h)
{
    uint8_t b[12];
    if (!readAt(f, 0, b, sizeof(b)) || std::memcmp(b, "qoif", 4) != 0)
        return false;
    *w = be32(b + 4);
    *h = be32(b + 8);
    return true;
}

bool tryICO(SDL_RWops* f, uint32_t* w, uint32_t* h)
{
    uint8_t b[22];
    if (!readAt(f, 0, b, sizeof(b)))
        return false;
    if (le16(b) != 0 || le16(b + 2) != 1 || le16(b + 4) == 0)
        return false;

    // the first entry is the one decoded; its image tells the real size
    const uint8_t* e = b + 6;
    const int64_t offset = le32(e + 12);
    if (tryPNG(f, offset, w, h))
        return true;
    uint32_t dw = 0, dh = 0;
    if (readDibSize(f, offset, &dw, &dh) && dw > 0)
    {
        // an icon's bitmap holds the image and its mask: twice the height
        *w = dw;
        *h = dh / 2;
        return true;
    }
    *w = e[0] ? e[0] : 256;
    *h = e[1] ? e[1] : 256;
    return true;
}

} // namespace

bool Qel_ImageInfo::g_headFirst = true;

bool Qel_ImageInfo::getImageSize(const std::string& imagePath, uint32_t* w, uint32_t* h, int* errorCode)
{
    if (errorCode)
        *errorCode = ERR_OK;
    SDL_RWops* f = Files::open_file(imagePath.c_str(), "rb");
    if (!f)
    {
        if (errorCode)
            *errorCode = ERR_CANT_OPEN;
        return false;
    }

    // A GIF or PNG is known from its first 24 bytes: read at once, they save
    // the seeks of the general probe (a pack's thousands of pictures are
    // probed at every start). Any other file goes through the general probe.
    if (g_headFirst)
    {
        uint8_t head[24];
        const size_t n = SDL_RWread(f, head, 1, sizeof(head));
        SDL_RWops* m = n > 0 ? SDL_RWFromConstMem(head, static_cast<int>(n)) : nullptr;
        uint32_t iw = 0, ih = 0;
        const bool found = m && (tryGIF(m, &iw, &ih) || tryPNG(m, 0, &iw, &ih));
        if (m)
            SDL_RWclose(m);
        if (found)
        {
            SDL_RWclose(f);
            if (w)
                *w = iw;
            if (h)
                *h = ih;
            return true;
        }
    }
    return getImageSizeRW(f, w, h, errorCode);
}

bool Qel_ImageInfo::getImageSizeRW(SDL_RWops* image, uint32_t* w, uint32_t* h, int* errorCode)
{
    if (errorCode)
        *errorCode = ERR_OK;
    if (!image)
    {
        if (errorCode)
            *errorCode = ERR_CANT_OPEN;
        return false;
    }

    uint32_t iw = 0, ih = 0;
    const bool found = tryGIF(image, &iw, &ih) || tryPNG(image, 0, &iw, &ih) || tryBMP(image, &iw, &ih) ||
                       tryJPEG(image, &iw, &ih) || tryQOI(image, &iw, &ih) || tryICO(image, &iw, &ih);
    SDL_RWclose(image);

    if (!found)
    {
        if (errorCode)
            *errorCode = ERR_UNSUPPORTED_FILETYPE;
        return false;
    }

    if (w)
        *w = iw;
    if (h)
        *h = ih;
    return true;
}

std::string Qel_ImageInfo::getMaskName(const std::string& imageFileName)
{
    // only a dot of the file name itself counts, not one of a folder
    const size_t slash = imageFileName.find_last_of("/\\");
    const size_t dot = imageFileName.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return imageFileName + "m";
    return imageFileName.substr(0, dot) + "m" + imageFileName.substr(dot);
}
