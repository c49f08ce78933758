/*
 * Gives the replaceable box function for level entrances its starting value.
 */
#include "main/trees/tree_kinds.h"

namespace trees
{

Location_t worldLevelOwnBox(const WorldLevel_t& l)
{
    return l.Location;
}

WorldLevelBoxFn g_worldLevelBox = worldLevelOwnBox;

} // namespace trees
