/*
 * Advances the animation frames that objects of one type share. Most go through stepFrame, a
 * counter that moves a frame on and wraps it, and copyFrame then gives the same frame to types
 * that move in step; a few irregular sequences are written out by hand. Frames and counters live
 * in global tables and a call is the only unit of time, so the speed depends on how often the
 * functions are called. LevelFramesAlways reads a frame that LevelFramesNotFrozen sets, so it
 * should run second to pick up the current one.
 */
#include "graphics/scene_logic/frame_counters.h"

#include "globals/globals.h"

#include <initializer_list>

// Every `every` calls the frame advances one step, wrapping after `last`;
// true when it advanced.
static bool stepFrame(int& frame, int& counter, int every, int last)
{
    // With every = 6 the counter runs from 1 to 5 without a step, and the sixth call clears it and
    // moves the frame. With last = 1 the frame then alternates 0, 1, 0, 1, a cycle of twelve
    // calls.
    counter++;
    if (counter <= every - 1)
        return false;

    counter = 0;
    frame++;
    if (frame > last)
        frame = 0;
    return true;
}

// Copying instead of stepping each type keeps the group from drifting apart.
template <class Table> static void copyFrame(Table& table, int from, std::initializer_list<int> to)
{
    for (int t : to)
        table[t] = table[from];
}

void SpecialFrames()
{
    stepFrame(SpecialFrame[1], SpecialFrameCount[1], 6, 1);
    stepFrame(SpecialFrame[2], SpecialFrameCount[2], 3, 3);
    stepFrame(SpecialFrame[3], SpecialFrameCount[3], 8, 3);

    // one step every 2.475 frames on average
    if (SpecialFrameCount[4] + 1000 > 2474)
    {
        // The stepping call adds 1000 and takes 2475 at once. From 0 the counter runs 1000, 2000,
        // 525 (step), 1525, 50 (step), so the steps come after three calls, then after two.
        SpecialFrameCount[4] -= 1475;
        SpecialFrame[4]++;
        if (SpecialFrame[4] > 3)
            SpecialFrame[4] = 0;
    }
    else
        SpecialFrameCount[4] += 1000;

    // A cycle of 50 calls: frame 1 for 19 calls, then 2, 3, 4, 5 and 1 for five each, then 0. The
    // 50th call only clears the counter, so frame 0 lasts six calls.
    int& c5 = SpecialFrameCount[5];
    c5++;
    if (c5 <= 19)
        SpecialFrame[5] = 1;
    else if (c5 <= 24)
        SpecialFrame[5] = 2;
    else if (c5 <= 29)
        SpecialFrame[5] = 3;
    else if (c5 <= 34)
        SpecialFrame[5] = 4;
    else if (c5 <= 39)
        SpecialFrame[5] = 5;
    else if (c5 <= 44)
        SpecialFrame[5] = 1;
    else if (c5 <= 49)
        SpecialFrame[5] = 0;
    else
        c5 = 0;

    stepFrame(SpecialFrame[6], SpecialFrameCount[6], 12, 3);

    // Runs up and back down, 0 1 2 3 2 1, in 48 calls. The 48th only clears the counter and leaves
    // frame 1 standing.
    int& c7 = SpecialFrameCount[7];
    c7++;
    if (c7 <= 7)
        SpecialFrame[7] = 0;
    else if (c7 <= 15)
        SpecialFrame[7] = 1;
    else if (c7 <= 23)
        SpecialFrame[7] = 2;
    else if (c7 <= 31)
        SpecialFrame[7] = 3;
    else if (c7 <= 39)
        SpecialFrame[7] = 2;
    else if (c7 <= 47)
        SpecialFrame[7] = 1;
    else
        c7 = 0;

    stepFrame(SpecialFrame[8], SpecialFrameCount[8], 8, 2);
    stepFrame(SpecialFrame[9], SpecialFrameCount[9], 8, 1);
}

void LevelFramesNotFrozen()
{
    stepFrame(BackgroundFrame[26], BackgroundFrameCount[26], 8, 7);

    if (stepFrame(BackgroundFrame[18], BackgroundFrameCount[18], 12, 3))
        copyFrame(BackgroundFrame, 18, {19, 20, 161});

    stepFrame(BackgroundFrame[36], BackgroundFrameCount[36], 2, 3);
    BackgroundFrame[68] = BackgroundFrame[36];

    stepFrame(BackgroundFrame[65], BackgroundFrameCount[65], 8, 3);
    copyFrame(BackgroundFrame, 65, {66, 70, 100, 134, 135, 136, 137, 138});

    stepFrame(BackgroundFrame[82], BackgroundFrameCount[82], 10, 3);

    if (stepFrame(BackgroundFrame[170], BackgroundFrameCount[170], 8, 3))
        BackgroundFrame[171] = BackgroundFrame[170];

    stepFrame(BackgroundFrame[125], BackgroundFrameCount[125], 4, 1);
}

void LevelFramesAlways()
{
    // Follows type 66, which LevelFramesNotFrozen sets, so 172 stands still with it although this
    // function keeps running.
    BackgroundFrame[172] = BackgroundFrame[66];

    // one counter drives two animations of different lengths
    int& c158 = BackgroundFrameCount[158];
    c158++;
    if (c158 > 5)
    {
        c158 = 0;
        // Both step on every sixth call, but 158 wraps after 3 and 159 after 7, so 158 runs twice
        // (24 calls each) during one run of 159 (48 calls).
        BackgroundFrame[158] = BackgroundFrame[158] >= 3 ? 0 : BackgroundFrame[158] + 1;
        BackgroundFrame[159] = BackgroundFrame[159] >= 7 ? 0 : BackgroundFrame[159] + 1;
    }

    stepFrame(BackgroundFrame[168], BackgroundFrameCount[168], 8, 7);
    stepFrame(BackgroundFrame[173], BackgroundFrameCount[173], 8, 1);

    if (stepFrame(BackgroundFrame[187], BackgroundFrameCount[187], 6, 3))
        copyFrame(BackgroundFrame, 187, {188, 189, 190});

    stepFrame(CoinFrame[1], CoinFrame2[1], 6, 3);
    stepFrame(CoinFrame[2], CoinFrame2[2], 6, 6);
    stepFrame(CoinFrame[3], CoinFrame2[3], 7, 3);
}

void WorldFrames()
{
    if (stepFrame(SceneFrame[1], SceneFrame2[1], 12, 3))
        copyFrame(SceneFrame, 1, {4, 5, 6, 9, 10, 12, 51, 52, 53, 54, 55});

    if (stepFrame(SceneFrame[27], SceneFrame2[27], 8, 11))
        copyFrame(SceneFrame, 27, {28, 29, 30});

    // Has no sequence of its own: every fourth call it takes the frame of 27 plus one. 27 runs
    // from 0 to 11, which gives 1 to 12 here, up to three calls late.
    SceneFrame2[33]++;
    if (SceneFrame2[33] > 3)
    {
        SceneFrame2[33] = 0;
        SceneFrame[33] = SceneFrame[27] + 1;
        if (SceneFrame[33] > 13)
            SceneFrame[33] = 0;
        SceneFrame[34] = SceneFrame[33];
    }

    if (stepFrame(SceneFrame[62], SceneFrame2[62], 8, 7))
        SceneFrame[63] = SceneFrame[62];

    if (stepFrame(LevelFrame[2], LevelFrame2[2], 6, 5))
        copyFrame(LevelFrame, 2, {9, 13, 14, 15, 31, 32});

    stepFrame(LevelFrame[8], LevelFrame2[8], 12, 3);
    stepFrame(LevelFrame[12], LevelFrame2[12], 8, 1);

    if (stepFrame(LevelFrame[25], LevelFrame2[25], 8, 3))
        LevelFrame[26] = LevelFrame[25];

    if (stepFrame(TileFrame[14], TileFrame2[14], 14, 3))
        copyFrame(TileFrame, 14, {27, 241});
}
