/*
 * Puts the play-time counter behind free functions that test the settings and the game's state, so
 * that callers need not. Saving and marking are held back in more states than loading, resetting
 * and ticking, which ask only whether tracking is on. The enter and leave triggers end in the same
 * marking call as a boss defeat and so share its conditions.
 */
#include "main/speed_run/speed_run.h"

#include <SDL2/SDL_stdinc.h>

#include "config/config.h"
#include "globals/globals.h"
#include "main/game_flow/gameplay_timer.h"

std::string g_textCaseNone = "None";

namespace
{
GameplayTimer s_gamePlayTimer;

// "stop-timer-by"
enum StopTimerBy : int32_t
{
    STOP_NONE = 0,
    STOP_EVENT = 1,
    STOP_LEAVE = 2,
    STOP_ENTER = 3,
};

bool tracking()
{
    return g_config.enable_playtime_tracking;
}

bool outsidePlay()
{
    return GameMenu || GameOutro || BattleMode;
}

// the level now open is the one "stop-timer-at" names (its base name, any case)
void triggerAtLevel(int32_t by)
{
    if (static_cast<int32_t>(g_config.stop_timer_by) != by)
        return;
    const std::string& at = g_config.stop_timer_at;
    // Reads the global FileName at the time of the call, so it must still, or already, name the
    // level meant.
    if (SDL_strcasecmp(FileName.c_str(), at.c_str()) == 0)
        speedRun_markBossDead();
}
} // namespace

GameplayTimer& speedRunTimer()
{
    return s_gamePlayTimer;
}

void speedRun_loadStats()
{
    if (tracking())
        s_gamePlayTimer.load();
}

void speedRun_saveStats()
{
    if (tracking() && !outsidePlay())
        s_gamePlayTimer.save();
}

void speedRun_resetCurrent()
{
    if (tracking())
        s_gamePlayTimer.resetCurrent();
}

void speedRun_resetTotal()
{
    if (tracking())
        s_gamePlayTimer.reset();
}

void speedRun_tick()
{
    if (tracking())
        s_gamePlayTimer.tick();
}

void speedRun_markBossDead()
{
    if (tracking() && !outsidePlay())
        s_gamePlayTimer.onBossDead();
}

void speedRun_triggerEnter()
{
    triggerAtLevel(STOP_ENTER);
}

void speedRun_triggerLeave()
{
    triggerAtLevel(STOP_LEAVE);
}
