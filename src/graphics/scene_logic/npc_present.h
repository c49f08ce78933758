/*
 * The scratch membership set the NPC screen rules merge their candidate
 * lists with: one bit per NPC index, cleared after each use instead of a
 * hash set. It holds every index from 0 to maxNPCs (5,000) inclusive.
 */
#pragma once

#include "globals/globals.h"

#include <bitset>

class NPCPresentSet_t
{
    std::bitset<maxNPCs + 1> m_bits;

public:
    static constexpr int size() { return maxNPCs + 1; }

    // false for an index outside 0..maxNPCs (never a member)
    bool test(int npc) const { return npc >= 0 && npc <= maxNPCs && m_bits.test(static_cast<size_t>(npc)); }
    // true when the index was added now (not before, and in range)
    bool insert(int npc)
    {
        if (npc < 0 || npc > maxNPCs || m_bits.test(static_cast<size_t>(npc)))
            return false;
        m_bits.set(static_cast<size_t>(npc));
        return true;
    }
    void erase(int npc)
    {
        if (npc >= 0 && npc <= maxNPCs)
            m_bits.reset(static_cast<size_t>(npc));
    }
    void clear() { m_bits.reset(); }
};

// The pass's one instance, for the NPC screen rules.
extern NPCPresentSet_t g_NPC_present;
