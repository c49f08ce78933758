#include "globals/npc_types.h"
#include "main/trees/tree_kinds.h"

namespace trees
{

Location_t extract_loc(const NPC_t& n)
{
    Location_t loc = n.Location;
    const NPCTraits_t& t = NPCTraits[n.Type];

    if (t.Height > loc.Height)
        loc.Height = t.Height;
    else if (loc.Height <= 0)
        loc.Height = 1;

    if (t.Width > loc.Width)
    {
        loc.X -= 0.5 * (t.Width - loc.Width);
        loc.Width = t.Width;
    }
    else if (loc.Width <= 0)
        loc.Width = 1;

    // the hanging plant reaches above its box
    if (n.Type == NpcType::Spring)
    {
        loc.Y -= 16;
        loc.Height += 16;
    }

    return loc;
}

Location_t worldLevelOwnBox(const WorldLevel_t& l)
{
    return l.Location;
}

WorldLevelBoxFn g_worldLevelBox = worldLevelOwnBox;

} // namespace trees
