// Player against player: side bumps, head bounces, pushing apart, battle
// hurts; and the push-out from blocks.

#include "player_world.h"

#include "globals/physics.h"
#include "globals/rand.h"
#include "globals/type_tables.h"
#include "player/player.h"

namespace
{
class PlayerCollideTest : public PlayerWorld
{
};
} // namespace

TEST_F(PlayerCollideTest, SideBySideSwapSpeeds)
{
    Player_t& a = addPlayer(1, 2, 0, 0);
    Player_t& b = addPlayer(1, 2, 23, 0);
    a.Location.SpeedX = 2;
    b.Location.SpeedX = -1;
    PlayerCollide(1);
    EXPECT_EQ(a.Location.SpeedX, -1);
    EXPECT_EQ(b.Location.SpeedX, 2);
    EXPECT_TRUE(a.Bumped);
    EXPECT_TRUE(b.Bumped);
    EXPECT_EQ(rec.sound.played(), std::vector<int>{10});

    // Edges that only touch still count.
    SetUp();
    Player_t& c = addPlayer(1, 2, 0, 0);
    addPlayer(1, 2, 24, 0).Location.SpeedX = -3;
    c.Location.SpeedX = 0;
    PlayerCollide(1);
    EXPECT_EQ(c.Location.SpeedX, -3);
}

TEST_F(PlayerCollideTest, HeadBounces)
{
    for (int character : {1, 2})
    {
        SetUp();
        Player_t& top = addPlayer(character, 2, 0, -52); // 2 into the other's head
        Player_t& under = addPlayer(1, 2, 4, 0);
        top.Location.SpeedY = 5;
        under.Location.SpeedY = 0;
        PlayerCollide(1);
        EXPECT_DOUBLE_EQ(top.Location.Y, -54 - top.Location.Height - 0.1) << character;
        EXPECT_EQ(top.Location.SpeedY, static_cast<double>(Physics.JumpSpeed)) << character;
        EXPECT_EQ(top.JumpForce, character == 2 ? 25 : 22) << character;
        EXPECT_EQ(under.Location.SpeedY, 0.1) << character;
        EXPECT_FALSE(under.JumpReleased) << character;
        ASSERT_EQ(numEffects, 1) << character;
        EXPECT_EQ(Effect[1].Type, 75) << character;
        EXPECT_EQ(rec.sound.played(), std::vector<int>{2}) << character;
    }

    // Seen from the one below, the one on top gets the plain bounce.
    SetUp();
    Player_t& under = addPlayer(1, 2, 4, 0);
    Player_t& top = addPlayer(2, 2, 0, -52);
    top.Location.SpeedY = 5;
    PlayerCollide(1);
    EXPECT_EQ(top.JumpForce, 22);
    EXPECT_EQ(top.Location.SpeedY, static_cast<double>(Physics.JumpSpeed));
    (void)under;
}

TEST_F(PlayerCollideTest, APlatformCarriesIntoAPlayerFromBelow)
{
    numNPCs = 1;
    NPC[1].Type = 60;
    NPC[1].Location = newLoc(-50, 0, 128, 32);
    NPC[1].Location.SpeedY = -3;
    Player_t& rider = addPlayer(1, 2, 0, 0);
    rider.StandingOnNPC = 1;
    rider.Location.SpeedY = 0;
    Player_t& above = addPlayer(1, 2, 0, -55);
    above.Location.Y += 2; // its feet 2 into the rider's head
    PlayerCollide(1);
    // The rider met the other from below: the other bounces off its head.
    EXPECT_EQ(above.Location.SpeedY, static_cast<double>(Physics.JumpSpeed));
    EXPECT_EQ(rider.Location.SpeedY, 0.1);
}

TEST_F(PlayerCollideTest, OverlappingPlayersArePushedApart)
{
    Player_t& a = addPlayer(1, 2, 10, 0);
    Player_t& b = addPlayer(1, 2, 0, 0);
    PlayerCollide(1);
    EXPECT_EQ(a.PushSpeedX, 1.0f);
    EXPECT_EQ(b.PushSpeedX, -1.0f);

    // Equal centres: one random draw decides.
    SetUp();
    addPlayer(1, 2, 0, 0);
    addPlayer(1, 2, 0, 0);
    const long before = random_ncalls();
    PlayerCollide(1);
    EXPECT_EQ(random_ncalls(), before + 1);
    EXPECT_EQ(Player[1].PushSpeedX, -Player[2].PushSpeedX);
    EXPECT_EQ(std::abs(Player[1].PushSpeedX), 1.0f);
}

TEST_F(PlayerCollideTest, BattleContactsThatHurt)
{
    BattleMode = true;
    Player_t& slider = addPlayer(1, 2, 0, 0);
    Player_t& other = addPlayer(1, 2, 20, 0);
    slider.SlideAttack = true;
    PlayerCollide(1);
    EXPECT_EQ(other.Effect, 2);
    EXPECT_EQ(slider.Effect, 0);

    // A fast statue hurts; a slow one only when landing on the other.
    SetUp();
    BattleMode = true;
    Player_t& statue = addPlayer(1, 2, 0, 0);
    Player_t& victim = addPlayer(1, 2, 20, 0);
    statue.Statue = true;
    statue.Location.SpeedX = 2;
    PlayerCollide(1);
    EXPECT_EQ(victim.Effect, 0);
    statue.Location.SpeedX = 3.5;
    PlayerCollide(1);
    EXPECT_EQ(victim.Effect, 2);
    BattleMode = false;
}

TEST_F(PlayerCollideTest, PushOutOfBlocks)
{
    addBlock(1, 0, -100, 32, 32);
    Player_t& p = addPlayer(1, 2, 4, -20); // head 12 into the block
    PlayerPush(1, 3);
    EXPECT_DOUBLE_EQ(p.Location.Y, -68 + 0.01);

    p.Location = newLoc(20, -90, 24, 54);
    PlayerPush(1, 4);
    EXPECT_DOUBLE_EQ(p.Location.X, 32.01);
    p.Location.X = 20;
    PlayerPush(1, 2);
    EXPECT_DOUBLE_EQ(p.Location.X, -24.01);

    // Codes 1 and 5 and sloped blocks change nothing.
    p.Location.X = 20;
    PlayerPush(1, 1);
    PlayerPush(1, 5);
    EXPECT_EQ(p.Location.X, 20);
    SetUp();
    BlockSlope[651] = 1;
    addBlock(651, 0, -100, 32, 32);
    Player_t& q = addPlayer(1, 2, 4, -20);
    PlayerPush(1, 3);
    EXPECT_EQ(q.Location.Y, -74);
    BlockSlope[651] = 0;
}
