// Replacing files whole: temporary files left by killed saves, and files that
// take their names together.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "save_atomic_file.h"
#include "support/temp_dir.h"

using FileFormats::SaveFileBatch;
using FileFormats::SaveFileWrite;
using FileFormats::writeSaveFileAtomic;
using TestSupport::TempDir;

namespace
{

// An id no process can have: process ids stay below the system's pid_max.
long deadProcessId()
{
    long max = 4194304;
    std::ifstream in("/proc/sys/kernel/pid_max");
    in >> max;
    return max;
}

} // namespace

TEST(SaveAtomicFile, TemporariesOfKilledSavesAreRemovedByTheNextSave)
{
    TempDir tmp;
    const std::string path = tmp.write("save/slot1.savx", "old");
    const std::string dead = std::to_string(deadProcessId());
    const std::string alive = std::to_string(::getppid());
    tmp.write("save/slot1.savx." + dead + "-0.tmp", "half");
    tmp.write("save/slot1.savx." + dead + "-17.tmp", "half");
    // a save still running elsewhere, other files' temporaries and look-alikes stay
    tmp.write("save/slot1.savx." + alive + "-3.tmp", "running");
    tmp.write("save/slot2.savx." + dead + "-0.tmp", "other file");
    tmp.write("save/slot1.savx." + dead + "-x.tmp", "not ours");
    tmp.write("save/slot1.savx.backup", "user's");

    ASSERT_EQ(writeSaveFileAtomic(path, "new"), SaveFileWrite::ok);
    EXPECT_EQ(TempDir::read(path), "new");
    std::vector<std::string> kept = {
        "slot1.savx",        "slot1.savx." + alive + "-3.tmp", "slot1.savx." + dead + "-x.tmp",
        "slot1.savx.backup", "slot2.savx." + dead + "-0.tmp",
    };
    std::vector<std::string> left = tmp.list("save");
    std::sort(kept.begin(), kept.end());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, kept);
}

TEST(SaveAtomicFile, BatchedFilesTakeTheirNamesOnlyAtCommit)
{
    TempDir tmp;
    const std::string level = tmp.write("ep/a.lvl", "old level");
    const std::string sidecar = tmp.write("ep/a.lvl.meta", "old bookmarks");
    const std::string gone = tmp.write("ep/b.meta", "stale");
    {
        SaveFileBatch batch;
        ASSERT_EQ(writeSaveFileAtomic(level, "new level"), SaveFileWrite::ok);
        ASSERT_EQ(writeSaveFileAtomic(sidecar, "new bookmarks"), SaveFileWrite::ok);
        batch.removeAtCommit(gone);
        // until the commit both old files stand
        EXPECT_EQ(TempDir::read(level), "old level");
        EXPECT_EQ(TempDir::read(sidecar), "old bookmarks");
        EXPECT_EQ(tmp.list("ep").size(), 5u);
        EXPECT_TRUE(batch.commit());
    }
    EXPECT_EQ(TempDir::read(level), "new level");
    EXPECT_EQ(TempDir::read(sidecar), "new bookmarks");
    EXPECT_EQ(tmp.list("ep"), (std::vector<std::string>{"a.lvl", "a.lvl.meta"}));

    // a batch given up (the second write failed) leaves both old files and no temporaries
    {
        SaveFileBatch batch;
        ASSERT_EQ(writeSaveFileAtomic(level, "newer level"), SaveFileWrite::ok);
        EXPECT_EQ(writeSaveFileAtomic(tmp.join("missing/a.meta"), "x"), SaveFileWrite::cannot_open);
    }
    EXPECT_EQ(TempDir::read(level), "new level");
    EXPECT_EQ(tmp.list("ep"), (std::vector<std::string>{"a.lvl", "a.lvl.meta"}));

    // without a batch the file is replaced at once
    ASSERT_EQ(writeSaveFileAtomic(level, "plain"), SaveFileWrite::ok);
    EXPECT_EQ(TempDir::read(level), "plain");
}
