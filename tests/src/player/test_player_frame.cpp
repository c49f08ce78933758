// The sprite frame chosen for a table of states, per character; the flicker
// cadence and the facing.

#include "player_world.h"

#include "globals/physics.h"
#include "player/player.h"
#include "player/player_update.h"

#include <functional>

namespace
{
// Checks the Frame number that PlayerFrame picks from a player's fields, and the timers, blink and
// facing it updates along the way. The table test gives each row a fresh player, lets the row's
// function change some fields, calls PlayerFrame once and compares the result. The other two tests
// keep calling it on the same player, because the outcome there depends on counts carried from one
// call to the next. SetUp is called by hand wherever a test needs a fresh world again.
class PlayerFrames : public PlayerWorld
{
};

struct FrameCase
{
    const char* what;
    int character, state;
    // Runs after addPlayer and before PlayerFrame, so it overrides what the fixture gave the
    // player; a row with an empty function tests the player just as added.
    std::function<void(Player_t&)> set;
    int frame;
};
} // namespace

TEST_F(PlayerFrames, FrameByState)
{
    const FrameCase cases[] = {
        {"small standing", 1, 1, [](Player_t&) {}, 1},
        {"small in the air", 2, 1, [](Player_t& p) { p.Location.SpeedY = -2; }, 3},
        {"small skidding", 1, 1,
         [](Player_t& p)
         {
             // Moving right while Left is held is what makes this a skid. The big row further down
             // mirrors it with speed -2 and Right, so both directions are covered.
             p.Location.SpeedX = 2;
             p.Controls.Left = true;
         },
         4},
        {"small holding", 1, 1, [](Player_t& p) { p.HoldingNPC = 1; }, 5},
        {"small holding in the air", 1, 1,
         [](Player_t& p)
         {
             p.HoldingNPC = 1;
             p.Location.SpeedY = 1;
         },
         6},
        {"big standing", 1, 2, [](Player_t&) {}, 1},
        {"big rising", 1, 2, [](Player_t& p) { p.Location.SpeedY = -3; }, 4},
        {"big falling", 4, 2, [](Player_t& p) { p.Location.SpeedY = 3; }, 5},
        {"big skidding", 2, 2,
         [](Player_t& p)
         {
             p.Location.SpeedX = -2;
             p.Controls.Right = true;
         },
         6},
        {"big ducking", 1, 2, [](Player_t& p) { p.Ducking = true; }, 7},
        {"big holding", 1, 2, [](Player_t& p) { p.HoldingNPC = 1; }, 8},
        {"big holding in the air", 2, 2,
         [](Player_t& p)
         {
             p.HoldingNPC = 1;
             p.Location.SpeedY = 1;
         },
         10},
        {"character 3 holding in the air", 3, 2,
         [](Player_t& p)
         {
             // The same two fields give frame 10 for character 2 in the row above, but 9 for
             // character 3.
             p.HoldingNPC = 1;
             p.Location.SpeedY = 1;
         },
         9},
        {"holding while ducking", 1, 2,
         [](Player_t& p)
         {
             p.HoldingNPC = 1;
             p.Ducking = true;
         },
         27},
        {"small character 3 uses the big rules", 3, 1, [](Player_t& p) { p.Location.SpeedY = -3; }, 4},
        {"flying", 1, 4,
         [](Player_t& p)
         {
             p.Flying = true;
             p.Location.SpeedY = -1;
         },
         19},
        {"throw pose", 1, 3, [](Player_t& p) { p.FrameCount = 110; }, 12},
        {"sliding", 1, 2, [](Player_t& p) { p.Sliding = true; }, 24},
        {"pulling up", 2, 2, [](Player_t& p) { p.GrabTime = 3; }, 23},
        {"statue", 1, 5, [](Player_t& p) { p.Statue = true; }, 0},
        {"swimming, sinking", 1, 2,
         [](Player_t& p)
         {
             p.Swimming = true;
             p.Location.SpeedY = 1;
         },
         40},
        {"swimming character 4 has no swim frames", 4, 2,
         [](Player_t& p)
         {
             // These fields give 40 for character 1. Character 4 is expected to show 5, the same
             // frame as in the "big falling" row, so Swimming must not change its choice.
             p.Swimming = true;
             p.Location.SpeedY = 1;
         },
         5},
        {"on the boot", 1, 2,
         [](Player_t& p)
         {
             p.Mount = 1;
             p.MountType = 1;
         },
         1},
        {"on the mount creature", 1, 2,
         [](Player_t& p)
         {
             p.Mount = 3;
             p.Location.Height = 60;
         },
         30},
        {"ducking on the mount creature", 1, 2,
         [](Player_t& p)
         {
             p.Mount = 3;
             p.Ducking = true;
         },
         31},
        {"character 5 standing", 5, 2, [](Player_t&) {}, 1},
        {"character 5 falling", 5, 2, [](Player_t& p) { p.Location.SpeedY = 2; }, 3},
        {"character 5 falling with Down", 5, 2,
         [](Player_t& p)
         {
             p.Location.SpeedY = 2;
             p.Controls.Down = true;
         },
         9},
        {"character 5 rising", 5, 2, [](Player_t& p) { p.Location.SpeedY = -2; }, 5},
        {"character 5 stabbing", 5, 2, [](Player_t& p) { p.Char5Counter = 3; }, 7},
        {"character 5 stabbing ducked", 5, 2,
         [](Player_t& p)
         {
             // The sign matters: 3 with the player upright expects frame 7, while -3 together with
             // Ducking expects 8.
             p.Char5Counter = -3;
             p.Ducking = true;
         },
         8},
        {"character 5 in the vehicle", 5, 2, [](Player_t& p) { p.Mount = 2; }, 1},
    };
    for (const FrameCase& c : cases)
    {
        // gtest runs SetUp once per test, not once per row, so the loop repeats it to keep one
        // row's player and fields out of the next.
        SetUp();
        Player_t& p = addPlayer(c.character, c.state);
        c.set(p);
        PlayerFrame(p);
        EXPECT_EQ(p.Frame, c.frame) << c.what;
    }
}

TEST_F(PlayerFrames, WalkAndClimbCycles)
{
    // Small walk at 1 a frame: the count grows by 1 and the frame toggles every 10.
    Player_t& p = addPlayer(1, 1);
    p.Frame = 1;
    p.Location.SpeedX = 1;
    std::vector<int> frames;
    for (int i = 0; i < 30; i++)
    {
        PlayerFrame(p);
        frames.push_back(p.Frame);
    }
    // The indexes are zero-based: frames[9] is the tenth call, where the count reaches 10 and the
    // frame turns to 2. The twentieth call turns it back to 1 and the thirtieth to 2 again.
    EXPECT_EQ(frames[8], 1);
    EXPECT_EQ(frames[9], 2);
    EXPECT_EQ(frames[19], 1);
    EXPECT_EQ(frames[29], 2);

    // Big walk at walking speed: 2 a frame; 1-2-3-2.
    SetUp();
    Player_t& b = addPlayer(1, 2);
    b.Frame = 1;
    b.Location.SpeedX = 3;
    std::vector<int> big;
    for (int i = 0; i < 10; i++)
    {
        PlayerFrame(b);
        big.push_back(b.Frame);
    }
    // At 2 a call the count reaches 10 on the fifth call, which is where frame 1 ends. The later
    // changes come on calls 8 and 10, so the steps are not evenly long, and comparing the whole
    // list catches a shift by a single call.
    EXPECT_EQ(big, (std::vector<int>{1, 1, 1, 1, 2, 2, 2, 3, 3, 2}));

    // With a full run meter the cycle uses 16-17-18.
    SetUp();
    Player_t& r = addPlayer(2, 4);
    r.Location.SpeedX = 3;
    r.MayFly = true;
    for (int i = 0; i < 3; i++)
        PlayerFrame(r);
    // Three calls still show 16, and two more bring 17.
    EXPECT_EQ(r.Frame, 16);
    PlayerFrame(r);
    PlayerFrame(r);
    EXPECT_EQ(r.Frame, 17);

    // Climbing alternates 25 and 26, stepping every 8 moving frames.
    SetUp();
    Player_t& c = addPlayer(1, 2);
    c.ClimbTimer = 3;
    c.ClimbNPC = 0;
    // The climb cycle counts moving frames, so the player needs a speed for the frame to step.
    c.Location.SpeedY = -2;
    PlayerFrame(c);
    EXPECT_EQ(c.Frame, 26);
    for (int i = 0; i < 8; i++)
        PlayerFrame(c);
    EXPECT_EQ(c.Frame, 25);
    // PlayerFrame ran nine times on this climber, once and then eight times, and a spatial sound
    // is expected for each moving frame.
    EXPECT_EQ(rec.sound.count(SoundCall_t::PlaySpatial), 9);
}

TEST_F(PlayerFrames, FlickerCadenceAndFacing)
{
    Player_t& p = addPlayer(1, 2);
    p.ImmuneTimer = 150;
    int toggles = 0;
    bool last = p.ImmuneBlink;
    // Five calls more than the timer needs, so the checks after the loop also show that it stops
    // at 0 and does not go negative.
    for (int i = 0; i < 155; i++)
    {
        PlayerFrame(p);
        if (p.ImmuneBlink != last)
        {
            toggles++;
            // The timer is read after the call, so a blink change has to fall on a call that
            // leaves a multiple of 3.
            EXPECT_EQ(p.ImmuneTimer % 3, 0) << p.ImmuneTimer;
        }
        last = p.ImmuneBlink;
    }
    EXPECT_EQ(p.ImmuneTimer, 0);
    EXPECT_FALSE(p.ImmuneBlink);
    // The multiples of 3 from 147 down to 3 are 49.
    EXPECT_GE(toggles, 49);

    // In effect 9 the flicker belongs to the effect.
    p.ImmuneTimer = 9;
    p.Effect = 9;
    PlayerFrame(p);
    EXPECT_EQ(p.ImmuneTimer, 9);
    // Cleared so that the facing checks below run on a player without an effect.
    p.Effect = 0;

    // Both directions held face right; on the world map the facing stays.
    p.Direction = -1;
    p.Controls.Left = p.Controls.Right = true;
    PlayerFrame(p);
    EXPECT_EQ(p.Direction, 1);
    LevelSelect = true;
    // With Right released only Left is held, which would turn the player to -1 if the map did not
    // keep the facing.
    p.Controls.Right = false;
    PlayerFrame(p);
    EXPECT_EQ(p.Direction, 1);
    LevelSelect = false;
}
