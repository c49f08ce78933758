/*
 * Measures elapsed time as the difference between two readings of the system clock, held in
 * nanoseconds and divided down to coarser units.
 */
#include "Utils/elapsed_timer.h"

#include <chrono>

static int64_t nowNs()
{
    using namespace std::chrono;
    return static_cast<int64_t>(duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count());
}

void ElapsedTimer::start()
{
    m_startTime = nowNs();
}

void ElapsedTimer::restart()
{
    m_startTime = nowNs();
}

int64_t ElapsedTimer::elapsed() const
{
    return nanoelapsed() / 1000000;
}

int64_t ElapsedTimer::nanoelapsed() const
{
    return nowNs() - m_startTime;
}

uint64_t SDL_GetMicroTicks()
{
    // Initialised once, on the first call, so that call returns a value near 0.
    static const ElapsedTimer s_timer = []
    {
        ElapsedTimer t;
        t.start();
        return t;
    }();

    return static_cast<uint64_t>(s_timer.nanoelapsed() / 1000);
}
