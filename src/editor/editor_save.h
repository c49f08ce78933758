#pragma once
// Writing the level and world map the editor holds, in any of the formats.

#include <string>
#include <vector>

struct LevelData;
struct WorldData;
namespace FileFormats
{
struct Ruvo64LvlLossCount;
}

// Puts the live NPCs, blocks and backgrounds into their stored order and
// builds the record of the level (shared by the save and its tests).
void BuildLevelData(LevelData& data);
// The same record with the objects in their live order, changing nothing.
void BuildLevelDataAsIs(LevelData& data);
// What a save of the live level in the legacy format would leave out, by kind
// (the arrays keep their order; ruvo64_level.h has the record).
std::vector<FileFormats::Ruvo64LvlLossCount> LevelLegacyLosses();
// Writes the live level; true when the file was written. A failure plays the
// refusal sound and logs what could not be written and why; the previous file
// is kept.
bool SaveLevel(const std::string& path, int format, int version);

// The last failed save in one sentence for the user, in the game's language:
// which file, why, and the path once (its middle cut out when long; the folder when the folder is what
// refused). Empty after a good save.
const std::string& lastSaveError();
// The same in English with the paths whole, as the log has it.
const std::string& lastSaveErrorLogged();
// A save of the level (or world) to `path` refused before it was written, with
// the system's errno: reported as a failed save is.
void reportSaveFailure(bool world, const std::string& path, int err);
// Shows lastSaveError() in the message box.
void showSaveFailure();
// A path as a message box shows it: with its middle cut out when long.
std::string shortenedPath(const std::string& path);

void BuildWorldData(WorldData& data);
bool SaveWorld(const std::string& path, int format, int version);
