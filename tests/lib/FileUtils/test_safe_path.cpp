/*
 * Checks that a name taken from data cannot lead out of a given folder. isSafeRelativeName judges
 * the text alone, staysInsideFolder follows links on disk, and joinSafe gives the joined path or
 * an empty string as refusal. SafeFolder does the same job for many names in one folder, so its
 * test runs it beside joinSafe and compares both paths and warnings.
 */
#include "FileUtils/safe_path.h"

#include "support/log_capture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

TEST(SafePath, NamesThatLeaveTheFolderAreRefused)
{
    // A ".." part is refused wherever it stands, even in "a/..", which would end in the folder
    // itself. Both slashes separate parts on every system, and "C:x" is refused without any slash.
    // This is stricter than isAbsolute, which says false for a leading backslash.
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
    // The bytes of é are above 0x7f and negative where char is signed, so a plain "less than 0x20"
    // test would wrongly take them for control bytes.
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
    // A relative target is resolved from the folder that holds the link, so this one leads to
    // pack/graphics.
    ASSERT_EQ(::symlink("graphics", (pack + "/inner").c_str()), 0);

    // The result keeps the name as it was given; links are followed only to decide, not to rewrite
    // the path.
    EXPECT_EQ(Files::joinSafe(pack, "graphics/block-1.png"), pack + "/graphics/block-1.png");
    // a link that stays inside is fine, and so is a file yet to be made
    EXPECT_EQ(Files::joinSafe(pack, "inner/block-1.png"), pack + "/inner/block-1.png");
    EXPECT_EQ(Files::joinSafe(pack, "graphics/new.png"), pack + "/graphics/new.png");
    EXPECT_EQ(Files::joinSafe(pack, "escape/secret.txt"), "");
    EXPECT_EQ(Files::joinSafe(pack, "secret.txt"), "");
    // not even a new file may be made through a link that leads out
    EXPECT_EQ(Files::joinSafe(pack, "escape/new.txt"), "");
    // The path to judge comes first, the folder second.
    EXPECT_FALSE(Files::staysInsideFolder(pack + "/escape", pack));
    EXPECT_TRUE(Files::staysInsideFolder(pack + "/inner", pack));
}

TEST(SafePath, JoinPutsOneSeparatorOrRefuses)
{
    EXPECT_EQ(Files::joinSafe("/ep", "lvl.lvlx"), "/ep/lvl.lvlx");
    EXPECT_EQ(Files::joinSafe("/ep/", "sub/lvl.lvlx"), "/ep/sub/lvl.lvlx");
    // An empty folder adds no separator, because "/lvl.lvlx" would point to the root of the file
    // system.
    EXPECT_EQ(Files::joinSafe("", "lvl.lvlx"), "lvl.lvlx");
    EXPECT_EQ(Files::joinSafe("/ep/", "../other/lvl.lvlx"), "");
    EXPECT_EQ(Files::joinSafe("/ep/", "/etc/passwd"), "");
}

namespace
{
// The log without the time at the start of each line.
std::string untimed(const std::string& log)
{
    std::string out;
    size_t at = 0;
    while (at < log.size())
    {
        size_t end = log.find('\n', at);
        if (end == std::string::npos)
            end = log.size();
        const std::string line = log.substr(at, end - at);
        const size_t space = line.find(' ');
        out += (space == std::string::npos ? line : line.substr(space + 1)) + "\n";
        at = end + 1;
    }
    return out;
}

// What one join gave: the path, empty if refused, and the warnings it wrote.
struct Joined
{
    std::string path;
    std::string log;
};
} // namespace

// The listed folder gives every name what joinSafe gives it, with the same warnings.
TEST(SafePath, ListedFolderJoinsAsJoinSafe)
{
    TestSupport::TempDir tmp;
    const std::string pack = tmp / "pack";
    tmp.write("pack/sound/hit.ogg");
    tmp.write("pack/sound/Case.ogg");
    tmp.write("pack/sound/sub/deep.ogg");
    tmp.write("outside/secret.ogg");
    const std::string sound = pack + "/sound";
    ASSERT_EQ(::symlink((tmp / "outside/secret.ogg").c_str(), (sound + "/secret.ogg").c_str()), 0);
    ASSERT_EQ(::symlink((tmp / "outside").c_str(), (sound + "/escape").c_str()), 0);
    ASSERT_EQ(::symlink("hit.ogg", (sound + "/alias.ogg").c_str()), 0);
    // This target climbs out of sound and comes back in, so it has to be judged by where it ends
    // and not by its "..".
    ASSERT_EQ(::symlink("../sound/sub", (sound + "/inner").c_str()), 0);
    // The target does not exist and would lie outside, so the link cannot be judged by opening it.
    ASSERT_EQ(::symlink((tmp / "outside/none.ogg").c_str(), (sound + "/dangling.ogg").c_str()), 0);
    ASSERT_EQ(::symlink((tmp / "outside").c_str(), (tmp / "pack/linked").c_str()), 0);

    const char* names[] = {"hit.ogg",
                           "case.ogg",
                           "Case.ogg",
                           "missing.ogg",
                           "sub/deep.ogg",
                           "sub",
                           "sub/new.ogg",
                           "secret.ogg",
                           "escape",
                           "escape/secret.ogg",
                           "escape/new.ogg",
                           "alias.ogg",
                           "inner/deep.ogg",
                           "dangling.ogg",
                           "",
                           "../outside/secret.ogg",
                           "/etc/passwd",
                           "ctl\x01.ogg",
                           ".",
                           "./hit.ogg"};
    // the folder with and without its closing slash, one that is a link out, and one that is not there
    const std::string folders[] = {sound, sound + "/", pack + "/linked", pack + "/linked/", pack + "/none/"};

    // The switch is shared by all SafeFolder objects, so its value is kept here and put back after
    // the loops.
    const bool listing = Files::SafeFolder::s_useListing;
    for (const std::string& folder : folders)
    {
        for (const bool useListing : {true, false})
        {
            Files::SafeFolder::s_useListing = useListing;
            // One object serves all names of the round, so whatever it remembers from one join is
            // put to the test by the next.
            Files::SafeFolder listed(folder);
            for (const char* name : names)
            {
                // Each way has its own block, so one capture ends before the next begins and no
                // warning lands in the wrong log.
                Joined plain, fast;
                {
                    TestSupport::LogCapture log;
                    plain.path = Files::joinSafe(folder, name);
                    plain.log = untimed(log.text());
                }
                {
                    TestSupport::LogCapture log;
                    fast.path = listed.join(name);
                    fast.log = untimed(log.text());
                }
                EXPECT_EQ(fast.path, plain.path) << folder << " + " << name << " listing " << useListing;
                EXPECT_EQ(fast.log, plain.log) << folder << " + " << name << " listing " << useListing;
            }
        }
    }
    Files::SafeFolder::s_useListing = listing;

    // the refusals hold on the listed way
    Files::SafeFolder listed(sound);
    // The loops only show that both ways agree; these lines pin down the results themselves.
    EXPECT_EQ(listed.join("hit.ogg"), sound + "/hit.ogg");
    EXPECT_EQ(listed.join("secret.ogg"), "");
    EXPECT_EQ(listed.join("escape/new.ogg"), "");
    EXPECT_EQ(listed.join("alias.ogg"), sound + "/alias.ogg");
}
