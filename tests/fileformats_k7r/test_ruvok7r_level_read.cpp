// Reading fork levels: every record line into its members, the streaming
// order and the callbacks, the header reader, and the one error report of a
// broken file.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ff_utils.h"
#include "k7r_test_support.h"

using k7r_test::readLevel;
using k7r_test::readLines;

namespace
{

// One parse case: record text without a signature line, and a check on what it produced. The text
// may hold several records joined by "\n" when a case is about their order or about one replacing
// another.
struct LineCase
{
    const char* line;
    std::function<void(const LevelData&)> check;
};

// ASSERT_TRUE leaves only this helper, not the calling TEST. A line that fails to parse therefore
// drops the remaining cases of its table, while loops after the call in the same test still run.
// An ASSERT inside a check likewise ends only that lambda.
void runLineCases(const std::vector<LineCase>& cases)
{
    for (const LineCase& c : cases)
    {
        // A fresh LevelData per case keeps indexes such as blocks.at(0) tied to the case's own
        // text; with a shared one they would point at elements of earlier lines.
        LevelData d;
        ASSERT_TRUE(readLines(c.line, d)) << c.line << "\n" << d.meta.error_message;
        // Placed after the parse so that failures inside the check, which name only a member, also
        // show the record text they belong to.
        SCOPED_TRACE(c.line);
        c.check(d);
    }
}

// What the collector keeps after CreateLevelData: the built-in layers and events
const size_t kBuiltinLayers = 3;
// Subtracted in spirit wherever events are counted: one new event makes kBuiltinEvents + 1, and
// eventOf() compares against it to tell whether its line delivered anything.
const size_t kBuiltinEvents = 3;

} // namespace

TEST(ForkLevelRead, HeaderLines)
{
    runLineCases({
        {"A|3|%54%69|%78|5|%61,,,%62",
         [](const LevelData& d)
         {
             EXPECT_EQ(d.stars, 3);
             EXPECT_EQ(d.title, "Ti");
             EXPECT_EQ(d.header_level_file, "x");
             EXPECT_EQ(d.header_level_warp, 5u);
             // Two entries come out of the four comma items in "%61,,,%62". Empty items add
             // nothing but still count as positions, so "a" gets id 1 and "b" id 4.
             ASSERT_EQ(d.music_overrides.size(), 2u);
             EXPECT_EQ(d.music_overrides[0].type, 1u);
             EXPECT_EQ(d.music_overrides[0].id, 1u);
             EXPECT_EQ(d.music_overrides[0].file_name, "a");
             EXPECT_EQ(d.music_overrides[1].id, 4u);
             EXPECT_EQ(d.music_overrides[1].file_name, "b");
             EXPECT_EQ(d.meta.last_format, 2u);
             EXPECT_EQ(d.meta.last_format_version, 69u);
             EXPECT_EQ(d.meta.config_pack_id, "Ruvo-K7R");
         }},
        {"A|0|t", [](const LevelData& d) { EXPECT_EQ(d.header_level_warp, 0u); }},
        {"A|0|t|||", [](const LevelData& d) { EXPECT_TRUE(d.music_overrides.empty()); }},
        // the names are URL-encoded as the writer writes them
        {"BTNS|%6E|b%2C",
         [](const LevelData& d) {
             // The list is filled up to five names whatever the line gives. An encoded comma
             // belongs to the name: "b%2C" becomes "b,".
             EXPECT_EQ(d.name_overrides, (std::vector<std::string>{"n", "b,", "", "", ""}));
         }},
        {"P1|10|20\nP2|-5|7",
         [](const LevelData& d)
         {
             ASSERT_EQ(d.start_points.size(), 2u);
             EXPECT_EQ(d.start_points[0].id, 1u);
             EXPECT_EQ(d.start_points[0].x, 10);
             EXPECT_EQ(d.start_points[0].y, 20);
             // The line holds only x and y. Width and height are filled in by the reader, and the
             // height depends on the key: 54 for P1 and 60 for P2.
             EXPECT_EQ(d.start_points[0].w, 24);
             EXPECT_EQ(d.start_points[0].h, 54);
             EXPECT_EQ(d.start_points[1].h, 60);
             EXPECT_EQ(d.start_points[1].x, -5);
         }},
        // a start point of a third player is not one of this format
        {"P3|1|2",
         [](const LevelData& d)
         {
             EXPECT_TRUE(d.start_points.empty());
             EXPECT_EQ(d.junk_lines, std::vector<std::string>{"P3|1|2"});
         }},
    });
}

TEST(ForkLevelRead, SectionLines)
{
    runLineCases({
        {"M|1|0|0|0|0|0|0|0|0|0|0|0|0|",
         [](const LevelData& d)
         {
             // Section numbers count from 1 in the file and from 0 in memory, so M|1 is
             // sections[0]. The id follows the memory index, as the M|2 case shows, and M|201
             // below leaves a list of 201 entries.
             const LevelSection& s = d.sections[0];
             EXPECT_EQ(s.size_left, 0);
             EXPECT_EQ(s.size_right, 0);
             EXPECT_EQ(s.size_top, 0);
             EXPECT_EQ(s.size_bottom, 0);
             // -1 means the background field had no second item; "5,4" in the third case gives 4.
             EXPECT_EQ(s.lt_value, -1);
             EXPECT_EQ(s.background, 0u);
             EXPECT_EQ(s.bgcolor, 16291944u);
         }},
        {"M|2|10|20|800|600|0|0|0|1|0|0|5|2|",
         [](const LevelData& d)
         {
             const LevelSection& s = d.sections[1];
             EXPECT_EQ(s.id, 1);
             EXPECT_EQ(s.size_left, 10);
             EXPECT_EQ(s.size_top, 20);
             // The file stores position and size, the section stores edges: 10 + 800 = 810 on the
             // right and 20 + 600 = 620 at the bottom.
             EXPECT_EQ(s.size_right, 810);
             EXPECT_EQ(s.size_bottom, 620);
             // One field picks the horizontal direction: 1 sets scroll_right_only here, and 2 in
             // the next case sets scroll_left_only.
             EXPECT_TRUE(s.scroll_right_only);
             EXPECT_FALSE(s.scroll_left_only);
             EXPECT_EQ(s.music_id, 5u);
             EXPECT_EQ(s.background, 13u);
         }},
        {"M|3|0.5|-0.5|1|1|1|1|1|2|2|1|0|5,4|%61",
         [](const LevelData& d)
         {
             const LevelSection& s = d.sections[2];
             EXPECT_EQ(s.size_left, 1); // halves round away from zero
             EXPECT_EQ(s.size_top, -1);
             EXPECT_EQ(s.size_right, 2);
             // Shows that the sum is rounded, not its parts: -0.5 + 1 = 0.5 rounds to 1, whereas
             // adding 1 to the already rounded top of -1 would give 0.
             EXPECT_EQ(s.size_bottom, 1);
             EXPECT_TRUE(s.underwater && s.wrap_h && s.off_screen_exit && s.wrap_v);
             EXPECT_TRUE(s.scroll_left_only && s.scroll_up_only);
             EXPECT_FALSE(s.scroll_right_only || s.scroll_down_only);
             EXPECT_EQ(s.background, 4u);
             EXPECT_EQ(s.lt_value, 4);
             EXPECT_EQ(s.music_file, "a");
         }},
        // below 10^-5 a bound counts as zero
        {"M|1|0.000001|0|0|0|0|0|0|0|0|0|0|0|",
         [](const LevelData& d) { EXPECT_EQ(d.sections[0].size_left, 0); }},
        {"M|201|1|2|3|4|0|0|0|0|0|0|0|0|", [](const LevelData& d) { EXPECT_EQ(d.sections.size(), 201u); }},
    });

    // background numbering of the fork: file 2 is 13, files 3 to 13 are one less
    const int expected[15] = {0, 1, 13, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14};
    // The expected values are the numbers 0 to 14, once each in a different order, so no two file
    // backgrounds may end up as the same one. A change to one entry has to be matched by a change
    // to another.
    for (int v = 0; v < 15; ++v)
    {
        LevelData d;
        ASSERT_TRUE(readLines("M|1|0|0|0|0|0|0|0|0|0|0|0|" + std::to_string(v) + "|", d));
        EXPECT_EQ(d.sections[0].background, static_cast<uint32_t>(expected[v])) << v;
    }
}

TEST(ForkLevelRead, BlockAndBackgroundLines)
{
    runLineCases({
        {"B||5|32|64|1010|0|0||-32|32",
         [](const LevelData& d)
         {
             const LevelBlock& b = d.blocks.at(0);
             EXPECT_EQ(b.id, 5u);
             // An empty layer field stands for the layer "Default"; the T case below relies on the
             // same rule.
             EXPECT_EQ(b.layer, "Default");
             EXPECT_EQ(b.x, 32);
             EXPECT_EQ(b.y, 64);
             // The contents field has two ranges: 1010 loses its 1000 and becomes 10, while a
             // plain 5 is stored negated as -5. An empty field counts as 0.
             EXPECT_EQ(b.contents, 10);
             // There is no separate field for this flag: the negative width -32 sets it, and the
             // width itself is then stored as 32. The positive width in the fourth case leaves it
             // false.
             EXPECT_TRUE(b.as_flag);
             EXPECT_EQ(b.w, 32);
             EXPECT_EQ(b.h, 32);
         }},
        {"B||5|32|64|5|0|0||32|32", [](const LevelData& d) { EXPECT_EQ(d.blocks.at(0).contents, -5); }},
        {"B||5|32|64||0|0||32|32", [](const LevelData& d) { EXPECT_EQ(d.blocks.at(0).contents, 0); }},
        // the picture name is URL-decoded as the writer encodes it
        {"B|%4C,%70%2C|5,2,3|0|0|5,7|1,9|1|%61,%62,%63,%64|32|16",
         [](const LevelData& d)
         {
             const LevelBlock& b = d.blocks.at(0);
             EXPECT_EQ(b.layer, "L");
             // The field is split at its commas before the parts are decoded. "%4C,%70%2C" is thus
             // two parts, and the encoded comma stays inside the second as "p,". Decoding first
             // would produce a third part.
             EXPECT_EQ(b.gfx_name, "p,");
             EXPECT_EQ(b.gfx_dx, 2);
             EXPECT_EQ(b.gfx_dy, 3);
             EXPECT_EQ(b.contents, -5);
             EXPECT_EQ(b.cs_value, 7);
             EXPECT_TRUE(b.slippery);
             EXPECT_EQ(b.ma_value, 9u);
             EXPECT_TRUE(b.invisible);
             EXPECT_EQ(b.event_destroy, "a");
             EXPECT_EQ(b.event_hit, "b");
             EXPECT_EQ(b.event_layer_empty, "c");
             EXPECT_EQ(b.event_extra, "d");
             EXPECT_FALSE(b.as_flag);
             EXPECT_EQ(b.h, 16);
         }},
        // the extremes of a 32-bit field cannot overflow the sign changes
        {"B||1|0|0|-2147483648|0|0||-2147483648|1",
         [](const LevelData& d)
         {
             // Negating -2147483648 gives 2147483648, one more than a 32-bit int can hold, so the
             // result stops at 2147483647. The width goes through the same sign change and ends at
             // the same limit.
             EXPECT_EQ(d.blocks.at(0).contents, 2147483647);
             EXPECT_EQ(d.blocks.at(0).w, 2147483647);
         }},
        {"T|%4C|7,1,2|3|4\nT||8|5|6",
         [](const LevelData& d)
         {
             ASSERT_EQ(d.bgo.size(), 2u);
             EXPECT_EQ(d.bgo[0].layer, "L");
             EXPECT_EQ(d.bgo[0].id, 7u);
             EXPECT_EQ(d.bgo[0].gfx_dx, 1);
             EXPECT_EQ(d.bgo[0].gfx_dy, 2);
             EXPECT_EQ(d.bgo[0].x, 3);
             EXPECT_EQ(d.bgo[0].y, 4);
             EXPECT_EQ(d.bgo[1].layer, "Default");
             // A value the T line has no field for; -1 is what it keeps when nothing sets it.
             EXPECT_EQ(d.bgo[1].ruvo64_sp, -1);
         }},
    });
}

TEST(ForkLevelRead, NpcLines)
{
    runLineCases({
        {"N||25|0|0|0,0,0,2|0|||0|",
         [](const LevelData& d)
         {
             const LevelNPC& n = d.npc.at(0);
             // The fourth item of "0,0,0,2" is a container code. Code 2 makes the element the
             // container 96 and moves the id from the line, 25, into contents.
             EXPECT_EQ(n.id, 96u);
             EXPECT_EQ(n.contents, 25);
             // Directions are recoded: 0 in the file becomes 1, 1 becomes -1 and 2 becomes 0. The
             // three first cases cover one value each.
             EXPECT_EQ(n.direction, 1);
             // The generator field is just "0" here, so these are the values for a generator that
             // is off: 65 frames, the matching period of 10, and the type and direction of code 0.
             EXPECT_EQ(n.generator_period_frames, 65);
             EXPECT_EQ(n.generator_period, 10);
             EXPECT_EQ(n.generator_type, 2);
             EXPECT_EQ(n.generator_direction, 0);
             EXPECT_EQ(n.generator_custom_flag, -1);
             // -1 marks an override that the line does not give; the last case adds "40,50" as a
             // trailing field and gets both.
             EXPECT_EQ(n.override_width, -1);
             EXPECT_EQ(n.override_height, -1);
         }},
        {"N||25|0|0|1,1,1,105|0|||0|",
         [](const LevelData& d)
         {
             const LevelNPC& n = d.npc.at(0);
             EXPECT_EQ(n.id, 25u);
             // In the same item as the container code, 105 is no container: it leaves the id at 25
             // and contents at 0, and what exceeds 100 goes to wgt_value.
             EXPECT_EQ(n.wgt_value, 5);
             EXPECT_EQ(n.contents, 0);
             EXPECT_EQ(n.direction, -1);
             EXPECT_TRUE(n.friendly && n.no_move);
         }},
        {"N||15|0|0|2,0,0,0|2.5|||0|",
         [](const LevelData& d)
         {
             // For this id 15 the field value 2.5 shows up as legacy_boss and special_data stays
             // 0. In the next case, with id 10, the same field is a number and -2.5 is rounded
             // away from zero to -3.
             EXPECT_TRUE(d.npc.at(0).legacy_boss);
             EXPECT_EQ(d.npc.at(0).special_data, 0);
             EXPECT_EQ(d.npc.at(0).direction, 0);
         }},
        {"N|%4C,%67|10,4,-1|1|2|0,0,0,0,1,3|-2.5|%61,%62,%63,%64,%65,%66,%67|%6C,%76|1,130,17,45,3,90,5|%6D|"
         "40,50",
         [](const LevelData& d)
         {
             const LevelNPC& n = d.npc.at(0);
             EXPECT_EQ(n.layer, "L");
             EXPECT_EQ(n.gfx_name, "g");
             EXPECT_EQ(n.gfx_dx, 4);
             EXPECT_EQ(n.gfx_dy, -1);
             EXPECT_TRUE(n.gfx_autoscale);
             EXPECT_EQ(n.wgs_value, 3);
             EXPECT_EQ(n.special_data, -3);
             EXPECT_EQ(n.event_die, "a");
             EXPECT_EQ(n.event_talk, "b");
             EXPECT_EQ(n.event_activate, "c");
             EXPECT_EQ(n.event_layer_empty, "d");
             EXPECT_EQ(n.event_eg, "e");
             EXPECT_EQ(n.event_ef, "f");
             EXPECT_EQ(n.event_eo, "g");
             EXPECT_EQ(n.attach_layer, "l");
             EXPECT_EQ(n.sv_name, "v");
             EXPECT_TRUE(n.generator);
             EXPECT_EQ(n.generator_period_frames, 130);
             // The period is the frame count scaled by 10/65: 130 frames give 20, and the default
             // 65 give 10. Both members are kept, so they have to agree.
             EXPECT_EQ(n.generator_period, 20);
             // Type and direction both come from the single code 17, the third item of the
             // generator field. The items after it are angle, gb value, angle range and speed.
             EXPECT_EQ(n.generator_type, 0);
             EXPECT_EQ(n.generator_direction, 1);
             EXPECT_EQ(n.generator_angle, 45.0);
             EXPECT_EQ(n.generator_gb, 3);
             EXPECT_EQ(n.generator_angle_range, 90.0);
             EXPECT_EQ(n.generator_speed, 5.0);
             EXPECT_EQ(n.message, "m");
             EXPECT_EQ(n.override_width, 40);
             EXPECT_EQ(n.override_height, 50);
         }},
    });

    // container codes 1 to 6 and the container each stands for
    const unsigned long long containers[7] = {0, 91, 96, 283, 284, 300, 347};
    // The loop starts at 1, and entry 0 of the table is there only so that the code can be the
    // index. Each code must swap the id for the container and keep the 9 in contents.
    for (int code = 1; code <= 6; ++code)
    {
        LevelData d;
        ASSERT_TRUE(readLines("N||9|0|0|0,0,0," + std::to_string(code) + "|0|||0|", d));
        EXPECT_EQ(d.npc.at(0).id, containers[code]) << code;
        EXPECT_EQ(d.npc.at(0).contents, 9) << code;
    }

    // generator codes: kind and direction by the fork's table
    struct Gen
    {
        int code, type, direction;
    };
    // The codes mostly sit at the ends of runs of four. 5 and 8 give type 1 with directions 1 and
    // 4, 9 and 12 give type 2 with directions 9 and 12, and 25 and 28 repeat those directions with
    // type 0. 29 and -1 lie outside the table and must act like code 0.
    const Gen gens[] = {{0, 2, 0},  {1, 2, 1},   {4, 2, 4},   {5, 1, 1},  {8, 1, 4},
                        {9, 2, 9},  {12, 2, 12}, {13, 3, 1},  {17, 0, 1}, {20, 0, 4},
                        {21, 3, 9}, {25, 0, 9},  {28, 0, 12}, {29, 2, 0}, {-1, 2, 0}};
    for (const Gen& g : gens)
    {
        LevelData d;
        ASSERT_TRUE(readLines("N||1|0|0|0,0,0,0|0|||1,65," + std::to_string(g.code) + "|", d));
        EXPECT_EQ(d.npc.at(0).generator_type, g.type) << g.code;
        EXPECT_EQ(d.npc.at(0).generator_direction, g.direction) << g.code;
    }
}

TEST(ForkLevelRead, WarpZoneLayerAndLogicLines)
{
    runLineCases({
        {"W|%4C|1|2|3|4|302|3|1|5,%73,1|1,1,1,1,1,1,1,48,1,7.5,1|%6C|2|0|100|200|0|%65",
         [](const LevelData& d)
         {
             const LevelDoor& w = d.doors.at(0);
             EXPECT_EQ(w.layer, "L");
             EXPECT_EQ(w.entrance_x, 1);
             EXPECT_EQ(w.entrance_y, 2);
             EXPECT_EQ(w.exit_x, 3);
             EXPECT_EQ(w.exit_y, 4);
             // One number holds two members. 302 splits into the type 2 and the hundreds 3, which
             // are stored as transition effect 4. The plain 3 of the next case has no hundreds and
             // gives effect 0.
             EXPECT_EQ(w.type, 2);
             EXPECT_EQ(w.transition_effect, 4);
             EXPECT_EQ(w.entrance_direction, 1); // a door faces one way
             EXPECT_EQ(w.exit_direction, 1);
             EXPECT_EQ(w.stars, 5);
             EXPECT_EQ(w.stars_message, "s");
             EXPECT_TRUE(w.hide_star_count);
             EXPECT_TRUE(w.locked && w.no_vehicles && w.allow_items && w.lb_flag && w.hide_start_scene &&
                         w.al_flag && w.sr_flag);
             // The line has a single length, 48, and both ends receive it. Without the item, as in
             // the next case, the length is 32.
             EXPECT_EQ(w.entrance_length, 48u);
             EXPECT_EQ(w.exit_length, 48u);
             EXPECT_TRUE(w.two_way);
             EXPECT_TRUE(w.cannon_exit);
             EXPECT_EQ(w.cannon_exit_speed, 7.5);
             EXPECT_TRUE(w.need_floor);
             EXPECT_EQ(w.level_file, "l");
             EXPECT_EQ(w.target_warp, 2);
             EXPECT_FALSE(w.level_entrance);
             EXPECT_EQ(w.world_x, 100);
             EXPECT_EQ(w.world_y, 200);
             EXPECT_FALSE(w.level_exit);
             EXPECT_EQ(w.event_enter, "e");
         }},
        {"W||1|2|3|4|3|2|1|0|||0|0|-1|-1",
         [](const LevelData& d)
         {
             const LevelDoor& w = d.doors.at(0);
             EXPECT_EQ(w.type, 3);
             EXPECT_EQ(w.transition_effect, 0);
             EXPECT_EQ(w.entrance_direction, 2);
             EXPECT_EQ(w.exit_direction, 3); // the fork counts exits the other way round
             EXPECT_FALSE(w.cannon_exit);
             // The options field is empty in this case, so the speed keeps its default of 10 and
             // the cannon flag stays off.
             EXPECT_EQ(w.cannon_exit_speed, 10.0);
             EXPECT_EQ(w.entrance_length, 32u);
             // The line ends before the field of this flag, which is therefore optional and counts
             // as false. The next case appends a 1 and gets true.
             EXPECT_FALSE(w.level_exit);
         }},
        {"W||1|2|3|4|0|1|1|0|||0|1|-1|-1|1",
         [](const LevelData& d)
         {
             EXPECT_TRUE(d.doors.at(0).level_entrance);
             EXPECT_TRUE(d.doors.at(0).level_exit);
         }},
        {"Q|%4C|1|2|3|4|3,0.25,-1,2,8|%65",
         [](const LevelData& d)
         {
             const LevelPhysEnv& q = d.physenv.at(0);
             EXPECT_EQ(q.layer, "L");
             EXPECT_EQ(q.x, 1);
             EXPECT_EQ(q.y, 2);
             EXPECT_EQ(q.w, 3);
             EXPECT_EQ(q.h, 4);
             // The kind 3 of the file is stored as 2. The items behind it are friction, direct
             // acceleration, acceleration and maximum velocity, in that order.
             EXPECT_EQ(q.env_type, 2);
             EXPECT_EQ(q.friction, 0.25);
             EXPECT_EQ(q.accel_direct, -1.0);
             EXPECT_EQ(q.accel, 2.0);
             EXPECT_EQ(q.max_velocity, 8.0);
             EXPECT_EQ(q.event_eo, "e");
         }},
        {"L|%4C|0\nL||0",
         [](const LevelData& d)
         {
             // Two L lines add only one layer, because the second has an empty name and so means
             // "Default", which already exists. The last field is the reverse of hidden: 0 hides
             // the layer.
             ASSERT_EQ(d.layers.size(), kBuiltinLayers + 1);
             EXPECT_EQ(d.layers[0].name, "Default");
             EXPECT_TRUE(d.layers[0].hidden); // the file's "Default" replaces the built-in one
             EXPECT_EQ(d.layers.back().name, "L");
             EXPECT_TRUE(d.layers.back().hidden);
         }},
        {"V|%76|12|1\nV|w|x",
         [](const LevelData& d)
         {
             ASSERT_EQ(d.variables.size(), 2u);
             EXPECT_EQ(d.variables[0].name, "v");
             EXPECT_EQ(d.variables[0].value, "12");
             EXPECT_TRUE(d.variables[0].is_global);
             EXPECT_EQ(d.variables[1].value, "x");
             // The third field may be left out, and the variable is then not global.
             EXPECT_FALSE(d.variables[1].is_global);
         }},
        {"R|%61|R||%62,x",
         [](const LevelData& d)
         {
             // One line can list several arrays. The repeated key "R" and the empty field add no
             // entry, and of "%62,x" only the part before the comma is the name.
             ASSERT_EQ(d.arrays.size(), 2u);
             EXPECT_EQ(d.arrays[0].name, "a");
             EXPECT_EQ(d.arrays[1].name, "b");
         }},
        {"S|%6E|YQ0KYg\nSu|%6E|YQ0KYg\nSU|m|YQ0KYg==",
         [](const LevelData& d)
         {
             ASSERT_EQ(d.scripts.size(), 3u);
             EXPECT_EQ(d.scripts[0].name, "n");
             // The text is Base64 for a, CR, LF, b. Under the key S the line break is kept as it
             // is, while Su and SU turn it into a single LF. Decoding accepts the text with or
             // without the closing "==".
             EXPECT_EQ(d.scripts[0].script, "a\r\nb");
             EXPECT_EQ(d.scripts[0].language, 2);
             EXPECT_EQ(d.scripts[1].script, "a\nb");
             EXPECT_EQ(d.scripts[2].script, "a\nb");
         }},
        {"CB|5|0001FF,0002\nCT|-7\nCE|9|0003FFFFFFFF",
         [](const LevelData& d)
         {
             ASSERT_EQ(d.custom_items_k7r.size(), 3u);
             const LevelItemSetupK7R& b = d.custom_items_k7r[0];
             EXPECT_EQ(b.type, LevelItemSetupK7R::ITEM_BLOCK);
             EXPECT_EQ(b.id, 5);
             // Each data item is four hexadecimal digits of key followed by the value: "0001FF" is
             // key 1 with value 255. "0002" has no digits left for a value, which then is 0.
             ASSERT_EQ(b.data.size(), 2u);
             EXPECT_EQ(b.data[0].key, 1);
             EXPECT_EQ(b.data[0].value, 255);
             EXPECT_EQ(b.data[1].key, 2);
             EXPECT_EQ(b.data[1].value, 0);
             EXPECT_EQ(d.custom_items_k7r[1].type, LevelItemSetupK7R::ITEM_BGO);
             EXPECT_EQ(d.custom_items_k7r[1].id, -7);
             EXPECT_TRUE(d.custom_items_k7r[1].data.empty());
             // the unsigned 32-bit pattern the writer wrote
             EXPECT_EQ(d.custom_items_k7r[2].data.at(0).value, 4294967295ll);
         }},
        {"CW|3,%61|CW||4,%62",
         [](const LevelData& d)
         {
             ASSERT_EQ(d.music_overrides.size(), 2u);
             // Overrides from CW lines carry type 2, those from the A line type 1. As with R, the
             // repeated key and the empty field between the items are skipped.
             EXPECT_EQ(d.music_overrides[0].type, 2u);
             EXPECT_EQ(d.music_overrides[0].id, 3u);
             EXPECT_EQ(d.music_overrides[0].file_name, "a");
             EXPECT_EQ(d.music_overrides[1].id, 4u);
         }},
        {"X|1|2\n\nsu|x\nRuvoFile69",
         [](const LevelData& d) {
             // Unknown lines are kept unchanged and in file order, the empty line included. Keys
             // are case-sensitive, so "su" is not SU, and a signature after the first line is just
             // another unknown record.
             EXPECT_EQ(d.junk_lines, (std::vector<std::string>{"X|1|2", "", "su|x", "RuvoFile69"}));
         }},
    });
    LevelData d;
    // Names are compared after decoding: "%61" and "a" are the same event, so the second line
    // overwrites the first.
    ASSERT_TRUE(readLines("E|%61||0,|0///||0,0,0,0,0,0,0,0,0,0,0,0|//|0/0|||,0/0,0,0,0,0//\n"
                          "E|a|m|0,|0///||0,0,0,0,0,0,0,0,0,0,0,0|//|0/0|||,0/0,0,0,0,0//",
                          d));
    EXPECT_EQ(d.events.size(), kBuiltinEvents + 1); // the second line replaces the first "a"
    EXPECT_EQ(d.events.back().message, "m");
}

namespace
{

// Builds one E line named "e" in which only three fields vary, reads it and returns the resulting
// event. The parameter numbers count the key as the first field, whereas error messages leave the
// key out: group8 is "field 7" there. EXPECT is used because ASSERT cannot return from a function
// with a result.
LevelRuvo64Event eventOf(const std::string& group8, const std::string& field9 = "0/0",
                         const std::string& group12 = ",0/0,0,0,0,0//")
{
    LevelData d;
    const std::string line =
        "E|%65|m|0,|0///||0,0,0,0,0,0,0,0,0,0,0,0|" + group8 + "|" + field9 + "|||" + group12;
    EXPECT_TRUE(readLines(line, d)) << line << "\n" << d.meta.error_message;
    // If the line added no event, back() would be a built-in one and the caller would check the
    // wrong object. An empty event makes those checks fail plainly instead.
    if (d.events.size() <= kBuiltinEvents)
        return LevelRuvo64Event();
    return d.events.back();
}

} // namespace

TEST(ForkLevelRead, EventLines)
{
    {
        // The items are section, kind, x, y, width and height. Section 2 is sets.at(1), and the
        // edges are sums as for M lines: 10 + 300 = 310 and 20 + 200 = 220.
        const LevelRuvo64Event e = eventOf("2,2,10,20,300,200//");
        const LevelEvent_Sets& s = e.sets.at(1);
        EXPECT_EQ(s.position_left, 10);
        EXPECT_EQ(s.position_top, 20);
        EXPECT_EQ(s.position_right, 310);
        EXPECT_EQ(s.position_bottom, 220);
        EXPECT_FALSE(s.autoscroll);
        EXPECT_EQ(e.autoscroll_section, 1);
    }
    {
        const LevelRuvo64Event e = eventOf("1,2,x,0,100,50//");
        const LevelEvent_Sets& s = e.sets.at(0);
        // An item that is no number is kept as an expression. Its numeric side stays 0, so the
        // right edge is 0 + 100.
        EXPECT_EQ(s.expression_pos_x, "x");
        EXPECT_EQ(s.position_left, 0);
        EXPECT_EQ(s.position_right, 100);
        EXPECT_EQ(s.position_bottom, 50);
    }
    {
        const LevelRuvo64Event e = eventOf("1,1,0,0,0,0,1,2,3//");
        const LevelEvent_Sets& s = e.sets.at(0);
        // Kind 1 is stored as the marker -2 and kind 0, in the next block, as -1. Only kind 2 uses
        // the coordinates of the item.
        EXPECT_EQ(s.position_left, -2);
        EXPECT_TRUE(s.autoscroll);
        // The scroll kind is stored one lower than in the file: 1 becomes style 0 and 2, the path
        // scroll, becomes style 1.
        EXPECT_EQ(s.autoscroll_style, 0);
        EXPECT_EQ(s.autoscroll_x, 2.0f);
        EXPECT_EQ(s.autoscroll_y, 3.0f);
        // The speeds are stored twice, in the section's set and in the event itself, and both
        // copies must match.
        EXPECT_EQ(e.autoscroll_x, 2.0);
        EXPECT_EQ(e.autoscroll_y, 3.0);
    }
    {
        const LevelRuvo64Event e = eventOf("1,0,0,0,0,0,2,1_2_3_4_5_6_7_8//");
        const LevelEvent_Sets& s = e.sets.at(0);
        EXPECT_EQ(s.position_left, -1);
        EXPECT_EQ(s.autoscroll_style, 1);
        // Path numbers are grouped by four, so eight of them make two stops and the second begins
        // with 5. A count that is no multiple of four is an error, covered in
        // BrokenFilesGiveOneReport.
        ASSERT_EQ(s.autoscroll_path.size(), 2u);
        EXPECT_EQ(s.autoscroll_path[1].value0, 5);
        EXPECT_EQ(s.autoscroll_path[1].value3, 8);
        EXPECT_TRUE(s.expression_autoscroll_x.empty());
    }
    {
        // a path scroll with no stop points, as the writer writes one
        const LevelRuvo64Event e = eventOf("1,0,0,0,0,0,2,//");
        EXPECT_TRUE(e.sets.at(0).autoscroll);
        EXPECT_TRUE(e.sets.at(0).autoscroll_path.empty());
    }
    {
        // The group has three parts split by "/": positions, backgrounds and music, each a list
        // split by ":". An entry is section, kind, value. Kind 2 takes the value, with backgrounds
        // renumbered as for M lines, so 2 becomes 13 and 5 becomes 4; kind 1 gives -2.
        const LevelRuvo64Event e = eventOf("/1,2,2:2,2,5:3,1,0:4,7,9/3,2,7,%61:4,1,0");
        EXPECT_EQ(e.sets.at(0).background_id, 13);
        EXPECT_EQ(e.sets.at(1).background_id, 4);
        EXPECT_EQ(e.sets.at(2).background_id, -2);
        // Here the kind 7 itself is taken as the background and renumbered to 6; the value 9
        // behind it has no effect.
        EXPECT_EQ(e.sets.at(3).background_id, 6); // another kind is kept, then renumbered
        EXPECT_EQ(e.sets.at(2).music_id, 7);
        EXPECT_EQ(e.sets.at(2).music_file, "a");
        EXPECT_EQ(e.sets.at(3).music_id, -2);
    }
    {
        // a section past the new event's 21 entries gets its own, at the end
        const LevelRuvo64Event e = eventOf("/201,2,4/");
        EXPECT_EQ(e.sets.back().id, 200);
        EXPECT_EQ(e.sets.back().background_id, 3);
    }
    {
        // The empty item between the slashes is dropped, so the 0 after it is end_game and the
        // list after that is the first effect. Had it counted, every later item would move by one.
        const LevelRuvo64Event e = eventOf("//", "5//0/7,1,%78,3,4.5,1,2,9");
        EXPECT_EQ(e.sound_id, 5);
        EXPECT_EQ(e.end_game, 0);
        ASSERT_EQ(e.spawn_effects.size(), 1u);
        const LevelEvent_SpawnEffect& fx = e.spawn_effects[0];
        EXPECT_EQ(fx.id, 7);
        EXPECT_EQ(fx.x, 1);
        EXPECT_EQ(fx.expression_y, "x");
        EXPECT_EQ(fx.speed_x, 3.0);
        EXPECT_EQ(fx.speed_y, 4.5);
        EXPECT_TRUE(fx.gt_flag);
        EXPECT_EQ(fx.fp_value, 2);
        EXPECT_EQ(fx.time_to_live, 9);
    }
    {
        const LevelRuvo64Event e = eventOf("//", "0/0", "%61,130/0,0,65,0,0/3/");
        EXPECT_EQ(e.trigger, "a");
        EXPECT_EQ(e.trigger_delay_frames, 130);
        EXPECT_EQ(e.trigger_delay, 20);
        // The timer interval is converted from frames at 65 to the second into milliseconds: 65
        // gives 1000 and the 130 further down gives 2000. The trigger delay uses the 10/65 scale
        // instead, so 130 frames become 20.
        EXPECT_EQ(e.timer.interval, 1000.0);
        EXPECT_EQ(e.trigger_api_id, 3);
    }

    LevelData d;
    ASSERT_TRUE(
        readLines("E|%65|%6D|2,%63|1/%61,,%62/%63/|%41,1,%79,0/%42,2.5,0,1|1,0,1,0,1,0,1,0,1,0,1,0|//|0/"
                  "0|5,1,2,3,4,6/6,0,0,0,0,0|%76,%31/w,2|%74,65/1,3,130,1,1/0/%73",
                  d));
    const LevelRuvo64Event& e = d.events.back();
    EXPECT_EQ(e.name, "e");
    EXPECT_EQ(e.message, "m");
    EXPECT_EQ(e.autostart, 2);
    EXPECT_EQ(e.autostart_condition, "c");
    EXPECT_TRUE(e.no_smoke);
    // The empty name between "%61" and "%62" is dropped, not kept as a nameless layer.
    EXPECT_EQ(e.layers_show, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(e.layers_hide, std::vector<std::string>{"c"});
    EXPECT_TRUE(e.layers_toggle.empty());
    ASSERT_EQ(e.move_layers.size(), 2u);
    EXPECT_EQ(e.move_layers[0].name, "A");
    EXPECT_EQ(e.move_layers[0].expression_y, "y");
    EXPECT_EQ(e.move_layers[1].speed_x, 2.5);
    EXPECT_EQ(e.move_layers[1].move_way, 1);
    // The single-layer members mirror the last entry of the move list, here B with speed 2.5, and
    // not the first.
    EXPECT_EQ(e.move_layer_name, "B");
    EXPECT_EQ(e.layer_speed_x, 2.5);
    // the twelve flags in file order
    EXPECT_TRUE(e.ctrl_enable && e.ctrl_altrun && e.ctrl_jump && e.ctrl_up && e.ctrl_left && e.ctrl_start);
    // The flags alternate between 1 and 0 in the line, so a reader that is off by one position
    // would fail both this check and the one before it.
    EXPECT_FALSE(e.ctrl_drop || e.ctrl_run || e.ctrl_altjump || e.ctrl_down || e.ctrl_right || e.ctrl_lock);
    ASSERT_EQ(e.spawn_npc.size(), 2u);
    EXPECT_EQ(e.spawn_npc[0].id, 5);
    EXPECT_EQ(e.spawn_npc[0].speed_y, 4.0);
    EXPECT_EQ(e.spawn_npc[0].special, 6);
    ASSERT_EQ(e.update_variables.size(), 2u);
    EXPECT_EQ(e.update_variables[0].name, "v");
    EXPECT_EQ(e.update_variables[0].newval, "1");
    EXPECT_EQ(e.trigger, "t");
    EXPECT_EQ(e.trigger_delay, 10);
    EXPECT_TRUE(e.timer.running);
    EXPECT_EQ(e.timer.count, 3);
    EXPECT_EQ(e.timer.interval, 2000.0);
    EXPECT_EQ(e.timer.direction, 1);
    EXPECT_TRUE(e.timer.visible);
    EXPECT_EQ(e.trigger_script, "s");
}

TEST(ForkLevelRead, BrokenFilesGiveOneReport)
{
    // Also the start of the report when the signature cannot be read: "Hello", an empty file and
    // "RuvoFilexx" are all reported as format 69. Only a readable version, such as 70, replaces
    // the number.
    const std::string intro69 = "Invalid file format, detected file Ruvo-K7R-69 format\nCaused by: \n";
    struct Case
    {
        std::string text;
        std::string message; // the whole message, or its start when `prefix`
        bool prefix;
        size_t blocksBefore; // elements of earlier lines stay delivered
    };
    // An E line up to the field that the broken cases fill in. What follows it must supply the
    // remaining fields, or the field count would fail first.
    const std::string eventStart = "E|%65|m|0,|0///||0,0,0,0,0,0,0,0,0,0,0,0|";
    const Case cases[] = {
        {"Hello\nB||1|0|0||0|0||32|32", intro69 + "exception: Invalid file format\n", false, 0},
        {"", intro69 + "exception: Invalid file format\n", false, 0},
        {"RuvoFile70\n",
         "Invalid file format, detected file Ruvo-K7R-70 format\nCaused by: \nexception: File format has "
         "newer "
         "version which is not supported yet\n",
         false, 0},
        {"RuvoFilexx\n", intro69 + "exception: stoul\n", false, 0},
        {"RuvoFile69\nB||1|0|0||0|0||32|32\nB|",
         intro69 + "exception: Expected 11 CSV-Fields, got 2 at line 2!\n\n Field type B", false, 1},
        {"RuvoFile69\nM|0|0|0|0|0|0|0|0|0|0|0|0|0|",
         intro69 + "exception: Invalid section ID: sections are numbered 0 to 200\n\n Field type M", false,
         0},
        {"RuvoFile69\nM|202|0|0|0|0|0|0|0|0|0|0|0|0|",
         intro69 + "exception: Invalid section ID: sections are numbered 0 to 200\n\n Field type M", false,
         0},
        {"RuvoFile69\nM|1|nan|0|0|0|0|0|0|0|0|0|0|0|",
         intro69 + "exception: Failed to parse field 2 at line 1\n exception: stod\n\n Field type M", false,
         0},
        {"RuvoFile69\nM|1|0x10|0|0|0|0|0|0|0|0|0|0|0|", intro69, true, 0},
        {"RuvoFile69\nCB|1|000112345678A",
         intro69 + "exception: Failed to parse field 2 at line 1\n exception: "
                   "Custom item value has more than 8 hexadecimal digits\n\n "
                   "Field type CB",
         false, 0},
        {"RuvoFile69\n" + eventStart + "/202,1,0/|0/0|||,0/0,0,0,0,0//",
         intro69 +
             "exception: Failed to parse field 7 at line 1\n exception: Failed to parse field 1 at line 1\n  "
             "exception: Invalid section ID: sections are numbered 0 to 200\n\n Field type E",
         false, 0},
        {"RuvoFile69\n" + eventStart + "1,0,0,0,0,0,2,1_2_3//|0/0|||,0/0,0,0,0,0//", intro69, true, 0},
        {"RuvoFile69\n" + eventStart + "//|x/0|||,0/0,0,0,0,0//", intro69, true, 0},
    };
    for (const Case& c : cases)
    {
        LevelData d;
        // readLevel gets the text as it stands, so each case brings its own signature line, unlike
        // those for readLines.
        EXPECT_FALSE(readLevel(c.text, d)) << c.text;
        EXPECT_FALSE(d.meta.read_valid);
        if (c.prefix)
        {
            // rfind with position 0 can match only at the start, so this tests for a prefix. It
            // serves the cases whose inner wording is left open.
            EXPECT_EQ(d.meta.error_message.rfind(c.message, 0), 0u) << d.meta.error_message;
        }
        else
        {
            EXPECT_EQ(d.meta.error_message, c.message) << c.text;
        }
        EXPECT_EQ(d.blocks.size(), c.blocksBefore) << c.text;
    }

    // the messages of list items reach the report nested in their field
    const std::pair<std::string, std::string> nested[] = {
        {"1,0,0,0,0,0,2,1_2_3//|0/0", "Event path data entries count is not multiple 4!"},
        {"1,0,0,0,0,0,2,1_2_x_4//|0/0", "Could not convert number (int)"},
        {"1,0,0,0,0,0,2,y_2_3_4//|0/0", "Could not convert number (long)"},
        {"//|x/0", "Cannot convert field 1 to int."},
        {"//|5/-1", "Cannot convert field 2 to int."},
    };
    for (const auto& n : nested)
    {
        LevelData d;
        EXPECT_FALSE(readLines(eventStart + n.first + "|||,0/0,0,0,0,0//", d));
        // Including "exception: " and the line break makes the search match the whole innermost
        // message and not a fragment of a longer one, wherever it is nested.
        EXPECT_NE(d.meta.error_message.find("exception: " + n.second + "\n"), std::string::npos)
            << d.meta.error_message;
    }
    // "5//0" is "5/0": the empty item does not count
    EXPECT_EQ(eventOf("//", "5//0").sound_id, 5);

    // a key of any length and bytes is cut and made printable in the report
    // (a junk-line callback that rejects its line fails on such a key)
    LevelLoadCallbacks cb;
    std::string message;
    cb.userdata = &message;
    // The explicit return type is needed because the body only throws; without it the lambda would
    // return void.
    cb.load_junk_line = [](void*, std::string&) -> bool { throw Qel_FileFormats_misc::callback_error("no"); };
    cb.on_error = [](void* u, FileFormatsError& e) { *static_cast<std::string*>(u) = e.message; };
    std::string text = "RuvoFile69\n\x1b[31m" + std::string(60, 'K') + "|x\n";
    Qel_FileFormats_misc::RawTextInput in(&text);
    EXPECT_FALSE(FileFormats::ReadRuvoK7RLvlFile(in, cb));
    // The key is cut to 50 characters: the escape byte shown as "?", the four of "[31m" and 45 of
    // the 60 letters K.
    const std::string tail = "exception: no\n\n Field type ?[31m" + std::string(45, 'K');
    // Must stop the test here, since with a shorter message the unsigned subtraction below would
    // wrap around.
    ASSERT_GE(message.size(), tail.size());
    EXPECT_EQ(message.substr(message.size() - tail.size()), tail) << message;
}

namespace
{

// What the callbacks record during one read. It reaches them through userdata, so every read that
// is checked on its own needs a new object.
struct Counting
{
    int calls = 0;
    // 0 means never stop: the counter is raised before it is compared, so it is at least 1.
    int stopAt = 0;
    std::vector<std::string> junk;
    std::vector<LevelHead> heads;
    FileFormatsError error;
    bool failed = false;
};

Counting* counting(void* u)
{
    return static_cast<Counting*>(u);
}

// Counts a delivered element and interrupts the read on call number stopAt. A callback that stores
// its element before calling this has therefore kept the interrupted one too.
bool countCall(void* u)
{
    Counting* c = counting(u);
    if (++c->calls == c->stopAt)
        throw Qel_FileFormats_misc::callback_interrupt();
    return true;
}

} // namespace

TEST(ForkLevelRead, StreamingCallbacks)
{
    LevelLoadCallbacks cb;
    Counting state;
    cb.userdata = &state;
    cb.load_head = [](void* u, LevelHead& h)
    {
        counting(u)->heads.push_back(h);
        return countCall(u);
    };
    cb.load_bgo = [](void* u, LevelBGO&) { return countCall(u); };
    cb.load_junk_line = [](void* u, std::string& line)
    {
        counting(u)->junk.push_back(line);
        return true;
    };
    cb.on_error = [](void* u, FileFormatsError& e)
    {
        counting(u)->failed = true;
        counting(u)->error = e;
    };

    std::string text = "RuvoFile69\r\nA|1|%54|||\r\nBTNS|a|b\r\nB||1|0|0||0|0||32|32\r\nA|2|%55|||,%6D\r\n"
                       "T||1|0|0\r\nT||2|0|0\r\nT||3|0|0\r\n";
    Qel_FileFormats_misc::RawTextInput in(&text);
    EXPECT_TRUE(FileFormats::ReadRuvoK7RLvlFile(in, cb));
    EXPECT_FALSE(state.failed);
    // Three headers and three T lines. The junk callback does not go through countCall, so the B
    // line adds nothing.
    EXPECT_EQ(state.calls, 6);
    ASSERT_EQ(state.heads.size(), 3u); // every A and BTNS line hands the header over
    EXPECT_EQ(state.heads[0].title, "T");
    EXPECT_EQ(state.heads[1].name_overrides, (std::vector<std::string>{"a", "b", "", "", ""}));
    EXPECT_EQ(state.heads[2].title, "U");
    // The names come from the BTNS line two records earlier: the header is carried on between the
    // lines, and a later A line does not clear them.
    EXPECT_EQ(state.heads[2].name_overrides.size(), 5u);
    ASSERT_EQ(state.heads[2].music_overrides.size(), 1u);
    EXPECT_EQ(state.heads[2].music_overrides[0].id, 2u);
    // a block without its callback is an unknown line
    EXPECT_EQ(state.junk, std::vector<std::string>{"B||1|0|0||0|0||32|32"});

    // a callback that stops the read: success, nothing more delivered
    Counting stop;
    // The third counted call is the second A line, so the read ends before the first T line.
    stop.stopAt = 3;
    cb.userdata = &stop;
    // The input was read to its end above and has to be rewound, or the second read would find no
    // signature.
    in.seek(0, Qel_FileFormats_misc::TextInput::begin);
    EXPECT_TRUE(FileFormats::ReadRuvoK7RLvlFile(in, cb));
    EXPECT_EQ(stop.calls, 3);
    EXPECT_FALSE(stop.failed);

    // a rejected element fails the read with the callback's text
    Counting reject;
    cb.userdata = &reject;
    cb.load_bgo = [](void*, LevelBGO&) -> bool { throw Qel_FileFormats_misc::callback_error("no bgo"); };
    Qel_FileFormats_misc::RawTextInput again(&text);
    EXPECT_FALSE(FileFormats::ReadRuvoK7RLvlFile(again, cb));
    EXPECT_TRUE(reject.failed);
    EXPECT_EQ(reject.error.message, "Invalid file format, detected file Ruvo-K7R-69 format\nCaused by: \n"
                                    "exception: no bgo\n\n Field type T");
    EXPECT_EQ(reject.error.line_number, 6);

    // a signature-only file delivers nothing
    Counting none;
    cb.userdata = &none;
    std::string only = "RuvoFile69";
    Qel_FileFormats_misc::RawTextInput onlyIn(&only);
    // The callbacks still reject any T line, but with no records after the signature none of them
    // is called.
    EXPECT_TRUE(FileFormats::ReadRuvoK7RLvlFile(onlyIn, cb));
    EXPECT_EQ(none.calls, 0);
    EXPECT_TRUE(none.junk.empty());
}

TEST(ForkLevelRead, HeaderReader)
{
    // The byte order mark before the signature must be skipped. "B|" would fail the full reader
    // for its missing fields, so success here also shows that the header reader does not parse
    // records outside the header.
    std::string text = "\xEF\xBB\xBFRuvoFile67\nB|\nA|3|%54|%78|2|%61\nX\nA|4|%55|||,%62\n";
    Qel_FileFormats_misc::RawTextInput in(&text, "/levels/fork.lvl");
    LevelData d;
    FileFormats::CreateLevelHeader(d);
    EXPECT_TRUE(FileFormats::ReadRuvoK7RLvlFileHeaderT(in, d)) << d.meta.error_message;
    EXPECT_EQ(d.meta.last_format, 2u);
    EXPECT_EQ(d.meta.last_format_version, 67u);
    EXPECT_EQ(d.meta.config_pack_id, "Ruvo-K7R");
    // The name and the folder come from the path given to the input: "/levels/fork.lvl" is split
    // at the last slash and loses its extension.
    EXPECT_EQ(d.meta.file_name, "fork");
    EXPECT_EQ(d.meta.path, "/levels");
    EXPECT_EQ(d.stars, 4); // the last A line wins
    EXPECT_EQ(d.title, "U");
    // The second A line has this field empty, and that overwrites the "x" of the first.
    EXPECT_EQ(d.header_level_file, "");
    // Music overrides add up over the A lines, unlike the stars and the title: "a" comes from the
    // first line, and "b" from the second with id 2 for its place after an empty item.
    ASSERT_EQ(d.music_overrides.size(), 2u);
    EXPECT_EQ(d.music_overrides[0].file_name, "a");
    EXPECT_EQ(d.music_overrides[1].id, 2u);
    EXPECT_TRUE(d.blocks.empty());

    std::string broken = "RuvoFile69\nA|x|t\n";
    Qel_FileFormats_misc::RawTextInput brokenIn(&broken);
    LevelData b;
    EXPECT_FALSE(FileFormats::ReadRuvoK7RLvlFileHeaderT(brokenIn, b));
    EXPECT_FALSE(b.meta.read_valid);
    // Unlike the reports of the full reader, this one ends without a "Field type" part.
    EXPECT_EQ(b.meta.error_message, "Invalid file format, detected file Ruvo-K7R-69 format\nCaused by: \n"
                                    "exception: Failed to parse field 1 at line 1\n exception: stoi\n");
    EXPECT_EQ(b.meta.error_line_number, 2);
}
