/*
 * Checks the stepwise fader and the elapsed-time helpers. A fader gets a start ratio, then setFade
 * with a step interval, a target and a step size; tickFader adds time, takes every step that has
 * come due and returns true once nothing is left to do. The timer tests use the real clock, so
 * they compare readings with each other or with wide limits of one minute instead of exact values.
 */
#include <chrono>
#include <cmath>

#include <gtest/gtest.h>

#include "Utils/elapsed_timer.h"
#include "Utils/fader.h"

TEST(Fader, FadeUpLandsOnTheTargetAndReportsDone)
{
    Qel_Fader f;
    f.setRatio(0.0);
    f.setFade(15, 1.0, 0.25);
    EXPECT_TRUE(f.isFading());

    double total = 0;
    bool done = false;
    // Four steps of 0.25, one per 15 units, make 60. The limit on total keeps a fader that never
    // finishes from hanging the test.
    while (!done && total < 1000)
    {
        done = f.tickFader(15);
        total += 15;
    }
    EXPECT_TRUE(done);
    EXPECT_EQ(total, 60);
    EXPECT_TRUE(f.isFull());
    EXPECT_FALSE(f.isNull());
    EXPECT_EQ(f.fadeRatio(), 1.0);
    // A finished fader goes on reporting done.
    EXPECT_TRUE(f.tickFader(15));
}

TEST(Fader, NegativeTimeCountsAsPositive)
{
    Qel_Fader f;
    f.setRatio(1.0);
    // The sign of the step is ignored as well; the direction comes from the target, so the ratio
    // goes 1, 0.5, 0.
    f.setFade(10, 0.0, -0.5);
    EXPECT_FALSE(f.tickFader(-10));
    EXPECT_DOUBLE_EQ(f.fadeRatio(), 0.5);
    EXPECT_TRUE(f.tickFader(-10));
    EXPECT_TRUE(f.isNull());
}

TEST(Fader, AStepThatCrossesTheTargetEndsTheFade)
{
    // 0 -> 0.5 in steps of 0.3: the second step would pass the target, so it lands on it.
    Qel_Fader f;
    f.setRatio(0.0);
    f.setFade(15, 0.5, 0.3);
    EXPECT_FALSE(f.tickFader(15));
    EXPECT_DOUBLE_EQ(f.fadeRatio(), 0.3);
    EXPECT_TRUE(f.tickFader(15));
    // Exact comparison is intended: the ratio is set to the target itself, not to a sum of steps.
    EXPECT_EQ(f.fadeRatio(), 0.5);
    EXPECT_FALSE(f.isFading());

    // The same going down: 1 -> 0.2 in steps of 0.3 stops at 0.2, not at 0.1.
    Qel_Fader down;
    down.setRatio(1.0);
    down.setFade(15, 0.2, 0.3);
    EXPECT_FALSE(down.tickFader(15));
    EXPECT_FALSE(down.tickFader(15));
    EXPECT_DOUBLE_EQ(down.fadeRatio(), 0.4);
    EXPECT_TRUE(down.tickFader(15));
    EXPECT_EQ(down.fadeRatio(), 0.2);

    // Steps of 1/65 that rounding keeps from hitting 64/65 exactly still end there.
    Qel_Fader g;
    g.setRatio(0.0);
    g.setFade(15, 64.0 / 65.0, 1.0 / 65.0);
    int ticks = 0;
    // Each tick of about 15.38 is longer than the interval of 15, so at least one step is taken
    // every time. The count only guards against an endless loop.
    while (!g.tickFader(1000.0 / 65.0) && ticks < 1000)
        ++ticks;
    EXPECT_LT(ticks, 1000);
    EXPECT_EQ(g.fadeRatio(), 64.0 / 65.0);
}

TEST(Fader, SeveralStepsInOneLongTick)
{
    Qel_Fader f;
    f.setRatio(0.0);
    f.setFade(10, 1.0, 0.1);
    // 35 units cover three steps of 10, and the remaining 5 count toward the next one, which
    // leaves 5 to wait.
    EXPECT_FALSE(f.tickFader(35));
    EXPECT_NEAR(f.fadeRatio(), 0.3, 1e-12);
    EXPECT_EQ(f.ticksLeft(), 5);

    // A huge time span finishes without spinning.
    EXPECT_TRUE(f.tickFader(1e300));
    EXPECT_TRUE(f.isFull());
}

TEST(Fader, NoIntervalMeansNoFading)
{
    Qel_Fader f;
    f.setRatio(0.2);
    f.setFade(0, 1.0, 0.1);
    EXPECT_TRUE(f.tickFader(15));
    // With a zero interval the fade counts as done, yet the ratio stays where it was and does not
    // jump to the target.
    EXPECT_EQ(f.fadeRatio(), 0.2);

    f.setFull();
    EXPECT_TRUE(f.isFull());
    f.setNull();
    EXPECT_TRUE(f.isNull());

    // A copy carries every field.
    f.setFade(20, 1.0, 0.5);
    Qel_Fader copy = f;
    EXPECT_EQ(copy.stepInterval, 20);
    EXPECT_EQ(copy.targetRatio, 1.0);
    // Right after setFade the wait is one full interval.
    EXPECT_EQ(copy.ticksLeft(), 20);
}

TEST(ElapsedTimer, NeverStartedMeasuresFromTheEpoch)
{
    ElapsedTimer t;
    using namespace std::chrono;
    int64_t sinceEpochMs = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    // An unstarted timer behaves as if started at time zero of the system clock; the 60000 ms
    // allow for the delay between the two readings.
    EXPECT_NEAR(static_cast<double>(t.elapsed()), static_cast<double>(sinceEpochMs), 60000.0);
}

TEST(ElapsedTimer, StartedTimerCountsUpFromZero)
{
    ElapsedTimer t;
    t.start();
    int64_t a = t.nanoelapsed();
    int64_t b = t.nanoelapsed();
    EXPECT_GE(a, 0);
    EXPECT_GE(b, a);
    EXPECT_LT(t.elapsed(), 60000);

    ElapsedTimer copy = t;
    // The copy takes over the starting point, so it cannot show less than the earlier reading b.
    EXPECT_GE(copy.nanoelapsed(), b);
    copy.restart();
    // restart moves only the start of the copy, so the original shows at least as much time.
    EXPECT_LE(copy.nanoelapsed(), t.nanoelapsed());
}

TEST(ElapsedTimer, MicroTicksStartAtTheFirstCall)
{
    uint64_t first = SDL_GetMicroTicks();
    uint64_t second = SDL_GetMicroTicks();
    // The count is in microseconds from the first call, not from system start, so it must be below
    // one minute.
    EXPECT_LT(first, 60000000u);
    EXPECT_GE(second, first);
}
