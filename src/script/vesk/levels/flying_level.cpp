// A flying level: once layer 3 moves, player 1 flies as the fifth character,
// steered by the arrows, while layer 0 drifts to the left.

#include <algorithm>

#include "globals/globals.h"
#include "layers/layers.h"
#include "script/vesk/helpers.h"
#include "script/vesk/levels/levels.h"

namespace
{
// Turns the motion of layer 3 into a flight mode: while its vertical speed is 0 the player is held
// on foot, and the first frame it moves sets up the flight once. From then on two speeds kept
// between frames are steered, copied to the player and damped by a tenth.
int s_noControlTimer = 0;
bool s_gameStarted = false;
double s_vspeed = 0;
double s_hspeed = 0;
} // namespace

namespace VeskLevels
{
namespace FlyingLevel
{

void Frame()
{
    Player_t* p = PlayerF::Get(1);
    Layer_t* ground = LayerF::Get(0);
    Layer_t* trigger = LayerF::Get(3);
    if (!p || !ground || !trigger)
        return;

    if (trigger->SpeedY == 0)
    {
        p->Character = 1;
        p->State = 1;
        s_gameStarted = false;
        return;
    }

    if (!s_gameStarted)
    {
        p->State = 6;
        p->Hearts = 3;
        s_vspeed = -16;
        s_hspeed = -4;
        s_noControlTimer = 30;
        p->Character = 5;
        s_gameStarted = true;
    }

    ground->SpeedX = std::max(-2.5f, ground->SpeedX - 0.015f);

    p->SpinJump = false;
    if (p->Hearts > 1)
        p->State = 6;
    p->Direction = 1;
    p->ScoreCombo %= 9;

    // The opening -16 lies outside the steering clamp and fades by damping alone for 30 frames.
    // Later a held arrow settles at 5, since 5 * 0.9 + 0.5 = 5.
    if (s_noControlTimer > 0)
        s_noControlTimer--;
    else
    {
        const Controls_t& c = p->Controls;
        s_vspeed = std::min(10.0, std::max(-10.0, s_vspeed + 0.5 * (int(c.Down) - int(c.Up))));
        s_hspeed = std::min(10.0, std::max(-10.0, s_hspeed + 0.5 * (int(c.Right) - int(c.Left))));
    }

    p->Location.SpeedY = s_vspeed - 0.4;
    p->Location.SpeedX = s_hspeed;
    s_vspeed *= 0.9;
    s_hspeed *= 0.9;
}

} // namespace FlyingLevel
} // namespace VeskLevels
