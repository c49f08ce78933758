/*
 * Paces the game loop and decides when drawing is skipped. runFrameLoop reads the clock, asks
 * frameGate whether a frame is due, runs the logic and then computeFrameTime2, which sleeps for
 * the rest of the period and keeps the frame count. Long drawings measured between
 * frameRenderStart and frameRenderEnd become a debt in s_doUpdate; while it is positive,
 * frameSkipNeeded says yes and each computeFrameTime2 pays off one period. Time comes from the
 * replaceable s_clock, and the state is shared without locks.
 */
#include "main/frame_timer/frame_timer.h"

#include <SDL2/SDL_timer.h>

#include "Logger/logger.h"
#include "config/config.h"
#include "core/events.h"
#include "globals/globals.h"

int32_t PrintFPS = 0;

namespace
{
class PlatformClock : public FrameClock_t
{
public:
    uint64_t ticksMs() override { return SDL_GetTicks64(); }
    void delayMs(uint32_t ms) override { SDL_Delay(ms); }
    uint64_t microTicks() override
    {
        return SDL_GetPerformanceCounter() * 1000000 / SDL_GetPerformanceFrequency();
    }
};

PlatformClock s_platformClock;
FrameClock_t* s_clock = &s_platformClock;
void (*s_checkActive)() = nullptr;

double s_currentTicks = 0.0;
double s_gameTime = 0.0;
int32_t s_cycleCount = 0;
double s_fpsTime = 0.0;
double s_fpsCount = 0.0;
int64_t s_doUpdate = 0;
int64_t s_startProcessing = 0;
int64_t s_oldTime = 0;
TimeStore s_overheadTimes;

int64_t getNanoTime()
{
    return static_cast<int64_t>(s_clock->ticksMs()) * 1000000;
}

bool unlimited()
{
    return g_config.unlimited_framerate;
}

void pumpEvents()
{
    if (g_events)
        g_events->doEvents();
}

bool frameGate()
{
    // s_gameTime moves forward only in computeFrameTime2, after a window of more than 64 cycles;
    // once 15 ms have passed since then the gate stays open and the sleep sets the pace. A
    // reference ahead of the clock also opens it, so a clock that went back cannot block the loop.
    const bool due = s_currentTicks >= s_gameTime + 15.0 || s_gameTime > s_currentTicks || unlimited();
    if (due && s_doUpdate <= 0)
        s_startProcessing = getNanoTime();
    return due;
}
} // namespace

void TimeStore::add(int64_t v)
{
    // The oldest value leaves the sum before it is overwritten. Unfilled places count as 0: a
    // first oversleep of 2 ms averages 0.5 ms.
    sum += v - values[pos];
    values[pos] = v;
    pos = (pos + 1) % capacity;
}

void setFrameClock(FrameClock_t* clock)
{
    s_clock = clock ? clock : &s_platformClock;
}

FrameClock_t& frameClock()
{
    return *s_clock;
}

void setFrameCheckActive(void (*checkActive)())
{
    s_checkActive = checkActive;
}

bool canProceedFrame()
{
    s_currentTicks = static_cast<double>(s_clock->ticksMs());
    return frameGate();
}

void computeFrameTime1()
{
    if (s_fpsCount >= 32000)
        s_fpsCount = 0;
    if (s_cycleCount >= 32000)
        s_cycleCount = 0;
}

void computeFrameTime2()
{
    if (s_doUpdate > 0)
        s_doUpdate -= c_frameRateNs;

    s_startProcessing = 0;

    const double ticks = static_cast<double>(s_clock->ticksMs());
    if (ticks > s_fpsTime)
    {
        if (s_cycleCount > 64)
            s_gameTime = s_currentTicks;
        s_cycleCount = 0;
        // the window a reset opened ends with the first frame: its count is
        // that frame, not a second's worth, and would show as "1"
        if (s_fpsTime > 0)
            PrintFPS = static_cast<int32_t>(s_fpsCount);
        s_fpsTime = ticks + 1000;
        s_fpsCount = 0;
    }

    if (!unlimited())
    {
        const int64_t start = getNanoTime();
        int64_t sleep = s_oldTime + c_frameRateNs - start;
        const int64_t overhead = s_overheadTimes.average();

        // A late frame has a negative `sleep` and does not wait. With 6 ms of work and a 1 ms
        // average oversleep, 15.6 - 6 - 1 leaves 8.6 ms.
        if (overhead < sleep)
        {
            sleep -= overhead;
            if (sleep > c_maxSleepNs)
            {
                pLogWarning("frame_timer: Adjusted sleep time got a too big value: %ld",
                            static_cast<long>(sleep));
                sleep = c_maxSleepNs;
            }

            // The delay takes whole milliseconds and is rounded up, 8.6 to 9; the extra 0.4 ms is
            // measured as oversleep and shortens later waits.
            s_clock->delayMs(static_cast<uint32_t>((sleep + 999999) / 1000000));

            const int64_t over = (getNanoTime() - start) - sleep;
            // a stall of a whole period or more would shorten the next frames: left out
            if (over < 0)
                s_overheadTimes.add(0);
            else if (over < c_frameRateNs)
                s_overheadTimes.add(over);
        }
    }

    s_oldTime = getNanoTime();
}

void frameTimerReset()
{
    s_fpsCount = 0;
    s_fpsTime = 0;
    s_cycleCount = 0;
    s_gameTime = 0;
    s_doUpdate = 0;
}

void resetTimeBuffer()
{
    s_currentTicks = 0;
}

void frameRenderStart()
{
    if (s_doUpdate <= 0)
        s_startProcessing = getNanoTime();
}

void frameRenderEnd()
{
    if (s_doUpdate > 0)
        return;
    int64_t drawing = g_config.frame_skip ? getNanoTime() - s_startProcessing : 0;
    if (drawing > c_maxDrawNs)
        drawing = c_maxDrawNs;
    // A 20 ms drawing adds about 36.1 ms of debt, which takes three periods of 15.6 ms to fall to
    // zero or below. With frame_skip off `drawing` is 0 and no debt arises.
    s_doUpdate += drawing * 300 / 166;
}

bool frameSkipNeeded()
{
    return s_doUpdate > 0;
}

void frameNextInc()
{
    s_fpsCount++;
}

void cycleNextInc()
{
    s_cycleCount++;
}

void runFrameLoop(void (*logic)(), void (*logic2)(), const std::function<bool()>& continueWhile,
                  const std::function<bool()>& breakIf, const std::function<void()>& beforeEvents,
                  const std::function<void()>& afterTicks)
{
    do
    {
        if (beforeEvents)
            beforeEvents();

        pumpEvents();
        s_currentTicks = static_cast<double>(s_clock->ticksMs());

        if (afterTicks)
            afterTicks();

        if (frameGate())
        {
            if (s_checkActive)
                s_checkActive();
            if (logic)
                logic();
            computeFrameTime1();
            if (logic2)
                logic2();
            pumpEvents();
            computeFrameTime2();

            if (breakIf && breakIf())
                return;
        }

        // Gives up the processor between passes, so that a closed gate does not spin.
        if (!unlimited())
            s_clock->delayMs(1);

        if (!GameIsActive)
            return;
    } while (continueWhile());
}

void frameTimerResetForTesting()
{
    frameTimerReset();
    s_currentTicks = 0;
    s_startProcessing = 0;
    s_oldTime = 0;
    s_overheadTimes = TimeStore();
    PrintFPS = 0;
}

int64_t frameTimerDebt()
{
    return s_doUpdate;
}

const TimeStore& frameTimerOversleeps()
{
    return s_overheadTimes;
}
