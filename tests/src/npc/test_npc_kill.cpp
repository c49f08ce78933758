// NPC death: removal with renumbering, the switch colours, the frozen block,
// the sword's gem and the per-type remains.
#include "../mechanics/mechanics_fixture.h"

#include <algorithm>

#include "globals/physics.h"
#include "globals/rand.h"
#include "npc/npc_rules.h"

namespace
{

// Kills NPCs through KillNPC and checks what stays behind: renumbered slots and references,
// swapped blocks, score, a dropped gem, effects, sounds and the level end. The tests write the
// kill type into Killed and pass the same number to KillNPC, which removes the NPC at once by
// moving the last one into its slot. An index taken before a kill can therefore name a different
// NPC afterwards, and several tests turn on just that. The fixture adds NPCs that are already
// active and parks both players at x -5000, away from them.
class NPCKill : public MechanicsTest
{
protected:
    void SetUp() override
    {
        MechanicsTest::SetUp();
        SetupPhysics();
        numSections = 1;
        level[0] = SpeedlessLocation_t{-20000, -20000, 20000, 20000};
        numPlayers = 2;
        for (int p = 1; p <= 2; ++p)
            Player[p].Location = testBox(-5000, 0, 24, 30);
    }

    static int awake(double x, double y, int type)
    {
        const int n = addNPC(x, y, 0, type);
        NPC[n].Active = true;
        NPC[n].TimeLeft = 100;
        // Comes after the writes to Active and TimeLeft, so that the queues are updated from the
        // finished state.
        NPCQueues::update(n);
        return n;
    }

    std::vector<int> effectTypes() const
    {
        // Slots count from 1 and are read in order, so a test can compare both the kinds of effect
        // and their sequence.
        std::vector<int> out;
        for (int e = 1; e <= numEffects; ++e)
            out.push_back(Effect[e].Type);
        return out;
    }
};

} // namespace

TEST_F(NPCKill, RemovalRenumbersEveryReferenceToTheMovedNPC)
{
    const int dead = awake(0, 0, 1);
    awake(100, 0, 1);
    const int last = awake(200, 0, 22);
    NPC[last].CarrierPlayer = 2;
    Player[2].HoldingNPC = last;
    Player[1].StandingOnNPC = last;
    Player[1].ClimbNPC = last;

    NPC[dead].Killed = 9;
    KillNPC(dead, 9);

    // The NPCs had slots 1, 2 and 3. Slot 3 moved into slot 1, so each player field that said 3
    // has to say 1 now.
    EXPECT_EQ(numNPCs, 2);
    EXPECT_EQ(NPC[dead].Type, 22);
    EXPECT_EQ(Player[2].HoldingNPC, dead);
    EXPECT_EQ(Player[1].StandingOnNPC, dead);
    EXPECT_EQ(Player[1].ClimbNPC, dead);
    // The vacated slot is cleared too: an index of 3 that was left over would find type 0, not a
    // second copy of the moved NPC.
    EXPECT_EQ(NPC[3].Type, 0);
}

TEST_F(NPCKill, MouthAndVineReferencesToTheRemovedNPCGoWithIt)
{
    const int eaten = awake(0, 0, 1);
    const int vine = awake(100, 0, 213);
    awake(200, 0, 1);
    awake(300, 0, 1);
    Player[1].MouthNPC = eaten;
    Player[2].ClimbNPC = vine;

    // Of slots 1 to 4, the first kill moves 4 into 1 and the second moves 3 into 2. The old
    // numbers 1 and 2 stay in range, so only zeroed references show that the players let go.
    NPC[eaten].Killed = 9;
    KillNPC(eaten, 9);
    NPC[vine].Killed = 9;
    KillNPC(vine, 9);

    // both slots now hold other NPCs; nobody names them
    EXPECT_EQ(numNPCs, 2);
    EXPECT_EQ(Player[1].MouthNPC, 0);
    EXPECT_EQ(Player[2].ClimbNPC, 0);
}

TEST_F(NPCKill, AHeldExitNeverLeavesItsHolderNamingAnotherNPC)
{
    const int orb = awake(0, 0, 41);
    NPC[orb].CarrierPlayer = 1;
    Player[1].HoldingNPC = orb;
    awake(100, 0, 1); // moves into the orb's slot
    NPC[orb].Killed = 9;
    KillNPC(orb, 9);
    EXPECT_EQ(NPC[orb].Type, 1);
    // Had the holder kept its index of 1, it would now be holding the type 1 NPC that took over
    // the slot.
    EXPECT_EQ(Player[1].HoldingNPC, 0);
}

TEST_F(NPCKill, TwoPartPairKeepsNamingEachOther)
{
    const int dead = awake(0, 0, 1);
    const int part = awake(100, 0, 50);
    const int base = awake(200, 0, 49);
    // Each half stores the other's index in Special2. The base goes from slot 3 to slot 1, so the
    // part's Special2 has to change from 3 to 1.
    NPC[base].Special2 = part;
    NPC[part].Special2 = base;
    NPC[dead].Killed = 9;
    KillNPC(dead, 9);
    // the base moved into slot 1 and its part follows
    EXPECT_EQ(NPC[dead].Type, 49);
    EXPECT_EQ(NPC[part].Special2, dead);
}

TEST_F(NPCKill, StandingPlayerTakesTheDyingNPCsFall)
{
    const int platform = awake(0, 0, 1);
    NPC[platform].Location.SpeedY = 3;
    Player[1].StandingOnNPC = platform;
    Player[1].Location.SpeedY = 0;
    NPC[platform].Killed = 9;
    KillNPC(platform, 9);
    EXPECT_EQ(Player[1].StandingOnNPC, 0);
    // The player's own SpeedY was 0, so the 3 can only have come from the removed NPC.
    EXPECT_EQ(Player[1].Location.SpeedY, 3);
}

TEST_F(NPCKill, SwitchColourSwapsBlocksOnlyWithTheLastSwitch)
{
    const int b1 = addBlock(0, 100, 0, 171);
    const int b2 = addBlock(32, 100, 0, 172);
    const int platform = awake(300, 0, 60);
    NPC[platform].Direction = 1;
    const int first = awake(0, 0, 59);
    awake(100, 0, 59);

    NPC[first].Killed = 1;
    KillNPC(first, 1);
    EXPECT_EQ(Block[b1].Type, 171);

    // The first kill renumbered the NPCs, so the index of the other switch has to be looked up
    // again by type.
    int second = 0;
    for (int n = 1; n <= numNPCs; ++n)
        second = NPC[n].Type == 59 ? n : second;
    ASSERT_NE(second, 0);
    NPC[second].Killed = 1;
    KillNPC(second, 1);
    // With no switch of type 59 left, 171 and 172 trade places in both directions, and the type 60
    // platform turns from 1 to -1.
    EXPECT_EQ(Block[b1].Type, 172);
    EXPECT_EQ(Block[b2].Type, 171);
    EXPECT_EQ(NPC[platform].Direction, -1);
}

TEST_F(NPCKill, FrozenBlockReleasesItsCreatureWithScoreUnlessBySword)
{
    for (int kill : {3, 10})
    {
        const int ice = awake(0, 0, 263);
        NPC[ice].Special = 1;
        NPC[ice].Killed = kill;
        NPC[ice].Location.SpeedX = 1;
        NPC[ice].Direction = 1;
        // Cleared in each pass, so points earned with kill type 3 can't be mistaken for points
        // from kill type 10.
        Score = 0;
        KillNPC(ice, kill);
        EXPECT_EQ(Score > 0, kill != 10) << kill;
    }
}

TEST_F(NPCKill, SwordKillDrawsForAGemInOrder)
{
    // a seed whose first draw of ten is at most 2 drops a gem
    int seed = 1;
    for (; seed < 500; ++seed)
    {
        seedRandom(seed);
        if (iRand(10) <= 2)
            break;
    }
    const int n = awake(0, 0, 1);
    NPC[n].Direction = 1;
    NPC[n].Killed = 10;
    // Seeded again right before the kill, because the search used up the first draw and KillNPC
    // must get that same value.
    seedRandom(seed);
    KillNPC(n, 10);
    ASSERT_EQ(numNPCs, 1); // the gem moved into the freed slot
    EXPECT_GE(NPC[1].Type, 251);
    EXPECT_LE(NPC[1].Type, 253);
    EXPECT_EQ(NPC[1].Location.SpeedY, -5);
    EXPECT_GT(NPC[1].Location.SpeedX, 0);
    EXPECT_EQ(rec.sound.played(), std::vector<int>({53}));
    EXPECT_EQ(effectTypes(), std::vector<int>({63}));
}

TEST_F(NPCKill, RemainsByTypeAndKillType)
{
    struct Case
    {
        int type;
        int kill;
        std::vector<int> effects;
        std::vector<int> sounds;
    };
    const Case cases[] = {
        {1, 1, {2}, {}},       {1, 3, {4}, {9}},   {1, 6, {10, 13}, {16}}, {1, 8, {76, 10}, {36}},
        {32, 3, {}, {}},       {32, 2, {10}, {9}}, {4, 2, {8}, {9}},       {2, 1, {6}, {}},
        {203, 1, {108}, {65}}, {89, 3, {53}, {9}}, {37, 1, {}, {}},        {37, 3, {90}, {9}},
        {30, 3, {10}, {9}},    {30, 4, {}, {}},    {9, 3, {10}, {9}}, // a bonus knocked out puffs
        {10, 3, {10}, {}},                                            // a coin in normal play makes no sound
        {11, 7, {}, {}},                                              // an exit: nothing
        {9, 9, {}, {}},                                               // silent removal
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " kill " << c.kill);
        // The cases share one SetUp, so effects and sounds of the previous case have to be dropped
        // by hand.
        numEffects = 0;
        rec.sound.calls.clear();
        const int n = awake(0, 0, c.type);
        NPC[n].Killed = c.kill;
        KillNPC(n, c.kill);
        // one request can make several effects of a type (the star burst); the
        // stomped look plays its own sound through the effect
        std::vector<int> kinds = effectTypes();
        // Merges neighbours only: 76, 76, 10 becomes 76, 10, while 10, 76, 10 would stay as it is
        // and fail. The order is still checked.
        kinds.erase(std::unique(kinds.begin(), kinds.end()), kinds.end());
        std::vector<int> sounds = rec.sound.played();
        // Sound 2 is filtered out in all cases, so this table can't tell whether it was played.
        sounds.erase(std::remove(sounds.begin(), sounds.end(), 2), sounds.end());
        EXPECT_EQ(kinds, c.effects);
        EXPECT_EQ(sounds, c.sounds);
    }
}

TEST_F(NPCKill, LastBossEndsTheLevelOnlyWhenNoOtherRemains)
{
    const int a = awake(0, 0, 86);
    const int b = addNPC(500, 0, 0, 86); // inactive, still counts
    NPC[a].Flags.IsBoss = NPC[b].Flags.IsBoss = true;
    LevelMacro = 0;
    NPC[a].Killed = 3;
    KillNPC(a, 3);
    EXPECT_EQ(LevelMacro, 0);
    // The first kill moved the second boss from slot 2 into slot 1, so b is no longer its index.
    NPC[1].Killed = 3;
    KillNPC(1, 3);
    EXPECT_EQ(LevelMacro, 5);
    LevelMacro = 0;
}
