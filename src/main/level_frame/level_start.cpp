#include "main/level_frame/level_frame.h"

#include <algorithm>

#include "globals/globals.h"
#include "graphics/scene_logic/screen_layout.h"
#include "graphics/screens/screens.h"
#include "npc/npc_update.h"
#include "player/player.h"

void levelRunPlayers(int players)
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
}

void levelRunStart()
{
    GameMenu = false;
    LevelSelect = false;
    EndLevel = false;
    LevelMacro = 0;

    // the local screen shows exactly the players of the run: the start-up's
    // four would make it a shared screen whose view walls hold one player
    InitScreens();
    for (int A = 1; A <= numPlayers; A++)
        Screens_AssignPlayer(A, *l_screen);

    SetupPlayers();
    NPC_ConstructCanonicalSet();
    SetupScreens();
}

bool levelRunContinues()
{
    return GameIsActive && !GameMenu && !LevelSelect && LivingPlayers();
}

void levelEveryonesDead()
{
    if (TestLevel)
    {
        // the test starts again; an exit walk the death broke off ends with
        // it, as the level's own end of everyone's death ends it, so that the
        // next try walks its exit from the start
        LevelBeatCode = c_restartTest;
        LevelMacro = 0;
        LevelMacroCounter = 0;
    }
    else
        EveryonesDead();
}
