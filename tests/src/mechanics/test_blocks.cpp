// Block hits: contents, used types, the bump queue and its timing, breaking,
// the switch and the screen hit.
#include "mechanics_fixture.h"

#include "globals/physics.h"
#include "globals/type_tables.h"
#include "mechanics/blocks.h"
#include "mechanics/events.h"
#include "support/scoped_option.h"

namespace
{

// Tests block behaviour in two stages: a hit changes contents and type at once and queues a bump,
// and UpdateBlocks then moves the queued bumps on by one step per call. Tests therefore check
// contents right after BlockHit, and offsets, breaking and peak events only after some updates.
// The queue length iBlocks, the switch timer and the object arrays are globals shared by all of
// this. Tests with several cases call SetUp again between them, so that indexes start at 1 and no
// bump is left over.
class Blocks : public MechanicsTest
{
protected:
    void SetUp() override
    {
        MechanicsTest::SetUp();
        SetupPhysics();
        iBlocks = 0;
        VornSwitchTime = 0;
        VornSwitchPlayer = 0;
        Coins = 0;
        numSections = 1;
        level[0] = SpeedlessLocation_t{-10000, -10000, 10000, 10000};
    }

    // Each player stands far above the blocks and 1000 apart from the next, so a bump doesn't
    // touch one by accident. A test that wants contact moves the player afterwards.
    static void players(int n, int character = 1, int state = 1)
    {
        numPlayers = n;
        for (int p = 1; p <= n; ++p)
        {
            Player[p].Character = character;
            Player[p].State = state;
            Player[p].Location = testBox(1000.0 * p, -1000, 24, 30);
        }
    }

    // One call is one step of a bump; a full bump takes 12.
    static void updates(int n)
    {
        for (int i = 0; i < n; ++i)
            UpdateBlocks();
    }

    // Counts by type alone. An NPC marked as killed is still included while it stays in the array.
    static int countNPCs(int type)
    {
        int c = 0;
        for (int n = 1; n <= numNPCs; ++n)
            c += NPC[n].Type == type;
        return c;
    }
};

} // namespace

TEST_F(Blocks, CoinBlockGivesOneCoinPerHitThenTurnsUsed)
{
    const int b = addBlock(0, 0, 0, 2);
    // Special holds the coins left: 3 falls to 2, 1 and 0, and the empty block is then type 2.
    Block[b].Special = 3;
    for (int hit = 1; hit <= 3; ++hit)
    {
        BlockHit(b);
        EXPECT_EQ(Coins, hit);
        EXPECT_EQ(Block[b].Special, 3 - hit);
        updates(12); // let the bump end
    }
    EXPECT_EQ(Block[b].Type, 2);
    // The width has to follow the new type, not the one the block was placed with.
    EXPECT_EQ(Block[b].Location.Width, BlockWidth[2]);
    int coinEffects = 0;
    for (int i = 1; i <= numEffects; ++i)
        coinEffects += Effect[i].Type == 11;
    EXPECT_EQ(coinEffects, 3);
    EXPECT_EQ(rec.sound.played()[0], 14);
}

TEST_F(Blocks, UsedTypeByBlockType)
{
    struct UsedCase
    {
        int type, used;
    };
    // Types 159 and 55 turn into themselves: they are emptied but keep their look. The other pairs
    // show that several types share one used type, such as 88 and 171 with 89.
    const UsedCase cases[] = {{88, 89},   {171, 89},  {60, 192}, {369, 192}, {159, 159},
                              {224, 225}, {226, 225}, {4, 2},    {55, 55}};
    for (const auto& c : cases)
    {
        SetUp();
        const int b = addBlock(0, 0, 0, c.type);
        // A single coin, so one hit is enough to empty the block.
        Block[b].Special = 1;
        BlockHit(b);
        EXPECT_EQ(Block[b].Type, c.used) << c.type;
    }
}

TEST_F(Blocks, CharacterTwoEmptiesTheBlockAtOnce)
{
    players(1, 2);
    const int b = addBlock(0, 0, 0, 4);
    Block[b].Special = 5;
    BlockHit(b, false, 1);
    // Five coins come out as five NPCs in one hit, where other characters need a hit for each
    // coin.
    EXPECT_EQ(countNPCs(10), 5);
    EXPECT_EQ(Block[b].Special, 0);

    // The NPC count below is absolute, so the five coins of the first half must be gone.
    SetUp();
    players(1, 5);
    const int c = addBlock(0, 0, 0, 4);
    Block[c].Special = 30;
    BlockHit(c, false, 1);
    EXPECT_EQ(numNPCs, 6);
    // Character 5 gets six NPCs for 30 coins. Which of the three types each one has isn't fixed,
    // so only the range is checked.
    for (int n = 1; n <= numNPCs; ++n)
        EXPECT_TRUE(NPC[n].Type >= 251 && NPC[n].Type <= 253) << NPC[n].Type;
    EXPECT_EQ(Block[c].Special, 0);
}

TEST_F(Blocks, PowerUpFollowsTheHittersSize)
{
    struct ItemCase
    {
        const char* what;
        int content, hitterState;
        bool battle;
        int result;
    };
    // Contents above 1000 are 1000 plus an NPC type: 1014 means type 14, which a hitter in state 1
    // gets as type 9 unless battle mode is on. Smaller legacy codes are translated, such as 201 to
    // type 90. The mount row must stay last, because the check after the loop reads the NPC it
    // leaves behind.
    const ItemCase cases[] = {
        {"small hitter", 1014, 1, false, 9},    {"big hitter", 1014, 2, false, 14},
        {"battle mode", 1014, 1, true, 14},     {"small hitter, second fire item", 1182, 1, false, 184},
        {"legacy code 201", 201, 2, false, 90}, {"legacy other code", 150, 2, false, 1},
        {"mount creature", 1095, 2, false, 96},
    };
    for (const auto& c : cases)
    {
        SetUp();
        players(1, 1, c.hitterState);
        // Must come after SetUp, which turns battle mode off.
        BattleMode = c.battle;
        const int b = addBlock(0, 0, 0, 4);
        Block[b].Special = c.content;
        BlockHit(b, false, 1);
        ASSERT_EQ(numNPCs, 1) << c.what;
        EXPECT_EQ(NPC[1].Type, c.result) << c.what;
        EXPECT_EQ(Block[b].Type, 2) << c.what;
        EXPECT_EQ(Block[b].Special, 0) << c.what;
        BattleMode = false;
    }
    // the egg keeps what hatches from it
    EXPECT_EQ(NPC[1].Special, 95);
}

TEST_F(Blocks, NPCContentShrinksAFullWidthBlock)
{
    const TestSupport::ScopedOption fix(g_config.fix_restored_block_move, true);
    players(1, 1, 2);
    const int b = addBlock(100, 0, 0, 4);
    Block[b].Special = 1009;
    BlockHit(b, false, 1);
    EXPECT_TRUE(Block[b].Shrunk);
    // The block loses 0.1 of its width and moves right by half of that, from 100 to 100.05, so it
    // stays centred on its old place.
    EXPECT_DOUBLE_EQ(Block[b].Location.Width, 31.9);
    EXPECT_DOUBLE_EQ(Block[b].Location.X, 100.05);
    EXPECT_EQ(NPC[1].Effect, 1); // rising out of the block
    EXPECT_EQ(NPC[1].TimeLeft, Physics.NPCActiveFrames * 20);

    // a legacy content leaves the width alone
    const int c = addBlock(300, 0, 0, 4);
    Block[c].Special = 104;
    BlockHit(c, false, 1);
    EXPECT_FALSE(Block[c].Shrunk);
    EXPECT_EQ(NPC[2].Direction, -1);
}

TEST_F(Blocks, ContentsTakenFromTheFileAreChecked)
{
    const int b = addBlock(0, 0, 0, 4);
    // This asks for NPC type 5000. The bad content is thrown away, so the block ends up empty and
    // releases nothing.
    Block[b].Special = 1000 + 5000; // no such NPC type
    BlockHit(b);
    EXPECT_EQ(numNPCs, 0);
    EXPECT_EQ(Block[b].Special, 0);
}

TEST_F(Blocks, FullNPCArrayReleasesNothing)
{
    // Only the count is raised and the slots aren't filled, because the count alone decides
    // whether there is room.
    numNPCs = maxNPCs;
    const int b = addBlock(0, 0, 0, 4);
    Block[b].Special = 1009;
    BlockHit(b);
    EXPECT_EQ(numNPCs, maxNPCs);
    numNPCs = 0;
}

TEST_F(Blocks, HitFromAboveReleasesUpwardsWhenBlockedBelow)
{
    const int b = addBlock(0, 0, 0, 4);
    // This block lies directly under the first, from y 32 to 64, and closes the way down. The item
    // then rises although the hit came from above.
    addBlock(0, 32, 0, 1);
    Block[b].Special = 1009;
    BlockHit(b, true, 0);
    ASSERT_EQ(numNPCs, 1);
    EXPECT_EQ(NPC[1].Effect, 1);
    // The starting counter tells which bump was queued: 16 for up, 32 for down and 48 for the
    // small one of the screen hit.
    EXPECT_EQ(Block[b].ShakeCounter, 16); // bumped up

    const int c = addBlock(200, 0, 0, 4);
    Block[c].Special = 1009;
    BlockHit(c, true, 0);
    EXPECT_EQ(NPC[2].Effect, 3); // sinks out below
    EXPECT_EQ(Block[c].ShakeCounter, 32);
}

TEST_F(Blocks, CharacterBlockOfACharacterInUseChangesOnlyTheSave)
{
    players(2, 1, 2);
    Player[2].Character = 2;
    const int b = addBlock(0, 0, 0, 623); // character 2, used by player 2
    BlockHit(b, false, 1);
    EXPECT_EQ(Player[1].Character, 1);
    // Player 1 stays character 1, but the current state is still written to that character's saved
    // entry. No bump follows.
    EXPECT_EQ(SavedChar[1].State, 2);
    EXPECT_EQ(BlockFrame[623], 4);
    EXPECT_EQ(Block[b].ShakeCounter, 0);

    const int c = addBlock(100, 0, 0, 624); // character 3: free
    BlockHit(c, false, 1);
    EXPECT_EQ(Player[1].Character, 3);
    EXPECT_EQ(rec.sound.played().back(), 34);
    // without a hitter a character block does nothing
    Player[1].Character = 1;
    const int d = addBlock(200, 0, 0, 625);
    BlockHit(d, false, 0);
    EXPECT_EQ(Block[d].ShakeCounter, 0);
}

TEST_F(Blocks, BumpTimingAndTheEventAtItsPeak)
{
    // SetUp leaves no events. A count of 2 covers indexes 0 and 1, and event 1 is the one used
    // here.
    numEvents = 2;
    const int b = addBlock(0, 0, 0, 4);
    Block[b].HitEvent = 1;
    BlockShakeUp(b);
    std::vector<int> offsets;
    int peakAt = 0;
    for (int f = 1; f <= 12; ++f)
    {
        UpdateBlocks();
        offsets.push_back(Block[b].ShakeOffset);
        // A triggered event stays recorded, so only the first step on which it shows up is kept.
        if (peakAt == 0 && EventWasTriggered(1))
            peakAt = f;
    }
    // The offset changes by 2 per step, six steps up to -12 and six back to 0. The event fires on
    // the sixth, at the top.
    EXPECT_EQ(offsets, std::vector<int>({-2, -4, -6, -8, -10, -12, -10, -8, -6, -4, -2, 0}));
    EXPECT_EQ(peakAt, 6);
    EXPECT_EQ(iBlocks, 0);

    // the screen hit's small bump peaks on its third step
    BlockShakeUpPow(b);
    offsets.clear();
    for (int f = 1; f <= 6; ++f)
    {
        UpdateBlocks();
        offsets.push_back(Block[b].ShakeOffset);
    }
    EXPECT_EQ(offsets, std::vector<int>({-2, -4, -6, -4, -2, 0}));
    EXPECT_EQ(iBlocks, 0);
}

TEST_F(Blocks, QueueHoldsEachBlockOnce)
{
    const int b = addBlock(0, 0, 0, 4);
    BlockHitHard(b);
    BlockHitHard(b);
    BlockShakeUp(b);
    BlockShakeDown(b);
    // Four requests for one block make a single entry, so a block hit by several things in one
    // frame isn't processed twice.
    EXPECT_EQ(iBlocks, 1);
    UpdateBlocks();
    EXPECT_EQ(iBlocks, 1);
    EXPECT_TRUE(Block[b].Hidden); // broken on the first pass, its bump ends on the next
    UpdateBlocks();
    EXPECT_EQ(iBlocks, 0);

    // a hard hit without a bump is processed once and breaks the empty block
    SetUp();
    // The index isn't taken here: after SetUp the first block is number 1 again, which b still
    // holds.
    addBlock(0, 0, 0, 4);
    BlockHitHard(b);
    UpdateBlocks();
    EXPECT_TRUE(Block[b].Hidden);
    EXPECT_EQ(Block[b].Layer, 1);
    EXPECT_EQ(iBlocks, 0);
    EXPECT_EQ(Score, 50);
}

TEST_F(Blocks, BumpOnAHiddenBlockStops)
{
    const int b = addBlock(0, 0, 0, 4);
    BlockShakeUp(b);
    // Hidden after it was queued, as when something else removes a block in the middle of its
    // bump. One update must reset both shake fields and drop the entry.
    Block[b].Hidden = true;
    UpdateBlocks();
    EXPECT_EQ(Block[b].ShakeCounter, 0);
    EXPECT_EQ(Block[b].ShakeOffset, 0);
    EXPECT_EQ(iBlocks, 0);
}

TEST_F(Blocks, TurnBlockSpinsOrBreaks)
{
    // bumped from above: spins at the peak of the down-bump
    const int a = addBlock(0, 0, 0, 90);
    BlockHit(a, true, 0);
    // Six steps reach the lowest point of the bump, where the spin begins.
    updates(6);
    EXPECT_TRUE(Block[a].Hidden);
    ASSERT_EQ(numEffects, 1);
    EXPECT_EQ(Effect[1].Type, 82);
    // The effect carries the index of the block it stands for.
    EXPECT_EQ(Effect[1].ShownNPCType, a);

    // breakable: never spins, breaks on its hard hit
    SetUp();
    const int c = addBlock(0, 0, 0, 90);
    // With this flag set, one update is enough to break the block, without waiting for the peak.
    // Layer 1 is where destroyed blocks go.
    Block[c].ExtraFlag = true;
    BlockHit(c, false, 0);
    UpdateBlocks();
    EXPECT_TRUE(Block[c].Hidden);
    EXPECT_EQ(Block[c].Layer, 1);
    EXPECT_EQ(Effect[1].Type, 1); // break pieces
}

TEST_F(Blocks, RapidHitsGiveOneCoinPerBump)
{
    players(1, 4);
    const int b = addBlock(0, 0, 0, 4);
    Block[b].Special = 10;
    BlockHit(b, false, 1);
    // The number of extra hits varies from 1 to 3, so it is read back and not assumed. Each extra
    // hit needs its own bump: with 2 there are three bumps, 36 updates, and 10 - 1 - 2 = 7 coins
    // left.
    const int rapid = Block[b].RapidHit;
    ASSERT_GE(rapid, 1);
    ASSERT_LE(rapid, 3);
    updates(12 * (rapid + 1));
    EXPECT_EQ(Block[b].RapidHit, 0);
    EXPECT_EQ(Block[b].Special, 10 - 1 - rapid);
}

TEST_F(Blocks, BumpBouncesAPlayerStandingOnIt)
{
    players(1);
    const int b = addBlock(0, 0, 0, 4);
    // The player's bottom edge, -30 + 30, lies exactly on the block's top at 0, and x 4 to 28 is
    // within its width.
    Player[1].Location = testBox(4, -30, 24, 30);
    BlockShakeUp(b);
    UpdateBlocks();
    EXPECT_EQ(Player[1].Location.SpeedY, double(Physics.JumpSpeed));
    EXPECT_TRUE(Player[1].CharSwitchFlag);
}

TEST_F(Blocks, KillBlockRunsItsEventsOnce)
{
    numEvents = 3;
    const int L = addLayer("L");
    const int a = addBlock(0, 0, uint8_t(L), 4);
    const int b = addBlock(100, 0, uint8_t(L), 4);
    Block[a].DeathEvent = 1;
    // Both blocks name event 2, but it fires only when the last block of the layer is destroyed.
    Block[a].LayerEmptyEvent = 2;
    Block[b].LayerEmptyEvent = 2;
    KillBlock(a, false);
    EXPECT_TRUE(EventWasTriggered(1));
    EXPECT_FALSE(EventWasTriggered(2)); // b is still on the layer
    KillBlock(b, false);
    EXPECT_TRUE(EventWasTriggered(2));
    // Without this the record of the first kill would hide whether the second one fires event 1
    // again.
    ClearTriggeredEvents();
    KillBlock(a, false); // already destroyed
    EXPECT_FALSE(EventWasTriggered(1));

    // in the editor the block leaves the array
    LevelEditor = true;
    const int c = addBlock(200, 0, 0, 4);
    KillBlock(a, true);
    EXPECT_EQ(numBlock, 3);
    LevelEditor = false;
    (void)c;
}

// ---- the switch ----

TEST_F(Blocks, SwitchConvertsCoinsAndBlocksAndEndsOnce)
{
    players(1);
    const int coin = addNPC(0, 0, 0, 10);
    NPC[coin].Active = true;
    addBlock(100, 0, 0, 89);
    BlockVornSwitch[89] = true;
    numEvents = 3;

    // A timer at its full duration means the switch has just been hit, so the next update does the
    // conversion and the start event.
    VornSwitchTime = Physics.VornSwitchDuration;
    VornSwitchPlayer = 1;
    UpdateBlocks();
    EXPECT_TRUE(EventWasTriggered(1));
    EXPECT_EQ(NPC[coin].Killed, 9); // removed by the NPC pass
    EXPECT_EQ(numBlock, 1);         // the coin's block replaced the switched block
    EXPECT_EQ(Block[1].Type, 4);
    // The new block remembers the NPC type it was made from, 10.
    EXPECT_EQ(Block[1].SwitchState, 10);
    EXPECT_EQ(countNPCs(33), 1);
    EXPECT_EQ(rec.sound.count(SoundCall_t::StartMusic), 1);

    int ends = 0;
    // Runs five frames past the end to show that the end event doesn't repeat. Clearing first in
    // each frame makes event 2 count only where it fires.
    for (int f = 0; f < Physics.VornSwitchDuration + 5; ++f)
    {
        ClearTriggeredEvents();
        UpdateBlocks();
        ends += EventWasTriggered(2);
    }
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(VornSwitchTime, 0);
    BlockVornSwitch[89] = false;
}

TEST_F(Blocks, SwitchAtCapacity)
{
    BlockVornSwitch[89] = true;
    // a full block array: the coins still vanish, no block is made
    numBlock = maxBlocks;
    const int coin = addNPC(0, 0, 0, 10);
    VornSwitch(true);
    EXPECT_EQ(NPC[coin].Killed, 9);
    EXPECT_EQ(numBlock, maxBlocks);
    numBlock = 0;

    // a full NPC array: switchable blocks stay blocks
    SetUp();
    addBlock(0, 0, 0, 89);
    addBlock(100, 0, 0, 89);
    numNPCs = maxNPCs;
    VornSwitch(true);
    EXPECT_EQ(numBlock, 2);
    EXPECT_EQ(numNPCs, maxNPCs);
    numNPCs = 0;
    BlockVornSwitch[89] = false;
}

TEST_F(Blocks, SwitchedCoinBlockLeavesACoinBehind)
{
    // Any time above zero means the switch is running. Type 88 would turn into 89 when used, but
    // during the switch that block appears as a coin: NPC type 33, with 89 kept in SwitchBlock,
    // and the block itself becomes type 0.
    VornSwitchTime = 100;
    const int b = addBlock(0, 0, 0, 88);
    Block[b].Special = 1;
    BlockHit(b);
    ASSERT_EQ(countNPCs(33), 1);
    EXPECT_EQ(Block[b].Type, 0);
    EXPECT_EQ(NPC[1].SwitchBlock, 89);
    VornSwitchTime = 0;
}

TEST_F(Blocks, ScreenHitBumpsVisibleBlocksAndDropsCoins)
{
    // Screen 1 shows x 0 to 800 and y 0 to 600. The blocks at 100 and 200 are inside it and the
    // one at 5000 is not, so the hidden flag and the distance are tested separately.
    rec.scene.viewports[1] = ViewportBox_t{0, 0, 800, 600};
    rec.scene.thrumList = {ThrumView_t{1, true}};
    const int seen = addBlock(100, 100, 0, 1);
    const int hidden = addBlock(200, 100, 0, 1);
    Block[hidden].Hidden = true;
    const int far = addBlock(5000, 100, 0, 1);
    const int coin = addNPC(300, 100, 0, 10);
    NPC[coin].Active = true;
    // addNPC doesn't enter an NPC in this queue, so the test does it by hand for the screen hit to
    // find the coin.
    NPCQueues::Active.insert(coin);

    ThrumBlock();
    EXPECT_EQ(Block[seen].ShakeCounter, 48);
    EXPECT_EQ(Block[hidden].ShakeCounter, 0);
    EXPECT_EQ(Block[far].ShakeCounter, 0);
    EXPECT_EQ(NPC[coin].Special, 1);
    ASSERT_EQ(rec.scene.shakes.size(), 1u);
    EXPECT_EQ(rec.scene.shakes[0].forceX, 20);
    // The whole list is compared, so the bumped block must not add a sound of its own.
    EXPECT_EQ(rec.sound.played(), std::vector<int>({37}));
}
