#pragma once
// Pictures of an episode folder and of a level's own folder that replace the
// asset pack's defaults while that episode or level is open, with backups that
// put every default back, newest first.

#include <cstddef>
#include <string>

// With previewFolder null: the current episode's (FileNamePath) and level's
// (FileNamePath + FileName) pictures, plus the world-map kinds when world is
// set. With a folder: only the characters and a few effects from it.
void LoadCustomGFX(bool world = false, const char* previewFolder = nullptr);
// Puts back every level-list replacement and every border description.
void UnloadCustomGFX();
// Puts back every world-map replacement.
void UnloadWorldCustomGFX();
// Ends a character preview, putting its pictures back.
void UnloadPlayerPreviewGFX();

// A name that stays inside the folder it is looked up in: no separators, no
// parent or current folder, no drive.
bool isPlainFolderName(const std::string& name);

// For tests and diagnostics: records waiting to be restored.
size_t customGfxLevelBackups();
size_t customGfxWorldBackups();
size_t customGfxBorderBackups();
