// Character 5: the sword instead of throwing and holding, fairy form in the
// flying states, curling up while rising, and no boots or mount creatures.

#include "player/player_update.h"

#include "config/config.h"
#include "gameplay/sound.h"
#include "globals/physics.h"
#include "mechanics/effect.h"
#include "player/player.h"

namespace
{

// Drives character 5's sword and special movement through state kept on the player, chiefly
// Char5Counter. PlayerChar5StabLogic only starts an attack: a run press sets the counter to 1 for
// an immediate stab or -1 for one with a wind-up. PlayerChar5Logic advances that counter by one
// step per call and makes the actual swings. ThrowCooldown links the two, since a non-zero value
// holds off the automatic curling and keeps movement from cancelling a swing.
inline bool grounded(const Player_t& p)
{
    // The match with gravity is exact, so any other vertical speed counts as airborne unless an
    // NPC or slope carries the player.
    return p.Location.SpeedY == static_cast<double>(Physics.Gravity) || p.StandingOnNPC != 0 ||
           p.SlopeBlock != 0;
}

// Into the duck box, feet kept.
void duckDown(Player_t& p)
{
    p.Ducking = true;
    // Y is the top edge, so the old height must be added before it is replaced: top 100 and height
    // 60 give feet at 160, and a duck height of 30 then gives top 130.
    p.Location.Y += p.Location.Height;
    p.Location.Height = Physics.DuckHeight[p.Character][p.State];
    p.Location.Y -= p.Location.Height;
}

} // namespace

void PlayerChar5StabLogic(int A)
{
    tracePlayerPhase("PlayerChar5StabLogic", A);

    Player_t& p = Player[A];
    const Controls_t& keys = p.Controls;
    // Bombs come first and return, so one press never both throws and stabs.
    if (p.Bombs > 0 && keys.AltRun && p.RunReleased)
    {
        p.ThrowCooldown = 10;
        PlayerThrowBomb(A);
        return;
    }
    if (keys.Run && p.RunReleased)
    {
        p.ThrowCooldown = 20;
        if (grounded(p) || p.Wet > 0 || p.Swimming)
            p.Char5Counter = p.Ducking ? 1 : -1;
        else if (keys.Down)
        {
            if (p.Ducking)
                p.Char5Counter = 1;
            else if (p.Mount != 0)
                p.Char5Counter = -1;
            else
            {
                duckDown(p);
                p.Char5Counter = 1;
            }
        }
        else
        {
            // Ducking is read again afterwards, so the stab matches whatever stance UnDuck leaves.
            if (p.Ducking)
                UnDuck(p);
            p.Char5Counter = p.Ducking ? 1 : -1;
        }
        return;
    }
    // Thrusts up or down need an idle counter, so they never overlap a running stab.
    if (keys.Up && p.Location.SpeedY < 0 && !p.Ducking && p.Char5Counter == 0 && !p.Swimming && p.Frame == 10)
        TailSwipe(A, true, true, 1);
    else if (keys.Down && p.Location.SpeedY > 0 && p.StandingOnNPC == 0 && p.SlopeBlock == 0 && !p.Ducking &&
             p.Char5Counter == 0 && !p.Swimming && p.Frame == 9)
        TailSwipe(A, true, true, 2);
}

void PlayerChar5Logic(int A)
{
    tracePlayerPhase("PlayerChar5Logic", A);

    Player_t& p = Player[A];
    Controls_t& keys = p.Controls;
    const bool flyingState = p.State == 4 || p.State == 5;

    // 1. Fairy form in the flying states.
    if (flyingState && !(g_config.fix_char5_vehicle_climb && p.Mount != 0))
    {
        bool tries = false;
        if (p.FlightTimer > 0)
        {
            // Remaining flight time clears the cooldown, which would otherwise block the change
            // below.
            tries = true;
            p.FairyCooldown = 0;
        }
        else if ((keys.AltJump || (keys.Jump && p.FloatButtonState)) && !grounded(p))
            tries = true;
        if (tries && !p.Fairy && p.FairyCooldown == 0 && p.JumpForce == 0 && p.Wet == 0)
        {
            p.JumpForce = 0;
            // Must be read before FlightTimer is cleared; without flight time the form gets 50.
            p.FairyTime = p.FlightTimer != 0 ? p.FlightTimer : 50;
            p.FairyCooldown = 1;
            p.FlightTimer = 0;
            p.Fairy = true;
            SizeCheck(p);
            PlaySoundSpatial(Sfx::Fairy, p.Location);
            p.ImmuneTimer = 10;
            p.Effect = 8;
            p.Effect2 = 4;
            NewEffect(EffectType::BigPuff, p.Location, 1);
        }
    }

    // 2.
    if (flyingState)
    {
        if (keys.Run && p.RunReleased && (p.FairyTime > 0 || p.Effect == 8))
        {
            p.FairyTime = 0;
            // keys refers to the player's own controls, so later readers no longer see this press.
            keys.Run = false;
        }
        if (p.Fairy && (p.SlopeBlock != 0 || p.StandingOnNPC != 0))
        {
            p.FairyTime = 0;
            p.FairyCooldown = 0;
        }
    }

    // 3.
    if (p.HasKey)
        KeyholeCheck(A, p.Location);

    // 4. The sword counter.
    if (p.Char5Counter < 0)
    {
        // A standing stab counts -1 to -7, then jumps to 1 and swings in the same call.
        p.Char5Counter -= 1;
        if (p.Char5Counter == -7)
            p.Char5Counter = 1;
        else if (p.Char5Counter == -40)
            p.Char5Counter = 0;
        if (p.ThrowCooldown == 0 && p.Location.SpeedX != 0 && (!p.Slippery || keys.Left || keys.Right))
            p.Char5Counter = 0;
    }
    if (p.Char5Counter > 0)
    {
        // Only the first of the nine swing steps plays the sound and may fire a beam.
        if (p.Char5Counter == 1)
        {
            TailSwipe(A, true, true, 0);
            PlaySoundSpatial(Sfx::SwordStab, p.Location);
            if ((p.State == 3 || p.State == 6 || p.State == 7) && p.BeamCooldown == 0)
                PlayerShootChar5Beam(A);
        }
        else
            TailSwipe(A, false, true, 0);
        p.Char5Counter += 1;
        if (p.Char5Counter > 9)
        {
            if (p.Ducking)
            {
                p.Char5Counter = 0;
                p.ThrowCooldown = 7;
            }
            else
            {
                // Standing recovery runs from -11 to -40, and moving can end it early once
                // ThrowCooldown is zero.
                p.Char5Counter = -11;
                p.ThrowCooldown = 0;
            }
        }
    }

    // 5. Curling up while rising.
    if (p.ThrowCooldown == 0 && p.Wet == 0 && !p.Fairy && p.Mount == 0)
    {
        const bool free = p.StandingOnNPC == 0 && p.SlopeBlock == 0;
        // Speed equal to gravity triggers neither branch, so a deliberate duck on the ground is
        // left alone.
        if (!p.Ducking && p.Location.SpeedY < Physics.Gravity && free && !keys.Up && !p.Statue)
        {
            duckDown(p);
            p.Char5Counter = 0;
        }
        else if (p.Ducking && p.Location.SpeedY > Physics.Gravity && free)
        {
            UnDuck(p);
            p.Char5Counter = 0;
        }
    }

    // 6. No boots or mount creatures.
    if (p.Mount > 0 && p.Mount != 2)
    {
        // The mount is cleared only afterwards, so PlayerHurt still sees it.
        PlayerHurt(A);
        p.Mount = 0;
    }

    // 7. Character 5 never holds anything.
    p.HoldingNPC = -1;
}
