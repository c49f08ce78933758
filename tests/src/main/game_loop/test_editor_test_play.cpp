// Test play from the editor: the copy goes into a private temporary folder
// (nothing beside the level), the test plays it under the level's own path,
// the return brings back the level as saved, deletes the copy and restores
// the section and cameras; a copy that cannot be written starts nothing; the
// first test play starts the power-up the settings screen shows; the
// test set-up rules as a table.
#include "game_loop_fixture.h"

#include <cerrno>
#include <filesystem>
#include <functional>

#include "cmdline/cmdline.h"

#include "editor/editor.h"
#include "editor/editor_hooks.h"
#include "editor/editor_lists.h"
#include "editor/editor_screen.h"
#include "editor/editor_sections.h"
#include "editor/editor_strings.h"
#include "main/game_flow/episode_select.h"
#include "main/level_file/level_load.h"
#include "save_atomic_file.h"

namespace
{
// Folders are entries too, because the walk is recursive: a folder holding one file gives two.
// Sorting makes the result comparable, since directory order is unspecified. A folder that cannot
// be opened sets the error code and gives an empty list, the same as an empty folder.
std::vector<std::string> entriesOf(const std::string& folder)
{
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder, ec))
        out.push_back(std::filesystem::relative(e.path(), folder).string());
    std::sort(out.begin(), out.end());
    return out;
}
} // namespace

// The level and the temporary folder are separate subfolders of the test's directory, so entriesOf
// can check each for stray files. Each test begins in the editor with the level open; leaveTest
// ends a run that was started.
class EditorTestPlay : public GameLoopTest
{
protected:
    std::string level;
    std::string tmp;

    void SetUp() override
    {
        GameLoopTest::SetUp();
        level = dir.join("ep/meadow.lvlx");
        std::filesystem::create_directories(dir.join("ep"));
        std::filesystem::copy_file(std::string(VELTRANE_TEST_DATA) + "/meadow.lvlx", level);
        tmp = dir.join("tmp");
        std::filesystem::create_directories(tmp);
        // Set before a test starts a test play, so that the private folder lands under tmp, where
        // it can be counted.
        dir.setEnv("TMPDIR", tmp);

        ASSERT_TRUE(OpenLevel(level));
        LevelEditor = true;
        TestLevel = false;
        BattleMode = false;
        g_ClonedPlayerMode = false;
        Checkpoint.clear();
        testStartWarp = 0;
        numPlayers = 0;
        editorScreen = EditorScreen();
        modal.pauses.clear();
        // The key and button tests do not call editorStartTestPlay themselves; they reach it
        // through this hook.
        g_editorHooks.startTestPlay = editorStartTestPlay;
    }

    // These globals outlive the test. A failed ASSERT can stop a test in the middle of a test
    // play, so the flags and the backup path are cleared here and not left to leaveTest.
    void TearDown() override
    {
        g_editorHooks = EditorHooks_t();
        LevelEditor = false;
        TestLevel = false;
        MagicHand = false;
        BattleMode = false;
        g_ClonedPlayerMode = false;
        Backup_FullFileName.clear();
        GameLoopTest::TearDown();
    }

    // The level is left (not won): the editor comes back.
    void leaveTest()
    {
        CmdLineSetup_t setup;
        // testRunLevelEnd decides by this code, so it must be set first; -1 leads back to the
        // editor and not to another run.
        LevelBeatCode = -1;
        testRunLevelEnd(setup);
    }
};

TEST_F(EditorTestPlay, RoundTripPlaysACopyAndReturnsToTheLevelAsSaved)
{
    // an edit, a section and camera of its own
    ASSERT_GT(numBlock, 2);
    // An edit in memory only: the file beside the editor still has both blocks. Finding the
    // smaller count during the test and after the return shows that the copy was loaded, not the
    // file.
    numBlock -= 2;
    const int edited = numBlock;
    curSection = 0;
    // Set once for both passes, so the second pass starts from what the first return restored.
    vScreen[1].X = -320;
    vScreen[1].Y = -416;

    for (bool magicHand : {false, true})
    {
        SCOPED_TRACE(magicHand ? "with the magic hand" : "without");
        ASSERT_TRUE(editorStartTestPlay(magicHand)) << MessageText;
        EXPECT_TRUE(TestLevel);
        EXPECT_FALSE(LevelEditor);
        EXPECT_EQ(MagicHand, magicHand);
        EXPECT_EQ(FullFileName, level) << "the test plays under the level's own path";
        EXPECT_EQ(numBlock, edited);
        EXPECT_EQ(entriesOf(dir.join("ep")), std::vector<std::string>{"meadow.lvlx"});
        // The walk counts the private folder and the copy inside it, hence two.
        ASSERT_EQ(entriesOf(tmp).size(), 2u) << "one private folder with the copy";

        // Thirty frames with Right held let the run move the player and camera before the restore
        // is checked.
        for (int f = 0; f < 30; ++f)
        {
            s_held[1].Right = true;
            GameLoop();
        }
        if (magicHand)
            numBlock = 1; // an edit made during the test is lost on the return

        leaveTest();
        EXPECT_TRUE(LevelEditor);
        EXPECT_FALSE(TestLevel);
        EXPECT_EQ(numBlock, edited) << "the arrays hold the level as saved for the test";
        EXPECT_EQ(FullFileName, level);
        EXPECT_TRUE(Backup_FullFileName.empty());
        // The return clears the release flag, so a key or button still held from the test cannot
        // act in the editor at once.
        EXPECT_FALSE(MouseRelease);
        EXPECT_FALSE(editorScreen.active);
        EXPECT_TRUE(entriesOf(tmp).empty()) << "the copy and its folder are gone";
        EXPECT_EQ(entriesOf(dir.join("ep")), std::vector<std::string>{"meadow.lvlx"});

        // Section and camera are compared only after this call; leaveTest alone is not relied on
        // for them.
        EditorRestore();
        EXPECT_EQ(curSection, 0);
        EXPECT_EQ(vScreen[1].X, -320);
        EXPECT_EQ(vScreen[1].Y, -416);
    }
}

// The same call is made three times. Without a release nothing starts, with one the test starts,
// and after the return the flag is down again, so the third call starts nothing.
TEST_F(EditorTestPlay, TheTestPlayKeyNeedsAReleaseFirst)
{
    GamePaused = 0;
    EditorControls = EditorControls_t();
    EditorControls.TestPlay = true;
    MouseRelease = false;
    GetEditorControls();
    EXPECT_FALSE(TestLevel) << "a key held since the return starts nothing";

    MouseRelease = true;
    GetEditorControls();
    EXPECT_TRUE(TestLevel);
    leaveTest();
    EXPECT_FALSE(MouseRelease);
    GetEditorControls();
    EXPECT_FALSE(TestLevel);
    EditorControls = EditorControls_t();
}

TEST_F(EditorTestPlay, ACopyThatCannotBeWrittenStartsNothing)
{
    // Replaces the folder from SetUp with one whose parents do not exist. The start must fail
    // before it touches the editor flags, the backup path or the blocks.
    dir.setEnv("TMPDIR", dir.join("no/such/folder"));
    const int blocks = numBlock;
    EXPECT_FALSE(editorStartTestPlay(false));
    EXPECT_TRUE(LevelEditor);
    EXPECT_FALSE(TestLevel);
    EXPECT_TRUE(Backup_FullFileName.empty());
    EXPECT_EQ(numBlock, blocks);
    ASSERT_EQ(modal.pauses.size(), 1u);
    EXPECT_NE(modal.pauses[0].message.find("No temporary folder"), std::string::npos)
        << modal.pauses[0].message;
    EXPECT_EQ(entriesOf(dir.join("ep")), std::vector<std::string>{"meadow.lvlx"});
}

TEST_F(EditorTestPlay, ACopyThatCannotBeSavedIsShownOnceWithItsReason)
{
    const int blocks = numBlock;
    // a full disk under the temporary folder
    FileFormats::g_saveFaultHook = [](const std::string&) { return ENOSPC; };
    EXPECT_FALSE(editorStartTestPlay(false));
    // The hook is global and is removed before the first ASSERT, which could leave the function
    // and let later saves fail.
    FileFormats::g_saveFaultHook = nullptr;
    EXPECT_TRUE(LevelEditor);
    EXPECT_FALSE(TestLevel);
    EXPECT_EQ(numBlock, blocks);
    ASSERT_EQ(modal.pauses.size(), 1u) << "one box for one failure";
    // A find result of 0 means the message begins with this text. It stops after the slash because
    // the private folder's name is not known here.
    EXPECT_EQ(
        modal.pauses[0].message.find("Could not save the level file “meadow.lvlx”: the folder “" + tmp + "/"),
        0u)
        << modal.pauses[0].message;
    EXPECT_NE(modal.pauses[0].message.find("” is on a full disk."), std::string::npos)
        << modal.pauses[0].message;
    EXPECT_TRUE(entriesOf(tmp).empty()) << "nothing is left behind";
}

TEST_F(EditorTestPlay, TestSetUpRules)
{
    // In the third row characters 3, 0, 0 become 3, 2, 3: a zero takes the player's own number. In
    // the last row player 1's zero becomes 1 first and is then copied over player 2's 3, giving 1,
    // 1. Only the first "players" entries of "expected" are compared.
    const struct
    {
        const char* name;
        bool battle, cloned;
        int testPlayers;
        int characters[4];
        int players;
        int expected[4];
    } cases[] = {
        {"one player, character 0 plays as 1", false, false, 1, {0, 2, 3, 4}, 1, {1}},
        {"battle raises 0 test players to 2", true, false, 1, {1, 0, 3, 4}, 2, {1, 2}},
        {"character 0 is the player's number", false, false, 3, {3, 0, 0, 4}, 3, {3, 2, 3}},
        {"cloned players copy player 1", false, true, 3, {4, 1, 2, 3}, 3, {4, 4, 4}},
        {"cloned character 0 becomes 1", false, true, 2, {0, 3, 3, 3}, 2, {1, 1}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        BattleMode = c.battle;
        g_ClonedPlayerMode = c.cloned;
        editorScreen.test_players = c.testPlayers;
        for (int A = 1; A <= 4; ++A)
        {
            testPlayer[A] = Player_t();
            testPlayer[A].Character = c.characters[A - 1];
            testPlayer[A].State = 2;
        }
        numPlayers = 0;
        // Values unlike a new run's, so that the reset to 0 points and 3 lives can be seen.
        Score = 500;
        Lives = 7;
        ASSERT_TRUE(editorStartTestPlay(false)) << MessageText;
        EXPECT_EQ(numPlayers, c.players);
        for (int A = 1; A <= c.players; ++A)
        {
            EXPECT_EQ(Player[A].Character, c.expected[A - 1]) << "player " << A;
            EXPECT_EQ(Player[A].State, 2) << "player " << A;
            EXPECT_EQ(BattleLives[A], 3);
        }
        EXPECT_EQ(Score, 0);
        EXPECT_EQ(Lives, 3);
        EXPECT_EQ(BattleIntro, c.battle ? 150 : 0);
        // Returns to the editor so that the next row starts from there.
        leaveTest();
    }
}

// A fresh editor's test players have no power-up state; the settings screen
// shows them in the second, and the first test play, by key or by the
// screen's button, starts them so.
TEST_F(EditorTestPlay, TheFirstTestPlayStartsThePowerUpTheSettingsShow)
{
    initEditorStrings();
    GamePaused = 0;
    const struct
    {
        const char* name;
        std::function<void()> start;
    } cases[] = {
        {"the test-play key",
         []
         {
             EditorControls = EditorControls_t();
             EditorControls.TestPlay = true;
             MouseRelease = true;
             GetEditorControls();
             EditorControls = EditorControls_t();
         }},
        {"the settings screen's button",
         []
         {
             editorScreen.page = 1;
             // One pixel inside the button whose corner is at 594, 44 on the panel.
             e_CursorX = 595;
             e_CursorY = 45;
             MenuMouseRelease = true;
             UpdateEditorSettingsScreen(EditorScreen::CallMode::Logic);
             MenuMouseRelease = false;
             // Moves the pointer off the panel so that it no longer rests on the button.
             e_CursorX = e_CursorY = -50;
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A start may fill in the power-up state, so each way of starting needs players without
        // one; otherwise the second case would pass on the first one's result.
        resetTestPlayers();
        editorScreen = EditorScreen();
        // Must follow the new EditorScreen, which would overwrite the count.
        editorScreen.test_players = 2;
        c.start();
        ASSERT_TRUE(TestLevel);
        ASSERT_EQ(numPlayers, 2);
        for (int A = 1; A <= 2; ++A)
            EXPECT_EQ(Player[A].State, 2) << "player " << A;
        leaveTest();
    }
    resetTestPlayers();
}
