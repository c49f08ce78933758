// A legacy level and its bookmarks sidecar saved together, the save stopped at
// every step that changes the disk, in a child process that dies there as a
// killed editor would: whatever is left, the level opens whole and never
// comes back with the bookmarks of its other version.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "ff_textio.h"
#include "file_formats_dispatch.h"
#include "lvl_filedata.h"
#include "save_atomic_file.h"
#include "support/temp_dir.h"

namespace
{

int s_stopAt = 0;
int s_steps = 0;

void stopHere()
{
    if (++s_steps == s_stopAt)
        ::_exit(0);
}

LevelData version(const char* title, const char* bookmark)
{
    LevelData data;
    FileFormats::CreateLevelData(data);
    data.title = title;
    LevelBlock block = FileFormats::CreateLvlBlock();
    block.id = 4;
    data.blocks.push_back(block);
    if (bookmark)
    {
        Bookmark b;
        b.bookmark_name = bookmark;
        data.meta_data.bookmarks.push_back(b);
    }
    return data;
}

struct Opened
{
    bool ok = false;
    std::string title;
    std::vector<std::string> bookmarks;
    std::string warning;
};

Opened open(const std::string& path)
{
    Opened out;
    LevelData data;
    FileFormats::CreateLevelData(data);
    const LevelLoadCallbacks cb = QelFL_make_load_callbacks(data);
    Qel_FileFormats_misc::TextFileInput in;
    out.ok = in.open(path) && FileFormats::OpenLevelFileT(in, cb);
    out.title = data.title;
    for (const Bookmark& b : data.meta_data.bookmarks)
        out.bookmarks.push_back(b.bookmark_name);
    out.warning = data.meta_data.meta.error_message;
    return out;
}

// Saves `data` over the level in a child stopped before step `stop`; true
// when the child got that far (false: the save ended before).
bool saveStoppedAt(LevelData data, const std::string& path, int stop)
{
    const pid_t child = ::fork();
    if (child == 0)
    {
        s_stopAt = stop;
        s_steps = 0;
        FileFormats::g_saveStepHook = stopHere;
        const bool saved = FileFormats::SaveLevelFile(data, path, FileFormats::LVL_RUVO64, 64);
        ::_exit(saved ? 3 : 4);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 4) << "the save failed on its own";
    return WEXITSTATUS(status) == 0;
}

TEST(SidecarPair, ASaveStoppedAtAnyStepLeavesAPairTheReaderCanTell)
{
    struct Case
    {
        const char* what;
        const char* newBookmark; // null: the new version has none, its sidecar goes
    };
    const Case cases[] = {{"new bookmarks", "new"}, {"bookmarks removed", nullptr}};
    int ignored = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TestSupport::TempDir dir;
        const std::string path = dir.join("level.lvl");
        bool stopped = true;
        for (int stop = 1; stopped && stop < 50; stop++)
        {
            SCOPED_TRACE(stop);
            LevelData old = version("Old", "old");
            ASSERT_TRUE(FileFormats::SaveLevelFile(old, path, FileFormats::LVL_RUVO64, 64));
            stopped = saveStoppedAt(version("New", c.newBookmark), path, stop);

            const Opened got = open(path);
            ASSERT_TRUE(got.ok) << "the level is whole";
            ASSERT_TRUE(got.title == "Old" || got.title == "New") << got.title;
            if (got.title == "Old")
            {
                EXPECT_EQ(got.bookmarks, std::vector<std::string>{"old"});
            }
            else if (c.newBookmark && got.warning.empty())
            {
                EXPECT_EQ(got.bookmarks, std::vector<std::string>{c.newBookmark});
            }
            else
            {
                // the old sidecar beside the new level is left out, with the reason
                EXPECT_TRUE(got.bookmarks.empty());
                if (!got.warning.empty())
                    ignored++;
            }
        }
        EXPECT_FALSE(stopped) << "the save ended within the steps tried";
    }
    EXPECT_GT(ignored, 0) << "a stop between the two renames was met";
}

TEST(SidecarPair, ASidecarOfAnOlderSaveWithoutADigestStillCounts)
{
    TestSupport::TempDir dir;
    const std::string path = dir.join("level.lvl");
    LevelData data = version("Old", nullptr);
    ASSERT_TRUE(FileFormats::SaveLevelFile(data, path, FileFormats::LVL_RUVO64, 64));
    dir.write("level.lvl.meta", "META_BOOKMARKS\nBM:\"kept\";X:1;Y:2;\nMETA_BOOKMARKS_END\n");
    const Opened got = open(path);
    EXPECT_EQ(got.bookmarks, std::vector<std::string>{"kept"});
    EXPECT_TRUE(got.warning.empty());
}

} // namespace
