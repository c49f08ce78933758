// The per-type rules that run every frame whether or not a player holds the
// NPC: timed bombs, the sleeper, launchers, the held thrower, the two-part NPC,
// the carried key, the hoppers and the type-86 boss.
#include <cmath>

#include "gameplay/sound.h"
#include "globals/globals.h"
#include "globals/npc_type_set.h"
#include "globals/npc_types.h"
#include "globals/rand.h"
#include "globals/type_tables.h"
#include "mechanics/collision.h"
#include "mechanics/effect.h"
#include "mechanics/layer_registry.h"
#include "npc/npc_behaviour.h"
#include "npc/npc_physics.h"
#include "npc/npc_queues.h"
#include "npc/npc_rules.h"
#include "npc/npc_update.h"
#include "player/player.h"
#include "main/trees/trees.h"

namespace
{

// Runs one NPC's rule for the current frame: NPCSpecialMaybeHeldRules picks it by type and passes
// the index to a helper here or to a routine declared elsewhere. Helpers keep their state between
// calls in the NPC's own Special fields, whose meaning differs from type to type. Removal is a
// request: Killed is set and the index is queued, while the record stays in place for the rest of
// the call. Code that creates an NPC treats slot 0 as a full array and calls syncLayers_NPC after
// filling in the position. A Companion and its CompanionCarrier store each other's index in
// Special2.
void killRequest(int A)
{
    NPC[A].Killed = 9;
    NPCQueues::Killed.push_back(A);
}

double centreX(const Location_t& l)
{
    return l.X + l.Width / 2;
}

// Zero passes too, because the check only keeps an index inside the array. A caller that needs a
// real link has to test for zero itself, as partBase does with b > 0.
bool validNPC(int n)
{
    return n >= 0 && n <= maxNPCs;
}

// Calls take(p, distance) for every player that becomes the nearest so far.
template <class Take> void nearestPlayerScan(const NPC_t& npc, Take take)
{
    // Zero means no player has been accepted yet. Later players must be strictly nearer, so a tie
    // stays with the lower number: distances 90, 120 and 60 call take for players 1 and 3. A take
    // that returns false ends the scan there.
    double best = 0;
    for (int p = 1; p <= numPlayers; ++p)
    {
        const Player_t& pl = Player[p];
        if (pl.Dead || pl.Section != npc.Section)
            continue;
        const double d = NPCPlayerTargetDist(npc, pl);
        if (best == 0 || d < best)
        {
            best = d;
            if (!take(p, d))
                return;
        }
    }
}

void timedBomb(int A, int phase2, int explode, int kind, bool removed)
{
    NPC_t& npc = NPC[A];
    // A friendly StunnedEnemy has its count frozen, so waiting alone does not bring it to the
    // blast.
    if (npc.Type != NpcType::StunnedEnemy || !npc.Friendly)
        npc.Special += 1;
    // With the limits 250 and 349, Special2 becomes 1 at count 251 and the blast follows at 350. A
    // count still negative after the step above also explodes at once.
    if (npc.Special > phase2)
        npc.Special2 = 1;
    if (npc.Special > explode || npc.Special < 0)
    {
        Bomb(npc.Location, kind, 0);
        if (removed)
            killRequest(A);
    }
}

void sleeper(NPC_t& npc)
{
    if (npc.Special <= 0)
        return;
    npc.Special2 += 1;
    // The shaking runs from count 300, moving 2 pixels right and back on alternate frames. Waking
    // also needs Special3 at 0, meaning the last shift has been undone, so the sleeper wakes
    // exactly where it lay.
    if (npc.Special2 > 399 && npc.Special3 == 0)
    {
        npc.Special = 0;
        npc.Special2 = 0;
        npc.Friendly = false;
        npc.DontMove = false;
    }
    else if (npc.Special2 > 299)
    {
        if (npc.Special3 == 0)
        {
            npc.Location.X += 2;
            npc.Special3 = 1;
        }
        else
        {
            npc.Location.X -= 2;
            npc.Special3 = 0;
        }
    }
}

void heldThrower(int A)
{
    NPC_t& npc = NPC[A];
    const Player_t& P = Player[npc.CarrierPlayer];
    if (P.Effect == 0)
        npc.SpecialX += 1;
    if (npc.SpecialX < 20)
        return;

    PlaySoundSpatial(Sfx::EnemyThrow, npc.Location, 0, 128);
    // Cleared before the spawn, so a throw lost to a full array waits another 20 counts instead of
    // retrying on the next frame.
    npc.SpecialX = 0;
    // a full array skips the throw instead of writing past it
    const int n = spawnNPC();
    if (n == 0)
        return;
    const NPC_t& src = NPC[A];
    NPC_t& shot = NPC[n];
    shot.Location.Height = 32;
    shot.Location.Width = 32;
    shot.Location.X = src.Location.X;
    shot.Location.Y = src.Location.Y;
    shot.Direction = src.Direction;
    shot.Type = NpcType::Hammer;
    shot.Shadow = src.Shadow;
    shot.SpareTimer = 200;
    shot.SparedPlayer = src.CarrierPlayer;
    shot.Active = true;
    shot.Projectile = true;
    shot.TimeLeft = 50;
    shot.Location.SpeedY = -8;
    // The hammer takes over most of the carrier's speed: facing right at speed 5 it gets 3 + 4 =
    // 7.
    shot.Location.SpeedX = 3 * P.Direction + 0.8 * P.Location.SpeedX;
    syncLayers_NPC(n);
}

void launcher(int A)
{
    NPC_t& npc = NPC[A];
    const bool held = npc.CarrierPlayer != 0;
    const bool carried = npc.RiderPlayer != 0;
    Player_t& holder = Player[npc.CarrierPlayer];

    if (npc.Type == NpcType::Cannon)
    {
        // The shot comes once the count passes 199. A Cannon left alone needs 200 frames; in a
        // player's hands it gains 7 a frame and needs 29.
        npc.Special += 1;
        if (held && holder.Effect == 0)
            npc.Special += 6;
    }
    else
    {
        const int base = npc.Variant == 2 ? 5 : 10;
        const int spin = npc.Variant == 2 ? 10 : 20;
        if (held && holder.SpinJump)
        {
            // During a spin jump the count grows only while the NPC faces away from the direction
            // of the last spin shot. At 20 a frame that takes ten such frames, or twenty for
            // variant 2, so shots tend to alternate sides.
            if (npc.Direction != holder.SpinThrowDir && holder.Effect == 0)
                npc.Special += spin;
        }
        else if (held)
        {
            if (holder.Effect == 0)
                npc.Special += base;
        }
        else if (carried)
            npc.Special += 5;
        else if (npc.Projectile && (npc.Variant == 1 || npc.Variant == 2))
            npc.Special += base;
    }

    if (npc.Special <= 199)
        return;

    if (held && holder.SpinJump)
        holder.SpinThrowDir = npc.Direction;

    double D = 0;
    if (npc.Type == NpcType::Cannon && !held && !carried)
    {
        // Turns the free Cannon towards the nearest player so far and asks whether it may fire at
        // him. A refusal sets D to -1 and stops the scan; D stays 0 when no living player shares
        // the section, and the shot then goes ahead.
        nearestPlayerScan(npc,
                          [&](int p, double d)
                          {
                              const Player_t& pl = Player[p];
                              npc.Direction = centreX(npc.Location) > centreX(pl.Location) ? -1 : 1;
                              D = CanComeOut(npc.Location, pl.Location) ? d : -1;
                              return D != -1;
                          });
    }

    // Leaves the count above 199, so the launcher tries again next frame, unlike the refusal
    // below, which starts the whole wait over.
    if (numNPCs > maxNPCs - 1)
        return;
    if (D == -1 && !held && !carried)
    {
        npc.Special = 0;
        return;
    }
    // A ridden launcher stays loaded until its rider presses Run.
    if (carried && !Player[npc.RiderPlayer].Controls.Run)
        return;

    npc.Special = 0;
    // the type 22 case that gives its slot back is decided before spawning
    const bool protectedShot = held || carried || (npc.Type == NpcType::HeldCannon && npc.Projectile);
    if (!protectedShot && npc.SparedPlayer == 0 && npc.Type == NpcType::HeldCannon)
        return;

    const int n = spawnNPC();
    if (n == 0)
        return;
    const NPC_t& src = NPC[A];
    NPC_t& shot = NPC[n];
    shot.Friendly = src.Friendly;
    shot.Direction = src.Direction;
    shot.LoadedDirection = static_cast<int8_t>(shot.Direction);
    if (protectedShot)
    {
        shot.Projectile = true;
        shot.SpareTimer = 10000;
        shot.SparedPlayer = src.CarrierPlayer;
        shot.Location.SpeedX = 8 * shot.Direction;
    }
    else if (src.SparedPlayer != 0)
    {
        shot.Projectile = true;
        shot.SpareTimer = 1000;
        shot.SparedPlayer = src.SparedPlayer;
    }
    shot.Shadow = src.Shadow;
    shot.Active = true;
    shot.TimeLeft = 100;
    shot.JustActivated = 0;
    shot.Section = src.Section;
    shot.Type = NpcType::Bullet;
    shot.Location.Width = NPCTraits[NpcType::Bullet].Width;
    shot.Location.Height = NPCTraits[NpcType::Bullet].Height;
    // Facing right the bullet starts at the launcher's middle, and facing left it ends there, so
    // it emerges from inside the body on both sides.
    if (shot.Direction > 0)
        shot.Location.X = src.Location.X + src.Location.Width / 2;
    else
        shot.Location.X = src.Location.X + src.Location.Width / 2 - shot.Location.Width;
    shot.Frame = shot.Direction > 0 ? 1 : 0;
    shot.Location.Y = src.Location.Y + src.Location.Height / 2 - shot.Location.Height / 2;
    syncLayers_NPC(n);

    Location_t flash = NPC[n].Location;
    flash.X = NPC[n].Location.X + (NPC[n].Location.Width / 2) * NPC[n].Direction;
    flash.Y = NPC[n].Location.Y + NPC[n].Location.Height / 2 - EffectHeight[EffectType::Smoke] / 2.0;
    NewEffect(EffectType::Smoke, flash, 1, 0, false, 0);
    PlaySoundSpatial(Sfx::Launch, NPC[A].Location, 0, 128);
}

void attachedPart(int A)
{
    NPC_t& npc = NPC[A];
    const int b = npc.Special2;
    bool ok = false;

    if (npc.Special > 0)
    {
        // Special holds a player number here, so it is checked against maxPlayers before indexing.
        // The part may stay while that player holds a CompanionCarrier.
        if (npc.Special <= maxPlayers)
        {
            const int h = Player[npc.Special].HoldingNPC;
            ok = h > 0 && validNPC(h) && NPC[h].Type == NpcType::CompanionCarrier;
        }
    }
    else if (validNPC(b) && NPC[b].Projectile && NPC[b].Active)
    {
        const NPC_t& base = NPC[b];
        npc.Projectile = true;
        npc.Direction = base.Direction;
        npc.Location.X = npc.Direction > 0 ? base.Location.X + 32 : base.Location.X - npc.Location.Width;
        npc.Location.Y = base.Location.Y;
        ok = true;
    }

    if (Player[npc.RiderPlayer].Controls.Run)
        ok = true;

    // The link must hold in both directions: if the carrier's Special2 no longer names this part,
    // the part goes, even when ok was set above.
    if (npc.Special2 > 0 && (!validNPC(b) || NPC[b].Special2 != A))
        killRequest(A);
    else if (npc.Special > 0)
    {
        const bool holderBusy = npc.Special <= maxPlayers && Player[npc.Special].Effect != 0;
        if (holderBusy || !ok)
            killRequest(A);
    }
    else if (!ok)
        killRequest(A);
}

void partBase(int A)
{
    NPC_t& npc = NPC[A];
    const bool held = npc.CarrierPlayer != 0;
    const bool carried = npc.RiderPlayer != 0;
    const int b = npc.Special2;

    // This routine only ever clears the carrier's Special; nothing here raises it.
    if (!held && !carried)
        npc.Special = 0;
    if (held && b > 0 && validNPC(b))
        NPC[b].Direction = npc.Direction;
    if (Player[npc.CarrierPlayer].Effect != 0)
        npc.Special = 0;
    // Checking the type and the link back keeps the carrier from moving an unrelated NPC that has
    // since taken slot b.
    if (validNPC(b) && NPC[b].Type == NpcType::Companion && NPC[b].Special2 == A)
    {
        NPC_t& part = NPC[b];
        part.Projectile = true;
        part.Direction = npc.Direction;
        part.Location.X = part.Direction > 0 ? npc.Location.X + 32 : npc.Location.X - part.Location.Width;
        part.Location.Y = npc.Location.Y;
        // The part was moved by hand, so its entry in the position tree must be refreshed before
        // later queries look for it.
        treeNPCUpdate(b);
        if (part.TempBlock != 0)
            treeNPCSplitTempBlock(b);
    }
    if (carried && !Player[npc.RiderPlayer].Controls.Run)
        npc.Special = 0;
}

void hopper(NPC_t& npc)
{
    Location_t& l = npc.Location;
    if (npc.Projectile || npc.CarrierPlayer != 0)
    {
        // Being thrown or held cancels any hop in progress; once released and grounded, the hopper
        // first sits through the 30-frame rest of the last branch.
        npc.Special = -1;
        npc.Special2 = 0;
        l.SpeedX = 0.98 * l.SpeedX;
        return;
    }

    if (npc.Special == 0)
    {
        int chosen = 1;
        nearestPlayerScan(npc,
                          [&](int p, double)
                          {
                              chosen = p;
                              return true;
                          });
        // The direction is chosen only in state 0 and then kept, so a player who crosses over
        // during the wait does not turn the hop. Player 1 is the default when the scan finds
        // nobody.
        npc.Direction = centreX(Player[chosen].Location) > l.X + 16 ? 1 : -1;
    }

    // The states advance only on the ground or on a slope, so time in the air does not count
    // towards the waits.
    if (!(l.SpeedY == 0 || npc.SlopeBlock > 0))
        return;

    l.SpeedX = 0;
    if (npc.Special == 0)
        npc.Special = iRand(3) + 1;

    if (npc.Special == 1)
    {
        npc.FrameCount += 1;
        npc.Special2 += 1;
        l.SpeedX = 0;
        if (npc.Special2 > 89)
        {
            npc.Special2 = 0;
            npc.Special = -1;
            l.SpeedY = -7;
            l.SpeedX = 2 * npc.Direction;
        }
    }
    else if (npc.Special == 3)
    {
        npc.FrameCount += 1;
        // One step of 30 already passes the limit of 29, so this low hop leaves on the frame it is
        // chosen, while state 1 waits 90 frames.
        npc.Special2 += 30;
        l.SpeedX = 0;
        if (npc.Special2 > 29)
        {
            npc.Special2 = 0;
            npc.Special = -1;
            l.SpeedY = -3;
            l.SpeedX = 2.5 * npc.Direction;
        }
    }
    else if (npc.Special == 2)
    {
        l.SpeedX = 0.5 * npc.Direction;
        npc.Special2 += 1;
        if (npc.Special2 == 120)
        {
            npc.Special2 = 0;
            npc.Special = -2;
        }
    }
    else
    {
        npc.Special2 += 1;
        // Both -1 after a hop and -2 after a walk end up here, and 30 grounded frames later a new
        // direction and state are drawn.
        if (npc.Special2 == 30)
        {
            npc.Special2 = 0;
            npc.Special = 0;
        }
    }
}

} // namespace

// Names the same types as the switch below, so a case added there belongs in this list too.
NpcTypeGuard_t g_maybeHeldTypes(
    "the rules that also run while held",
    npcTypes<NpcType::Bomb, NpcType::WalkingBomb, NpcType::StunnedEnemy, NpcType::Sleeper,
             NpcType::LeapingBoss, NpcType::PacingThrower, NpcType::Cannon, NpcType::HeldCannon,
             NpcType::Companion, NpcType::CompanionCarrier, NpcType::Key, NpcType::WaitingHopper1,
             NpcType::WaitingHopper2, NpcType::WaitingHopper3>);

void NPCSpecialMaybeHeldRules(int A)
{
    NPC_t& npc = NPC[A];

    switch (npc.Type)
    {
    case NpcType::Bomb:
        timedBomb(A, 250, 349, 2, true);
        return;
    case NpcType::WalkingBomb:
        timedBomb(A, 450, 549, 2, true);
        return;
    case NpcType::StunnedEnemy:
        timedBomb(A, 250, 349, 3, false);
        return;
    case NpcType::Sleeper:
        sleeper(npc);
        return;
    case NpcType::LeapingBoss:
        SpecialBoss86(A);
        return;
    case NpcType::PacingThrower:
        if (npc.CarrierPlayer != 0)
            heldThrower(A);
        return;
    case NpcType::Cannon:
    case NpcType::HeldCannon:
        launcher(A);
        return;
    case NpcType::Companion:
        attachedPart(A);
        return;
    case NpcType::CompanionCarrier:
        partBase(A);
        return;
    case NpcType::Key:
        if (npc.CarrierPlayer != 0)
            KeyholeCheck(npc.CarrierPlayer, npc.Location);
        return;
    case NpcType::WaitingHopper1:
    case NpcType::WaitingHopper2:
    case NpcType::WaitingHopper3:
        hopper(npc);
        return;
    default:
        return;
    }
}
