// Writing extended-format levels: exact bytes, the omission rules, round trips,
// records the reader would refuse, and saving to a path without ever leaving a
// half-written file.

#include <sys/resource.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "lvl_callbacks.h"
#include "lvlx_equal.h"
#include "lvlx_file.h"
#include "lvlx_test_support.h"
#include "support/file_size_limit.h"
#include "support/temp_dir.h"

using namespace lvlx_test;

namespace
{

// What the writer gives for a level that has only the built-in layers and events. Members at their
// default are left out, so HD:1 stands only at the one layer that is hidden.
const char* const s_builtinTail = "LAYERS\n"
                                  "LR:\"Default\";\n"
                                  "LR:\"Destroyed Blocks\";HD:1;\n"
                                  "LR:\"Spawned NPCs\";\n"
                                  "LAYERS_END\n"
                                  "EVENTS_CLASSIC\n"
                                  "ET:\"Level - Start\";\n"
                                  "ET:\"Vorn Switch - Start\";\n"
                                  "ET:\"Vorn Switch - End\";\n"
                                  "EVENTS_CLASSIC_END\n";

// A new level as CreateLevelData() sets it up, with its built-in layers and events. Tests that
// want only their own records in the text clear both lists; a plain LevelData, as in
// SmallLevelExactBytes, has neither.
LevelData emptyLevel()
{
    LevelData d;
    FileFormats::CreateLevelData(d);
    return d;
}

TEST(LvlxWrite, SmallLevelExactBytes)
{
    LevelData d;
    d.title = "Test";
    // Only the right and bottom edges are set. The left and top edges stay at their default and
    // are missing from the text, while SC is written although it is 0.
    LevelSection s;
    s.size_right = 800;
    s.size_bottom = 600;
    s.music_id = 1;
    s.background = 2;
    d.sections.push_back(s);
    PlayerPoint p;
    p.id = 1;
    p.x = 64;
    p.y = 512;
    d.start_points.push_back(p);
    LevelLayer layer;
    layer.name = "Default";
    d.layers.push_back(layer);

    EXPECT_EQ(writeText(d), "HEAD\nTL:\"Test\";\nHEAD_END\n"
                            "SECTION\nSC:0;R:800;B:600;MZ:1;BG:2;\nSECTION_END\n"
                            "STARTPOINT\nID:1;X:64;Y:512;\nSTARTPOINT_END\n"
                            "LAYERS\nLR:\"Default\";\nLAYERS_END\n");
}

TEST(LvlxWrite, EmptyLevelWritesOnlyTheBuiltInLayersAndEvents)
{
    LevelData d = emptyLevel();
    // This and the next two values must leave no trace in the text. Crash data is written only
    // while its used flag is set, which it is not here.
    d.meta_data.crash.file_name = "not used";
    d.music_overrides.push_back(LevelHead::MusicOverrider{1, 2, "x.ogg"});
    d.junk_lines.push_back("junk");
    EXPECT_EQ(writeText(d), s_builtinTail);
}

// One key per kind of record is written even at its default, such as ID:0, so that a record with
// nothing else to say still has a line and is not lost.
TEST(LvlxWrite, AlwaysWrittenKeysKeepDefaultRecords)
{
    LevelData d = emptyLevel();
    d.layers.clear();
    d.events.clear();
    d.meta_data.bookmarks.emplace_back();
    d.blocks.emplace_back();
    d.bgo.emplace_back();
    d.npc.emplace_back();
    d.physenv.emplace_back();
    d.doors.emplace_back();
    d.start_points.emplace_back();
    d.layers.emplace_back();
    d.events.emplace_back();
    d.variables.emplace_back();
    d.arrays.emplace_back();
    d.scripts.emplace_back();
    LevelItemSetupK7R item;
    // The type has to be set, as an item whose type is still unspecified is left out by the
    // writer. ITEM_BLOCK is written as T:0.
    item.type = LevelItemSetupK7R::ITEM_BLOCK;
    d.custom_items_k7r.push_back(item);
    EXPECT_EQ(writeText(d), "META_BOOKMARKS\nX:0;\nMETA_BOOKMARKS_END\n"
                            "STARTPOINT\nID:0;\nSTARTPOINT_END\n"
                            "BLOCK\nID:0;\nBLOCK_END\n"
                            "BGO\nID:0;\nBGO_END\n"
                            "NPC\nID:0;\nNPC_END\n"
                            "PHYSICS\nX:0;\nPHYSICS_END\n"
                            "DOORS\nIX:0;\nDOORS_END\n"
                            "LAYERS\nLR:\"\";\nLAYERS_END\n"
                            "EVENTS_CLASSIC\nET:\"\";\nEVENTS_CLASSIC_END\n"
                            "VARIABLES\nN:\"\";\nVARIABLES_END\n"
                            "ARRAYS\nN:\"\";\nARRAYS_END\n"
                            "SCRIPTS\nN:\"\";\nSCRIPTS_END\n"
                            "CUSTOM_ITEMS_K7R\nT:0;\nCUSTOM_ITEMS_K7R_END\n");
}

TEST(LvlxWrite, PlacedObjectLinesAndEscapes)
{
    LevelData d = emptyLevel();
    d.layers.clear();
    d.events.clear();
    LevelBlock b;
    b.id = 1;
    b.x = -200000;
    b.y = -200032;
    b.w = 32;
    b.h = 32;
    d.blocks.push_back(b);
    LevelNPC n;
    n.id = 1;
    // Colon, semicolon and quote get a backslash, and the line break becomes a backslash and an n,
    // so the text cannot end its value or its line early. The JSON in custom_params is escaped in
    // the same way; its braces stay as they are.
    n.message = "a:b;c\n\"q\"";
    n.meta.custom_params = "{\"k\":1}";
    d.npc.push_back(n);
    EXPECT_EQ(writeText(d), "BLOCK\nID:1;X:-200000;Y:-200032;W:32;H:32;\nBLOCK_END\n"
                            "NPC\nID:1;MG:\"a\\:b\\;c\\n\\\"q\\\"\";XTRA:\"{\\\"k\\\"\\:1}\";\nNPC_END\n");
}

TEST(LvlxWrite, CrashDataOnlyWhenUsed)
{
    LevelData d = emptyLevel();
    d.meta_data.crash.used = true;
    d.meta_data.crash.modified = true;
    d.meta_data.crash.full_path = "/x/y.lvlx";
    EXPECT_EQ(writeText(d),
              std::string("META_SYS_CRASH\nMD:1;FP:\"/x/y.lvlx\";\nMETA_SYS_CRASH_END\n") + s_builtinTail);
}

TEST(LvlxWrite, RawWriteReplacesTheString)
{
    LevelData d = emptyLevel();
    std::string text = "old content that must go";
    ASSERT_TRUE(FileFormats::WriteExtendedLvlFileRaw(d, text));
    EXPECT_EQ(text, s_builtinTail);
}

// The level read back from the first written text must be equal and give the same bytes again, so
// loading and saving a file repeatedly does not change it further.
TEST(LvlxWrite, RoundTripOfEveryKeyGivesAnEqualLevel)
{
    LevelData first;
    ASSERT_TRUE(readText(everyKeyLevel(), first)) << first.meta.error_message;
    const std::string text = writeText(first);

    LevelData second;
    ASSERT_TRUE(readText(text, second)) << second.meta.error_message << "\n" << text;
    // The built-in events of a new level carry 21 default section entries that
    // no file writes; a read event carries only what its line had.
    LevelData expected = first;
    for (size_t i = 0; i < 3; ++i)
        expected.events[i].sets.clear();
    EXPECT_TRUE(expected == second);
    EXPECT_EQ(writeText(second), text);

    // The second level's events all came from a file, so from here on the levels are equal without
    // adjusting the built-in ones.
    LevelData third;
    ASSERT_TRUE(readText(writeText(second), third));
    EXPECT_TRUE(second == third);
}

TEST(LvlxWrite, KeysAreWrittenInTableOrder)
{
    // The fixture gives every key in the order the writer emits it, so each of
    // its data lines comes back verbatim; only the two warps whose missing
    // point the reader completes differ.
    const std::string source = everyKeyLevel();
    LevelData d;
    ASSERT_TRUE(readText(source, d)) << d.meta.error_message;
    const std::string written = writeText(d);

    std::istringstream lines(source);
    std::string line;
    size_t compared = 0;
    while (std::getline(lines, line))
    {
        // Section names and end lines do not end in a semicolon and are skipped along with the two
        // warps. The check for an empty line must come first, as back() on an empty string is
        // undefined.
        if (line.empty() || line.back() != ';' || line.rfind("IX:7;", 0) == 0 || line.rfind("IX:11;", 0) == 0)
            continue;
        EXPECT_NE(written.find("\n" + line + "\n"), std::string::npos) << line << "\n---\n" << written;
        ++compared;
    }
    // Shows that the loop did compare lines; without the count, a fixture whose lines were all
    // skipped would pass.
    EXPECT_EQ(compared, 17u);
}

TEST(LvlxWrite, WriterKeepsTenSignificantDigits)
{
    LevelData d = emptyLevel();
    d.layers.clear();
    d.events.clear();
    Bookmark b;
    // Ten digits of this number are 1234.567890, and the trailing zero is dropped. Digits beyond
    // the tenth are lost on saving, so such a value does not come back exactly.
    b.x = 1234.56789012;
    b.y = 16.5;
    d.meta_data.bookmarks.push_back(b);
    EXPECT_EQ(writeText(d), "META_BOOKMARKS\nX:1234.56789;Y:16.5;\nMETA_BOOKMARKS_END\n");
}

// ---- records the reader would refuse ----

TEST(LvlxWrite, RecordsTheReaderRefusesAreLeftOutWithAWarning)
{
    // Refused records are mixed with good ones to check that the save goes on past them. It
    // returns true and puts the warnings in error_message, so a caller has to look at the message
    // as well as the result. Reading the text back then confirms that what was written is
    // accepted.
    LevelData d = emptyLevel();
    d.stars = -1;
    d.title = "Kept";
    LevelItemSetupK7R bad; // item type still unspecified
    LevelItemSetupK7R good;
    good.type = LevelItemSetupK7R::ITEM_BGO;
    good.id = 9;
    d.custom_items_k7r = {bad, good, bad};
    LevelBlock narrow;
    narrow.id = 1;
    narrow.w = -4;
    LevelBlock fine;
    fine.id = 2;
    d.blocks = {narrow, fine};
    LevelSection far;
    far.id = 300;
    far.music_id = 1;
    d.sections.push_back(far);
    LevelEvent_Sets noSection; // id -1 with content: would come back as a refused entry
    noSection.music_id = 4;
    LevelEvent_Sets section0;
    section0.id = 0;
    section0.music_id = 5;
    d.events[0].sets = {section0, noSection};
    LevelEvent_SpawnNPC badSpawn;
    badSpawn.id = -3;
    d.events[0].spawn_npc = {badSpawn};

    std::string text;
    ASSERT_TRUE(FileFormats::WriteExtendedLvlFileRaw(d, text));
    // The events count as 1 record although both a section setting and a spawn were left out: the
    // unit is the event, which itself stays in the file. The two unspecified items around the good
    // one count as 2.
    EXPECT_EQ(
        d.meta.error_message,
        "HEAD: 1 record not saved as they were (negative star count written as 0)\n"
        "SECTION: 1 record not saved as they were (section number outside 0 to 200)\n"
        "BLOCK: 1 record not saved as they were (negative width or height)\n"
        "EVENTS_CLASSIC: 1 record not saved as they were (section setting, layer movement or spawn with a "
        "value the reader refuses left out of the event)\n"
        "CUSTOM_ITEMS_K7R: 2 records not saved as they were (item type other than 0, 1 or 2)\n");
    // The record itself is not changed by the save.
    EXPECT_EQ(d.stars, -1);
    EXPECT_EQ(d.events[0].sets.size(), 2u);

    LevelData back;
    ASSERT_TRUE(readText(text, back)) << back.meta.error_message << "\n" << text;
    EXPECT_EQ(back.title, "Kept");
    EXPECT_EQ(back.stars, 0);
    ASSERT_EQ(back.custom_items_k7r.size(), 1u);
    EXPECT_EQ(back.custom_items_k7r[0].id, 9);
    ASSERT_EQ(back.blocks.size(), 1u);
    EXPECT_EQ(back.blocks[0].id, 2u);
    ASSERT_EQ(back.events[0].sets.size(), 1u);
    EXPECT_EQ(back.events[0].sets[0].music_id, 5);
    EXPECT_TRUE(back.events[0].spawn_npc.empty());
}

TEST(LvlxWrite, ACleanSaveHasNoWarning)
{
    LevelData d;
    ASSERT_TRUE(readText(everyKeyLevel(), d));
    std::string text;
    ASSERT_TRUE(FileFormats::WriteExtendedLvlFileRaw(d, text));
    EXPECT_TRUE(d.meta.error_message.empty());
}

// ---- saving to a path ----

TEST(LvlxSave, WritesTheFileWithLfLineEnds)
{
    TestSupport::TempDir tmp;
    const std::string dir = tmp.mkdirs("save"); // listed below, so HOME's folder stays outside it
    LevelData d = emptyLevel();
    const std::string path = dir + "/level.lvlx";
    ASSERT_TRUE(FileFormats::WriteExtendedLvlFileF(path, d)) << d.meta.error_message;
    EXPECT_EQ(TestSupport::TempDir::read(path), s_builtinTail);
    // No other name in the folder means that the save left no temporary file behind.
    EXPECT_EQ(tmp.list("save"), std::vector<std::string>{"level.lvlx"});
}

TEST(LvlxSave, MissingFolderFailsAndChangesNothing)
{
    TestSupport::TempDir tmp;
    const std::string dir = tmp.mkdirs("save"); // listed below, so HOME's folder stays outside it
    LevelData d = emptyLevel();
    d.title = "T";
    const LevelData before = d;
    EXPECT_FALSE(FileFormats::WriteExtendedLvlFileF(dir + "/no/such/folder/level.lvlx", d));
    EXPECT_EQ(d.meta.error_message, "Failed to open file for write");
    // The message is the one thing the failed save may change; it is cleared so that the
    // comparison covers the rest.
    d.meta.error_message.clear();
    EXPECT_TRUE(d == before);
    EXPECT_TRUE(tmp.list("save").empty());
}

TEST(LvlxSave, TargetThatIsAFolderFailsAndLeavesNoTemporaryFile)
{
    TestSupport::TempDir tmp;
    const std::string dir = tmp.mkdirs("save"); // listed below, so HOME's folder stays outside it
    const std::string target = dir + "/taken";
    ASSERT_EQ(mkdir(target.c_str(), 0700), 0);
    LevelData d = emptyLevel();
    EXPECT_FALSE(FileFormats::WriteExtendedLvlFileF(target, d));
    // The message is the one for writing, not for opening: the folder around the target accepts
    // new files, and only taking the place of the existing folder fails.
    EXPECT_EQ(d.meta.error_message, "Failed to write file");
    struct stat st;
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(tmp.list("save"), std::vector<std::string>{"taken"});
}

TEST(LvlxSave, AFailedWriteKeepsTheOldFile)
{
    TestSupport::TempDir tmp;
    const std::string old = "HEAD\nTL:\"Old\";\nHEAD_END\n";
    const std::string path = tmp.write("save/level.lvlx", old); // its folder is listed below, without HOME's

    // A file-size limit makes the write of the big new text fail, as a full disk would.
    LevelData d = emptyLevel();
    // Every block takes at least six bytes, for ID:1; and its line break, so 2000 of them need
    // 12000 bytes or more, well over the limit of 4096.
    for (int i = 0; i < 2000; ++i)
    {
        LevelBlock b;
        b.id = 1;
        b.x = i * 32;
        d.blocks.push_back(b);
    }
    bool ok = false;
    {
        // The limit lives only in this block, so reading the old file and listing the folder come
        // after it has ended.
        TestSupport::FileSizeLimit limit(4096);
        ASSERT_TRUE(limit.ok());
        ok = FileFormats::WriteExtendedLvlFileF(path, d);
    }

    EXPECT_FALSE(ok);
    EXPECT_EQ(d.meta.error_message, "Failed to write file");
    EXPECT_EQ(TestSupport::TempDir::read(path), old);
    EXPECT_EQ(tmp.list("save"), std::vector<std::string>{"level.lvlx"});
}

TEST(LvlxSave, ReadOnlyFolderFailsAndKeepsTheOldFile)
{
    TestSupport::TempDir tmp;
    const std::string old = "HEAD\nTL:\"Old\";\nHEAD_END\n";
    const std::string path = tmp.write("save/level.lvlx", old); // its folder is listed below, without HOME's
    const std::string dir = tmp.join("save");

    // Gives the folder its rights back whatever happens, so it can be removed.
    struct Restore
    {
        std::string dir;
        // The object is declared after tmp and so destroyed before it, which gives the rights back
        // before the temporary folder is cleaned up, also when an ASSERT or the skip below leaves
        // the test early.
        ~Restore() { chmod(dir.c_str(), 0700); }
    } restore{dir};
    ASSERT_EQ(chmod(dir.c_str(), 0500), 0);
    const std::string probe = dir + "/probe";
    // Some users, such as root, are not held back by folder rights. If the probe file can be
    // created, the failure cannot be provoked, so the probe is removed and the test skipped.
    if (FILE* f = std::fopen(probe.c_str(), "w"))
    {
        std::fclose(f);
        std::remove(probe.c_str());
        GTEST_SKIP() << "this user may write into read-only folders";
    }

    LevelData d = emptyLevel();
    d.title = "New";
    EXPECT_FALSE(FileFormats::WriteExtendedLvlFileF(path, d));
    // The old file's own rights were not touched; the save fails because it needs to create a new
    // file in the folder.
    EXPECT_EQ(d.meta.error_message, "Failed to open file for write");
    EXPECT_EQ(TestSupport::TempDir::read(path), old);
    EXPECT_EQ(tmp.list("save"), std::vector<std::string>{"level.lvlx"});
}

} // namespace
