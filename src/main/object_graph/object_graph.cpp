#include "main/object_graph/object_graph.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <queue>
#include <utility>

#include "globals/bgo_types.h"
#include "globals/globals.h"
#include "globals/npc_types.h"
#include "npc/npc_rules.h"

namespace ObjectGraph
{

namespace
{
template <class Box> Loc get_center(const Box& b)
{
    return Loc{b.X + 0.5 * b.Width, b.Y + 0.5 * b.Height};
}

Object makeObject(int32_t type, int32_t kind, int32_t index, const Loc& loc)
{
    Object o;
    o.type = type;
    o.kind = kind;
    o.index = index;
    o.loc = loc;
    return o;
}

bool isContainer(int type)
{
    return type == NpcType::BuriedItem || type == NpcType::MountContainer || type == NpcType::Bubble ||
           type == NpcType::ContentThrower;
}

uint64_t bitsOf(double v)
{
    uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

struct ExitHash
{
    size_t operator()(const std::pair<uint64_t, uint64_t>& p) const
    {
        return std::hash<uint64_t>()(p.first * 0x9E3779B97F4A7C15ull ^ p.second);
    }
};
} // namespace

bool g_objectGraphIntegerSteps = true;

namespace
{
// The difference of two coordinates within this bound converts to a 64-bit
// integer and back exactly, which is what truncation gives (but for the sign
// of a zero, which the distance's absolute value drops), in a few instructions
// instead of the general rounding sequence. NaN fails the test.
bool withinIntegerRange(double v)
{
    return std::fabs(v) <= 1125899906842624.0; // 2^50
}
} // namespace

double s_get_distance(const Loc& a, const Loc& b)
{
    return std::fabs(std::trunc(a.x - b.x)) + std::fabs(std::trunc(a.y - b.y));
}

void Graph::search(std::unordered_map<const Object*, double>& out, const Object& from) const
{
    out.clear();
    out.reserve(passages.size() + exits.size() + goals.size());

    // every object of the three lists, by a dense number, with its place and
    // (for passages) the place travel continues from, side by side for the
    // relaxation walk below
    std::vector<const Object*> nodes;
    nodes.reserve(passages.size() + exits.size() + goals.size());
    for (const Object& o : passages)
        nodes.push_back(&o);
    for (const Object& o : exits)
        nodes.push_back(&o);
    for (const Object& o : goals)
        nodes.push_back(&o);

    const size_t n = nodes.size();
    std::vector<double> xs(n), ys(n);
    for (size_t i = 0; i < n; i++)
    {
        xs[i] = nodes[i]->loc.x;
        ys[i] = nodes[i]->loc.y;
    }
    std::vector<double> best(n, 0.0);
    std::vector<char> settled(n, 0);
    bool small = true;
    for (size_t i = 0; i < n; i++)
        small = small && withinIntegerRange(xs[i]) && withinIntegerRange(ys[i]);

    using Entry = std::pair<double, size_t>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> queue;

    const Loc& origin = from.type == TYPE_PASSAGE ? from.exit_loc : from.loc;
    for (size_t i = 0; i < n; i++)
    {
        best[i] = s_get_distance(origin, nodes[i]->loc);
        queue.push({best[i], i});
    }

    // Exits already walked from. Nodes settle in order of distance, so a
    // passage leaving from the very place of one settled before it can lower
    // nothing: every way through it is at least as long (levels often send
    // many warps to one spot).
    std::unordered_set<std::pair<uint64_t, uint64_t>, ExitHash> walked;

    // A node is pushed again only when a passage shortens its way, and it is
    // expanded once: the old engine pushed every object for every finished
    // passage, which grows as objects times passages. The distances are sums
    // of whole numbers, so the result is the same in any order of equal keys.
    while (!queue.empty())
    {
        const Entry top = queue.top();
        queue.pop();
        const size_t i = top.second;
        if (settled[i] || top.first > best[i])
            continue;
        settled[i] = 1;
        out[nodes[i]] = top.first;

        if (nodes[i]->type != TYPE_PASSAGE)
            continue;

        const Loc& exitLoc = nodes[i]->exit_loc;
        if (!walked.insert({bitsOf(exitLoc.x), bitsOf(exitLoc.y)}).second)
            continue;

        const double ex = exitLoc.x;
        const double ey = exitLoc.y;
        const double base = top.first;
        const auto relax = [&](auto whole)
        {
            for (size_t j = 0; j < n; j++)
            {
                if (settled[j])
                    continue;
                const double d = base + (std::fabs(whole(ex - xs[j])) + std::fabs(whole(ey - ys[j])));
                if (d < best[j])
                {
                    best[j] = d;
                    queue.push({d, j});
                }
            }
        };
        if (small && g_objectGraphIntegerSteps && withinIntegerRange(ex) && withinIntegerRange(ey))
            relax([](double v) { return static_cast<double>(static_cast<int64_t>(v)); });
        else
            relax([](double v) { return std::trunc(v); });
    }
}

void Graph::update()
{
    objects.clear();
    objects.reserve(passages.size() + exits.size() + goals.size());
    for (const Object& o : passages)
        objects.insert(&o);
    for (const Object& o : exits)
        objects.insert(&o);
    for (const Object& o : goals)
        objects.insert(&o);

    search(distance, start);

    max_distance = 0.0;
    for (const auto& d : distance)
    {
        if (d.second > max_distance)
            max_distance = d.second;
    }
}

double Graph::distance_from_start(const Loc& p) const
{
    double best = s_get_distance(p, start.loc);
    for (const auto& d : distance)
    {
        const double b = d.second;
        // kept: an object lying exactly at the start is never a waypoint
        if (b == 0.0 || !(b < best))
            continue;
        const Object& o = *d.first;
        const Loc& via = o.type == TYPE_PASSAGE ? o.exit_loc : o.loc;
        const double through = b + s_get_distance(p, via);
        if (through < best)
            best = through;
    }
    return best;
}

void FillGraph(Graph& g)
{
    g.start = makeObject(TYPE_START, KIND_START, -1, get_center(PlayerStart[1]));
    g.exits.clear();
    g.passages.clear();
    g.goals.clear();
    g.objects.clear();
    g.distance.clear();

    const int warps = std::min(numWarps, maxWarps);
    for (int k = 1; k <= warps; k++)
    {
        const Warp_t& w = Warp[k];
        if (w.IsLevelEntrance)
            continue;

        if (w.ToWorldMap || w.TargetWarp != 0)
        {
            g.exits.push_back(makeObject(TYPE_EXIT, KIND_WARP, k, get_center(w.Entrance)));
            continue;
        }

        Object p = makeObject(TYPE_PASSAGE, KIND_WARP, k, get_center(w.Entrance));
        p.exit_loc = get_center(w.Exit);
        g.passages.push_back(p);

        if (w.twoWay)
        {
            Object back = makeObject(TYPE_PASSAGE, KIND_WARP, k, get_center(w.Exit));
            back.exit_loc = get_center(w.Entrance);
            g.passages.push_back(back);
        }
    }

    const int npcs = std::min(numNPCs, maxNPCs);
    for (int k = 1; k <= npcs; k++)
    {
        NPC_t& n = NPC[k];
        const int t = isContainer(n.Type) ? n.Special : n.Type;
        if (t != 288 && t != 289)
            continue;
        // a target section outside the level's sections leads nowhere
        if (n.Special2 < 0 || n.Special2 > maxSections)
            continue;

        // the section that holds it, leaving the NPC as it was
        const uint8_t saved = n.Section;
        CheckSectionNPC(k);
        const int s = n.Section;
        n.Section = saved;
        if (s > maxSections)
            continue;

        const Loc c = get_center(n.Location);
        Object p = makeObject(TYPE_PASSAGE, KIND_NPC, k, c);
        p.exit_loc.x = c.x - level[s].X + level[n.Special2].X;
        p.exit_loc.y = c.y - level[s].Y + level[n.Special2].Y;
        g.passages.push_back(p);
    }

    for (int k = 1; k <= npcs; k++)
    {
        const NPC_t& n = NPC[k];
        switch (n.Type)
        {
        case NpcType::GoalTape:
        case NpcType::Star:
        case NpcType::ExitCard:
        case NpcType::ExitOrb:
        case NpcType::ExitOrb2:
            g.exits.push_back(makeObject(TYPE_EXIT, KIND_NPC, k, get_center(n.Location)));
            break;
        case NpcType::Medal:
        case NpcType::Star2:
        case NpcType::Key:
            g.goals.push_back(makeObject(TYPE_GOAL, KIND_NPC, k, get_center(n.Location)));
            break;
        default:
            break;
        }
    }

    const int bgos = std::min(numBackground, 10000);
    for (int k = 1; k <= bgos; k++)
    {
        if (Background[k].Type == BgoType::Keyhole)
            g.exits.push_back(makeObject(TYPE_EXIT, KIND_BGO, k, get_center(Background[k].Location)));
    }

    g.update();
}

} // namespace ObjectGraph
