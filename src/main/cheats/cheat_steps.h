#pragma once
// Steps and numbers the cheat handlers share.

#include "globals/globals.h"
#include "mechanics/effect.h"

// The effect types the handlers make.
enum CheatEffect : int
{
    EffPuff = EffectType::Smoke,
    EffFairy = EffectType::BigPuff,
    EffBubble = EffectType::Splash,
};

// The player's effect codes the handlers test or set.
enum CheatPlayerEffect : int
{
    PlrEffectNone = 0,
    PlrEffectTransform = 8,
    PlrEffectWaiting = 9,
};

// Flips a flag with sound 6 when it is now on and 5 when off.
void toggleWithSound(bool& flag);
// A puff of smoke centred on the player.
void puffOnPlayer(const Player_t& p);
// The flash of a power-up change into `state`.
void transformFlash(Player_t& p, int state);
// The player's height follows its character and state again (on foot or in a boot).
void heightRefit(Player_t& p);
