// Movers that need no target: the sinking platform 105, the vertical mover
// 106, the circlers 259 and 260, the sparkling shot 266 and the steered body
// 290. They set speeds only; the movement step moves them.
#include "globals/globals.h"
#include "globals/physics.h"
#include "globals/rand.h"
#include "globals/type_tables.h"
#include "mechanics/effect.h"
#include "npc/npc_physics_util.h"
#include "npc/npc_special2.h"

namespace
{

double s_clamp(double v, double limit)
{
    return v < -limit ? -limit : (v > limit ? limit : v);
}

void s_sinkingPlatform(NPC_t& n)
{
    if (n.Special == 1)
    {
        n.Location.SpeedY += double(0.25f * Physics.NPCGravityNow);
        n.Special = 0;
    }
    else
        n.Location.SpeedY = 0;
}

void s_newQuarter(int& quarter, int value, NPC_t& n)
{
    quarter = value;
    n.Special5 = 0;
}

// Fixed speed: the quarter's start speed, then 0.2 a frame of turning; the
// end test waits for the frame after the set-up.
void s_circleFixed(NPC_t& n)
{
    Location_t& l = n.Location;
    const int dd = n.LoadedDirection;
    constexpr double a = 0.2, m = 6.05;

    n.Special4 += 1;
    if (n.Special4 == 4)
    {
        if (const int e = NewEffect(136, l))
        {
            Effect[e].Frame = n.Frame;
            Effect[e].Location.SpeedX = Effect[e].Location.SpeedY = 0;
        }
        n.Special4 = 0;
    }

    const bool first = n.Special5 == 0;
    switch (n.Special)
    {
    case 0:
        l.SpeedX += a;
        l.SpeedY += a * dd;
        if (first)
        {
            n.Special5 = 1;
            l.SpeedY = 0;
            l.SpeedX = -m;
        }
        else if (l.SpeedX >= 0)
            s_newQuarter(n.Special, dd < 0 ? 3 : dd, n);
        break;
    case 1:
        l.SpeedX += a * dd;
        l.SpeedY -= a;
        if (first)
        {
            n.Special5 = 1;
            l.SpeedX = 0;
            l.SpeedY = m;
        }
        else if (l.SpeedY <= 0)
            s_newQuarter(n.Special, dd + 1, n);
        break;
    case 2:
        l.SpeedX -= a;
        l.SpeedY -= a * dd;
        if (first)
        {
            n.Special5 = 1;
            l.SpeedY = 0;
            l.SpeedX = m;
        }
        else if (l.SpeedX <= 0)
            s_newQuarter(n.Special, dd + 2, n);
        break;
    case 3:
        l.SpeedX -= a * dd;
        l.SpeedY += a;
        if (first)
        {
            n.Special5 = 1;
            l.SpeedX = 0;
            l.SpeedY = -m;
        }
        else if (l.SpeedY >= 0)
            s_newQuarter(n.Special, dd < 1 ? dd + 3 : 0, n);
        break;
    default:
        break;
    }
}

// Speed from the spawn value; set-up and end test share the frame.
void s_circleBySpeed(NPC_t& n)
{
    Location_t& l = n.Location;
    const int dd = n.LoadedDirection;
    const double v = n.LoadedSpecial;
    const double t = 0.03 * v, m = 0.98 * v;

    const bool first = n.Special5 == 0;
    if (first)
        n.Special5 = 1;
    switch (n.Special2)
    {
    case 0:
        l.SpeedX += t;
        l.SpeedY += dd * t;
        if (first)
        {
            l.SpeedY = 0;
            l.SpeedX = -m;
        }
        if (l.SpeedX >= -0.001)
            s_newQuarter(n.Special2, dd > 0 ? dd : 3, n);
        break;
    case 1:
        l.SpeedX += dd * t;
        l.SpeedY -= t;
        if (first)
        {
            l.SpeedX = 0;
            l.SpeedY = m;
        }
        if (l.SpeedY <= 0.001)
            s_newQuarter(n.Special2, dd + 1, n);
        break;
    case 2:
        l.SpeedX -= t;
        l.SpeedY -= dd * t;
        if (first)
        {
            l.SpeedY = 0;
            l.SpeedX = m;
        }
        if (l.SpeedX <= 0.001)
            s_newQuarter(n.Special2, dd + 2, n);
        break;
    case 3:
        l.SpeedX -= dd * t;
        l.SpeedY += t;
        if (first)
        {
            l.SpeedX = 0;
            l.SpeedY = -m;
        }
        if (l.SpeedY >= -0.001)
            s_newQuarter(n.Special2, dd < 1 ? dd + 3 : 0, n);
        break;
    default:
        break;
    }
}

// A sparkle of effect 80 near the shot; the draws for its place are taken
// before the caller's draws for its speed and frame.
int s_sparkle(const NPC_t& n)
{
    Location_t at;
    at.Width = EffectWidth[80];
    at.Height = EffectHeight[80];
    const double rx = dRand();
    at.X = n.Location.X + 16 * rx - at.Width / 2 - 4;
    const double ry = dRand();
    at.Y = n.Location.Y + 4 * ry - at.Height / 2 - 2;
    return NewEffect(80, at);
}

void s_sparklingShot(int A)
{
    NPC_t& n = NPC[A];
    const Location_t& l = n.Location;
    n.Special += 1;
    if (n.Special == 40)
    {
        npcphys::requestKill(A, 9);
        for (int i = 0; i < 4; ++i)
        {
            const int e = s_sparkle(n);
            const double sx = 0.3 * l.SpeedX + 2 * dRand() - 1;
            const double sy = dRand() - 0.5;
            const int frame = iRand(3);
            if (e != 0)
            {
                Effect[e].Location.SpeedX = sx;
                Effect[e].Location.SpeedY = sy;
                Effect[e].Frame = frame;
            }
        }
    }
    if (iRand(2) == 0)
    {
        const int e = s_sparkle(n);
        const int frame = iRand(2) + 1;
        if (e != 0)
        {
            Effect[e].Location.SpeedX = 0.15 * l.SpeedX;
            Effect[e].Location.SpeedY = l.SpeedY;
            Effect[e].Frame = frame;
        }
    }
}

// One axis of the steered body: toward `plus` or `minus` by 0.1 a frame
// (braking first when moving the other way), else easing to a stop.
void s_steerAxis(double& v, bool plus, bool minus)
{
    if (plus)
    {
        if (v < 0)
            v *= 0.95;
        v += 0.1;
    }
    else if (minus)
    {
        if (v > 0)
            v *= 0.95;
        v -= 0.1;
    }
    else
    {
        v *= 0.95;
        if (v > -0.1 && v < 0.1)
            v = 0;
    }
}

void s_steered(NPC_t& n)
{
    Location_t& l = n.Location;
    const int req = n.Special4;
    s_steerAxis(l.SpeedX, req & 0x04, req & 0x02);
    s_steerAxis(l.SpeedY, req & 0x10, req & 0x08);
    n.Special4 = 0;
    l.SpeedY = s_clamp(l.SpeedY, 4);
    l.SpeedX = s_clamp(l.SpeedX, 6);
}

} // namespace

void npcSpecialCircling(int A)
{
    NPC_t& n = NPC[A];
    switch (n.Type)
    {
    case 105:
        s_sinkingPlatform(n);
        break;
    case 106:
        n.Location.SpeedY = 2 * n.Direction;
        break;
    case 259:
        s_circleFixed(n);
        break;
    case 260:
        s_circleBySpeed(n);
        break;
    case 266:
        s_sparklingShot(A);
        break;
    case 290:
        s_steered(n);
        break;
    default:
        break;
    }
}
