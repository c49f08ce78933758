#pragma once
#include "globals/location.h"

#include <cstdint>

// A background object ("BGO").
struct Background_t
{
    int32_t Type = 0;
    bool Hidden = false;
    uint8_t Layer = 255;
    // Upper five bits: draw-priority class; low three bits: custom offset + 4.
    uint8_t SortPriority = 0;
    SpeedlessLocation_t Location;

    // Custom draw layer -2..2 (0: none, the type's class applies).
    int GetCustomLayer() const;
    // Custom draw offset -4..3.
    int GetCustomOffset() const;
    void SetSortPriority(int layer, int offset);
    // Recomputes the class bits from the custom layer and offset, or the type.
    void UpdateSortPriority();
};
