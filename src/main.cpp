/*
 * The program entry: the seams between the subsystems, the command line, the
 * folder layout and the settings, the two tool requests that end the program
 * early, the platform, input and audio, and then the game.
 */
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>

// where the platform needs it, the platform library calls this main as SDL_main
#include <SDL2/SDL.h>
#include <SDL2/SDL_main.h>

#include "version.h"
#include "CrashHandler/crash_handler.h"
#include "cmdline/cmdline.h"
#include "config/config_files.h"
#include "config/config_update.h"
#include "control/controls.h"
#include "core/frm_main.h"
#include "globals/globals.h"
#include "globals/rand.h"
#include "graphics/scene_logic/draw_queues.h"
#include "graphics/scene_logic/render_res.h"
#include "main/game_loop/test_run.h"
#include "main/game_info/game_info.h"
#include "main/game_main/game_main.h"
#include "main/game_main/game_services.h"
#include "main/program/program_services.h"
#include "main/program/seams.h"
#include "main/program/stale_temporaries.h"
#include "main/recording/record.h"
#include "main/translate/translate.h"
#include "sound/sound.h"

// The language-file tools: the asset pack is chosen without its graphics,
// its game information read, and the template printed or the language files
// updated; the program then ends.
static int runLanguageTool(const CmdLineArgs_t& args)
{
    // the pack search registers the packs' preview pictures, which only an
    // active program does
    GameIsActive = true;
    gameMainServices().initUIAssetsFrom(args.assetPack, true);
    if (AppPath.empty())
    {
        const std::string text = args.assetPack.empty()
                                     ? std::string("Could not find any asset packs.")
                                     : "Could not load cmdline-requested assets: " + args.assetPack;
        std::fprintf(stderr, "Error: %s\n", text.c_str());
        std::fflush(stderr);
        return 1;
    }
    std::printf(args.exportLang ? "== Language template for [%s] ==\n"
                                : "== Updating language files at [%s] ==\n",
                AppPath.c_str());
    std::fflush(stdout);
    initGameInfo();

    QuenzaTranslate tr;
    tr.reset();
    if (args.exportLang)
        tr.exportTemplate();
    else
        tr.updateLanguages(args.langOutput, args.langNoBlank);
    return 0;
}

// A replay that does not pass tells how through the exit status (the
// command line's help lists them).
static int replayExitStatus(Record::Outcome outcome)
{
    switch (outcome)
    {
    case Record::Outcome::diverged:
        return c_exitReplayDiverged;
    case Record::Outcome::cutShort:
        return c_exitReplayCutShort;
    case Record::Outcome::unreadable:
        return c_exitReplayUnreadable;
    case Record::Outcome::none:
    case Record::Outcome::clean:
        break;
    }
    return 0;
}

// The seams stay installed until everything else of the start-up is undone.
struct InstalledSeams
{
    explicit InstalledSeams(const CmdLineSetup_t& setup) { installSeams(setup); }
    ~InstalledSeams() { removeSeams(); }
    InstalledSeams(const InstalledSeams&) = delete;
    InstalledSeams& operator=(const InstalledSeams&) = delete;
};

int main(int argc, char* argv[])
{
    CmdLineSetup_t setup;

    CrashHandler::initSigs();
    const InstalledSeams seams(setup);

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

    // what writes of a killed run left would otherwise wait for the next
    // write of the same file
    collectStaleTemporaries();

    OpenConfig();

    if (args.exportLang || args.langUpdate)
        return runLanguageTool(args);

    code = applyCmdLineSettings(args, setup);
    if (code != c_cmdLineContinue)
        return code;

    UpdateConfig();

    GameIsActive = true;

    if (g_frmMain.initSystem(setup))
    {
        g_frmMain.freeSystem();
        return 1;
    }

    // a replay is a check that scripts run: no box waits there for a click
    reportUnusableUserFolder(setup.testReplayPath.empty());

    // the input types and their profiles come right after the platform
    Controls::Init();
    Controls::LoadConfig();
    resetDrawCaches();
    UpdateInternalRes();
    InitSondrel();

    int gameCode = GameMain(setup);
    // however the game ended, the record it was writing ends whole
    Record::closeAtProgramEnd();
    // (a replay's own verdict, also on a level or an episode that did not
    // open, is the status of a replay)
    if (gameCode == 0)
        gameCode = testRunLoadFailed() && Record::replayOutcome() == Record::Outcome::none
                       ? 1
                       : replayExitStatus(Record::replayOutcome());

    Controls::Quit();
    QuitSondrel();
    g_frmMain.freeSystem();

    return gameCode;
}
