// Platforms and the saw riding lines of track pieces.
#include "npc_fixture.h"

#include <algorithm>

#include "globals/physics.h"
#include "npc/npc_behaviour.h"
#include "npc/npc_queues.h"
#include "npc/npc_update.h"
#include "support/scoped_option.h"

namespace
{

class TrackRiderTest : public NPCTest
{
protected:
    TestSupport::ScopedOption<decltype(g_config.fix_platform_acceleration), bool> m_fix{
        g_config.fix_platform_acceleration};
    static constexpr float g = 0.26f;

    void SetUp() override
    {
        NPCTest::SetUp();
        g_config.fix_platform_acceleration = false;
        Physics.NPCGravityNow = g;
    }

    static int rider(double x, double y, int type = 60, int variant = 0)
    {
        const int n = awake(x, y, type);
        NPC[n].Location.Width = 96;
        NPC[n].Location.Height = 32;
        NPC[n].Variant = uint8_t(variant);
        treeNPCUpdate(n);
        return n;
    }

    // The routine, then the plain motion the movement step would make.
    static void frame(int A)
    {
        NPCSpecial(A);
        NPC[A].Location.X += NPC[A].Location.SpeedX;
        NPC[A].Location.Y += NPC[A].Location.SpeedY;
        treeNPCUpdate(A);
    }
};

TEST_F(TrackRiderTest, FollowsALineRoundACornerAndTurnsBackAtEachEnd)
{
    // a horizontal line into a vertical one with a track end above and below
    for (double x : {32, 64, 96})
        addBGO(x, 0, 0, 71);
    for (double y : {0, -32, -64})
        addBGO(128, y, 0, 72);
    addBGO(128, -96, 0, 70);
    addBGO(128, 32, 0, 100);
    const int A = rider(0, 0);
    const int tb = addBlock(0, 0);
    NPC[A].TempBlock = tb;

    struct Step
    {
        int frame;
        double x, y;
    } steps[] = {
        {1, 2, 0},     // right along the horizontal piece
        {41, 82, 0},   // the corner's vertical piece loses to the piece followed
        {42, 96, -2},  // onto the vertical line: pulled to its X within one frame
        {81, 96, -80}, // up
        {82, 96, -78}, // the top end turns it back
        {129, 96, 16}, // down
        {130, 96, 14}, // the bottom end turns it back
        {140, 96, -6},
    };
    int done = 0;
    for (const Step& s : steps)
    {
        while (done < s.frame)
        {
            frame(A);
            ++done;
            if (done == 1)
            {
                // the block players stand on is already where this frame's move takes the platform
                EXPECT_DOUBLE_EQ(Block[tb].Location.X, 2);
                EXPECT_DOUBLE_EQ(Block[tb].Location.Y, 0);
            }
        }
        EXPECT_DOUBLE_EQ(NPC[A].Location.X, s.x) << "frame " << s.frame;
        EXPECT_DOUBLE_EQ(NPC[A].Location.Y, s.y) << "frame " << s.frame;
    }
    EXPECT_EQ(NPC[A].Special5, 72);
}

TEST_F(TrackRiderTest, LeavingTheLineFallsWithGravityAndKeepsItsHorizontalSpeed)
{
    addBGO(32, 0, 0, 71);
    addBGO(64, 0, 0, 71);
    const int A = rider(0, 0);
    for (int i = 0; i < 25; ++i)
        frame(A);
    EXPECT_DOUBLE_EQ(NPC[A].Location.X, 50);
    EXPECT_DOUBLE_EQ(NPC[A].Location.Y, 0);
    for (int i = 0; i < 5; ++i)
        frame(A);
    EXPECT_DOUBLE_EQ(NPC[A].Location.X, 60);
    EXPECT_NEAR(NPC[A].Location.Y, 15 * double(g), 1e-9);
    EXPECT_NEAR(NPC[A].SpecialY, 5 * double(g), 1e-9);
    EXPECT_EQ(NPC[A].Special5, 0);
}

TEST_F(TrackRiderTest, TheFloatingPlatformRisesInWater)
{
    const int A = rider(0, 0, 104);
    NPC[A].Wet = 2;
    frame(A);
    frame(A);
    EXPECT_NEAR(NPC[A].Location.Y, -0.25 * double(g) * 3, 1e-9);
}

TEST_F(TrackRiderTest, APlatformWaitsUntilStartedWithAPlayerInItsSection)
{
    addBGO(32, 0, 0, 71);
    struct Case
    {
        int direction;
        int playerSection;
        bool moves;
    } cases[] = {{1, 0, true}, {0, 0, false}, {-1, 0, false}, {1, 1, false}};
    for (const Case& c : cases)
    {
        const int A = rider(0, 0);
        NPC[A].Direction = c.direction;
        NPC[A].SpecialX = 2;
        Player[1].Section = c.playerSection;
        NPCSpecial(A);
        EXPECT_EQ(NPC[A].Location.SpeedX, c.moves ? 2 : 0) << c.direction << " " << c.playerSection;
        EXPECT_EQ(NPC[A].Location.SpeedY, 0);
    }
}

TEST_F(TrackRiderTest, RidersHoldStillWhileAPlayerIsBusy)
{
    addBGO(32, 0, 0, 72);
    for (bool fix : {false, true})
    {
        g_config.fix_platform_acceleration = fix;
        Player[1].Effect = 1;
        const int A = rider(0, 0);
        NPC[A].SpecialX = 1.5;
        NPC[A].SpecialY = 0.5;
        NPCSpecial(A);
        EXPECT_EQ(NPC[A].Location.SpeedX, 0);
        EXPECT_EQ(NPC[A].Location.SpeedY, 0);
        if (fix)
        {
            // the saved speeds are kept for when the players are free again
            EXPECT_DOUBLE_EQ(NPC[A].SpecialX, 1.5);
            EXPECT_DOUBLE_EQ(NPC[A].SpecialY, 0.5);
        }
        else
        {
            // the speeds the piece gave are saved
            EXPECT_DOUBLE_EQ(NPC[A].SpecialX, 0 + (32 - 0 - 32));
            EXPECT_DOUBLE_EQ(NPC[A].SpecialY, 2);
        }
    }
}

TEST_F(TrackRiderTest, TheSavedFallSpeedIsLimitedOnlyWithTheFix)
{
    for (bool fix : {false, true})
    {
        g_config.fix_platform_acceleration = fix;
        const int A = rider(0, 0);
        NPC[A].SpecialY = 39.9;
        NPCSpecial(A);
        EXPECT_NEAR(NPC[A].Location.SpeedY, 39.9 + double(g), 1e-9);
        if (fix)
            EXPECT_EQ(NPC[A].SpecialY, 40);
        else
            EXPECT_NEAR(NPC[A].SpecialY, 39.9 + double(g), 1e-9);
    }
}

TEST_F(TrackRiderTest, ARiderFarBelowEverySectionLeavesTheLevel)
{
    struct Case
    {
        bool fix;
        double below;
        bool gone;
    } cases[] = {
        {false, 5000, true},
        {false, 2000, false},
        {true, 2000, true},
        {true, 1000, false},
    };
    for (const Case& c : cases)
    {
        g_config.fix_platform_acceleration = c.fix;
        const int A = rider(0, level[0].Height + c.below);
        NPC[A].TimeLeft = 30;
        NPC[A].SpecialY = 45;
        NPCSpecial(A);
        EXPECT_EQ(NPC[A].Effect, c.gone ? 8 : 0) << c.fix << " " << c.below;
        EXPECT_EQ(NPC[A].Effect2, c.gone ? 31 : 0);
    }

    // a section further down still holds it
    numSections = 2;
    level[1] = SpeedlessLocation_t{-20000, 20000, 40000, 20000};
    const int A = rider(0, level[0].Height + 5000);
    NPC[A].SpecialY = 45;
    NPCSpecial(A);
    EXPECT_EQ(NPC[A].Effect, 0);
}

TEST_F(TrackRiderTest, TheSawTurnsAtAnEndAndDrivesOffAgainOnceLanded)
{
    // a track end under the saw's widened probe
    addBGO(0, 0, 0, 70);
    const int saw = awake(0, 0, 179, -1);
    NPC[saw].Location.Width = 48;
    NPC[saw].Location.Height = 48;
    NPC[saw].SpecialX = 2;
    NPCQueues::clearUnchecked();
    NPCSpecial(saw);
    EXPECT_EQ(NPC[saw].Location.SpeedX, -2);
    // the body box is back after the wider track box
    EXPECT_DOUBLE_EQ(NPC[saw].Location.X, 0);
    EXPECT_DOUBLE_EQ(NPC[saw].Location.Y, 0);
    EXPECT_DOUBLE_EQ(NPC[saw].Location.Width, 48);
    EXPECT_DOUBLE_EQ(NPC[saw].Location.Height, 48);
    EXPECT_EQ(NPCQueues::Unchecked.size(), 1u);

    // no track, landed (its fall speed is one frame of gravity), at rest: off it goes
    const int saw2 = awake(500, 0, 179, -1);
    NPC[saw2].Location.Width = NPC[saw2].Location.Height = 48;
    NPCSpecial(saw2);
    EXPECT_EQ(NPC[saw2].Location.SpeedX, -2);
    EXPECT_EQ(NPC[saw2].SpecialX, -2);
}

TEST_F(TrackRiderTest, InTheFramePassAPlatformRunsToTheTrackEndAndBack)
{
    NPCTraits[60].Width = 96;
    NPCTraits[60].Height = 32;
    for (int i = 0; i < 10; ++i)
        addBGO(32.0 * i, 0, 0, 71);
    addBGO(320, 0, 0, 70);
    const int A = rider(0, 0);
    NPCQueues::update(A);
    double furthest = 0;
    for (int f = 0; f < 200; ++f)
    {
        NPC[A].TimeLeft = 100;
        UpdateNPCs();
        furthest = std::max(furthest, NPC[A].Location.X);
    }
    // the probe (47 px in) meets the end at X 272, then it runs back at 2 a frame
    EXPECT_DOUBLE_EQ(furthest, 272);
    EXPECT_DOUBLE_EQ(NPC[A].Location.X, 272 - 2 * (200 - 136));
    EXPECT_DOUBLE_EQ(NPC[A].Location.Y, 0);
    NPCTraits[60] = NPCTraits_t();
}

} // namespace
