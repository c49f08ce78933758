// Defaults of the save records and of the two constructors the readers start from.

#include <gtest/gtest.h>

#include <tuple>

#include "save_filedata.h"
#include "save_test_support.h"

TEST(SaveRecords, DefaultSaveIsEmptyButAFreshSaveHasThreeLivesAndOnePlayer)
{
    // The plain constructor gives zeros and empty lists; the starting values of a game come only
    // from CreateGameSaveData.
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
    // the first character starts in the record's own default state
    EXPECT_EQ(fresh.character_states[0], saveCharState());
    EXPECT_EQ(fresh.character_states[0].id, 1u);
    // The single entry matches the id of the one character state checked above.
    EXPECT_EQ(fresh.player_characters, std::vector<uint32_t>{1});
    EXPECT_TRUE(fresh.visible_levels.empty());
    EXPECT_TRUE(fresh.level_info.empty());
}

// A header read alone and a fresh save start from the same progress: every
// member of the header equals its namesake in a fresh save (the build checks
// that the list names every header member).
TEST(SaveRecords, HeaderStartsWhereAFreshSaveStarts)
{
    // The tie holds references and is compared by position, so this list and the one for the full
    // save must name the same members in the same order.
    const auto head = [](const GamesaveHead& v)
    {
        return std::tie(v.lives, v.hundreds, v.coins, v.points, v.total_stars, v.value_tf, v.value_sr,
                        v.value_sw, v.world_pos_x, v.world_pos_y, v.hub_warp, v.hub_level_file, v.music_id,
                        v.music_file, v.game_completed, v.total_items);
    };
    // A member added to the header but not to the list above breaks the build here. The temporary
    // sits inside decltype and is never evaluated, so no dangling reference arises.
    static_assert(std::tuple_size<decltype(head(GamesaveHead()))>::value ==
                      TestSupport::memberCount<GamesaveHead>(),
                  "every header member is listed");
    const GamesaveData fresh = FileFormats::CreateGameSaveData();
    const auto data = [](const GamesaveData& v)
    {
        return std::tie(v.lives, v.hundreds, v.coins, v.points, v.total_stars, v.value_tf, v.value_sr,
                        v.value_sw, v.world_pos_x, v.world_pos_y, v.hub_warp, v.hub_level_file, v.music_id,
                        v.music_file, v.game_completed, v.total_items);
    };
    const GamesaveHead h;
    // On failure the message gives the position in the two lists, as the members have no names at
    // run time.
    EXPECT_TRUE(head(h) == data(fresh))
        << "first differing member: #" << TestSupport::firstDifference(head(h), data(fresh));
    EXPECT_EQ(h.lives, 3);

    const saveUserData::DataSection s;
    EXPECT_EQ(s.name, "default");
    EXPECT_TRUE(s.location == 0 && s.location_name.empty() && s.data.empty());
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

    // The changes below reach into each kind of nesting: a list inside a list element, a string
    // three levels down, a pair and a plain number. If the copy shared storage with its source,
    // the checks on the source would fail.
    GamesaveData b = a;
    b.level_info[0].medals_got[1] = true;
    b.user_data.store[0].data[0].value = "changed";
    b.gotten_stars[0].first = "b.lvl";
    b.character_states[0].health = 3;

    EXPECT_EQ(a.level_info[0].medals_got, (std::vector<bool>{true, false}));
    EXPECT_EQ(a.user_data.store[0].data[0].value, "v");
    EXPECT_EQ(a.gotten_stars[0].first, "a.lvl");
    EXPECT_EQ(a.character_states[0].health, 1u);

    // Assigning over a record that already holds different data must replace all of it, nested
    // lists included.
    b = a;
    expectSameProgress(a, b);
}
