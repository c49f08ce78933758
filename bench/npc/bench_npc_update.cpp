// One NPC frame pass with 5,000 NPCs (4,900 after the first pass removes
// those above the limit), every one of them awake, and 20,000 blocks, in two
// layouts:
// - BM_UpdateNPCs: a solid field of blocks 100 wide and 200 deep with the NPCs
//   in every third row of it. The NPCs sink through the field and gather in
//   fewer and fewer places below it, so a frame costs more the longer the run
//   lasts ("npc_cells": the 64-unit cells the NPCs stand in at the end).
// - BM_UpdateNPCsOnFloors: a capacity level as it is played, nine floors of
//   2,000 blocks closed by walls, with the NPCs walking on them.
// The goal is ten times real time: a pass in at most a tenth of the frame
// period (1.56 ms); "x_realtime" is the speed as a multiple of real time
// (64.1 frames a second).
#include <benchmark/benchmark.h>

#include <set>
#include <utility>

#include "config/config_update.h"
#include "globals/globals.h"
#include "globals/physics.h"
#include "globals/setup_vars.h"
#include "layers/layers.h"
#include "mechanics/layer_registry.h"
#include "npc/npc_queues.h"
#include "npc/npc_update.h"
#include "main/trees/trees.h"
#include "support/alloc_counter.h"

namespace
{

void s_clearLevel()
{
    UpdateConfig();
    SetupVars();
    SetupPhysics();
    treeLevelCleanAll();
    NPCQueues::clear();
    numLayers = 1;
    Layer[0] = Layer_t();
    Layer[0].Name = "Default";
    numSections = 1;
    numPlayers = 1;
    Player[1].Section = 0;
    Player[1].Location.X = 10;
    Player[1].Location.Y = 10;
    numBlock = 0;
    numNPCs = 0;
}

void s_block(double x, double y)
{
    Block_t& b = Block[++numBlock];
    b = Block_t();
    b.Type = 1;
    b.Layer = 0;
    b.Location.X = x;
    b.Location.Y = y;
    b.Location.Width = 32;
    b.Location.Height = 32;
}

// one in twenty-five can be stood on and gets a temporary block
void s_npc(double x, double y)
{
    const int i = ++numNPCs;
    NPC[i] = NPC_t();
    NPC[i].Type = (i % 25 == 0) ? 150 : 1;
    NPC[i].LoadedType = NPC[i].Type;
    NPC[i].Layer = 0;
    NPC[i].Active = true;
    NPC[i].TimeLeft = 1 << 30;
    NPC[i].Direction = (i % 2) ? 1 : -1;
    NPC[i].Location.X = x;
    NPC[i].Location.Y = y;
    NPC[i].Location.Width = 32;
    NPC[i].Location.Height = 32;
}

void s_fieldLevel(int spareBlocks)
{
    s_clearLevel();
    level[0] = SpeedlessLocation_t{-1000, -1000, 100000, 700000};

    // ground of 20,000 blocks: 200 rows of 100
    // with no spare slot the pass makes no temporary blocks
    for (int b = 1; b <= maxBlocks - spareBlocks; ++b)
        s_block(32.0 * ((b - 1) % 100), 32.0 * ((b - 1) / 100) + 64);
    syncLayersTrees_AllBlocks();

    NPCTraits[150].NpcBlockTop = true;
    for (int i = 1; i <= maxNPCs; ++i)
        s_npc(32.0 * ((i - 1) % 100), 32.0 * ((i - 1) / 100) * 3 + 32);
    // as first written: every NPC starts without a direction
    for (int i = 1; i <= numNPCs; ++i)
        NPC[i].Direction = NPC_t().Direction;
    syncLayers_AllNPCs();
}

// Nine floors 160 units apart, each 2,200 blocks long between two walls two
// blocks high (20,000 blocks with the walls); 545 NPCs on each floor, 112
// units apart.
void s_floorsLevel()
{
    s_clearLevel();
    constexpr int floors = 9, length = 2214;
    level[0] = SpeedlessLocation_t{-64, -200, 1600, 32.0 * length + 64};
    for (int f = 0; f < floors; ++f)
    {
        const double y = 160.0 * f + 64;
        for (int c = 0; c < length; ++c)
            s_block(32.0 * c, y);
        s_block(0, y - 32);
        s_block(0, y - 64);
        s_block(32.0 * (length - 1), y - 32);
        if (numBlock < maxBlocks)
            s_block(32.0 * (length - 1), y - 64);
    }
    syncLayersTrees_AllBlocks();

    NPCTraits[150].NpcBlockTop = true;
    for (int i = 0; i < maxNPCs; ++i)
        s_npc(64.0 + 112.0 * (i / floors), 160.0 * (i % floors) + 64 - 32);
    syncLayers_AllNPCs();
}

void runPasses(benchmark::State& state)
{
    for (int f = 0; f < 5; ++f)
        UpdateNPCs();
    const uint64_t before = bench::allocationCount();
    for (auto _ : state)
        UpdateNPCs();
    state.counters["allocs_per_frame"] =
        static_cast<double>(bench::allocationCount() - before) / static_cast<double>(state.iterations());

    int awake = 0;
    std::set<std::pair<int, int>> cells;
    for (int A = 1; A <= numNPCs; ++A)
    {
        awake += NPC[A].Active ? 1 : 0;
        cells.insert({static_cast<int>(NPC[A].Location.X) >> 6, static_cast<int>(NPC[A].Location.Y) >> 6});
    }
    state.counters["npcs"] = numNPCs;
    state.counters["awake"] = awake;
    state.counters["npc_cells"] = static_cast<double>(cells.size());
    state.counters["blocks"] = numBlock;
    state.counters["x_realtime"] =
        benchmark::Counter(static_cast<double>(state.iterations()) / 64.1, benchmark::Counter::kIsRate);
    state.counters["ms_goal"] = 15.600015 / 10;
}

void BM_UpdateNPCs(benchmark::State& state)
{
    s_fieldLevel(int(state.range(0)));
    runPasses(state);
}

void BM_UpdateNPCsOnFloors(benchmark::State& state)
{
    s_floorsLevel();
    runPasses(state);
}

} // namespace

// argument: block slots left free for temporary blocks (0: exactly 20,000 blocks)
BENCHMARK(BM_UpdateNPCs)->Arg(0)->Arg(250)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UpdateNPCsOnFloors)->Unit(benchmark::kMicrosecond);
