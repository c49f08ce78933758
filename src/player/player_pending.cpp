// Phases of the player update whose rules are not built yet: each reports its
// call to the phase trace and changes nothing, so the update runs its full
// order today. A rule's real body replaces its entry here.

#include "player/player.h"
#include "player/player_update.h"




























