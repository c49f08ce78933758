// The second per-type routine's dispatch and the small rules its families share.
#include "npc_fixture.h"

#include "globals/rand.h"
#include "npc/npc_behaviour.h"
#include "npc/npc_rules.h"
#include "npc/npc_special2.h"
#include "support/scoped_option.h"

namespace
{

class NPCSpecialTest : public NPCTest
{
protected:
    // Several tests assign this option and do not put it back themselves, so the fixture holds it
    // in a scoped guard.
    TestSupport::ScopedOption<decltype(g_config.fix_multiplayer_targeting), bool> m_targeting{
        g_config.fix_multiplayer_targeting};
};

// A TimeLeft above 1 is raised to 100 for types 200, 201, 208, 209 and 262, so 2 and 50 both end
// at 100. The values 0 and 1 stay, as they stand for a decided despawn. Types 1 and 263 are
// controls that keep their 5.
TEST_F(NPCSpecialTest, KeepsTheFiveBossTypesAwakeUnlessADespawnIsDecided)
{
    struct Case
    {
        int type;
        int timeLeft;
        int expected;
    } cases[] = {
        {208, 1, 1},   {208, 5, 100}, {208, 0, 0}, {200, 2, 100}, {201, 50, 100},
        {209, 3, 100}, {262, 7, 100}, {1, 5, 5},   {263, 5, 5},
    };
    for (const Case& c : cases)
    {
        const int n = awake(0, 0, c.type);
        NPC[n].TimeLeft = c.timeLeft;
        NPCSpecial(n);
        EXPECT_EQ(NPC[n].TimeLeft, c.expected) << "type " << c.type << " from " << c.timeLeft;
    }
}

TEST_F(NPCSpecialTest, TypesWithoutARulePassThroughUnchanged)
{
    for (int type : {1, 59, 198, 202, 256, 270, 282, 289, 292})
    {
        const int n = awake(10, 20, type);
        NPC[n].Location.SpeedX = 1.5;
        NPC[n].Special = 4;
        const NPC_t before = NPC[n];
        NPCSpecial(n);
        EXPECT_EQ(NPC[n].Type, type);
        EXPECT_EQ(NPC[n].Location.X, before.Location.X);
        EXPECT_EQ(NPC[n].Location.SpeedX, before.Location.SpeedX);
        EXPECT_EQ(NPC[n].Special, before.Special);
        // The fresh NPC is the last one, so a count still equal to n means the call spawned
        // nothing.
        EXPECT_EQ(numNPCs, n);
    }
}

TEST_F(NPCSpecialTest, AnIndexOutsideTheNPCsIsIgnored)
{
    NPCSpecial(0);
    NPCSpecial(numNPCs + 1);
    EXPECT_EQ(numNPCs, 0);
}

TEST_F(NPCSpecialTest, RandomBonusMapsEachDrawToItsType)
{
    // the same seed gives the same draw: compare with the draw itself
    const int types[6] = {9, 14, 34, 169, 170, 264};
    for (int seed = 1; seed <= 30; ++seed)
    {
        seedRandom(seed);
        const int draw = iRand(6);
        // Seeding again rewinds the generator. RandomBonus has to take iRand(6) as its first draw
        // to match the table, as an extra draw before it would shift the results.
        seedRandom(seed);
        EXPECT_EQ(RandomBonus(), types[draw]) << "seed " << seed;
    }
}

TEST_F(NPCSpecialTest, TargetDistanceIsTheCentreXGapOrTheSquaredDistance)
{
    NPC_t n;
    n.Location = testBox(0, 0, 32, 32);
    Player_t p;
    // Box X is 7 and Y is 5, so the centre is (19, 20) against the NPC's (16, 16). With the option
    // off only the x gap of 3 counts; with it on the result is 9 + 16 = 25, with no square root
    // taken.
    p.Location = testBox(3 + 16 - 12, 4 + 16 - 15, 24, 30); // centre 3 right, 4 below
    g_config.fix_multiplayer_targeting = false;
    EXPECT_DOUBLE_EQ(NPCPlayerTargetDist(n, p), 3);
    g_config.fix_multiplayer_targeting = true;
    EXPECT_DOUBLE_EQ(NPCPlayerTargetDist(n, p), 25);
}

// All four boxes share one Y and height, so the players rank the same under either distance
// measure and the test need not set the targeting option.
TEST_F(NPCSpecialTest, NearestPlayerSkipsTheDeadAndOtherSectionsAndKeepsTheLowerOnTies)
{
    numPlayers = 4;
    for (int p = 1; p <= 4; ++p)
    {
        Player[p] = Player_t();
        Player[p].Location = testBox(0, 0, 24, 30);
        Player[p].Section = 0;
    }
    NPC_t n;
    n.Location = testBox(100, 0, 32, 32); // centre 116
    Player[1].Location.X = 200;           // 96 away
    Player[2].Location.X = 20;            // 84 away, dead
    Player[2].Dead = true;
    Player[3].Location.X = 10; // 94 away, other section
    Player[3].Section = 1;
    Player[4].Location.X = 200; // 96 away: tie with 1
    EXPECT_EQ(npcSpecialNearestPlayer(n), 1);
    Player[4].Location.X = 190; // 86 away, but timed
    Player[4].TimeToLive = 3;
    EXPECT_EQ(npcSpecialNearestPlayer(n), 4);
    // With the second argument true a player whose TimeToLive is set is passed over, so player 1
    // at 96 wins over player 4 at 86.
    EXPECT_EQ(npcSpecialNearestPlayer(n, true), 1);
    for (int p = 1; p <= 4; ++p)
        Player[p].Dead = true;
    EXPECT_EQ(npcSpecialNearestPlayer(n), 0);
}

TEST_F(NPCSpecialTest, FacingTurnsTowardThePlayerCentre)
{
    NPC_t n;
    n.Location = testBox(100, 0, 32, 32);
    Player_t p;
    p.Location = testBox(104, 0, 24, 30); // same centre: +1
    npcSpecialFacePlayer(n, p);
    EXPECT_EQ(n.Direction, 1);
    p.Location.X = 50;
    npcSpecialFacePlayer(n, p);
    EXPECT_EQ(n.Direction, -1);
}

TEST_F(NPCSpecialTest, ShellBossTargetDrawsAlwaysTakeOneDrawPerTry)
{
    numPlayers = 2;
    Player[1].Section = Player[2].Section = 0;
    NPC_t n;
    n.Section = 0;

    // option off: player 1, one draw
    g_config.fix_multiplayer_targeting = false;
    seedRandom(5);
    const auto before = g_random_n_calls;
    npcSpecialDrawTarget(n);
    EXPECT_EQ(n.Special5, 1);
    // Even with the option off the draw is still spent; skipping it would shift the random numbers
    // that follow.
    EXPECT_EQ(g_random_n_calls - before, 1);

    // a target kept is not drawn again
    n.Special5 = 2;
    npcSpecialDrawTarget(n);
    EXPECT_EQ(n.Special5, 2);
    EXPECT_EQ(g_random_n_calls - before, 1);

    // nobody alive in the section: twenty draws, then player 1
    for (bool fix : {false, true})
    {
        g_config.fix_multiplayer_targeting = fix;
        Player[1].Dead = true;
        Player[2].Section = 3;
        n.Special5 = 0;
        const auto start = g_random_n_calls;
        npcSpecialDrawTarget(n);
        EXPECT_EQ(n.Special5, 1);
        // The cap of twenty keeps the search from running forever when neither player qualifies;
        // player 1 is then used although dead.
        EXPECT_EQ(g_random_n_calls - start, 20);
        Player[1].Dead = false;
        Player[2].Section = 0;
    }

    // no players at all: the draws never name a record beyond the players
    numPlayers = 0;
    n.Special5 = 0;
    npcSpecialDrawTarget(n);
    EXPECT_EQ(n.Special5, 1);
}

TEST_F(NPCSpecialTest, OnGroundComparesTheSingleSpeedWithGravity)
{
    Physics.NPCGravityNow = 0.26f;
    NPC_t n;
    n.Location.SpeedY = double(Physics.NPCGravityNow);
    EXPECT_TRUE(npcSpecialOnGround(n));
    // Near 0.26 neighbouring floats lie about 3e-8 apart, so 1e-9 vanishes when the speed is
    // narrowed to float, while 0.01 does not.
    n.Location.SpeedY = double(Physics.NPCGravityNow) + 1e-9;
    EXPECT_TRUE(npcSpecialOnGround(n));
    n.Location.SpeedY = double(Physics.NPCGravityNow) + 0.01;
    EXPECT_FALSE(npcSpecialOnGround(n));
    n.Location.SpeedY = 0;
    EXPECT_FALSE(npcSpecialOnGround(n));
}

TEST_F(NPCSpecialTest, AStoredPlayerIndexOutsideThePlayersReadsTheBlankRecord)
{
    // Addresses are compared, so the function has to return the record itself, not a copy. With
    // two players, 3 is the first index too high.
    numPlayers = 2;
    Player[2].Location.X = 77;
    EXPECT_EQ(&npcSpecialPlayerAt(2), &Player[2]);
    EXPECT_EQ(&npcSpecialPlayerAt(3), &Player[0]);
    EXPECT_EQ(&npcSpecialPlayerAt(-1), &Player[0]);
    EXPECT_EQ(&npcSpecialPlayerAt(250), &Player[0]);
}

} // namespace
