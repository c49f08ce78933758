#pragma once
// What the game's start-up, mode loop and asset loading ask of the subsystems
// around them (front end, scene drawing, audio, fonts, editor, input, script
// layer), and the frame functions of the modes. Each subsystem installs its
// part; the null versions do nothing, so the loop runs headless in tests.

#include <string>

class GameMainServices_t
{
public:
    virtual ~GameMainServices_t() = default;

    // start-up
    virtual void updateInternalRes() {}
    // chooses the asset pack and loads its interface graphics; false when none loads
    virtual bool initUIAssetsFrom(const std::string& /*pack*/, bool /*skipGraphics*/) { return true; }
    virtual void initFallbackFont() {}
    virtual void initFullFonts() {}
    virtual bool fontsRunning() { return false; }
    virtual void quitFonts() {}
    virtual void loadTouchScreenGFX() {}
    virtual void initAudio() {}
    virtual void quitAudio() {}
    virtual void playInitSound() {}
    virtual void pauseAudioEngine(bool /*paused*/) {}
    virtual void initInterprocess() {}
    virtual void initIntegrations() {}
    virtual void quitIntegrations() {}
    virtual void setGameName(const std::string& /*title*/, const std::string& /*icon*/) {}
    virtual int assetPackCount() { return 1; }
    virtual void setupTestRun() {}

    // the loading steps that belong to other subsystems (run on the loader thread)
    virtual void cheatsReset() {}
    virtual void reloadTranslations() {}
    virtual void findAssetPacks() {}
    virtual void setupGraphics() {}
    virtual void loadGFX() {}
    virtual void initSound() {}
    virtual void stopAllSounds() {}
    virtual void unloadSound() {}
    virtual void unloadGFX(bool /*full*/) {}

    // the loading screen; it reads the caption through loaderCaption()
    virtual void loaderInit() {}
    virtual void loaderFinish() {}
    virtual void drawLoadingScreen() {}

    // every mode
    // false where no one can give the window its focus (no display)
    virtual bool windowCanGetFocus() { return true; }
    virtual void syncSysCursor() {}
    virtual void graphicsClearScreen() {}
    virtual void setOrigRes() {}
    virtual void scriptShutdown() {}
    virtual void speedRunSaveStats() {}
    // empties the typed-cheat buffer: each world-map and level pass starts
    // without what was typed before it
    virtual void cheatsClearBuffer() {}
    virtual void hideHUD() {}
    virtual void showMissingAssets() {}
};

// The frame functions and set-ups of the modes.
class GameModes_t
{
public:
    virtual ~GameModes_t() = default;
    virtual void assetPackLoop() {}
    virtual void editorSetup() {}
    // controls, presence and the editor cursor, before the blocks and effects
    virtual void editorUpdate() {}
    // drawing, screen faders and sound, after them
    virtual void editorDraw() {}
    virtual void outroSetup() {}
    virtual void outroLoop() {}
    virtual void outroAfterTicks() {}
    // false: the menu cannot start (no intro level); the program ends with status 1
    virtual bool menuSetup() { return true; }
    virtual void menuLoop() {}
    // the world-map entry; false when it opened a level instead of the map
    virtual bool worldEntry() { return true; }
    virtual void worldLoop() {}
    // false when the level does not run (its start failed)
    virtual bool levelEntry() { return true; }
    virtual void levelLoop() {}
    virtual void levelEnd() {}
    // a player lives (the level runs while one does)
    virtual bool livingPlayers() { return true; }
    virtual void everyonesDead() {}
};

void setGameMainServices(GameMainServices_t* services);
GameMainServices_t& gameMainServices();
void setGameModes(GameModes_t* modes);
GameModes_t& gameModes();
