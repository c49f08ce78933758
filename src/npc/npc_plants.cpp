// Emerging plants: upward, downward, sideways, spitting and leaping kinds.
// While a plant is fully hidden it is immune to hits.
#include <cmath>

#include "config/config.h"
#include "globals/globals.h"
#include "globals/npc_types.h"
#include "globals/physics.h"
#include "globals/vb6_round.h"
#include "mechanics/collision.h"
#include "mechanics/layer_registry.h"
#include "npc/npc_physics_util.h"
#include "npc/npc_plants.h"
#include "npc/npc_queues.h"
#include "npc/npc_rules.h"

namespace
{

// How many 1.5-pixel frames a plant of this full size takes to come out.
double s_reach(double fullSize)
{
    // A 32-pixel plant gives 21.8, so s_cycle() ends the phase on frame 22, after 22 * 1.5 = 33
    // pixels, one more than the plant needs.
    return 1 + 0.65 * fullSize;
}

// True when no living player stands close enough to keep the plant hidden.
bool s_mayComeOut(const NPC_t& n)
{
    for (int p = 1; p <= numPlayers; ++p)
    {
        const Player_t& pl = Player[p];
        // Sections are not compared here. With no player left to test, the plant may come out.
        if (pl.Dead || pl.TimeToLive != 0)
            continue;
        if (!CanComeOut(n.Location, pl.Location))
            return false;
    }
    return true;
}

// Run after the size is final for the frame. Exactly 0 renews the timer, while anything else
// clears it, so a negative size must be clamped to 0 first to count as hidden.
void s_immune(NPC_t& n, double size)
{
    n.NoHitTimer = size == 0 ? 100 : 0;
}

// A plant moved off its spawn column dies.
bool s_offSpawnX(int A)
{
    NPC_t& n = NPC[A];
    if (n.Location.X == n.LoadedX)
        return false;
    npcphys::requestKill(A, 2);
    // Takes back one frame of vertical speed. The true result makes the caller return, so the
    // cycle does not run on a plant already queued as killed.
    n.Location.Y -= n.Location.SpeedY;
    return true;
}

// Hides an upward plant below its spawn point at the start.
void s_startHidden(NPC_t& n, double full)
{
    // Leaving phase 0 makes this run once. A friendly plant stays in phase 0, which s_cycle()
    // ignores, and so remains fully out. Starting the count at 70 shortens the first wait: a limit
    // of 74 is passed on the 5th frame, one of 149 on the 80th.
    if (n.Special2 == 0 && !n.Friendly)
    {
        n.Location.Y += full + 1.5;
        n.Special2 = 4;
        n.Special = 70;
    }
}

// Keeps the bottom edge at LoadedY + full while Y moves: a 32-pixel plant whose top is 10 below
// its spawn point is 22 high. Further down than its full height it would turn negative, hence the
// clamp.
void s_upwardHeight(NPC_t& n, double full)
{
    n.Location.Height = full - (n.Location.Y - n.LoadedY);
    if (n.Location.Height < 0)
        n.Location.Height = 0;
    s_immune(n, n.Location.Height);
}

void s_spit(int A)
{
    const int C = spawnNPC();
    // Without a new record the shot is dropped and the plant's cycle goes on.
    if (C == 0)
        return;
    NPC_t& p = NPC[A];
    NPC_t& c = NPC[C];
    c.Active = true;
    c.Type = NpcType::AimingPlantShot;
    c.Frame = 1;
    c.TimeLeft = 100;
    c.Direction = p.Direction;
    c.Section = p.Section;
    c.Location.Width = c->Width;
    c.Location.Height = c->Height;
    if (fEqual(c.Location.Width, 16.0))
    {
        c.Location.X = p.Location.X + 8;
        c.Location.Y = p.Location.Y + 8;
    }
    else
    {
        c.Location.X = p.Location.X;
        c.Location.Y = p.Location.Y;
    }
    c.Location.SpeedX = double(3.0f * float(c.Direction));
    // Special4 is the player index stored by plantSpitting(); a value outside the array falls back
    // to entry 0.
    const int t = p.Special4 >= 0 && p.Special4 <= maxPlayers ? p.Special4 : 0;
    const Player_t& pl = Player[t];
    float dx = float(c.Location.X + c.Location.Width / 2) - float(pl.Location.X + pl.Location.Width / 2);
    const float dy =
        float(c.Location.Y + c.Location.Height / 2) - float(pl.Location.Y + pl.Location.Height / 2);
    // Avoids a division by zero when the centres line up; the steep slope that results is cut by
    // the limits below.
    if (dx == 0)
        dx = -0.00001f;
    // Scales the slope to the fixed horizontal speed. For a player 60 left and 20 below, dx is 60,
    // dy is -20 and SpeedX is -3, which gives SpeedY 1, downward.
    c.Location.SpeedY = double(dy) / double(dx) * c.Location.SpeedX;
    if (c.Location.SpeedY > 2)
        c.Location.SpeedY = 2;
    else if (c.Location.SpeedY < -2)
        c.Location.SpeedY = -2;
    // Starts the shot four frames along its path, 12 pixels sideways. The layers are synced after
    // this, once the position is final.
    c.Location.X += 4 * c.Location.SpeedX;
    c.Location.Y += 4 * c.Location.SpeedY;
    syncLayers_NPC(C);
}

// What differs between the plant kinds in their shared cycle: out (1),
// shown (2), back (3) and hidden (4).
struct PlantCycle_t
{
    // moves the visible edge by `step` (positive coming out)
    void (*grow)(NPC_t& n, double step);
    // with "fix-plant-wobble": snaps the size at the end of coming out / going back
    void (*settle)(int A, bool out);
    bool staysOut;          // shown until something else changes it
    // The count is raised before the test, so 49 gives 50 frames.
    int shownLimit;         // shown while the count is at most this
    int hiddenLimit;        // hidden while the count is at most this
    bool waitsForRoom;      // tests the players before coming out again
    bool ignoresRoom;       // comes out even with a player close
    // Otherwise the count runs on from the way back: a 32-pixel plant hides with 22 on it, so a
    // limit of 109 is passed after 88 frames.
    bool resetsHidden;      // starts the hidden count from 0
    void (*onShown)(int A); // each shown frame that does not end the phase
};

// Special2 holds the phase and Special counts its frames. The callers set the first phase and must
// refresh the hit immunity afterwards, as nothing here does.
void s_cycle(int A, const PlantCycle_t& c, double reach)
{
    NPC_t& n = NPC[A];
    switch (n.Special2)
    {
    case 1:
        n.Special += 1;
        c.grow(n, 1.5);
        if (n.Special >= reach)
        {
            if (g_config.fix_plant_wobble && c.settle)
                c.settle(A, true);
            n.Special2 = 2;
            n.Special = 0;
        }
        break;
    case 2:
        if (c.staysOut)
            break;
        n.Special += 1;
        if (n.Special > c.shownLimit)
        {
            n.Special2 = 3;
            n.Special = 0;
        }
        else if (c.onShown)
            c.onShown(A);
        break;
    case 3:
        n.Special += 1;
        c.grow(n, -1.5);
        if (n.Special >= reach)
        {
            n.Special2 = 4;
            if (c.resetsHidden)
                n.Special = 0;
            if (g_config.fix_plant_wobble && c.settle)
                c.settle(A, false);
        }
        break;
    case 4:
        n.Special += 1;
        if (n.Special > c.hiddenLimit)
        {
            // A refused plant gets a count of 140. With a limit of 74 it asks again on the next
            // frame, with 149 only after ten.
            if (!c.waitsForRoom || n.Friendly || c.ignoresRoom || s_mayComeOut(n))
            {
                n.Special2 = 1;
                n.Special = 0;
            }
            else
                n.Special = 140;
        }
        break;
    default:
        break;
    }
}

// Moves the top edge only; s_upwardHeight() derives the height from it later in the frame.
void s_growUp(NPC_t& n, double step)
{
    n.Location.Y -= step;
}

void s_growDown(NPC_t& n, double step)
{
    n.Location.Height += step;
}

// Facing left, the visible edge is X and plantSideways() works out the width from it. Facing
// right, X stays and the width itself changes.
void s_growSideways(NPC_t& n, double step)
{
    if (n.Direction < 0)
        n.Location.X -= step;
    else
        n.Location.Width += step;
}

void s_settleUp(int A, bool out)
{
    NPC_t& n = NPC[A];
    // Going back needs no snap, because s_upwardHeight() clamps the height to 0 once the plant is
    // below its full size.
    if (!out)
        return;
    n.Location.Y = vb6Round(n.Location.Y);
    n.Location.Height = n->Height;
}

// Removes the overshoot of the 1.5-pixel steps, such as 33 for a 32-pixel plant, and the negative
// rest on the way back.
void s_settleDown(int A, bool out)
{
    NPC_t& n = NPC[A];
    n.Location.Height = out ? n->Height : 0;
}

void s_settleSideways(int A, bool out)
{
    NPC_t& n = NPC[A];
    n.Location.Width = out ? n->Width : 0;
    NPCQueues::markUnchecked(A);
}

// The count passes 50 once per shown phase, so each showing gives at most one shot.
void s_spitAtFifty(int A)
{
    if (NPC[A].Special == 50)
        s_spit(A);
}

} // namespace

void plantUpward(int A)
{
    NPC_t& n = NPC[A];
    const double full = n->Height;
    if (n.Special3 > 0)
        n.Special3 -= 1;
    if (s_offSpawnX(A))
        return;
    s_startHidden(n, full);
    // This type stays shown, ignores close players and waits the full hidden count.
    const bool stays = n.Type == NpcType::PlantUp4;
    const PlantCycle_t c{s_growUp, s_settleUp, stays, 49, 74, true, stays, stays, nullptr};
    s_cycle(A, c, s_reach(full));
    s_upwardHeight(NPC[A], full);
}

void plantDownward(int A)
{
    NPC_t& n = NPC[A];
    const double full = n->Height;
    if (n.Special3 > 0)
        n.Special3 -= 1;
    if (s_offSpawnX(A))
        return;
    if (n.Special2 == 0)
    {
        if (!n.Friendly)
        {
            // Begins at phase 1 with no height, so the first appearance has no hidden wait and no
            // player test.
            n.Location.Height = 0;
            n.Special2 = 1;
            n.Special = 0;
        }
    }
    else
    {
        const PlantCycle_t c{s_growDown, s_settleDown, n.Type == NpcType::PlantDown2, 49, 109, false, false,
                             false,      nullptr};
        s_cycle(A, c, s_reach(full));
    }
    s_immune(NPC[A], NPC[A].Location.Height);
}

void plantSideways(int A)
{
    NPC_t& n = NPC[A];
    const double full = n->Width;
    // The side decides which edge moves, so a turn made elsewhere is undone before it is used.
    n.Direction = n.LoadedDirection;
    if (n.Location.Y != n.LoadedY)
    {
        n.Location.Y -= n.Location.SpeedY;
        NPCHit(A, 4, 0);
        return;
    }
    const bool left = n.Direction < 0;
    if (n.Special2 == 0)
    {
        if (!n.Friendly)
        {
            if (left)
                n.Location.X += full + 1.5;
            else
                n.Location.Width -= full + 1.5;
            n.Special2 = 1;
            n.Special = 0;
        }
    }
    else
    {
        const PlantCycle_t c{s_growSideways, s_settleSideways, false, 49, 109, false, false, false, nullptr};
        s_cycle(A, c, s_reach(full));
    }
    NPC_t& m = NPC[A];
    if (left)
    {
        // Pins the right edge at LoadedX + full, the sideways counterpart of s_upwardHeight().
        m.Location.Width = full - (m.Location.X - m.LoadedX);
        if (m.Location.Width < 0)
            m.Location.Width = 0;
        NPCQueues::markUnchecked(A);
    }
    s_immune(m, m.Location.Width);
}

void plantSpitting(int A)
{
    {
        NPC_t& n = NPC[A];
        // Runs before the cycle so that a shot fired this frame uses the fresh target. With no
        // living player in the section, the direction and Special4 keep their old values.
        npcphys::forNearestPlayers(n,
                                   [&n](const Player_t& p)
                                   {
                                       n.Direction = p.Location.X + p.Location.Width / 2 <
                                                             n.Location.X + n.Location.Width / 2
                                                         ? -1
                                                         : 1;
                                       n.Special4 = int(&p - &Player[0]);
                                   });
    }
    if (s_offSpawnX(A))
        return;
    NPC_t& n = NPC[A];
    const double full = n->Height;
    s_startHidden(n, full);
    const PlantCycle_t c{s_growUp, nullptr, false, 99, 149, true, false, false, s_spitAtFifty};
    s_cycle(A, c, s_reach(full));
    s_upwardHeight(NPC[A], full);
}

// Here Special is the state and Special2 the counter, the reverse of s_cycle().
void plantLeaping(int A)
{
    NPC_t& n = NPC[A];
    Location_t& l = n.Location;
    const double full = n->Height;
    if (n.Projectile)
    {
        l.SpeedY += double(Physics.NPCGravityNow);
        l.SpeedX *= 0.98;
        return;
    }
    switch (n.Special)
    {
    case 0:
        l.Y = n.LoadedY + full + 1.5;
        l.Height = 0;
        // Counts down to -30: 90 frames from the 60 set after a fall, 30 from 0.
        n.Special2 -= 1;
        if (n.Special2 < -29)
        {
            if (n.Friendly || s_mayComeOut(n))
            {
                n.Special = 1;
                n.Special2 = 0;
            }
            else
                n.Special2 = 1000;
        }
        break;
    case 1:
        l.Height = full;
        // A zero counter marks the launch frame. The pull then weakens as the plant slows, so it
        // lingers near the top.
        if (n.Special2 == 0)
            l.SpeedY = -6;
        else if (l.SpeedY < -4)
            l.SpeedY += 0.2;
        else if (l.SpeedY < -3)
            l.SpeedY += 0.15;
        else if (l.SpeedY < -2)
            l.SpeedY += 0.1;
        else if (l.SpeedY < -1)
            l.SpeedY += 0.05;
        else
            l.SpeedY += 0.02;
        n.Special2 += 1;
        if (l.SpeedY >= 0)
        {
            n.Special = 2;
            n.Special2 = 0;
        }
        break;
    case 2:
        l.Height = full;
        l.SpeedY += 0.01;
        if (l.SpeedY > 0.75)
            l.SpeedY = 0.75;
        if (l.Y >= n.LoadedY)
        {
            // Below the spawn point the height shrinks to keep the bottom edge fixed: 10 pixels
            // down, a 32-pixel plant is 22 high.
            l.Height = n.LoadedY + full - l.Y;
            if (l.Y >= n.LoadedY + full)
            {
                l.Height = 0;
                l.Y = n.LoadedY + full;
                n.Special = 0;
                n.Special2 = 60;
            }
        }
        break;
    default:
        break;
    }
    if (l.Height < 0)
        l.Height = 0;
    s_immune(n, l.Height);
}
