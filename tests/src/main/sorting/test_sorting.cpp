// Array orders: the stable sorts, the classic quicksorts (whose order of equal
// keys levels depend on), the coin-first NPC order and the background passes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "globals/globals.h"
#include "main/sorting/sort_algorithms.h"
#include "main/sorting/sorting.h"

namespace
{

// Block Special carries the fixture's record number through the sort.
void setBlocks(const std::vector<double>& xs, const std::vector<double>& ys = {})
{
    numBlock = (int)xs.size();
    for (int i = 1; i <= numBlock; ++i)
    {
        Block[i] = Block_t();
        Block[i].Location.X = xs[i - 1];
        Block[i].Location.Y = ys.empty() ? 0 : ys[i - 1];
        Block[i].Special = i;
    }
}

std::vector<int> blockOrder()
{
    std::vector<int> v;
    for (int i = 1; i <= numBlock; ++i)
        v.push_back(Block[i].Special);
    return v;
}

} // namespace

// Expected orders come from a separate transcription of the old algorithm
// (recursing into the left part first, as the old engine did).
TEST(ClassicQuickSort, BlocksByXKeepTheOldOrderOfEqualKeys)
{
    setBlocks({64, 32, 96, 0, 0, 0, 64, 0, 32, 0, 0, 96, 96, 0, 32, 0, 96, 0, 0, 32, 0, 96, 0, 32});
    qSortBlocksX(1, numBlock);
    EXPECT_EQ(blockOrder(), std::vector<int>({10, 18, 19, 8,  4, 16, 6, 14, 5,  11, 23, 21,
                                              24, 2,  20, 15, 9, 1,  7, 12, 22, 13, 17, 3}));

    // a sub-range leaves the rest alone
    setBlocks({64, 32, 96, 0, 0, 0, 64, 0, 32, 0, 0, 96, 96, 0, 32, 0, 96, 0, 0, 32, 0, 96, 0, 32});
    qSortBlocksX(3, 10);
    EXPECT_EQ(blockOrder(), std::vector<int>({1,  2,  6,  5,  10, 8,  4,  9,  7,  3,  11, 12,
                                              13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24}));
}

TEST(ClassicQuickSort, BlocksByYUseTheSameScheme)
{
    setBlocks(std::vector<double>(24, 0.0),
              {64, 32, 96, 0, 0, 0, 64, 0, 32, 0, 0, 96, 96, 0, 32, 0, 96, 0, 0, 32, 0, 96, 0, 32});
    qSortBlocksY(1, numBlock);
    EXPECT_EQ(blockOrder(), std::vector<int>({10, 18, 19, 8,  4, 16, 6, 14, 5,  11, 23, 21,
                                              24, 2,  20, 15, 9, 1,  7, 12, 22, 13, 17, 3}));
}

TEST(ClassicQuickSort, NPCsByYLargestFirst)
{
    const std::vector<double> ys = {10, 30, 10, 20, 20, 10, 30, 10, 30, 20, 30, 30, 10, 10, 30, 30};
    for (int i = 1; i <= 16; ++i)
    {
        NPC[i] = NPC_t();
        NPC[i].Location.Y = ys[i - 1];
        NPC[i].Special = i;
    }
    qSortNPCsY(1, 16);
    std::vector<int> got;
    for (int i = 1; i <= 16; ++i)
        got.push_back((int)NPC[i].Special);
    EXPECT_EQ(got, std::vector<int>({9, 15, 16, 2, 12, 11, 7, 5, 10, 4, 14, 13, 6, 3, 1, 8}));

    NPC[1].Location.Y = 10;
    NPC[2].Location.Y = 30;
    NPC[3].Location.Y = 20;
    qSortNPCsY(1, 3);
    EXPECT_EQ(NPC[1].Location.Y, 30);
    EXPECT_EQ(NPC[2].Location.Y, 20);
    EXPECT_EQ(NPC[3].Location.Y, 10);
}

TEST(ClassicQuickSort, LargeInputsSortWithoutDeepRecursion)
{
    // already sorted, reversed and all-equal inputs of the full block capacity
    for (int shape = 0; shape < 3; ++shape)
    {
        std::vector<double> xs(maxBlocks);
        for (int i = 0; i < maxBlocks; ++i)
            xs[i] = shape == 0 ? i : shape == 1 ? maxBlocks - i : 7;
        setBlocks(xs);
        qSortBlocksX(1, numBlock);
        for (int i = 2; i <= numBlock; ++i)
            ASSERT_LE(Block[i - 1].Location.X, Block[i].Location.X);
    }

    // equal keys split every range into nothing and the rest: the stack must stay
    // shallow (the key reads the frame address at every recursion level)
    {
        std::vector<double> equal(20000, 7.0);
        uintptr_t lowest = UINTPTR_MAX, highest = 0;
        sorting::classicQuickSortAsc(equal, 0, (long)equal.size() - 1,
                                     [&](double d)
                                     {
                                         const auto at =
                                             reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
                                         lowest = std::min(lowest, at);
                                         highest = std::max(highest, at);
                                         return d;
                                     });
        ASSERT_LE(lowest, highest);
        EXPECT_LT(highest - lowest, 16u * 1024u) << "the recursion depth grows with the input";
    }

    // the template on a plain array, with NaN keys: terminates, stays in range
    std::vector<double> v = {3, NAN, 1, 2, NAN, 0};
    sorting::classicQuickSortAsc(v, 0, (long)v.size() - 1, [](double d) { return d; });
    EXPECT_EQ(v.size(), 6u);
}

TEST(StableSorts, BlocksByXThenYKeepEqualOnesInPlace)
{
    setBlocks({32, 0, 32, 0, 32}, {0, 5, 0, 0, -1});
    qSortBlocks(1, numBlock);
    EXPECT_EQ(blockOrder(), std::vector<int>({4, 2, 5, 1, 3}));
    qSortBlocks(3, 3); // nothing for a single element
    EXPECT_EQ(blockOrder(), std::vector<int>({4, 2, 5, 1, 3}));
}

TEST(StableSorts, BackgroundsByPriorityAndOptionallyByX)
{
    const uint8_t prio[] = {0x60, 0x10, 0x60, 0x10, 0x60};
    const double xs[] = {50, 40, 10, 30, 20};
    auto fill = [&]()
    {
        numBackground = 5;
        for (int i = 1; i <= 5; ++i)
        {
            Background[i] = Background_t();
            Background[i].SortPriority = prio[i - 1];
            Background[i].Location.X = xs[i - 1];
            Background[i].Type = i;
        }
    };
    auto order = []()
    {
        std::vector<int> v;
        for (int i = 1; i <= numBackground; ++i)
            v.push_back(Background[i].Type);
        return v;
    };

    fill();
    qSortBackgrounds(1, 5, false);
    EXPECT_EQ(order(), std::vector<int>({2, 4, 1, 3, 5}));
    fill();
    qSortBackgrounds(1, 5, true);
    EXPECT_EQ(order(), std::vector<int>({4, 2, 3, 5, 1}));
}

TEST(NPCOrder, CoinsMoveToTheFrontWithoutKeepingEitherOrder)
{
    NPCTraits[10].TypeFlags = NPCTraits_t::FLAG_COIN;
    NPCTraits[11].TypeFlags = 0;
    // types: other, coin, other, coin, coin
    const int types[] = {11, 10, 11, 10, 10};
    numNPCs = 5;
    for (int i = 1; i <= 5; ++i)
    {
        NPC[i] = NPC_t();
        NPC[i].Type = types[i - 1];
        NPC[i].Special = i;
    }
    NPCSort();
    std::vector<int> got;
    for (int i = 1; i <= 5; ++i)
        got.push_back((int)NPC[i].Special);
    // i=2 swaps with 1; i=4 swaps with 2 (now an other); i=5 swaps with 3
    EXPECT_EQ(got, std::vector<int>({2, 4, 5, 1, 3}));
    NPCTraits[10].TypeFlags = 0;
}

TEST(BackgroundPasses, MiddleAndFrontSplits)
{
    struct Case
    {
        std::vector<uint8_t> bytes;
        int mid, last;
    };
    const Case cases[] = {
        {{0x08, 0x10, 0x28}, 4, 3},             // every byte below 0x30
        {{0x10, 0x30, 0x60, 0xC0, 0xF8}, 2, 3}, // all three passes
        {{0x48, 0x60}, 1, 2},                   // middle only
        {{0x10, 0xC8}, 2, 1},                   // back and front
        {{}, 1, 0},
    };
    for (const Case& c : cases)
    {
        numBackground = (int)c.bytes.size();
        for (int i = 1; i <= numBackground; ++i)
            Background[i].SortPriority = c.bytes[i - 1];
        UpdateBackgrounds();
        EXPECT_EQ(MidBackground, c.mid);
        EXPECT_EQ(LastBackground, c.last);
    }
}
