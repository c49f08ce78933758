// One free NPC against the solid world: the level's blocks, then the
// temporary blocks of NPCs and vehicles. For each touched block the contact
// side is found, bent by the per-type rules and the slopes, and acted on
// (floor, wall, ceiling, inside); moving ground carries the NPC along, lava
// and crushing hit it, and thrown NPCs bump the blocks they fly into.
#include <cmath>

#include "config/config.h"
#include "gameplay/sound.h"
#include "globals/globals.h"
#include "globals/npc_predicates.h"
#include "globals/npc_type_set.h"
#include "globals/npc_types.h"
#include "globals/physics.h"
#include "globals/type_tables.h"
#include "globals/vb6_round.h"
#include "layers/layers.h"
#include "mechanics/blocks.h"
#include "mechanics/collision.h"
#include "mechanics/effect.h"
#include "mechanics/layer_registry.h"
#include "npc/npc_behaviour.h"
#include "npc/npc_hit.h"
#include "npc/npc_physics.h"
#include "npc/npc_physics_util.h"
#include "npc/npc_rules.h"
#include "npc/npc_update.h"
#include "main/trees/tree_compare.h"
#include "main/trees/trees.h"
#include "Utils/maths.h"
#include "mechanics/block_types.h"

#if defined(__GNUC__) || defined(__clang__)
// Used on `s_contact`, which is entered just for blocks whose box meets the NPC's. Where neither
// compiler macro is defined it expands to nothing, and the choice is left to the compiler.
#define S_NOINLINE __attribute__((noinline))
#define S_INLINE __attribute__((always_inline)) inline
#else
#define S_NOINLINE
#define S_INLINE inline
#endif

using npcphys::isOneOf;
using npcphys::requestKill;

namespace
{

// What one block step gathers across the blocks it visits.
struct BlockStep_t
{
    // Kept beside the pointer because the hit, kill and query calls take an index.
    int A = 0;
    // NPC[A] and the block being visited, held as pointers: the compiler
    // keeps them in a register where an index would be range-checked and
    // recomputed after every store
    NPC_t* npc = nullptr;
    // Null until `s_contact` sets it for the block in hand; the rule functions read it without a
    // check, so they may run only from there.
    Block_t* block = nullptr;
    // The NPC's `SlopeBlock` as the previous step left it: a block index, 0 for none. The field
    // itself is cleared at the start of the step and filled again by `s_floorSlope`, so rules that
    // ask whether the NPC was on a slope before must read this copy.
    int oldSlope = 0;
    // The `ConveyorSpeed` left by the previous step. The field is reset to gather this step's
    // floors, while the collision tests still need the old speed.
    float oldBelt = 0;
    // Index of the first ceiling block met, 0 for none. The next one goes into `ceiling2`, and a
    // third overwrites the second. `s_ceilingAfter` later picks between the two.
    int ceiling1 = 0;
    int ceiling2 = 0;
    // Set when a ceiling slope has already chosen the NPC's X. `s_wall` then leaves X alone;
    // otherwise it would put the NPC flush with the block's box and undo the slope's placing. It
    // stays set for the rest of the step.
    bool ceilingSlope = false;
    // Tells the end of the step that a floor or wall was met. While it is false, the old belt
    // speed is carried on through the air. `s_inside` does not set it.
    bool touched = false;
    // Set by wall and inside contacts; it makes `s_conveyorShift` end with a carried speed of
    // zero.
    bool sideHit = false;
    // The X shift of the latest wall or inside contact. It is assigned, not added to, so an
    // earlier shift in the same step is replaced.
    float pushSum = 0;
    // Sum of the overlap widths of the floors that fed `ConveyorSpeed`. It is the divisor that
    // turns the gathered sum into an average, so whatever changes one must keep the other in step.
    float weight = 0;
    // False while the level's blocks are visited, true for the temporary blocks of NPCs and
    // vehicles.
    bool phase2 = false;
    // The three pointers lead to the caller's variables, so a floor found here is visible to the
    // caller at once, and a later block can still withdraw or replace it.
    double* floorY = nullptr;
    int* floorBlock = nullptr;
    float* floorSpeedY = nullptr;
};

const NPCTraits_t& s_traits(int type)
{
    // An out-of-range type reads row 0 instead of running past the table.
    return NPCTraits[type >= 0 && type <= maxNPCTypes ? type : 0];
}

// The NPC types some contact rule below names by number. The rules keep their
// own comparisons; a type none of them names (most NPCs of a level: walkers,
// shells, coins) passes each group of them with this one look-up.
constexpr NpcTypeSet_t s_namedTypes =
    NpcTypeSet_t::of<NpcType::PlayerHammer, NpcType::SparklingShot, NpcType::Boomerang,
                     NpcType::HoveringThrowerShot, NpcType::Raft, NpcType::LeapingBoss, NpcType::Fireball,
                     NpcType::IceBall, NpcType::MountFireball, NpcType::FallingCrusher,
                     NpcType::WaitingCrusher, NpcType::CrouchingBoss, NpcType::ShooterShot2, NpcType::Bomb,
                     NpcType::VineHead1, NpcType::VineHead2, NpcType::VineHead3, NpcType::GoalTape,
                     NpcType::MountContainer, NpcType::BareWalker3, NpcType::ShellKicker, NpcType::Saw,
                     NpcType::SparklingBlock, NpcType::IceBlock, NpcType::Bubble, NpcType::ChaserSpawn,
                     NpcType::DoorMaker, NpcType::Charge, NpcType::DashingSwimmer1, NpcType::DashingSwimmer2,
                     NpcType::ThrowableBlock, NpcType::GroundCarrier, NpcType::Cannon, NpcType::HeavyBlock1,
                     NpcType::HeavyBlock2, NpcType::HeavyBlock3, NpcType::HeavyBlock4>() |
    NpcTypeSet_t::span(NpcType::TankPart1, NpcType::TankPart6) |
    NpcTypeSet_t::span(NpcType::SurfaceCrawler1, NpcType::SurfaceCrawler3) | NpcTypeSets::flindor;

NpcTypeGuard_t s_namedGuard("block step: the named types' contact rules", s_namedTypes);

// A type outside the table's range takes every rule's own test.
bool s_named(int t)
{
    // The cast turns a negative type into a huge number, so one comparison covers both ends of the
    // range. Such a type must be caught before the guard is asked about it.
    return static_cast<unsigned>(t) > static_cast<unsigned>(maxNPCTypes) || s_namedGuard.lets(t);
}

bool s_isSlopeType(int blockType)
{
    // `BlockSlope` describes a sloped floor and `BlockSlope2` a sloped ceiling; a block with
    // either one counts.
    return BlockSlope[blockType] != 0 || BlockSlope2[blockType] != 0;
}

double s_cx(const Location_t& l)
{
    return l.X + l.Width / 2;
}

// The types that skip the pass by type (some only while thrown).
NpcTypeGuard_t
    s_skipGuard("block step: the types that skip it",
                NpcTypeSet_t::of<NpcType::SpatEgg, NpcType::Companion, NpcType::Vegetable, NpcType::Hammer,
                                 NpcType::BigBullet, NpcType::MountFireball, NpcType::Climber>() |
                    NpcTypeSet_t::span(NpcType::Vegetable1, NpcType::VegetableRandom));

// Every test below only reads, so the cheap ones go first.
bool s_skipsBlockPass(const NPC_t& n)
{
    const int t = n.Type;
    // A type without block collision still meets blocks while it is thrown.
    if (n->NoBlockCollision && !n.Projectile)
        return true;
    if (n.RiderPlayer != 0)
        return true;
    if (s_skipGuard.lets(t))
    {
        if ((t == NpcType::SpatEgg && n.Projectile) || t == NpcType::Companion)
            return true;
        // These types skip the pass just while thrown; lying still, they are stopped by blocks
        // like other NPCs.
        if ((t == NpcType::Vegetable || (t >= NpcType::Vegetable1 && t <= NpcType::VegetableRandom)) &&
            n.Projectile)
            return true;
        if (t == NpcType::Hammer || t == NpcType::BigBullet || t == NpcType::MountFireball ||
            t == NpcType::Climber)
            return true;
    }
    return n.Special == 2 && n->IsSwimmer();
}

// An ice block 620 melts into a coin, 621 turns into block 109.
void s_melt(int A, int B)
{
    // The projectile is used up first, with itself as the hitter. A block that turns into the
    // hurting type keeps its place and stays visible; the other kind is hidden and leaves a coin.
    NPCHit(A, 3, A);
    Block_t& b = Block[B];
    if (b.Type == BlockType::FireMeltsToHurt)
    {
        b.Type = BlockType::HurtAnySide;
        return;
    }
    b.Layer = 1;
    b.Hidden = true;
    // Has to follow the writes to `Layer` and `Hidden`, so that the lookup structures are brought
    // in line with the block's new state.
    syncLayersTrees_Block(B);
    const int C = spawnNPC();
    if (C == 0)
        return; // the array is full: the block melts without its coin
    NPC_t& c = NPC[C];
    c.Type = NpcType::Coin;
    c.Location.Width = 28;
    c.Location.Height = 32;
    // The coin is 28 wide, so an offset of 2 centres it in a block 32 wide: 2 + 28 + 2.
    c.Location.X = b.Location.X + 2;
    c.Location.Y = b.Location.Y;
    c.Active = true;
    c.LoadedType = NpcType::Coin;
    c.LoadedX = c.Location.X;
    c.LoadedY = c.Location.Y;
    c.TimeLeft = 100;
    // Called once the coin's box is complete, since the sync and the section check work from the
    // NPC as it stands at that moment.
    syncLayers_NPC(C);
    CheckSectionNPC(C);
}

// An NPC found inside a conveyor's block is put out to the nearer side.
void s_conveyorInside(const NPC_t& n, const Block_t& b, int& side)
{
    // Side 4 means the NPC is left of the block, side 2 that it is right of it. With the block's
    // centre at 116 and the NPC's at 110 the NPC goes out on the left; equal centres give the
    // right.
    if (b.TempNPCType == NpcType::Conveyor && side == 5)
        side = s_cx(b.Location) > s_cx(n.Location) ? 4 : 2;
}

// The per-type side rules from the row of types 58, 21, 67..70 on.
void s_typeSideRules(BlockStep_t& st, int B, int& side)
{
    // The rules run in order on one shared `side`, and 0 means the block is passed through. A
    // later rule sees what an earlier one decided, so moving a rule can change the outcome for
    // types that several of them name.
    const int A = st.A;
    NPC_t& n = *st.npc;
    Block_t& b = *st.block;
    const int t = n.Type;
    if (!s_named(t))
    {
        s_conveyorInside(n, b, side);
        return;
    }
    if (isOneOf<NpcType::GroundCarrier, NpcType::Cannon, NpcType::HeavyBlock1, NpcType::HeavyBlock2,
                NpcType::HeavyBlock3, NpcType::HeavyBlock4>(t) &&
        (b.TempPlayer != 0 || b.TempNPCType == NpcType::Vehicle))
    {
        // A heavy block meeting the temporary block of a player or vehicle turns back, and the
        // contact is dropped so that the wall handler does not also act on it.
        n.Location.SpeedX = -n.Location.SpeedX;
        side = 0;
    }
    if (t >= NpcType::TankPart1 && t <= NpcType::TankPart6 && side != 1)
        side = 0;
    if (t == NpcType::HoveringThrowerShot &&
        (b.TempNPCType == NpcType::HeldCannon || b.TempNPCType == NpcType::CompanionCarrier))
        side = 0;
    if (t == NpcType::Raft && st.phase2)
        side = 0;
    // With the configuration switch on, a moving raft (`Special` 1) is stopped by the side of a
    // full level block. Slopes, sizable blocks and top-only blocks do not stop it. Setting
    // `Special` to 3 also keeps this rule from firing again, as it asks for 1.
    if (t == NpcType::Raft && g_config.fix_skull_raft && !st.phase2 && n.Special == 1 &&
        (side == 2 || side == 4) && !s_isSlopeType(b.Type) && !BlockOnlyHitspot1[b.Type] &&
        !BlockIsSizable[b.Type] && (npcHasFloor(n) || n.Special2 >= 1))
    {
        SkullRideDone(A, b.Location);
        NPC[A].Special = 3;
    }
    if (t == NpcType::LeapingBoss)
    {
        const int s = n.Section;
        if (side != 1 && n.Special > 0)
        {
            // `level[s].Width` is used here as the section's right edge. With edges at 0 and 800,
            // blocks whose X lies from 48 to 720 are flown through, and nearer the borders the
            // leap ends instead. Setting `touched` keeps the end of the step from clearing
            // `Special` for want of a contact.
            if (s <= maxSections && b.Location.X >= level[s].X + 48 && b.Location.X <= level[s].Width - 80)
            {
                side = 0;
                st.touched = true;
            }
            else
                n.Special = 0;
        }
        // Runs after the rule above on purpose: that one may just have set `Special` to 0, and the
        // same ceiling contact can then start this state at once.
        if (side == 3 && n.Special <= 0 && n.Special4 == 3)
        {
            n.Frame = 10;
            n.Special3 = 21;
            n.Special = 1;
            n.Location.SpeedX = 0;
        }
    }
    if (t == NpcType::Fireball || t == NpcType::IceBall)
    {
        // The configuration decides which field holds the number compared with the filter blocks.
        // Number 3 passes the block type `CharacterFilter1` + 2, because the type offset plus 1
        // gives 3. The fifth filter is compared separately and works just with the switch on.
        const int owner = g_config.fix_char_pass_balls ? n.Variant : n.Special;
        if (b.Type >= BlockType::CharacterFilter1 && b.Type <= BlockType::CharacterFilter4 &&
            owner == b.Type - BlockType::CharacterFilter1 + 1)
            side = 0;
        if (b.Type == BlockType::CharacterFilter5 && g_config.fix_char_pass_balls && owner == 5)
            side = 0;
    }
    // Does not look at `side`, so a fireball let through by an earlier rule still melts the block.
    if ((t == NpcType::Fireball || t == NpcType::MountFireball) &&
        (b.Type == BlockType::FireMelts || b.Type == BlockType::FireMeltsToHurt))
        s_melt(A, B);
    if (t != NpcType::FallingCrusher && t != NpcType::WaitingCrusher)
        s_conveyorInside(n, b, side);
    if ((t == NpcType::FallingCrusher || t == NpcType::WaitingCrusher) && side != 1)
        side = 0;
    if ((t == NpcType::Fireball || t == NpcType::IceBall) && b.TempNPCType > 0 &&
        s_traits(b.TempNPCType).IsBonus())
        side = 0;
    // Found inside a block, the boss is treated as having hit a ceiling while `StateCode` is below
    // 5; from 5 on its removal is requested.
    if (t == NpcType::CrouchingBoss && side == 5)
    {
        if (n.StateCode < 5)
            side = 3;
        else
            requestKill(A, 3);
    }
}

// A plain contact (see s_isPlainContact) leaves out the tests it makes false.
template <bool plain> void s_sideRules(BlockStep_t& st, int B, int& side)
{
    const int A = st.A;
    NPC_t& n = *st.npc;
    Block_t& b = *st.block;
    const int t = n.Type;
    // In the plain version this is a constant false, so the compiler can drop the named rules
    // altogether. The plain version may be used just when `s_isPlainContact` held for this NPC and
    // block.
    const bool named = !plain && s_named(t);

    // These shots fly through blocks, breaking the one breakable statue type on the way.
    if (named && (t == NpcType::PlayerHammer || t == NpcType::SparklingShot || t == NpcType::Boomerang))
    {
        if (b.Type == BlockType::StatueBreakable)
            KillBlock(B, true);
        side = 0;
    }
    if (!plain && b.TempPlayer != 0)
    {
        // The temporary block of a player stops vehicles and fireballs, and not even those when
        // they are friendly.
        if ((!n->VehicleTrait && t != NpcType::Fireball) || n.Friendly)
            side = 0;
    }

    // One chain with a single outcome: a swimmer in state 2 and an invisible block both keep
    // nothing but the ceiling contact, and the correction from inside to top is tried when neither
    // applies. Splitting the chain would let an invisible block become a floor.
    if (n.Special == 2 && n->IsSwimmer())
    {
        if (side != 3)
            side = 0;
    }
    else if (!plain && b.Invis)
    {
        if (side != 3)
            side = 0;
    }
    else if (side == 5 && CheckHitSpot1(n.Location, b.Location))
        side = 1;

    // nothing above calls out for a type no rule names, so its type is still t
    if (named)
        s_typeSideRules(st, B, side);
    else if (!plain)
        s_conveyorInside(n, b, side);

    const bool sizable = !plain && BlockIsSizable[b.Type];
    const bool topOnly = !plain && BlockOnlyHitspot1[b.Type];
    // Sizable blocks are solid from above alone; the top-only types get the same treatment a few
    // lines down.
    if (sizable && side != 1)
        side = 0;
    if (named && !sizable && !topOnly && t == NpcType::ShooterShot2 && side > 0)
        requestKill(A, 4);
    if (sizable || topOnly)
    {
        if (side != 1)
            side = 0;
        // Falls through platforms unless `Special` is 1.
        if (named && side == 1 && NPCIsAFlindor(t) && n.Special != 1)
            side = 0;
        if (named && t == NpcType::ShooterShot2 && side == 1)
            requestKill(A, 4);
    }
    // Placed after the pass-through rules, so a platform the bomb flies through from below does
    // not set this value.
    if (named && t == NpcType::Bomb && n.Projectile && side != 0)
        n.Special = 1000;
    // A shadow NPC keeps its floors and passes through the rest. The exception is a thrown one
    // against a block with `Special` above 0, which still counts as a hit.
    if (n.Shadow && side != 1 && !(n.Projectile && b.Special > 0))
        side = 0;
    if (named && (t == NpcType::VineHead1 || t == NpcType::VineHead2 || t == NpcType::VineHead3) && side == 3)
        n.Special = 1;
}

void s_crawlerRules(NPC_t& c, const Block_t& b, int& side)
{
    c.Special5 = 0;
    // A crawler that overlaps the block's top by exactly 0.99 at the corner is not standing on it.
    // For a block ending at 132 that is a crawler at X 131.01. The comparison is exact, so it
    // relies on the crawler having been placed with this very offset; the next rule mirrors it for
    // the other corner.
    if (side == 1 && c.Special == 4 && b.Location.X + b.Location.Width == c.Location.X + 0.99)
        side = 0;
    if (side == 1 && c.Special == 2 && c.Location.X + c.Location.Width - 0.99 == b.Location.X)
        side = 0;
    // Stricter than the general rule, which would have kept the top contact of such a block.
    if (BlockIsSizable[b.Type] || BlockOnlyHitspot1[b.Type])
        side = 0;
    // On a sloped ceiling a crawler climbing in state 4 goes over to state 3, and its vertical
    // speed becomes horizontal speed with the sign turned. A top contact is read as a side
    // instead: 4 for state 2, and 2 for state 4.
    if (BlockSlope2[b.Type] != 0)
    {
        if (side == 3 && c.Special == 4 && c.Special2 == -1 && c.Location.X - 0.01 == b.Location.X)
        {
            c.Special = 3;
            c.Special2 = 1;
            c.Location.SpeedX = -c.Location.SpeedY;
        }
        if (side == 1)
            side = c.Special == 2 ? 4 : (c.Special == 4 ? 2 : 1);
    }
    if (c.Special == 3 && (side == 2 || side == 4))
        side = 0;
}

// The pair of fields a ceiling slope reads and writes back.
struct SlopePair_t
{
    double a = 0;
    double b = 0;
};

// Types differ in which fields hold these two values, some as doubles and some as integers.
// Reading them into one pair lets the slope code test them without knowing the type. The type
// lists must match those of `s_writePair`, or a value would come back into another field.
SlopePair_t s_readPair(const NPC_t& n)
{
    const int t = n.Type;
    if (isOneOf<NpcType::TrackPlatform1, NpcType::TrackPlatform2, NpcType::TrackPlatform3,
                NpcType::TrackPlatform4, NpcType::LandingPlatform, NpcType::Saw>(t))
        return {n.SpecialY, n.SpecialX};
    if (t == NpcType::WaitingShotSpawner)
        return {n.SpecialY, double(n.Special2)};
    if (isOneOf<NpcType::LeapingBoss, NpcType::CrouchingBoss, NpcType::GoalTape, NpcType::Swooper>(t))
        return {double(n.Special), n.SpecialY};
    return {double(n.Special), double(n.Special2)};
}

// The integer fields drop any fraction. Values that came from those fields are whole, as are the
// ones the slope code puts in, so they survive the trip.
void s_writePair(NPC_t& n, const SlopePair_t& p)
{
    const int t = n.Type;
    if (isOneOf<NpcType::TrackPlatform1, NpcType::TrackPlatform2, NpcType::TrackPlatform3,
                NpcType::TrackPlatform4, NpcType::LandingPlatform, NpcType::Saw>(t))
    {
        n.SpecialY = p.a;
        n.SpecialX = p.b;
    }
    else if (t == NpcType::WaitingShotSpawner)
    {
        n.SpecialY = p.a;
        n.Special2 = int32_t(p.b);
    }
    else if (isOneOf<NpcType::LeapingBoss, NpcType::CrouchingBoss, NpcType::GoalTape, NpcType::Swooper>(t))
    {
        n.Special = int32_t(p.a);
        n.SpecialY = p.b;
    }
    else
    {
        n.Special = int32_t(p.a);
        n.Special2 = int32_t(p.b);
    }
}

double s_clamp01(double v)
{
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}

void s_ceilingSlope(BlockStep_t& st, int& side)
{
    NPC_t& n = *st.npc;
    const Block_t& b = *st.block;
    const int slope = BlockSlope2[b.Type];
    const bool crawler3 =
        (n.Type >= NpcType::SurfaceCrawler1 && n.Type <= NpcType::SurfaceCrawler3) && n.Special == 3;
    // Applies when the block's top is above the NPC's top, or to a crawler in state 3. Otherwise
    // `side` stays as it was and the block acts like a straight one.
    if (!(b.Location.Y < n.Location.Y || crawler3))
        return;
    SlopePair_t pr = s_readPair(n);
    if (side == 5)
    {
        if (pr.a == 2 && pr.b == 1)
            pr = {3, 1};
        else if (pr.a == 4 && pr.b == 1)
            pr = {3, -1};
    }
    // The corner that meets the ceiling is the right one for slope 1 and the left one otherwise.
    // `tt` is the share of the height counted up from the block's bottom. For a 32 by 32 block at
    // Y 0 with slope 1 and the corner 8 in, 8/32 gives 0.25, `tt` is 0.75, and the surface lies at
    // 32 - 24 = 8.
    const double footX = slope == 1 ? n.Location.X + n.Location.Width : n.Location.X;
    double tt = (footX - b.Location.X) / b.Location.Width;
    if (slope > 0)
        tt = 1 - tt;
    tt = s_clamp01(tt);
    const double surface = b.Location.Y + b.Location.Height - b.Location.Height * tt;
    // The 0.1 is a tolerance: an NPC that just touches the surface is not pushed again.
    if (surface - 0.1 > n.Location.Y)
    {
        if (n.Type == NpcType::Fireball || n.Type == NpcType::Bullet || n.Type == NpcType::IceBall ||
            (n.Type == NpcType::IceBlock && n.Location.SpeedY < -2))
            NPCHit(st.A, 3, st.A);
        // Takes the NPC as walking when its vertical speed equals one step of gravity, or when it
        // is or was on a slope. Both values are rounded to six decimals first, as gravity goes
        // through a conversion to double and an exact comparison would be fragile.
        const bool walking = Maths::lRound(n.Location.SpeedY * 1000000) ==
                                 Maths::lRound(double(Physics.NPCGravityNow) * 1000000) ||
                             n.SlopeBlock != 0 || st.oldSlope != 0;
        if (walking)
        {
            if ((pr.a == 2 || pr.a == 4) && pr.b == -1)
            {
                // `pr.b` has to be set before `pr.a`, because its value depends on the old state:
                // (4, -1) becomes (3, 1), and (2, -1) becomes (3, -1).
                pr.b = pr.a == 4 ? 1 : -1;
                pr.a = 3;
            }
            // A walking NPC is moved sideways rather than pressed into the floor. `r` is how far
            // down the block its top is. In the example of a 32 by 32 block with slope 1, a top at
            // 8 gives 0.25 and puts the right corner 8 into the block, where the surface is also
            // 8.
            const double r = s_clamp01((n.Location.Y - b.Location.Y) / b.Location.Height);
            if (slope < 0)
                n.Location.X = b.Location.X + b.Location.Width - b.Location.Width * r;
            else
                n.Location.X = b.Location.X + b.Location.Width * r - n.Location.Width;
            st.ceilingSlope = true;
            // Reported as a wall against the direction of travel, so that `s_wall` turns the NPC
            // round; `ceilingSlope` keeps it from moving X as well.
            side = n.Location.SpeedX < 0 ? 2 : 4;
            s_writePair(n, pr);
            return;
        }
        n.Location.Y = surface;
        if (n.Type >= NpcType::SurfaceCrawler1 && n.Type <= NpcType::SurfaceCrawler3)
        {
            n.Location.Y += 1;
            // Forgets the ceilings noted so far, so that `s_ceilingAfter` does not move the
            // crawler away from the slope it was just set against.
            st.ceiling1 = st.ceiling2 = 0;
        }
        if (n.Location.SpeedY < -0.01)
            n.Location.SpeedY = b.Location.SpeedY - 0.01;
        if (NPCIsAFlindor(n.Type))
            n.Location.SpeedY += 2;
    }
    // Reached also when the NPC is inside the block's box but clear of the slope itself. The box
    // alone is no contact, so the later handlers must not see one.
    side = 0;
    s_writePair(n, pr);
}

void s_floorSlope(BlockStep_t& st, int B, int& side)
{
    const int A = st.A;
    NPC_t& n = *st.npc;
    const Block_t& b = *st.block;
    const int slope = BlockSlope[b.Type];
    Location_t& l = n.Location;
    const Location_t& k = b.Location;
    // The NPC has to overlap the slope across its width, and its feet may lie at most `SpeedY` + 4
    // below the slope's bottom edge. The allowance grows with the fall speed, as a faster NPC
    // sinks deeper in one step.
    if (!(k.Y + k.Height + l.SpeedY + 4 >= l.Y + l.Height && k.X + k.Width > l.X && k.X < l.X + l.Width))
    {
        side = 0;
        return;
    }
    // The supporting foot is the left one for slope 1, whose high end is on the left, and the
    // right one otherwise. `tt` is the drop from the block's top as a share of its height. For a
    // 32 by 32 block at Y 100 with slope -1 and the right foot 24 in, `tt` is 0.25 and the surface
    // is at 108.
    const double footX = slope == 1 ? l.X : l.X + l.Width;
    double tt = (footX - k.X) / k.Width;
    if (slope < 0)
        tt = 1 - tt;
    // A foot beyond the high end stays level with the block's top; without this the slope would be
    // continued upwards past the block.
    if (tt < 0)
        tt = 0;
    if (tt > 100)
        tt = 100;
    int& fb = *st.floorBlock;
    // A floor found earlier at another height is withdrawn, so that it does not hold the NPC off
    // the slope. Sizable floors are kept, and so are blocks whose top is level with the slope's.
    if (fb > 0 && !BlockIsSizable[Block[fb].Type] && Block[fb].Location.Y != k.Y)
    {
        fb = 0;
        *st.floorY = 0;
    }
    // Feet above the surface by more than 0.1 are still in the air, even though the boxes overlap.
    if (!(k.Y + k.Height * tt - l.Height - 0.1 <= l.Y))
    {
        side = 0;
        return;
    }
    if (n.Type == NpcType::QuakeBlock && l.SpeedY > 2)
        NPCHit(A, 4, A);
    if (n.Type >= NpcType::SurfaceCrawler1 && n.Type <= NpcType::SurfaceCrawler3 && n.Special == 3)
    {
        n.Special = 1;
        n.Special2 = -n.Special2;
    }
    if (n.Type == NpcType::Bullet || n.Type == NpcType::SpatEgg)
    {
        // These shots treat a slope as a wall. The value here just has to be nonzero: `s_wall`
        // then leaves X where it is.
        n.SlopeBlock = 1;
        side = l.SpeedX < 0 ? 2 : 4;
        return;
    }
    l.Y = k.Y + k.Height * tt - l.Height - 0.1;
    if (n->IsSwimmer())
        n.Flags.TurnAround = true;
    // Marks the NPC as placed by a slope for the rest of the step. Later blocks, `s_wall` and
    // `s_thrownLanding` then leave the matching coordinate alone.
    n.SlopeBlock = B;
    side = 1;
    // A slope at least as high as it is wide stops certain balls when they fly uphill; the side
    // handed on is the one they run into.
    const double steep = k.Height / k.Width;
    const bool uphill = (l.SpeedX > 0 && slope == -1) || (l.SpeedX < 0 && slope == 1);
    if (steep >= 1 && uphill &&
        ((n.Type == NpcType::Fireball && n.Special != 2 && n.Special != 3) ||
         (n.Type == NpcType::IceBall && n.Special == 5)))
        side = l.SpeedX < 0 ? 2 : 4;
    if (n->IsShell() || (n.Type == NpcType::ThrowableBlock && n.Special == 1) || n.Type == NpcType::IceBlock)
    {
        // A sliding object takes the vertical speed of the slope. Moving right at 6 up a 45 degree
        // slope (-1) gives -6, which is less than a fall speed of 0.4, so it is launched upwards.
        // Downhill gives +6, which is not less, and the contact stays a floor.
        const double s = l.SpeedX * steep * slope;
        if (s < l.SpeedY)
        {
            l.SpeedY = s;
            if (l.SpeedY > 0)
                l.SpeedY = 0;
            // Dropping the contact keeps the floor handler from catching the object it has just
            // launched. `SlopeBlock` still names this block, which the lava test in `s_contact`
            // relies on.
            side = 0;
        }
    }
}

template <bool plain> void s_slopes(BlockStep_t& st, int B, int& side)
{
    const Block_t& b = *st.block;
    // Ceiling before floor: the first may set `side` to 0, and the second then has nothing left to
    // do.
    if (!plain && BlockSlope2[b.Type] != 0 && side > 0)
        s_ceilingSlope(st, side);
    if (!plain && BlockSlope[b.Type] != 0 && side > 0)
        s_floorSlope(st, B, side);

    NPC_t& n = *st.npc;
    const bool named = !plain && s_named(n.Type);
    if (named && n.Type >= NpcType::SurfaceCrawler1 && n.Type <= NpcType::SurfaceCrawler3)
    {
        // A crawler in state 3 whose top is within 1 of the block's bottom, or below it, is
        // hanging from that block, so a side contact there is read as a ceiling.
        if (n.Special == 3 && (side == 2 || side == 4) &&
            n.Location.Y + 1 >= b.Location.Y + b.Location.Height)
            side = 3;
        if (st.phase2)
            side = 0;
    }
    const bool exempt = named && ((n.Type == NpcType::MountContainer && side == 1) ||
                                  (n.Type == NpcType::Fireball && b.TempNPCType == NpcType::IceBlock));
    // While standing on a slope, an NPC may graze the corner of a block above. Such an overlap of
    // less than 4 in height and less than 4 in width is dropped, which keeps it from being pushed
    // out sideways. It depends on the slope having been visited before this block.
    if (!exempt && side == 5 && n.SlopeBlock > 0 && n.Location.Y + 4 > b.Location.Y + b.Location.Height &&
        (n.Location.X + 4 > b.Location.X + b.Location.Width ||
         n.Location.X + n.Location.Width - 4 < b.Location.X))
        side = 0;
}

// Kick of an ice NPC standing for a temporary block.
void s_kickIce(int A, int B, int oldSlope, int& side)
{
    NPC_t& n = NPC[A];
    const int C = Block[B].TempNPC;
    if (C < 1 || C > numNPCs)
        return;
    const double sy = n.Location.SpeedY;
    // The kick needs the kicker on the ground: vertical speed zero or exactly one step of gravity,
    // or a slope under it now. Having been on a slope in the previous step also counts, unless the
    // ice is already thrown.
    if (sy != double(Physics.NPCGravityNow) && sy != 0 && n.SlopeBlock == 0 &&
        (oldSlope == 0 || NPC[C].Projectile))
        return;
    NPC[C].Special = 1;
    n.Special = 10;
    // The slot after the last player is handed over as the hitter, and its direction is set first
    // so that the hit can read which way the kick goes. The kicker also steps back by 1, and
    // dropping the contact keeps it from turning round at the block it kicked.
    Player[numPlayers + 1].Direction = n.Direction;
    n.Location.X -= n.Direction;
    NPCHit(C, 1, numPlayers + 1);
    side = 0;
}

void s_laterRules(BlockStep_t& st, int B, int& side)
{
    const int A = st.A;
    NPC_t& n = *st.npc;
    const Block_t& b = *st.block;
    const int t = n.Type;
    const int C = b.TempNPC;
    const bool cValid = C >= 1 && C <= numNPCs;
    const bool named = s_named(t);
    if (named)
    {
        if (t == NpcType::Fireball && b.TempNPCType == NpcType::IceBlock)
            side = 0;
        else
        {
            if (t == NpcType::MountContainer && side == 1 && n.Location.SpeedY > 2)
                n.Special2 = 1;
            if ((t == NpcType::BareWalker3 ||
                 (t == NpcType::ShellKicker && g_config.fix_npc55_kick_ice_blocks)) &&
                b.TempNPCType == NpcType::ThrowableBlock && (side == 2 || side == 4))
                s_kickIce(A, B, st.oldSlope, side);
        }
        if (t == NpcType::Saw && st.phase2)
            side = 0;
    }
    // A thrown NPC and the two named kinds hurt each other. The index is checked first because the
    // block may have no valid NPC behind it.
    if (n.Projectile && (b.TempNPCType == NpcType::KeptAwake || b.TempNPCType == NpcType::TremblingBody) &&
        cValid)
    {
        NPCHit(C, 3, A);
        NPCHit(A, 4, C);
    }
    if (!named)
        return;
    // A sliding ice block breaks on a wall. Against another ice block that one is hit too, sent
    // off with the opposite speed, and the combo goes up.
    if ((t == NpcType::SparklingBlock || t == NpcType::IceBlock) && (side == 2 || side == 4 || side == 5))
    {
        if (b.TempNPCType == NpcType::IceBlock && cValid)
        {
            NPCHit(C, 3, C);
            NPC[C].Location.SpeedX = -n.Location.SpeedX;
            n.ScoreCombo += 1;
        }
        NPCHit(A, 3, A);
    }
    // Ice that lands or hits a ceiling hard breaks, but just when it moves sideways slower than 80
    // percent of shell speed. Faster, it counts as sliding and lives on.
    const double kick = double(Physics.ShellSpeed * 0.8f);
    if (t == NpcType::IceBlock && (side == 1 || side == 3 || side == 5) && n.Location.SpeedX > -kick &&
        n.Location.SpeedX < kick && (n.Location.SpeedY > 5 || n.Location.SpeedY < -2))
        NPCHit(A, 3, A);
}

// Sides other than 1 to 4 are ignored; the caller turns an inside contact into one of these first.
void s_setCounter(PinchedInfo_t& pin, int side)
{
    if (side == 1)
        pin.Side1 = 2;
    else if (side == 2)
        pin.Side2 = 2;
    else if (side == 3)
        pin.Side3 = 2;
    else if (side == 4)
        pin.Side4 = 2;
}

// The contact counters, crushing and two landing hits. Returns true when it
// hit the NPC.
bool s_counters(BlockStep_t& st, int& side)
{
    const int A = st.A;
    NPC_t& n = *st.npc;
    const Block_t& b = *st.block;
    PinchedInfo_t& pin = n.Pinched;
    bool runCounters = true;
    bool runLandingHits = true;
    bool hit = false;
    if ((side == 2 || side == 4) && b.Location.SpeedX != 0)
        pin.Moving = 2;
    // A vertically moving block touched on neither top nor bottom is left out for an NPC whose
    // `TimeLeft` has run down to 1 or less; then the counters and the landing hits below are both
    // skipped.
    if (b.Location.SpeedY != 0)
    {
        if (side == 1 || side == 3)
            pin.Moving = 2;
        else if (n.TimeLeft <= 1)
            runCounters = runLandingHits = false;
    }
    if (runCounters && n.TimeLeft > 1)
    {
        if (side >= 1 && side <= 4)
            s_setCounter(pin, side);
        else if (side == 5)
        {
            // An inside contact is counted for the axis on which the centres lie further apart.
            // With 10 across and 14 down and the block below, it counts as a floor. A tie goes to
            // the horizontal axis.
            const double dx = std::abs(s_cx(b.Location) - s_cx(n.Location));
            const double bcy = b.Location.Y + b.Location.Height / 2,
                         ncy = n.Location.Y + n.Location.Height / 2;
            const double dy = std::abs(bcy - ncy);
            int axisSide;
            if (bcy > ncy && dy > dx)
                axisSide = 1;
            else if (bcy < ncy && dy > dx)
                axisSide = 3;
            else
                axisSide = s_cx(b.Location) > s_cx(n.Location) ? 4 : 2;
            s_setCounter(pin, axisSide);
            if (b.Location.SpeedX != 0 && (axisSide == 2 || axisSide == 4))
                pin.Moving = 2;
            if (b.Location.SpeedY != 0 && (axisSide == 1 || axisSide == 3))
                pin.Moving = 2;
        }
        // Crushing takes two opposite sides and something that moved. Standing between two resting
        // walls sets both counters but leaves `Moving` at 0, so nothing happens.
        if (pin.Moving != 0 && ((pin.Side1 != 0 && pin.Side3 != 0) || (pin.Side2 != 0 && pin.Side4 != 0)))
        {
            // The damage is raised by 10000 and capped at 16000, and the hit pause is cleared so
            // that it does not hold off the hit. NPC 0 is the hitter, which is why its combo is
            // reset just before.
            n.Damage = std::min(16000, n.Damage + 10000);
            n.NoHitTimer = 0;
            NPC[0].ScoreCombo = 0;
            NPCHit(A, 3, 0);
            hit = true;
            // Wall, ceiling and inside handlers are kept off an NPC that was just crushed; a floor
            // contact remains.
            if (side >= 2)
                side = 0;
        }
    }
    if (!runLandingHits)
        return hit;
    NPC_t& m = *st.npc;
    if (side == 1 && m.Type == NpcType::QuakeBlock && m.Location.SpeedY > 2)
    {
        NPCHit(A, 4, A);
        hit = true;
    }
    if (side == 1 && m.Type == NpcType::Stack && b.TempNPCType == NpcType::Stack && b.TempNPC >= 1 &&
        b.TempNPC <= numNPCs && NPC[b.TempNPC].Type == NpcType::Stack)
    {
        NPC[b.TempNPC].Special = -3;
        m.Special2 = 0;
    }
    return hit;
}

// A contact still plain (see s_isPlainContact, and nothing called out since)
// leaves out the tests that makes false.
template <bool plain> void s_projectileRules(BlockStep_t& st, const Block_t& b, int& side, bool& skipHandlers)
{
    const int A = st.A;
    NPC_t& n = *st.npc;
    const int t = n.Type;
    // The rules below name types, so for an unnamed type neither `side` nor `skipHandlers`
    // changes.
    if (plain || !s_named(t))
        return;
    bool skip265 = false;
    if ((t == NpcType::Fireball || t == NpcType::IceBall) && n.Special == 5)
    {
        if (side >= 1)
            NPCHit(A, 3, A);
        else
            skip265 = true;
    }
    if (t == NpcType::IceBall && !skip265 && side > 1)
        NPCHit(A, 3, A);
    // Bursts on contact whatever the side, even when earlier rules set it to 0; sizable blocks are
    // the exception.
    if (t == NpcType::Bubble && !BlockIsSizable[b.Type])
        NPCHit(A, 3, A);
    if (t == NpcType::ChaserSpawn && side == 1)
        n.Special = 1;
    if (t == NpcType::DoorMaker && side == 1)
    {
        n.Special3 = 1;
        n.Projectile = false;
    }
    if (t == NpcType::Charge)
    {
        // Flying through a block leaves the noted floor alone too, because the comparison of
        // floors is skipped together with the handlers.
        if (side == 0)
            skipHandlers = true;
        else
            NPCHit(A, 3, A);
    }
}

// The carried speed a floor block contributes.
template <bool plain> void s_conveyorContribution(BlockStep_t& st, const Block_t& b)
{
    NPC_t& n = *st.npc;
    // A track platform throws away what earlier floors contributed, sum and weight together, so
    // the NPC moves with the platform rather than with an average.
    if (!plain && b.TempNPC > 0 && b.TempNPCType >= NpcType::TrackPlatform1 &&
        b.TempNPCType <= NpcType::TrackPlatform4)
    {
        n.ConveyorSpeed = 0;
        st.weight = 0;
    }
    // `w` is the shared width plus 0.02. With the NPC from 20 to 52 and the block from 32 to 64 it
    // is 20.02. The small excess keeps the weight above zero when the edges just meet.
    const double left = std::max(b.Location.X, n.Location.X) - 0.01;
    const float w =
        float(std::min(b.Location.X + b.Location.Width, n.Location.X + n.Location.Width) - left + 0.01);
    // A player's temporary block adds neither speed nor weight, so it does not thin out the
    // average of the other floors.
    if (!plain && b.TempPlayer != 0)
        return;
    // Speeds are summed by width and divided later. An NPC half on a belt of speed 2 and half on
    // still ground ends up with about 1. For an NPC's block the speed is also scaled by that
    // type's `Speed` trait.
    if (plain || b.TempNPCType < 1)
        n.ConveyorSpeed += float(b.Location.SpeedX) * w;
    else
        n.ConveyorSpeed += (float(b.Location.SpeedX) * w) * s_traits(b.TempNPCType).Speed;
    st.weight += w;
}

bool s_playerStandsOn(int A)
{
    for (int p = 1; p <= numPlayers; ++p)
        if (Player[p].StandingOnNPC == A)
            return true;
    return false;
}

void s_thrownLanding(BlockStep_t& st, const Block_t& b, double& savedFloorY)
{
    const int A = st.A;
    NPC_t& n = *st.npc;
    Location_t& l = n.Location;
    const int t = n.Type;
    const bool onSlope = n.SlopeBlock != 0;
    // Ends a bounce: the NPC is put on top of the block unless a slope already placed it, and both
    // floor heights are cleared so that no old height is compared or handed on. The floor block's
    // index is kept.
    auto place = [&]()
    {
        if (!onSlope)
            l.Y = b.Location.Y - l.Height - 0.01;
        *st.floorY = 0;
        savedFloorY = 0;
    };
    if (t == NpcType::Fireball)
    {
        l.SpeedY = b.Location.SpeedY - (n.Special == 4 ? 3 : 5);
        place();
        return;
    }
    if (t == NpcType::IceBall)
    {
        l.SpeedY = b.Location.SpeedY - 7;
        place();
        if (!b.Slippery)
        {
            // On ground that is not slippery the third bounce ends the ball; slippery blocks do
            // not count.
            n.Special5 += 1;
            if (n.Special5 > 2)
                NPCHit(A, 3, A);
        }
        return;
    }
    // These stay thrown and do not bounce.
    if (t >= NpcType::BareWalker1 && t <= NpcType::BareWalker4)
        return;
    // Bounces when asked to by the flag or when landing faster than 5.8. Two types have lower
    // limits: a fall speed above 2, or a sideways speed beyond 1.
    const bool bounce = n.Flags2.BounceOnLand || l.SpeedY > 5.8 ||
                        ((t == NpcType::HeldCannon || t == NpcType::CompanionCarrier) &&
                         (l.SpeedY > 2 || l.SpeedX < -1 || l.SpeedX > 1));
    if (bounce)
    {
        n.Flags2.BounceOnLand = false;
        if (n->IsShell() || (t == NpcType::ThrowableBlock && n.Special == 1) || t == NpcType::IceBlock)
        {
            if (!onSlope)
                l.SpeedY = -0.5 * l.SpeedY;
            // A shell that carries a player does not bounce, so the rider is not thrown about.
            if (s_playerStandsOn(A))
                l.SpeedY = 0;
        }
        else if (isOneOf<NpcType::GroundCarrier, NpcType::Cannon, NpcType::HeavyBlock1, NpcType::HeavyBlock2,
                         NpcType::HeavyBlock3, NpcType::HeavyBlock4>(t) ||
                 (t >= NpcType::TankPart1 && t <= NpcType::TankPart6))
            l.SpeedY = 0;
        else if (t == NpcType::LeapingBoss || t == NpcType::MountContainer)
        {
            n.Projectile = false;
            l.SpeedY = 0;
        }
        else
            l.SpeedY = -0.6 * l.SpeedY;
        // An ordinary NPC keeps 60 percent of its speed: landing at 6 sends it up at 3.6.
        // `Projectile` stays set, and the landing that no longer bounces clears it further down.
        place();
        return;
    }
    if (t == NpcType::TankPart1 || t == NpcType::Bullet)
        return;
    if (n->PlayerBlock)
    {
        // A type that blocks players stays thrown while it slides or still overlaps a player. With
        // the configuration switch, a player with `Mount` 2 does not count for vehicles.
        if (l.SpeedX != 0)
            return;
        for (int p = 1; p <= numPlayers; ++p)
        {
            const Player_t& pl = Player[p];
            if (g_config.fix_vehicle_item_loss && n->VehicleTrait && pl.Mount == 2)
                continue;
            if (CheckCollision(l, pl.Location))
                return;
        }
        n.Projectile = false;
        return;
    }
    if (t == NpcType::CarriableEnemy4)
    {
        if (l.SpeedX > -0.1 && l.SpeedX < 0.1)
            n.Projectile = false;
        return;
    }
    // Shells and the like stop being thrown when they lie completely still; the enemy above allows
    // a remainder of 0.1.
    if (n->IsShell() || t == NpcType::HoveringThrowerShot || (t == NpcType::ThrowableBlock && n.Special == 1))
    {
        if (l.SpeedX == 0)
            n.Projectile = false;
        return;
    }
    n.Projectile = false;
}

template <bool plain> void s_floor(BlockStep_t& st, int B, double& savedFloorY)
{
    const int A = st.A;
    NPC_t& n = *st.npc;
    const Block_t& b = *st.block;
    Location_t& l = n.Location;
    const int t = n.Type;
    const bool named = !plain && s_named(t);

    if (named)
    {
        if ((t == NpcType::Fireball || t == NpcType::IceBall) && l.SpeedX == 0)
            NPCHit(A, 4, A);
        if (t == NpcType::GoalTape)
            n.Special = 1;
        if (t == NpcType::DashingSwimmer1 || t == NpcType::DashingSwimmer2)
            n.Special4 = 1;
    }

    // A rising floor is reported as 0; just the speed of a sinking one is passed on.
    const float floorSpeedY = float(b.Location.SpeedY);
    *st.floorSpeedY = floorSpeedY < 0 ? 0 : floorSpeedY;

    const int C = b.TempNPC;
    // The NPC and the one under it keep each other awake: the lower timer is raised to one less
    // than the higher, so 100 over 40 becomes 100 over 99. Conveyors and track platforms are left
    // out.
    if (C > 0 && C <= numNPCs &&
        !isOneOf<NpcType::Conveyor, NpcType::TrackPlatform1, NpcType::TrackPlatform2, NpcType::TrackPlatform3,
                 NpcType::TrackPlatform4>(NPC[C].Type))
    {
        if (NPC[C].TimeLeft < n.TimeLeft - 1)
            NPC[C].TimeLeft = n.TimeLeft - 1;
        else if (n.TimeLeft < NPC[C].TimeLeft - 1)
            n.TimeLeft = NPC[C].TimeLeft - 1;
    }

    if (named)
    {
        if (t == NpcType::ThrowableBlock && n.Special == 1 && l.SpeedX == 0 && l.SpeedY > 7.95)
            NPCHit(A, 4, A);
        if (t == NpcType::FallingCrusher || t == NpcType::WaitingCrusher)
            n.Special = 2;
        if (isOneOf<NpcType::GroundCarrier, NpcType::Cannon, NpcType::HeavyBlock1, NpcType::HeavyBlock2,
                    NpcType::HeavyBlock3, NpcType::HeavyBlock4>(t) &&
            l.SpeedY > double(Physics.NPCGravityNow * 20.0f))
            PlaySoundSpatial(Sfx::Pound, l);
        if (t == NpcType::TankPart1 && l.SpeedY > double(Physics.NPCGravityNow * 10.0f))
            PlaySoundSpatial(Sfx::Pound, l);
    }

    // The effects above happen on contact, but the block becomes the floor just when this test
    // agrees or the NPC is wider than 32. The old belt speed is passed in because the NPC was
    // carried by it.
    if (!(WalkingCollision3(l, b.Location, st.oldBelt) || l.Width > 32))
        return;
    *st.floorBlock = B;
    *st.floorY = b.Location.Y - l.Height - 0.01;
    // A sinking platform is followed by its speed for this step, so the NPC does not hang in the
    // air behind it.
    if (!plain && b.TempNPCType >= NpcType::TrackPlatform1 && b.TempNPCType <= NpcType::TrackPlatform4 &&
        b.Location.SpeedY > 0)
        *st.floorY += b.Location.SpeedY;

    s_conveyorContribution<plain>(st, b);
    st.touched = true;

    if (*st.floorBlock != B)
        return;
    if (named && t == NpcType::HoveringThrowerShot && l.SpeedY > 2)
    {
        // Falling at 4 onto a resting block gives -2.8. The floor is then withdrawn, since the
        // shot leaves it again at once.
        l.SpeedY = -0.7 * l.SpeedY + b.Location.SpeedY;
        if (n.SlopeBlock == 0)
            l.Y = b.Location.Y - l.Height - 0.01;
        *st.floorY = 0;
        *st.floorBlock = 0;
    }
    if (!plain && b.TempPlayer != 0 &&
        ((n->VehicleTrait && !n.Projectile) || (n->IsShell() && l.SpeedX == 0)))
    {
        // Links the vehicle or resting shell to the player under it. `RiderPlayer` makes the next
        // block pass skip this NPC altogether.
        n.RiderOffsetY = b.TempOffsetY + vb6Round(l.Height);
        n.RiderPlayer = b.TempPlayer;
    }
    if (n.Projectile)
        s_thrownLanding(st, b, savedFloorY);
}

void s_wall(BlockStep_t& st, int side)
{
    const int A = st.A;
    NPC_t& n = *st.npc;
    const Block_t& b = *st.block;
    Location_t& l = n.Location;
    const int t = n.Type;
    // Walking left up a slope whose high end is on the left, the NPC runs into the block that
    // continues the ground. When that block's top is level with the slope's, for example both at Y
    // 320, it is no wall, and the NPC may walk onto it.
    if (side == 2 && st.oldSlope > 0 && st.oldSlope <= numBlock && BlockSlope[Block[st.oldSlope].Type] == 1 &&
        Block[st.oldSlope].Location.Y == b.Location.Y)
        return;
    if (t == NpcType::LeapingBoss)
        l.SpeedX = 0;
    const double before = l.X;
    // In this state a fireball turns back from the first wall; `Special2` remembers it, and the
    // second wall ends it.
    if (t == NpcType::Fireball && n.Special == 3)
    {
        if (n.Special2 != 0)
            NPCHit(A, 4, A);
        else
        {
            n.Special2 = 1;
            l.SpeedX = -l.SpeedX;
        }
    }
    else if (t == NpcType::Fireball || t == NpcType::SpatEgg)
        NPCHit(A, 4, A);
    if (t == NpcType::ThrowableBlock && n.Special == 1)
        NPCHit(A, 4, A);
    // X is set flush with the block plus a gap of 0.01. That would tear an NPC off a slope, so one
    // placed by a floor or ceiling slope keeps its X.
    if (n.SlopeBlock == 0 && !st.ceilingSlope)
        l.X = side == 2 ? b.Location.X + b.Location.Width + 0.01 : b.Location.X - l.Width - 0.01;
    if (t != NpcType::Fireball && t != NpcType::TankPart1 && t != NpcType::Bullet)
        n.Flags.TurnAround = true;
    if (NPCIsAFlindor(t))
        l.SpeedX += -b.Location.SpeedX * 1.2;
    if (n->IsShell())
        l.SpeedX = -l.SpeedX;
    // Measured after the move, so it is 0 when a slope kept X in place.
    st.pushSum = float(l.X - before);
    st.sideHit = true;
    st.touched = true;
}

void s_ceiling(BlockStep_t& st, int B)
{
    const int A = st.A;
    NPC_t& n = *st.npc;
    const Block_t& b = *st.block;
    if (n.Type == NpcType::ThrowableBlock && n.Special == 1)
        NPCHit(A, 4, A);
    if (n.Type == NpcType::CrouchingBoss)
        n.Special3 = 0;
    // The ceiling is just noted here. Moving the NPC down at once would disturb the contacts of
    // blocks still to come, so `s_ceilingAfter` does it after both phases. The type below is the
    // exception and is moved now.
    if (st.ceiling1 == 0)
        st.ceiling1 = B;
    else
        st.ceiling2 = B;
    if (NPCIsAFlindor(n.Type))
    {
        n.Location.SpeedY = b.Location.SpeedY + 2;
        n.Location.Y = b.Location.Y + b.Location.Height + 0.1;
    }
}

void s_inside(BlockStep_t& st)
{
    const int A = st.A;
    NPC_t& n = *st.npc;
    const Block_t& b = *st.block;
    Location_t& l = n.Location;
    const int t = n.Type;
    if (t == NpcType::Fireball || t == NpcType::SpatEgg)
        NPCHit(A, 4, A);
    if (t == NpcType::LeapingBoss)
        l.SpeedX = 0;
    n.Flags.Blocked = true;
    // From `StateCode` 5 on, an NPC stuck in a block is pushed off at half shell speed and then
    // thrown, hit or removed, according to its type. The listed types and bonuses are spared and
    // are moved out below like the rest.
    if (n.StateCode > 4 && !n->IsBonus() &&
        !isOneOf<NpcType::LiftingItem, NpcType::LiftingShooter, NpcType::Boot2, NpcType::Cannon,
                 NpcType::HeldCannon, NpcType::Spring, NpcType::PacingThrower, NpcType::Key,
                 NpcType::CoinSwitch, NpcType::Boot1, NpcType::Boot3, NpcType::CompanionCarrier,
                 NpcType::Bomb, NpcType::PushableEnemy, NpcType::SurfShell, NpcType::QuakeBlock,
                 NpcType::CarriableItem1, NpcType::CarriableItem2, NpcType::CarriableItem3,
                 NpcType::CarriableItem4>(t))
    {
        l.SpeedX = double(Physics.ShellSpeed * 0.5f) * n.Direction;
        if (t == NpcType::Vegetable || (t >= NpcType::Vegetable1 && t <= NpcType::VegetableRandom))
            n.Projectile = true;
        else if (t == NpcType::WalkingBomb)
            NPCHit(A, 4, A);
        else if (t == NpcType::Charge)
            NPCHit(A, 3, A);
        else
        {
            NewEffect(EffectType::Stomp, l);
            requestKill(A, 3);
        }
        st.sideHit = true;
        return;
    }
    if (t == NpcType::HoveringThrowerShot)
        return;
    // A solid NPC inside another NPC's block is not shifted, though it does lose its carried speed
    // through `sideHit`.
    if (n->NpcBlock && st.phase2)
    {
        st.sideHit = true;
        return;
    }
    if (b.TempNPCType != NpcType::Conveyor)
    {
        const double before = l.X;
        // Out to the nearer side, judged by the centres; a conveyor's block moves nobody here.
        if (s_cx(b.Location) > s_cx(l))
            l.X = b.Location.X - l.Width - 0.01;
        else
            l.X = b.Location.X + b.Location.Width + 0.01;
        st.pushSum = float(l.X - before);
        if (t == NpcType::CrouchingBoss)
        {
            l.SpeedY = 0;
            l.Y = b.Location.Y - l.Height - 0.01;
        }
        if (t != NpcType::Fireball && t != NpcType::TankPart1 && t != NpcType::IceBall)
            n.Flags.TurnAround = true;
        if (n->IsShell())
        {
            // Turns the shell just when it moves towards the block. One already leaving would
            // otherwise be sent back in.
            const bool intoBlock = s_cx(b.Location) > s_cx(l) ? l.SpeedX > 0 : l.SpeedX < 0;
            if (intoBlock)
                l.SpeedX = -l.SpeedX;
        }
    }
    st.sideHit = true;
}

// A thrown NPC bumps a block it flew into from the side. Returns true when the
// rest of the phase is skipped.
bool s_sideBump(BlockStep_t& st, int B, int side)
{
    const int A = st.A;
    NPC_t& n = *st.npc;
    // Uses the side left over by the handlers, so a contact dropped by a rule or by crushing bumps
    // nothing. Balls and heavy blocks are excepted.
    if (!n.Projectile ||
        isOneOf<NpcType::Fireball, NpcType::IceBall, NpcType::GroundCarrier, NpcType::Cannon,
                NpcType::HeavyBlock1, NpcType::HeavyBlock2, NpcType::HeavyBlock3, NpcType::HeavyBlock4>(
            n.Type) ||
        !(side == 2 || side == 4 || side == 5))
        return false;
    BlockHit(B, false, 0);
    PlaySoundSpatial(Sfx::Bump, NPC[A].Location);
    NPC_t& m = NPC[A];
    if (m.Type == NpcType::Bullet)
    {
        // The bullet bounces off, takes a hit and strikes the block hard; returning true ends the
        // visit of further blocks, so it hits a single one.
        m.Location.SpeedX = -m.Location.SpeedX;
        NPCHit(A, 4, A);
        BlockHitHard(B);
        return true;
    }
    if (m->IsShell() || (m.Type == NpcType::ThrowableBlock && m.Special == 1) || m.Type == NpcType::IceBlock)
    {
        BlockHitHard(B);
        // The block is read again after the hard hit, so its type as it is now decides whether the
        // NPC's timer is filled up.
        if (isOneOf<4, 188, 60, 90>(Block[B].Type))
            NPC[A].TimeLeft = Physics.NPCActiveFrames;
    }
    return false;
}

// A contact none of the side, slope, lava and later rules can act on but for
// their plain tests: a type no rule names against a block that stands for no
// NPC or player, is visible, and whose type has no slope, size, top-only or
// lava trait. Reads only.
bool s_isPlainContact(const NPC_t& n, const Block_t& b)
{
    if (b.TempNPCType != 0 || b.TempPlayer != 0 || b.Invis || s_named(n.Type))
        return false;
    const int bt = b.Type;
    if (static_cast<unsigned>(bt) > static_cast<unsigned>(BlockContactTraits.hi))
        return false; // the rules' own look-ups report the bad type
    return BlockContactTraits.data()[bt] == 0;
}

// A block whose box meets the NPC's. Returns true when the phase ends here.
// Kept out of line so that the blocks that miss skip its long prologue.
S_NOINLINE bool s_contact(BlockStep_t& st, int B)
{
    const int A = st.A;
    NPC_t& n = *st.npc;
    Block_t& b = Block[B];
    st.block = &b;

    // kept: the switch marker holds a block type, so it is compared with the
    // block's type (not with its index)
    if (B == n.TempBlock || (n.SwitchBlock > 0 && b.Type == n.SwitchBlock))
        return false;
    // the early ends only return, so their order does not matter: the level's
    // blocks (no NPC behind them) pass the NPC-block tests with one
    if (BlockNoClipping[b.Type] || b.Hidden)
        return false;

    // -1 stands for not decided yet, as 0 already means no contact.
    int side = -1;
    if (b.TempNPCType > 0)
    {
        if (n.Projectile)
        {
            const NPCTraits_t& bt = s_traits(b.TempNPCType);
            // A thrown NPC flies through the block of an NPC that is solid just for players
            // standing on it.
            if (bt.PlayerBlockTop && !bt.NpcBlockTop && !bt.NpcBlock)
                return false;
        }
        if (b.TempNPCType == NpcType::TankPart1 && !n->NoBlockCollision && n.Type != NpcType::Bullet)
            NPCHitBy(A, 8, HitParty_t::none());
        // read afresh: the hit may have changed the block
        if (b.TempNPCType > 0 && b.TempNPCType != NpcType::Conveyor)
        {
            const NPCTraits_t& bt = s_traits(b.TempNPCType);
            if (bt.NpcBlock || bt.NpcBlockTop || bt.PlayerBlockTop)
                side = NPCFindCollision(n.Location, b.Location);
        }
    }
    // The belt-aware test covers the level's blocks, conveyors and NPC blocks without one of the
    // three solid traits.
    if (side < 0)
        side = FindCollisionBelt(n.Location, b.Location, st.oldBelt);
    // A swimmer out of water in these states drops through the world.
    if (n.StateCode >= 9 && n.Wet == 0 && n->IsSwimmer())
        side = 0;

    // nothing from here to the later rules calls out for a plain contact, so
    // what made it plain still holds there
    const bool plain = s_isPlainContact(n, b);
    if (plain)
        s_sideRules<true>(st, B, side);
    else
        s_sideRules<false>(st, B, side);

    if (!plain && s_named(n.Type))
    {
        if (n.Type == NpcType::GoalTape && st.phase2)
            side = 0;
        if (n.Type >= NpcType::SurfaceCrawler1 && n.Type <= NpcType::SurfaceCrawler3)
            s_crawlerRules(n, b, side);
    }

    if (plain)
        s_slopes<true>(st, B, side);
    else
        s_slopes<false>(st, B, side);

    if (!plain)
    {
        // The second test is needed for slopes: `s_floorSlope` may have launched a shell and set
        // `side` to 0 although it touched the lava. `SlopeBlock` still tells.
        if (BlockKills[b.Type] && (side >= 1 || B == n.SlopeBlock))
            NPCHit(A, 6, B);
        s_laterRules(st, B, side);
    }

    bool quiet = true; // nothing has hit the NPC since the plain test
    if (n->IsCoin() && n.Special == 0 && side > 0)
    {
        NPCHit(A, 3, A);
        quiet = false;
    }

    if (s_counters(st, side))
        quiet = false;

    // A hit may have changed the NPC's type or state, so the shortened versions are used just when
    // nothing hit it since the plain test.
    const bool stillPlain = plain && quiet;
    bool skipHandlers = false;
    if (stillPlain)
        s_projectileRules<true>(st, b, side, skipHandlers);
    else
        s_projectileRules<false>(st, b, side, skipHandlers);

    // The floor before this block's handler runs. If the handler puts another in its place, the
    // comparison below gets both and can choose between them.
    const int savedFloorBlock = *st.floorBlock;
    double savedFloorY = *st.floorY;
    if (!skipHandlers)
    {
        if (side == 1)
        {
            if (stillPlain)
                s_floor<true>(st, B, savedFloorY);
            else
                s_floor<false>(st, B, savedFloorY);
        }
        else if (side == 2 || side == 4)
            s_wall(st, side);
        else if (side == 3)
            s_ceiling(st, B);
        else if (side == 5)
            s_inside(st);

        if (g_config.fix_npc_downward_clip && *st.floorBlock != savedFloorBlock)
        {
            int flag = 0;
            int saved = savedFloorBlock;
            CompareNpcWalkBlock(*st.floorBlock, saved, *st.floorY, savedFloorY, flag, n);
        }
    }

    return s_sideBump(st, B, side);
}

// One block of a phase. Returns true when the phase ends here. Most blocks
// the query offers miss the NPC's box: they are told apart here, before the
// contact step's long list of rules.
S_INLINE bool s_block(BlockStep_t& st, int B)
{
    if (B < 1 || B > numBlock)
        return false;
    const NPC_t& n = *st.npc;
    const Block_t& b = Block[B];
    // In X order a block that starts beyond the NPC's right edge means the following ones do too,
    // so the phase can end. Phase 2 is visited in that order; phase 1 relies on `BlocksSorted`.
    // While `VornSwitchTime` runs, the block is skipped and the search goes on.
    if (b.Location.X > n.Location.X + n.Location.Width)
        return (st.phase2 || BlocksSorted) && VornSwitchTime == 0;
    // Edges that just touch count as meeting; the contact step decides what becomes of them.
    if (!(b.Location.X + b.Location.Width >= n.Location.X &&
          b.Location.Y <= n.Location.Y + n.Location.Height &&
          b.Location.Y + b.Location.Height >= n.Location.Y))
        return false;
    return s_contact(st, B);
}

void s_ceilingAfter(BlockStep_t& st, int numTempBlocks)
{
    const int A = st.A;
    int C = st.ceiling1;
    // Of two ceilings the one whose centre is nearer to the NPC's is hit, so a head between two
    // blocks bumps one of them. A tie goes to the second.
    if (st.ceiling2 != 0)
    {
        const double ncx = s_cx(NPC[A].Location);
        const double d1 = std::abs(ncx - s_cx(Block[st.ceiling1].Location));
        const double d2 = std::abs(ncx - s_cx(Block[st.ceiling2].Location));
        C = d1 < d2 ? st.ceiling1 : st.ceiling2;
    }
    NPC_t& n = *st.npc;
    if (n.Type == NpcType::Fireball || n.Type == NpcType::IceBall)
        NPCHit(A, 4, 0);
    else if ((n.Projectile || Block[C].Invis) &&
             !isOneOf<NpcType::GroundCarrier, NpcType::HeavyBlock1, NpcType::HeavyBlock2,
                      NpcType::HeavyBlock3, NpcType::HeavyBlock4, NpcType::Cannon>(n.Type))
    {
        // A thrown NPC bumps the block while it is still rising; otherwise the ceiling merely ends
        // the throw.
        if (n.Location.SpeedY < -0.05)
        {
            BlockHit(C, false, 0);
            PlaySoundSpatial(Sfx::Bump, NPC[A].Location);
            if (NPC[A]->IsShell() || NPC[A].Type == NpcType::IceBlock)
                BlockHitHard(C);
        }
        else
            NPC[A].Projectile = false;
    }

    NPC_t& m = *st.npc;
    if (NPCIsAFlindor(m.Type))
        return;
    const Block_t& c = Block[C];
    // Set just under the ceiling here, after both phases, so that the block visits worked with the
    // unshifted position.
    m.Location.Y = c.Location.Y + c.Location.Height + 0.01;
    if (g_config.fix_npc_ceiling_speed)
    {
        m.Location.SpeedY = c.Location.SpeedY + 0.01;
        return;
    }

    // kept: the old rule reads the speed of a block picked by position, not of
    // the ceiling block itself
    int first, last;
    if (numTempBlocks > 0 && VornSwitchTime == 0)
    {
        // The temporary blocks are the last ones of the array: with 500 blocks, 20 of them
        // temporary, the range is 481 to 500.
        first = numBlock - numTempBlocks + 1;
        last = numBlock;
    }
    else if (numTempBlocks == 0 && BlocksSorted)
    {
        first = 1;
        last = numBlock;
    }
    else
    {
        m.Location.SpeedY = 0.01;
        return;
    }
    const double right = m.Location.X + m.Location.Width;
    // While the switch time runs, the edge is moved to a column of 32: a right edge at 100 gives 1
    // + 3.125, rounded to 4, so 128.
    const double threshold = VornSwitchTime != 0 ? 32.0 * vb6Round(1 + right / 32) : right;
    int best = 0;
    double bx = 0, by = 0;
    for (int i = first; i <= last; ++i)
    {
        const Block_t& k = Block[i];
        double x = k.Location.X, y = k.Location.Y;
        if (k.Layer != LAYER_NONE && k.Layer <= maxLayers)
        {
            // Takes the layer's movement back out, so blocks are compared by where they stand
            // without it.
            x -= Layer[k.Layer].OffsetX;
            y -= Layer[k.Layer].OffsetY;
        }
        if (x <= threshold)
            continue;
        if (best == 0)
        {
            best = i;
            bx = x;
            by = y;
            if (g_config.emulate_classic_block_order && numTempBlocks == 0)
                break;
            continue;
        }
        // Leftmost first, then topmost; with equal positions the lower index stays.
        if (x < bx || (x == bx && y < by))
        {
            best = i;
            bx = x;
            by = y;
        }
    }
    m.Location.SpeedY = best != 0 ? Block[best].Location.SpeedY + 0.01 : 0.01;
}

void s_conveyorShift(BlockStep_t& st, float speedFactor)
{
    const int A = st.A;
    NPC_t& n = *st.npc;
    if (n.ConveyorSpeed != 0)
    {
        const Location_t kept = n.Location;
        // The sum divided by the weight is the average over the floors. A nonzero speed comes with
        // a weight above zero: floors add both, and the airborne case sets the weight to 1.
        n.ConveyorSpeed = n.ConveyorSpeed / st.weight * speedFactor;
        n.Location.X += double(n.ConveyorSpeed);
        if (!(n.Type >= NpcType::TankPart1 && n.Type <= NpcType::TankPart6) && !n.Friendly)
        {
            // The half of the box that leads in the direction of travel, made 1 shorter above and
            // below so that NPCs it stands on or under are not met. For an NPC 32 wide carried
            // right, that is 16 to 32.
            Location_t probe = n.Location;
            probe.Y += 1;
            probe.Height -= 2;
            probe.Width /= 2;
            if (n.ConveyorSpeed > 0)
                probe.X += probe.Width;
            // The box before the move, 2 narrower on each side. An NPC that already overlapped it
            // is ignored, as otherwise two stuck together could not be carried apart.
            Location_t narrowed = kept;
            narrowed.X += 2;
            narrowed.Width -= 4;
            for (NPCRef_t ref : treeNPCQuery(probe, SORTMODE_NONE))
            {
                const int C = ref;
                if (C == A || C < 1 || C > numNPCs)
                    continue;
                NPC_t& o = NPC[C];
                if (!o.Active || o.Projectile || o.Killed != 0 || o.RiderPlayer != 0 ||
                    o.CarrierPlayer != 0 || o->NoBlockCollision || o.Effect != 0 || o.Friendly)
                    continue;
                if (!CheckCollision(probe, o.Location) || CheckCollision(narrowed, o.Location))
                    continue;
                NPC_t& m = *st.npc;
                if (o.TimeLeft < m.TimeLeft - 1)
                    o.TimeLeft = m.TimeLeft - 1;
                else if (m.TimeLeft < o.TimeLeft - 1)
                    m.TimeLeft = o.TimeLeft - 1;
                // Blocked by a neighbour: the move is undone below, and whichever of the two is
                // walking towards the other turns round.
                m.Flags.Blocked = true;
                if ((m.Location.SpeedX > 0 && m.Location.X < o.Location.X) ||
                    (m.Location.SpeedX < 0 && m.Location.X > o.Location.X))
                    m.Flags.TurnAround = true;
                if ((o.Location.SpeedX > 0 && o.Location.X < m.Location.X) ||
                    (o.Location.SpeedX < 0 && o.Location.X > m.Location.X))
                    o.Flags.TurnAround = true;
                m.Location = kept;
            }
        }
        NPC_t& m = *st.npc;
        // Nothing moved, or the move was taken back: the carried speed and the recorded push are
        // cleared. The NPC's own temporary block is stopped too, so NPCs standing on it are not
        // carried on without it.
        if (m.Location.X == kept.X)
        {
            m.ConveyorSpeed = 0;
            if (m.TempBlock > 0 && m.TempBlock <= numBlock)
                Block[m.TempBlock].Location.SpeedX = 0;
            st.pushSum = 0;
        }
    }
    NPC_t& m = *st.npc;
    // A push out of a wall counts as carried movement as well, and it is kept in `ConveyorSpeed2`
    // so that the next step can take it out again.
    if (!m.Flags.Blocked)
        m.ConveyorSpeed += st.pushSum;
    m.ConveyorSpeed2 = st.pushSum;
    if (st.sideHit || m.Type == NpcType::FallingCrusher || m.Type == NpcType::WaitingCrusher)
        m.ConveyorSpeed = 0;
}

// Whether the blocks found are in the order the step visits them. The grid
// mostly finds them in that order already, and a check is cheaper than
// sorting; the order is total (ties go by index), so a sort would give the
// same list.
template <class Ref> bool s_inOrder(const Ref* found, size_t count, int order)
{
    if (count < 2)
        return true;
    if (order == SORTMODE_LOC)
    {
        // a strictly smaller X settles the pair (a NaN fails this test and
        // takes the full comparison); each block's X is read once
        double prevX = Block[BaseRef_t(found[0]).i].Location.X;
        for (size_t k = 1; k < count; ++k)
        {
            const double x = Block[BaseRef_t(found[k]).i].Location.X;
            // Equal X values are not settled here; they go to the full comparison, which breaks
            // the tie.
            const bool settled = prevX < x;
            prevX = x;
            if (!settled && blockComesBefore(SORTMODE_LOC, BaseRef_t(found[k]), BaseRef_t(found[k - 1])))
                return false;
        }
        return true;
    }
    for (size_t k = 1; k < count; ++k)
    {
        if (blockComesBefore(order, BaseRef_t(found[k]), BaseRef_t(found[k - 1])))
            return false;
    }
    return true;
}

// Puts the blocks a query found in the order the step visits them.
void s_order(std::vector<BaseRef_t>& found, int order)
{
    if (!s_inOrder(found.data(), found.size(), order))
        sortBlocks(found, 0, order);
}

} // namespace

// Visits the level's blocks, then the temporary ones, and acts on each contact straight away, so a
// later block meets the NPC as the earlier ones left it. Ceilings wait until both phases are done,
// and the carried movement comes last. An NPC that skips the block pass still goes through the
// belt code at the end. `A` must be a valid index, and `numTempBlocks` is the number of temporary
// blocks at the end of the block array.
void NPCBlockLogic(int A, double& floorY, int& floorBlock, float& floorSpeedY, int numTempBlocks,
                   float speedFactor)
{
    traceNPCPhase("NPCBlockLogic", A);
    BlockStep_t st;
    st.A = A;
    st.npc = &NPC[A];
    st.floorY = &floorY;
    st.floorBlock = &floorBlock;
    st.floorSpeedY = &floorSpeedY;
    NPC_t& n = NPC[A];
    // Both values must be copied before the fields are cleared, since the rules compare the new
    // contacts with the old state.
    st.oldSlope = n.SlopeBlock;
    st.oldBelt = n.ConveyorSpeed;
    n.SlopeBlock = 0;
    n.ConveyorSpeed = 0;

    if (!s_skipsBlockPass(n))
    {
        for (int phase = 1; phase <= 2; ++phase)
        {
            st.phase2 = phase == 2;
            if (phase == 1)
            {
                // The order decides which block is met first and whether `s_block` may end the
                // phase early, so both ways of getting the list below bring it into this order.
                const int order = treeSettings().classic_block_order ? SORTMODE_ID : SORTMODE_LOC;
                // the NPC's kept answer, when it stands and is in order, without a list lent
                TreeShortList_t kept;
                if (treeNPCBlockKeptAnswer(A, NPC[A].Location, kept) &&
                    s_inOrder(kept.refs, kept.count, order))
                {
                    for (size_t k = 0; k < kept.count; ++k)
                        if (s_block(st, kept.refs[k]))
                            break;
                }
                else
                {
                    auto found = treeNPCBlockQuery(A, NPC[A].Location);
                    s_order(found.list(), order);
                    for (BlockRef_t ref : found)
                        if (s_block(st, ref))
                            break;
                }
            }
            else if (numTempBlocks != 0)
            {
                // the few NPCs and temporary blocks around, on the stack, when they are in order
                TreeRefBatch_t near;
                if (treeTempBlockQueryShort(NPC[A].Location, near) &&
                    s_inOrder(near.refs, near.count, SORTMODE_LOC))
                {
                    for (size_t k = 0; k < near.count; ++k)
                        if (s_block(st, near.refs[k]))
                            break;
                    // Goes on to the end of the phase loop; the contacts have been handled, and
                    // the query below would repeat them.
                    continue;
                }
                auto found = treeTempBlockQuery(NPC[A].Location, SORTMODE_NONE);
                s_order(found.list(), SORTMODE_LOC);
                for (BlockRef_t ref : found)
                    if (s_block(st, ref))
                        break;
            }
        }
        // Runs once for the step, whichever phase found the ceiling.
        if (st.ceiling1 != 0)
            s_ceilingAfter(st, numTempBlocks);
    }

    NPC_t& m = NPC[A];
    if (!st.touched)
    {
        if (m.Type == NpcType::LeapingBoss && m.Special == 1)
            m.Special = 0;
        if (st.oldBelt >= 1 || st.oldBelt <= -1)
        {
            // In the air the belt's speed lives on when it was at least 1 either way, less the
            // push of the previous step. From 2.1 up it fades by 0.1 a step, so 3.0 becomes 2.9;
            // slower speeds stay as they are.
            m.ConveyorSpeed = st.oldBelt - m.ConveyorSpeed2;
            if (m.ConveyorSpeed >= 2.1f)
                m.ConveyorSpeed -= 0.1f;
            else if (m.ConveyorSpeed <= -2.1f)
                m.ConveyorSpeed += 0.1f;
            // The speed is already an average here, so a weight of 1 lets the division leave it
            // unchanged.
            st.weight = 1;
        }
    }
    s_conveyorShift(st, speedFactor);
}
