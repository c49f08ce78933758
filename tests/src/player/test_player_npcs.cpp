// A player against NPCs: standing and riding on platforms, stomps and their
// bounce, springs, side hurts, talking, solid NPCs, grabbing, boots, doors.

#include "player_world.h"

#include "globals/physics.h"
#include "npc/npc_queues.h"
#include "player/player.h"
#include "player/player_update.h"
#include "main/trees/trees.h"

namespace
{

// NPC types the tests give traits to (restored afterwards).
constexpr int kPlatform = 6;
// Gets no flag in SetUp, so it keeps the default traits: a landing stomps it and a side contact
// hurts.
constexpr int kWalker = 1;
constexpr int kSpiky = 2;
constexpr int kSolid = 3;
constexpr int kShell = 5;

class PlayerNPCs : public PlayerWorld
{
protected:
    // Slot i belongs to types[i], so SetUp and TearDown must list the same seven types in the same
    // order.
    NPCTraits_t saved[7];

    void SetUp() override
    {
        PlayerWorld::SetUp();
        const int types[7] = {kPlatform, kWalker, kSpiky, kSolid, kShell, 26, 289};
        for (int i = 0; i < 7; i++)
            saved[i] = NPCTraits[types[i]];
        // Default traits first, so the flags set next are the only departures. Types 26 and 289
        // are the spring and the door.
        for (int i = 0; i < 7; i++)
            NPCTraits[types[i]] = NPCTraits_t();
        NPCTraits[kPlatform].PlayerBlockTop = true;
        NPCTraits[kSpiky].JumpHurt = true;
        NPCTraits[kSolid].PlayerBlock = true;
        NPCTraits[kShell].setTypeFlag(NPCTraits_t::FLAG_SHELL, true);
        NPCTraits[289].NoHurt = true;
        treeNPCClear();
    }
    void TearDown() override
    {
        const int types[7] = {kPlatform, kWalker, kSpiky, kSolid, kShell, 26, 289};
        for (int i = 0; i < 7; i++)
            NPCTraits[types[i]] = saved[i];
        treeNPCClear();
        PlayerWorld::TearDown();
    }

    // Appends at the next index, counting from 1, and returns it. The location is filled in before
    // treeNPCAdd, because the tree finds NPCs by where they are.
    int addNPC(int type, double x, double y, double w = 32, double h = 32)
    {
        const int n = ++numNPCs;
        NPC[n] = NPC_t();
        NPC[n].Type = type;
        NPC[n].Active = true;
        NPC[n].Location = newLoc(x, y, w, h);
        treeNPCAdd(n);
        return n;
    }

    // Runs the NPC step without the rest of UpdatePlayer. The vertical speed is passed as it was
    // before the step, which may change it. The result is the index of the NPC talked to, or 0.
    int npcs(int A, bool movingBlock = false)
    {
        bool spring = false, shell = false;
        int talk = 0;
        PlayerNPCLogic(A, spring, shell, talk, movingBlock, 0, static_cast<float>(Player[A].Location.SpeedY));
        return talk;
    }

    // Places the player by the feet: Y is feetY less the height, so 54 high with feet at 3 gives Y
    // -51. addPlayer must have set the height first.
    static void falling(Player_t& p, double x, double feetY, double speedY)
    {
        p.Location.X = x;
        p.Location.Y = feetY - p.Location.Height;
        p.Location.SpeedY = speedY;
    }
};

} // namespace

TEST_F(PlayerNPCs, StandsOnAPlatformAndRidesIt)
{
    const int n = addNPC(kPlatform, -50, 0, 128, 32);
    NPC[n].Location.SpeedX = 2;
    Player_t& p = addPlayer(1, 2);
    falling(p, 0, 3, 4);
    npcs(1);
    EXPECT_EQ(p.StandingOnNPC, n);
    EXPECT_EQ(p.Location.Y, -54);

    // Carried along frame by frame, at a fixed offset from the platform.
    const double offset = p.Location.X - NPC[n].Location.X;
    for (int f = 0; f < 10; f++)
    {
        NPC[n].Location.X += NPC[n].Location.SpeedX;
        // The platform was moved by hand, so the tree must learn its new place before the player
        // looks for it.
        treeNPCUpdate(n);
        UpdatePlayer();
        ASSERT_EQ(p.StandingOnNPC, n) << f;
        ASSERT_NEAR(p.Location.X - NPC[n].Location.X, offset, 1e-9) << f;
        ASSERT_EQ(p.Location.Y, -54) << f;
    }

    // Stepping off: the player leaves it.
    p.Location.X = 400;
    UpdatePlayer();
    EXPECT_EQ(p.StandingOnNPC, 0);
}

TEST_F(PlayerNPCs, PlatformsTypes60To66ComeFirst)
{
    const int plain = addNPC(kPlatform, -32, 0, 32, 32);
    NPCTraits[60].PlayerBlockTop = true;
    const int special = addNPC(60, 0, 4, 32, 32);
    Player_t& p = addPlayer(1, 2);
    // Spanning -20 to 4, the player covers 20 of the plain one and 4 of type 60, whose top is 4
    // lower, so neither overlap nor height explains the choice.
    falling(p, -20, 6, 8); // mostly over the plain one, which is also higher
    npcs(1);
    EXPECT_EQ(p.StandingOnNPC, special);
    NPCTraits[60].PlayerBlockTop = false;
    (void)plain;
}

TEST_F(PlayerNPCs, TwoPlatformsAtOneHeightPickTheNearer)
{
    const int left = addNPC(kPlatform, -32, 0, 32, 32);
    const int right = addNPC(kPlatform, 0, 0, 32, 32);
    Player_t& p = addPlayer(1, 2);
    // The platform centres are -16 and 16. A player centre of 1 is 17 from the left one and 15
    // from the right; -1 turns that round.
    falling(p, -11, 2, 3); // centre 1: nearer the right one
    npcs(1);
    EXPECT_EQ(p.StandingOnNPC, right);
    p.StandingOnNPC = 0;
    falling(p, -13, 2, 3); // centre -1: nearer the left one
    npcs(1);
    EXPECT_EQ(p.StandingOnNPC, left);
}

TEST_F(PlayerNPCs, StompsBounceOnceFromTheLastOne)
{
    addNPC(kWalker, -20, 0, 32, 32);
    addNPC(kWalker, 10, 4, 32, 28);
    Player_t& p = addPlayer(1, 2);
    falling(p, 0, 6, 8);
    npcs(1);
    EXPECT_EQ(p.Location.SpeedY, static_cast<double>(Physics.JumpSpeed));
    EXPECT_EQ(p.JumpForce, 22);
    // The bounce height comes from the last stomped NPC in index order.
    EXPECT_EQ(p.Location.Y, 4 - 54);
    int stomps = 0;
    for (int i = 1; i <= numEffects; i++)
        stomps += Effect[i].Type == 75;
    EXPECT_EQ(stomps, 1);

    // A spring launches with its own frames and speed.
    SetUp();
    addNPC(26, -20, 0, 32, 32);
    Player_t& q = addPlayer(2, 2);
    falling(q, 0, 4, 8);
    npcs(1);
    EXPECT_EQ(q.JumpForce, 55 + 3);
    EXPECT_EQ(q.Location.SpeedY, static_cast<double>(Physics.JumpSpeed - 4.0f));
}

TEST_F(PlayerNPCs, JumpHurtAndSideContactsHurt)
{
    addNPC(kSpiky, -20, 0, 32, 32);
    Player_t& p = addPlayer(1, 2);
    falling(p, 0, 6, 8);
    npcs(1);
    // Effect 2 is the hurt state. The speed check shows that the landing gave no bounce as well.
    EXPECT_EQ(p.Effect, 2);
    EXPECT_NE(p.Location.SpeedY, static_cast<double>(Physics.JumpSpeed));

    SetUp();
    addNPC(kWalker, 20, -32, 32, 32);
    Player_t& q = addPlayer(1, 2);
    q.Location.X = 0;
    q.Location.SpeedX = 2;
    npcs(1);
    EXPECT_EQ(q.Effect, 2);
}

TEST_F(PlayerNPCs, TalkingPicksTheHighestIndexAndNeverHurts)
{
    // Spiky NPCs would hurt on contact, so Effect 0 shows that Friendly holds it back. Both
    // overlap the player, and with Up held the later index wins.
    const int a = addNPC(kSpiky, -10, -40, 32, 32);
    const int b = addNPC(kSpiky, 0, -40, 32, 32);
    NPC[a].Friendly = NPC[b].Friendly = true;
    NPC[a].Text = 1;
    NPC[b].Text = 2;
    Player_t& p = addPlayer(1, 2);
    p.Controls.Up = true;
    EXPECT_EQ(npcs(1), b);
    EXPECT_EQ(p.Effect, 0);
    p.Controls.Up = false;
    EXPECT_EQ(npcs(1), 0);
}

TEST_F(PlayerNPCs, SolidNPCsPushOutSideways)
{
    // The side is picked by centres, and the NPC's is 116. A player at 80 has centre 92 and ends
    // at 75.9; at 120 it is 132 and ends at 132.01; at 104 both are 116, which counts as right.
    struct Case
    {
        const char* what;
        double playerX;
        double expectX;
    };
    // The NPC spans 100..132; the player is 24 wide.
    const Case cases[] = {
        {"from the left: a gap of 0.1", 80, 100 - 24 - 0.1},
        {"from the right: a gap of 0.01", 120, 132.01},
        {"equal centres go right", 104, 132.01},
    };
    for (const Case& c : cases)
    {
        SetUp();
        addNPC(kSolid, 100, -32, 32, 32);
        Player_t& p = addPlayer(1, 2, c.playerX, 0);
        p.Controls.Right = true;
        npcs(1);
        EXPECT_NEAR(p.Location.X, c.expectX, 1e-9) << c.what;
        // Right held keeps walking at 0.2 in the facing direction.
        EXPECT_NEAR(p.Location.SpeedX, 0.2, 1e-12) << c.what;
    }
}

TEST_F(PlayerNPCs, GrabbingAShellFromTheSide)
{
    const int s = addNPC(kShell, 20, -32, 32, 32);
    Player_t& p = addPlayer(1, 2, 0, 0);
    p.Controls.Run = true;
    npcs(1);
    EXPECT_EQ(p.HoldingNPC, s);
    // The hold is linked both ways: the player keeps the NPC's index, the NPC the player's number.
    EXPECT_EQ(NPC[s].CarrierPlayer, 1);
    EXPECT_EQ(NPC[s].SpareTimer, Physics.NPCSpareFrames);

    // Without Run a resting shell is kicked (the shell-kick effect shows).
    SetUp();
    addNPC(kShell, 20, -32, 32, 32);
    Player_t& q = addPlayer(1, 2, 0, 0);
    npcs(1);
    EXPECT_EQ(q.HoldingNPC, 0);
    ASSERT_GE(numEffects, 1);
    EXPECT_EQ(Effect[1].Type, 132);
}

TEST_F(PlayerNPCs, LandingOnABootMountsIt)
{
    const int boot = addNPC(35, -4, 0, 32, 32);
    Player_t& p = addPlayer(1, 1);
    falling(p, 0, 3, 4);
    npcs(1);
    EXPECT_EQ(p.Mount, 1);
    EXPECT_EQ(p.MountType, 1);
    // The player came in with state 1, yet in the boot the height is that of state 2.
    EXPECT_EQ(p.Location.Height, Physics.HitboxHeight[1][2]);
    EXPECT_EQ(NPC[boot].Killed, 9);

    // Characters 3 and 4 neither mount nor stomp the mount creature.
    SetUp();
    const int pet = addNPC(95, -4, 0, 32, 32);
    Player_t& q = addPlayer(3, 2);
    falling(q, 0, 3, 4);
    npcs(1);
    EXPECT_EQ(q.Mount, 0);
    EXPECT_EQ(NPC[pet].Killed, 0);
    EXPECT_EQ(q.JumpForce, 0);
}

TEST_F(PlayerNPCs, DoorNPCsOpenAWarpOnlyWhereThereIsRoom)
{
    numSections = 2;
    level[1] = {5000, 0, 1000, 6000};
    const int door = addNPC(289, 0, -64, 32, 64);
    // Special2 names the section the door leads to. The exit keeps the door's offset from section
    // 0's left edge and adds section 1's, 5000.
    NPC[door].Special2 = 1;
    Player_t& p = addPlayer(1, 2, 4, 0);
    p.Controls.Up = true;
    numWarps = 0;
    npcs(1);
    EXPECT_EQ(p.Effect, 7);
    EXPECT_EQ(p.Warp, 1);
    // The warp is written to slot 1, one past the count, and numWarps is left at 0.
    EXPECT_EQ(numWarps, 0);
    EXPECT_DOUBLE_EQ(Warp[1].Exit.X, 0 - level[0].X + 5000);
    EXPECT_TRUE(Warp[1].CarryItems);

    // A full warp array: nothing happens.
    SetUp();
    const int d2 = addNPC(289, 0, -64, 32, 64);
    NPC[d2].Special2 = 0;
    Player_t& q = addPlayer(1, 2, 4, 0);
    q.Controls.Up = true;
    // With every slot counted, there is none past the count to use, so pressing Up has no effect.
    numWarps = maxWarps;
    npcs(1);
    EXPECT_EQ(q.Effect, 0);
    numWarps = 0;
}
