// Ground enemies that attack on timers or when a player comes near: the
// shooters 130-132, the lurker 199, the leaper 261, the thrower 262, the
// swooper 271, the climber 272 and the spore plant 275 with its spores 276.
#include <cmath>

#include "config/config.h"
#include "gameplay/sound.h"
#include "globals/background.h"
#include "globals/bgo_types.h"
#include "globals/globals.h"
#include "globals/npc_types.h"
#include "globals/physics.h"
#include "globals/rand.h"
#include "mechanics/effect.h"
#include "mechanics/layer_registry.h"
#include "npc/npc_rules.h"
#include "npc/npc_special2.h"
#include "npc/npc_special2_common.h"
#include "main/trees/trees.h"

using npcs2::centreX;

namespace
{

double s_gravity()
{
    return double(Physics.NPCGravityNow);
}

// Shrinks a speed by `factor`, ending at 0 once it is within 0.1 of it.
void s_damp(double& v, double factor)
{
    v *= factor;
    if (v > -0.1 && v < 0.1)
        v = 0;
}

void s_fireBall(const NPC_t& n)
{
    const int C = npcs2::spawnAwake(NpcType::ShooterShot2, 100);
    if (C == 0)
        return;
    NPC_t& c = NPC[C];
    c.Section = n.Section;
    c.Layer = n.Layer;
    c.Friendly = n.Friendly;
    c.Direction = n.Direction;
    c.Location.SpeedX = 4 * n.Direction;
    c.Location.Width = c.Location.Height = 16;
    c.Location.X = n.Location.X + 8 + 16 * n.Direction;
    c.Location.Y = n.Location.Y + 13;
    syncLayers_NPC(C);
}

void s_shooter(int A)
{
    NPC_t& n = NPC[A];
    Location_t& l = n.Location;
    // While thrown, the counter restarts each frame and stands at 1 below, so a shooter in that
    // state never fires.
    if (n.Projectile)
        n.Special = n.Special2 = 0;
    n.Special += 1;

    if (n.Type != NpcType::HoppingShooter)
    {
        // The first 120 frames leave its movement alone. Frames 121 to 150 shake it 2 left, then 2
        // right; the 30 steps cancel out, so an undisturbed shake ends where it began.
        if (n.Special <= 120)
            return;
        n.FrameCount -= 1; // the animation holds while it shakes
        l.SpeedX = 0;
        if (n.Special2 != 0)
        {
            l.X += 2;
            n.Special2 = 0;
        }
        else
        {
            l.X -= 2;
            n.Special2 = 1;
        }
        if (n.Special > 149)
        {
            n.Special = 0;
            s_fireBall(n);
        }
        return;
    }

    // 132 fires in bursts: two long gaps, then a short one
    if (n.Special > 160)
    {
        // Special3 runs 0, 2, 1, 0: a shot at 0 or 1 restarts the count from 0, giving 161 frames
        // to the next, while a shot at 2 restarts it from 140, giving only 21.
        if (n.Special3 == 2)
        {
            n.Special = 140;
            n.Special3 = 1;
            // Starting the hop timer at 90 makes a grounded shooter hop nine frames later, before
            // the second shot of the pair.
            if (npcSpecialOnGround(n) || n.SlopeBlock > 0)
                n.Special2 = 90;
        }
        else
        {
            n.Special = 0;
            n.Special3 -= 1;
            if (n.Special3 == -1)
                n.Special3 = 2;
        }
        s_fireBall(n);
    }
    if (npcSpecialOnGround(n) || n.SlopeBlock > 0)
    {
        n.Special2 += 1;
        if (n.Special2 > 99)
        {
            n.Special2 = 0;
            l.SpeedY = -3.9;
            l.Y -= s_gravity();
        }
    }
    else
        n.FrameCount -= 1;
}

// Special is the stage: 0 waits for a player, 1 counts 90 frames, 2 leaps and falls until it is
// deactivated.
void s_lurker(int A)
{
    NPC_t& n = NPC[A];
    Location_t& l = n.Location;
    if (n.Special == 0)
    {
        // any player, alive or not, in the box above it
        Location_t box;
        box.X = centreX(l) - 300;
        box.Y = l.Y - 400;
        box.Width = 600;
        box.Height = 400;
        for (int p = 1; p <= numPlayers; ++p)
        {
            const Location_t& pl = Player[p].Location;
            if (!CheckCollision(box, pl))
                continue;
            n.Special = 1;
            npcSpecialFacePlayer(n, Player[p]);
            NewEffect(EffectType::LurkerSpotted, l, n.Direction);
            break;
        }
    }
    else if (n.Special == 1)
    {
        n.Special2 += 1;
        if (n.Special2 == 90)
        {
            l.SpeedY = -4.2;
            l.SpeedX = n.Direction;
            n.Special = 2;
            PlaySoundSpatial(Sfx::BossLeap, l);
        }
    }
    else if (n.Special == 2)
    {
        l.SpeedY += 0.4 * s_gravity();
        // The limit is measured from LoadedY, not from the floor: with a height of 32 it is
        // deactivated once it is more than 80 below that point.
        if (l.Y > n.LoadedY + l.Height + 48)
            Deactivate(A);
    }
}

// Special 1 marks a leap under way, 0 a leaper ready for the next. Special2 is the pause at either
// end of its beat, which runs 128 to each side of LoadedX.
void s_leaper(int A)
{
    NPC_t& n = NPC[A];
    Location_t& l = n.Location;
    if (n.Special == 1)
    {
        if (npcSpecialOnGround(n))
            n.Special = 0;
    }
    else if (n.Special == 0)
    {
        Location_t column = l;
        column.Y -= 256;
        column.Height = 256;
        for (int p = 1; p <= numPlayers; ++p)
        {
            const Player_t& pl = Player[p];
            if (pl.Dead || pl.TimeToLive != 0 || pl.Section != n.Section)
                continue;
            if (CheckCollision(column, pl.Location))
            {
                n.Special = 1;
                l.SpeedX = 0;
                l.SpeedY = -7;
            }
        }
    }

    if (n.DontMove || n.Special == 1)
        return;
    if (n.Special2 != 0)
    {
        // The old value is kept because the turn belongs to the last frame of the pause, when 1 is
        // counted down to 0; it then faces LoadedX again.
        const int was = n.Special2;
        n.Special2 -= 1;
        if (npcSpecialOnGround(n))
            l.SpeedX = 0;
        if (was == 1)
            n.Direction = l.X < n.LoadedX ? 1 : -1;
        return;
    }
    // The direction test matters: after the turn it is still outside the range, and without the
    // test it would go on pausing on its way back.
    if ((l.X < n.LoadedX - 128 && n.Direction == -1) || (l.X > n.LoadedX + 128 && n.Direction == 1))
        n.Special2 = 60;
    l.SpeedX = 1.4 * n.Direction;
    if (npcSpecialOnGround(n))
        l.SpeedY = -1.5;
}

void s_throwObject(const NPC_t& n)
{
    const int C = npcs2::spawnAwake(NpcType::Bomb, 100);
    if (C == 0)
        return;
    NPC_t& c = NPC[C];
    Location_t& l = c.Location;
    c.Layer = 2;
    c.Direction = n.Direction;
    l.Width = c->Width;
    l.Height = c->Height;
    l.Y = n.Location.Y + n.Location.Height - 48;
    l.X = centreX(n.Location) - l.Width / 2 - 12 * n.Direction;
    c.Section = n.Section;
    l.SpeedX = (5 + 3 * dRand()) * n.Direction;
    l.SpeedY = -5 - 3 * dRand();
    syncLayers_NPC(C);
}

void s_thrower(int A)
{
    NPC_t& n = NPC[A];
    Location_t& l = n.Location;
    if (n.NoHitTimer != 0)
    {
        if (iRand(10) == 0)
            n.Direction = -n.Direction;
        n.Special3 = n.Special4 = 0;
        l.SpeedX = 0;
        return;
    }
    if (const int t = npcSpecialNearestPlayer(n))
        npcSpecialFacePlayer(n, Player[t]);

    if (n.Special != 0)
    {
        // Special counts towards 0 from both sides: -10 to -1 is the wind-up, positive values the
        // rest. On the tenth frame the throw sets 20, and the step below makes it 19 at once.
        if (n.Special == -1)
        {
            n.Special = 20;
            s_throwObject(n);
        }
        l.SpeedX = 0;
        n.Special += n.Special < 0 ? 1 : -1;
        return;
    }
    if (!npcSpecialOnGround(n))
    {
        l.SpeedX = 0;
        return;
    }
    // Special2 holds the pacing direction apart from Direction, which follows the nearest player,
    // so it can walk backwards while facing them.
    if (n.Special2 == 0)
        n.Special2 = n.Direction;
    l.SpeedX = 2 * n.Special2;
    if (l.X < n.LoadedX - 64)
        n.Special2 = 1;
    else if (l.X > n.LoadedX + 64)
        n.Special2 = -1;
    n.Special3 += 1;
    n.Special4 += 1;
    // The limit is rolled anew each frame, so the jump gets likelier as the counter grows. When
    // both are due the jump goes first and Special4 keeps its count for the landing.
    if (n.Special3 > iRand(200) + 100)
    {
        l.SpeedX = 0;
        n.Special3 = 0;
        l.SpeedY = -5;
    }
    else if (n.Special4 > iRand(200) + 20)
    {
        n.Special = -10; // the wind-up before the throw
        n.Special4 = 0;
    }
}

void s_swooper(int A)
{
    NPC_t& n = NPC[A];
    Location_t& l = n.Location;
    if (n.Special == 0)
    {
        if (g_config.fix_bat_start_while_inactive && !n.Active)
            return;
        Location_t box;
        box.X = l.X - 200;
        box.Y = l.Y - 400;
        box.Width = 400;
        box.Height = 800;
        for (int p = 1; p <= numPlayers; ++p)
        {
            const Player_t& pl = Player[p];
            // There is no break, so with several players in reach the last by index decides the
            // direction and the target height.
            if (pl.Section != n.Section || pl.Dead || pl.TimeToLive != 0 || !CheckCollision(box, pl.Location))
                continue;
            n.Special = 1;
            n.Direction = pl.Location.X < l.X ? -1 : 1;
            l.SpeedX = 0.01 * n.Direction;
            if (pl.Location.Y > l.Y)
            {
                // The target lies 130 short of the player: from Y 100 towards a player at 400 it
                // dives until it passes 270, then levels out.
                n.SpecialY = pl.Location.Y - 130;
                l.SpeedY = 2.5;
            }
            else
            {
                n.SpecialY = pl.Location.Y + 130;
                l.SpeedY = -2.5;
            }
            if (n.Active)
                PlaySoundSpatial(Sfx::Swoop, l);
        }
    }
    else if (n.Special == 1)
    {
        // Sideways speed grows as the dive fades: 0.5 while SpeedY is 2.5, 3 once s_damp has
        // brought it to 0, after which neither test below passes and it flies level.
        l.SpeedX = (3 - std::abs(l.SpeedY)) * n.Direction;
        if ((l.SpeedY > 0 && l.Y > n.SpecialY) || (l.SpeedY < 0 && l.Y < n.SpecialY))
            s_damp(l.SpeedY, 0.98);
    }
}

bool s_vineTouches(const Location_t& strip)
{
    for (NPCRef_t ref : treeNPCQuery(strip, SORTMODE_NONE))
    {
        const NPC_t& v = ref;
        if (v.Active && !v.Hidden && v->IsVine() && CheckCollision(strip, v.Location))
            return true;
    }
    for (BackgroundRef_t ref : treeBackgroundQuery(strip, SORTMODE_NONE))
    {
        const Background_t& b = ref;
        const bool vine =
            (b.Type >= BgoType::VineFirst && b.Type <= BgoType::VineLast) || b.Type == BgoType::Vine;
        if (vine && !b.Hidden && CheckCollision(strip, b.Location))
            return true;
    }
    return false;
}

void s_climber(int A)
{
    NPC_t& n = NPC[A];
    Location_t& l = n.Location;
    if (n.Projectile)
    {
        l.SpeedY += s_gravity();
        s_damp(l.SpeedX, 0.987);
        return;
    }
    l.SpeedX = 0;
    // Special is derived from the speed each frame: -1 going up, 1 going down or standing. The
    // strip is then laid just beyond the leading edge, to find the vine's end before leaving it.
    n.Special = l.SpeedY < 0 ? -1 : 1;
    Location_t strip = l;
    strip.Height = 1;
    strip.Y = n.Special == -1 ? l.Y - 1 : l.Y + l.Height + 1;
    if (s_vineTouches(strip))
        l.SpeedY = n.Special == 1 ? 2 : -1;
    else if (n.Special == -1)
    {
        n.Special = 2;
        l.SpeedY = 2;
    }
    else
    {
        n.Special = -1;
        l.SpeedY = -1;
    }
}

void s_releaseSpores(const NPC_t& n)
{
    static const double speeds[4][2] = {{-4.0, -2.4}, {-1.6, -3.2}, {1.6, -3.2}, {4.0, -2.4}};
    for (const auto& s : speeds)
    {
        const int C = npcs2::spawnAwake(NpcType::Spore, n.TimeLeft);
        if (C == 0)
            return;
        NPC_t& c = NPC[C];
        Location_t& l = c.Location;
        l.Width = c->Width;
        l.Height = c->Height;
        l.X = centreX(n.Location) - l.Width / 2;
        l.Y = n.Location.Y - l.Height;
        c.Section = n.Section;
        c.Layer = n.Layer;
        l.SpeedX = s[0];
        l.SpeedY = s[1];
        syncLayers_NPC(C);
    }
}

// One cycle takes 290 frames: 170 in stage 0, 70 in stage 1 and 50 in stage 2.
void s_sporePlant(int A)
{
    NPC_t& n = NPC[A];
    if (n.Special == 0)
    {
        n.Special2 += 1;
        if (n.Special2 > 169)
        {
            n.Special = 1;
            n.Special2 = 0;
        }
    }
    else if (n.Special == 1)
    {
        n.Special2 += 1;
        if (n.Special2 > 69)
        {
            n.Special = 2;
            n.Special2 = 0;
        }
    }
    else if (n.Special == 2)
    {
        // Special2 is 0 only on the first frame of this stage, so the spores leave once per cycle;
        // the reset on entering the stage is what makes this work.
        if (n.Special2 == 0)
            s_releaseSpores(n);
        n.Special2 += 1;
        if (n.Special2 > 49)
        {
            n.Special = 0;
            n.Special2 = 0;
        }
    }
}

void s_spore(int A)
{
    NPC_t& n = NPC[A];
    Location_t& l = n.Location;
    if (n.Special == 0)
    {
        l.SpeedY *= 0.98;
        // The rise fades by 2% a frame until it is slower than 0.5: about 78 frames for the outer
        // spores, which start at -2.4, and 92 for the inner ones at -3.2.
        if (l.SpeedY > -0.5)
        {
            l.SpeedX = l.SpeedY = 0;
            n.Special = 1;
            n.Special2 = 0;
        }
        else
            l.SpeedX *= 0.98;
        return;
    }
    if (n.Special != 1)
        return;
    l.SpeedY = std::min(l.SpeedY + 0.02, 2.0);
    // Falling from rest, the speed passes 0.25 on the 13th frame (13 times 0.02 is 0.26); the sway
    // starts there.
    if (l.SpeedY <= 0.25)
        return;
    n.Special2 += 1;
    // Six frames left, six right and one still make a 13-frame sway with no net drift.
    if (n.Special2 <= 6)
        l.SpeedX = -0.8;
    else if (n.Special2 <= 12)
        l.SpeedX = 0.8;
    else
    {
        l.SpeedX = 0;
        n.Special2 = 0;
    }
}

} // namespace

void npcSpecialTimedEnemy(int A)
{
    switch (NPC[A].Type)
    {
    case NpcType::Shooter1:
    case NpcType::Shooter2:
    case NpcType::HoppingShooter:
        s_shooter(A);
        break;
    case NpcType::Lurker:
        s_lurker(A);
        break;
    case NpcType::LeapingPacer:
        s_leaper(A);
        break;
    case NpcType::ThrowingPacer:
        s_thrower(A);
        break;
    case NpcType::Swooper:
        s_swooper(A);
        break;
    case NpcType::Climber:
        s_climber(A);
        break;
    case NpcType::SporePlant:
        s_sporePlant(A);
        break;
    case NpcType::Spore:
        s_spore(A);
        break;
    default:
        break;
    }
}
