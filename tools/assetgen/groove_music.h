#pragma once
// The pack's multi-track music for the groove level: one tune written as a
// tracker module, a MIDI file and a chip stream, each with a drum track that
// is the mount creature's groove (module channel 3, MIDI channel 9).

#include <string>

namespace GrooveMusic
{

constexpr int moduleGrooveTrack = 3;
constexpr int midiGrooveTrack = 9;

bool writeModule(const std::string& path);
bool writeMidi(const std::string& path);
bool writeChipStream(const std::string& path);

} // namespace GrooveMusic
