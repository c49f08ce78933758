/*
 * The settings files: the user's "veltrane.ini", the creator files
 * "compat.ini" of episode and level folders, and the recent episodes.
 */
#pragma once
#ifndef CONFIG_FILES_H
#define CONFIG_FILES_H

#include <string>

// the id of the asset pack in use (may be empty)
extern std::string g_AssetPackID;
// recent episodes of the current asset pack
extern std::string g_recentWorld1p;
extern std::string g_recentWorld2p;
extern std::string g_recentWorldEditor;
extern std::string g_recentWorldIntro;
// the asset pack used last
extern std::string g_recentAssetPack;

// Reads the user settings file of the folder layout (written on first run).
void OpenConfig();
// The same for a given file.
void OpenConfig(const std::string& path);

// Writes the user settings file; false (and a warning) when it could not be
// written, in which case the file on disk is left as it was.
bool SaveConfig();
bool SaveConfig(const std::string& path);

// Re-reads the recent episodes of the current asset pack.
void ConfigReloadRecentEpisodes();
void ConfigReloadRecentEpisodes(const std::string& path);

// Reads the "compat.ini" files of the episode folder (fileNamePath, ends with
// '/') and of the level's custom folder (fileNamePath + fileName), then
// rebuilds the settings.
void LoadCustomConfig(const std::string& fileNamePath, const std::string& fileName);

// Empties both creator sets and rebuilds.
void ResetCustomConfig();

#endif // CONFIG_FILES_H
