// Hits on the remaining NPCs: projectiles, fragile objects, enemies only some
// hits harm, vegetables, bombs, the throwable block and the ordinary enemies
// that every hit kills.
#include "globals/npc_types.h"
#include "npc/npc_hit.h"

#include <cmath>

#include "config/config.h"
#include "gameplay/sound.h"
#include "globals/npc_predicates.h"
#include "globals/physics.h"
#include "globals/rand.h"
#include "mechanics/effect.h"
#include "npc/npc_rules.h"

namespace
{

// Applies a hit to NPCs ranging from shots and plants to bombs, vegetables and ordinary enemies.
// npcHitOther sorts the struck type into a family and either runs that family's rule or, for the
// simplest ones, settles the hit kind in its own switch. A rule may kill through hitKill, launch
// the NPC or ignore the hit, and some kills are recorded under a different kind than the one
// received. Held NPCs are tied to their player from both sides, so letGo undoes the two links
// together, and rules that still need the holder read it first. One rule also hits its striker in
// return, which makes the order of its steps important.
enum class Family
{
    None,
    Projectile, // 13, 265
    Type108,
    Type29,
    Type30,
    Type237,
    Fragile,
    Type12,
    Buried, // 17, 18
    ShotHurt,
    LavaOnly, // 84, 181
    AnyHit,   // 125..128
    DropOnly, // 60, 62, 64, 66
    Veggie,
    Bomb134,
    Bomb135,
    Bomb291,
    Type40,
    Type45,
    Ordinary,
    Type158,
};

Family familyOf(int t)
{
    // Vegetables are recognised by a predicate and not by a listed type, and this test comes
    // before the switch, so it wins over any case below.
    if (NPCIsVeggie(t))
        return Family::Veggie;
    switch (t)
    {
    case NpcType::Fireball:
    case NpcType::IceBall:
        return Family::Projectile;
    case NpcType::MountFireball:
        return Family::Type108;
    case NpcType::PacingThrower:
        return Family::Type29;
    case NpcType::Hammer:
        return Family::Type30;
    case NpcType::SparklingBlock:
        return Family::Type237;
    case NpcType::PlantUp1:
    case NpcType::PlantDown1:
    case NpcType::PlantSideways:
    case NpcType::PlantUp2:
    case NpcType::PlantUp3:
    case NpcType::AimingPlant:
    case NpcType::LeapingPlant:
    case NpcType::SporePlant:
        return Family::Fragile;
    case NpcType::LavaLeaper:
        return Family::Type12;
    case NpcType::Bullet:
    case NpcType::BigBullet:
        return Family::Buried;
    case NpcType::FallingCrusher:
    case NpcType::ShyChaser1:
    case NpcType::Ghost:
    case NpcType::ShyChaser2:
    case NpcType::Saw:
    case NpcType::WaitingCrusher:
    case NpcType::SurfaceCrawler2:
    case NpcType::FixedCircler:
        return Family::ShotHurt;
    case NpcType::StationaryShooter1:
    case NpcType::StationaryShooter2:
        return Family::LavaOnly;
    case NpcType::Approacher:
    case NpcType::WaitingHopper1:
    case NpcType::WaitingHopper2:
    case NpcType::WaitingHopper3:
        return Family::AnyHit;
    case NpcType::TrackPlatform1:
    case NpcType::TrackPlatform2:
    case NpcType::TrackPlatform3:
    case NpcType::TrackPlatform4:
        return Family::DropOnly;
    case NpcType::Bomb:
        return Family::Bomb134;
    case NpcType::WalkingBomb:
        return Family::Bomb135;
    case NpcType::Charge:
        return Family::Bomb291;
    case NpcType::SpatEgg:
        return Family::Type40;
    case NpcType::ThrowableBlock:
        return Family::Type45;
    case NpcType::OrdinaryWalker1:
    case NpcType::OrdinaryWalker2:
    case NpcType::Hopper2:
    case NpcType::LeapingSwimmer:
    case NpcType::SpikedWalker:
    case NpcType::HoveringThrower:
    case NpcType::HoveringThrowerShot:
    case NpcType::Burrower:
    case NpcType::Hopper1:
    case NpcType::ShooterWalker:
    case NpcType::Shooter1:
    case NpcType::Shooter2:
    case NpcType::HoppingShooter:
    case NpcType::DashingSwimmer1:
    case NpcType::DashingSwimmer2:
    case NpcType::Stack:
    case NpcType::LeapingPacer:
    case NpcType::Climber:
    case NpcType::ContentThrower:
    case NpcType::ChasingWalker:
    case NpcType::ChaserSpawn:
        return Family::Ordinary;
    case NpcType::PushableEnemy:
        return Family::Type158;
    default:
        return Family::None;
    }
}

// The holder of a carried NPC lets go of it.
void letGo(NPC_t& n)
{
    // The range test keeps an out-of-range holder value from indexing Player. The NPC's own link
    // is cleared in any case.
    const int holder = n.CarrierPlayer;
    if (holder >= 1 && holder <= maxPlayers)
        Player[holder].HoldingNPC = 0;
    n.CarrierPlayer = 0;
}

void projectileRule(NPCHitCtx_t& c)
{
    const NPC_t& n = c.npc();
    const int B = c.B;
    // Kinds 2, 7 and 9 pass through a shot without effect.
    if (B == 7 || B == 9 || B == 2)
        return;
    // A PlayerHammer does not knock out these shots under kinds 3 and 4.
    if ((B == 3 || B == 4) && c.strikerIs(NpcType::PlayerHammer))
        return;
    hitKill(c, B);
    // Lava makes no extra sound here. The special break sound needs both Special 5 and a sound set
    // that has Beam; otherwise the bump is played.
    if (B != 6)
        hitSound(c, (n.Special == 5 && HasSound(Sfx::Beam)) ? Sfx::ShotBreaks : Sfx::Bump);
}

void fragileRule(NPCHitCtx_t& c)
{
    const int B = c.B;
    // Stomps, bumps and lava leave this family unharmed.
    if (B == 1 || B == 2 || B == 6)
        return;
    hitKill(c, B);
    // Kinds 8 and 10 kill without the kick sound, and kind 9 does so too when the config switch is
    // on.
    if (B != 8 && B != 10 && !(B == 9 && g_config.fix_visual_bugs))
        hitSound(c, Sfx::Kick);
}

void rule12(NPCHitCtx_t& c)
{
    switch (c.B)
    {
    case 3:
    case 5:
    case 7:
        hitSound(c, Sfx::Kick);
        hitKill(c, c.B);
        break;
    case 4:
        if (const NPC_t* st = c.striker())
        {
            // The striker must sit in a real slot and be in the thrown state. The death is then
            // recorded as kind 3, not 4.
            if (c.s() > 0 && st->Projectile)
            {
                hitSound(c, Sfx::Kick);
                hitKill(c, 3);
            }
        }
        break;
    case 8:
        hitKill(c, 8);
        break;
    default:
        break;
    }
}

void buriedRule(NPCHitCtx_t& c)
{
    NPC_t& n = c.npc();
    const int B = c.B;
    // An NPC that strikes itself dies without the kick sound.
    const bool noisy = !c.selfHit();
    // Each case passes its own kill kind and whether it may sound; the self-hit test is applied on
    // top of that.
    const auto kill = [&](int k, bool sound)
    {
        hitKill(c, k);
        if (sound && noisy)
            hitSound(c, Sfx::Kick);
    };
    switch (B)
    {
    case 1:
        kill(1, true);
        break;
    case 3:
        // Besides fireballs and the LavaLeaper, a running spare timer blocks this kind, so a
        // freshly launched bullet is not shot down at once.
        if (!(c.strikerIs(NpcType::Fireball) || c.strikerIs(NpcType::LavaLeaper) || n.SpareTimer > 0 ||
              c.strikerIs(NpcType::MountFireball)))
            kill(3, true);
        break;
    case 4:
        // BigBullet ignores kind 4 altogether. Unlike kind 3, neither the spare timer nor a
        // MountFireball matters here.
        if (c.strikerIs(NpcType::Fireball) || c.strikerIs(NpcType::LavaLeaper) ||
            n.Type == NpcType::BigBullet)
            break;
        kill(4, true);
        break;
    case 5:
        kill(5, true);
        break;
    case 8:
        kill(8, false);
        break;
    case 7:
        // Once the bullet is in the thrown state, kinds 7 and 10 no longer affect it.
        if (!n.Projectile)
            kill(7, true);
        break;
    case 10:
        if (!n.Projectile)
            kill(10, false);
        break;
    default:
        break;
    }
}

void shotHurtRule(NPCHitCtx_t& c)
{
    NPC_t& n = c.npc();
    const int t = n.Type;
    switch (c.B)
    {
    case 6:
        hitKill(c, 6);
        break;
    case 10:
        if (t == NpcType::SurfaceCrawler2)
            hitKill(c, 10);
        break;
    case 3:
    case 4:
    {
        // The Fireball is excused under kind 3 only; arriving as kind 4 it goes on to the next
        // test.
        if (c.B == 3 && c.strikerIs(NpcType::Fireball))
            break;
        // FixedCircler and Saw survive both kinds from any striker, and a GroundCarrier harms none
        // of this family.
        if (t == NpcType::FixedCircler || c.strikerIs(NpcType::GroundCarrier) || t == NpcType::Saw)
            break;
        hitKill(c, c.B);
        const NPC_t* st = c.striker();
        if (c.B == 3 && (t == NpcType::FallingCrusher || t == NpcType::WaitingCrusher) && st)
        {
            // The crusher is pushed the way the striker moves: a striker speed of 4 gives
            // direction 1 and speed 2. A striker standing still counts as moving left and gives
            // -2.
            n.Direction = st->Location.SpeedX > 0 ? 1 : -1;
            n.Location.SpeedX = 2 * n.Direction;
        }
        break;
    }
    default:
        break;
    }
}

void veggieRule(NPCHitCtx_t& c)
{
    NPC_t& n = c.npc();
    switch (c.B)
    {
    case 5:
    {
        // Read before letGo, which clears the carrier; otherwise the spare mark below would name
        // nobody.
        const int holder = n.CarrierPlayer;
        letGo(n);
        n.SparedPlayer = uint8_t(holder);
        n.SpareTimer = 1000;
        // The vegetable flies back against its facing and is marked as thrown, with a long spare
        // time for the player who held it.
        n.Location.SpeedX = -3 * n.Direction;
        n.Location.SpeedY = -3;
        n.Projectile = true;
        break;
    }
    case 4:
    {
        const NPC_t* st = c.striker();
        // Two vegetables of the same type do not disturb each other, but one that strikes itself
        // does go on to bounce.
        if (st && st->Type == n.Type && !c.selfHit())
            break;
        if (c.strikerIs(NpcType::BurstBoss) || c.strikerIs(NpcType::BurstBossShot))
            break;
        // Guarantees a rise of at least 4: -2 becomes -4, while -6 is kept.
        if (n.Location.SpeedY > -4)
            n.Location.SpeedY = -4;
        // A random number is drawn only when the vegetable has no sideways speed, and it picks the
        // side of the bounce.
        if (n.Location.SpeedX == 0)
            n.Location.SpeedX = iRand(2) != 0 ? -2 : 2;
        break;
    }
    case 6:
        hitKill(c, 6);
        break;
    default:
        break;
    }
}

void bombRule(NPCHitCtx_t& c)
{
    NPC_t& n = c.npc();
    const int t = n.Type;
    const int B = c.B;
    // Kind 9 is the only one that removes a bomb through hitKill; the others act on its state.
    if (B == 9)
    {
        hitKill(c, 9);
        return;
    }
    if (t == NpcType::Bomb)
    {
        // a sword strike on this bomb belongs to the sword's rule
        if (B != 7 && B != 8 && B != 10)
            n.Special = 10000;
    }
    else if (t == NpcType::WalkingBomb)
    {
        // Kind 7 launches the walking bomb and raises Special to at least 520: 100 becomes 520,
        // while 600 stays. Any other kind except 8 sets it to 10000.
        if (B == 7)
        {
            n.Projectile = true;
            n.Location.SpeedX = 3 * c.playerDirection();
            n.Location.SpeedY = -5;
            hitSound(c, Sfx::Stomp);
            if (n.Special < 520)
                n.Special = 520;
        }
        else if (B != 8)
            n.Special = 10000;
    }
    else if (B >= 2 && B <= 6)
    {
        // The charge leaves the player's hand before its state changes, so no player goes on
        // holding it.
        letGo(n);
        n.Special4 = 1;
    }
}

void rule40(NPCHitCtx_t& c)
{
    NPC_t& n = c.npc();
    const int B = c.B;
    if (B == 3 && c.strikerIs(NpcType::Fireball))
    {
        // The hit is reported as no hit at all, which differs from the plain return below that
        // leaves countsAs alone.
        c.countsAs = 0;
        return;
    }
    if (B != 3 && B != 4 && B != 5 && B != 7 && B != 10)
        return;
    hitKill(c, B);
    // A self-inflicted break is marked through Special and stays silent. From outside, the
    // sideways speed drops to 0.6 of what it was, so 5 becomes 3.
    if (c.selfHit())
        n.Special = 1;
    else
    {
        n.Location.SpeedX = 0.6 * n.Location.SpeedX;
        hitSound(c, Sfx::Kick);
    }
}

void kickAway45(NPCHitCtx_t& c)
{
    NPC_t& n = c.npc();
    // This is the state rule45 looks for under kind 3: a block that has not been kicked ignores
    // that kind.
    n.Special = 1;
    hitSound(c, Sfx::Kick);
    n.Location.SpeedX = double(Physics.ShellSpeed * float(c.playerDirection()));
    // Timer and mark spare the player who kicked the block while it moves off.
    n.SpareTimer = Physics.NPCSpareFrames;
    n.SparedPlayer = uint8_t(c.playerIndex());
}

void rule45(NPCHitCtx_t& c)
{
    NPC_t& n = c.npc();
    switch (c.B)
    {
    case 1:
        kickAway45(c);
        break;
    case 10:
        // A resting block is kicked by kind 10, but one already thrown is destroyed, and the hit
        // is both recorded and counted as kind 3.
        if (!n.Projectile)
            kickAway45(c);
        else
        {
            hitKill(c, 3);
            c.countsAs = 3;
        }
        break;
    case 3:
        if (n.Special == 1)
        {
            // A Fireball does not break the kicked block, yet it is still struck back below.
            if (!c.strikerIs(NpcType::Fireball))
                hitKill(c, 3);
            const NPC_t* st = c.striker();
            // The striker gets the same kind of hit in return. The kill above comes first, and an
            // already dead striker is skipped; without this, two kicked blocks could go on hitting
            // each other.
            if (st && st->Killed == 0)
                NPCHit(c.s(), 3, c.A);
        }
        break;
    case 4:
        // Kind 4 matters only when the block reports it against itself; contact from others is
        // ignored.
        if (c.selfHit())
        {
            hitKill(c, 4);
            NewEffect(EffectType::Stomp, n.Location);
        }
        break;
    case 2:
    case 5:
    case 6:
    case 9:
        hitKill(c, c.B);
        break;
    default:
        break;
    }
}

void ordinaryRule(NPCHitCtx_t& c)
{
    NPC_t& n = c.npc();
    // Every kind except a stomp is fatal without further conditions.
    if (c.B != 1)
    {
        hitKill(c, c.B);
        return;
    }
    // For a stomp the traits decide: a type with a solid top or one that hurts jumpers survives
    // it. LeapingSwimmer dies whatever its traits, and so do HoveringThrower and ContentThrower.
    const NPCTraits_t& tr = NPCTraits[n.Type];
    if (n.Type == NpcType::LeapingSwimmer)
    {
        hitKill(c, 1);
        n.Location.SpeedX = 0;
        n.Location.SpeedY = 0;
    }
    else if (!tr.PlayerBlockTop && !tr.JumpHurt)
    {
        hitKill(c, 1);
        // The speeds are replaced after the kill, so the body loses its sideways motion and is
        // left with a slight drop.
        n.Location.SpeedY = 0.123;
        n.Location.SpeedX = 0;
    }
    else if (n.Type == NpcType::HoveringThrower || n.Type == NpcType::ContentThrower)
        hitKill(c, 1);
}

void rule158(NPCHitCtx_t& c)
{
    NPC_t& n = c.npc();
    const NPCTraits_t& tr = NPCTraits[n.Type];
    const Player_t* pl = c.player();
    switch (c.B)
    {
    case 1:
        // The sound plays even when the traits below let the enemy survive.
        hitSound(c, Sfx::Stomp);
        if (!tr.PlayerBlockTop && !tr.JumpHurt)
        {
            hitKill(c, 1);
            n.Location.SpeedY = 0.123;
            n.Location.SpeedX = 0;
        }
        break;
    case 2:
        // The timer of 10 keeps repeated bumps from halving the speed and bouncing it again while
        // it runs.
        if (n.SpareTimer == 0)
        {
            n.SpareTimer = 10;
            hitSound(c, Sfx::Stomp);
            hitBounceOnBlock(c);
            n.Projectile = true;
            n.Location.SpeedX /= 2;
        }
        break;
    case 3:
    {
        const NPC_t* st = c.striker();
        // A striker still in someone's hands does nothing, nor does another PushableEnemy.
        if (!st || st->CarrierPlayer != 0 || st->Type == NpcType::PushableEnemy)
            break;
        n.NoHitTimer = 30;
        n.Projectile = true;
        n.Location.SpeedY = -5;
        // Both speeds are averaged, so 2 and 6 give 4. A result too close to standstill, such as 1
        // from 0 and 2, is replaced by a speed of 3 whose side depends on the striker's facing.
        n.Location.SpeedX = (n.Location.SpeedX + st->Location.SpeedX) / 2;
        if (n.Location.SpeedX > -1.2 && n.Location.SpeedX < 1.2)
            n.Location.SpeedX = st->Direction == -1 ? 3 : -3;
        hitSound(c, Sfx::Kick);
        break;
    }
    case 5:
    {
        const int holder = n.CarrierPlayer;
        // Taken before letGo clears the holder. Without a valid holder it is 0, and the enemy then
        // goes straight up; with one it is thrown behind the player.
        const int dir = (holder >= 1 && holder <= maxPlayers) ? Player[holder].Direction : 0;
        letGo(n);
        n.Projectile = true;
        n.Location.SpeedX = -3 * dir;
        n.Location.SpeedY = -4;
        n.StateCode = 0;
        break;
    }
    case 6:
    case 9:
        hitKill(c, c.B);
        break;
    case 7:
        n.Direction = c.playerDirection();
        // Keeps the pace and turns it to the player's direction, so -2 with direction 1 becomes 2.
        n.Location.SpeedX = n.Direction * std::abs(n.Location.SpeedX);
        n.Flags.TurnAround = false;
        n.Location.SpeedY = -6;
        n.Projectile = true;
        hitSound(c, Sfx::Stomp);
        break;
    case 10:
        n.NoHitTimer = 30;
        n.Projectile = true;
        n.Location.SpeedY = -5;
        // Adds the player's own motion to the strike: running at 3 and facing right gives 7.
        // Without a player the enemy just hops on the spot.
        n.Location.SpeedX = pl ? pl->Location.SpeedX + 4 * pl->Direction : 0;
        hitSound(c, Sfx::Kick);
        break;
    default:
        break;
    }
}

} // namespace

bool isOtherFamilyType(int type)
{
    // Shares familyOf with npcHitOther, so a type reported as handled here always has a branch
    // there.
    return familyOf(type) != Family::None;
}

void npcHitOther(NPCHitCtx_t& c)
{
    NPC_t& n = c.npc();
    const int B = c.B;
    switch (familyOf(n.Type))
    {
    case Family::Projectile:
        projectileRule(c);
        break;
    case Family::Type108:
        // MountFireball is put out by kinds 3 and 5 alone, with a bump sound; other kinds pass it
        // by.
        if (B == 3 || B == 5)
        {
            hitKill(c, B);
            hitSound(c, Sfx::Bump);
        }
        break;
    case Family::Type29:
        hitKill(c, B);
        break;
    case Family::Type30:
        if (B == 3)
            hitKill(c, 3);
        break;
    case Family::Type237:
        // Kinds 1, 4, 7 and 8 leave the SparklingBlock standing.
        if (B == 2 || B == 3 || B == 5 || B == 6 || B == 9 || B == 10)
            hitKill(c, B);
        break;
    case Family::Fragile:
        fragileRule(c);
        break;
    case Family::Type12:
        rule12(c);
        break;
    case Family::Buried:
        buriedRule(c);
        break;
    case Family::ShotHurt:
        shotHurtRule(c);
        break;
    case Family::LavaOnly:
        // These shooters can be removed by lava only.
        if (B == 6)
            hitKill(c, 6);
        break;
    case Family::AnyHit:
        hitKill(c, B);
        break;
    case Family::DropOnly:
        // Track platforms react to kind 9 alone, so no strike or shot can remove one.
        if (B == 9)
            hitKill(c, 9);
        break;
    case Family::Veggie:
        veggieRule(c);
        break;
    case Family::Bomb134:
    case Family::Bomb135:
    case Family::Bomb291:
        bombRule(c);
        break;
    case Family::Type40:
        rule40(c);
        break;
    case Family::Type45:
        rule45(c);
        break;
    case Family::Ordinary:
        ordinaryRule(c);
        break;
    case Family::Type158:
        rule158(c);
        break;
    case Family::None:
        break;
    }
}
