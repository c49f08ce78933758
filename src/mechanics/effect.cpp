#include "mechanics/effect.h"

#include "globals/globals.h"

int NewEffect(int type, const Location_t& location, int direction, int newNpc, bool shadow, uint8_t newNpcExtra)
{
    (void)direction;
    if (numEffects > 995)
        return 0;
    numEffects++;
    Effect_t& e = Effect[numEffects];
    e.Type = type;
    e.Location = location;
    e.Life = 1;
    e.ShownNPCType = newNpc;
    e.NewNpcExtra = newNpcExtra;
    e.Shadow = shadow;
    return numEffects;
}

void UpdateEffects() {}

void KillEffect(int index)
{
    if (numEffects == 0 || index > 1000)
        return;
    Effect[index] = Effect[numEffects];
    Effect_t& last = Effect[numEffects];
    last.Type = 0;
    last.Frame = 0;
    last.FrameCount = 0;
    last.Life = 0;
    numEffects--;
}
