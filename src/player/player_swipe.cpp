// One frame of a melee attack: the tail swipe of the leaf and statue-suit
// states, and character 5's sword (forward, up and down).

#include "globals/npc_types.h"
#include "player/player.h"

#include "gameplay/sound.h"
#include "globals/npc_predicates.h"
#include "globals/physics.h"
#include "globals/rand.h"
#include "globals/type_tables.h"
#include "mechanics/blocks.h"
#include "mechanics/effect.h"
#include "mechanics/layer_registry.h"
#include "npc/npc_queues.h"
#include "npc/npc_rules.h"
#include "player/player_update.h"
#include "main/trees/trees.h"
#include "mechanics/block_types.h"

namespace
{

// Gives the area the attack covers this frame. For a stab, ducking wins over dir; otherwise 1 is
// up, 2 is down and anything else is forward. The tail reaches 18 ahead and the sword 38, mirrored
// by the facing.
Location_t swipeBox(const Player_t& p, bool stab, int dir)
{
    const Location_t& l = p.Location;
    const bool right = p.Direction == 1;
    Location_t box;
    if (!stab)
    {
        box = newLoc(right ? l.X + l.Width : l.X - 18, l.Y + l.Height - 26, 18, 12);
    }
    else if (p.Ducking)
        box = newLoc(right ? l.X + l.Width : l.X - 38, l.Y + l.Height - 22, 38, 8);
    else if (dir == 1)
        box = newLoc(right ? l.X + l.Width - 4 : l.X - 2, l.Y - 14, 6, 14);
    else if (dir == 2)
    {
        // The downward box grows with the fall, so at speed 9 it is 10 high. The larger limit is
        // tested first because a speed of 10 meets both.
        double h = 8;
        if (l.SpeedY >= 10)
            h = 12;
        else if (l.SpeedY >= 8)
            h = 10;
        box = newLoc(l.X + 1, l.Y + l.Height, l.Width - 2, h);
    }
    else
        box = newLoc(right ? l.X + l.Width : l.X - 38, l.Y + l.Height - 42, 38, 6);
    if (p.Character == 4)
        box.Y += 4;
    return box;
}

// Sends the attacker upward as in a jump. StandingOnNPC is cleared so they no longer count as
// standing, and holding a jump button adds jump force for a higher bounce.
void stabBounce(Player_t& p)
{
    p.StandingOnNPC = 0;
    p.Location.SpeedY = Physics.JumpSpeed;
    if (p.Controls.Jump || p.Controls.AltJump)
        p.JumpForce = 10;
}

// The midpoint of the two centres, less 16 to place a puff 32 wide: centres at 100 and 140 give
// 120, so X is 104.
Location_t between(const Location_t& a, const Location_t& b)
{
    const double x = (a.X + a.Width / 2 + b.X + b.Width / 2) / 2;
    const double y = (a.Y + a.Height / 2 + b.Y + b.Height / 2) / 2;
    return newLoc(x - 16, y - 16);
}

// TailSwipe stretches other NPCs to the height of their picture; these types are tested with their
// real box.
bool keepsHitBoxHeight(int t)
{
    switch (t)
    {
    case NpcType::PlantUp1:
    case NpcType::GrowItem:
    case NpcType::CrouchingBoss:
    case NpcType::PlantDown1:
    case NpcType::PlantSideways:
    case NpcType::PlantUp2:
    case NpcType::PlantUp3:
    case NpcType::SurfaceCrawler1:
    case NpcType::AimingPlant:
        return true;
    default:
        return false;
    }
}

} // namespace

// Blocks are handled first, then NPCs, then rival players in battle mode, all with the same box
// taken at the start. A later bounce changes the attacker's speed but not the area being hit.
void TailSwipe(int A, bool hitBlocks, bool stab, int stabDir)
{
    Player_t& p = Player[A];
    const Location_t box = swipeBox(p, stab, stabDir);

    if (hitBlocks)
    {
        for (const BlockRef_t ref : treeFLBlockQuery(box, SORTMODE_COMPAT))
        {
            const int b = ref;
            Block_t& blk = Block[b];
            // A block still shaking was hit a moment ago and is left alone, so one swing doesn't
            // hit it every frame.
            if (BlockIsSizable[blk.Type] || blk.Hidden || blk.Invis || BlockNoClipping[blk.Type] ||
                blk.ShakeCounter != 0 || !CheckCollision(box, blk.Location) ||
                (blk.Type == BlockType::SwordBreakable && !stab))
                continue;

            // Decided before the hit, which may change the block's contents or type.
            if (blk.Special > 0 || blk.Type == BlockType::Reusable || blk.Type == BlockType::Note ||
                blk.Type == BlockType::Brick)
                PlaySoundSpatial(Sfx::Bump, blk.Location);
            BlockHit(b, stabDir == 2, A);
            BlockHitHard(b);

            if (!stab)
            {
                // A shake that has begun shows that the block reacted. If it didn't, the search
                // goes on to the next one.
                if (Block[b].ShakeCounter != 0)
                {
                    NewEffect(EffectType::HitPuff, between(Block[b].Location, box), 1);
                    break; // one block a frame
                }
                continue;
            }

            // Only a block that gave way, reacted or hurts throws the attacker back up. The small
            // lift separates them from it first.
            if (stabDir == 2 && (blk.Type == BlockType::SwordBreakable || blk.Type == BlockType::Dirt ||
                                 blk.ShakeCounter != 0 || blk.Hidden || BlockHurts[blk.Type]))
            {
                if (BlockHurts[blk.Type])
                    PlaySoundSpatial(Sfx::Rebound, p.Location);
                p.Location.Y -= 0.1;
                stabBounce(p);
            }
            if (blk.Type == BlockType::Dirt)
            {
                PlaySoundSpatial(Sfx::Dig, blk.Location);
                blk.Hidden = true;
                // The layer and hidden flag have changed, so the layers and trees must be synced
                // to match.
                blk.Layer = 1;
                syncLayersTrees_Block(b);
                const int e = NewEffect(EffectType::Smoke, blk.Location, 1);
                if (e > 0)
                    Effect[e].Location.SpeedY = -2;
            }
            if (p.State == 6 && blk.Type == BlockType::StatueBreakable)
                KillBlock(b, true);
        }
    }

    // Fixed before the loop, so NPCs spawned by a hit get higher indices and are skipped this
    // frame.
    const int count = numNPCs;
    for (auto it = NPCQueues::Active.begin(); it != NPCQueues::Active.end(); ++it)
    {
        const int n = *it;
        if (n < 1 || n > count)
            continue;
        NPC_t& npc = NPC[n];
        const int t = npc.Type;
        // KickDelay is set to 8 after each hit below, which keeps one swing from striking the same
        // NPC on consecutive frames.
        if (!npc.Active || npc.Effect != 0 || NPCIsAnExit(t) || npc.Killed != 0 || npc.KickDelay != 0)
            continue;
        if ((npc->IsCoin() && !stab) || npc.SparedPlayer == A || (p.RidingShell && p.StandingOnNPC == n))
            continue;
        if (t == NpcType::Fireball || t == NpcType::IceBall || t == NpcType::MountFireball ||
            t == NpcType::GoalTape || t == NpcType::Checkpoint || (t == NpcType::Bullet && npc.Projectile))
            continue;

        Location_t target = npc.Location;
        const double gfx = npc->GfxHeight;
        // Stretched upward with the bottom kept: Y 100 and height 32 with a picture of 48 become Y
        // 84 and height 48. This is a copy, so the NPC itself doesn't move.
        if (!keepsHitBoxHeight(t) && target.Height < gfx)
        {
            target.Y += target.Height - gfx;
            target.Height = gfx;
        }
        // A buried item is tested one height above its place, and the next check lets only a
        // forward stab reach it.
        if (stab && t == NpcType::BuriedItem)
            target.Y -= target.Height;
        if (!CheckCollision(box, target) || (stab && stabDir != 0 && t == NpcType::BuriedItem))
            continue;

        bool hit = false;
        if (!stab)
        {
            // NPCHit reports no result here, so the state before and after is compared. Only a hit
            // that changed something shows a puff and credits the player.
            const int oldType = t;
            const bool oldProjectile = npc.Projectile;
            const double oldSpeedY = npc.Location.SpeedY;
            NPCHit(n, 7, A);
            hit = true;
            if (npc.Killed != 0 || npc.Type != oldType || npc.Projectile != oldProjectile ||
                npc.Location.SpeedY != oldSpeedY)
            {
                NewEffect(EffectType::HitPuff, between(npc.Location, box), 1);
                npc.OwnerPlayer = static_cast<uint8_t>(A);
            }
        }
        else if (stabDir == 2)
        {
            // A downward stab passes through these without a hit or a bounce.
            if (t == NpcType::CarriableItem1 || t == NpcType::CarriableItem2 ||
                t == NpcType::CarriableItem3 || t == NpcType::CarriableItem4 || t == NpcType::Spring ||
                t == NpcType::CoinSwitch || t == NpcType::StopWatch || t == NpcType::QuakeBlock)
                continue;
            const int oldType = t;
            const int oldDamage = npc.Damage;
            if (t == NpcType::ThrowableBlock)
            {
                npc.Special = 1;
                npc.Projectile = true;
                NPCHit(n, 3, n);
                stabBounce(p);
            }
            else
                NPCHit(n, 10, A);
            hit = true;
            // Bouncing needs proof that the stab worked: killed by it, changed type or taken
            // damage.
            if (npc.Killed == 10 || npc.Type != oldType || npc.Damage != oldDamage)
                stabBounce(p);
        }
        else
        {
            if (t == NpcType::ThrowableBlock && stabDir == 1)
            {
                npc.Special = 1;
                npc.Projectile = true;
                NPCHit(n, 3, n);
                stabBounce(p);
            }
            else
                NPCHit(n, 10, A);
            hit = true;
        }
        if (hit)
            npc.KickDelay = 8;
    }

    if (BattleMode)
    {
        for (int B = 1; B <= numPlayers; B++)
        {
            Player_t& o = Player[B];
            if (B == A || o.Effect != 0 || o.ImmuneTimer != 0 || o.Dead || o.TimeToLive != 0 ||
                !CheckCollision(box, o.Location))
                continue;
            // The tail knocks a rival away without hurting them; the sword hurts, and a downward
            // stab also bounces the attacker.
            if (!stab)
            {
                o.Location.SpeedX = 6 * p.Direction;
                o.Location.SpeedY = -5;
                PlaySoundSpatial(Sfx::Stomp, o.Location);
            }
            else
            {
                if (stabDir == 2)
                    stabBounce(p);
                PlayerHurt(B);
                PlaySoundSpatial(Sfx::SwordHit, o.Location);
            }
        }
    }

    if (!stab)
    {
        // A SwipeTimer of 15 gives a sparkle only during a spin jump, while 20 gives one in both
        // cases.
        const int every = p.SpinJump ? 5 : 10;
        if (p.SwipeTimer % every == 0)
        {
            const double x = box.X + box.Width * dRand() - 4;
            const double y = box.Y + box.Height * dRand();
            const int e = NewEffect(EffectType::Sparkle, newLoc(x, y), 1, 0, ShadowMode);
            // Drawn even when no effect was made, so the random sequence advances by the same
            // amount either way.
            const double sx = (dRand() + 0.5) * p.Direction;
            const double sy = dRand() - 0.5;
            if (e > 0)
            {
                Effect[e].Location.SpeedX = sx;
                Effect[e].Location.SpeedY = sy;
            }
        }
    }
}
