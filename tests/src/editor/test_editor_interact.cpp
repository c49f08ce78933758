// What lies under the pointer in select and eraser mode: the grab zone of an
// edge, the order of the searches (a sizable block's edge takes over), the
// bounds of the section and of events, and the eraser's kind filter.
#include "editor_fixture.h"

#include <string>

#include "layers/events.h"

namespace
{

// A pointer position and the edge bits expected for it, with 0 for no edge.
struct FlagCase
{
    double x, y;
    int32_t flags;
};

TEST_F(EditorTest, EdgeFlagsOfABoxWithItsCorners)
{
    // box from (100, 100) to (200, 200)
    const std::vector<FlagCase> cases = {
        {95, 150, EdgeFlag::Left},
        {107.9, 150, EdgeFlag::Left},
        {108, 150, 0},
        {205, 150, EdgeFlag::Right},
        {150, 92, EdgeFlag::Top},
        {150, 208, EdgeFlag::Bottom},
        {92, 92, EdgeFlag::Left | EdgeFlag::Top},
        {205, 205, EdgeFlag::Right | EdgeFlag::Bottom},
        {150, 150, 0},
        {91.9, 150, 0},
        {150, 208.1, 0},
    };
    for (const FlagCase& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        EXPECT_EQ(s_find_flags_box(100, 100, 200, 200, c.x, c.y), c.flags);
        // The section variant takes no point as argument and reads the cursor's location, so that
        // has to be set before the call.
        EC.Location.X = c.x;
        EC.Location.Y = c.y;
        // The last two values are coordinates here, not sizes. Read as sizes they would put the
        // right edge at 300, and x 205 would miss it.
        EXPECT_EQ(s_find_flags_section(SpeedlessLocation_t{100, 100, 200, 200}), c.flags)
            << "section bounds keep the bottom in the height and the right in the width";
    }
}

// The pointer at level point (x, y) in select mode, no button.
void pointAt(EditorTest&, double x, double y)
{
    EditorCursor.Mode = CursorMode::Select;
    // The point is written after this call, so it is the last position set before the search. The
    // search is run directly instead of through a frame, so these are level coordinates with no
    // camera offset.
    SetCursor();
    EditorCursor.Location.X = x;
    EditorCursor.Location.Y = y;
    UpdateInteract();
}

// The build function places the objects of one case; the mode and flags are what the search must
// then report.
struct SearchCase
{
    std::string name;
    std::function<void()> build;
    double x, y;
    int32_t mode, flags;
};

TEST_F(EditorTest, SearchOrderOfTheSelectMode)
{
    level[0] = SpeedlessLocation_t{0, 0, 600, 800};
    // The distance to an edge decides the sizable cases. With the box's left side at 100, x 103 is
    // 3 pixels away and grabs the edge even over an NPC, while x 140 is 40 pixels inside and
    // leaves the NPC on top. Likewise x 3 is within 8 pixels of the section's left side at 0,
    // which beats the inside of a water box reaching from -32. For a warp, flag 1 marks the exit.
    const std::vector<SearchCase> cases = {
        {"an NPC before a block",
         []
         {
             addBlock(96, 96);
             addNPC(96, 96);
         },
         110, 110, CursorMode::NPCs, 0},
        {"a start before an NPC",
         []
         {
             addNPC(96, 96);
             PlayerStart[1] = PlayerStart_t{96, 96, 32, 32, 1};
         },
         110, 110, CursorMode::PlayerStarts, 0},
        {"a sizable block's edge takes over an NPC",
         []
         {
             addNPC(96, 96);
             addSizable(100, 64, 128, 128);
         },
         103, 110, CursorMode::Blocks, EdgeFlag::Left},
        {"inside a sizable block the NPC stays",
         []
         {
             addNPC(128, 128);
             addSizable(100, 64, 128, 128);
         },
         140, 140, CursorMode::NPCs, 0},
        {"the inside of a sizable block alone", [] { addSizable(100, 64, 128, 128); }, 140, 140,
         CursorMode::Blocks, 0},
        {"a warp's exit",
         []
         {
             Warp[1] = Warp_t();
             Warp[1].Entrance = SpeedlessLocation_t{300, 300, 32, 32};
             Warp[1].Exit = SpeedlessLocation_t{96, 96, 32, 32};
             numWarps = 1;
         },
         110, 110, CursorMode::Warps, 1},
        {"a background object", [] { addBGO(96, 96); }, 110, 110, CursorMode::Backgrounds, 0},
        {"the section's corner when nothing is there", [] {}, 3, 4, InteractKind::SectionEdge,
         EdgeFlag::Left | EdgeFlag::Top},
        {"a section edge over a water box's inside", [] { addWater(-32, 100, 100, 64); }, 3, 130,
         InteractKind::SectionEdge, EdgeFlag::Left},
        {"a water box's edge", [] { addWater(96, 96, 64, 64); }, 98, 130, CursorMode::Water, EdgeFlag::Left},
    };

    for (const SearchCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The framework runs SetUp once per test, not once per loop pass. Without this call the
        // objects of earlier cases would still lie under the pointer.
        SetUp();
        // Set again after SetUp, so every case has the same section edges whatever the fixture
        // leaves there.
        level[0] = SpeedlessLocation_t{0, 0, 600, 800};
        c.build();
        pointAt(*this, c.x, c.y);
        EXPECT_EQ(EC.InteractMode, c.mode);
        EXPECT_EQ(EC.InteractFlags, c.flags);
    }
}

TEST_F(EditorTest, EventBoundsOfferTheirEdgesOnlyWhenSet)
{
    level[0] = SpeedlessLocation_t{0, 0, 600, 800};
    numEvents = 2;
    // An X of -1 or -2 means that the event sets no bounds of its own, so neither event may offer
    // an edge.
    Events[0].Section[0].Position = SpeedlessLocation_t{-1, 0, 0, 0};
    Events[1].Section[0].Position = SpeedlessLocation_t{-2, 0, 0, 0};
    pointAt(*this, 3, 300);
    EXPECT_EQ(EC.InteractMode, InteractKind::SectionEdge) << "unset event bounds offer nothing";

    // These bounds share the left side at 0 with the section itself. Both edges are within reach
    // of x 3, and the event's must win.
    Events[1].Section[0].Position = SpeedlessLocation_t{0, 0, 600, 1600};
    pointAt(*this, 3, 300);
    EXPECT_EQ(EC.InteractMode, InteractKind::EventSectionEdge);
    // Events are counted from 0, so this is the second one.
    EXPECT_EQ(EC.InteractIndex, 1);
    EXPECT_EQ(EC.InteractFlags, EdgeFlag::Left);
}

TEST_F(EditorTest, ADragKeepsWhatThePressGrabbed)
{
    level[0] = SpeedlessLocation_t{0, 0, 600, 800};
    addNPC(300, 300);
    pointAt(*this, 3, 300);
    ASSERT_EQ(EC.InteractMode, InteractKind::SectionEdge);

    SharedCursor.Primary = true;
    // Button down with MouseRelease false is a press in progress, which must not search again.
    MouseRelease = false;
    // This point is over the NPC at 300, so a new search would lose the section edge in the middle
    // of the drag.
    EC.Location.X = 310;
    EC.Location.Y = 310;
    UpdateInteract();
    EXPECT_EQ(EC.InteractMode, InteractKind::SectionEdge) << "the press in progress keeps its grab";

    // With the flag set, the same point and the same button state lead to a new search, which
    // finds the NPC.
    MouseRelease = true;
    UpdateInteract();
    EXPECT_EQ(EC.InteractMode, CursorMode::NPCs);
}

TEST_F(EditorTest, TheEraserOffersOnlyTheKindOfItsStroke)
{
    // Both objects lie at the same spot, so the kind filter alone decides which one is found.
    addNPC(96, 96);
    addBlock(96, 96);
    EC.Mode = CursorMode::Eraser;
    SetCursor();
    EC.Location.X = 100;
    EC.Location.Y = 100;

    // With no kind chosen yet the usual order holds, and the NPC comes before the block.
    EC.SubMode = 0;
    UpdateInteract();
    EXPECT_EQ(EC.InteractMode, CursorMode::NPCs);

    // The NPC is still there but is passed over, as it is not of the stroke's kind.
    EC.SubMode = CursorMode::Blocks;
    UpdateInteract();
    EXPECT_EQ(EC.InteractMode, CursorMode::Blocks);

    EC.SubMode = EraseAllKinds;
    UpdateInteract();
    EXPECT_EQ(EC.InteractMode, CursorMode::NPCs);

    // The objects have not moved; the flag alone makes the result 0.
    MouseCancel = true;
    UpdateInteract();
    EXPECT_EQ(EC.InteractMode, 0) << "a used-up press finds nothing";
}

TEST_F(EditorTest, TheWorldEditorFindsAreasEdgesAndScenery)
{
    LevelEditor = true;
    WorldEditor = true;
    numWorldAreas = 1;
    // The area ends at 128, so x 125 is 3 pixels from its right side, while y 60 is far from the
    // top and the bottom.
    WorldArea[1] = WorldArea_t{0, 0, 128, 128};
    numScenes = 2;
    Scene[1] = Scene_t{400, 400, 1, true};
    Scene[2] = Scene_t{400, 400, 2, true};
    // Each scenery object is entered in the tree by its index, in addition to its place in the
    // array.
    treeWorldSceneAdd(1);
    treeWorldSceneAdd(2);

    pointAt(*this, 125, 60);
    EXPECT_EQ(EC.InteractMode, CursorMode::WorldAreas);
    EXPECT_EQ(EC.InteractFlags, EdgeFlag::Right);

    pointAt(*this, 410, 410);
    EXPECT_EQ(EC.InteractMode, CursorMode::Scenes);
    // Both objects cover the same place, and the one with the higher index counts as the topmost.
    EXPECT_EQ(EC.InteractIndex, 2) << "the topmost scenery first";
}

} // namespace
