/*
 * Moves layers and shows or hides them, carrying along the blocks, background objects, NPCs, warps
 * and water areas listed in each one. SetLayerSpeed records a speed; UpdateLayers then adds it to
 * the members' positions pass by pass, unless the layer is held, and keeps the spatial trees in
 * step. An inactive NPC with an attached layer hands its own layer's speed on through
 * SetLayerSpeed, so an attached layer with a higher number moves in the same pass and one with a
 * lower number in the next.
 */
#include "mechanics/layer_motion.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "config/config.h"
#include "gameplay/scene.h"
#include "globals/globals.h"
#include "globals/npc_types.h"
#include "globals/type_tables.h"
#include "layers/layers.h"
#include "mechanics/collision.h"
#include "mechanics/effect.h"
#include "mechanics/layer_registry.h"
#include "npc/npc_queues.h"
#include "npc/npc_rules.h"
#include "player/player.h"
#include "main/trees/trees.h"

namespace
{

// The puff shown when a visible object appears or disappears with its layer.
template <class Box> void s_smoke(const Box& obj)
{
    // Centres the puff on the object: for an object 32 wide at X 100 and a puff 40 wide, X is 100
    // + 16 - 20 = 96.
    Location_t at;
    at.Width = EffectWidth[EffectType::Smoke];
    at.Height = EffectHeight[EffectType::Smoke];
    at.X = obj.X + obj.Width / 2 - EffectWidth[EffectType::Smoke] / 2.0;
    at.Y = obj.Y + obj.Height / 2 - EffectHeight[EffectType::Smoke] / 2.0;
    NewEffect(EffectType::Smoke, at, 1, 0, false, 0);
}

bool s_climbType(const NPC_t& n)
{
    return n.Type == NpcType::BuriedItem || n->IsVine();
}

// Brings a layer to rest at once, members included. UpdateLayers skips a layer without speed, so a
// block speed not cleared here would keep its last value.
void s_stop(uint8_t L, bool effectStop)
{
    Layer_t& layer = Layer[L];
    // With layer 3 attached to 4 and 4 back to 3, the second visit to 3 returns here. That works
    // only because the speeds are zeroed before the members are walked.
    if (layer.SpeedX == 0 && layer.SpeedY == 0)
        return;

    layer.EffectStop = !effectStop;
    layer.SpeedX = 0;
    layer.SpeedY = 0;

    for (int b : layer.Blocks)
    {
        Block[b].Location.SpeedX = 0;
        Block[b].Location.SpeedY = 0;
    }

    for (int n : layer.NPCs)
    {
        NPC_t& npc = NPC[n];
        if (s_climbType(npc))
        {
            npc.Location.SpeedX = 0;
            npc.Location.SpeedY = 0;
        }
    }

    // A stop reaches attached layers only with this option, and only through inactive NPCs, the
    // same ones that pass motion on in s_moveNPC.
    if (g_config.fix_attlayer_reset)
    {
        // the speeds are already 0, so a cycle of attached layers ends here
        for (int n : layer.NPCs)
        {
            const NPC_t& npc = NPC[n];
            if (!npc.Active && npc.AttLayer != 0 && npc.AttLayer != LAYER_NONE)
                SetLayerSpeed(npc.AttLayer, 0, 0, true, false);
        }
    }
}

// kept: the types that ride along with a moving layer even while active
bool s_followsLayer(const NPC_t& n)
{
    // These follow whatever their type is. Any other active NPC must be in the list below, or the
    // layer leaves its current position alone.
    if (!n.Active || n.Generator || n.Effect != 0 || n->IsCoin() || n->IsVine())
        return true;
    switch (n.Type)
    {
    case NpcType::PlantUp1:
    case NpcType::FallingCrusher:
    case NpcType::ShakingPlatform1:
    case NpcType::PlantDown1:
    case NpcType::PlantSideways:
    case NpcType::PlantUp2:
    case NpcType::PlantUp3:
    case NpcType::BuriedItem:
    case NpcType::Checkpoint:
    case NpcType::GoalTape:
    case NpcType::WaitingShotSpawner:
    case NpcType::AimingPlant:
    case NpcType::PlantUp4:
    case NpcType::PlantDown2:
        return true;
    default:
        return false;
    }
}

void s_moveNPC(int n, double sx, double sy, bool layerEffectStop)
{
    NPC_t& npc = NPC[n];
    // The loaded position shifts for every member, even an active NPC that has wandered off, so
    // its starting place stays fixed relative to the layer.
    npc.LoadedX += sx;
    npc.LoadedY += sy;

    if (!s_followsLayer(npc))
        return;

    if (npc.Type == NpcType::BuriedItem || npc.Type == NpcType::WaitingShotSpawner || npc->IsVine())
    {
        npc.Location.SpeedX = sx;
        npc.Location.SpeedY = sy;
    }

    if (!npc.Active)
    {
        // An inactive NPC is placed from its loaded position, not shifted, and the plants are then
        // set back by their own size. With LoadedY 200, a step of 2 and a height of 32, LoadedY
        // becomes 202 and Y becomes 234.
        npc.Location.X = npc.LoadedX;
        npc.Location.Y = npc.LoadedY;
        const int t = npc.Type;
        if (t == NpcType::PlantUp1 || t == NpcType::PlantUp2 || t == NpcType::PlantUp3 ||
            t == NpcType::AimingPlant || t == NpcType::PlantUp4)
        {
            npc.Location.Y += npc->Height;
            NPCQueues::markUnchecked(n);
        }
        else if (t == NpcType::PlantSideways && npc.Direction == -1)
        {
            npc.Location.X += npc->Width;
            NPCQueues::markUnchecked(n);
        }
    }
    else
    {
        // An active NPC is shifted by the step alone, which keeps whatever distance it has gained
        // from its loaded position.
        npc.Location.X += sx;
        npc.Location.Y += sy;
    }

    // an NPC moving toward a target: the target moves with the layer
    if (npc.Effect == 4)
    {
        // Only one coordinate of the target is in use: SpecialY when EffectArg2 is 1 or 3,
        // otherwise SpecialX.
        if (npc.EffectArg2 == 1 || npc.EffectArg2 == 3)
            npc.SpecialY += sy;
        else
            npc.SpecialX += sx;
    }

    // The speed is never zero on both axes here, since UpdateLayers skips such layers, so this
    // call can set a layer moving but not stop it.
    if (!npc.Active && npc.AttLayer != 0 && npc.AttLayer != LAYER_NONE)
        SetLayerSpeed(npc.AttLayer, sx, sy, layerEffectStop, true);

    treeNPCUpdate(n);
}

// Whether an inactive NPC that must follow the canonical screens may wake:
// its box grown by 8 on every side touches a viewport game logic decides by.
bool s_onCanonicalScreen(const NPC_t& npc)
{
    static std::vector<int> s_views;
    s_views.clear();
    sceneBackend().logicViewports(s_views);

    // An NPC 32 wide at X 100 is tested from 92 to 140. The copy leaves its real box unchanged.
    Location_t grown = npc.Location;
    grown.X -= 8;
    grown.Y -= 8;
    grown.Width += 16;
    grown.Height += 16;
    for (int v : s_views)
    {
        if (vScreenCollision(v, grown))
            return true;
    }
    return false;
}

} // namespace

// Records the speed for UpdateLayers to apply; a moving speed touches no object here, while a full
// stop goes through s_stop. With fix_attlayer_reset on, the defective argument has no effect.
void SetLayerSpeed(uint8_t L, double speedX, double speedY, bool effectStop, bool defective)
{
    if (L == LAYER_NONE)
        return;

    Layer_t& layer = Layer[L];
    const bool moving = speedX != 0 || speedY != 0;

    if (g_config.fix_attlayer_reset)
    {
        if (!moving)
        {
            s_stop(L, effectStop);
            return;
        }
        layer.SpeedX = float(speedX);
        layer.SpeedY = float(speedY);
        layer.EffectStop = effectStop;
        return;
    }

    if (!moving)
    {
        // kept: a defective stop only zeroes the speeds, its objects keep theirs
        if (defective)
        {
            layer.SpeedX = 0;
            layer.SpeedY = 0;
        }
        else
            s_stop(L, effectStop);
        return;
    }

    layer.SpeedX = float(speedX);
    layer.SpeedY = float(speedY);
    // A layer driven by an attached NPC keeps its own EffectStop value in this mode.
    if (!defective)
        layer.EffectStop = effectStop;
}

void UpdateLayers()
{
    // Outside the menu, layers with EffectStop set pause as long as some player is not in the
    // normal state.
    const bool held = !GameMenu && !AllPlayersNormal();
    // Both rates start again from 0 on each pass and grow to the fastest moving layer's step, so a
    // pass without motion leaves them at 0.
    g_drawBlocks_invalidate_rate = 0;
    g_drawBGOs_invalidate_rate = 0;

    for (int L = 0; L < numLayers; ++L)
    {
        Layer_t& layer = Layer[L];
        // Cleared before the skips below, so a resting or held layer shows no applied motion for
        // this pass even though its SpeedX and SpeedY survive.
        layer.ApplySpeedX = 0;
        layer.ApplySpeedY = 0;

        if (layer.Name.empty() || (layer.SpeedX == 0 && layer.SpeedY == 0))
            continue;

        if (FreezeNPCs || (held && layer.EffectStop))
        {
            // The layer keeps its own speed, so the first pass after the hold writes it back into
            // the blocks.
            for (int b : layer.Blocks)
            {
                Block[b].Location.SpeedX = 0;
                Block[b].Location.SpeedY = 0;
            }
            if (g_config.enable_climb_bgo_layer_move)
            {
                for (int n : layer.NPCs)
                {
                    NPC_t& npc = NPC[n];
                    if (npc.Type == NpcType::BuriedItem || npc.Type == NpcType::WaitingShotSpawner ||
                        npc->IsVine())
                    {
                        npc.Location.SpeedX = 0;
                        npc.Location.SpeedY = 0;
                    }
                }
            }
            continue;
        }

        const double sx = layer.SpeedX;
        const double sy = layer.SpeedY;
        // The offset advances by the same step as the members, because split tables store
        // positions relative to it.
        layer.OffsetX += sx;
        layer.OffsetY += sy;
        layer.ApplySpeedX = layer.SpeedX;
        layer.ApplySpeedY = layer.SpeedY;

        if (!layer.Blocks.empty() && sx != 0 && g_config.emulate_classic_block_order && BlocksSorted)
            BlocksSorted = false;

        // The larger axis counts: a step of (-3, 2) gives 3, and a slower layer later in the loop
        // does not lower it.
        const double rate = std::max(std::fabs(sx), std::fabs(sy));
        if (!layer.Blocks.empty())
            g_drawBlocks_invalidate_rate = std::max(g_drawBlocks_invalidate_rate, rate);
        if (!layer.BGOs.empty())
            g_drawBGOs_invalidate_rate = std::max(g_drawBGOs_invalidate_rate, rate);

        // a split table keeps its members relative to the offset: no re-filing
        const bool blocksSplit = treeBlockLayerActive(L);
        for (int b : layer.Blocks)
        {
            Location_t& loc = Block[b].Location;
            loc.X += sx;
            loc.Y += sy;
            loc.SpeedX = sx;
            loc.SpeedY = sy;
            if (!blocksSplit)
                treeBlockUpdateLayer(L, b);
        }

        const bool bgosSplit = treeBackgroundLayerActive(L);
        for (int i : layer.BGOs)
        {
            Background[i].Location.X += sx;
            Background[i].Location.Y += sy;
            if (!bgosSplit)
                treeBackgroundUpdateLayer(L, i);
        }

        const bool watersSplit = treeWaterLayerActive(L);
        for (int i : layer.Waters)
        {
            Water[i].Location.X += sx;
            Water[i].Location.Y += sy;
            if (!watersSplit)
                treeWaterUpdateLayer(L, i);
        }

        // An attached NPC may write a new speed into any layer, even this one; the copies sx and
        // sy give all members of this pass the same step.
        for (int n : layer.NPCs)
            s_moveNPC(n, sx, sy, layer.EffectStop);

        // A warp has one layer for both ends, so entrance and exit shift together.
        for (int w : layer.Warps)
        {
            Warp[w].Entrance.X += sx;
            Warp[w].Entrance.Y += sy;
            Warp[w].Exit.X += sx;
            Warp[w].Exit.Y += sy;
        }
    }
}

void HideLayer(uint8_t L, bool noEffect)
{
    if (L == LAYER_NONE)
        return;

    Layer_t& layer = Layer[L];
    layer.Hidden = true;

    for (int n : layer.NPCs)
    {
        NPC_t& npc = NPC[n];
        // Tested before the flag is set, so an object that was already hidden gives no puff. The
        // loops below keep the same order.
        if (!npc.Hidden && !npc.Generator && !noEffect)
            s_smoke(npc.Location);
        npc.Hidden = true;
        // Generators are hidden but not deactivated, and in the editor no NPC is.
        if (!LevelEditor && !npc.Generator)
            Deactivate(n);
    }

    if (!layer.Blocks.empty())
        invalidateDrawBlocks();
    for (int b : layer.Blocks)
    {
        Block_t& blk = Block[b];
        if (!blk.Hidden && !blk.Invis && !noEffect)
            s_smoke(blk.Location);
        blk.Hidden = true;
    }

    if (!layer.BGOs.empty())
        invalidateDrawBGOs();
    for (int i : layer.BGOs)
    {
        Background_t& bgo = Background[i];
        if (!bgo.Hidden && !noEffect)
            s_smoke(bgo.Location);
        bgo.Hidden = true;
    }

    for (int w : layer.Warps)
        Warp[w].Hidden = true;
    for (int i : layer.Waters)
        Water[i].Hidden = true;
}

void ShowLayer(uint8_t L, bool noEffect)
{
    if (L == LAYER_NONE)
        return;

    Layer_t& layer = Layer[L];
    // kept: the destroyed-blocks layer restores its blocks but stays hidden
    layer.Hidden = (L == 1);

    for (int n : layer.NPCs)
    {
        NPC_t& npc = NPC[n];
        if (npc.Hidden)
        {
            if (!noEffect && !npc.Generator)
                s_smoke(npc.Location);

            // an enemy appearing on top of a player gives that player a moment to get away
            if (!LevelEditor && !npc->NoHurt && !npc->IsBonus() && npc.Active)
            {
                // Every player touching the NPC gets the timer, not just the first one found.
                for (int p = 1; p <= numPlayers; ++p)
                {
                    if (CheckCollision(Player[p].Location, npc.Location))
                        Player[p].ImmuneTimer = 120;
                }
            }
        }

        npc.Hidden = false;
        npc.Flags.GeneratorReady = true;
        npc.RespawnAllowed[0] = true;
        npc.RespawnAllowed[1] = true;

        if (!npc.Generator)
        {
            // Without the option every non-generator wakes. With it, an inactive NPC that must be
            // canonical wakes only if on screen, and the viewports are queried for that case
            // alone.
            const bool wake = !(g_config.fix_npc_camera_logic && !npc.Active && NPC_MustBeCanonical(n)) ||
                              s_onCanonicalScreen(npc);
            if (wake)
            {
                npc.Active = true;
                npc.TimeLeft = 1;
                NPCQueues::Active.insert(n);
            }
        }

        CheckSectionNPC(n);
    }

    if (!layer.Blocks.empty())
        invalidateDrawBlocks();
    for (int b : layer.Blocks)
    {
        Block_t& blk = Block[b];
        if (blk.Hidden && !blk.Invis && !noEffect)
            s_smoke(blk.Location);
        blk.Hidden = false;
    }

    if (!layer.BGOs.empty())
        invalidateDrawBGOs();
    for (int i : layer.BGOs)
    {
        Background_t& bgo = Background[i];
        if (bgo.Hidden && !noEffect)
            s_smoke(bgo.Location);
        bgo.Hidden = false;
    }

    for (int w : layer.Warps)
        Warp[w].Hidden = false;
    for (int i : layer.Waters)
        Water[i].Hidden = false;

    // Restores the loaded type and Special of every block that has a loaded type, whatever its
    // layer. This has to follow the loop over layer.Blocks, since syncLayersTrees_Block removes
    // entries from that list.
    if (L == 1)
    {
        for (int b = 1; b <= numBlock; ++b)
        {
            Block_t& blk = Block[b];
            if (blk.LoadedType <= 0)
                continue;
            // Layer 1 stays hidden, so its restored blocks move to the default layer.
            if (blk.Layer == 1)
                blk.Layer = 0;
            blk.Special = blk.LoadedSpecial;
            blk.Type = blk.LoadedType;
            syncLayersTrees_Block(b);
        }
    }
}
