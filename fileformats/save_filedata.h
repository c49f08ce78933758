#pragma once
// One game save (one save slot of an episode) in memory: progress counters, the
// place on the world map, the state of every playable character, revealed map
// tiles, collected stars, per-level progress and the user-data sections other
// parts of the game keep their own per-save values in. Plain value types; their
// default constructors are part of the save format (the extended writer leaves
// out what equals the default).

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "ff_meta.h"

//! The saved state of one playable character
struct saveCharState
{
    //! Character number (the game uses 1 to 5)
    uint32_t id = 1;
    //! Power-up state
    uint32_t state = 1;
    //! Item kept in reserve
    uint32_t item_id = 0;
    //! Type of the mount within its kind
    uint32_t mount_type = 0;
    //! Kind of mount, 0 for none
    uint32_t mount_id = 0;
    uint32_t health = 1;
};

//! The character of one player; only exists while a file is read or written
struct savePlayerState
{
    int32_t character_id = 0;
};

//! Progress in one level, found by its file name
struct saveLevelInfo
{
    std::string file_name;
    uint32_t max_stars = 0;
    uint32_t max_medals = 0;
    //! Per medal, first medal first: collected in the best single run
    std::vector<bool> medals_best;
    //! Per medal: ever collected
    std::vector<bool> medals_got;
    //! Bit n-1 set: the level was finished with exit code n
    uint32_t beat_codes = 0;
    //! Carried under "F" from file to file; nothing reads it
    uint32_t value_f = 0;
};

//! Named groups of key-value texts kept per save by their owners
struct saveUserData
{
    struct DataEntry
    {
        std::string key;
        std::string value;
    };

    struct DataSection
    {
        //! Owner's code; the file keeps its low 16 bits, and bit 16 set keeps the section out of the file
        int32_t location = 0;
        std::string location_name;
        std::string name = "default";
        //! Keys need not be unique; every entry is kept, in order
        std::vector<DataEntry> data;
    };

    //! In file order; sections of the same name are not merged
    std::vector<DataSection> store;
};

//! The sixteen header values of a save as one record
struct GamesaveHead
{
    int32_t lives = 3;
    int32_t hundreds = 0;
    uint32_t coins = 0;
    uint32_t points = 0;
    uint32_t total_stars = 0;
    int32_t value_tf = -1;
    int32_t value_sr = -1;
    int32_t value_sw = 0;
    int32_t world_pos_x = 0;
    int32_t world_pos_y = 0;
    uint32_t hub_warp = 0;
    std::string hub_level_file;
    uint32_t music_id = 0;
    std::string music_file;
    bool game_completed = false;
    uint32_t total_items = 0;
};

struct GamesaveData
{
    FileFormatMeta meta;

    // The header values: the members of GamesaveHead, except that lives start at 0 here.
    int32_t lives = 0;
    //! The count of 100-coin awards, in the game's own encoding
    int32_t hundreds = 0;
    uint32_t coins = 0;
    uint32_t points = 0;
    //! Stars the episode holds
    uint32_t total_stars = 0;
    //! Carried under "TF", "SR" and "SW" from file to file; nothing reads them
    int32_t value_tf = -1;
    int32_t value_sr = -1;
    int32_t value_sw = 0;
    int32_t world_pos_x = 0;
    int32_t world_pos_y = 0;
    //! Warp to return to in the hub level
    uint32_t hub_warp = 0;
    std::string hub_level_file;
    //! World-map music playing when saved
    uint32_t music_id = 0;
    std::string music_file;
    bool game_completed = false;
    //! Level tiles plus path tiles of the world map when saved
    uint32_t total_items = 0;

    saveUserData user_data;
    std::vector<saveCharState> character_states;
    //! Character number of each player, in player order
    std::vector<uint32_t> player_characters;
    //! (tile number from 1 in map order, shown)
    std::vector<std::pair<uint32_t, bool>> visible_levels;
    std::vector<std::pair<uint32_t, bool>> visible_paths;
    std::vector<std::pair<uint32_t, bool>> visible_scenery;
    //! (level file name, number of the star within that level)
    std::vector<std::pair<std::string, int32_t>> gotten_stars;
    //! (layer name, value); carried from file to file, the game neither sets nor reads it
    std::vector<std::pair<std::string, int32_t>> saved_layers;
    std::vector<saveLevelInfo> level_info;
};

namespace FileFormats
{

//! A character state with the defaults: id 1, state 1, health 1, no item and no mount
saveCharState CreateSavCharacterState();

//! A fresh save: 3 lives, one default character state and one player playing character 1
GamesaveData CreateGameSaveData();

} // namespace FileFormats
