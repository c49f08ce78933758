/*
 * Picks the picture of NPC types whose frame is tied to the world around them: nearby players, the
 * NPC's own speed and water, or a box that shifts as the picture turns. Each entry function works
 * in place on NPC[A] and is one animation step, so a counting rule runs faster if called more
 * often. The timers live in the NPC record itself, and the local helpers only measure boxes, test
 * players and spawn effects. Two rules also change the NPC's Location, and the rotating one then
 * files the NPC again in the lookup trees.
 */
#include "npc/npc_frame_effects.h"

#include <cmath>

#include "globals/globals.h"
#include "globals/npc_types.h"
#include "globals/physics.h"
#include "globals/rand.h"
#include "globals/type_tables.h"
#include "mechanics/collision.h"
#include "mechanics/effect.h"
#include "main/trees/trees.h"

namespace
{

double cx(const Location_t& l)
{
    return l.X + l.Width / 2;
}

double cy(const Location_t& l)
{
    return l.Y + l.Height / 2;
}

void sparkle(const NPC_t& n, double x, double y)
{
    const int e = NewEffect(EffectType::Sparkle, newLoc(x, y, 0, 0), 1, 0, n.Shadow, 0);
    // Both random draws come before the test of the effect index, so later random results do not
    // depend on whether an effect was made. The frame draw in spark follows the same rule.
    const double sx = dRand() - 0.5;
    const double sy = dRand() - 0.5;
    if (e)
    {
        Effect[e].Location.SpeedX = sx;
        Effect[e].Location.SpeedY = sy;
    }
}

// A spark of effect 80 with a share of the fireball's speed and a random frame.
void spark(const NPC_t& n, double x, double y, double share, bool shadow)
{
    Location_t box = newLoc(x, y, EffectWidth[EffectType::Sparkle], EffectHeight[EffectType::Sparkle]);
    const int e = NewEffect(EffectType::Sparkle, box, 1, 0, shadow, 0);
    const int frame = iRand(3);
    if (e)
    {
        Effect[e].Location.SpeedX = n.Location.SpeedX * share;
        Effect[e].Location.SpeedY = n.Location.SpeedY * share;
        Effect[e].Frame = frame;
    }
}

// A Fireball leaves its spark on every call, an NPC with Special 5 an ice spark and now and then a
// moving spark, and the rest a spark only when the draw exceeds 2.
void trailStep(const NPC_t& n)
{
    const Location_t& l = n.Location;
    const double w = EffectWidth[EffectType::Sparkle];
    const double h = EffectHeight[EffectType::Sparkle];
    if (n.Type == NpcType::Fireball)
        NewEffect(EffectType::Spark, l, n.Special, 0, n.Shadow, 0);
    else if (n.Special == 5)
    {
        NewEffect(EffectType::IceSpark, l, 1, 0, n.Shadow, 0);
        if (iRand(5) == 0)
        {
            // The start point trails the motion by three steps of SpeedX: at speed 4 it lies 12
            // further left, at -4 12 further right.
            const double x = l.X + 16 * dRand() - w / 2 - 4 - 3 * l.SpeedX;
            const double y = l.Y + 16 * dRand() - h / 2 - 4;
            spark(n, x, y, 0.5, false);
        }
    }
    else if (iRand(5) > 2)
    {
        const double x = l.X - w / 2 + l.Width * dRand() - 4;
        const double y = l.Y - h / 2 + l.Height * dRand() - 4;
        spark(n, x, y, 0.25, n.Shadow);
    }
}

// Tests a box that starts `top` from the board's upper edge. A touching player counts only off
// mount 2 and with a vertical speed above zero or below Physics.JumpSpeed, compared in single
// precision.
bool springTouch(const NPC_t& n, double top, double height)
{
    const Location_t box = newLoc(n.Location.X, n.Location.Y + top, n.Location.Width, height);
    for (int p = 1; p <= numPlayers; ++p)
    {
        const Player_t& pl = Player[p];
        const float sy = static_cast<float>(pl.Location.SpeedY);
        if (CheckCollision(box, pl.Location) && pl.Mount != 2 && (sy > 0 || sy < Physics.JumpSpeed))
            return true;
    }
    return false;
}

} // namespace

// Takes the player with the smallest horizontal plus vertical centre distance among those alive in
// the NPC's section. Character 5 gives frame 1, anyone else or nobody gives frame 0.
void lookingFrames(int A)
{
    NPC_t& n = NPC[A];
    double best = 0;
    int r = 0;
    for (int p = 1; p <= numPlayers; ++p)
    {
        const Player_t& pl = Player[p];
        if (pl.Dead || pl.TimeToLive != 0 || pl.Section != n.Section)
            continue;
        const double d =
            std::abs(cx(n.Location) - cx(pl.Location)) + std::abs(cy(n.Location) - cy(pl.Location));
        if (best == 0 || d < best)
        {
            best = d;
            r = pl.Character == 5 ? 1 : 0;
        }
    }
    if (n.Frame != r)
    {
        // FrameCount becomes 1 at the end of each call, so a change made while it is still zero
        // shows no puff.
        if (n.FrameCount > 0)
            NewEffect(EffectType::RespawnPuff, n.Location, 1, 0, false, 0);
        n.Frame = r;
    }
    n.FrameCount = 1;
}

void waitingFrames(int A)
{
    NPC_t& n = NPC[A];
    const Location_t& l = n.Location;
    // The wide box adds half a width on each side: X 100 and width 32 become X 84 and width 64.
    const Location_t wide = newLoc(l.X - l.Width / 2, l.Y, l.Width * 2, l.Height);
    const auto close = [&n](const Location_t& box)
    {
        for (int p = 1; p <= numPlayers; ++p)
        {
            if (!CanComeOut(box, Player[p].Location) && Player[p].Location.Y >= n.Location.Y)
                return true;
        }
        return false;
    };
    n.Frame = 0;
    if (close(l))
        n.Frame = 2;
    else if (close(wide))
        n.Frame = 1;
    if (n.Special == 1)
        n.Frame = 2;
}

void springFrames(int A)
{
    if (LevelEditor)
        return;
    NPC_t& n = NPC[A];
    // Moving Y down by the 16 taken off keeps the bottom edge in place: Y 100 with height 32
    // becomes Y 116 with height 16, both ending at 132.
    if (n.Location.Height == 32)
    {
        n.Location.Height = 16;
        n.Location.Y += 16;
    }
    if (n.CarrierPlayer != 0)
    {
        n.Frame = 0;
        return;
    }
    // The near box lies inside the far one, so it must be tested first, or frame 2 would not be
    // reached.
    if (springTouch(n, -8, 24))
        n.Frame = 2;
    else if (springTouch(n, -16, 32))
        n.Frame = 1;
    else
        n.Frame = 0;
}

void rotatingFrames(int A)
{
    NPC_t& n = NPC[A];
    const bool small = n.Type == NpcType::Boomerang;
    const double a = small ? 4 : 8;
    const double b = small ? 4 : 12;
    const int period = small ? 6 : 4;
    int& F = n.Frame;
    Location_t& l = n.Location;
    bool stepped = false;
    // In the level editor the picture turns but the box stays where it was
    // placed: a moved box would be saved (and compared for unsaved work) at
    // a position that depends on the frame the save came in.
    const bool moves = !LevelEditor;
    const double placedX = l.X, placedY = l.Y;

    n.FrameCount += 1;
    if (n.FrameCount >= period)
    {
        n.FrameCount = 0;
        stepped = true;
        if (l.SpeedX > 0)
        {
            // Starting at frame 0 the box goes right, down, left and up, and the last move happens
            // at frame 4 before the wrap to 0. The four shifts cancel, and the other branch undoes
            // them one by one, so turning back causes no drift.
            F += 1;
            if (F == 1)
                l.X += a;
            else if (F == 3)
                l.X -= a;
            else if (F == 2)
                l.Y += b;
            else
                l.Y -= b;
        }
        else
        {
            F -= 1;
            if (F == 0)
                l.X -= a;
            else if (F == 1)
                l.Y -= b;
            else if (F == 2)
                l.X += a;
            else
                l.Y += b;
        }
        if (F > 3)
            F = 0;
        if (F < 0)
            F = 3;
        if (!moves)
        {
            l.X = placedX;
            l.Y = placedY;
        }
    }

    // a box that did not move needs no re-filing (the editor's preview is
    // the scratch record, which is never filed)
    if (moves && (stepped || !small))
    {
        treeNPCUpdate(A);
        if (n.TempBlock > 0)
            treeNPCSplitTempBlock(A);
    }

    if (small)
    {
        if (iRand(4) == 0)
            sparkle(n, cx(l) - 4, cy(l) - 4);
    }
    else if (stepped)
        sparkle(n, cx(l) - 8, cy(l) - 8);
}

// Two independent counters are added: FrameCount gives picture 0 to 2, Special3 a set offset of 0,
// 3 or 6. With FrameCount 5 and Special3 9 the frame is 1 + 6 = 7.
void sparklingFrames(int A)
{
    NPC_t& n = NPC[A];
    int& F = n.Frame;
    int& K = n.FrameCount;
    K += 1;
    if (K <= 3)
        F = 0;
    else if (K <= 7)
        F = 1;
    else if (K <= 10)
        F = 2;
    else
        F = 0, K = 0;

    n.Special3 += 1;
    if (n.Special3 >= 4 && n.Special3 <= 7)
        F += 3;
    else if (n.Special3 >= 8 && n.Special3 <= 11)
        F += 6;
    else if (n.Special3 > 11)
        n.Special3 = 0;

    if (iRand(100) > 91)
        sparkle(n, cx(n.Location) - 4, cy(n.Location) - 6);
}

void fireballFrames(int A)
{
    NPC_t& n = NPC[A];
    if ((n.Type == NpcType::Fireball || n.Type == NpcType::IceBall) && n.Quicksand == 0)
    {
        if (n.Wet != 0)
        {
            if (iRand(20) == 0)
            {
                const Location_t& l = n.Location;
                NewEffect(EffectType::Splash, newLoc(l.X + 4, l.Y + 4, 8, 8), 1,
                          UnderWater[n.Section] ? 1 : 0, n.Shadow, 0);
            }
            if (iRand(100) > 84)
                trailStep(n);
        }
        else
            trailStep(n);
    }

    int& F = n.Frame;
    n.FrameCount += 1;
    if (n.FrameCount > 3)
    {
        n.FrameCount = 0;
        // Direction 1 counts the frames down and -1 counts them up, which is why the range below
        // wraps at both ends.
        F -= n.Direction;
    }

    const bool t265 = n.Type == NpcType::IceBall;
    int lo = 0, hi = 0;
    if (n.Special <= 1 || (t265 && n.Special != 5))
        lo = 0, hi = 3;
    else if (n.Special == 2 || (t265 && n.Special == 5))
        lo = 4, hi = 6;
    else if (n.Special == 3)
        lo = 8, hi = 10;
    else if (n.Special == 4)
        lo = 12, hi = 14;
    else if (n.Special == 5)
        lo = 16, hi = 18;
    else
        return;

    if (F > hi)
        F = lo;
    if (F < lo)
        F = hi;
}
