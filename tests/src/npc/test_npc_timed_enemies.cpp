// Ground enemies with timed attacks: shooters, lurker, leaper, thrower,
// swooper, climber, spore plant and spores.
#include "special2_fixture.h"

#include <cmath>
#include <vector>

namespace
{

// Steps one ground enemy at a time through npcSpecialTimedEnemy and checks on which frame it
// fires, jumps, turns or releases something. Tests hand the rule to the frame and runUntil helpers
// when the NPC should also move, and call it directly when only the state it sets matters.
// Expected frame numbers count from 1 and include the frame in which a counter runs out. Timers
// and phases live in the NPC's Special fields, so several tests write those to start close to the
// moment of interest.
class TimedEnemies : public Special2Test
{
protected:
    // Kept as a pointer so that it can be passed to frame and runUntil, which take the routine to
    // run as an argument.
    static constexpr auto rule = &npcSpecialTimedEnemy;

    // Frames (1-based) at which the NPC spawned something within `frames`.
    static std::vector<int> spawnFrames(int n, bool grounded, int frames)
    {
        std::vector<int> out;
        for (int f = 1; f <= frames; ++f)
        {
            const int before = numNPCs;
            frame(n, rule, grounded);
            // A frame is listed once however many NPCs it adds, so a release of four spores gives
            // one entry.
            if (numNPCs != before)
                out.push_back(f);
        }
        return out;
    }
};

} // namespace

TEST_F(TimedEnemies, ShakingShootersFireEvery150Frames)
{
    struct Case
    {
        int type, direction;
    } cases[] = {{130, 1}, {131, -1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        SetUp();
        const int n = awake(300, 200, c.type, c.direction);
        NPC[n].Layer = 0;
        // The shot has to take this flag over from its shooter, which is checked below.
        NPC[n].Friendly = true;
        std::vector<double> xs;
        for (int f = 1; f <= 150; ++f)
        {
            npcSpecialTimedEnemy(n);
            // Recording starts at frame 120, so xs[0] is the last still position and xs[1] is the
            // first shaken one.
            if (f >= 120)
                xs.push_back(NPC[n].Location.X);
            if (f < 150)
            {
                ASSERT_EQ(numNPCs, n) << f;
            }
        }
        // still until 120, then it shakes two pixels either way
        EXPECT_EQ(xs[0], 300);
        EXPECT_EQ(xs[1], 298);
        EXPECT_EQ(xs[2], 300);
        EXPECT_EQ(xs[3], 298);
        EXPECT_EQ(NPC[n].FrameCount, -30) << "the animation holds while shaking";
        ASSERT_EQ(numNPCs, n + 1);
        const NPC_t& s = NPC[n + 1];
        EXPECT_EQ(s.Type, 133);
        EXPECT_EQ(NPC[n].Special, 0);
        // The offset is 24 facing right and -8 facing left, taken from the shooter's present X
        // because the shaking moves it.
        EXPECT_DOUBLE_EQ(s.Location.X, NPC[n].Location.X + 8 + 16 * c.direction);
        EXPECT_DOUBLE_EQ(s.Location.Y, 213);
        EXPECT_DOUBLE_EQ(s.Location.SpeedX, 4 * c.direction);
        EXPECT_DOUBLE_EQ(s.Location.Width, 16);
        EXPECT_TRUE(s.Friendly);
        EXPECT_EQ(s.Direction, c.direction);
        EXPECT_EQ(s.TimeLeft, 100);
    }
}

TEST_F(TimedEnemies, ThrownShooterStartsItsCountAgain)
{
    const int n = awake(300, 200, 130);
    // 140 is well inside the shaking stage. Being thrown wipes both counters first and the frame
    // then counts on, which leaves Special at 1 and not 0.
    NPC[n].Special = 140;
    NPC[n].Special2 = 1;
    NPC[n].Projectile = true;
    npcSpecialTimedEnemy(n);
    EXPECT_EQ(NPC[n].Special, 1);
    EXPECT_EQ(NPC[n].Special2, 0);
}

TEST_F(TimedEnemies, HoppingShooterFiresInBurstsAndHops)
{
    const int n = awake(300, 200, 132);
    std::vector<int> shots, hops;
    for (int f = 1; f <= 1100; ++f)
    {
        const int before = numNPCs;
        stand(n);
        npcSpecialTimedEnemy(n);
        if (numNPCs != before)
            shots.push_back(f);
        if (NPC[n].Location.SpeedY == -3.9)
            hops.push_back(f);
    }
    std::vector<int> gaps;
    // The first gap is measured from frame 0, so it is the wait before the first shot.
    for (size_t i = 0; i < shots.size(); ++i)
        gaps.push_back(shots[i] - (i ? shots[i - 1] : 0));
    // The pattern 161, 161, 21 repeats: shots come at 161, 322 and 343, then at 504, 665 and 686.
    const std::vector<int> expect = {161, 161, 21, 161, 161, 21, 161};
    // Stops the test here when there are too few shots, since the next line takes seven entries
    // from the vector.
    ASSERT_GE(gaps.size(), expect.size());
    EXPECT_EQ(std::vector<int>(gaps.begin(), gaps.begin() + 7), expect);
    // every 100 ground frames, and 10 frames after the 140 reset
    ASSERT_GE(hops.size(), 4u);
    EXPECT_EQ(hops[0], 100);
    EXPECT_EQ(hops[1], 200);
    EXPECT_EQ(hops[2], 300);
    EXPECT_EQ(hops[3], 322 + 9)
        << "the 140 reset at frame 322 sets the hop timer to 90, counted on in that frame";
}

TEST_F(TimedEnemies, LurkerWakesForAnyPlayerAboveJumpsAndResets)
{
    struct Case
    {
        double px, py;
        bool dead;
        bool wakes;
        int direction;
    } cases[] = {
        {700, 200, false, true, 1},   // above right
        {300, 200, true, true, -1},   // a dead player's box counts too
        {700, 600, false, false, 0},  // below it
        {1100, 200, false, false, 0}, // beyond 300 px sideways
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.px + c.py);
        SetUp();
        placePlayer(1, c.px, c.py);
        Player[1].Dead = c.dead;
        const int n = awake(500, 500, 199);
        npcSpecialTimedEnemy(n);
        EXPECT_EQ(NPC[n].Special, c.wakes ? 1 : 0);
        // Waking makes exactly one effect, and a lurker that stays down makes none.
        EXPECT_EQ(numEffects, c.wakes ? 1 : 0);
        if (!c.wakes)
            continue;
        EXPECT_EQ(NPC[n].Direction, c.direction);
        const int jump = runUntil(n, rule, false, 200, [&] { return NPC[n].Special == 2; });
        // The 90 frames run from waking in phase 1 to the jump in phase 2.
        EXPECT_EQ(jump, 90);
        EXPECT_DOUBLE_EQ(NPC[n].Location.SpeedY, -4.2 + 0.0); // set, then not moved by gravity yet
        EXPECT_DOUBLE_EQ(NPC[n].Location.SpeedX, c.direction);
        EXPECT_EQ(countSound(rec, 61), 1);
        // it rises and falls (gravity of the movement step stands in here) until it is deep below
        const int gone = runUntil(n, rule, false, 400,
                                  [&]
                                  {
                                      // The gravity is added inside the condition, so the fall
                                      // relies on this being evaluated once per frame.
                                      NPC[n].Location.SpeedY += kGround;
                                      return NPC[n].Special == 0;
                                  });
        EXPECT_GT(gone, 0);
        EXPECT_DOUBLE_EQ(NPC[n].Location.Y, 500) << "back at its spawn point";
    }
}

TEST_F(TimedEnemies, LeaperPacesPausesAndLeapsAtAPlayerAbove)
{
    // Keeps the leap from breaking into the pacing that is measured first.
    placePlayer(1, 5000, 0); // out of reach
    const int n = awake(1000, 500, 261, 1);
    std::vector<int> pauses;
    double lo = 1e9, hi = -1e9;
    for (int f = 1; f <= 800; ++f)
    {
        const int before = NPC[n].Special2;
        frame(n, rule, true);
        // The pause timer going from 0 to 60 marks the start of a pause; later frames of the same
        // pause do not match.
        if (before == 0 && NPC[n].Special2 == 60)
            pauses.push_back(f);
        lo = std::min(lo, NPC[n].Location.X);
        hi = std::max(hi, NPC[n].Location.X);
    }
    // out to 128 px at 1.4 a frame, a 60-frame pause, turn, 256 px back
    ASSERT_GE(pauses.size(), 3u);
    // At 1.4 a frame, 92 frames cover 128.8 px, the first distance past 128, and the pause starts
    // on the frame after that.
    EXPECT_EQ(pauses[0], 93);
    EXPECT_EQ(pauses[1] - pauses[0], 61 + 185);
    EXPECT_GT(hi, 1128);
    // The limit is tested after the step, so the leaper overshoots by part of a step; the 3 px
    // leave room for that.
    EXPECT_LT(hi, 1128 + 3);
    EXPECT_LT(lo, 872);
    EXPECT_GT(lo, 872 - 3);

    // a living player in the column above: the leap
    placePlayer(1, NPC[n].Location.X + 16, 500 - 200);
    // Clears any pause, so the leap does not depend on where in its pacing the 800 frames left it.
    NPC[n].Special2 = 0;
    frame(n, rule, true);
    EXPECT_EQ(NPC[n].Special, 1);
    EXPECT_DOUBLE_EQ(NPC[n].Location.SpeedY, -7);
    EXPECT_DOUBLE_EQ(NPC[n].Location.SpeedX, 0);
    // landing ends the leap and it walks in that frame
    stand(n);
    npcSpecialTimedEnemy(n);
    EXPECT_EQ(NPC[n].Special, 0);
    // Only the size is checked, because the walking direction depends on where the pacing stopped.
    EXPECT_DOUBLE_EQ(std::abs(NPC[n].Location.SpeedX), 1.4);

    // a dead player above does not set it off
    Player[1].Dead = true;
    stand(n);
    npcSpecialTimedEnemy(n);
    EXPECT_EQ(NPC[n].Special, 0);
}

TEST_F(TimedEnemies, ThrowerWindsUpThrowsAndWaitsOutImmunity)
{
    placePlayer(1, 200, 400); // to the left
    const int n = boss(1000, 400, 262);
    // A wind-up counts from -10 up to -1 and throws on the frame that starts at -1, so -3 begins
    // two frames short of that.
    NPC[n].Special = -3;
    frame(n, rule, true);
    EXPECT_EQ(NPC[n].Special, -2);
    EXPECT_EQ(NPC[n].Direction, -1);

    // immune: stands still, the wind-up waits
    NPC[n].NoHitTimer = 3;
    // Five frames are more than the timer's 3 and the wind-up still has not moved, so these frames
    // do not run the timer down. That is why it is set to 0 by hand below.
    for (int f = 0; f < 5; ++f)
        frame(n, rule, true);
    EXPECT_EQ(NPC[n].Special, -2);
    EXPECT_DOUBLE_EQ(NPC[n].Location.SpeedX, 0);
    EXPECT_EQ(numNPCs, n);

    NPC[n].NoHitTimer = 0;
    frame(n, rule, true); // -2 -> -1
    EXPECT_EQ(numNPCs, n);
    frame(n, rule, true); // -1: the throw
    ASSERT_EQ(numNPCs, n + 1);
    EXPECT_EQ(NPC[n].Special, 19);
    const NPC_t& o = NPC[n + 1];
    EXPECT_EQ(o.Type, 134);
    EXPECT_EQ(o.Layer, 2);
    EXPECT_EQ(o.Direction, -1);
    // Both speeds are random between 5 and 8, here to the left and upward.
    EXPECT_LE(o.Location.SpeedX, -5);
    EXPECT_GE(o.Location.SpeedX, -8);
    EXPECT_LE(o.Location.SpeedY, -5);
    EXPECT_GE(o.Location.SpeedY, -8);
    EXPECT_DOUBLE_EQ(o.Location.Y, NPC[n].Location.Y + NPC[n].Location.Height - 48);
    // The object is centred on the thrower and then shifted 12 px to the right, behind it, as it
    // faces left.
    EXPECT_DOUBLE_EQ(o.Location.X, 1000 + NPC[n].Location.Width / 2 - o.Location.Width / 2 + 12);

    // counts back to 0, then paces 64 px around its spawn point at 2
    const int rest = runUntil(n, rule, true, 100, [&] { return NPC[n].Special == 0; });
    EXPECT_EQ(rest, 19);
    double lo = 1e9, hi = -1e9;
    int windups = 0;
    for (int f = 0; f < 2000; ++f)
    {
        frame(n, rule, true);
        // Special is -10 only at the start of a wind-up, so this counts the attacks.
        windups += NPC[n].Special == -10;
        lo = std::min(lo, NPC[n].Location.X);
        hi = std::max(hi, NPC[n].Location.X);
    }
    EXPECT_GT(windups, 5);
    // The 4 px are two steps at speed 2, to allow for turning only after the limit is passed.
    EXPECT_GE(lo, 1000 - 64 - 4);
    EXPECT_LE(hi, 1000 + 64 + 4);
}

TEST_F(TimedEnemies, SwooperWakesForAPlayerInRangeAndLevelsOut)
{
    struct Case
    {
        const char* what;
        double px, py;
        bool active;
        bool fix;
        bool wakes;
        double speedY;
        int sounds;
    } cases[] = {
        {"below right", 600, 700, true, false, true, 2.5, 1},
        {"above left", 400, 300, true, false, true, -2.5, 1},
        {"out of range", 900, 700, true, false, false, 0, 0},
        {"inactive, option off: wakes silently", 600, 700, false, false, true, 2.5, 0},
        {"inactive, option on: stays", 600, 700, false, true, false, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SetUp();
        // The option decides only the inactive rows: off, the swooper wakes without a sound; on,
        // it stays asleep.
        g_config.fix_bat_start_while_inactive = c.fix;
        placePlayer(1, c.px, c.py);
        const int n = awake(500, 500, 271);
        NPC[n].Active = c.active;
        npcSpecialTimedEnemy(n);
        EXPECT_EQ(NPC[n].Special, c.wakes ? 1 : 0);
        EXPECT_DOUBLE_EQ(NPC[n].Location.SpeedY, c.speedY);
        EXPECT_EQ(countSound(rec, 93), c.sounds);
        if (!c.wakes)
            continue;
        const double py = Player[1].Location.Y;
        // The target height lies 130 px short of the player on the side the swoop comes from. With
        // the player's Y at 700 a downward swoop aims for 570; with it at 300 an upward one aims
        // for 430.
        EXPECT_DOUBLE_EQ(NPC[n].SpecialY, c.speedY > 0 ? py - 130 : py + 130);
        for (int f = 0; f < 400; ++f)
            frame(n, rule, false);
        EXPECT_DOUBLE_EQ(NPC[n].Location.SpeedY, 0);
        EXPECT_DOUBLE_EQ(NPC[n].Location.SpeedX, 3 * NPC[n].Direction);
        // Levelling out takes a while, so the final height is only roughly the target and the
        // tolerance is wide.
        EXPECT_NEAR(NPC[n].Location.Y, NPC[n].SpecialY, 150);
    }
}

TEST_F(TimedEnemies, ClimberRunsUpAndDownItsVine)
{
    for (bool bgo : {false, true})
    {
        SCOPED_TRACE(bgo);
        SetUp();
        // a vine column from y 200 to 456
        for (int i = 0; i < 8; ++i)
        {
            // The vine is built once from NPCs and once from background objects, and the climber
            // has to behave the same on both.
            if (bgo)
                addBGO(400, 200 + 32 * i, 0, 174);
            else
            {
                const int v = awake(400, 200 + 32 * i, 213);
                NPC[v].Location.Width = 16;
            }
        }
        const int n = awake(400, 400, 272);
        NPC[n].Location.Width = 16;
        NPC[n].Location.SpeedY = -1;
        double top = 1e9, bottom = -1e9;
        int turns = 0, prev = -1;
        for (int f = 0; f < 600; ++f)
        {
            frame(n, rule, false);
            const double sy = NPC[n].Location.SpeedY;
            // Up is always 1 and down always 2, with no frame in between at another speed, so a
            // turn is a clean switch of sign.
            ASSERT_TRUE(sy == -1 || sy == 2) << sy;
            // prev starts at -1 to match the upward start, which keeps the first frame from
            // counting as a turn.
            turns += (sy > 0) != (prev > 0);
            prev = int(sy);
            top = std::min(top, NPC[n].Location.Y);
            bottom = std::max(bottom, NPC[n].Location.Y + NPC[n].Location.Height);
        }
        EXPECT_EQ(turns, 3); // up 200 px at 1, down 256 at 2, up again, down
        EXPECT_NEAR(top, 200, 2);
        EXPECT_NEAR(bottom, 456, 3);
    }
}

TEST_F(TimedEnemies, ThrownClimberFallsAndSlows)
{
    const int n = awake(400, 400, 272);
    NPC[n].Projectile = true;
    NPC[n].Location.SpeedX = 3;
    npcSpecialTimedEnemy(n);
    EXPECT_DOUBLE_EQ(NPC[n].Location.SpeedX, 3 * 0.987);
    EXPECT_DOUBLE_EQ(NPC[n].Location.SpeedY, kGround);
    // Slowing by a factor alone would never reach 0, so a small speed such as 0.1 is cut to a full
    // stop.
    NPC[n].Location.SpeedX = 0.1;
    npcSpecialTimedEnemy(n);
    EXPECT_DOUBLE_EQ(NPC[n].Location.SpeedX, 0);
}

TEST_F(TimedEnemies, SporePlantReleasesFourSporesOnItsCycle)
{
    const int n = awake(600, 400, 275);
    NPC[n].Layer = 0;
    const std::vector<int> f = spawnFrames(n, false, 600);
    // 170 at rest, 70 open, then the release; 50 more frames to close
    ASSERT_EQ(f.size(), 2u);
    // The 170 and 70 frames make 240 and the release follows on 241. The whole cycle is 170 + 70 +
    // 50 = 290 frames.
    EXPECT_EQ(f[0], 241);
    EXPECT_EQ(f[1], 241 + 290);
    EXPECT_EQ(numNPCs, n + 8);
    // The spores fan out from left to right in mirrored pairs, with the outer two faster sideways
    // and slower upward.
    const double speeds[4][2] = {{-4.0, -2.4}, {-1.6, -3.2}, {1.6, -3.2}, {4.0, -2.4}};
    for (int i = 0; i < 4; ++i)
    {
        const NPC_t& s = NPC[n + 1 + i];
        EXPECT_EQ(s.Type, 276);
        EXPECT_DOUBLE_EQ(s.Location.SpeedX, speeds[i][0]);
        EXPECT_DOUBLE_EQ(s.Location.SpeedY, speeds[i][1]);
        // Each spore starts centred on X 616, with its bottom on the plant's top edge at 400.
        EXPECT_DOUBLE_EQ(s.Location.X + s.Location.Width / 2, 616);
        EXPECT_DOUBLE_EQ(s.Location.Y + s.Location.Height, 400);
    }
}

TEST_F(TimedEnemies, SporeSlowsThenDriftsDownSwaying)
{
    const int n = awake(600, 400, 276);
    NPC[n].Location.SpeedX = -4;
    NPC[n].Location.SpeedY = -2.4;
    const int stop = runUntil(n, rule, false, 200, [&] { return NPC[n].Special == 1; });
    // 2.4 * 0.98^k > 0.5 until k = 78
    EXPECT_EQ(stop, int(std::ceil(std::log(0.5 / 2.4) / std::log(0.98))));
    EXPECT_DOUBLE_EQ(NPC[n].Location.SpeedX, 0);
    std::vector<double> sway;
    for (int f = 0; f < 200; ++f)
    {
        frame(n, rule, false);
        // Skips the first frames of the drift, before the sway has begun.
        if (NPC[n].Location.SpeedY > 0.25)
            sway.push_back(NPC[n].Location.SpeedX);
    }
    EXPECT_NEAR(NPC[n].Location.SpeedY, 2, 1e-9) << "falls no faster than 2";
    // Two full rounds of 13 are compared below, so fewer entries would read past the end.
    ASSERT_GE(sway.size(), 26u);
    for (int i = 0; i < 26; ++i)
    {
        const int k = i % 13 + 1;
        // One round is six frames to the left, six to the right and one without sideways speed; i
        // = 12 gives k = 13, the still frame.
        EXPECT_DOUBLE_EQ(sway[i], k <= 6 ? -0.8 : (k <= 12 ? 0.8 : 0.0)) << i;
    }
}
