// The sprite-sheet frame of each player, chosen once per frame from its state,
// with the invulnerability flicker, the facing, the mount sprites, the wings
// and the dust puffs and sounds of sliding, skidding, climbing and running.
// Every frame number is an index into the character's sheet.

#include "player/player_update.h"

#include "config/config.h"
#include "gameplay/sound.h"
#include "globals/physics.h"
#include "globals/rand.h"
#include "globals/vb6_round.h"
#include "layers/layers.h"
#include "mechanics/effect.h"

#include <cmath>
#include <functional>

namespace
{

// A vertical speed of exactly 0 counts as standing, so a jump that passes through 0 at its top
// also reads as ground for that frame. Slopes and carrying NPCs need their own tests because
// SpeedY can differ from 0 there.
inline bool onGround(const Player_t& p)
{
    return p.Location.SpeedY == 0 || p.SlopeBlock > 0 || p.StandingOnNPC != 0;
}

// A dust puff at (x, y), when the puff counter allows one.
void dust(Player_t& p, double x, double y)
{
    if (p.AnimHoldTimer > 0)
        return;
    NewEffect(EffectType::LavaBootSpark, newLoc(x, y), 1, 0, ShadowMode);
    // Each puff restarts the counter with a random part, so a caller may ask for dust on every
    // frame and the puffs still come at uneven intervals.
    p.AnimHoldTimer = iRand_round(2) + 2;
}

inline double centreX(const Player_t& p)
{
    return p.Location.X + p.Location.Width / 2;
}

inline double bottom(const Player_t& p)
{
    return p.Location.Y + p.Location.Height;
}

// True when the player moves one way while the buttons, or a bump that turned it round, point the
// other way. SpeedX 2 with Left held is a skid; SpeedX 0 never is.
bool skidding(const Player_t& p)
{
    const double sx = p.Location.SpeedX;
    return ((sx > 0 && (p.Controls.Left || (p.Direction == -1 && p.Bumped))) ||
            (sx < 0 && (p.Controls.Right || (p.Direction == 1 && p.Bumped)))) &&
           p.Effect == 0 && p.SwimExitTimer == 0;
}

bool swimmingStroke(const Player_t& p)
{
    return p.Swimming && p.Location.SpeedY != 0 && p.SlopeBlock == 0 && p.StandingOnNPC == 0 && !p.Ducking &&
           p.SwimExitTimer == 0;
}

// The walk counter grows faster the faster the player goes.
int walkStep(double speed)
{
    const double walk = Physics.WalkSpeedLimit;
    // The tests add up, so the result runs from 1 to 5. With a walk limit w, a speed of w + 1.5
    // passes the first three and gives 4.
    int step = 1;
    if (speed > walk - 1.5)
        step++;
    if (speed > walk)
        step++;
    if (speed > walk + 1)
        step++;
    if (speed > walk + 2)
        step++;
    return step;
}

// Gives only the sound and the dust; the caller picks the frame and has already checked that the
// player is on the ground. The puff counter limits the dust but not the sound, which is asked for
// on each skidding frame.
void holdingSkidDust(Player_t& p)
{
    const double sx = p.Location.SpeedX;
    if (((p.Controls.Left && sx > 0) || (p.Controls.Right && sx < 0)) && p.Effect == 0 && !p.Ducking &&
        p.Mount != 2)
    {
        PlaySoundSpatial(Sfx::Skid, p.Location);
        dust(p, centreX(p) - 4 - 10 * p.Direction, bottom(p) - 5);
    }
}

void spinFrames(Player_t& p)
{
    // The facing comes from SpinFrame before it is advanced, the picture from the value after. A
    // full turn takes 12 calls: frames 1, 13, 1 and 15 for three calls each, the last of which
    // sets SpinFrame back to -1.
    p.Direction = (p.SpinFrame >= 4 && p.SpinFrame <= 8) ? 1 : -1;
    if (p.RidingShell && NPC[p.StandingOnNPC].Location.SpeedX > 0)
        p.Direction = -p.Direction;
    p.SpinFrame += 1;
    const int s = p.SpinFrame;
    if (s < 0 || s > 10)
    {
        p.Frame = 15;
        p.SpinFrame = -1;
    }
    else if (s <= 2 || (s >= 6 && s <= 8))
    {
        p.Frame = 1;
        const bool smallHolding = p.HoldingNPC > 0 && p.State == 1;
        // Holding picks 5 or 8 first. States 4 and 5 then replace the 8 with 12, so the order of
        // these two steps matters.
        if (p.HoldingNPC > 0)
            p.Frame = (p.State == 1) ? 5 : 8;
        if (!smallHolding && (p.State == 4 || p.State == 5))
            p.Frame = 12;
    }
    else if (s <= 5)
        p.Frame = 13;
    else
        p.Frame = 15;
}

void smallFrames(Player_t& p)
{
    const double sx = p.Location.SpeedX;
    const double speed = std::fabs(sx);
    if (p.HoldingNPC <= 0)
    {
        if (swimmingStroke(p))
        {
            // Frames 42 and 43 keep a begun stroke running to its end even after the player has
            // started to sink.
            if (p.Location.SpeedY < 0 || p.Frame == 42 || p.Frame == 43)
            {
                // A new stroke skips frame 40: the counter goes to 6 and then 7, which shows 42 at
                // once. Counts 12 to 17 show 43, 18 resets the counter, and 40 follows if the
                // player still rises.
                if (p.Location.SpeedY < 0 && p.Frame != 40 && p.Frame != 42 && p.Frame != 43)
                    p.FrameCount = 6;
                p.FrameCount += 1;
                if (p.FrameCount <= 5)
                    p.Frame = 40;
                else if (p.FrameCount <= 11)
                    p.Frame = 42;
                else if (p.FrameCount <= 17)
                    p.Frame = 43;
                else
                {
                    p.Frame = 43;
                    p.FrameCount = 0;
                }
            }
            else
            {
                p.FrameCount += 1;
                if (p.FrameCount <= 9)
                    p.Frame = 40;
                else if (p.FrameCount <= 19)
                    p.Frame = 41;
                else
                {
                    p.Frame = 41;
                    p.FrameCount = 0;
                }
            }
            return;
        }
        // Falling while SwimExitTimer runs is not treated as a jump; it goes on to the standing
        // and walking frames below.
        if (!onGround(p) && (p.Location.SpeedY <= 0 || p.SwimExitTimer <= 0))
        {
            p.Frame = 3;
            return;
        }
        if (skidding(p))
        {
            // On the level select screen the last frame stays as it is, without sound or dust.
            if (LevelSelect)
                return;
            if (p.Mount != 2 && !p.Swimming && !p.Ducking)
            {
                PlaySoundSpatial(Sfx::Skid, p.Location);
                dust(p, centreX(p) - 4 - 8 * p.Direction, bottom(p) - 5);
            }
            p.Frame = 4;
            return;
        }
        if (sx == 0)
        {
            p.Frame = 1;
            p.FrameCount = 0;
            return;
        }
        // Gliding on a slippery floor without pressing a direction shows the standing frame,
        // although SpeedX is not 0.
        if (p.Slippery && !p.Controls.Left && !p.Controls.Right)
        {
            p.Frame = 1;
            p.FrameCount = 0;
            return;
        }
        p.FrameCount += walkStep(speed);
        if (p.FrameCount >= 10)
        {
            p.FrameCount = 0;
            // Whatever frame was left over, such as 3 from a jump, turns into 1 at the first
            // switch. With a step of 1 a picture lasts ten calls, with a step of 5 only two.
            p.Frame = (p.Frame == 1) ? 2 : 1;
        }
        return;
    }

    if (!onGround(p))
    {
        p.Frame = 6;
        return;
    }
    holdingSkidDust(p);
    if (sx == 0)
    {
        p.Frame = 5;
        p.FrameCount = 0;
        return;
    }
    // The hold walk has just two paces: five calls for each picture up to the walk limit, two
    // above it.
    p.FrameCount += (speed > Physics.WalkSpeedLimit) ? 5 : 2;
    if (p.FrameCount >= 10)
    {
        p.FrameCount = 0;
        p.Frame = (p.Frame == 5) ? 6 : 5;
    }
}

void throwPose(Player_t& p)
{
    // Ducking ends the pose for good, because a counter of 0 is outside the 100 to 118 window that
    // PlayerFrame tests before calling this.
    if (p.Ducking)
    {
        p.Frame = 7;
        p.FrameCount = 0;
        return;
    }
    // The picture is chosen from the count before it advances. From 100 in steps of 1, the outer
    // frame shows for 7 calls, the middle one for 6 (107 to 112) and the outer one for 6 more; 119
    // then becomes 0. With FlameThrower the pose lasts 7 calls instead of 19.
    const int c = p.FrameCount;
    const bool mid = c >= 107 && c <= 112;
    const bool swimPose = p.Swimming && p.SwimExitTimer == 0 && p.Location.SpeedY != 0 && p.SlopeBlock == 0 &&
                          p.StandingOnNPC == 0 && (p.Character == 1 || p.Character == 2);
    if (swimPose)
        p.Frame = mid ? 44 : 43;
    else
        p.Frame = mid ? 12 : 11;
    p.FrameCount += FlameThrower ? 3 : 1;
    if (p.FrameCount > 118)
        p.FrameCount = 0;
}

void bigFrames(Player_t& p)
{
    const double sx = p.Location.SpeedX;
    const double speed = std::fabs(sx);
    const double walk = Physics.WalkSpeedLimit;
    const int c = p.Character;

    if (p.SwipeTimer > 0)
    {
        // The swipe outranks holding, swimming, jumping and ducking. Values of 1 to 4, and of 20
        // or more, show frame 12.
        const int t = p.SwipeTimer;
        if (t >= 5 && t <= 9)
            p.Frame = 15;
        else if (t >= 10 && t <= 14)
            p.Frame = 14;
        else if (t >= 15 && t <= 19)
            p.Frame = 13;
        else
            p.Frame = 12;
        return;
    }

    // Characters 3 and 4 use the empty-handed frames during Effect 3 even when they hold
    // something.
    if (p.HoldingNPC <= 0 || (p.Effect == 3 && (c == 3 || c == 4)))
    {
        if (swimmingStroke(p))
        {
            if (p.Location.SpeedY < 0 || p.Frame == 43 || p.Frame == 44)
            {
                // Characters 3 and 4 must stay out of this restart. Their frame is rewritten to 1,
                // 2 or 5 below, so it would never match 40, 43 or 44 and the counter would go back
                // to 6 on each call.
                if ((c == 1 || c == 2) && p.Frame != 40 && p.Frame != 43 && p.Frame != 44)
                    p.FrameCount = 6;
                p.FrameCount += 1;
                if (p.FrameCount <= 5)
                    p.Frame = 40;
                else if (p.FrameCount <= 11)
                    p.Frame = 43;
                else if (p.FrameCount <= 17)
                    p.Frame = 44;
                else
                {
                    p.Frame = 44;
                    p.FrameCount = 0;
                }
            }
            else
            {
                // Sinking runs 40, 41, 42, 41 with about ten calls for each, and the count of 40
                // starts it again.
                p.FrameCount += 1;
                if (p.FrameCount < 10)
                    p.Frame = 40;
                else if (p.FrameCount < 20)
                    p.Frame = 41;
                else if (p.FrameCount < 30)
                    p.Frame = 42;
                else if (p.FrameCount < 40)
                    p.Frame = 41;
                else
                {
                    p.Frame = 41;
                    p.FrameCount = 0;
                }
            }
            // These two characters share the counting above but have other pictures: 43 becomes 1,
            // 44 becomes 2 and the rest 5.
            if (c == 3 || c == 4)
                p.Frame = (p.Frame == 43) ? 1 : (p.Frame == 44 ? 2 : 5);
            return;
        }

        // A fall with SwimExitTimer running uses the ground branches below, so the player walks or
        // stands while sinking.
        const bool quicksandFall = p.Location.SpeedY > 0 && p.SwimExitTimer > 0;
        if (!onGround(p) && !quicksandFall)
        {
            if (p.Flying)
            {
                // Without a jump button the flight frame only follows the vertical direction. With
                // one held, the frames run 19, 20, 21 and round again, changing on every fifth
                // call.
                if (!p.Controls.Jump && !p.Controls.AltJump)
                    p.Frame = (p.Location.SpeedY < 0) ? 19 : 21;
                else
                {
                    p.FrameCount += 1;
                    if (p.Frame < 19 || p.Frame > 21)
                        p.Frame = 19;
                    if (p.FrameCount > 4)
                    {
                        p.FrameCount = 0;
                        p.Frame = (p.Frame == 21) ? 19 : p.Frame + 1;
                    }
                }
            }
            else if (p.Location.SpeedY < 0)
                p.Frame = 4;
            else if ((p.State == 4 || p.State == 5) && p.Controls.Jump && (c == 1 || c == 2))
            {
                // Holding Jump in a fall cycles 11, 3, 5, five calls each. A frame from outside
                // the cycle enters at 11.
                p.FrameCount += 1;
                if (p.Frame != 3 && p.Frame != 5 && p.Frame != 11)
                    p.Frame = 11;
                if (p.FrameCount > 4)
                {
                    p.FrameCount = 0;
                    p.Frame = (p.Frame == 11) ? 3 : (p.Frame == 3 ? 5 : 11);
                }
            }
            else
                p.Frame = 5;
        }
        else if (skidding(p) && !p.Ducking)
        {
            if (LevelSelect)
                return;
            if (p.Mount != 2 && p.Wet == 0)
            {
                PlaySoundSpatial(Sfx::Skid, p.Location);
                // The player faces against its motion here, so subtracting k times Direction puts
                // the puff ahead in the direction of travel. Skidding right while facing left
                // gives centre - 4 + 6.
                const double k = (sx > 0) ? 6 : 10;
                dust(p, centreX(p) - 4 - k * p.Direction, bottom(p) - 5);
            }
            p.Frame = 6;
        }
        else if (sx == 0 || (p.Slippery && !p.Controls.Left && !p.Controls.Right))
        {
            p.Frame = 1;
            p.FrameCount = 0;
        }
        else
        {
            // The counter grows by 1 below the walk limit, by 2 from the limit on and by 3 above
            // the limit plus 1.5.
            p.FrameCount += (speed >= walk) ? 2 : 1;
            if (speed > walk + 1.5)
                p.FrameCount += 1;
            int f = 0; // 0: the frame is kept
            if (p.FrameCount >= 5 && p.FrameCount <= 9)
                f = 1;
            else if (p.FrameCount >= 10 && p.FrameCount <= 14)
                f = 2;
            else if (p.FrameCount >= 15 && p.FrameCount <= 19)
                f = 3;
            else if (p.FrameCount >= 20)
            {
                // The surplus is carried over, so 22 becomes 2 and the pace stays even. Frame 2 is
                // then kept for counts below 5, which makes the cycle 1, 2, 3, 2.
                p.FrameCount -= 20;
                f = 2;
            }
            // A kept frame skips the flight mapping below, since it may already be one of 16 to
            // 18.
            if (f == 0)
                f = p.Frame;
            else if (p.MayFly && c != 3)
            {
                if (f == 1)
                    f = 16;
                else if (f == 2)
                    f = 17;
                else if (f == 3)
                    f = 18;
            }
            p.Frame = f;
        }
        // Comes last so that ducking replaces any jump, standing or walking frame chosen above.
        if (p.Ducking)
            p.Frame = 7;
        return;
    }

    if (onGround(p))
    {
        holdingSkidDust(p);
        if (sx == 0)
        {
            p.Frame = 8;
            p.FrameCount = 0;
        }
        else
        {
            // Counts 0 to 4 keep the old picture, so the cycle is 8, 9, 10, 9. Unlike the
            // empty-handed walk, the counter drops to 0 at 20 and loses the surplus.
            p.FrameCount += (speed > walk) ? 2 : 1;
            if (p.FrameCount >= 5 && p.FrameCount <= 9)
                p.Frame = 8;
            else if (p.FrameCount >= 10 && p.FrameCount <= 14)
                p.Frame = 9;
            else if (p.FrameCount >= 15 && p.FrameCount <= 19)
                p.Frame = 10;
            else if (p.FrameCount >= 20)
            {
                p.Frame = 9;
                p.FrameCount = 0;
            }
        }
    }
    else
        p.Frame = (c == 3) ? 9 : 10;
}

void wingFrames(Player_t& p)
{
    if (p.Location.SpeedY == 0 || p.StandingOnNPC != 0)
        p.WingsFrame = 1;
    else
    {
        // Rising flaps in 12 calls, 5 on frame 1 and 7 on frame 0. Falling takes 24, with 11 and
        // 13.
        p.WingsFrameTimer += 1;
        if (p.Location.SpeedY < 0)
        {
            if (p.WingsFrameTimer <= 5)
                p.WingsFrame = 1;
            else if (p.WingsFrameTimer <= 11)
                p.WingsFrame = 0;
            else
            {
                p.WingsFrame = 0;
                p.WingsFrameTimer = 0;
            }
        }
        else if (p.WingsFrameTimer <= 11)
            p.WingsFrame = 1;
        else if (p.WingsFrameTimer <= 23)
            p.WingsFrame = 0;
        else
        {
            p.WingsFrame = 0;
            p.WingsFrameTimer = 0;
        }
    }
    if (p.PoundFlags.GroundPound)
        p.WingsFrame = 0;
    // Right-facing wings are frames 2 and 3. The addition cannot pile up because every path above
    // sets WingsFrame afresh.
    if (p.Direction == 1)
        p.WingsFrame += 2;
}

void creatureFrames(Player_t& p)
{
    // The layout starts again from fixed values on each call, so the shifts below never
    // accumulate. The timers are what carries the animation from one call to the next.
    p.Frame = 30;
    p.MountTopX = 20;
    p.MountTopY = 10;
    p.MountTopFrame = 0;
    p.MountBottomX = 0;
    p.MountBottomY = 42;
    p.MountBottomFrame = 0;
    p.MountOffsetY = 0;
    bool ducked = false;

    const double sx = p.Location.SpeedX;
    const bool inAir = p.Location.SpeedY != 0 && p.StandingOnNPC == 0 && p.SlopeBlock == 0;
    if (inAir && p.Location.SpeedY < 0)
    {
        p.MountBottomFrame = 3;
        p.MountTopFrame = 2;
    }
    else if (inAir)
        p.MountBottomFrame = 2;
    else if (sx == 0)
        p.MountBottomFrameTimer = 0;
    else
    {
        // The stride follows the speed: at SpeedX 3, 2.1 rounds to 2 and 1 is added, so the timer
        // passes 32 on the eleventh call.
        if (p.Effect == 0)
            p.MountBottomFrameTimer += vb6Round(std::fabs(sx * 0.7)) + 1;
        // Moving against the facing pins the timer to 24, which holds the legs on frame 2 instead
        // of letting them run.
        if ((p.Direction == -1 && sx > 0) || (p.Direction == 1 && sx < 0))
            p.MountBottomFrameTimer = 24;
        if (p.MountBottomFrameTimer < 0)
            p.MountBottomFrameTimer = 0;
        // The legs run 0, 1, 2, 1 in bands of about eight counts. Frames 1 and 2 also lower the
        // body by 1 and 2 pixels, and rider, head and legs must shift together or they come apart.
        const int t = p.MountBottomFrameTimer;
        if (t > 32)
        {
            p.MountBottomFrame = 0;
            p.MountBottomFrameTimer = 0;
        }
        else if ((t >= 25 && t <= 32) || (t >= 9 && t <= 16))
        {
            p.MountBottomFrame = 1;
            p.MountTopX -= 1;
            p.MountTopY += 2;
            p.MountBottomY += 1;
            p.MountOffsetY += 1;
        }
        else if (t >= 17 && t <= 24)
        {
            p.MountBottomFrame = 2;
            p.MountTopX -= 2;
            p.MountTopY += 4;
            p.MountBottomY += 2;
            p.MountOffsetY += 2;
        }
        else
            p.MountBottomFrame = 0;
    }

    if (p.MountState == 1)
    {
        // With Up held the head stays raised. Otherwise it is low whenever the mount is supported,
        // and in the air only with Down held.
        const bool low = !p.Controls.Up && (p.StandingOnNPC != 0 || p.Location.SpeedY == 0 ||
                                            p.SlopeBlock != 0 || p.Controls.Down);
        if (low)
        {
            p.MountTopX = 32;
            p.MountTopY = 34;
            p.MountTopFrame = 4;
            p.MountBottomX = 0;
            p.MountBottomY = 50;
            p.MountBottomFrame = 5;
            p.MountOffsetY = 8;
        }
        else
        {
            p.MountTopFrame = 3;
            // The tongue has to follow the stride's bob, here 0, 1 or 2 pixels.
            p.TongueBox.Y += p.MountOffsetY;
        }
        if (p.Ducking)
        {
            p.Frame = 31;
            ducked = true;
            p.MountBottomFrameTimer = 0;
        }
    }
    else if (p.Ducking)
    {
        p.Frame = 31;
        if (p.MountState == 0)
            p.MountBottomFrame = 6;
        ducked = true;
        p.MountBottomFrameTimer = 0;
    }

    if (p.MountTopFrameTimer > 0)
    {
        // A full mouth stops the timer, so the head keeps its current picture until the mouth is
        // empty. Otherwise counts to 9 show frame 1, counts to 19 show frame 2, and 20 ends the
        // motion.
        if (p.MouthNPC == 0 && p.MouthPlayer == 0)
            p.MountTopFrameTimer += 1;
        if (p.MountTopFrameTimer <= 9)
            p.MountTopFrame = 1;
        else if (p.MountTopFrameTimer <= 19)
            p.MountTopFrame = 2;
        else
            p.MountTopFrameTimer = 0;
    }
    else if (p.MountTopFrameTimer < 0)
    {
        // Negative values run a second head motion: from -1 the timer falls to -9 showing frame 3,
        // and -10 resets it to 0.
        p.MountTopFrameTimer -= 1;
        if (p.MountTopFrameTimer < -9)
            p.MountTopFrameTimer = 0;
        else
            p.MountTopFrame = 3;
    }

    if (p.Direction == 1)
    {
        // The left-facing pictures come first, 0 to 4 for the head and 0 to 6 for the legs, so
        // these offsets reach the right-facing sets. They must be added after the last choice of
        // frame.
        p.MountTopFrame += 5;
        p.MountBottomFrame += 7;
    }
    else
    {
        p.MountTopX = -p.MountTopX;
        p.MountBottomX = -p.MountBottomX;
    }

    // Turns the vertical offsets into ones relative to the top of the player's box. Upright with a
    // height of 54 the base is 18, so a MountBottomY of 42 becomes 24.
    const double base = (ducked && p.MountState <= 0) ? 64 - p.Location.Height : 72 - p.Location.Height;
    // The shift of 4 comes after the mirroring above, so it goes left for both facings.
    p.MountBottomX -= 4;
    p.MountTopX -= 4;
    p.MountOffsetY = static_cast<int>(std::trunc(p.MountOffsetY - base));
    p.MountBottomY = static_cast<int>(std::trunc(p.MountBottomY - base));
    p.MountTopY = static_cast<int>(std::trunc(p.MountTopY - base));

    if (p.MountHasWings)
        wingFrames(p);
}

// Runs after the player's own frame was chosen and replaces it for each mount. The counters
// advanced by that earlier choice keep their new values.
void mountFrames(Player_t& p)
{
    if (p.Mount == 1)
    {
        p.MountOffsetY = 0;
        p.MountFrame = SpecialFrame[1] + (p.Direction == 1 ? 2 : 0);
        p.Frame = 1;
        if (p.MountType == 3)
            wingFrames(p);
    }
    else if (p.Mount == 2)
    {
        p.Frame = 1;
        p.MountFrame = SpecialFrame[2] + (p.Direction == 1 ? 4 : 0);
    }
    else if (p.Mount == 3)
        creatureFrames(p);
}

// Whether a climbing player moves against what it climbs.
bool climbingMoves(const Player_t& p)
{
    // The reference speed stays 0 when nothing below supplies one, so the player's own speed then
    // decides.
    double refX = 0, refY = 0;
    if (g_config.fix_climb_bgo_speed_adding && p.ClimbBGO > 0)
    {
        // A background object on no layer does not move.
        const uint8_t layer = p.ClimbBGO <= numBackground ? Background[p.ClimbBGO].Layer : LAYER_NONE;
        if (layer != LAYER_NONE)
        {
            refX = Layer[layer].ApplySpeedX;
            refY = Layer[layer].ApplySpeedY;
        }
    }
    else if (p.ClimbNPC >= NPCScriptSlotFirst && p.ClimbNPC <= maxNPCs)
    {
        refX = NPC[p.ClimbNPC].Location.SpeedX;
        refY = NPC[p.ClimbNPC].Location.SpeedY;
    }
    // Sliding down counts as still; only sideways or upward motion animates. Against a resting
    // support, SpeedY 2 is still and SpeedY -2 is a climb.
    const bool still = fEqual(p.Location.SpeedX, refX) && p.Location.SpeedY >= refY - 0.1;
    return !still;
}

} // namespace

void OrvekFrame(Player_t& p)
{
    p.MountOffsetY = 0;
    // A counter of -10 marks a pose that holds frame 11 while the player is in the air, dry and
    // invulnerable. Once one of these fails the counter returns to 0 and the normal choice
    // resumes.
    if (p.FrameCount == -10)
    {
        if (p.Char5Counter == 0 && p.Location.SpeedY != 0 && p.StandingOnNPC == 0 && p.SlopeBlock == 0 &&
            p.Wet <= 0 && p.ImmuneTimer != 0)
        {
            p.Frame = 11;
            return;
        }
        p.FrameCount = 0;
    }

    if (p.Statue)
    {
        p.Frame = 12;
        if (p.Location.SpeedX != 0 && onGround(p))
            dust(p, centreX(p) - 4, bottom(p) - 5);
        return;
    }

    if (!LevelSelect && p.Effect == 0 && p.ThrowCooldown == 0)
    {
        // With both directions held, Right wins because it is tested last.
        if (p.Controls.Left)
            p.Direction = -1;
        if (p.Controls.Right)
            p.Direction = 1;
    }

    if (p.Fairy)
        return;

    if (p.Char5Counter != 0)
    {
        p.Frame = p.Ducking ? 8 : (p.Char5Counter < 0 ? 6 : 7);
        return;
    }

    if (p.Mount == 2)
    {
        p.Frame = 1;
        p.MountFrame = SpecialFrame[2] + (p.Direction == 1 ? 4 : 0);
        return;
    }

    if (p.Ducking)
    {
        p.Frame = 5;
        return;
    }

    const double sy = p.Location.SpeedY;
    if (p.Swimming && sy != 0 && p.SlopeBlock == 0 && p.StandingOnNPC == 0 && p.SwimExitTimer == 0)
    {
        // Once a sinking player reaches frame 3 it stays there and the counter rests.
        if (sy >= 0.5 && p.Frame == 3)
            return;
        // Coming from another pose, the counter starts at 7 after the addition, so the stroke
        // opens with frame 2, followed by 3 and 1.
        if (p.Frame < 1 || p.Frame > 4)
            p.FrameCount = 6;
        p.FrameCount += 1;
        if (p.FrameCount < 6)
            p.Frame = 3;
        else if (p.FrameCount <= 11)
            p.Frame = 2;
        else if (p.FrameCount <= 17)
            p.Frame = 3;
        else if (p.FrameCount <= 23)
            p.Frame = 1;
        else
        {
            p.Frame = 3;
            p.FrameCount = 0;
        }
        return;
    }

    if (sy != 0 && p.StandingOnNPC == 0 && p.SlopeBlock == 0 && (p.SwimExitTimer <= 0 || sy < 0))
    {
        if (sy > 0)
            p.Frame = p.Controls.Down ? 9 : 3;
        else
            p.Frame = p.Controls.Up ? 10 : 5;
        return;
    }

    const double sx = p.Location.SpeedX;
    if (sx == 0 || (p.Slippery && !p.Controls.Left && !p.Controls.Right))
    {
        p.Frame = 1;
        return;
    }

    p.FrameCount += walkStep(std::fabs(sx));
    // The walk runs backwards through 4, 3, 2, 1, one picture for every eight counts. A frame left
    // from another pose, such as 9, goes straight to 1 in the range check below.
    if (p.FrameCount > 7)
    {
        p.FrameCount = 0;
        p.Frame -= 1;
    }
    if (p.Frame < 1)
        p.Frame = 4;
    else if (p.Frame > 4)
        p.Frame = 1;

    // Testing the puff counter here as well ties the sound to the puffs; dust() alone would hold
    // back only the puff.
    if (std::fabs(sx) >= 0.9 * Physics.RunSpeedLimit && p.AnimHoldTimer <= 0)
    {
        PlaySoundSpatial(Sfx::RunDust, p.Location);
        dust(p, sx > 0 ? centreX(p) + 6 - 4 : centreX(p) - 6 - 4, bottom(p) - 4);
    }
}

void OrvekFrame(int A)
{
    OrvekFrame(Player[A]);
}

void PlayerFrame(int A)
{
    PlayerFrame(Player[A]);
}

void PlayerFrame(Player_t& p)
{
    {
        // Also called for records outside the player array (test-play set-ups).
        const std::less<const Player_t*> before;
        // std::less orders pointers even when they belong to different objects, where a plain <
        // gives no dependable result. Records outside the array are traced as player 0.
        const bool inArray = !before(&p, Player.data()) && before(&p, Player.data() + Player.size());
        tracePlayerPhase("PlayerFrame", inArray ? static_cast<int>(Player.index_of(&p)) : 0);
    }

    // 1. The invulnerability flicker.
    if (p.Effect != 9)
    {
        if (p.ImmuneTimer <= 0)
            p.ImmuneBlink = false;
        else
        {
            // This counts game time, so a second call in one frame would shorten the
            // invulnerability. The blink flips at multiples of 3: from 7 it flips at 6, 3 and 0,
            // and the next call switches it off.
            p.ImmuneTimer -= 1;
            if (p.ImmuneTimer % 3 == 0)
                p.ImmuneBlink = !p.ImmuneBlink;
        }
    }

    if (p.Character == 5)
    {
        OrvekFrame(p);
        return;
    }

    if (p.GrabTime > 0)
    {
        // The pull alternates frames 23 and 22, six calls each. PlayerGrabCode sets the counter to
        // 0 when a pull begins, so the motion starts at its first picture.
        p.FrameCount += 1;
        if (p.FrameCount <= 6)
            p.Frame = 23;
        else if (p.FrameCount <= 12)
            p.Frame = 22;
        else
        {
            p.Frame = 23;
            p.FrameCount = 0;
        }
        return;
    }

    if (p.Statue)
    {
        p.Frame = 0;
        p.FrameCount = 0;
        if (p.Location.SpeedX != 0 && onGround(p))
            dust(p, centreX(p) - 4, bottom(p) - 5);
        return;
    }

    if (p.Sliding && (p.Character == 1 || p.Character == 2))
    {
        // The puff appears 6 pixels behind the motion, to the left when sliding right.
        if (p.Location.SpeedX != 0 && onGround(p) && p.SlideAttack)
            dust(p, centreX(p) - 4 + (p.Location.SpeedX >= 0 ? -6 : 6), bottom(p) - 4);
        p.Frame = 24;
        return;
    }

    if (p.ClimbTimer > 0)
    {
        // The two climbing frames, 25 and 26, swap after eight moving calls. Holding still keeps
        // both the picture and the count.
        if (climbingMoves(p))
        {
            p.FrameCount += 1;
            if (p.FrameCount > 7)
            {
                p.Frame += 1;
                p.FrameCount = 0;
            }
            PlaySoundSpatial(Sfx::Climb, p.Location);
        }
        if (p.Frame < 25)
            p.Frame = 26;
        else if (p.Frame > 26)
            p.Frame = 25;
        return;
    }

    // Effect 3 and a creature mount with a MountState above 0 lock the facing against the buttons.
    if (!LevelSelect && p.Effect != 3 && !(p.Mount == 3 && p.MountState > 0))
    {
        if (p.Controls.Left)
            p.Direction = -1;
        if (p.Controls.Right)
            p.Direction = 1;
    }

    // Comes after the buttons so that a driven NPC decides the facing.
    if (p.Driving && p.StandingOnNPC > 0)
        p.Direction = NPC[p.StandingOnNPC].DriveDirection;

    if (p.Fairy)
        return;

    if (p.HoldingNPC > 0 && p.Ducking)
    {
        p.Frame = 27;
        return;
    }

    p.MountOffsetY = 0;
    // A mounted player never takes the spin frames, so returning before mountFrames leaves no
    // mount picture out of date.
    if ((p.SpinJump || p.RidingShell) && p.Mount == 0)
    {
        spinFrames(p);
        return;
    }
    // Only characters 1 and 2 have separate frames for State 1; the others use bigFrames in every
    // state.
    if (p.State == 1 && (p.Character == 1 || p.Character == 2))
        smallFrames(p);
    else if ((p.State == 3 || p.State == 6 || p.State == 7) && p.FrameCount >= 100 && p.FrameCount <= 118)
        throwPose(p);
    else
        bigFrames(p);

    mountFrames(p);
}
