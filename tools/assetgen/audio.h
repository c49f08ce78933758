#pragma once
// Synthesised sound effects (8-bit WAV, written by our own writer) and looping
// music tracks (Ogg Vorbis through libvorbisenc).

#include <string>

namespace Audio
{

// The mixer's default output rate: sounds at another rate are resampled
// when they load, at every start of the program.
constexpr int sampleRate = 44100;

// Sound effect n of "sounds.ini".
bool writeSoundEffect(const std::string& path, int n);
// One of the pack's music tracks by name (the stem of its file).
bool writeMusicTrack(const std::string& path, const std::string& name);

} // namespace Audio
