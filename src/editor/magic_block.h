#pragma once
// Auto-variant placement: after a block or background object is added or
// removed, its neighbours of the same family switch to the variants that join.

#include "globals/location.h"

namespace MagicBlock
{
// magic placement is on
extern bool enabled;
// placing over blocks and tiles replaces them
extern bool replace_existing;

// A block of `type` was removed from `box`.
void MagicBlock(int type, const Location_t& box);
// Block `index` was added.
void MagicBlock(int index);
void MagicBackground(int type, const Location_t& box);
void MagicBackground(int index);
} // namespace MagicBlock
