#pragma once
// Small images made in memory, written in any format the image library
// writes, and pixels read back top-down.

#include <cstdint>
#include <string>
#include <vector>

#include <FreeImage.h>

#include "FileUtils/files.h"

namespace TestImages
{

//! A 32-bit bitmap from rows given top-down as 0xAARRGGBB.
inline FIBITMAP* make32(int w, int h, const std::vector<uint32_t>& argb)
{
    FIBITMAP* b = FreeImage_Allocate(w, h, 32, FI_RGBA_RED_MASK, FI_RGBA_GREEN_MASK, FI_RGBA_BLUE_MASK);
    for (int y = 0; y < h; y++)
    {
        uint8_t* line = FreeImage_GetScanLine(b, h - 1 - y);
        for (int x = 0; x < w; x++)
        {
            const uint32_t v = argb[static_cast<size_t>(y * w + x)];
            line[x * 4 + FI_RGBA_BLUE] = static_cast<uint8_t>(v);
            line[x * 4 + FI_RGBA_GREEN] = static_cast<uint8_t>(v >> 8);
            line[x * 4 + FI_RGBA_RED] = static_cast<uint8_t>(v >> 16);
            line[x * 4 + FI_RGBA_ALPHA] = static_cast<uint8_t>(v >> 24);
        }
    }
    return b;
}

//! The pixel at (x, y from the top) as 0xAARRGGBB.
inline uint32_t at(FIBITMAP* b, int x, int y)
{
    const uint8_t* p = FreeImage_GetScanLine(b, static_cast<int>(FreeImage_GetHeight(b)) - 1 - y) + x * 4;
    return uint32_t(p[FI_RGBA_BLUE]) | (uint32_t(p[FI_RGBA_GREEN]) << 8) | (uint32_t(p[FI_RGBA_RED]) << 16) |
           (uint32_t(p[FI_RGBA_ALPHA]) << 24);
}

inline std::vector<uint8_t> encode(FIBITMAP* b, FREE_IMAGE_FORMAT fif, int flags = 0)
{
    FIMEMORY* mem = FreeImage_OpenMemory();
    std::vector<uint8_t> out;
    if (FreeImage_SaveToMemory(fif, b, mem, flags))
    {
        BYTE* data = nullptr;
        DWORD size = 0;
        FreeImage_AcquireMemory(mem, &data, &size);
        out.assign(data, data + size);
    }
    FreeImage_CloseMemory(mem);
    return out;
}

//! QOI of a 32-bit bitmap: the format wants the channel count in the image's comments.
inline std::vector<uint8_t> encodeQoi(FIBITMAP* b, FREE_IMAGE_FORMAT qoi, uint8_t channels = 4)
{
    FITAG* tag = FreeImage_CreateTag();
    FreeImage_SetTagKey(tag, "channels");
    FreeImage_SetTagType(tag, FIDT_BYTE);
    FreeImage_SetTagCount(tag, 1);
    FreeImage_SetTagLength(tag, 1);
    FreeImage_SetTagValue(tag, &channels);
    FreeImage_SetMetadata(FIMD_COMMENTS, b, "channels", tag);
    FreeImage_DeleteTag(tag);
    return encode(b, qoi);
}

/*!
 * A bitmap as painting programs write it by default: the 124-byte header with
 * bit fields, an sRGB colour space and rendering intent, rows bottom-up. 32
 * bits keep the pixels (given top-down as 0xAARRGGBB) with their alpha, or
 * without an alpha mask with a fourth byte of 0; 16 bits are red 5, green 6,
 * blue 5 bits of them.
 */
inline std::vector<uint8_t> bitmapV5(int w, int h, int bpp, const std::vector<uint32_t>& argb,
                                     bool alphaMask = true)
{
    const size_t stride = static_cast<size_t>((w * bpp + 31) / 32 * 4), at = 14 + 124;
    std::vector<uint8_t> b(at + stride * static_cast<size_t>(h), 0);
    auto put = [&b](size_t pos, uint32_t v, int bytes)
    {
        for (int i = 0; i < bytes; i++)
            b[pos + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
    };
    const bool rgb565 = bpp == 16;
    b[0] = 'B';
    b[1] = 'M';
    put(2, static_cast<uint32_t>(b.size()), 4);
    put(10, static_cast<uint32_t>(at), 4);
    put(14, 124, 4);
    put(18, static_cast<uint32_t>(w), 4);
    put(22, static_cast<uint32_t>(h), 4);
    put(26, 1, 2);
    put(28, static_cast<uint32_t>(bpp), 2);
    put(30, 3, 4); // bit fields
    put(34, static_cast<uint32_t>(stride * static_cast<size_t>(h)), 4);
    put(38, 2835, 4);
    put(42, 2835, 4);
    put(54, rgb565 ? 0xF800u : 0x00FF0000u, 4);
    put(58, rgb565 ? 0x07E0u : 0x0000FF00u, 4);
    put(62, rgb565 ? 0x001Fu : 0x000000FFu, 4);
    put(66, rgb565 || !alphaMask ? 0u : 0xFF000000u, 4);
    put(70, 0x73524742, 4); // "sRGB"
    put(122, 4, 4);         // rendering intent: pictures
    for (int y = 0; y < h; y++)
    {
        for (int x = 0; x < w; x++)
        {
            const uint32_t v = argb[static_cast<size_t>(y * w + x)];
            const size_t pos =
                at + static_cast<size_t>(h - 1 - y) * stride + static_cast<size_t>(x * bpp / 8);
            if (rgb565)
                put(pos, ((v >> 8) & 0xF800) | ((v >> 5) & 0x07E0) | ((v >> 3) & 0x001F), 2);
            else
                put(pos, alphaMask ? v : v & 0xFFFFFFu, 4);
        }
    }
    return b;
}

//! A JPEG with one more segment (marker, payload) right after its start of image.
inline std::vector<uint8_t> jpegWithFirstSegment(const std::vector<uint8_t>& jpeg, uint8_t marker,
                                                 const std::vector<uint8_t>& payload)
{
    const size_t length = payload.size() + 2;
    std::vector<uint8_t> out;
    out.reserve(jpeg.size() + length + 2);
    for (uint8_t b :
         {uint8_t(0xFF), uint8_t(0xD8), uint8_t(0xFF), marker, uint8_t(length >> 8), uint8_t(length)})
        out.push_back(b);
    out.insert(out.end(), payload.begin(), payload.end());
    out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
    return out;
}

//! A JPEG without its first segment (the JFIF one of the image library's), so that its tables come first.
inline std::vector<uint8_t> jpegWithoutFirstSegment(const std::vector<uint8_t>& jpeg)
{
    const size_t length = (size_t(jpeg[4]) << 8) | jpeg[5];
    std::vector<uint8_t> out = {0xFF, 0xD8};
    out.insert(out.end(), jpeg.begin() + 4 + static_cast<long>(length), jpeg.end());
    return out;
}

//! The segments that other programs put first: Adobe's (as in CMYK files), an
//! ICC profile and a comment; the last two hold the bytes of a frame header
//! of another size, which only a walk by segment lengths passes over.
struct JpegStart
{
    const char* name;
    uint8_t marker;
    std::vector<uint8_t> payload;
};
inline std::vector<JpegStart> jpegOtherStarts()
{
    auto text = [](const char* t, std::vector<uint8_t> tail)
    {
        std::vector<uint8_t> v(t, t + std::char_traits<char>::length(t) + 1);
        v.insert(v.end(), tail.begin(), tail.end());
        return v;
    };
    const std::vector<uint8_t> decoy = {0xFF, 0xC0, 0x00, 0x11, 0x08, 0x12, 0x34, 0x56, 0x78, 0x03};
    std::vector<uint8_t> icc = text("ICC_PROFILE", {1, 1});
    icc.insert(icc.end(), decoy.begin(), decoy.end());
    icc.resize(icc.size() + 40, 0);
    return {
        {"Adobe segment (APP14) first", 0xEE, {'A', 'd', 'o', 'b', 'e', 0, 100, 0, 0, 0, 0, 1}},
        {"ICC profile (APP2) first", 0xE2, icc},
        {"comment first", 0xFE, text("made by hand", decoy)},
    };
}

//! Borrows the bytes (keep the vector alive).
inline Files::Data view(const std::vector<uint8_t>& bytes)
{
    Files::Data d;
    d.init_from_mem(bytes.data(), bytes.size());
    return d;
}

} // namespace TestImages
