/*
 * Standard MIDI files played by FluidSynth with a General MIDI sound font:
 * the sixteen MIDI channels are the stream's tracks. A muted channel starts
 * no notes and its sounding ones are released.
 */
#pragma once
#ifndef SOUND_MIDI_MUSIC_H
#define SOUND_MIDI_MUSIC_H

#include "sound/mixer/music_decoder.h"

//! Whether the bytes begin as a MIDI file ("MThd", or one wrapped in RIFF)
bool isMidiMusic(const void* data, size_t size);

//! The MIDI file at `rate` frames a second with the sound font `font`; null
//! with the reason in `error` when the file's chunks are broken or the font
//! does not load
std::unique_ptr<MusicDecoder> openMidiMusic(const void* data, size_t size, int rate, const std::string& font,
                                            std::string& error);

#endif // SOUND_MIDI_MUSIC_H
