#pragma once
// The OpenGL renderer's vertex record and the small rectangle and quad types
// its draw operations are built from. Coordinates are 16-bit like the
// vertices; values that do not fit are clamped, never wrapped.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/render_types.h"

//! Fed to GL as it is: position (three shorts), tint (four normalised bytes),
//! two bytes of padding, texture coordinate (two floats). Stride 20.
struct Vertex_t
{
    int16_t x = 0, y = 0, z = 0;
    QzColor tint;
    uint8_t pad[2] = {0, 0};
    float u = 0.0f, v = 0.0f;
};
static_assert(sizeof(Vertex_t) == 20, "the vertex layout is given to GL as it is");

namespace GLGeometry
{
//! v brought into the 16-bit range.
constexpr int16_t clamp16(int64_t v)
{
    return static_cast<int16_t>(v < INT16_MIN ? INT16_MIN : (v > INT16_MAX ? INT16_MAX : v));
}

//! Rounds to the nearest integer, halves away from zero.
inline int64_t roundAway(double v)
{
    return static_cast<int64_t>(std::round(v));
}
} // namespace GLGeometry

struct PointF
{
    float x = 0.0f, y = 0.0f;
};

//! Edges: left, top, right, bottom. Kept wide so a rectangle far outside the
//! 16-bit range can still be recognised and dropped.
struct RectI
{
    int64_t l = 0, t = 0, r = 0, b = 0;
};

struct RectSizeI
{
    int32_t x = 0, y = 0, w = 0, h = 0;

    RectI toRect() const { return RectI{x, y, int64_t(x) + w, int64_t(y) + h}; }
    RectSizeI operator*(float f) const
    {
        return RectSizeI{static_cast<int32_t>(x * f), static_cast<int32_t>(y * f),
                         static_cast<int32_t>(w * f), static_cast<int32_t>(h * f)};
    }
};

struct RectF
{
    float l = 0.0f, t = 0.0f, r = 0.0f, b = 0.0f;

    RectF() = default;
    RectF(float l_, float t_, float r_, float b_) : l(l_), t(t_), r(r_), b(b_) {}
    explicit RectF(const RectI& i)
        : l(static_cast<float>(i.l)), t(static_cast<float>(i.t)), r(static_cast<float>(i.r)),
          b(static_cast<float>(i.b))
    {
    }
    RectF operator*(PointF p) const { return RectF(l * p.x, t * p.y, r * p.x, b * p.y); }
    RectF operator/(PointF p) const { return RectF(l / p.x, t / p.y, r / p.x, b / p.y); }
};

//! Corners in the order top-left, top-right, bottom-left, bottom-right.
struct QuadI
{
    struct Pt
    {
        int64_t x = 0, y = 0;
    };
    Pt tl, tr, bl, br;

    QuadI() = default;
    explicit QuadI(const RectI& r) : tl{r.l, r.t}, tr{r.r, r.t}, bl{r.l, r.b}, br{r.r, r.b} {}

    QuadI& operator+=(Pt p)
    {
        for (Pt* c : {&tl, &tr, &bl, &br})
        {
            c->x += p.x;
            c->y += p.y;
        }
        return *this;
    }

    //! Turns every corner by `angle` degrees (clockwise on the screen) about the origin.
    void rotate(double angle)
    {
        const double t = -angle * M_PI / 180.0;
        const double c = std::cos(t), s = std::sin(t);
        for (Pt* p : {&tl, &tr, &bl, &br})
        {
            const double x = static_cast<double>(p->x), y = static_cast<double>(p->y);
            p->x = GLGeometry::roundAway(c * x + s * y);
            p->y = GLGeometry::roundAway(-s * x + c * y);
        }
    }

    int64_t minX() const { return std::min(std::min(tl.x, tr.x), std::min(bl.x, br.x)); }
    int64_t maxX() const { return std::max(std::max(tl.x, tr.x), std::max(bl.x, br.x)); }
    int64_t minY() const { return std::min(std::min(tl.y, tr.y), std::min(bl.y, br.y)); }
    int64_t maxY() const { return std::max(std::max(tl.y, tr.y), std::max(bl.y, br.y)); }

    //! No corner lies inside the 16-bit range on one axis: nothing of it can be drawn.
    bool outside16() const
    {
        return maxX() < INT16_MIN || minX() > INT16_MAX || maxY() < INT16_MIN || minY() > INT16_MAX;
    }
};
