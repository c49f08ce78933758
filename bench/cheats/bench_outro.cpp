// One outro frame headless (null platform) on the default pack's outro level
// with five players that run by themselves and a full list of 200 credit
// lines (the goal: 1 ms); the credits start again when they have rolled by.
#include <benchmark/benchmark.h>

#include <string>

#include "control/controls.h"
#include "support/null_platform.h"
#include "fontman/font_manager.h"
#include "globals/globals.h"
#include "globals/physics.h"
#include "globals/setup_vars.h"
#include "graphics/hud/credits.h"
#include "graphics/scene_logic/draw_queues.h"
#include "graphics/screens/screens.h"
#include "main/game_info/game_info.h"
#include "main/game_loop/level_run.h"
#include "main/game_main/asset_loading.h"
#include "main/outro/outro.h"
#include "main/program/seams.h"
#include "player/player.h"

namespace
{
// Runs once in the setup and again each time the timed loop finds GameOutro false, so it sets
// every flag itself instead of relying on what the last run left. CreditChop is half the target
// height, 300 at 600 pixels, so TargetH must be set first.
void startCredits()
{
    CreditChop = static_cast<float>(XRender::TargetH / 2);
    EndCredits = 0;
    GameOutroDoQuit = false;
    GameMenu = false;
    GameOutro = true;
    SetupCredits();
}

bool setUpOutro()
{
    initAll();
    XRender::TargetW = 800;
    XRender::TargetH = 600;
    InitScreens();
    resetDrawCaches();
    installSceneSeams();
    Controls::g_hotkeysPressed.fill(-1);
    FontManager::initFallback();
    SetupPhysics();
    SizableBlocks();
    SetupVars();
    GameIsActive = true;
    // A fresh GameInfo drops what an earlier benchmark left. The 20 game lines and 100 world lines
    // must be in place before startCredits calls SetupCredits.
    g_gameInfo = GameInfo();
    g_gameInfo.creditsGame.assign(20, "A game credit line");
    numWorldCredits = 100;
    for (int i = 1; i <= numWorldCredits; i++)
        WorldCredits[i] = "A world credit line";
    for (int A = 1; A <= 4; A++)
        testPlayer[A].Character = A;
    if (!startLevelRun(std::string(VELTRANE_PACK_SOURCE) + "/outro.lvlx", 4))
        return false;
    // a fifth runner, as the outro places them
    numPlayers = 5;
    // Copies a player that the level run has set up, so it must follow startLevelRun, which is
    // asked for four. The 64 pixel shift keeps the fifth off the first.
    Player[5] = Player[1];
    Player[5].Character = 5;
    Player[5].Location.X += 64;
    for (int A = 1; A <= numPlayers; A++)
        Player[A].State = 2;
    for (int A = 1; A <= numPlayers; A++)
        SizeCheck(Player[A]);
    startCredits();
    return true;
}

void BM_Outro_Frame(benchmark::State& state)
{
    NullPlatform_t platform;
    if (!setUpOutro())
    {
        state.SkipWithError("the outro level did not load");
        return;
    }
    int frames = 0;
    for (auto _ : state)
    {
        OutroLoop();
        frames++;
        // Only the credits start again here, with the timer paused; the level and players carry on
        // from where they are.
        if (!GameOutro)
        {
            state.PauseTiming();
            startCredits();
            state.ResumeTiming();
        }
    }
    state.counters["credit_lines"] = numCredits;
    state.counters["players"] = numPlayers;
    state.counters["frames"] = frames;
    // These are globals, so a flag left true would reach the next benchmark in the process.
    GameOutro = false;
    removeSceneSeams();
    FontManager::quit();
}
} // namespace

BENCHMARK(BM_Outro_Frame)->Unit(benchmark::kMicrosecond);
