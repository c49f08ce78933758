#include "main/level_frame/level_exit.h"

#include "config/config.h"
#include "gameplay/sound.h"
#include "globals/globals.h"
#include "globals/physics.h"
#include "graphics/screen_fader/screen_fader.h"
#include "main/level_frame/level_frame.h"
#include "mechanics/blocks.h"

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

template <class F> void step(F f)
{
    if (f)
        f();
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

void endExit(const LevelExitSteps_t& steps, int kind)
{
    const ExitTiming_t t = exitTiming(kind);
    if (kind == 5 && !TestLevel)
        step(steps.beatTheGame);
    if (t.beatCode >= 0)
        LevelBeatCode = t.beatCode;
    LevelMacro = 0;
    LevelMacroCounter = 0;
    EndLevel = true;
    step(steps.saveSpeedRunStats);
    if (kind == 2 || kind == 3 || kind == 4 || kind == 5)
        step(steps.clearScreen);
}

// The counter advances; the level ends at the exit's last frame.
void advanceExit(const LevelExitSteps_t& steps, int kind)
{
    const ExitTiming_t t = exitTiming(kind);
    LevelMacroCounter++;
    if (LevelMacroCounter == t.fadeAt)
        plainFade();
    if (kind == 5 && LevelMacroCounter == 250)
        PlaySound(Sfx::LevelEndTune);
    if (LevelMacroCounter >= t.endAt)
        endExit(steps, kind);
}

void goalExit(const LevelExitSteps_t& steps)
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
        endExit(steps, 7);
}
} // namespace

void LevelExitWalk(const LevelExitSteps_t& steps)
{
    // kept: the counter stays 0 while a walk-off waits for its players, and
    // the report goes out on each of those frames
    if (LevelMacroCounter == 0)
        step(steps.reportPlayers);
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
        advanceExit(steps, 1);
        break;
    }
    case 2:
    case 4:
    case 5:
    case 6:
        releaseAllControls();
        advanceExit(steps, LevelMacro);
        break;
    case 3:
        step(steps.keyholeExit);
        break;
    case 7:
        goalExit(steps);
        break;
    default:
        break;
    }
}

bool levelKeyholeExitFrame(const LevelFrameSteps_t& frame, void (*frameEnd)(), const LevelExitSteps_t& steps)
{
    levelGraphicsPass(frame);
    step(frame.sound);
    BlockFrames();
    step(frameEnd);

    const ExitTiming_t t = exitTiming(3);
    LevelMacroCounter++;
    if (LevelMacroCounter == t.fadeAt)
        plainFade();
    if (LevelMacroCounter < t.endAt)
        return false;
    endExit(steps, 3);
    LevelMacroWhich = 0;
    return true;
}
