// The movement step of a free NPC: its horizontal speed by the walking rules
// or its type's rule, gravity and the fall limit, the per-type fixes around
// the second per-type routine, the move itself and the first per-type routine.
#include "config/config.h"
#include "globals/globals.h"
#include "globals/npc_predicates.h"
#include "globals/npc_types.h"
#include "globals/physics.h"
#include "globals/rand.h"
#include "globals/type_tables.h"
#include "mechanics/collision.h"
#include "npc/npc_behaviour.h"
#include "npc/npc_physics.h"
#include "npc/npc_physics_util.h"
#include "npc/npc_rules.h"
#include "npc/npc_update.h"
#include "player/player.h"
#include "main/trees/trees.h"

using npcphys::isOneOf;
using npcphys::npcAt;

// Looks at the type alone. Whether an NPC walks at this moment also depends on its state, which
// s_use_default_movement adds.
bool NPCDefaultMovement(int type)
{
    return isOneOf<
        NpcType::Walker, NpcType::Walker2, NpcType::WingedWalker, NpcType::ShellWalker5,
        NpcType::ShellWalker6, NpcType::OrdinaryWalker1, NpcType::OrdinaryWalker2, NpcType::FireproofWalker,
        NpcType::Walker4, NpcType::SpikedWalker, NpcType::Companion, NpcType::Burrower, NpcType::ShellKicker,
        NpcType::Walker6, NpcType::Walker7, NpcType::Walker8, NpcType::Walker9, NpcType::BigWalker,
        NpcType::BigShellWalker, NpcType::GapJumper, NpcType::TankPart1, NpcType::Walker5,
        NpcType::BuriedItem, NpcType::Bystander4, NpcType::ShellWalker1, NpcType::ShellWalker2,
        NpcType::ShellWalker3, NpcType::ShellWalker4, NpcType::BareWalker1, NpcType::BareWalker2,
        NpcType::BareWalker3, NpcType::BareWalker4, NpcType::Approacher, NpcType::ShooterWalker,
        NpcType::Shooter1, NpcType::Shooter2, NpcType::HoppingShooter, NpcType::WalkingBomb,
        NpcType::StunnableEnemy, NpcType::PushableEnemy, NpcType::FloatingItem, NpcType::TallWalker,
        NpcType::CarriableEnemy1, NpcType::CarriableEnemy3, NpcType::ShellWalker7, NpcType::ShellWalker8,
        NpcType::Sleeper, NpcType::Walker3, NpcType::Stack, NpcType::ChasingWalker>(type);
}

namespace
{

bool s_use_default_movement(const NPC_t& n, const NPCTraits_t& tr)
{
    // These two types leave the walking rules while Special is above 0, although the type list
    // names them.
    if ((n.Type == NpcType::ShellKicker || n.Type == NpcType::BareWalker3) && n.Special > 0)
        return false;
    // Swimmers walk too, whatever their type, except in mode 2, where s_vertical makes them leap.
    return NPCDefaultMovement(n.Type) || (tr.IsSwimmer() && n.Special != 2);
}

// Products of the single-precision speeds (or gravity) with integers stay in
// single precision before they meet the doubles of the box.
double s_f(float v, int k)
{
    return double(v * float(k));
}

// Brings the speed to v: anything slower jumps straight to v in the facing direction, anything
// faster loses 0.05 per step. Projectiles are slowed but not sped up. Direction must not be 0, or
// a slow NPC would be set to speed 0.
void s_approach(NPC_t& n, double v)
{
    Location_t& l = n.Location;
    if (l.SpeedX > -v && l.SpeedX < v && !n.Projectile)
        l.SpeedX = v * n.Direction;
    if (l.SpeedX > v)
        l.SpeedX -= 0.05;
    else if (l.SpeedX < -v)
        l.SpeedX += 0.05;
}

// Slows by 0.05 per step in the air and by a further 0.3 when the vertical speed is within one
// step of gravity, as for an NPC at rest. From 1.2 on the ground the speed goes 0.85, 0.5, 0.
void s_friction(NPC_t& n, double G)
{
    Location_t& l = n.Location;
    if (l.SpeedX > 0)
        l.SpeedX -= 0.05;
    else if (l.SpeedX < 0)
        l.SpeedX += 0.05;
    // Snapping to 0 inside one step's width keeps the speed from flipping sign back and forth
    // around 0.
    if (l.SpeedX >= -0.05 && l.SpeedX <= 0.05)
        l.SpeedX = 0;
    if (l.SpeedY >= -G && l.SpeedY <= G)
    {
        if (l.SpeedX > 0)
            l.SpeedX -= 0.3;
        else if (l.SpeedX < 0)
            l.SpeedX += 0.3;
        if (l.SpeedX >= -0.3 && l.SpeedX <= 0.3)
            l.SpeedX = 0;
    }
}

// Compares centres, and equal centres face right. If the helper hands over several players, the
// last one decides.
void s_facePlayer(NPC_t& n)
{
    npcphys::forNearestPlayers(
        n,
        [&n](const Player_t& p) {
            n.Direction =
                (n.Location.X + n.Location.Width / 2 <= p.Location.X + p.Location.Width / 2) ? 1 : -1;
        });
}

// The types that always slow down to a stop.
constexpr NpcTypeSet_t s_frictionTypes =
    npcTypes<NpcType::Cannon, NpcType::HeldCannon, NpcType::Hopper2, NpcType::Spring, NpcType::Key,
             NpcType::CoinSwitch, NpcType::Boot1, NpcType::CompanionCarrier, NpcType::GroundCarrier,
             NpcType::HeavyBlock1, NpcType::HeavyBlock2, NpcType::HeavyBlock3, NpcType::HeavyBlock4,
             NpcType::Hopper3, NpcType::StationaryShooter1, NpcType::Bystander1, NpcType::MountContainer,
             NpcType::Star, NpcType::Bystander2, NpcType::Bystander3, NpcType::Bomb, NpcType::StunnedEnemy,
             NpcType::CarriableItem1, NpcType::CarriableItem2, NpcType::CarriableItem3,
             NpcType::CarriableItem4, NpcType::CarriableEnemy2, NpcType::StatuePowerUp,
             NpcType::HammerPowerUp, NpcType::StationaryShooter2, NpcType::FirePowerUp2,
             NpcType::FirePowerUp3, NpcType::ThreeLives, NpcType::Boot2, NpcType::Boot3, NpcType::Star2,
             NpcType::Bystander5, NpcType::StopWatch, NpcType::Switch2, NpcType::FreezeClock,
             NpcType::QuakeBlock, NpcType::GrowItem4, NpcType::Heart, NpcType::FairyItem, NpcType::LockedDoor,
             NpcType::IcePowerUp, NpcType::SporePlant, NpcType::IcePowerUp2, NpcType::LiftingItem,
             NpcType::LiftingShooter, NpcType::DoorMaker>;

bool s_frictionType(const NPC_t& n)
{
    const int t = n.Type;
    if (s_frictionTypes.contains(t))
        return true;
    // These three slow down only while they are projectiles; the vegetables below do so only while
    // they are not.
    if ((t == NpcType::SpittingBoss || t == NpcType::SpatEgg || t == NpcType::PacingThrower) && n.Projectile)
        return true;
    if ((t == NpcType::Vegetable || (t >= NpcType::Vegetable1 && t <= NpcType::VegetableRandom)) &&
        !n.Projectile)
        return true;
    // A skelb slides to a stop with Special 0; with any other value NPCMovementLogic drives it at
    // speed 3.
    return NPCIsSkelb(t) && n.Special == 0;
}

// Every type the horizontal rules below name outside the walking rules, with
// the ones s_frictionType names; a rule that names a new type must add it here.
constexpr NpcTypeSet_t s_horizontalRuleTypes =
    s_frictionTypes | NpcTypeSets::skelb |
    npcTypes<NpcType::SpittingBoss, NpcType::SpatEgg, NpcType::PacingThrower, NpcType::Vegetable,
             NpcType::FastWalker1, NpcType::FastWalker2, NpcType::GrowItem, NpcType::ExtraLife,
             NpcType::HurtingItem, NpcType::ShortWalker, NpcType::SlidingWalker, NpcType::GrowItem2,
             NpcType::GrowItem3, NpcType::ExtraLife2, NpcType::ExtraLife3, NpcType::SwapItem,
             NpcType::TailTurnedShell, NpcType::MountFireball, NpcType::CarriableEnemy4, NpcType::Raft,
             NpcType::CrouchingBoss, NpcType::HoveringThrowerShot, NpcType::Bullet, NpcType::BigBullet,
             NpcType::Ghost> |
    NpcTypeSet_t::span(NpcType::Vegetable1, NpcType::VegetableRandom);
NpcTypeGuard_t s_horizontalRuleGuard("movement: the horizontal rules", s_horizontalRuleTypes);

// Sets the horizontal speed before gravity and the move. Walkers are handled first and return; the
// rest go through one chain in which the first matching rule wins. A type outside the rule set
// keeps its speed.
void s_horizontal(NPC_t& n, const NPCTraits_t& tr, double G, bool byDefault)
{
    Location_t& l = n.Location;
    const int t = n.Type;
    // BuriedItem is on the walking list but is left out here, so its speed is not touched by this
    // function.
    if (byDefault && t != NpcType::BuriedItem)
    {
        // The speeds below are multiplied by Direction, so a 0 would leave the walker standing; a
        // random side is chosen instead.
        if (n.Direction == 0)
            n.Direction = iRand(2) == 0 ? -1 : 1;
        if (tr.PlayerBlockTop)
        {
            const double v = Physics.NPCSpeed2;
            if (l.SpeedX > -v && l.SpeedX < v && !n.Projectile)
                l.SpeedX = v * n.Direction;
            // Excess speed fades by 0.15 per step while walking, but by 0.05 as a projectile, so a
            // thrown one keeps its momentum longer.
            const double extra = n.Projectile ? 0.0 : 0.1;
            if (l.SpeedX > v)
                l.SpeedX -= 0.05 + extra;
            else if (l.SpeedX < -v)
                l.SpeedX += 0.05 + extra;
        }
        else if (t == NpcType::Approacher)
            s_approach(n, 2);
        else if (!(t >= NpcType::BareWalker1 && t <= NpcType::BareWalker4 && n.Projectile))
            s_approach(n, Physics.NPCSpeed1);
        // The bare walkers come through here unchanged while they are projectiles, so a kicked one
        // is neither slowed nor sped up.
        return;
    }
    if (!s_horizontalRuleGuard.lets(t))
        return;

    if (t == NpcType::FastWalker1)
    {
        // This is a minimum speed: below 2 it is set to 2, while anything faster is left alone.
        if (l.SpeedX > -2 && l.SpeedX < 2)
            l.SpeedX = 2.0 * n.Direction;
    }
    else if (t == NpcType::FastWalker2)
    {
        if (l.SpeedX > -2.5 && l.SpeedX < 2.5)
            l.SpeedX = 2.5 * n.Direction;
    }
    else if (s_frictionType(n))
        s_friction(n, G);
    else if (isOneOf<NpcType::GrowItem, NpcType::ExtraLife, NpcType::HurtingItem, NpcType::ShortWalker,
                     NpcType::SlidingWalker, NpcType::GrowItem2, NpcType::GrowItem3, NpcType::ExtraLife2,
                     NpcType::ExtraLife3, NpcType::SwapItem>(t))
    {
        // An item without a direction heads opposite to the way the nearest player faces, not away
        // from the player's position.
        if (n.Direction == 0)
            npcphys::forNearestPlayers(n, [&n](const Player_t& p) { n.Direction = -p.Direction; });
        s_approach(n, Physics.NPCSpeed3);
    }
    else if (t == NpcType::TailTurnedShell)
    {
        n.Projectile = true;
        s_facePlayer(n);
        // The shell homes in by 0.1 per step, capped at 4, so reversing from full speed takes
        // about 80 steps.
        l.SpeedX += 0.1 * n.Direction;
        if (l.SpeedX > 4)
            l.SpeedX = 4;
        else if (l.SpeedX < -4)
            l.SpeedX = -4;
    }
    else if (t == NpcType::MountFireball)
    {
        n.Projectile = true;
        // Only a standing shot gets its launch speed; one already moving keeps what it has.
        if (l.SpeedX == 0)
            l.SpeedX = 5.0 * n.Direction;
    }
    else if (t == NpcType::CarriableEnemy4)
    {
        // Chases the player at up to 3 until it is thrown or Special2 is set. It then slows down,
        // and Special2 is cleared once the speed is within 0.1, which allows the chase to resume
        // when it is no longer a projectile.
        if (!n.Projectile && n.Special2 == 0)
        {
            s_facePlayer(n);
            l.SpeedX += 0.05 * n.Direction;
            if (l.SpeedX >= 3)
                l.SpeedX = 3;
            if (l.SpeedX <= -3)
                l.SpeedX = -3;
        }
        else
        {
            if (l.SpeedX > 0.1)
                l.SpeedX -= 0.075;
            else if (l.SpeedX < -0.1)
                l.SpeedX += 0.075;
            if (l.SpeedX >= -0.1 && l.SpeedX <= 0.1)
                n.Special2 = 0;
        }
    }
    else if (t == NpcType::Raft)
    {
        if (n.Special == 1)
            l.SpeedX = 2.0 * n.Direction;
    }
    else if (t == NpcType::CrouchingBoss)
    {
        // Direction follows the speed here, with 0 counting as right, and the accelerations below
        // push along it.
        n.Direction = l.SpeedX >= 0 ? 1 : -1;
        // Modes 0 and 3 build up to a speed of about 3.5. Mode 3 also sets a rise of 6 on each
        // step, before gravity is added.
        if (n.Special == 0 || n.Special == 3)
        {
            if (l.SpeedX > -3.5 && l.SpeedX < 3.5)
                l.SpeedX += 0.1 * n.Direction;
            if (l.SpeedX > 3.5)
                l.SpeedX -= 0.05;
            else if (l.SpeedX < -3.5)
                l.SpeedX += 0.05;
            if (n.Special == 3)
                l.SpeedY = -6;
        }
        else if (n.Special == 2)
            l.SpeedX += 0.2 * n.Direction;
        else
        {
            if (l.SpeedX > 0)
                l.SpeedX -= 0.05;
            else if (l.SpeedX < 0)
                l.SpeedX += 0.05;
            // A tiny speed is kept instead of 0 because Direction is derived from its sign: with
            // 0, a boss facing left would turn right on the next step.
            if (l.SpeedX > -0.5 && l.SpeedX < 0.5)
                l.SpeedX = 0.0001 * n.Direction;
        }
    }
    else if (t == NpcType::HoveringThrowerShot)
    {
        // With the timer run out the shot steers towards the player by 0.04 per step, up to about
        // 4. Otherwise it becomes a projectile and its timer is refilled to 100.
        if (n.SpareTimer < 1)
        {
            s_facePlayer(n);
            if (n.Direction == 1 && l.SpeedX < 4)
                l.SpeedX += 0.04;
            if (n.Direction == -1 && l.SpeedX > -4)
                l.SpeedX -= 0.04;
        }
        else
        {
            n.Projectile = true;
            n.SpareTimer = 100;
        }
    }
    else if (t == NpcType::Bullet || t == NpcType::BigBullet)
    {
        // From 1000 on the timer takes the bullet off its fixed speed, and its SpeedX is left as
        // it is.
        if (n.SpareTimer < 1000)
            l.SpeedX = 4.0 * n.Direction;
    }
    else if (t == NpcType::Ghost)
        l.SpeedX = 2.0 * n.Direction;
}

// The types whose speed the vertical rules leave as it is, whatever their state.
constexpr NpcTypeSet_t s_fixedVerticalTypes =
    npcTypes<NpcType::PlantUp1, NpcType::SwingingFaller, NpcType::FallingCrusher, NpcType::ShyChaser1,
             NpcType::Ghost, NpcType::ShyChaser2, NpcType::ShyChaser3, NpcType::HoveringThrower,
             NpcType::PlantDown1, NpcType::PlantSideways, NpcType::Vehicle, NpcType::Conveyor,
             NpcType::TrackPlatform1, NpcType::TrackPlatform2, NpcType::TrackPlatform3,
             NpcType::TrackPlatform4, NpcType::PlantUp2, NpcType::ShooterShot, NpcType::BossFire,
             NpcType::PlantUp3, NpcType::Star, NpcType::ShooterShot2, NpcType::WaitingCrusher, NpcType::Star2,
             NpcType::WaitingShot, NpcType::WaitingShotSpawner, NpcType::VineHead1, NpcType::VineHead2,
             NpcType::VineHead3, NpcType::AimingPlant, NpcType::AimingPlantShot, NpcType::PlantUp4,
             NpcType::PlantDown2>;
// Charge is listed so that the general gravity skips it; s_vertical gives it a weaker pull of its
// own at the end.
constexpr NpcTypeSet_t s_fixedVerticalTypes2 =
    npcTypes<NpcType::BuriedItem, NpcType::FallingPlatform, NpcType::VerticalBody, NpcType::MountFireball,
             NpcType::GoalTape, NpcType::Lurker, NpcType::FastWalker1, NpcType::FastWalker2,
             NpcType::SurfaceCrawler1, NpcType::SurfaceCrawler2, NpcType::SurfaceCrawler3,
             NpcType::TremblingBody, NpcType::LockedDoor, NpcType::ShellBossAShot, NpcType::LeapingPlant,
             NpcType::Swooper, NpcType::Climber, NpcType::Spore, NpcType::BossFlame, NpcType::Bubble,
             NpcType::ContentThrower, NpcType::Door, NpcType::SteerablePlatform, NpcType::Charge,
             NpcType::Boomerang>;

// Combines the fixed types with those that depend on state: swimmers in mode 2 and coins with
// Special 0, which hang where they are.
bool s_noVerticalChange(const NPC_t& n, const NPCTraits_t& tr)
{
    const int t = n.Type;
    if (s_fixedVerticalTypes.contains(t))
        return true;
    if (NPCIsAFlindor(t) || (tr.IsSwimmer() && n.Special == 2))
        return true;
    if (tr.IsCoin() && n.Special == 0)
        return true;
    return s_fixedVerticalTypes2.contains(t);
}

// Moves a swimmer that is in water. Special4 holds the current vertical direction, 0 or 1, and the
// branches flip it at a limit, so the motion swings back and forth without a timer.
void s_swimming(NPC_t& n)
{
    Location_t& l = n.Location;
    if (n.Special == 3)
    {
        // Mode 3 patrols 100 to each side of the spawn point. The turn is requested only while
        // still heading outwards, so the way back does not trigger another one.
        if ((l.X < n.LoadedX - 100 && n.Direction == -1) || (l.X > n.LoadedX + 100 && n.Direction == 1))
            n.Flags.TurnAround = true;
    }
    // Mode 4 swims straight up and down around the spawn height. Here Special4 1 accelerates
    // upwards and 0 downwards, the reverse of the other modes.
    if (n.Special == 4)
    {
        if (l.SpeedY == 0)
            n.Special4 = 1;
        if (l.SpeedY == 0.01)
            n.Special4 = 0;
        l.SpeedX = 0;
        if (l.SpeedY > 2)
            l.SpeedY = 2;
        if (l.SpeedY < -2)
            l.SpeedY = -2;
        // Tested after the speed checks above, so more than 25 from the spawn height the position
        // decides: 30 below it, the fish is pushed up whatever its speed.
        if (l.Y > n.LoadedY + 25)
            n.Special4 = 1;
        else if (l.Y < n.LoadedY - 25)
            n.Special4 = 0;
        if (n.Special4 == 0)
            l.SpeedY += 0.05;
        else
            l.SpeedY -= 0.05;
        return;
    }
    // At 0.025 per step a full swing from -1 to 1 takes about 80 steps; mode 3 turns at 0.5 and
    // needs about 40.
    const double turnAt = n.Special == 3 ? 0.5 : 1.0;
    if (n.Special4 == 0)
    {
        l.SpeedY -= 0.025;
        if (l.SpeedY <= -turnAt)
            n.Special4 = 1;
    }
    else
    {
        l.SpeedY += 0.025;
        if (l.SpeedY >= turnAt)
            n.Special4 = 0;
    }
}

// Every type the vertical rules below name, with the ones s_noVerticalChange
// names; a rule that names a new type must add it here.
constexpr NpcTypeSet_t s_verticalRuleTypes =
    s_fixedVerticalTypes | s_fixedVerticalTypes2 | NpcTypeSets::flindor |
    npcTypes<NpcType::Fireball, NpcType::IceBall, NpcType::Bullet, NpcType::BigBullet, NpcType::Raft,
             NpcType::LiftingItem, NpcType::LiftingShooter, NpcType::FixedCircler, NpcType::Circler,
             NpcType::Charge>;
NpcTypeGuard_t s_verticalRuleGuard("movement: the vertical rules", s_verticalRuleTypes);

// Changes the vertical speed once per step. G stays a float so that its products are rounded in
// single precision before they are added to the double speed. The order of the branches matters,
// as a type may satisfy several of them.
void s_vertical(NPC_t& n, const NPCTraits_t& tr, float G)
{
    Location_t& l = n.Location;
    const int t = n.Type;
    // any other type, unless its traits name it, only falls
    if (!tr.NoGravity && !tr.IsSwimmer() && !tr.IsCoin() && !s_verticalRuleGuard.lets(t))
    {
        l.SpeedY += double(G);
        return;
    }
    // Without gravity a thrown NPC loses 5% of its vertical speed per step. Once that is under 0.1
    // it stops and is no longer a projectile; from a speed of 2 this takes about 59 steps.
    if (tr.NoGravity)
    {
        if (n.Projectile)
        {
            l.SpeedY *= 0.95;
            if (l.SpeedY > -0.1 && l.SpeedY < 0.1)
            {
                n.Projectile = false;
                l.SpeedY = 0;
            }
        }
        return;
    }

    if (t == NpcType::Fireball || t == NpcType::IceBall)
    {
        // Refilled on every step, so the timer does not run down while this rule handles the ball.
        n.SpareTimer = 100;
        // Special selects the flight: up to 1 falls at 1.5 G, 3 falls at 0.9 G and slows towards
        // 3, 4 speeds up towards 8, 5 has no gravity, and the rest fall at 1.3 G.
        if (n.Special <= 1)
            l.SpeedY += double(G * 1.5f);
        else if (n.Special == 3)
        {
            l.SpeedY += double(G * 0.9f);
            if (l.SpeedX > 3)
                l.SpeedX -= 0.04;
            else if (l.SpeedX < -3)
                l.SpeedX += 0.04;
        }
        else if (n.Special == 4)
        {
            l.SpeedY += double(G * 1.3f);
            if (l.SpeedX > 0 && l.SpeedX < 8)
                l.SpeedX += 0.03;
            else if (l.SpeedX < 0 && l.SpeedX > -8)
                l.SpeedX -= 0.03;
        }
        else if (n.Special != 5)
            l.SpeedY += double(G * 1.3f);
    }
    else if (t == NpcType::Bullet || t == NpcType::BigBullet)
        l.SpeedY = 0;
    else if (tr.IsSwimmer() && n.Special == 2 && !n.Projectile)
    {
        // Special5 1 means the leaping swimmer is on its way up from below its spawn height;
        // cleared, it falls back at 0.4 G.
        if (n.Special5 == 1)
        {
            // The deeper it starts, the harder it pushes: 100 below the spawn height gives -4 - 2
            // = -6, so that it still gets out from a greater depth.
            if (l.Y > n.LoadedY)
                l.SpeedY = -4 - 0.02 * (l.Y - n.LoadedY);
            else
                n.Special5 = 0;
        }
        else
            l.SpeedY += double(G * 0.4f);
    }
    else if (!s_noVerticalChange(n, tr))
    {
        // A thrown swimmer is not treated as swimming, so it falls like other NPCs until it stops
        // being a projectile.
        const bool swims = tr.IsSwimmer() && !n.Projectile;
        if (swims && n.Special == 4)
            l.SpeedX = 0;
        // In this state the raft gets half of gravity upwards, so it floats up instead of sinking.
        if (n.Wet == 2 && t == NpcType::Raft)
            l.SpeedY += double(G * -0.5f);
        else if (n.Wet == 2 && swims && n.Special != 2)
            s_swimming(n);
        else if (tr.IsSwimmer() && n.Special == 1 && n.Special5 == 1)
            l.SpeedY += double(G * 0.6f);
        else if (t == NpcType::LiftingItem ||
                 (t == NpcType::LiftingShooter && g_config.fix_flamethrower_gravity))
        {
            // The lighter pull comes with its own fall limit of 15 G, applied before the general
            // limit of 8.
            l.SpeedY += double(G * 0.75f);
            if (l.SpeedY > double(G * 15.0f))
                l.SpeedY = double(G * 15.0f);
        }
        else if (t == NpcType::FixedCircler || t == NpcType::Circler)
        {
        }
        else
            l.SpeedY += double(G);
    }

    // Stands outside the chain above because the fixed list keeps Charge from gaining any speed
    // there.
    if (t == NpcType::Charge)
    {
        l.SpeedY += double(G * 0.8f);
        if (l.SpeedX < -0.005)
            l.SpeedX += 0.02;
        else if (l.SpeedX > 0.005)
            l.SpeedX -= 0.02;
        else
            l.SpeedX = 0;
    }
}

// Gives walkers that are not projectiles their exact walking speed, replacing the gradual change
// from s_approach. Types with PlayerBlockTop return early and so keep their fade. Swimmers in mode
// 1 get twice NPCSpeed2 instead.
void s_defaultSpeed(NPC_t& n, const NPCTraits_t& tr, bool byDefault)
{
    Location_t& l = n.Location;
    if (!byDefault || n.Projectile || tr.PlayerBlockTop)
        return;
    l.SpeedX = n.Type == NpcType::Approacher ? s_f(2.0f, n.Direction) : s_f(Physics.NPCSpeed1, n.Direction);
    if (tr.IsSwimmer() && n.Special != 1)
    {
        // In water the countdown is held at 6 and the speed is remembered. Out of it, a swimmer
        // keeps its walking speed for five steps; from the sixth it slides on the remembered
        // speed, losing 1% per step.
        if (n.Wet != 0)
        {
            n.Special2 = 6;
            n.SpecialX = l.SpeedX;
        }
        else if (n.Special5 >= 0)
            n.Special2 -= 1;
        if (n.Special2 < 1)
        {
            n.SpecialX *= 0.99;
            // Multiplying by 0.99 would never reach 0, so the slide is ended below 0.1.
            if (n.SpecialX > -0.1 && n.SpecialX < 0.1)
                n.SpecialX = 0;
            l.SpeedX = n.SpecialX;
        }
    }
    else if (tr.IsSwimmer() && n.Special == 1)
        l.SpeedX = s_f(Physics.NPCSpeed2, 2 * n.Direction);
}

// Holds the raft while a player is in a state that is not normal, applies a stored X once, and in
// mode 3 checks whether it can ride on.
void s_raft(int A)
{
    NPC_t& n = npcAt(A);
    Location_t& l = n.Location;
    if (!AllPlayersNormal())
        l.SpeedX = l.SpeedY = 0;
    // SpecialX holds a position to return to, with 0 meaning none; it is cleared after use so that
    // the raft is not pulled back on later steps.
    if ((n.Special == 2 || n.Special == 3) && n.SpecialX != 0)
    {
        l.X = n.SpecialX;
        n.SpecialX = 0;
    }
    if (n.Special != 3)
        return;
    // The probe is a copy pushed 1 ahead with 2 more speed, so a wall the raft merely touches
    // overlaps it and registers as a side hit. The raft itself does not move.
    Location_t probe = l;
    probe.X += n.Direction;
    probe.SpeedX += 2.0 * n.Direction;
    bool wall = false;
    for (BlockRef_t ref : treeBlockQuery(probe, SORTMODE_NONE))
    {
        const int B = ref;
        const Block_t& b = Block[B];
        // Blocks that stand in for NPCs are skipped, and with them the raft's own block, which
        // would otherwise count as a wall.
        if (b.TempNPCType != 0 || B == n.TempBlock || !CheckCollision(probe, b.Location))
            continue;
        // One-way, sizable, non-clipping and hidden blocks do not stop a raft from the side.
        if (BlockOnlyHitspot1[b.Type] || BlockIsSizable[b.Type] || BlockNoClipping[b.Type] || b.Hidden)
            continue;
        const int side = NPCFindCollision(probe, b.Location);
        if (side == 2 || side == 4)
        {
            wall = true;
            break;
        }
    }
    // The ride resumes when the wall is gone, or when the raft has lost its floor while Special2
    // is 0.
    if ((!npcHasFloor(n) && n.Special2 == 0) || !wall)
    {
        n.Special = 2;
        SkullRide(A, true);
    }
}

// The types the item and vehicle stops below name.
constexpr NpcTypeSet_t s_stoppedTypes =
    npcTypes<NpcType::TankPart1, NpcType::IceBlock, NpcType::MountContainer, NpcType::StillItem,
             NpcType::VanishingItem, NpcType::FloatingItem, NpcType::ThreeLives, NpcType::Checkpoint,
             NpcType::Raft>;
NpcTypeGuard_t s_stoppedGuard("movement: the item and vehicle stops", s_stoppedTypes);

void s_typeStops(int A)
{
    NPC_t& n = npcAt(A);
    Location_t& l = n.Location;
    const int t = n.Type;
    if (t == NpcType::TankPart1 && !AllPlayersNormal())
        l.SpeedX = 0;
    // Special3 1 pins an ice block in place. Being thrown, wet or carried clears it, so the block
    // does not freeze in mid-air after it is let go.
    if (t == NpcType::IceBlock)
    {
        if (!n.Projectile && n.Wet == 0 && n.CarrierPlayer == 0)
        {
            if (n.Special3 == 1)
                l.SpeedX = l.SpeedY = 0;
        }
        else
            n.Special3 = 0;
    }
    if ((t == NpcType::MountContainer && n.Special2 == 1) || t == NpcType::StillItem ||
        t == NpcType::VanishingItem)
        l.SpeedX = l.SpeedY = 0;
    else if (t == NpcType::FloatingItem || t == NpcType::ThreeLives)
        l.SpeedY = 0;
    // Clearing the projectile state as well as the speed keeps a checkpoint still even if
    // something has thrown it.
    if (t == NpcType::Checkpoint)
    {
        n.Projectile = false;
        l.SpeedX = l.SpeedY = 0;
    }
    // Kept last, as the raft rules may start the ride again and use the state left by the steps
    // before.
    if (t == NpcType::Raft)
        s_raft(A);
}

// Runs after NPCSpecial, which may have changed the type, so the NPC is read afresh and no earlier
// traits are reused.
void s_afterSpecial(int A, float& speedFactor)
{
    if (s_stoppedGuard.lets(npcAt(A).Type))
        s_typeStops(A);
    NPC_t& m = npcAt(A);
    if (m.Type == NpcType::Stack && !m.Projectile)
    {
        // speedFactor belongs to the caller, so the slowdown stays visible there after the move.
        speedFactor = float(double(speedFactor) * 0.7);
        // The first two steps are slower still: 0.7 * 0.7 = 0.49 of the speed, then 0.7 once
        // Special2 has reached 2.
        if (m.Special2 < 2)
        {
            speedFactor = float(double(speedFactor) * 0.7);
            m.Special2 += 1;
        }
    }
    // A NPC told not to move still flies when thrown. Standing, it loses its walking speed but
    // keeps turning to the player, except for a sleeper with Special of 1 or more.
    if (m.DontMove && !m.Projectile && m.Type != NpcType::SwingingFaller)
    {
        m.Location.SpeedX = 0;
        if (!(m.Type == NpcType::Sleeper && m.Special >= 1))
            s_facePlayer(m);
    }
}

// Adds the speed to the position. The factor scales the horizontal part only, so a slowed NPC
// still falls at full rate.
void s_move(NPC_t& n, float speedFactor)
{
    Location_t& l = n.Location;
    const int t = n.Type;
    if (isOneOf<NpcType::ExitCard, NpcType::ExitOrb, NpcType::ExitOrb2, NpcType::FirePowerUp,
                NpcType::Conveyor>(t))
    {
        // These stay put until something has shifted them from the spawn point. FirePowerUp is
        // exempt and moves from there too.
        if (l.X == n.LoadedX && l.Y == n.LoadedY && t != NpcType::FirePowerUp)
            return;
        l.SpeedX *= 0.99;
        l.X += l.SpeedX;
        l.Y += l.SpeedY;
        // Unless it is a projectile, a sideways push lasts for a single step.
        if (!n.Projectile)
            l.SpeedX = 0;
        return;
    }
    // These are not moved by their speed here, even though BuriedItem has been given a walking
    // speed by s_defaultSpeed.
    if (NPCIsAFlindor(t) || t == NpcType::BuriedItem)
        return;
    l.X += l.SpeedX * double(speedFactor);
    l.Y += l.SpeedY;
}

// The types the projectile rules below name.
constexpr NpcTypeSet_t s_afterMoveTypes =
    npcTypes<NpcType::IceBlock, NpcType::Fireball, NpcType::MountFireball, NpcType::PlayerHammer,
             NpcType::IceBall, NpcType::SparklingShot, NpcType::Boomerang, NpcType::Cannon,
             NpcType::GroundCarrier, NpcType::HeavyBlock1, NpcType::HeavyBlock2, NpcType::HeavyBlock3,
             NpcType::HeavyBlock4, NpcType::QuakeBlock> |
    NpcTypeSet_t::span(NpcType::TankPart1, NpcType::TankPart6);
NpcTypeGuard_t s_afterMoveGuard("movement: the projectile rules after the move", s_afterMoveTypes);

// Corrects the projectile state from the type and the speed after the move, before SpecialNPC
// runs.
void s_afterMove(NPC_t& n, float G)
{
    const int t = n.Type;
    if (!s_afterMoveGuard.lets(t))
        return;
    if (t == NpcType::IceBlock && n.Special == 3)
        n.ConveyorSpeed = 0;
    if (isOneOf<NpcType::Fireball, NpcType::MountFireball, NpcType::PlayerHammer, NpcType::IceBall,
                NpcType::SparklingShot, NpcType::Boomerang>(t))
        n.Projectile = true;
    // Heavy objects are projectiles only while they fall faster than 20 G. The plain assignment
    // also clears the state when they land or slow down.
    if (isOneOf<NpcType::Cannon, NpcType::GroundCarrier, NpcType::HeavyBlock1, NpcType::HeavyBlock2,
                NpcType::HeavyBlock3, NpcType::HeavyBlock4>(t) ||
        (t >= NpcType::TankPart1 && t <= NpcType::TankPart6))
        n.Projectile = n.Location.SpeedY > double(G * 20.0f);
    // Must follow the rule above, which covers this type as well and would clear the state again.
    if (t == NpcType::TankPart1)
        n.Projectile = true;
    // Unlike the heavy objects, this one is only ever set here, so slowing down does not end the
    // state.
    if (t == NpcType::QuakeBlock && (n.Location.SpeedY > 2 || n.Location.SpeedY < -2))
        n.Projectile = true;
}

// The types the still-holding rules below name.
constexpr NpcTypeSet_t s_heldStillTypes =
    npcTypes<NpcType::SpatEgg, NpcType::ThrowableBlock, NpcType::ShakingPlatform1, NpcType::ShakingPlatform2,
             NpcType::Companion, NpcType::WaitingShotSpawner>;
NpcTypeGuard_t s_heldStillGuard("movement: the still-holding rules", s_heldStillTypes);

// Called after gravity and the fall limit, so setting SpeedY to 0 cancels the pull just added for
// this step.
void s_heldStill(NPC_t& n)
{
    Location_t& l = n.Location;
    // The egg flies level until its horizontal speed is gone, then becomes a projectile and falls
    // from the next step on.
    if (n.Type == NpcType::SpatEgg && !n.Projectile)
    {
        l.SpeedY = 0;
        if (l.SpeedX == 0)
            n.Projectile = true;
    }
    if ((n.Type == NpcType::ThrowableBlock || n.Type == NpcType::ShakingPlatform1 ||
         n.Type == NpcType::ShakingPlatform2) &&
        n.Special == 0)
        l.SpeedY = 0;
    // Also cancels the walking speed that Companion has just received as one of the default
    // walkers.
    if (n.Type == NpcType::Companion || n.Type == NpcType::WaitingShotSpawner)
        l.SpeedX = l.SpeedY = 0;
}

} // namespace

// Runs the whole movement step in a fixed order: horizontal speed, facing, default speed, gravity,
// limits, NPCSpecial, stops, the move, and SpecialNPC. Later stages overwrite what earlier ones
// set, so moving a call changes the result.
void NPCMovementLogic(int A, float& speedFactor)
{
    traceNPCPhase("NPCMovementLogic", A);
    const float G = Physics.NPCGravityNow;
    {
        // These references end with the block, as NPCSpecial may turn the NPC into something else;
        // the stages after it look the NPC up again.
        NPC_t& n = npcAt(A);
        Location_t& l = n.Location;
        // nothing up to the fall limit changes the type
        const NPCTraits_t& tr = npcphys::traitsOf(n);
        // the horizontal rules and the mount and facing rules change neither the
        // type nor Special, so the walking-rule choice holds for the default speed
        const bool byDefault = s_use_default_movement(n, tr);
        s_horizontal(n, tr, double(G), byDefault);

        // With Special 0 it hops whenever its vertical speed is 0 or it is on a slope, at 2.1, or
        // 1.1 when wet; gravity is added to that later in this step.
        if (NPCIsSkelb(n.Type))
        {
            if (n.Special == 0)
            {
                if (l.SpeedY == 0 || n.SlopeBlock > 0)
                    l.SpeedY = n.Wet != 0 ? -1.1 : -2.1;
            }
            else if (l.SpeedX > -3 && l.SpeedX < 3 && !n.Projectile)
                l.SpeedX = 3.0 * n.Direction;
        }

        // For the types listed, Direction does not follow the movement. For the others a speed of
        // 0 leaves it alone, so a stopped NPC keeps facing the same way.
        if (!isOneOf<NpcType::HeldCannon, NpcType::SpittingBoss, NpcType::ShakingPlatform1,
                     NpcType::CompanionCarrier, NpcType::Companion, NpcType::Vehicle, NpcType::Conveyor,
                     NpcType::TrackPlatform1, NpcType::TrackPlatform2, NpcType::TrackPlatform3,
                     NpcType::TrackPlatform4, NpcType::StationaryShooter1, NpcType::ShooterShot,
                     NpcType::LandingPlatform, NpcType::FallingPlatform, NpcType::VerticalBody,
                     NpcType::StationaryShooter2, NpcType::ShakingPlatform2>(n.Type))
        {
            if (l.SpeedX < 0)
                n.Direction = -1;
            else if (l.SpeedX > 0)
                n.Direction = 1;
        }

        // Comes after Direction has been taken from the speed, because the walking speed is built
        // from Direction.
        s_defaultSpeed(n, tr, byDefault);

        // Has to follow the default speed, which would otherwise set the stopped bomb walking
        // again.
        if (n.Type == NpcType::WalkingBomb && !n.Projectile && n.Special2 == 1)
            l.SpeedX = 0;

        s_vertical(n, tr, G);

        // Limits falling only; upward speeds are not capped, so strong jumps keep their height.
        // The two circlers are exempt.
        if (l.SpeedY >= 8 && n.Type != NpcType::FixedCircler && n.Type != NpcType::Circler)
            l.SpeedY = 8;

        if (s_heldStillGuard.lets(n.Type))
            s_heldStill(n);
    }

    NPCSpecial(A);
    // The stops come between NPCSpecial and the move, so they also cancel speed that the routine
    // has just set.
    s_afterSpecial(A, speedFactor);
    s_move(npcAt(A), speedFactor);
    s_afterMove(npcAt(A), G);
    SpecialNPC(A);

    // Done last, so the height is 24 at the end of the step whatever the routines before have set.
    if (npcAt(A).Type == NpcType::Saw)
        npcAt(A).Location.Height = 24;
}
