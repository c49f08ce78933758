// The door trip (effect 7) and the wait after a warp (effect 8 above 30):
// players brought along, the level start inside a pipe or a door, and the
// countdown before a level is left through a warp.

#include "player/player_warp.h"

#include "config/config.h"
#include "gameplay/sound.h"
#include "globals/physics.h"
#include "globals/rand.h"
#include "mechanics/collision.h"
#include "layers/events.h"
#include "mechanics/events.h"
#include "Utils/maths.h"
#include "npc/npc_rules.h"
#include "player/player.h"
#include "player/player_flow.h"
#include "player/player_update.h"
#include "main/trees/trees.h"

namespace
{

Location_t boxOf(const SpeedlessLocation_t& s)
{
    return newLoc(s.X, s.Y, s.Width, s.Height);
}

// Centres the player on the box with its feet on the bottom edge. It reads the player's current
// size, so a change of size must come first: in a box at X 100 that is 32 wide, a player 24 wide
// stands at X 104.
void standAt(Player_t& p, const SpeedlessLocation_t& box)
{
    p.Location.X = box.X + box.Width / 2 - p.Location.Width / 2;
    p.Location.Y = box.Y + box.Height - p.Location.Height;
}

// Called when the traveller's count is 15. Players already on this trip are refused by
// warpTakeAlong, so a companion that reaches 15 itself does not pull the traveller back.
void doorBringAlong(const Warp_t& w, int A, const ScreenInfo_t& screen, const SpeedlessLocation_t& E,
                    bool scroll)
{
    Player_t& p = Player[A];
    sceneBackend().sharedScreenAvoidJumpPre(screen.index);
    for (int s = 0; s < screen.playerCount && s < 4; s++)
    {
        const int B = screen.players[s];
        if (!warpTakeAlong(w, A, B, screen))
            continue;
        Player_t& b = Player[B];
        b.Effect = p.Effect;
        // One less than the traveller's 15, because PlayerEffectWarpDoor adds one before it looks
        // at the count.
        b.Effect2 = 14;
        standAt(b, E);
        b.Location.SpeedX = 0;
        b.Location.SpeedY = 0;
    }
    sceneBackend().sharedScreenAvoidJumpPost(screen.index, scroll ? 0 : 200);
}

void doorArrive(const Warp_t& w, int A, const WarpTrip_t& t, bool leaves, const ScreenInfo_t& screen)
{
    Player_t& p = Player[A];
    const SpeedlessLocation_t& O = *t.exit;

    // The mount is dealt with before standAt, which places the player by its current height.
    if (w.NoMount)
    {
        s_WarpStealMount(A);
        p.Frame = 1;
    }
    standAt(p, O);

    if (screen.Type == 3)
    {
        for (int s = 0; s < screen.playerCount && s < 4; s++)
        {
            const int B = screen.players[s];
            if (B == A || B < 1 || B > numPlayers)
                continue;
            Player_t& b = Player[B];
            // Only companions still on the same door trip are moved; changing them to effect 8
            // ends their own count, so they do not arrive a second time.
            if (b.Dead || b.TimeToLive != 0 || b.Effect != 7 || !warpSameTrip(b, p))
                continue;
            standAt(b, O);
            CheckSection(B);
            b.Effect = 8;
            b.WarpCooldown = 40;
            // At 131 PlayerEffectWarpWait holds the companion until the players it checks are out
            // of its way, then opens the door for it.
            b.Effect2 = 131;
            if (w.NoMount)
            {
                s_WarpStealMount(B);
                b.Frame = 1;
            }
        }
        s_FixPlayersInPets(screen);
        sceneBackend().sharedScreenResetTemp(screen.index);
    }

    CheckSection(A);
    if (p.HoldingNPC > 0)
    {
        p.Controls.Run = true;
        PlayerGrabCode(A, false);
    }

    p.Effect2 = 0;
    p.Effect = 0;
    p.WarpCooldown = 40;

    if (!leaves)
    {
        s_WarpFaderLogic(true, A, w.TransitionEffect, O, true, true);
        if (w.ExitEvent != EVENT_NONE)
            TriggerEvent(w.ExitEvent, A);
    }

    // Both numbers lie in the last band of PlayerEffectWarpWait, which leaves the level at 2920:
    // 80 steps from 3000, 50 from 2970.
    s_CheckWarpLevelExit(p, w, 3000, 2970);

    if (g_ClonedPlayerMode)
    {
        for (int B = 1; B <= numPlayers; B++)
        {
            if (B == A)
                continue;
            Player_t& b = Player[B];
            b.Location.X = p.Location.X + p.Location.Width / 2 - b.Location.Width / 2;
            b.Location.Y = p.Location.Y + p.Location.Height - b.Location.Height;
            b.Location.SpeedY = 24 * dRand() - 12;
            CheckSection(B);
            if (b.HoldingNPC > 0)
            {
                NPC_t& n = NPC[b.HoldingNPC];
                const int c = b.Character, st = b.State;
                // The grab offset counts from the side the player faces away from, so it is
                // mirrored when facing left: X 100, width 24, offset 18 and an item 32 wide give
                // 74.
                if (b.Direction > 0)
                    n.Location.X = b.Location.X + Physics.GrabOffsetX[c][st];
                else
                    n.Location.X =
                        b.Location.X + b.Location.Width - Physics.GrabOffsetX[c][st] - n.Location.Width;
                // Fixes the item's bottom edge, not its top, so items of different heights are
                // held at the same level.
                n.Location.Y = b.Location.Y + Physics.GrabOffsetY[c][st] + 32 - n.Location.Height;
                n.Section = b.Section;
                treeNPCUpdate(b.HoldingNPC);
            }
        }
    }
}

// Inclusive on every side: touching counts as in the way.
bool boxesTouch(const Location_t& a, const Location_t& b)
{
    return a.X <= b.X + b.Width && a.X + a.Width >= b.X && a.Y <= b.Y + b.Height && a.Y + a.Height >= b.Y;
}

void leaveLevel(const Warp_t& w)
{
    if (w.ToWorldMap)
    {
        LevelBeatCode = 6;
        // A map position of -1, -1 means none was given: the map player stays where it is and no
        // map level is opened.
        if (!(w.WorldMapX == -1 && w.WorldMapY == -1))
        {
            Location_t& wp = WorldPlayer[1].Location;
            wp.X = w.WorldMapX;
            wp.Y = w.WorldMapY;
            QuitToWorldMap = true;
            // There is no break: every level touching the new position becomes active, and the
            // last of them becomes the current one.
            for (int i = 1; i <= numWorldLevels; i++)
            {
                const Location_t lv = WorldLevel[i].Location;
                if (boxesTouch(wp, lv))
                {
                    WorldLevel[i].Active = true;
                    curWorldLevel = i;
                }
            }
        }
    }
    if (g_config.fix_warp_exit_checkpoints && !IsHubLevel)
    {
        Checkpoint.clear();
        CheckpointsList.clear();
        playerFlow().medalsResetCheckpoint();
    }
    EndLevel = true;
}

} // namespace

// True for a pipe exit held in the queue and for waits of effect 8 up to 2000. The countdown to
// leave the level, above 2000, is not counted.
bool PlayerWaitingInWarp(const Player_t& p)
{
    return (p.Effect == 3 && p.Effect2 >= 2000) || (p.Effect == 8 && p.Effect2 > 30 && p.Effect2 <= 2000);
}

// Runs one frame of the trip. Effect2 counts up to 30, where doorArrive ends it; a scrolling trip
// leaves that count at 29 for a countdown above 128 and comes back to 30 when the camera has
// arrived.
void PlayerEffectWarpDoor(int A)
{
    tracePlayerPhase("PlayerEffectWarpDoor", A);
    Player_t& p = Player[A];

    // a script may leave any number here: a trip without a warp just ends
    if (p.Warp < 1 || p.Warp > numWarps)
    {
        p.Effect = 0;
        p.Effect2 = 0;
        return;
    }
    const Warp_t& w = Warp[p.Warp];
    const WarpTrip_t t = warpTrip(w, p.WarpArg != 0);
    const SpeedlessLocation_t& E = *t.entrance;
    const SpeedlessLocation_t& O = *t.exit;
    const bool leaves = warpLeavesLevel(w);
    const bool sameSection = SectionCollision(p.Section, boxOf(O));
    const bool scroll = w.TransitionEffect == 1 && sameSection;
    const ScreenInfo_t screen = sceneBackend().screenOfPlayer(A);

    if (p.HoldingNPC > 0)
    {
        NPC_t& n = NPC[p.HoldingNPC];
        n.Location.Y = p.Location.Y + Physics.GrabOffsetY[p.Character][p.State] + 32 - n.Location.Height;
        n.Location.X = p.Location.X + p.Location.Width / 2 - n.Location.Width / 2;
        treeNPCUpdate(p.HoldingNPC);
    }

    p.Effect2 += 1;
    if (p.Character == 5)
        p.Frame = 1;
    else if (p.Mount == 0)
        p.Frame = 13;

    const int e = Maths::iRound(p.Effect2);
    // The flags are true for one frame each: a shaped fade starts at 5, a plain one at 20, and the
    // plain one only when the player changes section within the level.
    s_WarpFaderLogic(false, A, w.TransitionEffect, E, e == 5, e == 20 && !sameSection && !leaves);

    if (screen.Type == 3 && e == 15 && !vScreenCollision(sceneBackend().viewportOfPlayer(A), O))
        doorBringAlong(w, A, screen, E, scroll);

    // The minimum of 30 frames guarantees that the countdown below passes 30, where the exit door
    // opens. Returning here keeps the countdown from starting in this same frame.
    if (scroll && e == 29)
    {
        s_InitWarpScroll(p, E, O, 30);
        SoundPause[Sfx::Door] = 60;
        return;
    }

    if (p.Effect2 >= 128)
    {
        // Takes back the increment made above, so that the scroll loses one per frame overall.
        p.Effect2 -= 1;
        const double n = static_cast<double>(static_cast<int>(p.Effect2 - 128));
        if (n >= 1)
        {
            // Dividing what is left by the frames left gives an even speed: 300 pixels over 30
            // frames is 10, then 290 over 29 is 10 again. The last frame, n of 1, covers the whole
            // rest.
            p.Location.X += (O.X + O.Width / 2 - p.Location.Width / 2 - p.Location.X) / n;
            p.Location.Y += (O.Y + O.Height - p.Location.Height - p.Location.Y) / n;
        }
        if (n == 30)
        {
            s_TriggerDoorEffects(boxOf(O), true);
            PlaySoundSpatial(Sfx::Door, O, 0, 128);
        }
        // Setting 30 lets the check below finish the trip in this same frame.
        if (p.Effect2 - 1 <= 128)
            p.Effect2 = 30;
        else
            p.Effect2 -= 1;
    }

    if (p.Effect2 >= 30 && p.Effect2 < 128)
        doorArrive(w, A, t, leaves, screen);
}

// Effect2 says which wait this is: each band counts down to its own end value, and a value outside
// the bands, such as 0, leaves the player idle until something else changes it.
void PlayerEffectWarpWait(int A)
{
    tracePlayerPhase("PlayerEffectWarpWait", A);
    Player_t& p = Player[A];
    const bool haveWarp = p.Warp >= 1 && p.Warp <= numWarps;
    const ScreenInfo_t screen = sceneBackend().screenOfPlayer(A);
    const double e = p.Effect2;

    if (Maths::iRound(e) == 131)
    {
        for (int B = 1; B <= numPlayers; B++)
        {
            const Player_t& b = Player[B];
            // Players waiting with a higher number do not block, so the lowest goes first: if 2
            // and 3 wait on one spot, 2 ignores 3 while 3 is held by 2. Without this they would
            // block each other for good.
            if (B == A || b.Dead || b.Effect == 10 || (b.Effect == 8 && B > A))
                continue;
            if (boxesTouch(p.Location, b.Location))
                return;
        }
        p.Effect2 = 130;
        if (haveWarp)
        {
            const Warp_t& w = Warp[p.Warp];
            s_TriggerDoorEffects(boxOf(*warpTrip(w, p.WarpArg != 0).exit), false);
        }
        SoundPause[Sfx::Door] = 0;
        const Location_t& l = p.Location;
        PlaySoundSpatial(Sfx::Door, l.X, l.Y, l.X + l.Width, l.Y + l.Height, 0, 128);
    }
    else if (e >= 31 && e <= 130)
    {
        p.Effect2 -= 1;
        // From 130 this takes 30 frames, the time the door has to open before the player is free.
        if (Maths::iRound(p.Effect2) == 100)
        {
            sceneBackend().sharedScreenAvoidJumpPre(screen.index);
            p.Effect2 = 0;
            p.Effect = 0;
            sceneBackend().sharedScreenAvoidJumpPost(screen.index, 0);
        }
    }
    else if (e >= 132 && e <= 300)
    {
        p.Effect2 -= 1;
        if (Maths::iRound(p.Effect2) == 200)
        {
            sceneBackend().sharedScreenAvoidJumpPre(screen.index);
            // Hands over to the pipe trip at its short pause before the walk out.
            p.Effect = 3;
            p.Effect2 = 100;
            sceneBackend().sharedScreenAvoidJumpPost(screen.index, 0);
        }
    }
    else if (e >= 301 && e <= 1000)
    {
        p.Effect2 -= 1;
        if (Maths::iRound(p.Effect2) == 900)
        {
            p.Effect = 3;
            p.Effect2 = 100;
            // With more than two players or a shared screen the exits are queued by size.
            // Otherwise the screen's second player gets 300, which is another 100 frames before
            // its own pipe exit.
            if (!g_ClonedPlayerMode && (numPlayers > 2 || screen.Type == 3))
                s_delay_pipe_exit(A);
            else if (screen.playerCount >= 2 && screen.players[1] == A)
            {
                p.Effect = 8;
                p.Effect2 = 300;
            }
        }
    }
    else if (e >= 1001 && e <= 2000)
    {
        p.Effect2 -= 1;
        const int now = Maths::iRound(p.Effect2);
        if (now == 1900)
        {
            if (haveWarp)
                s_TriggerDoorEffects(boxOf(Warp[p.Warp].Exit), false);
            SoundPause[Sfx::Door] = 0;
            // Player 1 goes on down to 1870 and is freed there. The others switch to 131, so each
            // waits for a clear spot and opens the door anew; outside cloned mode they never reach
            // the exit event below.
            if (A == 1 || g_ClonedPlayerMode)
            {
                const Location_t& l = p.Location;
                PlaySoundSpatial(Sfx::Door, l.X, l.Y, l.X + l.Width, l.Y + l.Height, 0, 128);
            }
            else
            {
                p.Effect = 8;
                p.Effect2 = 131;
            }
        }
        else if (now == 1870)
        {
            if (haveWarp && Warp[p.Warp].ExitEvent != EVENT_NONE)
                TriggerEvent(Warp[p.Warp].ExitEvent, A);
            p.Effect2 = 0;
            p.Effect = 0;
        }
    }
    else if (e >= 2001 && e <= 3000)
    {
        p.Effect2 -= 1;
        const int now = Maths::iRound(p.Effect2);
        if (!haveWarp)
            return;
        const Warp_t& w = Warp[p.Warp];
        // The fade starts 35 frames before the level is left at 2920, unless the level is still
        // fading in.
        if (now == 2955 && g_config.enable_inter_level_fade_effect && warpLeavesLevel(w) &&
            !playerFlow().levelFadeIsFadingIn())
            playerFlow().levelFade(2, 0, 65);
        else if (now == 2920)
            leaveLevel(w);
    }
}
