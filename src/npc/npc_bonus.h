#pragma once
// The star locks a collected star opens. `TouchBonus` and `CollectMedal` are
// declared in npc_rules.h and `DropBonus` in player/player_update.h.

#include "globals/globals.h"

// After the star count changed: the lock backgrounds of the warps that need
// exactly numStars stars (`many`: at most numStars) are hidden.
void CheckAfterStarTake(bool many);
