// The default pack's Script Garden with 4,990 more sprites placed by its
// load-time section, played through the level frame headless. "first_frame"
// times the first frame after the load (the clean-up of the 5,000 expired
// load-time commands; goal: 1 ms); "allocs_per_frame" counts the heap
// allocations of a steady frame, after a second of play (goal: none).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "control/controls.h"
#include "control/controls_hooks.h"
#include "core/render.h"
#include "globals/globals.h"
#include "globals/physics.h"
#include "globals/setup_vars.h"
#include "graphics/level_draw/level_draw_hooks.h"
#include "graphics/scene_logic/draw_queues.h"
#include "graphics/screens/screens.h"
#include "main/game_loop/game_loop.h"
#include "main/game_loop/level_run.h"
#include "main/game_main/asset_loading.h"
#include "main/level_frame/level_frame.h"
#include "main/program/seams.h"
#include "script/vesk/sprites.h"
#include "script/vesk/vesk_hooks.h"
#include "support/alloc_counter.h"
#include "support/null_platform.h"

namespace
{

// Plays a scripted level without a window and measures its frames. The pack's level is copied to a
// temporary folder, and thousands of extra placing commands are put into its script. Both
// benchmarks create the null platform first, then load the level through startGarden and drive it
// with GameLoop, and shut the script side down at the end. The engine set-up and the folder are
// made once per process and shared, while the level is loaded anew on each start.
constexpr int c_extraSprites = 4990;

void setUpHeadless()
{
    // Both benchmarks come through here, and the library may call each more than once; the hooks
    // and tables set below stay in place between calls.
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
    g_levelDrawHooks.veskRenderStart = veskRenderStart;
    g_levelDrawHooks.veskRenderEnd = veskRenderEnd;
    g_levelDrawHooks.veskRender = veskRender;
    g_levelDrawHooks.veskRenderHud = veskRenderHud;
    g_levelDrawHooks.builtInHudHidden = veskHudHidden;
    // Gives the player empty controls each time the hook runs, so the play doesn't depend on
    // input.
    Controls::g_hooks.recordSync = [] { Player[1].Controls = Controls_t(); };
    Controls::g_hotkeysPressed.fill(-1);
    testPlayer[1].Character = 1;
    SetupPhysics();
    SizableBlocks();
    SetupVars();
}

// The garden copied into a folder of this process, its load-time section
// placing the ball over the whole section.
std::string gardenLevel()
{
    // Owned by the static below, so the folder lasts for all loads and is removed when the process
    // ends. The process id in its name keeps two runs at once apart.
    struct Folder
    {
        std::filesystem::path path =
            std::filesystem::temp_directory_path() / ("veltrane-bench-garden-" + std::to_string(::getpid()));
        ~Folder()
        {
            // With an error code remove_all reports a failure instead of throwing, which in a
            // destructor would end the program.
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    };
    static const Folder folder;
    const std::filesystem::path pack = std::filesystem::path(VELTRANE_PACK_DIR) / "levels";
    // Creates the outer folder as well, so it must come before the copies.
    std::filesystem::create_directories(folder.path / "script-garden");
    std::filesystem::copy_file(pack / "script-garden.lvlx", folder.path / "script-garden.lvlx",
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::copy_file(pack / "script-garden" / "lantern.png",
                               folder.path / "script-garden" / "lantern.png",
                               std::filesystem::copy_options::overwrite_existing);

    std::ifstream in(pack / "script-garden" / "veskdll.txt");
    std::stringstream script;
    script << in.rdbuf();
    std::string text = script.str();
    std::string places;
    // 100 columns 15 apart and 50 rows 8 apart: i = 101 gives (-199935, -200542), and the last, i
    // = 4989, gives (-198615, -200158).
    for (int i = 0; i < c_extraSprites; i++)
        places += "PlaceSprite,0,1," + std::to_string(-199950 + (i % 100) * 15) + "," +
                  std::to_string(-200550 + (i / 100) * 8) + ",0,ball\n";
    // The script must hold this line exactly as written here: the new commands go in right behind
    // it and so land in the same section.
    const std::string after = "PlaceSprite,0,1,-199700,-200300,0,ball\n";
    text.insert(text.find(after) + after.size(), places);
    std::ofstream(folder.path / "script-garden" / "veskdll.txt", std::ios::trunc) << text;
    return (folder.path / "script-garden.lvlx").string();
}

bool startGarden()
{
    setUpHeadless();
    GameIsActive = true;
    GameMenu = false;
    LevelSelect = false;
    // The files are written at the first start only; later starts load them again.
    static const std::string path = gardenLevel();
    return startLevelRun(path, 1);
}

void BM_ScriptGardenFirstFrame(benchmark::State& state)
{
    NullPlatform_t platform;
    platform.render.record = false;
    double total = 0;
    int64_t frames = 0;
    for (auto _ : state)
    {
        // Only the first frame after a load is wanted, so each pass loads the level again with the
        // clock stopped.
        state.PauseTiming();
        if (!startGarden())
        {
            state.SkipWithError("the level did not load");
            // SkipWithError does not leave the loop by itself.
            return;
        }
        state.ResumeTiming();
        // A second clock around GameLoop alone, free of the cost of pausing and resuming the
        // library's timer.
        const auto begin = std::chrono::steady_clock::now();
        GameLoop();
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
        frames++;
    }
    state.counters["first_frame_ms"] = frames ? total / static_cast<double>(frames) : 0.0;
    state.counters["sprites"] = static_cast<double>(gSpriteMan.CountSprites());
    veskShutdown();
}
BENCHMARK(BM_ScriptGardenFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_ScriptGardenSteadyFrame(benchmark::State& state)
{
    NullPlatform_t platform;
    platform.render.record = false;
    if (!startGarden())
    {
        state.SkipWithError("the level did not load");
        return;
    }
    // a second of play first: the queues and lists reach their size
    for (int i = 0; i < 64; i++)
        GameLoop();
    uint64_t allocations = 0;
    int64_t frames = 0;
    for (auto _ : state)
    {
        // Taken right before and after the frame, so allocations made by the benchmark loop itself
        // are not counted.
        const uint64_t before = bench::allocationCount();
        GameLoop();
        allocations += bench::allocationCount() - before;
        frames++;
    }
    state.counters["allocs_per_frame"] =
        frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0.0;
    state.counters["sprites"] = static_cast<double>(gSpriteMan.CountSprites());
    veskShutdown();
}
BENCHMARK(BM_ScriptGardenSteadyFrame)->Unit(benchmark::kMillisecond);

} // namespace
