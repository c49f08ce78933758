// Records the program writes as it plays, on a disk that refuses them:
// "veltrane --verbose -u <folder> level" run headless with gameplay records
// on, its files limited as a full disk limits them, or its records folder
// read-only. A record that cannot be written, or stops being written, is said
// once with its file and the reason; nothing empty is left under a record's
// name, and what reached the disk after a whole header stays a record that
// replays as far as it goes.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/read_only_folder.h"
#include "support/temp_dir.h"

namespace
{

class RecordsInProgram : public ::testing::Test
{
protected:
    TestSupport::TempDir dir;
    std::string user, records, level;

    void SetUp() override
    {
        user = dir.join("user");
        records = user + "/gameplay-records/veltrane/";
        dir.write("user/settings/veltrane.ini",
                  "[main]\nunlimited-framerate = 1\n[advanced]\nrecord-gameplay-data = 1\n");
        // no ground: the player falls out at once and the test ends by itself
        level = dir.write("fall.lvlx", "HEAD\nTL:\"Fall\";\nHEAD_END\nSECTION\n"
                                       "SC:0;L:-200000;T:-200600;R:-199200;B:-200000;\nSECTION_END\n"
                                       "STARTPOINT\nID:1;X:-199904;Y:-200086;D:1;\nSTARTPOINT_END\n");
    }

    std::vector<std::string> recordFolder() const { return dir.list("user/gameplay-records/veltrane"); }

    static size_t countOf(const std::string& text, const std::string& what)
    {
        size_t n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            n++;
        return n;
    }
};

TEST_F(RecordsInProgram, ARecordTheDiskCannotTakeIsSaidOnceAndLeavesNothingEmpty)
{
    // what a disk with room for all of it keeps
    const TestSupport::ChildResult whole =
        TestSupport::runChild(VELTRANE_EXE, {"--user-directory", user, level}, dir.path());
    ASSERT_EQ(whole.status, 0) << whole.err;
    ASSERT_EQ(recordFolder().size(), 1u);
    const std::string good = TestSupport::TempDir::read(records + recordFolder()[0]);
    // (the first frame's records begin with its number)
    const size_t firstFrame = good.find("\r\n 0");
    ASSERT_NE(firstFrame, std::string::npos);
    std::filesystem::remove_all(std::filesystem::u8path(records));

    struct Case
    {
        const char* name;
        rlim_t room; // the bytes the disk takes of a file
        const char* says;
        bool kept;
    };
    const Case cases[] = {
        {"a full disk", 0, "Warning: Gameplay record not saved: File too large (", false},
        {"room for half its header", firstFrame / 2, "Warning: Gameplay record not saved: File too large (",
         false},
        {"room for its header and some frames", (firstFrame + good.size()) / 2,
         "Warning: Gameplay record cut short: File too large (", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const TestSupport::ChildResult r = TestSupport::runChildWithFileSizeLimit(
            VELTRANE_EXE, {"--verbose", "--user-directory", user, level}, c.room);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(countOf(r.err, "Gameplay record"), 1u) << r.err;
        const size_t said = r.err.find(c.says + records + "fall_");
        EXPECT_NE(said, std::string::npos) << r.err;

        const std::vector<std::string> left = recordFolder();
        if (!c.kept)
        {
            EXPECT_TRUE(left.empty()) << left.front();
            continue;
        }
        // the record keeps its name and what reached the disk, and says so
        ASSERT_EQ(left.size(), 1u);
        EXPECT_NE(r.err.find(records + left[0] + ")", said), std::string::npos) << r.err;
        const std::string cut = TestSupport::TempDir::read(records + left[0]);
        EXPECT_EQ(cut.size(), c.room);
        EXPECT_EQ(cut.rfind("Header\r\nRecordVersion ", 0), 0u);
        const TestSupport::ChildResult replay = TestSupport::runChild(
            VELTRANE_EXE, {"--user-directory", dir.join("replayer"), records + left[0], level}, dir.path());
        EXPECT_EQ(replay.status, 3) << replay.out << replay.err;
        EXPECT_NE(replay.out.find("CUT SHORT"), std::string::npos) << replay.out;
        std::filesystem::remove_all(std::filesystem::u8path(records));
    }
}

TEST_F(RecordsInProgram, ARecordThatCannotBeMadeIsSaidOnceWithItsReason)
{
    // a plain file where the records folder belongs
    dir.write("user/gameplay-records/veltrane", "not a folder");
    TestSupport::ChildResult r =
        TestSupport::runChild(VELTRANE_EXE, {"--verbose", "--user-directory", user, level}, dir.path());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(countOf(r.err, "Gameplay record"), 1u) << r.err;
    const std::string folder = records.substr(0, records.size() - 1);
    EXPECT_NE(r.err.find("Warning: Gameplay record not saved: File exists (" + folder + ")"),
              std::string::npos)
        << r.err;
    std::filesystem::remove(std::filesystem::u8path(user + "/gameplay-records/veltrane"));

    // a read-only records folder
    dir.mkdirs("user/gameplay-records/veltrane");
    const TestSupport::ReadOnlyFolder locked(records);
    if (!locked.ok())
        GTEST_SKIP() << "this user writes into a read-only folder";
    r = TestSupport::runChild(VELTRANE_EXE, {"--verbose", "--user-directory", user, level}, dir.path());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(countOf(r.err, "Gameplay record"), 1u) << r.err;
    const size_t said = r.err.find("Warning: Gameplay record not saved: ");
    ASSERT_NE(said, std::string::npos) << r.err;
    EXPECT_NE(r.err.find(" (" + records + "fall_", said), std::string::npos) << r.err;
    EXPECT_TRUE(recordFolder().empty());
}

} // namespace
