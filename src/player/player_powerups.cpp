// What the power-up states do: fire and ice balls, the heavy throws of state
// 6, the tail swipe of the flying states, character 5's bombs and beam, the
// mount creature's ground pound and the statue form.

#include "globals/npc_types.h"
#include "player/player_update.h"

#include "config/config.h"
#include "gameplay/sound.h"
#include "globals/physics.h"
#include "mechanics/layer_registry.h"
#include "npc/npc_queues.h"
#include "npc/npc_rules.h"
#include "player/player.h"

#include <cmath>

namespace
{

// Throws are skipped above this many NPCs, leaving room for what they hit.
constexpr int THROW_NPC_LIMIT = 4899;

inline bool onGround(const Player_t& p)
{
    // A slope or an NPC underfoot counts as ground even while SpeedY is non-zero, as on a moving
    // platform.
    return p.Location.SpeedY == 0 || p.SlopeBlock > 0 || p.StandingOnNPC != 0;
}

// The NPC the player stands on, when it is an ordinary NPC slot.
const NPC_t* standingNPC(const Player_t& p)
{
    // Values outside 1..numNPCs give null, although onGround accepts any non-zero StandingOnNPC.
    // Callers must therefore test the pointer separately.
    if (p.StandingOnNPC > 0 && p.StandingOnNPC <= numNPCs)
        return &NPC[p.StandingOnNPC];
    return nullptr;
}

double standingSpeedY(const Player_t& p)
{
    // Throws inherit the platform's vertical speed when there is one, and otherwise the player's
    // own.
    const NPC_t* s = standingNPC(p);
    return s ? s->Location.SpeedY : p.Location.SpeedY;
}

// A fresh projectile record of `type` sized from its traits, or 0 when the
// array is full.
int newProjectile(int A, int type)
{
    const int n = spawnNPC();
    if (n == 0)
        return 0;
    NPC_t& npc = NPC[n];
    // Type has to be set before the size is read below, because the traits are looked up through
    // it.
    npc.Type = type;
    npc.Active = true;
    npc.SparedPlayer = static_cast<uint8_t>(A);
    npc.Shadow = ShadowMode;
    npc.Projectile = true;
    npc.Location.Height = npc->Height;
    npc.Location.Width = npc->Width;
    return n;
}

} // namespace

// Looks for a live boomerang whose Special5 holds this player's slot, which PlayerThrowHeavy
// stores there. Characters other than 4 return false at once.
bool PlayerChar4HeavyOut(int A)
{
    if (Player[A].Character != 4)
        return false;
    for (auto it = NPCQueues::Active.begin(); it != NPCQueues::Active.end(); ++it)
    {
        const int k = *it;
        if (NPC[k].Type == NpcType::Boomerang && NPC[k].Special5 == A)
            return true;
    }
    return false;
}

void PlayerThrowBall(int A)
{
    Player_t& p = Player[A];
    // Recorded before the capacity check, so a spinning player gets one attempt per turn: PowerUps
    // calls again only once Direction differs from SpinThrowDir.
    if (p.SpinJump)
        p.SpinThrowDir = p.Direction;
    if (numNPCs > THROW_NPC_LIMIT)
        return;
    if (!p.SpinJump)
        p.FrameCount = 110;

    const bool ice = p.State == 7;
    const int n = newProjectile(A, ice ? 265 : 13);
    if (n == 0)
        return;
    NPC_t& ball = NPC[n];
    const int c = p.Character;
    ball.Location.X = p.Location.X + Physics.GrabOffsetX[c][p.State] * p.Direction + 4;
    ball.Location.Y = p.Location.Y + Physics.GrabOffsetY[c][p.State];
    ball.TimeLeft = 100;
    ball.Location.SpeedY = 20;
    ball.SpareTimer = 100;
    ball.Special = c;
    ball.TypeParam = static_cast<uint8_t>(c);

    // A held ball needs both links, HoldingNPC on the player and CarrierPlayer on the ball. While
    // character 3 holds a fireball, PowerUps also stops the throw cooldown.
    if ((c == 3 || c == 4) && p.Mount == 0 && p.Controls.AltRun)
    {
        p.HoldingNPC = n;
        ball.CarrierPlayer = static_cast<uint8_t>(A);
    }
    syncLayers_NPC(n);
    CheckSectionNPC(n);

    // PowerUps takes 1 off per call, or 5 with FlameThrower, so character 2's 35 lasts 35 calls or
    // 7, counting the call that throws.
    p.ThrowCooldown = c == 2 ? 35 : c == 3 ? 40 : c == 4 ? 25 : 30;
    ball.Location.SpeedX = 5 * p.Direction + p.Location.SpeedX / 3.5;

    const NPC_t* under = standingNPC(p);
    const double upSpeed = ice ? -8 : -6;
    if (ice)
    {
        ball.Special = 1;
        ball.Location.SpeedY = 5;
    }
    else
    {
        if (c == 2)
            ball.Location.SpeedX *= 0.85;
        if (c == 2)
            ball.Frame = 4;
        else if (c == 3)
            ball.Frame = 8;
        else if (c == 4)
            ball.Frame = 12;
    }
    if (p.Controls.Up)
    {
        // Example for fire: on an NPC moving at SpeedY -2 the ball gets -0.2 - 6 = -6.2, and
        // FlameThrower then makes it -9.3.
        ball.Location.SpeedY = 0.1 * standingSpeedY(p) + upSpeed;
        ball.Location.SpeedX *= 0.9;
    }
    if (FlameThrower)
    {
        ball.Location.SpeedX *= 1.5;
        ball.Location.SpeedY *= 1.5;
    }
    // kept: standing on an NPC recomputes the forward speed, dropping the
    // factors above
    if (under)
        ball.Location.SpeedX = 5 * p.Direction + p.Location.SpeedX / 3.5 + under->Location.SpeedX / 3.5;
    if (ice)
    {
        PlaySoundSpatial(Sfx::IceBall, p.Location);
        // Applied after the recompute above, so this factor holds on an NPC too: a standing player
        // on a still NPC throws ice at 5 * 0.8 = 4.
        ball.Location.SpeedX *= 0.8;
    }
    else
        PlaySoundSpatial(Sfx::Fireball, p.Location);
}

void PlayerThrowHeavy(int A)
{
    Player_t& p = Player[A];
    // The boomerang limit applies only to a fresh press. With FlameThrower, PowerUps also calls
    // this while Run stays held, and then a boomerang already in flight does not stop the next.
    if ((p.RunReleased && PlayerChar4HeavyOut(A)) || numNPCs > THROW_NPC_LIMIT)
        return;
    const int n = newProjectile(A, 171);
    if (n == 0)
        return;
    p.FrameCount = 110;
    p.ThrowCooldown = 25;
    NPC_t& h = NPC[n];
    const int c = p.Character;
    if (c == 3)
    {
        p.ThrowCooldown = 45;
        h.Type = NpcType::Charge;
        if (p.Controls.AltRun && p.Mount == 0)
        {
            h.CarrierPlayer = static_cast<uint8_t>(A);
            p.HoldingNPC = n;
            PlaySoundSpatial(Sfx::Pluck, p.Location);
        }
        else
            PlaySoundSpatial(Sfx::Throw, p.Location);
    }
    else if (c == 4)
    {
        // Without FlameThrower the boomerang in flight is what paces character 4, so no cooldown
        // is needed. With it, 40 falls by 5 per call and lasts 8 calls.
        p.ThrowCooldown = FlameThrower ? 40 : 0;
        h.Type = NpcType::Boomerang;
        h.Special5 = A;
        h.Special4 = p.Direction;
        PlaySoundSpatial(Sfx::Throw, p.Location);
    }
    else
        PlaySoundSpatial(playerHammerSFX, p.Location);

    // The record was sized as type 171. Type may have changed since, so the size is read again
    // before the position and the centring below use it.
    h.Location.Height = h->Height;
    h.Location.Width = h->Width;
    h.Location.X = p.Location.X + Physics.GrabOffsetX[c][p.State] * p.Direction;
    h.Location.Y = p.Location.Y + Physics.GrabOffsetY[c][p.State];
    h.TimeLeft = 100;
    h.Location.SpeedY = 20;
    h.SpareTimer = 100;

    Location_t& l = h.Location;
    if (p.Controls.Up)
    {
        l.SpeedX = 2 * p.Direction + 0.9 * p.Location.SpeedX;
        l.SpeedY = 0.3 * standingSpeedY(p) - 8;
        l.Y -= 24;
        l.X -= 6 * p.Direction;
        if (c == 3)
        {
            // Character 3 lobs lower but further. Facing right at SpeedX 3 on still ground, the
            // throw gets (2 + 2.7) * 1.5 = 7.05 across and -8 + 1 = -7 up.
            l.SpeedY += 1;
            l.SpeedX *= 1.5;
        }
        else if (c == 4)
        {
            // Character 4's speeds are assigned outright, so the vertical speed of whatever the
            // player stands on plays no part.
            l.SpeedY = -8;
            l.SpeedX = 12 * p.Direction + p.Location.SpeedX;
        }
    }
    else
    {
        l.SpeedX = 4 * p.Direction + 0.9 * p.Location.SpeedX;
        l.SpeedY = 0.3 * standingSpeedY(p) - 5;
        if (c == 3)
            l.SpeedY += 1;
        else if (c == 4)
        {
            l.SpeedY = -5;
            l.SpeedX = 10 * p.Direction + p.Location.SpeedX;
            l.Y -= 12;
        }
    }
    // Replaces the grab offset and the sideways shift for character 4, so the boomerang starts
    // centred on the player. Only the vertical adjustments remain.
    if (c == 4)
        l.X = p.Location.X + p.Location.Width / 2 - l.Width / 2;
    syncLayers_NPC(n);
    CheckSectionNPC(n);
}

// Bombs is not tested here, so the caller must make sure one is left. The count drops only after a
// slot was obtained.
void PlayerThrowBomb(int A)
{
    tracePlayerPhase("PlayerThrowBomb", A);
    Player_t& p = Player[A];
    // Capacity-checked like the other throws: a full array keeps the bomb.
    if (numNPCs > THROW_NPC_LIMIT)
        return;
    const int n = spawnNPC();
    if (n == 0)
        return;
    p.Bombs -= 1;
    NPC_t& b = NPC[n];
    b.Type = NpcType::Bomb;
    b.Active = true;
    b.SparedPlayer = static_cast<uint8_t>(A);
    b.TimeLeft = Physics.NPCActiveFrames;
    b.Section = static_cast<uint8_t>(p.Section);
    b.Location.Height = b->Height;
    b.Location.Width = b->Width;
    b.SpareTimer = 1000;
    b.Location.X = p.Location.X + p.Location.Width / 2 - b.Location.Width / 2;
    // Ducking on the ground sets the bomb down level with the player's feet, without speed or the
    // Projectile flag. Any other stance throws it forward and up.
    if (p.Ducking && onGround(p))
    {
        b.Location.Y = p.Location.Y + p.Location.Height - b.Location.Height;
        PlaySoundSpatial(Sfx::Grab, p.Location);
    }
    else
    {
        b.Location.Y = p.Location.Y;
        b.Location.SpeedX = 5 * p.Direction;
        b.Location.SpeedY = -6;
        b.Projectile = true;
        if (onGround(p))
            p.Char5Counter = -10;
        PlaySoundSpatial(Sfx::Throw, p.Location);
    }
    syncLayers_NPC(n);
}

void PlayerShootChar5Beam(int A)
{
    tracePlayerPhase("PlayerShootChar5Beam", A);
    Player_t& p = Player[A];
    // Cooldown and sound come before the capacity check, so they happen even when no beam can be
    // created. The cooldown is not tested here; that is up to the caller.
    p.BeamCooldown = p.State == 6 ? 25 : 40;
    PlaySoundSpatial(p.State == 6 ? Sfx::FireBeam : p.State == 7 ? Sfx::IceBeam : Sfx::Beam, p.Location);
    // Capacity-checked like the other throws.
    if (numNPCs > THROW_NPC_LIMIT)
        return;
    const int type = p.State == 7   ? NpcType::IceBall
                     : p.State == 6 ? NpcType::SparklingShot
                                    : NpcType::Fireball;
    const int n = newProjectile(A, type);
    if (n == 0)
        return;
    NPC_t& beam = NPC[n];
    Location_t& l = beam.Location;
    // With the player at X 100 and 32 wide, the beam's left edge starts at 100 + 16 + 40 - 8 = 148
    // facing right, or 68 facing left.
    l.X = p.Location.X + p.Location.Width / 2 + 40 * p.Direction - 8;
    l.Y = p.Location.Y + (p.Ducking ? 18 : 5);
    if (p.State == 6)
        l.Y += p.Ducking ? 4 : 7;
    beam.TimeLeft = 100;
    beam.SpareTimer = 100;
    beam.Special = p.Character;
    beam.TypeParam = static_cast<uint8_t>(p.Character);
    if (type == NpcType::Fireball)
        beam.Frame = 16;
    beam.NoHitTimer = 5;
    l.SpeedY = 0;
    // State 6 shots ignore the player's speed. The others add a third of it, so running right at 3
    // gives 5 + 1 = 6.
    l.SpeedX = p.State == 6 ? 9 * p.Direction : 5 * p.Direction + p.Location.SpeedX / 3;
    if (p.StandingOnNPC != 0)
        l.Y -= p.Location.SpeedY;
    syncLayers_NPC(n);
    CheckSectionNPC(n);
}

// Runs once per update in a fixed order: start a throw or swipe, advance the swipe, run character
// 5's stab, then age the cooldowns. A cooldown set by a throw therefore loses its first step in
// the same call.
void PowerUps(int A)
{
    tracePlayerPhase("PowerUps", A);
    Player_t& p = Player[A];
    if (p.Fairy)
    {
        p.Char5Counter = 0;
        p.ThrowCooldown = 0;
        p.BeamCooldown = 0;
        p.SwipeTimer = 0;
        return;
    }

    const Controls_t& keys = p.Controls;
    if (!p.Sliding && p.ClimbTimer == 0 && p.Character != 5 && !p.Ducking && (p.Mount == 0 || p.Mount == 1) &&
        p.HoldingNPC == 0)
    {
        // Run must have been let go since the last use, unless FlameThrower allows it to repeat
        // while held.
        const bool fresh = p.RunReleased || FlameThrower;
        if (p.State == 6)
        {
            if (p.ThrowCooldown <= 0 && keys.Run && !p.SpinJump && fresh)
                PlayerThrowHeavy(A);
        }
        else if (p.State == 3 || p.State == 7)
        {
            if (p.ThrowCooldown <= 0)
            {
                if (p.SpinJump ? p.Direction != p.SpinThrowDir : keys.Run && fresh)
                    PlayerThrowBall(A);
            }
        }
        else if (p.State == 4 || p.State == 5)
        {
            // A swipe may restart once its timer is past 11, so repeated presses need not wait for
            // the full run to 24.
            if (((keys.Run && p.RunReleased) || p.SpinJump) && (p.SwipeTimer == 0 || p.SwipeTimer > 11))
            {
                p.SwipeTimer = 1;
                if (!p.SpinJump)
                    PlaySoundSpatial(Sfx::Spin, p.Location);
            }
        }
    }

    if (p.SwipeTimer > 0)
    {
        bool hitBlocks = false;
        if (p.SwipeTimer == 24)
        {
            p.SwipeTimer = 0;
            hitBlocks = true;
        }
        else
        {
            p.SwipeTimer += 1;
            // A timer started at 1 becomes 2 in the same call. Blocks are hit at 7, 14 and 21 and
            // on the closing call after 24; while spinning, also at every even count.
            hitBlocks = p.SwipeTimer % 7 == 0 || (p.SpinJump && p.SwipeTimer % 2 == 0);
        }
        TailSwipe(A, hitBlocks, false, 0);
        if (p.HoldingNPC > 0)
            p.SwipeTimer = 0;
    }

    if (p.Character == 5 && p.ClimbTimer == 0 && p.Mount == 0 && !p.Statue && p.ThrowCooldown == 0)
        PlayerChar5StabLogic(A);

    if (p.BeamCooldown > 0)
        p.BeamCooldown -= 1;

    const bool holdsBall = p.Character == 3 && p.HoldingNPC > 0 && p.HoldingNPC <= numNPCs &&
                           NPC[p.HoldingNPC].Type == NpcType::Fireball;
    if (!holdsBall)
    {
        p.ThrowCooldown -= FlameThrower ? 5 : 1;
        // With FlameThrower a cooldown of 3 would become -2. The stab check above needs exactly 0,
        // so it must not stay negative.
        if (p.ThrowCooldown < 0)
            p.ThrowCooldown = 0;
    }
}

// A pound needs CanPound, earned by a fast rise, and then a fresh press in the air. GroundPound
// marks the dive itself, while GroundPound2 outlives it by one step to give the rebound.
void PlayerPoundLogic(int A)
{
    tracePlayerPhase("PlayerPoundLogic", A);
    Player_t& p = Player[A];
    PlayerPoundFlags_t& f = p.PoundFlags;
    const bool byAltRun = g_config.pound_by_alt_run && !ForcedControls;

    // Touching ground cancels the permission, so each pound needs a new jump or flight.
    if (onGround(p))
        f.CanPound = false;
    else if (p.Mount == 3 && p.MountType == 6)
    {
        const bool held = byAltRun ? p.Controls.AltRun : p.Controls.Down;
        const bool wasReleased = byAltRun ? f.AltRunReleased : f.DuckReleased;
        if (held && wasReleased && f.CanPound)
        {
            f.GroundPound = true;
            f.GroundPound2 = true;
            if (p.Location.SpeedY < 0)
                p.Location.SpeedY = 0;
        }
    }

    if (!f.GroundPound)
    {
        if (p.Location.SpeedY < -5 && ((p.JumpForce > 0 && p.JumpForce < 15) || p.MayFly))
            f.CanPound = true;
        // The dive has ended but its second flag is still set: give one upward rebound, detach
        // from the NPC and clear the flag so it happens once.
        if (f.GroundPound2)
        {
            p.Location.SpeedY = -4;
            p.StandingOnNPC = 0;
            f.GroundPound2 = false;
        }
        return;
    }

    // CanPound is cleared at the end of the first dive step, so from the second step on any upward
    // speed ends the dive. The rebound follows on the next call.
    if (!f.CanPound && p.Location.SpeedY < 0)
        f.GroundPound = false;
    if (byAltRun)
        p.Controls.AltRun = true;
    else
        p.Controls.Down = true;
    p.Controls.Left = false;
    p.Controls.Right = false;
    p.Controls.Up = false;
    p.Controls.Jump = true;
    p.JumpReleased = false;
    p.Location.SpeedX *= 0.95;
    p.RunReleased = false;
    p.MayFly = false;
    p.Flying = false;
    p.FlightTimer = 0;
    p.Location.SpeedY += 1;
    f.CanPound = false;
    p.JumpForce = 0;
}

// Statue is never switched here. Effect 500 is set both to enter and to leave the form, and
// StatueCooldown blocks either change by key until it runs out.
void Ostrel(int A)
{
    tracePlayerPhase("Ostrel", A);
    Player_t& p = Player[A];
    if (p.Fairy)
        return;
    const Controls_t& keys = p.Controls;

    if (!p.Statue)
    {
        if (p.StatueCooldown > 0)
        {
            p.StatueCooldown -= 1;
            return;
        }
        if (p.Mount == 0 && p.State == 5 && keys.AltRun && p.Bombs == 0)
            p.Effect = 500;
        return;
    }

    if (keys.Down && p.StandingOnNPC == 0)
    {
        p.Location.SpeedX *= 0.8;
        if (p.Location.SpeedX >= -0.5 && p.Location.SpeedX <= 0.5)
            p.Location.SpeedX = 0;
        if (p.Location.SpeedY < 8)
            p.Location.SpeedY += 0.25;
    }
    if (p.StatueCooldown > 0)
        p.StatueCooldown -= 1;
    else if (p.Mount != 0 || p.State != 5 || !keys.AltRun || p.Bombs > 0)
        p.Effect = 500;

    p.StatueTime += 1;
    // At 240 counted calls the form ends whatever the keys say, with a cooldown of 60. From 180
    // on, the blink flips at every multiple of 3 (180, 183, up to 237) as a warning.
    if (p.StatueTime > 239)
    {
        p.Effect = 500;
        p.StatueCooldown = 60;
    }
    else if (p.StatueTime > 179)
    {
        p.ImmuneTimer += 1;
        if (p.StatueTime % 3 == 0)
            p.ImmuneBlink = !p.ImmuneBlink;
    }
}
