// Hoppers, pausing walkers, the leaper, the falling crusher, the pinned
// conveyor and the shaking platforms through the first per-type routine.
#include "npc_fixture.h"

#include "config/config.h"
#include "globals/physics.h"
#include "npc/npc_behaviour.h"

namespace
{

class Hoppers : public NPCTest
{
protected:
    static int npc(int type, int direction = 1) { return awake(0, 0, type, direction); }

    // Runs the routine on a standing NPC until its vertical speed turns
    // upward; returns the frame (1-based) or 0.
    static int framesToJump(int n, int limit)
    {
        for (int f = 1; f <= limit; ++f)
        {
            NPC[n].Location.SpeedY = double(Physics.NPCGravityNow);
            SpecialNPC(n);
            if (NPC[n].Location.SpeedY < 0)
                return f;
        }
        return 0;
    }
};

} // namespace

TEST_F(Hoppers, JumpTimingsAndSpeeds)
{
    struct Case
    {
        int type;
        int frame;
        double speedY;
        double speedX; // for facing right
    } cases[] = {
        {54, 30, -6, 1.4},
        {25, 8, -7, 0},
        {75, 10, -4.6, 0},
        {166, 400, -5, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        SetUp();
        const int n = npc(c.type);
        EXPECT_EQ(framesToJump(n, 1000), c.frame);
        EXPECT_DOUBLE_EQ(NPC[n].Location.SpeedY, c.speedY);
        EXPECT_DOUBLE_EQ(NPC[n].Location.Y, -1);
        if (c.type == 54)
        {
            EXPECT_DOUBLE_EQ(NPC[n].Location.SpeedX, c.speedX);
        }
        if (c.type == 166)
        {
            EXPECT_EQ(NPC[n].Type, 165);
        }
        if (c.type == 75)
        {
            EXPECT_EQ(NPC[n].Frame, 1 + 3); // jump frame, facing right
        }
    }
}

TEST_F(Hoppers, HopperTurnsToThePlayerAndFramesInTheAir)
{
    const int h = npc(25, 1);
    Player[1].Location = testBox(-300, 0, 24, 30);
    NPC[h].Location.SpeedY = 3; // airborne: no count
    NPC[h].Special = 5;
    SpecialNPC(h);
    EXPECT_EQ(NPC[h].Direction, -1);
    EXPECT_EQ(NPC[h].Special, 0);

    // the framed hopper falling off a ledge shows its falling frame and lands as just landed
    const int f = npc(75, -1);
    NPC[f].Location.SpeedY = 3;
    for (int i = 0; i < 10; ++i)
        SpecialNPC(f);
    EXPECT_EQ(NPC[f].Frame, 2);
    EXPECT_EQ(NPC[f].Special, 100);
    NPC[f].Location.SpeedY = double(Physics.NPCGravityNow);
    SpecialNPC(f);
    EXPECT_EQ(NPC[f].Special, 1);
    EXPECT_EQ(NPC[f].Frame, 0);
}

TEST_F(Hoppers, PausingWalkersStandStill)
{
    for (int type : {55, 119})
    {
        SCOPED_TRACE(type);
        SetUp();
        const int n = npc(type);
        NPC[n].Special = 30;
        for (int f = 0; f < 30; ++f)
        {
            NPC[n].Location.SpeedX = 1.2;
            SpecialNPC(n);
            EXPECT_EQ(NPC[n].Location.SpeedX, 0);
        }
        NPC[n].Location.SpeedX = 1.2;
        SpecialNPC(n);
        EXPECT_EQ(NPC[n].Location.SpeedX, 1.2);
    }
}

TEST_F(Hoppers, WalkerJumpsIntoANearbyShell)
{
    const int w = npc(117);
    NPC[w].Location.SpeedY = double(Physics.NPCGravityNow);
    const int s = npc(113);
    NPC[s].Location.X = 40; // within the 16 px widening
    treeNPCUpdate(s);
    SpecialNPC(w);
    EXPECT_EQ(NPC[w].Location.SpeedY, -4);

    // a thrown one slows down, then hops back the other way
    const int t = npc(118, 1);
    NPC[t].Location.X = 500;
    NPC[t].Projectile = true;
    NPC[t].Location.SpeedX = 0.003; // 0.00288 after the slowdown
    SpecialNPC(t);
    EXPECT_FALSE(NPC[t].Projectile);
    EXPECT_EQ(NPC[t].Location.SpeedY, -5);
    EXPECT_EQ(NPC[t].Direction, -1);
}

TEST_F(Hoppers, LeaperCycle)
{
    const int n = npc(12);
    const double h = NPC[n].Location.Height;
    SpecialNPC(n);
    EXPECT_EQ(NPC[n].Special2, 1);
    EXPECT_EQ(NPC[n].Location.Y, h + 1.5);
    EXPECT_EQ(rec.sound.played().back(), 16);
    int frames = 0;
    while (NPC[n].Special2 == 1 && frames < 100)
    {
        SpecialNPC(n);
        EXPECT_EQ(NPC[n].Location.SpeedY, -6);
        ++frames;
    }
    EXPECT_EQ(frames, 30);
    frames = 0;
    while (NPC[n].Special2 == 2 && frames < 500)
    {
        SpecialNPC(n);
        ++frames;
    }
    EXPECT_EQ(frames, 150);
    EXPECT_FALSE(NPC[n].Projectile);
}

TEST_F(Hoppers, CrusherDropsLandsAndRises)
{
    struct Case
    {
        int variant;
        double playerY; // the crusher's top is at 0
        bool drops;
    } cases[] = {{0, 100, true}, {0, -100, false}, {1, -100, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.playerY);
        SetUp();
        const int n = npc(37);
        NPC[n].Variant = uint8_t(c.variant);
        Player[1].Location = testBox(0, c.playerY, 24, 30);
        SpecialNPC(n);
        EXPECT_EQ(NPC[n].Special, c.drops ? 1 : 0);
    }

    // landed: the sound and two puffs on the first frame only, 100 frames, then up
    SetUp();
    g_config.extra_screen_shake = false;
    const int n = npc(37);
    NPC[n].Special = 2;
    const size_t heard = rec.sound.played().size();
    SpecialNPC(n);
    EXPECT_EQ(rec.sound.played().size(), heard + 1);
    EXPECT_EQ(numEffects, 2);
    int frames = 1;
    while (NPC[n].Special == 2 && frames < 500)
    {
        SpecialNPC(n);
        ++frames;
    }
    EXPECT_EQ(frames, 100);
    EXPECT_EQ(rec.sound.played().size(), heard + 1);
    EXPECT_EQ(numEffects, 2);
    EXPECT_EQ(NPC[n].Location.Y, -1);
    SpecialNPC(n);
    EXPECT_EQ(NPC[n].Special, 0); // back at its spawn height at once
    EXPECT_EQ(NPC[n].Location.Y, 0);
}

TEST_F(Hoppers, ConveyorAndShakingPlatforms)
{
    const int c = npc(57, -1);
    NPC[c].Location.X = 7;
    BeltDirection = -1;
    SpecialNPC(c);
    EXPECT_DOUBLE_EQ(NPC[c].Location.SpeedX, 0.8);
    EXPECT_EQ(NPC[c].Location.X, 0);
    EXPECT_EQ(NPC[c].Direction, 1);

    struct Case
    {
        int type;
        int stoodFrames;
    } cases[] = {{46, 5}, {212, 30}};
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.type);
        SetUp();
        const int p = npc(k.type);
        int f = 0;
        while (NPC[p].Special == 0 && f < 100)
        {
            NPC[p].Special2 = 1;
            SpecialNPC(p);
            ++f;
        }
        EXPECT_EQ(f, k.stoodFrames);
        EXPECT_EQ(NPC[p].Location.X, 0);

        // during a level-end sequence it stays where it is
        SetUp();
        const int q = npc(k.type);
        LevelMacro = 1;
        for (int i = 0; i < 50; ++i)
        {
            NPC[q].Special2 = 1;
            SpecialNPC(q);
        }
        EXPECT_EQ(NPC[q].Special, 0);
        EXPECT_EQ(NPC[q].Special3, 0);
        LevelMacro = 0;
    }
}
