/*
 * Keeps one spatial table for each of five kinds of world map object and answers rectangle queries
 * on them. The public functions are stamped out by a macro and forward to shared templates, which
 * take the kind's table pointer. The first add creates a table, and until then updates, removals
 * and queries treat the missing table as empty. A query widens its rectangle, collects references
 * from the grid into a lent result list and sorts them as asked.
 */
#include "main/trees/tree_world.h"

#include <algorithm>
#include <memory>

#include "main/trees/tree_kinds.h"

using namespace trees;

namespace
{

// Null until the first add of the kind, and null again after treeWorldCleanAll.
std::unique_ptr<table_t<TileRef_t>> s_worldTilesTree;
std::unique_ptr<table_t<SceneRef_t>> s_worldSceneTree;
std::unique_ptr<table_t<WorldPathRef_t>> s_worldPathTree;
std::unique_ptr<table_t<WorldLevelRef_t>> s_worldLevelTree;
std::unique_ptr<table_t<WorldMusicRef_t>> s_worldMusicTree;

// integer position of a record for sort mode 2
inline int32_t s_x(const Tile_t& r)
{
    return r.X;
}
inline int32_t s_y(const Tile_t& r)
{
    return r.Y;
}
inline int32_t s_x(const Scene_t& r)
{
    return r.X;
}
inline int32_t s_y(const Scene_t& r)
{
    return r.Y;
}
// The overloads above win for Tile_t and Scene_t, which hold X and Y themselves; other records are
// read through Location.
template <class R> inline int32_t s_x(const R& r)
{
    return r.Location.X;
}
template <class R> inline int32_t s_y(const R& r)
{
    return r.Location.Y;
}

// Only makes sure the table exists; filing the object is left to the caller.
template <class Ref> void treeInsert(std::unique_ptr<table_t<Ref>>& p)
{
    if (!p)
        p.reset(new table_t<Ref>());
}

template <class Ref>
TreeResult_Sentinel<Ref> treeWorldQuery(const std::unique_ptr<table_t<Ref>>& p, double left, double top,
                                        double right, double bottom, int sort_mode)
{
    // Takes a list from the pool at once, so even an empty answer occupies one until the caller
    // drops it.
    TreeResult_Sentinel<Ref> result;
    if (!p)
        return result;

    rect_external r;
    // Grows the rectangle by 4 units on each side: left 100 and right 132 give X 96 and width 40,
    // so it ends at 136. Only a rectangle that is not finite gives an empty result here; a clamped
    // one is still searched.
    if (makeRect(left - 4, top - 4, (right - left) + 8, (bottom - top) + 8, r) == BoxState::NotFinite)
        return result;

    std::vector<BaseRef_t>& out = result.list();
    p->query(out, r);

    // Modes 1 and 3 order by array index; a mode other than 1, 2 or 3 keeps the order in which the
    // grid gave the objects.
    if (sort_mode == 1 || sort_mode == 3)
        std::sort(out.begin(), out.end(), [](BaseRef_t a, BaseRef_t b) { return a.i < b.i; });
    else if (sort_mode == 2)
    {
        std::sort(out.begin(), out.end(),
                  [](BaseRef_t a, BaseRef_t b)
                  {
                      const auto& ra = Ref(a).get();
                      const auto& rb = Ref(b).get();
                      if (s_x(ra) != s_x(rb))
                          return s_x(ra) < s_x(rb);
                      // equal places come by array index: the same list in every build
                      if (s_y(ra) != s_y(rb))
                          return s_y(ra) < s_y(rb);
                      return a.i < b.i;
                  });
    }

    return result;
}

// Inserting does not look for an earlier filing of obj, so an object that is already filed and has
// moved belongs in s_update, which takes out the old rectangle first.
template <class Ref> void s_add(std::unique_ptr<table_t<Ref>>& p, Ref obj)
{
    treeInsert(p);
    p->insert(obj);
}

// Creates no table, but in an existing one it also files an object that was not there yet. A box
// with negative width or height takes the object out.
template <class Ref> void s_update(std::unique_ptr<table_t<Ref>>& p, Ref obj)
{
    if (p)
        p->update(obj);
}

// The object is found by the rectangle stored when it was filed, so its record may have changed
// since.
template <class Ref> void s_remove(std::unique_ptr<table_t<Ref>>& p, Ref obj)
{
    if (p && p->contains(obj))
        p->erase(obj);
}

template <class Ref>
TreeResult_Sentinel<Ref> s_edges(const std::unique_ptr<table_t<Ref>>& p, double Left, double Top,
                                 double Right, double Bottom, int sort_mode, double margin)
{
    // The margin adds to the fixed 4 units of treeWorldQuery: a margin of 8 widens each side by
    // 12.
    return treeWorldQuery(p, Left - margin, Top - margin, Right + margin, Bottom + margin, sort_mode);
}

template <class Ref>
TreeResult_Sentinel<Ref> s_box(const std::unique_ptr<table_t<Ref>>& p, const Location_t& loc, int sort_mode,
                               double margin)
{
    // Turns position and size into edges: X 64 with Width 32 gives left 64 and right 96.
    return s_edges(p, loc.X, loc.Y, loc.X + loc.Width, loc.Y + loc.Height, sort_mode, margin);
}

// Results already handed out stay readable, as they hold copied references and not pointers into
// the table.
template <class Ref> void s_destroy(std::unique_ptr<table_t<Ref>>& p)
{
    if (p)
        p->clear();
    p.reset();
}

} // namespace

// The two Query overloads differ only in taking edges or a Location_t; both end in treeWorldQuery.
#define WORLD_KIND(Kind, RefT, tree)                                                                         \
    void treeWorld##Kind##Add(RefT obj)                                                                      \
    {                                                                                                        \
        s_add(tree, obj);                                                                                    \
    }                                                                                                        \
    void treeWorld##Kind##Update(RefT obj)                                                                   \
    {                                                                                                        \
        s_update(tree, obj);                                                                                 \
    }                                                                                                        \
    void treeWorld##Kind##Remove(RefT obj)                                                                   \
    {                                                                                                        \
        s_remove(tree, obj);                                                                                 \
    }                                                                                                        \
    TreeResult_Sentinel<RefT> treeWorld##Kind##Query(double Left, double Top, double Right, double Bottom,   \
                                                     int sort_mode, double margin)                           \
    {                                                                                                        \
        return s_edges(tree, Left, Top, Right, Bottom, sort_mode, margin);                                   \
    }                                                                                                        \
    TreeResult_Sentinel<RefT> treeWorld##Kind##Query(const Location_t& loc, int sort_mode, double margin)    \
    {                                                                                                        \
        return s_box(tree, loc, sort_mode, margin);                                                          \
    }

WORLD_KIND(Tile, TileRef_t, s_worldTilesTree)
WORLD_KIND(Scene, SceneRef_t, s_worldSceneTree)
WORLD_KIND(Path, WorldPathRef_t, s_worldPathTree)
WORLD_KIND(Level, WorldLevelRef_t, s_worldLevelTree)
WORLD_KIND(Music, WorldMusicRef_t, s_worldMusicTree)

#undef WORLD_KIND

void treeWorldCleanAll()
{
    s_destroy(s_worldTilesTree);
    s_destroy(s_worldSceneTree);
    s_destroy(s_worldPathTree);
    s_destroy(s_worldLevelTree);
    s_destroy(s_worldMusicTree);
}

// Tells whether the table has been created, not whether it holds anything: it stays true after the
// last object is removed, until treeWorldCleanAll. Kinds are numbered in the order of the
// WORLD_KIND lines, from 0 for tiles to 4 for music.
bool treeWorldTableExists(int kind)
{
    switch (kind)
    {
    case 0:
        return (bool)s_worldTilesTree;
    case 1:
        return (bool)s_worldSceneTree;
    case 2:
        return (bool)s_worldPathTree;
    case 3:
        return (bool)s_worldLevelTree;
    case 4:
        return (bool)s_worldMusicTree;
    default:
        return false;
    }
}
