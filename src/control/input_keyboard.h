/*
 * The keyboard and mouse: up to four players share one keyboard, each
 * through a profile of SDL scancodes; the mouse drives the pointer cursor.
 * The type also feeds the fixed menu keys, the text-entry screen, the cheat
 * buffer and the full-screen and function-key shortcuts.
 */
#pragma once

#include "control/controls.h"

#include <cstdint>

namespace Controls
{

class InputMethodProfile_Keyboard : public InputMethodProfile
{
public:
    int m_keys[PlayerControls::n_buttons];
    int m_keys2[PlayerControls::n_buttons];
    int m_editor_keys[EditorControls::n_buttons];
    int m_editor_keys2[EditorControls::n_buttons];
    int m_cursor_keys2[CursorControls::n_buttons];
    int m_hotkeys[Hotkeys::n_buttons];
    int m_hotkeys2[Hotkeys::n_buttons];

    InputMethodProfile_Keyboard();

    // The player keys of a second keyboard player: none of them is a key of
    // the first player's defaults, of the hotkeys or of the menus' fixed keys,
    // so two players share one keyboard without a key in common.
    static const int c_secondPlayerKeys[PlayerControls::n_buttons];
    void useSecondPlayerKeys();

    bool PollPrimaryButton(ControlsClass c, size_t i) override;
    bool PollSecondaryButton(ControlsClass c, size_t i) override;
    bool DeletePrimaryButton(ControlsClass c, size_t i) override;
    bool DeleteSecondaryButton(ControlsClass c, size_t i) override;
    std::string NamePrimaryButton(ControlsClass c, size_t i) override;
    std::string NameSecondaryButton(ControlsClass c, size_t i) override;
    void SaveConfig(IniProcessing* ctl) override;
    void LoadConfig(IniProcessing* ctl) override;

    // the primary and secondary key arrays of a set (the cursor has no primary: null)
    int* primaryKeys(ControlsClass c);
    int* secondaryKeys(ControlsClass c);
    // a player key, primary or secondary
    bool hasPlayerKey(int key) const;
};

class InputMethod_Keyboard : public InputMethod
{
public:
    ~InputMethod_Keyboard() override;
    bool Update(int player, Controls_t& c, CursorControls_t& m, EditorControls_t& e,
                std::array<int, Hotkeys::n_buttons>& h) override;
    XPower::StatusInfo GetStatus() override;
};

class InputMethodType_Keyboard : public InputMethodType
{
    friend class InputMethod_Keyboard;

    bool m_canPoll = false;
    int m_lastNumKeyboards = 0;
    bool m_touchMouse = false;
    uint32_t m_lastMouseClick = 0;
    int m_wheelTicks = 0;
    int m_numKeyboards = 0;
    int m_maxKeyboards = 2;
    bool m_directText = true;
    const uint8_t* m_keyboardState = nullptr;
    int m_keyboardStateSize = 0;
    float m_scrollX = 0.0f;
    float m_scrollY = 0.0f;
    int m_lastMouseX = -1;
    int m_lastMouseY = -1;
    int m_lastMappedX = -1;
    int m_lastMappedY = -1;

    InputMethodProfile* AllocateProfile() noexcept override;
    // the key is held (a value outside the state counts as unbound)
    bool held(int key) const;
    bool fixedKeyCancelled(int key, bool exceptStart) const;

public:
    InputMethodType_Keyboard();

    std::string LocalName() const override;
    bool TestProfileType(InputMethodProfile* profile) override;
    bool RumbleSupported() override;
    void UpdateControlsPre() override;
    void UpdateControlsPost() override;
    InputMethod* Poll(const std::vector<InputMethod*>& active) noexcept override;
    bool ConsumeEvent(const SDL_Event* ev) override;
    bool DefaultHotkey(const SDL_Event* ev);

    size_t GetOptionCount() override;
    const char* GetOptionName(size_t i) override;
    const char* GetOptionValue(size_t i) override;
    bool OptionChange(size_t i) override;
    bool OptionRotateLeft(size_t i) override;
    bool OptionRotateRight(size_t i) override;

    int maxKeyboards() const { return m_maxKeyboards; }
    bool directTextEntry() const { return m_directText; }
    // the lowest held scancode, -1 when none
    int lowestHeldKey() const;

    // Tests: read keys from this array instead of SDL's keyboard state.
    void setKeyboardStateForTesting(const uint8_t* state, int size);

protected:
    bool SetProfile_Custom(InputMethod* method, int slot, InputMethodProfile* profile,
                           const std::vector<InputMethod*>& active) override;
    void SaveConfig_Custom(IniProcessing* ctl) override;
    void LoadConfig_Custom(IniProcessing* ctl) override;
};

// Moves the pointer cursor by (dx, dy) as keys and sticks do: from the
// centre when it has no position, clamped to the render target, and in the
// level editor (outside the magic hand) the part cut off scrolls the editor.
void moveCursorBy(CursorControls_t& m, EditorControls_t& e, double dx, double dy);

} // namespace Controls
