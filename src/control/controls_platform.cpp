#include "control/controls_platform.h"

#include <SDL2/SDL_timer.h>

namespace Controls
{
namespace Platform
{
static uint32_t (*s_testClock)() = nullptr;

uint32_t ticks()
{
    return s_testClock ? s_testClock() : SDL_GetTicks();
}

void setTicksForTesting(uint32_t (*clock)())
{
    s_testClock = clock;
}

int targetW()
{
    return 800;
}

int targetH()
{
    return 600;
}

void mapToScreen(int winX, int winY, int* x, int* y)
{
    *x = winX;
    *y = winY;
}

void mapFromScreen(int x, int y, int* winX, int* winY)
{
    *winX = x;
    *winY = y;
}

void placeCursor(int, int) {}

bool hasWindowInputFocus()
{
    return false;
}

XPower::StatusInfo devicePowerStatus()
{
    return XPower::StatusInfo();
}
} // namespace Platform
} // namespace Controls
