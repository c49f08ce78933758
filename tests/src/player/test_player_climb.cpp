// Climbing fences and vines; fairy flight and its timer.

#include "player_world.h"

#include "config/config.h"
#include "globals/physics.h"
#include "globals/type_tables.h"
#include "layers/layers.h"
#include "mechanics/layer_registry.h"
#include "player/player.h"
#include "player/player_update.h"

namespace
{
constexpr int kFence = 190; // background type made climbable for the tests

class PlayerClimb : public PlayerWorld
{
protected:
    void SetUp() override
    {
        PlayerWorld::SetUp();
        BackgroundFence[kFence] = true;
    }
    void TearDown() override
    {
        BackgroundFence[kFence] = false;
        PlayerWorld::TearDown();
    }
    int addFence(double x, double y, double w, double h)
    {
        const int i = ++numBackground;
        Background[i] = Background_t();
        Background[i].Type = kFence;
        Background[i].Location.X = x;
        Background[i].Location.Y = y;
        Background[i].Location.Width = w;
        Background[i].Location.Height = h;
        syncLayers_BGO(i);
        return i;
    }
};
} // namespace

TEST_F(PlayerClimb, GrabbingAFenceAndItsTop)
{
    const int fence = addFence(0, -200, 128, 200);
    // The top 19 above the fence's top: only at its top (2); 18 or lower: fully on (3).
    struct Case
    {
        double top;
        int vine;
    };
    for (const Case c : {Case{-219, 2}, Case{-218, 3}, Case{-100, 3}})
    {
        Player_t& p = Player[1] = Player_t();
        numPlayers = 1;
        p.Character = 1;
        p.State = 2;
        p.Location = newLoc(40, c.top, 24, 54);
        p.Controls.Up = true;
        PlayerVineLogic(1);
        EXPECT_EQ(p.ClimbTimer, c.vine) << c.top;
        EXPECT_EQ(p.ClimbNPC, -1);
        EXPECT_EQ(p.ClimbBGO, fence);
    }

    // Down in the air starts a climb, on the ground it does not.
    Player_t& q = Player[1] = Player_t();
    q.Character = 1;
    q.State = 2;
    q.Location = newLoc(40, -100, 24, 54);
    q.Controls.Down = true;
    PlayerVineLogic(1);
    EXPECT_EQ(q.ClimbTimer, 0);
    q.Location.SpeedY = 2;
    PlayerVineLogic(1);
    EXPECT_EQ(q.ClimbTimer, 3);

    // The climb lasts two frames beyond the last touch.
    q.Location.X = 1000;
    PlayerVineLogic(1);
    EXPECT_EQ(q.ClimbTimer, 2);
    PlayerVineLogic(1);
    PlayerVineLogic(1);
    EXPECT_EQ(q.ClimbTimer, 0);
}

TEST_F(PlayerClimb, HiddenFencesAndTheirLayers)
{
    const int fence = addFence(0, -200, 128, 200);
    Background[fence].Hidden = true;
    Player_t& p = addPlayer(1, 2, 40, -50);
    p.Controls.Up = true;
    PlayerVineLogic(1);
    EXPECT_EQ(p.ClimbTimer, 0);

    // A climbed fence on no layer carries nothing; on a moving layer it carries the player.
    Background[fence].Hidden = false;
    PlayerVineLogic(1);
    ASSERT_EQ(p.ClimbTimer, 3);
    g_config.enable_climb_bgo_layer_move = true;
    p.Controls.Up = false;
    PlayerVineMovement(1);
    EXPECT_EQ(p.Location.SpeedX, 0);
    EXPECT_EQ(p.Location.SpeedY, 0);
    Background[fence].Layer = 0;
    Layer[0].ApplySpeedX = 2;
    Layer[0].ApplySpeedY = -1;
    p.Controls.Right = true;
    PlayerVineMovement(1);
    EXPECT_EQ(p.Location.SpeedX, 1.5 + 2);
    EXPECT_EQ(p.Location.SpeedY, -1);
    Layer[0].ApplySpeedX = 0;
    Layer[0].ApplySpeedY = 0;
}

TEST_F(PlayerClimb, Character5TurnsIntoAFairyOnClimbables)
{
    addFence(0, -200, 128, 200);
    Player_t& p = addPlayer(5, 2, 40, -50);
    p.Controls.Up = true;
    PlayerVineLogic(1);
    EXPECT_TRUE(p.Fairy);
    EXPECT_EQ(p.FairyTime, 20);
    EXPECT_EQ(p.Effect, 8);
    EXPECT_EQ(p.Location.Height, 26);
    EXPECT_EQ(p.ClimbTimer, 0);
}

TEST_F(PlayerClimb, FairyFlight)
{
    Player_t& p = addPlayer(1, 2, 0, -500);
    p.Fairy = true;
    p.FairyTime = 50;
    // Hovering: a small sink speed stops.
    p.Location.SpeedY = 0.05;
    PlayerFairyMovementY(1);
    EXPECT_EQ(p.Location.SpeedY, 0);
    // Up and Down together rise.
    p.Controls.Up = true;
    p.Controls.Down = true;
    PlayerFairyMovementY(1);
    EXPECT_NEAR(p.Location.SpeedY, -0.15, 1e-12);
    // Never faster than 3 up or 4 down.
    for (int i = 0; i < 50; i++)
        PlayerFairyMovementY(1);
    EXPECT_EQ(p.Location.SpeedY, -3);
    p.Controls.Up = false;
    for (int i = 0; i < 200; i++)
        PlayerFairyMovementY(1);
    EXPECT_EQ(p.Location.SpeedY, 4);

    // Sideways: 0.15 a frame up to 3, with 0.1 more while turning.
    p.Location.SpeedX = -1;
    p.Controls.Right = true;
    PlayerFairyMovementX(1);
    EXPECT_NEAR(p.Location.SpeedX, -0.75, 1e-12);
}

TEST_F(PlayerClimb, FairyTimeRunsOut)
{
    Player_t& p = addPlayer(1, 2, 0, -500);
    p.Fairy = true;
    p.FairyTime = 3;
    SizeCheck(p);
    for (int i = 0; i < 3; i++)
        PlayerFairyTimerUpdate(1);
    EXPECT_FALSE(p.Fairy);
    EXPECT_EQ(p.Effect, 8);
    EXPECT_EQ(p.Location.Height, 54);

    // -1 never ends.
    SetUp();
    Player_t& q = addPlayer(1, 2, 0, -500);
    q.Fairy = true;
    q.FairyTime = -1;
    for (int i = 0; i < 100; i++)
        PlayerFairyTimerUpdate(1);
    EXPECT_TRUE(q.Fairy);

    // A character 5 fairy brushing a vine with 19 frames left is refreshed to 20.
    SetUp();
    addFence(0, -600, 64, 64);
    Player_t& c5 = addPlayer(5, 2, 70, -500);
    c5.Fairy = true;
    c5.FairyTime = 20;
    PlayerFairyTimerUpdate(1);
    EXPECT_EQ(c5.FairyTime, 20);
}
