// What the sword of character 5 does to items: knocks loose ones into the air,
// picks up bombs, pulls buried items and vegetables out of the ground and
// opens locks with a key. Enemies struck by it follow their own family rules.
#include "globals/globals.h"
#include "globals/npc_predicates.h"
#include "globals/npc_types.h"
#include "globals/physics.h"
#include "globals/rand.h"
#include "mechanics/effect.h"
#include "npc/npc_hit.h"
#include "npc/npc_physics_util.h"
#include "npc/npc_queues.h"
#include "npc/npc_rules.h"

namespace
{

// Resolves a sword hit on an item, choosing the outcome from the struck NPC's type and the player
// in the hit context. The tests run in a fixed order: things that can be knocked away, then a
// resting Bomb, then things in the ground, then a locked door. Any other type, or a hit with no
// player, returns false and is left unchanged. The NPC is altered in place, so a change of Type
// has to be followed by a queue update, and by a resize where the new type differs in size.
bool s_knockable(const NPC_t& n)
{
    switch (n.Type)
    {
    case NpcType::HeldCannon:
    case NpcType::Spring:
    case NpcType::CoinSwitch:
    case NpcType::MountContainer:
    case NpcType::CarriableItem1:
    case NpcType::CarriableItem2:
    case NpcType::CarriableItem3:
    case NpcType::CarriableItem4:
    case NpcType::StopWatch:
    case NpcType::QuakeBlock:
        return true;
    case NpcType::Bomb:
        return n.SpareTimer != 0 || n.Projectile;
    default:
        return false;
    }
}

// Both counters and Projectile are set on the same hit, so a Bomb knocked once still passes
// s_knockable and is knocked again instead of being collected. With dir -1 a Spring leaves at
// SpeedX -4 and SpeedY -4, a HeldCannon at -3 and -5.
void s_knock(NPCHitCtx_t& c, int dir)
{
    NPC_t& n = c.npc();
    hitSound(c, Sfx::Kick);
    n.Flags2.BounceOnLand = true;
    if ((n.Type >= NpcType::CarriableItem1 && n.Type <= NpcType::CarriableItem4) ||
        n.Type == NpcType::HeldCannon)
    {
        n.Location.SpeedY = -5;
        n.Location.SpeedX = 3 * dir;
    }
    else
    {
        n.Location.SpeedY = -4;
        n.Location.SpeedX = 4 * dir;
    }
    n.Projectile = true;
    n.SpareTimer = 30;
    n.SparedPlayer = uint8_t(c.s());
    n.OwnerPlayer = uint8_t(c.s());
    if (n.Type == NpcType::HeldCannon)
        n.Direction = dir;
}

// Types that keep coming back at their spawn point after being pulled out.
bool s_keepsSpawn(int t)
{
    switch (t)
    {
    case NpcType::Cannon:
    case NpcType::HeldCannon:
    case NpcType::Spring:
    case NpcType::Key:
    case NpcType::CoinSwitch:
    case NpcType::Boot1:
    case NpcType::Boot2:
    case NpcType::Boot3:
    case NpcType::CompanionCarrier:
        return true;
    default:
        // In battle mode the answer is true for every type, so LoadedType survives the pull and
        // KillNPC can deactivate the NPC instead of removing it.
        return NPCIsAnExit(t) || BattleMode;
    }
}

void s_pullOut(NPCHitCtx_t& c, Player_t& p)
{
    NPC_t& n = c.npc();
    const int dir = p.Direction;
    if (n.Type == NpcType::BuriedItem)
    {
        // what a buried item holds comes from the level file: nothing valid, nothing pulled
        if (n.Special < 1 || n.Special > maxNPCTypes)
            return;
        n.Location.Y -= n.Location.Height;
        n.Type = n.Special;
    }
    hitSound(c, Sfx::Dig);
    NewEffect(EffectType::BigPuff, n.Location, 1, 0, false, 0);
    if (n.Type == NpcType::Bullet)
    {
        hitSound(c, Sfx::Launch);
        n.Location.SpeedX = 5 * dir;
        // Offsets the lift by the full height further down, so a Bullet leaves at about the level
        // it was buried.
        n.Location.Y += n.Location.Height;
    }
    n.Direction = dir;
    if (n.Generator)
    {
        n.Generator = false;
        NPCQueues::update(c.A);
    }
    n.Frame = EditorNPCFrame(n.Type, n.Direction);
    CharStuff(c.A, false);
    n.Special = 0;
    // Must follow the reset of Special, because Special now carries the creature's type inside the
    // container.
    if (NPCIsSkelb(n.Type))
    {
        n.Special = n.Type;
        n.Type = NpcType::MountContainer;
    }
    if (!s_keepsSpawn(n.Type))
        n.LoadedType = 0;
    n.Location.Height = n->Height;
    n.Location.Width = n->Width;
    n.Location.Y -= n.Location.Height;
    n.Location.SpeedX = (3 + dRand()) * dir;
    if (n.Type == NpcType::Bullet)
        n.Location.SpeedX = 5 * dir;
    n.Location.SpeedY = -4;
    n.SparedPlayer = uint8_t(c.s());
    n.SpareTimer = 30;

    if (NPCIsVeggie(n.Type) || n.Type == NpcType::PacingThrower || n.Type == NpcType::GemCoin1 ||
        n.Type == NpcType::GemCoin2)
    {
        // A GemCoin2 keeps its type unless the later draws change it. The GemCoin3 draw comes
        // last, so it wins over a GemCoin2 drawn just before.
        if (n.Type != NpcType::GemCoin2)
            n.Type = NpcType::GemCoin1;
        n.Location.SpeedX = (1 + 0.5 * dRand()) * dir;
        n.Location.SpeedY = -5;
        // both draws are always taken
        if (iRand(20) <= 2)
            n.Type = NpcType::GemCoin2;
        if (iRand(40) <= 2)
            n.Type = NpcType::GemCoin3;
        // The size set earlier belonged to the type before it became a gem, so it is fitted again
        // here.
        npcphys::resizeKeepingBottomCentre(n);
    }
    if (n->IsShell())
        n.Location.SpeedX = Physics.ShellSpeed * dir;
    NPCQueues::update(c.A);
    NPCFrames(c.A);
    if (n->IsCoin())
        n.Special = 1;
    else
        n.Projectile = true;
    n.NoHitTimer = 10;
    // A pulled Bomb does not fly as a projectile, but its nonzero SpareTimer still makes
    // s_knockable accept it.
    if (n.Type == NpcType::Bomb)
        n.Projectile = false;
    if (p.StandingOnNPC == c.A)
        p.StandingOnNPC = 0;
}

} // namespace

bool npcHitSword(NPCHitCtx_t& c)
{
    NPC_t& n = c.npc();
    Player_t* p = c.player();
    if (!p)
        return false;

    if (s_knockable(n))
        s_knock(c, p->Direction);
    else if (n.Type == NpcType::Bomb)
    {
        // The count stops at 9: with 8 it becomes 9, with 9 it stays, and the Bomb is used up
        // either way.
        if (p->Bombs <= 8)
            p->Bombs += 1;
        hitKill(c, 9);
        hitSound(c, Sfx::Char5Pickup);
    }
    else if (n.Type == NpcType::BuriedItem || NPCIsVeggie(n.Type))
        s_pullOut(c, *p);
    else if (n.Type == NpcType::LockedDoor)
    {
        // Without a key the door stays shut, yet the hit still counts as handled and returns true.
        if (p->HasKey)
        {
            p->HasKey = false;
            hitKill(c, 3);
        }
    }
    else
        return false;
    return true;
}
