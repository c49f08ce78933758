#pragma once
// What both renderers' composed tiled fills share: how many they keep, the
// largest they compose, and the fills a composition can stand in for.

#include <cstddef>

//! Composed tiled fills kept, and the largest side composed.
constexpr size_t c_tiledKept = 16;
constexpr int c_tiledMaxSide = 4096;

//! A fill of (w, h) by copies of the source rectangle started at (ox, oy)
//! within it, of a size a composition holds.
inline bool tiledFillComposable(int w, int h, int srcX, int srcY, int srcW, int srcH, int ox, int oy)
{
    return w > 0 && h > 0 && w <= c_tiledMaxSide && h <= c_tiledMaxSide && srcW > 0 && srcH > 0 &&
           srcX >= 0 && srcY >= 0 && ox >= 0 && oy >= 0 && ox < srcW && oy < srcH;
}
