// The NPC frame pass allocates nothing once its lists have their capacity.
#include <gtest/gtest.h>

#include "support/test_alloc_counter.h"

#include "config/config_update.h"
#include "globals/globals.h"
#include "globals/physics.h"
#include "globals/setup_vars.h"
#include "layers/layers.h"
#include "mechanics/layer_registry.h"
#include "npc/npc_queues.h"
#include "npc/npc_update.h"
#include "main/trees/trees.h"

TEST(NPCPassAllocations, SteadyStateFramesAllocateNothing)
{
    UpdateConfig();
    SetupVars();
    SetupPhysics();
    treeLevelCleanAll();
    numLayers = 1;
    Layer[0].Name = "Default";
    numSections = 1;
    level[0] = SpeedlessLocation_t{-100000, -100000, 100000, 100000};
    numPlayers = 1;
    Player[1].Section = 0;
    Player[1].Location.X = -90000;

    // a floor under all of them, so the physics reaches a steady state: the
    // NPCs stand still on it (their no-move flag) and every step runs in full
    numBlock = 0;
    for (double x = -64; x < 40.0 * 501 + 64; x += 32)
    {
        const int b = ++numBlock;
        Block[b] = Block_t();
        Block[b].Type = 1;
        Block[b].Layer = 0;
        Block[b].Location.X = x;
        Block[b].Location.Y = 32;
        Block[b].Location.Width = 32;
        Block[b].Location.Height = 32;
        syncLayersTrees_Block(b);
    }

    NPCTraits[150].NpcBlock = true;
    for (int i = 1; i <= 500; ++i)
    {
        numNPCs = i;
        NPC[i] = NPC_t();
        NPC[i].Type = (i % 5 == 0) ? 150 : 1;
        NPC[i].LoadedType = NPC[i].Type;
        NPC[i].Layer = 0;
        NPC[i].Active = true;
        NPC[i].TimeLeft = 1000000;
        NPC[i].Location.X = 40.0 * i;
        NPC[i].Location.Width = 32;
        NPC[i].Location.Height = 32;
        NPC[i].DontMove = true;
        syncLayers_NPC(i);
    }
    for (int f = 0; f < 20; ++f)
        UpdateNPCs();

    const long before = TestSupport::allocationCount();
    for (int f = 0; f < 100; ++f)
        UpdateNPCs();
    EXPECT_EQ(TestSupport::allocationCount() - before, 0);
    NPCTraits[150] = NPCTraits_t();
}
