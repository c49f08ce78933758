// Swimming (sinking, strokes, caps) and the water check (entry, exit, leap,
// underwater sections, quicksand), and keyholes.

#include "player_world.h"

#include "globals/physics.h"
#include "mechanics/layer_registry.h"
#include "player/player.h"
#include "player/player_update.h"

namespace
{

class PlayerWater : public PlayerWorld
{
protected:
    // One frame of swimming as the live update runs it.
    double swim(int A)
    {
        Player_t& p = Player[A];
        p.Wet = 2;
        p.Swimming = true;
        PlayerSwimMovementY(A);
        p.Location.Y += p.Location.SpeedY;
        return p.Location.SpeedY;
    }

    // A water-surface background object: splashes only show on one.
    void addSurface(double x, double y, double w)
    {
        const int i = ++numBackground;
        Background[i] = Background_t();
        Background[i].Type = 82;
        Background[i].Location.X = x;
        Background[i].Location.Y = y;
        Background[i].Location.Width = w;
        Background[i].Location.Height = 32;
        syncLayers_BGO(i);
    }

    int countEffects(int type) const
    {
        int n = 0;
        for (int i = 1; i <= numEffects; i++)
            n += Effect[i].Type == type;
        return n;
    }
};

} // namespace

TEST_F(PlayerWater, SinkingFromRest)
{
    addPlayer(1, 2, 0, -1000);
    for (int f = 1; f <= 74; f++)
        ASSERT_NEAR(swim(1), 0.04 * f, 1e-6) << "frame " << f;
    EXPECT_EQ(swim(1), 3.0);
    EXPECT_EQ(swim(1), 3.0);
}

TEST_F(PlayerWater, StrokesNeedAFreshPressAndFifteenFrames)
{
    Player_t& p = addPlayer(1, 2, 0, -1000);
    p.Controls.Jump = true;
    // 0.04 of water gravity, then 0.4 x the jump speed.
    EXPECT_NEAR(swim(1), 0.04 - 2.28, 1e-6);
    EXPECT_EQ(p.SwimStrokeTimer, 15);
    EXPECT_EQ(rec.sound.played().back(), 72);

    // Holding the button does not stroke again.
    for (int f = 0; f < 20; f++)
        swim(1);
    EXPECT_EQ(rec.sound.played().size(), 1u);

    // A new press inside the 15 frames does nothing either.
    p.Controls.Jump = false;
    swim(1);
    p.SwimStrokeTimer = 5;
    p.Controls.Jump = true;
    swim(1);
    EXPECT_EQ(rec.sound.played().size(), 1u);

    // With Up the stroke is 0.5 x the jump speed.
    SetUp();
    Player_t& u = addPlayer(2, 2, 0, -1000);
    u.Controls.Jump = true;
    u.Controls.Up = true;
    EXPECT_NEAR(swim(1), 0.04 - 2.85, 1e-6);
}

TEST_F(PlayerWater, DownStrokeIsGentleAndRisingIsCapped)
{
    Player_t& p = addPlayer(1, 2, 0, -1000);
    p.Location.SpeedY = 0.96;
    p.Controls.Down = true;
    p.Controls.AltJump = true;
    EXPECT_NEAR(swim(1), 1.0 - 1.14, 1e-6);

    // Rising faster than the gentle stroke: nothing but the timer and the sound.
    SetUp();
    Player_t& q = addPlayer(1, 2, 0, -1000);
    q.Location.SpeedY = -1.54;
    q.Controls.Down = true;
    q.Controls.Jump = true;
    EXPECT_NEAR(swim(1), -1.5, 1e-6);
    EXPECT_EQ(q.SwimStrokeTimer, 15);
    EXPECT_EQ(rec.sound.played().size(), 1u);

    SetUp();
    Player_t& r = addPlayer(1, 2, 0, -1000);
    r.Location.SpeedY = -6;
    EXPECT_EQ(swim(1), -3.0);
    r.Location.SpeedY = -6;
    r.Controls.Up = true;
    EXPECT_EQ(swim(1), -4.0);
}

TEST_F(PlayerWater, BootStrokesOnlyFromTheGround)
{
    Player_t& p = addPlayer(1, 2, 0, -1000);
    p.Mount = 1;
    p.MountType = 1;
    p.Location.SpeedY = 1; // in open water
    p.Controls.Jump = true;
    EXPECT_NEAR(swim(1), 1.04, 1e-6);
    EXPECT_TRUE(rec.sound.played().empty());

    // At rest on the bottom the stroke is the full jump speed, capped at 3.
    p.Location.SpeedY = 0;
    p.JumpReleased = true;
    EXPECT_EQ(swim(1), -3.0);
    EXPECT_EQ(p.MountState, 0);
}

TEST_F(PlayerWater, EnteringTheWater)
{
    addWater(-100, 0, 400, 400);
    addSurface(-100, 0, 400);
    Player_t& p = addPlayer(1, 2, 0, 10);
    p.Location.SpeedY = 5;
    p.Location.SpeedX = 4;
    p.Flying = true;
    p.JumpReleased = false;
    WaterCheck(1);
    EXPECT_EQ(p.Wet, 2);
    EXPECT_EQ(p.Location.SpeedY, 0.5);
    EXPECT_EQ(p.Location.SpeedX, 0.5);
    EXPECT_FALSE(p.Flying);
    EXPECT_TRUE(p.JumpReleased);
    EXPECT_EQ(countEffects(114), 1);
    // centred on the player (the effect itself finds the surface's height)
    EXPECT_EQ(Effect[1].Location.X, p.Location.X + p.Location.Width * 0.5 - 16);

    // The next frame the swimming rules apply.
    WaterCheck(1);
    EXPECT_TRUE(p.Swimming);

    // Rising into water: limited to -1.5, no splash.
    SetUp();
    addWater(-100, 0, 400, 400);
    addSurface(-100, 0, 400);
    Player_t& q = addPlayer(1, 2, 0, 10);
    q.Location.SpeedY = -5;
    WaterCheck(1);
    EXPECT_EQ(q.Location.SpeedY, -1.5);
    EXPECT_EQ(countEffects(114), 0);
}

TEST_F(PlayerWater, LeavingTheWater)
{
    addSurface(-100, -1020, 400);
    Player_t& p = addPlayer(1, 2, 0, -1000);
    p.Wet = 2;
    p.Swimming = true;
    p.Location.SpeedY = -2;
    WaterCheck(1); // Wet drops to 1: just left, no jump held
    EXPECT_EQ(p.Wet, 1);
    EXPECT_TRUE(p.Swimming);

    // Still swimming after the water is gone, until the speed reaches 3.1.
    WaterCheck(1);
    EXPECT_TRUE(p.Swimming);
    p.Location.SpeedY = 3.1;
    WaterCheck(1);
    EXPECT_FALSE(p.Swimming);
    EXPECT_EQ(countEffects(114), 1);

    // A leap with Jump held.
    SetUp();
    Player_t& q = addPlayer(1, 2, 0, -1000);
    q.Wet = 2;
    q.Location.SpeedY = -2;
    q.Controls.Jump = true;
    WaterCheck(1);
    EXPECT_EQ(q.JumpForce, 12);
    EXPECT_EQ(q.Location.SpeedY, static_cast<double>(Physics.JumpSpeed));

    // Not with Down held.
    SetUp();
    Player_t& r = addPlayer(1, 2, 0, -1000);
    r.Wet = 2;
    r.Location.SpeedY = -2;
    r.Controls.Jump = true;
    r.Controls.Down = true;
    WaterCheck(1);
    EXPECT_EQ(r.JumpForce, 0);
    EXPECT_EQ(r.Location.SpeedY, -2);
}

TEST_F(PlayerWater, UnderwaterSectionsVehicleAndQuicksand)
{
    UnderWater[0] = true;
    Player_t& p = addPlayer(1, 2, 0, -1000);
    for (int f = 0; f < 5; f++)
    {
        WaterCheck(1);
        ASSERT_EQ(p.Wet, 2);
        ASSERT_TRUE(p.Swimming);
    }
    p.Mount = 2;
    WaterCheck(1);
    EXPECT_EQ(p.Wet, 0);
    EXPECT_FALSE(p.Swimming);
    UnderWater[0] = false;

    // Quicksand keeps its own counter; when it runs out, swimming ends.
    SetUp();
    const int w = addWater(-100, 0, 400, 400, true);
    Player_t& q = addPlayer(1, 2, 0, 10);
    WaterCheck(1);
    EXPECT_EQ(q.SwimExitTimer, 3);
    WaterCheck(1);
    EXPECT_TRUE(q.Swimming);
    Water[w].Hidden = true;
    WaterCheck(1);
    WaterCheck(1);
    EXPECT_TRUE(q.Swimming);
    WaterCheck(1);
    EXPECT_EQ(q.SwimExitTimer, 0);
    EXPECT_FALSE(q.Swimming);
}

TEST_F(PlayerWater, KeyholeOpensTheKeyholeExit)
{
    numBackground = 2;
    Background[1] = Background_t();
    Background[1].Type = 34;
    Background[1].Location = {0, 0, 32, 32};
    Background[2] = Background_t();
    Background[2].Type = 35;
    Background[2].Location = {100, 0, 32, 32};
    syncLayers_BGO(1);
    syncLayers_BGO(2);
    LevelMacro = 0;

    // Touching the keyhole's frame but not its sensitive middle does nothing.
    KeyholeCheck(1, newLoc(100, 0, 6, 32));
    EXPECT_EQ(LevelMacro, 0);

    KeyholeCheck(1, newLoc(110, 10, 8, 8));
    EXPECT_EQ(LevelMacro, 3);
    EXPECT_EQ(LevelMacroWhich, 2);
    EXPECT_EQ(rec.sound.played().back(), 31);
    EXPECT_EQ(rec.sound.count(SoundCall_t::StopMusic), 1);
    LevelMacro = 0;
    LevelMacroWhich = 0;
}
