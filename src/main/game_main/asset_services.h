#pragma once
// The asset-loading services of the running program: the UI set, the fonts
// with their interface pictures, the default graphics, the sound tables and
// the loading screen.

#include <string>

#include "main/game_main/game_services.h"

class AssetServices : public GameMainServices_t
{
public:
    void initFallbackFont() override;
    void initFullFonts() override;
    bool fontsRunning() override;
    void quitFonts() override;
    void playInitSound() override;
    void pauseAudioEngine(bool paused) override;

    void loadGFX() override;
    void initSound() override;
    void stopAllSounds() override;
    void unloadSound() override;
    void unloadGFX(bool full) override;

    void loaderInit() override;
    void loaderFinish() override;
    void drawLoadingScreen() override;
};

// Makes `packFolder` (ends with "/") the folder the pictures, sounds and fonts
// load from, then loads the UI set unless `skipGraphics`; false when a required
// UI picture is missing.
bool loadUIAssets(const std::string& packFolder, bool skipGraphics);

// The interface picture of a stem ("Font1_2", "Font2S", ...), or null.
struct StdPicture;
StdPicture* uiPictureByStem(const std::string& stem);
