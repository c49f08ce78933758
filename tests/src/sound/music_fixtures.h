#pragma once
// Small multi-track music files made by the tests: a four-channel tracker
// module and a MIDI file, each track holding one sustained note of its own
// pitch, so that muting a track changes the sound.

#include <cstdint>
#include <vector>

namespace MusicFixture
{

//! A four-channel module (the classic 31-sample form) of one pattern, `rows`
//! rows long (at most 64); the channels marked in `notes` hold a note
std::vector<uint8_t> fourChannelMod(const std::vector<bool>& notes, int rows = 64);

//! A one-track MIDI file: each listed channel (0 to 15) holds one note for
//! `seconds` seconds
std::vector<uint8_t> midiNotes(const std::vector<int>& channels, int seconds);

} // namespace MusicFixture
