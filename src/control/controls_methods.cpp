// The common operations of input types, profiles and devices.
#include "control/controls.h"
#include "control/controls_strings.h"

#include "IniProcessing/ini_processing.h"
#include "Logger/logger.h"

#include <algorithm>
#include <cassert>

namespace Controls
{

// ---- InputMethodType ----

InputMethodType::~InputMethodType()
{
    // The type owns the profiles AddProfile made; devices and m_defaultProfiles only point at
    // them. Devices are not touched here, so none may use its Profile after its type is gone.
    for (InputMethodProfile* p : m_profiles)
        delete p;
    m_profiles.clear();
}

// The list is returned as a copy, so a caller can delete profiles while walking it. The profiles
// themselves still belong to the type.
std::vector<InputMethodProfile*> InputMethodType::GetProfiles()
{
    return m_profiles;
}

// The number in the name is the list's size after the push: with LocalName "Gamepad" the first
// profile becomes "Gamepad 1". Names are labels only; the config file refers to profiles by index.
InputMethodProfile* InputMethodType::AddProfile()
{
    InputMethodProfile* profile = AllocateProfile();
    if (!profile)
        return nullptr;

    // Type has to be set before the profile's options are counted or its config is read, since
    // both ask Type what it supports.
    profile->Type = this;
    m_profiles.push_back(profile);
    profile->Name = LocalName() + " " + std::to_string(m_profiles.size());
    return profile;
}

// Removes the pointers to the profile before freeing it: first the devices in active that use it,
// then the default slots, then whatever the type itself keeps, through DeleteProfile_Custom. Null,
// or a profile that is not in this type's list, gives false and changes nothing.
bool InputMethodType::DeleteProfile(InputMethodProfile* profile, const std::vector<InputMethod*>& active)
{
    if (!profile)
        return false;

    auto it = std::find(m_profiles.begin(), m_profiles.end(), profile);
    if (it == m_profiles.end())
        return false;

    // a copy: deleting a device changes the slot list
    const std::vector<InputMethod*> devices = active;
    for (InputMethod* method : devices)
    {
        if (method && method->Profile == profile)
            DeleteInputMethod(method);
    }

    for (auto& d : m_defaultProfiles)
    {
        if (d == profile)
            d = nullptr;
    }

    if (!DeleteProfile_Custom(profile, active))
        return false;

    // Searched again because the earlier iterator would be invalid if deleting devices or the
    // type's hook had changed m_profiles.
    m_profiles.erase(std::find(m_profiles.begin(), m_profiles.end(), profile));
    delete profile;
    return true;
}

bool InputMethodType::ClearProfiles(const std::vector<InputMethod*>& active)
{
    // Walks a copy, because DeleteProfile erases from m_profiles. A false result means that at
    // least one profile is still there.
    const std::vector<InputMethodProfile*> profiles = m_profiles;
    for (InputMethodProfile* p : profiles)
        DeleteProfile(p, active);
    return m_profiles.empty();
}

// Binds the profile to the device and also makes it the default of slot 0 to 3. The type's hook
// can refuse before anything is stored. An override of that hook must refuse a null method as the
// base one does, since method is dereferenced right after it.
bool InputMethodType::SetProfile(InputMethod* method, int slot, InputMethodProfile* profile,
                                 const std::vector<InputMethod*>& active)
{
    if (slot < 0 || slot >= 4 || !profile || !TestProfileType(profile))
        return false;

    if (!SetProfile_Custom(method, slot, profile, active))
        return false;

    m_defaultProfiles[slot] = profile;
    method->Profile = profile;
    return true;
}

// Bad slots and null are ignored, so this cannot clear a default; DeleteProfile does that.
void InputMethodType::SetDefaultProfile(int slot, InputMethodProfile* profile)
{
    if (slot >= 0 && slot < 4 && profile)
        m_defaultProfiles[slot] = profile;
}

InputMethodProfile* InputMethodType::GetDefaultProfile(int slot)
{
    if (slot < 0 || slot >= 4)
        return nullptr;
    return m_defaultProfiles[slot];
}

std::string InputMethodType::LocalName() const
{
    return Name;
}

bool InputMethodType::PowerStatusSupported()
{
    return false;
}

bool InputMethodType::SetProfile_Custom(InputMethod* method, int slot, InputMethodProfile* profile,
                                        const std::vector<InputMethod*>&)
{
    return method && profile && slot >= 0 && slot < 4;
}

bool InputMethodType::DeleteProfile_Custom(InputMethodProfile*, const std::vector<InputMethod*>&)
{
    return true;
}

// The base type has no options. A type that reports some must also override the name, value and
// change methods, and both config hooks, which assert that the count is zero.
size_t InputMethodType::GetOptionCount()
{
    return 0;
}

const char* InputMethodType::GetOptionName(size_t)
{
    return nullptr;
}

const char* InputMethodType::GetOptionValue(size_t)
{
    return nullptr;
}

bool InputMethodType::OptionChange(size_t)
{
    return false;
}

bool InputMethodType::OptionRotateLeft(size_t)
{
    return false;
}

bool InputMethodType::OptionRotateRight(size_t)
{
    return false;
}

void InputMethodType::SaveConfig_Custom(IniProcessing*)
{
    // a type with options must store them itself
    assert(GetOptionCount() == 0);
}

void InputMethodType::LoadConfig_Custom(IniProcessing*)
{
    assert(GetOptionCount() == 0);
}

// Writes one group with the type's Name for the count and defaults, then one numbered group per
// profile. Group numbers start at 1 but the default indices at 0, so default-profile-1 = 0 means
// the profile in group Name-1. Groups left over from a longer list are not removed here;
// n-profiles keeps them from being read.
void InputMethodType::SaveConfig(IniProcessing* ctl)
{
    ctl->beginGroup(Name);
    SaveConfig_Custom(ctl);
    ctl->setValue("n-profiles", static_cast<int>(m_profiles.size()));
    for (int k = 1; k <= 4; k++)
    {
        // -1 stands for a slot with no default, or one whose default is not in the list.
        int index = -1;
        auto it = std::find(m_profiles.begin(), m_profiles.end(), m_defaultProfiles[k - 1]);
        if (m_defaultProfiles[k - 1] && it != m_profiles.end())
            index = static_cast<int>(it - m_profiles.begin());
        ctl->setValue(("default-profile-" + std::to_string(k)).c_str(), index);
    }
    ctl->endGroup();

    for (size_t i = 0; i < m_profiles.size(); i++)
    {
        ctl->beginGroup(Name + "-" + std::to_string(i + 1));
        ctl->setValue("name", m_profiles[i]->Name);
        m_profiles[i]->SaveConfig_All(ctl);
        ctl->endGroup();
    }
}

// Above this a profile count read from the file is taken as this many: more
// profiles than anyone binds, and a bound on the groups looked up.
static constexpr int c_maxProfilesRead = 256;

// Appends the stored profiles to those already held. c is the count before loading, and it shifts
// the group numbers, the fallback names and the default indices.
void InputMethodType::LoadConfig(IniProcessing* ctl)
{
    const int c = static_cast<int>(m_profiles.size());

    // A file without a count is read as if it had two profiles, which lets the older groups
    // player-1-... and player-2-... be found below.
    int n = 2;
    ctl->beginGroup(Name);
    ctl->read("n-profiles", n, 2);
    ctl->endGroup();

    if (n < 0)
    {
        pLogWarning("controls: %s has a negative profile count %d; no profiles are read", Name.c_str(), n);
        n = 0;
    }
    else if (n > c_maxProfilesRead)
    {
        pLogWarning("controls: %s has a profile count of %d; only %d are read", Name.c_str(), n,
                    c_maxProfilesRead);
        n = c_maxProfilesRead;
    }

    for (int i = 1; i <= n; i++)
    {
        std::string group = Name + "-" + std::to_string(c + i);
        if (!ctl->contains(group))
        {
            if (LegacyName.empty())
                continue;
            group = "player-" + std::to_string(i) + "-" + LegacyName;
            if (!ctl->contains(group))
                continue;
        }

        InputMethodProfile* profile = AddProfile();
        if (!profile)
            continue;

        ctl->beginGroup(group);
        profile->LoadConfig_All(ctl);
        ctl->read("name", profile->Name, LocalName() + " " + std::to_string(c + i));
        ctl->endGroup();
    }

    ctl->beginGroup(Name);
    for (int k = 1; k <= 4; k++)
    {
        int v = -1;
        ctl->read(("default-profile-" + std::to_string(k)).c_str(), v, -1);
        if (v == -1)
            continue;

        // With c = 0 and two profiles read, a stored 1 picks the second, while 2 or -5 is out of
        // range: it is logged and the slot keeps its value.
        const long index = static_cast<long>(v) + c;
        if (index < 0 || index >= static_cast<long>(m_profiles.size()))
        {
            pLogWarning("Attempt to get the profile index %d out of range (m_profiles size: %d)",
                        static_cast<int>(index), static_cast<int>(m_profiles.size()));
            continue;
        }
        m_defaultProfiles[k - 1] = m_profiles[static_cast<size_t>(index)];
    }
    // Runs last and with the type's group still open, so a hook can turn stored indices into
    // entries of m_profiles.
    LoadConfig_Custom(ctl);
    ctl->endGroup();
}

// ---- InputMethodProfile ----

size_t InputMethodProfile::GetOptionCount_Custom()
{
    return 0;
}

const char* InputMethodProfile::GetOptionName_Custom(size_t)
{
    return nullptr;
}

const char* InputMethodProfile::GetOptionValue_Custom(size_t)
{
    return nullptr;
}

bool InputMethodProfile::OptionChange_Custom(size_t)
{
    return false;
}

bool InputMethodProfile::OptionRotateLeft_Custom(size_t)
{
    return false;
}

bool InputMethodProfile::OptionRotateRight_Custom(size_t)
{
    return false;
}

// Numbers of the common options once mapOption has filled the gaps. A profile's own options follow
// from Option_CommonEnd and are passed on counted from 0.
enum CommonOption : size_t
{
    Option_Rumble = 0,
    Option_PowerStatus = 1,
    Option_AltMenu = 2,
    Option_CommonEnd = 3,
};

// Turns a menu row into a CommonOption by stepping over what the type lacks. With neither rumble
// nor power status, row 0 goes to 1, then 2 (Option_AltMenu), and row 1 goes to 3, the first
// custom option. With rumble only, row 0 stays 0 and row 1 becomes 2.
size_t InputMethodProfile::mapOption(size_t i)
{
    if (!Type->RumbleSupported())
        i++;
    if (!Type->PowerStatusSupported() && i > 0)
        i++;
    return i;
}

// The 1 is the alternative menu controls, which exist for every type. The sum has to agree with
// the rows mapOption skips.
size_t InputMethodProfile::GetOptionCount()
{
    return 1 + (Type->RumbleSupported() ? 1 : 0) + (Type->PowerStatusSupported() ? 1 : 0) +
           GetOptionCount_Custom();
}

const char* InputMethodProfile::GetOptionName(size_t i)
{
    i = mapOption(i);
    switch (i)
    {
    case Option_Rumble:
        return g_controlsMenuWords.optionRumble.c_str();
    case Option_PowerStatus:
        return g_controlsMenuWords.optionBatteryStatus.c_str();
    case Option_AltMenu:
        return g_controlsMenuWords.optionAltMenuControls.c_str();
    default:
        return GetOptionName_Custom(i - Option_CommonEnd);
    }
}

const char* InputMethodProfile::GetOptionValue(size_t i)
{
    i = mapOption(i);
    switch (i)
    {
    case Option_Rumble:
        return (m_rumbleEnabled ? g_controlsMenuWords.wordOn : g_controlsMenuWords.wordOff).c_str();
    case Option_PowerStatus:
        return (m_showPowerStatus ? g_controlsMenuWords.wordShow : g_controlsMenuWords.wordHide).c_str();
    case Option_AltMenu:
        return (m_altMenuControls ? g_controlsMenuWords.wordOn : g_controlsMenuWords.wordOff).c_str();
    default:
        return GetOptionValue_Custom(i - Option_CommonEnd);
    }
}

bool InputMethodProfile::OptionChange(size_t i)
{
    i = mapOption(i);
    switch (i)
    {
    case Option_Rumble:
        m_rumbleEnabled = !m_rumbleEnabled;
        if (m_rumbleEnabled)
        {
            // a test rumble on every device that uses this profile
            for (InputMethod* method : g_InputMethods)
            {
                if (method && method->Profile == this)
                    method->Rumble(200, 0.5f);
            }
        }
        return true;
    case Option_PowerStatus:
        m_showPowerStatus = !m_showPowerStatus;
        return true;
    case Option_AltMenu:
        m_altMenuControls = !m_altMenuControls;
        return true;
    default:
        return OptionChange_Custom(i - Option_CommonEnd);
    }
}

bool InputMethodProfile::OptionRotateLeft(size_t i)
{
    const size_t mapped = mapOption(i);
    // The common options are on/off switches, so rotating either way toggles them. OptionChange
    // maps the row itself, so it gets i and not mapped, which would be shifted twice.
    if (mapped < Option_CommonEnd)
        return OptionChange(i);
    return OptionRotateLeft_Custom(mapped - Option_CommonEnd);
}

bool InputMethodProfile::OptionRotateRight(size_t i)
{
    const size_t mapped = mapOption(i);
    if (mapped < Option_CommonEnd)
        return OptionChange(i);
    return OptionRotateRight_Custom(mapped - Option_CommonEnd);
}

void InputMethodProfile::SaveConfig_All(IniProcessing* ctl)
{
    if (Type->RumbleSupported())
        ctl->setValue("enable-rumble", m_rumbleEnabled ? 1 : 0);
    if (Type->PowerStatusSupported())
        ctl->setValue("show-power-status", m_showPowerStatus ? 1 : 0);
    ctl->setValue("alt-menu-controls", m_altMenuControls ? 1 : 0);
    SaveConfig(ctl);
}

// Type must already be set. Rumble and power status keep their present value when the key is
// missing, while the alternative menu controls fall back to off.
void InputMethodProfile::LoadConfig_All(IniProcessing* ctl)
{
    if (Type->RumbleSupported())
        ctl->read("enable-rumble", m_rumbleEnabled, m_rumbleEnabled);
    if (Type->PowerStatusSupported())
        ctl->read("show-power-status", m_showPowerStatus, m_showPowerStatus);
    ctl->read("alt-menu-controls", m_altMenuControls, false);
    LoadConfig(ctl);
}

// ---- InputMethod ----

void InputMethod::Rumble(int, float) {}

// A default StatusInfo has power_status -1, which means not supported.
XPower::StatusInfo InputMethod::GetStatus()
{
    return XPower::StatusInfo();
}

bool InputMethod::ConsumeEvent(const SDL_Event*)
{
    return false;
}

} // namespace Controls
