// The editor's message box in the running program: the editor's frame, the
// real modal loop over it, the real keyboard fed from a key array and the
// pointer from a script. Return, a click and Escape each close the box, before
// and after a test play, and the press that closed it does nothing behind it.
#include "editor_frame_fixture.h"

#include <fstream>

namespace
{

// the panel's Save button on the file screen, on the 800-pixel target
constexpr double c_saveX = 80 + 14 + 16;
constexpr double c_saveY = 244 + 16;

class EditorBoxes : public EditorFrameTest
{
protected:
    void SetUp() override
    {
        EditorFrameTest::SetUp();
        const std::string level = dir.join("ep/meadow.lvlx");
        std::filesystem::create_directories(dir.join("ep"));
        std::filesystem::copy_file(std::string(VELTRANE_TEST_DATA) + "/meadow.lvlx", level);
        ASSERT_TRUE(OpenLevel(level));
        LevelEditor = true;
        TestLevel = false;
        numPlayers = 0;
        editorScreen = EditorScreen();
        editorScreen.ResetCursor();
        EditorBackup();
        modes.editorSetup();
    }

    // One test play: Return starts it, the keyboard joins the level with
    // Right, the level is left and the editor comes back.
    void playATest()
    {
        editorScreen.active = false;
        s_pointerX = 400;
        s_pointerY = 300;
        runEditor(".RR");
        ASSERT_TRUE(TestLevel) << "Return starts the test play";
        s_script = "...>>>>>>>>.";
        s_at = 0;
        for (int f = 0; f < 12; f++)
            GameLoop();
        ASSERT_FALSE(Controls::g_InputMethods.empty());
        ASSERT_NE(Controls::g_InputMethods[0], nullptr) << "the keyboard plays the test";
        leaveTheTest();
        ASSERT_TRUE(LevelEditor);
    }
};

TEST_F(EditorBoxes, ReturnAClickAndEscapeCloseTheBoxBeforeAndAfterATestPlayAndActNoFurther)
{
    const struct
    {
        const char* name;
        char key;
    } closers[] = {{"Return", 'R'}, {"a click", 'C'}, {"Escape", 'E'}};

    for (bool afterTest : {false, true})
    {
        SCOPED_TRACE(afterTest ? "after a test play" : "before any test play");
        if (afterTest)
        {
            ASSERT_NO_FATAL_FAILURE(playATest());
        }
        for (const auto& c : closers)
        {
            SCOPED_TRACE(c.name);
            // the edited file's folder is gone: Save fails and says so
            FullFileName = dir.join("gone/meadow.lvlx");
            editorScreen.active = true;
            editorScreen.screen = 26;
            editorScreen.last_mode = EditorCursor.Mode;
            s_pointerX = c_saveX;
            s_pointerY = c_saveY;
            s_boxes = 0;
            // a click on Save; the box opens at its release, sees the buttons
            // up, then the closing press is held a while and let go
            std::string script = ".C..";
            script += std::string(6, c.key) + "....";
            runEditor(script);

            EXPECT_TRUE(GameIsActive) << "the box did not close";
            EXPECT_EQ(GamePaused, PAUSE_NONE);
            EXPECT_EQ(s_boxes, 1) << "the closing press clicked Save again";
            EXPECT_TRUE(LevelEditor) << "the closing press started a test play";
            EXPECT_FALSE(TestLevel);
            GameIsActive = true;
            if (TestLevel)
                leaveTheTest();
        }
    }
}

// A box that opens over the editor leaves the pointer free: what the mouse
// does while it is open, the editor's cursor follows at once when it closes.
// Here File > Open of a broken file shows its box; the mouse goes to Save
// meanwhile, and the first click after the box saves.
TEST_F(EditorBoxes, TheFirstClickAfterABoxActsWhereThePointerIsNow)
{
    {
        std::ofstream broken(dir.join("ep/broken.lvlx"), std::ios::binary);
        broken << "LEVEL\n\x01\x02 not a level";
    }
    // the edited level goes by a name of its own, not written yet
    const std::string edited = dir.join("ep/edited.lvlx");
    FullFileName = edited;
    FileNameFull = "edited.lvlx";
    editorScreen.active = true;
    editorScreen.screen = 26;
    editorScreen.last_mode = EditorCursor.Mode;

    // Open, "Open without saving", the browser's first file, then Save
    s_stops = {panelPoint(14, 204), panelPoint(24, 144), panelPoint(14, 84), panelPoint(14, 244)};
    runEditor("0.C..1.C..2.C..3...CCCC....C....");

    EXPECT_TRUE(GameIsActive) << "the box did not close";
    EXPECT_EQ(s_boxes, 1) << "one box: the file that could not be opened";
    EXPECT_EQ(FullFileName, edited) << "the edited level is still the one open";
    EXPECT_TRUE(std::filesystem::exists(edited)) << "the click on Save after the box saved nothing";
}

} // namespace
