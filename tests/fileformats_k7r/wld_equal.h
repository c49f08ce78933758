/*
 * Gives the world-map records member-by-member equality, so that a round-trip test can compare two
 * WorldData values in one step. Most records hand their member list to the shared equality macro,
 * while WorldLevelTile ties its members by hand. A larger record is equal when its parts are, so
 * Movement relies on the comparisons of its nodes and lines. A member added to WorldLevelTile must
 * be added to its tie as well, or a difference in it goes unnoticed.
 */
#pragma once
// Whole-record equality of the world-map records, for round-trip tests; the
// build checks that every member of each record is compared.

#include "fileformats_lvlx/lvlx_equal.h"
#include "support/record_fields.h"
#include <tuple>
#include "wld_filedata.h"

// The lists below reach members through v, the record name the shared macro expects. The short
// name is undefined again at the end, so it does not leak into files that include this header.
#define WLD_EQ(T, ...) VELTRANE_RECORD_EQ(T, __VA_ARGS__)

WLD_EQ(WorldHeadK7R, v.game_over_level, v.k7r_flag_a, v.k7r_flag_b, v.k7r_flag_c, v.k7r_flag_d, v.k7r_flag_e,
       v.k7r_list, v.k7r_value_a, v.k7r_flag_f, v.k7r_flag_g, v.k7r_text_a, v.k7r_text_b, v.k7r_flag_h,
       v.k7r_value_b)
WLD_EQ(WorldTerrainTile, v.x, v.y, v.id, v.gfx_dx, v.gfx_dy, v.layer, v.meta)
WLD_EQ(WorldScenery, v.x, v.y, v.id, v.gfx_dx, v.gfx_dy, v.layer, v.meta)
WLD_EQ(WorldPathTile, v.x, v.y, v.id, v.gfx_dx, v.gfx_dy, v.layer, v.meta)
WLD_EQ(WorldMusicBox, v.x, v.y, v.id, v.music_file, v.layer, v.meta)
WLD_EQ(WorldAreaRect, v.x, v.y, v.w, v.h, v.music_id, v.music_file, v.layer, v.flags, v.event_et, v.tp_value,
       v.event_eb, v.event_ew, v.event_ea, v.meta)
WLD_EQ(WorldLevelTile::OpenCondition, v.values, v.expression)
WLD_EQ(WorldLevelTile::EnterCondition, v.text_a, v.text_b)
WLD_EQ(WorldLevelTile::Movement::Node, v.x, v.y, v.value)
WLD_EQ(WorldLevelTile::Movement::Line, v.node1, v.node2)
WLD_EQ(WorldLevelTile::Movement, v.nodes, v.lines)
// Written out: the build cannot count the members of a record with an array
// member without a warning, so this one list is checked by eye.
inline auto recordTie(const WorldLevelTile& v)
{
    // The tuple holds references, so it must not outlive v. The four open_conditions are listed
    // one by one because an array tied as a whole would be compared by address, and two separate
    // records would differ even with equal contents. A larger array needs more entries here.
    return std::tie(v.x, v.y, v.gfx_dx, v.gfx_dy, v.id, v.level_file, v.title, v.top_exit, v.left_exit,
                    v.bottom_exit, v.right_exit, v.open_conditions[0], v.open_conditions[1],
                    v.open_conditions[2], v.open_conditions[3], v.enter_conditions, v.enter_warp,
                    v.always_visible, v.path_background, v.game_start, v.goto_x, v.goto_y,
                    v.big_path_background, v.k7r_flag, v.k7r_flag2, v.k7r_flag3, v.k7r_flag4, v.k7r_value,
                    v.layer, v.movement, v.stars_show_policy, v.meta);
}
inline bool operator==(const WorldLevelTile& a, const WorldLevelTile& b)
{
    // Tuples compare from the first member on and stop at the first difference, using the equality
    // of each member's own type.
    return recordTie(a) == recordTie(b);
}
inline bool operator!=(const WorldLevelTile& a, const WorldLevelTile& b)
{
    return !(a == b);
}
WLD_EQ(WorldLayer, v.name, v.hidden, v.meta)
WLD_EQ(WorldEventK7R_LayerMove, v.layer, v.mode, v.value1, v.value2, v.value3, v.expression1, v.expression2,
       v.expression3)
WLD_EQ(WorldEventK7R, v.name, v.k7r_byte1, v.name_list1, v.name_list2, v.name_list3, v.k7r_int1,
       v.layer_moves, v.k7r_int2, v.k7r_byte2, v.k7r_text1, v.k7r_byte3, v.k7r_byte4, v.k7r_byte5,
       v.k7r_text2, v.k7r_int3, v.k7r_int4, v.k7r_int5, v.k7r_text3, v.k7r_int6, v.k7r_text4, v.k7r_text5,
       v.k7r_int7, v.k7r_int8, v.k7r_int9, v.meta)
WLD_EQ(WorldItemSetupK7R, v.type, v.id, v.data)
WLD_EQ(WorldData, v.head_k7r, v.meta, v.episode_title, v.blocked_character1, v.blocked_character2,
       v.blocked_character3, v.blocked_character4, v.blocked_character5, v.blocked_characters,
       v.intro_level_file, v.no_map, v.restart_level, v.stars, v.stars_show_policy, v.credits,
       v.credits_line1, v.credits_line2, v.credits_line3, v.credits_line4, v.credits_line5, v.cm_value,
       v.custom_params, v.tiles, v.tiles_array_id, v.scenery, v.scenery_array_id, v.paths, v.paths_array_id,
       v.levels, v.levels_array_id, v.music_boxes, v.music_boxes_array_id, v.area_rects,
       v.area_rects_array_id, v.layers, v.layers_array_id, v.events, v.events_array_id, v.custom_items_k7r,
       v.junk_lines, v.meta_data)

#undef WLD_EQ
