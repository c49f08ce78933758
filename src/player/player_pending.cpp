// Phases of the player update whose rules are not built yet: each reports its
// call to the phase trace and changes nothing, so the update runs its full
// order today. A rule's real body replaces its entry here.

#include "player/player.h"
#include "player/player_update.h"


void PlayerEffectWings(int A)
{
    tracePlayerPhase("PlayerEffectWings", A);
}

void PlayerVehicleDismountCheck(int A)
{
    tracePlayerPhase("PlayerVehicleDismountCheck", A);
}







void SkelbEatCode(int A)
{
    tracePlayerPhase("SkelbEatCode", A);
}

void PlayerDismount(int A)
{
    tracePlayerPhase("PlayerDismount", A);
}










void Flitcar()
{
    tracePlayerPhase("Flitcar", 0);
}




void SkelbPound(int A, int mount, bool full)
{
    (void)mount, (void)full;
    tracePlayerPhase("SkelbPound", A);
}

void SkelbSpit(int A)
{
    tracePlayerPhase("SkelbSpit", A);
}

void SkelbHeight(int A)
{
    tracePlayerPhase("SkelbHeight", A);
}

