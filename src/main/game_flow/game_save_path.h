#pragma once
// Where the files of an episode's save slots live: one folder per episode
// below the asset pack's game-save folder.

#include <string>

// The path of one slot file of the episode whose folder is episodePath (ends
// with "/") and whose world map is worldFile: the game-save folder, the name
// of the folder holding the world file, then worldFile + "-" + fileName. The
// episode's folder below the game-save folder is created when missing.
std::string makeGameSavePath(const std::string& episodePath, const std::string& worldFile,
                             const std::string& fileName);
