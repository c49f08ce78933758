// Running, sliding, steering, jumping, falling and swimming: the speeds a live
// player gets from its buttons each frame. The caller moves the player by them
// and the block and NPC contact resolve the new position.
//
// Precision matters here: the physics constants are single precision, and a
// product of them with the single-precision speed factor is formed in single
// precision before it is widened and compared with a double speed.

#include "globals/npc_types.h"
#include "player/player_update.h"

#include "config/config.h"
#include "mechanics/effect.h"
#include "gameplay/sound.h"
#include "globals/physics.h"
#include "globals/rand.h"
#include "globals/type_tables.h"
#include "player/player.h"

#include <cmath>

namespace
{

inline bool onGround(const Player_t& p)
{
    return p.Location.SpeedY == 0 || p.SlopeBlock > 0 || p.StandingOnNPC != 0;
}

inline bool flyingBoot(const Player_t& p)
{
    return p.Mount == 1 && p.MountType == 3;
}

// Per-character tweaks of the walking acceleration: character 2 is slower,
// 3 a little slower, 4 faster. `k` is character 2's value; 3 gets half of it
// and 4 minus half of it.
inline double charAdjust(int character, double k)
{
    switch (character)
    {
    case 2:
        return k;
    case 3:
        return k * 0.5;
    case 4:
        return -k * 0.5;
    default:
        return 0.0;
    }
}

// The run meter is full at these charges, by character.
inline float runMeterFull(int character)
{
    switch (character)
    {
    case 1:
        return 35.0f;
    case 2:
        return 40.0f;
    case 3:
        return 80.0f;
    case 4:
        return 60.0f;
    default:
        return 10.0f;
    }
}

// One sparkle of the slow fall and the flight trail: the draws come in the
// order Y, X, SpeedX, SpeedY.
void sparkleAround(const Player_t& p)
{
    const double y = (p.Location.Y - 8) + (p.Location.Height + 16) * dRand();
    const double x = (p.Location.X - 8) + (p.Location.Width + 16) * dRand() - 4;
    const int e = NewEffect(EffectType::Sparkle, newLoc(x, y), 1, 0, ShadowMode);
    const double sx = dRand() * 0.5 - 0.25;
    const double sy = dRand() * 0.5 - 0.25;
    if (e > 0)
    {
        Effect[e].Location.SpeedX = sx;
        Effect[e].Location.SpeedY = sy;
    }
}

} // namespace

void PlayerFlightSparkle(int A)
{
    sparkleAround(Player[A]);
}

void PlayerSlideMovementX(int A)
{
    tracePlayerPhase("PlayerSlideMovementX", A);

    Player_t& p = Player[A];
    Location_t& loc = p.Location;

    if (p.SlopeBlock < 1)
    {
        if (loc.SpeedY == 0 || p.StandingOnNPC != 0)
        {
            if (loc.SpeedX > 0.2)
                loc.SpeedX -= 0.1;
            else if (loc.SpeedX < -0.2)
                loc.SpeedX += 0.1;
            else
            {
                loc.SpeedX = 0;
                p.Sliding = false;
            }
        }
    }
    else
    {
        const Block_t& b = Block[p.SlopeBlock];
        if (b.Location.Width != 0)
        {
            const double c = (1 / (b.Location.Width / b.Location.Height)) * 0.1 * BlockSlope[b.Type];
            if ((c > 0 && loc.SpeedX < 0) || (c < 0 && loc.SpeedX > 0))
                loc.SpeedX += c * 2;
            else
                loc.SpeedX += c;
        }
    }

    if (loc.SpeedX > 11)
        loc.SpeedX = 11;
    if (loc.SpeedX < -11)
        loc.SpeedX = -11;

    if (p.Controls.Jump || p.Controls.AltJump)
        p.Sliding = false;
}

void PlayerCockpitMovementX(int A)
{
    tracePlayerPhase("PlayerCockpitMovementX", A);

    Player_t& p = Player[A];

    if (p.Ducking)
        UnDuck(p);

    // The NPC contact sets it again each frame the player stands on the steerable platform.
    p.Driving = false;

    if (p.StandingOnNPC > 0)
    {
        NPC_t& n = NPC[p.StandingOnNPC];
        n.Special4 = 1;
        if (p.Controls.Left)
            n.Special4 |= 2;
        else if (p.Controls.Right)
            n.Special4 |= 4;
        if (p.Controls.Up)
            n.Special4 |= 8;
        else if (p.Controls.Down)
            n.Special4 |= 16;
    }

    p.Location.SpeedX = 0;
}

namespace
{

// How fast this player walks now: slower uphill, a little faster downhill;
// statue form ignores the slope; characters 3 and 4 are slower and faster;
// water slows.
float walkSpeedVar(const Player_t& p)
{
    const Location_t& loc = p.Location;
    const int c = p.Character;
    // Slopes: slower uphill, a little faster downhill.
    float speedVar = 1.0f;
    if (p.SlopeBlock > 0)
    {
        const Block_t& b = Block[p.SlopeBlock];
        if (b.Location.Width != 0)
        {
            const double r = b.Location.Height / b.Location.Width;
            const int slope = BlockSlope[b.Type];
            double v;
            if ((loc.SpeedX > 0 && slope == -1) || (loc.SpeedX < 0 && slope == 1))
                v = 1 - r * 0.5;
            else if (p.Sliding)
                v = 1;
            else
                v = 1 + r * 0.5 * 0.5;
            speedVar = static_cast<float>(v);
        }
    }

    // Statue form ignores the slope; characters 3 and 4 are slower and faster.
    if (p.Statue)
        speedVar = 1.0f;
    if (c == 3)
        speedVar *= 0.93f;
    else if (c == 4)
        speedVar *= 1.07f;

    // Water.
    if (p.Wet > 0)
    {
        if (onGround(p))
            speedVar *= 0.25f;
        else
            speedVar *= 0.5f;
    }
    return speedVar;
}

// A ducking swimmer off the ground stands up; then ducking by the button.
void duckByInput(Player_t& p)
{
    Location_t& loc = p.Location;
    const Controls_t& keys = p.Controls;
    const int c = p.Character;
    // A ducking swimmer off the ground stands up.
    if (p.Ducking && p.Swimming && loc.SpeedY != 0 && p.SlopeBlock == 0 && p.StandingOnNPC == 0)
        UnDuck(p);

    // Ducking. Character 5 keeps its pose in the air and during a stab.
    const bool airborne = loc.SpeedY != 0 && p.SlopeBlock == 0 && p.StandingOnNPC == 0;
    if (!(c == 5 && (airborne || p.ThrowCooldown != 0)))
    {
        const bool smallChar12 = c == 1 || c == 2;
        const bool blocked =
            p.SpinJump || p.Statue || p.ClimbTimer != 0 || p.Sliding ||
            (p.SlopeBlock > 0 && p.Mount == 0 && !p.Swimming && smallChar12 && p.GrabTime < 1) ||
            (p.Swimming && smallChar12 && airborne && p.Mount != 1) || p.Fairy || p.RidingShell || p.Driving;
        if (!keys.Down || blocked)
        {
            if (p.Ducking)
                UnDuck(p);
        }
        else
        {
            p.Bumped = false;
            if (p.Mount == 2)
            {
                // the vehicle has no duck
            }
            else if (p.Mount == 3)
            {
                if (!p.Ducking)
                {
                    loc.Y += loc.Height;
                    loc.Height = 31;
                    loc.Y -= loc.Height;
                    p.Ducking = true;
                }
            }
            else if (smallChar12 && (p.State < 2 || p.HoldingNPC > 0))
            {
                // Small or carrying: only on a boot, and always with big character 1's sizes.
                if (p.Mount == 1 && !p.Ducking && p.SwipeTimer == 0)
                {
                    p.Ducking = true;
                    loc.Height = Physics.DuckHeight[1][2];
                    loc.Y += Physics.HitboxHeight[1][2] - Physics.DuckHeight[1][2];
                }
            }
            else if (!p.Ducking && p.SwipeTimer == 0)
            {
                if (c == 5)
                    p.Char5Counter = 0;
                p.Ducking = true;
                loc.Y += loc.Height;
                loc.Height = Physics.DuckHeight[c][p.State];
                loc.Y -= loc.Height;
            }
        }
    }
}

// Walking input.
void walkInput(Player_t& p, float speedVar, float speedFactor)
{
    Location_t& loc = p.Location;
    const Controls_t& keys = p.Controls;
    const int c = p.Character;
    const float walk = Physics.WalkSpeedLimit;
    const double walkVar = static_cast<double>(walk * speedVar);
    const double walkVarTop = static_cast<double>(walk * speedVar * speedFactor);
    const double sv = static_cast<double>(speedVar);

    const bool grounded = loc.SpeedY == 0 || p.StandingOnNPC != 0 || p.SlopeBlock != 0;
    const bool inputIgnored = (p.Ducking || p.GrabTime != 0) && grounded && p.Mount != 1;

    if (keys.Left && !inputIgnored)
    {
        p.Bumped = false;
        if (keys.Run || loc.SpeedX > -walkVar || c == 5)
        {
            if (loc.SpeedX > -walkVarTop)
            {
                loc.SpeedX += charAdjust(c, 0.0175);
                loc.SpeedX += sv * -0.1;
            }
            else
            {
                loc.SpeedX += charAdjust(c, 0.00875);
                loc.SpeedX += (c == 5) ? sv * -0.025 : sv * -0.05;
            }

            // Turning round skids.
            if (loc.SpeedX > 0)
            {
                loc.SpeedX -= 0.18;
                loc.SpeedX += charAdjust(c, 0.0522);
                if (SuperSpeed)
                    loc.SpeedX *= 0.95;
            }
        }
        if (SuperSpeed && keys.Run)
            loc.SpeedX -= 0.1;
    }
    else if (keys.Right && !inputIgnored)
    {
        p.Bumped = false;
        if (keys.Run || loc.SpeedX < walkVar || c == 5)
        {
            if (loc.SpeedX < walkVarTop)
            {
                loc.SpeedX -= charAdjust(c, 0.0175);
                loc.SpeedX += sv * 0.1;
            }
            else
            {
                loc.SpeedX -= charAdjust(c, 0.00875);
                loc.SpeedX += (c == 5) ? sv * 0.025 : sv * 0.05;
            }

            if (loc.SpeedX < 0)
            {
                loc.SpeedX += 0.18;
                loc.SpeedX -= charAdjust(c, 0.0522);
                if (SuperSpeed)
                    loc.SpeedX *= 0.95;
            }
        }
        if (SuperSpeed && keys.Run)
            loc.SpeedX += 0.1;
    }
    else
    {
        if (loc.SpeedY == 0 || p.StandingOnNPC != 0 || p.SlopeBlock > 0 || p.Swimming)
        {
            if (loc.SpeedX > 0)
                loc.SpeedX += sv * -0.07;
            else if (loc.SpeedX < 0)
                loc.SpeedX += sv * 0.07;

            if (c == 2)
                loc.SpeedX *= 1.003;
            else if (c == 3)
                loc.SpeedX *= 1.0015;
            else if (c == 4)
                loc.SpeedX *= 0.9985;

            if (SuperSpeed)
                loc.SpeedX *= 0.95;
        }

        if (loc.SpeedX > -0.18 && loc.SpeedX < 0.18)
        {
            p.Bumped = false;
            loc.SpeedX = 0;
        }
    }
}

// The hard limit, then the walk and run caps.
void capSpeed(Player_t& p, float speedVar)
{
    Location_t& loc = p.Location;
    const Controls_t& keys = p.Controls;
    const int c = p.Character;
    const float walk = Physics.WalkSpeedLimit;
    const float run = Physics.RunSpeedLimit;
    const double walkVar = static_cast<double>(walk * speedVar);
    const double sv = static_cast<double>(speedVar);
    // Hard limit.
    if (loc.SpeedX < -16)
        loc.SpeedX = -16;
    else if (loc.SpeedX > 16)
        loc.SpeedX = 16;

    // Speed caps. A cannon exit keeps its speed until it drops inside the run cap.
    const double runVar = static_cast<double>(run * speedVar);
    if (p.MoveFlag != 0 && loc.SpeedX > -runVar && loc.SpeedX < runVar)
        p.MoveFlag = 0;

    if (p.MoveFlag == 0 && (keys.Run || c == 5))
    {
        if (!SuperSpeed)
        {
            if (loc.SpeedX >= runVar)
                loc.SpeedX = runVar;
            else if (loc.SpeedX <= -runVar)
                loc.SpeedX = -runVar;
        }
    }
    else
    {
        if (loc.SpeedX > walk + sv * 0.1)
            loc.SpeedX -= 0.1;
        else if (loc.SpeedX < -walk - sv * 0.1)
            loc.SpeedX += 0.1;
        else if (std::fabs(loc.SpeedX) > walkVar)
            loc.SpeedX = (loc.SpeedX > 0) ? walkVar : -walkVar;
    }
}

// The flying boot always flies; only the mount creature has wings; the
// unlimited flight cheat.
void flightStates(Player_t& p)
{
    // The flying boot always flies.
    if (flyingBoot(p))
    {
        p.Flying = true;
        p.FlightTimer = 1000;
    }

    if (p.Mount != 3)
        p.MountHasWings = false;

    // Unlimited flight cheat.
    if (FlyForever && !p.PoundFlags.GroundPound)
    {
        if (p.Mount == 3)
            p.MountHasWings = true;
        if (p.State == 4 || p.State == 5 || (p.Mount == 3 && p.MountHasWings) || flyingBoot(p))
            p.Flying = true;
        else
        {
            p.Flying = false;
            p.MayFly = false;
            p.FlightTimer = 0;
            p.MountHasWings = false;
        }
    }
}

// Run meter of the flying states.
void runMeter(Player_t& p)
{
    const Location_t& loc = p.Location;
    const int c = p.Character;
    const float run = Physics.RunSpeedLimit;
    if ((p.State == 4 || p.State == 5) && p.Wet == 0)
    {
        const double s = std::fabs(loc.SpeedX);
        // kept: character 3's top speed (6 x 0.93) is just short of the run
        // speed, so it counts as fast a little earlier
        const bool fast = s >= run || (c == 3 && s >= 5.579);
        const bool airNoFlight = loc.SpeedY != 0 && !p.Flying && p.StandingOnNPC == 0 && p.SlopeBlock < 1;
        if (airNoFlight)
        {
            if (!fast)
                p.RunCharge -= 0.3f;
        }
        else if (fast)
            p.RunCharge += 1.0f;
        else
            p.RunCharge -= 0.3f;

        const float full = runMeterFull(c);
        if (p.RunCharge >= full)
        {
            p.RunCharge = full;
            p.MayFly = true;
        }
        else
        {
            p.MayFly = false;
            if (p.RunCharge < 0)
                p.RunCharge = 0;
        }
    }
}

// Flight timer; landing ends a flight at once.
void flightTimer(Player_t& p)
{
    const Location_t& loc = p.Location;
    if (loc.SpeedY == 0 || p.StandingOnNPC != 0 || p.SlopeBlock > 0)
        p.FlightTimer = 1;
    if (p.FlightTimer >= 2)
        p.FlightTimer -= 1;
    else if (p.FlightTimer == 1)
    {
        p.Flying = false;
        p.FlightTimer = 0;
    }
}

} // namespace

void PlayerMovementX(int A, float& speedFactor)
{
    tracePlayerPhase("PlayerMovementX", A);

    Player_t& p = Player[A];
    const float speedVar = walkSpeedVar(p);
    duckByInput(p);
    // Top-speed factor, read by the block contact.
    speedFactor = (p.Character == 5) ? 0.95f : 1.0f;
    walkInput(p, speedVar, speedFactor);
    capSpeed(p, speedVar);
    flightStates(p);
    runMeter(p);
    flightTimer(p);
}

namespace
{

// The NPC under the feet (slot 0, a scratch record, when none).
inline NPC_t& npcUnderFeet(const Player_t& p)
{
    return NPC[p.StandingOnNPC];
}

// Whether AltJump starts a spin jump rather than a plain jump for this player now.
bool altJumpSpins(const Player_t& p)
{
    if (p.SwimExitTimer > 0)
        return false;
    const bool spinner = p.Character == 1 || p.Character == 2 || p.Character == 4;
    if (p.RidingShell)
        return spinner || (p.Character == 3 && g_config.fix_char3_escape_shell_surf);
    return spinner && !g_config.disable_spin_jump;
}

// The hold phase of a jump: each frame the button stays held the rise is
// renewed, faster runs jumping higher. `extraCut`: beyond 40 frames of force
// the jump is cut by 4 instead of tapering (only for the plain jump).
void jumpHold(Player_t& p, double s, bool extraCut)
{
    p.Location.SpeedY = Physics.JumpSpeed - s * 0.2;
    if (p.JumpForce > 20)
    {
        if (!extraCut || p.JumpForce <= 40)
            p.Location.SpeedY += (20 - p.JumpForce) * 0.2;
        else
            p.Location.SpeedY -= 4;
    }
}

// The NPC a player jumps off lends it nothing when the player jumps: its speed
// is taken back out (not from type 91, nor while NPCs are frozen).
void jumpOffNPC(Player_t& p)
{
    if (p.StandingOnNPC > 0 && !FreezeNPCs && NPC[p.StandingOnNPC].Type != NpcType::BuriedItem)
        p.Location.SpeedX -= NPC[p.StandingOnNPC].Location.SpeedX;
}

// A walking player in a boot, resting on the ground (its vertical speed is
// `restSpeed` there, or it stands on a slope or an NPC), hops `hopSpeed` up
// from the ground's own speed when it walks with the ground's motion, and
// bumps (sound 10) when it walks against it.
void bootHop(Player_t& p, double restSpeed, double hopSpeed)
{
    Location_t& loc = p.Location;
    const Controls_t& keys = p.Controls;
    if (!keys.Left && !keys.Right)
        return;
    const NPC_t& n = npcUnderFeet(p);
    const bool resting = loc.SpeedY == restSpeed || p.SlopeBlock > 0 ||
                         (p.StandingOnNPC != 0 && loc.Y + loc.Height >= n.Location.Y - n.Location.SpeedY);
    if (!resting)
        return;
    const double rel = loc.SpeedX - n.Location.SpeedX - n.ConveyorSpeed;
    bool hop;
    if (keys.Left)
        hop = rel <= 0;
    else
        hop = rel >= 0;
    if (hop)
        loc.SpeedY = n.Location.SpeedY - hopSpeed;
    else
        PlaySoundSpatial(Sfx::Skid, loc);
    p.MountState = 1;
}

// Boot hops.
void bootHops(Player_t& p)
{
    Location_t& loc = p.Location;
    const Controls_t& keys = p.Controls;
    if (p.Mount == 1)
    {
        bootHop(p, 0, 4.1);

        if (loc.SpeedY < -4.1 || loc.SpeedY > 4.1)
            p.MountState = 0;
        else if (keys.Jump && p.MountState == 1 && p.JumpReleased)
        {
            loc.SpeedY = 0;
            p.CharSwitchFlag = true;
        }
    }
}

// Character 3's float is renewed on the ground, in a jump or on a vine.
void renewChar3Float(Player_t& p)
{
    const Location_t& loc = p.Location;
    if ((loc.SpeedY == 0 || p.JumpForce > 0 || p.ClimbTimer > 0) && p.FloatTime == 0)
        p.CanFloat = true;
    if (p.Wet > 0 || p.Swimming)
        p.CanFloat = false;
}

// Take-off with a full run meter.
void takeOffWithFullMeter(Player_t& p)
{
    const int c = p.Character;
    p.JumpForce = 30;
    if (c == 2)
        p.JumpForce += 3;
    if (p.SpinJump)
        p.JumpForce -= 6;
    p.MayFly = false;
    p.RunCharge = 0;
    p.Flying = true;
    p.FlightTimer = (c == 2) ? 300 : 320;
    if (c == 3)
    {
        // character 3 floats instead of flying
        p.FlightTimer = 0;
        p.RunCharge = 80;
        p.Flying = false;
        p.JumpForce = 70;
        p.CanFloat = true;
        p.FloatJumpStart = true;
    }
}

// The jump button (and AltJump when it does not spin).
void jumpButton(Player_t& p, bool spins)
{
    Location_t& loc = p.Location;
    const Controls_t& keys = p.Controls;
    const int c = p.Character;
    const double jumpSpeed = Physics.JumpSpeed;
    if (keys.Jump || (keys.AltJump && p.AltJumpReleased && !spins))
    {
        const double s = std::fabs(loc.SpeedX);
        if (p.RidingShell)
        {
            NPC_t& shell = npcUnderFeet(p);
            if (shell.Location.SpeedY == 0 || shell.SlopeBlock > 0)
            {
                if (p.JumpReleased)
                {
                    PlaySoundSpatial(Sfx::Spin, loc);
                    p.JumpForce = static_cast<int>(Physics.JumpFrames * 0.6);
                    shell.Location.SpeedY = jumpSpeed * 0.9;
                }
            }
            else if (p.JumpForce >= 1)
                shell.Location.SpeedY = jumpSpeed * 0.9;
        }
        else
        {
            const bool mayJump = p.ClimbTimer > 0 || loc.SpeedY == 0 || p.StandingOnNPC != 0 || MultiHop ||
                                 p.SlopeBlock > 0 || (loc.SpeedY > 0 && p.SwimExitTimer > 0);
            if (p.JumpReleased && mayJump)
            {
                PlaySoundSpatial(Sfx::Jump, loc);
                loc.SpeedY = jumpSpeed - s * 0.2;
                p.JumpForce = Physics.JumpFrames;
                if (c == 4 && (p.State == 4 || p.State == 5) && !p.SpinJump)
                    p.AirJumpReady = true;
                if (c == 2)
                    p.JumpForce += 3;
                if (p.SpinJump)
                    p.JumpForce -= 6;
                jumpOffNPC(p);
                p.StandingOnNPC = 0;

                if (p.MayFly)
                    takeOffWithFullMeter(p);
            }
            else if (p.JumpForce >= 1)
                jumpHold(p, s, true);
            else if (p.Flying && loc.SpeedY > jumpSpeed * 0.5)
            {
                // a flap
                loc.SpeedY -= 1;
                p.PoundFlags.CanPound = true;
                if (p.MountHasWings || flyingBoot(p))
                    PlaySoundSpatial(Sfx::Tongue, loc);
            }
        }
        p.JumpReleased = false;
    }
    else
        p.JumpReleased = true;
}

// A jump leaves the slope; the double jump is only kept in the air.
void jumpLeavesGround(Player_t& p)
{
    const Location_t& loc = p.Location;
    if (p.JumpForce > 0)
        p.SlopeBlock = 0;

    // The double jump is only kept in the air.
    if (p.SpinJump || (p.State != 4 && p.State != 5) || p.StandingOnNPC > 0 || p.SlopeBlock > 0 ||
        loc.SpeedY == 0)
        p.AirJumpReady = false;
}

// Character 4's double jump.
void char4AirJump(Player_t& p)
{
    Location_t& loc = p.Location;
    const Controls_t& keys = p.Controls;
    const double jumpSpeed = Physics.JumpSpeed;
    if (p.AirJumpReady && p.JumpForce == 0 && loc.SpeedY != 0 && p.SlopeBlock == 0 && p.StandingOnNPC == 0 &&
        p.Wet == 0 && p.ClimbTimer == 0 && !p.Swimming && !p.Fairy && !p.Flying && keys.Jump && p.JumpFlag)
    {
        PlaySoundSpatial(Sfx::Jump, loc);
        loc.SpeedY = jumpSpeed;
        p.JumpForce = 10;
        p.AirJumpReady = false;

        Location_t box;
        box.Width = EffectWidth[EffectType::Sparkle];
        box.Height = EffectHeight[EffectType::Sparkle];
        box.X = loc.X;
        box.Y = loc.Y + loc.Height - EffectHeight[EffectType::Sparkle] * 0.5 + loc.SpeedY;
        for (int i = 0; i < 10; i++)
        {
            const int e = NewEffect(EffectType::Sparkle, box, 1, 0, ShadowMode);
            const double sx = dRand() * 3 - 1.5;
            const double sy = dRand() * 0.5 + (1.5 - std::fabs(sx)) * 0.5;
            if (e > 0)
            {
                Effect[e].Location.SpeedX = sx - loc.SpeedX * 0.2;
                Effect[e].Location.SpeedY = sy;
            }
        }
    }
}

// Riding a shell.
void rideShell(Player_t& p)
{
    const Location_t& loc = p.Location;
    if (p.RidingShell)
    {
        if (p.Mount != 0)
            p.RidingShell = false;

        NPC_t& shell = npcUnderFeet(p);
        if (iRand(10) > 2)
        {
            const double bottom = loc.Y + loc.Height;
            const double y = bottom - 2 + (shell.Location.Height - 8) * dRand() + 4;
            const double x = loc.X - 4 + (loc.Width - 8) * dRand() + 4 - p.Direction * 8;
            const int e = NewEffect(EffectType::Sparkle, newLoc(x, y), 1, 0, ShadowMode);
            const int frame = iRand(3);
            if (e > 0)
            {
                Effect[e].Frame = frame;
                Effect[e].Location.SpeedY = ((bottom + shell.Location.Height * 0.03125) - y + 12) * 0.05;
            }
        }

        if (shell.Wet == 2)
        {
            if (shell.Type == NpcType::SurfShell)
                shell.Special4 = 1;
            shell.Location.SpeedY += -Physics.NPCGravityNow * 1.5;
        }
    }
}

// The spin jump.
void spinJumpButton(Player_t& p, bool spins)
{
    Location_t& loc = p.Location;
    const Controls_t& keys = p.Controls;
    const int c = p.Character;
    const double jumpSpeed = Physics.JumpSpeed;
    if (!keys.AltJump || !spins)
        p.AltJumpReleased = true;
    else
    {
        const double s = std::fabs(loc.SpeedX);
        const bool mayJump =
            p.ClimbTimer > 0 || loc.SpeedY == 0 || p.StandingOnNPC != 0 || p.SlopeBlock > 0 || MultiHop;
        if (p.AltJumpReleased && mayJump)
        {
            if (!p.Ducking)
            {
                p.SlopeBlock = 0;
                p.SpinThrowDir = p.Direction;
                loc.SpeedY = jumpSpeed - s * 0.2;
                p.JumpForce = Physics.JumpFrames;
                if (c == 2)
                    p.JumpForce += 3;
                jumpOffNPC(p);
                PlaySoundSpatial(Sfx::Spin, loc);
                p.JumpForce -= 6;
                p.SpinFrame = (p.Direction == 1) ? 0 : 6;
                p.SpinJump = true;

                if (p.RidingShell)
                {
                    const NPC_t& shell = npcUnderFeet(p);
                    p.RidingShell = false;
                    loc.SpeedX = shell.Location.SpeedX + shell.ConveyorSpeed * 0.8;
                    p.JumpForce = 0;
                    if (g_config.disable_spin_jump)
                        p.SpinJump = false;
                }

                p.StandingOnNPC = 0;

                if (p.MayFly)
                {
                    p.JumpForce = 30;
                    if (c == 2)
                        p.JumpForce += 3;
                    if (p.SpinJump)
                        p.JumpForce -= 6;
                    p.MayFly = false;
                    p.RunCharge = 0;
                    p.Flying = true;
                    p.FlightTimer = 150;
                }
            }
        }
        else if (p.JumpForce >= 1)
            jumpHold(p, s, false);
        else if (p.Flying && loc.SpeedY > jumpSpeed * 0.5)
        {
            loc.SpeedY -= 1;
            p.PoundFlags.CanPound = true;
            if (p.MountHasWings)
                PlaySoundSpatial(Sfx::Tongue, loc);
        }
        p.AltJumpReleased = false;
    }
}

// Landing ends a spin; mounts never spin. Jump force runs out, or ends when
// both buttons are let go.
void endSpinAndJumpForce(Player_t& p)
{
    const Controls_t& keys = p.Controls;
    if (onGround(p) && p.SpinJump)
    {
        p.SpinJump = false;
        p.SwipeTimer = 0;
    }
    if (p.Mount != 0)
        p.SpinJump = false;

    // Jump force runs out, or ends when both buttons are let go.
    if (!keys.Jump && !keys.AltJump)
        p.JumpForce = 0;
    if (p.JumpForce > 0)
        p.JumpForce -= 1;
    if (p.JumpForce > 0)
        p.ClimbTimer = 0;
}

// Quicksand: slow rise, slower sink.
void quicksand(Player_t& p)
{
    Location_t& loc = p.Location;
    if (p.SwimExitTimer > 1)
    {
        p.Sliding = false;
        if (loc.SpeedY < -0.7)
        {
            loc.SpeedY = -0.7;
            p.JumpForce -= 1;
        }
        else if (loc.SpeedY < 0)
        {
            loc.SpeedY += 0.1;
            p.JumpForce = 0;
        }
        if (loc.SpeedY >= 0.1)
            loc.SpeedY = 0.1;
        loc.Y += loc.SpeedY;
    }
}

// Gravity.
void fall(Player_t& p)
{
    Location_t& loc = p.Location;
    const Controls_t& keys = p.Controls;
    const int c = p.Character;
    const double gravity = Physics.Gravity;
    if (p.ClimbTimer == 0 && p.NoGravity == 0)
    {
        loc.SpeedY += (c == 2) ? gravity * 0.9 : gravity;

        if (p.HoldingNPC > 0 && (NPC[p.HoldingNPC].Type == NpcType::LiftingItem ||
                                 NPC[p.HoldingNPC].Type == NpcType::LiftingShooter))
        {
            if (!keys.Jump && !keys.AltJump)
                NPC[p.HoldingNPC].Special = 0;
            else
            {
                loc.SpeedY -= (c == 2) ? gravity * 0.8 * 0.9 : gravity * 0.8;
                const double cap = static_cast<double>(Physics.Gravity * 3.0f);
                if (loc.SpeedY > cap)
                    loc.SpeedY = cap;
            }
        }

        if (loc.SpeedY > Physics.MaxFallSpeed)
            loc.SpeedY = Physics.MaxFallSpeed;
    }
    else if (p.NoGravity != 0)
        p.NoGravity -= 1;
}

// Character 3 starts a float with a fresh press in the air, and floats on a
// wave while a button is held.
void char3Float(Player_t& p)
{
    Location_t& loc = p.Location;
    const Controls_t& keys = p.Controls;
    // Character 3 starts a float with a fresh press in the air.
    if (p.Wet == 0 && !p.Swimming)
    {
        if (onGround(p) || p.Flying)
            p.CanFloat = true;
        else if (p.CanFloat && p.JumpForce == 0 &&
                 ((keys.Jump && p.FloatButtonState) || (keys.AltJump && loc.SpeedY > 0)))
        {
            if (p.State == 4 || p.State == 5)
            {
                p.FloatTime = 100;
                p.FloatJumpStart = true;
            }
            else
                p.FloatTime = 65;
            p.FloatWobbleDir = 1;
            p.FloatSpeed = (std::fabs(loc.SpeedY) > 0.5) ? 0.5f : static_cast<float>(loc.SpeedY);
            p.CanFloat = false;
        }
    }

    if (p.FloatJumpStart && p.FloatTime == 0 && loc.SpeedY >= 0)
        p.FloatJumpStart = false;
    if (p.CanFloat)
        p.FloatTime = 0;

    // The float wave.
    if (p.FloatTime > 0)
    {
        if ((!keys.Jump && !keys.AltJump) || p.ClimbTimer > 0)
            p.FloatTime = 0;
        else
        {
            p.FloatTime -= 1;
            p.FloatSpeed = static_cast<float>(p.FloatSpeed + p.FloatWobbleDir * 0.1);
            if (p.FloatSpeed > 0.8f)
                p.FloatWobbleDir = -1;
            if (p.FloatSpeed < -0.8f)
                p.FloatWobbleDir = 1;
            loc.SpeedY = p.FloatSpeed;
            if (p.FloatTime == 0 && loc.SpeedY == 0)
                loc.SpeedY = 0.1;
        }
    }
}

// Slow fall of the flying power-ups while a jump button is held.
void slowFall(Player_t& p)
{
    Location_t& loc = p.Location;
    const Controls_t& keys = p.Controls;
    const int c = p.Character;
    const double gravity = Physics.Gravity;
    if ((p.State == 4 || p.State == 5 || p.MountHasWings || flyingBoot(p)) && (keys.Jump || keys.AltJump) &&
        c != 5 && !p.PoundFlags.GroundPound && p.SlopeBlock == 0)
    {
        double limit;
        if (c == 3)
            limit = static_cast<double>(Physics.Gravity * 10.0f);
        else if (c == 4)
            limit = gravity * 7.5;
        else
            limit = static_cast<double>(Physics.Gravity * 5.0f);

        if (loc.SpeedY > limit)
        {
            if (p.RidingShell)
            {
                NPC_t& shell = npcUnderFeet(p);
                const double shellCap = static_cast<double>(Physics.Gravity * 5.0f);
                if (shell.Location.SpeedY > shellCap)
                    shell.Location.SpeedY = shellCap;
            }
            else
                loc.SpeedY = limit;

            if ((p.MountHasWings || (!p.MayFly && !p.Flying)) && !(p.Mount == 3 && p.Flying))
            {
                if (iRand(10) == 0)
                    sparkleAround(p);
            }
        }
    }
}

} // namespace

void PlayerMovementY(int A)
{
    tracePlayerPhase("PlayerMovementY", A);

    Player_t& p = Player[A];
    bootHops(p);
    // Leaving the boot or the mount creature.
    if ((p.Mount == 1 || p.Mount == 3) && p.Controls.AltJump && p.AltJumpReleased)
        PlayerDismount(A);
    renewChar3Float(p);
    // read once: riding a shell changes it, the spin jump button still goes by it
    const bool spins = altJumpSpins(p);
    jumpButton(p, spins);
    jumpLeavesGround(p);
    char4AirJump(p);
    rideShell(p);
    spinJumpButton(p, spins);
    endSpinAndJumpForce(p);
    quicksand(p);
    fall(p);
    if (p.Character == 3)
        char3Float(p);
    slowFall(p);
}

void PlayerSwimMovementY(int A)
{
    tracePlayerPhase("PlayerSwimMovementY", A);

    Player_t& p = Player[A];
    Location_t& loc = p.Location;
    const Controls_t& keys = p.Controls;
    const double jumpSpeed = Physics.JumpSpeed;
    // One frame of water gravity from rest: a resting boot has exactly this speed.
    const double waterGravity = Physics.Gravity * 0.1;
    const bool char12 = p.Character == 1 || p.Character == 2;

    // 1.
    if ((p.Mount == 1 || p.Mount == 3) && keys.AltJump && p.AltJumpReleased)
        PlayerDismount(A);

    // 2.
    if (p.Ducking && char12 && p.StandingOnNPC == 0 && p.SlopeBlock == 0 && loc.SpeedY != 0 && p.Mount != 1)
        UnDuck(p);

    // 3. Water gravity.
    loc.SpeedY += waterGravity;
    if (loc.SpeedY >= 3)
        loc.SpeedY = 3;

    // 4. Small boot hops on the bottom.
    if (p.Mount == 1)
    {
        bootHop(p, waterGravity, 1.1);
        // kept: under water the hop's mount state is cleared at once
        p.MountState = 0;
    }

    // 5.
    if (p.SwimStrokeTimer > 0)
        p.SwimStrokeTimer -= 1;

    // 6. A stroke on each fresh press; a boot only strokes off the ground.
    const bool bootInOpenWater =
        p.Mount == 1 && loc.SpeedY != waterGravity && p.SlopeBlock == 0 && p.StandingOnNPC == 0;
    const bool freshPress = (keys.Jump && p.JumpReleased) || (keys.AltJump && p.AltJumpReleased);
    if (p.SwimStrokeTimer == 0 && !bootInOpenWater && freshPress)
    {
        if (p.Ducking && char12 && p.Mount != 1)
            UnDuck(p);
        if (p.SlopeBlock != 0)
            loc.SpeedY = 0;
        p.ClimbTimer = 0;
        if (p.StandingOnNPC != 0)
        {
            loc.SpeedY = npcUnderFeet(p).Location.SpeedY;
            p.StandingOnNPC = 0;
        }
        p.SwimStrokeTimer = 15;

        if (!keys.Down)
        {
            if (p.Mount == 1)
                loc.SpeedY = jumpSpeed;
            else if (keys.Up)
                loc.SpeedY += jumpSpeed * 0.5;
            else
                loc.SpeedY += jumpSpeed * 0.4;
        }
        else if (loc.SpeedY >= jumpSpeed * 0.2)
        {
            loc.SpeedY += jumpSpeed * 0.2;
            if (loc.SpeedY < jumpSpeed * 0.2)
                loc.SpeedY = jumpSpeed * 0.2;
        }

        if (loc.SpeedY > 0)
            loc.SpeedY = jumpSpeed * 0.2;

        PlaySoundSpatial(Sfx::Wings, loc);
    }

    // 7.
    p.JumpReleased = !keys.Jump;
    p.AltJumpReleased = !keys.AltJump;

    // 8. Upward caps.
    if (keys.Up)
    {
        if (loc.SpeedY < -4)
            loc.SpeedY = -4;
    }
    else if (loc.SpeedY < -3)
        loc.SpeedY = -3;
}
