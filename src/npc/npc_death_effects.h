#pragma once
// What a dying NPC leaves on screen, by its type and the kill type, and the
// level-wide ends some deaths bring (bosses, exit orbs, music, a hatching egg).

#include "globals/globals.h"

// Runs for NPC A about to be removed with kill type B; cx, cy and bottom are
// its centre and bottom taken before the death changed its box.
void NPCDeathEffects(int A, int B, double cx, double cy, double bottom);
// 50 ice sparkles around the NPC (effect 10 first), flying with `spread` and a
// share `inheritance` of the NPC's speed.
void iceSparkles(const NPC_t& npc, double spread, double inheritance);
