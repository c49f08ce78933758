#pragma once
// What the program gives the mode loop: the asset services, the modes (the
// editor, the main menu and its intro, the outro, the asset-pack chooser, the
// world map and the level passes, with a level named on the command line as a
// test run), the level flow around the level frame, and the gameplay core's
// host, which reaches the frame driver. The composition root installs them.

#include <cstdint>
#include <string>

#include "gameplay/host.h"
#include "main/game_loop/game_loop.h"
#include "main/game_main/asset_services.h"
#include "main/game_main/game_services.h"

struct CmdLineSetup_t;

class ProgramServices_t final : public AssetServices
{
public:
    // the command line the program runs with (not owned)
    const CmdLineSetup_t* setup = nullptr;

    bool initUIAssetsFrom(const std::string& pack, bool skipGraphics) override;
    int assetPackCount() override;
    void findAssetPacks() override;
    bool windowCanGetFocus() override;
    void speedRunSaveStats() override;
    // the translation of the language in force over every text record (the
    // translator also reads the editor's palettes again)
    void reloadTranslations() override;
    void setupTestRun() override;
    // the script layer's reset when the program ends (KillIt)
    void scriptShutdown() override;
    void cheatsReset() override;
    void cheatsClearBuffer() override;
    void loadTouchScreenGFX() override;
    // rich presence (a null client here: no chat service's client is packaged)
    void initInterprocess() override;
    void initIntegrations() override;
    void quitIntegrations() override;
    void setGameName(const std::string& title, const std::string& icon) override;

    // every mode: the cursor the screen wants, a cleared screen, the window
    // back from full screen on exit
    void syncSysCursor() override;
    void graphicsClearScreen() override;
    void setOrigRes() override;
    // the missing-assets report: no HUD, player 1 on the local screen, the
    // connection overlay on
    void hideHUD() override;
    void showMissingAssets() override;
};

class ProgramModes_t final : public GameModes_t
{
public:
    const CmdLineSetup_t* setup = nullptr;

    // the editor's set-up and frame (editor_mode.cpp)
    void editorSetup() override;
    void editorUpdate() override;
    void editorDraw() override;

    bool menuSetup() override;
    void outroSetup() override;
    void menuLoop() override;
    void assetPackLoop() override;
    void outroLoop() override;
    // the outro's screens follow its players every frame
    void outroAfterTicks() override;
    // an episode without a map (or a warp to another level) enters its level
    // at once; otherwise the map's frames run
    bool worldEntry() override;
    void worldLoop() override;

    // the level pass around a level of the episode flow
    bool levelEntry() override;
    void levelLoop() override;
    void levelEnd() override;
    bool livingPlayers() override;
    void everyonesDead() override;
};

// The level frame's sequencing with the program's editor: while the magic
// hand is on, the editing step runs in every normal level frame; a quit that
// waits for the editor's question ends a test play started from it; a modal
// screen that closes over the editor leaves it as the editor's boxes do
// (editor_mode.cpp).
class ProgramLevelFlow_t final : public LevelFlow_t
{
public:
    void editorFrame() override;
    bool editorQuitPending() override;
    void editorModalClosed(bool lastOpen) override;
};

// The platform runs without a display (tests, CI): no one can close a window.
bool unattendedDisplay();

// A quit request (the window's close, or SIGTERM through the platform): the
// program ends at once, unless a display is there to answer and the editor
// holds unsaved work or a test play started from it runs: then the test ends
// first (its modal screens too), and the editor asks (save and quit, quit
// without saving, or go on editing) or, with nothing unsaved, quits.
void programQuitRequest();

// When the user folder could not be made (an unwritable home folder, or the
// folder given on the command line) and the settings, saves and logs went
// beside the program instead, says so once on standard error, in the log and,
// unless `showBox` is false, in a message box; nothing otherwise. Run once the
// platform is up.
void reportUnusableUserFolder(bool showBox = true);

// The texts of the message boxes the platform could not show (a system without
// a message system), each on the game's own message screen. Run where a mode's
// screen is up; a level that is recorded or replayed shows them later, since
// a screen of its own would change what the record holds.
void showUnshownMessageBoxes();

class ProgramHost_t final : public HostBackend_t
{
public:
    void doEvents() override;
    uint64_t ticksMs() override;
    void resetFrameTimer() override;
    // the player's own controller, or every bound one
    void rumble(int player, int ms, float strength) override;
    void rumbleAll(int ms, float strength) override;
    void speedRunBossDead() override;
    // a paced wait on the frame clock: the cleared screen is presented and
    // the window's events are pumped every frame; it ends early when the
    // program is quitting
    void waitMs(int ms) override;
};
