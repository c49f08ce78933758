// The level pass over the fixture level: where the players come out of the
// entrance warp by its kind and side, which warp a hub, the episode's intro
// or a restart enters by, the start checks and the failed start, and the
// commit of the result by exit code.

#include "game_loop_fixture.h"

#include "main/game_flow/episode_select.h"
#include "main/game_loop/level_pass.h"
#include "main/game_loop/test_run.h"
#include "main/level_file/level_load.h"
#include "main/level_save_info/level_save_info.h"

namespace
{

const std::string c_meadow = std::string(VELTRANE_TEST_DATA) + "/meadow.lvlx";

// Tests drive the pass by hand: load a level, set the globals of the case, then call
// levelPassExpect(), levelPassEntry() and, where the result or the next case needs it,
// levelPassEnd(). Since the inputs and results are globals, they are reset both before and after a
// test.
class LevelPassTest : public GameLoopTest
{
protected:
    void SetUp() override
    {
        // The base goes first, so the values set below are the ones a test starts from.
        GameLoopTest::SetUp();
        setLevelFlow(nullptr);
        levelPassResetForTesting();
        testRunResetForTesting();
        TestLevel = false;
        StartWarp = ReturnWarp = ReturnWarpSaved = 0;
        LevelRestartRequested = false;
        Checkpoint.clear();
    }

    // This also runs after a failed ASSERT has left a test early, so flags raised by single tests,
    // such as BattleMode or IsHubLevel, are cleared here too.
    void TearDown() override
    {
        levelPassResetForTesting();
        StartWarp = ReturnWarp = ReturnWarpSaved = 0;
        IsHubLevel = IsEpisodeIntro = false;
        LevelRestartRequested = false;
        BattleMode = false;
        GoToLevel.clear();
        Checkpoint.clear();
        GameLoopTest::TearDown();
    }

    // A fresh copy of the level with `count` door warps whose exits stand apart.
    void reload(int count = 3)
    {
        // A failed ASSERT here leaves reload() alone; the calling test carries on with the failure
        // recorded.
        ASSERT_TRUE(startLevelRun(c_meadow, 1)) << MessageText;
        // The count replaces the level's own, so reload(0) gives a level without warps.
        numWarps = count;
        for (int w = 1; w <= count; w++)
        {
            Warp[w] = Warp_t();
            Warp[w].Effect = 2;
            // The step of 100 exceeds the width of 32, so the exits can't overlap: warp 1 opens at
            // X -199800, warp 3 at -199600.
            Warp[w].Exit = SpeedlessLocation_t{-199900.0 + 100 * w, -200096, 32, 32};
        }
    }

    Warp_t& warp(int w) { return Warp[w]; }
};

} // namespace

TEST_F(LevelPassTest, PlayersComeOutOfTheEntranceByItsKindAndSide)
{
    struct Case
    {
        const char* name;
        int effect;
        int side;
        // the box relative to the exit at (x, y), 32 x 32, for a player w x h
        double (*x)(double w);
        // These take the player's real size, so the expectations hold for whatever box the
        // character has.
        double (*y)(double h);
        int effectAfter;
        double effect2;
    };
    // Pipes put the player 8 units clear of the exit on the side they open to; sideways ones also
    // keep the feet 2 above the exit's bottom. For a box of 24 x 30, "pipe up" gives X = -199800 +
    // 16 - 12 = -199796 and Y = -200200 - 30 - 8 = -200238, so the feet are at -200208.
    const Case cases[] = {
        {"pipe up", 1, 1, [](double w) { return 16 - w * 0.5; }, [](double h) { return -h - 8; }, 8, 950},
        {"pipe down", 1, 3, [](double w) { return 16 - w * 0.5; }, [](double) { return 32.0 + 8; }, 8, 950},
        {"pipe left", 1, 2, [](double w) { return -w - 8; }, [](double h) { return 32 - h - 2; }, 8, 950},
        {"pipe right", 1, 4, [](double) { return 32.0 + 8; }, [](double h) { return 32 - h - 2; }, 8, 950},
        {"door", 2, 1, [](double w) { return 16 - w * 0.5; }, [](double h) { return 32 - h; }, 8, 2000},
        {"instant", 3, 1, [](double w) { return 16 - w * 0.5; }, [](double h) { return 32 - h; }, 0, 0},
    };
    for (const Case& c : cases)
    {
        reload(1);
        Warp_t& w = warp(1);
        w.Effect = c.effect;
        w.ExitDirection = static_cast<uint8_t>(c.side);
        w.Exit = SpeedlessLocation_t{-199800, -200200, 32, 32};
        // Needed in each round, because the entry sets it back to 0.
        StartWarp = 1;
        levelPassExpect();
        ASSERT_TRUE(levelPassEntry()) << c.name << ": " << MessageText;
        const Player_t& p = Player[1];
        EXPECT_DOUBLE_EQ(p.Location.X, -199800 + c.x(p.Location.Width)) << c.name;
        EXPECT_DOUBLE_EQ(p.Location.Y, -200200 + c.y(p.Location.Height)) << c.name;
        EXPECT_EQ(p.Effect, c.effectAfter) << c.name;
        EXPECT_DOUBLE_EQ(p.Effect2, c.effect2) << c.name;
        EXPECT_EQ(p.Warp, 1) << c.name;
        // An instant warp has no coming-out effect and gets a cooldown of 50 instead.
        EXPECT_EQ(p.WarpCooldown, c.effect == 3 ? 50 : 0) << c.name;
        EXPECT_EQ(StartWarp, 0) << c.name << ": the start warp is used up";
        levelPassEnd();
    }
}

TEST_F(LevelPassTest, TheEntranceComesFromTheStartWarpTheHubOrTheIntro)
{
    struct Case
    {
        const char* name;
        bool hub, intro, hubResume;
        int startWarp, returnWarp;
        int placedAt; // 0: at the level's start point
        int returnWarpAfter, returnWarpSavedAfter;
    };
    // A start warp wins over a return warp. In the first row the player enters at 3, the hub saves
    // 3 and the return warp 2 is dropped; without resume that 2 stays. A return warp counts for a
    // hub or the intro when positive, so -1 leads to the start point and is left as it was.
    const Case cases[] = {
        {"hub entered at warp 3, resuming hubs", true, false, true, 3, 2, 3, 0, 3},
        {"hub entered at warp 3, without resume", true, false, false, 3, 2, 3, 2, 3},
        {"hub returned to at warp 2", true, false, true, 0, 2, 2, 0, 7},
        {"hub without warps", true, false, true, 0, 0, 0, 0, 0},
        {"hub with a negative return warp", true, false, true, 0, -1, 0, -1, 7},
        {"the episode's intro returned to", false, true, true, 0, 2, 2, 0, 7},
        {"another level ignores the return warp", false, false, true, 0, 2, 0, 2, 7},
        {"a start warp", false, false, true, 3, 0, 3, 0, 7},
    };
    for (const Case& c : cases)
    {
        reload(3);
        IsHubLevel = c.hub;
        IsEpisodeIntro = c.intro;
        g_config.hub_resume = c.hubResume;
        StartWarp = c.startWarp;
        ReturnWarp = c.returnWarp;
        // A marker no row uses as a warp: 7 afterwards means the saved value was not touched,
        // which a 0 could not show.
        ReturnWarpSaved = 7;
        levelPassExpect();
        ASSERT_TRUE(levelPassEntry()) << c.name << ": " << MessageText;
        EXPECT_EQ(Player[1].Warp, c.placedAt) << c.name;
        EXPECT_EQ(ReturnWarp, c.returnWarpAfter) << c.name;
        EXPECT_EQ(ReturnWarpSaved, c.returnWarpSavedAfter) << c.name;
        EXPECT_EQ(StartWarp, 0) << c.name;
        levelPassEnd();
    }
}

// The three entries share the state of the pass, with no reset between them, since the second
// relies on what the first remembered.
TEST_F(LevelPassTest, ARestartEntersAtTheWarpOfTheFirstEntryUnlessACheckpointWasReached)
{
    reload(3);
    StartWarp = 2;
    levelPassExpect();
    ASSERT_TRUE(levelPassEntry());
    EXPECT_EQ(Player[1].Warp, 2);

    // the death rules reloaded the level for a restart
    reload(3);
    // StartWarp was used up by the first entry, so warp 2 can now come just from the pass's own
    // memory.
    LevelRestartRequested = true;
    levelPassExpect();
    ASSERT_TRUE(levelPassEntry());
    EXPECT_EQ(Player[1].Warp, 2);
    EXPECT_FALSE(LevelRestartRequested);

    reload(3);
    LevelRestartRequested = true;
    // The checkpoint is matched to the level by its full file name.
    Checkpoint = FullFileName;
    levelPassExpect();
    ASSERT_TRUE(levelPassEntry());
    EXPECT_EQ(Player[1].Warp, 0) << "the checkpoint is the start";
}

TEST_F(LevelPassTest, TheStartChecksRefuseBadEntrancesAndLevelsWithoutStart)
{
    struct Case
    {
        const char* name;
        bool test;
        int warp, warps;
        double start1X, start2X;
        int players;
        int result;
        const char* message; // a part of the message
    };
    // Result 0 lets the level start, 1 refuses the warp and 2 reports no start point. Warp 7 of 5
    // is tolerated in play if a start point exists, but refused in a test; 2001 is refused in play
    // as well.
    const Case cases[] = {
        {"a start point", false, 0, 0, 10, 0, 1, 0, ""},
        {"no start point and no warp", false, 0, 0, 0, 0, 1, 2, "no available start points"},
        {"a start point almost at zero counts as none", false, 0, 0, 0.000001, 0, 1, 2, "no available start"},
        {"player 2's start point with two players", false, 0, 0, 0, 10, 2, 0, ""},
        {"player 2's start point with one player", false, 0, 0, 0, 10, 1, 2, "no available start"},
        {"a warp beyond the level's in play", false, 7, 5, 10, 0, 1, 0, ""},
        {"a warp beyond the level's without start", false, 7, 5, 0, 0, 1, 2, "no available start"},
        {"a warp beyond the level's in a test", true, 7, 5, 10, 0, 1, 1,
         "warp 7 was specified.\nTotal warp entries: 5"},
        {"a warp beyond any level", false, 2001, 5, 10, 0, 1, 1, "warp 2001"},
    };
    for (const Case& c : cases)
    {
        TestLevel = c.test;
        numPlayers = c.players;
        numWarps = c.warps;
        Player[1].Warp = c.warp;
        PlayerStart[1] = PlayerStart_t();
        PlayerStart[2] = PlayerStart_t();
        PlayerStart[1].X = c.start1X;
        PlayerStart[2].X = c.start2X;
        // Otherwise the text of an earlier row could satisfy the search below.
        MessageText.clear();
        EXPECT_EQ(levelStartCheck(), c.result) << c.name;
        if (c.result != 0)
        {
            EXPECT_NE(MessageText.find(c.message), std::string::npos) << c.name << ": " << MessageText;
            EXPECT_NE(MessageText.find(FullFileName), std::string::npos) << c.name;
        }
        // A number above 2000 is also taken off the player.
        if (c.warp > 2000)
        {
            EXPECT_EQ(Player[1].Warp, 0) << c.name;
        }
    }
    EXPECT_NE(log().find("Level start: warp 7 requested, but only 5 warps present."), std::string::npos);
    TestLevel = false;
}

TEST_F(LevelPassTest, AFailedStartCostsNoLifeAndABattleGoesBackToItsMenu)
{
    for (const bool battle : {false, true})
    {
        reload(0);
        // Cleared after reload(), which loads the level anew; with no warps either, the start
        // check has to fail with code 2.
        PlayerStart[1] = PlayerStart_t();
        PlayerStart[2] = PlayerStart_t();
        BattleMode = battle;
        Lives = 3;
        selWorld = 4;
        GameMenu = false;
        modal.pauses.clear();
        levelPassExpect();
        EXPECT_FALSE(levelPassEntry()) << battle;
        // Fatal, because front() of an empty list is undefined.
        ASSERT_FALSE(modal.pauses.empty());
        EXPECT_EQ(modal.pauses.front().code, 2);
        EXPECT_NE(modal.pauses.front().message.find("no available start points"), std::string::npos);
        EXPECT_FLOAT_EQ(Lives, 3.0f) << battle;
        if (battle)
        {
            EXPECT_TRUE(Player[1].Dead);
            EXPECT_TRUE(GameMenu);
            EXPECT_EQ(MenuMode, 4);
            // The menu cursor counts from 0, so world 4 is row 3.
            EXPECT_EQ(MenuCursor, 3);
            EXPECT_FALSE(BattleMode);
        }
        else
        {
            EXPECT_TRUE(LevelSelect) << "back to the map";
        }
        levelPassEnd();
    }
    selWorld = 0;
    GameMenu = false;
}

TEST_F(LevelPassTest, TheResultIsCommittedByExitCodeOrByTheWarpToAnotherLevel)
{
    struct Case
    {
        const char* name;
        int code;
        const char* goTo;
        uint16_t exits; // exits_got afterwards
        bool medalsKept;
    };
    // Exit code n sets bit n - 1: code 2 gives 1 << 1 = 2. Code 15 sets its bit, 1 << 14, when
    // another level follows, and none alone. Medals are lost when the code is 0 or below and no
    // level follows.
    const Case cases[] = {
        {"a won exit", 2, "", 1u << 1, true},
        {"the final exit alone", 15, "", 0, true},
        {"the final exit into another level", 15, "next.lvlx", 1u << 14, true},
        {"left into another level", 0, "next.lvlx", 0, true},
        {"everyone died", 0, "", 0, false},
        {"quit through the menu", -1, "", 0, false},
    };
    for (const Case& c : cases)
    {
        reload(0);
        clearLevelSaveEntries();
        LevelSaveInfo_t info;
        info.max_medals = 2;
        // The entry is added after reload(), so that FileNameFull names the level just loaded.
        const int entry = addLevelSaveEntry(FileNameFull, info);
        ASSERT_GE(entry, 0);
        levelPassExpect();
        ASSERT_TRUE(levelPassEntry()) << c.name;
        g_curLevelMedals.max = 2;
        // Takes the first of two medals, which is bit 0, so got reads 1 if kept and 0 if dropped.
        g_curLevelMedals.get(0);
        // Set by hand after the entry, in place of playing to an exit; levelPassEnd() decides from
        // these two.
        LevelBeatCode = c.code;
        GoToLevel = c.goTo;
        levelPassEnd();
        const LevelSaveInfo_t& after = LevelSaveEntries[static_cast<size_t>(entry)].info;
        EXPECT_EQ(after.exits_got, c.exits) << c.name;
        EXPECT_EQ(g_curLevelMedals.got, c.medalsKept ? 1 : 0) << c.name;
        EXPECT_EQ(numBlock, 0) << c.name << ": the level was cleared";
        GoToLevel.clear();
    }
}
