// The cursor box against the pointer: the grid and alignment of each kind of
// held object, the camera a pointer belongs to, the held record refreshed from
// the box, and the parked cursor.
#include "editor_fixture.h"

#include <cmath>
#include <functional>
#include <string>

#include "editor/editor_small.h"

namespace
{

// Drives the editor's cursor through MouseMove, SetCursor, frame and click, then reads back the
// cursor box, the held record and the shared pointer. A test puts a mode and a held type into EC;
// SetCursor brings box and record into step, and MouseMove turns a screen position into a level
// position that the held object's rules snap and align. EC, NPCTraits and vScreen are globals, so
// a test that alters the NPC traits writes the old ones back itself. A GridCase pairs one held
// object and pointer position with the box corner they must give.
struct GridCase
{
    std::string name;
    std::function<void(EditorCursor_t&)> hold;
    float x, y;
    double expectX, expectY;
};

TEST_F(EditorTest, TheBoxSnapsToTheGridOfTheHeldObjectAndIsAligned)
{
    const double w1 = Physics.HitboxWidth[1][2];
    const double h1 = Physics.HitboxHeight[1][2];
    // a start: 8-pixel grid, 14 to the left, then centred and standing on the line
    double startX = std::floor(50 / 8.0) * 8 - 14;
    // Centres the box on 32 pixels: a width of 24 gives fmod(32, 24) / 2 = 4 to the right, a width
    // of 40 gives 4 to the left, and a multiple of 32 needs no shift.
    if (std::fmod(w1, 32) != 0)
        startX += w1 > 32 ? -std::fmod(w1, 32) / 2 : std::fmod(32, w1) / 2;
    // 75 rounds down to 72 and the two eights cancel; a height of 54 would then lift the top by
    // its remainder of 22, to 50.
    const double startY = std::floor(75 / 8.0) * 8 + 8 - 8 - std::fmod(h1, 32);

    // Captures the type by value, so the setter stays valid in the table after the outer lambda
    // has returned.
    auto block = [](int t)
    { return [t](EditorCursor_t& c) { c.Mode = CursorMode::Blocks, c.HeldBlock.Type = t; }; };
    auto bgo = [](int t)
    { return [t](EditorCursor_t& c) { c.Mode = CursorMode::Backgrounds, c.HeldBackground.Type = t; }; };
    auto npc = [](int t)
    { return [t](EditorCursor_t& c) { c.Mode = CursorMode::NPCs, c.HeldNPC.Type = t; }; };

    // the pointer at (50, 75) is level (50, 83): cells 32 or 16 wide
    const std::vector<GridCase> cases = {
        {"32-pixel block", block(1), 50, 75, 32, 64},
        {"block 534 takes 16-pixel cells", block(534), 50, 75, 48, 64},
        {"background", bgo(1), 50, 75, 32, 64},
        {"background 70 on 16 pixels", bgo(70), 50, 75, 48, 64},
        {"background 13 moves up and left", bgo(13), 50, 75, 20, 52},
        {"background 156 moves down", bgo(156), 50, 75, 32, 80},
        {"NPC", npc(1), 50, 75, 32, 64},
        {"NPC 8 moves right", npc(8), 50, 75, 48, 64},
        {"NPC 52 on 16 pixels", npc(52), 50, 75, 48, 64},
        {"NPC 197", npc(197), 50, 75, 24, 80},
        {"warp on 16 pixels", [](EditorCursor_t& c) { c.Mode = CursorMode::Warps; }, 50, 75, 48, 64},
        {"start on 8 pixels",
         [](EditorCursor_t& c)
         {
             c.Mode = CursorMode::PlayerStarts;
             c.SubMode = 4;
         },
         50, 75, startX, startY},
        {"select: no snap", [](EditorCursor_t& c) { c.Mode = CursorMode::Select; }, 50, 75, 50, 83},
    };

    // the NPC cases with 32 by 32 types, so only the per-type rules move them
    const int npcTypes[] = {1, 8, 52, 197};
    // The traits are shared by the whole program. The checks in the loop are EXPECTs, which do not
    // leave the function, so the write-back after it is reached.
    NPCTraits_t saved[4];
    for (int i = 0; i < 4; ++i)
    {
        saved[i] = NPCTraits[npcTypes[i]];
        NPCTraits[npcTypes[i]].Width = NPCTraits[npcTypes[i]].Height = 32;
    }

    for (const GridCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Starts from an empty box, so no position or size of the case before can make this one
        // pass.
        EC.Location = Location_t();
        c.hold(EC);
        SetCursor();
        MouseMove(c.x, c.y);
        EXPECT_DOUBLE_EQ(EC.Location.X, c.expectX);
        // On 32-pixel cells 75 and 83 both round down to 64. The plain 16-pixel rows also expect
        // 64, which is 75 rounded down; 83 would give 80.
        EXPECT_DOUBLE_EQ(EC.Location.Y, c.expectY);
        EXPECT_TRUE(HasCursor);
    }
    for (int i = 0; i < 4; ++i)
        NPCTraits[npcTypes[i]] = saved[i];
}

TEST_F(EditorTest, ASmallNPCIsCentredInItsCellAndStandsOnItsBottom)
{
    const int type = 10;
    const NPCTraits_t saved = NPCTraits[type];
    NPCTraits[type].Width = 16;
    NPCTraits[type].Height = 16;
    holdNPC(type);
    MouseMove(40, 40);
    // MouseMove has already placed the box, so the traits can go back before the checks.
    NPCTraits[type] = saved;
    // cell (32, 32) to (64, 64)
    EXPECT_DOUBLE_EQ(EC.Location.X, 32 + 8);
    EXPECT_DOUBLE_EQ(EC.Location.Y + 16, 64);
}

TEST_F(EditorTest, APointerOnTheSecondCameraBorderBelongsToTheFirst)
{
    l_screen->Type = ScreenTypes_Dynamic;
    vScreen_t& cam2 = vScreen[2];
    cam2.screen = 0;
    cam2.ScreenLeft = 400;
    cam2.Width = 400;
    cam2.Height = 600;
    cam2.Visible = true;
    cam2.X = -1000;
    cam2.Y = 0;
    EC.Mode = CursorMode::Select;

    MouseMove(400, 100);
    EXPECT_DOUBLE_EQ(EC.Location.X, 400) << "camera 1";
    MouseMove(401, 100);
    // One pixel right of the border: 401 - 400 is 1 within the second camera, and its X of -1000
    // adds 1000.
    EXPECT_DOUBLE_EQ(EC.Location.X, 1 + 1000) << "camera 2, relative to its own target";
}

TEST_F(EditorTest, TheHeldRecordFollowsTheBoxAndKeepsItsTypeInRange)
{
    EC.Mode = CursorMode::Blocks;
    // Far above the block types: SetCursor falls back to type 1, and the box then takes that
    // type's width in place of the record's 0.
    EC.HeldBlock.Type = 9999;
    EC.HeldBlock.Location.Width = 0;
    EC.Location.X = 64;
    EC.Location.Y = 96;
    EC.Layer = 0;
    SetCursor();
    EXPECT_EQ(EC.HeldBlock.Type, 1);
    EXPECT_DOUBLE_EQ(EC.HeldBlock.Location.X, 64);
    EXPECT_DOUBLE_EQ(EC.Location.Width, BlockWidth[1]);
    EXPECT_EQ(EC.HeldBlock.Layer, 0);

    EC.Mode = CursorMode::Tiles;
    EC.HeldTile.Type = 0;
    SetCursor();
    EXPECT_EQ(EC.HeldTile.Type, 1);
    EXPECT_EQ(EC.HeldTile.X, 64);

    EC.Mode = CursorMode::WorldAreas;
    EC.HeldArea.Width = 5;
    SetCursor();
    EXPECT_EQ(EC.HeldArea.Width, 32);

    EC.Mode = CursorMode::Levels;
    // Converting a double this large to int is undefined in C++, so the position has to be clamped
    // first.
    EC.Location.X = 1e300;
    SetCursor();
    EXPECT_EQ(EC.HeldLevel.Location.X, INT32_MAX) << "a far-off box does not overflow";
}

TEST_F(EditorTest, AZeroNPCDirectionIsNeverWrittenBackInTheEditor)
{
    holdNPC(1);
    EC.HeldNPC.Direction = 0;
    // Repeated frames give a later refresh of the held record the chance to replace the 0, which a
    // single one might not show.
    for (int i = 0; i < 20; ++i)
        frame(100 + i, 300, false);
    EXPECT_EQ(EC.HeldNPC.Direction, 0);

    click(200, 300);
    ASSERT_EQ(numNPCs, 1);
    EXPECT_EQ(NPC[1].Direction, 0);
}

TEST_F(EditorTest, HidingParksTheCursorOutsideTheView)
{
    EditorControls.ScrollDown = 32;
    HasCursor = true;
    HideCursor();
    EXPECT_FALSE(HasCursor);
    EXPECT_TRUE(MouseCancel);
    EXPECT_DOUBLE_EQ(EC.Location.X, -800);
    EXPECT_DOUBLE_EQ(EC.Location.Y, -608);
    EXPECT_EQ(EditorControls.ScrollDown, 0);
    EXPECT_TRUE(SharedCursor.Move);
    EXPECT_DOUBLE_EQ(SharedCursor.X, -4000);
}

TEST(EditorSmall, PositionsCompareWithinATenth)
{
    EXPECT_TRUE(ffEqual(1.0, 1.05));
    EXPECT_TRUE(ffEqual(1.05, 1.0));
    EXPECT_FALSE(ffEqual(1.0, 1.25));
    // Just past the limit: a difference of 0.1 plus a billionth no longer counts as equal.
    EXPECT_FALSE(ffEqual(1.0, 1.1 + 1e-9));
}

TEST_F(EditorTest, LayerAndEventNamesByIndex)
{
    EXPECT_EQ(GetL(0), "Default");
    EXPECT_TRUE(GetL(255).empty());
    Events[3].Name = "Boss";
    EXPECT_EQ(GetE(3), "Boss");
    EXPECT_TRUE(GetE(255).empty());
}

} // namespace
