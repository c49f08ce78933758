// Flyers, swimmers, shy chasers, sparklers and the swinging faller through
// the first per-type routine.
#include "npc_fixture.h"

#include <vector>

#include "globals/physics.h"
#include "npc/npc_behaviour.h"
#include "npc/npc_flyers.h"

namespace
{

class Flyers : public NPCTest
{
protected:
    static int npc(int type, int direction = 1) { return awake(0, 0, type, direction); }
};

} // namespace

TEST_F(Flyers, FlyerModes)
{
    // vertical patrol from rest at its spawn point: 2 per frame in its direction, moving itself
    const int v = npc(121, 1);
    NPC[v].Special = 3;
    SpecialNPC(v);
    EXPECT_DOUBLE_EQ(NPC[v].Location.SpeedY, 2.0);
    EXPECT_DOUBLE_EQ(NPC[v].Location.Y, 2.0);
    EXPECT_EQ(NPC[v].Location.SpeedX, 0);

    // chase: a target wholly above and close steers it away and slowly down
    SetUp();
    const int c = npc(121, 1);
    Player[1].Location = testBox(40, -100, 24, 30); // right of its centre, 70 above its top
    SpecialNPC(c);
    EXPECT_EQ(NPC[c].Direction, 1);
    EXPECT_DOUBLE_EQ(NPC[c].Location.SpeedX, double(-1.0f * 0.05f));
    EXPECT_DOUBLE_EQ(NPC[c].Location.SpeedY, double(0.2f * 0.05f));

    // hop mode: gravity and walking speed
    SetUp();
    const int h = npc(121, -1);
    NPC[h].Special = 1;
    SpecialNPC(h);
    EXPECT_DOUBLE_EQ(NPC[h].Location.SpeedX, double(1.2f * -1.0f));
    EXPECT_DOUBLE_EQ(NPC[h].Location.SpeedY, double(Physics.NPCGravityNow));

    // a stuck flyer keeps its place sideways
    SetUp();
    const int s = npc(121, 1);
    NPC[s].Special = 2;
    NPC[s].DontMove = true;
    SpecialNPC(s);
    EXPECT_EQ(NPC[s].Location.X, 0);
}

TEST_F(Flyers, ShyChaserChasesOnlyWhileUnseen)
{
    struct Case
    {
        const char* name;
        int playerDirection;
        bool spinning;
        bool chases;
    } cases[] = {
        {"player faces away", 1, false, true},
        {"player faces it", -1, false, false},
        {"player spins facing away", 1, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetUp();
        const int n = npc(38);
        Player[1].Location = testBox(200, 0, 24, 30); // right of the chaser
        Player[1].Direction = c.playerDirection;
        Player[1].SpinJump = c.spinning;
        NPC[n].Location.SpeedX = 1;
        SpecialNPC(n);
        EXPECT_EQ(NPC[n].Special, c.chases ? 1 : 0);
        EXPECT_DOUBLE_EQ(NPC[n].Location.SpeedX, c.chases ? 1.03 : 0.9);
    }
}

TEST_F(Flyers, ThrownSparklerStopsBeingThrownOnTheEighthFrame)
{
    const int n = npc(97);
    NPC[n].Projectile = true;
    NPC[n].Location.SpeedX = 1.5;
    int f = 0;
    while (NPC[n].Projectile && f < 50)
    {
        sparklerSlowdown(n);
        ++f;
    }
    EXPECT_EQ(f, 8); // 1.5 x 0.95^8 is just under 1

    // the routine slows it before its own bobbing
    SetUp();
    const int m = npc(97);
    NPC[m].Projectile = true;
    NPC[m].Location.SpeedX = 1.0;
    SpecialNPC(m);
    EXPECT_FALSE(NPC[m].Projectile);
    EXPECT_DOUBLE_EQ(NPC[m].Location.SpeedX, 0.95 - 0.03);
}

TEST_F(Flyers, LeapingSwimmerLeapsAtMostNine)
{
    const int n = npc(28, 1);
    NPC[n].Special = 1;
    NPC[n].Location.Y = 332; // its top 300 below the target's top: -15.8 plus a draw within 2
    Player[1].Location = testBox(100, 32, 24, 32);
    NPC[n].Wet = 2;
    SpecialNPC(n); // chasing upward in the water
    EXPECT_EQ(NPC[n].Special3, 1);
    NPC[n].Wet = 0; // it has left the water
    SpecialNPC(n);
    EXPECT_EQ(NPC[n].Location.SpeedY, -9);
    EXPECT_EQ(NPC[n].Special5, 1);
    EXPECT_EQ(NPC[n].StateCode, 10);
}

TEST_F(Flyers, DashingSwimmerDashesAndPauses)
{
    const int n = npc(231);
    NPC[n].Wet = 2;
    Player[1].Location = testBox(100, -10, 24, 30);
    int rising = 0, sinking = 0;
    for (int f = 0; f < 80; ++f)
    {
        SpecialNPC(n);
        if (NPC[n].Location.SpeedY == -1.75)
            ++rising;
        else if (NPC[n].Location.SpeedY == 1)
            ++sinking;
    }
    EXPECT_EQ(rising, 60);
    EXPECT_EQ(sinking, 20);
    EXPECT_EQ(NPC[n].Special, 1);

    // out of water it flops
    NPC[n].Wet = 0;
    NPC[n].Location.SpeedX = 4;
    NPC[n].Location.SpeedY = -3;
    SpecialNPC(n);
    EXPECT_DOUBLE_EQ(NPC[n].Location.SpeedX, 2.8);
    EXPECT_EQ(NPC[n].Location.SpeedY, -1);
    EXPECT_EQ(NPC[n].Special2, -60);
}

TEST_F(Flyers, SwingingFallerCyclesThroughItsPhases)
{
    const int n = npc(34);
    NPC[n].Projectile = true;
    NPC[n].Location.SpeedY = 2;
    SpecialNPC(n);
    EXPECT_EQ(NPC[n].Special, 1);
    EXPECT_FALSE(NPC[n].Projectile);
    std::vector<int> order;
    for (int f = 0; f < 400 && order.size() < 7; ++f)
    {
        const int before = NPC[n].Special;
        SpecialNPC(n);
        if (NPC[n].Special != before)
            order.push_back(NPC[n].Special);
    }
    EXPECT_EQ(order, (std::vector<int>{2, 3, 4, 5, 6, 1, 2}));
}
