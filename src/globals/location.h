#pragma once
// Boxes of the level and the world map (pixels, y grows downwards) and the
// small numeric helpers that every gameplay rule shares.

#include <cmath>
#include <cstdint>

struct Location_t
{
    double X = 0.0;
    double Y = 0.0;
    double Height = 0.0;
    double Width = 0.0;
    double SpeedX = 0.0;
    double SpeedY = 0.0;
};

struct SpeedlessLocation_t
{
    double X = 0.0;
    double Y = 0.0;
    double Height = 0.0;
    double Width = 0.0;
};

struct TinyLocation_t
{
    int32_t X = 0;
    int32_t Y = 0;
    int16_t Height = 0;
    int16_t Width = 0;

    operator Location_t() const
    {
        Location_t l;
        l.X = X;
        l.Y = Y;
        l.Height = Height;
        l.Width = Width;
        return l;
    }
};

// A box at (X, Y) of the given size, not moving.
inline Location_t newLoc(double X, double Y, double Width = 0.0, double Height = 0.0)
{
    Location_t l;
    l.X = X;
    l.Y = Y;
    l.Width = Width;
    l.Height = Height;
    return l;
}

// Inclusive overlap: boxes that only share an edge collide. The four tests run in
// this order on purpose (the old engine's order; some callers rely on it for speed).
template <class A, class B> inline bool CheckCollision(const A& a, const B& b)
{
    return (a.Y + a.Height >= b.Y) && (b.Y + b.Height >= a.Y) && (b.X + b.Width >= a.X) &&
           (a.X + a.Width >= b.X);
}

namespace globals_detail
{
// Nearest integer, halves upward. Kept 64-bit: a 32-bit result would wrap for
// level coordinates scaled by a million and make far-apart values compare equal.
inline int64_t roundHalfUp(double x)
{
    return static_cast<int64_t>(std::floor(x + 0.5));
}
} // namespace globals_detail

inline bool fEqual(double a, double b)
{
    return globals_detail::roundHalfUp(a * 1000000.0) == globals_detail::roundHalfUp(b * 1000000.0);
}

inline bool fEqual(float a, float b)
{
    return globals_detail::roundHalfUp(static_cast<double>(a) * 10000.0) ==
           globals_detail::roundHalfUp(static_cast<double>(b) * 10000.0);
}
