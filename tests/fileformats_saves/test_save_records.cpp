// Defaults of the save records and of the two constructors the readers start from.

#include <gtest/gtest.h>

#include "save_filedata.h"
#include "save_test_support.h"

TEST(SaveRecords, DefaultSaveIsEmptyButAFreshSaveHasThreeLivesAndOnePlayer)
{
    const GamesaveData empty;
    EXPECT_EQ(empty.lives, 0);
    EXPECT_EQ(empty.value_tf, -1);
    EXPECT_EQ(empty.value_sr, -1);
    EXPECT_EQ(empty.value_sw, 0);
    EXPECT_TRUE(empty.character_states.empty());
    EXPECT_TRUE(empty.player_characters.empty());
    EXPECT_TRUE(empty.user_data.store.empty());
    EXPECT_TRUE(empty.meta.read_valid);

    const GamesaveData fresh = FileFormats::CreateGameSaveData();
    EXPECT_EQ(fresh.lives, 3);
    ASSERT_EQ(fresh.character_states.size(), 1u);
    const saveCharState& c = fresh.character_states[0];
    EXPECT_EQ(c.id, 1u);
    EXPECT_EQ(c.state, 1u);
    EXPECT_EQ(c.item_id, 0u);
    EXPECT_EQ(c.mount_type, 0u);
    EXPECT_EQ(c.mount_id, 0u);
    EXPECT_EQ(c.health, 1u);
    EXPECT_EQ(fresh.player_characters, std::vector<uint32_t>{1});
    EXPECT_TRUE(fresh.visible_levels.empty());
    EXPECT_TRUE(fresh.level_info.empty());
}

TEST(SaveRecords, HeaderAndSectionDefaults)
{
    const GamesaveHead h;
    EXPECT_EQ(h.lives, 3);
    EXPECT_EQ(h.value_tf, -1);
    EXPECT_EQ(h.value_sr, -1);
    EXPECT_EQ(h.hundreds + h.value_sw + h.world_pos_x + h.world_pos_y, 0);
    EXPECT_EQ(h.coins + h.points + h.total_stars + h.hub_warp + h.music_id + h.total_items, 0u);
    EXPECT_TRUE(h.hub_level_file.empty());
    EXPECT_TRUE(h.music_file.empty());
    EXPECT_FALSE(h.game_completed);

    const saveUserData::DataSection s;
    EXPECT_EQ(s.name, "default");
    EXPECT_EQ(s.location, 0);
    EXPECT_TRUE(s.location_name.empty());
    EXPECT_TRUE(s.data.empty());

    EXPECT_EQ(savePlayerState().character_id, 0);
    const saveLevelInfo li;
    EXPECT_EQ(li.max_stars + li.max_medals + li.beat_codes + li.value_f, 0u);
    EXPECT_TRUE(li.medals_best.empty() && li.medals_got.empty());
}

TEST(SaveRecords, CopiesAreDeep)
{
    GamesaveData a = FileFormats::CreateGameSaveData();
    a.level_info.push_back(saveLevelInfo());
    a.level_info[0].medals_got = {true, false};
    saveUserData::DataSection s;
    s.data.push_back({"k", "v"});
    a.user_data.store.push_back(s);
    a.gotten_stars.emplace_back("a.lvl", 1);

    GamesaveData b = a;
    b.level_info[0].medals_got[1] = true;
    b.user_data.store[0].data[0].value = "changed";
    b.gotten_stars[0].first = "b.lvl";
    b.character_states[0].health = 3;

    EXPECT_EQ(a.level_info[0].medals_got, (std::vector<bool>{true, false}));
    EXPECT_EQ(a.user_data.store[0].data[0].value, "v");
    EXPECT_EQ(a.gotten_stars[0].first, "a.lvl");
    EXPECT_EQ(a.character_states[0].health, 1u);

    b = a;
    expectSameProgress(a, b);
}
