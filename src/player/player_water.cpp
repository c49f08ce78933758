// Water and quicksand contact, splashes and bubbles, and keyholes.

#include "globals/bgo_types.h"
#include "player/player.h"

#include "gameplay/sound.h"
#include "globals/physics.h"
#include "globals/rand.h"
#include "mechanics/effect.h"
#include "player/player_update.h"
#include "main/trees/trees.h"

namespace
{

// The 32 by 32 effect box is centred on the player's width and ends at the feet: with X 100 and
// Width 24 it starts at 100 + 12 - 16 = 96.
void splash(const Player_t& p)
{
    const Location_t& l = p.Location;
    NewEffect(EffectType::SurfaceSplash, newLoc(l.X + l.Width * 0.5 - 16, l.Y + l.Height - 32, 32, 32), 1);
}

void bubble(const Player_t& p)
{
    const Location_t& l = p.Location;
    Location_t box;
    box.Width = 8;
    box.Height = 8;
    box.Y = l.Y + 4 + 8 * dRand();
    // The random offset spreads the box around the leading edge: a draw of 0.5 centres it on that
    // edge whichever way the player faces.
    if (p.Direction == 1)
        box.X = l.X + l.Width - 8 * dRand();
    else
        box.X = l.X - 8 + 8 * dRand();

    if (UnderWater[p.Section])
    {
        NewEffect(EffectType::Splash, box, 1, 1, ShadowMode);
        return;
    }

    // A bubble only shows inside some water area (hidden ones too).
    for (const WaterRef_t w : treeWaterQuery(box, SORTMODE_NONE))
    {
        if (CheckCollision(box, w->Location))
        {
            NewEffect(EffectType::Splash, box, 1, 0, ShadowMode);
            return;
        }
    }
}

} // namespace

// Wet works as a short memory of contact. Touching water sets it to 2 and each call first takes 1
// off, so after the search 2 means contact now, 1 means contact in the last call but not in this
// one, and 0 means dry.
void WaterCheck(int A)
{
    tracePlayerPhase("WaterCheck", A);

    Player_t& p = Player[A];
    Location_t& l = p.Location;

    if (p.Wet > 0)
    {
        p.Wet -= 1;
        p.ScoreCombo = 0;
    }
    if (p.SwimExitTimer > 0)
    {
        p.SwimExitTimer -= 1;
        if (p.SwimExitTimer == 0)
            p.Swimming = false;
    }

    if (UnderWater[p.Section])
        p.Wet = 2;

    if (p.Wet > 0)
    {
        p.SpinJump = false;
        p.Swimming = true;
        p.Sliding = false;
    }
    else if (p.Swimming && (l.SpeedY >= 3.1 || l.SpeedY <= -3.1))
    {
        p.Swimming = false;
        splash(p);
    }

    for (const WaterRef_t ref : treeWaterQuery(l, SORTMODE_NONE))
    {
        const Water_t& w = ref;
        if (w.Hidden || !CheckCollision(l, w.Location))
            continue;

        // Wet is still 0 only on the first contact after being dry, so the braking happens once
        // per entry, even when several areas overlap.
        if (p.Wet == 0 && p.Mount != 2)
        {
            p.MayFly = false;
            p.Flying = false;
            p.FlightTimer = 0;
            if (!p.Controls.Jump && !p.Controls.AltJump)
                p.JumpReleased = true;
            p.SwimStrokeTimer = 0;

            if (l.SpeedY < -1.5)
                l.SpeedY = -1.5;
            else if (l.SpeedY > 0.5)
                l.SpeedY = 0.5;

            // Swimming can outlast Wet, so a slow bob out and back skips the sideways braking and
            // the splash. The clamp above keeps the sign of SpeedY: a fall at 4 is now 0.5 and
            // still splashes.
            if (!p.Swimming)
            {
                if (l.SpeedX < -0.5)
                    l.SpeedX = -0.5;
                else if (l.SpeedX > 0.5)
                    l.SpeedX = 0.5;
                if (l.SpeedY > 0)
                    splash(p);
            }
        }

        p.Wet = 2;
        p.SpinJump = false;
        // Contact renews the timer. After the last contact it runs 2, 1, 0, so Swimming ends on
        // the third call at the latest.
        if (w.Quicksand)
            p.SwimExitTimer = 3;
    }

    if (p.Mount == 2)
    {
        p.Swimming = false;
        p.Wet = 0;
    }

    if (p.Wet == 1 && l.SpeedY < 0 && (p.Controls.Jump || p.Controls.AltJump) && !p.Controls.Down)
    {
        // Leaping out of the water.
        p.JumpForce = 12;
        l.SpeedY = Physics.JumpSpeed;
    }
    else if (p.Wet == 2 && p.SwimExitTimer == 0)
    {
        if (iRand(100) > 96)
            bubble(p);
    }
}

void KeyholeCheck(int A, const Location_t& box)
{
    (void)A;

    for (const BackgroundRef_t ref : treeBackgroundQuery(box, SORTMODE_NONE))
    {
        // Entries numbered above numBackground are not tested as keyholes.
        if (ref > numBackground)
            continue;
        const Background_t& bg = ref;
        if (bg.Type != BgoType::Keyhole)
            continue;

        // The hole is smaller than the object: a keyhole at 320, 200 reacts from 328 to 344 across
        // and from 202 to 228 down.
        Location_t hole;
        hole.X = bg.Location.X + 8;
        hole.Y = bg.Location.Y + 2;
        hole.Width = 16;
        hole.Height = 26;
        if (CheckCollision(hole, box))
        {
            PlaySound(Sfx::Keyhole, 0, 128);
            StopMusic();
            LevelMacro = 3;
            LevelMacroWhich = ref;
            return;
        }
    }
}
