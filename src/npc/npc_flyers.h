#pragma once
// NPCs that move freely through the air or water: the winged flyers, leaping
// and dashing swimmers, shy chasers, bobbing sparklers and the swinging faller.

#include "globals/globals.h"

void flyerFamily(int A);      // NPCIsAFlindor types
void swimmerLeaping(int A);   // swimmer types with Special 1
void swimmerDashing(int A);   // types 231, 235
void shyChaser(int A);        // types 38, 43, 44
void sparklerSlowdown(int A); // types 97, 196 while thrown, before the type rules
void sparklerBobbing(int A);  // types 97, 196
void swingingFaller(int A);   // type 34

// The nearest living player of the NPC's section; the best distance is kept in
// single precision and ties keep the lower index. Returns `none` when no
// player qualifies (skipping dying players and the NPC's spared player on request).
int nearestPlayerOf(const NPC_t& n, bool skipDying, bool skipSpared, int none);
