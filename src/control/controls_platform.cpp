/*
 * Passes the input code's questions about time, window, render target and battery on to SDL,
 * g_window, XRender and XPower. Calls that go through g_window or g_render test the pointer first
 * and have a fallback, so they also work before either exists.
 */
#include "control/controls_platform.h"

#include "core/render.h"
#include "core/window.h"

#include <SDL2/SDL_timer.h>

namespace Controls
{
namespace Platform
{
// Null selects SDL_GetTicks; a set clock replaces it for each later call of ticks().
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
    return XRender::TargetW;
}

int targetH()
{
    return XRender::TargetH;
}

void windowSize(int* w, int* h)
{
    if (g_window)
        g_window->getWindowSize(w, h);
    else
    {
        *w = XRender::TargetW;
        *h = XRender::TargetH;
    }
}

// Without a renderer the window and the render target coincide.
void mapToScreen(int winX, int winY, int* x, int* y)
{
    if (g_render)
        XRender::mapToScreen(winX, winY, x, y);
    else
    {
        *x = winX;
        *y = winY;
    }
}

void mapFromScreen(int x, int y, int* winX, int* winY)
{
    if (g_render)
        XRender::mapFromScreen(x, y, winX, winY);
    else
    {
        *winX = x;
        *winY = y;
    }
}

// Without a window the request is dropped, just as the focus query below answers false.
void placeCursor(int winX, int winY)
{
    if (g_window)
        g_window->placeCursor(winX, winY);
}

bool hasWindowInputFocus()
{
    return g_window && g_window->hasWindowInputFocus();
}

XPower::StatusInfo devicePowerStatus()
{
    return XPower::devicePowerStatus();
}
} // namespace Platform
} // namespace Controls
