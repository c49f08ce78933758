// The mount creature: the rider's height, the tongue's reach, catching and
// what the mouth does with the catch, the abilities, spitting and the pound.

#include "mount_world.h"

#include "config/config.h"
#include "globals/physics.h"
#include "player/player.h"
#include "player/player_update.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{

// Steps the mount creature's code one frame at a time and checks what the tongue, mouth, spit and
// pound do to the global Player, NPC and Block arrays. A fresh press of Run sends the tongue out,
// its tip catches an NPC or a player, the catch rides back in, and the mouth then keeps, converts,
// collects or swallows it; Run with a full mouth spits it out. Many tests skip the tongue by
// writing MouthNPC or MouthPlayer directly and running a single step. Since the arrays and the
// recorder are shared, table tests call SetUp again before each row.
class Skelb : public MountWorld
{
protected:
    // Player 1 of character 1 riding a creature of `kind`, standing at x = 0
    // with its feet at y = 0, facing right.
    Player_t& rider(int kind, int state = 2)
    {
        Player_t& p = addPlayer(1, state, 0, 0);
        p.Mount = 3;
        p.MountType = kind;
        // The height depends on Mount, so this must follow the two assignments above. It acts on
        // the player just added, and in the default state 2 gives a box 60 high with its top at
        // -60, which the position checks below count from.
        SkelbHeight(numPlayers);
        // A press counts when Run was up before it, so the rider starts with the button released.
        p.RunReleased = true;
        return p;
    }

    // One frame of the tongue with Run pressed on the first frame only.
    static void frame(int A, bool run = false)
    {
        Player[A].Controls.Run = run;
        SkelbEatCode(A);
        // Updated after the tongue code, so the next frame sees whether Run was up in this one.
        // Setting it earlier would make a press look like a button already held.
        Player[A].RunReleased = !run;
    }

    // The tongue lengths after each frame from the press until it is back in.
    static std::vector<int> tongueLengths(int A)
    {
        std::vector<int> out;
        frame(A, true);
        out.push_back(Player[A].TongueLength);
        // The limit of 100 entries ends the loop with a failed comparison instead of a hang if the
        // tongue never comes back in.
        while (Player[A].MountState != 0 && out.size() < 100)
        {
            frame(A);
            out.push_back(Player[A].TongueLength);
        }
        return out;
    }

    static std::vector<int> steps(int from, int to, int by)
    {
        std::vector<int> out;
        // The end value is included when a step lands on it, so steps(63, 42, -3) ends with 42.
        // The sign of the step picks the comparison; a step of 0 must not be passed, as it would
        // never reach the end.
        for (int v = from; by > 0 ? v <= to : v >= to; v += by)
            out.push_back(v);
        return out;
    }

    static std::vector<int> join(std::initializer_list<std::vector<int>> parts)
    {
        std::vector<int> out;
        for (const auto& part : parts)
            out.insert(out.end(), part.begin(), part.end());
        return out;
    }
};

TEST_F(Skelb, RiderHeightKeepsTheFeet)
{
    struct Case
    {
        int state, mount;
        double height;
    };
    // A height of -1 stands for unchanged: on foot, with mount 0, SkelbHeight must leave the box
    // as it was.
    const Case cases[] = {{1, 3, 54}, {2, 3, 60}, {4, 3, 60}, {2, 0, -1}};
    for (const Case& c : cases)
    {
        SetUp();
        Player_t& p = addPlayer(1, c.state, 0, 100);
        const double before = p.Location.Height;
        p.Mount = c.mount;
        SkelbHeight(1);
        const double h = c.height < 0 ? before : c.height;
        EXPECT_EQ(p.Location.Height, h) << c.state << " " << c.mount;
        EXPECT_EQ(p.Location.Y + p.Location.Height, 100) << c.state << " " << c.mount;
    }
}

// The tail of the lists shows where the tongue counts as in. Small creatures pass 0 and -6, which
// is not yet past -7; the next step would be -12, and that frame reports 0 instead. Big ones go
// from -4 to -12 with the same result.
TEST_F(Skelb, TongueReachBySizeOfCreature)
{
    // Kinds 1..4 grow by 6 up to 48, then by 3 and turn at 66; they come back by
    // 3 above 44 and by 6 below, and are in once past -7.
    const std::vector<int> small =
        join({steps(6, 48, 6), steps(51, 66, 3), steps(63, 42, -3), steps(36, -6, -6), {0}});
    // Kinds 5..8 grow by 8 up to 56, then by 4 and turn at 80.
    const std::vector<int> big =
        join({steps(8, 56, 8), steps(60, 80, 4), steps(76, 52, -4), steps(44, -4, -8), {0}});
    for (int kind = 1; kind <= 8; kind++)
    {
        SetUp();
        rider(kind);
        EXPECT_EQ(tongueLengths(1), kind <= 4 ? small : big) << kind;
        // One sound for the whole trip, so it belongs to the press and not to the frames after it.
        EXPECT_EQ(rec.sound.played(), std::vector<int>{50}) << kind;
        EXPECT_FALSE(Player[1].TongueRetracting);
    }
}

TEST_F(Skelb, TongueBoxHighInTheAirOrWithUpLowOnTheGround)
{
    struct Case
    {
        int direction;
        bool up, falling;
        // X is the left edge of the tip. Facing right on the ground it is 12 + 34 + 6 = 52; facing
        // left it is 12 - 34 - 6 = -28, less the tip's own width of 16, which gives -44.
        double x, y;
    };
    // The rider is 24 wide at x 0 and 60 high with its top at -60; one frame of
    // tongue is 6 long.
    const Case cases[] = {
        {1, false, false, 12 + 34 + 6, -60 + 30 + 6},
        {-1, false, false, 12 - 34 - 6 - 16, -60 + 30 + 6},
        {1, true, false, 12 + 22 + 6, -60 + 8 + 6},
        {1, false, true, 12 + 22 + 6, -60 + 8 + 6},
    };
    for (const Case& c : cases)
    {
        SetUp();
        Player_t& p = rider(1);
        // The expected positions start from 12, half the rider's width, and mean nothing if that
        // width changes.
        ASSERT_EQ(p.Location.Width, 24);
        p.Direction = c.direction;
        p.Controls.Up = c.up;
        // Vertical speed alone must choose the high tongue, so the falling row leaves Up released
        // and still expects the same box as the row with Up.
        p.Location.SpeedY = c.falling ? 2 : 0;
        frame(1, true);
        EXPECT_EQ(p.TongueBox.X, c.x) << c.direction << c.up << c.falling;
        EXPECT_EQ(p.TongueBox.Y, c.y) << c.direction << c.up << c.falling;
        EXPECT_EQ(p.TongueBox.Width, 16);
        EXPECT_EQ(p.TongueBox.Height, 12);
    }
}

TEST_F(Skelb, CatchPullInAndSwallowAnEnemy)
{
    Player_t& p = rider(1);
    const int n = addNPC(1, 80, -32);

    frame(1, true);
    int frames = 1;
    // The frame limit keeps a missed catch from looping forever; the count is checked right after.
    while (p.MouthNPC == 0 && frames < 20)
    {
        frame(1);
        ++frames;
    }
    // The tip's right edge first touches x 80 at a length of 18.
    EXPECT_EQ(frames, 3);
    // The catch turns the tongue round at once, long before its full reach of 66.
    EXPECT_EQ(p.TongueLength, 18);
    EXPECT_EQ(p.MouthNPC, n);
    EXPECT_EQ(NPC[n].Effect, 5);
    EXPECT_EQ(NPC[n].Effect2, 1);
    EXPECT_TRUE(p.TongueRetracting);
    // The 32 wide NPC is centred on the 16 wide tip and then moved 4 to the right. With the tip at
    // 12 + 34 + 18 = 64 this puts it at 60.
    EXPECT_EQ(NPC[n].Location.X, p.TongueBox.X - 16 + 8 + 4);
    EXPECT_EQ(NPC[n].Location.Y, p.TongueBox.Y - 16 + 6);

    // It rides the tip back in...
    frame(1);
    EXPECT_EQ(p.TongueLength, 12);
    EXPECT_EQ(NPC[n].Location.X, p.TongueBox.X - 16 + 12);
    while (p.MountState != 0 && frames < 40)
    {
        frame(1);
        ++frames;
    }
    // ... and is swallowed the frame the tongue is in.
    EXPECT_EQ(NPC[n].Killed, 9);
    EXPECT_NE(std::find(NPCQueues::Killed.begin(), NPCQueues::Killed.end(), n), NPCQueues::Killed.end());
    EXPECT_EQ(p.MouthNPC, 0);
    EXPECT_EQ(Coins, 1);
    EXPECT_GT(Score, 0);
    EXPECT_EQ(p.ThrowCooldown, 30);
    EXPECT_EQ(rec.sound.played(), (std::vector<int>{50, 55}));

    // No new tongue until the cooldown is over.
    for (int i = 0; i < 29; i++)
    {
        // Run is pressed on odd i and released on even i, so each press is a fresh one that the
        // cooldown alone turns down. The loop ends on i = 28, a released frame, which lets the
        // press on the thirtieth frame count.
        frame(1, i % 2 == 1);
        ASSERT_EQ(p.MountState, 0) << i;
    }
    frame(1, true);
    EXPECT_EQ(p.MountState, 1);
}

TEST_F(Skelb, WhatTheTongueLeavesAlone)
{
    struct Case
    {
        const char* what;
        int type;
        // A plain function pointer is enough because the lambdas capture nothing. Each one changes
        // the NPC after addNPC has made it, so the rows differ from a catchable NPC in one
        // property or in the type.
        void (*set)(NPC_t&);
    };
    const Case cases[] = {
        {"inactive", 1, [](NPC_t& n) { n.Active = false; }},
        {"generator", 1, [](NPC_t& n) { n.Generator = true; }},
        {"friendly", 1, [](NPC_t& n) { n.Friendly = true; }},
        {"just hit", 1, [](NPC_t& n) { n.NoHitTimer = 3; }},
        {"held by a player", 1, [](NPC_t& n) { n.CarrierPlayer = 2; }},
        {"thrown type 17", 17, [](NPC_t& n) { n.Projectile = true; }},
        {"no-creature trait", 13, [](NPC_t&) {}},
        {"a coin", 10, [](NPC_t&) {}},
        {"an exit", 11, [](NPC_t&) {}},
        {"another creature", 98, [](NPC_t&) {}},
    };
    for (const Case& c : cases)
    {
        SetUp();
        Player_t& p = rider(1);
        // Placed to be within reach on the very first frame: the tip covers x 52 to 68 and y -24
        // to -12, the NPC x 56 to 88 and y -30 to -14. A miss is therefore due to the rule under
        // test and not to the distance.
        const int n = addNPC(c.type, 56, -30, 32, 16);
        c.set(NPC[n]);
        frame(1, true);
        EXPECT_EQ(p.MouthNPC, 0) << c.what;
        EXPECT_EQ(NPC[n].Effect, 0) << c.what;
    }

    // A coin that was set loose is taken.
    SetUp();
    Player_t& p = rider(1);
    const int coin = addNPC(10, 56, -30, 32, 16);
    // Same type and place as the coin refused in the table; the nonzero Special is the whole
    // difference.
    NPC[coin].Special = 1;
    frame(1, true);
    EXPECT_EQ(p.MouthNPC, coin);
}

TEST_F(Skelb, TongueCatchesAnotherPlayerFirst)
{
    Player_t& p = rider(1);
    addNPC(1, 56, -30, 32, 16);
    // Both the NPC and this player overlap the tip in the same frame, so the result shows which is
    // tried first.
    Player_t& b = addPlayer(1, 1, 60, 0);
    b.HoldingNPC = 5;
    frame(1, true);
    EXPECT_EQ(p.MouthPlayer, 2);
    EXPECT_EQ(p.MouthNPC, 0);
    // Being caught makes the player let go of what it was holding.
    EXPECT_EQ(b.HoldingNPC, 0);
    EXPECT_EQ(b.Effect, 9);
    EXPECT_EQ(b.Effect2, 1);
    // Centred on the tip but never below the rider's feet.
    EXPECT_EQ(b.Location.X + b.Location.Width / 2, p.TongueBox.X + 8);
    EXPECT_LE(b.Location.Y + b.Location.Height, 0);

    while (p.MountState != 0)
        frame(1);
    // Effect 9 lasts while the player rides the tongue, and effect 10 takes over once it is in the
    // mouth. Effect2 holds the number of the player whose creature caught it.
    EXPECT_EQ(b.Effect, 10);
    EXPECT_EQ(b.Location.X + b.Location.Width / 2, p.Location.X + p.Location.Width / 2);
    EXPECT_EQ(p.MountTopFrameTimer, 1);
}

TEST_F(Skelb, MouthKeepsConvertsCollectsOrSwallows)
{
    struct Case
    {
        const char* what;
        int kind, type;
        int typeAfter;
        bool kept;
    };
    const Case cases[] = {
        {"a shell is kept", 1, 5, 5, true},
        {"a walker's shell from its owner", 1, 4, 5, true},
        {"a winged one loses its wings", 1, 121, 113, true},
        {"type 136 becomes 137", 1, 136, 137, true},
        {"an enemy is swallowed", 1, 1, 1, false},
        {"kind 8 turns an enemy into a stone", 8, 1, 237, true},
        {"type 166 is never kept", 1, 166, 166, false},
    };
    for (const Case& c : cases)
    {
        SetUp();
        Player_t& p = rider(c.kind);
        // Far from the tongue and put straight into the mouth while the tongue is in, so one frame
        // is enough for the mouth to decide.
        const int n = addNPC(c.type, 100, -100);
        NPC[n].Special = 7;
        p.MouthNPC = n;
        frame(1);
        EXPECT_EQ(NPC[n].Type, c.typeAfter) << c.what;
        EXPECT_EQ(p.MouthNPC, c.kept ? n : 0) << c.what;
        if (c.kept)
        {
            EXPECT_EQ(NPC[n].Effect, 6) << c.what;
            // A kept NPC stays in its slot, inactive and in effect 6, until it is spat out.
            EXPECT_FALSE(NPC[n].Active) << c.what;
            // The height must be that of the new type, so a conversion has to resize the box as
            // well as change Type.
            EXPECT_EQ(NPC[n].Location.Height, NPCHeight(c.typeAfter)) << c.what;
        }
        else
            EXPECT_EQ(NPC[n].Killed, 9) << c.what;
    }
    // Special values set while held.
    SetUp();
    rider(1);
    const int n = addNPC(136, 100, -100);
    Player[1].MouthNPC = n;
    frame(1);
    // The change from 136 to 137 also sets Special to 250, while the winged type below has its
    // Special of 3 cleared.
    EXPECT_EQ(NPC[n].Special, 250);
    SetUp();
    rider(1);
    const int w = addNPC(121, 100, -100);
    NPC[w].Special = 3;
    Player[1].MouthNPC = w;
    frame(1);
    EXPECT_EQ(NPC[w].Special, 0);
}

TEST_F(Skelb, KindSevenTurnsAnEnemyIntoAVegetableKeptCentred)
{
    Player_t& p = rider(7);
    const int n = addNPC(1, 100, -100, 32, 32);
    p.MouthNPC = n;
    frame(1);
    const int t = NPC[n].Type;
    // Nine types are accepted, so the test does not depend on which one is picked. As their sizes
    // may differ, the centre is compared and not the corner: 100 + 16 = 116 and -100 + 16 = -84.
    EXPECT_TRUE(t == 92 || (t >= 139 && t <= 146)) << t;
    EXPECT_EQ(NPC[n].Location.X + NPC[n].Location.Width / 2, 116);
    EXPECT_EQ(NPC[n].Location.Y + NPC[n].Location.Height / 2, -84);
    EXPECT_EQ(p.MouthNPC, n);
    EXPECT_EQ(NPC[n].Effect, 6);
}

TEST_F(Skelb, ABonusInTheMouthIsCollected)
{
    Player_t& p = rider(1);
    const int coin = addNPC(10, 100, -100);
    p.MouthNPC = coin;
    frame(1);
    EXPECT_EQ(p.MouthNPC, 0);
    EXPECT_EQ(NPC[coin].Killed, 9);
    // Swallowing an enemy pays one coin as well, so this count cannot tell the two apart; the
    // sound and the cooldown below do.
    EXPECT_EQ(Coins, 1);
    // collected, not swallowed: no gulp and no cooldown
    const std::vector<int> played = rec.sound.played();
    EXPECT_EQ(std::count(played.begin(), played.end(), 55), 0);
    EXPECT_EQ(p.ThrowCooldown, 0);
}

TEST_F(Skelb, AbilitiesByWhatTheMouthHoldsAndByKind)
{
    struct Case
    {
        int kind, type;
        // Abilities come from the type in the mouth or from the creature's kind. Kind 1 gets
        // nothing from type 5, while kinds 2, 3 and 4 turn that same shell into wings, pound and
        // fire, and kind 5 into all three.
        bool fire, wings, pound;
    };
    const Case cases[] = {
        {1, 194, true, true, true},   {1, 195, false, true, true},  {1, 7, true, false, false},
        {1, 115, false, true, false}, {1, 116, false, false, true}, {1, 5, false, false, false},
        {2, 5, false, true, false},   {3, 5, false, false, true},   {4, 5, true, false, false},
        {5, 5, true, true, true},
    };
    for (const Case& c : cases)
    {
        SetUp();
        Player_t& p = rider(c.kind);
        const int n = addNPC(c.type, 100, -100);
        p.MouthNPC = n;
        frame(1);
        EXPECT_EQ(p.MountBreathesFire, c.fire) << c.kind << " " << c.type;
        EXPECT_EQ(p.MountHasWings, c.wings) << c.kind << " " << c.type;
        EXPECT_EQ(p.MountCanPound, c.pound) << c.kind << " " << c.type;
        if (c.wings)
        {
            EXPECT_TRUE(p.MayFly);
            EXPECT_TRUE(p.Flying);
            // Gaining wings also fills the flight timer and the run charge, so the rider can take
            // off without a run-up.
            EXPECT_EQ(p.FlightTimer, 300);
            EXPECT_EQ(p.RunCharge, 1000);
        }
    }
    // An empty mouth gives nothing, even to a winged kind.
    SetUp();
    Player_t& p = rider(5);
    frame(1);
    EXPECT_FALSE(p.MountHasWings || p.MountCanPound || p.MountBreathesFire);
}

TEST_F(Skelb, SpitShellsAndOtherNPCs)
{
    struct Case
    {
        const char* what;
        int type;
        bool fire, down;
        double speedX, speedY;
        bool projectile;
    };
    const double shell = Physics.ShellSpeed;
    const Case cases[] = {
        {"a shell is kicked", 5, false, false, shell, 0, false},
        {"a cold type-24 shell even with fire", 24, true, false, shell, 0, false},
        {"anything else flies", 96, false, false, 7, -1.3, true},
        {"dropped with Down on the ground", 5, false, true, 0, 0, false},
        {"dropped, not thrown", 96, false, true, 0, 0, false},
        {"the stone is always thrown", 237, false, true, 0.6 * shell, 0, true},
    };
    for (const Case& c : cases)
    {
        SetUp();
        Player_t& p = rider(1);
        p.MountTopX = 10;
        p.MountTopY = 20;
        const int n = addNPC(c.type, 100, -100);
        p.MouthNPC = n;
        NPC[n].Effect = 6;
        NPC[n].Effect2 = 1;
        NPC[n].Active = false;
        // The fields above rebuild an NPC held in the mouth by hand. The queues are told about it
        // while it is inactive, so that finding it in Active later shows the spit put it back.
        NPCQueues::update(n);
        p.MountBreathesFire = c.fire;
        p.Controls.Down = c.down;
        SkelbSpit(1);
        const NPC_t& m = NPC[n];
        EXPECT_EQ(p.MouthNPC, 0) << c.what;
        EXPECT_EQ(m.Killed, 0) << c.what;
        EXPECT_TRUE(m.Active) << c.what;
        EXPECT_EQ(NPCQueues::Active.count(n), 1u) << c.what;
        EXPECT_EQ(m.Effect, 0) << c.what;
        EXPECT_EQ(m.StateCode, 5) << c.what;
        // Measured from the rider's top left corner plus the head offset: 0 + 10 + 32 = 42 across
        // and -60 + 20 - 2 = -42 down.
        EXPECT_EQ(m.Location.X, 0 + 10 + 32) << c.what;
        EXPECT_EQ(m.Location.Y, -60 + 20 - 2) << c.what;
        // Down drops the catch with no speed, except for the stone, which leaves at 0.6 of the
        // shell speed either way.
        EXPECT_DOUBLE_EQ(m.Location.SpeedX, c.speedX) << c.what;
        EXPECT_DOUBLE_EQ(m.Location.SpeedY, c.speedY) << c.what;
        EXPECT_EQ(m.Projectile, c.projectile) << c.what;
        // Shorter than the 30 frames that follow swallowing.
        EXPECT_EQ(p.ThrowCooldown, 20) << c.what;
        EXPECT_EQ(p.MountTopFrameTimer, -1) << c.what;
        EXPECT_EQ(rec.sound.played(), std::vector<int>{38}) << c.what;
        // A kicked shell's own kick sound is held back.
        EXPECT_EQ(SoundPause[9], (c.type == 5 && !c.down) || c.type == 24 ? 2 : 0) << c.what;
    }
}

TEST_F(Skelb, FireSpitTurnsAShellIntoThreeFireballsAndEndsTheAbilities)
{
    Player_t& p = rider(1);
    p.Direction = -1;
    const int n = addNPC(5, 100, -100);
    p.MouthNPC = n;
    p.MountBreathesFire = true;
    p.MountHasWings = true;
    p.MountCanPound = true;
    p.MayFly = p.Flying = true;
    SkelbSpit(1);
    EXPECT_EQ(NPC[n].Killed, 9);
    // The fireballs take three new slots after the shell, which keeps its own slot and is marked
    // killed. The loop below would read unused slots if this did not hold.
    ASSERT_EQ(numNPCs, n + 3);
    const double speeds[3][2] = {{-5, -0.8}, {-5.5, 0}, {-5, 0.8}};
    for (int i = 0; i < 3; i++)
    {
        const NPC_t& f = NPC[n + 1 + i];
        EXPECT_EQ(f.Type, 108);
        EXPECT_TRUE(f.Active);
        EXPECT_EQ(f.Direction, -1);
        EXPECT_EQ(f.Location.Width, 32);
        // A fireball 32 wide at -32 ends at x 0, the rider's left edge, since the rider faces
        // left.
        EXPECT_EQ(f.Location.X, -32);
        EXPECT_DOUBLE_EQ(f.Location.SpeedX, speeds[i][0]);
        EXPECT_DOUBLE_EQ(f.Location.SpeedY, speeds[i][1]);
    }
    // Breathing fire has its own sound in place of the 38 of an ordinary spit.
    EXPECT_EQ(rec.sound.played(), std::vector<int>{42});
    EXPECT_FALSE(p.MountBreathesFire || p.MountHasWings || p.MountCanPound || p.MayFly || p.Flying);

    // The fireballs that do not fit in a full NPC table are left out.
    SetUp();
    rider(1);
    // Slots are numbered from 1 to maxNPCs, so this leaves exactly two free and the third fireball
    // has nowhere to go.
    const int last = maxNPCs - 2;
    numNPCs = last;
    NPC[last] = NPC_t();
    NPC[last].Type = 5;
    Player[1].MouthNPC = last;
    Player[1].MountBreathesFire = true;
    SkelbSpit(1);
    EXPECT_EQ(numNPCs, maxNPCs);
    EXPECT_EQ(NPC[maxNPCs - 1].Type, 108);
    EXPECT_EQ(NPC[maxNPCs].Type, 108);
    // These slots were filled directly, so they and the count are cleared by hand before another
    // test uses the table.
    for (int i = last; i <= maxNPCs; i++)
        NPC[i] = NPC_t();
    numNPCs = 0;
}

TEST_F(Skelb, SpitAPlayerOutSliding)
{
    struct Case
    {
        int direction;
        bool down;
        double speedX, speedY;
    };
    const Case cases[] = {
        {1, false, 7 + 0.6, 0.3 * -2 - 3}, {-1, false, -7 + 0.6, 0.3 * -2 - 3}, {1, true, 0.6, 0.3 * -2 + 1}};
    for (const Case& c : cases)
    {
        SetUp();
        Player_t& p = rider(1);
        p.Direction = c.direction;
        p.Controls.Down = c.down;
        p.Location.SpeedX = 2;
        p.Location.SpeedY = -2;
        p.Section = 0;
        Player_t& b = addPlayer(1, 2, 500, 500);
        // Effect 10 with Effect2 set to 1 is how a player held in the mouth of player 1 looks.
        b.Effect = 10;
        b.Effect2 = 1;
        b.Section = 3;
        p.MouthPlayer = 2;
        SkelbSpit(1);
        EXPECT_EQ(p.MouthPlayer, 0);
        EXPECT_EQ(b.Effect, 0);
        // The section is taken from the rider, as the caught player may have come from another
        // one.
        EXPECT_EQ(b.Section, 0);
        EXPECT_TRUE(b.Sliding);
        EXPECT_TRUE(b.Bumped);
        EXPECT_EQ(b.Direction, -c.direction);
        EXPECT_EQ(b.Location.Height, Physics.DuckHeight[1][2]);
        // The rider passes on 0.3 of its speed: 0.3 * 2 = 0.6, plus 7 in the direction it faces,
        // gives 7.6 or -6.4. With Down the 7 is left out.
        EXPECT_DOUBLE_EQ(b.Location.SpeedX, c.speedX);
        EXPECT_DOUBLE_EQ(b.Location.SpeedY, c.speedY);
        // Dropped with Down, the player has its feet level with the rider's at 0; otherwise it
        // starts 1 below the rider's top, at -59.
        EXPECT_EQ(b.Location.Y, c.down ? -b.Location.Height : -60 + 1);
        EXPECT_EQ(rec.sound.played(), std::vector<int>{38});
    }
}

TEST_F(Skelb, RunWithAFullMouthSpits)
{
    Player_t& p = rider(1);
    const int n = addNPC(5, 100, -100);
    p.MouthNPC = n;
    // A frame without Run lets the mouth settle the shell first and leaves the button released, so
    // the next press is a new one and spits instead of sending the tongue out.
    frame(1);
    ASSERT_EQ(NPC[n].Effect, 6);
    frame(1, true);
    EXPECT_EQ(p.MouthNPC, 0);
    EXPECT_EQ(p.MountState, 0);
    EXPECT_EQ(NPC[n].Effect, 0);
    EXPECT_TRUE(NPC[n].Active);
}

TEST_F(Skelb, PoundHitsNearbyNPCsMakesSmokeAndMayBreakBlocks)
{
    struct Case
    {
        const char* what;
        double speedY;
        bool breakBlocks, shakeOption;
        int mountKind;
        bool pounds, breaks, shakes;
    };
    // The speeds lie on either side of the limit: 3 does nothing even with both options on, and
    // 3.5 already pounds. Blocks break in the rows that ask for it, and the shake needs its option
    // as well.
    const Case cases[] = {
        {"too slow", 3, true, true, 3, false, false, false},
        {"landing pound", 3.5, false, true, 3, true, false, false},
        {"ground pound", 6, true, false, 3, true, true, false},
        {"ground pound with the shake option", 6, true, true, 3, true, true, true},
    };
    for (const Case& c : cases)
    {
        SetUp();
        g_config.extra_screen_shake = c.shakeOption;
        Player_t& p = rider(1);
        p.Location.SpeedY = c.speedY;
        // The rider's centre is at x 12, its feet at y 0; a bumped shell
        // jumps up.
        const int near = addNPC(5, 60, -20, 32, 32);
        const int far = addNPC(5, 120, -20, 32, 32);
        const int below = addBlock(4, 0, -8, 32, 32);
        // A value the pound would not produce, so a change to 12 shows it was written. 12 is the
        // bottom of the near shell, -20 + 32.
        Block[0].Location.Y = -1000;
        SkelbPound(1, c.mountKind, c.breakBlocks);
        EXPECT_EQ(NPC[near].Location.SpeedY, c.pounds ? -5 : 0) << c.what;
        // the hit of a bumping block reads the block's top from the scratch block
        EXPECT_EQ(Block[0].Location.Y, c.pounds ? 12 : -1000) << c.what;
        EXPECT_EQ(NPC[far].Location.SpeedY, 0) << c.what;
        EXPECT_EQ(Block[below].BreakAfterShake, c.breaks) << c.what;
        // At least two, one puff for each side; hits may add further effects.
        EXPECT_EQ(numEffects >= 2, c.pounds) << c.what;
        const std::vector<int> played = rec.sound.played();
        EXPECT_EQ(std::count(played.begin(), played.end(), 37), c.pounds ? 1 : 0) << c.what;
        EXPECT_EQ(rec.scene.shakes.size(), c.shakes ? 1u : 0u) << c.what;
        // The configuration is global, so the option is switched off again after each row.
        g_config.extra_screen_shake = false;
    }
}

TEST_F(Skelb, PoundSmokeGoesBothWays)
{
    Player_t& p = rider(1);
    p.Location.SpeedY = 5;
    SkelbPound(1, 3, false);
    ASSERT_EQ(numEffects, 2);
    EXPECT_EQ(Effect[1].Type, 10);
    // The two puffs start next to each other at the rider's centre, x 12, and move apart at speed
    // 2. Their top is 16 above the feet.
    EXPECT_EQ(Effect[1].Location.X, 12 - 32);
    EXPECT_EQ(Effect[1].Location.SpeedX, -2);
    EXPECT_EQ(Effect[2].Location.X, 12);
    EXPECT_EQ(Effect[2].Location.SpeedX, 2);
    EXPECT_EQ(Effect[2].Location.Y, -16);
}

TEST_F(Skelb, VehiclePoundSparesCharacterBlocksWithTheFix)
{
    for (const bool fix : {false, true})
    {
        SetUp();
        g_config.fix_vehicle_char_switch = fix;
        Player_t& p = addPlayer(1, 2, 0, 0);
        p.Location.SpeedY = 6;
        const int b = addBlock(622, 0, -8, 32, 32);
        // The player was never given a mount here, so the kind passed in, 2 for the vehicle,
        // decides the rule. Block type 622 breaks with the option off and is left whole with it
        // on.
        SkelbPound(1, 2, true);
        EXPECT_EQ(Block[b].BreakAfterShake, !fix) << fix;
        g_config.fix_vehicle_char_switch = false;
    }
}

} // namespace
