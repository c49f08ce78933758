#pragma once
// Short-lived visual effects: break pieces, smoke, bodies, coins, splashes, eggs.

#include <cstdint>

#include "globals/location.h"

// Creates the effect (or pieces) of `type` for the box of what caused it and
// returns the index of the last one made, or 0 when nothing was made (more
// than 995 effects exist, or the type makes nothing here). Callers that adjust
// the new effect afterwards must test the result, not numEffects.
int NewEffect(int type, const Location_t& location, int direction = 1, int newNpc = 0, bool shadow = false,
              uint8_t newNpcExtra = 0);
void UpdateEffects();
void KillEffect(int index);
