// Reading and writing a sibling-fork level at the game's capacity: 20,000
// blocks, 8,000 background objects, 5,000 NPCs, 2,000 warps and 100 events.
// The goals: read into a LevelData in at most 60 ms, written to a string in
// at most 40 ms.

#include <benchmark/benchmark.h>

#include <string>

#include "ff_textio.h"
#include "lvl_callbacks.h"
#include "ruvok7r_level.h"
#include "support/capacity_level.h"

namespace
{

// The shared capacity level with 100 layers and 100 events (the built-in three
// among them), as a fork level holds it
LevelData makeForkLevel()
{
    LevelData level = BenchSupport::makeCapacityLevel(97);
    level.name_overrides = {"Run", "Jump"};
    // the fork writes only warps with both their ends
    for (LevelDoor& d : level.doors)
        d.entrance_set = d.exit_set = true;
    for (LevelNPC& n : level.npc)
        n.generator_period_frames = n.generator_period * 65 / 10;
    for (LevelRuvo64Event& e : level.events)
        e.trigger_delay_frames = e.trigger_delay * 65 / 10;
    return level;
}

const LevelData& forkLevel()
{
    static const LevelData level = makeForkLevel();
    return level;
}

const std::string& forkLevelText()
{
    static const std::string text = []
    {
        LevelData copy = forkLevel();
        return FileFormats::WriteRuvoK7RLvlText(copy, 69);
    }();
    return text;
}

void BM_ReadForkLevel(benchmark::State& state)
{
    std::string text = forkLevelText();
    LevelData level;
    for (auto _ : state)
    {
        FileFormats::CreateLevelData(level);
        Qel_FileFormats_misc::RawTextInput in(&text);
        if (!FileFormats::ReadRuvoK7RLvlFile(in, QelFL_make_load_callbacks(level)))
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(level.blocks.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    state.counters["blocks"] = static_cast<double>(level.blocks.size());
}
BENCHMARK(BM_ReadForkLevel)->Unit(benchmark::kMillisecond);

void BM_WriteForkLevel(benchmark::State& state)
{
    LevelData level = forkLevel();
    std::string out;
    for (auto _ : state)
    {
        out.clear();
        Qel_FileFormats_misc::RawTextOutput o(&out);
        FileFormats::WriteRuvoK7RLvlFile(o, level, 69);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(out.size()));
    state.counters["text_bytes"] = static_cast<double>(out.size());
}
BENCHMARK(BM_WriteForkLevel)->Unit(benchmark::kMillisecond);

} // namespace
