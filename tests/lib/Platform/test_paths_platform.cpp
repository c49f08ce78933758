#include "Platform/paths_platform.h"

#include "support/temp_dir.h"

using TestSupport::TempDir;

TEST(PlatformPaths, DataFolderFollowsTheDesktopRules)
{
    TempDir tmp;
    tmp.unsetEnv("XDG_DATA_HOME");

    // no XDG_DATA_HOME: the default under the home folder
    EXPECT_EQ(PlatformPaths::homeFolder(), tmp / "home");
    EXPECT_EQ(PlatformPaths::userDataFolder(), tmp / "home/.local/share");

    tmp.setEnv("XDG_DATA_HOME", tmp / "data//");
    EXPECT_EQ(PlatformPaths::userDataFolder(), tmp / "data");

    // a relative value is not a valid XDG folder and is ignored
    tmp.setEnv("XDG_DATA_HOME", "relative/data");
    EXPECT_EQ(PlatformPaths::userDataFolder(), tmp / "home/.local/share");

    tmp.setEnv("XDG_DATA_HOME", "");
    EXPECT_EQ(PlatformPaths::userDataFolder(), tmp / "home/.local/share");
}

TEST(PlatformPaths, NoHomeAndNoXdgGiveEmptyFolders)
{
    TempDir tmp;
    tmp.unsetEnv("HOME");
    tmp.unsetEnv("XDG_DATA_HOME");
    EXPECT_EQ(PlatformPaths::homeFolder(), "");
    EXPECT_EQ(PlatformPaths::userDataFolder(), "");
}
