/*
 * Keeps, for each viewport slot, lists of the block and background-object indices around its
 * camera, so that the level trees need not be queried every frame. s_UpdateDrawItems refills a
 * slot's lists when the view leaves the stored bounds or the slot's valid flag has been cleared,
 * and the accessors return references to the lists as last filled. The clear functions only drop
 * the flags, so the old lists stay readable until the next update of that slot.
 */
#include "graphics/scene_logic/draw_queues.h"

#include "globals/globals.h"
#include "globals/type_tables.h"
#include "gameplay/scene.h"
#include "graphics/screens/screens.h"
#include "main/trees/trees.h"

#include <algorithm>

// ---- Caches ----

bool g_drawBlocks_valid[c_drawSlots] = {false, false, false, false};
bool g_drawBGOs_valid[c_drawSlots] = {false, false, false, false};

namespace
{
struct SlotCache_t
{
    std::vector<uint16_t> mainBlocks, lavaBlocks, sizableBlocks, bgos;
    Location_t blockBounds, bgoBounds;
    // Sum of the invalidate rates since the last fill; it shrinks the usable part of the bounds on
    // every side.
    double blockTimer = 0.0;
    double bgoTimer = 0.0;
};

SlotCache_t s_cache[c_drawSlots];
// Scratch list shared by both queries, which is why it is cleared before each one.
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
    // Reserving has to follow the loop above, because assigning a fresh SlotCache_t replaces the
    // vectors together with their capacity.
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

const std::vector<uint16_t>& drawMainBlocks(int slot)
{
    return s_cache[slot].mainBlocks;
}
const std::vector<uint16_t>& drawLavaBlocks(int slot)
{
    return s_cache[slot].lavaBlocks;
}
const std::vector<uint16_t>& drawSizableBlocks(int slot)
{
    return s_cache[slot].sizableBlocks;
}
const std::vector<uint16_t>& drawBGOs(int slot)
{
    return s_cache[slot].bgos;
}

// Stale once the view no longer fits in the bounds shrunk by t. A view from 1000 to 1800 is cached
// from 936 to 1864: at t = 64 both edges still just fit, at t = 65 they do not.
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

    // X and Y are negated level positions, so the view's left edge is -X and its right edge Width
    // - X.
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
            // The range check must come before the type tables are indexed below. Hidden blocks
            // are dropped at fill time, so a block that appears later needs a refill to enter the
            // lists.
            if (b.Hidden || b.Type < 1 || b.Type > 700)
                continue;
            const uint16_t idx = static_cast<uint16_t>(static_cast<int>(ref));
            // Tested first, so a sizable block that also kills lands only in the sizable list.
            if (BlockIsSizable[b.Type])
                c.sizableBlocks.push_back(idx);
            else if (BlockKills[b.Type])
                c.lavaBlocks.push_back(idx);
            else
                c.mainBlocks.push_back(idx);
        }

        // Orders by top edge; being stable, the sort leaves blocks of equal Y in the order the
        // query gave.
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
