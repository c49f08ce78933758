#pragma once
// A set of NPC type numbers fixed at compile time: one table look-up answers for
// a list of types spread over the number range, and the frame pass asks with it
// whether a type can meet any of a run of type tests before it runs them.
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

    constexpr NpcTypeSet_t operator|(const NpcTypeSet_t& o) const
    {
        NpcTypeSet_t s;
        for (int i = 0; i < words_; ++i)
            s.m_bits[i] = m_bits[i] | o.m_bits[i];
        return s;
    }

    // The same answer as comparing t with each member; a number outside the type
    // range is no member.
    constexpr bool contains(int t) const
    {
        if (static_cast<unsigned>(t) > static_cast<unsigned>(maxNPCTypes))
            return false;
        return (m_bits[t >> 6] >> (t & 63)) & 1u;
    }

private:
    constexpr void add(int t)
    {
        if (t >= 0 && t <= maxNPCTypes)
            m_bits[t >> 6] |= uint64_t(1) << (t & 63);
    }
};

// The set of the listed types as a constant of its own.
template <int... types> constexpr NpcTypeSet_t npcTypes = NpcTypeSet_t::of<types...>();
