// The recorder and the replay checker over a tiny stand-in game: one player
// that moves with its buttons, two NPCs, the score and the counted random
// stream, all stepped once per frame after the controls were synchronised.

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "AppPath/app_path.h"
#include "Platform/fs_platform.h"
#include "Logger/logger.h"
#include "Logger/logger_sets.h"
#include "config/config.h"
#include "core/render.h"
#include "globals/globals.h"
#include "globals/rand.h"
#include "main/recording/record.h"
#include "main/recording/record_settings.h"
#include "config/config_update.h"
#include "support/temp_dir.h"
#include "support/test_log.h"
#include "support/test_folders.h"

namespace
{

// the buttons the stand-in player holds at a frame
Controls_t scripted(int frame)
{
    Controls_t c;
    c.Right = (frame / 50) % 2 == 0;
    c.Jump = frame % 70 < 10;
    c.Run = frame % 333 < 40;
    c.Start = frame == 400;
    return c;
}

// One frame of the stand-in game, after the controls were read.
void stepWorld()
{
    Record::Sync();
    Player_t& p = Player[1];
    if (p.Controls.Right)
        p.Location.X += 2;
    if (p.Controls.Jump)
        p.Location.Y -= 1;
    if (p.Controls.Run)
        Score += 10;
    NPC[1].Special = iRand(100);
    NPC[2].Location.X += 0.5;
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

int countOf(const std::string& text, const std::string& what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        n++;
    return n;
}

class RecordTest : public ::testing::Test
{
protected:
    TestSupport::TempDir dir;
    std::string logFile;
    std::string levelPath;

    void SetUp() override
    {
        logFile = TestSupport::openTestLog(dir);

        ConfigResetAll();
        TestSupport::useTestUserFolder(dir);
        Record::reset();

        AppPath = dir.join("app/");
        levelPath = dir.write("app/levels/little.lvlx", "HEAD\nHEAD_END\n");
        g_config.record_gameplay_data = true;
        GameIsActive = true;
        GameMenu = false;
        LevelEditor = false;
        GameOutro = false;
        Checkpoint.clear();
        numStars = 0;
        Star.clear();
        Lives = 3;
        Coins = 0;
        StartWarp = 0;
        ReturnWarp = 0;
        LevelBeatCode = 0;
        seedRandom(1234);
    }

    void TearDown() override
    {
        Record::reset();
        GameIsActive = false;
        AppPathManager::resetForTesting();
        CloseLog();
        ConfigResetAll();
    }

    // the level's starting state, the same for the recording and its replays
    void startLevel()
    {
        FullFileName = levelPath;
        FileName = "little";
        Score = 0;
        numPlayers = 1;
        Player[1] = Player_t();
        Player[1].Character = 2;
        Player[1].State = 3;
        Player[1].Location.X = 100;
        Player[1].Location.Y = 200;
        numNPCs = 2;
        for (int A = 1; A <= 2; A++)
        {
            NPC[A] = NPC_t();
            NPC[A].Type = 10 + A;
            NPC[A].Active = true;
            NPC[A].Direction = -1;
            NPC[A].Location.Width = 32;
            NPC[A].Location.Height = 32;
        }
    }

    // Records `frames` frames of the scripted input; gives the record's path.
    std::string recordRun(int frames, int beatCode = 0)
    {
        startLevel();
        Record::InitRecording();
        EXPECT_NE(Record::record_file, nullptr);
        const std::string path = Record::record_path;
        for (int f = 0; f < frames; f++)
        {
            Player[1].Controls = scripted(f);
            stepWorld();
        }
        LevelBeatCode = beatCode;
        Record::EndRecording();
        EXPECT_EQ(Record::record_file, nullptr);
        LevelBeatCode = 0;
        return path;
    }

    // Replays a record for at most `frames` frames with the devices holding
    // nothing; `perturb` changes the live game after a frame.
    void replayRun(const std::string& path, int frames, const std::function<void(int)>& perturb = nullptr,
                   int beatCode = 0)
    {
        Record::LoadReplay(path, levelPath);
        ASSERT_NE(Record::replay_file, nullptr);
        startLevel();
        Record::InitRecording();
        for (int f = 0; f < frames && Record::replaying(); f++)
        {
            Player[1].Controls = Controls_t();
            stepWorld();
            if (perturb)
                perturb(f);
        }
        LevelBeatCode = beatCode;
        if (Record::replaying() || Record::record_file)
            Record::EndRecording();
    }

    std::string log() const
    {
        CloseLog();
        return readFile(logFile);
    }

    // What was logged since the last call (the log goes on afterwards).
    std::string newLog()
    {
        CloseLog();
        const std::string text = readFile(logFile);
        const std::string part = text.size() >= m_logMark ? text.substr(m_logMark) : text;
        LoadLogSettings(true, false);
        if (getLogFilePath() != logFile)
        {
            logFile = getLogFilePath();
            m_logMark = 0;
        }
        else
            m_logMark = text.size();
        return part;
    }

private:
    size_t m_logMark = 0;
};

TEST_F(RecordTest, ARecordHoldsTheHeaderButtonChangesSnapshotsAndTheEnd)
{
    Lives = 4.7f;
    Coins = 12;
    Star.push_back({"other.lvlx", 2});
    numStars = 1;
    const std::string path = recordRun(1000, 1);
    const std::string rec = readFile(path);

    // the file is named after the level and lies in the recordings folder
    EXPECT_EQ(path.rfind(AppPathManager::gameplayRecordsRootDir() + "little_", 0), 0u) << path;
    EXPECT_EQ(path.substr(path.size() - 4), ".rec");

    const std::string header = "Header\r\nRecordVersion 3\r\nVersion ";
    EXPECT_EQ(rec.compare(0, header.size(), header), 0);
    // the level path without the program folder
    EXPECT_NE(rec.find("\r\nlevels/little.lvlx\r\nSumMD5 "), std::string::npos);
    EXPECT_NE(
        rec.find(
            "\r\nCheckpoint 0\r\nStartWarp 0\r\nReturnWarp 0\r\nLives 4\r\nCoins 12\r\nScore 0\r\n"
            "Stars 1\r\nStar\r\nother.lvlx\r\nSection 2\r\nPlayers 1\r\nPlayer\r\nChar 2\r\nState 3\r\n"
            "Mount 0\r\nMountType 0\r\nHeldBonus 0\r\nHearts 0\r\nReleased -\r\nTestLevel 0\r\nBattle 0\r\n"
            "Field "),
        std::string::npos);
    // the run's set-up ends the header, then the records of frame 0
    const size_t lastSetting = rec.rfind("\r\nSetting ");
    ASSERT_NE(lastSetting, std::string::npos);
    EXPECT_EQ(rec.find("\r\n 0\r\nC+1R\r\n 0\r\nC+1A\r\n 0\r\nC+1B\r\n 0 \r\nStatus\r\n", lastSetting),
              rec.find("\r\n", lastSetting + 2));

    // button changes at their frames, in the button order
    EXPECT_NE(rec.find("\r\n 10\r\nC-1A\r\n"), std::string::npos);
    EXPECT_NE(rec.find("\r\n 50\r\nC-1R\r\n"), std::string::npos);
    EXPECT_NE(rec.find("\r\n 400\r\nC+1R\r\n 400\r\nC+1S\r\n"), std::string::npos);
    EXPECT_NE(rec.find("\r\n 401\r\nC-1S\r\n"), std::string::npos);
    // a status every 60 frames (0 to 960), the NPCs every 900 (0 and 900)
    EXPECT_EQ(countOf(rec, "\r\nStatus\r\n"), 17);
    EXPECT_NE(rec.find("\r\n 960 \r\nStatus\r\n"), std::string::npos);
    EXPECT_EQ(countOf(rec, "\r\nNPCs\r\nnumNPCs 2\r\n"), 2);
    EXPECT_NE(rec.find(" 900 \r\nNPCs\r\nnumNPCs 2\r\nNPC 1\r\nType 11\r\nActive 1\r\nDir -1.000000\r\n"),
              std::string::npos);
    EXPECT_NE(rec.find("\r\np1x 100.000000\r\np1y 200.000000\r\n"), std::string::npos);
    // the end record follows the last frame
    const std::string end = " 1001 \r\nEnd\r\nLevelBeatCode 1\r\n";
    EXPECT_EQ(rec.substr(rec.size() - end.size()), end);
}

TEST_F(RecordTest, ARecordWithoutTheSettingOrOutsideALevelIsNotWritten)
{
    g_config.record_gameplay_data = false;
    startLevel();
    Record::InitRecording();
    EXPECT_EQ(Record::record_file, nullptr);
    Record::Sync();
    Record::EndRecording();

    g_config.record_gameplay_data = true;
    GameMenu = true;
    Record::InitRecording();
    EXPECT_EQ(Record::record_file, nullptr);
}

TEST_F(RecordTest, AReplayFeedsTheRecordedButtonsAndDoesNotDiverge)
{
    const std::string path = recordRun(1000);

    Record::LoadReplay(path, "");
    // the stored path is relative: it is found below the program folder
    EXPECT_EQ(FullFileName, levelPath);
    // the run had not cheated, and its replay has not either
    EXPECT_FALSE(Cheater);
    EXPECT_FALSE(TestLevel);
    startLevel();
    Record::InitRecording();
    ASSERT_TRUE(Record::replaying());
    const std::string newRecord = Record::record_path;
    ASSERT_FALSE(newRecord.empty());
    for (int f = 0; f < 1000; f++)
    {
        Player[1].Controls.Left = true;
        stepWorld();
        const Controls_t want = scripted(f);
        ASSERT_EQ(Player[1].Controls.Right, want.Right) << f;
        ASSERT_EQ(Player[1].Controls.Jump, want.Jump) << f;
        ASSERT_EQ(Player[1].Controls.Run, want.Run) << f;
        ASSERT_EQ(Player[1].Controls.Start, want.Start) << f;
        ASSERT_FALSE(Player[1].Controls.Left) << f;
    }
    Record::EndRecording();

    EXPECT_FALSE(Record::diverged_major);
    EXPECT_FALSE(Record::diverged_minor);
    EXPECT_FALSE(Record::replaying());
    EXPECT_FALSE(GameIsActive) << "the program ends after a replay";
    // the replay's own record repeats the run and ends with the verdict
    const std::string rec = readFile(newRecord);
    EXPECT_NE(rec.find("\r\n 400\r\nC+1S\r\n"), std::string::npos);
    const std::string verdict = "LevelBeatCode 0\r\nDID NOT diverge from old run.\r\n";
    EXPECT_EQ(rec.substr(rec.size() - verdict.size()), verdict);
    EXPECT_NE(log().find("CONGRATULATIONS! Your build's run did not diverge from the old run."),
              std::string::npos);
}

TEST_F(RecordTest, ChangesOfTheLiveGameAreMinorOrMajorDivergences)
{
    struct Case
    {
        const char* name;
        std::function<void(int)> perturb;
        bool minor, major;
        const char* message;
        int recordedCode = 0, liveCode = 0;
    };
    const Case cases[] = {
        {"same run", nullptr, false, false, nullptr},
        {"player half a unit off",
         [](int f)
         {
             if (f == 100)
                 Player[1].Location.X += 0.5;
         },
         true, false, "player 1 position diverged"},
        {"player two units off",
         [](int f)
         {
             if (f == 100)
                 Player[1].Location.Y += 2;
         },
         true, true, "  this is a major divergence."},
        {"one random draw more",
         [](int f)
         {
             if (f == 100)
                 iRand(5);
         },
         true, false, "  Resetting random engine to match."},
        {"score",
         [](int f)
         {
             if (f == 100)
                 Score += 1;
         },
         false, true, "score diverged (old: "},
        {"NPC count",
         [](int f)
         {
             if (f == 500)
                 numNPCs = 1;
         },
         true, true, "numNPCs diverged"},
        {"NPC type",
         [](int f)
         {
             if (f == 500)
                 NPC[2].Type = 3;
         },
         false, true, "NPC[2].Type diverged (old 12, new 3)"},
        {"NPC special value",
         [](int f)
         {
             if (f == 500)
                 NPC[2].SpecialY = 0.25;
         },
         true, false, "NPC[2].Special7 diverged"},
        {"NPC box",
         [](int f)
         {
             if (f == 500)
                 NPC[2].Location.Height = 16;
         },
         true, false, "NPC[2].Location diverged"},
        {"NPC direction",
         [](int f)
         {
             if (f == 500)
                 NPC[1].Direction = 1;
         },
         true, false, "NPC[1].Direction diverged"},
        {"NPC asleep",
         [](int f)
         {
             if (f == 500)
                 NPC[1].Active = false;
         },
         true, false, "numActiveNPCs diverged"},
        {"left level as a failure, matched by a plain end", nullptr, false, false, nullptr, -1, 0},
        {"another beat code", nullptr, false, true, "LevelBeatCode diverged (old: 1, new: 2).", 1, 2},
        {"the level ends before the recorded end", nullptr, false, true, "invalid end header"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const bool shorter = std::string(c.name).find("ends before") != std::string::npos;
        const std::string path = recordRun(1000, c.recordedCode);
        seedRandom(99);
        replayRun(path, shorter ? 900 : 1000, c.perturb, c.liveCode);
        EXPECT_EQ(Record::diverged_minor, c.minor);
        EXPECT_EQ(Record::diverged_major, c.major);
        // what the program's exit status follows
        EXPECT_EQ(Record::replayDiverged(), c.minor || c.major);
        const std::string logged = newLog();
        if (c.message)
        {
            EXPECT_NE(logged.find(c.message), std::string::npos) << c.message;
        }
        GameIsActive = true;
    }
}

TEST_F(RecordTest, AReplayOfARunCutShortEndsWhereTheRunEnded)
{
    // a run closed early (or cut at a frame limit) holds no level end of its
    // own: its replay stops after as many frames and agrees with it
    for (const int frames : {1, 59, 61, 500})
    {
        SCOPED_TRACE(frames);
        const std::string path = recordRun(frames);
        Record::LoadReplay(path, levelPath);
        startLevel();
        Record::InitRecording();
        int played = 0;
        for (int f = 0; f < 2000 && Record::replaying(); f++)
        {
            stepWorld();
            if (Record::replaying())
                played++;
        }
        EXPECT_EQ(played, frames);
        EXPECT_FALSE(Record::replaying());
        EXPECT_FALSE(Record::diverged_major);
        EXPECT_FALSE(Record::diverged_minor);
        EXPECT_FALSE(Record::replayDiverged());
        EXPECT_NE(newLog().find("CONGRATULATIONS!"), std::string::npos);
        GameIsActive = true;
    }
}

// The script layer's variables and bank as the program's hooks reach them.
std::map<std::string, double> s_scriptVariables, s_scriptBank;

void useScriptValues()
{
    g_recordHooks.scriptVariables = []() -> const std::map<std::string, double>*
    { return &s_scriptVariables; };
    g_recordHooks.setScriptVariables = [](const std::map<std::string, double>& v) { s_scriptVariables = v; };
    g_recordHooks.scriptBank = []() -> const std::map<std::string, double>* { return &s_scriptBank; };
    g_recordHooks.setScriptBank = [](const std::map<std::string, double>& v) { s_scriptBank = v; };
}

TEST_F(RecordTest, TheRecordCarriesTheRunsSetUpAndTheReplayRestoresIt)
{
    // a level maker's test of a battle with cheats, a field of its own and
    // settings of the user's, played as the start level of an episode
    // without a map, a hub
    TestLevel = true;
    BattleMode = true;
    GodMode = true;
    ShadowMode = true;
    Cheater = true;
    IsHubLevel = true;
    IsEpisodeIntro = true;
    NoMap = true;
    XRender::TargetW = 1024;
    XRender::TargetH = 576;
    {
        ConfigChangeSentinel user(ConfigSetLevel::own);
        g_config_game_user.two_screen_mode = 3;
    }
    {
        // as the command line or an episode's save would set them
        ConfigChangeSentinel cmdline(ConfigSetLevel::cmdline);
        g_config.fix_npc_camera_logic = false;
        g_config.emulate_classic_block_order = true;
    }
    UpdateConfig();
    // values a script kept from an earlier level, one with blanks in its name
    useScriptValues();
    s_scriptVariables = {{"tries", 2}, {"a third", 1.0 / 3}};
    s_scriptBank = {{"tries", 1}};
    const std::string path = recordRun(30);
    const std::string rec = readFile(path);
    for (const char* line :
         {"\r\nScriptVars 2\r\nScriptVar 0.33333333333333331 a third\r\nScriptVar 2 tries\r\n",
          "\r\nScriptBank 1\r\nBankVar 1 tries\r\n", "\r\nTestLevel 1\r\n", "\r\nBattle 1\r\n",
          "\r\nField 1024 576\r\n", "\r\nCheat GodMode 1\r\n", "\r\nCheat ShadowMode 1\r\n",
          "\r\nCheat GrabAll 0\r\n", "\r\nSetting fix-npc-camera-logic 0\r\n",
          "\r\nSetting two-screen-mode 3\r\n", "\r\nSetting emulate-classic-block-order 1\r\n",
          "\r\nCheater 1\r\nHubLevel 1\r\nEpisodeIntro 1\r\nNoMap 1\r\n"})
        EXPECT_NE(rec.find(line), std::string::npos) << line;

    // another user replays it: nothing of theirs changes the run
    TestLevel = false;
    BattleMode = false;
    GodMode = false;
    ShadowMode = false;
    Cheater = IsHubLevel = IsEpisodeIntro = NoMap = false;
    ConfigResetAll();
    ASSERT_TRUE(g_config.fix_npc_camera_logic);
    s_scriptVariables = {{"other", 7}};
    s_scriptBank.clear();
    Record::LoadReplay(path, levelPath);
    EXPECT_EQ(s_scriptVariables, (std::map<std::string, double>{{"tries", 2}, {"a third", 1.0 / 3}}));
    EXPECT_EQ(s_scriptBank, (std::map<std::string, double>{{"tries", 1}}));
    EXPECT_TRUE(TestLevel);
    EXPECT_TRUE(BattleMode);
    EXPECT_TRUE(GodMode);
    EXPECT_TRUE(ShadowMode);
    EXPECT_FALSE(GrabAll);
    EXPECT_TRUE(Cheater);
    EXPECT_TRUE(IsHubLevel);
    EXPECT_TRUE(IsEpisodeIntro);
    EXPECT_TRUE(NoMap);
    EXPECT_FALSE(g_config.fix_npc_camera_logic);
    EXPECT_EQ(static_cast<int>(g_config.two_screen_mode), 3);
    EXPECT_TRUE(g_config.emulate_classic_block_order);
    EXPECT_EQ(static_cast<ConfigPair_t>(g_config.internal_res), ConfigPair_t(1024, 576));

    // the replay itself runs clean
    startLevel();
    Record::InitRecording();
    for (int f = 0; f < 100 && Record::replaying(); f++)
        stepWorld();
    EXPECT_FALSE(Record::replayDiverged());
    TestLevel = BattleMode = GodMode = ShadowMode = false;
    Cheater = IsHubLevel = IsEpisodeIntro = NoMap = false;
    g_recordHooks = RecordHooks_t();
}

// What the pause menu and the other modal screens read, as a replay gives it
// to them: the device slots and their own buttons (through the input layer's
// hook), the shared menu buttons and the pointer; and the buttons a player
// carries into the level as released. Lines of these kinds that do not parse
// are skipped; a pointer far outside any field is held at its edge.
RecordDevices_t s_replayedDevices;

TEST_F(RecordTest, TheModalScreensInputIsReplayedAndItsBrokenLinesAreSkipped)
{
    std::string text = readFile(recordRun(100));
    const size_t released = text.find("\r\nReleased -\r\n");
    ASSERT_NE(released, std::string::npos);
    text.replace(released, 14, "\r\nReleased SIQ\r\n");
    const struct
    {
        int frame;
        const char* line;
    } lines[] = {
        {10, "Devices d a -"},
        {10, "D+2X"},
        {10, "M+A"},
        {10, "M+P"},
        {10, "Pointer 100.5 200 M1"},
        // broken: a slot of an unknown kind, one past four, a slot or a
        // letter no device has, a line without its sign, a pointer that is
        // no number
        {40, "Devices d z"},
        {40, "Devices d d d d d"},
        {40, "D+9S"},
        {40, "D+1?"},
        {40, "M"},
        {40, "Pointer nan 5 1"},
        {40, "Pointer"},
        {50, "Pointer 1e300 -1e300 2U"},
        {50, "M-A"},
        {50, "D-2X"},
    };
    for (const auto& l : lines)
    {
        const std::string at = "\r\n " + std::to_string(l.frame) + "\r\n";
        const size_t where = text.find(at);
        ASSERT_NE(where, std::string::npos) << l.frame;
        text.insert(where + 2, " " + std::to_string(l.frame) + "\r\n" + l.line + "\r\n");
    }
    const std::string path = dir.write("screens.rec", text);

    g_recordHooks.setDevices = [](const RecordDevices_t& d) { s_replayedDevices = d; };
    s_replayedDevices = RecordDevices_t();
    Record::LoadReplay(path, levelPath);
    startLevel();
    Record::InitRecording();
    ASSERT_TRUE(Record::replaying());
    EXPECT_TRUE(Player[1].StartReleased);
    EXPECT_TRUE(Player[1].DropReleased);
    EXPECT_FALSE(Player[1].JumpReleased);
    for (int f = 0; f < 100 && Record::replaying(); f++)
    {
        // the live input counts for nothing
        SharedControls.MenuBack = true;
        SharedCursor.X = 5;
        stepWorld();
        EXPECT_FALSE(SharedControls.MenuBack) << f;
        const bool confirm = f >= 10 && f < 50;
        EXPECT_EQ(SharedControls.MenuDo, confirm) << f;
        EXPECT_EQ(SharedControls.Pause, f >= 10) << f;
        const std::vector<DeviceSlot> slots =
            f >= 10
                ? std::vector<DeviceSlot>{DeviceSlot::device, DeviceSlot::deviceAltMenu, DeviceSlot::empty}
                : std::vector<DeviceSlot>{};
        EXPECT_EQ(s_replayedDevices.slots, slots) << f;
        EXPECT_EQ(s_replayedDevices.buttons[1].AltJump, confirm) << f;
        EXPECT_FALSE(s_replayedDevices.buttons[0].Start) << f;
        if (f == 10)
        {
            EXPECT_EQ(SharedCursor.X, 100.5);
            EXPECT_EQ(SharedCursor.Y, 200);
            EXPECT_TRUE(SharedCursor.Move);
            EXPECT_TRUE(SharedCursor.Primary);
            EXPECT_FALSE(SharedCursor.Secondary);
        }
        if (f == 50)
        {
            EXPECT_EQ(SharedCursor.X, 8192);
            EXPECT_EQ(SharedCursor.Y, -4000);
            EXPECT_TRUE(SharedCursor.Secondary);
            EXPECT_TRUE(SharedCursor.ScrollUp);
            EXPECT_FALSE(SharedCursor.Primary);
        }
    }
    Record::EndRecording();
    EXPECT_FALSE(Record::diverged_major);
    EXPECT_FALSE(Record::diverged_minor);
    g_recordHooks = RecordHooks_t();
    SharedControls = SharedControls_t();
    SharedCursor = CursorControls_t();
}

// What the run's saves answered, in the frames of the saves, and given to
// the replay's saves in the same frames and order; broken answers are
// skipped, and a save the record holds no answer for has none.
TEST_F(RecordTest, TheRunsSaveAnswersAreGivenToTheReplaysSaves)
{
    using Answer = Record::SaveAnswer;
    startLevel();
    Record::InitRecording();
    const std::string path = Record::record_path;
    for (int f = 0; f < 100; f++)
    {
        Player[1].Controls = scripted(f);
        stepWorld();
        if (f == 10)
        {
            Record::saveAnswered(Answer::notWritten);
            Record::saveAnswered(Answer::saved);
        }
        if (f == 40)
            Record::saveAnswered(Answer::nothingToSave);
    }
    Record::EndRecording();
    std::string text = readFile(path);
    EXPECT_NE(text.find("\r\n 10\r\nGameSave -1\r\n 10\r\nGameSave 1\r\n"), std::string::npos);
    const size_t at = text.find("\r\n 40\r\nGameSave 0\r\n");
    ASSERT_NE(at, std::string::npos);
    text.insert(at + 2, " 40\r\nGameSave x\r\n 40\r\nGameSave 7\r\n");

    Record::LoadReplay(dir.write("saves.rec", text), levelPath);
    startLevel();
    Record::InitRecording();
    Answer a = Answer::saved;
    for (int f = 0; f < 100 && Record::replaying(); f++)
    {
        stepWorld();
        if (f == 10)
        {
            ASSERT_TRUE(Record::recordedSave(a));
            EXPECT_EQ(a, Answer::notWritten);
            ASSERT_TRUE(Record::recordedSave(a));
            EXPECT_EQ(a, Answer::saved);
        }
        if (f == 40)
        {
            ASSERT_TRUE(Record::recordedSave(a));
            EXPECT_EQ(a, Answer::nothingToSave);
        }
        EXPECT_FALSE(Record::recordedSave(a)) << f;
    }
    Record::EndRecording();
    EXPECT_FALSE(Record::replayDiverged());
    EXPECT_NE(log().find("Invalid save answer \"GameSave 7\""), std::string::npos);
}

TEST_F(RecordTest, BrokenSetUpLinesAreSkippedAndTheReplayGoesOn)
{
    const std::string good = readFile(recordRun(100));
    const size_t field = good.find("\r\nField ");
    ASSERT_NE(field, std::string::npos);
    const std::string odd = "\r\nSetting no-such-option 1\r\nSetting playstyle x\r\nSetting two-screen-mode"
                            "\r\nSetting internal-res-4p 5\r\nCheat NoSuchCheat 1\r\nField 99999999 -5"
                            "\r\nScriptVars 3\r\nScriptVar x tries\r\nScriptVar 4\r\nScriptVar 5 kept";
    std::string text = good;
    text.insert(field, odd);
    ConfigResetAll();
    useScriptValues();
    s_scriptVariables.clear();
    Record::LoadReplay(dir.write("odd.rec", text), levelPath);
    // of the script values only the whole line counts
    EXPECT_EQ(s_scriptVariables, (std::map<std::string, double>{{"kept", 5}}));
    g_recordHooks = RecordHooks_t();
    // the field is brought to what a renderer can hold
    const ConfigPair_t f = g_config.internal_res;
    EXPECT_LE(f.first, 4096);
    EXPECT_GE(f.second, 240);
    startLevel();
    Record::InitRecording();
    for (int i = 0; i < 200 && Record::replaying(); i++)
        stepWorld();
    EXPECT_FALSE(Record::replayDiverged());
    const std::string logged = log();
    EXPECT_NE(logged.find("the setting \"no-such-option\" is unknown here"), std::string::npos);
    EXPECT_NE(logged.find("the setting \"playstyle\" has the broken value"), std::string::npos);
    EXPECT_NE(logged.find("the cheat \"NoSuchCheat\" is unknown here"), std::string::npos);
    EXPECT_NE(logged.find("the setting \"ScriptVar\" has the broken value \"x tries\""), std::string::npos);
}

TEST_F(RecordTest, ARandomStreamThatDriftsIsBroughtBackToTheRecordedCount)
{
    const std::string path = recordRun(200);
    replayRun(path, 200,
              [](int f)
              {
                  if (f == 30)
                      iRand(2);
                  if (f == 130)
                  {
                      // resynchronised at frame 60: the draws are the recorded ones again
                      EXPECT_EQ(random_ncalls(), 131);
                  }
              });
    EXPECT_TRUE(Record::diverged_minor);
    EXPECT_FALSE(Record::diverged_major);
}

TEST_F(RecordTest, BrokenRecordsAreMajorDivergencesNotCrashes)
{
    const std::string path = recordRun(1000);
    const std::string good = readFile(path);

    auto replaced = [&](const std::string& from, const std::string& to)
    {
        std::string s = good;
        s.replace(s.find(from), from.size(), to);
        return s;
    };
    struct Case
    {
        const char* name;
        std::string content;
        const char* message;
    };
    const Case cases[] = {
        {"unknown record", replaced(" 60 \r\nStatus", " 60 \r\nQtatus"), "Invalid record type Q"},
        {"bad status header", replaced(" 60 \r\nStatus", " 60 \r\nSxatus"), "invalid status header"},
        {"bad status line", replaced("\r\nScore 0\r\nnumNPCs", "\r\nScorf 0\r\nnumNPCs"),
         "invalid status info"},
        {"bad player line", replaced("p1x ", "p1q "), "invalid player 1 info"},
        {"NPC listed out of order", replaced("NPC 2\r\n", "NPC 7\r\n"), "NPC 2 index listed as 7"},
        {"no frame number", replaced(" 50\r\nC-1R", "x50\r\nC-1R"), "(invalid frame number) at frame 40."},
        {"bad end record", replaced("LevelBeatCode 0", "LevelBeatKode 0"), "invalid end header"},
        // (a file that does not begin as a record is refused before it is read)
        {"garbage after the first line", "Header\r\n\x01\xff\r\n\n\n 12x\r\n%s%n\r\n", "DIVERGED"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string broken = dir.write("broken.rec", c.content);
        Record::LoadReplay(broken, levelPath);
        startLevel();
        Record::InitRecording();
        for (int f = 0; f < 1100 && Record::replaying(); f++)
            stepWorld();
        if (Record::replaying())
            Record::EndRecording();
        EXPECT_TRUE(Record::diverged_major);
        EXPECT_EQ(Record::replayOutcome(), Record::Outcome::diverged);
        EXPECT_FALSE(GameIsActive);
        const std::string logged = newLog();
        EXPECT_NE(logged.find(c.message), std::string::npos) << c.message;
        EXPECT_NE(logged.find("I'm sorry, but your build's run DIVERGED from the old run."),
                  std::string::npos);
        GameIsActive = true;
    }
}

// A record cut anywhere (a crash, a full disk, a copy broken off) replays as
// far as it goes and then says it was cut short: no divergence, whatever
// half line it ends in.
TEST_F(RecordTest, RecordsCutAnywhereAreCutShortNotDiverged)
{
    const std::string good = readFile(recordRun(1000));
    const size_t firstStatus = good.find(" 0 \r\nStatus");
    const size_t position = good.find("\r\np1x 1", good.find(" 60 \r\nStatus"));
    const size_t npcDump = good.find(" 900 \r\nNPCs");
    const size_t end = good.rfind(" 1001 \r\nEnd");
    ASSERT_NE(firstStatus, std::string::npos);
    ASSERT_NE(npcDump, std::string::npos);
    ASSERT_NE(end, std::string::npos);
    ASSERT_NE(position, std::string::npos);

    const std::pair<std::string, size_t> cuts[] = {
        // (a record cut inside its header is no run at all)
        {"after the header", firstStatus},
        {"in the first status", firstStatus + 30},
        // "p1x 1" of "p1x 1xx.000000": read as a whole line it would move the player
        {"in a number", position + 7},
        {"in the NPC dump", npcDump + 60},
        {"before the end", end},
        {"between CR and LF", good.size() - 1},
        {"in the end record", good.size() - 5},
        {"at half its bytes", good.size() / 2},
    };

    for (const auto& [name, at] : cuts)
    {
        SCOPED_TRACE(name + " (" + std::to_string(at) + ")");
        Record::LoadReplay(dir.write("cut.rec", good.substr(0, at)), levelPath);
        ASSERT_TRUE(Record::replaying());
        int played = 0;
        startLevel();
        Record::InitRecording();
        for (int f = 0; f < 1100 && Record::replaying(); f++, played++)
            stepWorld();
        EXPECT_FALSE(Record::replaying());
        EXPECT_LE(played, 1001);
        EXPECT_EQ(Record::replayOutcome(), Record::Outcome::cutShort);
        EXPECT_FALSE(Record::diverged_major);
        EXPECT_FALSE(Record::diverged_minor);
        EXPECT_FALSE(GameIsActive);
        const std::string logged = newLog();
        EXPECT_NE(logged.find("Replayed recording file has prematurely ended."), std::string::npos);
        EXPECT_NE(logged.find("The recording file is CUT SHORT"), std::string::npos);
        EXPECT_EQ(logged.find("diverged"), std::string::npos) << logged;
        EXPECT_EQ(logged.find("header is broken"), std::string::npos) << logged;
        GameIsActive = true;
    }
}

// A record cut before its first frame (inside its header) is no run to
// judge: it names no level, or not the whole set-up its run started from.
// It is refused at once, as a record that cannot be opened, and nothing of
// it is looked for (no level, no checksum).
TEST_F(RecordTest, ARecordCutInsideItsHeaderIsRefusedNotReplayed)
{
    const std::string good = readFile(recordRun(100));
    const size_t level = good.find("\r\nlevels/little.lvlx\r\n");
    const size_t firstFrame = good.find("\r\n 0\r\n");
    ASSERT_NE(level, std::string::npos);
    ASSERT_NE(firstFrame, std::string::npos);
    struct Cut
    {
        const char* name;
        size_t at;
        const char* says;
    };
    const char* noLevel = ": it names no level: it ends inside its header";
    const char* inHeader = ": it ends inside its header";
    const Cut cuts[] = {
        {"after its first line", 8, noLevel},
        {"in its version line", 40, noLevel},
        {"in its level line", level + 5, noLevel},
        {"after its level line", level + 22, inHeader},
        {"in its set-up", (level + firstFrame) / 2, inHeader},
        {"before its first frame", firstFrame + 2, inHeader},
    };
    for (const Cut& c : cuts)
    {
        SCOPED_TRACE(c.name);
        const std::string path = dir.write("cut.rec", good.substr(0, c.at));
        // no level is given: the record's own would be looked for
        Record::LoadReplay(path, "");
        EXPECT_FALSE(Record::replaying());
        EXPECT_EQ(Record::replayOutcome(), Record::Outcome::unreadable);
        const std::string logged = newLog();
        EXPECT_NE(logged.find("Can't replay " + path + c.says + "\r\n"), std::string::npos) << logged;
        EXPECT_EQ(logged.find("CUT SHORT"), std::string::npos) << logged;
        EXPECT_EQ(logged.find("[Critical]"), std::string::npos) << logged;
        GameIsActive = true;
    }
}

// The program ends while a level is recorded: the record gets its end; one
// that no frame reached is not left behind. (Until it ends a record is
// written under a temporary name beside its own.)
TEST_F(RecordTest, AtTheProgramsEndAnOpenRecordIsEndedOrRemovedWhenEmpty)
{
    for (const int frames : {0, 1, 75})
    {
        SCOPED_TRACE(frames);
        startLevel();
        Record::InitRecording();
        const std::string path = Record::record_path;
        ASSERT_FALSE(path.empty());
        EXPECT_FALSE(std::filesystem::exists(path));
        int temporaries = 0;
        for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(path).parent_path()))
        {
            const std::string name = e.path().string();
            if (name.rfind(path + ".", 0) == 0 && name.size() > 4 &&
                name.compare(name.size() - 4, 4, ".tmp") == 0)
                temporaries++;
        }
        EXPECT_EQ(temporaries, 1);
        for (int f = 0; f < frames; f++)
        {
            Player[1].Controls = scripted(f);
            stepWorld();
        }
        Record::closeAtProgramEnd();
        EXPECT_EQ(Record::record_file, nullptr);
        if (frames == 0)
        {
            EXPECT_FALSE(std::filesystem::exists(path));
            continue;
        }
        const std::string text = readFile(path);
        const std::string end = " " + std::to_string(frames + 1) + " \r\nEnd\r\nLevelBeatCode 0\r\n";
        ASSERT_GE(text.size(), end.size());
        EXPECT_EQ(text.substr(text.size() - end.size()), end);
        replayRun(path, frames + 10);
        EXPECT_EQ(Record::replayOutcome(), Record::Outcome::clean);
        GameIsActive = true;
    }
}

// A record names its level so that the replay finds it from any folder:
// a level of the pack from the pack, any other by its absolute path, however
// the level was given when it was recorded. The replay then opens the level
// named in the record without being given one.
TEST_F(RecordTest, TheRecordedLevelIsFoundWhereverTheReplayStarts)
{
    struct Case
    {
        const char* name;
        std::string level;  // as given to the run, from the folder it started in
        std::string stored; // the record's level line
        std::string found;  // what the replay opens
    };
    const std::string episode = dir.write("episode/one.lvlx", "HEAD\nHEAD_END\n");
    const Case cases[] = {
        {"a pack level given from its parent folder", "app/levels/little.lvlx", "levels/little.lvlx",
         dir.join("app/levels/little.lvlx")},
        {"a pack level given by its absolute path", levelPath, "levels/little.lvlx",
         dir.join("app/levels/little.lvlx")},
        {"an episode's level given from its parent folder", "episode/../episode/one.lvlx", episode, episode},
    };
    char* cwd = ::getcwd(nullptr, 0);
    ASSERT_NE(cwd, nullptr);
    const std::string started(cwd);
    std::free(cwd);
    dir.mkdirs("elsewhere");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(::chdir(dir.path().c_str()), 0);
        const std::string saved = levelPath;
        levelPath = c.level;
        const std::string rec = recordRun(10);
        levelPath = saved;
        const std::string text = readFile(rec);
        EXPECT_NE(text.find("\r\n" + c.stored + "\r\nSumMD5 "), std::string::npos) << text.substr(0, 200);

        ASSERT_EQ(::chdir(dir.join("elsewhere").c_str()), 0);
        newLog();
        Record::LoadReplay(rec, "");
        EXPECT_NE(Record::replay_file, nullptr);
        EXPECT_EQ(PlatformFs::fullPath(FullFileName), c.found);
        EXPECT_EQ(newLog().find("not matched to expected"), std::string::npos) << "the level was not found";
        Record::reset();
    }
    ASSERT_EQ(::chdir(started.c_str()), 0);
}

TEST_F(RecordTest, HeaderValuesAreClampedBeforeUse)
{
    const std::string rec = dir.write(
        "wild.rec", "Header\r\nRecordVersion 3\r\nVersion elsewhere\r\nCompatLevel 42\r\n"
                    "levels/little.lvlx\r\nSumMD5 00\r\nSeed 5\r\nCheckpoint 0\r\n"
                    "StartWarp 999999\r\nReturnWarp -5\r\nLives 100000\r\nCoins -7\r\nScore -100\r\n"
                    "Stars 1000000000\r\nPlayers 99999\r\nPlayer\r\nChar 77\r\nState -3\r\n"
                    "Mount 9\r\nMountType 4\r\nHeldBonus 100000\r\nHearts 9\r\n"
                    " 0 \r\nStatus\r\nTicks 0\r\nrandCalls 2000000000\r\nScore 0\r\nnumNPCs 2\r\n"
                    "numActiveNPCs 2\r\nnumRenderNPCs 0\r\nnumRenderBlocks 0\r\nnumRenderBGOs 0\r\n"
                    "p1x 100\r\np1y 200\r\n 2 \r\nEnd\r\nLevelBeatCode 0\r\n");
    Record::LoadReplay(rec, "");
    EXPECT_EQ(static_cast<int>(g_config.compatibility_mode), static_cast<int>(Config_t::COMPATMODE_MODERN));
    EXPECT_EQ(StartWarp, maxWarps);
    EXPECT_EQ(ReturnWarp, 0);
    EXPECT_EQ(Lives, 99.0f);
    EXPECT_EQ(Coins, 0);
    EXPECT_EQ(Score, 0);
    EXPECT_EQ(numStars, 0);
    EXPECT_TRUE(Star.empty());
    EXPECT_EQ(numPlayers, 4);
    EXPECT_EQ(Player[1].Character, 1);
    EXPECT_EQ(Player[1].State, 1);
    EXPECT_EQ(Player[1].Mount, 0);
    EXPECT_EQ(Player[1].HeldBonus, 0);
    EXPECT_EQ(Player[1].Hearts, 3);

    // the draw count far out of reach is refused, not drawn up to
    startLevel();
    const auto t0 = std::chrono::steady_clock::now();
    Record::InitRecording();
    numPlayers = 1;
    stepWorld();
    const auto spent = std::chrono::steady_clock::now() - t0;
    EXPECT_LT(spent, std::chrono::seconds(5));
    EXPECT_TRUE(Record::diverged_major);
    EXPECT_LT(random_ncalls(), 10);
    EXPECT_NE(log().find("randCalls out of range (old: 2000000000"), std::string::npos);
}

TEST_F(RecordTest, AnOlderRecordWithoutMountLinesKeepsTheMount)
{
    const std::string rec =
        dir.write("v2.rec", "Header\r\nRecordVersion 2\r\nVersion old\r\nCompatLevel 2\r\n"
                            "levels/little.lvlx\r\nSumMD5 00\r\nSeed 5\r\nCheckpoint 0\r\n"
                            "StartWarp 0\r\nReturnWarp 0\r\nLives 3\r\nCoins 0\r\nScore 0\r\n"
                            "Stars 0\r\nPlayers 1\r\nPlayer\r\nChar 3\r\nState 2\r\n"
                            "MountType 2\r\n 1 \r\nEnd\r\nLevelBeatCode 0\r\n");
    numPlayers = 1;
    Player[1] = Player_t();
    Player[1].Mount = 1;
    Player[1].HeldBonus = 9;
    Player[1].Hearts = 2;
    Record::LoadReplay(rec, levelPath);
    EXPECT_EQ(Player[1].Character, 3);
    EXPECT_EQ(Player[1].State, 2);
    EXPECT_EQ(Player[1].Mount, 1);
    EXPECT_EQ(Player[1].MountType, 2);
    // a missing reserve item reads as none
    EXPECT_EQ(Player[1].HeldBonus, 0);
    // nor hearts: those of the replay's set-up stay
    EXPECT_EQ(Player[1].Hearts, 2);
    EXPECT_EQ(last_seed, 5);
    EXPECT_FALSE(Record::diverged_major);
    EXPECT_EQ(log().find("Record file header is broken"), std::string::npos);
}

TEST_F(RecordTest, AMissingReplayOrAnUnwritableRecordsFolderIsNoFault)
{
    Record::LoadReplay(dir.join("nowhere.rec"), levelPath);
    EXPECT_FALSE(Record::replaying());
    EXPECT_EQ(Record::replayOutcome(), Record::Outcome::unreadable);
    EXPECT_NE(log().find("Can't open the recording file"), std::string::npos);

    // the records folder cannot be made: a file stands where it would be
    AppPathManager::resetForTesting();
    AppPathManager::setUserDirectory(dir.join("blocked"));
    AppPathManager::initAppPath();
    // (the folder path ends with '/': its parent path is the folder itself)
    const std::filesystem::path folder =
        std::filesystem::path(AppPathManager::gameplayRecordsRootDir()).parent_path();
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder.parent_path());
    std::ofstream(folder.string(), std::ios::trunc) << "x";
    startLevel();
    Record::InitRecording();
    EXPECT_EQ(Record::record_file, nullptr);
    EXPECT_TRUE(Record::record_path.empty());
    for (int f = 0; f < 100; f++)
        stepWorld();
    Record::EndRecording();
    EXPECT_TRUE(GameIsActive);
}

TEST_F(RecordTest, TheCheckpointsOfTheLevelComeBackWithTheReplay)
{
    g_config.fix_vanilla_checkpoints = true;
    Checkpoint = levelPath;
    CheckpointsList = {3, 5};
    const std::string path = recordRun(10);
    EXPECT_NE(readFile(path).find("\r\nCheckpoint 1\r\nMultipoints 2: 3,5,\r\nStartWarp 0\r\n"),
              std::string::npos);

    Checkpoint.clear();
    CheckpointsList = {9};
    Record::LoadReplay(path, levelPath);
    EXPECT_EQ(Checkpoint, levelPath);
    EXPECT_EQ(CheckpointsList, (std::vector<int>{3, 5}));

    // a count larger than the entries listed reads what is there
    Record::reset();
    std::string text = readFile(path);
    text.replace(text.find("Multipoints 2:"), 14, "Multipoints 2000000000:");
    Record::LoadReplay(dir.write("many.rec", text), levelPath);
    EXPECT_EQ(CheckpointsList, (std::vector<int>{3, 5}));
}

} // namespace
