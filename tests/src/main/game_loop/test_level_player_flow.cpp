// The game-flow side of a played level, through the real level frame: the
// medal record and the checkpoint across a death and the reload of the level,
// the fail counter, a reload that fails, and the reserve item a player of a
// two-viewport layout drops.

#include "game_loop_fixture.h"

#include "AppPath/app_path.h"
#include "DirManager/dirman.h"
#include "FileUtils/files.h"
#include "main/game_flow/episode_select.h"
#include "main/game_flow/fail_counter.h"
#include "main/game_loop/level_player_flow.h"
#include "player/player_flow.h"
#include "graphics/scene_logic/screen_layout.h"
#include "graphics/screen_fader/screen_fader.h"
#include "support/test_folders.h"

namespace
{

class LevelPlayerFlowTest : public GameLoopTest
{
protected:
    std::string episode;
    std::string levelPath;

    void SetUp() override
    {
        GameLoopTest::SetUp();
        TestSupport::useTestUserFolder(dir);
        setPlayerFlowBackend(&levelPlayerFlow());
        TestLevel = false;
        for (int A = 1; A <= 4; A++)
            testPlayer[A].Character = 1;

        // an episode of one level, played from save slot 1
        episode = dir.join("episode") + "/";
        ASSERT_TRUE(DirMan::mkAbsPath(episode));
        levelPath = episode + "flags.lvlx";
        ASSERT_TRUE(Files::copyFile(levelPath, std::string(VELTRANE_TEST_DATA) + "/flags.lvlx"));
        SelectWorld = {SelectWorld_t(), makeEpisodeEntry(episode, "world.wldx", false)};
        selWorld = 1;
        selSave = 1;
        RestartLevel = true;
        Checkpoint.clear();
        CheckpointsList.clear();
        g_curLevelMedals = CurLevelMedals_t();
        clearLevelSaveEntries();
    }

    void TearDown() override
    {
        failCounterLevelReset();
        setPlayerFlowBackend(nullptr);
        SelectWorld.clear();
        selWorld = 0;
        selSave = 0;
        RestartLevel = false;
        AppPathManager::resetForTesting();
        GameLoopTest::TearDown();
    }

    // Runs right until every player is dead; the frames it took.
    int runRightUntilDead(int limit = 3000)
    {
        int frames = 0;
        for (; frames < limit && GameIsActive && LivingPlayers(); frames++)
        {
            s_held[1].Right = true;
            GameLoop();
        }
        s_held[1] = Controls_t();
        return frames;
    }

    int npcOfType(int type, int nth = 1)
    {
        for (int i = 1; i <= numNPCs; i++)
        {
            if (NPC[i].Type == type && --nth == 0)
                return i;
        }
        return 0;
    }
};

} // namespace

TEST_F(LevelPlayerFlowTest, ADeathReloadsTheLevelAtTheCheckpointWithTheMedalsTakenBeforeIt)
{
    ASSERT_TRUE(startLevelRun(levelPath, 1)) << MessageText;
    ASSERT_EQ(g_curLevelMedals.max, 2);
    const int flag = npcOfType(192);
    ASSERT_GT(flag, 0);
    const double flagX = NPC[flag].Location.X;
    const double startX = Player[1].Location.X;

    // medal 1, the checkpoint, medal 2, then the pit
    ASSERT_LT(runRightUntilDead(), 3000);
    EXPECT_EQ(Checkpoint, FullFileName);
    EXPECT_EQ(g_curLevelMedals.checkpoint, 0x01) << "medal 1 was held at the checkpoint";

    // the mode loop's answer to nobody alive, then the next level pass
    EveryonesDead();
    EXPECT_TRUE(LevelRestartRequested);
    EXPECT_FALSE(LevelSelect);
    EXPECT_GT(numNPCs, 0) << "the level was loaded again";
    SetupPlayers();

    EXPECT_EQ(g_curLevelMedals.got, 0x01) << "medal 2 came after the checkpoint and is lost";
    EXPECT_EQ(g_curLevelMedals.max, 2);
    EXPECT_GT(Player[1].Location.X, startX + 100);
    EXPECT_NEAR(Player[1].Location.X, flagX, 64);
    EXPECT_FALSE(Player[1].Dead);
}

TEST_F(LevelPlayerFlowTest, EachFinalDeathIsCountedInTheSlotsFailCounter)
{
    g_config.enable_fails_tracking = true;
    ASSERT_TRUE(startLevelRun(levelPath, 1)) << MessageText;
    ASSERT_TRUE(gDeathCounter.enabled);
    const std::string counterFile = gDeathCounter.path;
    EXPECT_NE(counterFile.find("fails-1.rip"), std::string::npos);

    for (int life = 1; life <= 2; life++)
    {
        ASSERT_LT(runRightUntilDead(), 3000);
        EXPECT_EQ(gDeathCounter.levelFails, life);
        EveryonesDead();
        ASSERT_TRUE(LevelRestartRequested);
        LevelRestartRequested = false;
        // the level pass's start of the counter keeps the open counter
        failCounterLevelStart();
        SetupPlayers();
    }

    // read back from the file as a new session would
    gDeathCounter.quit();
    gDeathCounter.path = counterFile;
    ASSERT_TRUE(gDeathCounter.TryLoadStats());
    ASSERT_EQ(gDeathCounter.records.size(), 1u);
    EXPECT_EQ(gDeathCounter.records[0].levelName, "flags.lvlx");
    EXPECT_EQ(gDeathCounter.records[0].count, 2);
}

TEST_F(LevelPlayerFlowTest, AReloadThatFailsIsReportedAndLeavesTheLevel)
{
    ASSERT_TRUE(startLevelRun(levelPath, 1)) << MessageText;
    ASSERT_LT(runRightUntilDead(), 3000);
    ASSERT_TRUE(Files::deleteFile(levelPath));

    EveryonesDead();
    EXPECT_FALSE(LevelRestartRequested);
    EXPECT_TRUE(LevelSelect) << "back to the map";
    ASSERT_EQ(modal.pauses.size(), 1u);
    EXPECT_EQ(modal.pauses[0].code, 2);
    EXPECT_NE(modal.pauses[0].message.find("flags.lvlx"), std::string::npos) << modal.pauses[0].message;
}

TEST_F(LevelPlayerFlowTest, ADroppedReserveItemFallsFromTheDroppingPlayersOwnViewport)
{
    ASSERT_TRUE(startLevelRun(levelPath, 2)) << MessageText;
    // two fixed viewports side by side, the players far apart
    InitScreens();
    Screens_AssignPlayer(1, *l_screen);
    Screens_AssignPlayer(2, *l_screen);
    l_screen->twoScreenMode = 1;
    Player[2].Location.X += 500;
    SetupScreens();
    GameLoop();
    ASSERT_EQ(l_screen->Type, ScreenTypes_LeftRight);
    const int v2 = vScreenIdxByPlayer(2);
    ASSERT_NE(v2, vScreenIdxByPlayer(1));

    Player[2].HeldBonus = 9;
    s_held[2].Drop = true;
    const int before = numNPCs;
    GameLoop();
    ASSERT_EQ(numNPCs, before + 1);
    const NPC_t& item = NPC[numNPCs];
    EXPECT_EQ(item.Type, 9);
    EXPECT_EQ(Player[2].HeldBonus, 0);

    // centred on viewport 2's view, whose camera followed player 2
    const vScreen_t& v = vScreen[v2];
    EXPECT_NEAR(item.Location.X + item.Location.Width / 2, -v.X + v.Width / 2, 1.0);
    EXPECT_NEAR(item.Location.X, Player[2].Location.X, 300);
}

TEST_F(LevelPlayerFlowTest, TheLastDeathFadesTheLevelScreenWithTheFadeOptionOn)
{
    g_config.enable_inter_level_fade_effect = true;
    ASSERT_TRUE(startLevelRun(levelPath, 1)) << MessageText;
    // the level's start uncovers the screen
    ASSERT_FALSE(g_levelScreenFader.isFadingIn());
    ASSERT_LT(runRightUntilDead(), 3000);
    // started at the fall and advanced by the frames since
    EXPECT_TRUE(g_levelScreenFader.isVisible());
    EXPECT_TRUE(g_levelScreenFader.isFadingIn()) << "towards a covered screen";
    EXPECT_GT(g_levelScreenFader.ratio, 0.0f);
}

TEST_F(LevelPlayerFlowTest, TakingTheExitEndsEveryFadeOfTheLevelScreen)
{
    // the checkpoint of the fixture made an exit item
    std::string text;
    {
        Files::Data d = Files::load_file(levelPath.c_str());
        ASSERT_GT(d.byteCount, 0);
        text.assign(reinterpret_cast<const char*>(d.buffer), static_cast<size_t>(d.byteCount));
    }
    const size_t at = text.find("ID:192;");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 7, "ID:11;");
    FILE* f = Files::utf8_fopen(levelPath.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);

    ASSERT_TRUE(startLevelRun(levelPath, 1)) << MessageText;
    g_levelScreenFader.setupFader(1, 0, 65, ScreenFader::S_FADE);
    g_levelVScreenFader[1].setupFader(1, 0, 65, ScreenFader::S_FADE);
    int frames = 0;
    for (; frames < 300 && LevelMacro == 0; frames++)
    {
        s_held[1].Right = true;
        GameLoop();
    }
    ASSERT_EQ(LevelMacro, 1) << "the exit walk started";
    EXPECT_FALSE(g_levelScreenFader.isVisible());
    EXPECT_FALSE(g_levelVScreenFader[1].isVisible());
}
