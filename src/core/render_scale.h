#pragma once
// How large the render target is drawn into the window, for every renderer.

namespace XRender
{
//! The target's scale in an output of outW x outH, limited by the scale-mode
//! setting (0: 0.5x, 1: 1x, 2: 2x, 3: 3x, -3: whole steps above 1; -1 and -2
//! fill the output).
float windowScaleFor(int outW, int outH, int targetW, int targetH, int scaleMode);
} // namespace XRender
