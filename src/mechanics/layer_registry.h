#pragma once
// The layer and event registries: lookup, rename, swap and delete, the delayed
// event queue, and the member lists of each layer that are kept in step with
// the objects and the spatial index.

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "globals/range_arr.h"
#include "layers/events.h"
#include "layers/layers.h"

// The layer named "Used Vorn Switch" (255 none), looked up again after every
// rename, swap and deletion.
extern uint8_t LAYER_USED_VORN_SWITCH;

// The delayed-event queue: slots 1..newEventNum are in use, unordered.
constexpr int maxNewEvents = 254;
extern RangeArrI<uint8_t, 1, maxNewEvents, EVENT_NONE> NewEvent;
extern RangeArrI<int, 1, maxNewEvents, 0> newEventDelay;
extern RangeArrI<uint8_t, 1, maxNewEvents, 0> newEventPlayer;
extern int newEventNum;

// Events run since the set was last cleared.
extern std::set<uint8_t> recentlyTriggeredEvents;

// Names compare without regard to ASCII case; an empty name finds nothing (255).
uint8_t FindLayer(const std::string& name);
uint8_t FindEvent(const std::string& name);
bool RenameLayer(uint8_t layer, const std::string& name);
bool RenameEvent(uint8_t event, const std::string& name);

// Each refuses (false, nothing changed) an index that is 255 or not live.
bool SwapLayers(uint8_t a, uint8_t b);
bool SwapEvents(uint8_t a, uint8_t b);
// Layer 0 (the default layer every orphan falls back to) cannot be deleted.
bool DeleteLayer(uint8_t layer, bool killObjects);
bool DeleteEvent(uint8_t event);

// The editor cursor's layer follows swaps and deletions (nullptr: no editor).
void setEditorCursorLayerRef(uint8_t* layerRef);

// Removes a warp: the last warp moves into its slot, both are re-filed.
void KillWarp(int warp);

// ---- Member lists ----
// Re-file one object after its layer changed or it was created or removed;
// an index beyond the live count leaves every list and table.
void syncLayersTrees_Block(int block);
void syncLayersTrees_Block_SetHidden(int block);
void syncLayers_BGO(int bgo);
void syncLayers_Warp(int warp);
void syncLayers_Water(int water);
void syncLayers_NPC(int npc);
void syncLayersTrees_AllBlocks();
void syncLayers_AllBGOs();
void syncLayers_AllNPCs();

// ---- Filing a level that was just read ----
// After ClearLevel no object is filed anywhere, so each object goes straight
// into its own layer's list and table, without the walk over every layer that
// takes it out of the others first. Objects must come in ascending index order
// per kind; the lists and tables end exactly as the syncLayers_* calls above
// would leave them.
void fileNewBlocks();     // every block, 1..numBlock
void fileNewBGOs();       // every background object and lock sign, 1..numBackground + numLocked
void fileNewBGO(int bgo); // one more, after those filed before it
void fileNewNPC(int npc);
void fileNewWarp(int warp);
void fileNewWater(int water);

// Ascending list without duplicates.
void sorted_insert(std::vector<int32_t>& list, int32_t value);
void sorted_erase(std::vector<int32_t>& list, int32_t value);
