/*
 * Files blocks under the 96-pixel cells their boxes cover, so that a query looks at a few cells
 * instead of the whole level. ScanLevel empties the grid and refills it through AddObj;
 * GetObjectsOfInterest walks the cells of a box with the same forCovered and gathers each block
 * once, and SortByNearest can then order that list. The grid owns its cells but merely points at
 * the blocks. It is a snapshot: a block that moves after a scan stays under its old cells until
 * the next one.
 */
#include "script/vesk/cell_grid.h"

#include <algorithm>
#include <cmath>

#include "globals/globals.h"
#include "script/vesk/helpers.h"

CellManager gCellMan;

namespace
{
// The cell origin at or below a coordinate; far coordinates are kept to the
// 32-bit range the origins live in.
int32_t cellOrigin(double v)
{
    // NaN and infinity have no cell, so they fall back to origin 0.
    if (!std::isfinite(v))
        return 0;
    // floor rounds down on both sides of zero: 200 gives 192, and -10 gives -96. Plain truncation
    // would put -10 and 10 into the same cell.
    const double o = std::floor(v / CellManager::c_cellSize) * CellManager::c_cellSize;
    return scriptToInt(o);
}

// Enough cells for any real box; a crafted giant box files no more than these.
constexpr int c_maxSpan = 1024;
// Caps the product of both spans, since 1024 by 1024 would still be over a million cells.
constexpr int c_maxCellsPerBox = 65536;
} // namespace

bool Cell::AddUnique(const CellObj& obj)
{
    // Compares block pointers, so two blocks with equal positions both stay listed.
    for (const CellObj& o : Objects)
    {
        if (o.Object == obj.Object)
            return false;
    }
    Objects.push_back(obj);
    return true;
}

CellManager::~CellManager()
{
    ClearAllBuckets();
}

// The products are unsigned so that overflow wraps instead of being undefined. Read as signed, the
// hash can be negative, and so can its remainder: cell (480, 0) gives -1735385696, remainder
// -1493, and adding 1987 makes bucket 494.
int CellManager::ComputeHashBucketIndex(int32_t x, int32_t y)
{
    const uint32_t h = static_cast<uint32_t>(x) * static_cast<uint32_t>(-1918454973) -
                       static_cast<uint32_t>(y) * static_cast<uint32_t>(669632447);
    int r = static_cast<int32_t>(h) % c_buckets;
    if (r < 0)
        r += c_buckets;
    return r;
}

Cell* CellManager::FindCell(int bucket, int32_t x, int32_t y) const
{
    // Different cells can share a bucket, so both coordinates are compared along the chain.
    for (Cell* c = m_buckets[bucket]; c; c = c->Next)
    {
        if (c->X == x && c->Y == y)
            return c;
    }
    return nullptr;
}

// Appends at the end of the chain and takes ownership; ClearAllBuckets deletes the cell. The
// caller must have checked with FindCell first, because a second cell with the same origin would
// never be found behind the first.
void CellManager::AddCell(int bucket, Cell* cell)
{
    cell->Next = nullptr;
    Cell** at = &m_buckets[bucket];
    while (*at)
        at = &(*at)->Next;
    *at = cell;
}

// Calls visit with the origin of each cell the box covers, row by row. Filing and querying share
// it, so both agree on which cells belong to a box.
template <class Visit> void CellManager::forCovered(double x, double y, double w, double h, Visit visit)
{
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(w) || !std::isfinite(h))
        return;
    const int32_t x0 = cellOrigin(x);
    const int32_t y0 = cellOrigin(y);
    int cols = 1;
    int rows = 1;
    // A box from 180 to 212 starts in cell 96 and passes its end at 192, so floor(116 / 96) + 1
    // gives 2 columns. A box ending exactly at 192 keeps 1.
    if (x + w > double(x0) + c_cellSize)
        cols = static_cast<int>(std::min<double>(c_maxSpan, std::floor((x + w - x0) / c_cellSize) + 1));
    if (y + h > double(y0) + c_cellSize)
        rows = static_cast<int>(std::min<double>(c_maxSpan, std::floor((y + h - y0) / c_cellSize) + 1));
    // At 1024 columns this leaves 64 rows. cols is at least 1 here, so the division is defined.
    rows = std::min(rows, c_maxCellsPerBox / cols);
    for (int j = 0; j < rows; ++j)
    {
        for (int i = 0; i < cols; ++i)
            visit(static_cast<int32_t>(int64_t(x0) + int64_t(c_cellSize) * i),
                  static_cast<int32_t>(int64_t(y0) + int64_t(c_cellSize) * j));
    }
}

// A block that spans several cells is filed in each of them, and missing cells are created on the
// way. Types other than blocks and null objects are ignored.
void CellManager::AddObj(Block_t* object, CELL_OBJ_TYPE type)
{
    if (type != CLOBJ_BLOCK || !object)
        return;
    const Location_t& l = object->Location;
    forCovered(l.X, l.Y, l.Width, l.Height,
               [&](int32_t cx, int32_t cy)
               {
                   const int bucket = ComputeHashBucketIndex(cx, cy);
                   Cell* cell = FindCell(bucket, cx, cy);
                   if (!cell)
                   {
                       cell = new Cell();
                       cell->X = cx;
                       cell->Y = cy;
                       AddCell(bucket, cell);
                   }
                   cell->AddUnique(CellObj{CLOBJ_BLOCK, object});
               });
}

// The old cells go even when no new scan follows or there is no player 1, so the grid is then
// empty. A block counts for the section its top left corner lies in.
void CellManager::ScanLevel(bool scan)
{
    ClearAllBuckets();
    if (!scan)
        return;
    const Player_t* p = PlayerF::Get(1);
    if (!p)
        return;
    const int section = p->Section;
    for (int i = 1; i <= numBlock; ++i)
    {
        Block_t& b = Block[i];
        if (ComputeLevelSection(scriptToInt(b.Location.X), scriptToInt(b.Location.Y)) == section)
            AddObj(&b, CLOBJ_BLOCK);
    }
}

// Adds to what out already holds without clearing it. The check against the whole list is needed
// because a block spanning two cells is stored in both.
void CellManager::GetUniqueObjs(std::vector<CellObj>& out, int32_t x, int32_t y) const
{
    const Cell* cell = FindCell(ComputeHashBucketIndex(x, y), x, y);
    if (!cell)
        return;
    for (const CellObj& o : cell->Objects)
    {
        const bool listed =
            std::any_of(out.begin(), out.end(), [&](const CellObj& e) { return e.Object == o.Object; });
        if (!listed)
            out.push_back(o);
    }
}

void CellManager::GetObjectsOfInterest(std::vector<CellObj>& out, double x, double y, double w,
                                       double h) const
{
    forCovered(x, y, w, h, [&](int32_t cx, int32_t cy) { GetUniqueObjs(out, cx, cy); });
}

// Fills a distance for each entry first, then sorts both arrays together. The static buffer is
// shared by all calls, so two sorts must not run at the same time.
void CellManager::SortByNearest(std::vector<CellObj>& list, double x, double y)
{
    // kept from one sort to the next: a frame of bouncing sprites allocates nothing
    static std::vector<double> dist;
    dist.resize(list.size());
    for (size_t i = 0; i < list.size(); ++i)
    {
        const CellObj& o = list[i];
        if (o.Type == CLOBJ_BLOCK && o.Object)
        {
            const Location_t& l = o.Object->Location;
            const double dx = l.X + l.Width / 2 - x;
            const double dy = l.Y + l.Height / 2 - y;
            dist[i] = dx * dx + dy * dy;
        }
        else
            dist[i] = 99999;
    }

    for (size_t i = 0; i < list.size(); ++i)
    {
        size_t best = i;
        // A squared distance must be below this to be picked, which is about 3162 pixels. Once
        // only farther entries remain, they keep the order they have at that point.
        double bestDist = 9999999;
        bool found = false;
        for (size_t j = i; j < list.size(); ++j)
        {
            if (dist[j] < bestDist)
            {
                bestDist = dist[j];
                best = j;
                found = true;
            }
        }
        if (found)
        {
            std::swap(list[i], list[best]);
            // The distances must move with their entries, or later rounds would compare the wrong
            // ones.
            std::swap(dist[i], dist[best]);
        }
    }
}

// A null pointer skips that figure. Objects are counted per cell, so a block filed in two cells
// counts twice.
void CellManager::CountAll(int* buckets, int* cells, int* objects) const
{
    int nb = 0;
    int nc = 0;
    int no = 0;
    for (const Cell* head : m_buckets)
    {
        if (head)
            nb++;
        for (const Cell* c = head; c; c = c->Next)
        {
            nc++;
            no += static_cast<int>(c->Objects.size());
        }
    }
    if (buckets)
        *buckets = nb;
    if (cells)
        *cells = nc;
    if (objects)
        *objects = no;
}

void CellManager::ClearAllBuckets()
{
    for (Cell*& head : m_buckets)
    {
        Cell* c = head;
        while (c)
        {
            // The link is read before the cell that holds it is deleted.
            Cell* next = c->Next;
            delete c;
            c = next;
        }
        // The grid is refilled after clearing, so a head left standing would point to freed
        // memory.
        head = nullptr;
    }
}
