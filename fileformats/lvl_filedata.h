#pragma once
// A level in memory: header, placed elements, level logic and sidecar data.
// Every record is a plain value type; its default constructor is part of the
// file formats (the extended writer leaves out what equals the default).

#include <cstdint>
#include <string>
#include <vector>

#include "ff_meta.h"

struct LevelHead
{
    struct MusicOverrider
    {
        //! Kind of music being replaced
        uint32_t type = 0;
        //! Number of the music within its kind
        uint32_t id = 0;
        std::string file_name;
    };

    std::string title;
    int32_t stars = 0;
    std::string header_level_file;
    uint32_t header_level_warp = 0;
    std::vector<std::string> name_overrides;
    std::string custom_params;
    std::string config_pack_id;
    uint32_t engine_feature_level = 0;
    std::vector<std::string> music_files;
    std::vector<MusicOverrider> music_overrides;
    //! Format the header was read from: 0 extended, 1 legacy, 2 sibling fork
    uint32_t last_format = 0;
    uint32_t last_format_version = 0;
};

struct LevelSection
{
    int32_t id = 0;
    int32_t size_top = 0;
    int32_t size_bottom = 0;
    int32_t size_left = 0;
    int32_t size_right = 0;
    uint32_t music_id = 0;
    //! Background colour number kept from the legacy format
    uint32_t bgcolor = 16291944;
    bool wrap_h = false;
    bool wrap_v = false;
    bool off_screen_exit = false;
    uint32_t background = 0;
    int32_t lt_value = 0;
    bool scroll_right_only = false;
    bool scroll_left_only = false;
    bool scroll_down_only = false;
    bool scroll_up_only = false;
    bool underwater = false;
    std::string music_file;
    int32_t me_value = -1;
    //! Editor position: size_left - 10, set when the section is loaded
    int32_t position_x = -10;
    //! Editor position: size_top - 10, set when the section is loaded
    int32_t position_y = -10;
    std::string custom_params;
};

struct PlayerPoint
{
    int32_t x = 0;
    int32_t y = 0;
    int32_t h = 0;
    int32_t w = 0;
    //! Player number (1 or 2 in the formats)
    uint32_t id = 0;
    int32_t direction = 1;
};

struct LevelBlock
{
    int32_t x = 0;
    int32_t y = 0;
    int32_t h = 0;
    int32_t w = 0;
    bool as_flag = false;
    uint32_t id = 0;
    //! Positive: NPC type held; negative: number of coins negated; 0: nothing
    int32_t contents = 0;
    int32_t cs_value = 0;
    bool invisible = false;
    bool slippery = false;
    uint32_t ma_value = 0;
    int32_t special_data = 0;
    int32_t special_data2 = 0;
    std::string layer = "Default";
    std::string gfx_name;
    int32_t gfx_dx = 0;
    int32_t gfx_dy = 0;
    std::string event_destroy;
    std::string event_hit;
    std::string event_layer_empty;
    std::string event_extra;
    ElementMeta meta;
};

struct LevelBGO
{
    int32_t x = 0;
    int32_t y = 0;
    uint32_t id = 0;
    std::string layer = "Default";
    int32_t gfx_dx = 0;
    int32_t gfx_dy = 0;
    int32_t z_mode = 0;
    double z_offset = 0.0;
    //! Legacy sort priority as stored; negative means "follows from the type"
    int32_t ruvo64_sp = -1;
    //! Effective sort priority, see FileFormats::ruvo64LevelSetBGOPriorities
    int32_t ruvo64_sp_apply = -1;
    ElementMeta meta;
};

struct LevelNPC
{
    int32_t x = 0;
    int32_t y = 0;
    int32_t direction = -1;
    // long long, not int64_t: the extended format picks its 64-bit codec by this type
    unsigned long long id = 0;
    std::string gfx_name;
    int32_t gfx_dx = 0;
    int32_t gfx_dy = 0;
    int32_t contents = 0;
    bool gfx_autoscale = false;
    int32_t override_width = -1;
    int32_t override_height = -1;
    int32_t wgt_value = 0;
    int32_t wgs_value = 0;
    int32_t special_data = 0;
    int32_t special_data2 = 0;
    bool generator = false;
    int32_t generator_direction = 1;
    int32_t generator_type = 1;
    //! A generator setting of the sibling fork's editor; kept as given
    int32_t generator_custom_flag = 0;
    //! Time between two releases, in tenths of a second
    int32_t generator_period = 20;
    //! The same period in frames (65 a second)
    int32_t generator_period_frames = 130;
    double generator_angle = 0.0;
    int32_t generator_gb = 1;
    double generator_angle_range = 360.0;
    double generator_speed = 10.0;
    std::string message;
    bool friendly = false;
    bool no_move = false;
    bool legacy_boss = false;
    std::string layer = "Default";
    std::string event_activate;
    std::string event_die;
    std::string event_talk;
    std::string event_layer_empty;
    std::string event_eg;
    std::string event_ef;
    std::string event_eo;
    std::string attach_layer;
    std::string sv_name;
    //! Derived by star counting
    bool is_star = false;
    ElementMeta meta;
};

struct LevelDoor
{
    int32_t entrance_x = 0;
    int32_t entrance_y = 0;
    bool entrance_set = false;
    int32_t exit_x = 0;
    int32_t exit_y = 0;
    bool exit_set = false;
    int32_t entrance_direction = 1;
    int32_t exit_direction = 1;
    //! 0 instant, 1 pipe, 2 door, 3 portal
    int32_t type = 0;
    int32_t transition_effect = 0;
    std::string level_file;
    int32_t target_warp = 0;
    bool level_entrance = false;
    bool level_exit = false;
    int32_t world_x = -1;
    int32_t world_y = -1;
    int32_t stars = 0;
    std::string stars_message;
    bool hide_star_count = false;
    std::string layer = "Default";
    bool legacy_warp_flag = false;
    bool no_vehicles = false;
    bool allow_items = false;
    bool locked = false;
    bool lb_flag = false;
    bool hide_start_scene = false;
    bool al_flag = false;
    bool sr_flag = false;
    uint32_t entrance_length = 32;
    uint32_t entrance_height = 32;
    uint32_t exit_length = 32;
    uint32_t exit_height = 32;
    std::string event_enter;
    std::string event_exit;
    bool two_way = false;
    bool cannon_exit = false;
    double cannon_exit_speed = 10.0;
    bool need_floor = false;
    ElementMeta meta;
};

struct LevelPhysEnv
{
    int32_t x = 0;
    int32_t y = 0;
    int32_t h = 0;
    int32_t w = 0;
    //! Buoyancy number of the legacy format, stored unchanged
    float buoy = 0.0f;
    //! 0 is water
    int32_t env_type = 0;
    std::string layer = "Default";
    double friction = 0.5;
    double accel_direct = -1.0;
    double accel = 0.0;
    double max_velocity = 0.0;
    std::string event_eo;
    ElementMeta meta;
};

struct LevelLayer
{
    std::string name;
    bool hidden = false;
    bool locked = false;
    ElementMeta meta;
};

struct LevelEvent_SetTimer
{
    double interval = 1000.0;
    int32_t count = 0;
    int32_t direction = 0;
    bool visible = false;
    bool running = false;
};

struct LevelEvent_Sets
{
    struct AutoScrollStopPoint
    {
        int32_t value0 = 0;
        int32_t value1 = 0;
        int32_t value2 = 0;
        int32_t value3 = 0;
    };

    //! Section number the entry applies to; -1 applies to none
    int32_t id = -1;
    //! -1 keeps the current music, -2 returns to the section's own
    int32_t music_id = -1;
    std::string music_file;
    int32_t me_value = -1;
    //! -1 keeps the current background, -2 returns to the section's own
    int32_t background_id = -1;
    //! -1 keeps the current bounds, -2 returns to the section's own
    int32_t position_left = -1;
    int32_t position_top = 0;
    int32_t position_bottom = 0;
    int32_t position_right = 0;
    std::string expression_pos_x;
    std::string expression_pos_y;
    std::string expression_pos_w;
    std::string expression_pos_h;
    bool legacy_values = false;
    bool autoscroll = false;
    int32_t autoscroll_style = 0;
    float autoscroll_x = 0.0f;
    float autoscroll_y = 0.0f;
    std::vector<AutoScrollStopPoint> autoscroll_path;
    std::string expression_autoscroll_x;
    std::string expression_autoscroll_y;
};

struct LevelEvent_MoveLayer
{
    std::string name;
    double speed_x = 0.0;
    double speed_y = 0.0;
    std::string expression_x;
    std::string expression_y;
    int32_t move_way = 0;
};

struct LevelEvent_SpawnNPC
{
    int32_t id = 0;
    int32_t x = 0;
    int32_t y = 0;
    double speed_x = 0.0;
    double speed_y = 0.0;
    std::string expression_x;
    std::string expression_y;
    std::string expression_sx;
    std::string expression_sy;
    int32_t special = 0;
};

struct LevelEvent_SpawnEffect
{
    int32_t id = 0;
    int32_t x = 0;
    int32_t y = 0;
    std::string expression_x;
    std::string expression_y;
    double speed_x = 0.0;
    double speed_y = 0.0;
    std::string expression_sx;
    std::string expression_sy;
    bool gt_flag = false;
    int32_t fp_value = -1;
    //! -1 leaves the lifetime to the effect type
    int32_t time_to_live = -1;
};

struct LevelEvent_UpdateVariable
{
    std::string name;
    std::string newval;
};

//! One of an event's layer lines while the legacy reader holds it
struct LevelEvent_layers
{
    std::string hide;
    std::string show;
    std::string toggle;
};

struct LevelRuvo64Event
{
    std::string name;
    std::string message;
    int32_t sound_id = 0;
    int32_t end_game = 0;
    bool no_smoke = false;
    std::vector<std::string> layers_hide;
    std::vector<std::string> layers_show;
    std::vector<std::string> layers_toggle;
    std::vector<LevelEvent_Sets> sets;
    std::string trigger;
    //! Tenths of a second
    int32_t trigger_delay = 0;
    //! The same delay in frames (65 a second)
    int32_t trigger_delay_frames = 0;
    bool ctrl_enable = false;
    bool ctrl_up = false;
    bool ctrl_down = false;
    bool ctrl_left = false;
    bool ctrl_right = false;
    bool ctrl_jump = false;
    bool ctrl_altjump = false;
    bool ctrl_run = false;
    bool ctrl_altrun = false;
    bool ctrl_start = false;
    bool ctrl_drop = false;
    bool ctrl_lock = false;
    int32_t autostart = 0;
    std::string autostart_condition;
    std::vector<LevelEvent_MoveLayer> move_layers;
    std::vector<LevelEvent_SpawnEffect> spawn_effects;
    std::vector<LevelEvent_SpawnNPC> spawn_npc;
    std::vector<LevelEvent_UpdateVariable> update_variables;
    LevelEvent_SetTimer timer;
    std::string trigger_script;
    int32_t trigger_api_id = 0;
    std::string move_layer_name;
    double layer_speed_x = 0.0;
    double layer_speed_y = 0.0;
    double autoscroll_x = 0.0;
    double autoscroll_y = 0.0;
    int32_t autoscroll_section = 0;
    ElementMeta meta;

    //! True when one of the ten control flags is set (ctrl_enable and ctrl_lock are not looked at)
    bool ctrlKeyPressed() const;
};

struct LevelVariable
{
    std::string name;
    std::string value;
    bool is_global = false;
};

struct LevelArray
{
    std::string name;
};

struct LevelScript
{
    std::string name;
    std::string script;
    int32_t language = 0;
};

struct LevelItemSetupK7R
{
    enum ItemType : int32_t
    {
        ITEM_UNSPECIFIED = -1,
        ITEM_BLOCK = 0,
        ITEM_BGO = 1,
        ITEM_NPC = 2
    };

    struct Entry
    {
        int32_t key = 0;
        long long value = 0;
    };

    ItemType type = ITEM_UNSPECIFIED;
    long long id = 0;
    std::vector<Entry> data;
};

struct LevelData
{
    int32_t stars = 0;
    FileFormatMeta meta;
    std::string title;
    std::string header_level_file;
    uint32_t header_level_warp = 0;
    std::vector<std::string> name_overrides;
    std::string custom_params;
    std::vector<LevelHead::MusicOverrider> music_overrides;
    std::vector<LevelHead::MusicOverrider> music_overrides_k7r;
    std::vector<std::string> music_files;

    std::vector<LevelSection> sections;
    std::vector<PlayerPoint> start_points;

    std::vector<LevelBlock> blocks;
    uint32_t blocks_array_id = 1;
    std::vector<LevelBGO> bgo;
    uint32_t bgo_array_id = 1;
    std::vector<LevelNPC> npc;
    uint32_t npc_array_id = 1;
    std::vector<LevelDoor> doors;
    uint32_t doors_array_id = 1;
    std::vector<LevelPhysEnv> physenv;
    uint32_t physenv_array_id = 1;
    std::vector<LevelLayer> layers;
    uint32_t layers_array_id = 1;
    std::vector<LevelRuvo64Event> events;
    uint32_t events_array_id = 1;

    std::vector<LevelVariable> variables;
    std::vector<LevelScript> scripts;
    std::vector<LevelArray> arrays;
    //! Lines a reader did not recognise, in file order, for the writer to put back
    std::vector<std::string> junk_lines;
    std::vector<LevelItemSetupK7R> custom_items_k7r;

    MetaData meta_data;
};

namespace FileFormats
{

void CreateLevelHeader(LevelData& data);
void CreateLevelData(LevelData& data);

LevelSection CreateLvlSection();
PlayerPoint CreateLvlPlayerPoint(unsigned int id);
LevelBlock CreateLvlBlock();
LevelBGO CreateLvlBgo();
LevelNPC CreateLvlNpc();
LevelDoor CreateLvlWarp();
LevelPhysEnv CreateLvlPhysEnv();
LevelLayer CreateLvlLayer();
LevelRuvo64Event CreateLvlEvent();
LevelVariable CreateLvlVariable(const std::string& name);
LevelScript CreateLvlScript(const std::string& name, int language);

//! Marks the star NPCs (types 97 and 196, not friendly) and returns their number
int ruvo64CountStars(LevelData& data);
void ruvo64LevelSetBGOPriorities(LevelData& data);
//! Priorities and star count, as the legacy writer needs them
void ruvo64LevelPrepare(LevelData& data);
//! Orders blocks (x, y, array id) and background objects (sort priority,
//! array id) exactly as the old writer's quicksort does, in n log n unless
//! equal keys stand out of order
void ruvo64LevelSortBlocks(LevelData& data);
void ruvo64LevelSortBGOs(LevelData& data);
//! The old writer's quicksort itself (quadratic on ordered input), the
//! reference the two above match
void ruvo64LevelSortBlocksClassic(LevelData& data);
void ruvo64LevelSortBGOsClassic(LevelData& data);

} // namespace FileFormats
