/*
 * Paints a bar, the times and an animated coin while a long task runs, and has pending events
 * handled after each frame drawn. IndicateProgress turns the start time into an elapsed time,
 * progressFrameDue estimates the total and decides whether a frame is due, and drawProgress paints
 * it. The global LoadCoins links them: it holds the last phase, which both limits the redraws and
 * picks the coin's frame.
 */
#include "main/status_screens/progress_screen.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Utils/strings.h"
#include "core/events.h"
#include "core/render.h"
#include "fontman/super_print.h"
#include "gameplay/host.h"
#include "globals/game_strings.h"
#include "graphics/scene_gfx/gfx_ui.h"
#include "graphics/scene_gfx/loading_screen.h"

namespace
{
// a task this short (and with an estimate this short) shows nothing
constexpr uint32_t c_quietMs = 999;
constexpr uint32_t c_phaseMs = 250;

// a progress that is no number, or below 0, is no measure
double fraction(double progress)
{
    // std::min(1.0, NaN) gives 1.0, so without this test a NaN would show as a finished task.
    if (!std::isfinite(progress) || progress < 0.0)
        return 0.0;
    return std::min(1.0, progress);
}

std::string minutesSeconds(uint32_t ms)
{
    // Minutes do not roll over into hours: 3725000 ms gives 3725 seconds, so 62 and 5.
    const uint32_t seconds = ms / 1000;
    return Strings::fillPositional(g_gameStrings.formatMinutesSeconds,
                                   {std::to_string(seconds / 60), std::to_string(seconds % 60)});
}

void drawProgress(uint32_t elapsed, uint32_t estimate, double f, const std::string& message)
{
    const int W = XRender::TargetW, H = XRender::TargetH;

    XRender::setTargetTexture();
    XRender::clearBuffer();

    SuperPrintScreenCenter(message, 4, static_cast<float>(H / 2 - 40), QzColor(255, 255, 0, 127));

    const int barX = static_cast<int>(W * 0.25);
    const int barW = static_cast<int>(W * 0.5);
    XRender::renderRect(barX, H / 2 - 16, barW, 32, QzColor(255, 255, 255));
    XRender::renderRect(static_cast<int>(W * 0.25 + 2), H / 2 - 14, static_cast<int>(W * 0.5 - 4), 28,
                        QzColor(0, 0, 0));
    if (f > 0.0)
        XRender::renderRect(static_cast<int>(W * 0.25 + 2), H / 2 - 14, static_cast<int>((W * 0.5 - 4) * f),
                            28, QzColor(127, 255, 127));

    std::string time = minutesSeconds(elapsed);
    if (f > 0.0)
        time += " / " + minutesSeconds(estimate);
    SuperPrintScreenCenter(time, 4, static_cast<float>(H / 2 + 40), QzColor(255, 255, 255, 127));

    StdPicture& coin = GFX.LoadCoin;
    if (coin.inited)
        // kept: the coin's frames are a fixed 32 pixels apart, whatever the picture's height
        XRender::renderTexture(W / 2 - coin.w / 2, H / 2 + 80, coin.w, coin.h / 4, coin, 0, 32 * LoadCoins);

    XRender::repaint();
    XRender::setTargetScreen();
    if (g_events)
        g_events->doEvents();
}
} // namespace

bool progressFrameDue(uint32_t elapsed, double progress, uint32_t& estimate)
{
    const double f = fraction(progress);
    estimate = 0;
    if (f > 0.0)
    {
        // a tiny fraction makes a huge estimate: it saturates
        const double e = elapsed / f;
        // Converting a double beyond the target's range is undefined, so the limit is tested
        // before the cast.
        estimate = e >= static_cast<double>(std::numeric_limits<uint32_t>::max())
                       ? std::numeric_limits<uint32_t>::max()
                       : static_cast<uint32_t>(e);
    }

    // Both must be short: 500 ms at a fraction of 0.1 estimates 5000 ms, so the screen appears
    // early. Without a measure the estimate is 0 and the elapsed time alone decides.
    if (elapsed <= c_quietMs && estimate <= c_quietMs)
        return false;
    return static_cast<int>((elapsed / c_phaseMs) % 4) != LoadCoins;
}

void IndicateProgress(uint32_t start, double progress, const std::string& message)
{
    // Unsigned subtraction keeps the elapsed time right when the 32-bit clock wraps after `start`.
    const uint32_t elapsed = static_cast<uint32_t>(gameplayTicksMs()) - start;
    uint32_t estimate = 0;
    if (!progressFrameDue(elapsed, progress, estimate))
        return;
    // Set before drawing, since drawProgress picks the coin's frame by it: at 1300 ms the phase is
    // 5 % 4 = 1.
    LoadCoins = static_cast<int>((elapsed / c_phaseMs) % 4);

    if (!g_render)
        return;
    drawProgress(elapsed, estimate, fraction(progress), message);
}
