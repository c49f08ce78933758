#pragma once
// The small box predicates all gameplay shares. Each keeps the old engine's
// exact operators (inclusive or strict), margins, order of tests and
// precision: levels depend on them, so none may be folded into a generic
// overlap. Argument a is the box being tested or moved, b the other one.
// The plain inclusive CheckCollision lives with the boxes (globals/location.h).

#include "gameplay/scene.h"
#include "globals/block.h"
#include "globals/location.h"
#include "globals/npc.h"

// Contact sides of FindCollision and its variants, judged from the previous
// frame's edges (position minus speed).
enum CollisionSide
{
    COLLISION_NONE = 0,
    COLLISION_TOP = 1,    // a came from above onto b
    COLLISION_RIGHT = 2,  // a met b's right side
    COLLISION_BOTTOM = 3, // a came from below
    COLLISION_LEFT = 4,   // a met b's left side
    COLLISION_INSIDE = 5, // already overlapping in the previous frame
};

namespace collision_detail
{
// The previous frame's edges, formed in the order the old engine used.
struct PrevEdges
{
    double left, right, top, bottom;

    explicit PrevEdges(const Location_t& p)
        : left(p.X - p.SpeedX), right((p.X + p.Width) - p.SpeedX), top(p.Y - p.SpeedY),
          bottom((p.Y + p.Height) - p.SpeedY)
    {
    }
};

// The side a met b from; a top within topMargin of a's bottom still counts.
template <int topMargin> int sideFromPrevEdges(const Location_t& a, const Location_t& b)
{
    const PrevEdges pa(a), pb(b);
    if ((topMargin == 0 ? pb.top : pb.top + topMargin) >= pa.bottom)
        return COLLISION_TOP;
    if (pa.left >= pb.right)
        return COLLISION_RIGHT;
    if (pb.left >= pa.right)
        return COLLISION_LEFT;
    if (pa.top > pb.bottom - 0.1)
        return COLLISION_BOTTOM;
    return COLLISION_INSIDE;
}
} // namespace collision_detail

// ---- Overlap family ----
bool CheckCollisionIntersect(const Location_t& a, const Location_t& b);
bool NPCStartCollision(const Location_t& a, const Location_t& b);
bool n00bCollision(const Location_t& a, const Location_t& b);
bool WarpCollision(const Location_t& a, const SpeedlessLocation_t& entrance, int direction);
bool CursorCollision(const Location_t& a, const Location_t& b);
bool CursorCollision(const Location_t& a, const SpeedlessLocation_t& b);
bool CursorCollision(const Location_t& a, const TinyLocation_t& b);
bool ShakeCollision(const Location_t& a, const Block_t& b);
bool WalkingCollision(const Location_t& a, const Location_t& b);
bool WalkingCollision2(const Location_t& a, const Location_t& b);
bool CanComeOut(const Location_t& a, const Location_t& b);
bool CheckHitSpot1(const Location_t& a, const Location_t& b);
bool ShouldTurnAround(const Location_t& a, const Location_t& b, float direction);
bool SectionCollision(int section, const Location_t& a);

// Viewport 0 stands for no viewport: always true.
bool vScreenCollision(int viewport, const Location_t& a);
bool vScreenCollision(int viewport, const SpeedlessLocation_t& a);
bool vScreenCollision(int viewport, const TinyLocation_t& a);
// The same against a camera already fetched (no viewport-0 shortcut).
bool vScreenCollision(const ViewportBox_t& v, const Location_t& a);
// The visible area shrunk by 64 (96 at the top); viewport 0 reads record 0.
bool vScreenCollision2(int viewport, const Location_t& a);
bool vScreenCollision2(int viewport, const SpeedlessLocation_t& a);
bool vScreenCollision2(int viewport, const TinyLocation_t& a);

// ---- Side of contact ----
int FindCollision(const Location_t& a, const Location_t& b);
int FindRunningCollision(const Location_t& a, const Location_t& b);
// 0 when a meets b's top no faster than b moves and forceTop is off.
int EasyModeCollision(const Location_t& a, const Location_t& b, bool forceTop);
int BootCollision(const Location_t& a, const Location_t& b, bool forceTop);

// ---- Floor choice ----
// The height of the block's top surface under a (slopes follow a's lower corner).
double blockGetTopYTouching(const Block_t& block, const Location_t& a);
// True when block `second` is the better floor for a than block `first`.
bool CompareWalkBlock(int first, int second, const Location_t& a);

// ---- Inline: the NPC block step asks these for every block it touches ----

inline bool WalkingCollision3(const Location_t& a, const Location_t& b, float extra)
{
    const double s = a.SpeedX + double(extra);
    return ((b.X + b.Width) - s) - 1 >= a.X && a.X + a.Width >= (b.X - s) + 1;
}

inline int NPCFindCollision(const Location_t& a, const Location_t& b)
{
    return collision_detail::sideFromPrevEdges<4>(a, b);
}

inline int FindCollisionBelt(const Location_t& a, const Location_t& b, float belt)
{
    const collision_detail::PrevEdges pa(a), pb(b);
    const double bt = belt;
    if (pb.top >= pa.bottom)
        return COLLISION_TOP;
    if (pa.left - bt >= pb.right)
        return COLLISION_RIGHT;
    if (pb.left >= pa.right)
        return COLLISION_LEFT;
    if (pa.top - bt > pb.bottom - 0.1)
        return COLLISION_BOTTOM;
    return COLLISION_INSIDE;
}

// Keeps the better of two floor blocks in best; flag is cleared unless the
// candidate won. A remembered slope that is worse than the kept floor is dropped.
inline void CompareNpcWalkBlock(int& best, int& candidate, double& bestY, double& candidateY, int& flag,
                                NPC_t& npc)
{
    if (candidate != 0 && !CompareWalkBlock(candidate, best, npc.Location))
    {
        best = candidate;
        bestY = candidateY;
        return;
    }

    flag = 0;
    if (npc.SlopeBlock != 0 && npc.SlopeBlock != best && CompareWalkBlock(npc.SlopeBlock, best, npc.Location))
        npc.SlopeBlock = 0;
}
