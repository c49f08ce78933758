// Saving a capacity level (20,000 blocks, 5,000 NPCs, 8,000 background
// objects, 2,000 warps, 1,000 water boxes, 255 layers and events) in each
// format, sorts included (goal 50 ms): the first save of the unsorted level
// and the saves of the sorted one; and a capacity world (goal 30 ms).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include <unistd.h>

#include "config/config_update.h"
#include "editor/editor.h"
#include "editor/editor_save.h"
#include "globals/globals.h"
#include "globals/physics.h"
#include "globals/setup_vars.h"
#include "layers/events.h"
#include "layers/layers.h"
#include "main/trees/tree_world.h"
#include "main/trees/trees.h"
#include "mechanics/layer_registry.h"
#include "npc/npc_queues.h"

namespace
{
// Fills the global level or world arrays up to their limits and times SaveLevel and SaveWorld on
// them. The target path holds the process id, so two runs side by side do not write over each
// other's file, and each benchmark removes its file at the end. A save leaves the level sorted, so
// the level benchmark either rebuilds it before each timed save or saves it once before the loop.
// The world is built once and saved again and again as it stands.
std::string scratch(const char* name)
{
    return "/tmp/veltrane-bench-save-" + std::to_string(getpid()) + "-" + name;
}

// Can be called again in the middle of a run: the trees and queues are emptied first, and each
// slot gets a fresh object before its fields are set, so nothing of the saved level carries over.
void capacityLevel()
{
    UpdateConfig();
    SetupVars();
    SetupPhysics();
    treeLevelCleanAll();
    NPCQueues::clear();
    LevelName = "Capacity";
    numSections = 21;
    // The last two values are the bottom and right edges, not sizes: section 1 runs from x = 20000
    // to x = 32800. The objects below start at x and y values that lie in section 0.
    for (int s = 0; s < numSections; ++s)
        level[s] = SpeedlessLocation_t{s * 20000.0, 0, 6400, s * 20000.0 + 12800};
    // 255 layers have the indices 0 to 254, which still fit the uint8_t that blocks and events
    // store.
    numLayers = 255;
    for (int l = 0; l < numLayers; ++l)
    {
        Layer[l] = Layer_t();
        Layer[l].Name = l == 0 ? "Default" : "Layer " + std::to_string(l);
    }
    numEvents = 255;
    for (int e = 0; e < numEvents; ++e)
    {
        InitializeEvent(Events[e]);
        Events[e].Name = "Event " + std::to_string(e);
        Events[e].ShowLayer.push_back(static_cast<uint8_t>(e % 255));
    }
    numBlock = maxBlocks;
    // The remainders throw neighbours in the array far apart: block 1 lands at (7919, 2329) and
    // block 2 at (3038, 4658). The products are plain int; at i = 20,000 the larger one is
    // 2,094,580,000, and from i = 20,506 on it would overflow.
    for (int i = 1; i <= numBlock; ++i)
    {
        Block[i] = Block_t();
        Block[i].Type = 1 + i % 600;
        Block[i].Layer = static_cast<uint8_t>(i % 255);
        // scattered, so the first save sorts for real
        Block[i].Location = newLoc((i * 7919) % 12800, (i * 104729) % 6400, 32, 32);
    }
    numBackground = 8000;
    for (int i = 1; i <= numBackground; ++i)
    {
        Background[i] = Background_t();
        Background[i].Type = 1 + i % 190;
        Background[i].Layer = 0;
        Background[i].Location = SpeedlessLocation_t{static_cast<double>((i * 37) % 12800),
                                                     static_cast<double>((i * 53) % 6400), 32, 32};
        // The priority is brought up to date by this call and not by the assignments, so it comes
        // after them.
        Background[i].UpdateSortPriority();
    }
    numNPCs = maxNPCs;
    for (int i = 1; i <= numNPCs; ++i)
    {
        NPC[i] = NPC_t();
        NPC[i].Type = 1 + i % 290;
        NPC[i].Layer = 0;
        NPC[i].Location = newLoc((i * 71) % 12800, (i * 29) % 6400, 32, 32);
    }
    numWarps = maxWarps;
    for (int i = 1; i <= numWarps; ++i)
    {
        Warp[i] = Warp_t();
        Warp[i].EntrancePlaced = Warp[i].ExitPlaced = true;
        Warp[i].Entrance = SpeedlessLocation_t{i * 32.0, 0, 32, 32};
        Warp[i].Exit = SpeedlessLocation_t{i * 32.0, 64, 32, 32};
        Warp[i].Layer = 0;
    }
    numWater = maxWater;
    for (int i = 1; i <= numWater; ++i)
    {
        Water[i] = Water_t();
        Water[i].Location = SpeedlessLocation_t{i * 40.0, 100, 64, 64};
        Water[i].Layer = 0;
    }
    // These calls take no arguments and work from the global arrays and counts, so they have to
    // follow the last fill.
    syncLayersTrees_AllBlocks();
    syncLayers_AllBGOs();
    syncLayers_AllNPCs();
    LevelEditor = true;
}

void BM_SaveCapacityLevel(benchmark::State& state)
{
    const int format = static_cast<int>(state.range(0));
    const bool sorted = state.range(1) != 0;
    const std::string path = scratch(format == 0 ? "level.lvlx" : "level.lvl");
    capacityLevel();
    // This untimed save does the sorting, so the loop below meets a level already in order.
    if (sorted)
        SaveLevel(path, format, 64);
    for (auto _ : state)
    {
        // The timed save sorts the arrays in place. Without the rebuild, the second pass would
        // already measure the sorted case; the pause keeps the rebuild out of the result.
        if (!sorted)
        {
            state.PauseTiming();
            capacityLevel();
            state.ResumeTiming();
        }
        if (!SaveLevel(path, format, 64))
            state.SkipWithError("the save failed");
    }
    std::remove(path.c_str());
    LevelEditor = false;
    state.counters["goal_ms"] = 50;
}
// arguments: the format, and whether the level was saved (sorted) before
BENCHMARK(BM_SaveCapacityLevel)
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond);

void BM_SaveCapacityWorld(benchmark::State& state)
{
    const int format = static_cast<int>(state.range(0));
    const std::string path = scratch(format == 0 ? "world.wldx" : "world.wld");
    treeWorldCleanAll();
    WorldName = "Capacity";
    numTiles = maxTiles;
    // Lays the tiles out in rows of 200: tile 401 is in column 1 of row 2, at (32, 64). Slot 0 is
    // not used, so the first row starts at column 1. The other world objects follow the same
    // scheme with their own row lengths and steps.
    for (int i = 1; i <= numTiles; ++i)
    {
        Tile[i] = Tile_t();
        Tile[i].Type = 1 + i % 300;
        Tile[i].X = (i % 200) * 32;
        Tile[i].Y = (i / 200) * 32;
    }
    numScenes = maxScenes;
    for (int i = 1; i <= numScenes; ++i)
    {
        Scene[i] = Scene_t();
        Scene[i].Type = 1 + i % 60;
        Scene[i].X = (i % 100) * 16;
        Scene[i].Y = (i / 100) * 16;
    }
    numWorldPaths = maxWorldPaths;
    for (int i = 1; i <= numWorldPaths; ++i)
    {
        WorldPath[i] = WorldPath_t();
        WorldPath[i].Type = 1 + i % 30;
        WorldPath[i].Location = TinyLocation_t{(i % 100) * 32, (i / 100) * 32, 32, 32};
    }
    numWorldLevels = maxWorldLevels;
    for (int i = 1; i <= numWorldLevels; ++i)
    {
        WorldLevel[i] = WorldLevel_t();
        WorldLevel[i].Type = 1 + i % 30;
        // Each level gets a file name and a title of its own, so the save writes strings that
        // differ.
        WorldLevel[i].FileName = "level-" + std::to_string(i) + ".lvlx";
        WorldLevel[i].LevelName = "Level " + std::to_string(i);
        WorldLevel[i].Location = TinyLocation_t{(i % 20) * 64, (i / 20) * 64, 32, 32};
    }
    numWorldMusic = maxWorldMusic;
    for (int i = 1; i <= numWorldMusic; ++i)
    {
        WorldMusic[i] = WorldMusic_t();
        WorldMusic[i].Type = 1 + i % 16;
        WorldMusic[i].Location = TinyLocation_t{(i % 50) * 32, (i / 50) * 32, 32, 32};
    }
    for (auto _ : state)
        if (!SaveWorld(path, format, 64))
            state.SkipWithError("the save failed");
    std::remove(path.c_str());
    state.counters["goal_ms"] = 30;
}
BENCHMARK(BM_SaveCapacityWorld)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
} // namespace
