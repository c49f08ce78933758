// Ordering of blocks and background objects before the legacy writer stores
// them. The old writer's quicksort decides the result, so two elements with
// equal keys come out in the same order it gave them; with unique array ids
// the result is fully determined by the keys. That quicksort is quadratic on
// ordered input and on many equal keys (every element the editor places has
// array id 0): the writer runs it move for move on a tree of the keys, which
// finds where each scan stops without stepping over the keys between.

#include <algorithm>
#include <cstdint>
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

// A key the sorts compare: the element's fields in order of weight, packed
// into a 64-bit word and the array id.
struct SortKey
{
    int64_t hi = 0;
    uint32_t lo = 0;
};

static inline bool keyLess(const SortKey& a, const SortKey& b)
{
    return a.hi != b.hi ? a.hi < b.hi : a.lo < b.lo;
}

static SortKey blockKey(const LevelBlock& b)
{
    // x in the high half, y biased to unsigned below it: the words compare as (x, y)
    const uint32_t y = static_cast<uint32_t>(b.y) ^ 0x80000000u;
    return {static_cast<int64_t>(static_cast<uint64_t>(static_cast<int64_t>(b.x)) << 32) | y,
            b.meta.array_id};
}

static SortKey bgoKey(const LevelBGO& b)
{
    return {b.ruvo64_sp_apply, b.meta.array_id};
}

// The smallest and largest key of each range of positions, for the scans of
// the quicksort: the upper scan steps over keys not below the pivot and stops
// at the last smaller one, the lower scan stops at the first larger one. With
// many equal keys the scans are long and find little; the tree finds their
// stop in log n.
class ScanTree
{
public:
    explicit ScanTree(const std::vector<SortKey>& keys)
    {
        m_n = keys.size();
        m_size = 1;
        while (m_size < m_n)
            m_size <<= 1;
        m_min.resize(2 * m_size);
        m_max.resize(2 * m_size);
        for (size_t i = 0; i < m_n; ++i)
            m_min[m_size + i] = m_max[m_size + i] = keys[i];
        // positions past the end never match a query
        for (size_t i = m_n; i < m_size; ++i)
        {
            m_min[m_size + i] = {INT64_MAX, UINT32_MAX};
            m_max[m_size + i] = {INT64_MIN, 0};
        }
        for (size_t i = m_size - 1; i >= 1; --i)
            pull(i);
    }

    void set(size_t pos, const SortKey& k)
    {
        size_t i = m_size + pos;
        m_min[i] = m_max[i] = k;
        for (i >>= 1; i >= 1; i >>= 1)
            pull(i);
    }

    // the last position of [lo, hi] whose key is below p, or -1
    long long lastBelow(size_t lo, size_t hi, const SortKey& p) const
    {
        return lastBelow(1, 0, m_size - 1, lo, hi, p);
    }

    // the first position of [lo, hi] whose key is above p, or -1
    long long firstAbove(size_t lo, size_t hi, const SortKey& p) const
    {
        return firstAbove(1, 0, m_size - 1, lo, hi, p);
    }

private:
    void pull(size_t i)
    {
        const SortKey& a = m_min[2 * i];
        const SortKey& b = m_min[2 * i + 1];
        m_min[i] = keyLess(b, a) ? b : a;
        const SortKey& c = m_max[2 * i];
        const SortKey& d = m_max[2 * i + 1];
        m_max[i] = keyLess(c, d) ? d : c;
    }

    long long lastBelow(size_t node, size_t nlo, size_t nhi, size_t lo, size_t hi, const SortKey& p) const
    {
        if (nhi < lo || nlo > hi || !keyLess(m_min[node], p))
            return -1;
        if (nlo == nhi)
            return static_cast<long long>(nlo);
        const size_t mid = (nlo + nhi) / 2;
        const long long r = lastBelow(2 * node + 1, mid + 1, nhi, lo, hi, p);
        return r >= 0 ? r : lastBelow(2 * node, nlo, mid, lo, hi, p);
    }

    long long firstAbove(size_t node, size_t nlo, size_t nhi, size_t lo, size_t hi, const SortKey& p) const
    {
        if (nhi < lo || nlo > hi || !keyLess(p, m_max[node]))
            return -1;
        if (nlo == nhi)
            return static_cast<long long>(nlo);
        const size_t mid = (nlo + nhi) / 2;
        const long long r = firstAbove(2 * node, nlo, mid, lo, hi, p);
        return r >= 0 ? r : firstAbove(2 * node + 1, mid + 1, nhi, lo, hi, p);
    }

    size_t m_n = 0;
    size_t m_size = 1;
    std::vector<SortKey> m_min;
    std::vector<SortKey> m_max;
};

// The classic quicksort above, move for move, on the keys and the elements'
// first positions instead of the elements: its scans skip exactly the keys
// they skip there, found by the tree instead of one by one. Every element it
// moves costs log n, and a partition moves at most twice its smaller side, so
// the whole sort is n log^2 n at worst, also where equal keys make the plain
// one quadratic. The result is applied to the elements once at the end.
template <class T, class KeyOf> static void quickSortByScanTree(std::vector<T>& a, KeyOf keyOf)
{
    const size_t n = a.size();
    std::vector<SortKey> key(n);
    std::vector<uint32_t> from(n);
    for (size_t i = 0; i < n; ++i)
    {
        key[i] = keyOf(a[i]);
        from[i] = static_cast<uint32_t>(i);
    }
    ScanTree tree(key);
    auto put = [&](size_t pos, const SortKey& k, uint32_t f)
    {
        key[pos] = k;
        from[pos] = f;
        tree.set(pos, k);
    };

    std::vector<long long> beg{0};
    std::vector<long long> end{static_cast<long long>(n)};
    size_t k = 0;
    for (;;)
    {
        long long L = beg[k];
        long long R = end[k] - 1;
        if (L < R)
        {
            const SortKey piv = key[static_cast<size_t>(L)];
            const uint32_t pivFrom = from[static_cast<size_t>(L)];
            while (L < R)
            {
                const long long r = tree.lastBelow(static_cast<size_t>(L + 1), static_cast<size_t>(R), piv);
                R = r >= 0 ? r : L;
                if (L < R)
                {
                    put(static_cast<size_t>(L), key[static_cast<size_t>(R)], from[static_cast<size_t>(R)]);
                    L++;
                }
                if (L < R)
                {
                    const long long l =
                        tree.firstAbove(static_cast<size_t>(L), static_cast<size_t>(R - 1), piv);
                    L = l >= 0 ? l : R;
                }
                if (L < R)
                {
                    put(static_cast<size_t>(R), key[static_cast<size_t>(L)], from[static_cast<size_t>(L)]);
                    R--;
                }
            }
            put(static_cast<size_t>(L), piv, pivFrom);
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

    std::vector<T> out;
    out.reserve(n);
    for (size_t i = 0; i < n; ++i)
        out.push_back(std::move(a[from[i]]));
    a.swap(out);
}

// The quicksort's result: a run that never steps down (ties allowed) is left
// as it is (each pivot is the smallest of its range, so nothing moves);
// anything else goes through the quicksort on the scan tree.
template <class T, class LessEq, class KeyOf>
static void sortAsTheClassicSort(std::vector<T>& a, LessEq lessEq, KeyOf keyOf)
{
    bool ordered = true;
    for (size_t i = 1; i < a.size() && ordered; ++i)
        ordered = lessEq(a[i - 1], a[i]);
    if (ordered)
        return;
    quickSortByScanTree(a, keyOf);
}

void ruvo64LevelSortBlocks(LevelData& data)
{
    sortAsTheClassicSort(data.blocks, blkLess, blockKey);
}

void ruvo64LevelSortBGOs(LevelData& data)
{
    sortAsTheClassicSort(data.bgo, ruvo64BgoLess, bgoKey);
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
