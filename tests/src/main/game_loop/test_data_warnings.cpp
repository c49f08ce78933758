// A level and its script that raise warnings in every frame, played through
// the level frame for a few thousand frames: the log stays small, each
// warning is written once with its count at the run's end as the cap has
// room, and the cap of lines a second holds on the frame clock, also for a
// test play that starts the level again run after run.

#include "game_loop_fixture.h"

#include <map>
#include <regex>
#include <sstream>

#include "Logger/log_run.h"
#include "graphics/level_draw/level_draw_hooks.h"
#include "main/program/program_services.h"
#include "script/vesk/vesk_hooks.h"

namespace
{

constexpr int c_frames = 3000;
constexpr uint64_t c_frameMs = 1000 / 64;

class FrameLogClock : public LogRunClock_t
{
public:
    uint64_t ms = 0;
    uint64_t milliseconds() const override { return ms; }
};

// Reads every offset of the player and NPC records, writes unknown global
// addresses and refused record offsets, queues more texts than the render
// pool holds (one in an unknown font) and more level events than their queue.
std::string floodScript()
{
    std::ostringstream s;
    s << "#0\n";
    for (int off = 0; off < 390; off++)
        s << "$p,LoadPlayerVar,0," << off << ",0,0,0,b\n";
    for (int off = 0; off < 344; off++)
        s << "$n,LoadNPCVar,10," << off << ",0,-1,0,b\n";
    for (int a = 0xB25000; a < 0xB25020; a++)
    {
        s << "MemAssign," << a << ",0,0,0,0,w\n";
        s << "$g,LoadGlobalVar," << a << ",0,0,0,0,f\n";
    }
    s << "PlayerMemSet,0,93,0,1,0,b\n"; // 0x5D: a refused byte
    s << "NPCMemSet,10,184,0,1,0,w\n";  // 0xB8: a removed part
    s << "ShowText,0,20,20,99,0,unknown font\n";
    for (int i = 0; i < 600; i++)
        s << "ShowText,0,20,40,3,0,line\n";
    for (int i = 0; i < 300; i++)
        s << "TriggerRuvoEvent,0,0,0,0,0,Ping\n";
    return s.str();
}

// One section with a floor across, the player, a coin, one event.
std::string floodLevel()
{
    std::ostringstream s;
    s << "HEAD\nTL:\"Flood\";\nHEAD_END\n"
      << "SECTION\nSC:0;L:-200000;T:-200600;R:-199000;B:-200000;MZ:1;BG:1;\nSECTION_END\n"
      << "STARTPOINT\nID:1;X:-199968;Y:-200118;D:1;\nSTARTPOINT_END\nBLOCK\n";
    for (int x = -200000; x < -199000; x += 32)
        s << "ID:1;X:" << x << ";Y:-200064;W:32;H:32;\n";
    s << "BLOCK_END\nNPC\nID:10;X:-199300;Y:-200096;D:-1;\nNPC_END\n"
      << "LAYERS\nLR:\"Default\";\nLR:\"Destroyed Blocks\";HD:1;\nLR:\"Spawned NPCs\";\nLAYERS_END\n"
      << "EVENTS_CLASSIC\nET:\"Ping\";\nEVENTS_CLASSIC_END\n";
    return s.str();
}

class DataWarnings : public GameLoopTest
{
protected:
    FrameLogClock logClock;

    void SetUp() override
    {
        GameLoopTest::SetUp();
        g_levelDrawHooks.veskRenderStart = veskRenderStart;
        g_levelDrawHooks.veskRenderEnd = veskRenderEnd;
        g_levelDrawHooks.veskRender = veskRender;
        g_levelDrawHooks.veskRenderHud = veskRenderHud;
        LogRun_setClock(&logClock);
        dir.write("flood.lvlx", floodLevel());
        dir.write("flood/veskdll.txt", floodScript());
        testPlayer[1].Character = 1;
        ASSERT_TRUE(startLevelRun(dir.join("flood.lvlx"), 1)) << MessageText;
    }

    void TearDown() override
    {
        veskShutdown();
        LogRun_setClock(nullptr);
        g_levelDrawHooks.veskRenderStart = nullptr;
        g_levelDrawHooks.veskRenderEnd = nullptr;
        g_levelDrawHooks.veskRender = nullptr;
        g_levelDrawHooks.veskRenderHud = nullptr;
        GameLoopTest::TearDown();
    }

    // The lines of the log so far (it stays open).
    size_t linesSoFar() const
    {
        const std::string text = TestSupport::TempDir::read(logFile);
        return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
    }

    // The messages of the log (without their time and level).
    std::vector<std::string> messages() const
    {
        std::vector<std::string> out;
        std::istringstream in(log());
        std::string line;
        while (std::getline(in, line))
        {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            const size_t at = line.find("]: ");
            out.push_back(at == std::string::npos ? line : line.substr(at + 3));
        }
        return out;
    }
};

TEST_F(DataWarnings, EveryFrameWarningIsWrittenOnceWithItsCount)
{
    int frames = 0;
    for (; frames < c_frames && LivingPlayers(); frames++)
    {
        GameLoop();
        logClock.ms += c_frameMs;
    }
    ASSERT_EQ(frames, c_frames) << "the player lived through the run";
    const size_t beforeEnd = linesSoFar();
    veskReset(); // the run ends: the counts are written as the cap has room

    const std::vector<std::string> got = messages();
    const std::string repeated = "Repeated ";
    std::map<std::string, int> written;        // each text as first written
    std::map<std::string, std::string> counts; // each text's count line
    // what the fixture's own level start wrote comes before the script's load
    const auto start =
        std::find_if(got.begin(), got.end(),
                     [](const std::string& m) { return m.find("flood/veskdll.txt") != std::string::npos; });
    ASSERT_NE(start, got.end());
    ASSERT_GT(got.end() - start, 2);
    // the lines of the run, the last one (what was not written) apart
    for (auto it = std::next(start); it != std::prev(got.end()); ++it)
    {
        const std::string& m = *it;
        if (m.rfind(repeated, 0) == 0)
        {
            const size_t at = m.find(": ");
            counts[m.substr(at + 2)] =
                m.substr(repeated.size(), m.find(' ', repeated.size()) - repeated.size());
        }
        else
            written[m]++;
    }

    // the warnings the data raises every frame, one of each kind, by the
    // beginning of its text
    const char* const expected[] = {
        "MemEmu: Unknown SInt16 address to write: 0xb25000",
        "MemEmu: Unknown Float address to read: <Global> 0xb2501f",
        "MemEmu: Unknown Player_t::Uint8 address to read: 0x1",
        "MemEmu: Unknown Controls_t::Uint8 address to read: 0x1",
        "MemEmu: Attempt to read player address 0x5d (invalid byte hacking)",
        "MemEmu: Unknown Player_t::Uint8 address to read: 0x5d",
        "MemEmu: Attempt to set player address 0x5d to ",
        "MemEmu: Read type missmatched at NPC_t ",
        "MemEmu: Attempt to set NPC address 0xb8 (removed part of DefaultLocation)",
        "VeskRender: the render pool is full",
        "Event queue full: event ",
    };
    for (const char* e : expected)
    {
        const auto found = std::find_if(written.begin(), written.end(),
                                        [&](const auto& w) { return w.first.rfind(e, 0) == 0; });
        ASSERT_NE(found, written.end()) << e;
        EXPECT_EQ(found->second, 1) << e;
    }

    // no text is written twice, every count told is of a text written, in
    // every frame, and the whole log stays small
    for (const auto& w : written)
        EXPECT_EQ(w.second, 1) << w.first;
    for (const auto& c : counts)
    {
        EXPECT_EQ(written.count(c.first), 1u) << c.first;
        EXPECT_GE(std::stoll(c.second), c_frames) << c.first;
    }
    EXPECT_LT(got.size(), 2 * written.size() + 100);
    EXPECT_LT(got.size(), 6000u) << "a flood would be millions of lines";

    // the run's end took one second's lines: the counts that fitted, then the
    // line that tells the others; the cap let every text out in the run's
    // seconds, so that line holds only the repeats of the counts left out
    const size_t endLines = got.size() - beforeEnd;
    EXPECT_EQ(endLines, LogRun::c_linesPerSecond);
    EXPECT_EQ(counts.size(), endLines - 1);
    std::smatch m;
    const std::regex tally(
        R"(^(\d+) more messages of (\d+) kinds were not written in this run \(at most 50 lines a second are\)$)");
    ASSERT_TRUE(std::regex_match(got.back(), m, tally)) << got.back();
    const size_t untold = written.size() - counts.size();
    EXPECT_EQ(std::stoull(m[2].str()), untold);
    EXPECT_GE(std::stoull(m[1].str()), untold * (c_frames - 1));
}

TEST_F(DataWarnings, TheCapHoldsNewLinesToItsRateOnTheFrameClock)
{
    // the clock stands still: a second's worth of frames within one second
    for (int f = 0; f < 64 && LivingPlayers(); f++)
        GameLoop();
    // the run ends in the same second: nothing of its end finds room
    const size_t beforeEnd = linesSoFar();
    veskReset();
    EXPECT_EQ(linesSoFar(), beforeEnd);
    // the next run's end, a second later, tells first what this one could not
    logClock.ms += 1000;
    veskReset();
    const std::vector<std::string> got = messages();

    size_t plain = 0;
    for (const std::string& m : got)
        plain += m.rfind("Repeated ", 0) != 0;
    // the cap's lines, a few lines of the levels' start, the runs' summary
    EXPECT_LE(plain, LogRun::c_linesPerSecond + 25);
    EXPECT_NE(
        got.back().find("more messages of 1 earlier runs were not written (at most 50 lines a second are)"),
        std::string::npos)
        << got.back();
}

// A test play of a level whose script writes the player's record every
// frame, its death flag among it (no player lives after the first frame, and
// the test starts the level again at once), or kills the player (who falls
// for 200 frames first). Run after run, every line of the log, the counts and
// last lines of the runs among them, keeps to the cap of its second of game
// time, through the level pass and the test run's restart.
TEST_F(DataWarnings, ALevelThatRestartsOverAndOverKeepsItsLinesToTheCap)
{
    constexpr int c_restartFrames = 2000;
    struct Case
    {
        const char* name;
        const char* death;
        int minRuns;
    };
    const Case cases[] = {
        {"dead by its record, again every frame", "PlayerMemSet,0,316,1,0,0,w\n", c_restartFrames},
        {"killed at its start, again after the fall", "Kill,0,0,0,0,0,once\n", c_restartFrames / 210},
    };
    // more warnings every frame than the cap lets out in a second
    std::ostringstream flood;
    flood << "#0\n";
    for (int off = 0; off < 200; off++)
        flood << "$p,LoadPlayerVar,0," << off << ",0,0,0,b\n";
    // the level the program logs at unless told otherwise (a level start's
    // own debug lines are not the script's)
    UpdateLogLevel(Qel_LogLevel::Info);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        dir.write("restart.lvlx", floodLevel());
        dir.write("restart/veskdll.txt", flood.str() + c.death);
        CmdLineSetup_t setup;
        setup.testLevelMode = true;
        setup.testLevelPath = dir.join("restart.lvlx");
        setup.testNumPlayers = 1;
        ProgramModes_t modes;
        modes.setup = &setup;
        setupTestRun(setup);
        ASSERT_TRUE(TestLevel);

        // the game seconds from here on, and the log's lines in each
        logClock.ms = 1000 * (logClock.ms / 1000 + 1);
        size_t lines = linesSoFar();
        std::vector<size_t> perSecond;
        auto nextFrame = [&]
        {
            logClock.ms += c_frameMs;
            if (logClock.ms % 1000 < c_frameMs)
            {
                const size_t now = linesSoFar();
                perSecond.push_back(now - lines);
                lines = now;
            }
        };

        // the level mode of the mode loop, pass after pass
        int frames = 0;
        int runs = 0;
        while (frames < c_restartFrames)
        {
            ASSERT_TRUE(modes.levelEntry());
            runs++;
            bool dead = false;
            while (!dead && frames < c_restartFrames)
            {
                modes.levelLoop();
                frames++;
                nextFrame();
                dead = !modes.livingPlayers();
            }
            if (dead)
                modes.everyonesDead();
            modes.levelEnd();
            ASSERT_TRUE(GameIsActive);
            ASSERT_TRUE(TestLevel) << "the test starts the level again";
        }
        EXPECT_GE(runs, c.minRuns);
        ASSERT_GE(perSecond.size(), static_cast<size_t>(c_restartFrames * c_frameMs / 1000 - 1));
        for (size_t second = 0; second < perSecond.size(); second++)
            EXPECT_LE(perSecond[second], LogRun::c_linesPerSecond) << "game second " << second;
    }

    // what the runs could not tell within the cap is told as it has room
    const std::vector<std::string> got = messages();
    EXPECT_NE(
        std::find_if(got.begin(), got.end(),
                     [](const std::string& m)
                     { return m.find("earlier runs were not written (at most 50") != std::string::npos; }),
        got.end());
}

} // namespace
