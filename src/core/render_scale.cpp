/*
 * Fits the render target into the window with its proportions kept: the smaller of the width and
 * height ratios wins, then the mode caps it or rounds it down.
 */
#include "core/render_scale.h"

#include <algorithm>
#include <cmath>

float XRender::windowScaleFor(int outW, int outH, int targetW, int targetH, int scaleMode)
{
    float scale = std::min(static_cast<float>(outW) / static_cast<float>(targetW),
                           static_cast<float>(outH) / static_cast<float>(targetH));
    switch (scaleMode)
    {
    case 0:
        scale = std::min(scale, 0.5f);
        break;
    case 1:
        scale = std::min(scale, 1.0f);
        break;
    case 2:
        scale = std::min(scale, 2.0f);
        break;
    case 3:
        scale = std::min(scale, 3.0f);
        break;
    case -3:
        // Below 1 the floor would give 0; 2.6 becomes 2.
        if (scale > 1.0f)
            scale = std::floor(scale);
        break;
    default:
        break;
    }
    return scale;
}
