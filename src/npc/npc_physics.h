#pragma once
// The per-NPC physics routines the frame pass calls.
#include "globals/globals.h"
#include "globals/npc_type_set.h"
#include "npc/npc_record.h"
#include "npc/npc_update.h"

// Movement of a free NPC; may change the speed factor.
void NPCMovementLogic(int A, float& speedFactor);
// Blocks against a free NPC: the hit value, the block hit and a speed go on
// to the walking checks.
void NPCBlockLogic(int A, double& hit, int& hitBlock, float& speed, int numTempBlocks, float speedFactor);
void NPCCollide(int A);
void NPCCollideHeld(int A);
void NPCWalkingLogic(int A, double hit, int hitBlock, float speed);
// The effect states (emerging, dropping, held in a mouth, ...).
void NPCEffects(int A);
// The per-type rules that also run while the NPC is held, for an NPC of a type
// that has one.
void NPCSpecialMaybeHeldRules(int A);
// The types with such a rule; every other type passes them untouched.
extern NpcTypeGuard_t g_maybeHeldTypes;
// The rules that also run while the NPC is held; most NPCs of a level have none
// and skip the call.
inline void NPCSpecialMaybeHeld(int A)
{
    traceNPCPhase("NPCSpecialMaybeHeld", A);
    if (g_maybeHeldTypes.lets(npcphys::npcAt(A).Type))
        NPCSpecialMaybeHeldRules(A);
}

// Whether the type walks by the default walking rules.
bool NPCDefaultMovement(int type);
