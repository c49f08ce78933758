// The command line as the program applies it: NUL-separated arguments parsed,
// written into the settings at the command-line layer and into the test-run
// players (--player1, --player2 and the player count), then a level run
// started with those players and a few frames of their rules and the NPCs'.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "cmdline/cmdline.h"
#include "config/config_update.h"
#include "globals/globals.h"
#include "main/game_loop/level_run.h"
#include "npc/npc_update.h"
#include "player/player_update.h"

#include "fuzz_files.h"
#include "fuzz_reached.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool s_init = []
    {
        GameIsActive = true;
        FuzzFiles::write("level.lvlx",
                         std::string("SECTION\nSC:0;L:-200000;T:-200600;R:-199200;B:-200000;\n"
                                     "SECTION_END\nSTARTPOINT\nID:1;X:-199900;Y:-200100;\n"
                                     "ID:2;X:-199800;Y:-200100;\nSTARTPOINT_END\n"
                                     "BLOCK\nID:1;X:-200000;Y:-200032;W:800;H:32;\nBLOCK_END\n"));
        return true;
    }();
    (void)s_init;

    std::vector<std::string> args{"veltrane"};
    const std::vector<std::string> given = FuzzFiles::parts(data, size, 32);
    for (const std::string& a : given)
    {
        if (!a.empty())
            args.push_back(a);
    }
    // a level run: the players of the command line play it
    args.push_back(FuzzFiles::folder() + "level.lvlx");
    std::vector<const char*> argv;
    for (const std::string& a : args)
        argv.push_back(a.c_str());

    // the parser's own texts are not what is tested: both streams go to
    // nothing while it runs
    static const int s_null = ::open("/dev/null", O_WRONLY);
    static const int s_out = ::dup(1), s_err = ::dup(2);
    std::fflush(stdout);
    std::fflush(stderr);
    ::dup2(s_null, 1);
    ::dup2(s_null, 2);

    ConfigResetAll();
    resetTestPlayers();
    CmdLineArgs_t parsed;
    CmdLineSetup_t setup;
    if (parseCmdLine(int(argv.size()), argv.data(), parsed) == c_cmdLineContinue &&
        applyCmdLineSettings(parsed, setup) == c_cmdLineContinue)
    {
        UpdateConfig();
        if (startLevelRun(setup.testLevelPath, setup.testNumPlayers))
        {
            FuzzReached::mark();
            for (int frame = 0; frame < 30; frame++)
            {
                UpdateNPCs();
                UpdatePlayer();
            }
        }
    }

    std::fflush(stdout);
    std::fflush(stderr);
    ::dup2(s_out, 1);
    ::dup2(s_err, 2);
    return 0;
}
