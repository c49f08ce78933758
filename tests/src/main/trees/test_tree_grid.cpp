// The spatial grid on its own, with a stand-in object kind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <string>
#include <tuple>

#include "Logger/logger.h"
#include "Logger/logger_sets.h"
#include "support/temp_dir.h"
#include "main/trees/tree_table.h"
#include "support/test_log.h"

using namespace trees;

namespace
{

struct Box
{
    double X = 0, Y = 0, Height = 0, Width = 0;
};

std::map<int, Box> g_boxes;

struct FakeRef
{
    int16_t idx;
};

} // namespace

template <> struct trees::tree_traits<FakeRef>
{
    static const char* name() { return "fake"; }
    static raw_ref_t raw(FakeRef r) { return r.idx; }
    static Box box(FakeRef r) { return g_boxes[r.idx]; }
    static Box layer_box(FakeRef r) { return g_boxes[r.idx]; }
};

namespace
{

using Table = table_t<FakeRef>;

void put(int idx, double x, double y, double w, double h)
{
    g_boxes[idx] = Box{x, y, h, w};
}

std::vector<int16_t> query(const Table& t, double x, double y, double w, double h)
{
    rect_external r;
    makeRect(x, y, w, h, r);
    std::vector<int16_t> out;
    t.query(out, r);
    return out;
}

int32_t floorDiv(int32_t v, int32_t d)
{
    return (int32_t)std::floor((double)v / d);
}

int32_t ceilDiv(int32_t v, int32_t d)
{
    return (int32_t)std::ceil((double)v / d);
}

struct CellRange
{
    int32_t c0, c1, r0, r1; // exclusive ends
};

CellRange cells(const rect_external& r)
{
    return {floorDiv(r.left, 64), ceilDiv(r.right, 64), floorDiv(r.top, 64), ceilDiv(r.bottom, 64)};
}

class TreeGrid : public ::testing::Test
{
protected:
    void SetUp() override { g_boxes.clear(); }
    void TearDown() override { g_boxes.clear(); }
};

} // namespace

TEST_F(TreeGrid, RectangleIsFloorAndCeilOfTheBox)
{
    rect_external r;
    EXPECT_EQ(makeRect(0.5, -0.5, 64, 10.25, r), BoxState::Ok);
    EXPECT_EQ(r, (rect_external{0, 65, -1, 10}));
}

TEST_F(TreeGrid, CellBoundaries)
{
    Table t;
    put(1, 0, 0, 64, 64);     // column 0 only
    put(2, 0.5, 200, 64, 64); // left 0, right 65: columns 0 and 1
    t.insert(FakeRef{1});
    t.insert(FakeRef{2});

    EXPECT_EQ(query(t, 0, 0, 64, 64), std::vector<int16_t>({1}));
    EXPECT_TRUE(query(t, 64, 0, 10, 10).empty());
    EXPECT_EQ(query(t, 64, 200, 10, 10), std::vector<int16_t>({2}));
    EXPECT_EQ(query(t, 0, 200, 10, 10), std::vector<int16_t>({2}));
}

TEST_F(TreeGrid, ZeroWidthObjects)
{
    Table t;
    put(1, 64, 0, 0, 10); // on a cell edge: covers no column
    put(2, 10, 0, 0, 10); // inside column 0
    t.insert(FakeRef{1});
    t.insert(FakeRef{2});
    EXPECT_EQ(query(t, -500, -500, 1000, 1000), std::vector<int16_t>({2}));
    EXPECT_EQ(query(t, 0, 0, 64, 64), std::vector<int16_t>({2}));
}

TEST_F(TreeGrid, ObjectOverManyScreensIsReportedOnce)
{
    Table t;
    put(7, 1000, 1000, 5000, 3000); // spans screens 0..2 by 0..1
    t.insert(FakeRef{7});
    EXPECT_EQ(query(t, -10000, -10000, 30000, 30000), std::vector<int16_t>({7}));
    EXPECT_EQ(query(t, 5990, 3990, 5, 5), std::vector<int16_t>({7}));   // lower right cell only
    EXPECT_EQ(query(t, 2040, 2040, 20, 20), std::vector<int16_t>({7})); // across a screen corner
}

TEST_F(TreeGrid, NegativeCoordinatesPrependColumns)
{
    Table t;
    put(1, 100, 100, 32, 32);
    t.insert(FakeRef{1});
    put(2, -1, -1, 1, 1); // left -1: cell -1, screen -1
    t.insert(FakeRef{2});
    put(3, -5000, 4000, 32, 32);
    t.insert(FakeRef{3});

    EXPECT_EQ(query(t, -1, -1, 0.5, 0.5), std::vector<int16_t>({2}));
    EXPECT_EQ(query(t, -64, -64, 10, 10), std::vector<int16_t>({2}));
    EXPECT_TRUE(query(t, 0, 0, 10, 10).empty());
    EXPECT_EQ(query(t, -10000, -10000, 20000, 20000), std::vector<int16_t>({3, 2, 1}));
}

TEST_F(TreeGrid, OverflowNodeSlots)
{
    node_t n;
    for (int16_t i = 1; i <= 5; ++i)
        n.insert(AugBaseRef_t{i, (uint8_t)(i & 3)});
    ASSERT_EQ(n.count, 4);
    ASSERT_NE(n.next, nullptr);
    EXPECT_EQ(n.next->count, 1);
    EXPECT_EQ(n.next->slots[0], 5);

    n.erase(2);
    EXPECT_EQ(n.count, 3);
    EXPECT_EQ(n.slots[1], 4);
    EXPECT_EQ(n.bitsOf(1), 0); // the bits of entry 4 came along
    EXPECT_EQ(n.bitsOf(3), 0);
    EXPECT_EQ(n.next->slots[0], 5);

    n.insert(AugBaseRef_t{6, 3});
    EXPECT_EQ(n.count, 4);
    EXPECT_EQ(n.slots[3], 6);
    EXPECT_EQ(n.bitsOf(3), 3);

    std::vector<int16_t> seen;
    n.forEach([&](raw_ref_t r, uint8_t) { seen.push_back(r); });
    EXPECT_EQ(seen, std::vector<int16_t>({1, 4, 3, 6, 5}));

    // a node left empty in the chain is skipped and reused
    n.erase(5);
    EXPECT_EQ(n.next->count, 0);
    n.insert(AugBaseRef_t{9, 0});
    EXPECT_EQ(n.next->slots[0], 9);

    node_t* next = n.next;
    n.next = nullptr;
    delete next;
}

// The plain chain of one cell, as the cell rules describe it: the first node
// with room takes an entry; an entry leaves from the first node holding it and
// that node's last entry moves into its place.
struct ModelCell
{
    std::vector<std::vector<std::pair<int16_t, uint8_t>>> nodes{{}};

    void insert(int16_t ref, uint8_t bits)
    {
        for (auto& n : nodes)
        {
            if (n.size() < 4)
            {
                n.emplace_back(ref, bits);
                return;
            }
        }
        nodes.push_back({{ref, bits}});
    }
    void erase(int16_t ref)
    {
        for (auto& n : nodes)
        {
            for (size_t i = 0; i < n.size(); ++i)
            {
                if (n[i].first == ref)
                {
                    n[i] = n.back();
                    n.pop_back();
                    return;
                }
            }
        }
    }
    std::vector<std::pair<int16_t, uint8_t>> entries() const
    {
        std::vector<std::pair<int16_t, uint8_t>> out;
        for (const auto& n : nodes)
            out.insert(out.end(), n.begin(), n.end());
        return out;
    }
};

std::vector<std::pair<int16_t, uint8_t>> cellEntries(const screen_t& s, int cell)
{
    std::vector<std::pair<int16_t, uint8_t>> out;
    s.cells[cell].forEach([&](raw_ref_t r, uint8_t b) { out.emplace_back(r, b); });
    return out;
}

TEST_F(TreeGrid, CrowdedCellKeepsThePlainChainOrder)
{
    std::mt19937 rng(19);
    for (const bool withDuplicates : {false, true})
    {
        SCOPED_TRACE(withDuplicates);
        auto s = std::make_unique<screen_t>();
        ModelCell model;
        std::vector<int16_t> filed;
        int16_t nextRef = 1;
        for (int step = 0; step < 6000; ++step)
        {
            // piles grow to a few hundred entries, shrink, and grow again
            const bool grow = (step / 1500) % 2 == 0 ? rng() % 4 != 0 : rng() % 4 == 0;
            if (grow || filed.empty())
            {
                int16_t ref = nextRef++;
                if (withDuplicates && !filed.empty() && rng() % 8 == 0)
                    ref = filed[rng() % filed.size()];
                const uint8_t bits = (uint8_t)(rng() % 4);
                s->insertCell(5, AugBaseRef_t{ref, bits});
                model.insert(ref, bits);
                filed.push_back(ref);
            }
            else
            {
                const size_t k = rng() % filed.size();
                const int16_t ref = rng() % 16 == 0 ? int16_t(-7) : filed[k]; // sometimes one never filed
                s->eraseCell(5, ref);
                model.erase(ref);
                if (ref != -7)
                    filed.erase(filed.begin() + (long)k);
            }
            if (step % 97 == 0)
            {
                ASSERT_EQ(cellEntries(*s, 5), model.entries()) << "step " << step;
            }
        }
        EXPECT_EQ(cellEntries(*s, 5), model.entries());
        EXPECT_TRUE(s->cells[5].crowded);
        EXPECT_FALSE(s->cells[4].crowded);
    }
}

TEST_F(TreeGrid, UpdateLeavesGridAloneInsideTheSameRectangle)
{
    Table t;
    put(1, 10.2, 10.2, 20, 20);
    t.insert(FakeRef{1});
    const rect_external before = *t.filedRect(FakeRef{1});
    put(1, 10.7, 10.4, 19.4, 19.9);
    t.update(FakeRef{1});
    EXPECT_EQ(*t.filedRect(FakeRef{1}), before);

    put(1, 10, 10, 20, -1);
    t.update(FakeRef{1});
    EXPECT_FALSE(t.contains(FakeRef{1}));
    EXPECT_TRUE(query(t, 0, 0, 100, 100).empty());

    put(1, 300, 10, 20, 20);
    t.update(FakeRef{1});
    EXPECT_EQ(query(t, 300, 0, 10, 100), std::vector<int16_t>({1}));
    EXPECT_TRUE(query(t, 0, 0, 100, 100).empty());
}

// Re-filing a moved object gives every cell the entry order that taking it out
// and filing it again gives, whether it stays in its cells, changes cells, piles
// up in crowded cells or crosses into another screen.
TEST_F(TreeGrid, MovedObjectsKeepTheOrderOfTakingOutAndFilingAgain)
{
    std::mt19937 rng(52);
    std::uniform_real_distribution<double> step(-3, 3);
    std::uniform_int_distribution<int> pick(0, 19);

    Table updated, refiled;
    const int n = 120;
    for (int i = 0; i < n; ++i)
    {
        if (i < 50) // a pile in a few cells, deep enough to make them crowded
            put(i, 100 + i % 3, 100 + i % 2, 20, 20);
        else if (i < 60) // near a screen's corner
            put(i, 2040 + (i % 4) * 3, 2040 + (i % 3) * 2, 16, 16);
        else
            put(i, (i * 37) % 900, (i * 53) % 700, 8 + (i * 7) % 90, 8 + (i * 11) % 70);
        updated.insert(FakeRef{(int16_t)i});
        refiled.insert(FakeRef{(int16_t)i});
    }

    for (int round = 0; round < 300; ++round)
    {
        for (int i = 0; i < n; ++i)
        {
            if (pick(rng) > 12)
                continue;
            Box& b = g_boxes[i];
            b.X += step(rng);
            b.Y += step(rng);
            if (pick(rng) == 0) // a jump to other cells
                b.X += step(rng) * 40;
            updated.update(FakeRef{(int16_t)i});
            // an object whose rectangle stays the same keeps its entries
            rect_external r;
            makeRect(b.X, b.Y, b.Width, b.Height, r);
            if (*refiled.filedRect(FakeRef{(int16_t)i}) != r)
            {
                refiled.erase(FakeRef{(int16_t)i});
                refiled.insert(FakeRef{(int16_t)i});
            }
        }
        // a one-cell query lists the whole cell in order; wider ones depend on the entries' flag bits
        std::vector<std::tuple<double, double, double, double>> queries = {
            {-200, -200, 3000, 3000}, {90, 90, 40, 30}, {2030, 2030, 40, 40}, {70, 64, 1, 300}};
        for (int cx = -1; cx < 16; ++cx)
            for (int cy = -1; cy < 12; ++cy)
                queries.emplace_back(cx * 64, cy * 64, 64, 64);
        for (int cx = 30; cx < 34; ++cx)
            for (int cy = 30; cy < 34; ++cy)
                queries.emplace_back(cx * 64, cy * 64, 64, 64);
        for (const auto& [x, y, w, h] : queries)
            ASSERT_EQ(query(updated, x, y, w, h), query(refiled, x, y, w, h))
                << "round " << round << " at " << x << ", " << y;
    }
}

TEST_F(TreeGrid, NegativeSizeIsNeverFiledAndEmptyTablesAnswerNothing)
{
    Table t;
    EXPECT_TRUE(query(t, 0, 0, 100, 100).empty());
    put(1, 0, 0, -1, 10);
    t.insert(FakeRef{1});
    EXPECT_FALSE(t.contains(FakeRef{1}));
    EXPECT_TRUE(t.grid().empty());
    t.erase(FakeRef{1}); // harmless

    put(2, 0, 0, 10, 10);
    t.insert(FakeRef{2});
    t.clear();
    EXPECT_TRUE(query(t, 0, 0, 100, 100).empty());
    EXPECT_EQ(t.grid().screenCount(), 0);
}

TEST_F(TreeGrid, ClearFreesOverflowNodesAndScreens)
{
    const int64_t before = treeScreensAlive();
    {
        Table t;
        for (int16_t i = 1; i <= 40; ++i)
        {
            put(i, 5, 5, 5, 5);
            t.insert(FakeRef{i});
        }
        put(100, 5000, 5000, 5, 5);
        t.insert(FakeRef{100});
        EXPECT_EQ(query(t, 0, 0, 20, 20).size(), 40u);
        EXPECT_GT(treeScreensAlive(), before);
        t.clear();
        EXPECT_EQ(treeScreensAlive(), before);
        t.insert(FakeRef{3});
    }
    EXPECT_EQ(treeScreensAlive(), before); // the destructor frees too (ASan checks the nodes)
}

// Boxes that are not finite or lie far outside any level must neither crash
// nor allocate without bound.
TEST_F(TreeGrid, HostileCoordinatesAreClampedOrRefused)
{
    // each clamped or refused box leaves a warning in the log
    TestSupport::TempDir logs;
    TestSupport::openTestLog(logs, Qel_LogLevel::Warning);

    const int64_t before = treeScreensAlive();
    Table t;
    const double nan = std::nan("");
    const double inf = HUGE_VAL;

    put(1, nan, 0, 32, 32);
    t.insert(FakeRef{1});
    put(2, 0, 0, inf, 32);
    t.insert(FakeRef{2});
    put(3, 0, 0, 32, nan);
    t.update(FakeRef{3});
    EXPECT_FALSE(t.contains(FakeRef{1}));
    EXPECT_FALSE(t.contains(FakeRef{2}));
    EXPECT_FALSE(t.contains(FakeRef{3}));

    // beyond the 32-bit range: clamped to the coordinate limit
    put(4, 1e12, -1e12, 32, 32);
    t.insert(FakeRef{4});
    EXPECT_TRUE(t.contains(FakeRef{4}));
    EXPECT_EQ(query(t, COORD_LIMIT - 10, -COORD_LIMIT, 20, 20), std::vector<int16_t>({4}));

    // a box as large as the whole plane would need too many screens: refused
    put(5, -1e9, -1e9, 2e9, 2e9);
    t.insert(FakeRef{5});
    EXPECT_FALSE(t.contains(FakeRef{5}));
    EXPECT_LE(treeScreensAlive() - before, 4);

    // a long thin box covers millions of cells: refused, while a box the size
    // of a large section is filed
    put(7, 0, 0, 16e6, 4096);
    t.insert(FakeRef{7});
    EXPECT_FALSE(t.contains(FakeRef{7}));
    put(8, -100, -100, 16000, 16000);
    t.insert(FakeRef{8});
    EXPECT_TRUE(t.contains(FakeRef{8}));
    put(8, 0, 0, 1e7, 64);
    t.update(FakeRef{8});
    EXPECT_FALSE(t.contains(FakeRef{8}));
    // a strip over more than 128 screens, though of few cells
    put(9, 0, 5000, 129 * 2048, 1);
    t.insert(FakeRef{9});
    EXPECT_FALSE(t.contains(FakeRef{9}));
    put(9, 0, 5000, 127 * 2048, 1);
    t.update(FakeRef{9});
    EXPECT_TRUE(t.contains(FakeRef{9}));
    EXPECT_TRUE(query(t, 0, 0, 64, 64).empty());

    // queries with such values answer without trouble
    EXPECT_TRUE(query(t, nan, nan, 10, 10).empty());
    EXPECT_TRUE(query(t, -inf, 0, inf, 10).empty());
    EXPECT_NO_FATAL_FAILURE(query(t, -1e300, -1e300, 2e300, 2e300));

    // an object far from the others adds only its own screens
    put(6, 0, 0, 32, 32);
    t.insert(FakeRef{6});
    put(6, -1e15, 1e15, 32, 32);
    t.update(FakeRef{6});
    EXPECT_TRUE(t.contains(FakeRef{6}));
    t.clear();
    EXPECT_EQ(treeScreensAlive(), before);

    const std::string logFile = getLogFilePath();
    CloseLog();
    const std::string text = TestSupport::TempDir::read(logFile);
    EXPECT_NE(text.find("fake 1 has a box that is not a finite number, it is not filed"), std::string::npos)
        << text;
    EXPECT_NE(text.find("fake 2 has a box that is not a finite number"), std::string::npos);
    EXPECT_NE(text.find("fake 3 has a box that is not a finite number"), std::string::npos);
    EXPECT_NE(text.find("fake 4 lies beyond"), std::string::npos);
    EXPECT_NE(text.find("fake 5 covers more than 65536 grid cells or 128 screens, it is not filed"),
              std::string::npos);
    EXPECT_NE(text.find("fake 7 covers more than"), std::string::npos);
    EXPECT_NE(text.find("fake 8 covers more than"), std::string::npos);
    EXPECT_NE(text.find("fake 6 lies beyond"), std::string::npos);
}

// All tables together stop at the screen budget: what needs a new screen
// beyond it is refused with a warning (in every table), what lands in screens
// that exist still files, and clearing a table makes room again.
TEST_F(TreeGrid, ScreenBudgetIsSharedAndRefusesOnlyNewScreens)
{
    TestSupport::TempDir logs;
    TestSupport::openTestLog(logs, Qel_LogLevel::Warning);

    const int64_t before = treeScreensAlive();
    ASSERT_LT(before, SCREEN_BUDGET);
    const int room = (int)(SCREEN_BUDGET - before);
    ASSERT_LT(room + 10, 32767);

    // one small object per screen, column by column, 64 screens a column
    const auto screenX = [](int k) { return (k / 64) * SCREEN_SIZE + 8.0; };
    const auto screenY = [](int k) { return (k % 64) * SCREEN_SIZE + 8.0; };
    Table full;
    for (int k = 0; k < room; ++k)
    {
        put(k + 1, screenX(k), screenY(k), 16, 16);
        full.insert(FakeRef{(int16_t)(k + 1)});
        ASSERT_TRUE(full.contains(FakeRef{(int16_t)(k + 1)})) << k;
    }
    EXPECT_EQ(treeScreensAlive(), SCREEN_BUDGET);

    // a new screen: refused, nothing allocated
    const int16_t next = (int16_t)(room + 1);
    put(next, screenX(room), screenY(room), 16, 16);
    full.insert(FakeRef{next});
    EXPECT_FALSE(full.contains(FakeRef{next}));
    EXPECT_EQ(treeScreensAlive(), SCREEN_BUDGET);

    // an existing screen: filed beside the object already there
    put(next, screenX(0) + 100, screenY(0) + 100, 16, 16);
    full.update(FakeRef{next});
    EXPECT_TRUE(full.contains(FakeRef{next}));
    EXPECT_EQ(query(full, screenX(0), screenY(0), 200, 200), std::vector<int16_t>({1, next}));

    // moving a filed object to a new screen takes it out instead of filing it half
    put(next, screenX(room + 5), screenY(room + 5), 16, 16);
    full.update(FakeRef{next});
    EXPECT_FALSE(full.contains(FakeRef{next}));
    EXPECT_EQ(query(full, screenX(0), screenY(0), 200, 200), std::vector<int16_t>({1}));

    // the budget counts every table: another table gets no new screen either
    Table other;
    put(next + 1, screenX(room + 1), screenY(room + 1), 16, 16);
    other.insert(FakeRef{(int16_t)(next + 1)});
    EXPECT_FALSE(other.contains(FakeRef{(int16_t)(next + 1)}));
    EXPECT_TRUE(other.grid().empty());

    full.clear();
    EXPECT_EQ(treeScreensAlive(), before);
    other.insert(FakeRef{(int16_t)(next + 1)});
    EXPECT_TRUE(other.contains(FakeRef{(int16_t)(next + 1)}));
    other.clear();

    const std::string logFile = getLogFilePath();
    CloseLog();
    const std::string text = TestSupport::TempDir::read(logFile);
    const std::string refused =
        "fake " + std::to_string(next) + " would need more than 4096 grid screens, it is not filed";
    EXPECT_NE(text.find(refused), std::string::npos) << text;
    EXPECT_NE(text.find("fake " + std::to_string(next + 1) + " would need more than"), std::string::npos);
}

// What a query over qr returns, by brute force: every object whose cells meet
// the query's cells, once, in grid order (screen column, screen row, cell
// column, cell row of the first shared cell, then filing order in that cell;
// the objects are filed in index order and never moved).
std::vector<int16_t> gridOrder(const std::map<int, rect_external>& rects, const rect_external& qr)
{
    const CellRange qc = cells(qr);
    std::vector<std::tuple<int, int, int, int, int>> expect;
    for (const auto& e : rects)
    {
        const CellRange oc = cells(e.second);
        const int c0 = std::max(oc.c0, qc.c0), c1 = std::min(oc.c1, qc.c1);
        const int r0 = std::max(oc.r0, qc.r0), r1 = std::min(oc.r1, qc.r1);
        if (c0 >= c1 || r0 >= r1)
            continue;
        expect.emplace_back(floorDiv(c0, 32), floorDiv(r0, 32), c0, r0, e.first);
    }
    std::sort(expect.begin(), expect.end());
    std::vector<int16_t> want;
    for (const auto& e : expect)
        want.push_back((int16_t)std::get<4>(e));
    return want;
}

// Every object whose cells meet the query's cells comes back exactly once,
// in grid order (screen column, screen row, cell column, cell row, chain).
TEST_F(TreeGrid, MatchesBruteForceOnRandomBoxes)
{
    std::mt19937 rng(20261219);
    std::uniform_real_distribution<double> pos(-6000, 6000);
    std::uniform_real_distribution<double> size(0, 700);
    std::uniform_int_distribution<int> pick(0, 9);

    for (int round = 0; round < 8; ++round)
    {
        Table t;
        g_boxes.clear();
        const int n = 400;
        std::map<int, rect_external> rects;
        for (int i = 0; i < n; ++i)
        {
            double w = size(rng), h = size(rng);
            if (pick(rng) == 0)
                w = 0;
            if (pick(rng) == 0)
                w = std::floor(w / 64) * 64;
            double x = pos(rng), y = pos(rng);
            if (pick(rng) == 0)
                x = std::floor(x / 64) * 64;
            put(i, x, y, w, h);
            t.insert(FakeRef{(int16_t)i});
            makeRect(x, y, w, h, rects[i]);
        }

        for (int q = 0; q < 300; ++q)
        {
            double qx = pos(rng), qy = pos(rng), qw = size(rng) * 4, qh = size(rng) * 4;
            if (pick(rng) == 0)
                qw = 0;
            rect_external qr;
            makeRect(qx, qy, qw, qh, qr);
            std::vector<int16_t> got;
            t.query(got, qr);

            ASSERT_EQ(got, gridOrder(rects, qr)) << "round " << round << " query " << q;
        }

        // after random erases and moves every match still appears exactly once
        for (int i = 0; i < n; i += 3)
        {
            if (i % 2)
            {
                t.erase(FakeRef{(int16_t)i});
                rects.erase(i);
            }
            else
            {
                put(i, pos(rng), pos(rng), size(rng), size(rng));
                t.update(FakeRef{(int16_t)i});
                const Box& b = g_boxes[i];
                makeRect(b.X, b.Y, b.Width, b.Height, rects[i]);
            }
        }
        for (int q = 0; q < 200; ++q)
        {
            rect_external qr;
            makeRect(pos(rng), pos(rng), size(rng) * 4, size(rng) * 4, qr);
            std::vector<int16_t> got;
            t.query(got, qr);
            std::sort(got.begin(), got.end());
            const CellRange qc = cells(qr);
            std::vector<int16_t> want;
            for (const auto& e : rects)
            {
                const CellRange oc = cells(e.second);
                if (std::max(oc.c0, qc.c0) < std::min(oc.c1, qc.c1) &&
                    std::max(oc.r0, qc.r0) < std::min(oc.r1, qc.r1))
                    want.push_back((int16_t)e.first);
            }
            ASSERT_EQ(got, want) << "round " << round << " query after edits " << q;
        }
    }
}

// A query whose answer is longer than a walk gathers at once (piles of
// objects, cells with long chains, a screen edge crossed) still gives every
// object once, in grid order.
TEST_F(TreeGrid, LongAnswersComeWholeAndInGridOrder)
{
    Table t;
    std::map<int, rect_external> rects;
    int16_t next = 0;
    const auto file = [&](double x, double y, double w, double h)
    {
        put(next, x, y, w, h);
        t.insert(FakeRef{next});
        makeRect(x, y, w, h, rects[next]);
        ++next;
    };
    // 600 objects piled in four cells at a screen corner, deep chains included
    for (int i = 0; i < 600; ++i)
        file(2000 + (i % 7) * 11, 2000 + (i % 5) * 13, 8 + i % 20, 8 + i % 30);
    // and a field of objects one to a cell around it
    for (int cx = 20; cx < 44; ++cx)
        for (int cy = 20; cy < 44; ++cy)
            file(cx * 64 + 5, cy * 64 + 5, 30, 30);

    const std::vector<std::tuple<double, double, double, double>> queries = {
        {1990, 1990, 120, 120}, {1280, 1280, 1536, 1536}, {2000, 1200, 40, 1600}, {1300, 2010, 1500, 20}};
    for (const auto& [x, y, w, h] : queries)
    {
        rect_external qr;
        makeRect(x, y, w, h, qr);
        const std::vector<int16_t> want = gridOrder(rects, qr);
        EXPECT_EQ(query(t, x, y, w, h), want) << x << ", " << y;
        // appended after what the list already holds
        std::vector<int16_t> got(3, int16_t(-5));
        t.query(got, qr);
        ASSERT_EQ(got.size(), want.size() + 3);
        EXPECT_TRUE(std::equal(want.begin(), want.end(), got.begin() + 3));
    }
    EXPECT_GT(query(t, 1990, 1990, 120, 120).size(), 600u);
}

// A cached answer is the grid's answer: asked again it comes from the cache,
// and any change to the grid (filing, moving inside or across cells, taking
// out, clearing, swapping grids) is seen by the next query. The same through
// the answers kept for each asker (and for askers beyond those kept), whose
// kept answer is the walk's whenever it stands.
TEST_F(TreeGrid, CachedAnswersFollowEveryChangeOfTheGrid)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> pos(1900, 2300); // around a screen corner
    std::uniform_real_distribution<double> nudge(-2, 2);
    auto cache = std::make_unique<query_cache_t>();
    constexpr size_t askerCount = 7;
    asker_cache_t askers(askerCount);
    // small walks that reach over a screen's edge
    int smallWalks = 0;
    Table t, other;
    for (int16_t i = 0; i < 40; ++i)
    {
        put(i, pos(rng), pos(rng), 20 + i % 50, 20 + i % 30);
        t.insert(FakeRef{i});
    }
    put(99, 2000, 2000, 10, 10);
    other.insert(FakeRef{99});

    // the same rectangles after every step, so that answers kept from earlier steps are asked for
    std::vector<rect_external> rects(60);
    for (size_t q = 0; q < rects.size(); ++q)
        makeRect(pos(rng), pos(rng), (q % 5) * 40, (q % 3) * 50, rects[q]);
    const auto check = [&](const char* step)
    {
        for (size_t q = 0; q < rects.size(); ++q)
        {
            const rect_external& r = rects[q];
            for (int again = 0; again < 2; ++again)
            {
                std::vector<int16_t> cached, walked;
                t.query(cached, r, *cache);
                t.query(walked, r);
                ASSERT_EQ(cached, walked) << step << " query " << q;
                // the first rectangles each have an asker of their own, which keeps its answer from step to
                // step
                const size_t asker = q < askerCount ? q : askerCount + q;
                if (const cached_answer_t* kept = t.kept(asker, cellRangeOf(r), askers))
                {
                    ASSERT_EQ(std::vector<int16_t>(kept->refs, kept->refs + kept->count), walked)
                        << step << " query " << q;
                }
                std::vector<int16_t> asked;
                t.query(asker, asked, r, askers, *cache);
                ASSERT_EQ(asked, walked) << step << " query " << q;
                // the walk over a few cells, also where they reach into other screens
                raw_ref_t small[tree_grid_t::SMALL_SPAN * tree_grid_t::SMALL_SPAN * NODE_SLOTS];
                const cell_range_t k = cellRangeOf(r);
                const ptrdiff_t n = t.grid().querySmall(small, k);
                if (n >= 0)
                {
                    ASSERT_EQ(std::vector<int16_t>(small, small + n), walked) << step << " query " << q;
                    smallWalks += again == 0 && (k.c0 >> 5 != k.c1 >> 5 || k.r0 >> 5 != k.r1 >> 5) ? 1 : 0;
                }
                if (k.c1 - k.c0 >= tree_grid_t::SMALL_SPAN || k.r1 - k.r0 >= tree_grid_t::SMALL_SPAN)
                {
                    ASSERT_LT(n, 0) << step << " query " << q;
                }
                // another rectangle over the same cells gives the same answer
                rect_external inner = r;
                inner.right = std::max(inner.left, inner.right - 1);
                std::vector<int16_t> same;
                t.query(same, inner, *cache);
                if (((inner.right - 1) >> 6) == ((r.right - 1) >> 6))
                {
                    ASSERT_EQ(same, walked) << step << " query " << q;
                }
            }
        }
    };

    check("filed");
    for (int round = 0; round < 20; ++round)
    {
        const int16_t i = (int16_t)(rng() % 40);
        Box& b = g_boxes[i];
        b.X += nudge(rng); // mostly the same cells, in a new order
        if (round % 4 == 0)
            b.Y += 70; // other cells
        if (round % 7 == 0)
            b.X += 2048; // another screen
        t.update(FakeRef{i});
        check("moved");
    }
    for (int16_t i = 0; i < 40; i += 4)
        t.erase(FakeRef{i});
    check("taken out");
    put(40, 2040, 2040, 30, 30);
    t.insert(FakeRef{40});
    check("filed again");
    t.swap(other);
    check("swapped");
    t.swap(other);
    check("swapped back");
    t.clear();
    check("cleared");
    EXPECT_GT(smallWalks, 20);
}

// The integer edges taken by truncation agree with the library's floor and
// ceiling everywhere, and boxes at or past the limits keep their clamping.
TEST_F(TreeGrid, FastRectangleMatchesFloorAndCeil)
{
    const double lim = COORD_LIMIT;
    const double inf = INFINITY, nan = NAN;
    const double cases[][4] = {
        {0, 0, 0, 0},
        {0.5, -0.5, 64, 10.25},
        {-0.0, -0.0, 0, 0},
        {-1, -1, 1, 1},
        {-0.25, -63.75, 0.5, 1},
        {-64.5, 127.5, 0.25, 0},
        {1e-300, -1e-300, 0, 0},
        {31.97, 2.5e-7, 32.03, 31.9999999},
        {lim - 1, 0, 0.5, 1},
        {lim - 0.5, 0, 1, 1},
        {-lim + 0.5, 0, 2, 2},
        {-lim, 0, 1, 1},
        {lim, lim, 1, 1},
        {-lim * 3, 5, lim * 9, 5},
        {0, 0, inf, 1},
        {nan, 0, 1, 1},
        {0, -inf, 1, inf},
        {0, 0, -5, -5},
    };
    for (const auto& c : cases)
    {
        rect_external fast, slow;
        const BoxState a = makeRect(c[0], c[1], c[2], c[3], fast);
        const BoxState b = makeRectSlow(c[0], c[1], c[2], c[3], slow);
        EXPECT_EQ(a, b) << c[0] << " " << c[1] << " " << c[2] << " " << c[3];
        EXPECT_EQ(fast, slow) << c[0] << " " << c[1] << " " << c[2] << " " << c[3];
    }

    std::mt19937 rng(52);
    std::uniform_real_distribution<double> pos(-3e5, 3e5), size(0, 600);
    for (int i = 0; i < 20000; ++i)
    {
        const double x = pos(rng) / ((i % 7) + 1), y = pos(rng), w = size(rng), h = (i % 3) ? size(rng) : 0;
        rect_external fast, slow;
        ASSERT_EQ(makeRect(x, y, w, h, fast), makeRectSlow(x, y, w, h, slow));
        ASSERT_EQ(fast, slow) << x << " " << y << " " << w << " " << h;
    }
}

// The table of filed rectangles answers like an ordered map through inserts,
// replacements and removals, also where references share a home slot and runs
// wrap around the end of the table.
TEST_F(TreeGrid, RectangleMapAnswersLikeAnOrderedMap)
{
    std::mt19937 rng(7);
    struct Case
    {
        const char* name;
        int lo, hi, stride;
    } cases[] = {
        {"consecutive", 1, 5000, 1},
        {"sharing home slots", -128, 127, 64},
        {"whole range", -32768, 32767, 1},
    };
    for (const Case& c : cases)
    {
        ref_map_t<rect_external> map;
        std::map<int16_t, rect_external> want;
        std::uniform_int_distribution<int> key(c.lo, c.hi), op(0, 9);
        for (int i = 0; i < 40000; ++i)
        {
            const int16_t k = static_cast<int16_t>((key(rng) * c.stride) % 65536);
            const rect_external r{i, i + 1, -i, 7};
            if (op(rng) < 6)
            {
                map.set(k, r);
                want[k] = r;
            }
            else
            {
                map.erase(k);
                want.erase(k);
            }
            if (i % 997 == 0)
            {
                ASSERT_EQ(map.size(), want.size()) << c.name;
                size_t seen = 0;
                map.forEach(
                    [&](raw_ref_t key2, const rect_external& v)
                    {
                        ++seen;
                        auto it = want.find(key2);
                        ASSERT_TRUE(it != want.end()) << c.name << " " << key2;
                        EXPECT_EQ(v, it->second);
                    });
                EXPECT_EQ(seen, want.size()) << c.name;
            }
            const rect_external* found = map.find(k);
            auto it = want.find(k);
            ASSERT_EQ(found != nullptr, it != want.end()) << c.name << " key " << k;
            if (found)
            {
                ASSERT_EQ(*found, it->second);
            }
        }
        for (const auto& e : want)
            ASSERT_TRUE(map.find(e.first)) << c.name;
        map.clear();
        EXPECT_TRUE(map.empty());
        EXPECT_EQ(map.find(want.empty() ? 0 : want.begin()->first), nullptr);
    }
}

// A walk gathers entries in a batch of fixed size, each node writing all four
// of its slots at once: whatever the answer's length and wherever a deep chain
// ends in the batch, no walk writes past it and the answer is the plain walk's.
// Each layout grows a pile one object at a time, so that the chain ends at
// every offset of the batch, with cells after it still to come.
TEST_F(TreeGrid, AnswersEndingAnywhereInTheBatchMatchThePlainWalk)
{
    struct Layout
    {
        const char* name;
        double pileX, pileY;                   // the pile's cell
        std::vector<std::pair<int, int>> full; // cells (column, row) holding four objects each
        std::vector<std::tuple<double, double, double, double>> queries;
    };
    std::vector<std::pair<int, int>> row, block, screenCorner, column;
    for (int c = 1; c < 8; ++c)
        row.emplace_back(c, 0);
    for (int c = 0; c < 8; ++c)
        for (int r = 0; r < 8; ++r)
            if (c || r)
                block.emplace_back(c, r);
    for (int c = 30; c < 34; ++c)
        for (int r = 30; r < 34; ++r)
            screenCorner.emplace_back(c, r);
    for (int r = 1; r < 32; ++r)
        column.emplace_back(0, r);
    const std::vector<Layout> layouts = {
        // one row: every later cell is another column of the same small walk
        {"pile before a row", 5, 5, row, {{0, 0, 500, 10}, {0, 0, 500, 70}, {0, 0, 64, 10}}},
        // 64 cells, the largest walk that takes its room at once, and one more column
        {"pile before a block", 5, 5, block, {{0, 0, 500, 500}, {0, 0, 520, 500}, {0, 0, 1000, 1000}}},
        {"pile in a block's last cell",
         8 * 64 - 20,
         8 * 64 - 20,
         block,
         {{0, 0, 500, 500}, {0, 0, 2000, 600}}},
        // a whole column walked at once, then the next
        {"pile atop a full column", 5, 5, column, {{0, 0, 100, 2040}, {0, 0, 10, 2040}, {0, 0, 4000, 4000}}},
        {"pile at a screen corner",
         31 * 64 + 5,
         31 * 64 + 5,
         screenCorner,
         {{1950, 1950, 200, 200}, {1990, 1990, 70, 70}}},
    };

    for (const Layout& lay : layouts)
    {
        SCOPED_TRACE(lay.name);
        Table t;
        g_boxes.clear();
        int16_t next = 1;
        for (const auto& [c, r] : lay.full)
        {
            for (int k = 0; k < 4; ++k)
            {
                put(next, c * 64 + 4 + k * 14, r * 64 + 4 + k * 14, 10, 10);
                t.insert(FakeRef{next++});
            }
        }
        std::vector<rect_external> rects;
        for (const auto& [x, y, w, h] : lay.queries)
        {
            rects.emplace_back();
            makeRect(x, y, w, h, rects.back());
        }
        for (int pile = 0; pile <= 600; ++pile)
        {
            for (const rect_external& r : rects)
            {
                std::vector<int16_t> fast, plain;
                t.query(fast, r);
                t.queryPlain(plain, r);
                ASSERT_EQ(fast, plain) << "pile " << pile << " query " << r.left << ", " << r.top;
                // into a buffer of the batch's size: the whole answer, or word that it does not fit
                std::vector<raw_ref_t> buf(short_sink_t::SIZE + 8, -7);
                const ptrdiff_t n = t.grid().queryShort(buf.data(), r);
                if (plain.size() <= 16 && cellsCovered(r) <= 16)
                {
                    ASSERT_GE(n, 0) << "pile " << pile; // a short walk is not refused
                }
                if (plain.size() > short_sink_t::SIZE)
                {
                    ASSERT_LT(n, 0) << "pile " << pile;
                }
                if (n >= 0)
                {
                    ASSERT_EQ(std::vector<int16_t>(buf.begin(), buf.begin() + n), plain) << "pile " << pile;
                }
                // the small walk gives the answer or declines (a chain, a larger rectangle)
                const ptrdiff_t m = t.grid().querySmall(buf.data(), cellRangeOf(r));
                if (m >= 0)
                {
                    ASSERT_EQ(std::vector<int16_t>(buf.begin(), buf.begin() + m), plain) << "pile " << pile;
                }
                ASSERT_TRUE(std::all_of(buf.end() - 8, buf.end(), [](raw_ref_t v) { return v == -7; }))
                    << "written past the buffer, pile " << pile;
                // every object once
                std::vector<int16_t> sorted = fast;
                std::sort(sorted.begin(), sorted.end());
                ASSERT_TRUE(std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end());
            }
            put(next, lay.pileX, lay.pileY, 10, 10);
            t.insert(FakeRef{next++});
        }
    }
}

// Every state a node can be in (count, flag bits of its slots) passed by the
// walk's tables with every walk bit pattern, at the start of the batch and at
// its end, gives the plain walk's entries after what the batch held.
TEST_F(TreeGrid, EveryNodeStatePassesAsThePlainWalkAnywhereInTheBatch)
{
    using sink_t = walk_sink_t<int16_t>;
    auto s = std::make_unique<screen_t>();
    node_t& n = s->cells[0];
    const raw_ref_t slots[4] = {11, 22, 33, 44};
    std::vector<size_t> offsets = {0, 1, 2, 3};
    for (size_t k = sink_t::SIZE - 8; k <= sink_t::SIZE; ++k)
        offsets.push_back(k);

    for (uint8_t count = 0; count <= 4; ++count)
    {
        for (unsigned flags = 0; flags < 256; ++flags)
        {
            std::copy(slots, slots + 4, n.slots);
            n.count = count;
            // bits of the slots not in use stay clear, as taking entries out leaves them
            n.flags = (uint8_t)(flags & ((1u << (2 * count)) - 1));
            for (unsigned bits = 0; bits < 4; ++bits)
            {
                std::vector<int16_t> want;
                s->walkPlain(want, 0, 1, 0, 1, bits);
                for (const size_t offset : offsets)
                {
                    std::vector<int16_t> got;
                    {
                        sink_t sink(got);
                        raw_ref_t* w = sink.start();
                        for (size_t k = 0; k < offset; ++k)
                            *w++ = (raw_ref_t)(-1 - (int)k);
                        w = s->walk(sink, w, 0, 1, 0, 1, bits);
                        sink.flush(w);
                    }
                    ASSERT_EQ(got.size(), offset + want.size())
                        << "count " << (int)count << " flags " << flags << " bits " << bits;
                    ASSERT_TRUE(std::equal(want.begin(), want.end(), got.begin() + (long)offset))
                        << "count " << (int)count << " flags " << flags << " bits " << bits;
                }
            }
        }
    }
    n.count = 0;
    n.flags = 0;
}

// The chains of every used cell, node by node, entries with their bits.
std::vector<std::string> chains(const Table& t)
{
    std::vector<std::string> out;
    t.grid().forEachUsedCell(
        [&](int32_t sx, int32_t sy, int cell, const node_t& head)
        {
            std::string line =
                std::to_string(sx) + "," + std::to_string(sy) + "," + std::to_string(cell) + ":";
            for (const node_t* n = &head; n; n = n->next)
            {
                line += " [";
                for (int i = 0; i < n->count; ++i)
                    line += " " + std::to_string(n->slots[i]) + "/" + std::to_string(n->bitsOf(i));
                line += " ]";
            }
            out.push_back(line);
        });
    return out;
}

// Re-filing a moved object in place (the same cells, other cells of its
// screen, into and out of crowded cells) leaves every cell's chain, node by
// node and bit by bit, as taking it out and filing it again by the plain
// paths does.
TEST_F(TreeGrid, ReFilingInPlaceLeavesTheChainsOfThePlainPath)
{
    struct Move
    {
        const char* name;
        int first, last; // the objects moved, in order
        double dx, dy, dw;
    };
    const Move moves[] = {
        {"inside its cells, cells of one node", 1, 7, 0.25, 0.5, 0},
        {"inside its cells, chains of four nodes", 10, 16, -0.5, 0.25, 0},
        {"inside its cells, a crowded cell", 100, 160, 0.5, -0.25, 0.25},
        {"to the next cell", 1, 20, 40, 0, 0},
        {"out of the crowded cell", 100, 130, 70, 10, 0},
        {"back into it", 100, 130, -70, -10, 0},
        {"wider, over more cells", 20, 40, 0, 0, 90},
        {"across a screen edge", 60, 80, 2048, 0, 0},
        {"to a zero width on a cell edge", 5, 9, 0, 0, -1e9},
    };

    Table fast, plain;
    // three objects to a cell, chains of four nodes, one crowded cell
    for (int16_t i = 1; i <= 200; ++i)
    {
        if (i < 10)
            put(i, 64.0 * (i / 3) + 5 + i % 3, 5, 20, 20);
        else if (i < 100)
            put(i, 64.0 * (i % 6) + 3 + (i % 3), 300 + (i % 4), 30, 30);
        else
            put(i, 1000.5, 1000.5, 10, 10);
        fast.insert(FakeRef{i});
        plain.insertPlain(FakeRef{i});
    }
    ASSERT_EQ(chains(fast), chains(plain));

    for (const Move& m : moves)
    {
        SCOPED_TRACE(m.name);
        for (int16_t i = (int16_t)m.first; i <= m.last; ++i)
        {
            Box& b = g_boxes[i];
            b.X += m.dx;
            b.Y += m.dy;
            b.Width = m.dw < -1e8 ? 0 : b.Width + m.dw;
            if (m.dw < -1e8)
                b.X = std::floor(b.X / 64) * 64;
            fast.update(FakeRef{i});
            plain.updatePlain(FakeRef{i});
            ASSERT_EQ(chains(fast), chains(plain)) << "object " << i;
        }
        for (int16_t i = 1; i <= 200; ++i)
        {
            ASSERT_EQ(fast.contains(FakeRef{i}), plain.contains(FakeRef{i}));
            if (fast.contains(FakeRef{i}))
            {
                ASSERT_EQ(*fast.filedRect(FakeRef{i}), *plain.filedRect(FakeRef{i}));
            }
        }
    }
}

// The answer cache keeps answers of up to eight entries: answers of every
// length around that, asked again after the grid changed and after many other
// rectangles pushed them out of their set, are the grid's answers.
TEST_F(TreeGrid, CachedAnswersOfEveryLengthAndAfterEviction)
{
    auto cache = std::make_unique<query_cache_t>();
    asker_cache_t askers(2);
    Table t;
    rect_external cell;
    makeRect(0, 0, 64, 64, cell);
    for (int16_t n = 0; n <= 12; ++n)
    {
        for (int again = 0; again < 3; ++again)
        {
            std::vector<int16_t> cached, walked, asked;
            t.query(cached, cell, *cache);
            t.query(walked, cell);
            ASSERT_EQ(cached, walked) << n << " objects";
            ASSERT_EQ(walked.size(), (size_t)n);
            // an asker keeps answers up to a line's length, and asks anew past it
            const cached_answer_t* kept = t.kept(1, cellRangeOf(cell), askers);
            if (again > 0 && n > 0 && walked.size() <= cached_answer_t::MAX_REFS)
            {
                ASSERT_NE(kept, nullptr) << n << " objects";
            }
            if (walked.size() > cached_answer_t::MAX_REFS)
            {
                ASSERT_EQ(kept, nullptr) << n << " objects";
            }
            if (kept)
            {
                ASSERT_EQ(std::vector<int16_t>(kept->refs, kept->refs + kept->count), walked) << n;
            }
            t.query(1, asked, cell, askers, *cache);
            ASSERT_EQ(asked, walked) << n << " objects";
        }
        put(n + 1, 10 + n, 10, 5, 5);
        t.insert(FakeRef{(int16_t)(n + 1)});
    }

    // one object per cell over 200 x 100 cells, asked cell by cell and twice
    // over: far more rectangles than the cache holds
    Table field;
    for (int c = 0; c < 200; ++c)
    {
        for (int r = 0; r < 100; ++r)
        {
            const int16_t i = (int16_t)(c * 100 + r + 1);
            put(i, c * 64 + 20, r * 64 + 20, 10 + (c + r) % 40, 10);
            field.insert(FakeRef{i});
        }
    }
    for (int pass = 0; pass < 2; ++pass)
    {
        for (int c = 0; c < 200; c += 1 + pass)
        {
            for (int r = 0; r < 100; ++r)
            {
                rect_external q;
                makeRect(c * 64, r * 64, 64 * (1 + r % 3), 64, q);
                std::vector<int16_t> cached, walked;
                field.query(cached, q, *cache);
                field.query(walked, q);
                ASSERT_EQ(cached, walked) << c << ", " << r;
            }
        }
    }
}

// The grown query rectangle taken without clamps equals the clamped one for
// boxes on both sides of the range where it is taken so, and for boxes that
// are not finite or far out.
TEST_F(TreeGrid, GrownRectangleWithoutClampsMatchesTheClampedOne)
{
    const double in = INNER_LIMIT, lim = COORD_LIMIT;
    const double places[] = {0,         -0.0, 0.5,    -31.5,   1e-300,  in - 64.5, in - 1,
                             in - 0.25, in,   in + 1, -in + 1, -in,     -in - 0.5, lim,
                             -lim,      1e12, -1e300, NAN,     INFINITY};
    const double sizes[] = {0, 0.25, 10, 31, 31.5, 32, 64, 300, -1, 1e9, INFINITY, NAN};
    for (const double x : places)
        for (const double y : {0.0, in - 3, -in - 3})
            for (const double w : sizes)
                for (const int32_t m : {0, 2, 32})
                    for (const bool widen : {false, true})
                    {
                        rect_external fast, plain;
                        const bool a = grownRect(x, y, w, 10, m, widen, fast);
                        const bool b = grownRectPlain(x, y, w, 10, m, widen, plain);
                        ASSERT_EQ(a, b) << x << " " << y << " " << w << " " << m << " " << widen;
                        if (a)
                        {
                            ASSERT_EQ(fast, plain) << x << " " << y << " " << w << " " << m << " " << widen;
                        }
                    }
}
