#pragma once
// A level given on the command line: after loading, the game starts it as a
// test play, restarts it when everyone died, and ends the program when it is
// left.

#include <string>

struct CmdLineSetup_t;

// The test set-up: starting flags, players and the test play of the level,
// or the editor opening the file.
void setupTestRun(const CmdLineSetup_t& setup);

// Starts the test play of FullFileName, with the magic hand when asked; with
// `interprocess` the level is asked of the external editor and played from the
// text it sends (a level that does not come, or does not read, ends the test).
void zTestLevel(bool magicHand, bool interprocess);

// What a test start needs of the layers above the game loop, installed by the
// program; without a hook its step does nothing (tests, headless runs).
struct TestRunHooks_t
{
    // drops the fonts the last level or episode brought along
    void (*clearCustomFonts)() = nullptr;
    // switches the window to full screen and pumps its events once
    void (*enterFullScreen)() = nullptr;
    // the level's start screen, held for `waitMs` (0: drawn once)
    void (*showStartScreen)(int waitMs) = nullptr;
    // asks the running program to quit, as closing its window does; safe
    // from any thread (the external editor's reader calls it)
    void (*requestQuit)() = nullptr;
};
extern TestRunHooks_t g_testRunHooks;

// The end of a test level: a won or left level opens the pause menu, whose
// test items choose a restart or the end; then the restart, the return to the
// editor, or in a test run the end of the program.
void testRunLevelEnd(const CmdLineSetup_t& setup);

// Test play from the editor: the cameras kept, the level saved as it is into
// a private temporary folder, the screen faded out and the test started on
// that copy (read under the edited level's path). False when the copy could
// not be written: the editor stays and the reason is shown.
bool editorStartTestPlay(bool magicHand);

// A test play started from the editor runs: when it ends it goes back to the
// editor (one named on the command line ends the program), and a quit asked
// during it ends the test first. Only such a test keeps the edited level's
// path for the way back.
bool testPlayFromEditor();
// A quit was asked during such a test play: the test ends at once (no pause
// menu, no restart, its modal screens close) and the editor asks about
// unsaved work before the program ends.
bool editorTestQuitRequested();
// One step of the level frame: ends such a test play once the level is not in
// its exit walk.
void editorTestQuitStep();

// Set by the editor when it starts a test: the file it was editing, and the
// temporary copy it wrote for the test. Returning to the editor reads that
// copy again and then deletes it, by this path, with its folder.
extern std::string Backup_FullFileName;
extern std::string g_editorTestCopyPath;

// The program runs as a test tool (a level or world named on the command line).
bool commandLineTestRun();
// Tests only: no test run set up.
void testRunResetForTesting();

// A level (or world) of the test run could not be opened: the program's
// exit status is then 1, not the 0 of a test run that ended normally.
bool testRunLoadFailed();
// The test run ends without its level (the external editor's did not come,
// was refused or did not read, or the editor has gone) or without its world
// (it did not open).
void setTestRunLoadFailed();

// Leaving the editor: both screens fade to black (at once with fades off)
// and the editor draws until the fade is done.
void editorFadeOutForExit();

// Shows why a level could not be opened in the message screen. A replay
// whose level has not started says it on the terminal and ends the program.
void ReportLoadFailure(const std::string& path, bool fromEditorChannel);
