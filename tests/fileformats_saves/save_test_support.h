#pragma once
// Shared by the save tests: a whole-record comparison.

#include <gtest/gtest.h>

#include <cstddef>

#include "save_filedata.h"

inline void expectSameProgress(const GamesaveData& a, const GamesaveData& b)
{
    EXPECT_EQ(a.lives, b.lives);
    EXPECT_EQ(a.hundreds, b.hundreds);
    EXPECT_EQ(a.coins, b.coins);
    EXPECT_EQ(a.points, b.points);
    EXPECT_EQ(a.total_stars, b.total_stars);
    EXPECT_EQ(a.value_tf, b.value_tf);
    EXPECT_EQ(a.value_sr, b.value_sr);
    EXPECT_EQ(a.value_sw, b.value_sw);
    EXPECT_EQ(a.world_pos_x, b.world_pos_x);
    EXPECT_EQ(a.world_pos_y, b.world_pos_y);
    EXPECT_EQ(a.hub_warp, b.hub_warp);
    EXPECT_EQ(a.hub_level_file, b.hub_level_file);
    EXPECT_EQ(a.music_id, b.music_id);
    EXPECT_EQ(a.music_file, b.music_file);
    EXPECT_EQ(a.game_completed, b.game_completed);
    EXPECT_EQ(a.total_items, b.total_items);

    ASSERT_EQ(a.character_states.size(), b.character_states.size());
    for (size_t i = 0; i < a.character_states.size(); ++i)
    {
        const saveCharState& x = a.character_states[i];
        const saveCharState& y = b.character_states[i];
        EXPECT_EQ(x.id, y.id) << i;
        EXPECT_EQ(x.state, y.state) << i;
        EXPECT_EQ(x.item_id, y.item_id) << i;
        EXPECT_EQ(x.mount_type, y.mount_type) << i;
        EXPECT_EQ(x.mount_id, y.mount_id) << i;
        EXPECT_EQ(x.health, y.health) << i;
    }
    EXPECT_EQ(a.player_characters, b.player_characters);
    EXPECT_EQ(a.visible_levels, b.visible_levels);
    EXPECT_EQ(a.visible_paths, b.visible_paths);
    EXPECT_EQ(a.visible_scenery, b.visible_scenery);
    EXPECT_EQ(a.gotten_stars, b.gotten_stars);
    EXPECT_EQ(a.saved_layers, b.saved_layers);

    ASSERT_EQ(a.level_info.size(), b.level_info.size());
    for (size_t i = 0; i < a.level_info.size(); ++i)
    {
        const saveLevelInfo& x = a.level_info[i];
        const saveLevelInfo& y = b.level_info[i];
        EXPECT_EQ(x.file_name, y.file_name) << i;
        EXPECT_EQ(x.max_stars, y.max_stars) << i;
        EXPECT_EQ(x.max_medals, y.max_medals) << i;
        EXPECT_EQ(x.medals_best, y.medals_best) << i;
        EXPECT_EQ(x.medals_got, y.medals_got) << i;
        EXPECT_EQ(x.beat_codes, y.beat_codes) << i;
        EXPECT_EQ(x.value_f, y.value_f) << i;
    }

    ASSERT_EQ(a.user_data.store.size(), b.user_data.store.size());
    for (size_t i = 0; i < a.user_data.store.size(); ++i)
    {
        const saveUserData::DataSection& x = a.user_data.store[i];
        const saveUserData::DataSection& y = b.user_data.store[i];
        EXPECT_EQ(x.location, y.location) << i;
        EXPECT_EQ(x.location_name, y.location_name) << i;
        EXPECT_EQ(x.name, y.name) << i;
        ASSERT_EQ(x.data.size(), y.data.size()) << i;
        for (size_t j = 0; j < x.data.size(); ++j)
        {
            EXPECT_EQ(x.data[j].key, y.data[j].key) << i << "/" << j;
            EXPECT_EQ(x.data[j].value, y.data[j].value) << i << "/" << j;
        }
    }
}
