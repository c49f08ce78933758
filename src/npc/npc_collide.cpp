// NPCs against NPCs: walkers that meet turn, kicking enemies kick resting
// shells, thrown objects hit what they touch, held objects hit and are
// knocked away. Every hit is deferred to the kill pass, so indices stay valid.
#include "config/config.h"
#include "gameplay/sound.h"
#include "globals/globals.h"
#include "globals/npc_predicates.h"
#include "globals/npc_types.h"
#include "globals/physics.h"
#include "globals/type_tables.h"
#include "mechanics/collision.h"
#include "npc/npc_hit.h"
#include "npc/npc_physics.h"
#include "npc/npc_physics_util.h"
#include "npc/npc_rules.h"
#include "npc/npc_update.h"
#include "main/trees/trees.h"

using npcphys::isOneOf;
using npcphys::npcAt;

namespace
{

// The range test relies on the ids from Vegetable1 to VegetableRandom being consecutive.
bool s_isVeggie(int t)
{
    return t == NpcType::Vegetable || (t >= NpcType::Vegetable1 && t <= NpcType::VegetableRandom);
}

// True when A starts no contacts of its own. That does not shield it: another NPC's pass can still
// find it as B, where s_collideSkipsB decides by a different list.
bool s_collideSkipsA(const NPC_t& a)
{
    const int t = a.Type;
    if (a.Friendly || a.Generator || a->IsCoin() || NPCIsSkelb(t))
        return true;
    if (isOneOf<NpcType::HeldCannon, NpcType::Spring, NpcType::CoinSwitch, NpcType::Boot1,
                NpcType::ShakingPlatform1, NpcType::CompanionCarrier, NpcType::Vehicle, NpcType::Conveyor,
                NpcType::TankPart1, NpcType::TankPart2, NpcType::TankPart3, NpcType::TankPart4,
                NpcType::TankPart5, NpcType::TankPart6, NpcType::ShooterShot2, NpcType::VanishingItem,
                NpcType::Boot2, NpcType::Boot3, NpcType::SurfaceCrawler1, NpcType::SurfaceCrawler2,
                NpcType::SurfaceCrawler3, NpcType::ShakingPlatform2, NpcType::FreezeClock,
                NpcType::AimingPlantShot, NpcType::Circler, NpcType::Spore, NpcType::LiftingItem,
                NpcType::LiftingShooter, NpcType::BossFlame, NpcType::DoorMaker, NpcType::Door>(t))
        return true;
    // These types and shells start contacts only once they are thrown or kicked.
    if (!a.Projectile &&
        (isOneOf<NpcType::Cannon, NpcType::Hammer, NpcType::SpatEgg, NpcType::HoveringThrowerShot,
                 NpcType::GroundCarrier, NpcType::TrackPlatform1, NpcType::TrackPlatform2,
                 NpcType::TrackPlatform3, NpcType::TrackPlatform4, NpcType::HeavyBlock1, NpcType::HeavyBlock2,
                 NpcType::HeavyBlock3, NpcType::HeavyBlock4, NpcType::MountContainer>(t) ||
         a->IsShell()))
        return true;
    // A resting NPC starts nothing; a moving one that touches it finds the pair in its own pass. A
    // SpeedY of exactly one gravity step counts as rest too, and the cast to double keeps that
    // comparison exact.
    const double sy = a.Location.SpeedY;
    if (!NPCIsGumble(t) && !a.Projectile && a.Location.SpeedX == 0 &&
        (sy == 0 || sy == double(Physics.NPCGravityNow)))
        return true;
    if (t == NpcType::ThrowableBlock && a.Special == 0)
        return true;
    if (a.Projectile && t >= NpcType::BareWalker1 && t <= NpcType::BareWalker4)
        return true;
    return a->IsSwimmer() && a.Special == 2;
}

bool s_collideSkipsB(const NPC_t& a, const NPC_t& b)
{
    const int t = b.Type;
    if (b.CarrierPlayer != 0 || b.JustActivated != 0 || b.Friendly || b.Generator)
        return true;
    // Objects that spare the same player ignore each other. 0 is tested first because it names no
    // player, and two zeros must not count as a match.
    if (a.SparedPlayer != 0 && a.SparedPlayer == b.SparedPlayer)
        return true;
    if (isOneOf<NpcType::HeldCannon, NpcType::Spring, NpcType::Hammer, NpcType::Key, NpcType::CoinSwitch,
                NpcType::Boot1, NpcType::ShakingPlatform1, NpcType::CompanionCarrier, NpcType::Companion,
                NpcType::Vehicle, NpcType::Conveyor, NpcType::GroundCarrier, NpcType::TrackPlatform1,
                NpcType::TrackPlatform2, NpcType::TrackPlatform3, NpcType::TrackPlatform4,
                NpcType::HeavyBlock1, NpcType::HeavyBlock2, NpcType::HeavyBlock3, NpcType::HeavyBlock4,
                NpcType::TankPart1, NpcType::TankPart2, NpcType::TankPart3, NpcType::TankPart4,
                NpcType::TankPart5, NpcType::TankPart6, NpcType::StationaryShooter1, NpcType::ShooterShot,
                NpcType::BuriedItem, NpcType::LandingPlatform, NpcType::FallingPlatform,
                NpcType::VerticalBody, NpcType::MountFireball, NpcType::ShooterShot2, NpcType::CarriableItem1,
                NpcType::CarriableItem2, NpcType::CarriableItem3, NpcType::CarriableItem4,
                NpcType::VanishingItem, NpcType::PlayerHammer, NpcType::Boot2, NpcType::Boot3,
                NpcType::BurstBossShot, NpcType::ShakingPlatform2, NpcType::VineHead1, NpcType::VineHead2,
                NpcType::VineHead3, NpcType::FreezeClock, NpcType::AimingPlantShot, NpcType::Circler,
                NpcType::IceBall, NpcType::SparklingShot, NpcType::Spore, NpcType::LiftingItem,
                NpcType::LiftingShooter, NpcType::BossFlame, NpcType::DoorMaker, NpcType::Door,
                NpcType::Charge, NpcType::Boomerang>(t))
        return true;
    if (NPCIsSkelb(t) || NPCIsGumble(t))
        return true;
    switch (t)
    {
    case NpcType::CrouchingBoss:
        return b.Special == 4;
    case NpcType::Bullet:
        return b.SpareTimer > 0;
    case NpcType::MountContainer:
        return !b.Projectile;
    case NpcType::ThrowableBlock:
        return b.Special == 0;
    case NpcType::HoveringThrowerShot:
        return !a.Projectile;
    case NpcType::SurfShell:
        return a.Type == NpcType::Fireball || a.Type == NpcType::IceBall;
    default:
        break;
    }
    return s_isVeggie(t) && s_isVeggie(a.Type);
}

void s_turnRule(int A, int B)
{
    NPC_t& a = npcAt(A);
    NPC_t& b = NPC[B];
    const bool aMayTurn = !isOneOf<NpcType::Fireball, NpcType::Bullet, NpcType::IceBall>(a.Type);
    bool turnA = false, turnB = false;
    if (a.Direction == b.Direction)
    {
        // Both speeds are measured along A's direction, so the one catching up turns and the one
        // in front walks on. Both heading left at -2 and -1 give 2 and 1, so A turns; at equal
        // speeds both do.
        const double va = a.Location.SpeedX * a.Direction;
        const double vb = b.Location.SpeedX * a.Direction;
        if (va > vb)
            turnA = true;
        else if (vb > va)
            turnB = true;
        else
            turnA = turnB = true;
    }
    else
        turnA = turnB = true;
    if (turnA && aMayTurn)
        a.Flags.TurnAround = true;
    if (turnB)
        b.Flags.TurnAround = true;
}

void s_walkingContact(int A, int B)
{
    NPC_t& a = npcAt(A);
    NPC_t& b = NPC[B];
    int side = FindCollision(a.Location, b.Location);
    if (NPCIsGumble(a.Type) && a.Killed > 0)
        side = 0;
    if (NPCIsAFlindor(a.Type) && NPCIsAFlindor(b.Type))
    {
        // Two of these drift apart instead of turning: A gets 0.05 on each axis away from B's
        // centre, so with centres at 100 and 120 its SpeedX drops by 0.05. B's speed is left alone
        // here.
        a.Location.SpeedX +=
            (a.Location.X + a.Location.Width / 2 <= b.Location.X + b.Location.Width / 2) ? -0.05 : 0.05;
        a.Location.SpeedY +=
            (a.Location.Y + a.Location.Height / 2 <= b.Location.Y + b.Location.Height / 2) ? -0.05 : 0.05;
        side = 0;
    }
    // A thrown B is left to its own pass, where it is A and goes through s_thrownContact.
    if (b.Projectile || a->NoBlockCollision || b->NoBlockCollision)
        return;
    if ((a.Type == NpcType::ShellKicker || a.Type == NpcType::BareWalker3) && b->IsShell())
    {
        // The kick needs footing: either SpeedY is exactly one gravity step or there is a slope
        // block underneath.
        if (a.Location.SpeedY != double(Physics.NPCGravityNow) && a.SlopeBlock < 1)
            return;
        // The shell may overlap the kicker's leading edge by less than 4 units. With A's right
        // edge at 132, a shell starting at 130 passes (134 > 132) and one at 127 does not (131).
        const bool inFront = (a.Direction == 1 && b.Location.X + 4 > a.Location.X + a.Location.Width) ||
                             (a.Direction == -1 && b.Location.X + b.Location.Width - 4 < a.Location.X);
        if (inFront && b.Location.SpeedX == 0 && b.Effect == 0)
        {
            a.Special = 10;
            // The slot after the last player stands in as the kicker, so it has to be given A's
            // direction before the hit is made in its name.
            Player[numPlayers + 1].Direction = a.Direction;
            a.Location.X -= a.Direction;
            NPCHit(B, 1, numPlayers + 1);
        }
        // Left even when no kick took place, so a kicker and a shell do not turn each other
        // around.
        return;
    }
    if ((side == 2 || side == 4) && a.Type != NpcType::Saw && b.Type != NpcType::Saw)
    {
        a.Flags.Blocked = true;
        s_turnRule(A, B);
    }
}

// A kicked shell meets a kicking enemy: the enemy is set beside it, facing it,
// and both are pushed out of any wall the enemy then overlaps.
void s_shellMeetsKicker(int A, int B)
{
    NPC_t& a = npcAt(A);
    NPC_t& b = NPC[B];
    b.Frame = a.Direction == -1 ? (b.Type == NpcType::BareWalker3 ? 5 : 3) : 0;
    b.FrameCount = 0;
    if (a.SpareTimer < 25)
        a.Special = 1;
    if (a.Location.X + a.Location.Width / 2 <= b.Location.X + b.Location.Width / 2)
    {
        b.Location.X = a.Location.X + a.Location.Width + 1;
        b.Direction = -1;
    }
    else
    {
        b.Location.X = a.Location.X - b.Location.Width - 1;
        b.Direction = 1;
    }
    if (a.Location.SpeedY < b.Location.SpeedY)
        a.Location.SpeedY = b.Location.SpeedY;
    a.Frame = 0;
    a.FrameCount = 0;
    if (a.SpareTimer < 25)
        a.Special = 2;
    b.Special = 0;

    auto pushOut = [&](int blk)
    {
        const Block_t& k = Block[blk];
        // One unit is trimmed from top and bottom so that the floor the enemy stands on does not
        // count as a wall.
        Location_t probe = b.Location;
        probe.Y += 1;
        probe.Height -= 2;
        if (BlockIsSizable[k.Type] || BlockOnlyHitspot1[k.Type] || k.Hidden || BlockSlope[k.Type] != 0 ||
            !CheckCollision(probe, k.Location))
            return;
        // The push goes against the shell's travel. For a shell moving left and a wall from 100 to
        // 132, the enemy goes to 132.1 and, if it is 32 wide, the shell to 164.2.
        if (a.Direction == -1)
        {
            b.Location.X = k.Location.X + k.Location.Width + 0.1;
            a.Location.X = b.Location.X + b.Location.Width + 0.1;
        }
        else
        {
            b.Location.X = k.Location.X - b.Location.Width - 0.1;
            a.Location.X = b.Location.X - a.Location.Width - 0.1;
        }
    };
    // A copy, because pushOut moves b while the answers are still being worked through.
    const Location_t box = b.Location;
    for (BlockRef_t ref : treeFLBlockQuery(box, SORTMODE_COMPAT))
        pushOut(ref);
    for (BlockRef_t ref : treeTempBlockQuery(box, SORTMODE_LOC))
        pushOut(ref);

    // The enemy was moved outside its own movement step, so the trees are brought up to date
    // before later queries look for it.
    treeNPCUpdate(B);
    if (b.TempBlock > 0)
        treeNPCSplitTempBlock(B);
}

// True when x is a shell that a player stands on and y spares that same player, so that riders do
// not hit their own shell. The caller asks both ways round.
bool s_surfProtected(const NPC_t& x, int X, const NPC_t& y)
{
    if (!x->IsShell())
        return false;
    for (int p = 1; p <= numPlayers; ++p)
        if (Player[p].StandingOnNPC == X && y.SparedPlayer == p)
            return true;
    return false;
}

void s_thrownContact(int A, int B)
{
    NPC_t& a = npcAt(A);
    NPC_t& b = NPC[B];
    if (b.Projectile && a.Type == NpcType::Bullet && b.Type == NpcType::Bullet &&
        a.SparedPlayer != b.SparedPlayer)
        return;
    if (a.Type == NpcType::Fireball && b->IsBonus())
        return;
    if (b.Type == NpcType::Fireball || b.Type == NpcType::BossFire)
        return;
    // This has to come before the general hits, which would otherwise strike the enemy instead of
    // letting it meet the shell.
    if (a->IsShell() && (b.Type == NpcType::ShellKicker || b.Type == NpcType::BareWalker3) && !b.Projectile &&
        (a.Direction != b.Direction || a.Special > 0))
    {
        s_shellMeetsKicker(A, B);
        return;
    }
    // Hits B without being hit in return. As this stands before the bonus test, bonuses are struck
    // as well.
    if (a.Type == NpcType::TankPart1)
    {
        NPCHitBy(B, 8, HitParty_t::npc(A));
        return;
    }
    if (b->IsBonus())
        return;
    if (a.Type == NpcType::Cannon && b.Type == NpcType::Bullet)
    {
        b.Projectile = true;
        return;
    }
    const bool surf = s_surfProtected(a, A, b) || s_surfProtected(b, B, a);
    if (a.Type == NpcType::Bullet)
    {
        if (!surf)
            NPCHit(B, 3, A);
    }
    else if (!surf)
    {
        // A is hit first because its kind of hit depends on B still being a thrown shell, a state
        // that B's own hit may change.
        NPCHit(A, (b->IsShell() && b.Projectile) ? 3 : 4, B);
        NPCHit(B, 3, A);
    }
    // Looked up again so that the tests below see what the hits left. A bullet is turned back by
    // these two types even when the surf rule held off the hit above.
    NPC_t& a2 = npcAt(A);
    if (a2.Type == NpcType::Bullet)
    {
        if (NPC[B].Type == NpcType::CrouchingBoss)
        {
            a2.Location.SpeedX = -a2.Location.SpeedX;
            NPCHit(A, 4, B);
        }
        else if (NPC[B].Type == NpcType::Cannon)
        {
            a2.Location.SpeedX = -a2.Location.SpeedX;
            PlaySoundSpatial(Sfx::Bump, a2.Location);
            NPCHit(A, 4, A);
        }
    }
}

// Two narrowed boxes of the merging types overlap: the smaller piece joins.
void s_merge(int A, int B)
{
    NPC_t& a = npcAt(A);
    NPC_t& b = NPC[B];
    Location_t la = a.Location, lb = b.Location;
    // Only the strips from 12 to 20 units inside each body are compared, so the pieces must nearly
    // coincide. At X 100 and 107 the strips are 112 to 120 and 119 to 127 and meet; at 109 they do
    // not.
    la.X += 12;
    la.Width = 8;
    lb.X += 12;
    lb.Width = 8;
    if (!CheckCollision(la, lb))
        return;
    // Depends on the order of the ids: the joined form lies four below B's type, except where that
    // lands on ShellWalker4. The frame is then worked out afresh for the new type.
    b.Type -= 4;
    if (b.Type == NpcType::ShellWalker4)
        b.Type = NpcType::TailTurnedShell;
    npcphys::requestKill(A, 9);
    b.Direction = a.Direction;
    b.Frame = EditorNPCFrame(b.Type, b.Direction);
}

} // namespace

namespace
{

// NPC A against NPC B of its query's answer.
void s_collideWith(int A, int B)
{
    if (B == A || B < 1 || B > numNPCs)
        return;
    NPC_t& a = npcAt(A);
    NPC_t& b = NPC[B];
    if (!b.Active || b->IsCoin() || !CheckCollision(a.Location, b.Location) || b->IsVine())
        return;
    // Kills are deferred, so an NPC that was already hit is still in the list. This keeps it from
    // being hit again, and once A itself is marked, the rest of its answers fall through here.
    if (a.Killed != 0 || b.Killed != 0 || s_collideSkipsB(a, b))
        return;

    // When both are bubbles only A takes the hit.
    if (a.Type == NpcType::Bubble)
        NPCHit(A, 3, B);
    else if (b.Type == NpcType::Bubble)
        NPCHit(B, 3, A);
    if (npcAt(A).Type == NpcType::SparklingShot && !NPC[B]->IsBonus())
        NPCHit(B, 10, npcAt(A).SparedPlayer);
    if (NPCIsGumble(npcAt(A).Type) && (!NPC[B]->NoHurt || NPC[B].Projectile) && !NPC[B]->IsBonus() &&
        NPC[B].Type != NpcType::Fireball && NPC[B].Type != NpcType::SurfShell)
        NPCHit(A, 3, B);

    // The hits above may have changed either NPC, so the choice of contact is made on a fresh look
    // at both.
    NPC_t& a2 = npcAt(A);
    NPC_t& b2 = NPC[B];
    if ((a2.Type == NpcType::BareWalker1 || a2.Type == NpcType::BareWalker2 ||
         a2.Type == NpcType::BareWalker4) &&
        !b2.Projectile && b2.Type >= NpcType::Shell1 && b2.Type <= NpcType::Shell4)
    {
        s_merge(A, B);
        return;
    }
    // The sparkling shot has already dealt its hit above, so even when thrown it takes the walking
    // path and skips the exchange of hits.
    if (!a2.Projectile || a2.Type == NpcType::SparklingShot)
    {
        if (b2.Type == NpcType::SpatEgg && !b2.Projectile)
            return;
        s_walkingContact(A, B);
    }
    else
        s_thrownContact(A, B);
}

} // namespace

void NPCCollide(int A)
{
    traceNPCPhase("NPCCollide", A);
    if (s_collideSkipsA(npcAt(A)))
        return;

    // Copied because a contact can move A, and the query should keep to the place where the pass
    // began.
    const Location_t box = npcAt(A).Location;
    // the answer on the stack when it fits there, else in a lent list: the same NPCs in the same order
    TreeRefBatch_t near;
    if (treeNPCQueryByIndex(box, near))
    {
        for (size_t k = 0; k < near.count; ++k)
            s_collideWith(A, near.refs[k]);
        return;
    }
    for (NPCRef_t ref : treeNPCQuery(box, SORTMODE_ID))
        s_collideWith(A, ref);
}

void NPCCollideHeld(int A)
{
    traceNPCPhase("NPCCollideHeld", A);
    const NPC_t& held = npcAt(A);
    if (isOneOf<NpcType::HeldCannon, NpcType::Spring, NpcType::Key, NpcType::CoinSwitch, NpcType::Boot1,
                NpcType::CompanionCarrier, NpcType::Bomb, NpcType::CarriableItem1, NpcType::CarriableItem2,
                NpcType::CarriableItem3, NpcType::CarriableItem4, NpcType::Boot2, NpcType::Boot3,
                NpcType::SurfShell, NpcType::StopWatch, NpcType::Switch2, NpcType::FreezeClock,
                NpcType::LiftingItem, NpcType::LiftingShooter, NpcType::Boomerang>(held.Type))
        return;
    // The carrier's number indexes Player below, so anything outside 1..maxPlayers ends here.
    const int P = held.CarrierPlayer;
    if (P < 1 || P > maxPlayers)
        return;

    const Location_t box = held.Location;
    for (NPCRef_t ref : treeNPCQuery(box, SORTMODE_ID))
    {
        const int B = ref;
        if (B == A || B < 1 || B > numNPCs)
            continue;
        NPC_t& a = npcAt(A);
        NPC_t& b = NPC[B];
        if (!b.Active || b.Killed != 0 || b.Friendly || b->IsBonus())
            continue;
        // An object in someone's hands can be struck only in battle mode, and then only if another
        // player holds it.
        if (b.CarrierPlayer != 0 && !(BattleMode && b.CarrierPlayer != P))
            continue;
        // Unlike in s_collideSkipsB, two values of 0 count as equal here, so a held object without
        // a spared player passes over others without one.
        if (a.SparedPlayer == b.SparedPlayer || Player[P].StandingOnNPC == B)
            continue;
        if (isOneOf(b.Type,
                    {NpcType::Cannon, NpcType::HeldCannon, NpcType::Spring, NpcType::Key, NpcType::CoinSwitch,
                     NpcType::Boot1, NpcType::FallingCrusher, NpcType::ShyChaser1, NpcType::SpittingBoss,
                     NpcType::BuriedItem, NpcType::VanishingItem, NpcType::WaitingCrusher, NpcType::Boot2,
                     NpcType::SurfShell, NpcType::StopWatch, NpcType::Switch2, NpcType::QuakeBlock,
                     NpcType::IceBlock, NpcType::Charge}))
            continue;
        if ((b.Type == NpcType::ThrowableBlock && b.Special == 0) ||
            (b.Type == NpcType::Hammer && b.Projectile))
            continue;
        if ((b.Type == NpcType::Fireball || b.Type == NpcType::IceBall) &&
            (!BattleMode || b.SparedPlayer == P))
            continue;
        if (!CheckCollision(a.Location, b.Location))
            continue;

        NPCHit(B, 3, A);
        // The held object is struck back only if B was killed. B is then sent against the player's
        // facing and a killed held object along it, both at half the shell speed.
        if (NPC[B].Killed > 0)
        {
            NPC[B].Location.SpeedX = double(Physics.ShellSpeed * 0.5f) * -Player[P].Direction;
            NPCHit(A, 5, B);
        }
        if (npcAt(A).Killed > 0)
            npcAt(A).Location.SpeedX = double(Physics.ShellSpeed * 0.5f) * Player[P].Direction;
        // Normally the first object hit ends the search. With the setting on, a hit that killed
        // neither side lets it go on to the next one.
        if (!(g_config.fix_held_item_cancel && npcAt(A).Killed == 0 && NPC[B].Killed == 0))
            break;
    }
}
