// The devices of a replay: stand-ins in the slots where the recorded run had
// a device, so that the screens that look at the slots (the connection
// screen above all) find what the run's screens found. They press nothing:
// the replay sets each slot's buttons after the devices were read.
#include "control/controls.h"

namespace Controls
{
namespace
{

class ReplayedProfile final : public InputMethodProfile
{
public:
    bool PollPrimaryButton(ControlsClass, size_t) override { return false; }
    bool PollSecondaryButton(ControlsClass, size_t) override { return false; }
    bool DeletePrimaryButton(ControlsClass, size_t) override { return false; }
    bool DeleteSecondaryButton(ControlsClass, size_t) override { return false; }
    std::string NamePrimaryButton(ControlsClass, size_t) override { return std::string(); }
    std::string NameSecondaryButton(ControlsClass, size_t) override { return std::string(); }
    // nothing of a replay goes into "controls.ini"
    void SaveConfig(IniProcessing*) override {}
    void LoadConfig(IniProcessing*) override {}
};

class ReplayedDevice final : public InputMethod
{
public:
    bool Update(int, Controls_t& c, CursorControls_t&, EditorControls_t&,
                std::array<int, Hotkeys::n_buttons>&) override
    {
        c = Controls_t();
        return true;
    }
};

// Not among the input types: it is never polled, listed or saved.
class ReplayedType final : public InputMethodType
{
public:
    ReplayedType()
    {
        Name = "Replay";
        LegacyName = "replay";
    }

    // the profile of a recorded device, one that swaps the menus' jump buttons or not
    InputMethodProfile* profile(bool altMenu)
    {
        while (m_profiles.size() < 2)
            AddProfile();
        m_profiles[1]->m_altMenuControls = true;
        return m_profiles[altMenu ? 1 : 0];
    }

    bool TestProfileType(InputMethodProfile* p) override { return dynamic_cast<ReplayedProfile*>(p); }
    bool RumbleSupported() override { return false; }
    void UpdateControlsPre() override {}
    void UpdateControlsPost() override {}
    InputMethod* Poll(const std::vector<InputMethod*>&) noexcept override { return nullptr; }
    bool ConsumeEvent(const SDL_Event*) override { return false; }

protected:
    InputMethodProfile* AllocateProfile() noexcept override { return new ReplayedProfile(); }
};

ReplayedType s_type;

} // namespace

std::vector<DeviceSlot> slotKinds()
{
    std::vector<DeviceSlot> kinds;
    for (const InputMethod* m : g_InputMethods)
    {
        if (!m)
            kinds.push_back(DeviceSlot::empty);
        else if (m->Profile && m->Profile->m_altMenuControls)
            kinds.push_back(DeviceSlot::deviceAltMenu);
        else
            kinds.push_back(DeviceSlot::device);
    }
    return kinds;
}

void replaySlots(const std::vector<DeviceSlot>& slots)
{
    while (g_InputMethods.size() > slots.size())
        DeleteInputMethodSlot(static_cast<int>(g_InputMethods.size()) - 1);
    g_InputMethods.resize(slots.size(), nullptr);
    for (size_t i = 0; i < slots.size(); i++)
    {
        InputMethod* m = g_InputMethods[i];
        if (slots[i] == DeviceSlot::empty)
        {
            DeleteInputMethod(m);
            continue;
        }
        // a live device has no place in a replay
        if (m && m->Type != &s_type)
        {
            DeleteInputMethod(m);
            m = nullptr;
        }
        if (!m)
        {
            m = new ReplayedDevice();
            m->Type = &s_type;
            m->Name = "Replayed device " + std::to_string(i + 1);
            g_InputMethods[i] = m;
        }
        m->Profile = s_type.profile(slots[i] == DeviceSlot::deviceAltMenu);
    }
}

} // namespace Controls
