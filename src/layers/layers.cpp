#include "layers/layers.h"

RangeArr<Layer_t, 0, maxLayers> Layer;
