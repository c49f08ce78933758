// The step of one awake NPC: water and quicksand, counters and timer rules,
// sleep, then the effect state, the held rules or the free physics chain, and
// the speed factor.
#include <algorithm>
#include <cmath>

#include "config/config.h"
#include "gameplay/sound.h"
#include "globals/globals.h"
#include "globals/npc_predicates.h"
#include "globals/npc_types.h"
#include "globals/physics.h"
#include "globals/npc_type_set.h"
#include "globals/rand.h"
#include "globals/type_tables.h"
#include "mechanics/collision.h"
#include "mechanics/effect.h"
#include "npc/npc_physics.h"
#include "npc/npc_queues.h"
#include "npc/npc_rules.h"
#include "npc/npc_section.h"
#include "npc/npc_physics_util.h"
#include "npc/npc_update.h"
#include "main/trees/trees.h"

using npcphys::isOneOf;
using npcphys::npcAt;

namespace
{

// A NaN fails both comparisons and comes back unchanged.
double s_clamp(double v, double lo, double hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

// Asked by s_sectionPresence, which leaves such a swimmer awake even when its section holds no
// player.
bool s_swimmerSpecial2(const NPC_t& n)
{
    return n.Special == 2 && n->IsSwimmer();
}

// The section index of an NPC, checked before it indexes the per-section tables.
bool s_section(const NPC_t& n, int& s)
{
    // Written even when the answer is false, so a caller may index with it only after a true
    // result.
    s = n.Section;
    return s >= 0 && s <= maxSections;
}

// The effect box is 32 by 32, centred on the NPC and level with its bottom edge. An NPC at X 100
// that is 48 wide gets it at 100 + 24 - 16 = 108.
void s_splash(const NPC_t& n)
{
    Location_t at;
    at.Width = 32;
    at.Height = 32;
    at.X = n.Location.X + n.Location.Width / 2 - 16;
    at.Y = n.Location.Y + n.Location.Height - 32;
    NewEffect(EffectType::SurfaceSplash, at);
}

bool s_noWaterType(const NPC_t& n, const NPCTraits_t& tr)
{
    // A coin with Special 0 ignores water. throwerHoveringAny sets Special to 1 on the coins it
    // throws, so those do go through the water rules.
    if (tr.IsCoin() && n.Special == 0)
        return true;
    return isOneOf<NpcType::LavaLeaper, NpcType::Bullet, NpcType::BigBullet, NpcType::Hammer,
                   NpcType::ShyChaser1, NpcType::Ghost, NpcType::ShyChaser2, NpcType::ShyChaser3,
                   NpcType::HoveringThrower, NpcType::ShooterShot, NpcType::BossFire, NpcType::MountFireball,
                   NpcType::PlayerHammer, NpcType::Saw, NpcType::GoalTape, NpcType::BurstBossShot,
                   NpcType::WaitingShot, NpcType::VineHead1, NpcType::VineHead2, NpcType::VineHead3,
                   NpcType::FixedCircler, NpcType::Circler, NpcType::SparklingShot, NpcType::ShellBossAShot,
                   NpcType::LeapingPlant, NpcType::ContentThrower, NpcType::Boomerang>(n.Type);
}

// Neither a splash nor the water query changes the type, so the traits hold.
void s_water(int A, float& speed, const NPCTraits_t& tr)
{
    NPC_t& n = npcAt(A);
    if (s_noWaterType(n, tr))
    {
        n.Wet = 0;
        n.Quicksand = 0;
    }
    else
    {
        // Wet works as a short countdown: contact sets it to 2, the next step lowers it to 1, and
        // contact raises it to 2 again. The first step out of the water therefore ends with 1, the
        // one after with 0. Quicksand fades the same way.
        if (n.Wet)
            n.Wet--;
        if (n.Quicksand)
            n.Quicksand--;
        int s;
        // Set before the query, so an NPC in an underwater section never passes the Wet == 0 test
        // below and gets neither the entry splash nor the entry speed limit.
        if (s_section(n, s) && UnderWater[s])
            n.Wet = 2;

        for (WaterRef_t ref : treeWaterQuery(n.Location, SORTMODE_NONE))
        {
            const Water_t& w = ref.get();
            if (w.Hidden || !CheckCollision(n.Location, w.Location))
                continue;
            // True just for the first area met on entry: Wet becomes 2 at the end of this pass, so
            // a second overlapping area adds no second splash.
            if (n.Wet == 0 && !tr.IsCoin())
            {
                const bool inside = n.Location.X >= w.Location.X &&
                                    n.Location.X + n.Location.Width <= w.Location.X + w.Location.Width &&
                                    n.Location.Y >= w.Location.Y &&
                                    n.Location.Y + n.Location.Height <= w.Location.Y + w.Location.Height;
                // Only a fall of at least 1 splashes. With the config flag on, an NPC already
                // wholly inside the area, such as one that starts there, makes none.
                if (n.Location.SpeedY >= 1 && !(g_config.fix_submerged_splash_effect && inside))
                    s_splash(n);
                const bool strong = (tr.IsSwimmer() && n.Special == 1) || n.Type == NpcType::SwingingFaller ||
                                    n.Type == NpcType::Fireball;
                // Entry brakes the vertical speed hard: a fall of 6 becomes 0.5, or 2 for the
                // strong types.
                const double lim = strong ? 2 : 0.5;
                n.Location.SpeedY = s_clamp(n.Location.SpeedY, -lim, lim);
                if (n.Type == NpcType::LandingPlatform)
                    n.SpecialY = n.Location.SpeedY;
            }
            if (w.Quicksand)
                n.Quicksand = 2;
            n.Wet = 2;
        }
    }

    // Wet at 1 means contact ended on this step, so this is the splash of an NPC leaving the water
    // upwards.
    if (n.Wet == 1 && n.Location.SpeedY < -1)
        s_splash(n);

    if (n.Wet != 0)
    {
        // Water cuts gravity to a fifth. For an IceBlock the sign is turned as well, so it is
        // pushed up instead of down.
        Physics.NPCGravityNow =
            n.Type == NpcType::IceBlock ? -0.2f * Physics.NPCGravityBase : 0.2f * Physics.NPCGravityBase;
        if (n.Type == NpcType::IceBlock)
            n.Projectile = true;
        if (n.Type == NpcType::SurfShell && n.Special4 == 1)
            n.Special5 = 0;
        else
        {
            const bool swimmerLike =
                tr.IsSwimmer() || isOneOf<NpcType::Raft, NpcType::SurfaceCrawler1, NpcType::SurfaceCrawler2,
                                          NpcType::SurfaceCrawler3>(n.Type);
            // Most types cross water at half speed. A swimmer keeps its full factor, except one
            // with Special 2 while it is sinking.
            if (!swimmerLike || ((tr.IsSwimmer() && n.Special == 2) && n.Location.SpeedY > 0))
                speed *= 0.5f;
            n.Location.SpeedY = s_clamp(n.Location.SpeedY, -3, 3);
            // Refilled on each wet step and counted down once dry, so Special2 stays above 0 for
            // some steps after the Raft leaves the water.
            if (n.Type == NpcType::Raft)
                n.Special2 = 10;
        }
    }
    else if (n.Type == NpcType::Raft || tr.IsSwimmer())
    {
        if (n.Type == NpcType::Raft && n.Special2 > 0)
            n.Special2--;
        // A dry swimmer gains 2 here and loses 1 near the end of s_freeChain, so the code climbs
        // by about 1 a step up to the cap of 10. For a Raft that is no swimmer, s_freeChain sets
        // it back to 0.
        n.StateCode = uint8_t(std::min(10, n.StateCode + 2));
    }

    if (n.Quicksand != 0 && !tr.NoBlockCollision)
    {
        // Adding 1 before the clamp makes a resting NPC sink at 0.5, while a jump at -7 becomes -6
        // and is then held to -1. A quicksand area also sets Wet, so a plain walker ends with a
        // factor of 0.5 * 0.3 = 0.15 on top of its own.
        n.Location.SpeedY = s_clamp(n.Location.SpeedY + 1, -1, 0.5);
        speed *= 0.3f;
    }
}

// A type that takes a random vegetable form, keeping its centre.
void s_randomVeggie(int A)
{
    NPC_t& n = npcAt(A);
    const double cx = n.Location.X + n.Location.Width / 2, cy = n.Location.Y + n.Location.Height / 2;
    n.Type = NpcType::Vegetable1 + iRand(9);
    // The draw may land on the random type itself. It is turned into Vegetable, because a type
    // left random would be drawn again on the next step.
    if (n.Type == NpcType::VegetableRandom)
        n.Type = NpcType::Vegetable;
    n.Location.Width = n->Width;
    n.Location.Height = n->Height;
    n.Location.X = cx - n.Location.Width / 2;
    n.Location.Y = cy - n.Location.Height / 2;
    NPCQueues::markUnchecked(A);
}

// Types that stay awake in a section without players (the skeleton family among them).
constexpr NpcTypeSet_t s_presenceExemptTypes =
    NpcTypeSet_t::of<NpcType::Companion, NpcType::Vehicle, NpcType::TrackPlatform1, NpcType::TrackPlatform2,
                     NpcType::TrackPlatform3, NpcType::TrackPlatform4, NpcType::LeapingBoss>() |
    NpcTypeSets::skelb;

// Puts an NPC to sleep when no player is in its section: TimeLeft drops to 0 here, and NPCStep
// calls Deactivate right after on the same step.
void s_sectionPresence(NPC_t& n)
{
    const bool keeper = n.Type >= NpcType::VineHead1 && n.Type <= NpcType::VineHead3;
    if (n.Type == NpcType::Fireball && !keeper)
        return;
    if (!s_swimmerSpecial2(n) && !s_presenceExemptTypes.contains(n.Type))
    {
        // A held NPC is left alone. The three vine heads are also left alone when
        // fix_npc_camera_logic is on.
        const bool skip =
            keeper ? (n.CarrierPlayer != 0 || g_config.fix_npc_camera_logic) : n.CarrierPlayer != 0;
        if (!skip)
        {
            bool someone = false;
            for (int p = 1; p <= numPlayers; ++p)
            {
                if (Player[p].Section == n.Section)
                {
                    someone = true;
                    break;
                }
            }
            if (!someone && n.TimeLeft > 1)
                n.TimeLeft = 0;
        }
    }
    // Comes after the clearing above, so a vine head whose section is empty stays at 0 while one
    // still awake is topped up.
    if (keeper && n.TimeLeft > 10)
        n.TimeLeft = 100;
}

// Ends the hold from both sides. P is the holder's index as the NPC recorded it and may be out of
// range, so it is checked before it reaches Player.
void s_release(int A, int P)
{
    NPC_t& n = npcAt(A);
    if (P >= 1 && P <= maxPlayers)
        Player[P].HoldingNPC = 0;
    if (n.Type == NpcType::Climber)
        n.Projectile = true;
    n.Location.SpeedX = 0;
    n.Location.SpeedY = 0;
    if (n.Type == NpcType::PacingThrower)
    {
        n.Killed = 3;
        NPCQueues::Killed.push_back(A);
        n.Direction = -n.Direction;
    }
    // The launch speed has to follow the zeroing above. The holder is spared by his own shot, and
    // NPCStep lifts a Bullet's SpareTimer to 10000 on each step while it is above 0, so that
    // protection does not run out in s_freeChain.
    if (n.Type == NpcType::Bullet)
    {
        PlaySoundSpatial(Sfx::Launch, n.Location);
        n.Location.SpeedX = 5.0 * n.Direction;
        n.Projectile = true;
        n.SpareTimer = 1000;
        n.SparedPlayer = uint8_t(P);
    }
    n.CarrierPlayer = 0;
}

// Used when an item is pulled out of a BuriedItem: these types keep the LoadedType of the record,
// the others have it cleared.
bool s_keepsLoadedType(int t)
{
    return isOneOf<NpcType::Cannon, NpcType::HeldCannon, NpcType::Spring, NpcType::Key, NpcType::CoinSwitch,
                   NpcType::Boot1, NpcType::CompanionCarrier, NpcType::Boot2, NpcType::Boot3,
                   NpcType::StopWatch, NpcType::Switch2>(t) ||
           NPCIsAnExit(t);
}

// Runs in place of s_freeChain while CarrierPlayer is set, so a held NPC gets no free movement and
// no block step. The early returns are the cases where the hold ends; past them the NPC may change
// type before it follows its holder.
void s_heldRules(int A)
{
    NPC_t& n = npcAt(A);
    // A copy, because CarrierPlayer is cleared below before s_release needs the holder's index.
    const int P = n.CarrierPlayer;
    n.RiderPlayer = 0;

    if (n.Type == NpcType::Vehicle)
    {
        if (P >= 1 && P <= maxPlayers)
            Player[P].HoldingNPC = 0;
        n.CarrierPlayer = 0;
        s_release(A, P);
        return;
    }

    // the holder's index comes from the record: out of range counts as no holder
    if (P < 1 || P > maxPlayers || Player[P].HoldingNPC != A || Player[P].TimeToLive != 0 || Player[P].Dead)
    {
        // A hold stands only if both records agree, the player naming A and the NPC naming the
        // player, and the player is neither dead nor in TimeToLive.
        s_release(A, P);
        return;
    }

    n.ScoreCombo = 0;
    if (n.Type == NpcType::VanishingItem)
    {
        Player[P].HoldingNPC = 0;
        n.CarrierPlayer = 0;
        n.Killed = 9;
        NPCQueues::Killed.push_back(A);
        NewEffect(EffectType::Smoke, n.Location);
        return;
    }
    // The carried form is a MountContainer, and Special remembers which member of the family it
    // came from.
    if (NPCIsSkelb(n.Type))
    {
        n.Special = n.Type;
        n.Type = NpcType::MountContainer;
    }
    if (n.Type == NpcType::BuriedItem)
    {
        // An empty BuriedItem yields a random vegetable, which the draw further down turns into a
        // definite one.
        if (n.Special == 0)
            n.Special = NpcType::VegetableRandom;
        if (n.Generator)
        {
            // Once pulled out it must stop acting as a generator, and the queues are told because
            // the flag has changed.
            n.Generator = false;
            NPCQueues::update(A);
        }
        n.Frame = 0;
        // a type taken from the container is checked before it indexes the traits
        const int inside = (n.Special >= 1 && n.Special <= maxNPCTypes) ? n.Special : 147;
        n.Type = inside;
        n.Special = 0;
        // Repeated here because the same test above ran while the type was still BuriedItem.
        if (NPCIsSkelb(n.Type))
        {
            n.Special = n.Type;
            n.Type = NpcType::MountContainer;
        }
        if (!s_keepsLoadedType(n.Type))
            n.LoadedType = 0;
        n.Location.Height = n->Height;
        n.Location.Width = n->Width;
        // The draw keeps the centre of the box, so the width and height must already belong to the
        // unpacked item.
        if (n.Type == NpcType::VegetableRandom)
            s_randomVeggie(A);
        NPCQueues::markUnchecked(A);
    }
    // s_freeChain skips the blocks for a ThrowableBlock with Special 0, so from the first pick-up
    // on it collides with them.
    if (n.Type == NpcType::ThrowableBlock)
        n.Special = 1;
    if (n.Type == NpcType::ShooterShot2)
    {
        const double cx = n.Location.X + n.Location.Width / 2, cy = n.Location.Y + n.Location.Height / 2;
        n.Type = NpcType::ShotCoin;
        n.Location.Width = n->Width;
        n.Location.Height = n->Height;
        n.Location.X = cx - n.Location.Width / 2;
        n.Location.Y = cy - n.Location.Height / 2;
        NPCQueues::markUnchecked(A);
    }

    // Refilled on each held step, so an NPC cannot fall asleep in a player's hands.
    n.TimeLeft = 100;
    n.ConveyorSpeed = 0;
    n.Direction = Player[P].Direction;
    n.Location.SpeedY = Player[P].Location.SpeedY;
    n.Location.SpeedX = 0;
    NPCCollideHeld(A);

    NPC_t& m = npcAt(A);
    // If the draws run from 0 to 99, seven of them (93 to 99) give a sparkle.
    if ((m.Type == NpcType::SparklingBlock || m.Type == NpcType::IceBlock) && iRand(100) > 92)
    {
        Location_t at;
        at.X = m.Location.X - EffectWidth[EffectType::Sparkle] / 2.0 + dRand() * m.Location.Width - 4;
        at.Y = m.Location.Y - EffectHeight[EffectType::Sparkle] / 2.0 + dRand() * m.Location.Height - 4;
        NewEffect(EffectType::Sparkle, at);
    }
}

// Types that never meet the blocks.
constexpr NpcTypeSet_t s_noBlockStepTypes =
    NpcTypeSet_t::of<NpcType::Conveyor, NpcType::ShooterShot, NpcType::BuriedItem, NpcType::Star,
                     NpcType::LandingPlatform, NpcType::FallingPlatform, NpcType::VerticalBody,
                     NpcType::Star2, NpcType::VanishingItem, NpcType::Checkpoint, NpcType::BurstBossShot,
                     NpcType::AimingPlantShot, NpcType::LockedDoor, NpcType::FixedCircler,
                     NpcType::Circler>();

// Every type the block-skip tests name but the coins, so that any other type is let through to the
// blocks with one look-up: a skip test naming a new type must add it here.
NpcTypeGuard_t s_blockSkipTestGuard("NPC step: the tests that skip the block step",
                                    s_noBlockStepTypes | NpcTypeSets::exit |
                                        NpcTypeSet_t::of<NpcType::ThrowableBlock>());

// The step of an NPC nobody holds: level edges, timers, a pending turn, movement, blocks, other
// NPCs, then walking. The factor is taken by reference, so a change made on the way still counts
// when NPCStep scales the speed at the end.
void s_freeChain(int A, float& speed, int numTemp)
{
    NPC_t& n = npcAt(A);
    if (n.SpareTimer < 1)
        n.SparedPlayer = 0;

    int s;
    if (s_section(n, s) && (LevelWrap[s] || LevelVWrap[s]) && n.Type != NpcType::Hammer &&
        n.Type != NpcType::MountFireball)
    {
        // Width and Height of a level record are used as the right and bottom coordinates, not as
        // sizes.
        const SpeedlessLocation_t& b = level[s];
        if (LevelWrap[s])
        {
            // An NPC wraps only once it is fully outside, and returns overlapping the far edge by
            // 1 pixel so that the opposite test does not fire. With edges 0 and 800, an NPC 32
            // wide at -33 goes to 799, and one at 801 goes to -31.
            if (n.Location.X + n.Location.Width < b.X)
                n.Location.X = b.Width - 1;
            else if (n.Location.X > b.Width)
                n.Location.X = b.X - n.Location.Width + 1;
        }
        if (LevelVWrap[s])
        {
            if (n.Location.Y + n.Location.Height < b.Y)
                n.Location.Y = b.Height - 1;
            else if (n.Location.Y > b.Height)
                n.Location.Y = b.Y - n.Location.Height + 1;
        }
    }

    // Where turning back is barred, an NPC more than 32 pixels clear of the left edge is hit with
    // 9. With the edge at 1000 and a width of 32, that is any X below 936.
    if (s_section(n, s) && NoTurnBack[s] && n.Location.X < level[s].X - n.Location.Width - 32)
        NPCHit(A, 9, 0);

    NPC_t& c = npcAt(A);
    if (c.SpareTimer < 1)
        c.SparedPlayer = 0;
    else if (c.Type != NpcType::Cannon)
        c.SpareTimer--;
    // Only a projectile has an owner. Once the spare time is over SparedPlayer is 0, and the
    // projectile keeps the owner it had.
    if (!c.Projectile)
        c.OwnerPlayer = 0;
    else if (c.SparedPlayer != 0)
        c.OwnerPlayer = c.SparedPlayer;
    if (c.Special4 > 0 && c->IsShell())
        c.Special4--;

    // The flag asks for one turn. It is acted on before the movement and cleared at the end of the
    // branch, so one request does not turn the NPC twice.
    if (c.Flags.TurnAround)
    {
        const int t = c.Type;
        if ((t == NpcType::ShellBossA || t == NpcType::ShellBossB) && c.Special == 0)
        {
            const int p = c.Special5;
            if (p >= 1 && p <= numPlayers)
            {
                const double me = c.Location.X + c.Location.Width / 2;
                const double them = Player[p].Location.X + Player[p].Location.Width / 2;
                const int dir = me > them ? -1 : 1;
                // The boss turns towards the player numbered in Special5, and Special3 grows by 30
                // only when that really changes its side.
                if (dir != c.Special2)
                    c.Special3 += 30;
                c.Special2 = dir;
            }
        }
        else if (t == NpcType::IceBall)
            NPCHit(A, 3, A);
        else if (c->IsShell() && c.Location.SpeedX != 0 && c.Special4 == 0)
        {
            // Counted down above on later steps, so a shell bouncing in a narrow gap shows the
            // kick effect at most once in five steps.
            c.Special4 = 5;
            Location_t at;
            // Centres the effect on the leading edge: a shell at X 100 that is 32 wide and faces
            // right gets it at 116, with its middle at 132.
            at.X = c.Direction == 1 ? c.Location.X + c.Location.Width - 16 : c.Location.X - 16;
            at.Y = c.Location.Y + c.Location.Height / 2 - 16;
            at.Width = 32;
            at.Height = 32;
            NewEffect(EffectType::ShellKick, at);
        }
        else if (t == NpcType::Saw)
            c.SpecialX = -c.SpecialX;

        // For these types the turn does not reverse the speed here. The test uses the type read
        // before NPCHit could alter the NPC.
        const bool keepsSpeed =
            c->IsShell() || isOneOf<NpcType::Fireball, NpcType::Bullet, NpcType::SpatEgg, NpcType::TankPart1,
                                    NpcType::LeapingBoss, NpcType::Vegetable, NpcType::WaitingHopper1,
                                    NpcType::WaitingHopper2, NpcType::WaitingHopper3, NpcType::ShooterShot2,
                                    NpcType::Vegetable1, NpcType::Vegetable2, NpcType::Vegetable3,
                                    NpcType::Vegetable4, NpcType::Vegetable5, NpcType::Vegetable6,
                                    NpcType::Vegetable7, NpcType::Vegetable8, NpcType::VegetableRandom,
                                    NpcType::FloatingItem, NpcType::SurfaceCrawler1, NpcType::SurfaceCrawler2,
                                    NpcType::SurfaceCrawler3, NpcType::IceBall, NpcType::SparklingShot>(t);
        if (!keepsSpeed)
        {
            c.Location.SpeedX = -c.Location.SpeedX;
            if (c.TempBlock > 0 && c.TempBlock <= numBlock)
                Block[c.TempBlock].Location.SpeedX = -Block[c.TempBlock].Location.SpeedX;
        }
        c.Flags.TurnAround = false;
    }

    if (c.Type == NpcType::Saw)
        PlaySoundSpatial(Sfx::Click, c.Location);

    NPCMovementLogic(A, speed);

    NPC_t& m = npcAt(A);
    // The pinch marks fade by one a step and stop at 0, so a contact stays known for as many steps
    // as it was set to.
    PinchedInfo_t& pin = m.Pinched;
    if (pin.Side1)
        pin.Side1--;
    if (pin.Side2)
        pin.Side2--;
    if (pin.Side3)
        pin.Side3--;
    if (pin.Side4)
        pin.Side4--;
    if (pin.Moving)
        pin.Moving--;
    m.Flags.Blocked = false;
    // Holds the NPC inside the outer limits of the world by its left and right edges: one 32 wide
    // stops at X 256000.
    m.Location.X = s_clamp(m.Location.X, -255968.0, 256032.0 - m.Location.Width);

    const int t = m.Type;
    bool skipBlocks = m->IsCoin() && m.Special == 0;
    if (!skipBlocks && s_blockSkipTestGuard.lets(t))
    {
        // An exit ignores the blocks while it still sits exactly where it was loaded, or while it
        // is Friendly. Any movement from that spot makes it solid to them.
        const bool exitOnSpawn =
            NPCIsAnExit(t) && ((m.Location.X == m.LoadedX && m.Location.Y == m.LoadedY) || m.Friendly);
        skipBlocks =
            (t == NpcType::ThrowableBlock && m.Special == 0) || s_noBlockStepTypes.contains(t) || exitOnSpawn;
    }
    if (skipBlocks)
    {
        // Values left by an earlier block contact would otherwise go on acting. The return also
        // skips NPCCollide and the walking logic.
        m.ConveyorSpeed = 0;
        m.SlopeBlock = 0;
        return;
    }

    // NPCBlockLogic reports what it found through these. A hit still at 0 means there is nothing
    // to walk on, and NPCWalkingLogic is not called.
    double hit = 0;
    int hitBlock = 0;
    float hitSpeed = 0;
    NPCBlockLogic(A, hit, hitBlock, hitSpeed, numTemp, speed);

    NPC_t& k = npcAt(A);
    // A shell with Special above 0 is braked by a tenth each step until it stops and is no longer
    // a projectile. From a speed of 5 that takes 27 steps if nothing else changes it.
    if (k.Special > 0 && k->IsShell())
    {
        k.Location.SpeedX *= 0.9;
        k.Frame = 0;
        k.FrameCount = 0;
        if (k.Location.SpeedX > -0.3 && k.Location.SpeedX < 0.3)
        {
            k.Location.SpeedX = 0;
            k.Special = 0;
            k.Projectile = false;
        }
    }
    if (k.Type == NpcType::TankPart1 && k.Location.SpeedX != 0)
        k.Location.SpeedX = k.LoadedDirection;
    if (k.Type == NpcType::TailTurnedShell)
        k.Projectile = true;
    if (k.Type == NpcType::Saw)
    {
        // The full height and the projectile flag have to be in place for NPCCollide. NPCStep
        // takes the flag off a Saw again afterwards.
        k.Location.Height = k->Height;
        k.Projectile = true;
    }

    NPCCollide(A);

    NPC_t& w = npcAt(A);
    if (w.StateCode != 0)
        w.StateCode = w->IsSwimmer() ? uint8_t(w.StateCode - 1) : 0;

    if (hit != 0)
        NPCWalkingLogic(A, hit, hitBlock, hitSpeed);
}

// Keeps the block that stands in for the NPC in line with it. The last box is taken by reference
// and refreshed here, so the comparison at the end of NPCStep sees only later moves.
void s_tempBlockUpdate(int A, double& lastX, double& lastY, double& lastW, double& lastH)
{
    NPC_t& n = npcAt(A);
    if (n.TempBlock <= 0 || n.TempBlock > numBlock || n.Type == NpcType::Conveyor ||
        (n.Type >= NpcType::TrackPlatform1 && n.Type <= NpcType::TrackPlatform4))
        return;
    Block_t& b = Block[n.TempBlock];
    // For a Spring and the tank parts only the horizontal speed is passed on, not the box.
    if (n.Type != NpcType::Spring && !(n.Type >= NpcType::TankPart1 && n.Type <= NpcType::TankPart6))
    {
        b.Location = n.Location;
        const bool moved = n.Location.X != lastX || n.Location.Y != lastY || n.Location.Width != lastW ||
                           n.Location.Height != lastH;
        if (moved)
        {
            treeNPCUpdate(A);
            // The tree still has the block filed under its old place, so it is taken out as soon
            // as the NPC moves.
            if (n.TempBlockInTree)
            {
                treeTempBlockRemove(n.TempBlock);
                n.TempBlockInTree = false;
            }
            lastX = n.Location.X;
            lastY = n.Location.Y;
            lastW = n.Location.Width;
            lastH = n.Location.Height;
        }
    }
    b.Location.SpeedX = n.Location.SpeedX + double(n.ConveyorSpeed);
}

} // namespace

void NPCStep(int A, int numTemp)
{
    NPC_t& n = npcAt(A);
    // nothing before the vegetable draw changes the type
    const NPCTraits_t& tr = npcphys::traitsOf(n);
    double lastX = n.Location.X, lastY = n.Location.Y, lastW = n.Location.Width, lastH = n.Location.Height;
    // Gravity is a global that s_water may change for one NPC. Without this reset the next dry NPC
    // would fall with water gravity.
    Physics.NPCGravityNow = Physics.NPCGravityBase;
    StopHit = 0;
    // The end of the step scales SpeedX and saves the full value here. Restoring it first stops
    // the factor from piling up: a speed of 2 at factor 0.5 gives 1 each step, not 1, 0.5, 0.25.
    if (n.UnscaledSpeedX != 0)
    {
        n.Location.SpeedX = n.UnscaledSpeedX;
        n.UnscaledSpeedX = 0;
    }

    if (!(n.Projectile && n.Type != NpcType::Companion && n.Type != NpcType::TankPart1))
        n.ScoreCombo = 0;
    if (n.NoHitTimer != 0)
        n.NoHitTimer--;
    if (n.Type == NpcType::Vehicle && n.TimeLeft > 1)
        n.TimeLeft = 100;

    float speed = 1.0f;
    if (!n.Projectile)
        speed *= tr.Speed;

    s_water(A, speed, tr);

    NPC_t& m = npcAt(A);
    // The draw replaces the type, so tr describes the old one from here on and must not be used
    // below.
    if (m.Type == NpcType::VegetableRandom)
        s_randomVeggie(A);

    // 0xFFFF marks an NPC without text. Otherwise a player counts as near within a box 25 pixels
    // larger on each side.
    if (m.Text != 0xFFFF)
    {
        m.Flags.PlayerNearTalk = false;
        Location_t near = m.Location;
        near.X -= 25;
        near.Y -= 25;
        near.Width += 50;
        near.Height += 50;
        for (int p = 1; p <= numPlayers; ++p)
        {
            if (CheckCollision(near, Player[p].Location))
            {
                m.Flags.PlayerNearTalk = true;
                break;
            }
        }
    }

    if ((m.Type == NpcType::Bullet || m.Type == NpcType::BigBullet) && m.SpareTimer > 0)
    {
        m.SpareTimer = 10000;
        if (m.Type == NpcType::BigBullet)
            m.Location.SpeedX = 4.0 * m.Direction;
    }
    // Outside battle mode a bullet gets at most 3 steps of wakefulness at a time, so it is gone
    // soon after nothing refills the timer.
    if ((m.Type == NpcType::Bullet || m.Type == NpcType::BigBullet) && !BattleMode && m.TimeLeft > 3)
        m.TimeLeft = 3;
    if (isOneOf<NpcType::ShellBossA, NpcType::ShellBossAShell, NpcType::ShellBossB, NpcType::ShellBossBShell>(
            m.Type) &&
        m.TimeLeft > 1)
        m.TimeLeft = Physics.NPCActiveFrames;

    if (!npcStaysInItsSection(npcAt(A)))
        CheckSectionNPC(A);

    NPC_t& q = npcAt(A);
    // Refilled before s_sectionPresence, which may still put the circlers to sleep if their
    // section is empty.
    if (isOneOf<NpcType::LeapingBoss, NpcType::FixedCircler, NpcType::Circler>(q.Type) && q.TimeLeft > 1)
        q.TimeLeft = 100;

    s_sectionPresence(q);
    int s;
    if (q.TimeLeft > 10 && s_section(q, s) && NoTurnBack[s])
        q.Flags.NoTurnBackSeen = true;
    if (q.TimeLeft <= 0)
        Deactivate(A);
    npcAt(A).TimeLeft--;

    if (npcAt(A).Effect != 0)
        NPCEffects(A);
    else
    {
        if (npcAt(A).CarrierPlayer != 0)
            s_heldRules(A);
        else
            s_freeChain(A, speed, numTemp);

        s_tempBlockUpdate(A, lastX, lastY, lastW, lastH);

        NPC_t& p = npcAt(A);
        if (isOneOf<NpcType::Cannon, NpcType::GroundCarrier, NpcType::HeavyBlock1, NpcType::HeavyBlock2,
                    NpcType::HeavyBlock3, NpcType::HeavyBlock4, NpcType::TankPart1, NpcType::TankPart2,
                    NpcType::TankPart3, NpcType::TankPart4, NpcType::TankPart5, NpcType::TankPart6,
                    NpcType::Saw>(p.Type))
            p.Projectile = false;
        NPCSpecialMaybeHeld(A);
        NPCFrames(A);
    }

    NPC_t& f = npcAt(A);
    // A factor of 0 is skipped as well as 1, so it leaves the speed as it is instead of stopping
    // the NPC.
    if (!fEqual(speed, 1.0f) && !fEqual(speed, 0.0f))
    {
        f.UnscaledSpeedX = float(f.Location.SpeedX);
        f.Location.SpeedX *= double(speed);
    }

    // Catches what moved or resized the NPC after s_tempBlockUpdate, or in NPCEffects, so that the
    // tree does not keep an old box.
    if (f.Location.X != lastX || f.Location.Y != lastY || f.Location.Width != lastW ||
        f.Location.Height != lastH)
    {
        treeNPCUpdate(A);
        if (f.TempBlock > 0)
            treeNPCSplitTempBlock(A);
    }
}
