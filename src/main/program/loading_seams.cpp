#include "main/program/seams.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "core/events.h"
#include "editor/interprocess/intproc.h"
#include "fontman/legacy_font.h"
#include "fontman/super_print.h"
#include "globals/setup_vars.h"
#include "graphics/scene_gfx/load_gfx.h"
#include "graphics/scene_gfx/loading_screen.h"
#include "main/asset_packs/screen_asset_pack.h"
#include "main/game_main/asset_services.h"
#include "main/game_main/game_main.h"
#include "main/status_screens/progress_screen.h"
#include "sound/sound.h"

namespace
{
uint8_t channel(float v)
{
    return static_cast<uint8_t>(std::lround(std::fmin(std::fmax(v, 0.0f), 1.0f) * 255.0f));
}
} // namespace

// The loading screen prints with the fonts and keeps the window's events
// going; the sound tables report on it; the fonts find their interface
// pictures; the per-type tables measure the registered pictures.
void installLoadingSeams()
{
    LoaderHooks hooks;
    hooks.print = [](const std::string& text, int font, int x, int y, float r, float g, float b, float a)
    {
        SuperPrint(text, font, static_cast<float>(x), static_cast<float>(y),
                   QzColor(channel(r), channel(g), channel(b), channel(a)));
    };
    // the load after a pack switch shows the chooser's carousel behind it
    hooks.chooserActive = [] { return ScreenAssetPack::g_LoopActive; };
    hooks.drawChooserBackground = [] { ScreenAssetPack::DrawBackground(1.0); };
    hooks.pumpEvents = []
    {
        if (g_events)
            g_events->doEvents();
    };
    // in a test run for the external editor, the channel's state shows
    hooks.editorChannelEnabled = IntProc::isEnabled;
    hooks.editorChannelState = IntProc::getState;
    setLoaderHooks(hooks);
    g_soundLoadUi.caption = [](const std::string& text) { LoaderUpdateDebugString(text); };
    g_soundLoadUi.redraw = UpdateLoad;
    // a reload from the options shows its progress
    g_soundLoadUi.progress = [](uint32_t startMs, float done, const std::string& text)
    { IndicateProgress(startMs, done, text); };
    LegacyFont::s_uiPicture = uiPictureByStem;
    setTypePictureSizes(&loadedPictureSizes());
}

void removeLoadingSeams()
{
    setTypePictureSizes(nullptr);
    LegacyFont::s_uiPicture = nullptr;
    g_soundLoadUi = SoundLoadUi_t();
    setLoaderHooks(LoaderHooks());
}
