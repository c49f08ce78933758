// Spawning, removal and deactivation: the shared frame of every NPC's life.
// The per-type death looks come with the NPC behaviours.
#include "globals/npc_types.h"
#include "npc/npc_rules.h"

#include "config/config.h"
#include "globals/npc_predicates.h"
#include "globals/physics.h"
#include "globals/rand.h"
#include "gameplay/scene.h"
#include "layers/layers.h"
#include "mechanics/collision.h"
#include "mechanics/events.h"
#include "mechanics/layer_motion.h"
#include "mechanics/layer_registry.h"
#include "npc/npc_queues.h"
#include "npc/npc_update.h"
#include "main/trees/trees.h"

namespace
{

// Whether any active viewport of any screen shows the box.
bool spawnPointShown(const Location_t& loc)
{
    const SceneBackend_t& scene = sceneBackend();
    // Screens with no players are skipped, and one viewport that shows the box is enough to end
    // the search.
    for (int s = 0; s < 16; ++s)
    {
        const ScreenInfo_t info = scene.screenInfo(s);
        if (info.playerCount == 0)
            continue;
        for (int v = info.firstViewport; v < info.firstViewport + info.viewportCount; ++v)
        {
            if (vScreenCollision(v, loc))
                return true;
        }
    }
    return false;
}

} // namespace

int spawnNPC()
{
    if (numNPCs >= maxNPCs)
        return 0;
    ++numNPCs;
    // The slot may still hold the record of an NPC that left it, so it is overwritten with
    // defaults before the index is handed out.
    NPC[numNPCs] = NPC_t();
    return numNPCs;
}

// Has three outcomes: a run-time NPC is queued for removal or kept on, a level NPC seen in a
// no-turn-back section is queued too, and any other goes back to its loaded state in place.
void Deactivate(int A)
{
    NPC_t& npc = NPC[A];

    // Without a loaded type there is no spawn state to return to. An exit gets 100 more ticks of
    // TimeLeft instead of being removed.
    if (npc.LoadedType < 1)
    {
        if (NPCIsAnExit(npc.Type))
            npc.TimeLeft = 100;
        else
        {
            // The kill is queued rather than done here, because KillNPC moves the last NPC into
            // the freed slot and would change indices under the caller.
            npc.Killed = 9;
            NPCQueues::Killed.push_back(A);
        }
        return;
    }

    // The section is compared with maxSections before it is used as an index into NoTurnBack.
    if (npc.Flags.NoTurnBackSeen && npc.Section <= maxSections && NoTurnBack[npc.Section])
    {
        npc.Killed = 9;
        NPCQueues::Killed.push_back(A);
        return;
    }

    // This must run before Type and Special are put back below, since it tests their current
    // values.
    if (npc.Type == NpcType::Sleeper && npc.Special > 0)
    {
        npc.Friendly = false;
        npc.DontMove = false;
    }
    npc.Quicksand = 0;
    npc.Flags.DeathByBlockKills2 = false;
    npc.Active = false;

    // with the camera fix, an NPC drawn while asleep that is put back where it
    // already stands keeps its permission to be woken
    const bool keepRespawn = g_config.fix_npc_camera_logic && NPC_InactiveRender(npc) &&
                             static_cast<int>(npc.Location.X - npc.LoadedX) == 0 &&
                             static_cast<int>(npc.Location.Y - npc.LoadedY) == 0;
    // keepRespawn had to be worked out before ResetLocation, which would make the comparison with
    // the loaded position pointless. The casts truncate, so an offset of 0.9 px still counts as
    // the same place.
    if (!keepRespawn)
        npc.RespawnAllowed[0] = npc.RespawnAllowed[1] = false;

    npc.Type = npc.LoadedType;
    npc.ResetLocation();
    npc.Direction = npc.LoadedDirection;
    npc.DontMove = npc.Flags2.LoadedDontMove;
    npc.TimeLeft = 0;
    npc.Projectile = false;
    npc.Effect = 0;
    npc.Effect2 = 0;
    npc.EffectArg2 = 0;
    npc.ConveyorSpeed = 0;
    npc.RiderPlayer = 0;
    npc.RiderOffsetY = 0;
    npc.Frame = 0;
    npc.Killed = 0;
    npc.Shadow = false;
    npc.ConveyorSpeed2 = 0;
    npc.Special3 = npc.Special4 = npc.Special5 = 0;
    npc.SpecialX = npc.SpecialY = 0;
    npc.Damage = 0;
    npc.CarrierPlayer = 0;
    npc.Special = npc.LoadedSpecial;
    npc.Special2 = npc.LoadedSpecial2;

    // the block-contact counters and their direction and grace bits, by name
    npc.Pinched.Side1 = npc.Pinched.Side2 = npc.Pinched.Side3 = npc.Pinched.Side4 = 0;
    npc.Pinched.Moving = 0;
    npc.Pinched.Moving24 = npc.Pinched.Moving13 = 0;
    npc.Pinched.GraceTimer = 0;

    // Location is the spawn point by now, so this asks whether the spawn point is on screen, not
    // the place the NPC left. It can grant again what was cleared above.
    if (g_config.fix_frame_perfect_despawn && !FreezeNPCs && !spawnPointShown(npc.Location))
        npc.RespawnAllowed[0] = npc.RespawnAllowed[1] = true;

    // Queues and tree are refreshed last, once Active, Type and Location have their final values.
    NPCQueues::update(A);
    treeNPCUpdate(A);
    if (npc.TempBlock > 0)
        treeNPCSplitTempBlock(A);
}

bool NPC_MustBeCanonical(int A)
{
    return NPC[A].Flags2.MustBeCanonical;
}

int RandomBonus()
{
    // One draw is made per call, and the default case takes the one remaining value.
    switch (iRand(6))
    {
    case 0:
        return 9;
    case 1:
        return 14;
    case 2:
        return 34;
    case 3:
        return 169;
    case 4:
        return 170;
    default:
        return 264;
    }
}
