/*
 * Answers whether two boxes touch and, for moving boxes, from which side. The yes/no tests mostly
 * compare current edges and differ in their margins and in whether shared edges count. The side
 * tests subtract speed from position to get the previous frame's edges, then return the first side
 * that fits, so the order of their checks is part of the result. Nothing here modifies the boxes;
 * besides its arguments the code reads shared state such as the freeze flag, physics, section
 * bounds and viewports. Y grows downward throughout.
 */
#include "mechanics/collision.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "globals/globals.h"
#include "globals/physics.h"
#include "globals/type_tables.h"

using collision_detail::PrevEdges;

namespace
{

template <class Box> bool s_vScreen(const ViewportBox_t& v, const Box& a)
{
    // A viewport's X and Y are negated offsets, so the visible span is -v.X to v.Width - v.X. With
    // v.X = -200 and Width 800 that is 200 to 1000, and a box that only touches an edge counts as
    // visible.
    return a.X + a.Width >= -v.X && v.Width - v.X >= a.X && a.Y + a.Height >= -v.Y && v.Height - v.Y >= a.Y;
}

// kept: for the small box the right and bottom edges are summed in 32 bits
bool s_vScreenTiny(const ViewportBox_t& v, const TinyLocation_t& a)
{
    const int32_t right = a.X + a.Width;
    const int32_t bottom = a.Y + a.Height;
    return double(right) >= -v.X && v.Width - v.X >= double(a.X) && double(bottom) >= -v.Y &&
           v.Height - v.Y >= double(a.Y);
}

template <class Box> bool s_vScreen2(const ViewportBox_t& v, const Box& a)
{
    // With v.X = -200 and Width 800, the box has to reach x = 264 and start no later than 936.
    return a.X + a.Width >= 64 - v.X && (v.Width - v.X) - 64 >= a.X && a.Y + a.Height >= 96 - v.Y &&
           (v.Height - v.Y) - 64 >= a.Y;
}

bool s_vScreen2Tiny(const ViewportBox_t& v, const TinyLocation_t& a)
{
    const int32_t right = a.X + a.Width;
    const int32_t bottom = a.Y + a.Height;
    return double(right) >= 64 - v.X && (v.Width - v.X) - 64 >= double(a.X) && double(bottom) >= 96 - v.Y &&
           (v.Height - v.Y) - 64 >= double(a.Y);
}

int s_stompSide(const Location_t& a, const Location_t& b, bool forceTop, double margin)
{
    const PrevEdges pa(a);
    if (!FreezeNPCs)
    {
        const PrevEdges pb(b);
        // The margin lets a sink slightly into b and still land on top: with margin 10, b's old
        // top at 100 and a's old bottom at 108, 110 >= 108 holds.
        if (pb.top + margin >= pa.bottom)
        {
            // Equal speeds are not a landing, so a box carried along with b gets COLLISION_NONE
            // unless forceTop is set. The sides are not tried after this point.
            if (a.SpeedY > b.SpeedY)
                return COLLISION_TOP;
            return forceTop ? COLLISION_TOP : COLLISION_NONE;
        }
        if (pa.left >= pb.right)
            return COLLISION_RIGHT;
        if (pb.left >= pa.right)
            return COLLISION_LEFT;
        if (pa.top >= pb.bottom)
            return COLLISION_BOTTOM;
        return COLLISION_INSIDE;
    }

    // frozen NPCs do not move: their current edges count and their speed is ignored
    if (b.Y + margin >= pa.bottom)
        return COLLISION_TOP;
    if (pa.left >= b.X + b.Width)
        return COLLISION_RIGHT;
    if (b.X >= pa.right)
        return COLLISION_LEFT;
    if (pa.top >= b.Y + b.Height)
        return COLLISION_BOTTOM;
    return COLLISION_INSIDE;
}

} // namespace

// ---- Overlap family ----

bool CheckCollisionIntersect(const Location_t& a, const Location_t& b)
{
    // Containment, not overlap: a must lie wholly within b, equal edges included, so swapping the
    // arguments changes the answer.
    return b.Y <= a.Y && a.Y + a.Height <= b.Y + b.Height && b.X <= a.X && a.X + a.Width <= b.X + b.Width;
}

bool NPCStartCollision(const Location_t& a, const Location_t& b)
{
    // Strict comparisons: boxes that merely share an edge do not collide.
    return b.X + b.Width > a.X && a.X + a.Width > b.X && b.Y + b.Height > a.Y && a.Y + a.Height > b.Y;
}

bool n00bCollision(const Location_t& a, const Location_t& b)
{
    // The forgiving test needs b to be at least 28 in both directions; a smaller b gets the plain
    // inclusive test below, without the 2-unit allowance.
    if (float(b.Width) >= 28.0f && float(b.Height) >= 28.0f)
    {
        // kept: the forgiving test runs in single precision on a box shrunk by 2
        const float ax = float(a.X), ay = float(a.Y), aw = float(a.Width), ah = float(a.Height);
        const float bx = float(b.X), by = float(b.Y), bh = float(b.Height);
        const float bRight = float(b.X + b.Width);
        return (ah + ay) - 2.0f >= by && bh + by >= ay + 2.0f && bRight >= ax + 2.0f &&
               (ax + aw) - 2.0f >= bx;
    }

    return a.Y + a.Height >= b.Y && b.Y + b.Height >= a.Y && b.X + b.Width >= a.X && a.X + a.Width >= b.X;
}

bool WarpCollision(const Location_t& a, const SpeedlessLocation_t& entrance, int direction)
{
    float dx = 0.0f, dy = 0.0f;
    // Shifts the entrance box before the test: direction 1 turns a Y span of 100 to 132 into 70 to
    // 102. An unlisted direction leaves it in place.
    switch (direction)
    {
    case 1:
        dy = -30.0f;
        break;
    case 3:
        dy = 32.0f;
        break;
    case 2:
        dx = -31.0f;
        dy = 32.0f;
        break;
    case 4:
        dx = 31.0f;
        dy = 32.0f;
        break;
    default:
        break;
    }

    // kept: all in single precision
    const float ex = float(entrance.X), ey = float(entrance.Y);
    const float ew = float(entrance.Width), eh = float(entrance.Height);
    const float ax = float(a.X), ay = float(a.Y), aw = float(a.Width), ah = float(a.Height);
    return (ew + ex) + dx >= ax && ax + aw >= ex + dx && (eh + ey) + dy >= ay && ay + ah >= ey + dy;
}

bool CursorCollision(const Location_t& a, const Location_t& b)
{
    // b loses one unit on each side: for a span of 10 to 30, a must reach 11 and start by 29.
    return (b.X + b.Width) - 1 >= a.X && a.X + a.Width >= b.X + 1 && (b.Y + b.Height) - 1 >= a.Y &&
           a.Y + a.Height >= b.Y + 1;
}

bool CursorCollision(const Location_t& a, const SpeedlessLocation_t& b)
{
    return (b.X + b.Width) - 1 >= a.X && a.X + a.Width >= b.X + 1 && (b.Y + b.Height) - 1 >= a.Y &&
           a.Y + a.Height >= b.Y + 1;
}

bool CursorCollision(const Location_t& a, const TinyLocation_t& b)
{
    const int32_t right = b.X + b.Width - 1;
    const int32_t left = b.X + 1;
    const int32_t bottom = b.Y + b.Height - 1;
    const int32_t top = b.Y + 1;
    return double(right) >= a.X && a.X + a.Width >= double(left) && double(bottom) >= a.Y &&
           a.Y + a.Height >= double(top);
}

bool ShakeCollision(const Location_t& a, const Block_t& b)
{
    const Location_t& l = b.Location;
    // The shake offset moves the block only vertically; horizontally the boxes must overlap by at
    // least one unit.
    const double s = b.ShakeOffset;
    return l.X + l.Width >= a.X + 1 && (a.X + a.Width) - 1 >= l.X && (l.Y + l.Height) + s >= a.Y &&
           a.Y + a.Height >= l.Y + s;
}

bool WalkingCollision(const Location_t& a, const Location_t& b)
{
    // Horizontal only. Shifting b by a's speed is the same as testing a where it stood one step
    // earlier.
    return (b.X + b.Width) + a.SpeedX >= a.X && a.X + a.Width >= b.X + a.SpeedX;
}

bool WalkingCollision2(const Location_t& a, const Location_t& b)
{
    // The opposite shift: this tests where a will be after one more step, and asks for one unit of
    // overlap.
    return ((b.X + b.Width) - a.SpeedX) - 1 >= a.X && a.X + a.Width >= (b.X - a.SpeedX) + 1;
}

bool CanComeOut(const Location_t& a, const Location_t& b)
{
    // A gap of exactly 32 sideways or 300 vertically is still near; a has to exceed one of them to
    // come out.
    const bool near = (b.X + b.Width) + 32 >= a.X && a.X + a.Width >= b.X - 32 &&
                      (b.Y + b.Height) + 300 >= a.Y && a.Y + a.Height >= b.Y - 300;
    return !near;
}

bool CheckHitSpot1(const Location_t& a, const Location_t& b)
{
    // Compares previous edges vertically, letting a's old bottom lie below b's old top by up to
    // the current NPC gravity. Horizontal position is not checked.
    return (b.Y - b.SpeedY) >= ((a.Y + a.Height) - a.SpeedY) - double(Physics.NPCGravityNow);
}

bool ShouldTurnAround(const Location_t& a, const Location_t& b, float direction)
{
    const double foot = (a.Y + a.Height) + 8;
    if (!(b.Y + b.Height >= foot && foot >= b.Y))
        return true;

    // The probe sits 8 units below the feet and, for direction 1 or -1, 8 units ahead of the
    // centre: a at X 100, 32 wide, facing 1 probes x = 124. True means this b offers no floor
    // there.
    const double px = (a.X + 0.5 * a.Width) + double(8.0f * direction);
    if (!(b.X + b.Width >= px && px >= b.X))
        return true;

    // b reaches up to 8 units above the feet: a wall, not a floor
    return b.Y <= (a.Y + a.Height) - 8;
}

bool SectionCollision(int section, const Location_t& a)
{
    // A section's Width and Height are used as its right and bottom coordinates, not as sizes.
    const SpeedlessLocation_t& s = level[section];
    // kept: no margin below the section's bottom edge
    return !(s.X - 64 > a.X + a.Width) && !(a.X > s.Width + 64) && !(s.Y - 64 > a.Y + a.Height) &&
           a.Y <= s.Height;
}

bool vScreenCollision(int viewport, const Location_t& a)
{
    if (viewport == 0)
        return true;
    return s_vScreen(sceneBackend().viewport(viewport), a);
}

bool vScreenCollision(int viewport, const SpeedlessLocation_t& a)
{
    if (viewport == 0)
        return true;
    return s_vScreen(sceneBackend().viewport(viewport), a);
}

bool vScreenCollision(int viewport, const TinyLocation_t& a)
{
    if (viewport == 0)
        return true;
    return s_vScreenTiny(sceneBackend().viewport(viewport), a);
}

bool vScreenCollision(const ViewportBox_t& v, const Location_t& a)
{
    return s_vScreen(v, a);
}

bool vScreenCollision2(int viewport, const Location_t& a)
{
    return s_vScreen2(sceneBackend().viewport(viewport), a);
}

bool vScreenCollision2(int viewport, const SpeedlessLocation_t& a)
{
    return s_vScreen2(sceneBackend().viewport(viewport), a);
}

bool vScreenCollision2(int viewport, const TinyLocation_t& a)
{
    return s_vScreen2Tiny(sceneBackend().viewport(viewport), a);
}

// ---- Side of contact ----

int FindCollision(const Location_t& a, const Location_t& b)
{
    // Sides are tried before the bottom, so a box that was both beside and below b reports a side.
    return collision_detail::sideFromPrevEdges<0>(a, b);
}

int FindRunningCollision(const Location_t& a, const Location_t& b)
{
    const PrevEdges pa(a), pb(b);
    // a's bottom may have been up to 2.5 units below b's top and still count as on it, rather than
    // as a side or inside hit.
    if (pb.top >= pa.bottom - 2.5)
        return COLLISION_TOP;
    if (pa.left >= pb.right)
        return COLLISION_RIGHT;
    if (pb.left >= pa.right)
        return COLLISION_LEFT;
    if (pa.top >= pb.bottom)
        return COLLISION_BOTTOM;
    return COLLISION_INSIDE;
}

int EasyModeCollision(const Location_t& a, const Location_t& b, bool forceTop)
{
    return s_stompSide(a, b, forceTop, 10);
}

int BootCollision(const Location_t& a, const Location_t& b, bool forceTop)
{
    // The larger margin accepts deeper contact: with b's old top at 100 and a's old bottom at 112,
    // this takes the top branch while EasyModeCollision does not.
    return s_stompSide(a, b, forceTop, 16);
}

// ---- Floor choice ----

double collision_detail::slopedTopY(const Location_t& b, int slope, const Location_t& a)
{
    double r;
    // A positive slope descends to the right and is measured at a's left edge, any other at a's
    // right edge. For b at X 0, Y 100, sized 32 by 32, a left edge at 8 gives r = 0.25 and height
    // 108; a right edge at 8 on a negative slope gives 0.75 and 124. Width must not be zero;
    // blockGetTopYTouching returns early for that.
    if (slope > 0)
        r = (a.X - b.X) / b.Width;
    else
        r = 1 - ((a.Width + a.X) - b.X) / b.Width;

    // When a's corner hangs past the block, clamping holds the surface between b's top and bottom
    // instead of extending the slope.
    if (r < 0)
        r = 0;
    else if (r > 1)
        r = 1;

    return b.Y + b.Height * r;
}
