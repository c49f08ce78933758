// Frame-by-frame trajectories of running, turning, ducking, jumping and
// floating. Each frame runs what the live update runs for movement: the
// horizontal routine, X += SpeedX, the vertical routine, Y += SpeedY, with a
// flat floor at Y = 0 standing in for the block contact (a player reaching it
// stands on it with SpeedY 0). The expected values are worked out by hand.

#include "player_world.h"

#include "config/config.h"
#include "globals/physics.h"
#include "globals/type_tables.h"
#include "player/player.h"
#include "player/player_update.h"

#include <cmath>
#include <vector>

namespace
{

struct Frame
{
    double x, y, speedX, speedY;
};

class PlayerMovement : public PlayerWorld
{
protected:
    // One frame; `floor` false lets the player fall freely.
    Frame step(int A, bool floor = true)
    {
        Player_t& p = Player[A];
        float speedFactor = 0;
        if (p.Sliding)
            PlayerSlideMovementX(A);
        else
            PlayerMovementX(A, speedFactor);
        p.Location.X += p.Location.SpeedX;
        PlayerMovementY(A);
        p.Location.Y += p.Location.SpeedY;
        if (floor && p.Location.Y + p.Location.Height >= 0)
        {
            p.Location.Y = -p.Location.Height;
            p.Location.SpeedY = 0;
        }
        p.FloatButtonState = !p.Controls.Jump;
        p.JumpFlag = !p.Controls.Jump && !p.Controls.AltJump;
        return {p.Location.X, p.Location.Y + p.Location.Height, p.Location.SpeedX, p.Location.SpeedY};
    }

    std::vector<Frame> run(int A, int frames, bool floor = true)
    {
        std::vector<Frame> out;
        for (int i = 0; i < frames; i++)
            out.push_back(step(A, floor));
        return out;
    }
};

// A horizontal case: start speed, buttons held, and the speeds it must show.
struct RunCase
{
    const char* what;
    int character, state;
    double startSpeed;
    bool run, down;
    // frame number (1-based) and the SpeedX expected after it
    std::vector<std::pair<int, double>> expect;
    // from this frame on SpeedX must equal `settle` exactly (0: not checked)
    int settleFrom;
    double settle;
};

const RunCase s_runCases[] = {
    {"1 walks from rest", 1, 1, 0, false, false, {{1, 0.1}, {2, 0.2}, {10, 1.0}, {29, 2.9}}, 31, 3.0},
    {"2 walks from rest", 2, 2, 0, false, false, {{1, 0.0825}, {4, 0.33}, {36, 2.97}}, 37, 3.0},
    // Character 4's speed factor 1.07 lifts its walking cap to 3.21, beyond
    // the 3 + 0.107 above which the walk sheds 0.1 a frame: it hovers there.
    {"4 walks from rest",
     4,
     2,
     0,
     false,
     false,
     {{1, 0.11575}, {26, 3.0095}, {27, 3.02525}, {28, 3.041}, {29, 3.05675}},
     0,
     0},
    // Below the walking speed 0.1 per frame, above it 0.05, up to the running cap.
    {"1 runs from rest", 1, 1, 0, true, false, {{1, 0.1}, {20, 2.0}}, 100, 6.0},
    {"2 runs at the walking speed", 2, 2, 3.0, true, false, {{1, 3.04125}, {2, 3.0825}}, 0, 0},
    {"4 runs above the walking speed", 4, 2, 3.3, true, false, {{1, 3.3 + 0.004375 + 0.0535}}, 0, 0},
    {"5 runs whatever Run says", 5, 2, 2.9, false, false, {{1, 2.925}, {4, 3.0}}, 200, 6.0},
    // Letting go of Run at top speed: 0.1 per frame down to the walking speed.
    {"1 lets go of Run", 1, 2, 6.0, false, false, {{1, 5.9}, {10, 5.0}, {28, 3.2}}, 31, 3.0},
    {"3 in state 4 tops out at 5.58",
     3,
     4,
     5.5,
     true,
     false,
     {{1, 5.5 - 0.004375 + 0.05 * 0.93}},
     5,
     6 * 0.93f},
    // Ducking on the ground ignores the direction: friction 0.07 per frame.
    {"1 ducks while walking", 1, 2, 3.0, false, true, {{1, 2.93}, {10, 2.3}}, 41, 0.0},
};

// Player 1 holds Right (or, mirrored, Left) with the case's other buttons.
void holdCase(const RunCase& c, bool left)
{
    Player_t& p = Player[1];
    p.Location.SpeedX = left ? -c.startSpeed : c.startSpeed;
    p.Controls.Right = !left;
    p.Controls.Left = left;
    p.Controls.Run = c.run;
    p.Controls.Down = c.down;
}

} // namespace

TEST_F(PlayerMovement, RunningTrajectoriesAndTheirMirror)
{
    for (const RunCase& c : s_runCases)
    {
        const int frames = std::max(c.settleFrom + 5, 60);

        std::vector<Frame> right, left;
        for (int mirror = 0; mirror < 2; mirror++)
        {
            SetUp();
            addPlayer(c.character, c.state, 0, 0);
            holdCase(c, mirror == 1);
            (mirror ? left : right) = run(1, frames);
        }

        for (const auto& e : c.expect)
            EXPECT_NEAR(right[e.first - 1].speedX, e.second, 1e-6) << c.what << ", frame " << e.first;
        if (c.settleFrom > 0)
        {
            for (int f = c.settleFrom; f <= frames; f++)
                ASSERT_EQ(right[f - 1].speedX, c.settle) << c.what << ", frame " << f;
        }

        // Left is the exact mirror of Right, frame by frame.
        for (int f = 0; f < frames; f++)
        {
            ASSERT_EQ(left[f].speedX, -right[f].speedX) << c.what << ", frame " << f + 1;
            ASSERT_EQ(left[f].x, -right[f].x) << c.what << ", frame " << f + 1;
            ASSERT_EQ(left[f].y, right[f].y) << c.what << ", frame " << f + 1;
        }
    }
}

TEST_F(PlayerMovement, TurningSkidsThenAccelerates)
{
    addPlayer(1, 1);
    Player[1].Location.SpeedX = 2;
    Player[1].Controls.Left = true;
    const auto f = run(1, 10);
    // 0.1 + 0.18 per frame while still moving right, then 0.1.
    EXPECT_NEAR(f[0].speedX, 1.72, 1e-12);
    EXPECT_NEAR(f[6].speedX, 0.04, 1e-12);
    EXPECT_NEAR(f[7].speedX, -0.06, 1e-12);
    EXPECT_NEAR(f[8].speedX, -0.16, 1e-12);
    EXPECT_FALSE(Player[1].Bumped);
}

TEST_F(PlayerMovement, FrictionStopsBelowTheThreshold)
{
    addPlayer(1, 2);
    Player[1].Location.SpeedX = 3;
    Player[1].Bumped = true;
    const auto f = run(1, 45);
    EXPECT_NEAR(f[39].speedX, 0.2, 1e-9);
    EXPECT_EQ(f[40].speedX, 0.0);
    EXPECT_FALSE(Player[1].Bumped);

    // In the air nothing slows the player.
    SetUp();
    addPlayer(1, 2, 0, -500);
    Player[1].Location.SpeedX = 3;
    Player[1].Location.SpeedY = 1;
    const auto air = run(1, 5, false);
    EXPECT_EQ(air[4].speedX, 3.0);
}

TEST_F(PlayerMovement, DuckingByCharacterAndMount)
{
    // Big character 1 ducks on foot, keeping its feet.
    Player_t& big = addPlayer(1, 2);
    big.Controls.Down = true;
    step(1);
    EXPECT_TRUE(big.Ducking);
    EXPECT_EQ(big.Location.Height, 30);
    EXPECT_EQ(big.Location.Y + big.Location.Height, 0);
    big.Controls.Down = false;
    step(1);
    EXPECT_FALSE(big.Ducking);
    EXPECT_EQ(big.Location.Height, 54);

    // Small character 1 does not duck on foot, but does on the boot with big
    // character 1's duck height.
    SetUp();
    Player_t& small = addPlayer(1, 1);
    small.Controls.Down = true;
    step(1);
    EXPECT_FALSE(small.Ducking);
    small.Mount = 1;
    small.MountType = 1;
    small.Location.Height = Physics.HitboxHeight[1][2];
    small.Location.Y = -small.Location.Height;
    step(1);
    EXPECT_TRUE(small.Ducking);
    EXPECT_EQ(small.Location.Height, Physics.DuckHeight[1][2]);

    // Character 5 keeps standing in the air and while a stab runs.
    SetUp();
    Player_t& c5 = addPlayer(5, 2, 0, -300);
    c5.Controls.Down = true;
    c5.Location.SpeedY = 1;
    step(1, false);
    EXPECT_FALSE(c5.Ducking);
    SetUp();
    Player_t& c5b = addPlayer(5, 2);
    c5b.Controls.Down = true;
    c5b.ThrowCooldown = 5;
    step(1);
    EXPECT_FALSE(c5b.Ducking);
    c5b.ThrowCooldown = 0;
    c5b.Char5Counter = 4;
    step(1);
    EXPECT_TRUE(c5b.Ducking);
    EXPECT_EQ(c5b.Char5Counter, 0);
    EXPECT_EQ(c5b.Location.Height, 44);
}

TEST_F(PlayerMovement, StandingJumpHeldToTheTop)
{
    Player_t& p = addPlayer(1, 1);
    p.Controls.Jump = true;
    const auto f = run(1, 70);

    // 20 frames of force renew the rise to -5.7, less the gravity of 0.4.
    for (int i = 0; i < 20; i++)
        ASSERT_NEAR(f[i].speedY, -5.3, 1e-6) << "frame " << i + 1;
    EXPECT_NEAR(f[20].speedY, -4.9, 1e-6);
    // The top: 20 x 5.3 + (4.9 + 4.5 + ... + 0.1) = 106 + 32.5 above the floor.
    EXPECT_NEAR(f[32].speedY, -0.1, 1e-5);
    EXPECT_NEAR(f[32].y, -138.5, 1e-4);
    EXPECT_GT(f[33].speedY, 0);
    // Falling again 0.3, 0.7, ... it reaches the floor in frame 60, not sooner.
    EXPECT_LT(f[58].y, 0);
    EXPECT_EQ(f[59].y, 0);
    // Holding Jump after landing does not jump again.
    EXPECT_EQ(f[60].speedY, 0);
    EXPECT_EQ(f[65].y, 0);
}

TEST_F(PlayerMovement, JumpHeightByRunSpeedReleaseAndCharacter)
{
    // Running at 6 takes 6 x 0.2 off the jump speed.
    Player_t& p = addPlayer(1, 1);
    p.Location.SpeedX = 6;
    p.Controls.Right = true;
    p.Controls.Run = true;
    p.Controls.Jump = true;
    const auto f = run(1, 2);
    EXPECT_NEAR(f[0].speedY, -6.5, 1e-6);
    EXPECT_NEAR(f[1].speedY, -6.5, 1e-6);

    // Letting go ends the force at once.
    SetUp();
    Player_t& q = addPlayer(1, 1);
    q.Controls.Jump = true;
    run(1, 5);
    q.Controls.Jump = false;
    const auto g = run(1, 2);
    EXPECT_NEAR(g[0].speedY, -4.9, 1e-6);
    EXPECT_NEAR(g[1].speedY, -4.5, 1e-6);
    EXPECT_EQ(q.JumpForce, 0);

    // Character 2: 23 frames of force and 0.36 of gravity; while the force
    // is above 20 the hold adds (20 - force) x 0.2.
    SetUp();
    Player_t& c2 = addPlayer(2, 1);
    c2.Controls.Jump = true;
    const auto h = run(1, 25);
    EXPECT_NEAR(h[0].speedY, -5.34, 1e-6);
    EXPECT_NEAR(h[1].speedY, -5.7 - 0.4 + 0.36, 1e-6);
    EXPECT_NEAR(h[2].speedY, -5.7 - 0.2 + 0.36, 1e-6);
    for (int i = 3; i < 23; i++)
        ASSERT_NEAR(h[i].speedY, -5.34, 1e-6) << "frame " << i + 1;
    EXPECT_NEAR(h[23].speedY, -4.98, 1e-6);
}

TEST_F(PlayerMovement, FullRunMeterTakesOff)
{
    Player_t& p = addPlayer(1, 4);
    p.MayFly = true;
    p.RunCharge = 35;
    p.Location.SpeedX = 6;
    p.Controls.Right = true;
    p.Controls.Run = true;
    p.Controls.Jump = true;
    step(1);
    EXPECT_TRUE(p.Flying);
    EXPECT_FALSE(p.MayFly);
    EXPECT_EQ(p.RunCharge, 0);
    EXPECT_EQ(p.FlightTimer, 320);
    // Force 30 counts to 29 by the end of the first frame; the second frame's
    // hold adds (20 - 29) x 0.2.
    const Frame f = step(1);
    EXPECT_NEAR(f.speedY, -5.7 - 1.2 - 1.8 + 0.4, 1e-6);
    EXPECT_EQ(p.JumpForce, 28);
}

TEST_F(PlayerMovement, RunMeterFillsOnlyWhenFast)
{
    // Character 3 in state 4 counts as fast at its own top speed of 5.58.
    Player_t& p = addPlayer(3, 4);
    p.Location.SpeedX = 5.58;
    p.Controls.Right = true;
    p.Controls.Run = true;
    run(1, 79);
    EXPECT_FALSE(p.MayFly);
    EXPECT_FLOAT_EQ(p.RunCharge, 79);
    run(1, 3);
    EXPECT_TRUE(p.MayFly);
    EXPECT_EQ(p.RunCharge, 80);

    // Walking drains it by 0.3 per frame.
    p.Controls.Run = false;
    step(1);
    EXPECT_FALSE(p.MayFly);
    EXPECT_FLOAT_EQ(p.RunCharge, 79.7f);
}

TEST_F(PlayerMovement, Character3FloatsOnASecondPress)
{
    Player_t& p = addPlayer(3, 2);
    p.Controls.Jump = true;
    const auto rise = run(1, 40);
    ASSERT_GT(rise.back().speedY, 0.5); // falling
    EXPECT_TRUE(p.CanFloat);

    p.Controls.Jump = false;
    step(1);
    p.Controls.Jump = true;
    const auto f = run(1, 70);
    // The float starts at 0.5 and waves by 0.1 per frame, turning beyond 0.8:
    // 65 frames of it, then gravity again.
    EXPECT_NEAR(f[0].speedY, 0.6, 1e-6);
    EXPECT_NEAR(f[1].speedY, 0.7, 1e-6);
    int turns = 0;
    for (int i = 0; i < 65; i++)
    {
        ASSERT_LE(std::fabs(f[i].speedY), 0.9 + 1e-6) << "frame " << i + 1;
        if (i > 0 && i < 64 && (f[i].speedY - f[i - 1].speedY) * (f[i + 1].speedY - f[i].speedY) < 0)
            turns++;
    }
    EXPECT_GE(turns, 3);
    EXPECT_NEAR(f[65].speedY, f[64].speedY + 0.4, 1e-6);
    EXPECT_EQ(p.FloatTime, 0);
    EXPECT_FALSE(p.CanFloat);
}

TEST_F(PlayerMovement, Character4JumpsAgainInTheAir)
{
    Player_t& p = addPlayer(4, 4);
    p.Controls.Jump = true;
    run(1, 21); // the force has ended
    EXPECT_TRUE(p.AirJumpReady);
    p.Controls.Jump = false;
    step(1, false);
    p.Controls.Jump = true;
    const Frame f = step(1, false);
    EXPECT_FALSE(p.AirJumpReady);
    EXPECT_NEAR(f.speedY, -5.7 + 0.4, 1e-6);
    EXPECT_EQ(p.JumpForce, 9);
    EXPECT_EQ(numEffects, 10);

    // Only once per jump.
    p.Controls.Jump = false;
    run(1, 15, false);
    p.Controls.Jump = true;
    const Frame g = step(1, false);
    EXPECT_GT(g.speedY, 0);
}

TEST_F(PlayerMovement, SpinJumpAndItsSwitch)
{
    Player_t& p = addPlayer(1, 2);
    p.Controls.AltJump = true;
    step(1);
    EXPECT_TRUE(p.SpinJump);
    EXPECT_EQ(p.JumpForce, 20 - 6 - 1);
    EXPECT_EQ(rec.sound.played().back(), 33);

    // With spin jumps switched off AltJump jumps normally.
    SetUp();
    g_config.disable_spin_jump = true;
    Player_t& q = addPlayer(1, 2);
    q.Controls.AltJump = true;
    step(1);
    EXPECT_FALSE(q.SpinJump);
    EXPECT_EQ(q.JumpForce, 19);
    EXPECT_EQ(rec.sound.played().back(), 1);

    // Character 3 never spins.
    SetUp();
    Player_t& c3 = addPlayer(3, 2);
    c3.Controls.AltJump = true;
    step(1);
    EXPECT_FALSE(c3.SpinJump);
    EXPECT_EQ(c3.JumpForce, 19);
}

TEST_F(PlayerMovement, QuicksandAndFallSpeedLimits)
{
    Player_t& p = addPlayer(1, 1, 0, -1000);
    p.SwimExitTimer = 3;
    p.Location.SpeedY = -3;
    const double y0 = p.Location.Y;
    step(1, false);
    // The rise is limited to 0.7 (moved once here and once by the caller), then gravity.
    EXPECT_NEAR(p.Location.SpeedY, -0.3, 1e-6);
    EXPECT_NEAR(p.Location.Y, y0 - 0.7 - 0.3, 1e-6);

    SetUp();
    Player_t& s = addPlayer(1, 1, 0, -1000);
    s.SwimExitTimer = 3;
    s.Location.SpeedY = 2;
    step(1, false);
    // sinking: at most 0.1 before gravity
    EXPECT_NEAR(s.Location.SpeedY, 0.5, 1e-6);

    SetUp();
    addPlayer(1, 1, 0, -10000);
    const auto fall = run(1, 40, false);
    EXPECT_EQ(fall.back().speedY, 12.0);

    // The leaf state falls slowly while a jump button is held.
    SetUp();
    Player_t& leaf = addPlayer(1, 4, 0, -10000);
    leaf.Location.SpeedY = 5;
    leaf.Controls.Jump = true;
    leaf.JumpReleased = false;
    step(1, false);
    EXPECT_EQ(leaf.Location.SpeedY, static_cast<double>(0.4f * 5.0f));
}

TEST_F(PlayerMovement, SlideOnFlatGroundAndOnSlopes)
{
    Player_t& p = addPlayer(1, 2);
    p.Sliding = true;
    p.Location.SpeedX = 0.25;
    step(1);
    EXPECT_NEAR(p.Location.SpeedX, 0.15, 1e-12);
    EXPECT_TRUE(p.Sliding);
    step(1);
    EXPECT_EQ(p.Location.SpeedX, 0);
    EXPECT_FALSE(p.Sliding);

    // A slope 32 high and 64 wide falling to the right: 0.1 x 0.5 per frame,
    // doubled while the slide still goes uphill.
    SetUp();
    const int saved = BlockSlope[299];
    BlockSlope[299] = 1;
    const int b = addBlock(299, 0, 0, 64, 32);
    Player_t& s = addPlayer(1, 2);
    s.Sliding = true;
    s.SlopeBlock = b;
    s.Location.SpeedX = -1;
    PlayerSlideMovementX(1);
    EXPECT_NEAR(s.Location.SpeedX, -0.9, 1e-12);
    s.Location.SpeedX = 0;
    PlayerSlideMovementX(1);
    EXPECT_NEAR(s.Location.SpeedX, 0.05, 1e-12);
    s.Location.SpeedX = 10.99;
    PlayerSlideMovementX(1);
    EXPECT_EQ(s.Location.SpeedX, 11);
    BlockSlope[299] = saved;
}
