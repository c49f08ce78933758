// The level frame over the default pack's demo level, with the real
// subsystems behind it and the null platform in front of it: no window, no
// audio device, input fed in where the controls are collected each frame.

#include "game_loop_fixture.h"
#include "editor/editor_custom.h"
#include "main/game_main/game_main.h"
#include "main/game_main/game_services.h"
#include "main/game_flow/episode_select.h"
#include "graphics/scene_gfx/gfx_ui.h"
#include "main/program/program_services.h"
#include "main/recording/record.h"
#include "support/test_folders.h"
#include "../../control/fake_input.h"

#include <cmath>
#include <filesystem>
#include <fstream>

#include "ff_textio.h"
#include "file_formats_dispatch.h"
#include "format_detect.h"
#include "lvlx_file.h"

namespace
{

TEST_F(GameLoopTest, AFixtureLevelPlaysWithHeldInputUntilThePlayerFalls)
{
    const double startX = Player[1].Location.X;
    ASSERT_GT(Player[1].Location.Width, 0);

    // run right, hopping now and then: the level's walker, awake once in view,
    // meets the player before the first pit
    int frames = 0;
    double furthest = startX;
    for (; frames < 3000 && levelRunContinues(); frames++)
    {
        s_held[1].Right = true;
        s_held[1].Run = true;
        s_held[1].Jump = (frames % 90) < 20;
        GameLoop();
        furthest = std::max(furthest, Player[1].Location.X);
    }

    EXPECT_GT(furthest, startX + 250);
    EXPECT_LT(frames, 3000) << "the walker ends the run";
    EXPECT_TRUE(Player[1].Dead);
    EXPECT_FALSE(LivingPlayers());
    EXPECT_TRUE(modal.pauses.empty());
    // every drawn frame was presented
    EXPECT_GE(platform.render.repaints, frames / 2);
}

TEST_F(GameLoopTest, ALevelRunShowsOnlyItsPlayersOnTheScreen)
{
    // the program starts with four players on the local screen (the menu's
    // demo); one player among them stood inside a shared screen's view walls
    // before its first camera and was thrown to the section's edge
    InitScreens();
    for (int A = 1; A <= 4; A++)
        Screens_AssignPlayer(A, *l_screen);
    ASSERT_TRUE(startLevelRun(std::string(VELTRANE_TEST_DATA) + "/meadow.lvlx", 1)) << MessageText;
    EXPECT_EQ(l_screen->playerCount, 1);

    const double startX = Player[1].Location.X;
    for (int f = 0; f < 60; f++)
        GameLoop();
    EXPECT_NEAR(Player[1].Location.X, startX, 4.0);
    EXPECT_FALSE(Player[1].Dead);

    // and it walks from there
    for (int f = 0; f < 60; f++)
    {
        s_held[1].Right = true;
        GameLoop();
    }
    EXPECT_GT(Player[1].Location.X, startX + 50);
}

TEST_F(GameLoopTest, ADeviceWithAPressedButtonBecomesThePlayersInput)
{
    // the devices' own buttons this time, not the fed ones
    Controls::g_hooks.recordSync = nullptr;
    auto* type = new ControlsTest::FakeType();
    Controls::g_InputMethodTypes.push_back(type);
    const double startX = Player[1].Location.X;

    // no device has a button down: nobody is bound and the player stands
    for (int f = 0; f < 30; f++)
        GameLoop();
    EXPECT_TRUE(Controls::g_InputMethods.empty() || !Controls::g_InputMethods[0]);
    EXPECT_GT(type->polls, 0);

    auto* device = new ControlsTest::FakeMethod();
    device->buttons.Right = true;
    type->pending = device;
    for (int f = 0; f < 60; f++)
        GameLoop();
    ASSERT_FALSE(Controls::g_InputMethods.empty());
    EXPECT_EQ(Controls::g_InputMethods[0], device);
    EXPECT_GT(Player[1].Location.X, startX + 30) << "its buttons move player 1";

    Controls::Quit();
}

TEST_F(GameLoopTest, ALevelStandsThousandsOfFramesWithoutInput)
{
    // nothing pressed: the level's NPCs, blocks, effects and drawing run on
    int frames = 0;
    for (; frames < 2000 && levelRunContinues(); frames++)
        GameLoop();
    EXPECT_GT(frames, 100);
    EXPECT_TRUE(modal.pauses.empty());
}

// The NPC loaded at x, or 0.
int npcLoadedAt(double x)
{
    for (int i = 1; i <= numNPCs; i++)
        if (NPC[i].LoadedX == x)
            return i;
    return 0;
}

TEST_F(GameLoopTest, TheWalkerInViewWakesAndWalksWhileTheFarOneSleeps)
{
    // the level's walker starts in the first view, the next enemy far right
    const double walkerX = -199446, farX = -198193;
    for (bool modernRule : {true, false})
    {
        SCOPED_TRACE(modernRule);
        g_config.fix_npc_camera_logic = modernRule;
        ASSERT_TRUE(startLevelRun(std::string(VELTRANE_TEST_DATA) + "/meadow.lvlx", 1)) << MessageText;

        for (int f = 0; f < 120 && levelRunContinues(); f++)
            GameLoop();

        const int walker = npcLoadedAt(walkerX);
        ASSERT_NE(walker, 0);
        EXPECT_TRUE(NPC[walker].Active);
        EXPECT_GT(std::abs(NPC[walker].Location.X - walkerX), 30) << "it walked";

        const int far = npcLoadedAt(farX);
        ASSERT_NE(far, 0);
        EXPECT_FALSE(NPC[far].Active);
        EXPECT_LT(std::abs(NPC[far].Location.X - farX), 2) << "it sleeps at its spawn point";
    }
}

TEST_F(GameLoopTest, AnErrorEndsTheLevelAsAFailure)
{
    ErrorQuit = true;
    LevelBeatCode = 0;
    GameLoop();

    EXPECT_FALSE(ErrorQuit);
    EXPECT_EQ(LevelBeatCode, -1);
    EXPECT_EQ(flow.calls, (std::vector<std::string>{"leave", "next"}));
    EXPECT_FALSE(levelRunContinues());
    EXPECT_NE(log().find("Quit level because of an error"), std::string::npos);
}

TEST_F(GameLoopTest, EndOfLevelSettlesCheckpointsAndHubReturns)
{
    struct Case
    {
        const char* name;
        bool noMap, hub, quitToMap;
        const char* goTo;
        int beatCode;    // expected after the frame
        bool returnKept; // ReturnWarp left alone
    };
    const Case cases[] = {
        {"hub without a map", true, true, false, "", 0, true},
        {"plain level without a map", true, false, true, "", 3, true},
        {"hub on a map, going to a level", false, true, false, "x.lvlx", 0, true},
        {"hub on a map, leaving it", false, true, false, "", 3, false},
        {"level quit to the map", false, false, true, "", 3, false},
        {"level quit to the map, going on", false, false, true, "x.lvlx", 3, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EndLevel = true;
        LevelBeatCode = 3;
        NoMap = c.noMap;
        IsHubLevel = c.hub;
        QuitToWorldMap = c.quitToMap;
        GoToLevel = c.goTo;
        ReturnWarp = 5;
        Checkpoint = FullFileName;
        CheckpointsList = {1, 2};
        GameMenu = false;

        GameLoop();

        EXPECT_EQ(LevelBeatCode, c.beatCode);
        EXPECT_EQ(ReturnWarp, c.returnKept ? 5 : 0);
        EXPECT_FALSE(QuitToWorldMap);
        EXPECT_TRUE(Checkpoint.empty());
        EXPECT_TRUE(CheckpointsList.empty());
        EXPECT_FALSE(EndLevel);
    }
}

TEST_F(GameLoopTest, BattleIntroPlaysItsSoundWhenTheCounterReachesOne)
{
    BattleIntro = 3;
    GameLoop();
    EXPECT_TRUE(sound.played().empty());
    GameLoop();
    EXPECT_EQ(sound.played(), std::vector<int>{58});
    EXPECT_EQ(BattleIntro, 1);
    GameLoop();
    EXPECT_EQ(sound.played(), std::vector<int>{58});
    EXPECT_EQ(BattleIntro, 0);
}

TEST_F(GameLoopTest, StartOpensThePauseMenuOnlyAfterItWasReleased)
{
    // held from the start: nothing until it is let go and pressed again
    Player[1].StartReleased = false;
    s_held[1].Start = true;
    GameLoop();
    EXPECT_TRUE(modal.pauses.empty());

    s_held[1].Start = false;
    GameLoop();
    s_held[1].Start = true;
    GameLoop();
    ASSERT_EQ(modal.pauses.size(), 1u);
    EXPECT_EQ(modal.pauses[0].code, 1);
    EXPECT_EQ(modal.pauses[0].player, 0);
}

TEST_F(GameLoopTest, NoPauseDuringTheLevelExitWalk)
{
    LevelMacro = 1;
    s_held[1].Start = false;
    GameLoop();
    s_held[1].Start = true;
    GameLoop();
    EXPECT_TRUE(modal.pauses.empty());
    EXPECT_EQ(flow.calls, (std::vector<std::string>{"macro", "macro"}));
}

TEST_F(GameLoopTest, StartWithTheFreezeCheatTogglesTheFreeze)
{
    MarshalK = true;
    s_held[1].Start = false;
    GameLoop();
    s_held[1].Start = true;
    GameLoop();
    EXPECT_TRUE(modal.pauses.empty());
    EXPECT_TRUE(FreezeNPCs);
    EXPECT_EQ(sound.played(), std::vector<int>{30});
    MarshalK = false;
    FreezeNPCs = false;
}

TEST_F(GameLoopTest, ATestRunOfAMissingLevelIsReportedAndEndsAtItsFirstFrame)
{
    CmdLineSetup_t setup;
    setup.testLevelMode = true;
    setup.testLevelPath = dir.join("none.lvlx");
    setup.testNumPlayers = 1;
    setupTestRun(setup);

    ASSERT_EQ(modal.pauses.size(), 1u);
    EXPECT_EQ(modal.pauses[0].code, 2);
    EXPECT_NE(modal.pauses[0].message.find("Can't open \"" + setup.testLevelPath + "\""), std::string::npos)
        << modal.pauses[0].message;
    EXPECT_TRUE(ErrorQuit);
    EXPECT_TRUE(TestLevel);

    GameLoop();
    EXPECT_EQ(LevelBeatCode, -1);
    EXPECT_FALSE(levelRunContinues());
}

TEST_F(GameLoopTest, ATestLevelRestartsWhenAsked)
{
    CmdLineSetup_t setup;
    setup.testLevelMode = true;
    setup.testLevelPath = std::string(VELTRANE_TEST_DATA) + "/meadow.lvlx";
    setup.testNumPlayers = 1;
    setupTestRun(setup);
    ASSERT_TRUE(modal.pauses.empty()) << modal.pauses[0].message;
    const double startX = Player[1].Location.X;

    for (int f = 0; f < 60; f++)
    {
        s_held[1].Right = true;
        GameLoop();
    }
    ASSERT_GT(Player[1].Location.X, startX);

    // the test's end menu chose "Restart Level": the level starts again from its start
    LevelBeatCode = -2;
    testRunLevelEnd(setup);
    EXPECT_EQ(LevelBeatCode, 0);
    EXPECT_DOUBLE_EQ(Player[1].Location.X, startX);
    EXPECT_TRUE(levelRunContinues());
    EXPECT_TRUE(GameIsActive);
}

// A try that ends in the middle of a level-exit walk: the player takes the
// orb at the start point and falls into the pit under it. The next try's
// exit walk is a whole one (the orb's walk lasts 300 frames), not the rest of
// the last one's.
TEST_F(GameLoopTest, ATestRetriedAfterADeathInTheExitWalkWalksTheWholeExit)
{
    const std::string orbOverPit = "HEAD\nTL:\"Orb\";\nHEAD_END\n"
                                   "SECTION\nSC:0;L:-200000;T:-200600;R:-199200;B:-200000;\nSECTION_END\n"
                                   "STARTPOINT\nID:1;X:-199904;Y:-200086;D:1;\nSTARTPOINT_END\n"
                                   "NPC\nID:41;X:-199904;Y:-200064;D:1;\nNPC_END\n";
    const std::string orbOnFloor = orbOverPit + "BLOCK\nID:1;X:-199968;Y:-200032;W:128;H:32;\nBLOCK_END\n";
    // the level's own exit walk
    setLevelFlow(nullptr);
    CmdLineSetup_t setup;
    setup.testLevelMode = true;
    setup.testLevelPath = dir.write("orb.lvlx", orbOverPit);
    setup.testNumPlayers = 1;
    ProgramModes_t modes;
    modes.setup = &setup;
    setupTestRun(setup);
    ASSERT_TRUE(modal.pauses.empty()) << modal.pauses[0].message;

    // the first try: the orb's walk begins, and the fall ends it
    bool walked = false;
    for (int f = 0; f < 1000 && levelRunContinues(); f++)
    {
        modes.levelLoop();
        walked = walked || LevelMacro != 0;
    }
    ASSERT_TRUE(walked) << "the orb was taken";
    ASSERT_FALSE(LivingPlayers()) << "the pit took the player";
    ASSERT_GT(LevelMacroCounter, 0);
    modes.everyonesDead();

    // the next try, on a floor this time
    dir.write("orb.lvlx", orbOnFloor);
    modes.levelEnd();
    ASSERT_TRUE(TestLevel);
    ASSERT_TRUE(GameIsActive);
    EXPECT_EQ(LevelMacroCounter, 0);
    int frames = 0;
    for (; frames < 1000 && levelRunContinues(); frames++)
        modes.levelLoop();
    EXPECT_EQ(LevelBeatCode, 5) << "the orb's walk ended the level";
    EXPECT_GE(frames, 300);
    testRunResetForTesting();
}

TEST_F(GameLoopTest, ATestRunPlaysASiblingForkLevel)
{
    // the meadow saved in the sibling fork's format plays like the original
    LevelData meadow;
    {
        Qel_FileFormats_misc::TextFileInput in;
        ASSERT_TRUE(in.open(std::string(VELTRANE_TEST_DATA) + "/meadow.lvlx"));
        ASSERT_TRUE(FileFormats::ReadExtendedLvlFile(in, meadow));
    }
    const std::string fork = dir.join("meadow-fork.lvl");
    ASSERT_TRUE(FileFormats::SaveLevelFile(meadow, fork, FileFormats::LVL_RUVOK7R,
                                           FileFormats::c_formatDefaultVersion));

    CmdLineSetup_t setup;
    setup.testLevelMode = true;
    setup.testLevelPath = fork;
    setup.testNumPlayers = 1;
    setupTestRun(setup);
    ASSERT_TRUE(modal.pauses.empty()) << modal.pauses[0].message;
    EXPECT_EQ(FileFormat, 2);
    EXPECT_EQ(LevelName, "Lantern Meadow");
    EXPECT_EQ(numBlock, static_cast<int>(meadow.blocks.size()));
    const double startX = Player[1].Location.X;
    for (int f = 0; f < 60; f++)
    {
        s_held[1].Right = true;
        GameLoop();
    }
    EXPECT_GT(Player[1].Location.X, startX + 50);
    EXPECT_FALSE(Player[1].Dead);
}

TEST_F(GameLoopTest, TheEditorStartSetsItsFlagsAndOpensTheFile)
{
    const std::string broken = dir.join("broken.lvlx");
    {
        std::ofstream f(broken, std::ios::binary);
        f << "LEVEL\n\x01\x02 not a level";
    }
    struct Case
    {
        const char* name;
        std::string path;
        bool world, opens, icons;
        const char* message;
        bool palettes = true;
    };
    const Case cases[] = {
        {"a level", std::string(VELTRANE_TEST_DATA) + "/meadow.lvlx", false, true, true, ""},
        {"a world, through the world loader",
         std::string(VELTRANE_PACK_SOURCE) + "/worlds/lantern-trail/world.wldx", true, true, true, ""},
        {"a missing level opens empty under its name", dir.join("none.lvlx"), false, true, true, ""},
        {"a broken level", broken, false, false, true, "Can't open"},
        {"no editor icons", std::string(VELTRANE_TEST_DATA) + "/meadow.lvlx", false, false, false,
         "Sorry! You are missing EditorIcons.png"},
        {"no palettes", std::string(VELTRANE_TEST_DATA) + "/meadow.lvlx", false, false, true,
         "Sorry! You are missing editor.ini", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        modal.pauses.clear();
        LevelEditor = WorldEditor = TestLevel = false;
        GameIsActive = true;
        GFX.EditorIcons.inited = c.icons;
        EditorCustom::loaded = c.palettes ? 7 : 0;
        MouseRelease = true;
        numBlock = 0;
        numWorldLevels = 0;
        CmdLineSetup_t setup;
        setup.testLevelMode = true;
        setup.testLevelPath = c.path;
        setup.testEditor = true;
        setupTestRun(setup);

        EXPECT_FALSE(TestLevel) << "no test play starts";
        EXPECT_EQ(testRunLoadFailed(), !c.opens);
        if (c.opens)
        {
            EXPECT_TRUE(LevelEditor);
            EXPECT_EQ(WorldEditor, c.world);
            EXPECT_FALSE(MouseRelease);
            EXPECT_TRUE(GameIsActive);
            EXPECT_TRUE(modal.pauses.empty()) << modal.pauses[0].message;
            EXPECT_EQ(FullFileName, c.path);
        }
        else
        {
            EXPECT_FALSE(LevelEditor);
            EXPECT_FALSE(GameIsActive) << "the program ends";
            ASSERT_EQ(modal.pauses.size(), 1u);
            EXPECT_NE(modal.pauses[0].message.find(c.message), std::string::npos) << modal.pauses[0].message;
        }
    }
    EXPECT_FALSE(std::filesystem::exists(dir.join("none.lvlx"))) << "nothing is written before a save";
    LevelEditor = WorldEditor = false;
    GameIsActive = true;
    GFX.EditorIcons.inited = false;
    EditorCustom::loaded = 0;
}

TEST_F(GameLoopTest, TestPlayTakesTheMagicHandAndAnEditorChannelStartWithoutAnEditorEndsTheGame)
{
    CmdLineSetup_t setup;
    setup.testLevelMode = true;
    setup.testLevelPath = std::string(VELTRANE_TEST_DATA) + "/meadow.lvlx";
    setup.testNumPlayers = 1;
    setup.testMagicHand = true;
    setupTestRun(setup);
    EXPECT_TRUE(TestLevel);
    EXPECT_TRUE(MagicHand);
    EXPECT_FALSE(testRunLoadFailed());
    MagicHand = false;

    // without an editor on the channel nothing can come and no one can
    // answer: the wait ends at once, without a message, and the run fails
    CmdLineSetup_t channel;
    channel.interprocess = true;
    channel.testNumPlayers = 1;
    GameIsActive = true;
    setupTestRun(channel);
    EXPECT_TRUE(modal.pauses.empty());
    EXPECT_TRUE(testRunLoadFailed());
    EXPECT_TRUE(ErrorQuit);
    EXPECT_FALSE(GameIsActive);
    GameIsActive = true;
}

TEST_F(GameLoopTest, AWonTestLevelOpensThePauseMenuAndRestartsUnlessNobodyCanAnswer)
{
    class NoDisplay : public GameMainServices_t
    {
    public:
        bool display = true;
        bool windowCanGetFocus() override { return display; }
    } services;
    setGameMainServices(&services);

    CmdLineSetup_t setup;
    setup.testLevelMode = true;
    setup.testLevelPath = std::string(VELTRANE_TEST_DATA) + "/meadow.lvlx";
    setup.testNumPlayers = 1;
    setupTestRun(setup);
    const double startX = Player[1].Location.X;
    for (int f = 0; f < 30; f++)
    {
        s_held[1].Right = true;
        GameLoop();
    }

    // won: the pause menu opens on the test's restart choice; closed without a
    // choice, the test plays again from the start
    LevelBeatCode = 1;
    testRunLevelEnd(setup);
    ASSERT_EQ(modal.pauses.size(), 1u);
    EXPECT_EQ(modal.pauses[0].code, 1);
    EXPECT_EQ(LevelBeatCode, 0);
    EXPECT_DOUBLE_EQ(Player[1].Location.X, startX);
    EXPECT_TRUE(GameIsActive);

    // with no display the menu cannot be answered: the test ends
    services.display = false;
    LevelBeatCode = 1;
    testRunLevelEnd(setup);
    EXPECT_FALSE(GameIsActive);
    EXPECT_FALSE(testRunLoadFailed()) << "an ended test exits with 0";
    setGameMainServices(nullptr);
}

TEST(ReportLoadFailure, TheLoadersDetailFollowsTheSentence)
{
    RecordingModal modal;
    setModalBackend(&modal);
    struct Case
    {
        const char* detail;
        bool editor;
        const char* expected;
    };
    const Case cases[] = {
        {"", false, "Can't open \"a.lvlx\": file doesn't exist or corrupted."},
        {"Bad block", false, "Can't open \"a.lvlx\": file doesn't exist or corrupted.\n\nBad block"},
        {"", true, "Can't proceed received file data because of corruption or other errors."},
    };
    for (const Case& c : cases)
    {
        MessageText = c.detail;
        MessageTitle = "kept?";
        ReportLoadFailure("a.lvlx", c.editor);
        EXPECT_EQ(modal.pauses.back().message, c.expected);
        EXPECT_EQ(g_MessageType, 2);
    }
    setModalBackend(nullptr);
    MessageText.clear();
    MessageTitle.clear();
    g_MessageType = 0;
}

} // namespace

// A test started from the editor goes back to it when quit, and deletes the
// editor's temporary copy, never a file the editor did not make for the test.
TEST_F(GameLoopTest, QuittingAnEditorTestReturnsToTheEditorAndDeletesOnlyItsCopy)
{
    const std::string fixture = std::string(VELTRANE_TEST_DATA) + "/meadow.lvlx";
    const std::string edited = dir.join("meadow.lvlx");
    const std::string copy = dir.join("meadowtst.lvlx");
    struct Case
    {
        const char* name;
        bool madeCopy; // the editor remembered the played file as its copy
        bool playedFileStays;
    };
    for (const Case& c :
         {Case{"the editor's copy", true, false}, Case{"a file it did not make", false, true}})
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(
            std::filesystem::copy_file(fixture, edited, std::filesystem::copy_options::overwrite_existing));
        ASSERT_TRUE(
            std::filesystem::copy_file(fixture, copy, std::filesystem::copy_options::overwrite_existing));

        CmdLineSetup_t setup;
        setup.testLevelMode = true;
        setup.testLevelPath = copy;
        setup.testNumPlayers = 1;
        setupTestRun(setup);
        ASSERT_TRUE(TestLevel);
        Backup_FullFileName = edited;
        g_editorTestCopyPath = c.madeCopy ? copy : dir.join("other.lvlx");

        LevelBeatCode = -1; // quit testing
        testRunLevelEnd(setup);

        EXPECT_FALSE(TestLevel);
        EXPECT_TRUE(LevelEditor);
        EXPECT_TRUE(GameIsActive); // back in the editor, not the end of the program
        EXPECT_EQ(FullFileName, edited);
        EXPECT_TRUE(Backup_FullFileName.empty());
        EXPECT_TRUE(g_editorTestCopyPath.empty());
        EXPECT_EQ(std::filesystem::exists(copy), c.playedFileStays);
        EXPECT_TRUE(std::filesystem::exists(edited));
        LevelEditor = false;
    }
}

namespace
{
// the devices fill the controls, then the recorder (or the replay) takes them
void feedHeldAndRecord()
{
    feedHeld();
    Record::Sync();
}

// the window closed while the screen is open
void quitFromTheMenu(int code, int)
{
    if (code == PAUSE_MENU)
        KillIt();
}
} // namespace

// "Record gameplay" on, a level test won by its exit orb, and the window
// closed while the test's end menu is open: the records folder holds whole
// records only (no second one begun for a restart), and each replays clean.
TEST_F(GameLoopTest, AWonTestClosedFromItsEndMenuLeavesOnlyWholeRecordsThatReplay)
{
    TestSupport::useTestUserFolder(dir);
    g_config.record_gameplay_data = true;
    Controls::g_hooks.recordSync = feedHeldAndRecord;
    // the level's own exit walk
    setLevelFlow(nullptr);
    modal.onPause = quitFromTheMenu;
    // the meadow with an exit orb a few steps right of the start
    std::string level = TestSupport::TempDir::read(std::string(VELTRANE_TEST_DATA) + "/meadow.lvlx");
    const size_t npcs = level.find("\nNPC\n");
    ASSERT_NE(npcs, std::string::npos);
    level.insert(npcs + 5, "ID:16;X:-199760;Y:-200096;D:-1;\n");

    CmdLineSetup_t setup;
    setup.testLevelMode = true;
    setup.testLevelPath = dir.write("goal.lvlx", level);
    setup.testNumPlayers = 1;
    ProgramModes_t modes;
    modes.setup = &setup;
    setupTestRun(setup);
    // walking right until the orb is taken
    for (int f = 0; f < 2000 && levelRunContinues(); f++)
    {
        s_held[1].Right = LevelMacro == 0;
        GameLoop();
    }
    ASSERT_EQ(LevelBeatCode, 2) << "the orb was taken";
    // the mode loop's end of the level, then the program's
    modes.levelEnd();
    ASSERT_EQ(modal.pauses.size(), 1u);
    EXPECT_EQ(modal.pauses[0].code, PAUSE_MENU);
    EXPECT_FALSE(GameIsActive);
    Record::closeAtProgramEnd();

    std::vector<std::string> records;
    for (const auto& e : std::filesystem::directory_iterator(AppPathManager::gameplayRecordsRootDir()))
        records.push_back(e.path().string());
    ASSERT_EQ(records.size(), 1u);
    modal.onPause = nullptr;
    s_held[1] = Controls_t();
    for (const std::string& rec : records)
    {
        SCOPED_TRACE(rec);
        const std::string text = TestSupport::TempDir::read(rec);
        const std::string end = "\r\nEnd\r\nLevelBeatCode 2\r\n";
        ASSERT_GT(text.size(), end.size());
        EXPECT_EQ(text.substr(text.size() - end.size()), end);

        // replayed as "veltrane that.rec" replays it
        GameIsActive = true;
        CmdLineSetup_t replay;
        replay.testReplayPath = rec;
        modes.setup = &replay;
        setupTestRun(replay);
        ASSERT_TRUE(Record::replaying());
        for (int f = 0; f < 2000 && GameIsActive && levelRunContinues(); f++)
            GameLoop();
        modes.levelEnd();
        EXPECT_EQ(Record::replayOutcome(), Record::Outcome::clean);
        EXPECT_FALSE(GameIsActive);
    }
    Record::reset();
    testRunResetForTesting();
    AppPathManager::resetForTesting();
}
