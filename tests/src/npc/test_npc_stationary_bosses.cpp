// The stationary bosses 200 and 201, the trembling body, the waiting shot and
// its spawner.
#include "special2_fixture.h"

#include <cmath>

namespace
{

class StationaryBosses : public Special2Test
{
protected:
    // One routine serves types 200, 201, 209, 210 and 211 here. frame and runUntil take it as the
    // rule to step, while some tests call it directly for a single step.
    static constexpr auto rule = &npcSpecialStationaryBoss;
};

} // namespace

TEST_F(StationaryBosses, HammerBossPacesAroundItsSpawnPoint)
{
    placePlayer(1, 5000, 400);
    const int n = boss(1000, 400, 200);
    const double w = NPC[n].Location.Width;
    NPC[n].Friendly = true; // no hammers and no fire: pacing only
    double lo = 1e9, hi = -1e9;
    for (int f = 0; f < 3000; ++f)
    {
        frame(n, rule, false);
        lo = std::min(lo, NPC[n].Location.X);
        hi = std::max(hi, NPC[n].Location.X);
    }
    // it turns once it is more than 1.5 widths away, moving 0.5 a frame
    EXPECT_NEAR(lo, 1000 - 1.5 * w - 0.5, 0.51);
    // The tolerance is one 0.5 step plus a little rounding, so the turn may come anywhere from the
    // limit itself to 1 px beyond it.
    EXPECT_NEAR(hi, 1000 + 1.5 * w + 0.5, 0.51);
    EXPECT_EQ(NPC[n].Direction, 1) << "faces the player to its right";
}

TEST_F(StationaryBosses, HammerBossThrowsEarlyInItsCycleAndBreathesAimedFire)
{
    placePlayer(1, 300, 600); // left and below
    const int n = boss(1000, 400, 200);
    int hammers = 0, fires = 0;
    for (int f = 0; f < 3000; ++f)
    {
        const int before = numNPCs;
        // Clock, state and position are read before the frame, since the checks below relate each
        // new NPC to the boss as it stood then.
        const int clock = NPC[n].Special4;
        const int state = NPC[n].Special;
        const double bx = NPC[n].Location.X, by = NPC[n].Location.Y;
        frame(n, rule, true);
        for (int i = before + 1; i <= numNPCs; ++i)
        {
            const NPC_t& c = NPC[i];
            if (c.Type == 30)
            {
                ++hammers;
                // clock + 1 is the value the throwing frame counted to, so hammers come at 16, 32
                // and so on up to 112, the last multiple of 16 not above 119.
                EXPECT_EQ((clock + 1) % 16, 0);
                EXPECT_LE(clock + 1, 119);
                EXPECT_EQ(c.Direction, -1);
                EXPECT_DOUBLE_EQ(c.Location.SpeedX, -3);
                EXPECT_DOUBLE_EQ(c.Location.SpeedY, -8);
                EXPECT_EQ(c.Layer, 2);
                EXPECT_EQ(c.TimeLeft, 50);
            }
            else if (c.Type == 87)
            {
                ++fires;
                EXPECT_GE(state, 1);
                EXPECT_EQ(NPC[n].Special3, 40);
                EXPECT_DOUBLE_EQ(c.Location.Width, 48);
                EXPECT_DOUBLE_EQ(c.Location.X, bx - 40);
                EXPECT_DOUBLE_EQ(c.Location.Y, by + 19);
                EXPECT_DOUBLE_EQ(c.Location.SpeedX, -4);
                EXPECT_GT(c.Location.SpeedY, 0);
                EXPECT_LE(c.Location.SpeedY, 1);
            }
        }
        // Dropping the children after each frame keeps the boss the last NPC and stops 3000 frames
        // from filling the array.
        numNPCs = n;
    }
    EXPECT_GT(hammers, 10);
    EXPECT_GT(fires, 3);
    EXPECT_EQ(countSound(rec, 25), hammers);
    EXPECT_EQ(countSound(rec, 42), fires);
}

// The player is placed at x 984, the centre of the fire, so there is no horizontal distance to
// divide by. The vertical speed has to stay finite: limited to 1 or -1, and 0 at y 435, where the
// distance is zero both ways.
TEST_F(StationaryBosses, HammerBossFireAimedStraightDownIsLimited)
{
    const int n = boss(1000, 400, 200, -1);
    // fire centre: x 1000 - 40 + 24, y 400 + 19 + 16
    struct Case
    {
        double ty;
        double speedY;
    } cases[] = {{900, 1}, {100, -1}, {435, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.ty);
        placePlayer(1, 984, c.ty);
        NPC[n].Special = 1;
        NPC[n].Special3 = 39;
        NPC[n].Location = testBox(1000, 400, NPC[n].Location.Width, NPC[n].Location.Height);
        numNPCs = n;
        npcSpecialStationaryBoss(n);
        ASSERT_EQ(NPC[numNPCs].Type, 87);
        EXPECT_DOUBLE_EQ(NPC[numNPCs].Location.SpeedY, c.speedY);
    }
}

TEST_F(StationaryBosses, InertHammerBossNeverThrowsNorBreathesFire)
{
    placePlayer(1, 300, 400);
    const int n = boss(1000, 400, 200);
    NPC[n].Friendly = true;
    for (int f = 0; f < 2000; ++f)
    {
        frame(n, rule, true);
        // 150 lies beyond the last throwing value of 119, so holding the clock there rules out
        // hammers, and staying in state 0 rules out fire.
        ASSERT_EQ(NPC[n].Special4, 150);
        ASSERT_EQ(NPC[n].Special, 0);
    }
    EXPECT_EQ(numNPCs, n);
}

// Special is the state: 0 paces, 1 spits, 2 pauses while hurt and 3 dies. The test walks through
// them in that order, each part starting from where the one before left the boss.
TEST_F(StationaryBosses, SpittingBossCyclesPausesWhenHurtAndDies)
{
    placePlayer(1, 300, 400);
    const int n = boss(1000, 400, 201);
    NPC[n].LoadedDirection = -1;
    const double w = NPC[n].Location.Width;

    // pacing one width either side, then a spit burst after 161..300 frames
    const int spit = runUntil(n, rule, true, 400, [&] { return NPC[n].Special == 1; });
    EXPECT_GE(spit, 161);
    EXPECT_LE(spit, 300);
    EXPECT_GE(NPC[n].Location.X, 1000 - w - 1);
    EXPECT_LE(NPC[n].Location.X, 1000 + w + 1);
    const int before = numNPCs;
    const int burst = runUntil(n, rule, true, 400, [&] { return NPC[n].Special == 0; });
    EXPECT_GE(burst, 121);
    EXPECT_LE(burst, 160);
    // One shot comes each tenth frame; the integer division drops the rest, so a burst of 125
    // frames gives 12.
    EXPECT_EQ(numNPCs - before, burst / 10);
    const NPC_t& b = NPC[before + 1]; // the one at 10 frames
    EXPECT_EQ(b.Type, 202);
    EXPECT_EQ(b.Direction, -1);
    EXPECT_DOUBLE_EQ(b.Location.SpeedX, -7 * (1 - 10 / 140.0));
    EXPECT_GE(b.Location.SpeedY, -10);
    EXPECT_LE(b.Location.SpeedY, -4);
    // The sound belongs to the burst, not to each shot.
    EXPECT_EQ(countSound(rec, 62), 1);

    // immune: pauses 120 frames (as long as the immunity lasts no longer)
    NPC[n].NoHitTimer = 5;
    frame(n, rule, true);
    EXPECT_EQ(NPC[n].Special, 2);
    NPC[n].NoHitTimer = 0;
    const int pause = runUntil(n, rule, true, 400, [&] { return NPC[n].Special == 0; });
    // The single frame above already spent the first of the 120 pause frames.
    EXPECT_EQ(pause, 119);

    // defeat: damage past 29 starts the dying state, immunity does not replace it
    NPC[n].Damage = 30;
    // Both conditions hold at once here, so state 3 shows that the damage check wins over the
    // pause.
    NPC[n].NoHitTimer = 10;
    frame(n, rule, true);
    EXPECT_EQ(NPC[n].Special, 3);
    EXPECT_EQ(countSound(rec, 63), 1);
    const int dying = runUntil(n, rule, true, 400, [&] { return NPC[n].Killed != 0; });
    EXPECT_EQ(dying, 119);
    EXPECT_EQ(NPC[n].Killed, 3);
    EXPECT_EQ(countSound(rec, 63), 1) << "the death cry plays once";
    ASSERT_FALSE(NPCQueues::Killed.empty());
    EXPECT_EQ(int(NPCQueues::Killed.back()), n);
}

// The body may land up to 15 * (1 - s / 45) right of or below its spawn point, but only half as
// far left or above. That is 14.67 px in step 1 and 0.33 px in step 44.
TEST_F(StationaryBosses, TremblerShakesLessAndLessThenSnapsBack)
{
    const int n = boss(500, 300, 209);
    NPC[n].Special = 1;
    for (int s = 1; s <= 44; ++s)
    {
        SCOPED_TRACE(s);
        frame(n, rule, false);
        const double k = s / 45.0;
        const double a = 15 * (1 - k), h = 7.5 * (1 - k);
        // the move by the (cleared) speeds adds nothing
        EXPECT_GE(NPC[n].Location.X, 500 - h);
        EXPECT_LE(NPC[n].Location.X, 500 + a);
        EXPECT_GE(NPC[n].Location.Y, 300 - h);
        EXPECT_LE(NPC[n].Location.Y, 300 + a);
    }
    EXPECT_EQ(NPC[n].Special, 0);
    // A planted speed shows that the idle call clears it as well as putting the body back; the
    // last shake can leave it up to a third of a pixel off.
    NPC[n].Location.SpeedX = 3;
    npcSpecialStationaryBoss(n);
    EXPECT_DOUBLE_EQ(NPC[n].Location.X, 500);
    EXPECT_DOUBLE_EQ(NPC[n].Location.Y, 300);
    EXPECT_DOUBLE_EQ(NPC[n].Location.SpeedX, 0);
    EXPECT_FALSE(NPCQueues::Unchecked.empty());
}

// The shot's centre is (414, 116) and its launch speed is 3. In the first case the offset (300,
// 400) has length 500, giving 3 * 0.6 = 1.8 and 3 * 0.8 = 2.4.
TEST_F(StationaryBosses, WaitingShotLaunchesAtTheNearestPlayer)
{
    struct Case
    {
        double px, py;
        bool second; // a farther player 5000 px right
        double sx, sy;
    } cases[] = {
        {400 + 14 + 300, 100 + 16 + 400, true, 1.8, 2.4}, // 3-4-5 below right
        {400 + 14 - 30, 100 + 16, true, -3, 0},
        {400 + 14, 100 + 16, false, 0, 3}, // on its centre: a finite fall-back
        // kept: a distance of exactly 0 counts as none found, so the far player wins
        {400 + 14, 100 + 16, true, 3, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.px + c.second);
        SetUp();
        placePlayer(1, c.px, c.py);
        if (c.second)
            placePlayer(2, c.px + 5000, c.py);
        const int n = awake(400, 100, 210);
        NPC[n].Location = testBox(400, 100, 28, 32);
        int f = 0;
        while (NPC[n].Special == 0 && f < 200)
        {
            npcSpecialStationaryBoss(n);
            ++f;
        }
        EXPECT_GE(f, 81);
        EXPECT_LE(f, 100);
        EXPECT_NEAR(NPC[n].Location.SpeedX, c.sx, 1e-12);
        EXPECT_NEAR(NPC[n].Location.SpeedY, c.sy, 1e-12);
        npcSpecialStationaryBoss(n);
        EXPECT_NEAR(NPC[n].Location.SpeedX, c.sx, 1e-12) << "a launched shot is left alone";
    }
}

TEST_F(StationaryBosses, SpawnerMakesShotsOnlyAfterItsAccumulatorReaches200)
{
    const int n = awake(640, 320, 211);
    NPC[n].Section = 0;
    NPC[n].Friendly = true;
    int last = 0, shots = 0;
    for (int f = 1; f <= 4000; ++f)
    {
        const int before = numNPCs;
        npcSpecialStationaryBoss(n);
        if (numNPCs == before)
            continue;
        ++shots;
        const int gap = f - last;
        last = f;
        EXPECT_GE(gap, 100); // growing by at most 2 a frame to at least 200
        EXPECT_LE(gap, 400);
        // The accumulator restarts from 0 at each shot, so no surplus over 200 shortens the next
        // gap and the lower bound of 100 holds for every gap.
        EXPECT_DOUBLE_EQ(NPC[n].SpecialY, 0);
        const NPC_t& s = NPC[numNPCs];
        EXPECT_EQ(s.Type, 210);
        EXPECT_TRUE(s.Friendly);
        EXPECT_EQ(s.Layer, 2);
        EXPECT_EQ(s.TimeLeft, 50);
        EXPECT_DOUBLE_EQ(s.Location.X, 642);
        EXPECT_DOUBLE_EQ(s.Location.Width, 28);
    }
    EXPECT_GT(shots, 10);
}

TEST_F(StationaryBosses, FullArraySpawnsNothingButKeepsTheCycle)
{
    placePlayer(1, 300, 400);
    const int n = boss(1000, 400, 201);
    NPC[n].Special = 1;
    NPC[n].Special3 = 9;
    const int saved = numNPCs;
    // Only the count is raised to make the array look full. Special3 then goes from 9 to 10, a
    // frame that would normally spit, and the counter has to advance although nothing is made.
    numNPCs = maxNPCs;
    npcSpecialStationaryBoss(n);
    EXPECT_EQ(numNPCs, maxNPCs);
    EXPECT_EQ(NPC[n].Special3, 10);
    // The slots above the saved count hold no NPC of this test, so the real count is put back
    // before anything walks the array.
    numNPCs = saved;
}

TEST_F(StationaryBosses, SpittingBossDiesInTheFramePassAfterItsDyingState)
{
    for (int i = 0; i < 40; ++i)
        addBlock(32.0 * i, 464);
    placePlayer(1, 200, 440);
    const int n = boss(600, 464 - NPCTraits[201].Height, 201);
    NPC[n].LoadedDirection = -1;
    NPC[n].Damage = 30;
    NPCQueues::update(n);
    int frames = 0;
    // The removed boss shows either as a count below n or as another type in its slot, so both end
    // the loop.
    while (numNPCs >= n && NPC[n].Type == 201 && frames < 400)
    {
        UpdateNPCs();
        ++frames;
    }
    EXPECT_EQ(frames, 120) << "the dying state lasts 120 frames, then the kill pass removes it";
    EXPECT_EQ(countSound(rec, 63), 1);
}

TEST_F(StationaryBosses, HitsDriveTheSpittingBossAndTheTremblingBody)
{
    placePlayer(1, 200, 440);
    const auto shellHit = [](int A)
    {
        const int s = awake(600, 0, 5);
        NPC[s].Location.SpeedX = 7;
        NPC[s].Projectile = true;
        StopHit = 0;
        // Clears the immunity left by the preceding hit, so that each shell does its damage.
        NPC[A].NoHitTimer = 0;
        NPCHit(A, 3, s);
    };

    // six heavy hits: it pauses while immune after each, then dies 120 frames after the last
    const int b = boss(600, 400, 201);
    NPC[b].LoadedDirection = -1;
    for (int hit = 1; hit <= 6; ++hit)
    {
        SCOPED_TRACE(hit);
        shellHit(b);
        EXPECT_EQ(NPC[b].Damage, 5 * hit);
        frame(b, rule, true);
        // Each hit adds 5: 25 after the fifth still pauses, 30 after the sixth is past 29 and
        // starts the dying state.
        EXPECT_EQ(NPC[b].Special, hit < 6 ? 2 : 3);
    }
    // kept: pausing and dying share one timer, so the five pause frames and the
    // first dying frame already count toward the 120
    const int dying = runUntil(b, rule, true, 400, [&] { return NPC[b].Killed != 0; });
    EXPECT_EQ(dying, 120 - 6);
    EXPECT_EQ(NPC[b].Killed, 3);

    // a hit starts the body's tremble, which ends back at its spawn point
    const int t = boss(900, 300, 209);
    shellHit(t);
    EXPECT_EQ(NPC[t].Special, 1);
    const int still = runUntil(t, rule, false, 100, [&] { return NPC[t].Special == 0; });
    EXPECT_EQ(still, 44);
    npcSpecialStationaryBoss(t);
    EXPECT_DOUBLE_EQ(NPC[t].Location.X, 900);
    EXPECT_DOUBLE_EQ(NPC[t].Location.Y, 300);
}
