// Editing during test play: with the magic hand on, the program's level flow
// runs the editing step in every normal level frame, so the pointer follows
// the scripted device, a press places the held block, and a command the
// external editor queued runs in the next frame.
#include "game_loop_fixture.h"

#include "editor/editor.h"
#include "editor/editor_cursor.h"
#include "editor/editor_screen.h"
#include "editor/interprocess/editor_pipe.h"
#include "editor/interprocess/intproc.h"
#include "main/game_flow/episode_select.h"
#include "main/program/program_services.h"

namespace
{

// where the scripted pointer is and whether its primary button is down
CursorControls_t s_pointer;

void feedHeldAndPointer()
{
    feedHeld();
    SharedCursor.X = s_pointer.X;
    SharedCursor.Y = s_pointer.Y;
    SharedCursor.Move = s_pointer.Move;
    SharedCursor.Primary = s_pointer.Primary;
}

// a channel whose editor sends nothing (its reader ends at once)
class SilentTransport : public PipeTransport
{
public:
    int get() override { return -1; }
    bool writeLine(const std::string&) override { return true; }
};

class MagicHandTest : public GameLoopTest
{
protected:
    ProgramLevelFlow_t programFlow;

    void SetUp() override
    {
        GameLoopTest::SetUp();
        setLevelFlow(&programFlow);
        Controls::g_hooks.recordSync = feedHeldAndPointer;
        s_pointer = CursorControls_t();
        editorScreen = EditorScreen();
        editorScreen.ResetCursor();
        EditorCursor.Mode = CursorMode::Blocks;
        EditorCursor.HeldBlock = Block_t();
        EditorCursor.HeldBlock.Type = 1;
        MagicHand = true;
        TestLevel = true;
        MouseRelease = false;
        MouseCancel = false;
        // the cameras are placed by the first frame's drawing
        GameLoop();
    }

    void TearDown() override
    {
        MagicHand = false;
        TestLevel = false;
        numStars = 0;
        EditorCursor.Mode = CursorMode::Select;
        GameLoopTest::TearDown();
    }

    // One level frame with the pointer at (x, y) on the target.
    void frame(double x, double y, bool primary)
    {
        s_pointer.X = x;
        s_pointer.Y = y;
        s_pointer.Move = true;
        s_pointer.Primary = primary;
        GameLoop();
    }

    // a point of the sky above the player, on the render target
    void skyPoint(double& x, double& y) const
    {
        const vScreen_t& cam = vScreen[1];
        x = Player[1].Location.X + cam.X + cam.TargetX() + 96;
        y = Player[1].Location.Y + cam.Y + cam.TargetY() - 160;
    }
};

TEST_F(MagicHandTest, APressPlacesTheHeldBlockWhereThePointerIs)
{
    ASSERT_TRUE(levelRunContinues());
    double x, y;
    skyPoint(x, y);
    ASSERT_GT(y, 40.0) << "below the tool bar";

    const int blocks = numBlock;
    frame(x, y, false);
    // the pointer follows the device and the cursor box with it
    EXPECT_FLOAT_EQ(EditorCursor.X, static_cast<float>(x));
    EXPECT_FLOAT_EQ(EditorCursor.Y, static_cast<float>(y));
    EXPECT_EQ(numBlock, blocks);
    const Location_t box = EditorCursor.Location;

    frame(x, y, true);
    ASSERT_EQ(numBlock, blocks + 1);
    const Block_t& b = Block[numBlock];
    EXPECT_EQ(b.Type, 1);
    EXPECT_DOUBLE_EQ(b.Location.X, box.X);
    EXPECT_DOUBLE_EQ(b.Location.Y, box.Y);

    // the pointer moves on with the device
    frame(x + 64, y, false);
    EXPECT_FLOAT_EQ(EditorCursor.X, static_cast<float>(x + 64));
    EXPECT_DOUBLE_EQ(EditorCursor.Location.X, box.X + 64);
}

TEST_F(MagicHandTest, WithoutTheMagicHandTheLevelFrameLeavesTheEditorAlone)
{
    MagicHand = false;
    double x, y;
    skyPoint(x, y);
    const int blocks = numBlock;
    const float before = EditorCursor.X;
    frame(x, y, false);
    frame(x, y, true);
    EXPECT_EQ(numBlock, blocks);
    EXPECT_FLOAT_EQ(EditorCursor.X, before);
}

TEST_F(MagicHandTest, TheExternalEditorsCommandsRunInTheLevelFrame)
{
    SilentTransport transport;
    IntProc::initForTesting(&transport, EditorPipe::c_maxWordBytes, EditorPipe::c_maxLevelBytes);
    const int stars = numStars;
    const std::string count = std::to_string(stars + 3);
    ASSERT_TRUE(IntProc::storeCommand(count.data(), count.size(), IntProc::SetNumStars));
    const std::string item = "BLOCK_PLACE\nBLOCK_PLACE_END\nBLOCK\nID:5;X:0;Y:0;W:32;H:32;\nBLOCK_END\n";
    ASSERT_TRUE(IntProc::storeCommand(item.data(), item.size(), IntProc::PlaceItem));

    double x, y;
    skyPoint(x, y);
    frame(x, y, false);
    EXPECT_EQ(numStars, stars + 3);
    EXPECT_EQ(EditorCursor.HeldBlock.Type, 1) << "one command per frame";
    frame(x, y, false);
    EXPECT_EQ(EditorCursor.HeldBlock.Type, 5);
    EXPECT_EQ(EditorCursor.Mode, CursorMode::Blocks);

    IntProc::quitForTesting();
}

} // namespace
