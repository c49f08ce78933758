// The physics routines whose rules come with later NPC issues: called by the
// frame pass already, they report the call to the pass trace and change nothing.
#include "npc/npc_physics.h"
#include "npc/npc_update.h"

void NPCMovementLogic(int A, float&)
{
    traceNPCPhase("NPCMovementLogic", A);
}

void NPCBlockLogic(int A, double&, int&, float&, int, float)
{
    traceNPCPhase("NPCBlockLogic", A);
}

void NPCCollide(int A)
{
    traceNPCPhase("NPCCollide", A);
}

void NPCCollideHeld(int A)
{
    traceNPCPhase("NPCCollideHeld", A);
}

void NPCWalkingLogic(int A, double, int, float)
{
    traceNPCPhase("NPCWalkingLogic", A);
}

void NPCEffects(int A)
{
    traceNPCPhase("NPCEffects", A);
}

void NPCSpecialMaybeHeld(int A)
{
    traceNPCPhase("NPCSpecialMaybeHeld", A);
}
