#include "main/game_loop/game_loop.h"

#include <algorithm>
#include "main/game_loop/level_sequence.h"

#include "Logger/logger.h"
#include "config/config.h"
#include "control/controls.h"
#include "editor/interprocess/integrator.h"
#include "core/render.h"
#include "main/frame_timer/frame_stats.h"
#include "gameplay/modal.h"
#include "globals/controls_t.h"
#include "globals/globals.h"
#include "graphics/level_draw/level_draw.h"
#include "main/game_loop/pause_loop.h"
#include "main/game_loop/test_run.h"
#include "main/level_frame/level_frame.h"
#include "main/level_save_info/level_save_info.h"
#include "script/vesk/vesk_hooks.h"
#include "main/status_screens/quick_reconnect.h"
#include "main/speed_run/speed_run.h"
#include "mechanics/blocks.h"
#include "mechanics/effect.h"
#include "mechanics/events.h"
#include "mechanics/layer_motion.h"
#include "npc/npc_rules.h"
#include "npc/npc_update.h"
#include "player/player.h"
#include "player/player_join.h"
#include "player/player_update.h"
#include "graphics/screen_fader/screen_fader.h"
#include "graphics/screens/screens.h"
#include "sound/sound.h"

namespace
{
LevelFlow_t s_defaultFlow;
LevelFlow_t* s_flow = &s_defaultFlow;

constexpr int c_pauseDropAdd = 3;

// The level frame's drawing, sounds, editor and speed-run timer around its rules.
const LevelFrameSteps_t s_frameSteps = []
{
    LevelFrameSteps_t steps;
    steps.editorFrame = [] { levelFlow().editorFrame(); };
    steps.speedRunTick = [] { levelFlow().speedRunTick(); };
    steps.drawsThisFrame = frameIsDrawn;
    steps.draw = [] { UpdateGraphicsDraw(false); };
    steps.sound = UpdateSound;
    return steps;
}();

void endOfLevel(LevelFlow_t& flow)
{
    if (LevelBeatCode > 0)
    {
        if (Checkpoint == FullFileName)
        {
            pLogDebug("Clear check-points at GameLoop()");
            Checkpoint.clear();
            CheckpointsList.clear();
            g_curLevelMedals.reset_checkpoint();
        }

        if (NoMap)
        {
            if (IsHubLevel)
                LevelBeatCode = 0;
        }
        else if (IsHubLevel)
        {
            if (!GoToLevel.empty())
                LevelBeatCode = 0;
            else
            {
                FileRecentSubHubLevel.clear();
                ReturnWarp = 0;
                ReturnWarpSaved = 0;
            }
        }
        else if (QuitToWorldMap && GoToLevel.empty())
        {
            FileRecentSubHubLevel.clear();
            ReturnWarp = 0;
            ReturnWarpSaved = 0;
        }
        QuitToWorldMap = false;
    }

    if (SwapCharAllowed())
    {
        pLogDebug("Save drop/add characters configuration at EndLevel");
        modalScreens().saveChars();
    }

    flow.speedRunLeave();
    flow.nextLevel();
    Controls::Update(false);
}

// The freeze cheat's toggle holds the level's music and looping sounds.
void freezeSounds(bool frozen)
{
    SuspendExtSound(frozen);
    if (VornSwitchTime > 0)
    {
        if (frozen)
            PauseMusic();
        else
            ResumeMusic();
    }
}
} // namespace

void LevelFlow_t::updateMacro()
{
    UpdateMacro();
}

void LevelFlow_t::scriptFrame()
{
    veskLoop();
}

void LevelFlow_t::scriptLoad()
{
    veskLoad();
}

void LevelFlow_t::scriptReset()
{
    veskReset();
}

void LevelFlow_t::nextLevel()
{
    NextLevel();
}

void LevelFlow_t::speedRunLeave()
{
    speedRun_triggerLeave();
}

void LevelFlow_t::speedRunTick()
{
    speedRun_tick();
}

void updateControlsAndReconnect(bool mayOpenConnectScreen)
{
    if (!Controls::Update(true))
    {
        QuickReconnectScreen::g_active = true;
        // outside test play the players may sort their devices out on the connection screen
        if (mayOpenConnectScreen && g_config.allow_drop_add && !TestLevel)
            PauseGame(c_pauseDropAdd, 0);
    }
    if (QuickReconnectScreen::g_active)
        QuickReconnectScreen::Logic();
}

void setLevelFlow(LevelFlow_t* flow)
{
    s_flow = flow ? flow : &s_defaultFlow;
}

LevelFlow_t& levelFlow()
{
    return *s_flow;
}

void clearScreenFaders()
{
    g_levelScreenFader.clearFader();
    for (ScreenFader& f : g_levelVScreenFader)
        f.clearFader();
}

void updateScreenFaders()
{
    g_levelScreenFader.update();
    for (ScreenFader& f : g_levelVScreenFader)
        f.update();
}

void GameLoop()
{
    LevelFlow_t& flow = *s_flow;

    g_microStats.start_task(MicroStats::Script);
    flow.scriptFrame();

    g_microStats.start_task(MicroStats::Controls);
    updateControlsAndReconnect(true);
    Integrator::sync();

    g_microStats.start_task(MicroStats::Layers);
    if (LevelMacro > 0)
        flow.updateMacro();

    levelBattleOutro();

    if (levelErrorQuit() && g_render)
        XRender::clearBuffer();

    // a quit asked during a test play started from the editor ends the test,
    // back to the editor, which asks about unsaved work
    editorTestQuitStep();

    if (EndLevel)
        endOfLevel(flow);
    else
    {
        const LevelFrameKind kind = LevelFrameRules(s_frameSteps);
        // the keyhole exit starts: the rest of this frame waits for the next one
        if (kind == LevelFrameKind::Stopped)
            return;
        updateScreenFaders();
        if (kind == LevelFrameKind::Normal && LevelMacro == 0 && CheckLiving())
            levelPauseRequest(freezeSounds);
    }

    g_microStats.end_frame();
}
