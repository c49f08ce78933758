// The pacing thrower, the fixed shooters and the spitting and crouching bosses.
#include "gameplay/sound.h"
#include "globals/globals.h"
#include "globals/physics.h"
#include "globals/rand.h"
#include "mechanics/layer_registry.h"
#include "npc/npc_physics_util.h"
#include "npc/npc_rules.h"
#include "npc/npc_throwers.h"

namespace
{

bool s_standing(const NPC_t& n)
{
    return n.Location.SpeedY == double(Physics.NPCGravityNow);
}

void s_faceNearest(NPC_t& n)
{
    npcphys::forNearestPlayers(n, [&n](const Player_t& p) {
        n.Direction = p.Location.X + p.Location.Width / 2 < n.Location.X + n.Location.Width / 2 ? -1 : 1;
    });
}

// A boss switches its section to boss music once, unless a boss tune
// already plays there.
void s_bossMusic(NPC_t& n, int music)
{
    if (!n.Flags.IsBoss)
        return;
    if (n.TimeLeft > 1)
        n.TimeLeft = 100;
    const int s = n.Section;
    if (s < 0 || s > maxSections)
        return;
    const int cur = bgMusic[s];
    if (cur != 6 && cur != 15 && cur != 21 && n.TimeLeft > 1)
    {
        bgMusic[s] = music;
        StopMusic();
        StartMusic(s, 0);
    }
}

// A new NPC of the type, sized by its traits, awake in the spawner's section;
// 0 when the NPC array is full.
int s_spawn(const NPC_t& from, int type, int timeLeft)
{
    const int C = spawnNPC();
    if (C == 0)
        return 0;
    NPC_t& c = NPC[C];
    c.Type = type;
    c.Active = true;
    c.TimeLeft = timeLeft;
    c.Section = from.Section;
    c.Direction = from.Direction;
    c.Location.Width = c->Width;
    c.Location.Height = c->Height;
    return C;
}

// Keeps the bottom edge while the height changes.
void s_setHeight(Location_t& l, double h)
{
    if (l.Height != h)
    {
        l.Y += l.Height - h;
        l.Height = h;
    }
}

} // namespace

void throwerPacing(int A)
{
    NPC_t& n = NPC[A];
    if (n.Projectile)
        return;
    Location_t& l = n.Location;
    s_faceNearest(n);
    if (n.Special < 1)
    {
        n.Special -= 1;
        l.SpeedX = -0.6;
        if (n.Special < -99 && s_standing(n))
            n.Special = 1;
    }
    else
    {
        n.Special += 1;
        l.SpeedX = 0.6;
        if (n.Special > 99 && s_standing(n))
            n.Special = -1;
    }
    if (s_standing(n))
    {
        n.Special2 += 1;
        if (n.Special2 > 249)
        {
            l.SpeedY = -7;
            l.Y -= 1;
            n.Special2 = 0;
        }
    }
    n.SpecialX += 2 * dRand();
    if (50 + 1000 * dRand() > n.SpecialX)
        return;
    if (s_standing(n))
    {
        l.SpeedY = -3;
        l.Y -= 1;
    }
    PlaySoundSpatial(25, l);
    n.SpecialX = -15;
    const int C = s_spawn(n, 30, 50);
    if (C == 0)
        return;
    NPC_t& c = NPC[C];
    c.Friendly = n.Friendly;
    c.Location.Width = c.Location.Height = 32;
    c.Location.X = l.X;
    c.Location.Y = l.Y;
    c.Location.SpeedY = -8;
    c.Location.SpeedX = 3 * c.Direction;
    syncLayers_NPC(C);
}

void shooterFixed(int A)
{
    NPC_t& n = NPC[A];
    n.Special += 1;
    if (iRand(200) + 200 >= n.Special)
        return;
    n.Special = 0;
    const int C = s_spawn(n, 85, 100);
    if (C != 0)
    {
        NPC_t& c = NPC[C];
        const Location_t& l = n.Location;
        c.Friendly = n.Friendly;
        c.Location.Y = l.Y + 16;
        c.Location.X = l.X + 24 * c.Direction;
        if (n.Type == 181)
        {
            c.Location.Y -= 5;
            c.Location.X = l.X + 6 + 30 * c.Direction;
        }
        c.Location.SpeedX = 4 * c.Direction;
        if (c.Direction == 1)
            c.Frame = 4;
        c.FrameCount = iRand(8);
        syncLayers_NPC(C);
    }
    PlaySoundSpatial(42, n.Location);
}

void bossSpitting(int A)
{
    NPC_t& n = NPC[A];
    if (n.Projectile)
        return;
    Location_t& l = n.Location;
    s_bossMusic(n, 15);
    if (n.Special < 0)
    {
        n.Special += 1;
        l.SpeedX = 0;
    }
    else
    {
        s_faceNearest(n);
        n.Special2 += 1;
        if (n.Special2 == 125)
        {
            l.Y -= 1;
            l.SpeedY = -5;
            if (n.Friendly)
                n.Special2 = 0;
        }
        else if (n.Special2 > 239)
        {
            if (n.Special2 == 260)
            {
                const int C = s_spawn(n, 40, 100);
                if (C != 0)
                {
                    NPC_t& c = NPC[C];
                    c.Location.Y = l.Y + 14 - c.Location.Height / 2;
                    c.Location.X = c.Direction == 1 ? l.X + l.Width / 2 : l.X + l.Width / 2 - c.Location.Width;
                    c.Location.SpeedX = 4 * c.Direction;
                    syncLayers_NPC(C);
                }
                PlaySoundSpatial(38, l);
            }
            n.Special = 1;
            if (n.Special2 > 280)
            {
                n.Special2 = 0;
                n.Special = 0;
            }
        }
        if (n.Special != 0 || !s_standing(n))
            l.SpeedX = 0;
        else
        {
            n.Special3 += 1;
            const double s3 = n.Special3;
            if (s3 <= 200)
                l.SpeedX = -1;
            else if (s3 <= 250 || (s3 > 450 && s3 <= 500))
                l.SpeedX = 0;
            else if (s3 <= 450)
                l.SpeedX = 1;
            else
                n.Special3 = 0;
        }
    }
    if (n.DontMove)
        l.SpeedX = 0;
}

void bossCrouching(int A)
{
    NPC_t& n = NPC[A];
    Location_t& l = n.Location;
    s_bossMusic(n, 6);
    // each phase: the height it holds (0 = keeps the current one), whether its
    // timer grows by random amounts against a random threshold, the limit, and
    // the phase that follows
    struct Phase_t
    {
        double height;
        int randomBase; // 0: the timer counts frames up to `limit`
        double limit;
        int next;
    };
    static const Phase_t phases[5] = {
        {54, 250, 0, 2}, // standing
        {40, 100, 0, 3}, // crouched
        {0, 0, 10, 1},   // going down
        {0, 0, 10, 0},   // getting up
        {34, 0, 100, 1}, // stunned
    };
    const int s = int(n.Special);
    if (s < 0 || s > 4)
        return;
    const Phase_t& ph = phases[s];
    if (ph.height != 0)
        s_setHeight(l, ph.height);
    bool done;
    if (ph.randomBase != 0)
    {
        n.SpecialY += 2 * dRand();
        done = iRand(ph.randomBase) + ph.randomBase <= n.SpecialY;
    }
    else
    {
        n.SpecialY += 1;
        done = n.SpecialY >= ph.limit;
    }
    if (done)
    {
        n.Special = ph.next;
        n.SpecialY = 0;
    }
}
