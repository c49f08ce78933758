#pragma once
#include "globals/location.h"

#include <cstdint>

// A short visual effect; made only by NewEffect, removed by KillEffect.
struct Effect_t
{
    Location_t Location;
    int32_t Type = 0;
    int32_t Frame = 0;
    int32_t FrameCount = 0;
    int32_t Life = 0;
    // The NPC type the effect stands for or hands over when it ends (0 none).
    int32_t ShownNPCType = 0;
    // Extra byte passed to the NPC that an egg effect hatches.
    uint8_t NewNpcExtra = 0;
    bool Shadow = false;
};
