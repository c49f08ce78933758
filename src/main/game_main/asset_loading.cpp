/*
 * Loads or reloads an asset pack and reports when none is found. MainLoadAll first unloads what an
 * earlier load left, prepares the fonts, then runs loadingThread on a second thread, or directly
 * if there is none. Meanwhile the calling thread redraws the loading screen and polls an atomic
 * flag, and the caption is shared under a mutex. The window's title and icon come last, because
 * they use the game info read during the load.
 */
#include "main/game_main/asset_loading.h"

#include <atomic>
#include <mutex>

#include <SDL2/SDL_thread.h>

#include "AppPath/app_path.h"
#include "Logger/logger.h"
#include "Utils/strings.h"
#include "cmdline/cmdline.h"
#include "config/config_files.h"
#include "core/render.h"
#include "core/window.h"
#include "main/frame_timer/frame_timer.h"
#include "main/game_info/game_info.h"
#include "main/game_main/game_main.h"
#include "main/game_main/game_services.h"
#include "gameplay/modal.h"
#include "globals/game_strings.h"
#include "globals/globals.h"
#include "globals/physics.h"
#include "globals/setup_vars.h"
#include "globals/type_tables.h"
#include "graphics/scene_gfx/loading_screen.h"

bool g_AssetsLoaded = false;

namespace
{
std::mutex s_captionLock;
std::string s_caption;
bool s_threadsAllowed = true;

void caption(const std::string& text, bool force = false)
{
    setLoaderCaption(Strings::fillPositional(g_gameStrings.loaderStatusLoadFile, {text}));
    LoaderUpdateDebugString(text, force);
}

int SDLCALL loadingThread(void* data)
{
    auto* done = static_cast<std::atomic<int>*>(data);
    GameMainServices_t& s = gameMainServices();
    // nothing writes the pack's side files while it loads
    AbstractRender_t::SideFileBatch sideFiles;

    caption(g_gameStrings.loaderStatusGameInfo);
    initGameInfo();
    s.cheatsReset();
    ConfigReloadRecentEpisodes();

    caption(g_gameStrings.loaderStatusTranslations);
    s.reloadTranslations();

    caption(g_gameStrings.loaderStatusAssetPacks);
    s.findAssetPacks();

    SetupPhysics();
    s.setupGraphics();
    SizableBlocks();
    s.loadGFX();
    SetupVars();
    s.initSound();

    caption(g_gameStrings.loaderStatusFinishing, true);
    // On the loader thread the drawing is left to the main thread; in a direct run nobody else
    // would draw this last caption.
    if (!gfxLoaderThreadingMode)
        s.drawLoadingScreen();

    // the very last action: after this the main thread joins
    if (done)
        done->store(0);
    return 0;
}
} // namespace

void setLoaderCaption(const std::string& text)
{
    std::lock_guard<std::mutex> lock(s_captionLock);
    s_caption = text;
}

std::string loaderCaption()
{
    // The copy to return is made while the lock is held, so a later setLoaderCaption cannot change
    // the text under the reader.
    std::lock_guard<std::mutex> lock(s_captionLock);
    return s_caption;
}

void setLoaderThreadsAllowed(bool allowed)
{
    s_threadsAllowed = allowed;
}

void MainLoadAll()
{
    GameMainServices_t& s = gameMainServices();

    LoadingInProcess = true;

    // A first load has nothing to release; a later one must drop the old sounds and graphics
    // before new ones arrive.
    if (g_AssetsLoaded)
    {
        s.stopAllSounds();
        s.unloadSound();
        s.unloadGFX(true);
    }

    if (ScreenAssetPack::g_LoopActive)
        s.playInitSound();

    if (s.fontsRunning())
        s.quitFonts();

    s.loaderInit();
    caption("Fonts");
    s.initFullFonts();
    s.loadTouchScreenGFX();

    // Set before the thread exists, since loadingThread reads it. The direct run below sets it
    // back to false first.
    gfxLoaderThreadingMode = true;
    // Lives on this stack while the thread holds its address, so the function must not return
    // before the join.
    std::atomic<int> running(1);

    // With threads disallowed the pointer is null, which takes the same direct route as a failed
    // creation.
    SDL_Thread* thread = s_threadsAllowed ? SDL_CreateThread(loadingThread, "Loader", &running) : nullptr;
    if (thread)
    {
        FrameClock_t& clock = frameClock();
        while (running.load() != 0)
        {
            s.drawLoadingScreen();
            clock.delayMs(15);
        }
        // joined before anything of the loading is used: no loader outlives this call
        int result = 0;
        SDL_WaitThread(thread, &result);
        pLogDebug("Loading thread was exited with %d code.", result);
        s.drawLoadingScreen();
    }
    else
    {
        gfxLoaderThreadingMode = false;
        pLogCritical("Failed to create the loading thread! Do running the load directly");
        loadingThread(nullptr);
    }

    s.setGameName(g_gameInfo.title, g_gameInfo.statusIconName);
    if (g_window)
    {
        g_window->setTitle(g_gameInfo.titleWindow().c_str());
        g_window->updateWindowIcon();
    }

    s.loaderFinish();
    LoadingInProcess = false;
    // Set last; from now on another call unloads before it loads.
    g_AssetsLoaded = true;
}

std::string missingAssetsText(const CmdLineSetup_t& setup)
{
    if (!setup.assetPackPath.empty())
        return "Could not load cmdline-requested assets: " + setup.assetPackPath;

    std::string text = "Please extract a game/asset pack to:\n";
    for (const auto& entry : AppPathManager::assetsSearchPath())
    {
        // The ending shows where a pack belongs: an entry "/games/" gives
        // "/games/assets/<pack-id>/" for kind 0, "/games/<pack-id>/" for kind 2, and stays as it
        // is otherwise, the folder itself being the pack.
        text += "\n" + entry.first;
        if (entry.second == 0)
            text += "assets/<pack-id>/";
        else if (entry.second == 2)
            text += "<pack-id>/";
    }
    return text;
}

void reportMissingAssets(const CmdLineSetup_t& setup)
{
    GameMainServices_t& s = gameMainServices();
    GameMenu = false;
    LevelSelect = false;
    s.hideHUD();
    numPlayers = 1;
    s.showMissingAssets();

    g_MessageType = 3;
    MessageTitle = "Fatal: assets not found";
    MessageText = missingAssetsText(setup);
    // Logged before the message is shown, so the log has the text even if the program ends there.
    pLogCritical("%s: %s", MessageTitle.c_str(), MessageText.c_str());
    PauseGame(2, 0);
}
