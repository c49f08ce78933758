// The rules of the level frame headless, with nothing of the drawing: the
// demo level with a scripted player, no drawing, window, audio or input
// device. "x_realtime" is the speed as a multiple of real time (64.1 frames
// a second).
#include <benchmark/benchmark.h>

#include <string>

#include "core/render.h"
#include "gameplay/scene.h"
#include "globals/globals.h"
#include "globals/physics.h"
#include "globals/setup_vars.h"
#include "graphics/scene_logic/graphics_logic.h"
#include "graphics/screens/screens.h"
#include "main/level_file/level_load.h"
#include "main/level_frame/level_frame.h"

namespace
{
constexpr double c_realTimeFps = 64.1;

// walk both ways near the start, jumping now and then
Controls_t scriptedButtons(int frame)
{
    Controls_t c;
    const int phase = (frame / 120) % 4;
    c.Right = phase == 0 || phase == 1;
    c.Left = phase == 2 || phase == 3;
    c.Run = phase == 1 || phase == 3;
    c.Jump = frame % 50 < 15;
    return c;
}

bool startLevel(const std::string& path)
{
    GameIsActive = true;
    Score = 0;
    Coins = 0;
    Lives = 3;
    levelRunPlayers(1);
    if (!OpenLevel(path))
        return false;
    levelRunStart();
    return true;
}

void BM_LevelRules_DemoLevel(benchmark::State& state)
{
    static bool setUp = false;
    if (!setUp)
    {
        setUp = true;
        setSceneBackend(&sceneLogicBackend());
        setInitAllScreensHook(resetSceneViewports, resetSceneScreens);
        initAll();
        XRender::TargetW = 800;
        XRender::TargetH = 600;
        InitScreens();
        for (int A = 1; A <= 4; A++)
            testPlayer[A].Character = 1;
        SetupPhysics();
        SizableBlocks();
        SetupVars();
    }

    const std::string path = std::string(VELTRANE_PACK_SOURCE) + "/worlds/lantern-trail/level-1.lvlx";
    if (!startLevel(path))
    {
        state.SkipWithError("the level did not load");
        return;
    }
    const LevelFrameSteps_t steps;
    int frame = 0;
    int restarts = 0;
    for (auto _ : state)
    {
        if (!levelRunContinues())
        {
            state.PauseTiming();
            startLevel(path);
            frame = 0;
            restarts++;
            state.ResumeTiming();
        }
        Player[1].Controls = scriptedButtons(frame++);
        LevelFrameRules(steps);
    }
    // the level restarts when the player died
    state.counters["restarts"] = restarts;
    int active = 0;
    for (int A = 1; A <= numNPCs; A++)
        active += NPC[A].Active ? 1 : 0;
    state.counters["active_npcs"] = active;
    const double frames = static_cast<double>(state.iterations());
    state.counters["frames_per_s"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    state.counters["x_realtime"] = benchmark::Counter(frames / c_realTimeFps, benchmark::Counter::kIsRate);
}
} // namespace

BENCHMARK(BM_LevelRules_DemoLevel)->Unit(benchmark::kMicrosecond);
