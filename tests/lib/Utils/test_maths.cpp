/*
 * Checks rounding to whole numbers, rounding to multiples of a step, and the ranges of the random
 * number calls. The rounding tests are tables of inputs and exact results, and iRound and lRound
 * must agree in both float and double. The two roundTo overloads are tested apart because they
 * treat a zero or negative step differently.
 */
#include <cmath>
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "Utils/maths.h"

TEST(Maths, IRoundRoundsHalvesUpward)
{
    struct Case
    {
        double x;
        int32_t r;
    };
    // The rule is floor(x + 0.5): 2.5 gives floor(3.0) = 3, while -2.5 gives floor(-2.0) = -2, so
    // negative halves move toward zero.
    const Case cases[] = {
        {2.5, 3},  {-2.5, -2},  {-2.6, -3},           {-0.5, 0}, {-0.4, 0}, {-1.5, -1}, {1.5, 2}, {0.0, 0},
        {0.49, 0}, {-0.51, -1}, {1e6 + 0.5, 1000001}, {-7.0, -7}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(Maths::iRound(c.x), c.r) << c.x;
        EXPECT_EQ(Maths::iRound(static_cast<float>(c.x)), c.r) << c.x;
        EXPECT_EQ(Maths::lRound(c.x), c.r) << c.x;
        EXPECT_EQ(Maths::lRound(static_cast<float>(c.x)), c.r) << c.x;
        EXPECT_EQ(Maths::iRound(c.x), static_cast<int32_t>(std::floor(c.x + 0.5))) << c.x;
    }

    // At and beyond the ends of the 32-bit range: the nearest end, never an undefined conversion.
    const double inf = std::numeric_limits<double>::infinity();
    // -2147483647.6 plus 0.5 is -2147483647.1, whose floor is just INT32_MIN. NaN has no nearest
    // end and gives 0.
    const Case ends[] = {{2147483647.4, INT32_MAX},  {2147483647.5, INT32_MAX},  {3e9, INT32_MAX},
                         {1e300, INT32_MAX},         {inf, INT32_MAX},           {-2147483647.6, INT32_MIN},
                         {-2147483648.0, INT32_MIN}, {-2147483648.6, INT32_MIN}, {-3e9, INT32_MIN},
                         {-inf, INT32_MIN},          {std::nan(""), 0}};
    for (const auto& c : ends)
    {
        EXPECT_EQ(Maths::iRound(c.x), c.r) << c.x;
        EXPECT_EQ(Maths::lRound(c.x), c.r) << c.x;
        // Floats near 2^31 are 128 or more apart, so a cast would shift the values close to the
        // limits. Only inputs far outside the range, and NaN, are repeated as float.
        if (std::fabs(c.x) >= 3e9 || std::isnan(c.x))
        {
            EXPECT_EQ(Maths::iRound(static_cast<float>(c.x)), c.r) << c.x;
            EXPECT_EQ(Maths::lRound(static_cast<float>(c.x)), c.r) << c.x;
        }
    }
    EXPECT_EQ(Maths::iRound(-2147483648.0f), INT32_MIN);
    EXPECT_EQ(Maths::iRound(2147483520.0f), 2147483520); // the largest float below 2^31
}

TEST(Maths, RoundToSendsExactHalvesTowardZero)
{
    struct Case
    {
        double value, step, result;
    };
    // With step 32, 16 is exactly half and goes to 0, while 17 goes to 32. A zero step just cuts
    // the fraction, so 5.7 gives 5. With step -1 the half goes the other way: -5.5 gives -6.
    const Case cases[] = {{16, 32, 0},   {17, 32, 32},  {-16, 32, 0}, {-17, 32, -32}, {47.9, 32, 32},
                          {5.7, 0.0, 5}, {-0.5, 32, 0}, {64, 32, 64}, {-5.5, -1, -6}, {100, 7, 98}};
    for (const auto& c : cases)
        EXPECT_EQ(Maths::roundTo(c.value, c.step), c.result) << c.value << " by " << c.step;
}

TEST(Maths, IntegerRoundToPicksTheNearestMultiple)
{
    struct Case
    {
        int32_t value, step, result;
    };
    // A zero or negative step returns the value unchanged. Halves go toward zero on both sides: 10
    // by 4 gives 8 and -10 gives -8.
    const Case cases[] = {{16, 32, 0}, {17, 32, 32}, {-16, 32, 0}, {-17, 32, -32}, {5, 0, 5},  {5, -3, 5},
                          {10, 4, 8},  {11, 4, 12},  {-10, 4, -8}, {-11, 4, -12},  {0, 32, 0}, {96, 32, 96}};
    for (const auto& c : cases)
        EXPECT_EQ(Maths::roundTo(c.value, c.step), c.result) << c.value << " by " << c.step;
}

TEST(Maths, RandomNumbersStayInTheirRanges)
{
    for (int i = 0; i < 2000; ++i)
    {
        double d = Maths::drand();
        EXPECT_GE(d, 0.0);
        // drand must stay below 1, but frand may return exactly 1.
        EXPECT_LT(d, 1.0);
        float f = Maths::frand();
        EXPECT_GE(f, 0.0f);
        EXPECT_LE(f, 1.0f);
        int8_t r8 = Maths::rand();
        // The range is symmetric, so -128 is never expected, though int8_t could hold it.
        EXPECT_GE(r8, -127);
        EXPECT_LE(r8, 127);
        int16_t r16 = Maths::rand16();
        EXPECT_GE(r16, -32767);
        // 255 is excluded too. The calls that follow are only run and their values dropped.
        EXPECT_LT(Maths::urand8(), 255);
        (void)Maths::rand32();
        (void)Maths::rand64();
        (void)Maths::urand16();
        (void)Maths::urand32();
        (void)Maths::urand64();
    }
}
