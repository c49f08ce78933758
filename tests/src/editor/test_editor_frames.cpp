// The editing step over scripted frames: the states of a press, picking up,
// erasing strokes, painting, section keys, scrolling and the panel toggle.
#include "editor_fixture.h"

#include <cmath>
#include <string>

namespace
{

// level y = screen y + 8 with the fixture's camera
constexpr double c_dy = 8;

TEST_F(EditorTest, APressIsArmedUsedUpAndReleased)
{
    addNPC(192, 192 + 0);
    EC.Mode = CursorMode::Select;

    // armed: the first pressed frame picks the NPC up and uses the press up
    click(200, 200 - c_dy + 4);
    // The pointer's screen y is 200 - 8 + 4 = 196, which is level y 204, 12 pixels below the NPC's
    // top at 192. The flags below are those of a button still held down.
    EXPECT_EQ(EC.Mode, CursorMode::NPCs);
    EXPECT_EQ(numNPCs, 0);
    EXPECT_TRUE(MouseCancel);
    EXPECT_FALSE(MouseRelease);
    EXPECT_EQ(soundCount(23), 1);

    // used up: holding and moving places nothing
    frame(300, 300, true);
    frame(320, 300, true);
    EXPECT_EQ(numNPCs, 0);

    // released, then a fresh press places it
    release(300, 300);
    EXPECT_FALSE(MouseCancel);
    EXPECT_TRUE(MouseRelease);
    // The release cleared MouseCancel, so this press counts as new and places the NPC that the
    // first one picked up.
    frame(300, 300, true, false);
    EXPECT_EQ(numNPCs, 1);
}

TEST_F(EditorTest, TheToolBarCancelsAPressThatMovesDownFromIt)
{
    holdBlock(1);
    frame(200, 20, false);
    // The press starts at y 20 and reaches y 200 while still held. Where it began decides, not
    // where the pointer is now, so neither of the two cells it crosses gets a block.
    frame(200, 20, true);
    frame(200, 200, true);
    frame(232, 200, true);
    EXPECT_EQ(numBlock, 0) << "the press began over the tool bar";
    release(200, 200);
    // The same spot takes a block once the button has been up, so the refusal belonged to the
    // press and not to the place.
    frame(200, 200, true, false);
    EXPECT_EQ(numBlock, 1);
}

TEST_F(EditorTest, TheSwitchScreensKeyKeepsAPressUsedUp)
{
    holdBlock(1);
    // Set by hand to stand for a press that was already used up. A frame with the button up would
    // normally clear it, as the last step shows.
    MouseCancel = true;
    EditorControls.SwitchScreens = true;
    frame(200, 200, false);
    EXPECT_TRUE(MouseCancel) << "the release does not count while the key is held";
    EditorControls.SwitchScreens = false;
    frame(200, 200, false);
    EXPECT_FALSE(MouseCancel);
}

TEST_F(EditorTest, PaintingARowAddsOneBlockPerCellAndDraggingBackAddsNothing)
{
    holdBlock(1);
    frame(100, 200, false);
    // Steps of 8 pixels visit each 32-pixel cell in several frames, so a cell that was just filled
    // must refuse a second block. From 100 to 260 the cells start at 96, 128, 160, 192, 224 and
    // 256, which makes six.
    for (int x = 100; x <= 260; x += 8)
        frame(x, 200, true);
    const int painted = numBlock;
    EXPECT_EQ(painted, 6) << "cells 96 to 256";
    // There is no release before the way back, so this is still the same stroke over cells that
    // are already full.
    for (int x = 260; x >= 100; x -= 8)
        frame(x, 200, true);
    EXPECT_EQ(numBlock, painted);
    for (int i = 1; i <= numBlock; ++i)
    {
        // The remainder operator needs integers, hence the cast. A remainder of 0 shows that
        // blocks land on the grid although the pointer started 4 pixels into a cell.
        EXPECT_EQ(static_cast<int>(Block[i].Location.X) % 32, 0);
        EXPECT_EQ(Block[i].LoadedType, 1);
    }
}

TEST_F(EditorTest, AStrokeOfTheEraserKeepsItsFirstKind)
{
    addNPC(96, 192);
    addBlock(160, 192);
    EC.Mode = CursorMode::Eraser;
    frame(100, 200 - c_dy + 4, false);
    frame(100, 200 - c_dy + 4, true);
    EXPECT_EQ(numNPCs, 0);
    // Erasing the first object writes its kind into SubMode, which limits the rest of the stroke
    // to that kind.
    EXPECT_EQ(EC.SubMode, CursorMode::NPCs);

    // x 170 is 10 pixels into the block at 160, so the pointer does lie over it and the kind alone
    // keeps it.
    frame(170, 200 - c_dy + 4, true);
    EXPECT_EQ(numBlock, 1) << "a block under an NPC stroke stays";

    release(170, 200 - c_dy + 4);
    // The release sets the kind back to 0, so the next press may take a block.
    EXPECT_EQ(EC.SubMode, 0);
    frame(170, 200 - c_dy + 4, true, false);
    EXPECT_EQ(numBlock, 0);
}

TEST_F(EditorTest, EraseAllKeepsEveryKindThroughTheStroke)
{
    addNPC(96, 192);
    addBlock(160, 192);
    EC.Mode = CursorMode::Eraser;
    // Chosen before the press, this value is not replaced by the first kind erased. It also
    // outlasts the release, unlike a kind that a stroke set for itself.
    EC.SubMode = EraseAllKinds;
    frame(100, 200 - c_dy + 4, false);
    frame(100, 200 - c_dy + 4, true);
    frame(170, 200 - c_dy + 4, true);
    EXPECT_EQ(numNPCs, 0);
    EXPECT_EQ(numBlock, 0);
    EXPECT_EQ(EC.SubMode, EraseAllKinds);
    release(170, 200);
    EXPECT_EQ(EC.SubMode, EraseAllKinds);
}

TEST_F(EditorTest, PickingUpABackgroundObjectMovesTheLastIntoItsSlot)
{
    addBGO(0, 192, 0, 1);
    addBGO(96, 192, 0, 2);
    addBGO(300, 192, 0, 3);
    EC.Mode = CursorMode::Select;
    // x 100 lies over the second object, which starts at 96, so a slot in the middle is emptied.
    click(100, 200);
    EXPECT_EQ(EC.Mode, CursorMode::Backgrounds);
    EXPECT_EQ(EC.HeldBackground.Type, 2);
    ASSERT_EQ(numBackground, 2);
    // The object of type 3 moves from slot 3 into the freed slot 2, leaving no gap.
    EXPECT_EQ(Background[2].Type, 3);
    // The layer lists its objects by slot number, so it has to follow the move: 3 must be gone,
    // and 2 now means the moved object.
    EXPECT_TRUE(Layer[0].BGOs == std::vector<int32_t>({1, 2}));
}

TEST_F(EditorTest, PickingUpAStartTakesItsBoxAndRemovesIt)
{
    PlayerStart[2] = PlayerStart_t{96, 192, 54, 24, 1};
    EC.Mode = CursorMode::Select;
    click(100, 200);
    EXPECT_EQ(EC.Mode, CursorMode::PlayerStarts);
    EXPECT_EQ(EC.SubMode, 5);
    EXPECT_EQ(PlayerStart[2].Width, 0);
    release(300, 300);
    frame(300, 300, true, false);
    // Placing fills slot 2 again, with the width from the hitbox table, and the direction held
    // since the pick-up comes back with it.
    EXPECT_DOUBLE_EQ(PlayerStart[2].Width, Physics.HitboxWidth[2][2]);
    EXPECT_EQ(PlayerStart[2].Direction, 1);
}

TEST_F(EditorTest, SectionKeysSwitchOncePerPressAndStopAtTheEnds)
{
    EditorControls.PrevSection = true;
    frame(400, 300, false);
    EXPECT_EQ(curSection, 0);
    EXPECT_EQ(soundCount(26), 0);
    // A frame with the key up has to come between presses, since a held key does not switch again.
    EditorControls.PrevSection = false;
    frame(400, 300, false);

    EditorControls.NextSection = true;
    for (int i = 0; i < 5; ++i)
        frame(400, 300, false);
    EXPECT_EQ(curSection, 1) << "holding switches once";
    EXPECT_EQ(editor_section_toast, 66);
    EditorControls.NextSection = false;
    frame(400, 300, false);

    // The key was up in the frame before, so this is a fresh press and the upper end is what stops
    // it.
    curSection = maxSections;
    EditorControls.NextSection = true;
    frame(400, 300, false);
    EXPECT_EQ(curSection, maxSections);
}

// One scroll amount with the camera position and the remainder expected after a single frame.
struct ScrollCase
{
    std::string name;
    double right;
    bool fast;
    double cameraX;
    int32_t buffered;
};

// A step moves the camera by 32 pixels and costs 32 from the buffer, or 16 when fast. Fast with 40
// makes two steps: the camera goes to -64 and 40 - 32 = 8 stays.
TEST_F(EditorTest, ScrollingTakesGridStepsFromTheBuffer)
{
    const std::vector<ScrollCase> cases = {
        {"31 pixels wait", 31, false, 0, 31},
        {"32 pixels take a step", 32, false, -32, 0},
        {"fast: 16 pixels take a step", 16, true, -32, 0},
        {"fast: 40 pixels keep the rest", 40, true, -64, 8},
        {"100 pixels: three steps", 100, false, -96, 4},
    };
    for (const ScrollCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Camera and buffer both carry over between frames, so each case starts them at 0.
        vScreen[1].X = 0;
        scroll_buffer_x = 0;
        EditorControls.ScrollRight = c.right;
        EditorControls.FastScroll = c.fast;
        frame(400, 300, false, false);
        EXPECT_DOUBLE_EQ(vScreen[1].X, c.cameraX);
        EXPECT_EQ(scroll_buffer_x, c.buffered);
    }
    // The last case left 4 pixels waiting, so there is a real remainder for this frame to drop.
    EditorControls = EditorControls_t();
    frame(400, 300, false, false);
    EXPECT_EQ(scroll_buffer_x, 0) << "no scroll empties the buffer";

    // 1e300 fits no integer type, so the amount has to be limited before it is counted in whole
    // pixels. Less than one step of 32 may remain.
    EditorControls.ScrollRight = 1e300;
    frame(400, 300, false, false);
    EXPECT_TRUE(std::isfinite(vScreen[1].X)) << "a huge scroll does not overflow the buffer";
    EXPECT_LT(scroll_buffer_x, 32);
}

TEST_F(EditorTest, TheSwitchKeyTogglesThePanelOncePerRelease)
{
    MouseRelease = true;
    EditorControls.SwitchScreens = true;
    frame(400, 300, false);
    EXPECT_TRUE(editorScreen.active);
    EXPECT_FALSE(HasCursor);
    EXPECT_EQ(soundCount(30), 1);
    // The key is still down here; without the wait for its release this frame would close the
    // panel again.
    frame(400, 300, false, false);
    EXPECT_TRUE(editorScreen.active) << "held, it waits for the release";

    holdBlock(1);
    EditorControls.SwitchScreens = false;
    click(400, 300);
    EXPECT_EQ(numBlock, 0) << "nothing is placed while the panel is open";
}

TEST_F(EditorTest, TheSecondaryAndTertiaryButtonsChooseSelectAndErase)
{
    holdBlock(1);
    SharedCursor.Tertiary = true;
    frame(400, 300, false);
    EXPECT_EQ(EC.Mode, CursorMode::Eraser);
    EXPECT_DOUBLE_EQ(EC.Location.Width, 18);
    // Cleared first, so that the secondary button alone decides the next mode.
    SharedCursor.Tertiary = false;
    SharedCursor.Secondary = true;
    frame(400, 300, false);
    EXPECT_EQ(EC.Mode, CursorMode::Select);
}

TEST_F(EditorTest, NoPlayersExistWhileEditing)
{
    numPlayers = 2;
    frame(400, 300, false);
    EXPECT_EQ(numPlayers, 0);
}

TEST_F(EditorTest, APausedGameHidesTheCursor)
{
    HasCursor = true;
    GamePaused = 1;
    frame(400, 300, false);
    EXPECT_FALSE(HasCursor);
    GamePaused = 0;
}

TEST_F(EditorTest, AFarOffPointerAndThousandsOfStackedObjectsAreHandled)
{
    for (int i = 0; i < 3000; ++i)
        addBlock(96, 192);
    EC.Mode = CursorMode::Eraser;
    click(100, 200);
    // All 3000 blocks share one cell, yet one click erases a single block.
    EXPECT_EQ(numBlock, 2999);
    EC.Mode = CursorMode::Select;
    // 1e12, 1e30 and 3e9 exceed a 32-bit integer, whose largest value is 2147483647, so an
    // unchecked conversion of the pointer would be undefined.
    release(-1e9, 1e12);
    frame(-1e9, 1e12, true);
    frame(1e30, -1e30, false);
    holdBlock(1);
    frame(3e9, 3e9, false);
    frame(3e9, 3e9, true, false);
    // The select frames picked up nothing, and the press at 3e9 still placed a block: 2999 + 1.
    EXPECT_EQ(numBlock, 3000);
}

} // namespace
