// A clock that moves only when told: sleeping advances it by the time asked
// plus a chosen oversleep, so pacing is tested without waiting.
#pragma once

#include <cstdint>
#include <vector>

#include "main/frame_timer/frame_timer.h"

class FakeFrameClock : public FrameClock_t
{
public:
    uint64_t ms = 1000;
    uint64_t us = 0;
    // added to every sleep of more than 1 ms (the loop's 1 ms yield is exact)
    int32_t oversleepMs = 0;
    std::vector<uint32_t> sleeps;

    uint64_t ticksMs() override { return ms; }
    void delayMs(uint32_t d) override
    {
        sleeps.push_back(d);
        ms += static_cast<uint64_t>(static_cast<int64_t>(d) + (d > 1 ? oversleepMs : 0));
    }
    uint64_t microTicks() override { return us; }
};
