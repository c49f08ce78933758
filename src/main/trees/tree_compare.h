// The orders a query can ask for, as comparisons of two references. Entries
// the order's own keys cannot tell apart come by array index, so a sorted
// query gives the same list whatever sort the standard library does (replays
// must not differ between builds).
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "globals/globals.h"
#include "main/sorting/sort_algorithms.h"
#include "main/trees/trees.h"

namespace Comparisons
{

using sorting::equalD;
using sorting::lessD;

struct ID
{
    bool operator()(BaseRef_t a, BaseRef_t b) const { return a.i < b.i; }
};

template <class Ref> struct Loc
{
    bool operator()(BaseRef_t a, BaseRef_t b) const
    {
        const auto& la = Ref(a)->Location;
        const auto& lb = Ref(b)->Location;
        if (!equalD(la.X, lb.X))
            return lessD(la.X, lb.X);
        if (!equalD(la.Y, lb.Y))
            return lessD(la.Y, lb.Y);
        return a.i < b.i;
    }
};

template <class Ref> struct Z;

template <> struct Z<BlockRef_t>
{
    bool operator()(BaseRef_t a, BaseRef_t b) const
    {
        const double ya = Block[a.i].Location.Y, yb = Block[b.i].Location.Y;
        if (!equalD(ya, yb))
            return lessD(ya, yb);
        return a.i < b.i;
    }
};

template <> struct Z<BackgroundRef_t>
{
    bool operator()(BaseRef_t a, BaseRef_t b) const
    {
        const Background_t& ba = Background[a.i];
        const Background_t& bb = Background[b.i];
        if (ba.SortPriority != bb.SortPriority)
            return ba.SortPriority < bb.SortPriority;
        if (!equalD(ba.Location.X, bb.Location.X))
            return lessD(ba.Location.X, bb.Location.X);
        return a.i < b.i;
    }
};

} // namespace Comparisons

// A number whose unsigned order is sorting::lessD's order of doubles: numbers
// ascending with -0 equal to 0, every NaN after them and equal to each other.
inline uint64_t locOrderKey(double v)
{
    if (v != v)
        return ~uint64_t(0);
    v += 0.0; // -0 becomes +0
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof(bits));
    return (bits & (uint64_t(1) << 63)) ? ~bits : (bits | (uint64_t(1) << 63));
}

// Sorts list[from..] by Comparisons::Loc with the positions turned into
// integer keys first, so that the comparisons read a small array instead of
// reaching into the object array for every pair. Loc is a total order (ties
// go by index), so the result is the one every sort gives.
template <class Ref> void sortByLoc(std::vector<BaseRef_t>& list, size_t from)
{
    if (from + 1 >= list.size())
        return;
    struct Key
    {
        uint64_t x, y;
        int16_t i;
    };
    const auto before = [](const Key& a, const Key& b)
    {
        if (a.x != b.x)
            return a.x < b.x;
        if (a.y != b.y)
            return a.y < b.y;
        return a.i < b.i;
    };
    const auto keyOf = [](BaseRef_t r)
    {
        const auto& l = Ref(r)->Location;
        return Key{locOrderKey(l.X), locOrderKey(l.Y), r.i};
    };

    // the few objects around one box, which most queries find, are sorted in
    // place on the stack by insertion
    const size_t n = list.size() - from;
    constexpr size_t few = 16;
    if (n <= few)
    {
        Key small[few];
        for (size_t k = 0; k < n; ++k)
        {
            const Key key = keyOf(list[from + k]);
            size_t j = k;
            for (; j > 0 && before(key, small[j - 1]); --j)
                small[j] = small[j - 1];
            small[j] = key;
        }
        for (size_t k = 0; k < n; ++k)
            list[from + k] = BaseRef_t(small[k].i);
        return;
    }

    // reused by every sort (queries run on the main thread only)
    static std::vector<Key> keys;
    keys.clear();
    for (size_t k = from; k < list.size(); ++k)
        keys.push_back(keyOf(list[k]));
    std::sort(keys.begin(), keys.end(), before);
    for (size_t k = 0; k < keys.size(); ++k)
        list[from + k] = BaseRef_t(keys[k].i);
}

// Sorts n indices. The few entries most queries find are sorted by
// insertion, without the general sort's set-up; equal indices are the same
// entry, so the result is the one every sort gives.
template <class Index> inline void sortIndices(Index* a, size_t n)
{
    if (n < 2)
        return;
    if (n > 16)
    {
        std::sort(a, a + n, [](Index p, Index q) { return BaseRef_t(p).i < BaseRef_t(q).i; });
        return;
    }
    for (size_t k = 1; k < n; ++k)
    {
        const Index v = a[k];
        size_t j = k;
        for (; j > 0 && BaseRef_t(v).i < BaseRef_t(a[j - 1]).i; --j)
            a[j] = a[j - 1];
        a[j] = v;
    }
}

// Sorts list[from..] by index.
inline void sortByID(std::vector<BaseRef_t>& list, size_t from)
{
    if (from + 1 >= list.size())
        return;
    sortIndices(list.data() + from, list.size() - from);
}

// Sorts list[from..] of blocks by an order (SORTMODE_ID, _LOC or _Z; other modes leave it).
inline void sortBlocks(std::vector<BaseRef_t>& list, size_t from, int order)
{
    if (from >= list.size())
        return;
    if (order == SORTMODE_ID)
        sortByID(list, from);
    else if (order == SORTMODE_LOC)
        sortByLoc<BlockRef_t>(list, from);
    else if (order == SORTMODE_Z)
        std::sort(list.begin() + (long)from, list.end(), Comparisons::Z<BlockRef_t>());
}

// Whether block b comes after block a in an order.
inline bool blockComesBefore(int order, BaseRef_t a, BaseRef_t b)
{
    if (order == SORTMODE_LOC)
        return Comparisons::Loc<BlockRef_t>()(a, b);
    if (order == SORTMODE_Z)
        return Comparisons::Z<BlockRef_t>()(a, b);
    return Comparisons::ID()(a, b);
}
