// The one entry through which anything harms, knocks, kicks or collects an
// NPC: the checks every hit passes, the dispatch to the family rules, and the
// common finish (scores, the hit spark, the resize and the re-filing).
#include "npc/npc_hit.h"

#include "gameplay/sound.h"
#include "globals/npc_predicates.h"
#include "globals/npc_types.h"
#include "globals/rand.h"
#include "globals/type_tables.h"
#include "mechanics/effect.h"
#include "mechanics/score.h"
#include "npc/npc_queues.h"
#include "npc/npc_rules.h"
#include "main/trees/trees.h"

namespace
{

// Turns a hit type and a hitting party into changes on one NPC, then works out the consequences by
// comparing the NPC with a copy taken just before. NPCHit derives the party from the hit type and
// calls NPCHitBy, which fills an NPCHitCtx_t that the later steps share. The family rules change
// the NPC in place, and finish() reads those changes against c.entry, so the copy has to be taken
// after the checks and before dispatch(). Scoring goes by countsAs, which starts equal to B but
// can differ from it by then. StopHit is shared between calls and limits hits that set off further
// hits.
bool isMultiHitType(int t)
{
    switch (t)
    {
    case NpcType::CrouchingBoss:
    case NpcType::SpittingBoss:
    case NpcType::ShyChaser3:
    case NpcType::LeapingBoss:
    case NpcType::Sleeper:
    case NpcType::PatrolBoss:
    case NpcType::BurstBoss:
    case NpcType::FastWalker1:
    case NpcType::FastWalker2:
    case NpcType::SurfaceCrawler1:
    case NpcType::SurfaceCrawler3:
    case NpcType::KeptAwake:
    case NpcType::TremblingBody:
    case NpcType::WaitingShot:
    case NpcType::PlantUp4:
    case NpcType::PlantDown2:
    case NpcType::ThrowingPacer:
    case NpcType::ShellBossA:
    case NpcType::ShellBossAShell:
    case NpcType::ShellBossB:
    case NpcType::ShellBossBShell:
        return true;
    default:
        return false;
    }
}

// A type outside 1 to maxNPCTypes gets one shared default record, so callers can read traits
// without a range check of their own.
const NPCTraits_t& traitsOf(int type)
{
    static const NPCTraits_t none;
    return (type >= 1 && type <= maxNPCTypes) ? NPCTraits[type] : none;
}

// Reads the type as it is now, so an NPC that the hit turned into another type scores as the new
// one.
int scoreOf(const NPC_t& n)
{
    return traitsOf(n.Type).Score;
}

// Raises `to` to `from` when it is lower.
void raiseChain(int& to, int from)
{
    if (to < from)
        to = from;
}

// The first pre-checks; true when the hit is ignored. StopHit is raised on the
// way, as every call past the Active check does.
bool ignoredByChecks(const NPCHitCtx_t& c)
{
    const NPC_t& npc = c.npc();
    const int B = c.B;
    const NPC_t* st = c.striker();
    const Player_t* pl = c.player();

    if (!npc.Active)
        return true;
    // Starting from 0, a hit raises this to 1, a hit made from inside it to 2, and a third level
    // to 3, which the check below refuses. finish() sets it back to 0.
    StopHit++;
    if (npc.Killed > 0)
        return true;
    if ((B == 3 || B == 4) && st && st->Generator)
        return true;
    // A player in water cannot stomp swimmers; the same stomp from a dry player goes on to the
    // other checks.
    if (B == 1 && pl && pl->Wet > 0 &&
        (npc.Type == NpcType::DashingSwimmer1 || npc.Type == NpcType::DashingSwimmer2 ||
         traitsOf(npc.Type).IsSwimmer()))
        return true;
    if (npc.Friendly)
        return true;
    if (StopHit > 2)
        return true;
    if (npc.NoHitTimer != 0)
        return true;
    if (npc.Killed > 0)
        return true;
    if (npc.Effect == 208)
        return true;
    if (npc.Generator)
        return true;
    if ((B == 3 || B == 4 || B == 5) && st && st->Type == NpcType::Fireball && traitsOf(npc.Type).NoFireball)
        return true;
    if (B == 1 && traitsOf(npc.Type).JumpHurt && npc.Type != NpcType::Bubble)
        return true;
    return false;
}

// The first match wins, so the order matters. Types 237 and 263 are taken before the sword rule
// can see them, and a sword hit that npcHitSword declines falls through to the ordinary families.
// A type that matches nothing is left unchanged, yet finish() still runs for it.
void dispatch(NPCHitCtx_t& c)
{
    const int t = c.npc().Type;
    if (t == 237)
        npcHitOther(c);
    else if (t == 263)
        npcHitIceBlock(c);
    else if (c.B == 10 && npcHitSword(c))
        return;
    else if (t == 283)
        npcHitBubble(c);
    else if (isMultiHitType(t))
        npcHitMultiHit(c);
    else if (isStompFamilyType(t))
        npcHitStompable(c);
    else if (isOtherFamilyType(t))
        npcHitOther(c);
    else if (isItemFamilyType(t))
        npcHitItem(c);
}

// A change of position alone does not count, so a stomp that only moves the NPC earns no score.
bool changedByHit(const NPCHitCtx_t& c)
{
    const NPC_t& n = c.npc();
    const NPC_t& e = c.entry;
    return n.Location.SpeedX != e.Location.SpeedX || n.Location.SpeedY != e.Location.SpeedY ||
           n.Killed != e.Killed || n.Type != e.Type || n.Friendly != e.Friendly;
}

void scoreStomp(NPCHitCtx_t& c)
{
    NPC_t& n = c.npc();
    Player_t* pl = c.player();
    // only a real player scores: an NPC's kick uses the scratch slot past the
    // last player, and a crushing NPC is not a player at all
    if (!pl || c.s() > numPlayers)
        return;
    if (traitsOf(n.Type).IsBonus() || n.Type == NpcType::Fireball || n.Type == NpcType::CoinSwitch ||
        n.Type == NpcType::StopWatch || n.Type == NpcType::Switch2)
        return;

    const auto raise = [&] { raiseChain(n.ScoreCombo, pl->ScoreCombo); };
    const int entryType = c.entry.Type;
    // These types only take over the player's chain and earn no points here. The first two are
    // tested by the type before the hit, because the hit may already have changed it.
    if (entryType == NpcType::StunnedEnemy || entryType == NpcType::CarriableEnemy2 ||
        n.Type == NpcType::ThrowableBlock || n.Type == NpcType::CarriableEnemy4)
    {
        if (c.countsAs != 8 && n.Type != NpcType::SurfShell)
            raise();
        return;
    }
    if (traitsOf(entryType).IsShell() && c.countsAs == 1)
    {
        if (n.Type != NpcType::SurfShell)
            raise();
        return;
    }
    if (!changedByHit(c))
        return;
    // A CrouchingBoss that survives the stomp passes 2 instead of its table score. raise() comes
    // after MoreScore, so the NPC takes the chain as it stands once the score is given.
    const int s = (n.Type == NpcType::CrouchingBoss && n.Killed == 0) ? 2 : scoreOf(n);
    MoreScore(s, n.Location, pl->ScoreCombo);
    raise();
}

void scoreBump(NPCHitCtx_t& c)
{
    NPC_t& n = c.npc();
    if (traitsOf(n.Type).IsBonus() || c.entry.Type == NpcType::TailTurnedShell ||
        n.Type == NpcType::QuakeBlock)
        return;
    const bool killedOrTurned = n.Killed != 0 || n.Type != c.entry.Type;
    if (killedOrTurned)
        MoreScore(scoreOf(n), n.Location);
    const bool speedChanged =
        n.Location.SpeedX != c.entry.Location.SpeedX || n.Location.SpeedY != c.entry.Location.SpeedY;
    // Hit type 7 shares the scoring above but gets no spark. The spark is a point 16 above the
    // NPC's bottom edge: with Y 100 and height 32 it lands at 116.
    if ((killedOrTurned || speedChanged) && c.countsAs == 2)
    {
        Location_t at = n.Location;
        at.Y = n.Location.Y + n.Location.Height - 16;
        at.Width = 0;
        at.Height = 0;
        NewEffect(EffectType::Stomp, at, 1, 0, false, 0);
    }
}

void scoreByHitType(NPCHitCtx_t& c)
{
    NPC_t& n = c.npc();
    NPC_t* st = c.striker();
    switch (c.countsAs)
    {
    case 1:
    case 8:
        scoreStomp(c);
        break;
    case 2:
    case 7:
        scoreBump(c);
        break;
    case 4:
        if (n.Killed == 4 && st && !traitsOf(n.Type).IsCoin() && !c.selfHit() &&
            n.Type != NpcType::Fireball && n.Type != NpcType::IceBall && n.Type != NpcType::MountFireball &&
            n.Type != NpcType::QuakeBlock && st->Type != NpcType::KeptAwake &&
            !(n.Type == NpcType::Bullet && n.SpareTimer >= 1))
        {
            // The chain runs from the victim to the striker here, so the striker carries it on to
            // its next kill. Case 5 passes it the other way, from striker to victim.
            raiseChain(st->ScoreCombo, n.ScoreCombo);
            MoreScore(scoreOf(n), n.Location, st->ScoreCombo);
        }
        break;
    case 5:
        if (n.Killed == 5)
        {
            if (st)
                raiseChain(n.ScoreCombo, st->ScoreCombo);
            MoreScore(scoreOf(n), n.Location, n.ScoreCombo);
        }
        break;
    case 6:
        if (n.Killed == 6 && !traitsOf(n.Type).NoHurt && !traitsOf(n.Type).IsBonus() &&
            (n.Type == NpcType::TremblingBody || n.Type == NpcType::PatrolBoss ||
             n.Type == NpcType::BurstBoss || n.Type == NpcType::CrouchingBoss ||
             n.Type == NpcType::SpittingBoss || n.Type == NpcType::LeapingBoss))
            MoreScore(scoreOf(n), n.Location);
        break;
    default:
        break;
    }
}

// The spark where a projectile or thrown NPC met the NPC, and the striker's score.
void hitSpark(NPCHitCtx_t& c)
{
    NPC_t& n = c.npc();
    if (traitsOf(n.Type).IsCoin() || c.countsAs != 3 || c.selfHit())
        return;
    // A hit that neither killed the NPC as type 3 nor changed its damage leaves no spark and no
    // score.
    if (n.Killed != 3 && n.Damage == c.entry.Damage)
        return;
    if (n.Type == NpcType::Fireball || n.Type == NpcType::MountFireball ||
        n.Type == NpcType::ThrowableBlock || n.Type == NpcType::WaitingShot || n.Type == NpcType::QuakeBlock)
        return;

    // a hit that counts as a projectile's while coming from a player or a
    // block has no striking NPC: its chain starts afresh and its box is the NPC's
    NPC_t* st = c.striker();
    int freshChain = 0;
    // A reference, so that the score is counted on the striker's own chain and its later kills
    // continue it; without a striker the local zero is used and then dropped.
    int& chain = st ? st->ScoreCombo : freshChain;
    const Location_t& sl = st ? st->Location : n.Location;

    if (n.Killed == 3)
    {
        raiseChain(chain, n.ScoreCombo);
        MoreScore(scoreOf(n), n.Location, chain);
    }
    if (n.Type == NpcType::KeptAwake || n.Type == NpcType::TremblingBody)
        return;

    Location_t at;
    const Location_t& al = n.Location;
    // On a large NPC the midpoint of the two centres could lie far from the contact, so the
    // striker's centre moved on by its speed is used. Otherwise, an NPC at X 100 with width 32 and
    // a striker at X 140 with width 16 have centres 116 and 148, midpoint 132, and the spark goes
    // to 116.
    if (al.Width >= 64 || al.Height >= 64)
    {
        at = sl;
        at.X = sl.X + sl.Width / 2 - 16 + sl.SpeedX;
        at.Y = sl.Y + sl.Height / 2 - 16 + sl.SpeedY;
    }
    else
    {
        at = al;
        at.X = ((al.X + al.Width / 2) + (sl.X + sl.Width / 2)) / 2 - 16;
        at.Y = ((al.Y + al.Height / 2) + (sl.Y + sl.Height / 2)) / 2 - 16;
    }
    NewEffect(EffectType::Stomp, at, 1, 0, false, 0);
}

void finish(NPCHitCtx_t& c)
{
    const int A = c.A;
    NPC_t& n = c.npc();
    NPC_t* st = c.striker();
    Player_t* pl = c.player();

    if (n.Killed == 10 && pl)
        n.Direction = pl->Direction;

    // Turns the kill from 3 into 10 and scores it here. This must come before hitSpark(), which
    // would otherwise see Killed 3 and score the same kill again.
    if (n.Killed == 3 && st && st->Type == NpcType::Fireball && st->Special == 5 &&
        n.Type != NpcType::Fireball)
    {
        n.Direction = st->Direction;
        n.Killed = 10;
        MoreScore(scoreOf(n), n.Location, st->ScoreCombo);
    }
    else if (n.Killed == 10)
        MoreScore(scoreOf(n), n.Location, pl ? pl->ScoreCombo : Player[0].ScoreCombo);

    // Slot 0 lends its chain to kills that have no player, so it is emptied to keep one hit's
    // chain out of the next.
    Player[0].ScoreCombo = 0;

    scoreByHitType(c);
    hitSpark(c);

    // only lava that is a block marks the death; a type outside the table has no flag
    if (n.Killed == 6)
    {
        if (const Block_t* b = c.block())
        {
            if (b->Type >= 0 && b->Type <= 700 && BlockKills2[b->Type])
                n.Flags.DeathByBlockKills2 = true;
        }
    }

    // Applies only when the hit itself stopped the NPC; otherwise the old unscaled speed would
    // outlast the motion it belonged to.
    if (n.Killed == 0 && n.Location.SpeedX == 0 && c.entry.Location.SpeedX != 0)
        n.UnscaledSpeedX = 0;

    // The new size keeps the bottom edge and the horizontal centre in place. Going from 32 by 48
    // at X 64, Y 100 to 48 by 32 gives X 56 and Y 116, with the bottom still at 148.
    if (n.Type != c.entry.Type)
    {
        const NPCTraits_t& t = traitsOf(n.Type);
        Location_t& l = n.Location;
        l.Y += l.Height;
        l.Height = t.Height;
        l.Y -= l.Height;
        l.X += l.Width / 2;
        l.Width = t.Width;
        l.X -= l.Width / 2;
    }

    const Location_t& l = n.Location;
    const Location_t& e = c.entry.Location;
    // The tree has to be told when the box changes, or queries would go on using the old one. A
    // new width also puts the NPC on the unchecked queue, which a move or a new height alone does
    // not.
    if (l.Width != e.Width)
    {
        treeNPCUpdate(A);
        if (n.TempBlock > 0)
            treeNPCSplitTempBlock(A);
        NPCQueues::markUnchecked(A);
    }
    else if (l.Height != e.Height || l.X != e.X || l.Y != e.Y)
    {
        treeNPCUpdate(A);
        if (n.TempBlock > 0)
            treeNPCSplitTempBlock(A);
    }

    StopHit = 0;
}

} // namespace

// The hit type decides which array S indexes: type 3 with S 12 means NPC 12, while type 2 with S
// 12 means block 12. Types not listed here have no party.
HitParty_t defaultHitParty(int B, int S)
{
    switch (B)
    {
    case 1:
    case 7:
    case 8:
    case 10:
        return HitParty_t::player(S);
    case 2:
    case 6:
        return HitParty_t::block(S);
    case 3:
    case 4:
    case 5:
        return HitParty_t::npc(S);
    default:
        return HitParty_t::none();
    }
}

// The bound is maxPlayers, not numPlayers, so slot 0 and the scratch slots past the last player
// resolve too. Callers must expect null when the party is not a player.
Player_t* NPCHitCtx_t::player() const
{
    if (by.kind != HitPartyKind::Player || by.index < 0 || by.index > maxPlayers)
        return nullptr;
    return &Player[by.index];
}

NPC_t* NPCHitCtx_t::striker() const
{
    if (by.kind != HitPartyKind::NPC || by.index < 0 || by.index > maxNPCs)
        return nullptr;
    return &NPC[by.index];
}

Block_t* NPCHitCtx_t::block() const
{
    if (by.kind != HitPartyKind::Block || by.index < 0 || by.index > maxBlockSlots)
        return nullptr;
    return &Block[by.index];
}

int NPCHitCtx_t::strikerType() const
{
    const NPC_t* st = striker();
    return st ? st->Type : 0;
}

int NPCHitCtx_t::playerDirection() const
{
    const Player_t* pl = player();
    return pl ? pl->Direction : 0;
}

void hitSound(const NPCHitCtx_t& c, int sound)
{
    PlaySoundSpatial(sound, c.npc().Location);
}

// The upward speed is set even without a block. With one, the NPC's bottom is placed 0.01 above
// the block's top: a block at Y 320 and a height of 32 give Y 287.99.
void hitBounceOnBlock(NPCHitCtx_t& c)
{
    NPC_t& n = c.npc();
    n.Location.SpeedY = -5;
    if (const Block_t* b = c.block())
        n.Location.Y = b->Location.Y - n.Location.Height - 0.01;
}

// Refuses an NPC already rising at 4 or faster. Since the bounce sets -5, a second bump straight
// after the first returns false, with no sound and no new bounce.
bool hitBumpUp(NPCHitCtx_t& c)
{
    if (c.npc().Location.SpeedY <= -4)
        return false;
    hitSound(c, Sfx::Stomp);
    hitBounceOnBlock(c);
    return true;
}

void NPCHitBy(int A, int B, HitParty_t by)
{
    if (A < 1 || A > numNPCs)
        return;

    NPCHitCtx_t c;
    c.A = A;
    c.B = B;
    c.countsAs = B;
    c.by = by;

    NPC_t& npc = NPC[A];

    // Freezing is tried before the common checks, so a successful freeze skips them as well as the
    // queue and finish(). If npcHitFreeze declines, the hit goes on as an ordinary type 3.
    if (B == 3 && npc.Type != NpcType::IceBlock && npc.Type != NpcType::IceBall &&
        c.strikerIs(NpcType::IceBall) && npcHitFreeze(c))
        return;

    if (ignoredByChecks(c))
        return;

    // Queued before the outcome is known, so an entry does not mean that the NPC died. Doing it
    // here also covers the key pickup below, which returns without dispatch() or finish().
    NPCQueues::Killed.push_back(A);

    if (B == 10 && npc.Type == NpcType::Key)
    {
        Player_t* pl = c.player();
        if (pl && pl->Character == 5 && !pl->HasKey)
        {
            npc.Killed = 9;
            pl->HasKey = true;
            hitSound(c, Sfx::KeyTaken);
            return;
        }
    }

    c.entry = npc;
    dispatch(c);
    finish(c);
}

void NPCHit(int A, int hitType, int source)
{
    NPCHitBy(A, hitType, defaultHitParty(hitType, source));
}

void hitLavaSplash(const NPCHitCtx_t& c)
{
    const NPC_t& n = c.npc();
    Location_t at;
    // As the draw goes from 0 to 1, X runs from 8 left of the NPC to its right edge: 92 to 132 for
    // an NPC at X 100 with width 32.
    at.X = n.Location.X - 8 + dRand() * (n.Location.Width + 8);
    at.Y = n.Location.Y + n.Location.Height - 2;
    NewEffect(EffectType::LavaBootSpark, at, 1, 0, false, 0);
}
