// A level and its script that raise warnings in every frame, played through
// the level frame for a few thousand frames: the log stays small, each
// warning is written once with its count at the run's end, and the cap of
// new lines a second holds on the frame clock.

#include "game_loop_fixture.h"

#include <map>
#include <sstream>

#include "Logger/log_run.h"
#include "graphics/level_draw/level_draw_hooks.h"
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
    veskReset(); // the run ends: the counts are written

    const std::vector<std::string> got = messages();
    const std::string repeated = "Repeated ";
    std::map<std::string, int> written;        // each text as first written
    std::map<std::string, std::string> counts; // each text's count line
    // what the fixture's own level start wrote comes before the script's load
    const auto start =
        std::find_if(got.begin(), got.end(),
                     [](const std::string& m) { return m.find("flood/veskdll.txt") != std::string::npos; });
    ASSERT_NE(start, got.end());
    for (auto it = start; it != got.end(); ++it)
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
        ASSERT_TRUE(counts.count(found->first)) << e;
        EXPECT_GE(std::stoll(counts[found->first]), c_frames) << e;
    }

    // no text is written twice, and the whole log stays small
    for (const auto& w : written)
        EXPECT_EQ(w.second, 1) << w.first;
    EXPECT_LE(counts.size(), written.size());
    EXPECT_LT(got.size(), 2 * written.size() + 100);
    EXPECT_LT(got.size(), 6000u) << "a flood would be millions of lines";
    EXPECT_EQ(std::count_if(got.begin(), got.end(),
                            [](const std::string& m)
                            { return m.find("were not written in this run") != std::string::npos; }),
              0)
        << "the cap let every text out in the run's seconds";
}

TEST_F(DataWarnings, TheCapHoldsNewLinesToItsRateOnTheFrameClock)
{
    // the clock stands still: a second's worth of frames within one second
    for (int f = 0; f < 64 && LivingPlayers(); f++)
        GameLoop();
    veskReset();
    const std::vector<std::string> got = messages();

    size_t plain = 0;
    for (const std::string& m : got)
        plain += m.rfind("Repeated ", 0) != 0;
    // the cap's lines, a few lines of the levels' start, the run's summary
    EXPECT_LE(plain, LogRun::c_linesPerSecond + 25);
    EXPECT_NE(got.back().find("were not written in this run (at most 50 new ones a second are)"),
              std::string::npos)
        << got.back();
}

} // namespace
