// Document state: groups, key operations, writes into missing groups, copies.

#include "ini_test_support.h"

#include <algorithm>

using IniTest::fromText;

namespace
{

// Checks an ini document held in memory: which group the key operations act on, when the document
// counts as opened, and whether copies stay apart. Texts come in through fromText, beginGroup
// selects the current group, and reads, writes and key operations then work on that group. The
// helper here sorts a list of keys so that a comparison does not depend on the order allKeys
// returns.
std::vector<std::string> sorted(std::vector<std::string> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

TEST(IniDocument, FreshDocumentState)
{
    IniProcessing ini;
    EXPECT_FALSE(ini.isOpened());
    EXPECT_EQ(ini.lineWithError(), -1);
    EXPECT_EQ(ini.lastError(), 0);
    EXPECT_TRUE(ini.fileName().empty());
    EXPECT_TRUE(ini.childGroups().empty());

    // n starts at 0 and the default is 7, so the check shows that read assigns the default even
    // with no group entered.
    int n = 0;
    ini.read("x", n, 7);
    EXPECT_EQ(n, 7);
}

TEST(IniDocument, KeysAreCaseInsensitive)
{
    IniProcessing ini = fromText("[g]\nKey=1\nOther=2\n");
    ASSERT_TRUE(ini.beginGroup("g"));
    EXPECT_TRUE(ini.hasKey("KEY"));
    EXPECT_TRUE(ini.hasKey("key"));
    EXPECT_EQ(sorted(ini.allKeys()), (std::vector<std::string>{"key", "other"}));

    int n = 0;
    ini.read("kEy", n, 0);
    EXPECT_EQ(n, 1);
    ini.read(L"OTHER", n, 0);
    EXPECT_EQ(n, 2);
}

TEST(IniDocument, ReadsNeedACurrentGroup)
{
    IniProcessing ini = fromText("[a]\nk = 5\n");
    ASSERT_TRUE(ini.beginGroup("a"));
    int n = 0;
    ini.read("k", n, -1);
    EXPECT_EQ(n, 5);

    // A failed beginGroup still changes the current group, so k of [a] is out of reach and n gets
    // the default -1 instead of keeping 5.
    EXPECT_FALSE(ini.beginGroup("missing"));
    EXPECT_EQ(ini.group(), "missing");
    ini.read("k", n, -1);
    EXPECT_EQ(n, -1);
    EXPECT_TRUE(ini.allKeys().empty());
    EXPECT_FALSE(ini.hasKey("k"));

    // A write creates the group that was asked for.
    ini.setValue("made", 9);
    EXPECT_TRUE(ini.contains("missing"));
    ini.read("made", n, -1);
    EXPECT_EQ(n, 9);

    ini.endGroup();
    EXPECT_EQ(ini.group(), "");
    ini.read("made", n, -1);
    EXPECT_EQ(n, -1);
    // Without a group name a write goes nowhere.
    ini.setValue("lost", 1);
    // The two groups are a and missing.
    EXPECT_EQ(ini.childGroups().size(), 2u);
}

TEST(IniDocument, WritesBuildAFreshDocument)
{
    IniProcessing ini;
    // The result is false because the group does not exist yet, but the name is kept and the first
    // setValue creates the group.
    EXPECT_FALSE(ini.beginGroup("Main"));
    ini.setValue("Release", 64);
    EXPECT_TRUE(ini.isOpened());
    EXPECT_TRUE(ini.contains("Main"));
    ASSERT_TRUE(ini.beginGroup("Main"));
    EXPECT_EQ(ini.allKeys(), (std::vector<std::string>{"release"}));

    ini.setValue("release", "replaced");
    std::string s;
    ini.read("RELEASE", s, std::string());
    EXPECT_EQ(s, "replaced");
}

TEST(IniDocument, DeleteClearAndRename)
{
    IniProcessing ini = fromText("[g]\na = 1\nb = 2\nc = 3\n");
    ASSERT_TRUE(ini.beginGroup("g"));

    EXPECT_TRUE(ini.deleteKey("A"));
    EXPECT_FALSE(ini.deleteKey("a"));
    EXPECT_FALSE(ini.deleteKey(""));

    ini.clearValue("B");
    EXPECT_FALSE(ini.hasKey("b"));

    EXPECT_TRUE(ini.renameKey("C", "D"));
    EXPECT_FALSE(ini.hasKey("c"));
    int n = 0;
    ini.read("d", n, 0);
    EXPECT_EQ(n, 3);

    EXPECT_TRUE(ini.renameKey("d", "D")); // same after lower-casing
    EXPECT_FALSE(ini.renameKey("nothere", "x"));
    EXPECT_FALSE(ini.renameKey("d", ""));

    // d holds 3 and e holds 5; after the rename d is the one key left, with 5.
    ini.setValue("e", 5);
    EXPECT_TRUE(ini.renameKey("e", "d")); // replaces the value there
    ini.read("d", n, 0);
    EXPECT_EQ(n, 5);
    EXPECT_EQ(ini.allKeys().size(), 1u);
}

TEST(IniDocument, KeyOperationsNeedAnOpenedDocument)
{
    // The line without a separator leaves the document closed, yet g with a = 1 is held, which is
    // why beginGroup succeeds while the key operations are refused.
    IniProcessing ini = fromText("[g]\na = 1\nbroken\n");
    ASSERT_FALSE(ini.isOpened());
    ASSERT_TRUE(ini.beginGroup("g"));
    EXPECT_FALSE(ini.deleteKey("a"));
    EXPECT_FALSE(ini.renameKey("a", "b"));
    ini.clearValue("a");
    ini.setValue("z", 0); // opens it: the untouched key is still there
    EXPECT_TRUE(ini.hasKey("a"));
}

TEST(IniDocument, CopyIsIndependent)
{
    IniProcessing original = fromText("[g]\nk = 1\n[h]\nk = 2\n");
    ASSERT_TRUE(original.beginGroup("g"));

    // The copy takes the current group along, so it can write without a beginGroup of its own.
    IniProcessing copy(original);
    EXPECT_EQ(copy.group(), "g");
    copy.setValue("k", 10);
    copy.setValue("extra", 1);

    int n = 0;
    original.read("k", n, 0);
    EXPECT_EQ(n, 1);
    EXPECT_FALSE(original.hasKey("extra"));
    copy.read("k", n, 0);
    EXPECT_EQ(n, 10);

    IniProcessing assigned;
    assigned = copy;
    // The source changes after the assignment; assigned must still give 10, or the two would share
    // their values.
    copy.setValue("k", 11);
    assigned.read("k", n, 0);
    EXPECT_EQ(n, 10);

    // The move must carry the current group and the values, and the new object must still accept
    // writes.
    IniProcessing moved(std::move(assigned));
    moved.read("k", n, 0);
    EXPECT_EQ(n, 10);
    moved.setValue("k", 12);
    moved.read("k", n, 0);
    EXPECT_EQ(n, 12);
}

TEST(IniDocument, OpenFailuresKeepOrResetState)
{
    IniProcessing ini = fromText("[g]\nk = 1\n");
    ASSERT_TRUE(ini.isOpened());

    // An empty path or no data changes nothing but the error code.
    EXPECT_FALSE(ini.open(""));
    EXPECT_EQ(ini.lastError(), 1);
    EXPECT_TRUE(ini.isOpened());
    EXPECT_FALSE(ini.openMem(nullptr, 4));
    EXPECT_FALSE(ini.openMem("x", 0));
    EXPECT_EQ(ini.lastError(), 1);
    EXPECT_TRUE(ini.contains("g"));

    ASSERT_TRUE(ini.beginGroup("g"));
    ini.close();
    EXPECT_FALSE(ini.isOpened());
    EXPECT_EQ(ini.lineWithError(), -1);
    EXPECT_TRUE(ini.childGroups().empty());
    EXPECT_EQ(ini.group(), "g"); // the name survives close()
}

} // namespace
