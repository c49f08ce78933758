// Layer and event registries: lookup, rename, swap and delete with re-filing.
#include "mechanics_fixture.h"

#include <algorithm>

#include "mechanics/layer_registry.h"

namespace
{

// Checks lookup, renaming, swapping and deletion of layers and events, together with the re-filing
// that must follow. Objects and events refer to layers and events by index, so a swap or delete
// has to rewrite those references, the per-layer member lists and the spatial tables in step. The
// tests fill the global arrays, file hand-written objects with a sync call, run one operation and
// compare the result. The world starts with three layers, 0 to 2, so the first one a test adds
// gets index 3.
class Registry : public MechanicsTest
{
protected:
    static std::vector<int> blocksNear(double x, double y)
    {
        std::vector<int> out;
        for (BlockRef_t b : treeBlockQuery(testBox(x, y, 1, 1), SORTMODE_ID))
        {
            // The query may return blocks that do not touch the box, so overlap is checked here.
            // Sorting by ID lets callers compare the result with a plain list.
            if (CheckCollision(testBox(x, y, 1, 1), Block[b].Location))
                out.push_back(b);
        }
        return out;
    }
};

} // namespace

TEST_F(Registry, FindIgnoresCaseAndSearchesEverySlot)
{
    // Freed slots have empty names, so an empty search must be turned away rather than matched
    // against them.
    EXPECT_EQ(FindLayer(""), LAYER_NONE);
    EXPECT_EQ(FindLayer("DEFAULT"), 0);
    EXPECT_EQ(FindLayer("spawned npcs"), 2);
    EXPECT_EQ(FindLayer("Nothing"), LAYER_NONE);
    // a slot beyond the live count that kept its name is still found
    Layer[40].Name = "Stale";
    EXPECT_EQ(FindLayer("stale"), 40);

    Events[0].Name = "Level - Start";
    numEvents = 1;
    EXPECT_EQ(FindEvent("LEVEL - start"), 0);
    EXPECT_EQ(FindEvent(""), EVENT_NONE);
}

TEST_F(Registry, RenameRefusesDuplicatesAndFollowsTheSwitchLayer)
{
    const int L = addLayer("Lift");
    EXPECT_FALSE(RenameLayer(uint8_t(L), "default"));
    // The duplicate check does not exempt the layer being renamed, so a change of case alone is
    // refused.
    EXPECT_FALSE(RenameLayer(uint8_t(L), "LIFT")); // its own name in capitals
    EXPECT_FALSE(RenameLayer(LAYER_NONE, "X"));
    EXPECT_FALSE(RenameLayer(uint8_t(L), ""));

    EXPECT_TRUE(RenameLayer(uint8_t(L), "Used Vorn Switch"));
    // This is a variable holding the index of the layer with that name. It is set when a layer
    // takes the name and goes back to LAYER_NONE when the layer gives it up.
    EXPECT_EQ(LAYER_USED_VORN_SWITCH, L);
    EXPECT_TRUE(RenameLayer(uint8_t(L), "Lift"));
    EXPECT_EQ(LAYER_USED_VORN_SWITCH, LAYER_NONE);

    // events may share names
    numEvents = 2;
    EXPECT_TRUE(RenameEvent(0, "A"));
    EXPECT_TRUE(RenameEvent(1, "a"));
    EXPECT_FALSE(RenameEvent(EVENT_NONE, "b"));
}

TEST_F(Registry, DeletingAnEventRenumbersEveryReference)
{
    numEvents = 10;
    for (int e = 0; e < 10; ++e)
        Events[e].Name = "E" + std::to_string(e);
    const int n = addNPC(0, 0);
    NPC[n].ActivateEvent = 4;
    NPC[n].DeathEvent = 5;
    NPC[n].TalkEvent = 9;
    NPC[n].LayerEmptyEvent = 3;
    const int b = addBlock(0, 100);
    Block[b].HitEvent = 4;
    Block[b].DeathEvent = 7;
    numWarps = 1;
    Warp[1].EnterEvent = 6;
    Warp[1].ExitEvent = 4;
    Events[0].TriggerEvent = 4;
    Events[1].TriggerEvent = 8;

    // References equal to 4 become EVENT_NONE, higher ones drop by one and lower ones stay: 5
    // becomes 4, 9 becomes 8, 3 remains 3. The fields above were chosen to cover these cases.
    ASSERT_TRUE(DeleteEvent(4));
    EXPECT_EQ(numEvents, 9);
    EXPECT_EQ(NPC[n].ActivateEvent, EVENT_NONE);
    EXPECT_EQ(NPC[n].DeathEvent, 4);
    EXPECT_EQ(NPC[n].TalkEvent, 8);
    EXPECT_EQ(NPC[n].LayerEmptyEvent, 3);
    EXPECT_EQ(Block[b].HitEvent, EVENT_NONE);
    EXPECT_EQ(Block[b].DeathEvent, 6);
    EXPECT_EQ(Warp[1].EnterEvent, 5);
    EXPECT_EQ(Warp[1].ExitEvent, EVENT_NONE);
    EXPECT_EQ(Events[0].TriggerEvent, EVENT_NONE);
    // event 1 (record) keeps its slot; its follow-up moved down with event 8
    EXPECT_EQ(Events[1].TriggerEvent, 7);
    EXPECT_EQ(Events[4].Name, "E5");
    EXPECT_EQ(Events[8].Name, "E9");
    // Event 9 moved down to slot 8, so the slot it left must be blank, follow-up included.
    EXPECT_TRUE(Events[9].Name.empty());
    EXPECT_EQ(Events[9].TriggerEvent, EVENT_NONE);
}

TEST_F(Registry, SwapAndDeleteRefuseIndicesThatAreNotLive)
{
    // With three events and three layers, index 3 is the first one that is not live in either
    // registry.
    numEvents = 3;
    EXPECT_FALSE(SwapLayers(1, 3));
    EXPECT_FALSE(SwapLayers(LAYER_NONE, 1));
    EXPECT_FALSE(SwapEvents(0, 3));
    EXPECT_FALSE(DeleteEvent(3));
    EXPECT_FALSE(DeleteEvent(EVENT_NONE));
    EXPECT_FALSE(DeleteLayer(3, false));
    // Layer 0 is live but still refused, because it is the default layer that takes in the objects
    // of deleted ones.
    EXPECT_FALSE(DeleteLayer(0, false));
    EXPECT_FALSE(DeleteLayer(LAYER_NONE, true));
    EXPECT_EQ(numLayers, 3);
    EXPECT_EQ(numEvents, 3);
}

TEST_F(Registry, SwapMovesMembersReferencesAndSplitTables)
{
    const int A = addLayer("A"), B = addLayer("B");
    uint8_t cursor = uint8_t(A);
    // The registry keeps this pointer and rewrites the index behind it on a swap. It must be unset
    // before the local variable goes out of scope, as the last line does.
    setEditorCursorLayerRef(&cursor);

    // layer A moves as a split table: three blocks, shifted by its offset
    for (int i = 0; i < 3; ++i)
        addBlock(64.0 * i, 0, uint8_t(A));
    const int bB = addBlock(0, 500, uint8_t(B));
    const int n = addNPC(0, 300, uint8_t(B));
    NPC[n].AttLayer = uint8_t(A);
    numEvents = 1;
    Events[0].ShowLayer = {uint8_t(A), uint8_t(B), 0};
    Events[0].MoveLayer = uint8_t(B);

    treeBlockSplitLayer(A);
    Layer[A].OffsetX = 1000;
    // The split table was built at offset 0. Offset and positions are then shifted by the same
    // 1000, as layer motion would do, so that they still agree.
    for (int b : Layer[A].Blocks)
        Block[b].Location.X += 1000;

    // A and B remain plain index numbers while the contents change places: afterwards the layer
    // named A is at index B.
    ASSERT_TRUE(SwapLayers(uint8_t(A), uint8_t(B)));
    EXPECT_EQ(Layer[A].Name, "B");
    EXPECT_EQ(Layer[B].Name, "A");
    EXPECT_EQ(Block[1].Layer, B);
    EXPECT_EQ(Block[bB].Layer, A);
    EXPECT_EQ(NPC[n].Layer, A);
    EXPECT_EQ(NPC[n].AttLayer, B);
    EXPECT_EQ(Events[0].ShowLayer, (std::vector<uint8_t>{uint8_t(B), uint8_t(A), 0}));
    EXPECT_EQ(Events[0].MoveLayer, A);
    EXPECT_EQ(cursor, B);

    // the moved layer's table went with it: its blocks are found where they are
    EXPECT_TRUE(treeBlockLayerActive(B));
    EXPECT_FALSE(treeBlockLayerActive(A));
    // Block 2 started at x 64 and now stands at 1064, so the point at 1069 hits it and the old
    // place at 69 is empty.
    EXPECT_EQ(blocksNear(1000 + 64 + 5, 5), std::vector<int>({2}));
    EXPECT_TRUE(blocksNear(64 + 5, 5).empty());
    EXPECT_EQ(blocksNear(5, 505), std::vector<int>({bB}));
    setEditorCursorLayerRef(nullptr);
}

TEST_F(Registry, DeletingALayerKeepsItsObjectsOnTheDefaultLayer)
{
    const int A = addLayer("A"), B = addLayer("B");
    const int blk = addBlock(0, 0, uint8_t(A));
    const int n = addNPC(100, 0, uint8_t(B));
    NPC[n].AttLayer = uint8_t(A);
    const int other = addNPC(200, 0, uint8_t(A));
    numWarps = 1;
    Warp[1].Layer = uint8_t(A);
    syncLayers_Warp(1);
    numEvents = 1;
    Events[0].HideLayer = {uint8_t(A), uint8_t(B), uint8_t(A)};
    Events[0].MoveLayer = uint8_t(A);

    // A is 3 and B is 4. With false the members of A go to layer 0, and B slides down into slot 3.
    ASSERT_TRUE(DeleteLayer(uint8_t(A), false));
    EXPECT_EQ(numLayers, 4);
    EXPECT_EQ(Layer[A].Name, "B"); // renumbered down
    EXPECT_TRUE(Layer[4].Name.empty());
    EXPECT_EQ(Block[blk].Layer, 0);
    EXPECT_EQ(NPC[other].Layer, 0);
    EXPECT_EQ(NPC[n].Layer, A);
    // A member falls back to the default layer, but an attachment or a move target that named the
    // deleted layer becomes LAYER_NONE.
    EXPECT_EQ(NPC[n].AttLayer, LAYER_NONE);
    EXPECT_EQ(Warp[1].Layer, 0);
    // The list {3, 4, 3} loses both entries for the deleted layer, and the remaining 4 becomes 3.
    EXPECT_EQ(Events[0].HideLayer, std::vector<uint8_t>({uint8_t(A)}));
    EXPECT_EQ(Events[0].MoveLayer, LAYER_NONE);
    // Binary search needs the member list to be in ascending order, so re-filing must insert in
    // place rather than append.
    EXPECT_TRUE(std::binary_search(Layer[0].Blocks.begin(), Layer[0].Blocks.end(), blk));
    EXPECT_EQ(Layer[0].Warps, std::vector<int32_t>({1}));
    EXPECT_EQ(Layer[0].NPCs.count(other), 1u);
    EXPECT_EQ(Layer[A].NPCs.count(n), 1u);
}

TEST_F(Registry, ObjectsKeptOnTheDefaultLayerShowOrHideWithIt)
{
    for (const bool defaultHidden : {false, true})
    {
        SCOPED_TRACE(defaultHidden ? "default hidden" : "default shown");
        resetLevelWorld();
        Layer[0].Hidden = defaultHidden;
        // the deleted layer is hidden when the default is shown, and the other way round
        const int A = addLayer("A");
        Layer[A].Hidden = !defaultHidden;
        const int blk = addBlock(0, 0, uint8_t(A));
        const int npc = addNPC(100, 0, uint8_t(A));
        const int bgo = addBGO(200, 0, uint8_t(A), 11);
        numWarps = 1;
        Warp[1] = Warp_t();
        Warp[1].Layer = uint8_t(A);
        syncLayers_Warp(1);
        numWater = 1;
        Water[1] = Water_t();
        Water[1].Layer = uint8_t(A);
        syncLayers_Water(1);
        // The objects start with the visibility of their own layer, the opposite of the default
        // layer's, so each check below needs a real flip.
        Block[blk].Hidden = NPC[npc].Hidden = Background[bgo].Hidden = Warp[1].Hidden = Water[1].Hidden =
            !defaultHidden;

        ASSERT_TRUE(DeleteLayer(uint8_t(A), false));
        EXPECT_EQ(Block[blk].Hidden, defaultHidden);
        EXPECT_EQ(NPC[npc].Hidden, defaultHidden);
        EXPECT_EQ(Background[bgo].Hidden, defaultHidden);
        EXPECT_EQ(Warp[1].Hidden, defaultHidden);
        EXPECT_EQ(Water[1].Hidden, defaultHidden);
    }
    // The second pass leaves the default layer hidden, and that flag is global.
    Layer[0].Hidden = false;
}

TEST_F(Registry, DeletingALayerWithLocksKeepsEveryOtherObjectOnce)
{
    const int A = addLayer("A");
    // ordinary: 1 (A), 2, 3 (A); locks: 4, 5 (A), 6
    addBGO(0, 0, uint8_t(A), 11);
    addBGO(0, 0, 0, 12);
    addBGO(0, 0, uint8_t(A), 13);
    addBGO(0, 0, 0, 14, true);
    addBGO(0, 0, uint8_t(A), 15, true);
    addBGO(0, 0, 0, 16, true);
    ASSERT_EQ(numBackground, 3);
    ASSERT_EQ(numLocked, 3);

    // Locks are stored directly after the ordinary objects. Removing 1, 3 and 5 leaves one
    // ordinary object, so the locks must close up to start at index 2.
    ASSERT_TRUE(DeleteLayer(uint8_t(A), true));
    EXPECT_EQ(numBackground, 1);
    EXPECT_EQ(numLocked, 2);
    EXPECT_EQ(Background[1].Type, 12);
    EXPECT_EQ(Background[2].Type, 14);
    EXPECT_EQ(Background[3].Type, 16);
    // no list holds an index beyond the live objects, and each live one is listed once
    for (int L = 0; L < numLayers; ++L)
        for (int i : Layer[L].BGOs)
            EXPECT_LE(i, numBackground + numLocked);
    EXPECT_EQ(Layer[0].BGOs, std::vector<int32_t>({1, 2, 3}));
}

TEST_F(Registry, DeletingALayerWithItsObjects)
{
    const int A = addLayer("A");
    addNPC(0, 0, uint8_t(A));
    const int keep = addNPC(100, 0, 0);
    // Marks the survivor so it can be recognised after moving from index 2 to 1. Quicksand does
    // the same for the water.
    NPC[keep].Type = 2;
    addNPC(200, 0, uint8_t(A));
    const int blk = addBlock(0, 100, uint8_t(A));
    numWater = 2;
    Water[1].Layer = uint8_t(A);
    Water[2].Layer = 0;
    Water[2].Quicksand = true;
    syncLayers_Water(1);
    syncLayers_Water(2);

    ASSERT_TRUE(DeleteLayer(uint8_t(A), true));
    EXPECT_EQ(numNPCs, 1);
    EXPECT_EQ(NPC[1].Type, 2);
    EXPECT_TRUE(Block[blk].Hidden); // destroyed blocks stay in the array
    // The block remains in the array, so it must not keep an index that another layer could take
    // over.
    EXPECT_NE(Block[blk].Layer, A);
    EXPECT_EQ(numWater, 1);
    EXPECT_TRUE(Water[1].Quicksand);
    EXPECT_EQ(Layer[0].Waters, std::vector<int32_t>({1}));
}

TEST_F(Registry, RefilingPastTheLiveCountLeavesEveryList)
{
    const int A = addLayer("A");
    const int b = addBlock(0, 0, uint8_t(A));
    const int n = addNPC(0, 0, uint8_t(A));
    // The counts are cut without removing anything. The sync calls must notice that the indices
    // are past the end and take the objects out of their lists.
    numBlock = 0;
    numNPCs = 0;
    syncLayersTrees_Block(b);
    syncLayers_NPC(n);
    EXPECT_TRUE(Layer[A].Blocks.empty());
    EXPECT_TRUE(Layer[A].NPCs.empty());
    EXPECT_EQ(NPCQueues::Active.count(n), 0u);
    // The count is restored before the query, so an empty result shows that the table entry is
    // gone, not just that the index was out of range.
    numBlock = 1;
    EXPECT_TRUE(blocksNear(5, 5).empty());

    // a block of no layer lives in the main table only
    Block[b].Layer = LAYER_NONE;
    syncLayersTrees_Block(b);
    EXPECT_EQ(blocksNear(5, 5), std::vector<int>({b}));
    for (int L = 0; L < numLayers; ++L)
        EXPECT_TRUE(Layer[L].Blocks.empty());
}

TEST(RegistryLists, SortedInsertAndErase)
{
    std::vector<int32_t> v;
    // The repeated 5 and 1 are dropped, so a member filed twice is still listed once.
    for (int x : {5, 1, 3, 5, 1})
        sorted_insert(v, x);
    EXPECT_EQ(v, std::vector<int32_t>({1, 3, 5}));
    // Erasing a value that is absent leaves the list as it is.
    sorted_erase(v, 4);
    sorted_erase(v, 3);
    EXPECT_EQ(v, std::vector<int32_t>({1, 5}));
}
