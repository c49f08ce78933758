/*
 * Keeps one shared shake and turns its force into a pixel offset for the viewports. Calls to setup
 * merge into the running shake by taking the larger values, update sets the offsets for the step,
 * and apply hands them to the renderer, so update has to run first.
 */
#include "graphics/scene_logic/screen_shake.h"

#include <algorithm>
#include <cmath>

#include "config/config.h"
#include "core/render.h"
#include "globals/globals.h"
#include "globals/rand.h"

static ScreenShake_t s_shakeScreen;

ScreenShake_t& screenShake()
{
    return s_shakeScreen;
}

void ScreenShake_t::setup(int fX, int fY, int newType, int newDuration, double decay)
{
    if (GameMenu)
        return;

    const double fx = forceX, fy = forceY;
    const bool idle = fx <= 0 && fy <= 0;

    forceDecay = idle ? decay : std::max(forceDecay, decay);
    // kept: a running random shake (type 0) keeps its type
    if (idle || type != 0)
        type = newType;

    forceX = std::max(fx, static_cast<double>(fX));
    forceY = std::max(fy, static_cast<double>(fY));
    duration = std::max(duration, static_cast<double>(newDuration));
    active = true;
}

void ScreenShake_t::update()
{
    // The force holds until the duration runs out and decays after that: duration 10, force 5 and
    // decay 1 give ten full steps and five fading ones.
    if (duration > 0)
        duration -= 1;
    else
    {
        if (forceX > 0)
            forceX -= forceDecay;
        if (forceY > 0)
            forceY -= forceDecay;
    }

    if (forceX <= 0 && forceY <= 0)
    {
        forceX = forceY = 0;
        active = false;
    }

    if (type == 1)
    {
        offsetX = forceX > 0 ? static_cast<int>(std::round(forceX * sign)) : 0;
        offsetY = forceY > 0 ? static_cast<int>(std::round(forceY * sign)) : 0;
        sign = -sign;
    }
    else
    {
        // Both draws happen even when the force is zero, X before Y; changing their number or
        // order would shift the random stream.
        offsetX = static_cast<int>(iRand(static_cast<int>(forceX * 4)) - forceX * 2);
        offsetY = static_cast<int>(iRand(static_cast<int>(forceY * 4)) - forceY * 2);
    }
}

void ScreenShake_t::apply()
{
    if (active && !GameMenu && g_config.show_screen_shake)
    {
        XRender::offsetViewport(offsetX, offsetY);
        XRender::offsetViewportIgnore(false);
    }
    else
        XRender::offsetViewport(0, 0);
}

void doShakeScreenClear()
{
    s_shakeScreen.active = false;
    s_shakeScreen.forceX = s_shakeScreen.forceY = 0;
    s_shakeScreen.duration = 0;
}
