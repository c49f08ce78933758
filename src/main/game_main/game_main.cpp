/*
 * Starts the game, then runs one mode after another until the program ends. GameMain prepares
 * window, audio and assets and then repeats modePass, which asks chooseMode for the mode the
 * global flags call for and runs that mode's frame loop. Modes hand over to each other by changing
 * those flags, not by calling each other. GameIsActive is the shared end signal: KillIt clears it,
 * and modePass turns it into an exit code. The mode functions and the surrounding subsystems are
 * reached through gameModes() and gameMainServices().
 */
#include "main/game_main/game_main.h"

#include "Logger/logger.h"
#include "cmdline/cmdline.h"
#include "config/config.h"
#include "core/events.h"
#include "core/render.h"
#include "core/window.h"
#include "main/frame_timer/frame_timer.h"
#include "main/game_main/asset_loading.h"
#include "main/game_main/game_services.h"
#include "gameplay/sound.h"
#include "fontman/super_print.h"
#include "globals/game_strings.h"
#include "globals/globals.h"
#include "mechanics/blocks.h"
#include "mechanics/effect.h"
#include "ruvo64_level.h"

namespace ScreenAssetPack
{
// While this is set the chooser wins over every other mode flag, so it has to be cleared before
// another mode can run.
bool g_LoopActive = false;
}

namespace
{
// plain functions for the frame driver
void assetPackFrame()
{
    gameModes().assetPackLoop();
}
void outroFrame()
{
    gameModes().outroLoop();
}
void menuFrame()
{
    gameModes().menuLoop();
}
void worldFrame()
{
    gameModes().worldLoop();
}
void levelFrame()
{
    gameModes().levelLoop();
}

void pumpEvents()
{
    if (g_events)
        g_events->doEvents();
}

void clearAndPresent()
{
    if (!g_render)
        return;
    // Called without an argument to leave any texture target, so that the clear and the repaint
    // act on the screen.
    g_render->setTargetTexture();
    g_render->clearBuffer();
    g_render->repaint();
}

void runEditor()
{
    GameModes_t& modes = gameModes();
    SingleCoop = 0;
    numPlayers = 0;
    pumpEvents();
    MagicHand = false;
    modes.editorSetup();

    runFrameLoop(&EditorLoop, nullptr, [] { return LevelEditor || WorldEditor; });

    // Both flags go off, or chooseMode would pick the editor again on the next pass.
    LevelEditor = false;
    WorldEditor = false;
    MenuMode = -1;
    if (GameIsActive && g_render)
    {
        g_render->clearBuffer();
        g_render->repaint();
    }
}

// One pass of the mode loop; false when the program ends (with its exit code).
bool modePass(const CmdLineSetup_t& setup, int& code)
{
    GameMainServices_t& s = gameMainServices();
    GameModes_t& modes = gameModes();

    // Catches an end that came in a mode without its own check, such as the editor or the outro.
    // KillIt has called quitIntegrations by then, so that service has to bear a second call.
    if (!GameIsActive)
    {
        s.quitIntegrations();
        code = 0;
        return false;
    }

    s.syncSysCursor();

    switch (chooseMode())
    {
    case GameMode::AssetPack:
        numPlayers = 4;
        runFrameLoop(&assetPackFrame, nullptr, [] { return ScreenAssetPack::g_LoopActive; });
        break;

    case GameMode::Editor:
        runEditor();
        break;

    case GameMode::Outro:
        modes.outroSetup();
        runFrameLoop(
            &outroFrame, nullptr, [] { return GameOutro; }, nullptr, nullptr,
            [] { gameModes().outroAfterTicks(); });
        s.graphicsClearScreen();
        pumpEvents();
        break;

    case GameMode::Menu:
        // a command-line test run that reaches the main menu is over
        if (setup.testLevelMode)
        {
            GracefulQuit(false);
            code = 0;
            return false;
        }
        if (!modes.menuSetup())
        {
            code = 1;
            return false;
        }
        runFrameLoop(&menuFrame, nullptr, [] { return GameMenu; });
        // The program was closed inside the menu: the run statistics are saved here, because
        // returning false means no further pass follows.
        if (!GameIsActive)
        {
            s.speedRunSaveStats();
            code = 0;
            return false;
        }
        // When the menu has started the asset-pack chooser, the screen is left as it is for the
        // chooser's loop.
        if (!ScreenAssetPack::g_LoopActive)
        {
            s.graphicsClearScreen();
            pumpEvents();
        }
        break;

    case GameMode::World:
        // When the entry opened a level instead, the loop is skipped and the next pass chooses
        // again from the changed flags.
        if (modes.worldEntry())
            runFrameLoop(
                nullptr, &worldFrame, [] { return LevelSelect; }, nullptr, [] { FreezeNPCs = false; });
        if (!GameIsActive)
        {
            s.speedRunSaveStats();
            code = 0;
            return false;
        }
        break;

    case GameMode::Level:
        if (modes.levelEntry())
            runFrameLoop(
                nullptr, &levelFrame, [] { return !LevelSelect && !GameMenu; },
                []
                {
                    // The level goes on while a player lives. Once none does, everyonesDead runs
                    // and the true result reports it to the frame loop.
                    if (gameModes().livingPlayers())
                        return false;
                    gameModes().everyonesDead();
                    return true;
                });
        // Runs after a refused levelEntry and at program end too, so levelEnd must not assume that
        // the level was played.
        modes.levelEnd();
        if (!GameIsActive)
        {
            s.speedRunSaveStats();
            code = 0;
            return false;
        }
        break;
    }
    return true;
}
} // namespace

// Several flags may be set at once and the first test that holds wins. After a normal start
// GameMenu and LevelSelect are both true, which gives Menu; once GameMenu is cleared, the same
// LevelSelect gives World. Level has no flag of its own: it is what remains when all the others
// are off.
GameMode chooseMode()
{
    if (ScreenAssetPack::g_LoopActive)
        return GameMode::AssetPack;
    if (LevelEditor)
        return GameMode::Editor;
    if (GameOutro)
        return GameMode::Outro;
    if (GameMenu)
        return GameMode::Menu;
    if (LevelSelect)
        return GameMode::World;
    return GameMode::Level;
}

// One editor frame: input first, then blocks and effects, and drawing last so that the picture
// shows the state of this frame.
void EditorLoop()
{
    GameModes_t& modes = gameModes();
    modes.editorUpdate();
    UpdateBlocks();
    UpdateEffects();
    modes.editorDraw();
}

void CheckActive()
{
    if (g_config.background_work || !GameIsActive || !g_window || !gameMainServices().windowCanGetFocus())
        return;

    // Makes the veil and the caption go onto the picture once. The veil is half transparent, so
    // drawing it on each wake-up would halve the brightness again: a half, a quarter, an eighth.
    bool paused = false;
    while (true)
    {
        if (g_window->hasWindowInputFocus())
        {
            if (paused)
                pLogDebug("Window Focus got back");
            return;
        }

        if (!paused)
        {
            paused = true;
            if (g_render)
            {
                g_render->setTargetTexture();
                g_render->renderRect(0, 0, XRender::TargetW, XRender::TargetH, QzColor(0, 0, 0, 127), true);
                const std::string& text = g_gameStrings.screenPaused;
                SuperPrintScreenCenter(text.empty() ? "Paused" : text.c_str(), 3,
                                       static_cast<float>(XRender::TargetH / 2), QzColor(255, 255, 255, 255));
            }
            pLogDebug("Window Focus lost");
        }

        if (g_render)
            g_render->repaint();
        if (g_events)
            g_events->waitEvents();
        gameMainServices().syncSysCursor();
        // the paused time does not count as lag
        frameTimerReset();
        resetTimeBuffer();

        // The program can be closed while it waits here. The statistics are saved at this point,
        // since the focus may never come back.
        if (!GameIsActive)
        {
            gameMainServices().speedRunSaveStats();
            pLogDebug("Window Focus got back");
            return;
        }
    }
}

void GracefulQuit(bool wait)
{
    StopMusic();

    if (wait)
    {
        FrameClock_t& clock = frameClock();
        const uint64_t start = clock.ticksMs();
        // Presents frames and handles events for half a second, about 31 rounds of 16 ms, so that
        // the window keeps responding.
        while (clock.ticksMs() < start + 500)
        {
            clearAndPresent();
            pumpEvents();
            clock.delayMs(16);
        }
    }

    // Comes after the wait, so sound effects still playing can go on during it; the music was
    // stopped at the start.
    gameMainServices().stopAllSounds();
    clearAndPresent();
    pumpEvents();
    KillIt();
}

void KillIt()
{
    GameMainServices_t& s = gameMainServices();
    // Cleared before the shut-down steps, so that code they reach already sees the program as
    // ending. The running frame loop is not left here; control returns to the caller.
    GameIsActive = false;
    s.quitIntegrations();
    if (g_window)
        g_window->hide();
    if (g_config.fullscreen)
        s.setOrigRes();
    s.scriptShutdown();
    s.quitAudio();
    s.unloadGFX(false);
    if (g_window)
        g_window->showCursor(1);
}

int GameMain(const CmdLineSetup_t& setup)
{
    GameMainServices_t& s = gameMainServices();

    FileFormats::SetRuvo64LvlFlags(1);
    StartMenu = true;
    MenuMode = -1;

    initAll();
    s.updateInternalRes();

    // A failed load does not stop the start at once: window and audio still come up, and the
    // failure is reported near the end of this function.
    const bool assetsOk = s.initUIAssetsFrom(setup.assetPackPath, false);
    if (!assetsOk)
        s.initFallbackFont();

    GameMenu = true;
    LoadingInProcess = true;
    pumpEvents();

    s.initAudio();

    gfxLoaderThreadingMode = true;
    if (g_window)
        g_window->show();

    // A level or a replay given on the command line makes a test run, which skips the start sound
    // and the pack chooser.
    const bool testRun = !setup.testLevelPath.empty() || !setup.testReplayPath.empty();
    if (!testRun && assetsOk)
        s.playInitSound();

    if (setup.interprocess)
        s.initInterprocess();
    s.initIntegrations();

    // The chooser opens only when the player wants it, nothing on the command line has decided the
    // pack, and there is more than one to choose from. MainLoadAll is then not called here, since
    // the pack is still open; the full fonts are set up because the chooser comes before that
    // load.
    if (!testRun && g_config.choose_assets_on_launch && !setup.interprocess && setup.assetPackPath.empty() &&
        s.assetPackCount() > 1)
    {
        s.initFullFonts();
        s.loadTouchScreenGFX();
        GameMenu = false;
        ScreenAssetPack::g_LoopActive = true;
    }
    else if (assetsOk)
        MainLoadAll();

    LoadingInProcess = false;
    // Set along with GameMenu for a normal start; the menu has priority, so the world map waits
    // behind it.
    LevelSelect = true;

    clearAndPresent();
    pumpEvents();

    if (!g_config.background_work && g_window && !g_window->hasWindowInputFocus())
        s.pauseAudioEngine(true);

    if (!assetsOk)
    {
        reportMissingAssets(setup);
        GracefulQuit(false);
        // a start without its assets is a failure, not a normal end
        return 1;
    }

    if (testRun || setup.interprocess)
        s.setupTestRun();

    int code = 0;
    // The work is in the condition: each pass runs one mode to its end, and the pass that returns
    // false has set the exit code.
    while (modePass(setup, code))
    {
    }
    return code;
}
