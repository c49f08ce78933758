/*
 * VOC sound files, read by the mixer layer itself: their samples become a
 * 16-bit PCM WAV image that the mixer's WAV reader takes. Read are the sound
 * data blocks (1, and 9 of the newer files) in 8-bit or 16-bit PCM, A-law or
 * mu-law, their continuations (2), silences (3), repeats (6 and 7) and the
 * extended block (8) that gives the next sound data block its rate and
 * channels; markers, texts and blocks of unknown types are skipped. ADPCM
 * samples are refused with that reason.
 *
 * Sound converters write the length of a 16-bit block eight bytes short, so
 * that its last samples stand where the next block should begin: a block that
 * runs past the end of the file, after sound was read, ends the sound there.
 */
#pragma once
#ifndef SOUND_VOC_SOUND_H
#define SOUND_VOC_SOUND_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct VocSound_t
{
    int rate = 0;                 // frames a second
    int channels = 0;             // 1 or 2
    std::vector<int16_t> samples; // interleaved frames
};

//! Whether the bytes begin as a VOC file
bool isVocSound(const void* data, size_t size);

//! The sound of a VOC file; false with the reason in `error` when the file
//! holds samples of a kind that is not read, none at all, a broken header, or
//! a sound longer than ten minutes or 64 MB of samples
bool readVocSound(const void* data, size_t size, VocSound_t& out, std::string& error);

//! A 16-bit PCM WAV file of the sound
std::vector<uint8_t> vocWavImage(const VocSound_t& sound);

#endif // SOUND_VOC_SOUND_H
