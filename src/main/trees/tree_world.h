// The world-map side of the spatial index: one table per object kind, created
// when its first object is filed and destroyed when the world map is cleared.
#pragma once

#include "globals/globals.h"
#include "main/trees/tree_result.h"

// Sort modes of world queries: 1 and 3 by index, 2 by x then y, others grid order.

void treeWorldTileAdd(TileRef_t obj);
void treeWorldTileUpdate(TileRef_t obj);
void treeWorldTileRemove(TileRef_t obj);
TreeResult_Sentinel<TileRef_t> treeWorldTileQuery(double Left, double Top, double Right, double Bottom,
                                                  int sort_mode, double margin = 0);
TreeResult_Sentinel<TileRef_t> treeWorldTileQuery(const Location_t& loc, int sort_mode, double margin = 0);

void treeWorldSceneAdd(SceneRef_t obj);
void treeWorldSceneUpdate(SceneRef_t obj);
void treeWorldSceneRemove(SceneRef_t obj);
TreeResult_Sentinel<SceneRef_t> treeWorldSceneQuery(double Left, double Top, double Right, double Bottom,
                                                    int sort_mode, double margin = 0);
TreeResult_Sentinel<SceneRef_t> treeWorldSceneQuery(const Location_t& loc, int sort_mode, double margin = 0);

void treeWorldPathAdd(WorldPathRef_t obj);
void treeWorldPathUpdate(WorldPathRef_t obj);
void treeWorldPathRemove(WorldPathRef_t obj);
TreeResult_Sentinel<WorldPathRef_t> treeWorldPathQuery(double Left, double Top, double Right, double Bottom,
                                                       int sort_mode, double margin = 0);
TreeResult_Sentinel<WorldPathRef_t> treeWorldPathQuery(const Location_t& loc, int sort_mode,
                                                       double margin = 0);

void treeWorldLevelAdd(WorldLevelRef_t obj);
void treeWorldLevelUpdate(WorldLevelRef_t obj);
void treeWorldLevelRemove(WorldLevelRef_t obj);
TreeResult_Sentinel<WorldLevelRef_t> treeWorldLevelQuery(double Left, double Top, double Right, double Bottom,
                                                         int sort_mode, double margin = 0);
TreeResult_Sentinel<WorldLevelRef_t> treeWorldLevelQuery(const Location_t& loc, int sort_mode,
                                                         double margin = 0);

void treeWorldMusicAdd(WorldMusicRef_t obj);
void treeWorldMusicUpdate(WorldMusicRef_t obj);
void treeWorldMusicRemove(WorldMusicRef_t obj);
TreeResult_Sentinel<WorldMusicRef_t> treeWorldMusicQuery(double Left, double Top, double Right, double Bottom,
                                                         int sort_mode, double margin = 0);
TreeResult_Sentinel<WorldMusicRef_t> treeWorldMusicQuery(const Location_t& loc, int sort_mode,
                                                         double margin = 0);

// Clears and destroys every world table.
void treeWorldCleanAll();

// Whether a world table exists (tables are created by the first Add).
bool treeWorldTableExists(int kind); // 0 tiles, 1 scenery, 2 paths, 3 level entrances, 4 music boxes
