// The rules that run also while an NPC is held: timed bombs, the sleeper,
// launchers, hoppers, and the type-86 boss.
#include "../mechanics/mechanics_fixture.h"

#include <cmath>

#include "globals/physics.h"
#include "globals/rand.h"
#include "npc/npc_physics.h"
#include "npc/npc_rules.h"

namespace
{

// Each test puts an NPC just short of a threshold through its Special fields and calls
// NPCSpecialMaybeHeld directly, one call standing for one frame. No movement step runs between
// calls, so speeds stay as the rule left them and a test has to reset them itself where that
// matters.
class NPCHeldRules : public MechanicsTest
{
protected:
    // The lone player starts far to the left of the NPCs, which stand near x 0, so a rule that
    // turns towards or aims at the player yields direction -1 unless the test moves the player.
    void SetUp() override
    {
        MechanicsTest::SetUp();
        SetupPhysics();
        numSections = 1;
        level[0] = SpeedlessLocation_t{-20000, -20000, 20000, 20000};
        numPlayers = 1;
        Player[1].Location = testBox(-5000, 0, 24, 30);
        Player[1].Character = 1;
    }

    // The queues are updated after Active and TimeLeft are set, so they see the NPC in its awake
    // state. Returns the index in NPC; the first one placed is 1, so whatever it launches appears
    // at 2.
    static int awake(double x, double y, int type)
    {
        const int n = addNPC(x, y, 0, type);
        NPC[n].Active = true;
        NPC[n].TimeLeft = 100;
        NPCQueues::update(n);
        return n;
    }

    // Looks for the index in the kill queue. This is separate from NPC[n].Killed, which holds the
    // kill type, so a test can check both.
    static bool queuedKill(int n)
    {
        for (int k : NPCQueues::Killed)
        {
            if (k == n)
                return true;
        }
        return false;
    }
};

} // namespace

TEST_F(NPCHeldRules, TimedBombsExplodeAtTheirCount)
{
    const int a = awake(0, 0, 134);
    NPC[a].Special = 250;
    NPCSpecialMaybeHeld(a);
    EXPECT_EQ(NPC[a].Special2, 1); // the last phase shows in its frames
    EXPECT_FALSE(queuedKill(a));

    // set below zero by another rule: goes off and is removed the same frame
    NPC[a].Special = -5;
    NPCSpecialMaybeHeld(a);
    EXPECT_TRUE(queuedKill(a));
    EXPECT_EQ(NPC[a].Killed, 9);
    EXPECT_EQ(rec.sound.played().back(), 43);

    // the big bomb counts only while not inert and is not removed by its rule
    const int b = awake(500, 0, 137);
    NPC[b].Friendly = true;
    NPC[b].Special = 349;
    NPCSpecialMaybeHeld(b);
    EXPECT_EQ(NPC[b].Special, 349);
    NPC[b].Friendly = false;
    // This one call takes the count from 349 to 350 and sets off the blast, whose kill type is
    // checked below.
    NPCSpecialMaybeHeld(b);
    EXPECT_EQ(NPC[b].Special, 350);
    // its rule does not remove it; only its own blast knocks it out (kill type 3, not 9)
    EXPECT_EQ(NPC[b].Killed, 3);
}

TEST_F(NPCHeldRules, SleeperShakesThenWakesWhereItWas)
{
    const int n = awake(100, 0, 189);
    NPC[n].Special = 1;
    NPC[n].Friendly = NPC[n].DontMove = true;
    // The 399 calls stop one frame before waking, and the 400th clears all three fields. The X
    // check at the end shows that the shaking leaves no offset behind.
    for (int i = 0; i < 399; ++i)
        NPCSpecialMaybeHeld(n);
    EXPECT_EQ(NPC[n].Special, 1);
    NPCSpecialMaybeHeld(n);
    EXPECT_EQ(NPC[n].Special, 0);
    EXPECT_FALSE(NPC[n].Friendly);
    EXPECT_FALSE(NPC[n].DontMove);
    EXPECT_EQ(NPC[n].Location.X, 100);
}

TEST_F(NPCHeldRules, LauncherFiresAtTwoHundredOrFasterWhenHeld)
{
    const int n = awake(0, 0, 21);
    // One frame adds 1, so the count reaches 200 and the shot comes in this call.
    NPC[n].Special = 199;
    NPCSpecialMaybeHeld(n);
    ASSERT_EQ(numNPCs, 2);
    EXPECT_EQ(NPC[2].Type, 17);
    EXPECT_EQ(NPC[n].Special, 0);
    EXPECT_EQ(NPC[n].Direction, -1); // turned towards the player at the left
    EXPECT_EQ(NPC[2].Direction, -1);
    EXPECT_EQ(NPC[2].Frame, 0);
    EXPECT_EQ(rec.sound.played().back(), 22);

    // held by a player in no effect state: 7 a frame, the 29th frame fires
    NPC[n].CarrierPlayer = 1;
    Player[1].HoldingNPC = n;
    int frames = 0;
    // The count restarts from 0 after the first shot: 28 frames give 196, the 29th gives 203 and
    // passes 200. The limit of 100 ends the loop if no shot ever comes.
    while (numNPCs == 2 && frames < 100)
    {
        NPCSpecialMaybeHeld(n);
        ++frames;
    }
    EXPECT_EQ(frames, 29);
    EXPECT_TRUE(NPC[3].Projectile);
    EXPECT_EQ(NPC[3].SpareTimer, 10000);
    EXPECT_EQ(NPC[3].Location.SpeedX, -8);
}

TEST_F(NPCHeldRules, LauncherWithAPlayerTooCloseLosesItsCharge)
{
    // The distant second player does not make it fire in place of the near one: the count is spent
    // at 200 with no NPC added.
    numPlayers = 2;
    Player[1].Location = testBox(40, 0, 24, 30); // too close for a shot
    Player[2].Location = testBox(-3000, 0, 24, 30);
    const int n = awake(0, 0, 21);
    NPC[n].Special = 199;
    NPCSpecialMaybeHeld(n);
    EXPECT_EQ(numNPCs, 1);
    EXPECT_EQ(NPC[n].Special, 0);
}

TEST_F(NPCHeldRules, LauncherKeepsItsChargeWhileTheArrayIsFull)
{
    const int n = awake(0, 0, 21);
    NPC[n].Special = 500;
    const int saved = numNPCs;
    // Only the count is raised; the slots above the first are not filled, so the real count is put
    // back before the test ends.
    numNPCs = maxNPCs;
    NPCSpecialMaybeHeld(n);
    EXPECT_EQ(numNPCs, maxNPCs);
    EXPECT_GT(NPC[n].Special, 199);
    numNPCs = saved;
}

TEST_F(NPCHeldRules, HopperThatDrawsAShortHopJumpsAtOnce)
{
    const int n = awake(0, 0, 126);
    // find a seed whose first draw of 3 is 2 (a short hop)
    for (int seed = 1; seed < 200; ++seed)
    {
        seedRandom(seed);
        if (iRand(3) == 2)
        {
            // The probe used up the draw, so the same seed is set again to let the rule draw that
            // 2 itself.
            seedRandom(seed);
            break;
        }
    }
    NPCSpecialMaybeHeld(n);
    EXPECT_EQ(NPC[n].Location.SpeedY, -3);
    EXPECT_EQ(NPC[n].Location.SpeedX, -2.5);
    EXPECT_EQ(NPC[n].Special, -1);
}

TEST_F(NPCHeldRules, BossWithoutLivingPlayersHopsAndStopsLooking)
{
    Player[1].Dead = true;
    const int n = awake(0, 0, 86);
    NPC[n].Direction = 1;
    NPC[n].Special4 = 4;
    NPCSpecialMaybeHeld(n);
    EXPECT_EQ(NPC[n].Special5, 0);
    EXPECT_EQ(NPC[n].Special4, 2);
}

TEST_F(NPCHeldRules, InertBossOnlyTurnsAndHops)
{
    Player[1].Location = testBox(1000, 0, 24, 30);
    const int n = awake(0, 0, 86);
    NPC[n].Direction = -1;
    NPC[n].Friendly = true;
    bool turned = false;
    // Leap (3) and fireball (4) must not turn up among the actions in this long run of random
    // choices, and the NPC count confirms that nothing was fired.
    for (int i = 0; i < 3000; ++i)
    {
        NPCSpecialMaybeHeld(n);
        const int act = NPC[n].Special4;
        EXPECT_TRUE(act == 0 || act == 1 || act == -1 || act == 2 || act == 10 || act == -10) << act;
        turned = turned || NPC[n].Direction == 1;
        NPC[n].Location.SpeedY = 0; // stands
    }
    EXPECT_TRUE(turned);
    EXPECT_EQ(numNPCs, 1);
}

TEST_F(NPCHeldRules, BossFireballAtATargetStraightBelowHasAFiniteSpeed)
{
    const int n = awake(0, 0, 86);
    NPC[n].Direction = 1;
    NPC[n].Special5 = 1;
    NPC[n].Special4 = 4;
    NPC[n].Special3 = 28;
    // the fireball's centre x: boss X + 54 + half its width
    const double fx = 54 + NPCTraits[87].Width / 2.0;
    // Half the player's width of 24 is taken off, so both centres share one x and the horizontal
    // distance is zero, where a plain slope division would not be finite.
    Player[1].Location = testBox(fx - 12, 300, 24, 30);
    NPCSpecialMaybeHeld(n);
    ASSERT_EQ(numNPCs, 2);
    EXPECT_EQ(NPC[2].Type, 87);
    EXPECT_TRUE(std::isfinite(NPC[2].Location.SpeedY));
    EXPECT_GE(NPC[2].Location.SpeedY, -1);
    EXPECT_LE(NPC[2].Location.SpeedY, 1);
    EXPECT_EQ(NPC[2].Location.SpeedX, 4);
}

TEST_F(NPCHeldRules, BossLeapAimsAtAColumnAndIsCapped)
{
    const int n = awake(0, 0, 86);
    NPC[n].Direction = 1;
    NPC[n].Special5 = 1;
    NPC[n].Special4 = 3;
    NPC[n].Special3 = 5;
    Player[1].Location = testBox(100 - 12, 0, 24, 30); // centre 100
    NPCSpecialMaybeHeld(n);
    // column 32 * floor(85 / 32) + 1 = 65, reached in 50 frames
    EXPECT_DOUBLE_EQ(NPC[n].Location.SpeedX, 65.0 / 50);
    EXPECT_EQ(NPC[n].Location.SpeedY, -12);
    EXPECT_EQ(NPC[n].Special3, -50);

    // The first leap changed the action's counters, so they are set again. A target near 5000 over
    // 50 frames would need a speed of about 100, hence the cap of 15.
    NPC[n].Special4 = 3;
    NPC[n].Special3 = 5;
    NPC[n].Location.X = 0;
    Player[1].Location.X = 5000;
    NPCSpecialMaybeHeld(n);
    EXPECT_EQ(NPC[n].Location.SpeedX, 15);
}

TEST_F(NPCHeldRules, BossCrashOpensItsSectionIntoTheOneBelow)
{
    numSections = 2;
    // The values are left, top, bottom, right, so Height holds the bottom edge and Width the right
    // edge. The merged section takes the outermost edges of both: left -100, top 0, bottom 1300,
    // right 900.
    level[0] = SpeedlessLocation_t{0, 0, 600, 800};
    level[1] = SpeedlessLocation_t{-100, 700, 1300, 900};
    Player[1].Location = testBox(400, 500, 24, 30);
    const int n = awake(100, 640, 86);
    NPC[n].Section = 0;
    NPC[n].Variant = 1;
    NPC[n].Direction = 1;
    NPC[n].Special5 = 1;
    NPC[n].Special4 = 3;
    NPC[n].Special3 = 21;
    const int below = awake(100, 900, 1);
    NPC[below].Section = 1;
    const int floor = addBlock(100, 664, 0, 186);

    NPCSpecialMaybeHeld(n);

    EXPECT_EQ(rec.sound.played().front(), 37);
    EXPECT_EQ(NPC[n].Special4, 2); // the opening restarts with a hop
    EXPECT_EQ(level[0].X, -100);
    EXPECT_EQ(level[0].Y, 0);
    EXPECT_EQ(level[0].Height, 1300);
    EXPECT_EQ(level[0].Width, 900);
    // The lower section is emptied once merged, and its NPC must move to section 0 with it.
    EXPECT_EQ(level[1].Width, 0);
    EXPECT_EQ(level[1].Height, 0);
    EXPECT_EQ(NPC[below].Section, 0);
    EXPECT_EQ(SoundPause[2], 12);
    EXPECT_TRUE(Block[floor].Hidden || Block[floor].Layer == 1);
}
