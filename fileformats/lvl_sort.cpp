// Ordering of blocks and background objects before the legacy writer stores
// them. The old writer's quicksort decides the result, so two elements with
// equal keys come out in the same order it gave them; with unique array ids
// the result is fully determined by the keys. The quicksort is quadratic on
// ordered input, and every legacy file read back is in order: inputs whose
// result is known without it are recognised first.

#include <algorithm>
#include <vector>

#include "lvl_filedata.h"

namespace FileFormats
{

static bool blkLess(const LevelBlock& e, const LevelBlock& p)
{
    if (e.x != p.x)
        return e.x < p.x;
    if (e.y != p.y)
        return e.y < p.y;
    return e.meta.array_id <= p.meta.array_id;
}

static bool blkMore(const LevelBlock& e, const LevelBlock& p)
{
    if (e.x != p.x)
        return e.x > p.x;
    if (e.y != p.y)
        return e.y > p.y;
    return e.meta.array_id >= p.meta.array_id;
}

static bool ruvo64BgoLess(const LevelBGO& e, const LevelBGO& p)
{
    if (e.ruvo64_sp_apply != p.ruvo64_sp_apply)
        return e.ruvo64_sp_apply < p.ruvo64_sp_apply;
    return e.meta.array_id <= p.meta.array_id;
}

static bool ruvo64BgoMore(const LevelBGO& e, const LevelBGO& p)
{
    if (e.ruvo64_sp_apply != p.ruvo64_sp_apply)
        return e.ruvo64_sp_apply > p.ruvo64_sp_apply;
    return e.meta.array_id >= p.meta.array_id;
}

// In-place quicksort without recursion: the first element of a range is its
// pivot, elements are copied rather than swapped, and the shorter half is
// handled first so the range stacks stay near log2(n) entries.
template <class T, class LessEq, class MoreEq>
static void quickSort(std::vector<T>& a, LessEq lessEq, MoreEq moreEq)
{
    if (a.size() <= 1)
        return;

    std::vector<long long> beg{0};
    std::vector<long long> end{static_cast<long long>(a.size())};
    size_t k = 0;
    T piv;

    for (;;)
    {
        long long L = beg[k];
        long long R = end[k] - 1;
        if (L < R)
        {
            piv = a[static_cast<size_t>(L)];
            while (L < R)
            {
                while (moreEq(a[static_cast<size_t>(R)], piv) && L < R)
                    R--;
                if (L < R)
                    a[static_cast<size_t>(L++)] = a[static_cast<size_t>(R)];
                while (lessEq(a[static_cast<size_t>(L)], piv) && L < R)
                    L++;
                if (L < R)
                    a[static_cast<size_t>(R--)] = a[static_cast<size_t>(L)];
            }
            a[static_cast<size_t>(L)] = piv;
            beg.push_back(L + 1);
            end.push_back(end[k]);
            end[k] = L;
            k++;
            if (end[k - 1] - beg[k - 1] < end[k] - beg[k])
            {
                std::swap(beg[k - 1], beg[k]);
                std::swap(end[k - 1], end[k]);
            }
        }
        else
        {
            beg.pop_back();
            end.pop_back();
            if (k == 0)
                break;
            k--;
        }
    }
}

// The quicksort's result in n log n where it is known:
// - a run that never steps down (ties allowed) is left as it is: each pivot
//   is the smallest of its range, so nothing moves;
// - with no two elements of equal keys the result is the one ascending order
//   of the keys, which any sort finds.
// Anything else (equal keys out of order) goes through the quicksort itself.
template <class T, class LessEq, class MoreEq>
static void sortAsTheClassicSort(std::vector<T>& a, LessEq lessEq, MoreEq moreEq)
{
    bool ordered = true;
    for (size_t i = 1; i < a.size() && ordered; ++i)
        ordered = lessEq(a[i - 1], a[i]);
    if (ordered)
        return;

    // a < b exactly when a <= b and not b <= a
    auto less = [&](const T& x, const T& y) { return lessEq(x, y) && !lessEq(y, x); };
    std::vector<T> sorted = a;
    std::sort(sorted.begin(), sorted.end(), less);
    bool unique = true;
    for (size_t i = 1; i < sorted.size() && unique; ++i)
        unique = less(sorted[i - 1], sorted[i]);
    if (unique)
    {
        a.swap(sorted);
        return;
    }
    quickSort(a, lessEq, moreEq);
}

void ruvo64LevelSortBlocks(LevelData& data)
{
    sortAsTheClassicSort(data.blocks, blkLess, blkMore);
}

void ruvo64LevelSortBGOs(LevelData& data)
{
    sortAsTheClassicSort(data.bgo, ruvo64BgoLess, ruvo64BgoMore);
}

void ruvo64LevelSortBlocksClassic(LevelData& data)
{
    quickSort(data.blocks, blkLess, blkMore);
}

void ruvo64LevelSortBGOsClassic(LevelData& data)
{
    quickSort(data.bgo, ruvo64BgoLess, ruvo64BgoMore);
}

} // namespace FileFormats
