/*
 * A Freeverb reverberator with its standard tuning, one model per pair of
 * output channels (at most ten channels). Runs as a post-mix effect in the
 * device's own format.
 */
#pragma once
#ifndef SOUND_DSP_REVERB_H
#define SOUND_DSP_REVERB_H

#include <cstdint>

#include "sound/dsp/fx_types.h"

struct FxReverb;

FxReverb* reverbEffectInit(int rate, uint16_t format, int channels);
void reverbUpdateSetup(FxReverb* state, const SoundFXReverb& setup);
void reverbEffect(int channel, void* buffer, int bytes, void* state);
void reverbEffectFree(FxReverb* state);
bool reverbEffectActive(const FxReverb* state);

#endif // SOUND_DSP_REVERB_H
