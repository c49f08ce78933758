// After the file: the layer and event names resolved to their final indices,
// and the loaded level prepared for play (or for the editor).
#include <algorithm>

#include "Logger/logger.h"
#include "config/config.h"
#include "gameplay/host.h"
#include "globals/globals.h"
#include "globals/npc_types.h"
#include "globals/sfx.h"
#include "globals/type_tables.h"
#include "globals/setup_vars.h"
#include "layers/events.h"
#include "layers/layers.h"
#include "main/level_file/level_load.h"
#include "main/level_file/level_services.h"
#include "main/level_save_info/level_save_info.h"
#include "main/sorting/sorting.h"
#include "main/trees/section_overlap.h"
#include "mechanics/layer_motion.h"
#include "mechanics/layer_registry.h"
#include "npc/npc_rules.h"

bool g_levelLoadFilesOnce = true;

namespace
{
// Highest background slot a door sign may take: 10000 is still used, 10001 is refused.
constexpr int c_backgroundSlots = 10000;

// Right after ClearLevel nothing is filed yet: each object is filed once.
void fileNPC(int i)
{
    if (g_levelLoadFilesOnce)
        fileNewNPC(i);
    else
        fileNPC(i);
}

void fileWarp(int i)
{
    if (g_levelLoadFilesOnce)
        fileNewWarp(i);
    else
        syncLayers_Warp(i);
}

void fileWater(int i)
{
    if (g_levelLoadFilesOnce)
        fileNewWater(i);
    else
        syncLayers_Water(i);
}

void fileBGO(int i)
{
    if (g_levelLoadFilesOnce)
        fileNewBGO(i);
    else
        syncLayers_BGO(i);
}

// Each field may pass through here only once. If provisional 3 has the final index 5, a second
// call would take that 5 for a provisional index and fetch the layer of another name.
void remapLayer(const LevelLoad& load, uint8_t& field)
{
    if (field != LAYER_NONE)
        field = load.finalLayer(field);
}

void remapEvent(const LevelLoad& load, uint8_t& field)
{
    if (field != EVENT_NONE)
        field = load.finalEvent(field);
}

// Compacts the list in place, keeping the order and any duplicates. Writing while reading works
// because out never gets ahead of the entry being read. With {2, 4, 6}, where 4 has no final
// layer, the results for 2 and 6 move to the front and the size becomes 2.
void remapLayerList(const LevelLoad& load, std::vector<uint8_t>& list)
{
    size_t out = 0;
    for (uint8_t p : list)
    {
        if (p == LAYER_NONE)
            continue;
        const uint8_t f = load.finalLayer(p);
        if (f != LAYER_NONE)
            list[out++] = f;
    }
    list.resize(out);
}

bool isContainer(int type)
{
    return type == NpcType::BuriedItem || type == NpcType::MountContainer || type == NpcType::Bubble ||
           type == NpcType::ContentThrower;
}

// A collected star of this level that matches an NPC: by section for an
// NPC without a variant (-1: any section), by variant otherwise.
bool starCollected(int section, uint8_t variant, bool variantOnly)
{
    for (const Star_t& s : Star)
    {
        if (s.level != FileNameFull)
            continue;
        if (variant != 0)
        {
            // Stars with a variant are recorded under a negative section: variant 3 is stored as
            // -103. Variants start at 1 here, so the value is -101 or lower and cannot be mistaken
            // for the -1 that matches any section.
            if (s.Section == -100 - static_cast<int>(variant))
                return true;
        }
        else if (!variantOnly && (s.Section == section || s.Section == -1))
            return true;
    }
    return false;
}

// Resolves one NPC's names, finds its section, applies the saved progress and files it last, when
// its layer is final. The star checks use the section, so they have to follow the section search.
void fixNPC(const LevelLoad& load, int i, int& checkpoints)
{
    NPC_t& n = NPC[i];
    remapLayer(load, n.Layer);
    remapLayer(load, n.AttLayer);
    remapEvent(load, n.ActivateEvent);
    remapEvent(load, n.DeathEvent);
    remapEvent(load, n.TalkEvent);
    remapEvent(load, n.LayerEmptyEvent);

    // 201 serves as a marker: if it is still there after CheckSectionNPC, no section was found. On
    // the game menu the marker is not set, and the NPC starts with the section it already has.
    if (!GameMenu)
        n.Section = 201;
    CheckSectionNPC(i);
    // in no section: section 0, and activation follows the canonical screens
    if (n.Section == 201)
    {
        n.Section = 0;
        n.Flags2.MustBeCanonical = true;
    }

    if (n.Type == NpcType::Checkpoint)
    {
        // Checkpoints are numbered 1, 2, 3 in NPC order across the whole level. The count goes on
        // even when the setting is off, but then it is not stored.
        checkpoints++;
        if (g_config.fix_vanilla_checkpoints)
        {
            n.Special = checkpoints;
            n.LoadedSpecial = checkpoints;
        }
    }
    else if (n.Type == NpcType::Star || n.Type == NpcType::Star2)
    {
        if (starCollected(n.Section, n.Variant, false))
        {
            n.Special = 1;
            n.LoadedSpecial = 1;
            if (n.Type == NpcType::Star2)
                n.Killed = 9;
        }
    }
    else if (isContainer(n.Type) && (n.Special == NpcType::Star || n.Special == NpcType::Star2))
    {
        // Here Special is the type held inside. Only a Star2 with a variant can be matched,
        // because variantOnly rules out a match by section.
        if (n.Variant != 0 && n.Special == NpcType::Star2 && starCollected(n.Section, n.Variant, true))
            n.Killed = 9;
    }

    fileNPC(i);
}

// A lock or star sign on a door, placed after the level's background objects.
void placeDoorSign(const Warp_t& w, int type, double x, double y, double width, double height)
{
    // Signs sit directly behind the level's own background objects and are counted in numLocked,
    // leaving numBackground unchanged. With 40 objects and 2 signs placed, the next slot is 43.
    const int slot = numBackground + numLocked + 1;
    if (slot > c_backgroundSlots)
    {
        pLogWarning("No room for a door sign (%d background objects and signs), the sign is left out",
                    slot - 1);
        return;
    }

    Background_t& b = Background[slot];
    b = Background_t();
    b.Type = type;
    // The sign takes the layer and hidden state the warp has at this moment, so the warp's layer
    // must be final by now.
    b.Layer = w.Layer;
    b.Hidden = w.Hidden;
    b.Location = {x, y, height, width};
    numLocked++;
    fileBGO(slot);
}

void placeDoorSigns()
{
    for (int i = 1; i <= std::min(numWarps, maxWarps); i++)
    {
        const Warp_t& w = Warp[i];
        if (w.Effect != 2)
            continue;

        // A door gets one kind of sign: missing stars take precedence, and the lock shows only
        // once enough stars are held. Two-way doors get the same sign at the exit.
        if (w.Stars > numStars)
        {
            // A 24 by 24 sign centred above the door: for an entrance 32 wide, x is X + 16 - 12 =
            // X + 4, leaving 4 on each side, and its lower edge touches the top of the entrance.
            placeDoorSign(w, 160, w.Entrance.X + w.Entrance.Width / 2 - 12, w.Entrance.Y - 24, 24, 24);
            if (w.twoWay)
                placeDoorSign(w, 160, w.Exit.X + w.Exit.Width / 2 - 12, w.Exit.Y - 24, 24, 24);
        }
        else if (w.Locked)
        {
            placeDoorSign(w, 98, w.Entrance.X, w.Entrance.Y, 16, w.Entrance.Height);
            if (w.twoWay)
                placeDoorSign(w, 98, w.Exit.X, w.Exit.Y, 16, w.Exit.Height);
        }
    }
}
} // namespace

// Must run once, after the whole file is read, since names may get their final index at any point
// during the read. NPCs, warps and water are filed here, each after its own layer is remapped.
void OpenLevel_FixLayersEvents(const LevelLoad& load)
{
    // Raises the count by one up to a limit of 21: 20 becomes 21, and 21 stays.
    if (numSections <= 20)
        numSections++;

    // Blocks and background objects are only remapped here; OpenLevelDataPost files them after
    // sorting.
    for (int i = 1; i <= numBlock; i++)
    {
        Block_t& b = Block[i];
        remapLayer(load, b.Layer);
        remapEvent(load, b.DeathEvent);
        remapEvent(load, b.HitEvent);
        remapEvent(load, b.LayerEmptyEvent);
    }

    for (int i = 1; i <= numBackground; i++)
        remapLayer(load, Background[i].Layer);

    CalculateSectionOverlaps();

    int checkpoints = 0;
    for (int i = 1; i <= numNPCs; i++)
        fixNPC(load, i, checkpoints);

    for (int i = 1; i <= numWarps; i++)
    {
        Warp_t& w = Warp[i];
        remapLayer(load, w.Layer);
        remapEvent(load, w.EnterEvent);
        remapEvent(load, w.ExitEvent);
        fileWarp(i);
    }

    for (int i = 1; i <= numWater; i++)
    {
        remapLayer(load, Water[i].Layer);
        fileWater(i);
    }

    // Events are counted from 0, unlike the object arrays above, which start at 1.
    for (int i = 0; i < numEvents; i++)
    {
        Events_t& e = Events[i];
        remapLayer(load, e.MoveLayer);
        remapEvent(load, e.TriggerEvent);
        remapLayerList(load, e.HideLayer);
        remapLayerList(load, e.ShowLayer);
        remapLayerList(load, e.ToggleLayer);
    }

    // This is the general layer search, not LevelLoad::FindLayer, so the result needs no
    // remapping.
    LAYER_USED_VORN_SWITCH = FindLayer("Used Vorn Switch");
}

// Prepares a level whose names are already resolved: hub state, drawing order, filing and hidden
// layers first, then either the editor's set-up or what play needs. The order matters, as later
// steps use the slots and lists built by earlier ones.
void OpenLevelDataPost()
{
    LevelServices_t& services = levelServices();

    if (!GameMenu && !LevelEditor)
        services.loadLevelTranslation(FileNameFull);

    IsEpisodeIntro = FileNameFull == StartLevel;
    if (IsEpisodeIntro)
    {
        // Without a world map the start level itself is the hub, so the remembered sub-hub is
        // forgotten. With a map, the start level can still be found in SubHubLevels below.
        IsHubLevel = NoMap;
        if (NoMap)
            FileRecentSubHubLevel.clear();
    }
    if (!IsHubLevel)
    {
        IsHubLevel = std::find(SubHubLevels.begin(), SubHubLevels.end(), FileNameFull) != SubHubLevels.end();
        if (IsHubLevel)
            FileRecentSubHubLevel = FileNameFull;
    }
    if (IsHubLevel)
        LevelBeatCode = 0;

    // Blocks are re-sorted only with the classic order setting and FileFormat 0; otherwise they
    // keep the order of the file. Background objects are sorted either way, only with a different
    // last argument.
    if (g_config.emulate_classic_block_order && FileFormat == 0)
    {
        qSortBlocks(1, numBlock);
        qSortBackgrounds(1, numBackground, true);
    }
    else
        qSortBackgrounds(1, numBackground, false);
    CalcBGOSize();
    UpdateBackgrounds();
    // Filing refers to objects by slot, so it has to wait until the sorting above has settled
    // which object is in which slot.
    if (g_levelLoadFilesOnce)
    {
        fileNewBlocks();
        fileNewBGOs();
    }
    else
    {
        syncLayersTrees_AllBlocks();
        syncLayers_AllBGOs();
    }
    services.constructCanonicalNPCSet();

    // Done after all the level's objects are filed, so that hiding a layer can reach its members.
    for (int i = 0; i < numLayers; i++)
    {
        if (Layer[i].Hidden)
            HideLayer(static_cast<uint8_t>(i), true);
    }

    if (LevelEditor)
    {
        // The editor gets at least 21 sections, however few the file uses.
        if (numSections <= 20)
            numSections = 21;
        services.editorLevelLoaded();
    }
    else
    {
        FindStars();
        LevelMacro = 0;

        // sections a few pixels taller than the screen become exactly as tall
        for (int s = 0; s < numSections; s++)
        {
            SpeedlessLocation_t& b = level[s];
            const int height = static_cast<int>(b.Height - b.Y);
            // Height holds the lower edge, so only the top moves: Y = -608 with Height = 0 gives
            // 608, and Y becomes -600. Heights of exactly 600, or of 610 and more, stay as they
            // are.
            if (height > 600 && height < 610)
                b.Y = b.Height - 600;
        }

        // Signs are added after sorting and filing, so they keep the slots behind numBackground
        // and are filed one by one.
        placeDoorSigns();

        g_curLevelMedals.prepare_lvl();
        OrderMedals();
    }

    SoundPause[Sfx::ScreenSplit] = 100;
    resetFrameTimer();
}
