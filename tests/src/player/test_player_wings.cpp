// Wings flight on a shared screen: coasting, flying back into view, the push
// toward the nearest living player, landing on one, and the end of the flight.

#include "mount_world.h"

#include "player/player.h"
#include "player/player_update.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{

class Wings : public MountWorld
{
protected:
    void SetUp() override
    {
        MountWorld::SetUp();
        rec.scene.viewports.clear();
        rec.scene.avoidJumps.clear();
        // the view shows x 0..800, y 0..600
        ViewportBox_t v;
        v.Width = 800;
        v.Height = 600;
        rec.scene.viewports[1] = v;
    }
    void shared(int type = 3)
    {
        ScreenInfo_t s;
        s.Type = type;
        s.playerCount = numPlayers;
        for (int i = 0; i < numPlayers; i++)
            s.players[i] = i + 1;
        rec.scene.screens = {s};
    }
    // Player 1 flying at (x, y), player 2 standing alive at (px, feet py).
    Player_t& flyer(double x, double y, double px = 600, double py = 500)
    {
        Player_t& p = addPlayer(1, 2, x, y + 54);
        p.Effect = 13;
        p.Dead = true;
        p.JumpReleased = false;
        addPlayer(1, 2, px, py);
        shared();
        return Player[1];
    }
    int sounds(int n) const
    {
        const std::vector<int> played = rec.sound.played();
        return int(std::count(played.begin(), played.end(), n));
    }
};

TEST_F(Wings, FlightEndsAtOnceOffASharedScreen)
{
    Player_t& p = flyer(-3000, -3000);
    shared(1);
    PlayerEffectWings(1);
    EXPECT_EQ(p.Effect, 0);
    EXPECT_FALSE(p.Dead);
    // 50 frames of safety, one already counted off by the frame choice
    EXPECT_EQ(p.ImmuneTimer, 49);
    EXPECT_FALSE(p.ImmuneBlink);
    EXPECT_FALSE(p.JumpReleased);
    EXPECT_EQ(p.Location.X, -3000);
    EXPECT_EQ(rec.scene.avoidJumps, (std::vector<std::pair<int, int>>{{0, -1}, {0, 0}}));
}

TEST_F(Wings, CoastingSlowsByTheSpeedBand)
{
    struct Case
    {
        double speedX;
        double factor;
        int wingFrame;
        bool markSet;
    };
    const Case cases[] = {
        {3, 0.95, 2, false}, {1.5, 0.99, 3, true}, {0.5, 0.999, 3, true}, {-0.5, 0.999, 1, true}};
    for (const Case& c : cases)
    {
        SetUp();
        Player_t& p = flyer(100, 100);
        p.Location.SpeedX = c.speedX;
        p.Location.SpeedY = 0;
        PlayerEffectWings(1);
        EXPECT_DOUBLE_EQ(p.Location.SpeedX, c.speedX * c.factor) << c.speedX;
        EXPECT_DOUBLE_EQ(p.Location.X, 100 + c.speedX * c.factor) << c.speedX;
        // a still vertical speed is nudged off zero before the move
        EXPECT_DOUBLE_EQ(p.Location.SpeedY, 0.00001) << c.speedX;
        EXPECT_EQ(p.WingsFrame, c.wingFrame) << c.speedX;
        EXPECT_EQ(p.Direction, c.speedX >= 0 ? 1 : -1);
        EXPECT_EQ(p.JumpReleased, c.markSet) << c.speedX;
        EXPECT_EQ(p.Effect, 13);
        EXPECT_EQ(sounds(72), 0);
    }
}

TEST_F(Wings, OutOfViewItIsPulledCloseAndFliesToTheCentre)
{
    Player_t& p = flyer(-1000, 2000);
    PlayerEffectWings(1);
    // right edge at -100, top at 700 before this frame's move
    const double w = p.Location.Width;
    EXPECT_NEAR(p.Location.X - p.Location.SpeedX, -100 - w, 1e-9);
    EXPECT_NEAR(p.Location.Y - p.Location.SpeedY, 700, 1e-9);
    // half the old speed and half of a length-8 push toward (400, 300) ± 80
    EXPECT_GT(p.Location.SpeedX, 0);
    EXPECT_LT(p.Location.SpeedY, 0);
    EXPECT_NEAR(std::hypot(p.Location.SpeedX, p.Location.SpeedY), 4, 1e-9);
    EXPECT_EQ(sounds(72), 1);
    EXPECT_EQ(SoundPause[72], 15);
    // the flap sound waits for its delay
    PlayerEffectWings(1);
    EXPECT_EQ(sounds(72), 1);
    SoundPause[72] = 0;
    PlayerEffectWings(1);
    EXPECT_EQ(sounds(72), 2);
}

TEST_F(Wings, EachNewJumpPressGivesOnePushTowardTheNearestLivingPlayer)
{
    Player_t& p = flyer(100, 100, 600, 500);
    Player_t& far = addPlayer(1, 2, 700, 580);
    far.Section = 3;
    Player[2].Section = 2;
    shared();

    // slow and Jump released: the mark is set
    PlayerEffectWings(1);
    EXPECT_TRUE(p.JumpReleased);
    EXPECT_EQ(p.Section, 2);
    // the press steers toward player 2 (its centre x 612, 8 above its top 446) ± 8
    p.Controls.Jump = true;
    const double cx = p.Location.X + p.Location.Width / 2, cy = p.Location.Y + p.Location.Height / 2;
    PlayerEffectWings(1);
    const double ax = 612 - cx, ay = 438 - cy;
    const double len = std::hypot(ax, ay);
    EXPECT_NEAR(p.Location.SpeedX, ax / len * 4, 0.1);
    EXPECT_NEAR(p.Location.SpeedY, ay / len * 4, 0.1);
    EXPECT_FALSE(p.JumpReleased);
    EXPECT_EQ(sounds(72), 1);
    // held: coasting again, no new push and no new mark
    const double vx = p.Location.SpeedX;
    PlayerEffectWings(1);
    EXPECT_DOUBLE_EQ(p.Location.SpeedX, vx * 0.95);
    EXPECT_FALSE(p.JumpReleased);
}

TEST_F(Wings, LandingOnALivingPlayer)
{
    struct Case
    {
        const char* what;
        int blockType;
        bool lands;
    };
    const Case cases[] = {
        {"open air", 0, true},
        {"inside a solid block", 1, false},
        {"inside a slope", 299, true},
        {"inside a block that stops from above only", 8, true},
    };
    for (const Case& c : cases)
    {
        SetUp();
        Player_t& p = flyer(600, 440, 600, 500);
        if (c.blockType)
            addBlock(c.blockType, 590, 430, 64, 64);
        if (c.blockType == 8)
        {
            ASSERT_TRUE(BlockOnlyHitspot1[8]);
        }
        PlayerEffectWings(1);
        EXPECT_EQ(p.Effect, c.lands ? 0 : 13) << c.what;
        EXPECT_EQ(p.Dead, !c.lands) << c.what;
        EXPECT_EQ(sounds(34), c.lands ? 1 : 0) << c.what;
        if (c.lands)
        {
            EXPECT_EQ(p.ImmuneTimer, 49) << c.what;
            EXPECT_EQ(p.Effect2, 0) << c.what;
        }
        else
            EXPECT_EQ(p.Effect2, 1) << c.what;
    }
}

TEST_F(Wings, AnOverlapBlockedByAWallMustEndBeforeItCanLand)
{
    Player_t& p = flyer(600, 440, 600, 500);
    const int wall = addBlock(1, 590, 430, 64, 64);
    PlayerEffectWings(1);
    ASSERT_EQ(p.Effect, 13);
    // the wall is gone, but the overlap is not new
    Block[wall].Hidden = true;
    p.Location.X = 600;
    p.Location.SpeedX = p.Location.SpeedY = 0;
    PlayerEffectWings(1);
    EXPECT_EQ(p.Effect, 13);
    // apart, then together again
    p.Location.X = 200;
    p.Location.SpeedX = p.Location.SpeedY = 0;
    PlayerEffectWings(1);
    EXPECT_EQ(p.Effect2, 0);
    p.Location.X = 600;
    p.Location.SpeedX = p.Location.SpeedY = 0;
    PlayerEffectWings(1);
    EXPECT_EQ(p.Effect, 0);
}

TEST_F(Wings, DeadOrBusyPlayersAreNoLandingPlace)
{
    for (const int what : {0, 1, 2})
    {
        SetUp();
        Player_t& p = flyer(600, 440, 600, 500);
        Player_t& b = Player[2];
        if (what == 0)
            b.Dead = true;
        else if (what == 1)
            b.TimeToLive = 5;
        else
            b.Effect = 1;
        PlayerEffectWings(1);
        EXPECT_EQ(p.Effect, 13) << what;
        EXPECT_EQ(p.Effect2, 0) << what;
    }
}

} // namespace
