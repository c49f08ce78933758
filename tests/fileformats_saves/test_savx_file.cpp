// The extended-format save file: a hand-written save read field by field and
// written back byte for byte, the writer's rules per section, user-data
// entries, parse errors, and saving to a slot that must survive a failed write.

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <vector>

#include "ff_textio.h"
#include "qelx/qelx_save_schema.h"
#include "save_test_support.h"
#include "support/file_size_limit.h"
#include "support/temp_dir.h"
#include "savx_file.h"

using namespace Qel_FileFormats_misc;

namespace
{

// The input keeps a pointer to the text, so the text is taken by value and this copy lives until
// the read is done. The path opens no file; the reader takes the name parts in the metadata from
// it, and by default there is none.
bool readText(std::string text, GamesaveData& data, const std::string& path = std::string())
{
    RawTextInput in(&text, path);
    return FileFormats::ReadExtendedSaveFile(in, data);
}

// A failed write is recorded with EXPECT_TRUE because ASSERT_TRUE can't be used in a function that
// returns a value. The caller still gets whatever text was written, so its own comparison fails as
// well.
std::string writeText(GamesaveData& data)
{
    std::string out;
    RawTextOutput o(&out);
    EXPECT_TRUE(FileFormats::WriteExtendedSaveFile(o, data));
    return out;
}

// Every section and key, in the writer's own order.
const std::string c_fullSave = R"(SAVE_HEADER
LV:5;HN:2;CN:77;PT:12345;TS:10;TF:4;SR:-7;SW:1;WX:-64;WY:320;HW:3;HL:"hub.lvl";MI:12;MF:"map\;song.ogg";GC:1;TI:40;
SAVE_HEADER_END
CHARACTERS
ID:1;ST:2;IT:9;MT:1;MI:3;HL:2;
ID:2;
CHARACTERS_END
CHARACTERS_PER_PLAYERS
ID:2;
ID:1;
CHARACTERS_PER_PLAYERS_END
VIZ_LEVELS
ID:1;V:1;
ID:2;
VIZ_LEVELS_END
VIZ_PATHS
ID:3;V:1;
VIZ_PATHS_END
VIZ_SCENERY
ID:4;
VIZ_SCENERY_END
STARS
L:"level1.lvl";S:2;
L:"level2.lvl";
STARS_END
SAVED_LAYERS
L:"Layer A";S:-1;
SAVED_LAYERS_END
LEVEL_INFO
L:"level1.lvl";S:3;M:2;MG:11;MB:10;E:5;F:7;
LEVEL_INFO_END
USERDATA
L:2;SN:"episode";LN:"world";D:["\"playstyle\"=\"modern\"","\"a\\\\qb\"=\"c\""];
L:7;
USERDATA_END
)";

// Three lives is the header's default, at which the writer leaves LV out. A test that starts from
// this record therefore sees just the keys and sections it fills itself.
GamesaveData withThreeLives()
{
    GamesaveData d;
    d.lives = 3;
    return d;
}

} // namespace

// The record is filled with old content first, so the test covers both the parsing of each key and
// the reset before it. Keys missing from a line must come back as their defaults, which differ
// from member to member.
TEST(SavxRead, HandWrittenSaveFieldByField)
{
    GamesaveData d;
    d.coins = 1;
    // Three old entries must vanish. If the reader appended to them, the list would end with four
    // entries instead of the one in the text.
    d.level_info.resize(3);
    ASSERT_TRUE(readText(c_fullSave, d, "/games/ep/save1.savx")) << d.meta.error_message;
    EXPECT_TRUE(d.meta.read_valid);
    EXPECT_FALSE(d.meta.untitled);
    EXPECT_FALSE(d.meta.modified);
    EXPECT_FALSE(d.meta.ruvo64_origin);
    EXPECT_EQ(d.meta.last_format, 0u);
    // The name is cut from the given path without folder and extension: /games/ep/save1.savx gives
    // save1 here and /games/ep as the folder.
    EXPECT_EQ(d.meta.file_name, "save1");
    EXPECT_EQ(d.meta.path, "/games/ep");

    EXPECT_EQ(d.lives, 5);
    EXPECT_EQ(d.hundreds, 2);
    EXPECT_EQ(d.coins, 77u);
    EXPECT_EQ(d.points, 12345u);
    EXPECT_EQ(d.total_stars, 10u);
    EXPECT_EQ(d.value_tf, 4);
    EXPECT_EQ(d.value_sr, -7);
    EXPECT_EQ(d.value_sw, 1);
    EXPECT_EQ(d.world_pos_x, -64);
    EXPECT_EQ(d.world_pos_y, 320);
    EXPECT_EQ(d.hub_warp, 3u);
    EXPECT_EQ(d.hub_level_file, "hub.lvl");
    EXPECT_EQ(d.music_id, 12u);
    // The text holds a backslash before the semicolon, because a bare semicolon ends a value.
    // Reading takes the backslash away again.
    EXPECT_EQ(d.music_file, "map;song.ogg");
    EXPECT_TRUE(d.game_completed);
    EXPECT_EQ(d.total_items, 40u);

    ASSERT_EQ(d.character_states.size(), 2u);
    const saveCharState& c = d.character_states[0];
    EXPECT_EQ(c.id, 1u);
    EXPECT_EQ(c.state, 2u);
    EXPECT_EQ(c.item_id, 9u);
    EXPECT_EQ(c.mount_type, 1u);
    EXPECT_EQ(c.mount_id, 3u);
    EXPECT_EQ(c.health, 2u);
    EXPECT_EQ(d.character_states[1].id, 2u);
    // The second line is just ID:2, so state and health show their defaults. Both are 1 and not 0,
    // and the writer counts on the same numbers when it leaves the keys out.
    EXPECT_EQ(d.character_states[1].state, 1u);
    EXPECT_EQ(d.character_states[1].health, 1u);

    // The players come in the order of their lines, and the position in the list tells the player.
    // Sorting the numbers would swap the two.
    EXPECT_EQ(d.player_characters, (std::vector<uint32_t>{2, 1}));
    using Vis = std::vector<std::pair<uint32_t, bool>>;
    // A line without V means hidden, so the second tile is false although it is listed.
    EXPECT_EQ(d.visible_levels, (Vis{{1, true}, {2, false}}));
    EXPECT_EQ(d.visible_paths, (Vis{{3, true}}));
    EXPECT_EQ(d.visible_scenery, (Vis{{4, false}}));
    using Named = std::vector<std::pair<std::string, int32_t>>;
    // A missing S reads as 0, while the name is present on both lines.
    EXPECT_EQ(d.gotten_stars, (Named{{"level1.lvl", 2}, {"level2.lvl", 0}}));
    EXPECT_EQ(d.saved_layers, (Named{{"Layer A", -1}}));

    ASSERT_EQ(d.level_info.size(), 1u);
    const saveLevelInfo& li = d.level_info[0];
    EXPECT_EQ(li.file_name, "level1.lvl");
    EXPECT_EQ(li.max_stars, 3u);
    EXPECT_EQ(li.max_medals, 2u);
    // Medals are a row of digits without separators, one per medal: MG:11 gives two true entries
    // and MB:10 gives true, false.
    EXPECT_EQ(li.medals_got, (std::vector<bool>{true, true}));
    EXPECT_EQ(li.medals_best, (std::vector<bool>{true, false}));
    EXPECT_EQ(li.beat_codes, 5u);
    EXPECT_EQ(li.value_f, 7u);

    ASSERT_EQ(d.user_data.store.size(), 2u);
    const saveUserData::DataSection& s = d.user_data.store[0];
    EXPECT_EQ(s.location, 2);
    EXPECT_EQ(s.name, "episode");
    EXPECT_EQ(s.location_name, "world");
    ASSERT_EQ(s.data.size(), 2u);
    EXPECT_EQ(s.data[0].key, "playstyle");
    EXPECT_EQ(s.data[0].value, "modern");
    // This key passes through several layers. The quoted item decodes to "a\\qb"="c", the quoted
    // key inside it decodes to a\qb, and \q stands for an equals sign, which leaves a=b.
    EXPECT_EQ(s.data[1].key, "a=b");
    EXPECT_EQ(s.data[1].value, "c");
    EXPECT_EQ(d.user_data.store[1].location, 7);
    // A section without SN gets the name "default", not an empty one. An empty name has to be
    // written out, as the writer's cases below show.
    EXPECT_EQ(d.user_data.store[1].name, "default");
    EXPECT_TRUE(d.user_data.store[1].data.empty());
}

// Equal bytes need the reader's and the writer's defaults to agree. The character line ID:2; comes
// back with state 1 and health 1, and the writer must leave both out again. It also pins the order
// of sections and keys and the escaping of the semicolon in MF.
TEST(SavxWrite, HandWrittenSaveWritesBackByteForByte)
{
    GamesaveData d;
    ASSERT_TRUE(readText(c_fullSave, d));
    EXPECT_EQ(writeText(d), c_fullSave);
}

// The members get values at the ends of their ranges and strings full of the format's own signs,
// so a wrong number form or a missed escape shows up. The second write must then give the same
// text as the first.
TEST(SavxRoundTrip, EveryMemberComesBack)
{
    GamesaveData a = FileFormats::CreateGameSaveData();
    a.lives = -2;
    a.hundreds = 1;
    a.coins = 4294967295u;
    a.points = 99;
    a.total_stars = 8;
    a.value_tf = 0;
    // The lowest 32-bit number is written as a difference because 2147483648 does not fit an int,
    // so the plain literal would have a wider type.
    a.value_sr = -2147483647 - 1;
    a.value_sw = 2147483647;
    a.world_pos_x = -1;
    a.world_pos_y = 5;
    a.hub_warp = 4294967295u;
    // Quotes, brackets, a comma, a colon and a backslash all mean something to the format, so
    // inside a string they must come back as plain characters.
    a.hub_level_file = "hub \"quoted\" [1], 50%: \\ end";
    a.music_id = 3;
    // Records are lines, so a raw line break inside a value would cut the record in two. Both
    // kinds of break have to be escaped.
    a.music_file = "line\nbreak\rreturn";
    a.game_completed = true;
    a.total_items = 17;
    saveCharState c;
    c.id = 5;
    c.state = 7;
    c.item_id = 185;
    c.mount_type = 2;
    c.mount_id = 1;
    c.health = 3;
    a.character_states.push_back(c);
    // This key is read in the signed form, so its largest number is 2147483647, not the 4294967295
    // used for other unsigned members. No player has character 0 here, since the writer gives that
    // no line.
    a.player_characters = {5, 2147483647u};
    a.visible_levels = {{1, true}, {4294967295u, false}};
    a.visible_paths = {{0, true}};
    a.visible_scenery = {{9, true}};
    // The first star has neither a name nor a number, yet it must take a line or the list would
    // shrink. The second holds separators in its name and a negative number.
    a.gotten_stars = {{"", 0}, {"s;t:a,r", -5}};
    a.saved_layers = {{"Layer", 2147483647}};
    saveLevelInfo li;
    li.file_name = "x.lvl";
    // The two medal lists have different lengths on purpose. They are stored under separate keys
    // and neither may be padded or cut to match the other.
    li.medals_best = {false, false, true};
    li.medals_got = {true};
    li.beat_codes = 0x8001;
    a.level_info.push_back(li);
    // A record with nothing set still has to come back as a second entry.
    a.level_info.push_back(saveLevelInfo());
    saveUserData::DataSection s;
    // The largest location that still fits the 16 bits written. One more, 65536, sets bit 16, and
    // the section would not be written.
    s.location = 65535;
    // An empty name is not the default name. If the writer left it out, it would come back as
    // "default".
    s.name = "";
    s.location_name = "loc \"n\"";
    // The entries are a list and not a map: the key "same" appears twice, and both values must
    // come back in this order. The others mix empty strings, equals signs, backslashes and quotes.
    s.data = {{"", ""},      {"k", "v=w=x"}, {"=", "=="}, {"back\\slash", "quo\"te"},
              {"same", "1"}, {"same", "2"}};
    a.user_data.store.push_back(s);
    a.user_data.store.push_back(saveUserData::DataSection());

    const std::string text = writeText(a);
    GamesaveData b;
    ASSERT_TRUE(readText(text, b)) << b.meta.error_message << "\n" << text;
    expectSameProgress(a, b);
    // Writing what was read must give the same text, so a value that changes form on its way
    // through the reader is caught here too.
    EXPECT_EQ(writeText(b), text);
}

TEST(SavxRoundTrip, UserDataKeysAndValuesHoldingEqualsSigns)
{
    // An equals sign also divides key from value in the stored entry. These pairs put it at the
    // start, at the end, alone and doubled, on both sides of that divider, where a split at the
    // wrong sign would move text between key and value.
    const std::vector<std::pair<std::string, std::string>> entries = {
        {"a=b", "c"}, {"=", ""}, {"k", "=start"}, {"end=", "x=y"}, {"==", "a==b"}};
    for (const auto& [key, value] : entries)
    {
        SCOPED_TRACE(key + " / " + value);
        GamesaveData a = withThreeLives();
        a.user_data.store.emplace_back();
        a.user_data.store[0].data.push_back({key, value});
        GamesaveData b;
        ASSERT_TRUE(readText(writeText(a), b)) << b.meta.error_message;
        ASSERT_EQ(b.user_data.store.size(), 1u);
        ASSERT_EQ(b.user_data.store[0].data.size(), 1u);
        EXPECT_EQ(b.user_data.store[0].data[0].key, key);
        EXPECT_EQ(b.user_data.store[0].data[0].value, value);
    }
}

// Each case changes one thing in a record that would otherwise write nothing, and the whole output
// is compared. A stray section or key therefore fails the case as surely as a missing one.
TEST(SavxWrite, LinesPerSection)
{
    struct Case
    {
        const char* what;
        // A plain function pointer is enough because the lambdas in the table capture nothing. A
        // lambda with a capture would not convert to it.
        void (*fill)(GamesaveData&);
        const char* text;
    };
    // A value is left out when it equals what the reader assumes for a missing key, which need not
    // be 0. Hence LV:0 is written, since a missing LV reads as 3. The texts are C++ literals, so
    // each backslash in the file appears twice here.
    const std::vector<Case> cases = {
        {"nothing to write", [](GamesaveData&) {}, ""},
        {"0 lives differ from the header default", [](GamesaveData& d) { d.lives = 0; },
         "SAVE_HEADER\nLV:0;\nSAVE_HEADER_END\n"},
        {"a character that differs only by its number",
         [](GamesaveData& d)
         {
             d.character_states.emplace_back();
             d.character_states[0].id = 2;
         },
         "CHARACTERS\nID:2;\nCHARACTERS_END\n"},
        {"a player with character 0 writes no line", [](GamesaveData& d) { d.player_characters = {0}; }, ""},
        {"a player with character 3",
         [](GamesaveData& d) {
             // Character 0 writes no line and leaves no placeholder, so the output holds ID:3
             // alone.
             d.player_characters = {0, 3};
         },
         "CHARACTERS_PER_PLAYERS\nID:3;\nCHARACTERS_PER_PLAYERS_END\n"},
        {"a hidden tile",
         [](GamesaveData& d) {
             d.visible_levels = {{5, false}};
         },
         "VIZ_LEVELS\nID:5;\nVIZ_LEVELS_END\n"},
        {"a shown path",
         [](GamesaveData& d) {
             d.visible_paths = {{5, true}};
         },
         "VIZ_PATHS\nID:5;V:1;\nVIZ_PATHS_END\n"},
        {"a star without number",
         [](GamesaveData& d) {
             d.gotten_stars = {{"", 0}};
         },
         "STARS\nL:\"\";\nSTARS_END\n"},
        {"level info with only a name", [](GamesaveData& d) { d.level_info = {saveLevelInfo{"abc"}}; },
         "LEVEL_INFO\nL:\"abc\";\nLEVEL_INFO_END\n"},
        {"medals: MG before MB",
         [](GamesaveData& d)
         {
             d.level_info.emplace_back();
             d.level_info[0].file_name = "abc";
             // The best list is filled first here but MB is written after MG. Each medal becomes
             // one digit, so false, true, true gives 011.
             d.level_info[0].medals_best = {true, false};
             d.level_info[0].medals_got = {false, true, true};
         },
         "LEVEL_INFO\nL:\"abc\";MG:011;MB:10;\nLEVEL_INFO_END\n"},
        {"user data at location 2",
         [](GamesaveData& d)
         {
             d.user_data.store.emplace_back();
             d.user_data.store[0].location = 2;
         },
         "USERDATA\nL:2;\nUSERDATA_END\n"},
        {"user data with bit 16 set is not written",
         [](GamesaveData& d)
         {
             d.user_data.store.emplace_back();
             // 65538 is 65536 + 2, so bit 16 is set. The section is dropped whole, name and
             // entries included, and as it is the sole one, no USERDATA lines appear either.
             d.user_data.store[0].location = 65538;
             d.user_data.store[0].name = "kept out";
             d.user_data.store[0].data = {{"k", "v"}};
         },
         ""},
        {"only the low 16 bits of a location are written",
         [](GamesaveData& d)
         {
             d.user_data.store.emplace_back();
             // 131074 is 131072 + 2. Bit 17 is set but bit 16 is not, so the section is written,
             // and the low 16 bits leave 2.
             d.user_data.store[0].location = 131074;
         },
         "USERDATA\nL:2;\nUSERDATA_END\n"},
        {"an empty section name differs from \"default\"",
         [](GamesaveData& d)
         {
             d.user_data.store.emplace_back();
             d.user_data.store[0].location = 2;
             d.user_data.store[0].name = "";
         },
         "USERDATA\nL:2;SN:\"\";\nUSERDATA_END\n"},
        {"one entry, escaped twice",
         [](GamesaveData& d)
         {
             d.user_data.store.emplace_back();
             d.user_data.store[0].location = 2;
             // Key and value are quoted first, then the whole entry is quoted again as an item of
             // the list, so the file holds a backslash before each inner quote.
             d.user_data.store[0].data = {{"playstyle", "modern"}};
         },
         "USERDATA\nL:2;D:[\"\\\"playstyle\\\"=\\\"modern\\\"\"];\nUSERDATA_END\n"},
        {"an equals sign in a key",
         [](GamesaveData& d)
         {
             d.user_data.store.emplace_back();
             // The equals sign in the key turns into \q, the first quoting makes that \\q and the
             // second \\\\q. The C++ literal below doubles it once more, to eight backslashes.
             // Location 0 is written too.
             d.user_data.store[0].data = {{"a=b", "c"}};
         },
         "USERDATA\nL:0;D:[\"\\\"a\\\\\\\\qb\\\"=\\\"c\\\"\"];\nUSERDATA_END\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        GamesaveData d = withThreeLives();
        c.fill(d);
        EXPECT_EQ(writeText(d), c.text);
    }
}

// With no text at all the defaults stay, and writing them gives no text again. Lives 3 and the two
// values of -1 are the numbers a missing key stands for, so changing one in the reader alone would
// break the last check.
TEST(SavxRead, EmptyInputIsAValidFreshSave)
{
    GamesaveData d;
    ASSERT_TRUE(readText("", d));
    EXPECT_TRUE(d.meta.read_valid);
    EXPECT_EQ(d.lives, 3);
    EXPECT_EQ(d.value_tf, -1);
    EXPECT_EQ(d.value_sr, -1);
    EXPECT_TRUE(d.character_states.empty());
    EXPECT_TRUE(d.player_characters.empty());
    EXPECT_EQ(writeText(d), "");
}

// Unknown sections and unknown keys are skipped without an error. The header may follow other
// sections, and its lines add up: the second sets LV from 5 to 7 and leaves CN at 3.
TEST(SavxRead, HeaderLinesAccumulateWhereverTheSectionStands)
{
    GamesaveData d;
    ASSERT_TRUE(readText("FUTURE_PART\nX:1;\nFUTURE_PART_END\n"
                         "STARS\nL:\"a\";Q:\"unknown key\";\nSTARS_END\n"
                         "SAVE_HEADER\nLV:5;CN:3;\nLV:7;\nSAVE_HEADER_END\n",
                         d))
        << d.meta.error_message;
    EXPECT_EQ(d.lives, 7);
    EXPECT_EQ(d.coins, 3u);
    // The star was delivered before the header, so applying the header must not clear records that
    // are already there.
    EXPECT_EQ(d.gotten_stars.size(), 1u);
}

// The message is searched for as a part of the error text, so a case can give the full nested
// report or just the innermost reason. In the full ones each inner level is indented by one more
// space.
TEST(SavxRead, ParseErrors)
{
    struct Case
    {
        const char* text;
        const char* message;
    };
    // Some cases are finer than they look. ID:-0 is refused for its sign although the number is
    // zero. Items count from 1, so in MG:012 the digit 2 is bad item 3. A section cut off at the
    // end of the text is reported at its last line.
    const std::vector<Case> cases = {
        {"CHARACTERS_PER_PLAYERS\nID:-0;\nCHARACTERS_PER_PLAYERS_END\n",
         "Failed to parse QelX file (line 2)\nexception: Bad field ID\n exception: Negative value\n"},
        {"USERDATA\nL:2;D:[\"\\\"x\\\"\"];\nUSERDATA_END\n",
         "Failed to parse QelX file (line 2)\nexception: Bad field D\n exception: Bad item 1\n  exception: "
         "Missing =\n"},
        {"SAVE_HEADER\nLV:5;\n", "Failed to parse QelX file (line 2)\nexception: Unterminated section\n"},
        {"SAVE_HEADER\nCN:-1;\nSAVE_HEADER_END\n", "Bad uint"},
        {"SAVE_HEADER\nSR:x;\nSAVE_HEADER_END\n", "Bad long"},
        {"SAVE_HEADER\nLV:x;\nSAVE_HEADER_END\n", "Bad int"},
        {"CHARACTERS\nID:1;ST:-1;\nCHARACTERS_END\n", "Bad ulong"},
        {"SAVE_HEADER\nGC:2;\nSAVE_HEADER_END\n", "Bad bool"},
        {"LEVEL_INFO\nL:\"a\";MG:012;\nLEVEL_INFO_END\n", "Bad item 3"},
        {"SAVE_HEADER\nLV:1\nSAVE_HEADER_END\n", "Missing ;"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        GamesaveData d;
        EXPECT_FALSE(readText(c.text, d));
        EXPECT_FALSE(d.meta.read_valid);
        EXPECT_NE(d.meta.error_message.find(c.message), std::string::npos) << d.meta.error_message;
        EXPECT_GT(d.meta.error_line_number, 0);
    }

    // An unterminated header delivers nothing; records before an error stay.
    GamesaveData d;
    EXPECT_FALSE(readText("SAVE_HEADER\nLV:5;\n", d));
    // The record shows the default of 3, not the 5 from the text, because the header is handed
    // over when its end line is reached.
    EXPECT_EQ(d.lives, 3);
    EXPECT_FALSE(readText("CHARACTERS\nID:2;\nID:x;\nCHARACTERS_END\n", d));
    // Character lines are handed over one by one, so ID:2 is kept although the next line fails. A
    // caller that gets false may hold a partly filled record.
    ASSERT_EQ(d.character_states.size(), 1u);
    EXPECT_EQ(d.character_states[0].id, 2u);
    EXPECT_EQ(d.meta.error_line_text, "ID:x;");
}

// Each key's value form shows in the error a bad value raises and in the range
// it takes; a key bound with the wrong form would read other files differently.
TEST(SavxRead, EveryKeyHasItsValueForm)
{
    struct Case
    {
        const char* section;
        const char* key;
        const char* failure; // the codec's text for the value 'x'
    };
    // The letter x fits none of the forms: it is no number, no bool digit, no opening quote and no
    // opening bracket. Each key thus fails with the text of its own form, and a digit row fails at
    // its first item.
    const std::vector<Case> cases = {
        {"SAVE_HEADER", "LV", "Bad int"},
        {"SAVE_HEADER", "HN", "Bad int"},
        {"SAVE_HEADER", "CN", "Bad uint"},
        {"SAVE_HEADER", "PT", "Bad uint"},
        {"SAVE_HEADER", "TS", "Bad uint"},
        {"SAVE_HEADER", "TF", "Bad int"},
        {"SAVE_HEADER", "SR", "Bad long"},
        {"SAVE_HEADER", "SW", "Bad long"},
        {"SAVE_HEADER", "WX", "Bad long"},
        {"SAVE_HEADER", "WY", "Bad long"},
        {"SAVE_HEADER", "HW", "Bad ulong"},
        {"SAVE_HEADER", "HL", "Missing \""},
        {"SAVE_HEADER", "MI", "Bad uint"},
        {"SAVE_HEADER", "MF", "Missing \""},
        {"SAVE_HEADER", "GC", "Bad bool"},
        {"SAVE_HEADER", "TI", "Bad uint"},
        {"CHARACTERS", "ID", "Bad ulong"},
        {"CHARACTERS", "ST", "Bad ulong"},
        {"CHARACTERS", "IT", "Bad ulong"},
        {"CHARACTERS", "MT", "Bad uint"},
        {"CHARACTERS", "MI", "Bad uint"},
        {"CHARACTERS", "HL", "Bad uint"},
        {"CHARACTERS_PER_PLAYERS", "ID", "Bad int"},
        {"VIZ_LEVELS", "ID", "Bad uint"},
        {"VIZ_LEVELS", "V", "Bad bool"},
        {"VIZ_PATHS", "ID", "Bad uint"},
        {"VIZ_PATHS", "V", "Bad bool"},
        {"VIZ_SCENERY", "ID", "Bad uint"},
        {"VIZ_SCENERY", "V", "Bad bool"},
        {"STARS", "L", "Missing \""},
        {"STARS", "S", "Bad int"},
        {"SAVED_LAYERS", "L", "Missing \""},
        {"SAVED_LAYERS", "S", "Bad int"},
        {"LEVEL_INFO", "L", "Missing \""},
        {"LEVEL_INFO", "S", "Bad uint"},
        {"LEVEL_INFO", "M", "Bad uint"},
        {"LEVEL_INFO", "MG", "Bad item 1"},
        {"LEVEL_INFO", "MB", "Bad item 1"},
        {"LEVEL_INFO", "E", "Bad uint"},
        {"LEVEL_INFO", "F", "Bad uint"},
        {"USERDATA", "L", "Bad int"},
        {"USERDATA", "SN", "Missing \""},
        {"USERDATA", "LN", "Missing \""},
        {"USERDATA", "D", "Missing ["},
    };
    for (const Case& c : cases)
    {
        const std::string section = c.section;
        const std::string key = c.key;
        SCOPED_TRACE(section + " " + key);
        GamesaveData d;
        EXPECT_FALSE(readText(section + "\n" + key + ":x;\n" + section + "_END\n", d));
        EXPECT_EQ(d.meta.error_message, "Failed to parse QelX file (line 2)\nexception: Bad field " + key +
                                            "\n exception: " + c.failure + "\n");
    }

    // The 32-bit forms stop at their own limits; the signed ones take the sign.
    GamesaveData d;
    // These are the outermost values that fit 32 bits. They hold for the long forms too, even on
    // platforms where a C++ long has 64 bits.
    ASSERT_TRUE(readText("SAVE_HEADER\nCN:4294967295;HW:4294967295;WX:-2147483648;SR:2147483647;\n"
                         "SAVE_HEADER_END\n",
                         d))
        << d.meta.error_message;
    EXPECT_EQ(d.coins, 4294967295u);
    EXPECT_EQ(d.hub_warp, 4294967295u);
    EXPECT_EQ(d.world_pos_x, -2147483647 - 1);
    EXPECT_EQ(d.value_sr, 2147483647);
    // One past the limit is an error and does not wrap around: 2147483648 is too large for the
    // signed form, and 4294967296 below for the unsigned one.
    EXPECT_FALSE(readText("SAVE_HEADER\nWY:2147483648;\nSAVE_HEADER_END\n", d));
    EXPECT_NE(d.meta.error_message.find("Bad long"), std::string::npos);
    EXPECT_FALSE(readText("SAVE_HEADER\nHW:4294967296;\nSAVE_HEADER_END\n", d));
    EXPECT_NE(d.meta.error_message.find("Bad ulong"), std::string::npos);
}

// ---- save slots on disk ----

namespace
{

using TestSupport::FileSizeLimit;

// Every star takes a line of at least 25 bytes, so the text is above 7500 bytes. That is far more
// than the 256-byte limit used below, which is how the write is made to fail partway.
GamesaveData bigSave()
{
    GamesaveData d = FileFormats::CreateGameSaveData();
    for (int i = 0; i < 300; ++i)
        d.gotten_stars.emplace_back("level-number-" + std::to_string(i) + ".lvlx", i);
    return d;
}

} // namespace

TEST(SavxSlot, SavesWithLineFeedsAndReadsBack)
{
    TestSupport::TempDir dir;
    const std::string path = dir.join("slot1.savx");
    GamesaveData a = bigSave();
    // The line break sits inside a value, so it has to be stored escaped and come back as a real
    // one.
    a.music_file = "two\nlines";
    ASSERT_TRUE(FileFormats::WriteExtendedSaveFileF(path, a)) << a.meta.error_message;
    EXPECT_TRUE(a.meta.error_message.empty());

    const std::string bytes = TestSupport::TempDir::read(path);
    EXPECT_EQ(bytes.find('\r'), std::string::npos);
    // The section name with its line feed is 12 bytes long, so this also shows that the file
    // starts without a byte-order mark.
    EXPECT_EQ(bytes.substr(0, 12), "SAVE_HEADER\n");

    GamesaveData b;
    ASSERT_TRUE(FileFormats::ReadExtendedSaveFileF(path, b)) << b.meta.error_message;
    expectSameProgress(a, b);
    EXPECT_EQ(b.meta.file_name, "slot1");
    EXPECT_EQ(b.meta.path, dir.path());

    // Saving again replaces the content and leaves nothing else in the folder.
    GamesaveData c = withThreeLives();
    // The new text is far shorter than the old one. Were the old file overwritten in place without
    // being cut, its tail would show in the comparison of the whole content.
    c.coins = 5;
    ASSERT_TRUE(FileFormats::WriteExtendedSaveFileF(path, c));
    EXPECT_EQ(TestSupport::TempDir::read(path), "SAVE_HEADER\nCN:5;\nSAVE_HEADER_END\n");
    // The temporary folder holds a folder named home from the start, so that name belongs in every
    // listing and the slot is the one addition.
    EXPECT_EQ(dir.list(), std::vector<std::string>({"home", "slot1.savx"}));
    EXPECT_TRUE(dir.list("home").empty()) << "nothing is written below HOME either";
}

TEST(SavxSlot, MissingFolderOrFileIsReported)
{
    TestSupport::TempDir dir;
    GamesaveData d = bigSave();
    // Set beforehand to show that a failed write reports through the error text and leaves the
    // read flag as it was.
    d.meta.read_valid = true;
    EXPECT_FALSE(FileFormats::WriteExtendedSaveFileF(dir.join("no-such-folder/slot1.savx"), d));
    EXPECT_EQ(d.meta.error_message, "Failed to open file for write");
    EXPECT_TRUE(d.meta.read_valid);
    EXPECT_EQ(dir.list(), std::vector<std::string>({"home"}));
    EXPECT_TRUE(dir.list("home").empty()) << "nothing is written below HOME either";

    GamesaveData r;
    EXPECT_FALSE(FileFormats::ReadExtendedSaveFileF(dir.join("slot9.savx"), r));
    EXPECT_EQ(r.meta.error_message, "Failed to open file for read");
    // No line was read, so the number is -1. Errors found while parsing give a number above 0.
    EXPECT_EQ(r.meta.error_line_number, -1);
    EXPECT_FALSE(r.meta.read_valid);
}

TEST(SavxSlot, DirectoryAtTheTargetIsLeftAsItWas)
{
    TestSupport::TempDir dir;
    const std::string target = dir.join("slot1.savx");
    ASSERT_EQ(mkdir(target.c_str(), 0755), 0);
    // The file inside shows whether the failed save removed or replaced the folder.
    dir.write("slot1.savx/inside.txt", "keep me");
    const std::vector<std::string> before = dir.list();

    GamesaveData d = bigSave();
    EXPECT_FALSE(FileFormats::WriteExtendedSaveFileF(target, d));
    // The message speaks of writing, not of opening as for a missing folder. The new content could
    // be opened elsewhere first, and the failure comes when it should take the target's place.
    EXPECT_EQ(d.meta.error_message, "Failed to write file");
    EXPECT_EQ(TestSupport::TempDir::read(target + "/inside.txt"), "keep me");
    EXPECT_EQ(dir.list(), before) << "no temporary file may be left behind";
    EXPECT_TRUE(dir.list("home").empty()) << "nothing is written below HOME either";
}

TEST(SavxSlot, FullDiskDuringASaveKeepsTheOldSlot)
{
    TestSupport::TempDir dir;
    const std::string path = dir.join("slot1.savx");
    GamesaveData old = withThreeLives();
    old.coins = 42;
    ASSERT_TRUE(FileFormats::WriteExtendedSaveFileF(path, old));
    const std::string oldBytes = TestSupport::TempDir::read(path);

    GamesaveData d = bigSave();
    // Starts as true, so the check further down can pass just because the save itself returned
    // false.
    bool written = true;
    {
        // The limit object lives in this inner block alone, so it is gone before the checks read
        // the slot and list the folder.
        FileSizeLimit limit(256);
        ASSERT_TRUE(limit.ok());
        written = FileFormats::WriteExtendedSaveFileF(path, d);
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(d.meta.error_message, "Failed to write file");
    // The old bytes must be intact, not merely readable. This holds because the new text goes to a
    // temporary file and takes the slot's name once it is complete.
    EXPECT_EQ(TestSupport::TempDir::read(path), oldBytes);
    EXPECT_EQ(dir.list(), std::vector<std::string>({"home", "slot1.savx"}));
    EXPECT_TRUE(dir.list("home").empty()) << "nothing is written below HOME either";

    GamesaveData back;
    ASSERT_TRUE(FileFormats::ReadExtendedSaveFileF(path, back));
    EXPECT_EQ(back.coins, 42u);
}
