// Episodes played from their world map: a world named on the command line
// (with and without a save slot, and one that cannot be read), and a
// scripted run of the default pack's episode: levels won on the map, their
// exits opening the paths, the progress saved and resumed.

#include "world_map_fixture.h"

#include "FileUtils/files.h"
#include "cmdline/cmdline.h"
#include "main/game_flow/save_slot_files.h"
#include "main/game_loop/episode_start.h"
#include "main/game_loop/save_slots.h"
#include "main/game_loop/test_run.h"
#include "main/cheats/cheats.h"
#include "main/level_file/level_load.h"
#include "main/program/program_services.h"

namespace
{

class WorldEpisodeTest : public WorldMapTest
{
protected:
    CmdLineSetup_t setup;

    void SetUp() override
    {
        WorldMapTest::SetUp();
        for (auto& screen : g_charSelect)
            for (int& c : screen)
                c = 0;
        ErrorQuit = false;
        GoToLevel.clear();
        FileRecentSubHubLevel.clear();
    }

    void TearDown() override
    {
        testRunResetForTesting();
        ErrorQuit = false;
        GoToLevel.clear();
        Controls::g_InputMethods.clear();
        WorldMapTest::TearDown();
    }

    int entranceAt(int x, int y) const
    {
        for (int i = 1; i <= numWorldLevels; i++)
            if (WorldLevel[i].Location.X == x && WorldLevel[i].Location.Y == y)
                return i;
        return 0;
    }

    bool pathOpen(int x, int y) const
    {
        for (int i = 1; i <= numWorldPaths; i++)
            if (WorldPath[i].Location.X == x && WorldPath[i].Location.Y == y)
                return WorldPath[i].Active;
        return false;
    }

    // Holds a direction until the marker stands on the entrance at (x, y).
    bool walkTo(bool Controls_t::*button, int x, int y)
    {
        Controls_t c;
        c.*button = true;
        for (int f = 0; f < 400; f++)
        {
            const WorldPlayer_t& m = WorldPlayer[1];
            if (m.StepDir == 0 && m.Location.X == x && m.Location.Y == y)
                return true;
            frames(1, c);
        }
        return false;
    }

    // Jump on the entrance under the marker, then the level pass.
    bool enterLevelHere()
    {
        Player[1].StartReleased = true;
        Controls_t jump;
        jump.Jump = true;
        frames(1, jump);
        return !LevelSelect && levelPassEntry();
    }

    // The first player touches the level's NPC of this type and the level runs until it is left.
    bool winBy(int npcType)
    {
        int n = 0;
        for (int i = 1; i <= numNPCs; i++)
            if (NPC[i].Type == npcType)
                n = i;
        if (n == 0)
            return false;
        for (int f = 0; f < 4000 && levelRunContinues(); f++)
        {
            if (LevelMacro == 0 && f < 600)
            {
                Player[1].Location.X = NPC[n].Location.X;
                Player[1].Location.Y = NPC[n].Location.Y;
                Player[1].Location.SpeedY = 0;
            }
            GameLoop();
        }
        levelPassEnd();
        return LevelSelect;
    }

    // The first player goes through the level's door at x (of the fixture's row of doors).
    bool throughDoor(int index)
    {
        if (index > numWarps)
            return false;
        const Warp_t& w = Warp[index];
        Controls_t up;
        up.Up = true;
        for (int f = 0; f < 600 && levelRunContinues(); f++)
        {
            Player[1].Location.X = w.Entrance.X;
            Player[1].Location.Y = w.Entrance.Y + w.Entrance.Height - Player[1].Location.Height;
            s_held[1] = (f % 2) ? up : Controls_t();
            GameLoop();
        }
        s_held[1] = Controls_t();
        levelPassEnd();
        return LevelSelect;
    }

    // The mode loop's level pass: its entry, the level's frames while it
    // runs (everyone dead ends it), its end. True when the level ran.
    bool levelPass()
    {
        bool ran = false;
        if (levelPassEntry())
        {
            ran = true;
            for (int f = 0; f < 4000 && GameIsActive && !LevelSelect && !GameMenu; f++)
            {
                GameLoop();
                if (!LevelSelect && !GameMenu && !LivingPlayers())
                {
                    levelEveryonesDead();
                    break;
                }
            }
        }
        levelPassEnd();
        return ran;
    }

    bool messageShown(const std::string& part) const
    {
        for (const RecordingModal::Pause& p : modal.pauses)
            if (p.code == 2 && p.message.find(part) != std::string::npos)
                return true;
        return false;
    }
};

const std::string c_vale = std::string(VELTRANE_PACK_SOURCE) + "/worlds/lantern-vale/";

// A floor with the start point on it, titled, with these NPC and door lines.
std::string floorLevel(const std::string& title, const std::string& npcs, const std::string& doors)
{
    std::string blocks;
    for (int i = 0; i < 25; i++)
        blocks += "ID:1;X:" + std::to_string(-200000 + 32 * i) + ";Y:-200064;W:32;H:32;\n";
    return "HEAD\nTL:\"" + title +
           "\";\nHEAD_END\n"
           "SECTION\nSC:0;L:-200000;T:-200600;R:-199200;B:-200000;\nSECTION_END\n"
           "STARTPOINT\nID:1;X:-199904;Y:-200118;D:1;\nSTARTPOINT_END\n"
           "BLOCK\n" +
           blocks + "BLOCK_END\nNPC\n" + npcs + "NPC_END\nDOORS\n" + doors + "DOORS_END\n";
}

// A door at the start point that leads to `target`.
std::string doorLevel(const std::string& target)
{
    return floorLevel("Door", "",
                      "IX:-199904;IY:-200096;OX:-199904;OY:-200096;DT:2;LF:\"" + target + "\";\n");
}

} // namespace

TEST_F(WorldEpisodeTest, AWorldOnTheCommandLinePlaysAsTheOnlyEpisode)
{
    WorldText w;
    w.head = "TL:\"Fixture Vale\";DC:1;";
    w.levels = {"ID:1;X:0;Y:0;SP:1;"};
    dir.write("ep/world.wldx", w.text());

    struct Case
    {
        int slot;
        int selSaveAfter;
    };
    for (const Case& c : {Case{1, 1}, Case{-1, 0}})
    {
        ClearWorld(false);
        SelectWorld.clear();
        selSave = 0;
        setup = CmdLineSetup_t();
        setup.testLevelPath = episode + "world.wldx";
        setup.testLevelMode = true;
        setup.testNumPlayers = 0;
        setup.testSaveSlot = c.slot;
        testPlayer[1].Character = 1;
        setupTestRun(setup);

        ASSERT_EQ(SelectWorld.size(), 2u);
        EXPECT_EQ(SelectWorld[1].WorldName, "Fixture Vale");
        EXPECT_EQ(selWorld, 1);
        EXPECT_EQ(selSave, c.selSaveAfter);
        EXPECT_TRUE(LevelSelect) << "the map runs next";
        EXPECT_FALSE(ErrorQuit);
        ASSERT_EQ(numPlayers, 1) << "no players asked for: one";
        EXPECT_EQ(Player[1].Character, 2) << "character 1 is blocked by the episode";
        EXPECT_EQ(WorldName, "Fixture Vale");
    }

    // a world that is not there: the message names it and the test ends
    setup.testLevelPath = episode + "nowhere.wldx";
    modal.pauses.clear();
    setupTestRun(setup);
    EXPECT_TRUE(ErrorQuit);
    EXPECT_TRUE(TestLevel);
    EXPECT_FALSE(LevelSelect);
    ASSERT_FALSE(modal.pauses.empty());
    EXPECT_NE(modal.pauses.back().message.find("nowhere.wldx"), std::string::npos);
    EXPECT_TRUE(testRunLoadFailed());
    TestLevel = false;
}

TEST_F(WorldEpisodeTest, ThePacksEpisodeIsPlayedFromItsMapSavedAndResumed)
{
    SelectWorld = {SelectWorld_t(), makeEpisodeEntry(c_vale, "world.wldx", true)};
    selWorld = 1;
    selSave = 1;
    g_charSelect[0][0] = 1;
    g_config.world_map_fast_move = true;
    StartEpisode();
    ASSERT_FALSE(ErrorQuit) << MessageText;
    ASSERT_TRUE(episodeWorldEntry());

    const int moss = entranceAt(192, 224), fork = entranceAt(352, 224), hollow = entranceAt(352, 352);
    ASSERT_TRUE(moss && fork && hollow);
    EXPECT_TRUE(pathOpen(96, 224)) << "the road to the first level is open from the start";
    EXPECT_FALSE(pathOpen(224, 224));
    EXPECT_EQ(SubHubLevels.size(), 1u);

    // the first level, won at its far exit
    ASSERT_TRUE(walkTo(&Controls_t::Right, 192, 224));
    ASSERT_TRUE(enterLevelHere()) << MessageText;
    EXPECT_EQ(LevelName, "Moss Steps");
    ASSERT_TRUE(winBy(11));
    ASSERT_TRUE(episodeWorldEntry());
    frames(1);
    EXPECT_TRUE(pathOpen(224, 224));
    EXPECT_TRUE(pathOpen(320, 224));
    EXPECT_TRUE(WorldLevel[fork].Active);
    EXPECT_TRUE(Files::fileExists(slotSavePath(1))) << "the map saved the progress";

    // the fork's ledge exit opens the way down to the hollow, not the road east
    ASSERT_TRUE(walkTo(&Controls_t::Right, 352, 224));
    ASSERT_TRUE(enterLevelHere()) << MessageText;
    EXPECT_EQ(LevelName, "Glow Fork");
    ASSERT_TRUE(winBy(16));
    ASSERT_TRUE(episodeWorldEntry());
    frames(1);
    EXPECT_TRUE(pathOpen(352, 256));
    EXPECT_TRUE(WorldLevel[hollow].Active);
    EXPECT_FALSE(pathOpen(384, 224));

    // the hollow is a hub: its door leads into a level, and that level back to the door
    ASSERT_TRUE(walkTo(&Controls_t::Down, 352, 352));
    ASSERT_TRUE(enterLevelHere()) << MessageText;
    EXPECT_EQ(LevelName, "Quiet Hollow");
    EXPECT_TRUE(IsHubLevel);
    ASSERT_TRUE(throughDoor(1));
    EXPECT_EQ(GoToLevel, "root-cellar.lvlx");
    EXPECT_FALSE(episodeWorldEntry()) << "the door's level is entered at once";
    ASSERT_TRUE(levelPassEntry());
    EXPECT_EQ(LevelName, "Root Cellar");
    ASSERT_TRUE(winBy(11));
    EXPECT_FALSE(episodeWorldEntry()) << "back into the hub";
    ASSERT_TRUE(levelPassEntry());
    EXPECT_EQ(LevelName, "Quiet Hollow");
    EXPECT_EQ(Player[1].Warp, 1) << "at the door it was left by";
    ASSERT_TRUE(winBy(11));
    ASSERT_TRUE(episodeWorldEntry()) << "the hub's own exit leads to the map";
    frames(1);

    // the progress comes back from the slot
    ClearWorld(false);
    ClearGame(false);
    StartEpisode();
    ASSERT_TRUE(episodeWorldEntry());
    EXPECT_TRUE(pathOpen(224, 224));
    EXPECT_TRUE(pathOpen(352, 320));
    EXPECT_FALSE(pathOpen(384, 224));
    EXPECT_TRUE(WorldLevel[hollow].Active);
    EXPECT_EQ(WorldPlayer[1].Location.X, 352);
    EXPECT_EQ(WorldPlayer[1].Location.Y, 352);
}

// A level file that is there but cannot be read is not played: the level pass
// finds no start in what the load left, says so and costs no life; entered
// from the map it ends the episode without opening a path or saving, and
// reached through a door it leads back to the map.
TEST_F(WorldEpisodeTest, ALevelThatCannotBeReadIsNotPlayed)
{
    WorldText w;
    w.levels = {"ID:1;X:0;Y:0;SP:1;", "ID:3;X:64;Y:0;LF:\"broken.lvlx\";ER:1;",
                "ID:3;X:128;Y:0;LF:\"door.lvlx\";ER:1;AV:1;"};
    w.paths = {pathAt(32, 0), pathAt(96, 0), pathAt(160, 0)};
    dir.write("ep/world.wldx", w.text());
    dir.write("ep/broken.lvlx", "SECTION\nSC:\"0\n");
    dir.write("ep/door.lvlx", doorLevel("broken.lvlx"));
    SelectWorld = {SelectWorld_t(), makeEpisodeEntry(episode, "world.wldx", true)};
    selWorld = 1;
    selSave = 1;
    g_charSelect[0][0] = 1;
    const auto beginEpisode = [this]
    {
        modal.pauses.clear();
        ClearWorld(false);
        StartEpisode();
        ASSERT_FALSE(ErrorQuit) << MessageText;
        ASSERT_TRUE(episodeWorldEntry());
    };

    // from the map
    beginEpisode();
    ASSERT_TRUE(walkTo(&Controls_t::Right, 64, 0));
    const float lives = Lives;
    Player[1].StartReleased = true;
    Controls_t jump;
    jump.Jump = true;
    frames(1, jump);
    ASSERT_FALSE(LevelSelect);
    EXPECT_FALSE(levelPass()) << "no frame of it runs";
    EXPECT_TRUE(messageShown("broken.lvlx"));
    EXPECT_TRUE(messageShown("no available start points"));
    EXPECT_EQ(Lives, lives);
    if (episodeWorldEntry())
        frames(1);
    EXPECT_TRUE(GameMenu) << "back to the main menu";
    EXPECT_FALSE(pathOpen(96, 0)) << "its exit is not opened";
    EXPECT_FALSE(Files::fileExists(slotSavePath(1))) << "nothing was saved";

    // through a door of another level
    GameMenu = false;
    beginEpisode();
    for (int i = 1; i <= numWorldPaths; i++)
        WorldPath[i].Active = true;
    WorldPlayer[1].Location.X = 128;
    WorldPlayer[1].Location.Y = 0;
    ASSERT_TRUE(enterLevelHere()) << MessageText;
    EXPECT_EQ(LevelName, "Door");
    ASSERT_TRUE(throughDoor(1));
    EXPECT_EQ(GoToLevel, "broken.lvlx");
    modal.pauses.clear();
    EXPECT_FALSE(episodeWorldEntry()) << "the door's level is opened at once";
    ASSERT_FALSE(LevelSelect);
    EXPECT_FALSE(levelPass()) << "no frame of it runs";
    EXPECT_TRUE(messageShown("broken.lvlx"));
    EXPECT_TRUE(messageShown("no available start points"));
    EXPECT_EQ(Lives, lives) << "a level that cannot start costs no life";
    EXPECT_TRUE(LevelSelect);
    EXPECT_FALSE(GameMenu);
    EXPECT_TRUE(episodeWorldEntry()) << "back on the map";
    EXPECT_EQ(WorldPlayer[1].Location.X, 128);
}

// A hub level saved in and resumed from the slot is won as one entered from
// the map: its exit opens the paths of the entrance it was entered from, and
// the map saves them.
TEST_F(WorldEpisodeTest, AHubResumedFromTheSlotOpensItsPathsWhenWon)
{
    WorldText w;
    w.head = "TL:\"Fixture Vale\";XTRA:\"{\\\"sub_hubs_list\\\"\\:\\[\\\"hub.lvlx\\\"\\]}\";";
    w.levels = {"ID:1;X:0;Y:0;SP:1;", "ID:3;X:64;Y:0;LF:\"hub.lvlx\";ER:1;",
                "ID:3;X:128;Y:0;LF:\"meadow.lvlx\";"};
    w.paths = {pathAt(32, 0), pathAt(96, 0)};
    dir.write("ep/world.wldx", w.text());
    dir.write("ep/hub.lvlx", floorLevel("Hub", "ID:11;X:-199600;Y:-200096;D:0;\n", ""));
    SelectWorld = {SelectWorld_t(), makeEpisodeEntry(episode, "world.wldx", true)};
    selWorld = 1;
    selSave = 1;
    g_charSelect[0][0] = 1;
    StartEpisode();
    ASSERT_FALSE(ErrorQuit) << MessageText;
    ASSERT_TRUE(episodeWorldEntry());
    ASSERT_EQ(SubHubLevels.size(), 1u);

    ASSERT_TRUE(walkTo(&Controls_t::Right, 64, 0));
    ASSERT_TRUE(enterLevelHere()) << MessageText;
    ASSERT_TRUE(IsHubLevel);
    EXPECT_EQ(FileRecentSubHubLevel, "hub.lvlx");
    // the pause menu's save and quit
    ASSERT_TRUE(SaveGame());
    GameMenu = true;
    LevelSelect = true;
    EndLevel = true;
    levelPassEnd();
    // the main menu forgets the level entered last
    curWorldLevel = 0;
    LevelBeatCode = 0;

    GameMenu = false;
    ClearWorld(false);
    StartEpisode();
    ASSERT_FALSE(ErrorQuit) << MessageText;
    ASSERT_FALSE(LevelSelect) << "the slot resumes in the hub";
    ASSERT_TRUE(levelPassEntry());
    EXPECT_EQ(LevelName, "Hub");
    ASSERT_TRUE(winBy(11));
    ASSERT_TRUE(episodeWorldEntry());
    frames(1);
    EXPECT_TRUE(pathOpen(96, 0)) << "the hub's exit opens its path";
    EXPECT_TRUE(WorldLevel[3].Active);

    ClearWorld(false);
    ClearGame(false);
    StartEpisode();
    ASSERT_TRUE(episodeWorldEntry()) << "the map, not the hub, once it is won";
    EXPECT_TRUE(pathOpen(96, 0)) << "and the map saved the opened path";
}

// What was typed before a world-map or level pass is not in the typed-cheat
// buffer that the codes and the level's scripts read in it.
TEST_F(WorldEpisodeTest, EachPassStartsWithAnEmptyCheatBuffer)
{
    ProgramServices_t services;
    setGameMainServices(&services);
    struct Uninstall
    {
        ~Uninstall() { setGameMainServices(nullptr); }
    } uninstall;

    WorldText w;
    w.levels = {"ID:1;X:0;Y:0;SP:1;", "ID:3;X:64;Y:0;LF:\"meadow.lvlx\";ER:1;"};
    w.paths = {pathAt(32, 0)};
    dir.write("ep/world.wldx", w.text());
    SelectWorld = {SelectWorld_t(), makeEpisodeEntry(episode, "world.wldx", true)};
    selWorld = 1;
    g_charSelect[0][0] = 1;
    StartEpisode();
    ASSERT_FALSE(ErrorQuit) << MessageText;

    cheats_setBuffer("hello");
    ASSERT_TRUE(episodeWorldEntry());
    EXPECT_EQ(cheats_get(), "") << "the world-map pass";

    ASSERT_TRUE(walkTo(&Controls_t::Right, 64, 0));
    cheats_setBuffer("hello");
    ASSERT_TRUE(enterLevelHere()) << MessageText;
    EXPECT_EQ(cheats_get(), "") << "the level pass";
    levelPassEnd();
}
