// The fail counter file: a new slot's file, the records read back, files of
// another kind or cut short, names too long to match their level, and a
// replay that counts without writing.
#include <gtest/gtest.h>

#include <string>

#include "AppPath/app_path.h"
#include "FileUtils/files.h"
#include "config/config.h"
#include "main/game_flow/fail_counter.h"
#include "globals/globals.h"
#include "support/temp_dir.h"

namespace
{

std::string readAll(const std::string& path)
{
    Files::Data d = Files::load_file(path.c_str());
    // A negative byteCount marks a failed load. The helper then returns an empty string, so a
    // missing file fails a size check such as 104 instead of breaking the test run.
    if (d.byteCount < 0)
        return std::string();
    return std::string(reinterpret_cast<const char*>(d.buffer), static_cast<size_t>(d.byteCount));
}

void writeAll(const std::string& path, const std::string& bytes)
{
    // An ASSERT macro of gtest returns from the function it stands in, which must be void. A
    // failed open therefore ends this helper but not the test that called it.
    FILE* f = Files::utf8_fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// Builds the file's four-byte integers, lowest byte first: 11 gives 0B 00 00 00. The cast to
// uint32_t lets the shifts work on the bit pattern of a negative number, so -5 gives FB FF FF FF.
std::string intLE(int32_t v)
{
    std::string s;
    for (int i = 0; i < 4; i++)
        s.push_back(static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF));
    return s;
}

class FailCounterTest : public ::testing::Test
{
protected:
    TestSupport::TempDir dir;
    std::string path;

    // gDeathCounter is a global shared between tests, so quit() comes first to drop what an
    // earlier test left, and then the path is set. Tests that reopen the file repeat this order:
    // quit(), path, TryLoadStats().
    void SetUp() override
    {
        gDeathCounter.quit();
        path = dir.join("fails-1.rip");
        gDeathCounter.path = path;
        g_config.enable_fails_tracking = true;
        FileNameFull = "meadow.lvlx";
    }
    void TearDown() override
    {
        gDeathCounter.quit();
        g_config.enable_fails_tracking = false;
        FileNameFull.clear();
    }
};

} // namespace

TEST_F(FailCounterTest, ANewSlotFileGetsTheHeaderAndOneRecordPerLevel)
{
    ASSERT_TRUE(gDeathCounter.TryLoadStats());
    // 104 bytes is a file without records: a 4-byte version, 96 further header bytes and a 4-byte
    // record count.
    EXPECT_EQ(readAll(path).size(), 104u);

    gDeathCounter.MarkDeath(true);
    // The record adds its name length (4), the 11 letters of meadow.lvlx, 2 more bytes and the
    // count (4), which makes 125. The file has already grown when MarkDeath(true) returns.
    EXPECT_EQ(readAll(path).size(), 104u + 4 + 11 + 2 + 4);
    gDeathCounter.MarkDeath(true);
    FileNameFull = "cave.lvlx";
    gDeathCounter.MarkDeath(true);
    // Two fails in the meadow and one in the cave make a total of 3, while levelFails follows the
    // level that failed last.
    EXPECT_EQ(gDeathCounter.totalFails, 3);
    EXPECT_EQ(gDeathCounter.levelFails, 1);

    gDeathCounter.quit();
    gDeathCounter.path = path;
    ASSERT_TRUE(gDeathCounter.TryLoadStats());
    ASSERT_EQ(gDeathCounter.records.size(), 2u);
    EXPECT_EQ(gDeathCounter.records[0].levelName, "meadow.lvlx");
    EXPECT_EQ(gDeathCounter.records[0].count, 2);
    EXPECT_EQ(gDeathCounter.records[1].count, 1);
}

TEST_F(FailCounterTest, FailsAreCountedOnlyWithTrackingOn)
{
    ASSERT_TRUE(gDeathCounter.TryLoadStats());
    g_config.enable_fails_tracking = false;
    gDeathCounter.MarkDeath(true);
    EXPECT_TRUE(gDeathCounter.records.empty());
    // This flag makes fails count although the setting is off. TearDown does not restore it, so
    // the test must clear it itself.
    gEnableDemoCounterByVC = true;
    gDeathCounter.MarkDeath(true);
    gEnableDemoCounterByVC = false;
    EXPECT_EQ(gDeathCounter.records.size(), 1u);
}

TEST_F(FailCounterTest, FilesOfAnotherKindOrCutShort)
{
    // The header stops at byte 100, just before the record count, so that a case can add its own
    // count or leave it out.
    const std::string header = intLE(9) + std::string(96, '\0');
    const std::string rec = intLE(11) + "meadow.lvlx" + std::string(2, '\0') + intLE(5);
    struct Case
    {
        const char* name;
        std::string bytes;
        bool loads;
        size_t records;
        bool fileKept;
    };
    // The older file has 104 bytes, so it is its version that gets it refused. In the damaged
    // files the records read before the bad spot are kept: a count of 1000000 over two records
    // gives 2, and a name cut after "mea" gives 1.
    const Case cases[] = {
        {"older version, left alone", intLE(4) + std::string(100, '\0'), false, 0, true},
        {"too short: rewritten empty", std::string(20, 'x'), true, 0, false},
        {"no record count", header, true, 0, true},
        {"count larger than the records", header + intLE(1000000) + rec + rec, true, 2, true},
        {"record cut in its name", header + intLE(2) + rec + intLE(11) + "mea", true, 1, true},
        {"negative name length", header + intLE(1) + intLE(-5) + rec, true, 0, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        gDeathCounter.quit();
        gDeathCounter.path = path;
        writeAll(path, c.bytes);
        EXPECT_EQ(gDeathCounter.TryLoadStats(), c.loads);
        EXPECT_EQ(gDeathCounter.enabled, c.loads);
        EXPECT_EQ(gDeathCounter.records.size(), c.records);
        if (c.fileKept)
            EXPECT_EQ(readAll(path), c.bytes);
        else
            EXPECT_EQ(readAll(path).size(), 104u);
    }
}

TEST_F(FailCounterTest, ANameLongerThanTheLimitIsReadCutAndNoLongerMatches)
{
    // Reading keeps 150 of the 200 letters. The cut name differs from FileNameFull, so the next
    // fail opens a second record that starts at 1.
    const std::string longName(200, 'n');
    FileNameFull = longName;
    ASSERT_TRUE(gDeathCounter.TryLoadStats());
    gDeathCounter.MarkDeath(true);

    gDeathCounter.quit();
    gDeathCounter.path = path;
    ASSERT_TRUE(gDeathCounter.TryLoadStats());
    ASSERT_EQ(gDeathCounter.records.size(), 1u);
    EXPECT_EQ(gDeathCounter.records[0].levelName, longName.substr(0, 150));
    gDeathCounter.MarkDeath(true);
    EXPECT_EQ(gDeathCounter.records.size(), 2u);
    EXPECT_EQ(gDeathCounter.levelFails, 1);
}

TEST_F(FailCounterTest, AnUnwritableFolderDisablesTheCounter)
{
    // The parent folders do not exist, so the new file cannot be created. The load then reports
    // false, and later fails leave no records.
    gDeathCounter.path = dir.join("missing/folder/fails-1.rip");
    EXPECT_FALSE(gDeathCounter.TryLoadStats());
    EXPECT_FALSE(gDeathCounter.enabled);
    gDeathCounter.MarkDeath(true);
    EXPECT_TRUE(gDeathCounter.records.empty());
}

// A replayed run counts its fails as the recorded run did, in memory only:
// no file is made or rewritten, and the user's counts stay as they were.
TEST_F(FailCounterTest, AReplayCountsInMemoryAndLeavesTheFileAsItWas)
{
    const struct
    {
        const char* name;
        bool exists;
        std::string bytes;
        int32_t fails; // of the level after one more
    } cases[] = {
        {"no file yet", false, "", 1},
        {"a file too short to hold counts", true, intLE(9), 1},
        {"the user's counts", true, DeathCounter::encode({{"meadow.lvlx", 4}}), 5},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        gDeathCounter.quit();
        gDeathCounter.path = path;
        Files::deleteFile(path);
        if (c.exists)
            writeAll(path, c.bytes);
        // The switch must be on before TryLoadStats(), because loading is what creates a missing
        // file or rewrites a short one. The stored 4 still loads, so one more fail gives 5 in
        // memory.
        AppPathManager::setUserDataReadOnly(true);
        EXPECT_TRUE(gDeathCounter.TryLoadStats());
        gDeathCounter.MarkDeath(true);
        EXPECT_EQ(gDeathCounter.levelFails, c.fails);
        AppPathManager::setUserDataReadOnly(false);
        EXPECT_EQ(Files::fileExists(path), c.exists);
        if (c.exists)
        {
            EXPECT_EQ(readAll(path), c.bytes);
        }
    }
}
