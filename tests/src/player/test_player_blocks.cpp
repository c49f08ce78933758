// A player against blocks: landing on flat ground and slopes, walls, the slip
// past a corner, ceilings, note blocks, digging, hurting and killing blocks.

#include "player_world.h"

#include "config/config.h"
#include "globals/physics.h"
#include "globals/type_tables.h"
#include "player/player.h"
#include "player/player_update.h"

namespace
{

// Block types the tests give their own table entries (restored afterwards).
constexpr int kSlopeDown = 651; // floor falling to the right
constexpr int kSlopeUp = 652;   // floor rising to the right
constexpr int kLava = 653;
constexpr int kSpikesBelow = 268; // hurts from below only
constexpr int kSpikes = 109;      // hurts from every side

class PlayerBlocks : public PlayerWorld
{
protected:
    void SetUp() override
    {
        PlayerWorld::SetUp();
        BlockSlope[kSlopeDown] = 1;
        BlockSlope[kSlopeUp] = -1;
        BlockKills[kLava] = true;
        BlockHurts[kSpikesBelow] = true;
        BlockHurts[kSpikes] = true;
    }

    void TearDown() override
    {
        BlockSlope[kSlopeDown] = 0;
        BlockSlope[kSlopeUp] = 0;
        BlockKills[kLava] = false;
        BlockHurts[kSpikesBelow] = false;
        BlockHurts[kSpikes] = false;
        PlayerWorld::TearDown();
    }

    // The block phase alone, as the update calls it after the movement.
    int blocks(int A, float speedFactor = 1.0f)
    {
        int floor = 0;
        bool moving = false, keepGrab = false;
        PlayerBlockLogic(A, floor, moving, keepGrab, speedFactor, 0);
        return floor;
    }

    // Puts the player's feet at `feetY`, arriving with the given speeds (the
    // contact side is judged from where it was a frame earlier).
    static void arrive(Player_t& p, double x, double feetY, double speedX, double speedY)
    {
        p.Location.X = x;
        p.Location.Y = feetY - p.Location.Height;
        p.Location.SpeedX = speedX;
        p.Location.SpeedY = speedY;
    }
};

} // namespace

TEST_F(PlayerBlocks, LandsOnFlatGroundAndStaysThere)
{
    addBlock(1, -64, 0, 256, 32);
    Player_t& p = addPlayer(1, 2);
    arrive(p, 10, 3, 0, 5);
    EXPECT_EQ(blocks(1), 1);
    EXPECT_EQ(p.Location.Y, -54);
    EXPECT_EQ(p.Location.SpeedY, 0);
    EXPECT_EQ(p.Pinched.Side1, 2);

    // A whole jump over real ground: up, down, and standing again in frame 60.
    SetUp();
    addBlock(1, -640, 0, 1280, 32);
    Player_t& q = addPlayer(1, 1);
    q.Controls.Jump = true;
    for (int f = 1; f <= 70; f++)
    {
        UpdatePlayer();
        if (f < 60)
            ASSERT_LT(q.Location.Y + q.Location.Height, 0) << "frame " << f;
        else
        {
            ASSERT_EQ(q.Location.Y + q.Location.Height, 0) << "frame " << f;
            ASSERT_EQ(q.Location.SpeedY, 0) << "frame " << f;
        }
    }
}

TEST_F(PlayerBlocks, WalkingAlongARowPicksTheNearerBlock)
{
    addBlock(1, 0, 0, 32, 32);
    addBlock(1, 32, 0, 32, 32);
    Player_t& p = addPlayer(1, 2);
    arrive(p, 20, 1, 0, 1);  // centre 32: exactly between the two
    EXPECT_EQ(blocks(1), 1); // a tie keeps the earlier block
    arrive(p, 21, 1, 0, 1);
    EXPECT_EQ(blocks(1), 2);
}

TEST_F(PlayerBlocks, SlopesOfEachKind)
{
    struct Case
    {
        const char* what;
        int type;
        double width, speedX, speedY;
        // expected after the block phase
        double feetAbove; // distance of the feet above the surface under the player's lower corner
        double resultSpeedY;
    };
    const Case cases[] = {
        // Running down a 1:1 slope at 3 is pressed onto it at 3 x 1 x 4.
        {"down a steep slope", kSlopeDown, 32, 3, 2, 0.1, 12},
        {"down a gentle slope", kSlopeDown, 64, 3, 2, 0.1, 6},
        // Uphill the slope speed is negative and a rising speed becomes 0.
        {"up a steep slope", kSlopeUp, 32, 3, 2, 0.1, 0},
        {"standing on a slope", kSlopeDown, 32, 0, 2, 0.1, 0},
    };
    for (const Case& c : cases)
    {
        SetUp();
        const int b = addBlock(c.type, 0, 0, c.width, 32);
        Player_t& p = addPlayer(1, 2);
        const double x = 8;
        const double corner = (c.type == kSlopeDown) ? x : x + p.Location.Width;
        double t = corner / c.width;
        if (c.type == kSlopeUp)
            t = 1 - t;
        const double surface = 32 * t;
        arrive(p, x, surface + 1, c.speedX, c.speedY);
        blocks(1);
        EXPECT_EQ(p.SlopeBlock, b) << c.what;
        EXPECT_NEAR(p.Location.Y + p.Location.Height, surface - c.feetAbove, 1e-9) << c.what;
        EXPECT_NEAR(p.Location.SpeedY, c.resultSpeedY, 1e-6) << c.what;
    }

    // Rising through a slope does not land on it.
    SetUp();
    addBlock(kSlopeDown, 0, 0, 32, 32);
    Player_t& r = addPlayer(1, 2);
    arrive(r, 8, 12, 0, -4);
    blocks(1);
    EXPECT_EQ(r.SlopeBlock, 0);
    EXPECT_EQ(r.Location.SpeedY, -4);
}

TEST_F(PlayerBlocks, WallsPushBackAndAllowSteering)
{
    addBlock(1, 100, -64, 32, 64);
    Player_t& p = addPlayer(1, 2);
    p.Controls.Right = true;
    arrive(p, 78, -2, 3, 0);
    blocks(1);
    EXPECT_DOUBLE_EQ(p.Location.X, 100 - 24 - 0.01);
    EXPECT_NEAR(p.Location.SpeedX, 0.2, 1e-12);
    EXPECT_EQ(p.Pinched.Side4, 2);

    // Without a direction held the push stops the player.
    p.Controls.Right = false;
    arrive(p, 78, -2, 3, 0);
    blocks(1);
    EXPECT_EQ(p.Location.SpeedX, 0);

    // From the other side.
    arrive(p, 130, -2, -3, 0);
    p.Controls.Left = true;
    p.Direction = -1;
    blocks(1);
    EXPECT_DOUBLE_EQ(p.Location.X, 132.01);
    EXPECT_NEAR(p.Location.SpeedX, -0.2, 1e-12);
    EXPECT_EQ(p.Pinched.Side2, 2);
}

TEST_F(PlayerBlocks, CeilingHitsAndTheSlipPastACorner)
{
    // The head meets the underside of a block at y -100..-68.
    struct Case
    {
        const char* what;
        double x;
        bool hit;
        double resultX;
    };
    const Case cases[] = {
        {"3 units under its left corner: slips left", -21, false, -24.1},
        {"3 units under its right corner: slips right", 29, false, 32.1},
        {"5 units in: hits it", -19, true, -19},
    };
    for (const Case& c : cases)
    {
        SetUp();
        addBlock(1, 0, -100, 32, 32);
        Player_t& p = addPlayer(1, 2);
        p.Location.X = c.x;
        p.Location.Y = -70;
        p.Location.SpeedY = -5;
        p.JumpForce = 10;
        blocks(1);
        EXPECT_NEAR(p.Location.X, c.resultX, 1e-9) << c.what;
        if (c.hit)
        {
            EXPECT_DOUBLE_EQ(p.Location.Y, -68 + 0.01) << c.what;
            EXPECT_DOUBLE_EQ(p.Location.SpeedY, -0.01) << c.what;
            EXPECT_EQ(p.JumpForce, 0) << c.what;
            EXPECT_EQ(rec.sound.played(), std::vector<int>{3}) << c.what;
            EXPECT_EQ(p.Pinched.Side3, 2) << c.what;
        }
        else
        {
            EXPECT_EQ(p.Location.SpeedY, -5) << c.what;
            EXPECT_TRUE(rec.sound.played().empty()) << c.what;
        }
    }

    // Two blocks side by side: only the one nearer the player's centre is hit.
    SetUp();
    addBlock(1, 0, -100, 32, 32);
    addBlock(1, 32, -100, 32, 32);
    Player_t& p = addPlayer(1, 2);
    p.Location.X = 21; // centre 33: nearer the second block
    p.Location.Y = -70;
    p.Location.SpeedY = -5;
    blocks(1);
    EXPECT_EQ(rec.sound.played(), std::vector<int>{3});
}

TEST_F(PlayerBlocks, NoteBlocksBounce)
{
    for (int character : {1, 2})
    {
        SetUp();
        addBlock(55, -64, 0, 128, 32);
        Player_t& p = addPlayer(character, 2);
        p.Controls.Jump = true;
        p.ScoreCombo = 3;
        arrive(p, 0, 2, 0, 4);
        blocks(1);
        EXPECT_EQ(p.Location.SpeedY, static_cast<double>(Physics.JumpSpeed)) << character;
        EXPECT_EQ(p.JumpForce, character == 2 ? 28 : 25) << character;
        EXPECT_EQ(p.ScoreCombo, 0) << character;
        EXPECT_EQ(rec.sound.played(), (std::vector<int>{3, 1})) << character;
    }
}

TEST_F(PlayerBlocks, DiggingTakesItsFramesPerCharacter)
{
    struct Case
    {
        int character;
        int frames; // the frame in which the block goes
    };
    for (const Case c : {Case{1, 13}, Case{2, 13}, Case{3, 17}, Case{4, 9}})
    {
        SetUp();
        const int dirt = addBlock(370, -64, 0, 128, 32);
        Player_t& p = addPlayer(c.character, 2);
        p.Controls.Down = true;
        p.Controls.Run = true;
        p.RunReleased = true;
        int gone = 0;
        for (int f = 1; f <= 30 && !gone; f++)
        {
            arrive(p, 0, 0.4, 1.5, 0.4);
            int floor = 0;
            bool moving = false, keepGrab = false;
            PlayerBlockLogic(1, floor, moving, keepGrab, 1.0f, 0);
            EXPECT_TRUE(keepGrab);
            if (Block[dirt].Hidden)
                gone = f;
        }
        EXPECT_EQ(gone, c.frames) << "character " << c.character;
        EXPECT_EQ(p.GrabTime, 0);
        EXPECT_EQ(Block[dirt].Layer, 1);
        EXPECT_EQ(rec.sound.played().front(), 23);
    }
}

TEST_F(PlayerBlocks, HurtingBlocksBySide)
{
    // Spikes that hurt only from below: standing on them is safe.
    addBlock(kSpikesBelow, -64, 0, 128, 32);
    Player_t& p = addPlayer(1, 2);
    arrive(p, 0, 2, 0, 4);
    blocks(1);
    EXPECT_EQ(p.Effect, 0);
    // ... bumping them from below is not.
    p.Location.Y = 30;
    p.Location.SpeedY = -4;
    blocks(1);
    EXPECT_EQ(p.Effect, 2);

    // Type 109 hurts from above too.
    SetUp();
    addBlock(kSpikes, -64, 0, 128, 32);
    Player_t& q = addPlayer(1, 2);
    arrive(q, 0, 2, 0, 4);
    blocks(1);
    EXPECT_EQ(q.Effect, 2);
}

TEST_F(PlayerBlocks, KillingBlocksNeedSixUnitsAndSpareTheLavaBoot)
{
    addBlock(kLava, -64, 0, 128, 32);
    Player_t& p = addPlayer(1, 2);
    arrive(p, 0, 5, 0, 8); // 5 units into it: only a brush
    blocks(1);
    EXPECT_EQ(p.TimeToLive, 0);
    arrive(p, 0, 6, 0, 8);
    blocks(1);
    EXPECT_EQ(p.TimeToLive, 1);

    // The lava-proof boot stands on it and kicks up sparks.
    SetUp();
    addBlock(kLava, -64, 0, 128, 32);
    Player_t& b = addPlayer(1, 2);
    b.Mount = 1;
    b.MountType = 2;
    arrive(b, 0, 8, 0, 9);
    blocks(1);
    EXPECT_EQ(b.TimeToLive, 0);
    EXPECT_EQ(b.Location.Y + b.Location.Height, 0);
    EXPECT_EQ(numEffects, 1);
    EXPECT_EQ(Effect[1].Type, 74);
    // ... but walking into its side kills.
    b.Location.X = -86;
    b.Location.Y = 0;
    b.Location.SpeedX = 4;
    b.Location.SpeedY = 0;
    blocks(1);
    EXPECT_EQ(b.TimeToLive, 1);
}

TEST_F(PlayerBlocks, StatueBreaksItsBlocksAfterTheWalk)
{
    addBlock(1, -64, 32, 128, 32);
    const int glass = addBlock(457, -64, 0, 128, 32);
    Player_t& p = addPlayer(1, 2);
    p.Statue = true;
    arrive(p, 0, 2, 0, 4);
    blocks(1);
    EXPECT_TRUE(Block[glass].Hidden);
    // The player fell through it this frame.
    EXPECT_EQ(p.Location.Y + p.Location.Height, 2);
}
