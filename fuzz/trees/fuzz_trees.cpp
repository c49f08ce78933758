// Arbitrary boxes (NaN, infinities, huge values) filed, moved, removed and
// queried: the spatial index must neither crash nor grow without bound, and
// an NPC step's block answers (kept for each NPC) are the layer query's.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "layers/layers.h"
#include "main/trees/tree_grid.h"
#include "main/trees/trees.h"

#include "fuzz_reached.h"

namespace
{

constexpr int s_maxBlocks = 600;

struct Reader
{
    const uint8_t* p;
    size_t n;

    bool more() const { return n > 0; }
    uint8_t byte()
    {
        if (!n)
            return 0;
        --n;
        return *p++;
    }
    double number()
    {
        // either a raw double (any bit pattern) or a small level coordinate
        const uint8_t kind = byte();
        if (kind & 1)
        {
            uint64_t bits = 0;
            for (int i = 0; i < 8; ++i)
                bits = (bits << 8) | byte();
            double d;
            std::memcpy(&d, &bits, sizeof d);
            return d;
        }
        const int16_t v = (int16_t)((byte() << 8) | byte());
        return v * 4.0;
    }
};

[[noreturn]] void differ(const char* what)
{
    std::fprintf(stderr, "fast and plain paths differ: %s\n", what);
    std::abort();
}

Location_t readBox(Reader& r)
{
    Location_t l;
    l.X = r.number();
    l.Y = r.number();
    l.Width = r.number();
    l.Height = r.number();
    return l;
}

std::vector<int> listOf(const TreeResult_Sentinel<BlockRef_t>& q)
{
    std::vector<int> v;
    for (BlockRef_t b : q)
        v.push_back(b.i);
    return v;
}

void compareNPCStepAnswer(int npc, const Location_t& l)
{
    const std::vector<int> want = listOf(treeFLBlockQuery(l, SORTMODE_NONE));
    TreeShortList_t kept;
    if (treeNPCBlockKeptAnswer(npc, l, kept) && std::vector<int>(kept.refs, kept.refs + kept.count) != want)
        differ("an NPC's kept block answer");
    if (listOf(treeNPCBlockQuery(npc, l)) != want)
        differ("an NPC's block answer");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Reader r{data, size};
    numBlock = 0;
    numWater = 0;

    while (r.more())
    {
        const uint8_t op = r.byte();
        // mostly a few blocks; a pile op files many, so answers grow long
        const int idx = 1 + (r.byte() % 64);
        switch (op % 7)
        {
        case 6: // a pile of blocks from idx on at one place, some on layer 3
        {
            const Location_t l = readBox(r);
            // deep piles of small blocks, a few large ones
            trees::rect_external rect;
            trees::makeRect(l.X, l.Y, l.Width, l.Height, rect);
            const int count = trees::cellsCovered(rect) <= 16 ? r.byte() + r.byte() : r.byte() % 8;
            for (int k = 0; k < count; ++k)
            {
                const int i = 1 + (idx - 1 + k) % s_maxBlocks;
                treeBlockRemoveLayer(Block[i].Layer, i);
                Block[i].Location = l;
                Block[i].Layer = (k & 7) == 0 ? 3 : LAYER_NONE;
                if (i > numBlock)
                    numBlock = i;
                treeBlockAddLayer(Block[i].Layer, i);
            }
            break;
        }
        case 0: // file a block
        {
            const Location_t l = readBox(r);
            Block[idx].Location = l;
            Block[idx].Layer = (r.byte() & 1) ? 3 : LAYER_NONE;
            if (idx > numBlock)
                numBlock = idx;
            treeBlockAddLayer(Block[idx].Layer, idx);
            break;
        }
        case 1: // move it
            Block[idx].Location = readBox(r);
            treeBlockUpdateLayer(Block[idx].Layer, idx);
            break;
        case 2:
            treeBlockRemoveLayer(Block[idx].Layer, idx);
            break;
        case 3: // split or join layer 3 with some offset
            Layer[3].OffsetX = r.number();
            Layer[3].OffsetY = r.number();
            Layer[3].Blocks.clear();
            for (int i = 1; i <= numBlock; ++i)
            {
                if (Block[i].Layer == 3)
                    Layer[3].Blocks.push_back(i);
            }
            if (r.byte() & 1)
                treeBlockSplitLayer(3);
            else
                treeBlockJoinLayer(3);
            break;
        case 4:
        {
            auto q = treeBlockQuery(readBox(r), r.byte() % 5);
            if (q.size() > 0)
                FuzzReached::mark();
            break;
        }
        default:
        {
            const Location_t l = readBox(r);
            auto q = treeFLBlockQuery(l, r.byte() % 5);
            (void)q.size();
            // an NPC's block step asks the same in grid order, through the answer kept for it
            const int npc = (op >> 3) - 2;
            compareNPCStepAnswer(npc, l);
            compareNPCStepAnswer(npc, l);
            break;
        }
        }
    }

    treeLevelCleanAll();
    for (int i = 0; i <= s_maxBlocks; ++i)
        Block[i] = Block_t();
    Layer[3] = Layer_t();
    return 0;
}
