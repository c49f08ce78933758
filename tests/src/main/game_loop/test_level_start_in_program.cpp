// A level tested from the command line starts as a level of an episode does,
// as a level designer runs it: the program itself, headless, a fresh user
// folder each run, under a time limit. Its start events fire (the crystal
// that ends the run stands on a layer that only the level's start shows),
// and the record of such a run replays in the program without divergence. A
// level that cannot start says why in the log and ends the run with status 1
// instead of restarting for ever.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "start_warp_level.h"
#include "support/child_process.h"
#include "support/gameplay_records.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace
{

// One section with a floor, the start point on it and a crystal at the start
// point on the hidden layer "Goal"; `events` is the level's event list.
std::string hiddenGoalLevel(const std::string& events)
{
    return "HEAD\nTL:\"Start event\";\nHEAD_END\n"
           "SECTION\nSC:0;L:-200000;T:-200600;R:-199200;B:-200000;\nSECTION_END\n"
           "STARTPOINT\nID:1;X:-199904;Y:-200086;D:1;\nSTARTPOINT_END\n"
           "BLOCK\nID:1;X:-199968;Y:-200032;W:128;H:32;\nBLOCK_END\n"
           "NPC\nID:41;X:-199904;Y:-200064;D:1;LR:\"Goal\";\nNPC_END\n"
           "LAYERS\nLR:\"Default\";\nLR:\"Goal\";HD:1;\nLAYERS_END\n"
           "EVENTS_CLASSIC\n" +
           events + "EVENTS_CLASSIC_END\n";
}

using TestSupport::recordsBelow;

class LevelStartInProgram : public ::testing::Test
{
protected:
    TestSupport::TempDir dir;

    // a fresh user folder whose settings run the frames unpaced (and record
    // the gameplay when asked)
    std::string user(const std::string& name, bool record)
    {
        std::string ini = "[main]\nunlimited-framerate = 1\n";
        if (record)
            ini += "[advanced]\nrecord-gameplay-data = 1\n";
        dir.write(name + "/settings/veltrane.ini", ini);
        return dir.join(name);
    }

    // The program with these arguments; a run still there after a minute is
    // ended (status 124) and fails.
    TestSupport::ChildResult run(const std::vector<std::string>& given)
    {
        std::vector<std::string> args{"--kill-after=5", "60", VELTRANE_EXE};
        args.insert(args.end(), given.begin(), given.end());
        return TestSupport::runChild("/usr/bin/timeout", args, dir.path());
    }

    static std::string logOf(const std::string& userFolder)
    {
        std::string text;
        const fs::path logs = fs::u8path(userFolder) / "logs";
        if (fs::exists(logs))
        {
            for (const auto& e : fs::directory_iterator(logs))
                text += TestSupport::TempDir::read(e.path().u8string());
        }
        return text;
    }
};

TEST_F(LevelStartInProgram, TheStartEventsShowTheGoalAndTheRecordReplaysClean)
{
    const struct
    {
        const char* name;
        std::string events;
    } cases[] = {
        {"the level's start event", "ET:\"Level - Start\";LS:[\"Goal\"];\n"},
        {"an auto-start event",
         "ET:\"Level - Start\";\nET:\"Vorn Switch - Start\";\nET:\"Vorn Switch - End\";\n"
         "ET:\"Show the goal\";LS:[\"Goal\"];AU:1;\n"},
    };
    int n = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string name = "goal" + std::to_string(++n);
        const std::string level = dir.write(name + ".lvlx", hiddenGoalLevel(c.events));
        const std::string recording = user(name + "-user", true);
        const TestSupport::ChildResult r = run({"--user-directory", recording, level});
        ASSERT_EQ(r.status, 0) << "the crystal never showed\n" << r.out << r.err;

        const std::vector<std::string> records = recordsBelow(recording);
        ASSERT_EQ(records.size(), 1u) << "one run of the level, won at its first try";
        const TestSupport::ChildResult replay =
            run({"--user-directory", user(name + "-replay", false), records[0], level});
        EXPECT_EQ(replay.status, 0) << replay.out << replay.err;
        EXPECT_NE(replay.out.find("did not diverge"), std::string::npos) << replay.out << replay.err;
    }
}

TEST_F(LevelStartInProgram, ALevelThatCannotStartSaysWhyAndEndsWithStatusOne)
{
    const std::string warps = dir.write("warps.lvlx", StartWarpLevel::text());
    const std::string noStart = dir.write("no-start.lvlx", StartWarpLevel::withoutStartPoint());
    const struct
    {
        const char* name;
        std::vector<std::string> args;
        std::string says;
    } cases[] = {
        {"a start warp beyond the level's three",
         {"-w", "9", warps},
         "Can't start the level because of an invalid entrance warp 9 was specified.\n"
         "Total warp entries: 3\n\nFile: " +
             warps},
        {"no start point and no start warp",
         {noStart},
         "Can't start the level because of no available start points placed or entrance warp specified.\n\n"
         "File: " +
             noStart},
    };
    int n = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string folder = user("failed" + std::to_string(++n), false);
        std::vector<std::string> args{"--user-directory", folder};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const TestSupport::ChildResult r = run(args);
        EXPECT_EQ(r.status, 1) << r.out << r.err;
        const std::string logged = logOf(folder);
        EXPECT_NE(logged.find("Message: " + c.says), std::string::npos) << logged;
    }
}

// A test whose player dies ends as a level of an episode does, through the
// death rules, and then offers its restart in the test's end menu: without a
// display nobody can choose, so the run ends (instead of restarting for
// ever), and its one record ends where the player died, with no exit code.
TEST_F(LevelStartInProgram, ATestWhosePlayerDiesEndsWithoutADisplayInsteadOfRestarting)
{
    // warp 3 leads into a section without a floor
    const std::string warps = dir.write("warps.lvlx", StartWarpLevel::text());
    const std::string folder = user("death", true);
    const TestSupport::ChildResult r = run({"--user-directory", folder, "-w", "3", warps});
    ASSERT_EQ(r.status, 0) << r.out << r.err;

    const std::vector<std::string> records = recordsBelow(folder);
    ASSERT_EQ(records.size(), 1u) << "one run of the level";
    const std::string record = TestSupport::TempDir::read(records[0]);
    EXPECT_NE(record.find("\r\nEnd\r\nLevelBeatCode 0\r\n"), std::string::npos)
        << record.substr(record.size() > 200 ? record.size() - 200 : 0);
}

} // namespace
