// An NPC's death: the frozen block's release, the star burst, the switch
// colours, the death events, the sword's gem, and the removal that moves the
// last NPC into the freed slot with every reference to it renumbered.
#include "Assert/assert_report.h"

#include "gameplay/sound.h"
#include "globals/globals.h"
#include "globals/npc_predicates.h"
#include "globals/npc_types.h"
#include "globals/physics.h"
#include "globals/rand.h"
#include "globals/type_tables.h"
#include "layers/layers.h"
#include "mechanics/effect.h"
#include "mechanics/events.h"
#include "mechanics/layer_motion.h"
#include "mechanics/layer_registry.h"
#include "mechanics/score.h"
#include "npc/npc_death_effects.h"
#include "npc/npc_queues.h"
#include "npc/npc_rules.h"
#include "main/trees/trees.h"

namespace
{

// Takes an NPC from its killing to its removal or deactivation. KillNPC runs the release from ice,
// the switch colours, the events, and the sword gem or death effects while the NPC still holds its
// slot, since those steps read it by index. In the menu and in battle an NPC with a LoadedType is
// then deactivated in place. Otherwise removeNPC fills the slot with the last NPC and renumbers
// the references, so afterwards index A may name a different NPC and numNPCs is one lower.
struct SwitchColour
{
    int npcType;
    int blockA;
    int blockB;
    int reversed;
};

// Each row gives the switch's type, the two block types it exchanges and the NPC type it turns
// round. With the first row, blocks 171 become 172 and blocks 172 become 171.
constexpr SwitchColour s_switches[] = {
    {59, 171, 172, 60},
    {61, 174, 175, 62},
    {63, 177, 178, 64},
    {65, 180, 181, 66},
};

// Changes the type in place before the rest of KillNPC runs, so the later steps treat the NPC as
// the creature and not as ice.
void releaseFrozen(int A, int killType)
{
    NPC_t& npc = NPC[A];
    iceSparkles(npc, 4, 0.2);
    PlaySoundSpatial(Sfx::IceBreak, npc.Location, 0, 128);
    // kept: the creature's type comes straight from the record; an out-of-range value stays frozen
    if (npc.Special < 1 || npc.Special > maxNPCTypes)
        return;
    npc.Type = npc.Special;
    NPCQueues::update(A);
    if (killType != 10)
        MoreScore(NPCTraits[npc.Type].Score, npc.Location, npc.ScoreCombo);
    npc.Location.SpeedX *= 0.4;
    // Keeps the released creature moving at 2 or more: 6 slows to 2.4 and stays, while 4 slows to
    // 1.6 and is replaced by 2 in its facing direction.
    if (npc.Location.SpeedX > -2 && npc.Location.SpeedX < 2)
        npc.Location.SpeedX = 2 * npc.Direction;
}

void switchColour(int A)
{
    const NPC_t& npc = NPC[A];
    const SwitchColour* sw = nullptr;
    for (const SwitchColour& c : s_switches)
    {
        // LoadedType is matched as well, so an NPC that started as a switch still counts after its
        // type has changed.
        if (npc.Type == c.npcType || npc.LoadedType == c.npcType)
        {
            sw = &c;
            break;
        }
    }
    if (!sw)
        return;

    for (int n = 1; n <= numNPCs; ++n)
    {
        // Another NPC of the same type in the section holds the change back; the last one to die
        // triggers it.
        if (n != A && NPC[n].Type == npc.Type && NPC[n].Section == npc.Section)
            return;
    }
    if (LevelEditor)
        return;

    PlaySoundSpatial(Sfx::Switch, npc.Location, 0, 128);
    for (int b = 1; b <= numBlock; ++b)
    {
        // The else matters: with two separate tests a block just changed to blockB would be
        // changed straight back. The swap covers the whole level, not just this section.
        if (Block[b].Type == sw->blockA)
            Block[b].Type = sw->blockB;
        else if (Block[b].Type == sw->blockB)
            Block[b].Type = sw->blockA;
    }
    for (int n = 1; n <= numNPCs; ++n)
    {
        if (NPC[n].Type == sw->reversed)
            NPC[n].Direction = -NPC[n].Direction;
    }
}

void layerEmptyEvent(int A)
{
    const NPC_t& npc = NPC[A];
    if (npc.LayerEmptyEvent == EVENT_NONE)
        return;
    bool empty = true;
    // Without a layer, empty stays true and the event fires.
    if (npc.Layer != LAYER_NONE)
    {
        const Layer_t& L = Layer[npc.Layer];
        empty = L.Blocks.empty();
        for (int n : L.NPCs)
        {
            if (!empty)
                break;
            // The dying NPC is still in the layer's list at this point, so it is left out of the
            // count, and generators do not keep a layer from being empty.
            if (n != A && !NPC[n].Generator)
                empty = false;
        }
    }
    if (empty)
        ProcEvent(npc.LayerEmptyEvent, 0, 0);
}

// These types keep their normal death effects when killed by the sword, and so leave no gem.
bool swordSpares(int t)
{
    switch (t)
    {
    case NpcType::CrouchingBoss:
    case NpcType::SpittingBoss:
    case NpcType::LeapingBoss:
    case NpcType::PatrolBoss:
    case NpcType::BurstBoss:
    case NpcType::FastWalker1:
    case NpcType::FastWalker2:
    case NpcType::SurfaceCrawler1:
    case NpcType::KeptAwake:
    case NpcType::TremblingBody:
    case NpcType::WaitingShot:
        return true;
    default:
        return false;
    }
}

void swordGem(int A, double cx, double cy, double bottom)
{
    if (iRand(10) > 2)
        return;
    int type = NpcType::GemCoin1;
    if (iRand(5) == 0)
        type = NpcType::GemCoin2;
    // Drawn after the GemCoin2 chance, so it overrides that result.
    if (iRand(40) <= 2)
        type = NpcType::GemCoin3;

    // a full array skips the gem
    const int g = spawnNPC();
    if (g == 0)
        return;
    const NPC_t& dead = NPC[A];
    NPC_t& gem = NPC[g];
    gem.Type = type;
    gem.Location.Width = NPCTraits[type].Width;
    gem.Location.Height = NPCTraits[type].Height;
    gem.Location.X = cx - gem.Location.Width / 2;
    // Tall NPCs drop the gem from their centre, the two plants from just under their top, the rest
    // from just above their bottom. With bottom 200 and a gem 16 high, Y is 183.
    if (dead.Location.Height >= 32)
        gem.Location.Y = cy - gem.Location.Height / 2;
    else if (dead.Type == NpcType::PlantDown1 || dead.Type == NpcType::PlantDown2)
        gem.Location.Y = dead.Location.Y + 1;
    else
        gem.Location.Y = bottom - gem.Location.Height - 1;
    gem.Section = dead.Section;
    gem.TimeLeft = Physics.NPCActiveFrames;
    gem.Active = true;
    gem.SwipeCooldown = 10;
    gem.Special = 1;
    gem.Location.SpeedY = -5;
    gem.Location.SpeedX = (1 + 0.5 * dRand()) * dead.Direction;
    // Comes after type, size and position are set, so the layer and section are worked out from
    // the final values.
    syncLayers_NPC(g);
    CheckSectionNPC(g);
}

bool validPlayer(int p)
{
    return p >= 1 && p <= numPlayers;
}

// Moves the last NPC into slot A and renumbers every reference to it.
void removeNPC(int A)
{
    NPC_t& npc = NPC[A];
    const int last = numNPCs;

    // Runs while slot A still holds the dead NPC, whose type and speed are needed here. With A 4
    // and last 9, references to 4 are cleared and references to 9 become 4.
    for (int p = 1; p <= numPlayers; ++p)
    {
        Player_t& pl = Player[p];
        if (pl.StandingOnNPC == A)
        {
            pl.StandingOnNPC = 0;
            // A player standing on it takes over its vertical speed, except on a Vehicle.
            if (npc.Type != NpcType::Vehicle)
                pl.Location.SpeedY = npc.Location.SpeedY;
        }
        else if (pl.StandingOnNPC == last)
            pl.StandingOnNPC = A;

        // the removed NPC's mouth and vine references go with it, so they never
        // name what moves into the slot
        if (pl.MouthNPC == A)
            pl.MouthNPC = 0;
        else if (pl.MouthNPC == last)
            pl.MouthNPC = A;
        if (pl.ClimbNPC == A)
            pl.ClimbNPC = 0;
        else if (pl.ClimbNPC == last)
            pl.ClimbNPC = A;
        // a holder of the dead NPC (an exit keeps the reference above) must not
        // end up naming whatever moves into the slot
        if (pl.HoldingNPC == A)
            pl.HoldingNPC = 0;
    }

    VELTRANE_ASSERT(A > 0);
    // The copy comes before the clearing, so when A is the last slot it simply ends up empty. Both
    // slots are synced after the count drops, the second being the old last one.
    NPC[A] = NPC[last];
    NPC[last] = NPC_t();
    numNPCs--;
    syncLayers_NPC(A);
    syncLayers_NPC(numNPCs + 1);

    // Nothing moved, so no further reference needs a new number.
    if (A == last)
        return;

    NPC_t& moved = NPC[A];
    for (int p = 1; p <= numPlayers; ++p)
    {
        if (Player[p].HoldingNPC == last)
            Player[p].HoldingNPC = A;
    }
    // The links are also repaired from the moved NPC's side: its carrier, and in effects 5 and 6
    // the player in Effect2, are pointed at the new slot.
    if (validPlayer(moved.CarrierPlayer))
        Player[moved.CarrierPlayer].HoldingNPC = A;
    if ((moved.Effect == 5 || moved.Effect == 6) && validPlayer(moved.Effect2))
        Player[moved.Effect2].MouthNPC = A;

    // A carrier with Special 1 may be named by several companions, so the active queue is searched
    // for them. Otherwise Special2 names the partner directly, and the partner's link back is
    // rewritten.
    if (moved.Type == NpcType::CompanionCarrier && moved.Special == 1)
    {
        for (int n : NPCQueues::Active)
        {
            if (NPC[n].Type == NpcType::Companion && NPC[n].Special2 == last)
                NPC[n].Special2 = A;
        }
    }
    else if ((moved.Type == NpcType::CompanionCarrier || moved.Type == NpcType::Companion) &&
             moved.Special2 >= 1 && moved.Special2 <= numNPCs)
        NPC[moved.Special2].Special2 = A;
}

} // namespace

void KillNPC(int A, int killType)
{
    NPC_t& npc = NPC[A];

    // Leaves the ice type alone when Killed is 9, so no creature comes out.
    if (npc.Type == NpcType::IceBlock && npc.Special > 0 && npc.Killed != 9)
        releaseFrozen(A, killType);

    switch (npc.Type)
    {
    case NpcType::Fireball:
    case NpcType::Approacher:
    case NpcType::WaitingHopper1:
    case NpcType::WaitingHopper2:
    case NpcType::WaitingHopper3:
    case NpcType::FastWalker1:
    case NpcType::FastWalker2:
    case NpcType::SurfaceCrawler1:
    case NpcType::WaitingShot:
        break;
    default:
        if (npc.Killed == 8)
            NewEffect(EffectType::StarBurst, npc.Location, 1, 0, false, 0);
        break;
    }

    switchColour(A);

    // Events are raised before removal, while A still names the dying NPC.
    if (npc.DeathEvent != EVENT_NONE && !LevelEditor)
        ProcEvent(npc.DeathEvent, 0, 0);
    layerEmptyEvent(A);

    const double cx = npc.Location.X + npc.Location.Width / 2;
    const double cy = npc.Location.Y + npc.Location.Height / 2;
    const double bottom = npc.Location.Y + npc.Location.Height;

    // A dying exit keeps its holder's reference at this point; removeNPC clears it later.
    if (npc.CarrierPlayer >= 1 && npc.CarrierPlayer <= maxPlayers && !NPCIsAnExit(npc.Type))
        Player[npc.CarrierPlayer].HoldingNPC = 0;

    bool deathStep = killType != 9;
    // A sword kill swaps the usual death effects for a puff and a possible gem, unless the type is
    // in swordSpares. A killType of 9 skips the effects as well.
    if (npc.Killed == 10 && !swordSpares(npc.Type))
    {
        PlaySoundSpatial(Sfx::SwordKill, npc.Location, 0, 128);
        NewEffect(EffectType::BigPuff, npc.Location, 1, 0, false, 0);
        swordGem(A, cx, cy, bottom);
        deathStep = false;
    }

    if (deathStep)
    {
        // The speed is reversed first, so NPCDeathEffects starts from the mirrored value.
        NPC[A].Location.SpeedX = -NPC[A].Location.SpeedX;
        NPCDeathEffects(A, killType, cx, cy, bottom);
    }

    NPC_t& dead = NPC[A];
    if (BattleMode)
    {
        dead.RespawnTimer = 1950;
        NPCQueues::RespawnDelay.insert(A);
    }

    if (dead.AttLayer != LAYER_NONE && dead.AttLayer != 0)
        SetLayerSpeed(dead.AttLayer, 0, 0, false, true);

    // The NPC keeps its slot here, so no index changes. One whose LoadedType was cleared, as
    // s_pullOut can do outside battle, goes on to removeNPC.
    if ((GameMenu || BattleMode) && dead.LoadedType != 0)
    {
        Deactivate(A);
        return;
    }

    removeNPC(A);
}
