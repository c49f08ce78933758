#pragma once
// Gameplay random streams. Every random decision of gameplay draws from the
// counted stream so that replays can compare and re-synchronise the draw count;
// scripts and the intro choice draw from the isolated stream, never counted.

#include <pcg_random.hpp>

#include <cstdint>

extern pcg32 g_random_engine;
extern pcg32 g_random_engine_isolated;
extern int32_t g_random_n_calls;
extern int32_t last_seed;

void seedRandom(int seed);
int iRand(int n);
double dRand();
int iRand2(int n);
int iRand_round(int n);
int readSeed();
long random_ncalls();
void random_set_ncalls(long n);
