// Level bounds: wrapping sections, the off-screen exit, the clamps, the
// shared screen's view walls and squeezing out; letting carried players go.

#include "player_world.h"

#include "config/config.h"
#include "player/player.h"
#include "player/player_flow.h"
#include "player/player_update.h"

#include <gtest/gtest.h>

namespace
{

// Runs the section-edge and shared-screen logic on players placed just past an edge and checks
// where they end up and which marks they carry. BoundsFlow stands in for the level flow and
// records the fades and waits a level exit asks for, while the Bounds fixture gives section 0 a
// size of 2000 by 600 and view 1 a size of 800 by 600. The rules are switched through globals such
// as LevelWrap and OffScreenExit, so a test sets these first, then places players, then runs the
// logic. Several tests call SetUp again midway to begin a new scenario from the same state.
struct BoundsFlow : PlayerFlowBackend_t
{
    std::vector<int> fadeSteps;
    int waits = 0;
    void levelFade(int step, int, int) override { fadeSteps.push_back(step); }
    void waitForLevelFade() override { ++waits; }
};

class Bounds : public PlayerWorld
{
protected:
    BoundsFlow flow;

    void SetUp() override
    {
        PlayerWorld::SetUp();
        // Must be emptied here and not just at construction, because a test that calls SetUp twice
        // would otherwise still see the first scenario's fades and waits.
        flow = BoundsFlow();
        setPlayerFlowBackend(&flow);
        level[0].X = 0;
        level[0].Y = 0;
        level[0].Width = 2000;
        level[0].Height = 600;
        LevelWrap[0] = LevelVWrap[0] = OffScreenExit[0] = NoTurnBack[0] = false;
        AutoX[0] = AutoY[0] = 0;
        EndLevel = false;
        LevelBeatCode = 0;
        LevelMacro = 0;
        rec.scene.viewports.clear();
        rec.scene.avoidJumps.clear();
        ViewportBox_t v;
        v.Width = 800;
        v.Height = 600;
        rec.scene.viewports[1] = v;
    }
    void TearDown() override
    {
        // These are globals that outlive the fixture, so a switch left on would change the bounds
        // rules for whichever test runs next.
        LevelWrap[0] = LevelVWrap[0] = OffScreenExit[0] = NoTurnBack[0] = false;
        AutoX[0] = AutoY[0] = 0;
        LevelMacro = 0;
        EndLevel = false;
        FileRecentSubHubLevel.clear();
        // The backend pointer refers to a member of this fixture and must be dropped before the
        // fixture is destroyed.
        setPlayerFlowBackend(nullptr);
        PlayerWorld::TearDown();
    }
    // Replaces the screen list with one screen of type 3 holding players 1 to the given number. It
    // adds no players itself, so the test must create them with addPlayer.
    void sharedScreen(int players)
    {
        ScreenInfo_t s;
        s.Type = 3;
        s.playerCount = players;
        for (int i = 0; i < players; i++)
            s.players[i] = i + 1;
        rec.scene.screens = {s};
    }
};

TEST_F(Bounds, HorizontalWrapAtBothEdgesBringsSharedScreenPartnersOnlyWhenWiderThanTheView)
{
    struct Case
    {
        double x;
        double sectionWidth;
        bool partnerFollows;
        const char* what;
    };
    const Case cases[] = {
        {-40, 2000, true, "out on the left of a wide section"},
        {2001, 2000, true, "out on the right of a wide section"},
        {-40, 600, false, "out on the left of a section narrower than the view"},
    };
    for (const Case& c : cases)
    {
        SetUp();
        // Applied after SetUp, which would put the width back to 2000.
        level[0].Width = c.sectionWidth;
        LevelWrap[0] = true;
        sharedScreen(2);
        Player_t& p = addPlayer(1, 1, c.x, 500);
        Player_t& q = addPlayer(1, 1, 300, 500);
        PlayerLevelBoundsLogic(1);
        // The player lands with one unit still inside the opposite edge: from -40 in a section
        // 2000 wide it goes to 1999, and from 2001 it goes to 1 minus its own width.
        if (c.x < 0)
            EXPECT_DOUBLE_EQ(p.Location.X, c.sectionWidth - 1) << c.what;
        else
            EXPECT_DOUBLE_EQ(p.Location.X, 0 - p.Location.Width + 1) << c.what;
        if (c.partnerFollows)
        {
            EXPECT_DOUBLE_EQ(q.Location.X, p.Location.X) << c.what;
            // Effect 6 lowers a player to the Y kept in Effect2, so a target equal to the
            // partner's present Y leaves it no distance to fall.
            EXPECT_EQ(q.Effect, 6) << c.what;
            EXPECT_DOUBLE_EQ(q.Effect2, q.Location.Y);
        }
        else
        {
            EXPECT_DOUBLE_EQ(q.Location.X, 300) << c.what;
            EXPECT_EQ(q.Effect, 0);
        }
    }
}

TEST_F(Bounds, VerticalWrapPutsThePlayerAtTheOtherEdge)
{
    LevelVWrap[0] = true;
    level[0].Height = 2000;
    Player_t& p = addPlayer(1, 1, 100, 0);
    // One unit below the section's 2000. The second half puts the feet one unit above the top
    // instead, and the player returns at 1999, one unit inside the bottom.
    p.Location.Y = 2001;
    PlayerLevelBoundsLogic(1);
    EXPECT_DOUBLE_EQ(p.Location.Y, 0 - p.Location.Height + 1);
    p.Location.Y = -p.Location.Height - 1;
    PlayerLevelBoundsLogic(1);
    EXPECT_DOUBLE_EQ(p.Location.Y, 1999);
}

TEST_F(Bounds, OffScreenExitEndsTheLevelWithCodeThree)
{
    OffScreenExit[0] = true;
    // The hub name and the warp start out filled in so that the checks after the exit can tell
    // that leaving cleared them.
    FileRecentSubHubLevel = "hub.lvlx";
    NoMap = false;
    ReturnWarp = 5;
    Player_t& p = addPlayer(1, 1, 1990, 500);
    PlayerLevelBoundsLogic(1);
    EXPECT_FALSE(EndLevel);               // still touching the section
    EXPECT_DOUBLE_EQ(p.Location.X, 1990); // no side clamp with off-screen exits
    p.Location.X = 2001;
    PlayerLevelBoundsLogic(1);
    EXPECT_TRUE(EndLevel);
    EXPECT_EQ(LevelBeatCode, 3);
    EXPECT_TRUE(FileRecentSubHubLevel.empty());
    EXPECT_EQ(ReturnWarp, 0);
    EXPECT_EQ(flow.fadeSteps, std::vector<int>{4});
    EXPECT_EQ(flow.waits, 1);

    // Also puts EndLevel and LevelBeatCode back to their start values, so the exit on the left is
    // judged on its own. With the fade effect off, the one recorded step is 65 and not 4.
    SetUp();
    g_config.enable_inter_level_fade_effect = false;
    OffScreenExit[0] = true;
    Player_t& q = addPlayer(1, 1, 0, 500);
    q.Location.X = -q.Location.Width - 1;
    q.SwipeTimer = 4;
    PlayerLevelBoundsLogic(1);
    EXPECT_EQ(LevelBeatCode, 3);
    EXPECT_EQ(q.SwipeTimer, 0);
    EXPECT_EQ(flow.fadeSteps, std::vector<int>{65});
}

TEST_F(Bounds, ClampsAtTheSidesAndTheTop)
{
    Player_t& p = addPlayer(1, 1, -5, 500);
    p.Location.SpeedX = -3;
    PlayerLevelBoundsLogic(1);
    EXPECT_DOUBLE_EQ(p.Location.X, 0);
    EXPECT_DOUBLE_EQ(p.Location.SpeedX, 0);
    EXPECT_EQ(p.Pinched.Side2, 2);
    // Without autoscroll the wall counts as standing still, so Moving stays 0. The autoscroll case
    // below gets 2, the mark PlayerPinchedDeathCheck needs before a squeeze hurts.
    EXPECT_EQ(p.Pinched.Moving, 0);

    // exactly at the edge: not moved, speed kept
    p.Location.SpeedX = -3;
    // Cleared by hand because the first clamp left it at 2, which would hide whether the second
    // call set it again.
    p.Pinched.Side2 = 0;
    PlayerLevelBoundsLogic(1);
    EXPECT_DOUBLE_EQ(p.Location.SpeedX, -3);
    EXPECT_EQ(p.Pinched.Side2, 0);

    // the right side with an autoscrolling section can crush
    AutoX[0] = 1;
    p.Location.X = 1995;
    p.Location.SpeedX = 2;
    PlayerLevelBoundsLogic(1);
    EXPECT_DOUBLE_EQ(p.Location.X + p.Location.Width, 2000);
    EXPECT_EQ(p.Pinched.Side4, 2);
    EXPECT_EQ(p.Pinched.Moving, 2);

    // the top: no higher than 32 above the section's top
    p.Location.Y = -500;
    PlayerLevelBoundsLogic(1);
    // Location.Y is the player's top, so subtracting the height as well puts the feet 32 above the
    // section.
    EXPECT_DOUBLE_EQ(p.Location.Y, -p.Location.Height - 32);

    // the level-end walk may leave sideways
    LevelMacro = 1;
    p.Location.X = 2100;
    PlayerLevelBoundsLogic(1);
    EXPECT_DOUBLE_EQ(p.Location.X, 2100);
}

TEST_F(Bounds, SharedScreenWallsNudgeAndSqueezeOut)
{
    sharedScreen(2);
    rec.scene.viewports[1].X = -400; // the view shows 400..1200
    Player_t& p = addPlayer(1, 1, 398, 500);
    addPlayer(1, 1, 700, 500);
    PlayerSharedScreenLogic(1);
    EXPECT_DOUBLE_EQ(p.Location.X, 400);
    EXPECT_DOUBLE_EQ(p.Location.SpeedX, 1); // standing still at the wall: nudged right
    EXPECT_EQ(p.Pinched.Side2, 2);

    // pinched from the right by a moving edge while at the left wall
    p.Pinched = PinchedInfo_t();
    // The marks were just wiped, so the press from the left has to come from the wall in the next
    // call. Together with this moving press from the right it makes a full squeeze.
    p.Pinched.Side4 = 2;
    p.Pinched.Moving = 2;
    PlayerSharedScreenLogic(1);
    EXPECT_EQ(p.Effect, 13);
    EXPECT_TRUE(p.Dead);
    // Nothing in this test empties the list between the two calls, so the count covers both.
    ASSERT_EQ(rec.scene.avoidJumps.size(), 2u);

    // far below the view but inside the section
    SetUp();
    sharedScreen(2);
    // Raised from 600 so that a Y of 665 is 65 below the view's bottom and still well inside the
    // section.
    level[0].Height = 2000;
    Player_t& q = addPlayer(1, 1, 600, 500);
    addPlayer(1, 1, 700, 500);
    q.Location.Y = 600 + 65;
    PlayerSharedScreenLogic(1);
    EXPECT_EQ(q.Effect, 13);

    // not a shared screen: nothing
    SetUp();
    Player_t& r = addPlayer(1, 1, -50, 500);
    PlayerSharedScreenLogic(1);
    EXPECT_DOUBLE_EQ(r.Location.X, -50);
}

TEST_F(Bounds, CarriedPlayersAreLetGo)
{
    Player_t& carrier = addPlayer(1, 1, 0, 500);
    Player_t& rider = addPlayer(2, 1, 0, 500);
    rider.Effect = 10;
    rider.Effect2 = 1;
    carrier.MouthPlayer = 2;
    ScreenInfo_t both;
    both.playerCount = 2;
    both.players[0] = 1;
    both.players[1] = 2;
    ScreenInfo_t other;
    other.playerCount = 1;
    other.players[0] = 3;
    // The link runs through the carrier's MouthPlayer, which names player 2. The answer is true
    // for the screen listing both players and false for the one listing only player 3; once
    // RemoveFromPet has zeroed MouthPlayer it is false for the first screen too.
    EXPECT_TRUE(InOnscreenPet(2, both));
    EXPECT_FALSE(InOnscreenPet(2, other));
    RemoveFromPet(2);
    EXPECT_EQ(carrier.MouthPlayer, 0);
    EXPECT_EQ(rider.Effect, 9);
    EXPECT_FALSE(InOnscreenPet(2, both));

    // not carried: still released into effect 9
    Player_t& free = addPlayer(1, 1, 0, 500);
    RemoveFromPet(3);
    EXPECT_EQ(free.Effect, 9);
}

} // namespace
