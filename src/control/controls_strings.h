/*
 * The translatable texts of the input subsystem, each with its English
 * default; the translator replaces them by key.
 */
#pragma once

#include <cstddef>
#include <string>

// The touch profile's options, layouts and label styles.
constexpr size_t c_touchOptionCount = 16;
constexpr size_t c_touchLayoutCount = 7;
constexpr size_t c_touchStyleCount = 3;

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
    std::string touchOption[c_touchOptionCount];
    std::string touchLayout[c_touchLayoutCount];
    std::string touchStyle[c_touchStyleCount];
};

// The translation keys of the touch texts, in the order of their arrays.
extern const char* const c_touchOptionKeys[c_touchOptionCount];
extern const char* const c_touchLayoutKeys[c_touchLayoutCount];
extern const char* const c_touchStyleKeys[c_touchStyleCount];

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
    std::string abbrevMilliseconds;
};

extern ControlsMenuWords_t g_controlsMenuWords;
