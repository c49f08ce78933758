// Type conversions: items exchanged for the playable characters present, and
// the awake NPCs turned into coins when a level is won.
#include "gameplay/sound.h"
#include "globals/globals.h"
#include "globals/npc_predicates.h"
#include "globals/npc_types.h"
#include "mechanics/effect.h"
#include "mechanics/score.h"
#include "npc/npc_queues.h"
#include "npc/npc_rules.h"
#include "main/trees/trees.h"

namespace
{

// The item a container holds for a party of character 5 alone (0: unchanged).
int char5Content(int t)
{
    // Types that match neither list yield 0, which CharStuff reads as "leave the container alone".
    // BigCoin is among them, although convertForChar5 does exchange a loose one for 252.
    if (NPCIsSkelb(t) || NPCIsBoot(t) || t == NpcType::GrowItem || t == NpcType::GrowItem2 ||
        t == NpcType::GrowItem3)
        return 250;
    if (t == NpcType::Coin || t == NpcType::Coin2 || t == NpcType::Coin3 || t == NpcType::ShotCoin)
        return 251;
    return 0;
}

// Exchanges one NPC in place, keeping its horizontal centre. Inactive NPCs, generators, friendly
// ones and types without a counterpart return before anything is written.
void convertForChar5(int A)
{
    NPC_t& n = NPC[A];
    if (!n.Active || n.Generator || n.Friendly)
        return;

    Location_t& l = n.Location;
    // The old size is saved first, because the shifts below need both the old and the new one
    // while the box is being rewritten.
    const double oldW = l.Width;
    const double oldH = l.Height;
    int to = 0;
    if (n.Type == NpcType::GrowItem || n.Type == NpcType::GrowItem2 || n.Type == NpcType::GrowItem3 ||
        NPCIsBoot(n.Type))
        to = 250;
    else if (n.Type == NpcType::Coin || n.Type == NpcType::Coin2 || n.Type == NpcType::Coin3 ||
             n.Type == NpcType::ShotCoin)
        to = 251;
    else if (n.Type == NpcType::BigCoin)
        to = 252;
    else
        return;

    n.Type = to;
    const NPCTraits_t& t = NPCTraits[to];
    if (to == 250)
    {
        n.Frame = 0;
        // Only the horizontal speed is dropped; a falling or rising item keeps its vertical speed.
        l.SpeedX = 0;
        // kept: one pixel higher than the bottom, and a 32-square whatever the traits say
        l.Y += oldH - t.Height - 1;
        l.X += oldW / 2 - t.Width / 2.0;
        l.Width = 32;
        l.Height = 32;
    }
    else
    {
        // The bottom edge stays where it was: from height 32 to a trait height of 28, Y moves down
        // by 4. X moves by half the width difference in the same way.
        l.Y += oldH - t.Height;
        l.X += oldW / 2 - t.Width / 2.0;
        l.Width = t.Width;
        l.Height = t.Height;
        n.Frame = 0;
    }
    // Both calls come last, so that the queue and the tree see the final type and box.
    NPCQueues::markUnchecked(A);
    treeNPCUpdate(A);
}

// Tells TurnNPCsIntoCoins which NPCs must not pay out. The range tests rely on the order of the
// NpcType values, so a type inserted inside a range is excluded as well.
bool noCoin(const NPC_t& n)
{
    const int t = n.Type;
    if (NPCIsAnExit(t) || NPCIsSkelb(t) || NPCIsBoot(t) || n->IsBonus() || n->IsVine())
        return true;
    if ((t >= NpcType::TankPart1 && t <= NpcType::TankPart6) ||
        (t >= NpcType::Vegetable1 && t <= NpcType::VegetableRandom))
        return true;
    switch (t)
    {
    case NpcType::Fireball:
    case NpcType::Spring:
    case NpcType::Vehicle:
    case NpcType::Conveyor:
    case NpcType::GroundCarrier:
    case NpcType::TrackPlatform1:
    case NpcType::TrackPlatform2:
    case NpcType::TrackPlatform3:
    case NpcType::TrackPlatform4:
    case NpcType::BuriedItem:
    case NpcType::Vegetable:
    case NpcType::LandingPlatform:
    case NpcType::MountFireball:
    case NpcType::PlayerHammer:
    case NpcType::FixedCircler:
    case NpcType::Circler:
    case NpcType::IceBall:
    case NpcType::SparklingShot:
    case NpcType::Charge:
    case NpcType::Boomerang:
        return true;
    // These two are refused only while they fly as projectiles; otherwise they pay a coin like the
    // default case.
    case NpcType::Hammer:
    case NpcType::Bullet:
        return n.Projectile;
    default:
        return false;
    }
}

} // namespace

// A is one NPC index, or 0 for all of them. Character 1 or 2 in the party blocks every exchange, 3
// or 4 allows only the container change, and loose items change only for character 5 alone.
void CharStuff(int A, bool containers)
{
    if (GameMenu)
        return;

    bool char12 = false, char34 = false, char5 = false;
    for (int p = 1; p <= numPlayers; ++p)
    {
        const int c = Player[p].Character;
        char12 = char12 || c == 1 || c == 2;
        char34 = char34 || c == 3 || c == 4;
        char5 = char5 || c == 5;
    }

    const int first = A == 0 ? 1 : A;
    const int last = A == 0 ? numNPCs : A;

    if (char12)
        return;
    if (char34)
    {
        if (!containers)
            return;
        for (int n = first; n <= last; ++n)
        {
            // Only the contents change for this party, and only those that NPCIsSkelb accepts; a
            // loose item stays as it is.
            if (NPC[n].Type == NpcType::MountContainer && NPC[n].Special > 0 && NPCIsSkelb(NPC[n].Special))
                NPC[n].Special = NpcType::Boot1;
        }
        return;
    }
    if (!char5)
        return;

    if (A == 0)
    {
        // The conversion touches the queues while they are walked, hence the iteration that
        // tolerates insertions and erasures.
        for (NPCRef_t ref : NPCQueues::Active.InsertEraseSafeIteration())
            convertForChar5(ref);
    }
    else if (!NPCQueues::Active.empty())
        convertForChar5(A);

    if (!containers)
        return;
    for (int n = first; n <= last; ++n)
    {
        NPC_t& c = NPC[n];
        if (c.Type != NpcType::MountContainer || c.Special <= 0)
            continue;
        const int to = char5Content(c.Special);
        if (to != 0)
            c.Special = to;
    }
}

void TurnNPCsIntoCoins()
{
    for (NPCRef_t ref : NPCQueues::Active.InsertEraseSafeIteration())
    {
        const int A = ref;
        NPC_t& n = NPC[A];
        if (!n.Active || n.Generator)
        {
            if (n.Generator)
            {
                // A generator is removed without a coin or an effect; other inactive NPCs are
                // simply passed over.
                n.Killed = 9;
                n.Hidden = true;
                NPCQueues::Killed.push_back(A);
            }
            continue;
        }
        if (n.Hidden || n.Killed != 0 || NPCIsAnExit(n.Type) || n.Friendly)
            continue;

        if (!noCoin(n))
        {
            n.Location.Y += 32;
            NewEffect(EffectType::BlockCoin, n.Location, 1, 0, false, 0);
            PlaySoundSpatial(Sfx::Coin, n.Location, 0, 128);
            Coins += 1;
            // With 99 coins in hand, this one makes 100 and triggers the call.
            if (Coins > 99)
                Got100Coins();
            n.Killed = 9;
            // The height is cleared only now, because the effect and the sound above still needed
            // the box.
            n.Location.Height = 0;
            NPCQueues::Killed.push_back(A);
            // This erases the element being visited, which the loop's iteration has to allow.
            NPCQueues::Active.erase(A);
            n.Active = false;
            treeNPCUpdate(A);
            if (n.TempBlock > 0)
                treeNPCSplitTempBlock(A);
        }
        else if (n.Type == NpcType::GoalTape || n.Type == NpcType::FixedCircler || n.Type == NpcType::Circler)
        {
            // The two circlers, which noCoin refuses, are put to sleep instead of being killed.
            n.Active = false;
            NPCQueues::update(A);
        }
    }
}
