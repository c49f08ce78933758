// The ".meta" sidecar: bookmarks written and read, skipped sections, reset of
// the record, file errors, and no sidecar for inputs without a path.

#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "lvlx_test_support.h"
#include "meta_file.h"
#include "support/temp_dir.h"

using namespace lvlx_test;

namespace
{

// Returns the text that would go into the sidecar, built in memory. A failed write is reported by
// EXPECT, which does not stop the test, so the caller still gets whatever was written.
std::string writeMeta(MetaData& data)
{
    std::string text;
    Qel_FileFormats_misc::RawTextOutput out(&text);
    EXPECT_TRUE(FileFormats::WriteNonRuvo64MetaData(out, data));
    return text;
}

// The input works on a pointer to a non-const string, so it gets a copy that lives as long as the
// input does. The result is returned, not asserted, because callers test both outcomes.
bool readMeta(const std::string& text, MetaData& data)
{
    std::string copy = text;
    Qel_FileFormats_misc::RawTextInput in(&copy);
    return FileFormats::ReadNonRuvo64MetaDataFile(in, data);
}

Bookmark mark(const char* name, double x, double y)
{
    Bookmark b;
    b.bookmark_name = name;
    b.x = x;
    b.y = y;
    return b;
}

TEST(MetaFile, BookmarkLines)
{
    // X is written even when it is 0, while an empty name and a Y of 0 leave out their fields.
    // 1234.56789012 comes out as 1234.56789, so the last digits are lost on writing.
    struct Case
    {
        Bookmark b;
        const char* line;
    } cases[] = {
        {mark("", 0, 0), "X:0;"},
        {mark("a", 32, 0), "BM:\"a\";X:32;"},
        {mark("", 0, 16.5), "X:0;Y:16.5;"},
        {mark("", 1234.56789012, 0), "X:1234.56789;"},
    };
    for (const Case& c : cases)
    {
        MetaData data;
        data.bookmarks.push_back(c.b);
        EXPECT_EQ(writeMeta(data), std::string("META_BOOKMARKS\n") + c.line + "\nMETA_BOOKMARKS_END\n");
    }
}

TEST(MetaFile, NoBookmarksWritesNothingAndReadsBackValid)
{
    MetaData data;
    // Crash data alone produces no output: the writer emits bookmarks only, and without them not
    // even the section lines.
    data.crash.used = true;
    EXPECT_EQ(writeMeta(data), "");
    MetaData back;
    ASSERT_TRUE(readMeta("", back));
    EXPECT_TRUE(back.bookmarks.empty());
    EXPECT_TRUE(back.meta.read_valid);
}

TEST(MetaFile, RoundTripKeepsOrderAndResetsEverythingElse)
{
    MetaData data;
    // The second name holds a semicolon and quotes, the format's own delimiters, so it survives
    // only if writer and reader agree on escaping.
    data.bookmarks = {mark("one", 1, 2), mark("two; \"q\"", -3.5, 4)};
    const std::string text = writeMeta(data);

    MetaData back;
    // Stale content that a successful read has to clear.
    back.crash.used = true;
    back.crash.file_name = "old";
    back.bookmarks.push_back(mark("stale", 0, 0));
    // Neither the crash section nor the unknown one may end up in the record, and the line "z",
    // which is no field, must not fail the read.
    ASSERT_TRUE(readMeta("META_SYS_CRASH\nN:\"x\";\nMETA_SYS_CRASH_END\nOTHER\nz\nOTHER_END\n" + text, back));
    ASSERT_EQ(back.bookmarks.size(), 2u);
    EXPECT_EQ(back.bookmarks[1].bookmark_name, "two; \"q\"");
    EXPECT_DOUBLE_EQ(back.bookmarks[1].x, -3.5);
    EXPECT_DOUBLE_EQ(back.bookmarks[1].y, 4.0);
    EXPECT_FALSE(back.crash.used);
    EXPECT_TRUE(back.crash.file_name.empty());
}

TEST(MetaFile, ParseErrorIsRecorded)
{
    MetaData back;
    EXPECT_FALSE(readMeta("META_BOOKMARKS\nX:1;\nX:zz;\nMETA_BOOKMARKS_END\n", back));
    EXPECT_FALSE(back.meta.read_valid);
    EXPECT_EQ(back.meta.error_message,
              "Failed to parse QelX file (line 3)\nexception: Bad field X\n exception: Bad double\n");
    EXPECT_EQ(back.meta.error_line_number, 3);
    EXPECT_EQ(back.meta.error_line_text, "X:zz;");
    EXPECT_EQ(back.bookmarks.size(), 1u);
}

TEST(MetaFile, FilesOnDisk)
{
    TestSupport::TempDir dir;
    MetaData data;
    data.bookmarks = {mark("here", 10, 20)};
    const std::string path = dir.join("level.lvl.meta");
    ASSERT_TRUE(FileFormats::WriteNonRuvo64MetaDataF(path, data));
    EXPECT_EQ(TestSupport::TempDir::read(path),
              "META_BOOKMARKS\nBM:\"here\";X:10;Y:20;\nMETA_BOOKMARKS_END\n");

    MetaData back;
    ASSERT_TRUE(FileFormats::ReadNonRuvo64MetaDataF(path, back));
    ASSERT_EQ(back.bookmarks.size(), 1u);
    EXPECT_EQ(back.bookmarks[0].bookmark_name, "here");

    // A file that cannot be opened leaves the old bookmarks alone, unlike a read that gets as far
    // as parsing. No line was reached, so the line number is -1.
    MetaData missing;
    missing.bookmarks.push_back(mark("kept", 0, 0));
    EXPECT_FALSE(FileFormats::ReadNonRuvo64MetaDataF(dir.join("absent.meta"), missing));
    EXPECT_EQ(missing.meta.error_message, "Failed to open file for read");
    EXPECT_EQ(missing.meta.error_line_number, -1);
    EXPECT_FALSE(missing.meta.read_valid);
    EXPECT_EQ(missing.bookmarks.size(), 1u);

    // The folder "none" does not exist, so opening fails, and the message lands in the record that
    // was to be written.
    EXPECT_FALSE(FileFormats::WriteNonRuvo64MetaDataF(dir.join("none/x.meta"), data));
    EXPECT_EQ(data.meta.error_message, "Failed to open file for write");
}

TEST(MetaFile, SidecarBesideAnInputOnlyWhenTheInputHasAPath)
{
    TestSupport::TempDir dir;
    const std::string mainPath = dir.write("world.wld", "");
    dir.write("world.wld.meta", "META_BOOKMARKS\nBM:\"b\";X:1;\nMETA_BOOKMARKS_END\n");
    // A stray ".meta" in the working folder must not be picked up by a string input;
    // the test works inside its temporary folder for that.
    char oldCwd[4096];
    ASSERT_NE(getcwd(oldCwd, sizeof(oldCwd)), nullptr);
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    dir.write(".meta", "META_BOOKMARKS\nBM:\"stray\";X:1;\nMETA_BOOKMARKS_END\n");

    Qel_FileFormats_misc::TextFileInput file;
    ASSERT_TRUE(file.open(mainPath));
    MetaData fromFile;
    bool found = false;
    ASSERT_TRUE(FileFormats::ReadNonRuvo64MetaDataBeside(file, fromFile, found));
    EXPECT_TRUE(found);
    ASSERT_EQ(fromFile.bookmarks.size(), 1u);
    EXPECT_EQ(fromFile.bookmarks[0].bookmark_name, "b");

    std::string text;
    Qel_FileFormats_misc::RawTextInput raw(&text);
    MetaData fromString;
    // A missing sidecar is no error: the call returns true. The flag is still true from the call
    // before, so the check also proves that it is overwritten.
    ASSERT_TRUE(FileFormats::ReadNonRuvo64MetaDataBeside(raw, fromString, found));
    EXPECT_FALSE(found);
    EXPECT_TRUE(fromString.bookmarks.empty());
    // The working folder belongs to the whole process, so it is put back for the tests that
    // follow.
    ASSERT_EQ(chdir(oldCwd), 0);

    // An empty path stays empty, since ".meta" alone would name a file in the working folder.
    // Otherwise the suffix follows the full name, extension included.
    EXPECT_EQ(FileFormats::NonRuvo64MetaDataPath(""), "");
    EXPECT_EQ(FileFormats::NonRuvo64MetaDataPath("a/b.lvl"), "a/b.lvl.meta");
}

} // namespace
