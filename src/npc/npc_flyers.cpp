// Flyers, swimmers, shy chasers, sparklers and the swinging faller.
#include "globals/globals.h"
#include "globals/npc_types.h"
#include "globals/physics.h"
#include "globals/rand.h"
#include "mechanics/effect.h"
#include "npc/npc_behaviour.h"
#include "npc/npc_flyers.h"

int nearestPlayerOf(const NPC_t& n, bool skipDying, bool skipSpared, int none)
{
    // Zero in best stands for no candidate yet. On equal distances the lower player index wins,
    // and `none` comes back when nobody alive in the NPC's section passes the filters.
    float best = 0;
    int target = none;
    for (int p = 1; p <= numPlayers; ++p)
    {
        const Player_t& pl = Player[p];
        if (pl.Dead || pl.Section != n.Section)
            continue;
        if ((skipDying && pl.TimeToLive != 0) || (skipSpared && p == n.SparedPlayer))
            continue;
        const float d = float(NPCPlayerTargetDist(n, pl));
        if (best == 0 || d < best)
        {
            best = d;
            target = p;
        }
    }
    return target;
}

namespace
{

double s_clamp(double v, double lo, double hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

void s_flyerChase(NPC_t& n)
{
    Location_t& l = n.Location;
    // A running SpareTimer is held at 100, so it does not run out during the chase.
    if (n.SpareTimer > 0)
        n.SpareTimer = 100;
    n.Projectile = false;
    // Dying and spared players are no targets. Without one the NPC keeps its present speed.
    const int t = nearestPlayerOf(n, true, true, 0);
    if (t == 0)
        return;
    const Location_t& p = Player[t].Location;
    float sx = p.X + p.Width / 2 < l.X + l.Width / 2 ? -1.0f : 1.0f;
    // Set before sx may be reversed below, so the NPC still faces the player while backing off.
    n.Direction = int(sx);
    float sy;
    // Used away from the player, this holds the flyer about 128 above the player's top: with the
    // player at Y 600 it sinks above 472 and rises below it.
    if (p.Y < l.Y)
        sy = -1;
    else
        sy = p.Y - 128 > l.Y ? 1.0f : -1.0f;
    float fx = 0;
    if (l.X > p.X + p.Width + 64)
        fx = -1;
    else if (p.X > l.X + l.Width + 64)
        fx = 1;
    // Within 150 sideways the flyer dives at a player who is level or below. If the player is
    // wholly above, it moves away sideways, sinking gently when the player is close and climbing
    // otherwise.
    if (l.X + l.Width + 150 > p.X && p.X + p.Width > l.X - 150)
    {
        if (p.Y + p.Height < l.Y)
        {
            sx = -sx;
            if (p.Y + p.Height + 160 > l.Y && p.X < l.X + l.Width + 100 && p.X + p.Width > l.X - 100)
                sy = 0.2f;
        }
        else
            sy = 1;
    }
    else
        sx = fx;
    // Wet 2 halves the acceleration; at 0.05 a call it takes about 80 calls from rest to the
    // sideways limit of 4.
    const float a = n.Wet == 2 ? 0.025f : 0.05f;
    l.SpeedX += double(sx * a);
    l.SpeedY += double(sy * a);
    l.SpeedX = s_clamp(l.SpeedX, -4, 4);
    l.SpeedY = s_clamp(l.SpeedY, -3, 3);
}

// Special3 holds the phase: nonzero speeds up, zero speeds down. It flips once the speed passes 1
// either way, so the NPC swings without a stored height.
void s_bob(NPC_t& n)
{
    Location_t& l = n.Location;
    if (n.Special3 != 0)
    {
        l.SpeedY -= 0.05;
        if (l.SpeedY < -1)
            n.Special3 = 0;
    }
    else
    {
        l.SpeedY += 0.05;
        if (l.SpeedY > 1)
            n.Special3 = 1;
    }
}

} // namespace

void flyerFamily(int A)
{
    NPC_t& n = NPC[A];
    Location_t& l = n.Location;
    // Special picks the movement: 0 chases, 1 falls and walks, 2 patrols sideways around LoadedX,
    // 3 patrols up and down around LoadedY.
    switch (n.Special)
    {
    case 0:
        s_flyerChase(n);
        break;
    case 1:
        l.SpeedY += double(Physics.NPCGravityNow);
        l.SpeedX = double(Physics.NPCSpeed1 * float(n.Direction));
        break;
    case 2:
        s_bob(n);
        // Standing exactly at the loaded spot without speed, it needs this first push.
        if (l.X == n.LoadedX && l.SpeedX == 0)
            l.SpeedX = 2.0 * n.Direction;
        // More than 64 from the loaded spot the pull is back towards it. Leaving that range at
        // speed 2, it needs 100 calls of 0.02 to stop, roughly 100 pixels further out.
        if (l.X < n.LoadedX - 64)
            l.SpeedX += 0.02;
        else if (l.X > n.LoadedX + 64)
            l.SpeedX -= 0.02;
        else if (n.Direction < 0)
            l.SpeedX -= 0.02;
        else
            l.SpeedX += 0.02;
        l.SpeedX = s_clamp(l.SpeedX, -2, 2);
        break;
    case 3:
    {
        l.SpeedX = 0;
        if (l.Y == n.LoadedY && l.SpeedY == 0)
            l.SpeedY = 2.0 * n.Direction;
        if (l.Y < n.LoadedY - 64)
            l.SpeedY += 0.02;
        else if (l.Y > n.LoadedY + 64)
            l.SpeedY -= 0.02;
        else if (l.SpeedY < 0)
            l.SpeedY -= 0.02;
        else
            l.SpeedY += 0.02;
        l.SpeedY = s_clamp(l.SpeedY, -2, 2);
        const Player_t& p = Player[nearestPlayerOf(n, false, false, 0)];
        n.Direction = l.X + 16 < p.Location.X + p.Location.Width / 2 ? 1 : -1;
        break;
    }
    default:
        break;
    }
    // The position is advanced by this function itself, after the clamps, so the stop for DontMove
    // has to come before it.
    if (n.DontMove && !n.Projectile)
        l.SpeedX = 0;
    l.X += l.SpeedX;
    l.Y += l.SpeedY;
}

void swimmerLeaping(int A)
{
    NPC_t& n = NPC[A];
    Location_t& l = n.Location;
    if (n.Projectile)
        return;
    if (n.Wet == 2)
        n.Special5 = 0;
    // With nobody suitable, player 1 is used. A swimming player, or one whose feet are not above
    // the NPC's top, ends the call with Special3 unchanged.
    const Player_t& pl = Player[nearestPlayerOf(n, false, false, 1)];
    if (pl.Swimming)
        return;
    const Location_t& p = pl.Location;
    if (!(l.Y > p.Y + p.Height))
        return;
    const bool facing = (n.Direction == 1 && p.X > l.X) || (n.Direction == -1 && l.X > p.X);
    if (facing && l.X > p.X - 200 && l.X + l.Width < p.X + p.Width + 200)
    {
        if (n.Wet == 2)
        {
            // Swims up to gather speed, to about -3, and arms the leap through Special3, which
            // then survives leaving the water.
            if (l.SpeedY > -3)
                l.SpeedY -= 0.1;
            n.Special3 = 1;
        }
    }
    else
        n.Special3 = 0;
    if (n.Special3 == 1 && n.Wet == 0)
    {
        // The higher the player, the stronger the leap, with a random part of up to 2 either way.
        // For l.Y 500, p.Y 400 and height 60 the base is -(100 + 30) * 0.05 = -6.5.
        l.SpeedY = -(l.Y - p.Y + p.Height * 0.5) * 0.05 + 4 * dRand() - 2;
        if (l.SpeedY < -9)
            l.SpeedY = -9;
        n.Special3 = 0;
        // Marks the leap; the next call in water resets it.
        n.Special5 = 1;
        n.StateCode = 10;
    }
}

void swimmerDashing(int A)
{
    NPC_t& n = NPC[A];
    Location_t& l = n.Location;
    if (n.Wet != 2 || n.Quicksand != 0)
    {
        l.SpeedX *= 0.7;
        if (l.SpeedY < -1)
            l.SpeedY = -1;
        // Out of water, or in quicksand, the next dash is put off by 60 calls of sinking after the
        // return.
        n.Special2 = -60;
    }
    else
    {
        // Special keeps the chosen player between calls; 0 asks for a new choice.
        if (n.Special == 0)
            n.Special = nearestPlayerOf(n, false, false, 1);
        const int t = n.Special >= 0 && n.Special <= maxPlayers ? n.Special : 0;
        const Location_t& p = Player[t].Location;
        // Special2 is the dash clock: positive while dashing up, negative while sinking, and 0
        // when a dash may start. Special4 at 1 forces a dash whatever the clock says.
        if (n.Special2 == 0 || n.Special4 == 1)
        {
            // The player may be at most 24 below the NPC's bottom; a player further down starts no
            // dash.
            if (p.Y - 24 <= l.Y + l.Height || n.Special4 == 1)
            {
                n.Special2 = 60;
                l.SpeedX = p.X + p.Width / 2 > l.X + l.Width / 2 ? 4 : -4;
                if (n.Special4 == 1)
                {
                    n.Special4 = 0;
                    l.Y -= 0.1;
                }
            }
        }
        if (n.Special2 < 1)
        {
            l.SpeedY = 1;
            n.Frame = 1;
        }
        else
        {
            n.Special2 -= 1;
            l.SpeedY = -1.75;
            n.Frame = 0;
        }
        // A dash lasts 60 calls and then goes straight to -20. A failed test at 0 also sets -20,
        // so the player is tested every 21 calls.
        if (n.Special2 == 0)
            n.Special2 = -20;
        else if (n.Special2 < 0)
            n.Special2 += 1;
        // Sideways speed belongs to the dash alone; sinking is straight down.
        if (l.SpeedY >= 0)
            l.SpeedX = 0;
    }
    const int t = n.Special >= 0 && n.Special <= maxPlayers ? n.Special : 0;
    // Checked in and out of water, so a dead player or one in another section is dropped before
    // the next choice.
    if (Player[t].Dead || Player[t].Section != n.Section)
        n.Special = 0;
}

void shyChaser(int A)
{
    NPC_t& n = NPC[A];
    Location_t& l = n.Location;
    if (BattleMode && n.SpareTimer > 0)
        n.SpareTimer = 100;
    if (n.Projectile)
    {
        // The spared player becomes the owner as long as the NPC flies as a projectile.
        if (n.SparedPlayer != 0)
            n.OwnerPlayer = n.SparedPlayer;
        l.SpeedX *= 0.95;
        l.SpeedY *= 0.95;
        // Both axes must fall below 2 before it chases as usual: from a speed of 8 that takes 28
        // calls.
        if (l.SpeedX > -2 && l.SpeedX < 2 && l.SpeedY > -2 && l.SpeedY < 2)
            n.Projectile = false;
    }
    const int t = nearestPlayerOf(n, false, true, 0);
    if (t == 0)
    {
        n.Special = 0;
        l.SpeedX = l.SpeedY = 0;
        return;
    }
    const Player_t& pl = Player[t];
    const float gx = float(l.X + l.Width / 2);
    const float px = float(pl.Location.X + pl.Location.Width / 2);
    // Looking means facing the NPC's side: the player is to the right and faces left, or the
    // reverse. With equal centres either direction counts, and a spin jump counts regardless.
    const bool looks = (px >= gx && pl.Direction == -1) || (gx >= px && pl.Direction == 1) || pl.SpinJump;
    if (looks)
    {
        n.Special = 0;
        const double k = n.Type == NpcType::ShyChaser1 ? 0.9 : (n.Type == NpcType::ShyChaser2 ? 0.85 : 0.8);
        l.SpeedX *= k;
        l.SpeedY *= k;
        // Small rests are cut to 0, as the factor alone would only approach it. From 1.5 with 0.9
        // this takes 26 calls.
        if (l.SpeedX > -0.1 && l.SpeedX < 0.1)
            l.SpeedX = 0;
        if (l.SpeedY > -0.1 && l.SpeedY < 0.1)
            l.SpeedY = 0;
        return;
    }
    n.Special = 1;
    // The player faces away here, so the player's direction is also the one that leads towards the
    // player.
    n.Direction = pl.Direction;
    const double a = n.Type == NpcType::ShyChaser1 ? 0.03 : (n.Type == NpcType::ShyChaser2 ? 0.025 : 0.02);
    // At 1.5 or more the else branch takes a step off again, so the speed hovers around the limit:
    // with 0.03, 1.5 becomes 1.47 and then rises again.
    if (px >= gx && l.SpeedX < 1.5)
        l.SpeedX += a;
    else if (l.SpeedX > -1.5)
        l.SpeedX -= a;
    const float gy = float(l.Y + l.Height / 2);
    const float py = float(pl.Location.Y + pl.Location.Height / 2);
    if (py >= gy && l.SpeedY < 1.5)
        l.SpeedY += a;
    else if (l.SpeedY > -1.5)
        l.SpeedY -= a;
}

void sparklerSlowdown(int A)
{
    NPC_t& n = NPC[A];
    // Only a projectile is slowed; once both speeds are below 1 the flag is cleared and later
    // calls leave the speed alone.
    if (!n.Projectile)
        return;
    n.Location.SpeedX *= 0.95;
    n.Location.SpeedY *= 0.95;
    if (n.Location.SpeedX > -1 && n.Location.SpeedX < 1 && n.Location.SpeedY > -1 && n.Location.SpeedY < 1)
        n.Projectile = false;
}

void sparklerBobbing(int A)
{
    NPC_t& n = NPC[A];
    Location_t& l = n.Location;
    n.Special4 += 1;
    // A sparkle appears on every fifth call, or every tenth when Special is set, at a random point
    // of the box.
    if (n.Special4 > (n.Special != 0 ? 9 : 4))
    {
        n.Special4 = 0;
        const double y = l.Y + dRand() * l.Height;
        const double x = l.X + dRand() * l.Width - 2;
        const int e = NewEffect(EffectType::Sparkle, newLoc(x, y, 0, 0));
        // The index is tested before use, so a call that yields no effect is skipped.
        if (e > 0)
        {
            Effect[e].Location.SpeedX = dRand() - 0.5;
            Effect[e].Location.SpeedY = dRand() - 0.5;
            if (n.Special != 0)
                Effect[e].Frame = 1;
        }
    }
    // Special2 and Special3 hold separate phases for height and side. A vertical half swing takes
    // about 70 calls and a sideways one about 40, so the path does not simply repeat one line.
    if (n.Special2 != 0)
    {
        l.SpeedY += 0.04;
        if (l.SpeedY >= 1.4)
            n.Special2 = 0;
    }
    else
    {
        l.SpeedY -= 0.04;
        if (l.SpeedY <= -1.4)
            n.Special2 = 1;
    }
    if (n.Special3 != 0)
    {
        l.SpeedX += 0.03;
        if (l.SpeedX >= 0.6)
            n.Special3 = 0;
    }
    else
    {
        l.SpeedX -= 0.03;
        if (l.SpeedX <= -0.6)
            n.Special3 = 1;
    }
}

void swingingFaller(int A)
{
    NPC_t& n = NPC[A];
    Location_t& l = n.Location;
    if (n.DontMove)
    {
        // With DontMove it hangs without sideways speed, or as a projectile falls under gravity up
        // to 8, and the swing below is not entered.
        if (!n.Projectile)
            l.SpeedX = 0;
        else
        {
            l.SpeedY += double(Physics.NPCGravityNow);
            if (l.SpeedY > 8)
                l.SpeedY = 8;
        }
        return;
    }
    switch (n.Special)
    {
    case 0:
        l.SpeedY += double(Physics.NPCGravityNow);
        // A thrown one joins the swing in state 1 once it falls at 2 or more. One not thrown waits
        // until any upward speed is spent and joins in state 6.
        if (n.Projectile && l.SpeedY >= 2)
        {
            l.SpeedX = 1.2;
            n.Special = 1;
            n.Projectile = false;
        }
        else if (!n.Projectile && l.SpeedY >= 0)
            n.Special = 6;
        break;
    // States 1 to 6 form a loop: 6, 1 and 2 swing right, 3, 4 and 5 mirror them to the left. Here
    // the fall is braked while the sideways speed builds up.
    case 1:
        l.SpeedY -= 0.25;
        l.SpeedX += 0.3;
        if (l.SpeedY <= 0)
            n.Special = 2;
        break;
    case 2:
        l.SpeedX -= 0.3;
        l.SpeedY -= 0.02;
        if (l.SpeedX <= 0)
        {
            n.Special = 3;
            // Set to exactly 0 so that the swing to the other side starts from rest and leftover
            // speed does not add up over the loops.
            l.SpeedX = 0;
        }
        break;
    case 3:
        l.SpeedY += 0.4;
        l.SpeedX -= 0.1;
        if (l.SpeedY >= 3)
            n.Special = 4;
        break;
    case 4:
        l.SpeedY -= 0.25;
        l.SpeedX -= 0.3;
        if (l.SpeedY <= 0)
            n.Special = 5;
        break;
    case 5:
        l.SpeedX += 0.3;
        l.SpeedY -= 0.02;
        if (l.SpeedX >= 0)
        {
            n.Special = 6;
            l.SpeedX = 0;
        }
        break;
    case 6:
        // Entered at rest, this takes 8 calls to reach 3.2, with a sideways speed of 0.8. State 1
        // then needs 13 calls to bring the fall to about -0.05, ending at 4.7 sideways.
        l.SpeedY += 0.4;
        l.SpeedX += 0.1;
        if (l.SpeedY >= 3)
            n.Special = 1;
        break;
    default:
        break;
    }
}
