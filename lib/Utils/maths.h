#pragma once

#include <cstdint>

// Rounding of the game arithmetic and a few quick random numbers (not the
// gameplay streams: those are counted and replayed elsewhere).
namespace Maths
{

//! Nearest integer, halves upward: floor(x + 0.5); beyond the 32-bit range the
//! nearest end of it, NaN gives 0.
int32_t iRound(double x);
int32_t iRound(float x);
// kept 32-bit: the old engine's long is 32 bits wide.
int32_t lRound(double x);
int32_t lRound(float x);

//! floor(value) to the nearest multiple of `step`; exact halves go toward zero.
double roundTo(double value, double step);
//! `value` to the nearest multiple of `step`; `value` unchanged when step <= 0.
int32_t roundTo(int32_t value, int32_t step);

int8_t rand();
int16_t rand16();
int32_t rand32();
int64_t rand64();
uint8_t urand8();
uint16_t urand16();
uint32_t urand32();
uint64_t urand64();
float frand();
double drand();

} // namespace Maths
