// Answers of recent queries on one grid, kept by the cells they cover. A
// grid's answer depends only on the cells a rectangle covers and on what is
// filed, so while the grid stays unchanged an answer asked for again is copied
// instead of walked. Tables whose objects rarely move (blocks) use it: the
// queries around each NPC cover the same cells frame after frame.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "main/trees/tree_grid.h"

namespace trees
{

class query_cache_t
{
public:
    // Appends the grid's answer for r to out, as grid.query does.
    template <class Out>
    [[gnu::always_inline]] void query(const tree_grid_t& grid, std::vector<Out>& out, const rect_external& r)
    {
        constexpr int cellShift = 6;
        static_assert(CELL_SIZE == 1 << cellShift, "the grid's cell size");
        const key_t key{r.left >> cellShift, ((r.right - 1) >> cellShift) + 1, r.top >> cellShift,
                        ((r.bottom - 1) >> cellShift) + 1};
        const uint64_t stamp = grid.stamp();
        line_t* set = m_lines[setOf(key)];
        for (int way = 0; way < WAYS; ++way)
        {
            const line_t& l = set[way];
            if (l.stamp == stamp && std::memcmp(&l.key, &key, sizeof(key)) == 0)
            {
                for (int i = 0; i < l.count; ++i)
                    out.push_back(Out(l.refs[i]));
                return;
            }
        }

        const size_t from = out.size();
        grid.query(out, r);
        const size_t n = out.size() - from;
        if (n > MAX_REFS)
            return;
        // the newest answer goes first in its set, the oldest leaves
        std::memmove(&set[1], &set[0], sizeof(line_t) * (WAYS - 1));
        line_t& l = set[0];
        l.stamp = stamp;
        l.key = key;
        l.count = (uint8_t)n;
        for (size_t i = 0; i < n; ++i)
            l.refs[i] = (raw_ref_t)out[from + i];
    }

private:
    static constexpr int SETS = 2048;
    static constexpr int WAYS = 4;
    static constexpr size_t MAX_REFS = 8;

    // The global cell columns and rows a rectangle covers (ends exclusive).
    struct key_t
    {
        int32_t c0, c1, r0, r1;
    };
    // Plain data, so that a cache in static storage starts zeroed without
    // running a constructor over its lines.
    struct line_t
    {
        // the grid's stamp when the answer was found; 0: none
        uint64_t stamp;
        key_t key;
        uint8_t count;
        raw_ref_t refs[MAX_REFS];
    };

    static size_t setOf(const key_t& k)
    {
        const uint32_t h = (uint32_t)k.c0 * 73856093u ^ (uint32_t)k.r0 * 19349663u ^
                           (uint32_t)(k.c1 - k.c0) * 83492791u ^ (uint32_t)(k.r1 - k.r0) * 2654435761u;
        return (h ^ (h >> 15)) & (SETS - 1);
    }

    line_t m_lines[SETS][WAYS];
};

} // namespace trees
