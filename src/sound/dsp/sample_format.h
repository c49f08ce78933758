/*
 * Reading and writing the device's samples as floats, for the ten sample
 * formats the effects know. Integer formats are clamped into their range on
 * the way back, so a value beyond full scale never wraps round.
 */
#pragma once
#ifndef SOUND_DSP_SAMPLE_FORMAT_H
#define SOUND_DSP_SAMPLE_FORMAT_H

#include <cstdint>

using SampleRead = float (*)(const uint8_t* p);
using SampleWrite = void (*)(uint8_t* p, float x);

struct SampleCodec_t
{
    SampleRead read = nullptr;
    SampleWrite write = nullptr;
    int bytes = 0; // per sample; 0 for a format the effects do not know
};

// The codec of a format value (0x8010 signed 16-bit little-endian, ...).
SampleCodec_t sampleCodecFor(uint16_t format);

// Handles a small temporary value (below the normal float range) as zero.
inline float flushDenormal(float v)
{
    return (v > -1.0e-30f && v < 1.0e-30f) ? 0.0f : v;
}

#endif // SOUND_DSP_SAMPLE_FORMAT_H
