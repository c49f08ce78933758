// Reading and writing a sibling-fork world map of 20,000 tiles, 5,000
// scenery items, 2,000 paths, 400 level entrances and 1,000 music boxes.
// The goals: read through the WorldData adapter in at most 30 ms, written to
// a string in at most 20 ms.

#include <benchmark/benchmark.h>

#include <string>

#include "ff_textio.h"
#include "ruvok7r_world.h"

namespace
{

// Builds a world map of fixed make-up and times its way to text and back. The read benchmark
// parses a text that is written once and kept in a static, while the write benchmark builds its
// own world and saves it repeatedly into one string. The loops over i place everything by
// arithmetic alone, so each run measures the same map.
WorldData makeForkWorld()
{
    WorldData world;
    FileFormats::CreateWorldData(world);
    world.episode_title = "Capacity fork world";
    world.intro_level_file = "start.lvl";
    world.blocked_characters = {false, true};
    world.credits = "Made by the bench\nThanks";
    world.head_k7r.k7r_list = {"a", "b"};
    for (int i = 0; i < 20000; ++i)
    {
        WorldTerrainTile t;
        t.id = static_cast<uint32_t>(1 + i % 400);
        // 200 columns by 100 rows: tile 201 is at (32, 32).
        t.x = (i % 200) * 32;
        t.y = (i / 200) * 32;
        // Holds for 1,819 of the tiles; the others keep the default layer.
        if (i % 11 == 0)
            t.layer = "Water";
        world.tiles.push_back(t);
    }
    for (int i = 0; i < 5000; ++i)
    {
        WorldScenery s;
        s.id = static_cast<uint32_t>(1 + i % 100);
        // 100 columns by 50 rows, shifted by 16: item 101 is at (80, 80).
        s.x = (i % 100) * 64 + 16;
        s.y = (i / 100) * 64 + 16;
        world.scenery.push_back(s);
    }
    for (int i = 0; i < 2000; ++i)
    {
        WorldPathTile p;
        p.id = static_cast<uint32_t>(1 + i % 50);
        // 100 columns by 20 rows on the tiles' own grid, so each path lies on a tile.
        p.x = (i % 100) * 32;
        p.y = (i / 100) * 32;
        world.paths.push_back(p);
    }
    for (int i = 0; i < 400; ++i)
    {
        WorldLevelTile l;
        l.id = static_cast<uint32_t>(1 + i % 30);
        l.x = (i % 20) * 96;
        l.y = (i / 20) * 96;
        l.level_file = "level-" + std::to_string(i) + ".lvl";
        l.title = "Level " + std::to_string(i);
        // Runs through -1, 0 and 1 in turn.
        l.top_exit = i % 3 - 1;
        l.open_conditions[0].values = {1, 0};
        l.game_start = i == 0;
        if (i % 10 == 0)
            l.enter_conditions = {{"stars", "3"}};
        // These 20 levels also have the condition above, as a multiple of 20 is one of 10.
        if (i % 20 == 0)
            l.movement.nodes = {{0, 0, 1}, {32, 0, 2}};
        world.levels.push_back(l);
    }
    for (int i = 0; i < 1000; ++i)
    {
        WorldMusicBox m;
        m.id = static_cast<uint32_t>(1 + i % 60);
        m.x = (i % 50) * 128;
        m.y = (i / 50) * 128;
        // 40 of the boxes name a file of their own.
        if (i % 25 == 0)
            m.music_file = "theme-" + std::to_string(i) + ".ogg";
        world.music_boxes.push_back(m);
    }
    return world;
}

const std::string& forkWorldText()
{
    static const std::string text = []
    {
        WorldData copy = makeForkWorld();
        // Given the same 69 as the write benchmark, so both deal with the same form of text.
        return FileFormats::WriteRuvoK7RWldText(copy, 69);
    }();
    return text;
}

void BM_ReadForkWorld(benchmark::State& state)
{
    std::string text = forkWorldText();
    WorldData world;
    for (auto _ : state)
    {
        // Each pass needs a new input to start at the top of the text; world is handed in again as
        // the last pass left it.
        Qel_FileFormats_misc::RawTextInput in(&text);
        if (!FileFormats::ReadRuvoK7RWldFile(in, world))
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(world.tiles.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    state.counters["tiles"] = static_cast<double>(world.tiles.size());
}
BENCHMARK(BM_ReadForkWorld)->Unit(benchmark::kMillisecond);

void BM_WriteForkWorld(benchmark::State& state)
{
    WorldData world = makeForkWorld();
    std::string out;
    for (auto _ : state)
    {
        // Empties the text but not the string object, so the size taken after the loop is that of
        // one pass.
        out.clear();
        Qel_FileFormats_misc::RawTextOutput o(&out);
        FileFormats::WriteRuvoK7RWldFile(o, world, 69);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(out.size()));
    state.counters["text_bytes"] = static_cast<double>(out.size());
}
BENCHMARK(BM_WriteForkWorld)->Unit(benchmark::kMillisecond);

} // namespace
