/*
 * Files the NPCs of a viewport slot into draw planes. add() runs a chain of tests in fixed order
 * and the first match takes the NPC, so moving a test changes the plane of NPCs that fit several.
 * Filling comes first and sort() last, because pushes arrive in no particular order. The list of
 * NPCs fading in is kept apart from the queues and holds its entries unordered.
 */
#include "graphics/scene_logic/npc_draw_queue.h"

#include "Logger/logger.h"
#include "globals/npc_types.h"
#include "main/frame_timer/frame_stats.h"
#include "globals/globals.h"
#include "globals/type_tables.h"
#include "mechanics/block_types.h"

#include <algorithm>
#include <cstdlib>

NPCIntroList_t g_npcIntro;
bool g_CheatLogicScreen = false;

void NPCIntroList_t::remove(int i)
{
    if (i < 0 || i >= count)
        return;
    // The last entry fills the gap, so a loop that removes entry i must look at index i again
    // before moving on. With three entries, remove(0) copies entry 2 into place 0 and leaves two.
    count--;
    npc[i] = npc[count];
    frame[i] = frame[count];
}

int NPCIntroList_t::find(int n) const
{
    for (int i = 0; i < count; i++)
        if (npc[i] == n)
            return i;
    return -1;
}

NPC_Draw_Queue_t NPC_Draw_Queue[c_drawSlots];

NPC_Draw_Queue_t& drawQueueOfSlot(int slot)
{
    if (slot < 0 || slot >= c_drawSlots)
    {
        pLogFatal("Assertion failed: (vscreen_i >= 0) && (vscreen_i < (int)(sizeof(NPC_Draw_Queue) / "
                  "sizeof(NPC_Draw_Queue_t)))");
        std::abort();
    }
    return NPC_Draw_Queue[slot];
}

void NPC_Draw_Queue_t::reset()
{
    back.count = low.count = frozen.count = normal.count = 0;
    chat.count = held.count = front.count = dropped.count = warning.count = 0;
}

template <size_t cap> static void sortList(NPCDrawList_t<cap>& q)
{
    std::sort(q.items, q.items + q.count);
}

void NPC_Draw_Queue_t::sort()
{
    sortList(back);
    sortList(low);
    sortList(frozen);
    sortList(normal);
    sortList(chat);
    sortList(held);
    sortList(front);
    sortList(dropped);
    sortList(warning);
}

// The statistic rises only when the NPC was stored, so one dropped by a full queue is not counted.
template <size_t cap> static void pushCounted(NPCDrawList_t<cap>& q, uint16_t npc)
{
    if (q.push(npc))
        g_stats.renderedNPCs++;
}

void NPC_Draw_Queue_t::add(uint16_t npc)
{
    NPC_t& n = NPC[npc];
    const NPCTraits_t& traits = NPCTraits[n.Type];

    // This test does not return: the talk sign is extra, and the NPC still goes on to find its
    // plane below.
    if (n.Flags.PlayerNearTalk && !chat.full())
        pushCounted(chat, npc);

    if (n.Effect == 2)
    {
        // kept: the item falling from the item box flickers, drawn two frames of three
        if (n.Effect2 % 3 == 0)
            return;
        pushCounted(dropped, npc);
        return;
    }

    // A holder with Effect 3 makes the NPC neither heldByPlayer nor notHeld. It then skips the
    // front, frozen, low and normal planes and can only end up in back.
    const bool heldByPlayer = n.CarrierPlayer != 0 && Player[n.CarrierPlayer].Effect != 3;
    const bool heldLike = heldByPlayer || (n.Type == NpcType::Companion && n.RiderPlayer == 0) ||
                          (n.Type == NpcType::Bullet && n.SpareTimer > 0) || n.Effect == 5;
    // Without a carrier this reads the Dead flag of Player[0], so that entry must stay readable. A
    // buried item is kept out of held and can reach low once nobody carries it.
    if (heldLike && n.Type != NpcType::BuriedItem && !Player[n.CarrierPlayer].Dead)
    {
        pushCounted(held, npc);
        return;
    }

    const bool isCoin = traits.IsCoin();
    // "not held" below: nobody holds it, also not a player inside a pipe
    const bool notHeld = n.CarrierPlayer == 0;
    if (n.Effect == 0 && traits.DrawInFront && notHeld && !isCoin)
    {
        pushCounted(front, npc);
        return;
    }

    if (n.Type == NpcType::IceBlock && n.Effect == 0 && notHeld)
    {
        pushCounted(frozen, npc);
        return;
    }

    if (n.Effect == 0 && notHeld &&
        (n.RiderPlayer != 0 || n.Type == NpcType::Vehicle || n.Type == NpcType::HeldCannon ||
         n.Type == NpcType::CompanionCarrier || n.Type == NpcType::BuriedItem ||
         n.Type == NpcType::FloatingItem || n.Type == NpcType::BossFlame || isCoin))
    {
        pushCounted(low, npc);
        return;
    }

    // These two types skip the RiderPlayer test that the other back types must pass.
    bool backCandidate = n.Type == NpcType::Saw || n.Type == NpcType::LeapingPlant;
    if (!backCandidate && n.RiderPlayer == 0)
    {
        switch (n.Type)
        {
        case NpcType::TremblingBody:
        case NpcType::VanishingItem:
        case NpcType::AimingPlant:
        case NpcType::PlantUp1:
        case NpcType::PlantUp3:
        case NpcType::PlantUp2:
        case NpcType::PlantUp4:
        case NpcType::PlantDown2:
        case NpcType::PlantDown1:
        case NpcType::PlantSideways:
            backCandidate = true;
            break;
        default:
            backCandidate = n.Effect == 208 || traits.IsVine() || n.Effect == 1 || n.Effect == 3 ||
                            n.Effect == 4 || (n.Type == NpcType::ThrowableBlock && n.Special == 0);
        }
    }

    if (backCandidate)
    {
        // The push is tested directly, not through pushCounted, because the shared animation frame
        // is written only for an NPC that got a place. add() therefore changes the NPC record
        // here.
        if (back.push(npc))
        {
            g_stats.renderedNPCs++;
            // climbable plants share the animation of the block and special counters
            if (traits.IsVine() && (n.Type == NpcType::Vine1 || n.Type == NpcType::Vine2))
                n.Frame = BlockFrame[BlockType::ItemBlock1];
            else if (traits.IsVine() && n.Type >= NpcType::Vine4 && n.Type <= NpcType::Vine9)
                n.Frame = SpecialFrame[7];
        }
        return;
    }

    // What remains in another Effect state, or with a carrier, is filed nowhere and stays undrawn.
    if (n.Effect == 0 && notHeld)
        pushCounted(normal, npc);
}
