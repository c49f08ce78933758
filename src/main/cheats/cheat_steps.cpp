/*
 * Shared steps that the cheat handlers apply to one flag or one player at a time. They change the
 * player passed in and leave looping over players to the caller. transformFlash sets the state
 * before SizeCheck and centres its puff on the resulting box, while heightRefit reads character
 * and state, so both must be set before it is called.
 */
#include "main/cheats/cheat_steps.h"

#include "gameplay/sound.h"
#include "globals/physics.h"
#include "globals/type_tables.h"
#include "mechanics/effect.h"
#include "player/player.h"

void toggleWithSound(bool& flag)
{
    flag = !flag;
    PlaySound(flag ? Sfx::ToggleOn : Sfx::ToggleOff);
}

void puffOnPlayer(const Player_t& p)
{
    Location_t loc = p.Location;
    loc.X = p.Location.X + p.Location.Width / 2 - 16;
    loc.Y = p.Location.Y + p.Location.Height / 2 - 16;
    NewEffect(EffPuff, loc, 1, 0, false, 0);
}

void transformFlash(Player_t& p, int state)
{
    PlaySound(Sfx::Transform);
    p.ImmuneTimer = 30;
    p.Effect = PlrEffectTransform;
    p.Effect2 = 4;
    p.State = state;
    SizeCheck(p);
    const double cx = p.Location.X + p.Location.Width / 2;
    const double cy = p.Location.Y + p.Location.Height / 2;
    NewEffect(EffPuff, newLoc(cx - EffectWidth[EffPuff] / 2.0, cy - EffectHeight[EffPuff] / 2.0), 1);
}

void heightRefit(Player_t& p)
{
    // Other mounts keep their height.
    if (p.Mount != 0 && p.Mount != 1)
        return;
    // Keeps the table lookup within characters 1 to 5 and states 1 to 7.
    if (p.Character < 1 || p.Character > 5 || p.State < 1 || p.State > 7)
        return;
    // The bottom edge is held, so the feet stay put: at Y 100 and height 54, a new height of 30
    // gives Y 124.
    const double bottom = p.Location.Y + p.Location.Height;
    if (p.Mount == 1 && p.State == 1)
        p.Location.Height = Physics.HitboxHeight[1][2];
    else
        p.Location.Height = Physics.HitboxHeight[p.Character][p.State];
    p.Location.Y = bottom - p.Location.Height;
    p.CharSwitchFlag = true;
}
