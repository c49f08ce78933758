/*
 * Declaring and parsing the command-line options.
 */
#include <cstdio>
#include <string>
#include <vector>

#include <tclap/CmdLine.h>

#include "cmdline/cmdline.h"
#include "CrashHandler/build_info.h"

namespace
{

// Turns the process arguments into a filled CmdLineArgs_t with the help of TCLAP, and tells the
// caller whether to go on or which exit status to end with. parseCmdLine declares the options,
// splits the arguments at the first "--", hands the front part to the parser and copies the
// results out after parsing has succeeded. A refused command line goes through reportParseFailure,
// and LevelPathArg decides which leftover arguments count as paths. The parser holds pointers to
// option objects local to parseCmdLine, so declaring, registering, parsing and copying all happen
// there, in that order.
const char* const c_banner =
    "Veltrane Engine\n"
    "Plays episodes and levels of 2D side-scrolling platform games.\n"
    "Pass a level, world or gameplay recording path to test it directly.\n"
    "Exit status of a replay: 0 it did not diverge, 1 it diverged, 3 its recording "
    "is cut short (no divergence as far as it goes), 4 its recording or its level cannot be opened.";

// the banner names them
static_assert(c_exitReplayDiverged == 1 && c_exitReplayCutShort == 3 && c_exitReplayUnreadable == 4,
              "the help text lists the replay's exit statuses");

// Joins the build strings for TCLAP's --version output: version 1.2 on branch main at revision 5
// would read "1.2 [main, #5]".
std::string versionText()
{
    return std::string(BuildInfo::version()) + " [" + BuildInfo::gitBranch() + ", #" +
           BuildInfo::gitRevision() + "]";
}

// Used as usage text only. The render option takes any string, so adding or removing a name here
// does not change what is accepted.
const char* const c_renderHelp = "Sets the graphics mode:\n"
                                 "  sw - software SDL2 render (fallback)\n"
                                 "  hw - generic hardware accelerated render (OpenGL, else SDL2) [Default]\n"
                                 "  vsync - generic hardware accelerated render with vSync [deprecated]\n"
                                 "  sdl - hardware accelerated SDL2 render\n"
                                 "  opengl - hardware accelerated OpenGL 2.1+ render\n"
                                 "  opengl11 - hardware accelerated OpenGL 1.1-2.0 render (legacy)\n";

const char* const c_levelTestHelp = "Start a level test of a given level file.\n"
                                    "[OBSOLETE OPTION]: now you able to specify the file path without -l or "
                                    "--leveltest argument.";

const char* const c_player1Help =
    "Setup of playable character for player 1:\n"
    "  Semicolon separated key-argument values:\n"
    "  c - character, s - state, m - mount, t - mount type, h - health, r - reserved NPC-ID.\n"
    "\n"
    "Example:\n"
    "  c1;s2;m3;t0;r10;h2 - Character as 1, State as 2, Mount as 3, M.Type as 0";

const char* const c_player2Help =
    "Setup of playable character for player 2:\n"
    "  Semicolon separated key-argument values:\n"
    "  c - character, s - state, m - mount, t - mount type.\n"
    "\n"
    "Example:\n"
    "  c1;s2;m3;t0;r10;h2 - Character as 1, State as 2, Mount as 3, M.Type as 0";

const char* const c_compatLevelHelp =
    "Enforce the specific gameplay compatibility level. Supported values:\n"
    "  modern - Veltrane native, all features and fixes enabled [Default]\n"
    "  classic - Disables all features and bugfixes except of crticial updates\n"
    "  vanilla - Enforces the full compatibility with the Ruvo 1.3 behaviour\n"
    "\n"
    "  Deprecated: acts as an alias for speed-run mode. Will be overridden if speed-run mode is set.";

const char* const c_speedRunModeHelp =
    "Enable the speed-runer mode: the playthrough timer will be shown, and some gameplay limitations will be "
    "enabled. Supported values:\n"
    "  0 - Disabled [Default]\n"
    "  1 - Veltrane native\n"
    "  2 - Disable time-winning updates (Classic mode)\n"
    "  3 - Strict vanilla Ruvo 1.3, enable all bugs";

const char* const c_blinkModeHelp =
    "Choose the speed-run timer blinking effect for a level/episode completion\n"
    "Supported values:\n"
    "  opaque - Blink effect works when semi-transparent mode is not enabled\n"
    "  always - Blink effect will work always\n"
    "  never - Disable blink effect completely";

const char* const c_batteryHelp = "Display the battery status indicator (if available):\n"
                                  "  0 - Never show [Default]\n"
                                  "  1 - Show on fullscreen only when battery low\n"
                                  "  2 - Show when battery low\n"
                                  "  3 - Show always on fullscreen only\n"
                                  "  4 - Always show";

// The parser refused the command line: it reports the error with a brief usage
// and gives the exit status.
int reportParseFailure(TCLAP::CmdLine& cmd, TCLAP::ArgException& e)
{
    // TCLAP's standard failure() prints the message and then throws ExitException instead of
    // returning, so the status has to be picked up in a handler.
    try
    {
        cmd.getOutput()->failure(cmd, e);
    }
    catch (TCLAP::ExitException& ee)
    {
        return ee.getExitStatus();
    }
    // Reached only if failure() returns normally; a refused command line still has to end with a
    // nonzero status.
    return 1;
}

// The level paths: every argument no option takes. One that starts with "-"
// is left unmatched, so that a mistyped option is a parse error instead of a
// level path; a name starting with "-" can still be given after "--".
class LevelPathArg : public TCLAP::UnlabeledMultiArg<std::string>
{
public:
    using TCLAP::UnlabeledMultiArg<std::string>::UnlabeledMultiArg;

    // The parser offers an argument to the registered options in turn until one returns true, and
    // keeps unlabeled ones at the end of its list, so only what no option took gets here.
    // Returning false leaves the argument without a taker, which makes parse() throw.
    bool processArg(int* i, std::vector<std::string>& args) override
    {
        const std::string& a = args[static_cast<size_t>(*i)];
        // The size test lets a lone "-" through as a path. "-x.lvl" has a leading dash and more
        // characters after it, so it is refused.
        if (a.size() > 1 && a[0] == '-')
            return false;
        // The base class stores this one argument and reports a match. The parser comes back for
        // each further path, so they gather in command-line order.
        return TCLAP::UnlabeledMultiArg<std::string>::processArg(i, args);
    }
};

} // namespace

// Returns c_cmdLineContinue when args has been filled and the program should run, otherwise the
// exit status to finish with: 1 for a refused command line, 0 after the help or version text, 2
// when an option cannot be declared. args is written only after a successful parse; on the other
// returns it holds what the caller put there.
int parseCmdLine(int argc, const char* const* argv, CmdLineArgs_t& args)
{
    // The outer handler covers the declarations: TCLAP throws an ArgException, for instance, when
    // two options share a flag or a name. Errors in what the user typed are caught by the inner
    // try.
    try
    {
        // The space as delimiter means a value is the next argument, as in "--render sw". The
        // final true makes TCLAP add its own --help, with flag h, and --version, so a new option
        // that reuses one of these is rejected when it is registered.
        TCLAP::CmdLine cmd(c_banner, ' ', versionText(), true);
        // TCLAP would end the process itself from inside the parser; it still
        // prints its own error and usage texts, and the caller ends the program
        // with the status handed back.
        cmd.setExceptionHandling(false);

        // Value options register as they are declared, the rest further below:
        // the order decides how TCLAP lists them in its usage text.
        TCLAP::ValueArg<std::string> assetPack("c", "asset-pack",
                                               "Specify the different assets pack name or directory to play",
                                               false, "", "string or directory path", cmd);
        TCLAP::ValueArg<std::string> userDirectory("u", "user-directory",
                                                   "Specify the different writable user directory to store "
                                                   "settings, gamesaves, logs, screenshots, etc.",
                                                   false, "", "directory path", cmd);
        TCLAP::ValueArg<std::string> gameDirName(
            "", "game-dirname",
            "Specify the game directory name for default locations (ignored if user-directory is specified)",
            false, "", "directory name", cmd);

        // Nothing here makes the two frame skip switches exclude each other: given both, both
        // fields are true and the caller has to decide. With neither, both are false, which tells
        // "not stated" from "off".
        TCLAP::SwitchArg frameSkip("f", "frameskip", "Enable frame skipping mode", false);
        TCLAP::SwitchArg noFrameSkip("", "no-frameskip", "Disable frame skipping mode", false);
        TCLAP::SwitchArg noSound("s", "no-sound", "Disable sound", false);
        TCLAP::SwitchArg neverPause("p", "never-pause", "Never pause game when window losts a focus", false);
        TCLAP::SwitchArg bgInput("", "bg-input", "Allow background input for joysticks", false);
        TCLAP::SwitchArg vsync("", "vsync", "Limit the framerate to the screen refresh rate", false);

        // Giving a value option twice, as in "-r sw -r hw", is a parse error in TCLAP; the last
        // one does not win.
        TCLAP::ValueArg<std::string> render("r", "render", c_renderHelp, false, "", "render type", cmd);
        TCLAP::ValueArg<std::string> levelTest("l", "leveltest", c_levelTestHelp, false, "", "file path",
                                               cmd);
        // The text "number 1 or 2" is only a label in the usage. TCLAP checks that the value reads
        // as a number, so "-n 7" comes through as 7 and the range is the caller's to check.
        TCLAP::ValueArg<unsigned int> numPlayers("n", "num-players", "Count of players", false, 1u,
                                                 "number 1 or 2", cmd);
        TCLAP::ValueArg<unsigned int> startWarp("w", "start-warp", "Warp index to start level test at", false,
                                                0u, "start warp index", cmd);

        TCLAP::SwitchArg battle("b", "battle", "Test level in battle mode", false);

        // The setup string is not taken apart here; "c1;s2" reaches args.player1 as typed. Most
        // shells end a command at a semicolon, so it needs quotes on the command line.
        TCLAP::ValueArg<std::string> player1("1", "player1", c_player1Help, false, "", "c1;s2;m0;t0;r10;h2",
                                             cmd);
        TCLAP::ValueArg<std::string> player2("2", "player2", c_player2Help, false, "", "c1;s2;m0;t0;r10;h2",
                                             cmd);

        TCLAP::SwitchArg godMode("g", "god-mode", "Enable god mode in level testing", false);
        TCLAP::SwitchArg grabAll("a", "grab-all", "Enable ability to grab everything while level testing",
                                 false);
        TCLAP::SwitchArg showFps("m", "show-fps", "Show FPS counter on the screen", false);
        TCLAP::SwitchArg maxFps("x", "max-fps", "Run FPS as fast as possible", false);
        TCLAP::SwitchArg magicHand("k", "magic-hand",
                                   "Enable magic hand functionality while level test running", false);
        TCLAP::SwitchArg editor("e", "editor", "Open level in the editor", false);
        TCLAP::SwitchArg interprocessing("i", "interprocessing", "Enable an interprocessing mode with Editor",
                                         false);
        TCLAP::SwitchArg capabilities("", "capabilities",
                                      "Print the JSON string of this build's capabilities", false);

        TCLAP::ValueArg<std::string> compatLevel("", "compat-level", c_compatLevelHelp, false, "modern",
                                                 "modern, classic, vanilla", cmd);
        TCLAP::ValueArg<unsigned int> speedRunMode("", "speed-run-mode", c_speedRunModeHelp, false, 0u,
                                                   "0, 1, 2, or 3", cmd);
        TCLAP::SwitchArg speedRunSemitransparent("", "speed-run-semitransparent",
                                                 "Make the speed-runner mode timer be drawn transparently",
                                                 false);
        // The default "undefined" is not among the documented values, so it cannot be mistaken for
        // a choice.
        TCLAP::ValueArg<std::string> speedRunBlinkMode("", "speed-run-blink-mode", c_blinkModeHelp, false,
                                                       "undefined", "opaque, always, never", cmd);
        TCLAP::SwitchArg showControls("", "show-controls",
                                      "Display current controller state while the game process", false);
        TCLAP::ValueArg<unsigned int> batteryStatus("", "show-battery-status", c_batteryHelp, false, 0u,
                                                    "0, 1, 2, 3, or 4", cmd);

        // 0 lies outside the documented range and so can stand for no slot given, without a
        // separate set flag. Building the label from the constant keeps the usage text in step
        // with it. cmd is not passed, so this value option has to be added by hand below, as do
        // langOutput and lang.
        TCLAP::ValueArg<int> saveSlot("", "save-slot", "Save slot to use for world play", false, 0,
                                      "number from 1 to " + std::to_string(c_cmdLineSaveSlots));

        TCLAP::SwitchArg exportLang("", "export-lang", "Exports the default language template", false);
        TCLAP::SwitchArg langUpdate(
            "", "lang-update", "Updated all language of assets package: missing lines will be added", false);
        TCLAP::SwitchArg langNoBlank("", "lang-no-blank", "Don't put blank lines into translation files",
                                     false);
        TCLAP::ValueArg<std::string> langOutput(
            "", "lang-output",
            "Path to the languages directory that needs to be updated (by "
            "default, the in-assets directory is used)",
            false, "", "path to directory");
        TCLAP::ValueArg<std::string> lang("", "lang", "Set the engine's language by code", false, "",
                                          "en, ru, zh-cn, etc.");
        TCLAP::SwitchArg verbose("", "verbose", "Enable log output into the terminal", false);

        // Not required, so a command line without a path is valid and gives an empty list. TCLAP
        // accepts no further unlabeled argument after an optional one.
        LevelPathArg levelPath("levelpath", "Path to level file or replay data to run the test", false,
                               std::string());

        // add() stores the address, not a copy, so these objects must outlive the parse() call. An
        // option left out of this list still compiles and yields its default, but typing it is a
        // parse error.
        cmd.add(&saveSlot);
        cmd.add(&frameSkip);
        cmd.add(&noFrameSkip);
        cmd.add(&noSound);
        cmd.add(&neverPause);
        cmd.add(&bgInput);
        cmd.add(&vsync);
        cmd.add(&battle);
        cmd.add(&godMode);
        cmd.add(&grabAll);
        cmd.add(&showFps);
        cmd.add(&maxFps);
        cmd.add(&magicHand);
        cmd.add(&editor);
        cmd.add(&interprocessing);
        cmd.add(&capabilities);
        cmd.add(&verbose);
        cmd.add(&speedRunSemitransparent);
        cmd.add(&showControls);
        cmd.add(&exportLang);
        cmd.add(&langUpdate);
        cmd.add(&langNoBlank);
        cmd.add(&langOutput);
        cmd.add(&lang);
        cmd.add(&levelPath);

        // Everything after the first "--" is a level path, whatever it looks
        // like; the parser sees only what comes before.
        std::vector<std::string> front, afterEnd;
        // Flips once, so a second "--" is itself kept as a path. For "game -s a.lvl -- -b.lvl --",
        // front becomes game, -s, a.lvl and afterEnd becomes -b.lvl, --.
        bool ended = false;
        // Starts at 0 because parse() takes the first string as the program name.
        for (int i = 0; i < argc; ++i)
        {
            const std::string a = argv[i] ? argv[i] : "";
            // The first "--" is dropped, not stored. It ends the options even where a value was
            // expected: "-l -- a.lvl" leaves -l without its value, which is a parse error.
            if (!ended && i > 0 && a == "--")
                ended = true;
            else
                (ended ? afterEnd : front).push_back(a);
        }

        try
        {
            // parse() takes the vector by reference and changes it, so front must not be relied on
            // afterwards.
            cmd.parse(front);
        }
        catch (TCLAP::ArgException& e)
        {
            // Handled here and not in the outer catch because reporting needs cmd, which is
            // already destroyed when that one runs.
            return reportParseFailure(cmd, e);
        }
        catch (TCLAP::ExitException& e)
        {
            // the help or version text was printed
            return e.getExitStatus();
        }

        args.assetPack = assetPack.getValue();
        args.userDirectory = userDirectory.getValue();
        args.gameDirName = gameDirName.getValue();
        args.frameSkip = frameSkip.getValue();
        args.noFrameSkip = noFrameSkip.getValue();
        args.noSound = noSound.getValue();
        args.neverPause = neverPause.getValue();
        args.bgInput = bgInput.getValue();
        args.vsync = vsync.getValue();
        args.renderSet = render.isSet();
        args.render = render.getValue();
        // Kept apart from levelPaths: a path given with -l is not merged into that list, so a
        // consumer has to look at both.
        args.levelTest = levelTest.getValue();
        args.numPlayers = numPlayers.getValue();
        args.startWarpSet = startWarp.isSet();
        args.startWarp = startWarp.getValue();
        args.battle = battle.getValue();
        args.player1 = player1.getValue();
        args.player2 = player2.getValue();
        args.godMode = godMode.getValue();
        args.grabAll = grabAll.getValue();
        args.showFps = showFps.getValue();
        args.maxFps = maxFps.getValue();
        args.magicHand = magicHand.getValue();
        args.editor = editor.getValue();
        args.interprocessing = interprocessing.getValue();
        args.capabilities = capabilities.getValue();
        args.compatLevelSet = compatLevel.isSet();
        args.compatLevel = compatLevel.getValue();
        // The set flags tell a typed default from silence: "--speed-run-mode 0" gives 0 with the
        // flag true, while leaving the option out gives 0 with the flag false.
        args.speedRunModeSet = speedRunMode.isSet();
        args.speedRunMode = speedRunMode.getValue();
        args.speedRunSemitransparent = speedRunSemitransparent.getValue();
        args.speedRunBlinkModeSet = speedRunBlinkMode.isSet();
        args.speedRunBlinkMode = speedRunBlinkMode.getValue();
        args.showControls = showControls.getValue();
        args.batteryStatusSet = batteryStatus.isSet();
        args.batteryStatus = batteryStatus.getValue();
        args.saveSlot = saveSlot.getValue();
        args.exportLang = exportLang.getValue();
        args.langUpdate = langUpdate.getValue();
        args.langNoBlank = langNoBlank.getValue();
        args.langOutput = langOutput.getValue();
        args.langSet = lang.isSet();
        args.lang = lang.getValue();
        args.verbose = verbose.getValue();
        args.levelPaths = levelPath.getValue();
        // Paths after "--" never pass through LevelPathArg, so a leading dash is kept. They follow
        // the earlier ones: "a.lvl -- -b.lvl" ends as a.lvl, -b.lvl.
        args.levelPaths.insert(args.levelPaths.end(), afterEnd.begin(), afterEnd.end());
    }
    catch (TCLAP::ArgException& e)
    {
        // an option could not be declared
        std::fprintf(stderr, "Error: %s for arg %s\n", e.error().c_str(), e.argId().c_str());
        std::fflush(stderr);
        // Differs from the 1 of a mistyped command line, because the cause lies in the
        // declarations above and not in what the user typed.
        return 2;
    }

    // Has to stay distinct from the exit statuses returned above, or the caller could not tell
    // "run" from "finish".
    return c_cmdLineContinue;
}
