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
#include "globals/physics.h"
#include "graphics/level_draw/level_draw.h"
#include "main/level_file/level_load.h"
#include "main/level_save_info/level_save_info.h"
#include "main/speed_run/speed_run.h"
#include "mechanics/blocks.h"
#include "graphics/screen_fader/screen_fader.h"
#include "sound/sound.h"
#include "main/trees/trees.h"

namespace
{
struct ExitTiming_t
{
    int fadeAt;
    int endAt;
    // -1: the exit code is left as it is
    int beatCode;
};

// kept: the old engine's frame counts of each exit kind
ExitTiming_t exitTiming(int kind)
{
    switch (kind)
    {
    case 1:
        if (LevelMacroWhich == -1)
            return {250, 316, 1};
        return {34, 100, 1};
    case 2:
        return {395, 460, 2};
    case 3:
        return {127, 192, 4};
    case 4:
        return {235, 300, 5};
    case 5:
        return {735, 800, -1};
    case 6:
        return {235, 300, 7};
    case 7:
        return {598, 630, 8};
    default:
        return {0, 0, -1};
    }
}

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

void plainFade()
{
    if (g_config.enable_inter_level_fade_effect)
        g_levelScreenFader.setupFader(1, 0, 65, ScreenFader::S_FADE);
}

void releaseAllControls()
{
    for (int A = 1; A <= numPlayers; A++)
        Player[A].Controls = Controls_t();
}

bool pastSectionEdge(const Player_t& p)
{
    return !(p.Location.X < level[p.Section].Width);
}

// Walks right; past the section's right edge (or dead) it hovers off-screen.
// True while it is still walking in the level.
bool walkRight(Player_t& p, bool swimUp)
{
    Controls_t c;
    c.Right = true;
    bool walking = false;
    if (!pastSectionEdge(p) && !p.Dead)
    {
        walking = true;
        if (swimUp && p.Wet > 0 && p.JumpReleased && p.Location.SpeedY > 1.0)
            c.Jump = true;
    }
    else
        p.Location.SpeedY = -static_cast<double>(Physics.Gravity);
    p.Controls = c;
    return walking;
}

void endExit(int kind)
{
    const ExitTiming_t t = exitTiming(kind);
    if (kind == 5 && !TestLevel)
    {
        BeatTheGame = true;
        CommitBeatCode(15);
        g_curLevelMedals.commit();
        levelFlow().saveGame();
        GameOutro = true;
        MenuMode = -1;
        MenuCursor = 0;
    }
    if (t.beatCode >= 0)
        LevelBeatCode = t.beatCode;
    LevelMacro = 0;
    LevelMacroCounter = 0;
    EndLevel = true;
    speedRun_saveStats();
    if (kind == 2 || kind == 3 || kind == 4 || kind == 5)
        clearRenderBuffer();
}

// The counter advances; true when the exit completed in this frame.
bool advanceExit(int kind)
{
    const ExitTiming_t t = exitTiming(kind);
    LevelMacroCounter++;
    if (LevelMacroCounter == t.fadeAt)
        plainFade();
    if (kind == 5 && LevelMacroCounter == 250)
        PlaySound(45);
    if (LevelMacroCounter >= t.endAt)
    {
        endExit(kind);
        return true;
    }
    return false;
}

// The keyhole exit waits in its own paced loop, drawing but not playing.
void keyholeExit()
{
    const ExitTiming_t t = exitTiming(3);
    while (true)
    {
        pumpEvents();
        if (canProceedFrame())
        {
            computeFrameTime1();
            levelFlow().speedRunTick();
            Controls::Update(false);
            UpdateGraphics(false);
            UpdateSound();
            BlockFrames();
            pumpEvents();
            computeFrameTime2();
            updateScreenFaders();

            LevelMacroCounter++;
            if (LevelMacroCounter == t.fadeAt)
                plainFade();
            if (LevelMacroCounter >= t.endAt)
            {
                endExit(3);
                LevelMacroWhich = 0;
                return;
            }
        }
        if (!GameIsActive)
        {
            speedRun_saveStats();
            return;
        }
        if (!g_config.unlimited_framerate)
            frameClock().delayMs(1);
    }
}

void goalExit()
{
    for (int A = 1; A <= numPlayers; A++)
        walkRight(Player[A], false);

    LevelMacroCounter++;
    const ExitTiming_t t = exitTiming(7);
    if (LevelMacroCounter == t.fadeAt && g_config.enable_inter_level_fade_effect)
    {
        Player_t& p = Player[1];
        const bool inside = !pastSectionEdge(p);
        const double edge = level[p.Section].Width;
        const int x = static_cast<int>(inside ? p.Location.X + p.Location.Width / 2 : edge);
        const int y = static_cast<int>(p.Location.Y + p.Location.Height / 2);
        g_levelScreenFader.setupFader(2, 0, 65, ScreenFader::S_CIRCLE, true, x, y, 1);
        if (inside)
            g_levelScreenFader.setTrackedFocus(&p.Location.X, &p.Location.Y, p.Location.Width / 2,
                                               p.Location.Height / 2);
    }
    if (LevelMacroCounter >= t.endAt)
        endExit(7);
}

// The external editor learns each player's set-up as an exit begins.
void reportPlayersToEditor()
{
    for (int A = 1; A <= numPlayers; A++)
    {
        const Player_t& p = Player[A];
        IntProc::sendPlayerSettings(A - 1, p.Character, p.State, p.Mount, p.MountType);
        IntProc::sendPlayerSettings2(A - 1, p.Hearts, p.HeldBonus);
    }
}
} // namespace

void UpdateMacro()
{
    // kept: the counter stays 0 while a walk-off waits for its players, and
    // the report goes out on each of those frames
    if (LevelMacroCounter == 0 && IntProc::isEnabled())
        reportPlayersToEditor();
    switch (LevelMacro)
    {
    case 1:
    {
        bool walking = false;
        for (int A = 1; A <= numPlayers; A++)
        {
            if (walkRight(Player[A], true))
                walking = true;
        }
        // kept: the count starts only when the last living player left, unless
        // the exit runs a fixed time
        if (walking && LevelMacroWhich != -1)
            return;
        advanceExit(1);
        break;
    }
    case 2:
    case 4:
    case 5:
    case 6:
        releaseAllControls();
        advanceExit(LevelMacro);
        break;
    case 3:
        keyholeExit();
        break;
    case 7:
        goalExit();
        break;
    default:
        break;
    }
}

void NextLevel()
{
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
        if (r >= -99 && r <= 99)
            continue;
        const int32_t q = r / 100;
        double f = std::abs(q);
        if ((static_cast<int32_t>(f + bottom) * 100) % 800 != 0)
            f = 8 - q;
        n.Location.Y += f;
        treeNPCUpdate(A);
    }
}
