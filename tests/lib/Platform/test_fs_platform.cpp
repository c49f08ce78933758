/*
 * Runs the PlatformFs calls for listing, copying, renaming and mapping against real files, with a
 * new TempDir for each test that touches the disk. Success and failure are judged twice: by the
 * value returned and by what the folder or the output object holds afterwards. The copy and rename
 * calls take the target first and the source second, which is easy to swap when adding a case.
 */
#include "Platform/fs_platform.h"

#include "support/temp_dir.h"

#include <algorithm>
#include <cstring>
#include <unistd.h>

using TestSupport::TempDir;

namespace
{

// Returns the complete folder content, so a comparison also catches a stray file left behind by a
// copy. Sorting is needed because directory_iterator gives no fixed order.
std::vector<std::string> s_names(const std::string& folder)
{
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

TEST(PlatformFs, ListsFilesFoldersAndLinksWithUtf8Names)
{
    TempDir tmp;
    const std::string cyr = "\xD0\xBC\xD0\xB8\xD1\x80.lvlx"; // two-byte characters
    const std::string cjk = "\xE4\xB8\x96\xE7\x95\x8C";      // three-byte characters
    tmp.write("root/" + cyr);
    tmp.mkdirs("root/" + cjk);
    ::symlink((tmp / "root/" + cjk).c_str(), (tmp / "root/link-dir").c_str());
    ::symlink((tmp / "root/" + cyr).c_str(), (tmp / "root/link-file").c_str());

    std::vector<PlatformFs::DirEntry_t> entries;
    ASSERT_TRUE(PlatformFs::listFolder(tmp / "root", entries));
    // Strings compare as unsigned bytes, so the order is "link-..." (0x6C), then the name starting
    // with 0xD0, then the one starting with 0xE4. The indexes below rely on this.
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.name < b.name; });

    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].name, "link-dir");
    // isFolder describes what the link points to, while isLink describes the entry itself, so a
    // link to a folder sets both.
    EXPECT_TRUE(entries[0].isFolder);
    EXPECT_TRUE(entries[0].isLink);
    EXPECT_EQ(entries[1].name, "link-file");
    EXPECT_FALSE(entries[1].isFolder);
    EXPECT_TRUE(entries[1].isLink);
    EXPECT_EQ(entries[2].name, cyr);
    EXPECT_FALSE(entries[2].isFolder);
    EXPECT_EQ(entries[3].name, cjk);
    EXPECT_TRUE(entries[3].isFolder);
    EXPECT_FALSE(entries[3].isLink);

    EXPECT_FALSE(PlatformFs::listFolder(tmp / "missing", entries));
    // The vector still held the four entries from the first call, so this proves that a failed
    // listing clears it.
    EXPECT_TRUE(entries.empty());
}

TEST(PlatformFs, CopyWithoutReplaceRefusesAnExistingTargetAndLeavesNoTrace)
{
    TempDir tmp;
    tmp.write("d/src.txt", "new bytes");
    tmp.write("d/dst.txt", "old");

    // The refused copy must leave both the old bytes and the list of names as they were.
    EXPECT_FALSE(PlatformFs::copyFile(tmp / "d/dst.txt", tmp / "d/src.txt", false));
    EXPECT_EQ(TempDir::read(tmp / "d/dst.txt"), "old");
    EXPECT_EQ(s_names(tmp / "d"), (std::vector<std::string>{"dst.txt", "src.txt"}));

    EXPECT_TRUE(PlatformFs::copyFile(tmp / "d/fresh.txt", tmp / "d/src.txt", false));
    EXPECT_EQ(TempDir::read(tmp / "d/fresh.txt"), "new bytes");

    EXPECT_TRUE(PlatformFs::copyFile(tmp / "d/dst.txt", tmp / "d/src.txt", true));
    EXPECT_EQ(TempDir::read(tmp / "d/dst.txt"), "new bytes");
    EXPECT_EQ(s_names(tmp / "d"), (std::vector<std::string>{"dst.txt", "fresh.txt", "src.txt"}));
}

TEST(PlatformFs, CopyFailuresLeaveTheFolderUnchanged)
{
    TempDir tmp;
    tmp.write("d/a.txt", "a");
    tmp.mkdirs("d/sub");

    EXPECT_FALSE(PlatformFs::copyFile(tmp / "d/b.txt", tmp / "d/missing.txt", true));
    EXPECT_FALSE(PlatformFs::copyFile(tmp / "d/b.txt", tmp / "d/sub", true)); // a folder is no file
    EXPECT_FALSE(PlatformFs::copyFile(tmp / "d/sub", tmp / "d/a.txt", true)); // nor a target
    // The parent of the target does not exist, and copying is not expected to create it.
    EXPECT_FALSE(PlatformFs::copyFile(tmp / "nowhere/b.txt", tmp / "d/a.txt", true));
    EXPECT_EQ(s_names(tmp / "d"), (std::vector<std::string>{"a.txt", "sub"}));
}

TEST(PlatformFs, RenameWithoutReplaceKeepsTheTarget)
{
    TempDir tmp;
    tmp.write("a", "A");
    tmp.write("b", "B");
    EXPECT_FALSE(PlatformFs::renamePath(tmp / "b", tmp / "a", false));
    EXPECT_EQ(TempDir::read(tmp / "b"), "B");
    EXPECT_TRUE(PlatformFs::renamePath(tmp / "c", tmp / "a", false));
    EXPECT_EQ(TempDir::read(tmp / "c"), "A");
    EXPECT_FALSE(PlatformFs::pathExists(tmp / "a"));
    // Here "c" holds the "A" that started in "a", so after replacing, "b" must read "A" and no
    // longer "B".
    EXPECT_TRUE(PlatformFs::renamePath(tmp / "b", tmp / "c", true));
    EXPECT_EQ(TempDir::read(tmp / "b"), "A");
}

TEST(PlatformFs, FullPathResolvesDotsByText)
{
    char cwd[4096];
    ASSERT_NE(::getcwd(cwd, sizeof(cwd)), nullptr);
    const std::string here = cwd;
    // The parent of the current folder, cut off as text: "/work/t" gives "/work", and "/work"
    // gives an empty string, for which "a/../../b" must become "/b".
    const std::string up = here.substr(0, here.find_last_of('/'));

    // The absolute paths need not exist, since dots and doubled slashes are resolved in the text
    // alone. Going above the root stays at "/".
    const std::pair<const char*, std::string> cases[] = {
        {"/a/b/../c", "/a/c"},
        {"/a/./b//c/", "/a/b/c"},
        {"/../..", "/"},
        {"/", "/"},
        {"x/y", here + "/x/y"},
        {".", here},
        {"a/../../b", (up.empty() ? std::string() : up) + "/b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlatformFs::fullPath(c.first), c.second) << c.first;
}

TEST(PlatformFs, MapsWholeFilesReadOnly)
{
    TempDir tmp;
    // The explicit length keeps the bytes after the NUL; without it the string would end at "ab".
    tmp.write("m.bin", std::string("ab\0cd", 5));
    tmp.write("empty.bin", "");

    PlatformFs::MappedFile_t f;
    ASSERT_EQ(PlatformFs::mapFile(tmp / "m.bin", f), PlatformFs::MapResult::Ok);
    ASSERT_EQ(f.size, 5u);
    EXPECT_EQ(std::memcmp(f.address, "ab\0cd", 5), 0);
    PlatformFs::unmapFile(f);
    EXPECT_EQ(f.address, nullptr);
    EXPECT_EQ(f.handle, -1);

    // mmap refuses a length of zero, so an empty file is a case of its own: the result is Ok with
    // size 0.
    ASSERT_EQ(PlatformFs::mapFile(tmp / "empty.bin", f), PlatformFs::MapResult::Ok);
    EXPECT_EQ(f.size, 0u);
    PlatformFs::unmapFile(f);

    EXPECT_EQ(PlatformFs::mapFile(tmp / "missing.bin", f), PlatformFs::MapResult::OpenFailed);
    // A folder can be opened for reading but not mapped, which separates MapFailed from
    // OpenFailed. The handle must be -1 again even then.
    EXPECT_EQ(PlatformFs::mapFile(tmp.path(), f), PlatformFs::MapResult::MapFailed);
    EXPECT_EQ(f.handle, -1);
}
