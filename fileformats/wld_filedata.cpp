// World-map records: resetting a map and the element factories.

#include "wld_filedata.h"

#include <cstddef>

// Brings world-map records to a known state. Resetting a map assigns a default WorldData, which
// also drops its meta, so details of the source must be set afterwards. The method here derives
// five separate flags from the list of blocked characters and must run again whenever that list
// changes.
void WorldData::charactersToR64()
{
    bool* const flags[5] = {&blocked_character1, &blocked_character2, &blocked_character3,
                            &blocked_character4, &blocked_character5};
    // Missing entries count as not blocked and those past the fifth are ignored: false, true sets
    // only blocked_character2.
    for (size_t i = 0; i < 5; ++i)
        *flags[i] = i < blocked_characters.size() && blocked_characters[i];
}

namespace FileFormats
{

void CreateWorldHeader(WorldData& data)
{
    data = WorldData();
}

// events_array_id is not set here, so it keeps the default from the assignment.
void CreateWorldData(WorldData& data)
{
    CreateWorldHeader(data);

    data.tiles.clear();
    data.scenery.clear();
    data.paths.clear();
    data.levels.clear();
    data.music_boxes.clear();
    data.area_rects.clear();
    data.layers.clear();

    // kept: every kind counts from 0 except the fork's events, which keep 1
    data.tiles_array_id = 0;
    data.scenery_array_id = 0;
    data.paths_array_id = 0;
    data.levels_array_id = 0;
    data.music_boxes_array_id = 0;
    data.area_rects_array_id = 0;
    data.layers_array_id = 0;
}

WorldTerrainTile CreateWldTile()
{
    return WorldTerrainTile();
}

WorldScenery CreateWldScenery()
{
    return WorldScenery();
}

WorldPathTile CreateWldPath()
{
    return WorldPathTile();
}

WorldMusicBox CreateWldMusicbox()
{
    return WorldMusicBox();
}

WorldLevelTile CreateWldLevel()
{
    return WorldLevelTile();
}

} // namespace FileFormats
