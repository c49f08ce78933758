// The per-type behaviour routines whose rules come with the behaviour issues:
// until then they change nothing.
#include "npc/npc_behaviour.h"

bool npcHasFloor(const NPC_t&)
{
    return false;
}

void SkullRideDone(int, const Location_t&)
{
}
