/*
 * Turns the keyboard and mouse into player, cursor, editor, menu and hotkey input. Poll joins a
 * player when a held key belongs to a free profile, and Update then reads that profile's keys from
 * SDL's key array through held(). UpdateControlsPost adds the mouse and the fixed menu keys to the
 * shared controls, while ConsumeEvent handles text entry, double clicks and the wheel totals that
 * the other two spend. The type counts its joined devices, up in Poll and down in the device's
 * destructor. With direct text entry on and gamePaused() at 4, keys go to the text instead of the
 * controls.
 */
#include "control/input_keyboard.h"
#include "control/controls_hooks.h"
#include "control/controls_platform.h"
#include "control/key_assignment.h"
#include "control/controls_strings.h"

#include "IniProcessing/ini_processing.h"
#include "globals/globals.h"

#include <SDL2/SDL_events.h>
#include <SDL2/SDL_keyboard.h>
#include <SDL2/SDL_mouse.h>
#include <SDL2/SDL_version.h>

#include <algorithm>
#include <cmath>

namespace Controls
{

static int gamePaused()
{
    // Without a hook the state reads as 0, so the tests for 4 that mark text entry fail.
    return g_hooks.gamePaused ? g_hooks.gamePaused() : 0;
}

static void cheatCode(char c)
{
    if (g_hooks.cheatCode)
        g_hooks.cheatCode(c);
}

// Scancodes stand for key positions, not printed letters, so a binding stays in the same place on
// another keyboard layout. Plain ints let them share variables with -1, the mark for an unbound
// key.
enum : int
{
    key_A = SDL_SCANCODE_A,
    key_F = SDL_SCANCODE_F,
    key_Return = SDL_SCANCODE_RETURN,
    key_Escape = SDL_SCANCODE_ESCAPE,
    key_Space = SDL_SCANCODE_SPACE,
    key_Up = SDL_SCANCODE_UP,
    key_Down = SDL_SCANCODE_DOWN,
    key_Left = SDL_SCANCODE_LEFT,
    key_Right = SDL_SCANCODE_RIGHT,
    key_LCtrl = SDL_SCANCODE_LCTRL,
    key_RCtrl = SDL_SCANCODE_RCTRL,
    key_LAlt = SDL_SCANCODE_LALT,
    key_RAlt = SDL_SCANCODE_RALT,
    key_LShift = SDL_SCANCODE_LSHIFT,
    key_RShift = SDL_SCANCODE_RSHIFT,
};

// ---- profile ----

InputMethodProfile_Keyboard::InputMethodProfile_Keyboard()
{
    // The tables are indexed by button number, so their order must follow the button enums. An
    // entry of -1 leaves the button unbound.
    static const int player[PlayerControls::n_buttons] = {
        SDL_SCANCODE_UP, SDL_SCANCODE_DOWN, SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT,  SDL_SCANCODE_Z,
        SDL_SCANCODE_A,  SDL_SCANCODE_X,    SDL_SCANCODE_S,    SDL_SCANCODE_LSHIFT, SDL_SCANCODE_RETURN};
    static const int editor[EditorControls::n_buttons] = {
        SDL_SCANCODE_UP,     SDL_SCANCODE_DOWN,   SDL_SCANCODE_LEFT,  SDL_SCANCODE_RIGHT,
        SDL_SCANCODE_LSHIFT, SDL_SCANCODE_Z,      SDL_SCANCODE_X,     SDL_SCANCODE_A,
        SDL_SCANCODE_S,      SDL_SCANCODE_RSHIFT, SDL_SCANCODE_RETURN};
    static const int hotkeys[Hotkeys::n_buttons] = {
        SDL_SCANCODE_F7, SDL_SCANCODE_F12, SDL_SCANCODE_F11, -1, SDL_SCANCODE_F3, -1, SDL_SCANCODE_F1, -1};

    for (size_t i = 0; i < PlayerControls::n_buttons; i++)
    {
        m_keys[i] = player[i];
        m_keys2[i] = -1;
    }
    // Drop starts with both Shift keys, the left one coming from the table above.
    m_keys2[PlayerControls::Drop] = SDL_SCANCODE_RSHIFT;

    for (size_t i = 0; i < EditorControls::n_buttons; i++)
    {
        m_editor_keys[i] = editor[i];
        m_editor_keys2[i] = -1;
    }

    // The cursor has second keys alone, because the mouse takes the place of its primary ones.
    for (int& k : m_cursor_keys2)
        k = -1;

    for (size_t i = 0; i < Hotkeys::n_buttons; i++)
    {
        m_hotkeys[i] = hotkeys[i];
        m_hotkeys2[i] = -1;
    }
    m_hotkeys2[Hotkeys::Screenshot] = SDL_SCANCODE_F2;
}

// Up, Down, Left, Right on T, G, F, H; jump, alt jump, run and alt run on K,
// I, L and O (the first player's Z, A, X and S moved over); drop U; start P.
const int InputMethodProfile_Keyboard::c_secondPlayerKeys[PlayerControls::n_buttons] = {
    SDL_SCANCODE_T, SDL_SCANCODE_G, SDL_SCANCODE_F, SDL_SCANCODE_H, SDL_SCANCODE_K,
    SDL_SCANCODE_I, SDL_SCANCODE_L, SDL_SCANCODE_O, SDL_SCANCODE_U, SDL_SCANCODE_P};

// The second keys are cleared as well, or Right Shift would stay on Drop in both players'
// profiles. Editor, cursor and hotkey bindings keep the constructor's values.
void InputMethodProfile_Keyboard::useSecondPlayerKeys()
{
    for (size_t i = 0; i < PlayerControls::n_buttons; i++)
    {
        m_keys[i] = c_secondPlayerKeys[i];
        m_keys2[i] = -1;
    }
}

// The cursor set falls to the default and gives null, so callers must check the result before
// indexing it.
int* InputMethodProfile_Keyboard::primaryKeys(ControlsClass c)
{
    switch (c)
    {
    case ControlsClass::Player:
        return m_keys;
    case ControlsClass::Editor:
        return m_editor_keys;
    case ControlsClass::Hotkey:
        return m_hotkeys;
    default:
        return nullptr;
    }
}

// Unlike primaryKeys, this has an array for the cursor set too. SaveConfig and LoadConfig index
// the result unchecked, so a new button set needs a case here before it joins g_buttonSets.
int* InputMethodProfile_Keyboard::secondaryKeys(ControlsClass c)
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

// The key must be a real scancode: -1 would match any unbound button. Poll passes held keys, which
// start at 0.
bool InputMethodProfile_Keyboard::hasPlayerKey(int key) const
{
    for (size_t i = 0; i < PlayerControls::n_buttons; i++)
    {
        if (m_keys[i] == key || m_keys2[i] == key)
            return true;
    }
    return false;
}

static InputMethodType_Keyboard* keyboardType(InputMethodType* t)
{
    return dynamic_cast<InputMethodType_Keyboard*>(t);
}

static bool isNoKey(int k)
{
    return k == -1;
}

// False means no press has been taken yet and the caller should ask again. True ends the wait,
// also where there is nothing to bind: for the cursor, whose primary input is the mouse, and for a
// bad index or type.
bool InputMethodProfile_Keyboard::PollPrimaryButton(ControlsClass c, size_t i)
{
    if (c == ControlsClass::Cursor)
        return true;

    int* keys = primaryKeys(c);
    int* keys2 = secondaryKeys(c);
    const size_t n = ButtonCount(c);
    InputMethodType_Keyboard* type = keyboardType(Type);
    if (!keys || !type || i >= n)
        return true;

    const int key = type->lowestHeldKey();
    // lowestHeldKey gives -1 with nothing down, so the comparison tells takePress whether a key is
    // held. Until takePress agrees, the bindings stay as they are.
    if (!KeyAssignment::takePress(m_canPoll, key >= 0))
        return false;
    KeyAssignment::assignPrimary(keys, keys2, n, i, key, -1, isNoKey);
    return true;
}

bool InputMethodProfile_Keyboard::PollSecondaryButton(ControlsClass c, size_t i)
{
    int* keys = primaryKeys(c);
    int* keys2 = secondaryKeys(c);
    const size_t n = ButtonCount(c);
    InputMethodType_Keyboard* type = keyboardType(Type);
    if (!keys2 || !type || i >= n)
        return true;

    const int key = type->lowestHeldKey();
    if (!KeyAssignment::takePress(m_canPoll, key >= 0))
        return false;
    // the cursor set has only second keys: `keys` is null there
    KeyAssignment::assignSecondary(keys, keys2, n, i, key, -1, isNoKey);
    return true;
}

// The cursor set has no primary keys to delete, so it ends at the null check with false.
bool InputMethodProfile_Keyboard::DeletePrimaryButton(ControlsClass c, size_t i)
{
    int* keys = primaryKeys(c);
    int* keys2 = secondaryKeys(c);
    if (!keys || i >= ButtonCount(c))
        return false;
    return KeyAssignment::deletePrimary(keys, keys2, i, c == ControlsClass::Player, -1, isNoKey);
}

// False also covers a slot that is already empty, so true means that a binding was really removed.
bool InputMethodProfile_Keyboard::DeleteSecondaryButton(ControlsClass c, size_t i)
{
    int* keys2 = secondaryKeys(c);
    if (!keys2 || i >= ButtonCount(c) || keys2[i] == -1)
        return false;

    keys2[i] = -1;
    return true;
}

std::string InputMethodProfile_Keyboard::NamePrimaryButton(ControlsClass c, size_t i)
{
    if (c == ControlsClass::Cursor)
        return g_controlsStrings.caseMouse;

    int* keys = primaryKeys(c);
    if (!keys || i >= ButtonCount(c) || keys[i] < 0)
        return g_controlsMenuWords.caseNone;

    return SDL_GetScancodeName(static_cast<SDL_Scancode>(keys[i]));
}

// An unbound second key gives an empty string, whereas NamePrimaryButton gives the word for none.
std::string InputMethodProfile_Keyboard::NameSecondaryButton(ControlsClass c, size_t i)
{
    int* keys2 = secondaryKeys(c);
    if (!keys2 || i >= ButtonCount(c) || keys2[i] < 0)
        return std::string();

    return SDL_GetScancodeName(static_cast<SDL_Scancode>(keys2[i]));
}

// Each second key is stored under the button's name with "2" appended. The cursor set writes these
// entries alone, having no primary keys.
void InputMethodProfile_Keyboard::SaveConfig(IniProcessing* ctl)
{
    for (const ButtonSet_t& set : g_buttonSets)
    {
        int* keys = primaryKeys(set.c);
        int* keys2 = secondaryKeys(set.c);
        for (size_t i = 0; i < ButtonCount(set.c); i++)
        {
            const std::string name = set.name(i);
            if (keys)
                ctl->setValue(name.c_str(), keys[i]);
            ctl->setValue((name + "2").c_str(), keys2[i]);
        }
    }
}

void InputMethodProfile_Keyboard::LoadConfig(IniProcessing* ctl)
{
    for (const ButtonSet_t& set : g_buttonSets)
    {
        int* keys = primaryKeys(set.c);
        int* keys2 = secondaryKeys(set.c);
        for (size_t i = 0; i < ButtonCount(set.c); i++)
        {
            const std::string name = set.name(i);
            // The current key doubles as the default, so an entry absent from the file leaves the
            // binding unchanged.
            if (keys)
                ctl->read(name.c_str(), keys[i], keys[i]);

            // The primary key has to be read first, since this default depends on it. If the file
            // puts Drop on U and has no second entry, the second key becomes -1; with Drop still
            // on Left Shift, it keeps its current value.
            int def2 = keys2[i];
            // a changed Drop key does not keep Right Shift as its second key
            if (set.c == ControlsClass::Player && i == PlayerControls::Drop && keys[i] != key_LShift)
                def2 = -1;
            ctl->read((name + "2").c_str(), keys2[i], def2);
        }
    }
}

// ---- device ----

InputMethod_Keyboard::~InputMethod_Keyboard()
{
    // Poll compares this count with the one it last saw to notice that a keyboard player has left.
    // The type must therefore outlive its devices.
    InputMethodType_Keyboard* type = keyboardType(Type);
    if (type)
        type->m_numKeyboards--;
}

XPower::StatusInfo InputMethod_Keyboard::GetStatus()
{
    return Platform::devicePowerStatus();
}

// Moves the cursor and clamps it to the screen; in the editor, without MagicHand, the part beyond
// the edge becomes scrolling. At a width of 800, moving from 790 by 16 reaches 806: ScrollRight
// grows by 7 and X ends at 799.
void moveCursorBy(CursorControls_t& m, EditorControls_t& e, double dx, double dy)
{
    const bool edgeScroll = LevelEditor && !MagicHand;
    const double w = Platform::targetW();
    const double h = Platform::targetH();

    // A negative coordinate means the cursor is off the screen, as when UpdateControlsPost parks
    // it at -4000. It starts again from the middle, and this must precede the move, or a small
    // step would just be clamped to the edge.
    if (m.X < 0)
        m.X = static_cast<int>(w) / 2;
    if (m.Y < 0)
        m.Y = static_cast<int>(h) / 2;

    m.X += dx;
    m.Y += dy;

    if (m.X < 0)
    {
        if (edgeScroll)
            e.ScrollLeft += -m.X;
        m.X = 0;
    }
    else if (m.X > w - 1)
    {
        if (edgeScroll)
            e.ScrollRight += m.X - (w - 1);
        m.X = w - 1;
    }

    if (m.Y < 0)
    {
        if (edgeScroll)
            e.ScrollUp += -m.Y;
        m.Y = 0;
    }
    else if (m.Y > h - 1)
    {
        if (edgeScroll)
            e.ScrollDown += m.Y - (h - 1);
        m.Y = h - 1;
    }

    m.Move = true;
}

// Returns false when the type or the profile is missing or not a keyboard one, which includes a
// device that Poll made without a profile.
bool InputMethod_Keyboard::Update(int player, Controls_t& c, CursorControls_t& m, EditorControls_t& e,
                                  std::array<int, Hotkeys::n_buttons>& h)
{
    InputMethodType_Keyboard* t = keyboardType(Type);
    InputMethodProfile_Keyboard* p = dynamic_cast<InputMethodProfile_Keyboard*>(Profile);
    if (!t || !p)
        return false;

    // The typed keys belong to the text, so no button is read from them, yet the device still
    // reports success.
    if (t->m_directText && gamePaused() == 4)
        return true;

    // One wheel unit scrolls by 32, and fractions count: an m_scrollY of -1.5 adds 48 to ScrollUp.
    if (t->m_scrollX < 0)
        e.ScrollLeft += 32 * -t->m_scrollX;
    else if (t->m_scrollX > 0)
        e.ScrollRight += 32 * t->m_scrollX;
    if (t->m_scrollY < 0)
        e.ScrollUp += 32 * -t->m_scrollY;
    else if (t->m_scrollY > 0)
        e.ScrollDown += 32 * t->m_scrollY;
    // The totals live in the type, which all keyboard devices share, so the first device updated
    // spends them and later ones do not scroll again.
    t->m_scrollX = 0.0f;
    t->m_scrollY = 0.0f;

    // Alt or Ctrl with F or Return are the full-screen shortcuts, not buttons
    const bool chord = t->held(key_LAlt) || t->held(key_RAlt) || t->held(key_LCtrl) || t->held(key_RCtrl);
    // Unbound keys read as up. Of the bound keys, the chord hides just F and Return, so Ctrl or
    // Alt can itself be a button and be held together with other keys.
    auto down = [&](int key)
    { return key >= 0 && !(chord && (key == key_F || key == key_Return)) && t->held(key); };

    // Player buttons are assigned, so releasing a key clears them. The cursor, editor and hotkey
    // results below are only set or added to, which keeps what other devices wrote; clearing them
    // is left to the caller.
    for (size_t i = 0; i < PlayerControls::n_buttons; i++)
        PlayerControls::GetButton(c, i) = down(p->m_keys[i]) || down(p->m_keys2[i]);

    if (down(p->m_cursor_keys2[CursorControls::Primary]))
        m.Primary = true;
    if (down(p->m_cursor_keys2[CursorControls::Secondary]))
        m.Secondary = true;
    if (down(p->m_cursor_keys2[CursorControls::Tertiary]))
        m.Tertiary = true;

    // The order must match the EditorControls enum from FastScroll on, since the loop turns the
    // enum value into an index here.
    bool* editorButtons[] = {&e.FastScroll,  &e.ModeSelect,    &e.ModeErase, &e.PrevSection,
                             &e.NextSection, &e.SwitchScreens, &e.TestPlay};
    for (size_t i = EditorControls::FastScroll; i < EditorControls::n_buttons; i++)
    {
        if (down(p->m_editor_keys[i]) || down(p->m_editor_keys2[i]))
            *editorButtons[i - EditorControls::FastScroll] = true;
    }

    for (size_t i = 0; i < Hotkeys::n_buttons; i++)
    {
        // The slot receives the number of the player who pressed the key, not a flag, and player 0
        // is a valid value.
        if (down(p->m_hotkeys[i]) || down(p->m_hotkeys2[i]))
            h[i] = player;
    }

    // The first four editor buttons are the scroll directions, in this order. Holding both keys of
    // one direction still adds 10 once per update.
    double* scroll[] = {&e.ScrollUp, &e.ScrollDown, &e.ScrollLeft, &e.ScrollRight};
    for (size_t i = 0; i < 4; i++)
    {
        if (down(p->m_editor_keys[i]) || down(p->m_editor_keys2[i]))
            *scroll[i] += 10;
    }

    const bool cu = down(p->m_cursor_keys2[CursorControls::CursorUp]);
    const bool cd = down(p->m_cursor_keys2[CursorControls::CursorDown]);
    const bool cl = down(p->m_cursor_keys2[CursorControls::CursorLeft]);
    const bool cr = down(p->m_cursor_keys2[CursorControls::CursorRight]);
    // Opposite keys cancel out to a step of 0, but the call still marks the cursor as moved and
    // brings it back if it was off the screen.
    if (cu || cd || cl || cr)
        moveCursorBy(m, e, (cr ? 16 : 0) - (cl ? 16 : 0), (cd ? 16 : 0) - (cu ? 16 : 0));

    return true;
}

// ---- type ----

InputMethodType_Keyboard::InputMethodType_Keyboard()
{
    Name = "Keyboard";
    LegacyName = "keyboard";
    // The array belongs to SDL, which keeps it for the life of the program and updates it as
    // events are pumped. It must not be freed, and later reads need no new call.
    m_keyboardState = SDL_GetKeyboardState(&m_keyboardStateSize);
}

// The array is not copied, so it must stay alive, with at least size entries, for as long as this
// type reads keys.
void InputMethodType_Keyboard::setKeyboardStateForTesting(const uint8_t* state, int size)
{
    m_keyboardState = state;
    m_keyboardStateSize = size;
}

// Accepts any int. The range test matters because bindings loaded from the configuration are not
// checked there.
bool InputMethodType_Keyboard::held(int key) const
{
    return m_keyboardState && key >= 0 && key < m_keyboardStateSize && m_keyboardState[key];
}

// With several keys down the lowest scancode wins: A (4) is returned before Z (29), whichever was
// pressed first.
int InputMethodType_Keyboard::lowestHeldKey() const
{
    for (int k = 0; k < m_keyboardStateSize; k++)
    {
        if (held(k))
            return k;
    }
    return -1;
}

// Being noexcept, this has to report a failed allocation as null; a throwing new would end the
// program.
InputMethodProfile* InputMethodType_Keyboard::AllocateProfile() noexcept
{
    auto* p = new (std::nothrow) InputMethodProfile_Keyboard();
    // the type's second profile is the second player's: with the first
    // profile's keys it could never be joined from the same keyboard
    if (p && m_profiles.size() == 1)
        p->useSecondPlayerKeys();
    return p;
}

std::string InputMethodType_Keyboard::LocalName() const
{
    return g_controlsStrings.typeKeyboard;
}

bool InputMethodType_Keyboard::TestProfileType(InputMethodProfile* profile)
{
    return dynamic_cast<InputMethodProfile_Keyboard*>(profile) != nullptr;
}

bool InputMethodType_Keyboard::RumbleSupported()
{
    return false;
}

// held() reads SDL's live array, so there is nothing to refresh before the devices are updated.
void InputMethodType_Keyboard::UpdateControlsPre() {}

// Looks through the held keys for one that may bring in a new player and returns a new device for
// it, or null if nobody joins.
InputMethod* InputMethodType_Keyboard::Poll(const std::vector<InputMethod*>& active) noexcept
{
    if (m_numKeyboards != m_lastNumKeyboards)
    {
        // A keyboard player has left since the last poll. Resetting the latch keeps a key still
        // held from that moment from joining again at once.
        if (m_numKeyboards < m_lastNumKeyboards)
            m_canPoll = false;
        m_lastNumKeyboards = m_numKeyboards;
    }

    if (m_numKeyboards >= m_maxKeyboards)
    {
        m_canPoll = false;
        return nullptr;
    }

    // The active list can hold empty slots and devices of other types, so just the keyboard
    // profiles are collected.
    std::vector<InputMethodProfile_Keyboard*> inUse;
    for (InputMethod* m : active)
    {
        if (!m)
            continue;
        auto* p = dynamic_cast<InputMethodProfile_Keyboard*>(m->Profile);
        if (p)
            inUse.push_back(p);
    }

    // A key that a joined player already uses must not bring in another one. Editor keys count
    // only while editing; otherwise they would block keys that do nothing in play.
    auto boundInUse = [&](int key)
    {
        for (InputMethodProfile_Keyboard* p : inUse)
        {
            for (size_t i = 0; i < PlayerControls::n_buttons; i++)
                if (p->m_keys[i] == key || p->m_keys2[i] == key)
                    return true;
            if (LevelEditor)
            {
                for (size_t i = 0; i < EditorControls::n_buttons; i++)
                    if (p->m_editor_keys[i] == key || p->m_editor_keys2[i] == key)
                        return true;
            }
            for (size_t i = 0; i < CursorControls::n_buttons; i++)
                if (p->m_cursor_keys2[i] == key)
                    return true;
            for (size_t i = 0; i < Hotkeys::n_buttons; i++)
                if (p->m_hotkeys[i] == key || p->m_hotkeys2[i] == key)
                    return true;
        }
        return false;
    };

    // The first empty slot is the one the new player is expected to fill. With no gap it equals
    // active.size(), which may be 4 or more, hence the bound check on the default profiles below.
    size_t slot = 0;
    while (slot < active.size() && active[slot])
        slot++;

    bool accepted = false;
    InputMethodProfile* chosen = nullptr;
    // a key of the second player's defaults while the type has only the first
    // profile: the second profile is made for the player who pressed it
    bool makeSecond = false;

    for (int key = 0; key < m_keyboardStateSize && !accepted; key++)
    {
        if (!held(key))
            continue;
        // These keys serve the menus and window shortcuts, so they do not join a player even if a
        // profile binds them.
        if (key == key_Escape || key == key_LCtrl || key == key_LAlt || key == key_RCtrl || key == key_RAlt)
            continue;
        if (boundInUse(key))
            continue;

        // Without profiles there is nothing to match, so any remaining key joins. The device then
        // starts with a null Profile, and Update returns false until it is given one.
        if (m_profiles.empty())
        {
            accepted = true;
            break;
        }

        std::vector<InputMethodProfile*> candidates;
        // The slot's default profile goes first so that it wins when several profiles bind the
        // same key.
        if (slot < 4 && m_defaultProfiles[slot])
            candidates.push_back(m_defaultProfiles[slot]);
        candidates.insert(candidates.end(), m_profiles.begin(), m_profiles.end());

        for (InputMethodProfile* cand : candidates)
        {
            auto* kp = dynamic_cast<InputMethodProfile_Keyboard*>(cand);
            if (kp && kp->hasPlayerKey(key))
            {
                chosen = cand;
                accepted = true;
                break;
            }
        }
        // With just the arrow-key profile present, T matches no candidate but is in the second
        // player's table, so it joins with a new profile. A key in neither place is passed over
        // and the scan goes on.
        if (!accepted && m_profiles.size() == 1 &&
            std::find(std::begin(InputMethodProfile_Keyboard::c_secondPlayerKeys),
                      std::end(InputMethodProfile_Keyboard::c_secondPlayerKeys),
                      key) != std::end(InputMethodProfile_Keyboard::c_secondPlayerKeys))
        {
            accepted = true;
            makeSecond = true;
        }
    }

    // This runs whether or not a key was accepted, so the latch also learns of polls without a
    // press. The second profile is made after it, so a press that is turned away leaves no extra
    // profile behind.
    if (!KeyAssignment::takePress(m_canPoll, accepted))
        return nullptr;
    if (makeSecond)
    {
        chosen = AddProfile();
        if (!chosen)
            return nullptr;
    }

    InputMethod_Keyboard* method = new (std::nothrow) InputMethod_Keyboard();
    if (!method)
        return nullptr;

    method->Name = LocalName();
    method->Type = this;
    method->Profile = chosen;
    // The destructor takes this back, so the count holds only if devices are created here.
    m_numKeyboards++;
    return method;
}

// Slots run from 0 to 3. A device may be given the profile it already has, since it is left out of
// the search for other users.
bool InputMethodType_Keyboard::SetProfile_Custom(InputMethod* method, int slot, InputMethodProfile* profile,
                                                 const std::vector<InputMethod*>& active)
{
    if (!method || !profile || slot < 0 || slot > 3)
        return false;

    // one keyboard profile is never shared by two players
    for (InputMethod* m : active)
    {
        if (m && m != method && m->Profile == profile)
            return false;
    }

    // The key used to choose the profile may still be down and must not count as the next press.
    m_canPoll = false;
    return true;
}

// Tells whether a joined player has bound this key, in which case its built-in menu meaning gives
// way to the binding. With exceptStart, a key bound to Start does not count, so Return on Start is
// cancelled without the flag and kept with it.
bool InputMethodType_Keyboard::fixedKeyCancelled(int key, bool exceptStart) const
{
    // no player reads the keys while editing: Return and the rest stay the
    // keys of the editor's boxes
    if (LevelEditor)
        return false;
    for (InputMethod* m : g_InputMethods)
    {
        if (!m)
            continue;
        auto* p = dynamic_cast<InputMethodProfile_Keyboard*>(m->Profile);
        if (!p)
            continue;
        for (size_t i = 0; i < PlayerControls::n_buttons; i++)
        {
            if (exceptStart && i == PlayerControls::Start)
                continue;
            if (p->m_keys[i] == key || p->m_keys2[i] == key)
                return true;
        }
    }
    return false;
}

void InputMethodType_Keyboard::UpdateControlsPost()
{
    // While touch drives the mouse and the touchscreen controls are shown, the mouse must not move
    // the shared cursor or press its buttons.
    if (!(m_touchMouse && g_renderTouchscreen))
    {
        // SDL gives null here when the pointer is outside the program's windows.
        if (SDL_GetMouseFocus())
        {
            int x = 0, y = 0;
            const uint32_t buttons = SDL_GetMouseState(&x, &y);
            const bool moved = x != m_lastMouseX || y != m_lastMouseY;
            m_lastMouseX = x;
            m_lastMouseY = y;

            int mx = 0, my = 0;
            Platform::mapToScreen(x, y, &mx, &my);
            // The mapped position can change while the mouse is still, for example when the window
            // is resized. The cursor then follows without being marked as moved. An unchanged
            // position is not written, so a still mouse does not override a cursor moved by
            // another device.
            if (mx != m_lastMappedX || my != m_lastMappedY)
            {
                SharedCursor.X = mx;
                SharedCursor.Y = my;
                if (moved)
                    SharedCursor.Move = true;
                m_lastMappedX = mx;
                m_lastMappedY = my;
            }

            if (buttons & SDL_BUTTON(SDL_BUTTON_LEFT))
                SharedCursor.Primary = true;
            if (buttons & SDL_BUTTON(SDL_BUTTON_RIGHT))
                SharedCursor.Secondary = true;
            if (buttons & SDL_BUTTON(SDL_BUTTON_MIDDLE))
                SharedCursor.Tertiary = true;
        }
        else if (Platform::hasWindowInputFocus() && !SharedCursor.Move &&
                 (SharedCursor.X >= 0 || SharedCursor.Y >= 0))
        {
            // the pointer left the window: so does the cursor
            SharedCursor.Move = true;
            // The branch requires a coordinate of 0 or more, so parking happens once and does not
            // set Move on each update. moveCursorBy recentres from such a negative position.
            SharedCursor.X = -4000;
            SharedCursor.Y = -4000;
        }
    }

    // One tick is spent per update, so a quick turn of three notches gives three updates with
    // ScrollDown set instead of one.
    if (m_wheelTicks > 0)
    {
        m_wheelTicks--;
        SharedCursor.ScrollDown = true;
    }
    else if (m_wheelTicks < 0)
    {
        m_wheelTicks++;
        SharedCursor.ScrollUp = true;
    }

    // Typed keys must not steer the menus, and resetting the latch keeps the last one from joining
    // a player when the text entry ends.
    if (m_directText && gamePaused() == 4)
    {
        m_canPoll = false;
        return;
    }

    auto fixed = [&](int key) { return held(key) && !fixedKeyCancelled(key, false); };
    const bool alt = held(key_LAlt) || held(key_RAlt);
    // Going back and pausing use different tests. With Escape bound to Start, escBack stays true
    // so that menus can still be left, while escPause is false because the Start button already
    // answers.
    const bool escBack = held(key_Escape) && !fixedKeyCancelled(key_Escape, true);
    const bool escPause = fixed(key_Escape);
    const bool ret = fixed(key_Return);
    const bool space = fixed(key_Space);

    // These are merged with or, so a key that is up does not clear what another device has set.
    SharedControls.MenuUp |= fixed(key_Up);
    SharedControls.MenuDown |= fixed(key_Down);
    SharedControls.MenuLeft |= fixed(key_Left);
    SharedControls.MenuRight |= fixed(key_Right);
    SharedControls.Pause |= escPause && !alt;
    SharedControls.QuitCredits |= space || (ret && !alt) || (escBack && !alt);
    // Alt with Return toggles full screen, so it must not also confirm a menu item. Space has no
    // such shortcut and counts even with Alt held.
    SharedControls.MenuDo |= (ret && !alt) || space;
    SharedControls.MenuBack |= escBack && !alt;
}

// Handles key presses that work without a joined player. True means the event is used up; during
// text entry it returns false so that ConsumeEvent can edit the text.
bool InputMethodType_Keyboard::DefaultHotkey(const SDL_Event* ev)
{
    const SDL_Keysym& k = ev->key.keysym;
    const int key = k.scancode;
    const bool ctrl = (k.mod & KMOD_CTRL) != 0;
    const bool alt = (k.mod & KMOD_ALT) != 0;
    const bool repeat = ev->key.repeat != 0;

    // This stands before the text entry test, so full screen can be toggled while typing. The 0
    // credits the hotkey to the first player.
    if ((ctrl && key == key_F) || (alt && (key == key_Return || key == SDL_SCANCODE_KP_ENTER)))
        g_hotkeysPressed[Hotkeys::Fullscreen] = 0;

    auto functionKey = [&]()
    {
        switch (key)
        {
        case SDL_SCANCODE_F1:
            g_hotkeysPressed[Hotkeys::ToggleHUD] = 0;
            return true;
        case SDL_SCANCODE_F2:
        case SDL_SCANCODE_F12:
            g_hotkeysPressed[Hotkeys::Screenshot] = 0;
            return true;
        case SDL_SCANCODE_F3:
            g_hotkeysPressed[Hotkeys::DebugInfo] = 0;
            return true;
        case SDL_SCANCODE_F11:
            g_hotkeysPressed[Hotkeys::RecordGif] = 0;
            return true;
        default:
            return false;
        }
    };

    if (m_directText && gamePaused() == 4)
    {
        // Function keys type nothing, so they keep working during text entry; repeats are skipped
        // so that a held key acts once.
        if (!repeat)
            functionKey();
        return false;
    }

    if (ctrl && key == key_F)
    {
        cheatCode('f');
        return true;
    }

    // Once a keyboard has joined, its profile's hotkeys are read in Update, and handling them here
    // too would ignore the player's own bindings. functionKey() has to come last in the condition
    // because calling it already triggers the hotkey.
    if (m_numKeyboards == 0 && !repeat && functionKey())
    {
        cheatCode(' ');
        return true;
    }

    // SDL numbers A to Z and 1 to 9 without gaps, so an offset is enough: C is two after A and
    // gives 'c'. The 0 key comes after 9 and needs its own case. Keys not listed are passed on as
    // a space.
    char c = ' ';
    if (key >= SDL_SCANCODE_A && key <= SDL_SCANCODE_Z)
        c = static_cast<char>('a' + (key - SDL_SCANCODE_A));
    else if (key >= SDL_SCANCODE_1 && key <= SDL_SCANCODE_9)
        c = static_cast<char>('1' + (key - SDL_SCANCODE_1));
    else if (key == SDL_SCANCODE_0)
        c = '0';
    else if (key == SDL_SCANCODE_SEMICOLON)
        c = ';';

    cheatCode(c);
    return true;
}

bool InputMethodType_Keyboard::ConsumeEvent(const SDL_Event* ev)
{
    const bool textEntry = m_directText && gamePaused() == 4;

    switch (ev->type)
    {
    case SDL_KEYDOWN:
        // Outside text entry this takes every key press, so the editing keys below matter only
        // while text is typed.
        if (DefaultHotkey(ev))
            return true;
        if (textEntry)
        {
            switch (ev->key.keysym.scancode)
            {
            case SDL_SCANCODE_RETURN:
            case SDL_SCANCODE_KP_ENTER:
                if (g_hooks.textEntryCommit)
                    g_hooks.textEntryCommit();
                break;
            case SDL_SCANCODE_BACKSPACE:
                if (g_hooks.textEntryBackspace)
                    g_hooks.textEntryBackspace();
                break;
            case SDL_SCANCODE_RIGHT:
                if (g_hooks.textEntryCursorRight)
                    g_hooks.textEntryCursorRight();
                break;
            case SDL_SCANCODE_LEFT:
                if (g_hooks.textEntryCursorLeft)
                    g_hooks.textEntryCursorLeft();
                break;
            default:
                break;
            }
            return true;
        }
        return false;

    // Characters arrive here and not as key presses, because SDL has then applied the layout,
    // Shift and any input method.
    case SDL_TEXTINPUT:
        if (textEntry)
        {
            if (g_hooks.textEntryInsert)
                g_hooks.textEntryInsert(ev->text.text);
            return true;
        }
        return false;

    case SDL_MOUSEMOTION:
        // SDL also reports touches as mouse events, under a special device id. Remembering the
        // latest source lets UpdateControlsPost tell a finger from a real mouse.
        m_touchMouse = ev->motion.which == SDL_TOUCH_MOUSEID;
        return false;

    case SDL_MOUSEBUTTONDOWN:
        m_touchMouse = ev->button.which == SDL_TOUCH_MOUSEID;
        return false;

    case SDL_MOUSEBUTTONUP:
        if (ev->button.button == SDL_BUTTON_LEFT && ev->button.which != SDL_TOUCH_MOUSEID)
        {
            // Releases at 1000 and 1250 ms are 250 apart and count as a double click. Unsigned
            // subtraction stays right when the tick counter wraps. After a toggle the stored time
            // is cleared, so a quick third click does not pair with the second.
            const uint32_t now = Platform::ticks();
            const uint32_t previous = m_lastMouseClick;
            m_lastMouseClick = now;
            if (now - previous <= 300 && !LevelEditor && !MagicHand && !g_cancelDoubleClick)
            {
                // a double click toggles full screen
                m_lastMouseClick = 0;
                g_hotkeysPressed[Hotkeys::Fullscreen] = 0;
                return true;
            }
            // A cancel request covers one left release and is cleared here, so the next pair of
            // clicks works again.
            g_cancelDoubleClick = false;
        }
        m_touchMouse = ev->button.which == SDL_TOUCH_MOUSEID;
        return false;

    case SDL_MOUSEWHEEL:
        if (ev->wheel.which == SDL_TOUCH_MOUSEID)
            return false;
        // SDL counts turning away from the user as positive, so the sign is flipped to make
        // positive mean down. Whole notches feed the shared cursor's scroll flags, and the precise
        // values feed the editor scrolling in Update.
        m_wheelTicks -= ev->wheel.y;
        m_scrollX += ev->wheel.preciseX;
        m_scrollY -= ev->wheel.preciseY;
        return true;

    default:
        return false;
    }
}

size_t InputMethodType_Keyboard::GetOptionCount()
{
    return 2;
}

const char* InputMethodType_Keyboard::GetOptionName(size_t i)
{
    if (i == 0)
        return g_controlsStrings.optionMaxPlayers.c_str();
    if (i == 1)
        return g_controlsStrings.optionTextEntryStyle.c_str();
    return nullptr;
}

const char* InputMethodType_Keyboard::GetOptionValue(size_t i)
{
    // The text for option 0 lives in this static, so the pointer is good until the value is next
    // asked for; a caller that needs it longer must copy it.
    static std::string s_value;
    if (i == 0)
    {
        s_value = std::to_string(m_maxKeyboards);
        return s_value.c_str();
    }
    if (i == 1)
        return (m_directText ? g_controlsStrings.typeKeyboard : g_controlsStrings.typeGamepad).c_str();
    return nullptr;
}

bool InputMethodType_Keyboard::OptionChange(size_t i)
{
    if (i == 0)
    {
        // Steps 0, 1, 2, 3, 4 and back to 0. At 0 Poll turns each press away, so no keyboard can
        // join.
        m_maxKeyboards = m_maxKeyboards >= 4 ? 0 : m_maxKeyboards + 1;
        return true;
    }
    if (i == 1)
    {
        m_directText = !m_directText;
        return true;
    }
    return false;
}

// Unlike OptionChange, the player limit stops at its ends and returns false there. The text entry
// style has two values, so either direction switches it.
bool InputMethodType_Keyboard::OptionRotateLeft(size_t i)
{
    if (i == 0)
    {
        if (m_maxKeyboards <= 0)
            return false;
        m_maxKeyboards--;
        return true;
    }
    if (i == 1)
        return OptionChange(i);
    return false;
}

bool InputMethodType_Keyboard::OptionRotateRight(size_t i)
{
    if (i == 0)
    {
        if (m_maxKeyboards >= 4)
            return false;
        m_maxKeyboards++;
        return true;
    }
    if (i == 1)
        return OptionChange(i);
    return false;
}

void InputMethodType_Keyboard::SaveConfig_Custom(IniProcessing* ctl)
{
    ctl->setValue("max-keyboards", m_maxKeyboards);
    ctl->setValue("direct-text-entry", m_directText ? 1 : 0);
}

void InputMethodType_Keyboard::LoadConfig_Custom(IniProcessing* ctl)
{
    ctl->read("max-keyboards", m_maxKeyboards, 4);
    // A file may hold any number: 9 becomes 4 and -2 becomes 0, which keeps the range the option
    // methods rely on.
    m_maxKeyboards = std::clamp(m_maxKeyboards, 0, 4);
    ctl->read("direct-text-entry", m_directText, true);
}

} // namespace Controls
