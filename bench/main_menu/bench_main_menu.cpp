// The title screen: one headless MenuLoop frame over the default pack's intro
// level with six demo players (goal 1 ms), and the episode scan of 1,000
// episodes of two maps each on its thread while the menu runs its frames
// (goal: no menu frame over the 15.6 ms frame period; the scan's time and
// the slowest frame are reported as counters).

#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "AppPath/app_path.h"
#include "config/config_update.h"
#include "support/null_platform.h"
#include "fontman/font_manager.h"
#include "globals/globals.h"
#include "globals/physics.h"
#include "globals/setup_vars.h"
#include "graphics/screens/screens.h"
#include "main/episode_list/episode_list.h"
#include "main/front_end/main_menu.h"
#include "main/front_end/menu_setup.h"
#include "main/game_main/asset_loading.h"
#include "main/program/seams.h"
#include "player/player.h"

namespace
{
using Clock = std::chrono::steady_clock;

struct Scene
{
    NullPlatform_t platform;

    explicit Scene(const std::string& pack)
    {
        ConfigResetAll();
        initAll();
        XRender::TargetW = 800;
        XRender::TargetH = 600;
        InitScreens();
        installSceneSeams();
        SetupPhysics();
        SizableBlocks();
        SetupVars();
        FontManager::initFallback();
        installFrontEndSeams();
        AppPathManager::setCurrentAssetPack("bench", pack);
        GameIsActive = true;
        GameMenu = true;
        MenuMode = MENU_MAIN;
        mainMenuEntry();
    }
    ~Scene()
    {
        joinListScan();
        removeFrontEndSeams();
        FontManager::quit();
        GameIsActive = false;
    }
};

void BM_MenuFrameSixDemoPlayers(benchmark::State& state)
{
    Scene scene(std::string(VELTRANE_PACK_DIR) + "/");
    // the demo players come in and run before the frames are timed
    for (int i = 0; i < 120; i++)
        MenuLoop();
    for (auto _ : state)
        MenuLoop();
    state.counters["players"] = numPlayers;
}
BENCHMARK(BM_MenuFrameSixDemoPlayers)->Unit(benchmark::kMicrosecond);

void BM_ScanThousandEpisodesWhileTheMenuRuns(benchmark::State& state)
{
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / "veltrane-bench-menu";
    fs::remove_all(root);
    fs::create_directories(root);
    fs::copy(VELTRANE_PACK_DIR, root / "pack", fs::copy_options::recursive);
    for (int i = 0; i < 1000; i++)
    {
        const fs::path dir = root / "pack" / "worlds" / ("bench-" + std::to_string(i));
        fs::create_directories(dir);
        for (const char* name : {"a.wldx", "b.wldx"})
        {
            FILE* f = std::fopen((dir / name).c_str(), "w");
            std::fprintf(f, "HEAD\nTL:\"Bench %d %s\";\nHEAD_END\n", i, name);
            std::fclose(f);
        }
    }

    Scene scene((root / "pack").string() + "/");
    double slowest = 0, scan = 0;
    int frames = 0;
    for (auto _ : state)
    {
        const auto start = Clock::now();
        startFindWorlds(MENU_1PLAYER);
        MenuMode = MENU_1PLAYER;
        do
        {
            const auto f0 = Clock::now();
            MenuLoop();
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - f0).count();
            slowest = std::max(slowest, ms);
            frames++;
        } while (loading.load() != 0);
        scan = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        MenuLoop();
        benchmark::DoNotOptimize(NumSelectWorld);
    }
    state.counters["scan_ms"] = scan;
    state.counters["slowest_frame_ms"] = slowest;
    state.counters["frames"] = frames;
    state.counters["entries"] = NumSelectWorld;
    fs::remove_all(root);
}
BENCHMARK(BM_ScanThousandEpisodesWhileTheMenuRuns)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace

BENCHMARK_MAIN();
