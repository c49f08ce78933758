#pragma once
// A world map in memory: the episode header, the map's element lists, the data
// only the sibling fork's format carries, unrecognised lines and the sidecar.
// Every record is a plain value type; its default constructor is part of the
// file formats (the extended writer leaves out what equals the default).

#include <cstdint>
#include <string>
#include <vector>

#include "ff_meta.h"
#include "lvl_filedata.h"

//! The header as one record, as the readers deliver it and the writers ask for it
struct WorldHead
{
    std::string episode_title;
    //! Entry i: playable character i + 1 may not be chosen
    std::vector<bool> blocked_characters;
    std::string intro_level_file;
    std::string game_over_level;
    bool no_map = false;
    bool restart_level = false;
    uint32_t stars = 0;
    std::string credits;
    std::string cm_value;
    int32_t stars_show_policy = -1;
    std::string custom_params;
    std::string config_pack_id;
    uint32_t engine_feature_level = 0;
    //! Format the header was read from: 0 extended, 1 legacy, 2 sibling fork
    int32_t last_format = 0;
    uint32_t last_format_version = 0;
};

//! Header settings of the sibling fork's format
struct WorldHeadK7R
{
    //! Also the extended format's "GO" value
    std::string game_over_level;
    bool k7r_flag_a = false;
    bool k7r_flag_b = false;
    bool k7r_flag_c = false;
    bool k7r_flag_d = false;
    bool k7r_flag_e = false;
    std::vector<std::string> k7r_list;
    int32_t k7r_value_a = 0;
    bool k7r_flag_f = false;
    bool k7r_flag_g = false;
    std::string k7r_text_a;
    std::string k7r_text_b;
    bool k7r_flag_h = false;
    int32_t k7r_value_b = 0;
};

struct WorldTerrainTile
{
    int32_t x = 0;
    int32_t y = 0;
    uint32_t id = 0;
    int32_t gfx_dx = 0;
    int32_t gfx_dy = 0;
    std::string layer = "Default";
    ElementMeta meta;
};

struct WorldScenery
{
    int32_t x = 0;
    int32_t y = 0;
    uint32_t id = 0;
    int32_t gfx_dx = 0;
    int32_t gfx_dy = 0;
    std::string layer = "Default";
    ElementMeta meta;
};

struct WorldPathTile
{
    int32_t x = 0;
    int32_t y = 0;
    uint32_t id = 0;
    int32_t gfx_dx = 0;
    int32_t gfx_dy = 0;
    std::string layer = "Default";
    ElementMeta meta;
};

struct WorldMusicBox
{
    int32_t x = 0;
    int32_t y = 0;
    //! Music number
    uint32_t id = 0;
    std::string music_file;
    std::string layer = "Default";
    ElementMeta meta;
};

//! A rectangle on the map with its own music and events
struct WorldAreaRect
{
    //! Bit of value 2: a world area
    static constexpr uint32_t SETUP_WORLD_AREA = 2;

    int32_t x = 0;
    int32_t y = 0;
    int32_t w = 32;
    int32_t h = 32;
    uint32_t music_id = 0;
    std::string music_file;
    std::string layer = "Default";
    uint32_t flags = 0;
    std::string event_et;
    uint32_t tp_value = 0;
    std::string event_eb;
    std::string event_ew;
    std::string event_ea;
    ElementMeta meta;
};

//! A level entrance on the map
struct WorldLevelTile
{
    struct OpenCondition
    {
        std::vector<int32_t> values;
        std::string expression;
    };

    struct EnterCondition
    {
        std::string text_a;
        std::string text_b;
    };

    //! Movement data of the sibling fork's format; stored and handed over only
    struct Movement
    {
        struct Node
        {
            int32_t x = 0;
            int32_t y = 0;
            int32_t value = 0;
        };
        struct Line
        {
            int32_t node1 = 0;
            int32_t node2 = 0;
        };
        std::vector<Node> nodes;
        std::vector<Line> lines;
    };

    int32_t x = 0;
    int32_t y = 0;
    int32_t gfx_dx = 0;
    int32_t gfx_dy = 0;
    uint32_t id = 0;
    std::string level_file;
    std::string title;
    //! Exit of the level that opens the path above; -1 none
    int32_t top_exit = -1;
    int32_t left_exit = -1;
    int32_t bottom_exit = -1;
    int32_t right_exit = -1;
    OpenCondition open_conditions[4];
    std::vector<EnterCondition> enter_conditions;
    uint32_t enter_warp = 0;
    bool always_visible = false;
    bool path_background = false;
    bool game_start = false;
    //! Map position the tile sends the player to; -1 none
    int32_t goto_x = -1;
    int32_t goto_y = -1;
    bool big_path_background = false;
    //! The four settings of the sibling fork's format and its number
    bool k7r_flag = false;
    bool k7r_flag2 = false;
    bool k7r_flag3 = false;
    bool k7r_flag4 = false;
    int32_t k7r_value = 0;
    std::string layer = "Default";
    Movement movement;
    int32_t stars_show_policy = -1;
    ElementMeta meta;
};

struct WorldLayer
{
    std::string name;
    bool hidden = false;
    ElementMeta meta;
};

struct WorldEventK7R_LayerMove
{
    std::string layer;
    int32_t mode = 0;
    double value1 = 0.0;
    double value2 = 0.0;
    double value3 = 0.0;
    //! Text forms of the three values
    std::string expression1;
    std::string expression2;
    std::string expression3;
};

//! A world-map event of the sibling fork; stored and handed over only
struct WorldEventK7R
{
    std::string name;
    uint8_t k7r_byte1 = 0;
    std::vector<std::string> name_list1;
    std::vector<std::string> name_list2;
    std::vector<std::string> name_list3;
    int32_t k7r_int1 = 0;
    std::vector<WorldEventK7R_LayerMove> layer_moves;
    int32_t k7r_int2 = 0;
    uint8_t k7r_byte2 = 0;
    std::string k7r_text1;
    uint8_t k7r_byte3 = 0;
    uint8_t k7r_byte4 = 0;
    uint8_t k7r_byte5 = 0;
    std::string k7r_text2;
    int32_t k7r_int3 = 0;
    int32_t k7r_int4 = 0;
    int32_t k7r_int5 = 0;
    std::string k7r_text3;
    int32_t k7r_int6 = 0;
    std::string k7r_text4;
    std::string k7r_text5;
    int32_t k7r_int7 = 0;
    int32_t k7r_int8 = 0;
    int32_t k7r_int9 = 0;
    ElementMeta meta;
};

//! A custom item setup of the sibling fork, for the world map
struct WorldItemSetupK7R
{
    using ItemType = LevelItemSetupK7R::ItemType;
    using Entry = LevelItemSetupK7R::Entry;

    ItemType type = LevelItemSetupK7R::ITEM_UNSPECIFIED;
    long long id = 0;
    std::vector<Entry> data;
};

struct WorldData
{
    WorldHeadK7R head_k7r;
    FileFormatMeta meta;

    std::string episode_title;
    //! The legacy format's per-character flags, as current as the last charactersToR64()
    bool blocked_character1 = false;
    bool blocked_character2 = false;
    bool blocked_character3 = false;
    bool blocked_character4 = false;
    bool blocked_character5 = false;
    //! Entry i: playable character i + 1 may not be chosen
    std::vector<bool> blocked_characters;
    std::string intro_level_file;
    bool no_map = false;
    bool restart_level = false;
    uint32_t stars = 0;
    int32_t stars_show_policy = -1;
    //! Lines separated by line feeds
    std::string credits;
    //! The same credits as the legacy format's five lines
    std::string credits_line1;
    std::string credits_line2;
    std::string credits_line3;
    std::string credits_line4;
    std::string credits_line5;
    std::string cm_value;
    std::string custom_params;

    std::vector<WorldTerrainTile> tiles;
    uint32_t tiles_array_id = 1;
    std::vector<WorldScenery> scenery;
    uint32_t scenery_array_id = 1;
    std::vector<WorldPathTile> paths;
    uint32_t paths_array_id = 1;
    std::vector<WorldLevelTile> levels;
    uint32_t levels_array_id = 1;
    std::vector<WorldMusicBox> music_boxes;
    uint32_t music_boxes_array_id = 1;
    std::vector<WorldAreaRect> area_rects;
    uint32_t area_rects_array_id = 1;
    std::vector<WorldLayer> layers;
    uint32_t layers_array_id = 1;
    std::vector<WorldEventK7R> events;
    uint32_t events_array_id = 1;
    std::vector<WorldItemSetupK7R> custom_items_k7r;

    //! Lines a reader did not recognise, in file order, for a writer to put back
    std::vector<std::string> junk_lines;

    MetaData meta_data;

    //! Fills blocked_character1 to 5 from the first five entries of blocked_characters
    void charactersToR64();
};

namespace FileFormats
{

//! Every member of `data` back to its default
void CreateWorldHeader(WorldData& data);
//! A new, empty world map: no elements, the numbering of each kind from its start
void CreateWorldData(WorldData& data);

WorldTerrainTile CreateWldTile();
WorldScenery CreateWldScenery();
WorldPathTile CreateWldPath();
WorldMusicBox CreateWldMusicbox();
WorldLevelTile CreateWldLevel();

} // namespace FileFormats
