// Asset loading on the "Loader" thread and its synchronous fall-back, the
// sizable block types and the missing-assets report.
#include "game_main_fixture.h"

#include <cstdlib>

#include "Logger/logger.h"
#include "Logger/logger_sets.h"
#include "globals/physics.h"
#include "globals/setup_vars.h"
#include "globals/type_tables.h"
#include "support/test_log.h"

using GameMainTest::Fixture;

namespace
{

// Adds a log file to the fixture, because some outcomes, such as whether the loader thread ran,
// are told apart by their log lines.
class AssetLoadingTest : public Fixture
{
protected:
    TestSupport::TempDir dir;
    std::string logFile;

    void SetUp() override
    {
        Fixture::SetUp();
        logFile = TestSupport::openTestLog(dir);
    }
    void TearDown() override
    {
        // The log is closed while its folder still exists; dir is removed only when the test
        // object is destroyed.
        CloseLog();
        Fixture::TearDown();
    }
    std::string log() const { return TestSupport::TempDir::read(logFile); }

    // The loading steps in order, the loading-screen redraws left out.
    std::vector<std::string> steps() const
    {
        // Reads the record without its lock, so call it only after MainLoadAll has returned.
        // Redraws are dropped because their number depends on who draws the screen while loading.
        std::vector<std::string> out;
        for (const std::string& c : services.calls)
        {
            if (c != "loadingScreen")
                out.push_back(c);
        }
        return out;
    }
};

// Loads twice, first with the thread and then without, and compares steps, block table and
// physics. Each result is wiped in between, or the second run could pass on what the first left
// behind.
TEST_F(AssetLoadingTest, ThreadedAndDirectLoadingGiveTheSameResult)
{
    BlockIsSizable.fill(false);
    Physics = Physics_t();
    MainLoadAll();
    const std::vector<std::string> threaded = steps();
    EXPECT_TRUE(g_AssetsLoaded);
    EXPECT_FALSE(LoadingInProcess);
    EXPECT_TRUE(BlockIsSizable[579]);
    const float jumpSpeed = Physics.JumpSpeed;
    EXPECT_NE(jumpSpeed, 0.0f);
    EXPECT_EQ(loaderCaption(), "Load: Finishing...");
    EXPECT_NE(log().find("Loading thread was exited with 0 code."), std::string::npos);
    EXPECT_FALSE(window.title.empty());

    services.calls.clear();
    BlockIsSizable.fill(false);
    Physics = Physics_t();
    g_AssetsLoaded = false;
    // Forces the fall-back: the steps then run on the calling thread, in the same order.
    setLoaderThreadsAllowed(false);
    MainLoadAll();
    EXPECT_EQ(steps(), threaded);
    EXPECT_TRUE(BlockIsSizable[579]);
    EXPECT_EQ(Physics.JumpSpeed, jumpSpeed);
    // the steps draw the loading screen themselves when nothing else does
    EXPECT_TRUE(services.has("loadingScreen"));
    EXPECT_NE(log().find("Failed to create the loading thread! Do running the load directly"),
              std::string::npos);

    // The direct run has already been compared with the threaded one, so checking one list against
    // this order covers both.
    const std::vector<std::string> order = {"fullFonts",     "cheats",  "translations", "packs",
                                            "setupGraphics", "loadGFX", "sounds"};
    EXPECT_EQ(threaded, order);
}

TEST_F(AssetLoadingTest, SecondLoadUnloadsThePreviousPackFirst)
{
    class Unloading : public GameMainTest::RecordingServices
    {
    public:
        void unloadSound() override { add("unloadSound"); }
        // The two names differ, so the check for unloadGFX below passes only when a full unload
        // was asked for.
        void unloadGFX(bool full) override { add(full ? "unloadGFX" : "unloadGFX(part)"); }
    } s;
    setGameMainServices(&s);
    MainLoadAll();
    EXPECT_FALSE(s.has("unloadSound"));
    // The first load found nothing to unload. Now assets are loaded and the asset pack loop counts
    // as active, which makes the next load drop the old sounds and graphics.
    ScreenAssetPack::g_LoopActive = true;
    MainLoadAll();
    ASSERT_GE(s.calls.size(), 3u);
    EXPECT_TRUE(s.has("unloadSound"));
    EXPECT_TRUE(s.has("unloadGFX"));
    EXPECT_TRUE(s.has("initSound"));
    ScreenAssetPack::g_LoopActive = false;
}

// Type 1 is marked beforehand to show that SizableBlocks only adds marks. It is part of the 33, so
// the function itself marks 32 types. Types 445 and 446 check the end of a marked range.
TEST(SizableBlocksTest, MarksItsTypesAndLeavesTheOthers)
{
    BlockIsSizable.fill(false);
    BlockIsSizable[1] = true;
    SizableBlocks();
    int count = 0;
    for (int t = 0; t <= 700; t++)
        count += BlockIsSizable[t];
    EXPECT_EQ(count, 33);
    EXPECT_TRUE(BlockIsSizable[1]);
    EXPECT_TRUE(BlockIsSizable[25]);
    EXPECT_TRUE(BlockIsSizable[445]);
    EXPECT_FALSE(BlockIsSizable[446]);
}

TEST_F(AssetLoadingTest, MissingAssetsTextListsTheSearchPathOrTheAskedPack)
{
    const std::string text = missingAssetsText(setup);
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the text begins with the sentence.
    EXPECT_EQ(text.rfind("Please extract a game/asset pack to:\n", 0), 0u);
    const auto path = AppPathManager::assetsSearchPath();
    ASSERT_FALSE(path.empty());
    for (const auto& entry : path)
    {
        // Entries whose second value is 0 get the assets/<pack-id>/ ending; the others are listed
        // as they are.
        const std::string line = "\n" + entry.first + (entry.second == 0 ? "assets/<pack-id>/" : "");
        EXPECT_NE(text.find(line), std::string::npos) << line;
    }

    // A pack asked for on the command line replaces the whole list with one sentence naming it.
    setup.assetPackPath = "/no/such/pack";
    EXPECT_EQ(missingAssetsText(setup), "Could not load cmdline-requested assets: /no/such/pack");
}

// In a child process: the missing assets end the program as a failure.
[[noreturn]] void startWithoutAssets()
{
    // These locals stay valid for the globals pointing at them, because std::exit ends the process
    // without leaving the function.
    GameMainTest::RecordingServices s;
    s.uiAssets = false;
    setGameMainServices(&s);
    NullWindow_t w;
    g_window = &w;
    GameIsActive = true;
    CmdLineSetup_t setup;
    setup.assetPackPath = "/no/such/pack";
    const int code = GameMain(setup);
    // The parent process sees only the exit code and the error stream, so everything to be checked
    // is printed there in one line.
    std::fprintf(stderr, "%s|%s|%s\n", MessageTitle.c_str(), MessageText.c_str(),
                 s.has("missingAssets") && s.has("fallbackFont") ? "shown" : "not shown");
    std::exit(code);
}

TEST(MissingAssetsDeathTest, StartWithoutAssetsReportsAndEndsWithStatusOne)
{
    // In this style the child starts the test program anew instead of going on from a fork, which
    // is the sounder choice when threads may exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The expected text is a regular expression, so the bars are escaped; a bare one would mean
    // "or" and let any single part match.
    EXPECT_EXIT(startWithoutAssets(), ::testing::ExitedWithCode(1),
                "Fatal: assets not found\\|Could not load cmdline-requested assets: /no/such/pack\\|shown");
}

} // namespace
