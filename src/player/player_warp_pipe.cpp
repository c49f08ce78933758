// The pipe trip (effect 3): walking into the entrance, the optional camera
// scroll, the exit pipe, walking or being shot out, and the shared screen's
// pull and staggered exits; also the viewport fader of a warp's transition.

#include "player/player_warp.h"

#include "config/config.h"
#include "gameplay/sound.h"
#include "globals/physics.h"
#include "globals/rand.h"
#include "mechanics/collision.h"
#include "mechanics/effect.h"
#include "layers/events.h"
#include "mechanics/events.h"
#include "Utils/maths.h"
#include "npc/npc_rules.h"
#include "player/player.h"
#include "player/player_update.h"

#include <algorithm>
#include <cmath>

namespace
{

Location_t boxOf(const SpeedlessLocation_t& s)
{
    return newLoc(s.X, s.Y, s.Width, s.Height);
}

// Callers choose the facing themselves; only the frame for holding an item is set here.
void carryingFrame(Player_t& p)
{
    p.Frame = p.State == 1 ? 5 : 8;
}

// PlayerFrame picks the frame from the player's speed, so a speed is lent for the call and then
// set to zero. The phases move the position themselves, and a speed left behind could move the
// player a second time.
void frameWithSpeed(Player_t& p, double speedX)
{
    p.Location.SpeedX = speedX;
    PlayerFrame(p);
    p.Location.SpeedX = 0;
}

// Players of the shared screen still outside are pulled into the pipe once
// the traveller is nearly in and off the screen.
void pipePull(const Warp_t& w, int A, const ScreenInfo_t& screen, const SpeedlessLocation_t& E, bool scroll)
{
    sceneBackend().sharedScreenAvoidJumpPre(screen.index);
    for (int s = 0; s < screen.playerCount && s < 4; s++)
    {
        const int B = screen.players[s];
        if (!warpTakeAlong(w, A, B, screen))
            continue;
        Player_t& b = Player[B];
        // The pulled player starts its own walk in from the entrance's centre. While its count is
        // still 0, the traveller's phaseTeleport can find it and carry it to the exit.
        b.Effect2 = 0;
        b.Effect = 3;
        b.Location.X = E.X + E.Width / 2 - b.Location.Width / 2;
        b.Location.Y = E.Y + E.Height / 2 - b.Location.Height / 2;
        b.Location.SpeedX = 0;
        b.Location.SpeedY = 0;
    }
    sceneBackend().sharedScreenAvoidJumpPost(screen.index, scroll ? 0 : 200);
}

// Gathers the other players around the traveller, with their tops level when useOwnY is set and
// their feet level otherwise, and gives each a random vertical speed.
void clonesFollow(int A, bool useOwnY)
{
    Player_t& p = Player[A];
    for (int B = 1; B <= numPlayers; B++)
    {
        if (B == A)
            continue;
        Player_t& b = Player[B];
        b.Location.Y = useOwnY ? p.Location.Y : p.Location.Y + p.Location.Height - b.Location.Height;
        b.Location.X = p.Location.X + p.Location.Width / 2 - b.Location.Width / 2;
        b.Location.SpeedY = 24 * dRand() - 12;
    }
}

// Moves the player into the entrance: 3 goes down, 1 up, 2 left and 4 right. The exit's numbers
// mean the reverse, so 3 comes out upwards and 2 to the right. The trip moves on once the player
// is more than 8 pixels past the far edge.
void phaseEnter(const Warp_t& w, int A, const WarpTrip_t& t, bool scroll, bool leaves, bool sameSection,
                const ScreenInfo_t& screen)
{
    Player_t& p = Player[A];
    const SpeedlessLocation_t& E = *t.entrance;
    Location_t& l = p.Location;
    double d = 0;
    bool entered = false;

    switch (t.entranceDir)
    {
    case 3:
        l.Y += 1;
        l.X = E.X + E.Width / 2 - l.Width / 2;
        // d is the number of frames until the player is just past the edge, and it goes below zero
        // after that. Here one pixel is one frame.
        d = (E.Y + E.Height) - l.Y;
        entered = l.Y > E.Y + E.Height + 8;
        if (p.Mount == 0)
            p.Frame = 15;
        warpPlaceHeldNPC(A, true, 0);
        break;
    case 1:
        l.Y -= 1;
        l.X = E.X + E.Width / 2 - l.Width / 2;
        d = (l.Y + l.Height) - E.Y;
        entered = l.Y + l.Height + 8 < E.Y;
        if (p.Mount == 0)
            p.Frame = 15;
        warpPlaceHeldNPC(A, true, 0);
        break;
    case 2:
    case 4:
    {
        const int dir = t.entranceDir == 2 ? -1 : 1;
        if (p.Mount == 3)
        {
            // The height is fixed before Y is worked out from it; the other way round the player
            // would stand at the wrong level.
            p.Ducking = true;
            l.Height = 30;
        }
        p.Direction = dir;
        l.Y = E.Y + E.Height - l.Height - 2;
        l.X += 0.5 * dir;
        if (dir < 0)
        {
            // Doubled because the walk sideways covers half a pixel per frame: 8 pixels left make
            // d 16. The thresholds below therefore mean the same time in all four directions.
            d = 2 * ((l.X + l.Width) - E.X);
            entered = l.X + l.Width + 8 < E.X;
        }
        else
        {
            d = 2 * ((E.X + E.Width) - l.X);
            entered = l.X > E.X + E.Width + 8;
        }
        warpPlaceHeldNPC(A, false, dir);
        frameWithSpeed(p, 0.5 * dir);
        break;
    }
    default:
        break;
    }

    if (entered)
    {
        // A scrolling trip glides to the exit first and reaches phaseTeleport afterwards; the
        // others go there in the next frame.
        if (scroll)
            s_InitWarpScroll(p, E, *t.exit, 0);
        else
            p.Effect2 = 1;
    }

    // Positions may be fractional, so d is rounded before it is compared. It falls by one per
    // frame, which lets each threshold match once.
    const int dr = Maths::iRound(d);
    if (screen.Type == 3 && dr == 8 && !vScreenCollision(sceneBackend().viewportOfPlayer(A), l))
        pipePull(w, A, screen, E, scroll);

    // The shaped fade starts 16 frames before the player is in. The plain one starts at 0 and only
    // for a change of section inside the level.
    s_WarpFaderLogic(false, A, w.TransitionEffect, E, dr == 16, dr == 0 && !leaves && !sameSection);
}

// Puts the player out of sight behind the exit's mouth, then sets up the pause or queue before the
// walk out. It also runs after a scroll, when the player is already in place, because the mount,
// section and companions are handled here.
void phaseTeleport(const Warp_t& w, int A, const WarpTrip_t& t, bool scroll, bool leaves,
                   const ScreenInfo_t& screen)
{
    Player_t& p = Player[A];
    const SpeedlessLocation_t& O = *t.exit;
    Location_t& l = p.Location;

    if (w.NoMount)
    {
        UnDuck(p);
        s_WarpStealMount(A);
    }

    switch (t.exitDir)
    {
    case 1:
    case 3:
        l.X = O.X + O.Width / 2 - l.Width / 2;
        // Hidden with 8 pixels to spare: for a downward exit at Y 200 and a player 54 high, Y
        // becomes 138, and phaseExit then needs 62 frames to bring it to 200.
        l.Y = t.exitDir == 1 ? O.Y - l.Height - 8 : O.Y + O.Height + 8;
        if (p.Mount == 0)
            p.Frame = 15;
        warpPlaceHeldNPC(A, true, 0);
        break;
    case 2:
    case 4:
    {
        // the player faces out of the exit; carrying, it faces back
        const int out = t.exitDir == 2 ? 1 : -1;
        if (p.Mount == 3)
        {
            p.Ducking = true;
            l.Height = 30;
        }
        l.X = t.exitDir == 2 ? O.X - l.Width - 8 : O.X + O.Width + 8;
        l.Y = O.Y + O.Height - l.Height - 2;
        if (p.Mount == 0)
            p.Frame = 1;
        p.Direction = out;
        if (p.HoldingNPC > 0)
        {
            carryingFrame(p);
            p.Direction = -out;
            warpPlaceHeldNPC(A, false, -out);
        }
        break;
    }
    default:
        break;
    }

    // Starts the pause of ten frames in PlayerEffectWarpPipe. It must be set before
    // s_delay_pipe_exit, which may replace it with a longer wait.
    p.Effect2 = 100;
    if (p.Ducking && (t.exitDir == 1 || t.exitDir == 3))
        UnDuck(p);
    CheckSection(A);
    if (p.HoldingNPC > 0)
        CheckSectionNPC(p.HoldingNPC);

    if (screen.Type == 3)
    {
        // After a scroll the companions are left alone, since they make the glide on their own
        // count.
        if (!scroll)
        {
            for (int s = 0; s < screen.playerCount && s < 4; s++)
            {
                const int B = screen.players[s];
                if (B == A || B < 1 || B > numPlayers)
                    continue;
                Player_t& b = Player[B];
                // A count of 0 means still walking in. Such a companion is cut short and moved to
                // the exit.
                if (b.Dead || b.TimeToLive != 0 || b.Effect != 3 || b.Effect2 != 0 || !warpSameTrip(b, p))
                    continue;
                b.Location.X = l.X + l.Width / 2 - b.Location.Width / 2;
                b.Location.Y = l.Y + l.Height - b.Location.Height;
                CheckSection(B);
                // With 1 the companion runs this phase itself on its next turn and queues behind
                // the traveller. The traveller does not wait for it, as s_delay_pipe_exit skips
                // counts of 1 and below.
                b.Effect2 = 1;
            }
            s_FixPlayersInPets(screen);
            sceneBackend().sharedScreenResetTemp(screen.index);
        }
        s_delay_pipe_exit(A);
    }

    if (g_ClonedPlayerMode)
    {
        clonesFollow(A, t.exitDir == 3);
        for (int B = 1; B <= numPlayers; B++)
        {
            if (B == A)
                continue;
            // PlayerEffectWarpWait does nothing at 0, so the clones stay put until phaseFinish
            // frees them.
            Player[B].Effect = 8;
            Player[B].Effect2 = 0;
            CheckSection(B);
            if (Player[B].HoldingNPC > 0)
                CheckSectionNPC(Player[B].HoldingNPC);
        }
    }

    if (!leaves)
        s_WarpFaderLogic(true, A, w.TransitionEffect, O, true, true);
    s_CheckWarpLevelExit(p, w, 2970, 2970);
}

// Glides towards the same hidden spot that phaseTeleport computes; the two must agree, or the
// player would jump when the scroll ends.
void phaseScroll(int A, const WarpTrip_t& t)
{
    Player_t& p = Player[A];
    const SpeedlessLocation_t& O = *t.exit;
    Location_t& l = p.Location;
    double tx = l.X, ty = l.Y;
    switch (t.exitDir)
    {
    case 1:
        tx = O.X + O.Width / 2 - l.Width / 2;
        ty = O.Y - l.Height - 8;
        break;
    case 3:
        tx = O.X + O.Width / 2 - l.Width / 2;
        ty = O.Y + O.Height + 8;
        break;
    case 2:
    case 4:
        if (p.Mount == 3)
            l.Height = 30;
        tx = t.exitDir == 2 ? O.X - l.Width - 8 : O.X + O.Width + 8;
        ty = O.Y + O.Height - l.Height - 2;
        break;
    default:
        break;
    }
    // The frames left, at least 1 so that the division is valid. Each step covers the remaining
    // way divided by them, and the last one lands exactly on the target.
    const double n = std::max(1.0, std::floor(p.Effect2 - 128));
    l.X += (tx - l.X) / n;
    l.Y += (ty - l.Y) / n;
    p.Effect2 -= 1;
    // Hands over to phaseTeleport, which completes the arrival.
    if (p.Effect2 <= 128)
        p.Effect2 = 1;
}

// Brings the player out of the exit. A cannon skips the walk: it places the player at the opening
// and goes straight to phaseFinish, which gives it its speed.
void phaseExit(int A, const WarpTrip_t& t, bool cannon, bool shared)
{
    Player_t& p = Player[A];
    const SpeedlessLocation_t& O = *t.exit;
    Location_t& l = p.Location;

    if (cannon)
    {
        switch (t.exitDir)
        {
        case 3:
            l.Y = O.Y + O.Height - l.Height;
            break;
        case 1:
            l.Y = O.Y;
            break;
        case 2:
            p.Direction = 1;
            l.X = O.X;
            break;
        case 4:
            p.Direction = -1;
            l.X = O.X + O.Width - l.Width;
            break;
        default:
            break;
        }
        p.Effect2 = 3;
        if (p.HoldingNPC > 0)
        {
            // Raised to at least 5 before the grab code runs; a longer time already set is kept.
            p.ForcedHoldTimer = std::max(p.ForcedHoldTimer, 5);
            PlayerGrabCode(A, false);
        }
        return;
    }

    switch (t.exitDir)
    {
    case 1:
        l.Y += 1;
        if (l.Y >= O.Y)
            p.Effect2 = 3;
        warpPlaceHeldNPC(A, true, 0);
        if (p.Mount == 0)
            p.Frame = 15;
        break;
    case 3:
        l.Y -= 1;
        // Going up, the player is out when its feet reach the exit's bottom edge; going down, when
        // its top reaches the exit's top edge.
        if (l.Y + l.Height <= O.Y + O.Height)
            p.Effect2 = 3;
        warpPlaceHeldNPC(A, true, 0);
        if (p.Mount == 0)
            p.Frame = 15;
        if (shared || (numPlayers > 2 && !g_ClonedPlayerMode))
            p.UnDuckFlag = true;
        break;
    case 2:
    case 4:
    {
        const int dir = t.exitDir == 2 ? 1 : -1;
        l.X += 0.5 * dir;
        p.Direction = dir;
        // The walk ends once the player's rear edge has reached the exit's near side: its right
        // edge when going left, its left edge when going right.
        if (dir < 0 ? l.X + l.Width <= O.X + O.Width : l.X >= O.X)
            p.Effect2 = 3;
        if (p.HoldingNPC <= 0)
            // kept: the walk-out frame is chosen as if walking left on both sides
            frameWithSpeed(p, -0.5);
        else if (p.Character <= 2)
        {
            // Characters 1 and 2 walk out backwards with the item behind them. The others keep
            // facing the way they walk, though the item is placed on the same side.
            p.Direction = -dir;
            carryingFrame(p);
            warpPlaceHeldNPC(A, false, -dir);
        }
        else
        {
            // This speed is not reset here; phaseFinish clears it, as this branch is not reached
            // by a cannon exit.
            l.SpeedX = 1;
            PlayerFrame(p);
            warpPlaceHeldNPC(A, false, -dir);
        }
        break;
    }
    default:
        break;
    }
}

void phaseFinish(const Warp_t& w, int A, const WarpTrip_t& t, bool cannon)
{
    Player_t& p = Player[A];
    const SpeedlessLocation_t& O = *t.exit;
    const int dx = t.exitDir;

    if (cannon)
    {
        PlaySoundSpatial(Sfx::Launch, p.Location, 0, 128);
        Location_t box = boxOf(O);
        // Sideways, the puff is level with the middle of the opening instead of its top.
        if (dx == 2 || dx == 4)
            box.Y = O.Y + O.Height / 2 - p.Location.Height / 2;
        NewEffect(EffectType::ShellKick, box, p.Direction, 0, false, 0);
    }

    if (p.HoldingNPC > 0 && (dx == 2 || dx == 4))
    {
        // A carrying player may have walked out backwards, so it is turned to face away from the
        // pipe before the grab code places the item.
        p.Direction = dx == 4 ? -1 : 1;
        carryingFrame(p);
        p.Controls.Run = true;
        PlayerGrabCode(A, false);
    }

    // Clearing both ends the trip and gives the player back to normal movement.
    p.Effect2 = 0;
    p.Effect = 0;
    p.WarpCooldown = 20;
    p.JumpReleased = false;
    p.AltJumpReleased = false;
    p.PushSpeedX = 0;

    if (!cannon)
    {
        p.Location.SpeedX = 0;
        p.Location.SpeedY = 0;
    }
    else
    {
        // The speed points out of the exit: with 10, exit 3 gives SpeedY -10 and exit 1 gives +10,
        // while 2 and 4 do the same along X.
        const double v = w.cannonExitSpeed;
        switch (dx)
        {
        case 3:
            p.Location.SpeedY = -v;
            break;
        case 1:
            p.Location.SpeedY = v;
            break;
        case 2:
            p.Direction = 1;
            p.Location.SpeedX = v;
            p.MoveFlag = 1;
            break;
        case 4:
            p.Direction = -1;
            p.Location.SpeedX = -v;
            p.MoveFlag = 1;
            break;
        default:
            break;
        }
    }

    if (p.HoldingNPC > 0)
        NPC[p.HoldingNPC].Effect = 0;

    if (g_ClonedPlayerMode)
    {
        clonesFollow(A, dx == 1);
        for (int B = 1; B <= numPlayers; B++)
        {
            if (B == A)
                continue;
            // Ends the idle wait that phaseTeleport gave the clones.
            Player[B].Effect = 0;
            Player[B].Effect2 = 0;
            CheckSection(B);
        }
    }

    if (w.ExitEvent != EVENT_NONE)
        TriggerEvent(w.ExitEvent, A);
}

} // namespace

// Covers the scroll of both trips. The upper end is 128 plus the 260 frames that s_InitWarpScroll
// allows at most, so a change to that limit must be made here too.
bool PlayerScrollingInWarp(const Player_t& p)
{
    return (p.Effect == 3 || p.Effect == 7) && p.Effect2 >= 128 && p.Effect2 <= 388;
}

// Allows one frame per 8 pixels between the two boxes, within minFrames and 260: 1000 pixels give
// 125 frames and a count of 253, while 4000 pixels are cut from 500 frames to 260 and simply
// scroll faster.
void s_InitWarpScroll(Player_t& p, const SpeedlessLocation_t& from, const SpeedlessLocation_t& to,
                      int minFrames)
{
    const double dist = std::hypot(to.X - from.X, to.Y - from.Y);
    int n = static_cast<int>(dist) / 8;
    n = std::min(std::max(n, minFrames), 260);
    p.Effect2 = 128 + n;
}

// Callers may call this every frame: doShaped and doPlain say whether this is the moment for that
// kind of fade, and nothing happens when the flag for the warp's transition is false.
void s_WarpFaderLogic(bool fadeIn, int A, int transition, const SpeedlessLocation_t& focus, bool doShaped,
                      bool doPlain)
{
    const int vp = sceneBackend().viewportOfPlayer(A);
    // Without a fade out before, there is nothing to fade back from; starting at 65 would darken a
    // clear screen, for example after a plain warp within one section.
    if (fadeIn && !sceneBackend().viewportFaderVisible(vp))
        return;

    ViewportFade_t f;
    f.start = fadeIn ? 65 : 0;
    f.target = fadeIn ? 0 : 65;

    if (transition == 0 || transition == 1 || (transition >= 6 && transition <= 15))
    {
        if (!doPlain)
            return;
        f.step = g_config.enable_inter_level_fade_effect ? 8 : 64;
    }
    else if (transition == 2)
    {
        // Transition 2 has no shape or focus but follows the timing of the shaped ones.
        if (!doShaped)
            return;
        f.step = 3;
    }
    else if ((transition >= 3 && transition <= 5) || transition >= 16)
    {
        if (!doShaped)
            return;
        f.step = 3;
        // Transitions 3 to 5 become shapes 2 to 4; from 16 on the number is used as it is.
        f.shape = transition >= 16 ? transition : transition - 1;
        f.useFocus = true;
        f.focusX = Maths::iRound(focus.X + focus.Width / 2);
        f.focusY = Maths::iRound(focus.Y + focus.Height / 2);
    }
    else
        return;

    sceneBackend().viewportFade(vp, f);
}

// Makes player A wait for those already at the same exit. Each one adds its size along the exit
// direction plus 70: with one player 54 high ahead the delay is 124, and with another 60 high it
// is 254. With nobody ahead, A's state is left as the caller set it.
void s_delay_pipe_exit(int A)
{
    Player_t& p = Player[A];
    if (p.Warp < 1 || p.Warp > numWarps)
        return;
    const int dx = warpTrip(Warp[p.Warp], p.WarpArg != 0).exitDir;
    int delay = 0;
    for (int B = 1; B <= numPlayers; B++)
    {
        if (B == A)
            continue;
        const Player_t& b = Player[B];
        if (b.Dead || b.TimeToLive != 0 || b.Effect != 3 || !warpSameTrip(b, p))
            continue;
        // Counts players in the pause, walking out or queued. Those still entering, about to be
        // placed or scrolling are not at the exit yet.
        if (!(b.Effect2 > 1 && (b.Effect2 < 128 || b.Effect2 >= 2000)))
            continue;
        const double size = (dx == 1 || dx == 3)   ? b.Location.Height
                            : (dx == 2 || dx == 4) ? b.Location.Width
                                                   : 0;
        delay = static_cast<int>(delay + size) + 70;
    }
    if (delay != 0)
    {
        p.Effect = 3;
        // PlayerEffectWarpPipe counts this down to 2000, so a delay of 124 holds the player for
        // 134 frames.
        p.Effect2 = 2010 + delay;
    }
}

// Runs one frame of the trip, chosen by Effect2: 0 enters, 1 places the player at the exit, 100
// pauses, 2 walks out and 3 finishes. Counts above 128 scroll and then go to 1; from 2000 up they
// queue and then go to 2.
void PlayerEffectWarpPipe(int A)
{
    tracePlayerPhase("PlayerEffectWarpPipe", A);
    Player_t& p = Player[A];
    p.SpinJump = false;
    p.SwipeTimer = 0;
    // The phases set the position directly, so falling speed must not build up during the trip.
    p.Location.SpeedY = 0;

    // a script may leave any number here: a trip without a warp just ends
    if (p.Warp < 1 || p.Warp > numWarps)
    {
        p.Effect = 0;
        p.Effect2 = 0;
        return;
    }
    const Warp_t& w = Warp[p.Warp];
    const bool backward = p.WarpArg != 0;
    const WarpTrip_t t = warpTrip(w, backward);
    const bool leaves = warpLeavesLevel(w);
    const bool sameSection = SectionCollision(p.Section, boxOf(*t.exit));
    const bool scroll = w.TransitionEffect == 1 && sameSection;
    const ScreenInfo_t screen = sceneBackend().screenOfPlayer(A);
    // Only the forward trip can shoot the player out; going backward always ends with the walk.
    const bool cannon = !backward && w.cannonExit;
    // The phase is chosen from the count at the start of the frame, so a phase that changes
    // Effect2 does not run the next one until the following frame.
    const double e = p.Effect2;

    if (e == 0)
        phaseEnter(w, A, t, scroll, leaves, sameSection, screen);
    else if (e == 1)
        phaseTeleport(w, A, t, scroll, leaves, screen);
    else if (e == 2)
        phaseExit(A, t, cannon, screen.Type == 3);
    else if (e == 3)
        phaseFinish(w, A, t, cannon);
    else if (e >= 100 && e <= 128)
    {
        p.Effect2 += 1;
        if (p.Effect2 >= 110)
        {
            p.Effect2 = 2;
            // A cannon exit stays silent here, as phaseFinish plays its launch sound.
            if (!cannon)
                PlaySoundSpatial(Sfx::Pipe, p.Location, 0, 128);
        }
    }
    else if (e > 128 && e < 2000)
        phaseScroll(A, t);
    else if (e >= 2000)
    {
        p.Effect2 -= 1;
        if (p.Effect2 <= 2000)
        {
            sceneBackend().sharedScreenAvoidJumpPre(screen.index);
            p.Effect2 = 2;
            if (!cannon)
                PlaySoundSpatial(Sfx::Pipe, p.Location, 0, 128);
            sceneBackend().sharedScreenAvoidJumpPost(screen.index, 0);
        }
    }
}
