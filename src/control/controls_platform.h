/*
 * The few render-platform services the input code uses: the millisecond
 * clock, the render-target size, the window/target coordinate mapping, the
 * system pointer and the machine's battery.
 */
#pragma once

#include "core/power.h"

#include <cstdint>

namespace Controls
{
namespace Platform
{
uint32_t ticks();
int targetW();
int targetH();
// the window's size in window pixels (the render target's without a window)
void windowSize(int* w, int* h);
// window coordinates to render-target pixels, and back
void mapToScreen(int winX, int winY, int* x, int* y);
void mapFromScreen(int x, int y, int* winX, int* winY);
void placeCursor(int winX, int winY);
bool hasWindowInputFocus();
XPower::StatusInfo devicePowerStatus();

// Tests: a clock of their own (null: the platform's clock again).
void setTicksForTesting(uint32_t (*clock)());
} // namespace Platform
} // namespace Controls
