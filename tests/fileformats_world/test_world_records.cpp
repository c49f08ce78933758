// World-map records, their reset, and the library's world callbacks.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ff_callbacks.h"
#include "wld_callbacks.h"
#include "wld_filedata.h"

namespace
{

// Fills several fields with other values first, so that a reset which skips one of them is
// noticed.
TEST(WorldRecords, NewWorldHasNoElementsAndCountsFromItsStart)
{
    WorldData data;
    data.episode_title = "old";
    data.tiles.push_back(WorldTerrainTile());
    data.events.push_back(WorldEventK7R());
    data.meta_data.bookmarks.push_back(Bookmark());
    data.meta.read_valid = false;
    data.stars_show_policy = 5;

    FileFormats::CreateWorldData(data);

    EXPECT_TRUE(data.episode_title.empty());
    EXPECT_TRUE(data.tiles.empty());
    EXPECT_TRUE(data.events.empty());
    EXPECT_TRUE(data.meta_data.bookmarks.empty());
    EXPECT_TRUE(data.meta.read_valid);
    // The reset value is -1, not 0, and has to match the member's default.
    EXPECT_EQ(data.stars_show_policy, -1);
    // A counter holds the array_id the next element of its kind will get, so a reset world numbers
    // these kinds from 0.
    for (const uint32_t counter :
         {data.tiles_array_id, data.scenery_array_id, data.paths_array_id, data.levels_array_id,
          data.music_boxes_array_id, data.area_rects_array_id, data.layers_array_id})
        EXPECT_EQ(counter, 0u);
    // Events are the exception and begin at 1.
    EXPECT_EQ(data.events_array_id, 1u);
}

// The two resets differ: after CreateWorldData the tile counter is 0, after CreateWorldHeader it
// is 1, the same as in a newly constructed record. Both empty the element lists.
TEST(WorldRecords, HeaderResetPutsCountersBackToOne)
{
    WorldData data;
    FileFormats::CreateWorldData(data);
    data.levels.push_back(WorldLevelTile());
    FileFormats::CreateWorldHeader(data);
    EXPECT_TRUE(data.levels.empty());
    EXPECT_EQ(data.tiles_array_id, 1u);
    EXPECT_EQ(data.layers_array_id, 1u);
}

// List entry i goes to numbered flag i + 1. A list shorter than five leaves the other flags false,
// and entries past the fifth are ignored.
TEST(WorldRecords, LegacyCharacterFlagsFollowTheList)
{
    struct Case
    {
        std::vector<bool> list;
        bool expected[5];
    };
    // In the third row entries four to six are true, but just entry four has a flag to go to, the
    // fifth one.
    const Case cases[] = {
        {{}, {false, false, false, false, false}},
        {{true, false, true}, {true, false, true, false, false}},
        {{false, false, false, false, true, true, true}, {false, false, false, false, true}},
        {{true, true, true, true, true, false, false}, {true, true, true, true, true}},
    };
    for (const Case& c : cases)
    {
        WorldData data;
        // Shows in the rows where the third flag is expected false, such as the empty list: the
        // function has to clear flags, not merely set them.
        data.blocked_character3 = true; // stale value must not survive
        data.blocked_characters = c.list;
        data.charactersToR64();
        const bool got[5] = {data.blocked_character1, data.blocked_character2, data.blocked_character3,
                             data.blocked_character4, data.blocked_character5};
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(got[i], c.expected[i]) << "list size " << c.list.size() << " flag " << i + 1;
    }
}

// Checks the element defaults that are not zero or empty, along with a few that are. Exits and
// goto coordinates use -1 for "not set", because 0 is a value a map can hold.
TEST(WorldRecords, ElementDefaults)
{
    const WorldLevelTile level = FileFormats::CreateWldLevel();
    EXPECT_EQ(level.top_exit, -1);
    EXPECT_EQ(level.left_exit, -1);
    EXPECT_EQ(level.bottom_exit, -1);
    EXPECT_EQ(level.right_exit, -1);
    EXPECT_EQ(level.goto_x, -1);
    EXPECT_EQ(level.goto_y, -1);
    EXPECT_EQ(level.stars_show_policy, -1);
    EXPECT_EQ(level.layer, "Default");
    EXPECT_FALSE(level.game_start);

    // Built by its constructor and not by a Create function; the size starts at 32 by 32 and not
    // at zero.
    const WorldAreaRect rect;
    EXPECT_EQ(rect.w, 32);
    EXPECT_EQ(rect.h, 32);
    EXPECT_EQ(rect.layer, "Default");

    EXPECT_EQ(FileFormats::CreateWldTile().layer, "Default");
    EXPECT_EQ(FileFormats::CreateWldMusicbox().music_file, "");
    EXPECT_EQ(FileFormats::CreateWldPath().id, 0u);
}

// The extended writer leaves out every member equal to these defaults, so a
// wrong default silently drops a value from saved maps.
TEST(WorldRecords, EveryDefaultTheWritersCompareAgainst)
{
    // WorldHead is the record passed to load_head and save_head, apart from WorldData, so both
    // need matching defaults for the fields they share.
    const WorldHead head;
    EXPECT_TRUE(head.episode_title.empty());
    EXPECT_TRUE(head.blocked_characters.empty());
    EXPECT_TRUE(head.intro_level_file.empty());
    EXPECT_TRUE(head.game_over_level.empty());
    EXPECT_FALSE(head.no_map);
    EXPECT_FALSE(head.restart_level);
    EXPECT_EQ(head.stars, 0u);
    EXPECT_TRUE(head.credits.empty());
    EXPECT_TRUE(head.cm_value.empty());
    EXPECT_EQ(head.stars_show_policy, -1);
    EXPECT_TRUE(head.custom_params.empty());
    EXPECT_TRUE(head.config_pack_id.empty());
    EXPECT_EQ(head.engine_feature_level, 0u);
    // Format 0 stands for "not given": load_head then leaves the legacy origin of the world as it
    // was.
    EXPECT_EQ(head.last_format, 0);
    EXPECT_EQ(head.last_format_version, 0u);

    // Constructed directly, with no CreateWorldData call, so these are the defaults of the members
    // themselves.
    const WorldData world;
    EXPECT_TRUE(world.head_k7r.game_over_level.empty());
    // Joined with "or", so a single true flag fails the check; the failure message will not tell
    // which one.
    EXPECT_FALSE(world.head_k7r.k7r_flag_a || world.head_k7r.k7r_flag_d || world.head_k7r.k7r_flag_h);
    EXPECT_EQ(world.head_k7r.k7r_value_a, 0);
    EXPECT_EQ(world.head_k7r.k7r_value_b, 0);
    EXPECT_TRUE(world.meta.read_valid);
    EXPECT_FALSE(world.no_map || world.restart_level || world.blocked_character1 || world.blocked_character5);
    EXPECT_EQ(world.stars, 0u);
    EXPECT_EQ(world.stars_show_policy, -1);
    EXPECT_TRUE(world.credits.empty() && world.credits_line1.empty() && world.credits_line5.empty());
    EXPECT_TRUE(world.cm_value.empty() && world.custom_params.empty() && world.intro_level_file.empty());
    // Without a reset the counters start at 1, for events and the other kinds alike.
    // CreateWorldData is what moves the others to 0.
    for (const uint32_t counter : {world.tiles_array_id, world.scenery_array_id, world.paths_array_id,
                                   world.levels_array_id, world.music_boxes_array_id,
                                   world.area_rects_array_id, world.layers_array_id, world.events_array_id})
        EXPECT_EQ(counter, 1u);

    const WorldScenery scene;
    EXPECT_EQ(scene.x, 0);
    EXPECT_EQ(scene.y, 0);
    EXPECT_EQ(scene.id, 0u);
    EXPECT_EQ(scene.gfx_dx, 0);
    EXPECT_EQ(scene.gfx_dy, 0);
    EXPECT_EQ(scene.layer, "Default");
    EXPECT_EQ(WorldPathTile().layer, "Default");
    EXPECT_EQ(WorldMusicBox().layer, "Default");
    EXPECT_EQ(WorldMusicBox().id, 0u);

    // Width and height are left to ElementDefaults, where both are 32.
    const WorldAreaRect rect;
    EXPECT_EQ(rect.x, 0);
    EXPECT_EQ(rect.y, 0);
    EXPECT_EQ(rect.music_id, 0u);
    EXPECT_TRUE(rect.music_file.empty());
    EXPECT_EQ(rect.flags, 0u);
    EXPECT_EQ(rect.tp_value, 0u);
    EXPECT_TRUE(rect.event_et.empty() && rect.event_eb.empty() && rect.event_ew.empty() &&
                rect.event_ea.empty());
    EXPECT_TRUE(rect.meta.custom_params.empty());

    // The -1 defaults of exits, goto position and star policy are covered by ElementDefaults; here
    // come the members that start as zero, false or empty.
    const WorldLevelTile level;
    EXPECT_EQ(level.id, 0u);
    EXPECT_EQ(level.enter_warp, 0u);
    EXPECT_TRUE(level.level_file.empty() && level.title.empty());
    EXPECT_FALSE(level.always_visible || level.path_background || level.big_path_background ||
                 level.k7r_flag);
    EXPECT_EQ(level.k7r_value, 0);
    EXPECT_TRUE(level.enter_conditions.empty() && level.movement.nodes.empty() &&
                level.movement.lines.empty());
    // The entries exist from the start, so it is their contents that must be empty, not the
    // container.
    for (const WorldLevelTile::OpenCondition& c : level.open_conditions)
        EXPECT_TRUE(c.values.empty() && c.expression.empty());

    const WorldLayer layer;
    EXPECT_TRUE(layer.name.empty());
    EXPECT_FALSE(layer.hidden);

    // The default of an event's layer_moves is an empty list, so the defaults of a single move are
    // checked on one built separately.
    const WorldEventK7R event;
    EXPECT_EQ(event.k7r_byte1, 0u);
    EXPECT_EQ(event.k7r_int9, 0);
    EXPECT_TRUE(event.layer_moves.empty());
    const WorldEventK7R_LayerMove move;
    EXPECT_EQ(move.mode, 0);
    EXPECT_EQ(move.value1, 0.0);
    EXPECT_TRUE(move.expression3.empty());

    const WorldItemSetupK7R setup;
    EXPECT_EQ(setup.type, LevelItemSetupK7R::ITEM_UNSPECIFIED);
    EXPECT_EQ(setup.id, 0);
    EXPECT_TRUE(setup.data.empty());
}

// Changes the source after copying and expects the copy to keep its old values. Storage shared
// between the two tiles would let the changes show through.
TEST(WorldRecords, LevelTileCopiesItsConditionsAndMovementDeeply)
{
    WorldLevelTile a;
    a.open_conditions[2].values = {1, 2, 3};
    a.open_conditions[2].expression = "x > 1";
    a.enter_conditions.push_back({"a", "b"});
    a.movement.nodes.push_back({4, 5, 6});
    a.movement.lines.push_back({0, 1});

    WorldLevelTile b = a;
    // The three changes cover growing a list, replacing a string inside an element and overwriting
    // a number inside one.
    a.open_conditions[2].values.push_back(9);
    a.enter_conditions[0].text_a = "changed";
    a.movement.nodes[0].x = 99;

    EXPECT_EQ(b.open_conditions[2].values, (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(b.open_conditions[2].expression, "x > 1");
    EXPECT_EQ(b.enter_conditions[0].text_a, "a");
    EXPECT_EQ(b.movement.nodes[0].x, 4);
    ASSERT_EQ(b.movement.lines.size(), 1u);
}

// ---- load callbacks ----

TEST(WorldCallbacks, ElementsAreNumberedPerKind)
{
    WorldData data;
    // Needed for the numbers below: on a record that was only constructed the counters stand at 1,
    // and the first tile would get array_id 1.
    FileFormats::CreateWorldData(data);
    const WorldLoadCallbacks cb = QelFL_make_load_callbacks(data);
    // The callbacks hold the address of the record, not a copy, so the record must stay alive and
    // in place while they are used.
    ASSERT_EQ(cb.userdata, &data);

    WorldTerrainTile tile;
    WorldLevelTile level;
    WorldEventK7R event;
    WorldLayer layer;
    WorldAreaRect rect;
    cb.load_tile(cb.userdata, tile);
    cb.load_tile(cb.userdata, tile);
    cb.load_level(cb.userdata, level);
    cb.load_eventK7R(cb.userdata, event);
    cb.load_eventK7R(cb.userdata, event);
    cb.load_layerK7R(cb.userdata, layer);
    cb.load_arearect(cb.userdata, rect);

    ASSERT_EQ(data.tiles.size(), 2u);
    // The two numbers have different sources: array_id comes from the counter of its kind, index
    // from the position in the list.
    EXPECT_EQ(data.tiles[0].meta.array_id, 0u);
    EXPECT_EQ(data.tiles[0].meta.index, 0u);
    EXPECT_EQ(data.tiles[1].meta.array_id, 1u);
    EXPECT_EQ(data.tiles[1].meta.index, 1u);
    ASSERT_EQ(data.levels.size(), 1u);
    EXPECT_EQ(data.levels[0].meta.array_id, 0u);
    // kept: fork events count from 1
    ASSERT_EQ(data.events.size(), 2u);
    // Here the two drift apart: the first event has array_id 1 but index 0.
    EXPECT_EQ(data.events[0].meta.array_id, 1u);
    EXPECT_EQ(data.events[0].meta.index, 0u);
    EXPECT_EQ(data.events[1].meta.array_id, 2u);
    EXPECT_EQ(data.events[1].meta.index, 1u);
    EXPECT_EQ(data.layers[0].meta.array_id, 0u);
    EXPECT_EQ(data.area_rects[0].meta.array_id, 0u);
    // Each counter is left at the next free number: two tiles from 0 give 2, two events from 1
    // give 3, and scenery, which had no element, stays at 0.
    EXPECT_EQ(data.tiles_array_id, 2u);
    EXPECT_EQ(data.events_array_id, 3u);
    EXPECT_EQ(data.scenery_array_id, 0u);
}

// Format 1 marks the world as legacy, 2 clears the mark, and 0 keeps what was there. The last two
// rows try 0 with both starting values, since one alone could not tell "kept" from "set".
TEST(WorldCallbacks, HeaderFormatDecidesLegacyOrigin)
{
    struct Case
    {
        int32_t format;
        bool before;
        bool after;
    };
    const Case cases[] = {{1, false, true}, {2, true, false}, {0, true, true}, {0, false, false}};
    for (const Case& c : cases)
    {
        WorldData data;
        data.meta.ruvo64_origin = c.before;
        const WorldLoadCallbacks cb = QelFL_make_load_callbacks(data);
        WorldHead head;
        head.last_format = c.format;
        head.last_format_version = 33;
        head.episode_title = "Title";
        head.game_over_level = "over.lvl";
        head.config_pack_id = "pack";
        head.engine_feature_level = 4;
        head.blocked_characters = {false, true};
        cb.load_head(cb.userdata, head);
        EXPECT_EQ(data.meta.ruvo64_origin, c.after) << "format " << c.format;
        // The header keeps the format as a signed number and the meta record as an unsigned one,
        // hence the cast.
        EXPECT_EQ(data.meta.last_format, static_cast<uint32_t>(c.format));
        EXPECT_EQ(data.meta.last_format_version, 33u);
        EXPECT_EQ(data.episode_title, "Title");
        // The header's fields spread over three places: the title goes to the world itself, the
        // game-over level to head_k7r, and the pack id and feature level to meta.
        EXPECT_EQ(data.head_k7r.game_over_level, "over.lvl");
        EXPECT_EQ(data.meta.config_pack_id, "pack");
        EXPECT_EQ(data.meta.engine_feature_level, 4u);
        // load_head also fills the numbered flags from the list {false, true}, so no separate
        // charactersToR64 call is needed after it.
        EXPECT_FALSE(data.blocked_character1);
        EXPECT_TRUE(data.blocked_character2);
    }
}

// This callback record serves callers that want nothing but the header. The element handlers are
// null, and load_head ends the read by throwing.
TEST(WorldCallbacks, HeaderOnlyRecordStoresTheHeaderAndStops)
{
    WorldData data;
    const WorldLoadCallbacks cb = QelFL_make_header_load_callbacks(data);
    EXPECT_NE(cb.on_error, nullptr);
    EXPECT_EQ(cb.load_tile, nullptr);
    EXPECT_EQ(cb.load_level, nullptr);
    EXPECT_EQ(cb.load_bookmark, nullptr);
    WorldHead head;
    head.episode_title = "Only";
    // The exception is the normal way out here, not an error. The header has to be stored before
    // the throw, which the title check below confirms.
    EXPECT_THROW(cb.load_head(cb.userdata, head), Qel_FileFormats_misc::callback_interrupt);
    EXPECT_EQ(data.episode_title, "Only");
}

// The handlers take their argument by reference and move the text out of it, so a caller must fill
// the object again before using it for the next element.
TEST(WorldCallbacks, MovedArgumentsComeBackEmpty)
{
    WorldData data;
    const WorldLoadCallbacks cb = QelFL_make_load_callbacks(data);

    Bookmark bm;
    bm.bookmark_name = "mark";
    bm.x = 1.5;
    bm.y = -2;
    cb.load_bookmark(cb.userdata, bm);
    // Checks the caller's object, not the stored one: the name has moved into the world's list.
    EXPECT_TRUE(bm.bookmark_name.empty());
    ASSERT_EQ(data.meta_data.bookmarks.size(), 1u);
    EXPECT_EQ(data.meta_data.bookmarks[0].bookmark_name, "mark");
    EXPECT_EQ(data.meta_data.bookmarks[0].x, 1.5);

    std::string line = "unknown line";
    cb.load_junk_line(cb.userdata, line);
    EXPECT_TRUE(line.empty());
    ASSERT_EQ(data.junk_lines.size(), 1u);
    EXPECT_EQ(data.junk_lines[0], "unknown line");

    CrashData crash;
    // Passed as false on purpose: receiving crash data is itself what marks it as used, whatever
    // the caller put in the flag.
    crash.used = false;
    crash.file_name = "crashed";
    cb.load_crash_data(cb.userdata, crash);
    EXPECT_TRUE(data.meta_data.crash.used);
    EXPECT_EQ(data.meta_data.crash.file_name, "crashed");
}

// After an error the world record alone tells what went wrong: read_valid turns false, and
// message, line text and line number are taken over into meta.
TEST(WorldCallbacks, ErrorMovesIntoTheMeta)
{
    WorldData data;
    const WorldLoadCallbacks cb = QelFL_make_load_callbacks(data);
    FileFormatsError err;
    err.message = "broken";
    err.line_text = "bad line";
    err.line_number = 12;
    cb.on_error(cb.userdata, err);
    EXPECT_FALSE(data.meta.read_valid);
    EXPECT_EQ(data.meta.error_message, "broken");
    EXPECT_EQ(data.meta.error_line_text, "bad line");
    EXPECT_EQ(data.meta.error_line_number, 12);
}

// ---- save callbacks ----

TEST(WorldCallbacks, SaveHeadEmptiesAllFalseCharacterList)
{
    // The three values sit in different parts of the world, and save_head gathers them into one
    // header, the reverse of load_head.
    WorldData data;
    data.episode_title = "T";
    data.head_k7r.game_over_level = "go";
    data.meta.config_pack_id = "cp";
    const WorldSaveCallbacks cb = QelFL_make_save_callbacks(data);
    // Unlike the load callbacks, the ones for saving come without an error handler.
    EXPECT_EQ(cb.on_error, nullptr);

    WorldHead head;
    // A leftover value that save_head must overwrite with 0, whatever the caller's header held.
    head.last_format = 7;
    // A list with no true entry blocks nobody, the same as an empty list. Handing it over empty
    // makes it equal to the header's default.
    data.blocked_characters = {false, false};
    ASSERT_TRUE(cb.save_head(cb.userdata, head, 0));
    EXPECT_TRUE(head.blocked_characters.empty());
    EXPECT_EQ(head.last_format, 0);
    EXPECT_EQ(head.episode_title, "T");
    EXPECT_EQ(head.game_over_level, "go");
    EXPECT_EQ(head.config_pack_id, "cp");

    // One true entry is enough to keep the whole list, including the false one at its end, so
    // positions and length are unchanged.
    data.blocked_characters = {false, true, false};
    ASSERT_TRUE(cb.save_head(cb.userdata, head, 0));
    EXPECT_EQ(head.blocked_characters, (std::vector<bool>{false, true, false}));
    // There is one header, so index 1 gives false.
    EXPECT_FALSE(cb.save_head(cb.userdata, head, 1));
}

// A save handler copies the element at the index into the caller's object and returns true, or
// returns false past the end. A caller can therefore count up from 0 until it gets false, without
// knowing the length.
TEST(WorldCallbacks, SaveHandlersStopAtTheListEnd)
{
    WorldData data;
    const WorldSaveCallbacks cb = QelFL_make_save_callbacks(data);
    WorldTerrainTile tile;
    // With an empty list the very first index already ends the loop.
    EXPECT_FALSE(cb.save_tile(cb.userdata, tile, 0));

    WorldLevelTile a;
    a.level_file = "a.lvl";
    a.meta.custom_params = "x";
    data.levels.push_back(a);
    WorldLevelTile out;
    ASSERT_TRUE(cb.save_level(cb.userdata, out, 0));
    EXPECT_EQ(out.level_file, "a.lvl");
    // The meta part is copied along with the tile, so custom parameters reach the writer.
    EXPECT_EQ(out.meta.custom_params, "x");
    EXPECT_FALSE(cb.save_level(cb.userdata, out, 1));

    CrashData crash;
    // Crash data is a single optional entry: index 0 is refused until its used flag is set, and
    // index 1 is refused even then.
    EXPECT_FALSE(cb.save_crash_data(cb.userdata, crash, 0));
    data.meta_data.crash.used = true;
    EXPECT_TRUE(cb.save_crash_data(cb.userdata, crash, 0));
    EXPECT_FALSE(cb.save_crash_data(cb.userdata, crash, 1));

    WorldHeadK7R k7r;
    // This header has no used flag, so index 0 succeeds even on a world where nothing was set, and
    // index 1 ends it.
    EXPECT_TRUE(cb.save_headK7R(cb.userdata, k7r, 0));
    EXPECT_FALSE(cb.save_headK7R(cb.userdata, k7r, 1));
}

} // namespace
