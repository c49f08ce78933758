// The counted and isolated random streams.

#include "globals/rand.h"

#include <gtest/gtest.h>
#include <pcg_random.hpp>

#include <cstdint>
#include <vector>

namespace
{

// First six outputs of the PCG32 step for a few seeds, computed independently
// (Python, from the multiplier, increment and output function of the engine).
struct SeedCase
{
    int seed;
    // Raw 32-bit outputs, before any modulus is applied.
    uint32_t out[6];
};

const SeedCase s_reference[] = {
    {310, {1416231902u, 2925330321u, 2145153923u, 1476496605u, 2322680058u, 2495350541u}},
    {0, {3894649422u, 2055130073u, 2315086854u, 2925816488u, 3443325253u, 1644475139u}},
    {-5, {1771101794u, 3320957122u, 3349151870u, 17984718u, 3186691665u, 1077083963u}},
    {123456789, {1334928570u, 3582939738u, 4024902513u, 3865839691u, 1309294971u, 1659175190u}},
};

// A draw through iRand with the largest modulus it accepts.
uint32_t rawDraw()
{
    // The modulus still folds the upper half of the 32-bit outputs: 2925330321 comes back as
    // 2925330321 - 2147483647 = 777846674.
    return static_cast<uint32_t>(iRand(0x7FFFFFFF));
}

} // namespace

TEST(Rand, CountedStreamMatchesIndependentReference)
{
    for (const SeedCase& c : s_reference)
    {
        seedRandom(c.seed);
        for (int i = 0; i < 6; i++)
        {
            // Folds the reference value in the same way as rawDraw, in unsigned arithmetic because
            // outputs above 2147483647 do not fit an int.
            uint32_t expect = c.out[i] % 0x7FFFFFFFu;
            EXPECT_EQ(rawDraw(), expect) << "seed " << c.seed << " draw " << i;
        }
    }
}

TEST(Rand, EngineMatchesLibraryPcg32WithTheSameSeed)
{
    // The smallest int is written as a subtraction because the literal 2147483648 does not fit an
    // int.
    for (int seed : {310, 0, -5, 1, -2147483647 - 1, 2147483647})
    {
        seedRandom(seed);
        // The step through int64_t keeps the sign: -5 becomes 0xFFFFFFFFFFFFFFFB before it is
        // taken as unsigned.
        pcg32 ref(static_cast<uint64_t>(static_cast<int64_t>(seed)));
        for (int i = 0; i < 100; i++)
            ASSERT_EQ(g_random_engine(), ref()) << "seed " << seed;
        // A fresh reference is needed because ref is already 100 draws on. The isolated engine
        // must still give its first output: the seeding reached it, and the counted draws did not
        // move it.
        pcg32 iso(static_cast<uint64_t>(static_cast<int64_t>(seed)));
        ASSERT_EQ(g_random_engine_isolated(), iso());
    }
}

TEST(Rand, DrawsAreCountedAndSeedingResetsTheCount)
{
    seedRandom(77);
    EXPECT_EQ(random_ncalls(), 0);
    EXPECT_EQ(last_seed, 77);
    iRand(10);
    iRand(10);
    iRand(10);
    dRand();
    // Three integer draws and one floating draw count one each.
    EXPECT_EQ(random_ncalls(), 4);
    seedRandom(77);
    EXPECT_EQ(random_ncalls(), 0);
}

TEST(Rand, IRandZeroReturnsZeroButStillDraws)
{
    seedRandom(310);
    EXPECT_EQ(iRand(0), 0);
    EXPECT_EQ(random_ncalls(), 1);
    // The stream moved on: the next draw is the reference's second output.
    EXPECT_EQ(static_cast<uint32_t>(iRand(1000)), 2925330321u % 1000u);
}

TEST(Rand, DRandScalesTheOutputIntoUnitInterval)
{
    seedRandom(310);
    double d = dRand();
    // The divisor is 2 to the power 32, so the result here is about 0.33 and the largest output
    // still stays below 1.
    EXPECT_DOUBLE_EQ(d, 1416231902.0 / 4294967296.0);
    for (int i = 0; i < 1000; i++)
    {
        double v = dRand();
        ASSERT_GE(v, 0.0);
        ASSERT_LT(v, 1.0);
    }
}

TEST(Rand, IRandRoundHalvesAndMapsZeroToN)
{
    // Find draws of iRand(2n) by replaying the same seed.
    seedRandom(0);
    std::vector<int> raw;
    for (int i = 0; i < 50; i++)
        raw.push_back(iRand(8));
    seedRandom(0);
    for (int i = 0; i < 50; i++)
    {
        int r = iRand_round(4);
        // With n = 4 the raw draw lies in 0 to 7: 0 maps to 4, 1 halves to 0, 2 and 3 give 1, and
        // 7 gives 3.
        int expect = raw[i] == 0 ? 4 : raw[i] / 2;
        ASSERT_EQ(r, expect) << i;
    }
}

TEST(Rand, SetNCallsReproducesTheStream)
{
    seedRandom(4242);
    std::vector<int> seq;
    for (int i = 0; i < 40; i++)
        seq.push_back(iRand(1000000));

    // 39 is the last index of seq; a larger k would read past its end.
    for (long k : {0L, 1L, 7L, 39L})
    {
        // Any amount of draws before, then re-synchronise.
        for (int i = 0; i < 13; i++)
            iRand(5);
        // The position counts from the seed, not from the current draw, so the 13 draws just made
        // have no effect on the result.
        random_set_ncalls(k);
        EXPECT_EQ(random_ncalls(), k);
        EXPECT_EQ(iRand(1000000), seq[k]) << "k = " << k;
    }

    // A negative count lands at the start of the stream.
    random_set_ncalls(-3);
    EXPECT_EQ(iRand(1000000), seq[0]);
}

TEST(Rand, ReadSeedRestartsOnlyTheCountedStream)
{
    seedRandom(99);
    int first = iRand(1000000);
    iRand(3);
    long count = random_ncalls();
    // The count stays at 2 although the stream is back at its first output, so from here on the
    // count no longer tells the position in the stream.
    EXPECT_EQ(readSeed(), 99);
    EXPECT_EQ(random_ncalls(), count);
    EXPECT_EQ(iRand(1000000), first);
}

TEST(Rand, IsolatedStreamIsNeverCountedAndLeavesTheCountedOneAlone)
{
    seedRandom(310);
    int a = iRand2(100);
    int b = iRand2(0);
    EXPECT_EQ(a, static_cast<int>(1416231902u % 100u));
    EXPECT_EQ(b, 0);
    EXPECT_EQ(random_ncalls(), 0);
    // Both engines start from the same seed, so output 1416231902 turns up once in each: as 2 from
    // iRand2(100) and as 902 here.
    EXPECT_EQ(static_cast<uint32_t>(iRand(1000)), 1416231902u % 1000u);
}

TEST(Rand, NegativeSeedIsSignExtended)
{
    seedRandom(-5);
    // Zero-extended, -5 would become the seed 4294967291 and lead to another stream.
    pcg32 wrong(static_cast<uint64_t>(static_cast<uint32_t>(-5)));
    pcg32 right(static_cast<uint64_t>(-5LL));
    uint32_t got = g_random_engine();
    EXPECT_EQ(got, right());
    EXPECT_EQ(got, s_reference[2].out[0]);
    EXPECT_NE(got, wrong());
}
