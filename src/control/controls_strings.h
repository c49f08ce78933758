/*
 * The translatable texts of the input subsystem, each with its English
 * default; the translator replaces them by key.
 */
#pragma once

#include <string>

struct ControlsStrings_t
{
    std::string caseInvalid;
    std::string optionMaxPlayers;
    std::string typeKeyboard;
    std::string optionTextEntryStyle;
    std::string caseMouse;
    std::string typeGamepad;
    std::string typeOldJoystick;
    std::string phraseNewProfOldJoy;
    std::string joystickSimpleEditor;
    std::string typeTouchscreen;
    std::string caseTouch;
};

extern ControlsStrings_t g_controlsStrings;

// The words the profile options show, shared with the main menu's texts.
struct ControlsMenuWords_t
{
    std::string optionRumble;
    std::string optionBatteryStatus;
    std::string optionAltMenuControls;
    std::string wordOn;
    std::string wordOff;
    std::string wordShow;
    std::string wordHide;
    std::string caseNone;
};

extern ControlsMenuWords_t g_controlsMenuWords;
