// Raft chains: rafts that touch form one chain, found by a flood from one
// raft. Stepping on one sets the chain moving; one hitting a wall stops the
// chain and lines every raft up on a grid of its width from the wall's face.
#include "globals/npc_types.h"
#include "npc/npc_behaviour.h"
#include "npc/npc_rules.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "config/config.h"
#include "main/trees/trees.h"

namespace
{

constexpr int s_raftType = NpcType::Raft;

// Walks the chain from A; `take` says whether a raft joins, `change` is made
// to it at once so that no raft is taken twice. Lower indices go first.
template <class Take, class Change> void s_walkChain(int A, bool taller, Take take, Change change)
{
    std::vector<BaseRef_t> list;
    list.push_back(BaseRef_t(A));
    while (!list.empty())
    {
        const int k = list.back();
        list.pop_back();
        if (k < 1 || k > numNPCs)
            continue;

        Location_t box = NPC[k].Location;
        box.X -= 8;
        box.Width += 16;
        if (taller)
        {
            box.Y -= 15;
            box.Height += 30;
        }

        const size_t from = list.size();
        treeNPCQuery(list, box, SORTMODE_NONE);
        const auto kept = std::remove_if(list.begin() + std::ptrdiff_t(from), list.end(),
                                         [&](BaseRef_t ref)
                                         {
                                             const int r = ref;
                                             if (r < 1 || r > numNPCs)
                                                 return true;
                                             const NPC_t& n = NPC[r];
                                             if (n.Type != s_raftType || !n.Active || !take(n) ||
                                                 !CheckCollision(box, n.Location))
                                                 return true;
                                             change(r);
                                             return false;
                                         });
        list.erase(kept, list.end());
        std::sort(list.begin() + std::ptrdiff_t(from), list.end(),
                  [](BaseRef_t a, BaseRef_t b) { return int(a) > int(b); });
    }
}

// Repeated steps of w from `start` toward x, as the old engine's loop takes
// them. The count is found by division and only the last few steps are
// walked, so a far wall costs nothing; a width that is not positive has no
// grid and leaves the raft where it is.
double s_lineUp(double x, double w, double wallX, double wallW, bool wallOnLeft)
{
    if (!(w > 0) || !std::isfinite(w))
        return x;
    constexpr int tailSteps = 8;
    if (wallOnLeft)
    {
        const double e0 = wallX + wallW;
        double k = std::floor((x - e0 - w / 2) / w) - 1;
        if (!std::isfinite(k) || k < 0)
            k = 0;
        double e = e0 + k * w;
        for (int i = 0; i < tailSteps && std::abs(e - x) >= w / 2 && e < x + w; ++i)
            e += w;
        return e;
    }
    const double e0 = wallX;
    double k = std::floor((e0 - x - w / 2) / w) - 1;
    if (!std::isfinite(k) || k < 1)
        k = 1; // the first step is always taken
    double e = e0 - k * w;
    for (int i = 0; i < tailSteps && std::abs(e - x) >= w / 2 && e > x; ++i)
        e -= w;
    return e;
}

} // namespace

void SkullRide(int A, bool fromStopped)
{
    if (A < 1 || A > numNPCs)
        return;
    s_walkChain(
        A, g_config.fix_skull_raft,
        [fromStopped](const NPC_t& n) { return n.Special == 0 || (fromStopped && n.Special == 2); },
        [](int r) { NPC[r].Special = 1; });
}

void SkullRideDone(int A, const Location_t& wall)
{
    if (A < 1 || A > numNPCs)
        return;
    s_walkChain(
        A, true, [](const NPC_t& n) { return n.Special == 1; },
        [&wall](int r)
        {
            NPC_t& n = NPC[r];
            n.Special = 2;
            n.Location.SpeedX = 0;
            n.UnscaledSpeedX = 0;
            const double e = s_lineUp(n.Location.X, n.Location.Width, wall.X, wall.Width, n.Direction < 1);
            n.Location.X = e;
            n.SpecialX = e;
            treeNPCUpdate(r);
            if (n.TempBlock > 0 && n.TempBlock <= numBlock)
                treeNPCSplitTempBlock(r);
        });
}
