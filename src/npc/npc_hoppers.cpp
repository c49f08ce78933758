// Hoppers, pausing walkers, the leaper from below, the falling crusher, the
// pinned conveyor and the platforms that shake while stood on.
#include "config/config.h"
#include "gameplay/scene.h"
#include "gameplay/sound.h"
#include "globals/globals.h"
#include "globals/npc_types.h"
#include "globals/physics.h"
#include "globals/type_tables.h"
#include "mechanics/collision.h"
#include "mechanics/effect.h"
#include "npc/npc_hoppers.h"
#include "npc/npc_physics_util.h"
#include "main/trees/trees.h"

namespace
{

// Moves one NPC per call according to its pattern, writing position, speed and frame straight into
// the global array. Special, and in some patterns Special2 and Special3, hold the timers and
// states between calls, so their meaning depends on the pattern that uses them. The jumpers take a
// vertical speed equal to one step of gravity as the sign of standing on something. The leaper and
// the crusher are state machines anchored to LoadedY, while the conveyor and the shaking platform
// are held at LoadedX.
bool s_standing(const NPC_t& n)
{
    return n.Location.SpeedY == double(Physics.NPCGravityNow);
}

} // namespace

// Special counts calls on the ground only, and the 30th one jumps. Sideways speed is cleared on
// each grounded call, so the hopper travels only while in the air.
void hopperForward(int A)
{
    NPC_t& n = NPC[A];
    if (!(s_standing(n) || n.SlopeBlock > 0))
        return;
    n.Location.SpeedX = 0;
    n.Special += 1;
    if (n.Special == 30)
    {
        n.Special = 0;
        n.Location.Y -= 1;
        n.Location.SpeedY = -6;
        n.Location.SpeedX = 1.4 * n.Direction;
    }
}

// Facing is updated before the ground test, so it also turns in mid-air; equal centres give
// direction 1. Any airborne call clears the counter, so a jump needs eight grounded calls in a
// row.
void hopperTowards(int A)
{
    NPC_t& n = NPC[A];
    npcphys::forNearestPlayers(
        n,
        [&n](const Player_t& p) {
            n.Direction = p.Location.X + p.Location.Width / 2 < n.Location.X + n.Location.Width / 2 ? -1 : 1;
        });
    if (!s_standing(n) && n.SlopeBlock < 1)
    {
        n.Special = 0;
        return;
    }
    n.Special += 1;
    if (n.Special == 8)
    {
        n.Location.SpeedY = -7;
        n.Location.Y -= 1;
        n.Special = 0;
    }
}

// One counter serves air and ground. The first airborne calls show frame 1 and count up; past 8
// the frame becomes 2 and Special is parked at 100. On landing, 100 becomes 101 and is reset to 1,
// then the count runs on to 10, which jumps and returns it to 0.
void hopperFramed(int A)
{
    NPC_t& n = NPC[A];
    if (!s_standing(n))
    {
        if (n.Special > 8)
        {
            n.Frame = 2;
            n.Special = 100;
        }
        else
        {
            n.Special += 1;
            n.Frame = 1;
        }
    }
    else
    {
        n.Special += 1;
        n.Frame = 0;
        if (n.Special > 99)
            n.Special = 1;
        else if (n.Special > 9)
        {
            n.Special = 0;
            n.Frame = 1;
            n.Location.Y -= 1;
            n.Location.SpeedY = -4.6;
        }
    }
    if (n.Direction == 1)
        n.Frame += 3;
}

void walkerBecomes165(int A)
{
    NPC_t& n = NPC[A];
    n.Special += 1;
    // The counter runs in the air too, but from the 400th call the change waits until the walker
    // is on a slope, standing or without vertical speed.
    if (n.Special > 399 && (n.SlopeBlock > 0 || s_standing(n) || n.Location.SpeedY == 0))
    {
        n.Location.SpeedY = -5;
        n.Type = NpcType::CarriableEnemy1;
        n.Special = 0;
        n.Location.Y -= 1;
    }
}

void walkerPauses(int A)
{
    NPC_t& n = NPC[A];
    if (n.Special > 0)
    {
        n.Special -= 1;
        n.Location.SpeedX = 0;
    }
}

void walkerShellJumper(int A)
{
    NPC_t& n = NPC[A];
    Location_t& l = n.Location;
    if (n.Type == NpcType::BareWalker3 && n.Special > 0)
    {
        n.Special -= 1;
        l.SpeedX = 0;
    }
    if (n.Projectile)
    {
        // From a speed of 1, with nothing else changing it, the slide falls inside the 0.003 limit
        // on the 143rd call. Then the walker hops, turns round and stops being a projectile.
        l.SpeedX *= 0.96;
        if (l.SpeedX > -0.003 && l.SpeedX < 0.003)
        {
            n.Projectile = false;
            l.Y -= double(Physics.NPCGravityNow);
            l.SpeedY = -5;
            n.Direction = -n.Direction;
        }
        // A sliding walker does not look for shells, even on the call that ends the slide.
        return;
    }
    if (n.Type == NpcType::BareWalker3 || !fEqual(float(l.SpeedY), Physics.NPCGravityNow))
        return;
    // The search box reaches 16 further on both sides: X 100 and Width 32 become 84 and 64. The
    // first matching shell is enough, so the loop stops after one jump.
    Location_t box = l;
    box.X -= 16;
    box.Width += 32;
    for (NPCRef_t ref : treeNPCQuery(box, SORTMODE_NONE))
    {
        const int B = ref;
        if (B < 1 || B > numNPCs || B == A)
            continue;
        const NPC_t& s = NPC[B];
        if (s.Active && s.Section == n.Section && !s.Hidden && s.CarrierPlayer == 0 &&
            s.Type >= NpcType::Shell1 && s.Type <= NpcType::Shell4 && CheckCollision(box, s.Location))
        {
            l.Y -= double(Physics.NPCGravityNow);
            l.SpeedY = -4;
            break;
        }
    }
}

// Special2 is the phase and Special its call counter: 0 surfaces with a splash, 1 drives upward
// for 30 calls, 2 leaves the speed alone for 150 calls and splashes on the 61st. Then the cycle
// starts again at phase 0.
void leaperFromBelow(int A)
{
    NPC_t& n = NPC[A];
    Location_t& l = n.Location;
    // Limits how far it sinks below its starting place while it waits for the next leap.
    if (l.Y > n.LoadedY + l.Height + 16)
        l.Y = n.LoadedY + n->Height + 16;
    switch (n.Special2)
    {
    case 0:
    {
        l.Y = n.LoadedY + l.Height + 1.5;
        n.Special2 = 1;
        n.Special = 0;
        PlaySoundSpatial(Sfx::LavaSplash, l);
        Location_t up = l;
        up.Y -= 32;
        NewEffect(EffectType::LavaSplash, up);
        break;
    }
    case 1:
        n.Special += 1;
        l.SpeedY = -6;
        // Drops appear on every fifth call of the rise, once it is more than 10 above LoadedY.
        if (l.Y < n.LoadedY - 10 && n.Special % 5 == 0)
            NewEffect(EffectType::LavaDrop, l);
        if (n.Special > 29)
        {
            n.Special2 = 2;
            n.Special = 0;
        }
        break;
    case 2:
        n.Special += 1;
        if (n.Special == 61)
        {
            Location_t down = l;
            down.Y += 2;
            NewEffect(EffectType::LavaSplash, down);
            PlaySoundSpatial(Sfx::LavaSplash, l);
        }
        if (n.Special > 149)
        {
            n.Special2 = 0;
            n.Special = 0;
        }
        break;
    default:
        break;
    }
    // The section number is checked before indexing; the Height value is used directly as the
    // lowest Y allowed.
    const int s = n.Section;
    if (s <= maxSections && l.Y > level[s].Height + 1)
        l.Y = level[s].Height;
}

// Special is the state: 0 waits at home, 1 falls, 2 rests on the ground, 3 climbs back. State 1
// has no exit here and keeps setting the fall speed until Special is changed to 2.
void crusherFalling(int A)
{
    NPC_t& n = NPC[A];
    Location_t& l = n.Location;
    switch (n.Special)
    {
    case 0:
    {
        l.SpeedY = 0;
        l.Y = n.LoadedY;
        bool noted = false;
        for (int p = 1; p <= numPlayers; ++p)
        {
            const Player_t& pl = Player[p];
            // One player in reach is enough. The player's top must not be above the crusher's,
            // unless Variant is 1, which drops that condition.
            if (!CanComeOut(l, pl.Location) && (l.Y <= pl.Location.Y || n.Variant == 1))
                noted = true;
        }
        if (noted)
            n.Special = 1;
        break;
    }
    case 1:
        l.SpeedY = 6;
        break;
    case 2:
        // Special2 is 0 only on the first call of the rest, so the sound, shake and smoke happen
        // once per landing.
        if (n.Special2 == 0)
        {
            PlaySoundSpatial(Sfx::Pound, l);
            if (g_config.extra_screen_shake)
                doShakeScreen(0, 4, 1, 5, 0.2);
            Location_t puff;
            puff.Width = puff.Height = 32;
            puff.Y = l.Y + l.Height - 16;
            // The puffs are inset by an eighth of the width: on a crusher 48 wide the left one
            // starts 6 from the edge, and the right one ends 6 from the other.
            puff.X = l.X + l.Width * 0.125;
            const int e1 = NewEffect(EffectType::Smoke, puff);
            if (e1 > 0)
                Effect[e1].Location.SpeedX = -1.5;
            puff.X = l.X + l.Width - EffectWidth[EffectType::Smoke] - l.Width * 0.125;
            const int e2 = NewEffect(EffectType::Smoke, puff);
            if (e2 > 0)
                Effect[e2].Location.SpeedX = 1.5;
        }
        l.SpeedY = 0;
        if (n.SlopeBlock > 0)
            l.Y -= 0.1;
        n.Special2 += 1;
        // The 100th resting call starts the climb, and Special2 is cleared so the next landing has
        // its effects again.
        if (n.Special2 > 99)
        {
            l.Y -= 1;
            n.Special = 3;
            n.Special2 = 0;
        }
        break;
    case 3:
        l.SpeedY = -2;
        // Snapping to LoadedY within 1 of home keeps the steps of 2 from carrying it past its
        // start.
        if (l.Y <= n.LoadedY + 1)
        {
            l.Y = n.LoadedY;
            l.SpeedY = 0;
            n.Special = 0;
            n.Special2 = 0;
        }
        break;
    default:
        break;
    }
}

void conveyorPinned(int A)
{
    NPC_t& n = NPC[A];
    // The position is restored on every call, so the belt keeps a speed without drifting. With
    // LoadedDirection 1 and BeltDirection -1 it has SpeedX -0.8 and Direction -1.
    n.Location.SpeedX = 0.8 * n.LoadedDirection * BeltDirection;
    n.Location.X = n.LoadedX;
    n.Location.Y = n.LoadedY;
    n.Direction = BeltDirection * n.LoadedDirection;
}

// Special2 set to 1 marks a load for this call and is cleared here, so it must be set again each
// time. Special3 rises by one on loaded calls and falls by one on others, down to 0.
void platformShaking(int A)
{
    NPC_t& n = NPC[A];
    if (n.Special != 0)
        return;
    if (n.Special2 == 1)
    {
        n.Special3 += 1;
        n.Special2 = 0;
        // Starting at LoadedX with Direction 1, X goes to +2, back to 0, to -2 and back again, so
        // it stays within 2 of home.
        n.Location.X += 2.0 * n.Direction;
        if (n.Location.X >= n.LoadedX + 2)
            n.Direction = -1;
        if (n.Location.X <= n.LoadedX - 2)
            n.Direction = 1;
    }
    else
    {
        if (n.Special3 > 0)
            n.Special3 -= 1;
        n.Location.X = n.LoadedX;
    }
    // ShakingPlatform1 gives way when the count reaches 5, the other type at 30. Special then
    // becomes 1, which makes later calls return at once.
    if (n.Special3 > (n.Type == NpcType::ShakingPlatform1 ? 4 : 29))
    {
        n.Special = 1;
        n.Location.X = n.LoadedX;
    }
}
