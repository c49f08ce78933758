// A level tested from the command line with a start warp ("-w"), as a level
// designer runs it: the program itself, headless, a fresh user folder whose
// settings record the gameplay. Where the players stand is read from the
// record's first status; the record is then replayed by the program, which
// must start it at the same warp.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "start_warp_level.h"
#include "support/child_process.h"
#include "support/gameplay_records.h"
#include "support/temp_dir.h"

namespace
{

using TestSupport::recordNumber;
using TestSupport::recordsBelow;

class StartWarpInProgram : public ::testing::Test
{
protected:
    TestSupport::TempDir dir;
    const std::string level = dir.write("warps.lvlx", StartWarpLevel::text());

    // a user folder whose settings record the gameplay (and run the frames
    // unpaced, so that the level's exit does not take seconds)
    std::string recordingUser(const std::string& name)
    {
        dir.write(name + "/settings/veltrane.ini",
                  "[main]\nunlimited-framerate = 1\n[advanced]\nrecord-gameplay-data = 1\n");
        return dir.join(name);
    }

    TestSupport::ChildResult run(const std::vector<std::string>& args)
    {
        return TestSupport::runChild(VELTRANE_EXE, args, dir.path());
    }
};

TEST_F(StartWarpInProgram, ATestRunStartsAtTheWarpsExitAndItsRecordReplaysFromThere)
{
    // a small player is 24 wide and 30 high
    double doorX, doorY, pipeX, pipeY;
    StartWarpLevel::placeAt(1, 24, 30, doorX, doorY);
    StartWarpLevel::placeAt(2, 24, 30, pipeX, pipeY);
    const struct
    {
        const char* name;
        std::vector<std::string> args;
        int startWarp;
        int players;
        // where each player stands at the first frame
        double x, y;
    } cases[] = {
        {"no start warp: the start point", {}, 0, 1, -199904, -200062},
        {"a door", {"-w", "1", "-n", "2"}, 1, 2, doorX, doorY},
        {"a pipe going up", {"-w", "2"}, 2, 1, pipeX, pipeY},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string user = recordingUser(std::string("user-w") + std::to_string(c.startWarp));
        std::vector<std::string> args{"--user-directory", user};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.push_back(level);
        const TestSupport::ChildResult r = run(args);
        ASSERT_EQ(r.status, 0) << r.out << r.err;

        const std::vector<std::string> records = recordsBelow(user);
        ASSERT_EQ(records.size(), 1u) << "one run of the level, won at its first try";
        const std::string record = TestSupport::TempDir::read(records[0]);
        bool found = false;
        EXPECT_EQ(recordNumber(record, "StartWarp", found), c.startWarp);
        EXPECT_TRUE(found);
        EXPECT_EQ(recordNumber(record, "Players", found), c.players);
        for (int p = 1; p <= c.players; p++)
        {
            const std::string n = std::to_string(p);
            EXPECT_EQ(recordNumber(record, "p" + n + "x", found), c.x) << "player " << p;
            EXPECT_TRUE(found);
            EXPECT_EQ(recordNumber(record, "p" + n + "y", found), c.y) << "player " << p;
        }

        // the replay starts where the recorded run started, or it diverges
        const TestSupport::ChildResult replay =
            run({"--user-directory", dir.join("replay-user"), records[0], level});
        EXPECT_EQ(replay.status, 0) << replay.out << replay.err;
        EXPECT_NE(replay.out.find("did not diverge"), std::string::npos) << replay.out << replay.err;
    }
}

} // namespace
