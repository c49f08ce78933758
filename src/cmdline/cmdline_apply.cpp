/*
 * Applying the parsed command line: the folder layout, the settings at the
 * command-line layer and the test-run setup.
 */
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "cmdline/cmdline.h"
#include "AppPath/app_path.h"
#include "FileUtils/files.h"
#include "Utils/strings.h"
#include "config/config.h"
#include "globals/globals.h"

namespace
{

// the start warps a level can hold
constexpr uint32_t c_maxStartWarp = 1999;
// the most players a command-line test may have
constexpr int32_t c_maxTestPlayers = 2;

void reportInvalid(const char* option, const std::string& value)
{
    std::fprintf(stderr, "Error: Invalid value for the --%s argument: %s\n", option, value.c_str());
    std::fflush(stderr);
}

// Decimal number at the start of `text`: leading blanks and a sign allowed,
// no digits gives 0, anything after the digits is ignored. Values beyond the
// 32-bit range stop at its ends.
int32_t readSetupNumber(const std::string& text)
{
    const long long v = std::strtoll(text.c_str(), nullptr, 10);
    if (v > INT32_MAX)
        return INT32_MAX;
    if (v < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(v);
}

// Applies a player setup text ("c1;s2;m3;t1;h2;r10") to test player i.
void strToPlayerSetup(int i, const std::string& text)
{
    if (text.empty())
        return;

    Player_t& p = testPlayer[i];
    bool heartsGiven = false;

    for (const std::string& item : Strings::split(text, ';'))
    {
        if (item.empty())
            continue;

        const int32_t v = readSetupNumber(item.substr(1));
        switch (item[0])
        {
        case 'c':
            p.Character = v;
            break;
        case 's':
            p.State = v;
            break;
        case 'm':
            p.Mount = v;
            break;
        case 't':
            p.MountType = v;
            break;
        case 'h':
            p.Hearts = v;
            heartsGiven = true;
            break;
        case 'r':
            p.HeldBonus = v;
            break;
        default:
            break;
        }
    }

    if (p.Character < 1)
        p.Character = 1;
    if (p.Character > 5)
        p.Character = 5;

    if (p.State < 1)
        p.State = 1;
    if (p.State > 7)
        p.State = 7;

    if (p.HeldBonus > 300 || p.HeldBonus < 0)
        p.HeldBonus = 0;

    if (heartsGiven)
    {
        if (p.Hearts > 3)
            p.Hearts = 3;
        // kept: a low count is only raised for state 2; with other states
        // 0 or 1 stays as given
        if (p.Hearts <= 1 && p.State == 2)
            p.Hearts = 2;
        // fewer than no hearts is not a player state
        if (p.Hearts < 0)
            p.Hearts = 0;
    }
    else
    {
        p.Hearts = (p.Character > 2 && p.State > 2) ? 3 : 0;
    }

    if (p.Mount < 1 || p.Mount > 3)
    {
        p.Mount = 0;
        p.MountType = 0;
    }
    else if (p.Mount == 1 && (p.MountType < 1 || p.MountType > 3))
        p.MountType = 1;
    else if (p.Mount == 3 && (p.MountType < 1 || p.MountType > 8))
        p.MountType = 1;
    // kept: the vehicle (mount 2) has no kinds and takes its mount type as given
}

// The speed-run mode, and "compat-level" as its older alias.
bool applySpeedRunMode(const CmdLineArgs_t& args)
{
    if (args.speedRunModeSet)
    {
        // only the modes 0 to 3 exist; another number would reach the
        // compatibility rebuild as an unknown mode
        if (args.speedRunMode > 3)
        {
            reportInvalid("speed-run-mode", std::to_string(args.speedRunMode));
            return false;
        }
        g_config.speedrun_mode = static_cast<int32_t>(args.speedRunMode);
        return true;
    }

    if (!args.compatLevelSet)
        return true;

    const std::string& t = args.compatLevel;
    if (t == "classic" || t == "ruvo2")
        g_config.speedrun_mode = 2;
    else if (t == "ruvo13" || t == "vanilla")
        g_config.speedrun_mode = 3;
    else if (t == "modern")
        g_config.speedrun_mode = 1;
    else
    {
        reportInvalid("compat-level", t);
        return false;
    }

    return true;
}

// The speed-run timer display: 1 transparent, 2 opaque, 3 animated.
bool applyPlaytimeCounter(const CmdLineArgs_t& args)
{
    if (args.speedRunBlinkModeSet)
    {
        const std::string& t = args.speedRunBlinkMode;
        if (t == "always")
            g_config.show_playtime_counter = 3;
        // kept: semi-transparency wins over every other blink text, also an unknown one
        else if (args.speedRunSemitransparent)
            g_config.show_playtime_counter = 1;
        else if (t == "opaque")
            g_config.show_playtime_counter = 3;
        else if (t == "never")
            g_config.show_playtime_counter = 2;
        else
        {
            // the message names the option by its older name
            reportInvalid("speed-run-blink", t);
            return false;
        }
    }
    else if (args.speedRunSemitransparent)
        g_config.show_playtime_counter = 1;

    return true;
}

bool applyRender(const CmdLineArgs_t& args)
{
    if (!args.renderSet)
        return true;

    const std::string& r = args.render;
    if (r == "sw")
        g_config.render = 6;
    else if (r == "hw")
        g_config.render = 0;
    else if (r == "sdl")
        g_config.render = 1;
    else if (r == "opengl")
        g_config.render = 2;
    else if (r == "opengles")
        g_config.render = 3;
    else if (r == "opengl11")
        g_config.render = 4;
    else if (r == "opengles11")
        g_config.render = 5;
    else if (r == "vsync")
    {
        g_config.render = 0;
        g_config.vsync = true;
    }
    else
    {
        reportInvalid("render", r);
        return false;
    }

    return true;
}

void applyTestSetup(const CmdLineArgs_t& args, CmdLineSetup_t& setup)
{
    setup.testLevelPath = args.levelTest;

    for (const std::string& path : args.levelPaths)
    {
        if (Files::hasSuffix(path, ".lvl") || Files::hasSuffix(path, ".lvlx") ||
            Files::hasSuffix(path, ".wld") || Files::hasSuffix(path, ".wldx"))
            setup.testLevelPath = path;
        else if (Files::hasSuffix(path, ".rec"))
            setup.testReplayPath = path;
    }

    setup.verboseLogging = args.verbose;
    setup.interprocess = args.interprocessing;

    // At least one player and at most two: the count is read as unsigned, so a
    // negative number arrives as a huge one and ends at the upper limit.
    int32_t numPlayers = c_maxTestPlayers;
    if (args.numPlayers < static_cast<uint32_t>(c_maxTestPlayers))
        numPlayers = static_cast<int32_t>(args.numPlayers);
    if (numPlayers < 1)
        numPlayers = 1;

    const bool levelGiven = !setup.testLevelPath.empty();
    setup.testLevelMode = levelGiven || setup.interprocess;
    setup.testNumPlayers = numPlayers;
    setup.testBattleMode = args.battle;

    if (levelGiven || setup.interprocess)
    {
        strToPlayerSetup(1, args.player1);
        strToPlayerSetup(2, args.player2);
    }

    setup.testGodMode = args.godMode;
    setup.testGrabAll = args.grabAll;
    setup.testMagicHand = args.magicHand;
    setup.testEditor = args.editor;
    setup.testSaveSlot = args.saveSlot;

    if (args.startWarpSet && args.startWarp >= 1 && args.startWarp <= c_maxStartWarp)
        testStartWarp = static_cast<uint16_t>(args.startWarp);
}

} // namespace

void resetTestPlayers()
{
    for (int i = 1; i <= 4; ++i)
    {
        testPlayer[i] = Player_t();
        testPlayer[i].Character = i;
    }
}

bool isSingleFolderName(const std::string& name)
{
    if (name.empty() || name == "." || name == "..")
        return false;

    // separators of every system, and the drive mark of a Windows path
    return name.find_first_of(std::string("/\\:\0", 4)) == std::string::npos;
}

int setupFolderLayout(const CmdLineArgs_t& args, CmdLineSetup_t& setup)
{
    setup.assetPackPath = args.assetPack;

    // The name becomes one folder inside the system's application-data folder;
    // a path there would place (or find) the user's data somewhere else.
    if (!args.gameDirName.empty() && !isSingleFolderName(args.gameDirName))
    {
        std::fprintf(
            stderr,
            "Error: Invalid value for the --game-dirname argument: %s (expected a single folder name)\n",
            args.gameDirName.c_str());
        std::fflush(stderr);
        return 2;
    }

    if (!setup.assetPackPath.empty())
        AppPathManager::addAssetsRoot(setup.assetPackPath);
    if (!args.userDirectory.empty())
        AppPathManager::setUserDirectory(args.userDirectory);
    if (!args.gameDirName.empty())
        AppPathManager::setGameDirName(args.gameDirName);

    AppPathManager::initAppPath();
    return c_cmdLineContinue;
}

int applyCmdLineSettings(const CmdLineArgs_t& args, CmdLineSetup_t& setup)
{
    // every assignment below is recorded at the command-line layer
    ConfigChangeSentinel sentinel(ConfigSetLevel::cmdline);

    if (!applySpeedRunMode(args))
        return 2;

    if (!applyPlaytimeCounter(args))
        return 2;

    if (args.showFps)
        g_config.show_fps = true;

    if (args.maxFps)
        g_config.unlimited_framerate = true;

    if (args.showControls)
        g_config.display_controllers = true;

    // kept: the number is stored as given; the drawing treats 3 and 4 alike
    if (args.batteryStatusSet && args.batteryStatus >= 1 && args.batteryStatus <= 4)
        g_config.battery_status = static_cast<int32_t>(args.batteryStatus);

    if (args.noFrameSkip)
        g_config.frame_skip = false;
    else if (args.frameSkip)
        g_config.frame_skip = true;

    if (args.noSound)
        g_config.audio_enable = false;

    if (args.vsync)
        g_config.vsync = true;

    if (args.neverPause)
        g_config.background_work = true;
    if (args.bgInput)
        g_config.background_work = true;

    if (!applyRender(args))
        return 2;

    applyTestSetup(args, setup);

    if (args.langSet)
        g_config.language = args.lang;

    return c_cmdLineContinue;
}
