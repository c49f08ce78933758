// The NPC work queues: membership by the fields that decide it.
#include "../mechanics/mechanics_fixture.h"

#include "npc/npc_queues.h"

namespace
{
// Drives NPCQueues::update and reads the resulting sets and lists directly, without running a
// frame. The deciding NPC fields are set before the call, because membership is worked out from
// them at that moment. Queues, traits and NPC table are shared global state, so the cases clear or
// rebuild them before counting.
class Queues : public MechanicsTest
{
};
} // namespace

TEST_F(Queues, ActiveMembershipFollowsTheDecidingFields)
{
    // Set once ahead of the loop, so it has to outlast the SetUp call of each case; the test's
    // last line restores the trait entry.
    NPCTraits[300].setTypeFlag(NPCTraits_t::FLAG_VINE, true);
    struct Case
    {
        const char* what;
        int type;
        bool active, generator;
        uint8_t justActivated, attLayer;
        bool member;
    };
    const Case cases[] = {
        {"active", 1, true, false, 0, 255, true},
        {"inactive", 1, false, false, 0, 255, false},
        {"active vine blocking nothing", 300, true, false, 0, 255, false},
        {"inactive generator", 1, false, true, 0, 255, true},
        {"just activated", 1, false, false, 3, 255, true},
        {"always-updated type", 60, false, false, 0, 255, true},
        {"attached layer", 1, false, false, 0, 4, true},
        {"attached layer 0 counts as none", 1, false, false, 0, 0, false},
    };
    for (const auto& c : cases)
    {
        SetUp();
        const int n = addNPC(0, 0, 0, c.type);
        NPC[n].Active = c.active;
        NPC[n].Generator = c.generator;
        NPC[n].JustActivated = c.justActivated;
        NPC[n].AttLayer = c.attLayer;
        NPCQueues::update(n);
        EXPECT_EQ(NPCQueues::Active.count(n) == 1, c.member) << c.what;
    }

    // a vine that can be stood on stays
    SetUp();
    // The vine flag is still set, so this is the only difference from the vine row above that is
    // left out.
    NPCTraits[300].NpcBlockTop = true;
    const int v = addNPC(0, 0, 0, 300);
    NPC[v].Active = true;
    NPCQueues::update(v);
    EXPECT_EQ(NPCQueues::Active.count(v), 1u);
    NPCTraits[300] = NPCTraits_t();
}

TEST_F(Queues, UpdateBeyondTheLiveNPCsOnlyLeavesTheSets)
{
    const int n = addNPC(0, 0);
    NPC[n].Active = true;
    NPC[n].RespawnTimer = 5;
    NPCQueues::update(n);
    ASSERT_EQ(NPCQueues::Active.count(n), 1u);
    ASSERT_EQ(NPCQueues::RespawnDelay.count(n), 1u);

    NPCQueues::clear();
    // Inserted by hand after the clear, so the three lists start empty and an entry found there
    // later can only come from update.
    NPCQueues::Active.insert(n);
    NPCQueues::RespawnDelay.insert(n);
    // Index n now lies past the live NPCs while its Active and RespawnTimer fields still ask for
    // membership; the index has to win.
    numNPCs = 0;
    NPCQueues::update(n);
    EXPECT_EQ(NPCQueues::Active.count(n), 0u);
    EXPECT_EQ(NPCQueues::RespawnDelay.count(n), 0u);
    EXPECT_TRUE(NPCQueues::Unchecked.empty());
    EXPECT_TRUE(NPCQueues::NoReset.empty());
    EXPECT_TRUE(NPCQueues::Killed.empty());
}

TEST_F(Queues, KillsAndTemporaryNPCsAreListed)
{
    const int n = addNPC(0, 0);
    NPCQueues::clear();
    NPC[n].Killed = 3;
    NPC[n].Flags.PlayerTemp = true;
    NPCQueues::update(n);
    NPCQueues::update(n);
    EXPECT_EQ(NPCQueues::Killed.size(), 2u); // duplicates are harmless
    EXPECT_EQ(NPCQueues::PlayerTemp.size(), 2u);
    // the changed list holds the NPC once until it is emptied
    EXPECT_EQ(NPCQueues::Unchecked.size(), 1u);
    // Emptying must also forget that the NPC was listed, or the next update would skip it and the
    // size would be 0.
    NPCQueues::clearUnchecked();
    NPCQueues::update(n);
    EXPECT_EQ(NPCQueues::Unchecked.size(), 1u);
}
