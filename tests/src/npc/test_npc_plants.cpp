// Emerging plants through the first per-type routine: their phase timings,
// sizes, immunity, the player-proximity wait and the spitting plant's shot.
#include "npc_fixture.h"

#include <cmath>
#include <utility>
#include <vector>

#include "config/config.h"
#include "globals/physics.h"
#include "npc/npc_behaviour.h"
#include "npc/npc_queues.h"
#include "main/trees/trees.h"

namespace
{

class Plants : public NPCTest
{
protected:
    static int plant(int type, int direction = 1)
    {
        const int n = awake(0, 0, type, direction);
        NPC_t& p = NPC[n];
        p.Location.Width = p->Width;
        p.Location.Height = p->Height;
        return n;
    }

    // Frames (1-based) on which the phase changed, with the new phase.
    static std::vector<std::pair<int, int>> phases(int n, int frames, bool byGrowthField = false)
    {
        std::vector<std::pair<int, int>> out;
        int last = byGrowthField ? NPC[n].Special : NPC[n].Special2;
        for (int f = 1; f <= frames; ++f)
        {
            SpecialNPC(n);
            const int now = byGrowthField ? NPC[n].Special : NPC[n].Special2;
            if (now != last)
                out.emplace_back(f, now);
            last = now;
        }
        return out;
    }

    static int reachFrames(double full) { return int(std::ceil(1 + 0.65 * full - 1e-9)); }
};

} // namespace

TEST_F(Plants, UpwardPlantCycle)
{
    const int n = plant(8);
    const int H = NPC[n]->Height;
    const int R = reachFrames(H);
    // starts hidden (phase 4 at 70), out after 5 frames, R frames up, 50 shown,
    // R down, then hidden until its count passes 74
    const std::vector<std::pair<int, int>> expected = {
        {1, 4}, {5, 1}, {5 + R, 2}, {5 + R + 50, 3}, {5 + 2 * R + 50, 4}, {5 + 2 * R + 50 + 75 - R, 1}};
    EXPECT_EQ(phases(n, 5 + 2 * R + 50 + 75 - R), expected);
}

TEST_F(Plants, UpwardPlantSizeAndImmunity)
{
    for (bool fix : {false, true})
    {
        SCOPED_TRACE(fix);
        SetUp();
        g_config.fix_plant_wobble = fix;
        const int n = plant(8);
        const int H = NPC[n]->Height;
        SpecialNPC(n);
        EXPECT_EQ(NPC[n].Location.Height, 0);
        EXPECT_EQ(NPC[n].NoHitTimer, 100);
        EXPECT_EQ(NPC[n].Location.Y, H + 1.5);
        for (int f = 0; f < 4 + reachFrames(H); ++f)
            SpecialNPC(n);
        ASSERT_EQ(NPC[n].Special2, 2);
        const double risen = 1.5 * reachFrames(H);
        if (fix)
        {
            EXPECT_EQ(NPC[n].Location.Y, std::nearbyint(H + 1.5 - risen));
            EXPECT_EQ(NPC[n].Location.Height, H - NPC[n].Location.Y);
        }
        else
            EXPECT_EQ(NPC[n].Location.Y, H + 1.5 - risen);
        EXPECT_EQ(NPC[n].NoHitTimer, 0);
    }
    g_config.fix_plant_wobble = false;
}

TEST_F(Plants, PlayerCloseByKeepsPlantsHidden)
{
    struct Case
    {
        int type;
        int retestEvery; // frames between two proximity tests
    } cases[] = {{8, 1}, {245, 10}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        SetUp();
        const int n = plant(c.type);
        Player[1].Location = testBox(0, 40, 24, 30); // right over the spawn point
        for (int f = 0; f < 400; ++f)
            SpecialNPC(n);
        EXPECT_EQ(NPC[n].Special2, 4);
        EXPECT_EQ(NPC[n].Location.Height, 0);
        // each failed test sets the count back to 140, past the mark of the
        // upward plant (74) and 10 frames before the spitting plant's (149)
        EXPECT_GE(NPC[n].Special, 140);
        EXPECT_LT(NPC[n].Special, 150);
        int tests = 0;
        for (int f = 0; f < 20; ++f)
        {
            SpecialNPC(n);
            if (NPC[n].Special == 140)
                ++tests;
        }
        EXPECT_EQ(tests, 20 / c.retestEvery);

        // the player leaves: the plant comes out at the next test
        Player[1].Location = testBox(-5000, -5000, 24, 30);
        for (int f = 0; f < c.retestEvery; ++f)
            SpecialNPC(n);
        EXPECT_EQ(NPC[n].Special2, 1);
    }
}

TEST_F(Plants, DownwardAndSidewaysPlantsGrowAndWait)
{
    const int d = plant(51);
    const int R = reachFrames(NPC[d]->Height);
    const std::vector<std::pair<int, int>> down = {
        {1, 1}, {1 + R, 2}, {1 + R + 50, 3}, {1 + 2 * R + 50, 4}, {1 + 2 * R + 50 + 110 - R, 1}};
    EXPECT_EQ(phases(d, 1 + 2 * R + 50 + 110 - R), down);

    SetUp();
    const int s = plant(52, 1);
    const double W = NPC[s]->Width;
    SpecialNPC(s);
    // facing right the width starts below zero, so the plant is not immune yet
    EXPECT_EQ(NPC[s].Location.Width, W - (W + 1.5));
    EXPECT_EQ(NPC[s].NoHitTimer, 0);
    SpecialNPC(s);
    EXPECT_EQ(NPC[s].Location.Width, 0);
    EXPECT_EQ(NPC[s].NoHitTimer, 100);

    SetUp();
    const int l = plant(52, -1);
    SpecialNPC(l);
    EXPECT_EQ(NPC[l].Location.X, W + 1.5);
    EXPECT_EQ(NPC[l].Location.Width, 0);
    for (int f = 0; f < reachFrames(W); ++f)
        SpecialNPC(l);
    EXPECT_EQ(NPC[l].Special2, 2);
    EXPECT_EQ(NPC[l].Location.Width, W - (W + 1.5 - 1.5 * reachFrames(W)));
}

TEST_F(Plants, PlantsOffTheirSpawnPointDie)
{
    for (int type : {8, 51, 245})
    {
        SCOPED_TRACE(type);
        SetUp();
        const int n = plant(type);
        NPC[n].Location.X = 5;
        SpecialNPC(n);
        EXPECT_EQ(NPC[n].Killed, 2);
        ASSERT_FALSE(NPCQueues::Killed.empty());
        EXPECT_EQ(int(NPCQueues::Killed.back()), n);
    }
}

TEST_F(Plants, SpittingPlantAimsOneShotAtThePlayer)
{
    const int n = plant(245);
    Player[1].Location = testBox(-400, -100, 24, 30); // far to the left and above
    const int R = reachFrames(NPC[n]->Height);
    // 80 hidden frames, R frames up, then the shot on the 50th frame out
    const int shotFrame = 80 + R + 50;
    for (int f = 1; f < shotFrame; ++f)
        SpecialNPC(n);
    EXPECT_EQ(numNPCs, 1);
    SpecialNPC(n);
    ASSERT_EQ(numNPCs, 2);
    const NPC_t& shot = NPC[2];
    EXPECT_EQ(shot.Type, 246);
    EXPECT_TRUE(shot.Active);
    EXPECT_EQ(NPC[n].Direction, -1);
    EXPECT_EQ(shot.Location.SpeedX, -3.0);
    EXPECT_LT(shot.Location.SpeedY, 0); // upward toward the player
    EXPECT_GE(shot.Location.SpeedY, -2);
    for (int f = 0; f < 100; ++f)
        SpecialNPC(n);
    EXPECT_EQ(numNPCs, 2); // one shot per cycle
}

TEST_F(Plants, LeapingPlantLeapsAndFallsBack)
{
    const int n = plant(270);
    const double H = NPC[n]->Height;
    // hidden 30 frames at the start, then the leap; the movement step is not
    // run here, so only the speeds and phases are followed
    const std::vector<std::pair<int, int>> start = phases(n, 30, true);
    ASSERT_EQ(start, (std::vector<std::pair<int, int>>{{30, 1}}));
    SpecialNPC(n);
    EXPECT_EQ(NPC[n].Location.SpeedY, -6);
    EXPECT_EQ(NPC[n].Location.Height, H);
    int f = 0;
    while (NPC[n].Special == 1 && f < 500)
    {
        SpecialNPC(n);
        ++f;
    }
    EXPECT_EQ(NPC[n].Special, 2);
    EXPECT_GE(NPC[n].Location.SpeedY, 0);
    // falling back below its spawn point hides it again for 90 frames
    NPC[n].Location.Y = NPC[n].LoadedY + H;
    SpecialNPC(n);
    EXPECT_EQ(NPC[n].Special, 0);
    EXPECT_EQ(NPC[n].Special2, 60);
    EXPECT_EQ(NPC[n].NoHitTimer, 100);
}
