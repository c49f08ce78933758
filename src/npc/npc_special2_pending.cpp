// Families of the second per-type routine whose rules are still to come:
// until then they change nothing.
#include "npc/npc_special2.h"

void npcSpecialShellBoss(int)
{
}

void npcSpecialStationaryBoss(int)
{
}

void npcSpecialTimedEnemy(int)
{
}

void npcSpecialCircling(int)
{
}

void npcSpecialLevelObject(int)
{
}
