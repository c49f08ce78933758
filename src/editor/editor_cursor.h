#pragma once
// The editor cursor in step with the pointer and the mode: the snapped box,
// the held object refreshed from it, parking it off screen, the object under
// the pointer (with the edges that can be grabbed) and section edges dragged.

#include <cstdint>

#include "globals/location.h"

// The pointer at (x, y) on the render target; the third argument is unused.
void MouseMove(float x, float y, bool nPlr = false);
// Nudges the box so the held object sits on the grid as it is drawn.
void PositionCursor();
// Refreshes the held record of the current mode and the box size from it.
void SetCursor();
// Parks the cursor outside the view (the game paused in the editor).
void HideCursor();
// Finds the object or edge under the pointer in select and eraser mode.
void UpdateInteract();

// Edge flags of the cursor point against section-style bounds (left X, top
// Y, bottom in Height, right in Width): 0 outside the 8-pixel zone or well
// inside.
int32_t s_find_flags_section(const SpeedlessLocation_t& bounds);
// The same grab zone for an ordinary box (right = X + Width).
int32_t s_find_flags_box(double left, double top, double right, double bottom, double x, double y);
// Moves the grabbed edges of section-style bounds to the pointer on the
// 32-pixel grid, keeping them at least 800 by 600.
void InteractResizeSection(SpeedlessLocation_t& bounds);
