/*
 * The command line: what the program was asked to do at start-up, the
 * capability description for the external editor, and the steps that turn
 * the options into the folder layout, the test-run setup and the settings at
 * the command-line layer.
 */
#pragma once
#ifndef CMDLINE_H
#define CMDLINE_H

#include <cstdint>
#include <string>
#include <vector>

// The start-up choices handed (read-only) to the platform start and the game.
struct CmdLineSetup_t
{
    // a test run: a level or world path was given, or the editor drives the engine
    bool testLevelMode = false;
    std::string testLevelPath;
    std::string testReplayPath;
    int32_t testNumPlayers = 1;
    // save slot for a world test; 0 none chosen
    int32_t testSaveSlot = 0;
    bool testBattleMode = false;
    // asset pack id or folder asked for
    std::string assetPackPath;
    // the external editor talks to the engine over standard input and output
    bool interprocess = false;
    bool testGrabAll = false;
    bool testGodMode = false;
    bool testMagicHand = false;
    bool testEditor = false;
    // log output is copied to the terminal
    bool verboseLogging = false;
};

// Every option as the parser read it, before anything is applied. The "...Set"
// flags tell a value given on the command line from the default.
struct CmdLineArgs_t
{
    std::string assetPack;
    std::string userDirectory;
    std::string gameDirName;
    bool frameSkip = false;
    bool noFrameSkip = false;
    bool noSound = false;
    bool neverPause = false;
    bool bgInput = false;
    bool vsync = false;
    bool renderSet = false;
    std::string render;
    std::string levelTest;
    uint32_t numPlayers = 1;
    bool startWarpSet = false;
    uint32_t startWarp = 0;
    bool battle = false;
    std::string player1;
    std::string player2;
    bool godMode = false;
    bool grabAll = false;
    bool showFps = false;
    bool maxFps = false;
    bool magicHand = false;
    bool editor = false;
    bool interprocessing = false;
    bool capabilities = false;
    bool compatLevelSet = false;
    std::string compatLevel = "modern";
    bool speedRunModeSet = false;
    uint32_t speedRunMode = 0;
    bool speedRunSemitransparent = false;
    bool speedRunBlinkModeSet = false;
    std::string speedRunBlinkMode = "undefined";
    bool showControls = false;
    bool batteryStatusSet = false;
    uint32_t batteryStatus = 0;
    int32_t saveSlot = 0;
    bool exportLang = false;
    bool langUpdate = false;
    bool langNoBlank = false;
    std::string langOutput;
    bool langSet = false;
    std::string lang;
    bool verbose = false;
    // the unlabeled arguments, in the order given
    std::vector<std::string> levelPaths;
};

// Returned by the start-up steps below when the program goes on; any other
// value is the exit code to end with.
constexpr int c_cmdLineContinue = -1;

// Exit statuses of a replay given on the command line that does not pass
// (the help text lists them): it diverged, its record ends before its end
// record, its record could not be opened.
constexpr int c_exitReplayDiverged = 1;
constexpr int c_exitReplayCutShort = 3;
constexpr int c_exitReplayUnreadable = 4;

// Save slots an episode has (the "save-slot" help names the range).
constexpr int c_cmdLineSaveSlots = 3;

// The capability description printed for "capabilities": one line of JSON.
extern const char* const g_capabilities;

// The test players 1 to 4 become default player records of characters 1 to 4.
void resetTestPlayers();

/**
 * Declares every option and parses the command line into `args`.
 * Returns c_cmdLineContinue, or the exit code when the program must end:
 * 0 after the help or version text, 1 when the parser refused the command line
 * (it has printed "PARSE ERROR:" and a brief usage to standard error), 2 when
 * an option could not be declared.
 */
int parseCmdLine(int argc, const char* const* argv, CmdLineArgs_t& args);

// A game folder name is one plain folder name: no separators, no "." or "..".
bool isSingleFolderName(const std::string& name);

/**
 * Copies the asset pack into the setup and sets up the folder layout from the
 * asset pack, the user folder and the game folder name. Returns
 * c_cmdLineContinue, or 2 (with a message on standard error) for a game folder
 * name that is not a single folder name; the layout is then left untouched.
 */
int setupFolderLayout(const CmdLineArgs_t& args, CmdLineSetup_t& setup);

/**
 * Writes the command-line choices into the settings at the command-line layer
 * and fills the test-run part of the setup, `testPlayer` and `testStartWarp`.
 * Returns c_cmdLineContinue, or 2 (with a message on standard error) for an
 * invalid speed-run mode, "compat-level", "speed-run-blink-mode" or "render".
 */
int applyCmdLineSettings(const CmdLineArgs_t& args, CmdLineSetup_t& setup);

#endif // CMDLINE_H
