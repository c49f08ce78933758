// The shared animation frames.
#include "graphics/scene_logic/frame_counters.h"

#include "globals/globals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{

// Clears the shared animation frames and their counters, which are global, so that each test can
// start from frame 0 and count calls. The tests then step one of the frame functions a known
// number of times and compare entries with the frame due by then, or with the entry they copy.
void resetCounters()
{
    SpecialFrame.fill(0);
    SpecialFrameCount.fill(0);
    BackgroundFrame.fill(0);
    BackgroundFrameCount.fill(0);
    CoinFrame.fill(0);
    CoinFrame2.fill(0);
    SceneFrame.fill(0);
    SceneFrame2.fill(0);
    LevelFrame.fill(0);
    LevelFrame2.fill(0);
    TileFrame.fill(0);
    TileFrame2.fill(0);
}

TEST(FrameCounters, SpecialFramesSequences)
{
    resetCounters();
    std::vector<int> e1, e4Steps, e5, e7;
    int last4 = 0;
    for (int call = 1; call <= 50; call++)
    {
        SpecialFrames();
        // Index n holds the frame after call n + 1, so e1[5] is the state after six calls.
        e1.push_back(SpecialFrame[1]);
        if (SpecialFrame[4] != last4)
            e4Steps.push_back(call);
        last4 = SpecialFrame[4];
        e5.push_back(SpecialFrame[5]);
        e7.push_back(SpecialFrame[7]);
    }

    EXPECT_EQ(e1[5], 1) << "after 6 calls";
    EXPECT_EQ(e1[11], 0) << "after 12 calls";
    ASSERT_GE(e4Steps.size(), 4u);
    // The gaps alternate between two and three calls, which gives entry 4 an average of 2.5 calls
    // a frame.
    EXPECT_EQ(std::vector<int>(e4Steps.begin(), e4Steps.begin() + 4), (std::vector<int>{3, 5, 8, 10}));

    // the blink of entry 5: frame 1 to counter 19, then 2..5 in steps of five, 1, 0, and round again
    EXPECT_EQ(e5[18], 1);
    // Frame 2 begins at call 20 and frames 2 to 5 take five calls each, up to call 39. Call 40
    // goes back to 1 and call 50 ends the round.
    EXPECT_EQ(e5[19], 2);
    EXPECT_EQ(e5[39], 1);
    EXPECT_EQ(e5[49], 0) << "the fiftieth call resets the counter and keeps frame 0";
    EXPECT_EQ(SpecialFrameCount[5], 0);

    // entry 7 rises and falls: 0, 1, 2, 3, 2, 1
    EXPECT_EQ(e7[7], 1);
    // Entry 7 moves every eight calls: 1 from call 8, 3 from call 24, down to 2 at call 32 and to
    // 1 at call 40. The pair at indices 30 and 31 catches the turn.
    EXPECT_EQ(e7[30], 3);
    EXPECT_EQ(e7[31], 2);
    EXPECT_EQ(e7[40], 1);
}

TEST(FrameCounters, LevelFramesAndTheirCopies)
{
    resetCounters();
    for (int i = 0; i < 12; i++)
        LevelFramesNotFrozen();
    EXPECT_EQ(BackgroundFrame[18], 1);
    EXPECT_EQ(BackgroundFrame[19], 1) << "copied when it advances";
    EXPECT_EQ(BackgroundFrame[161], 1);
    EXPECT_EQ(BackgroundFrame[36], 2) << "every 2 frames";
    EXPECT_EQ(BackgroundFrame[68], BackgroundFrame[36]);
    EXPECT_EQ(BackgroundFrame[125], 1);

    // Given a value by hand, so the copy in 172 can't be mistaken for a frame that 172 reached by
    // itself.
    BackgroundFrame[66] = 3;
    for (int i = 0; i < 6; i++)
        LevelFramesAlways();
    EXPECT_EQ(BackgroundFrame[172], 3) << "takes background 66's frame";
    EXPECT_EQ(BackgroundFrame[158], 1);
    EXPECT_EQ(BackgroundFrame[159], 1);
    EXPECT_EQ(CoinFrame[1], 1);
    EXPECT_EQ(CoinFrame[3], 0) << "every 7 frames";
    for (int i = 0; i < 18; i++)
        LevelFramesAlways();
    // Now 24 calls have run, four steps of six. Background 158 has frames 0 to 3 and is back at 0,
    // while 159 goes on to 4.
    EXPECT_EQ(BackgroundFrame[158], 0) << "wraps after 3";
    EXPECT_EQ(BackgroundFrame[159], 4) << "same counter, longer run";
}

TEST(FrameCounters, WorldSceneryFollowsItsLeader)
{
    resetCounters();
    int seen33Max = 0;
    for (int i = 0; i < 400; i++)
    {
        WorldFrames();
        EXPECT_EQ(SceneFrame[34], SceneFrame[33]);
        seen33Max = std::max(seen33Max, SceneFrame[33]);
        // The first three calls are left out because entry 33 may still hold the 0 from the reset,
        // which isn't part of its running range.
        if (i >= 3)
        {
            EXPECT_GE(SceneFrame[33], 1) << "scenery 33 shows 1..12 once running";
        }
    }
    EXPECT_EQ(seen33Max, 12);
    EXPECT_EQ(TileFrame[27], TileFrame[14]);
    EXPECT_EQ(LevelFrame[32], LevelFrame[2]);
}

} // namespace
