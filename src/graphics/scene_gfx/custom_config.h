#pragma once
// Per-type NPC configuration texts ("npc-N.txt") and per-character calibration
// files ("<character>-<state>.ini") of the asset pack, an episode and a level,
// applied to the per-type tables and restored when the episode or level closes.

#include <string>

void SaveNPCDefaults();
void LoadNPCDefaults();
void FindCustomNPCs();
void LoadCustomNPC(int type, const std::string& path);

void SavePlayerDefaults();
void LoadPlayerDefaults();
// With folder null: the episode's files, then the level's; with a folder, only its files.
void FindCustomPlayers(const char* folder = nullptr);
void LoadCustomPlayer(int character, int state, const std::string& path);

void LoadCustomPlayerPreviews(const char* folder);
void UnloadCustomPlayerPreviews();
