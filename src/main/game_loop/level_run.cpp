#include "main/game_loop/level_run.h"

#include <algorithm>

#include "main/game_loop/game_loop.h"
#include "gameplay/sound.h"
#include "globals/globals.h"
#include "main/level_file/level_load.h"
#include "npc/npc_update.h"
#include "player/player.h"
#include "main/recording/record.h"
#include "main/speed_run/speed_run.h"
#include "graphics/scene_logic/screen_layout.h"
#include "graphics/screens/screens.h"
#include "script/vesk/vesk_hooks.h"

bool startLevelRun(const std::string& path, int players)
{
    numPlayers = std::clamp(players, 1, 4);
    for (int A = 1; A <= numPlayers; A++)
    {
        Player_t& p = Player[A];
        p = Player_t();
        p.Character = testPlayer[A].Character;
        p.State = testPlayer[A].State;
        p.Mount = testPlayer[A].Mount;
        p.MountType = testPlayer[A].MountType;
        p.HeldBonus = testPlayer[A].HeldBonus;
        p.Hearts = testPlayer[A].Hearts;
        PlayerClampToTables(p);
    }

    // the script layer (and the fail counter) of an earlier level run end with it
    veskReset();
    if (!OpenLevel(path))
        return false;
    enterLoadedLevel();
    return true;
}

void enterLoadedLevel()
{
    Record::InitRecording();

    GameMenu = false;
    LevelSelect = false;
    EndLevel = false;
    LevelMacro = 0;
    clearScreenFaders();

    // the local screen shows exactly the players of the run: the start-up's
    // four would make it a shared screen whose view walls hold one player
    InitScreens();
    for (int A = 1; A <= numPlayers; A++)
        Screens_AssignPlayer(A, *l_screen);

    SetupPlayers();
    NPC_ConstructCanonicalSet();
    SetupScreens();
    speedRun_resetCurrent();
    speedRun_triggerEnter();
    // the level's scripts (and its fail counter) start before its music
    veskLoad();
    StartMusic(Player[1].Section);
}

bool levelRunContinues()
{
    return GameIsActive && !GameMenu && !LevelSelect && LivingPlayers();
}
