/*
 * Runs the end of a level: UpdateMacro advances the exit walk by a frame, and NextLevel tears the
 * level down and sets the flags that pick the next mode. LevelExitWalk gets its actions as the
 * callbacks in s_exitSteps; the keyhole exit among them takes over with a loop of its own and
 * returns when that exit is done or the game stops being active. Two helpers round positions and
 * settle NPCs on the grid.
 */
#include "main/game_loop/level_sequence.h"

#include <cmath>
#include <cstdint>

#include "Utils/maths.h"
#include "config/config.h"
#include "control/controls.h"
#include "core/events.h"
#include "core/render.h"
#include "editor/interprocess/intproc.h"
#include "main/frame_timer/frame_timer.h"
#include "main/game_flow/episode_select.h"
#include "main/game_loop/game_loop.h"
#include "main/game_main/game_main.h"
#include "gameplay/sound.h"
#include "globals/globals.h"
#include "graphics/level_draw/level_draw.h"
#include "main/level_file/level_load.h"
#include "main/level_frame/level_exit.h"
#include "main/level_frame/level_frame.h"
#include "main/level_save_info/level_save_info.h"
#include "main/speed_run/speed_run.h"
#include "mechanics/blocks.h"
#include "graphics/screen_fader/screen_fader.h"
#include "sound/sound.h"
#include "main/trees/trees.h"

namespace
{
void pumpEvents()
{
    if (g_events)
        g_events->doEvents();
}

void clearRenderBuffer()
{
    if (g_render)
        XRender::clearBuffer();
}

// The external editor learns each player's set-up as an exit begins.
void reportPlayersToEditor()
{
    if (!IntProc::isEnabled())
        return;
    for (int A = 1; A <= numPlayers; A++)
    {
        const Player_t& p = Player[A];
        IntProc::sendPlayerSettings(A - 1, p.Character, p.State, p.Mount, p.MountType);
        IntProc::sendPlayerSettings2(A - 1, p.Hearts, p.HeldBonus);
    }
}

void beatTheGame()
{
    // a demo player of the menu's intro who reaches the game's end beats
    // nothing: no save is written and no outro waits behind the menu
    if (GameMenu)
        return;
    // Set before saveGame, which copies the flag into the slot's game_completed.
    BeatTheGame = true;
    CommitBeatCode(15);
    g_curLevelMedals.commit();
    levelFlow().saveGame();
    GameOutro = true;
    MenuMode = -1;
    MenuCursor = 0;
}

// Declared early because s_exitSteps stores this function while its body passes s_exitSteps on.
void keyholeExit();

// The keyhole exit's frames are drawn and sound like a level frame's.
const LevelFrameSteps_t s_keyholeFrame = []
{
    LevelFrameSteps_t steps;
    steps.drawsThisFrame = frameIsDrawn;
    steps.draw = [] { UpdateGraphicsDraw(false); };
    steps.sound = UpdateSound;
    return steps;
}();

void keyholeFrameEnd()
{
    pumpEvents();
    computeFrameTime2();
    updateScreenFaders();
}

const LevelExitSteps_t s_exitSteps = []
{
    LevelExitSteps_t steps;
    steps.reportPlayers = reportPlayersToEditor;
    steps.keyholeExit = keyholeExit;
    steps.beatTheGame = beatTheGame;
    steps.saveSpeedRunStats = speedRun_saveStats;
    steps.clearScreen = clearRenderBuffer;
    return steps;
}();

// The keyhole exit waits in its own paced loop, drawing but not playing.
void keyholeExit()
{
    while (true)
    {
        pumpEvents();
        if (canProceedFrame())
        {
            computeFrameTime1();
            levelFlow().speedRunTick();
            Controls::Update(false);
            if (levelKeyholeExitFrame(s_keyholeFrame, keyholeFrameEnd, s_exitSteps))
                return;
        }
        // Checked on each pass, not just when a frame is due, so a quit does not have to wait for
        // the next frame.
        if (!GameIsActive)
        {
            speedRun_saveStats();
            return;
        }
        if (!g_config.unlimited_framerate)
            frameClock().delayMs(1);
    }
}
} // namespace

void UpdateMacro()
{
    LevelExitWalk(s_exitSteps);
}

void NextLevel()
{
    // The held NPC numbers refer to NPCs that ClearLevel is about to remove, so they are dropped
    // first.
    for (int A = 1; A <= numPlayers; A++)
        Player[A].HoldingNPC = 0;
    LevelMacro = 0;
    LevelMacroCounter = 0;
    LevelMacroWhich = 0;

    StopMusic();
    levelFlow().scriptReset();
    ResetSoundFX();
    ClearLevel();

    if (g_render)
    {
        XRender::setTargetTexture();
        XRender::clearBuffer();
        XRender::repaint();
    }
    pumpEvents();

    // The half-second pause is skipped in tests, when GoToLevel names a level, when NoMap is set
    // and at an unlimited frame rate.
    if (!TestLevel && GoToLevel.empty() && !NoMap && !g_config.unlimited_framerate)
        frameClock().delayMs(500);

    EndLevel = false;
    if (BattleMode && (LevelEditor || TestLevel))
    {
        LevelSelect = true;
        if (TestLevel)
            BattleIntro = 150;
    }
    else if (BattleMode)
    {
        GameMenu = true;
        MenuMode = 4;
        // selWorld counts from 1 and the cursor from 0: world 3 puts the cursor on 2.
        MenuCursor = selWorld - 1;
        PlayerCharacter = Player[1].Character;
        PlayerCharacter2 = Player[2].Character;
    }
    else
        LevelSelect = true;
}

Location_t roundLoc(const Location_t& loc, double grid)
{
    Location_t r = loc;
    r.X = Maths::roundTo(loc.X, grid);
    r.Y = Maths::roundTo(loc.Y, grid);
    return r;
}

void NPCyFix()
{
    for (int A = 1; A <= numNPCs; A++)
    {
        NPC_t& n = NPC[A];
        const float bottom = static_cast<float>(n.Location.Y + n.Location.Height);
        const int32_t t = static_cast<int32_t>(bottom * 100.0f);
        const int32_t r = t % 800;
        // A remainder under 100 is less than a pixel, and the NPC stays put: bottom 96.5 gives
        // 9650 % 800 = 50.
        if (r >= -99 && r <= 99)
            continue;
        const int32_t q = r / 100;
        double f = std::abs(q);
        // Bottom 103 gives q = 7; 103 + 7 = 110 is no multiple of 8, so f becomes 8 - 7 = 1 and
        // the edge lands on 104. Bottom -3 gives q = -3 and f = 3, which already reaches 0 and is
        // kept.
        if ((static_cast<int32_t>(f + bottom) * 100) % 800 != 0)
            f = 8 - q;
        n.Location.Y += f;
        // The NPC has moved, so its tree entry has to follow.
        treeNPCUpdate(A);
    }
}
