#pragma once
#include "globals/location.h"

#include <cstdint>

// A water or quicksand box.
struct Water_t
{
    SpeedlessLocation_t Location;
    float Buoyancy = 0.0f;
    uint8_t Layer = 255;
    bool Hidden = false;
    bool Quicksand = false;
};
