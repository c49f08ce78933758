// Replacing files whole: temporary files left by killed saves, and files that
// take their names together.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "save_atomic_file.h"
#include "support/stale_files.h"
#include "support/temp_dir.h"

using FileFormats::SaveFileBatch;
using FileFormats::SaveFileWrite;
using FileFormats::writeSaveFileAtomic;
using TestSupport::TempDir;

// The next save of a file removes the temporaries killed saves of that file
// left: those nobody holds and nothing changed for a while, whatever process
// id their names carry (an id tells nothing of a writer in another
// process-id namespace or on another machine).
TEST(SaveAtomicFile, TemporariesOfKilledSavesAreRemovedByTheNextSave)
{
    TempDir tmp;
    const std::string path = tmp.write("save/slot1.savx", "old");
    const std::string dead = TestSupport::deadProcessId();
    const std::string alive = std::to_string(::getppid());
    for (const std::string& name : {"slot1.savx." + dead + "-0.tmp", "slot1.savx." + dead + "-17.tmp",
                                    "slot1.savx." + alive + "-3.tmp"})
        TestSupport::ageFile(tmp.write("save/" + name, "half"));
    // a save still writing (its writer holds it), one just begun, other
    // files' temporaries and look-alikes stay
    const std::string running = tmp.write("save/slot1.savx." + dead + "-4.tmp", "running");
    TestSupport::ageFile(running);
    const TestSupport::HeldFile writer(running);
    tmp.write("save/slot1.savx." + dead + "-5.tmp", "just begun");
    TestSupport::ageFile(tmp.write("save/slot2.savx." + dead + "-0.tmp", "other file"));
    TestSupport::ageFile(tmp.write("save/slot1.savx." + dead + "-x.tmp", "not ours"));
    tmp.write("save/slot1.savx.backup", "user's");

    ASSERT_EQ(writeSaveFileAtomic(path, "new"), SaveFileWrite::ok);
    EXPECT_EQ(TempDir::read(path), "new");
    std::vector<std::string> kept = {
        "slot1.savx",
        "slot1.savx." + dead + "-4.tmp",
        "slot1.savx." + dead + "-5.tmp",
        "slot1.savx." + dead + "-x.tmp",
        "slot1.savx.backup",
        "slot2.savx." + dead + "-0.tmp",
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
