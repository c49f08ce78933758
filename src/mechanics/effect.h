#pragma once
// Short-lived visual effects: break pieces, smoke, bodies, coins, splashes, eggs.

#include <cstdint>

#include "globals/location.h"

// The effect types the rules create by number, named by what they show; each
// value is the type number, so a search for the number finds it.
namespace EffectType
{
enum : int
{
    Smoke = 10,
    BlockCoin = 11, // the coin that jumps out of a block
    LavaSplash = 13,
    Egg = 56,
    EggShell = 57,
    MountHatch = 58, // the mount creature coming out of its egg
    BigPuff = 63,
    HitPuff = 73,
    LavaBootSpark = 74,
    Stomp = 75,
    Spark = 77, // in colour sets of three frames
    CoinCollect = 78,
    Score = 79,
    Sparkle = 80,
    SpinBlock = 82,
    Splash = 113,
    SurfaceSplash = 114, // only made where it sits on a water surface
    RespawnPuff = 131,
    ShellKick = 132,
    DoorPuff = 147,
};
} // namespace EffectType

// Creates the effect (or pieces) of `type` for the box of what caused it and
// returns the index of the last one made, or 0 when nothing was made (more
// than 995 effects exist, or the type makes nothing here). Callers that adjust
// the new effect afterwards must test the result, not numEffects.
int NewEffect(int type, const Location_t& location, int direction = 1, int newNpc = 0, bool shadow = false,
              uint8_t newNpcExtra = 0);
void UpdateEffects();
void KillEffect(int index);
