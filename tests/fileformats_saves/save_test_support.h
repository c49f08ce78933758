#pragma once
// Shared by the save tests: whole-record comparisons, checked at build time
// to list every member.

#include <gtest/gtest.h>

#include <cstddef>

#include "save_filedata.h"
#include "support/record_fields.h"

VELTRANE_RECORD_EQ(saveCharState, v.id, v.state, v.item_id, v.mount_type, v.mount_id, v.health)
VELTRANE_RECORD_EQ(saveLevelInfo, v.file_name, v.max_stars, v.max_medals, v.medals_best, v.medals_got,
                   v.beat_codes, v.value_f)
VELTRANE_RECORD_EQ(saveUserData::DataEntry, v.key, v.value)
VELTRANE_RECORD_EQ(saveUserData::DataSection, v.location, v.location_name, v.name, v.data)
VELTRANE_RECORD_EQ(saveUserData, v.store)
// the file's meta data (name, path, format) is no part of the progress
VELTRANE_RECORD_EQ_EXCEPT(GamesaveData, 1, v.lives, v.hundreds, v.coins, v.points, v.total_stars, v.value_tf,
                          v.value_sr, v.value_sw, v.world_pos_x, v.world_pos_y, v.hub_warp, v.hub_level_file,
                          v.music_id, v.music_file, v.game_completed, v.total_items, v.user_data,
                          v.character_states, v.player_characters, v.visible_levels, v.visible_paths,
                          v.visible_scenery, v.gotten_stars, v.saved_layers, v.level_info)

// The whole progress of two saves, one comparison; a failure names the
// position of the first member (in the list above) that differs.
inline void expectSameProgress(const GamesaveData& a, const GamesaveData& b)
{
    EXPECT_TRUE(a == b) << "first differing member: #"
                        << TestSupport::firstDifference(recordTie(a), recordTie(b));
}
