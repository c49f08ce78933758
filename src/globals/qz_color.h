#pragma once
// An RGBA colour of four bytes, and the parser of colour texts.

#include <cstdint>
#include <string>

struct QzColor
{
    uint8_t r = 255;
    uint8_t g = 255;
    uint8_t b = 255;
    uint8_t a = 255;

    constexpr QzColor() = default;
    constexpr QzColor(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_ = 255) : r(r_), g(g_), b(b_), a(a_) {}

    constexpr bool operator==(const QzColor& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    constexpr bool operator!=(const QzColor& o) const { return !(*this == o); }
};

// Six or eight hex digits (red, green, blue, optional alpha) after an optional
// "#" or "0x". Starts from opaque white; each complete pair replaces one channel,
// parsing stops at the first incomplete pair; other characters count as 0.
QzColor QzColorString(const std::string& text);
