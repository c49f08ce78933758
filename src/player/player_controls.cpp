#include "player/player_controls.h"

#include "globals/globals.h"

namespace
{
void ownControls(Player_t& plr, bool paused)
{
    Controls_t& c = plr.Controls;
    if (!c.Start && !c.Jump)
        plr.StartReleased = true;

    // kept: opposite directions cancel each other, as the old engine had it
    if (c.Up && c.Down)
    {
        c.Up = false;
        c.Down = false;
    }
    if (c.Left && c.Right)
    {
        c.Left = false;
        c.Right = false;
    }

    // kept: Alt Run also holds Run, except in power-up state 5 on foot
    if (c.AltRun && !(plr.State == 5 && plr.Mount == 0))
        c.Run = true;

    if (ForcedControls && !paused)
        c = ForcedControl;
}

// One player steers in a shared-player game: the other one stands still.
void sharedPlayerIdle()
{
    if (SingleCoop <= 0)
        return;
    if (numPlayers == 1 || g_ClonedPlayerMode)
    {
        SingleCoop = 0;
        Player[1].Controls = Controls_t();
    }
    else if (SingleCoop == 1)
        Player[2].Controls = Controls_t();
    else
        Player[1].Controls = Controls_t();
}
} // namespace

void PlayerControlsRules(bool paused)
{
    for (int p = 1; p <= numPlayers; p++)
    {
        Player_t& plr = Player[p];
        if (p > 1 && (g_ClonedPlayerMode || SingleCoop))
        {
            plr.Controls = Player[1].Controls;
            if (SingleCoop)
                plr.StartReleased |= Player[1].StartReleased;
            continue;
        }
        ownControls(plr, paused);
    }

    sharedPlayerIdle();

    for (int p = 1; p <= numPlayers; p++)
    {
        Player_t& plr = Player[p];
        if (plr.SpinJump)
            plr.Direction = (plr.SpinFrame >= 4 && plr.SpinFrame <= 9) ? 1 : -1;
    }
}
