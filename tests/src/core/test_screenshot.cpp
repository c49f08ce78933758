// Screenshots: the timed names, the PNG written from the target's pixels, and
// the files that must never be replaced, in a private folder.
#include <FreeImage.h>
#include <gtest/gtest.h>

#include "AppPath/app_path.h"
#include "Graphics/graphics_funcs.h"
#include "support/null_platform.h"
#include "core/screenshot.h"
#include "support/stale_files.h"
#include "support/temp_dir.h"
#include "support/test_folders.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

std::tm s_now{};

std::tm fixedTime()
{
    return s_now;
}

// Clears the whole structure first, so no field survives from an earlier call. tm_year counts from
// 1900 and tm_mon from 0, so month 11 appears as 12 in the names.
void setTime(int hour, int minute, int second)
{
    s_now = std::tm{};
    s_now.tm_year = 2026 - 1900;
    s_now.tm_mon = 11;
    s_now.tm_mday = 19;
    s_now.tm_hour = hour;
    s_now.tm_min = minute;
    s_now.tm_sec = second;
}

// Does the work in the caller's thread, so a test can look at the folder right after makeShot. The
// runner owns the job it is handed and must delete it.
void runAtOnce(Screenshots::ShotJob_t* job)
{
    Screenshots::saveAndReport(*job);
    delete job;
}

std::vector<std::string> s_shown;
void recordShown(const char* text, int, int, QzColor)
{
    s_shown.push_back(text);
}

// A 3 × 2 target: red, green, blue on the top row, white, black, half-grey below.
class PatternRender_t : public NullRender_t
{
public:
    // Tests clear this to take the path where no renderer is ready.
    bool working = true;
    bool isWorking() override { return working; }
    void getScreenPixelsRGBA(int, int, int w, int h, uint8_t* pixels) override
    {
        static const uint8_t rows[2][3][4] = {{{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}},
                                              {{255, 255, 255, 255}, {0, 0, 0, 255}, {128, 128, 128, 128}}};
        // Rows are packed at 4 bytes a pixel, top row first: in a 3 by 2 target, pixel (2,1)
        // starts at byte 4 * (1 * 3 + 2) = 20 of 24. The remainders repeat the pattern for a
        // larger target, and a width of 0 writes nothing.
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++)
                std::copy(rows[y % 2][x % 3], rows[y % 2][x % 3] + 4, pixels + 4 * (y * w + x));
    }
};

class ScreenshotTest : public ::testing::Test
{
protected:
    TestSupport::TempDir tmp;
    PatternRender_t render;
    AbstractRender_t* savedRender = nullptr;

    static void SetUpTestSuite() { GraphicsHelps::initFreeImage(); }

    void SetUp() override
    {
        TestSupport::useTestUserFolder(tmp);
        Screenshots::s_localTime = fixedTime;
        Screenshots::s_runJob = runAtOnce;
        savedRender = g_render;
        g_render = &render;
        // Set again for every test, because one of them changes the width to 0.
        AbstractRender_t::ScaleWidth = 3;
        AbstractRender_t::ScaleHeight = 2;
        // a call in another second starts the same-second counter afresh
        setTime(0, 0, 59);
        // The name is thrown away; only the effect on the counter matters. No test body uses
        // second 59, so its first name starts without a number.
        Screenshots::shoot_getTimedString("", "png");
    }

    void TearDown() override
    {
        // g_render points at a member of this fixture, so it must be put back before the fixture
        // is destroyed.
        g_render = savedRender;
        Screenshots::s_localTime = nullptr;
        Screenshots::s_runJob = nullptr;
        AppPathManager::resetForTesting();
    }

    static std::string folder() { return AppPathManager::screenshotsDir(); }

    static std::vector<std::string> files()
    {
        std::vector<std::string> out;
        std::error_code ec;
        // With the error code passed in, a missing folder gives an empty list instead of an
        // exception; tests that remove the folder rely on this.
        for (const auto& e : std::filesystem::directory_iterator(folder(), ec))
            out.push_back(e.path().filename().string());
        // Directory order is unspecified, so the names are sorted to be comparable with a fixed
        // list.
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(ScreenshotTest, TimedNamesCountFurtherNamesWithinTheSameSecond)
{
    struct Case
    {
        int h, m, s;
        const char* name;
    };
    const Case cases[] = {
        {12, 30, 5, "dir/Scr_2026-12-19_12-30-05.png"},
        {12, 30, 5, "dir/Scr_2026-12-19_12-30-05_(1).png"},
        {12, 30, 5, "dir/Scr_2026-12-19_12-30-05_(2).png"},
        {12, 30, 6, "dir/Scr_2026-12-19_12-30-06.png"},
        // kept: only the seconds field is compared, so a minute later still counts on
        {12, 31, 6, "dir/Scr_2026-12-19_12-31-06_(1).png"},
        {9, 1, 7, "dir/Scr_2026-12-19_09-01-07.png"},
    };
    // The rows depend on their order, since each call continues from the second and the count the
    // previous one left.
    for (const Case& c : cases)
    {
        setTime(c.h, c.m, c.s);
        EXPECT_EQ(Screenshots::shoot_getTimedString("dir/", "png"), c.name);
    }
    // Same second as the last row, so the count goes on to 1 although the folder and extension
    // differ.
    setTime(9, 1, 7);
    EXPECT_EQ(Screenshots::shoot_getTimedString("", "gif"), "Scr_2026-12-19_09-01-07_(1).gif")
        << "recordings share the counter";
}

TEST_F(ScreenshotTest, TheTargetIsSavedAsAPngWithItsRowsAndColours)
{
    // Starting without the folder shows that taking a shot creates it.
    std::filesystem::remove_all(folder());
    setTime(12, 30, 5);
    AbstractRender_t::makeShot();

    ASSERT_EQ(files(), std::vector<std::string>{"Scr_2026-12-19_12-30-05.png"})
        << "no temporary file is left";
    FIBITMAP* img = GraphicsHelps::loadImage(folder() + "Scr_2026-12-19_12-30-05.png");
    ASSERT_NE(img, nullptr);
    ASSERT_EQ(FreeImage_GetWidth(img), 3u);
    ASSERT_EQ(FreeImage_GetHeight(img), 2u);

    struct Px
    {
        unsigned x, y; // from the top-left
        uint8_t r, g, b, a;
    };
    const Px expected[] = {{0, 0, 255, 0, 0, 255},     {1, 0, 0, 255, 0, 255}, {2, 0, 0, 0, 255, 255},
                           {0, 1, 255, 255, 255, 255}, {1, 1, 0, 0, 0, 255},   {2, 1, 128, 128, 128, 128}};
    for (const Px& p : expected)
    {
        SCOPED_TRACE(testing::Message() << "pixel " << p.x << "," << p.y);
        const uint8_t* px = FreeImage_GetScanLine(img, 2 - 1 - p.y) + 4 * p.x;
        EXPECT_EQ(px[FI_RGBA_RED], p.r);
        EXPECT_EQ(px[FI_RGBA_GREEN], p.g);
        EXPECT_EQ(px[FI_RGBA_BLUE], p.b);
        EXPECT_EQ(px[FI_RGBA_ALPHA], p.a);
    }
    GraphicsHelps::closeImage(img);
}

TEST_F(ScreenshotTest, AnExistingFileIsNeverReplaced)
{
    std::filesystem::create_directories(folder());
    const std::string older =
        tmp.write("user/screenshots/Scr_2026-12-19_12-30-05.png", "an earlier run's shot");
    // Guards the test itself: if the planted file lay elsewhere, no name would be taken and the
    // checks below would prove nothing.
    ASSERT_EQ(older, folder() + "Scr_2026-12-19_12-30-05.png");

    setTime(12, 30, 5);
    AbstractRender_t::makeShot();
    AbstractRender_t::makeShot();

    // The plain name belongs to the older file, so the two shots get 1 and 2. It sorts first
    // because a dot comes before an underscore.
    EXPECT_EQ(files(),
              (std::vector<std::string>{"Scr_2026-12-19_12-30-05.png", "Scr_2026-12-19_12-30-05_(1).png",
                                        "Scr_2026-12-19_12-30-05_(2).png"}));
    EXPECT_EQ(TestSupport::TempDir::read(older), "an earlier run's shot");
}

TEST_F(ScreenshotTest, TemporariesOfShotsKilledWhileWritingAreCollected)
{
    // a process that has ended, as a writer killed in the middle would have
    const pid_t child = ::fork();
    // _exit skips the exit handlers and buffered output the child inherited from the test program.
    if (child == 0)
        ::_exit(0);
    ASSERT_GT(child, 0);
    ::waitpid(child, nullptr, 0);
    // The wait above has reaped the child, so its number no longer belongs even to a zombie.
    const std::string dead = std::to_string(child), self = std::to_string(::getpid());

    std::filesystem::create_directories(folder());
    const std::vector<std::string> stale = {"Scr_2026-12-19_11-00-00.png." + dead + "-0.tmp",
                                            "Scr_2026-12-19_11-00-01.png.tmp3"};
    // Each name misses one condition for removal: its writer is alive, it lacks the Scr_ start, it
    // is a finished picture, or nothing follows its .tmp ending.
    const std::vector<std::string> kept = {"Scr_2026-12-19_11-00-02.png." + self + "-7.tmp",
                                           "notes.png." + dead + "-0.tmp", "Scr_2026-12-19_11-00-03.png",
                                           "Scr_2026-12-19_11-00-04.png.tmp"};
    // (nothing changed them for a while: their writers have stopped; the
    // one of this process is being written)
    for (const std::string& name : stale)
        TestSupport::ageFile(tmp.write("user/screenshots/" + name, "partial"));
    for (const std::string& name : kept)
    {
        const std::string path = tmp.write("user/screenshots/" + name, "keep");
        // The others are aged too, so that being recent can't be what saves them.
        if (name.find("." + self + "-") == std::string::npos)
            TestSupport::ageFile(path);
    }

    setTime(12, 30, 5);
    AbstractRender_t::makeShot();
    std::vector<std::string> expected = kept;
    expected.push_back("Scr_2026-12-19_12-30-05.png");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(files(), expected);
}

TEST_F(ScreenshotTest, NothingIsSavedWithoutARendererPixelsOrAFolder)
{
    std::filesystem::remove_all(folder());
    setTime(12, 30, 5);

    render.working = false;
    AbstractRender_t::makeShot();
    EXPECT_TRUE(files().empty()) << "renderer not working";

    render.working = true;
    AbstractRender_t::ScaleWidth = 0;
    AbstractRender_t::makeShot();
    EXPECT_TRUE(files().empty()) << "no pixels";

    // the folder's place is taken by a file: nothing is written, nothing
    // breaks, and the screen says for a few seconds that the shot was not saved
    AbstractRender_t::ScaleWidth = 3;
    std::string path = folder();
    // folder() ends in a slash, which has to go before the path can name a file.
    path.pop_back();
    // Cuts off the temporary folder and its slash, since write takes a path relative to it.
    tmp.write(path.substr(tmp.path().size() + 1), "not a folder");
    AbstractRender_t::makeShot();
    EXPECT_EQ(TestSupport::TempDir::read(path), "not a folder");
    EXPECT_TRUE(std::filesystem::is_regular_file(path));

    s_shown.clear();
    g_renderText.printScreenCenter = recordShown;
    int frames = 0;
    // Each call draws one frame and returns false once the notice is over; the limit stops the
    // loop if it never ends.
    while (drawWriteNotice() && frames < 1000)
        frames++;
    // Unhooked before the assertion below, which would leave the test early on failure.
    g_renderText.printScreenCenter = nullptr;
    ASSERT_FALSE(s_shown.empty());
    EXPECT_EQ(s_shown[0].rfind("Screenshot not saved: ", 0), 0u) << s_shown[0];
    EXPECT_NE(s_shown[0].find(path), std::string::npos) << s_shown[0];
    EXPECT_GT(frames, 60) << "shown for more than a second";
    EXPECT_LT(frames, 1000) << "and then gone";
}

TEST_F(ScreenshotTest, TheReasonGivenIsTheOneTheWriteMet)
{
    std::filesystem::create_directories(folder());
    setTime(12, 30, 5);
    Screenshots::ShotJob_t job;
    job.w = 3;
    job.h = 2;
    // 3 pixels of 4 bytes make a row of 12, and two rows make the 24 bytes assigned next.
    job.pitch = 12;
    job.pixels.assign(24, 255);

    // no file can be opened: the shot fails for that reason, which the
    // look-up for a taken name after the failed open must not replace.
    // Only the writer runs without files (the sanitizers' own checks need some).
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    // Only the soft limit drops to 0. The hard limit stays, so the process may raise the soft one
    // again without privileges.
    rlimit none = saved;
    none.rlim_cur = 0;
    std::string why;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &none), 0);
    const std::string name = Screenshots::saveShot(job, &why);
    // Restored before any check of the result, because listing the folder needs a descriptor
    // itself.
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &saved), 0);
    EXPECT_EQ(name, "");
    EXPECT_TRUE(files().empty());
    EXPECT_NE(why.find(std::strerror(EMFILE)), std::string::npos) << why;
}

} // namespace
