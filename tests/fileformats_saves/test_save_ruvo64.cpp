// The legacy fixed-line save reader: a hand-written save read field by field,
// the version differences, the ends of lists and of the input, and the errors.

#include <gtest/gtest.h>

#include <SDL2/SDL_rwops.h>

#include <string>
#include <vector>

#include "ff_textio.h"
#include "save_ruvo64.h"
#include "save_test_support.h"
#include "support/temp_dir.h"

using namespace Qel_FileFormats_misc;

namespace
{

// Values one per line; the last one is followed by a line end.
std::string lines(const std::vector<std::string>& values)
{
    // The line end is two characters long; tests that need a text without the final one cut
    // exactly two from the result.
    std::string out;
    for (const std::string& v : values)
        out += v + "\r\n";
    return out;
}

// The text is taken by value because the input needs a non-const string that stays alive during
// the read. By default the input has no path.
bool readText(std::string text, GamesaveData& data, const std::string& path = std::string())
{
    RawTextInput in(&text, path);
    return FileFormats::ReadRuvo64SavFile(in, data);
}

// A version-64 save with every part.
const std::vector<std::string> c_save64 = {
    "64",  // version
    "5",   // lives
    "123", // coins
    "-32", // world-map x
    "448", // world-map y
    "2",
    "0",
    "0",
    "0",
    "1", // character 1: state, item, mount type, mount kind, health
    "1",
    "9",
    "2",
    "3",
    "3", // character 2
    "4",
    "0",
    "0",
    "0",
    "2", // character 3
    "1",
    "0",
    "0",
    "0",
    "1", // character 4
    "3",
    "14",
    "1",
    "1",
    "2",      // character 5
    "7",      // world-map music
    "#TRUE#", // episode finished
    "#TRUE#",
    "#FALSE#",
    "next", // level tiles
    "#TRUE#",
    "next", // path tiles
    "#FALSE#",
    "#TRUE#",
    "next", // scenery
    "\"level1.lvl\"",
    "0",
    "\"two, with comma.lvl\"",
    "3",
    "next", // stars
    "42",   // total stars
};

// The one description of what the save above must yield, shared by the tests that feed it through
// different inputs. The size is asserted, not just expected, because the loop below indexes the
// list.
void expectSave64(const GamesaveData& d)
{
    EXPECT_TRUE(d.meta.read_valid) << d.meta.error_message;
    EXPECT_EQ(d.meta.last_format_version, 64u);
    EXPECT_TRUE(d.meta.ruvo64_origin);
    EXPECT_FALSE(d.meta.modified);
    EXPECT_EQ(d.lives, 5);
    EXPECT_EQ(d.coins, 123u);
    EXPECT_EQ(d.world_pos_x, -32);
    EXPECT_EQ(d.world_pos_y, 448);

    // The default state from the fresh save stays first.
    ASSERT_EQ(d.character_states.size(), 6u);
    EXPECT_EQ(d.character_states[0].id, 1u);
    EXPECT_EQ(d.character_states[0].state, 1u);
    struct Expected
    {
        uint32_t state, item, mountType, mountId, health;
    };
    const Expected expected[5] = {
        {2, 0, 0, 0, 1}, {1, 9, 2, 3, 3}, {4, 0, 0, 0, 2}, {1, 0, 0, 0, 1}, {3, 14, 1, 1, 2}};
    for (uint32_t i = 0; i < 5; ++i)
    {
        // Characters from the file are appended after the default one, so the one with id 2 is at
        // index 2. Id 1 therefore occurs twice, at index 0 and at index 1.
        const saveCharState& c = d.character_states[i + 1];
        EXPECT_EQ(c.id, i + 1) << i;
        EXPECT_EQ(c.state, expected[i].state) << i;
        EXPECT_EQ(c.item_id, expected[i].item) << i;
        EXPECT_EQ(c.mount_type, expected[i].mountType) << i;
        EXPECT_EQ(c.mount_id, expected[i].mountId) << i;
        EXPECT_EQ(c.health, expected[i].health) << i;
    }

    EXPECT_EQ(d.music_id, 7u);
    EXPECT_TRUE(d.game_completed);
    using Vis = std::vector<std::pair<uint32_t, bool>>;
    // The file stores no tile ids: they are counted from 1 in each list, and "next" ends a list.
    // So #TRUE#, #FALSE#, next gives {1, true}, {2, false}, and the path tiles start at 1 again.
    EXPECT_EQ(d.visible_levels, (Vis{{1, true}, {2, false}}));
    EXPECT_EQ(d.visible_paths, (Vis{{1, true}}));
    EXPECT_EQ(d.visible_scenery, (Vis{{1, false}, {2, true}}));
    using Stars = std::vector<std::pair<std::string, int32_t>>;
    // The quotes are removed, and a comma inside them does not split the name. The number is the
    // value on the next line.
    EXPECT_EQ(d.gotten_stars, (Stars{{"level1.lvl", 0}, {"two, with comma.lvl", 3}}));
    EXPECT_EQ(d.total_stars, 42u);

    // What the format does not carry keeps the fresh save's values.
    EXPECT_EQ(d.player_characters, std::vector<uint32_t>{1});
    EXPECT_EQ(d.value_tf, -1);
    EXPECT_EQ(d.hundreds, 0);
    EXPECT_TRUE(d.user_data.store.empty());
    EXPECT_TRUE(d.level_info.empty());
}

} // namespace

TEST(Ruvo64SaveRead, Version64FieldByField)
{
    GamesaveData d;
    d.coins = 999; // overwritten: the reader replaces the whole record
    // Must be gone after the read; expectSave64 checks that the list is empty.
    d.level_info.push_back(saveLevelInfo());
    ASSERT_TRUE(readText(lines(c_save64), d));
    expectSave64(d);
}

// The last value of the save is kept whatever the input and whether or not a
// line end follows it (the old reader dropped it when the input was at its end
// right after reading it).
TEST(Ruvo64SaveRead, LastValueKeptByEveryInputWithAndWithoutFinalLineEnd)
{
    TestSupport::TempDir dir;
    std::string withEnd = lines(c_save64);
    std::string withoutEnd = withEnd.substr(0, withEnd.size() - 2);
    // Guards the cut: the text now has to end in the digits of the total star count, with nothing
    // after them.
    ASSERT_EQ(withoutEnd.substr(withoutEnd.size() - 2), "42");

    for (const std::string* text : {&withEnd, &withoutEnd})
    {
        // The loop runs over pointers, so comparing addresses tells which variant this is.
        const bool finalEnd = text == &withEnd;
        SCOPED_TRACE(finalEnd ? "with final line end" : "without final line end");
        {
            SCOPED_TRACE("memory");
            GamesaveData d;
            ASSERT_TRUE(readText(*text, d));
            expectSave64(d);
        }
        {
            SCOPED_TRACE("file");
            const std::string path = dir.write("slot1.sav", *text);
            GamesaveData d;
            ASSERT_TRUE(FileFormats::ReadRuvo64SavFileF(path, d));
            expectSave64(d);
            // The name is stored without its extension, and the folder separately.
            EXPECT_EQ(d.meta.file_name, "slot1");
            EXPECT_EQ(d.meta.path, dir.path());
        }
        {
            SCOPED_TRACE("SDL stream");
            // SDL reads straight from this memory without copying it, so the text must outlive the
            // stream. The size parameter is an int, hence the cast.
            RWopsTextInput in(SDL_RWFromConstMem(text->data(), static_cast<int>(text->size())),
                              "x/slot2.sav");
            GamesaveData d;
            ASSERT_TRUE(FileFormats::ReadRuvo64SavFile(in, d));
            expectSave64(d);
        }
    }
}

TEST(Ruvo64SaveRead, ListsWithoutTerminatorKeepTheirLastFlag)
{
    // Version 6: no stars; the scenery list runs to the end of the input.
    const std::vector<std::string> v6 = {"6",       "3",    "0",    "0",      "0",       "1",
                                         "0",       "0",    "1",    "0",      "0",       "2",
                                         "#FALSE#", "next", "next", "#TRUE#", "#FALSE#", "#TRUE#"};
    // The #FALSE# after the music number 2 is the episode flag. The two "next" lines close empty
    // level and path lists, so the three flags after them are scenery, ended only by the end of
    // the input.
    std::string text = lines(v6);
    for (const std::string& t : {text, text.substr(0, text.size() - 2)})
    {
        GamesaveData d;
        ASSERT_TRUE(readText(t, d)) << d.meta.error_message;
        EXPECT_TRUE(d.visible_levels.empty());
        EXPECT_TRUE(d.visible_paths.empty());
        EXPECT_EQ(d.visible_scenery,
                  (std::vector<std::pair<uint32_t, bool>>{{1, true}, {2, false}, {3, true}}));
    }

    // The episode flag as the very last value of a version-64 save.
    std::vector<std::string> flagLast(c_save64.begin(), c_save64.begin() + 32);
    ASSERT_EQ(flagLast.back(), "#TRUE#");
    GamesaveData d;
    ASSERT_TRUE(readText(lines(flagLast), d));
    EXPECT_TRUE(d.game_completed);
    EXPECT_TRUE(d.visible_levels.empty());
}

TEST(Ruvo64SaveRead, SaveEndingAfterTheMusicNumberIsComplete)
{
    // The same start of the save without the flag, so that the music number is the last value.
    const std::vector<std::string> v64(c_save64.begin(), c_save64.begin() + 31);
    ASSERT_EQ(v64.back(), "7");
    // The text already ends in a line end, so the second variant adds an empty line. It has to
    // count as the end of the save and not as a malformed flag.
    for (const std::string& tail : {std::string(), std::string("\r\n")})
    {
        GamesaveData d;
        ASSERT_TRUE(readText(lines(v64) + tail, d));
        EXPECT_TRUE(d.meta.read_valid);
        EXPECT_EQ(d.music_id, 7u);
        // With no flag in the input the fresh save's value stands.
        EXPECT_FALSE(d.game_completed);
        EXPECT_TRUE(d.visible_levels.empty() && d.visible_paths.empty() && d.visible_scenery.empty());
        EXPECT_TRUE(d.gotten_stars.empty());
        EXPECT_EQ(d.total_stars, 0u);
    }
}

TEST(Ruvo64SaveRead, VersionDifferences)
{
    {
        SCOPED_TRACE("55: two characters of four values; the flag after the music is ignored");
        GamesaveData d;
        ASSERT_TRUE(readText(
            lines({"55", "3", "10", "1",      "2",    "2",    "0",    "1",         "2", "1",    "5",
                   "0",  "0", "4",  "#TRUE#", "next", "next", "next", "\"a.lvl\"", "1", "next", "9"}),
            d))
            << d.meta.error_message;
        ASSERT_EQ(d.character_states.size(), 3u);
        EXPECT_EQ(d.character_states[1].state, 2u);
        EXPECT_EQ(d.character_states[1].mount_type, 1u);
        EXPECT_EQ(d.character_states[1].mount_id, 2u);
        EXPECT_EQ(d.character_states[1].health, 1u);
        EXPECT_EQ(d.character_states[2].id, 2u);
        EXPECT_EQ(d.character_states[2].item_id, 5u);
        EXPECT_EQ(d.music_id, 4u);
        // The input does say #TRUE#, but in this version the line is read past without setting
        // anything.
        EXPECT_FALSE(d.game_completed);
        EXPECT_EQ(d.gotten_stars, (std::vector<std::pair<std::string, int32_t>>{{"a.lvl", 1}}));
        EXPECT_EQ(d.total_stars, 9u);
    }
    {
        SCOPED_TRACE("9: three values per character; a mount of kind 2 gets type 1");
        GamesaveData d;
        ASSERT_TRUE(readText(lines({"9", "3", "0", "0", "0", "2", "0", "2", "1", "0", "0", "1", "#FALSE#",
                                    "next", "next", "next", "\"a.lvl\"", "\"b.lvl\"", "next"}),
                             d))
            << d.meta.error_message;
        ASSERT_EQ(d.character_states.size(), 3u);
        EXPECT_EQ(d.character_states[1].mount_id, 2u);
        EXPECT_EQ(d.character_states[1].mount_type, 1u);
        EXPECT_EQ(d.character_states[2].mount_id, 0u);
        EXPECT_EQ(d.character_states[2].mount_type, 0u);
        EXPECT_EQ(d.music_id, 1u);
        // 15 and below: one value per star, number 0; below 21 no total follows.
        EXPECT_EQ(d.gotten_stars, (std::vector<std::pair<std::string, int32_t>>{{"a.lvl", 0}, {"b.lvl", 0}}));
        EXPECT_EQ(d.total_stars, 0u);
    }
    {
        SCOPED_TRACE("20: two values per star, no total star count");
        GamesaveData d;
        ASSERT_TRUE(readText(
            lines({"20", "3", "0", "0",       "0",    "1",    "0",    "0",         "0", "1",    "0",
                   "0",  "0", "1", "#FALSE#", "next", "next", "next", "\"a.lvl\"", "2", "next", "77"}),
            d))
            << d.meta.error_message;
        EXPECT_EQ(d.gotten_stars, (std::vector<std::pair<std::string, int32_t>>{{"a.lvl", 2}}));
        // The 77 after the star list is where newer versions keep the total. Here it is not taken
        // over, and its presence does not fail the read.
        EXPECT_EQ(d.total_stars, 0u);
    }
    {
        SCOPED_TRACE("6: no star list at all");
        GamesaveData d;
        ASSERT_TRUE(readText(lines({"6", "3", "0", "0", "0", "1", "0", "0", "1", "0", "0", "1", "#FALSE#",
                                    "#TRUE#", "next", "next", "next"}),
                             d));
        // The #FALSE# before it is the episode flag, so this #TRUE# is the first level tile. The
        // input ends after the third "next", which is a complete save for this version.
        EXPECT_EQ(d.visible_levels, (std::vector<std::pair<uint32_t, bool>>{{1, true}}));
        EXPECT_TRUE(d.gotten_stars.empty());
    }
}

TEST(Ruvo64SaveRead, ErrorsNameTheVersionAndTheValue)
{
    struct Case
    {
        const char* what;
        std::vector<std::string> values;
        // Compared in full: first a sentence naming the detected version, then the conversion that
        // failed. When the first line itself is no number, there is no version to name and the
        // sentence differs.
        const char* message;
        // The offending value alone. It is empty when the input ended before the value, as with
        // the missing star number.
        const char* lineText;
    };
    // Each list stops at the value that must fail, so the values before it have to match the
    // version's layout exactly. In "bad flag", for example, 31 good values put "yes" in the place
    // of the episode flag. A version of 65 is a valid number and is refused only by the range
    // check, while -1 is refused as a star number although negative map positions are fine.
    const std::vector<Case> cases = {
        {"bad lives",
         {"64", "3x"},
         "Detected file format: Ruvo-64 is invalid\nexception: Could not convert number (int)\n",
         "3x"},
        {"negative star number",
         {"16", "3", "0", "0", "0",       "1",    "0",    "0",    "0",         "1",
          "0",  "0", "0", "1", "#FALSE#", "next", "next", "next", "\"a.lvl\"", "-1"},
         "Detected file format: Ruvo-16 is invalid\n"
         "exception: Could not convert number (unsigned int through signed)\n",
         "-1"},
        {"missing star number",
         {"16", "3", "0", "0", "0", "1", "0", "0", "0", "1", "0", "0", "0", "1", "#FALSE#", "next", "next",
          "next", "\"a.lvl\""},
         "Detected file format: Ruvo-16 is invalid\n"
         "exception: Could not convert number (unsigned int through signed)\n",
         ""},
        {"bad flag",
         {"64", "3", "0", "0", "0", "1", "0", "0", "0", "1", "1", "0", "0", "0", "1", "1",
          "0",  "0", "0", "1", "1", "0", "0", "0", "1", "1", "0", "0", "0", "1", "0", "yes"},
         "Detected file format: Ruvo-64 is invalid\n"
         "exception: Could not convert CSV Bool (must be #TRUE# or #FALSE#)\n",
         "yes"},
        {"version out of range",
         {"65", "3"},
         "Detected file format: Ruvo-65 is invalid\nexception: Version is out of range (0 to 64)\n",
         "65"},
        {"not a save",
         {"LVL"},
         "It is not an Ruvo game save file\nexception: Could not convert number (unsigned int)\n",
         "LVL"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        GamesaveData d;
        EXPECT_FALSE(readText(lines(c.values), d));
        EXPECT_FALSE(d.meta.read_valid);
        EXPECT_EQ(d.meta.error_message, c.message);
        EXPECT_EQ(d.meta.error_line_text, c.lineText);
        // Parse errors carry a real line number, whereas a file that cannot be opened gives -1.
        EXPECT_GT(d.meta.error_line_number, 0);
    }

    // an editor's byte-order mark in front changes nothing
    GamesaveData plain, marked;
    ASSERT_TRUE(readText(lines(c_save64), plain));
    // These three bytes are the UTF-8 byte-order mark. Left in place they would become part of the
    // first line, and the version would no longer convert to a number.
    ASSERT_TRUE(readText("\xEF\xBB\xBF" + lines(c_save64), marked)) << marked.meta.error_message;
    EXPECT_EQ(marked.lives, plain.lives);
    EXPECT_EQ(marked.coins, plain.coins);

    // Values read before the failure stay; the rest are the fresh save's.
    GamesaveData d;
    // Lives 4 and coins 12 are read, then "x" fails as the map's x position. Map y is never
    // reached and keeps 0, and only the default character is present.
    EXPECT_FALSE(readText(lines({"64", "4", "12", "x"}), d));
    EXPECT_EQ(d.lives, 4);
    EXPECT_EQ(d.coins, 12u);
    EXPECT_EQ(d.world_pos_y, 0);
    EXPECT_EQ(d.character_states.size(), 1u);
}

TEST(Ruvo64SaveRead, ErrorLineTextIsShortAndPrintable)
{
    GamesaveData d;
    // Longer than the limit on purpose, with a tab and a control character near the end.
    const std::string longBad = "\"" + std::string(60, 'x') + "\tq\x01\"";
    // After the version, 1 to 30 fill the numbers up to the music and #TRUE# is the episode flag,
    // so the quoted text stands where a level tile's flag is due. The quotes let one value span
    // two lines; in the error text they are gone and the line break shows as the letter n.
    EXPECT_FALSE(readText(lines({"64", "1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",      "10",
                                 "11", "12", "13", "14", "15", "16", "17", "18", "19", "20",     "21",
                                 "22", "23", "24", "25", "26", "27", "28", "29", "30", "#TRUE#", "\"a\nb\""}),
                          d));
    EXPECT_EQ(d.meta.error_line_text, "anb");

    GamesaveData e;
    EXPECT_FALSE(readText(lines({"64", longBad}), e));
    // Fifty x's, not forty-nine: the opening quote is dropped and does not count towards the limit
    // of 50 characters.
    EXPECT_EQ(e.meta.error_line_text, std::string(50, 'x'));
}

TEST(Ruvo64SaveRead, MissingFile)
{
    TestSupport::TempDir dir;
    GamesaveData d;
    // An old message that the failed open has to replace, not extend.
    d.meta.error_message = "old";
    EXPECT_FALSE(FileFormats::ReadRuvo64SavFileF(dir.join("none.sav"), d));
    EXPECT_EQ(d.meta.error_message, "Failed to open file for read");
    EXPECT_EQ(d.meta.error_line_number, -1);
    EXPECT_TRUE(d.meta.error_line_text.empty());
    EXPECT_FALSE(d.meta.read_valid);
}

TEST(Ruvo64SaveRead, LongSaveReadsAlikeFromEveryInput)
{
    // Longer than the stream input's buffer, so values cross its refills.
    std::vector<std::string> values(c_save64.begin(), c_save64.begin() + 32);
    // Every third flag is false, starting with the first, so a flag lost or doubled at a refill
    // would shift the pattern as well as change the count.
    for (int i = 0; i < 1500; ++i)
        values.push_back(i % 3 ? "#TRUE#" : "#FALSE#");
    // The first "next" closes the long level list and the other two close empty path and scenery
    // lists. One star with number 1 follows, then the end of the stars and the total of 99.
    values.insert(values.end(), {"next", "next", "next", "\"a.lvl\"", "1", "next", "99"});
    std::string text = lines(values);
    // Removes the final line end, so that the total is also the last thing in the input.
    text.resize(text.size() - 2);

    TestSupport::TempDir dir;
    const std::string path = dir.write("long.sav", text);

    GamesaveData fromMemory, fromFile, fromStream;
    ASSERT_TRUE(readText(text, fromMemory));
    ASSERT_TRUE(FileFormats::ReadRuvo64SavFileF(path, fromFile));
    RWopsTextInput in(SDL_RWFromConstMem(text.data(), static_cast<int>(text.size())));
    ASSERT_TRUE(FileFormats::ReadRuvo64SavFile(in, fromStream));

    ASSERT_EQ(fromMemory.visible_levels.size(), 1500u);
    // The last flag was made with i = 1499, and 1499 % 3 is 2, so it is true; ids count from 1,
    // which makes it 1500.
    EXPECT_EQ(fromMemory.visible_levels[1499], (std::pair<uint32_t, bool>{1500, true}));
    EXPECT_EQ(fromMemory.total_stars, 99u);
    // The memory result was checked against known values above, so it serves as the reference for
    // the other two. The comparison leaves out the meta data, which differs by input: only the
    // file read was given a path.
    expectSameProgress(fromMemory, fromFile);
    expectSameProgress(fromMemory, fromStream);
}
