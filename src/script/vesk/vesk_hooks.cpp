/*
 * Carries the script layer through a level's life by driving the shared global managers in a fixed
 * order. Loading starts with a full reset and then loads the scripts; the loop runs one step of
 * events and advances the frame count; the drawing hooks bracket the frame and, for each camera,
 * run the sprites before flushing the render queue by priority. Script loading, events and scene
 * drawing need the engine setting on and the level editor off.
 */
#include "script/vesk/vesk_hooks.h"

#include "Logger/log_run.h"
#include "config/config.h"
#include "globals/globals.h"
#include "main/game_flow/fail_counter.h"
#include "script/vesk/autocode_manager.h"
#include "script/vesk/script_services.h"
#include "script/vesk/cell_grid.h"
#include "script/vesk/input_taps.h"
#include "script/vesk/level_codes.h"
#include "script/vesk/memory.h"
#include "script/vesk/render_queue.h"
#include "script/vesk/saved_vars.h"
#include "script/vesk/sprites.h"

RuvoHUDSettings_t gRuvoHUDSettings;

namespace
{
bool engineOn()
{
    return g_config.vesk_script_enable_engine;
}

void loadScripts()
{
    gAutoMan.LoadFiles();
    gSavedVarBank.CopyBank(&gAutoMan.variables);
    if (g_config.vesk_script_allow_level_codes)
        veskLevelsInit();
    gAutoMan.heartCount = 2;
}

// The run of the level's scripts ends: the script's own caps start anew, and
// the run's repeated warnings are told with their counts as the log's cap,
// which outlasts the run, has room.
void resetCapWarnings()
{
    MemEmuLevelReset();
    gAutoMan.ResetCapWarnings();
    Renderer::Get().ResetCapWarnings();
    LogRun_end();
}
} // namespace

void veskReset()
{
    veskLevelsClear();
    gFrames = 0;
    Input::ResetAll();
    gEnableDemoCounterByVC = false;
    // A script may have hidden the regular HUD, and this shows it again for whatever comes next.
    gRuvoHUDSettings.skip = false;
    gAutoMan.Clear();
    Renderer& r = Renderer::Get();
    r.ClearAllDebugMessages();
    r.ClearAllLoadedImages();
    r.ClearQueue();
    gSpriteMan.ResetSpriteManager();
    gCellMan.Reset();
    Input::ResetAll();
    gDeathCounter.quit();
    resetCapWarnings();
}

void veskShutdown()
{
    veskReset();
    gAutoMan.variables.clear();
    gAutoMan.errors.clear();
    gSpriteMan.ClearBlueprints();
    gSavedVarBank.ClearBank();
}

void veskLoad()
{
    veskReset();

    if (GameMenu || GameOutro || BattleMode)
    {
        if (LevelEditor)
            return;
        if (engineOn())
            loadScripts();
        return;
    }

    if (LevelEditor)
        return;

    if (TestLevel || !g_config.enable_fails_tracking)
    {
        if (engineOn())
            loadScripts();
        return;
    }

    // The counter is set up before the scripts load and recounted after them, even when the engine
    // is off.
    gDeathCounter.init();
    if (engineOn())
        loadScripts();
    gDeathCounter.Recount();
}

void veskLoop()
{
    // This part runs in the level editor too; the return below keeps events and level codes out of
    // it.
    if (engineOn())
    {
        gAutoMan.NewFrame();
        gAutoMan.ClearExpired();
        Input::CheckSpecialCheats();
        Input::UpdateInputTasks();
    }

    if (LevelEditor || !engineOn())
        return;

    Renderer& r = Renderer::Get();
    r.StartRenderLogic();
    gAutoMan.DoEvents(false);
    // Raised after the events, so the first step following a reset enters DoEvents with 0.
    gFrames++;
    gSavedVarBank.SaveIfNeeded();
    if (g_config.vesk_script_allow_level_codes)
        veskLevelsDo();
    r.EndRenderLogic();
}

void veskRenderStart()
{
    if (!LevelEditor && engineOn())
        Renderer::Get().StartFrameRender();
}

void veskRenderEnd()
{
    if (!LevelEditor && engineOn())
        Renderer::Get().EndFrameRender();
}

void veskRender(int camera)
{
    if (LevelEditor || !engineOn())
        return;
    Renderer& r = Renderer::Get();
    r.StartCameraRender(camera);
    // Sprites are stepped as well as drawn here, so two cameras step them twice a frame.
    gSpriteMan.RunSprites();
    r.RenderBelowPriority(0.0);
}

void veskRenderHud(int camera)
{
    // The fail counter does not depend on the engine setting.
    const bool counting = g_config.enable_fails_tracking || gEnableDemoCounterByVC;
    if (counting && g_config.show_fails_counter && ShowOnScreenHUD && g_scriptServices.drawFailCounter)
        g_scriptServices.drawFailCounter(camera);
    Renderer::Get().RenderBelowPriority(5.0);
}

bool veskHudHidden()
{
    return gRuvoHUDSettings.skip;
}
