#pragma once
// The game-save schema of the extended format: ten sections (header values,
// character states, the character of each player, revealed level tiles, path
// tiles and scenery, stars, saved layers, per-level progress and user data),
// their callback records, and the load and save procedures on the streaming
// engine.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "ff_callbacks.h"
#include "ff_textio.h"
#include "qelx/qelx_engine.h"
#include "qelx/qelx_values.h"
#include "save_filedata.h"

using SaveVisibility = std::pair<uint32_t, bool>;
using SaveNamedValue = std::pair<std::string, int32_t>;

struct GamesaveLoadCallbacks : Qel_FileFormats_misc::LoadCallbacks
{
    bool (*load_head)(void* userdata, GamesaveHead& head) = nullptr;
    bool (*load_charstate)(void* userdata, saveCharState& state) = nullptr;
    bool (*load_selchar)(void* userdata, savePlayerState& player) = nullptr;
    bool (*load_vis_level)(void* userdata, SaveVisibility& level) = nullptr;
    bool (*load_vis_path)(void* userdata, SaveVisibility& path) = nullptr;
    bool (*load_vis_scene)(void* userdata, SaveVisibility& scenery) = nullptr;
    bool (*load_star)(void* userdata, SaveNamedValue& star) = nullptr;
    bool (*load_saved_layer)(void* userdata, SaveNamedValue& layer) = nullptr;
    bool (*load_level_info)(void* userdata, saveLevelInfo& info) = nullptr;
    bool (*load_userdata)(void* userdata, saveUserData::DataSection& section) = nullptr;
};

struct GamesaveSaveCallbacks : Qel_FileFormats_misc::SaveCallbacks
{
    bool (*save_head)(const void* userdata, GamesaveHead& head, size_t index) = nullptr;
    bool (*save_charstate)(const void* userdata, saveCharState& state, size_t index) = nullptr;
    bool (*save_selchar)(const void* userdata, savePlayerState& player, size_t index) = nullptr;
    bool (*save_vis_level)(const void* userdata, SaveVisibility& level, size_t index) = nullptr;
    bool (*save_vis_path)(const void* userdata, SaveVisibility& path, size_t index) = nullptr;
    bool (*save_vis_scene)(const void* userdata, SaveVisibility& scenery, size_t index) = nullptr;
    bool (*save_star)(const void* userdata, SaveNamedValue& star, size_t index) = nullptr;
    bool (*save_saved_layer)(const void* userdata, SaveNamedValue& layer, size_t index) = nullptr;
    bool (*save_level_info)(const void* userdata, saveLevelInfo& info, size_t index) = nullptr;
    bool (*save_userdata)(const void* userdata, saveUserData::DataSection& section, size_t index) = nullptr;
};

// One user-data entry: a string value whose text is the key and the value,
// each in the string form, joined by "=" (an "=" inside either is written as
// the two characters backslash and q).
template <> struct Ulq_Value<saveUserData::DataEntry>
{
    static const char* load(saveUserData::DataEntry& out, const char* text);
    static bool save(std::string& line, const saveUserData::DataEntry& value);
};

template <> struct Ulq_Value<std::vector<saveUserData::DataEntry>>
{
    static const char* load(std::vector<saveUserData::DataEntry>& out, const char* text);
    static bool save(std::string& line, const std::vector<saveUserData::DataEntry>& value);
};

//! "L" of "USERDATA": reads all 32 bits of the location
const char* Ulq_DataSection_load_location(saveUserData::DataSection& section, const char* text);
//! Writes the low 16 bits of the location; nothing (false) when its bit 16 is set
bool Ulq_DataSection_save_location(std::string& line, const saveUserData::DataSection& section);

//! Reads a value of the form Wire into a member of type V (the record's widths differ from the key's form)
template <class Wire, class V> struct Ulq_ValueAs
{
    static const char* load(V& out, const char* text)
    {
        Wire wire{};
        const char* end = Ulq_Value<Wire>::load(wire, text);
        out = static_cast<V>(wire);
        return end;
    }

    static bool save(std::string& line, const V& value)
    {
        return Ulq_Value<Wire>::save(line, static_cast<Wire>(value));
    }
};

// Field tables. The two pair tables serve the three visibility sections and
// the star and saved-layer sections alike.

template <> struct Ulq_Object<GamesaveHead> : Ulq_BaseObject
{
    using H = GamesaveHead;
    Ulq_Field<H, int32_t, Ulq_ValueAs<int, int32_t>> lives{this, "LV", &H::lives};
    Ulq_Field<H, int32_t, Ulq_ValueAs<int, int32_t>> hundreds{this, "HN", &H::hundreds};
    Ulq_Field<H, uint32_t, Ulq_ValueAs<unsigned int, uint32_t>> coins{this, "CN", &H::coins};
    Ulq_Field<H, uint32_t, Ulq_ValueAs<unsigned int, uint32_t>> points{this, "PT", &H::points};
    Ulq_Field<H, uint32_t, Ulq_ValueAs<unsigned int, uint32_t>> total_stars{this, "TS", &H::total_stars};
    Ulq_Field<H, int32_t, Ulq_ValueAs<int, int32_t>> value_tf{this, "TF", &H::value_tf};
    Ulq_Field<H, int32_t, Ulq_ValueAs<long, int32_t>> value_sr{this, "SR", &H::value_sr};
    Ulq_Field<H, int32_t, Ulq_ValueAs<long, int32_t>> value_sw{this, "SW", &H::value_sw};
    Ulq_Field<H, int32_t, Ulq_ValueAs<long, int32_t>> world_pos_x{this, "WX", &H::world_pos_x};
    Ulq_Field<H, int32_t, Ulq_ValueAs<long, int32_t>> world_pos_y{this, "WY", &H::world_pos_y};
    Ulq_Field<H, uint32_t, Ulq_ValueAs<unsigned long, uint32_t>> hub_warp{this, "HW", &H::hub_warp};
    Ulq_Field<H, std::string> hub_level_file{this, "HL", &H::hub_level_file};
    Ulq_Field<H, uint32_t, Ulq_ValueAs<unsigned int, uint32_t>> music_id{this, "MI", &H::music_id};
    Ulq_Field<H, std::string> music_file{this, "MF", &H::music_file};
    Ulq_Field<H, bool> game_completed{this, "GC", &H::game_completed};
    Ulq_Field<H, uint32_t, Ulq_ValueAs<unsigned int, uint32_t>> total_items{this, "TI", &H::total_items};
};

template <> struct Ulq_Object<saveCharState> : Ulq_BaseObject
{
    using C = saveCharState;
    Ulq_Field<C, uint32_t, Ulq_ValueAs<unsigned long, uint32_t>> id{this, "ID", &C::id, SAVE_ALWAYS};
    Ulq_Field<C, uint32_t, Ulq_ValueAs<unsigned long, uint32_t>> state{this, "ST", &C::state};
    Ulq_Field<C, uint32_t, Ulq_ValueAs<unsigned long, uint32_t>> item_id{this, "IT", &C::item_id};
    Ulq_Field<C, uint32_t, Ulq_ValueAs<unsigned int, uint32_t>> mount_type{this, "MT", &C::mount_type};
    Ulq_Field<C, uint32_t, Ulq_ValueAs<unsigned int, uint32_t>> mount_id{this, "MI", &C::mount_id};
    Ulq_Field<C, uint32_t, Ulq_ValueAs<unsigned int, uint32_t>> health{this, "HL", &C::health};
};

template <> struct Ulq_Object<savePlayerState> : Ulq_BaseObject
{
    Ulq_NonNegField<savePlayerState, int32_t, Ulq_ValueAs<int, int32_t>> character_id{
        this, "ID", &savePlayerState::character_id};
};

template <> struct Ulq_Object<SaveVisibility> : Ulq_BaseObject
{
    Ulq_Field<SaveVisibility, uint32_t, Ulq_ValueAs<unsigned int, uint32_t>> id{
        this, "ID", &SaveVisibility::first, SAVE_ALWAYS};
    Ulq_Field<SaveVisibility, bool> shown{this, "V", &SaveVisibility::second};
};

template <> struct Ulq_Object<SaveNamedValue> : Ulq_BaseObject
{
    Ulq_Field<SaveNamedValue, std::string> text{this, "L", &SaveNamedValue::first, SAVE_ALWAYS};
    Ulq_Field<SaveNamedValue, int32_t, Ulq_ValueAs<int, int32_t>> number{this, "S", &SaveNamedValue::second};
};

template <> struct Ulq_Object<saveLevelInfo> : Ulq_BaseObject
{
    using I = saveLevelInfo;
    Ulq_Field<I, std::string> file_name{this, "L", &I::file_name, SAVE_ALWAYS};
    Ulq_Field<I, uint32_t, Ulq_ValueAs<unsigned int, uint32_t>> max_stars{this, "S", &I::max_stars};
    Ulq_Field<I, uint32_t, Ulq_ValueAs<unsigned int, uint32_t>> max_medals{this, "M", &I::max_medals};
    // "MG" stands before "MB" in the file, the other way round from the record.
    Ulq_Field<I, std::vector<bool>> medals_got{this, "MG", &I::medals_got};
    Ulq_Field<I, std::vector<bool>> medals_best{this, "MB", &I::medals_best};
    Ulq_Field<I, uint32_t, Ulq_ValueAs<unsigned int, uint32_t>> beat_codes{this, "E", &I::beat_codes};
    Ulq_Field<I, uint32_t, Ulq_ValueAs<unsigned int, uint32_t>> value_f{this, "F", &I::value_f};
};

template <> struct Ulq_Object<saveUserData::DataSection> : Ulq_BaseObject
{
    using S = saveUserData::DataSection;
    // Offered on every line; its writer leaves it out for a section kept out of the file.
    Ulq_UniqueField<S> location{this, "L", Ulq_DataSection_load_location, Ulq_DataSection_save_location};
    Ulq_Field<S, std::string> name{this, "SN", &S::name, SAVE_NO_CONTENT};
    Ulq_Field<S, std::string> location_name{this, "LN", &S::location_name, SAVE_NO_CONTENT};
    Ulq_Field<S, std::vector<saveUserData::DataEntry>> data{this, "D", &S::data, SAVE_NO_CONTENT};
};

//! Built afresh for every read and write
struct Ulq_GamesaveFile : Ulq_BaseFile
{
    using L = GamesaveLoadCallbacks;
    using S = GamesaveSaveCallbacks;

    Ulq_GamesaveFile();

    Ulq_Section<L, S, GamesaveHead> head{this, "SAVE_HEADER", true, &L::load_head, &S::save_head};
    Ulq_Section<L, S, saveCharState> characters{this, "CHARACTERS", false, &L::load_charstate,
                                                &S::save_charstate};
    Ulq_Section<L, S, savePlayerState> players{this, "CHARACTERS_PER_PLAYERS", false, &L::load_selchar,
                                               &S::save_selchar};
    Ulq_Section<L, S, SaveVisibility> levels{this, "VIZ_LEVELS", false, &L::load_vis_level,
                                             &S::save_vis_level};
    Ulq_Section<L, S, SaveVisibility> paths{this, "VIZ_PATHS", false, &L::load_vis_path, &S::save_vis_path};
    Ulq_Section<L, S, SaveVisibility> scenery{this, "VIZ_SCENERY", false, &L::load_vis_scene,
                                              &S::save_vis_scene};
    Ulq_Section<L, S, SaveNamedValue> stars{this, "STARS", false, &L::load_star, &S::save_star};
    Ulq_Section<L, S, SaveNamedValue> layers{this, "SAVED_LAYERS", false, &L::load_saved_layer,
                                             &S::save_saved_layer};
    Ulq_Section<L, S, saveLevelInfo> level_info{this, "LEVEL_INFO", false, &L::load_level_info,
                                                &S::save_level_info};
    Ulq_Section<L, S, saveUserData::DataSection> user_data{this, "USERDATA", false, &L::load_userdata,
                                                           &S::save_userdata};
};

//! Reads a whole save into the callbacks; false after an error reported through on_error
bool Ulq_load_gamesave(Qel_FileFormats_misc::TextInput& input, const GamesaveLoadCallbacks& callbacks);
//! Writes every section whose save callback is set; false when writing stopped on an exception
bool Ulq_save_gamesave(Qel_FileFormats_misc::TextOutput& output, const GamesaveSaveCallbacks& callbacks);
