#pragma once
// Frame pacing: one frame every 15,600,015 ns (about 64.1 a second).

#include <cstdint>
#include <functional>

// Where the frame driver reads the time and sleeps; the default uses the
// platform library's millisecond ticks and delay.
class FrameClock_t
{
public:
    virtual ~FrameClock_t() = default;
    virtual uint64_t ticksMs() = 0;
    virtual void delayMs(uint32_t ms) = 0;
    virtual uint64_t microTicks() = 0;
};

// Installs a clock (not owned); nullptr restores the platform's one.
void setFrameClock(FrameClock_t* clock);
FrameClock_t& frameClock();

constexpr int64_t c_frameRateNs = 15600015;
// A computed sleep above this is a clock jump: it is clamped and logged.
constexpr int64_t c_maxSleepNs = 500000000;
// The longest drawing that counts toward the frame-skip debt (25 periods).
constexpr int64_t c_maxDrawNs = 390000375;

// The last four measured oversleeps.
struct TimeStore
{
    uint64_t capacity = 4;
    uint64_t pos = 0;
    int64_t sum = 0;
    int64_t values[4] = {0, 0, 0, 0};

    void add(int64_t v);
    int64_t average() const { return static_cast<int64_t>(static_cast<uint64_t>(sum) / capacity); }
};

// Frames drawn during the last complete one-second window.
extern int32_t PrintFPS;

// Runs one mode until continueWhile() says no, GameIsActive goes false, or
// breakIf() (asked only after a frame ran) says yes.
void runFrameLoop(void (*logic)(), void (*logic2)(), const std::function<bool()>& continueWhile,
                  const std::function<bool()>& breakIf = nullptr,
                  const std::function<void()>& beforeEvents = nullptr,
                  const std::function<void()>& afterTicks = nullptr);

// What runFrameLoop does before each frame (focus pause); the mode loop
// installs CheckActive. Null: nothing.
void setFrameCheckActive(void (*checkActive)());

bool canProceedFrame();
void computeFrameTime1();
void computeFrameTime2();
// A new one-second window and no frame-skip debt; the pacing reference stays.
// (The gameplay core's resetFrameTimer reaches this through its host back end.)
void frameTimerReset();
void resetTimeBuffer();

void frameRenderStart();
void frameRenderEnd();
bool frameSkipNeeded();
void frameNextInc();
void cycleNextInc();

// Tests only: every timing value back to its start.
void frameTimerResetForTesting();
// Tests only: the frame-skip debt and the oversleep ring.
int64_t frameTimerDebt();
const TimeStore& frameTimerOversleeps();
