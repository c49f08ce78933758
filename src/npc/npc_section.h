#pragma once
// Which section holds an NPC: the test that keeps it where it is, for the step
// to ask before it calls the full search.
#include "globals/globals.h"
#include "main/trees/section_overlap.h"

// Whether the NPC's box lies wholly inside section s.
inline bool npcInsideSection(const NPC_t& npc, int s)
{
    const SpeedlessLocation_t& b = level[s];
    const Location_t& l = npc.Location;
    return l.X >= b.X && l.X + l.Width <= b.Width && l.Y >= b.Y && l.Y + l.Height <= b.Height;
}

// Whether the section search would leave the NPC as it is: a free NPC wholly
// inside its section, which no lower section overlaps.
inline bool npcStaysInItsSection(const NPC_t& npc)
{
    const int s = npc.Section;
    return !GameMenu && npc.CarrierPlayer == 0 && s <= maxSections && g_SectionFirstOverlap[s] == s &&
           npcInsideSection(npc, s);
}
