// World maps in the legacy fixed-line format: reading by version, the header
// reader, writing and round trips.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ff_textio.h"
#include "support/temp_dir.h"
#include "wld_filedata.h"
#include "wld_ruvo64.h"
#include "world_test_support.h"

using Qel_FileFormats_misc::RawTextInput;
using Qel_FileFormats_misc::RawTextOutput;
using world_test::crlf;

namespace
{

// Runs the whole-file reader over text held in memory. RawTextInput takes a pointer to a non-const
// string, so the text is copied first, and the copy has to live as long as the input built on it.
// The record is handed over as the test made it, with no reset here.
bool readWorld(const std::string& text, WorldData& data)
{
    std::string copy = text;
    RawTextInput in(&copy);
    return FileFormats::ReadRuvo64WldFile(in, data);
}

// Runs the header reader over the same kind of text. CreateWorldHeader comes first, so that values
// or elements left in the record cannot be taken for something the reader delivered.
bool readHeader(const std::string& text, WorldData& data)
{
    std::string copy = text;
    RawTextInput in(&copy);
    FileFormats::CreateWorldHeader(data);
    return FileFormats::ReadRuvo64WldFileHeaderT(in, data);
}

// Returns the text written for one version. The record is not const because writing updates it:
// the format, its version, the numbered character flags and the numbered credit lines are set. The
// check is an EXPECT, since ASSERT macros need a function that returns void.
std::string writeWorld(WorldData& data, unsigned version)
{
    std::string text;
    RawTextOutput out(&text);
    EXPECT_TRUE(FileFormats::WriteRuvo64WldFile(out, data, version));
    return text;
}

// A version 64 map with one element of every kind, as the old editor writes it.
const char* const s_world64 = "64\n"
                              "\"My Episode\"\n"
                              "#FALSE#\n#TRUE#\n#FALSE#\n#FALSE#\n#TRUE#\n"
                              "\"intro.lvl\"\n#FALSE#\n#TRUE#\n"
                              "12\n"
                              "\"line one\"\n\"\"\n\"line three\"\n\"\"\n\"line five\"\n"
                              "32\n-64\n5\n0\n0\n1\n\"next\"\n"
                              "64\n96\n3\n\"next\"\n"
                              "128\n160\n7\n\"next\"\n"
                              "200\n232\n2\n\"level1.lvl\"\n\"Level One, first\"\n1\n-1\n2\n-1\n3\n"
                              "#TRUE#\n#FALSE#\n#TRUE#\n-1\n640\n#FALSE#\n\"next\"\n"
                              "300\n332\n9\n\"next\"\n";

// Walks s_world64 from top to bottom. The values carry no names and are known by their line
// position, so one line read too many or too few would move the values after it into the wrong
// fields.
TEST(WorldLegacyRead, Version64FieldByField)
{
    WorldData data;
    ASSERT_TRUE(readWorld(crlf(s_world64), data)) << data.meta.error_message;
    EXPECT_TRUE(data.meta.read_valid);
    EXPECT_EQ(data.meta.last_format, 1u);
    EXPECT_EQ(data.meta.last_format_version, 64u);
    EXPECT_TRUE(data.meta.ruvo64_origin);
    EXPECT_FALSE(data.meta.untitled);
    EXPECT_FALSE(data.meta.modified);

    EXPECT_EQ(data.episode_title, "My Episode");
    EXPECT_EQ(data.blocked_characters, (std::vector<bool>{false, true, false, false, true}));
    // The list and the numbered flags hold the same answers but count differently: list entry 1 is
    // blocked_character2 and entry 4 is blocked_character5.
    EXPECT_FALSE(data.blocked_character1);
    EXPECT_TRUE(data.blocked_character2);
    EXPECT_TRUE(data.blocked_character5);
    EXPECT_EQ(data.intro_level_file, "intro.lvl");
    EXPECT_FALSE(data.no_map);
    EXPECT_TRUE(data.restart_level);
    EXPECT_EQ(data.stars, 12u);
    // Lines one and three each bring a line feed, the empty lines two and four add nothing at all,
    // and line five ends the text without a line feed.
    EXPECT_EQ(data.credits, "line one\nline three\nline five");

    ASSERT_EQ(data.tiles.size(), 2u);
    EXPECT_EQ(data.tiles[0].x, 32);
    EXPECT_EQ(data.tiles[0].y, -64);
    EXPECT_EQ(data.tiles[0].id, 5u);
    EXPECT_EQ(data.tiles[1].id, 1u);
    // A default WorldData starts its counters at 1, yet the second tile has array_id 1, so the
    // first got 0: the reader works on a reset record.
    EXPECT_EQ(data.tiles[1].meta.array_id, 1u);
    EXPECT_EQ(data.tiles[1].meta.index, 1u);
    ASSERT_EQ(data.scenery.size(), 1u);
    EXPECT_EQ(data.scenery[0].x, 64);
    EXPECT_EQ(data.scenery[0].id, 3u);
    ASSERT_EQ(data.paths.size(), 1u);
    EXPECT_EQ(data.paths[0].y, 160);
    EXPECT_EQ(data.paths[0].id, 7u);

    ASSERT_EQ(data.levels.size(), 1u);
    const WorldLevelTile& l = data.levels[0];
    EXPECT_EQ(l.x, 200);
    EXPECT_EQ(l.y, 232);
    EXPECT_EQ(l.id, 2u);
    EXPECT_EQ(l.level_file, "level1.lvl");
    EXPECT_EQ(l.title, "Level One, first");
    // The five numbers after the title, 1 -1 2 -1 3, go to the top, left, bottom and right exits
    // and then to the warp.
    EXPECT_EQ(l.top_exit, 1);
    EXPECT_EQ(l.left_exit, -1);
    EXPECT_EQ(l.bottom_exit, 2);
    EXPECT_EQ(l.right_exit, -1);
    EXPECT_EQ(l.enter_warp, 3u);
    // Three flags, two coordinates and one more flag close the level tile. The last flag,
    // big_path_background, stands after the goto position and not beside path_background.
    EXPECT_TRUE(l.always_visible);
    EXPECT_FALSE(l.path_background);
    EXPECT_TRUE(l.game_start);
    EXPECT_EQ(l.goto_x, -1);
    EXPECT_EQ(l.goto_y, 640);
    EXPECT_FALSE(l.big_path_background);
    // No line of the legacy text carries a layer, so the element's default has to survive the
    // read.
    EXPECT_EQ(l.layer, "Default");

    ASSERT_EQ(data.music_boxes.size(), 1u);
    EXPECT_EQ(data.music_boxes[0].x, 300);
    EXPECT_EQ(data.music_boxes[0].id, 9u);
    // A legacy music box is just x, y and id, which leaves the file name empty.
    EXPECT_TRUE(data.music_boxes[0].music_file.empty());
}

// An input opened from a path also fills in where the map came from: the file name without its
// extension, and the folder it lies in.
TEST(WorldLegacyRead, ReadsFromAFileWithItsName)
{
    TestSupport::TempDir dir;
    const std::string path = dir.write("episode.wld", crlf(s_world64));
    Qel_FileFormats_misc::TextFileInput in;
    ASSERT_TRUE(in.open(path));
    WorldData data;
    ASSERT_TRUE(FileFormats::ReadRuvo64WldFile(in, data));
    EXPECT_EQ(data.meta.file_name, "episode");
    EXPECT_EQ(data.meta.path, dir.path());
    EXPECT_EQ(data.levels.size(), 1u);
}

// The header values each version has, written as the old editors wrote them.
std::string headerOf(unsigned V)
{
    // The blocks below follow the order of lines in the file, not the order in which versions
    // gained them: the stars line stands before the credits, although credits begin at version 17
    // and stars at 20.
    std::string t = std::to_string(V) + "\n\"Title\"\n";
    // Version 55 gets these four flags without the fifth; 56 is the first with all five.
    if (V > 54)
        t += "#TRUE#\n#FALSE#\n#TRUE#\n#FALSE#\n";
    if (V > 55)
        t += "#TRUE#\n";
    if (V > 2)
        t += "\"intro.lvl\"\n#TRUE#\n#TRUE#\n";
    if (V > 19)
        t += "7\n";
    if (V > 16)
        t += "\"a\"\n\"b\"\n\"\"\n\"\"\n\"\"\n";
    return t;
}

// Reads a header of each listed version with both readers and expects the same values. Fields the
// version lacks must keep their defaults.
TEST(WorldLegacyRead, HeaderValuesByVersion)
{
    struct Case
    {
        unsigned version;
        // Expected size of the character list. It is 5 from version 55 on, although 55 stores four
        // flags: the fifth entry is then present and false.
        size_t characters;
        bool fifth;
        bool intro;
        bool stars;
        bool credits;
    };
    // The versions sit on both sides of each limit used in headerOf: 2 and 3, 16 and 17, 19 and
    // 20, 54 and 55, 55 and 56. A limit that is off by one fails in one of the two rows.
    const Case cases[] = {
        {2, 0, false, false, false, false}, {3, 0, false, true, false, false},
        {16, 0, false, true, false, false}, {17, 0, false, true, false, true},
        {19, 0, false, true, false, true},  {20, 0, false, true, true, true},
        {54, 0, false, true, true, true},   {55, 5, false, true, true, true},
        {56, 5, true, true, true, true},    {64, 5, true, true, true, true},
    };
    for (const Case& c : cases)
    {
        // Five end marks close five empty lists: tiles, scenery, paths, levels and music boxes.
        const std::string text = headerOf(c.version) + "\"next\"\n\"next\"\n\"next\"\n\"next\"\n\"next\"\n";
        // Pass 0 uses the whole-file reader and pass 1 the header reader, each with a new record
        // so that nothing carries over.
        for (int pass = 0; pass < 2; ++pass)
        {
            WorldData data;
            const bool ok = pass == 0 ? readWorld(text, data) : readHeader(text, data);
            ASSERT_TRUE(ok) << "version " << c.version << ": " << data.meta.error_message;
            SCOPED_TRACE("version " + std::to_string(c.version) + (pass ? " header" : " whole"));
            EXPECT_EQ(data.meta.last_format_version, c.version);
            EXPECT_EQ(data.episode_title, "Title");
            // Has to stop the test on a mismatch, because entry 4 is indexed below.
            ASSERT_EQ(data.blocked_characters.size(), c.characters);
            if (c.characters)
            {
                EXPECT_TRUE(data.blocked_character1);
                EXPECT_FALSE(data.blocked_character2);
                EXPECT_TRUE(data.blocked_character3);
                EXPECT_EQ(data.blocked_character5, c.fifth);
                EXPECT_EQ(data.blocked_characters[4], c.fifth);
            }
            EXPECT_EQ(data.intro_level_file, c.intro ? "intro.lvl" : "");
            // The intro column also serves for no_map, as both values come in with version 3 and
            // headerOf writes the flag as true.
            EXPECT_EQ(data.no_map, c.intro);
            EXPECT_EQ(data.stars, c.stars ? 7u : 0u);
            EXPECT_EQ(data.credits, c.credits ? "a\nb\n" : "");
        }
    }
}

// Covers the joining rule for credits: a non-empty line among the first four is followed by a line
// feed, an empty one is skipped, and the fifth is added as it is.
TEST(WorldLegacyRead, CreditLinesJoin)
{
    struct Case
    {
        const char* lines;
        const char* credits;
    };
    // In the second row "two" is the last text but not the fifth line, so its line feed stays:
    // "one\ntwo\n". In the last row the text is the fifth line and gets none.
    const Case cases[] = {
        {"\"one\"\n\"\"\n\"three\"\n\"\"\n\"five\"\n", "one\nthree\nfive"},
        {"\"one\"\n\"two\"\n\"\"\n\"\"\n\"\"\n", "one\ntwo\n"},
        {"\"\"\n\"\"\n\"\"\n\"\"\n\"\"\n", ""},
        {"\"\"\n\"\"\n\"\"\n\"\"\n\"last\"\n", "last"},
    };
    for (const Case& c : cases)
    {
        // Version 17 has credits but no stars line yet, so the five lines follow the two flags
        // directly.
        const std::string text = std::string("17\n\"T\"\n\"\"\n#FALSE#\n#FALSE#\n") + c.lines +
                                 "\"next\"\n\"next\"\n\"next\"\n\"next\"\n\"next\"\n";
        WorldData data;
        ASSERT_TRUE(readWorld(text, data));
        EXPECT_EQ(data.credits, c.credits);
        WorldData header;
        ASSERT_TRUE(readHeader(text, header));
        EXPECT_EQ(header.credits, c.credits);
    }
}

// Besides the joined text, the header reader leaves each credit line in its own field, and an
// empty line keeps its place: line two is empty and "line three" is not moved up.
TEST(WorldLegacyRead, HeaderReaderKeepsTheCreditLines)
{
    WorldData data;
    ASSERT_TRUE(readHeader(s_world64, data));
    EXPECT_EQ(data.credits_line1, "line one");
    EXPECT_EQ(data.credits_line2, "");
    EXPECT_EQ(data.credits_line3, "line three");
    EXPECT_EQ(data.credits_line5, "line five");
    EXPECT_TRUE(data.meta.ruvo64_origin);
    // nothing after the header is read
    EXPECT_TRUE(data.tiles.empty());
    EXPECT_TRUE(data.levels.empty());
}

TEST(WorldLegacyRead, LevelTileValuesByVersion)
{
    // version 3: nine values; 4 adds the warp; 22 adds six more
    const std::string v3 = "3\n\"T\"\n\"\"\n#FALSE#\n#FALSE#\n\"next\"\n\"next\"\n\"next\"\n"
                           "1\n2\n1\n\"a.lvl\"\n\"A\"\n0\n1\n2\n3\n\"next\"\n\"next\"\n";
    WorldData d3;
    ASSERT_TRUE(readWorld(v3, d3)) << d3.meta.error_message;
    ASSERT_EQ(d3.levels.size(), 1u);
    EXPECT_EQ(d3.levels[0].right_exit, 3);
    EXPECT_EQ(d3.levels[0].enter_warp, 0u);
    // kept: before version 22, tile type 1 is the episode start
    EXPECT_TRUE(d3.levels[0].game_start);

    // Both tiles carry a tenth value, the warps 4 and 5. They differ in tile type, 1 and 2, and
    // the type alone decides game_start in this version.
    const std::string v21 = "21\n\"T\"\n\"\"\n#FALSE#\n#FALSE#\n0\n\"\"\n\"\"\n\"\"\n\"\"\n\"\"\n"
                            "\"next\"\n\"next\"\n\"next\"\n"
                            "1\n2\n1\n\"a.lvl\"\n\"A\"\n0\n1\n2\n3\n4\n"
                            "1\n2\n2\n\"b.lvl\"\n\"B\"\n0\n1\n2\n3\n5\n\"next\"\n\"next\"\n";
    WorldData d21;
    ASSERT_TRUE(readWorld(v21, d21)) << d21.meta.error_message;
    ASSERT_EQ(d21.levels.size(), 2u);
    EXPECT_EQ(d21.levels[0].enter_warp, 4u);
    EXPECT_TRUE(d21.levels[0].game_start);
    EXPECT_FALSE(d21.levels[1].game_start);
    EXPECT_EQ(d21.levels[1].meta.index, 1u);

    // The six values after warp 4 are false, true, false, 5, 6 and true.
    const std::string v22 =
        "22\n\"T\"\n\"\"\n#FALSE#\n#FALSE#\n0\n\"\"\n\"\"\n\"\"\n\"\"\n\"\"\n"
        "\"next\"\n\"next\"\n\"next\"\n"
        "1\n2\n1\n\"a.lvl\"\n\"A\"\n0\n1\n2\n3\n4\n#FALSE#\n#TRUE#\n#FALSE#\n5\n6\n#TRUE#\n"
        "\"next\"\n\"next\"\n";
    WorldData d22;
    ASSERT_TRUE(readWorld(v22, d22)) << d22.meta.error_message;
    ASSERT_EQ(d22.levels.size(), 1u);
    // The tile type is 1 again, but from version 22 on the file has its own start flag, and that
    // flag says false.
    EXPECT_FALSE(d22.levels[0].game_start);
    EXPECT_TRUE(d22.levels[0].path_background);
    EXPECT_EQ(d22.levels[0].goto_x, 5);
    EXPECT_EQ(d22.levels[0].goto_y, 6);
    EXPECT_TRUE(d22.levels[0].big_path_background);
}

// Four end marks close the other lists, then 1, 2, 3 make one music box. The empty string where
// the next x would stand ends the list just as "next" does, and the read still succeeds.
TEST(WorldLegacyRead, MusicListEndsAtAnEmptyValue)
{
    const std::string text = "2\n\"T\"\n\"next\"\n\"next\"\n\"next\"\n\"next\"\n1\n2\n3\n\"\"\n";
    WorldData data;
    ASSERT_TRUE(readWorld(text, data));
    ASSERT_EQ(data.music_boxes.size(), 1u);
    EXPECT_EQ(data.music_boxes[0].id, 3u);
}

// Halves round away from zero: 10.5 becomes 11 and -2.5 becomes -3. Cutting off the fraction would
// give 10 and -2.
TEST(WorldLegacyRead, CoordinatesMayBeDecimal)
{
    const std::string text = "2\n\"T\"\n10.5\n-2.5\n3\n\"next\"\n\"next\"\n\"next\"\n\"next\"\n\"next\"\n";
    WorldData data;
    ASSERT_TRUE(readWorld(text, data));
    ASSERT_EQ(data.tiles.size(), 1u);
    EXPECT_EQ(data.tiles[0].x, 11);
    EXPECT_EQ(data.tiles[0].y, -3);
}

// Each text breaks at a later stage: the version line, the first header flag, and the id of the
// second tile. The message begins differently when no version could be read; otherwise it names
// the version.
TEST(WorldLegacyRead, Errors)
{
    struct Case
    {
        const char* text;
        const char* messageStart;
        // True where a complete tile comes before the bad value: 1, 2, 3 is stored, then 4, 5,
        // "six" fails.
        bool keepsTiles;
    };
    const Case cases[] = {
        {"x\n\"T\"\n", "It is not an Ruvo world map file\n", false},
        {"64\n\"T\"\nmaybe\n", "Detected file format: Ruvo-64 is invalid\n", false},
        {"2\n\"T\"\n1\n2\n3\n4\n5\nsix\n", "Detected file format: Ruvo-2 is invalid\n", true},
    };
    for (const Case& c : cases)
    {
        WorldData data;
        EXPECT_FALSE(readWorld(c.text, data)) << c.text;
        EXPECT_FALSE(data.meta.read_valid);
        // Searching backwards from position 0 can match just at the start, so this tests for a
        // prefix.
        EXPECT_EQ(data.meta.error_message.rfind(c.messageStart, 0), 0u) << data.meta.error_message;
        EXPECT_NE(data.meta.error_message.find("exception: "), std::string::npos);
        EXPECT_GT(data.meta.error_line_number, 0);
        // what was delivered before the failure stays
        EXPECT_EQ(data.tiles.size(), c.keepsTiles ? 1u : 0u);

        WorldData header;
        // The text with "six" is left out for the header reader: its fault lies in the tile list,
        // which that reader does not reach.
        if (std::string(c.text).find("six") == std::string::npos)
        {
            EXPECT_FALSE(readHeader(c.text, header));
            EXPECT_FALSE(header.meta.read_valid);
            EXPECT_EQ(header.meta.error_message.rfind(c.messageStart, 0), 0u);
        }
    }
}

// The bad line stands where the x of the first tile is expected, since version 2 has no header
// values after the title.
TEST(WorldLegacyRead, BadLineIsShownPrintable)
{
    WorldData data;
    // The literal is split after \x7f because a hex escape takes in all hex digits that follow;
    // joined, the letters a to f would become part of it.
    EXPECT_FALSE(readWorld("2\n\"T\"\n\x01\x7f"
                           "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz\n1\n",
                           data));
    // The line has 54 characters, two control characters and 52 letters, and is cut to 50.
    EXPECT_EQ(data.meta.error_line_text.size(), 50u);
    // Each control character turns into one question mark, so the letters keep their positions.
    EXPECT_EQ(data.meta.error_line_text.substr(0, 3), "??a");
}

// ---- writing ----

WorldData smallWorld()
{
    // Starts from a reset record, so what is not set below is written with its default: the exits
    // and goto_x as -1, the music box at 0, 0, and scenery and paths as empty lists.
    WorldData data;
    FileFormats::CreateWorldData(data);
    // The inner quotes are there to be dropped: the format puts a string between quotes, and the
    // title is written as "Small quoted".
    data.episode_title = "Small \"quoted\"";
    // Shorter than five entries, so the writer has to fill up the remaining flags with false.
    data.blocked_characters = {true, false};
    data.intro_level_file = "intro.lvl";
    data.restart_level = true;
    data.stars = 3;
    data.credits = "first\nsecond";
    WorldTerrainTile t = FileFormats::CreateWldTile();
    t.x = 32;
    t.y = -64;
    t.id = 5;
    data.tiles.push_back(t);
    WorldLevelTile l = FileFormats::CreateWldLevel();
    l.x = 1;
    l.y = 2;
    l.id = 1;
    l.level_file = "a.lvl";
    l.title = "A";
    l.enter_warp = 2;
    l.game_start = true;
    l.goto_y = 64;
    data.levels.push_back(l);
    WorldMusicBox m = FileFormats::CreateWldMusicbox();
    m.id = 4;
    data.music_boxes.push_back(m);
    return data;
}

TEST(WorldLegacyWrite, Version64Text)
{
    WorldData data = smallWorld();
    // An empty list still writes its end mark, which is why "next" stands alone twice, for scenery
    // and for paths.
    const std::string expected = "64\n\"Small quoted\"\n"
                                 "#TRUE#\n#FALSE#\n#FALSE#\n#FALSE#\n#FALSE#\n"
                                 "\"intro.lvl\"\n#FALSE#\n#TRUE#\n3\n"
                                 "\"first\"\n\"second\"\n\"\"\n\"\"\n\"\"\n"
                                 "32\n-64\n5\n\"next\"\n"
                                 "\"next\"\n"
                                 "\"next\"\n"
                                 "1\n2\n1\n\"a.lvl\"\n\"A\"\n-1\n-1\n-1\n-1\n2\n"
                                 "#FALSE#\n#FALSE#\n#TRUE#\n-1\n64\n#FALSE#\n\"next\"\n"
                                 "0\n0\n4\n\"next\"\n";
    EXPECT_EQ(writeWorld(data, 64), expected);
    EXPECT_EQ(data.meta.last_format, 1u);
    EXPECT_EQ(data.meta.last_format_version, 64u);
    // Writing also brings the numbered fields in line with the list and the joined credits, so a
    // caller sees them change.
    EXPECT_TRUE(data.blocked_character1);
    EXPECT_FALSE(data.blocked_character2);
    EXPECT_EQ(data.credits_line1, "first");
    EXPECT_EQ(data.credits_line2, "second");
    EXPECT_EQ(data.credits_line3, "");
}

TEST(WorldLegacyWrite, VersionDecidesWhatIsWritten)
{
    WorldData data = smallWorld();
    // above 64: written as 64 with the content of 64
    const std::string v100 = writeWorld(data, 100);
    EXPECT_EQ(data.meta.last_format_version, 64u);
    WorldData data64 = smallWorld();
    // A version beyond the newest known one is lowered to 64, in the first line of the text as
    // well as in the record.
    EXPECT_EQ(v100, writeWorld(data64, 64));

    // 55: four character flags, no fifth
    WorldData d55 = smallWorld();
    const std::string t55 = writeWorld(d55, 55);
    // The intro file directly after the fourth flag shows that no fifth was written.
    EXPECT_EQ(t55.rfind("55\n\"Small quoted\"\n#TRUE#\n#FALSE#\n#FALSE#\n#FALSE#\n\"intro.lvl\"\n", 0), 0u);

    // 3: no stars, no credits, a level tile of nine values
    WorldData d3 = smallWorld();
    // What version 3 cannot hold is lost without an error: the stars, the credits, and the tile's
    // warp, start flag and goto position.
    const std::string t3 = writeWorld(d3, 3);
    EXPECT_EQ(t3, "3\n\"Small quoted\"\n\"intro.lvl\"\n#FALSE#\n#TRUE#\n"
                  "32\n-64\n5\n\"next\"\n\"next\"\n\"next\"\n"
                  "1\n2\n1\n\"a.lvl\"\n\"A\"\n-1\n-1\n-1\n-1\n\"next\"\n"
                  "0\n0\n4\n\"next\"\n");
}

TEST(WorldLegacyWrite, CreditsAreFiveLines)
{
    WorldData seven = smallWorld();
    seven.credits = "1\n2\n3\n4\n5\n6\n7";
    const std::string t = writeWorld(seven, 17);
    // The 32 is the x of the first tile. Including it proves that the credits end after "5", as
    // lines six and seven are dropped.
    EXPECT_NE(t.find("\"1\"\n\"2\"\n\"3\"\n\"4\"\n\"5\"\n32\n"), std::string::npos) << t;
    EXPECT_EQ(t.find("\"6\""), std::string::npos);

    WorldData empty = smallWorld();
    empty.credits.clear();
    const std::string e = writeWorld(empty, 17);
    // The restart flag before and the tile's x after the five empty strings pin their number:
    // empty credits still take up five lines.
    EXPECT_NE(e.find("#TRUE#\n\"\"\n\"\"\n\"\"\n\"\"\n\"\"\n32\n"), std::string::npos) << e;
}

TEST(WorldLegacyWrite, RoundTripKeepsEveryLegacyField)
{
    WorldData first;
    ASSERT_TRUE(readWorld(crlf(s_world64), first));
    const std::string text = writeWorld(first, 64);
    WorldData second;
    ASSERT_TRUE(readWorld(text, second)) << second.meta.error_message;
    // Text written from a reread map must be identical, even though the joined credits gain a line
    // feed: splitting them gives the same five lines.
    EXPECT_EQ(writeWorld(second, 64), text);
    // kept: the five lines join with a line feed after each non-empty one of
    // the first four, so a text of three lines comes back with a final one
    EXPECT_EQ(second.credits, first.credits + "\n");
    // Skipped empty lines are not restored, so the text from line five now stands in line three.
    EXPECT_EQ(second.credits_line3, "line five");
    EXPECT_EQ(second.blocked_characters, first.blocked_characters);
    ASSERT_EQ(second.levels.size(), 1u);
    EXPECT_EQ(second.levels[0].title, "Level One, first");
    EXPECT_EQ(second.levels[0].goto_y, 640);
}

// An output on which each write fails, used to see that the writer looks at the result.
class FailingOutput : public Qel_FileFormats_misc::TextOutput
{
public:
    int write(std::string) override { return -1; }
};

TEST(WorldLegacyWrite, FailedWriteIsReported)
{
    WorldData data = smallWorld();
    FailingOutput out;
    EXPECT_FALSE(FileFormats::WriteRuvo64WldFile(out, data, 64));
}

TEST(WorldLegacyWrite, PathWriterUsesCrLfAndReportsAnUnwritablePlace)
{
    TestSupport::TempDir tmp;
    const std::string dir = tmp.mkdirs("save"); // listed below, so HOME's folder stays outside it
    WorldData data = smallWorld();
    const std::string path = dir + "/w.wld";
    ASSERT_TRUE(FileFormats::WriteRuvo64WldFileF(path, data, 64));
    const std::string bytes = TestSupport::TempDir::read(path);
    // The path writer ends lines with CR LF, while the same map written through RawTextOutput
    // above has plain line feeds.
    EXPECT_EQ(bytes.rfind("64\r\n\"Small quoted\"\r\n", 0), 0u);
    EXPECT_EQ(tmp.list("save").size(), 1u); // no temporary file left

    WorldData bad = smallWorld();
    // The folder "missing" was not created, and the writer does not create it: it returns false
    // and leaves the reason in the record.
    EXPECT_FALSE(FileFormats::WriteRuvo64WldFileF(dir + "/missing/w.wld", bad, 64));
    EXPECT_EQ(bad.meta.error_message, "Failed to open file for write");
}

} // namespace
