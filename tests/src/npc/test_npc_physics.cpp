// The free NPC's physics: walking on ground, cliff edges, slopes, conveyors,
// NPCs meeting NPCs, held objects, effect states and blocks bumped by NPCs.
#include "npc_fixture.h"

#include <algorithm>

#include "config/config.h"
#include "globals/npc_types.h"
#include "globals/physics.h"
#include "globals/type_tables.h"
#include "npc/npc_physics.h"
#include "npc/npc_queues.h"
#include "npc/npc_update.h"
#include "main/trees/trees.h"

namespace
{

class NPCPhysics : public NPCTest
{
protected:
    static int awake(double x, double y, int type, int direction = 1)
    {
        const int n = NPCTest::awake(x, y, type, direction);
        NPCQueues::update(n);
        return n;
    }

    static void row(double x0, double y, int count, int type = 1)
    {
        for (int i = 0; i < count; ++i)
            addBlock(x0 + 32.0 * i, y, 0, type);
    }

    // Frames of the whole pass; the NPCs are kept awake.
    static void frames(int count)
    {
        for (int f = 0; f < count; ++f)
        {
            for (int i = 1; i <= numNPCs; ++i)
                NPC[i].TimeLeft = 100;
            UpdateNPCs();
        }
    }

    static double bottom(int n) { return NPC[n].Location.Y + NPC[n].Location.Height; }
};

} // namespace

TEST_F(NPCPhysics, WalkerKeepsItsSpeedOnFlatGround)
{
    row(0, 64, 20);
    const int n = awake(100, 31.99, 1);
    frames(50);
    EXPECT_NEAR(bottom(n), 64 - 0.01, 1e-9);
    EXPECT_EQ(NPC[n].Location.SpeedY, 0.0);
    // the pass narrows a 32-wide NPC to 31.97 around its centre first
    EXPECT_NEAR(NPC[n].Location.X, 100.015 + 50 * 1.2, 1e-3);
    EXPECT_EQ(NPC[n].Pinched.Side1, 2); // the floor contact counter is refreshed every frame
}

TEST_F(NPCPhysics, CliffEdgeTurnsOrDropsByType)
{
    struct Case
    {
        int type;
        bool turns;
    } cases[] = {{6, true}, {1, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        SetUp();
        row(0, 64, 6); // ground ends at x = 192
        const int n = awake(120, 32, c.type);
        frames(150);
        if (c.turns)
        {
            EXPECT_NEAR(bottom(n), 63.99, 1e-9);
            EXPECT_LT(NPC[n].Location.X + NPC[n].Location.Width, 192 + 17);
            EXPECT_GT(NPC[n].Location.X, -17);
        }
        else
            EXPECT_GT(NPC[n].Location.Y, 200);
    }
}

TEST_F(NPCPhysics, WalkersFollowEachSlopeKindUpAndDown)
{
    // slope 300 runs from its top-left corner down to its bottom-right, 299 the mirror
    struct Case
    {
        const char* name;
        int slope;
        int direction;
        double startX;
        double endBottom;
    } cases[] = {
        {"down a +1 slope", 300, 1, -120, 96},
        {"up a +1 slope", 300, -1, 120, 64},
        {"down a -1 slope", 299, -1, 120, 96},
        {"up a -1 slope", 299, 1, -120, 64},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetUp();
        const bool highLeft = c.slope == 300;
        row(-160, highLeft ? 64 : 96, 5);
        const int s = addBlock(0, 64, 0, c.slope);
        row(32, highLeft ? 96 : 64, 5);
        const double startTop = (c.startX < 0) == highLeft ? 64 : 96;
        const int n = awake(c.startX, startTop - 32 - 0.01, 1, c.direction);
        bool sawSlope = false;
        for (int f = 0; f < 200 && !sawSlope; ++f)
        {
            frames(1);
            if (NPC[n].SlopeBlock == s)
            {
                sawSlope = true;
                const NPC_t& m = NPC[n];
                const double footX = c.slope == 300 ? m.Location.X : m.Location.X + m.Location.Width;
                double t = (footX - 0) / 32;
                if (c.slope == 299)
                    t = 1 - t;
                t = std::max(0.0, t);
                EXPECT_NEAR(bottom(n), 64 + 32 * t - 0.1, 1e-9);
            }
        }
        EXPECT_TRUE(sawSlope);
        frames(80); // on to the flat beyond the slope
        EXPECT_EQ(NPC[n].SlopeBlock, 0);
        EXPECT_NEAR(bottom(n), c.endBottom - 0.01, 0.2);
        EXPECT_EQ(NPC[n].Direction, c.direction);
    }
}

TEST_F(NPCPhysics, ConveyorCarriesAndKeepsSpeedInTheAir)
{
    const int b = addBlock(0, 64);
    Block[b].Location.SpeedX = 2;
    const int n = awake(0, 32.2, 22); // friction type: no walking speed of its own
    NPC[n].Location.SpeedY = 0.26;
    double hit = 0;
    int hitBlock = 0;
    float hitSpeed = 0;
    NPCBlockLogic(n, hit, hitBlock, hitSpeed, 0, 1.0f);
    EXPECT_EQ(hitBlock, b);
    EXPECT_NEAR(NPC[n].ConveyorSpeed, 2.0f, 1e-5);
    EXPECT_NEAR(NPC[n].Location.X, 2.0, 1e-5);

    // off the ground: 3 is kept minus 0.1 per frame down to just under 2.1
    const int m = awake(500, -500, 22);
    NPC[m].ConveyorSpeed = 3;
    float expected = 3;
    for (int f = 0; f < 12; ++f)
    {
        const double x = NPC[m].Location.X;
        hit = 0;
        hitBlock = 0;
        NPCBlockLogic(m, hit, hitBlock, hitSpeed, 0, 1.0f);
        if (expected >= 2.1f)
            expected -= 0.1f;
        EXPECT_FLOAT_EQ(NPC[m].ConveyorSpeed, expected);
        EXPECT_NEAR(NPC[m].Location.X - x, expected, 1e-5);
    }
    EXPECT_LT(NPC[m].ConveyorSpeed, 2.1f);

    // a carried speed below 1 is lost at once
    NPC[m].ConveyorSpeed = 0.9f;
    NPCBlockLogic(m, hit, hitBlock, hitSpeed, 0, 1.0f);
    EXPECT_EQ(NPC[m].ConveyorSpeed, 0.0f);
}

TEST_F(NPCPhysics, WalkersThatMeetTurn)
{
    // the one behind started this frame touching the one in front
    struct Case
    {
        const char* name;
        bool aBehind;
        int dirA;
        double speedA;
        int dirB;
        double speedB;
        bool turnA, turnB;
    } cases[] = {
        {"head-on", true, 1, 1.2, -1, -1.2, true, true},
        {"catching up", true, 1, 1.2, 1, 0.5, true, false},
        {"caught up by a faster one", false, 1, 0.5, 1, 1.2, false, true},
        {"equally fast", true, 1, 1.2, 1, 1.2, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetUp();
        const int a = awake(c.aBehind ? c.speedA : 32 + c.speedA, 0, 1, c.dirA);
        const int b = awake(c.aBehind ? 32 + c.speedB : c.speedB, 0, 1, c.dirB);
        NPC[a].Location.SpeedX = c.speedA;
        NPC[b].Location.SpeedX = c.speedB;
        NPC[a].Location.SpeedY = NPC[b].Location.SpeedY = 0;
        NPCCollide(a);
        EXPECT_EQ(NPC[a].Flags.TurnAround, c.turnA);
        EXPECT_EQ(NPC[b].Flags.TurnAround, c.turnB);
        EXPECT_TRUE(NPC[a].Flags.Blocked);
    }

    // one standing still starts no contact itself
    SetUp();
    const int still = awake(0, 0, 1);
    const int other = awake(30, 0, 1, -1);
    NPC[still].Location.SpeedX = NPC[still].Location.SpeedY = 0;
    NPCCollide(still);
    EXPECT_FALSE(NPC[still].Flags.TurnAround);
    EXPECT_FALSE(NPC[other].Flags.TurnAround);
}

TEST_F(NPCPhysics, HeldObjectSparesWhatItsHolderStandsOn)
{
    // the switch NPC is the one type whose hit is built already; a held object
    // never hits it, nor anything its holder stands on
    const int held = awake(0, 0, 1);
    NPC[held].CarrierPlayer = 1;
    NPC[held].SparedPlayer = 1;
    const int sw = awake(10, 0, 32);
    NPCCollideHeld(held);
    EXPECT_EQ(NPC[sw].Killed, 0);
}

TEST_F(NPCPhysics, EffectStatesRunTheirLengthAndEnd)
{
    // rising out of a block: one unit per frame to the type's height
    {
        const int n = awake(0, 100, 9);
        const int h = NPC[n]->GfxHeight > 0 ? NPC[n]->GfxHeight : NPC[n]->Height;
        NPC[n].Effect = 1;
        NPC[n].Location.Height = 0;
        int count = 0;
        while (NPC[n].Effect == 1 && count < 1000)
        {
            NPCEffects(n);
            ++count;
        }
        EXPECT_EQ(count, h);
        EXPECT_EQ(NPC[n].Location.Height, NPC[n]->Height);
        EXPECT_EQ(NPC[n].Location.Y + NPC[n].Location.Height, 100.0);
    }

    // dropping out of a block: 32 frames, 32 high, set on a block it ends in
    struct Drop
    {
        bool invisible;
        double endY;
    } drops[] = {{false, 60 - 32 - 0.1}, {true, 32}};
    for (const Drop& d : drops)
    {
        SCOPED_TRACE(d.invisible);
        SetUp();
        const int b = addBlock(0, 60);
        Block[b].Invis = d.invisible;
        const int n = awake(0, 0, 1);
        NPC[n].Location.Height = 20;
        NPC[n].Effect = 3;
        for (int f = 0; f < 31; ++f)
            NPCEffects(n);
        EXPECT_EQ(NPC[n].Effect, 3);
        NPCEffects(n);
        EXPECT_EQ(NPC[n].Effect, 0);
        EXPECT_EQ(NPC[n].Location.Height, 32);
        EXPECT_NEAR(NPC[n].Location.Y, d.endY, 1e-9);
    }

    // a generator push to the left: items by 1.8, walkers by 1.2, then the spawned layer
    for (int type : {9, 1})
    {
        SCOPED_TRACE(type);
        SetUp();
        const int n = awake(100, 0, type);
        NPC[n].Effect = 4;
        NPC[n].EffectArg2 = 2;
        NPC[n].SpecialX = 100; // the generator's left edge
        NPCEffects(n);
        EXPECT_NEAR(NPC[n].Location.X, type == 9 ? 98.2 : 98.8, 1e-6);
        int count = 1;
        while (NPC[n].Effect == 4 && count < 100)
        {
            NPCEffects(n);
            ++count;
        }
        EXPECT_EQ(NPC[n].Effect, 0);
        EXPECT_LE(NPC[n].Location.X + 32, 100.0);
        EXPECT_EQ(NPC[n].Layer, 2);
        EXPECT_EQ(NPC[n].SpecialX, 0);
    }

    // countdown states: the tongue's 5 frames and the waiting state's timer
    struct Countdown
    {
        int effect;
        int arg;
        int frames;
    } countdowns[] = {{5, 5, 5}, {8, 3, 3}};
    for (const Countdown& c : countdowns)
    {
        SCOPED_TRACE(c.effect);
        SetUp();
        const int n = awake(0, 0, 1);
        NPC[n].Effect = c.effect;
        if (c.effect == 5)
            NPC[n].EffectArg2 = uint8_t(c.arg);
        else
            NPC[n].Effect2 = c.arg;
        for (int f = 1; f < c.frames; ++f)
            NPCEffects(n);
        EXPECT_EQ(NPC[n].Effect, c.effect);
        NPCEffects(n);
        EXPECT_EQ(NPC[n].Effect, 0);
        EXPECT_EQ(NPC[n].Effect2, 0);
        EXPECT_EQ(NPC[n].EffectArg2, 0);
    }

    // an unknown code freezes the NPC
    SetUp();
    const int n = awake(5, 6, 1);
    NPC[n].Effect = 7;
    NPC[n].Effect2 = 4;
    NPCEffects(n);
    EXPECT_EQ(NPC[n].Effect, 7);
    EXPECT_EQ(NPC[n].Effect2, 4);
    EXPECT_EQ(NPC[n].Location.X, 5);
    EXPECT_EQ(NPC[n].Location.Y, 6);
}

TEST_F(NPCPhysics, ThrownShellBumpsTheBlockAboveIt)
{
    struct Case
    {
        double speedY;
        bool bumps;
    } cases[] = {{-5, true}, {-0.01, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.speedY);
        SetUp();
        const int b = addBlock(0, 0);
        const int n = awake(0, 31, 5);
        NPC[n].Projectile = true;
        NPC[n].Location.SpeedX = 0;
        NPC[n].Location.SpeedY = c.speedY;
        if (!c.bumps)
            NPC[n].Location.Y = 32 - 0.005; // barely inside, coming from just below
        treeNPCUpdate(n);
        const size_t heard = rec.sound.played().size();
        double hit = 0;
        int hitBlock = 0;
        float hitSpeed = 0;
        NPCBlockLogic(n, hit, hitBlock, hitSpeed, 0, 1.0f);
        const std::vector<int> sounds = rec.sound.played();
        const bool played3 = std::find(sounds.begin() + long(heard), sounds.end(), 3) != sounds.end();
        EXPECT_EQ(played3, c.bumps);
        EXPECT_EQ(NPC[n].Projectile, c.bumps);
        EXPECT_NEAR(NPC[n].Location.Y, 32.01, 1e-9);
        EXPECT_NE(NPC[n].Pinched.Side3, 0);
        (void)b;
    }
}

TEST_F(NPCPhysics, LandingOnAPlainBlockRunsEachTypesOwnRule)
{
    // the block step lets types that no rule names skip the per-type rules:
    // every type a landing rule names must still meet its rule on a plain block
    struct Case
    {
        const char* name;
        int type;
        bool thrown;
        double speedY;
        int special, special2, special3, special4;
        bool thrownAfter; // a thrown NPC that lands is no longer thrown
    } cases[] = {
        {"plain walker: nothing", NpcType::Walker, false, 2, 0, 0, 0, 0, false},
        {"goal tape", NpcType::GoalTape, false, 2, 1, 0, 0, 0, false},
        {"dashing swimmer", NpcType::DashingSwimmer1, false, 2, 0, 0, 0, 1, false},
        {"falling crusher", NpcType::FallingCrusher, false, 2, 2, 0, 0, 0, false},
        {"chaser spawn", NpcType::ChaserSpawn, false, 2, 1, 0, 0, 0, false},
        {"thrown door maker", NpcType::DoorMaker, true, 2, 0, 0, 1, 0, false},
        {"mount container falling fast", NpcType::MountContainer, false, 3, 0, 1, 0, 0, false},
        {"thrown bomb", NpcType::Bomb, true, 2, 1000, 0, 0, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetUp();
        addBlock(0, 64, 0, 1);
        const int n = awake(0, 0, c.type);
        NPC_t& npc = NPC[n];
        npc.Location.Width = 32;
        npc.Location.Height = 32;
        npc.Location.Y = 64 - 32 + c.speedY - 1; // one unit into the block, from above
        npc.Location.SpeedX = 0;
        npc.Location.SpeedY = c.speedY;
        npc.Projectile = c.thrown;
        npc.Special = npc.Special2 = npc.Special3 = npc.Special4 = 0;
        treeNPCUpdate(n);
        double hit = 0;
        int hitBlock = 0;
        float hitSpeed = 0;
        NPCBlockLogic(n, hit, hitBlock, hitSpeed, 0, 1.0f);
        EXPECT_EQ(hitBlock, 1);
        EXPECT_EQ(npc.Special, c.special);
        EXPECT_EQ(npc.Special2, c.special2);
        EXPECT_EQ(npc.Special3, c.special3);
        EXPECT_EQ(npc.Special4, c.special4);
        EXPECT_EQ(npc.Projectile, c.thrownAfter);
    }
}

TEST_F(NPCPhysics, AWalkerMeetsEachBlockTraitsOwnRule)
{
    // a plain walker against one block whose type or state carries one trait:
    // the block step takes a short path for plain blocks, and each trait must
    // still change what the walker meets
    enum Trait
    {
        None,
        Invisible,
        PlayerBlock,
        Lava,
        FloorSlope,
        CeilingSlope,
        Sizable,
        TopOnly,
        ConveyorInside,
    };
    struct Case
    {
        const char* name;
        Trait trait;
        double x, y, speedX, speedY;
        int floorBlock;
        double endX, endY;
        bool killed;
    } cases[] = {
        // from above (the block is 0..32 by 64..96, the walker 32 by 32)
        {"plain block: lands", None, 0, 33, 0, 2, 1, 0, 33, false},
        {"invisible block: falls through", Invisible, 0, 33, 0, 2, 0, 0, 33, false},
        {"a player's block: falls through", PlayerBlock, 0, 33, 0, 2, 0, 0, 33, false},
        {"lava: dies", Lava, 0, 33, 0, 2, 1, 0, 33, true},
        {"floor slope: stands on the slope", FloorSlope, 0, 33, 0, 2, 1, 0, 64 - 32 - 0.1, false},
        // from below, one unit into the block: a ceiling slope sets the walker at its surface
        {"plain ceiling", None, 0, 95, 0, -2, 0, 0, 96.01, false},
        {"ceiling slope", CeilingSlope, 0, 95, 0, -2, 0, 0, 96, false},
        // from the left, three units into the block: a wall pushes the walker out
        {"plain wall", None, -29, 64, 4, 0, 0, -32.01, 64, false},
        {"sizable block: no wall", Sizable, -29, 64, 4, 0, 0, -29, 64, false},
        {"top-only block: no wall", TopOnly, -29, 64, 4, 0, 0, -29, 64, false},
        // already inside: a conveyor's block puts the walker out to the nearer side
        {"inside a conveyor", ConveyorInside, 8, 64, 0, 0, 0, 32.01, 64, false},
    };
    constexpr int type = 1;
    ASSERT_FALSE(BlockSlope[type] || BlockSlope2[type] || BlockKills[type] || BlockIsSizable[type] ||
                 BlockOnlyHitspot1[type] || BlockNoClipping[type]);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetUp();
        const int b = addBlock(0, 64, 0, type);
        Block_t& blk = Block[b];
        BlockSlope[type] = c.trait == FloorSlope ? 1 : 0;
        BlockSlope2[type] = c.trait == CeilingSlope ? 1 : 0;
        BlockKills[type] = c.trait == Lava;
        BlockIsSizable[type] = c.trait == Sizable;
        BlockOnlyHitspot1[type] = c.trait == TopOnly;
        refreshBlockContactTraits();
        blk.Invis = c.trait == Invisible;
        blk.TempPlayer = c.trait == PlayerBlock ? 1 : 0;
        blk.TempNPCType = c.trait == ConveyorInside ? NpcType::Conveyor : 0;
        const int n = awake(c.x, c.y, NpcType::Walker);
        NPC_t& npc = NPC[n];
        npc.Location.SpeedX = c.speedX;
        npc.Location.SpeedY = c.speedY;
        treeNPCUpdate(n);
        double hit = 0;
        int hitBlock = 0;
        float hitSpeed = 0;
        NPCBlockLogic(n, hit, hitBlock, hitSpeed, 0, 1.0f);
        BlockSlope[type] = BlockSlope2[type] = 0;
        BlockKills[type] = BlockIsSizable[type] = BlockOnlyHitspot1[type] = false;
        refreshBlockContactTraits();
        EXPECT_EQ(hitBlock, c.floorBlock);
        EXPECT_NEAR(npc.Location.X, c.endX, 1e-9);
        EXPECT_NEAR(npc.Location.Y, c.endY, 1e-9);
        EXPECT_EQ(npc.Killed != 0, c.killed);
    }
}

TEST_F(NPCPhysics, AnNPCsBlockLetsThrownNPCsThroughOrHitsByItsType)
{
    // a block standing for an NPC: one that only players stand on lets thrown
    // NPCs through, and a tank part's block hits what touches it
    constexpr int topOnlyType = NpcType::Walker;
    struct Case
    {
        const char* name;
        int blockNpcType;
        bool thrown;
        int floorBlock;
        bool killed;
    } cases[] = {
        {"players' top: a walker lands", topOnlyType, false, 1, false},
        {"players' top: a thrown walker passes", topOnlyType, true, 0, false},
        {"tank part: the walker is hit", NpcType::TankPart1, false, 1, true},
    };
    NPCTraits_t& traits = NPCTraits[topOnlyType];
    const NPCTraits_t kept = traits;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetUp();
        traits.PlayerBlockTop = true;
        traits.NpcBlockTop = traits.NpcBlock = false;
        const int b = addBlock(0, 64, 0, 1);
        Block[b].TempNPCType = c.blockNpcType;
        const int n = awake(0, 33, NpcType::Walker);
        NPC_t& npc = NPC[n];
        npc.Location.SpeedX = 0;
        npc.Location.SpeedY = 2;
        npc.Projectile = c.thrown;
        treeNPCUpdate(n);
        double hit = 0;
        int hitBlock = 0;
        float hitSpeed = 0;
        NPCBlockLogic(n, hit, hitBlock, hitSpeed, 0, 1.0f);
        traits = kept;
        EXPECT_EQ(hitBlock, c.floorBlock);
        EXPECT_EQ(npc.Killed != 0, c.killed);
    }
}

TEST_F(NPCPhysics, FireballMeltsIceIntoACoinOnlyWithRoom)
{
    for (bool full : {false, true})
    {
        SCOPED_TRACE(full);
        SetUp();
        const int b = addBlock(64, 0, 0, 620);
        const int n = awake(60, 0, 13);
        NPC[n].Projectile = true;
        NPC[n].Location.Width = 16;
        NPC[n].Location.Height = 16;
        NPC[n].Location.SpeedX = 4;
        NPC[n].Location.X = 64 - 16 + 3;
        treeNPCUpdate(n);
        if (full)
            numNPCs = maxNPCs;
        const int before = numNPCs;
        double hit = 0;
        int hitBlock = 0;
        float hitSpeed = 0;
        NPCBlockLogic(n, hit, hitBlock, hitSpeed, 0, 1.0f);
        EXPECT_TRUE(Block[b].Hidden);
        EXPECT_EQ(Block[b].Layer, 1);
        if (full)
            EXPECT_EQ(numNPCs, before);
        else
        {
            ASSERT_EQ(numNPCs, before + 1);
            EXPECT_EQ(NPC[numNPCs].Type, 10);
            EXPECT_EQ(NPC[numNPCs].Location.X, 66);
            EXPECT_EQ(NPC[numNPCs].Location.Width, 28);
            EXPECT_TRUE(NPC[numNPCs].Active);
        }
        if (full)
            numNPCs = 2;
    }
}

TEST_F(NPCPhysics, MovementSpeedsAndLimits)
{
    // a walker leaves the step at exactly its walking speed, a thrown one slows by 0.05
    const int w = awake(0, -1000, 1, -1);
    NPC[w].Location.SpeedX = 5;
    float sf = 1;
    NPCMovementLogic(w, sf);
    EXPECT_EQ(NPC[w].Location.SpeedX, double(Physics.NPCSpeed1 * 1.0f));
    EXPECT_EQ(NPC[w].Direction, 1);

    const int t = awake(100, -1000, 1, 1);
    NPC[t].Projectile = true;
    NPC[t].Location.SpeedX = 1.3;
    NPCMovementLogic(t, sf);
    EXPECT_NEAR(NPC[t].Location.SpeedX, 1.25, 1e-12);

    // fall speed stops at 8
    NPC[t].Location.SpeedY = 7.9;
    NPCMovementLogic(t, sf);
    EXPECT_EQ(NPC[t].Location.SpeedY, 8);

    // a walker with no direction draws one: either way, and it moves that way
    const int d = awake(200, -1000, 1, 0);
    NPCMovementLogic(d, sf);
    EXPECT_NE(NPC[d].Direction, 0);
    EXPECT_EQ(NPC[d].Location.SpeedX, 1.2f * NPC[d].Direction);

    // an anchored exit at its spawn point stays put
    const int e = awake(300, -1000, 11);
    NPC[e].Location.SpeedX = 3;
    NPC[e].Location.SpeedY = 0;
    NPCMovementLogic(e, sf);
    EXPECT_EQ(NPC[e].Location.X, 300);
}
