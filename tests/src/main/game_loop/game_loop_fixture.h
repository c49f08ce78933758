// The level frame's test fixture: the default pack's meadow level loaded with
// the real subsystems behind it and the null platform in front of it (no
// window, no audio device), input fed in where the controls are collected
// each frame, a clock that moves only when slept on.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Logger/logger.h"
#include "Logger/logger_sets.h"
#include "config/config.h"
#include "control/controls.h"
#include "control/controls_hooks.h"
#include "support/null_platform.h"
#include "core/render.h"
#include "main/game_loop/game_loop.h"
#include "main/game_loop/level_run.h"
#include "main/level_frame/level_frame.h"
#include "main/game_loop/test_run.h"
#include "main/frame_timer/frame_timer.h"
#include "cmdline/cmdline.h"
#include "support/recording_backends.h"
#include "main/game_main/asset_loading.h"
#include "globals/globals.h"
#include "globals/physics.h"
#include "globals/setup_vars.h"
#include "graphics/level_draw/level_draw.h"
#include "main/level_save_info/level_save_info.h"
#include "player/player.h"
#include "graphics/scene_logic/graphics_logic.h"
#include "graphics/scene_logic/draw_queues.h"
#include "main/program/seams.h"
#include "graphics/screens/screens.h"
#include "config/config_update.h"
#include "support/temp_dir.h"
#include "support/test_log.h"

namespace
{

// the buttons each frame's controls get, after the devices were read
Controls_t s_held[5];

void feedHeld()
{
    for (int p = 1; p <= numPlayers && p <= 4; p++)
        Player[p].Controls = s_held[p];
}

class RecordingFlow : public LevelFlow_t
{
public:
    std::vector<std::string> calls;
    void updateMacro() override { calls.push_back("macro"); }
    void nextLevel() override
    {
        calls.push_back("next");
        LevelFlow_t::nextLevel();
    }
    void speedRunLeave() override { calls.push_back("leave"); }
};

// moves only when slept on, so the paced loops run at once
class StepClock : public FrameClock_t
{
public:
    uint64_t ms = 1000;
    uint64_t ticksMs() override { return ms; }
    void delayMs(uint32_t d) override { ms += d; }
    uint64_t microTicks() override { return ms * 1000; }
};

class GameLoopTest : public ::testing::Test
{
protected:
    TestSupport::TempDir dir;
    NullPlatform_t platform;
    StepClock clock;
    RecordingSound sound;
    RecordingModal modal;
    RecordingFlow flow;
    std::string logFile;

    void SetUp() override
    {
        logFile = TestSupport::openTestLog(dir);

        ConfigResetAll();
        // no input device is bound here: a lost device would open the connection screen every frame
        g_config.allow_drop_add = false;
        frameTimerResetForTesting();
        setFrameClock(&clock);
        initAll();
        XRender::TargetW = 800;
        XRender::TargetH = 600;
        resetScreensForTesting();
        InitScreens();
        resetDrawCaches();
        installSceneSeams();
        setSoundBackend(&sound);
        setModalBackend(&modal);
        setLevelFlow(&flow);
        for (Controls_t& c : s_held)
            c = Controls_t();
        Controls::g_hooks.recordSync = feedHeld;
        // no hotkey held (the device set-up does this in the program)
        Controls::g_hotkeysPressed.fill(-1);
        GameIsActive = true;
        GameMenu = false;
        LevelSelect = false;
        for (int A = 1; A <= 4; A++)
            testPlayer[A].Character = A;
        // the tables the asset loading fills, without pictures
        SetupPhysics();
        SizableBlocks();
        SetupVars();

        ASSERT_TRUE(startLevelRun(std::string(VELTRANE_TEST_DATA) + "/meadow.lvlx", 1)) << MessageText;
    }

    void TearDown() override
    {
        setFrameClock(nullptr);
        Controls::g_hooks.recordSync = nullptr;
        setLevelFlow(nullptr);
        setModalBackend(nullptr);
        setSoundBackend(nullptr);
        GameIsActive = false;
        CloseLog();
        ConfigResetAll();
    }

    std::string log() const
    {
        CloseLog();
        std::string text;
        if (FILE* f = std::fopen(logFile.c_str(), "rb"))
        {
            char buf[4096];
            size_t n;
            while ((n = std::fread(buf, 1, sizeof(buf), f)) > 0)
                text.append(buf, n);
            std::fclose(f);
        }
        return text;
    }
};

} // namespace
