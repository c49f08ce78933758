#pragma once
// The per-type behaviour routines the movement and block steps call, and the
// distance by which NPCs pick the nearest player.
#include "globals/globals.h"
#include "globals/npc_type_set.h"
#include "npc/npc_record.h"

// Distance measure for choosing the nearest player: |dx| of the centres, or the
// squared centre distance with "fix-multiplayer-targeting".
double NPCPlayerTargetDist(const NPC_t& npc, const Player_t& plr);

// The second per-type routine's rules, for an NPC of a type that has one.
void NPCSpecialRules(int A);
// The types with such a rule; every other type passes the routine untouched.
extern NpcTypeGuard_t g_npcSpecialTypes;
// The second per-type routine, run by the movement step before the move. Most
// NPCs of a level have no rule there and skip the call.
inline void NPCSpecial(int A)
{
    if (A >= 1 && A <= numNPCs && g_npcSpecialTypes.lets(npcphys::npcAt(A).Type))
        NPCSpecialRules(A);
}

// The first per-type routine's stages, for an NPC that can meet one of them.
void SpecialNPCRules(int A);
// The types a stage of the first routine names; shells and swimmers meet it too.
extern NpcTypeGuard_t g_specialNPCTypes;
// The first per-type routine, run by the movement step after the move. Most NPCs
// of a level meet none of its stages and skip the call.
inline void SpecialNPC(int A)
{
    const NPC_t& n = npcphys::npcAt(A);
    if (g_specialNPCTypes.lets(n.Type) ||
        (n->TypeFlags & (NPCTraits_t::FLAG_SHELL | NPCTraits_t::FLAG_SWIMMER)) != 0)
        SpecialNPCRules(A);
}
// Whether NPC A stands on something (a block or an NPC).
bool npcHasFloor(const NPC_t& npc);
// Stops a raft chain against a wall box (starting one is `SkullRide`, npc/npc_rules.h).
void SkullRideDone(int A, const Location_t& alignAt);
