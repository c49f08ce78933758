/*
 * Gives each record type of a level a list of the members that take part in its comparison and
 * hands it to VELTRANE_RECORD_EQ. The lists run from inner to outer records: the event parts come
 * before LevelRuvo64Event, and LevelData comes last. Comparing two LevelData values therefore
 * reaches down through sections, blocks and events to single fields. Bookkeeping counts as well,
 * such as the path, the modified flag and the array id counters, so two levels with the same
 * visible content can still compare unequal.
 */
#pragma once
// Whole-record equality of the level records, for round-trip tests; the
// build checks that every member of each record is compared.

#include "lvl_filedata.h"
#include "support/record_fields.h"

// The list is passed on as written, so `v` is not a free choice: it is the name under which each
// entry reaches the record being compared. A member added to a record has to be added to its list
// here as well, or the build check fails. The macro is a short local name and is undefined after
// the last list, so it does not reach files that include this header.
#define LVLX_EQ(T, ...) VELTRANE_RECORD_EQ(T, __VA_ARGS__)

// Records nested in others are listed as whole members and compared by their own entry. For
// example, if one stop of an autoscroll path differs in value3, that stop is unequal, so
// autoscroll_path differs in its LevelEvent_Sets, sets differs in the LevelRuvo64Event, and events
// differs in LevelData. Leaving out one link of that chain would hide the difference from a test
// that compares whole levels.
LVLX_EQ(ElementMeta, v.array_id, v.index, v.custom_params)
LVLX_EQ(FileFormatMeta, v.error_message, v.error_line_text, v.error_line_number, v.read_valid, v.last_format,
        v.last_format_version, v.untitled, v.modified, v.ruvo64_origin, v.file_name, v.path, v.config_pack_id,
        v.engine_feature_level)
LVLX_EQ(Bookmark, v.bookmark_name, v.x, v.y)
LVLX_EQ(CrashData, v.used, v.untitled, v.modified, v.format_id, v.format_version, v.full_path, v.path,
        v.file_name)
LVLX_EQ(SidecarOwner, v.digest)
LVLX_EQ(MetaData, v.bookmarks, v.owner, v.crash, v.meta)
LVLX_EQ(LevelHead::MusicOverrider, v.type, v.id, v.file_name)
LVLX_EQ(LevelSection, v.id, v.size_top, v.size_bottom, v.size_left, v.size_right, v.music_id, v.bgcolor,
        v.wrap_h, v.wrap_v, v.off_screen_exit, v.background, v.lt_value, v.scroll_right_only,
        v.scroll_left_only, v.scroll_down_only, v.scroll_up_only, v.underwater, v.music_file, v.me_value,
        v.position_x, v.position_y, v.custom_params)
LVLX_EQ(PlayerPoint, v.x, v.y, v.h, v.w, v.id, v.direction)
LVLX_EQ(LevelBlock, v.x, v.y, v.h, v.w, v.as_flag, v.id, v.contents, v.cs_value, v.invisible, v.slippery,
        v.ma_value, v.special_data, v.special_data2, v.layer, v.gfx_name, v.gfx_dx, v.gfx_dy, v.event_destroy,
        v.event_hit, v.event_layer_empty, v.event_extra, v.meta)
LVLX_EQ(LevelBGO, v.x, v.y, v.id, v.layer, v.gfx_dx, v.gfx_dy, v.z_mode, v.z_offset, v.ruvo64_sp,
        v.ruvo64_sp_apply, v.meta)
LVLX_EQ(LevelNPC, v.x, v.y, v.direction, v.id, v.gfx_name, v.gfx_dx, v.gfx_dy, v.contents, v.gfx_autoscale,
        v.override_width, v.override_height, v.wgt_value, v.wgs_value, v.special_data, v.special_data2,
        v.generator, v.generator_direction, v.generator_type, v.generator_custom_flag, v.generator_period,
        v.generator_period_frames, v.generator_angle, v.generator_gb, v.generator_angle_range,
        v.generator_speed, v.message, v.friendly, v.no_move, v.legacy_boss, v.layer, v.event_activate,
        v.event_die, v.event_talk, v.event_layer_empty, v.event_eg, v.event_ef, v.event_eo, v.attach_layer,
        v.sv_name, v.is_star, v.meta)
LVLX_EQ(LevelDoor, v.entrance_x, v.entrance_y, v.entrance_set, v.exit_x, v.exit_y, v.exit_set,
        v.entrance_direction, v.exit_direction, v.type, v.transition_effect, v.level_file, v.target_warp,
        v.level_entrance, v.level_exit, v.world_x, v.world_y, v.stars, v.stars_message, v.hide_star_count,
        v.layer, v.legacy_warp_flag, v.no_vehicles, v.allow_items, v.locked, v.lb_flag, v.hide_start_scene,
        v.al_flag, v.sr_flag, v.entrance_length, v.entrance_height, v.exit_length, v.exit_height,
        v.event_enter, v.event_exit, v.two_way, v.cannon_exit, v.cannon_exit_speed, v.need_floor, v.meta)
LVLX_EQ(LevelPhysEnv, v.x, v.y, v.h, v.w, v.buoy, v.env_type, v.layer, v.friction, v.accel_direct, v.accel,
        v.max_velocity, v.event_eo, v.meta)
LVLX_EQ(LevelLayer, v.name, v.hidden, v.locked, v.meta)
LVLX_EQ(LevelEvent_SetTimer, v.interval, v.count, v.direction, v.visible, v.running)
LVLX_EQ(LevelEvent_Sets::AutoScrollStopPoint, v.value0, v.value1, v.value2, v.value3)
LVLX_EQ(LevelEvent_Sets, v.id, v.music_id, v.music_file, v.me_value, v.background_id, v.position_left,
        v.position_top, v.position_bottom, v.position_right, v.expression_pos_x, v.expression_pos_y,
        v.expression_pos_w, v.expression_pos_h, v.legacy_values, v.autoscroll, v.autoscroll_style,
        v.autoscroll_x, v.autoscroll_y, v.autoscroll_path, v.expression_autoscroll_x,
        v.expression_autoscroll_y)
LVLX_EQ(LevelEvent_MoveLayer, v.name, v.speed_x, v.speed_y, v.expression_x, v.expression_y, v.move_way)
LVLX_EQ(LevelEvent_SpawnNPC, v.id, v.x, v.y, v.speed_x, v.speed_y, v.expression_x, v.expression_y,
        v.expression_sx, v.expression_sy, v.special)
LVLX_EQ(LevelEvent_SpawnEffect, v.id, v.x, v.y, v.expression_x, v.expression_y, v.speed_x, v.speed_y,
        v.expression_sx, v.expression_sy, v.gt_flag, v.fp_value, v.time_to_live)
LVLX_EQ(LevelEvent_UpdateVariable, v.name, v.newval)
LVLX_EQ(LevelRuvo64Event, v.name, v.message, v.sound_id, v.end_game, v.no_smoke, v.layers_hide, v.layers_show,
        v.layers_toggle, v.sets, v.trigger, v.trigger_delay, v.trigger_delay_frames, v.ctrl_enable, v.ctrl_up,
        v.ctrl_down, v.ctrl_left, v.ctrl_right, v.ctrl_jump, v.ctrl_altjump, v.ctrl_run, v.ctrl_altrun,
        v.ctrl_start, v.ctrl_drop, v.ctrl_lock, v.autostart, v.autostart_condition, v.move_layers,
        v.spawn_effects, v.spawn_npc, v.update_variables, v.timer, v.trigger_script, v.trigger_api_id,
        v.move_layer_name, v.layer_speed_x, v.layer_speed_y, v.autoscroll_x, v.autoscroll_y,
        v.autoscroll_section, v.meta)
LVLX_EQ(LevelVariable, v.name, v.value, v.is_global)
LVLX_EQ(LevelArray, v.name)
LVLX_EQ(LevelScript, v.name, v.script, v.language)
LVLX_EQ(LevelItemSetupK7R::Entry, v.key, v.value)
LVLX_EQ(LevelItemSetupK7R, v.type, v.id, v.data)
LVLX_EQ(LevelData, v.stars, v.meta, v.title, v.header_level_file, v.header_level_warp, v.name_overrides,
        v.custom_params, v.music_overrides, v.music_overrides_k7r, v.music_files, v.sections, v.start_points,
        v.blocks, v.blocks_array_id, v.bgo, v.bgo_array_id, v.npc, v.npc_array_id, v.doors, v.doors_array_id,
        v.physenv, v.physenv_array_id, v.layers, v.layers_array_id, v.events, v.events_array_id, v.variables,
        v.scripts, v.arrays, v.junk_lines, v.custom_items_k7r, v.meta_data)

#undef LVLX_EQ
