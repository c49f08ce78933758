#pragma once
// Writing the level and world map the editor holds, in any of the formats.

#include <string>

struct LevelData;
struct WorldData;

// Puts the live NPCs, blocks and backgrounds into their stored order and
// builds the record of the level (shared by the save and its tests).
void BuildLevelData(LevelData& data);
// Writes the live level; true when the file was written. A failure plays the
// refusal sound and logs the library's reason; the previous file is kept.
bool SaveLevel(const std::string& path, int format, int version);

// The library's reason for the last failed save; empty after a good one.
const std::string& lastSaveError();

void BuildWorldData(WorldData& data);
bool SaveWorld(const std::string& path, int format, int version);
