#pragma once
// Layers: named groups of level objects that are shown, hidden and moved as one.
// This holds what the spatial index reads of a layer; level mechanics fills in
// the rest of the record.

#include <cstdint>
#include <vector>

#include "globals/range_arr.h"

struct Layer_t
{
    // member lists of array indices, ascending, without duplicates
    std::vector<int32_t> Blocks;
    std::vector<int32_t> BGOs;
    std::vector<int32_t> Waters;
    // accumulated displacement since the level was loaded
    double OffsetX = 0.0;
    double OffsetY = 0.0;
};

constexpr int maxLayers = 254;
// layer index meaning "none"
constexpr int LAYER_NONE = 255;

extern RangeArr<Layer_t, 0, maxLayers> Layer;
