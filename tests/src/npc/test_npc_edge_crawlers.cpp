// Crawlers going round the edges of blocks.
#include "npc_fixture.h"

#include <utility>
#include <vector>

#include "globals/physics.h"
#include "globals/rand.h"
#include "globals/type_tables.h"
#include "npc/npc_behaviour.h"
#include "npc/npc_queues.h"
#include "npc/npc_update.h"

namespace
{

class EdgeCrawlerTest : public NPCTest
{
protected:
    static int crawler(double x, double y, int type, int direction)
    {
        const int n = awake(x, y, type, direction);
        NPCQueues::update(n);
        return n;
    }
    static void frames(int count)
    {
        for (int f = 0; f < count; ++f)
        {
            for (int i = 1; i <= numNPCs; ++i)
                NPC[i].TimeLeft = 100;
            UpdateNPCs();
        }
    }
    // A solid square of 3 x 3 blocks at (0, 0)..(96, 96).
    static void square()
    {
        for (int bx = 0; bx < 3; ++bx)
            for (int by = 0; by < 3; ++by)
                addBlock(bx * 32.0, by * 32.0);
    }

    struct Lap
    {
        std::vector<std::pair<int, int>> states;
        int frames = 0;
        bool entered = false;
    };

    // Frames until the crawler, started from rest, is back on the floor after going round once.
    static Lap lap(int A, int limit)
    {
        Lap r;
        r.states.push_back({NPC[A].Special, NPC[A].Special2});
        for (int f = 1; f <= limit; ++f)
        {
            frames(1);
            const Location_t& l = NPC[A].Location;
            // never more than a corner's dip inside the square (the block step keeps it out)
            if (l.X + l.Width > 2.5 && l.X < 93.5 && l.Y + l.Height > 2.5 && l.Y < 93.5)
                r.entered = true;
            const std::pair<int, int> s{NPC[A].Special, NPC[A].Special2};
            if (s != r.states.back())
                r.states.push_back(s);
            if (r.states.size() == 6)
            {
                r.frames = f;
                break;
            }
        }
        return r;
    }
};

TEST_F(EdgeCrawlerTest, GoesRoundABlockAndBackOntoItsTop)
{
    struct Case
    {
        int type;
        int direction;
        std::vector<std::pair<int, int>> states;
        int minFrames, maxFrames;
    } cases[] = {
        // floor, down the right side, along the underside, up the left side, on top again
        {205, 1, {{0, 0}, {1, 1}, {4, 1}, {3, -1}, {2, -1}, {1, 1}}, 400, 480},
        {207, 1, {{0, 0}, {1, 1}, {4, 1}, {3, -1}, {2, -1}, {1, 1}}, 400, 480},
        // twice as fast along floors and ceilings and up and down walls
        {206, 1, {{0, 0}, {1, 1}, {4, 1}, {3, -1}, {2, -1}, {1, 1}}, 200, 240},
    };
    for (const Case& c : cases)
    {
        SetUp();
        square();
        const int A = crawler(32, -32, c.type, c.direction);
        const Lap r = lap(A, 2000);
        EXPECT_EQ(r.states, c.states) << "type " << c.type;
        EXPECT_GE(r.frames, c.minFrames) << "type " << c.type;
        EXPECT_LE(r.frames, c.maxFrames) << "type " << c.type;
        EXPECT_FALSE(r.entered) << "type " << c.type;
        // back on the top face
        EXPECT_NEAR(NPC[A].Location.Y + NPC[A].Location.Height, 0, 4.5) << "type " << c.type;
    }
}

TEST_F(EdgeCrawlerTest, GoingLeftItRoundsTheOtherWay)
{
    square();
    const int A = crawler(32, -32, 205, -1);
    const Lap r = lap(A, 2000);
    const std::vector<std::pair<int, int>> want{{0, 0}, {1, -1}, {2, 1}, {3, 1}, {4, -1}, {1, -1}};
    EXPECT_EQ(r.states, want);
    EXPECT_FALSE(r.entered);
}

TEST_F(EdgeCrawlerTest, InTheAirItFallsOnceEightFramesPassWithoutContact)
{
    Physics.NPCGravityNow = 0.5f;
    const int A = awake(0, 0, 205, 1);
    // with no surface anywhere it turns a corner every frame
    const int states[8] = {4, 3, 2, 1, 4, 3, 2, 1};
    for (int f = 1; f <= 8; ++f)
    {
        NPCSpecial(A);
        EXPECT_EQ(NPC[A].Special, states[f - 1]) << "frame " << f;
        EXPECT_EQ(NPC[A].Special5, f);
    }
    EXPECT_EQ(NPC[A].Location.SpeedY, -1); // last pressed up against a wall
    NPCSpecial(A);
    EXPECT_EQ(NPC[A].Special, 0);
    EXPECT_EQ(NPC[A].Special5, 8);
    EXPECT_EQ(NPC[A].Location.SpeedY, -0.5);
    // each later frame restarts it on the floor and lets it fall on at once
    NPCSpecial(A);
    EXPECT_EQ(NPC[A].Special, 0);
    EXPECT_EQ(NPC[A].Special2, 1);
    EXPECT_EQ(NPC[A].Location.SpeedY, 0);
    NPC[A].Location.SpeedY = 7.8;
    NPCSpecial(A);
    EXPECT_EQ(NPC[A].Location.SpeedY, 8); // at most 8 a frame
}

TEST_F(EdgeCrawlerTest, WithoutADirectionItPicksOneAtRandom)
{
    addBlock(0, 32);
    int seen[3] = {0, 0, 0};
    for (int seed = 1; seed <= 20; ++seed)
    {
        seedRandom(seed);
        const int draw = iRand(2);
        seedRandom(seed);
        const int A = awake(0, 0, 205, 0);
        NPCSpecial(A);
        EXPECT_EQ(NPC[A].Direction, draw == 1 ? 1 : -1);
        EXPECT_EQ(NPC[A].Special2, NPC[A].Direction);
        ++seen[NPC[A].Direction + 1];
    }
    EXPECT_GT(seen[0], 0);
    EXPECT_GT(seen[2], 0);
}

TEST_F(EdgeCrawlerTest, ASlopedFloorPutsAWallCrawlerBackOnTheFloor)
{
    addBlock(0, 32);
    struct Case
    {
        int state;
        int sense;
        int wantSense;
    } cases[] = {{2, -1, 1}, {2, 1, 1}, {4, 1, -1}, {4, -1, -1}, {1, -1, -1}};
    for (const Case& c : cases)
    {
        const int A = awake(0, 0, 205, 1);
        NPC[A].Special = c.state;
        NPC[A].Special2 = c.sense;
        NPC[A].SlopeBlock = 1;
        NPCSpecial(A);
        EXPECT_EQ(NPC[A].Special, 1) << c.state << " " << c.sense;
        EXPECT_EQ(NPC[A].Special2, c.wantSense) << c.state << " " << c.sense;
    }
}

TEST_F(EdgeCrawlerTest, TheAheadProbeIgnoresFloorSlopesAndAStaleFloorIndex)
{
    const int slopeType = 301;
    BlockSlope[slopeType] = 1;
    const int floor = addBlock(0, 32);
    const int slope = addBlock(32, 0, 0, slopeType);
    const int A = awake(0, 0, 205, 1);
    NPC[A].Special = 1;
    NPC[A].Special2 = 1;
    NPCSpecial(A);
    EXPECT_EQ(NPC[A].Special, 1) << "walks up the slope instead of climbing it";
    EXPECT_EQ(NPC[A].Special3, floor);
    (void)slope;
    BlockSlope[slopeType] = 0;

    // the floor ends while the stored floor block names no block: no snap
    const int B = awake(1000, 0, 205, 1);
    NPC[B].Special = 1;
    NPC[B].Special2 = 1;
    NPC[B].Special3 = 9999;
    NPCSpecial(B);
    EXPECT_EQ(NPC[B].Special, 4);
    EXPECT_EQ(NPC[B].Location.X, 1000);
}

TEST_F(EdgeCrawlerTest, TheFastCrawlerPressesHarderIntoEachSlopedCeilingBlock)
{
    const int slopeType = 302;
    BlockSlope2[slopeType] = 1;
    struct Case
    {
        int type;
        int slopes;
        double speedY;
    } cases[] = {{205, 2, -1}, {206, 0, -1}, {206, 1, -2}, {206, 2, -4}};
    for (const Case& c : cases)
    {
        SetUp();
        BlockSlope2[slopeType] = 1;
        addBlock(0, -32); // a plain ceiling block under the strip as well
        for (int i = 0; i < c.slopes; ++i)
            addBlock(0, -32, 0, slopeType);
        const int A = awake(0, 0, c.type, 1);
        NPC[A].Special = 3;
        NPC[A].Special2 = 1;
        NPCSpecial(A);
        EXPECT_EQ(NPC[A].Special, 3);
        EXPECT_EQ(NPC[A].Location.SpeedY, c.speedY) << c.type << " " << c.slopes;
        EXPECT_EQ(NPC[A].Location.SpeedX, c.type == 206 ? 2 : 1);
    }
    BlockSlope2[slopeType] = 0;
}

} // namespace
