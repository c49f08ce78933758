// Fakes for the mode loop and the asset loading: a clock that never waits,
// services and modes that record what they are asked, and a window whose
// focus the test sets.
#pragma once

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "AppPath/app_path.h"
#include "cmdline/cmdline.h"
#include "config/config.h"
#include "config/config_update.h"
#include "core/events.h"
#include "support/null_platform.h"
#include "core/render.h"
#include "core/window.h"
#include "main/frame_timer/frame_timer.h"
#include "main/game_main/asset_loading.h"
#include "main/game_main/game_main.h"
#include "main/game_main/game_services.h"
#include "globals/globals.h"
#include "support/temp_dir.h"
#include "support/test_folders.h"

namespace GameMainTest
{

// Time moves only when something asks to wait: from 1000, delayMs(16) makes it 1016 and returns at
// once. Code that polls the time without ever waiting would see it stand still.
class QuietClock : public FrameClock_t
{
public:
    uint64_t ms = 1000;
    int delays = 0;
    uint64_t ticksMs() override { return ms; }
    void delayMs(uint32_t d) override
    {
        ms += d;
        delays++;
    }
    // Derived from the same counter, so both readings agree: 1000 ms is 1,000,000 microseconds.
    uint64_t microTicks() override { return ms * 1000; }
};

// The loading steps call it from the loader thread while the main thread draws
// the loading screen: the record is kept under a lock.
class RecordingServices : public GameMainServices_t
{
public:
    std::vector<std::string> calls;
    // Mutable because has() is const and still has to take the lock.
    mutable std::mutex lock;
    // What initUIAssetsFrom answers; false plays a start where the assets are not found.
    bool uiAssets = true;
    int packs = 1;
    void add(const char* c)
    {
        std::lock_guard<std::mutex> g(lock);
        calls.push_back(c);
    }
    // Looks for the exact name and tells only whether it was called, not when or how often. Tests
    // of order read calls directly, once the loading is over.
    bool has(const std::string& c) const
    {
        std::lock_guard<std::mutex> g(lock);
        for (const std::string& s : calls)
        {
            if (s == c)
                return true;
        }
        return false;
    }

    // Answers without leaving a record, as does assetPackCount, so neither shows up when the steps
    // are compared.
    bool initUIAssetsFrom(const std::string&, bool) override { return uiAssets; }
    void initFallbackFont() override { add("fallbackFont"); }
    void initFullFonts() override { add("fullFonts"); }
    void playInitSound() override { add("initSound"); }
    int assetPackCount() override { return packs; }
    void setupTestRun() override { add("testRun"); }
    void cheatsReset() override { add("cheats"); }
    void reloadTranslations() override { add("translations"); }
    void findAssetPacks() override { add("packs"); }
    void setupGraphics() override { add("setupGraphics"); }
    void loadGFX() override { add("loadGFX"); }
    void initSound() override { add("sounds"); }
    void drawLoadingScreen() override { add("loadingScreen"); }
    void showMissingAssets() override { add("missingAssets"); }
    void speedRunSaveStats() override { add("saveStats"); }
};

// The window of the tests: focus as the test says.
class TestWindow : public NullWindow_t
{
public:
    // The number of focus checks still to be answered with no. With 2, the first two calls return
    // false and the third returns true, so a loop waiting for focus comes to an end by itself.
    int unfocusedChecks = 0;
    bool hasWindowInputFocus() override
    {
        if (unfocusedChecks > 0)
        {
            unfocusedChecks--;
            return false;
        }
        return true;
    }
};

// The globals set in SetUp point at members of this object. TearDown has to take them back, or
// they would dangle once the test object is destroyed.
class Fixture : public ::testing::Test
{
protected:
    TestSupport::TempDir home;
    QuietClock clock;
    RecordingServices services;
    TestWindow window;
    NullRender_t render;
    NullEvents_t events;
    CmdLineSetup_t setup;

    void SetUp() override
    {
        // Has to come before the g_config lines below, as a later reset would undo them.
        ConfigResetAll();
        // a private user folder and an (empty) asset pack
        TestSupport::useTestUserFolder(home);
        AppPathManager::setCurrentAssetPack("test", home.mkdirs("pack") + "/");
        setFrameClock(&clock);
        frameTimerResetForTesting();
        setGameMainServices(&services);
        g_window = &window;
        g_render = &render;
        g_events = &events;
        g_config.unlimited_framerate = false;
        g_config.background_work = false;
        g_config.choose_assets_on_launch = false;
        GameIsActive = true;
        // With every mode flag down, a test raises just the mode it wants to run.
        GameMenu = GameOutro = LevelSelect = LevelEditor = WorldEditor = false;
        ScreenAssetPack::g_LoopActive = false;
        g_AssetsLoaded = false;
        // A test that forbids the loader thread does not put this back, so each test starts by
        // allowing it again.
        setLoaderThreadsAllowed(true);
    }

    void TearDown() override
    {
        setFrameClock(nullptr);
        setGameMainServices(nullptr);
        // SetUp does not install modes or a frame check; they are cleared here for the tests that
        // install their own.
        setGameModes(nullptr);
        setFrameCheckActive(nullptr);
        g_window = nullptr;
        g_render = nullptr;
        g_events = nullptr;
        GameIsActive = false;
        AppPathManager::resetForTesting();
    }
};

} // namespace GameMainTest
