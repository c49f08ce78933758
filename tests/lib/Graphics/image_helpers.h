#pragma once
// Small images made in memory, written in any format the image library
// writes, and pixels read back top-down.

#include <cstdint>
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

//! Borrows the bytes (keep the vector alive).
inline Files::Data view(const std::vector<uint8_t>& bytes)
{
    Files::Data d;
    d.init_from_mem(bytes.data(), bytes.size());
    return d;
}

} // namespace TestImages
