#pragma once
// The battery gauge of the device or of a player's controller.

#include "core/power.h"

#include <cstdint>

// The gauge at (x, y), w × h (made even), with `alpha`. Without `status` the
// device's own battery is shown for a player outside 0..3; a controller's
// gauge (players 0..3) needs its status.
void RenderPowerInfo(int player, int x, int y, int w, int h, uint8_t alpha,
                     const XPower::StatusInfo* status = nullptr);

// The device battery at the top right of the render target, as the
// "battery-status" setting asks (lower down in the main menu and the
// asset-pack screen).
void DrawDeviceBattery();
