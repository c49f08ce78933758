// Hit families through the hit entry: freezing and the ice block, the bubble,
// the sword on items, and the NPCs that count damage (bosses).
#include "npc_fixture.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "globals/rand.h"
#include "npc/npc_hit.h"
#include "npc/npc_rules.h"

namespace
{

// Fixture for hits whose result builds up or depends on the target's stored state. Many tests run
// a table in one body and call SetUp again for each row, so anything a row changes must be reset
// there or put back by the test itself.
class HitFamilies : public NPCTest
{
protected:
    void SetUp() override
    {
        NPCTest::SetUp();
        StopHit = 0;
        Coins = 0;
        numPlayers = 1;
        // A whole new record, so bombs, a key or a reference to the NPC stood on do not carry over
        // from the previous row.
        Player[1] = Player_t();
        Player[1].Location = testBox(0, -100, 24, 30);
        // Character 5 is the one who fights with the sword, needed for hit kind 10.
        Player[1].Character = 5;
        Player[1].State = 2;
        Player[1].Direction = 1;
        rec.sound.calls.clear();
    }

    // The target: awake, sized by its type.
    static int target(int type, double x = 0, double y = 0)
    {
        const int A = awake(x, y, type);
        NPC[A].Location.Width = NPCTraits[type].Width;
        NPC[A].Location.Height = NPCTraits[type].Height;
        // The size was changed after creation, so the NPC's entry in the search tree is refreshed;
        // otherwise lookups by area would work with the old box.
        treeNPCUpdate(A);
        return A;
    }
    // A striking NPC away from the target.
    static int striker(int type, double speedX = 4)
    {
        const int s = awake(600, 0, type);
        NPC[s].Location.SpeedX = speedX;
        // Strikers here count as thrown from the start, so the shells in the tables below need no
        // further preparation.
        NPC[s].Projectile = true;
        return s;
    }
    // Lets the next hit through: a new frame clears the guard and the immunity.
    static void nextFrame(int A)
    {
        // Both barriers have to go: a raised StopHit blocks hits on any NPC, while NoHitTimer
        // protects just this one.
        StopHit = 0;
        NPC[A].NoHitTimer = 0;
    }
    // Finds the sound anywhere in the recording, for hits that play several.
    bool played(int sound) const
    {
        const std::vector<int> s = rec.sound.played();
        return std::find(s.begin(), s.end(), sound) != s.end();
    }
    static bool queuedForKill(int A)
    {
        for (NPCRef_t r : NPCQueues::Killed)
            if (int(r) == A)
                return true;
        return false;
    }
};

} // namespace

// ---- Freezing and the ice block ----

TEST_F(HitFamilies, AnIceBallFreezesWhatFitsAndKeepsTheCreature)
{
    // The kept number is the type remembered inside the ice, which may differ from the type that
    // was struck: 4 is kept as 5.
    struct Case
    {
        int type;
        double width, height;
        bool frozen;
        int kept;
        const char* what;
    };
    const Case cases[] = {
        {1, 32, 32, true, 1, "a walker"},
        {4, 32, 48, true, 5, "a shell walker is kept as its shell"},
        {121, 32, 32, true, 113, "a winged shell walker as its shell"},
        {244, 32, 32, true, 1, "mapped to the plain walker"},
        {1, 128, 128, true, 1, "the largest size that freezes"},
        {1, 130, 32, false, 0, "too wide"},
        {1, 32, 129, false, 0, "too high"},
    };
    for (const Case& c : cases)
    {
        // Starts over for each row, since the checks on Effect[1] and on the number of effects
        // need an empty list.
        SetUp();
        const int A = target(c.type);
        NPC[A].Location.Width = c.width;
        // Heights below 128 get an extra 0.6 to show that the fraction is cut off: 48.6 must end
        // as 48. The 128 row stays exact so that it sits on the limit.
        NPC[A].Location.Height = c.height < 128 ? c.height + 0.6 : c.height;
        NPC[A].Location.SpeedX = 2;
        const int ice = striker(265);
        NPCHit(A, 3, ice);
        const NPC_t& n = NPC[A];
        EXPECT_EQ(n.Type, c.frozen ? 263 : c.type) << c.what;
        // freezing queues nothing and leaves the guard alone
        EXPECT_FALSE(queuedForKill(A)) << c.what;
        EXPECT_EQ(StopHit, 0) << c.what;
        EXPECT_EQ(n.Killed, 0) << c.what;
        if (!c.frozen)
        {
            // A creature that is too large is left alone altogether: no freezing, but no ordinary
            // projectile hit either.
            EXPECT_TRUE(rec.sound.played().empty()) << c.what;
            continue;
        }
        EXPECT_EQ(n.Special, c.kept) << c.what;
        EXPECT_EQ(n.Special3, 1) << c.what;
        EXPECT_EQ(n.Location.SpeedX, 0) << c.what;
        EXPECT_DOUBLE_EQ(n.Location.Height, c.height) << c.what;
        EXPECT_EQ(rec.sound.played(), std::vector<int>{95}) << c.what;
        EXPECT_EQ(Effect[1].Type, 10) << c.what;
        // One effect of type 10 plus twenty sparkles.
        EXPECT_EQ(numEffects, 21) << c.what;
    }
}

TEST_F(HitFamilies, FreezingEdgeCases)
{
    // an inactive NPC freezes too: freezing comes before every check
    const int sleeping = target(1);
    NPC[sleeping].Active = false;
    NPCHit(sleeping, 3, striker(265));
    EXPECT_EQ(NPC[sleeping].Type, 263);

    // a type that refuses ice balls: nothing at all
    SetUp();
    // The trait table is shared by all NPCs of the type, so the flag is put back after the checks
    // or no later walker would freeze.
    NPCTraits[1].NoIceball = true;
    const int refuses = target(1);
    NPCHit(refuses, 3, striker(265));
    EXPECT_EQ(NPC[refuses].Type, 1);
    EXPECT_FALSE(queuedForKill(refuses));
    NPCTraits[1].NoIceball = false;

    // 8 pixels or less: an ordinary projectile hit
    SetUp();
    const int small = target(1);
    // Exactly 8 is still too small to freeze. Unlike the oversized creatures, this one goes on to
    // the normal rules and so ends up in the kill queue.
    NPC[small].Location.Width = 8;
    NPCHit(small, 3, striker(265));
    EXPECT_NE(NPC[small].Type, 263);
    EXPECT_TRUE(queuedForKill(small));

    // the sideways plant keeps whole pixels on its open side
    SetUp();
    const int plant = target(52);
    NPC[plant].Location.X = 10.7;
    NPC[plant].Location.Width = 40.5;
    NPC[plant].Direction = -1;
    NPCHit(plant, 3, striker(265));
    // The width of 40.5 drops to 40 less a hundredth. The left edge stays at 10.7, fraction
    // included, because the plant faces left.
    EXPECT_DOUBLE_EQ(NPC[plant].Location.Width, 39.99);
    EXPECT_DOUBLE_EQ(NPC[plant].Location.X, 10.7);

    // twenty sparkles, each flying at most 1 px per frame each way
    SetUp();
    NPCHit(target(1), 3, striker(265));
    int sparkles = 0;
    for (int e = 1; e <= numEffects; ++e)
    {
        if (Effect[e].Type != 80)
            continue;
        ++sparkles;
        EXPECT_LE(std::abs(Effect[e].Location.SpeedX), 1.0);
        EXPECT_LE(std::abs(Effect[e].Location.SpeedY), 1.0);
    }
    EXPECT_EQ(sparkles, 20);
}

TEST_F(HitFamilies, HitsOnAnIceBlock)
{
    // These enumerators hide the globals of the same name inside this test, so Player here is a
    // kind of striker and not the player array.
    enum Striker
    {
        Fireball,
        Self,
        IceBlock,
        Shell,
        Player,
        Block,
        None
    };
    struct Case
    {
        int hitType;
        Striker by;
        int killed;
        bool thawed;
        const char* what;
    };
    const Case cases[] = {
        {3, Fireball, 0, true, "a fireball thaws it"},
        {3, Self, 3, false, "destroyed by itself"},
        {3, IceBlock, 3, false, "a thrown ice block shatters it"},
        {3, Shell, 0, false, "another projectile does nothing"},
        {5, Shell, 5, false, "held and struck"},
        {2, Block, 2, false, "bumped from below"},
        {10, Player, 10, false, "the sword"},
        {1, Player, 0, false, "stomped"},
        {4, Shell, 0, false, "a kicked shell"},
        {6, Block, 0, false, "lava"},
        {7, Player, 0, false, "a tail"},
        {8, Player, 0, false, "a crushing stomp"},
    };
    for (const Case& c : cases)
    {
        SetUp();
        // A type 4 walker is used because it is kept as type 5, so a thaw that restored the
        // original type would be noticed.
        const int A = target(4, 100, 0);
        NPC[A].Location.Height = 48;
        // Direction -1 and Special 7 are marker values: finding them after the thaw proves that
        // the spawn data was restored.
        NPC[A].LoadedDirection = -1;
        NPC[A].LoadedSpecial = 7;
        // The block is made by a real ice ball hit, so its contents are stored just as in play.
        // Freezing leaves StopHit at 0, which is why the next hit needs no reset.
        NPCHit(A, 3, striker(265));
        ASSERT_EQ(NPC[A].Type, 263);
        const double bottom = NPC[A].Location.Y + NPC[A].Location.Height;
        const int b = addBlock(100, 64);
        int S = 0;
        switch (c.by)
        {
        case Fireball:
            S = striker(13);
            break;
        case Self:
            // The block's own index as striker means that it breaks by itself, which kills it
            // where another projectile does nothing.
            S = A;
            break;
        case IceBlock:
            S = striker(263);
            break;
        case Shell:
            S = striker(5, 7);
            break;
        case Player:
            S = 1;
            break;
        case Block:
            S = b;
            break;
        case None:
            break;
        }
        NPCHit(A, c.hitType, S);
        const NPC_t& n = NPC[A];
        EXPECT_EQ(n.Killed, c.killed) << c.what;
        EXPECT_EQ(n.Type, c.thawed ? 5 : 263) << c.what;
        if (c.thawed)
        {
            // the kept shell, facing its spawn direction, resized on its bottom
            EXPECT_EQ(n.Direction, -1) << c.what;
            // While frozen, Special held the kept type 5; the thaw has to replace it with the
            // spawn value.
            EXPECT_EQ(n.Special, 7) << c.what;
            EXPECT_EQ(n.Special3, 0) << c.what;
            EXPECT_DOUBLE_EQ(n.Location.Height, NPCTraits[5].Height) << c.what;
            // The bottom was at 48 when frozen. The shell has its own height, so its top must move
            // for the bottom to stay there.
            EXPECT_DOUBLE_EQ(n.Location.Y + n.Location.Height, bottom) << c.what;
        }
    }
}

TEST_F(HitFamilies, AnIceBlockNamingNoTypeStaysFrozen)
{
    // Zero, a negative number and one beyond the types: none can be turned into a creature, so the
    // fireball must neither change nor kill the block.
    for (const int kept : {0, -4, 301})
    {
        SetUp();
        const int A = target(263);
        NPC[A].Special = kept;
        NPCHit(A, 3, striker(13));
        EXPECT_EQ(NPC[A].Type, 263) << kept;
        EXPECT_EQ(NPC[A].Killed, 0) << kept;
    }
}

TEST_F(HitFamilies, EveryHitPopsABubble)
{
    for (const int hitType : {1, 2, 3, 4, 6, 7, 10})
    {
        SetUp();
        const int A = target(283);
        // The index has to suit the hit kind: an NPC for 3 and 4, a block for 2 and 6, and player
        // 1 for the others.
        const int S =
            hitType == 3 || hitType == 4 ? striker(5) : (hitType == 2 || hitType == 6 ? addBlock(0, 64) : 1);
        NPCHit(A, hitType, S);
        // Popping is recorded in Special3 while Killed stays 0, so the hit itself does not remove
        // the bubble.
        EXPECT_EQ(NPC[A].Special3, 1) << hitType;
        EXPECT_EQ(NPC[A].Killed, 0) << hitType;
    }
    // an ice ball pops it, and it cannot be frozen
    SetUp();
    const int A = target(283);
    NPCHit(A, 3, striker(265));
    EXPECT_EQ(NPC[A].Type, 283);
    EXPECT_EQ(NPC[A].Special3, 1);
}

// ---- The sword on items ----

TEST_F(HitFamilies, TheSwordKnocksLooseItemsIntoTheAir)
{
    // The speeds expected when the player faces left. The items fall into two groups: 3 sideways
    // with 5 upwards, and 4 sideways with 4 upwards.
    struct Case
    {
        int type;
        double sx, sy;
    };
    const Case cases[] = {{22, -3, -5}, {154, -3, -5}, {157, -3, -5}, {26, -4, -4},
                          {32, -4, -4}, {96, -4, -4},  {238, -4, -4}, {241, -4, -4}};
    for (const Case& c : cases)
    {
        SetUp();
        Player[1].Direction = -1;
        const int A = target(c.type);
        NPCHit(A, 10, 1);
        const NPC_t& n = NPC[A];
        EXPECT_EQ(n.Killed, 0) << c.type;
        EXPECT_DOUBLE_EQ(n.Location.SpeedX, c.sx) << c.type;
        EXPECT_DOUBLE_EQ(n.Location.SpeedY, c.sy) << c.type;
        EXPECT_TRUE(n.Projectile) << c.type;
        EXPECT_EQ(n.SpareTimer, 30) << c.type;
        // The striking player is both spared and made the owner, with the spare time limited to
        // 30.
        EXPECT_EQ(n.SparedPlayer, 1) << c.type;
        EXPECT_EQ(n.OwnerPlayer, 1) << c.type;
        EXPECT_TRUE(n.Flags2.BounceOnLand) << c.type;
        EXPECT_EQ(rec.sound.played().front(), 9) << c.type;
        // Knocking an item about is not a kill, so it must give no points.
        EXPECT_EQ(Score, 0) << c.type;
        if (c.type == 22)
        {
            EXPECT_EQ(n.Direction, -1);
        }
    }
}

TEST_F(HitFamilies, TheSwordPicksUpBombsAndOpensLocks)
{
    // a resting bomb is taken; the count stops at 9
    for (const int bombs : {0, 8, 9})
    {
        SetUp();
        Player[1].Bombs = bombs;
        const int A = target(134);
        NPCHit(A, 10, 1);
        // The bomb is used up even when the player already has 9 and gains nothing.
        EXPECT_EQ(NPC[A].Killed, 9);
        EXPECT_EQ(Player[1].Bombs, std::min(bombs + 1, 9));
        EXPECT_TRUE(played(79));
    }
    // a lit, flying bomb is knocked instead
    SetUp();
    const int lit = target(134);
    // A running spare timer is what sets the flying bomb apart from a resting one; with 0 it would
    // be picked up.
    NPC[lit].SpareTimer = 5;
    NPCHit(lit, 10, 1);
    EXPECT_EQ(NPC[lit].Killed, 0);
    EXPECT_DOUBLE_EQ(NPC[lit].Location.SpeedY, -4);

    // the lock opens only with a key, which is used up
    for (const bool key : {false, true})
    {
        SetUp();
        Player[1].HasKey = key;
        const int A = target(255);
        NPCHit(A, 10, 1);
        // Without a key the lock survives, and with one it dies by kind 3, although the hit was a
        // sword strike of kind 10.
        EXPECT_EQ(NPC[A].Killed, key ? 3 : 0);
        EXPECT_FALSE(Player[1].HasKey);
    }
}

TEST_F(HitFamilies, TheSwordPullsOutBuriedItems)
{
    // The contents are the type number stored in the buried NPC's Special. They are pulled out
    // only if they name a type, so 0, -2 and 301 leave the 91 in place.
    struct Case
    {
        int contents;
        bool pulled;
        int type;
        const char* what;
    };
    const Case cases[] = {
        {14, true, 14, "a power-up"},
        {17, true, 17, "a hopping block flies off faster"},
        {0, false, 91, "an empty one stays"},
        {301, false, 91, "contents naming no type stay"},
        {-2, false, 91, "negative contents stay"},
    };
    for (const Case& c : cases)
    {
        SetUp();
        const int A = target(91, 0, 200);
        NPC[A].Special = c.contents;
        // Set so that its clearing can be seen: a pulled item must end with LoadedType 0.
        NPC[A].LoadedType = 91;
        // The player stands on the buried item, and once it flies off that reference has to be
        // released.
        Player[1].StandingOnNPC = A;
        NPCHit(A, 10, 1);
        const NPC_t& n = NPC[A];
        EXPECT_EQ(n.Type, c.type) << c.what;
        EXPECT_EQ(n.Killed, 0) << c.what;
        if (!c.pulled)
        {
            // A refused strike must leave the stored number as it was, even when it names no type.
            EXPECT_EQ(n.Special, c.contents) << c.what;
            continue;
        }
        EXPECT_TRUE(played(88)) << c.what;
        EXPECT_EQ(n.Direction, 1) << c.what;
        EXPECT_EQ(n.LoadedType, 0) << c.what;
        EXPECT_EQ(n.SparedPlayer, 1) << c.what;
        EXPECT_EQ(n.SpareTimer, 30) << c.what;
        EXPECT_EQ(n.NoHitTimer, 10) << c.what;
        EXPECT_TRUE(n.Projectile) << c.what;
        EXPECT_DOUBLE_EQ(n.Location.SpeedY, -4) << c.what;
        EXPECT_EQ(Player[1].StandingOnNPC, 0) << c.what;
        if (c.type == 17)
        {
            // The hopping block flies at exactly 5 and plays an extra sound; other contents need
            // only reach 3.
            EXPECT_DOUBLE_EQ(n.Location.SpeedX, 5) << c.what;
            EXPECT_TRUE(played(22)) << c.what;
        }
        else
            EXPECT_GE(n.Location.SpeedX, 3) << c.what;
    }
}

TEST_F(HitFamilies, AStruckVegetableBecomesACoinAfterTwoDraws)
{
    // the same strike twice from the same seed, the second with the coin draws
    // taken by hand: both value draws are always made, in their order
    for (int round = 0; round < 40; ++round)
    {
        SetUp();
        // Even rounds strike a buried 252, odd rounds a loose vegetable, so both ways to a coin
        // are tried with many seeds.
        const bool buried = round % 2 == 0;
        const int A = target(buried ? 91 : 92, 0, 100);
        if (buried)
            NPC[A].Special = 252;
        const double top = NPC[A].Location.Y;
        seedRandom(round);
        NPCHit(A, 10, 1);
        // Read straight after the hit, before anything else can draw, so it holds the number of
        // random draws the hit made since seeding.
        const long draws = random_ncalls();
        const NPC_t& n = NPC[A];
        EXPECT_TRUE(n.Type == 251 || n.Type == 252 || n.Type == 253) << n.Type;
        if (buried)
        {
            EXPECT_NE(n.Type, 251) << "a buried 252 never becomes 251";
        }
        EXPECT_EQ(n.Special, 1);
        EXPECT_FALSE(n.Projectile);
        EXPECT_DOUBLE_EQ(n.Location.SpeedY, -5);
        EXPECT_DOUBLE_EQ(n.Location.Width, NPCTraits[n.Type].Width);
        // the coin stands where the item's top was (a buried one's top after it rose)
        const double rise = buried ? NPCTraits[91].Height : 0;
        // Effects of the type's own height are taken out by measuring the bottom. A loose item
        // with its top at 100 leaves a coin whose bottom is at 100; a buried one first rises by
        // the height of type 91. The small tolerance allows for rounding.
        EXPECT_NEAR(n.Location.Y + n.Location.Height, top - rise, 1e-9);

        seedRandom(round);
        // Replays the same sequence up to the last two draws, which decide the coin. A change in
        // how many draws the hit makes, or in their order, would make the prediction below fail.
        for (long i = 0; i < draws - 2; ++i)
            dRand();
        // Both results are stored before they are used. Written inside one condition, the second
        // draw could be skipped by short-circuiting and the sequence would shift.
        const bool to252 = iRand(20) <= 2;
        const bool to253 = iRand(40) <= 2;
        // The second draw outranks the first. For a loose item, draws of 2 and 5 give 252, 2 and 1
        // give 253, and 9 and 9 leave 251; a buried one starts at 252.
        EXPECT_EQ(n.Type, to253 ? 253 : (to252 || buried ? 252 : 251)) << round;
    }
}

// ---- NPCs that count damage ----

namespace
{

// The P_ prefix keeps these unscoped names apart from the global arrays such as Player.
enum Party
{
    P_Player,
    P_Fireball,
    P_Shell,
    P_Heavy,
    P_Veggie,
    P_Block,
    P_None
};

struct Hit
{
    int type;
    Party by;
};

// A target, the hits it takes in order, and its state after the last one. Damage is the running
// total and not what is left, and a kill that bypasses counting leaves it as it was: lava on 267
// gives Killed 6 with damage 0.
struct DamageCase
{
    const char* what;
    int npcType;
    std::vector<Hit> hits;
    int damage;
    int killed;
    int typeAfter;
};

} // namespace

TEST_F(HitFamilies, DamageCountsUpToEachThreshold)
{
    // The rows show the worth of a hit and where the limit lies. On 268 a shell counts 5 and a
    // sword strike 2: three shells reach 15 and kill, while seven strikes would make 14, so the
    // eighth, at 16, is the deadly one. On 200, twelve fireballs at 1 or four shells at 3 both
    // reach 12.
    const DamageCase cases[] = {
        {"first form: a stomp changes its form", 267, {{1, P_Player}}, 5, 0, 268},
        {"first form: a fireball only scratches", 267, {{3, P_Fireball}, {3, P_Fireball}}, 2, 0, 267},
        {"first form: a sword strike", 280, {{10, P_Player}}, 2, 0, 280},
        {"first form: a tail does nothing", 267, {{7, P_Player}}, 0, 0, 267},
        {"first form: lava", 267, {{6, P_Block}}, 0, 6, 267},
        {"second form: three shells", 268, {{4, P_Shell}, {4, P_Shell}, {4, P_Shell}}, 15, 4, 268},
        {"second form: stomps only push", 281, {{1, P_Player}, {1, P_Player}}, 0, 0, 281},
        {"second form: sword strikes", 268, std::vector<Hit>(8, Hit{10, P_Player}), 16, 10, 268},
        {"209: ten projectiles", 209, std::vector<Hit>(10, Hit{3, P_Shell}), 10, 3, 209},
        {"209: fireballs do nothing", 209, {{3, P_Fireball}}, 0, 0, 209},
        {"209: stomps do nothing", 209, {{1, P_Player}}, 0, 0, 209},
        {"208: five projectiles", 208, std::vector<Hit>(5, Hit{3, P_Shell}), 15, 3, 208},
        {"208: sword strikes", 208, std::vector<Hit>(5, Hit{10, P_Player}), 15, 10, 208},
        {"210: a tail kills", 210, {{7, P_Player}}, 0, 7, 210},
        {"210: a stomp does nothing", 210, {{1, P_Player}}, 0, 0, 210},
        {"203: a fireball does nothing", 203, {{3, P_Fireball}}, 0, 0, 203},
        {"203: a shell kills", 204, {{3, P_Shell}}, 0, 3, 204},
        {"207: a stomp does nothing", 207, {{1, P_Player}}, 0, 0, 207},
        {"207: a tail kills", 207, {{7, P_Player}}, 0, 7, 207},
        {"205: three fireballs", 205, {{3, P_Fireball}, {3, P_Fireball}, {3, P_Fireball}}, 3, 3, 205},
        {"205: one shell", 205, {{3, P_Shell}}, 3, 3, 205},
        {"205: crushed three times", 205, {{8, P_Player}, {8, P_Player}, {8, P_Player}}, 3, 8, 205},
        {"205: a stomp does nothing", 205, {{1, P_Player}}, 0, 0, 205},
        {"262: four shells", 262, std::vector<Hit>(4, Hit{3, P_Shell}), 20, 3, 262},
        {"262: lava", 262, {{6, P_Block}}, 0, 6, 262},
        {"201: fireballs and shells", 201, {{3, P_Fireball}, {3, P_Shell}}, 6, 0, 201},
        {"201: lava", 201, {{6, P_Block}}, 0, 6, 201},
        {"200: twelve fireballs", 200, std::vector<Hit>(12, Hit{3, P_Fireball}), 12, 3, 200},
        {"200: four shells", 200, std::vector<Hit>(4, Hit{3, P_Shell}), 12, 3, 200},
        {"189: a shell kills", 189, {{4, P_Shell}}, 0, 4, 189},
        {"44: three shells", 44, std::vector<Hit>(3, Hit{4, P_Shell}), 3, 4, 44},
        {"44: a fireball does nothing", 44, {{3, P_Fireball}}, 0, 0, 44},
        {"15: a stomp, then stomps do nothing", 15, {{1, P_Player}, {1, P_Player}}, 3, 0, 15},
        {"15: nine fireballs", 15, std::vector<Hit>(9, Hit{3, P_Fireball}), 9, 3, 15},
        {"39: three shells", 39, std::vector<Hit>(3, Hit{3, P_Shell}), 3, 3, 39},
        {"39: a kicked shell kills at once", 39, {{4, P_Shell}}, 3, 4, 39},
        {"39: a fireball does nothing", 39, {{3, P_Fireball}}, 0, 0, 39},
        {"86: twenty shells", 86, std::vector<Hit>(20, Hit{3, P_Shell}), 200, 3, 86},
        {"86: fireballs", 86, std::vector<Hit>(3, Hit{3, P_Fireball}), 3, 0, 86},
        {"86: dropped silently counts as lava", 86, {{9, P_None}}, 0, 6, 86},
        {"256: two shells", 256, {{3, P_Shell}, {3, P_Shell}}, 6, 3, 256},
        {"257: stomps do nothing", 257, {{1, P_Player}}, 0, 0, 257},
    };
    for (const DamageCase& c : cases)
    {
        SetUp();
        const int A = target(c.npcType, 0, 0);
        // Taken before the first hit, as the position that a change of form has to preserve.
        const double bottom = NPC[A].Location.Y + NPC[A].Location.Height;
        const double centre = NPC[A].Location.X + NPC[A].Location.Width / 2;
        for (const Hit& h : c.hits)
        {
            // Without this the second hit of a row would fall into the immunity left by the first
            // and would not count.
            nextFrame(A);
            // 39 and 256 guard themselves by their own timers between hits
            if (c.npcType == 39)
                NPC[A].Special = 0;
            if (c.npcType == 256 || c.npcType == 257)
                NPC[A].Special3 = 0;
            int S = 0;
            switch (h.by)
            {
            case P_Player:
                S = 1;
                break;
            case P_Fireball:
                // Each hit gets a new striker, because a target may destroy the one that struck
                // it.
                S = striker(13);
                break;
            case P_Shell:
                S = striker(5, 7);
                break;
            case P_Heavy:
                S = striker(171);
                break;
            case P_Veggie:
                S = striker(92);
                break;
            case P_Block:
                S = addBlock(0, 64);
                break;
            case P_None:
                break;
            }
            NPCHit(A, h.type, S);
        }
        const NPC_t& n = NPC[A];
        EXPECT_EQ(n.Damage, c.damage) << c.what;
        // Normally the kind of the hit that reached the limit, but not in every case: 86 dropped
        // silently with kind 9 is expected to record 6.
        EXPECT_EQ(n.Killed, c.killed) << c.what;
        EXPECT_EQ(n.Type, c.typeAfter) << c.what;
        // Applies to the row in which 267 becomes 268; the two forms may differ in size, so bottom
        // and centre are compared instead of the corner.
        if (n.Type != c.npcType)
        {
            EXPECT_DOUBLE_EQ(n.Location.Y + n.Location.Height, bottom) << c.what;
            EXPECT_DOUBLE_EQ(n.Location.X + n.Location.Width / 2, centre) << c.what;
        }
    }
}

TEST_F(HitFamilies, BossesGuardThemselvesAndDestroyWhatStruckThem)
{
    // a heavy projectile is destroyed, a fireball is not; the boss is immune for a while
    const int A = target(267);
    const int fire = striker(13);
    NPCHit(A, 3, fire);
    EXPECT_EQ(NPC[fire].Killed, 0);
    EXPECT_EQ(NPC[A].NoHitTimer, 10);
    // a hit while immune is ignored entirely
    StopHit = 0;
    // StopHit was cleared but the timer was not, so the immunity alone has to stop this hit and
    // the damage stays at 1.
    NPCHit(A, 3, striker(13));
    EXPECT_EQ(NPC[A].Damage, 1);
    nextFrame(A);
    const int shell = striker(5, 7);
    NPCHit(A, 4, shell);
    // The shell is destroyed with kind 3 whatever the kind of the hit on the boss, which was 4
    // here.
    EXPECT_EQ(NPC[shell].Killed, 3);
    EXPECT_EQ(NPC[A].Type, 268);
    EXPECT_TRUE(played(39));
    EXPECT_TRUE(played(99));
    // the form change leaves a clean state and no speed
    EXPECT_EQ(NPC[A].Special, 0);
    EXPECT_EQ(NPC[A].Location.SpeedX, 0);

    // the second form pushes a stomping player away from its centre
    Player[1].Location = testBox(-20, -30, 24, 30);
    Player[1].Location.SpeedX = 1;
    nextFrame(A);
    NPCHit(A, 1, 1);
    EXPECT_DOUBLE_EQ(Player[1].Location.SpeedX, -2);
}

TEST_F(HitFamilies, ProtectedOrHarmlessByTheirOwnRules)
{
    // 209 next to an active 208 of its section takes no damage and guards itself longer
    const int guarded = target(209);
    // Placed 20 pixels away and in the same section, close enough to protect the 209.
    const int guard = target(208, 20, 0);
    NPCHit(guarded, 3, striker(5, 7));
    EXPECT_EQ(NPC[guarded].Damage, 0);
    EXPECT_EQ(NPC[guarded].NoHitTimer, 65);
    // Moving the 208 to another section ends the protection although it has not changed place. The
    // next hit then counts 1 and leaves the shorter immunity of 60 instead of 65.
    NPC[guard].Section = 1;
    nextFrame(guarded);
    NPCHit(guarded, 3, striker(171));
    EXPECT_EQ(NPC[guarded].Damage, 1);
    EXPECT_EQ(NPC[guarded].NoHitTimer, 60);

    // 262 at 20 damage dies by kill type 3 with its own sound even in lava
    SetUp();
    const int big = target(262);
    // 20 is already the limit for this type. The death by damage therefore takes precedence over
    // the lava's kind 6, and the result is 3.
    NPC[big].Damage = 20;
    NPCHit(big, 6, addBlock(0, 64));
    EXPECT_EQ(NPC[big].Killed, 3);
    EXPECT_TRUE(played(41));

    // 201 eats a vegetable only while open
    for (const int open : {0, 1})
    {
        SetUp();
        const int eater = target(201);
        NPC[eater].Special = open;
        const int veg = striker(92);
        NPCHit(eater, 3, veg);
        EXPECT_EQ(NPC[eater].Damage, open ? 5 : 0);
        // A vegetable that is eaten ends with 9, the same value as a collected item; against a
        // closed mouth it is untouched.
        EXPECT_EQ(NPC[veg].Killed, open ? 9 : 0);
    }

    // 189 stomped becomes harmless and still
    SetUp();
    const int still = target(189);
    NPCHit(still, 1, 1);
    // The stomp does not kill: it switches the NPC to a harmless, unmoving state, with Special 1
    // marking it.
    EXPECT_TRUE(NPC[still].Friendly);
    EXPECT_TRUE(NPC[still].DontMove);
    EXPECT_EQ(NPC[still].Special, 1);
    EXPECT_EQ(NPC[still].Killed, 0);

    // 39 struck turns round and waits before it can be hurt again
    SetUp();
    const int spitter = target(39);
    NPC[spitter].Direction = 1;
    NPCHit(spitter, 3, striker(5, 7));
    EXPECT_EQ(NPC[spitter].Direction, -1);
    // A wait of its own kept in Special, separate from NoHitTimer.
    EXPECT_EQ(NPC[spitter].Special, -30);
    // Clears the common barriers but not Special, so it is the NPC's own wait that must refuse the
    // second shell and keep the damage at 1.
    nextFrame(spitter);
    NPCHit(spitter, 3, striker(5, 7));
    EXPECT_EQ(NPC[spitter].Damage, 1);

    // the big boss's last hit sends it leaping and silences its section
    SetUp();
    const int boss = target(86);
    NPC[boss].Flags.IsBoss = true;
    // A shell is worth 10 to this boss, so 195 becomes 205 and passes the limit of 200 with a
    // single hit.
    NPC[boss].Damage = 195;
    // Any track other than 0 would do; it has to be set so that the silence afterwards can be
    // seen.
    bgMusic[0] = 21;
    const int shell = striker(5, 7);
    // The shell's direction decides which way the dying boss leaps, hence the negative sideways
    // speed expected below.
    NPC[shell].Direction = -1;
    NPCHit(boss, 3, shell);
    EXPECT_EQ(NPC[boss].Killed, 3);
    EXPECT_DOUBLE_EQ(NPC[boss].Location.SpeedY, -13);
    EXPECT_DOUBLE_EQ(NPC[boss].Location.SpeedX, -4);
    EXPECT_EQ(bgMusic[0], 0);
}
