// Placing the held object: what refuses it, the capacity of each kind (some
// below their array sizes), warps end by end, and the follow-up work.
#include "editor_fixture.h"

#include <functional>
#include <string>

#include "main/trees/tree_world.h"

namespace
{

// Places with one fresh press at screen (x, y).
void press(EditorTest& t, double x, double y);

// One row of a capacity table. hold puts the kind in the cursor, fillTo brings the live count to a
// chosen number, count reads it back, and limit is the number that must not be passed.
struct CapacityCase
{
    std::string name;
    std::function<void(EditorCursor_t&)> hold;
    std::function<void(int)> fillTo;
    std::function<int()> count;
    int limit;
};

// Starts after the blocks already there, so those keep their data. The new ones are parked at
// (-9000, -9000), far from the spots the tests press, so they cannot refuse a placement by
// overlapping it.
void fillBlocks(int n)
{
    for (int i = numBlock + 1; i <= n; ++i)
        Block[i] = Block_t(), Block[i].Type = 1, Block[i].Location = testBox(-9000, -9000, 32, 32);
    numBlock = n;
}

// Both ends are marked as placed in each slot. A warp with a missing end could take the next press
// for itself, and then no new slot would be needed.
void fillWarps(int n)
{
    for (int i = 1; i <= n; ++i)
    {
        Warp[i] = Warp_t();
        Warp[i].EntrancePlaced = Warp[i].ExitPlaced = true;
    }
    numWarps = n;
}

// Rewrites the slots from 1 to n, parked away from the press spots like the blocks above.
void fillTiles(int n)
{
    for (int i = 1; i <= n; ++i)
        Tile[i] = Tile_t{-9000, -9000, 1};
    numTiles = n;
}

// Each row fills the kind to one below its limit and then presses twice, 100 pixels apart. For
// blocks that means 19999 filled, 20000 after the first press, and still 20000 after the second.
TEST_F(EditorTest, EveryKindStopsAtItsCapacity)
{
    // Builds a hold function for kinds that need only a cursor mode. m is captured by value
    // because the returned function outlives this call.
    auto mode = [](int m) { return [m](EditorCursor_t& c) { c.Mode = m; }; };
    const std::vector<CapacityCase> cases = {
        {"blocks", [](EditorCursor_t& c) { c.Mode = CursorMode::Blocks, c.HeldBlock.Type = 1; }, fillBlocks,
         [] { return numBlock; }, 20000},
        {"background objects below their array", mode(CursorMode::Backgrounds),
         [](int n) { numBackground = n; }, [] { return numBackground; }, 8000},
        {"NPCs below their array", [](EditorCursor_t& c) { c.Mode = CursorMode::NPCs, c.HeldNPC.Type = 1; },
         [](int n) { numNPCs = n; }, [] { return numNPCs; }, 4980},
        {"water", mode(CursorMode::Water), [](int n) { numWater = n; }, [] { return numWater; }, 1000},
        {"warps: all complete and the array full",
         [](EditorCursor_t& c)
         {
             c.Mode = CursorMode::Warps;
             // SubMode 1 places the entrance end and 2 the exit end.
             c.SubMode = 1;
         },
         fillWarps, [] { return numWarps; }, 2000},
    };

    for (const CapacityCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Runs again for each row, in addition to the run gtest makes before the test body. The
        // cursor must therefore be armed after it, not before.
        SetUp();
        c.hold(EC);
        SetCursor();
        c.fillTo(c.limit - 1);
        press(*this, 400, 300);
        EXPECT_EQ(c.count(), c.limit) << "the last one fits";
        press(*this, 500, 300);
        EXPECT_EQ(c.count(), c.limit) << "one more is refused";
    }
    // The rows for these three kinds raised only the count and wrote no elements behind it. The
    // counts go back to zero so that later code does not walk thousands of entries that were never
    // set up.
    numNPCs = 0;
    numBackground = 0;
    numWater = 0;
}

// The same fill and two presses as for the level kinds, but in world mode.
TEST_F(EditorTest, WorldKindsStopAtTheirCapacity)
{
    WorldEditor = true;
    auto mode = [](int m) { return [m](EditorCursor_t& c) { c.Mode = m; }; };
    const std::vector<CapacityCase> cases = {
        {"tiles", mode(CursorMode::Tiles), fillTiles, [] { return numTiles; }, 20000},
        {"scenery", mode(CursorMode::Scenes), [](int n) { numScenes = n; }, [] { return numScenes; }, 5000},
        {"level entrances", mode(CursorMode::Levels), [](int n) { numWorldLevels = n; },
         [] { return numWorldLevels; }, 400},
        {"paths", mode(CursorMode::Paths), [](int n) { numWorldPaths = n; }, [] { return numWorldPaths; },
         2000},
        {"music boxes", mode(CursorMode::Music), [](int n) { numWorldMusic = n; },
         [] { return numWorldMusic; }, 1000},
        {"areas", mode(CursorMode::WorldAreas),
         [](int n)
         {
             // The areas get real rectangles, parked far off, so that none of them lies under the
             // press.
             for (int i = 1; i <= n; ++i)
                 WorldArea[i] = WorldArea_t{-9000, -9000, 32, 32};
             numWorldAreas = n;
         },
         [] { return numWorldAreas; }, 20},
    };
    for (const CapacityCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetUp();
        // Set after SetUp, which has just run again for this row.
        WorldEditor = true;
        c.hold(EC);
        SetCursor();
        c.fillTo(c.limit - 1);
        press(*this, 400, 300);
        EXPECT_EQ(c.count(), c.limit);
        press(*this, 500, 300);
        EXPECT_EQ(c.count(), c.limit);
        clearWorld();
    }
}

// Runs two editor frames: one that moves with the button up, then one with the button down and no
// movement. The first frame gives a clean edge even if an earlier press left the button down. The
// button is still down on return, so a following frame with the button held continues the same
// stroke.
void press(EditorTest&, double x, double y)
{
    SharedCursor.X = x;
    SharedCursor.Y = y;
    SharedCursor.Move = true;
    SharedCursor.Primary = false;
    UpdateEditor();
    SharedCursor.Move = false;
    SharedCursor.Primary = true;
    UpdateEditor();
}

TEST_F(EditorTest, AWarpTakesTwoPressesAndAOneEndedWarpOne)
{
    EC.Mode = CursorMode::Warps;
    EC.SubMode = 1;
    press(*this, 100, 200);
    ASSERT_EQ(numWarps, 1);
    EXPECT_TRUE(Warp[1].EntrancePlaced);
    EXPECT_FALSE(Warp[1].ExitPlaced);
    EXPECT_EQ(EC.SubMode, 2);
    // The button is still down from the press, so this is a drag to the exit's spot and not a
    // second press.
    frame(300, 200, true);
    EXPECT_FALSE(Warp[1].ExitPlaced) << "one end per press";

    press(*this, 300, 200);
    EXPECT_EQ(numWarps, 1);
    EXPECT_TRUE(Warp[1].ExitPlaced);
    // 300 drops to the 16 pixel grid: 18 * 16 = 288.
    EXPECT_DOUBLE_EQ(Warp[1].Exit.X, 288);
    EXPECT_EQ(EC.SubMode, 1) << "the next press starts a new warp";

    // A warp to the world map needs no exit of its own, so one press must complete it, with both
    // ends at the same place.
    EC.HeldWarp.ToWorldMap = true;
    press(*this, 500, 200);
    ASSERT_EQ(numWarps, 2);
    EXPECT_TRUE(Warp[2].EntrancePlaced && Warp[2].ExitPlaced);
    EXPECT_DOUBLE_EQ(Warp[2].Entrance.X, Warp[2].Exit.X);
}

// Picking up one end of a complete warp must leave the slot and the other end alone, so that
// putting the end back restores the same warp.
TEST_F(EditorTest, PickingTheEntranceOfACompleteWarpKeepsItsExit)
{
    numWarps = 2;
    for (int i = 1; i <= 2; ++i)
    {
        Warp[i] = Warp_t();
        Warp[i].Layer = 0;
        Warp[i].EntrancePlaced = Warp[i].ExitPlaced = true;
        Warp[i].Entrance = SpeedlessLocation_t{96.0 * i, 192, 32, 32};
        Warp[i].Exit = SpeedlessLocation_t{96.0 * i, 400, 32, 32};
    }
    EC.Mode = CursorMode::Select;
    // (200, 200) lies inside the entrance of warp 2, which covers 192 to 224 on both axes.
    press(*this, 200, 200);
    EXPECT_EQ(EC.Mode, CursorMode::Warps);
    EXPECT_EQ(EC.SubMode, 1);
    // The slot stays in use because the exit is still placed.
    EXPECT_EQ(numWarps, 2);
    EXPECT_FALSE(Warp[2].EntrancePlaced);
    EXPECT_TRUE(Warp[2].ExitPlaced);

    // The button has to come up first, or the next frame would count as part of the press that
    // picked the entrance up.
    frame(600, 200, false);
    frame(600, 200, true, false);
    EXPECT_EQ(numWarps, 2) << "the entrance goes back into the same slot";
    EXPECT_TRUE(Warp[2].EntrancePlaced);
    // 600 drops to the grid at 37 * 16 = 592, while the exit keeps its old height of 400.
    EXPECT_DOUBLE_EQ(Warp[2].Entrance.X, 592);
    EXPECT_DOUBLE_EQ(Warp[2].Exit.Y, 400);

    // a one-ended warp goes whole
    Warp[1].ToWorldMap = true;
    EC.Mode = CursorMode::Select;
    // This hits the exit of warp 1 at (96, 400). For a warp to the world map, taking one end
    // removes the slot, so the count falls from 2 to 1.
    press(*this, 100, 400);
    EXPECT_EQ(numWarps, 1);
}

// build sets up what already occupies the spot, held is the NPC type in the cursor, and placed
// tells whether the press should add it.
struct NPCRuleCase
{
    std::string name;
    std::function<void()> build;
    int held;
    bool placed;
};

// Every obstacle covers (384, 288), the grid spot that a press at (400, 300) resolves to, so only
// the rule for that obstacle decides the result.
TEST_F(EditorTest, WhatRefusesAnNPC)
{
    auto activeNPC = [](int type, bool generator = false)
    {
        return [type, generator]
        {
            const int n = addNPC(384, 288, 0, type);
            // Needed for a refusal: the row with an asleep NPC shows that one which is not active
            // does not block the spot.
            NPC[n].Active = true;
            NPC[n].Generator = generator;
        };
    };
    const std::vector<NPCRuleCase> cases = {
        {"free ground", [] {}, 1, true},
        {"a solid block", [] { addBlock(384, 288); }, 1, false},
        {"a sizable block", [] { addSizable(352, 256, 128, 128); }, 1, true},
        {"a hidden block", [] { Block[addBlock(384, 288)].Hidden = true; }, 1, true},
        {"type 91 over a block", [] { addBlock(384, 288); }, 91, true},
        {"an active NPC", activeNPC(1), 1, false},
        {"an asleep NPC", [] { addNPC(384, 288); }, 1, true},
        {"a vine", activeNPC(213), 1, true},
        {"type 159 under another type", activeNPC(159), 1, true},
        {"type 159 under itself", activeNPC(159), 159, false},
        {"208 only collides with 208", activeNPC(208), 1, true},
        {"208 over 208", activeNPC(208), 208, false},
        {"a generator of another type", activeNPC(2, true), 1, true},
        {"a generator of the same type", activeNPC(1, true), 1, false},
        {"a start",
         [] {
             PlayerStart[1] = PlayerStart_t{384, 288, 32, 32, 1};
         },
         1, false},
    };
    for (const NPCRuleCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetUp();
        c.build();
        // Counted after build, because some obstacles are NPCs themselves.
        const int before = numNPCs;
        holdNPC(c.held);
        press(*this, 400, 300);
        EXPECT_EQ(numNPCs - before, c.placed ? 1 : 0);
    }
}

// The held NPC and the placed one refer to the same text. Placing must take a reference of its
// own, or clearing the cursor would take the text away from the placed NPC too.
TEST_F(EditorTest, APlacedNPCKeepsItsOwnReferenceToItsText)
{
    holdNPC(1);
    EC.HeldNPC.Text = AllocS("hello");
    press(*this, 400, 300);
    ASSERT_EQ(numNPCs, 1);
    EXPECT_EQ(GetS(NPC[1].Text), "hello");
    EC.ClearStrings();
    EXPECT_EQ(EC.HeldNPC.Text, STRINGINDEX_NONE);
    EXPECT_EQ(GetS(NPC[1].Text), "hello") << "releasing the cursor's text keeps the NPC's";
}

// The first press lands on a solid block and still adds the sizable one. The second finds the same
// type at the same position and is refused.
TEST_F(EditorTest, SizableBlocksOverlapFreelyButNotTwiceAtOneSpot)
{
    addBlock(384, 288);
    holdBlock(c_sizableType);
    EC.HeldBlock.Location.Width = EC.HeldBlock.Location.Height = 128;
    SetCursor();
    press(*this, 400, 300);
    EXPECT_EQ(numBlock, 2) << "over a solid block";
    press(*this, 400, 300);
    EXPECT_EQ(numBlock, 2) << "the same type at the same spot";
}

// One stroke passes over the first block, the second, and the first again. Both must change from
// type 2 to type 1 in place, so the count stays at 2.
TEST_F(EditorTest, MagicReplacementReplacesOncePerStroke)
{
    MagicBlock::enabled = true;
    MagicBlock::replace_existing = true;
    addBlock(384, 288, 0, 2);
    addBlock(416, 288, 0, 2);
    holdBlock(1);
    frame(400, 300, false);
    frame(400, 300, true);
    frame(432, 300, true);
    frame(400, 300, true);
    EXPECT_EQ(numBlock, 2);
    for (int i = 1; i <= numBlock; ++i)
        EXPECT_EQ(Block[i].Type, 1);
}

// Only an exact match of position refuses water; overlap alone does not.
TEST_F(EditorTest, WaterExactlyOnTopIsRefusedButShiftedIsPlaced)
{
    EC.Mode = CursorMode::Water;
    press(*this, 400, 300);
    ASSERT_EQ(numWater, 1);
    press(*this, 400, 300);
    EXPECT_EQ(numWater, 1);
    press(*this, 416, 300);
    EXPECT_EQ(numWater, 2) << "one grid step over, although they overlap";
}

TEST_F(EditorTest, ABackgroundObjectOfTheSameTypeRefusesTheSpot)
{
    EC.Mode = CursorMode::Backgrounds;
    EC.HeldBackground.Type = 5;
    press(*this, 400, 300);
    ASSERT_EQ(numBackground, 1);
    // Still the same stroke, moved by only 4 pixels, so the object meets the one just placed.
    frame(404, 300, true);
    EXPECT_EQ(numBackground, 1);
    EC.HeldBackground.Type = 6;
    frame(408, 300, true);
    EXPECT_EQ(numBackground, 2) << "another type may overlap";
}

// SubMode 4 places PlayerStart[1] and 5 places PlayerStart[2]. A width of 0 means that the start
// is not placed.
TEST_F(EditorTest, StartsRefuseSolidGroundAndEachOther)
{
    addBlock(384, 288);
    EC.Mode = CursorMode::PlayerStarts;
    EC.SubMode = 4;
    SetCursor();
    press(*this, 400, 300);
    EXPECT_EQ(PlayerStart[1].Width, 0);
    press(*this, 600, 300);
    EXPECT_GT(PlayerStart[1].Width, 0);

    EC.SubMode = 5;
    SetCursor();
    // Six pixels from the first start, so the two would overlap.
    press(*this, 606, 300);
    EXPECT_EQ(PlayerStart[2].Width, 0) << "over the other start";
}

// Erasing the first of three shows the difference. Scenery 1, 2, 3 closes up to 2, 3, while for
// tiles the last one fills the gap and gives 3, 2.
TEST_F(EditorTest, ErasingSceneryKeepsTheOrderAndATileMovesTheLastIn)
{
    WorldEditor = true;
    for (int i = 1; i <= 3; ++i)
    {
        Scene[i] = Scene_t{64 * i, 96, i, true};
        // Written straight into the array, so the element must also be entered in the world tree
        // for lookups by position.
        treeWorldSceneAdd(i);
        Tile[i] = Tile_t{64 * i, 256, i};
        treeWorldTileAdd(i);
    }
    numScenes = numTiles = 3;
    EC.Mode = CursorMode::Eraser;
    press(*this, 64 + 4, 96 - 8 + 4);
    ASSERT_EQ(numScenes, 2);
    EXPECT_EQ(Scene[1].Type, 2);
    EXPECT_EQ(Scene[2].Type, 3);

    release(64 + 4, 256 - 8 + 4);
    frame(64 + 4, 256 - 8 + 4, true, false);
    ASSERT_EQ(numTiles, 2);
    EXPECT_EQ(Tile[1].Type, 3);
    // One sound for each of the two erasures.
    EXPECT_EQ(soundCount(9), 2);
}

TEST_F(EditorTest, PaintingTilesRefusesOverlapsAndLevelsRefuseScenery)
{
    WorldEditor = true;
    EC.Mode = CursorMode::Tiles;
    EC.HeldTile.Type = 1;
    frame(100, 200, false);
    for (int x = 100; x <= 200; x += 8)
        frame(x, 200, true);
    // The stroke runs from 100 to 200 in steps of 8, but tiles are 32 wide, so only the spots 96,
    // 128, 160 and 192 take one.
    EXPECT_EQ(numTiles, 4);

    EC.Mode = CursorMode::Scenes;
    EC.HeldScene.Type = 1;
    press(*this, 300, 200);
    EXPECT_EQ(numScenes, 1);
    EC.Mode = CursorMode::Levels;
    // Lets go of the button so that the next frame is a fresh press with the new mode.
    release(300, 200);
    frame(300, 200, true, false);
    EXPECT_EQ(numWorldLevels, 0) << "a level entrance refuses scenery";
    clearWorld();
}

} // namespace
