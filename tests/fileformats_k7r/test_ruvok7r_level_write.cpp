// Writing fork levels: exact small outputs, the version gates of every kind
// of line, the changes the writer makes to the record, and saving to a path.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "file_formats_dispatch.h"
#include "format_detect.h"
#include "k7r_test_support.h"
#include "support/temp_dir.h"

using k7r_test::bodyOf;
using k7r_test::readLines;
using k7r_test::writeLevel;

namespace
{

// The line of the first element written after the header
std::string firstLine(LevelData& d, unsigned version)
{
    // writeLevel takes the record by reference and changes it, which is why this helper has no
    // const parameter. The line returned belongs to the kind under test only if the caller has put
    // no element of an earlier kind in the record. When nothing follows the header the result is
    // an empty string.
    const std::string body = bodyOf(writeLevel(d, version));
    return body.substr(0, body.find('\n'));
}

} // namespace

TEST(ForkLevelWrite, HeaderLines)
{
    struct Case
    {
        const char* what;
        unsigned version;
        // A lambda without captures converts to this plain function pointer, so each row can carry
        // its own setup. It fills a default LevelData, not one from CreateLevelData, and so no
        // built-in layers or events show up in the expected text.
        void (*fill)(LevelData&);
        const char* text;
    };
    // The texts are compared whole, from the version line to the last line end. Header texts are
    // percent-encoded byte by byte, so "x" comes out as %78. The group of four music slots and its
    // bar exist from 68 on, the BTNS line from 69 on.
    const Case cases[] = {
        {"empty level", 69, [](LevelData&) {}, "RuvoFile69\nA|0||||,,,\n"},
        {"no music group before 68", 67, [](LevelData&) {}, "RuvoFile67\nA|0||||\n"},
        {"fail level", 69,
         [](LevelData& d)
         {
             d.header_level_file = "x";
             d.header_level_warp = 3;
         },
         "RuvoFile69\nA|0||%78|3|,,,\n"},
        {"music slots, the last of a slot winning; other kinds elsewhere", 69,
         [](LevelData& d)
         {
             // The second number picks the slot for type 1: slot 2 gets "z" and then "a.ogg",
             // which wins, slot 4 gets "b.ogg", and slots 1 and 3 stay empty between their commas.
             // Number 9 has no slot and is dropped. The type 2 entry goes to the CW line instead,
             // as 1,%64.
             d.music_overrides = {{1, 2, "z"}, {1, 2, "a.ogg"}, {1, 4, "b.ogg"}, {1, 9, "c"}, {2, 1, "d"}};
             d.title = "T";
         },
         "RuvoFile69\nA|0|%54|||,%61%2E%6F%67%67,,%62%2E%6F%67%67\nCW|1,%64\n"},
        {"names", 69, [](LevelData& d) { d.name_overrides = {"n"}; },
         "RuvoFile69\nA|0||||,,,\nBTNS|%6E||||\n"},
        {"no more than five names", 69,
         [](LevelData& d) { d.name_overrides = {"a", "b", "c", "d", "e", "f"}; },
         "RuvoFile69\nA|0||||,,,\nBTNS|%61|%62|%63|%64|%65\n"},
        {"no names before 69", 68, [](LevelData& d) { d.name_overrides = {"n"}; },
         "RuvoFile68\nA|0||||,,,\n"},
        {"stars are counted", 69,
         [](LevelData& d)
         {
             // The 7 must not reach the file. The writer counts the NPCs with id 97 or 196 that
             // are not friendly, which gives 2 here because the third one is friendly.
             d.stars = 7;
             d.npc.resize(3);
             d.npc[0].id = 97;
             d.npc[1].id = 196;
             d.npc[2].id = 97;
             d.npc[2].friendly = true;
             // Direction 1 is written as 0 in the facing field. Direction 0 would give -1, the
             // code for a random facing.
             for (LevelNPC& n : d.npc)
                 n.direction = 1;
         },
         "RuvoFile69\nA|2||||,,,\nN||97|0|0|0,0,0,0,0,0|0||,|0||-1,-1\nN||196|0|0|0,0,0,0,0,0|0||,|0||-1,-1\n"
         "N||97|0|0|0,1,0,0,0,0|0||,|0||-1,-1\n"},
    };
    for (const Case& c : cases)
    {
        LevelData d;
        c.fill(d);
        EXPECT_EQ(writeLevel(d, c.version), c.text) << c.what;
        // Writing also stamps the record with the format and version just used, even though
        // nothing has been read.
        EXPECT_EQ(d.meta.last_format, 2u);
        EXPECT_EQ(d.meta.last_format_version, c.version);
    }
}

TEST(ForkLevelWrite, VersionGatesPerKind)
{
    // One block, one NPC and one warp are filled once and then copied into a new level for each
    // version. Nearly every gated member has a value of its own, so a column in the wrong place or
    // version shows up in the text.
    LevelData d;
    LevelBlock b;
    b.layer = "L";
    b.gfx_name = "g";
    b.id = 5;
    b.gfx_dx = 2;
    b.x = 1;
    b.y = 2;
    b.cs_value = 7;
    b.slippery = true;
    b.ma_value = 9;
    b.event_destroy = "d";
    // This flag has no column of its own. From 67 on it turns the width negative, so 32 is written
    // as -32, while 66 writes plain 32.
    b.as_flag = true;
    b.w = 32;
    b.h = 16;

    LevelNPC n;
    n.id = 10;
    n.direction = 1;
    // Wings are written as 100 plus this value, so 3 becomes 103 from 68 on. Versions 66 and 67
    // write 0 in that place.
    n.wgt_value = 3;
    n.wgs_value = 2;
    n.gfx_autoscale = true;
    n.special_data = 4;
    n.override_width = 40;
    n.override_height = 50;

    LevelDoor w;
    w.entrance_set = w.exit_set = true;
    w.entrance_x = 1;
    w.entrance_y = 2;
    w.exit_x = 3;
    w.exit_y = 4;
    w.type = 1;
    // The effect shares a field with the warp type: from 68 on, effect 2 and type 1 give 2 * 100 +
    // 1 = 201. Before that the field holds the type alone.
    w.transition_effect = 2;
    w.entrance_direction = 2;
    // Exit directions are numbered differently in the file: 4 here is written as 2 in every
    // version, while entrance direction 2 stays 2.
    w.exit_direction = 4;
    w.two_way = true;
    w.cannon_exit = true;
    w.cannon_exit_speed = 5;
    w.need_floor = true;

    struct Case
    {
        unsigned version;
        const char* block;
        const char* npc;
        const char* warp;
    };
    // A member that a version lacks leaves no trace in its line. The warp's need_floor, for
    // instance, is the last ",1" of its flag group at 69 and is simply absent at 68.
    const Case cases[] = {
        {66, "B|%4C|5|1|2|0|1|0|%64,,|32|16", "N||10|0|0|0,0,0,0|4|,,,,,,|,|0|",
         "W||1|2|3|4|1|2|2|0,,0|0,0,0,0,0,0,0,32||0|0|-1|-1|0|"},
        {67, "B|%4C,%67|5,2,0|1|2|0|1|0|%64,,|-32|16", "N||10|0|0|0,0,0,0|4|,,,,,,|,|0|",
         "W||1|2|3|4|1|2|2|0,,0|0,0,0,0,0,0,0,32,1,5||0|0|-1|-1|0|"},
        {68, "B|%4C,%67|5,2,0|1|2||1,9|0|%64,,,|-32|16", "N||10|0|0|0,0,0,103|4||,|0|",
         "W||1|2|3|4|201|2|2|0,,0|0,0,0,0,0,0,0,32,1,5||0|0|-1|-1|0|"},
        {69, "B|%4C,%67|5,2,0|1|2|,7|1,9|0|%64,,,|-32|16", "N||10|0|0|0,0,0,103,1,2|4||,|0||40,50",
         "W||1|2|3|4|201|2|2|0,,0|0,0,0,0,0,0,0,32,1,5,1||0|0|-1|-1|0|"},
    };
    for (const Case& c : cases)
    {
        // The level is emptied before each kind, because firstLine sees only the first line and a
        // block left behind would hide the NPC or the warp.
        d = LevelData();
        d.blocks = {b};
        EXPECT_EQ(firstLine(d, c.version), c.block) << c.version;
        d = LevelData();
        d.npc = {n};
        EXPECT_EQ(firstLine(d, c.version), c.npc) << c.version;
        d = LevelData();
        d.doors = {w};
        EXPECT_EQ(firstLine(d, c.version), c.warp) << c.version;
    }

    // environment types as each version numbers them
    struct Env
    {
        int32_t type;
        const char* v66;
        const char* v67;
        const char* v68;
        const char* v69;
    };
    // A type the version knows is written as its number plus one, so 12 becomes 13 from 67 on. An
    // older version gets a substitute: 12 becomes 3 at 66, 13 becomes 7 before 68, and 16 stays 13
    // until 69 can write 17.
    const Env envs[] = {
        {0, "1", "1", "1", "1"},    {12, "3", "13", "13", "13"},  {13, "7", "7", "14", "14"},
        {14, "8", "8", "15", "15"}, {16, "13", "13", "13", "17"},
    };
    for (const Env& e : envs)
    {
        const char* expected[4] = {e.v66, e.v67, e.v68, e.v69};
        // The column is picked by v - 66, so this range and the four entries of expected must grow
        // together.
        for (unsigned v = 66; v <= 69; ++v)
        {
            d = LevelData();
            LevelPhysEnv q;
            q.env_type = e.type;
            d.physenv = {q};
            EXPECT_EQ(firstLine(d, v), std::string("Q||0|0|0|0|") + expected[v - 66] + ",0.5,-1,0,0|")
                << e.type << " at " << v;
        }
    }

    // sections: the light setting from 69 on
    d = LevelData();
    LevelSection s;
    s.id = 2;
    // The file holds a left and top corner with a width and height, not four edges: 790 - (-10) =
    // 800 and 620 - 20 = 600. The section number is written one higher than the id, so 2 becomes
    // 3.
    s.size_left = -10;
    s.size_top = 20;
    s.size_right = 790;
    s.size_bottom = 620;
    s.scroll_left_only = s.scroll_right_only = true;
    s.scroll_down_only = true;
    s.background = 13;
    s.lt_value = -1;
    s.music_file = "m";
    d.sections = {s};
    EXPECT_EQ(firstLine(d, 68), "M|3|-10|20|800|600|0|0|0|2|1|0|0|2|%6D");
    EXPECT_EQ(firstLine(d, 69), "M|3|-10|20|800|600|0|0|0|2|1|0|0|2,-1|%6D");

    // the array line from 69 on; custom items from 67 on, filtered by the version's limits
    d = LevelData();
    d.arrays = {{"a"}, {"b"}};
    LevelItemSetupK7R item;
    item.type = LevelItemSetupK7R::ITEM_BLOCK;
    item.id = -3;
    // Each pair is written as four hex digits of key and then the value in hex without padding:
    // {14, 1} becomes 000E1. At 69 key 32 still passes and 33 is dropped; at 68 only key 1 is
    // left.
    item.data = {{1, 255}, {14, 1}, {32, 4294967295ll}, {33, 2}};
    d.custom_items_k7r = {item};
    // A type outside the known ones is written as CUnk, and its keys are not filtered: 400 passes
    // as 0190 at both 68 and 69. The value -1 is written as its 32-bit pattern, FFFFFFFF.
    item.type = static_cast<LevelItemSetupK7R::ItemType>(7);
    item.data = {{400, -1}};
    d.custom_items_k7r.push_back(item);
    EXPECT_EQ(bodyOf(writeLevel(d, 69)),
              "R|%61|%62\nCB|-3|0001FF,000E1,0020FFFFFFFF\nCUnk|-3|0190FFFFFFFF\n");
    EXPECT_EQ(bodyOf(writeLevel(d, 68)), "CB|-3|0001FF\nCUnk|-3|0190FFFFFFFF\n");
    EXPECT_EQ(bodyOf(writeLevel(d, 66)), "");
}

TEST(ForkLevelWrite, NpcCodesAndConversions)
{
    struct Case
    {
        const char* what;
        void (*fill)(LevelNPC&);
        unsigned version;
        const char* line;
    };
    // Some rows lose or rewrite data on purpose. The container 283 disappears as an id: its
    // contents, 9, take the id field and a 3 in the flags marks the container. For type 39 the
    // boss switch decides the special value, so the line has 1 and not 5.
    const Case cases[] = {
        {"container writes what it holds", [](LevelNPC& n) { n.id = 283, n.contents = 9; }, 69,
         "N||9|0|0|0,0,0,3,0,0|0||,|0||-1,-1"},
        {"boss switch of type 39", [](LevelNPC& n) { n.id = 39, n.legacy_boss = true, n.special_data = 5; },
         69, "N||39|0|0|0,0,0,0,0,0|1||,|0||-1,-1"},
        {"facing", [](LevelNPC& n) { n.direction = -1; }, 69, "N||0|0|0|1,0,0,0,0,0|0||,|0||-1,-1"},
        {"random facing", [](LevelNPC& n) { n.direction = 0; }, 69, "N||0|0|0|-1,0,0,0,0,0|0||,|0||-1,-1"},
        {"negative offsets are dropped", [](LevelNPC& n) { n.gfx_dx = -4, n.gfx_dy = -2; }, 69,
         "N||0|0|0|0,0,0,0,0,0|0||,|0||-1,-1"},
        {"winged NPC before wings", [](LevelNPC& n) { n.id = 10, n.wgt_value = 3; }, 67,
         "N||10|0|0|0,0,0,0|0|,,,,,,|,|0|"},
        {"generator: a period in tenths that its frames no longer match",
         [](LevelNPC& n)
         {
             n.generator = true;
             n.generator_period = 3;
             // 130 frames do not fit a period of three tenths. The period wins and the line
             // carries 19 frames.
             n.generator_period_frames = 130;
             n.generator_type = 1;
             n.generator_direction = 2;
             n.generator_angle = 12.5;
         },
         69, "N||0|0|0|0,0,0,0,0,0|0||,|1,19,6,12.5,1,360,10||-1,-1"},
    };
    for (const Case& c : cases)
    {
        LevelData d;
        LevelNPC n;
        // Set before fill runs, so that the facing rows can override it and the others show 0 in
        // the facing field.
        n.direction = 1;
        c.fill(n);
        d.npc = {n};
        EXPECT_EQ(firstLine(d, c.version), c.line) << c.what;
    }

    // every generator code is written back as itself
    for (int code = 0; code <= 28; ++code)
    {
        LevelData d;
        // The code goes in through the reader, so this checks that reader and writer agree on the
        // whole range 0 to 28, whichever type and direction the code is split into.
        ASSERT_TRUE(readLines("N||1|0|0|0,0,0,0|0|||1,65," + std::to_string(code) + "|", d));
        const std::string text = writeLevel(d, 69);
        // The leading line end makes the match start at an NPC line and not inside another one.
        const size_t at = text.find("\nN|");
        ASSERT_NE(at, std::string::npos);
        const std::string line = text.substr(at + 1, text.find('\n', at + 1) - at - 1);
        const std::string written = line.substr(line.rfind("|1,65,") + 6);
        // The writer adds more generator values after the code, so only the part up to the next
        // comma is compared.
        EXPECT_EQ(written.substr(0, written.find(',')), std::to_string(code)) << line;
    }

    // an event's delay in tenths that its frames no longer match
    LevelData d;
    LevelRuvo64Event e = FileFormats::CreateLvlEvent();
    e.name = "e";
    e.trigger_delay = 3;
    e.trigger_delay_frames = 130;
    d.events = {e};
    EXPECT_EQ(firstLine(d, 69), "E|%65||0,|0///||0,0,0,0,0,0,0,0,0,0,0,0|//|0/0|||,19/0,0,65,0,0/0/");
    // The stale frame count is corrected in the caller's record too, not just in the text.
    EXPECT_EQ(d.events[0].trigger_delay_frames, 19);
}

TEST(ForkLevelWrite, EventSectionChanges)
{
    struct Case
    {
        const char* what;
        void (*fill)(LevelRuvo64Event&);
        unsigned version;
        const char* group; // field 8 of the line
    };
    // The group has three parts split by slashes: bounds, backgrounds and music. Entries inside a
    // part are split by colons and start with the section number counted from 1, then 1 for a
    // reset (-2 in the record) or 2 for a given value. Sections left unchanged are not listed.
    const Case cases[] = {
        {"scroll by speeds, old form",
         [](LevelRuvo64Event& e)
         {
             e.sets[0].position_left = -2;
             e.sets[0].autoscroll = true;
             e.sets[0].autoscroll_x = 1.5f;
             e.sets[0].expression_autoscroll_y = "y";
         },
         68, "1,1,,,,,1,1.5,%79//"},
        {"scroll by speeds, new form",
         [](LevelRuvo64Event& e)
         {
             e.sets[0].position_left = -2;
             e.sets[0].autoscroll = true;
             e.sets[0].autoscroll_x = 1.5f;
             e.sets[0].expression_autoscroll_y = "y";
         },
         69, "1,1,,,,,1,1.5,%79//"},
        {"path",
         [](LevelRuvo64Event& e)
         {
             // Edges become a corner and a size again: 310 - 10 = 300 and 220 - 20 = 200. The
             // expression "t" takes the place of the top value 20. The scroll code is the style
             // plus one, so a path is 2, and its points are joined by underscores into one field.
             e.sets[1].position_left = 10;
             e.sets[1].position_top = 20;
             e.sets[1].position_right = 310;
             e.sets[1].position_bottom = 220;
             e.sets[1].expression_pos_y = "t";
             e.sets[1].autoscroll = true;
             e.sets[1].autoscroll_style = 1;
             e.sets[1].autoscroll_path = {{1, 2, 3, 4}, {5, 6, 7, 8}};
         },
         69, "2,2,10,%74,300,200,2,1_2_3_4_5_6_7_8//"},
        {"no scroll, old form writes its expressions",
         [](LevelRuvo64Event& e)
         {
             e.sets[0].position_left = -2;
             // The comma inside the expression must be written as %2C, or it would split the field
             // in two.
             e.sets[0].expression_pos_x = "a,b";
             e.sets[0].expression_autoscroll_x = "x";
         },
         68, "1,1,%61%2C%62,,,,0,%78,//"},
        {"no scroll", [](LevelRuvo64Event& e) { e.sets[0].position_left = -2; }, 69, "1,1,,,,,0//"},
        {"a style past the path writes only its value",
         [](LevelRuvo64Event& e)
         {
             e.sets[0].position_left = -2;
             e.sets[0].autoscroll = true;
             e.sets[0].autoscroll_style = 2;
         },
         69, "1,1,,,,,3//"},
        {"backgrounds and music",
         [](LevelRuvo64Event& e)
         {
             // Backgrounds are renumbered for the file: 13 becomes 2 and 4 becomes 5. The music
             // number 7 is written as it is.
             e.sets[0].background_id = 13;
             e.sets[1].background_id = 4;
             e.sets[2].background_id = -2;
             e.sets[3].music_id = 7;
             e.sets[3].music_file = "a";
             e.sets[4].music_id = -2;
         },
         69, "/1,2,2:2,2,5:3,1,0/4,2,7,%61:5,1,0,"},
    };
    for (const Case& c : cases)
    {
        LevelData d;
        // The rows write to sets 0 to 4, so the event must come with at least five sets, which
        // CreateLvlEvent supplies.
        LevelRuvo64Event e = FileFormats::CreateLvlEvent();
        c.fill(e);
        d.events = {e};
        const std::string line = firstLine(d, c.version);
        // Steps over seven bars, which leaves the position at the start of field 8.
        size_t at = 0;
        for (int i = 0; i < 7; ++i)
            at = line.find('|', at) + 1;
        EXPECT_EQ(line.substr(at, line.find('|', at) - at), c.group) << c.what << "\n" << line;
    }

    // the level's start event keeps the autoscroll of its section in the event itself;
    // the entry's speeds are written as the next read takes them, as its own
    LevelData d;
    LevelRuvo64Event e = FileFormats::CreateLvlEvent();
    e.name = "Level - Start";
    e.sets[2].position_left = -2;
    // Counted from 0, so this names the same section as sets[2] and comes out as 3 in the line.
    e.autoscroll_section = 2;
    e.autoscroll_x = 1.5;
    e.autoscroll_y = -2;
    d.events = {e};
    EXPECT_NE(firstLine(d, 69).find("|3,1,,,,,1,1.5,-2//|"), std::string::npos) << firstLine(d, 69);
    EXPECT_NE(firstLine(d, 68).find("|3,1,,,,,1,1.5,-2//|"), std::string::npos) << firstLine(d, 68);
}

TEST(ForkLevelWrite, OtherLines)
{
    // The order of filling does not matter: the expected text has start points, background
    // objects, layers, variables, scripts, music and then the unknown lines, although scripts are
    // added first here.
    LevelData d;
    LevelScript s;
    s.name = "n";
    // A lone LF becomes CR LF before the base64 step, and the padding signs are left off: the
    // bytes 61 0D 0A 62 give YQ0KYg.
    s.script = "a\nb";
    d.scripts = {s};
    s.script = "c\r\nd"; // an existing CR LF gets no second CR
    d.scripts.push_back(s);
    // One extra NUL is appended, so the bytes 65 00 00 are encoded as ZQAA.
    s.script = std::string("e\0", 2); // a NUL at the end survives the reader's dropping of one
    d.scripts.push_back(s);
    LevelVariable v;
    v.name = "v";
    v.value = "-12";
    v.is_global = true;
    d.variables = {v};
    // The format keeps whole numbers only in this field, so "1.5" is written as 0.
    v.value = "1.5";
    d.variables.push_back(v);
    LevelLayer l;
    l.name = "Default";
    // Set to show that the "Default" layer is written as visible all the same: its last field is
    // 0.
    l.hidden = true;
    d.layers = {l};
    PlayerPoint p;
    p.id = 3;
    p.x = 5;
    p.y = 6;
    d.start_points = {p};
    LevelBGO g;
    g.id = 4;
    g.gfx_dx = 1;
    d.bgo = {g};
    // Unknown lines go back at the end as they were, the empty one included, which is why the text
    // ends in two line ends.
    d.junk_lines = {"X|1", ""};
    d.music_overrides_k7r = {{2, 5, "w"}, {2, 6, "v"}};
    d.music_overrides = {{2, 5, "w"}, {2, 7, "u"}}; // the first is already in the fork's list
    EXPECT_EQ(bodyOf(writeLevel(d, 69)),
              "P3|5|6\nT||4,1,0|0|0\nL|%44%65%66%61%75%6C%74|0\nV|%76|-12|1\n"
              "V|%76|0|1\nS|%6E|YQ0KYg\nS|%6E|Yw0KZA\nS|%6E|ZQAA\nCW|5,%77|6,%76|7,%75\nX|1\n\n");
    // At 67 both the global flag of the variables and the whole CW line are gone; the rest is
    // unchanged.
    EXPECT_EQ(bodyOf(writeLevel(d, 67)), "P3|5|6\nT||4,1,0|0|0\nL|%44%65%66%61%75%6C%74|0\nV|%76|-12\n"
                                         "V|%76|0\nS|%6E|YQ0KYg\nS|%6E|Yw0KZA\nS|%6E|ZQAA\nX|1\n\n");

    // warps without both their ends are not written
    LevelData w;
    // Of the four warps two are written: an entrance with level_exit, and level_entrance with an
    // exit. Either flag stands in for the end that is not set, but a single end is not enough.
    LevelDoor door;
    door.entrance_set = true;
    w.doors = {door};
    door.level_exit = true;
    w.doors.push_back(door);
    door = LevelDoor();
    door.level_entrance = true;
    w.doors.push_back(door);
    door.exit_set = true;
    w.doors.push_back(door);
    const std::string body = bodyOf(writeLevel(w, 69));
    EXPECT_EQ(std::count(body.begin(), body.end(), '\n'), 2) << body;
    EXPECT_NE(body.find("|1|-1|-1|0|\n"), std::string::npos) << body;
}

TEST(ForkLevelWrite, SavingToAPath)
{
    TestSupport::TempDir tmp;
    const std::string path = tmp.join("fork.lvl");
    LevelData d;
    d.title = "T";
    d.junk_lines = {"X"};
    ASSERT_TRUE(FileFormats::WriteRuvoK7RLvlFileF(path, d, 69)) << d.meta.error_message;
    // On disk the lines end in CR LF, while writeLevel gives the same text with LF.
    EXPECT_EQ(TestSupport::TempDir::read(path), "RuvoFile69\r\nA|0|%54|||,,,\r\nX\r\n");

    // through the dispatch, format 2 at the default version
    d.title = "U";
    ASSERT_TRUE(
        FileFormats::SaveLevelFile(d, path, FileFormats::LVL_RUVOK7R, FileFormats::c_formatDefaultVersion));
    EXPECT_EQ(TestSupport::TempDir::read(path), "RuvoFile69\r\nA|0|%55|||,,,\r\nX\r\n");

    // a failed save says so and leaves the good file as it was
    const std::string missing = tmp.join("no/such/folder/fork.lvl");
    EXPECT_FALSE(FileFormats::WriteRuvoK7RLvlFileF(missing, d, 69));
    EXPECT_EQ(d.meta.error_message, "Failed to open file for write");
    // The dispatch replaces the writer's message with its own, which names the path.
    EXPECT_FALSE(FileFormats::SaveLevelFile(d, missing, FileFormats::LVL_RUVOK7R, 69));
    EXPECT_EQ(d.meta.error_message, "Cannot save file " + missing + ".");

    tmp.mkdirs("locked");
    const std::string blocked = tmp.join("locked/fork.lvl");
    tmp.mkdirs("locked/fork.lvl"); // a folder where the file should go: the rename fails
    EXPECT_FALSE(FileFormats::WriteRuvoK7RLvlFileF(blocked, d, 69));
    EXPECT_FALSE(d.meta.error_message.empty());
    // Only the blocking folder may be listed: a failed rename must not leave the temporary file
    // behind.
    EXPECT_EQ(tmp.list("locked"), std::vector<std::string>{"fork.lvl"});
    EXPECT_EQ(TestSupport::TempDir::read(path), "RuvoFile69\r\nA|0|%55|||,,,\r\nX\r\n");
}
