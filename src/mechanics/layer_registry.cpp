/*
 * Keeps the layer and event tables consistent with everything that refers to them by index. Each
 * object stores its layer's number and each layer lists its members; the sync functions bring
 * both, and the spatial trees, into agreement after an object changes. Swapping exchanges two
 * records and rewrites the references to them, and deletion builds on that: it clears the
 * references, swaps the record up to the last live slot and drops it there. Object counts must be
 * updated before a sync call, because an index above the count means a removed object.
 */
#include "mechanics/layer_registry.h"

#include <algorithm>

#include "Assert/assert_report.h"

#include "gameplay/scene.h"
#include "globals/globals.h"
#include "mechanics/blocks.h"
#include "npc/npc_queues.h"
#include "npc/npc_rules.h"
#include "main/trees/trees.h"

uint8_t LAYER_USED_VORN_SWITCH = LAYER_NONE;

RangeArrI<uint8_t, 1, maxNewEvents, EVENT_NONE> NewEvent;
RangeArrI<int, 1, maxNewEvents, 0> newEventDelay;
RangeArrI<uint8_t, 1, maxNewEvents, 0> newEventPlayer;
int newEventNum = 0;

std::set<uint8_t> recentlyTriggeredEvents;

namespace
{

// Borrowed from the caller of setEditorCursorLayerRef and written through by SwapLayers and
// DeleteLayer, so the byte it points to must outlive its use here.
uint8_t* s_editorCursorLayer = nullptr;

char s_fold(char c)
{
    // Maps 'b' to 'B' by its distance from 'a'. The explicit range keeps the result independent of
    // the locale.
    return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

// Plain ASCII case folding; other bytes compare as they are.
bool s_sameName(const std::string& a, const std::string& b)
{
    // Equal lengths are settled first, so the loop can index both strings with one counter.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
    {
        if (s_fold(a[i]) != s_fold(b[i]))
            return false;
    }
    return true;
}

void s_findVornSwitchLayer()
{
    LAYER_USED_VORN_SWITCH = FindLayer("Used Vorn Switch");
}

// The else matters: with a = 2 and b = 5, a reference to 2 becomes 5, and a second independent
// test would turn it straight back into 2. Other values stay.
inline void s_exchange(uint8_t& ref, uint8_t a, uint8_t b)
{
    if (ref == a)
        ref = b;
    else if (ref == b)
        ref = a;
}

void s_exchangeList(std::vector<uint8_t>& list, uint8_t a, uint8_t b)
{
    for (uint8_t& v : list)
        s_exchange(v, a, b);
}

void s_eraseAll(std::vector<uint8_t>& list, uint8_t value)
{
    // Runs from the end, so an erase shifts only entries already checked. The unsigned index is
    // tested before it is lowered, so an empty list is never entered.
    for (size_t i = list.size(); i-- > 0;)
    {
        if (list[i] == value)
            list.erase(list.begin() + long(i));
    }
}

// Removes background object i (ordinary or lock). The ordinary objects come
// first and the locks follow them; the locks keep their order, so removing an
// ordinary object shifts the lock segment down by one slot instead of letting
// the last ordinary object fall into it.
void s_removeBackground(int i)
{
    // With 5 ordinary objects and 2 locks, removing object 2 copies 5 into slot 2, moves the locks
    // from 6 and 7 to 5 and 6, and blanks slot 7. Slots 2, 5, 6 and 7 are then re-filed.
    const int total = numBackground + numLocked;
    if (i < 1 || i > total)
        return;

    int firstMoved;
    if (i <= numBackground)
    {
        Background[i] = Background[numBackground];
        for (int j = numBackground; j < total; ++j)
            Background[j] = Background[j + 1];
        numBackground--;
        firstMoved = numBackground + 1;
    }
    else
    {
        for (int j = i; j < total; ++j)
            Background[j] = Background[j + 1];
        numLocked--;
        firstMoved = i;
    }
    // The counts have already dropped, so this slot now lies past the live range and its sync
    // takes it out of every list and tree.
    Background[total] = Background_t();

    syncLayers_BGO(i);
    for (int j = firstMoved; j <= total; ++j)
    {
        if (j != i)
            syncLayers_BGO(j);
    }
}

void s_removeWater(int i)
{
    // The last area fills the gap. The caller must pass a live index; for the last one itself,
    // both syncs simply remove the blanked slot.
    Water[i] = Water[numWater];
    Water[numWater] = Water_t();
    numWater--;
    syncLayers_Water(i);
    syncLayers_Water(numWater + 1);
}

} // namespace

// ---- Lookup and rename ----

uint8_t FindLayer(const std::string& name)
{
    // Slots without a name hold an empty string, so an empty search would otherwise match the
    // first of them.
    if (name.empty())
        return LAYER_NONE;
    for (int i = 0; i <= maxLayers; ++i)
    {
        if (s_sameName(Layer[i].Name, name))
            return uint8_t(i);
    }
    return LAYER_NONE;
}

uint8_t FindEvent(const std::string& name)
{
    if (name.empty())
        return EVENT_NONE;
    for (int i = 0; i <= maxEvents; ++i)
    {
        if (s_sameName(Events[i].Name, name))
            return uint8_t(i);
    }
    return EVENT_NONE;
}

bool RenameLayer(uint8_t layer, const std::string& name)
{
    if (layer == LAYER_NONE || name.empty())
        return false;
    // A name that differs only in case counts as taken, even when it belongs to this same layer.
    if (FindLayer(name) != LAYER_NONE)
        return false;
    Layer[layer].Name = name;
    s_findVornSwitchLayer();
    return true;
}

bool RenameEvent(uint8_t event, const std::string& name)
{
    if (event == EVENT_NONE || name.empty())
        return false;
    // Event names may repeat, unlike layer names; FindEvent then returns the lowest index.
    Events[event].Name = name;
    return true;
}

// ---- Swap and delete ----

bool SwapLayers(uint8_t a, uint8_t b)
{
    if (a == LAYER_NONE || b == LAYER_NONE || a >= numLayers || b >= numLayers)
        return false;

    // The member lists travel with the records. The loop below therefore edits no list and only
    // rewrites the layer number stored in each member.
    std::swap(Layer[a], Layer[b]);
    // the split tables hold their members relative to the offset that just moved
    treeLevelSwapLayers(a, b);

    for (uint8_t L : {a, b})
    {
        const Layer_t& layer = Layer[L];
        for (int n : layer.NPCs)
            NPC[n].Layer = L;
        for (int i : layer.Blocks)
            Block[i].Layer = L;
        for (int i : layer.BGOs)
            Background[i].Layer = L;
        for (int i : layer.Warps)
            Warp[i].Layer = L;
        for (int i : layer.Waters)
            Water[i].Layer = L;
    }

    // Attachments and event entries do not appear in the member lists, so every NPC and event has
    // to be searched for them.
    for (int n = 1; n <= numNPCs; ++n)
        s_exchange(NPC[n].AttLayer, a, b);

    for (int e = 0; e < numEvents; ++e)
    {
        Events_t& ev = Events[e];
        s_exchangeList(ev.HideLayer, a, b);
        s_exchangeList(ev.ShowLayer, a, b);
        s_exchangeList(ev.ToggleLayer, a, b);
        s_exchange(ev.MoveLayer, a, b);
    }

    if (s_editorCursorLayer)
        s_exchange(*s_editorCursorLayer, a, b);

    s_findVornSwitchLayer();
    return true;
}

bool SwapEvents(uint8_t a, uint8_t b)
{
    if (a == EVENT_NONE || b == EVENT_NONE || a >= numEvents || b >= numEvents)
        return false;

    std::swap(Events[a], Events[b]);

    // Events keep no list of their users, so all NPCs, blocks, warps and events are walked. Each
    // reference goes on naming the same event under its new number.
    for (int n = 1; n <= numNPCs; ++n)
    {
        NPC_t& npc = NPC[n];
        s_exchange(npc.ActivateEvent, a, b);
        s_exchange(npc.DeathEvent, a, b);
        s_exchange(npc.TalkEvent, a, b);
        s_exchange(npc.LayerEmptyEvent, a, b);
    }
    for (int i = 1; i <= numBlock; ++i)
    {
        Block_t& blk = Block[i];
        s_exchange(blk.HitEvent, a, b);
        s_exchange(blk.DeathEvent, a, b);
        s_exchange(blk.LayerEmptyEvent, a, b);
    }
    for (int i = 1; i <= numWarps; ++i)
    {
        s_exchange(Warp[i].EnterEvent, a, b);
        s_exchange(Warp[i].ExitEvent, a, b);
    }
    for (int e = 0; e < numEvents; ++e)
        s_exchange(Events[e].TriggerEvent, a, b);

    return true;
}

bool DeleteEvent(uint8_t event)
{
    if (event == EVENT_NONE || event >= numEvents)
        return false;

    // References are cleared before the renumbering. Afterwards this number belongs to the next
    // event, and clearing would cut that one's references instead.
    const auto clearRef = [event](uint8_t& ref)
    {
        if (ref == event)
            ref = EVENT_NONE;
    };

    for (int n = 1; n <= numNPCs; ++n)
    {
        NPC_t& npc = NPC[n];
        clearRef(npc.ActivateEvent);
        clearRef(npc.DeathEvent);
        clearRef(npc.TalkEvent);
        clearRef(npc.LayerEmptyEvent);
    }
    for (int i = 1; i <= numBlock; ++i)
    {
        clearRef(Block[i].HitEvent);
        clearRef(Block[i].DeathEvent);
        clearRef(Block[i].LayerEmptyEvent);
    }
    for (int i = 1; i <= numWarps; ++i)
    {
        clearRef(Warp[i].EnterEvent);
        clearRef(Warp[i].ExitEvent);
    }
    for (int e = 0; e < numEvents; ++e)
        clearRef(Events[e].TriggerEvent);

    // carries the record to the last live slot, renumbering every later event
    for (int i = event; i < numEvents - 1; ++i)
        SwapEvents(uint8_t(i), uint8_t(i + 1));

    // Deleting event 1 of 5 swaps 1-2, 2-3 and 3-4, so old events 2, 3 and 4 become 1, 2 and 3.
    // The lowered count, 4, is then the index of the slot to blank.
    numEvents--;
    Events[numEvents] = Events_t();
    return true;
}

bool DeleteLayer(uint8_t L, bool killObjects)
{
    if (L == LAYER_NONE || L == 0 || L >= numLayers)
        return false;

    // Objects kept on the default layer show or hide with it, as the saved
    // file and play show them.
    const bool defaultHidden = Layer[0].Hidden;

    // Members still in the layer's own tables go back to the main ones first.
    treeBlockJoinLayer(L);
    treeBackgroundJoinLayer(L);
    treeWaterJoinLayer(L);

    for (int i = numNPCs; i >= 1; --i)
    {
        // NPCs on any layer may be attached to this one, so this comes before the membership test.
        if (NPC[i].AttLayer == L)
            NPC[i].AttLayer = LAYER_NONE;
        if (NPC[i].Layer != L)
            continue;
        if (killObjects)
            KillNPC(i, 9);
        else
        {
            NPC[i].Layer = 0;
            NPC[i].Hidden = defaultHidden;
            syncLayers_NPC(i);
        }
    }

    for (int i = numBlock; i >= 1; --i)
    {
        if (Block[i].Layer != L)
            continue;
        if (killObjects)
            KillBlock(i, false);
        // Tested again because a block may still carry this layer after KillBlock. It then goes to
        // the default layer, or it would end up on whichever layer inherits the number.
        if (Block[i].Layer == L)
        {
            Block[i].Layer = 0;
            Block[i].Hidden = defaultHidden;
            syncLayersTrees_Block(i);
        }
    }

    // KillWarp moves the last warp into the freed slot. Counting down means that warp has already
    // been checked: with 4 warps, removing number 2 brings in number 4, which was visited first.
    for (int i = numWarps; i >= 1; --i)
    {
        if (Warp[i].Layer != L)
            continue;
        if (killObjects)
            KillWarp(i);
        else
        {
            Warp[i].Layer = 0;
            Warp[i].Hidden = defaultHidden;
            syncLayers_Warp(i);
        }
    }

    // Locks first (from the top), so that the ordinary objects' indices hold.
    for (int i = numBackground + numLocked; i >= 1; --i)
    {
        if (i > numBackground + numLocked || Background[i].Layer != L)
            continue;
        // The objects this moves, the last ordinary one and the locks, all have higher indices and
        // were handled earlier in the loop.
        if (killObjects)
            s_removeBackground(i);
        else
        {
            Background[i].Layer = 0;
            Background[i].Hidden = defaultHidden;
            syncLayers_BGO(i);
        }
    }

    for (int i = numWater; i >= 1; --i)
    {
        if (Water[i].Layer != L)
            continue;
        if (killObjects)
            s_removeWater(i);
        else
        {
            Water[i].Layer = 0;
            Water[i].Hidden = defaultHidden;
            syncLayers_Water(i);
        }
    }

    for (int e = 0; e < numEvents; ++e)
    {
        // Event references to the layer go before the swaps below, which would otherwise carry
        // them along as valid ones.
        Events_t& ev = Events[e];
        s_eraseAll(ev.HideLayer, L);
        s_eraseAll(ev.ShowLayer, L);
        s_eraseAll(ev.ToggleLayer, L);
        if (ev.MoveLayer == L)
            ev.MoveLayer = LAYER_NONE;
    }

    // The cursor falls back to the default layer, like the objects that are kept.
    if (s_editorCursorLayer && *s_editorCursorLayer == L)
        *s_editorCursorLayer = 0;

    // With 6 layers, deleting 3 swaps 3-4 and 4-5: old layers 4 and 5 become 3 and 4, with their
    // members, attachments and event entries renumbered on the way.
    for (int i = L; i < numLayers - 1; ++i)
        SwapLayers(uint8_t(i), uint8_t(i + 1));

    numLayers--;
    Layer[numLayers] = Layer_t();
    s_findVornSwitchLayer();
    return true;
}

void setEditorCursorLayerRef(uint8_t* layerRef)
{
    s_editorCursorLayer = layerRef;
}

void KillWarp(int warp)
{
    if (warp < 1 || warp > numWarps)
        return;
    Warp[warp] = Warp[numWarps];
    Warp[numWarps] = Warp_t();
    numWarps--;
    // If the removed warp was the last one, both calls see the same blanked slot and erase it from
    // the lists.
    syncLayers_Warp(warp);
    syncLayers_Warp(numWarps + 1);
}

// ---- Member lists ----

void sorted_insert(std::vector<int32_t>& list, int32_t value)
{
    // Finds the first entry not below the value: 7 goes before 9 in {2, 5, 9}, while 5 is already
    // there and is not added again. The list must already be ascending.
    auto it = std::lower_bound(list.begin(), list.end(), value);
    if (it == list.end() || *it != value)
        list.insert(it, value);
}

void sorted_erase(std::vector<int32_t>& list, int32_t value)
{
    // A value that is not in the list changes nothing, which lets the sync functions erase from
    // every layer without asking first.
    auto it = std::lower_bound(list.begin(), list.end(), value);
    if (it != list.end() && *it == value)
        list.erase(it);
}

// Set the block's Layer before calling. The old layer is not known here, so the block is taken out
// of all others: going from 3 to 5 clears it from 3 and files it in 5. Repeating the call does no
// harm.
void syncLayersTrees_Block(int b)
{
    invalidateDrawBlocks();

    const uint8_t L = Block[b].Layer;
    for (int i = 0; i < numLayers; ++i)
    {
        if (i == L)
            continue;
        sorted_erase(Layer[i].Blocks, b);
        treeBlockRemoveLayer(i, b);
    }

    if (b > numBlock)
    {
        treeBlockRemoveLayer(L, b);
        // LAYER_NONE has no record in Layer, so only the tree call runs for it; the same guard
        // protects the insertion below.
        if (L != LAYER_NONE)
            sorted_erase(Layer[L].Blocks, b);
    }
    else
    {
        treeBlockUpdateLayer(L, b);
        if (L != LAYER_NONE)
            sorted_insert(Layer[L].Blocks, b);
    }
}

// Also gives the block its layer's visibility. A block on no layer keeps the flag it had.
void syncLayersTrees_Block_SetHidden(int b)
{
    syncLayersTrees_Block(b);
    const uint8_t L = Block[b].Layer;
    if (L != LAYER_NONE)
        Block[b].Hidden = Layer[L].Hidden;
}

void syncLayers_BGO(int i)
{
    invalidateDrawBGOs();

    const uint8_t L = Background[i].Layer;
    for (int k = 0; k < numLayers; ++k)
    {
        if (k == L)
            continue;
        sorted_erase(Layer[k].BGOs, i);
        treeBackgroundRemoveLayer(k, i);
    }

    // Locks share the array with the ordinary objects, so the live range is the sum of both
    // counts.
    if (i > numBackground + numLocked)
    {
        treeBackgroundRemoveLayer(L, i);
        if (L != LAYER_NONE)
            sorted_erase(Layer[L].BGOs, i);
    }
    else
    {
        treeBackgroundUpdateLayer(L, i);
        if (L != LAYER_NONE)
            sorted_insert(Layer[L].BGOs, i);
    }
}

void syncLayers_Water(int i)
{
    const uint8_t L = Water[i].Layer;
    for (int k = 0; k < numLayers; ++k)
    {
        if (k == L)
            continue;
        sorted_erase(Layer[k].Waters, i);
        treeWaterRemoveLayer(k, i);
    }

    if (i > numWater)
    {
        treeWaterRemoveLayer(L, i);
        if (L != LAYER_NONE)
            sorted_erase(Layer[L].Waters, i);
    }
    else
    {
        treeWaterUpdateLayer(L, i);
        if (L != LAYER_NONE)
            sorted_insert(Layer[L].Waters, i);
    }
}

void syncLayers_Warp(int w)
{
    // Warps have no spatial tree, so a single pass over the layers both files and removes.
    const bool live = w <= numWarps;
    for (int k = 0; k < numLayers; ++k)
    {
        if (live && Warp[w].Layer == k)
            sorted_insert(Layer[k].Warps, w);
        else
            sorted_erase(Layer[k].Warps, w);
    }
}

void syncLayers_NPC(int n)
{
    VELTRANE_ASSERT(n > 0);
    if (n <= 0)
        return;

    const bool live = n <= numNPCs;
    for (int k = 0; k < numLayers; ++k)
    {
        if (live && NPC[n].Layer == k)
            Layer[k].NPCs.insert(n);
        else
            Layer[k].NPCs.erase(n);
    }

    // Runs for a removed index too, so the queues are updated as well as the lists and the tree.
    NPCQueues::update(n);

    if (live)
        treeNPCUpdate(n);
    else
        treeNPCRemove(n);
}

void syncLayersTrees_AllBlocks()
{
    for (int b = 1; b <= numBlock; ++b)
        syncLayersTrees_Block(b);
}

void syncLayers_AllBGOs()
{
    for (int i = 1; i <= numBackground + numLocked; ++i)
        syncLayers_BGO(i);
}

void syncLayers_AllNPCs()
{
    // The queues start empty and are filled again by the update call in each sync.
    NPCQueues::clear();
    for (int n = 1; n <= numNPCs; ++n)
        syncLayers_NPC(n);
}

// ---- Filing a level that was just read ----

namespace
{
// sorted_insert for a value that is normally above everything in the list
inline void s_appendMember(std::vector<int32_t>& list, int32_t value)
{
    // With {3, 8}, a 9 is appended directly; an 8 or a 5 takes the searching path, so order and
    // uniqueness hold even if the input is out of order.
    if (list.empty() || list.back() < value)
        list.push_back(value);
    else
        sorted_insert(list, value);
}
} // namespace

void fileNewBlocks()
{
    // One invalidation covers the whole batch, and a level without blocks needs none.
    if (numBlock > 0)
        invalidateDrawBlocks();
    for (int b = 1; b <= numBlock; ++b)
    {
        const uint8_t L = Block[b].Layer;
        treeBlockUpdateLayer(L, b);
        if (L != LAYER_NONE)
            s_appendMember(Layer[L].Blocks, b);
    }
}

void fileNewBGO(int i)
{
    invalidateDrawBGOs();
    if (i > numBackground + numLocked)
        return;
    const uint8_t L = Background[i].Layer;
    treeBackgroundUpdateLayer(L, i);
    if (L != LAYER_NONE)
        s_appendMember(Layer[L].BGOs, i);
}

void fileNewBGOs()
{
    for (int i = 1; i <= numBackground + numLocked; ++i)
        fileNewBGO(i);
}

void fileNewNPC(int n)
{
    VELTRANE_ASSERT(n > 0);
    if (n <= 0)
        return;

    const bool live = n <= numNPCs;
    const uint8_t L = NPC[n].Layer;
    // Ascending indices make the end the right place to insert. An NPC whose layer number is not
    // live joins no list but still reaches the queues and the tree.
    if (live && L < numLayers)
        Layer[L].NPCs.insert(Layer[L].NPCs.end(), n);

    NPCQueues::update(n);

    if (live)
        treeNPCUpdate(n);
}

void fileNewWarp(int w)
{
    const uint8_t L = Warp[w].Layer;
    if (w <= numWarps && L < numLayers)
        s_appendMember(Layer[L].Warps, w);
}

void fileNewWater(int i)
{
    // An index past the count is ignored, since a level just read has no earlier entry to remove.
    if (i > numWater)
        return;
    const uint8_t L = Water[i].Layer;
    treeWaterUpdateLayer(L, i);
    if (L != LAYER_NONE)
        s_appendMember(Layer[L].Waters, i);
}
