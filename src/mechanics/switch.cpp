// The switch that turns coins into blocks and back, and the screen hit.
#include "config/config.h"
#include "gameplay/host.h"
#include "gameplay/scene.h"
#include "gameplay/sound.h"
#include "globals/globals.h"
#include "globals/npc_types.h"
#include "globals/physics.h"
#include "globals/rand.h"
#include "globals/type_tables.h"
#include "main/sorting/sorting.h"
#include "mechanics/block_queue.h"
#include "mechanics/block_types.h"
#include "mechanics/blocks.h"
#include "mechanics/collision.h"
#include "mechanics/events.h"
#include "mechanics/layer_registry.h"
#include "npc/npc_queues.h"
#include "npc/npc_rules.h"
#include "main/trees/trees.h"

namespace
{

// Several coins share a block, such as Coin2 and BigCoin, so this mapping cannot be reversed.
// VornSwitch therefore keeps the coin's type in SwitchState and restores from that.
int s_blockForCoin(int npcType)
{
    switch (npcType)
    {
    case NpcType::Coin2:
    case NpcType::BigCoin:
        return BlockType::UsedBlock2;
    case NpcType::Coin3:
        return BlockType::HardBreakable3;
    case NpcType::ScoreCoin:
        return BlockType::CoinSwitchBlock;
    case NpcType::ShotCoin:
        return BlockType::SwordBreakable;
    default:
        return BlockType::HardBreakable1;
    }
}

// Used for blocks the level placed itself; their own type is kept in the coin's SwitchBlock for
// the way back.
int s_coinForBlock(int blockType)
{
    switch (blockType)
    {
    case BlockType::UsedBlock2:
        return NpcType::Coin2;
    case BlockType::HardBreakable2:
    case BlockType::HardBreakable3:
        return NpcType::Coin3;
    case BlockType::CoinSwitchBlock:
        return NpcType::ScoreCoin;
    case BlockType::SwordBreakable:
        return NpcType::ShotCoin;
    default:
        return NpcType::Coin;
    }
}

void s_clearTemp(Block_t& b)
{
    b.TempPlayer = 0;
    b.TempNPCType = 0;
    b.TempOffsetY = 0;
    b.TempNPC = 0;
}

// A block appended where the NPC stands, centred on it; 0 when the array is full.
int s_blockFromNPC(const NPC_t& npc, int type)
{
    if (numBlock >= maxBlocks)
        return 0;
    // the slot keeps its temporary-block fields unless the clipping fix clears them
    const int b = ++numBlock;
    Block_t& blk = Block[b];
    blk.Type = type;
    blk.DeathEvent = npc.DeathEvent;
    blk.LayerEmptyEvent = npc.LayerEmptyEvent;
    blk.Layer = npc.Layer;
    blk.Invis = false;
    blk.Hidden = false;
    blk.Location = npc.Location;
    blk.Location.SpeedX = 0;
    blk.Location.SpeedY = 0;
    blk.Location.Width = BlockWidth[type];
    blk.Location.Height = BlockHeight[type];
    // Only X is centred, and the top edge stays. An NPC 28 wide and a block 32 wide shift X by -2.
    blk.Location.X += (npc.Location.Width - blk.Location.Width) * 0.5;
    blk.BreakAfterShake = false;
    return b;
}

// A coin or item appended where the block stands; 0 when the NPC array is full.
int s_npcFromBlock(const Block_t& blk, int type)
{
    const int n = spawnNPC();
    if (!n)
        return 0;
    NPC_t& npc = NPC[n];
    npc.Active = true;
    npc.TimeLeft = 1;
    npc.Type = type;
    npc.Layer = blk.Layer;
    npc.DeathEvent = blk.DeathEvent;
    npc.LayerEmptyEvent = blk.LayerEmptyEvent;
    npc.Location = blk.Location;
    npc.Location.SpeedX = 0;
    npc.Location.SpeedY = 0;
    npc.Location.Width = npc->Width;
    npc.Location.Height = npc->Height;
    npc.Location.X += (blk.Location.Width - npc.Location.Width) * 0.5;
    // The Loaded fields describe the new coin itself. NPC_InactiveRender refuses an NPC whose
    // LoadedType is 0.
    npc.LoadedX = npc.Location.X;
    npc.LoadedY = npc.Location.Y;
    npc.LoadedType = type;
    if (npc->Frames > 0)
    {
        int dir = 1;
        npc.Direction = 1;
        npc.DriveDirection = 1;
        npc.Frame = EditorNPCFrame(type, dir, 0);
    }
    return n;
}

// Marks and queues the NPC but leaves its slot in place, so the loops in VornSwitch can kill while
// they count through the indexes.
void s_kill9(int n)
{
    NPC[n].Killed = 9;
    NPCQueues::Killed.push_back(n);
}

// Fills the gap with the last block: of 5 blocks, removing 3 moves block 5 into slot 3. Both slots
// changed, so both are synced. A caller that loops must go from the end down, so that the block
// moved in has already been visited.
void s_removeBlock(int b)
{
    const int last = numBlock;
    Block[b] = Block[last];
    Block[last] = Block_t();
    numBlock--;
    // In classic order the update is left out here, because s_classicOrder rebuilds the list at
    // the end of the switch.
    if (!g_config.emulate_classic_block_order)
        queueBlockUpdate(b);
    syncLayersTrees_Block(b);
    syncLayersTrees_Block(last);
}

// Sorts by X, then each run of equal X by Y: with X values 0, 0, 32 the run 1..2 is sorted by Y
// and the walk goes on at 3. Sorting changes block indexes, so the trees and the iBlock list have
// to be rebuilt afterwards.
void s_classicOrder()
{
    if (!g_config.emulate_classic_block_order)
        return;
    qSortBlocksX(1, numBlock);
    for (int i = 1; i <= numBlock;)
    {
        int j = i;
        while (j < numBlock && Block[j + 1].Location.X == Block[i].Location.X)
            ++j;
        if (j > i)
            qSortBlocksY(i, j);
        i = j + 1;
    }
    syncLayersTrees_AllBlocks();
    BlocksSorted = true;
    iBlocks = 0;
    for (int b = 1; b <= numBlock; ++b)
    {
        iBlock[b] = b;
        iBlocks = b;
        blockQueueSetPosition(b);
    }
}

} // namespace

// Each direction makes two passes, first NPCs to blocks, then blocks to NPCs. SwitchState on a
// block and SwitchBlock on an NPC hold what the object was before. When turning on, they also keep
// the second pass from converting the blocks the first has just made.
void VornSwitch(bool on)
{
    if (on)
    {
        for (int n = 1; n <= numNPCs; ++n)
        {
            NPC_t& npc = NPC[n];
            if (!npc->IsCoin() || npc.SwitchBlock != 0 || npc.Hidden || npc.Special != 0)
                continue;
            if (g_config.fix_special_coin_switch && npc.Type == NpcType::Medal)
                continue;

            if (numBlock < maxBlocks)
            {
                // A gem coin goes back to its loaded type first, so both the block chosen and
                // SwitchState follow that type.
                if ((npc.Type == NpcType::GemCoin1 || npc.Type == NpcType::GemCoin2 ||
                     npc.Type == NpcType::GemCoin3) &&
                    npc.LoadedType != 0)
                    npc.Type = npc.LoadedType;
                const int b = s_blockFromNPC(npc, s_blockForCoin(npc.Type));
                Block_t& blk = Block[b];
                // TypeParam is stored negated and negated again when the switch ends: 3 is kept as
                // -3 and comes back as 3.
                blk.Special = -int(npc.TypeParam);
                blk.SwitchState = npc.Type;
                if (g_config.fix_switched_block_clipping)
                    s_clearTemp(blk);
                syncLayersTrees_Block(b);
            }
            s_kill9(n);
        }

        for (int b = numBlock; b >= 1; --b)
        {
            const Block_t& blk = Block[b];
            if (!BlockVornSwitch[blk.Type] || blk.Special != 0 || blk.SwitchState != 0 || blk.Hidden)
                continue;
            // Stops before the block is touched, so blocks not yet reached stay blocks when the
            // NPCs are full.
            if (numNPCs >= maxNPCs)
                break;
            const int n = s_npcFromBlock(blk, s_coinForBlock(blk.Type));
            NPC[n].Hidden = false;
            // blk refers to the slot itself, so its type must be read before s_removeBlock puts
            // another block there.
            NPC[n].SwitchBlock = blk.Type;
            syncLayers_NPC(n);
            CheckSectionNPC(n);
            s_removeBlock(b);
        }

        // Event 1 is the start event that resetLevelWorld names; turning off runs event 2.
        ProcEvent(1, 0, EVENT_CONTEXT_SWITCH);
    }
    else
    {
        for (int n = 1; n <= numNPCs; ++n)
        {
            NPC_t& npc = NPC[n];
            if (npc.SwitchBlock <= 0)
                continue;
            if (numBlock < maxBlocks)
            {
                const int b = s_blockFromNPC(npc, npc.SwitchBlock);
                Block_t& blk = Block[b];
                // Hidden coins are turned back too, so the block takes over their hidden state.
                blk.Hidden = npc.Hidden;
                blk.Special = 0;
                if (g_config.fix_switched_block_clipping)
                {
                    blk.SwitchState = 0;
                    s_clearTemp(blk);
                }
                syncLayersTrees_Block(b);
            }
            s_kill9(n);
        }

        for (int b = numBlock; b >= 1; --b)
        {
            Block_t& blk = Block[b];
            if (blk.SwitchState <= 0 || blk.Hidden)
                continue;
            if (numNPCs >= maxNPCs)
                break;
            const int n = s_npcFromBlock(blk, blk.SwitchState);
            NPC[n].Hidden = blk.Hidden;
            NPC[n].TypeParam = uint8_t(-blk.Special);
            syncLayers_NPC(n);
            CheckSectionNPC(n);
            NPC[n].Killed = 0;
            KillBlock(b, false);
            // The layer changes after the kill, so the tree sync has to come last.
            Block[b].Layer = LAYER_USED_VORN_SWITCH;
            syncLayersTrees_Block(b);
        }

        ProcEvent(2, 0, EVENT_CONTEXT_SWITCH);
    }

    s_classicOrder();
    resetFrameTimer();
}

// Shakes the visible blocks of each viewport, then sets the active coins loose. Sleeping coins in
// view are woken before that last loop, since it walks only the Active queue.
void ThrumBlock()
{
    PlaySound(Sfx::Pound);

    static std::vector<ThrumView_t> s_views;
    s_views.clear();
    sceneBackend().thrumViewports(s_views);

    for (const ThrumView_t& tv : s_views)
    {
        const ViewportBox_t v = sceneBackend().viewport(tv.viewport);
        Location_t area;
        // The viewport stores its position negated: an X of -200 shows the level from 200 onwards.
        area.X = -v.X;
        area.Y = -v.Y;
        area.Width = v.Width;
        area.Height = v.Height;

        for (BlockRef_t r : treeBlockQuery(area, SORTMODE_COMPAT))
        {
            const int b = r;
            // Only indexes from 1 to numBlock are shaken; others the query returns are passed
            // over.
            if (b < 1 || b > numBlock)
                continue;
            if (!Block[b].Hidden && vScreenCollision(v, Block[b].Location))
                BlockShakeUpPow(b);
        }

        if (g_config.allow_multires && tv.ownCanonical)
        {
            for (NPCRef_t r : treeNPCQuery(area, SORTMODE_NONE))
            {
                NPC_t& npc = r.get();
                if (!npc.Active && npc->IsCoin())
                {
                    npc.JustActivated = uint8_t(tv.viewport);
                    NPCQueues::Active.insert(r);
                    npc.Active = true;
                    npc.TimeLeft = Physics.NPCActiveFrames;
                }
            }
        }
    }

    for (NPCRef_t r : NPCQueues::Active)
    {
        NPC_t& npc = r.get();
        if (npc.Active && npc->IsCoin())
        {
            // A Special other than 0 also keeps VornSwitch from turning this coin into a block.
            npc.Special = 1;
            npc.Location.SpeedX = dRand() - 0.5;
        }
    }

    doShakeScreen(20, 0);
}
