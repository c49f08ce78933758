#pragma once
// Small value types shared by every renderer: colour products, the rotation
// centre, the draw plane and a picture's shader uniform.

#include <cstdint>

#include "globals/qz_color.h"

//! White with the given alpha.
constexpr QzColor QzAlpha(uint8_t a)
{
    return QzColor(255, 255, 255, a);
}

//! White with alpha int(255 * f).
constexpr QzColor QzAlphaF(float f)
{
    return QzColor(255, 255, 255, static_cast<uint8_t>(static_cast<int>(255 * f)));
}

//! Red, green and blue each become int(channel * f); alpha stays.
constexpr QzColor operator*(QzColor c, float f)
{
    return QzColor(static_cast<uint8_t>(static_cast<int>(c.r * f)),
                   static_cast<uint8_t>(static_cast<int>(c.g * f)),
                   static_cast<uint8_t>(static_cast<int>(c.b * f)), c.a);
}

//! Each channel becomes (a * b) >> 8, so white times white loses one step.
constexpr QzColor operator*(QzColor x, QzColor y)
{
    return QzColor(static_cast<uint8_t>((x.r * y.r) >> 8), static_cast<uint8_t>((x.g * y.g) >> 8),
                   static_cast<uint8_t>((x.b * y.b) >> 8), static_cast<uint8_t>((x.a * y.a) >> 8));
}

//! The colour as one little-endian number: red lowest, alpha highest.
constexpr uint32_t QzColorToUint(QzColor c)
{
    return uint32_t(c.r) | (uint32_t(c.g) << 8) | (uint32_t(c.b) << 16) | (uint32_t(c.a) << 24);
}

constexpr QzColor QzColorFromUint(uint32_t v)
{
    return QzColor(static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                   static_cast<uint8_t>(v >> 24));
}

//! A rotation centre relative to the destination's top-left corner.
struct FPoint_t
{
    float x = 0.0f;
    float y = 0.0f;
};

/*!
 * Draw planes: within a frame everything on a lower plane lies beneath
 * everything on a higher one, whatever the call order; on one plane later
 * calls are drawn on top. The scene code names its own plane numbers.
 */
using DrawPlane_t = uint8_t;

//! A shader uniform of a picture: four components, their type and count.
struct UniformValue_t
{
    union
    {
        float f[4];
        int32_t i[4];
    };
    //! 0x1406 for float components
    uint16_t type = 0x1406;
    uint8_t count = 1;

    UniformValue_t() : f{0.0f, 0.0f, 0.0f, 0.0f} {}
};
