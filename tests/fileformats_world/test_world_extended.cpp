// World maps in the extended text format: reading field by field, the header
// reader, exact written lines and round trips.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ff_textio.h"
#include "support/temp_dir.h"
#include "wld_extended.h"
#include "wld_filedata.h"

using Qel_FileFormats_misc::RawTextInput;
using Qel_FileFormats_misc::RawTextOutput;

namespace
{

// Reads a whole world from text held in memory. The input takes a non-const pointer, so it gets a
// local copy, which has to outlive the read. The path names no file to open here; the reader takes
// the file name and folder in the metadata from it.
bool readWorld(const std::string& text, WorldData& data, const std::string& path = std::string())
{
    std::string copy = text;
    RawTextInput in(&copy, path);
    return FileFormats::ReadExtendedWldFile(in, data);
}

// Same setup as readWorld, but runs the reader that fills the header fields and leaves the element
// lists as they were. The caller's data isn't prepared here, so a test can plant stale values
// first.
bool readHeader(const std::string& text, WorldData& data)
{
    std::string copy = text;
    RawTextInput in(&copy);
    return FileFormats::ReadExtendedWldFileHeaderT(in, data);
}

// A failed write is reported without ending the test, and whatever text was produced is still
// returned for the caller to compare.
std::string writeWorld(WorldData& data)
{
    std::string text;
    RawTextOutput out(&text);
    EXPECT_TRUE(FileFormats::WriteExtendedWldFile(out, data));
    return text;
}

// Every key of every section at a value other than its default.
const char* const s_everyKey =
    "HEAD\n"
    "TL:\"Episode\";DC:010;IT:\"intro.lvlx\";GO:\"over.lvlx\";HB:1;RL:1;SZ:42;CD:\"By me\\nand you\";"
    "CM:\"cm\";SSS:2;XTRA:\"hx\";CPID:\"pack\";EFL:3;\n"
    "HEAD_END\n"
    "META_SYS_CRASH\n"
    "UT:1;MD:1;FF:1;FV:60;N:\"crash\";P:\"/tmp/c\";FP:\"/tmp/c/crash.wld\";\n"
    "META_SYS_CRASH_END\n"
    "META_BOOKMARKS\n"
    "BM:\"start\";X:32.5;Y:-16;\n"
    "X:0;\n"
    "META_BOOKMARKS_END\n"
    "TILES\n"
    "ID:5;X:32;Y:-64;XTRA:\"tx\";\n"
    "ID:6;\n"
    "TILES_END\n"
    "SCENERY\n"
    "ID:7;X:1;Y:2;\n"
    "SCENERY_END\n"
    "PATHS\n"
    "ID:8;X:3;Y:4;\n"
    "PATHS_END\n"
    "MUSICBOXES\n"
    "ID:9;X:5;Y:6;MF:\"song.ogg\";XTRA:\"mx\";\n"
    "MUSICBOXES_END\n"
    "AREARECTS\n"
    "F:2;X:7;Y:8;W:64;H:96;MI:3;MF:\"area.ogg\";LR:\"Areas\";EB:\"eb\";EW:\"ew\";EA:\"ea\";ET:\"et\";TP:4;"
    "XTRA:\"ax\";\n"
    "AREARECTS_END\n"
    "LEVELS\n"
    "ID:2;X:-32;Y:64;LF:\"one.lvlx\";LT:\"One\";EI:3;ET:1;EL:2;ER:3;EB:4;WX:320;WY:-640;AV:1;SP:1;BP:1;BG:1;"
    "SSS:1;XTRA:\"lx\";\n"
    "LEVELS_END\n";

// Reads the sample holding every key and checks where each value lands. Neighbouring keys mostly
// carry different numbers, so two swapped bindings show up as wrong values.
TEST(WorldExtendedRead, EveryKeyFieldByField)
{
    WorldData data;
    ASSERT_TRUE(readWorld(s_everyKey, data)) << data.meta.error_message;
    EXPECT_TRUE(data.meta.read_valid);
    EXPECT_EQ(data.meta.last_format, 0u);
    EXPECT_EQ(data.meta.last_format_version, 0u);
    // UT, MD, FF and FV in the sample belong to the crash section. They fill the crash record
    // checked further down and must not leak into the metadata of the world itself, which stays at
    // false and 0.
    EXPECT_FALSE(data.meta.untitled);
    EXPECT_FALSE(data.meta.modified);

    EXPECT_EQ(data.episode_title, "Episode");
    // DC holds one digit per character, the first digit for the first character: "010" gives
    // false, true, false. The separate blocked_character flags mirror the list, so the second is
    // set and the first is not.
    EXPECT_EQ(data.blocked_characters, (std::vector<bool>{false, true, false}));
    EXPECT_TRUE(data.blocked_character2);
    EXPECT_FALSE(data.blocked_character1);
    EXPECT_EQ(data.intro_level_file, "intro.lvlx");
    EXPECT_EQ(data.head_k7r.game_over_level, "over.lvlx");
    EXPECT_TRUE(data.no_map);
    EXPECT_TRUE(data.restart_level);
    EXPECT_EQ(data.stars, 42u);
    // The sample text has a backslash followed by the letter n, not a real line break. The reader
    // turns that escape into a newline, which lets a multi-line text stay on one line of the file.
    EXPECT_EQ(data.credits, "By me\nand you");
    EXPECT_EQ(data.cm_value, "cm");
    EXPECT_EQ(data.stars_show_policy, 2);
    EXPECT_EQ(data.custom_params, "hx");
    EXPECT_EQ(data.meta.config_pack_id, "pack");
    EXPECT_EQ(data.meta.engine_feature_level, 3u);

    const CrashData& c = data.meta_data.crash;
    EXPECT_TRUE(c.used);
    EXPECT_TRUE(c.untitled);
    EXPECT_TRUE(c.modified);
    EXPECT_EQ(c.format_id, 1);
    EXPECT_EQ(c.format_version, 60u);
    EXPECT_EQ(c.file_name, "crash");
    EXPECT_EQ(c.path, "/tmp/c");
    EXPECT_EQ(c.full_path, "/tmp/c/crash.wld");

    // The second bookmark line has nothing but X:0, yet it still counts as an entry of its own.
    ASSERT_EQ(data.meta_data.bookmarks.size(), 2u);
    EXPECT_EQ(data.meta_data.bookmarks[0].bookmark_name, "start");
    // Comparing doubles exactly is fine here, because 32.5 and -16 have exact binary forms.
    EXPECT_EQ(data.meta_data.bookmarks[0].x, 32.5);
    EXPECT_EQ(data.meta_data.bookmarks[0].y, -16.0);

    ASSERT_EQ(data.tiles.size(), 2u);
    EXPECT_EQ(data.tiles[0].id, 5u);
    EXPECT_EQ(data.tiles[0].x, 32);
    EXPECT_EQ(data.tiles[0].y, -64);
    EXPECT_EQ(data.tiles[0].meta.custom_params, "tx");
    // The second tile line gives an ID alone, so its position falls back to 0. Its array_id is 1,
    // matching its index in the list.
    EXPECT_EQ(data.tiles[1].x, 0);
    EXPECT_EQ(data.tiles[1].meta.array_id, 1u);
    ASSERT_EQ(data.scenery.size(), 1u);
    EXPECT_EQ(data.scenery[0].id, 7u);
    EXPECT_EQ(data.scenery[0].y, 2);
    ASSERT_EQ(data.paths.size(), 1u);
    EXPECT_EQ(data.paths[0].x, 3);

    ASSERT_EQ(data.music_boxes.size(), 1u);
    EXPECT_EQ(data.music_boxes[0].id, 9u);
    EXPECT_EQ(data.music_boxes[0].music_file, "song.ogg");
    EXPECT_EQ(data.music_boxes[0].meta.custom_params, "mx");

    ASSERT_EQ(data.area_rects.size(), 1u);
    const WorldAreaRect& a = data.area_rects[0];
    EXPECT_EQ(a.flags, 2u);
    EXPECT_EQ(a.x, 7);
    EXPECT_EQ(a.y, 8);
    EXPECT_EQ(a.w, 64);
    EXPECT_EQ(a.h, 96);
    EXPECT_EQ(a.music_id, 3u);
    EXPECT_EQ(a.music_file, "area.ogg");
    EXPECT_EQ(a.layer, "Areas");
    // EB is a text here but a number in the LEVELS section, as is ET, so a key has its meaning
    // only within its section.
    EXPECT_EQ(a.event_eb, "eb");
    EXPECT_EQ(a.event_ew, "ew");
    EXPECT_EQ(a.event_ea, "ea");
    EXPECT_EQ(a.event_et, "et");
    EXPECT_EQ(a.tp_value, 4u);
    EXPECT_EQ(a.meta.custom_params, "ax");

    ASSERT_EQ(data.levels.size(), 1u);
    const WorldLevelTile& l = data.levels[0];
    EXPECT_EQ(l.id, 2u);
    EXPECT_EQ(l.x, -32);
    EXPECT_EQ(l.y, 64);
    EXPECT_EQ(l.level_file, "one.lvlx");
    EXPECT_EQ(l.title, "One");
    EXPECT_EQ(l.enter_warp, 3u);
    // The four exits hold 1, 2, 3 and 4 in the order ET, EL, ER, EB, so an exchange of any two
    // directions fails.
    EXPECT_EQ(l.top_exit, 1);
    EXPECT_EQ(l.left_exit, 2);
    EXPECT_EQ(l.right_exit, 3);
    EXPECT_EQ(l.bottom_exit, 4);
    EXPECT_EQ(l.goto_x, 320);
    EXPECT_EQ(l.goto_y, -640);
    EXPECT_TRUE(l.always_visible);
    EXPECT_TRUE(l.game_start);
    EXPECT_TRUE(l.path_background);
    EXPECT_TRUE(l.big_path_background);
    EXPECT_EQ(l.stars_show_policy, 1);
    EXPECT_EQ(l.meta.custom_params, "lx");
}

// The reader takes sections in whatever order they come, while the writer uses its own fixed
// order. Input with LEVELS first and HEAD last therefore comes out as HEAD, TILES, LEVELS.
TEST(WorldExtendedRead, SectionOrderDoesNotMatterAndWritingRestoresIt)
{
    const std::string shuffled =
        "LEVELS\nID:1;\nLEVELS_END\nTILES\nID:2;\nTILES_END\nHEAD\nTL:\"Last\";\nHEAD_END\n";
    WorldData data;
    ASSERT_TRUE(readWorld(shuffled, data));
    EXPECT_EQ(data.episode_title, "Last");
    ASSERT_EQ(data.levels.size(), 1u);
    ASSERT_EQ(data.tiles.size(), 1u);
    EXPECT_EQ(writeWorld(data),
              "HEAD\nTL:\"Last\";\nHEAD_END\nTILES\nID:2;\nTILES_END\nLEVELS\nID:1;\nLEVELS_END\n");
}

// A repeated HEAD doesn't reset the header. Keys it names replace the earlier values (SZ goes from
// 5 to 6), and keys it omits, here TL, keep theirs.
TEST(WorldExtendedRead, SecondHeadSectionFillsTheSameHeader)
{
    const std::string text = "HEAD\nTL:\"First\";SZ:5;\nHEAD_END\nHEAD\nSZ:6;\nHEAD_END\n";
    WorldData data;
    ASSERT_TRUE(readWorld(text, data));
    EXPECT_EQ(data.episode_title, "First");
    EXPECT_EQ(data.stars, 6u);
}

// Zero is a valid width or height and differs from a missing one, which defaults to 32.
TEST(WorldExtendedRead, AreaRectangles)
{
    WorldData zero;
    ASSERT_TRUE(readWorld("AREARECTS\nF:0;W:0;H:0;\nAREARECTS_END\n", zero));
    EXPECT_EQ(zero.area_rects.at(0).w, 0);

    WorldData defaults;
    ASSERT_TRUE(readWorld("AREARECTS\nF:2;X:5;\nAREARECTS_END\n", defaults));
    EXPECT_EQ(defaults.area_rects.at(0).w, 32);
    EXPECT_EQ(defaults.area_rects.at(0).h, 32);
    EXPECT_EQ(defaults.area_rects.at(0).layer, "Default");

    // "-0" is refused along with "-1", although it equals zero as a number, so the minus sign
    // alone is enough to reject a size.
    for (const char* bad : {"AREARECTS\nF:0;W:-1;\nAREARECTS_END\n", "AREARECTS\nF:0;H:-0;\nAREARECTS_END\n"})
    {
        WorldData data;
        EXPECT_FALSE(readWorld(bad, data));
        EXPECT_FALSE(data.meta.read_valid);
        EXPECT_EQ(data.meta.error_message.rfind("Failed to parse QelX file (line 2)\n", 0), 0u)
            << data.meta.error_message;
        EXPECT_NE(data.meta.error_message.find("Negative value"), std::string::npos);
    }
}

// Each non-text key refuses a bad value with its own form's text, so a key
// bound with the wrong form (int for long, uint for ulong, ...) shows here.
TEST(WorldExtendedRead, EveryNonTextKeyNamesItsValueForm)
{
    struct Case
    {
        const char* section;
        const char* key;
        const char* error;
    };
    // Text keys are absent because "x" is a valid value for them. DC is a list, so its error names
    // the position of the bad item instead of a type. A new non-text key needs a row here, with
    // the error text of its form.
    const Case cases[] = {
        {"HEAD", "DC", "Bad item 1"},
        {"HEAD", "HB", "Bad bool"},
        {"HEAD", "RL", "Bad bool"},
        {"HEAD", "SZ", "Bad uint"},
        {"HEAD", "SSS", "Bad int"},
        {"HEAD", "EFL", "Bad uint"},
        {"META_SYS_CRASH", "UT", "Bad bool"},
        {"META_SYS_CRASH", "MD", "Bad bool"},
        {"META_SYS_CRASH", "FF", "Bad int"},
        {"META_SYS_CRASH", "FV", "Bad uint"},
        {"META_BOOKMARKS", "X", "Bad double"},
        {"META_BOOKMARKS", "Y", "Bad double"},
        {"TILES", "ID", "Bad ulong"},
        {"TILES", "X", "Bad long"},
        {"TILES", "Y", "Bad long"},
        {"SCENERY", "ID", "Bad ulong"},
        {"SCENERY", "X", "Bad long"},
        {"SCENERY", "Y", "Bad long"},
        {"PATHS", "ID", "Bad ulong"},
        {"PATHS", "X", "Bad long"},
        {"PATHS", "Y", "Bad long"},
        {"MUSICBOXES", "ID", "Bad ulong"},
        {"MUSICBOXES", "X", "Bad long"},
        {"MUSICBOXES", "Y", "Bad long"},
        {"AREARECTS", "F", "Bad uint"},
        {"AREARECTS", "X", "Bad long"},
        {"AREARECTS", "Y", "Bad long"},
        {"AREARECTS", "W", "Bad long"},
        {"AREARECTS", "H", "Bad long"},
        {"AREARECTS", "MI", "Bad ulong"},
        {"AREARECTS", "TP", "Bad uint"},
        {"LEVELS", "ID", "Bad ulong"},
        {"LEVELS", "X", "Bad long"},
        {"LEVELS", "Y", "Bad long"},
        {"LEVELS", "EI", "Bad ulong"},
        {"LEVELS", "ET", "Bad int"},
        {"LEVELS", "EL", "Bad int"},
        {"LEVELS", "ER", "Bad int"},
        {"LEVELS", "EB", "Bad int"},
        {"LEVELS", "WX", "Bad long"},
        {"LEVELS", "WY", "Bad long"},
        {"LEVELS", "AV", "Bad bool"},
        {"LEVELS", "SP", "Bad bool"},
        {"LEVELS", "BP", "Bad bool"},
        {"LEVELS", "BG", "Bad bool"},
        {"LEVELS", "SSS", "Bad int"},
    };
    for (const Case& c : cases)
    {
        // The row for HEAD and HB becomes "HEAD", "HB:x;" and "HEAD_END" on three lines, so the
        // bad value is the sole fault in the input.
        const std::string text = std::string(c.section) + "\n" + c.key + ":x;\n" + c.section + "_END\n";
        WorldData data;
        EXPECT_FALSE(readWorld(text, data)) << c.section << " " << c.key;
        const std::string& message = data.meta.error_message;
        EXPECT_NE(message.find(std::string("Bad field ") + c.key), std::string::npos)
            << c.section << " " << c.key << ": " << message;
        // The prefix and the closing newline pin the whole error text. Without the newline, "Bad
        // item 1" would also match a message about item 10.
        EXPECT_NE(message.find(std::string("exception: ") + c.error + "\n"), std::string::npos)
            << c.section << " " << c.key << ": " << message;
    }
}

TEST(WorldExtendedRead, ErrorsKeepWhatCameBefore)
{
    const std::string text = "HEAD\nTL:\"T\";\nHEAD_END\nTILES\nID:1;\nID:2;X:abc;\nTILES_END\n";
    WorldData data;
    EXPECT_FALSE(readWorld(text, data));
    EXPECT_EQ(data.episode_title, "T");
    EXPECT_EQ(data.tiles.size(), 1u);
    EXPECT_EQ(data.meta.error_line_number, 6);
    EXPECT_NE(data.meta.error_message.find("Bad long"), std::string::npos) << data.meta.error_message;

    // Input that ends before LEVELS_END is an error even though each line in it is well formed.
    WorldData unterminated;
    EXPECT_FALSE(readWorld("LEVELS\nID:1;\n", unterminated));
    EXPECT_NE(unterminated.meta.error_message.find("Unterminated section"), std::string::npos);
}

// The line inside the unknown section has no key and value, so the read succeeds only if that
// content is passed over unparsed. The section is then lost on writing, since the data keeps no
// copy of it.
TEST(WorldExtendedRead, UnknownSectionIsSkippedAndNotWrittenBack)
{
    WorldData data;
    ASSERT_TRUE(readWorld("EXTRA\nwhatever;\nEXTRA_END\nTILES\nID:3;\nTILES_END\n", data));
    EXPECT_EQ(writeWorld(data), "TILES\nID:3;\nTILES_END\n");
}

TEST(WorldExtendedRead, EmptyInputGivesDefaults)
{
    WorldData data;
    // Stale values planted before the read must be gone afterwards: the full reader resets the
    // data even when the input is empty, and that counts as a valid world.
    data.episode_title = "stale";
    data.levels.push_back(WorldLevelTile());
    ASSERT_TRUE(readWorld("", data, "/tmp/some/place/map.wldx"));
    EXPECT_TRUE(data.episode_title.empty());
    EXPECT_TRUE(data.levels.empty());
    EXPECT_TRUE(data.meta.read_valid);
    EXPECT_EQ(data.meta.file_name, "map");
    EXPECT_EQ(data.meta.path, "/tmp/some/place");
    // The unset policy is -1, not 0. That is why an explicit 0 is a real setting and gets written
    // as SSS:0 in the exact-line cases below.
    EXPECT_EQ(data.stars_show_policy, -1);
}

// The header reader resets the header fields before filling them, so stars returns to 0 although
// the new HEAD has no SZ. The level planted beforehand survives, because element lists are outside
// its reach.
TEST(WorldExtendedHeader, StopsAtHeadEndAndLeavesElementsAlone)
{
    WorldData data;
    FileFormats::CreateWorldData(data);
    data.levels.push_back(WorldLevelTile());
    data.episode_title = "stale";
    data.stars = 9;
    data.blocked_characters = {true};
    data.blocked_character1 = true;

    // The section before HEAD is malformed, and the one after it has a bad ID and no end. Success
    // shows that the first is skipped without parsing and that reading stops at HEAD_END.
    const std::string text = "TILES\nbroken data\nTILES_END\nHEAD\nTL:\"New\";\nHEAD_END\nLEVELS\nID:x;\n";
    ASSERT_TRUE(readHeader(text, data)) << data.meta.error_message;
    EXPECT_EQ(data.episode_title, "New");
    EXPECT_EQ(data.stars, 0u);
    EXPECT_TRUE(data.blocked_characters.empty());
    EXPECT_FALSE(data.blocked_character1);
    EXPECT_EQ(data.levels.size(), 1u);
    EXPECT_TRUE(data.tiles.empty());

    // A file without a HEAD section isn't an error; the header simply ends up cleared.
    WorldData none;
    none.episode_title = "stale";
    ASSERT_TRUE(readHeader("TILES\nID:1;\nTILES_END\n", none));
    EXPECT_TRUE(none.episode_title.empty());
    EXPECT_TRUE(none.tiles.empty());

    WorldData bad;
    EXPECT_FALSE(readHeader("HEAD\nSZ:-1;\nHEAD_END\n", bad));
    EXPECT_FALSE(bad.meta.read_valid);
}

// ---- writing ----

TEST(WorldExtendedWrite, ExactLines)
{
    struct Case
    {
        const char* name;
        // A plain function pointer accepts a lambda only if it captures nothing, so each row has
        // to build its data from the argument alone.
        void (*fill)(WorldData&);
        const char* expected;
    };
    // The writer leaves out values equal to their defaults and drops a section with nothing to
    // say. An element still needs a line to exist, so one key is written regardless: ID for tiles
    // and levels, F for area rectangles, X for a nameless bookmark.
    const Case cases[] = {
        {"all defaults", [](WorldData&) {}, ""},
        {"default level tile", [](WorldData& d) { d.levels.push_back(WorldLevelTile()); },
         "LEVELS\nID:0;\nLEVELS_END\n"},
        {"tile at origin",
         [](WorldData& d)
         {
             WorldTerrainTile t;
             // The position stays at its default of 0, 0, so neither X nor Y appears in the line.
             t.id = 5;
             d.tiles.push_back(t);
         },
         "TILES\nID:5;\nTILES_END\n"},
        {"tile elsewhere",
         [](WorldData& d)
         {
             WorldTerrainTile t;
             t.id = 5;
             t.x = 32;
             t.y = -64;
             d.tiles.push_back(t);
         },
         "TILES\nID:5;X:32;Y:-64;\nTILES_END\n"},
        {"nameless bookmark", [](WorldData& d) { d.meta_data.bookmarks.push_back(Bookmark()); },
         "META_BOOKMARKS\nX:0;\nMETA_BOOKMARKS_END\n"},
        {"crash record with defaults", [](WorldData& d) { d.meta_data.crash.used = true; }, ""},
        {"crash record not in use", [](WorldData& d) { d.meta_data.crash.file_name = "x"; }, ""},
        {"star policy only", [](WorldData& d) { d.stars_show_policy = 0; }, "HEAD\nSSS:0;\nHEAD_END\n"},
        {"one blocked character",
         [](WorldData& d) {
             d.blocked_characters = {false, true};
         },
         "HEAD\nDC:01;\nHEAD_END\n"},
        {"no blocked character",
         [](WorldData& d) {
             // A list in which no character is blocked writes the same as an empty one, so its
             // length of two is lost in the file.
             d.blocked_characters = {false, false};
         },
         ""},
        {"area rectangle", [](WorldData& d) { d.area_rects.push_back(WorldAreaRect()); },
         "AREARECTS\nF:0;\nAREARECTS_END\n"},
        {"fork-only data and legacy credit lines are not carried",
         [](WorldData& d)
         {
             // Each of these fields holds something, yet the expected text is empty: this format
             // has no place for them, and saving a world in it drops them without an error.
             d.layers.push_back(WorldLayer());
             d.events.push_back(WorldEventK7R());
             d.junk_lines.push_back("junk");
             d.credits_line1 = "line";
             d.head_k7r.k7r_flag_a = true;
         },
         ""},
    };
    for (const Case& c : cases)
    {
        WorldData data;
        // Starting from the created defaults means that whatever the writer emits comes from the
        // row's fill function.
        FileFormats::CreateWorldData(data);
        c.fill(data);
        EXPECT_EQ(writeWorld(data), c.expected) << c.name;
    }
}

// The reader refuses a minus sign in W and H, so the writer turns negative sizes into 0; otherwise
// it would produce a file that can't be opened again.
TEST(WorldExtendedWrite, NegativeAreaSizeIsWrittenReadably)
{
    WorldData data;
    FileFormats::CreateWorldData(data);
    WorldAreaRect rect;
    rect.w = -5;
    // The lowest 32-bit int is spelled as a subtraction because 2147483648 doesn't fit an int. It
    // is the edge case for the clamp: negating it would overflow.
    rect.h = -2147483647 - 1;
    data.area_rects.push_back(rect);
    const std::string text = writeWorld(data);
    // The zeros are written out because they differ from the default of 32. Leaving them out would
    // bring the rectangle back as 32 by 32.
    EXPECT_EQ(text, "AREARECTS\nF:0;W:0;H:0;\nAREARECTS_END\n");
    WorldData back;
    ASSERT_TRUE(readWorld(text, back)) << back.meta.error_message;
    EXPECT_EQ(back.area_rects.at(0).w, 0);
}

// The sample is already in the writer's own order and form, so the first write must match it byte
// for byte. This ties the sample to the writer: a change in key order or escaping has to be made
// in both.
TEST(WorldExtendedWrite, RoundTripOfEveryKey)
{
    WorldData first;
    ASSERT_TRUE(readWorld(s_everyKey, first));
    const std::string text = writeWorld(first);
    EXPECT_EQ(text, s_everyKey);
    WorldData second;
    ASSERT_TRUE(readWorld(text, second));
    EXPECT_EQ(writeWorld(second), text);
}

TEST(WorldExtendedWrite, PathWriter)
{
    TestSupport::TempDir tmp;
    const std::string dir = tmp.mkdirs("save"); // listed below, so HOME's folder stays outside it
    WorldData data;
    ASSERT_TRUE(readWorld(s_everyKey, data));
    const std::string path = dir + "/map.wldx";
    ASSERT_TRUE(FileFormats::WriteExtendedWldFileF(path, data));
    EXPECT_EQ(TestSupport::TempDir::read(path), s_everyKey);
    // One entry in the folder means the save left no temporary or backup file beside the map.
    EXPECT_EQ(tmp.list("save").size(), 1u);

    // A missing folder isn't created. The write returns false and puts the reason in the metadata
    // of the data being saved.
    EXPECT_FALSE(FileFormats::WriteExtendedWldFileF(dir + "/missing/map.wldx", data));
    EXPECT_EQ(data.meta.error_message, "Failed to open file for write");
}

} // namespace
