// The shell bosses: target choice, boss A's walk-aim-fire cycle and its
// growing shots, the shell forms, boss B's damage-driven cycle.
#include "special2_fixture.h"

#include <cmath>
#include <vector>

namespace
{

// Steps the shell boss routine frame by frame and checks its phases, timings and shots. Types 267
// and 268 are the walking and shell forms of boss A, 280 and 281 those of boss B, and 269 and 282
// are what they fire. Special holds the phase, Special5 the index of the targeted player, and
// Damage changes boss B's timing. Cases place the players, spawn the boss and run frames until the
// phase or type changes, so the frame count itself is often the tested value. The last two cases
// bring in the full frame pass and real hits.
class ShellBosses : public Special2Test
{
protected:
    static constexpr auto rule = &npcSpecialShellBoss;

    // The shots spawned after index `from`.
    static std::vector<int> spawnedAfter(int from)
    {
        // Relies on new NPCs being appended at the end of the table: with from at 1 and three
        // shots fired, the result is 2, 3, 4. It holds only as long as no NPC is removed in
        // between.
        std::vector<int> out;
        for (int i = from + 1; i <= numNPCs; ++i)
            out.push_back(i);
        return out;
    }
};

} // namespace

TEST_F(ShellBosses, TargetChoiceTakesItsDrawsAndFallsBackToPlayerOne)
{
    struct Case
    {
        const char* what;
        // With the fix off, player 2 is not picked even when alive in section 0: the second row
        // has player 1 dead and still ends on player 1.
        bool fix;
        bool p1Dead;
        int p2Section;
        int stored;
        int expectTarget; // 0: any valid one
        // 20 is the limit on draws when none finds a valid player. The row with -1 has one valid
        // player out of two, so the number of draws before a hit depends on the random sequence.
        int expectDraws;  // -1: not checked
    } cases[] = {
        {"fix off, player 1 alive", false, false, 0, 0, 1, 1},
        {"fix off, player 1 dead: 20 draws, still player 1", false, true, 0, 0, 1, 20},
        {"fix on, nobody in the section", true, true, 1, 0, 1, 20},
        {"fix on, only player 2 qualifies", true, true, 0, 0, 2, -1},
        {"a kept target draws nothing", false, false, 0, 2, 2, 0},
        {"a stored index naming no player is drawn anew", false, false, 0, 9, 1, 1},
        {"a negative stored index is drawn anew", false, false, 0, -3, 1, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SetUp();
        g_config.fix_multiplayer_targeting = c.fix;
        placePlayer(1, 500, 500);
        placePlayer(2, 600, 500, c.p2Section);
        Player[1].Dead = c.p1Dead;
        const int n = boss(100, 100, 268);
        NPC[n].Special5 = c.stored;
        // Taken after the whole setup, so that only draws made by the one call below are counted.
        const long before = random_ncalls();
        npcSpecialShellBoss(n); // state 0 of the shell form draws nothing else
        EXPECT_EQ(NPC[n].Special5, c.expectTarget);
        if (c.expectDraws >= 0)
        {
            EXPECT_EQ(random_ncalls() - before, c.expectDraws);
        }
        EXPECT_EQ(NPC[n].Direction, 1); // both players are to the right
    }
}

TEST_F(ShellBosses, BossAWalksAimsAndFiresThreeAimedShots)
{
    placePlayer(1, 300, 520); // to the left and below
    const int n = boss(900, 400, 267);
    const int f = runUntil(n, rule, true, 400, [&] { return NPC[n].Special == 1; });
    // A draw of 0 needs the counter at 101 and a draw of 99 needs it at 200; the upper bound
    // leaves room for the delay by a jump.
    EXPECT_GE(f, 101); // the attack counter must pass 100 + a draw of 0..99
    EXPECT_LE(f, 202); // a jump in that frame puts it off by one
    EXPECT_EQ(NPC[n].Direction, -1);
    EXPECT_DOUBLE_EQ(NPC[n].Location.SpeedX, -2.5) << "walks toward the target";

    // aim for 10 frames
    const int aim = runUntil(n, rule, true, 50, [&] { return NPC[n].Special == 2; });
    EXPECT_EQ(aim, 10);
    EXPECT_DOUBLE_EQ(NPC[n].Location.SpeedX, 0);

    const int before = numNPCs;
    const int sounds = countSound(rec, 34);
    // The boss stands still from the aiming phase on, so this one position serves as the origin of
    // all three shots.
    const double bx = NPC[n].Location.X, by = NPC[n].Location.Y;
    const int fire = runUntil(n, rule, true, 100, [&] { return NPC[n].Special == 0; });
    EXPECT_EQ(fire, 30);
    EXPECT_EQ(countSound(rec, 34) - sounds, 1);
    const std::vector<int> shots = spawnedAfter(before);
    ASSERT_EQ(shots.size(), 3u);
    // The shots start with different ages, so they reach their growth steps at different times
    // although they share one spawn point.
    const int ages[] = {0, 6, 12};
    for (size_t i = 0; i < shots.size(); ++i)
    {
        const NPC_t& s = NPC[shots[i]];
        SCOPED_TRACE(i);
        EXPECT_EQ(s.Type, 269);
        EXPECT_TRUE(s.Active);
        EXPECT_EQ(s.TimeLeft, 100);
        EXPECT_EQ(s.Direction, -1);
        EXPECT_EQ(s.Frame, 3);
        EXPECT_EQ(s.Special2, ages[i]);
        // Only the boss is stepped here, so a shot is still where it was spawned when the firing
        // phase ends.
        EXPECT_DOUBLE_EQ(s.Location.X, bx - 20);
        EXPECT_DOUBLE_EQ(s.Location.Y, by + 47);
        EXPECT_DOUBLE_EQ(s.Location.SpeedX, -3);
        // aimed at the player's centre 16 px down: (shot centre y - 536) / (shot centre x - 300)
        const double expect = -3 * ((by + 51) - 536) / ((bx - 15) - 300);
        // With the boss at x 655, y 400 this is -3 * (451 - 536) / (640 - 300) = 0.75, a shallow
        // downward slope. Steeper aims are cut off at 3 either way.
        EXPECT_NEAR(s.Location.SpeedY, std::max(-3.0, std::min(3.0, expect)), 1e-12);
    }
    EXPECT_EQ(NPC[n].Special5, 0) << "a new target is drawn for the next cycle";
    EXPECT_DOUBLE_EQ(NPC[n].SpecialX, 0);
}

TEST_F(ShellBosses, ShotsAimedStraightUpOrDownHaveFiniteSpeeds)
{
    struct Case
    {
        double targetDy; // target centre y minus (shot centre y - 16)
        double speedY;
    } cases[] = {
        {200, 3},   // below: steepest downward slope
        {-200, -3}, // above
        {0, 0},     // exactly level with the aim point: 0/0
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.targetDy);
        SetUp();
        const int n = boss(900, 400, 267, -1);
        // shot centre: x 900 - 20 + 5, y 400 + 47 + 4; the aim point is 16 below the target centre
        placePlayer(1, 885, 451 - 16 + c.targetDy);
        NPC[n].Special = 2;
        // A stored target is kept, so the shot comes in the single call below and aims at player
        // 1.
        NPC[n].Special5 = 1;
        npcSpecialShellBoss(n);
        ASSERT_EQ(numNPCs, n + 1);
        const double sy = NPC[n + 1].Location.SpeedY;
        // Shot and target share centre x 885, so the divisor of the slope is 0. A distance of 200
        // over it is infinite and 0 over it is not a number, which a plain limit to 3 need not
        // catch.
        EXPECT_TRUE(std::isfinite(sy));
        EXPECT_DOUBLE_EQ(sy, c.speedY);
    }
}

TEST_F(ShellBosses, ShotGrowsInTwoStepsKeepingItsRightAndBottom)
{
    struct Case
    {
        int age;
        // The first step comes after 15 - age frames and the second 15 frames later: age 6 gives 9
        // and 24.
        int firstAt, secondAt; // frames to each growth step
    } cases[] = {{0, 15, 30}, {6, 9, 24}, {12, 3, 18}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.age);
        SetUp();
        const int s = awake(200, 300, 269);
        // The right edge is 210 and the bottom 308. Both must hold through the growth, so Y goes
        // from 300 to 288 and then 276, while X moves to 194 only when the width becomes 16.
        NPC[s].Location = testBox(200, 300, 10, 8);
        NPC[s].Special2 = c.age;
        const int first = runUntil(s, rule, false, 100, [&] { return NPC[s].Special == 1; });
        EXPECT_EQ(first, c.firstAt);
        EXPECT_DOUBLE_EQ(NPC[s].Location.Width, 10);
        EXPECT_DOUBLE_EQ(NPC[s].Location.Height, 20);
        EXPECT_DOUBLE_EQ(NPC[s].Location.X + 10, 210);
        EXPECT_DOUBLE_EQ(NPC[s].Location.Y + 20, 308);
        const int second = runUntil(s, rule, false, 100, [&] { return NPC[s].Special == 2; });
        EXPECT_EQ(first + second, c.secondAt);
        EXPECT_DOUBLE_EQ(NPC[s].Location.Width, 16);
        EXPECT_DOUBLE_EQ(NPC[s].Location.Height, 32);
        EXPECT_DOUBLE_EQ(NPC[s].Location.X + 16, 210);
        EXPECT_DOUBLE_EQ(NPC[s].Location.Y + 32, 308);
        EXPECT_EQ(NPC[s].Special2, 21);
        const Location_t grown = NPC[s].Location;
        npcSpecialShellBoss(s);
        EXPECT_EQ(NPC[s].Special2, 21) << "fully grown shots are left alone";
        EXPECT_DOUBLE_EQ(NPC[s].Location.Height, grown.Height);
        EXPECT_FALSE(NPCQueues::Unchecked.empty());
    }
}

TEST_F(ShellBosses, ShellFormOfBossAWaitsSlidesLeapsAndLandsAsTheWalker)
{
    placePlayer(1, 5000, 400); // far to the right
    const int n = boss(100, 400, 268);
    const int wait = runUntil(n, rule, true, 100, [&] { return NPC[n].Special == 1; });
    EXPECT_EQ(wait, 60);
    double top = 0;
    const int slide = runUntil(n, rule, true, 400,
                               [&]
                               {
                                   // The stop condition also samples the speed, so top is the peak
                                   // of the slide and would reveal an overshoot that a check at
                                   // the end could miss.
                                   top = std::max(top, NPC[n].Location.SpeedX);
                                   return NPC[n].Special == 2;
                               });
    EXPECT_EQ(slide, 300);
    EXPECT_DOUBLE_EQ(top, 5) << "the slide is limited to 5";
    frame(n, rule, false); // the leap
    EXPECT_EQ(NPC[n].Special, 3);
    EXPECT_LE(NPC[n].Location.SpeedY, -5);
    EXPECT_GE(NPC[n].Location.SpeedY, -8);

    // landing: slows toward 2.5 by 0.2 a frame, then turns back after 20 frames
    std::vector<double> speeds;
    // Saved before the type changes, because the walker has its own size from the trait table. The
    // change must keep the feet and the centre in place, or the boss would sink into the floor or
    // jump sideways.
    const double bottom = NPC[n].Location.Y + NPC[n].Location.Height;
    const double centre = NPC[n].Location.X + NPC[n].Location.Width / 2;
    int land = 0;
    // The limit of 30 lies above the expected 20, so a late change shows up as a wrong count and a
    // missing one cannot hang the test.
    for (int f = 1; f <= 30 && NPC[n].Type == 268; ++f)
    {
        stand(n);
        npcSpecialShellBoss(n);
        speeds.push_back(NPC[n].Location.SpeedX);
        land = f;
    }
    EXPECT_EQ(land, 20);
    EXPECT_NEAR(speeds[0], 4.8, 1e-9);
    EXPECT_NEAR(speeds[1], 4.6, 1e-9);
    // From 5, twelve steps of 0.2 lead to 2.6 and the thirteenth to 2.4; after that the speed
    // stays put up to frame 20.
    EXPECT_NEAR(speeds.back(), 2.4, 1e-9) << "2.6 still above 2.5 drops once more";
    EXPECT_EQ(NPC[n].Type, 267);
    EXPECT_EQ(NPC[n].Special, 0);
    EXPECT_EQ(NPC[n].Special2, NPC[n].Direction);
    EXPECT_DOUBLE_EQ(NPC[n].Location.Width, NPCTraits[267].Width);
    EXPECT_DOUBLE_EQ(NPC[n].Location.Height, NPCTraits[267].Height);
    EXPECT_DOUBLE_EQ(NPC[n].Location.Y + NPC[n].Location.Height, bottom);
    EXPECT_DOUBLE_EQ(NPC[n].Location.X + NPC[n].Location.Width / 2, centre);
}

TEST_F(ShellBosses, ShellFormOfBossBSpeedsAndHopsByItsDamage)
{
    struct Case
    {
        int damage;
        // Damage 4 and 5 sit on either side of the point where the limit rises from 5 to 5.5.
        double limit;
        int hopEvery; // ground frames between hops at full speed
    } cases[] = {{0, 5, 20}, {4, 5, 12}, {5, 5.5, 10}, {9, 5.5, 2}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.damage);
        SetUp();
        placePlayer(1, 5000, 400);
        const int n = boss(100, 400, 281);
        NPC[n].Damage = c.damage;
        NPC[n].Special = 1;
        // Starts above either limit, so the very first call has to cut it down.
        NPC[n].Location.SpeedX = 10;
        stand(n);
        npcSpecialShellBoss(n);
        EXPECT_DOUBLE_EQ(NPC[n].Location.SpeedX, c.limit);
        // Special3 counted 1 this frame; the next hop comes when it reaches 20 - 2 * damage
        int hop = 1;
        // SpeedY equals kGround until a hop replaces it with an upward speed, so the loop counts
        // the ground frames up to the hop. For damage 4 that is 20 - 2 * 4 = 12.
        while (NPC[n].Location.SpeedY == kGround && hop < 50)
        {
            ++hop;
            stand(n);
            npcSpecialShellBoss(n);
        }
        EXPECT_EQ(hop, c.hopEvery);
        EXPECT_LE(NPC[n].Location.SpeedY, -3);
        EXPECT_GE(NPC[n].Location.SpeedY, -5);
    }
}

TEST_F(ShellBosses, ShellFormOfBossBTurnsBackOnItsFirstLandingFrame)
{
    placePlayer(1, 5000, 400);
    const int n = boss(100, 400, 281);
    // Starts right in the leaping phase, skipping the wait and the slide.
    NPC[n].Special = 2;
    npcSpecialShellBoss(n);
    EXPECT_LE(NPC[n].Location.SpeedY, -7) << "leaps 2 higher than boss A's shell";
    EXPECT_GE(NPC[n].Location.SpeedY, -10);
    const int sounds = countSound(rec, 24);
    // A single ground frame is enough here, where boss A's shell needs 20 frames after its leap.
    stand(n);
    npcSpecialShellBoss(n);
    EXPECT_EQ(NPC[n].Type, 280);
    EXPECT_EQ(countSound(rec, 24) - sounds, 1);
    EXPECT_DOUBLE_EQ(NPC[n].Location.Width, NPCTraits[280].Width);
}

TEST_F(ShellBosses, BossBFiresOnItsGroundClockAndLeapsByItsDamage)
{
    struct Case
    {
        int damage;
        // Attacks start every 20 ground frames; the rows show three without damage, four at 5 and
        // five at 10.
        std::vector<int> attacks; // ground-clock values at which an attack starts
        int firstWalk;            // ground clock of the first walking frame, 0: never
        int leapAt;               // ground clock at the leap
    } cases[] = {
        {0, {20, 40, 60}, 61, 160},
        {5, {20, 40, 60, 80}, 81, 160},
        {10, {20, 40, 60, 80, 100}, 0, 101},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.damage);
        SetUp();
        placePlayer(1, 5000, 400);
        const int n = boss(100, 400, 280);
        NPC[n].Damage = c.damage;
        std::vector<int> attacks;
        int firstWalk = 0, leapAt = 0, flames = 0;
        int clock = 0, prevState = 0;
        for (int f = 0; f < 2000 && leapAt == 0; ++f)
        {
            const int spawned = numNPCs;
            // Read ahead of the frame because the frame itself advances the clock: an attack that
            // starts in a frame entered at 19 is recorded as 20. The leap is recorded the same
            // way, while the first walking frame keeps the value it was entered with.
            clock = int(NPC[n].SpecialX);
            frame(n, rule, true);
            flames += numNPCs - spawned;
            // Only the change from 0 to 1 counts, so an attack that lasts several frames is listed
            // once.
            if (prevState == 0 && NPC[n].Special == 1)
                attacks.push_back(clock + 1);
            if (NPC[n].Special == 0 && firstWalk == 0 && NPC[n].Location.SpeedX != 0)
                firstWalk = clock;
            if (NPC[n].Special == 3)
                leapAt = clock + 1;
            prevState = NPC[n].Special;
        }
        EXPECT_EQ(attacks, c.attacks);
        EXPECT_EQ(flames, int(c.attacks.size()));
        EXPECT_EQ(firstWalk, c.firstWalk);
        EXPECT_EQ(leapAt, c.leapAt);
        EXPECT_LE(NPC[n].Location.SpeedY, -7);
        // rising it drifts by its walking sense; falling it becomes the shell form
        NPC[n].Location.SpeedY = 1;
        npcSpecialShellBoss(n);
        EXPECT_EQ(NPC[n].Type, 281);
        EXPECT_EQ(NPC[n].Special, 1);
        EXPECT_EQ(NPC[n].Special2, 0);
        EXPECT_DOUBLE_EQ(NPC[n].SpecialX, 0);
    }
}

TEST_F(ShellBosses, BossBFlameIsAimedAndLimited)
{
    struct Case
    {
        double targetDx, targetDy; // target centre relative to the flame's centre
        // The limit is 2 here, against 3 for boss A's shots. For the offset -40, 300 the unlimited
        // speed would be -4 * -300 / 40 = 30.
        double speedY;
    } cases[] = {
        {-400, 100, 1},                  // -4 * -100 / 400
        {-400, -100, -1}, {-40, 300, 2}, // steep: limited to 2
        {0, 300, 2},                     // straight below: 0 divisor, limited
        {0, 0, 0},                       // on the flame's centre: level flight
    };
    for (const Case& c : cases)
    {
        // Packs both offsets into one number to tell the rows apart: -400 and 100 give -399900.
        SCOPED_TRACE(c.targetDx * 1000 + c.targetDy);
        SetUp();
        const int n = boss(900, 400, 280, -1);
        NPC[n].Special = 1;
        // Set so that the flame comes in the one call below instead of after a run of aiming
        // frames.
        NPC[n].Special3 = 20;
        NPC[n].Special5 = 1;
        const double fw = NPCTraits[282].Width, fh = NPCTraits[282].Height;
        // The flame's corner is at 900 - 24, 404. Its centre is derived from the trait size, so
        // the offsets in the table stay exact if that size changes.
        const double fcx = 900 - 24 + fw / 2, fcy = 404 + fh / 2;
        placePlayer(1, fcx + c.targetDx, fcy + c.targetDy);
        npcSpecialShellBoss(n);
        ASSERT_EQ(numNPCs, n + 1);
        const NPC_t& fl = NPC[n + 1];
        EXPECT_EQ(fl.Type, 282);
        EXPECT_DOUBLE_EQ(fl.Location.SpeedX, -4);
        EXPECT_DOUBLE_EQ(fl.Location.X, 900 - 24);
        EXPECT_DOUBLE_EQ(fl.Location.Y, 404);
        EXPECT_DOUBLE_EQ(fl.Location.SpeedY, c.speedY);
        EXPECT_EQ(NPC[n].Special, 2);
    }
}

TEST_F(ShellBosses, InertBossBKeepsWalkingAndNeverAttacks)
{
    placePlayer(1, 5000, 400);
    const int n = boss(100, 400, 280);
    NPC[n].Friendly = true;
    const int before = numNPCs;
    // Goes far beyond ground clock 160, where an undamaged boss B that is not friendly has already
    // fired three times and leapt.
    for (int f = 0; f < 500; ++f)
    {
        frame(n, rule, true);
        ASSERT_EQ(NPC[n].Special, 0);
        ASSERT_DOUBLE_EQ(NPC[n].Location.SpeedX, 1.5);
    }
    EXPECT_EQ(numNPCs, before);
}

TEST_F(ShellBosses, ShellFormCompletesItsCycleInTheFramePass)
{
    // on a real floor the movement step's gravity makes "on the ground" hold
    for (int i = 0; i < 60; ++i)
        addBlock(32.0 * i, 464);
    placePlayer(1, 1800, 440);
    // Placed with its feet exactly on the floor at 464, so the wait begins on the ground rather
    // than after a fall.
    const int n = boss(300, 464 - NPCTraits[268].Height, 268);
    NPCQueues::update(n);
    int frames = 0;
    while (NPC[n].Type == 268 && frames < 1000)
    {
        // Refilled every frame so the boss stays awake through the several hundred frames of the
        // cycle.
        NPC[n].TimeLeft = 100;
        UpdateNPCs();
        ++frames;
    }
    EXPECT_EQ(NPC[n].Type, 267);
    // 60 waiting, 300 sliding, the leap and its flight, 20 landing
    EXPECT_GT(frames, 60 + 300 + 20);
    // The phases add up to 380 frames; the remaining 120 are the allowance for the leap and its
    // flight.
    EXPECT_LT(frames, 60 + 300 + 20 + 120);
    EXPECT_GT(NPC[n].Location.X, 300) << "slid toward the player";
    // the landing count starts with the leap, so it turns back in the air
    EXPECT_LT(NPC[n].Location.Y + NPC[n].Location.Height, 464 - 32);
}

TEST_F(ShellBosses, BossADefeatTakesThreeStompsWithAShellCycleBetween)
{
    placePlayer(1, 5000, 400);
    const int n = boss(300, 400, 267);
    for (int stomp = 1; stomp <= 3; ++stomp)
    {
        SCOPED_TRACE(stomp);
        // The previous hit may have left the boss immune for a while; without clearing this the
        // next stomp could be ignored.
        NPC[n].NoHitTimer = 0;
        NPCHit(n, 1, 1);
        if (stomp == 3)
        {
            // Each stomp adds 5: after two the damage is 10 and the boss goes on, the third makes
            // it 15. A killed boss no longer turns into a shell, so the loop ends here.
            EXPECT_NE(NPC[n].Killed, 0) << "the third stomp passes 14 damage";
            break;
        }
        ASSERT_EQ(NPC[n].Type, 268);
        EXPECT_EQ(NPC[n].Damage, 5 * stomp);
        // the shell form's own cycle brings the walker back
        const int back = runUntil(n, rule, true, 1000, [&] { return NPC[n].Type == 267; });
        EXPECT_EQ(back, 60 + 300 + 1 + 20); // wait, slide, leap, land
        EXPECT_EQ(NPC[n].Killed, 0);
    }
}
