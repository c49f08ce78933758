// Episodes: the start from the menu's choices (world file, start level, save
// slot), the level-to-level sequence of an episode without a map through a
// warp to another level, and worlds, levels and saves that cannot be read.

#include "game_loop_fixture.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "AppPath/app_path.h"
#include "DirManager/dirman.h"
#include "FileUtils/files.h"
#include "main/game_flow/episode_select.h"
#include "main/front_end/menu_setup.h"
#include "main/game_flow/save_slot_files.h"
#include "main/game_loop/episode_start.h"
#include "main/game_loop/level_pass.h"
#include "main/game_loop/level_player_flow.h"
#include "main/game_loop/save_slots.h"
#include "main/level_file/level_load.h"
#include "main/program/program_services.h"
#include "main/recording/record.h"
#include "save_filedata.h"
#include "savx_file.h"
#include "main/world_file/world_load.h"
#include "player/player_flow.h"
#include "support/recording_presence.h"
#include "support/stale_files.h"
#include "support/test_folders.h"

namespace
{

std::string readFile(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

std::string withTitle(std::string level, const std::string& title)
{
    const std::string from = "TL:\"Lantern Meadow\";";
    level.replace(level.find(from), from.size(), "TL:\"" + title + "\";");
    return level;
}

class EpisodeTest : public GameLoopTest
{
protected:
    std::string episode;

    void SetUp() override
    {
        GameLoopTest::SetUp();
        TestSupport::useTestUserFolder(dir);
        TestLevel = false;
        // a test play with cheats before this one must not stop the saves
        Cheater = false;
        ClearLevel();

        // an episode without a map: the first level's door leads to the second
        episode = dir.join("episode") + "/";
        const std::string meadow = readFile(std::string(VELTRANE_TEST_DATA) + "/meadow.lvlx");
        dir.write("episode/world.wldx", "HEAD\nTL:\"Two Meadows\";IT:\"first\";HB:1;\nHEAD_END\n");
        dir.write(
            "episode/first.lvlx",
            withTitle(meadow, "First Meadow") +
                "DOORS\nIX:-199904;IY:-200096;OX:-199904;OY:-200096;DT:2;LF:\"second.lvlx\";\nDOORS_END\n");
        dir.write("episode/second.lvlx", withTitle(meadow, "Second Meadow"));

        SelectWorld = {SelectWorld_t(), makeEpisodeEntry(episode, "world.wldx", false)};
        selWorld = 1;
        selSave = 0;
        for (auto& screen : g_charSelect)
            for (int& c : screen)
                c = 0;
        g_charSelect[0][0] = 2;
        ErrorQuit = false;
        GoToLevel.clear();
    }

    void TearDown() override
    {
        ClearWorld(false);
        SelectWorld.clear();
        selWorld = 0;
        selSave = 0;
        ErrorQuit = false;
        GoToLevel.clear();
        SelectBattle.clear();
        NumSelectBattle = 0;
        BattleMode = false;
        AppPathManager::resetForTesting();
        GameLoopTest::TearDown();
    }

    // Frames of the level until it is left (LevelSelect), holding Up.
    int playHoldingUpUntilLeft(int limit = 600)
    {
        int frames = 0;
        for (; frames < limit && GameIsActive && !LevelSelect && LivingPlayers(); frames++)
        {
            s_held[1].Up = frames > 10;
            GameLoop();
        }
        s_held[1] = Controls_t();
        return frames;
    }
};

TEST_F(EpisodeTest, AnEpisodeWithoutAMapPlaysItsLevelsInTurn)
{
    StartEpisode();
    ASSERT_FALSE(ErrorQuit) << MessageText;
    EXPECT_EQ(WorldName, "Two Meadows");
    EXPECT_TRUE(NoMap);
    EXPECT_EQ(LevelName, "First Meadow");
    EXPECT_FALSE(LevelSelect);
    ASSERT_EQ(numPlayers, 1);
    EXPECT_EQ(Player[1].Character, 2);
    EXPECT_FLOAT_EQ(Lives, 3.0f);
    EXPECT_EQ(g_100s, 3);

    ASSERT_TRUE(levelPassEntry());
    EXPECT_TRUE(LivingPlayers());
    playHoldingUpUntilLeft();
    ASSERT_TRUE(LevelSelect) << "the door did not end the level";
    EXPECT_EQ(GoToLevel, "second.lvlx");
    EXPECT_EQ(numBlock, 0); // the level was cleared

    // the world pass of an episode without a map opens the warp's level
    EXPECT_FALSE(episodeWorldEntry());
    EXPECT_FALSE(LevelSelect);
    EXPECT_TRUE(GoToLevel.empty());
    EXPECT_EQ(LevelName, "Second Meadow");
    ASSERT_TRUE(levelPassEntry());
    for (int f = 0; f < 20; f++)
        GameLoop();
    EXPECT_TRUE(LivingPlayers());
    EXPECT_FALSE(LevelSelect);

    // once the second level is left without a warp, the episode returns to its start level
    EndLevel = true;
    GameLoop();
    ASSERT_TRUE(LevelSelect);
    EXPECT_FALSE(episodeWorldEntry());
    EXPECT_EQ(LevelName, "First Meadow");
}

// A level of an episode plays with its scripts: its own (in the level's
// folder) and the episode's. The script's load-time line turns the chosen
// character 2 into character 4 as the level begins.
class EpisodeScripts : public EpisodeTest
{
protected:
    void expectTheScriptRuns(const std::string& file)
    {
        dir.write(file, "#-\nFilterPlayer,0,2,4,0,1,\n");
        StartEpisode();
        ASSERT_FALSE(ErrorQuit) << MessageText;
        ASSERT_EQ(Player[1].Character, 2);
        ASSERT_TRUE(levelPassEntry());
        EXPECT_EQ(Player[1].Character, 4);
        for (int f = 0; f < 5; f++)
            GameLoop();
        EXPECT_TRUE(LivingPlayers());
        levelPassEnd();
    }
};

TEST_F(EpisodeScripts, TheLevelsOwnScriptRuns)
{
    expectTheScriptRuns("episode/first/veskdll.txt");
}

TEST_F(EpisodeScripts, TheEpisodesScriptRuns)
{
    expectTheScriptRuns("episode/veskworld.txt");
}

TEST_F(EpisodeTest, WorldsAndStartLevelsThatCannotBeOpenedReturnToTheMenu)
{
    dir.write("episode/broken.wldx", "HEAD\nTL:\"Cut\nHEAD_END\n");
    dir.write("episode/lost.wldx", "HEAD\nTL:\"Lost\";IT:\"nowhere.lvlx\";HB:1;\nHEAD_END\n");
    const std::string worlds[] = {"missing.wldx", "broken.wldx", "lost.wldx"};
    for (const std::string& w : worlds)
    {
        SelectWorld[1].WorldFile = w;
        ErrorQuit = false;
        GameMenu = false;
        modal.pauses.clear();

        StartEpisode();
        EXPECT_TRUE(ErrorQuit) << w;
        EXPECT_TRUE(LevelSelect) << w;
        EXPECT_EQ(numBlock, 0) << w;
        EXPECT_FALSE(modal.pauses.empty()) << w << ": no message";

        // the next world pass goes back to the main menu
        EXPECT_FALSE(episodeWorldEntry()) << w;
        EXPECT_TRUE(GameMenu) << w;
        EXPECT_FALSE(ErrorQuit) << w;
    }
}

// A door leads to a level whose file is broken: the world pass says so, and
// the level pass over what the load left finds no start, says that too and
// costs no life, instead of dropping the player into an empty level to fall
// out of it.
TEST_F(EpisodeTest, AWarpToALevelThatCannotBeOpenedSaysWhyAndCostsNoLife)
{
    setPlayerFlowBackend(&levelPlayerFlow());
    const std::string meadow = readFile(std::string(VELTRANE_TEST_DATA) + "/meadow.lvlx");
    dir.write("episode/first.lvlx",
              meadow +
                  "DOORS\nIX:-199904;IY:-200096;OX:-199904;OY:-200096;DT:2;LF:\"cut.lvlx\";\nDOORS_END\n");
    dir.write("episode/cut.lvlx", "HEAD\nTL:\"Cut\nHEAD_END\n");

    StartEpisode();
    ASSERT_FALSE(ErrorQuit) << MessageText;
    ASSERT_TRUE(levelPassEntry());
    playHoldingUpUntilLeft();
    levelPassEnd();
    ASSERT_EQ(GoToLevel, "cut.lvlx") << "the door did not end the level";
    const float lives = Lives;
    const int hundreds = g_100s;
    modal.pauses.clear();

    // the mode loop's next two passes: the world pass opens the door's level,
    // the level pass enters what it left
    EXPECT_FALSE(episodeWorldEntry());
    const bool ran = levelPassEntry();
    int frames = 0;
    for (; ran && frames < 3000 && GameIsActive && !LevelSelect && !GameMenu; frames++)
    {
        GameLoop();
        if (!LivingPlayers())
        {
            EveryonesDead();
            break;
        }
    }
    levelPassEnd();
    setPlayerFlowBackend(nullptr);

    EXPECT_FALSE(ran) << "the level ran for " << frames << " frames";
    EXPECT_FLOAT_EQ(Lives, lives);
    EXPECT_EQ(g_100s, hundreds);
    EXPECT_TRUE(LevelSelect);
    ASSERT_EQ(modal.pauses.size(), 2u);
    EXPECT_NE(modal.pauses[0].message.find("cut.lvlx"), std::string::npos) << modal.pauses[0].message;
    EXPECT_NE(modal.pauses[1].message.find("no available start points"), std::string::npos)
        << modal.pauses[1].message;
}

// A level maker tests a level whose door leads to another level's second
// warp, takes the door, leaves the test and goes to the main menu; the next
// game starts as any: an episode with a map on its map, one without at its
// start level's start point.
TEST_F(EpisodeTest, AWarpTakenInATestPlayIsNoEntranceOfTheNextGame)
{
    const std::string meadow = readFile(std::string(VELTRANE_TEST_DATA) + "/meadow.lvlx");
    // the start level has a second warp, a door far right of the start point
    dir.write("episode/first.lvlx",
              withTitle(meadow, "First Meadow") +
                  "DOORS\nIX:-199904;IY:-200096;OX:-199904;OY:-200096;DT:2;LF:\"second.lvlx\";\n"
                  "IX:-197600;IY:-200096;OX:-197600;OY:-200096;DT:2;\nDOORS_END\n");
    dir.write("mapped/world.wldx", "HEAD\nTL:\"Mapped\";\nHEAD_END\n");
    dir.write("mapped/first.lvlx", withTitle(meadow, "Mapped Meadow"));
    dir.write("edit/test.lvlx", meadow + "DOORS\nIX:-199904;IY:-200096;OX:-199904;OY:-200096;DT:2;"
                                         "LF:\"first.lvlx\";LI:2;\nDOORS_END\n");
    dir.write("edit/first.lvlx", withTitle(meadow, "Edited Meadow"));
    dir.write("pack/intro.lvlx", meadow);
    AppPathManager::setCurrentAssetPack("test", dir.join("pack") + "/");

    const struct
    {
        const char* name;
        std::string folder;
    } cases[] = {{"an episode with a map", dir.join("mapped") + "/"}, {"an episode without a map", episode}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        FullFileName = dir.join("edit/test.lvlx");
        numPlayers = 1;
        testPlayer[1].Character = 2;
        zTestLevel(false, false);
        ASSERT_TRUE(TestLevel);
        playHoldingUpUntilLeft();
        levelPassEnd();
        ASSERT_EQ(GoToLevel, "first.lvlx") << "the door did not end the test";
        // "Quit Testing", and the editor's way back to the main menu
        CmdLineSetup_t setup;
        LevelBeatCode = -1;
        testRunLevelEnd(setup);
        TestLevel = false;
        GameMenu = true;
        ASSERT_TRUE(mainMenuEntry());

        SelectWorld = {SelectWorld_t(), makeEpisodeEntry(c.folder, "world.wldx", false)};
        selWorld = 1;
        g_charSelect[0][0] = 2;
        StartEpisode();
        ASSERT_FALSE(ErrorQuit) << MessageText;
        if (NoMap)
        {
            ASSERT_TRUE(levelPassEntry());
            EXPECT_EQ(LevelName, "First Meadow");
            EXPECT_LT(Player[1].Location.X, -199800) << "the players start at the start point";
            levelPassEnd();
        }
        else
        {
            EXPECT_TRUE(episodeWorldEntry()) << "entered " << LevelName << " instead of the map";
            EXPECT_TRUE(LevelSelect);
        }
        ClearLevel();
        ClearWorld(false);
    }
}

TEST_F(EpisodeTest, ASaveSlotContinuesTheGameWithItsValuesClamped)
{
    selSave = 2;
    GamesaveData save = FileFormats::CreateGameSaveData();
    save.lives = 120;
    save.hundreds = 0;
    save.coins = 150;
    save.points = 12345;
    saveCharState boot = FileFormats::CreateSavCharacterState();
    boot.id = 2;
    boot.state = 3;
    boot.mount_id = 3;
    boot.mount_type = 9;
    save.character_states.push_back(boot);
    save.gotten_stars.push_back({"first.lvlx", 0});
    ASSERT_TRUE(FileFormats::WriteExtendedSaveFileF(slotSavePath(2), save));
    ASSERT_TRUE(slotHoldsGame(2));
    EXPECT_FALSE(slotHoldsGame(1));

    StartEpisode();
    ASSERT_FALSE(ErrorQuit) << MessageText;
    EXPECT_FLOAT_EQ(Lives, 99.0f);
    EXPECT_EQ(g_100s, 120); // no hundreds stored: the lives count
    EXPECT_EQ(Coins, 0);
    EXPECT_EQ(Score, 12345);
    EXPECT_EQ(numStars, 1);
    EXPECT_EQ(SavedChar[2].State, 3);
    EXPECT_EQ(SavedChar[2].Mount, 3);
    EXPECT_EQ(SavedChar[2].MountType, 1);
    // the start level of an episode without a map is still entered
    EXPECT_EQ(LevelName, "First Meadow");
    EXPECT_EQ(Player[1].Character, 2);
    EXPECT_EQ(Player[1].State, 3);
}

TEST_F(EpisodeTest, AHubLevelOfASaveOutsideTheEpisodeIsNotLoaded)
{
    // a level beside the episode folder, which the save's hub name reaches
    const std::string meadow = readFile(std::string(VELTRANE_TEST_DATA) + "/meadow.lvlx");
    dir.write("outside.lvlx", withTitle(meadow, "Outside Meadow"));
    for (const char* hub : {"../outside.lvlx", "/etc/passwd"})
    {
        SCOPED_TRACE(hub);
        selSave = 2;
        GamesaveData save = FileFormats::CreateGameSaveData();
        save.hub_level_file = hub;
        ASSERT_TRUE(FileFormats::WriteExtendedSaveFileF(slotSavePath(2), save));
        StartEpisode();
        EXPECT_NE(LevelName, "Outside Meadow");
        EXPECT_EQ(LevelName, "First Meadow") << "the episode starts as without a hub";
        EXPECT_TRUE(FileRecentSubHubLevel.empty());
        ClearLevel();
    }
}

TEST_F(EpisodeTest, ABrokenSaveSlotStartsAFreshGameAndIsLeftAsItWas)
{
    selSave = 1;
    const std::string path = slotSavePath(1);
    const std::string junk = "SAVE_HEADER\nLV:\"not a number;\n";
    {
        std::ofstream f(path, std::ios::binary);
        f << junk;
    }
    EXPECT_FALSE(slotHoldsGame(1));

    StartEpisode();
    ASSERT_FALSE(ErrorQuit) << MessageText;
    EXPECT_FLOAT_EQ(Lives, 3.0f);
    EXPECT_EQ(Coins, 0);
    EXPECT_EQ(numStars, 0);
    EXPECT_EQ(readFile(path), junk);
}

TEST_F(EpisodeTest, EachChosenCharacterBecomesAPlayerOnItsScreen)
{
    g_charSelect[0][0] = 3;
    g_charSelect[0][2] = 1;
    g_charSelect[1][0] = 4;
    StartEpisode();
    ASSERT_EQ(numPlayers, 3);
    EXPECT_EQ(Player[1].Character, 3);
    EXPECT_EQ(Player[2].Character, 1);
    EXPECT_EQ(Player[3].Character, 4);
    EXPECT_EQ(Screens[0].playerCount, 2);
    EXPECT_EQ(Screens[1].playerCount, 1);
}

TEST_F(EpisodeTest, ABattleStartsOnTheChosenOrARandomLevel)
{
    g_charSelect[0][1] = 3;
    SelectBattle = {SelectWorld_t(), SelectWorld_t(), makeEpisodeEntry(episode, "first.lvlx", false),
                    makeEpisodeEntry(episode, "second.lvlx", false)};
    NumSelectBattle = 3;

    selWorld = 3;
    StartBattleMode();
    ASSERT_FALSE(ErrorQuit) << MessageText;
    EXPECT_EQ(LevelName, "Second Meadow");
    EXPECT_TRUE(BattleMode);
    EXPECT_FALSE(LevelSelect);
    EXPECT_FLOAT_EQ(Lives, 99.0f);
    EXPECT_EQ(g_100s, 0);
    ASSERT_EQ(numPlayers, 2);
    for (int A = 1; A <= 2; A++)
    {
        EXPECT_EQ(Player[A].State, 2);
        EXPECT_EQ(BattleLives[A], 3);
    }
    EXPECT_EQ(BattleIntro, 150);

    // entry 1 picks one of the levels 2..NumSelectBattle
    bool seen[4] = {};
    for (int i = 0; i < 40; i++)
    {
        selWorld = 1;
        StartBattleMode();
        ASSERT_GE(selWorld, 2);
        ASSERT_LE(selWorld, 3);
        seen[selWorld] = true;
        EXPECT_EQ(LevelName, selWorld == 2 ? "First Meadow" : "Second Meadow");
    }
    EXPECT_TRUE(seen[2] && seen[3]);
}

TEST_F(EpisodeTest, ABattleWithoutLevelsIsReportedAndEnds)
{
    SelectBattle = {SelectWorld_t(), SelectWorld_t()};
    NumSelectBattle = 1;
    selWorld = 1;
    modal.pauses.clear();

    StartBattleMode();
    EXPECT_TRUE(ErrorQuit);
    ASSERT_GE(modal.pauses.size(), 2u);
    EXPECT_EQ(modal.pauses[0].code, 2);
    EXPECT_EQ(modal.pauses[0].message, g_textBattleNoLevels);
    EXPECT_EQ(numBlock, 0);

    // an entry past the list is reported, not read
    ErrorQuit = false;
    NumSelectBattle = 5;
    selWorld = 4;
    StartBattleMode();
    EXPECT_TRUE(ErrorQuit);
}

// A battle of three from the menu, recorded, and replayed as "veltrane
// run.rec" replays it. The first start point stands over a pit: the first
// and third players fall, lose a battle life and come back there, again and
// again.
TEST_F(EpisodeTest, ABattleOfThreeFromTheMenuReplaysWithEveryPlayersLives)
{
    const std::string arena = dir.write("battle/pit.lvlx", "HEAD\nTL:\"Pit\";\nHEAD_END\n"
                                                           "SECTION\nSC:0;L:-200000;T:-200600;R:-199200;"
                                                           "B:-200000;\nSECTION_END\n"
                                                           "STARTPOINT\nID:1;X:-199904;Y:-200086;D:1;\n"
                                                           "ID:2;X:-199504;Y:-200086;D:-1;\nSTARTPOINT_END\n"
                                                           "BLOCK\nID:1;X:-199568;Y:-200032;W:256;H:32;\n"
                                                           "BLOCK_END\n");
    SelectBattle = {SelectWorld_t(), SelectWorld_t(),
                    makeEpisodeEntry(dir.join("battle") + "/", "pit.lvlx", false)};
    NumSelectBattle = 2;
    selWorld = 2;
    g_charSelect[0][1] = 1;
    g_charSelect[0][2] = 3;
    g_config.record_gameplay_data = true;
    // the recorder (or the replay) takes the controls after the devices
    Controls::g_hooks.recordSync = []
    {
        feedHeld();
        Record::Sync();
    };

    CmdLineSetup_t noTest;
    ProgramModes_t modes;
    modes.setup = &noTest;
    StartBattleMode();
    ASSERT_FALSE(ErrorQuit) << MessageText;
    ASSERT_EQ(numPlayers, 3);
    ASSERT_TRUE(modes.levelEntry());
    const int c_frames = 800;
    for (int f = 0; f < c_frames; f++)
        modes.levelLoop();
    ASSERT_EQ(BattleLives[3], 1) << "the third player came back from the pit twice";
    // the window closed in the middle of the battle
    Record::closeAtProgramEnd();
    g_config.record_gameplay_data = false;
    std::vector<std::string> records;
    for (const auto& e : std::filesystem::directory_iterator(AppPathManager::gameplayRecordsRootDir()))
        records.push_back(e.path().string());
    ASSERT_EQ(records.size(), 1u);

    // the replay in a program just started: no battle yet, nobody's lives counted
    BattleMode = false;
    BattleIntro = 0;
    for (int A = 1; A <= maxPlayers; A++)
        BattleLives[A] = 0;
    ClearLevel();
    CmdLineSetup_t replay;
    replay.testReplayPath = records[0];
    modes.setup = &replay;
    setupTestRun(replay);
    ASSERT_TRUE(Record::replaying());
    EXPECT_TRUE(BattleMode);
    for (int f = 0; f < c_frames + 10 && GameIsActive && levelRunContinues(); f++)
        modes.levelLoop();
    EXPECT_EQ(Record::replayOutcome(), Record::Outcome::clean);
    EXPECT_FALSE(GameIsActive);
    Record::reset();
    testRunResetForTesting();
}

// What a save killed mid-write left in the save folder goes when the slots
// are read and when any slot is saved, even the temporaries of slots that
// are never saved again; one a running save holds, the temporaries of other
// names and other files stay.
TEST_F(EpisodeTest, TemporariesOfKilledSavesAreCollectedWhenTheSlotsAreReadOrSaved)
{
    const std::string dead = TestSupport::deadProcessId();

    struct Moment
    {
        const char* name;
        void (*run)();
    };
    const Moment moments[] = {
        {"the slots are read", [] { FindSaves(); }},
        {"slot 1 is saved",
         []
         {
             selSave = 1;
             SaveGame();
         }},
    };
    for (const Moment& m : moments)
    {
        selSave = 3;
        StartEpisode();
        ASSERT_FALSE(ErrorQuit) << MessageText;
        const std::string folder = Files::dirname(slotSavePath(3)) + "/";
        const std::vector<std::string> stale = {folder + "save3.savx." + dead + "-0.tmp",
                                                folder + "timers2.ini." + dead + "-4.tmp",
                                                folder + "fails-3.rip." + dead + "-12.tmp"};
        const std::vector<std::string> kept = {folder + "save2.savx." + dead + "-1.tmp",
                                               folder + "save2.savx." + dead + "-x.tmp", folder + "notes.txt",
                                               folder + "notes.txt." + dead + "-0.tmp"};
        // (nothing changed them for a while: their writers stopped)
        for (const std::string& f : stale)
        {
            std::ofstream(f) << "half";
            TestSupport::ageFile(f);
        }
        for (const std::string& f : kept)
        {
            std::ofstream(f) << "keep";
            TestSupport::ageFile(f);
        }
        const TestSupport::HeldFile running(kept[0]);
        m.run();
        for (const std::string& f : stale)
            EXPECT_FALSE(Files::fileExists(f)) << m.name << ": " << f;
        for (const std::string& f : kept)
        {
            EXPECT_TRUE(Files::fileExists(f)) << m.name << ": " << f;
            Files::deleteFile(f);
        }
        ClearGame(false);
    }
}

TEST_F(EpisodeTest, ASavedGameLoadsBackAndCheatsWriteNothing)
{
    selSave = 3;
    StartEpisode();
    ASSERT_FALSE(ErrorQuit) << MessageText;
    const std::string path = slotSavePath(3);

    Cheater = true;
    SaveGame();
    Cheater = false;
    EXPECT_FALSE(Files::fileExists(path));

    Lives = 7.0f;
    g_100s = 0;
    Coins = 42;
    Score = 5000;
    Player[1].State = 4;
    Player[1].HeldBonus = 9;
    Star = {{"first.lvlx", 0}, {"", 1}, {"second.lvlx", -1}};
    SaveGame();
    ASSERT_TRUE(slotHoldsGame(3));
    EXPECT_EQ(numStars, 2); // the nameless star is dropped

    ClearGame(false);
    Lives = 3.0f;
    Coins = 0;
    LoadGame();
    EXPECT_FLOAT_EQ(Lives, 7.0f);
    EXPECT_EQ(g_100s, 0);
    EXPECT_EQ(Coins, 42);
    EXPECT_EQ(Score, 5000);
    ASSERT_EQ(numStars, 2);
    EXPECT_EQ(Star[1].level, "second.lvlx");
    EXPECT_EQ(Star[1].Section, -1);
    EXPECT_EQ(SavedChar[2].State, 4);
    EXPECT_EQ(SavedChar[2].HeldBonus, 9);
    EXPECT_EQ(Player[1].State, 4);

    // clearing with deletion empties the slot
    ClearGame(true);
    EXPECT_FALSE(slotHoldsGame(3));
}

TEST_F(EpisodeTest, TheStartedEpisodeIsWhatThePresenceShows)
{
    ScopedPresence presence;
    StartEpisode();
    ASSERT_FALSE(ErrorQuit) << MessageText;
    ASSERT_FALSE(presence.client.states.empty());
    EXPECT_EQ(presence.client.states.back(), "Playing Episode: Two Meadows");
}

} // namespace
