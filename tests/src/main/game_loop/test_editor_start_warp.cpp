// The start of the editor's test play, as a level designer sets it up: the
// editor's frames with the real keyboard (fed from a key array) and the
// pointer from a script, the settings screen's "+" clicked up to warp 3, the
// test started with the screen's Test Play button or with Return in the view;
// the level's frames then run as the mode loop runs them, the player falls
// out of the floorless section and the test's end menu restarts it (also when
// a world's retry-on-fail rule has reloaded the level). The players stand at
// the warp's exit at the start and again after the restart; the level's start
// event has shown its layer at both starts; a start warp the level does not
// have shows why the test cannot start and goes back to the editor.
#include "keyboard_script_fixture.h"

#include <filesystem>
#include <vector>

#include "editor/editor.h"
#include "editor/editor_screen.h"
#include "editor/editor_sections.h"
#include "main/level_file/level_load.h"
#include "layers/layers.h"
#include "main/game_loop/level_player_flow.h"
#include "main/game_main/game_services.h"
#include "player/player_flow.h"
#include "start_warp_level.h"

namespace
{

// One step per reading of the devices: the pointer, its primary button,
// Return and Right; the last step repeats.
struct Step_t
{
    double x = 400, y = 300;
    bool primary = false;
    bool ret = false;
    bool right = false;
};
std::vector<Step_t> s_script;
size_t s_at = 0;

Step_t stepAt(size_t at)
{
    return s_script.empty() ? Step_t() : s_script[std::min(at, s_script.size() - 1)];
}

void holdKeys(const Step_t& s)
{
    s_keys[SDL_SCANCODE_RETURN] = s.ret;
    s_keys[SDL_SCANCODE_RIGHT] = s.right;
}

// Called as the devices are read: the pointer of this reading, the keys of
// the next one (the keyboard reads its array before this).
void feedScript()
{
    const Step_t now = stepAt(s_at);
    SharedCursor.X = now.x;
    SharedCursor.Y = now.y;
    SharedCursor.Move = true;
    SharedCursor.Primary = now.primary;
    s_at++;
    holdKeys(stepAt(s_at));
    // a run that never ends fails the test instead of hanging it
    if (s_at > 5000)
        GameIsActive = false;
}

// the panel's left edge on the 800-pixel target
constexpr double c_panelLeft = 80;

class EditorStartWarp : public KeyboardScriptTest
{
protected:
    CmdLineSetup_t setup;

    EditorStartWarp() : KeyboardScriptTest(feedScript) {}

    void SetUp() override
    {
        KeyboardScriptTest::SetUp();
        s_script.clear();
        s_at = 0;

        installEditorSeams();
        modes.setup = &setup;
        std::filesystem::create_directories(dir.join("tmp"));
        dir.setEnv("TMPDIR", dir.join("tmp"));

        ASSERT_TRUE(OpenLevel(dir.write("ep/warps.lvlx", StartWarpLevel::text()))) << MessageText;
        LevelEditor = true;
        TestLevel = false;
        numPlayers = 0;
        testStartWarp = 0;
        Checkpoint.clear();
        editorScreen = EditorScreen();
        editorScreen.ResetCursor();
        EditorBackup();
        modes.editorSetup();
    }

    void TearDown() override
    {
        removeEditorSeams();
        LevelEditor = false;
        TestLevel = false;
        MagicHand = false;
        testStartWarp = 0;
        Backup_FullFileName.clear();
        KeyboardScriptTest::TearDown();
    }

    // a click at a point of the target: the pointer comes, presses, lets go
    static void click(double x, double y)
    {
        s_script.push_back({x, y});
        s_script.push_back({x, y, true});
        s_script.push_back({x, y});
        s_script.push_back({x, y});
    }

    // a click on a 32-pixel button of the panel at its panel position
    static void clickPanel(int x, int y) { click(c_panelLeft + x + 16, y + 16); }

    // Editor frames until the script has been read to its end (and two more)
    // or the editor is left for a test play.
    void runEditor()
    {
        s_at = 0;
        holdKeys(stepAt(0));
        while (GameIsActive && LevelEditor && s_at < s_script.size() + 2)
            modes.editorUpdate();
        s_script.clear();
    }

    // The level's frames as the mode loop runs them, until no player lives
    // (the keyboard joins with Right); then the level's end, whose menu
    // restarts the test: its first entry, "Restart Level", taken with Return.
    void playUntilTheTestRestarts()
    {
        s_script.assign(1, Step_t{400, 300, false, false, true});
        s_at = 0;
        int frames = 0;
        while (GameIsActive && !LevelSelect && !GameMenu && frames++ < 3000)
        {
            modes.levelLoop();
            if (!modes.livingPlayers())
            {
                modes.everyonesDead();
                break;
            }
        }
        ASSERT_LT(frames, 3000) << "the player did not fall out of the level";
        s_script = {Step_t{}, Step_t{}, Step_t{400, 300, false, true}, Step_t{}};
        s_at = 0;
        modes.levelEnd();
        ASSERT_GE(s_at, 3u) << "the test's end menu did not open";
        s_script.clear();
    }

    // The players of the running test stand at warp 3's exit, in its section.
    static void expectAtWarp3(const char* when)
    {
        SCOPED_TRACE(when);
        ASSERT_TRUE(TestLevel);
        ASSERT_GE(numPlayers, 1);
        for (int A = 1; A <= numPlayers; A++)
        {
            const Player_t& p = Player[A];
            double x = 0, y = 0;
            StartWarpLevel::placeAt(3, p.Location.Width, p.Location.Height, x, y);
            EXPECT_EQ(p.Section, StartWarpLevel::c_exits[3].section) << "player " << A;
            EXPECT_EQ(p.Location.X, x) << "player " << A;
            EXPECT_EQ(p.Location.Y, y) << "player " << A;
        }
    }

    // The bar's settings button opens the panel on the settings screen, whose
    // Test Play button starts the test.
    void startFromTheSettingsScreen()
    {
        editorScreen.active = false;
        s_script.push_back({400, 300});
        click(c_panelLeft + 564 + 8, 12);
        clickPanel(594, 44);
        runEditor();
    }

    void leaveTheTest()
    {
        LevelBeatCode = -1;
        testRunLevelEnd(setup);
        modes.editorSetup();
    }
};

TEST_F(EditorStartWarp, TheSettingsWarpStartsTheTestAtItsExitAndItsRestartToo)
{
    const struct
    {
        const char* name;
        bool byReturn;
    } starts[] = {{"the settings screen's Test Play", false}, {"Return in the view", true}};

    for (const auto& start : starts)
    {
        SCOPED_TRACE(start.name);
        testStartWarp = 0;
        editorScreen.active = false;
        // the pointer rests in the view first (a release there edits nothing)
        s_script.push_back({400, 300});
        // the bar's settings button opens the panel on the settings screen;
        // "+" goes from the start point to warps 1, 2 and 3
        click(c_panelLeft + 564 + 8, 12);
        for (int i = 0; i < 3; i++)
            clickPanel(284, 84);
        if (start.byReturn)
        {
            // the same button closes the panel; Return in the view starts
            click(c_panelLeft + 564 + 8, 12);
            s_script.push_back({400, 300});
            s_script.push_back({400, 300, false, true});
            s_script.push_back({400, 300, false, true});
        }
        else
            clickPanel(594, 44);
        runEditor();
        ASSERT_TRUE(TestLevel) << "no test play started";
        EXPECT_FALSE(editorScreen.active);
        ASSERT_NO_FATAL_FAILURE(expectAtWarp3("at the start"));

        ASSERT_NO_FATAL_FAILURE(playUntilTheTestRestarts());
        ASSERT_NO_FATAL_FAILURE(expectAtWarp3("after the restart"));

        leaveTheTest();
        ASSERT_TRUE(LevelEditor);
    }
}

// A warp to another level, taken in a run of the test, leaves a start warp
// (of the other level) and a warp to come back to. Neither is an entrance of
// the test's next run: a hub level restarts at its start point, and so does
// a level whose checkpoint was reached.
TEST_F(EditorStartWarp, WarpsLeftByTheLastRunAreNoEntranceOfTheRestart)
{
    const struct
    {
        const char* name;
        bool hub, checkpoint;
    } cases[] = {{"a hub level", true, false}, {"a checkpoint reached", false, true}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.hub)
            SubHubLevels = {"warps.lvlx"};
        editorScreen.active = false;
        s_script.push_back({400, 300});
        click(c_panelLeft + 564 + 8, 12);
        clickPanel(594, 44);
        runEditor();
        ASSERT_TRUE(TestLevel) << "no test play started";
        ASSERT_EQ(Player[1].Section, 0);

        StartWarp = 2;
        ReturnWarp = 2;
        if (c.checkpoint)
            Checkpoint = FullFileName;
        LevelBeatCode = c_restartTest;
        testRunLevelEnd(setup);
        ASSERT_TRUE(TestLevel);
        EXPECT_EQ(IsHubLevel, c.hub);
        EXPECT_EQ(Player[1].Section, 0) << "the restart entered at warp 2";
        EXPECT_EQ(StartWarp, 0);
        EXPECT_EQ(ReturnWarp, 0);

        Checkpoint.clear();
        SubHubLevels.clear();
        leaveTheTest();
        ASSERT_TRUE(LevelEditor);
    }
}

TEST_F(EditorStartWarp, TheLevelsStartEventRunsAtTheTestsStartAndAtItsRestart)
{
    ASSERT_TRUE(OpenLevel(dir.write("ep/sign.lvlx", StartWarpLevel::withStartEvent()))) << MessageText;
    ASSERT_EQ(numBackground, 1);
    ASSERT_TRUE(Background[1].Hidden) << "the sign waits for the level's start";
    EditorBackup();
    modes.editorSetup();

    // the floorless section's warp, so that the test restarts
    testStartWarp = 3;
    startFromTheSettingsScreen();
    ASSERT_TRUE(TestLevel) << "no test play started";
    ASSERT_EQ(numBackground, 1);
    const uint8_t sign = Background[1].Layer;
    ASSERT_LT(sign, numLayers);
    EXPECT_FALSE(Layer[sign].Hidden) << "at the start";
    EXPECT_FALSE(Background[1].Hidden) << "at the start";

    ASSERT_NO_FATAL_FAILURE(playUntilTheTestRestarts());
    ASSERT_TRUE(TestLevel);
    ASSERT_NO_FATAL_FAILURE(expectAtWarp3("after the restart"));
    EXPECT_FALSE(Layer[Background[1].Layer].Hidden) << "after the restart";
    EXPECT_FALSE(Background[1].Hidden) << "after the restart";

    leaveTheTest();
    ASSERT_TRUE(LevelEditor);
    EXPECT_TRUE(Background[1].Hidden) << "the editor has the level as saved again";
}

// The retry-on-fail rule of an episode (as a world opened in the editor
// leaves it) reloads the level at a death; the test still restarts through
// its menu at its own start warp, and the mode loop's next level pass plays
// that run as it stands instead of entering the reload again.
TEST_F(EditorStartWarp, ARetryOnFailRuleLeftByAWorldRestartsTheTestAtItsStartWarp)
{
    setPlayerFlowBackend(&levelPlayerFlow());
    RestartLevel = true;
    testStartWarp = 3;
    startFromTheSettingsScreen();
    ASSERT_TRUE(TestLevel) << "no test play started";
    ASSERT_NO_FATAL_FAILURE(expectAtWarp3("at the start"));

    ASSERT_NO_FATAL_FAILURE(playUntilTheTestRestarts());
    EXPECT_FALSE(LevelRestartRequested);
    ASSERT_TRUE(modes.levelEntry());
    ASSERT_NO_FATAL_FAILURE(expectAtWarp3("after the restart"));

    RestartLevel = false;
    setPlayerFlowBackend(nullptr);
    leaveTheTest();
    ASSERT_TRUE(LevelEditor);
}

// A start warp beyond the level's three warps: the test cannot start, the
// message says why, and the editor comes back instead of a test that would
// restart for ever.
TEST_F(EditorStartWarp, AStartWarpTheLevelDoesNotHaveShowsWhyAndGoesBackToTheEditor)
{
    // no display: the message goes to the log
    class Headless : public GameMainServices_t
    {
    public:
        bool windowCanGetFocus() override { return false; }
    } headless;
    setGameMainServices(&headless);

    testStartWarp = 9;
    startFromTheSettingsScreen();
    EXPECT_TRUE(TestLevel) << "the test was started";
    EXPECT_FALSE(LevelEditor);

    int frames = 0;
    while (GameIsActive && TestLevel && !LevelSelect && !GameMenu && frames++ < 100)
        modes.levelLoop();
    EXPECT_LE(frames, 1) << "the level ran";
    modes.levelEnd();
    setGameMainServices(nullptr);
    EXPECT_TRUE(GameIsActive);
    EXPECT_TRUE(LevelEditor) << "back to the editor";
    EXPECT_FALSE(TestLevel);
    EXPECT_FALSE(testRunLoadFailed()) << "a test from the editor is no failed run";

    const std::string logged = log();
    EXPECT_NE(
        logged.find("Message: Can't start the level because of an invalid entrance warp 9 was specified.\n"
                    "Total warp entries: 3\n\nFile: " +
                    dir.join("ep/warps.lvlx")),
        std::string::npos)
        << logged;
}

} // namespace
