// The hovering and pacing throwers, the fixed shooters and the spitting and
// crouching bosses.
#include <algorithm>
#include <cmath>
#include <utility>

#include "gameplay/scene.h"
#include "gameplay/sound.h"
#include "globals/globals.h"
#include "globals/npc_types.h"
#include "globals/physics.h"
#include "globals/rand.h"
#include "globals/type_tables.h"
#include "npc/npc_flyers.h"
#include "mechanics/layer_registry.h"
#include "npc/npc_physics_util.h"
#include "npc/npc_rules.h"
#include "npc/npc_throwers.h"
#include "main/trees/trees.h"

namespace
{

// Standing means a vertical speed exactly equal to the current gravity. That global is set for
// each NPC by NPCStep and s_water, so the answer holds only for the NPC being stepped.
bool s_standing(const NPC_t& n)
{
    return n.Location.SpeedY == double(Physics.NPCGravityNow);
}

void s_faceNearest(NPC_t& n)
{
    npcphys::forNearestPlayers(
        n,
        [&n](const Player_t& p) {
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
    // Once the switch is made, the section holds 6 or 15 and this test fails, so the music is not
    // restarted on every frame. A boss about to fall asleep does not start it.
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
    // The type goes in first because c->Width and c->Height are looked up by it. The caller still
    // has to place the NPC and then call syncLayers_NPC.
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
        // Going from 54 to 40 moves Y down by 14, so the feet stay on the floor.
        l.Y += l.Height - h;
        l.Height = h;
    }
}

} // namespace

// Paces left while Special runs from -1 to -100 and right while it runs from 1 to 100, about 59
// pixels each way. A turn waits until the NPC stands, so a jump can stretch a leg. Jumps and
// throws run on counters of their own.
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
        // Only frames spent standing count, so the large jump comes after 250 of them.
        n.Special2 += 1;
        if (n.Special2 > 249)
        {
            l.SpeedY = -7;
            l.Y -= 1;
            n.Special2 = 0;
        }
    }
    // With dRand between 0 and 1 the counter gains about 1 a frame and is tested against a fresh
    // threshold of 50 to 1050. After a throw it restarts at -15, so the next one is at least 33
    // frames away and grows likelier with time.
    n.SpecialX += 2 * dRand();
    if (50 + 1000 * dRand() > n.SpecialX)
        return;
    if (s_standing(n))
    {
        l.SpeedY = -3;
        l.Y -= 1;
    }
    PlaySoundSpatial(Sfx::EnemyThrow, l);
    // Reset before the spawn, so with a full NPC array this throw is simply lost.
    n.SpecialX = -15;
    const int C = s_spawn(n, NpcType::Hammer, 50);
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
    // The threshold of 200 to 399 is drawn anew on each frame, so a shot comes after 201 frames at
    // the earliest and 400 at the latest, more often early in that span.
    if (iRand(200) + 200 >= n.Special)
        return;
    n.Special = 0;
    const int C = s_spawn(n, NpcType::ShooterShot, 100);
    if (C != 0)
    {
        NPC_t& c = NPC[C];
        const Location_t& l = n.Location;
        c.Friendly = n.Friendly;
        c.Location.Y = l.Y + 16;
        c.Location.X = l.X + 24 * c.Direction;
        // This shooter's muzzle is 5 pixels higher and off centre: the shot starts 36 to the right
        // of its X, or 24 to the left.
        if (n.Type == NpcType::StationaryShooter2)
        {
            c.Location.Y -= 5;
            c.Location.X = l.X + 6 + 30 * c.Direction;
        }
        c.Location.SpeedX = 4 * c.Direction;
        if (c.Direction == 1)
            c.Frame = 4;
        // A random start keeps several shots from animating in step.
        c.FrameCount = iRand(8);
        syncLayers_NPC(C);
    }
    PlaySoundSpatial(Sfx::EnemyFire, n.Location);
}

// Special2 drives a cycle of 281 frames: a hop at 125, standing still from 240, the egg at 260 and
// a restart at 281. A Friendly boss restarts at the hop and so never spits. Special3 paces the
// walk in between.
void bossSpitting(int A)
{
    NPC_t& n = NPC[A];
    if (n.Projectile)
        return;
    Location_t& l = n.Location;
    s_bossMusic(n, 15);
    // A negative Special is a pause: the boss stands still while it counts up to 0, and the cycle
    // does not advance.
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
                const int C = s_spawn(n, NpcType::SpatEgg, 100);
                if (C != 0)
                {
                    NPC_t& c = NPC[C];
                    c.Location.Y = l.Y + 14 - c.Location.Height / 2;
                    // The egg starts at the middle of the boss and lies wholly on the side it
                    // faces.
                    c.Location.X =
                        c.Direction == 1 ? l.X + l.Width / 2 : l.X + l.Width / 2 - c.Location.Width;
                    c.Location.SpeedX = 4 * c.Direction;
                    syncLayers_NPC(C);
                }
                PlaySoundSpatial(Sfx::Spit, l);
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
            // Counts only while the boss stands and is not spitting: 200 frames left, 50 still,
            // 200 right, 50 still. Both legs run at 1 pixel a frame, so they cancel out.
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
    // Last on purpose, so it overrides whatever speed the cycle chose.
    if (n.DontMove)
        l.SpeedX = 0;
}

// Runs a table of phases with Special as the index and SpecialY as the timer. The usual round is
// 0, 2, 1, 3 and back to 0. The stunned phase 4 is not entered from the table and leads into
// crouching.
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
    // Checked before it indexes the table: with any other value the boss only keeps its music
    // going.
    const int s = int(n.Special);
    if (s < 0 || s > 4)
        return;
    const Phase_t& ph = phases[s];
    // Going down and getting up keep the height of the phase before, so the box shrinks or grows
    // only when those 10 frames are over.
    if (ph.height != 0)
        s_setHeight(l, ph.height);
    bool done;
    if (ph.randomBase != 0)
    {
        // The timer gains about 1 a frame against a threshold redrawn each time, 250 to 499 when
        // standing and 100 to 199 when crouched, so neither phase has a fixed length.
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

namespace
{

// Steps the hover of a hovering thrower after target t (1 = right mode in
// `mode`): across with the player, between 64 and 72 px below the top of the
// player's viewport, and the wind-up trigger.
void s_hover(NPC_t& n, int t, int& mode)
{
    Location_t& l = n.Location;
    const Player_t& p = Player[t];
    const Location_t& pl = p.Location;
    const float rx = float(l.X + l.Width / 2);
    const float px = float(pl.X + pl.Width / 2);
    // Raises the top speed with distance and with the player's pace: 300 pixels away from a player
    // moving at 4 gives 3 + 2, so the limit is 10.
    const float k = std::fabs(rx - px) / 100.0f + float(std::fabs(pl.SpeedX)) * 0.5f;
    if (mode != 0)
    {
        l.SpeedX += 0.2;
        // Takes back the step just added, so a speed above the limit is held rather than cut when
        // the limit shrinks.
        if (l.SpeedX > 5 + k)
            l.SpeedX -= 0.2;
        // Turns back 50 pixels beyond the point the player will reach in 15 frames at the present
        // speed.
        if (px + 50 + 15 * pl.SpeedX < rx)
            mode = 0;
    }
    else
    {
        l.SpeedX -= 0.2;
        if (l.SpeedX < -5 - k)
            l.SpeedX += 0.2;
        if (px - 50 + 15 * pl.SpeedX > rx)
            mode = 1;
    }

    // The viewport offset is negated to give the top of the screen in level coordinates.
    const double top = -sceneBackend().viewport(sceneBackend().viewportOfPlayer(t)).Y;
    if (l.Y + l.Height > pl.Y - 248)
        n.Special2 = 1;
    if (pl.Y - 256 > l.Y + l.Height || l.Y < top)
        n.Special2 = 0;
    if (l.Y > top + 64)
        n.Special2 = 1;
    // Tested last, so it wins: with the top at 0, a Y of 70 sinks although the test above asked
    // for a rise, and a Y of 80 rises.
    if (l.Y < top + 72)
        n.Special2 = 0;
    // Changing the speed by 0.05 a frame makes it bob: going from full sinking to full rising
    // takes 80 frames.
    if (n.Special2 == 1)
        l.SpeedY = std::max(l.SpeedY - 0.05, -2.0);
    else
        l.SpeedY = std::min(l.SpeedY + 0.05, 2.0);

    if (n.Friendly && n.Special3 > 1)
        n.Special3 = 0;
    // Special4 is a pause of 100 frames that the callers count down, so staying near the player
    // does not start the wind-up anew on each frame.
    if (std::fabs(rx - px) < 100 && n.Special4 == 0)
    {
        n.Special3 = 2;
        n.Special4 = 100;
    }
}

void s_hoverStart(NPC_t& n)
{
    n.Projectile = false;
    if (n.TimeLeft > 1)
        n.TimeLeft = 100;
    // Held at 100 as long as it is above 0, so a spared player stays spared and s_safeFrom can
    // pass that on to the throws.
    if (n.SpareTimer > 0)
        n.SpareTimer = 100;
}

// Whether a hovering thrower at the target's height or above has free space
// around it (16 px every side); `ignore` says which blocks do not count.
template <class Ignore> bool s_mayThrow(const NPC_t& n, const Player_t& target, Ignore ignore)
{
    const Location_t& l = n.Location;
    if (l.Y + l.Height > target.Location.Y)
        return false;
    Location_t box = l;
    box.X -= 16;
    box.Y -= 16;
    box.Width += 32;
    box.Height += 32;
    for (BlockRef_t ref : treeBlockQuery(box, SORTMODE_NONE))
    {
        const int B = ref;
        if (B < 1 || B > numBlock || ignore(Block[B].Type))
            continue;
        if (CheckCollision(box, Block[B].Location))
            return false;
    }
    return true;
}

int s_towards(const NPC_t& n, const Player_t& p)
{
    return p.Location.X + p.Location.Width / 2 < n.Location.X + n.Location.Width / 2 ? -1 : 1;
}

// The safe fields a thrown NPC takes from its thrower.
void s_safeFrom(NPC_t& c, const NPC_t& from)
{
    // A thrown NPC spares the same player as its thrower for its first 100 frames.
    if (from.SpareTimer > 0)
    {
        c.SpareTimer = 100;
        c.SparedPlayer = from.SparedPlayer;
    }
}

// Type 47's throw animation by `Special3`, counted by `FrameCount`.
void s_animate47(NPC_t& n)
{
    // States 0 and 1 swing the idle frames up and down. State 2 is the wind-up, which raises
    // Special5 until throwerHovering may throw, and state 3 runs the frames quickly back to idle.
    switch (n.Special3)
    {
    case 0:
        if (++n.FrameCount >= 10)
        {
            n.FrameCount = 0;
            if (++n.Frame > 1)
                n.Special3 = 1;
        }
        break;
    case 1:
        if (++n.FrameCount >= 10)
        {
            n.FrameCount = 0;
            if (--n.Frame < 1)
                n.Special3 = 0;
        }
        break;
    case 2:
        if (++n.FrameCount > 15)
        {
            // Falling back to 10 instead of 0 makes each further tick take 6 frames. The 20 ticks
            // needed for a throw thus last about 120 frames.
            n.FrameCount = 10;
            if (n.Frame <= 4)
                n.Frame += 1;
            if (n.Frame <= 5)
                n.Special5 += 1;
        }
        break;
    case 3:
        if (++n.FrameCount >= 2)
        {
            n.FrameCount = 0;
            if (--n.Frame < 1)
            {
                n.Special3 = 0;
                n.Frame = 0;
            }
        }
        break;
    default:
        break;
    }
}

// Type 284's frames from its timer (a late timer shows the throwing frames).
void s_animate284(NPC_t& n)
{
    // A timer set to 100 by a throw plays the same 32 frame cycle with pictures 6 higher, then
    // drops to 0 and the idle cycle. Facing right adds 3 more, so idle uses 0 to 5 and throwing 6
    // to 11.
    const bool late = n.FrameCount > 99;
    n.FrameCount += 1;
    const int c = n.FrameCount - (late ? 100 : 0);
    static const int frames[4] = {0, 1, 2, 1};
    if (c >= 0 && c < 32)
        n.Frame = frames[c / 8] + (late ? 6 : 0);
    else
    {
        n.Frame = 0;
        n.FrameCount = 0;
    }
    if (n.Direction == 1)
        n.Frame += 3;
}

} // namespace

void throwerHovering(int A)
{
    NPC_t& n = NPC[A];
    s_hoverStart(n);
    const int t = nearestPlayerOf(n, false, true, 0);
    if (t != 0)
    {
        // The direction of the hover is kept in Special here but in SpecialX in
        // throwerHoveringAny, where Special holds the type to throw. s_hover therefore works on a
        // local copy.
        int mode = n.Special;
        s_hover(n, t, mode);
        n.Special = mode;
        s_animate47(n);
    }
    if (n.Special4 > 0)
        n.Special4 -= 1;
    if (n.Special5 <= 19 || t == 0)
        return;
    // Held at 20 so that a throw blocked by nearby blocks or a low position is tried again on each
    // frame.
    n.Special5 = 20;
    const Player_t& p = Player[t];
    if (!s_mayThrow(n, p,
                    [](int b) { return BlockNoClipping[b] || BlockIsSizable[b] || BlockOnlyHitspot1[b]; }))
        return;
    const int C = spawnNPC();
    if (C == 0)
        return;
    NPC_t& th = NPC[A];
    // The wind-up is used up only once a slot was found. With a full array the thrower stays
    // ready.
    th.Special3 = 3;
    th.FrameCount = 0;
    th.Special5 = 0;
    NPC_t& c = NPC[C];
    c.Location = th.Location;
    c.Direction = s_towards(th, p);
    c.Location.Height = c.Location.Width = 32;
    s_safeFrom(c, th);
    c.Location.Y += 8;
    c.Location.SpeedX = (1.5 + 0.75 * std::fabs(p.Location.SpeedX)) * c.Direction;
    c.Location.SpeedY = -8;
    c.Active = true;
    c.Section = th.Section;
    c.TimeLeft = 100;
    c.Type = NpcType::HoveringThrowerShot;
    // kept: the thrown NPC takes the thrower's slot, so the rest of this frame
    // works on it and the thrower moves to the end
    std::swap(NPC[A], NPC[C]);
    // The references name slots, not NPCs: after the swap n and th are the thrown NPC and c is the
    // thrower. Both slots changed, so both need their layers synced.
    PlaySoundSpatial(Sfx::EnemyThrow, NPC[A].Location);
    syncLayers_NPC(A);
    syncLayers_NPC(C);
}

void throwerHoveringAny(int A)
{
    NPC_t& n = NPC[A];
    // Without a type of its own to throw, it throws copies of itself.
    if (n.Special == 0)
        n.Special = n.Type;
    s_hoverStart(n);
    const int t = nearestPlayerOf(n, true, true, 0);
    if (t != 0)
    {
        int mode = int(n.SpecialX);
        s_hover(n, t, mode);
        n.SpecialX = mode;
    }
    if (n.Special4 > 0)
        n.Special4 -= 1;
    s_animate284(n);
    n.Special5 += 1;
    if (n.Special5 <= 149 || t == 0)
        return;
    // Capped in the same way as in throwerHovering: the throw is due every 150 frames and waits
    // there until there is room.
    n.Special5 = 150;
    // a type from the level file: one outside the type table throws nothing
    if (n.Special < 1 || n.Special > maxNPCTypes)
        return;
    const Player_t& p = Player[t];
    // Stricter than throwerHovering: sizable blocks and those solid only from above also bar the
    // throw here.
    if (!s_mayThrow(n, p, [](int b) { return bool(BlockNoClipping[b]); }))
        return;
    // Starts the throwing pictures in s_animate284. These resets come before the spawn, so a full
    // array costs a whole turn.
    n.FrameCount = 100;
    n.Special3 = 3;
    n.Special5 = 0;
    int type = n.Special;
    if (type == 287)
        type = RandomBonus();
    if (type < 1 || type > maxNPCTypes)
        return;
    // a thrower of its own type copies itself: the array's capacity bounds it
    const int C = spawnNPC();
    if (C == 0)
        return;
    NPC_t& th = NPC[A];
    NPC_t& c = NPC[C];
    c.Direction = s_towards(th, p);
    c.Type = type;
    c.Location.Width = c->Width;
    c.Location.Height = c->Height;
    c.Location.X = th.Location.X + th.Location.Width / 2 - c.Location.Width / 2;
    c.Location.Y = th.Location.Y;
    s_safeFrom(c, th);
    c.Location.Y += 8;
    c.Location.SpeedX = (2 * dRand() + 1) * c.Direction;
    c.Location.SpeedY = -7;
    c.Active = true;
    c.Section = th.Section;
    c.TimeLeft = 100;
    c.Variant = th.Variant;
    // With Special 1 a coin counts as loose: s_water and s_freeChain then put it through water and
    // blocks, which they skip for a coin at 0.
    if (c->IsCoin())
    {
        c.Special = 1;
        c.Location.SpeedX /= 2;
    }
    syncLayers_NPC(C);
}
