// Crawlers going round the edges of blocks: a state per surface (floor, wall
// on the right, ceiling, wall on the left) and a sense along it; probes ahead
// and along the surface decide when to turn a corner.
#include "globals/npc_types.h"
#include "npc/npc_special2.h"

#include <algorithm>
#include <cstdlib>

#include "globals/physics.h"
#include "globals/rand.h"
#include "globals/type_tables.h"
#include "main/trees/trees.h"

namespace
{

// Stored in the NPC's Special. The sense in Special2 is 1 or -1: to the right or left on Floor and
// Ceiling, down or up on the two walls.
enum : int
{
    Falling = 0,
    Floor = 1,
    RightWall = 2,
    Ceiling = 3,
    LeftWall = 4,
};

bool s_usable(const Block_t& b, const Location_t& probe)
{
    // Hidden, sizable, top-only and no-clipping blocks are ignored by the probes. The box test is
    // repeated here, so a query result counts only if it really overlaps the probe.
    return !b.Hidden && !BlockNoClipping[b.Type] && !BlockIsSizable[b.Type] && !BlockOnlyHitspot1[b.Type] &&
           CheckCollision(probe, b.Location);
}

// Calls f(block index) for each usable block under the probe until f returns true.
template <class F> bool s_anyBlock(const Location_t& probe, F f)
{
    for (BlockRef_t ref : treeFLBlockQuery(probe, SORTMODE_NONE))
    {
        const int i = ref;
        // f runs last, after the index and overlap tests, so it may read Block[i] and have side
        // effects. An f that returns false makes the loop visit every usable block.
        if (i >= 1 && i <= numBlock && s_usable(Block[i], probe) && f(i))
            return true;
    }
    return false;
}

// A 2 by 2 box around the centre, shifted by dx and dy. For a 32 wide NPC at X 100 and dx 18 it
// starts at 100 + 16 - 1 + 18 = 133, one pixel past the right edge at 132.
Location_t s_aheadProbe(const Location_t& l, double dx, double dy)
{
    return newLoc(l.X + l.Width / 2 - 1 + dx, l.Y + l.Height / 2 - 1 + dy, 2, 2);
}

void s_set(NPC_t& n, int state, int sense)
{
    n.Special = state;
    n.Special2 = sense;
}

void s_floor(NPC_t& n, double S, int d)
{
    Location_t& l = n.Location;
    // The downward speed presses the crawler onto the floor while it moves along it.
    l.SpeedY = S * std::abs(d);
    l.SpeedX = S * d;
    // Blocks with a floor slope are no wall: the crawler goes on over them instead of turning up.
    const bool wall =
        s_anyBlock(s_aheadProbe(l, 18 * d, 0), [](int i) { return BlockSlope[Block[i].Type] == 0; });
    if (wall)
    {
        l.SpeedY = 0;
        // Sense -1 means up on either wall, so both corners start a climb.
        if (d == 1)
            s_set(n, RightWall, -1);
        else if (d == -1)
            s_set(n, LeftWall, -1);
        return;
    }
    const bool ground = s_anyBlock(newLoc(l.X, l.Y + l.Height, l.Width + 2, 8),
                                   [&n](int i)
                                   {
                                       // Remembers the block stood on, since past the edge the
                                       // strip finds nothing and the corner step below needs its
                                       // right side.
                                       n.Special3 = i;
                                       return true;
                                   });
    if (ground)
        return;
    if (d == 1)
    {
        // the last floor block is an index of our own: used only while it names a block
        if (n.Special3 > 0 && n.Special3 <= numBlock)
        {
            // Moves the crawler just past the block's right side and slightly down, so that the
            // left wall strip finds the block next time. A block at X 64, 32 wide, gives X 98, and
            // the strip from 90 to 98 still overlaps it up to 96.
            const Location_t& b = Block[n.Special3].Location;
            l.X = b.X + b.Width + 2;
            l.Y += 2;
        }
        s_set(n, LeftWall, 1);
    }
    else if (d == -1)
        s_set(n, RightWall, 1);
}

void s_rightWall(NPC_t& n, double S, int d)
{
    Location_t& l = n.Location;
    l.SpeedY = S * d;
    // Pushes towards the wall at 1 whatever S is; only the speed along the wall scales with S.
    l.SpeedX = std::abs(d);
    if (s_anyBlock(s_aheadProbe(l, 0, 18 * d), [](int) { return true; }))
    {
        // An inner corner: going down it meets a floor, going up a ceiling, and in both cases it
        // leaves to the left, away from the wall.
        if (d == 1)
            s_set(n, Floor, -1);
        else if (d == -1)
            s_set(n, Ceiling, -1);
        return;
    }
    if (!s_anyBlock(newLoc(l.X + l.Width, l.Y, 8, l.Height), [](int) { return true; }))
    {
        // An outer corner: past the lower end it goes right under the block, past the upper end
        // right along its top.
        if (d == 1)
            s_set(n, Ceiling, 1);
        else if (d == -1)
            s_set(n, Floor, 1);
    }
}

void s_ceiling(NPC_t& n, double S, int d)
{
    Location_t& l = n.Location;
    l.SpeedY = -std::abs(d);
    l.SpeedX = S * d;
    if (s_anyBlock(s_aheadProbe(l, 18 * d, 0), [](int i) { return BlockSlope2[Block[i].Type] == 0; }))
    {
        if (d == 1)
            s_set(n, RightWall, 1);
        else if (d == -1)
            s_set(n, LeftWall, 1);
        return;
    }
    bool any = false;
    s_anyBlock(newLoc(l.X, l.Y - 8, l.Width, 8),
               [&](int i)
               {
                   any = true;
                   // pressed harder into each sloped ceiling block under the strip
                   if (BlockSlope2[Block[i].Type] != 0)
                       l.SpeedY *= S;
                   return false;
               });
    if (!any)
    {
        // Past the end of the ceiling it climbs the block's side: moving right, the block is now
        // on its left, and the reverse.
        if (d == 1)
            s_set(n, LeftWall, -1);
        else if (d == -1)
            s_set(n, RightWall, -1);
    }
}

void s_leftWall(NPC_t& n, double S, int d)
{
    Location_t& l = n.Location;
    l.SpeedY = S * d;
    l.SpeedX = -std::abs(d);
    if (s_anyBlock(s_aheadProbe(l, 0, 18 * d), [](int i) { return BlockSlope2[Block[i].Type] == 0; }))
    {
        if (d == 1)
            s_set(n, Floor, 1);
        else if (d == -1)
            s_set(n, Ceiling, 1);
        return;
    }
    if (!s_anyBlock(newLoc(l.X - 8, l.Y, 8, l.Height), [](int) { return true; }))
    {
        // Mirrors the right wall: the block lies to the left, so both outer corners continue with
        // sense -1.
        if (d == 1)
            s_set(n, Ceiling, -1);
        else if (d == -1)
            s_set(n, Floor, -1);
    }
}

} // namespace

void npcSpecialEdgeCrawler(int A)
{
    NPC_t& n = NPC[A];
    const double S = n.Type == NpcType::SurfaceCrawler2 ? 2 : 1;

    if (n.Special == Falling)
    {
        // Falling lasts until the next call, which tries Floor again in the NPC's facing
        // direction.
        if (n.Direction == 0)
            n.Direction = iRand(2) == 1 ? 1 : -1;
        s_set(n, Floor, n.Direction);
    }

    if (n.SlopeBlock > 0)
    {
        if (n.Special == RightWall)
            s_set(n, Floor, 1);
        else if (n.Special == LeftWall)
            s_set(n, Floor, -1);
    }

    // While the count stays above 7, each call turns Floor back into Falling before the switch, so
    // gravity adds up to a speed of 8. Wall and ceiling states ignore the count.
    ++n.Special5;
    if (n.Special5 > 7 && n.Special == Floor)
    {
        n.Special5 = 8;
        n.Special = Falling;
        n.Location.SpeedY = std::min(n.Location.SpeedY + double(Physics.NPCGravityNow), 8.0);
    }

    const int d = n.Special2;
    switch (n.Special)
    {
    case Floor:
        s_floor(n, S, d);
        break;
    case RightWall:
        s_rightWall(n, S, d);
        break;
    case Ceiling:
        s_ceiling(n, S, d);
        break;
    case LeftWall:
        s_leftWall(n, S, d);
        break;
    default:
        break;
    }
}
