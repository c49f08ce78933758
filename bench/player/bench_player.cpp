// The per-frame player update on a full level: four players running and
// jumping over a floor of 20,000 blocks. The "allocs/frame" counter counts
// heap allocations made inside UpdatePlayer; it must stay 0.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "globals/globals.h"
#include "globals/physics.h"
#include "globals/rand.h"
#include "layers/layers.h"
#include "npc/npc_queues.h"
#include "player/player.h"
#include "player/player_update.h"
#include "main/trees/trees.h"
#include "support/alloc_counter.h"

namespace
{

constexpr int kBlocks = 20000;

// A level 2000 blocks wide: a floor row, and above it every fifth column a
// step, in ten rows of terrain stacked 640 apart so every block is reachable.
void buildLevel()
{
    treeLevelCleanAll();
    NPCQueues::clear();
    SetupPhysics();
    seedRandom(7);
    numNPCs = 0;
    numEffects = 0;
    numWater = 0;
    numBackground = 0;

    numBlock = 0;
    for (int row = 0; row < 10 && numBlock < kBlocks; row++)
    {
        const double floorY = row * 640.0;
        for (int i = 0; i < 1600 && numBlock < kBlocks; i++)
        {
            Block_t& b = Block[++numBlock];
            b = Block_t();
            b.Type = 1;
            b.Location = newLoc(i * 32.0, floorY, 32, 32);
            treeBlockAddLayer(LAYER_NONE, numBlock);
        }
        for (int i = 0; i < 400 && numBlock < kBlocks; i++)
        {
            Block_t& b = Block[++numBlock];
            b = Block_t();
            b.Type = 1;
            b.Location = newLoc(i * 128.0, floorY - 32, 32, 32);
            treeBlockAddLayer(LAYER_NONE, numBlock);
        }
    }

    numSections = 1;
    level[0] = {-64, -1000, 7000, 1600 * 32 + 64};
    LevelREAL[0] = level[0];

    numPlayers = 4;
    for (int A = 1; A <= 4; A++)
    {
        Player_t& p = Player[A];
        p = Player_t();
        p.Character = A;
        p.State = 2;
        p.Direction = 1;
        p.Location = newLoc(100.0 * A, -54, Physics.HitboxWidth[A][2], Physics.HitboxHeight[A][2]);
        p.Controls.Right = true;
        p.Controls.Run = true;
    }
}

void BM_UpdatePlayer4(benchmark::State& state)
{
    buildLevel();
    long frames = 0;
    uint64_t allocs = 0;
    for (auto _ : state)
    {
        // Jump every 64 frames, for 20 frames.
        for (int A = 1; A <= 4; A++)
        {
            Player_t& p = Player[A];
            p.Controls.Jump = (frames % 64) < 20;
            // Keep the players on the level: back to the left once at the right end.
            if (p.Location.X > 1500 * 32 || p.Location.Y > 6000)
            {
                p.Location.X = 100.0 * A;
                p.Location.Y = -54;
                p.Location.SpeedY = 0;
            }
        }
        const uint64_t before = bench::allocationCount();
        UpdatePlayer();
        allocs += bench::allocationCount() - before;
        frames++;
    }
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocs) / static_cast<double>(frames ? frames : 1));
    state.SetItemsProcessed(frames * 4);
}
BENCHMARK(BM_UpdatePlayer4);

} // namespace
