// The loading screen's caption, coin and fade-in, driven by a fake clock.

#include "gfx_fixture.h"

#include "graphics/scene_gfx/loading_screen.h"

#include "globals/globals.h"

#include <thread>

namespace
{

// Drives the loading screen through replaced hooks: ticks returns the clock member and print
// stores the text and position, so no test has to wait or read pixels. A run goes from LoaderInit
// to LoaderFinish, with captions set by LoaderUpdateDebugString and each redraw made by
// UpdateLoadREAL. The loader keeps its state between tests, so it is reset on both sides.
class LoadingScreen : public GfxFixture
{
protected:
    void SetUp() override
    {
        GfxFixture::SetUp();
        loaderResetForTesting();
        LoaderHooks h;
        h.ticks = [this] { return clock; };
        h.print = [this](const std::string& text, int, int x, int y, float, float, float, float) {
            printed.push_back({text, x, y});
        };
        setLoaderHooks(h);
    }
    void TearDown() override
    {
        // The installed hooks hold this fixture's address, so they are replaced before it is
        // destroyed.
        setLoaderHooks(LoaderHooks());
        loaderResetForTesting();
        GfxFixture::TearDown();
    }
    struct Printed
    {
        std::string text;
        int x, y;
    };
    uint64_t clock = 1000;
    std::vector<Printed> printed;
};

TEST_F(LoadingScreen, CaptionsWaitHalfASecondAndAreIgnoredOutsideLoading)
{
    LoaderUpdateDebugString("Blocks");
    EXPECT_TRUE(loaderCaptionForTesting().empty());

    LoaderInit();
    gfxLoaderThreadingMode = true;
    LoaderUpdateDebugString("Blocks", true);
    EXPECT_EQ(loaderCaptionForTesting(), "Load: Blocks");
    clock += 100;
    // The caption is stored at once but not printed yet, since only 100 ms have passed. The next
    // redraw comes at 550 ms, beyond the half second, and prints the newer text.
    UpdateLoadREAL();
    EXPECT_TRUE(printed.empty());
    clock += 450;
    LoaderUpdateDebugString("NPC", true);
    UpdateLoadREAL();
    ASSERT_FALSE(printed.empty());
    EXPECT_EQ(printed.back().text, "Load: NPC");

    LoaderFinish();
    LoaderUpdateDebugString("Effects", true);
    EXPECT_TRUE(loaderCaptionForTesting().empty());
}

TEST_F(LoadingScreen, CoinAdvancesEveryHundredMillisecondsAndTheFadeRunsOncePerRun)
{
    LoaderInit();
    gfxLoaderThreadingMode = true;
    UpdateLoadREAL();
    // The first redraw moves the coin to 1, a second one at the same clock value changes nothing,
    // and 100 ms later it moves to 2.
    EXPECT_EQ(LoadCoins, 1);
    UpdateLoadREAL();
    EXPECT_EQ(LoadCoins, 1);
    clock += 100;
    UpdateLoadREAL();
    EXPECT_EQ(LoadCoins, 2);
    // Every redraw lowers the veil by 10 until it is gone.
    for (int i = 0; i < 40; i++)
        UpdateLoadREAL();
    // The clock stood still during the loop, so the veil falls by redraws and not by time; 40 of
    // them can remove up to 400.
    EXPECT_EQ(loaderFadeForTesting(), 0);
    LoaderFinish();
    LoaderInit();
    UpdateLoadREAL();
    EXPECT_EQ(loaderFadeForTesting(), 0);
}

TEST_F(LoadingScreen, CaptionIsSafeToSetFromTheLoaderThreadWhileTheMainThreadDraws)
{
    LoaderInit();
    gfxLoaderThreadingMode = true;
    std::thread loader(
        []
        {
            for (int i = 0; i < 2000; i++)
                LoaderUpdateDebugString("Block " + std::to_string(i), i % 7 == 0);
        });
    for (int i = 0; i < 2000; i++)
    {
        clock += 1;
        UpdateLoadREAL();
    }
    // Joining first guarantees that the last caption has been set. Its index gives 1999 % 7 = 4,
    // so it was sent with the flag false and must be stored all the same.
    loader.join();
    EXPECT_EQ(loaderCaptionForTesting(), "Load: Block 1999");
}

} // namespace
