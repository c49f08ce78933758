// Layer motion and visibility: members move and stay findable, smoke, waking.
#include "mechanics_fixture.h"

#include "mechanics/blocks.h"
#include "mechanics/layer_motion.h"
#include "support/scoped_option.h"

namespace
{

// Drives layers through the global world arrays and checks where their members end up, whether
// spatial queries still find them, and what hiding and showing change. The tests fill the world
// with the fixture's add helpers, set a speed through SetLayerSpeed or straight in Layer, then
// call UpdateLayers once per simulated frame. Objects are addressed by fixed 1-based indices such
// as Block[1], so the two tests that loop over variants call SetUp again before refilling the
// world.
class LayerMotion : public MechanicsTest
{
protected:
    // Works on block, background, water and NPC query results alike, because their references
    // convert to int. A hit means the index is among the results; overlap with the box is not
    // tested.
    template <class Result> static bool contains(const Result& r, int i)
    {
        for (auto ref : r)
        {
            if (int(ref) == i)
                return true;
        }
        return false;
    }

    // The count is cumulative: no test here advances or clears effects between calls, so later
    // expectations include earlier smoke.
    static int smokes()
    {
        int n = 0;
        for (int i = 1; i <= numEffects; ++i)
            n += Effect[i].Type == 10;
        return n;
    }
};

} // namespace

TEST_F(LayerMotion, AMovingLayerCarriesEveryKindOfMember)
{
    // Two and three members lie on either side of the split condition below, so the same
    // expectations run with and without split tables.
    for (int members : {2, 3})
    {
        SetUp();
        const int L = addLayer("Lift");
        numPlayers = 1;
        for (int i = 0; i < members; ++i)
        {
            addBlock(64.0 * i, 0, uint8_t(L));
            addBGO(64.0 * i, 100, uint8_t(L));
        }
        numWater = members;
        for (int i = 1; i <= members; ++i)
        {
            Water[i].Layer = uint8_t(L);
            Water[i].Location = SpeedlessLocation_t{64.0 * (i - 1), 200, 32, 32};
            // Water is written by hand, so it is filed under its layer after Layer and Location
            // are set.
            syncLayers_Water(i);
        }
        numWarps = 1;
        Warp[1].Layer = uint8_t(L);
        Warp[1].Entrance = SpeedlessLocation_t{0, 300, 32, 32};
        Warp[1].Exit = SpeedlessLocation_t{500, 300, 32, 32};
        syncLayers_Warp(1);
        const int sleeper = addNPC(0, 400, uint8_t(L));
        const int walker = addNPC(100, 400, uint8_t(L));
        NPC[walker].Active = true;

        // the way an event starts a layer: more than two members are split off
        SetLayerSpeed(uint8_t(L), 2.5, -1, true, false);
        if (members > 2)
        {
            treeBlockSplitLayer(L);
            treeBackgroundSplitLayer(L);
            treeWaterSplitLayer(L);
        }
        // Four frames of 2.5 and -1 add up to 10 and -4. These values are exact in binary floating
        // point, so they can be compared for equality.
        for (int f = 0; f < 4; ++f)
            UpdateLayers();

        EXPECT_EQ(Layer[L].OffsetX, 10);
        EXPECT_EQ(Layer[L].OffsetY, -4);
        EXPECT_EQ(Layer[L].ApplySpeedX, 2.5f);
        EXPECT_EQ(Block[1].Location.X, 10);
        EXPECT_EQ(Block[1].Location.SpeedX, 2.5);
        EXPECT_EQ(Background[1].Location.Y, 96);
        EXPECT_EQ(Water[1].Location.X, 10);
        EXPECT_EQ(Warp[1].Entrance.X, 10);
        EXPECT_EQ(Warp[1].Exit.Y, 296);
        EXPECT_EQ(NPC[sleeper].Location.X, 10); // inactive: snapped to its moved spawn point
        EXPECT_EQ(NPC[sleeper].LoadedX, 10);
        EXPECT_EQ(NPC[walker].Location.X, 100); // active walkers move by themselves
        // The spawn point travels with the layer even while the NPC is awake: 100 + 10 = 110.
        EXPECT_EQ(NPC[walker].LoadedX, 110);

        // Block 2 went from (64, 0) to (74, -4), so the box at (78, 0) starts four units inside
        // its corner. The three queries below use the same inset.
        const Location_t newPlace = testBox(64 + 10 + 4, -4 + 4, 2, 2);
        EXPECT_TRUE(contains(treeBlockQuery(newPlace, SORTMODE_ID), 2)) << members;
        EXPECT_TRUE(contains(treeBackgroundQuery(testBox(64 + 14, 100, 2, 2), SORTMODE_ID), 2)) << members;
        EXPECT_TRUE(contains(treeWaterQuery(testBox(64 + 14, 200, 2, 2), SORTMODE_ID), 2)) << members;
        EXPECT_TRUE(contains(treeNPCQuery(testBox(14, 400, 2, 2), SORTMODE_ID), sleeper)) << members;
    }
}

TEST_F(LayerMotion, ALayerWithoutANameNeverMoves)
{
    const int L = addLayer("");
    addBlock(0, 0, uint8_t(L));
    // Writing the speed directly bypasses SetLayerSpeed, so the result depends on UpdateLayers
    // alone.
    Layer[L].SpeedX = 3;
    UpdateLayers();
    EXPECT_EQ(Block[1].Location.X, 0);
    EXPECT_EQ(Layer[L].OffsetX, 0);
}

TEST_F(LayerMotion, AttachedLayerResetFollowsTheSetting)
{
    // Declared outside the loop so that its scope spans both writes to the option.
    const TestSupport::ScopedOption fix(g_config.fix_attlayer_reset);
    for (bool on : {false, true})
    {
        SetUp();
        g_config.fix_attlayer_reset = on;
        const int L = addLayer("L"), M = addLayer("M");
        addBlock(0, 0, uint8_t(L));
        // UpdateLayers is not run here, so this hand-set 4 is what remains when the stop leaves
        // blocks alone.
        Block[1].Location.SpeedX = 4;
        const int n = addNPC(0, 100, uint8_t(L));
        // The NPC belongs to L but is attached to M; it is the link through which stopping L can
        // reach M.
        NPC[n].AttLayer = uint8_t(M);
        Layer[L].SpeedX = 4;
        Layer[M].SpeedX = 1;

        SetLayerSpeed(uint8_t(L), 0, 0, true, true);
        EXPECT_EQ(Layer[L].SpeedX, 0) << on;
        // off: a defective stop leaves the blocks and the attached layer alone
        EXPECT_EQ(Block[1].Location.SpeedX, on ? 0 : 4) << on;
        EXPECT_EQ(Layer[M].SpeedX, on ? 0 : 1) << on;
    }
}

TEST_F(LayerMotion, EventLayersWaitWhileAPlayerIsInAnEffect)
{
    const int byEvent = addLayer("event"), byNPC = addLayer("npc");
    addBlock(0, 0, uint8_t(byEvent));
    addBlock(100, 0, uint8_t(byNPC));
    // The fourth argument is what separates the two layers: with true the layer waits for the
    // player's effect, with false it keeps moving.
    SetLayerSpeed(uint8_t(byEvent), 1, 0, true, false);
    SetLayerSpeed(uint8_t(byNPC), 1, 0, false, false);
    numPlayers = 1;
    Player[1].Effect = 1; // growing

    UpdateLayers();
    EXPECT_EQ(Block[1].Location.X, 0);
    EXPECT_EQ(Block[1].Location.SpeedX, 0);
    EXPECT_EQ(Block[2].Location.X, 101);

    Player[1].Effect = 0;
    UpdateLayers();
    // The waiting frame is not made up for: after two updates the block is at 1, not 2.
    EXPECT_EQ(Block[1].Location.X, 1);
}

TEST_F(LayerMotion, InactiveNPCsSnapToTheirSpawnPoint)
{
    const int L = addLayer("L");
    const int right = addNPC(0, 0, uint8_t(L), 52);
    NPC[right].Direction = 1;
    const int left = addNPC(100, 0, uint8_t(L), 52);
    NPC[left].Direction = -1;
    const int hanging = addNPC(200, 0, uint8_t(L), 8);
    // Emptied after the NPCs are added, so that the list compared below holds just what
    // UpdateLayers puts there.
    NPCQueues::clearUnchecked();
    Layer[L].SpeedY = 2;

    UpdateLayers();
    EXPECT_EQ(NPC[right].Location.X, 0);
    EXPECT_EQ(NPC[right].Location.Y, 2);
    // Type 52 facing left rests one width right of its spawn point, while facing right it sits on
    // it. Type 8 hangs one height below.
    EXPECT_EQ(NPC[left].Location.X, 100 + NPC[left]->Width);
    EXPECT_EQ(NPC[hanging].Location.Y, 2 + NPC[hanging]->Height);
    std::vector<int> unchecked(NPCQueues::Unchecked.begin(), NPCQueues::Unchecked.end());
    // The right-facing NPC also moved, to Y 2, yet is not queued; the two offset by their own size
    // are.
    EXPECT_EQ(unchecked, std::vector<int>({left, hanging}));
}

TEST_F(LayerMotion, HidingAndShowingMakeSmokeForVisibleChanges)
{
    const int L = addLayer("L");
    addBlock(0, 0, uint8_t(L));
    const int invisible = addBlock(100, 0, uint8_t(L));
    Block[invisible].Invis = true;
    addBGO(0, 100, uint8_t(L));
    const int gen = addNPC(0, 200, uint8_t(L));
    NPC[gen].Generator = true;

    HideLayer(uint8_t(L), true);
    EXPECT_EQ(smokes(), 0);
    EXPECT_TRUE(Block[1].Hidden && Block[invisible].Hidden && Background[1].Hidden && NPC[gen].Hidden);

    ShowLayer(uint8_t(L), false);
    EXPECT_EQ(smokes(), 2); // the visible block and the background object
    EXPECT_FALSE(Block[1].Hidden || Block[invisible].Hidden || Background[1].Hidden || NPC[gen].Hidden);
    EXPECT_TRUE(NPC[gen].Flags.GeneratorReady);
    EXPECT_FALSE(NPC[gen].Active); // generators are not woken

    HideLayer(uint8_t(L), false);
    // Two new puffs join the two from showing. Effect[3] is therefore the first of this hide and
    // belongs to the block at 0, whose centre is 16.
    EXPECT_EQ(smokes(), 4);
    // smoke is centred on the object
    EXPECT_EQ(Effect[3].Location.X, 16 - EffectWidth[10] / 2.0);
}

TEST_F(LayerMotion, ShowingAnEnemyOnAPlayerGivesAMomentOfSafety)
{
    numPlayers = 1;
    Player[1].Location = testBox(0, 0, 24, 30);
    const int L = addLayer("L");
    const int enemy = addNPC(0, 0, uint8_t(L));
    NPC[enemy].Active = true;

    ShowLayer(uint8_t(L), false); // was not hidden
    EXPECT_EQ(Player[1].ImmuneTimer, 0);
    // Player and enemy overlapped during the first call too. What earns the 120 is the change from
    // hidden to shown.
    NPC[enemy].Hidden = true;
    ShowLayer(uint8_t(L), false);
    EXPECT_EQ(Player[1].ImmuneTimer, 120);
    EXPECT_TRUE(NPC[enemy].Active);
    EXPECT_EQ(NPC[enemy].TimeLeft, 1);
    EXPECT_EQ(NPCQueues::Active.count(enemy), 1u);
}

TEST_F(LayerMotion, ShowingDestroyedBlocksRestoresThem)
{
    const int L = addLayer("L");
    const int a = addBlock(0, 0, 0, 4);
    const int b = addBlock(100, 0, uint8_t(L), 5);
    Block[a].LoadedSpecial = 1001;
    KillBlock(a, false);
    // Wrong types are written on purpose, so that the loaded types 4 and 5 can be seen coming
    // back.
    Block[a].Type = 99;
    Block[b].Type = 98;
    ASSERT_EQ(Block[a].Layer, 1);

    // KillBlock filed the block under layer 1. Showing that layer returns its blocks to where they
    // came from, while the layer itself stays hidden.
    ShowLayer(1, true);
    EXPECT_TRUE(Layer[1].Hidden);
    EXPECT_EQ(Block[a].Layer, 0);
    EXPECT_FALSE(Block[a].Hidden);
    EXPECT_EQ(Block[a].Type, 4);
    EXPECT_EQ(Block[a].Special, 1001);
    EXPECT_EQ(Block[b].Type, 5); // other layers get their loaded type back too
    EXPECT_EQ(Block[b].Layer, L);
    EXPECT_TRUE(std::binary_search(Layer[0].Blocks.begin(), Layer[0].Blocks.end(), a));
}
