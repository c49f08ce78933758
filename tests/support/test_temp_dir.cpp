/*
 * Checks TempDir against the real process environment and file system. The first test nests two
 * objects and compares the variables before, during and after the inner one's life, which covers
 * the rule that they are destroyed in reverse order. The other two write below a folder, then read
 * it back or list it, including paths that do not exist.
 */
#include "support/temp_dir.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

// Makes an absent variable comparable as text, since a std::string must not be built from a null
// pointer.
std::string envOr(const char* name, const char* fallback)
{
    const char* v = std::getenv(name);
    return v ? v : fallback;
}

} // namespace

TEST(TempDirHelper, RedirectsTheHomeFoldersAndRestoresThemAfterwards)
{
    TestSupport::TempDir outer;
    outer.setEnv("VELTRANE_TEST_PROBE", "outer");
    const std::string home = envOr("HOME", "<unset>");
    const std::string data = envOr("XDG_DATA_HOME", "<unset>");
    std::string innerPath;

    {
        TestSupport::TempDir inner;
        innerPath = inner.path();
        EXPECT_EQ(envOr("HOME", ""), inner.home());
        EXPECT_EQ(envOr("XDG_DATA_HOME", ""), inner.home() + "/.local/share");
        EXPECT_EQ(envOr("XDG_CONFIG_HOME", ""), inner.home() + "/.config");
        EXPECT_TRUE(std::filesystem::is_directory(inner.home()));

        inner.unsetEnv("VELTRANE_TEST_PROBE");
        inner.setEnv("VELTRANE_TEST_PROBE", "inner"); // the first saved value is the one restored
        // The inner constructor already saved HOME, so its destructor brings back the outer home
        // even from this unset state.
        inner.unsetEnv("HOME");
    }

    EXPECT_FALSE(std::filesystem::exists(innerPath));
    EXPECT_EQ(envOr("HOME", "<unset>"), home);
    EXPECT_EQ(envOr("XDG_DATA_HOME", "<unset>"), data);
    EXPECT_EQ(envOr("VELTRANE_TEST_PROBE", "<unset>"), "outer");
}

TEST(TempDirHelper, WritesAndReadsFilesBelowTheFolder)
{
    TestSupport::TempDir tmp;
    // The explicit length 3 keeps the zero byte and the "y" after it.
    const std::string full = tmp.write("a/b/c.bin", std::string("x\0y", 3));
    EXPECT_EQ(full, tmp.join("a/b/c.bin"));
    EXPECT_EQ(full, tmp / "a/b/c.bin");
    EXPECT_EQ(TestSupport::TempDir::read(full), std::string("x\0y", 3));
    EXPECT_EQ(TestSupport::TempDir::read(tmp.join("missing")), "");
    EXPECT_TRUE(std::filesystem::is_directory(tmp.mkdirs("d/e")));
    EXPECT_NE(tmp.path().back(), '/');
}

TEST(TempDirHelper, ListsTheNamesInAFolderSorted)
{
    TestSupport::TempDir tmp;
    EXPECT_EQ(tmp.list(), std::vector<std::string>({"home"}));
    tmp.write("b.txt");
    tmp.write("a/inner.txt");
    tmp.write(".hidden");
    // Names sort by byte value, so the dot comes before the letters.
    EXPECT_EQ(tmp.list(), std::vector<std::string>({".hidden", "a", "b.txt", "home"}));
    EXPECT_EQ(tmp.list("a"), std::vector<std::string>({"inner.txt"}));
    EXPECT_EQ(tmp.list("missing"), std::vector<std::string>());
}
