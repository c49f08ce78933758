#pragma once
// A set of NPC type numbers fixed at compile time. The frame pass asks "can this
// type meet any of the rules below?" once with it, and skips a run of type tests
// that no type outside the set can pass; the tests themselves stay as they are.
#include <cstdint>

#include "globals/globals.h"

class NpcTypeSet_t
{
    static constexpr int words_ = maxNPCTypes / 64 + 1;
    uint64_t m_bits[words_] = {};

public:
    template <int... types> static constexpr NpcTypeSet_t of()
    {
        NpcTypeSet_t s;
        (s.add(types), ...);
        return s;
    }

    // Every type from first to last, both included.
    static constexpr NpcTypeSet_t span(int first, int last)
    {
        NpcTypeSet_t s;
        for (int t = first; t <= last; ++t)
            s.add(t);
        return s;
    }

    // Every type the predicate (a constexpr test of the type number) accepts.
    template <class Pred> static constexpr NpcTypeSet_t where(Pred pred)
    {
        NpcTypeSet_t s;
        for (int t = 0; t <= maxNPCTypes; ++t)
        {
            if (pred(t))
                s.add(t);
        }
        return s;
    }

    constexpr NpcTypeSet_t operator|(const NpcTypeSet_t& o) const
    {
        NpcTypeSet_t s;
        for (int i = 0; i < words_; ++i)
            s.m_bits[i] = m_bits[i] | o.m_bits[i];
        return s;
    }

    // A number outside the type range counts as a member, so the guarded tests
    // still see it and decide as they did before.
    constexpr bool has(int t) const
    {
        if (static_cast<unsigned>(t) > static_cast<unsigned>(maxNPCTypes))
            return true;
        return (m_bits[t >> 6] >> (t & 63)) & 1u;
    }

private:
    constexpr void add(int t)
    {
        if (t >= 0 && t <= maxNPCTypes)
            m_bits[t >> 6] |= uint64_t(1) << (t & 63);
    }
};
