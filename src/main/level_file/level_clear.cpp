#include <SDL2/SDL_stdinc.h>

#include "FileUtils/files.h"
#include "gameplay/host.h"
#include "gameplay/scene.h"
#include "gameplay/sound.h"
#include "globals/folder_lists.h"
#include "globals/globals.h"
#include "globals/npc_types.h"
#include "globals/physics.h"
#include "globals/setup_vars.h"
#include "globals/string_bank.h"
#include "layers/events.h"
#include "layers/layers.h"
#include "lvl_filedata.h"
#include "globals/game_strings.h"
#include "main/level_file/level_carry.h"
#include "main/level_file/level_load.h"
#include "main/level_file/level_services.h"
#include "main/level_save_info/level_save_info.h"
#include "main/sorting/sorting.h"
#include "main/trees/trees.h"
#include "mechanics/events.h"
#include "mechanics/level_world.h"
#include "mechanics/layer_registry.h"
#include "npc/npc_queues.h"

void ClearLevel()
{
    LevelServices_t& services = levelServices();
    clearLevelCarry();

    NPCTraits[NpcType::Medal].Score = 6;
    RestoreWorldStrings();
    LevelName.clear();
    IsHubLevel = false;
    FileFormat = 0;
    LevelTargetsEngine = true;

    SetupPhysics();
    services.loadNPCDefaults();
    services.loadPlayerDefaults();
    services.resetSectionEffects();
    services.unloadCustomGFX();
    ResetBGOSize();
    services.resetCameraEffects();
    services.clearLevelFonts();

    resetLevelWorld();

    curMusic = 0;
    g_curLevelMedals.reset_lvl();
    StopMusic();
    if (LevelEditor || MagicHand)
        MessageText.clear();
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
