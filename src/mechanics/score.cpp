/*
 * Turns awards into points, lives or hundreds counts, with their sound and score effect. The
 * caller keeps the multiplier and passes it in again, so successive awards climb the Points table.
 */
#include "mechanics/score.h"

#include "config/config.h"
#include "gameplay/sound.h"
#include "globals/globals.h"
#include "globals/type_tables.h"
#include "mechanics/effect.h"

void MoreScore(int step, const Location_t& box, int& multiplier)
{
    if (GameMenu || GameOutro || BattleMode || step + multiplier == 0)
        return;

    int index = multiplier > 0 ? step + multiplier : step;
    if (index > 13)
        index = 13;

    // At the top it alternates: 8 becomes 9, then 9 becomes 10 and is set back to 8.
    multiplier += 1;
    if (multiplier > 9)
        multiplier = 8;

    if (index < 1)
        return;

    const int value = Points[index];
    // Table values up to 5 are lives, not points.
    if (value > 5)
        Score += value;
    else
    {
        if (g_config.modern_lives_system)
            g_100s += value;
        else
            Lives += float(value);
        PlaySound(Sfx::ExtraLife, value - 1);
    }

    if (const int e = NewEffect(EffectType::Score, box))
        Effect[e].Frame = index - 1;
}

void MoreScore(int step, const Location_t& box)
{
    int multiplier = 0;
    MoreScore(step, box, multiplier);
}

void Got100Coins()
{
    // Subtracting 100 keeps the excess, so 103 coins leave 3; at the cap Coins is held at 99
    // without a sound.
    if (g_config.modern_lives_system)
    {
        if (g_100s > 9998)
            Coins = 99;
        else
        {
            g_100s += 1;
            PlaySound(Sfx::ExtraLife);
            Coins -= 100;
        }
        return;
    }

    if (Lives < 99.0f)
    {
        Lives += 1.0f;
        PlaySound(Sfx::ExtraLife);
        Coins -= 100;
    }
    else
        Coins = 99;
}
