// Sibling-fork world maps: every record line into its members, the header
// reader, the one error report of a broken file, the writer's exact lines per
// version, and round trips that keep the fork-only data.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "file_formats_dispatch.h"
#include "format_detect.h"
#include "ruvok7r_world.h"
#include "support/temp_dir.h"
#include "wld_equal.h"

using Qel_FileFormats_misc::RawTextInput;

namespace
{

// The text is copied because RawTextInput takes a pointer to a string that is not const. The copy
// has to outlive the read, so both live in this scope. A path matters only to tests that look at
// the file name and folder in the meta data.
bool readWorld(const std::string& text, WorldData& data, const std::string& path = std::string())
{
    std::string copy = text;
    RawTextInput in(&copy, path);
    return FileFormats::ReadRuvoK7RWldFile(in, data);
}

bool readLines(const std::string& lines, WorldData& data)
{
    return readWorld("RuvoFile69\n" + lines, data);
}

// The data is passed without const because the writer stamps last_format and last_format_version
// on it. Tests that compare against the data as it was read therefore write a copy.
std::string writeWorld(WorldData& data, unsigned version = 69)
{
    std::string text;
    Qel_FileFormats_misc::RawTextOutput out(&text);
    FileFormats::WriteRuvoK7RWldFile(out, data, version);
    return text;
}

// The lines after the signature and the four header lines
std::string bodyOf(const std::string& written)
{
    // Each pass moves to the character after the next line feed: one for the signature and four
    // for WS1 to WS4, which the writer puts out even for an empty world.
    size_t at = 0;
    for (int i = 0; i < 5 && at != std::string::npos; ++i)
        at = written.find('\n', at) + 1;
    return at == std::string::npos || at == 0 ? std::string() : written.substr(at);
}

std::string fixture()
{
    return TestSupport::TempDir::read(std::string(VELTRANE_TEST_DATA) + "/every_kind.wld");
}

// One row of a table: record text without the signature, which may hold several lines, and the
// checks to run on the world it gives.
struct LineCase
{
    const char* line;
    std::function<void(const WorldData&)> check;
};

// Every row is read into a fresh WorldData, so no row sees the records of another. ASSERT_TRUE
// leaves only this helper when a read fails: the rows after it are skipped, but the calling test
// goes on.
void runLineCases(const std::vector<LineCase>& cases)
{
    for (const LineCase& c : cases)
    {
        WorldData d;
        ASSERT_TRUE(readLines(c.line, d)) << c.line << "\n" << d.meta.error_message;
        SCOPED_TRACE(c.line);
        c.check(d);
    }
}

// The size check must come first and must be an assertion, since it returns before the loop could
// index past the end of the shorter list. Equality is decided by operator==; the tuples of
// recordTie only serve to name the differing member in the failure text.
template <class T> void expectSameList(const std::vector<T>& a, const std::vector<T>& b, const char* what)
{
    ASSERT_EQ(a.size(), b.size()) << what;
    for (size_t i = 0; i < a.size(); ++i)
    {
        EXPECT_TRUE(a[i] == b[i]) << what << " " << i << ": member "
                                  << TestSupport::firstDifference(recordTie(a[i]), recordTie(b[i]));
    }
}

} // namespace

// Text fields are percent-encoded bytes in hexadecimal, so %54 is "T" and %6F is "o". The values
// within a field are told apart by place alone, so the sample mixes ones, zeros and unlike numbers
// to show a shifted member.
TEST(ForkWorldRead, HeaderLines)
{
    runLineCases({
        {"WS1|%54|1,0,1|%69,%6F|1,0,1,1,0,-7,1,0,1|12,4000000000|1|0",
         [](const WorldData& d)
         {
             EXPECT_EQ(d.episode_title, "T");
             // The line gives only three entries, 1,0,1. The list is still filled up to five with
             // false, and the five single members must agree with it.
             EXPECT_EQ(d.blocked_characters, (std::vector<bool>{true, false, true, false, false}));
             EXPECT_TRUE(d.blocked_character1 && d.blocked_character3);
             EXPECT_FALSE(d.blocked_character2 || d.blocked_character4 || d.blocked_character5);
             EXPECT_EQ(d.intro_level_file, "i");
             EXPECT_EQ(d.head_k7r.game_over_level, "o");
             EXPECT_TRUE(d.head_k7r.k7r_flag_a);
             EXPECT_FALSE(d.no_map);
             EXPECT_TRUE(d.restart_level);
             EXPECT_TRUE(d.head_k7r.k7r_flag_b);
             EXPECT_FALSE(d.head_k7r.k7r_flag_c);
             EXPECT_EQ(d.head_k7r.k7r_value_a, -7);
             EXPECT_TRUE(d.head_k7r.k7r_flag_f);
             EXPECT_FALSE(d.head_k7r.k7r_flag_h);
             EXPECT_TRUE(d.head_k7r.k7r_flag_d);
             EXPECT_EQ(d.stars, 12u);
             // 4000000000 does not fit a signed 32-bit number, so the member is compared by its
             // unsigned bit pattern. The writer does the reverse: a value of -1 goes out as
             // 4294967295.
             EXPECT_EQ(static_cast<uint32_t>(d.head_k7r.k7r_value_b), 4000000000u);
             EXPECT_TRUE(d.head_k7r.k7r_flag_e);
             EXPECT_FALSE(d.head_k7r.k7r_flag_g);
             EXPECT_EQ(d.meta.last_format, 2u);
             EXPECT_EQ(d.meta.config_pack_id, "Ruvo-K7R");
             EXPECT_EQ(d.stars_show_policy, -1);
             EXPECT_FALSE(d.meta.ruvo64_origin);
         }},
        {"WS2|#DEFT#YQ0KYg|%6D",
         [](const WorldData& d)
         {
             // The credits are base64 without padding: YQ0KYg decodes to a, carriage return, line
             // feed, b. The #DEFT# or #CUST# mark in front is taken off, and the rows below show
             // that text with no mark is accepted too.
             EXPECT_EQ(d.credits, "a\r\nb");
             EXPECT_EQ(d.credits_line1, ""); // the full reader keeps the text whole
             EXPECT_EQ(d.cm_value, "m");
         }},
        {"WS2|#CUST#YQ", [](const WorldData& d) { EXPECT_EQ(d.credits, "a"); }},
        {"WS2|YQ", [](const WorldData& d) { EXPECT_EQ(d.credits, "a"); }},
        {"WS3|%61%2C%62,%63",
         [](const WorldData& d) {
             // %2C is an encoded comma, yet "a" and "b" come out as two entries. The encoding does
             // not shield a comma in this list, so an entry that contains one cannot come back
             // whole.
             EXPECT_EQ(d.head_k7r.k7r_list, (std::vector<std::string>{"a", "b", "c"}));
         }},
        {"WS3|", [](const WorldData& d) { EXPECT_TRUE(d.head_k7r.k7r_list.empty()); }},
        {"WS4|%61|%62",
         [](const WorldData& d)
         {
             EXPECT_EQ(d.head_k7r.k7r_text_a, "a");
             EXPECT_EQ(d.head_k7r.k7r_text_b, "b");
         }},
    });
}

// Most rows here hold several lines, so they also show that records of different kinds can follow
// each other and land in their own lists.
TEST(ForkWorldRead, ElementLines)
{
    runLineCases({
        {"T|3|32|64\nT|3,8,0|32|64|\nS|4,1,2|5|6|%4C\nP|9|1|2",
         [](const WorldData& d)
         {
             ASSERT_EQ(d.tiles.size(), 2u);
             EXPECT_EQ(d.tiles[0].id, 3u);
             EXPECT_EQ(d.tiles[0].x, 32);
             EXPECT_EQ(d.tiles[0].y, 64);
             EXPECT_EQ(d.tiles[0].layer, "Default");
             EXPECT_EQ(d.tiles[1].gfx_dx, 8);
             EXPECT_EQ(d.tiles[1].gfx_dy, 0);
             // An empty layer field and a missing one both give "Default", as the two T lines
             // show. The id field may carry two picture offsets after commas; without them it is
             // the plain id.
             EXPECT_EQ(d.tiles[1].layer, "Default");
             // array_id counts from 1, so the second tile has 2.
             EXPECT_EQ(d.tiles[1].meta.array_id, 2u);
             ASSERT_EQ(d.scenery.size(), 1u);
             EXPECT_EQ(d.scenery[0].gfx_dy, 2);
             EXPECT_EQ(d.scenery[0].layer, "L");
             EXPECT_EQ(d.paths.at(0).id, 9u);
         }},
        {"M|5|64|128|%73||32|32|1|,0\nM|5|64|128|song.ogg\nM|5|64|128|%73||32|32|3|,0",
         [](const WorldData& d)
         {
             ASSERT_EQ(d.music_boxes.size(), 2u); // the old four-field form is a music box too
             EXPECT_EQ(d.music_boxes[0].id, 5u);
             EXPECT_EQ(d.music_boxes[0].music_file, "s");
             EXPECT_EQ(d.music_boxes[1].music_file, "song.ogg");
             // The third line differs from the first only in its flags, 3 instead of 1, and that
             // alone makes it an area and not a music box. Its first field then goes to music_id.
             ASSERT_EQ(d.area_rects.size(), 1u);
             EXPECT_EQ(d.area_rects[0].flags, 3u);
             EXPECT_EQ(d.area_rects[0].music_id, 5u);
         }},
        {"M|6|96|128|%61|%5A|64|48|35|%74,2|%62,%77,%61",
         [](const WorldData& d)
         {
             const WorldAreaRect& a = d.area_rects.at(0);
             EXPECT_EQ(a.music_file, "a");
             EXPECT_EQ(a.layer, "Z");
             EXPECT_EQ(a.w, 64);
             EXPECT_EQ(a.h, 48);
             // 35 is 32 + 2 + 1. The writer keeps the part of value 32 only from version 69 on, as
             // the exact-lines test shows.
             EXPECT_EQ(a.flags, 35u);
             EXPECT_EQ(a.event_et, "t");
             EXPECT_EQ(a.tp_value, 2u);
             EXPECT_EQ(a.event_eb, "b");
             EXPECT_EQ(a.event_ew, "w");
             EXPECT_EQ(a.event_ea, "a");
         }},
        {"L|1,2,3|128|96|%6F|%4F|2,1,0,%78\\-1,0,0,\\1,5,6,\\3|10|20|3|1,1,1,1,1,0,1,42,1|%63,%76/"
         "%64,%77|%4C|1,2,3:"
         "4,5,6\\:0,1",
         [](const WorldData& d)
         {
             // The doubled backslashes in the literal are single ones in the line. They part the
             // four exits, which come in the order top, left, bottom, right, each as exit code,
             // two numbers and an expression. open_conditions uses the same order, so index 2
             // belongs to the bottom exit.
             const WorldLevelTile& l = d.levels.at(0);
             EXPECT_EQ(l.id, 1u);
             EXPECT_EQ(l.gfx_dx, 2);
             EXPECT_EQ(l.gfx_dy, 3);
             EXPECT_EQ(l.x, 128);
             EXPECT_EQ(l.y, 96);
             EXPECT_EQ(l.level_file, "o");
             EXPECT_EQ(l.title, "O");
             EXPECT_EQ(l.top_exit, 2);
             EXPECT_EQ(l.open_conditions[0].values, (std::vector<int32_t>{1, 0}));
             EXPECT_EQ(l.open_conditions[0].expression, "x");
             EXPECT_EQ(l.left_exit, -1);
             EXPECT_EQ(l.bottom_exit, 1);
             EXPECT_EQ(l.open_conditions[2].values, (std::vector<int32_t>{5, 6}));
             EXPECT_EQ(l.right_exit, 3);
             // The last exit is just "3", with no condition after it. Both numbers are then filled
             // in as 0, so values has two entries in any case.
             EXPECT_EQ(l.open_conditions[3].values, (std::vector<int32_t>{0, 0}));
             EXPECT_EQ(l.goto_x, 10);
             EXPECT_EQ(l.goto_y, 20);
             EXPECT_EQ(l.enter_warp, 3u);
             EXPECT_TRUE(l.big_path_background && l.path_background && l.always_visible && l.game_start);
             EXPECT_TRUE(l.k7r_flag && l.k7r_flag3 && l.k7r_flag4);
             // The flags field holds nine values: the sixth, its only 0, is k7r_flag2, and the
             // eighth is not a flag but the number 42 for k7r_value.
             EXPECT_FALSE(l.k7r_flag2);
             EXPECT_EQ(l.k7r_value, 42);
             // Enter conditions are parted by a slash, with a comma between the two texts of each:
             // c,v and then d,w.
             ASSERT_EQ(l.enter_conditions.size(), 2u);
             EXPECT_EQ(l.enter_conditions[1].text_a, "d");
             EXPECT_EQ(l.enter_conditions[1].text_b, "w");
             EXPECT_EQ(l.layer, "L");
             // In the movement field the nodes stand before the backslash, parted by colons, and
             // the lines after it, each with a colon in front. So 1,2,3:4,5,6 gives two nodes and
             // :0,1 one line.
             ASSERT_EQ(l.movement.nodes.size(), 2u);
             EXPECT_EQ(l.movement.nodes[1].value, 6);
             ASSERT_EQ(l.movement.lines.size(), 1u);
             EXPECT_EQ(l.movement.lines[0].node2, 1);
         }},
        // an old line: no layer, no movement
        {"L|1|0|0|%6F|%4F|-1,0,0,\\-1,0,0,\\-1,0,0,\\-1,0,0,|-1|-1|0|0,0,0,0|",
         [](const WorldData& d)
         {
             EXPECT_EQ(d.levels.at(0).layer, "Default");
             EXPECT_TRUE(d.levels.at(0).movement.nodes.empty());
         }},
        {"WL|%4C|1\nWL||0",
         [](const WorldData& d)
         {
             ASSERT_EQ(d.layers.size(), 2u);
             EXPECT_EQ(d.layers[0].name, "L");
             EXPECT_TRUE(d.layers[0].hidden);
             EXPECT_EQ(d.layers[1].name, "Default");
         }},
        {"WE|%4F|21/%57,,%52/%4C/|1,%57,1.5,%78%2B%31,-2\\0,%52,0,0,0|7/1,0,1,0,%61,%62|3/250.7/%63,9/%64/"
         "%65/1,2,3",
         [](const WorldData& d)
         {
             const WorldEventK7R& e = d.events.at(0);
             EXPECT_EQ(e.name, "O");
             // Kind code 21 ends in 1, which sets k7r_byte1, and is not below 11, which leaves
             // k7r_int1 at 0. The table after the rows tries the edges of both rules.
             EXPECT_EQ(e.k7r_byte1, 1);
             EXPECT_EQ(e.k7r_int1, 0);
             // The field is W, nothing, R. The empty entry between the two commas is dropped and
             // does not become an empty name.
             EXPECT_EQ(e.name_list1, (std::vector<std::string>{"W", "R"}));
             EXPECT_EQ(e.name_list2, std::vector<std::string>{"L"});
             EXPECT_TRUE(e.name_list3.empty());
             ASSERT_EQ(e.layer_moves.size(), 2u);
             EXPECT_EQ(e.layer_moves[0].mode, 1);
             EXPECT_EQ(e.layer_moves[0].layer, "W");
             // Each amount of a layer move may be a number or an expression. 1.5 goes to value1,
             // while x+1 is no number and so goes to expression2.
             EXPECT_EQ(e.layer_moves[0].value1, 1.5);
             EXPECT_EQ(e.layer_moves[0].expression2, "x+1");
             EXPECT_EQ(e.layer_moves[0].value3, -2.0);
             EXPECT_EQ(e.k7r_int2, 7);
             EXPECT_EQ(e.k7r_byte2, 1);
             EXPECT_EQ(e.k7r_byte3, 0);
             EXPECT_EQ(e.k7r_byte4, 1);
             EXPECT_EQ(e.k7r_text1, "a");
             EXPECT_EQ(e.k7r_text2, "b");
             EXPECT_EQ(e.k7r_int3, 3);
             EXPECT_EQ(e.k7r_int4, 250); // digits after the point are dropped
             EXPECT_EQ(e.k7r_text3, "c");
             EXPECT_EQ(e.k7r_int6, 9);
             EXPECT_EQ(e.k7r_text4, "d");
             EXPECT_EQ(e.k7r_text5, "e");
             EXPECT_EQ(e.k7r_int9, 3);
         }},
        {"WCT|7|0001FF,0002\nWCS|-3|0001FFFFFFFF\nWCL|12",
         [](const WorldData& d)
         {
             // The tags WCT, WCS and WCL give the types 0, 1 and 2. Each entry is a key of four
             // hexadecimal digits followed directly by the value: 0001FF is key 1 with value 255,
             // and 0002 has no digits left, so its value is 0.
             ASSERT_EQ(d.custom_items_k7r.size(), 3u);
             EXPECT_EQ(static_cast<int>(d.custom_items_k7r[0].type), 0);
             EXPECT_EQ(d.custom_items_k7r[0].id, 7);
             ASSERT_EQ(d.custom_items_k7r[0].data.size(), 2u);
             EXPECT_EQ(d.custom_items_k7r[0].data[0].key, 1);
             EXPECT_EQ(d.custom_items_k7r[0].data[0].value, 255);
             EXPECT_EQ(d.custom_items_k7r[0].data[1].value, 0);
             EXPECT_EQ(static_cast<int>(d.custom_items_k7r[1].type), 1);
             // the unsigned 32-bit pattern the writer wrote
             EXPECT_EQ(d.custom_items_k7r[1].data[0].value, 4294967295ll);
             EXPECT_EQ(static_cast<int>(d.custom_items_k7r[2].type), 2);
             EXPECT_TRUE(d.custom_items_k7r[2].data.empty());
         }},
        {"XYZ|1|2\n\nwct|1",
         [](const WorldData& d) {
             // A line with an unknown tag is kept as it stands and in order. The empty line counts
             // as one, and so does "wct|1", because tags are matched with their case.
             EXPECT_EQ(d.junk_lines, (std::vector<std::string>{"XYZ|1|2", "", "wct|1"}));
         }},
    });

    // the kind code of an event: flag a is "ends in 1", flag b "below 11"
    struct Kind
    {
        int code;
        bool a, b;
    };
    // 10 and 11 lie on either side of the "below 11" rule. 11 and 21 give the same pair of flags,
    // so the written code cannot tell them apart: the writer uses 21 for that pair.
    for (const Kind& k : {Kind{1, true, true}, Kind{10, false, true}, Kind{11, true, false},
                          Kind{21, true, false}, Kind{0, false, true}, Kind{20, false, false}})
    {
        WorldData d;
        // This is an event line with every part present but nearly all of them empty or 0, so only
        // the kind code varies between the passes.
        ASSERT_TRUE(readLines("WE|e|" + std::to_string(k.code) + "///||0/0,0,0,0,,|0/0/,0///0,0,0", d))
            << d.meta.error_message;
        EXPECT_EQ(d.events.at(0).k7r_byte1 != 0, k.a) << k.code;
        EXPECT_EQ(d.events.at(0).k7r_int1 != 0, k.b) << k.code;
    }
}

// The header reader fills a WorldData directly and shares the line formats with the full reader,
// but differs in two ways: it leaves off at the first other record, and it also fills the single
// credit lines.
TEST(ForkWorldRead, HeaderOnlyReader)
{
    std::string text =
        "RuvoFile68\nWS1|%54|0,1|%69|0,1|3,0|0|0\nWS2|#DEFT#YQ0KYg0KYw0KZA0KZQ0KZg|%6D\nWS3|%61\n"
        "T|1|0|0\nWS4|%78|%79\n";
    RawTextInput in(&text, "/episodes/fork.wld");
    WorldData d;
    FileFormats::CreateWorldHeader(d);
    ASSERT_TRUE(FileFormats::ReadRuvoK7RWldFileHeaderT(in, d)) << d.meta.error_message;
    EXPECT_EQ(d.meta.last_format, 2u);
    EXPECT_EQ(d.meta.last_format_version, 68u);
    EXPECT_EQ(d.meta.config_pack_id, "Ruvo-K7R");
    // File name and folder come from the path given to the input: "/episodes/fork.wld" gives
    // "fork", without its ending, and "/episodes".
    EXPECT_EQ(d.meta.file_name, "fork");
    EXPECT_EQ(d.meta.path, "/episodes");
    EXPECT_EQ(d.episode_title, "T");
    EXPECT_TRUE(d.blocked_character2);
    EXPECT_EQ(d.blocked_characters, (std::vector<bool>{false, true, false, false, false}));
    EXPECT_TRUE(d.no_map);
    EXPECT_EQ(d.stars, 3u);
    EXPECT_EQ(d.credits, "a\r\nb\r\nc\r\nd\r\ne\r\nf");
    // the default credits also give the five author lines; the sixth is dropped
    EXPECT_EQ(d.credits_line1, "a");
    EXPECT_EQ(d.credits_line5, "e");
    EXPECT_EQ(d.cm_value, "m");
    EXPECT_EQ(d.head_k7r.k7r_list, std::vector<std::string>{"a"});
    // it stops at the first line that is not a header line
    EXPECT_TRUE(d.head_k7r.k7r_text_a.empty());
    EXPECT_TRUE(d.tiles.empty());

    std::string custom = "RuvoFile69\nWS2|#CUST#YQ0KYg\n";
    RawTextInput customIn(&custom);
    WorldData c;
    ASSERT_TRUE(FileFormats::ReadRuvoK7RWldFileHeaderT(customIn, c));
    // Credits marked #CUST# stay one text. Only the #DEFT# mark makes this reader split them into
    // credit lines.
    EXPECT_EQ(c.credits, "a\r\nb");
    EXPECT_TRUE(c.credits_line1.empty());

    std::string broken = "RuvoFile69\nWS1|t|0|i|0|x|0|0\n";
    RawTextInput brokenIn(&broken);
    WorldData b;
    EXPECT_FALSE(FileFormats::ReadRuvoK7RWldFileHeaderT(brokenIn, b));
    EXPECT_FALSE(b.meta.read_valid);
    // Fields are counted from 0 with the tag as field 0, so "x" is field 5 of WS1. Inside that
    // field it is entry 0, which gives the second, further indented line, and the failed number
    // conversion gives the third. This reader puts "Caused by:" before the chain; the full reader
    // does not.
    EXPECT_EQ(b.meta.error_message, "Invalid file format, detected file Ruvo-K7R-69 format\nCaused by: \n"
                                    "exception: Failed to parse field 5 at line 1\n"
                                    " exception: Failed to parse field 0 at line 1\n"
                                    "  exception: stoul\n");
    EXPECT_EQ(b.meta.error_line_number, 2);
}

// The full reader passes records on as it goes, so those read before the broken line stay in the
// data, while the result is false and the meta data carries the report.
TEST(ForkWorldRead, BrokenFilesGiveOneReport)
{
    struct Case
    {
        std::string text;
        std::string message;
        int32_t line;
        // Tiles that must be there after the failure. The fourth case has two good T lines and a
        // junk line before the short one, so it expects 2.
        size_t tilesBefore;
    };
    // The report names version 69 even for "Hello", where no version could be read. Only a
    // readable signature changes the number, as the 70 case shows.
    const std::string intro = "Invalid file format, detected file Ruvo-K7R-69 format\n";
    // In the WCT case 0001 is the key and 123456789 is left as the value: nine digits, one more
    // than allowed. In the fourth case the short line is the fifth of the file, so
    // error_line_number is 5 although the message text says 3.
    const Case cases[] = {
        {"RuvoFile70\n",
         "Invalid file format, detected file Ruvo-K7R-70 format\n"
         "exception: File format has newer version which is not supported yet\n",
         1, 0},
        {"Hello\n", intro + "exception: Invalid file format\n", 1, 0},
        {"RuvoFile69\nT|3|x|64", intro + "exception: Failed to parse field 2 at line 1\n exception: stoi\n",
         2, 0},
        {"RuvoFile69\nT|3|0|64\nXYZ\nT|3|0|64\nT|1",
         intro + "exception: Expected 5 CSV-Fields, got 2 at line 3!\n", 5, 2},
        {"RuvoFile69\nWCT|1|0001123456789",
         intro +
             "exception: Failed to parse field 2 at line 1\n exception: Custom item value has more than 8 "
             "hexadecimal digits\n",
         2, 0},
        {"RuvoFile69\nWE|e|1///||0/0,0,0,0,,|0/0/,0//", intro, 2, 0},
    };
    for (const Case& c : cases)
    {
        WorldData d;
        EXPECT_FALSE(readWorld(c.text, d)) << c.text;
        EXPECT_FALSE(d.meta.read_valid);
        if (c.message == intro)
        {
            // rfind with start 0 can match only at the very beginning, so this is a "starts with"
            // check. The cut-off event line is held only to the opening sentence and not to the
            // exact cause.
            EXPECT_EQ(d.meta.error_message.rfind(intro, 0), 0u) << d.meta.error_message;
        }
        else
        {
            EXPECT_EQ(d.meta.error_message, c.message) << c.text;
        }
        EXPECT_EQ(d.meta.error_line_number, c.line) << c.text;
        EXPECT_TRUE(d.meta.error_line_text.empty());
        EXPECT_EQ(d.tiles.size(), c.tilesBefore) << c.text;
        EXPECT_TRUE(d.episode_title.empty()); // the header is not delivered
    }

    // a thrown object that is no standard exception, on a key of any bytes
    WorldLoadCallbacks cb;
    std::string message;
    cb.userdata = &message;
    // The tag of the text below belongs to no record, so its line goes to this callback, which
    // throws an int. That takes the reader down its path for objects without a message.
    cb.load_junk_line = [](void*, std::string&) -> bool { throw 5; };
    cb.on_error = [](void* u, FileFormatsError& e) { *static_cast<std::string*>(u) = e.message; };
    std::string text = "RuvoFile69\n\x1b[1m" + std::string(60, 'K') + "\n";
    RawTextInput in(&text);
    EXPECT_FALSE(FileFormats::ReadRuvoK7RWldFile(in, cb));
    // The report shows the tag with its control byte turned into a question mark and cut to 50
    // characters: "?[1m" is 4, so 46 of the 60 letters remain.
    EXPECT_EQ(message, intro + "Caused by unknown exception\n\n Field type ?[1m" + std::string(46, 'K'));

    // a callback that stops the read: success, no header
    int tiles = 0;
    WorldLoadCallbacks stop;
    stop.userdata = &tiles;
    // The callback counts before it throws, so the tile that stops the read is included and the
    // count is 2. The third T line must never arrive.
    stop.load_tile = [](void* u, WorldTerrainTile&) -> bool
    {
        if (++*static_cast<int*>(u) == 2)
            throw Qel_FileFormats_misc::callback_interrupt();
        return true;
    };
    // Throws so that a header handed over after the stop could not go unnoticed.
    stop.load_head = [](void*, WorldHead&) -> bool { throw std::runtime_error("no header expected"); };
    std::string three = "RuvoFile69\nT|1|0|0\nT|1|0|0\nT|1|0|0\n";
    RawTextInput threeIn(&three);
    EXPECT_TRUE(FileFormats::ReadRuvoK7RWldFile(threeIn, stop));
    EXPECT_EQ(tiles, 2);
}

TEST(ForkWorldWrite, ExactLinesPerVersion)
{
    WorldData fresh;
    FileFormats::CreateWorldData(fresh);
    EXPECT_EQ(writeWorld(fresh),
              "RuvoFile69\nWS1||0,0,0,0,0|,|0,0,0,0,0,0,0,0,0|0,0|0|0\nWS2||\nWS3|\nWS4||\n");
    EXPECT_EQ(fresh.meta.last_format, 2u);
    EXPECT_EQ(fresh.meta.last_format_version, 69u);

    WorldData h;
    h.episode_title = "T";
    // Two entries are enough: the writer fills the field up to five, giving 0,1,0,0,0.
    h.blocked_characters = {false, true};
    h.intro_level_file = "i";
    h.head_k7r.game_over_level = "o";
    h.head_k7r.k7r_flag_d = true;
    h.head_k7r.k7r_value_b = -1;
    h.cm_value = "m";
    h.credits_line1 = "a";
    h.credits_line3 = "b";
    h.head_k7r.k7r_list = {"x", "y"};
    struct Header
    {
        unsigned version;
        const char* text;
    };
    // The same world through each version: 67 adds the game over level after the intro level, 68
    // the ninth flag of WS1, and 69 the last field of WS2. A member whose version is not reached
    // is left out without an error.
    const Header headers[] = {
        {66,
         "RuvoFile66\nWS1|%54|0,1,0,0,0|%69|0,0,0,0,0,0,0,0|0,4294967295|0|0\nWS2|#DEFT#YQ0KYg\nWS3|%78,%79\n"
         "WS4||\n"},
        {67, "RuvoFile67\nWS1|%54|0,1,0,0,0|%69,%6F|0,0,0,0,0,0,0,0|0,4294967295|0|0\nWS2|#DEFT#YQ0KYg\n"
             "WS3|%78,%79\nWS4||\n"},
        {68, "RuvoFile68\nWS1|%54|0,1,0,0,0|%69,%6F|0,0,0,0,0,0,0,0,1|0,4294967295|0|0\nWS2|#DEFT#YQ0KYg\n"
             "WS3|%78,%79\nWS4||\n"},
        {69,
         "RuvoFile69\nWS1|%54|0,1,0,0,0|%69,%6F|0,0,0,0,0,0,0,0,1|0,4294967295|0|0\nWS2|#DEFT#YQ0KYg|%6D\n"
         "WS3|%78,%79\nWS4||\n"},
    };
    for (const Header& c : headers)
        EXPECT_EQ(writeWorld(h, c.version), c.text) << c.version;
    // A credits text wins over the single credit lines, which are still set here. Its mark is
    // #CUST#, and the bare line feed is kept: Ywpk decodes to c, line feed, d.
    h.credits = "c\nd";
    EXPECT_NE(writeWorld(h).find("\nWS2|#CUST#Ywpk|%6D\n"), std::string::npos);

    WorldData d;
    WorldTerrainTile t;
    t.id = 3;
    t.gfx_dx = 8;
    d.tiles = {t};
    WorldMusicBox m;
    m.id = 5;
    m.music_file = "s";
    d.music_boxes = {m};
    WorldAreaRect a;
    a.flags = 35;
    a.w = 64;
    a.event_ew = "w";
    d.area_rects = {a};
    WorldLevelTile l;
    l.id = 1;
    // One number is given where the line has room for two, so the writer adds a 0 and the top exit
    // reads -1,4,0 with an empty expression.
    l.open_conditions[0].values = {4};
    l.movement.nodes = {{1, 2, 3}};
    l.movement.lines = {{0, 1}, {1, 0}};
    d.levels = {l};
    WorldItemSetupK7R item;
    item.type = static_cast<WorldItemSetupK7R::ItemType>(5);
    item.id = 9;
    // The value is 2 to the power of 32 plus 7. Only its low 32 bits are written, so the entry
    // becomes key 0002 followed by 7.
    item.data = {{2, 4294967296ll + 7}};
    d.custom_items_k7r = {item};
    struct Body
    {
        unsigned version;
        const char* text;
    };
    // Version 64 has neither layers nor movement, and writes the area in the short form of a music
    // box. 66 has both and the long M line. 68 adds picture offsets and custom items. The area
    // flags 35 go out as 3 up to 68 and in full at 69.
    const Body bodies[] = {
        {64, "T|3|0|0\nM|5|0|0|%73\nM|0|0|0|\nL|1|0|0|||-1,4,0,\\-1,0,0,\\-1,0,0,\\-1,0,0,|-1|-1|0|0,0,0,0,0,"
             "0,0,0,0|\n"},
        {66, "T|3|0|0|\nM|5|0|0|%73||32|32|1|,0\nM|0|0|0|||64|32|3|,0|,%77,\n"
             "L|1|0|0|||-1,4,0,\\-1,0,0,\\-1,0,0,\\-1,0,0,|-1|-1|0|0,0,0,0,0,0,0,0,0|||1,2,3\\:0,1:1,0\n"},
        {68, "T|3,8,0|0|0|\nM|5|0|0|%73||32|32|1|,0\nM|0|0|0|||64|32|3|,0|,%77,\n"
             "L|1|0|0|||-1,4,0,\\-1,0,0,\\-1,0,0,\\-1,0,0,|-1|-1|0|0,0,0,0,0,0,0,0,0|||1,2,3\\:0,1:1,0\n"
             "CUnk|9|00027\n"},
        {69, "T|3,8,0|0|0|\nM|5|0|0|%73||32|32|1|,0\nM|0|0|0|||64|32|35|,0|,%77,\n"
             "L|1|0|0|||-1,4,0,\\-1,0,0,\\-1,0,0,\\-1,0,0,|-1|-1|0|0,0,0,0,0,0,0,0,0|||1,2,3\\:0,1:1,0\n"
             "CUnk|9|00027\n"},
    };
    for (const Body& c : bodies)
        EXPECT_EQ(bodyOf(writeWorld(d, c.version)), c.text) << c.version;

    // a custom item of another kind is written as a line no reader takes
    WorldData back;
    ASSERT_TRUE(readWorld(writeWorld(d), back));
    EXPECT_TRUE(back.custom_items_k7r.empty());
    EXPECT_EQ(back.junk_lines, std::vector<std::string>{"CUnk|9|00027"});

    // events: the kind code from the two flags, the time in ticks when no time is set
    WorldData e;
    WorldEventK7R ev;
    ev.name = "e";
    ev.k7r_byte1 = 1;
    ev.k7r_int1 = 0;
    // 130 ticks are written as 2000, and the known-losses test gets 15 from 1 tick; both fit 65
    // ticks in a second, counted in whole milliseconds.
    ev.k7r_int5 = 130;
    WorldEventK7R_LayerMove move;
    move.layer = "L";
    move.value1 = 1.5;
    // A set expression is written in place of the number it belongs to, so the third entry of each
    // move is %78 and not 0.
    move.expression2 = "x";
    ev.layer_moves = {move, move};
    e.events = {ev};
    WorldLayer layer;
    layer.name = "Default";
    layer.hidden = true;
    e.layers = {layer};
    EXPECT_EQ(bodyOf(writeWorld(e)),
              "WL|%44%65%66%61%75%6C%74|1\n"
              "WE|%65|21///|0,%4C,1.5,%78,0\\0,%4C,1.5,%78,0|0/0,0,0,0,,|0/2000/,0///0,0,0\n");
}

TEST(ForkWorldWrite, SavingToAPath)
{
    TestSupport::TempDir tmp;
    const std::string path = tmp.join("fork.wld");
    WorldData d;
    FileFormats::CreateWorldData(d);
    d.junk_lines = {"X"};
    ASSERT_TRUE(FileFormats::WriteRuvoK7RWldFileF(path, d, 68));
    // The file gets carriage return and line feed at each line end, while the same writer on a
    // string gives a line feed alone. Junk lines come last.
    EXPECT_EQ(TestSupport::TempDir::read(path),
              "RuvoFile68\r\nWS1||0,0,0,0,0|,|0,0,0,0,0,0,0,0,0|0,0|0|0\r\nWS2|\r\nWS3|\r\nWS4||\r\nX\r\n");

    const std::string missing = tmp.join("no/folder/fork.wld");
    EXPECT_FALSE(FileFormats::WriteRuvoK7RWldFileF(missing, d, 69));
    EXPECT_EQ(d.meta.error_message, "Failed to open file for write");
    EXPECT_FALSE(FileFormats::SaveWorldFile(d, missing, FileFormats::WLD_RUVOK7R, 69));
    // The writer sets its message afresh and SaveWorldFile adds its own sentence straight after
    // it, with no space between. The text from the failed call above is therefore not repeated.
    EXPECT_EQ(d.meta.error_message, "Failed to open file for writeCannot save file " + missing + ".");
    EXPECT_EQ(TestSupport::TempDir::read(path).rfind("RuvoFile68\r\n", 0), 0u);
}

// Reads a map with every kind of record, writes it, reads it again and compares the two. The
// counts at the top guard against a fixture whose lists are empty, for which the comparisons would
// pass without checking a thing.
TEST(ForkWorldRoundTrip, EveryMemberSurvives)
{
    WorldData first;
    ASSERT_TRUE(readWorld(fixture(), first, "/episodes/every_kind.wld")) << first.meta.error_message;
    EXPECT_EQ(first.episode_title, "Fork episode");
    EXPECT_EQ(first.tiles.size(), 2u);
    EXPECT_EQ(first.music_boxes.size(), 1u);
    EXPECT_EQ(first.area_rects.size(), 1u);
    EXPECT_EQ(first.levels.size(), 2u);
    EXPECT_EQ(first.layers.size(), 2u);
    EXPECT_EQ(first.events.size(), 2u);
    EXPECT_EQ(first.custom_items_k7r.size(), 3u);
    // 2147483648 is one more than a signed 32-bit number can hold, so the value must be kept in a
    // wider type on the way in and out.
    EXPECT_EQ(first.custom_items_k7r[1].data.at(0).value, 2147483648ll);
    EXPECT_EQ(first.junk_lines, (std::vector<std::string>{"XYZ|1|2", ""}));
    EXPECT_EQ(first.head_k7r.game_over_level, "over.lvl");
    EXPECT_EQ(first.cm_value, "credits.ogg");

    // The writer changes the meta data of what it writes, so it gets a copy and "first" stays as
    // it was read.
    WorldData copy = first;
    const std::string text = writeWorld(copy);
    WorldData second;
    ASSERT_TRUE(readWorld(text, second, "/episodes/every_kind.wld")) << second.meta.error_message << "\n"
                                                                     << text;
    // the blocked characters come back: the writer takes them from the list the readers fill
    EXPECT_EQ(second.blocked_characters, (std::vector<bool>{true, false, true, false, false}));
    // The lists are compared one by one before the whole world, so that a failure names the list
    // and the index and not just one member of the world.
    expectSameList(first.tiles, second.tiles, "tile");
    expectSameList(first.scenery, second.scenery, "scenery");
    expectSameList(first.paths, second.paths, "path");
    expectSameList(first.music_boxes, second.music_boxes, "music box");
    expectSameList(first.area_rects, second.area_rects, "area");
    expectSameList(first.levels, second.levels, "level");
    expectSameList(first.layers, second.layers, "layer");
    expectSameList(first.events, second.events, "event");
    expectSameList(first.custom_items_k7r, second.custom_items_k7r, "item setup");
    EXPECT_TRUE(first.head_k7r == second.head_k7r)
        << TestSupport::firstDifference(recordTie(first.head_k7r), recordTie(second.head_k7r));
    EXPECT_TRUE(first == second) << "world: member "
                                 << TestSupport::firstDifference(recordTie(first), recordTie(second));

    WorldData again = second;
    // Writing the map that was read back must give the same text, which shows that the order of
    // records has settled as well as their values.
    EXPECT_EQ(writeWorld(again), text);
}

TEST(ForkWorldRoundTrip, KnownLosses)
{
    WorldData d;
    FileFormats::CreateWorldData(d);
    // a 32 by 32 area with flags 1 is how a music box is written
    WorldAreaRect plain;
    // Width and height are left at their defaults, which are 32 by 32. With flags 1 that is all
    // the reader goes by, so the area returns as a music box whose id is the old music_id.
    plain.flags = 1;
    plain.music_id = 4;
    d.area_rects = {plain};
    // default credit lines come back as the credits text
    d.credits_line1 = "a";
    d.credits_line2 = "b";
    // a kind code 11 to 19 comes back as 20 plus its first flag
    WorldEventK7R e;
    e.k7r_byte1 = 1;
    e.k7r_int1 = 0;
    e.k7r_int4 = 0;
    e.k7r_int5 = 1; // a time in ticks comes back as whole milliseconds
    d.events = {e};
    WorldTerrainTile t;
    t.layer = "Water";
    d.tiles = {t};
    WorldLevelTile l;
    l.movement.nodes = {{1, 2, 3}};
    d.levels = {l};
    d.stars_show_policy = 2;

    WorldData back;
    ASSERT_TRUE(readWorld(writeWorld(d), back));
    EXPECT_TRUE(back.area_rects.empty());
    ASSERT_EQ(back.music_boxes.size(), 1u);
    EXPECT_EQ(back.music_boxes[0].id, 4u);
    EXPECT_EQ(back.credits, "a\r\nb");
    EXPECT_TRUE(back.credits_line1.empty());
    // One tick is a 65th of a second, 15.38 milliseconds, and 15 is kept. The time has moved from
    // k7r_int5 to k7r_int4, and the tick count is not restored.
    EXPECT_EQ(back.events.at(0).k7r_int4, 15);
    EXPECT_EQ(back.events.at(0).k7r_int5, 0);
    EXPECT_EQ(back.stars_show_policy, -1); // the format has no field for it

    // what the version gates leave out
    ASSERT_TRUE(readWorld(writeWorld(d, 64), back));
    EXPECT_EQ(back.tiles.at(0).layer, "Default");
    EXPECT_TRUE(back.levels.at(0).movement.nodes.empty());
    EXPECT_TRUE(back.cm_value.empty());
}

// Maps whose first save the next save changed: once written, a map comes
// back as the same text.
TEST(ForkWorldRoundTrip, WrittenTextComesBackUnchanged)
{
    struct Case
    {
        const char* what;
        std::string file;
    };
    // YQAA is "a" and two NUL bytes. In the third case flags 33 lose 32 at version 68 and become
    // 1, which with 32 by 32 means a music box. Music boxes are written before areas, so the first
    // save must already put that one ahead of the wider area, or the second save would swap the
    // lines.
    const Case cases[] = {
        {"credits that end in NUL (the reader drops one)", "RuvoFile69\nWS2|#CUST#YQAA\n"},
        {"default credits that end in NUL", "RuvoFile69\nWS2|#DEFT#YQAA\n"},
        {"an area that loses its flag of value 32 and becomes a music box, after a wider area",
         "RuvoFile68\nM|1|0|0|%61||64|64|3|,0\nM|2|0|0|%62||32|32|33|%65,1|%66,,\n"},
        {"areas of an old version, all music boxes", "RuvoFile65\nM|1|0|0|%61||64|64|3|,0\nM|2|0|0|%62\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        WorldData read;
        ASSERT_TRUE(readWorld(c.file, read)) << read.meta.error_message;
        // Each text is written in the version it was read in, so that the limits of that version
        // apply and not those of 69.
        const std::string first = writeWorld(read, read.meta.last_format_version);
        WorldData again;
        ASSERT_TRUE(readWorld(first, again)) << again.meta.error_message;
        EXPECT_EQ(writeWorld(again, again.meta.last_format_version), first);
    }

    // what the NUL cases keep, byte for byte
    WorldData d;
    // The length is given because a plain literal would end at the NUL. The reader takes one NUL
    // off the end, so the writer has to add one for this text to come back with its own.
    d.credits = std::string("a\0", 2);
    WorldData back;
    ASSERT_TRUE(readWorld(writeWorld(d), back));
    EXPECT_EQ(back.credits, std::string("a\0", 2));
}

// Goes through the general open and save functions, which are not told the format on opening and
// must find it from the file.
TEST(ForkWorldRoundTrip, ThroughTheDispatch)
{
    TestSupport::TempDir tmp;
    const std::string path = tmp.write("fork.wld", fixture());
    // A file of the same name with ".meta" added is read along with the map, which is where the
    // one bookmark below comes from.
    tmp.write("fork.wld.meta", "META_BOOKMARKS\nBM:\"m\";X:1;Y:2;\nMETA_BOOKMARKS_END\n");

    Qel_FileFormats_misc::TextFileInput in;
    ASSERT_TRUE(in.open(path));
    WorldData opened;
    ASSERT_TRUE(FileFormats::OpenWorldFileT(in, opened)) << opened.meta.error_message;
    EXPECT_EQ(opened.meta.last_format, 2u);
    EXPECT_EQ(opened.meta.file_name, "fork");
    EXPECT_EQ(opened.levels.size(), 2u);
    EXPECT_EQ(opened.junk_lines.size(), 2u); // a final line end is no line
    ASSERT_EQ(opened.meta_data.bookmarks.size(), 1u);

    Qel_FileFormats_misc::TextFileInput headIn;
    ASSERT_TRUE(headIn.open(path));
    WorldData head;
    // The header call on the same file gives the title and stars but must leave the levels alone.
    ASSERT_TRUE(FileFormats::OpenWorldFileHeaderT(headIn, head)) << head.meta.error_message;
    EXPECT_EQ(head.episode_title, "Fork episode");
    EXPECT_EQ(head.stars, 12u);
    EXPECT_TRUE(head.blocked_character3);
    EXPECT_TRUE(head.levels.empty());

    const std::string saved = tmp.join("saved.wld");
    // The version chosen for c_formatDefaultVersion has to be at least 67 here: the fixture has a
    // game over level, and the whole head is compared below.
    ASSERT_TRUE(FileFormats::SaveWorldFile(opened, saved, FileFormats::WLD_RUVOK7R,
                                           FileFormats::c_formatDefaultVersion))
        << opened.meta.error_message;
    Qel_FileFormats_misc::TextFileInput savedIn;
    ASSERT_TRUE(savedIn.open(saved));
    WorldData reopened;
    ASSERT_TRUE(FileFormats::OpenWorldFileT(savedIn, reopened));
    expectSameList(opened.levels, reopened.levels, "level");
    expectSameList(opened.events, reopened.events, "event");
    EXPECT_EQ(reopened.blocked_characters, opened.blocked_characters);
    EXPECT_TRUE(reopened.head_k7r == opened.head_k7r);
}
