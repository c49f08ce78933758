// Effects: construction rules, the table limit, the update pass and hand-overs.
#include "mechanics_fixture.h"

#include "globals/rand.h"
#include "globals/type_tables.h"
#include "mechanics/effect.h"
#include "mechanics/score.h"
#include "support/scoped_option.h"

namespace
{

// Checks the effect table through NewEffect, UpdateEffects, KillEffect and the score awards that
// also create effects. Live effects sit in slots 1 to numEffects of the global Effect array, and
// slot 0 stands for "none", which is also what a refused creation returns. A typical test creates
// effects, shortens Life by hand so that an ending comes soon, runs a known number of passes and
// then reads the slots, blocks, NPCs or recorded sounds. Tests that loop over cases call SetUp
// again, because the expected counts hold only for a table that starts empty.
class Effects : public MechanicsTest
{
protected:
    // Relies on an empty table and on type 10 taking one slot per call; otherwise the closing
    // assertion fails. That assertion leaves only this helper, so the calling test would still go
    // on.
    static void fillEffects(int n)
    {
        for (int i = 0; i < n; ++i)
            NewEffect(10, testBox(0, 0, 32, 32));
        ASSERT_EQ(numEffects, n);
    }

    static void update(int times)
    {
        for (int i = 0; i < times; ++i)
            UpdateEffects();
    }
};

} // namespace

TEST_F(Effects, FullTableCreatesNothingAndTouchesNoOtherEffect)
{
    fillEffects(996);
    // Frame 2 is a marker: if the refused award wrote to the last live slot instead of its own
    // effect, the check below would see it change.
    Effect[996].Frame = 2;
    EXPECT_EQ(NewEffect(1, testBox(0, 0, 32, 32)), 0);
    EXPECT_EQ(numEffects, 996);

    // a score award at a full table must not re-frame the last effect
    int multiplier = 0;
    MoreScore(3, testBox(0, 0, 32, 32), multiplier);
    EXPECT_EQ(numEffects, 996);
    EXPECT_EQ(Effect[996].Frame, 2);
    EXPECT_EQ(Effect[996].Type, 10);
    // The points are still awarded although no effect could be made to show them.
    EXPECT_EQ(Score, Points[3]);
}

TEST_F(Effects, MultiPieceTypesStopAtTheTableEnd)
{
    struct LimitCase
    {
        int before, type, after;
    };
    // Creation is refused at 996 live effects but allowed at 995, and a burst may then fill the
    // table up to 1000. Four pieces from 995 end at 999; six would need 1001, so one is dropped;
    // six from 994 end exactly at 1000.
    const LimitCase cases[] = {
        {995, 1, 999},   // the four-piece burst fits
        {995, 71, 1000}, // the six-piece burst skips its last piece
        {995, 148, 1000}, {995, 76, 999}, {995, 78, 999}, {994, 71, 1000},
    };
    for (const auto& c : cases)
    {
        SetUp();
        fillEffects(c.before);
        const int last = NewEffect(c.type, testBox(100, 100, 32, 32), 1);
        EXPECT_EQ(numEffects, c.after) << "type " << c.type << " from " << c.before;
        // The return value is the slot of the last piece really made, so it must equal the live
        // count even when a burst was cut short.
        EXPECT_EQ(last, c.after) << "type " << c.type;
        EXPECT_EQ(Effect[c.after].Type, c.type);
    }
}

TEST_F(Effects, BurstDrawsTwoNumbersPerPieceXFirst)
{
    // The generator is seeded twice with the same number: once to note the eight draws, once so
    // that the burst consumes the same ones. A further draw inside NewEffect, or another order,
    // would break the match.
    seedRandom(1234);
    double draws[8];
    for (double& d : draws)
        d = dRand();

    seedRandom(1234);
    NewEffect(1, testBox(100, 200, 32, 32));
    ASSERT_EQ(numEffects, 4);
    const double baseX[4] = {-3, 3, -3, 3}, baseY[4] = {-11, -11, -7, -7};
    const double offX[4] = {0, 16, 0, 16}, offY[4] = {0, 0, 16, 16};
    for (int p = 0; p < 4; ++p)
    {
        const Effect_t& e = Effect[p + 1];
        // Piece p uses draw 2p for X and 2p + 1 for Y, which spreads the speeds by 1 and 2 around
        // their base. A first draw of 0.75 gives piece 0 an X speed of -3 + 1.5 - 1 = -2.5.
        EXPECT_DOUBLE_EQ(e.Location.SpeedX, baseX[p] + 2 * draws[2 * p] - 1) << p;
        EXPECT_DOUBLE_EQ(e.Location.SpeedY, baseY[p] + 4 * draws[2 * p + 1] - 2) << p;
        EXPECT_EQ(e.Location.X, 100 + offX[p]);
        EXPECT_EQ(e.Location.Y, 200 + offY[p]);
        EXPECT_EQ(e.Life, 200);
    }
}

TEST_F(Effects, BodyFromAMarkedCauseDropsStraightDown)
{
    struct BodyCase
    {
        double causeSpeedY;
        double speedX, speedY;
    };
    // A cause speed of 0.123 acts as a mark, not as a speed: the body gets 0 across and 1 down. A
    // cause moving at -5.1 passes that on and keeps 0.6 of its X speed, while 0.124 just misses
    // the mark and gets the usual launch of -11.
    const BodyCase cases[] = {
        {0.123, 0, 1},
        {0.1230000004, 0, 1}, // equal after rounding to millionths
        {-5.1, 0.6 * 3, -5.1},
        {0.124, 3, -11},
    };
    for (const auto& c : cases)
    {
        SetUp();
        const int e = NewEffect(4, testBox(0, 0, 32, 32, 3, c.causeSpeedY));
        ASSERT_EQ(e, 1);
        EXPECT_DOUBLE_EQ(Effect[e].Location.SpeedX, c.speedX) << c.causeSpeedY;
        EXPECT_DOUBLE_EQ(Effect[e].Location.SpeedY, c.speedY) << c.causeSpeedY;
        EXPECT_EQ(Effect[e].Life, 150);
    }
    // the body is centred on the cause and stands on its bottom
    SetUp();
    // A size unlike the cause's makes the placement visible: X is 100 + (40 - 20) / 2 = 110 and Y
    // is 100 + 50 - 10 = 140.
    EffectWidth[4] = 20;
    EffectHeight[4] = 10;
    NewEffect(4, testBox(100, 100, 40, 50));
    EXPECT_EQ(Effect[1].Location.X, 110);
    EXPECT_EQ(Effect[1].Location.Y, 140);
    EffectWidth[4] = 32;
    EffectHeight[4] = 32;
}

TEST_F(Effects, EffectsMadeDuringThePassAreUpdatedInIt)
{
    // a smoke-making body ends this frame and its puff is updated in the same pass
    NewEffect(81, testBox(0, 0, 32, 32));
    Effect[1].Life = 2;
    UpdateEffects();
    ASSERT_EQ(numEffects, 2);
    EXPECT_EQ(Effect[2].Type, 10);
    // A new puff starts with Life 12, so 11 proves that the pass which created it also reached it.
    // The pass must therefore follow the growing live count.
    EXPECT_EQ(Effect[2].Life, 11);
    UpdateEffects();
    ASSERT_EQ(numEffects, 1);
    // The ended body has left slot 1 and the puff has moved down into it.
    EXPECT_EQ(Effect[1].Type, 10);

    // one created with a single frame to live is updated and removed in that pass
    SetUp();
    NewEffect(70, testBox(0, 0, 32, 32));
    UpdateEffects();
    ASSERT_EQ(numEffects, 7);
    for (int i = 2; i <= 7; ++i)
    {
        EXPECT_EQ(Effect[i].Type, 71);
        EXPECT_LT(Effect[i].Life, 14);
    }
}

TEST_F(Effects, ManyEndingAtOnceLeaveTheSameSurvivors)
{
    for (int ending : {16, 17, 40})
    {
        SetUp();
        // survivors are type 63 (Life 100), the ending ones type 144 (Life 6, forced to 1)
        int survivors = 0;
        // Ending effects and survivors alternate, so every removal leaves a gap that has to be
        // closed without skipping or losing a neighbour.
        for (int i = 0; i < ending * 2; ++i)
        {
            if (i % 2 == 0)
            {
                NewEffect(144, testBox(i, 0, 32, 32));
                Effect[numEffects].Life = 1;
            }
            else
            {
                NewEffect(63, testBox(i, 0, 32, 32));
                ++survivors;
            }
        }
        UpdateEffects();
        EXPECT_EQ(numEffects, survivors) << ending;
        for (int i = 1; i <= numEffects; ++i)
            EXPECT_EQ(Effect[i].Type, 63) << ending;
        // removal runs from the top, so the survivors keep their relative order
        // apart from the ones moved into freed slots
        EXPECT_EQ(Effect[survivors + 1].Type, 0);
    }
}

TEST_F(Effects, KillEffectIgnoresSlotsPastTheLiveOnes)
{
    fillEffects(3);
    KillEffect(5);
    KillEffect(0);
    EXPECT_EQ(numEffects, 3);
    KillEffect(1);
    EXPECT_EQ(numEffects, 2);
    // Killing slot 1 of three frees slot 3 at the top, and that vacated slot is cleared.
    EXPECT_EQ(Effect[3].Life, 0);
}

TEST_F(Effects, SpinningBlockWaitsForThePlayerToLeave)
{
    numBlock = 1;
    Block[1].Hidden = true;
    numPlayers = 1;
    Player[1].Location = testBox(500, 0, 24, 30);

    // The last argument links the effect to block 1, which stays hidden until the effect ends.
    NewEffect(82, testBox(100, 100, 32, 32), 1, 1);
    Effect[1].Life = 12;
    update(2);
    EXPECT_EQ(Effect[1].Life, 10);

    Player[1].Location = testBox(104, 100, 24, 30); // stands in it
    // Thirty passes are far more than the 10 frames left, so only the overlapping player keeps the
    // effect alive. Once he is away, a single pass ends it and shows the block again.
    update(30);
    ASSERT_EQ(numEffects, 1);
    EXPECT_TRUE(Block[1].Hidden);

    Player[1].Location = testBox(500, 0, 24, 30);
    UpdateEffects();
    EXPECT_EQ(numEffects, 0);
    EXPECT_FALSE(Block[1].Hidden);
    EXPECT_GE(rec.scene.blockInvalidations, 1);
}

TEST_F(Effects, SplashNeedsAWaterSurface)
{
    EXPECT_EQ(NewEffect(114, testBox(0, 0, 32, 32)), 0);
    EXPECT_EQ(numEffects, 0);

    addBGO(0, 100, 0, 82);
    const int e = NewEffect(114, testBox(0, 80, 32, 32));
    ASSERT_EQ(e, 1);
    // The height follows the surface at 100 and not the cause's own Y of 80.
    EXPECT_EQ(Effect[e].Location.Y, 100 - EffectWidth[114] + 12);
}

TEST_F(Effects, EmptyEggMakesItsShellAndNothingElse)
{
    // Content 96 counts as empty, just like 0.
    for (int content : {0, 96})
    {
        SetUp();
        NewEffect(56, testBox(0, 0, 32, 32), 1, content);
        UpdateEffects();
        ASSERT_EQ(numEffects, 5) << content; // the egg and four shell pieces
        EXPECT_EQ(Effect[2].Type, 57);
        // With the pass above this makes ten, and the egg is still there; the eleventh ends it.
        for (int i = 0; i < 9; ++i)
            UpdateEffects();
        EXPECT_EQ(Effect[1].Type, 56) << content;
        UpdateEffects();
        EXPECT_NE(Effect[1].Type, 56) << content;
        EXPECT_EQ(numNPCs, 0) << content;
    }
}

TEST_F(Effects, EggHatchesItsContentUnlessTheNPCArrayIsFull)
{
    NewEffect(56, testBox(0, 0, 32, 32), 1, 1, false, 0);
    update(29);
    ASSERT_EQ(numNPCs, 1);
    EXPECT_EQ(NPC[1].Type, 1);
    EXPECT_TRUE(NPC[1].Active);
    EXPECT_EQ(NPC[1].TimeLeft, 100);
    // The hatched NPC stands on the bottom of the egg, which is at 32.
    EXPECT_EQ(NPC[1].Location.Y, 32 - NPC[1].Location.Height);

    SetUp();
    // Only the live count is raised to the limit, which is enough to make the array look full.
    numNPCs = maxNPCs;
    NewEffect(56, testBox(0, 0, 32, 32), 1, 1);
    update(29);
    EXPECT_EQ(numNPCs, maxNPCs);
    numNPCs = 0;
}

TEST_F(Effects, CarriedItemIsReleasedWhenItsLifeRunsOut)
{
    NewEffect(14, testBox(0, 100, 32, 32), 1, 9);
    // With one frame left the item is released in the next pass, thrown upwards at 6.
    Effect[1].Life = 1;
    UpdateEffects();
    ASSERT_EQ(numNPCs, 1);
    EXPECT_EQ(NPC[1].Type, 9);
    EXPECT_EQ(NPC[1].Location.SpeedY, -6);
    EXPECT_EQ(rec.sound.played(), std::vector<int>({20}));
}

TEST_F(Effects, StarBurstPiecesShowOneAfterAnother)
{
    NewEffect(78, testBox(0, 0, 32, 32));
    ASSERT_EQ(numEffects, 4);
    // Zero means "not seen yet", which works because passes are counted from 1.
    int reachedZero[4] = {0, 0, 0, 0}, ended[4] = {0, 0, 0, 0};
    for (int u = 1; u <= 40; ++u)
    {
        UpdateEffects();
        // the pieces keep their slots until one ends; identify them by their first life
        for (int i = 1; i <= numEffects; ++i)
        {
            const Effect_t& e = Effect[i];
            // Slots change when a piece ends, so a piece is recognised by its position. The test
            // for X near -10 has to come first, then Y, then X above 0; the remaining piece is
            // number 3.
            const int piece = int(e.Location.X) == -10 ? 0 : e.Location.Y > 0 ? 1 : e.Location.X > 0 ? 2 : 3;
            if (e.Frame == 0 && reachedZero[piece] == 0)
                reachedZero[piece] = u;
        }
        for (int p = 0; p < 4; ++p)
        {
            bool alive = false;
            for (int i = 1; i <= numEffects; ++i)
            {
                const Effect_t& e = Effect[i];
                const int piece = int(e.Location.X) == -10 ? 0
                                  : e.Location.Y > 0       ? 1
                                  : e.Location.X > 0       ? 2
                                                           : 3;
                alive |= piece == p;
            }
            if (!alive && ended[p] == 0)
                ended[p] = u;
        }
    }
    for (int p = 0; p < 4; ++p)
    {
        // Pieces appear at passes 5, 10, 15 and 20 and each ends 15 later, the last at 35, which
        // the 40 passes cover.
        EXPECT_EQ(reachedZero[p], 5 * (p + 1)) << p;
        EXPECT_EQ(ended[p], 5 * (p + 1) + 15) << p;
    }
}

TEST_F(Effects, CoinsEndingTogetherClimbTheLadder)
{
    const TestSupport::ScopedOption modernLives(g_config.modern_lives_system, false);
    for (int i = 0; i < 15; ++i)
    {
        NewEffect(11, testBox(0, 0, 32, 32));
        Effect[numEffects].Life = 2;
    }
    UpdateEffects();
    int expected = 0;
    // After step 13 the ladder drops back to 10 instead of starting over at 1.
    const int steps[15] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 10, 11};
    float lives = 3;
    for (int s : steps)
    {
        // The Points table holds both kinds of award: entries up to 5 are lives, larger ones are
        // score.
        if (Points[s] > 5)
            expected += Points[s];
        else
            lives += float(Points[s]);
    }
    EXPECT_EQ(Score, expected);
    EXPECT_EQ(Lives, lives);
    // one sound per award of lives, repeated once per extra life
    int lifeSounds = 0;
    for (const auto& c : rec.sound.calls)
        lifeSounds += c.value == 15;
    EXPECT_EQ(lifeSounds, 6);
}

TEST_F(Effects, FrozenNPCsFreezeEffects)
{
    NewEffect(10, testBox(0, 0, 32, 32));
    FreezeNPCs = true;
    // Twenty passes would outlast the puff's 12 frames if the freeze did not stop its countdown.
    update(20);
    EXPECT_EQ(numEffects, 1);
    EXPECT_EQ(Effect[1].Life, 12);
    FreezeNPCs = false;
}
