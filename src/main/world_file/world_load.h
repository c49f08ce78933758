#pragma once
// Turning one world-map file into the world arrays (tiles, scenery, paths,
// level entrances, music boxes, area rectangles) and the episode settings of
// its header, and emptying that state again.

#include <cstdint>
#include <string>

#include "wld_filedata.h"

// What one world load carries: the file-format version (64 unless the file is
// in the legacy format), which decides how start entrances are recognised.
struct WorldLoad
{
    int32_t version = 64;
};

// The world header names this engine (or its predecessor).
extern bool WorldTargetsEngine;
// The episode's custom outro level (the intro is kept with the recent-episode settings).
extern std::string g_recentWorldOutro;

// Clears the world, reads the file, unpacks and prepares it; false (with
// MessageText set) when the file cannot be read or is refused.
bool OpenWorld(std::string path);
// The same for a world already read (or built) into `data`, as the file at `path`.
bool OpenWorldData(const std::string& path, WorldData& data);
bool OpenWorld_Unpack(WorldLoad& load, WorldData& data);
void OpenWorld_Head(WorldLoad& load, WorldData& data);
// One element each; false when its array is full.
bool OpenWorld_Tile(WorldLoad& load, const WorldTerrainTile& t);
bool OpenWorld_Scene(WorldLoad& load, const WorldScenery& s);
bool OpenWorld_Path(WorldLoad& load, const WorldPathTile& p);
bool OpenWorld_Level(WorldLoad& load, const WorldLevelTile& l);
bool OpenWorld_Music(WorldLoad& load, const WorldMusicBox& m);
bool OpenWorld_AreaRect(WorldLoad& load, const WorldAreaRect& a);
bool OpenWorld_Post(const WorldLoad& load);

// Empties the world state; without keepResources also the custom resources
// and the string bank.
void ClearWorld(bool keepResources = false);
