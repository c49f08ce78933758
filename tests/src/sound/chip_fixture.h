#pragma once
// A small chip-music file made by the tests: a VGM stream for the four voices
// of a programmable sound generator (three tones and the noise), each voice
// playing its own pitch, so that muting one changes the sound.

#include <cstdint>
#include <vector>

namespace ChipFixture
{

//! `seconds` of the four voices, all of them sounding
std::vector<uint8_t> fourVoiceVgm(int seconds);

} // namespace ChipFixture
