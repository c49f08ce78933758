// Reordering of the global block, background and NPC arrays in place. Sorting
// moves whole records: callers re-file the spatial index afterwards.
#pragma once

#include <cstdint>

// Array indices that split the sorted background objects into the back,
// middle and front draw passes.
extern int32_t MidBackground;
extern int32_t LastBackground;

// Stable: by x, then y, ascending.
void qSortBlocks(int first, int last);
// Stable: by sort-priority byte; with by_x, equal bytes by x.
void qSortBackgrounds(int first, int last, bool by_x);
// The classic quicksorts (their order of equal keys is part of the old rules).
void qSortBlocksX(int first, int last);
void qSortBlocksY(int first, int last);
// Largest y first.
void qSortNPCsY(int first, int last);
// Coin NPCs to the front.
void NPCSort();
// Recomputes MidBackground and LastBackground on the sorted background array.
void UpdateBackgrounds();
