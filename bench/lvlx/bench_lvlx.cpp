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

namespace
{

LevelData makeFullLevel()
{
    LevelData level;
    FileFormats::CreateLevelData(level);
    level.title = "Capacity level";
    level.stars = 3;
    for (LevelSection& s : level.sections)
    {
        s.size_left = -200000 + s.id * 20000;
        s.size_right = s.size_left + 8000;
        s.size_top = -200600;
        s.size_bottom = -200000;
        s.music_id = static_cast<uint32_t>(1 + s.id % 50);
        s.background = static_cast<uint32_t>(1 + s.id % 60);
    }
    for (uint32_t p = 1; p <= 2; ++p)
    {
        PlayerPoint point = FileFormats::CreateLvlPlayerPoint(p);
        point.x = -199900 + static_cast<int32_t>(p) * 32;
        point.y = -200100;
        level.start_points.push_back(point);
    }
    for (int i = 3; i < 255; ++i)
    {
        LevelLayer layer;
        layer.name = "Layer " + std::to_string(i);
        layer.hidden = i % 7 == 0;
        level.layers.push_back(layer);
    }
    for (int i = 0; i < 20000; ++i)
    {
        LevelBlock b;
        b.id = static_cast<uint32_t>(1 + i % 638);
        b.x = -200000 + (i % 250) * 32;
        b.y = -200600 + (i / 250) * 32;
        b.w = 32;
        b.h = 32;
        if (i % 9 == 0)
            b.layer = "Layer " + std::to_string(3 + i % 250);
        if (i % 25 == 0)
            b.contents = -10;
        if (i % 40 == 0)
            b.event_hit = "Event " + std::to_string(i % 252);
        level.blocks.push_back(b);
    }
    for (int i = 0; i < 8000; ++i)
    {
        LevelBGO g;
        g.id = static_cast<uint32_t>(1 + i % 190);
        g.x = -200000 + (i % 200) * 64;
        g.y = -200600 + (i / 200) * 32;
        if (i % 5 == 0)
            g.z_offset = 0.5;
        level.bgo.push_back(g);
    }
    for (int i = 0; i < 5000; ++i)
    {
        LevelNPC n;
        n.id = static_cast<unsigned long long>(1 + i % 292);
        n.x = -200000 + (i % 100) * 48;
        n.y = -200600 + (i / 100) * 32;
        n.direction = i % 2 ? 1 : -1;
        if (i % 10 == 0)
            n.message = "Hello: \"traveller\"; the door is east.";
        if (i % 13 == 0)
        {
            n.generator = true;
            n.generator_period = 30;
        }
        if (i % 7 == 0)
            n.event_die = "Event " + std::to_string(i % 252);
        level.npc.push_back(n);
    }
    for (int i = 0; i < 2000; ++i)
    {
        LevelDoor d;
        d.entrance_x = -200000 + (i % 100) * 64;
        d.entrance_y = -200300;
        d.exit_x = -180000 + (i % 100) * 64;
        d.exit_y = -180300;
        d.type = 1 + i % 2;
        d.entrance_direction = 3;
        d.exit_direction = 1;
        if (i % 50 == 0)
            d.level_file = "next" + std::to_string(i) + ".lvlx";
        level.doors.push_back(d);
    }
    for (int i = 3; i < 255; ++i)
    {
        LevelRuvo64Event e = FileFormats::CreateLvlEvent();
        e.name = "Event " + std::to_string(i - 3);
        e.layers_show = {"Layer " + std::to_string(i)};
        e.layers_hide = {"Layer " + std::to_string(3 + (i + 1) % 252)};
        e.sets[0].music_id = 4;
        e.sets[1].position_left = -2;
        if (i % 3 == 0)
        {
            LevelEvent_MoveLayer m;
            m.name = "Layer " + std::to_string(i);
            m.speed_x = 1.5;
            e.move_layers.push_back(m);
        }
        e.trigger = i + 1 < 255 ? "Event " + std::to_string(i - 2) : "";
        e.trigger_delay = 10;
        level.events.push_back(e);
    }
    return level;
}

const LevelData& fullLevel()
{
    static const LevelData level = makeFullLevel();
    return level;
}

const std::string& fullLevelText()
{
    static const std::string text = []
    {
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
    static const std::string text = []
    {
        LevelData copy = fullLevel();
        std::string out;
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
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

void BM_WriteFullLevel(benchmark::State& state)
{
    LevelData level = fullLevel();
    std::string out;
    for (auto _ : state)
    {
        FileFormats::WriteExtendedLvlFileRaw(level, out);
        benchmark::DoNotOptimize(out.data());
    }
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
        Qel_FileFormats_misc::TextFileInput in;
        if (!in.open(path) || !FileFormats::ReadExtendedLvlFile(in, level))
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(level.blocks.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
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
        LevelData level;
        Qel_FileFormats_misc::RawTextInput in(&text);
        if (!FileFormats::ReadExtendedLvlFile(in, level))
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(level.blocks.data());
        state.PauseTiming();
        {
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
            switch (i % 4)
            {
            case 0:
            case 1:
            {
                LevelBlock b;
                b.id = static_cast<uint32_t>(1 + i % 600);
                b.x = -200000 + (i % 500) * 32;
                b.y = -200600 + (i / 500) * 32;
                b.w = b.h = 32;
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
