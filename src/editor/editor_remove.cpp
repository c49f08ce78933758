/*
 * Takes objects out of the editor's arrays, whose entries start at 1 and are kept without gaps.
 * Except for scenes, which are shifted down to keep their order, the last entry fills the freed
 * slot, so an index kept from before a removal may name another object. Level objects are then
 * synced by index, while map objects other than areas are updated in their trees. An index out of
 * range is ignored. Background objects share their array with the door signs behind them, and room
 * for a new one is opened between the two.
 */
#include "editor/editor_actions.h"
#include "editor/editor_private.h"
#include "globals/type_tables.h"
#include "main/sorting/sorting.h"
#include "main/trees/tree_world.h"
#include "mechanics/effect.h"
#include "mechanics/layer_registry.h"

namespace editor_detail
{
void removeBackground(int i)
{
    const int last = numBackground;
    if (i < 1 || i > last)
        return;
    // the door signs stay behind the ordinary objects: the last sign fills
    // the slot the last object leaves
    const int lastSign = numBackground + numLocked;
    // With 5 objects and signs in 6 and 7, removing 2 moves object 5 to slot 2 and sign 7 to slot
    // 5. Slot 7 is cleared, and the signs now fill 5 and 6.
    Background[i] = Background[last];
    Background[last] = Background[lastSign];
    if (lastSign != last)
        Background[lastSign] = Background_t();
    else
        Background[last] = Background_t();
    numBackground--;

    if (MagicHand)
    {
        qSortBackgrounds(1, numBackground, true);
        UpdateBackgrounds();
        syncLayers_AllBGOs();
        return;
    }
    syncLayers_BGO(i);
    syncLayers_BGO(last);
    if (lastSign != last)
        syncLayers_BGO(lastSign);
}

int addBackgroundSlot()
{
    const int slot = numBackground + 1;
    if (numBackground >= maxBackgrounds || numBackground + numLocked >= Background.hi)
        return 0;
    if (numLocked > 0)
    {
        // the first door sign moves behind the others to make room
        const int signSlot = numBackground + numLocked + 1;
        // With 5 objects and signs in 6 and 7, sign 6 goes to slot 8 and slot 6 is returned empty.
        // The caller fills and syncs it.
        Background[signSlot] = Background[slot];
        Background[slot] = Background_t();
        numBackground++;
        syncLayers_BGO(signSlot);
        return slot;
    }
    numBackground++;
    return slot;
}

void removeWater(int i)
{
    const int last = numWater;
    if (i < 1 || i > last)
        return;
    Water[i] = Water[last];
    Water[last] = Water_t();
    numWater--;
    syncLayers_Water(i);
    syncLayers_Water(last);
}

void removeWorldArea(int i)
{
    if (i < 1 || i > numWorldAreas)
        return;
    WorldArea[i] = WorldArea[numWorldAreas];
    WorldArea[numWorldAreas] = WorldArea_t();
    numWorldAreas--;
}

void removeWorldMusic(int i)
{
    const int last = numWorldMusic;
    if (i < 1 || i > last)
        return;
    WorldMusic[i] = WorldMusic[last];
    treeWorldMusicUpdate(i);
    treeWorldMusicRemove(last);
    WorldMusic[last] = WorldMusic_t();
    numWorldMusic--;
}

void removeWorldPath(int i)
{
    const int last = numWorldPaths;
    if (i < 1 || i > last)
        return;
    WorldPath[i] = WorldPath[last];
    treeWorldPathUpdate(i);
    treeWorldPathRemove(last);
    WorldPath[last] = WorldPath_t();
    numWorldPaths--;
}

void removeWorldLevel(int i)
{
    const int last = numWorldLevels;
    if (i < 1 || i > last)
        return;
    WorldLevel[i] = WorldLevel[last];
    treeWorldLevelUpdate(i);
    treeWorldLevelRemove(last);
    WorldLevel[last] = WorldLevel_t();
    numWorldLevels--;
}

void removeTile(int i)
{
    const int last = numTiles;
    if (i < 1 || i > last)
        return;
    Tile[i] = Tile[last];
    treeWorldTileUpdate(i);
    treeWorldTileRemove(last);
    Tile[last] = Tile_t();
    numTiles--;
}

void removeScene(int i)
{
    const int last = numScenes;
    if (i < 1 || i > last)
        return;
    for (int j = i; j < last; ++j)
    {
        Scene[j] = Scene[j + 1];
        treeWorldSceneUpdate(j);
    }
    treeWorldSceneRemove(last);
    Scene[last] = Scene_t();
    numScenes--;
}

void erasePuff(const Location_t& box)
{
    Location_t at;
    // Centres the effect on the box: for a box 64 wide at X 100 and an effect 32 wide, X is 100 +
    // 32 - 16 = 116.
    at.X = box.X + box.Width / 2 - EffectWidth[c_eraseEffect] / 2.0;
    at.Y = box.Y + box.Height / 2 - EffectHeight[c_eraseEffect] / 2.0;
    NewEffect(c_eraseEffect, at);
}
} // namespace editor_detail
