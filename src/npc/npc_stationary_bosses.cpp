// The bosses that hold ground around their spawn point (200, 201), the
// trembling body 209, the waiting shot 210 and its spawner 211.
#include <cmath>

#include "gameplay/sound.h"
#include "globals/globals.h"
#include "globals/npc_types.h"
#include "globals/physics.h"
#include "globals/rand.h"
#include "mechanics/layer_registry.h"
#include "npc/npc_physics_util.h"
#include "npc/npc_queues.h"
#include "npc/npc_rules.h"
#include "npc/npc_special2.h"
#include "npc/npc_special2_common.h"

using npcs2::centreX;
using npcs2::centreY;

namespace
{

// A new awake NPC of the type with the given box; 0 when the array is full.
int s_spawn(int type, double x, double y, double w, double h, int timeLeft)
{
    // Slot 0 means no room and is passed on, so callers must test it before touching NPC[C].
    // Section, direction and speed are left to them.
    const int C = npcs2::spawnAwake(type, timeLeft);
    if (C == 0)
        return 0;
    NPC_t& c = NPC[C];
    c.Location.X = x;
    c.Location.Y = y;
    c.Location.Width = w;
    c.Location.Height = h;
    return C;
}

void s_throwHammer(const NPC_t& n)
{
    PlaySoundSpatial(Sfx::EnemyThrow, n.Location);
    // Half of its 32 pixels to the left of the centre and one full height up, the hammer starts
    // centred on top of the boss.
    const int C = s_spawn(NpcType::Hammer, centreX(n.Location) - 16, n.Location.Y - 32, 32, 32, 50);
    if (C == 0)
        return;
    NPC_t& c = NPC[C];
    c.Friendly = n.Friendly;
    c.Direction = n.Direction;
    c.Layer = 2;
    c.Location.SpeedY = -8;
    c.Location.SpeedX = 3 * n.Direction;
    syncLayers_NPC(C);
}

void s_breatheFire(const NPC_t& n)
{
    const Location_t& l = n.Location;
    const int C = s_spawn(NpcType::BossFire, n.Direction == -1 ? l.X - 40 : l.X + 54, l.Y + 19, 48, 32, 100);
    if (C != 0)
    {
        NPC_t& c = NPC[C];
        c.Direction = n.Direction;
        c.Section = n.Section;
        c.Layer = 2;
        if (n.Direction == 1)
            c.Frame = 4;
        // Relies on s_hammerBoss having stored this frame's target in Special5 before the call.
        const Location_t& t = npcSpecialPlayerAt(n.Special5).Location;
        c.Location.SpeedX = 4 * n.Direction;
        // The horizontal speed must be set first, since the vertical one is worked out from it and
        // the offset between the two centres.
        c.Location.SpeedY = npcs2::aimedSpeed(c.Location.SpeedX, centreY(c.Location) - centreY(t),
                                              centreX(c.Location) - centreX(t), 1);
        syncLayers_NPC(C);
    }
    PlaySoundSpatial(Sfx::EnemyFire, l);
}

void s_hammerBoss(int A)
{
    NPC_t& n = NPC[A];
    Location_t& l = n.Location;

    // Refreshed every frame before anything else, as both the facing and the aim of the fire
    // breath read it.
    n.Special5 = npcSpecialNearestPlayer(n);
    n.Direction = centreX(npcSpecialPlayerAt(n.Special5).Location) > l.X + 16 ? 1 : -1;

    if (iRand(300) > 296 && n.Special == 0)
        n.Special = 1;

    // A friendly boss is pinned at 150. That is above the highest throwing limit of 119 and below
    // the lowest reset limit of 300, so it never throws and never restarts the cycle.
    n.Special4 = n.Friendly ? 150 : n.Special4 + 1;
    // Hammers come on multiples of 16, certain to be allowed up to 80, by luck at 96 and 112, and
    // not at all from 120. The pause then lasts until the count passes 300 to 349.
    if (n.Special4 > iRand(40) + 80)
    {
        if (n.Special4 > iRand(50) + 300)
            n.Special4 = 0;
    }
    else if (iRand(100) > 39 && n.Special4 % 16 == 0)
        s_throwHammer(n);

    if (n.Friendly)
        n.Special = 0;

    if (n.Special < 0)
        return;
    if (n.Special == 0)
    {
        if (n.Special2 == 0)
        {
            l.SpeedX = -0.5;
            // Patrols one and a half widths to either side of the spawn point: a boss 32 wide
            // turns once it is more than 48 pixels away.
            if (n.LoadedX - 1.5 * l.Width > l.X)
                n.Special2 = 1;
        }
        else
        {
            l.SpeedX = 0.5;
            if (n.LoadedX + 1.5 * l.Width < l.X)
                n.Special2 = 0;
        }
        // Resting on the ground shows as a vertical speed of exactly one gravity step, or as a
        // slope underfoot. Only then may the random jump start.
        if (fEqual(l.SpeedY, double(Physics.NPCGravityNow)) || n.SlopeBlock > 0)
        {
            if (iRand(100) == 0)
                l.SpeedY = -8;
        }
        return;
    }

    n.Special3 += 1;
    // The fire sequence: counts 1 to 39 stay in state 1, 40 to 69 in state 2 with a single breath
    // at 40, and 70 returns to the patrol.
    if (n.Special3 <= 39)
        n.Special = 1;
    else if (n.Special3 <= 69)
    {
        n.Special = 2;
        if (n.Special3 == 40)
            s_breatheFire(n);
    }
    else
    {
        n.Special = 0;
        n.Special3 = 0;
    }
}

void s_spitBubble(const NPC_t& n)
{
    const Location_t& l = n.Location;
    const int C = s_spawn(NpcType::BurstBossShot, centreX(l) - 16 + 32 * n.Direction, l.Y + 18, 32, 32, 50);
    if (C == 0)
        return;
    NPC_t& c = NPC[C];
    c.Friendly = n.Friendly;
    c.Direction = n.Direction;
    c.Location.SpeedY = -7 + (6 * dRand() - 3);
    // Shots weaken as the burst goes on: the first, at count 10, leaves at 6.5, and the one at 70
    // at 3.5.
    c.Location.SpeedX = 7 * n.Direction * (1 - n.Special3 / 140.0);
    syncLayers_NPC(C);
}

void s_spitBoss(int A)
{
    NPC_t& n = NPC[A];
    Location_t& l = n.Location;

    n.Direction = n.LoadedDirection;
    // A hit interrupts patrol or burst, but not the dying state 3. The damage test comes after
    // this one, so a final blow overrides the stun.
    if (n.NoHitTimer != 0 && n.Special != 3)
        n.Special = 2;
    if (n.Damage > 29)
    {
        // Special is still the old state here, so the blast sounds once, on entry.
        if (n.Special != 3)
            PlaySoundSpatial(Sfx::Blast, l);
        n.Special = 3;
    }

    if (n.Special == 0)
    {
        n.Special3 += 1;
        if (n.Special3 > iRand(140) + 160)
        {
            n.Special = 1;
            n.Special3 = 0;
        }
        // Walks one body width to either side of the spawn point. Special2 starts at 0, which
        // costs one frame to take the first direction from the facing.
        if (n.Special2 == 1)
        {
            l.SpeedX = 1;
            if (l.X > n.LoadedX + l.Width)
                n.Special2 = -1;
        }
        else if (n.Special2 == -1)
        {
            l.SpeedX = -1;
            if (l.X < n.LoadedX - l.Width)
                n.Special2 = 1;
        }
        else if (n.Special2 == 0)
            n.Special2 = n.Direction;
    }
    else if (n.Special == 1)
    {
        l.SpeedX = 0;
        if (n.Special3 == 0)
            PlaySoundSpatial(Sfx::BossSpit, l);
        n.Special3 += 1;
        // One bubble every 10 frames until the count passes a limit redrawn each frame between 120
        // and 159.
        if (n.Special3 % 10 == 0)
            s_spitBubble(n);
        if (n.Special3 > iRand(40) + 120)
        {
            n.Special = 0;
            n.Special3 = 0;
        }
    }
    else if (n.Special == 2)
    {
        l.SpeedX = 0;
        n.Special4 += 1;
        if (n.Special4 > 119)
        {
            n.Special4 = 0;
            n.Special = 0;
        }
    }
    else if (n.Special == 3)
    {
        l.SpeedX = 0;
        // Shares its counter with the stun: frames already spent in state 2 are taken off the 120
        // before removal.
        n.Special4 += 1;
        if (n.Special4 > 119)
            npcphys::requestKill(A, 3);
    }
}

void s_trembler(int A)
{
    NPC_t& n = NPC[A];
    // At rest the body is put back on its place every frame, which also removes the last random
    // offset of a finished shake.
    if (n.Special < 1)
    {
        n.ResetLocation();
        NPCQueues::markUnchecked(A);
        return;
    }
    // The shake fades over 44 frames. On the first the offset lies between about -7.3 and 14.7
    // pixels, on the last between about -0.2 and 0.3.
    const double k = n.Special / 45.0;
    const double a = 15 * (1 - k);
    const double h = 7.5 * (1 - k);
    // the four draws in a fixed order
    const double x1 = dRand();
    const double x2 = dRand();
    n.Location.X = n.LoadedX + a * x1 - h * x2;
    const double y1 = dRand();
    const double y2 = dRand();
    n.Location.Y = n.LoadedY + a * y1 - h * y2;
    n.Special += 1;
    if (n.Special > 44)
        n.Special = 0;
}

void s_waitingShot(int A)
{
    NPC_t& n = NPC[A];
    if (n.Special != 0)
        return;
    n.Special2 += 1;
    // The limit is redrawn every frame between 80 and 99, so the shot leaves at count 81 at the
    // earliest and 100 at the latest.
    if (n.Special2 <= iRand(20) + 80)
        return;
    n.Special = 1;
    const Location_t& t = npcSpecialPlayerAt(npcSpecialNearestPlayer(n)).Location;
    const double dx = centreX(n.Location) - centreX(t);
    const double dy = centreY(n.Location) - centreY(t);
    const double r = std::sqrt(dx * dx + dy * dy);
    if (r == 0)
    {
        // already on the target's centre: drop straight down at the same speed
        n.Location.SpeedX = 0;
        n.Location.SpeedY = 3;
        return;
    }
    // Dividing by the distance gives speed 3 in every direction: a target 30 right and 40 below
    // yields 1.8 and 2.4.
    n.Location.SpeedX = -dx / r * 3;
    n.Location.SpeedY = -dy / r * 3;
}

void s_shotSpawner(int A)
{
    NPC_t& n = NPC[A];
    n.SpecialY += 1 + dRand();
    // The count gains 1 to 2 a frame against a limit redrawn between 200 and 400, so at least 100
    // frames pass between shots.
    if (200 + 200 * dRand() > n.SpecialY)
        return;
    // Cleared before the spawn, so a full array forfeits this shot and a new wait begins.
    n.SpecialY = 0;
    const int C = s_spawn(NpcType::WaitingShot, n.Location.X + 2, n.Location.Y, 28, 32, 50);
    if (C == 0)
        return;
    NPC_t& c = NPC[C];
    c.Friendly = n.Friendly;
    c.Section = n.Section;
    c.Layer = 2;
    syncLayers_NPC(C);
}

} // namespace

void npcSpecialStationaryBoss(int A)
{
    switch (NPC[A].Type)
    {
    case NpcType::PatrolBoss:
        s_hammerBoss(A);
        break;
    case NpcType::BurstBoss:
        s_spitBoss(A);
        break;
    case NpcType::TremblingBody:
        s_trembler(A);
        break;
    case NpcType::WaitingShot:
        s_waitingShot(A);
        break;
    case NpcType::WaitingShotSpawner:
        s_shotSpawner(A);
        break;
    default: // 208 is only kept awake
        break;
    }
}
