// Queries allocate nothing once the pooled lists have their capacity.
#include <gtest/gtest.h>

#include "support/test_alloc_counter.h"

#include "layers/layers.h"
#include "main/trees/tree_world.h"
#include "main/trees/trees.h"
#include "mechanics/level_world.h"

// Runs the same queries twice: the first run may allocate, the second must not.
TEST(TreeAllocations, SteadyStateQueriesAllocateNothing)
{
    resetLevelWorld();
    numBlock = 300;
    for (int i = 1; i <= numBlock; ++i)
    {
        Block[i] = Block_t();
        Block[i].Location.X = 32.0 * (i % 30);
        Block[i].Location.Y = 32.0 * (i / 30);
        Block[i].Location.Width = 32;
        Block[i].Location.Height = 32;
        // Every third block goes to layer 4, 100 of the 300, so that queries meet blocks both on a
        // layer and on none.
        Block[i].Layer = (i % 3) ? LAYER_NONE : 4;
        if (Block[i].Layer == 4)
            Layer[4].Blocks.push_back(i);
        treeBlockAddLayer(Block[i].Layer, i);
    }
    treeBlockSplitLayer(4);
    Layer[4].OffsetX = 3.5;
    numNPCs = 50;
    for (int i = 1; i <= numNPCs; ++i)
    {
        NPC[i] = NPC_t();
        NPC[i].Type = 1;
        NPC[i].Location.X = 20.0 * i;
        NPC[i].Location.Width = 32;
        NPC[i].Location.Height = 32;
        treeNPCAdd(i);
    }
    // Done before the runs, so that its own allocations are not counted.
    treeTempBlockEnable();

    Location_t box;
    box.Width = 500;
    box.Height = 300;

    auto run = [&]()
    {
        size_t n = 0;
        for (int k = 0; k < 50; ++k)
        {
            // The box moves from (-100, -50) to (243, 97), starting partly outside the field of
            // blocks.
            box.X = 7.0 * k - 100;
            box.Y = 3.0 * k - 50;
            for (int mode = 0; mode <= 4; ++mode)
            {
                // The four results live until the sizes are added up, so several lists are in use
                // at the same time.
                auto a = treeBlockQuery(box, mode);
                auto b = treeFLBlockQuery(box, mode);
                auto c = treeNPCQuery(box, mode);
                auto d = treeBackgroundQuery(box, mode);
                n += a.size() + b.size() + c.size() + d.size();
            }
            n += treeWorldTileQuery(box, 1).size();
        }
        return n;
    };

    run(); // the pooled lists grow to what these queries need
    const long before = TestSupport::allocationCount();
    const size_t found = run();
    // Queries that found nothing could pass the allocation check without proving anything.
    EXPECT_GT(found, 0u);
    EXPECT_EQ(TestSupport::allocationCount() - before, 0);
    resetLevelWorld();
}
