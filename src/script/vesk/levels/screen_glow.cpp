// A screen glow: in two sections of the level a pulsing glow is queued as a
// screen effect once a second of play has passed.

#include <cmath>

#include "globals/globals.h"
#include "script/vesk/autocode_manager.h"
#include "script/vesk/helpers.h"
#include "script/vesk/input_taps.h"
#include "script/vesk/levels/levels.h"
#include "script/vesk/render_queue.h"

namespace
{
// The script variable that switches the glow of section 0 off.
const char* const c_quietVariable = "GLOW_QUIET";

void glow(uint32_t colour)
{
    Renderer& r = Renderer::Get();
    if (!r.CanQueue(1))
        return;
    auto* op = new RenderEffectOp(RNDEFF_ScreenGlow, BLEND_Additive, colour, 100);
    op->FramesLeft = 1;
    r.AddOp(op);
}
} // namespace

namespace VeskLevels
{
namespace ScreenGlow
{

void Init()
{
    Player_t* p = PlayerF::Get(1);
    if (!p)
        return;
    PlayerF::FilterToBig(*p);
    PlayerF::FilterMount(*p);
    PlayerF::FilterReservePowerup(*p);
    p->Character = 1;
}

void Frame()
{
    const Player_t* p = PlayerF::Get(1);
    if (!p || gFrames <= 60)
        return;
    if (p->Section == 19)
        glow(0x3C0000u + static_cast<uint32_t>(65536 * scriptToInt(35 * std::sin(gFrames / 22.0))));
    else if (p->Section == 0 && gAutoMan.GetVar(c_quietVariable) == 0)
        glow(0x300000u + static_cast<uint32_t>(65536 * scriptToInt(45 * std::sin(gFrames / 10.0))));
}

} // namespace ScreenGlow
} // namespace VeskLevels
