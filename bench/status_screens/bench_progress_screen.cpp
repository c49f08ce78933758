// The progress screen's cost inside a long loop when it draws nothing: one
// iteration is 100,000 calls (the goal: under 20 ms).

#include <benchmark/benchmark.h>

#include "support/null_platform.h"
#include "gameplay/host.h"
#include "graphics/scene_gfx/loading_screen.h"
#include "main/status_screens/progress_screen.h"

namespace
{
class FixedHost : public HostBackend_t
{
public:
    uint64_t ms = 0;
    void doEvents() override {}
    uint64_t ticksMs() override { return ms; }
    void resetFrameTimer() override {}
    void rumble(int, int, float) override {}
    void rumbleAll(int, float) override {}
    void speedRunBossDead() override {}
};

constexpr int c_calls = 100000;

void run(benchmark::State& state, uint64_t now, int loadCoins, double from, double to)
{
    NullPlatform_t platform;
    FixedHost host;
    host.ms = now;
    setHostBackend(&host);
    const std::string message = "Scanning levels...";
    for (auto _ : state)
    {
        LoadCoins = loadCoins;
        for (int i = 0; i < c_calls; i++)
            IndicateProgress(0, from + (to - from) * i / c_calls, message);
        benchmark::DoNotOptimize(LoadCoins);
    }
    if (platform.render.repaints != 0)
        state.SkipWithError("a call drew a frame");
    setHostBackend(nullptr);
}

// within the first second, the estimate within a second as well
void BM_ProgressQuiet(benchmark::State& state)
{
    run(state, 500, 0, 0.75, 1.0);
}

// a long task between two redraws: the quarter second was drawn already
void BM_ProgressSamePhase(benchmark::State& state)
{
    run(state, 5100, 0, 0.0, 1.0);
}
} // namespace

BENCHMARK(BM_ProgressQuiet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProgressSamePhase)->Unit(benchmark::kMillisecond);
