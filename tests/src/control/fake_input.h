/*
 * A scripted input type for the tests of the frame update: each device
 * reports the buttons and hotkeys the test sets, and can be made to vanish.
 */
#pragma once

#include "control/controls.h"

#include <string>

namespace ControlsTest
{

// Replaces a real input type, its devices and their profiles with objects the test controls
// directly. A test stores a FakeMethod in pending, the next Poll hands it over with its type and
// name filled in, and later updates report whatever buttons and hotkey the test has set on it. The
// profile accepts a new binding at the first poll and stores nothing.
class FakeProfile : public Controls::InputMethodProfile
{
public:
    bool PollPrimaryButton(Controls::ControlsClass, size_t) override { return true; }
    bool PollSecondaryButton(Controls::ControlsClass, size_t) override { return true; }
    bool DeletePrimaryButton(Controls::ControlsClass, size_t) override { return false; }
    bool DeleteSecondaryButton(Controls::ControlsClass, size_t) override { return false; }
    std::string NamePrimaryButton(Controls::ControlsClass, size_t) override { return "p"; }
    std::string NameSecondaryButton(Controls::ControlsClass, size_t) override { return "s"; }
    void SaveConfig(IniProcessing*) override {}
    void LoadConfig(IniProcessing*) override {}
};

class FakeMethod : public Controls::InputMethod
{
public:
    Controls_t buttons;
    // An index into the hotkey array, or -1 for no hotkey.
    int hotkey = -1;
    bool alive = true;
    int rumbles = 0;
    int lastRumbleMs = 0;

    bool Update(int player, Controls_t& c, CursorControls_t&, EditorControls_t&,
                std::array<int, Controls::Hotkeys::n_buttons>& h) override
    {
        // A vanished device returns before it writes to the controls or hotkeys, so the caller
        // alone decides what becomes of the old state.
        if (!alive)
            return false;
        c = buttons;
        // The entry receives the player number, not a flag, and the other entries stay untouched
        // because several devices may share the array.
        if (hotkey >= 0)
            h[static_cast<size_t>(hotkey)] = player;
        return true;
    }

    void Rumble(int ms, float) override
    {
        rumbles++;
        lastRumbleMs = ms;
    }
};

class FakeType : public Controls::InputMethodType
{
public:
    // the next Poll hands out this device (then forgets it)
    FakeMethod* pending = nullptr;
    // Lets a test prove that a poll never reached the type.
    int polls = 0;
    bool refuseProfiles = false;

    FakeType() { Name = "Fake"; }

    Controls::InputMethodProfile* AllocateProfile() noexcept override { return new FakeProfile(); }
    bool TestProfileType(Controls::InputMethodProfile* p) override { return dynamic_cast<FakeProfile*>(p); }
    bool RumbleSupported() override { return true; }
    void UpdateControlsPre() override {}
    void UpdateControlsPost() override {}
    bool ConsumeEvent(const SDL_Event*) override { return false; }

    Controls::InputMethod* Poll(const std::vector<Controls::InputMethod*>&) noexcept override
    {
        polls++;
        FakeMethod* m = pending;
        // Cleared before returning, so a second Poll cannot hand out the same device twice.
        pending = nullptr;
        if (m)
        {
            m->Type = this;
            m->Name = "fake device";
        }
        return m;
    }

protected:
    bool SetProfile_Custom(Controls::InputMethod* m, int slot, Controls::InputMethodProfile* p,
                           const std::vector<Controls::InputMethod*>& a) override
    {
        // When refusing, the base method is not called, so nothing gets bound.
        return !refuseProfiles && InputMethodType::SetProfile_Custom(m, slot, p, a);
    }
};

} // namespace ControlsTest
