// The frame update: slot binding, the old per-player rules, hotkeys and the
// press/release queue, driven through a scripted input type.
#include "fake_input.h"

#include "control/controls.h"
#include "control/controls_hooks.h"
#include "globals/globals.h"
#include "graphics/screens/screens.h"

#include <gtest/gtest.h>

using namespace ControlsTest;

namespace
{

// Runs Controls::Update one frame at a time with no real device. The fixture leaves a single
// FakeType registered, join() binds scripted devices to slots, and the tests then change buttons
// or hotkeys and look at the players, the shared controls or what the hooks recorded. Slots count
// from 0 and players from 1, so slot 0 drives player 1. A hotkey acts when it goes from released
// to held, which is why tests run an empty frame between presses. The hooks record into these
// file-level variables, which SetUp resets.
int s_fullscreenToggles = 0;
int s_screenshots = 0;
int s_pauseCode = 0;
std::vector<int> s_sounds;

// Resets the global game state before each test and leaves two players on one screen. Tests
// therefore usually join two devices, since Update(true) returns false while a player's slot has
// none.
class ControlsUpdate : public ::testing::Test
{
protected:
    // The fixture only borrows this pointer: the object is handed to g_InputMethodTypes and never
    // deleted here.
    FakeType* type = nullptr;

    void SetUp() override
    {
        resetScreensForTesting();
        InitScreens();
        Screens_AssignPlayer(1, Screens[0]);
        Screens_AssignPlayer(2, Screens[0]);
        numPlayers = 2;
        // Players are globals that outlive a test, so held buttons would otherwise carry over into
        // the next one.
        for (int p = 0; p <= 4; p++)
            Player[p] = Player_t();
        GameMenu = GameOutro = LevelEditor = BattleMode = false;
        SingleCoop = 0;
        g_ClonedPlayerMode = false;
        ForcedControls = false;

        // Starts from empty hooks, so one that an earlier test installed for itself cannot fire
        // here.
        Controls::g_hooks = Controls::Hooks_t();
        s_fullscreenToggles = s_screenshots = s_pauseCode = 0;
        s_sounds.clear();
        Controls::g_hooks.changeScreen = [] { s_fullscreenToggles++; };
        Controls::g_hooks.takeScreenshot = [] { s_screenshots++; };
        Controls::g_hooks.pauseGame = [](int code, int) { s_pauseCode = code; };
        Controls::g_hooks.playSoundMenu = [](int s) { s_sounds.push_back(s); };

        Controls::Init();
        // only the scripted type: the real ones would read this machine's devices
        Controls::Quit();
        type = new FakeType();
        Controls::g_InputMethodTypes.push_back(type);
    }

    void TearDown() override
    {
        Controls::Quit();
        Controls::g_hooks = Controls::Hooks_t();
    }

    // Binds a new device to the first free slot, so after SetUp the first call serves player 1 and
    // the second player 2.
    FakeMethod* join()
    {
        auto* m = new FakeMethod();
        type->pending = m;
        EXPECT_EQ(Controls::PollInputMethod(), m);
        return m;
    }
};

TEST_F(ControlsUpdate, OppositeDirectionsCancelAndAltRunHoldsRun)
{
    struct Case
    {
        const char* what;
        Controls_t in;
        int state;
        int mount;
        Controls_t out;
    };

    Controls_t upDown, leftRight, upLeft, altRun, altRunRun;
    upDown.Up = upDown.Down = true;
    leftRight.Left = leftRight.Right = true;
    upLeft.Up = upLeft.Left = true;
    altRun.AltRun = true;
    altRunRun.AltRun = altRunRun.Run = true;

    // Opposite directions cancel to neither, with no winner. The last three rows feed the same
    // input and vary only state and mount: 1 and 0 adds Run, 5 and 0 does not, 5 and 1 adds it
    // again.
    const Case cases[] = {
        {"up and down", upDown, 1, 0, Controls_t()},
        {"left and right", leftRight, 1, 0, Controls_t()},
        {"up and left stay", upLeft, 1, 0, upLeft},
        {"alt run makes run", altRun, 1, 0, altRunRun},
        {"not in power-up state 5 on foot", altRun, 5, 0, altRun},
        {"but in state 5 on a mount", altRun, 5, 1, altRunRun},
    };

    FakeMethod* m = join();
    join();

    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Player[1].State = c.state;
        Player[1].Mount = c.mount;
        m->buttons = c.in;
        ASSERT_TRUE(Controls::Update(true));

        const Controls_t& got = Player[1].Controls;
        for (size_t b = 0; b < Controls::PlayerControls::n_buttons; b++)
        {
            // GetButton returns a writable reference and so needs objects that are not const; the
            // copies provide them.
            Controls_t expect = c.out, actual = got;
            EXPECT_EQ(Controls::PlayerControls::GetButton(actual, b),
                      Controls::PlayerControls::GetButton(expect, b))
                << "button " << b;
        }

        // release everything between cases
        m->buttons = Controls_t();
        // The empty frame releases the buttons, so a Run held in one row cannot satisfy the next.
        Controls::Update(true);
    }
}

TEST_F(ControlsUpdate, HotkeyFiresOncePerPressAndOnlyTheLowestActs)
{
    FakeMethod* m = join();
    join();

    // The count must come from the change to held: five frames with the key down give 1, and a
    // release followed by a press gives 2.
    m->hotkey = Controls::Hotkeys::Screenshot;
    for (int frame = 0; frame < 5; frame++)
        Controls::Update(true);
    EXPECT_EQ(s_screenshots, 1) << "held for five frames acts once";

    m->hotkey = -1;
    Controls::Update(true);
    m->hotkey = Controls::Hotkeys::Screenshot;
    Controls::Update(true);
    EXPECT_EQ(s_screenshots, 2) << "released and pressed again acts again";

    // two hotkeys newly pressed in one frame: the lower one acts, the other never while held
    m->hotkey = -1;
    Controls::Update(true);
    // A fake device reports one hotkey only, so the second is written straight into the shared
    // array, with 0 as its player number.
    Controls::g_hotkeysPressed[Controls::Hotkeys::Screenshot] = 0;
    m->hotkey = Controls::Hotkeys::Fullscreen;
    Controls::Update(true);
    EXPECT_EQ(s_fullscreenToggles, 1);
    EXPECT_EQ(s_screenshots, 2);
    // Screenshot is marked again so that both keys count as held in this frame too. It lost to
    // Fullscreen when pressed, and being held must not let it act late, so the count stays 2.
    Controls::g_hotkeysPressed[Controls::Hotkeys::Screenshot] = 0;
    Controls::Update(true);
    EXPECT_EQ(s_screenshots, 2);
}

TEST_F(ControlsUpdate, LostDeviceReleasesItsButtonsThroughTheQueue)
{
    FakeMethod* m = join();
    join();

    // The first frame has to deliver the presses, otherwise the later checks for released buttons
    // would pass without any release.
    m->buttons.Jump = true;
    m->buttons.Right = true;
    ASSERT_TRUE(Controls::Update(true));
    ASSERT_TRUE(Player[1].Controls.Jump);

    m->alive = false;
    EXPECT_FALSE(Controls::Update(true)) << "a lost device is reported";
    EXPECT_FALSE(Player[1].Controls.Jump);
    EXPECT_FALSE(Player[1].Controls.Right);
    ASSERT_GE(Controls::g_InputMethods.size(), 1u);
    EXPECT_EQ(Controls::g_InputMethods[0], nullptr) << "the slot stays, now free";

    // from now on the slot is missing: the caller that asks is told every frame
    EXPECT_FALSE(Controls::Update(true));
    // The same empty slot counts as success when the caller does not ask about missing devices.
    EXPECT_TRUE(Controls::Update(false));
}

TEST_F(ControlsUpdate, LostDeviceKeepsItsSlotWhenTheCallerDoesNotAsk)
{
    FakeMethod* m = join();
    join();
    m->buttons.Run = true;
    Controls::Update(false);
    m->alive = false;
    // The counterpart of the test above: the argument false keeps the silent device bound and
    // reports no loss, yet its buttons are still released, so Run cannot stick.
    EXPECT_TRUE(Controls::Update(false));
    EXPECT_EQ(Controls::g_InputMethods[0], m);
    EXPECT_FALSE(Player[1].Controls.Run);
}

TEST_F(ControlsUpdate, SingleCoopEmptiesTheOtherPlayer)
{
    FakeMethod* m = join();
    join();
    // Only the device in slot 0 presses Jump; the second stays idle. When player 2 jumps under
    // SingleCoop 2, the press can therefore only have come from slot 0.
    m->buttons.Jump = true;

    SingleCoop = 1;
    Controls::Update(true);
    EXPECT_TRUE(Player[1].Controls.Jump);
    EXPECT_FALSE(Player[2].Controls.Jump) << "player 2 takes player 1's buttons, then is released";

    SingleCoop = 2;
    Controls::Update(true);
    EXPECT_FALSE(Player[1].Controls.Jump);
    EXPECT_TRUE(Player[2].Controls.Jump);

    // SingleCoop is still 2 at this point, so the 0 expected below must be set by Update.
    numPlayers = 1;
    Controls::Update(true);
    EXPECT_EQ(SingleCoop, 0) << "one player ends single co-op";
}

TEST_F(ControlsUpdate, LegacyPauseHotkeyPressesThatPlayersStart)
{
    join();
    FakeMethod* second = join();
    // The device stores its player number with the hotkey, here 2, and that number selects whose
    // Start is pressed. A stored 0 names no player, so the last part expects the shared request
    // instead.
    second->hotkey = Controls::Hotkeys::LegacyPause;
    Controls::Update(true);
    EXPECT_TRUE(Player[2].Controls.Start);
    EXPECT_TRUE(SharedControls.LegacyPause);
    EXPECT_FALSE(SharedControls.Pause);

    // from a default key (player 0) it becomes the shared pause request
    second->hotkey = -1;
    // Without this released frame the hotkey would still count as held and would not act again.
    Controls::Update(true);
    Controls::g_hotkeysPressed[Controls::Hotkeys::LegacyPause] = 0;
    Controls::Update(true);
    EXPECT_TRUE(SharedControls.Pause);
}

TEST_F(ControlsUpdate, PollFillsOnlyFreeSlotsBelowFour)
{
    FakeMethod* a = join();
    FakeMethod* b = join();
    join();
    join();

    type->pending = new FakeMethod();
    const int polls = type->polls;
    EXPECT_EQ(Controls::PollInputMethod(), nullptr);
    EXPECT_EQ(type->polls, polls) << "with four slots bound the types are not asked";
    // The poll never took this device, so the test still owns it. Clearing the pointer afterwards
    // keeps a later poll from handing out freed memory.
    delete type->pending;
    type->pending = nullptr;

    // a freed slot is filled first
    Controls::DeleteInputMethod(a);
    FakeMethod* c = join();
    EXPECT_EQ(Controls::g_InputMethods[0], c);
    EXPECT_EQ(Controls::g_InputMethods[1], b);

    // with every profile in use, a type that allows sharing hands out its first one
    EXPECT_EQ(Controls::g_InputMethods[0]->Profile, type->GetProfiles()[0]);

    // Here n is 4, so slot 4 is just past the end. Deleting by slot removes the entry itself,
    // unlike deleting by device: the size drops to 3 and b moves from slot 1 to 0.
    const size_t n = Controls::g_InputMethods.size();
    Controls::DeleteInputMethodSlot(static_cast<int>(n));
    EXPECT_EQ(Controls::g_InputMethods.size(), n) << "a slot past the end does nothing";
    Controls::DeleteInputMethodSlot(0);
    EXPECT_EQ(Controls::g_InputMethods.size(), n - 1);
    EXPECT_EQ(Controls::g_InputMethods[0], b) << "later slots move down";
}

TEST_F(ControlsUpdate, DeviceWithoutUsableProfileIsRefused)
{
    // The type supplies a device but rejects the profile for it. The poll must then return null,
    // though the list has already grown by one entry, which stays as a free slot.
    type->refuseProfiles = true;
    type->pending = new FakeMethod();
    EXPECT_EQ(Controls::PollInputMethod(), nullptr);
    ASSERT_EQ(Controls::g_InputMethods.size(), 1u);
    EXPECT_EQ(Controls::g_InputMethods[0], nullptr);
}

TEST_F(ControlsUpdate, DeletingTheProfileInUseUnbindsTheDevice)
{
    FakeMethod* m = join();
    Controls::InputMethodProfile* p = m->Profile;
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(type->GetDefaultProfile(0), p);
    // Deletion has to clear every reference checked here: the slot bound to the profile, the
    // default of slot 0 and the list entry. The second call shows the last, since it no longer
    // finds the profile.
    EXPECT_TRUE(type->DeleteProfile(p, Controls::g_InputMethods));
    EXPECT_EQ(Controls::g_InputMethods[0], nullptr);
    EXPECT_EQ(type->GetDefaultProfile(0), nullptr);
    EXPECT_FALSE(type->DeleteProfile(p, Controls::g_InputMethods)) << "no longer in the list";
}

TEST_F(ControlsUpdate, SetProfileChecksSlotAndProfile)
{
    FakeMethod* m = join();
    Controls::InputMethodProfile* before = m->Profile;
    Controls::InputMethodProfile* other = type->AddProfile();
    // Valid slots are 0 to 3, so 4 is refused, as is a null profile, and neither attempt may
    // disturb the current binding. The accepted change also becomes the default for slot 0.
    EXPECT_FALSE(type->SetProfile(m, 4, other, Controls::g_InputMethods));
    EXPECT_FALSE(type->SetProfile(m, 0, nullptr, Controls::g_InputMethods));
    EXPECT_EQ(m->Profile, before);
    EXPECT_TRUE(Controls::SetInputMethodProfile(m, other));
    EXPECT_EQ(m->Profile, other);
    EXPECT_EQ(type->GetDefaultProfile(0), other);
}

TEST_F(ControlsUpdate, AddProfileNamesByTheNewCount)
{
    type->AddProfile();
    Controls::InputMethodProfile* second = type->AddProfile();
    // The counts run 1, 2, back to 1 after the deletion, then 2 and 3. The last profile is thus
    // named "Fake 3" although it is the fourth one made.
    type->DeleteProfile(second, Controls::g_InputMethods);
    type->AddProfile();
    Controls::InputMethodProfile* third = type->AddProfile();
    EXPECT_EQ(third->Name, "Fake 3") << "named by the count, even when the name exists";
}

TEST_F(ControlsUpdate, MenuControlsMergeRawButtonsByLayout)
{
    FakeMethod* m = join();
    join();

    m->buttons.Jump = true;
    Controls::Update(true);
    MenuControls_t mc = Controls::GetMenuControls(1);
    EXPECT_TRUE(mc.Do);
    EXPECT_FALSE(mc.Back);
    EXPECT_FALSE(Controls::GetMenuControls(2).Do) << "player 2 did not press";

    // No Update runs before the next query, so the layout is applied when menu controls are asked
    // for, not when the buttons are read. The same held Jump turns from Do into Back. Player
    // number 0 asks for the merged controls of the players.
    m->Profile->m_altMenuControls = true;
    mc = Controls::GetMenuControls(0);
    EXPECT_FALSE(mc.Do);
    EXPECT_TRUE(mc.Back) << "the alternative layout swaps jump and alt jump";

    // Escape's pause request also accepts in menus
    m->buttons = Controls_t();
    Controls::Update(true);
    // Set by hand after the update, with the buttons released, so Do can only come from the pause
    // request.
    SharedControls.Pause = true;
    EXPECT_TRUE(Controls::GetMenuControls(0).Do);
}

TEST_F(ControlsUpdate, RumbleReachesOnlyProfilesWithRumbleOn)
{
    FakeMethod* a = join();
    FakeMethod* b = join();
    // The second device would otherwise share the first one's profile, and switching rumble on for
    // a would switch it on for b too.
    ASSERT_TRUE(Controls::SetInputMethodProfile(b, type->AddProfile()));
    a->Profile->m_rumbleEnabled = true;

    Controls::Rumble(1, 100, 0.5f);
    Controls::Rumble(2, 100, 0.5f);
    EXPECT_EQ(a->rumbles, 1);
    EXPECT_EQ(b->rumbles, 0);

    GameMenu = true;
    Controls::RumbleAllPlayers(100, 0.5f);
    EXPECT_EQ(a->rumbles, 1) << "nothing rumbles in the main menu";
    GameMenu = false;

    // switching rumble on through the option gives a test rumble
    const size_t rumbleOption = 0;
    // The option flips the setting on b's own profile, and b then receives one rumble of 200 ms,
    // its first in this test.
    b->Profile->OptionChange(rumbleOption);
    EXPECT_TRUE(b->Profile->m_rumbleEnabled);
    EXPECT_EQ(b->rumbles, 1);
    EXPECT_EQ(b->lastRumbleMs, 200);
}

TEST_F(ControlsUpdate, VanillaCamRefusedWhereTheScreenHasItsCanonicalSize)
{
    join();
    join();
    // The first attempt is refused and plays sound 3. Widening the screen to 1280 takes it off its
    // canonical size, so the second attempt is accepted and plays 13. The plain update in between
    // releases the hotkey.
    Controls::g_hotkeysPressed[Controls::Hotkeys::VanillaCam] = 0;
    Controls::Update(true);
    EXPECT_FALSE(g_VanillaCam);
    ASSERT_EQ(s_sounds.size(), 1u);
    EXPECT_EQ(s_sounds[0], 3);

    Screens[0].W = 1280;
    Controls::Update(true);
    Controls::g_hotkeysPressed[Controls::Hotkeys::VanillaCam] = 0;
    Controls::Update(true);
    EXPECT_TRUE(g_VanillaCam);
    EXPECT_EQ(s_sounds.back(), 13);
}

TEST_F(ControlsUpdate, EnterCheatsHotkeyOpensTheTextEntry)
{
    // Static, so the hook functions can reach them without capturing anything.
    static std::string s_prompt;
    static std::string s_buffer;
    Controls::g_hooks.textEntryRun = [](const std::string& prompt, const std::string&)
    {
        s_prompt = prompt;
        // Answers at once as if the player had typed this text, which must then arrive in the
        // cheat buffer.
        return std::string("codeword");
    };
    Controls::g_hooks.cheatsSetBuffer = [](const std::string& code) { s_buffer = code; };

    join();
    join();
    Controls::g_hotkeysPressed[Controls::Hotkeys::EnterCheats] = 0;
    Controls::Update(true);
    EXPECT_EQ(s_prompt, "Enter Code");
    EXPECT_EQ(s_buffer, "codeword");
    EXPECT_EQ(Controls::RequestedPause(), 0);

    // never in the main menu
    s_buffer.clear();
    GameMenu = true;
    Controls::Update(true);
    Controls::g_hotkeysPressed[Controls::Hotkeys::EnterCheats] = 0;
    Controls::Update(true);
    EXPECT_TRUE(s_buffer.empty());
}

TEST(ControlsTables, ButtonNamesAndIndexes)
{
    // A name lookup past the end gives the text "NULL", as index 10 does for players and 7 for the
    // cursor. The same index 7 is still a valid name for the editor and the hotkeys.
    EXPECT_STREQ(Controls::PlayerControls::GetButtonName_INI(5), "altjump");
    EXPECT_STREQ(Controls::PlayerControls::GetButtonName_INI(10), "NULL");
    EXPECT_STREQ(Controls::CursorControls::GetButtonName_INI(7), "NULL");
    EXPECT_STREQ(Controls::EditorControls::GetButtonName_INI(7), "prev-section");
    EXPECT_STREQ(Controls::Hotkeys::GetButtonName_INI(7), "legacy-pause");

    Controls_t c;
    // GetButton has no failure result, so an index that is too large still yields a writable
    // button.
    Controls::PlayerControls::GetButton(c, 42) = true;
    EXPECT_TRUE(c.Start) << "any index of 9 or more is Start";
}

TEST(ControlsQueue, MessagesOutsideTheRangesAreDropped)
{
    resetScreensForTesting();
    InitScreens();
    Screens_AssignPlayer(1, Screens[0]);
    numPlayers = 1;
    Player[1] = Player_t();
    GameMenu = GameOutro = false;
    // Init followed by Quit leaves no types or devices, so the only presses come from the messages
    // pushed below.
    Controls::Init();
    Controls::Quit();

    // The first message is good and proves that the queue is read. The others break one field
    // apiece: 9 in the second, 4 in the third and 10 as the button.
    XMessage::PushMessage({XMessage::Type::press, 0, 0, 4});
    XMessage::PushMessage({XMessage::Type::press, 9, 0, 5});
    XMessage::PushMessage({XMessage::Type::press, 0, 4, 6});
    XMessage::PushMessage({XMessage::Type::press, 0, 0, 10});
    Controls::Update(false);

    // the slot has no device, so its (released) state is pushed too, after these
    EXPECT_TRUE(Player[1].Controls.Jump) << "the press of slot 0 stands: nothing released it before";
    EXPECT_FALSE(Player[1].Controls.AltJump);
    EXPECT_FALSE(Player[1].Controls.Run);
    // An empty queue answers with type none, so the rejected messages were consumed and not left
    // for the next frame.
    EXPECT_EQ(XMessage::PopMessage().type, XMessage::Type::none);
}

} // namespace
