#pragma once
// Translatable texts of the game flow, in English until a translation is
// loaded over them (the key of each text is in its comment).

#include <string>

struct GameStrings_t
{
    // "game.error.errorTooOldEngine": {0} the content's feature level, {1} the engine's
    std::string errorTooOldEngine =
        "Content requires a newer engine feature level ({0}) than the current version ({1}). Please update "
        "Veltrane.";
    // "game.error.errorTooOldGameAssets": {0} the content's feature level, {1} the asset pack's
    std::string errorTooOldGameAssets =
        "Content requires a newer asset pack feature level ({0}) than the current asset pack ({1}). Please "
        "upgrade your game asset pack.";
    // "game.message.scanningLevels"
    std::string messageScanningLevels = "Scanning levels...";
    // "game.msgbox.sysInfoTitle", "game.msgbox.sysInfoWarning", "game.msgbox.sysInfoError":
    // the titles of untitled information, warning and error messages
    std::string msgboxInfoTitle = "Info";
    std::string msgboxWarningTitle = "Warning!";
    std::string msgboxErrorTitle = "Error!";
};

extern GameStrings_t g_gameStrings;
