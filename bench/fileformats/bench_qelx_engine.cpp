// Parsing and writing speed of the extended text format: a level-like text of
// 100,000 elements read into a LevelData and written back.

#include <benchmark/benchmark.h>

#include <string>

#include "level_like_schema.h"

namespace
{

// Generates a level text once, on the first call, and times reading it into a LevelData and
// writing it back. Half of the elements are blocks, a quarter background objects and a quarter
// NPCs, interleaved as they are created but kept in a list for each kind. Both benchmarks start
// from this text: the reader parses it in every pass, the writer parses it once before its loop.
const std::string& bigLevelText()
{
    static const std::string text = []
    {
        LevelData level;
        FileFormats::CreateLevelData(level);
        level.title = "Benchmark level";
        for (int i = 0; i < 100000; ++i)
        {
            switch (i % 4)
            {
            case 0:
            case 1:
            {
                LevelBlock b;
                b.id = static_cast<uint32_t>(1 + i % 600);
                // Positions follow a grid of 500 columns: i = 501 is column 1 of row 1, at x =
                // -199968 and y = -200568. The cells of the other kinds stay empty.
                b.x = -200000 + (i % 500) * 32;
                b.y = -200600 + (i / 500) * 32;
                b.w = b.h = 32;
                // Blocks have i % 4 of 0 or 1, so this holds for multiples of 20 alone: 5,000
                // blocks carry an event name.
                if (i % 10 == 0)
                    b.event_hit = "hit " + std::to_string(i);
                level.blocks.push_back(b);
                break;
            }
            case 2:
            {
                LevelBGO g;
                g.id = static_cast<uint32_t>(1 + i % 190);
                g.x = i;
                g.y = -i;
                g.z_offset = 0.25;
                level.bgo.push_back(g);
                break;
            }
            default:
            {
                LevelNPC n;
                n.id = static_cast<unsigned long long>(1 + i % 300);
                n.x = i * 2;
                n.y = i * 3;
                n.direction = 1;
                // One NPC in five gets a message. Its colon, quotes and semicolons are also marks
                // of the format itself, so the text exercises their escaping both ways.
                n.message = i % 20 == 3 ? "Hello: \"friend\"; how are you?" : "";
                level.npc.push_back(n);
                break;
            }
            }
        }
        std::string out;
        Qel_FileFormats_misc::RawTextOutput o(&out);
        fz::writeLevel(o, level);
        return out;
    }();
    return text;
}

void BM_QelxParseLevel100k(benchmark::State& state)
{
    // A copy, because the input takes a pointer to a string that is not const.
    std::string text = bigLevelText();
    for (auto _ : state)
    {
        // Made anew in each pass, so that reading starts at the beginning of the text.
        Qel_FileFormats_misc::RawTextInput in(&text, "bench.lvlx");
        LevelData level;
        bool ok = fz::readLevel(in, level);
        benchmark::DoNotOptimize(ok);
        // 50,000 is the number of i below 100,000 with i % 4 of 0 or 1; a parse that loses blocks
        // does not pass as a fast one.
        if (!ok || level.blocks.size() != 50000)
            state.SkipWithError("parse failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    state.counters["elements"] = 100000;
}
BENCHMARK(BM_QelxParseLevel100k)->Unit(benchmark::kMillisecond);

void BM_QelxWriteLevel100k(benchmark::State& state)
{
    std::string text = bigLevelText();
    Qel_FileFormats_misc::RawTextInput in(&text, "bench.lvlx");
    LevelData level;
    fz::readLevel(in, level);
    for (auto _ : state)
    {
        std::string out;
        // Room for a text as long as the one read, so that growing the string does not weigh on
        // the timing.
        out.reserve(text.size());
        Qel_FileFormats_misc::RawTextOutput o(&out);
        benchmark::DoNotOptimize(fz::writeLevel(o, level));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_QelxWriteLevel100k)->Unit(benchmark::kMillisecond);

} // namespace
