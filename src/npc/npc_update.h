#pragma once
// The NPC frame pass and its parts.

#include "globals/globals.h"

// Advances every NPC by one frame.
void UpdateNPCs();

// A hook that sees each phase of the pass and each per-NPC routine it calls
// (tests and replays check the order with it); nullptr: none.
using NPCPassTrace_t = void (*)(const char* phase, int npc);
void setNPCPassTrace(NPCPassTrace_t trace);
extern NPCPassTrace_t g_npcPassTrace;
// inline: the pass calls it several times for every NPC, and it is nearly always off
inline void traceNPCPhase(const char* phase, int npc)
{
    if (g_npcPassTrace)
        g_npcPassTrace(phase, npc);
}

// Width fix of a changed NPC (32 -> 31.97 and friends; clears the counters of an inactive one).
void CheckNPCWidth(int A);

// ---- activation (npc_activation.cpp) ----
// Activation event, chain wake and capture of a just-activated NPC.
void NPCActivationLogic(int A);
// The one-time step of the main walk for an NPC with JustActivated set.
void NPCFirstFrame(int A);
// Marks the NPCs whose activation must follow the canonical screens (once at level load).
void NPC_ConstructCanonicalSet();
bool NPC_InactiveIgnore(const NPC_t& npc);
bool NPC_InactiveRender(const NPC_t& npc);
bool NPC_InactiveSmoke(const NPC_t& npc);

// ---- generators (npc_generator.cpp) ----
void NPCGeneratorLogic(int A);

// ---- the per-NPC step (npc_step.cpp) ----
void NPCStep(int A, int numTempBlocks);
