/*
 * Joysticks and game controllers: a table of open devices that follows
 * hot-plug, joining by a button press from an idle state, profiles found or
 * made by the device's GUID and remembered per device and slot, and the
 * reading of bindings, rumble and battery.
 */
#pragma once

#include "control/controls.h"

#include <SDL2/SDL_gamecontroller.h>
#include <SDL2/SDL_haptic.h>
#include <SDL2/SDL_joystick.h>

#include <map>
#include <string>

namespace Controls
{

// One binding: the value that triggers it, the button/hat/axis/ball number and its kind.
struct KM_Key
{
    enum CtrlTypes
    {
        NoControl = -1,
        JoyAxis = 0,
        JoyBallX = 1,
        JoyBallY = 2,
        JoyHat = 3,
        JoyButton = 4,
        CtrlButton = 5,
        CtrlAxis = 6,
    };

    int val = -1;
    int id = -1;
    int type = NoControl;

    bool operator==(const KM_Key& o) const { return val == o.val && id == o.id && type == o.type; }
    bool operator!=(const KM_Key& o) const { return !(*this == o); }
};

// Magnitudes at or below this do not count as an axis held.
constexpr int c_axisThreshold = 15000;
// Analogue amounts grow over the steps above the threshold.
constexpr double c_axisRange = 17768.0;

struct JoystickDevices
{
    SDL_Joystick* joy = nullptr;
    SDL_GameController* ctrl = nullptr;
    SDL_Haptic* haptic = nullptr;
    std::string guid;
    // seen with nothing held: a press may now join
    bool can_poll = false;
};

class InputMethodProfile_Joystick : public InputMethodProfile
{
public:
    bool m_controllerProfile = false;
    bool m_simpleEditor = true;

    KM_Key m_keys[PlayerControls::n_buttons];
    KM_Key m_keys2[PlayerControls::n_buttons];
    KM_Key m_cursor_keys[CursorControls::n_buttons];
    KM_Key m_cursor_keys2[CursorControls::n_buttons];
    KM_Key m_editor_keys[EditorControls::n_buttons];
    KM_Key m_editor_keys2[EditorControls::n_buttons];
    KM_Key m_hotkeys[Hotkeys::n_buttons];
    KM_Key m_hotkeys2[Hotkeys::n_buttons];

    enum InitAs
    {
        InitAs_Standard = 0,
        InitAs_Alt = 1,
        InitAs_WiiRemote = 2,
        InitAs_WiiNunchuk = 3,
    };

    InputMethodProfile_Joystick();
    void InitAsController(InitAs mode);
    void InitAsJoystick();

    KM_Key* primaryKeys(ControlsClass c);
    KM_Key* secondaryKeys(ControlsClass c);

    bool PollPrimaryButton(ControlsClass c, size_t i) override;
    bool PollSecondaryButton(ControlsClass c, size_t i) override;
    bool DeletePrimaryButton(ControlsClass c, size_t i) override;
    bool DeleteSecondaryButton(ControlsClass c, size_t i) override;
    std::string NamePrimaryButton(ControlsClass c, size_t i) override;
    std::string NameSecondaryButton(ControlsClass c, size_t i) override;
    void SaveConfig(IniProcessing* ctl) override;
    void LoadConfig(IniProcessing* ctl) override;

protected:
    size_t GetOptionCount_Custom() override;
    const char* GetOptionName_Custom(size_t i) override;
    const char* GetOptionValue_Custom(size_t i) override;
    bool OptionChange_Custom(size_t i) override;
    bool OptionRotateLeft_Custom(size_t i) override;
    bool OptionRotateRight_Custom(size_t i) override;

private:
    // the input the controls menu binds: a held controller or joystick input
    KM_Key pollInput();
    bool simpleEditorActive(ControlsClass c) const;
};

class InputMethod_Joystick : public InputMethod
{
public:
    int m_lastPowerCheck = -10000;
    XPower::StatusInfo m_recentStatus;
    JoystickDevices* m_devices = nullptr;

    ~InputMethod_Joystick() override;
    bool Update(int player, Controls_t& c, CursorControls_t& m, EditorControls_t& e,
                std::array<int, Hotkeys::n_buttons>& h) override;
    void Rumble(int ms, float strength) override;
    XPower::StatusInfo GetStatus() override;
};

class InputMethodType_Joystick : public InputMethodType
{
    std::map<int, JoystickDevices*> m_availableJoysticks;
    std::map<std::string, InputMethodProfile*> m_lastProfileByKey;

    InputMethodProfile* AllocateProfile() noexcept override;

public:
    InputMethodType_Joystick();
    ~InputMethodType_Joystick() override;

    std::string LocalName() const override;
    bool TestProfileType(InputMethodProfile* profile) override;
    bool RumbleSupported() override;
    bool PowerStatusSupported() override;
    void UpdateControlsPre() override;
    void UpdateControlsPost() override;
    InputMethod* Poll(const std::vector<InputMethod*>& active) noexcept override;
    bool ConsumeEvent(const SDL_Event* ev) override;

    size_t GetOptionCount() override;
    const char* GetOptionName(size_t i) override;
    const char* GetOptionValue(size_t i) override;
    bool OptionChange(size_t i) override;
    bool OptionRotateLeft(size_t i) override;
    bool OptionRotateRight(size_t i) override;

    void OpenJoystick(int device_index);
    bool CloseJoystick(int instance_id);
    InputMethodProfile* AddOldJoystickProfile();
    KM_Key PollJoystickKeyAll();
    KM_Key PollControllerKeyAll();

    // the profile remembered for a device key ("GUID" or "slot+1-GUID"), or null
    InputMethodProfile* rememberedProfile(const std::string& key) const;

protected:
    bool SetProfile_Custom(InputMethod* method, int slot, InputMethodProfile* profile,
                           const std::vector<InputMethod*>& active) override;
    bool DeleteProfile_Custom(InputMethodProfile* profile, const std::vector<InputMethod*>& active) override;
    void SaveConfig_Custom(IniProcessing* ctl) override;
    void LoadConfig_Custom(IniProcessing* ctl) override;
};

// The short name shown for a device (at most 10 characters).
std::string shortJoystickName(const std::string& raw);
// The controller layout a new profile of a device with this GUID takes.
InputMethodProfile_Joystick::InitAs controllerModeForGuid(const std::string& guid);
// The battery state for an SDL power level.
XPower::StatusInfo joystickPowerStatus(SDL_JoystickPowerLevel level);

// Capture and reading of one binding (see input_joystick_keys.cpp).
bool bindControllerKey(SDL_GameController* ctrl, KM_Key& k);
bool bindJoystickKey(SDL_Joystick* joy, KM_Key& k);
bool ctrlKeyPressed(SDL_GameController* ctrl, const KM_Key& k);
bool joystickKeyPressed(SDL_Joystick* joy, const KM_Key& k);
// writes the amount into `amount` only when it is above 0
void ctrlKeyAnalogue(SDL_GameController* ctrl, const KM_Key& k, double& amount, double defaultAmount);
void joystickKeyAnalogue(SDL_Joystick* joy, const KM_Key& k, double& amount, double defaultAmount);
std::string nameButton(const KM_Key& k);

} // namespace Controls
