// What killed writes left in the folders the program writes, as a new start
// of the program finds it: "veltrane -u <folder>" run headless. Only the
// temporaries of its own writers' files that nobody holds and nothing changed
// for a while are collected; one another instance still writes (whatever
// process-id namespace either runs in), one just begun, the finished files
// and every other name stay.

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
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

// The names in a folder, sorted.
std::vector<std::string> namesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::u8path(folder)))
        names.push_back(e.path().filename().u8string());
    std::sort(names.begin(), names.end());
    return names;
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

// A record keeps what its lines brought to the disk frame by frame, so the
// one a killed run was writing gets its name; one that holds nothing goes.
TEST(StaleTemporaries, AStartNamesTheRecordAKilledRunWasWriting)
{
    TestSupport::TempDir dir;
    const std::string dead = TestSupport::deadProcessId();
    const std::string cut = "Header\r\nRecordVersion 3\r\n";
    for (const std::string folder : {"gameplay-records/", "gameplay-records/somepack/"})
    {
        SCOPED_TRACE(folder);
        const std::string at = dir.join(c_user + folder);
        const auto left = [&](const std::string& name, const std::string& text)
        {
            const std::string path = dir.write(c_user + folder + name, text);
            TestSupport::ageFile(path);
            return path;
        };
        const std::string killed = left("a_1_2026-12-19_11-00-00.rec." + dead + "-0.tmp", cut);
        const std::string empty = left("a_1_2026-12-19_11-00-01.rec." + dead + "-0.tmp", "");
        const std::string running = left("a_1_2026-12-19_11-00-02.rec." + dead + "-0.tmp", cut);
        const std::string begun =
            dir.write(c_user + folder + "a_1_2026-12-19_11-00-03.rec." + dead + "-0.tmp", cut);
        const std::string taken =
            dir.write(c_user + folder + "a_1_2026-12-19_11-00-04.rec", "another record");
        const std::string beside = left("a_1_2026-12-19_11-00-04.rec." + dead + "-0.tmp", cut);
        const std::string notes = left("notes.txt." + dead + "-0.tmp", "keep");
        const TestSupport::HeldFile writer(running);

        const TestSupport::ChildResult r =
            TestSupport::runChild(VELTRANE_EXE, {"--user-directory", dir.join("user")}, dir.path());
        EXPECT_EQ(r.status, 0) << r.out << r.err;

        EXPECT_FALSE(exists(killed));
        EXPECT_EQ(TestSupport::TempDir::read(at + "a_1_2026-12-19_11-00-00.rec"), cut);
        EXPECT_FALSE(exists(empty));
        EXPECT_FALSE(exists(at + "a_1_2026-12-19_11-00-01.rec"));
        for (const std::string& path : {running, begun, beside, notes})
            EXPECT_TRUE(exists(path)) << path.substr(at.size());
        EXPECT_FALSE(exists(at + "a_1_2026-12-19_11-00-02.rec"));
        EXPECT_FALSE(exists(at + "a_1_2026-12-19_11-00-03.rec"));
        EXPECT_EQ(TestSupport::TempDir::read(taken), "another record");
    }
}

// The temporary in `folder` that holds `text` while `child` runs: what its
// writer made there and has written so far; empty when the child ended first.
std::string temporaryHolding(const std::string& folder, const std::string& text, pid_t child)
{
    const int watch = inotify_init1(IN_CLOEXEC);
    if (watch < 0 || inotify_add_watch(watch, folder.c_str(), IN_CREATE | IN_MODIFY) < 0)
    {
        ADD_FAILURE() << "cannot watch " << folder;
        return std::string();
    }
    // the child's end wakes the wait too, where the system can say so
    const int ended = static_cast<int>(syscall(SYS_pidfd_open, child, 0));
    std::string found;
    for (;;)
    {
        for (const std::string& name : namesIn(folder))
        {
            const bool temporary = name.size() > 4 && name.compare(name.size() - 4, 4, ".tmp") == 0;
            if (temporary && TestSupport::TempDir::read(folder + name).find(text) != std::string::npos)
                found = folder + name;
        }
        if (!found.empty())
            break;
        pollfd waits[2] = {{watch, POLLIN, 0}, {ended, POLLIN, 0}};
        // (a minute guards against a child that hangs: the test fails then)
        if (poll(waits, ended >= 0 ? 2 : 1, 60000) <= 0 || (waits[1].revents & POLLIN))
            break;
        char events[4096];
        if (read(watch, events, sizeof(events)) < 0)
            break;
    }
    close(watch);
    if (ended >= 0)
        close(ended);
    return found;
}

// Instance A plays a level and writes its record; B starts on the same user
// folder, in the same process-id namespace or in one of its own (as a
// sandboxed or containerised copy runs, or one on another machine sharing the
// folder), while A's record has not changed for minutes (its game paused). B
// must not take A's record for one a killed run left: A's record ends whole
// under its name.
TEST(StaleTemporaries, ARecordAnotherInstanceStillWritesStaysWhereverTheStartRuns)
{
    TestSupport::TempDir dir;
    const std::string user = dir.join("user");
    dir.write("user/settings/veltrane.ini", "[advanced]\nrecord-gameplay-data = 1\n");
    const std::string records = dir.mkdirs("user/gameplay-records/veltrane") + "/";
    // the player stands on a floor until the program is asked to quit
    const std::string level =
        dir.write("stand.lvlx", "HEAD\nTL:\"Stand\";\nHEAD_END\nSECTION\n"
                                "SC:0;L:-200000;T:-200600;R:-199200;B:-200000;\nSECTION_END\n"
                                "STARTPOINT\nID:1;X:-199904;Y:-200086;D:1;\nSTARTPOINT_END\n"
                                "BLOCK\nID:1;X:-199968;Y:-200032;W:256;H:32;\nBLOCK_END\n");

    const std::vector<std::string> b = {VELTRANE_EXE, "--user-directory", user, "--export-lang"};
    std::vector<std::string> ownNamespace = {"--pid", "--fork", "--mount-proc"};
    ownNamespace.insert(ownNamespace.end(), b.begin(), b.end());
    const bool canUnshare =
        std::filesystem::exists("/usr/bin/unshare") &&
        TestSupport::runChild("/usr/bin/unshare", {"--pid", "--fork", "--mount-proc", "/bin/true"},
                              dir.path())
                .status == 0;
    struct Way
    {
        const char* name;
        std::string exe;
        std::vector<std::string> args;
    };
    std::vector<Way> ways = {{"in the same namespace", b[0], {b.begin() + 1, b.end()}}};
    if (canUnshare)
        ways.push_back({"in a process-id namespace of its own", "/usr/bin/unshare", ownNamespace});

    for (const Way& way : ways)
    {
        SCOPED_TRACE(way.name);
        TestSupport::StartedChild a(VELTRANE_EXE, {"--user-directory", user, level},
                                    TestSupport::ownEnvironment(), dir.path());
        // (a record that no frame reached would go at A's end)
        const std::string written = temporaryHolding(records, "\r\n 0 \r\nStatus\r\n", a.pid());
        ASSERT_FALSE(written.empty()) << "no record was begun";
        // A is held still (its record unchanged, as in a pause) while B starts
        ASSERT_EQ(kill(a.pid(), SIGSTOP), 0);
        int stopped = 0;
        ASSERT_EQ(waitpid(a.pid(), &stopped, WUNTRACED), a.pid());
        TestSupport::ageFile(written);

        const TestSupport::ChildResult started = TestSupport::runChild(way.exe, way.args, dir.path());
        EXPECT_EQ(started.status, 0) << started.err;
        EXPECT_TRUE(exists(written)) << "B removed A's record";

        kill(a.pid(), SIGCONT);
        kill(a.pid(), SIGTERM);
        const TestSupport::ChildResult ended = a.wait();
        EXPECT_EQ(ended.status, 0) << ended.err;
        const std::vector<std::string> left = namesIn(records);
        ASSERT_EQ(left.size(), 1u);
        const std::string temporary = written.substr(records.size());
        EXPECT_EQ(left[0], temporary.substr(0, temporary.find(".rec.") + 4));
        const std::string text = TestSupport::TempDir::read(records + left[0]);
        EXPECT_NE(text.find("\r\nEnd\r\nLevelBeatCode "), std::string::npos);
        for (const std::string& name : left)
            std::remove((records + name).c_str());
    }
    if (!canUnshare)
        GTEST_SKIP()
            << "no process-id namespace can be made here (unshare --pid): only the same namespace ran";
}

} // namespace
