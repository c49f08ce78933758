/*
 * Checks whether one player, or everyone, has an Effect of 0, 3, 9, 10 or 13.
 */
#include "player/player.h"

bool PlayerNormal(const Player_t& p)
{
    const int e = p.Effect;
    return e == 0 || e == 3 || e == 9 || e == 10 || e == 13;
}

bool AllPlayersNormal()
{
    for (int p = 1; p <= numPlayers; ++p)
    {
        if (!PlayerNormal(Player[p]))
            return false;
    }
    return true;
}
