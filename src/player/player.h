#pragma once
// The player core: the rules of a single player that other parts call.

#include "globals/globals.h"

// Effect states 0, 3, 9, 10 and 13 count as normal.
bool PlayerNormal(const Player_t& p);
// PlayerNormal holds for every player 1..numPlayers.
bool AllPlayersNormal();
