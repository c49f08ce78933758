// Recorded runs as regression tests: each run below plays a level through the
// rules of the level frame alone (no drawing, window, audio or input device)
// with scripted input, and its record is checked in under data/replays/. The
// test replays the checked-in record and fails on any divergence.
//
// When a deliberate rule change makes a record diverge, regenerate them all:
//   scripts/rerecord-replays.sh [build folder]
// (it runs this test with VELTRANE_RERECORD=1, which records the runs again
// and writes them over the checked-in files).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "AppPath/app_path.h"
#include "Logger/logger.h"
#include "Logger/logger_sets.h"
#include "config/config.h"
#include "config/config_hooks.h"
#include "config/config_update.h"
#include "core/render.h"
#include "gameplay/scene.h"
#include "gameplay/sound.h"
#include "globals/globals.h"
#include "globals/physics.h"
#include "globals/setup_vars.h"
#include "graphics/scene_logic/draw_queues.h"
#include "graphics/scene_logic/graphics_logic.h"
#include "graphics/scene_logic/render_res.h"
#include "graphics/screens/screens.h"
#include "main/level_file/level_load.h"
#include "main/level_frame/level_exit.h"
#include "main/level_frame/level_frame.h"
#include "main/recording/record.h"
#include "player/player.h"
#include "player/player_controls.h"
#include "support/recording_backends.h"
#include "support/temp_dir.h"

namespace
{

using Input_t = Controls_t (*)(int frame);

// run right hopping now and then, until the first pit takes the player
Controls_t runAndHop(int f)
{
    Controls_t c;
    c.Right = true;
    c.Run = true;
    c.Jump = f % 90 < 20;
    return c;
}

// a long stroll near the start: stand, walk both ways, jump, duck, run
Controls_t stroll(int f)
{
    Controls_t c;
    const int phase = (f / 120) % 8;
    c.Right = phase == 1 || phase == 5;
    c.Left = phase == 3 || phase == 6;
    c.Run = phase == 5 || phase == 6;
    c.Jump = (phase == 2 || phase == 6) && f % 40 < 15;
    c.Down = phase == 7 && f % 120 < 30;
    c.AltJump = phase == 4 && f % 60 < 5;
    return c;
}

// back and forth in the yard, jumping into the blocks and at the walkers
Controls_t yardDance(int f)
{
    Controls_t c;
    const int phase = (f / 150) % 4;
    c.Right = phase == 0 || phase == 1;
    c.Left = phase == 2 || phase == 3;
    c.Run = phase == 1 || phase == 3;
    c.Jump = f % 50 < 18;
    c.AltRun = f % 200 == 0;
    return c;
}

// up the steps and over the pit (or into it)
Controls_t climb(int f)
{
    Controls_t c;
    c.Right = f > 30;
    c.Run = f > 200;
    c.Jump = f % 45 < 22;
    return c;
}

struct Run_t
{
    const char* name;
    // below the source folder
    const char* level;
    int frames;
    Input_t input;
    int players = 1;
};

const Run_t c_runs[] = {
    {"demo_run_and_hop", "tools/assetgen/pack/worlds/lantern-trail/level-1.lvlx", 3000, runAndHop},
    {"demo_stroll", "tools/assetgen/pack/worlds/lantern-trail/level-1.lvlx", 3000, stroll},
    {"yard_dance", "tests/src/main/recording/data/levels/yard.lvlx", 2400, yardDance},
    {"steps_climb", "tests/src/main/recording/data/levels/steps.lvlx", 1500, climb},
    {"yard_pair", "tests/src/main/recording/data/levels/yard.lvlx", 1800, yardDance, 2},
};

// test names: the run's name
void PrintTo(const Run_t& run, std::ostream* os)
{
    *os << run.name;
}

const std::string c_sourceRoot = VELTRANE_SOURCE_ROOT;

Input_t s_input = nullptr;
int s_frame = 0;
// what a test looks at after each level frame
std::function<void()> s_afterFrame;
// the frame at which a player reaches the level's keyhole; -1: never
int s_keyholeAt = -1;

// the devices' part of each frame, then the recorder's or the replay's
void frameButtons()
{
    for (int p = 1; p <= numPlayers && p <= 4; p++)
    {
        // the other players play the same script some frames later
        const int frame = s_frame - 37 * (p - 1);
        Player[p].Controls = s_input && frame >= 0 ? s_input(frame) : Controls_t();
    }
    Record::Sync();
    PlayerControlsRules(false);
}

// The keyhole exit's own frames, each with its buttons, until the level ends
// (or the replay, which ends the program).
void keyholeExit();

const LevelExitSteps_t s_exitSteps = []
{
    LevelExitSteps_t steps;
    steps.keyholeExit = keyholeExit;
    return steps;
}();

void keyholeExit()
{
    do
        frameButtons();
    while (!levelKeyholeExitFrame(headlessLevelFrameSteps(), nullptr, s_exitSteps) && GameIsActive);
}

// One level frame as the program runs it, without drawing it: what a drawn
// frame would show is counted for the record's statistics. False when the
// level ended in this frame.
bool levelFrame()
{
    if (s_frame == s_keyholeAt)
        LevelMacro = 3;
    frameButtons();
    if (LevelMacro > 0)
        LevelExitWalk(s_exitSteps);
    levelBattleOutro();
    levelErrorQuit();
    if (EndLevel)
    {
        // the level loop reads the controls once more as it leaves the level
        frameButtons();
        return false;
    }
    const LevelFrameKind kind = LevelFrameRules(headlessLevelFrameSteps());
    if (kind == LevelFrameKind::Normal && LevelMacro == 0 && CheckLiving())
        levelPauseRequest(nullptr);
    return true;
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string recordOf(const Run_t& run)
{
    return std::string(VELTRANE_TEST_DATA) + "/replays/" + run.name + ".rec";
}

class ReplayTest : public ::testing::Test
{
protected:
    TestSupport::TempDir dir;
    RecordingSound sound;
    RecordingModal modal;
    std::string logFile;

    void SetUp() override
    {
        g_pLogGlobalSetup = LogGlobalSetup_t();
        g_pLogGlobalSetup.logLevel = Qel_LogLevel::Debug;
        g_pLogGlobalSetup.logsDirDefault = dir.join("logs");
        g_pLogGlobalSetup.logsDirFallback = dir.path();
        LoadLogSettings(true, false);
        logFile = getLogFilePath();

        ConfigResetAll();
        AppPathManager::resetForTesting();
        AppPathManager::setUserDirectory(dir.join("user"));
        AppPathManager::initAppPath();
        // records name their level below the program folder
        AppPath = c_sourceRoot + "/";
        Record::reset();

        initAll();
        XRender::TargetW = 800;
        XRender::TargetH = 600;
        resetScreensForTesting();
        InitScreens();
        resetDrawCaches();
        setSceneBackend(&sceneLogicBackend());
        setInitAllScreensHook(resetSceneViewports, resetSceneScreens);
        setSoundBackend(&sound);
        setModalBackend(&modal);
        GameIsActive = true;
        GameMenu = false;
        LevelSelect = false;
        LevelEditor = false;
        GameOutro = false;
        for (int A = 1; A <= 4; A++)
            testPlayer[A].Character = A;
        SetupPhysics();
        SizableBlocks();
        SetupVars();
        s_input = nullptr;
        s_frame = 0;
        s_keyholeAt = -1;
        // what an episode would carry into the level
        Score = 0;
        Coins = 0;
        Lives = 3;
        numStars = 0;
        Star.clear();
        Checkpoint.clear();
        CheckpointsList.clear();
        StartWarp = 0;
        ReturnWarp = 0;
        LevelBeatCode = 0;
        // the field follows the settings, as in the program
        g_configHookTargets.render_size = [](bool) { UpdateInternalRes(); };
    }

    void TearDown() override
    {
        s_afterFrame = nullptr;
        for (int A = 1; A <= 4; A++)
            testPlayer[A] = Player_t();
        GodMode = false;
        g_configHookTargets.render_size = nullptr;
        Record::reset();
        setModalBackend(nullptr);
        setSoundBackend(nullptr);
        setInitAllScreensHook(nullptr, nullptr);
        setSceneBackend(nullptr);
        GameIsActive = false;
        AppPathManager::resetForTesting();
        CloseLog();
        ConfigResetAll();
    }

    // Plays the run's level for at most its frames (the replay ends the
    // program when its record ends); gives the frames played.
    // `everyoneDead` stands for the mode loop's end of a level nobody survived.
    int play(const Run_t& run, Input_t input, void (*everyoneDead)() = nullptr)
    {
        s_input = input;
        const std::string level = c_sourceRoot + "/" + run.level;
        // the start of a level run: the run's players, the level, the
        // recorder or the replay's set-up, the rules' start and the music
        levelRunPlayers(run.players);
        EXPECT_TRUE(OpenLevel(level)) << MessageText;
        Record::InitRecording();
        levelRunStart();
        StartMusic(Player[1].Section);
        int f = 0;
        for (; f < run.frames && GameIsActive && levelRunContinues(); f++)
        {
            s_frame = f;
            const bool goesOn = levelFrame();
            if (s_afterFrame)
                s_afterFrame();
            if (!goesOn)
            {
                f++;
                break;
            }
        }
        if (everyoneDead && GameIsActive && !LivingPlayers())
            everyoneDead();
        if (Record::record_file || Record::replaying())
            Record::EndRecording();
        return f;
    }

    // Records the run; gives the record's text. The runs are made under
    // settings of their own, which the record carries: the classic field, and
    // untouchable players (the level's enemies wake as the player comes near;
    // the scripted runs should last their frames, pits still end them).
    std::string record(const Run_t& run)
    {
        {
            ConfigChangeSentinel user(ConfigSetLevel::own);
            g_config_game_user.internal_res = ConfigPair_t(800, 600);
        }
        UpdateConfig();
        GodMode = true;
        g_config.record_gameplay_data = true;
        play(run, run.input);
        g_config.record_gameplay_data = false;
        EXPECT_FALSE(Record::record_path.empty());
        return readFile(Record::record_path);
    }

    // The settings of a user who changed nothing: the default field, no cheats.
    static void useDefaultSettings()
    {
        GodMode = false;
        ConfigResetAll();
        UpdateInternalRes();
    }

    // Replays a record under the default settings; gives the divergences
    // logged (empty: none).
    std::string replay(const std::string& recordPath, const Run_t& run)
    {
        useDefaultSettings();
        // the record names its level relative to the program folder
        Record::LoadReplay(recordPath, "");
        EXPECT_TRUE(Record::replaying()) << recordPath;
        play(run, nullptr);
        EXPECT_FALSE(Record::replaying());

        CloseLog();
        std::istringstream lines(readFile(logFile));
        std::string report, line;
        int shown = 0;
        while (std::getline(lines, line))
        {
            if ((line.find("diverged") != std::string::npos ||
                 line.find("prematurely") != std::string::npos ||
                 line.find("major divergence") != std::string::npos ||
                 line.find("Invalid record") != std::string::npos) &&
                shown++ < 20)
                report += line + "\n";
        }
        if (Record::diverged_major || Record::diverged_minor)
            report += Record::diverged_major ? "(major divergence)\n" : "(minor divergence)\n";
        LoadLogSettings(true, false);
        logFile = getLogFilePath();
        return report;
    }
};

class ReplayRegression : public ReplayTest, public ::testing::WithParamInterface<Run_t>
{
};

TEST_P(ReplayRegression, MatchesTheCheckedInRecord)
{
    const Run_t& run = GetParam();
    const std::string checkedIn = recordOf(run);

    const char* rerecord = std::getenv("VELTRANE_RERECORD");
    if (rerecord && std::string(rerecord) == "1")
    {
        const std::string text = record(run);
        ASSERT_FALSE(text.empty());
        // written beside the old record and moved over it only when complete
        const std::string tmp = checkedIn + ".new";
        {
            std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
            out << text;
            ASSERT_TRUE(out.good()) << tmp;
        }
        std::filesystem::rename(tmp, checkedIn);
        GameIsActive = true;
    }

    ASSERT_TRUE(std::filesystem::exists(checkedIn))
        << checkedIn << " is missing: run scripts/rerecord-replays.sh";
    const std::string report = replay(checkedIn, run);
    EXPECT_TRUE(report.empty()) << "the replay of " << checkedIn << " diverged:\n"
                                << report
                                << "If the change of the rules is intended, regenerate the records with "
                                   "scripts/rerecord-replays.sh and say so in the commit.";
}

INSTANTIATE_TEST_SUITE_P(Runs, ReplayRegression, ::testing::ValuesIn(c_runs),
                         [](const ::testing::TestParamInfo<Run_t>& p) { return std::string(p.param.name); });

TEST_F(ReplayTest, TheDemoLevelPlaysThousandsOfFramesFromARecord)
{
    const Run_t& run = c_runs[1];
    const std::string text = readFile(recordOf(run));
    ASSERT_FALSE(text.empty());
    // the stroll's record holds a status every 60 frames for the whole run
    EXPECT_NE(text.find("\r\n 2940 \r\nStatus\r\n"), std::string::npos);

    useDefaultSettings();
    Record::LoadReplay(recordOf(run), "");
    const int frames = play(run, nullptr);
    EXPECT_EQ(frames, run.frames);
    EXPECT_FALSE(Record::diverged_major);
    EXPECT_TRUE(modal.pauses.empty());
}

TEST_F(ReplayTest, ALevelTestThatEndsInADeathReplaysWithItsEndCode)
{
    // a level maker's test from the command line: the unprotected player runs
    // into the first pit, and the death rules end the level with no exit code
    const Run_t& run = c_runs[0];
    int died = 0;
    auto playToTheDeath = [&](Input_t input) { died = play(run, input, [] { levelEveryonesDead(); }); };

    g_config.record_gameplay_data = true;
    TestLevel = true;
    playToTheDeath(run.input);
    g_config.record_gameplay_data = false;
    ASSERT_LT(died, run.frames) << "the run did not die";
    const std::string text = readFile(Record::record_path);
    ASSERT_NE(text.find("\r\n " + std::to_string(died + 1) + " \r\nEnd\r\nLevelBeatCode 0\r\n"),
              std::string::npos)
        << "the record ends where the run died";

    // replayed by a user, not as a test: the record makes it one again
    useDefaultSettings();
    TestLevel = false;
    LevelBeatCode = 0;
    GameIsActive = true;
    Record::LoadReplay(dir.write("death.rec", text), "");
    playToTheDeath(nullptr);
    EXPECT_FALSE(Record::replayDiverged());
    EXPECT_TRUE(TestLevel);
    EXPECT_EQ(LevelBeatCode, 0);
    TestLevel = false;
}

TEST_F(ReplayTest, HeartsBroughtIntoTheLevelReplayWithTheRun)
{
    // a character that counts hearts enters with three, as an earlier level
    // of an episode or a save slot leaves them; the level start alone would
    // make two of them, and the walkers of the yard take one
    const Run_t& run = c_runs[2];
    testPlayer[1].Character = 3;
    testPlayer[1].State = 2;
    testPlayer[1].Hearts = 3;
    g_config.record_gameplay_data = true;
    int leastHearts = 3;
    s_afterFrame = [&] { leastHearts = std::min(leastHearts, static_cast<int>(Player[1].Hearts)); };
    play(run, run.input);
    s_afterFrame = nullptr;
    g_config.record_gameplay_data = false;
    ASSERT_LT(leastHearts, 3) << "the walkers hit the player";
    const std::string text = readFile(Record::record_path);
    EXPECT_NE(text.find("\r\nHeldBonus 0\r\nHearts 3\r\n"), std::string::npos);

    // replayed by a user whose test players are the plain ones
    testPlayer[1] = Player_t();
    testPlayer[1].Character = 1;
    GameIsActive = true;
    const std::string report = replay(dir.write("hearts.rec", text), run);
    EXPECT_TRUE(report.empty()) << report;
}

TEST_F(ReplayTest, AKeyholeExitReplaysThroughItsOwnFrames)
{
    // the keyhole exit runs 192 frames of its own, each with its buttons, and
    // ends the level with code 4
    const Run_t& run = c_runs[1];
    s_keyholeAt = 100;
    g_config.record_gameplay_data = true;
    EXPECT_EQ(play(run, run.input), 101);
    g_config.record_gameplay_data = false;
    const std::string text = readFile(Record::record_path);
    ASSERT_NE(text.find("\r\n 295 \r\nEnd\r\nLevelBeatCode 4\r\n"), std::string::npos)
        << text.substr(text.size() - 200);

    useDefaultSettings();
    LevelBeatCode = 0;
    GameIsActive = true;
    Record::LoadReplay(dir.write("keyhole.rec", text), "");
    play(run, nullptr);
    EXPECT_FALSE(Record::replayDiverged());
    EXPECT_EQ(LevelBeatCode, 4);
}

TEST_F(ReplayTest, AnAlteredRecordDiverges)
{
    const Run_t& run = c_runs[0];
    const std::string good = readFile(recordOf(run));
    ASSERT_FALSE(good.empty());

    // the second hop left out; a player position moved in a status
    std::string lateJump = good;
    for (const std::string change : {" 90\r\nC+1A\r\n", " 110\r\nC-1A\r\n"})
    {
        const size_t at = lateJump.find(change);
        ASSERT_NE(at, std::string::npos) << change;
        lateJump.erase(at, change.size());
    }

    std::string moved = good;
    const size_t status = moved.find("\r\n 120 \r\nStatus\r\n");
    ASSERT_NE(status, std::string::npos);
    const size_t px = moved.find("p1x ", status);
    moved.replace(px, 4, "p1x 1");

    struct Case
    {
        const char* name;
        std::string text;
        const char* expect;
    };
    const Case cases[] = {
        {"a jump left out", lateJump, "score diverged"},
        {"a position moved", moved, "player 1 position diverged"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = dir.write(std::string("altered.rec"), c.text);
        const std::string report = replay(path, run);
        EXPECT_TRUE(Record::diverged_major);
        EXPECT_NE(report.find(c.expect), std::string::npos) << report;
        GameIsActive = true;
    }
}

// A checked-in record cut at random offsets (and where a cut is likeliest:
// half its bytes, inside its end lines) replays through the level's rules as
// far as it goes and is reported cut short, never as a divergence; cut
// before its first frame (inside its header) it is no run and is refused.
TEST_F(ReplayTest, ARecordCutAnywhereReplaysAsFarAsItGoesAndIsCutShort)
{
    const Run_t& run = c_runs[3];
    const std::string good = readFile(recordOf(run));
    ASSERT_FALSE(good.empty());
    // the first frame's line ends the header
    const size_t firstFrame = good.find("\r\n 0\r\n");
    ASSERT_NE(firstFrame, std::string::npos);
    const size_t framesFrom = firstFrame + 6;
    std::vector<size_t> cuts = {good.size() / 2, good.size() - 5, good.size() - 1, framesFrom - 1,
                                framesFrom};
    std::mt19937 random(93);
    for (int i = 0; i < 30; i++)
        cuts.push_back(std::uniform_int_distribution<size_t>(0, good.size() - 1)(random));

    size_t loggedBefore = 0;
    for (const size_t at : cuts)
    {
        SCOPED_TRACE(at);
        useDefaultSettings();
        LevelBeatCode = 0;
        GameIsActive = true;
        Record::LoadReplay(dir.write("cut.rec", good.substr(0, at)), "");
        const bool inHeader = at < framesFrom;
        EXPECT_EQ(Record::replaying(), !inHeader);
        if (Record::replaying())
            play(run, nullptr);
        EXPECT_FALSE(Record::replaying());
        EXPECT_EQ(Record::replayOutcome(),
                  inHeader ? Record::Outcome::unreadable : Record::Outcome::cutShort);
        EXPECT_FALSE(Record::diverged_major);
        EXPECT_FALSE(Record::diverged_minor);

        // what this replay logged (the log may go on in the same file)
        CloseLog();
        const std::string text = readFile(logFile);
        const std::string logged = text.substr(std::min(loggedBefore, text.size()));
        EXPECT_NE(logged.find(inHeader ? "inside its header" : "The recording file is CUT SHORT"),
                  std::string::npos);
        EXPECT_EQ(logged.find("diverged"), std::string::npos) << logged;
        LoadLogSettings(true, false);
        loggedBefore = getLogFilePath() == logFile ? text.size() : 0;
        logFile = getLogFilePath();
    }
}

} // namespace
