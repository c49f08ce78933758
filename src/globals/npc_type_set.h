#pragma once
// A set of NPC type numbers fixed at compile time: one table look-up answers for
// a list of types spread over the number range, and the frame pass asks with it
// whether a type can meet any of a run of type tests before it runs them.
#include "globals/globals.h"

class NpcTypeSet_t
{
    // A byte per type: the look-up is one load, and the types a level has most
    // of share a cache line.
    static constexpr int size_ = maxNPCTypes + 1;
    bool m_member[size_] = {};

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
        for (int i = 0; i < size_; ++i)
            s.m_member[i] = m_member[i] || o.m_member[i];
        return s;
    }

    // The same answer as comparing t with each member; a number outside the type
    // range is no member.
    constexpr bool contains(int t) const
    {
        if (static_cast<unsigned>(t) > static_cast<unsigned>(maxNPCTypes))
            return false;
        return m_member[t];
    }

private:
    constexpr void add(int t)
    {
        if (t >= 0 && t <= maxNPCTypes)
            m_member[t] = true;
    }
};

// The set of the listed types as a constant of its own.
template <int... types> constexpr NpcTypeSet_t npcTypes = NpcTypeSet_t::of<types...>();
