/*
 * The settings of the two post-mix effects, as a section declares them.
 */
#pragma once
#ifndef SOUND_DSP_FX_TYPES_H
#define SOUND_DSP_FX_TYPES_H

#include <cstdint>

struct SoundFXReverb
{
    float mode = 0.0f; // freeze when 0.5 or more
    float roomSize = 0.7f;
    float damping = 0.5f;
    float wetLevel = 0.2f;
    float dryLevel = 0.4f;
    float width = 1.0f;
};

// The fifteen echo registers: echo-on, delay, feedback, main volume left and
// right, echo volume left and right, FIR taps 0 to 7.
struct SoundFXEchoSetup
{
    int32_t reg[15] = {};
};

enum SoundFxKind : int
{
    SoundFx_None = 0,
    SoundFx_Echo = 1,
    SoundFx_Reverb = 2,
};

struct SectionEffect_t
{
    SoundFXReverb reverb;
    SoundFXEchoSetup echo;
    int fx = SoundFx_None;
    bool spcEchoOff = false;
};

#endif // SOUND_DSP_FX_TYPES_H
