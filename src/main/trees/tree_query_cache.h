// Answers of recent queries on one grid, kept by the cells they cover. A
// grid's answer depends only on the cells a rectangle covers and on what is
// filed, so while the grid stays unchanged an answer asked for again is copied
// instead of walked. Tables whose objects rarely move (blocks) use it: the
// queries around each NPC cover the same cells frame after frame.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "main/trees/tree_grid.h"

namespace trees
{

// One kept answer: plain data, so that lines in static storage start zeroed
// without running a constructor over them.
struct cached_answer_t
{
    static constexpr size_t MAX_REFS = 8;

    // the grid's stamp when the answer was found; 0: none
    uint64_t stamp;
    cell_range_t key;
    uint8_t count;
    raw_ref_t refs[MAX_REFS];

    bool answers(uint64_t gridStamp, const cell_range_t& k) const { return stamp == gridStamp && key == k; }

    template <class Out> void appendTo(std::vector<Out>& out) const
    {
        for (int i = 0; i < count; ++i)
            out.push_back(Out(refs[i]));
    }

    // Keeps out[from..] as the answer for k, when it is short enough.
    template <class Out>
    void keep(uint64_t gridStamp, const cell_range_t& k, const std::vector<Out>& out, size_t from)
    {
        const size_t n = out.size() - from;
        if (n > MAX_REFS)
        {
            stamp = 0;
            return;
        }
        stamp = gridStamp;
        key = k;
        count = (uint8_t)n;
        for (size_t i = 0; i < n; ++i)
            refs[i] = (raw_ref_t)out[from + i];
    }
};

class query_cache_t
{
public:
    // Appends the grid's answer for r to out, as grid.query does.
    template <class Out>
    [[gnu::always_inline]] void query(const tree_grid_t& grid, std::vector<Out>& out, const rect_external& r)
    {
        query(grid, out, r, cellRangeOf(r));
    }

    // The same with the rectangle's cells known.
    template <class Out>
    [[gnu::always_inline]] void query(const tree_grid_t& grid, std::vector<Out>& out, const rect_external& r,
                                      const cell_range_t& key)
    {
        const uint64_t stamp = grid.stamp();
        cached_answer_t* set = m_lines[setOf(key)];
        for (int way = 0; way < WAYS; ++way)
        {
            if (set[way].answers(stamp, key))
            {
                set[way].appendTo(out);
                return;
            }
        }

        const size_t from = out.size();
        grid.query(out, r);
        if (out.size() - from > cached_answer_t::MAX_REFS)
            return;
        // the newest answer goes first in its set, the oldest leaves
        std::memmove(&set[1], &set[0], sizeof(cached_answer_t) * (WAYS - 1));
        set[0].keep(stamp, key, out, from);
    }

private:
    static constexpr int SETS = 2048;
    static constexpr int WAYS = 4;

    // a key of cells (ends included): the part of a rectangle a grid's answer depends on
    static size_t setOf(const cell_range_t& k)
    {
        const uint32_t h = (uint32_t)k.c0 * 73856093u ^ (uint32_t)k.r0 * 19349663u ^
                           (uint32_t)(k.c1 - k.c0) * 83492791u ^ (uint32_t)(k.r1 - k.r0) * 2654435761u;
        return (h ^ (h >> 15)) & (SETS - 1);
    }

    cached_answer_t m_lines[SETS][WAYS];
};

// One answer kept for each asker: an NPC's block step asks about the same
// cells frame after frame, so its own last answer is found with one compare,
// without the look-up among every asker's answers; other answers come through
// the shared cache.
class asker_cache_t
{
public:
    explicit asker_cache_t(size_t askers) : m_lines(new cached_answer_t[askers]()), m_askers(askers) {}

    // Appends the grid's answer for r to out, as grid.query does.
    template <class Out>
    [[gnu::always_inline]] void query(size_t asker, const tree_grid_t& grid, query_cache_t& shared,
                                      std::vector<Out>& out, const rect_external& r)
    {
        const cell_range_t key = cellRangeOf(r);
        if (asker >= m_askers)
        {
            shared.query(grid, out, r, key);
            return;
        }
        cached_answer_t& l = m_lines[asker];
        const uint64_t stamp = grid.stamp();
        if (l.answers(stamp, key))
        {
            l.appendTo(out);
            return;
        }
        const size_t from = out.size();
        shared.query(grid, out, r, key);
        l.keep(stamp, key, out, from);
    }

    // The asker's kept answer for a rectangle over the cells k, when it
    // stands; nullptr otherwise.
    const cached_answer_t* kept(size_t asker, const tree_grid_t& grid, const cell_range_t& k) const
    {
        if (asker >= m_askers)
            return nullptr;
        const cached_answer_t& l = m_lines[asker];
        return l.answers(grid.stamp(), k) ? &l : nullptr;
    }

private:
    std::unique_ptr<cached_answer_t[]> m_lines;
    size_t m_askers;
};

} // namespace trees
