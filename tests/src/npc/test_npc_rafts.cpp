// Raft chains: starting and stopping the rafts that touch, and the line-up
// against the wall that stopped them.
#include "npc_fixture.h"

#include <cmath>

#include "globals/rand.h"
#include "npc/npc_behaviour.h"
#include "npc/npc_queues.h"
#include "npc/npc_rules.h"
#include "npc/npc_update.h"
#include "support/scoped_option.h"

namespace
{

class RaftTest : public NPCTest
{
protected:
    TestSupport::ScopedOption<decltype(g_config.fix_skull_raft), bool> m_fix{g_config.fix_skull_raft};
    void SetUp() override
    {
        NPCTest::SetUp();
        g_config.fix_skull_raft = false;
    }

    static int raft(double x, double y, int special = 0, int direction = 1)
    {
        const int n = awake(x, y, 190, direction);
        NPC[n].Special = special;
        return n;
    }
};

// The old engine's stepping loop, bounded for the test: the reference the
// computed line-up must match.
double referenceLineUp(double x, double w, double wallX, double wallW, bool wallOnLeft)
{
    double e;
    if (wallOnLeft)
    {
        e = wallX + wallW;
        for (int i = 0; i < 100000 && std::abs(e - x) >= w / 2 && e < x + w; ++i)
            e += w;
    }
    else
    {
        e = wallX - w;
        for (int i = 0; i < 100000 && std::abs(e - x) >= w / 2 && e > x; ++i)
            e -= w;
    }
    return e;
}

TEST_F(RaftTest, StoppingLinesTheRaftUpOnAGridFromTheWallFace)
{
    struct Case
    {
        double x;
        int direction;
        double wallX;
        double want;
    } cases[] = {
        // moving right: whole widths left of the wall's face
        {250, 1, 320, 256},
        {280, 1, 320, 288},
        {272, 1, 320, 256}, // exactly half a width off: one more step
        {295, 1, 320, 288},
        {0, 1, 32.0 * 100000 + 5, 5},      // a far wall
        {0, 1, 32.0 * 1000000000000.0, 0}, // a very far wall: no endless stepping
        // moving left: the wall's right face (wall X + 32) onward
        {100, -1, 0, 96},
        {20, -1, 0, 32},
        {10, -1, 0, 64}, // kept: a raft within the wall's face is pushed a step further
        {5000.5, -1, 0, 4992},
        {32.0 * 1000000000000.0 + 3, -1, 0, 32.0 * 1000000000000.0},
    };
    for (const Case& c : cases)
    {
        SetUp();
        const int A = raft(c.x, 0, 1, c.direction);
        NPC[A].Location.SpeedX = 2;
        NPC[A].UnscaledSpeedX = 2;
        SkullRideDone(A, testBox(c.wallX, 0, 32, 32));
        EXPECT_DOUBLE_EQ(NPC[A].Location.X, c.want) << c.x << " " << c.direction << " " << c.wallX;
        EXPECT_DOUBLE_EQ(NPC[A].SpecialX, c.want);
        EXPECT_EQ(NPC[A].Special, 2);
        EXPECT_EQ(NPC[A].Location.SpeedX, 0);
        EXPECT_EQ(NPC[A].UnscaledSpeedX, 0);
    }
}

TEST_F(RaftTest, TheComputedLineUpMatchesTheSteppingLoop)
{
    seedRandom(99);
    const int A = raft(0, 0);
    for (int i = 0; i < 1000; ++i)
    {
        const double w = 8 + iRand(60) + (iRand(2) ? 0.5 : 0);
        const double x = iRand(8000) - 4000 + (iRand(4) * 0.25);
        const double wallX = iRand(8000) - 4000;
        const bool left = iRand(2) == 1;
        NPC[A].Location = testBox(x, 0, w, 32);
        NPC[A].Direction = left ? -1 : 1;
        NPC[A].Special = 1;
        treeNPCUpdate(A);
        SkullRideDone(A, testBox(wallX, 0, 32, 32));
        ASSERT_DOUBLE_EQ(NPC[A].Location.X, referenceLineUp(x, w, wallX, 32, left))
            << "x " << x << " w " << w << " wall " << wallX << " left " << left;
    }
}

TEST_F(RaftTest, ARaftWithoutAWidthStopsWhereItIs)
{
    for (double w : {0.0, -32.0})
        for (int direction : {1, -1})
        {
            SetUp();
            const int A = raft(100, 0, 1, direction);
            NPC[A].Location.Width = w;
            treeNPCUpdate(A);
            SkullRideDone(A, testBox(direction == 1 ? 500 : -500, 0, 32, 32));
            EXPECT_EQ(NPC[A].Location.X, 100) << w << " " << direction;
            // a raft of negative width does not even touch itself
            EXPECT_EQ(NPC[A].Special, w == 0 ? 2 : 1);
        }
}

TEST_F(RaftTest, RaftsWithinEightPixelsFormOneChain)
{
    struct Case
    {
        double gap;
        bool joined;
    } cases[] = {{0, true}, {8, true}, {9, false}};
    for (const Case& c : cases)
    {
        SetUp();
        const int a = raft(0, 0, 1);
        const int b = raft(32 + c.gap, 0);
        const int d = raft(64 + 2 * c.gap, 0);
        SkullRide(a, false);
        EXPECT_EQ(NPC[b].Special, c.joined ? 1 : 0) << c.gap;
        EXPECT_EQ(NPC[d].Special, c.joined ? 1 : 0) << c.gap;
    }
}

TEST_F(RaftTest, OnlyActiveRaftsInTheWantedStateJoin)
{
    // an inactive raft breaks the chain
    int a = raft(0, 0, 1);
    int b = raft(32, 0);
    int c = raft(64, 0);
    NPC[b].Active = false;
    SkullRide(a, false);
    EXPECT_EQ(NPC[b].Special, 0);
    EXPECT_EQ(NPC[c].Special, 0);

    // restarting from a stopped chain takes the stopped rafts too
    SetUp();
    a = raft(0, 0, 2);
    b = raft(32, 0, 2);
    c = raft(64, 0, 0);
    const int other = awake(96, 0, 1); // not a raft
    SkullRide(a, true);
    EXPECT_EQ(NPC[a].Special, 1);
    EXPECT_EQ(NPC[b].Special, 1);
    EXPECT_EQ(NPC[c].Special, 1);
    EXPECT_EQ(NPC[other].Special, 0);

    // a plain start leaves stopped rafts alone
    SetUp();
    a = raft(0, 0, 1);
    b = raft(32, 0, 2);
    SkullRide(a, false);
    EXPECT_EQ(NPC[b].Special, 2);
}

TEST_F(RaftTest, AStepApartOnlyStartsWithTheFixButAlwaysStops)
{
    for (bool fix : {false, true})
    {
        SetUp();
        g_config.fix_skull_raft = fix;
        const int a = raft(0, 0, 1);
        const int b = raft(32, 33); // 1 px below a's bottom
        SkullRide(a, false);
        EXPECT_EQ(NPC[b].Special, fix ? 1 : 0) << fix;

        NPC[b].Special = 1;
        SkullRideDone(a, testBox(320, 0, 32, 32));
        EXPECT_EQ(NPC[a].Special, 2);
        EXPECT_EQ(NPC[b].Special, 2);
        EXPECT_EQ(NPC[b].Location.X, 32);
    }
}

TEST_F(RaftTest, AnIndexOutsideTheNPCsChangesNothing)
{
    const int a = raft(0, 0, 0);
    SkullRide(0, true);
    SkullRide(numNPCs + 1, true);
    SkullRideDone(-3, testBox(0, 0, 32, 32));
    EXPECT_EQ(NPC[a].Special, 0);
}

TEST_F(RaftTest, InTheFramePassAMovingChainStopsLinedUpAtTheWall)
{
    g_config.fix_skull_raft = true; // the block step stops rafts only with the fix
    for (int i = 0; i < 10; ++i)
        addBlock(32.0 * i, 64);
    addBlock(224, 32); // the wall
    const int a = raft(100, 32, 1);
    const int b = raft(66, 32, 1); // 2 px behind a
    NPCQueues::update(a);
    NPCQueues::update(b);
    for (int f = 0; f < 60; ++f)
    {
        NPC[a].TimeLeft = NPC[b].TimeLeft = 100;
        UpdateNPCs();
    }
    EXPECT_EQ(NPC[a].Special, 3);
    EXPECT_EQ(NPC[b].Special, 2);
    // one width and two widths from the wall's face (the pass narrows rafts a little)
    EXPECT_NEAR(NPC[a].Location.X, 224 - 32, 0.1);
    EXPECT_NEAR(NPC[b].Location.X, 224 - 64, 0.1);
    EXPECT_EQ(NPC[a].Location.SpeedX, 0);
    EXPECT_EQ(NPC[b].Location.SpeedX, 0);
}

} // namespace
