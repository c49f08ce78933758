// The editor's message box in the running program: the editor's frame, the
// real modal loop over it, the real keyboard fed from a key array and the
// pointer from a script. Return, a click and Escape each close the box, before
// and after a test play, and the press that closed it does nothing behind it.
#include "game_loop_fixture.h"

#include <SDL2/SDL_scancode.h>

#include <cstring>
#include <filesystem>

#include "control/input_keyboard.h"
#include "editor/editor.h"
#include "editor/editor_cursor.h"
#include "editor/editor_screen.h"
#include "editor/editor_sections.h"
#include "main/game_flow/episode_select.h"
#include "mechanics/blocks.h"
#include "mechanics/effect.h"
#include "main/level_file/level_load.h"
#include "main/game_loop/pause_loop.h"
#include "main/program/program_services.h"
#include "support/test_folders.h"

namespace
{

uint8_t s_keys[SDL_NUM_SCANCODES];

// One entry per reading of the devices: 'R' Return held, 'E' Escape held,
// '>' Right held, 'C' the pointer's primary button held, '.' nothing; the
// last entry repeats.
std::string s_script;
size_t s_at = 0;
double s_pointerX = 0, s_pointerY = 0;
// message boxes opened, and whether one is open now
int s_boxes = 0;
bool s_boxOpen = false;

char entry(size_t at)
{
    return s_script.empty() ? '.' : s_script[std::min(at, s_script.size() - 1)];
}

void holdKeys(char c)
{
    s_keys[SDL_SCANCODE_RETURN] = c == 'R';
    s_keys[SDL_SCANCODE_ESCAPE] = c == 'E';
    s_keys[SDL_SCANCODE_RIGHT] = c == '>';
}

// Called as the devices are read: the pointer of this reading, the keys of
// the next one (the keyboard reads its array before this).
void feedScript()
{
    const bool open = GamePaused == PAUSE_MESSAGE;
    s_boxes += open && !s_boxOpen;
    s_boxOpen = open;
    SharedCursor.X = s_pointerX;
    SharedCursor.Y = s_pointerY;
    SharedCursor.Move = true;
    SharedCursor.Primary = entry(s_at) == 'C';
    s_at++;
    holdKeys(entry(s_at));
    // a box that never closes fails the test instead of hanging it
    if (s_at > 2000)
        GameIsActive = false;
}

// the panel's Save button on the file screen, on the 800-pixel target
constexpr double c_saveX = 80 + 14 + 16;
constexpr double c_saveY = 244 + 16;

class EditorBoxes : public GameLoopTest
{
protected:
    ProgramModes_t modes;
    ProgramLevelFlow_t programFlow;

    void SetUp() override
    {
        GameLoopTest::SetUp();
        TestSupport::useTestUserFolder(dir);
        Controls::Init();
        Controls::Quit();
        std::memset(s_keys, 0, sizeof(s_keys));
        auto* kb = new Controls::InputMethodType_Keyboard();
        kb->setKeyboardStateForTesting(s_keys, SDL_NUM_SCANCODES);
        Controls::g_InputMethodTypes.push_back(kb);
        Controls::g_hooks.recordSync = feedScript;
        s_script.clear();
        s_at = 0;
        s_boxes = 0;
        s_boxOpen = false;

        installFrontEndSeams();
        installEditorSeams();
        setModalBackend(&pauseLoopModal());
        setGameModes(&modes);
        setLevelFlow(&programFlow);
        std::filesystem::create_directories(dir.join("tmp"));
        dir.setEnv("TMPDIR", dir.join("tmp"));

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

    void TearDown() override
    {
        Controls::g_hooks.recordSync = nullptr;
        Controls::Quit();
        setGameModes(nullptr);
        removeEditorSeams();
        removeFrontEndSeams();
        LevelEditor = false;
        TestLevel = false;
        MagicHand = false;
        Backup_FullFileName.clear();
        GameLoopTest::TearDown();
        AppPathManager::resetForTesting();
    }

    // Editor frames until the script has been read to its end (and two more).
    void runEditor(const std::string& script)
    {
        s_script = script;
        s_at = 0;
        holdKeys(entry(0));
        while (GameIsActive && LevelEditor && s_at < s_script.size() + 2)
        {
            // the editor's frame as the mode loop runs it (its drawing ends a
            // program without a display, so the test draws the level itself)
            modes.editorUpdate();
            UpdateBlocks();
            UpdateEffects();
            UpdateGraphics(false);
            updateScreenFaders();
        }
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

    void leaveTheTest()
    {
        CmdLineSetup_t setup;
        LevelBeatCode = -1;
        testRunLevelEnd(setup);
        modes.editorSetup();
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

} // namespace
