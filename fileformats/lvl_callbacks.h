#pragma once
// Callback records through which level readers deliver elements one by one
// (load) and writers pull them by index (save), and the ready-made records
// that fill or read a LevelData.

#include <cstddef>
#include <cstdint>
#include <string>

#include "ff_callbacks.h"
#include "ff_error.h"
#include "lvl_filedata.h"

//! Highest section number a level may use: the game holds sections 0 to 200
constexpr int32_t QelFL_maxSectionId = 200;
//! What a read reports for a section number outside 0..QelFL_maxSectionId
extern const char* const QelFL_badSectionIdMessage;

struct LevelLoadCallbacks : Qel_FileFormats_misc::LoadCallbacks
{
    bool (*load_head)(void* userdata, LevelHead& head) = nullptr;
    bool (*load_bookmark)(void* userdata, Bookmark& bookmark) = nullptr;
    bool (*load_crash_data)(void* userdata, CrashData& crash) = nullptr;
    bool (*load_section)(void* userdata, LevelSection& section) = nullptr;
    bool (*load_startpoint)(void* userdata, PlayerPoint& point) = nullptr;
    bool (*load_block)(void* userdata, LevelBlock& block) = nullptr;
    bool (*load_bgo)(void* userdata, LevelBGO& bgo) = nullptr;
    bool (*load_npc)(void* userdata, LevelNPC& npc) = nullptr;
    bool (*load_phys)(void* userdata, LevelPhysEnv& phys) = nullptr;
    bool (*load_warp)(void* userdata, LevelDoor& warp) = nullptr;
    bool (*load_layer)(void* userdata, LevelLayer& layer) = nullptr;
    bool (*load_event)(void* userdata, LevelRuvo64Event& event) = nullptr;
    bool (*load_var)(void* userdata, LevelVariable& var) = nullptr;
    bool (*load_arr)(void* userdata, LevelArray& arr) = nullptr;
    bool (*load_script)(void* userdata, LevelScript& script) = nullptr;
    bool (*load_levelitemK7R)(void* userdata, LevelItemSetupK7R& setup) = nullptr;
    bool (*load_music_override)(void* userdata, LevelHead::MusicOverrider& music) = nullptr;
    bool (*load_junk_line)(void* userdata, std::string& line) = nullptr;
};

struct LevelSaveCallbacks : Qel_FileFormats_misc::SaveCallbacks
{
    bool (*save_head)(const void* userdata, LevelHead& out, size_t index) = nullptr;
    bool (*save_bookmark)(const void* userdata, Bookmark& out, size_t index) = nullptr;
    bool (*save_crash_data)(const void* userdata, CrashData& out, size_t index) = nullptr;
    bool (*save_section)(const void* userdata, LevelSection& out, size_t index) = nullptr;
    bool (*save_startpoint)(const void* userdata, PlayerPoint& out, size_t index) = nullptr;
    bool (*save_block)(const void* userdata, LevelBlock& out, size_t index) = nullptr;
    bool (*save_bgo)(const void* userdata, LevelBGO& out, size_t index) = nullptr;
    bool (*save_npc)(const void* userdata, LevelNPC& out, size_t index) = nullptr;
    bool (*save_phys)(const void* userdata, LevelPhysEnv& out, size_t index) = nullptr;
    bool (*save_warp)(const void* userdata, LevelDoor& out, size_t index) = nullptr;
    bool (*save_layer)(const void* userdata, LevelLayer& out, size_t index) = nullptr;
    bool (*save_event)(const void* userdata, LevelRuvo64Event& out, size_t index) = nullptr;
    bool (*save_var)(const void* userdata, LevelVariable& out, size_t index) = nullptr;
    bool (*save_arr)(const void* userdata, LevelArray& out, size_t index) = nullptr;
    bool (*save_script)(const void* userdata, LevelScript& out, size_t index) = nullptr;
    bool (*save_levelitemK7R)(const void* userdata, LevelItemSetupK7R& out, size_t index) = nullptr;
    bool (*save_music_override)(const void* userdata, LevelHead::MusicOverrider& out, size_t index) = nullptr;
    bool (*save_junk_line)(const void* userdata, std::string& out, size_t index) = nullptr;
};

//! Handlers that collect a level into `data`, which must outlive every read using the record
LevelLoadCallbacks QelFL_make_load_callbacks(LevelData& data);
//! Handlers that deliver only the header into `data` and stop the read right after it
LevelLoadCallbacks QelFL_make_header_load_callbacks(LevelData& data);
//! Handlers that hand out the elements of `data`, which must outlive every write using the record
LevelSaveCallbacks QelFL_make_save_callbacks(const LevelData& data);
