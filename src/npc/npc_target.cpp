// How far a player is from an NPC when NPCs pick the nearest one.
#include <cmath>

#include "config/config.h"
#include "npc/npc_behaviour.h"

double NPCPlayerTargetDist(const NPC_t& npc, const Player_t& plr)
{
    const double dx = (npc.Location.X + npc.Location.Width / 2) - (plr.Location.X + plr.Location.Width / 2);
    if (!g_config.fix_multiplayer_targeting)
        return std::abs(dx);
    const double dy = (npc.Location.Y + npc.Location.Height / 2) - (plr.Location.Y + plr.Location.Height / 2);
    return dx * dx + dy * dy;
}
