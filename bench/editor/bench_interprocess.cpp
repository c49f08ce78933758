// The external editor's channel on the main thread: storing and consuming
// 900 commands (goal: at most 1 ms in all), the per-frame presence step
// while nothing is due (goal: at most 100 ns), and a 10 MB level sent in 1,000
// parts (goal: ready within 200 ms of its last part; timed here from its first
// byte, an upper bound).

#include <benchmark/benchmark.h>

#include "editor/interprocess/editor_pipe.h"
#include "editor/interprocess/integrator.h"
#include "editor/interprocess/intproc.h"

#include "Utils/base64.h"

#include <atomic>
#include <string>
#include <thread>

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

// Bytes the reader takes as fast as it can; the replies are dropped.
class ReadyBytes : public PipeTransport
{
public:
    std::string bytes;
    std::atomic<size_t> at{0};

    int get() override
    {
        const size_t i = at++;
        return i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : -1;
    }
    bool writeLine(const std::string&) override { return true; }
};

std::string wireWord(const std::string& message)
{
    std::string word;
    util::base64_encode(word, reinterpret_cast<const unsigned char*>(message.data()), message.size());
    return word + "\n";
}

void BM_TenMegabyteLevelInThousandParts(benchmark::State& state)
{
    ReadyBytes transport;
    transport.bytes = wireWord("SEND_LVLX_PARTS: level.lvlx");
    const std::string part(10 * 1024, 'x');
    for (int i = 0; i < 1000; i++)
        transport.bytes += wireWord(part);
    transport.bytes += wireWord("PARSE_LVLX");

    for (auto _ : state)
    {
        transport.at = 0;
        IntProc::initForTesting(&transport, EditorPipe::c_maxWordBytes, EditorPipe::c_maxLevelBytes);
        while (!IntProc::hasLevelData())
            std::this_thread::yield();
        state.PauseTiming();
        while (!IntProc::peerGone())
            std::this_thread::yield();
        IntProc::quitForTesting();
        state.ResumeTiming();
    }
    state.counters["goal_ms"] = 200;
}
BENCHMARK(BM_TenMegabyteLevelInThousandParts)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
