// Level queries, layer tables, temporary blocks and the result pool.
#include <gtest/gtest.h>

#include "Assert/assert_report.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <numeric>
#include <random>
#include <set>
#include <string>

#include "layers/layers.h"
#include "main/trees/tree_compare.h"
#include "main/trees/tree_grid.h"
#include "main/trees/tree_world.h"
#include "main/trees/trees.h"
#include "mechanics/level_world.h"

using trees::makeRect;
using trees::rect_external;

static void setClassicOrder(bool on)
{
    TreeSettings_t settings;
    settings.classic_block_order = on;
    treeSetSettings(settings);
}

namespace
{

struct AssertLog
{
    std::vector<std::string> conditions;
    std::vector<std::string> functions;
};

AssertAnswer recordAssert(AssertSite_t& site, void* user)
{
    auto* log = static_cast<AssertLog*>(user);
    log->conditions.push_back(site.condition);
    log->functions.push_back(site.function);
    return AssertAnswer::Ignore;
}

void setBlock(int i, double x, double y, double w = 32, double h = 32, uint8_t layer = LAYER_NONE)
{
    Block_t& b = Block[i];
    b = Block_t();
    b.Location.X = x;
    b.Location.Y = y;
    b.Location.Width = w;
    b.Location.Height = h;
    b.Layer = layer;
}

std::vector<int> ids(const TreeResult_Sentinel<BlockRef_t>& r)
{
    std::vector<int> v;
    for (BlockRef_t b : r)
        v.push_back(b.i);
    return v;
}

template <class S> std::vector<int> sortedIds(const S& r)
{
    std::vector<int> v;
    for (auto b : r)
        v.push_back(b.i);
    std::sort(v.begin(), v.end());
    return v;
}

Location_t box(double x, double y, double w, double h)
{
    Location_t l;
    l.X = x;
    l.Y = y;
    l.Width = w;
    l.Height = h;
    return l;
}

class Trees : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetLevelWorld();
        BlocksSorted = false;
        setClassicOrder(false);
        setAssertHandler(recordAssert, &m_asserts);
    }

    void TearDown() override
    {
        setAssertHandler(nullptr);
        treeLevelCleanAll();
        setClassicOrder(false);
    }

    void addBlock(double x, double y, double w = 32, double h = 32, uint8_t layer = LAYER_NONE)
    {
        ++numBlock;
        setBlock(numBlock, x, y, w, h, layer);
        if (layer != LAYER_NONE)
            Layer[layer].Blocks.push_back(numBlock);
        treeBlockAddLayer(layer, numBlock);
    }

    AssertLog m_asserts;
};

} // namespace

TEST_F(Trees, NarrowBoxesSearchAtLeast32UnitsThroughTheLayerQuery)
{
    addBlock(80, 0, 8, 8); // cell column 1
    // a 10-wide box at x 40: the layer query widens it to 32 (+ margin 2) and reaches
    // cell column 1, the plain block query (40 - 2 .. 50 + 2) does not
    EXPECT_EQ(sortedIds(treeFLBlockQuery(box(40, 0, 10, 10), SORTMODE_NONE)), std::vector<int>({1}));
    EXPECT_TRUE(ids(treeBlockQuery(box(40, 0, 10, 10), SORTMODE_NONE)).empty());
    // the margin is 32 under the classic block order
    setClassicOrder(true);
    EXPECT_EQ(ids(treeBlockQuery(box(40, 0, 10, 10), SORTMODE_NONE)), std::vector<int>({1}));
}

TEST_F(Trees, SortModeFourFollowsTheClassicBlockOrderSetting)
{
    addBlock(200, 0);
    addBlock(100, 50);
    addBlock(100, 0);
    const Location_t all = box(0, 0, 300, 100);
    EXPECT_EQ(ids(treeBlockQuery(all, SORTMODE_COMPAT)), std::vector<int>({3, 2, 1}));
    EXPECT_EQ(ids(treeBlockQuery(all, SORTMODE_ID)), std::vector<int>({1, 2, 3}));
    EXPECT_EQ(ids(treeBlockQuery(all, SORTMODE_Z)), std::vector<int>({1, 3, 2}));
    setClassicOrder(true);
    EXPECT_EQ(ids(treeBlockQuery(all, SORTMODE_COMPAT)), std::vector<int>({1, 2, 3}));
}

TEST_F(Trees, SplitLayerIsFoundAtItsMovedPlace)
{
    addBlock(1000, 0, 32, 32, 3);
    addBlock(1200, 0, 32, 32, 3);
    addBlock(0, 0);
    treeBlockSplitLayer(3);
    EXPECT_TRUE(treeBlockLayerActive(3));

    // the event moves the layer by 100: only the offset changes
    Layer[3].OffsetX = 100;
    for (int i : Layer[3].Blocks)
        Block[i].Location.X += 100;

    EXPECT_EQ(sortedIds(treeBlockQuery(box(1100, 0, 10, 10), SORTMODE_NONE)), std::vector<int>({1}));
    EXPECT_TRUE(ids(treeBlockQuery(box(1000, 0, 10, 10), SORTMODE_NONE)).empty());
    EXPECT_EQ(sortedIds(treeFLBlockQuery(box(1100, 0, 200, 10), SORTMODE_NONE)), std::vector<int>({1, 2}));
    EXPECT_EQ(sortedIds(treeBlockQuery(box(-100, -100, 3000, 300), SORTMODE_ID)),
              std::vector<int>({1, 2, 3}));

    // joining files them at their current place; a second join does nothing
    treeBlockJoinLayer(3);
    EXPECT_FALSE(treeBlockLayerActive(3));
    treeBlockJoinLayer(3);
    EXPECT_EQ(sortedIds(treeBlockQuery(box(1100, 0, 10, 10), SORTMODE_NONE)), std::vector<int>({1}));
    EXPECT_TRUE(ids(treeBlockQuery(box(1000, 0, 10, 10), SORTMODE_NONE)).empty());
    EXPECT_EQ(ids(treeBlockQuery(box(-100, -100, 3000, 300), SORTMODE_ID)), std::vector<int>({1, 2, 3}));

    // indices that are no layer are never split
    treeBlockSplitLayer(255);
    treeBlockSplitLayer(-1);
    EXPECT_FALSE(treeBlockLayerActive(255));
}

// An NPC's block step gets the layer query's answer in grid order, and its
// kept answer stands while the block grid and the box's cells are the same,
// no layer is split and the answer is short: moving inside the cells keeps it,
// any change of the blocks, another cell, a split layer or the wider classic
// margin asks anew. NPC indices outside the kept range share the cache.
TEST_F(Trees, NPCStepBlockAnswersFollowTheBlocks)
{
    for (int c = 0; c < 12; ++c)
        addBlock(c * 32, 64);
    addBlock(100, 0, 32, 32, 3);
    Layer[3].Blocks = {numBlock};

    const auto want = [](const Location_t& b) { return ids(treeFLBlockQuery(b, SORTMODE_NONE)); };
    const auto kept = [](int npc, const Location_t& b, std::vector<int>& out)
    {
        TreeShortList_t k;
        if (!treeNPCBlockKeptAnswer(npc, b, k))
            return false;
        out.assign(k.refs, k.refs + k.count);
        return true;
    };
    // the answer for each asker, and whether its kept one stood
    const auto ask = [&](const Location_t& b, const char* step, bool keptStands, bool keptAfter = true)
    {
        for (int npc : {1, 2, maxNPCs, 0, -5})
        {
            SCOPED_TRACE(std::string(step) + ", NPC " + std::to_string(npc));
            std::vector<int> k;
            const bool stood = kept(npc, b, k);
            if (stood)
            {
                EXPECT_EQ(k, want(b));
            }
            if (npc > 0)
            {
                EXPECT_EQ(stood, keptStands);
            }
            else
            {
                EXPECT_FALSE(stood);
            }
            EXPECT_EQ(ids(treeNPCBlockQuery(npc, b)), want(b));
            EXPECT_EQ(kept(npc, b, k), npc > 0 && keptAfter) << "kept after asking";
        }
    };

    Location_t b = box(40, 32, 32, 32);
    ask(b, "first", false);
    b.X += 0.5;
    ask(b, "moved inside the cells", true);
    b.X = 70;
    ask(b, "another cell", false);
    Block[2].Location.Y += 1;
    treeBlockUpdateLayer(LAYER_NONE, 2);
    ask(b, "a block moved", false);
    addBlock(60, 40, 16, 16);
    ask(b, "a block filed", false);
    treeBlockRemoveLayer(LAYER_NONE, numBlock);
    ask(b, "a block taken out", false);
    ask(b, "nothing changed", true);

    treeBlockSplitLayer(3);
    Layer[3].OffsetX = -30;
    ask(b, "a layer split", false, false);
    Layer[3].OffsetX = 0;
    treeBlockJoinLayer(3);
    ask(b, "the layer joined", false);

    setClassicOrder(true);
    ask(b, "the classic margin", false);
    setClassicOrder(false);
    ask(b, "the margin back", false);

    // a long answer is given whole and never kept
    Location_t wide = box(0, 0, 380, 100);
    ask(wide, "a long answer", false, false);
    ask(wide, "the long answer again", false, false);
    ask(box(0, 0, -1, 10), "a negative box", false, false);
    ask(box(NAN, 0, 10, 10), "a box that is not finite", false, false);
}

TEST_F(Trees, SplitLayersAreWalkedAndRemovedInTheirOrder)
{
    for (uint8_t L : {5, 6, 7})
        addBlock(100.0 * L, 0, 32, 32, L);
    treeBlockSplitLayer(5);
    treeBlockSplitLayer(6);
    treeBlockSplitLayer(7);
    // unsorted query order: main table, then split layers in split order
    EXPECT_EQ(ids(treeBlockQuery(box(0, 0, 1000, 40), SORTMODE_NONE)), std::vector<int>({1, 2, 3}));
    treeBlockJoinLayer(5); // layer 7 moves into its place
    EXPECT_EQ(ids(treeBlockQuery(box(0, 0, 1000, 40), SORTMODE_NONE)), std::vector<int>({1, 3, 2}));

    // update and remove of a split layer's block go to its table
    Block[3].Location.X = 2000;
    treeBlockUpdateLayer(7, 3);
    EXPECT_EQ(ids(treeBlockQuery(box(1990, 0, 10, 10), SORTMODE_NONE)), std::vector<int>({3}));
    treeBlockRemoveLayer(7, 3);
    EXPECT_TRUE(ids(treeBlockQuery(box(1990, 0, 10, 10), SORTMODE_NONE)).empty());
}

TEST_F(Trees, TemporaryBlocksComeOnceThroughTheirNPCOrTheirOwnTable)
{
    addBlock(0, 500); // an ordinary block far below
    numNPCs = 2;
    for (int n = 1; n <= 2; ++n)
    {
        NPC[n] = NPC_t();
        NPC[n].Type = 1;
        NPC[n].Location = box(100.0 * n, 0, 32, 32);
        // the NPC update appends temporary blocks after the level's blocks
        setBlock(1 + n, 100.0 * n, 0);
        NPC[n].TempBlock = 1 + n;
        treeNPCAdd(n);
    }
    numBlock = 3;

    // disabled: no temporary blocks anywhere
    EXPECT_TRUE(ids(treeTempBlockQuery(box(0, 0, 400, 40), SORTMODE_ID)).empty());
    treeTempBlockAdd(2);
    treeTempBlockEnable();
    EXPECT_EQ(ids(treeTempBlockQuery(box(0, 0, 400, 40), SORTMODE_ID)), std::vector<int>({2, 3}));

    // NPC 2's block is filed by itself: its NPC entry is dropped, the block entry stays
    treeNPCSplitTempBlock(2);
    EXPECT_TRUE(NPC[2].TempBlockInTree);
    EXPECT_EQ(ids(treeTempBlockQuery(box(0, 0, 400, 40), SORTMODE_ID)), std::vector<int>({2, 3}));
    EXPECT_EQ(ids(treeBlockQuery(box(0, 0, 400, 600), SORTMODE_ID)), std::vector<int>({1, 2, 3}));

    Block[3].Location.X = 900;
    treeNPCUpdateTempBlock(2);
    EXPECT_EQ(ids(treeTempBlockQuery(box(890, 0, 10, 10), SORTMODE_ID)), std::vector<int>({3}));

    // an NPC whose block index is out of range yields nothing
    NPC[1].TempBlock = 7;
    EXPECT_EQ(ids(treeTempBlockQuery(box(0, 0, 400, 40), SORTMODE_ID)), std::vector<int>());
    NPC[1].TempBlock = -3;
    EXPECT_EQ(ids(treeTempBlockQuery(box(0, 0, 400, 40), SORTMODE_ID)), std::vector<int>());

    treeTempBlockClear();
    EXPECT_TRUE(ids(treeTempBlockQuery(box(0, 0, 1000, 40), SORTMODE_ID)).empty());
    treeTempBlockEnable();
    EXPECT_TRUE(ids(treeTempBlockQuery(box(890, 0, 10, 10), SORTMODE_ID)).empty());
}

// The NPC block step's temporary blocks on the stack against the listed
// query: the same blocks in the same order, or a refusal only where a walk is
// not a small one. NPCs that stand for blocks, NPCs that do not, NPCs whose
// block is filed by itself or out of range, blocks of the temporary table,
// crowded cells, boxes of one to six cells and boxes over screen edges.
TEST_F(Trees, TemporaryBlocksOnTheStackAreTheListedOnes)
{
    std::mt19937 rng(11);
    const auto list = [](const TreeResult_Sentinel<BlockRef_t>& r) { return ids(r); };
    int answered = 0, refused = 0, nonEmpty = 0;
    for (int round = 0; round < 300; ++round)
    {
        SCOPED_TRACE("round " + std::to_string(round));
        treeLevelCleanAll();
        setClassicOrder(round % 5 == 4);
        treeTempBlockEnable();
        // a few cells around a screen corner (2048, 2048), some of them crowded
        const double x0 = 2048 - 64 * double(rng() % 4), y0 = 2048 - 64 * double(rng() % 4);
        const int spread = 1 + int(rng() % 5);
        const int count = 1 + int(rng() % (round % 3 == 0 ? 60 : 14));
        numNPCs = count;
        numBlock = 2 * count;
        for (int i = 1; i <= count; ++i)
        {
            const double x = x0 + double(rng() % (64 * spread)), y = y0 + double(rng() % (64 * spread));
            NPC[i] = NPC_t();
            NPC[i].Type = 1;
            NPC[i].Location = box(x, y, 8 + double(rng() % 60), 8 + double(rng() % 60));
            setBlock(i, x, y);
            const int kind = int(rng() % 6);
            NPC[i].TempBlock = kind == 0 ? 0 : kind == 1 ? 3 * count : kind == 2 ? -2 : i;
            treeNPCAdd(i);
            if (kind == 3)
                treeNPCSplitTempBlock(i); // filed by itself in the temporary table
            // a block of the temporary table that no NPC stands for
            setBlock(count + i, x + 10, y + 10);
            if (rng() % 3 == 0)
                treeTempBlockAdd(count + i);
        }
        for (int q = 0; q < 20; ++q)
        {
            const double w = double(rng() % 200) + (q % 4 == 0 ? 0.5 : 0), h = double(rng() % 200);
            const Location_t b = box(x0 - 100 + double(rng() % 400), y0 - 100 + double(rng() % 400), w, h);
            // the NPC step's own NPC query walks the same cells: asked between the two
            // and after, with an NPC moved in between now and then (a walk given again
            // must be the walk of the grid as it is)
            const auto npcsAgree = [&]()
            {
                TreeRefBatch_t byIndex;
                if (treeNPCQueryByIndex(b, byIndex))
                {
                    ASSERT_EQ(std::vector<int>(byIndex.refs, byIndex.refs + byIndex.count),
                              sortedIds(treeNPCQuery(b, SORTMODE_ID)));
                }
            };
            if (q % 2 == 0)
                npcsAgree();
            if (q % 3 == 1)
            {
                const int i = 1 + int(rng() % count);
                NPC[i].Location.X += double(rng() % 3) * (q % 2 ? 0.25 : 40);
                treeNPCUpdate(i);
            }
            const std::vector<int> want = list(treeTempBlockQuery(b, SORTMODE_NONE));
            TreeRefBatch_t near;
            if (!treeTempBlockQueryShort(b, near))
            {
                ++refused;
                continue;
            }
            ++answered;
            nonEmpty += near.count != 0;
            ASSERT_EQ(std::vector<int>(near.refs, near.refs + near.count), want)
                << "box " << b.X << ", " << b.Y << ", " << b.Width << ", " << b.Height;
            npcsAgree();
        }
        // boxes that find nothing, and the query disabled
        TreeRefBatch_t near;
        EXPECT_TRUE(treeTempBlockQueryShort(box(0, 0, -1, 10), near));
        EXPECT_EQ(near.count, 0u);
        EXPECT_TRUE(treeTempBlockQueryShort(box(NAN, 0, 10, 10), near));
        EXPECT_EQ(near.count, 0u);
        treeTempBlockClear();
        EXPECT_TRUE(treeTempBlockQueryShort(box(x0, y0, 100, 100), near));
        EXPECT_EQ(near.count, 0u);
    }
    setClassicOrder(false);
    EXPECT_GT(answered, 2000);
    EXPECT_GT(nonEmpty, 1000);
    EXPECT_GT(refused, 100); // crowded cells and large boxes took the listed query
    numBlock = numNPCs = 0;
}

TEST_F(Trees, NPCBoxIsAtLeastItsTypeSize)
{
    numNPCs = 1;
    NPC[1] = NPC_t();
    NPC[1].Type = 26; // reaches 16 units higher than its box
    NPC[1].Location = box(100, 100, 0, 0);
    treeNPCAdd(1);
    // traits 32 x 32: x moves left by 16, height 32 + 16 above
    auto r = treeNPCQuery(box(84, 84, 1, 1), SORTMODE_ID);
    EXPECT_EQ(r.size(), 1u);
    EXPECT_EQ(treeNPCQuery(box(40, 200, 1, 1), SORTMODE_ID).size(), 0u);

    treeNPCUpdate(0); // index 0 is the failed assertion, then updates
    ASSERT_EQ(m_asserts.conditions.size(), 1u);
    EXPECT_EQ(m_asserts.conditions[0], "(int)obj > 0");
}

TEST_F(Trees, WaterQueryIsEmptyWithoutWaterBoxes)
{
    Water[0].Location = SpeedlessLocation_t{0, 0, 100, 100};
    Water[0].Layer = LAYER_NONE;
    treeWaterAddLayer(LAYER_NONE, 0);
    EXPECT_EQ(treeWaterQuery(box(10, 10, 1, 1), SORTMODE_ID).size(), 0u);
    {
        // the empty answer reads as an empty list and lends one only when asked to change
        auto empty = treeWaterQuery(box(10, 10, 1, 1), SORTMODE_ID);
        const auto& seen = empty;
        EXPECT_TRUE(seen.list().empty());
        EXPECT_TRUE(empty.begin() == empty.end());
        EXPECT_EQ(cur_treeresult_vec, 0);
        empty.list().push_back(BaseRef_t(0));
        EXPECT_EQ(cur_treeresult_vec, 1);
        EXPECT_EQ(empty.size(), 1u);
    }
    EXPECT_EQ(cur_treeresult_vec, 0);
    EXPECT_TRUE(treeWaterQuery(box(10, 10, 1, 1), SORTMODE_ID).list().empty());
    numWater = 1;
    EXPECT_EQ(treeWaterQuery(box(10, 10, 1, 1), SORTMODE_ID).size(), 1u);
    EXPECT_EQ(treeWaterQuery(10, 10, 11, 11, SORTMODE_ID, 0).size(), 1u);
}

TEST_F(Trees, NegativeAndNonFiniteQueryBoxesFindNothing)
{
    addBlock(0, 0);
    EXPECT_TRUE(ids(treeBlockQuery(box(0, 0, -1, 10), SORTMODE_ID)).empty());
    EXPECT_TRUE(ids(treeFLBlockQuery(box(0, 0, 10, -1), SORTMODE_ID)).empty());
    EXPECT_TRUE(ids(treeBlockQuery(box(NAN, 0, 10, 10), SORTMODE_ID)).empty());
    EXPECT_TRUE(ids(treeFLBlockQuery(box(0, INFINITY, 10, 10), SORTMODE_ID)).empty());
    // a block whose position became NaN after filing does not break a sorted query
    addBlock(10, 0);
    Block[2].Location.X = NAN;
    EXPECT_EQ(treeBlockQuery(box(0, 0, 40, 40), SORTMODE_LOC).size(), 2u);
}

TEST_F(Trees, FourNestedResultsWorkAndAFifthIsTheAssertion)
{
    addBlock(0, 0);
    {
        auto a = treeBlockQuery(box(0, 0, 10, 10), SORTMODE_NONE);
        auto b = treeFLBlockQuery(box(0, 0, 10, 10), SORTMODE_NONE);
        auto c = treeBackgroundQuery(box(0, 0, 10, 10), SORTMODE_NONE);
        auto d = treeNPCQuery(box(0, 0, 10, 10), SORTMODE_NONE);
        EXPECT_EQ(cur_treeresult_vec, 4);
        EXPECT_TRUE(m_asserts.conditions.empty());
        {
            auto e = treeBlockQuery(box(0, 0, 10, 10), SORTMODE_NONE);
            ASSERT_EQ(m_asserts.conditions.size(), 1u);
            EXPECT_EQ(m_asserts.conditions[0], "cur_treeresult_vec < 4");
            EXPECT_EQ(m_asserts.functions[0], "TreeResult_Sentinel");
            // the fifth list is none of the lent ones, and they keep their contents
            EXPECT_EQ(ids(e), std::vector<int>({1}));
            EXPECT_NE(e.i_vec, a.i_vec);
            EXPECT_NE(e.i_vec, b.i_vec);
            EXPECT_EQ(ids(a), std::vector<int>({1}));
            EXPECT_EQ(ids(b), std::vector<int>({1}));
            EXPECT_EQ(cur_treeresult_vec, 4);
        }
        EXPECT_EQ(cur_treeresult_vec, 4);
    }
    EXPECT_EQ(cur_treeresult_vec, 0);

    // moving a sentinel hands the list over once
    auto outer = treeBlockQuery(box(0, 0, 10, 10), SORTMODE_NONE);
    auto moved = std::move(outer);
    EXPECT_EQ(outer.i_vec, nullptr);
    EXPECT_EQ(cur_treeresult_vec, 1);
}

TEST_F(Trees, ResultsEndingOutOfOrderNeverShareAList)
{
    addBlock(0, 0);
    addBlock(100, 0);
    {
        auto a = treeBlockQuery(box(0, 0, 10, 10), SORTMODE_ID);
        auto b = treeBlockQuery(box(100, 0, 10, 10), SORTMODE_ID);
        // a's first list is given back while b, taken later, stays out
        a = treeBlockQuery(box(100, 0, 10, 10), SORTMODE_ID);
        auto c = treeBlockQuery(box(0, 0, 10, 10), SORTMODE_ID);
        EXPECT_NE(a.i_vec, c.i_vec);
        EXPECT_NE(b.i_vec, c.i_vec);
        EXPECT_NE(a.i_vec, b.i_vec);
        EXPECT_EQ(ids(a), std::vector<int>({2}));
        EXPECT_EQ(ids(b), std::vector<int>({2}));
        EXPECT_EQ(ids(c), std::vector<int>({1}));
        EXPECT_EQ(cur_treeresult_vec, 3);

        // a moved-from result held longer than the one it moved into
        auto d = std::move(b);
        auto e = treeBlockQuery(box(0, 0, 10, 10), SORTMODE_ID);
        EXPECT_EQ(cur_treeresult_vec, 4);
        EXPECT_NE(e.i_vec, d.i_vec);
    }
    EXPECT_EQ(cur_treeresult_vec, 0);
    EXPECT_TRUE(m_asserts.conditions.empty());

    // giving back a list that is not out is reported and changes nothing
    trees::returnResultList(&treeresult_vec[2]);
    ASSERT_EQ(m_asserts.conditions.size(), 1u);
    EXPECT_EQ(m_asserts.conditions[0], "result list is lent out");
    EXPECT_EQ(cur_treeresult_vec, 0);
}

TEST_F(Trees, EqualPlacesSortByIndexWhateverTheGridOrder)
{
    for (int i = 0; i < 5; ++i)
        addBlock(0, 0);
    // re-filing block 1 puts it behind blocks 4, 2 and 3 in the cell
    treeBlockRemoveLayer(LAYER_NONE, 1);
    treeBlockAddLayer(LAYER_NONE, 1);
    ASSERT_EQ(ids(treeBlockQuery(box(0, 0, 32, 32), SORTMODE_NONE)), std::vector<int>({4, 2, 3, 1, 5}));
    EXPECT_EQ(ids(treeBlockQuery(box(0, 0, 32, 32), SORTMODE_LOC)), std::vector<int>({1, 2, 3, 4, 5}));
    EXPECT_EQ(ids(treeBlockQuery(box(0, 0, 32, 32), SORTMODE_Z)), std::vector<int>({1, 2, 3, 4, 5}));
    EXPECT_EQ(ids(treeBlockQuery(box(0, 0, 32, 32), SORTMODE_COMPAT)), std::vector<int>({1, 2, 3, 4, 5}));
}

TEST_F(Trees, GrowingQueryAppendsOnlyWhatLiesAheadOfTheWalk)
{
    for (int i = 0; i < 6; ++i)
        addBlock(64.0 * i, 0); // one block per cell column 0..5
    addBlock(-64, 0);          // block 7, left of the walk
    UpdatableQuery<BlockRef_t> q(box(0, 0, 32, 32), SORTMODE_LOC, TREE_SOURCE_BLOCKS);
    auto it = q.begin();
    std::vector<int> first;
    for (BlockRef_t b : q.result)
        first.push_back(b.i);
    EXPECT_EQ(first, std::vector<int>({7, 1})); // area -6 .. 32, margin 2: cell columns -1 and 0
    ++it;                                       // standing on block 1

    // the box grows right: blocks after the current one join the tail, sorted;
    // block 7 and the current block itself are not appended again
    q.update(box(0, 0, 300, 32), it);
    std::vector<int> rest;
    for (; !it.atEnd(); ++it)
        rest.push_back((*it).i);
    EXPECT_EQ(rest, std::vector<int>({1, 2, 3, 4, 5}));

    // inside the covered area nothing changes
    const size_t n = q.result.size();
    auto it2 = q.begin();
    q.update(box(10, 0, 10, 10), it2);
    EXPECT_EQ(q.result.size(), n);
}

// Random blocks in the main table and in moved split layers, random queries in
// every sort mode: each overlapping block exactly once, in the requested order.
TEST_F(Trees, LayerQueryMatchesBruteForce)
{
    std::mt19937 rng(4242);
    std::uniform_real_distribution<double> pos(-5000, 5000);
    std::uniform_real_distribution<double> size(0, 300);
    std::uniform_int_distribution<int> layerPick(0, 5);

    for (int round = 0; round < 4; ++round)
    {
        SetUp();
        setClassicOrder((round % 2) == 1);
        const int32_t m = treeSettings().classic_block_order ? 32 : 2;

        for (int i = 0; i < 1500; ++i)
        {
            const int L = layerPick(rng);
            addBlock(pos(rng), pos(rng), size(rng), size(rng), L == 0 ? LAYER_NONE : (uint8_t)(10 + L));
        }
        for (int L = 11; L <= 13; ++L)
            treeBlockSplitLayer(L);
        for (int L = 11; L <= 13; ++L)
        {
            Layer[L].OffsetX = 37.0 * L;
            Layer[L].OffsetY = -19.0 * L;
            for (int i : Layer[L].Blocks)
            {
                Block[i].Location.X += Layer[L].OffsetX;
                Block[i].Location.Y += Layer[L].OffsetY;
            }
        }

        auto cells = [](const rect_external& r)
        {
            return std::array<int64_t, 4>{
                (int64_t)std::floor(r.left / 64.0), (int64_t)std::ceil(r.right / 64.0),
                (int64_t)std::floor(r.top / 64.0), (int64_t)std::ceil(r.bottom / 64.0)};
        };
        auto meets = [&](const rect_external& a, const rect_external& b)
        {
            auto ca = cells(a), cb = cells(b);
            return std::max(ca[0], cb[0]) < std::min(ca[1], cb[1]) &&
                   std::max(ca[2], cb[2]) < std::min(ca[3], cb[3]);
        };

        for (int q = 0; q < 200; ++q)
        {
            const Location_t loc = box(pos(rng), pos(rng), size(rng) * 3, size(rng) * 3);
            rect_external qr;
            makeRect(loc.X, loc.Y, loc.Width, loc.Height, qr);
            if (qr.right - qr.left <= 31)
                qr.right = qr.left + 32;
            qr.left -= m;
            qr.right += m;
            qr.top -= m;
            qr.bottom += m;

            std::vector<int> want;
            for (int i = 1; i <= numBlock; ++i)
            {
                const Block_t& b = Block[i];
                const bool split = b.Layer != LAYER_NONE && treeBlockLayerActive(b.Layer);
                rect_external br, lr = qr;
                if (split)
                {
                    const double ox = Layer[b.Layer].OffsetX, oy = Layer[b.Layer].OffsetY;
                    makeRect(b.Location.X - ox, b.Location.Y - oy, b.Location.Width, b.Location.Height, br);
                    lr.left -= (int32_t)std::ceil(ox);
                    lr.right -= (int32_t)std::ceil(ox) - 1;
                    lr.top -= (int32_t)std::ceil(oy);
                    lr.bottom -= (int32_t)std::ceil(oy) - 1;
                }
                else
                    makeRect(b.Location.X, b.Location.Y, b.Location.Width, b.Location.Height, br);
                if (meets(br, lr))
                    want.push_back(i);
            }

            for (int mode : {SORTMODE_NONE, SORTMODE_ID, SORTMODE_LOC, SORTMODE_Z, SORTMODE_COMPAT})
            {
                auto r = treeFLBlockQuery(loc, mode);
                std::vector<int> got;
                for (BlockRef_t b : r)
                    got.push_back(b.i);
                std::vector<int> gotSorted = got;
                std::sort(gotSorted.begin(), gotSorted.end());
                ASSERT_EQ(gotSorted, want) << "round " << round << " query " << q << " mode " << mode;

                int eff = mode;
                if (mode == SORTMODE_COMPAT)
                    eff = treeSettings().classic_block_order ? SORTMODE_ID : SORTMODE_LOC;
                bool (*before)(int, int) = [](int a, int b) { return a < b; };
                if (eff == SORTMODE_LOC)
                {
                    before = [](int a, int b)
                    {
                        const auto &la = Block[a].Location, &lb = Block[b].Location;
                        return la.X < lb.X || (la.X == lb.X && la.Y < lb.Y);
                    };
                }
                else if (eff == SORTMODE_Z)
                {
                    before = [](int a, int b)
                    {
                        const auto &la = Block[a].Location, &lb = Block[b].Location;
                        return la.Y < lb.Y || (la.Y == lb.Y && a < b);
                    };
                }
                if (eff != SORTMODE_NONE)
                {
                    EXPECT_TRUE(std::is_sorted(got.begin(), got.end(), before)) << "mode " << mode;
                }
            }
        }
        treeLevelCleanAll();
    }
}

TEST_F(Trees, GrowingQueryOnClassicSortedBlocksUsesWholeColumns)
{
    for (int i = 0; i < 6; ++i)
        addBlock(64.0 * i, 0);
    BlocksSorted = true;
    setClassicOrder(true);

    // area x: 32 * round(100 / 32 - 1) = 64, right edge 32 * round(132 / 32 + 1) = 160;
    // with the classic margin of 32 the search covers cell columns 0..2, in index order
    UpdatableQuery<BlockRef_t> q(box(100, 0, 32, 32), SORTMODE_COMPAT, TREE_SOURCE_BLOCKS);
    EXPECT_DOUBLE_EQ(q.area.X, 64);
    EXPECT_DOUBLE_EQ(q.area.Width, 96);
    std::vector<int> got;
    for (BlockRef_t b : q.result)
        got.push_back(b.i);
    EXPECT_EQ(got, std::vector<int>({1, 2, 3}));

    // sorted blocks: a move that stays inside the rows changes nothing
    q.update(box(300, 0, 32, 32), q.begin());
    EXPECT_EQ(q.result.size(), 3u);
    BlocksSorted = false;
}

// Each kind has its own reading of the sort modes: background objects order by
// their draw priority, NPCs never follow the classic block order, water boxes do.
TEST_F(Trees, SortModesOfBackgroundsNPCsAndWater)
{
    // the same three places for every kind: (200, 0), (100, 50), (100, 0)
    const double xs[] = {200, 100, 100};
    const double ys[] = {0, 50, 0};
    const uint8_t priorities[] = {0x60, 0x10, 0x60};
    numBackground = 3;
    numNPCs = 3;
    numWater = 3;
    for (int i = 1; i <= 3; ++i)
    {
        Background[i] = Background_t();
        Background[i].Location = SpeedlessLocation_t{xs[i - 1], ys[i - 1], 32, 32};
        Background[i].SortPriority = priorities[i - 1];
        treeBackgroundAddLayer(LAYER_NONE, i);

        NPC[i] = NPC_t();
        NPC[i].Type = 1;
        NPC[i].Location = box(xs[i - 1], ys[i - 1], 32, 32);
        treeNPCAdd(i);

        Water[i] = Water_t();
        Water[i].Location = SpeedlessLocation_t{xs[i - 1], ys[i - 1], 32, 32};
        treeWaterAddLayer(LAYER_NONE, i);
    }

    struct Case
    {
        int mode;
        bool classic;
        std::vector<int> background, npc, water;
    };
    const std::vector<Case> cases = {
        {SORTMODE_ID, false, {1, 2, 3}, {1, 2, 3}, {1, 2, 3}},
        {SORTMODE_LOC, false, {3, 2, 1}, {3, 2, 1}, {3, 2, 1}},
        // backgrounds: priority, then x; NPCs and water boxes: index
        {SORTMODE_Z, false, {2, 3, 1}, {1, 2, 3}, {1, 2, 3}},
        {SORTMODE_COMPAT, false, {3, 2, 1}, {1, 2, 3}, {3, 2, 1}},
        {SORTMODE_COMPAT, true, {1, 2, 3}, {1, 2, 3}, {1, 2, 3}},
        {SORTMODE_LOC, true, {3, 2, 1}, {3, 2, 1}, {3, 2, 1}},
    };

    const Location_t all = box(0, 0, 300, 100);
    for (const Case& c : cases)
    {
        SCOPED_TRACE("sort mode " + std::to_string(c.mode) + (c.classic ? ", classic order" : ""));
        setClassicOrder(c.classic);

        std::vector<int> got;
        for (auto r : treeBackgroundQuery(all, c.mode))
            got.push_back(r.i);
        EXPECT_EQ(got, c.background);

        got.clear();
        for (auto r : treeNPCQuery(all, c.mode))
            got.push_back(r.i);
        EXPECT_EQ(got, c.npc);

        got.clear();
        for (auto r : treeWaterQuery(all, c.mode))
            got.push_back(r.i);
        EXPECT_EQ(got, c.water);
    }
    numBackground = 0;
}

// The location order taken from integer keys is the comparison order of the
// places themselves, NaN, infinities and both zeros included, with equal
// places by index.
TEST_F(Trees, LocationSortAgreesWithTheComparison)
{
    const double values[] = {-INFINITY,          -1e300, -32.5,    -0.0, 0.0, 1e-310, 16,
                             16.000000000000004, 1e300,  INFINITY, NAN,  -NAN};
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> pick(0, static_cast<int>(std::size(values)) - 1), len(0, 40);
    for (int round = 0; round < 400; ++round)
    {
        const int n = len(rng);
        std::vector<BaseRef_t> list;
        for (int i = 1; i <= n; ++i)
        {
            Block[i] = Block_t();
            Block[i].Location.X = values[pick(rng)];
            Block[i].Location.Y = values[pick(rng)];
            list.push_back(BaseRef_t(i));
        }
        std::shuffle(list.begin(), list.end(), rng);
        std::vector<BaseRef_t> want = list;
        // the first entry stays where it is, as a query's earlier results do
        if (want.size() > 1)
            std::sort(want.begin() + 1, want.end(), Comparisons::Loc<BlockRef_t>());
        sortByLoc<BlockRef_t>(list, 1);
        std::vector<int> got, expected;
        for (size_t k = 0; k < list.size(); ++k)
        {
            got.push_back(list[k].i);
            expected.push_back(want[k].i);
        }
        ASSERT_EQ(got, expected) << "round " << round;
    }
}

// The sorts of a few entries (by insertion, on the stack) and of many give
// the general sort's list at every length around the switch between them,
// from any start, with entries that a growing query holds twice.
TEST_F(Trees, SmallSortsAgreeWithTheGeneralSort)
{
    const double values[] = {-1e300, -0.0, 0.0, 16, 16.000000000000004, 32, NAN};
    std::mt19937 rng(23);
    std::uniform_int_distribution<int> pick(0, static_cast<int>(std::size(values)) - 1);
    for (size_t n = 0; n <= 40; ++n)
    {
        for (size_t from = 0; from <= std::min<size_t>(n, 3); ++from)
        {
            for (int round = 0; round < 20; ++round)
            {
                std::vector<BaseRef_t> list;
                for (size_t k = 0; k < n; ++k)
                {
                    // every fifth entry repeats an earlier one
                    const int i = (k > 0 && rng() % 5 == 0) ? list[rng() % k].i : (int)(rng() % 500) + 1;
                    Block[i].Location.X = values[pick(rng)];
                    Block[i].Location.Y = values[pick(rng)];
                    list.push_back(BaseRef_t(i));
                }
                const auto indices = [](const std::vector<BaseRef_t>& l)
                {
                    std::vector<int> v;
                    for (BaseRef_t r : l)
                        v.push_back(r.i);
                    return v;
                };
                std::vector<BaseRef_t> fast = list, plain = list;
                sortByID(fast, from);
                std::sort(plain.begin() + (long)from, plain.end(), Comparisons::ID());
                ASSERT_EQ(indices(fast), indices(plain)) << "by index, " << n << " entries from " << from;

                fast = list;
                plain = list;
                sortByLoc<BlockRef_t>(fast, from);
                std::sort(plain.begin() + (long)from, plain.end(), Comparisons::Loc<BlockRef_t>());
                ASSERT_EQ(indices(fast), indices(plain)) << "by place, " << n << " entries from " << from;
            }
        }
    }
    for (int i = 0; i <= 500; ++i)
        Block[i] = Block_t();
}

// Every query kind gathers its answer through the grid's fixed-size batch:
// answers whose length ends at each place around the batch's size, piled in
// one cell (a deep chain), piled before further full cells, spread one to a
// cell or across a screen corner, come whole and once each.
TEST_F(Trees, AnswersAroundTheBatchSizeComeWholeForEveryKind)
{
    struct Kind
    {
        const char* name;
        std::function<void(int i, double x, double y)> add;
        std::function<std::vector<int>(const Location_t& box, int sort)> query;
    };
    const auto list = [](const auto& result)
    {
        std::vector<int> v;
        for (auto r : result)
            v.push_back(r.i);
        return v;
    };
    const std::vector<Kind> kinds = {
        {"blocks",
         [](int i, double x, double y) { setBlock(i, x, y), numBlock = i, treeBlockAddLayer(LAYER_NONE, i); },
         [&](const Location_t& b, int sort) { return list(treeBlockQuery(b, sort)); }},
        {"blocks of the layer tables",
         [](int i, double x, double y) { setBlock(i, x, y), numBlock = i, treeBlockAddLayer(LAYER_NONE, i); },
         [&](const Location_t& b, int sort) { return list(treeFLBlockQuery(b, sort)); }},
        {"temporary blocks",
         [](int i, double x, double y)
         {
             setBlock(i, x, y);
             numBlock = numNPCs = i;
             NPC[i] = NPC_t();
             NPC[i].Type = 1;
             NPC[i].Location = box(x, y, 32, 32);
             NPC[i].TempBlock = i;
             treeTempBlockEnable();
             treeNPCAdd(i);
         },
         [&](const Location_t& b, int sort) { return list(treeTempBlockQuery(b, sort)); }},
        // the NPC block step's second phase, on the stack while both small walks fit there
        {"temporary blocks on the stack",
         [](int i, double x, double y)
         {
             setBlock(i, x, y);
             numBlock = numNPCs = i;
             NPC[i] = NPC_t();
             NPC[i].Type = 1;
             NPC[i].Location = box(x, y, 32, 32);
             NPC[i].TempBlock = i;
             treeTempBlockEnable();
             treeNPCAdd(i);
         },
         [&](const Location_t& b, int sort)
         {
             TreeRefBatch_t near;
             std::vector<int> listed = list(treeTempBlockQuery(b, SORTMODE_NONE));
             if (!treeTempBlockQueryShort(b, near))
                 return list(treeTempBlockQuery(b, sort));
             std::vector<int> v(near.refs, near.refs + near.count);
             EXPECT_EQ(v, listed);
             if (sort == SORTMODE_ID)
                 std::sort(v.begin(), v.end());
             return v;
         }},
        {"background objects",
         [](int i, double x, double y)
         {
             Background[i] = Background_t();
             Background[i].Location = SpeedlessLocation_t{x, y, 32, 32};
             Background[i].Layer = LAYER_NONE;
             numBackground = i;
             treeBackgroundAddLayer(LAYER_NONE, i);
         },
         [&](const Location_t& b, int sort) { return list(treeBackgroundQuery(b, sort)); }},
        {"water boxes",
         [](int i, double x, double y)
         {
             Water[i] = Water_t();
             Water[i].Location = SpeedlessLocation_t{x, y, 32, 32};
             Water[i].Layer = LAYER_NONE;
             numWater = i;
             treeWaterAddLayer(LAYER_NONE, i);
         },
         [&](const Location_t& b, int sort) { return list(treeWaterQuery(b, sort)); }},
        {"NPCs",
         [](int i, double x, double y)
         {
             NPC[i] = NPC_t();
             NPC[i].Type = 1;
             NPC[i].Location = box(x, y, 32, 32);
             numNPCs = i;
             treeNPCAdd(i);
         },
         [&](const Location_t& b, int sort) { return list(treeNPCQuery(b, sort)); }},
        // the index order of the NPC step's own query, on the stack while the walk fits there
        {"NPCs on the stack",
         [](int i, double x, double y)
         {
             NPC[i] = NPC_t();
             NPC[i].Type = 1;
             NPC[i].Location = box(x, y, 32, 32);
             numNPCs = i;
             treeNPCAdd(i);
         },
         [&](const Location_t& b, int)
         {
             TreeRefBatch_t near;
             std::vector<int> listed = list(treeNPCQuery(b, SORTMODE_ID));
             if (!treeNPCQueryByIndex(b, near))
             {
                 EXPECT_GT(listed.size(), 200u) << "a short answer refused";
                 return listed;
             }
             std::vector<int> v(near.refs, near.refs + near.count);
             EXPECT_LE(v.size(), TreeRefBatch_t::CAPACITY);
             EXPECT_EQ(v, listed);
             return v;
         }},
        // an NPC's block step: the grid order, through the answer kept for the NPC
        {"blocks of an NPC's step",
         [](int i, double x, double y) { setBlock(i, x, y), numBlock = i, treeBlockAddLayer(LAYER_NONE, i); },
         [&](const Location_t& b, int sort)
         {
             std::vector<int> v = list(treeNPCBlockQuery(7, b));
             EXPECT_EQ(v, list(treeFLBlockQuery(b, SORTMODE_NONE)));
             TreeShortList_t kept;
             EXPECT_FALSE(treeNPCBlockKeptAnswer(7, b, kept)) << "a long answer kept";
             if (sort == SORTMODE_ID)
                 std::sort(v.begin(), v.end());
             return v;
         }},
        {"world tiles",
         [](int i, double x, double y)
         {
             Tile[i] = Tile_t();
             Tile[i].X = (int)x, Tile[i].Y = (int)y, Tile[i].Type = 1;
             treeWorldTileAdd(i);
         },
         [&](const Location_t& b, int sort) { return list(treeWorldTileQuery(b, sort, 0)); }},
        {"world scenery",
         [](int i, double x, double y)
         {
             Scene[i] = Scene_t();
             Scene[i].X = (int)x, Scene[i].Y = (int)y, Scene[i].Type = 1;
             treeWorldSceneAdd(i);
         },
         [&](const Location_t& b, int sort) { return list(treeWorldSceneQuery(b, sort, 0)); }},
        {"world paths",
         [](int i, double x, double y)
         {
             WorldPath[i] = WorldPath_t();
             WorldPath[i].Location = TinyLocation_t{(int)x, (int)y, 32, 32};
             treeWorldPathAdd(i);
         },
         [&](const Location_t& b, int sort) { return list(treeWorldPathQuery(b, sort, 0)); }},
        {"world level entrances",
         [](int i, double x, double y)
         {
             WorldLevel[i] = WorldLevel_t();
             WorldLevel[i].Location = TinyLocation_t{(int)x, (int)y, 32, 32};
             treeWorldLevelAdd(i);
         },
         [&](const Location_t& b, int sort) { return list(treeWorldLevelQuery(b, sort, 0)); }},
        {"world music boxes",
         [](int i, double x, double y)
         {
             WorldMusic[i] = WorldMusic_t();
             WorldMusic[i].Location = TinyLocation_t{(int)x, (int)y, 32, 32};
             treeWorldMusicAdd(i);
         },
         [&](const Location_t& b, int sort) { return list(treeWorldMusicQuery(b, sort, 0)); }},
    };

    // where object i of n goes, inside one 64-unit cell each (four to a full cell)
    struct Shape
    {
        const char* name;
        std::function<std::pair<double, double>(int i, int n)> at;
        Location_t query;
    };
    const auto inCell = [](int c, int r, int k)
    { return std::make_pair(c * 64 + 4 + k * 2.0, r * 64 + 4 + k * 2.0); };
    const std::vector<Shape> shapes = {
        {"one cell", [&](int, int) { return inCell(0, 0, 0); }, box(8, 8, 20, 20)},
        {"a pile before full cells",
         [&](int i, int n)
         { return i <= n - 28 ? inCell(0, 0, 0) : inCell(1 + (n - i) / 4, 0, (n - i) % 4); },
         box(8, 8, 480, 20)},
        {"one to a cell", [&](int i, int) { return inCell((i - 1) % 16, (i - 1) / 16, 0); },
         box(8, 8, 1000, 1100)},
        {"across a screen corner",
         [&](int i, int n) {
             return i <= n - 40 ? inCell(31, 31, 0)
                                : inCell(32 + (n - i) % 5, 30 + (n - i) / 5 % 2 * 3, (n - i) % 4);
         },
         box(1950, 1900, 400, 300)},
    };

    for (const Kind& kind : kinds)
    {
        for (const Shape& shape : shapes)
        {
            for (int n = 240; n <= 272; ++n)
            {
                SCOPED_TRACE(std::string(kind.name) + ", " + shape.name + ", " + std::to_string(n));
                treeLevelCleanAll();
                treeWorldCleanAll();
                for (int i = 1; i <= n; ++i)
                {
                    const auto [x, y] = shape.at(i, n);
                    kind.add(i, x, y);
                }
                std::vector<int> all(n);
                std::iota(all.begin(), all.end(), 1);
                ASSERT_EQ(kind.query(shape.query, SORTMODE_ID), all);
                std::vector<int> unsorted = kind.query(shape.query, SORTMODE_NONE);
                if (shape.name == shapes[0].name)
                {
                    ASSERT_EQ(unsorted, all); // one chain: filing order
                }
                std::sort(unsorted.begin(), unsorted.end());
                ASSERT_EQ(unsorted, all);
            }
        }
    }
    treeWorldCleanAll();
    numBlock = numNPCs = numBackground = numWater = 0;
}
