// World-map tables: created on demand, searched 4 units beyond the margin.
#include <gtest/gtest.h>

#include "main/trees/tree_world.h"

namespace
{

// Checks the world tables through their public calls: objects are written to global arrays such as
// WorldPath, filed with an Add call, then looked up by a query. The tables outlive a single test,
// so the fixture empties them before and after each one. Array entries survive that cleaning, so
// tests rewrite the slots they need.
class TreeWorld : public ::testing::Test
{
protected:
    void SetUp() override { treeWorldCleanAll(); }
    void TearDown() override { treeWorldCleanAll(); }
};

// Keeps the order of the result, so comparing against a vector also checks sorting.
std::vector<int> ids(const TreeResult_Sentinel<WorldPathRef_t>& r)
{
    std::vector<int> v;
    for (WorldPathRef_t p : r)
        v.push_back(p.i);
    return v;
}

// Changes the array only; a table sees the new box after treeWorldPathAdd or treeWorldPathUpdate.
void setPath(int i, int x, int y)
{
    WorldPath[i] = WorldPath_t();
    WorldPath[i].Location = TinyLocation_t{x, y, 32, 32};
}

} // namespace

TEST_F(TreeWorld, QueryBeforeAnyObjectCreatesNoTable)
{
    EXPECT_EQ(treeWorldPathQuery(0, 0, 100, 100, 1, 0).size(), 0u);
    EXPECT_FALSE(treeWorldTableExists(2));
    treeWorldPathUpdate(1); // nothing without a table
    treeWorldPathRemove(1);
    EXPECT_FALSE(treeWorldTableExists(2));
}

TEST_F(TreeWorld, SearchesFourUnitsBeyondTheMargin)
{
    setPath(1, 67, 0); // cell column 1 starts at 64
    treeWorldPathAdd(1);
    // a query ending at 63 (cell column 0) with margin 0 reaches 63 + 4 = 67, in column 1
    EXPECT_EQ(ids(treeWorldPathQuery(0, 0, 63, 10, 1, 0)), std::vector<int>({1}));
    // and by the box form
    Location_t l;
    l.X = 0;
    l.Y = 0;
    l.Width = 20;
    l.Height = 10;
    // The box ends at 20, so the search stops at 24, short of 67; margin 50 takes it to 74.
    EXPECT_TRUE(ids(treeWorldPathQuery(l, 1, 0)).empty());
    EXPECT_EQ(ids(treeWorldPathQuery(l, 1, 50)), std::vector<int>({1}));
}

TEST_F(TreeWorld, SortModesAndCleanAll)
{
    setPath(1, 3000, 0); // screen column 1
    setPath(2, 0, 100);  // screen column 0
    setPath(3, 0, 0);
    for (int i = 1; i <= 3; ++i)
        treeWorldPathAdd(i);
    // Column 0 comes before column 1, and within it y 0 precedes y 100, hence 3, 2, 1.
    EXPECT_EQ(ids(treeWorldPathQuery(-100, -100, 4000, 400, 4, 0)),
              std::vector<int>({3, 2, 1})); // grid order
    EXPECT_EQ(ids(treeWorldPathQuery(-100, -100, 4000, 400, 1, 0)), std::vector<int>({1, 2, 3}));
    EXPECT_EQ(ids(treeWorldPathQuery(-100, -100, 4000, 400, 3, 0)), std::vector<int>({1, 2, 3}));
    // Mode 2 gives the same list as mode 4 for these positions, so this data does not tell them
    // apart.
    EXPECT_EQ(ids(treeWorldPathQuery(-100, -100, 4000, 400, 2, 0)), std::vector<int>({3, 2, 1}));

    setPath(3, 500, 0);
    treeWorldPathUpdate(3);
    EXPECT_EQ(ids(treeWorldPathQuery(490, 0, 500, 10, 0, 0)), std::vector<int>({3}));
    treeWorldPathRemove(3);
    EXPECT_TRUE(ids(treeWorldPathQuery(490, 0, 500, 10, 0, 0)).empty());

    treeWorldCleanAll();
    EXPECT_FALSE(treeWorldTableExists(2));
    // WorldPath[1] still holds its box, yet an update does not bring the table back; only the add
    // below does.
    treeWorldPathUpdate(1);
    EXPECT_FALSE(treeWorldTableExists(2));
    treeWorldPathAdd(1);
    EXPECT_TRUE(treeWorldTableExists(2));
    // Path 2 is still in the array but is not found, because a new table starts without the old
    // entries.
    EXPECT_EQ(ids(treeWorldPathQuery(-100, -100, 4000, 400, 1, 0)), std::vector<int>({1}));
}

TEST_F(TreeWorld, EveryKindFilesItsOwnBox)
{
    Tile[1] = Tile_t();
    Tile[1].X = 100;
    Tile[1].Y = 100;
    Tile[1].Type = 1;
    treeWorldTileAdd(1);
    EXPECT_EQ(treeWorldTileQuery(100, 100, 101, 101, 1, 0).size(), 1u);

    Scene[1] = Scene_t();
    Scene[1].X = 200;
    Scene[1].Y = 200;
    Scene[1].Type = 1;
    treeWorldSceneAdd(1);
    EXPECT_EQ(treeWorldSceneQuery(200, 200, 201, 201, 1, 0).size(), 1u);

    WorldLevel[1] = WorldLevel_t();
    WorldLevel[1].Location = TinyLocation_t{300, 300, 32, 32};
    treeWorldLevelAdd(1);
    EXPECT_EQ(treeWorldLevelQuery(300, 300, 301, 301, 1, 0).size(), 1u);

    // Index 1 is reused for each kind, with separate coordinates.
    WorldMusic[1] = WorldMusic_t();
    WorldMusic[1].Location = TinyLocation_t{400, 400, -1, 32}; // negative size: not filed
    treeWorldMusicAdd(1);
    EXPECT_EQ(treeWorldMusicQuery(400, 400, 401, 401, 1, 0).size(), 0u);
}
