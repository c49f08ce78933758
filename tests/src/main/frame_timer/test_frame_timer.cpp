#include <gtest/gtest.h>

#include <numeric>

#include "config/config.h"
#include "fake_clock.h"
#include "main/frame_timer/frame_timer.h"
#include "globals/globals.h"

namespace
{

class FrameTimerTest : public ::testing::Test
{
protected:
    FakeFrameClock clock;

    void SetUp() override
    {
        setFrameClock(&clock);
        frameTimerResetForTesting();
        g_config.unlimited_framerate = false;
        g_config.frame_skip = true;
        GameIsActive = true;
    }
    void TearDown() override
    {
        setFrameClock(nullptr);
        setFrameCheckActive(nullptr);
    }

    // One frame as the nested wait loops run it, with `workMs` of work.
    void frame(uint64_t workMs)
    {
        ASSERT_TRUE(canProceedFrame());
        computeFrameTime1();
        clock.ms += workMs;
        computeFrameTime2();
    }
};

TEST(TimeStoreTest, AverageCountsTheStartingZerosUntilFull)
{
    TimeStore t;
    t.add(8);
    EXPECT_EQ(t.average(), 2);
    t.add(8);
    t.add(8);
    t.add(8);
    EXPECT_EQ(t.average(), 8);
    t.add(0);
    EXPECT_EQ(t.average(), 6);
    EXPECT_EQ(t.pos, 1u);
}

TEST_F(FrameTimerTest, FirstFrameDoesNotSleepAndTheNextSleepsTheRestOfThePeriod)
{
    frame(0);
    EXPECT_TRUE(clock.sleeps.empty());
    // 3 ms of work: 15.600015 - 3 ms rounded up to whole milliseconds
    frame(3);
    ASSERT_EQ(clock.sleeps.size(), 1u);
    EXPECT_EQ(clock.sleeps[0], 13u);
}

TEST_F(FrameTimerTest, SlowFrameDoesNotSleepAndTheNextIsNotShortened)
{
    frame(0);
    frame(20);
    EXPECT_TRUE(clock.sleeps.empty());
    frame(2);
    ASSERT_EQ(clock.sleeps.size(), 1u);
    EXPECT_EQ(clock.sleeps[0], 14u);
}

TEST_F(FrameTimerTest, OversleepsWithinAPeriodAreAveragedAndLongerOnesIgnored)
{
    frame(0);
    clock.oversleepMs = 2;
    frame(0);
    // asked 16 ms for 15.600015: 0.399985 ms rounding plus 2 ms over
    EXPECT_EQ(frameTimerOversleeps().values[0], 2399985);
    // the next sleep is 15,600,015 less the average 599,996: 16 ms asked
    clock.oversleepMs = 15;
    frame(0);
    EXPECT_EQ(frameTimerOversleeps().pos, 1u); // 15,999,981 over: a whole period or more, left out
    clock.oversleepMs = 14;
    frame(0);
    EXPECT_EQ(frameTimerOversleeps().values[1], 14999981); // under one period: kept
    // woken early: counts as no oversleep
    clock.oversleepMs = -2;
    frame(0);
    EXPECT_EQ(frameTimerOversleeps().values[2], 0);
}

TEST_F(FrameTimerTest, OversleepRingShortensLaterSleeps)
{
    frame(0);
    clock.oversleepMs = 4;
    for (int i = 0; i < 4; i++)
        frame(0);
    // the average oversleep (about 4 ms) is taken off the wanted 15.6 ms
    clock.oversleepMs = 0;
    frame(0);
    EXPECT_EQ(clock.sleeps.back(), 12u);
}

TEST_F(FrameTimerTest, MeanPeriodOverManyFramesStaysNearTheTarget)
{
    struct Case
    {
        uint32_t oversleep;
        uint64_t work;
    };
    for (const Case c : {Case{0, 0}, Case{1, 3}, Case{3, 5}, Case{2, 10}})
    {
        frameTimerResetForTesting();
        clock.ms = 1000;
        clock.oversleepMs = c.oversleep;
        frame(c.work);
        const uint64_t start = clock.ms;
        const int frames = 2000;
        for (int i = 0; i < frames; i++)
            frame(c.work);
        const double mean = static_cast<double>(clock.ms - start) / frames;
        EXPECT_GT(mean, 15.0) << c.oversleep << " " << c.work;
        EXPECT_LT(mean, 16.7) << c.oversleep << " " << c.work;
    }
}

TEST_F(FrameTimerTest, UnlimitedFrameRateNeverSleeps)
{
    g_config.unlimited_framerate = true;
    int frames = 0;
    runFrameLoop(
        nullptr, [] {}, [&frames] { return ++frames < 50; });
    EXPECT_TRUE(clock.sleeps.empty());
    EXPECT_EQ(frames, 50);
}

TEST_F(FrameTimerTest, HugeSleepIsClampedToHalfASecond)
{
    frame(0);
    // the clock stepped back by ten seconds
    clock.ms -= 10000;
    computeFrameTime2();
    ASSERT_FALSE(clock.sleeps.empty());
    EXPECT_EQ(clock.sleeps.back(), 500u);
}

TEST_F(FrameTimerTest, DrawingTimeBecomesADebtThatSkipsDrawing)
{
    struct Case
    {
        uint64_t drawMs;
        bool frameSkip;
        int64_t debt;
    };
    const Case cases[] = {
        {10, true, 18072289},   {0, true, 0},
        {10, false, 0},         {390, true, 390000000LL * 300 / 166},
        {391, true, 704819954}, {5000, true, 704819954},
    };
    for (const Case& c : cases)
    {
        frameTimerResetForTesting();
        g_config.frame_skip = c.frameSkip;
        frameRenderStart();
        clock.ms += c.drawMs;
        frameRenderEnd();
        EXPECT_EQ(frameTimerDebt(), c.debt) << c.drawMs;
        EXPECT_EQ(frameSkipNeeded(), c.debt > 0) << c.drawMs;
    }
}

TEST_F(FrameTimerTest, TenMillisecondDrawingSkipsOneDrawingThenDrawsAgain)
{
    frame(0);
    frameRenderStart();
    clock.ms += 10;
    frameRenderEnd();
    computeFrameTime2();
    EXPECT_TRUE(frameSkipNeeded());
    // no drawing is measured while the debt is positive
    frameRenderStart();
    frameRenderEnd();
    computeFrameTime2();
    EXPECT_FALSE(frameSkipNeeded());
    EXPECT_EQ(frameTimerDebt(), 18072289 - 2 * c_frameRateNs);
}

TEST_F(FrameTimerTest, FramesPerSecondCountsDrawnFramesOfTheLastWindow)
{
    frame(0);
    // every other frame is drawn; the window that began with the first frame ends after a second
    for (int i = 0; i < 70; i++)
    {
        if (i % 2 == 0)
            frameNextInc();
        frame(0);
    }
    EXPECT_GE(PrintFPS, 31);
    EXPECT_LE(PrintFPS, 33);
}

// After a reset (a new level, the menu) the counter keeps the last second's
// figure until a whole second was counted again: never the "1" of the one
// frame that closes the window the reset opened.
TEST_F(FrameTimerTest, TheFramesPerSecondNeverShowTheFirstFrameAfterAReset)
{
    for (const int before : {0, 64})
    {
        frameTimerResetForTesting();
        PrintFPS = before;
        frameTimerReset();
        for (int i = 0; i < 70; i++)
        {
            frameNextInc();
            frame(0);
            EXPECT_TRUE(PrintFPS == before || PrintFPS >= 60) << i << ": " << PrintFPS;
        }
        EXPECT_GE(PrintFPS, 60);
    }
}

TEST_F(FrameTimerTest, BreakIsAskedOnlyAfterAFrameAndContinueAfterEveryPass)
{
    int passes = 0;
    int frames = 0;
    int breaks = 0;
    std::vector<std::string> order;
    static std::vector<std::string>* s_order;
    s_order = &order;
    setFrameCheckActive([] { s_order->push_back("active"); });

    runFrameLoop([] { s_order->push_back("logic"); }, [] { s_order->push_back("logic2"); },
                 [&]
                 {
                     passes++;
                     return passes < 40;
                 },
                 [&]
                 {
                     breaks++;
                     return false;
                 },
                 [&] { order.push_back("before"); }, [&] {});
    for (const std::string& s : order)
        frames += s == "logic2";
    EXPECT_EQ(breaks, frames);
    EXPECT_EQ(passes, 40);
    EXPECT_GT(frames, 0);
    ASSERT_GE(order.size(), 4u);
    EXPECT_EQ(order[0], "before");
    EXPECT_EQ(order[1], "active");
    EXPECT_EQ(order[2], "logic");
    EXPECT_EQ(order[3], "logic2");
}

TEST_F(FrameTimerTest, LoopEndsAtOnceWhenBreakSaysSoOrTheGameStops)
{
    int passes = 0;
    runFrameLoop(
        nullptr, [] {}, [&] { return ++passes < 100; }, [] { return true; });
    EXPECT_EQ(passes, 0);

    static int s_frames;
    s_frames = 0;
    runFrameLoop(
        []
        {
            if (++s_frames == 3)
                GameIsActive = false;
        },
        nullptr, [] { return true; });
    EXPECT_EQ(s_frames, 3);
}

TEST_F(FrameTimerTest, ResetKeepsThePacingReference)
{
    frame(0);
    frameRenderStart();
    clock.ms += 10;
    frameRenderEnd();
    frameTimerReset();
    EXPECT_FALSE(frameSkipNeeded());
    clock.sleeps.clear();
    frame(0);
    // the reference of the last frame still paces this one
    ASSERT_EQ(clock.sleeps.size(), 1u);
}

} // namespace
