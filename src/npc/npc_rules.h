#pragma once
// What the other gameplay subsystems call of the NPC behaviours: hits, kills,
// deactivation, section membership, animation frames, collection and a few
// per-type operations.

#include "globals/globals.h"

// Appends a default NPC record at numNPCs + 1 and returns its index, or 0 when
// the array is full (the NPC is then not created). Every spawn goes through here.
int spawnNPC();

// Applies a hit of hitType to NPC A caused by `source`: a player, block or NPC
// index by the hit type (see npc/npc_hit.h, NPCHitBy for another kind).
void NPCHit(int A, int hitType, int source = 0);
// Removes NPC A at once (kill type 9 silently): its death events run, the
// last NPC moves into the freed slot and both slots are re-filed.
void KillNPC(int A, int killType);
// Back to the inactive spawn state (run-time NPCs are queued for removal).
void Deactivate(int A);
// Sets NPC A's section from its position.
void CheckSectionNPC(int A);
// Whether NPC A's activation must follow the canonical screen layout.
bool NPC_MustBeCanonical(int A);
// Chooses NPC A's animation frame.
void NPCFrames(int A);
// Forgets which step of the frame chain takes each type (found again on the
// next frame of each type; tests start from here).
void forgetNPCFrameSteps();
// 9 for a draw of 0, else 14, 34, 169, 170 or 264.
int RandomBonus();
// Converts NPC A's type for the characters in play (A 0: every awake NPC);
// `containers` also converts what type-96 containers hold.
void CharStuff(int A, bool containers);
// Sets off an explosion of `kind` (0 small, 2, 3) at loc; `player` set it off.
void Bomb(Location_t loc, int kind, int player);
// Level won: awake NPCs become coins, generators go, some types fall asleep.
void TurnNPCsIntoCoins();
// The type-86 boss's whole behaviour, run from the held rules.
void SpecialBoss86(int A);
// The frame an NPC of the type shows facing `direction`. A direction of 0 is
// first drawn at random (a counted draw) and, outside the editor, written
// back. `npcIndex` is the NPC being animated (types 169 and 170 look at the
// nearest player), or 0 for a preview.
int EditorNPCFrame(int type, int& direction, int npcIndex = 0);
// Player A collects bonus NPC n (coins, power-ups, lives, stars, exits, checkpoints).
void TouchBonus(int A, int n);
// A medal NPC is collected.
void CollectMedal(const NPC_t& npc);
// Sets the chain of touching raft NPCs that starts at n moving.
void SkullRide(int n, bool flag);
