/*
 * Connects the asset-pack code to the graphics, translation and sound code through callback
 * tables, so that a pack can be unloaded and loaded without direct calls. Installing fills the
 * entries and removing empties them again.
 */
#include "main/program/seams.h"

#include "control/controls_hooks.h"
#include "graphics/scene_gfx/custom_gfx.h"
#include "graphics/scene_gfx/gfx_ui.h"
#include "graphics/scene_logic/scene_hooks.h"
#include "main/asset_packs/asset_packs.h"
#include "main/game_main/asset_loading.h"
#include "main/game_main/game_main.h"
#include "main/translate/translate.h"
#include "sound/sound.h"

void installAssetPackSeams()
{
    AssetPackServices_t& a = g_assetPackServices;
    a.loadUIGraphics = [] { return GFX.load(); };
    a.unloadUIGraphics = [] { GFX.unLoad(); };
    // the texts follow the pack at once
    a.reloadTranslations = ReloadTranslations;
    // Playback is stopped before UnloadSound, so no sound or music is still running when its data
    // goes.
    a.unloadAll = []
    {
        UnloadCustomGFX();
        UnloadWorldCustomGFX();
        GFX.unLoad();
        StopAllSounds();
        Audio::StopMusic();
        UnloadSound();
    };
    a.loadAll = MainLoadAll;
    a.initSound = InitSound;
    Controls::g_hooks.assetPackChooserActive = [] { return ScreenAssetPack::g_LoopActive; };
    // the chooser draws the game's cursor and its battery gauge lower
    g_sceneHooks.assetPackScreenActive = [] { return ScreenAssetPack::g_LoopActive; };
}

// The service table is reset whole, but in the shared hook tables only the entries set above are
// cleared, since other installers use the rest.
void removeAssetPackSeams()
{
    g_sceneHooks.assetPackScreenActive = nullptr;
    Controls::g_hooks.assetPackChooserActive = nullptr;
    g_assetPackServices = AssetPackServices_t();
}
