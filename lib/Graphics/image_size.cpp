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

bool tryJPEG(SDL_RWops* f, uint32_t* w, uint32_t* h)
{
    uint8_t head[11] = {};
    if (SDL_RWseek(f, 0, RW_SEEK_SET) != 0)
        return false;
    const size_t got = SDL_RWread(f, head, 1, sizeof(head));
    if (got < 4)
        return false;

    const bool soi = head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF &&
                     (head[3] == 0xDB || head[3] == 0xE0 || head[3] == 0xE1);
    const bool app = got == sizeof(head) &&
                     (std::memcmp(head + 6, "JFIF", 4) == 0 || std::memcmp(head + 6, "Exif", 4) == 0) &&
                     head[10] == 0;
    if (!soi && !app)
        return false;

    static const uint8_t markers[] = {0xE1, 0xC0, 0xC1, 0xC2, 0xC9, 0xCA};
    uint8_t buf[1024];
    int64_t pos = 0;

    // every pass starts further into the file, so the walk ends at its end
    for (;;)
    {
        if (SDL_RWseek(f, pos, RW_SEEK_SET) != pos)
            return false;
        std::memset(buf, 0, sizeof(buf));
        const size_t n = SDL_RWread(f, buf, 1, sizeof(buf));
        if (n < 2)
            return false;

        size_t at = n;
        uint8_t kind = 0;
        for (size_t i = 0; i + 1 < n && at == n; i++)
        {
            if (buf[i] != 0xFF)
                continue;
            for (uint8_t m : markers)
            {
                if (buf[i + 1] == m)
                {
                    at = i;
                    kind = m;
                    break;
                }
            }
        }

        if (at == n)
        {
            if (n < sizeof(buf))
                return false;
            pos += static_cast<int64_t>(n) - 1; // a marker may straddle the block's end
            continue;
        }

        if (at + 20 >= n)
        {
            if (n < sizeof(buf))
                return false;                // the segment is cut short by the end of the file
            pos += static_cast<int64_t>(at); // read again with the segment inside the block
            continue;
        }

        if (kind == 0xE1)
        {
            pos += static_cast<int64_t>(at) + 2 + be16(buf + at + 2);
            continue;
        }

        *h = be16(buf + at + 5);
        *w = be16(buf + at + 7);
        return true;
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
