// A double tap of Down within 9 frames switches player 1's character.

#include "globals/globals.h"
#include "script/vesk/helpers.h"
#include "script/vesk/input_taps.h"
#include "script/vesk/levels/levels.h"

namespace
{
int32_t s_lastDownPress = 0;
} // namespace

namespace VeskLevels
{
namespace DoubleTapSwitch
{

void Frame()
{
    Player_t* p = PlayerF::Get(1);
    if (!p || !p->Controls.Down)
        return;
    const int64_t n = gFrames;
    if (int64_t(s_lastDownPress) + 9 >= n && int64_t(s_lastDownPress) + 1 < n)
    {
        // kept: the second character on a mount cycles the other way
        if (p->Character == 2 && p->MountType != 0)
            PlayerF::CycleLeft(*p);
        else
            PlayerF::CycleRight(*p);
        s_lastDownPress = static_cast<int32_t>(n - 9);
    }
    else
        s_lastDownPress = static_cast<int32_t>(n);
}

} // namespace DoubleTapSwitch
} // namespace VeskLevels
