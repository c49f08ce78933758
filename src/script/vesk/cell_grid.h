#pragma once
// The cell grid of script sprites: a hash of 96-pixel cells listing the
// blocks of player 1's section as the last scan found them. Sprites that
// bounce or crash ask it instead of the whole block array.

#include <cstddef>
#include <cstdint>
#include <vector>

struct Block_t;

enum CELL_OBJ_TYPE : int32_t
{
    CLOBJ_INVALID = 0,
    CLOBJ_BLOCK = 1,
};

struct CellObj
{
    CELL_OBJ_TYPE Type = CLOBJ_INVALID;
    Block_t* Object = nullptr;
};

struct Cell
{
    int32_t X = 0;
    int32_t Y = 0;
    Cell* Next = nullptr;
    std::vector<CellObj> Objects;

    // Appends unless the object is listed already; whether it was added.
    bool AddUnique(const CellObj& obj);
};

class CellManager
{
public:
    static constexpr int c_cellSize = 96;
    static constexpr int c_buckets = 1987;

    CellManager() = default;
    ~CellManager();
    CellManager(const CellManager&) = delete;
    CellManager& operator=(const CellManager&) = delete;

    static int ComputeHashBucketIndex(int32_t x, int32_t y);

    Cell* FindCell(int bucket, int32_t x, int32_t y) const;
    void AddCell(int bucket, Cell* cell);
    void AddObj(Block_t* object, CELL_OBJ_TYPE type);

    // Empties the grid; with scan the blocks of player 1's section are filed.
    void ScanLevel(bool scan);

    void GetUniqueObjs(std::vector<CellObj>& out, int32_t x, int32_t y) const;
    void GetObjectsOfInterest(std::vector<CellObj>& out, double x, double y, double w, double h) const;
    // By the squared distance of each block's centre, nearest first; a
    // selection sort, so equal distances do not keep their order.
    static void SortByNearest(std::vector<CellObj>& list, double x, double y);

    void CountAll(int* buckets, int* cells, int* objects) const;
    void ClearAllBuckets();
    void Reset() { ClearAllBuckets(); }

private:
    template <class Visit> static void forCovered(double x, double y, double w, double h, Visit visit);

    Cell* m_buckets[c_buckets] = {};
};

extern CellManager gCellMan;
