// Platforms and the saw riding lines of track pieces.
#include "npc/npc_special2.h"

void npcSpecialTrackRider(int)
{
}
