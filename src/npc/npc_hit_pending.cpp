// Hit rules still to come: freezing and the ice block, the sword's rule, the
// bubble, the multi-hit NPCs and the medal. Until then they change nothing
// (a hit on those types is queued but has no outcome). Each is deleted here
// when its real body is defined.
#include "npc/npc_hit.h"
#include "npc/npc_rules.h"

bool npcHitFreeze(NPCHitCtx_t&)
{
    return false;
}

void npcHitIceBlock(NPCHitCtx_t&)
{
}

bool npcHitSword(NPCHitCtx_t&)
{
    return false;
}

void npcHitBubble(NPCHitCtx_t&)
{
}

void npcHitMultiHit(NPCHitCtx_t&)
{
}

