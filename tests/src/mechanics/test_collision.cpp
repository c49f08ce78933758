// The box predicates: their exact operators, margins, order and precision.
#include <gtest/gtest.h>

#include "support/recording_backends.h"
#include "globals/globals.h"
#include "globals/physics.h"
#include "globals/type_tables.h"
#include "mechanics/collision.h"

namespace
{

Location_t box(double x, double y, double w, double h, double sx = 0, double sy = 0)
{
    Location_t l;
    l.X = x;
    l.Y = y;
    l.Width = w;
    l.Height = h;
    l.SpeedX = sx;
    l.SpeedY = sy;
    return l;
}

struct OverlapCase
{
    const char* what;
    Location_t a, b;
    bool intersect, start, cursor;
};

} // namespace

TEST(CollisionOverlap, SharedEdgesAndContainment)
{
    const OverlapCase cases[] = {
        {"equal boxes", box(0, 0, 32, 32), box(0, 0, 32, 32), true, true, true},
        {"corner to corner", box(0, 0, 32, 32), box(32, 32, 32, 32), false, false, false},
        {"side by side", box(0, 0, 32, 32), box(32, 0, 32, 32), false, false, false},
        {"one unit of overlap", box(0, 0, 33, 33), box(32, 32, 32, 32), false, true, true},
        {"half a unit of overlap", box(0, 0, 32.5, 32.5), box(32, 32, 32, 32), false, true, false},
        {"inside", box(8, 8, 16, 16), box(0, 0, 32, 32), true, true, true},
        {"sticking out below", box(8, 8, 16, 30), box(0, 0, 32, 32), false, true, true},
        {"apart", box(100, 0, 32, 32), box(0, 0, 32, 32), false, false, false},
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ(CheckCollisionIntersect(c.a, c.b), c.intersect) << c.what;
        EXPECT_EQ(NPCStartCollision(c.a, c.b), c.start) << c.what;
        EXPECT_EQ(CursorCollision(c.a, c.b), c.cursor) << c.what;
        SpeedlessLocation_t sb{c.b.X, c.b.Y, c.b.Height, c.b.Width};
        EXPECT_EQ(CursorCollision(c.a, sb), c.cursor) << c.what;
    }

    // the small box forms its shrunk edges in integers
    TinyLocation_t t{32, 32, 32, 32};
    EXPECT_FALSE(CursorCollision(box(0, 0, 32, 32), t));
    EXPECT_TRUE(CursorCollision(box(0, 0, 33, 33), t));
}

TEST(CollisionSide, FindCollisionFamily)
{
    struct SideCase
    {
        const char* what;
        Location_t a, b;
        int find, npc, running, belt0;
    };

    // b is a still 32x32 block at (0, 0); a moves by its speed into its place
    const Location_t b = box(0, 0, 32, 32);
    const SideCase cases[] = {
        {"resting exactly on top", box(0, -32, 32, 32, 0, 0), b, 1, 1, 1, 1},
        {"fell onto it this frame", box(0, -29, 32, 32, 0, 3), b, 1, 1, 1, 1},
        {"3 into it before", box(0, -29, 32, 32, 0, 0), b, 5, 1, 5, 5},
        {"2 into it before", box(0, -30, 32, 32, 0, 0), b, 5, 1, 1, 5},
        {"came from the right", box(31, 0, 32, 32, -1, 0), b, 2, 2, 2, 2},
        {"came from the left", box(-31, 0, 32, 32, 1, 0), b, 4, 4, 4, 4},
        {"rose from below", box(0, 31, 32, 32, 0, -1), b, 3, 3, 3, 3},
        // the 0.1 of slack lets a box that overlapped the bottom by less than 0.1 count as below
        {"0.05 into the bottom before", box(0, 31.95, 32, 32, 0, 0), b, 3, 3, 5, 3},
        {"0.15 into the bottom before", box(0, 31.85, 32, 32, 0, 0), b, 5, 5, 5, 5},
        {"below the bottom before", box(0, 32.1, 32, 32, 0, 0.1), b, 3, 3, 3, 3},
        {"overlapping already", box(4, 4, 8, 8, 0, 0), b, 5, 5, 5, 5},
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ(FindCollision(c.a, c.b), c.find) << c.what;
        EXPECT_EQ(NPCFindCollision(c.a, c.b), c.npc) << c.what;
        EXPECT_EQ(FindRunningCollision(c.a, c.b), c.running) << c.what;
        EXPECT_EQ(FindCollisionBelt(c.a, c.b, 0.0f), c.belt0) << c.what;
        EXPECT_EQ(FindCollisionBelt(c.a, c.b, 0.0f), FindCollision(c.a, c.b)) << c.what;
    }

    // running: 2.5 of slack at the top, none of the 0.1 at the bottom
    EXPECT_EQ(FindRunningCollision(box(0, -30, 32, 32, 0, 0), b), 1);
    EXPECT_EQ(FindRunningCollision(box(0, -29, 32, 32, 0, 0), b), 5);
    EXPECT_EQ(FindRunningCollision(box(0, 32, 32, 32, 0, 0), b), 3);
    // the NPC test has 4 units of slack at the top
    EXPECT_EQ(NPCFindCollision(box(0, -28, 32, 32, 0, 0), b), 1);
    EXPECT_EQ(NPCFindCollision(box(0, -27.9, 32, 32, 0, 0), b), 5);
}

TEST(CollisionSide, BeltMakesRightAndBottomHarder)
{
    const Location_t b = box(0, 0, 32, 32);
    const Location_t fromRight = box(32.5, 0, 32, 32, 0, 0);
    const Location_t fromBelow = box(0, 32.5, 32, 32, 0, 0);
    EXPECT_EQ(FindCollisionBelt(fromRight, b, 0.0f), 2);
    EXPECT_EQ(FindCollisionBelt(fromRight, b, 1.0f), 5);
    EXPECT_EQ(FindCollisionBelt(fromBelow, b, 0.0f), 3);
    EXPECT_EQ(FindCollisionBelt(fromBelow, b, 1.0f), 5);
    // the left side ignores the belt
    EXPECT_EQ(FindCollisionBelt(box(-32.5, 0, 32, 32), b, 5.0f), 4);
}

TEST(CollisionSide, StompTestsHonourTheMarginAndForcedTop)
{
    FreezeNPCs = false;
    const Location_t npc = box(0, 0, 32, 32, 0, 1);
    // a falls no faster than the NPC, 8 units into it: inside the 10-unit margin
    const Location_t slow = box(0, -24, 32, 32, 0, 1);
    EXPECT_EQ(EasyModeCollision(slow, npc, false), 0);
    EXPECT_EQ(EasyModeCollision(slow, npc, true), 1);
    EXPECT_EQ(EasyModeCollision(box(0, -24, 32, 32, 0, 3), npc, false), 1);
    // 11.5 units into it before: beyond the margin of 10 but within the boot's 16
    const Location_t deeper = box(0, -18.5, 32, 32, 0, 3);
    EXPECT_EQ(EasyModeCollision(deeper, npc, false), 5);
    EXPECT_EQ(BootCollision(deeper, npc, false), 1);

    // frozen: the NPC's current box counts and its speed is ignored
    FreezeNPCs = true;
    EXPECT_EQ(EasyModeCollision(slow, npc, false), 1);
    const Location_t movingNpc = box(0, 0, 32, 32, 0, 20);
    EXPECT_EQ(EasyModeCollision(box(0, -24, 32, 32, 0, 3), movingNpc, false), 1);
    FreezeNPCs = false;
    EXPECT_EQ(EasyModeCollision(box(0, -24, 32, 32, 0, 3), movingNpc, false), 5);
}

TEST(CollisionPrecision, ForgivingTestRunsInSinglePrecision)
{
    // 27.9 wide: the plain inclusive test, so touching edges collide
    EXPECT_TRUE(n00bCollision(box(0, 0, 32, 32), box(32, 0, 27.9, 40)));
    // 28 by 28: the box is shrunk by 2, touching no longer counts
    EXPECT_FALSE(n00bCollision(box(0, 0, 32, 32), box(32, 0, 28, 28)));
    EXPECT_TRUE(n00bCollision(box(0, 0, 34, 32), box(32, 0, 28, 28)));
    // in double precision 102 - 2 is below 100.000001; in single precision they are equal
    EXPECT_TRUE(n00bCollision(box(0, 70, 32, 32), box(0, 100.000001, 32, 32)));
    EXPECT_FALSE(n00bCollision(box(0, 70, 32, 32), box(0, 100.0001, 32, 32)));
}

TEST(CollisionPrecision, WarpEntranceShiftsByDirection)
{
    const SpeedlessLocation_t ent{0, 0, 32, 32};
    struct WarpCase
    {
        int direction;
        Location_t a;
        bool hit;
    };
    const WarpCase cases[] = {
        {1, box(0, -62, 32, 32), true},                                     // shifted up by 30
        {1, box(0, -62.5, 32, 32), false}, {3, box(0, 64, 32, 32), true},   // shifted down by 32
        {3, box(0, 64.5, 32, 32), false},  {2, box(-63, 64, 32, 32), true}, // left by 31, down by 32
        {4, box(63, 64, 32, 32), true},                                     // right by 31, down by 32
        {4, box(63.5, 0, 32, 32), false},  {7, box(32, 32, 32, 32), true},  // no shift for other values
    };
    for (const auto& c : cases)
        EXPECT_EQ(WarpCollision(c.a, ent, c.direction), c.hit) << "direction " << c.direction;

    // a gap of 1e-6 closes in single precision
    EXPECT_TRUE(WarpCollision(box(32.000001, 0, 32, 32), ent, 0));
}

TEST(CollisionOverlap, WalkingShakeAndComeOut)
{
    // WalkingCollision shifts b by a's speed and tests inclusively
    EXPECT_TRUE(WalkingCollision(box(40, 0, 32, 32, 8, 0), box(0, 0, 32, 32)));
    EXPECT_FALSE(WalkingCollision(box(40, 0, 32, 32, 7.9, 0), box(0, 0, 32, 32)));
    // WalkingCollision2 shifts the other way and shrinks by 1
    EXPECT_TRUE(WalkingCollision2(box(23, 0, 32, 32, 8, 0), box(0, 0, 32, 32)));
    EXPECT_FALSE(WalkingCollision2(box(23.5, 0, 32, 32, 8, 0), box(0, 0, 32, 32)));
    // the extra belt speed adds to the shift
    EXPECT_TRUE(WalkingCollision3(box(21, 0, 32, 32, 8, 0), box(0, 0, 32, 32), 2.0f));
    EXPECT_FALSE(WalkingCollision3(box(23, 0, 32, 32, 8, 0), box(0, 0, 32, 32), 2.0f));

    Block_t blk;
    blk.Location = box(0, 0, 32, 32);
    // shrunk by 1 horizontally: edge contact is not enough
    EXPECT_FALSE(ShakeCollision(box(31.5, -32, 32, 32), blk));
    EXPECT_TRUE(ShakeCollision(box(31, -32, 32, 32), blk));
    // the bump raises the block into the box above it
    EXPECT_FALSE(ShakeCollision(box(0, -40, 32, 32), blk));
    blk.ShakeOffset = -8;
    EXPECT_TRUE(ShakeCollision(box(0, -40, 32, 32), blk));

    const Location_t player = box(100, 100, 32, 32);
    EXPECT_FALSE(CanComeOut(box(164, 100, 32, 32), player)); // exactly 32 to the right
    EXPECT_TRUE(CanComeOut(box(164.5, 100, 32, 32), player));
    EXPECT_FALSE(CanComeOut(box(100, 432, 32, 32), player)); // exactly 300 below
    EXPECT_TRUE(CanComeOut(box(100, -233, 32, 32), player)); // more than 300 above
}

TEST(CollisionOverlap, HitSpotAndTurnAround)
{
    Physics.NPCGravityNow = 0.26f;
    const Location_t blk = box(0, 32, 32, 32);
    // the NPC's previous bottom was 0.2 below the block's top: within one frame of gravity
    EXPECT_TRUE(CheckHitSpot1(box(0, 0.2, 32, 32, 0, 0), blk));
    EXPECT_FALSE(CheckHitSpot1(box(0, 0.3, 32, 32, 0, 0), blk));

    // floor ahead of a walker: no turn; gap ahead: turn; wall reaching above the feet: turn
    const Location_t walker = box(0, 0, 32, 32);
    EXPECT_FALSE(ShouldTurnAround(walker, box(0, 32, 64, 32), 1.0f));
    EXPECT_TRUE(ShouldTurnAround(walker, box(0, 32, 23, 32), 1.0f));
    EXPECT_TRUE(ShouldTurnAround(walker, box(0, 20, 64, 32), 1.0f));
    EXPECT_TRUE(ShouldTurnAround(walker, box(0, 41, 64, 32), 1.0f));
}

TEST(CollisionBounds, SectionAndViewports)
{
    numSections = 1;
    level[0].X = 0;
    level[0].Y = 0;
    level[0].Width = 800;                                     // right
    level[0].Height = 600;                                    // bottom
    EXPECT_TRUE(SectionCollision(0, box(-82, 100, 32, 32)));  // 50 left of it
    EXPECT_FALSE(SectionCollision(0, box(-97, 100, 32, 32))); // 65 left of it
    EXPECT_TRUE(SectionCollision(0, box(100, 600, 32, 32)));
    EXPECT_FALSE(SectionCollision(0, box(100, 601, 32, 32))); // no margin at the bottom
    EXPECT_TRUE(SectionCollision(0, box(100, -96, 32, 32)));  // 64 above

    RecordingInstall rec;
    EXPECT_TRUE(vScreenCollision(0, box(1e9, 1e9, 1, 1)));
    rec.scene.viewports[1] = ViewportBox_t{-1000, -200, 800, 600};
    EXPECT_TRUE(vScreenCollision(1, box(1800, 800, 10, 10)));
    EXPECT_FALSE(vScreenCollision(1, box(1800.5, 800, 10, 10)));
    EXPECT_TRUE(vScreenCollision(1, box(990, 190, 10, 10)));
    EXPECT_FALSE(vScreenCollision(1, TinyLocation_t{989, 190, 10, 10}));

    // the shrunk test: 64 from the sides and the bottom, 96 from the top
    EXPECT_TRUE(vScreenCollision2(1, box(1054, 286, 10, 10)));
    EXPECT_FALSE(vScreenCollision2(1, box(1053, 286, 10, 10)));
    EXPECT_FALSE(vScreenCollision2(1, box(1100, 285, 10, 10)));
    // record 0 is zero-sized: only boxes around the origin's shrunk area match
    EXPECT_FALSE(vScreenCollision2(0, box(0, 0, 10, 10)));
}

TEST(CollisionFloor, TopOfSlopedBlocks)
{
    BlockSlope[5] = 1;  // falls to the right
    BlockSlope[6] = -1; // rises to the right
    Block_t flat, fall, rise;
    flat.Type = 1;
    flat.Location = box(0, 100, 64, 32);
    fall = flat;
    fall.Type = 5;
    rise = flat;
    rise.Type = 6;

    EXPECT_EQ(blockGetTopYTouching(flat, box(10, 0, 16, 16)), 100);
    EXPECT_EQ(blockGetTopYTouching(fall, box(-50, 0, 16, 16)), 100); // wholly left: r clamps to 0
    EXPECT_EQ(blockGetTopYTouching(fall, box(32, 0, 16, 16)), 116);  // left edge halfway
    EXPECT_EQ(blockGetTopYTouching(fall, box(100, 0, 16, 16)), 132); // beyond: r clamps to 1
    EXPECT_EQ(blockGetTopYTouching(rise, box(16, 0, 16, 16)), 116);  // right edge halfway
    Block_t thin = fall;
    thin.Location.Width = 0;
    EXPECT_EQ(blockGetTopYTouching(thin, box(32, 0, 16, 16)), 100);
    Block_t odd = fall;
    odd.Type = 701;
    EXPECT_EQ(blockGetTopYTouching(odd, box(32, 0, 16, 16)), 100);
    BlockSlope[5] = BlockSlope[6] = 0;
}

TEST(CollisionFloor, CompareWalkBlockRanking)
{
    numBlock = 2;
    const Location_t a = box(10, 0, 20, 32);
    const auto set = [](int i, double x, double y, double w, double sy = 0)
    {
        Block[i] = Block_t();
        Block[i].Type = 1;
        Block[i].Location = box(x, y, w, 32, 0, sy);
    };

    struct RankCase
    {
        const char* what;
        double x1, y1, w1, sy1, x2, y2, w2, sy2;
        bool secondBetter;
    };
    const RankCase cases[] = {
        {"second is higher", 0, 40, 64, 0, 0, 32, 64, 0, true},
        {"first is higher", 0, 32, 64, 0, 0, 40, 64, 0, false},
        {"second rises faster", 0, 32, 64, 0, 0, 32, 64, -1, true},
        {"first rises faster", 0, 32, 64, -1, 0, 32, 64, 0, false},
        {"only second covers", 15, 32, 64, 0, 0, 32, 64, 0, true},
        {"only first covers", 0, 32, 64, 0, 15, 32, 64, 0, false},
        {"second nearer the centre", -40, 32, 30, 0, 10, 32, 30, 0, true},
        // centre distances 0.4 and 0.9 truncate to 0 and 0: the narrower wins
        {"equal after truncation, second narrower", 19.6, 32, 2, 0, 19.1, 32, 1, 0, true},
        {"equal after truncation, second wider", 19.1, 32, 1, 0, 19.6, 32, 2, 0, false},
        // distances beyond 32 bits give the range's ends: equal on one side (the
        // narrower wins), and the lower end is one farther than the upper
        {"both far right, second narrower", 3e9, 32, 2, 0, 4e9, 32, 1, 0, true},
        {"both far left, second wider", -3e9, 32, 1, 0, -4e9, 32, 2, 0, false},
        {"far left is farther than far right", -3e9, 32, 1, 0, 4e9, 32, 1, 0, true},
        {"far right is farther than a near block", 3e9, 32, 1, 0, 100, 32, 1, 0, true},
    };
    for (const auto& c : cases)
    {
        set(1, c.x1, c.y1, c.w1, c.sy1);
        set(2, c.x2, c.y2, c.w2, c.sy2);
        EXPECT_EQ(CompareWalkBlock(1, 2, a), c.secondBetter) << c.what;
    }

    // an index beyond the live blocks gives false, so the NPC form takes the candidate
    EXPECT_FALSE(CompareWalkBlock(1, 3, a));
    NPC_t npc;
    npc.Location = a;
    int best = 1, candidate = 3, flag = 7;
    double bestY = 1, candidateY = 2;
    CompareNpcWalkBlock(best, candidate, bestY, candidateY, flag, npc);
    EXPECT_EQ(best, 3);
    EXPECT_EQ(bestY, 2);
    EXPECT_EQ(flag, 7);

    // kept choice: the flag drops and a worse slope under the NPC is forgotten
    set(1, 0, 32, 64);
    set(2, 0, 40, 64);
    best = 1;
    candidate = 2;
    npc.SlopeBlock = 2;
    CompareNpcWalkBlock(best, candidate, bestY, candidateY, flag, npc);
    EXPECT_EQ(best, 1);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(npc.SlopeBlock, 0);
    numBlock = 0;
}
