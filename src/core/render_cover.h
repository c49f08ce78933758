#pragma once
// What is left of a rectangle once later opaque drawing is taken away: both
// renderers leave out the parts of an opaque fill that are painted over
// anyway before anything reads them.

#include <cstddef>
#include <cstdint>
#include <vector>

//! A half-open rectangle [x0, x1) x [y0, y1) of target pixels.
struct CoverRect
{
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;

    bool empty() const { return x1 <= x0 || y1 <= y0; }
    int64_t area() const { return empty() ? 0 : int64_t(x1 - x0) * (y1 - y0); }
    CoverRect cut(const CoverRect& o) const
    {
        return {x0 > o.x0 ? x0 : o.x0, y0 > o.y0 ? y0 : o.y0, x1 < o.x1 ? x1 : o.x1, y1 < o.y1 ? y1 : o.y1};
    }
    bool operator==(const CoverRect& o) const { return x0 == o.x0 && y0 == o.y0 && x1 == o.x1 && y1 == o.y1; }
};

/*!
 * Takes `c` away from every piece of `pieces` (disjoint rectangles stay
 * disjoint: each piece that `c` touches becomes up to four). False, with
 * `pieces` then undefined, when more than `cap` pieces would be left.
 */
bool coverSubtract(std::vector<CoverRect>& pieces, const CoverRect& c, size_t cap);
