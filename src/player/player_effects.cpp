// Scripted effect states: a player in one neither walks nor collides; the
// state advances once per frame until it hands the player back.

#include "player/player.h"

#include "config/config.h"
#include "gameplay/scene.h"
#include "gameplay/sound.h"
#include "globals/physics.h"
#include "globals/rand.h"
#include "mechanics/effect.h"
#include "player/player_update.h"
#include "main/trees/trees.h"

#include <cmath>

namespace
{

inline int W(int c, int s)
{
    return Physics.HitboxWidth[c][s];
}
inline int H(int c, int s)
{
    return Physics.HitboxHeight[c][s];
}
inline int D(int c, int s)
{
    return Physics.DuckHeight[c][s];
}

// Effect2 counts frames; a flip happens on every fifth.
inline bool fifthFrame(double counter)
{
    // A count that starts at 0 flips at 5, 10 and so on; 50, where most of these effects may end,
    // is a flip as well.
    return counter / 5 == std::floor(counter / 5);
}

inline Location_t centred32(const Location_t& l)
{
    return newLoc(l.X + l.Width / 2 - 16, l.Y + l.Height / 2 - 16, 32, 32);
}

// The small-to-big (grow) or big-to-small box change of the size effects;
// `boxState` sizes the box with that state instead (the instant power-ups).
void sizeEffectResize(int A, bool grow, int boxState = 0)
{
    // Moves X by half the width change and Y by the height change, so the middle and the feet stay
    // put: growing from 30 to 60 high raises Y by 30. The move uses the sizes of states 1 and 2
    // even when boxState gives the final box. State itself is left to the caller.
    Player_t& p = Player[A];
    Location_t& l = p.Location;
    const int c = p.Character;
    const int s = grow ? 1 : 2;
    const int t = grow ? 2 : 1;
    const int box = boxState ? boxState : t;

    if (p.Mount == 0)
    {
        l.X += (W(c, s) - W(c, t)) / 2.0;
        l.Y += H(c, s) - H(c, t);
        l.Width = W(c, box);
        l.Height = H(c, box);
    }
    else if (p.Mount == 3)
        SkelbHeight(A);
    else if (c == 2 && p.Mount == 1)
    {
        // On the boot, character 2 has character 1's big height while small and its own while big.
        // The two branches undo each other; other boot riders keep their box.
        if (grow)
        {
            l.Y += H(1, 2) - H(2, 2);
            l.Height = H(2, box == 1 ? 2 : box);
        }
        else
        {
            l.Y += H(2, 2) - H(1, 2);
            l.Height = H(1, 2);
        }
    }
}

// The shrink of a hurt player resizes on foot and on the boot alike.
void shrinkEffectResize(int A, bool grow)
{
    Player_t& p = Player[A];
    if (p.Mount == 3)
    {
        SkelbHeight(A);
        return;
    }
    if (p.Mount == 2)
        return;
    const int keep = p.Mount;
    // Hiding the mount for the call sends sizeEffectResize down its on-foot branch, which a boot
    // rider would otherwise not reach.
    p.Mount = 0;
    sizeEffectResize(A, grow);
    p.Mount = keep;
}

void releaseDuck(Player_t& p)
{
    if (!p.Ducking)
        return;
    // Standing up keeps the feet in place: from a duck height of 30 to 54, Y goes up by 24. Both
    // heights come from the present State, so call this before State is flipped.
    p.CharSwitchFlag = true;
    p.Ducking = false;
    p.Location.Height = H(p.Character, p.State);
    p.Location.Y += D(p.Character, p.State) - H(p.Character, p.State);
}

// No other player, of those `skip` does not pass over, overlaps player A:
// the spot where A comes out of an effect is free.
template <class Skip> bool spotIsFree(int A, Skip skip)
{
    const Location_t& at = Player[A].Location;
    for (int B = 1; B <= numPlayers; B++)
    {
        const Player_t& o = Player[B];
        if (B == A || skip(B, o))
            continue;
        if (CheckCollision(at, o.Location))
            return false;
    }
    return true;
}

void flicker(Player_t& p)
{
    // ImmuneTimer serves as a counter here. As PlayerEffects clears ImmuneBlink at the start of
    // each frame, the blink is set in one frame out of five.
    p.ImmuneTimer += 1;
    if (p.ImmuneTimer > 4)
    {
        p.ImmuneTimer = 0;
        p.ImmuneBlink = true;
    }
}

// Hands the player back with immunity. Gains add to the time that is left, while losses replace
// it.
void finish(Player_t& p, int immune, bool addImmune, bool bounced)
{
    if (addImmune)
        p.ImmuneTimer += immune;
    else
        p.ImmuneTimer = immune;
    p.ImmuneBlink = true;
    p.Effect = 0;
    p.Effect2 = 0;
    if (bounced)
        p.CharSwitchFlag = true;
}

void effectGrow(int A)
{
    Player_t& p = Player[A];
    p.Frame = 1;
    p.Effect2 += 1;
    if (fifthFrame(p.Effect2))
    {
        const bool grow = p.State == 1;
        p.State = grow ? 2 : 1;
        sizeEffectResize(A, grow);
    }
    // The end waits for the big state. Starting from State 1 at count 0, the flip at 50 lands on 1
    // again, so the effect ends at 55; starting from State 2 it ends at 50.
    if (p.Effect2 >= 50 && p.State == 2)
        finish(p, 50, true, true);
}

void effectShrink(int A)
{
    Player_t& p = Player[A];
    releaseDuck(p);
    p.Frame = 1;
    p.Effect2 += 1;
    if (fifthFrame(p.Effect2))
    {
        const bool grow = p.State == 1;
        p.State = grow ? 2 : 1;
        shrinkEffectResize(A, grow);
    }
    if (p.Effect2 >= 50)
    {
        // A player who began in State 2 is back in it after the tenth flip at 50, so the small
        // state and its box are forced here.
        if (p.State == 2)
        {
            p.State = 1;
            if (p.Mount != 2)
            {
                const int keep = p.Mount;
                p.Mount = 0;
                sizeEffectResize(A, false);
                p.Mount = keep;
            }
        }
        finish(p, 150, false, false);
    }
}

void effectGainFlicker(int A, int target)
{
    Player_t& p = Player[A];
    if (p.Ducking && p.Character != 5)
    {
        // GrabTime is put aside just for the UnDuck call and restored afterwards, so a grab in
        // progress goes on.
        const int grab = p.GrabTime;
        if (g_config.fix_player_grab_clip)
            p.GrabTime = 0;
        UnDuck(p);
        p.GrabTime = grab;
        p.Frame = 1;
    }

    p.Effect2 += 1;
    if (fifthFrame(p.Effect2))
    {
        // A small player first becomes big and gets the big box, then alternates between 2 and the
        // target. Character 5 goes straight to the target without a resize.
        if (p.State == 1)
        {
            if (p.Character == 5)
                p.State = target;
            else
            {
                p.State = 2;
                sizeEffectResize(A, true);
            }
        }
        else if (p.State == target)
            p.State = 2;
        else
            p.State = target;
    }

    if (p.Effect2 >= 50)
    {
        // Which state the flip at 50 lands on depends on the starting state, so the target is set
        // outright.
        if (p.State == 2)
            p.State = target;
        finish(p, 50, true, true);
    }
}

void effectLoseToBig(int A, int lost)
{
    Player_t& p = Player[A];
    releaseDuck(p);
    p.Frame = 1;
    p.Effect2 += 1;
    // Flips between State 2 and the lost one without touching the box, and ends in State 2.
    if (fifthFrame(p.Effect2))
        p.State = (p.State == 2) ? lost : 2;
    if (p.Effect2 >= 50)
    {
        p.State = 2;
        finish(p, 150, false, false);
    }
}

void effectInstantPower(int A, int target)
{
    Player_t& p = Player[A];
    // Set again on each call, because PlayerEffects clears the blink before the effect runs.
    if (p.Effect == 11 || p.Effect == 12)
        p.ImmuneBlink = true;
    p.Frame = 1;
    // The whole change happens on the first frame; the other frames only hold the player. The old
    // State must be read before it is overwritten, and the puff comes after the resize so that it
    // centres on the new box.
    if (p.Effect2 == 0)
    {
        if (p.State == 1)
            sizeEffectResize(A, true, target);
        else if (p.Mount == 3)
            SkelbHeight(A);
        p.State = target;
        NewEffect(EffectType::RespawnPuff, centred32(p.Location), 1, 0, ShadowMode);
    }
    p.Effect2 += 1;
    if (p.Effect2 == 14)
        finish(p, 50, true, true);
}

void effectStatueToggle(int A)
{
    Player_t& p = Player[A];
    for (int i = 0; i < 2; i++)
    {
        // The random numbers are drawn whether or not NewEffect finds a slot, so the number of
        // draws does not depend on how many effects are alive.
        const double r1 = dRand();
        const double r2 = dRand();
        const Location_t at = newLoc(p.Location.X + (p.Location.Width + 8) * r2 - 8,
                                     p.Location.Y + (p.Location.Height + 8) * r1 - 4);
        const int e = NewEffect(EffectType::Sparkle, at, 1, 0, ShadowMode);
        const double sx = 2 * dRand() - 1;
        const double sy = 2 * dRand() - 1;
        if (e > 0)
        {
            Effect[e].Location.SpeedX = sx;
            Effect[e].Location.SpeedY = sy;
        }
    }

    // The switch is made on the first of five frames. The cooldown set is 15 when turning into the
    // statue and 60 when turning back.
    if (p.Effect2 == 0)
    {
        UnDuck(p);
        PlaySoundSpatial(Sfx::Transform, p.Location);
        NewEffect(EffectType::Smoke, centred32(p.Location), 1, 0, ShadowMode);
        if (!p.Statue)
        {
            p.Statue = true;
            p.Frame = 0;
            p.StatueCooldown = 15;
        }
        else
        {
            p.StatueCooldown = 60;
            p.Frame = 1;
            p.Statue = false;
        }
    }

    p.Effect2 += 1;
    p.ImmuneTimer = 10;
    p.ImmuneBlink = true;
    p.StatueTime = 0;
    if (p.Effect2 >= 5)
    {
        // The immunity lasts just for the change itself; nothing of it is carried over.
        p.ImmuneBlink = false;
        p.Effect2 = 0;
        p.Effect = 0;
        p.ImmuneTimer = 0;
    }
}

void effectDropIn(int A)
{
    // Sinks 2.2 a frame to the height in Effect2 and waits there, flickering, until no one is in
    // the way.
    Player_t& p = Player[A];
    flicker(p);
    p.Location.Y += 2.2;

    if (p.Location.Y >= p.Effect2)
    {
        p.Location.Y = p.Effect2;
        const bool lenient = g_config.allow_drop_add || (numPlayers > 2 && !g_ClonedPlayerMode);
        // Others in effect 6 are passed over; otherwise two players waiting on the same spot would
        // hold each other up for good.
        const bool free = spotIsFree(A, [lenient](int, const Player_t& o)
                                     { return o.Effect == 6 || (lenient && (o.Dead || o.Effect == 10)); });
        if (free)
        {
            p.Effect2 = 0;
            p.Effect = 0;
            p.ImmuneTimer = 50;
            p.ImmuneBlink = false;
            // A tiny fall speed instead of zero leaves the player airborne, as a SpeedY of 0 can
            // be read as standing.
            p.Location.SpeedY = 0.01;
        }
    }

    // Landing on a partner's flying vehicle ends the drop at once.
    for (int B = 1; B <= numPlayers; B++)
    {
        const Player_t& o = Player[B];
        if (B == A || o.Mount != 2 || !CheckCollision(p.Location, o.Location))
            continue;
        p.ImmuneBlink = false;
        p.Effect = 0;
        p.ImmuneTimer = 50;
        p.Location.SpeedY = 0.01;
        p.Location.Y = o.Location.Y - p.Location.Height;
    }
}

void effectWait(int A)
{
    Player_t& p = Player[A];
    // Effect2 selects one of three waits. Below zero it names a player to stick to, so -3 follows
    // player 3 and shares its death; above 30 it is left to the warp code; otherwise it counts
    // frames down to zero.
    if (p.Effect2 < 0)
    {
        const double k = std::trunc(-p.Effect2);
        // A number beyond the player range would read outside the table, so the effect is dropped
        // instead.
        if (k < 0 || k > maxPlayers)
        {
            p.Effect = 0;
            p.Effect2 = 0;
            return;
        }
        const Player_t& o = Player[static_cast<int>(k)];
        p.Location.X = o.Location.X;
        p.Location.Y = o.Location.Y;
        if (o.Dead)
            p.Dead = true;
    }
    else if (p.Effect2 > 30)
        PlayerEffectWarpWait(A);
    else
    {
        p.Effect2 -= 1;
        if (p.Effect2 == 0)
        {
            p.Effect = 0;
            p.Effect2 = 0;
        }
    }
}

void effectReleased(int A)
{
    Player_t& p = Player[A];
    if (p.HoldingNPC > numNPCs)
        p.HoldingNPC = 0;
    if (p.HoldingNPC > 0)
    {
        // The held NPC is carried along on the side the player faces and is spared from its
        // holder. Its tree entry is refreshed after the move, so lookups find it at the new place.
        NPC_t& n = NPC[p.HoldingNPC];
        n.Effect = 0;
        n.SpareTimer = Physics.NPCSpareFrames;
        n.SparedPlayer = static_cast<uint8_t>(A);
        const int c = p.Character;
        const int s = p.State;
        if (p.Direction > 0)
            n.Location.X = p.Location.X + Physics.GrabOffsetX[c][s];
        else
            n.Location.X = p.Location.X + p.Location.Width - Physics.GrabOffsetX[c][s] - n.Location.Width;
        n.Location.Y = p.Location.Y + Physics.GrabOffsetY[c][s] + 32 - n.Location.Height;
        treeNPCUpdate(p.HoldingNPC);
    }

    p.MountState = 0;
    p.TongueLength = 0;
    flicker(p);

    const int follow = static_cast<int>(p.Effect2);
    // Only living players in normal play, or the one being followed, can block the way out.
    const bool free = spotIsFree(A, [follow](int B, const Player_t& o)
                                 { return o.Dead || o.TimeToLive != 0 || !(o.Effect == 0 || B == follow); });

    if (free)
    {
        p.Effect2 = 0;
        p.Effect = 0;
        p.ImmuneTimer = 0;
        p.ImmuneBlink = false;
        p.Location.SpeedY = 0.01;
    }
    else if (p.Effect2 > 0 && follow <= maxPlayers)
    {
        // While blocked, the player sticks to the one named in Effect2, feet level. Once that one
        // is back in normal play the link is cut, and the player waits where it is until the spot
        // is free.
        const Player_t& k = Player[follow];
        if (k.Effect == 0)
            p.Effect2 = 0;
        p.ImmuneBlink = true;
        p.Location.X = k.Location.X + k.Location.Width / 2 - p.Location.Width / 2;
        p.Location.Y = k.Location.Y + k.Location.Height - p.Location.Height;
    }
}

void effectCarried(int A)
{
    Player_t& p = Player[A];
    p.HoldingNPC = 0;
    p.StandingOnNPC = 0;
    // Effect2 holds the carrier's number. The player is centred on the carrier each frame until
    // the carrier's MouthPlayer no longer names it.
    const int carrier = static_cast<int>(p.Effect2);
    if (carrier < 0 || carrier > maxPlayers)
    {
        p.Effect = 0;
        p.Effect2 = 0;
        return;
    }
    const Player_t& k = Player[carrier];
    p.Section = k.Section;
    p.Location.X = k.Location.X + k.Location.Width / 2 - p.Location.Width / 2;
    p.Location.Y = k.Location.Y + k.Location.Height / 2 - p.Location.Height / 2;
    if (g_config.fix_multiplayer_targeting)
        p.Direction = k.Direction;
    if (k.MouthPlayer != A)
    {
        p.Effect = 0;
        p.Effect2 = 0;
    }
}

// A player waiting in a warp far above a shared screen flies back on wings.
bool rescueFromAboveSharedScreen(int A)
{
    Player_t& p = Player[A];
    if (!PlayerWaitingInWarp(p))
        return false;
    const ScreenInfo_t screen = sceneBackend().screenOfPlayer(A);
    if (screen.Type != 3)
        return false;
    const ViewportBox_t view = sceneBackend().viewport(screen.firstViewport);
    // The view offset is negated: with view.Y at 5000 the top edge lies at -5000, and feet at
    // -5010 are above it.
    if (!(p.Location.Y + p.Location.Height < -view.Y))
        return false;
    // A result of 0 means there is nobody to fly back to. The player must also be more than 300
    // above the one found.
    const int k = CheckNearestLiving(A);
    if (k == 0 || !(p.Location.Y < Player[k].Location.Y - 300))
        return false;

    sceneBackend().sharedScreenAvoidJumpPre(screen.index);
    p.Dead = true;
    p.Effect = 13;
    p.Effect2 = 0;
    SizeCheck(p);
    sceneBackend().sharedScreenAvoidJumpPost(screen.index, 0);
    return true;
}

} // namespace

// Runs one frame of the player's effect. The clean-up before the switch applies to whatever effect
// is active, so an effect that needs the blink or flight state has to set it again.
void PlayerEffects(int A)
{
    tracePlayerPhase("PlayerEffects", A);

    Player_t& p = Player[A];

    if (p.Effect != 8 && p.Fairy)
    {
        p.Fairy = false;
        SizeCheck(p);
    }

    // The pinch data is reset for the frame, but the grace time must run on.
    const uint8_t grace = p.Pinched.GraceTimer;
    p.Pinched = PinchedInfo_t();
    p.Pinched.GraceTimer = grace;
    p.SwipeTimer = 0;
    p.Char5Counter = 0;

    if (!p.MountHasWings && p.Effect != 500)
    {
        p.RunCharge = 0;
        p.MayFly = false;
        p.Flying = false;
    }

    p.ImmuneBlink = false;

    if (rescueFromAboveSharedScreen(A))
        return;

    // Effect 4 gains State 3 and 227 loses it; 41 and 228 do the same for State 7. Effects 5, 11
    // and 12 give States 4, 5 and 6 at once. A number not listed, such as 13, changes nothing
    // here.
    switch (p.Effect)
    {
    case 1:
        effectGrow(A);
        break;
    case 2:
        effectShrink(A);
        break;
    case 3:
        PlayerEffectWarpPipe(A);
        break;
    case 4:
        effectGainFlicker(A, 3);
        break;
    case 41:
        effectGainFlicker(A, 7);
        break;
    case 5:
        effectInstantPower(A, 4);
        break;
    case 11:
        effectInstantPower(A, 5);
        break;
    case 12:
        effectInstantPower(A, 6);
        break;
    case 6:
        effectDropIn(A);
        break;
    case 7:
        PlayerEffectWarpDoor(A);
        break;
    case 8:
        effectWait(A);
        break;
    case 9:
        effectReleased(A);
        break;
    case 10:
        effectCarried(A);
        break;
    case 227:
        effectLoseToBig(A, 3);
        break;
    case 228:
        effectLoseToBig(A, 7);
        break;
    case 500:
        effectStatueToggle(A);
        break;
    default:
        break;
    }

    // Read again after the switch, since the effect may just have ended or changed.
    if (Player[A].Mount == 3 && Player[A].Effect != 9)
        PlayerFrame(Player[A]);
}
