// The level side of the spatial index: the tables of blocks, background
// objects, water boxes, NPCs and temporary blocks, the layer split and join,
// and the queries that tell which objects lie near a box and in which order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "globals/globals.h"
#include "main/trees/tree_result.h"

// Sort modes of every query.
enum TreeSortMode
{
    SORTMODE_NONE = 0,   // grid order
    SORTMODE_ID = 1,     // array index
    SORTMODE_LOC = 2,    // x, then y
    SORTMODE_Z = 3,      // draw order of the kind
    SORTMODE_COMPAT = 4, // array index under the classic block order, else x then y
};

// Where the growing block query looks.
enum TreeQuerySource : int32_t
{
    TREE_SOURCE_ALL = 0,         // the block tables and the temporary blocks
    TREE_SOURCE_BLOCKS = 1,      // the block tables only
    TREE_SOURCE_TEMP_BLOCKS = 2, // the temporary blocks only
};

// ---- Settings ----

// The settings the index follows. The program passes them on whenever they
// change; the index reads no settings of its own.
struct TreeSettings_t
{
    // the classic block order: wider query margins and array-index order for
    // the compatible sort mode
    bool classic_block_order = false;
};

void treeSetSettings(const TreeSettings_t& settings);
const TreeSettings_t& treeSettings();

// ---- Queries ----

// Blocks, split layers and (when enabled) temporary blocks.
TreeResult_Sentinel<BlockRef_t> treeBlockQuery(const Location_t& loc, int sort_mode);

// Blocks and split layers, no temporary blocks.
void treeFLBlockQuery(std::vector<BaseRef_t>& out, const Location_t& loc, int sort_mode);
TreeResult_Sentinel<BlockRef_t> treeFLBlockQuery(const Location_t& loc, int sort_mode);
TreeResult_Sentinel<BlockRef_t> treeFLBlockQuery(double Left, double Top, double Right, double Bottom,
                                                 int sort_mode, double margin = 0);

// treeFLBlockQuery(loc, SORTMODE_NONE) for NPC npc's own block step, which asks
// about the same cells frame after frame: the NPC's last answer is given again
// while the block grid is unchanged.
TreeResult_Sentinel<BlockRef_t> treeNPCBlockQuery(NPCRef_t npc, const Location_t& loc);

// A short answer copied out of the index.
struct TreeShortList_t
{
    static constexpr size_t CAPACITY = 8;
    size_t count = 0;
    int16_t refs[CAPACITY];
};

// The answer treeNPCBlockQuery(npc, loc) would give, when it is the NPC's kept
// one (the grid unchanged, the same cells, no layer split, at most CAPACITY
// blocks): copied to `to`, without a list lent. False, `to` untouched,
// otherwise.
bool treeNPCBlockKeptAnswer(NPCRef_t npc, const Location_t& loc, TreeShortList_t& to);

// Temporary blocks only.
void treeTempBlockQuery(std::vector<BaseRef_t>& out, const Location_t& loc, int sort_mode);
TreeResult_Sentinel<BlockRef_t> treeTempBlockQuery(const Location_t& loc, int sort_mode);
TreeResult_Sentinel<BlockRef_t> treeTempBlockQuery(double Left, double Top, double Right, double Bottom,
                                                   int sort_mode, double margin = 0);

void treeBackgroundQuery(std::vector<BaseRef_t>& out, const Location_t& loc, int sort_mode);
TreeResult_Sentinel<BackgroundRef_t> treeBackgroundQuery(const Location_t& loc, int sort_mode);
TreeResult_Sentinel<BackgroundRef_t> treeBackgroundQuery(double Left, double Top, double Right, double Bottom,
                                                         int sort_mode, double margin = 0);

void treeNPCQuery(std::vector<BaseRef_t>& out, const Location_t& loc, int sort_mode);
TreeResult_Sentinel<NPCRef_t> treeNPCQuery(const Location_t& loc, int sort_mode);
TreeResult_Sentinel<NPCRef_t> treeNPCQuery(double Left, double Top, double Right, double Bottom,
                                           int sort_mode, double margin = 0);

// The search of treeWaterQuery (in levels with water).
TreeResult_Sentinel<WaterRef_t> treeWaterSearch(const Location_t& loc, int sort_mode);
// Most levels have no water: every NPC step asks, and gets an empty result
// without a call or a list lent.
inline TreeResult_Sentinel<WaterRef_t> treeWaterQuery(const Location_t& loc, int sort_mode)
{
    if (numWater == 0)
        return TreeResult_Sentinel<WaterRef_t>::none();
    return treeWaterSearch(loc, sort_mode);
}
// An answer on the caller's stack, for the queries each NPC step asks.
struct TreeRefBatch_t
{
    static constexpr size_t CAPACITY = 256;
    size_t count = 0;
    int16_t refs[CAPACITY];
};

// The answer treeNPCQuery(loc, SORTMODE_ID) gives, put in `to` without a list
// lent, when the grid's walk fits the batch; false, `to` of no use, otherwise.
bool treeNPCQueryByIndex(const Location_t& loc, TreeRefBatch_t& to);

// The answer treeTempBlockQuery(loc, SORTMODE_NONE) gives, in the same order,
// put in `to` without a list lent, when each table's walk is a small one (a
// box around one NPC over cells without chains); false, `to` of no use,
// otherwise.
bool treeTempBlockQueryShort(const Location_t& loc, TreeRefBatch_t& to);

TreeResult_Sentinel<WaterRef_t> treeWaterQuery(double Left, double Top, double Right, double Bottom,
                                               int sort_mode, double margin = 0);

// ---- Filing of blocks, background objects and water boxes ----

void treeBlockAddLayer(int layer, BlockRef_t obj);
void treeBlockRemoveLayer(int layer, BlockRef_t obj);
void treeBlockUpdateLayer(int layer, BlockRef_t obj);
void treeBlockSplitLayer(int layer);
void treeBlockJoinLayer(int layer);
bool treeBlockLayerActive(int layer);

void treeBackgroundAddLayer(int layer, BackgroundRef_t obj);
void treeBackgroundRemoveLayer(int layer, BackgroundRef_t obj);
void treeBackgroundUpdateLayer(int layer, BackgroundRef_t obj);
void treeBackgroundSplitLayer(int layer);
void treeBackgroundJoinLayer(int layer);
bool treeBackgroundLayerActive(int layer);

void treeWaterAddLayer(int layer, WaterRef_t obj);
void treeWaterRemoveLayer(int layer, WaterRef_t obj);
void treeWaterUpdateLayer(int layer, WaterRef_t obj);
void treeWaterSplitLayer(int layer);
void treeWaterJoinLayer(int layer);
bool treeWaterLayerActive(int layer);

// Exchanges the split tables (and split state) of two layers, to follow a swap
// of their records.
void treeLevelSwapLayers(int a, int b);

// ---- NPCs and temporary blocks ----

void treeNPCAdd(NPCRef_t obj);
void treeNPCUpdate(NPCRef_t obj);
void treeNPCRemove(NPCRef_t obj);
void treeNPCClear();

void treeTempBlockEnable();
void treeTempBlockAdd(BlockRef_t obj);
void treeTempBlockUpdate(BlockRef_t obj);
void treeTempBlockRemove(BlockRef_t obj);
// Takes every temporary block out (keeping the grid's screens) and disables them.
void treeTempBlockClear();
// As treeTempBlockClear, freeing the screens too.
void treeTempBlockFullClear();

// Files the NPC's temporary block by itself (once).
void treeNPCSplitTempBlock(NPCRef_t npc);
// Re-files the NPC's temporary block, filing it by itself first if needed.
void treeNPCUpdateTempBlock(NPCRef_t npc);

// ---- Clean-up when a level is cleared ----

void treeLevelCleanBlockLayers();
void treeLevelCleanBackgroundLayers();
void treeLevelCleanWaterLayers();
void treeLevelCleanAll();

// ---- The growing block query of the player's block collision ----

template <class Ref> class UpdatableQuery
{
public:
    struct it
    {
        std::vector<BaseRef_t>* list = nullptr;
        size_t index = 0;

        Ref operator*() const { return Ref((*list)[index]); }
        it& operator++()
        {
            ++index;
            return *this;
        }
        bool atEnd() const { return index >= list->size(); }
    };

    TreeResult_Sentinel<Ref> result;
    Location_t area;
    int32_t sort_mode = SORTMODE_NONE;
    TreeQuerySource source = TREE_SOURCE_ALL;

    UpdatableQuery(const Location_t& box, int32_t sort_mode_, TreeQuerySource source_)
        : sort_mode(sort_mode_), source(source_)
    {
        update(box, begin());
    }

    it begin() { return it{result.i_vec, 0}; }

    // Refreshes the list after the box changed, keeping the walk at `position`.
    void update(const Location_t& box, const it& position);
};

extern template class UpdatableQuery<BlockRef_t>;
