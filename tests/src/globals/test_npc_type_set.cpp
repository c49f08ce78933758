// Compile-time sets of NPC type numbers: membership is exact for every number,
// including the edges of the table's words and numbers outside the type range.

#include "globals/npc_type_set.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{

// The yardstick for the set: a plain linear search that has no notion of table words or a type
// range, so negative and oversized numbers are judged by the written list alone.
bool listed(const std::vector<int>& members, int t)
{
    return std::find(members.begin(), members.end(), t) != members.end();
}

// Both ends are included, so spanOf(60, 70) gives eleven numbers. A first above last gives an
// empty list.
std::vector<int> spanOf(int first, int last)
{
    std::vector<int> v;
    for (int t = first; t <= last; ++t)
        v.push_back(t);
    return v;
}

struct SetCase
{
    const char* name;
    NpcTypeSet_t set;
    std::vector<int> members;
};

} // namespace

TEST(NpcTypeSet, MembershipIsExactOverAndBeyondTheTypeRange)
{
    std::vector<int> joined = spanOf(60, 70);
    joined.push_back(5);
    const SetCase cases[] = {
        {"empty", NpcTypeSet_t{}, {}},
        {"word edges",
         NpcTypeSet_t::of<0, 63, 64, 127, 128, 255, 256, maxNPCTypes>(),
         {0, 63, 64, 127, 128, 255, 256, maxNPCTypes}},
        {"span across a word edge", NpcTypeSet_t::span(60, 70), spanOf(60, 70)},
        {"union", NpcTypeSet_t::span(60, 70) | NpcTypeSet_t::of<5>(), joined},
        {"whole range", NpcTypeSet_t::span(0, maxNPCTypes), spanOf(0, maxNPCTypes)},
        {"numbers outside the range are dropped", NpcTypeSet_t::of<-1, maxNPCTypes + 1, 7>(), {7}},
    };
    for (const SetCase& c : cases)
    {
        // Runs 70 numbers past each end of the type range, more than a whole 64-bit word on either
        // side.
        for (int t = -70; t <= maxNPCTypes + 70; ++t)
            EXPECT_EQ(c.set.contains(t), listed(c.members, t)) << c.name << ", type " << t;
    }
}

TEST(NpcTypeSet, AnswersInConstantExpressions)
{
    constexpr NpcTypeSet_t s = npcTypes<1, 4, 200>;
    // The compiler evaluates this line, so a contains that could not run at compile time would
    // stop the build.
    static_assert(s.contains(4) && s.contains(200) && !s.contains(3) && !s.contains(-4));
    EXPECT_TRUE(s.contains(1));
}
