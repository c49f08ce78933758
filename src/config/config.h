/*
 * The settings: the schema g_options and the value sets, each option a typed
 * member named after its key ("frame-skip" is g_config.frame_skip, the
 * speed-run "mode" is speedrun_mode, sections and sub-sections carry the
 * prefixes section_ and sub_), so reading a setting costs a member access.
 */
#pragma once
#ifndef CONFIG_H
#define CONFIG_H

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "config/config_base.h"
#include "config/config_option.h"

// Describes the program's settings once and holds their values several times, using the same
// member list for both jobs. With the argument false the class is the schema, and with true it is
// a set of values that points back to that schema. Option members receive their owning object at
// construction, and the options list gives generic code an ordered walk over what other code reads
// by member name. Sources such as an ini file, a compatibility mode or another set enter a value
// set through methods that take a ConfigSetLevel, and the effective result is read from g_config.
// The schema has to exist before the value sets and must outlive their use of it.
class IniProcessing;

// The two instantiations are unrelated types, although their members have the same names. A
// BaseConfigOption_t<false> pointer from the schema therefore can't stand in for a
// BaseConfigOption_t<true> pointer from a value set, and a member added here appears in both at
// once.
template <bool writable> class _Config_t
{
public:
    // value sets: the schema they follow and the scopes they contribute
    const _Config_t<false>* schema = nullptr;
    // A bit mask, so one set can contribute to several scopes at once. The eight bits limit it to
    // eight distinct scopes, and zero means that it contributes to none.
    uint8_t scope_mask = 0;
    // every object in table order, sections and sub-sections included
    std::vector<BaseConfigOption_t<writable>*> options;

    // The enumerators are unscoped, so they convert implicitly to integers and compare directly
    // with options stored as int32_t. They are reached through the class, for example as
    // Config_t::RENDER_SDL.
    enum RenderMode_t
    {
        RENDER_AUTO = 0,
        RENDER_SDL = 1,
        // The numbers from here on have gaps: 3 and 5 are not used. Don't count through the modes
        // or index a dense table with them; a table with one slot per mode needs an explicit
        // mapping.
        RENDER_OPENGL = 2,
        RENDER_OPENGL11 = 4,
        RENDER_SOFTWARE = 6,
    };

    enum Playstyle_t
    {
        // Zero is a real style here, not an "off" state as in the two mode enums below, so a zero
        // value already selects modern.
        PLAYSTYLE_MODERN = 0,
        PLAYSTYLE_CLASSIC = 1,
        PLAYSTYLE_VANILLA = 2,
    };

    enum CreatorCompat_t
    {
        // Zero means enabled, so the value must not be tested as a boolean: both
        // CREATORCOMPAT_FILE_ONLY (1) and CREATORCOMPAT_DISABLE (2) would count as true. Compare
        // with the enumerators instead.
        CREATORCOMPAT_ENABLE = 0,
        CREATORCOMPAT_FILE_ONLY = 1,
        CREATORCOMPAT_DISABLE = 2,
    };

    // values of the speed-run "mode": each but the first forces a compatibility mode
    enum SpeedrunMode_t
    {
        // Apart from off, each value is one higher than the playstyle of the same name: classic is
        // 2 here and 1 in Playstyle_t.
        SPEEDRUN_OFF = 0,
        SPEEDRUN_MODERN = 1,
        SPEEDRUN_CLASSIC = 2,
        SPEEDRUN_VANILLA = 3,
    };

    // values of "compatibility-mode"
    enum CompatibilityModeOption_t
    {
        // Same names as the speed-run modes but another order, so convert by name and never by
        // cast. Speed-run modern is 1, which would read as classic here, and speed-run vanilla is
        // 3, which would read as modern; only off agrees in both.
        COMPATMODE_OFF = 0,
        COMPATMODE_CLASSIC = 1,
        COMPATMODE_VANILLA = 2,
        COMPATMODE_MODERN = 3,
    };

    // Members are initialised in declaration order, so schema, scope_mask and options are ready
    // before this first object receives the pointer to its owner. The owner is still under
    // construction at that point, so an option's constructor may use those three fields but not
    // the options declared after it. Moving a line also moves the object's turn in that sequence.
    ConfigSection_t<writable> section_main{this};
    ConfigLanguage_t<writable> language{this};
    ConfigOption_t<writable, bool> discord_rpc{this};
    ConfigOption_t<writable, std::string> rich_presence_app_id{this};
    ConfigOption_t<writable, bool> background_work{this};
    // No argument ties an option to its heading. Sections and sub-sections stand in the same
    // sequence as the options, so position alone shows the grouping, and a new option belongs
    // among the lines below its heading.
    ConfigSubSection_t<writable> sub_timing{this};
    ConfigOption_t<writable, bool> frame_skip{this};
    ConfigOption_t<writable, bool> unlimited_framerate{this};
    ConfigOption_t<writable, bool> vsync{this};
    ConfigSubSection_t<writable> sub_multiplayer{this};
    ConfigEnumOption_t<writable, int32_t> two_screen_mode{this};
    ConfigEnumOption_t<writable, int32_t> four_screen_mode{this};
    ConfigSection_t<writable> section_video{this};
    ConfigSubSection_t<writable> sub_video_system{this};
    ConfigOption_t<writable, bool> fullscreen{this};
    // The choice is a single ConfigPair_t value rather than two separate options, so both parts
    // are selected together. internal_res_4p, further down, is an option of its own with the same
    // value type.
    ConfigEnumOption_t<writable, ConfigPair_t> internal_res{this};
    ConfigEnumOption_t<writable, int32_t> scale_mode{this};
    //! episodes and levels may bring their own shader effects (OpenGL); off by default
    ConfigOption_t<writable, bool> user_shaders{this};
    ConfigSubSection_t<writable> sub_info_meta{this};
    ConfigOption_t<writable, bool> display_controllers{this};
    ConfigOption_t<writable, bool> show_fps{this};
    ConfigEnumOption_t<writable, int32_t> battery_status{this};
    ConfigSubSection_t<writable> sub_info_game{this};
    ConfigOption_t<writable, bool> show_fails_counter{this};
    ConfigOption_t<writable, bool> show_medals_counter{this};
    ConfigOption_t<writable, bool> world_map_stars_show{this};
    ConfigSubSection_t<writable> sub_info_run{this};
    ConfigEnumOption_t<writable, int32_t> show_episode_title{this};
    ConfigEnumOption_t<writable, int32_t> show_playtime_counter{this};
    ConfigSubSection_t<writable> sub_effects{this};
    ConfigOption_t<writable, bool> show_screen_shake{this};
    ConfigOption_t<writable, bool> enable_inter_level_fade_effect{this};
    ConfigSection_t<writable> section_audio{this};
    ConfigRangeOption_t<writable> audio_music_volume{this};
    ConfigRangeOption_t<writable> audio_sfx_volume{this};
    ConfigSubSection_t<writable> sub_audio_prefs{this};
    ConfigOption_t<writable, bool> sfx_modern{this};
    ConfigOption_t<writable, bool> sfx_pet_beat{this};
    ConfigOption_t<writable, bool> sfx_audio_fx{this};
    ConfigOption_t<writable, bool> sfx_spatial_audio{this};
    ConfigSection_t<writable> section_controls{this};
    ConfigSection_t<writable> section_advanced{this};
    ConfigOption_t<writable, bool> choose_assets_on_launch{this};
    ConfigOption_t<writable, bool> record_gameplay_data{this};
    ConfigEnumOption_t<writable, int32_t> log_level{this};
    ConfigSubSection_t<writable> sub_advanced_video{this};
    // Unlike ConfigEnumOption_t, ConfigSetupEnum_t takes no value type as a template argument; the
    // class itself settles how the value is held.
    ConfigSetupEnum_t<writable> render{this};
    ConfigEnumOption_t<writable, int32_t> scale_down_textures{this};
    ConfigEnumOption_t<writable, ConfigPair_t> internal_res_4p{this};
    ConfigSetupEnum_t<writable> fullscreen_type{this};
    ConfigFullscreenRes_t<writable> fullscreen_res{this};
    ConfigSetupEnum_t<writable> fullscreen_depth{this};
    ConfigSubSection_t<writable> sub_advanced_audio{this};
    ConfigOption_t<writable, bool> audio_enable{this};
    ConfigSetupEnum_t<writable> audio_channels{this};
    ConfigSetupEnum_t<writable> audio_sample_rate{this};
    ConfigSetupEnum_t<writable> audio_format{this};
    ConfigSetupEnum_t<writable> audio_buffer_size{this};
    ConfigSection_t<writable> section_episode_options{this};
    ConfigEnumOption_t<writable, int32_t> playstyle{this};
    ConfigEnumOption_t<writable, int32_t> creator_compat{this};
    ConfigOption_t<writable, bool> hub_resume{this};
    ConfigSection_t<writable> section_compatibility{this};
    ConfigSubSection_t<writable> sub_reset_all{this};
    ConfigEnumOption_t<writable, int32_t> compatibility_mode{this};
    ConfigSubSection_t<writable> sub_features{this};
    ConfigOption_t<writable, bool> allow_drop_add{this};
    ConfigOption_t<writable, bool> multiplayer_pause_controls{this};
    ConfigOption_t<writable, bool> world_map_lvlname_marquee{this};
    ConfigOption_t<writable, bool> fix_vanilla_checkpoints{this};
    ConfigOption_t<writable, bool> disable_background2_tiling{this};
    ConfigOption_t<writable, bool> modern_section_change{this};
    ConfigOption_t<writable, bool> extra_screen_shake{this};
    ConfigOption_t<writable, bool> enable_playtime_tracking{this};
    ConfigOption_t<writable, bool> enable_fails_tracking{this};
    ConfigOption_t<writable, bool> world_map_fast_move{this};
    ConfigOption_t<writable, bool> small_screen_cam{this};
    ConfigOption_t<writable, bool> disable_spin_jump{this};
    ConfigOption_t<writable, bool> no_shell_grab_top{this};
    ConfigSubSection_t<writable> sub_autocode{this};
    ConfigOption_t<writable, bool> vesk_script_enable_engine{this};
    ConfigOption_t<writable, bool> vesk_script_allow_level_codes{this};
    // The prefix of a name doesn't tell its group. This one runs down to section_speedrun and
    // includes pound_by_alt_run and allow_multires, while fix_vanilla_checkpoints stands under
    // sub_features. Code that needs the group should not select by "fix_".
    ConfigSubSection_t<writable> sub_bugfixes{this};
    ConfigOption_t<writable, bool> fix_restored_block_move{this};
    ConfigOption_t<writable, bool> fix_player_slope_speed{this};
    ConfigOption_t<writable, bool> fix_player_filter_bounce{this};
    ConfigOption_t<writable, bool> fix_player_clip_wall_at_npc{this};
    ConfigOption_t<writable, bool> fix_player_downward_clip{this};
    ConfigOption_t<writable, bool> fix_npc_downward_clip{this};
    ConfigOption_t<writable, bool> fix_npc247_collapse{this};
    ConfigOption_t<writable, bool> fix_platform_acceleration{this};
    ConfigOption_t<writable, bool> fix_npc55_kick_ice_blocks{this};
    ConfigOption_t<writable, bool> fix_climb_invisible_fences{this};
    ConfigOption_t<writable, bool> fix_climb_bgo_speed_adding{this};
    ConfigOption_t<writable, bool> enable_climb_bgo_layer_move{this};
    ConfigOption_t<writable, bool> fix_skull_raft{this};
    ConfigOption_t<writable, bool> fix_char3_escape_shell_surf{this};
    ConfigOption_t<writable, bool> fix_plant_wobble{this};
    ConfigOption_t<writable, bool> fix_powerup_lava_bug{this};
    ConfigOption_t<writable, bool> fix_char5_vehicle_climb{this};
    ConfigOption_t<writable, bool> fix_vehicle_char_switch{this};
    ConfigOption_t<writable, bool> fix_autoscroll_speed{this};
    ConfigOption_t<writable, bool> fix_submerged_splash_effect{this};
    ConfigOption_t<writable, bool> fix_squid_stomp_effect{this};
    ConfigOption_t<writable, bool> fix_special_coin_switch{this};
    ConfigOption_t<writable, bool> fix_bat_start_while_inactive{this};
    ConfigOption_t<writable, bool> fix_npc_activation_event_loop_bug{this};
    ConfigOption_t<writable, bool> fix_fairy_stuck_in_pipe{this};
    ConfigOption_t<writable, bool> fix_flamethrower_gravity{this};
    ConfigOption_t<writable, bool> fix_npc_ceiling_speed{this};
    ConfigOption_t<writable, bool> emulate_classic_block_order{this};
    ConfigOption_t<writable, bool> custom_powerup_collect_score{this};
    ConfigOption_t<writable, bool> fix_player_crush_death{this};
    ConfigOption_t<writable, bool> fix_pound_skip_warp{this};
    ConfigOption_t<writable, bool> fix_held_item_cancel{this};
    ConfigOption_t<writable, bool> fix_frame_perfect_despawn{this};
    ConfigOption_t<writable, bool> pound_by_alt_run{this};
    ConfigOption_t<writable, bool> fix_visual_bugs{this};
    ConfigOption_t<writable, bool> fix_npc_emerge_size{this};
    ConfigOption_t<writable, bool> fix_switched_block_clipping{this};
    ConfigOption_t<writable, bool> fix_vehicle_altjump_bug{this};
    ConfigOption_t<writable, bool> fix_vehicle_altjump_lock{this};
    ConfigOption_t<writable, bool> fix_player_stuck_on_dirt{this};
    ConfigOption_t<writable, bool> fix_npc_camera_logic{this};
    ConfigOption_t<writable, bool> fix_multiplayer_targeting{this};
    ConfigOption_t<writable, bool> allow_multires{this};
    ConfigOption_t<writable, bool> dynamic_camera_logic{this};
    ConfigOption_t<writable, bool> fix_attlayer_reset{this};
    ConfigOption_t<writable, bool> fix_medal_kill{this};
    ConfigOption_t<writable, bool> fix_event_swap_bug{this};
    ConfigOption_t<writable, bool> modern_lives_system{this};
    ConfigOption_t<writable, bool> fix_player_grab_clip{this};
    ConfigOption_t<writable, bool> fix_char_pass_balls{this};
    ConfigOption_t<writable, bool> fix_warp_exit_checkpoints{this};
    ConfigOption_t<writable, bool> fix_vehicle_item_loss{this};
    ConfigSection_t<writable> section_speedrun{this};
    ConfigEnumOption_t<writable, int32_t> speedrun_mode{this};
    ConfigEnumOption_t<writable, int32_t> stop_timer_by{this};
    ConfigOption_t<writable, std::string> stop_timer_at{this};
    ConfigSection_t<writable> section_view_credits{this};

    // the schema
    _Config_t();
    // a value set with every option unset
    _Config_t(const _Config_t<false>* schema_, uint8_t scope_mask_);
    // The options are built with a pointer to their owner, and the options list points at members
    // of this same object. A memberwise copy would leave those pointers aimed at the source, so
    // values are carried over with UpdateFrom instead. Declaring the copy operations also
    // suppresses the implicit moves.
    _Config_t(const _Config_t&) = delete;
    _Config_t& operator=(const _Config_t&) = delete;

    /* schema side */
    // Registers every translatable text under its dotted key.
    void make_translation(TranslationKeyMap& tr);
    // Rebuilds the schema in place (restores the English texts); the value
    // sets keep valid pointers to it.
    void reset_options();

    /* value side */
    // Resets the layers (the layer rule of a rebuild; values stay).
    void Clear();
    // The source is only read. The level describes the write into this set and is chosen by the
    // caller, so the same source can be applied at different levels.
    void UpdateFrom(const _Config_t<true>& source, ConfigSetLevel level);
    void SetFromDefaults(ConfigSetLevel level);
    void DisableBugfixes(ConfigSetLevel level);
    void UpdateFromCompat(CompatMode mode, ConfigSetLevel level);
    void UpdateFromIni(IniProcessing& ini, ConfigSetLevel level);
    void SaveToIni(IniProcessing& ini);

    // The older creator keys of "compat.ini" (read before the option groups).
    void LoadLegacyCompat(IniProcessing& ini, ConfigSetLevel level);

    // The per-episode options of a save slot's user data (config_episode.h):
    // any record with the save format's user-data shape.
    template <class UserData> void LoadEpisodeConfig(const UserData& userData);
    // The record's type is deduced from the argument, which keeps this header independent of the
    // save format. A caller needs the template's definition in view, not just this declaration.
    template <class UserData> void SaveEpisodeConfig(UserData& userData) const;
    // one entry of the per-episode section
    void LoadEpisodeConfigEntry(const std::string& key, const std::string& value);
    // the entries of the per-episode section, in the order they are written
    std::vector<std::pair<std::string, std::string>> SaveEpisodeConfigEntries() const;

    // The option of a settings key (sections and sub-sections by their key
    // too); empty when there is none. Not for per-frame code.
    BaseConfigOption_t<writable>* find(const std::string& key) const;
};

// These declarations tell every user of the header that the bodies are specialisations, as the
// language requires before a use that would instantiate them. Most exist for one role only. A new
// one-sided method needs its line here too, with a signature that matches the class exactly.
template <> _Config_t<false>::_Config_t();
template <> _Config_t<true>::_Config_t(const _Config_t<false>* schema_, uint8_t scope_mask_);
template <> void _Config_t<false>::make_translation(TranslationKeyMap& tr);
template <> void _Config_t<false>::reset_options();
template <> void _Config_t<true>::Clear();
template <> void _Config_t<true>::UpdateFrom(const _Config_t<true>& source, ConfigSetLevel level);
template <> void _Config_t<true>::SetFromDefaults(ConfigSetLevel level);
template <> void _Config_t<true>::DisableBugfixes(ConfigSetLevel level);
template <> void _Config_t<true>::UpdateFromCompat(CompatMode mode, ConfigSetLevel level);
template <> void _Config_t<true>::UpdateFromIni(IniProcessing& ini, ConfigSetLevel level);
template <> void _Config_t<true>::SaveToIni(IniProcessing& ini);
// Lookup serves both roles, so it is specialised twice, and each version returns its own option
// type. The method is const but the returned pointer is not, so a caller can change the option
// through it after checking for null.
template <> BaseConfigOption_t<false>* _Config_t<false>::find(const std::string& key) const;
template <> BaseConfigOption_t<true>* _Config_t<true>::find(const std::string& key) const;

using Config_t = _Config_t<true>;

// Static initialisation order (one translation unit): g_configModified,
// g_options, g_config_game_user, g_config_episode_creator,
// g_config_file_creator, g_config.
extern _Config_t<false> g_options;
extern _Config_t<true> g_config_game_user;
extern _Config_t<true> g_config_episode_creator;
extern _Config_t<true> g_config_file_creator;
// the effective settings, rebuilt by UpdateConfig
extern _Config_t<true> g_config;

#endif // CONFIG_H
