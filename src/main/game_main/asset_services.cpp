/*
 * Thin adapters between the game's service interface and the font, sound and graphics subsystems.
 * Most methods forward to one call. The two free functions work on the GFX table instead:
 * loadUIAssets points AppPath at the pack and then fills the table, and uiPictureByStem looks
 * pictures up in it.
 */
#include "main/game_main/asset_services.h"

#include "fontman/font_manager.h"
#include "globals/globals.h"
#include "graphics/scene_gfx/gfx_ui.h"
#include "graphics/scene_gfx/load_gfx.h"
#include "graphics/scene_gfx/loading_screen.h"
#include "sound/sound.h"

// The first entry with the stem wins; an unknown stem gives null, so callers have to test the
// result.
StdPicture* uiPictureByStem(const std::string& stem)
{
    for (const GFX_t::Entry& e : GFX.entries())
    {
        if (e.stem == stem)
            return e.picture;
    }
    return nullptr;
}

bool loadUIAssets(const std::string& packFolder, bool skipGraphics)
{
    // Set even when the graphics are skipped, and before GFX.load.
    AppPath = packFolder;
    if (skipGraphics)
        return true;
    return GFX.load();
}

void AssetServices::initFallbackFont()
{
    FontManager::initFallback();
}

void AssetServices::initFullFonts()
{
    FontManager::initFull();
}

bool AssetServices::fontsRunning()
{
    return FontManager::isInitied();
}

void AssetServices::quitFonts()
{
    FontManager::quit();
}

void AssetServices::playInitSound()
{
    PlayInitSound();
}

void AssetServices::pauseAudioEngine(bool paused)
{
    SoundPauseEngine(paused ? 1 : 0);
}

void AssetServices::loadGFX()
{
    LoadGFX();
}

void AssetServices::initSound()
{
    InitSound();
}

void AssetServices::stopAllSounds()
{
    // Effects and music are stopped by separate calls; either one alone would leave the other out.
    StopAllSounds();
    Audio::StopMusic();
}

void AssetServices::unloadSound()
{
    UnloadSound();
}

void AssetServices::unloadGFX(bool full)
{
    UnloadGFX(full);
}

void AssetServices::loaderInit()
{
    LoaderInit();
}

void AssetServices::loaderFinish()
{
    LoaderFinish();
}

void AssetServices::drawLoadingScreen()
{
    UpdateLoadREAL();
}
