// Joysticks and game controllers through SDL's virtual joysticks: hot-plug,
// joining, the profile memory by GUID, thresholds, rumble and battery.
#include "control/controls.h"
#include "control/controls_hooks.h"
#include "control/controls_platform.h"
#include "control/input_joystick.h"
#include "globals/globals.h"
#include "graphics/screens/screens.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>

namespace
{

// Fake clock in milliseconds, read by the lambda that SetUp installs. It moves only when a test
// assigns it, so a time limit can be hit to the exact millisecond.
uint32_t s_now = 50000;
// Real motor values are 0 to 65535, so -1 can only mean that the device got no rumble call since
// the last reset.
int s_rumbleLow = -1;
int s_rumbleHigh = -1;

// Stands in for the motors of every virtual device. It doesn't note which device was addressed, so
// a test that reads the two values should rumble one pad only. The 0 tells SDL that the request
// succeeded.
int recordRumble(void*, Uint16 low, Uint16 high)
{
    s_rumbleLow = low;
    s_rumbleHigh = high;
    return 0;
}

// Each test starts SDL and the controls afresh. The usual path is attach(), which also delivers
// the plug-in event, then joinBy() to get a player's input method, then a change of virtual state
// followed by Controls::Update(), whose effect is read from Player[].
class JoystickInput : public ::testing::Test
{
protected:
    // Also held by g_InputMethodTypes from SetUp on. The fixture never deletes it itself, and
    // tests use it only to reach the profiles.
    Controls::InputMethodType_Joystick* joy = nullptr;

    void SetUp() override
    {
        // A fatal failure here ends SetUp and gtest skips the test body, but TearDown still runs.
        ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS | SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER), 0)
            << SDL_GetError();

        resetScreensForTesting();
        InitScreens();
        Screens_AssignPlayer(1, Screens[0]);
        Screens_AssignPlayer(2, Screens[0]);
        numPlayers = 2;
        for (int p = 0; p <= 2; p++)
            Player[p] = Player_t();
        GameMenu = GameOutro = LevelEditor = false;
        SharedCursor = CursorControls_t();

        // Fresh hooks, so that nothing installed by an earlier test is called in this one.
        Controls::g_hooks = Controls::Hooks_t();
        s_now = 50000;
        Controls::Platform::setTicksForTesting([] { return s_now; });
        s_rumbleLow = s_rumbleHigh = -1;

        Controls::InitStrings();
        // -1 means that the hotkey is not pressed; 0 would already be a valid entry, so zero
        // filling wouldn't do.
        Controls::g_hotkeysPressed.fill(-1);
        joy = new Controls::InputMethodType_Joystick();
        Controls::g_InputMethodTypes.push_back(joy);
    }

    void TearDown() override
    {
        // The controls go first, while SDL is still running, because the joystick type holds
        // devices open. SDL_Quit comes last for the same reason.
        Controls::Quit();
        while (SDL_NumJoysticks() > 0)
            SDL_JoystickDetachVirtual(0);
        Controls::Platform::setTicksForTesting(nullptr);
        SDL_Quit();
    }

    // attaches a virtual device and returns its device index
    int attach(bool controller, const char* name = "Virtual Pad")
    {
        SDL_VirtualJoystickDesc d;
        // Clears the callbacks that aren't set below; SDL takes a null one as not provided.
        SDL_zero(d);
        // SDL refuses a descriptor whose version doesn't match its own.
        d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        // The type decides which path a test takes: a game controller is read through SDL's
        // controller mapping, an unknown type as raw axes, buttons and hats.
        d.type = controller ? SDL_JOYSTICK_TYPE_GAMECONTROLLER : SDL_JOYSTICK_TYPE_UNKNOWN;
        d.naxes = 6;
        d.nbuttons = controller ? SDL_CONTROLLER_BUTTON_MAX : 8;
        d.nhats = controller ? 0 : 1;
        d.name = name;
        d.Rumble = recordRumble;
        const int index = SDL_JoystickAttachVirtualEx(&d);
        EXPECT_GE(index, 0) << SDL_GetError();
        // Delivers the device-added event now, so that the device is already open when the caller
        // asks for its handle().
        pump();
        return index;
    }

    // the joystick handle of a device index (the type holds it open)
    static SDL_Joystick* handle(int index)
    {
        // SDL searches only opened joysticks here, so the result is null for a device that nobody
        // has opened. Fetch it again after a detach: neither the index nor the old pointer may be
        // kept.
        return SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
    }

    static void pump()
    {
        // Virtual state reaches SDL's view of the device only on an update; doing it first queues
        // the resulting events for the loop below.
        SDL_JoystickUpdate();
        SDL_Event e;
        while (SDL_PollEvent(&e))
            Controls::ProcessEvent(&e);
    }

    static void press(SDL_Joystick* j, int button, bool down)
    {
        // The value is only stored at this point. Without the update that follows, the next poll
        // would still see the old button state.
        SDL_JoystickSetVirtualButton(j, button, down ? 1 : 0);
        SDL_JoystickUpdate();
    }

    // press from idle: one poll sees the device idle, the next sees the press
    Controls::InputMethod* joinBy(SDL_Joystick* j, int button)
    {
        // The idle poll is what permits joining: a button already down at the first look is
        // ignored. The result is null if the press joined nobody, and the button is up again on
        // return, so a test that needs it held must press it once more.
        press(j, button, false);
        Controls::PollInputMethod();
        press(j, button, true);
        Controls::InputMethod* m = Controls::PollInputMethod();
        press(j, button, false);
        return m;
    }
};

TEST_F(JoystickInput, ControllerJoinsOnlyFromIdleAndDrivesThePlayer)
{
    const int index = attach(true);
    SDL_Joystick* j = handle(index);
    ASSERT_NE(j, nullptr);

    press(j, SDL_CONTROLLER_BUTTON_A, true);
    EXPECT_EQ(Controls::PollInputMethod(), nullptr) << "held since it was plugged in";

    Controls::InputMethod* m = joinBy(j, SDL_CONTROLLER_BUTTON_A);
    ASSERT_NE(m, nullptr);
    // "Virtual" has 7 characters; adding a space and "Pad" makes 11, one over the limit. "Second
    // Pad" in a later test is exactly 10 and stays whole.
    EXPECT_EQ(m->Name, "Virtual") << "a word that would pass ten characters is left out";
    ASSERT_NE(m->Profile, nullptr);
    EXPECT_EQ(m->Profile->Name, m->Name);

    press(j, SDL_CONTROLLER_BUTTON_A, true);
    // Well past the 15000 that an axis must exceed to count as pressed.
    SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_LEFTX, 20000);
    SDL_JoystickUpdate();
    ASSERT_TRUE(Controls::Update(false));
    EXPECT_TRUE(Player[1].Controls.Jump);
    EXPECT_TRUE(Player[1].Controls.Right);
    EXPECT_FALSE(Player[1].Controls.Left);
}

TEST_F(JoystickInput, UnpluggedControllerReleasesItsSlotAndComesBackWithItsProfile)
{
    const int index = attach(true);
    Controls::InputMethod* m = joinBy(handle(index), SDL_CONTROLLER_BUTTON_B);
    ASSERT_NE(m, nullptr);
    // Kept for comparison after the device is gone: the profile has to outlive the input method
    // that used it.
    Controls::InputMethodProfile* profile = m->Profile;

    press(handle(index), SDL_CONTROLLER_BUTTON_B, true);
    Controls::Update(true);
    ASSERT_TRUE(Player[1].Controls.AltJump);

    SDL_JoystickDetachVirtual(index);
    pump();
    EXPECT_FALSE(Controls::Update(true)) << "the lost device is reported";
    EXPECT_FALSE(Player[1].Controls.AltJump) << "its buttons are released";
    ASSERT_FALSE(Controls::g_InputMethods.empty());
    // The slot stays in the list as null instead of being erased, so check an entry before using
    // it.
    EXPECT_EQ(Controls::g_InputMethods[0], nullptr);

    // Same descriptor and name as before, so SDL gives the device the same GUID, which is what the
    // profile is found by.
    const int again = attach(true);
    Controls::InputMethod* back = joinBy(handle(again), SDL_CONTROLLER_BUTTON_A);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Profile, profile) << "the profile is remembered by GUID";
    // Coming back must not add a second profile for the same device.
    EXPECT_EQ(joy->GetProfiles().size(), 1u);
}

TEST_F(JoystickInput, SecondControllerJoinsOnlyAfterItsOwnPress)
{
    const int first = attach(true, "First Pad");
    ASSERT_NE(joinBy(handle(first), SDL_CONTROLLER_BUTTON_A), nullptr);

    const int second = attach(true, "Second Pad");
    // the first player keeps playing; nothing of theirs joins the second device
    press(handle(first), SDL_CONTROLLER_BUTTON_A, true);
    EXPECT_EQ(Controls::PollInputMethod(), nullptr);

    // The first pad's A is still down during this join, so the idle check has to be made per
    // device and not over all of them.
    Controls::InputMethod* m = joinBy(handle(second), SDL_CONTROLLER_BUTTON_X);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->Name, "Second Pad");
    ASSERT_EQ(Controls::g_InputMethods.size(), 2u);
}

TEST_F(JoystickInput, PlainJoystickGetsTheOldJoystickLayout)
{
    const int index = attach(false, "Stick");
    Controls::InputMethod* m = joinBy(handle(index), 0);
    ASSERT_NE(m, nullptr);
    auto* p = dynamic_cast<Controls::InputMethodProfile_Joystick*>(m->Profile);
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(p->m_controllerProfile);
    EXPECT_EQ(p->Name, "Stick");

    SDL_JoystickSetVirtualHat(handle(index), 0, SDL_HAT_UP);
    SDL_JoystickUpdate();
    Controls::Update(false);
    EXPECT_TRUE(Player[1].Controls.Up);

    // a controller profile cannot be set on a plain joystick, nor the other way round
    Controls::InputMethodProfile* ctrlProfile = joy->AddProfile();
    // A refused profile must leave the current one in place, as the next check shows.
    EXPECT_FALSE(Controls::SetInputMethodProfile(m, ctrlProfile));
    EXPECT_EQ(m->Profile, p);
}

TEST_F(JoystickInput, AxisThresholdsAndAnalogueAmounts)
{
    const int index = attach(true);
    SDL_Joystick* j = handle(index);
    SDL_GameController* c = SDL_GameControllerFromInstanceID(SDL_JoystickInstanceID(j));
    ASSERT_NE(c, nullptr);

    // The fields are value, id and type. For an axis the sign of the value gives the direction, so
    // 1 means the positive half.
    const Controls::KM_Key right{1, SDL_CONTROLLER_AXIS_LEFTX, Controls::KM_Key::CtrlAxis};
    const Controls::KM_Key joyRight{1, SDL_CONTROLLER_AXIS_LEFTX, Controls::KM_Key::JoyAxis};

    struct Case
    {
        int value;
        bool pressed;
        double ctrlAmount;
        double joyAmount;
    };
    // A press needs more than 15000, and the amount then runs over the remaining 32768 - 15000 =
    // 17768 steps: 15001 gives 1/17768. At 15000 the two readers differ: the controller gives 0,
    // the plain joystick the raw 15000/32768. The opposite direction gives 0 in both.
    const Case cases[] = {
        {15000, false, 0.0, 15000.0 / 32768.0},
        {15001, true, 1.0 / 17768.0, 1.0 / 17768.0},
        {32767, true, 17767.0 / 17768.0, 17767.0 / 17768.0},
        {-20000, false, 0.0, 0.0},
    };

    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.value);
        SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_LEFTX, static_cast<Sint16>(k.value));
        SDL_JoystickUpdate();
        EXPECT_EQ(Controls::ctrlKeyPressed(c, right), k.pressed);
        EXPECT_EQ(Controls::joystickKeyPressed(j, joyRight), k.pressed);

        double amount = 0.0;
        Controls::ctrlKeyAnalogue(c, right, amount, 1.0);
        EXPECT_NEAR(amount, k.ctrlAmount, 1e-9);
        // The amount is passed by reference, so it is cleared to keep the first reader's result
        // out of the second check.
        amount = 0.0;
        Controls::joystickKeyAnalogue(j, joyRight, amount, 1.0);
        EXPECT_NEAR(amount, k.joyAmount, 1e-9);
    }

    // a held binding is captured for the controls menu
    Controls::KM_Key captured;
    SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_LEFTX, -16000);
    SDL_JoystickUpdate();
    ASSERT_TRUE(Controls::bindControllerKey(c, captured));
    EXPECT_EQ(captured.type, Controls::KM_Key::CtrlAxis);
    // The binding keeps the raw axis reading, not just -1; naming it needs only the sign, hence
    // "leftx-".
    EXPECT_EQ(captured.val, -16000);
    EXPECT_EQ(Controls::nameButton(captured), "leftx-");
}

TEST_F(JoystickInput, RumbleStrengthBecomesBothMotorValues)
{
    const int index = attach(true);
    auto* m = dynamic_cast<Controls::InputMethod_Joystick*>(joinBy(handle(index), 0));
    ASSERT_NE(m, nullptr);

    // Strength is limited to 0..1 before scaling to 0..65535: 2.0 gives 65535, -1.0 gives 0, and
    // 0.5 comes out as 32768.
    struct Case
    {
        float strength;
        int motor;
    };
    // (SDL skips a request equal to the running one, so no two neighbours repeat)
    const Case cases[] = {{0.5f, 32768}, {2.0f, 65535}, {-1.0f, 0}, {1.0f, 65535}, {0.0f, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.strength);
        // Cleared before each call, so a request that never reaches the device shows up as -1 and
        // not as the previous case's value.
        s_rumbleLow = s_rumbleHigh = -1;
        m->Rumble(100, c.strength);
        EXPECT_EQ(s_rumbleLow, c.motor);
        EXPECT_EQ(s_rumbleHigh, c.motor);
    }

    s_rumbleLow = -1;
    m->Rumble(-5, 1.0f);
    EXPECT_EQ(s_rumbleLow, -1) << "a negative length is refused";

    // the player's rumble goes through only with the profile's rumble on
    Controls::Rumble(1, 100, 1.0f);
    // The profile's rumble is off by default. The direct m->Rumble() calls above worked all the
    // same, so the profile is consulted only on the way through Controls::Rumble().
    EXPECT_EQ(s_rumbleLow, -1);
    m->Profile->m_rumbleEnabled = true;
    Controls::Rumble(1, 100, 1.0f);
    // This gets past SDL's check for equal requests because the last case left the motors at 0.
    EXPECT_EQ(s_rumbleLow, 65535);
}

TEST_F(JoystickInput, BatteryIsAskedAtMostEveryTenSeconds)
{
    const int index = attach(true);
    auto* m = dynamic_cast<Controls::InputMethod_Joystick*>(joinBy(handle(index), 0));
    ASSERT_NE(m, nullptr);

    s_now = 20000;
    EXPECT_EQ(m->GetStatus().power_status, 0) << "a virtual pad reports no level";
    EXPECT_EQ(m->m_lastPowerCheck, 20000);
    s_now = 30000;
    m->GetStatus();
    // 30000 - 20000 is exactly 10000 and not yet enough; at 30001 the difference is 10001 and the
    // device is asked again.
    EXPECT_EQ(m->m_lastPowerCheck, 20000);
    s_now = 30001;
    m->GetStatus();
    EXPECT_EQ(m->m_lastPowerCheck, 30001);

    // the slot shows it only with the profile's power status on
    EXPECT_EQ(Controls::GetStatus(0).power_status, -1);
    m->Profile->m_showPowerStatus = true;
    // -1 means nothing to show, while 0 is the status of an unknown level, which is what a virtual
    // pad has.
    EXPECT_EQ(Controls::GetStatus(0).power_status, 0);
}

TEST_F(JoystickInput, ControlsMenuBindsThePressedButtonAndSwaps)
{
    const int index = attach(true);
    SDL_Joystick* j = handle(index);
    // No player has joined here: the profile's polling finds the pad by itself.
    auto* p = dynamic_cast<Controls::InputMethodProfile_Joystick*>(joy->AddProfile());
    ASSERT_NE(p, nullptr);
    using PC = Controls::PlayerControls::Buttons;
    const Controls::KM_Key a{1, SDL_CONTROLLER_BUTTON_A, Controls::KM_Key::CtrlButton};
    const Controls::KM_Key b{1, SDL_CONTROLLER_BUTTON_B, Controls::KM_Key::CtrlButton};

    // waits for everything to be released, then takes the press
    press(j, SDL_CONTROLLER_BUTTON_B, true);
    // False means still waiting. B was down before the capture began, so it isn't taken until a
    // poll has seen everything released.
    EXPECT_FALSE(p->PollPrimaryButton(Controls::ControlsClass::Player, PC::Jump));
    press(j, SDL_CONTROLLER_BUTTON_B, false);
    EXPECT_FALSE(p->PollPrimaryButton(Controls::ControlsClass::Player, PC::Jump));
    press(j, SDL_CONTROLLER_BUTTON_B, true);
    EXPECT_TRUE(p->PollPrimaryButton(Controls::ControlsClass::Player, PC::Jump));

    EXPECT_EQ(p->m_keys[PC::Jump], b);
    // Alt Jump had B and keeps a button: its second one (right shoulder) moves up
    EXPECT_EQ(p->m_keys[PC::AltJump].id, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    EXPECT_EQ(p->m_keys2[PC::AltJump].type, Controls::KM_Key::NoControl);

    // A belongs to no button now: it becomes Run's second one
    press(j, SDL_CONTROLLER_BUTTON_B, false);
    // A new capture starts waiting again, so it needs its own poll with all buttons up before A
    // can be taken.
    EXPECT_FALSE(p->PollSecondaryButton(Controls::ControlsClass::Player, PC::Run));
    press(j, SDL_CONTROLLER_BUTTON_A, true);
    EXPECT_TRUE(p->PollSecondaryButton(Controls::ControlsClass::Player, PC::Run));
    EXPECT_EQ(p->m_keys2[PC::Run], a);

    // in simple-editor mode the editor set binds nothing and names the player buttons
    EXPECT_TRUE(p->PollPrimaryButton(Controls::ControlsClass::Editor, Controls::EditorControls::ModeSelect));
    EXPECT_EQ(p->NamePrimaryButton(Controls::ControlsClass::Editor, Controls::EditorControls::ModeSelect),
              Controls::nameButton(p->m_keys[PC::Run]));
    EXPECT_EQ(p->NamePrimaryButton(Controls::ControlsClass::Editor, Controls::EditorControls::FastScroll),
              "<None>");
}

TEST(JoystickTables, ShortNames)
{
    // Known words are shortened or dropped ("USB", "HID"), and a word that would take the name
    // past ten characters is skipped: "M X-Box" has 7, and " 360" or " pad" would make 11. With no
    // word left the name is "Joystick"; a single long word is cut at ten.
    const std::pair<const char*, const char*> cases[] = {
        {"Generic USB Joystick", "Gen Joy"},
        {"Sony PLAYSTATION Controller", "S PS Con"},
        {"Microsoft X-Box 360 pad", "M X-Box"},
        {"  USB  HID ", "Joystick"},
        {"", "Joystick"},
        {"Verylongdevicename", "Verylongde"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Controls::shortJoystickName(c.first), c.second) << c.first;
}

TEST(JoystickTables, LayoutByGuid)
{
    using P = Controls::InputMethodProfile_Joystick;
    EXPECT_EQ(Controls::controllerModeForGuid("030000007e0500000920000000000000"), P::InitAs_Alt);
    EXPECT_EQ(Controls::controllerModeForGuid("050000005769696d6f74652028313800"), P::InitAs_Alt);
    EXPECT_EQ(Controls::controllerModeForGuid("050000005769696d6f74652028303000"), P::InitAs_WiiRemote);
    EXPECT_EQ(Controls::controllerModeForGuid(std::string(32, 'x')), P::InitAs_WiiNunchuk);
    EXPECT_EQ(Controls::controllerModeForGuid("03000000de280000ff11000001000000"), P::InitAs_Standard);
    // Only 16 characters where a GUID string has 32, so it falls back to the standard layout.
    EXPECT_EQ(Controls::controllerModeForGuid("7e05000006030000"), P::InitAs_Standard) << "not a full GUID";
}

TEST(JoystickTables, PowerLevels)
{
    struct Case
    {
        SDL_JoystickPowerLevel level;
        int status;
        float percent;
    };
    // Empty to full share status 2 and differ only in the percentage. Unknown, wired and max have
    // statuses of their own and report 1.0.
    const Case cases[] = {
        {SDL_JOYSTICK_POWER_UNKNOWN, 0, 1.0f}, {SDL_JOYSTICK_POWER_EMPTY, 2, 0.15f},
        {SDL_JOYSTICK_POWER_LOW, 2, 0.3f},     {SDL_JOYSTICK_POWER_MEDIUM, 2, 0.6f},
        {SDL_JOYSTICK_POWER_FULL, 2, 0.9f},    {SDL_JOYSTICK_POWER_WIRED, 1, 1.0f},
        {SDL_JOYSTICK_POWER_MAX, 4, 1.0f},
    };
    for (const Case& c : cases)
    {
        const XPower::StatusInfo s = Controls::joystickPowerStatus(c.level);
        EXPECT_EQ(s.power_status, c.status) << c.level;
        EXPECT_FLOAT_EQ(s.info_percent, c.percent) << c.level;
    }
}

TEST(JoystickTables, BindingNames)
{
    using K = Controls::KM_Key;
    // no binding: the translatable word the keyboard shows too
    Controls::InitStrings();
    EXPECT_EQ(Controls::nameButton(K{}), "<None>");
    EXPECT_EQ(Controls::nameButton(K{-1, 3, K::JoyAxis}), "AX 3-");
    // For a hat the value holds the direction and the id the hat number. A single direction is a
    // letter right after the number, a diagonal a digit after a space.
    EXPECT_EQ(Controls::nameButton(K{SDL_HAT_LEFT, 0, K::JoyHat}), "HAT 0L");
    EXPECT_EQ(Controls::nameButton(K{SDL_HAT_LEFTUP, 1, K::JoyHat}), "HAT 1 9");
    EXPECT_EQ(Controls::nameButton(K{1, 12, K::JoyButton}), "BUT 12");
    EXPECT_EQ(Controls::nameButton(K{5, 2, K::JoyBallY}), "BALL 2Y+");
    // A type outside the known ones must still give a printable name.
    EXPECT_EQ(Controls::nameButton(K{1, 0, 42}), "INVALID");
}

TEST(JoystickProfiles, OptionsAndLayouts)
{
    Controls::InitStrings();
    // A bare profile without SDL or a device: setting up a layout needs neither.
    Controls::InputMethodProfile_Joystick p;

    p.InitAsController(Controls::InputMethodProfile_Joystick::InitAs_Alt);
    EXPECT_EQ(p.m_keys[Controls::PlayerControls::Jump].id, SDL_CONTROLLER_BUTTON_B);
    EXPECT_TRUE(p.m_altMenuControls);

    // Run on the same object on purpose: it has to replace the controller bindings and clear the
    // controller flag, not just fill in an empty profile.
    p.InitAsJoystick();
    EXPECT_FALSE(p.m_controllerProfile);
    // Button 7 is the last of the eight (0 to 7) that attach() gives a plain joystick.
    EXPECT_EQ(p.m_keys[Controls::PlayerControls::Start],
              (Controls::KM_Key{1, 7, Controls::KM_Key::JoyButton}));
    EXPECT_EQ(p.m_keys2[Controls::PlayerControls::AltJump],
              (Controls::KM_Key{1, 5, Controls::KM_Key::JoyButton}));
}

} // namespace
