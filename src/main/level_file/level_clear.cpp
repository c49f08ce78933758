#include <SDL2/SDL_stdinc.h>

#include "FileUtils/files.h"
#include "gameplay/host.h"
#include "gameplay/scene.h"
#include "gameplay/sound.h"
#include "globals/folder_lists.h"
#include "globals/globals.h"
#include "globals/physics.h"
#include "globals/setup_vars.h"
#include "globals/string_bank.h"
#include "layers/events.h"
#include "layers/layers.h"
#include "lvl_filedata.h"
#include "globals/game_strings.h"
#include "main/level_file/level_load.h"
#include "main/level_file/level_services.h"
#include "main/level_save_info/level_save_info.h"
#include "main/sorting/sorting.h"
#include "main/trees/trees.h"
#include "mechanics/events.h"
#include "mechanics/layer_registry.h"
#include "npc/npc_queues.h"

void ClearLevel()
{
    LevelServices_t& services = levelServices();

    NPCTraits[274].Score = 6;
    RestoreWorldStrings();
    LevelName.clear();
    IsHubLevel = false;
    FileFormat = 0;
    LevelTargetsEngine = true;

    SetupPhysics();
    services.loadNPCDefaults();
    services.loadPlayerDefaults();

    BlocksSorted = true;
    qScreen = false;
    qScreen_canonical = false;

    SectionJSONInfo.fill(STRINGINDEX_NONE);
    services.resetSectionEffects();

    services.unloadCustomGFX();
    ResetBGOSize();
    services.resetCameraEffects();
    treeLevelCleanAll();
    services.clearLevelFonts();

    invalidateDrawBlocks();
    invalidateDrawBGOs();
    NPCQueues::clear();
    AutoUseModern = false;

    numSections = 0;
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

    numEvents = 3;
    for (int i = 0; i <= maxEvents; i++)
        InitializeEvent(Events[i]);

    for (int i = 0; i <= maxWater; i++)
        Water[i] = Water_t();
    numWater = 0;

    Events[0].Name = "Level - Start";
    Events[1].Name = "Vorn Switch - Start";
    Events[2].Name = "Vorn Switch - End";

    curMusic = 0;
    curStars = 0;
    maxStars = 0;
    g_curLevelMedals.reset_lvl();
    VornSwitchTime = 0;
    VornSwitchStop = 0;
    BeltDirection = 1;
    StopMusic();

    for (int i = 0; i <= maxLayers; i++)
        Layer[i] = Layer_t();
    Layer[0].Name = "Default";
    Layer[1].Name = "Destroyed Blocks";
    Layer[1].Hidden = true;
    Layer[2].Name = "Spawned NPCs";
    LAYER_USED_VORN_SWITCH = LAYER_NONE;
    numLayers = 3;

    if (LevelEditor || MagicHand)
        MessageText.clear();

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

void FindStars()
{
    LevelData scratch;
    const uint32_t start = static_cast<uint32_t>(gameplayTicksMs());
    LevelServices_t& services = levelServices();

    const int warps = std::min(numWarps, maxWarps);
    for (int i = 1; i <= warps; i++)
    {
        services.indicateProgress(start, static_cast<double>(i) / warps, g_gameStrings.messageScanningLevels);

        Warp_t& w = Warp[i];
        if (w.TargetLevel == STRINGINDEX_NONE)
            continue;

        const std::string& target = GetS(w.TargetLevel);
        const std::string base = Files::basename(target);

        uint8_t count = 0;
        for (const Star_t& s : Star)
        {
            if (SDL_strcasecmp(s.level.c_str(), base.c_str()) == 0)
                count++; // kept: a uint8 that wraps after 255
        }
        w.StarsCollected = count;

        const int found = findLevelSaveEntry(target);
        if (found >= 0)
            w.saveInfoIndex = static_cast<uint16_t>(found);

        const bool hasEntry = w.saveInfoIndex < LevelSaveEntries.size();
        if (hasEntry && LevelSaveEntries[w.saveInfoIndex].info.filled())
            continue;
        if (!hasEntry && LevelSaveEntries.size() >= maxLevelSaveEntries)
            continue;

        const std::string path = g_dirEpisode.resolveFileCaseExistsAbs(target);
        if (path.empty())
            continue;

        const LevelSaveInfo_t info = InitLevelSaveInfo(path, scratch);
        if (!info.filled())
            continue;

        if (hasEntry)
            LevelSaveEntries[w.saveInfoIndex].info = info;
        else
        {
            const int added = addLevelSaveEntry(target, info);
            if (added >= 0)
                w.saveInfoIndex = static_cast<uint16_t>(added);
        }
    }
}
