// Wings flight on a shared screen: a player who fell behind drifts near the
// view, flies back into it, gets a push toward the nearest living player on
// each new press of Jump, and is back in play when it touches one.

#include "player/player.h"
#include "player/player_update.h"

#include "gameplay/scene.h"
#include "gameplay/sound.h"
#include "globals/rand.h"
#include "globals/type_tables.h"
#include "mechanics/blocks.h"
#include "mechanics/collision.h"
#include "main/trees/trees.h"

#include <cmath>

namespace
{

// One steering frame toward (tx, ty), jittered by up to j on each axis.
void steerWings(Player_t& p, double tx, double ty, int j)
{
    Location_t& l = p.Location;
    const double ax = tx + (iRand(2 * j) - j);
    const double ay = ty + (iRand(2 * j) - j);
    double vx = ax - (l.X + l.Width / 2);
    double vy = ay - (l.Y + l.Height / 2);
    const double len = std::sqrt(vx * vx + vy * vy);
    // A flyer exactly on its aim point has no direction to scale; skipping the division leaves the
    // vector at zero, and the speed is simply halved.
    if (len != 0)
    {
        vx = vx / len * 8;
        vy = vy / len * 8;
    }
    // Averaging with the old speed turns the flyer gradually: from rest towards a distant point
    // straight to the right, SpeedX runs about 4, 6, 7 and closes in on 8.
    l.SpeedX = l.SpeedX / 2 + vx / 2;
    l.SpeedY = l.SpeedY / 2 + vy / 2;
    if (SoundPause[Sfx::Wings] == 0)
    {
        PlaySoundSpatial(Sfx::Wings, l, 0, 128);
        SoundPause[Sfx::Wings] = 15;
    }
}

// Whether a solid block where the flyer is keeps it from landing (slopes do not).
bool landingBlocked(int A)
{
    const Location_t& l = Player[A].Location;
    for (const BlockRef_t ref : treeBlockQuery(l, SORTMODE_NONE))
    {
        const int b = ref;
        const Block_t& blk = Block[b];
        const int t = blk.Type;
        if (blk.Hidden || blk.Invis || BlockIsSizable[t] || BlockOnlyHitspot1[t] || BlockNoClipping[t])
            continue;
        if (BlockCheckPlayerFilter(b, A) || !CheckCollision(l, blk.Location))
            continue;
        if (BlockSlope[t] == 0 && BlockSlope2[t] == 0)
            return true;
    }
    return false;
}

// Returns the player to normal play with 50 on the immunity timer. The two backend calls enclose
// the state changes, including the section and frame updates, so further changes belong between
// them.
void endFlight(int A, const ScreenInfo_t& screen)
{
    Player_t& p = Player[A];
    sceneBackend().sharedScreenAvoidJumpPre(screen.index);
    p.Effect = 0;
    p.Dead = false;
    p.JumpReleased = false;
    p.Effect2 = 0;
    p.ImmuneTimer = 50;
    p.ImmuneBlink = false;
    CheckSection(A);
    PlayerFrame(A);
    sceneBackend().sharedScreenAvoidJumpPost(screen.index, 0);
}

} // namespace

void PlayerEffectWings(int A)
{
    tracePlayerPhase("PlayerEffectWings", A);
    Player_t& p = Player[A];
    Location_t& l = p.Location;
    const ScreenInfo_t screen = sceneBackend().screenOfPlayer(A);
    const int vi = sceneBackend().viewportOfPlayer(A);
    const ViewportBox_t view = sceneBackend().viewport(vi);
    // The viewport stores its offset negated, so view.X of -800 means that the left edge lies at
    // world X 800.
    const double L = -view.X, T = -view.Y, W = view.Width, H = view.Height;

    p.Fairy = false;
    if (screen.Type != 3)
    {
        endFlight(A, screen);
        return;
    }

    // JumpReleased is used up by the first frame of a press, so holding Jump steers for one frame
    // only. It is set again below only while the flyer is in view, slow and not pressing Jump.
    bool hadJumpMark = false;
    if (p.Controls.Jump)
    {
        hadJumpMark = p.JumpReleased;
        p.JumpReleased = false;
    }
    const int k = CheckNearestLiving(A);
    if (k != 0)
        p.Section = Player[k].Section;
    const int target = (p.Controls.Jump && hadJumpMark) ? k : 0;

    int f = 0;
    const bool inView = vScreenCollision(vi, l);
    if (!inView)
    {
        // A flyer out of view is held within 100 units of the edge, so the way back stays short:
        // with L at 800 and a Width of 24, X cannot go below 676.
        if (l.X + l.Width < L - 100)
            l.X = L - 100 - l.Width;
        else if (l.X > L + W + 100)
            l.X = L + W + 100;
        if (l.Y + l.Height < T - 100)
            l.Y = T - 100 - l.Height;
        else if (l.Y > T + H + 100)
            l.Y = T + H + 100;
    }

    if (target != 0)
    {
        const Location_t& tl = Player[target].Location;
        steerWings(p, tl.X + tl.Width / 2, tl.Y - 8, 8);
    }
    else if (!inView)
        steerWings(p, L + W / 2, T + H / 2, static_cast<int>(W / 10));
    else
    {
        // s is the squared speed, so the limits 4 and 1 stand for speeds 2 and 1. Faster flight is
        // damped harder; a push to speed 4 takes about 14 frames to fall below 2.
        const double s = l.SpeedX * l.SpeedX + l.SpeedY * l.SpeedY;
        const double slow = s > 4 ? 0.95 : (s > 1 ? 0.99 : 0.999);
        l.SpeedX *= slow;
        l.SpeedY *= slow;
        if (s <= 4)
        {
            f = 1;
            if (!p.Controls.Jump)
                p.JumpReleased = true;
        }
    }

    p.SpinJump = false;
    p.Swimming = false;
    // PlayerFrame thus never sees a vertical speed of exactly zero during flight.
    if (l.SpeedY == 0)
        l.SpeedY = 0.00001;
    PlayerFrame(A);
    if (l.SpeedX >= 0)
    {
        p.Direction = 1;
        p.WingsFrame = f + 2;
    }
    else
    {
        p.Direction = -1;
        p.WingsFrame = f;
    }
    l.X += l.SpeedX;
    l.Y += l.SpeedY;

    // Players who are dead or in an effect of their own do not count, and a nonzero Effect also
    // keeps the flyer from matching itself.
    int overlap = 0;
    for (int B = 1; B <= numPlayers; B++)
    {
        const Player_t& b = Player[B];
        if (!b.Dead && b.TimeToLive == 0 && b.Effect == 0 && CheckCollision(l, b.Location))
        {
            overlap = 1;
            break;
        }
    }
    // Effect2 holds the overlap of the previous frame, so landing needs a fresh touch. If a block
    // prevents it, the flyer must first lose contact and then touch a player again.
    if (overlap == 1 && p.Effect2 == 0 && !landingBlocked(A))
    {
        p.Effect = 0;
        PlayerCollide(A);
        PlaySoundSpatial(Sfx::Transform, l, 0, 128);
    }
    p.Effect2 = overlap;
    // An Effect still at 13 means the flight goes on; after a landing it is 0 and the shared
    // ending runs.
    if (p.Effect == 13)
        return;
    endFlight(A, screen);
}
