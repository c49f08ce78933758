#pragma once
// Callback records through which world-map readers deliver elements one by one
// (load) and writers pull them by index (save), and the ready-made records
// that fill or read a WorldData.

#include <cstddef>
#include <string>

#include "ff_callbacks.h"
#include "ff_error.h"
#include "wld_filedata.h"

struct WorldLoadCallbacks : Qel_FileFormats_misc::LoadCallbacks
{
    bool (*load_head)(void* userdata, WorldHead& head) = nullptr;
    bool (*load_bookmark)(void* userdata, Bookmark& bookmark) = nullptr;
    bool (*load_crash_data)(void* userdata, CrashData& crash) = nullptr;
    bool (*load_tile)(void* userdata, WorldTerrainTile& tile) = nullptr;
    bool (*load_scene)(void* userdata, WorldScenery& scene) = nullptr;
    bool (*load_path)(void* userdata, WorldPathTile& path) = nullptr;
    bool (*load_music)(void* userdata, WorldMusicBox& music) = nullptr;
    bool (*load_arearect)(void* userdata, WorldAreaRect& rect) = nullptr;
    bool (*load_level)(void* userdata, WorldLevelTile& level) = nullptr;
    bool (*load_layerK7R)(void* userdata, WorldLayer& layer) = nullptr;
    bool (*load_eventK7R)(void* userdata, WorldEventK7R& event) = nullptr;
    bool (*load_configK7R)(void* userdata, WorldItemSetupK7R& setup) = nullptr;
    bool (*load_headK7R)(void* userdata, WorldHeadK7R& head) = nullptr;
    bool (*load_junk_line)(void* userdata, std::string& line) = nullptr;
};

struct WorldSaveCallbacks : Qel_FileFormats_misc::SaveCallbacks
{
    bool (*save_head)(const void* userdata, WorldHead& out, size_t index) = nullptr;
    bool (*save_bookmark)(const void* userdata, Bookmark& out, size_t index) = nullptr;
    bool (*save_crash_data)(const void* userdata, CrashData& out, size_t index) = nullptr;
    bool (*save_tile)(const void* userdata, WorldTerrainTile& out, size_t index) = nullptr;
    bool (*save_scene)(const void* userdata, WorldScenery& out, size_t index) = nullptr;
    bool (*save_path)(const void* userdata, WorldPathTile& out, size_t index) = nullptr;
    bool (*save_music)(const void* userdata, WorldMusicBox& out, size_t index) = nullptr;
    bool (*save_arearect)(const void* userdata, WorldAreaRect& out, size_t index) = nullptr;
    bool (*save_level)(const void* userdata, WorldLevelTile& out, size_t index) = nullptr;
    bool (*save_layerK7R)(const void* userdata, WorldLayer& out, size_t index) = nullptr;
    bool (*save_eventK7R)(const void* userdata, WorldEventK7R& out, size_t index) = nullptr;
    bool (*save_configK7R)(const void* userdata, WorldItemSetupK7R& out, size_t index) = nullptr;
    bool (*save_headK7R)(const void* userdata, WorldHeadK7R& out, size_t index) = nullptr;
    bool (*save_junk_line)(const void* userdata, std::string& out, size_t index) = nullptr;
};

//! Handlers that collect a world map into `data`, which must outlive every read using the record
WorldLoadCallbacks QelFL_make_load_callbacks(WorldData& data);
//! Handlers that deliver only the header into `data` and stop the read right after it
WorldLoadCallbacks QelFL_make_header_load_callbacks(WorldData& data);
//! Handlers that hand out the elements of `data`, which must outlive every write using the record
WorldSaveCallbacks QelFL_make_save_callbacks(const WorldData& data);
