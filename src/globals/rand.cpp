/*
 * Keeps two generators started from one seed; each counted call draws exactly once, so last_seed
 * and g_random_n_calls together fix the gameplay stream's position and random_set_ncalls can
 * rebuild it.
 */
#include "globals/rand.h"

pcg32 g_random_engine;
pcg32 g_random_engine_isolated;
int32_t g_random_n_calls = 0;
int32_t last_seed = 310;

// A 32-bit signed seed is sign-extended to the engine's 64-bit state type.
static void seedEngine(pcg32& engine, int seed)
{
    engine.seed(static_cast<uint64_t>(static_cast<int64_t>(seed)));
}

void seedRandom(int seed)
{
    g_random_n_calls = 0;
    seedEngine(g_random_engine, seed);
    seedEngine(g_random_engine_isolated, seed);
    last_seed = seed;
}

int iRand(int n)
{
    g_random_n_calls++;
    uint32_t x = g_random_engine();
    // The draw happens even for n = 0, so the stream stays in step.
    if (n == 0)
        return 0;
    return static_cast<int>(x % static_cast<uint32_t>(n));
}

double dRand()
{
    g_random_n_calls++;
    uint32_t x = g_random_engine();
    // x is at most 2^32 - 1, so the result stays below 1.
    return static_cast<double>(x) * (1.0 / 4294967296.0);
}

int iRand2(int n)
{
    uint32_t x = g_random_engine_isolated();
    if (n == 0)
        return 0;
    return static_cast<int>(x % static_cast<uint32_t>(n));
}

int iRand_round(int n)
{
    // Both ends are half as likely as the values between: for n = 3, 0 gives 3, 1 gives 0, 2 and 3
    // give 1, 4 and 5 give 2.
    int r = iRand(2 * n);
    if (r == 0)
        return n;
    return r / 2;
}

// Also rewinds the gameplay stream to its start; the count is left alone.
int readSeed()
{
    seedEngine(g_random_engine, last_seed);
    return last_seed;
}

long random_ncalls()
{
    return g_random_n_calls;
}

void random_set_ncalls(long n)
{
    seedEngine(g_random_engine, last_seed);
    // Draws from the engine directly, so the cost grows with n.
    for (long i = 0; i < n; i++)
        g_random_engine();
    g_random_n_calls = static_cast<int32_t>(n);
}
