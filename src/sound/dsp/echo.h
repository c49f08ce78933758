/*
 * The chip-style echo: a delay line with feedback, an eight-tap FIR filter on
 * the echo path and separate main and echo volumes per side, driven by the
 * fifteen registers of SoundFXEchoSetup and scaled from the chip's 32 kHz to
 * the output rate. Runs as a post-mix effect in the device's own format.
 */
#pragma once
#ifndef SOUND_DSP_ECHO_H
#define SOUND_DSP_ECHO_H

#include <cstdint>

struct SpcEcho;

// null when the state cannot be made; an unusable rate, format or channel
// count gives an inactive state that leaves buffers as they are
SpcEcho* echoEffectInit(int rate, uint16_t format, int channels);
// registers 0 to 14; the low 8 bits of the value are kept
void echoEffectSetReg(SpcEcho* state, int reg, int value);
// all fifteen registers at once: the audio thread sees either the old set or
// the new one, never a mix
void echoEffectSetRegs(SpcEcho* state, const int32_t (&regs)[15]);
void spcEchoEffect(int channel, void* buffer, int bytes, void* state);
void echoEffectFree(SpcEcho* state);
bool echoEffectActive(const SpcEcho* state);

#endif // SOUND_DSP_ECHO_H
