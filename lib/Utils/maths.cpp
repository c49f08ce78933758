/*
 * Rounding helpers that clamp or widen before narrowing to an integer, and random numbers of
 * several widths. The random functions all scale one uniform source, which is seeded from the
 * clock on first use and shared behind a lock.
 */
#include "Utils/maths.h"

#include <chrono>
#include <cmath>
#include <limits>
#include <mutex>
#include <random>

namespace Maths
{

int32_t iRound(double x)
{
    // Values outside the 32-bit range (or no number at all) would make the
    // conversion undefined: they give the nearest end of the range, NaN gives 0.
    if (std::isnan(x))
        return 0;
    if (x >= 2147483647.5)
        return std::numeric_limits<int32_t>::max();
    // Close to the lower end, x - 1.0 further down could leave the 32-bit range, so floor does the
    // rounding here.
    if (x < -2147483647.0)
        return x < -2147483648.5 ? std::numeric_limits<int32_t>::min()
                                 : static_cast<int32_t>(std::floor(x + 0.5));

    if (x >= 0.0)
        return static_cast<int32_t>(x + 0.5);

    // Shifting by k makes the remainder positive, so truncation acts like floor and halves go up:
    // for -2.5, k is -3, the remainder plus 0.5 is 1, and the result is -2. std::lround would give
    // -3.
    int32_t k = static_cast<int32_t>(x - 1.0);
    return k + static_cast<int32_t>(x - k + 0.5);
}

int32_t iRound(float x)
{
    if (std::isnan(x))
        return 0;
    // Floats just below 2^31 are 128 apart, so the last one that fits is 2147483520 and no half
    // needs care.
    if (x >= 2147483648.0f)
        return std::numeric_limits<int32_t>::max();
    if (x < -2147483648.0f)
        return std::numeric_limits<int32_t>::min();

    if (x >= 0.0f)
        return static_cast<int32_t>(x + 0.5f);

    int32_t k = static_cast<int32_t>(x - 1.0f);
    return k + static_cast<int32_t>(x - static_cast<float>(k) + 0.5f);
}

int32_t lRound(double x)
{
    return iRound(x);
}

int32_t lRound(float x)
{
    return iRound(x);
}

double roundTo(double value, double step)
{
    double v = std::floor(value);
    // Written as a negation so that a NaN step also returns here.
    if (!(step > 0.0))
        return v;

    // fmod keeps the sign of v, so m is the multiple nearer zero. For 7.9 and step 4, v is 7, m is
    // 4 and h is 2; 7 > 6 gives 8. An exact half, such as 6, stays at 4.
    double m = v - std::fmod(v, step);
    double h = std::floor(step * 0.5);

    if (v >= 0.0)
        return (v > m + h) ? m + step : m;

    return (v < m - h) ? m - step : m;
}

int32_t roundTo(int32_t value, int32_t step)
{
    if (step <= 0)
        return value;

    // Wide intermediates: the result may leave the 32-bit range near its ends.
    int64_t v = value;
    int64_t s = step;
    int64_t d = v - v % s;
    int64_t h = s / 2;

    if (v >= 0)
        return static_cast<int32_t>((d + h < v) ? d + s : d);

    return static_cast<int32_t>((v < d - h) ? d - s : d);
}

static double uniform()
{
    static std::mutex s_lock;
    static std::minstd_rand0 s_engine = []
    {
        auto count = std::chrono::system_clock::now().time_since_epoch().count();
        auto seed = static_cast<std::minstd_rand0::result_type>(static_cast<unsigned long long>(count) %
                                                                2147483647ull);
        // A zero state would repeat forever in this multiplicative generator, so 1 replaces it.
        return std::minstd_rand0(seed == 0 ? 1 : seed);
    }();

    // Each draw changes the engine's state, so concurrent callers must take turns.
    std::lock_guard<std::mutex> lock(s_lock);
    return std::generate_canonical<double, std::numeric_limits<double>::digits>(s_engine);
}

int8_t rand()
{
    // Stretches [0, 1) to [-1, 1) and truncates toward zero, so -128 does not occur.
    return static_cast<int8_t>((2.0 * uniform() - 1.0) * 127.0);
}

int16_t rand16()
{
    return static_cast<int16_t>((2.0 * uniform() - 1.0) * 32767.0);
}

int32_t rand32()
{
    return static_cast<int32_t>((2.0 * uniform() - 1.0) * 2147483647.0);
}

int64_t rand64()
{
    // The product never reaches 2^63 in magnitude since r < 1.
    double v = (2.0 * uniform() - 1.0) * 9223372036854775807.0;
    // The literal rounds to 2^63 as a double, which no int64_t can hold; converting it would be
    // undefined.
    if (v >= 9223372036854775807.0)
        return std::numeric_limits<int64_t>::max();
    return static_cast<int64_t>(v);
}

uint8_t urand8()
{
    return static_cast<uint8_t>(uniform() * 255.0);
}

uint16_t urand16()
{
    return static_cast<uint16_t>(uniform() * 65535.0);
}

uint32_t urand32()
{
    return static_cast<uint32_t>(uniform() * 4294967295.0);
}

uint64_t urand64()
{
    double v = uniform() * 18446744073709551615.0;
    // Same guard for the unsigned range: this literal rounds to 2^64.
    if (v >= 18446744073709551615.0)
        return std::numeric_limits<uint64_t>::max();
    return static_cast<uint64_t>(v);
}

float frand()
{
    return static_cast<float>(uniform());
}

double drand()
{
    return uniform();
}

} // namespace Maths
