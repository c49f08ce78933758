// What a player does with an NPC in its hands: pulling one up from under the
// feet, carrying it, the few held types with their own behaviour, and letting
// go of it (throwing up or forward, kicking, dropping, starting to surf).

#include "globals/npc_types.h"
#include "player/player_update.h"

#include "config/config.h"
#include "gameplay/sound.h"
#include "globals/npc_predicates.h"
#include "globals/physics.h"
#include "globals/rand.h"
#include "mechanics/effect.h"
#include "mechanics/layer_motion.h"
#include "mechanics/layer_registry.h"
#include "npc/npc_queues.h"
#include "npc/npc_rules.h"
#include "player/player.h"
#include "main/trees/trees.h"

#include <cmath>

namespace
{

bool isOneOf(int t, std::initializer_list<int> list)
{
    for (int v : list)
        if (v == t)
            return true;
    return false;
}

// The range test relies on the codes from Vegetable1 to VegetableRandom being consecutive, with
// both ends included.
inline bool isVeggieOr91(int t)
{
    return t == NpcType::BuriedItem || t == NpcType::Vegetable ||
           (t >= NpcType::Vegetable1 && t <= NpcType::VegetableRandom);
}

// GrabTime must equal this value before the lift. For 8, eight calls raise it from 0 to 8 and the
// ninth lifts. It only counts up from 0, so -1 is never met.
int pullLength(int character)
{
    switch (character)
    {
    case 1:
    case 2:
        return 12;
    case 3:
        return 16;
    case 4:
        return 8;
    default:
        return -1; // never completes
    }
}

// The effect sits four fifths of the way from the player to the NPC: X 100 and 120 give 116.
void kickEffect(const Player_t& p, const NPC_t& n)
{
    NewEffect(EffectType::ShellKick,
              newLoc((p.Location.X + 4 * n.Location.X) / 5, (p.Location.Y + 4 * n.Location.Y) / 5), 1);
}

int throwSound(int t, bool forward)
{
    if (isOneOf(t, {NpcType::Fireball,
                    NpcType::OrdinaryWalker1,
                    NpcType::OrdinaryWalker2,
                    NpcType::Hopper2,
                    NpcType::SpatEgg,
                    NpcType::Vegetable,
                    NpcType::ShooterWalker,
                    NpcType::Shooter1,
                    NpcType::Shooter2,
                    NpcType::HoppingShooter,
                    NpcType::Bomb,
                    NpcType::WalkingBomb,
                    NpcType::CarriableItem1,
                    NpcType::CarriableItem2,
                    NpcType::CarriableItem3,
                    NpcType::CarriableItem4,
                    NpcType::FreezeClock,
                    NpcType::IceBall,
                    NpcType::DoorMaker,
                    NpcType::Charge}) ||
        (t >= NpcType::Vegetable1 && t <= NpcType::VegetableRandom))
        return Sfx::Throw;
    // Only Bullet sounds different when thrown forward; the other types ignore the flag.
    if (forward && t == NpcType::Bullet)
        return Sfx::Launch;
    return Sfx::Kick;
}

// Step 1: lifting the NPC under the feet into the hands.
void pullUp(int A, bool dontResetGrabTime)
{
    Player_t& p = Player[A];
    if (p.StandingOnNPC == 0 || p.HoldingNPC != 0)
    {
        // The flag protects a running pull only here, when there is nothing to lift or the hands
        // are full. The refusals below clear GrabTime regardless.
        if (!dontResetGrabTime)
            p.GrabTime = 0;
        return;
    }
    // A negative value also means support, but it is not an index, so it must be turned away
    // before NPC[n] is read.
    if (p.StandingOnNPC < 0)
    {
        p.GrabTime = 0;
        return;
    }

    const int n = p.StandingOnNPC;
    NPC_t& npc = NPC[n];
    const bool run = p.Controls.Run, down = p.Controls.Down;
    // Starting a pull takes Run and Down together; once it runs, either one keeps it going.
    const bool buttons = (run && down) || ((run != down) && p.GrabTime > 0);
    // A new pull needs Run to have been let go first, so a button held from earlier does not start
    // one.
    const bool newPullBlocked = !p.RunReleased && p.GrabTime <= 0;
    if (!npc->GrabTop || !buttons || newPullBlocked || p.SwipeTimer != 0)
    {
        p.GrabTime = 0;
        return;
    }

    if (p.GrabTime != pullLength(p.Character))
    {
        if (p.GrabTime == 0)
        {
            PlaySoundSpatial(isVeggieOr91(npc.Type) ? Sfx::Pluck : Sfx::Grab, p.Location);
            p.FrameCount = 0;
            // The speed is put aside because the player stands still during the pull; it is given
            // back on the call that lifts the NPC.
            p.GrabSpeed = static_cast<float>(p.Location.SpeedX);
        }
        p.GrabTime += 1;
        p.Sliding = false;
        p.Location.SpeedX = 0;
        return;
    }

    p.Location.SpeedX = p.GrabSpeed;
    p.GrabTime = 0;
    p.GrabSpeed = 0;
    p.SwipeTimer = 0;
    if (p.Character == 1 || p.Character == 2)
        UnDuck(p);
    p.HoldingNPC = n;
    // A speed of exactly 0 reads as standing on the ground, so a resting NPC gives 0.01 instead.
    p.Location.SpeedY = npc.Location.SpeedY == 0 ? 0.01 : npc.Location.SpeedY;
    p.JumpReleased = false;
    if (npc->IsShell())
        p.Location.SpeedX = npc.Location.SpeedX;
    npc.CarrierPlayer = static_cast<uint8_t>(A);
    npc.SparedPlayer = static_cast<uint8_t>(A);
    npc.SpareTimer = 30;
    npc.Direction = p.Direction;
    NPCFrames(n);

    if (npc.Type == NpcType::BuriedItem)
    {
        // The buried item comes out.
        p.Location.SpeedX += npc.Location.SpeedX;
        npc.Direction = p.Direction;
        npc.Generator = false;
        npc.Frame = 0;
        // The frame is worked out for BuriedItem while the NPC still has that type; the next line
        // replaces the type with the contents kept in Special.
        npc.Frame = EditorNPCFrame(NpcType::BuriedItem, npc.Direction);
        npc.Type = npc.Special;
        if (npc.Type == NpcType::RandomBonus)
        {
            npc.Type = RandomBonus();
            npc.LoadedSpecial = npc.Type;
        }
        // An item code beyond the traits table would end the program.
        if (npc.Type < 0 || npc.Type > maxNPCTypes)
            npc.Type = 0;
        CharStuff(n, false);
        npc.Special = 0;
        // Such a type travels inside a MountContainer, with Special remembering what it holds.
        // This has to follow the clearing of Special above.
        if (NPCIsSkelb(npc.Type))
        {
            npc.Special = npc.Type;
            npc.Type = NpcType::MountContainer;
        }
        if (!(isOneOf(npc.Type, {NpcType::Cannon, NpcType::HeldCannon, NpcType::Spring, NpcType::Key,
                                 NpcType::CoinSwitch, NpcType::Boot1, NpcType::Boot2, NpcType::Boot3,
                                 NpcType::CompanionCarrier}) ||
              NPCIsAnExit(npc.Type) || BattleMode))
            npc.LoadedType = 0;
        // The size is read through the new type, so it can be set only after the type has been
        // settled.
        npc.Location.Height = npc->Height;
        npc.Location.Width = npc->Width;
        if (npc.Type == NpcType::VegetableRandom)
        {
            const int r = iRand(9);
            // The value 8 stands for the separate code Vegetable, while the others count up from
            // Vegetable1, so 3 gives Vegetable1 + 3.
            npc.Type = (r == 8) ? NpcType::Vegetable : NpcType::Vegetable1 + r;
            // The centre is kept while the size changes. A box at X 100 with width 32 has its
            // centre at 116, so a new width of 28 moves X to 102.
            const double cx = npc.Location.X + npc.Location.Width / 2;
            const double cy = npc.Location.Y + npc.Location.Height / 2;
            npc.Location.Height = npc->Height;
            npc.Location.Width = npc->Width;
            npc.Location.X = cx - npc.Location.Width / 2;
            npc.Location.Y = cy - npc.Location.Height / 2;
        }
        NPCFrames(n);
        if (n >= 1 && n <= numNPCs)
        {
            // Type and box have both changed, so the NPC is queued and its tree entry renewed;
            // otherwise lookups would go by the old box.
            NPCQueues::Unchecked.push_back(n);
            treeNPCUpdate(n);
        }
        p.StandingOnNPC = 0;
    }
}

void heldShoots(int A, int n)
{
    Player_t& p = Player[A];
    NPC_t& held = NPC[n];
    held.Special2 += 1;
    if (p.SpinJump)
    {
        if (held.Special3 == 0)
            held.Special3 = p.Direction;
        else if (held.Special2 > 24)
        {
            if (p.Direction == -held.Special3)
            {
                held.Special2 = 100;
                held.Special3 = p.Direction;
            }
            else
                held.Special2 = 25;
        }
    }

    int kind = 0;
    // Special2 works as a clock with a shot at 20, 40, 60 and 80, where it starts again. The shots
    // go straight, up, straight and down.
    if (held.Special2 == 20 || held.Special2 == 60)
        kind = 1;
    else if (held.Special2 == 40)
        kind = 2;
    else if (held.Special2 == 80)
    {
        kind = 3;
        held.Special2 = 0;
    }
    if (kind == 0)
        return;

    PlaySoundSpatial(Sfx::HeldShot, p.Location);
    const int s = spawnNPC();
    // With no NPC to be had the shot is dropped, though its sound has played and the clock has
    // moved on.
    if (s == 0)
        return;
    NPC_t& shot = NPC[s];
    const NPC_t& h = NPC[n];
    shot.SpareTimer = 10000;
    shot.SparedPlayer = static_cast<uint8_t>(A);
    shot.OwnerPlayer = static_cast<uint8_t>(A);
    shot.Type = NpcType::MountFireball;
    shot.Location.Width = shot->Width;
    shot.Location.Height = shot->Height;
    shot.Active = true;
    shot.TimeLeft = h.TimeLeft;
    shot.Layer = 2;
    shot.Location.Y = h.Location.Y + h.Location.Height - shot.Location.Height;
    shot.Direction = p.Direction;
    // The shot starts at the same distance on either side. For a held width of 32 the gap is 24:
    // from X 100 it begins at 156 on the right, or ends at 76 on the left.
    if (shot.Direction == 1)
        shot.Location.X = h.Location.X + h.Location.Width * 2 - 8;
    else
        shot.Location.X = h.Location.X - shot.Location.Width - h.Location.Width + 8;
    if (kind == 1)
    {
        // Part of the player's speed is added, so a run at 3.5 to the right makes 7 into 8. The
        // slanted shots use 6.5 with 1.5 upward or downward.
        shot.Location.SpeedX = shot.Direction * 7 + p.Location.SpeedX / 3.5;
        shot.Location.SpeedY = 0;
    }
    else
    {
        shot.Location.SpeedX = shot.Direction * 6.5 + p.Location.SpeedX / 3.5;
        shot.Location.SpeedY = kind == 2 ? -1.5 : 1.5;
    }
    shot.Projectile = true;
    shot.Frame = EditorNPCFrame(NpcType::MountFireball, shot.Direction);
    // Comes last, when the type, layer and position of the shot are final.
    syncLayers_NPC(s);
}

void carry(int A, int n)
{
    Player_t& p = Player[A];
    NPC_t& npc = NPC[n];
    const Location_t& pl = p.Location;
    // With the option on, a fractional width is rounded so that the item is centred or mirrored by
    // whole pixels.
    const double w = g_config.fix_visual_bugs ? std::round(npc.Location.Width) : npc.Location.Width;
    const int c = p.Character;

    // Characters 3 and 4 carry overhead in any pose, the others only while ducking. The amounts
    // added below sink the item into the top of the player's box.
    if (c == 3 || c == 4 || p.Ducking)
    {
        npc.Flags2.HeldOverHead = true;
        npc.Location.X = pl.X + pl.Width / 2 - w / 2;
        if (c == 3)
            npc.Location.Y = pl.Y - npc.Location.Height + (p.State == 1 ? 0 : 6);
        else if (p.State == 1)
            npc.Location.Y = pl.Y - npc.Location.Height + 6;
        else if (npc.Type == NpcType::Fireball || npc.Type == NpcType::IceBall)
        {
            // The two balls tremble: each axis is shifted anew on every call by 4 * dRand() - 2,
            // which is 0 for a draw of 0.5.
            npc.Location.X = pl.X + pl.Width / 2 - w / 2 + 4 * dRand() - 2;
            npc.Location.Y = pl.Y - npc.Location.Height - 4 + 4 * dRand() - 2;
        }
        else
            npc.Location.Y = pl.Y - npc.Location.Height + 10;
    }
    else
    {
        // The tables are indexed by character and State, so both must be within range. The left
        // side mirrors the right: for X 100, width 24, gx 18 and an item 32 wide, the item is at
        // 118 or at 74.
        const int gx = Physics.GrabOffsetX[c][p.State];
        if (p.Direction > 0)
            npc.Location.X = pl.X + gx;
        else
            npc.Location.X = pl.X + pl.Width - gx - w;
        // Subtracting the height lines items up by their lower edge, so tall and short ones rest
        // at the same level.
        npc.Location.Y = pl.Y + Physics.GrabOffsetY[c][p.State] + 32 - npc.Location.Height;
    }

    if (npc.Type == NpcType::CompanionCarrier && !FreezeNPCs)
    {
        if (npc.Special == 0)
        {
            // Set before the spawn, so a failed spawn is not tried again on the next call.
            npc.Special = 1;
            const int k = spawnNPC();
            npc.Special2 = k;
            if (k > 0)
            {
                NPC_t& mate = NPC[k];
                mate.Active = true;
                mate.Section = static_cast<uint8_t>(p.Section);
                mate.TimeLeft = 100;
                mate.Type = NpcType::Companion;
                mate.Location.Height = 32;
                mate.Location.Width = 48;
                // The player number in Special is the link by which the loop below finds this
                // companion again on later calls.
                mate.Special = A;
                if (p.Direction > 0)
                    mate.Frame = 2;
                syncLayers_NPC(k);
            }
        }
        const NPC_t& held = NPC[n];
        for (auto it = NPCQueues::Active.begin(); it != NPCQueues::Active.end(); ++it)
        {
            const int k = *it;
            NPC_t& mate = NPC[k];
            if (mate.Type != NpcType::Companion || mate.Special != A)
                continue;
            // The timers and the position are renewed on each call while the carrier is held, so
            // the companion keeps level with it on the side the player faces.
            mate.SpareTimer = 10;
            mate.SparedPlayer = static_cast<uint8_t>(A);
            mate.Projectile = true;
            mate.Direction = p.Direction;
            mate.TimeLeft = 100;
            mate.Location.X =
                (mate.Direction < 1) ? held.Location.X - mate.Location.Width : held.Location.X + 32;
            mate.Location.Y = held.Location.Y;
            treeNPCUpdate(k);
        }
    }
}

void release(int A, int n)
{
    Player_t& p = Player[A];
    NPC_t& npc = NPC[n];
    const Location_t& pl = p.Location;
    // The type and its traits are read once, before NPCHit can act on the NPC, so all later
    // choices follow what was in the hands.
    const int t = npc.Type;
    const bool shell = npc->IsShell();
    const bool coin = npc->IsCoin();
    const bool kickable = shell || t == NpcType::ThrowableBlock || t == NpcType::IceBlock;

    // Both speeds start at 0, so a branch that sets none of them leaves the NPC at rest.
    npc.Location.SpeedX = 0;
    npc.Location.SpeedY = 0;
    npc.StateCode = 5;
    if (t == NpcType::PacingThrower)
        NPCHit(n, 3, n);
    if (coin && !p.Controls.Down)
        NewEffect(EffectType::Smoke, npc.Location, 1);

    const bool sideways = p.Controls.Left || p.Controls.Right;
    // Bullet is kept out of the Up and Down branches and so flies forward whichever is held.
    if (p.Controls.Up && !coin && t != NpcType::Bullet)
    {
        if (kickable)
        {
            // A shell or block thrown up and sideways takes the full shell speed with a lower
            // lift, 7 instead of 11.
            if (sideways)
            {
                npc.Location.SpeedX =
                    static_cast<double>(Physics.ShellSpeed * static_cast<float>(p.Direction));
                npc.Location.SpeedY = -7;
            }
            else
                npc.Location.SpeedY = -11;
            if (t != NpcType::IceBlock)
                kickEffect(p, npc);
        }
        else if (sideways)
        {
            if (p.Character == 3 || p.Character == 4)
            {
                npc.Location.SpeedX = 5 * p.Direction;
                npc.Location.SpeedY = -6;
            }
            else
            {
                npc.Location.SpeedX = 3 * p.Direction;
                npc.Location.SpeedY = -8;
            }
        }
        else
            npc.Location.SpeedY = (p.Character == 3) ? -9 : -10;
        PlaySoundSpatial(throwSound(t, false), pl);
        npc.Projectile = true;
    }
    else if (p.Controls.Down && t != NpcType::Bullet)
    {
        // Surfing needs a speed above 3 in the direction the player faces; a slower player just
        // puts the shell down.
        const bool fast = (p.Direction == 1 && pl.SpeedX > 3) || (p.Direction == -1 && pl.SpeedX < -3);
        if (t == NpcType::SurfShell && fast)
        {
            // Jumping onto the shell to surf it.
            p.Location.SpeedX = 0;
            npc.Location.SpeedX = static_cast<double>(Physics.ShellSpeed * static_cast<float>(p.Direction));
            npc.Projectile = true;
            npc.SpareTimer = 0;
            npc.SparedPlayer = 0;
            npc.CarrierPlayer = 0;
            PlaySoundSpatial(Sfx::Kick, pl);
            NewEffect(EffectType::HitPuff, newLoc(npc.Location.X, npc.Location.Y + npc.Location.Height - 16),
                      1);
            npc.Location.X = pl.X + pl.Width / 2 - npc.Location.Width / 2;
            // The shell takes the place of the feet and the player is then set on top. With Y 100,
            // height 54 and a shell height of 28, the shell goes to 126 and the player to 72.
            npc.Location.Y = pl.Y + pl.Height - npc.Location.Height;
            p.Location.Y = npc.Location.Y - p.Location.Height;
            // Must precede the change of the player's SpeedY to 10 below, or the shell would take
            // that speed instead of the old one.
            npc.Location.SpeedY = p.Location.SpeedY;
            p.RidingShell = true;
            // The early return skips the common ending, so the hands are emptied here, as the
            // carrier was above.
            p.HoldingNPC = 0;
            p.JumpForce = 0;
            p.StandingOnNPC = n;
            p.Location.SpeedY = 10;
            return;
        }
        if (t == NpcType::Fireball || t == NpcType::IceBall || t == NpcType::Charge)
        {
            // These types are not set down at the side but sent downward at 20 from above the
            // player's head.
            npc.Location.X = pl.X + pl.Width / 2 - npc.Location.Width / 2;
            npc.Location.Y = pl.Y - npc.Location.Height + (p.State == 1 ? 0 : 6);
            PlaySoundSpatial(Sfx::Throw, pl);
            npc.Location.SpeedX = 0;
            npc.Location.SpeedY = 20;
        }
        else
        {
            // The gap of 0.1 keeps the two boxes from touching: X 100 and width 24 put the item at
            // 124.1.
            if (p.Direction == 1)
                npc.Location.X = pl.X + pl.Width + 0.1;
            else
                npc.Location.X = pl.X - npc.Location.Width - 0.1;
            if (t != NpcType::Climber)
                npc.Projectile = false;
            // The item is moved along with the NPC underfoot, which may be rising or sinking at
            // this moment.
            if (p.StandingOnNPC != 0)
                npc.Location.Y += NPC[p.StandingOnNPC].Location.SpeedY;
        }
    }
    else if (!kickable && !coin)
    {
        const bool airborne = pl.SpeedY != 0 && p.StandingOnNPC == 0 && p.SlopeBlock == 0;
        // The balls always leave with a downward speed for characters 3 and 4; other items do so
        // only when thrown in the air.
        const bool lobbed = t == NpcType::Fireball || t == NpcType::IceBall || airborne;
        if (p.Character == 3)
        {
            npc.Location.SpeedX = 5 * p.Direction + pl.SpeedX * 0.3;
            npc.Location.SpeedY = lobbed ? 3 : 0;
        }
        else if (p.Character == 4)
        {
            // Character 4 running right at 5 throws at 6 + 2 = 8. Characters outside 3 and 4 use a
            // fixed arc that ignores their own speed.
            npc.Location.SpeedX = 6 * p.Direction + pl.SpeedX * 0.4;
            if (lobbed)
                npc.Location.SpeedY = 3.5;
            else
            {
                npc.Location.SpeedY = 0;
                // PlayerGrabCode has just set this timer, so a flat throw doubles a known value,
                // such as 1000 to 2000 for a veggie.
                npc.SpareTimer *= 2;
            }
        }
        else
        {
            npc.Location.SpeedX = 5 * p.Direction;
            npc.Location.SpeedY = -6;
        }
        npc.Projectile = true;
        PlaySoundSpatial(throwSound(t, true), pl);
    }
    else if (shell)
    {
        npc.Location.SpeedX = 0;
        npc.Location.SpeedY = 0;
        // The ties to the player are cut before the hit, so NPCHit gets a resting shell without a
        // carrier or a spared player.
        npc.CarrierPlayer = 0;
        npc.SpareTimer = 0;
        npc.SparedPlayer = 0;
        npc.Projectile = false;
        NPCHit(n, 1, A);
        kickEffect(p, npc);
    }
    else if (t == NpcType::IceBlock)
    {
        PlaySoundSpatial(Sfx::Kick, pl);
        npc.Location.SpeedX = static_cast<double>(Physics.ShellSpeed * static_cast<float>(p.Direction));
        npc.SpareTimer = 30;
        npc.SparedPlayer = static_cast<uint8_t>(A);
        npc.Projectile = true;
    }
    // type 45 and coins stay where they are

    if (t == NpcType::Bomb && npc.Location.SpeedX != 0)
    {
        // A bomb that moves sideways also gets half the player's speed: 5 with a run of 4 becomes
        // 7. The test on SpeedX leaves out bombs put down or thrown straight up.
        npc.Location.SpeedX += pl.SpeedX * 0.5;
        if (p.StandingOnNPC != 0)
            npc.Location.SpeedX += NPC[p.StandingOnNPC].Location.SpeedX;
    }
    // With Special 4 an upward throw is a tenth stronger, so -10 becomes -11.
    if (t == NpcType::Fireball && npc.Special == 4 && npc.Location.SpeedY < 0)
        npc.Location.SpeedY *= 1.1;
    if (t == NpcType::Charge && pl.SpeedX != 0 && npc.Location.SpeedX != 0)
        npc.Location.SpeedX += pl.SpeedX * 0.5;
    if (t == NpcType::Boomerang)
    {
        // Replaces whatever speed the branches above chose, even after a drop, and records who
        // threw it and which way.
        npc.Special5 = A;
        npc.Special4 = p.Direction;
        npc.Location.SpeedY = -8;
        npc.Location.SpeedX = 12 * p.Direction + pl.SpeedX;
        npc.Projectile = true;
    }
    npc.CarrierPlayer = 0;
    p.HoldingNPC = 0;
}

} // namespace

// Lifting comes first, so an NPC pulled up in this call is also carried or released in it. A pull
// finished with Down alone therefore ends in release() at once, unless ForcedHoldTimer is running.
void PlayerGrabCode(int A, bool dontResetGrabTime)
{
    tracePlayerPhase("PlayerGrabCode", A);

    pullUp(A, dontResetGrabTime);

    Player_t& p = Player[A];
    // An index beyond the current count no longer names a live NPC, so the hands are emptied
    // before it is used.
    if (p.HoldingNPC > numNPCs)
        p.HoldingNPC = 0;
    if (p.HoldingNPC < 1)
        return;

    const int n = p.HoldingNPC;
    NPC_t& npc = NPC[n];
    // The old position is needed at the end, to tell whether the tree must be updated and how far
    // an attached layer has to move.
    const double oldX = npc.Location.X;
    const double oldY = npc.Location.Y;

    if (npc.Type == NpcType::LiftingItem || npc.Type == NpcType::LiftingShooter)
    {
        // Being without jump force arms the item, and the next jump is boosted once: a JumpForce
        // of 25 becomes 37 and Special 0 prevents a second boost.
        if (p.JumpForce == 0)
            npc.Special = 1;
        else if (p.JumpForce > 0 && npc.Special == 1)
        {
            p.JumpForce = static_cast<int>(p.JumpForce * 1.5);
            npc.Special = 0;
        }
    }
    if (npc.Type == NpcType::LiftingShooter)
        heldShoots(A, n);
    if (npc.Type == NpcType::IceBlock)
        npc.Special3 = 0;

    NPC_t& held = npc;
    // These values are renewed on each call while the NPC is held. They must be set before
    // release(), which doubles or replaces the spare timer for some throws.
    held.TimeLeft = Physics.NPCActiveFrames;
    held.Effect = 0;
    held.SpareTimer = (NPCIsVeggie(held.Type)) ? 1000 : Physics.NPCSpareFrames;
    held.SparedPlayer = static_cast<uint8_t>(A);

    // ForcedHoldTimer keeps the NPC in the hands even with Run let go.
    if (!p.Controls.Run && p.ForcedHoldTimer <= 0)
        release(A, n);
    else
        carry(A, n);

    const NPC_t& after = NPC[n];
    if (n >= 1 && n <= numNPCs && (after.Location.X != oldX || after.Location.Y != oldY))
        treeNPCUpdate(n);
    // The distance moved in this call becomes the speed of the attached layer, so an item carried
    // 3 pixels to the right gives it a SpeedX of 3.
    if (after.AttLayer >= 1 && after.AttLayer <= 254)
        SetLayerSpeed(after.AttLayer, after.Location.X - oldX, after.Location.Y - oldY, false, false);
}
