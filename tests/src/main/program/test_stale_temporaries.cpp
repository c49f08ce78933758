// What killed writes left in the folders the program writes, as a new start
// of the program finds it: "veltrane -u <folder>" run headless. Only the
// temporaries of its own writers' files that nobody holds and nothing changed
// for a while are collected; one another instance still writes (whatever
// process id its name carries), one just begun, the finished files and every
// other name stay.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/stale_files.h"
#include "support/temp_dir.h"

namespace
{

const std::string c_user = "user/";

bool exists(const std::string& path)
{
    return std::ifstream(path).good();
}

TEST(StaleTemporaries, AStartRemovesWhatKilledWritersOfItsOwnFilesLeft)
{
    TestSupport::TempDir dir;
    const std::string dead = TestSupport::deadProcessId();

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
        {"settings/gamesaves/somepack/An Episode/", "world.wld-save1.savx", "notes.txt"},
        {"settings/gamesaves/somepack/An Episode/", "episode.path", "world.wld"},
        {"settings/gamesaves/Another Episode/", "world.wld-timers1.ini", "world.wld-save1.savx.bak"},
        {"settings/gamesaves/Another Episode/", "save2.savx", "holiday.png"},
        // what a player keeps in a folder of the episode's saves
        {"settings/gamesaves/Another Episode/old/", "world.wldx-fails-3.rip", "notes.txt"},
    };

    std::vector<std::string> removed, kept;
    std::vector<std::string> held;
    for (const Case& c : cases)
    {
        const std::string at = c_user + c.folder;
        // nothing changed these for minutes: their writers stopped
        const auto left = [&](const std::string& name, const char* text)
        {
            const std::string path = dir.write(at + name, text);
            TestSupport::ageFile(path);
            return path;
        };
        removed.push_back(left(c.final + ("." + dead + "-0.tmp"), "cut short"));
        kept.push_back(dir.write(at + c.final, "[main]\r\n"));
        // another instance still writes this one (its id may be one of
        // another namespace), and one has just begun
        held.push_back(left(c.final + ("." + dead + "-1.tmp"), "still being written"));
        kept.push_back(held.back());
        kept.push_back(dir.write(at + c.final + "." + dead + "-2.tmp", "just begun"));
        // looks alike, but no temporary name of ours
        kept.push_back(left(c.final + ("." + dead + ".tmp"), "keep"));
        kept.push_back(left(c.final + ("." + dead + "-0.tmp.bak"), "keep"));
        kept.push_back(left(c.other + ("." + dead + "-0.tmp"), "keep"));
    }
    std::vector<std::unique_ptr<TestSupport::HeldFile>> writers;
    for (const std::string& path : held)
        writers.push_back(std::make_unique<TestSupport::HeldFile>(path));

    const TestSupport::ChildResult r =
        TestSupport::runChild(VELTRANE_EXE, {"--user-directory", dir.join("user")}, dir.path());
    EXPECT_EQ(r.status, 0) << r.out << r.err;

    const size_t user = dir.join(c_user).size();
    for (const std::string& path : removed)
        EXPECT_FALSE(exists(path)) << "left: " << path.substr(user);
    for (const std::string& path : kept)
        EXPECT_TRUE(exists(path)) << "removed: " << path.substr(user);
}

} // namespace
