#pragma once
// Small helpers shared by the NPC physics steps.
#include <algorithm>
#include <initializer_list>

#include "globals/globals.h"
#include "globals/npc_type_set.h"
#include "npc/npc_behaviour.h"
#include "npc/npc_record.h"
#include "npc/npc_queues.h"

namespace npcphys
{

inline bool isOneOf(int t, std::initializer_list<int> list)
{
    return std::find(list.begin(), list.end(), t) != list.end();
}

// The same test with the numbers as template arguments, for the tests every
// NPC meets every frame: a few numbers, or numbers within 64 of each other, fold
// into a few jumps or a bit test; a longer list spread wider is one look-up in
// a table of its own.
template <int... numbers> constexpr bool isOneOf(int t)
{
    constexpr int lo = std::min({numbers...});
    constexpr int hi = std::max({numbers...});
    if constexpr (sizeof...(numbers) >= 5 && hi - lo >= 64 && lo >= 0 && hi <= maxNPCTypes)
        return npcTypes<numbers...>.contains(t);
    else
        return ((t == numbers) || ...);
}

// Scans the living players of the NPC's section in index order and calls
// take(player) for each one that is nearer than every earlier one (the last
// call decides). Returns whether any player was taken.
template <class F> bool forNearestPlayers(const NPC_t& n, F take)
{
    double best = 0;
    bool any = false;
    for (int p = 1; p <= numPlayers; ++p)
    {
        const Player_t& pl = Player[p];
        if (pl.Dead || pl.Section != n.Section)
            continue;
        const double d = NPCPlayerTargetDist(n, pl);
        if (best == 0 || d < best)
        {
            best = d;
            any = true;
            take(pl);
        }
    }
    return any;
}

// Gives the NPC its type's size, keeping its bottom centre in place.
inline void resizeKeepingBottomCentre(NPC_t& n)
{
    Location_t& l = n.Location;
    l.Y += l.Height;
    l.Height = n->Height;
    l.Y -= l.Height;
    l.X += l.Width / 2;
    l.Width = n->Width;
    l.X -= l.Width / 2;
}

// Records a kill of the given type and queues the NPC for the kill pass.
inline void requestKill(int A, int killType)
{
    NPC[A].Killed = killType;
    NPCQueues::Killed.push_back(A);
}

} // namespace npcphys
