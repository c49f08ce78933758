#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <unordered_map>
#include <vector>

#include "globals/globals.h"
#include "main/object_graph/object_graph.h"

using ObjectGraph::Graph;
using ObjectGraph::Loc;

namespace
{

class ObjectGraphTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        initAll();
        numWarps = numNPCs = numBackground = 0;
        // the start box's centre is (100, 100)
        PlayerStart[1].X = 88;
        PlayerStart[1].Y = 73;
        PlayerStart[1].Width = 24;
        PlayerStart[1].Height = 54;
        GameMenu = false;
    }

    // A warp whose entrance and exit boxes (32 by 32) are centred on the points.
    Warp_t& addWarp(Loc in, Loc out)
    {
        Warp_t& w = Warp[++numWarps];
        w = Warp_t();
        w.Entrance = {in.x - 16, in.y - 16, 32, 32};
        w.Exit = {out.x - 16, out.y - 16, 32, 32};
        return w;
    }

    NPC_t& addNPC(int type, Loc centre)
    {
        NPC_t& n = NPC[++numNPCs];
        n = NPC_t();
        n.Type = type;
        n.Location.X = centre.x - 16;
        n.Location.Y = centre.y - 16;
        n.Location.Width = 32;
        n.Location.Height = 32;
        return n;
    }
};

TEST(ObjectGraphDistance, EachAxisIsCutTowardZero)
{
    EXPECT_EQ(ObjectGraph::s_get_distance({0, 0}, {0.9, 0.9}), 0.0);
    EXPECT_EQ(ObjectGraph::s_get_distance({0, 0}, {-1.9, 2.5}), 3.0);
    EXPECT_EQ(ObjectGraph::s_get_distance({10.5, -3}, {0, 0}), 13.0);
}

TEST_F(ObjectGraphTest, EmptyLevelMeasuresStraightFromTheStart)
{
    Graph g;
    ObjectGraph::FillGraph(g);
    EXPECT_EQ(g.max_distance, 0.0);
    EXPECT_TRUE(g.distance.empty());
    EXPECT_EQ(g.distance_from_start({400, 300}), 300.0 + 200.0);
}

TEST_F(ObjectGraphTest, OneWayWarpShortensTheWayToItsExitOnly)
{
    addWarp({200, 100}, {10000, 100});
    Graph g;
    ObjectGraph::FillGraph(g);
    ASSERT_EQ(g.passages.size(), 1u);
    EXPECT_EQ(g.max_distance, 100.0);
    // near the exit: the walk to the entrance plus the short leg
    EXPECT_EQ(g.distance_from_start({10050, 100}), 100.0 + 50.0);
    // the way back through the exit does not exist
    EXPECT_EQ(g.distance_from_start({250, 100}), 150.0);
}

TEST_F(ObjectGraphTest, TwoWayWarpWorksBothWaysAndLevelEntrancesAreLeftOut)
{
    Warp_t& two = addWarp({5000, 100}, {300, 100});
    two.twoWay = true;
    Warp_t& entrance = addWarp({150, 100}, {9000, 100});
    entrance.IsLevelEntrance = true;

    Graph g;
    ObjectGraph::FillGraph(g);
    ASSERT_EQ(g.passages.size(), 2u);
    // from the start, walk to the exit side (200), cross to the entrance side
    EXPECT_EQ(g.distance_from_start({5010, 100}), 200.0 + 10.0);
    // the level entrance is no shortcut to 9000
    EXPECT_EQ(g.distance_from_start({9000, 100}), 200.0 + 4000.0);
}

TEST_F(ObjectGraphTest, ObjectAtTheStartIsNoWaypoint)
{
    addWarp({100, 100}, {8000, 100});
    Graph g;
    ObjectGraph::FillGraph(g);
    ASSERT_EQ(g.distance.size(), 1u);
    EXPECT_EQ(g.distance.begin()->second, 0.0);
    EXPECT_EQ(g.distance_from_start({8000, 100}), 7900.0);
}

TEST_F(ObjectGraphTest, ChainOfWarpsAddsUpAndGoalsEndPaths)
{
    addWarp({200, 100}, {5000, 100});  // 100 away
    addWarp({5100, 100}, {9000, 100}); // 100 from the first exit
    addNPC(274, {9050, 100});          // a goal 50 from the second exit
    Warp_t& toMap = addWarp({9200, 100}, {0, 0});
    toMap.ToWorldMap = true;

    Graph g;
    ObjectGraph::FillGraph(g);
    EXPECT_EQ(g.passages.size(), 2u);
    EXPECT_EQ(g.goals.size(), 1u);
    EXPECT_EQ(g.exits.size(), 1u);
    EXPECT_EQ(g.max_distance, 200.0 + 200.0);
    for (const auto& d : g.distance)
    {
        if (d.first->kind == ObjectGraph::KIND_NPC)
        {
            EXPECT_EQ(d.second, 250.0);
        }
    }
}

TEST_F(ObjectGraphTest, KindsOfExitsAndGoalsByType)
{
    for (int t : {197, 97, 11, 16, 41})
        addNPC(t, {300, 100});
    for (int t : {274, 196, 31})
        addNPC(t, {300, 100});
    addNPC(1, {300, 100});
    Background[1].Type = 35;
    Background[1].Location = {500, 500, 32, 32};
    Background[2].Type = 36;
    numBackground = 2;

    Graph g;
    ObjectGraph::FillGraph(g);
    EXPECT_EQ(g.exits.size(), 6u);
    EXPECT_EQ(g.goals.size(), 3u);
    EXPECT_EQ(g.objects.size(), 9u);
}

TEST_F(ObjectGraphTest, SectionChangingNpcCarriesToTheSameSpotOfItsTargetSection)
{
    level[0] = {0, 0, 600, 800};
    level[3] = {-200000, -200600, -200000, -199200};
    numSections = 4;
    NPC_t& door = addNPC(288, {300, 100});
    door.Special2 = 3;
    // the graph finds the section that holds it and leaves the NPC's own as it was
    door.Section = 3;
    NPC_t& inBox = addNPC(91, {400, 100});
    inBox.Special = 289;
    inBox.Special2 = 3;
    // target beyond the section array: no passage, no bad index
    NPC_t& bad = addNPC(288, {500, 100});
    bad.Special2 = 5000;
    NPC_t& negative = addNPC(289, {600, 100});
    negative.Special2 = -1;

    Graph g;
    ObjectGraph::FillGraph(g);

    ASSERT_EQ(g.passages.size(), 2u);
    EXPECT_EQ(g.passages[0].exit_loc.x, 300 - 0 + -200000);
    EXPECT_EQ(g.passages[0].exit_loc.y, 100 - 0 + -200600);
    EXPECT_EQ(door.Section, 3);
    EXPECT_EQ(g.distance_from_start({-199700, -200500}), 200.0);
}

TEST_F(ObjectGraphTest, ManyPassagesGiveTheSameDistancesAsRelaxingEveryPair)
{
    // a ladder of warps laid out so that later ones are reached through earlier ones
    for (int i = 0; i < 60; i++)
        addWarp({200.0 + 37 * (i % 7), 100.0 + 1000 * i}, {150.0 + 53 * (i % 5), 1100.0 + 1000 * i});
    Graph g;
    ObjectGraph::FillGraph(g);

    // plain Bellman-Ford over the same objects
    std::vector<const ObjectGraph::Object*> nodes;
    for (const auto& o : g.passages)
        nodes.push_back(&o);
    std::vector<double> d(nodes.size());
    for (size_t i = 0; i < nodes.size(); i++)
        d[i] = ObjectGraph::s_get_distance(g.start.loc, nodes[i]->loc);
    for (size_t round = 0; round < nodes.size(); round++)
        for (size_t a = 0; a < nodes.size(); a++)
            for (size_t b = 0; b < nodes.size(); b++)
                d[b] = std::min(d[b], d[a] + ObjectGraph::s_get_distance(nodes[a]->exit_loc, nodes[b]->loc));

    for (size_t i = 0; i < nodes.size(); i++)
        EXPECT_EQ(g.distance.at(nodes[i]), d[i]) << i;
}

// Bellman-Ford over every object of the graph (passages lead on, exits and
// goals end a path), from the start.
std::unordered_map<const ObjectGraph::Object*, double> relaxEveryPair(const Graph& g)
{
    std::vector<const ObjectGraph::Object*> nodes;
    for (const auto* list : {&g.passages, &g.exits, &g.goals})
        for (const auto& o : *list)
            nodes.push_back(&o);
    std::vector<double> d(nodes.size());
    for (size_t i = 0; i < nodes.size(); i++)
        d[i] = ObjectGraph::s_get_distance(g.start.loc, nodes[i]->loc);
    for (bool changed = true; changed;)
    {
        changed = false;
        for (size_t a = 0; a < nodes.size(); a++)
        {
            if (nodes[a]->type != ObjectGraph::TYPE_PASSAGE)
                continue;
            for (size_t b = 0; b < nodes.size(); b++)
            {
                const double via = d[a] + ObjectGraph::s_get_distance(nodes[a]->exit_loc, nodes[b]->loc);
                if (via < d[b])
                {
                    d[b] = via;
                    changed = true;
                }
            }
        }
    }
    std::unordered_map<const ObjectGraph::Object*, double> out;
    for (size_t i = 0; i < nodes.size(); i++)
        out[nodes[i]] = d[i];
    return out;
}

// Warps that share their exits (many doors into one room), two-way warps,
// fractional centres whose differences are cut toward zero, and exits and
// goals among them: the same distances as relaxing every pair until nothing
// changes.
TEST_F(ObjectGraphTest, SharedExitsAndFractionalPlacesGiveTheSameDistancesAsRelaxingEveryPair)
{
    struct Layout
    {
        const char* name;
        int warps;
        int distinctExits; // warps i and i + distinctExits leave from one place
        bool twoWay;
        double fraction; // added to every centre
    };
    const Layout layouts[] = {
        {"one exit for all", 40, 1, false, 0.0},
        {"a few exits", 90, 7, false, 0.5},
        {"two-way, shared", 60, 5, true, 0.25},
        {"every exit its own", 50, 50, false, 0.75},
    };
    for (const Layout& l : layouts)
    {
        SCOPED_TRACE(l.name);
        SetUp();
        std::mt19937 rng(7u + static_cast<unsigned>(l.warps));
        std::uniform_int_distribution<int> coord(-3000, 9000);
        std::vector<Loc> exitPlaces;
        for (int e = 0; e < l.distinctExits; e++)
            exitPlaces.push_back({coord(rng) + l.fraction, coord(rng) - l.fraction});
        for (int i = 0; i < l.warps; i++)
        {
            Warp_t& w = addWarp({coord(rng) + l.fraction, coord(rng) + l.fraction},
                                exitPlaces[static_cast<size_t>(i % l.distinctExits)]);
            w.twoWay = l.twoWay;
        }
        for (int i = 0; i < 12; i++)
            addNPC(i % 2 ? 31 : 11, {coord(rng) + l.fraction, coord(rng) + 0.5});

        Graph g;
        ObjectGraph::FillGraph(g);
        const auto expected = relaxEveryPair(g);
        ASSERT_EQ(g.distance.size(), expected.size());
        double maxDistance = 0.0;
        for (const auto& e : expected)
        {
            EXPECT_EQ(g.distance.at(e.first), e.second);
            maxDistance = std::max(maxDistance, e.second);
        }
        EXPECT_EQ(g.max_distance, maxDistance);
    }
}

// The search converts differences to 64-bit integers instead of truncating
// them while every coordinate lies within 2^50. Layouts well inside, at the
// bound, just beyond it, far beyond it, negative, fractional and with a single
// object beyond give the distances of plain truncation and of relaxing every pair.
TEST_F(ObjectGraphTest, IntegerStepsGiveTheDistancesOfPlainTruncation)
{
    const double bound = 1125899906842624.0; // 2^50
    struct Layout
    {
        const char* name;
        double base;   // added to every place
        double spread; // places within base .. base + spread
        double fraction;
        bool oneFar; // one exit place at 2^60
    };
    const Layout layouts[] = {
        {"ordinary", 0.0, 12000.0, 0.5, false},
        {"negative", -50000.0, 12000.0, 0.75, false},
        {"up to the bound", bound - 12000.0, 12000.0, 0.25, false},
        {"down to minus the bound", -bound, 12000.0, 0.25, false},
        {"just beyond", bound + 4.0, 12000.0, 0.5, false},
        {"far beyond", 4.0e18, 1.0e6, 0.0, false},
        {"one exit far away", 0.0, 12000.0, 0.5, true},
    };
    for (const Layout& l : layouts)
    {
        SCOPED_TRACE(l.name);
        SetUp();
        PlayerStart[1].X = l.base;
        PlayerStart[1].Y = l.base;
        std::mt19937 rng(11u);
        std::uniform_real_distribution<double> coord(0.0, l.spread);
        const auto place = [&] { return std::floor(coord(rng)) + l.base + l.fraction; };
        std::vector<Loc> exitPlaces;
        for (int e = 0; e < 6; e++)
            exitPlaces.push_back({place(), place()});
        if (l.oneFar)
            exitPlaces[2] = {1152921504606846976.0, 3.5};
        for (int i = 0; i < 40; i++)
            addWarp({place(), place()}, exitPlaces[static_cast<size_t>(i % 6)]).twoWay = i % 5 == 0;
        for (int i = 0; i < 8; i++)
            addNPC(i % 2 ? 31 : 11, {place(), place()});

        Graph graphs[2];
        for (int plain = 0; plain < 2; plain++)
        {
            ObjectGraph::g_objectGraphIntegerSteps = plain == 0;
            ObjectGraph::FillGraph(graphs[plain]);
        }
        ObjectGraph::g_objectGraphIntegerSteps = true;

        const auto expected = relaxEveryPair(graphs[1]);
        ASSERT_EQ(graphs[0].distance.size(), expected.size());
        ASSERT_EQ(graphs[1].distance.size(), expected.size());
        // the same objects in the same order in both graphs: compared by position
        const auto all = [](const Graph& g)
        {
            std::vector<const ObjectGraph::Object*> v;
            for (const auto* list : {&g.passages, &g.exits, &g.goals})
                for (const auto& o : *list)
                    v.push_back(&o);
            return v;
        };
        const auto fast = all(graphs[0]);
        const auto slow = all(graphs[1]);
        ASSERT_EQ(fast.size(), slow.size());
        for (size_t i = 0; i < fast.size(); i++)
        {
            EXPECT_EQ(graphs[0].distance.at(fast[i]), graphs[1].distance.at(slow[i])) << i;
            EXPECT_EQ(graphs[1].distance.at(slow[i]), expected.at(slow[i])) << i;
        }
        EXPECT_EQ(graphs[0].max_distance, graphs[1].max_distance);
    }
}

} // namespace
