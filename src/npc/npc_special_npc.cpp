// The first per-type routine: one branch per type family, picked by a chain
// of type tests whose order decides which branch a type gets, then the tail
// shared by every NPC (the thrown flag of moving shells, type 50's block hits).
#include <algorithm>
#include <cmath>

#include "gameplay/sound.h"
#include "globals/globals.h"
#include "globals/npc_predicates.h"
#include "globals/npc_types.h"
#include "globals/rand.h"
#include "globals/type_tables.h"
#include "mechanics/blocks.h"
#include "mechanics/effect.h"
#include "npc/npc_behaviour.h"
#include "npc/npc_flyers.h"
#include "npc/npc_hoppers.h"
#include "npc/npc_physics_util.h"
#include "npc/npc_plants.h"
#include "npc/npc_rules.h"
#include "npc/npc_throwers.h"
#include "globals/npc_type_set.h"
#include "main/trees/trees.h"

using npcphys::isOneOf;

namespace
{

// Applies the first set of per-type rules to one NPC in three stages: raised shields, the type
// chain, then a tail that settles the thrown flag. The chain runs at most one branch for an NPC
// and hands most types to routines in other units, while the rules written here cover sparkles,
// sliding, the door change and the returning throw. The stages share nothing but the NPC record,
// so the tail sees whatever type, speed and flags the chain left. Type sets in front of the stages
// list what they handle and must grow together with them.
void s_sparkle(const NPC_t& n)
{
    Location_t at;
    at.Width = EffectWidth[EffectType::Sparkle];
    at.Height = EffectHeight[EffectType::Sparkle];
    at.X = n.Location.X - at.Width / 2 + dRand() * n.Location.Width - 4;
    at.Y = n.Location.Y - at.Height / 2 + dRand() * n.Location.Height - 4;
    NewEffect(EffectType::Sparkle, at);
}

void s_sparklingBlock(int A)
{
    // Two independent draws: a thrown block gets the second one on top of the first, so it
    // sparkles more often and can emit two in one frame.
    if (iRand(100) > 92)
        s_sparkle(NPC[A]);
    if (NPC[A].Projectile && iRand(5) == 0)
        s_sparkle(NPC[A]);
}

void s_slider(NPC_t& n)
{
    double& sx = n.Location.SpeedX;
    // Friction of 0.02 a frame, with a dead band that snaps to zero. A speed of 0.05 goes 0.03,
    // 0.01, 0; without the band it would swing around zero for good.
    if (sx < -0.02)
        sx += 0.02;
    else if (sx > 0.02)
        sx -= 0.02;
    else
        sx = 0;
}

void s_becomesDoor(int A)
{
    NPC_t& n = NPC[A];
    // Nothing happens until Special3 is 1. It is put back to 0 below, so the new Door does not
    // inherit the trigger.
    if (n.Special3 != 1)
        return;
    NewEffect(EffectType::DoorPuff, n.Location);
    // The second puff sits 32 pixels higher, so the effect covers two tiles of height.
    Location_t above = n.Location;
    above.Y -= 32;
    NewEffect(EffectType::DoorPuff, above);
    n.Frame = 0;
    n.Location.SpeedX = n.Location.SpeedY = 0;
    n.Special3 = 0;
    n.Effect = 8;
    n.Effect2 = 16;
    n.Projectile = false;
    n.Type = NpcType::Door;
    PlaySoundSpatial(Sfx::BossDown, n.Location);
}

// The shield box of a character-5 player: 6 wide, 24 high, in front of him.
Location_t s_shieldBox(const Player_t& p)
{
    Location_t box;
    box.Width = 6;
    box.Height = 24;
    // Measured up from the feet: standing, the box covers 52 to 28 pixels above them; ducking, 28
    // to 4. The two ranges meet but do not overlap, so the stance decides which shots are stopped.
    box.Y = p.Location.Y + p.Location.Height - (p.Ducking ? 28 : 52);
    // Facing right, the box reaches from 2 pixels inside the player's edge to 4 beyond it; facing
    // left, from 2 beyond the edge to 4 inside.
    box.X = p.Direction == 1 ? p.Location.X + p.Location.Width - 2 : p.Location.X - 2;
    return box;
}

// The projectiles a raised shield destroys; the players' own only in battle.
constexpr NpcTypeSet_t s_shieldedTypes =
    npcTypes<NpcType::BossFire, NpcType::Spore, NpcType::ShooterShot, NpcType::ShooterShot2,
             NpcType::AimingPlantShot, NpcType::Hammer, NpcType::BurstBossShot, NpcType::WaitingShot>;
constexpr NpcTypeSet_t s_battleShieldedTypes =
    npcTypes<NpcType::Fireball, NpcType::PlayerHammer, NpcType::IceBall>;

// Projectiles that meet a raised shield of character 5 are destroyed.
void s_shieldStage(int A)
{
    const int t = NPC[A].Type;
    // The type test comes first, so NPCs that no shield can stop skip the loop over the players.
    if (!(s_shieldedTypes.contains(t) || (BattleMode && s_battleShieldedTypes.contains(t))))
        return;
    for (int P = 1; P <= numPlayers; ++P)
    {
        const Player_t& p = Player[P];
        // The shield counts only for a living character 5 with no effect running, Char5Counter at
        // 0 and no Fairy state.
        if (p.Character != 5 || p.Dead || p.TimeToLive != 0 || p.Effect != 0 || p.Char5Counter != 0 ||
            p.Fairy)
            continue;
        NPC_t& n = NPC[A];
        // A player's own fireball or hammer passes his shield, or he would destroy it while
        // throwing. An IceBall gets no such exception.
        if ((t == NpcType::Fireball || t == NpcType::PlayerHammer) && n.SparedPlayer == P)
            continue;
        if (!CheckCollision(n.Location, s_shieldBox(p)))
            continue;
        PlaySoundSpatial(Sfx::Shield, n.Location);
        if (t == NpcType::ShooterShot2)
            npcphys::requestKill(A, 3);
        else
        {
            npcphys::requestKill(A, 9);
            // Fireballs and ice balls are queued with 9 like the rest, then have the reason
            // replaced by 3, so this line has to stay after the request.
            if (t == NpcType::Fireball || t == NpcType::IceBall)
                n.Killed = 3;
        }
        // What remains after this list is BossFire, Spore, both ShooterShots and AimingPlantShot:
        // these burst into ten sparks.
        if (!isOneOf<NpcType::Hammer, NpcType::BurstBossShot, NpcType::WaitingShot, NpcType::PlayerHammer,
                     NpcType::Fireball, NpcType::IceBall>(t))
        {
            for (int i = 0; i < 10; ++i)
            {
                const int e = NewEffect(EffectType::Spark, n.Location, n.Special);
                // Zero means no effect could be created. Skipping it keeps the lines below from
                // writing into record 0.
                if (e == 0)
                    continue;
                // Random within 1.5 either way plus a tenth of the shot's speed: sparks drift
                // along with it sideways but against it vertically.
                Effect[e].Location.SpeedX = dRand() * 3 - 1.5 + n.Location.SpeedX * 0.1;
                Effect[e].Location.SpeedY = dRand() * 3 - 1.5 - n.Location.SpeedY * 0.1;
                Effect[e].Frame = Effect[e].Frame != 0 ? 5 + iRand(3) : -iRand(3);
            }
        }
        if (t != NpcType::Fireball && t != NpcType::IceBall)
        {
            // Reuses the shot's own box to centre the smoke on it. The shot is already queued for
            // removal, so its position may be overwritten.
            n.Location.X += n.Location.Width / 2 - EffectWidth[EffectType::Smoke] / 2.0;
            n.Location.Y += n.Location.Height / 2 - EffectHeight[EffectType::Smoke] / 2.0;
            NewEffect(EffectType::Smoke, n.Location);
        }
    }
}

// Puts NPC B's centre at (x, y) and re-files it.
void s_carryTo(int B, double x, double y)
{
    NPC_t& c = NPC[B];
    c.Location.X = x - c.Location.Width / 2;
    c.Location.Y = y - c.Location.Height / 2;
    // The tree files NPCs by position, so the entry must follow the move or later queries would
    // search the old place.
    treeNPCUpdate(B);
    if (c.TempBlock > 0)
        treeNPCSplitTempBlock(B);
}

template <class F> void s_forTouchedCoins(int A, int sortMode, F take)
{
    // A copy, so the search box stays put even if take moves things. Range and Active are tested
    // for each hit, so a coin that an earlier take deactivated is passed over.
    const Location_t box = NPC[A].Location;
    for (NPCRef_t ref : treeNPCQuery(box, sortMode))
    {
        const int B = ref;
        if (B >= 1 && B <= numNPCs && NPC[B].Active && NPC[B]->IsCoin() &&
            CheckCollision(box, NPC[B].Location))
            take(B);
    }
}

// The thrown object that flies back to its thrower, gathering coins on the way.
void s_returningThrown(int A)
{
    NPC_t& n = NPC[A];
    Location_t& l = n.Location;
    // an index outside the player array reads record 0, as "no thrower"
    const int P = n.Special5 >= 0 && n.Special5 <= maxPlayers ? n.Special5 : 0;
    Player_t& p = Player[P];
    const double nx = l.X + l.Width / 2, ny = l.Y + l.Height / 2;
    const double px = p.Location.X + p.Location.Width / 2, py = p.Location.Y + p.Location.Height / 2;

    // Held at 100 for as long as it is running, so the timer cannot expire during the flight.
    if (n.SpareTimer > 0)
        n.SpareTimer = 100;
    l.SpeedY = std::max(-8.0, std::min(8.0, l.SpeedY));
    // The limit is relative to the thrower: if he runs at 6, the object may fly between -6 and 18,
    // which lets it catch up with him.
    l.SpeedX = std::max(p.Location.SpeedX - 12, std::min(p.Location.SpeedX + 12, l.SpeedX));

    if (nx > px)
    {
        l.SpeedX -= 0.2;
        // Extra pull in the slow band makes the turn brief: 4.1 drops to 3.9 by the line above and
        // then to 3.4.
        if (l.SpeedX > -4 && l.SpeedX < 4)
            l.SpeedX -= 0.5;
    }
    else if (nx < px)
    {
        l.SpeedX += 0.2;
        if (l.SpeedX > -4 && l.SpeedX < 4)
            l.SpeedX += 0.5;
    }
    // A weak spring on top of the fixed pull: 200 pixels of distance add 0.1 a frame.
    l.SpeedX += (px - nx) * 0.0005;

    if (ny > py)
    {
        l.SpeedY -= 0.2;
        // Once the object flies against its throw direction in Special4, vertical motion away from
        // the thrower is damped by 4 percent a frame.
        if (l.SpeedY > 0 && n.Direction != n.Special4)
            l.SpeedY -= 0.04 * std::abs(l.SpeedY);
    }
    else if (ny < py)
    {
        l.SpeedY += 0.2;
        if (l.SpeedY < 0 && n.Direction != n.Special4)
            l.SpeedY += 0.04 * std::abs(l.SpeedY);
    }
    // kept: the pull measures from its top plus half its height, added rather than taken off
    l.SpeedY += (py - l.Y + l.Height * 0.5) * 0.004;

    s_forTouchedCoins(A, SORTMODE_NONE,
                      [&](int B)
                      {
                          // A touched coin is stopped and pinned to the centre of the object,
                          // travelling with it until the catch.
                          NPC[B].Special = 0;
                          NPC[B].Projectile = false;
                          s_carryTo(B, nx, ny);
                      });

    // True while the object is still on the side it was thrown to. Until it draws level with the
    // thrower or passes him it cannot be caught, so it does not end in his hand as it leaves.
    const bool ahead = (nx > px && n.Special4 == 1) || (px > nx && n.Special4 == -1);
    if (!ahead)
    {
        n.Special2 = 1;
        if (CheckCollision(l, p.Location))
        {
            npcphys::requestKill(A, 9);
            p.FrameCount = 115;
            PlaySoundSpatial(Sfx::Pluck, l);
            // The gathered coins are moved onto the player before each is credited to the thrower.
            s_forTouchedCoins(A, SORTMODE_ID,
                              [&](int B)
                              {
                                  s_carryTo(B, px, py);
                                  TouchBonus(n.Special5, B);
                              });
        }
    }

    // Special2 is not cleared here, so once the return has begun these brakes stay on: any speed
    // leading away from the thrower is cut down further.
    if (n.Special2 == 1)
    {
        if (nx > px && l.SpeedX > 0)
            l.SpeedX -= 0.1;
        if (nx < px && l.SpeedX < 0)
            l.SpeedX += 0.1;
        if (ny > py && l.SpeedY > 0)
            l.SpeedY -= 0.3;
        if (ny < py && l.SpeedY < 0)
            l.SpeedY += 0.1;
    }
}

// Every type the chain below names (swimmers are found by their traits): the
// other types, most of a level, skip the chain with one test. Keep it in step
// with the chain.
constexpr NpcTypeSet_t s_typeRuleTypes =
    NpcTypeSet_t::of<
        NpcType::Star, NpcType::Star2, NpcType::Boomerang, NpcType::MountContainer, NpcType::GemCoin1,
        NpcType::GemCoin2, NpcType::GemCoin3, NpcType::SparklingBlock, NpcType::IceBlock,
        NpcType::DashingSwimmer1, NpcType::DashingSwimmer2, NpcType::DoorMaker, NpcType::AimingPlant,
        NpcType::LeapingPlant, NpcType::PlantUp1, NpcType::PlantUp2, NpcType::PlantUp3, NpcType::PlantUp4,
        NpcType::PlantDown1, NpcType::PlantDown2, NpcType::PlantSideways, NpcType::Conveyor, NpcType::Hopper3,
        NpcType::LavaLeaper, NpcType::ShakingPlatform1, NpcType::ShakingPlatform2, NpcType::CrouchingBoss,
        NpcType::Hopper1, NpcType::Hopper2, NpcType::StationaryShooter1, NpcType::StationaryShooter2,
        NpcType::PacingThrower, NpcType::SwingingFaller, NpcType::HoveringThrower, NpcType::CarriableEnemy2,
        NpcType::FallingCrusher, NpcType::WaitingCrusher, NpcType::ShyChaser1, NpcType::ShyChaser2,
        NpcType::ShyChaser3, NpcType::SpittingBoss, NpcType::ContentThrower, NpcType::ShellKicker>() |
    NpcTypeSet_t::span(NpcType::BareWalker1, NpcType::BareWalker4) | NpcTypeSets::flindor;

// The guard that s_typeRules asks before it enters the chain; swimmers get past it through their
// trait instead.
NpcTypeGuard_t s_typeRuleGuard("first per-type routine: the type chain", s_typeRuleTypes);

// Runs the rule of the type's family; a type that two tests name gets the
// rule of the first, so the order of the chain is part of the rules.
void s_typeRules(int A)
{
    if (!s_typeRuleGuard.lets(NPC[A].Type) && !NPC[A]->IsSwimmer())
        return;
    // Stars are handled twice: slowed here ahead of the chain, then bobbed by their own branch
    // inside it.
    if (NPC[A].Type == NpcType::Star || NPC[A].Type == NpcType::Star2)
        sparklerSlowdown(A);
    NPC_t& n = NPC[A];
    const int t = n.Type;
    // Some branches carry a second condition: swimmers need Special at 1, shaking platforms
    // LevelMacro at 0, PacingThrower and SpittingBoss must not be thrown. When it fails the type
    // runs on to the later tests, so moving a branch can change who gets it.
    if (t == NpcType::Boomerang)
        s_returningThrown(A);
    else if (t == NpcType::MountContainer)
    {
        // Falling faster than 2 turns the container into a projectile. Special2 at 1 is the signal
        // from elsewhere to remove it, with reason 1.
        if (n.Location.SpeedY > 2)
            n.Projectile = true;
        if (n.Special2 == 1)
            npcphys::requestKill(A, 1);
    }
    else if (t == NpcType::GemCoin1 || t == NpcType::GemCoin2 || t == NpcType::GemCoin3)
        s_slider(n);
    else if (t == NpcType::SparklingBlock || t == NpcType::IceBlock)
        s_sparklingBlock(A);
    else if (t == NpcType::DashingSwimmer1 || t == NpcType::DashingSwimmer2)
        swimmerDashing(A);
    else if (n->IsSwimmer() && n.Special == 1)
        swimmerLeaping(A);
    else if (t == NpcType::DoorMaker)
        s_becomesDoor(A);
    else if (t == NpcType::AimingPlant)
        plantSpitting(A);
    else if (t == NpcType::LeapingPlant)
        plantLeaping(A);
    else if (isOneOf<NpcType::PlantUp1, NpcType::PlantUp2, NpcType::PlantUp3, NpcType::PlantUp4>(t))
        plantUpward(A);
    else if (t == NpcType::PlantDown1 || t == NpcType::PlantDown2)
        plantDownward(A);
    else if (t == NpcType::PlantSideways)
        plantSideways(A);
    else if (t == NpcType::Conveyor)
        conveyorPinned(A);
    else if (t == NpcType::Hopper3)
        hopperFramed(A);
    else if (t == NpcType::LavaLeaper)
        leaperFromBelow(A);
    else if ((t == NpcType::ShakingPlatform1 || t == NpcType::ShakingPlatform2) && LevelMacro == 0)
        platformShaking(A);
    else if (t == NpcType::CrouchingBoss)
        bossCrouching(A);
    else if (NPCIsAFlindor(t))
        flyerFamily(A);
    else if (t == NpcType::Hopper1)
        hopperForward(A);
    else if (t == NpcType::Hopper2)
        hopperTowards(A);
    else if (t == NpcType::StationaryShooter1 || t == NpcType::StationaryShooter2)
        shooterFixed(A);
    else if (t == NpcType::PacingThrower && !n.Projectile)
        throwerPacing(A);
    else if (t == NpcType::SwingingFaller)
        swingingFaller(A);
    else if (t == NpcType::HoveringThrower)
        throwerHovering(A);
    else if (t == NpcType::CarriableEnemy2)
        walkerBecomes165(A);
    else if (t == NpcType::FallingCrusher || t == NpcType::WaitingCrusher)
        crusherFalling(A);
    else if (t == NpcType::ShyChaser1 || t == NpcType::ShyChaser2 || t == NpcType::ShyChaser3)
        shyChaser(A);
    else if (t == NpcType::Star || t == NpcType::Star2)
        sparklerBobbing(A);
    else if (t == NpcType::SpittingBoss && !n.Projectile)
        bossSpitting(A);
    else if (t == NpcType::ContentThrower)
        throwerHoveringAny(A);
    else if (t == NpcType::ShellKicker)
        walkerPauses(A);
    else if (t >= NpcType::BareWalker1 && t <= NpcType::BareWalker4)
        walkerShellJumper(A);
}

// The types the tail below names besides shells. Keep it in step with the tail.
constexpr NpcTypeSet_t s_tailTypes = npcTypes<NpcType::ThrowableBlock, NpcType::Fireball, NpcType::Bullet,
                                              NpcType::LavaLeaper, NpcType::Companion>;

void s_commonTail(int A)
{
    NPC_t& n = NPC[A];
    // A moving shell counts as thrown again every frame, whatever the chain did to the flag; a
    // ThrowableBlock does so only with Special at 1.
    if ((n->IsShell() || (n.Type == NpcType::ThrowableBlock && n.Special == 1)) && n.Location.SpeedX != 0)
        n.Projectile = true;
    // Being last, these lines win over the chain: a LavaLeaper leaves this routine unthrown even
    // if its leap rule set the flag.
    if (n.Type == NpcType::Fireball || (n.Type == NpcType::Bullet && n.SpareTimer > 0))
        n.Projectile = true;
    else if (n.Type == NpcType::LavaLeaper)
        n.Projectile = false;
    else if (n.Type == NpcType::Companion)
    {
        // The box is copied because a block hit may have side effects, and the overlap test has to
        // stay on the position the query used.
        const Location_t box = n.Location;
        for (BlockRef_t ref : treeBlockQuery(box, SORTMODE_COMPAT))
        {
            const int B = ref;
            if (B >= 1 && B <= numBlock && CheckCollision(box, Block[B].Location))
                BlockHitHard(B);
        }
    }
}

} // namespace

// A type outside these, neither shell nor swimmer, meets no stage: the shield
// stage and the tail name their types, the chain its types and the swimmers.
NpcTypeGuard_t g_specialNPCTypes("first per-type routine",
                                 s_shieldedTypes | s_battleShieldedTypes | s_typeRuleTypes | s_tailTypes);

// The shield goes first because it tests the type the shot arrived with, before the chain can
// change it. A kill request there does not stop the other two stages.
void SpecialNPCRules(int A)
{
    s_shieldStage(A);
    s_typeRules(A);
    s_commonTail(A);
}
