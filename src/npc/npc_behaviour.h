#pragma once
// The per-type behaviour routines the movement and block steps call, and the
// distance by which NPCs pick the nearest player.
#include "globals/globals.h"

// Distance measure for choosing the nearest player: |dx| of the centres, or the
// squared centre distance with "fix-multiplayer-targeting".
double NPCPlayerTargetDist(const NPC_t& npc, const Player_t& plr);

// The second per-type routine, run by the movement step before the move.
void NPCSpecial(int A);
// The first per-type routine, run by the movement step after the move.
void SpecialNPC(int A);
// Whether NPC A stands on something (a block or an NPC).
bool npcHasFloor(const NPC_t& npc);
// Stops a raft chain against a wall box (starting one is `SkullRide`, npc/npc_rules.h).
void SkullRideDone(int A, const Location_t& alignAt);
