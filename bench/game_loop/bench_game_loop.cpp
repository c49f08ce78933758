// The level frame headless (null platform: no window, no audio device) on the
// demo level and on a generated capacity level with 5,000 NPCs and 20,000
// blocks, with a scripted player: walking both ways near the start, with
// every NPC kept awake as if a screen showed it, and running through the
// level. "x_realtime" is the speed as a multiple of real time (64.1 frames a
// second); "allocs_per_frame" counts the heap allocations of the timed
// frames, after a second of play, against a goal of none.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "control/controls.h"
#include "control/controls_hooks.h"
#include "support/null_platform.h"
#include "core/render.h"
#include "main/game_loop/game_loop.h"
#include "main/game_loop/level_run.h"
#include "main/level_frame/level_frame.h"
#include "main/game_main/asset_loading.h"
#include "globals/globals.h"
#include "globals/physics.h"
#include "globals/setup_vars.h"
#include "graphics/level_draw/level_draw.h"
#include "graphics/scene_logic/graphics_logic.h"
#include "graphics/scene_logic/draw_queues.h"
#include "main/program/seams.h"
#include "graphics/screens/screens.h"
#include "npc/npc_queues.h"
#include "support/alloc_counter.h"

namespace
{

constexpr double c_realTimeFps = 64.1;

int activeNPCs()
{
    int n = 0;
    for (int A = 1; A <= numNPCs; A++)
        n += NPC[A].Active ? 1 : 0;
    return n;
}

int s_frame = 0;
bool s_runThrough = false;

// walk both ways near the start, jumping now and then; or run right all the way
void feedInput()
{
    Controls_t c;
    const int phase = (s_frame / 120) % 4;
    c.Right = s_runThrough || phase == 0 || phase == 1;
    c.Left = !s_runThrough && (phase == 2 || phase == 3);
    c.Run = s_runThrough || phase == 1 || phase == 3;
    c.Jump = s_frame % 50 < 15;
    Player[1].Controls = c;
}

// what the screen logic does for an NPC it shows, for every NPC of the level
void keepEveryNPCAwake()
{
    for (int A = 1; A <= numNPCs; A++)
    {
        NPC_t& n = NPC[A];
        if (n.Generator || n.Hidden)
            continue;
        n.TimeLeft = 100;
        if (!n.Active)
        {
            n.Active = true;
            NPCQueues::update(A);
        }
    }
}

void setUpHeadless()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    initAll();
    XRender::TargetW = 800;
    XRender::TargetH = 600;
    InitScreens();
    resetDrawCaches();
    installSceneSeams();
    Controls::g_hooks.recordSync = feedInput;
    Controls::g_hotkeysPressed.fill(-1);
    for (int A = 1; A <= 4; A++)
        testPlayer[A].Character = 1;
    SetupPhysics();
    SizableBlocks();
    SetupVars();
}

bool startLevel(const std::string& path)
{
    GameIsActive = true;
    GameMenu = false;
    LevelSelect = false;
    Score = 0;
    Coins = 0;
    Lives = 3;
    s_frame = 0;
    return startLevelRun(path, 1);
}

// 2,000 columns: a ground of two rows and eight floors above it make 20,000
// blocks; 5,000 walkers, shell creatures and coins stand on the floors.
std::string capacityLevel()
{
    // one file per process, removed when it ends: two runs side by side must
    // not write over each other's level
    struct File
    {
        std::string path = (std::filesystem::temp_directory_path() /
                            ("veltrane-bench-capacity-" + std::to_string(::getpid()) + ".lvlx"))
                               .string();
        ~File()
        {
            std::error_code ec;
            std::filesystem::remove(path, ec);
        }
    };
    static const File file;
    const std::string& path = file.path;
    std::ofstream out(path, std::ios::trunc);
    constexpr int columns = 2000;
    constexpr int left = -200000;
    const int right = left + 32 * columns;
    out << "HEAD\nTL:\"Capacity\";\nHEAD_END\nSECTION\nSC:0;L:" << left << ";T:-201600;R:" << right
        << ";B:-200000;MZ:1;BG:1;\nSECTION_END\nSTARTPOINT\nID:1;X:" << left + 96
        << ";Y:-200118;D:1;\nSTARTPOINT_END\n";
    out << "BLOCK\n";
    auto floorY = [](int f) { return f == 0 ? -200064 : -200064 - 160 * f; };
    for (int c = 0; c < columns; c++)
    {
        out << "ID:1;X:" << left + 32 * c << ";Y:-200064;W:32;H:32;\n";
        out << "ID:2;X:" << left + 32 * c << ";Y:-200032;W:32;H:32;\n";
    }
    for (int f = 1; f <= 8; f++)
    {
        for (int c = 0; c < columns; c++)
        {
            out << "ID:1;X:" << left + 32 * c << ";Y:" << floorY(f) << ";W:32;H:32;\n";
        }
    }
    out << "BLOCK_END\nNPC\n";
    const int types[] = {1, 4, 10};
    for (int n = 0; n < maxNPCs; n++)
    {
        const int f = n % 9;
        const int x = left + 256 + (n / 9) * 112;
        out << "ID:" << types[n % 3] << ";X:" << x << ";Y:" << floorY(f) - 32 << ";D:" << ((n % 2) ? 1 : -1)
            << ";\n";
    }
    out << "NPC_END\nLAYERS\nLR:\"Default\";\nLR:\"Destroyed Blocks\";HD:1;\nLR:\"Spawned "
           "NPCs\";\nLAYERS_END\n";
    return path;
}

enum class Play
{
    NearStart,
    AllAwake,
    RunThrough,
};

void runLevel(benchmark::State& state, const std::string& path, Play play = Play::NearStart)
{
    setUpHeadless();
    NullPlatform_t platform;
    // the drawing calls are not kept: a test's record would grow all run long
    platform.render.record = false;
    s_runThrough = play == Play::RunThrough;
    GodMode = play == Play::RunThrough;
    if (!startLevel(path))
    {
        state.SkipWithError("the level did not load");
        return;
    }
    auto frame = [&]()
    {
        if (play == Play::AllAwake)
            keepEveryNPCAwake();
        GameLoop();
        s_frame++;
    };

    // a second of play first: the level settles and its lists reach their size
    for (int i = 0; i < 64 && levelRunContinues(); i++)
        frame();

    int64_t frames = 0;
    int restarts = 0;
    double furthest = 0;
    const double startX = Player[1].Location.X;
    uint64_t allocations = 0;
    int64_t counted = 0;
    int settling = 0;
    for (auto _ : state)
    {
        furthest = std::max(furthest, std::abs(Player[1].Location.X - startX));
        // a run that reached the far wall starts over from the left
        const bool throughTheLevel = play == Play::RunThrough &&
                                     Player[1].Location.X + Player[1].Location.Width >= level[0].Width - 64;
        if (!levelRunContinues() || throughTheLevel)
        {
            state.PauseTiming();
            startLevel(path);
            restarts++;
            settling = 64;
            state.ResumeTiming();
        }
        const uint64_t before = bench::allocationCount();
        frame();
        // a restarted level settles for a second before its frames count as steady
        if (settling > 0)
            settling--;
        else
        {
            allocations += bench::allocationCount() - before;
            counted++;
        }
        frames++;
    }
    GodMode = false;
    s_runThrough = false;
    state.counters["allocs_per_frame"] =
        counted ? static_cast<double>(allocations) / static_cast<double>(counted) : 0.0;
    // the level restarts when the player died; how far the player got from the start
    state.counters["restarts"] = restarts;
    state.counters["walked"] = furthest;
    state.counters["active_npcs"] = activeNPCs();
    state.counters["npcs"] = numNPCs;
    state.counters["blocks"] = numBlock;
    state.counters["frames_per_s"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    state.counters["x_realtime"] =
        benchmark::Counter(static_cast<double>(frames) / c_realTimeFps, benchmark::Counter::kIsRate);
}

void BM_GameLoop_DemoLevel(benchmark::State& state)
{
    runLevel(state, std::string(VELTRANE_PACK_SOURCE) + "/worlds/lantern-trail/level-1.lvlx");
}

const std::string& capacityLevelPath()
{
    static const std::string path = capacityLevel();
    return path;
}

void BM_GameLoop_CapacityLevel(benchmark::State& state)
{
    runLevel(state, capacityLevelPath());
}

void BM_GameLoop_CapacityLevelAllAwake(benchmark::State& state)
{
    runLevel(state, capacityLevelPath(), Play::AllAwake);
}

// the player cannot be hurt, so the run goes on through the crowd
void BM_GameLoop_CapacityLevelRunThrough(benchmark::State& state)
{
    runLevel(state, capacityLevelPath(), Play::RunThrough);
}

} // namespace

BENCHMARK(BM_GameLoop_DemoLevel)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GameLoop_CapacityLevel)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GameLoop_CapacityLevelAllAwake)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GameLoop_CapacityLevelRunThrough)->Unit(benchmark::kMicrosecond);
