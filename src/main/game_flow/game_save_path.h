#pragma once
// Where the files of an episode's save slots live: one folder per episode
// below the asset pack's game-save folder.

#include <string>

// The path of one slot file of the episode whose folder is episodePath (ends
// with "/") and whose world map is worldFile: the game-save folder, the name
// of the folder holding the world file, then worldFile + "-" + fileName. The
// episode's folder below the game-save folder is created when missing.
//
// The folder records which episode folder owns it ("episode.path"): another
// episode of the same folder name (somewhere else) gets a folder of its own,
// the name plus a number, so two episodes never share their slots. A folder
// without a record, or whose recorded episode is gone (a moved game folder),
// goes to the first episode that asks.
std::string makeGameSavePath(const std::string& episodePath, const std::string& worldFile,
                             const std::string& fileName);

// The name of the owner record inside an episode's save folder.
extern const char* const c_saveFolderOwnerFile;
