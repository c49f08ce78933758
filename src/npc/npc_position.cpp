// Where an NPC is: whether solid ground lies right under it, and which
// section holds it.
#include "npc/npc_behaviour.h"
#include "npc/npc_physics_util.h"
#include "npc/npc_rules.h"
#include "npc/npc_section.h"

#include "globals/type_tables.h"
#include "main/trees/section_overlap.h"
#include "main/trees/trees.h"

bool npcHasFloor(const NPC_t& npc)
{
    if (npc.Type < 1 || npc.Type > maxNPCTypes || npc->NoBlockCollision)
        return false;

    const Location_t& l = npc.Location;
    const Location_t probe = newLoc(l.X + l.Width / 2 - l.Width / 4, l.Y + l.Height, l.Width / 2, 4);

    for (BlockRef_t ref : treeBlockQuery(probe, SORTMODE_NONE))
    {
        const int i = ref;
        if (i < 1 || i > numBlock || i == npc.TempBlock)
            continue;
        const Block_t& b = Block[i];
        if (BlockNoClipping[b.Type] || b.Hidden || b.Invis)
            continue;
        if (npc.Projectile && b.TempNPCType >= 1 && b.TempNPCType <= maxNPCTypes)
        {
            // such NPCs carry players but not other NPCs
            const NPCTraits_t& t = NPCTraits[b.TempNPCType];
            if (t.PlayerBlockTop && !t.NpcBlock && !t.NpcBlockTop)
                continue;
        }
        if (CheckCollision(probe, b.Location))
            return true;
    }
    return false;
}

void CheckSectionNPC(int A)
{
    if (GameMenu || A < 1 || A > maxNPCs)
        return;

    NPC_t& npc = npcphys::npcAt(A);
    if (npc.CarrierPlayer != 0)
    {
        if (npc.TimeLeft <= 9)
            npc.TimeLeft = 10;
        // the holder's index comes from the record: one beyond the players holds nothing
        if (npc.CarrierPlayer <= numPlayers)
            npc.Section = static_cast<uint8_t>(Player[npc.CarrierPlayer].Section);
    }

    // no lower section overlaps this one, so it is the first that holds the NPC
    const int s = npc.Section;
    if (s <= maxSections && g_SectionFirstOverlap[s] == s && npcInsideSection(npc, s))
        return;

    for (int i = 0; i < numSections && i <= maxSections; ++i)
    {
        if (npcInsideSection(npc, i))
        {
            npc.Section = static_cast<uint8_t>(i);
            return;
        }
    }
}
