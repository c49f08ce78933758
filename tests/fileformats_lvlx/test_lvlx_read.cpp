// Reading extended-format levels: every key of every section, the three kinds
// of input, header-only reads and the error reports of broken files.

#include <SDL2/SDL_rwops.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "lvl_callbacks.h"
#include "lvlx_file.h"
#include "lvlx_test_support.h"
#include "support/temp_dir.h"

using namespace lvlx_test;

namespace
{

// The text of everyKeyLevel() is read once, and the checks then go through the resulting level.
// Neighbouring numbers mostly differ, such as 5, 6 and 7 for an NPC's contents, special_data and
// special_data2, so a value stored in the wrong member is noticed. List sizes are checked with
// ASSERT, which leaves the test, because indexing a list that is too short would be undefined
// behaviour.
TEST(LvlxRead, EveryKeyOfEverySectionLandsInItsMember)
{
    LevelData d;
    ASSERT_TRUE(readText(everyKeyLevel(), d)) << d.meta.error_message;
    EXPECT_TRUE(d.meta.read_valid);

    EXPECT_EQ(d.title, "Every key");
    EXPECT_EQ(d.stars, 3);
    EXPECT_EQ(d.header_level_file, "next.lvlx");
    EXPECT_EQ(d.header_level_warp, 2u);
    EXPECT_EQ(d.name_overrides, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(d.custom_params, "hx");
    EXPECT_EQ(d.meta.config_pack_id, "pack");
    EXPECT_EQ(d.meta.engine_feature_level, 7u);
    EXPECT_EQ(d.music_files, (std::vector<std::string>{"m1.ogg", "m2.ogg"}));

    const CrashData& c = d.meta_data.crash;
    EXPECT_TRUE(c.used);
    EXPECT_TRUE(c.untitled);
    EXPECT_TRUE(c.modified);
    EXPECT_EQ(c.format_id, 1);
    EXPECT_EQ(c.format_version, 60u);
    EXPECT_EQ(c.file_name, "crash");
    EXPECT_EQ(c.path, "/tmp/c");
    EXPECT_EQ(c.full_path, "/tmp/c/crash.lvl");

    ASSERT_EQ(d.meta_data.bookmarks.size(), 1u);
    EXPECT_EQ(d.meta_data.bookmarks[0].bookmark_name, "start");
    EXPECT_DOUBLE_EQ(d.meta_data.bookmarks[0].x, 32.5);
    EXPECT_DOUBLE_EQ(d.meta_data.bookmarks[0].y, -16.0);

    // The size stays at the 21 sections that an empty input also gives: a section record fills the
    // entry with its own number instead of being appended, so section 2 is found at index 2.
    ASSERT_EQ(d.sections.size(), 21u);
    const LevelSection& s = d.sections[2];
    EXPECT_EQ(s.id, 2);
    EXPECT_EQ(s.size_left, -200000);
    EXPECT_EQ(s.size_right, -199200);
    EXPECT_EQ(s.size_top, -200600);
    EXPECT_EQ(s.size_bottom, -200000);
    EXPECT_EQ(s.music_id, 5u);
    EXPECT_EQ(s.music_file, "music.ogg");
    EXPECT_EQ(s.background, 7u);
    EXPECT_EQ(s.lt_value, 3);
    EXPECT_EQ(s.me_value, 4);
    EXPECT_TRUE(s.wrap_h && s.wrap_v && s.off_screen_exit && s.scroll_right_only && s.scroll_left_only &&
                s.scroll_down_only && s.scroll_up_only && s.underwater);
    EXPECT_EQ(s.custom_params, "sx");
    EXPECT_EQ(s.position_x, -200010);
    EXPECT_EQ(s.position_y, -200610);

    ASSERT_EQ(d.start_points.size(), 1u);
    EXPECT_EQ(d.start_points[0].id, 1u);
    EXPECT_EQ(d.start_points[0].x, 64);
    EXPECT_EQ(d.start_points[0].y, -512);
    EXPECT_EQ(d.start_points[0].direction, -1);

    ASSERT_EQ(d.blocks.size(), 1u);
    const LevelBlock& b = d.blocks[0];
    EXPECT_EQ(b.id, 4u);
    EXPECT_EQ(b.x, -32);
    EXPECT_EQ(b.y, 64);
    EXPECT_EQ(b.w, 32);
    EXPECT_EQ(b.h, 48);
    EXPECT_EQ(b.contents, -5);
    EXPECT_TRUE(b.invisible && b.slippery && b.as_flag);
    EXPECT_EQ(b.layer, "Blocks");
    EXPECT_EQ(b.event_destroy, "evD");
    EXPECT_EQ(b.event_hit, "evH");
    EXPECT_EQ(b.event_layer_empty, "evE");
    EXPECT_EQ(b.special_data, 11);
    EXPECT_EQ(b.special_data2, 12);
    EXPECT_EQ(b.gfx_name, "gfx");
    EXPECT_EQ(b.gfx_dx, 3);
    EXPECT_EQ(b.gfx_dy, -4);
    EXPECT_EQ(b.cs_value, 9);
    EXPECT_EQ(b.ma_value, 10u);
    EXPECT_EQ(b.meta.custom_params, "bx");

    ASSERT_EQ(d.bgo.size(), 1u);
    const LevelBGO& g = d.bgo[0];
    EXPECT_EQ(g.id, 8u);
    EXPECT_EQ(g.x, 1);
    EXPECT_EQ(g.y, 2);
    EXPECT_DOUBLE_EQ(g.z_offset, 0.5);
    EXPECT_EQ(g.z_mode, 2);
    EXPECT_EQ(g.ruvo64_sp, 30);
    EXPECT_EQ(g.layer, "Back");
    EXPECT_EQ(g.gfx_dx, 5);
    EXPECT_EQ(g.gfx_dy, 6);
    EXPECT_EQ(g.meta.custom_params, "gx");

    ASSERT_EQ(d.npc.size(), 1u);
    const LevelNPC& n = d.npc[0];
    EXPECT_EQ(n.id, 97u);
    EXPECT_EQ(n.x, 100);
    EXPECT_EQ(n.y, 200);
    EXPECT_EQ(n.direction, 1);
    EXPECT_EQ(n.contents, 5);
    EXPECT_EQ(n.special_data, 6);
    EXPECT_EQ(n.special_data2, 7);
    EXPECT_TRUE(n.generator);
    EXPECT_EQ(n.generator_type, 2);
    EXPECT_EQ(n.generator_direction, 3);
    EXPECT_EQ(n.generator_period, 25);
    // The member holds a real line break. In the file it is a backslash and an n, because a record
    // must stay on one line; PlacedObjectLinesAndEscapes shows the writing side.
    EXPECT_EQ(n.message, "Hello, world\nbye");
    EXPECT_TRUE(n.friendly && n.no_move && n.legacy_boss && n.gfx_autoscale);
    EXPECT_EQ(n.layer, "Foes");
    EXPECT_EQ(n.attach_layer, "Att");
    EXPECT_EQ(n.event_activate, "ea");
    EXPECT_EQ(n.event_die, "ed");
    EXPECT_EQ(n.event_talk, "et");
    EXPECT_EQ(n.event_layer_empty, "ee");
    EXPECT_EQ(n.event_eg, "eg");
    EXPECT_EQ(n.event_eo, "eo");
    EXPECT_EQ(n.event_ef, "ef");
    EXPECT_EQ(n.sv_name, "sv");
    EXPECT_EQ(n.gfx_name, "ngfx");
    EXPECT_EQ(n.gfx_dx, 1);
    EXPECT_EQ(n.gfx_dy, 2);
    EXPECT_EQ(n.override_width, 40);
    EXPECT_EQ(n.override_height, 50);
    EXPECT_EQ(n.wgt_value, 3);
    EXPECT_EQ(n.wgs_value, 4);
    EXPECT_DOUBLE_EQ(n.generator_angle, 45.0);
    EXPECT_EQ(n.generator_gb, 2);
    EXPECT_DOUBLE_EQ(n.generator_angle_range, 90.0);
    EXPECT_DOUBLE_EQ(n.generator_speed, 2.5);
    EXPECT_EQ(n.meta.custom_params, "nx");

    ASSERT_EQ(d.physenv.size(), 1u);
    const LevelPhysEnv& p = d.physenv[0];
    EXPECT_EQ(p.env_type, 1);
    EXPECT_EQ(p.x, 10);
    EXPECT_EQ(p.y, 20);
    EXPECT_EQ(p.w, 30);
    EXPECT_EQ(p.h, 40);
    EXPECT_EQ(p.layer, "Water");
    EXPECT_DOUBLE_EQ(p.friction, 0.25);
    EXPECT_DOUBLE_EQ(p.accel_direct, 90.0);
    EXPECT_DOUBLE_EQ(p.accel, 1.5);
    EXPECT_DOUBLE_EQ(p.max_velocity, 8.0);
    EXPECT_EQ(p.event_eo, "pe");
    EXPECT_EQ(p.meta.custom_params, "px");

    ASSERT_EQ(d.doors.size(), 3u);
    const LevelDoor& w = d.doors[0];
    EXPECT_EQ(w.entrance_x, 1);
    EXPECT_EQ(w.entrance_y, 2);
    EXPECT_EQ(w.exit_x, 3);
    EXPECT_EQ(w.exit_y, 4);
    EXPECT_EQ(w.entrance_length, 64u);
    EXPECT_EQ(w.exit_length, 16u);
    EXPECT_EQ(w.entrance_height, 48u);
    EXPECT_EQ(w.exit_height, 8u);
    EXPECT_EQ(w.type, 1);
    EXPECT_EQ(w.entrance_direction, 3);
    EXPECT_EQ(w.exit_direction, 4);
    EXPECT_EQ(w.world_x, 5);
    EXPECT_EQ(w.world_y, 6);
    EXPECT_EQ(w.level_file, "other.lvlx");
    EXPECT_EQ(w.target_warp, 2);
    EXPECT_EQ(w.stars, 3);
    EXPECT_EQ(w.stars_message, "Need stars");
    EXPECT_TRUE(w.no_vehicles && w.hide_star_count && w.allow_items && w.locked && w.lb_flag &&
                w.hide_start_scene && w.al_flag && w.sr_flag && w.need_floor && w.cannon_exit && w.two_way);
    EXPECT_EQ(w.transition_effect, 2);
    EXPECT_DOUBLE_EQ(w.cannon_exit_speed, 12.5);
    EXPECT_EQ(w.layer, "Warps");
    EXPECT_EQ(w.event_enter, "enter");
    EXPECT_EQ(w.event_exit, "exit");
    EXPECT_EQ(w.meta.custom_params, "dx");
    EXPECT_FALSE(w.level_entrance);
    EXPECT_FALSE(w.level_exit);
    // A level entrance has no entrance here: it takes the exit's place.
    EXPECT_TRUE(d.doors[1].level_entrance);
    EXPECT_EQ(d.doors[1].entrance_x, 9);
    EXPECT_EQ(d.doors[1].entrance_y, 10);
    // A level exit has no exit here: it takes the entrance's place.
    EXPECT_TRUE(d.doors[2].level_exit);
    EXPECT_EQ(d.doors[2].exit_x, 11);
    EXPECT_EQ(d.doors[2].exit_y, 12);

    // The file's "Default" replaces the built-in one in place; "Blocks" is new.
    ASSERT_EQ(d.layers.size(), 4u);
    EXPECT_EQ(d.layers[0].name, "Default");
    EXPECT_TRUE(d.layers[0].locked);
    EXPECT_FALSE(d.layers[0].hidden);
    EXPECT_EQ(d.layers[3].name, "Blocks");
    EXPECT_TRUE(d.layers[3].hidden && d.layers[3].locked);

    // The three built-in events keep indexes 0 to 2, so the file's own event is appended at index
    // 3.
    ASSERT_EQ(d.events.size(), 4u);
    const LevelRuvo64Event& e = d.events[3];
    EXPECT_EQ(e.name, "Boom");
    EXPECT_EQ(e.message, "msg");
    EXPECT_EQ(e.sound_id, 3);
    EXPECT_EQ(e.end_game, 1);
    EXPECT_EQ(e.layers_hide, (std::vector<std::string>{"Blocks"}));
    EXPECT_EQ(e.layers_show, (std::vector<std::string>{"Back"}));
    EXPECT_EQ(e.layers_toggle, (std::vector<std::string>{"Foes", "Water"}));
    ASSERT_EQ(e.sets.size(), 3u);
    const LevelEvent_Sets& s0 = e.sets[0];
    EXPECT_EQ(s0.id, 0);
    EXPECT_EQ(s0.position_left, -2);
    EXPECT_EQ(s0.position_top, 10);
    EXPECT_EQ(s0.position_bottom, 20);
    EXPECT_EQ(s0.position_right, 30);
    EXPECT_EQ(s0.expression_pos_x, "x");
    EXPECT_EQ(s0.expression_pos_y, "y");
    EXPECT_EQ(s0.expression_pos_w, "w");
    EXPECT_EQ(s0.expression_pos_h, "h");
    EXPECT_EQ(s0.music_id, 3);
    EXPECT_EQ(s0.music_file, "f.ogg");
    EXPECT_EQ(s0.me_value, 2);
    EXPECT_EQ(s0.background_id, 4);
    EXPECT_TRUE(s0.autoscroll);
    EXPECT_EQ(s0.autoscroll_style, 1);
    ASSERT_EQ(s0.autoscroll_path.size(), 2u);
    // The file has a flat row of integers that is cut into path entries; 5 in value0 and 8 in
    // value3 of the second entry check where that entry begins.
    EXPECT_EQ(s0.autoscroll_path[1].value0, 5);
    EXPECT_EQ(s0.autoscroll_path[1].value3, 8);
    EXPECT_FLOAT_EQ(s0.autoscroll_x, 1.5f);
    EXPECT_FLOAT_EQ(s0.autoscroll_y, 2.5f);
    EXPECT_EQ(s0.expression_autoscroll_x, "ax");
    EXPECT_EQ(s0.expression_autoscroll_y, "ay");
    EXPECT_FALSE(s0.legacy_values);
    // The gap before section 2 is filled with a default entry of its own number.
    EXPECT_EQ(e.sets[1].id, 1);
    EXPECT_EQ(e.sets[1].music_id, -1);
    // The value -2 differs from the default -1, so this entry must have come from the file and not
    // from the filling of the gap.
    EXPECT_EQ(e.sets[2].music_id, -2);
    ASSERT_EQ(e.move_layers.size(), 1u);
    EXPECT_EQ(e.move_layers[0].name, "Foes");
    EXPECT_DOUBLE_EQ(e.move_layers[0].speed_x, 1.25);
    EXPECT_EQ(e.move_layers[0].expression_x, "ex");
    EXPECT_DOUBLE_EQ(e.move_layers[0].speed_y, -2.0);
    EXPECT_EQ(e.move_layers[0].expression_y, "ey");
    EXPECT_EQ(e.move_layers[0].move_way, 1);
    ASSERT_EQ(e.spawn_npc.size(), 1u);
    const LevelEvent_SpawnNPC& sn = e.spawn_npc[0];
    EXPECT_EQ(sn.id, 5);
    EXPECT_EQ(sn.x, 1);
    EXPECT_EQ(sn.expression_x, "a");
    EXPECT_EQ(sn.y, 2);
    EXPECT_EQ(sn.expression_y, "b");
    EXPECT_DOUBLE_EQ(sn.speed_x, 3.0);
    EXPECT_EQ(sn.expression_sx, "c");
    EXPECT_DOUBLE_EQ(sn.speed_y, 4.0);
    EXPECT_EQ(sn.expression_sy, "d");
    EXPECT_EQ(sn.special, 6);
    ASSERT_EQ(e.spawn_effects.size(), 1u);
    const LevelEvent_SpawnEffect& se = e.spawn_effects[0];
    EXPECT_EQ(se.id, 7);
    EXPECT_EQ(se.x, 1);
    EXPECT_EQ(se.expression_x, "a");
    EXPECT_EQ(se.y, 2);
    EXPECT_EQ(se.expression_y, "b");
    EXPECT_DOUBLE_EQ(se.speed_x, 3.0);
    EXPECT_EQ(se.expression_sx, "c");
    EXPECT_DOUBLE_EQ(se.speed_y, 4.0);
    EXPECT_EQ(se.expression_sy, "d");
    EXPECT_EQ(se.fp_value, 2);
    EXPECT_EQ(se.time_to_live, 100);
    EXPECT_TRUE(se.gt_flag);
    ASSERT_EQ(e.update_variables.size(), 1u);
    EXPECT_EQ(e.update_variables[0].name, "v");
    EXPECT_EQ(e.update_variables[0].newval, "10");
    EXPECT_EQ(e.trigger_script, "scr");
    EXPECT_EQ(e.trigger_api_id, 5);
    EXPECT_TRUE(e.timer.running);
    EXPECT_EQ(e.timer.count, 30);
    EXPECT_DOUBLE_EQ(e.timer.interval, 500.0);
    EXPECT_EQ(e.timer.direction, 1);
    EXPECT_TRUE(e.timer.visible);
    EXPECT_EQ(e.trigger, "Next");
    EXPECT_EQ(e.trigger_delay, 15);
    EXPECT_TRUE(e.no_smoke);
    EXPECT_EQ(e.autostart, 1);
    EXPECT_EQ(e.autostart_condition, "cond");
    // "101010101011": up, left, run, drop, altrun, enable and lock.
    EXPECT_TRUE(e.ctrl_up && !e.ctrl_down && e.ctrl_left && !e.ctrl_right && e.ctrl_run && !e.ctrl_jump &&
                e.ctrl_drop && !e.ctrl_start && e.ctrl_altrun && !e.ctrl_altjump && e.ctrl_enable &&
                e.ctrl_lock);
    EXPECT_EQ(e.move_layer_name, "Foes");
    EXPECT_DOUBLE_EQ(e.layer_speed_x, 1.5);
    EXPECT_DOUBLE_EQ(e.layer_speed_y, -2.0);
    EXPECT_EQ(e.autoscroll_section, 2);
    EXPECT_DOUBLE_EQ(e.autoscroll_x, 0.5);
    EXPECT_DOUBLE_EQ(e.autoscroll_y, -0.5);

    ASSERT_EQ(d.variables.size(), 1u);
    EXPECT_EQ(d.variables[0].name, "v");
    EXPECT_EQ(d.variables[0].value, "1");
    EXPECT_TRUE(d.variables[0].is_global);
    ASSERT_EQ(d.arrays.size(), 1u);
    EXPECT_EQ(d.arrays[0].name, "arr");
    ASSERT_EQ(d.scripts.size(), 1u);
    EXPECT_EQ(d.scripts[0].name, "main");
    EXPECT_EQ(d.scripts[0].language, 1);
    EXPECT_EQ(d.scripts[0].script, "line1\nline2");
    ASSERT_EQ(d.custom_items_k7r.size(), 1u);
    const LevelItemSetupK7R& k = d.custom_items_k7r[0];
    EXPECT_EQ(k.type, LevelItemSetupK7R::ITEM_NPC);
    EXPECT_EQ(k.id, 5);
    ASSERT_EQ(k.data.size(), 2u);
    EXPECT_EQ(k.data[0].key, 3);
    EXPECT_EQ(k.data[0].value, 100);
    EXPECT_EQ(k.data[1].key, 7);
    // Only the key of an entry must not be negative; its value may be, as here. NegativeEntryKey
    // covers the refused side.
    EXPECT_EQ(k.data[1].value, -5);
}

// A block or NPC line starts from a fresh record. The second block gives only its ID, so X, W and
// LR must come out as 0, 0 and "Default" and not as the 5, 32 and "Other" of the line before. A
// reader that reused one object without resetting it would fail here.
TEST(LvlxRead, AbsentKeysTakeTheRecordDefaultsNotThePreviousLine)
{
    LevelData d;
    ASSERT_TRUE(readText("BLOCK\nID:1;X:5;W:32;LR:\"Other\";\nID:2;\nBLOCK_END\n"
                         "NPC\nID:3;D:1;GM:40;\nID:4;\nNPC_END\n"
                         "CUSTOM_ITEMS_K7R\nT:1;D:[];\nCUSTOM_ITEMS_K7R_END\n",
                         d));
    ASSERT_EQ(d.blocks.size(), 2u);
    EXPECT_EQ(d.blocks[1].x, 0);
    EXPECT_EQ(d.blocks[1].w, 0);
    EXPECT_EQ(d.blocks[1].layer, "Default");
    ASSERT_EQ(d.npc.size(), 2u);
    // The defaults of an NPC are not all zero: direction is -1 and the generator period 20, so
    // zeroing a record would not be enough.
    EXPECT_EQ(d.npc[1].direction, -1);
    EXPECT_EQ(d.npc[1].generator_period, 20);
    EXPECT_EQ(d.blocks[0].meta.array_id, 0u);
    EXPECT_EQ(d.blocks[1].meta.array_id, 1u);
    EXPECT_EQ(d.blocks[1].meta.index, 1u);
    ASSERT_EQ(d.custom_items_k7r.size(), 1u);
    // An empty list is valid and gives no entries, unlike a value without a bracket, which is
    // refused with "Missing [".
    EXPECT_TRUE(d.custom_items_k7r[0].data.empty());
}

// Unlike block lines, both lines fill the same record. The later TL replaces "One", while the 4
// stars stay, because the second line does not name SZ.
TEST(LvlxRead, HeaderLinesFillOneRecordDeliveredAtTheEndLine)
{
    LevelData d;
    ASSERT_TRUE(readText("HEAD\nTL:\"One\";SZ:4;\nTL:\"Two\";\nHEAD_END\n", d));
    EXPECT_EQ(d.title, "Two");
    EXPECT_EQ(d.stars, 4);
}

// The callbacks are used directly, since a LevelData would show only the final header and not how
// often it was delivered. A HEAD section without lines still delivers once, and a later HEAD goes
// on from the header as it stands: the third delivery has 2 stars and still the title "A".
TEST(LvlxRead, EveryHeadEndLineDeliversTheHeaderFilledSoFar)
{
    struct Heads
    {
        std::vector<LevelHead> seen;
    } heads;
    LevelLoadCallbacks cb;
    // The callbacks are lambdas without captures, so the collecting object has to reach them
    // through userdata, which comes back as the first argument.
    cb.userdata = &heads;
    cb.load_head = [](void* u, LevelHead& h)
    {
        // A copy keeps the header as it was at this delivery, whatever later sections add.
        static_cast<Heads*>(u)->seen.push_back(h);
        return true;
    };
    std::string text = "HEAD\nHEAD_END\nHEAD\nTL:\"A\";\nHEAD_END\nHEAD\nSZ:2;\nHEAD_END\n";
    Qel_FileFormats_misc::RawTextInput in(&text);
    ASSERT_TRUE(FileFormats::ReadExtendedLvlFile(in, cb));
    ASSERT_EQ(heads.seen.size(), 3u);
    EXPECT_TRUE(heads.seen[0].title.empty());
    EXPECT_EQ(heads.seen[1].title, "A");
    EXPECT_EQ(heads.seen[2].title, "A");
    EXPECT_EQ(heads.seen[2].stars, 2);
}

// An unknown section is passed over up to its own end line without its lines being parsed:
// "anything at all" has neither a key nor a semicolon. An unknown key is passed over together with
// its value, and the reader carries on with the next key of the same line, so X:9 still arrives.
TEST(LvlxRead, UnknownSectionsKeysAndBlankLinesAreSkipped)
{
    LevelData d;
    ASSERT_TRUE(
        readText("   \nFUTURE\nanything at all\nFUTURE_END\n\nBLOCK\nID:1;NEW:\"x\";X:9;\nBLOCK_END\n", d));
    ASSERT_EQ(d.blocks.size(), 1u);
    EXPECT_EQ(d.blocks[0].x, 9);
}

TEST(LvlxRead, EmptyInputGivesTheEmptyLevel)
{
    LevelData d;
    // A leftover title, to check that the read resets the level it is given instead of adding to
    // it.
    d.title = "old";
    ASSERT_TRUE(readText("", d));
    EXPECT_TRUE(d.meta.read_valid);
    EXPECT_FALSE(d.meta.untitled);
    EXPECT_FALSE(d.meta.modified);
    EXPECT_TRUE(d.title.empty());
    EXPECT_EQ(d.sections.size(), 21u);
    EXPECT_EQ(d.layers.size(), 3u);
    EXPECT_EQ(d.events.size(), 3u);
    EXPECT_TRUE(d.meta.file_name.empty());
    EXPECT_TRUE(d.meta.path.empty());
}

// The levels are compared by their written text and not member by member, as file name and path
// belong to the input and differ between the three.
TEST(LvlxRead, FileStringAndStreamInputsGiveTheSameLevel)
{
    const std::string text = everyKeyLevel();
    TestSupport::TempDir dir;
    const std::string path = dir.write("every.lvlx", text);

    LevelData fromFile;
    Qel_FileFormats_misc::TextFileInput file;
    ASSERT_TRUE(file.open(path));
    ASSERT_TRUE(FileFormats::ReadExtendedLvlFile(file, fromFile)) << fromFile.meta.error_message;
    EXPECT_EQ(fromFile.meta.file_name, "every");
    EXPECT_EQ(fromFile.meta.path, dir.path());

    LevelData fromString;
    ASSERT_TRUE(readText(text, fromString));

    LevelData fromStream;
    // SDL reads straight from this memory and makes no copy, so text has to outlive the stream.
    SDL_RWops* rw = SDL_RWFromConstMem(text.data(), static_cast<int>(text.size()));
    ASSERT_NE(rw, nullptr);
    // The path is only a label here: the bytes come from memory, but the level still takes its
    // file name from it, without folder and extension.
    Qel_FileFormats_misc::RWopsTextInput stream(rw, "/levels/every.lvlx");
    ASSERT_TRUE(FileFormats::ReadExtendedLvlFile(stream, fromStream)) << fromStream.meta.error_message;
    EXPECT_EQ(fromStream.meta.file_name, "every");

    // The written text of each is the same: nothing of the content depends on the input.
    const std::string a = writeText(fromFile);
    EXPECT_EQ(writeText(fromString), a);
    EXPECT_EQ(writeText(fromStream), a);
}

TEST(LvlxRead, CarriageReturnsAreDropped)
{
    LevelData d;
    ASSERT_TRUE(readText("HEAD\r\nTL:\"Dos\";\r\nHEAD_END\r\n", d));
    EXPECT_EQ(d.title, "Dos");
}

// ---- header-only reads ----

TEST(LvlxHeader, StopsAtTheHeaderAndDeliversNothingElse)
{
    // A section before HEAD is passed over without being delivered, so the block does not appear.
    // BROKEN comes after HEAD_END and has no end line; the read still succeeds, because it has
    // stopped by then.
    LevelData d;
    ASSERT_TRUE(readHeader("BLOCK\nID:1;\nBLOCK_END\nHEAD\nTL:\"Late\";SZ:2;\nHEAD_END\nBROKEN\n", d));
    EXPECT_EQ(d.title, "Late");
    EXPECT_EQ(d.stars, 2);
    EXPECT_TRUE(d.blocks.empty());
    EXPECT_TRUE(d.meta.read_valid);
}

// A callback can end the read by throwing callback_interrupt, and that counts as success, not as
// an error. The block behind HEAD_END is then not delivered, although a callback for blocks is
// set.
TEST(LvlxHeader, DoesNotReadPastHeadEnd)
{
    struct Count
    {
        int heads = 0;
        int blocks = 0;
    } count;
    LevelLoadCallbacks cb;
    cb.userdata = &count;
    // The return type is spelled out because the body only throws: without a return statement it
    // would be deduced as void, and the lambda would not fit a callback that returns bool.
    cb.load_head = [](void* u, LevelHead&) -> bool
    {
        ++static_cast<Count*>(u)->heads;
        throw Qel_FileFormats_misc::callback_interrupt();
    };
    cb.load_block = [](void* u, LevelBlock&)
    {
        ++static_cast<Count*>(u)->blocks;
        return true;
    };
    std::string text = "HEAD\nTL:\"x\";\nHEAD_END\nBLOCK\nID:1;\nBLOCK_END\n";
    Qel_FileFormats_misc::RawTextInput in(&text);
    EXPECT_TRUE(FileFormats::ReadExtendedLvlFileHeaderT(in, cb));
    EXPECT_EQ(count.heads, 1);
    EXPECT_EQ(count.blocks, 0);
}

// With no HEAD the reader has no place to stop and goes to the end of the text. That is not an
// error; title and stars keep their defaults, and the block met on the way is not delivered.
TEST(LvlxHeader, WithoutHeadReadsToTheEndAndKeepsTheEmptyHeader)
{
    LevelData d;
    ASSERT_TRUE(readHeader("BLOCK\nID:1;\nBLOCK_END\n", d));
    EXPECT_TRUE(d.title.empty());
    EXPECT_EQ(d.stars, 0);
    EXPECT_TRUE(d.blocks.empty());
}

// Passing over a section on the way to the header still needs its end line, so without BLOCK_END
// the header read fails as a full read does.
TEST(LvlxHeader, AnUnterminatedSectionBeforeTheHeaderFails)
{
    LevelData d;
    EXPECT_FALSE(readHeader("BLOCK\nID:1;\n", d));
    EXPECT_FALSE(d.meta.read_valid);
    // Searching backwards from position 0 can match only at the very start, so this checks how the
    // message begins and leaves the line number open.
    EXPECT_EQ(d.meta.error_message.rfind("Failed to parse QelX file (line ", 0), 0u);
    EXPECT_NE(d.meta.error_message.find("Unterminated section"), std::string::npos);
}

// ---- broken files ----

struct BrokenCase
{
    // Becomes the last part of the test's name, so it must be unique in the table and use only
    // characters that GoogleTest accepts there, such as letters and digits.
    const char* name;
    const char* text;
    //! The whole error report
    const char* message;
    // Counted from 1 over the whole text, section lines included. For a section that is not closed
    // it is the last line of the text.
    int line;
};

class LvlxBroken : public ::testing::TestWithParam<BrokenCase>
{
};

// The message is compared completely, including line breaks and indentation, so a changed wording
// in the reader has to be followed in the table.
TEST_P(LvlxBroken, ReportsTheErrorChainAndTheLine)
{
    const BrokenCase& c = GetParam();
    LevelData d;
    EXPECT_FALSE(readText(c.text, d));
    EXPECT_FALSE(d.meta.read_valid);
    EXPECT_EQ(d.meta.error_message, c.message);
    EXPECT_EQ(d.meta.error_line_number, c.line);
}

// A report begins with the line, followed by the errors from the outermost to the innermost,
// indented by one more space per level: a bad entry in D gives the field, then the item, then the
// cause. Items count from 1, so "-3=1" in second place is item 2. SZ:-0 is refused because the
// sign in the text counts and not the value 0. A section number of 201 and a missing semicolon are
// reported without naming a field.
const BrokenCase s_brokenCases[] = {
    {"NegativeStars", "HEAD\nSZ:-0;\nHEAD_END\n",
     "Failed to parse QelX file (line 2)\nexception: Bad field SZ\n exception: Negative value\n", 2},
    {"NegativeBlockWidth", "BLOCK\nID:1;W:-5;\nBLOCK_END\n",
     "Failed to parse QelX file (line 2)\nexception: Bad field W\n exception: Negative value\n", 2},
    {"BadLong", "BLOCK\nID:1;X:abc;\nBLOCK_END\n",
     "Failed to parse QelX file (line 2)\nexception: Bad field X\n exception: Bad long\n", 2},
    {"BadUlong", "BGO\nID:-1;\nBGO_END\n",
     "Failed to parse QelX file (line 2)\nexception: Bad field ID\n exception: Bad ulong\n", 2},
    {"BadItemType", "CUSTOM_ITEMS_K7R\nT:3;\nCUSTOM_ITEMS_K7R_END\n",
     "Failed to parse QelX file (line 2)\nexception: Bad field T\n exception: Bad type\n", 2},
    {"UnspecifiedItemType", "CUSTOM_ITEMS_K7R\nT:-1;\nCUSTOM_ITEMS_K7R_END\n",
     "Failed to parse QelX file (line 2)\nexception: Bad field T\n exception: Negative value\n", 2},
    {"EntryWithTrailingText", "CUSTOM_ITEMS_K7R\nT:0;D:[\"3=1x\"];\nCUSTOM_ITEMS_K7R_END\n",
     "Failed to parse QelX file (line 2)\nexception: Bad field D\n exception: Bad item 1\n  exception: "
     "Missing \"\n",
     2},
    {"EntryWithoutEquals", "CUSTOM_ITEMS_K7R\nT:0;D:[\"3\"];\nCUSTOM_ITEMS_K7R_END\n",
     "Failed to parse QelX file (line 2)\nexception: Bad field D\n exception: Bad item 1\n  exception: "
     "Missing =\n",
     2},
    {"NegativeEntryKey", "CUSTOM_ITEMS_K7R\nT:0;D:[\"1=1\",\"-3=1\"];\nCUSTOM_ITEMS_K7R_END\n",
     "Failed to parse QelX file (line 2)\nexception: Bad field D\n exception: Bad item 2\n  exception: "
     "Negative value\n",
     2},
    {"UnterminatedSection", "HEAD\nHEAD_END\nBLOCK\nID:1;\n",
     "Failed to parse QelX file (line 4)\nexception: Unterminated section\n", 4},
    {"MissingSemicolon", "BLOCK\nID:1;X:2\nBLOCK_END\n",
     "Failed to parse QelX file (line 2)\nexception: Missing ;\n", 2},
    {"SectionNumberTooHigh", "SECTION\nSC:201;R:1;\nSECTION_END\n",
     "Failed to parse QelX file (line 2)\nexception: Invalid section ID: sections are numbered 0 to 200\n",
     2},
    {"NegativeWarpDirection", "DOORS\nIX:0;ID:-1;\nDOORS_END\n",
     "Failed to parse QelX file (line 2)\nexception: Bad field ID\n exception: Negative value\n", 2},
    {"NegativeZoneType", "PHYSICS\nET:-2;X:0;\nPHYSICS_END\n",
     "Failed to parse QelX file (line 2)\nexception: Bad field ET\n exception: Negative value\n", 2},
    {"NegativeGeneratorPeriod", "NPC\nID:1;GM:-1;\nNPC_END\n",
     "Failed to parse QelX file (line 2)\nexception: Bad field GM\n exception: Negative value\n", 2},
};

INSTANTIATE_TEST_SUITE_P(Files, LvlxBroken, ::testing::ValuesIn(s_brokenCases),
                         [](const ::testing::TestParamInfo<BrokenCase>& p) { return p.param.name; });

// Every key of every section with its value form, written as KEY=form:
// b bool, i int, l long, ll long long, u unsigned int, ul unsigned long,
// ull unsigned long long, d double, f float, s string, sl string list,
// il integer list, ol object list, el entry list, t item type, bl bool list;
// "+" marks a non-negative key, "!" a non-negative timer key.
struct KeyForms
{
    // Either a section of the file or, for SSS, MLA, SNPC, SEF and UV, the key of an event list
    // whose objects have the keys of this row; s_keyLine() tells the two apart.
    const char* section;
    //! What a line needs besides the key under test (the nested lists: the event key)
    const char* prefix;
    const char* keys;
};

// The key under test may be the prefix key itself. It then stands in the line twice, as in
// SC:0;SC:2147483648; and the second value is still checked. A key added to a row here also raises
// the total that EveryKeyRefusesABadValueWithItsFormsText expects at its end.
const KeyForms s_keyForms[] = {
    {"HEAD", "", "TL=s SZ=+i DL=s DE=u NO=sl XTRA=s CPID=s EFL=u MUS=sl"},
    {"META_SYS_CRASH", "", "UT=b MD=b FF=i FV=u N=s P=s FP=s"},
    {"META_BOOKMARKS", "", "BM=s X=d Y=d"},
    {"SECTION", "SC:0;",
     "SC=+i L=l R=l T=l B=l MZ=u MF=s BG=u LT=i ME=i CS=b CSV=b OE=b SR=b SL=b SD=b SU=b UW=b XTRA=s"},
    {"STARTPOINT", "ID:1;", "ID=u X=l Y=l D=i"},
    {"BLOCK", "ID:1;",
     "ID=ul X=l Y=l W=+l H=+l CN=l IV=b SL=b LR=s ED=s EH=s EE=s S1=l S2=l AS=b GXN=s GXX=l GXY=l CS=l MA=u "
     "XTRA=s"},
    {"BGO", "ID:1;", "ID=ul X=l Y=l ZO=d ZP=i SP=l LR=s GXX=l GXY=l XTRA=s"},
    {"NPC", "ID:1;",
     "ID=ull X=l Y=l D=i CN=l S1=l S2=l GE=b GT=i GD=i GM=+i MG=s FD=b NM=b BS=b LR=s LA=s EA=s ED=s ET=s "
     "EE=s "
     "EG=s EO=s EF=s SV=s GXN=s GXX=l GXY=l OW=l OH=l GAS=b WGT=l WGS=l GA=d GB=+i GR=d GS=d XTRA=s"},
    {"PHYSICS", "X:0;", "ET=+i X=l Y=l W=+l H=+l LR=s FR=d AD=d AC=d MV=d EO=s XTRA=s"},
    {"DOORS", "IX:0;",
     "IX=l IY=l OX=l OY=l IL=u OL=u IH=u OH=u DT=+i ID=+i OD=+i WX=l WY=l LF=s LI=+l ET=b EX=b SL=+i SM=s "
     "NV=b "
     "SH=b AI=b LC=b LB=b HS=b AL=b SR=b STR=b TE=i PT=b PS=d LR=s EE=s EEX=s TW=b XTRA=s"},
    {"LAYERS", "LR:\"x\";", "LR=s HD=b LC=b"},
    {"EVENTS_CLASSIC", "ET:\"a\";",
     "ET=s MG=s SD=+l EG=+l LH=sl LS=sl LT=sl SM=sl SB=sl SS=sl SSS=ol MLA=ol SNPC=ol SEF=ol UV=ol TSCR=s "
     "TAPI=+i TMR=b TMC=!l TMI=d TMD=!i TMV=b TE=s TD=+l DS=b AU=+i AUC=s PC=bl ML=s MX=d MY=d AS=l AX=d "
     "AY=d"},
    {"VARIABLES", "N:\"x\";", "N=s V=s G=b"},
    {"ARRAYS", "", "N=s"},
    {"SCRIPTS", "N:\"x\";", "N=s L=i S=s"},
    {"CUSTOM_ITEMS_K7R", "T:0;", "T=+t ID=+ll D=el"},
    {"SSS", "ID:0;",
     "ID=+l SL=l ST=l SB=l SR=l SXX=s SYX=s SWX=s SHX=s MI=l MF=s ME=i BG=l AS=b AST=+i ASP=il AX=f AY=f "
     "AXX=s AYX=s"},
    {"MLA", "", "LN=s SX=d SXX=s SY=d SYX=s MW=+i"},
    {"SNPC", "", "ID=+l SX=l SXX=s SY=l SYX=s SSX=d SSXX=s SSY=d SSYX=s SSS=+l"},
    {"SEF", "", "ID=+l SX=l SXX=s SY=l SYX=s SSX=d SSXX=s SSY=d SSYX=s FP=i TTL=i GT=b"},
    {"UV", "", "N=s V=s"},
};

// A value just out of the form's reach and the text that refuses it.
struct FormCase
{
    const char* form;
    const char* bad;
    const char* message;
};

// Integer limits are tested with the first value beyond them. The forms l and ul have 32-bit
// limits whatever size long has on the platform, so 2147483648 is refused as a long. 3.5e38 is
// above the largest float, about 3.4e38, but would fit a double. A word given as an item type
// fails as an int, before the check of the allowed types that turns down 3 with "Bad type".
const FormCase s_formCases[] = {
    {"b", "2", "Bad bool"},
    {"i", "2147483648", "Bad int"},
    {"l", "2147483648", "Bad long"},
    {"ll", "9223372036854775808", "Bad llong"},
    {"u", "4294967296", "Bad uint"},
    {"ul", "4294967296", "Bad ulong"},
    {"ull", "18446744073709551616", "Bad ullong"},
    {"d", "x", "Bad double"},
    {"f", "3.5e38", "Bad float"},
    {"s", "x", "Missing \""},
    {"sl", "x", "Missing ["},
    {"il", "x", "Missing ["},
    {"ol", "x", "Missing ["},
    {"el", "x", "Missing ["},
    {"t", "x", "Bad int"},
    {"bl", "x", "Bad item 1"},
};

// The file text of one line of `forms` holding `field` after the prefix.
std::string s_keyLine(const KeyForms& forms, const std::string& field)
{
    const std::string section = forms.section;
    const std::string line = forms.prefix + field;
    // These rows are not sections but objects inside an event. Their line becomes one quoted item
    // of a list in an otherwise valid event, so the error comes up through the list and the
    // event's field.
    if (section == "SSS" || section == "MLA" || section == "SNPC" || section == "SEF" || section == "UV")
        return "EVENTS_CLASSIC\nET:\"a\";" + section + ":[" + quoted(line) + "];\nEVENTS_CLASSIC_END\n";
    return section + "\n" + line + "\n" + section + "_END\n";
}

bool s_endsWith(const std::string& text, const std::string& tail)
{
    // The length is checked first, because the unsigned subtraction would wrap round for a text
    // shorter than its tail.
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// A one-record level is built for each key and read with the value that its form refuses. Marked
// keys are then read with -0, which must be refused, and unmarked signed integers with
// -2147483648, which must be accepted. The reads use EXPECT, so one wrong key does not hide the
// others; only a form missing from s_formCases ends the test.
TEST(LvlxRead, EveryKeyRefusesABadValueWithItsFormsText)
{
    size_t checked = 0;
    for (const KeyForms& forms : s_keyForms)
    {
        std::istringstream entries(forms.keys);
        std::string entry;
        while (entries >> entry)
        {
            const size_t eq = entry.find('=');
            const std::string key = entry.substr(0, eq);
            std::string form = entry.substr(eq + 1);
            // For SZ=+i the key is SZ, the mark + and the form i; for DE=u there is no mark and
            // this stays zero.
            const char mark = (form[0] == '+' || form[0] == '!') ? form[0] : '\0';
            if (mark)
                form.erase(0, 1);
            const std::string where = std::string(forms.section) + " " + key;

            // Stays null when a row names a form that s_formCases lacks; the ASSERT then stops the
            // test before the pointer is used.
            const FormCase* fc = nullptr;
            for (const FormCase& c : s_formCases)
                if (form == c.form)
                    fc = &c;
            ASSERT_NE(fc, nullptr) << where;

            const std::string named = "exception: Bad field " + key.substr(0, 5) + "\n";
            LevelData d;
            EXPECT_FALSE(readText(s_keyLine(forms, key + ":" + fc->bad + ";"), d)) << where;
            // The text is searched for anywhere in the report, because the field is at the outer
            // level for a plain section but deeper for an object inside an event.
            EXPECT_NE(d.meta.error_message.find(named), std::string::npos) << where << "\n"
                                                                           << d.meta.error_message;
            // The cause is the innermost error and so the last line of the report, however deep
            // the chain is.
            EXPECT_TRUE(s_endsWith(d.meta.error_message, std::string("exception: ") + fc->message + "\n"))
                << where << "\n"
                << d.meta.error_message;

            if (mark)
            {
                // Minus zero is refused too: the text's sign is looked at.
                LevelData n;
                // The two marks expect different texts: + keys report "Negative value", the timer
                // keys TMC and TMD "Illegal negative".
                EXPECT_FALSE(readText(s_keyLine(forms, key + ":-0;"), n)) << where;
                EXPECT_TRUE(s_endsWith(n.meta.error_message, mark == '+' ? "exception: Negative value\n"
                                                                         : "exception: Illegal negative\n"))
                    << where << "\n"
                    << n.meta.error_message;
            }
            else if (form == "i" || form == "l" || form == "ll")
            {
                // For i and l this is the lower limit itself, which must be accepted; for ll it is
                // just a negative number in range.
                LevelData n;
                EXPECT_TRUE(readText(s_keyLine(forms, key + ":-2147483648;"), n)) << where << "\n"
                                                                                  << n.meta.error_message;
            }
            ++checked;
        }
    }
    // Guards against keys dropping out unnoticed: without the total, a table cut short would still
    // pass.
    EXPECT_EQ(checked, 256u);
}

// Blocks are delivered line by line, so block 1 is already in the level when the next line fails.
// Block 2 is not delivered half filled, although its ID comes before the bad W, and the reader
// does not go on to block 3.
TEST(LvlxRead, AFailedReadKeepsWhatCameBeforeTheBadLine)
{
    LevelData d;
    EXPECT_FALSE(readText("HEAD\nTL:\"Kept\";\nHEAD_END\nBLOCK\nID:1;\nID:2;W:-1;\nID:3;\nBLOCK_END\n", d));
    EXPECT_EQ(d.title, "Kept");
    ASSERT_EQ(d.blocks.size(), 1u);
    EXPECT_EQ(d.blocks[0].id, 1u);
    EXPECT_EQ(d.meta.error_line_text, "ID:2;W:-1;");
}

} // namespace
