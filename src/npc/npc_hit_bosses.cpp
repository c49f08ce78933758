// Bosses and the other NPCs that take several hits: each counts damage by the
// kind of hit, guards itself for a while with immune frames, usually destroys
// what struck it, and dies when its damage passes the type's threshold.
#include <cmath>

#include "gameplay/sound.h"
#include "globals/globals.h"
#include "globals/npc_predicates.h"
#include "globals/npc_types.h"
#include "npc/npc_hit.h"
#include "npc/npc_physics_util.h"
#include "npc/npc_queues.h"
#include "npc/npc_rules.h"
#include "main/trees/trees.h"

namespace
{

// Only an NPC party can match here, because strikerIs is false for players and blocks. A sword or
// stomp therefore never counts as a fireball, and callers need not check the kind first.
bool s_fireball(const NPCHitCtx_t& c)
{
    return c.strikerIs(NpcType::Fireball);
}

// A fireball or the other weak projectile.
bool s_weak(const NPCHitCtx_t& c)
{
    return c.strikerIs(NpcType::Fireball) || c.strikerIs(NpcType::MountFireball);
}

// The striking NPC is destroyed by a nested hit (no striker, nothing to destroy).
void s_destroyStriker(const NPCHitCtx_t& c, int third)
{
    // The range check skips the scratch striker in slot 0 as well as indexes past numNPCs. With
    // hit type 3 the nested call reads `third` as an NPC index, so callers must pass an NPC slot,
    // not a player or block.
    if (c.byNPC() && c.s() >= 1 && c.s() <= numNPCs)
        NPCHit(c.s(), 3, third);
}

// The test is strict: with threshold 14 an NPC survives at 14 damage and dies at 15. It looks at
// the total rather than at this hit, so a hit that added nothing still kills when the damage is
// already past the threshold.
void s_killAbove(NPCHitCtx_t& c, int threshold)
{
    if (c.npc().Damage > threshold)
        hitKill(c, c.B);
}

// Switches the NPC to another type in place. Damage is deliberately not among the cleared fields,
// so hits taken in one form still count in the next. The type is set before the resize, and the
// queue and tree updates come after it, so that they see the final box.
void s_changeForm(NPCHitCtx_t& c, int newType)
{
    NPC_t& n = c.npc();
    n.Special = n.Special2 = n.Special3 = n.Special4 = n.Special5 = 0;
    n.SpecialX = n.SpecialY = 0;
    n.Type = newType;
    npcphys::resizeKeepingBottomCentre(n);
    n.Location.SpeedX = n.Location.SpeedY = 0;
    NPCQueues::update(c.A);
    treeNPCUpdate(c.A);
    if (n.TempBlock > 0)
        treeNPCSplitTempBlock(c.A);
    // the finish sees the new form as the one it started from
    c.entry = n;
}

// Projectile hits on the two-form bosses: a weak one only scratches, anything
// heavier is destroyed and drives the boss to its next form.
void s_twoFormProjectile(NPCHitCtx_t& c)
{
    NPC_t& n = c.npc();
    if (s_weak(c))
    {
        n.Damage += 1;
        hitSound(c, Sfx::Kick);
        return;
    }
    // the boss is the striker of the nested hit (never an NPC slot named by a hit type)
    s_destroyStriker(c, c.A);
    // In the first form this 5 is the signal s_firstForm reads afterwards to change form. The weak
    // branch returns before reaching it, so a fireball adds 1 damage and leaves the form alone.
    n.Special = 5;
    n.Damage += 5;
    hitSound(c, Sfx::BossHit);
}

// Both forms die above 14 damage. Heavy hits and stomps add 5, so they go 5, 10, 15 and the third
// one kills; weak shots add 1 and the sword 2. Hit type 7 returns before the immune frames are
// set, so it leaves no trace.
void s_firstForm(NPCHitCtx_t& c)
{
    NPC_t& n = c.npc();
    if (c.B == 7)
        return;
    n.NoHitTimer = 10;
    const int before = n.Damage;
    switch (c.B)
    {
    case 1:
    case 2:
    case 8:
        n.Damage += 5;
        hitSound(c, Sfx::Stomp);
        n.Special = 5;
        break;
    case 3:
    case 4:
    case 5:
        s_twoFormProjectile(c);
        break;
    case 6:
        hitKill(c, 6);
        break;
    case 10:
        n.Damage += 2;
        hitSound(c, Sfx::SwordHit);
        break;
    default:
        break;
    }
    // A rise of exactly 5 singles out the stomps and heavy projectiles, since weak shots add 1 and
    // the sword 2. Going from 5 to 10 roars; going from 10 to 15 does not, because that hit kills.
    if (n.Type == NpcType::ShellBossA && n.Damage - before == 5 && n.Damage <= 14)
        hitSound(c, Sfx::BossRoar);

    // Death is tested before the form change, so the final blow leaves the NPC in the form it was
    // struck in.
    if (n.Damage > 14)
        hitKill(c, c.B);
    else if (n.Special == 5)
        s_changeForm(c, n.Type == NpcType::ShellBossA ? NpcType::ShellBossAShell : NpcType::ShellBossBShell);
}

// Here stomps (1, 2 and 8) only make a sound and do no damage, unlike in the first form.
// Projectiles and the sword still add to the damage carried over, and only the default branch
// gives immune frames.
void s_secondForm(NPCHitCtx_t& c)
{
    NPC_t& n = c.npc();
    switch (c.B)
    {
    case 1:
    case 8:
        if (Player_t* p = c.player())
        {
            // Pushes the player away from the boss by comparing centres. With the boss centre at
            // 116 and the player's at 100 the change is -3, to the left; equal centres push right.
            const double nc = n.Location.X + n.Location.Width / 2;
            const double pc = p->Location.X + p->Location.Width / 2;
            p->Location.SpeedX += nc > pc ? -3 : 3;
        }
        hitSound(c, Sfx::Stomp);
        break;
    case 2:
        hitSound(c, Sfx::Stomp);
        break;
    case 7:
        break;
    default:
        n.NoHitTimer = 10;
        if (c.B == 3 || c.B == 4 || c.B == 5)
            s_twoFormProjectile(c);
        else if (c.B == 10)
        {
            hitSound(c, Sfx::SwordHit);
            n.Damage += 2;
        }
        else if (c.B == 6)
            hitKill(c, 6);
        break;
    }
    s_killAbove(c, 14);
}

// The tree query only supplies candidates, so each one is still checked for type, activity,
// section and a real overlap. The NPC itself is skipped.
bool s_touches208(int A)
{
    const NPC_t& n = NPC[A];
    for (NPCRef_t ref : treeNPCQuery(n.Location, SORTMODE_NONE))
    {
        const int B = ref;
        if (B >= 1 && B <= numNPCs && B != A && NPC[B].Type == NpcType::KeptAwake && NPC[B].Active &&
            NPC[B].Section == n.Section && CheckCollision(n.Location, NPC[B].Location))
            return true;
    }
    return false;
}

void s_209(NPCHitCtx_t& c)
{
    NPC_t& n = c.npc();
    // While a 208 touches it, this NPC takes no damage from any hit type and gets 65 immune frames
    // instead. This comes before the hit type is looked at, so even a sword strike is absorbed.
    if (s_touches208(c.A))
    {
        n.NoHitTimer = 65;
        return;
    }
    if (c.B != 3 && c.B != 10)
        return;
    // a sword strike has no striking NPC: it counts as any heavy hit
    if (s_fireball(c))
        return;
    n.NoHitTimer = c.strikerIs(NpcType::PlayerHammer) ? 60 : 20;
    n.Special = 1;
    hitSound(c, Sfx::BossClang);
    n.Damage += 1;
    // Each accepted hit adds 1, so the tenth one kills. The recorded kill type is 3 even when the
    // sword (10) struck.
    if (n.Damage > 9)
        hitKill(c, 3);
}

// Heavy projectiles and the sword add 3 each, so the fifth one reaches 15 and kills. A fireball
// makes the sound but adds no damage and gives no immune frames.
void s_208(NPCHitCtx_t& c)
{
    NPC_t& n = c.npc();
    if (c.B == 3)
    {
        hitSound(c, Sfx::BlockBreakAlt);
        if (!s_fireball(c))
        {
            n.NoHitTimer = c.strikerIs(NpcType::PlayerHammer) ? 60 : 20;
            n.Damage += 3;
        }
    }
    else if (c.B == 10)
    {
        n.Damage += 3;
        n.NoHitTimer = 10;
    }
    s_killAbove(c, 14);
}

// 203, 204 and 207: weak projectiles bounce off, heavier ones kill.
void s_projectileKills(NPCHitCtx_t& c)
{
    if (!s_weak(c))
        hitKill(c, 3);
    // Set for weak shots too, so a projectile that bounced off is still scored by the finish as
    // hit type 3.
    c.countsAs = 3;
}

void s_205(NPCHitCtx_t& c)
{
    NPC_t& n = c.npc();
    switch (c.B)
    {
    case 3:
    case 8:
        // A heavy projectile adds the full 3 and kills at once. A fireball or a type 8 hit adds 1,
        // so three of them are needed.
        n.Damage += (c.B == 3 && !s_fireball(c)) ? 3 : 1;
        if (n.Damage >= 3)
            hitKill(c, c.B);
        else
            hitSound(c, Sfx::BossHurt);
        c.countsAs = c.B;
        break;
    case 10:
    case 2:
    case 4:
    case 6:
    case 9:
        hitKill(c, c.B);
        break;
    default:
        break;
    }
}

// Dies at 20 damage, inclusive: four heavy projectiles at 5, ten sword hits at 2 or twenty
// fireballs at 1. Only the heavy projectile and the sword give immune frames.
void s_262(NPCHitCtx_t& c)
{
    NPC_t& n = c.npc();
    switch (c.B)
    {
    case 3:
        if (s_fireball(c))
            n.Damage += 1;
        else
        {
            n.Damage += 5;
            n.NoHitTimer = 60;
        }
        if (n.Damage < 20)
        {
            hitSound(c, s_fireball(c) ? Sfx::Kick : Sfx::BossHit);
            c.countsAs = 3;
        }
        break;
    case 6:
        hitKill(c, 6);
        hitSound(c, Sfx::Blast);
        break;
    case 10:
        n.Damage += 2;
        n.NoHitTimer = 20;
        if (n.Damage < 20)
        {
            hitSound(c, Sfx::BossHit);
            c.countsAs = 10;
        }
        break;
    case 1:
        if (n.Damage < 20)
            c.countsAs = 1;
        break;
    default:
        break;
    }
    // Runs after every hit type and overrides what the switch recorded, so a death by damage is
    // always kill type 3, even from the sword.
    if (n.Damage >= 20)
    {
        hitKill(c, 3);
        hitSound(c, Sfx::BossDown);
    }
}

// Adds up damage without comparing it to a threshold; the only kill recorded for this NPC here is
// for hit type 6.
void s_201(NPCHitCtx_t& c)
{
    NPC_t& n = c.npc();
    auto heavy = [&]()
    {
        hitSound(c, Sfx::BossHit);
        n.Damage += 5;
        n.NoHitTimer = 20;
    };
    switch (c.B)
    {
    case 1:
        c.countsAs = 1;
        break;
    case 3:
        // strikerType() is 0 when the party is not an NPC. The dereference of c.striker() below
        // relies on NPCIsVeggie rejecting that 0.
        if (NPCIsVeggie(c.strikerType()))
        {
            // only a vegetable thrown while it is open counts, and it is eaten
            if (n.Special == 1)
            {
                heavy();
                NPC_t& veg = *c.striker();
                veg.Killed = 9;
                // The vegetable is not the NPC this call was made for, and its kill is written
                // directly rather than through NPCHit, so it has to be queued here as well.
                NPCQueues::Killed.push_back(c.s());
            }
        }
        else if (s_fireball(c))
        {
            hitSound(c, Sfx::Kick);
            n.Damage += 1;
        }
        else
            heavy();
        c.countsAs = 3;
        break;
    case 6:
        hitKill(c, 6);
        hitSound(c, Sfx::Blast);
        break;
    case 10:
        heavy();
        break;
    default:
        break;
    }
}

// Dies at 12 damage: four heavy projectiles at 3, or twelve fireballs or sword hits at 1.
void s_200(NPCHitCtx_t& c)
{
    NPC_t& n = c.npc();
    if (c.B == 3)
    {
        n.NoHitTimer = 20;
        if (s_fireball(c))
        {
            hitSound(c, Sfx::Kick);
            n.Damage += 1;
        }
        else
        {
            hitSound(c, Sfx::BossHit);
            n.Damage += 3;
        }
    }
    else if (c.B == 6)
        hitKill(c, 6);
    else if (c.B == 10)
    {
        hitSound(c, Sfx::BossHit);
        n.NoHitTimer = 20;
        n.Damage += 1;
    }
    s_killAbove(c, 11);
}

// A stomp, a type 8 hit or the sword does not kill this NPC: it is left friendly and motionless
// with Special at 1. A weak projectile bounces off, while a heavy one or any remaining hit type
// kills.
void s_189(NPCHitCtx_t& c)
{
    NPC_t& n = c.npc();
    if (c.B == 1 || c.B == 8 || c.B == 10)
    {
        hitSound(c, Sfx::Disarm);
        hitSound(c, Sfx::Stomp);
        n.Special = 1;
        n.Special2 = 0;
        n.Friendly = true;
        n.DontMove = true;
    }
    else if (c.B == 3)
        s_projectileKills(c);
    else
        hitKill(c, c.B);
}

// Takes three hits of type 3 or 4, with 30 immune frames after each. Fireballs score but do no
// damage, and projectile hits are scored and recorded as type 4.
void s_44(NPCHitCtx_t& c)
{
    NPC_t& n = c.npc();
    if (c.B == 6)
    {
        hitKill(c, 6);
        return;
    }
    if (c.B == 3)
    {
        if (s_fireball(c))
        {
            c.countsAs = 3;
            return;
        }
        // The block is passed as its own striker, so the nested hit is a self-inflicted one and
        // does not name this NPC.
        if (c.strikerIs(NpcType::ThrowableBlock) && c.s() >= 1)
            NPCHit(c.s(), 3, c.s());
        c.countsAs = 4;
    }
    else if (c.B != 4)
        return;
    n.Damage += 1;
    n.NoHitTimer = 30;
    if (n.Damage < 3)
        hitSound(c, Sfx::BossHit);
    else
        hitKill(c, 4);
}

// Special decides what gets through. At 0 a stomp or sword hit adds 3 and moves it to 4; at 4
// nothing adds damage; at other values the sword adds only 1 and a stomp nothing. Death comes at
// 9, for example after three hits of 3.
void s_15(NPCHitCtx_t& c)
{
    NPC_t& n = c.npc();
    if (n.Special != 4)
    {
        switch (c.B)
        {
        case 1:
        case 10:
            if (n.Special == 0)
            {
                n.Damage += 3;
                hitSound(c, c.B == 1 ? Sfx::Stomp : Sfx::BossHit);
                n.Special = 4;
                n.SpecialY = 0;
                n.Location.SpeedX = n.Location.SpeedY = 0;
            }
            else if (c.B == 10)
            {
                n.NoHitTimer = 10;
                n.Damage += 1;
                hitSound(c, Sfx::BossHit);
            }
            break;
        case 3:
            n.NoHitTimer = 20;
            if (c.byNPC() && c.s() > 0)
                NPCHit(c.s(), 3, c.A);
            n.Damage += 1;
            hitSound(c, Sfx::Kick);
            break;
        case 6:
            hitKill(c, 6);
            hitSound(c, Sfx::Kick);
            break;
        default:
            break;
        }
    }
    s_killAbove(c, 8);
}

// A negative Special is this NPC's guard, used instead of NoHitTimer. Hit type 6 is handled before
// that test, so it kills even while the guard is up.
void s_39(NPCHitCtx_t& c)
{
    NPC_t& n = c.npc();
    if (c.B == 6)
    {
        hitKill(c, 6);
        hitSound(c, Sfx::BossHit);
        return;
    }
    if (n.Special < 0)
        return;
    auto hurt = [&]()
    {
        // Starts the guard: until Special is back at 0 or above, later hits other than type 6
        // return early. The third hurt brings Damage to 3, which kills.
        n.Special = -30;
        n.Damage += 1;
        n.Direction = -n.Direction;
        hitSound(c, Sfx::BossHit);
    };
    switch (c.B)
    {
    case 3:
    case 10:
        if (c.B == 10 || !s_fireball(c))
            hurt();
        if (n.Damage < 3)
            c.countsAs = c.B;
        else
            hitKill(c, c.B);
        break;
    case 4:
        // Jumps straight to the lethal total, so a type 4 hit kills whatever the damage was
        // before.
        n.Damage = 3;
        hitKill(c, 4);
        break;
    default:
        if (n.Damage >= 3)
            hitKill(c, c.B);
        break;
    }
}

// The type-86 boss leaves the level's music silent when it falls.
void s_bossMusicOff(const NPC_t& n)
{
    if (!n.Flags.IsBoss)
        return;
    bgMusic[n.Section] = 0;
    StopMusic();
}

void s_86(NPCHitCtx_t& c)
{
    NPC_t& n = c.npc();
    switch (c.B)
    {
    case 3:
    {
        // Another NPC of this same type cannot hurt it; the hit is dropped before immune frames
        // are set.
        if (c.strikerIs(NpcType::LeapingBoss))
            break;
        n.NoHitTimer = 10;
        const bool fireball = s_fireball(c);
        if (c.strikerIs(NpcType::Bullet) && c.s() >= 1)
        {
            NPC_t& s = *c.striker();
            // A bullet is turned back before its own self-inflicted type 4 hit, whereas other
            // strikers are destroyed with a type 3 hit naming this boss.
            s.Location.SpeedX = -s.Location.SpeedX;
            NPCHit(c.s(), 4, c.s());
        }
        else
            s_destroyStriker(c, c.A);
        if (fireball)
        {
            hitSound(c, Sfx::Kick);
            n.Damage += 1;
        }
        else
        {
            hitSound(c, Sfx::BossHit);
            n.Damage += 10;
        }
        break;
    }
    case 6:
        hitKill(c, 6);
        break;
    case 9:
        n.Killed = 6;
        s_bossMusicOff(n);
        break;
    case 10:
        n.NoHitTimer = 10;
        hitSound(c, Sfx::BossHit);
        n.Damage += 10;
        break;
    default:
        break;
    }
    // Dies at 200 damage, inclusive: twenty heavy or sword hits at 10, or two hundred fireballs at
    // 1. A kill by hit type 6 below that total gets no leap.
    if (n.Damage >= 200)
    {
        // the leap follows the striker: an NPC's or a player's facing, else its own
        int dir = n.Direction;
        if (const NPC_t* s = c.striker())
            dir = s->Direction;
        else if (c.byPlayer())
            dir = c.playerDirection();
        n.Location.SpeedY = -13;
        // With a striker facing left (Direction -1) this gives SpeedX -4.
        n.Location.SpeedX = 4 * dir;
        hitKill(c, c.B);
        s_bossMusicOff(n);
    }
}

void s_256(NPCHitCtx_t& c)
{
    NPC_t& n = c.npc();
    if (c.B == 1 || c.B == 2 || c.B == 6)
        return;
    // Special3 serves as the guard: damage lands only while it is 0, and each hit sets it to 10,
    // or to 30 after a heavy projectile. Two heavy projectiles (3 + 3) reach 6 and kill, as do
    // three sword hits at 2.
    if (n.Special3 == 0 && (c.B == 3 || c.B == 10))
    {
        if (c.B == 10)
        {
            n.Damage += 2;
            n.Special3 = 10;
        }
        else if (s_fireball(c))
        {
            n.Damage += 1;
            n.Special3 = 10;
        }
        else
        {
            n.Damage += 3;
            n.Special3 = 30;
        }
        hitSound(c, Sfx::BossHit);
        if (n.Special2 == 2)
            n.Special = 50;
    }
    s_killAbove(c, 5);
}

} // namespace

// The type is read once at the switch, so a boss that changes form in s_firstForm is not also run
// through s_secondForm by the same hit.
void npcHitMultiHit(NPCHitCtx_t& c)
{
    switch (c.npc().Type)
    {
    case NpcType::ShellBossA:
    case NpcType::ShellBossB:
        s_firstForm(c);
        break;
    case NpcType::ShellBossAShell:
    case NpcType::ShellBossBShell:
        s_secondForm(c);
        break;
    case NpcType::TremblingBody:
        s_209(c);
        break;
    case NpcType::KeptAwake:
        s_208(c);
        break;
    case NpcType::WaitingShot:
        if (c.B == 3 || c.B == 4 || c.B == 5 || c.B == 7 || c.B == 9 || c.B == 10)
            hitKill(c, c.B);
        break;
    case NpcType::FastWalker1:
    case NpcType::FastWalker2:
        if (c.B == 3)
            s_projectileKills(c);
        else if (c.B == 2 || c.B == 4 || c.B == 5 || c.B == 6 || c.B == 9 || c.B == 10)
            hitKill(c, c.B);
        break;
    case NpcType::SurfaceCrawler3:
        // Weak projectiles bounce off and stomps of type 1 do nothing; every other hit type kills
        // outright.
        if (c.B == 3)
            s_projectileKills(c);
        else if (c.B != 1)
            hitKill(c, c.B);
        break;
    case NpcType::SurfaceCrawler1:
        s_205(c);
        break;
    case NpcType::ThrowingPacer:
        s_262(c);
        break;
    case NpcType::BurstBoss:
        s_201(c);
        break;
    case NpcType::PatrolBoss:
        s_200(c);
        break;
    case NpcType::Sleeper:
        s_189(c);
        break;
    case NpcType::ShyChaser3:
        s_44(c);
        break;
    case NpcType::CrouchingBoss:
        s_15(c);
        break;
    case NpcType::SpittingBoss:
        s_39(c);
        break;
    case NpcType::LeapingBoss:
        s_86(c);
        break;
    case NpcType::PlantUp4:
    case NpcType::PlantDown2:
        s_256(c);
        break;
    default:
        break;
    }
}
