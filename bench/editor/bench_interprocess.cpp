// The external editor's channel on the main thread: storing and consuming
// 900 commands (goal: at most 1 ms in all) and the per-frame presence step
// while nothing is due (goal: at most 100 ns).

#include <benchmark/benchmark.h>

#include "editor/interprocess/integrator.h"
#include "editor/interprocess/intproc.h"

#include <string>

namespace
{

void BM_StoreAndConsume900Commands(benchmark::State& state)
{
    const std::string text = "BLOCK_PLACE\\nSOME;ITEM:1;TEXT\\n";
    for (auto _ : state)
    {
        for (int i = 0; i < 900; i++)
            IntProc::storeCommand(text.data(), text.size(), IntProc::PlaceItem);
        IntProc::Command_t cmd;
        while (IntProc::hasCommand() && IntProc::popCommand(cmd))
            benchmark::DoNotOptimize(cmd.text.data());
    }
    state.counters["goal_ms"] = 1;
}
BENCHMARK(BM_StoreAndConsume900Commands)->Unit(benchmark::kMillisecond);

class QuietClient : public PresenceClient
{
public:
    void init(const std::string&, const PresenceHandlers_t&) override {}
    void update(const PresenceRecord_t&) override {}
    void clear() override {}
    void runCallbacks() override {}
    void shutdown() override {}
};

uint32_t frozenClock()
{
    return 5000;
}

void BM_IdlePresenceSync(benchmark::State& state)
{
    QuietClient client;
    setPresenceClientForTesting(&client);
    setPresenceTicksForTesting(frozenClock);
    Integrator::initIntegrations(true, "bench");
    Integrator::sync();
    for (auto _ : state)
        Integrator::sync();
    Integrator::quitIntegrations();
    setPresenceTicksForTesting(nullptr);
    setPresenceClientForTesting(nullptr);
    state.counters["goal_ns"] = 100;
}
BENCHMARK(BM_IdlePresenceSync)->Unit(benchmark::kNanosecond);

} // namespace
