// Writing and reading an extended-format level filled to the game's capacity:
// 20,000 blocks, 8,000 background objects, 5,000 NPCs, 2,000 warps, 255 layers
// and 255 events. Reports the time per level and the text rate in bytes/s.
// Also a large level text of 100,000 placed elements read through the real
// level schema, for the parsing rate of the streaming engine.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "ff_textio.h"
#include "file_formats_dispatch.h"
#include "lvl_callbacks.h"
#include "lvlx_file.h"
#include "ruvo64_level.h"
#include "support/capacity_level.h"

namespace
{

// Times reading and writing of whole level texts, in the extended and the legacy format, from
// memory and through a temporary file. The sample levels and their texts live in function-local
// statics, so each is built once, at its first use, and later benchmarks share it. Each benchmark
// fetches its text before its loop, which keeps that building out of the measured time. Inside the
// loop a new input or output object starts each pass at the beginning of the text. Except in the
// first-load runs, the reads fill one LevelData again and again.
const LevelData& fullLevel()
{
    // 252 events are asked for on top of the built-in three, which gives 255.
    static const LevelData level = BenchSupport::makeCapacityLevel(252);
    return level;
}

const std::string& fullLevelText()
{
    static const std::string text = []
    {
        // The writer works on a copy, so nothing it may change in its argument reaches the shared
        // level.
        LevelData copy = fullLevel();
        std::string out;
        FileFormats::WriteExtendedLvlFileRaw(copy, out);
        return out;
    }();
    return text;
}

// The capacity level in the legacy format, as the legacy writer makes it.
const std::string& fullLegacyText()
{
    // The lambda is called on the spot, and the static keeps its result: the level is written at
    // the first call only, and later calls return the same string.
    static const std::string text = []
    {
        LevelData copy = fullLevel();
        std::string out;
        // The output object holds a pointer to out, so out has to be declared first and outlive
        // it.
        Qel_FileFormats_misc::RawTextOutput o(&out);
        FileFormats::WriteRuvo64LvlFile(o, copy, 64);
        return out;
    }();
    return text;
}

// A file in the temporary folder holding the text, made once.
std::string fileOf(const std::string& text, const char* name)
{
    const std::string path = std::string(P_tmpdir) + "/" + name;
    // The stream is a temporary that closes at the end of this statement, so the whole text is in
    // the file before the path is returned. Binary mode keeps line ends as they are, and the file
    // has exactly text.size() bytes. An existing file of that name is replaced.
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

void BM_WriteFullLevel(benchmark::State& state)
{
    // Copied ahead of the loop, so the passes measure the writing alone.
    LevelData level = fullLevel();
    std::string out;
    for (auto _ : state)
    {
        FileFormats::WriteExtendedLvlFileRaw(level, out);
        benchmark::DoNotOptimize(out.data());
    }
    // The length left after the last pass stands for every pass, so the rate holds only while a
    // pass leaves one level's text in out.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(out.size()));
    state.counters["text_bytes"] = static_cast<double>(out.size());
}
BENCHMARK(BM_WriteFullLevel)->Unit(benchmark::kMillisecond);

void BM_ReadFullLevel(benchmark::State& state)
{
    std::string text = fullLevelText();
    LevelData level;
    for (auto _ : state)
    {
        // A new input for each pass, as the previous one has been read to its end. It points at
        // text, which must stay unchanged and alive meanwhile.
        Qel_FileFormats_misc::RawTextInput in(&text);
        if (!FileFormats::ReadExtendedLvlFile(in, level))
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(level.blocks.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    state.counters["blocks"] = static_cast<double>(level.blocks.size());
}
BENCHMARK(BM_ReadFullLevel)->Unit(benchmark::kMillisecond);

// The goals: a capacity level in under 20 ms, at least 100 MB/s.
void BM_ReadFullLevelFromFile(benchmark::State& state)
{
    const std::string& text = fullLevelText();
    const std::string path = fileOf(text, "veltrane-bench-full.lvlx");
    LevelData level;
    for (auto _ : state)
    {
        // Opening the file belongs to the pass and is timed with the parsing.
        Qel_FileFormats_misc::TextFileInput in;
        if (!in.open(path) || !FileFormats::ReadExtendedLvlFile(in, level))
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(level.blocks.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    // Removed only after the loop, since each pass opens the file again.
    std::remove(path.c_str());
}
BENCHMARK(BM_ReadFullLevelFromFile)->Unit(benchmark::kMillisecond);

void BM_ReadFullLegacyLevel(benchmark::State& state)
{
    std::string text = fullLegacyText();
    LevelData level;
    for (auto _ : state)
    {
        Qel_FileFormats_misc::RawTextInput in(&text);
        // The callbacks fill this level, so it is reset before each read. The reset counts towards
        // the measured time.
        FileFormats::CreateLevelData(level);
        if (!FileFormats::OpenLevelFileT(in, QelFL_make_load_callbacks(level)))
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(level.blocks.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    state.counters["blocks"] = static_cast<double>(level.blocks.size());
}
BENCHMARK(BM_ReadFullLegacyLevel)->Unit(benchmark::kMillisecond);

void BM_ReadFullLegacyLevelFromFile(benchmark::State& state)
{
    const std::string& text = fullLegacyText();
    const std::string path = fileOf(text, "veltrane-bench-full.lvl");
    LevelData level;
    for (auto _ : state)
    {
        Qel_FileFormats_misc::TextFileInput in;
        FileFormats::CreateLevelData(level);
        if (!in.open(path) || !FileFormats::OpenLevelFileT(in, QelFL_make_load_callbacks(level)))
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(level.blocks.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    std::remove(path.c_str());
}
BENCHMARK(BM_ReadFullLegacyLevelFromFile)->Unit(benchmark::kMillisecond);

// The first load of a program: the lists start without storage (the loads
// above reuse what the previous load grew).
void BM_ReadFullLevelFirstLoad(benchmark::State& state)
{
    std::string text = fullLevelText();
    for (auto _ : state)
    {
        // Declared inside the loop, so each pass has to allocate the storage of its lists.
        LevelData level;
        Qel_FileFormats_misc::RawTextInput in(&text);
        if (!FileFormats::ReadExtendedLvlFile(in, level))
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(level.blocks.data());
        state.PauseTiming();
        {
            // The move hands the lists to gone, which frees them at the closing brace while the
            // clock is stopped. What is left for the destructor of level, which runs with the
            // clock on, is next to nothing.
            LevelData gone = std::move(level);
        }
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ReadFullLevelFirstLoad)->Unit(benchmark::kMillisecond);

void BM_ReadFullLegacyLevelFirstLoad(benchmark::State& state)
{
    std::string text = fullLegacyText();
    for (auto _ : state)
    {
        LevelData level;
        Qel_FileFormats_misc::RawTextInput in(&text);
        FileFormats::CreateLevelData(level);
        if (!FileFormats::OpenLevelFileT(in, QelFL_make_load_callbacks(level)))
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(level.blocks.data());
        state.PauseTiming();
        {
            // As in the extended first load, the lists are freed here with the clock stopped.
            LevelData gone = std::move(level);
        }
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ReadFullLegacyLevelFirstLoad)->Unit(benchmark::kMillisecond);

// Saving a legacy level of 40,000 blocks already in order (as every legacy
// file read back is): the kept sort order must not cost quadratic time.
void BM_SaveSortedLegacyLevel(benchmark::State& state)
{
    LevelData level;
    FileFormats::CreateLevelData(level);
    for (int i = 0; i < 40000; ++i)
    {
        LevelBlock b;
        b.id = 1;
        // Fills column by column, so x never falls and y rises within a column: block 199 is at
        // (0, 6368), block 200 at (32, 0) and the last one at (6368, 6368).
        b.x = (i / 200) * 32;
        b.y = (i % 200) * 32;
        b.w = b.h = 32;
        b.meta.array_id = static_cast<uint32_t>(i + 1);
        level.blocks.push_back(b);
    }
    std::string out;
    for (auto _ : state)
    {
        out.clear();
        Qel_FileFormats_misc::RawTextOutput o(&out);
        // Each pass saves a new copy, so an order or number set by one save can't help the next.
        // The copying is timed too.
        LevelData copy = level;
        FileFormats::WriteRuvo64LvlFile(o, copy, 64);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_SaveSortedLegacyLevel)->Unit(benchmark::kMillisecond);

void BM_ReadFullLevelHeader(benchmark::State& state)
{
    std::string text = fullLevelText();
    LevelData level;
    for (auto _ : state)
    {
        Qel_FileFormats_misc::RawTextInput in(&text);
        // Runs over the same text as the full reads, so the two times can be compared.
        FileFormats::ReadExtendedLvlFileHeaderT(in, level);
        benchmark::DoNotOptimize(level.title.data());
    }
}
BENCHMARK(BM_ReadFullLevelHeader)->Unit(benchmark::kMicrosecond);

// 100,000 placed elements (blocks, background objects and NPCs) in one section.
const std::string& bigLevelText()
{
    static const std::string text = []
    {
        LevelData level;
        FileFormats::CreateLevelData(level);
        level.title = "Benchmark level";
        for (int i = 0; i < 100000; ++i)
        {
            // Of every four elements two are blocks, one is a background object and one an NPC:
            // 50,000, 25,000 and 25,000.
            switch (i % 4)
            {
            case 0:
            case 1:
            {
                LevelBlock b;
                b.id = static_cast<uint32_t>(1 + i % 600);
                // A grid of 500 columns and 200 rows in steps of 32. Only the cells whose i falls
                // to a block are filled: i = 501 gives (-199968, -200568).
                b.x = -200000 + (i % 500) * 32;
                b.y = -200600 + (i / 500) * 32;
                b.w = b.h = 32;
                // Only blocks with i divisible by 4 can meet this, so it holds for every multiple
                // of 20: 5,000 blocks, each with an event name of its own.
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
                n.id = static_cast<unsigned long long>(1 + i % 292);
                n.x = i * 2;
                n.y = i * 3;
                n.direction = 1;
                // Each such i also leaves 3 when divided by 4, so 5,000 NPCs carry the message.
                // Its quotes, colon and semicolon are marks of the format itself, which makes the
                // writer escape them and the reader undo that.
                if (i % 20 == 3)
                    n.message = "Hello: \"friend\"; how are you?";
                level.npc.push_back(n);
                break;
            }
            }
        }
        std::string out;
        FileFormats::WriteExtendedLvlFileRaw(level, out);
        return out;
    }();
    return text;
}

void BM_ReadLevel100kElements(benchmark::State& state)
{
    std::string text = bigLevelText();
    LevelData level;
    for (auto _ : state)
    {
        Qel_FileFormats_misc::RawTextInput in(&text);
        // The total is checked on every pass. As level is not reset here, a read that added to the
        // old lists would give 200,000 on the second pass and fail.
        if (!FileFormats::ReadExtendedLvlFile(in, level) ||
            level.blocks.size() + level.bgo.size() + level.npc.size() != 100000)
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(level.blocks.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    state.counters["text_bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_ReadLevel100kElements)->Unit(benchmark::kMillisecond);

} // namespace
