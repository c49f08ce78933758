/*
 * Returns the global level state to empty: object arrays, per-section settings, trees and queues.
 * Events, water, layers, NPCs, blocks and backgrounds are cleared over fixed ranges whatever their
 * counts say, so leftovers past a count go too. Warps, effects and queued events are cleared only
 * up to their counts, which is why those counts are zeroed after their loops.
 */
#include "mechanics/level_world.h"

#include <algorithm>

#include "gameplay/scene.h"
#include "globals/globals.h"
#include "globals/string_bank.h"
#include "layers/events.h"
#include "layers/layers.h"
#include "main/sorting/sorting.h"
#include "main/trees/trees.h"
#include "mechanics/events.h"
#include "mechanics/layer_registry.h"
#include "npc/npc_queues.h"

void resetLevelWorld()
{
    BlocksSorted = true;
    qScreen = false;
    qScreen_canonical = false;

    SectionJSONInfo.fill(STRINGINDEX_NONE);
    treeLevelCleanAll();

    invalidateDrawBlocks();
    invalidateDrawBGOs();
    NPCQueues::clear();
    AutoUseModern = false;

    numSections = 0;
    // Entries count from 1, and the bound is capped so that a count above the capacity cannot lead
    // past the array.
    for (int i = 1; i <= std::min(newEventNum, maxNewEvents); i++)
    {
        NewEvent[i] = EVENT_NONE;
        newEventDelay[i] = 0;
    }
    newEventNum = 0;

    for (int s = 0; s <= maxSections; s++)
    {
        AutoX[s] = 0.0f;
        AutoY[s] = 0.0f;
    }

    // Indexes 0 to 2 are taken by the built-in events named below. VornSwitch runs event 1 when
    // turned on and event 2 when turned off, so these positions must stay as they are.
    numEvents = 3;
    for (int i = 0; i <= maxEvents; i++)
        InitializeEvent(Events[i]);

    for (int i = 0; i <= maxWater; i++)
        Water[i] = Water_t();
    numWater = 0;

    Events[0].Name = "Level - Start";
    Events[1].Name = "Vorn Switch - Start";
    Events[2].Name = "Vorn Switch - End";

    curStars = 0;
    maxStars = 0;
    VornSwitchTime = 0;
    VornSwitchStop = 0;
    BeltDirection = 1;

    for (int i = 0; i <= maxLayers; i++)
        Layer[i] = Layer_t();
    Layer[0].Name = "Default";
    Layer[1].Name = "Destroyed Blocks";
    Layer[1].Hidden = true;
    Layer[2].Name = "Spawned NPCs";
    LAYER_USED_VORN_SWITCH = LAYER_NONE;
    numLayers = 3;

    // The array reaches down to -128, while loops over the level's NPCs start at 1.
    for (int i = -128; i <= maxNPCs; i++)
        NPC[i] = NPC_t();
    numNPCs = 0;

    // the temporary blocks after the level's own go as well
    for (int i = 1; i <= maxBlockSlots; i++)
        Block[i] = Block_t();
    numBlock = 0;

    // The door signs sit beyond the 8000 slots of the level's own objects:
    // every slot is cleared, so no sign of the last level is left behind.
    for (int i = 1; i <= 10000; i++)
        Background[i] = Background_t();

    for (int s = 0; s <= maxSections; s++)
    {
        Background2[s] = 0;
        bgMusic[s] = 0;
        level[s] = SpeedlessLocation_t();
        LevelWrap[s] = false;
        LevelVWrap[s] = false;
        NoTurnBack[s] = false;
        UnderWater[s] = false;
        OffScreenExit[s] = false;
        CustomMusic[s].clear();
    }

    for (int i = 1; i <= std::min(numWarps, maxWarps); i++)
        Warp[i] = Warp_t();
    numWarps = 0;

    for (int i = 1; i <= std::min(numEffects, 1000); i++)
        Effect[i] = Effect_t();
    numEffects = 0;

    numBackground = 0;
    numLocked = 0;
    MidBackground = 1;
    LastBackground = 0;

    PlayerStart[1] = PlayerStart_t();
    PlayerStart[2] = PlayerStart_t();
}
