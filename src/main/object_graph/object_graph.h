#pragma once
// The travel graph of a loaded level: its start, the passages that carry a
// player elsewhere (warps, section-changing NPCs) and the goals and exits that
// end a path, with each object's travel distance from the start.

#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace ObjectGraph
{

struct Loc
{
    double x = 0.0;
    double y = 0.0;
};

enum ObjectType : int32_t
{
    TYPE_START = 0,
    TYPE_PASSAGE = 1,
    TYPE_GOAL = 2,
    TYPE_EXIT = 3,
};

enum ObjectKind : int32_t
{
    KIND_START = 0,
    KIND_WARP = 1,
    KIND_NPC = 3,
    KIND_BGO = 4,
};

struct Object
{
    int32_t type = TYPE_START;
    Loc loc;
    int32_t kind = KIND_START;
    int32_t index = -1;
    // passages only: where travel continues
    Loc exit_loc;
};

// Straight travel: the sum of the two axes' differences, each cut toward zero.
double s_get_distance(const Loc& a, const Loc& b);

struct Graph
{
    Object start;
    std::vector<Object> exits;
    std::vector<Object> passages;
    std::vector<Object> goals;
    // points into the three lists: valid while they are unchanged
    std::unordered_set<const Object*> objects;
    std::unordered_map<const Object*, double> distance;
    double max_distance = 0.0;

    void update();
    // Shortest travel from `from` to every object; each object is settled once.
    void search(std::unordered_map<const Object*, double>& out, const Object& from) const;
    double distance_from_start(const Loc& p) const;
};

// False: the search truncates every difference with the general rounding even
// where a 64-bit integer conversion gives the same (the tests compare both).
extern bool g_objectGraphIntegerSteps;

// Rebuilds the graph from the level arrays and computes every distance.
void FillGraph(Graph& g);

} // namespace ObjectGraph
