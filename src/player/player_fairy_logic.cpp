// Fairy form: free flight for a limited time.

#include "player/player_update.h"

#include "config/config.h"
#include "gameplay/sound.h"
#include "globals/physics.h"
#include "globals/rand.h"
#include "mechanics/effect.h"
#include "player/player.h"

void PlayerFairyMovementX(int A)
{
    tracePlayerPhase("PlayerFairyMovementX", A);

    Player_t& p = Player[A];
    double& sx = p.Location.SpeedX;
    // Turning round brakes harder: at -1, holding Right gives -0.85 and then -0.75. With no key
    // the speed fades by 0.1 a frame and snaps to 0 inside 0.1, so it cannot swing about zero.
    // Right wins over Left.
    if (p.Controls.Right)
    {
        if (sx < 3)
            sx += 0.15;
        if (sx < 0)
            sx += 0.1;
    }
    else if (p.Controls.Left)
    {
        if (sx > -3)
            sx -= 0.15;
        if (sx > 0)
            sx -= 0.1;
    }
    else if (sx > 0.1)
        sx -= 0.1;
    else if (sx < -0.1)
        sx += 0.1;
    else
        sx = 0;
}

void PlayerFairyMovementY(int A)
{
    tracePlayerPhase("PlayerFairyMovementY", A);

    Player_t& p = Player[A];
    double& sy = p.Location.SpeedY;
    const Controls_t& keys = p.Controls;

    p.Swimming = false;
    p.Wet = 0;
    if (g_config.fix_fairy_stuck_in_pipe)
        p.Statue = false;

    auto sink = [&]()
    {
        const float g = Physics.Gravity;
        // The small steps are single precision while the cool-down is over.
        const double small = p.FairyCooldown == 0 ? static_cast<double>(0.05f * g) : 0.05 * g;
        const double big = p.FairyCooldown == 0 ? static_cast<double>(0.1f * g) : 0.1 * g;
        // A rising fairy gets the small step twice, so upward speed dies off faster than falling
        // speed builds up.
        if (sy < 3)
            sy += small;
        if (sy < 0)
            sy += small;
        sy += big;
        if (keys.Down)
            sy += 0.05;
    };

    // The up keys work even during the cool-down. Without them the cool-down forces sinking; after
    // it the fairy settles into a hover, where a fall of 0.2 becomes 0.05 and then 0.
    if (keys.Jump || keys.AltJump || keys.Up)
    {
        sy -= 0.15;
        if (sy > 0)
            sy -= 0.1;
    }
    else if (p.FairyCooldown != 0)
        sink();
    else if (sy < -0.1 || keys.Down)
        sink();
    else if (sy <= 0.1)
        sy = 0;
    else
        sy -= 0.15;

    if (sy < -3)
        sy = -3;
    if (sy > 4)
        sy = 4;
}

void PlayerFairyTimerUpdate(int A)
{
    tracePlayerPhase("PlayerFairyTimerUpdate", A);

    Player_t& p = Player[A];
    const Location_t& l = p.Location;

    if (p.Fairy && p.FairyTime != 0)
    {
        if (iRand(10) == 0)
        {
            const double x = l.X - 8 + (l.Width + 16) * dRand() - 4;
            const double y = l.Y - 8 + (l.Height + 16) * dRand();
            const int e = NewEffect(EffectType::Sparkle, newLoc(x, y), 1, 0, ShadowMode);
            const double sx = dRand() * 0.5 - 0.25;
            const double sy = dRand() * 0.5 - 0.25;
            if (e > 0)
            {
                Effect[e].Location.SpeedX = sx;
                Effect[e].Location.SpeedY = sy;
                Effect[e].FrameCount = 1;
            }
        }
        // A negative time does not run down, so such a fairy form does not end here.
        if (p.FairyTime > 0)
            p.FairyTime -= 1;
        // Comes before the expiry test, so a count that has just reached 0 on a vine goes back to
        // 20 in time.
        if (p.Character == 5 && p.FairyTime != -1 && p.FairyTime <= 19 && PlayerFairyOnVine(A))
        {
            p.FairyTime = 20;
            p.FairyCooldown = 0;
        }
    }

    if (p.Fairy && p.FairyTime == 0)
    {
        PlaySoundSpatial(Sfx::Fairy, p.Location);
        p.ImmuneTimer = 10;
        // Effect 8 with a count of 4 holds the player for four frames in effectWait. Fairy is
        // cleared before SizeCheck, so the size is worked out for the normal form.
        p.Effect = 8;
        p.Effect2 = 4;
        p.Fairy = false;
        SizeCheck(p);
        NewEffect(EffectType::BigPuff, p.Location, 1);
        PlayerPush(A, 3);
    }
    else if (!p.Fairy)
        p.FairyTime = 0;

    // A slope or an NPC underfoot counts as ground even while SpeedY is not zero. The cool-down
    // runs only on the ground and out of swimming.
    const bool airborne = l.SpeedY != 0 && p.SlopeBlock == 0 && p.StandingOnNPC == 0;
    if (p.FairyCooldown > 0 && !airborne && !p.Swimming)
        p.FairyCooldown -= 1;
}
