#pragma once
// Geometry shared by the bosses, timed enemies, movers and level objects of
// the second per-type routine (the target and ground rules are in
// npc/npc_special2.h).
#include <cmath>

#include "globals/globals.h"
#include "npc/npc_rules.h"

namespace npcs2
{

inline double centreX(const Location_t& l)
{
    return l.X + l.Width / 2;
}

inline double centreY(const Location_t& l)
{
    return l.Y + l.Height / 2;
}

// A new awake NPC of the type, otherwise the default record; 0 when the NPC
// array is full (nothing is spawned then).
inline int spawnAwake(int type, int timeLeft)
{
    const int C = spawnNPC();
    if (C != 0)
    {
        NPC[C].Type = type;
        NPC[C].Active = true;
        NPC[C].TimeLeft = timeLeft;
    }
    return C;
}

// v limited to -limit..limit.
inline double clampAbs(double v, double limit)
{
    return v < -limit ? -limit : (v > limit ? limit : v);
}

// speed * num / den limited to -limit..limit. An aim point straight above or
// below the shot (den 0) gives the steepest slope of the sign of the product
// (level flight when that is 0 too) instead of an undefined speed.
inline double aimedSpeed(double speed, double num, double den, double limit)
{
    const double top = speed * num;
    double v;
    if (den == 0)
        v = top == 0 ? 0 : (top > 0 ? limit : -limit);
    else
        v = top / den;
    if (v != v)
        v = 0;
    return clampAbs(v, limit);
}

} // namespace npcs2
