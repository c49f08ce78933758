// What killed writes left in the folders the program writes, as a new start
// of the program finds it: "veltrane -u <folder>" run headless. Only the
// temporaries of its own writers whose process is gone are removed; one a
// running process writes, the finished files and names that merely look like
// a temporary stay.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "support/child_process.h"
#include "support/temp_dir.h"

namespace
{

// An id no process can have: process ids stay below the system's pid_max.
std::string deadProcessId()
{
    long pidMax = 4194304;
    std::ifstream("/proc/sys/kernel/pid_max") >> pidMax;
    return std::to_string(pidMax + 1);
}

TEST(StaleTemporaries, AStartRemovesThoseOfItsWritersWhoseProcessIsGone)
{
    TestSupport::TempDir dir;
    const std::string dead = deadProcessId();
    // this test runs all along: another instance of the program, still writing
    const std::string live = std::to_string(::getpid());

    struct Case
    {
        const char* folder; // below the user folder
        const char* final;  // a file its writer writes there
        const char* other;  // a name its writer never writes there
    };
    const Case cases[] = {
        {"settings/", "veltrane.ini", "notes.ini"},
        {"settings/", "controls.ini", "veltrane.ini.bak"},
        {"screenshots/", "Scr_2026-12-19_11-00-00.png", "holiday.png"},
        {"screenshots/somepack/", "Scr_2026-12-19_11-00-01_(1).png", "Scr_2026-12-19_11-00-01.gif"},
        {"gif-recordings/somepack/", "Scr_2026-12-19_11-00-02.gif", "Scr_2026-12-19_11-00-02.png"},
        {"settings/gamesaves/somepack/An Episode/", "world.wld-save1.savx", nullptr},
        {"settings/gamesaves/Another Episode/", "world.wld-timers1.ini", nullptr},
    };

    const std::string user = dir.join("user") + "/";
    std::vector<std::string> removed, kept;
    for (const Case& c : cases)
    {
        const std::string at = std::string("user/") + c.folder;
        removed.push_back(dir.write(at + c.final + "." + dead + "-0.tmp", "cut short"));
        kept.push_back(dir.write(at + c.final, "[main]\r\n"));
        kept.push_back(dir.write(at + c.final + "." + live + "-1.tmp", "still being written"));
        // looks alike, but no temporary name of ours
        kept.push_back(dir.write(at + c.final + "." + dead + ".tmp", "keep"));
        kept.push_back(dir.write(at + c.final + "." + dead + "-0.tmp.bak", "keep"));
        if (c.other)
            kept.push_back(dir.write(at + c.other + "." + dead + "-0.tmp", "keep"));
    }

    const TestSupport::ChildResult r =
        TestSupport::runChild(VELTRANE_EXE, {"--user-directory", dir.join("user")}, dir.path());
    EXPECT_EQ(r.status, 0) << r.out << r.err;

    for (const std::string& path : removed)
        EXPECT_FALSE(std::ifstream(path).good()) << "left: " << path.substr(user.size());
    for (const std::string& path : kept)
        EXPECT_TRUE(std::ifstream(path).good()) << "removed: " << path.substr(user.size());
}

} // namespace
