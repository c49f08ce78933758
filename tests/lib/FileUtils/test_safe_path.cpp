#include "FileUtils/safe_path.h"

#include <gtest/gtest.h>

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
}

TEST(SafePath, JoinPutsOneSeparatorOrRefuses)
{
    EXPECT_EQ(Files::joinSafe("/ep", "lvl.lvlx"), "/ep/lvl.lvlx");
    EXPECT_EQ(Files::joinSafe("/ep/", "sub/lvl.lvlx"), "/ep/sub/lvl.lvlx");
    EXPECT_EQ(Files::joinSafe("", "lvl.lvlx"), "lvl.lvlx");
    EXPECT_EQ(Files::joinSafe("/ep/", "../other/lvl.lvlx"), "");
    EXPECT_EQ(Files::joinSafe("/ep/", "/etc/passwd"), "");
}
