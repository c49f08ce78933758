// One NPC frame pass on a level with 5,000 NPCs and 20,000 blocks.
#include <benchmark/benchmark.h>

#include "config/config_update.h"
#include "globals/globals.h"
#include "globals/physics.h"
#include "globals/setup_vars.h"
#include "layers/layers.h"
#include "mechanics/layer_registry.h"
#include "npc/npc_queues.h"
#include "npc/npc_update.h"
#include "main/trees/trees.h"

namespace
{

void s_level(int spareBlocks)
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
    level[0] = SpeedlessLocation_t{-1000, -1000, 100000, 700000};
    numPlayers = 1;
    Player[1].Section = 0;
    Player[1].Location.X = 10;
    Player[1].Location.Y = 10;

    // ground of 20,000 blocks: 200 rows of 100
    // with no spare slot the pass makes no temporary blocks
    numBlock = maxBlocks - spareBlocks;
    for (int b = 1; b <= numBlock; ++b)
    {
        Block[b] = Block_t();
        Block[b].Type = 1;
        Block[b].Layer = 0;
        Block[b].Location.X = 32.0 * ((b - 1) % 100);
        Block[b].Location.Y = 32.0 * ((b - 1) / 100) + 64;
        Block[b].Location.Width = 32;
        Block[b].Location.Height = 32;
    }
    syncLayersTrees_AllBlocks();

    // 5,000 NPCs; one in twenty-five can be stood on and gets a temporary block
    NPCTraits[150].NpcBlockTop = true;
    for (int i = 1; i <= maxNPCs; ++i)
    {
        numNPCs = i;
        NPC[i] = NPC_t();
        NPC[i].Type = (i % 25 == 0) ? 150 : 1;
        NPC[i].LoadedType = NPC[i].Type;
        NPC[i].Layer = 0;
        NPC[i].Active = true;
        NPC[i].TimeLeft = 1 << 30;
        NPC[i].Location.X = 32.0 * ((i - 1) % 100);
        NPC[i].Location.Y = 32.0 * ((i - 1) / 100) * 3 + 32;
        NPC[i].Location.Width = 32;
        NPC[i].Location.Height = 32;
    }
    syncLayers_AllNPCs();
}

void BM_UpdateNPCs(benchmark::State& state)
{
    s_level(int(state.range(0)));
    for (int f = 0; f < 5; ++f)
        UpdateNPCs();
    for (auto _ : state)
        UpdateNPCs();
    state.counters["npcs"] = numNPCs;
    state.counters["blocks"] = numBlock;
}

} // namespace

// argument: block slots left free for temporary blocks (0: exactly 20,000 blocks)
BENCHMARK(BM_UpdateNPCs)->Arg(0)->Arg(250)->Unit(benchmark::kMicrosecond);
