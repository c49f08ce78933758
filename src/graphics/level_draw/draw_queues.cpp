/*
 * Decides what a level frame draws and in which order, separately for four viewport slots. NPCs go
 * through add(), whose tests run from the most special case to the plain one; the first match
 * settles the queue and returns, and sort() then puts each list in index order. Blocks and
 * background objects are fetched from the spatial trees by s_UpdateDrawItems() with a margin
 * around the camera and kept until the camera, or the accumulated layer movement, uses that margin
 * up. The accessors hand out these lists, so a slot must be updated before they are read.
 */
#include "level_draw/draw_queues.h"

#include "Logger/logger.h"
#include "frame_timer/frame_stats.h"
#include "globals/globals.h"
#include "globals/type_tables.h"
#include "gameplay/scene.h"
#include "screens/screens.h"
#include "trees/trees.h"

#include <algorithm>
#include <cstdlib>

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

// The statistic grows only when the push succeeds, so an NPC refused by a full list is not
// counted; one that is in chat and in another queue counts twice.
template <size_t cap> static void pushCounted(NPCDrawList_t<cap>& q, uint16_t npc)
{
    if (q.push(npc))
        g_stats.renderedNPCs++;
}

void NPC_Draw_Queue_t::add(uint16_t npc)
{
    NPC_t& n = NPC[npc];
    const NPCTraits_t& traits = NPCTraits[n.Type];

    // Does not return: the talk sign is extra, and the NPC still goes through the tests below for
    // its own picture.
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

    // A carrier whose Effect is 3 does not count as holding. Unless another clause of heldLike
    // applies, such an NPC also fails the notHeld tests further down and can only reach the back
    // queue.
    const bool heldByPlayer = n.CarrierPlayer != 0 && Player[n.CarrierPlayer].Effect != 3;
    const bool heldLike = heldByPlayer || (n.Type == 50 && n.RiderPlayer == 0) || (n.Type == 17 && n.SpareTimer > 0) ||
                          n.Effect == 5;
    if (heldLike && n.Type != 91 && !Player[n.CarrierPlayer].Dead)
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

    if (n.Type == 263 && n.Effect == 0 && notHeld)
    {
        pushCounted(frozen, npc);
        return;
    }

    // A free coin lands here even when its type has DrawInFront, because the front test above
    // leaves coins out.
    if (n.Effect == 0 && notHeld &&
        (n.RiderPlayer != 0 || n.Type == 56 || n.Type == 22 || n.Type == 49 || n.Type == 91 || n.Type == 160 ||
         n.Type == 282 || isCoin))
    {
        pushCounted(low, npc);
        return;
    }

    bool backCandidate = n.Type == 179 || n.Type == 270;
    if (!backCandidate && n.RiderPlayer == 0)
    {
        switch (n.Type)
        {
        case 209: case 159: case 245: case 8: case 93: case 74: case 256: case 257: case 51: case 52:
            backCandidate = true;
            break;
        default:
            backCandidate = n.Effect == 208 || traits.IsVine() || n.Effect == 1 || n.Effect == 3 || n.Effect == 4 ||
                            (n.Type == 45 && n.Special == 0);
        }
    }

    if (backCandidate)
    {
        if (back.push(npc))
        {
            g_stats.renderedNPCs++;
            // climbable plants share the animation of the block and special counters
            if (traits.IsVine() && (n.Type == 213 || n.Type == 214))
                n.Frame = BlockFrame[5];
            else if (traits.IsVine() && n.Type >= 215 && n.Type <= 220)
                n.Frame = SpecialFrame[7];
        }
        return;
    }

    // Whatever still has an effect or a carrier here is left out of all the queues, apart from a
    // chat entry made above.
    if (n.Effect == 0 && notHeld)
        pushCounted(normal, npc);
}

// ---- Caches ----

bool g_drawBlocks_valid[c_drawSlots] = {false, false, false, false};
bool g_drawBGOs_valid[c_drawSlots] = {false, false, false, false};

namespace
{
struct SlotCache_t
{
    std::vector<uint16_t> mainBlocks, lavaBlocks, sizableBlocks, bgos;
    Location_t blockBounds, bgoBounds;
    double blockTimer = 0.0;
    double bgoTimer = 0.0;
};

SlotCache_t s_cache[c_drawSlots];
// Scratch list shared by both queries and all slots; each query clears it first, so its contents
// mean nothing afterwards.
std::vector<BaseRef_t> s_query;
} // namespace

void resetDrawCaches()
{
    for (int i = 0; i < c_drawSlots; i++)
    {
        s_cache[i] = SlotCache_t();
        g_drawBlocks_valid[i] = g_drawBGOs_valid[i] = false;
        NPC_Draw_Queue[i].reset();
    }
    // Assigning a fresh SlotCache_t gave up the old lists, so the first two slots get their
    // capacity up front; the other two grow on demand.
    for (int i = 0; i < 2; i++)
    {
        s_cache[i].mainBlocks.reserve(400);
        s_cache[i].lavaBlocks.reserve(100);
        s_cache[i].sizableBlocks.reserve(40);
        s_cache[i].bgos.reserve(400);
    }
}

void clearDrawBlocksCache()
{
    std::fill(g_drawBlocks_valid, g_drawBlocks_valid + c_drawSlots, false);
}

void clearDrawBGOsCache()
{
    std::fill(g_drawBGOs_valid, g_drawBGOs_valid + c_drawSlots, false);
}

const std::vector<uint16_t>& drawMainBlocks(int slot) { return s_cache[slot].mainBlocks; }
const std::vector<uint16_t>& drawLavaBlocks(int slot) { return s_cache[slot].lavaBlocks; }
const std::vector<uint16_t>& drawSizableBlocks(int slot) { return s_cache[slot].sizableBlocks; }
const std::vector<uint16_t>& drawBGOs(int slot) { return s_cache[slot].bgos; }

// The cached rectangle is treated as shrunk by t on each side, as objects may have moved that far
// since the query. With a margin of 64 and a camera 40 further left, t = 24 still passes (-64 + 24
// is not above -40), while t = 25 makes the cache stale.
static bool cacheStale(bool valid, const Location_t& b, double t, double left, double top, double right,
                       double bottom)
{
    return !valid || b.X + t > left || right > b.X + b.Width - t || b.Y + t > top ||
           bottom > b.Y + b.Height - t;
}

void s_UpdateDrawItems(Screen_t& screen, int slot)
{
    if (slot < 0 || slot >= c_drawSlots)
        return;

    const vScreen_t& vs = screen.vScreen(slot + 1);
    SlotCache_t& c = s_cache[slot];

    c.blockTimer += g_drawBlocks_invalidate_rate;
    c.bgoTimer += g_drawBGOs_invalidate_rate;

    const double left = -vs.X, top = -vs.Y;
    const double right = vs.Width - vs.X, bottom = vs.Height - vs.Y;

    if (cacheStale(g_drawBlocks_valid[slot], c.blockBounds, c.blockTimer, left, top, right, bottom))
    {
        c.blockTimer = 0;
        g_drawBlocks_valid[slot] = true;
        c.blockBounds = newLoc(left - 64, top - 64, vs.Width + 128, vs.Height + 128);

        s_query.clear();
        treeFLBlockQuery(s_query, c.blockBounds, SORTMODE_ID);

        c.mainBlocks.clear();
        c.lavaBlocks.clear();
        c.sizableBlocks.clear();
        for (BaseRef_t ref : s_query)
        {
            const Block_t& b = Block[ref];
            if (b.Hidden || b.Type < 1 || b.Type > 700)
                continue;
            const uint16_t idx = static_cast<uint16_t>(static_cast<int>(ref));
            // Sizable is tested first, so a sizable block that also kills is listed as sizable and
            // not as lava.
            if (BlockIsSizable[b.Type])
                c.sizableBlocks.push_back(idx);
            else if (BlockKills[b.Type])
                c.lavaBlocks.push_back(idx);
            else
                c.mainBlocks.push_back(idx);
        }

        // Ordered by top edge, so blocks lower in the level come later in the list; the stable
        // sort keeps the query's order among equal Y.
        std::stable_sort(c.sizableBlocks.begin(), c.sizableBlocks.end(),
                         [](uint16_t a, uint16_t b) { return Block[a].Location.Y < Block[b].Location.Y; });
    }

    if (cacheStale(g_drawBGOs_valid[slot], c.bgoBounds, c.bgoTimer, left, top, right, bottom))
    {
        g_drawBGOs_valid[slot] = true;
        c.bgoTimer = 0;
        c.bgoBounds = newLoc(left - 128, top - 128, vs.Width + 256, vs.Height + 256);

        s_query.clear();
        treeBackgroundQuery(s_query, c.bgoBounds, LevelEditor ? SORTMODE_Z : SORTMODE_ID);
        c.bgos.clear();
        for (BaseRef_t ref : s_query)
            c.bgos.push_back(static_cast<uint16_t>(static_cast<int>(ref)));
    }
}
