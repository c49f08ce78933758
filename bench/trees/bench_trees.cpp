// Spatial index figures: area queries on a full level and a layer split and
// join. Not a timed test; run it by hand on a release build.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <random>

#include "layers/layers.h"
#include "main/trees/trees.h"

namespace
{

constexpr int kBlocks = 20000;
constexpr int kNPCs = 5000;
constexpr int kQueries = 100000;

bool s_filled = false;

void fillLevel()
{
    if (s_filled)
        return;
    s_filled = true;

    treeLevelCleanAll();
    std::mt19937 rng(1);
    // a wide level: 21 sections of 20000 x 2000 side by side
    std::uniform_real_distribution<double> x(-200000, 220000), y(-2000, 0);
    numBlock = kBlocks;
    for (int i = 1; i <= kBlocks; ++i)
    {
        Block[i] = Block_t();
        Block[i].Location.X = std::floor(x(rng) / 32) * 32;
        Block[i].Location.Y = std::floor(y(rng) / 32) * 32;
        Block[i].Location.Width = 32;
        Block[i].Location.Height = 32;
        treeBlockAddLayer(LAYER_NONE, i);
    }
    numNPCs = kNPCs;
    for (int i = 1; i <= kNPCs; ++i)
    {
        NPC[i] = NPC_t();
        NPC[i].Type = 1;
        NPC[i].Location.X = x(rng);
        NPC[i].Location.Y = y(rng);
        NPC[i].Location.Width = 32;
        NPC[i].Location.Height = 32;
        treeNPCAdd(i);
    }
}

std::vector<Location_t> queryBoxes(double w, double h)
{
    std::mt19937 rng(2);
    std::uniform_real_distribution<double> x(-200000, 220000), y(-2000, 0);
    std::vector<Location_t> boxes(kQueries);
    for (Location_t& b : boxes)
    {
        b.X = x(rng);
        b.Y = y(rng);
        b.Width = w;
        b.Height = h;
    }
    return boxes;
}

// A player-sized box: blocks, and temporary blocks through the NPC table.
void BM_BlockQueryPlayerBox(benchmark::State& state)
{
    fillLevel();
    treeTempBlockEnable();
    const auto boxes = queryBoxes(32, 64);
    size_t found = 0;
    for (auto _ : state)
    {
        for (const Location_t& b : boxes)
            found += treeBlockQuery(b, SORTMODE_COMPAT).size();
    }
    benchmark::DoNotOptimize(found);
    state.SetItemsProcessed(state.iterations() * kQueries);
}
BENCHMARK(BM_BlockQueryPlayerBox)->Unit(benchmark::kMillisecond);

// A screen-sized box, sorted by draw order.
void BM_BlockQueryScreen(benchmark::State& state)
{
    fillLevel();
    const auto boxes = queryBoxes(800, 600);
    size_t found = 0;
    for (auto _ : state)
    {
        for (const Location_t& b : boxes)
            found += treeFLBlockQuery(b, SORTMODE_Z).size();
    }
    benchmark::DoNotOptimize(found);
    state.SetItemsProcessed(state.iterations() * kQueries);
}
BENCHMARK(BM_BlockQueryScreen)->Unit(benchmark::kMillisecond);

void BM_NPCQueryScreen(benchmark::State& state)
{
    fillLevel();
    const auto boxes = queryBoxes(800, 600);
    size_t found = 0;
    for (auto _ : state)
    {
        for (const Location_t& b : boxes)
            found += treeNPCQuery(b, SORTMODE_NONE).size();
    }
    benchmark::DoNotOptimize(found);
    state.SetItemsProcessed(state.iterations() * kQueries);
}
BENCHMARK(BM_NPCQueryScreen)->Unit(benchmark::kMillisecond);

// Splitting a moving layer of 5000 blocks off the main table and joining it back.
void BM_LayerSplitJoin5000(benchmark::State& state)
{
    fillLevel();
    Layer_t& L = Layer[1];
    L.Blocks.clear();
    for (int i = 1; i <= 5000; ++i)
    {
        Block[i].Layer = 1;
        L.Blocks.push_back(i);
    }
    for (auto _ : state)
    {
        treeBlockSplitLayer(1);
        treeBlockJoinLayer(1);
    }
    for (int i = 1; i <= 5000; ++i)
        Block[i].Layer = LAYER_NONE;
    L.Blocks.clear();
}
BENCHMARK(BM_LayerSplitJoin5000)->Unit(benchmark::kMillisecond);

// Filing 20000 blocks, all in one place (a pile) or spread over the level:
// the time per block should not depend on the pile.
void fileBlocks(benchmark::State& state, bool piled)
{
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> x(-200000, 220000), y(-2000, 0);
    numBlock = kBlocks;
    for (int i = 1; i <= kBlocks; ++i)
    {
        Block[i] = Block_t();
        Block[i].Location.X = piled ? 64.0 * 5 + 8 : std::floor(x(rng) / 32) * 32;
        Block[i].Location.Y = piled ? 64.0 * 3 + 8 : std::floor(y(rng) / 32) * 32;
        Block[i].Location.Width = 32;
        Block[i].Location.Height = 32;
    }
    for (auto _ : state)
    {
        treeLevelCleanBlockLayers();
        for (int i = 1; i <= kBlocks; ++i)
            treeBlockAddLayer(LAYER_NONE, i);
        for (int i = kBlocks; i >= 1; --i)
            treeBlockRemoveLayer(LAYER_NONE, i);
    }
    state.SetItemsProcessed(state.iterations() * kBlocks * 2);
    treeLevelCleanAll();
    s_filled = false;
}

void BM_FileAndRemoveSpread(benchmark::State& state)
{
    fileBlocks(state, false);
}
BENCHMARK(BM_FileAndRemoveSpread)->Unit(benchmark::kMillisecond);

void BM_FileAndRemovePiled(benchmark::State& state)
{
    fileBlocks(state, true);
}
BENCHMARK(BM_FileAndRemovePiled)->Unit(benchmark::kMillisecond);

// One block of a pile of 20000 leaves the pile's cell and comes back, as NPCs
// gathered in a pit or stacked by a generator do every frame.
void BM_MoveOneInAPile(benchmark::State& state)
{
    treeLevelCleanAll();
    numBlock = kBlocks;
    for (int i = 1; i <= kBlocks; ++i)
    {
        Block[i] = Block_t();
        Block[i].Location.X = 64.0 * 5 + 8;
        Block[i].Location.Y = 64.0 * 3 + 8;
        Block[i].Location.Width = 32;
        Block[i].Location.Height = 32;
        treeBlockAddLayer(LAYER_NONE, i);
    }
    int i = 1;
    for (auto _ : state)
    {
        Block[i].Location.X += 128;
        treeBlockUpdateLayer(LAYER_NONE, i);
        Block[i].Location.X -= 128;
        treeBlockUpdateLayer(LAYER_NONE, i);
        i = i % kBlocks + 1;
    }
    state.SetItemsProcessed(state.iterations() * 2);
    treeLevelCleanAll();
    s_filled = false;
}
BENCHMARK(BM_MoveOneInAPile);

// Files kBlocks blocks of 32 x 32, all in one cell or spread over the level.
void fillBlocks(bool piled)
{
    treeLevelCleanAll();
    std::mt19937 rng(4);
    std::uniform_real_distribution<double> x(-200000, 220000), y(-2000, 0);
    numBlock = kBlocks;
    for (int i = 1; i <= kBlocks; ++i)
    {
        Block[i] = Block_t();
        Block[i].Location.X = piled ? 64.0 * 5 + 8 : std::floor(x(rng) / 32) * 32;
        Block[i].Location.Y = piled ? 64.0 * 3 + 8 : std::floor(y(rng) / 32) * 32;
        Block[i].Location.Width = 32;
        Block[i].Location.Height = 32;
        treeBlockAddLayer(LAYER_NONE, i);
    }
}

// Moves every block once: a step that keeps it in its cells and back
// (range 0), or a move to other cells and back (range 1).
double moveEachBlock(int how)
{
    const auto start = std::chrono::steady_clock::now();
    const double step = how == 0 ? 0.5 : 128;
    for (int i = 1; i <= kBlocks; ++i)
    {
        Block[i].Location.X += step;
        treeBlockUpdateLayer(LAYER_NONE, i);
        Block[i].Location.X -= step;
        treeBlockUpdateLayer(LAYER_NONE, i);
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Moving one block of a cell where all 20000 are piled against moving one of
// the same level spread out: the crowded cell's index must keep the cost of a
// move independent of the pile (goal: a ratio of 3 or less). Reports the time
// of one move in each and their ratio.
void BM_CrowdedCellMoveOverSpread(benchmark::State& state)
{
    const int how = (int)state.range(0);
    double spread = 0, crowded = 0;
    for (auto _ : state)
    {
        fillBlocks(false);
        const double a = moveEachBlock(how);
        fillBlocks(true);
        const double b = moveEachBlock(how);
        spread += a;
        crowded += b;
        state.SetIterationTime(a + b);
    }
    const double moves = 2.0 * kBlocks * (double)state.iterations();
    state.counters["spread_ns"] = spread / moves * 1e9;
    state.counters["crowded_ns"] = crowded / moves * 1e9;
    state.counters["ratio"] = crowded / spread;
    treeLevelCleanAll();
    s_filled = false;
}
BENCHMARK(BM_CrowdedCellMoveOverSpread)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
