// Bounds-checked arrays, typed references and the set that survives changes
// while it is walked.

#include "globals/globals.h"

#include "Assert/assert_report.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <random>
#include <set>
#include <vector>

namespace
{

// Stands in for the crash reporter: prints the report and lets the caller go on,
// so the test sees that the array aborts by itself whatever the handler answers.
AssertAnswer printingHandler(AssertSite_t& site, void* userdata)
{
    std::fprintf(stderr, "assertion: %s\n", site.condition);
    // The user data must point to a live AssertAnswer whenever an assertion fires; installHandler
    // passes the address of s_answer.
    return *static_cast<AssertAnswer*>(userdata);
}

// Has static lifetime because the handler keeps reading it through a pointer after installHandler
// has returned.
AssertAnswer s_answer = AssertAnswer::Ignore;

void installHandler(AssertAnswer answer)
{
    s_answer = answer;
    setAssertHandler(printingHandler, &s_answer);
}

} // namespace

using RangeArrDeathTest = ::testing::Test;

TEST(RangeArrDeathTest, PlayerIndexAboveBoundAbortsWithBoundsReport)
{
    // GoogleTest runs the block in a child process and matches the pattern against its stderr,
    // which is where printingHandler writes. The handler and the write to the array therefore
    // never reach the other tests.
    EXPECT_DEATH(
        {
            installHandler(AssertAnswer::Ignore);
            Player[201].Character = 1;
        },
        R"(RangeArray out of range \(0 <= 201 <= 200\) at .*range_arr\.h:[0-9]+)");
}

TEST(RangeArrDeathTest, NPCIndexBelowBoundAbortsEvenWhenHandlerSaysAlwaysIgnore)
{
    // -129 is one step below the lowest slot, and the answer AlwaysIgnore must not let the access
    // through.
    EXPECT_DEATH(
        {
            installHandler(AssertAnswer::AlwaysIgnore);
            NPC[-129].Type = 1;
        },
        R"(RangeArray out of range \(-128 <= -129 <= 5000\))");
}

TEST(RangeArrDeathTest, FarOutOfRangeIndicesAreCaughtByTheUnsignedCompare)
{
    // One index below the low bound and one above the high bound; the report has to print -1 with
    // its sign, not as a huge unsigned number.
    EXPECT_DEATH(
        {
            installHandler(AssertAnswer::Ignore);
            (void)Block[-1];
        },
        R"(\(0 <= -1 <= 25000\))");
    EXPECT_DEATH(
        {
            installHandler(AssertAnswer::Ignore);
            (void)NPCTraits[301];
        },
        R"(\(0 <= 301 <= 300\))");
}

TEST(RangeArrDeathTest, NPCTraitsOfABadTypeEndTheProgram)
{
    // The arrow on an NPC reads the traits of its Type, so the bad number shows up as an index
    // outside the traits table, with that table's bounds 0 to 300 in the report.
    EXPECT_DEATH(
        {
            installHandler(AssertAnswer::Ignore);
            NPC_t n;
            n.Type = 301;
            (void)n->Width;
        },
        R"(\(0 <= 301 <= 300\))");
}

TEST(RangeArr, BoundIndicesAreValidAndDistinct)
{
    Player[0].Character = 7;
    Player[200].Character = 9;
    NPC[-128].Type = 11;
    NPC[5000].Type = 12;
    EXPECT_EQ(Player[0].Character, 7);
    EXPECT_EQ(Player[200].Character, 9);
    EXPECT_EQ(NPC[-128].Type, 11);
    EXPECT_EQ(NPC[5000].Type, 12);
    // Element i lives at position i - lo.
    EXPECT_EQ(&NPC[-127] - &NPC[-128], 1);
    // 5000 - (-128) = 5128, so the negative slots and the ordinary ones lie in one unbroken block.
    EXPECT_EQ(&NPC[5000] - &NPC[-128], 5128);
    // The arrays are global and shared by the tests in this program, so the touched elements go
    // back to their defaults.
    Player[0] = Player_t();
    Player[200] = Player_t();
    NPC[-128] = NPC_t();
    NPC[5000] = NPC_t();
}

TEST(RangeArrI, StartsFilledAndFillSetsEveryElement)
{
    // 1 and 254 are the inclusive bounds and 255 is the value each element holds before anything
    // is written.
    RangeArrI<unsigned char, 1, 254, 255> bytes;
    for (long i = 1; i <= 254; i++)
        ASSERT_EQ(bytes[i], 255) << i;
    bytes.fill(3);
    EXPECT_EQ(bytes[1], 3);
    EXPECT_EQ(bytes[254], 3);
}

TEST(RefT, ConvertsBetweenIndexElementAndPointer)
{
    NPC[42] = NPC_t();
    NPC[42].Type = 17;

    // Only the first form is given the number. The other two must work out 42 from where the
    // element lies inside NPC.
    NPCRef_t byIndex(42);
    NPCRef_t byRef(NPC[42]);
    NPCRef_t byPtr(&NPC[42]);
    EXPECT_EQ(int(byIndex), 42);
    EXPECT_EQ(int(byRef), 42);
    EXPECT_EQ(int(byPtr), 42);
    EXPECT_TRUE(byIndex == byRef);

    // Negative slots keep their sign.
    NPCRef_t scratch(&NPC[-5]);
    EXPECT_EQ(int(scratch), -5);

    EXPECT_EQ(byIndex->Type, 17);
    NPC_t& element = byIndex;
    EXPECT_EQ(&element, &NPC[42]);

    // The untyped reference carries just the index, so 42 taken from an NPC names block 42
    // afterwards. Nothing remembers which array it came from.
    BaseRef_t untyped = byIndex;
    BlockRef_t other(untyped);
    EXPECT_EQ(&static_cast<Block_t&>(other), &Block[42]);

    // The "none" index is the lowest signed 16-bit value. The set accepts the same number as an
    // ordinary member, as the last test here shows.
    BaseRef_t none;
    EXPECT_TRUE(none.isNone());
    EXPECT_EQ(int(none), -32768);

    WorldLevelRef_t wl(&WorldLevel[400]);
    EXPECT_EQ(int(wl), 400);
    NPC[42] = NPC_t();
}

TEST(RefT, OutOfRangeDereferenceIsCaughtByTheArray)
{
    // Making a reference with index 21 is not an error in itself; the report comes from the array,
    // whose slots run from 1 to 20, once the reference is followed.
    EXPECT_DEATH(
        {
            installHandler(AssertAnswer::Ignore);
            WorldAreaRef_t r(21);
            (void)r->X;
        },
        R"(\(1 <= 21 <= 20\))");
}

namespace
{
// Returns the members in the order met. Whenever a member listed in eraseAt is met it is erased,
// and whenever the first number of an insertAt pair is met the second is inserted. The caller's
// set is changed.
std::vector<int> walk(SafeSet<NPCRef_t>& set, std::vector<int> eraseAt,
                      std::vector<std::pair<int, int>> insertAt)
{
    std::vector<int> seen;
    for (NPCRef_t r : set.InsertEraseSafeIteration())
    {
        // Recorded before the set is touched, so a member that erases itself still counts as seen.
        seen.push_back(r);
        for (int e : eraseAt)
            if (e == int(r))
                set.erase(r);
        for (auto ins : insertAt)
            if (ins.first == int(r))
                set.insert(NPCRef_t(ins.second));
    }
    return seen;
}
} // namespace

TEST(SafeSet, WalkSurvivesErasureAndInsertion)
{
    struct Case
    {
        const char* name;
        std::vector<int> start;
        std::vector<int> eraseAt;
        std::vector<std::pair<int, int>> insertAt;
        std::vector<int> expectSeen;
        std::vector<int> expectLeft;
    };
    // The walk goes upward only. Meeting 1 and inserting 3 leads to 3 next, while inserting 2 when
    // 8 is met leaves 2 in the set but unseen. In the last case 20 is gone by the time the walk
    // moves on, and 25 follows it.
    const Case cases[] = {
        {"erase current continues with next larger", {1, 3, 5, 7}, {3}, {}, {1, 3, 5, 7}, {1, 5, 7}},
        {"erase every element", {2, 4, 6}, {2, 4, 6}, {}, {2, 4, 6}, {}},
        {"insert behind current is visited", {1, 5}, {}, {{1, 3}}, {1, 3, 5}, {1, 3, 5}},
        {"insert before current is not visited", {4, 8}, {}, {{8, 2}}, {4, 8}, {2, 4, 8}},
        {"erase and insert in one step", {10, 20, 30}, {20}, {{20, 25}}, {10, 20, 25, 30}, {10, 25, 30}},
    };

    for (const Case& c : cases)
    {
        SafeSet<NPCRef_t> set;
        for (int v : c.start)
            set.insert(NPCRef_t(v));
        EXPECT_EQ(walk(set, c.eraseAt, c.insertAt), c.expectSeen) << c.name;
        std::vector<int> left;
        for (NPCRef_t r : set)
            left.push_back(r);
        EXPECT_EQ(left, c.expectLeft) << c.name;
    }
}

TEST(SafeSet, ErasingAnAbsentElementStillMarksDirty)
{
    SafeSet<NPCRef_t> set;
    set.insert(NPCRef_t(1));
    EXPECT_FALSE(set.dirty());
    set.erase(NPCRef_t(99));
    // The mark says that erase was called, not that something was removed: the size stays 1. The
    // insertion before it left the set unmarked.
    EXPECT_TRUE(set.dirty());
    EXPECT_EQ(set.size(), 1u);
}

TEST(SafeSet, EnclosingWalkReFindsItsPlaceAfterNestedWalk)
{
    SafeSet<NPCRef_t> set;
    for (int v : {1, 2, 3, 4})
        set.insert(NPCRef_t(v));

    std::vector<int> outer;
    for (NPCRef_t r : set.InsertEraseSafeIteration())
    {
        outer.push_back(r);
        if (int(r) == 2)
        {
            // The outer body erases its own element, then walks the set again.
            set.erase(r);
            int inner = 0;
            // The nested walk covers 1, 3 and 4 and sums to 8. It must not use up the mark that
            // tells the outer walk to find its place again.
            for (NPCRef_t q : set.InsertEraseSafeIteration())
                inner += q;
            EXPECT_EQ(inner, 1 + 3 + 4);
        }
    }
    // 2 is listed because it was recorded before it was erased, and the outer walk then goes on
    // with 3, the next larger member.
    EXPECT_EQ(outer, (std::vector<int>{1, 2, 3, 4}));
    // The outer walk's modification is still visible to whoever walks next.
    EXPECT_TRUE(set.dirty());
}

TEST(SafeSet, EmptySetWalksNothing)
{
    SafeSet<NPCRef_t> set;
    int n = 0;
    for (NPCRef_t r : set.InsertEraseSafeIteration())
        n += r;
    EXPECT_EQ(n, 0);
}

// Members far apart, on both sides of zero and on word edges are met in
// order, also when a walk inserts and erases as it goes; the size follows.
TEST(SafeSet, WalkMatchesAnOrderedModelAcrossTheWholeRange)
{
    // The fixed seed repeats the same rounds on each run, though the standard leaves the
    // distributions' mapping to the library. The near range reaches past the NPC slots, which does
    // no harm because the references are never followed.
    std::mt19937 rng(3);
    std::uniform_int_distribution<int> pick(-32768, 32767), near(-200, 5100), op(0, 3);
    for (int round = 0; round < 50; ++round)
    {
        SafeSet<NPCRef_t> set;
        std::set<int> model;
        for (int i = 0; i < 300; ++i)
        {
            // One member in four comes from the full 16-bit range and the rest lie close together,
            // so the set has both wide gaps and dense stretches. Duplicates are likely and must
            // not raise the size.
            const int v = (i % 4 == 0) ? pick(rng) : near(rng);
            set.insert(NPCRef_t(v));
            model.insert(v);
        }
        // Counted in 64-bit words from -32768, -32705 is the last number of the first word, since
        // -32768 + 63 = -32705. 63 and 64, and likewise 4095 and 4096, lie on two sides of such a
        // border.
        for (int edge : {-32768, -32705, -1, 0, 63, 64, 4095, 4096, 32767})
        {
            set.insert(NPCRef_t(edge));
            model.insert(edge);
        }
        ASSERT_EQ(set.size(), model.size());

        std::vector<int> seen, expectSeen;
        // Lies below every 16-bit number, so the first search finds the smallest member, even
        // -32768.
        int key = INT32_MIN;
        for (NPCRef_t r : set.InsertEraseSafeIteration())
        {
            // the model's next member above the last one met
            auto it = model.upper_bound(key);
            // Must come before the iterator is read: the fatal form leaves the test if the set
            // yields more members than the model.
            ASSERT_TRUE(it != model.end());
            expectSeen.push_back(*it);
            // Kept as a number, not as an iterator, because the model may erase this very member
            // further down.
            key = *it;
            seen.push_back(r);
            const int o = op(rng);
            if (o == 0)
            {
                set.erase(r);
                model.erase(int(r));
            }
            else if (o == 1)
            {
                // The number may fall on either side of the current member. Below it, neither walk
                // meets it any more; above it, both must.
                const int v = near(rng);
                set.insert(NPCRef_t(v));
                model.insert(v);
            }
        }
        EXPECT_EQ(seen, expectSeen) << "round " << round;
        EXPECT_EQ(set.size(), model.size());
        // A second, plain walk shows that what remains agrees too, including members inserted
        // behind the first walk.
        std::vector<int> left(model.begin(), model.end()), got;
        for (NPCRef_t r : set)
            got.push_back(r);
        EXPECT_EQ(got, left);
        set.clear();
        EXPECT_TRUE(set.empty());
        EXPECT_EQ(set.begin(), set.end());
    }
}
