// The sort algorithms behind the array orders of the game, as templates over
// an indexable array and its comparisons, so that they can be checked on small
// fixtures.
#pragma once

#include <cmath>

namespace sorting
{

// A strict weak order on doubles that puts NaN after every number. For numbers
// it is plain <; it keeps the library sorts well-defined when a broken level
// leaves a NaN coordinate in a record.
inline bool lessD(double a, double b)
{
    if (std::isnan(a))
        return false;
    if (std::isnan(b))
        return true;
    return a < b;
}

inline bool equalD(double a, double b)
{
    return !lessD(a, b) && !lessD(b, a);
}

// The classic quicksort of the old engine over arr[first..last].
// keepHi(rec, pivot): the upper scan steps down over rec; keepLo(rec, pivot):
// the lower scan steps up over rec. The exact sequence of moves decides where
// records with equal keys end up, and old levels depend on that order.
//
// Unlike the old engine it recurses only into the smaller side and loops on
// the larger one, so the depth stays O(log n); the partitions are disjoint, so
// the order in which they are sorted does not change the result.
template <class Arr, class KeepHi, class KeepLo>
void classicQuickSort(Arr& arr, long first, long last, KeepHi keepHi, KeepLo keepLo)
{
    while (first < last)
    {
        const long m = (long)std::floor((double)(first + last) / 2.0);
        auto pivot = arr[m];
        arr[m] = arr[first];
        long lo = first;
        long hi = last;

        while (true)
        {
            bool met = false;
            while (keepHi(arr[hi], pivot))
            {
                hi = hi - 1;
                if (hi <= lo)
                {
                    met = true;
                    break;
                }
            }

            if (met || hi <= lo)
            {
                arr[lo] = pivot;
                break;
            }

            arr[lo] = arr[hi];
            lo = lo + 1;

            met = false;
            while (keepLo(arr[lo], pivot))
            {
                lo = lo + 1;
                if (lo >= hi)
                {
                    met = true;
                    break;
                }
            }

            if (met || lo >= hi)
            {
                lo = hi;
                arr[hi] = pivot;
                break;
            }

            arr[hi] = arr[lo];
        }

        // kept order of the old engine: left part first..lo-1, right part lo+1..last
        if (lo - first < last - lo)
        {
            classicQuickSort(arr, first, lo - 1, keepHi, keepLo);
            first = lo + 1;
        }
        else
        {
            classicQuickSort(arr, lo + 1, last, keepHi, keepLo);
            last = lo - 1;
        }
    }
}

// Ascending classic quicksort by a double key.
template <class Arr, class Key> void classicQuickSortAsc(Arr& arr, long first, long last, Key key)
{
    classicQuickSort(
        arr, first, last, [&](const auto& r, const auto& p) { return key(r) >= key(p); },
        [&](const auto& r, const auto& p) { return key(r) < key(p); });
}

// Descending classic quicksort by a double key (largest first).
template <class Arr, class Key> void classicQuickSortDesc(Arr& arr, long first, long last, Key key)
{
    classicQuickSort(
        arr, first, last, [&](const auto& r, const auto& p) { return key(r) < key(p); },
        [&](const auto& r, const auto& p) { return key(r) >= key(p); });
}

} // namespace sorting
