#include "main/game_main/asset_services.h"

#include <cmath>

#include "core/events.h"
#include "fontman/font_manager.h"
#include "fontman/legacy_font.h"
#include "fontman/super_print.h"
#include "globals/globals.h"
#include "graphics/scene_gfx/gfx_ui.h"
#include "graphics/scene_gfx/load_gfx.h"
#include "graphics/scene_gfx/loading_screen.h"
#include "sound/sound.h"

namespace
{
uint8_t channel(float v)
{
    return static_cast<uint8_t>(std::lround(std::fmin(std::fmax(v, 0.0f), 1.0f) * 255.0f));
}

void installLoaderHooks()
{
    LoaderHooks hooks;
    hooks.print = [](const std::string& text, int font, int x, int y, float r, float g, float b, float a)
    {
        SuperPrint(text, font, static_cast<float>(x), static_cast<float>(y),
                   QzColor(channel(r), channel(g), channel(b), channel(a)));
    };
    hooks.pumpEvents = []
    {
        if (g_events)
            g_events->doEvents();
    };
    setLoaderHooks(hooks);

    // the sound tables report their progress on the same screen
    g_soundLoadUi.caption = [](const std::string& text) { LoaderUpdateDebugString(text); };
    g_soundLoadUi.redraw = [] { UpdateLoad(); };
}

// the fonts find their interface pictures before they load
void connectFontPictures()
{
    LegacyFont::s_uiPicture = uiPictureByStem;
}
} // namespace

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
    AppPath = packFolder;
    if (skipGraphics)
        return true;
    return GFX.load();
}

void AssetServices::initFallbackFont()
{
    connectFontPictures();
    FontManager::initFallback();
}

void AssetServices::initFullFonts()
{
    connectFontPictures();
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
    installLoaderHooks();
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
