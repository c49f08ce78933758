#pragma once
// Words of the main menu's texts that the modal screens and the controls menu
// show (their keys in the comments). They belong to the main menu's text
// record; until it exists they live here with their English defaults.

#include <string>

struct MenuWords_t
{
    std::string mainOptions = "Options"; // "menu.main.mainOptions"
    std::string wordBack = "Back";       // "menu.wordBack"
    std::string wordNo = "No";           // "menu.wordNo"
    std::string wordYes = "Yes";         // "menu.wordYes"
    std::string wordPlayer = "Player";   // "menu.wordPlayer"
    // "menu.character.selectCharacter", {0}: the character's name
    std::string selectCharacter = "{0} game";

    // "menu.controls.*"
    std::string controlsTitle = "Controls";
    std::string controlsConnected = "Connected:";
    std::string controlsDeleteKey2 = "(Alt Run to Delete)";
    std::string controlsDeviceTypes = "Device Types";
    std::string controlsInUse = "(In Use)";
    std::string controlsNotInUse = "(Not In Use)";
    std::string wordProfiles = "Profiles";
    std::string wordButtons = "Buttons";
    std::string controlsReallyDeleteProfile = "Really delete profile?";
    std::string controlsNewProfile = "<New Profile>";
    // "menu.controls.profile.*"
    std::string renameProfile = "Rename profile";
    std::string deleteProfile = "Delete profile";
    std::string playerControls = "Player controls";
    std::string cursorControls = "Cursor controls";
    std::string editorControls = "Editor controls";
    std::string hotkeys = "Hotkeys";
};

extern MenuWords_t g_menuWords;
