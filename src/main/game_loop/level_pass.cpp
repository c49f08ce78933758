#include "main/game_loop/level_pass.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Logger/logger.h"
#include "Utils/strings.h"
#include "config/config.h"
#include "core/events.h"
#include "gameplay/host.h"
#include "gameplay/modal.h"
#include "globals/game_strings.h"
#include "globals/globals.h"
#include "graphics/level_draw/level_draw.h"
#include "graphics/screen_fader/screen_fader.h"
#include "main/game_flow/episode_select.h"
#include "main/game_loop/game_loop.h"
#include "main/game_loop/test_run.h"
#include "main/game_main/game_services.h"
#include "main/level_file/level_load.h"
#include "main/level_save_info/level_save_info.h"
#include "main/recording/record.h"
#include "main/speed_run/speed_run.h"
#include "layers/events.h"
#include "mechanics/events.h"
#include "player/player.h"
#include "player/player_update.h"
#include "player/player_warp.h"
#include "sound/sound.h"

namespace
{
// a level waits for its pass
bool s_expected = false;
// the running level came through the pass (its end belongs to the pass too)
bool s_inPass = false;
// its frames ran (no failed start)
bool s_ran = false;
// the start warp of the last level entry, for a restart at the same warp
int32_t s_savedStartWarp = 0;

constexpr int c_maxWarpIndex = 2000;

void pumpEvents()
{
    if (g_events)
        g_events->doEvents();
}

// Whether the players enter at a warp, and which.
int chooseEntrance(bool& fromStartWarp)
{
    fromStartWarp = false;
    if (IsHubLevel)
    {
        if (StartWarp > 0)
        {
            ReturnWarpSaved = StartWarp;
            fromStartWarp = true;
            return StartWarp;
        }
        if (ReturnWarp > 0)
            return ReturnWarp;
        if (ReturnWarp == 0)
            ReturnWarpSaved = 0;
        return 0;
    }
    if (StartWarp > 0)
    {
        fromStartWarp = true;
        return StartWarp;
    }
    if (ReturnWarp > 0 && IsEpisodeIntro)
        return ReturnWarp;
    return 0;
}

void placePlayers(int W, bool fromStartWarp)
{
    for (int A = 1; A <= numPlayers; A++)
    {
        // kept: an index beyond the warp table stops the placement of this and every later player
        if (!PlayerStartAtWarp(A, W))
            break;
    }

    if (fromStartWarp)
    {
        StartWarp = 0;
        if (IsHubLevel && g_config.hub_resume)
            ReturnWarp = 0;
    }
    else
        ReturnWarp = 0;
}

// The value is not zero when counted in 1/100000 units.
bool nonZero(double v)
{
    return std::fabs(v) * 100000.0 >= 1.0;
}

bool startPointPresent()
{
    const int points = std::min(numPlayers, 2);
    for (int i = 1; i <= points; i++)
    {
        const PlayerStart_t& s = PlayerStart[i];
        if (nonZero(s.X) || nonZero(s.Y) || nonZero(s.Width) || nonZero(s.Height))
            return true;
    }
    return false;
}

// Every player died before the level began; no life is lost for it.
void failedStart()
{
    for (int A = 1; A <= numPlayers; A++)
        Player[A].Dead = true;
    PauseGame(PAUSE_MESSAGE, 0);

    if (g_config.modern_lives_system)
        g_100s += 1;
    else
        Lives += 1.0f;
    EveryonesDead();
    // A level that cannot start fails again at once when it is entered
    // again: a restart's reload is dropped for the map, and an episode
    // without a map (whose world pass would enter it again) goes back to the
    // main menu.
    if (LevelRestartRequested)
    {
        LevelRestartRequested = false;
        s_expected = false;
        ClearLevel();
        LevelSelect = true;
    }
    if (NoMap && LevelSelect && !GameMenu && !BattleMode)
        ErrorQuit = true;
    clearScreenFaders();

    if (BattleMode && !LevelEditor && !commandLineTestRun())
    {
        BattleMode = false;
        GameMenu = true;
        MenuMode = 4;
        MenuCursor = selWorld - 1;
    }
}
} // namespace

void levelPassExpect()
{
    s_expected = true;
}

void levelPassResetForTesting()
{
    s_expected = false;
    s_inPass = false;
    s_ran = false;
    s_savedStartWarp = 0;
}

void levelEnterAtWarp()
{
    bool fromStartWarp = false;
    const int W = chooseEntrance(fromStartWarp);
    if (W > 0)
        placePlayers(W, fromStartWarp);
}

int levelStartCheck()
{
    const int v = Player[1].Warp;
    const bool valid = v > 0 && v <= numWarps;
    if (v > c_maxWarpIndex || (TestLevel && v > 0 && !valid))
    {
        g_MessageType = 3;
        MessageText = Strings::fillPositional(g_gameStrings.errorInvalidEnterWarp,
                                              {FullFileName, std::to_string(v), std::to_string(numWarps)});
        Player[1].Warp = 0;
        return 1;
    }
    if (!startPointPresent() && !valid)
    {
        g_MessageType = 3;
        MessageText = Strings::fillPositional(g_gameStrings.errorNoStartPoint, {FullFileName});
        return 2;
    }
    if (v > 0 && !valid)
        pLogWarning("Level start: warp %d requested, but only %d warps present.", v, numWarps);
    return 0;
}

bool levelPassEntry()
{
    if (!s_expected)
        return true;
    s_expected = false;
    s_inPass = true;
    s_ran = false;

    gameMainServices().cheatsClearBuffer();
    GameMenu = false;
    LevelSelect = false;
    EndLevel = false;
    LevelMacro = 0;
    Record::InitRecording();

    for (int A = 1; A <= numPlayers; A++)
    {
        if (Player[A].Mount == 2)
            Player[A].Mount = 0;
    }

    setMusicStartDelay();
    SetupPlayers();

    if (LevelRestartRequested && Checkpoint.empty())
        StartWarp = s_savedStartWarp;
    s_savedStartWarp = StartWarp;
    qScreen = false;
    qScreen_canonical = false;
    LevelRestartRequested = false;

    levelEnterAtWarp();

    if (levelStartCheck() != 0)
    {
        failedStart();
        return false;
    }

    // the level's and the episode's scripts load (and the fail counter
    // starts with them) before the level begins, as in a test play
    levelFlow().scriptLoad();
    levelBegin();
    s_ran = true;
    return true;
}

void levelPassEnd()
{
    if (s_inPass)
    {
        const int c = LevelBeatCode;
        const bool toLevel = !GoToLevel.empty();
        if ((c > 0 && c != 15) || (c == 15 && toLevel) || (c <= 0 && toLevel))
        {
            CommitBeatCode(c);
            g_curLevelMedals.commit();
        }
        else if (c <= 0)
            g_curLevelMedals.on_all_dead();
    }

    Record::EndRecording();
    if (!s_inPass)
        return;
    s_inPass = false;
    if (s_ran)
    {
        GraphicsClearScreen();
        pumpEvents();
    }

    StopAllSounds();
    UnloadExtSounds();
    if (!GameIsActive)
    {
        speedRun_saveStats();
        return;
    }
    if (TestLevel)
        return;
    if (!LevelRestartRequested)
    {
        levelFlow().scriptReset();
        ResetSoundFX();
        ClearLevel();
    }
}

void levelBegin()
{
    speedRun_resetCurrent();
    GraphicsLazyPreLoad();
    resetFrameTimer();
    speedRun_triggerEnter();
    clearScreenFaders();
    if (g_config.enable_inter_level_fade_effect)
        g_levelScreenFader.setupFader(2, 65, 0, ScreenFader::S_FADE, false, -1, -1, -1);
    delayedMusicStart();
    levelStartEvents();
}

void levelStartEvents()
{
    ProcEvent(0, 0, EVENT_CONTEXT_LEVEL_START);
    for (int e = 2; e <= 254; e++)
    {
        if (Events[e].AutoStart)
            ProcEvent(static_cast<uint8_t>(e), 0, EVENT_CONTEXT_LEVEL_START);
    }
}
