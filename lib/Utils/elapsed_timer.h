#pragma once

#include <cstdint>

//! A stopwatch on the system (wall) clock.
class ElapsedTimer
{
public:
    void start();
    void restart();
    //! Whole milliseconds since the start.
    int64_t elapsed() const;
    //! Nanoseconds since the start.
    int64_t nanoelapsed() const;

private:
    //! Nanoseconds of the system clock; a timer never started measures from its epoch.
    int64_t m_startTime = 0;
};

//! Microseconds since the first call.
uint64_t SDL_GetMicroTicks();
