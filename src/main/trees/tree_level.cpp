/*
 * Files a level's blocks, backgrounds, water, NPCs and temporary blocks in spatial tables and
 * answers which of them lie around a box. Blocks, backgrounds and water have a main table plus one
 * table per layer; splitting a layer moves its objects to its own table, where queries follow the
 * layer's offset, and joining brings them back. A query rejects negative sizes, grows the box by a
 * margin, gathers references from the tables concerned and then orders them if asked. NPCs have a
 * single table, which also stands in for their temporary blocks until such a block is filed by
 * itself. The settings are shared by all queries and decide both the margin and what the
 * compatible order means.
 */
#include "main/trees/trees.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Assert/assert_report.h"

#include "globals/vb6_round.h"
#include "layers/layers.h"
#include "main/sorting/sort_algorithms.h"
#include "main/trees/tree_compare.h"
#include "main/trees/tree_kinds.h"

using namespace trees;

namespace
{

TreeSettings_t s_settings;

inline bool s_classicOrder()
{
    return s_settings.classic_block_order;
}

// the margin every level query searches beyond its box
inline int32_t s_margin()
{
    // Applied when a query runs, not when an object is filed, so a changed setting needs no
    // refiling.
    return s_classicOrder() ? 32 : 2;
}

// A size of zero is not negative: such a box is still searched, since the margin gives it an
// extent.
inline bool s_negative(const Location_t& loc)
{
    return loc.Width < 0 || loc.Height < 0;
}

// rect_external of the box, each side grown by m
inline bool s_grownRect(const Location_t& loc, int32_t m, rect_external& r)
{
    return grownRect(loc.X, loc.Y, loc.Width, loc.Height, m, false, r);
}

// Rounds up so that querySplit can work in whole units; the extra unit it adds on the right and
// bottom makes up for the rounding.
inline int64_t s_ceilOffset(double off)
{
    return clampCoordD(std::ceil(off));
}

// Finds the layer's own member list for a kind. It is declared without a body, so split and join
// compile just for the three kinds specialised below.
template <class Ref> struct LayerItems;

template <> struct LayerItems<BlockRef_t>
{
    static std::vector<int32_t>& of(int layer) { return Layer[layer].Blocks; }
};
template <> struct LayerItems<BackgroundRef_t>
{
    static std::vector<int32_t>& of(int layer) { return Layer[layer].BGOs; }
};
template <> struct LayerItems<WaterRef_t>
{
    static std::vector<int32_t>& of(int layer) { return Layer[layer].Waters; }
};

// Puts the entries from index `from` on in order. Callers that append to a list pass its earlier
// length, so that results already there are not meant to take part.
template <class Ref> void s_sort(std::vector<BaseRef_t>& list, size_t from, int mode);

template <> void s_sort<BlockRef_t>(std::vector<BaseRef_t>& list, size_t from, int mode)
{
    // The compatible order is resolved here, by index in classic order and by location otherwise,
    // so sortBlocks receives a concrete mode.
    if (mode == SORTMODE_COMPAT)
        mode = s_classicOrder() ? SORTMODE_ID : SORTMODE_LOC;
    sortBlocks(list, from, mode);
}

template <> void s_sort<BackgroundRef_t>(std::vector<BaseRef_t>& list, size_t from, int mode)
{
    if (mode == SORTMODE_COMPAT)
        mode = s_classicOrder() ? SORTMODE_ID : SORTMODE_LOC;
    // A mode that matches no branch, such as SORTMODE_NONE, leaves the entries in table order.
    if (mode == SORTMODE_ID)
        sortByID(list, from);
    else if (mode == SORTMODE_LOC)
        sortByLoc<BackgroundRef_t>(list, from);
    else if (mode == SORTMODE_Z)
        std::sort(list.begin() + (long)from, list.end(), Comparisons::Z<BackgroundRef_t>());
}

template <> void s_sort<WaterRef_t>(std::vector<BaseRef_t>& list, size_t from, int mode)
{
    if (mode == SORTMODE_COMPAT)
        mode = s_classicOrder() ? SORTMODE_ID : SORTMODE_LOC;
    // Water has no drawing order of its own here, so the Z mode falls back to the index.
    if (mode == SORTMODE_ID || mode == SORTMODE_Z)
        sortByID(list, from);
    else if (mode == SORTMODE_LOC)
        sortByLoc<WaterRef_t>(list, from);
}

template <> void s_sort<NPCRef_t>(std::vector<BaseRef_t>& list, size_t from, int mode)
{
    // Unlike the other kinds, NPCs take the compatible order by index whatever the classic setting
    // says.
    if (mode == SORTMODE_ID || mode == SORTMODE_Z || mode == SORTMODE_COMPAT)
        sortByID(list, from);
    else if (mode == SORTMODE_LOC)
        sortByLoc<NPCRef_t>(list, from);
}

// A group of tables for one kind: the main table (entry 0) and one table per
// layer (entry L + 1) for the layers that are split off while they move.
template <class Ref> class TableInterface
{
public:
    // Layer 3 uses entry 4, for example. Layer 254 uses the last entry, 255, so layer 255 has no
    // table of its own and its objects stay in entry 0.
    table_t<Ref> tables[256];
    bool layer_split[255] = {};
    // The first split_count entries name the split layers, in no particular order. They must agree
    // with layer_split, because queries walk this list while filing looks at the flags.
    int16_t split_layers[255] = {};
    int32_t split_count = 0;
    // recent answers of the main table, for kinds whose objects rarely move,
    // and the last answer of each of its askers
    query_cache_t* main_cache = nullptr;
    // Null unless passed to the constructor. queryFor and keptFor dereference it without a check,
    // so they may be used just on a group built with both caches.
    asker_cache_t* main_askers = nullptr;

    TableInterface() = default;
    TableInterface(query_cache_t* cache, asker_cache_t* askers) : main_cache(cache), main_askers(askers) {}

    static std::vector<int32_t>& layer_items(int layer) { return LayerItems<Ref>::of(layer); }

    // Out-of-range layers, 255 included, count as not split, which sends their objects to the main
    // table.
    bool active(int layer) const { return layer >= 0 && layer < 255 && layer_split[layer]; }

    void add(int layer, Ref obj)
    {
        if (active(layer))
            tables[layer + 1].insert_layer(obj);
        else
            tables[0].insert(obj);
    }

    // The layer and its split state pick the table, so an object has to be removed under the layer
    // it was filed under, before its layer number changes.
    void remove(int layer, Ref obj)
    {
        if (active(layer))
            tables[layer + 1].erase(obj);
        else
            tables[0].erase(obj);
    }

    void update(int layer, Ref obj)
    {
        if (!active(layer))
        {
            tables[0].update(obj);
            return;
        }
        // A split table holds boxes at the layer's origin. The object is therefore taken out and
        // filed again through insert_layer, the same way add and split file it.
        tables[layer + 1].erase(obj);
        tables[layer + 1].insert_layer(obj);
    }

    // Moves the layer's members from the main table to the layer's own. From then on a moving
    // layer needs no refiling: object and offset shift together, so the box at the origin stays
    // the same.
    void split(int layer)
    {
        // Splitting twice would list the layer twice in split_layers, and queries would then
        // report its objects twice.
        if (layer < 0 || layer >= 255 || layer_split[layer])
            return;

        layer_split[layer] = true;
        split_layers[split_count++] = (int16_t)layer;

        for (int32_t idx : layer_items(layer))
        {
            tables[0].erase(Ref(idx));
            tables[layer + 1].insert_layer(Ref(idx));
        }
    }

    // Ends the split: the members go back to the main table with the boxes they have now, so the
    // layer's objects must already be at their current positions.
    void join(int layer)
    {
        if (layer < 0 || layer >= 255 || !layer_split[layer])
            return;

        layer_split[layer] = false;
        split_count--;
        for (int32_t i = 0; i < split_count; ++i)
        {
            if (split_layers[i] == layer)
            {
                // The last entry fills the gap. With layers 2, 5 and 7 split, joining 2 leaves 7
                // and 5 with a count of 2.
                split_layers[i] = split_layers[split_count];
                break;
            }
        }

        for (int32_t idx : layer_items(layer))
            tables[0].insert(Ref(idx));
        // The layer's table is emptied as a whole instead of erasing member by member; a later
        // split starts from an empty table.
        tables[layer + 1].clear();
    }

    // Main table and every split layer, then the sort.
    void query(std::vector<BaseRef_t>& out, const Location_t& loc, int sort_mode) const
    {
        // `out` stays as it was for a negative or unusable box; otherwise the results are appended
        // to what it holds.
        if (s_negative(loc))
            return;

        // kept: narrow boxes search at least 32 units to the right of their left edge
        rect_external r;
        if (!grownRect(loc.X, loc.Y, loc.Width, loc.Height, s_margin(), true, r))
            return;

        // Marks where this query's results begin, so that the sort leaves earlier entries out.
        const size_t from = out.size();
        if (main_cache)
            tables[0].query(out, r, *main_cache);
        else
            tables[0].query(out, r);
        querySplit(out, r);
        if (sort_mode != SORTMODE_NONE)
            s_sort<Ref>(out, from, sort_mode);
    }

    // query(out, loc, SORTMODE_NONE) with the main table's answer kept for the
    // asker (tables with a cache of recent answers).
    void queryFor(size_t asker, std::vector<BaseRef_t>& out, const Location_t& loc) const
    {
        if (s_negative(loc))
            return;
        rect_external r;
        if (!grownRect(loc.X, loc.Y, loc.Width, loc.Height, s_margin(), true, r))
            return;
        tables[0].query(asker, out, r, *main_askers, *main_cache);
        querySplit(out, r);
    }

    // The asker's kept answer of queryFor, when it stands and no layer is split.
    const cached_answer_t* keptFor(size_t asker, const Location_t& loc) const
    {
        // The kept answer covers the main table alone. With a layer split it would lack that
        // layer's objects, so the caller has to run the full query.
        if (split_count != 0 || s_negative(loc))
            return nullptr;
        cell_range_t k;
        if (!grownCells(loc.X, loc.Y, loc.Width, loc.Height, s_margin(), true, k))
            return nullptr;
        return tables[0].kept(asker, k, *main_askers);
    }

    // The split layers' tables, each with the main rectangle moved back by its layer's offset.
    void querySplit(std::vector<BaseRef_t>& out, const rect_external& r) const
    {
        for (int32_t i = 0; i < split_count; ++i)
        {
            const int L = split_layers[i];
            // The offsets are 64-bit, so the subtractions below cannot overflow before clampCoord
            // brings the result back into range.
            const int64_t ox = s_ceilOffset(Layer[L].OffsetX);
            const int64_t oy = s_ceilOffset(Layer[L].OffsetY);
            rect_external lr;
            lr.left = clampCoord(r.left - ox);
            // The added unit covers a fractional offset. With an offset of 10.5, rounded up to 11,
            // edges 100 and 200 become 89 and 190, which enclose the exact 89.5 and 189.5.
            lr.right = clampCoord(r.right - ox + 1);
            lr.top = clampCoord(r.top - oy);
            lr.bottom = clampCoord(r.bottom - oy + 1);
            tables[L + 1].query(out, lr);
        }
    }

    // The split state and table travel with the layer record when two layers swap.
    void swapLayers(int a, int b)
    {
        if (a < 0 || a >= 255 || b < 0 || b >= 255 || a == b)
            return;
        // Entry L + 1 belongs to layer L, so tables, flags and the numbers in split_layers must
        // change together. If just one of the two layers is split, its entry is renumbered; if
        // both are, the two numbers trade places.
        tables[a + 1].swap(tables[b + 1]);
        std::swap(layer_split[a], layer_split[b]);
        for (int32_t i = 0; i < split_count; ++i)
        {
            if (split_layers[i] == a)
                split_layers[i] = (int16_t)b;
            else if (split_layers[i] == b)
                split_layers[i] = (int16_t)a;
        }
    }

    // Forgets the contents and the split state together; flags left set would send new objects to
    // layer tables that queries no longer visit.
    void clean()
    {
        for (auto& t : tables)
            t.clear();
        for (bool& s : layer_split)
            s = false;
        split_count = 0;
    }
};

query_cache_t s_block_cache;
// one asker for each NPC's block step
asker_cache_t s_npc_block_answers(maxNPCs + 1);
TableInterface<BlockRef_t> s_block_tables(&s_block_cache, &s_npc_block_answers);
TableInterface<BackgroundRef_t> s_background_tables;
TableInterface<WaterRef_t> s_water_tables;
table_t<NPCRef_t> s_npc_table;
// Holds the temporary blocks filed by themselves. The others are found through the entry of their
// NPC in s_npc_table.
table_t<BlockRef_t> s_temp_block_table;
// While this is off, temporary blocks are neither filed nor found.
bool s_temp_blocks_enabled = false;

// NPC entries from `start` on become their temporary blocks; NPCs without one,
// or whose block is filed by itself, are dropped (the last entry fills the gap).
void s_NPCsToTempBlocks(std::vector<BaseRef_t>& list, size_t start)
{
    size_t i = start;
    while (i < list.size())
    {
        const NPC_t& n = NPC[list[i]];
        // a negative block index would address outside the block array: treated as none
        if (n.TempBlockInTree || n.TempBlock <= 0 || n.TempBlock > numBlock)
        {
            // The index is not advanced, because the entry moved in from the end has yet to be
            // checked. If the first of three NPCs is dropped, the third takes its place and is
            // looked at next.
            list[i] = list.back();
            list.pop_back();
            continue;
        }
        list[i] = BaseRef_t(n.TempBlock);
        ++i;
    }
}

void s_tempBlockQuery(std::vector<BaseRef_t>& out, const Location_t& loc)
{
    if (!s_temp_blocks_enabled || s_negative(loc))
        return;

    rect_external r;
    if (!s_grownRect(loc, s_margin(), r))
        return;

    // Entries from here on are NPC indices until they are converted; earlier ones are the caller's
    // blocks and must not be read as NPCs.
    const size_t n = out.size();
    s_npc_table.query(out, r);
    s_NPCsToTempBlocks(out, n);
    s_temp_block_table.query(out, r);
}

// Turns edges into a box with the margin on all sides: edges 100 and 132 with margin 2 give X 98
// and width 36. Edges in reverse order can leave a negative size, for which the queries find
// nothing.
inline Location_t s_edgesBox(double Left, double Top, double Right, double Bottom, double margin)
{
    Location_t loc;
    loc.X = Left - margin;
    loc.Y = Top - margin;
    loc.Width = (Right - Left) + margin * 2;
    loc.Height = (Bottom - Top) + margin * 2;
    return loc;
}

} // namespace

// ---- Layer swap ----

void treeLevelSwapLayers(int a, int b)
{
    // The three kinds keep separate split states, so each group has to follow the swap of the
    // layer records.
    s_block_tables.swapLayers(a, b);
    s_background_tables.swapLayers(a, b);
    s_water_tables.swapLayers(a, b);
}

// ---- Queries ----

TreeResult_Sentinel<BlockRef_t> treeBlockQuery(const Location_t& loc, int sort_mode)
{
    // The widest block query: main table, split layers and, when enabled, temporary blocks. It
    // grows the box in floating point and shifts it by the exact layer offsets instead of using
    // the whole-unit rectangle of TableInterface::query.
    TreeResult_Sentinel<BlockRef_t> result;
    if (s_negative(loc))
        return result;

    std::vector<BaseRef_t>& out = result.list();
    const double m = s_margin();
    Location_t grown = loc;
    grown.X -= m;
    grown.Y -= m;
    grown.Width += 2 * m;
    grown.Height += 2 * m;

    rect_external r;
    if (makeRect(grown.X, grown.Y, grown.Width, grown.Height, r) == BoxState::NotFinite)
        return result;
    s_block_tables.tables[0].query(out, r);

    for (int32_t i = 0; i < s_block_tables.split_count; ++i)
    {
        const int L = s_block_tables.split_layers[i];
        rect_external lr;
        makeRect(grown.X - Layer[L].OffsetX, grown.Y - Layer[L].OffsetY, grown.Width, grown.Height, lr);
        s_block_tables.tables[L + 1].query(out, lr);
    }

    if (s_temp_blocks_enabled)
    {
        const size_t n = out.size();
        s_npc_table.query(out, r);
        s_NPCsToTempBlocks(out, n);
        s_temp_block_table.query(out, r);
    }

    // The list is new and holds nothing but this query's results, so the sort starts at 0.
    s_sort<BlockRef_t>(out, 0, sort_mode);
    return result;
}

// Finds the blocks filed in the main and layer tables, without temporary blocks, and appends them
// to `out`.
void treeFLBlockQuery(std::vector<BaseRef_t>& out, const Location_t& loc, int sort_mode)
{
    s_block_tables.query(out, loc, sort_mode);
}

TreeResult_Sentinel<BlockRef_t> treeFLBlockQuery(const Location_t& loc, int sort_mode)
{
    TreeResult_Sentinel<BlockRef_t> result;
    treeFLBlockQuery(result.list(), loc, sort_mode);
    return result;
}

TreeResult_Sentinel<BlockRef_t> treeFLBlockQuery(double Left, double Top, double Right, double Bottom,
                                                 int sort_mode, double margin)
{
    return treeFLBlockQuery(s_edgesBox(Left, Top, Right, Bottom, margin), sort_mode);
}

// NPCs outside 1..maxNPCs share the cache of recent answers
static size_t s_askerOf(NPCRef_t npc)
{
    const int A = npc;
    return A > 0 ? (size_t)A : (size_t)-1;
}

// The blocks come in table order, unsorted. The NPC's index selects the slot in which the main
// table's answer is kept for treeNPCBlockKeptAnswer.
TreeResult_Sentinel<BlockRef_t> treeNPCBlockQuery(NPCRef_t npc, const Location_t& loc)
{
    TreeResult_Sentinel<BlockRef_t> result;
    s_block_tables.queryFor(s_askerOf(npc), result.list(), loc);
    return result;
}

bool treeNPCBlockKeptAnswer(NPCRef_t npc, const Location_t& loc, TreeShortList_t& to)
{
    // A false result does not mean that there are no blocks, just that no kept answer can be used;
    // `to` is then untouched and the caller has to query.
    const cached_answer_t* l = s_block_tables.keptFor(s_askerOf(npc), loc);
    if (!l)
        return false;
    static_assert(sizeof(to.refs) == sizeof(l->refs), "a kept answer fits");
    to.count = l->count;
    // The whole array is copied, but just the first `count` entries belong to the answer.
    std::memcpy(to.refs, l->refs, sizeof(to.refs));
    return true;
}

void treeTempBlockQuery(std::vector<BaseRef_t>& out, const Location_t& loc, int sort_mode)
{
    if (!s_temp_blocks_enabled || s_negative(loc))
        return;
    const size_t from = out.size();
    s_tempBlockQuery(out, loc);
    s_sort<BlockRef_t>(out, from, sort_mode);
}

namespace
{

// The NPC table's last small walk. The NPC step walks the cells around an NPC
// for its temporary blocks and again for its NPC contacts, mostly with the
// grid and the cells unchanged in between: equal stamps and cells give the
// walk's answer again.
struct NpcWalkMemo_t
{
    // Room for a walk over the largest small span, SMALL_SPAN cells each way with NODE_SLOTS
    // entries per cell.
    static constexpr size_t SIZE = tree_grid_t::SMALL_SPAN * tree_grid_t::SMALL_SPAN * NODE_SLOTS;
    uint64_t stamp = 0;
    cell_range_t cells;
    // Negative means that no answer is kept, as at the start and after a walk that could not be
    // done.
    ptrdiff_t count = -1;
    raw_ref_t refs[SIZE];
};
NpcWalkMemo_t s_npcWalk;

// querySmall of the NPC table's grid, into buf (at least NpcWalkMemo_t::SIZE
// entries, all of them written).
ptrdiff_t s_npcSmallWalk(raw_ref_t* buf, const cell_range_t& k)
{
    const tree_grid_t& grid = s_npc_table.grid();
    NpcWalkMemo_t& memo = s_npcWalk;
    // whole copies: a fixed size is a few moves, a counted one a call
    if (memo.count >= 0 && memo.stamp == grid.stamp() && memo.cells == k)
    {
        std::memcpy(buf, memo.refs, sizeof(memo.refs));
        return memo.count;
    }
    const ptrdiff_t n = grid.querySmall(buf, k);
    // Stored before the check, so a failed walk also invalidates the older answer. A negative
    // result tells the caller to use another kind of query.
    memo.count = n;
    if (n < 0)
        return n;
    memo.stamp = grid.stamp();
    memo.cells = k;
    std::memcpy(memo.refs, buf, sizeof(memo.refs));
    return n;
}

} // namespace

// Gives the result of s_tempBlockQuery without a list. True with a count of 0 means that nothing
// was found; false means that a small walk was not possible, and the caller must fall back to the
// list query.
bool treeTempBlockQueryShort(const Location_t& loc, TreeRefBatch_t& to)
{
    // Set first so that the early returns and the failures below leave an empty batch, even though
    // refs may have been written to.
    to.count = 0;
    if (!s_temp_blocks_enabled || s_negative(loc))
        return true;
    cell_range_t k;
    if (!grownCells(loc.X, loc.Y, loc.Width, loc.Height, s_margin(), false, k))
        return true;
    constexpr size_t smallWalk = tree_grid_t::SMALL_SPAN * tree_grid_t::SMALL_SPAN * NODE_SLOTS;
    static_assert(TreeRefBatch_t::CAPACITY >= 2 * smallWalk, "both small walks fit the batch");

    // the NPCs around, each that stands for a block taken as its block and
    // the others taken out as s_NPCsToTempBlocks does (the last one moved
    // into the gap), so that the order is the list's
    ptrdiff_t n = s_npc_table.size() == 0 ? 0 : s_npcSmallWalk(to.refs, k);
    if (n < 0)
        return false;
    ptrdiff_t i = 0;
    while (i < n)
    {
        // The same test as in s_NPCsToTempBlocks. The two must stay alike, or the short and the
        // list query would disagree.
        const NPC_t& c = NPC[BaseRef_t(to.refs[i]).i];
        if (c.TempBlockInTree || c.TempBlock <= 0 || c.TempBlock > numBlock)
        {
            to.refs[i] = to.refs[--n];
            continue;
        }
        to.refs[i] = (raw_ref_t)c.TempBlock;
        ++i;
    }

    // Written right behind the n blocks kept so far. As n is at most one small walk, the asserted
    // capacity leaves room for a second.
    const ptrdiff_t m =
        s_temp_block_table.size() == 0 ? 0 : s_temp_block_table.grid().querySmall(to.refs + n, k);
    if (m < 0)
        return false;
    to.count = (size_t)(n + m);
    return true;
}

TreeResult_Sentinel<BlockRef_t> treeTempBlockQuery(const Location_t& loc, int sort_mode)
{
    TreeResult_Sentinel<BlockRef_t> result;
    treeTempBlockQuery(result.list(), loc, sort_mode);
    return result;
}

TreeResult_Sentinel<BlockRef_t> treeTempBlockQuery(double Left, double Top, double Right, double Bottom,
                                                   int sort_mode, double margin)
{
    return treeTempBlockQuery(s_edgesBox(Left, Top, Right, Bottom, margin), sort_mode);
}

void treeBackgroundQuery(std::vector<BaseRef_t>& out, const Location_t& loc, int sort_mode)
{
    s_background_tables.query(out, loc, sort_mode);
}

TreeResult_Sentinel<BackgroundRef_t> treeBackgroundQuery(const Location_t& loc, int sort_mode)
{
    TreeResult_Sentinel<BackgroundRef_t> result;
    treeBackgroundQuery(result.list(), loc, sort_mode);
    return result;
}

TreeResult_Sentinel<BackgroundRef_t> treeBackgroundQuery(double Left, double Top, double Right, double Bottom,
                                                         int sort_mode, double margin)
{
    return treeBackgroundQuery(s_edgesBox(Left, Top, Right, Bottom, margin), sort_mode);
}

void treeNPCQuery(std::vector<BaseRef_t>& out, const Location_t& loc, int sort_mode)
{
    if (s_negative(loc))
        return;
    rect_external r;
    if (!s_grownRect(loc, s_margin(), r))
        return;
    const size_t from = out.size();
    s_npc_table.query(out, r);
    // The appended NPCs alone are sorted; the compatible mode means index order here.
    s_sort<NPCRef_t>(out, from, sort_mode);
}

TreeResult_Sentinel<NPCRef_t> treeNPCQuery(const Location_t& loc, int sort_mode)
{
    TreeResult_Sentinel<NPCRef_t> result;
    treeNPCQuery(result.list(), loc, sort_mode);
    return result;
}

// Fills the batch with the NPCs around the box in index order. False means that the answer could
// not be gathered in the batch, which is then left with a count of 0.
bool treeNPCQueryByIndex(const Location_t& loc, TreeRefBatch_t& to)
{
    to.count = 0;
    if (s_negative(loc) || s_npc_table.size() == 0)
        return true;
    static_assert(TreeRefBatch_t::CAPACITY == short_sink_t::SIZE, "the batch is the walk's");
    static_assert(TreeRefBatch_t::CAPACITY >= tree_grid_t::SMALL_SPAN * tree_grid_t::SMALL_SPAN * NODE_SLOTS,
                  "a small walk fits the batch");
    cell_range_t k;
    if (!grownCells(loc.X, loc.Y, loc.Width, loc.Height, s_margin(), false, k))
        return true;
    // the box around one NPC mostly covers a few cells without chains
    ptrdiff_t n = s_npcSmallWalk(to.refs, k);
    if (n < 0)
    {
        rect_external r;
        s_grownRect(loc, s_margin(), r);
        // The second attempt starts again at the front of the buffer, so nothing from the failed
        // small walk remains in the answer.
        n = s_npc_table.grid().queryShort(to.refs, r);
    }
    if (n < 0)
        return false;
    to.count = (size_t)n;
    // The walks deliver the entries in grid order, so the index order has to be made here.
    sortIndices(to.refs, to.count);
    return true;
}

TreeResult_Sentinel<NPCRef_t> treeNPCQuery(double Left, double Top, double Right, double Bottom,
                                           int sort_mode, double margin)
{
    return treeNPCQuery(s_edgesBox(Left, Top, Right, Bottom, margin), sort_mode);
}

TreeResult_Sentinel<WaterRef_t> treeWaterSearch(const Location_t& loc, int sort_mode)
{
    TreeResult_Sentinel<WaterRef_t> result;
    s_water_tables.query(result.list(), loc, sort_mode);
    return result;
}

TreeResult_Sentinel<WaterRef_t> treeWaterQuery(double Left, double Top, double Right, double Bottom,
                                               int sort_mode, double margin)
{
    return treeWaterQuery(s_edgesBox(Left, Top, Right, Bottom, margin), sort_mode);
}

// ---- Filing ----

void treeBlockAddLayer(int layer, BlockRef_t obj)
{
    // `layer` must be the layer the block belongs to, since it decides between the main table and
    // the layer's own.
    s_block_tables.add(layer, obj);
}
void treeBlockRemoveLayer(int layer, BlockRef_t obj)
{
    s_block_tables.remove(layer, obj);
}
void treeBlockUpdateLayer(int layer, BlockRef_t obj)
{
    s_block_tables.update(layer, obj);
}
void treeBlockSplitLayer(int layer)
{
    // Splits the layer for blocks alone; backgrounds and water have their own calls and may be in
    // a different state.
    s_block_tables.split(layer);
}
void treeBlockJoinLayer(int layer)
{
    s_block_tables.join(layer);
}
bool treeBlockLayerActive(int layer)
{
    return s_block_tables.active(layer);
}

void treeBackgroundAddLayer(int layer, BackgroundRef_t obj)
{
    // Backgrounds follow the same filing rules as blocks, with a split state of their own.
    s_background_tables.add(layer, obj);
}
void treeBackgroundRemoveLayer(int layer, BackgroundRef_t obj)
{
    s_background_tables.remove(layer, obj);
}
void treeBackgroundUpdateLayer(int layer, BackgroundRef_t obj)
{
    s_background_tables.update(layer, obj);
}
void treeBackgroundSplitLayer(int layer)
{
    s_background_tables.split(layer);
}
void treeBackgroundJoinLayer(int layer)
{
    s_background_tables.join(layer);
}
bool treeBackgroundLayerActive(int layer)
{
    return s_background_tables.active(layer);
}

void treeWaterAddLayer(int layer, WaterRef_t obj)
{
    // Water is filed like blocks and backgrounds, again independently of their split state.
    s_water_tables.add(layer, obj);
}
void treeWaterRemoveLayer(int layer, WaterRef_t obj)
{
    s_water_tables.remove(layer, obj);
}
void treeWaterUpdateLayer(int layer, WaterRef_t obj)
{
    s_water_tables.update(layer, obj);
}
void treeWaterSplitLayer(int layer)
{
    s_water_tables.split(layer);
}
void treeWaterJoinLayer(int layer)
{
    s_water_tables.join(layer);
}
bool treeWaterLayerActive(int layer)
{
    return s_water_tables.active(layer);
}

// ---- NPCs and temporary blocks ----

void treeNPCAdd(NPCRef_t obj)
{
    // NPCs are filed in one table whatever their layer. Their box also depends on the type's
    // hitbox, so a change of type can call for treeNPCUpdate even if the NPC has not moved.
    s_npc_table.insert(obj);
}

void treeNPCUpdate(NPCRef_t obj)
{
    while ((int)obj <= 0)
    {
        static AssertSite_t s_site{"(int)obj > 0", "treeNPCUpdate", "src/main/block_table", 611};
        // A true result tests the index again and a false one leaves the loop, after which the
        // update runs with the index as it is.
        if (reportAssertion(s_site))
            continue;
        break;
    }
    s_npc_table.update(obj);
}

void treeNPCRemove(NPCRef_t obj)
{
    s_npc_table.erase(obj);
}

void treeNPCClear()
{
    s_npc_table.clear();
}

void treeTempBlockEnable()
{
    // Files nothing itself: from here on queries also look at NPCs for their temporary blocks, and
    // the add, update and remove calls take effect.
    s_temp_blocks_enabled = true;
}

void treeTempBlockAdd(BlockRef_t obj)
{
    if (s_temp_blocks_enabled)
        s_temp_block_table.insert(obj);
}

void treeTempBlockUpdate(BlockRef_t obj)
{
    if (s_temp_blocks_enabled)
        s_temp_block_table.update(obj);
}

void treeTempBlockRemove(BlockRef_t obj)
{
    if (s_temp_blocks_enabled)
        s_temp_block_table.erase(obj);
}

void treeTempBlockClear()
{
    // Empties the table and switches temporary blocks off, so treeTempBlockEnable has to come
    // before the next add. The TempBlockInTree flags of the NPCs are not changed here.
    s_temp_block_table.eraseAllKeepScreens();
    s_temp_blocks_enabled = false;
}

void treeTempBlockFullClear()
{
    s_temp_block_table.clear();
    s_temp_blocks_enabled = false;
}

void treeNPCSplitTempBlock(NPCRef_t npc)
{
    NPC_t& n = npc;
    if (n.TempBlockInTree)
        return;
    // From now on queries skip the NPC's entry and find the block through its own. The flag and
    // the filing belong together: without the flag the block would be reported twice.
    n.TempBlockInTree = true;
    treeTempBlockAdd(BlockRef_t(n.TempBlock));
}

void treeNPCUpdateTempBlock(NPCRef_t npc)
{
    NPC_t& n = npc;
    // A block already filed by itself is refiled at its new place; otherwise this is the first
    // filing, as in treeNPCSplitTempBlock.
    if (n.TempBlockInTree)
    {
        treeTempBlockUpdate(BlockRef_t(n.TempBlock));
        return;
    }
    n.TempBlockInTree = true;
    treeTempBlockAdd(BlockRef_t(n.TempBlock));
}

// ---- Clean-up ----

void treeLevelCleanBlockLayers()
{
    s_block_tables.clean();
    // Empties the temporary blocks too but leaves them enabled, unlike treeTempBlockFullClear.
    s_temp_block_table.clear();
}

void treeLevelCleanBackgroundLayers()
{
    s_background_tables.clean();
}

void treeLevelCleanWaterLayers()
{
    s_water_tables.clean();
}

void treeLevelCleanAll()
{
    // Afterwards no layer is split and temporary blocks are off; the settings are kept.
    treeLevelCleanBlockLayers();
    treeLevelCleanBackgroundLayers();
    treeLevelCleanWaterLayers();
    treeTempBlockFullClear();
    treeNPCClear();
}

// ---- Settings ----

void treeSetSettings(const TreeSettings_t& settings)
{
    // Takes effect with the next query, including the next update of an UpdatableQuery already in
    // progress.
    s_settings = settings;
}

const TreeSettings_t& treeSettings()
{
    return s_settings;
}

// ---- The growing block query ----

template <class Ref> void UpdatableQuery<Ref>::update(const Location_t& box, const it& position)
{
    // Makes the running query cover a changed box. It returns early if the area already does; for
    // blocks in sorted mode the vertical extent alone decides.
    const bool sorted = (source == TREE_SOURCE_BLOCKS) && BlocksSorted;
    bool setX = true;

    if (box.Y >= area.Y && box.Y + box.Height <= area.Y + area.Height)
    {
        if (sorted)
            return;
        if (box.X >= area.X && box.X + box.Width <= area.X + area.Width)
            return;
        area.Y = box.Y - 6;
        area.Height = box.Height + 6;
    }
    else
    {
        area.Y = box.Y - 6;
        area.Height = box.Height + 6;
        if (sorted && s_classicOrder())
        {
            // Widens the area to whole 32-unit columns with room on both sides: X 100 and width 32
            // give 64 to 160, a width of 96.
            area.X = 32 * vb6Round(box.X / 32 - 1, 0);
            area.Width = 32 * vb6Round((box.X + box.Width) / 32 + 1, 0) - area.X;
            setX = false;
        }
    }

    if (setX)
    {
        // The 6 units are added on the left only, as they are at the top: X 100 and width 32 give
        // 94 to 132.
        area.X = box.X - 6;
        area.Width = box.Width + 6;
    }

    int order;
    // Index order applies to the plain block source in classic order; a source that includes
    // temporary blocks is ordered by location.
    if (sort_mode == SORTMODE_COMPAT)
        order = (source == TREE_SOURCE_BLOCKS && s_classicOrder()) ? SORTMODE_ID : SORTMODE_LOC;
    else if (sort_mode == SORTMODE_Z || sort_mode == SORTMODE_LOC)
        order = sort_mode;
    else
        order = SORTMODE_ID;

    std::vector<BaseRef_t>& list = result.list();
    const size_t n = list.size();
    const size_t i = position.index;
    const bool hasCurrent = i < n;
    // Copied by value, because the queries below append to the list and may move its storage.
    const BaseRef_t current = hasCurrent ? list[i] : BaseRef_t();
    const size_t tail = hasCurrent ? i + 1 : n;

    // Left unsorted, since the new entries are first filtered and then sorted together with the
    // old ones not yet visited.
    if (source != TREE_SOURCE_TEMP_BLOCKS)
        treeFLBlockQuery(list, area, SORTMODE_NONE);
    if (source != TREE_SOURCE_BLOCKS)
        treeTempBlockQuery(list, area, SORTMODE_NONE);

    if (hasCurrent)
    {
        size_t k = n;
        while (k < list.size())
        {
            // Keeps just new blocks that come after the current one, so the loop does not go back.
            // In index order with current 20, new blocks 12, 31 and 40 become 40 and 31, which the
            // final sort puts right.
            if (blockComesBefore(order, current, list[k]))
                ++k;
            else
            {
                list[k] = list.back();
                list.pop_back();
            }
        }
    }

    // Entries up to and including the current one stay in place, so the caller's position remains
    // valid. Without a current entry the sort covers just the appended blocks.
    sortBlocks(list, tail, order);
}

// The member's body is in this source file, so users elsewhere depend on this instantiation;
// another reference kind would need its own.
template class UpdatableQuery<BlockRef_t>;
