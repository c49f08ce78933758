/*
 * Resets the global level state to an empty level, and fills in star counts and save entries for
 * the warps of a loaded one. OpenLevelData runs ClearLevel before it reads a file, so values the
 * file sets must be written after it. FindStars needs the warps in place and is called from
 * OpenLevelDataPost during play, not in the editor.
 */
#include "gameplay/host.h"
#include "gameplay/scene.h"
#include "gameplay/sound.h"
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
    // In normal play the text is kept, so a message set earlier outlives the clearing.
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
        // Reported before the check for a target, so warps without one count too: with 4 warps the
        // fraction goes 0.25, 0.5, 0.75, 1.
        services.indicateProgress(start, static_cast<double>(i) / warps, g_gameStrings.messageScanningLevels);

        Warp_t& w = Warp[i];
        if (w.TargetLevel == STRINGINDEX_NONE)
            continue;

        const std::string& target = GetS(w.TargetLevel);
        w.StarsCollected = starsCollectedIn(target);
        linkLevelSaveEntry(target, w.saveInfoIndex, true, scratch);
    }
}
