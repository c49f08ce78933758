// Rising lava: layer 3 rises in stages once player 1 stands on something
// slippery, and layers 4 and 5 swing as springs that carry layers 6 to 9.

#include "globals/globals.h"
#include "layers/layers.h"
#include "script/vesk/helpers.h"
#include "script/vesk/levels/levels.h"

namespace
{
// Drives layers through their speeds alone: a staged rise for layer 3 and two springs that add up
// their own speeds as displacement. A zero speed on layer 4 marks a fresh start, which resets the
// stage and both springs.
int s_stage = 0;
float s_upDown = 0;
float s_rightLeft = 0;
} // namespace

namespace VeskLevels
{
namespace RisingLava
{

void Init()
{
    if (Player_t* p = PlayerF::Get(1))
        p->Character = 1;
}

void Frame()
{
    Player_t* p = PlayerF::Get(1);
    Layer_t* layer[10] = {};
    for (int i = 3; i <= 9; ++i)
    {
        layer[i] = LayerF::Get(i);
        if (!layer[i])
            return;
    }
    if (!p)
        return;

    float& lava = layer[3]->SpeedY;
    if (!p->Slippery || s_stage != 0)
    {
        switch (s_stage)
        {
        case 0:
            lava = 0;
            break;
        case 1:
            // From -0.6 the speed grows to beyond -4, eases back above -2.5 in stage 2, then
            // climbs by 1.5 a frame past 50 before it stops.
            lava -= 0.2f;
            if (lava < -4)
                s_stage = 2;
            break;
        case 2:
            lava += 0.4f;
            if (lava > -2.5f)
                s_stage = 3;
            break;
        case 3:
            lava += 1.5f;
            if (lava > 50)
                s_stage = 4;
            break;
        case 4:
            lava = 0;
            s_stage = 5;
            break;
        default:
            break;
        }
    }
    else
    {
        s_stage = 1;
        lava = -0.6f;
    }

    if (layer[4]->SpeedY == 0)
    {
        layer[5]->SpeedX = 3;
        s_stage = 0;
        s_upDown = 0;
        s_rightLeft = 0;
        layer[4]->SpeedY = 3;
    }

    float v = layer[4]->SpeedY;
    v -= s_upDown / 1000;
    s_upDown += v;
    // An exact 0 would pass for a fresh start in the next frame and reset everything, so a tiny
    // speed is stored.
    layer[4]->SpeedY = (v == 0) ? 0.001f : v;
    layer[6]->SpeedY = -v;
    layer[7]->SpeedY = v / 3;
    layer[8]->SpeedY = -v / 3;

    float u = layer[5]->SpeedX;
    u -= s_rightLeft / 2000;
    s_rightLeft += u;
    layer[5]->SpeedX = u;
    layer[9]->SpeedX = -u;
}

} // namespace RisingLava
} // namespace VeskLevels
