/*
 * Holds the button name tables of the four control classes and fills the input code's display
 * texts with English. INI names are fixed and become keys in the config file, whereas the UI names
 * and the two global text structures are filled at run time by InitStrings and are empty before
 * it. Tables are tied to the button enums and touch arrays by position alone, so both sides must
 * change together. g_buttonSets joins each class to its INI names so that a profile can save and
 * load its bindings in one loop.
 */
#include "control/controls.h"
#include "control/controls_hooks.h"
#include "control/controls_strings.h"

ControlsStrings_t g_controlsStrings;
ControlsMenuWords_t g_controlsMenuWords;

// Entry i is the key for touchOption[i], so the order must match the touchOptions table in
// InitStrings: entry 0 belongs to "Layout Style", entry 10 to "Reset Layout".
const char* const c_touchOptionKeys[c_touchOptionCount] = {
    "menu.controls.touchscreen.option.layoutStyle",      "menu.controls.touchscreen.option.scaleFactor",
    "menu.controls.touchscreen.option.scaleDPad",        "menu.controls.touchscreen.option.scaleButtons",
    "menu.controls.touchscreen.option.sStartSpacing",    "menu.controls.touchscreen.option.OffsetDPadH",
    "menu.controls.touchscreen.option.OffsetDPadV",      "menu.controls.touchscreen.option.OffsetButtonsH",
    "menu.controls.touchscreen.option.OffsetButtonsV",   "menu.controls.touchscreen.option.OffsetSStart",
    "menu.controls.touchscreen.option.resetLayout",      "menu.controls.touchscreen.option.interfaceStyle",
    "menu.controls.touchscreen.option.feedbackStrength", "menu.controls.touchscreen.option.feedbackLength",
    "menu.controls.touchscreen.option.holdRun",          "menu.controls.touchscreen.option.showCodeButton"};

// Same order as touchLayouts in InitStrings; entry 2, for example, belongs to "Tiny (Old)".
const char* const c_touchLayoutKeys[c_touchLayoutCount] = {
    "menu.controls.touchscreen.layout.standard", "menu.controls.touchscreen.layout.tight",
    "menu.controls.touchscreen.layout.tinyOld",  "menu.controls.touchscreen.layout.phoneOld",
    "menu.controls.touchscreen.layout.longOld",  "menu.controls.touchscreen.layout.phabletOld",
    "menu.controls.touchscreen.layout.tabletOld"};

const char* const c_touchStyleKeys[c_touchStyleCount] = {"menu.controls.touchscreen.style.actions",
                                                         "menu.controls.touchscreen.style.ABXY",
                                                         "menu.controls.touchscreen.style.XODA"};

namespace Controls
{

namespace PlayerControls
{
// Joystick profiles build config keys from these, such as jump-type and jump2-type for the first
// and second binding of Jump. Renaming an entry makes bindings saved under the old name
// unreadable.
static const char* const s_iniNames[n_buttons] = {"up",      "down", "left",   "right", "jump",
                                                  "altjump", "run",  "altrun", "drop",  "start"};
std::string g_button_name_UI[n_buttons];

// Gives a reference, so a caller can loop over the buttons and write them by index. Any index from
// Start upwards lands on Start, so callers must stay below n_buttons.
bool& GetButton(Controls_t& c, size_t i)
{
    switch (i)
    {
    case Up:
        return c.Up;
    case Down:
        return c.Down;
    case Left:
        return c.Left;
    case Right:
        return c.Right;
    case Jump:
        return c.Jump;
    case AltJump:
        return c.AltJump;
    case Run:
        return c.Run;
    case AltRun:
        return c.AltRun;
    case Drop:
        return c.Drop;
    default:
        return c.Start;
    }
}

// A bad index gives the text "NULL" and not a null pointer, so the result can be put into a
// std::string.
const char* GetButtonName_INI(size_t i)
{
    return i < n_buttons ? s_iniNames[i] : "NULL";
}
} // namespace PlayerControls

namespace CursorControls
{
// A joystick profile writes all four classes into one group, so names must differ across the four
// tables. Without the prefix, cursor-up would share its keys with the player's up.
static const char* const s_iniNames[n_buttons] = {"cursor-up", "cursor-down", "cursor-left", "cursor-right",
                                                  "primary",   "secondary",   "tertiary"};
std::string g_button_name_UI[n_buttons];

const char* GetButtonName_INI(size_t i)
{
    return i < n_buttons ? s_iniNames[i] : "NULL";
}
} // namespace CursorControls

namespace EditorControls
{
// The four scroll directions come first, in the order up, down, left, right. The joystick code
// reads them as analogue amounts by index 0 to 3 and treats the rest as plain buttons.
static const char* const s_iniNames[n_buttons] = {
    "scroll-up",  "scroll-down",  "scroll-left",  "scroll-right",   "fast-scroll", "mode-select",
    "mode-erase", "prev-section", "next-section", "switch-screens", "test-play"};
std::string g_button_name_UI[n_buttons];

const char* GetButtonName_INI(size_t i)
{
    return i < n_buttons ? s_iniNames[i] : "NULL";
}
} // namespace EditorControls

namespace Hotkeys
{
static const char* const s_iniNames[n_buttons] = {"fullscreen", "screenshot",   "record-gif", "vanilla-cam",
                                                  "debug-info", "enter-cheats", "toggle-hud", "legacy-pause"};
std::string g_button_name_UI[n_buttons];

const char* GetButtonName_INI(size_t i)
{
    return i < n_buttons ? s_iniNames[i] : "NULL";
}
} // namespace Hotkeys

// An unknown class counts 0 buttons, so loops over it do nothing and checks such as i >=
// ButtonCount(c) refuse each index.
size_t ButtonCount(ControlsClass c)
{
    switch (c)
    {
    case ControlsClass::Player:
        return PlayerControls::n_buttons;
    case ControlsClass::Cursor:
        return CursorControls::n_buttons;
    case ControlsClass::Editor:
        return EditorControls::n_buttons;
    case ControlsClass::Hotkey:
        return Hotkeys::n_buttons;
    default:
        return 0;
    }
}

// Sets all the texts to English. Translations have to be applied afterwards, and a second call
// overwrites them.
void InitStrings()
{
    // Placed by enum order, like s_iniNames: index 5 is "Alt Jump" here and altjump there.
    static const char* const player[PlayerControls::n_buttons] = {
        "Up", "Down", "Left", "Right", "Jump", "Alt Jump", "Run", "Alt Run", "Drop Item", "Start"};
    static const char* const cursor[CursorControls::n_buttons] = {
        "Mouse Up", "Mouse Down", "Mouse Left", "Mouse Right", "Primary", "Secondary", "Tertiary"};
    static const char* const editor[EditorControls::n_buttons] = {
        "Scrl Up",    "Scrl Down", "Scrl Left", "Scrl Right", "Fast Scrl", "Mode Select",
        "Mode Erase", "Prev Sect", "Next Sect", "Show Pane",  "Test Play"};
    static const char* const hotkeys[Hotkeys::n_buttons] = {"Fullscreen",  "Screenshot", "Record GIF",
                                                            "Vanilla Cam", "Debug Info", "Enter Code",
                                                            "Toggle HUD",  "Old Pause"};

    // An array shorter than its count would end in null pointers, which must not be assigned to a
    // std::string, so a new button needs a text in its table.
    for (size_t i = 0; i < PlayerControls::n_buttons; i++)
        PlayerControls::g_button_name_UI[i] = player[i];
    for (size_t i = 0; i < CursorControls::n_buttons; i++)
        CursorControls::g_button_name_UI[i] = cursor[i];
    for (size_t i = 0; i < EditorControls::n_buttons; i++)
        EditorControls::g_button_name_UI[i] = editor[i];
    for (size_t i = 0; i < Hotkeys::n_buttons; i++)
        Hotkeys::g_button_name_UI[i] = hotkeys[i];

    g_controlsStrings.caseInvalid = "(Invalid)";
    g_controlsStrings.optionMaxPlayers = "Max Players";
    g_controlsStrings.typeKeyboard = "Keyboard";
    g_controlsStrings.optionTextEntryStyle = "Text Entry Style";
    g_controlsStrings.caseMouse = "(Mouse)";
    g_controlsStrings.typeGamepad = "Gamepad";
    g_controlsStrings.typeOldJoystick = "Old Joy";
    g_controlsStrings.phraseNewProfOldJoy = "New Profile for Old Joystick";
    g_controlsStrings.joystickSimpleEditor = "Simple Editor Controls";
    g_controlsStrings.typeTouchscreen = "Touchscreen";
    g_controlsStrings.caseTouch = "(Touch)";

    static const char* const touchOptions[c_touchOptionCount] = {
        "Layout Style",          "Scale Factor",      "Scale D-Pad",         "Scale Buttons",
        "S-Start Spacing",       "D-Pad Offset Left", "D-Pad Offset Bottom", "Buttons Offset Right",
        "Buttons Offset Bottom", "S-Start Offset",    "Reset Layout",        "Interface Style",
        "Feedback Strength",     "Feedback Length",   "Hold Run on Start",   "Show Code Button"};
    static const char* const touchLayouts[c_touchLayoutCount] = {
        "Standard", "Tight", "Tiny (Old)", "Phone (Old)", "Long (Old)", "Phablet (Old)", "Tablet (Old)"};
    static const char* const touchStyles[c_touchStyleCount] = {"Actions", "ABXY", "XODA"};
    for (size_t i = 0; i < c_touchOptionCount; i++)
        g_controlsStrings.touchOption[i] = touchOptions[i];
    for (size_t i = 0; i < c_touchLayoutCount; i++)
        g_controlsStrings.touchLayout[i] = touchLayouts[i];
    for (size_t i = 0; i < c_touchStyleCount; i++)
        g_controlsStrings.touchStyle[i] = touchStyles[i];

    g_controlsMenuWords.optionRumble = "Rumble";
    g_controlsMenuWords.optionBatteryStatus = "Battery Status";
    g_controlsMenuWords.optionAltMenuControls = "Alt Menu Controls";
    g_controlsMenuWords.wordOn = "On";
    g_controlsMenuWords.wordOff = "Off";
    g_controlsMenuWords.wordShow = "Show";
    g_controlsMenuWords.wordHide = "Hide";
    g_controlsMenuWords.caseNone = "<None>";
    g_controlsMenuWords.abbrevMilliseconds = "MS";
}

// Joystick profiles save and load by walking this list, so a class absent from it would lose its
// bindings. They use the key tables of each listed class without a null check, so primaryKeys and
// secondaryKeys must know each class named here.
const ButtonSet_t g_buttonSets[4] = {
    {ControlsClass::Player, PlayerControls::GetButtonName_INI},
    {ControlsClass::Cursor, CursorControls::GetButtonName_INI},
    {ControlsClass::Editor, EditorControls::GetButtonName_INI},
    {ControlsClass::Hotkey, Hotkeys::GetButtonName_INI},
};

} // namespace Controls
