// What each spatial table files for its object kind: the box taken from the
// record, and for kinds that live in layers the box at the layer's origin.
#pragma once

#include "globals/globals.h"
#include "globals/npc_types.h"
#include "layers/layers.h"
#include "main/trees/tree_table.h"

namespace trees
{

inline Location_t widen(const SpeedlessLocation_t& s)
{
    Location_t l;
    l.X = s.X;
    l.Y = s.Y;
    l.Height = s.Height;
    l.Width = s.Width;
    return l;
}

// The box moved back by the offset of the object's layer (none for 255).
template <class Box> inline Box atLayerOrigin(Box b, uint8_t layer)
{
    if (layer != LAYER_NONE)
    {
        b.X -= Layer[layer].OffsetX;
        b.Y -= Layer[layer].OffsetY;
    }
    return b;
}

// The NPC's box for the index: at least as large as its type's hitbox (grown
// around its centre horizontally), never empty, and for the hanging plant
// type 26 reaching 16 units higher.
inline SpeedlessLocation_t extract_loc(const NPC_t& n)
{
    SpeedlessLocation_t loc;
    loc.X = n.Location.X;
    loc.Y = n.Location.Y;
    loc.Width = n.Location.Width;
    loc.Height = n.Location.Height;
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

// Box of a world level entrance as shown on the map. Until the scene drawing
// installs its own (icon sizes), the entrance's own box.
using WorldLevelBoxFn = Location_t (*)(const WorldLevel_t&);
extern WorldLevelBoxFn g_worldLevelBox;
Location_t worldLevelOwnBox(const WorldLevel_t& l);

} // namespace trees

template <> struct trees::tree_traits<BlockRef_t>
{
    static const char* name() { return "block"; }
    static raw_ref_t raw(BlockRef_t r) { return r.i; }
    static const Location_t& box(BlockRef_t r) { return Block[r.i].Location; }
    static Location_t layer_box(BlockRef_t r)
    {
        const Block_t& b = Block[r.i];
        return atLayerOrigin(b.Location, b.Layer);
    }
};

template <> struct trees::tree_traits<BackgroundRef_t>
{
    static const char* name() { return "background"; }
    static raw_ref_t raw(BackgroundRef_t r) { return r.i; }
    static const SpeedlessLocation_t& box(BackgroundRef_t r) { return Background[r.i].Location; }
    static SpeedlessLocation_t layer_box(BackgroundRef_t r)
    {
        const Background_t& b = Background[r.i];
        return atLayerOrigin(b.Location, b.Layer);
    }
};

template <> struct trees::tree_traits<WaterRef_t>
{
    static const char* name() { return "water"; }
    static raw_ref_t raw(WaterRef_t r) { return r.i; }
    static const SpeedlessLocation_t& box(WaterRef_t r) { return Water[r.i].Location; }
    static SpeedlessLocation_t layer_box(WaterRef_t r)
    {
        const Water_t& w = Water[r.i];
        return atLayerOrigin(w.Location, w.Layer);
    }
};

template <> struct trees::tree_traits<NPCRef_t>
{
    static const char* name() { return "NPC"; }
    static raw_ref_t raw(NPCRef_t r) { return r.i; }
    static SpeedlessLocation_t box(NPCRef_t r) { return extract_loc(NPC[r.i]); }
    static SpeedlessLocation_t layer_box(NPCRef_t r) { return box(r); }
};

template <> struct trees::tree_traits<TileRef_t>
{
    static const char* name() { return "tile"; }
    static raw_ref_t raw(TileRef_t r) { return r.i; }
    static Location_t box(TileRef_t r) { return Tile[r.i].FullLocation(); }
    static Location_t layer_box(TileRef_t r) { return box(r); }
};

template <> struct trees::tree_traits<SceneRef_t>
{
    static const char* name() { return "scenery"; }
    static raw_ref_t raw(SceneRef_t r) { return r.i; }
    static Location_t box(SceneRef_t r) { return Scene[r.i].FullLocation(); }
    static Location_t layer_box(SceneRef_t r) { return box(r); }
};

template <> struct trees::tree_traits<WorldPathRef_t>
{
    static const char* name() { return "path"; }
    static raw_ref_t raw(WorldPathRef_t r) { return r.i; }
    static Location_t box(WorldPathRef_t r) { return WorldPath[r.i].Location; }
    static Location_t layer_box(WorldPathRef_t r) { return box(r); }
};

template <> struct trees::tree_traits<WorldLevelRef_t>
{
    static const char* name() { return "level entrance"; }
    static raw_ref_t raw(WorldLevelRef_t r) { return r.i; }
    static Location_t box(WorldLevelRef_t r) { return g_worldLevelBox(WorldLevel[r.i]); }
    static Location_t layer_box(WorldLevelRef_t r) { return box(r); }
};

template <> struct trees::tree_traits<WorldMusicRef_t>
{
    static const char* name() { return "music box"; }
    static raw_ref_t raw(WorldMusicRef_t r) { return r.i; }
    static Location_t box(WorldMusicRef_t r) { return WorldMusic[r.i].Location; }
    static Location_t layer_box(WorldMusicRef_t r) { return box(r); }
};
