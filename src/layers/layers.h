#pragma once
// Layers: named groups of level objects that are shown, hidden and moved as one.
// The spatial index reads the member lists and the offset; level mechanics
// keeps the rest.

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "globals/range_arr.h"

struct Layer_t
{
    // While set, the layer pauses in frames in which some player is in an effect state.
    bool EffectStop = false;
    // Empty marks a free slot; compared without regard to ASCII case.
    std::string Name;
    bool Hidden = false;
    float SpeedX = 0.0f;
    float SpeedY = 0.0f;
    // What the layer moved by in the current frame (0 when it did not move).
    float ApplySpeedX = 0.0f;
    float ApplySpeedY = 0.0f;
    // member lists of array indices, ascending, without duplicates
    std::vector<int32_t> Blocks;
    std::vector<int32_t> BGOs;
    std::set<int32_t> NPCs;
    std::vector<int32_t> Warps;
    std::vector<int32_t> Waters;
    // accumulated displacement since the level was loaded
    double OffsetX = 0.0;
    double OffsetY = 0.0;
};

constexpr int maxLayers = 254;
// layer index meaning "none"
constexpr int LAYER_NONE = 255;

extern RangeArr<Layer_t, 0, maxLayers> Layer;
extern int numLayers;
