// Magic placement: every placed or removed block or background object of a
// patterned family makes it and its neighbours take the variants whose
// neighbour patterns fit the pieces really around them.
#include "editor/magic_block.h"

#include <cmath>

#include "editor/editor.h"
#include "editor/editor_custom.h"
#include "editor/editor_private.h"
#include "globals/globals.h"
#include "globals/rand.h"
#include "globals/type_tables.h"
#include "graphics/screens/screens.h"
#include "main/trees/trees.h"

namespace MagicBlock
{
bool enabled = false;
bool replace_existing = true;
bool count_level_edges = true;

namespace
{
using EditorCustom::ItemFamily;
using EditorCustom::ItemType_t;

// Directions follow the numeric keypad: 8 is up, 4 left, 6 right, 2 down, and the odd numbers are
// the corners. The walk goes clockwise from the upper left.
constexpr int c_probeOrder[8] = {7, 8, 9, 6, 3, 2, 1, 4};

bool isSide(int dir)
{
    return dir == 8 || dir == 4 || dir == 6 || dir == 2;
}

const ItemType_t* firstVariant(const ItemFamily& f, int type)
{
    for (const ItemType_t& t : f.types)
        if (static_cast<int>(t.type) == type)
            return &t;
    return nullptr;
}

bool inFamily(const ItemFamily& f, int type)
{
    return firstVariant(f, type) != nullptr;
}

// A foreign block on a slope does not join from the sides its slope opens.
bool s_ban_slope(int type, int dir)
{
    if (type < 0 || type > 700)
        return false;
    const int floor = BlockSlope[type];
    const int ceiling = BlockSlope2[type];
    // Directions are seen from the probe. A block with floor -1 and ceiling 0 is barred at 1, 2,
    // 3, 6 and 9 and still joins at 4, 7 and 8.
    if ((dir == 1 || dir == 4 || dir == 7) && (floor > 0 || ceiling < 0))
        return true;
    if ((dir == 3 || dir == 6 || dir == 9) && (floor < 0 || ceiling > 0))
        return true;
    if ((dir == 7 || dir == 8 || dir == 9) && ceiling != 0)
        return true;
    if ((dir == 1 || dir == 2 || dir == 3) && floor != 0)
        return true;
    return false;
}
} // namespace

// Adds up penalties, so 0 is a perfect fit. Each differing direction costs 9 for up, 8 for another
// side and 2 for a corner; a neighbour that is there but not in the variant's pattern costs 4
// (side) or 1 (corner) more. A variant that lacks a present right neighbour thus gets 12, one that
// wants an absent one 8.
int s_score_match(const ItemType_t& variant, const ItemType_t& probe)
{
    if (variant.height != probe.height || variant.width != probe.width || variant.group != probe.group)
        return -1;
    int score = 0;
    for (int dir : c_probeOrder)
    {
        const bool want = variant.has(dir), got = probe.has(dir);
        if (want != got)
            score += dir == 8 ? 9 : isSide(dir) ? 8 : 2;
        if (got && !want)
            score += isSide(dir) ? 4 : 1;
    }
    if (probe.slope == 0 && variant.slope != 0)
        score += 3;
    if (probe.slope != variant.slope)
        score += 1;
    return score;
}

ItemType_t s_match_type(const ItemFamily& f, const ItemType_t& probe)
{
    ItemType_t result;
    int best = -1;
    const ItemType_t* own = firstVariant(f, static_cast<int>(probe.type));
    // Starting from the object's present type means it is kept when no variant has the right size
    // and group, even if its own score is -1.
    if (own)
    {
        result = *own;
        best = s_score_match(*own, probe);
    }
    int ties = 1;
    for (const ItemType_t& v : f.types)
    {
        const int score = s_score_match(v, probe);
        if (score == -1)
            continue;
        if (best == -1 || score < best)
        {
            result = v;
            best = score;
        }
        else if (score == best)
        {
            // On equal scores the present type stays, or is taken when its entry comes up; only
            // ties among other types go to chance. Repeated passes therefore don't make a piece
            // that fits switch back and forth.
            if (result.type == probe.type)
                continue;
            ++ties;
            if (v.type == probe.type || iRand(ties) == 0)
                result = v;
        }
    }
    return result;
}

namespace
{
// What the picking step needs of one kind of object.
template <class Obj> struct Kind_t;

template <> struct Kind_t<Block_t>
{
    static constexpr int maxType = 700;
    static constexpr bool blocks = true;
    // The table starts at type 1, so the type must be from 1 to maxType; the familyOf template
    // below checks this first.
    static uint8_t familyOf(int type) { return EditorCustom::block_family_by_type[type - 1]; }
    static std::vector<ItemFamily>& families() { return EditorCustom::block_families; }
    static int count() { return numBlock; }
    static Block_t& at(int i) { return Block[i]; }
    template <class Fn> static void query(const Location_t& box, Fn fn)
    {
        for (BlockRef_t r : treeBlockQuery(box, SORTMODE_NONE))
            if (!fn(static_cast<int>(r), r.get()))
                return;
    }
    static Location_t box(const Block_t& b) { return b.Location; }
};

template <> struct Kind_t<Background_t>
{
    static constexpr int maxType = 200;
    static constexpr bool blocks = false;
    static uint8_t familyOf(int type) { return EditorCustom::bgo_family_by_type[type - 1]; }
    static std::vector<ItemFamily>& families() { return EditorCustom::bgo_families; }
    static int count() { return numBackground; }
    static Background_t& at(int i) { return Background[i]; }
    template <class Fn> static void query(const Location_t& box, Fn fn)
    {
        for (BackgroundRef_t r : treeBackgroundQuery(box, SORTMODE_NONE))
            if (!fn(static_cast<int>(r), r.get()))
                return;
    }
    static Location_t box(const Background_t& b)
    {
        return newLoc(b.Location.X, b.Location.Y, b.Location.Width, b.Location.Height);
    }
};

template <class Obj> const ItemFamily* familyOf(int type)
{
    using K = Kind_t<Obj>;
    if (type < 1 || type > K::maxType)
        return nullptr;
    const uint8_t f = K::familyOf(type);
    if (f == EditorCustom::c_noFamily || f >= K::families().size())
        return nullptr;
    return &K::families()[f];
}

uint32_t sizeCode(double pixels)
{
    // Whole units of 32 pixels, rounded and kept to three bits: 32 gives 1, 48 gives 2, and 256
    // would be 8 and wraps to 0.
    const long long units = std::llround(pixels / 32.0);
    return static_cast<uint32_t>(units) & 7;
}

Location_t testBox(const Location_t& b, int dir)
{
    // Each box keeps one pixel away from the object and from the lines of its sides, so a
    // neighbour lined up on one side doesn't show up at another. For an object of 32 by 32 at 320,
    // 320, direction 8 tests x 321 to 351 and y 289 to 319.
    const double X = b.X, Y = b.Y, W = b.Width, H = b.Height;
    switch (dir)
    {
    case 7:
        return newLoc(X - 31, Y - 31, 30, 30);
    case 8:
        return newLoc(X + 1, Y - 31, W - 2, 30);
    case 9:
        return newLoc(X + W + 1, Y - 31, 30, 30);
    case 6:
        return newLoc(X + W + 1, Y + 1, 30, H - 2);
    case 3:
        return newLoc(X + W + 1, Y + H + 1, 30, 30);
    case 2:
        return newLoc(X + 1, Y + H + 1, W - 2, 30);
    case 1:
        return newLoc(X - 31, Y + H + 1, 30, 30);
    default:
        return newLoc(X - 31, Y + 1, 30, H - 2);
    }
}

// Past the edited section's bounds counts as a neighbour.
bool pastSectionEdge(const Location_t& b, int dir)
{
    if (!count_level_edges || WorldEditor || curSection < 0 || curSection > maxSections)
        return false;
    const SpeedlessLocation_t& s = level[curSection];
    // Width and Height of a section are compared as its right and bottom coordinates, not as a
    // size. An object less than one pixel inside a bound touches it: with the left bound at 0, an
    // object at X 0 is at the edge and one at 32 is not.
    const bool left = s.X > b.X - 1, top = s.Y > b.Y - 1;
    const bool right = s.Width < b.X + b.Width + 1, bottom = s.Height < b.Y + b.Height + 1;
    switch (dir)
    {
    case 7:
        return left || top;
    case 8:
        return top;
    case 9:
        return right || top;
    case 6:
        return right;
    case 3:
        return right || bottom;
    case 2:
        return bottom;
    case 1:
        return left || bottom;
    default:
        return left;
    }
}

// A neighbour's variant that slopes towards the probe passes its slope on.
bool passesSlope(const ItemType_t& v, int dir)
{
    switch (dir)
    {
    // Here the neighbour lies above, so its lower corners face the probe; it passes its slope on
    // if it joins at one of them and has nothing above. The other sides follow the same rule
    // turned round.
    case 8:
        return (v.has(1) || v.has(3)) && !v.has(8);
    case 6:
        return (v.has(1) || v.has(7)) && !v.has(6);
    case 2:
        return (v.has(7) || v.has(9)) && !v.has(2);
    case 4:
        return (v.has(3) || v.has(9)) && !v.has(4);
    default:
        return false;
    }
}

// Describes the object's surroundings as a probe, with size codes, group, slope and one bit per
// joined direction, and lets s_match_type choose. It changes nothing itself; regionPass applies
// the result.
template <class Obj> int s_pick_type(int index, const ItemFamily& f)
{
    using K = Kind_t<Obj>;
    const Obj& o = K::at(index);
    const Location_t box = K::box(o);
    ItemType_t probe(o.Type);
    probe.width = sizeCode(box.Width);
    probe.height = sizeCode(box.Height);
    if (const ItemType_t* first = firstVariant(f, o.Type))
    {
        probe.group = first->group;
        probe.slope = first->slope;
    }

    for (int dir : c_probeOrder)
    {
        if (pastSectionEdge(box, dir))
        {
            probe.adj |= ItemType_t::bitOf(dir);
            continue;
        }
        const Location_t test = testBox(box, dir);
        // Above 0 it is the type of a family neighbour, -1 stands for a foreign object that also
        // joins, and 0 for nothing. The first hit ends the search.
        int found = 0;
        K::query(test,
                 [&](int i, const Obj& n)
                 {
                     if (i == index || n.Hidden || !CheckCollision(K::box(n), test))
                         return true;
                     // Sizable blocks count only in the three lower directions, and only with
                     // their top lower than the object's top. A type outside the table reads entry
                     // 0 instead.
                     if (K::blocks && BlockIsSizable[n.Type >= 0 && n.Type <= 700 ? n.Type : 0])
                     {
                         if (dir != 3 && dir != 2 && dir != 1)
                             return true;
                         if (!(K::box(n).Y > box.Y))
                             return true;
                     }
                     if (inFamily(f, n.Type))
                     {
                         found = n.Type;
                         return false;
                     }
                     if (f.behind && (!K::blocks || !s_ban_slope(n.Type, dir)))
                     {
                         found = -1;
                         return false;
                     }
                     return true;
                 });
        if (found == 0)
            continue;
        probe.adj |= ItemType_t::bitOf(dir);
        // Corners and foreign neighbours pass no slope on; among the sides the largest slope value
        // wins.
        if (found > 0 && isSide(dir))
        {
            const ItemType_t* v = firstVariant(f, found);
            if (v && passesSlope(*v, dir) && v->slope > probe.slope)
                probe.slope = v->slope;
        }
    }
    return static_cast<int>(s_match_type(f, probe).type);
}

void s_apply_type(Block_t& b, int type)
{
    // Slipperiness follows the type only while it equals the old type's default, so a value that
    // differs from it stays. This must come before Type changes, since the test reads the old
    // type.
    if (b.Slippery == editor_detail::slipperyByDefault(b.Type))
        b.Slippery = editor_detail::slipperyByDefault(type);
    b.Type = type;
}

void s_apply_type(Background_t& b, int type)
{
    b.Type = type;
}

template <class Obj> void regionPass(const ItemFamily& fam, const Location_t& box, int placed)
{
    using K = Kind_t<Obj>;
    const Location_t region = newLoc(box.X - 31, box.Y - 31, box.Width + 62, box.Height + 62);
    // One run is not enough: a piece retyped late in the first run may now pass a slope to a
    // neighbour that was matched before it.
    for (int run = 0; run < 2; ++run)
    {
        // Indices are gathered before anything is retyped, so no object changes while the query is
        // still walking.
        std::vector<int> found;
        K::query(region,
                 [&](int i, const Obj&)
                 {
                     found.push_back(i);
                     return true;
                 });
        for (int i : found)
        {
            if (i == placed || i < 1 || i > K::count())
                continue;
            Obj& n = K::at(i);
            const ItemFamily* nf = familyOf<Obj>(n.Type);
            // Pieces of other families are matched again only when their family is marked
            // `behind`, since only those families count foreign neighbours.
            if (!nf || (nf != &fam && !nf->behind) || !CheckCollision(K::box(n), region))
                continue;
            const int t = s_pick_type<Obj>(i, *nf);
            if (t != 0)
                s_apply_type(n, t);
        }
        // The new piece is matched after its neighbours in each run. After a removal `placed` is 0
        // and this step falls away.
        if (placed > 0)
        {
            const int t = s_pick_type<Obj>(placed, fam);
            if (t != 0)
                s_apply_type(K::at(placed), t);
        }
    }
}

template <class Obj> void MagicItem(int index)
{
    using K = Kind_t<Obj>;
    if (!enabled || index < 1 || index > K::count())
        return;
    const Obj& o = K::at(index);
    const ItemFamily* f = familyOf<Obj>(o.Type);
    if (!f || f->misc)
        return;
    regionPass<Obj>(*f, K::box(o), index);
}

template <class Obj> void MagicRemoved(int type, const Location_t& box)
{
    if (!enabled)
        return;
    // The removed object can't be looked up by index any more, so its type and box must come from
    // the caller.
    const ItemFamily* f = familyOf<Obj>(type);
    if (!f || f->misc)
        return;
    regionPass<Obj>(*f, box, 0);
}
} // namespace

void MagicBlock(int type, const Location_t& box)
{
    MagicRemoved<Block_t>(type, box);
}

void MagicBlock(int index)
{
    MagicItem<Block_t>(index);
}

void MagicBackground(int type, const Location_t& box)
{
    MagicRemoved<Background_t>(type, box);
}

void MagicBackground(int index)
{
    MagicItem<Background_t>(index);
}
} // namespace MagicBlock
