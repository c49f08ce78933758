// Hits on the NPCs that are not enemies: carriable items and switches, mounts
// and eggs, exits, coins and power-ups. Most are pushed about rather than
// killed; lava sends items home and a bump collects coins.
#include "globals/npc_types.h"
#include "npc/npc_hit.h"

#include <cmath>

#include "Logger/log_run.h"
#include "Logger/logger.h"
#include "config/config.h"
#include "globals/npc_predicates.h"
#include "globals/physics.h"
#include "mechanics/blocks.h"
#include "mechanics/effect.h"
#include "mechanics/score.h"
#include "npc/npc_queues.h"
#include "npc/npc_rules.h"

namespace
{

// Applies a hit to NPCs that are picked up, used or collected instead of fought. npcHitItem tries
// four groups in turn (named items, exits, coins, bonuses) and runs the rule of the first that
// fits, while isItemFamilyType asks the same questions beforehand. Rules act on the hit kind c.B:
// kind 6, lava, returns most items and exits to their placed position, and kind 2 bumps items or
// collects coins. Some hits reach beyond the NPC and change global state, namely the coin count,
// the switch timers and the freeze flag.
bool isNamedItem(int t)
{
    switch (t)
    {
    case NpcType::Cannon:
    case NpcType::HeldCannon:
    case NpcType::Spring:
    case NpcType::Key:
    case NpcType::CoinSwitch:
    case NpcType::Boot1:
    case NpcType::CompanionCarrier:
    case NpcType::MountContainer:
    case NpcType::CarriableItem1:
    case NpcType::CarriableItem2:
    case NpcType::CarriableItem3:
    case NpcType::CarriableItem4:
    case NpcType::Boot2:
    case NpcType::Boot3:
    case NpcType::StopWatch:
    case NpcType::Switch2:
    case NpcType::FreezeClock:
    case NpcType::QuakeBlock:
    case NpcType::LiftingItem:
    case NpcType::LiftingShooter:
        return true;
    default:
        return NPCIsSkelb(t);
    }
}

bool typeFlag(int t, bool (NPCTraits_t::*test)() const)
{
    // The range test must come first, since it keeps a type number outside the table from indexing
    // NPCTraits.
    return t >= 1 && t <= maxNPCTypes && (NPCTraits[t].*test)();
}

// Lava sends an item or exit back to where it was placed.
void sendHome(NPCHitCtx_t& c, bool smoke)
{
    NPC_t& n = c.npc();
    // The effects are drawn before the reset, while the location is still the spot in the lava;
    // afterwards they would appear at the item's home.
    NewEffect(EffectType::Smoke, n.Location);
    if (smoke)
        NewEffect(EffectType::LavaSplash, n.Location);
    hitSound(c, Sfx::LavaSplash);
    n.ResetLocation();
}

void itemRule(NPCHitCtx_t& c)
{
    NPC_t& n = c.npc();
    const int t = n.Type;
    const int B = c.B;

    // Either kind is recorded as a kill of kind 4, and ThrumBlock then sets off the block's
    // effect.
    if (t == NpcType::QuakeBlock && (B == 4 || B == 5))
    {
        hitKill(c, 4);
        ThrumBlock();
    }
    if (t == NpcType::MountContainer && (B == 4 || B == 5))
    {
        // Containers do not break one another. The return covers both cases, so kinds 4 and 5 end
        // here.
        if (!c.strikerIs(NpcType::MountContainer))
            hitKill(c, B);
        return;
    }

    if (B == 2)
    {
        // The timer of 10 keeps one bump from being applied again while it runs, and it starts
        // only if hitBumpUp accepted the bump.
        if (n.SpareTimer == 0 && hitBumpUp(c))
            n.SpareTimer = 10;
    }
    else if (B == 6)
    {
        // Boot2 gets only the splash and skips the trip home below.
        if (t == NpcType::Boot2)
        {
            hitLavaSplash(c);
            return;
        }
        // Raises the spot at which sendHome draws its effects; the reset inside sendHome then
        // replaces the position.
        if (t == NpcType::Spring)
            n.Location.Y -= 16;
        sendHome(c, !n.Flags.DeathByBlockKills2);
        // The move has to reach the NPC queues in both cases: through a full update when the item
        // was active, or as an unchecked mark when it was not.
        if (n.Active)
        {
            n.Active = false;
            NPCQueues::update(c.A);
        }
        else
            NPCQueues::markUnchecked(c.A);
        n.TimeLeft = 0;
        n.Projectile = false;
        // Facing, timers and the thrown state go back along with the position, so nothing of the
        // last throw clings to the item at home.
        n.Direction = n.LoadedDirection;
        n.SpareTimer = 0;
        n.SparedPlayer = 0;
        n.RespawnAllowed[0] = n.RespawnAllowed[1] = false;
        NPCQueues::NoReset.push_back(c.A);
    }
    else if (B == 1)
    {
        if (t == NpcType::Spring)
            hitSound(c, Sfx::Rebound);
        // A stomp uses these three up. Switch2 has no further effect in this rule, while the other
        // two start a timer below.
        if (t == NpcType::CoinSwitch || t == NpcType::StopWatch || t == NpcType::Switch2)
            hitKill(c, 1);
        if (t == NpcType::CoinSwitch)
        {
            // The time is set and not added, so a second switch restarts the full duration instead
            // of extending it.
            VornSwitchTime = Physics.VornSwitchDuration;
            VornSwitchPlayer = c.playerIndex();
        }
        else if (t == NpcType::StopWatch)
        {
            VornSwitchStop = Physics.VornSwitchDuration;
            // The flag goes with the timer set just above; both are needed for a running freeze.
            FreezeNPCs = true;
            VornSwitchPlayer = c.playerIndex();
        }
    }
}

void exitRule(NPCHitCtx_t& c)
{
    // Exits ignore every kind but lava, so nothing can destroy one here.
    if (c.B != 6)
        return;
    sendHome(c, true);
    NPCQueues::markUnchecked(c.A);
}

void coinRule(NPCHitCtx_t& c)
{
    NPC_t& n = c.npc();
    const int t = n.Type;
    // In the editor the kick sound plays for any hit, even one that the switch then ignores.
    if (LevelEditor)
        hitSound(c, Sfx::Kick);

    switch (c.B)
    {
    case 2:
        if (t == NpcType::GemCoin1 || t == NpcType::GemCoin2 || t == NpcType::GemCoin3 ||
            t == NpcType::BigCoin || t == NpcType::ScoreCoin)
        {
            hitSound(c, t == NpcType::BigCoin || t == NpcType::ScoreCoin ? Sfx::Coin : Sfx::Gem);
            NewEffect(EffectType::CoinCollect, n.Location);
            MoreScore(1, n.Location);
        }
        else if (t == NpcType::Medal && g_config.fix_medal_kill)
        {
            NewEffect(EffectType::CoinCollect, n.Location);
            // Without the config switch a medal drops to the branch below and is treated as a
            // plain coin.
            CollectMedal(n);
        }
        else
        {
            // Shrinks the box to its bottom edge so that the coin effect starts there: Y 100 with
            // height 32 becomes Y 132 with height 0. Y must move before the height is cleared.
            n.Location.Y += n.Location.Height;
            n.Location.Height = 0;
            hitSound(c, Sfx::Coin);
            NewEffect(EffectType::BlockCoin, n.Location);
        }
        n.Killed = 9;
        // The full amount is added before the test: 95 coins and a GemCoin3 make 115, and
        // Got100Coins is called once.
        Coins += (t == NpcType::GemCoin2 || t == NpcType::BigCoin) ? 5 : (t == NpcType::GemCoin3 ? 20 : 1);
        if (Coins > 99)
            Got100Coins();
        break;
    case 3:
    case 4:
    case 5:
    case 6:
        hitKill(c, c.B);
        break;
    case 10:
        // only a player in the game collects (a sword's spared-player mark may be 201)
        if (c.byPlayer() && c.s() > 0 && c.s() <= numPlayers)
            TouchBonus(c.s(), c.A);
        break;
    default:
        break;
    }
}

bool flickedBySwipe(int t)
{
    switch (t)
    {
    case NpcType::GrowItem:
    case NpcType::FirePowerUp:
    case NpcType::ExtraLife:
    case NpcType::HurtingItem:
    case NpcType::StatuePowerUp:
    case NpcType::HammerPowerUp:
    case NpcType::SwapItem:
        return true;
    default:
        // Covers a whole run of type numbers, so a type inserted between the two ends would become
        // flickable as well.
        return t >= NpcType::FirePowerUp2 && t <= NpcType::ThreeLives;
    }
}

void bonusRule(NPCHitCtx_t& c)
{
    NPC_t& n = c.npc();
    const int t = n.Type;

    switch (c.B)
    {
    case 2:
        hitBumpUp(c);
        break;
    case 4:
    case 5:
    {
        const int st = c.strikerType();
        // These strikers pass without harming the power-up; any other destroys it under kinds 4
        // and 5.
        if (!(st == 13 || st == 108 || st == 171 || NPCIsVeggie(st)))
            hitKill(c, c.B);
        break;
    }
    case 6:
        // The old rule tested the NPC slot numbered like the lava block; a
        // block's index never names an NPC here, so lava always kills. The
        // report of the index the old engine could not handle is kept.
        if (!g_config.fix_powerup_lava_bug && c.s() > maxNPCs)
            pLogRunWarning(
                "Ruvo64 engine would have crashed on illegal index to NPC %d (maximum legal index %d)", c.s(),
                maxNPCs);
        hitKill(c, 6);
        break;
    case 7:
        if (flickedBySwipe(t))
        {
            n.Direction = c.playerDirection();
            // Keeps the pace and sets only the side: -2 with a player direction of 1 becomes 2. A
            // power-up at rest gets just the upward speed.
            n.Location.SpeedX = n.Direction * std::abs(n.Location.SpeedX);
            n.Flags.TurnAround = false;
            n.Location.SpeedY = -6;
            hitSound(c, Sfx::Stomp);
        }
        break;
    case 10:
        // The index must name a player in the game before TouchBonus uses it. A HurtingItem is
        // never collected this way, nor is a power-up with an Effect still in progress.
        if (t != NpcType::HurtingItem && c.byPlayer() && c.s() > 0 && c.s() <= numPlayers && n.Effect == 0)
            TouchBonus(c.s(), c.A);
        break;
    default:
        break;
    }
}

} // namespace

bool isItemFamilyType(int type)
{
    return isNamedItem(type) || NPCIsAnExit(type) || typeFlag(type, &NPCTraits_t::IsCoin) ||
           typeFlag(type, &NPCTraits_t::IsBonus);
}

void npcHitItem(NPCHitCtx_t& c)
{
    // The order of the tests matters: a named item that also has the coin or bonus trait is still
    // handled by itemRule.
    const int t = c.npc().Type;
    if (isNamedItem(t))
        itemRule(c);
    else if (NPCIsAnExit(t))
        exitRule(c);
    else if (typeFlag(t, &NPCTraits_t::IsCoin))
        coinRule(c);
    else if (typeFlag(t, &NPCTraits_t::IsBonus))
        bonusRule(c);
}
