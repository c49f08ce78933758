/*
 * Turns SDL joysticks and game controllers into player input. The type opens the devices SDL
 * reports and owns their records in m_availableJoysticks, keyed by instance id; an
 * InputMethod_Joystick only borrows a record, and CloseJoystick clears that pointer before freeing
 * it. Poll lets an unused device join on a button press and finds or makes its profile,
 * SetProfile_Custom remembers the choice by GUID, and Update reads the device through the
 * profile's two key tables. m_controllerProfile decides whether keys mean SDL's controller layout
 * or raw joystick numbers.
 */
#include "control/input_joystick.h"
#include "control/controls_hooks.h"
#include "control/controls_platform.h"
#include "control/key_assignment.h"
#include "control/controls_strings.h"
#include "control/input_keyboard.h"

#include "IniProcessing/ini_processing.h"
#include "Logger/logger.h"
#include "globals/globals.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cctype>

namespace Controls
{

// 0 means that no modal screen runs, and a null hook counts as that.
static int gamePaused()
{
    return g_hooks.gamePaused ? g_hooks.gamePaused() : 0;
}

// ---- profile ----

static void clearKeys(KM_Key* keys, size_t n)
{
    // KM_Key() is the value this code uses for an unbound entry.
    for (size_t i = 0; i < n; i++)
        keys[i] = KM_Key();
}

// The fields go in the order value, id, type; a button has the value 1.
static KM_Key ctrlButton(SDL_GameControllerButton b)
{
    return {1, b, KM_Key::CtrlButton};
}

// dir picks the half of the axis, -1 or 1. SDL's stick Y axes grow downwards, so -1 on a Y axis
// means up.
static KM_Key ctrlAxis(SDL_GameControllerAxis a, int dir)
{
    return {dir, a, KM_Key::CtrlAxis};
}

// The standard controller bindings every mode starts from.
static void setStandardControllerKeys(InputMethodProfile_Joystick& p)
{
    using namespace PlayerControls;
    // All eight tables are emptied first, so setting a profile up again leaves no old binding
    // behind. Editor buttons, hotkeys and the second cursor bindings then stay unbound, as nothing
    // below sets them.
    clearKeys(p.m_keys, n_buttons);
    clearKeys(p.m_keys2, n_buttons);
    clearKeys(p.m_cursor_keys, CursorControls::n_buttons);
    clearKeys(p.m_cursor_keys2, CursorControls::n_buttons);
    clearKeys(p.m_editor_keys, EditorControls::n_buttons);
    clearKeys(p.m_editor_keys2, EditorControls::n_buttons);
    clearKeys(p.m_hotkeys, Hotkeys::n_buttons);
    clearKeys(p.m_hotkeys2, Hotkeys::n_buttons);

    p.m_keys[Up] = ctrlButton(SDL_CONTROLLER_BUTTON_DPAD_UP);
    p.m_keys[Down] = ctrlButton(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    p.m_keys[Left] = ctrlButton(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    p.m_keys[Right] = ctrlButton(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    // The left stick doubles the D-pad: Update accepts a button when either of its two bindings is
    // pressed.
    p.m_keys2[Up] = ctrlAxis(SDL_CONTROLLER_AXIS_LEFTY, -1);
    p.m_keys2[Down] = ctrlAxis(SDL_CONTROLLER_AXIS_LEFTY, 1);
    p.m_keys2[Left] = ctrlAxis(SDL_CONTROLLER_AXIS_LEFTX, -1);
    p.m_keys2[Right] = ctrlAxis(SDL_CONTROLLER_AXIS_LEFTX, 1);

    p.m_keys[Jump] = ctrlButton(SDL_CONTROLLER_BUTTON_A);
    p.m_keys[AltJump] = ctrlButton(SDL_CONTROLLER_BUTTON_B);
    p.m_keys[Run] = ctrlButton(SDL_CONTROLLER_BUTTON_X);
    p.m_keys[AltRun] = ctrlButton(SDL_CONTROLLER_BUTTON_Y);
    p.m_keys2[AltJump] = ctrlButton(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    p.m_keys2[AltRun] = ctrlButton(SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
    p.m_keys[Drop] = ctrlButton(SDL_CONTROLLER_BUTTON_BACK);
    p.m_keys[Start] = ctrlButton(SDL_CONTROLLER_BUTTON_START);

    p.m_cursor_keys[CursorControls::CursorUp] = ctrlAxis(SDL_CONTROLLER_AXIS_RIGHTY, -1);
    p.m_cursor_keys[CursorControls::CursorDown] = ctrlAxis(SDL_CONTROLLER_AXIS_RIGHTY, 1);
    p.m_cursor_keys[CursorControls::CursorLeft] = ctrlAxis(SDL_CONTROLLER_AXIS_RIGHTX, -1);
    p.m_cursor_keys[CursorControls::CursorRight] = ctrlAxis(SDL_CONTROLLER_AXIS_RIGHTX, 1);
    // SDL reports triggers as axes that run from 0 upwards, so only the positive direction is of
    // use.
    p.m_cursor_keys[CursorControls::Primary] = ctrlAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1);
    p.m_cursor_keys[CursorControls::Secondary] = ctrlAxis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 1);

    p.m_controllerProfile = true;
}

InputMethodProfile_Joystick::InputMethodProfile_Joystick()
{
    // A new profile is a controller profile with the standard keys. LoadConfig relies on this, as
    // bindings missing from the file keep these values.
    setStandardControllerKeys(*this);
}

// Starts from the standard keys and changes only the face buttons and, for one mode, the
// shoulders. In faces a row is a mode and the columns are Jump, AltJump, Run and AltRun: row 1
// puts Jump on B, AltJump on A, Run on Y and AltRun on X.
void InputMethodProfile_Joystick::InitAsController(InitAs mode)
{
    using namespace PlayerControls;
    static const char* const modeNames[] = {"Standard", "Alt", "Wii Remote", "Wii Remote + Nunchuk"};
    static const SDL_GameControllerButton faces[4][4] = {
        {SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_B, SDL_CONTROLLER_BUTTON_X, SDL_CONTROLLER_BUTTON_Y},
        {SDL_CONTROLLER_BUTTON_B, SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_Y, SDL_CONTROLLER_BUTTON_X},
        {SDL_CONTROLLER_BUTTON_X, SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_Y, SDL_CONTROLLER_BUTTON_B},
        {SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_X, SDL_CONTROLLER_BUTTON_B, SDL_CONTROLLER_BUTTON_Y},
    };

    // Keeps the index within the four rows of faces and modeNames, whatever value was passed.
    const int m = std::clamp(static_cast<int>(mode), 0, 3);
    setStandardControllerKeys(*this);

    m_keys[Jump] = ctrlButton(faces[m][0]);
    m_keys[AltJump] = ctrlButton(faces[m][1]);
    m_keys[Run] = ctrlButton(faces[m][2]);
    m_keys[AltRun] = ctrlButton(faces[m][3]);

    // Swaps the shoulders of the standard keys, where the right one is AltJump and the left one
    // AltRun.
    if (m == InitAs_WiiNunchuk)
    {
        m_keys2[AltJump] = ctrlButton(SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
        m_keys2[AltRun] = ctrlButton(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    }

    // Only ever switched on here; the other modes leave the profile's setting as it is.
    if (m == InitAs_Alt)
        m_altMenuControls = true;

    pLogDebug("Initializing controller with mode: [%s] controls and [%s] menus.", modeNames[m],
              m_altMenuControls ? "Alt" : "Standard");
}

// Sets up bindings for a device without a controller mapping, so the ids are raw SDL hat, axis and
// button numbers.
void InputMethodProfile_Joystick::InitAsJoystick()
{
    using namespace PlayerControls;
    setStandardControllerKeys(*this);
    // Must follow setStandardControllerKeys, which sets the flag to true. With the wrong flag,
    // SetProfile_Custom would refuse the profile for a plain joystick.
    m_controllerProfile = false;

    // Removes the controller keys the standard setup has just put in these two tables. m_keys
    // needs no clearing, because all ten of its entries are replaced below.
    clearKeys(m_keys2, n_buttons);
    clearKeys(m_cursor_keys, CursorControls::n_buttons);

    m_keys[Up] = {SDL_HAT_UP, 0, KM_Key::JoyHat};
    m_keys[Down] = {SDL_HAT_DOWN, 0, KM_Key::JoyHat};
    m_keys[Left] = {SDL_HAT_LEFT, 0, KM_Key::JoyHat};
    m_keys[Right] = {SDL_HAT_RIGHT, 0, KM_Key::JoyHat};
    m_keys2[Up] = {-1, 1, KM_Key::JoyAxis};
    m_keys2[Down] = {1, 1, KM_Key::JoyAxis};
    m_keys2[Left] = {-1, 0, KM_Key::JoyAxis};
    m_keys2[Right] = {1, 0, KM_Key::JoyAxis};

    // Indexed by i - Jump: Jump to AltRun take buttons 0 to 3, Drop 6 and Start 7. Buttons 4 and 5
    // are left for the second bindings of AltRun and AltJump.
    static const int buttons[6] = {0, 1, 2, 3, 6, 7};
    for (size_t i = Jump; i <= Start; i++)
        m_keys[i] = {1, buttons[i - Jump], KM_Key::JoyButton};
    m_keys2[AltJump] = {1, 5, KM_Key::JoyButton};
    m_keys2[AltRun] = {1, 4, KM_Key::JoyButton};

    m_cursor_keys[CursorControls::CursorUp] = {-1, 3, KM_Key::JoyAxis};
    m_cursor_keys[CursorControls::CursorDown] = {1, 3, KM_Key::JoyAxis};
    m_cursor_keys[CursorControls::CursorLeft] = {-1, 2, KM_Key::JoyAxis};
    m_cursor_keys[CursorControls::CursorRight] = {1, 2, KM_Key::JoyAxis};
    m_cursor_keys[CursorControls::Primary] = {1, 4, KM_Key::JoyAxis};
    m_cursor_keys[CursorControls::Secondary] = {1, 5, KM_Key::JoyAxis};
}

// Gives the first-binding table of a class, with ButtonCount(c) entries, or null for an unknown
// class. secondaryKeys must handle the same classes, since callers often test only one of the two.
KM_Key* InputMethodProfile_Joystick::primaryKeys(ControlsClass c)
{
    switch (c)
    {
    case ControlsClass::Player:
        return m_keys;
    case ControlsClass::Cursor:
        return m_cursor_keys;
    case ControlsClass::Editor:
        return m_editor_keys;
    case ControlsClass::Hotkey:
        return m_hotkeys;
    default:
        return nullptr;
    }
}

KM_Key* InputMethodProfile_Joystick::secondaryKeys(ControlsClass c)
{
    switch (c)
    {
    case ControlsClass::Player:
        return m_keys2;
    case ControlsClass::Cursor:
        return m_cursor_keys2;
    case ControlsClass::Editor:
        return m_editor_keys2;
    case ControlsClass::Hotkey:
        return m_hotkeys2;
    default:
        return nullptr;
    }
}

static bool isNoKey(const KM_Key& k)
{
    return k.type == KM_Key::NoControl;
}

// Looks at all open devices, not just the one of the player who is binding. A controller profile
// takes only controller keys and a plain one only raw joystick keys, because Update could not read
// the other kind through it.
KM_Key InputMethodProfile_Joystick::pollInput()
{
    auto* type = dynamic_cast<InputMethodType_Joystick*>(Type);
    if (!type)
        return KM_Key{0, 0, KM_Key::NoControl};
    return m_controllerProfile ? type->PollControllerKeyAll() : type->PollJoystickKeyAll();
}

// In simple mode the editor's buttons are taken from the player's, so the editor bindings cannot
// be changed then.
bool InputMethodProfile_Joystick::simpleEditorActive(ControlsClass c) const
{
    return c == ControlsClass::Editor && m_simpleEditor;
}

// True tells the caller that polling is over, false that it must call again. A bad index, an
// unknown class or the simple editor ends it at once with nothing changed; otherwise it lasts
// until takePress accepts a press, tracked through m_canPoll.
bool InputMethodProfile_Joystick::PollPrimaryButton(ControlsClass c, size_t i)
{
    KM_Key* keys = primaryKeys(c);
    KM_Key* keys2 = secondaryKeys(c);
    const size_t n = ButtonCount(c);
    if (!keys || i >= n || simpleEditorActive(c))
        return true;

    const KM_Key key = pollInput();
    if (!KeyAssignment::takePress(m_canPoll, key.type != KM_Key::NoControl))
        return false;
    KeyAssignment::assignPrimary(keys, keys2, n, i, key, KM_Key(), isNoKey);
    return true;
}

bool InputMethodProfile_Joystick::PollSecondaryButton(ControlsClass c, size_t i)
{
    KM_Key* keys = primaryKeys(c);
    KM_Key* keys2 = secondaryKeys(c);
    const size_t n = ButtonCount(c);
    if (!keys || i >= n || simpleEditorActive(c))
        return true;

    const KM_Key key = pollInput();
    if (!KeyAssignment::takePress(m_canPoll, key.type != KM_Key::NoControl))
        return false;
    KeyAssignment::assignSecondary(keys, keys2, n, i, key, KM_Key(), isNoKey);
    return true;
}

bool InputMethodProfile_Joystick::DeletePrimaryButton(ControlsClass c, size_t i)
{
    KM_Key* keys = primaryKeys(c);
    KM_Key* keys2 = secondaryKeys(c);
    if (!keys || i >= ButtonCount(c) || simpleEditorActive(c))
        return false;
    return KeyAssignment::deletePrimary(keys, keys2, i, c == ControlsClass::Player, KM_Key(), isNoKey);
}

// Returns true only when a binding was really removed; an entry that is already empty gives false.
// The first binding is not affected.
bool InputMethodProfile_Joystick::DeleteSecondaryButton(ControlsClass c, size_t i)
{
    KM_Key* keys2 = secondaryKeys(c);
    if (!keys2 || i >= ButtonCount(c) || simpleEditorActive(c) || keys2[i].type == KM_Key::NoControl)
        return false;

    keys2[i] = KM_Key();
    return true;
}

// In simple-editor mode the player buttons that act for an editor button.
static int simpleEditorSource(size_t i)
{
    // Must agree with what Update does in simple mode, where Run sets ModeSelect, AltJump
    // ModeErase, Drop SwitchScreens and Start TestPlay. -1 marks an editor button with no player
    // button behind it.
    switch (i)
    {
    case EditorControls::ModeSelect:
        return PlayerControls::Run;
    case EditorControls::ModeErase:
        return PlayerControls::AltJump;
    case EditorControls::SwitchScreens:
        return PlayerControls::Drop;
    case EditorControls::TestPlay:
        return PlayerControls::Start;
    default:
        return -1;
    }
}

std::string InputMethodProfile_Joystick::NamePrimaryButton(ControlsClass c, size_t i)
{
    if (simpleEditorActive(c))
    {
        // Shows the key that really acts in simple mode: for ModeSelect it is the name of the key
        // bound to Run.
        const int src = simpleEditorSource(i);
        return src < 0 ? g_controlsMenuWords.caseNone : nameButton(m_keys[src]);
    }

    KM_Key* keys = primaryKeys(c);
    if (!keys || i >= ButtonCount(c))
        return g_controlsMenuWords.caseNone;
    return nameButton(keys[i]);
}

// Unlike the first binding, a missing second one is given as an empty text and not as the "<None>"
// word.
std::string InputMethodProfile_Joystick::NameSecondaryButton(ControlsClass c, size_t i)
{
    if (simpleEditorActive(c))
    {
        const int src = simpleEditorSource(i);
        return src < 0 ? std::string() : nameButton(m_keys2[src]);
    }

    KM_Key* keys2 = secondaryKeys(c);
    if (!keys2 || i >= ButtonCount(c))
        return std::string();
    return nameButton(keys2[i]);
}

// Writes six keys per button. Jump becomes jump-type, jump-id and jump-val for the first binding,
// and jump2-type, jump2-id and jump2-val for the second.
void InputMethodProfile_Joystick::SaveConfig(IniProcessing* ctl)
{
    for (const ButtonSet_t& set : g_buttonSets)
    {
        KM_Key* keys = primaryKeys(set.c);
        KM_Key* keys2 = secondaryKeys(set.c);
        for (size_t i = 0; i < ButtonCount(set.c); i++)
        {
            const std::string name = set.name(i);
            ctl->setValue((name + "-type").c_str(), keys[i].type);
            ctl->setValue((name + "-id").c_str(), keys[i].id);
            ctl->setValue((name + "-val").c_str(), keys[i].val);
            ctl->setValue((name + "2-type").c_str(), keys2[i].type);
            ctl->setValue((name + "2-id").c_str(), keys2[i].id);
            ctl->setValue((name + "2-val").c_str(), keys2[i].val);
        }
    }
    // Stored the other way round: 1 means a plain joystick.
    ctl->setValue("old-joystick", m_controllerProfile ? 0 : 1);
    ctl->setValue("simple-editor", m_simpleEditor ? 1 : 0);
}

void InputMethodProfile_Joystick::LoadConfig(IniProcessing* ctl)
{
    for (const ButtonSet_t& set : g_buttonSets)
    {
        KM_Key* keys = primaryKeys(set.c);
        KM_Key* keys2 = secondaryKeys(set.c);
        for (size_t i = 0; i < ButtonCount(set.c); i++)
        {
            const std::string name = set.name(i);
            // The present value is also the default, so a key missing from the file leaves that
            // part of the binding as the constructor set it.
            ctl->read((name + "-type").c_str(), keys[i].type, keys[i].type);
            ctl->read((name + "-id").c_str(), keys[i].id, keys[i].id);
            ctl->read((name + "-val").c_str(), keys[i].val, keys[i].val);
            ctl->read((name + "2-type").c_str(), keys2[i].type, keys2[i].type);
            ctl->read((name + "2-id").c_str(), keys2[i].id, keys2[i].id);
            ctl->read((name + "2-val").c_str(), keys2[i].val, keys2[i].val);
        }
    }

    // A file without this key is taken as a controller profile, and one without simple-editor gets
    // the simple editor switched on.
    bool oldJoystick = false;
    ctl->read("old-joystick", oldJoystick, false);
    m_controllerProfile = !oldJoystick;
    ctl->read("simple-editor", m_simpleEditor, true);
}

// The only option of its own is the simple editor, index 0. As this type supports both rumble and
// power status, it is row 3 of the profile's options.
size_t InputMethodProfile_Joystick::GetOptionCount_Custom()
{
    return 1;
}

const char* InputMethodProfile_Joystick::GetOptionName_Custom(size_t i)
{
    return i == 0 ? g_controlsStrings.joystickSimpleEditor.c_str() : nullptr;
}

const char* InputMethodProfile_Joystick::GetOptionValue_Custom(size_t i)
{
    if (i != 0)
        return nullptr;
    return (m_simpleEditor ? g_controlsMenuWords.wordOn : g_controlsMenuWords.wordOff).c_str();
}

bool InputMethodProfile_Joystick::OptionChange_Custom(size_t i)
{
    if (i != 0)
        return false;
    m_simpleEditor = !m_simpleEditor;
    return true;
}

// An on/off option, so rotating left or right just toggles it.
bool InputMethodProfile_Joystick::OptionRotateLeft_Custom(size_t i)
{
    return OptionChange_Custom(i);
}

bool InputMethodProfile_Joystick::OptionRotateRight_Custom(size_t i)
{
    return OptionChange_Custom(i);
}

// ---- device ----

InputMethod_Joystick::~InputMethod_Joystick()
{
    // a dropped player must release everything before joining again
    if (m_devices)
        m_devices->can_poll = false;
}

// Returns false when the device can no longer be read. The player's buttons in c are overwritten,
// whereas cursor, editor and hotkey outputs are only added to outside simple mode, so what other
// devices have set there remains.
bool InputMethod_Joystick::Update(int player, Controls_t& c, CursorControls_t& m, EditorControls_t& e,
                                  std::array<int, Hotkeys::n_buttons>& h)
{
    auto* p = dynamic_cast<InputMethodProfile_Joystick*>(Profile);
    if (!p || !m_devices)
        return false;

    // Only the pointer is dropped. The record belongs to the type, which frees it in
    // CloseJoystick.
    if (!SDL_JoystickGetAttached(m_devices->joy))
    {
        m_devices = nullptr;
        return false;
    }

    // The controller layout is used only if the profile is made for it and the device has one;
    // otherwise all keys are read from the raw joystick.
    SDL_GameController* ctrl = (p->m_controllerProfile && m_devices->ctrl) ? m_devices->ctrl : nullptr;
    SDL_Joystick* joy = m_devices->joy;

    auto pressed = [&](const KM_Key& k)
    { return ctrl ? ctrlKeyPressed(ctrl, k) : joystickKeyPressed(joy, k); };
    auto analogue = [&](const KM_Key& k, double& amount, double d)
    {
        if (ctrl)
            ctrlKeyAnalogue(ctrl, k, amount, d);
        else
            joystickKeyAnalogue(joy, k, amount, d);
    };

    for (size_t i = 0; i < PlayerControls::n_buttons; i++)
        PlayerControls::GetButton(c, i) = pressed(p->m_keys[i]) || pressed(p->m_keys2[i]);

    auto held = [&](const KM_Key* keys, const KM_Key* keys2, size_t i)
    { return pressed(keys[i]) || pressed(keys2[i]); };

    if (held(p->m_cursor_keys, p->m_cursor_keys2, CursorControls::Primary))
        m.Primary = true;
    if (held(p->m_cursor_keys, p->m_cursor_keys2, CursorControls::Secondary))
        m.Secondary = true;
    if (held(p->m_cursor_keys, p->m_cursor_keys2, CursorControls::Tertiary))
        m.Tertiary = true;

    // The simple mapping holds only in the level editor with no modal screen open; elsewhere the
    // profile's own cursor and editor bindings apply.
    const bool simple = p->m_simpleEditor && LevelEditor && gamePaused() == 0;

    if (!simple)
    {
        // In the order of the EditorControls enum from FastScroll on, since i - FastScroll is the
        // index. The four scroll directions before it are read as analogue amounts further down.
        bool* editorButtons[] = {&e.FastScroll,  &e.ModeSelect,    &e.ModeErase, &e.PrevSection,
                                 &e.NextSection, &e.SwitchScreens, &e.TestPlay};
        for (size_t i = EditorControls::FastScroll; i < EditorControls::n_buttons; i++)
        {
            if (held(p->m_editor_keys, p->m_editor_keys2, i))
                *editorButtons[i - EditorControls::FastScroll] = true;
        }
    }

    for (size_t i = 0; i < Hotkeys::n_buttons; i++)
    {
        // Stores which player pressed the hotkey. Entries of hotkeys that are not held are left as
        // they were.
        if (held(p->m_hotkeys, p->m_hotkeys2, i))
            h[i] = player;
    }

    if (simple)
    {
        // Jump is the click here, so this replaces what the cursor bindings set above. The other
        // buttons cleared below have no player button in simple mode.
        m.Primary = c.Jump;
        m.Secondary = false;
        m.Tertiary = false;
        e.FastScroll = false;
        e.NextSection = false;
        e.PrevSection = false;
        // Added with |= so that a press already set by another device is kept.
        e.ModeSelect |= c.Run;
        e.ModeErase |= c.AltJump;
        e.SwitchScreens |= c.Drop;
        e.TestPlay |= c.Start;
    }

    // Index 0 to 3 is up, down, left, right, the order in which the player, cursor and editor
    // tables all begin.
    double cursor[4] = {0, 0, 0, 0};
    double scroll[4] = {0, 0, 0, 0};
    for (size_t d = 0; d < 4; d++)
    {
        if (simple)
        {
            // In simple mode the player's direction keys move the cursor and scroll stays 0, so
            // this device does not scroll the editor.
            analogue(p->m_keys[d], cursor[d], 0.5);
            analogue(p->m_keys2[d], cursor[d], 0.5);
        }
        else
        {
            analogue(p->m_cursor_keys[d], cursor[d], 1.0);
            analogue(p->m_cursor_keys2[d], cursor[d], 1.0);
            analogue(p->m_editor_keys[d], scroll[d], 1.0);
            analogue(p->m_editor_keys2[d], scroll[d], 1.0);
        }
    }

    // An amount of 0.5 adds 5 to the scroll of that direction.
    e.ScrollUp += scroll[0] * 10;
    e.ScrollDown += scroll[1] * 10;
    e.ScrollLeft += scroll[2] * 10;
    e.ScrollRight += scroll[3] * 10;

    // With no cursor input moveCursorBy is not called, so an idle stick does not disturb a cursor
    // that another device has placed.
    if (cursor[0] == 0 && cursor[1] == 0 && cursor[2] == 0 && cursor[3] == 0)
        return true;

    // Opposite directions cancel out: right 1.0 with left 0.25 moves by 16 * 0.75 = 12. Y grows
    // downwards, hence down minus up.
    moveCursorBy(m, e, 16 * (cursor[3] - cursor[2]), 16 * (cursor[1] - cursor[0]));
    return true;
}

// Tries the haptic device first and falls back to SDL's joystick rumble when there is none or it
// fails. A negative duration is refused, as it would become a huge unsigned one.
void InputMethod_Joystick::Rumble(int ms, float strength)
{
    if (!m_devices || ms < 0)
        return;

    if (m_devices->haptic)
    {
        pLogDebug("Trying to use SDL haptic rumble: %dms %f", ms, static_cast<double>(strength));
        if (SDL_HapticRumblePlay(m_devices->haptic, strength, static_cast<Uint32>(ms)) == 0)
            return;
    }

    pLogDebug("Trying to use SDL joystick rumble: %dms %f", ms, static_cast<double>(strength));
    // Scales the strength to 16 bits with rounding: 0.5 gives 32768. A strength of 1 gives 65535.5
    // and is held at 65535, since a larger value would not fit the Uint16.
    const double v = std::clamp(65535.0 * static_cast<double>(strength) + 0.5, 0.0, 65535.0);
    const Uint16 motor = static_cast<Uint16>(v);
    SDL_JoystickRumble(m_devices->joy, motor, motor, static_cast<Uint32>(ms));
}

// SDL reports coarse levels and no percentage, so each level gets a fixed fraction; LOW, for
// example, becomes discharging (2) at 0.3. No branch leaves power_status at -1, which GetStatus
// relies on.
XPower::StatusInfo joystickPowerStatus(SDL_JoystickPowerLevel level)
{
    XPower::StatusInfo s;
    switch (level)
    {
    case SDL_JOYSTICK_POWER_UNKNOWN:
        s.power_status = 0;
        s.info_percent = 1.0f;
        break;
    case SDL_JOYSTICK_POWER_EMPTY:
        s.power_status = 2;
        s.info_percent = 0.15f;
        break;
    case SDL_JOYSTICK_POWER_LOW:
        s.power_status = 2;
        s.info_percent = 0.3f;
        break;
    case SDL_JOYSTICK_POWER_MEDIUM:
        s.power_status = 2;
        s.info_percent = 0.6f;
        break;
    case SDL_JOYSTICK_POWER_FULL:
        s.power_status = 2;
        s.info_percent = 0.9f;
        break;
    case SDL_JOYSTICK_POWER_WIRED:
        s.power_status = 1;
        s.info_percent = 1.0f;
        break;
    case SDL_JOYSTICK_POWER_MAX:
        s.power_status = 4;
        s.info_percent = 1.0f;
        break;
    default:
        s.power_status = 2;
        s.info_percent = 1.0f;
        break;
    }
    return s;
}

// Asks SDL at most about once in ten seconds and gives the stored answer in between. After a check
// at tick 5000 the next one comes once the clock passes 15000.
XPower::StatusInfo InputMethod_Joystick::GetStatus()
{
    if (!m_devices)
        return XPower::StatusInfo();

    const int64_t now = Platform::ticks();
    // -1 can only be the initial value, so it means that nothing has been read yet.
    if (m_recentStatus.power_status == -1 || now - m_lastPowerCheck > 10000)
    {
        m_recentStatus = joystickPowerStatus(SDL_JoystickCurrentPowerLevel(m_devices->joy));
        m_lastPowerCheck = static_cast<int>(now);
    }

    return m_recentStatus;
}

// ---- type ----

InputMethodType_Joystick::InputMethodType_Joystick()
{
    // Name is also the config group, so it stays fixed. The translated text comes from LocalName.
    Name = "Joystick";

    // A subsystem already running is not started again, and one that fails is only logged;
    // construction goes on.
    if (!SDL_WasInit(SDL_INIT_JOYSTICK) && SDL_InitSubSystem(SDL_INIT_JOYSTICK) < 0)
        pLogWarning("Joystick: could not start the joystick subsystem: %s", SDL_GetError());
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER) && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) < 0)
        pLogWarning("Joystick: could not start the game controller subsystem: %s", SDL_GetError());
    if (!SDL_WasInit(SDL_INIT_HAPTIC) && SDL_InitSubSystem(SDL_INIT_HAPTIC) < 0)
        pLogDebug("Joystick: no haptic subsystem: %s", SDL_GetError());

    // With joystick events on, SDL refreshes the device state while events are pumped, so Update
    // can read it without calling SDL_JoystickUpdate.
    SDL_JoystickEventState(SDL_ENABLE);

    // Opens what is plugged in already. SDL may also report these devices as added, which is
    // harmless, because OpenJoystick ignores an id it already has.
    const int n = SDL_NumJoysticks();
    for (int i = 0; i < n; i++)
        OpenJoystick(i);
}

InputMethodType_Joystick::~InputMethodType_Joystick()
{
    // Closed in the reverse order of opening, as the haptic handle was made from the joystick.
    for (auto& entry : m_availableJoysticks)
    {
        JoystickDevices* d = entry.second;
        if (d->haptic)
            SDL_HapticClose(d->haptic);
        if (d->ctrl)
            SDL_GameControllerClose(d->ctrl);
        if (d->joy)
            SDL_JoystickClose(d->joy);
        delete d;
    }
    m_availableJoysticks.clear();
}

InputMethodProfile* InputMethodType_Joystick::AllocateProfile() noexcept
{
    // The method is noexcept, so running out of memory has to come back as null, which AddProfile
    // handles.
    return new (std::nothrow) InputMethodProfile_Joystick();
}

std::string InputMethodType_Joystick::LocalName() const
{
    return g_controlsStrings.typeGamepad;
}

bool InputMethodType_Joystick::TestProfileType(InputMethodProfile* profile)
{
    return dynamic_cast<InputMethodProfile_Joystick*>(profile) != nullptr;
}

bool InputMethodType_Joystick::RumbleSupported()
{
    return true;
}

bool InputMethodType_Joystick::PowerStatusSupported()
{
    return true;
}

void InputMethodType_Joystick::UpdateControlsPre() {}

void InputMethodType_Joystick::UpdateControlsPost() {}

static std::string describeKey(const KM_Key& k)
{
    static const char* const kinds[] = {
        "axis", "ball X", "ball Y", "hat", "button", "controller button", "controller axis"};
    // The type is used as an index into kinds, so the order of the names must follow the KM_Key
    // type values 0 to 6.
    const char* kind = (k.type >= 0 && k.type <= 6) ? kinds[k.type] : "none";
    return std::string(kind);
}

// device_index is just a position in SDL's present list and can shift when devices come and go, so
// the record is stored under the instance id, which stays the same while the device is connected.
void InputMethodType_Joystick::OpenJoystick(int device_index)
{
    pLogDebug("Opening joystick id %d...", device_index);

    SDL_Joystick* joy = SDL_JoystickOpen(device_index);
    if (!joy)
    {
        pLogDebug("  could not open.");
        return;
    }

    const int id = SDL_JoystickInstanceID(joy);
    if (m_availableJoysticks.count(id))
    {
        // an id already in the table keeps its record; give back the extra reference
        SDL_JoystickClose(joy);
        return;
    }

    char guid[64] = {};
    SDL_JoystickGetGUIDString(SDL_JoystickGetGUID(joy), guid, sizeof(guid));
    const char* name = SDL_JoystickName(joy);

    pLogDebug("  successfully opened!");
    pLogDebug("  Name: %s", name ? name : "");
    pLogDebug("  GUID: %s", guid);
    pLogDebug("  Number of Axes: %d", SDL_JoystickNumAxes(joy));
    pLogDebug("  Number of Buttons: %d", SDL_JoystickNumButtons(joy));
    pLogDebug("  Number of Balls: %d", SDL_JoystickNumBalls(joy));

    // Read for the log only; a key held now does not make the device join.
    KM_Key k;
    if (bindJoystickKey(joy, k))
        pLogDebug("  Button held: %s %d %d", describeKey(k).c_str(), k.id, k.val);
    else
        pLogDebug("  No buttons held");

    JoystickDevices* d = new (std::nothrow) JoystickDevices();
    if (!d)
    {
        pLogDebug("  could not allocate devices struct (out of memory).");
        SDL_JoystickClose(joy);
        return;
    }

    d->joy = joy;
    d->guid = guid;

    // ctrl stays null when the device is no game controller or cannot be opened as one. The rest
    // of the code then treats it as a plain joystick.
    if (SDL_IsGameController(device_index))
    {
        pLogDebug("  claims to be a game controller...");
        d->ctrl = SDL_GameControllerOpen(device_index);
        if (d->ctrl)
        {
            pLogDebug("    successfully opened game controller!");
            if (bindControllerKey(d->ctrl, k))
                pLogDebug("    Button held: %s", nameButton(k).c_str());
            else
                pLogDebug("    No buttons held");
        }
        else
            pLogDebug("    could not open.");
    }
    else
        pLogDebug("  is not a game controller.");

    if (SDL_JoystickIsHaptic(joy) == 1)
    {
        pLogDebug("  claims to support haptic...");
        d->haptic = SDL_HapticOpenFromJoystick(joy);
        if (!d->haptic)
            pLogDebug("    could not open haptic!");
        else if (!SDL_HapticRumbleSupported(d->haptic) || SDL_HapticRumbleInit(d->haptic) != 0)
        {
            pLogDebug("    could not init haptic rumble!");
            SDL_HapticClose(d->haptic);
            d->haptic = nullptr;
        }
        else
            pLogDebug("    successfully initialized haptic rumble!");
    }
    else
        pLogDebug("  does not support haptic.");

    pLogDebug("  received ID %d. adding to poll list!", id);
    // From here on the table owns the record, and Poll can offer the device to a player.
    m_availableJoysticks[id] = d;
}

bool InputMethodType_Joystick::CloseJoystick(int instance_id)
{
    pLogDebug("joystick with ID %d removed.", instance_id);

    auto it = m_availableJoysticks.find(instance_id);
    if (it == m_availableJoysticks.end())
    {
        pLogDebug("  could not find!");
        return false;
    }

    JoystickDevices* d = it->second;
    // Devices in use must let go of the record before it is deleted. Their next Update then finds
    // m_devices null and returns false.
    for (InputMethod* m : g_InputMethods)
    {
        auto* jm = dynamic_cast<InputMethod_Joystick*>(m);
        if (jm && jm->m_devices == d)
        {
            pLogDebug("  unset m_devices of InputMethod '%s' using Profile '%s'.", jm->Name.c_str(),
                      jm->Profile ? jm->Profile->Name.c_str() : "");
            jm->m_devices = nullptr;
        }
    }

    if (d->haptic)
        SDL_HapticClose(d->haptic);
    if (d->ctrl)
        SDL_GameControllerClose(d->ctrl);
    if (d->joy)
        SDL_JoystickClose(d->joy);
    delete d;
    m_availableJoysticks.erase(it);
    return true;
}

// SDL gives which two meanings: a device index when a joystick is added, an instance id when it is
// removed. The two calls take just those.
bool InputMethodType_Joystick::ConsumeEvent(const SDL_Event* ev)
{
    switch (ev->type)
    {
    case SDL_JOYDEVICEADDED:
        OpenJoystick(ev->jdevice.which);
        return true;
    case SDL_JOYDEVICEREMOVED:
        CloseJoystick(ev->jdevice.which);
        return true;
    default:
        return false;
    }
}

// Shortens a device name to at most 10 characters by cutting common words and dropping others.
// "USB Generic Controller" loses "USB", and the rest becomes "Gen" and "Con", giving "Gen Con".
std::string shortJoystickName(const std::string& raw)
{
    auto lower = [](std::string s)
    {
        for (char& ch : s)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        return s;
    };

    std::string out;
    size_t pos = 0;
    while (pos < raw.size())
    {
        // At the last word find gives npos, so the end becomes raw.size() and the next pos lies
        // past it, which ends the loop. Double spaces yield empty words, which are skipped.
        const size_t end = std::min(raw.find(' ', pos), raw.size());
        std::string word = raw.substr(pos, end - pos);
        pos = end + 1;
        if (word.empty())
            continue;

        const std::string w = lower(word);
        if (w == "generic" || w == "controller" || w == "joystick")
            word = word.substr(0, 3);
        else if (w == "nintendo" || w == "microsoft" || w == "sony")
            word = word.substr(0, 1);
        else if (w == "playstation")
            word = "PS";
        else if (w == "standard")
            word = "Std";
        else if (w == "usb" || w == "bluetooth" || w == "hid")
            continue;

        // out still has its trailing space, so the space between words counts towards the 10. The
        // first word is let through at any length and cut below: "Supercontroller" becomes
        // "Supercontr".
        if (!out.empty() && out.size() + word.size() > 10)
            break;
        out += word;
        out += ' ';
    }

    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    if (out.size() > 10)
        out.resize(10);
    // Happens when no word is left, as with an empty name or "USB HID".
    if (out.empty())
        out = "Joystick";
    return out;
}

// Compared as text with 16 characters from the middle of the GUID string, so entries must have
// that length and use lower case, as SDL writes it.
static const char* const s_alt_guids_16[] = {
    "7e05000006030000", "7e05000030030000", "7e05000006200000", "7e05000007200000",
    "7e05000008200000", "7e05000009200000", "7e05000017200000", "7e05000069200000",
    "d620000013a70000", "d620000011a70000", "4c69632050726f20",
};

// Picks the starting layout for a new controller profile. A GUID string that is not 32 characters
// long gets the standard one, which also makes the substr below valid.
InputMethodProfile_Joystick::InitAs controllerModeForGuid(const std::string& guid)
{
    if (guid.size() != 32)
        return InputMethodProfile_Joystick::InitAs_Standard;

    const std::string middle = guid.substr(8, 16);

    // kept: the alternative layout is tested first, so a remote whose vendor
    // and product are in its list takes the alternative layout
    if (guid == "050000005769696d6f74652028313800" ||
        std::find(std::begin(s_alt_guids_16), std::end(s_alt_guids_16), middle) != std::end(s_alt_guids_16))
        return InputMethodProfile_Joystick::InitAs_Alt;

    if (guid == "050000005769696d6f74652028303000" || guid == "050000007e0500000603000000060000")
        return InputMethodProfile_Joystick::InitAs_WiiRemote;

    if (guid == std::string(32, 'x'))
        return InputMethodProfile_Joystick::InitAs_WiiNunchuk;

    return InputMethodProfile_Joystick::InitAs_Standard;
}

// Gives null when nothing is stored under the key, so that Poll can try its next one.
InputMethodProfile* InputMethodType_Joystick::rememberedProfile(const std::string& key) const
{
    auto it = m_lastProfileByKey.find(key);
    return it == m_lastProfileByKey.end() ? nullptr : it->second;
}

// Lets at most one unused device join per call. The new method is returned with its device, type,
// name and profile set, or null when no device is joining.
InputMethod* InputMethodType_Joystick::Poll(const std::vector<InputMethod*>& active) noexcept
{
    JoystickDevices* joining = nullptr;

    for (auto& entry : m_availableJoysticks)
    {
        JoystickDevices* d = entry.second;
        const bool used = std::any_of(active.begin(), active.end(),
                                      [d](InputMethod* m)
                                      {
                                          auto* jm = dynamic_cast<InputMethod_Joystick*>(m);
                                          return jm && jm->m_devices == d;
                                      });
        if (used)
            continue;

        KM_Key k;
        const bool held = d->ctrl ? bindControllerKey(d->ctrl, k) : bindJoystickKey(d->joy, k);
        // A press counts only after the device was seen with nothing held. The destructor of a
        // dropped player's device clears can_poll, so a button still down does not rejoin at once:
        // it must be released, which sets the flag, and pressed again.
        if (!held)
            d->can_poll = true;
        else if (d->can_poll)
        {
            joining = d;
            break;
        }
    }

    if (!joining)
        return nullptr;

    InputMethod_Joystick* method = new (std::nothrow) InputMethod_Joystick();
    if (!method)
        return nullptr;

    method->m_devices = joining;
    method->Type = this;

    const char* rawName = SDL_JoystickName(joining->joy);
    const std::string raw = rawName ? rawName : "";
    method->Name = shortJoystickName(raw);
    pLogDebug("Shortened joystick name: raw name was [%s], short name is [%s]", raw.c_str(),
              method->Name.c_str());

    // The first free slot, or one past the end if all are taken. With slot 0 in use and slot 1
    // empty, the key below starts with "2-", the same form SetProfile_Custom stores.
    size_t slot = 0;
    while (slot < active.size() && active[slot])
        slot++;

    const std::string& guid = joining->guid;
    // Looks from the most to the least specific: this device in this slot, then this device in any
    // slot, then a device whose GUID has the same middle part.
    InputMethodProfile* profile = rememberedProfile(std::to_string(slot + 1) + "-" + guid);
    if (!profile)
        profile = rememberedProfile(guid);
    if (!profile && guid.size() == 32)
    {
        for (auto& entry : m_lastProfileByKey)
        {
            // A length of 32 picks the plain GUID keys. Those with a slot in front, such as "1-"
            // and the GUID, have 34 characters and would be compared at the wrong place.
            if (entry.first.size() == 32 && entry.first.compare(8, 16, guid, 8, 16) == 0)
            {
                profile = entry.second;
                break;
            }
        }
    }

    if (!profile && joining->ctrl)
    {
        auto* jp = dynamic_cast<InputMethodProfile_Joystick*>(AddProfile());
        if (jp)
        {
            jp->Name = method->Name;
            const auto mode = controllerModeForGuid(guid);
            switch (mode)
            {
            case InputMethodProfile_Joystick::InitAs_Alt:
                pLogInfo("New controller profile will use alt menu controls layout [Controller GUID: %s]",
                         guid.c_str());
                break;
            case InputMethodProfile_Joystick::InitAs_WiiRemote:
                pLogInfo("New controller profile will use Wii Remote controls layout [Controller GUID: %s]",
                         guid.c_str());
                break;
            case InputMethodProfile_Joystick::InitAs_WiiNunchuk:
                pLogInfo("New controller profile will use Wii Remote with Nunchuk controls layout "
                         "[Controller GUID: %s]",
                         guid.c_str());
                break;
            default:
                pLogDebug(
                    "New controller profile will use standard menu controls layout [Controller GUID: %s]",
                    guid.c_str());
                break;
            }
            // AddProfile has already given the profile the standard keys, so only the other modes
            // need setting up.
            if (mode != InputMethodProfile_Joystick::InitAs_Standard)
                jp->InitAsController(mode);
        }
        profile = jp;
    }
    else if (!profile)
    {
        // A device without a controller mapping needs a profile with raw joystick numbers, and
        // SetProfile_Custom refuses any other for it.
        profile = AddOldJoystickProfile();
        if (profile)
            profile->Name = method->Name;
    }

    // without a profile the slot binding refuses the device
    method->Profile = profile;
    return method;
}

// Also serves the type's menu option, where the profile keeps the numbered name set here; Poll
// replaces it with the device's name.
InputMethodProfile* InputMethodType_Joystick::AddOldJoystickProfile()
{
    auto* p = dynamic_cast<InputMethodProfile_Joystick*>(AddProfile());
    if (!p)
        return nullptr;

    p->InitAsJoystick();
    p->Name = g_controlsStrings.typeOldJoystick + " " + std::to_string(m_profiles.size());
    return p;
}

// The first device found with a key held wins. Controllers are read here as well, by their raw
// joystick numbers.
KM_Key InputMethodType_Joystick::PollJoystickKeyAll()
{
    KM_Key k;
    for (auto& entry : m_availableJoysticks)
    {
        if (bindJoystickKey(entry.second->joy, k))
            return k;
    }
    return KM_Key{0, 0, KM_Key::NoControl};
}

// Devices without a controller handle are skipped, as they have no controller keys to give.
KM_Key InputMethodType_Joystick::PollControllerKeyAll()
{
    KM_Key k;
    for (auto& entry : m_availableJoysticks)
    {
        if (entry.second->ctrl && bindControllerKey(entry.second->ctrl, k))
            return k;
    }
    return KM_Key{0, 0, KM_Key::NoControl};
}

// Called by SetProfile before it binds anything, so a false here leaves device and slot unchanged.
bool InputMethodType_Joystick::SetProfile_Custom(InputMethod* method, int slot, InputMethodProfile* profile,
                                                 const std::vector<InputMethod*>&)
{
    auto* jm = dynamic_cast<InputMethod_Joystick*>(method);
    auto* jp = dynamic_cast<InputMethodProfile_Joystick*>(profile);
    if (!jm || !jm->m_devices || !jp || slot < 0 || slot > 3)
        return false;

    // a controller profile needs a game controller, a plain-joystick profile a plain joystick
    if (jp->m_controllerProfile != (jm->m_devices->ctrl != nullptr))
        return false;

    // Stored twice: under slot and GUID, for a player who returns to the same slot, and under the
    // GUID alone, which holds the latest choice from any slot. Slot 0 is written as "1-".
    const std::string& guid = jm->m_devices->guid;
    m_lastProfileByKey[std::to_string(slot + 1) + "-" + guid] = profile;
    m_lastProfileByKey[guid] = profile;
    pLogDebug("Setting default controller for GUID '%s' and player %d to %s.", guid.c_str(), slot,
              profile->Name.c_str());
    return true;
}

// The map holds plain pointers and the caller frees the profile right after this, so each entry
// that points to it has to go. erase gives the next iterator, as the erased one is no longer
// valid.
bool InputMethodType_Joystick::DeleteProfile_Custom(InputMethodProfile* profile,
                                                    const std::vector<InputMethod*>&)
{
    for (auto it = m_lastProfileByKey.begin(); it != m_lastProfileByKey.end();)
    {
        if (it->second == profile)
        {
            pLogDebug("Unsetting default controller for GUID '%s'.", it->first.c_str());
            it = m_lastProfileByKey.erase(it);
        }
        else
            ++it;
    }
    return true;
}

// The single option is an action that makes a new plain-joystick profile, so it has a name but no
// value and cannot be rotated.
size_t InputMethodType_Joystick::GetOptionCount()
{
    return 1;
}

const char* InputMethodType_Joystick::GetOptionName(size_t i)
{
    return i == 0 ? g_controlsStrings.phraseNewProfOldJoy.c_str() : nullptr;
}

const char* InputMethodType_Joystick::GetOptionValue(size_t)
{
    return nullptr;
}

bool InputMethodType_Joystick::OptionChange(size_t i)
{
    return i == 0 && AddOldJoystickProfile() != nullptr;
}

bool InputMethodType_Joystick::OptionRotateLeft(size_t)
{
    return false;
}

bool InputMethodType_Joystick::OptionRotateRight(size_t)
{
    return false;
}

// sizeof counts the closing null character too, hence the - 1 wherever the prefix length of 13 is
// needed.
static const char c_lastProfilePrefix[] = "last-profile-";

void InputMethodType_Joystick::SaveConfig_Custom(IniProcessing* ctl)
{
    // The file was read before saving, so old entries would survive. One for a forgotten profile
    // would then point to whichever profile has that index now.
    for (const std::string& key : ctl->allKeys())
    {
        if (key.compare(0, sizeof(c_lastProfilePrefix) - 1, c_lastProfilePrefix) == 0)
            ctl->deleteKey(key);
    }

    for (auto& entry : m_lastProfileByKey)
    {
        // Stores the position in m_profiles, counted from 0, like the default-profile values. An
        // entry whose profile is not in the list is left out.
        auto it = std::find(m_profiles.begin(), m_profiles.end(), entry.second);
        if (it == m_profiles.end())
            continue;
        ctl->setValue((c_lastProfilePrefix + entry.first).c_str(), static_cast<int>(it - m_profiles.begin()));
    }
}

// Needs the profiles to be loaded already, which the type's LoadConfig ensures by calling this
// last. The indices count from the start of m_profiles, so they fit when the type was empty before
// loading, as Controls::LoadConfig arranges.
void InputMethodType_Joystick::LoadConfig_Custom(IniProcessing* ctl)
{
    for (const std::string& key : ctl->allKeys())
    {
        if (key.compare(0, sizeof(c_lastProfilePrefix) - 1, c_lastProfilePrefix) != 0)
            continue;

        int index = -1;
        ctl->read(key.c_str(), index, -1);
        // An index that fits no profile is dropped, and the device is then treated as one without
        // a remembered choice for that key.
        if (index < 0 || index >= static_cast<int>(m_profiles.size()))
            continue;

        const std::string deviceKey = key.substr(sizeof(c_lastProfilePrefix) - 1);
        InputMethodProfile* p = m_profiles[static_cast<size_t>(index)];
        m_lastProfileByKey[deviceKey] = p;
        pLogDebug("Set default profile for '%s' to '%s'.", deviceKey.c_str(), p->Name.c_str());
    }
}

} // namespace Controls
