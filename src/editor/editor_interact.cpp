/*
 * Finds what lies under the editor cursor in select and eraser mode, and drags section bounds by
 * their edges. UpdateInteract clears the cursor's Interact fields, runs the level or the world
 * search into a Found_t and copies the result back. The searches run in a fixed order of priority,
 * and most of them stop at their first hit. InteractResizeSection later reads the stored edge
 * flags, so UpdateInteract has to run before it and must keep its result during a drag.
 */
#include <cmath>

#include "editor/editor.h"
#include "editor/editor_cursor.h"
#include "editor/editor_private.h"
#include "gameplay/sound.h"
#include "globals/npc_types.h"
#include "globals/type_tables.h"
#include "layers/events.h"
#include "main/game_flow/episode_select.h"
#include "main/trees/tree_world.h"
#include "main/trees/trees.h"
#include "mechanics/collision.h"

using namespace editor_detail;

namespace
{
EditorCursor_t& EC = EditorCursor;

// the zone around each edge in which the edge can be grabbed
constexpr double c_grabZone = 8;

// What the searches found so far.
struct Found_t
{
    // Zero means that nothing was found, so a kind passed to set() must not be zero.
    int32_t mode = 0;
    // Edge bits for things that can be resized; for a warp, 0 is the entrance and 1 the exit.
    int32_t flags = 0;
    int32_t index = 0;

    bool any() const { return mode != 0; }
    bool edgeGrab() const { return flags >= 2; }
    // Writes all three fields, so a later find that takes over leaves no edge flags of the earlier
    // one behind.
    void set(int32_t m, int32_t i, int32_t f = 0)
    {
        mode = m;
        index = i;
        flags = f;
    }
};

// The eraser stroke's kind filter (0 offers every kind).
bool offered(int32_t kind)
{
    // A negative SubMode counts as no filter. Outside eraser mode the filter is ignored and each
    // kind is offered.
    const int32_t filter = EC.SubMode < 0 ? 0 : EC.SubMode;
    return EC.Mode != CursorMode::Eraser || filter == 0 || filter == kind;
}

// Turns position and size into the four edges that s_find_flags_box expects.
int32_t boxFlags(const Location_t& b)
{
    return s_find_flags_box(b.X, b.Y, b.X + b.Width, b.Y + b.Height, EC.Location.X, EC.Location.Y);
}

bool findStart(Found_t& f)
{
    for (int i = 1; i <= 2; ++i)
    {
        const PlayerStart_t& s = PlayerStart[i];
        if (CursorCollision(EC.Location, newLoc(s.X, s.Y, s.Width, s.Height)))
        {
            f.set(CursorMode::PlayerStarts, i);
            return true;
        }
    }
    return false;
}

bool findNPC(Found_t& f)
{
    if (!offered(CursorMode::NPCs))
        return false;
    for (NPCRef_t n : treeNPCQuery(EC.Location, SORTMODE_ID))
    {
        const NPC_t& npc = n.get();
        if (npc.Hidden)
            continue;
        // A copy, so the shift below moves only the tested box and not the NPC.
        Location_t box = npc.Location;
        if (npc.Type == NpcType::BuriedItem)
            box.Y -= 16;
        if (CursorCollision(EC.Location, box))
        {
            f.set(CursorMode::NPCs, static_cast<int32_t>(n));
            return true;
        }
    }
    return false;
}

bool findSolidBlock(Found_t& f)
{
    if (!offered(CursorMode::Blocks))
        return false;
    for (BlockRef_t b : treeBlockQuery(EC.Location, SORTMODE_ID))
    {
        const Block_t& blk = b.get();
        // Sizable blocks are left to findSizableBlock, which ranks them below the other kinds. The
        // range test comes first because it guards the index into BlockIsSizable.
        if (blk.Hidden || (blk.Type >= 0 && blk.Type <= 700 && BlockIsSizable[blk.Type]))
            continue;
        if (CursorCollision(EC.Location, blk.Location))
        {
            f.set(CursorMode::Blocks, static_cast<int32_t>(b));
            return true;
        }
    }
    return false;
}

bool findWarp(Found_t& f)
{
    if (!offered(CursorMode::Warps))
        return false;
    for (int i = 1; i <= numWarps; ++i)
    {
        const Warp_t& w = Warp[i];
        if (w.Hidden)
            continue;
        // The entrance is tested first, so it wins where both ends of a warp overlap.
        if (CursorCollision(EC.Location, w.Entrance))
        {
            f.set(CursorMode::Warps, i, 0);
            return true;
        }
        if (CursorCollision(EC.Location, w.Exit))
        {
            f.set(CursorMode::Warps, i, 1);
            return true;
        }
    }
    return false;
}

bool findBackground(Found_t& f)
{
    if (!offered(CursorMode::Backgrounds))
        return false;
    auto q = treeBackgroundQuery(EC.Location, SORTMODE_Z);
    // The list belongs to q, which therefore has to outlive the loop.
    const auto& list = *q.i_vec;
    // topmost first
    for (size_t k = list.size(); k-- > 0;)
    {
        const BackgroundRef_t b(list[k]);
        const Background_t& bgo = b.get();
        if (!bgo.Hidden && CursorCollision(EC.Location, bgo.Location))
        {
            f.set(CursorMode::Backgrounds, static_cast<int32_t>(b));
            return true;
        }
    }
    return false;
}

// Sizable blocks: an edge grab takes over whatever was found before; the
// inside only counts when nothing was.
void findSizableBlock(Found_t& f, bool edges)
{
    if (!offered(CursorMode::Blocks))
        return;
    auto q = treeBlockQuery(EC.Location, SORTMODE_Z);
    const auto& list = *q.i_vec;
    // Walks from the back of the Z order, as findBackground does. With something already found,
    // the inside of a block is passed over and the walk goes on, since a block further down may
    // still offer an edge.
    for (size_t k = list.size(); k-- > 0;)
    {
        const BlockRef_t b(list[k]);
        const Block_t& blk = b.get();
        if (blk.Hidden || blk.Type < 0 || blk.Type > 700 || !BlockIsSizable[blk.Type])
            continue;
        // Zero means both "inside, away from the edges" and "outside", so the collision test below
        // has to tell these apart.
        const int32_t flags = edges ? boxFlags(blk.Location) : 0;
        if (flags != 0)
        {
            f.set(CursorMode::Blocks, static_cast<int32_t>(b), flags);
            return;
        }
        if (!f.any() && CursorCollision(EC.Location, blk.Location))
        {
            f.set(CursorMode::Blocks, static_cast<int32_t>(b), 0);
            return;
        }
    }
}

// Runs only when nothing else was found. For each box the edges are tried before the inside,
// because a point just within an edge would satisfy both tests.
void findWater(Found_t& f, bool edges)
{
    if (!offered(CursorMode::Water))
        return;
    for (WaterRef_t w : treeWaterQuery(EC.Location, SORTMODE_ID))
    {
        const Water_t& water = w.get();
        if (water.Hidden)
            continue;
        const Location_t box =
            newLoc(water.Location.X, water.Location.Y, water.Location.Width, water.Location.Height);
        const int32_t flags = edges ? boxFlags(box) : 0;
        if (flags != 0)
        {
            f.set(CursorMode::Water, static_cast<int32_t>(w), flags);
            return;
        }
        if (CursorCollision(EC.Location, box))
        {
            f.set(CursorMode::Water, static_cast<int32_t>(w), 0);
            return;
        }
    }
}

// Event bounds, then the section's own bounds, while no edge is grabbed
// (nothing found, or only the inside of a water box).
void findSectionEdges(Found_t& f)
{
    if (f.any() && !(f.mode == CursorMode::Water && f.flags == 0))
        return;
    // Later events win where bounds overlap, and event bounds win over the section's own.
    for (int e = numEvents - 1; e >= 0; --e)
    {
        if (e > maxEvents)
            continue;
        const SpeedlessLocation_t& b = Events[e].Section[curSection].Position;
        // An X of -1 or -2 marks a position that holds no bounds to grab.
        if (b.X == -1 || b.X == -2)
            continue;
        const int32_t flags = s_find_flags_section(b);
        if (flags != 0)
        {
            f.set(InteractKind::EventSectionEdge, e, flags);
            return;
        }
    }
    const int32_t flags = s_find_flags_section(level[curSection]);
    // Index 0 is only a filler here: the section meant is curSection.
    if (flags != 0)
        f.set(InteractKind::SectionEdge, 0, flags);
}

void searchLevel(Found_t& f)
{
    const bool select = EC.Mode == CursorMode::Select;
    if (MagicHand)
    {
        // The || chain stops at the first hit; the cast drops its result, since f already holds
        // the find. Player starts, warps, water and section edges can't be picked in this mode.
        static_cast<void>(findNPC(f) || findSolidBlock(f) || findBackground(f));
        findSizableBlock(f, select);
        return;
    }

    // the first kind found ends the search
    static_cast<void>((select && findStart(f)) || findNPC(f) || findSolidBlock(f) || findWarp(f) ||
                      findBackground(f));
    // Runs even after a hit, because in select mode a sizable block's edge replaces the earlier
    // find. The eraser passes false and so gets only insides.
    findSizableBlock(f, select);
    if (!f.any())
        findWater(f, select);
    if (select)
        findSectionEdges(f);
}

// Shared search for world map kinds: query yields the candidates near the cursor, widened by
// margin, and boxOf gives the box to test. The first candidate hit, in ID order, wins.
template <class Query, class BoxOf>
bool findWorld(Found_t& f, int32_t kind, Query query, BoxOf boxOf, double margin)
{
    if (!offered(kind))
        return false;
    auto q = query(EC.Location, SORTMODE_ID, margin);
    for (auto r : q)
    {
        if (CursorCollision(EC.Location, boxOf(r.get())))
        {
            f.set(kind, static_cast<int32_t>(r));
            return true;
        }
    }
    return false;
}

// An area can be taken by its edges (select mode only) or by the 32 by 32 square at its top left.
// For an area at 0, 0 sized 200 by 200, the point 4, 100 grabs the left edge and 20, 20 the
// square, while 100, 100 finds nothing and leaves the things inside the area to the later
// searches.
bool findArea(Found_t& f)
{
    if (!offered(CursorMode::WorldAreas))
        return false;
    const bool select = EC.Mode == CursorMode::Select;
    for (int i = numWorldAreas; i >= 1; --i)
    {
        const WorldArea_t& a = WorldArea[i];
        if (select)
        {
            const int32_t flags = s_find_flags_box(a.X, a.Y, double(a.X) + a.Width, double(a.Y) + a.Height,
                                                   EC.Location.X, EC.Location.Y);
            if (flags != 0)
            {
                f.set(CursorMode::WorldAreas, i, flags);
                return true;
            }
        }
        if (CursorCollision(EC.Location, newLoc(a.X, a.Y, 32, 32)))
        {
            f.set(CursorMode::WorldAreas, i, 0);
            return true;
        }
    }
    return false;
}

bool findScene(Found_t& f)
{
    if (!offered(CursorMode::Scenes))
        return false;
    auto q = treeWorldSceneQuery(EC.Location, SORTMODE_ID, 16);
    const auto& list = *q.i_vec;
    // From the back, so of overlapping scenes the last in ID order is taken.
    for (size_t k = list.size(); k-- > 0;)
    {
        const SceneRef_t s(list[k]);
        if (CursorCollision(EC.Location, s->FullLocation()))
        {
            f.set(CursorMode::Scenes, static_cast<int32_t>(s));
            return true;
        }
    }
    return false;
}

// The order decides what wins where things overlap. Tiles come last, so a tile is found only where
// none of the other kinds is hit.
void searchWorld(Found_t& f)
{
    if (findArea(f))
        return;
    if (findWorld(
            f, CursorMode::Music,
            [](const Location_t& l, int s, double m) { return treeWorldMusicQuery(l, s, m); },
            [](const WorldMusic_t& o) { return o.Location; }, 16))
        return;
    if (findWorld(
            f, CursorMode::Paths,
            [](const Location_t& l, int s, double m) { return treeWorldPathQuery(l, s, m); },
            [](const WorldPath_t& o) { return o.Location; }, 16))
        return;
    if (findScene(f))
        return;
    if (findWorld(
            f, CursorMode::Levels,
            [](const Location_t& l, int s, double m) { return treeWorldLevelQuery(l, s, m); },
            [](const WorldLevel_t& o) { return o.Location; }, 16))
        return;
    findWorld(
        f, CursorMode::Tiles,
        [](const Location_t& l, int s, double m) { return treeWorldTileQuery(l, s, m); },
        [](const Tile_t& o) { return o.FullLocation(); }, 0);
}

// Half away from zero, then back to the grid.
double roundToGrid(double v)
{
    // For example 47 gives 32, 48 gives 64 and -48 gives -64.
    return std::round(v / 32) * 32;
}
} // namespace

// Takes edges, not a size. A point up to 8 outside or less than 8 inside an edge grabs it, and
// near a corner one horizontal and one vertical flag combine. For a box from 0 to 100 in both
// directions, 4, 50 gives Left, 96, 97 gives Right with Bottom, and 50, 50 gives 0.
int32_t s_find_flags_box(double left, double top, double right, double bottom, double x, double y)
{
    if (!(left - c_grabZone <= x && x <= right + c_grabZone && top - c_grabZone <= y &&
          y <= bottom + c_grabZone))
        return 0;
    int32_t flags = 0;
    // Left is tested before Right, so in a box narrower than 16 it wins where the two zones
    // overlap; Top does the same against Bottom.
    if (x < left + c_grabZone)
        flags |= EdgeFlag::Left;
    else if (x > right - c_grabZone)
        flags |= EdgeFlag::Right;
    if (y < top + c_grabZone)
        flags |= EdgeFlag::Top;
    else if (y > bottom - c_grabZone)
        flags |= EdgeFlag::Bottom;
    return flags;
}

// In section bounds, Width and Height hold the right and bottom coordinates rather than a size, so
// they are passed on as they are.
int32_t s_find_flags_section(const SpeedlessLocation_t& b)
{
    return s_find_flags_box(b.X, b.Y, b.Width, b.Height, EC.Location.X, EC.Location.Y);
}

void UpdateInteract()
{
    // a press in select mode keeps what it grabbed for the whole drag
    if (EC.Mode == CursorMode::Select && SharedCursor.Primary && !MouseRelease)
        return;

    EC.InteractMode = 0;
    EC.InteractFlags = 0;
    EC.InteractIndex = 0;
    // Recorded in the other modes too, but not during a held drag, where the return above keeps
    // the position of the grab.
    EC.InteractX = toInt32(EC.Location.X);
    EC.InteractY = toInt32(EC.Location.Y);

    // The fields are already cleared here, so the other modes and a cancelled mouse end up with no
    // target.
    if ((EC.Mode != CursorMode::Select && EC.Mode != CursorMode::Eraser) || MouseCancel)
        return;

    Found_t f;
    if (WorldEditor)
        searchWorld(f);
    else
        searchLevel(f);

    EC.InteractMode = f.mode;
    EC.InteractFlags = f.flags;
    EC.InteractIndex = f.index;
}

// Moves only the edges named in InteractFlags, which must come from a grab of these bounds. Each
// moved edge snaps to the 32 grid and then yields to the minimum size, measured from the opposite
// edge.
void InteractResizeSection(SpeedlessLocation_t& b)
{
    const int32_t flags = EC.InteractFlags;
    bool changed = false;
    // Notes whether a value really changed, so that a cursor moving within one grid step stays
    // silent.
    auto write = [&changed](double& field, double value)
    {
        if (field != value)
        {
            field = value;
            changed = true;
        }
    };

    // kept: the new edges are whole pixels (the 800 by 600 minimum truncates)
    if (flags & EdgeFlag::Top)
    {
        double top = roundToGrid(EC.Location.Y);
        if (b.Height - top < 600)
            top = std::trunc(b.Height - 600);
        write(b.Y, top);
    }
    if (flags & EdgeFlag::Left)
    {
        double left = roundToGrid(EC.Location.X);
        if (b.Width - left < 800)
            left = std::trunc(b.Width - 800);
        write(b.X, left);
    }
    if (flags & EdgeFlag::Right)
    {
        double right = roundToGrid(EC.Location.X);
        if (right - b.X < 800)
            right = std::trunc(b.X + 800);
        write(b.Width, right);
    }
    if (flags & EdgeFlag::Bottom)
    {
        double bottom = roundToGrid(EC.Location.Y);
        if (bottom - b.Y < 600)
            bottom = std::trunc(b.Y + 600);
        write(b.Height, bottom);
    }
    // One sound for the whole call, even when a corner drag moves two edges.
    if (changed)
        PlaySound(Sfx::Scrolled);
}
