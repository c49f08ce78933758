// Player against player (bounces, bumps, pushing apart) and the push-out of a
// player that a rule has moved into solid blocks.

#include "player/player.h"

#include "config/config.h"
#include "gameplay/sound.h"
#include "globals/physics.h"
#include "globals/rand.h"
#include "globals/type_tables.h"
#include "mechanics/blocks.h"
#include "mechanics/collision.h"
#include "mechanics/effect.h"
#include "player/player_update.h"
#include "main/trees/trees.h"

#include <cmath>

namespace
{

// The box judged for contact: a player on an NPC moves with the NPC's vertical speed.
Location_t contactBox(const Player_t& p)
{
    // The box is a copy, so the borrowed speed affects only the contact test and the player's own
    // SpeedY stays as it was.
    Location_t l = p.Location;
    if (p.StandingOnNPC != 0 && !FreezeNPCs)
        l.SpeedY = NPC[p.StandingOnNPC].Location.SpeedY;
    return l;
}

// Player `top` bounced off the head of player `under`.
void headBounce(int top, int under, int jumpFrames)
{
    Player_t& t = Player[top];
    Player_t& u = Player[under];
    if (!g_ClonedPlayerMode)
        PlaySoundSpatial(Sfx::Stomp, t.Location);
    // Puts the feet 0.1 above the lower head so the two boxes no longer overlap. With the lower
    // player at Y 200 and a height of 54 on top, Y becomes 145.9 and the feet end at 199.9.
    t.Location.Y = u.Location.Y - t.Location.Height - 0.1;
    // Lifting the top player may have put its head into a ceiling; spot 3 moves it back down below
    // such a block.
    PlayerPush(top, 3);
    t.JumpForce = jumpFrames;
    t.Location.SpeedY = Physics.JumpSpeed;
    u.JumpForce = 0;
    // A lower player that is rising or still gets a slight downward speed, which ends its jump;
    // one already falling keeps its speed.
    if (u.Location.SpeedY <= 0)
        u.Location.SpeedY = 0.1;
    u.JumpReleased = false;
    NewEffect(EffectType::Stomp,
              newLoc(t.Location.X + t.Location.Width * 0.5 - 16, t.Location.Y + t.Location.Height - 16), 1);
    if (BattleMode && t.Mount == 1)
        PlayerHurt(under);
}

} // namespace

// Tests A against every other player and settles each contact in turn, so a bounce off one partner
// moves A before the next is tested. Dead, TimeToLive and Effect are checked for B only, so the
// caller must pass an A that is in play.
void PlayerCollide(int A)
{
    tracePlayerPhase("PlayerCollide", A);

    for (int B = 1; B <= numPlayers; B++)
    {
        if (B == A)
            continue;
        Player_t& a = Player[A];
        Player_t& b = Player[B];
        if (b.Dead || b.TimeToLive != 0 || (b.Effect != 0 && b.Effect != 3) || a.Mount == 2 || b.Mount == 2)
            continue;
        if (BattleMode && (a.ImmuneTimer != 0 || b.ImmuneTimer != 0))
            continue;

        const Location_t boxA = contactBox(a);
        const Location_t boxB = contactBox(b);
        if (!CheckCollision(boxA, boxB))
            continue;

        // The side is seen from A: COLLISION_TOP means A is above B, COLLISION_BOTTOM that B is
        // above A.
        int hit = FindCollision(boxA, boxB);
        if (hit == COLLISION_INSIDE)
        {
            // A box that just grew upward settles by who is higher.
            if (a.UnDuckFlag && a.Location.Y > b.Location.Y)
                hit = COLLISION_BOTTOM;
            else if (b.UnDuckFlag && b.Location.Y > a.Location.Y)
                hit = COLLISION_TOP;
        }

        if (BattleMode)
        {
            // B's slide is settled first, and the order matters when both slide: a PlayerHurt(A)
            // that gets past its guards clears A's SlideAttack, so the next test fails and only A
            // is hurt.
            if (b.SlideAttack)
            {
                hit = 0;
                PlayerHurt(A);
            }
            if (a.SlideAttack)
            {
                hit = 0;
                PlayerHurt(B);
            }
            // A statue hurts the other player by moving faster than 3 to either side or by coming
            // down from above. After a slide attack hit is 0, so only the speed can still count.
            if (a.Statue && (std::fabs(a.Location.SpeedX) > 3 || hit == COLLISION_TOP))
                PlayerHurt(B);
            else if (b.Statue && (std::fabs(b.Location.SpeedX) > 3 || hit == COLLISION_BOTTOM))
                PlayerHurt(A);
        }

        // Statues take no part in bounces or pushes, so neither player's speed changes below.
        if (a.Statue || b.Statue)
            continue;

        switch (hit)
        {
        case COLLISION_RIGHT:
        case COLLISION_LEFT:
        {
            if (!g_ClonedPlayerMode)
                PlaySoundSpatial(Sfx::Skid, a.Location);
            // The two exchange horizontal speeds: with A at 4 and B at -2, A leaves at -2 and B at
            // 4.
            const double s = a.Location.SpeedX;
            a.Location.SpeedX = b.Location.SpeedX;
            b.Location.SpeedX = s;
            a.Bumped = true;
            b.Bumped = true;
            break;
        }
        case COLLISION_TOP:
        {
            // The adjustments add up: character 2 in a spin jump gets the base count + 3 - 6,
            // three frames fewer than a plain bounce.
            int frames = Physics.PlayerBounceFrames;
            if (a.Character == 2)
                frames += 3;
            if (a.SpinJump)
                frames -= 6;
            headBounce(A, B, frames);
            break;
        }
        case COLLISION_BOTTOM:
            // kept: the player on top gets the plain bounce, whatever its character
            headBounce(B, A, Physics.PlayerBounceFrames);
            break;
        case COLLISION_INSIDE:
        {
            // Overlapping players drift apart by their centres. Equal centres give no side, so a
            // random pick makes sure the two still get opposite push speeds.
            const double ca = a.Location.X + a.Location.Width * 0.5;
            const double cb = b.Location.X + b.Location.Width * 0.5;
            bool aRight;
            if (ca != cb)
                aRight = ca > cb;
            else
                aRight = iRand(2) != 0;
            a.PushSpeedX = aRight ? 1.0f : -1.0f;
            b.PushSpeedX = aRight ? -1.0f : 1.0f;
            break;
        }
        default:
            break;
        }
    }
}

// HitSpot gives the way out: 2 moves the player left of the block, 3 below it, 4 right of it.
// Other values do nothing.
void PlayerPush(int A, int HitSpot)
{
    if (ShadowMode || (HitSpot != 2 && HitSpot != 3 && HitSpot != 4))
        return;

    Location_t& loc = Player[A].Location;
    UpdatableQuery<BlockRef_t> query(loc, SORTMODE_COMPAT, TREE_SOURCE_BLOCKS);
    for (auto it = query.begin(); !it.atEnd(); ++it)
    {
        const int b = *it;
        const Block_t& block = Block[b];
        const int type = block.Type;
        if (block.Hidden || BlockIsSizable[type])
            continue;
        if (g_config.fix_player_filter_bounce && BlockCheckPlayerFilter(b, A))
            continue;
        // The push below lines the player up with a straight block edge, which does not fit a
        // sloped surface.
        if (BlockSlope[type] != 0 || BlockSlope2[type] != 0)
            continue;
        // Leaves the lowest unit of the player out of the test. Otherwise feet sunk slightly into
        // the floor would count as a hit, and spot 3 would move the player underneath that floor.
        Location_t shrunk = loc;
        shrunk.Height -= 1;
        if (!CheckCollision(shrunk, block.Location) || BlockOnlyHitspot1[type] || BlockNoClipping[type])
            continue;

        // The 0.01 gap keeps the boxes from touching: a player 24 wide against a block at X 320
        // goes to 295.99.
        if (HitSpot == 2)
            loc.X = block.Location.X - loc.Width - 0.01;
        else if (HitSpot == 3)
            loc.Y = block.Location.Y + block.Location.Height + 0.01;
        else
            loc.X = block.Location.X + block.Location.Width + 0.01;
        // The player has moved, so the search must go on around the new position; the push may
        // have brought it into blocks the first lookup did not cover.
        query.update(loc, it);
    }
}
