// A small level standing behind the front end's screens: the real modal loop
// and screens, the null platform in front of them, a clock that moves only
// when slept on, and the menu buttons of each modal frame from a script.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "config/config.h"
#include "config/config_update.h"
#include "control/controls.h"
#include "control/controls_hooks.h"
#include "support/null_platform.h"
#include "fontman/font_manager.h"
#include "globals/controls_t.h"
#include "globals/globals.h"
#include "globals/physics.h"
#include "globals/setup_vars.h"
#include "gameplay/modal.h"
#include "graphics/scene_logic/draw_queues.h"
#include "graphics/level_draw/level_draw.h"
#include "graphics/scene_logic/graphics_logic.h"
#include "graphics/screens/screens.h"
#include "main/frame_timer/frame_timer.h"
#include "main/front_end/front_end.h"
#include "main/front_end/menu_sound.h"
#include "main/game_loop/level_run.h"
#include "main/game_loop/pause_loop.h"
#include "main/game_main/asset_loading.h"
#include "main/program/seams.h"
#include "player/player.h"
#include "support/temp_dir.h"
#include "support/test_folders.h"

namespace FrontEndTest
{

// every sound the screens play, menu sounds negative
inline std::vector<int> s_sounds;
inline void recordSound(int sound, bool menu)
{
    s_sounds.push_back(menu ? -sound : sound);
}

// moves only when slept on, so the paced loops run at once
class StepClock : public FrameClock_t
{
public:
    uint64_t ms = 1000;
    uint64_t ticksMs() override { return ms; }
    void delayMs(uint32_t d) override { ms += d; }
    uint64_t microTicks() override { return ms * 1000; }
};

// One modal frame's menu buttons as letters: U D L R (directions), O (Do),
// B (Back), '.' nothing; the last frame repeats.
struct Script
{
    std::string frames;
    size_t at = 0;
    std::function<void(size_t frame)> onFrame;

    static Script* s_current;

    static void feed()
    {
        Script* s = s_current;
        if (!s)
            return;
        const char c = s->frames.empty() ? '.' : s->frames[std::min(s->at, s->frames.size() - 1)];
        SharedControls.MenuUp = c == 'U';
        SharedControls.MenuDown = c == 'D';
        SharedControls.MenuLeft = c == 'L';
        SharedControls.MenuRight = c == 'R';
        SharedControls.MenuDo = c == 'O';
        SharedControls.MenuBack = c == 'B';
        if (s->onFrame)
            s->onFrame(s->at);
        // a screen that never closes fails the test instead of hanging it
        if (s->at > 5000)
            GameIsActive = false;
        s->at++;
    }
};
inline Script* Script::s_current = nullptr;

class FrontEndFixture : public ::testing::Test
{
protected:
    NullPlatform_t platform;
    StepClock clock;
    Script script;
    // what the screens save (slots, settings, episode folders) stays in here,
    // not in the folder the test runs in
    TestSupport::TempDir userFolder;

    void SetUp() override
    {
        TestSupport::useTestUserFolder(userFolder);
        ConfigResetAll();
        frameTimerResetForTesting();
        setFrameClock(&clock);
        initAll();
        XRender::TargetW = 800;
        XRender::TargetH = 600;
        resetScreensForTesting();
        InitScreens();
        resetDrawCaches();
        installSceneSeams();
        Controls::g_hotkeysPressed.fill(-1);
        GameIsActive = true;
        GameMenu = false;
        LevelSelect = false;
        SetupPhysics();
        SizableBlocks();
        SetupVars();
        ASSERT_TRUE(startLevelRun(std::string(VELTRANE_TEST_DATA) + "/room.lvlx", 1)) << MessageText;

        FontManager::initFallback();
        s_sounds.clear();
        FrontSound::setSink(recordSound);
        setModalBackend(&pauseLoopModal());
        installFrontEndSeams();
        Script::s_current = &script;
        Controls::g_hooks.recordSync = Script::feed;
    }

    void TearDown() override
    {
        Controls::g_hooks.recordSync = nullptr;
        Controls::g_hooks.cheatsSetBuffer = nullptr;
        Script::s_current = nullptr;
        FrontSound::setSink(nullptr);
        removeFrontEndSeams();
        setModalBackend(nullptr);
        FontManager::quit();
        setFrameClock(nullptr);
        GameIsActive = false;
        ConfigResetAll();
        AppPathManager::resetForTesting();
    }
};

} // namespace FrontEndTest
