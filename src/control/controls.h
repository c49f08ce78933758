/*
 * Input and controls: input types (one per kind of device) own named button
 * profiles and produce live devices, each bound to one local player slot.
 * Once a frame Controls::Update collects every bound device's buttons into
 * the player records through a press/release message queue, fires hotkeys
 * and raises requested pauses.
 */
#pragma once

#include "globals/controls_t.h"
#include "core/power.h"

#include <array>
#include <cstddef>
#include <string>
#include <vector>

union SDL_Event;
class IniProcessing;

namespace Controls
{

// Which button set a binding belongs to.
enum class ControlsClass
{
    None = 0,
    Player = 1,
    Cursor = 2,
    Editor = 3,
    Hotkey = 4,
};

namespace PlayerControls
{
enum Buttons : size_t
{
    Up = 0,
    Down,
    Left,
    Right,
    Jump,
    AltJump,
    Run,
    AltRun,
    Drop,
    Start,
    n_buttons
};
// index 9 or more addresses Start
bool& GetButton(Controls_t& c, size_t i);
const char* GetButtonName_INI(size_t i);
extern std::string g_button_name_UI[n_buttons];
} // namespace PlayerControls

namespace CursorControls
{
enum Buttons : size_t
{
    CursorUp = 0,
    CursorDown,
    CursorLeft,
    CursorRight,
    Primary,
    Secondary,
    Tertiary,
    n_buttons
};
const char* GetButtonName_INI(size_t i);
extern std::string g_button_name_UI[n_buttons];
} // namespace CursorControls

namespace EditorControls
{
enum Buttons : size_t
{
    ScrollUp = 0,
    ScrollDown,
    ScrollLeft,
    ScrollRight,
    FastScroll,
    ModeSelect,
    ModeErase,
    PrevSection,
    NextSection,
    SwitchScreens,
    TestPlay,
    n_buttons
};
const char* GetButtonName_INI(size_t i);
extern std::string g_button_name_UI[n_buttons];
} // namespace EditorControls

namespace Hotkeys
{
enum Buttons : size_t
{
    Fullscreen = 0,
    Screenshot,
    RecordGif,
    VanillaCam,
    DebugInfo,
    EnterCheats,
    ToggleHUD,
    LegacyPause,
    n_buttons
};
const char* GetButtonName_INI(size_t i);
extern std::string g_button_name_UI[n_buttons];
// Acts on a hotkey pressed by a player (0: a fixed default key of no player).
void Activate(size_t hotkey, int player);
} // namespace Hotkeys

// The number of buttons of a set, 0 for ControlsClass::None.
size_t ButtonCount(ControlsClass c);

// The four button sets in the order profiles store them, each with its key-name table.
struct ButtonSet_t
{
    ControlsClass c;
    const char* (*name)(size_t);
};
extern const ButtonSet_t g_buttonSets[4];

class InputMethod;
class InputMethodProfile;

class InputMethodType
{
protected:
    std::vector<InputMethodProfile*> m_profiles;
    InputMethodProfile* m_defaultProfiles[4] = {nullptr, nullptr, nullptr, nullptr};

    virtual InputMethodProfile* AllocateProfile() noexcept = 0;

public:
    std::string Name;
    // the type's word in the profile groups of older versions
    std::string LegacyName;

    virtual ~InputMethodType();

    std::vector<InputMethodProfile*> GetProfiles();
    InputMethodProfile* AddProfile();
    bool DeleteProfile(InputMethodProfile* profile, const std::vector<InputMethod*>& active);
    bool ClearProfiles(const std::vector<InputMethod*>& active);
    bool SetProfile(InputMethod* method, int slot, InputMethodProfile* profile,
                    const std::vector<InputMethod*>& active);
    void SetDefaultProfile(int slot, InputMethodProfile* profile);
    InputMethodProfile* GetDefaultProfile(int slot);
    void SaveConfig(IniProcessing* ctl);
    void LoadConfig(IniProcessing* ctl);

    virtual std::string LocalName() const;
    virtual bool TestProfileType(InputMethodProfile* profile) = 0;
    virtual bool RumbleSupported() = 0;
    virtual bool PowerStatusSupported();
    virtual void UpdateControlsPre() = 0;
    virtual void UpdateControlsPost() = 0;
    virtual InputMethod* Poll(const std::vector<InputMethod*>& active) noexcept = 0;
    virtual bool ConsumeEvent(const SDL_Event* ev) = 0;

protected:
    virtual bool SetProfile_Custom(InputMethod* method, int slot, InputMethodProfile* profile,
                                   const std::vector<InputMethod*>& active);
    virtual bool DeleteProfile_Custom(InputMethodProfile* profile, const std::vector<InputMethod*>& active);

public:
    virtual size_t GetOptionCount();
    virtual const char* GetOptionName(size_t i);
    virtual const char* GetOptionValue(size_t i);
    virtual bool OptionChange(size_t i);
    virtual bool OptionRotateLeft(size_t i);
    virtual bool OptionRotateRight(size_t i);

protected:
    virtual void SaveConfig_Custom(IniProcessing* ctl);
    virtual void LoadConfig_Custom(IniProcessing* ctl);
};

class InputMethodProfile
{
public:
    std::string Name;
    InputMethodType* Type = nullptr;
    bool m_rumbleEnabled = false;
    bool m_showPowerStatus = false;
    bool m_altMenuControls = false;
    // the controls menu waits for every input to be released before it binds
    bool m_canPoll = false;

    virtual ~InputMethodProfile() = default;

    virtual bool PollPrimaryButton(ControlsClass c, size_t i) = 0;
    virtual bool PollSecondaryButton(ControlsClass c, size_t i) = 0;
    virtual bool DeletePrimaryButton(ControlsClass c, size_t i) = 0;
    virtual bool DeleteSecondaryButton(ControlsClass c, size_t i) = 0;
    virtual std::string NamePrimaryButton(ControlsClass c, size_t i) = 0;
    virtual std::string NameSecondaryButton(ControlsClass c, size_t i) = 0;
    virtual void SaveConfig(IniProcessing* ctl) = 0;
    virtual void LoadConfig(IniProcessing* ctl) = 0;

protected:
    virtual size_t GetOptionCount_Custom();
    virtual const char* GetOptionName_Custom(size_t i);
    virtual const char* GetOptionValue_Custom(size_t i);
    virtual bool OptionChange_Custom(size_t i);
    virtual bool OptionRotateLeft_Custom(size_t i);
    virtual bool OptionRotateRight_Custom(size_t i);

public:
    size_t GetOptionCount();
    const char* GetOptionName(size_t i);
    const char* GetOptionValue(size_t i);
    bool OptionChange(size_t i);
    bool OptionRotateLeft(size_t i);
    bool OptionRotateRight(size_t i);
    void SaveConfig_All(IniProcessing* ctl);
    void LoadConfig_All(IniProcessing* ctl);

private:
    // -1 for no common option, else 0 rumble, 1 power status, 2 alt menu controls, 3+ custom
    size_t mapOption(size_t i);
};

class InputMethod
{
public:
    std::string Name;
    InputMethodType* Type = nullptr;
    InputMethodProfile* Profile = nullptr;
    // stays bound when the player connection screen next starts
    bool m_keep = false;

    virtual ~InputMethod() = default;
    // false when the device is gone
    virtual bool Update(int player, Controls_t& c, CursorControls_t& m, EditorControls_t& e,
                        std::array<int, Hotkeys::n_buttons>& h) = 0;
    virtual void Rumble(int ms, float strength);
    virtual XPower::StatusInfo GetStatus();
    virtual bool ConsumeEvent(const SDL_Event* ev);
};

// ---- the frame update and slot binding ----

extern std::vector<InputMethodType*> g_InputMethodTypes;
extern std::vector<InputMethod*> g_InputMethods;
extern std::array<Controls_t, 4> g_RawControls;
extern std::array<int, Hotkeys::n_buttons> g_hotkeysPressed;
extern bool g_disallowHotkeys;
extern bool g_renderTouchscreen;
extern bool g_cancelDoubleClick;

void Init();
void Quit();
bool Update(bool check_lost_devices = true);
InputMethod* PollInputMethod() noexcept;
bool SetInputMethodProfile(int slot, InputMethodProfile* profile);
bool SetInputMethodProfile(InputMethod* method, InputMethodProfile* profile);
void DeleteInputMethod(InputMethod* method);
void DeleteInputMethodSlot(int slot);
void ClearInputMethods();
void RemoveNullInputMethods();
bool ProcessEvent(const SDL_Event* ev);
MenuControls_t GetMenuControls(int player);
void Rumble(int player, int ms, float strength);
void RumbleAllPlayers(int ms, float strength);
XPower::StatusInfo GetStatus(int slot);
// The pause code a hotkey asked for (0 none; 4 the cheat-code entry).
int RequestedPause();

// ---- replays ----

// The slots now, one entry each.
std::vector<DeviceSlot> slotKinds();
// A replay's slots become exactly these: a stand-in where the record had a
// device (it presses nothing of its own; the replay sets the slots' buttons),
// and no live device stays bound.
void replaySlots(const std::vector<DeviceSlot>& slots);

// ---- the touch pad ----

// Draws the touch pad over the finished frame when it is shown.
void RenderTouchControls();
// Lays the touch pad out again for the current window and render target.
void UpdateTouchScreenSize();
// Loads the touch pad's pictures (the pad works only with all of them).
void LoadTouchScreenGFX();

// ---- the profiles file ----

void LoadConfig();
void LoadConfig(IniProcessing* ctl);
// false when the file could not be written (the old file then stays)
bool SaveConfig();
void SaveConfig(IniProcessing* ctl);

// English defaults of every text of the input subsystem.
void InitStrings();

} // namespace Controls

// The press/release queue between the devices and the player records.
namespace XMessage
{
enum class Type : uint8_t
{
    none = 0,
    press = 1,
    release = 2,
};

struct Message
{
    Type type = Type::none;
    uint8_t screen = 0;
    uint8_t player = 0;
    uint8_t message = 0;
};

void PushControls(int slot, const Controls_t& controls);
void PushMessage(Message m);
Message PopMessage();
void Tick();
} // namespace XMessage
