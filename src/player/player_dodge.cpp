// Spreading players that would overlap onto free ground beside each other, and
// gathering the players of a shared screen around one of them.

#include "player/player.h"

#include "gameplay/scene.h"
#include "globals/type_tables.h"
#include "mechanics/blocks.h"
#include "mechanics/collision.h"
#include "player/player_update.h"
#include "main/trees/trees.h"

#include <cmath>

namespace
{

// A block that counts as ground or wall for player A at all.
inline bool solidFor(const Block_t& b, int index, int A)
{
    return !b.Hidden && !BlockNoClipping[b.Type] && !BlockCheckPlayerFilter(index, A);
}

// True when a block solid for player A overlaps the box. With topOnlyToo false, sizable and
// hitspot-1 blocks are passed over: they count as ground under the feet, but do not bar the way
// up.
bool anySolidBlock(const Location_t& box, int A, bool topOnlyToo)
{
    for (const BlockRef_t ref : treeBlockQuery(box, SORTMODE_COMPAT))
    {
        const Block_t& b = ref;
        if (!solidFor(b, ref, A) || !CheckCollision(box, b.Location))
            continue;
        if (!topOnlyToo && (BlockIsSizable[b.Type] || BlockOnlyHitspot1[b.Type]))
            continue;
        return true;
    }
    return false;
}

// Compares with lower-numbered players alone, so player 1 is never moved and each player gives way
// to those before it.
bool overlapsEarlierPlayer(int A)
{
    const Location_t& l = Player[A].Location;
    for (int B = 1; B < A; B++)
    {
        if (CheckCollision(l, Player[B].Location))
            return true;
    }
    return false;
}

// Climbs the player onto the steps in its way; returns false when it would
// have to climb more than 160 above where this attempt started.
bool climb(int A, double shift, bool& raised)
{
    // Moves the player even when it returns false, so the caller has to put the position back.
    // raised is set on success but never cleared here.
    Location_t& l = Player[A].Location;
    const double startY = l.Y;
    const double reach = std::fabs(shift);

    // The box depends on the player's height, so the blocks are queried again after each raise.
    // Each pass that goes on lifts the player, so the 160 limit is sure to end the loop.
    for (;;)
    {
        Location_t box;
        // The box hangs from the feet down, so a step is found when it reaches below feet level
        // and its top lies above it.
        box.Y = l.Y + l.Height;
        box.Height = l.Height;
        box.Width = l.Width + reach;
        // The box reaches ahead in the direction the player was moved.
        box.X = (shift > 0) ? l.X - reach : l.X;

        bool raisedNow = false;
        for (const BlockRef_t ref : treeBlockQuery(box, SORTMODE_COMPAT))
        {
            const Block_t& b = ref;
            if (!solidFor(b, ref, A) || BlockIsSizable[b.Type] || BlockOnlyHitspot1[b.Type] ||
                !CheckCollision(box, b.Location))
                continue;
            const double top = blockGetTopYTouching(b, l) - l.Height;
            if (top < l.Y)
            {
                l.Y = top;
                raised = true;
                raisedNow = true;
                break;
            }
        }

        if (!raisedNow)
            return true;
        if (startY - l.Y > 160)
            return false;
    }
}

// Drops the player onto the highest ground within 160 under its feet.
bool findGround(int A)
{
    Location_t& l = Player[A].Location;
    Location_t box;
    box.X = l.X;
    box.Y = l.Y + l.Height;
    box.Width = l.Width;
    box.Height = 160;

    // Y grows downward, so the smallest top is the highest ground. Without a hit the player stays
    // where it was.
    bool found = false;
    double best = 0;
    for (const BlockRef_t ref : treeBlockQuery(box, SORTMODE_COMPAT))
    {
        const Block_t& b = ref;
        if (!solidFor(b, ref, A) || !CheckCollision(box, b.Location))
            continue;
        const double top = blockGetTopYTouching(b, l);
        // A platform whose top is already above the feet is no landing place; a full block there
        // still counts and lifts the player onto it.
        if ((BlockIsSizable[b.Type] || BlockOnlyHitspot1[b.Type]) && top < box.Y)
            continue;
        if (!found || top < best)
        {
            best = top;
            found = true;
        }
    }

    if (found)
        l.Y = best - l.Height;
    return found;
}

bool hurtsUnderFeet(int A)
{
    // Looks 31 below the feet, so a spot just above a harmful block is refused as well as one
    // resting on it.
    const Location_t& l = Player[A].Location;
    Location_t box;
    box.X = l.X;
    box.Y = l.Y + l.Height;
    box.Width = l.Width;
    box.Height = 31;
    for (const BlockRef_t ref : treeBlockQuery(box, SORTMODE_COMPAT))
    {
        const Block_t& b = ref;
        if (!solidFor(b, ref, A) || !CheckCollision(box, b.Location))
            continue;
        if (BlockHurts[b.Type] || BlockKills[b.Type])
            return true;
    }
    return false;
}

} // namespace

// Moves player A in steps of 40 until it overlaps no earlier player, first behind its back, then
// ahead. A step that passes the tests is kept and the next starts from it. If both sides fail, A
// is left in effect 6, which effectDropIn ends once the spot is free.
void DodgePlayers(int A)
{
    Player_t& p = Player[A];
    Location_t& l = p.Location;
    const double X0 = l.X;
    const double Y0 = l.Y;

    // Width and Height of a section are used as its right and bottom edges. If sections overlap at
    // the player, the last one wins; with none found home stays -1 and the border tests are
    // skipped.
    int home = -1;
    for (int s = 0; s < numSections; s++)
    {
        const SpeedlessLocation_t& b = level[s];
        if (l.X + l.Width >= b.X && l.X <= b.Width && l.Y + l.Height >= b.Y && l.Y <= b.Height)
            home = s;
    }

    Location_t probe;
    probe.X = l.X + l.Width / 2;
    probe.Y = l.Y + l.Height;
    probe.Width = 1;
    probe.Height = 48;
    // Measured before the first move: a player with ground within 48 under its middle must find
    // ground after each step too, while one in the air may keep its height.
    const bool standing = anySolidBlock(probe, A, true);

    const ScreenInfo_t screen = sceneBackend().screenOfPlayer(A);
    const bool shared = screen.Type == 3;

    int attempt = 0;
    while (overlapsEarlierPlayer(A))
    {
        const double Xs = l.X;
        const double Ys = l.Y;
        // Facing right (Direction 1) from X 200, attempt 0 gives shift 40 and tries 160, 120 and
        // so on; attempt 1 gives -40 and tries 240, 280.
        const double shift = (40 - 80 * attempt) * p.Direction;
        l.X -= shift;

        bool blocked = false;
        if (home >= 0 && (l.X < level[home].X || l.X + l.Width > level[home].Width))
            blocked = true;
        else if (shared && std::fabs(l.X - X0) > 0.75 * screen.W)
            blocked = true;

        bool raised = false;
        if (!blocked)
            blocked = !climb(A, shift, raised);

        bool ok = !blocked;
        // A player that climbed already rests on a step, so the ground search is left out for it.
        if (ok && standing && !raised)
            ok = findGround(A);
        if (ok && home >= 0 && !(l.Y + l.Height >= level[home].Y && l.Y <= level[home].Height))
            ok = false;
        if (ok && shared && std::fabs(l.Y - Y0) > 0.75 * screen.H)
            ok = false;
        if (ok && l.Y < Ys)
        {
            // Nothing solid may stand between the old and the new height.
            Location_t column;
            // The column stands at the old middle, since the player is taken to rise first and
            // then move across.
            column.X = Xs + l.Width / 2;
            column.Y = l.Y;
            column.Width = 1;
            column.Height = Ys - l.Y;
            if (anySolidBlock(column, A, false))
                ok = false;
        }
        if (ok && hurtsUnderFeet(A))
            ok = false;

        if (ok)
            continue;

        // Going back to the very start also drops the steps that worked on the first side.
        if (attempt == 0)
        {
            l.X = X0;
            l.Y = Y0;
            attempt = 1;
        }
        else
        {
            // Undoes just the failed step. Effect2 is the height effectDropIn ends at, so setting
            // it to the present Y makes the player wait here.
            l.X = Xs;
            l.Y = Ys;
            p.Effect = 6;
            p.Effect2 = l.Y;
            return;
        }
    }
}

// Acts when a shared screen has a player in a warp, or players too far apart to fit on it. It
// picks the living player nearest the group's middle, stacks the others on that one, then either
// spreads them with DodgePlayers or lets them share its warp.
void PlayersEnsureNearby(int screenIndex)
{
    const ScreenInfo_t screen = sceneBackend().screenInfo(screenIndex);
    if (screen.Type != 3 || screen.playerCount < 1)
        return;

    const int count = screen.playerCount > 4 ? 4 : screen.playerCount;
    // A player dropping in is judged by the height it will land at, not by where it is now.
    auto refY = [](const Player_t& p) { return p.Effect == 6 ? p.Effect2 : p.Location.Y; };

    double left = 0, right = 0, top = 0, bottom = 0;
    {
        const Player_t& first = Player[screen.players[0]];
        if (!first.Dead)
        {
            left = right = first.Location.X + first.Location.Width / 2;
            top = bottom = refY(first) + first.Location.Height / 2;
        }
    }

    double sumX = 0, sumY = 0;
    int counted = 0;
    bool warping = false;
    bool normal = false;
    for (int i = 0; i < count; i++)
    {
        const Player_t& p = Player[screen.players[i]];
        if (p.Dead)
            continue;
        const double cx = p.Location.X + p.Location.Width / 2;
        const double cy = refY(p) + p.Location.Height / 2;
        left = std::fmin(left, cx);
        right = std::fmax(right, cx);
        top = std::fmin(top, cy);
        bottom = std::fmax(bottom, cy);
        // Players with TimeToLive set stretch the bounds but do not pull the average.
        if (p.TimeToLive == 0)
        {
            sumX += cx;
            sumY += cy;
            counted++;
            if (p.Effect == 3 || p.Effect == 7)
                warping = true;
            else
                normal = true;
        }
    }

    if (!warping && right - left <= screen.W && bottom - top <= screen.H)
        return;

    // With nobody counted the middle of the bounds is used, which also avoids dividing by zero.
    const double targetX = counted ? sumX / counted : (left + right) / 2;
    const double targetY = counted ? sumY / counted : (top + bottom) / 2;

    // Player numbers start at 1, so 0 can stand for no anchor yet.
    int anchor = 0;
    double bestDist = 0;
    for (int i = 0; i < count; i++)
    {
        const int B = screen.players[i];
        const Player_t& p = Player[B];
        if (p.Dead || p.TimeToLive != 0)
            continue;
        // While someone is outside a warp, players inside one are passed over, so the group
        // gathers in the open.
        if (normal && (p.Effect == 3 || p.Effect == 7))
            continue;
        const double dx = p.Location.X - targetX;
        const double dy = refY(p) - targetY;
        const double d = dx * dx + dy * dy;
        if (anchor == 0 || d < bestDist)
        {
            anchor = B;
            bestDist = d;
        }
    }
    if (anchor == 0)
        anchor = screen.players[0];

    Player_t& a = Player[anchor];
    // The others copy this position next, so an anchor still dropping is first set down at its
    // landing height.
    if (a.Effect == 6)
        a.Location.Y = a.Effect2;

    for (int i = 0; i < count; i++)
    {
        const int B = screen.players[i];
        Player_t& p = Player[B];
        if (B == anchor || p.Effect == 13)
            continue;
        p.Section = a.Section;
        p.Location.X = a.Location.X + a.Location.Width / 2 - p.Location.Width / 2;
        // Feet are lined up, not heads: with the anchor's feet at 154, a player 30 high gets Y
        // 124.
        p.Location.Y = a.Location.Y + a.Location.Height - p.Location.Height;
    }

    // Asked once before the loop, because the loop may clear the anchor's own warp fields, and the
    // whole group has to be treated alike.
    const bool anchorScrolls = PlayerScrollingInWarp(a);
    for (int i = 0; i < count; i++)
    {
        const int B = screen.players[i];
        Player_t& p = Player[B];
        if (p.Dead || p.TimeToLive != 0)
            continue;
        if (!anchorScrolls)
        {
            // The effect is cleared before DodgePlayers, which may set effect 6 again for a player
            // that finds no room.
            p.Effect = 0;
            p.Effect2 = 0;
            p.WarpCooldown = 0;
            p.Warp = 0;
            p.WarpArg = 0;
            p.MoveFlag = 0;
            DodgePlayers(B);
        }
        else if (B != anchor)
        {
            // The group stays stacked and goes through the warp in step with the anchor, so no
            // dodging is done here.
            p.Effect = a.Effect;
            p.Effect2 = a.Effect2;
            p.Warp = a.Warp;
            p.WarpCooldown = a.WarpCooldown;
            p.WarpArg = a.WarpArg;
        }
    }
}
