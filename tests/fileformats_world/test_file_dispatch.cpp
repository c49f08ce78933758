// The level and world-map open and save dispatch: routing by first bytes,
// each format's save, sidecars, and the error results.

#include <sys/resource.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "ff_textio.h"
#include "file_formats_dispatch.h"
#include "lvl_callbacks.h"
#include "lvl_filedata.h"
#include "meta_file.h"
#include "ruvo64_level.h"
#include "support/file_size_limit.h"
#include "support/temp_dir.h"
#include "wld_filedata.h"

using Qel_FileFormats_misc::RawTextInput;
using Qel_FileFormats_misc::TextFileInput;
using TestSupport::TempDir;

namespace
{

// As a version argument this asks for the format's own default: legacy levels and maps then start
// with 64. A given number such as 20 or 10 is written instead.
constexpr unsigned kDefault = 4294967295u;

// The Create functions fill all members first, so the tests set just what they check. One NPC and
// one block are enough to see that both lists survive a format.
LevelData sampleLevel()
{
    LevelData data;
    FileFormats::CreateLevelData(data);
    data.title = "Sample level";
    LevelNPC star = FileFormats::CreateLvlNpc();
    // Saving counts this NPC as a star, which is why tests expect the level's star number to
    // become 1.
    star.id = 97;
    star.x = 64;
    star.y = 128;
    data.npc.push_back(star);
    LevelBlock block = FileFormats::CreateLvlBlock();
    block.id = 4;
    // A negative position checks that the sign survives in each format.
    block.x = -32;
    data.blocks.push_back(block);
    return data;
}

WorldData sampleWorld()
{
    WorldData data;
    FileFormats::CreateWorldData(data);
    data.episode_title = "Sample world";
    // For maps this number is stored as given. Unlike a level's, it is not derived from the
    // content, and the tests expect 2 back.
    data.stars = 2;
    WorldLevelTile level = FileFormats::CreateWldLevel();
    level.level_file = "one.lvl";
    level.x = 32;
    level.game_start = true;
    data.levels.push_back(level);
    WorldTerrainTile tile = FileFormats::CreateWldTile();
    tile.id = 3;
    data.tiles.push_back(tile);
    return data;
}

// Replaces the whole list rather than adding to it. The order and the negative position of the
// second bookmark are checked after reading.
void addBookmarks(MetaData& meta)
{
    Bookmark a;
    a.bookmark_name = "first";
    a.x = 10;
    a.y = 20;
    Bookmark b;
    b.bookmark_name = "second";
    b.x = -5;
    meta.bookmarks = {a, b};
}

//! Records what the level reader delivered, and any error
struct LevelCollector
{
    // The callbacks below deliver into this member, so the collector is handed around by
    // reference. A copy's callbacks would still fill the original record.
    LevelData data;
    LevelLoadCallbacks cb;
    LevelCollector()
    {
        FileFormats::CreateLevelData(data);
        cb = QelFL_make_load_callbacks(data);
    }
};

// False can mean that the file did not open or that the reader refused it. In the first case the
// record holds no error text.
bool openLevelFile(const std::string& path, LevelCollector& out)
{
    TextFileInput in;
    if (!in.open(path))
        return false;
    return FileFormats::OpenLevelFileT(in, out.cb);
}

// Maps are read straight into the record, without callbacks. As with levels, a file that can't be
// opened also gives false.
bool openWorldFile(const std::string& path, WorldData& out)
{
    TextFileInput in;
    if (!in.open(path))
        return false;
    return FileFormats::OpenWorldFileT(in, out);
}

std::vector<std::string> bookmarkNames(const MetaData& meta)
{
    std::vector<std::string> names;
    for (const Bookmark& b : meta.bookmarks)
        names.push_back(b.bookmark_name);
    return names;
}

// An input whose reopening fails, as a file that vanished between reads would.
class NoReopenInput : public RawTextInput
{
public:
    // The text pointer is passed on, so the string must outlive the input.
    explicit NoReopenInput(std::string* text) : RawTextInput(text, "/nowhere/file.lvl") {}
    // Everything else works like a normal string input, so the dispatcher can look at the first
    // bytes and pick a reader. The failure comes at the reopen that follows.
    bool reOpen(bool) override { return false; }
};

// Shares one int with the head callback through the user pointer, so a single zero proves that
// neither was called.
void s_countError(void* userdata, FileFormatsError&)
{
    ++*static_cast<int*>(userdata);
}

bool s_countHead(void* userdata, LevelHead&)
{
    ++*static_cast<int*>(userdata);
    return true;
}

// ---- levels ----

TEST(LevelDispatch, EachFormatSavesAndOpensBack)
{
    TempDir dir;
    {
        LevelData data = sampleLevel();
        // Set to 0 so the count made during the save is visible; the value 1 below can't come from
        // the sample.
        data.stars = 0;
        const std::string path = dir.join("ext.lvlx");
        ASSERT_TRUE(FileFormats::SaveLevelFile(data, path, FileFormats::LVL_QELX, kDefault))
            << data.meta.error_message;
        EXPECT_EQ(data.stars, 1); // counted before writing
        // Searching backwards from position 0 can match at the start alone, so a result of 0 means
        // the text begins with HEAD. The same test for a prefix is used throughout.
        EXPECT_EQ(TempDir::read(path).rfind("HEAD\n", 0), 0u);
        LevelCollector got;
        ASSERT_TRUE(openLevelFile(path, got)) << got.data.meta.error_message;
        EXPECT_EQ(got.data.title, "Sample level");
        // The number tells which reader ran: 0 for the extended format, 1 for the legacy one and 2
        // for the sibling fork.
        EXPECT_EQ(got.data.meta.last_format, 0u);
        ASSERT_EQ(got.data.npc.size(), 1u);
        EXPECT_EQ(got.data.npc[0].x, 64);
        EXPECT_FALSE(std::filesystem::exists(path + ".meta"));
    }
    {
        LevelData data = sampleLevel();
        const std::string path = dir.join("old.lvl");
        ASSERT_TRUE(FileFormats::SaveLevelFile(data, path, FileFormats::LVL_RUVO64, kDefault))
            << data.meta.error_message;
        // Legacy files begin with their version number on a line of its own, ended by a carriage
        // return and line feed. These digits are what the dispatcher recognises later.
        EXPECT_EQ(TempDir::read(path).rfind("64\r\n", 0), 0u);
        LevelCollector got;
        ASSERT_TRUE(openLevelFile(path, got)) << got.data.meta.error_message;
        EXPECT_EQ(got.data.title, "Sample level");
        EXPECT_EQ(got.data.meta.last_format, 1u);
        EXPECT_EQ(got.data.meta.last_format_version, 64u);
        ASSERT_EQ(got.data.blocks.size(), 1u);
        EXPECT_EQ(got.data.blocks[0].x, -32);
    }
    {
        LevelData data = sampleLevel();
        const std::string path = dir.join("older.lvl");
        // A version given by the caller goes into the first line and is reported again after
        // reading.
        ASSERT_TRUE(FileFormats::SaveLevelFile(data, path, FileFormats::LVL_RUVO64, 20));
        EXPECT_EQ(TempDir::read(path).rfind("20\r\n", 0), 0u);
        LevelCollector got;
        ASSERT_TRUE(openLevelFile(path, got));
        EXPECT_EQ(got.data.meta.last_format_version, 20u);
    }
}

TEST(LevelDispatch, HeaderOpenOfEachFormat)
{
    TempDir dir;
    LevelData data = sampleLevel();
    ASSERT_TRUE(FileFormats::SaveLevelFile(data, dir.join("a.lvlx"), FileFormats::LVL_QELX, kDefault));
    ASSERT_TRUE(FileFormats::SaveLevelFile(data, dir.join("a.lvl"), FileFormats::LVL_RUVO64, kDefault));
    for (const char* name : {"a.lvlx", "a.lvl"})
    {
        TextFileInput in;
        ASSERT_TRUE(in.open(dir.join(name)));
        // The record starts full, with an NPC and a title, so an empty list afterwards proves a
        // reset rather than a list that was never filled.
        LevelData header = sampleLevel();
        ASSERT_TRUE(FileFormats::OpenLevelFileHeaderT(in, header)) << name << header.meta.error_message;
        EXPECT_EQ(header.title, "Sample level") << name;
        EXPECT_TRUE(header.npc.empty()) << name; // the whole record was reset
        EXPECT_TRUE(header.meta.read_valid);
    }
}

TEST(LevelDispatch, UnknownFormatWritesNothing)
{
    TempDir tmp;
    const std::string dir = tmp.mkdirs("save"); // listed below, so HOME's folder stays outside it
    // None of these numbers is a known format, so the cast yields an enum value without a name,
    // and the dispatcher has to refuse it before it creates a file.
    for (const int format : {3, -1, 100})
    {
        LevelData data = sampleLevel();
        // Old text must be replaced. If the dispatcher appended its message, the exact comparison
        // would fail.
        data.meta.error_message = "old text";
        EXPECT_FALSE(FileFormats::SaveLevelFile(data, dir + "/x.lvl",
                                                static_cast<FileFormats::LevelFileFormat>(format), kDefault));
        EXPECT_EQ(data.meta.error_message, "Unsupported file type");
    }
    EXPECT_TRUE(tmp.list("save").empty());
}

TEST(LevelDispatch, FailedSavesNameThePath)
{
    TempDir dir;
    const std::string path = dir.join("missing/x.lvl");
    LevelData ext = sampleLevel();
    EXPECT_FALSE(FileFormats::SaveLevelFile(ext, path, FileFormats::LVL_QELX, kDefault));
    // The writer's own message comes first and the dispatcher adds its sentence with no separator
    // between them. The legacy level writer below says "Fail" where this one says "Failed", and
    // both wordings are pinned.
    EXPECT_EQ(ext.meta.error_message, "Failed to open file for writeCannot save file " + path + ".");

    LevelData old = sampleLevel();
    EXPECT_FALSE(FileFormats::SaveLevelFile(old, path, FileFormats::LVL_RUVO64, kDefault));
    EXPECT_EQ(old.meta.error_message, "Fail to open file for writeCannot save file " + path + ".");
}

TEST(LevelDispatch, SiblingForkOpensAndSaves)
{
    TempDir tmp;
    const std::string dir = tmp.mkdirs("save"); // listed below, so HOME's folder stays outside it
    LevelData data = sampleLevel();
    const std::string path = dir + "/fork.lvl";
    ASSERT_TRUE(FileFormats::SaveLevelFile(data, path, FileFormats::LVL_RUVOK7R, kDefault))
        << data.meta.error_message;
    EXPECT_EQ(tmp.list("save"), std::vector<std::string>{"fork.lvl"}); // no temporary file left
    // The fork's files start with a name and version, not with digits, so they can't be mistaken
    // for a legacy level.
    EXPECT_EQ(TempDir::read(path).rfind("RuvoFile69\r\nA|1|", 0), 0u);

    LevelCollector got;
    ASSERT_TRUE(openLevelFile(path, got)) << got.data.meta.error_message;
    EXPECT_EQ(got.data.meta.last_format, 2u);
    EXPECT_EQ(got.data.title, "Sample level");
    ASSERT_EQ(got.data.npc.size(), 1u);
    EXPECT_EQ(got.data.npc[0].id, 97u);
    ASSERT_EQ(got.data.blocks.size(), 1u);
    EXPECT_EQ(got.data.blocks[0].x, -32);

    TextFileInput in;
    ASSERT_TRUE(in.open(path));
    // The header alone also carries the format number, version, pack name and file name, so a
    // caller can list levels without reading their content.
    LevelData header;
    EXPECT_TRUE(FileFormats::OpenLevelFileHeaderT(in, header));
    EXPECT_EQ(header.meta.last_format, 2u);
    EXPECT_EQ(header.meta.last_format_version, 69u);
    EXPECT_EQ(header.meta.config_pack_id, "Ruvo-K7R");
    EXPECT_EQ(header.meta.file_name, "fork");
    EXPECT_EQ(header.title, "Sample level");
    // The sample never sets the stars, so this 1 was counted during the save and then stored in
    // the file.
    EXPECT_EQ(header.stars, 1);

    // a broken fork level reports through the fork reader
    tmp.write("save/broken.lvl", "RuvoFile69\r\nA|title\r\n");
    LevelCollector broken;
    // The first line names the fork correctly, so the fork's reader runs and fails on the next
    // one. There is no second try with another reader.
    EXPECT_FALSE(openLevelFile(dir + "/broken.lvl", broken));
    EXPECT_FALSE(broken.data.meta.read_valid);
    EXPECT_EQ(broken.data.meta.error_message.rfind("Invalid file format, detected file Ruvo-K7R-69 format\n"
                                                   "Caused by: \n",
                                                   0),
              0u)
        << broken.data.meta.error_message;
}

// Digits in front lead to the legacy reader, a full RuvoFile name with its number to the fork's,
// and the other texts here to the extended one. The start of the error text tells which reader
// ran, even when the file is refused.
TEST(LevelDispatch, RoutingByFirstBytes)
{
    LevelData sample = sampleLevel();
    std::string legacyText;
    Qel_FileFormats_misc::RawTextOutput legacyOut(&legacyText);
    // Real legacy text from the writer is used so that the cases with it must open fully, both
    // with and without a byte-order mark.
    ASSERT_TRUE(FileFormats::WriteRuvo64LvlFile(legacyOut, sample, 64));

    struct Case
    {
        std::string text;
        bool ok;
        uint32_t format;
        //! Start of the error text, which names the reader that ran
        const char* error;
    };
    // RuvoF is too short for the fork's name, so it falls through to the extended reader and fails
    // there. Empty text is accepted as an extended level. 65 and 1000 are digits, so they stay
    // with the legacy reader, which refuses the version.
    const Case cases[] = {
        {legacyText, true, 1, ""},
        {"7\n", false, 0, "Detected file format: Ruvo-7 is invalid\n"},
        {"HEAD\nTL:\"Extended\";\nHEAD_END\n", true, 0, ""},
        {"", true, 0, ""},
        // a legacy version out of range says so instead of failing as an extended file
        {"65\r\n0\r\n", false, 0,
         "Detected file format: Ruvo-65 is invalid\nexception: Version is out of range"},
        {"1000\n", false, 0,
         "Detected file format: Ruvo-1000 is invalid\nexception: Version is out of range"},
        // a UTF-8 byte-order mark in front is skipped by every reader
        {"\xEF\xBB\xBF" + legacyText, true, 1, ""},
        {"\xEF\xBB\xBFHEAD\nTL:\"Extended\";\nHEAD_END\n", true, 0, ""},
        {"RuvoF", false, 0, "Failed to parse QelX file"},
        {"RuvoFile64\r\nA|0|%54", true, 2, ""},
        {"RuvoFile70\r\n", false, 0, "Invalid file format, detected file Ruvo-K7R-70 format\n"},
    };
    for (const Case& c : cases)
    {
        // The input needs a string it may point to and change, and the table is constant, so each
        // case works on a copy.
        std::string text = c.text;
        RawTextInput in(&text);
        LevelCollector got;
        // No reader reports 99, so a format left unset would show in the check below.
        got.data.meta.last_format = 99;
        EXPECT_EQ(FileFormats::OpenLevelFileT(in, got.cb), c.ok) << c.text << got.data.meta.error_message;
        if (c.ok && !text.empty())
        {
            EXPECT_EQ(got.data.meta.last_format, c.format) << c.text;
        }
        // Cases that open have an empty prefix, which matches any text. The comparison therefore
        // counts for the refused ones.
        EXPECT_EQ(got.data.meta.error_message.rfind(c.error, 0), 0u) << c.text << got.data.meta.error_message;
    }
}

// The dispatcher reads the first bytes and then reopens the input so the chosen reader starts at
// the beginning. If that fails, the caller learns it from the return value alone, with no head and
// no error delivered.
TEST(LevelDispatch, FailedReopenCallsNoCallback)
{
    std::string text = "64\r\n0\r\n\"Legacy\"\r\n";
    NoReopenInput in(&text);
    int calls = 0;
    LevelLoadCallbacks cb;
    cb.userdata = &calls;
    cb.on_error = s_countError;
    cb.load_head = s_countHead;
    EXPECT_FALSE(FileFormats::OpenLevelFileT(in, cb));
    EXPECT_EQ(calls, 0);

    // A new input over the same text, since the first has already been read from. This way there
    // is a record to mark, so the read flag is turned off as well.
    NoReopenInput again(&text);
    LevelData header;
    EXPECT_FALSE(FileFormats::OpenLevelFileHeaderT(again, header));
    EXPECT_FALSE(header.meta.read_valid);
}

TEST(LevelDispatch, LegacySidecarFollowsTheBookmarks)
{
    TempDir dir;
    const std::string path = dir.join("marks.lvl");
    // The suffix is added to the full file name, so marks.lvl gets marks.lvl.meta and a level with
    // another extension keeps its own sidecar.
    const std::string sidecar = path + ".meta";

    LevelData data = sampleLevel();
    addBookmarks(data.meta_data);
    // The legacy format keeps its bookmarks in the sidecar, so a save that has some must produce
    // two files.
    ASSERT_TRUE(FileFormats::SaveLevelFile(data, path, FileFormats::LVL_RUVO64, kDefault));
    ASSERT_TRUE(std::filesystem::exists(sidecar));
    MetaData meta;
    ASSERT_TRUE(FileFormats::ReadNonRuvo64MetaDataF(sidecar, meta));
    EXPECT_EQ(bookmarkNames(meta), (std::vector<std::string>{"first", "second"}));

    // the bookmarks come back with the level, so saving it again keeps them
    LevelCollector reopened;
    ASSERT_TRUE(openLevelFile(path, reopened));
    EXPECT_EQ(bookmarkNames(reopened.data.meta_data), (std::vector<std::string>{"first", "second"}));
    ASSERT_TRUE(FileFormats::SaveLevelFile(reopened.data, path, FileFormats::LVL_RUVO64, kDefault));
    // The same record is read into a second time. Two names and not four show that the reader
    // replaces the earlier list.
    ASSERT_TRUE(FileFormats::ReadNonRuvo64MetaDataF(sidecar, meta));
    EXPECT_EQ(bookmarkNames(meta), (std::vector<std::string>{"first", "second"}));

    // an unreadable sidecar loses only the bookmarks, not the level
    ASSERT_TRUE(FileFormats::SaveLevelFile(data, dir.join("broken.lvl"), FileFormats::LVL_RUVO64, kDefault));
    dir.write("broken.lvl.meta", "META_BOOKMARKS\nBM:oops\n");
    LevelCollector broken;
    // The level opens with true and an empty bookmark list, so a caller can't tell from the result
    // that a sidecar was there.
    EXPECT_TRUE(openLevelFile(dir.join("broken.lvl"), broken));
    EXPECT_TRUE(broken.data.meta_data.bookmarks.empty());

    // crash data alone writes no sidecar
    LevelData crashOnly = sampleLevel();
    crashOnly.meta_data.crash.used = true;
    ASSERT_TRUE(
        FileFormats::SaveLevelFile(crashOnly, dir.join("crash.lvl"), FileFormats::LVL_RUVO64, kDefault));
    EXPECT_FALSE(std::filesystem::exists(dir.join("crash.lvl.meta")));

    // mend: deleting every bookmark removes the sidecar, so they do not come back
    LevelData cleared = sampleLevel();
    // The path is the one that got its sidecar above. Had the file been left there, the next open
    // would bring back both bookmarks.
    ASSERT_TRUE(FileFormats::SaveLevelFile(cleared, path, FileFormats::LVL_RUVO64, kDefault));
    EXPECT_FALSE(std::filesystem::exists(sidecar));
}

TEST(LevelDispatch, StaleSidecarBesideAnExtendedSaveIsUpdated)
{
    TempDir dir;
    const std::string path = dir.join("marks.lvlx");
    const std::string sidecar = path + ".meta";

    // no sidecar appears for a format that holds its own bookmarks
    LevelData data = sampleLevel();
    addBookmarks(data.meta_data);
    ASSERT_TRUE(FileFormats::SaveLevelFile(data, path, FileFormats::LVL_QELX, kDefault));
    EXPECT_FALSE(std::filesystem::exists(sidecar));

    // one left from a legacy save at this path is kept in step
    dir.write("marks.lvlx.meta", "META_BOOKMARKS\nBM:\"stale\";X:1;\nMETA_BOOKMARKS_END\n");
    // The bookmark named stale must be overwritten. The reader takes the sidecar into account for
    // levels, so an outdated one would compete with the list inside the file.
    ASSERT_TRUE(FileFormats::SaveLevelFile(data, path, FileFormats::LVL_QELX, kDefault));
    MetaData meta;
    ASSERT_TRUE(FileFormats::ReadNonRuvo64MetaDataF(sidecar, meta));
    EXPECT_EQ(bookmarkNames(meta), (std::vector<std::string>{"first", "second"}));

    LevelData cleared = sampleLevel();
    // Without bookmarks the sidecar is removed for the extended format too, not just for the
    // legacy one.
    ASSERT_TRUE(FileFormats::SaveLevelFile(cleared, path, FileFormats::LVL_QELX, kDefault));
    EXPECT_FALSE(std::filesystem::exists(sidecar));
}

TEST(LevelDispatch, FolderNamedLikeTheSidecarIsLeftAlone)
{
    TempDir dir;
    const std::string path = dir.join("odd.lvl");
    // A folder takes the sidecar's name, so the sidecar can be neither written nor removed as a
    // file.
    ASSERT_EQ(mkdir((path + ".meta").c_str(), 0700), 0);
    LevelData data = sampleLevel();
    // There are no bookmarks to store, so the save has no need for a sidecar and succeeds. The
    // folder is not deleted as if it were an old one.
    EXPECT_TRUE(FileFormats::SaveLevelFile(data, path, FileFormats::LVL_RUVO64, kDefault));
    EXPECT_TRUE(std::filesystem::exists(path + ".meta"));

    addBookmarks(data.meta_data);
    EXPECT_FALSE(FileFormats::SaveLevelFile(data, path, FileFormats::LVL_RUVO64, kDefault));
    // Now there is something to store and the sidecar can't be written, so the whole save counts
    // as failed. The message names the sidecar's path, not the level's, and has no writer's text
    // in front.
    EXPECT_EQ(data.meta.error_message, "Cannot save file " + path + ".meta.");
    EXPECT_TRUE(std::filesystem::exists(path + ".meta"));
}

// ---- world maps ----

TEST(WorldDispatch, EachFormatSavesAndOpensBack)
{
    TempDir dir;
    struct Case
    {
        // The format's number is compared with the one the reader reports, so the enum values and
        // the reported numbers have to stay equal.
        FileFormats::WorldFileFormat format;
        const char* name;
        const char* starts;
        uint32_t version;
    };
    const Case cases[] = {
        {FileFormats::WLD_QELX, "w.wldx", "HEAD\n", 0},
        {FileFormats::WLD_RUVO64, "w.wld", "64\r\n", 64},
    };
    for (const Case& c : cases)
    {
        WorldData data = sampleWorld();
        const std::string path = dir.join(c.name);
        ASSERT_TRUE(FileFormats::SaveWorldFile(data, path, c.format, kDefault)) << data.meta.error_message;
        EXPECT_EQ(TempDir::read(path).rfind(c.starts, 0), 0u) << c.name;

        WorldData got;
        // An old title must be gone after the open, whichever reader runs.
        got.episode_title = "stale";
        ASSERT_TRUE(openWorldFile(path, got)) << got.meta.error_message;
        EXPECT_EQ(got.meta.last_format, static_cast<uint32_t>(c.format));
        // The extended format reports version 0 for this map, while the legacy one reports the 64
        // from its first line.
        EXPECT_EQ(got.meta.last_format_version, c.version);
        EXPECT_EQ(got.meta.file_name, "w");
        EXPECT_EQ(got.episode_title, "Sample world");
        EXPECT_EQ(got.stars, 2u);
        ASSERT_EQ(got.levels.size(), 1u);
        EXPECT_EQ(got.levels[0].level_file, "one.lvl");
        EXPECT_TRUE(got.levels[0].game_start);
        ASSERT_EQ(got.tiles.size(), 1u);
        EXPECT_EQ(got.tiles[0].id, 3u);

        // A second, fresh input reads the header of the same file. The list of levels stays empty
        // although the file has one, and the full record put in beforehand is cleared.
        TextFileInput in;
        ASSERT_TRUE(in.open(path));
        WorldData header = sampleWorld();
        ASSERT_TRUE(FileFormats::OpenWorldFileHeaderT(in, header)) << header.meta.error_message;
        EXPECT_EQ(header.episode_title, "Sample world");
        EXPECT_EQ(header.stars, 2u);
        EXPECT_TRUE(header.levels.empty()); // the whole record was reset
    }

    WorldData old = sampleWorld();
    // An explicit version replaces the default in the first line, as with levels.
    ASSERT_TRUE(FileFormats::SaveWorldFile(old, dir.join("v10.wld"), FileFormats::WLD_RUVO64, 10));
    EXPECT_EQ(TempDir::read(dir.join("v10.wld")).rfind("10\r\n", 0), 0u);
}

TEST(WorldDispatch, UnknownFormatWritesNothing)
{
    TempDir tmp;
    const std::string dir = tmp.mkdirs("save"); // listed below, so HOME's folder stays outside it
    WorldData data = sampleWorld();
    EXPECT_FALSE(FileFormats::SaveWorldFile(data, dir + "/x.wld",
                                            static_cast<FileFormats::WorldFileFormat>(5), kDefault));
    // The exact text shows that nothing from a writer is mixed in, since none was started.
    EXPECT_EQ(data.meta.error_message, "Unsupported file type");
    EXPECT_TRUE(tmp.list("save").empty());
}

TEST(WorldDispatch, FailedSavesNameThePath)
{
    TempDir dir;
    const std::string path = dir.join("missing/w.wld");
    // Both map writers use the same wording for a file that can't be opened, so one expected text
    // serves both formats.
    for (const FileFormats::WorldFileFormat format : {FileFormats::WLD_QELX, FileFormats::WLD_RUVO64})
    {
        WorldData data = sampleWorld();
        EXPECT_FALSE(FileFormats::SaveWorldFile(data, path, format, kDefault));
        EXPECT_EQ(data.meta.error_message, "Failed to open file for writeCannot save file " + path + ".");
    }
}

TEST(WorldDispatch, FailedSaveLeavesTheOldFileWhole)
{
    TempDir tmp;
    const std::string dir = tmp.mkdirs("save"); // listed below, so HOME's folder stays outside it
    // the target's name is taken by a folder: the rename at the end fails
    const std::string path = dir + "/taken.wld";
    ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
    // With a file inside, the folder can't be swapped away unnoticed: its content is read back
    // after the failure.
    tmp.write("save/taken.wld/inside", "keep");
    WorldData data = sampleWorld();
    EXPECT_FALSE(FileFormats::SaveWorldFile(data, path, FileFormats::WLD_RUVO64, kDefault));
    // The text speaks of writing because the temporary file could be opened, and the failure came
    // at the end. The listing below checks that this temporary file was removed again.
    EXPECT_EQ(data.meta.error_message, "Failed to write fileCannot save file " + path + ".");
    EXPECT_EQ(TempDir::read(path + "/inside"), "keep");
    EXPECT_EQ(tmp.list("save"), (std::vector<std::string>{"taken.wld"})); // no temporary file left
}

TEST(WorldDispatch, FullDiskDuringASaveKeepsTheOldMapInEitherFormat)
{
    for (const FileFormats::WorldFileFormat format : {FileFormats::WLD_QELX, FileFormats::WLD_RUVO64})
    {
        TempDir tmp;
        const std::string old = "old map text";
        // Writing the old file also creates the folder around it and returns the full path, so
        // nothing else needs setting up.
        const std::string path = tmp.write("save/map.wld", old); // its folder is listed below, without HOME's

        WorldData data = sampleWorld();
        for (int i = 0; i < 2000; ++i)
        {
            WorldTerrainTile tile = FileFormats::CreateWldTile();
            // The ids run from 1 to 300 and start again: tile 299 gets 300 and tile 300 gets 1.
            // With 2000 tiles the text is well past the 4096-byte limit in both formats.
            tile.id = 1 + static_cast<uint32_t>(i % 300);
            tile.x = i * 32;
            data.tiles.push_back(tile);
        }
        // A file-size limit makes the write of the big new text fail, as a full disk would.
        bool ok = false;
        {
            TestSupport::FileSizeLimit limit(4096);
            ASSERT_TRUE(limit.ok());
            // The result is kept in a variable outside the block, so the checks run after the
            // limit object is gone.
            ok = FileFormats::SaveWorldFile(data, path, format, kDefault);
        }

        EXPECT_FALSE(ok) << format;
        EXPECT_EQ(data.meta.error_message, "Failed to write fileCannot save file " + path + ".") << format;
        // The old file is plain text and no real map, which is enough because the bytes are
        // compared and never parsed.
        EXPECT_EQ(TempDir::read(path), old) << format;
        EXPECT_EQ(tmp.list("save"), std::vector<std::string>{"map.wld"}) << format; // no temporary file left
    }
}

TEST(WorldDispatch, SiblingForkOpensAndSaves)
{
    TempDir tmp;
    const std::string dir = tmp.mkdirs("save"); // listed below, so HOME's folder stays outside it
    const std::string path = dir + "/fork.wld";
    WorldData data = sampleWorld();
    ASSERT_TRUE(FileFormats::SaveWorldFile(data, path, FileFormats::WLD_RUVOK7R, kDefault))
        << data.meta.error_message;
    EXPECT_EQ(tmp.list("save"), std::vector<std::string>{"fork.wld"}); // no temporary file left

    // The sidecar is written by hand after the save, so the bookmark found below can have come
    // from this file alone. It shows that fork maps look for a sidecar too.
    tmp.write("save/fork.wld.meta", "META_BOOKMARKS\nBM:\"m\";X:1;\nMETA_BOOKMARKS_END\n");
    WorldData got;
    ASSERT_TRUE(openWorldFile(path, got)) << got.meta.error_message;
    EXPECT_EQ(got.meta.last_format, 2u);
    EXPECT_EQ(got.episode_title, "Sample world");
    EXPECT_EQ(got.stars, 2u);
    ASSERT_EQ(got.levels.size(), 1u);
    EXPECT_EQ(got.levels[0].level_file, "one.lvl");
    EXPECT_TRUE(got.levels[0].game_start);
    EXPECT_EQ(got.meta_data.bookmarks.size(), 1u);

    TextFileInput in;
    ASSERT_TRUE(in.open(path));
    WorldData header;
    EXPECT_TRUE(FileFormats::OpenWorldFileHeaderT(in, header));
    EXPECT_EQ(header.meta.last_format, 2u);
    // The version is the number behind the name in the first line, and the pack name is filled in
    // by the reader.
    EXPECT_EQ(header.meta.last_format_version, 69u);
    EXPECT_EQ(header.meta.config_pack_id, "Ruvo-K7R");
    EXPECT_EQ(header.episode_title, "Sample world");

    tmp.write("save/broken.wld", "RuvoFile68\r\nT|x\r\n");
    WorldData broken;
    // The fork's reader runs for 68 as well and puts that number in its message. The record is
    // marked unread.
    EXPECT_FALSE(openWorldFile(dir + "/broken.wld", broken));
    EXPECT_FALSE(broken.meta.read_valid);
    EXPECT_EQ(broken.meta.error_message.rfind("Invalid file format, detected file Ruvo-K7R-68 format\n", 0),
              0u);
}

TEST(WorldDispatch, SidecarIsReadAfterTheMap)
{
    TempDir dir;
    const std::string path = dir.join("marks.wld");
    WorldData data = sampleWorld();
    addBookmarks(data.meta_data);
    ASSERT_TRUE(FileFormats::SaveWorldFile(data, path, FileFormats::WLD_RUVO64, kDefault));
    ASSERT_TRUE(std::filesystem::exists(path + ".meta"));

    WorldData got;
    ASSERT_TRUE(openWorldFile(path, got));
    EXPECT_EQ(bookmarkNames(got.meta_data), (std::vector<std::string>{"first", "second"}));
    // Checks a number from the sidecar as well as the names, and one with a sign.
    EXPECT_EQ(got.meta_data.bookmarks[1].x, -5.0);
    // Reading a good sidecar leaves no message behind, unlike the malformed one in the next test.
    EXPECT_TRUE(got.meta.error_message.empty());

    // the same map from a string has no path and so no sidecar
    std::string text = TempDir::read(path);
    // The sidecar's name is derived from the input's path. A string input without one gives the
    // same map and skips the bookmarks, with no error.
    RawTextInput raw(&text);
    WorldData fromString;
    ASSERT_TRUE(FileFormats::OpenWorldFileT(raw, fromString));
    EXPECT_TRUE(fromString.meta_data.bookmarks.empty());
    EXPECT_EQ(fromString.levels.size(), 1u);
}

TEST(WorldDispatch, MalformedSidecarStillOpensTheMap)
{
    TempDir dir;
    const std::string path = dir.join("bad.wld");
    WorldData data = sampleWorld();
    ASSERT_TRUE(FileFormats::SaveWorldFile(data, path, FileFormats::WLD_RUVO64, kDefault));
    // The quote is never closed and the section has no end line, so the sidecar can't be parsed.
    dir.write("bad.wld.meta", "META_BOOKMARKS\nBM:\"unterminated\n");

    WorldData got;
    ASSERT_TRUE(openWorldFile(path, got));
    // The open succeeds and still leaves a message. A caller must therefore go by the return value
    // or the read flag, and not take any text here as a failure.
    EXPECT_EQ(got.meta.error_message, "Can't open meta-file");
    EXPECT_TRUE(got.meta.read_valid);
    // The sidecar has a read flag of its own inside the bookmark data, separate from the map's, so
    // the two outcomes can be told apart.
    EXPECT_FALSE(got.meta_data.meta.read_valid);
    EXPECT_EQ(got.levels.size(), 1u);
}

TEST(WorldDispatch, BrokenMapLooksForNoSidecar)
{
    TempDir dir;
    const std::string path = dir.write("broken.wld", "64\r\n\"T\"\r\nmaybe\r\n");
    // This sidecar is well formed, so an empty bookmark list afterwards means it was not applied,
    // not that it could not be read.
    dir.write("broken.wld.meta", "META_BOOKMARKS\nBM:\"m\";X:1;\nMETA_BOOKMARKS_END\n");
    WorldData got;
    EXPECT_FALSE(openWorldFile(path, got));
    EXPECT_FALSE(got.meta.read_valid);
    // The message is the map reader's. Nothing about the sidecar may replace it.
    EXPECT_EQ(got.meta.error_message.rfind("Detected file format: Ruvo-64 is invalid\n", 0), 0u);
    EXPECT_TRUE(got.meta_data.bookmarks.empty());
}

TEST(WorldDispatch, DeletedBookmarksDoNotComeBack)
{
    TempDir dir;
    const std::string path = dir.join("marks.wld");
    WorldData data = sampleWorld();
    addBookmarks(data.meta_data);
    ASSERT_TRUE(FileFormats::SaveWorldFile(data, path, FileFormats::WLD_RUVO64, kDefault));

    // saved again in the extended format with one bookmark: the sidecar follows
    WorldData one = sampleWorld();
    one.meta_data.bookmarks.push_back(Bookmark());
    one.meta_data.bookmarks[0].bookmark_name = "only";
    // The path still ends in .wld although the extended format is written. The format argument
    // decides on saving and the first bytes on opening, so the extension plays no part.
    ASSERT_TRUE(FileFormats::SaveWorldFile(one, path, FileFormats::WLD_QELX, kDefault));
    WorldData got;
    ASSERT_TRUE(openWorldFile(path, got));
    // A sidecar left as it was would bring back "first" and "second" in place of this one name.
    EXPECT_EQ(bookmarkNames(got.meta_data), (std::vector<std::string>{"only"}));

    // and without any: the sidecar goes
    WorldData none = sampleWorld();
    ASSERT_TRUE(FileFormats::SaveWorldFile(none, path, FileFormats::WLD_RUVO64, kDefault));
    EXPECT_FALSE(std::filesystem::exists(path + ".meta"));
    // Opening once more checks the whole way round: with the sidecar gone, nothing else restores
    // the deleted bookmarks.
    WorldData again;
    ASSERT_TRUE(openWorldFile(path, again));
    EXPECT_TRUE(again.meta_data.bookmarks.empty());
}

TEST(WorldDispatch, RoutingAndReopen)
{
    std::string empty;
    RawTextInput emptyIn(&empty);
    WorldData fromEmpty;
    // Even an empty input must clear the old record, and it counts as a valid map of the extended
    // format.
    fromEmpty.episode_title = "stale";
    EXPECT_TRUE(FileFormats::OpenWorldFileT(emptyIn, fromEmpty));
    EXPECT_TRUE(fromEmpty.episode_title.empty());
    EXPECT_EQ(fromEmpty.meta.last_format, 0u);

    // a file that failed to open reads as empty: the extended reader decides
    TextFileInput unbound;
    WorldData fromUnbound;
    EXPECT_TRUE(FileFormats::OpenWorldFileT(unbound, fromUnbound));
    EXPECT_TRUE(fromUnbound.meta.read_valid);
    TextFileInput unboundLevel;
    // The level dispatcher treats an input that was never opened the same way. Callers that need
    // to know whether a file exists have to check the result of opening it first.
    LevelCollector level;
    EXPECT_TRUE(FileFormats::OpenLevelFileT(unboundLevel, level.cb));

    // A small version 2 map with bare line feeds, where the saver writes carriage returns as well.
    // The reader has to take both kinds of line end.
    std::string legacy = "2\n\"Two\"\n\"next\"\n\"next\"\n\"next\"\n\"next\"\n\"next\"\n";
    RawTextInput legacyIn(&legacy);
    WorldData fromLegacy;
    EXPECT_TRUE(FileFormats::OpenWorldFileT(legacyIn, fromLegacy));
    EXPECT_EQ(fromLegacy.episode_title, "Two");
    EXPECT_EQ(fromLegacy.meta.last_format, 1u);
    EXPECT_EQ(fromLegacy.meta.last_format_version, 2u);

    // The byte-order mark comes before the digits, so it must be skipped both when the format is
    // detected and again after the reopen. Otherwise the version line would not read as a number.
    std::string marked = "\xEF\xBB\xBF" + legacy;
    RawTextInput markedIn(&marked);
    WorldData fromMarked;
    EXPECT_TRUE(FileFormats::OpenWorldFileT(markedIn, fromMarked)) << fromMarked.meta.error_message;
    EXPECT_EQ(fromMarked.episode_title, "Two");
    RawTextInput markedHeaderIn(&marked);
    WorldData markedHeader;
    EXPECT_TRUE(FileFormats::OpenWorldFileHeaderT(markedHeaderIn, markedHeader));
    EXPECT_EQ(markedHeader.episode_title, "Two");

    // 99 is made of digits, so it goes to the legacy reader and gets a clear message about the
    // version instead of a parse error from the extended one.
    std::string tooNew = "99\n\"Two\"\n";
    RawTextInput tooNewIn(&tooNew);
    WorldData fromTooNew;
    EXPECT_FALSE(FileFormats::OpenWorldFileT(tooNewIn, fromTooNew));
    EXPECT_NE(fromTooNew.meta.error_message.find("Version is out of range"), std::string::npos)
        << fromTooNew.meta.error_message;

    // The same text opened well above, so the reopen is the one thing that can fail here. Both the
    // full open and the header open must mark the record as unread.
    NoReopenInput noReopen(&legacy);
    WorldData failed;
    EXPECT_FALSE(FileFormats::OpenWorldFileT(noReopen, failed));
    EXPECT_FALSE(failed.meta.read_valid);
    NoReopenInput noReopenHeader(&legacy);
    WorldData failedHeader;
    EXPECT_FALSE(FileFormats::OpenWorldFileHeaderT(noReopenHeader, failedHeader));
    EXPECT_FALSE(failedHeader.meta.read_valid);
}

} // namespace
