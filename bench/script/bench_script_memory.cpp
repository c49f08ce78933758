// Script memory: a million accesses with matching field types over the
// three forms, and one NPC-record write over the 5,000 NPCs of a full level.
#include <benchmark/benchmark.h>

#include "config/config_update.h"
#include "globals/globals.h"
#include "globals/setup_vars.h"
#include "main/trees/trees.h"
#include "npc/npc_queues.h"
#include "script/vesk/memory.h"

namespace
{

void s_level()
{
    UpdateConfig();
    SetupVars();
    treeLevelCleanAll();
    NPCQueues::clear();
    numPlayers = 1;
    Player[1] = Player_t();
    Player[1].Character = 1;
    Player[1].State = 1;
    for (int i = 1; i <= maxNPCs; ++i)
    {
        numNPCs = i;
        NPC[i] = NPC_t();
        NPC[i].Type = 1;
        NPC[i].Location.X = 32.0 * ((i - 1) % 100);
        NPC[i].Location.Y = 32.0 * ((i - 1) / 100);
        NPC[i].Location.Width = 32;
        NPC[i].Location.Height = 32;
        treeNPCAdd(i);
    }
}

// A million calls, a third of each form, writes and reads alternating.
void BM_MemMillionCalls(benchmark::State& state)
{
    s_level();
    for (auto _ : state)
    {
        double sum = 0;
        for (int i = 0; i < 1000000 / 6; ++i)
        {
            MemAssign(0xB2C5A8, i & 0xFF, OP_Assign, FT_DWORD);
            sum += GetMem(0xB251E0, FT_WORD);
            MemAssign(&Player[1], 0x16, 1, OP_Add, FT_WORD);
            sum += GetMem(&Player[1], 0xC0, FT_DFLOAT);
            MemAssign(&NPC[1], 0xF0, i & 0xFF, OP_Assign, FT_WORD);
            sum += GetMem(&NPC[1], 0x46, FT_WORD);
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_MemMillionCalls)->Unit(benchmark::kMillisecond);

// One write of a plain field into every NPC of the level.
void BM_MemNPCFormOverAllNPCs(benchmark::State& state)
{
    s_level();
    double v = 0;
    for (auto _ : state)
    {
        v += 1;
        for (int i = 1; i <= numNPCs; ++i)
            MemAssign(&NPC[i], 0xF0, v, OP_Assign, FT_WORD);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MemNPCFormOverAllNPCs)->Unit(benchmark::kMicrosecond);

// The same with the position, which files each NPC anew in the spatial index.
void BM_MemNPCPositionOverAllNPCs(benchmark::State& state)
{
    s_level();
    double dx = 0;
    for (auto _ : state)
    {
        dx = (dx > 0) ? -1 : 1;
        for (int i = 1; i <= numNPCs; ++i)
            MemAssign(&NPC[i], 0x78, dx, OP_Add, FT_DFLOAT);
        NPCQueues::clearUnchecked();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MemNPCPositionOverAllNPCs)->Unit(benchmark::kMicrosecond);

} // namespace
