#pragma once
// The small box predicates all gameplay shares. Each keeps the old engine's
// exact operators (inclusive or strict), margins, order of tests and
// precision: levels depend on them, so none may be folded into a generic
// overlap. Argument a is the box being tested or moved, b the other one.
// The plain inclusive CheckCollision lives with the boxes (globals/location.h).

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "gameplay/scene.h"
#include "globals/block.h"
#include "globals/globals.h"
#include "globals/location.h"
#include "globals/npc.h"
#include "globals/type_tables.h"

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
namespace collision_detail
{
// The surface of a sloped block under a: `slope` is its type's nonzero slope.
double slopedTopY(const Location_t& b, int slope, const Location_t& a);

// Truncation toward zero into 32 bits; values beyond the range give its ends.
inline int32_t trunc32(double v)
{
    // the common case first: a NaN or a value at the range's ends fails it
    if (std::fabs(v) < 2147483647.0)
        return static_cast<int32_t>(v);
    if (!(v == v))
        return 0;
    if (v >= 2147483647.0)
        return INT32_MAX;
    if (v <= -2147483648.0)
        return INT32_MIN;
    return static_cast<int32_t>(v);
}
} // namespace collision_detail

// The height of the block's top surface under a (slopes follow a's lower corner).
inline double blockGetTopYTouching(const Block_t& block, const Location_t& a)
{
    const Location_t& b = block.Location;
    const int type = block.Type;
    if (type < 1 || type > 700)
        return b.Y;
    const int slope = BlockSlope[type];
    if (slope == 0 || b.Width <= 0)
        return b.Y;
    return collision_detail::slopedTopY(b, slope, a);
}

// True when block `second` is the better floor for a than block `first`.
// Inline: the NPC and player block steps ask it for every second floor block.
inline bool CompareWalkBlock(int first, int second, const Location_t& a)
{
    if ((first > second ? first : second) > numBlock)
        return false;

    const Block_t& f = Block[first];
    const Block_t& s = Block[second];
    const double tF = blockGetTopYTouching(f, a);
    const double tS = blockGetTopYTouching(s, a);

    if (tF > tS)
        return true;
    if (tS > tF)
        return false;

    if (f.Location.SpeedY > s.Location.SpeedY)
        return true;
    if (s.Location.SpeedY > f.Location.SpeedY)
        return false;

    const auto covers = [&a](const Location_t& b) { return b.X <= a.X && b.X + b.Width >= a.X + a.Width; };
    const bool coverF = covers(f.Location), coverS = covers(s.Location);
    if (coverS && !coverF)
        return true;
    if (coverF && !coverS)
        return false;

    // kept: distances are truncated to whole units before they are compared
    const double c = a.X + a.Width * 0.5;
    const int64_t dS = std::llabs(collision_detail::trunc32((s.Location.Width * 0.5 + s.Location.X) - c));
    const int64_t dF = std::llabs(collision_detail::trunc32((f.Location.X + f.Location.Width * 0.5) - c));
    if (dS < dF)
        return true;
    if (dS > dF)
        return false;

    return f.Location.Width > s.Location.Width;
}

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
