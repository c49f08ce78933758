// Movers that need no target: the sinking platform 105, the vertical mover
// 106, the circlers 259 and 260, the sparkling shot 266 and the steered body
// 290. They set speeds only; the movement step moves them.
#include "globals/globals.h"
#include "globals/npc_types.h"
#include "globals/physics.h"
#include "globals/rand.h"
#include "globals/type_tables.h"
#include "mechanics/effect.h"
#include "npc/npc_physics_util.h"
#include "npc/npc_special2.h"
#include "npc/npc_special2_common.h"

namespace
{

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

// One frame of a circler in quarter `quarter` (0..3) of its path. Each quarter
// turns both speeds by `accel` a frame from its start speed `start`, and ends
// once its speed along the quarter's start axis has run down to 0 (within
// `eps`). The first frame of a quarter (Special5 0) sets the start speeds;
// with `testOnSetUp` the end test runs in that frame as well.
// `zeroKeepsFirst`: a direction of 0 keeps the path in quarter 0 (else 3).
void s_circle(NPC_t& n, int& quarter, double accel, double start, double eps, bool testOnSetUp,
              bool zeroKeepsFirst)
{
    const int q = quarter;
    if (q < 0 || q > 3)
        return;
    Location_t& l = n.Location;
    const int dd = n.LoadedDirection;
    const double turnX[4] = {1.0, double(dd), -1.0, double(-dd)};
    const double turnY[4] = {double(dd), -1.0, double(-dd), 1.0};
    const double startX[4] = {-start, 0, start, 0};
    const double startY[4] = {0, start, 0, -start};

    l.SpeedX += turnX[q] * accel;
    l.SpeedY += turnY[q] * accel;
    if (n.Special5 == 0)
    {
        n.Special5 = 1;
        l.SpeedX = startX[q];
        l.SpeedY = startY[q];
        if (!testOnSetUp)
            return;
    }
    const bool done = q == 0   ? l.SpeedX >= -eps
                      : q == 1 ? l.SpeedY <= eps
                      : q == 2 ? l.SpeedX <= eps
                               : l.SpeedY >= -eps;
    if (!done)
        return;
    int next;
    if (q == 0)
        next = zeroKeepsFirst ? (dd < 0 ? 3 : dd) : (dd > 0 ? dd : 3);
    else if (q == 3)
        next = dd < 1 ? dd + 3 : 0;
    else
        next = dd + q;
    quarter = next;
    n.Special5 = 0;
}

// Fixed speed; a trail effect every fourth frame.
void s_circleFixed(NPC_t& n)
{
    n.Special4 += 1;
    if (n.Special4 == 4)
    {
        if (const int e = NewEffect(EffectType::CirclerImage, n.Location))
        {
            Effect[e].Frame = n.Frame;
            Effect[e].Location.SpeedX = Effect[e].Location.SpeedY = 0;
        }
        n.Special4 = 0;
    }
    s_circle(n, n.Special, 0.2, 6.05, 0, false, true);
}

// Speed from the spawn value.
void s_circleBySpeed(NPC_t& n)
{
    const double v = n.LoadedSpecial;
    s_circle(n, n.Special2, 0.03 * v, 0.98 * v, 0.001, true, false);
}

// A sparkle of effect 80 near the shot; the draws for its place are taken
// before the caller's draws for its speed and frame.
int s_sparkle(const NPC_t& n)
{
    Location_t at;
    at.Width = EffectWidth[EffectType::Sparkle];
    at.Height = EffectHeight[EffectType::Sparkle];
    const double rx = dRand();
    at.X = n.Location.X + 16 * rx - at.Width / 2 - 4;
    const double ry = dRand();
    at.Y = n.Location.Y + 4 * ry - at.Height / 2 - 2;
    return NewEffect(EffectType::Sparkle, at);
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
    l.SpeedY = npcs2::clampAbs(l.SpeedY, 4);
    l.SpeedX = npcs2::clampAbs(l.SpeedX, 6);
}

} // namespace

void npcSpecialCircling(int A)
{
    NPC_t& n = NPC[A];
    switch (n.Type)
    {
    case NpcType::FallingPlatform:
        s_sinkingPlatform(n);
        break;
    case NpcType::VerticalBody:
        n.Location.SpeedY = 2 * n.Direction;
        break;
    case NpcType::FixedCircler:
        s_circleFixed(n);
        break;
    case NpcType::Circler:
        s_circleBySpeed(n);
        break;
    case NpcType::SparklingShot:
        s_sparklingShot(A);
        break;
    case NpcType::SteerablePlatform:
        s_steered(n);
        break;
    default:
        break;
    }
}
