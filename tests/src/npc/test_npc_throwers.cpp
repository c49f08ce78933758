// The pacing thrower, the fixed shooters and the two small bosses through the
// first per-type routine.
#include "npc_fixture.h"

#include "support/recording_backends.h"
#include "globals/physics.h"
#include "globals/rand.h"
#include "npc/npc_behaviour.h"

namespace
{

// Runs the thrower, shooter and boss types one NPC at a time by calling SpecialNPC by hand for
// each frame, then reads the NPC, the NPC count and the recorded sounds. A spawn shows up as a
// change of numNPCs, and the new NPC is read at NPC[numNPCs]. Ground NPCs need stand before a
// frame to count as landed, while the Hovering tests run bare frames with a player placed below.
// The NPC array, the players, the music and the random seed are globals, so tests that loop over
// cases call SetUp again for each case.
class Throwers : public NPCTest
{
protected:
    // Landed means a fall speed of exactly one frame of gravity, so this has to be repeated before
    // each frame: a hop leaves another speed behind and the NPC would then count as airborne.
    static void stand(int n) { NPC[n].Location.SpeedY = double(Physics.NPCGravityNow); }

    // Runs standing frames until an NPC is spawned; the frame (1-based) or 0.
    static int framesToSpawn(int n, int limit)
    {
        const int before = numNPCs;
        for (int f = 1; f <= limit; ++f)
        {
            stand(n);
            SpecialNPC(n);
            if (numNPCs != before)
                return f;
        }
        // Running out of frames gives 0, which is below every real frame number, so a lower bound
        // such as 201 in the caller also catches a missing shot.
        return 0;
    }

    static int countSound(const RecordingInstall& rec, int sound)
    {
        int c = 0;
        // The comparison adds 0 or 1, and only spatial plays count; the same id played in another
        // way is ignored.
        for (const SoundCall_t& s : rec.sound.calls)
            c += s.kind == SoundCall_t::PlaySpatial && s.value == sound;
        return c;
    }
};

} // namespace

TEST_F(Throwers, ShootersFireFromTheirMuzzle)
{
    struct Case
    {
        int type;
        int direction;
        double dx, dy; // the shot's offset from the shooter's top left
        int frame;
    } cases[] = {
        {84, 1, 24, 16, 4},
        {84, -1, -24, 16, 0},
        {181, 1, 36, 11, 4},
        {181, -1, -24, 11, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type * c.direction);
        // The test framework calls SetUp once per test, so each row has to ask for its own fresh
        // world.
        SetUp();
        RecordingInstall rec;
        seedRandom(7);
        const int n = awake(100, 200, c.type, c.direction);
        const int f = framesToSpawn(n, 1000);
        // The shot is due somewhere in frames 201 to 400, and firing puts the counter in Special
        // back to 0 in that same frame.
        EXPECT_GE(f, 201);
        EXPECT_LE(f, 400);
        EXPECT_EQ(NPC[n].Special, 0);
        const NPC_t& s = NPC[numNPCs];
        EXPECT_EQ(s.Type, 85);
        EXPECT_TRUE(s.Active);
        EXPECT_EQ(s.TimeLeft, 100);
        // The shooter was placed at 100, 200, so taking that away leaves the muzzle offset. It is
        // not mirrored about the shooter: type 181 fires from 36 facing right but from -24 facing
        // left.
        EXPECT_DOUBLE_EQ(s.Location.X - 100, c.dx);
        EXPECT_DOUBLE_EQ(s.Location.Y - 200, c.dy);
        EXPECT_DOUBLE_EQ(s.Location.SpeedX, 4 * c.direction);
        // A 0 in the table means the frame is not checked for that row.
        if (c.frame != 0)
        {
            EXPECT_EQ(s.Frame, c.frame);
        }
        EXPECT_GE(s.FrameCount, 0);
        EXPECT_LT(s.FrameCount, 8);
        EXPECT_EQ(countSound(rec, 42), 1);
    }
}

TEST_F(Throwers, ShootersDrawAFreshChanceEveryFrame)
{
    // a draw per frame, not one per cycle: shots come early in the 201..400
    // window and almost never late
    seedRandom(3);
    const int n = awake(100, 200, 84);
    int lo = 1000, hi = 0;
    for (int shot = 0; shot < 300; ++shot)
    {
        const int f = framesToSpawn(n, 1000);
        lo = std::min(lo, f);
        hi = std::max(hi, f);
        // Setting the count back to the shooter's own index also keeps 300 rounds from filling the
        // array, which would stop new shots from being seen.
        numNPCs = n; // drop the shot
    }
    EXPECT_GE(lo, 201);
    EXPECT_LT(lo, 240);
    // With one even draw over 201..400 per cycle, about half of the 300 shots would come at 300 or
    // later, so this bound tells the two schemes apart.
    EXPECT_LT(hi, 300);
}

TEST_F(Throwers, FullArrayMakesNoShot)
{
    RecordingInstall rec;
    const int n = awake(100, 200, 84);
    numNPCs = maxNPCs;
    NPC[n].Special = 400; // certain to fire
    SpecialNPC(n);
    EXPECT_EQ(numNPCs, maxNPCs);
    // Without room for the shot the shooter still goes through the motions: the counter restarts
    // and the sound plays once, and only the new NPC is left out.
    EXPECT_EQ(NPC[n].Special, 0);
    EXPECT_EQ(countSound(rec, 42), 1);
}

TEST_F(Throwers, PacingThrowerPacesHopsAndThrows)
{
    RecordingInstall rec;
    seedRandom(11);
    // The thrower starts facing left, so ending with direction 1 shows that it turned toward the
    // player and not toward its walk.
    Player[1].Location = testBox(5000, 0, 24, 30); // to the right
    const int n = awake(0, 0, 29, -1);
    std::vector<int> turns, hops, throws;
    double lastSpeedX = 0;
    for (int f = 1; f <= 1200; ++f)
    {
        const int before = numNPCs;
        stand(n);
        NPC[n].Location.Y = 0;
        SpecialNPC(n);
        const Location_t& l = NPC[n].Location;
        // Frame 1 is left out because lastSpeedX still holds its starting 0, and the first step
        // would be taken for a turn.
        if (f > 1 && l.SpeedX != lastSpeedX)
            turns.push_back(f);
        lastSpeedX = l.SpeedX;
        if (l.SpeedY == -7)
            hops.push_back(f);
        if (numNPCs != before)
        {
            throws.push_back(f);
            const NPC_t& t = NPC[numNPCs];
            EXPECT_EQ(t.Type, 30);
            EXPECT_EQ(t.TimeLeft, 50);
            EXPECT_DOUBLE_EQ(t.Location.Width, 32);
            EXPECT_DOUBLE_EQ(t.Location.SpeedX, 3);
            EXPECT_DOUBLE_EQ(t.Location.SpeedY, -8);
            EXPECT_DOUBLE_EQ(t.Location.X, l.X);
            // A throw may fall on the same frame as a hop, for example frame 250; the hop's -7 is
            // then accepted, and any other throw has to leave -3.
            EXPECT_DOUBLE_EQ(l.SpeedY == -7 ? -3.0 : l.SpeedY, -3.0); // a standing throw hops a little
            EXPECT_DOUBLE_EQ(NPC[n].SpecialX, -15);
        }
    }
    EXPECT_EQ(NPC[n].Direction, 1); // faces the player
    // 100 frames left, then 99 right and 99 left (the turning frame still
    // moves the old way) ...
    ASSERT_GE(turns.size(), 3u);
    EXPECT_EQ(turns[0], 101);
    EXPECT_EQ(turns[1], 200);
    EXPECT_EQ(turns[2], 299);
    ASSERT_GE(hops.size(), 4u);
    EXPECT_EQ(hops[0], 250);
    EXPECT_EQ(hops[1], 500);
    EXPECT_FALSE(throws.empty());
    // Each throw plays sound 25 once, and nothing else in the 1200 frames does.
    EXPECT_EQ(countSound(rec, 25), int(throws.size()));
}

TEST_F(Throwers, PacingThrowerKeepsPacingInTheAir)
{
    // the turn waits for the ground
    const int n = awake(0, 0, 29);
    NPC[n].Special = -100;
    // A fall speed of 1 is not one frame of gravity, so the thrower is in the air. The count runs
    // on past -100 to -101 at the old speed, and the first landed frame flips it to 1.
    NPC[n].Location.SpeedY = 1;
    SpecialNPC(n);
    EXPECT_EQ(NPC[n].Special, -101);
    EXPECT_DOUBLE_EQ(NPC[n].Location.SpeedX, -0.6);
    stand(n);
    SpecialNPC(n);
    EXPECT_EQ(NPC[n].Special, 1);
}

TEST_F(Throwers, SpittingBossCycle)
{
    for (bool inert : {false, true})
    {
        SCOPED_TRACE(inert);
        SetUp();
        RecordingInstall rec;
        Player[1].Location = testBox(-5000, 0, 24, 30);
        const int n = awake(0, 0, 39);
        NPC[n].Friendly = inert;
        std::vector<int> hops, spits;
        for (int f = 1; f <= 600; ++f)
        {
            const int before = numNPCs;
            stand(n);
            SpecialNPC(n);
            if (NPC[n].Location.SpeedY == -5)
                hops.push_back(f);
            if (numNPCs != before)
                spits.push_back(f);
        }
        if (inert)
        {
            // A friendly boss hops every 125 frames and skips the spit, so its cycle is just the
            // hop timer; the fifth hop would come at 625, after the loop ends.
            EXPECT_EQ(hops, (std::vector<int>{125, 250, 375, 500}));
            EXPECT_TRUE(spits.empty());
            continue;
        }
        // With spitting, the cycle is 281 frames long: hop at 125 and spit at 260, then 125 + 281
        // = 406 and 260 + 281 = 541.
        EXPECT_EQ(hops, (std::vector<int>{125, 406}));
        EXPECT_EQ(spits, (std::vector<int>{260, 541}));
        const NPC_t& s = NPC[numNPCs];
        EXPECT_EQ(s.Type, 40);
        EXPECT_EQ(s.Direction, -1);
        EXPECT_DOUBLE_EQ(s.Location.SpeedX, -4);
        // The shot's right edge sits on the boss's middle, since it is spat to the left.
        EXPECT_DOUBLE_EQ(s.Location.X + s.Location.Width, NPC[n].Location.X + NPC[n].Location.Width / 2);
        EXPECT_EQ(countSound(rec, 38), 2);
    }
}

TEST_F(Throwers, SpittingBossWalkPattern)
{
    struct Case
    {
        // The rows sit on both sides of each switch: left for 0..199, still for 200..249, right
        // for 250..449, still for 450..499.
        int special3; // before the frame
        double speedX;
    } cases[] = {{0, -1}, {199, -1}, {200, 0}, {249, 0}, {250, 1}, {449, 1}, {450, 0}, {499, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.special3);
        SetUp();
        const int n = awake(0, 0, 39);
        NPC[n].Special3 = c.special3;
        stand(n);
        SpecialNPC(n);
        EXPECT_DOUBLE_EQ(NPC[n].Location.SpeedX, c.speedX);
    }
    const int n = awake(0, 0, 39);
    // 500 is the end of the pattern, and the counter wraps to 0 within that frame.
    NPC[n].Special3 = 500;
    stand(n);
    SpecialNPC(n);
    EXPECT_EQ(NPC[n].Special3, 0);
    // stunned, in the air or stuck: no walking
    NPC[n].Special = -2;
    SpecialNPC(n);
    EXPECT_EQ(NPC[n].Special, -1);
    EXPECT_DOUBLE_EQ(NPC[n].Location.SpeedX, 0);
    NPC[n].Special = 0;
    NPC[n].Location.SpeedY = 2;
    SpecialNPC(n);
    EXPECT_DOUBLE_EQ(NPC[n].Location.SpeedX, 0);
    NPC[n].DontMove = true;
    stand(n);
    SpecialNPC(n);
    EXPECT_DOUBLE_EQ(NPC[n].Location.SpeedX, 0);
}

TEST_F(Throwers, BossMusic)
{
    struct Case
    {
        // Type 39 asks for music 15 and type 15 for music 6, but tracks 6, 15 and 21 are left
        // playing under type 39, and 21 also under type 15. An NPC without the boss flag, or with
        // one frame of TimeLeft, changes nothing.
        int type;
        int music;
        int timeLeft;
        bool boss;
        int after; // the section's music after one frame (0 = unchanged)
    } cases[] = {
        {39, 1, 100, true, 15}, {39, 6, 100, true, 0},  {39, 15, 100, true, 0}, {39, 21, 100, true, 0},
        {39, 1, 1, true, 0},    {39, 1, 100, false, 0}, {15, 1, 100, true, 6},  {15, 21, 50, true, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type * 1000 + c.music);
        SetUp();
        RecordingInstall rec;
        bgMusic[0] = c.music;
        const int n = awake(0, 0, c.type);
        NPC[n].TimeLeft = c.timeLeft;
        NPC[n].Flags.IsBoss = c.boss;
        SpecialNPC(n);
        EXPECT_EQ(bgMusic[0], c.after != 0 ? c.after : c.music);
        bool started = false;
        // A start is looked for as well as the new number, so music that stays the same must not
        // be started again either.
        for (const SoundCall_t& s : rec.sound.calls)
            started |= s.kind == SoundCall_t::StartMusic;
        EXPECT_EQ(started, c.after != 0);
        // An active boss keeps itself alive: the row that begins with 50 frames left comes out at
        // 100, even though its music stays as it is.
        if (c.boss && c.timeLeft > 1)
        {
            EXPECT_EQ(NPC[n].TimeLeft, 100);
        }
    }
}

TEST_F(Throwers, CrouchingBossPhases)
{
    seedRandom(5);
    const int n = awake(0, 0, 15);
    NPC[n].Location.Height = 54;
    const double bottom = NPC[n].Location.Y + 54;
    std::vector<std::pair<int, int>> changes; // (phase, frames spent in the previous one)
    int phase = 0, since = 0;
    for (int f = 1; f <= 3000 && changes.size() < 8; ++f)
    {
        SpecialNPC(n);
        ++since;
        // The height changes between phases, so Y has to move by the same amount to keep the feet
        // in place.
        EXPECT_DOUBLE_EQ(NPC[n].Location.Y + NPC[n].Location.Height, bottom);
        if (NPC[n].Special != phase)
        {
            // The count includes the frame of the change itself, since it is raised before the
            // phase is compared.
            changes.emplace_back(NPC[n].Special, since);
            phase = NPC[n].Special;
            since = 0;
        }
    }
    ASSERT_EQ(changes.size(), 8u);
    const int order[] = {2, 1, 3, 0};
    for (size_t i = 0; i < changes.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(changes[i].first, order[i % 4]);
        // Steps back one place in the ring 0, 2, 1, 3. For i = 0 this gives order[3] = 0, the
        // phase the boss started in.
        const int prev = order[(i + 3) % 4];
        if (prev == 2 || prev == 3)
            EXPECT_EQ(changes[i].second, 10);
        else if (prev == 0)
            EXPECT_GE(changes[i].second, 100); // a threshold of 250..500 at about 1 a frame
        else
            EXPECT_GE(changes[i].second, 40); // 100..200
    }
    // stunned: short for 100 frames, then crouched
    NPC[n].Special = 4;
    NPC[n].SpecialY = 0;
    for (int f = 1; f <= 100; ++f)
    {
        SpecialNPC(n);
        EXPECT_DOUBLE_EQ(NPC[n].Location.Height, 34);
        // The phase changes on frame 100, but the height is still 34 in that frame and becomes the
        // crouched 40 one frame later.
        EXPECT_EQ(NPC[n].Special, f < 100 ? 4 : 1);
    }
    SpecialNPC(n);
    EXPECT_DOUBLE_EQ(NPC[n].Location.Height, 40);
    EXPECT_DOUBLE_EQ(NPC[n].Location.Y + NPC[n].Location.Height, bottom);
}

namespace
{

// Sets up NPCs that throw from above at a player. Their frames leave the vertical speed alone,
// because stand would overwrite the hover speed.
class Hovering : public Throwers
{
protected:
    // A thrower above a player standing below it, within 100 px across.
    int thrower(int type, int special = 0)
    {
        Player[1].Location = testBox(0, 0, 24, 30);
        const int n = awake(0, -200, type);
        NPC[n].Special = special;
        return n;
    }

    // Frames (1-based) until the NPC count changes, or 0.
    static int framesToThrow(int n, int limit)
    {
        const int before = numNPCs;
        for (int f = 1; f <= limit; ++f)
        {
            SpecialNPC(n);
            if (numNPCs != before)
                return f;
        }
        return 0;
    }
};

} // namespace

TEST_F(Hovering, ThrowerOfAnyTypeThrowsItsSpecial)
{
    int coin = 0;
    // Takes the first type flagged as a coin instead of a fixed number; without one the coin row
    // would just repeat the row for 0.
    for (int t = 1; t <= maxNPCTypes && coin == 0; ++t)
        if (NPCTraits[t].IsCoin())
            coin = t;
    ASSERT_NE(coin, 0);
    struct Case
    {
        // Special names the type to throw. 0 falls back to the thrower's own type 284, and values
        // outside the type range, such as -3, throw nothing.
        int special;
        int thrown; // 0: nothing; -1: a random bonus
    } cases[] = {{0, 284}, {9, 9}, {coin, coin}, {287, -1}, {-3, 0}, {maxNPCTypes + 1, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.special);
        SetUp();
        seedRandom(2);
        const int n = thrower(284, c.special);
        const int f = framesToThrow(n, 400);
        if (c.thrown == 0)
        {
            EXPECT_EQ(f, 0);
            continue;
        }
        EXPECT_EQ(f, 150);
        const NPC_t& th = NPC[n];
        const NPC_t& s = NPC[numNPCs];
        if (c.thrown > 0)
            EXPECT_EQ(s.Type, c.thrown);
        else
            EXPECT_NE(s.Type, 287);
        EXPECT_TRUE(s.Active);
        EXPECT_EQ(s.TimeLeft, 100);
        EXPECT_DOUBLE_EQ(s.Location.X + s.Location.Width / 2, th.Location.X + th.Location.Width / 2);
        EXPECT_DOUBLE_EQ(s.Location.SpeedY, -7);
        // Sideways speed is random between a third of the top speed and the top: 1 to 3 for most
        // throws, 0.5 to 1.5 for a coin.
        const double top = c.thrown == coin ? 1.5 : 3;
        EXPECT_EQ(s.Direction, -1); // the player's centre is left of the thrower's
        EXPECT_GE(-s.Location.SpeedX, top / 3);
        EXPECT_LE(-s.Location.SpeedX, top);
        if (c.thrown == coin)
        {
            EXPECT_EQ(s.Special, 1);
        }
        EXPECT_EQ(th.FrameCount, 100);
        EXPECT_EQ(th.Special5, 0);
        // the next throw comes 150 frames later
        EXPECT_EQ(framesToThrow(n, 400), 150);
    }
}

TEST_F(Hovering, SelfCopyingThrowerStopsAtACapacity)
{
    const int n = thrower(284);
    // Leaves a single free slot. With Special5 at 149 the next frame throws, so the first call
    // fills the array and the second finds no room.
    numNPCs = maxNPCs - 1;
    NPC[n].Special5 = 149;
    SpecialNPC(n);
    ASSERT_EQ(numNPCs, maxNPCs);
    EXPECT_EQ(NPC[maxNPCs].Type, 284);
    NPC[n].Special5 = 149;
    SpecialNPC(n);
    EXPECT_EQ(numNPCs, maxNPCs);
}

TEST_F(Hovering, ThrowWaitsForFreeSpaceAndATargetBelow)
{
    // a solid block within 16 px blocks the throw; a pass-through one does not
    for (bool noClip : {false, true})
    {
        SCOPED_TRACE(noClip);
        SetUp();
        const int n = thrower(284, 9);
        const int b = addBlock(40, -200);
        BlockNoClipping[Block[b].Type] = noClip;
        EXPECT_EQ(framesToThrow(n, 200) != 0, noClip);
        // The flag belongs to the block type and not to this block, so it is cleared again for
        // whatever runs next.
        BlockNoClipping[Block[b].Type] = false;
    }
    SetUp();
    const int n = thrower(284, 9);
    Player[1].Location.Y = -300; // above the thrower
    EXPECT_EQ(framesToThrow(n, 200), 0);
    // The timer stops at 150 and waits there, so the throw is held back and not lost.
    EXPECT_EQ(NPC[n].Special5, 150);
}

TEST_F(Hovering, ThrowerTurnsItsSlotIntoTheThrownNPC)
{
    RecordingInstall rec;
    const int n = thrower(47);
    const int f = framesToThrow(n, 400);
    EXPECT_EQ(f, 130); // wind-up at once, 20 steps: the first after 16 frames, then every 6
    EXPECT_EQ(NPC[n].Type, 48);
    EXPECT_DOUBLE_EQ(NPC[n].Location.Width, 32);
    EXPECT_DOUBLE_EQ(NPC[n].Location.SpeedY, -8);
    EXPECT_DOUBLE_EQ(NPC[n].Location.SpeedX, -1.5); // toward the player's centre
    // The thrown NPC takes over index n and the thrower moves to the new slot at the end. An index
    // kept from before the throw therefore refers to the thrown NPC afterwards.
    const NPC_t& th = NPC[numNPCs];
    EXPECT_EQ(th.Type, 47);
    EXPECT_EQ(th.Special3, 3);
    EXPECT_EQ(th.Special5, 0);
    EXPECT_EQ(th.Special4, 70); // the cool-down ran out at 101 and the wind-up began again
    EXPECT_DOUBLE_EQ(NPC[n].Location.Y, th.Location.Y + 8);
    EXPECT_EQ(countSound(rec, 25), 1);
}

TEST_F(Hovering, HoverStaysBelowTheViewportTop)
{
    // null scene: the viewport's top is at 0; the player far below
    Player[1].Location = testBox(0, 2000, 24, 30);
    const int n = awake(0, 200, 284, 1);
    double lo = 1e9, hi = -1e9;
    for (int f = 1; f <= 2000; ++f)
    {
        SpecialNPC(n);
        Location_t& l = NPC[n].Location;
        // Applies the speeds by hand in place of the movement step, because the hover corrects
        // itself from the position reached.
        l.Y += l.SpeedY;
        l.X += l.SpeedX;
        // The first 600 frames bring it up from Y 200 to its band and would spoil the extremes.
        if (f > 600)
        {
            lo = std::min(lo, l.Y);
            hi = std::max(hi, l.Y);
        }
        EXPECT_LE(std::fabs(l.SpeedY), 2.0);
    }
    // it swings about the 64..72 band, overshooting by what its speed limit allows
    EXPECT_GT(lo, 0);
    EXPECT_LT(lo, 64);
    EXPECT_GT(hi, 72);
    EXPECT_LT(hi, 150);
}
