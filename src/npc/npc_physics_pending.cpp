// The physics routine whose rules come with a later NPC issue: called by the
// frame pass already, it reports the call to the pass trace and changes nothing.
#include "npc/npc_physics.h"
#include "npc/npc_update.h"

void NPCSpecialMaybeHeld(int A)
{
    traceNPCPhase("NPCSpecialMaybeHeld", A);
}
