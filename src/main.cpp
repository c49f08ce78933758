/*
 * The program entry: the command line, the folder layout and the settings,
 * the two tool requests that end the program early, and then the game.
 */
#include <cstdint>
#include <cstdio>
#include <ctime>

// where the platform needs it, the platform library calls this main as SDL_main
#include <SDL2/SDL.h>
#include <SDL2/SDL_main.h>

#include "version.h"
#include "CrashHandler/crash_handler.h"
#include "Logger/logger.h"
#include "cmdline/cmdline.h"
#include "config/config_files.h"
#include "config/config_hooks.h"
#include "config/config_update.h"
#include "control/controls.h"
#include "control/controls_hooks.h"
#include "core/frm_main.h"
#include "fontman/font_manager.h"
#include "core/sdl/events_sdl.h"
#include "main/front_end/front_end.h"
#include "main/game_main/game_main.h"
#include "main/game_main/program_services.h"
#include "main/game_loop/test_run.h"
#include "globals/globals.h"
#include "graphics/level_draw/level_draw.h"
#include "graphics/level_draw/level_draw_hooks.h"
#include "graphics/scene_logic/graphics_logic.h"
#include "graphics/scene_logic/render_res.h"
#include "globals/rand.h"
#include "main/recording/record.h"
#include "main/speed_run/speed_run.h"
#include "graphics/hud/fail_counter_hud.h"
#include "sound/sound.h"
#include "main/trees/trees.h"

// Subsystems above the settings that follow one of them get it passed on.
static void connectSettings()
{
    g_configHookTargets.classic_block_order = [](bool on)
    {
        TreeSettings_t trees = treeSettings();
        trees.classic_block_order = on;
        treeSetSettings(trees);
    };
    g_configHookTargets.render_size = onRenderSizeSettingChanged;
    g_configHookTargets.screen_modes = onScreenModeSettingChanged;
}

// Until the game loop exists the program shows its empty window, cleared
// every frame, until it is closed. A window nobody can see or close (the
// dummy and off-screen drivers of headless runs) ends after one frame.
// The language-file tools belong to the translator of the front end, which
// this build does not have yet: say so and end as a failure, since nothing
// was written.
static int languageToolUnavailable(const char* what)
{
    std::fprintf(stderr, "Error: %s is not available in this build yet\n", what);
    std::fflush(stderr);
    return 1;
}

int main(int argc, char* argv[])
{
    CmdLineSetup_t setup;

    CrashHandler::initSigs();
    connectSettings();

    // the calendar time in seconds, cut to 32 bits
    const uint32_t seed = static_cast<uint32_t>(std::time(nullptr));
    seedRandom(static_cast<int>(seed));

    resetTestPlayers();

    CmdLineArgs_t args;
    int code = parseCmdLine(argc, argv, args);
    if (code != c_cmdLineContinue)
        return code;

    code = setupFolderLayout(args, setup);
    if (code != c_cmdLineContinue)
        return code;

    // Nothing else is set up for the editor's question: the user settings are
    // neither read nor created.
    if (args.capabilities)
    {
        std::fputs(g_capabilities, stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
        return 0;
    }

    OpenConfig();

    if (args.exportLang)
        return languageToolUnavailable("exporting the language template");
    else if (args.langUpdate)
        return languageToolUnavailable("updating the language files");

    code = applyCmdLineSettings(args, setup);
    if (code != c_cmdLineContinue)
        return code;

    UpdateConfig();

    GameIsActive = true;

    g_frmMain.setPlatform(&frmMainSdlPlatform());
    g_frmMainHooks.fontsQuit = FontManager::quit;
    if (g_frmMain.initSystem(setup))
    {
        g_frmMain.freeSystem();
        return 1;
    }

    // the input types and their profiles come right after the platform; every
    // window event is offered to them first
    Controls::Init();
    Controls::LoadConfig();
    Controls::g_hooks.changeScreen = ChangeScreen;
    Controls::g_hooks.updateInternalRes = UpdateInternalRes;
    Controls::g_hooks.recordSync = Record::Sync;
    Controls::g_hooks.replayPlaying = Record::replaying;
    // the screenshot key asks for a shot of the next presented frame
    Controls::g_hooks.takeScreenshot = [] { TakeScreen = true; };
    g_levelDrawHooks.screenshotRequested = [] { return TakeScreen; };
    // the speed-run overlays and the fail counter on the HUD
    Controls::g_hooks.speedRunSyncControlKeys = speedRun_syncControlKeys;
    g_levelDrawHooks.speedRunRenderTimer = speedRun_renderTimer;
    g_levelDrawHooks.speedRunRenderControls = speedRun_renderControls;
    g_levelDrawHooks.veskRenderHud = drawFailCounterHud;
    g_renderMenuSound = [](int sound) { PlaySoundMenu(sound); };
    initSceneLogic();
    initLevelDraw();
    UpdateInternalRes();
    EventsSDL::s_processEvent = [](const SDL_Event& event) { return Controls::ProcessEvent(&event); };

    soundInstallHooks();
    InitSondrel();

    installProgramServices(setup.interprocess);
    installLevelPlay(setup);
    installFrontEnd();
    int gameCode = GameMain(setup);
    if (gameCode == 0 && (testRunLoadFailed() || Record::replayDiverged()))
        gameCode = 1;
    removeFrontEnd();
    removeLevelPlay();
    removeProgramServices();

    EventsSDL::s_processEvent = nullptr;
    Controls::Quit();
    QuitSondrel();
    g_frmMain.freeSystem();

    return gameCode;
}
