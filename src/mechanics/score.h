#pragma once
// Score and coins as gameplay awards them.

#include "globals/location.h"

// Awards score step `step` + multiplier (at most 13), shows it at the box and
// raises the multiplier.
void MoreScore(int step, const Location_t& box, int& multiplier);
void MoreScore(int step, const Location_t& box);
// Coins went above 99: a life (or a hundreds count), sound 15, 100 coins off.
void Got100Coins();
