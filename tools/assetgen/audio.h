#pragma once
// Synthesised sound effects (8-bit WAV, written by our own writer) and looping
// music tracks (Ogg Vorbis through libvorbisenc).

#include <string>

namespace Audio
{

constexpr int sampleRate = 22050;

// Sound effect n of "sounds.ini".
bool writeSoundEffect(const std::string& path, int n);
// One of the pack's music tracks by name (the stem of its file).
bool writeMusicTrack(const std::string& path, const std::string& name);

} // namespace Audio
