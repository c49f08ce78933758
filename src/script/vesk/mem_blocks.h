#pragma once
// The position and button blocks nested in the player and NPC records.

#include "globals/controls_t.h"
#include "globals/location.h"
#include "globals/player.h"
#include "script/vesk/mem_record.h"

using LocationMemory = RuvoObjectMemoryEmulator<Location_t, 49>;
using ControlsMemory = RuvoObjectMemoryEmulator<Controls_t, 22>;

LocationMemory& memLocationBlock();
ControlsMemory& memControlsBlock();

// The five 2-bit crush counters of a player or NPC (0..3 the sides, 4 the
// moving contact).
inline uint8_t memPinchGet(const PinchedInfo_t& p, int counter)
{
    switch (counter)
    {
    case 0:
        return p.Side1;
    case 1:
        return p.Side2;
    case 2:
        return p.Side3;
    case 3:
        return p.Side4;
    default:
        return p.Moving;
    }
}

inline void memPinchSet(PinchedInfo_t& p, int counter, uint8_t v)
{
    switch (counter)
    {
    case 0:
        p.Side1 = v;
        break;
    case 1:
        p.Side2 = v;
        break;
    case 2:
        p.Side3 = v;
        break;
    case 3:
        p.Side4 = v;
        break;
    default:
        p.Moving = v;
        break;
    }
}
