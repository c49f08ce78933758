// Temporary files beside the files they replace: their names, the lock their
// writer holds, and the sweep that collects only what no writer holds and
// nothing changed for a while, whatever process id a name carries.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/stale_files.h"
#include "support/temp_dir.h"
#include "temp_files/temp_files.h"

using TestSupport::TempDir;

namespace
{

// Another open file of the same path can take the lock: nobody holds it.
bool lockable(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free;
}

std::vector<std::string> collected(const std::string& folder, const std::string& own)
{
    std::vector<std::string> names;
    TempFiles::collectStale(
        folder, [&own](const std::string& name) { return name == own; },
        [&names](const std::string& temporary, const std::string& target, int64_t size)
        {
            names.push_back(std::filesystem::path(temporary).filename().string() + " > " +
                            std::filesystem::path(target).filename().string() + " " + std::to_string(size));
            ::unlink(temporary.c_str());
        });
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

TEST(TempFiles, OneParserTellsTheTargetOfATemporaryName)
{
    struct Case
    {
        const char* entry;
        const char* target; // null: no temporary name
    };
    const Case cases[] = {
        {"veltrane.ini.12-3.tmp", "veltrane.ini"},
        {"Scr_2026-12-19_11-00-00.png.77-1.tmp", "Scr_2026-12-19_11-00-00.png"},
        {"world.wld-save1.savx.4194305-0.tmp", "world.wld-save1.savx"},
        {"a.1-2.tmp.5-0.tmp", "a.1-2.tmp"},
        {"x.9-9.tmp", "x"},
        {".12-3.tmp", nullptr},
        {"a.0-3.tmp", nullptr},
        {"a.12-.tmp", nullptr},
        {"a.-3.tmp", nullptr},
        {"a.12.tmp", nullptr},
        {"a12-3.tmp", nullptr},
        {"a.1x-3.tmp", nullptr},
        {"a.12-3.tmp.bak", nullptr},
        {"a.12-3.TMP", nullptr},
        {"a.tmp", nullptr},
        {".tmp", nullptr},
    };
    for (const Case& c : cases)
    {
        std::string target = "unchanged";
        EXPECT_EQ(TempFiles::targetOf(c.entry, target), c.target != nullptr) << c.entry;
        EXPECT_EQ(target, c.target ? c.target : "unchanged") << c.entry;
    }
    // the names it makes are its own
    std::string target;
    EXPECT_TRUE(TempFiles::targetOf(TempFiles::nameBeside("a b.lvlx"), target));
    EXPECT_EQ(target, "a b.lvlx");
}

TEST(TempFiles, AWriterHoldsItsNewTemporaryUntilItClosesItAlsoAcrossARename)
{
    TempDir tmp;
    const std::string target = tmp.write("d/slot.savx", "old");
    std::string temp;
    const int fd = TempFiles::create(target, temp);
    ASSERT_GE(fd, 0);
    std::string named;
    ASSERT_TRUE(TempFiles::targetOf(std::filesystem::path(temp).filename().string(), named));
    EXPECT_EQ(named, "slot.savx");
    EXPECT_EQ(temp.rfind(tmp.join("d/slot.savx."), 0), 0u);
    EXPECT_EQ(TempDir::read(temp), "");
    EXPECT_FALSE(lockable(temp));

    // the rename that puts it in place keeps the writer's hold
    ASSERT_EQ(::write(fd, "new", 3), 3);
    ASSERT_EQ(std::rename(temp.c_str(), target.c_str()), 0);
    EXPECT_FALSE(lockable(target));
    ::close(fd);
    EXPECT_TRUE(lockable(target));
    EXPECT_EQ(TempDir::read(target), "new");

    // no temporary is made where the folder is missing
    errno = 0;
    EXPECT_LT(TempFiles::create(tmp.join("missing/slot.savx"), temp), 0);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_TRUE(temp.empty());
}

// A writer in another process, with an id that means nothing here (as in
// another process-id namespace), keeps its temporary while it runs; killed,
// it holds nothing any more, and once nothing changed its file for a while
// the sweep collects it.
TEST(TempFiles, AKilledWritersTemporaryIsFreedAndThenCollected)
{
    TempDir tmp;
    const std::string target = tmp.join("d/veltrane.ini");
    const std::string foreign = target + "." + TestSupport::deadProcessId() + "-0.tmp";
    tmp.mkdirs("d");
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t writer = ::fork();
    if (writer == 0)
    {
        std::string temp;
        const int fd = TempFiles::create(target, temp);
        const char ok = fd >= 0 && std::rename(temp.c_str(), foreign.c_str()) == 0 ? '1' : '0';
        if (::write(ready[1], &ok, 1) != 1)
            ::_exit(1);
        ::pause();
        ::_exit(0);
    }
    ASSERT_GT(writer, 0);
    char ok = 0;
    ASSERT_EQ(::read(ready[0], &ok, 1), 1);
    ASSERT_EQ(ok, '1');
    const std::vector<std::string> names = tmp.list("d");
    ASSERT_EQ(names.size(), 1u);
    const std::string temp = tmp.join("d/" + names[0]);
    TestSupport::ageFile(temp);
    EXPECT_TRUE(collected(tmp.join("d"), "veltrane.ini").empty()) << "its writer runs";

    ::kill(writer, SIGKILL);
    ::waitpid(writer, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    EXPECT_EQ(collected(tmp.join("d"), "veltrane.ini"),
              (std::vector<std::string>{names[0] + " > veltrane.ini 0"}));
    EXPECT_TRUE(tmp.list("d").empty());
}

TEST(TempFiles, TheSweepTakesOnlyWhatNobodyHoldsAndNothingChangedForAMinute)
{
    TempDir tmp;
    const std::string dead = TestSupport::deadProcessId();
    const std::string own = std::to_string(::getpid());
    const auto left = [&tmp](const std::string& name, int minutes)
    {
        const std::string path = tmp.write("d/" + name, "half");
        TestSupport::ageFile(path, minutes);
        return path;
    };
    left("a.ini." + dead + "-0.tmp", 10);
    left("a.ini." + dead + "-1.tmp", 2);
    // a writer still holds it (another instance, whatever its id)
    const std::string held = left("a.ini." + dead + "-2.tmp", 10);
    const TestSupport::HeldFile writer(held);
    // changed within the minute: a writer may be about to lock it
    tmp.write("d/a.ini." + dead + "-3.tmp", "just made");
    // this process's own writer runs; a file with its id that nothing
    // changed since it began is another's (where every run gets that id)
    tmp.write("d/a.ini." + own + "-4.tmp", "being written");
    left("a.ini." + own + "-9.tmp", 10);
    // other targets' temporaries, and what only looks like one
    left("b.ini." + dead + "-0.tmp", 10);
    left("a.ini." + dead + "-0.tmp.old", 10);
    tmp.mkdirs("d/a.ini." + dead + "-5.tmp");
    ::symlink(held.c_str(), tmp.join("d/a.ini." + dead + "-6.tmp").c_str());
    ::mkfifo(tmp.join("d/a.ini." + dead + "-7.tmp").c_str(), 0600);

    std::vector<std::string> stale = {"a.ini." + dead + "-0.tmp > a.ini 4",
                                      "a.ini." + dead + "-1.tmp > a.ini 4",
                                      "a.ini." + own + "-9.tmp > a.ini 4"};
    std::sort(stale.begin(), stale.end());
    EXPECT_EQ(collected(tmp.join("d"), "a.ini"), stale);
    EXPECT_EQ(tmp.list("d").size(), 8u);

    // the removal the writers run before a write
    left("a.ini." + dead + "-8.tmp", 10);
    TempFiles::removeStale(tmp.join("d/a.ini"));
    EXPECT_EQ(tmp.list("d").size(), 8u);
    EXPECT_EQ(TempDir::read(held), "half");
}
