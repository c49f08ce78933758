/*
 * Forwards the virtual calls of the mode loop and the gameplay core to the free functions and
 * subsystems that do the work, so those callers need not link to them. The objects keep almost no
 * state: services and modes each hold a borrowed command-line pointer, which installSeams fills
 * and removeSeams clears, so the set-up it points to must live until then. The menu, world and
 * level loops first show message boxes the platform could not, then run their own loop. A check
 * for a missing display decides whether the window can get focus and whether the menu ends by
 * itself.
 */
#include "main/program/program_services.h"

#include <algorithm>
#include <cstdio>

#include <SDL2/SDL_messagebox.h>
#include <SDL2/SDL_video.h>

#include "AppPath/app_path.h"
#include "FileUtils/files.h"
#include "Logger/logger.h"
#include "cmdline/cmdline.h"
#include "control/controls.h"
#include "config/config.h"
#include "editor/interprocess/integrator.h"
#include "editor/interprocess/intproc.h"
#include "gameplay/modal.h"
#include "main/game_flow/episode_select.h"
#include "script/vesk/vesk_hooks.h"
#include "core/events.h"
#include "core/msgbox.h"
#include "core/render.h"
#include "globals/globals.h"
#include "graphics/level_draw/level_draw.h"
#include "main/cheats/cheats.h"
#include "main/frame_timer/frame_timer.h"
#include "main/front_end/main_menu.h"
#include "main/front_end/menu_setup.h"
#include "main/game_loop/episode_start.h"
#include "main/game_loop/game_loop.h"
#include "main/game_loop/level_pass.h"
#include "main/game_loop/world_loop.h"
#include "main/game_loop/test_run.h"
#include "main/level_frame/level_frame.h"
#include "main/asset_packs/asset_packs.h"
#include "main/asset_packs/screen_asset_pack.h"
#include "main/game_main/game_main.h"
#include "main/outro/outro.h"
#include "main/translate/translate.h"
#include "main/recording/record.h"
#include "main/speed_run/speed_run.h"
#include "main/status_screens/quick_reconnect.h"
#include "graphics/scene_logic/render_res.h"
#include "graphics/scene_logic/screen_layout.h"
#include "graphics/screens/screens.h"
#include "player/player.h"

namespace
{
// one frame of a paced wait
constexpr uint64_t c_waitStepMs = 16;

// the platform runs without a display (tests, CI)
bool unattended()
{
    // SDL returns null while no video driver is initialized, so a call made before video starts
    // also counts as unattended.
    const char* driver = SDL_GetCurrentVideoDriver();
    return !driver || SDL_strcmp(driver, "dummy") == 0 || SDL_strcmp(driver, "offscreen") == 0;
}
} // namespace

bool unattendedDisplay()
{
    return unattended();
}

// ---- Services ----

bool ProgramServices_t::initUIAssetsFrom(const std::string& pack, bool skipGraphics)
{
    return InitUIAssetsFrom(pack, skipGraphics);
}

int ProgramServices_t::assetPackCount()
{
    return static_cast<int>(GetAssetPacks().size());
}

// Called for its effect alone: the list that GetAssetPacks returns is dropped here, while
// assetPackCount takes its size.
void ProgramServices_t::findAssetPacks()
{
    GetAssetPacks();
}

bool ProgramServices_t::windowCanGetFocus()
{
    return !unattended();
}

void ProgramServices_t::speedRunSaveStats()
{
    speedRun_saveStats();
}

void ProgramServices_t::setupTestRun()
{
    // The leading :: picks the free function; without it the name would find this method, which
    // takes no argument. With no command line set, nothing happens.
    if (setup)
        ::setupTestRun(*setup);
}

// ---- Modes ----

bool ProgramModes_t::menuSetup()
{
    return mainMenuEntry();
}

void ProgramModes_t::outroSetup()
{
    outroEntry();
}

void ProgramModes_t::menuLoop()
{
    showUnshownMessageBoxes();
    MenuLoop();
    // without a display nobody can work the menu: one frame shows it started
    if (unattended() && GameMenu)
    {
        pLogInfo("Main menu: no display to work it; ending");
        KillIt();
    }
}

void ProgramModes_t::assetPackLoop()
{
    ScreenAssetPack::Loop();
}

void ProgramModes_t::outroLoop()
{
    OutroLoop();
}

void ProgramModes_t::outroAfterTicks()
{
    SetupScreens(true);
}

bool ProgramModes_t::worldEntry()
{
    return episodeWorldEntry();
}

void ProgramModes_t::worldLoop()
{
    showUnshownMessageBoxes();
    WorldLoop();
}

bool ProgramModes_t::levelEntry()
{
    return levelPassEntry();
}

void ProgramModes_t::levelLoop()
{
    showUnshownMessageBoxes();
    GameLoop();
}

void ProgramModes_t::levelEnd()
{
    levelPassEnd();
    if (setup)
        testRunLevelEnd(*setup);
}

bool ProgramModes_t::livingPlayers()
{
    return LivingPlayers();
}

void ProgramModes_t::everyonesDead()
{
    levelEveryonesDead();
}

// ---- Host ----

void ProgramHost_t::doEvents()
{
    // With no event object this does nothing, and waitMs, which pumps through here, still waits
    // out its time.
    if (g_events)
        g_events->doEvents();
}

uint64_t ProgramHost_t::ticksMs()
{
    return frameClock().ticksMs();
}

void ProgramHost_t::resetFrameTimer()
{
    frameTimerReset();
}

void ProgramHost_t::rumble(int player, int ms, float strength)
{
    Controls::Rumble(player, ms, strength);
}

void ProgramHost_t::rumbleAll(int ms, float strength)
{
    Controls::RumbleAllPlayers(ms, strength);
}

void ProgramHost_t::speedRunBossDead()
{
    speedRun_markBossDead();
}

void ProgramHost_t::waitMs(int ms)
{
    // Besides skipping an empty wait, this keeps a negative value from the unsigned cast below,
    // which would turn it into an almost endless one.
    if (ms <= 0)
        return;
    FrameClock_t& clock = frameClock();
    const uint64_t end = clock.ticksMs() + static_cast<uint64_t>(ms);
    // The clock is read again on each pass, so time spent clearing and pumping counts towards the
    // wait, and now < end keeps end - now from wrapping below zero. Events may end the program, so
    // GameIsActive is checked each time too.
    for (uint64_t now = clock.ticksMs(); GameIsActive && now < end; now = clock.ticksMs())
    {
        GraphicsClearScreen();
        doEvents();
        // The last step is cut to what remains: if the other work took no time, a 40 ms wait would
        // sleep 16, 16 and 8.
        clock.delayMs(static_cast<uint32_t>(std::min<uint64_t>(end - now, c_waitStepMs)));
    }
}

void ProgramServices_t::scriptShutdown()
{
    veskShutdown();
}

void ProgramServices_t::cheatsReset()
{
    cheats_reset();
}

void ProgramServices_t::cheatsClearBuffer()
{
    cheats_clearBuffer();
}

void ProgramServices_t::loadTouchScreenGFX()
{
    Controls::LoadTouchScreenGFX();
}

void ProgramServices_t::initInterprocess()
{
    // A repeated call leaves a working channel as it is.
    if (!IntProc::isWorking())
        IntProc::init();
}

void ProgramServices_t::initIntegrations()
{
    // The settings are read at the moment of the call, so a changed option takes effect through
    // the settings hook, which quits the integrations and starts them again.
    Integrator::initIntegrations(g_config.discord_rpc, g_config.rich_presence_app_id);
}

void ProgramServices_t::quitIntegrations()
{
    Integrator::quitIntegrations();
}

void ProgramServices_t::setGameName(const std::string& title, const std::string& icon)
{
    Integrator::setGameName(title, icon);
}

void ProgramServices_t::reloadTranslations()
{
    ReloadTranslations();
}

void ProgramServices_t::syncSysCursor()
{
    SyncSysCursorDisplay();
}

void ProgramServices_t::graphicsClearScreen()
{
    GraphicsClearScreen();
}

void ProgramServices_t::setOrigRes()
{
    SetOrigRes();
}

void ProgramServices_t::hideHUD()
{
    gRuvoHUDSettings.skip = true;
}

void ProgramServices_t::showMissingAssets()
{
    InitScreens();
    Screens_AssignPlayer(1, *l_screen);
    QuickReconnectScreen::g_active = true;
}

void reportUnusableUserFolder(bool showBox)
{
    // An empty path means there is nothing to report.
    const std::string wanted = AppPathManager::unusableUserDirectory();
    if (wanted.empty())
        return;
    const std::string used = AppPathManager::userAppDirSTD();
    const bool given = !AppPathManager::customUserDirectory().empty();
    const std::string why = "The user folder \"" + wanted + "\"" +
                            (given ? " given on the command line cannot be made."
                                   : " cannot be made: is the home folder writable?");
    const std::string instead =
        "This run keeps its settings, saves, screenshots and logs in \"" + used + "\" instead.";
    const std::string text = why + "\n\n" + instead;
    // The text goes through "%s" because a folder name may hold a percent sign, which would
    // otherwise be read as a format.
    pLogWarning("%s", text.c_str());
    // (a start from a terminal, or a script's, may have no one to see the box)
    std::fprintf(stderr, "Warning: %s %s\n", why.c_str(), instead.c_str());
    // Flushed before the box opens, so the warning is out even while the box waits for an answer.
    std::fflush(stderr);
    if (showBox)
        XMsgBox::simpleMsgBox(SDL_MESSAGEBOX_WARNING, "Veltrane: no user folder", text);
}

void showUnshownMessageBoxes()
{
    // Returning before takeUnshown leaves the boxes in their queue for a later call.
    if (Record::record_file || Record::replaying())
        return;
    for (XMsgBox::Unshown_t& box : XMsgBox::takeUnshown())
    {
        // The error flag wins over the warning flag: a box with both gives 3, a warning alone 2,
        // and anything else, such as plain information, 1.
        g_MessageType = box.flags & SDL_MESSAGEBOX_ERROR ? 3 : (box.flags & SDL_MESSAGEBOX_WARNING ? 2 : 1);
        MessageTitle = std::move(box.title);
        MessageText = std::move(box.message);
        // Type, title and text are set before the message screen opens, and the next box
        // overwrites them.
        PauseGame(PAUSE_MESSAGE, 0);
    }
}
