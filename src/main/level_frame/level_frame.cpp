/*
 * Runs one frame of a level in a fixed order and calls the caller's optional steps at set points
 * between the rules. LevelFrameRules picks a camera transition, a battle intro or a normal frame
 * and reports which one ran. They share levelGraphicsPass, which pairs the graphics logic with the
 * drawing. The battle outro, the pause request and the error quit are separate calls for the
 * caller, and act through globals such as EndLevel and FreezeNPCs.
 */
#include "main/level_frame/level_frame.h"

#include "Logger/logger.h"
#include "config/config.h"
#include "gameplay/modal.h"
#include "gameplay/sound.h"
#include "globals/globals.h"
#include "graphics/scene_logic/graphics_logic.h"
#include "graphics/scene_logic/view_objects.h"
#include "graphics/screen_fader/screen_fader.h"
#include "main/frame_timer/frame_stats.h"
#include "mechanics/blocks.h"
#include "mechanics/effect.h"
#include "mechanics/events.h"
#include "mechanics/layer_motion.h"
#include "npc/npc_rules.h"
#include "npc/npc_update.h"
#include "player/player.h"
#include "player/player_update.h"

namespace
{
// kept: the battle outro fades from its 195th frame and ends the level at its 260th
constexpr int c_battleOutroFade = 195;
constexpr int c_battleOutroEnd = 260;

constexpr int c_pauseMenu = 1;

template <class F> void step(F f)
{
    if (f)
        f();
}

void sound(const LevelFrameSteps_t& steps)
{
    g_microStats.start_task(MicroStats::Sound);
    step(steps.sound);
}

void cameraTransition(const LevelFrameSteps_t& steps)
{
    g_microStats.start_task(MicroStats::Effects);
    UpdateEffects();
    if (!g_config.modern_section_change)
        step(steps.speedRunTick);
    levelGraphicsPass(steps);
}

void battleIntro(const LevelFrameSteps_t& steps)
{
    levelGraphicsPass(steps);
    BlockFrames();
    sound(steps);
    g_microStats.start_task(MicroStats::NPCs);
    for (int i = 1; i <= numNPCs; i++)
        NPCFrames(i);
    BattleIntro--;
    // Heard once, on the frame that takes the count from 2 to 1; the next intro frame brings it to
    // 0, which lets normal frames begin.
    if (BattleIntro == 1)
        PlaySound(Sfx::Checkpoint);
}

// False when the keyhole exit started during the NPC pass.
bool normalFrame(const LevelFrameSteps_t& steps)
{
    if (MagicHand)
        step(steps.editorFrame);

    ClearTriggeredEvents();
    UpdateLayers();

    g_microStats.start_task(MicroStats::NPCs);
    UpdateNPCs();
    // Leaving here keeps the blocks, effects, players and events from moving, and the speed-run
    // timer from ticking, once the keyhole exit is on.
    if (LevelMacro == 3)
        return false;

    g_microStats.start_task(MicroStats::Blocks);
    UpdateBlocks();
    g_microStats.start_task(MicroStats::Effects);
    UpdateEffects();

    g_microStats.start_task(MicroStats::Player);
    UpdatePlayer();
    step(steps.speedRunTick);

    // With nobody alive outside battle the graphics pass is skipped, but the sounds and events
    // below still run.
    if (LivingPlayers() || BattleMode)
        levelGraphicsPass(steps);

    sound(steps);
    g_microStats.start_task(MicroStats::Events);
    UpdateEvents();
    return true;
}
} // namespace

void levelGraphicsPass(const LevelFrameSteps_t& steps)
{
    if (!GameIsActive)
        return;
    const bool drawn = !steps.drawsThisFrame || steps.drawsThisFrame();
    g_microStats.start_task(MicroStats::Camera);
    // The logic runs on undrawn frames too; the argument is inverted, true meaning that nothing is
    // drawn.
    UpdateGraphicsLogic(!drawn);
    if (drawn && steps.draw)
    {
        g_microStats.start_task(MicroStats::Graphics);
        steps.draw();
    }
}

void levelBattleOutro()
{
    if (!BattleMode || BattleOutro <= 0)
        return;
    BattleOutro++;
    // Equality is enough because the count rises by one per call: the fade starts at 195 and the
    // level ends 65 calls later.
    if (BattleOutro == c_battleOutroFade && g_config.enable_inter_level_fade_effect)
        g_levelScreenFader.setupFader(1, 0, 65, ScreenFader::S_FADE);
    if (BattleOutro == c_battleOutroEnd)
        EndLevel = true;
}

void levelPauseRequest(void (*freezeSounds)(bool frozen))
{
    if (SharedControls.Pause)
    {
        PauseGame(c_pauseMenu, 0);
        return;
    }

    int A = 0;
    for (int p = 1; p <= 4 && p <= numPlayers; p++)
    {
        // StartReleased must be set, so a Start still held from before does not count; the
        // lowest-numbered player wins.
        if (Player[p].StartReleased && Player[p].Controls.Start)
        {
            A = p;
            break;
        }
    }
    if (A == 0)
        return;

    // FreezeNPCs counts beside MarshalK, so that a running freeze can be released even when
    // MarshalK is off.
    const bool freezeOn = MarshalK || FreezeNPCs;
    if (A == 1 || g_config.multiplayer_pause_controls)
    {
        if (!freezeOn || VornSwitchStop != 0)
        {
            PauseGame(c_pauseMenu, 0);
            return;
        }
        // Without this a held Start could flip the freeze again on the next call.
        Player[A].StartReleased = false;
        FreezeNPCs = !FreezeNPCs;
        if (freezeSounds)
            freezeSounds(FreezeNPCs);
        PlaySound(Sfx::Pause);
    }
    else if (freezeOn)
    {
        FreezeNPCs = !FreezeNPCs;
        Player[A].StartReleased = false;
        PlaySound(Sfx::Pause);
    }
}

bool levelErrorQuit()
{
    if (!ErrorQuit)
        return false;
    // Cleared so that one error ends one level only.
    ErrorQuit = false;
    EndLevel = true;
    LevelBeatCode = -1;
    pLogWarning("Quit level because of an error");
    return true;
}

LevelFrameKind LevelFrameRules(const LevelFrameSteps_t& steps)
{
    // Tested before the battle intro, whose countdown therefore waits while a transition runs.
    if (qScreen || (g_config.allow_multires && qScreen_canonical))
    {
        cameraTransition(steps);
        return LevelFrameKind::CameraTransition;
    }
    if (BattleIntro > 0)
    {
        battleIntro(steps);
        return LevelFrameKind::BattleIntro;
    }
    return normalFrame(steps) ? LevelFrameKind::Normal : LevelFrameKind::Stopped;
}

const LevelFrameSteps_t& headlessLevelFrameSteps()
{
    // Built on the first call and kept for the program's life, so callers may hold the reference.
    static const LevelFrameSteps_t s_steps = []
    {
        LevelFrameSteps_t steps;
        steps.draw = [] { countLevelViewObjects(nullptr); };
        return steps;
    }();
    return s_steps;
}
