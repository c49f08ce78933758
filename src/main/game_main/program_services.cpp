#include "main/game_main/program_services.h"

#include <algorithm>
#include <cstdio>

#include <SDL2/SDL_video.h>

#include "AppPath/app_path.h"
#include "DirManager/dirman.h"
#include "FileUtils/files.h"
#include "Logger/logger.h"
#include "core/events.h"
#include "core/render.h"
#include "main/frame_timer/frame_timer.h"
#include "main/game_main/asset_loading.h"
#include "main/game_main/asset_services.h"
#include "main/game_main/game_main.h"
#include "main/game_main/game_services.h"
#include "main/game_main/level_wiring.h"
#include "gameplay/host.h"
#include "globals/globals.h"
#include "main/speed_run/speed_run.h"

namespace
{
// the platform runs without a display (tests, CI)
bool unattended()
{
    // No driver at all, as before video is started, counts as unattended too.
    const char* driver = SDL_GetCurrentVideoDriver();
    return !driver || SDL_strcmp(driver, "dummy") == 0 || SDL_strcmp(driver, "offscreen") == 0;
}

bool isPack(const std::string& folder)
{
    // The folder must end with "/", because the file name is simply appended.
    return Files::fileExists(folder + "gameinfo.ini");
}

std::string withSlash(std::string p)
{
    // An empty path stays empty; with a slash added it would name the root of the file system.
    if (!p.empty() && p.back() != '/')
        p += '/';
    return p;
}

class ProgramServices : public AssetServices
{
public:
    bool initUIAssetsFrom(const std::string& pack, bool skipGraphics) override
    {
        std::string id;
        const std::string folder = findAssetPack(pack, id);
        if (folder.empty())
            return false;
        // The pack is made current before its graphics load, and stays current even if that load
        // fails.
        AppPathManager::setCurrentAssetPack(id, folder);
        pLogInfo("Asset pack [%s] at %s", id.c_str(), folder.c_str());
        return loadUIAssets(folder, skipGraphics);
    }

    bool windowCanGetFocus() override { return !unattended(); }
    void speedRunSaveStats() override { speedRun_saveStats(); }

    void setupTestRun() override
    {
        if (s_testRun)
            s_testRun();
    }

    // Static, so that setProgramTestRun can set it without reaching the object; null means that
    // setupTestRun does nothing.
    static void (*s_testRun)();
};

void (*ProgramServices::s_testRun)() = nullptr;

class PlaceholderModes : public GameModes_t
{
public:
    void menuSetup() override
    {
        speedRun_resetTotal();
        const char* text = "the main menu is not built yet; showing the empty window";
        pLogInfo("%s", text);
        if (!s_interprocess)
        {
            std::printf("%s\n", text);
            std::fflush(stdout);
        }
    }

    // With no display the first frame calls KillIt. After the loop modePass finds GameIsActive
    // false, saves the statistics and ends with code 0.
    void menuLoop() override
    {
        if (g_render)
        {
            g_render->setTargetTexture();
            g_render->clearBuffer();
            g_render->repaint();
        }
        // without a display there is no one to close the window
        if (unattended())
            KillIt();
    }

    // a level or world map without its frame functions: back to the menu
    void worldLoop() override { GameMenu = true, LevelSelect = false; }
    // Either flag ends the level loop's condition. With both set chooseMode takes the menu, which
    // it tests before the world map.
    void levelLoop() override { GameMenu = true, LevelSelect = true; }

    static bool s_interprocess;
};
bool PlaceholderModes::s_interprocess = false;

class ProgramHost : public HostBackend_t
{
public:
    void doEvents() override
    {
        if (g_events)
            g_events->doEvents();
    }
    uint64_t ticksMs() override { return frameClock().ticksMs(); }
    void resetFrameTimer() override { frameTimerReset(); }
    void rumble(int, int, float) override {}
    void speedRunBossDead() override { speedRun_markBossDead(); }
};

// Static objects, because the setters keep plain pointers to them for the rest of the run.
ProgramServices s_services;
PlaceholderModes s_modes;
ProgramHost s_host;
} // namespace

// An absolute folder that holds a pack is taken directly. Otherwise the search paths are walked in
// order and the first pack that fits wins, so an earlier path hides a pack of the same name in a
// later one. An absolute folder without a pack finds nothing, since no folder name contains a
// slash. The id is written only on success.
std::string findAssetPack(const std::string& requested, std::string& id)
{
    if (!requested.empty() && Files::isAbsolute(requested) && isPack(withSlash(requested)))
    {
        const std::string folder = withSlash(requested);
        id = Files::basename(requested);
        return folder;
    }

    for (const auto& entry : AppPathManager::assetsSearchPath())
    {
        std::vector<std::string> candidates;
        // The entry's number tells how to read its path: 1 is a pack folder itself, 0 has its
        // packs below "assets/", and other values have them directly below the path.
        if (entry.second == 1)
            candidates.push_back(entry.first);
        else
        {
            const std::string root = entry.first + (entry.second == 0 ? "assets/" : "");
            DirMan dir(root);
            std::vector<std::string> names;
            dir.getListOfFolders(names);
            // Sorted so that the first pack found does not depend on the order in which the system
            // lists folders.
            std::sort(names.begin(), names.end());
            for (const std::string& n : names)
                candidates.push_back(root + n + "/");
        }

        for (const std::string& folder : candidates)
        {
            if (!isPack(folder))
                continue;
            // The closing slash is cut off before the name is taken: "/x/assets/demo/" becomes
            // "/x/assets/demo" and gives "demo".
            const std::string name = Files::basename(folder.substr(0, folder.size() - 1));
            if (!requested.empty() && requested != name)
                continue;
            id = name;
            return folder;
        }
    }
    return std::string();
}

void installProgramServices(bool interprocess)
{
    PlaceholderModes::s_interprocess = interprocess;
    setGameMainServices(&s_services);
    setGameModes(&s_modes);
    setHostBackend(&s_host);
    installLevelWiring();
    // A quit event only runs KillIt; the mode loop then ends when it sees GameIsActive cleared.
    g_eventHooks.quit = [] { KillIt(); };
}

void setProgramTestRun(void (*setupTestRun)())
{
    ProgramServices::s_testRun = setupTestRun;
}

void removeProgramServices()
{
    // Undone in the reverse order of installing. The quit hook goes first, so a late quit event no
    // longer calls KillIt on services that are being removed.
    g_eventHooks.quit = nullptr;
    removeLevelWiring();
    setHostBackend(nullptr);
    setGameModes(nullptr);
    setGameMainServices(nullptr);
}
