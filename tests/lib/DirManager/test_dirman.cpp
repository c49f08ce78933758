/*
 * Tests DirMan against real folders that TempDir creates for each test. The static functions take
 * absolute paths, while the methods of a DirMan object work relative to the folder it was given.
 * Besides the plain results, the tests fix what callers rely on at the edges: false for a folder
 * that already exists, output lists emptied on failure, and symbolic links that are not followed
 * when a tree is removed or walked.
 */
#include "DirManager/dirman.h"

#include "support/temp_dir.h"

#include <algorithm>
#include <unistd.h>

using TestSupport::TempDir;

namespace
{

// Directory order is unspecified, so lists are sorted before they are compared. The argument is
// taken by value and the caller's list keeps its order.
std::vector<std::string> s_sorted(std::vector<std::string> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

} // namespace

TEST(DirMan, ExistsAndSingleFolderOperations)
{
    TempDir tmp;
    tmp.write("file.txt");

    EXPECT_TRUE(DirMan::exists(tmp.path()));
    EXPECT_FALSE(DirMan::exists(tmp / "file.txt")); // a file is no folder
    EXPECT_FALSE(DirMan::exists(tmp / "missing"));

    // mkAbsDir makes one level only and reports true just when it created the folder; mkAbsPath
    // below also fills in missing parents.
    EXPECT_TRUE(DirMan::mkAbsDir(tmp / "one"));
    EXPECT_FALSE(DirMan::mkAbsDir(tmp / "one"));       // exists already
    EXPECT_FALSE(DirMan::mkAbsDir(tmp / "no/parent")); // parent missing
    EXPECT_TRUE(DirMan::rmAbsDir(tmp / "one"));
    EXPECT_FALSE(DirMan::rmAbsDir(tmp / "one"));

    tmp.write("full/x");
    EXPECT_FALSE(DirMan::rmAbsDir(tmp / "full")); // not empty
}

TEST(DirMan, MakePathCreatesEveryMissingParent)
{
    TempDir tmp;

    EXPECT_TRUE(DirMan::mkAbsPath(tmp / "a/b/c"));
    EXPECT_TRUE(DirMan::exists(tmp / "a/b/c"));
    // kept: an existing folder reports false, so callers test exists() first
    EXPECT_FALSE(DirMan::mkAbsPath(tmp / "a/b/c"));

    // a trailing '/' creates the same folders
    EXPECT_TRUE(DirMan::mkAbsPath(tmp / "x/y/"));
    EXPECT_TRUE(DirMan::exists(tmp / "x/y"));

    DirMan rel(tmp.path());
    EXPECT_TRUE(rel.mkpath("p/q"));
    EXPECT_TRUE(rel.existsRel("p/q"));
    EXPECT_TRUE(rel.mkdir("p/q/r"));
    // Takes away only the last component, r; rmpath is the call that removes a whole tree.
    EXPECT_TRUE(rel.rmdir("p/q/r"));
    EXPECT_FALSE(rel.existsRel("p/q/r"));
}

TEST(DirMan, RemovePathRemovesTheTreeButNotWhatLinksLeadTo)
{
    TempDir tmp;
    tmp.write("tree/a.txt");
    tmp.write("tree/sub/b.txt");
    tmp.write("tree/sub/deeper/c.txt");
    tmp.mkdirs("tree/empty");
    tmp.write("outside/keep.txt", "keep");
    ::symlink((tmp / "outside").c_str(), (tmp / "tree/sub/link").c_str());

    // The link inside the tree has to be removed as a link. Following it would delete keep.txt,
    // which the check on its content would reveal.
    EXPECT_TRUE(DirMan::rmAbsPath(tmp / "tree"));
    EXPECT_FALSE(DirMan::exists(tmp / "tree"));
    EXPECT_EQ(TempDir::read(tmp / "outside/keep.txt"), "keep");

    EXPECT_FALSE(DirMan::rmAbsPath(tmp / "tree")); // nothing left to remove

    DirMan rel(tmp.path());
    tmp.write("again/x/y.txt");
    EXPECT_TRUE(rel.rmpath("again"));
    EXPECT_FALSE(rel.existsRel("again"));
}

TEST(DirMan, SetPathGivesTheAbsoluteFormWithoutTrailingSlash)
{
    TempDir tmp;
    tmp.mkdirs("w/sub");

    // The three inputs cover a trailing slash, a ".." that has to be folded away and a backslash
    // used as separator.
    EXPECT_EQ(DirMan(tmp / "w/").absolutePath(), tmp / "w");
    EXPECT_EQ(DirMan(tmp / "w/sub/..").absolutePath(), tmp / "w");
    EXPECT_EQ(DirMan(tmp / "w\\sub").absolutePath(), tmp / "w/sub");

    char old[4096];
    ASSERT_NE(::getcwd(old, sizeof(old)), nullptr);
    // The working directory belongs to the whole process, so it is put back below. The checks in
    // between are EXPECT_, which do not leave the test early.
    ASSERT_EQ(::chdir((tmp / "w").c_str()), 0);
    DirMan relative("sub");
    EXPECT_EQ(relative.absolutePath(), tmp / "w/sub");
    EXPECT_TRUE(relative.exists());
    ASSERT_EQ(::chdir(old), 0);

    // Copied after the working directory was restored: the copy carries the absolute path, as
    // resolving "sub" anew would give another folder.
    DirMan copy(relative);
    EXPECT_EQ(copy.absolutePath(), tmp / "w/sub");
}

TEST(DirMan, SuffixFilters)
{
    const std::vector<std::string> png = {".png"};
    // The suffix must stand at the very end and includes its dot, so "png" fails while ".png", a
    // name that is nothing but the suffix, passes.
    const std::pair<const char*, bool> cases[] = {
        {"PIC.PNG", true}, {"pic.png", true}, {"pic.png.bak", false}, {"png", false}, {".png", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DirMan::matchSuffixFilters(c.first, png), c.second) << c.first;

    // An empty filter list accepts every name; with several filters, one match is enough.
    EXPECT_TRUE(DirMan::matchSuffixFilters("anything", {}));
    EXPECT_TRUE(DirMan::matchSuffixFilters("w.WLDX", {".lvlx", ".wldx"}));
}

TEST(DirMan, ListsFilesAndFoldersWithUtf8Names)
{
    TempDir tmp;
    const std::string cjk = "\xE4\xB8\x96\xE7\x95\x8C\xE5\x9C\xB0.lvlx"; // three bytes per character
    const std::string cyr = "\xD0\x9C\xD0\xB8\xD1\x80";                  // two bytes per character
    tmp.write("ep/" + cjk);
    tmp.write("ep/Level.LVL");
    tmp.write("ep/notes.txt");
    tmp.write("ep/.hidden.lvl");
    tmp.mkdirs("ep/" + cyr);
    tmp.mkdirs("ep/graphics");

    DirMan dir(tmp / "ep");
    std::vector<std::string> list;
    ASSERT_TRUE(dir.getListOfFiles(list, {".lvl", ".lvlx"}));
    EXPECT_EQ(s_sorted(list), s_sorted({cjk, "Level.LVL", ".hidden.lvl"}));

    // list still holds three names from the call above. A size of 4 shows that the call replaces
    // the content instead of appending to it.
    ASSERT_TRUE(dir.getListOfFiles(list));
    EXPECT_EQ(list.size(), 4u);

    ASSERT_TRUE(dir.getListOfFolders(list));
    EXPECT_EQ(s_sorted(list), s_sorted({cyr, "graphics"}));

    DirMan missing(tmp / "missing");
    // The stale entry proves that a failed call empties the list too.
    list = {"stale"};
    EXPECT_FALSE(missing.getListOfFiles(list));
    EXPECT_TRUE(list.empty());
    list = {"stale"};
    EXPECT_FALSE(missing.getListOfFolders(list));
    EXPECT_TRUE(list.empty());
}

TEST(DirMan, WalkVisitsTheWholeTreeDepthFirst)
{
    TempDir tmp;
    tmp.write("w/a.lvl");
    tmp.write("w/skip.txt");
    tmp.write("w/one/b.LVL");
    tmp.write("w/one/two/c.lvl");
    tmp.mkdirs("w/empty");
    // a link back up the tree must not make the walk endless
    ::symlink((tmp / "w").c_str(), (tmp / "w/one/loop").c_str());

    DirMan dir(tmp / "w");
    ASSERT_TRUE(dir.beginWalking({".LVL"}));

    std::vector<std::pair<std::string, std::vector<std::string>>> seen;
    std::string cur;
    std::vector<std::string> list;
    // Each call hands out one folder with its matching files until none is left. A folder without
    // matches is still reported, with an empty list, as w/empty shows.
    while (dir.fetchListFromWalker(cur, list))
        seen.emplace_back(cur, s_sorted(list));

    // Sorted by folder path, so the comparison does not depend on the order in which the walk took
    // the folders.
    std::sort(seen.begin(), seen.end());
    const decltype(seen) expected = {
        {tmp / "w", {"a.lvl"}},
        {tmp / "w/empty", {}},
        {tmp / "w/one", {"b.LVL"}},
        {tmp / "w/one/two", {"c.lvl"}},
    };
    EXPECT_EQ(seen, expected);
}
