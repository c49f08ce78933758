// The level-exit walks and the end of a level, over the fixture level.

#include "main/game_flow/episode_select.h"
#include "main/game_loop/level_sequence.h"
#include "game_loop_fixture.h"
#include "main/game_main/game_main.h"
#include "graphics/screen_fader/screen_fader.h"
#include "AppPath/app_path.h"
#include "main/game_flow/gameplay_timer.h"
#include "main/speed_run/speed_run.h"
#include "editor/interprocess/editor_pipe.h"
#include "editor/interprocess/intproc.h"
#include "Utils/base64.h"

#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{

// Checks how long each level exit runs, what it leaves behind and which mode follows. A test picks
// an exit through startExit, which writes the global macro state, then calls UpdateMacro or the
// whole GameLoop until the level ends, counting the calls as frames. The frame loops have an upper
// bound, so an exit that does not end fails a count instead of hanging the run. The state is
// global and outlives a test, so several tests put flags back before they finish.
class LevelSequenceTest : public GameLoopTest
{
protected:
    void SetUp() override
    {
        GameLoopTest::SetUp();
        // the real exit walk and level end
        setLevelFlow(nullptr);
        // The fade frames expected below hold only with this option on; the test without fades
        // switches it off after SetUp.
        g_config.enable_inter_level_fade_effect = true;
    }

    // Puts the exit state back to its first frame. EndLevel has to be false because the callers
    // loop until it is set, and the fader is cleared so that an active fader can only come from
    // the exit just started.
    void startExit(int kind, int which = 0)
    {
        LevelMacro = kind;
        LevelMacroCounter = 0;
        LevelMacroWhich = which;
        LevelBeatCode = 0;
        EndLevel = false;
        g_levelScreenFader.clearFader();
    }
};

TEST_F(LevelSequenceTest, EachExitKindEndsAfterItsFramesWithItsCode)
{
    // For kind 1, which = -1 delays the fade and the end by the same 216 frames: 34 to 250 and 100
    // to 316. The beat code is not simply the kind: 4 gives 5, 6 gives 7 and 7 gives 8.
    const struct
    {
        int kind;
        int which;
        int fadeAt;
        int endAt;
        int beatCode;
    } cases[] = {
        {1, 0, 34, 100, 1},  {1, -1, 250, 316, 1}, {2, 0, 395, 460, 2},
        {4, 0, 235, 300, 5}, {6, 0, 235, 300, 7},  {7, 0, 598, 630, 8},
    };
    for (const auto& c : cases)
    {
        // Tells the two rows of kind 1 apart in a failure message: which 0 gives 10, which -1
        // gives 9.
        SCOPED_TRACE(c.kind * 10 + c.which);
        // the players are out of the level already (the walk-off waits for them)
        Player[1].Location.X = level[Player[1].Section].Width + 10;
        startExit(c.kind, c.which);
        int frames = 0;
        int fadeFrame = 0;
        while (!EndLevel && frames < 2000)
        {
            // Pressed again before each update, so finding it released afterwards shows that this
            // very call cleared it. Kinds 1 and 7 are left out of that check.
            Player[1].Controls.Jump = true;
            UpdateMacro();
            frames++;
            // The frame was counted just before, so the first frame is 1 and 0 can stand for "no
            // fade seen yet".
            if (!fadeFrame && g_levelScreenFader.active)
                fadeFrame = frames;
            if (c.kind != 1 && c.kind != 7)
            {
                EXPECT_FALSE(Player[1].Controls.Jump) << "the controls are cleared";
            }
        }
        // The call that sets EndLevel is counted too.
        EXPECT_EQ(frames, c.endAt);
        EXPECT_EQ(fadeFrame, c.fadeAt);
        EXPECT_EQ(LevelBeatCode, c.beatCode);
        EXPECT_EQ(LevelMacro, 0);
        EXPECT_EQ(LevelMacroCounter, 0);
        if (c.kind == 7)
        {
            EXPECT_EQ(g_levelScreenFader.shape, ScreenFader::S_CIRCLE);
        }
    }
}

TEST_F(LevelSequenceTest, WithoutTheFadeOptionNoExitFadesAndTheTimesStay)
{
    g_config.enable_inter_level_fade_effect = false;
    Player[1].Location.X = level[Player[1].Section].Width + 10;
    startExit(4);
    int frames = 0;
    for (; !EndLevel && frames < 1000; frames++)
    {
        UpdateMacro();
        EXPECT_FALSE(g_levelScreenFader.active);
    }
    // The same 300 frames as kind 4 takes in the table above with the fade on.
    EXPECT_EQ(frames, 300);
}

TEST_F(LevelSequenceTest, TheWalkOffWaitsForTheLastLivingPlayer)
{
    numPlayers = 3;
    SetupPlayers();
    // Width is used as the X of the section's right edge, not as a distance from its left side.
    const double edge = level[Player[1].Section].Width;
    Player[1].Location.X = edge + 10;
    // Players 2 and 3 stand at the same X inside the level; only the living one may hold the count
    // back.
    Player[2].Dead = true;
    Player[2].Location.X = edge - 500;
    Player[3].Section = Player[1].Section;
    Player[3].Location.X = edge - 500;
    startExit(1);

    // player 3 is still in the level: it walks right, nothing counts
    for (int f = 0; f < 50; f++)
        UpdateMacro();
    EXPECT_EQ(LevelMacroCounter, 0);
    EXPECT_TRUE(Player[3].Controls.Right);
    EXPECT_DOUBLE_EQ(Player[1].Location.SpeedY, -Physics.Gravity) << "the one outside hovers";

    // once it left too, the 100 frames begin
    Player[3].Location.X = edge + 1;
    int frames = 0;
    for (; !EndLevel && frames < 1000; frames++)
        UpdateMacro();
    // The full 100 frames of kind 1, so the 50 frames spent waiting took nothing off them.
    EXPECT_EQ(frames, 100);
    EXPECT_EQ(LevelBeatCode, 1);
}

// The external editor's end of the channel: no input, the lines it is sent.
class EditorEnd : public PipeTransport
{
public:
    std::mutex lock;
    std::vector<std::string> lines;

    // Reports the end of the input at once, which is what lets the test's wait for peerGone
    // finish.
    int get() override { return -1; }
    // Lines arrive base64-encoded and are kept decoded, so the test can compare them with plain
    // command text.
    bool writeLine(const std::string& line) override
    {
        std::string decoded;
        util::base64_decode(decoded, line);
        std::lock_guard<std::mutex> guard(lock);
        lines.push_back(decoded);
        return true;
    }
};

TEST_F(LevelSequenceTest, TheExternalEditorLearnsThePlayersAsAnExitBegins)
{
    // Lives on the test's stack while the channel holds its address, so quitForTesting has to come
    // before the end of the scope.
    EditorEnd editor;
    IntProc::initForTesting(&editor, 4096, 4096);
    numPlayers = 2;
    SetupPlayers();
    Player[1].Character = 2;
    Player[1].State = 3;
    Player[1].Hearts = 2;
    Player[1].HeldBonus = 9;
    Player[2].Character = 4;
    Player[2].Mount = 1;
    Player[2].MountType = 2;
    startExit(2);
    UpdateMacro();
    UpdateMacro(); // the counter runs: no second report
    // the reader has seen the end of its input before the transport goes
    while (!IntProc::peerGone())
        std::this_thread::yield();
    IntProc::quitForTesting();

    // Players count from 1 in the game but from 0 in the commands. The first line carries index,
    // character, state, mount and mount type, the second index, hearts and held bonus. Player 2's
    // state, hearts and bonus were not set above, so they are read back from the player.
    const std::vector<std::string> want = {
        "CMD:PLAYER_SETUP_UPDATE 0 2 3 0 0",
        "CMD:PLAYER_SETUP_UPDATE2 0 2 9",
        "CMD:PLAYER_SETUP_UPDATE 1 4 " + std::to_string(Player[2].State) + " 1 2",
        "CMD:PLAYER_SETUP_UPDATE2 1 " + std::to_string(Player[2].Hearts) + " " +
            std::to_string(Player[2].HeldBonus),
    };
    EXPECT_EQ(editor.lines, want);
}

TEST_F(LevelSequenceTest, TheFinalExitBeatsTheGame)
{
    startExit(5);
    // Cleared first, so that finding BeatTheGame and GameOutro set afterwards is the work of the
    // exit.
    TestLevel = false;
    BeatTheGame = false;
    GameOutro = false;
    int frames = 0;
    for (; !EndLevel && frames < 1000; frames++)
        UpdateMacro();
    EXPECT_EQ(frames, 800);
    EXPECT_EQ(LevelBeatCode, 0) << "left as it was";
    EXPECT_TRUE(BeatTheGame);
    EXPECT_TRUE(GameOutro);
    EXPECT_EQ(MenuMode, -1);
    EXPECT_EQ(sound.played(), std::vector<int>{45});
    // Has to be false again before the second run, whose check is that the outro stays off.
    GameOutro = false;
    BeatTheGame = false;

    // a test play of the last level only ends
    startExit(5);
    TestLevel = true;
    for (frames = 0; !EndLevel && frames < 1000; frames++)
        UpdateMacro();
    EXPECT_FALSE(GameOutro);
    TestLevel = false;
}

TEST_F(LevelSequenceTest, TheKeyholeExitRunsItsOwnPacedLoop)
{
    startExit(3, 5);
    const uint64_t start = clock.ms;
    const int repaints = platform.render.repaints;
    // A single call plays the whole keyhole exit, unlike the other kinds, which need one call per
    // frame. Clock and repaint count are therefore taken before it and compared as differences.
    UpdateMacro();
    EXPECT_TRUE(EndLevel);
    EXPECT_EQ(LevelBeatCode, 4);
    EXPECT_EQ(LevelMacroWhich, 0);
    EXPECT_GE(platform.render.repaints - repaints, 192);
    // 192 frames of about 15.6 ms passed on the clock
    EXPECT_GE(clock.ms - start, 192u * 15u);
}

TEST_F(LevelSequenceTest, AnExitWalkEndsTheLevelThroughTheFrame)
{
    startExit(2);
    int frames = 0;
    // The loop cannot wait for EndLevel here, because the end of the level clears it again before
    // the loop is left.
    for (; levelRunContinues() && frames < 1000; frames++)
        GameLoop();
    // Equals the count for kind 2 when UpdateMacro is called directly, so a level frame advances
    // the exit by one step.
    EXPECT_EQ(frames, 460);
    EXPECT_EQ(LevelBeatCode, 2);
    EXPECT_FALSE(EndLevel);
    EXPECT_TRUE(LevelSelect) << "the world map (or the next level) comes next";
    EXPECT_EQ(numBlock, 0) << "the level was cleared";
}

TEST_F(LevelSequenceTest, NextLevelChoosesTheNextMode)
{
    const struct
    {
        const char* name;
        bool battle, editor, test, noMap;
        bool levelSelect, gameMenu;
        int battleIntro;
        bool waits;
    } cases[] = {
        {"episode level", false, false, false, false, true, false, 0, true},
        {"level of an episode without a map", false, false, false, true, true, false, 0, false},
        {"test play", false, false, true, false, true, false, 0, false},
        {"battle", true, false, false, false, false, true, 0, true},
        {"battle test play", true, false, true, false, true, false, 150, false},
        {"battle from the editor", true, true, false, false, true, false, 0, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        BattleMode = c.battle;
        LevelEditor = c.editor;
        TestLevel = c.test;
        NoMap = c.noMap;
        GoToLevel.clear();
        g_config.unlimited_framerate = false;
        LevelSelect = GameMenu = false;
        BattleIntro = 0;
        selWorld = 3;
        // The exit state and the held NPC are set to non-zero values so that the checks after
        // NextLevel show it resets them.
        EndLevel = true;
        LevelMacro = 2;
        Player[1].HoldingNPC = 4;
        const uint64_t start = clock.ms;

        NextLevel();

        EXPECT_FALSE(EndLevel);
        EXPECT_EQ(LevelMacro, 0);
        EXPECT_EQ(Player[1].HoldingNPC, 0);
        EXPECT_EQ(LevelSelect, c.levelSelect);
        EXPECT_EQ(GameMenu, c.gameMenu);
        EXPECT_EQ(BattleIntro, c.battleIntro);
        // Compared as a truth value, so it works both ways: a case marked as not waiting fails if
        // 500 ms or more pass.
        EXPECT_EQ(clock.ms - start >= 500, c.waits);
        if (c.gameMenu)
        {
            EXPECT_EQ(MenuMode, 4);
            EXPECT_EQ(MenuCursor, 2);
        }
    }
    BattleMode = LevelEditor = TestLevel = NoMap = false;
}

TEST(LevelSequence, NPCsAreMovedOntoTheEightPixelGrid)
{
    const struct
    {
        double y, height, expectedY;
    } cases[] = {
        {0, 32, 0},     // on the grid
        {0.5, 32, 0.5}, // less than a pixel off: left
        {3, 32, 8},     // bottom 35: 5 down to 40
        {-3, 32, 0},    // bottom 29: 3 down to 32
    };
    numNPCs = 0;
    for (const auto& c : cases)
    {
        // NPCs are stored from index 1, so the count goes up before the entry is filled and the
        // check below reads cases[i - 1].
        numNPCs++;
        NPC[numNPCs] = NPC_t();
        NPC[numNPCs].Location.Y = c.y;
        NPC[numNPCs].Location.Height = c.height;
        NPC[numNPCs].Location.Width = 32;
    }
    NPCyFix();
    for (int i = 1; i <= numNPCs; i++)
        EXPECT_DOUBLE_EQ(NPC[i].Location.Y, cases[i - 1].expectedY) << i;
    numNPCs = 0;
}

} // namespace

TEST_F(LevelSequenceTest, PlayTimeCountsThroughTheLevelAndItsExitWalkAndIsSavedAtTheEnd)
{
    AppPathManager::resetForTesting();
    AppPathManager::setUserDirectory(dir.join("user"));
    AppPathManager::initAppPath();
    dir.write("episode/world.wldx", "HEAD\nHEAD_END\n");
    // The first entry is only a filler, as selWorld counts episodes from 1.
    SelectWorld = {SelectWorld_t(), makeEpisodeEntry(dir.join("episode") + "/", "world.wldx", true)};
    selWorld = 1;
    selSave = 1;
    g_config.enable_playtime_tracking = true;
    // A fresh timer, so both counts start from zero whatever ran before.
    speedRunTimer() = GameplayTimer();

    for (int f = 0; f < 20; f++)
        GameLoop();
    EXPECT_EQ(speedRunTimer().total, 20);
    EXPECT_EQ(speedRunTimer().current, 20);

    // the door exit: 460 frames in which only the episode total moves on
    startExit(2);
    int frames = 0;
    for (; levelRunContinues() && frames < 1000; frames++)
        GameLoop();
    ASSERT_EQ(frames, 460);
    EXPECT_EQ(speedRunTimer().current, 20);
    const int64_t total = speedRunTimer().total;
    // The bound is 479, one less than 20 + 460, so it is left open whether the last frame of the
    // exit counts.
    EXPECT_GE(total, 20 + 459);

    // The saved file must hold the very total the timer has in memory, which shows it was written
    // after the last counted frame.
    const std::string timers = GameplayTimer::currentFilePath();
    const std::string text = dir.read(timers);
    EXPECT_NE(text.find("total = " + std::to_string(total)), std::string::npos) << timers << ": " << text;
    EXPECT_NE(text.find("int = 1"), std::string::npos) << text;

    SelectWorld.clear();
    selWorld = selSave = 0;
    AppPathManager::resetForTesting();
}
