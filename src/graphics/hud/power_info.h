#pragma once
// The battery gauge of the device or of a player's controller, and the
// colour that marks a local player's controller.

#include "core/power.h"
#include "globals/qz_color.h"

#include <cstdint>

// Replaces `colour` by the colour of the character of the player in local
// slot `player`, when the game has several players to tell apart (not in
// cloned-player mode); `found` (when given) is set then.
void GetControllerColor(int player, QzColor& colour, bool* found = nullptr);

// The gauge at (x, y), w × h (made even), with `alpha`. Without `status` the
// device's own battery is shown for a player outside 0..3; a controller's
// gauge (players 0..3) needs its status.
void RenderPowerInfo(int player, int x, int y, int w, int h, uint8_t alpha,
                     const XPower::StatusInfo* status = nullptr);

// The device battery at the top right of the render target, as the
// "battery-status" setting asks (lower down in the main menu and the
// asset-pack screen).
void DrawDeviceBattery();
