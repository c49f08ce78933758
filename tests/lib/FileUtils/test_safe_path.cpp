#include "FileUtils/safe_path.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

TEST(SafePath, NamesThatLeaveTheFolderAreRefused)
{
    const std::pair<const char*, bool> cases[] = {
        {"block-1.png", true},
        {"graphics/npc/npc-1.png", true},
        {"graphics\\npc\\npc-1.png", true},
        {"..hidden..", true}, // dots inside a name are fine
        {"a/..b/c", true},
        {"./a.png", true},
        {"", true},
        {"..", false},
        {"../secret.txt", false},
        {"a/../../secret.txt", false},
        {"a/..", false},
        {"..\\secret.txt", false},
        {"a\\..\\..\\x", false},
        {"/etc/passwd", false},
        {"\\windows\\x", false},
        {"C:/x", false},
        {"C:\\x", false},
        {"C:x", false},
        {"//server/share", false},
        {"..|mask", false}, // the part before a '|' is the file name
        {"a/..|x", false},
        {"..x|y", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Files::isSafeRelativeName(c.first), c.second) << c.first;

    // control bytes: a NUL would cut the name short where the system reads it
    const std::string controls[] = {std::string("ok.png\0../x", 12), "tab\tname", "line\nbreak", "del\x7f",
                                    "\x1b[2J"};
    for (const auto& c : controls)
        EXPECT_FALSE(Files::isSafeRelativeName(c)) << c;
    EXPECT_TRUE(Files::isSafeRelativeName("caf\xc3\xa9.png")); // UTF-8 stays allowed
}

TEST(SafePath, LinksThatLeadOutOfTheFolderAreRefused)
{
    TestSupport::TempDir tmp;
    const std::string pack = tmp / "pack";
    tmp.write("pack/graphics/block-1.png");
    tmp.write("outside/secret.txt");
    ASSERT_EQ(::symlink((tmp / "outside").c_str(), (pack + "/escape").c_str()), 0);
    ASSERT_EQ(::symlink((tmp / "outside/secret.txt").c_str(), (pack + "/secret.txt").c_str()), 0);
    ASSERT_EQ(::symlink("graphics", (pack + "/inner").c_str()), 0);

    EXPECT_EQ(Files::joinSafe(pack, "graphics/block-1.png"), pack + "/graphics/block-1.png");
    // a link that stays inside is fine, and so is a file yet to be made
    EXPECT_EQ(Files::joinSafe(pack, "inner/block-1.png"), pack + "/inner/block-1.png");
    EXPECT_EQ(Files::joinSafe(pack, "graphics/new.png"), pack + "/graphics/new.png");
    EXPECT_EQ(Files::joinSafe(pack, "escape/secret.txt"), "");
    EXPECT_EQ(Files::joinSafe(pack, "secret.txt"), "");
    // not even a new file may be made through a link that leads out
    EXPECT_EQ(Files::joinSafe(pack, "escape/new.txt"), "");
    EXPECT_FALSE(Files::staysInsideFolder(pack + "/escape", pack));
    EXPECT_TRUE(Files::staysInsideFolder(pack + "/inner", pack));
}

TEST(SafePath, JoinPutsOneSeparatorOrRefuses)
{
    EXPECT_EQ(Files::joinSafe("/ep", "lvl.lvlx"), "/ep/lvl.lvlx");
    EXPECT_EQ(Files::joinSafe("/ep/", "sub/lvl.lvlx"), "/ep/sub/lvl.lvlx");
    EXPECT_EQ(Files::joinSafe("", "lvl.lvlx"), "lvl.lvlx");
    EXPECT_EQ(Files::joinSafe("/ep/", "../other/lvl.lvlx"), "");
    EXPECT_EQ(Files::joinSafe("/ep/", "/etc/passwd"), "");
}
