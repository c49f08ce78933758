// The keyboard type: joining, profiles, the fixed menu keys, shortcuts and
// the cheat feed. Key state comes from an array the test holds; events are
// pushed through SDL's queue and pumped into the controls as the game does.
#include "control/controls.h"
#include "control/controls_hooks.h"
#include "control/controls_platform.h"
#include "control/input_keyboard.h"
#include "globals/globals.h"
#include "graphics/screens/screens.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace
{

std::string s_cheats;
uint32_t s_now = 10000;

class KeyboardInput : public ::testing::Test
{
protected:
    uint8_t keys[SDL_NUM_SCANCODES] = {};
    Controls::InputMethodType_Keyboard* kb = nullptr;

    void SetUp() override
    {
        ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);

        resetScreensForTesting();
        InitScreens();
        Screens_AssignPlayer(1, Screens[0]);
        Screens_AssignPlayer(2, Screens[0]);
        numPlayers = 2;
        for (int p = 0; p <= 2; p++)
            Player[p] = Player_t();
        GameMenu = GameOutro = LevelEditor = MagicHand = false;
        SharedCursor = CursorControls_t();

        Controls::g_hooks = Controls::Hooks_t();
        s_cheats.clear();
        Controls::g_hooks.cheatCode = [](char c) { s_cheats += c; };
        s_now = 10000;
        Controls::Platform::setTicksForTesting([] { return s_now; });

        Controls::InitStrings();
        Controls::g_hotkeysPressed.fill(-1);
        kb = new Controls::InputMethodType_Keyboard();
        kb->setKeyboardStateForTesting(keys, SDL_NUM_SCANCODES);
        Controls::g_InputMethodTypes.push_back(kb);
    }

    void TearDown() override
    {
        Controls::Quit();
        Controls::g_hooks = Controls::Hooks_t();
        Controls::Platform::setTicksForTesting(nullptr);
        SDL_Quit();
    }

    // one frame with nothing held, so the next held key may join
    void releaseAll()
    {
        std::memset(keys, 0, sizeof(keys));
        Controls::PollInputMethod();
    }

    Controls::InputMethod* joinWith(int scancode)
    {
        releaseAll();
        keys[scancode] = 1;
        Controls::InputMethod* m = Controls::PollInputMethod();
        keys[scancode] = 0;
        return m;
    }

    void pushKey(SDL_Scancode sc, uint16_t mod = KMOD_NONE, bool repeat = false)
    {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.scancode = sc;
        e.key.keysym.mod = mod;
        e.key.repeat = repeat ? 1 : 0;
        SDL_PushEvent(&e);
    }

    void pushLeftClick()
    {
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONUP;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.which = 0;
        SDL_PushEvent(&e);
    }

    // what the event pump does with every event
    void pump()
    {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            Controls::ProcessEvent(&e);
    }
};

TEST_F(KeyboardInput, JoiningNeedsAReleaseFirstAndGetsTheDefaultProfile)
{
    keys[SDL_SCANCODE_Z] = 1;
    EXPECT_EQ(Controls::PollInputMethod(), nullptr) << "a key held since before does not join";

    Controls::InputMethod* m = joinWith(SDL_SCANCODE_Z);
    ASSERT_NE(m, nullptr);
    ASSERT_NE(m->Profile, nullptr) << "a type without profiles makes one";
    EXPECT_EQ(m->Profile->Name, "Keyboard 1");

    // the player presses jump: the first player jumps
    keys[SDL_SCANCODE_Z] = 1;
    Controls::Update(false);
    EXPECT_TRUE(Player[1].Controls.Jump);
    keys[SDL_SCANCODE_Z] = 0;
    Controls::Update(false);
    EXPECT_FALSE(Player[1].Controls.Jump);
}

TEST_F(KeyboardInput, TheProfileHavingTheKeyWinsOverTheSlotDefault)
{
    auto* p1 = dynamic_cast<Controls::InputMethodProfile_Keyboard*>(kb->AddProfile());
    auto* p2 = dynamic_cast<Controls::InputMethodProfile_Keyboard*>(kb->AddProfile());
    ASSERT_TRUE(p1 && p2);
    p2->m_keys[Controls::PlayerControls::Jump] = SDL_SCANCODE_K;
    kb->SetDefaultProfile(0, p2);

    Controls::InputMethod* m = joinWith(SDL_SCANCODE_Z);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->Profile, p1);

    // a key that no profile uses as a player key does not join
    EXPECT_EQ(joinWith(SDL_SCANCODE_Q), nullptr);
    // and keys of the profile in use do not join a second player
    EXPECT_EQ(joinWith(SDL_SCANCODE_Z), nullptr);
    // the second profile's own key does
    Controls::InputMethod* second = joinWith(SDL_SCANCODE_K);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->Profile, p2);
}

TEST_F(KeyboardInput, NoPlayerJoinsAtMaxZeroButKeysStillReachTheCheatBuffer)
{
    while (kb->maxKeyboards() != 0)
        kb->OptionRotateLeft(0);
    EXPECT_EQ(joinWith(SDL_SCANCODE_Z), nullptr);

    pushKey(SDL_SCANCODE_C);
    pushKey(SDL_SCANCODE_1);
    pushKey(SDL_SCANCODE_0);
    pushKey(SDL_SCANCODE_F1);
    pump();
    EXPECT_EQ(s_cheats, "c10 ");
    Controls::Update(false);
    EXPECT_EQ(Controls::g_hotkeysPressed[Controls::Hotkeys::ToggleHUD], -1)
        << "the hotkey was taken by the frame";
}

TEST_F(KeyboardInput, EscapeBoundToAPlayerButtonLosesSomeOfItsMenuUses)
{
    struct Case
    {
        const char* what;
        int startKey;
        int jumpKey;
        bool pause, back, credits;
    };
    const Case cases[] = {
        {"unbound", SDL_SCANCODE_RETURN, SDL_SCANCODE_Z, true, true, true},
        {"bound to Start", SDL_SCANCODE_ESCAPE, SDL_SCANCODE_Z, false, true, true},
        {"bound to Jump", SDL_SCANCODE_RETURN, SDL_SCANCODE_ESCAPE, false, false, false},
    };

    Controls::InputMethod* m = joinWith(SDL_SCANCODE_Z);
    ASSERT_NE(m, nullptr);
    auto* p = dynamic_cast<Controls::InputMethodProfile_Keyboard*>(m->Profile);

    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        p->m_keys[Controls::PlayerControls::Start] = c.startKey;
        p->m_keys[Controls::PlayerControls::Jump] = c.jumpKey;
        keys[SDL_SCANCODE_ESCAPE] = 1;
        Controls::Update(false);
        EXPECT_EQ(SharedControls.Pause, c.pause);
        EXPECT_EQ(SharedControls.MenuBack, c.back);
        EXPECT_EQ(SharedControls.QuitCredits, c.credits);
        keys[SDL_SCANCODE_ESCAPE] = 0;
    }
}

TEST_F(KeyboardInput, EscapeAloneAcceptsInMenusThroughThePauseRequest)
{
    keys[SDL_SCANCODE_ESCAPE] = 1;
    Controls::Update(false);
    EXPECT_TRUE(Controls::GetMenuControls(0).Do);
    EXPECT_TRUE(Controls::GetMenuControls(0).Back);
}

TEST_F(KeyboardInput, FullScreenShortcuts)
{
    // Alt + Return: full screen, and Return is not a menu accept while Alt is held
    pushKey(SDL_SCANCODE_RETURN, KMOD_LALT);
    pump();
    EXPECT_EQ(Controls::g_hotkeysPressed[Controls::Hotkeys::Fullscreen], 0);
    keys[SDL_SCANCODE_LALT] = keys[SDL_SCANCODE_RETURN] = 1;
    Controls::Update(false);
    EXPECT_FALSE(SharedControls.MenuDo);
    std::memset(keys, 0, sizeof(keys));

    // Ctrl + F: full screen and an 'f' for the cheat buffer
    s_cheats.clear();
    pushKey(SDL_SCANCODE_F, KMOD_LCTRL);
    pump();
    EXPECT_EQ(Controls::g_hotkeysPressed[Controls::Hotkeys::Fullscreen], 0);
    EXPECT_EQ(s_cheats, "f");
}

TEST_F(KeyboardInput, DoubleClickWithinThreeHundredMillisecondsTogglesFullScreen)
{
    struct Case
    {
        uint32_t gap;
        bool editor;
        bool toggles;
    };
    const Case cases[] = {{300, false, true}, {301, false, false}, {100, true, false}};

    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.gap);
        LevelEditor = c.editor;
        Controls::g_hotkeysPressed.fill(-1);
        s_now += 5000;
        pushLeftClick();
        pump();
        s_now += c.gap;
        pushLeftClick();
        pump();
        EXPECT_EQ(Controls::g_hotkeysPressed[Controls::Hotkeys::Fullscreen] == 0, c.toggles);
    }
}

TEST_F(KeyboardInput, CursorKeysScrollTheEditorByTheOvershoot)
{
    Controls::InputMethod* m = joinWith(SDL_SCANCODE_Z);
    ASSERT_NE(m, nullptr);
    auto* p = dynamic_cast<Controls::InputMethodProfile_Keyboard*>(m->Profile);
    p->m_cursor_keys2[Controls::CursorControls::CursorRight] = SDL_SCANCODE_D;

    LevelEditor = true;
    SharedCursor.X = 795;
    SharedCursor.Y = 300;
    keys[SDL_SCANCODE_D] = 1;
    Controls::Update(false);
    EXPECT_EQ(SharedCursor.X, 799);
    EXPECT_TRUE(SharedCursor.Move);
    EXPECT_DOUBLE_EQ(EditorControls.ScrollRight, 12.0) << "795 + 16 overshoots 799 by 12";

    // outside the editor the cursor only stops
    LevelEditor = false;
    Controls::Update(false);
    EXPECT_EQ(SharedCursor.X, 799);
    EXPECT_DOUBLE_EQ(EditorControls.ScrollRight, 0.0);

    // without a position it starts from the centre
    SharedCursor.X = -4000;
    Controls::Update(false);
    EXPECT_EQ(SharedCursor.X, 400 + 16);
}

TEST_F(KeyboardInput, BindingAKeyInUseSwapsTheTwoButtons)
{
    auto* p = dynamic_cast<Controls::InputMethodProfile_Keyboard*>(kb->AddProfile());
    using PC = Controls::PlayerControls::Buttons;

    // waits until every key is up, then takes the pressed one
    keys[SDL_SCANCODE_X] = 1;
    EXPECT_FALSE(p->PollPrimaryButton(Controls::ControlsClass::Player, PC::Jump));
    keys[SDL_SCANCODE_X] = 0;
    EXPECT_FALSE(p->PollPrimaryButton(Controls::ControlsClass::Player, PC::Jump));
    keys[SDL_SCANCODE_X] = 1;
    EXPECT_TRUE(p->PollPrimaryButton(Controls::ControlsClass::Player, PC::Jump));

    EXPECT_EQ(p->m_keys[PC::Jump], SDL_SCANCODE_X);
    EXPECT_EQ(p->m_keys[PC::Run], SDL_SCANCODE_Z) << "Run takes Jump's old key";

    // a player button never loses its last key
    EXPECT_FALSE(p->DeletePrimaryButton(Controls::ControlsClass::Player, PC::Jump));
    EXPECT_TRUE(p->DeletePrimaryButton(Controls::ControlsClass::Player, PC::Drop))
        << "Drop has Right Shift as well";
    EXPECT_EQ(p->m_keys[PC::Drop], SDL_SCANCODE_RSHIFT);
    EXPECT_EQ(p->NamePrimaryButton(Controls::ControlsClass::Cursor, 0), "(Mouse)");
    EXPECT_EQ(p->NamePrimaryButton(Controls::ControlsClass::Hotkey, Controls::Hotkeys::VanillaCam), "<None>");
}

TEST_F(KeyboardInput, SecondKeyTakenFromAButtonWithoutOneSwapsPrimaries)
{
    auto* p = dynamic_cast<Controls::InputMethodProfile_Keyboard*>(kb->AddProfile());
    using PC = Controls::PlayerControls::Buttons;

    // Jump has no second key; binding Run's key (X) as Jump's second key
    // gives Run Jump's primary and makes X Jump's primary
    EXPECT_FALSE(p->PollSecondaryButton(Controls::ControlsClass::Player, PC::Jump));
    keys[SDL_SCANCODE_X] = 1;
    EXPECT_TRUE(p->PollSecondaryButton(Controls::ControlsClass::Player, PC::Jump));
    EXPECT_EQ(p->m_keys[PC::Jump], SDL_SCANCODE_X);
    EXPECT_EQ(p->m_keys[PC::Run], SDL_SCANCODE_Z);
    EXPECT_EQ(p->m_keys2[PC::Jump], -1);

    // a key already primary on the same button clears its second key
    keys[SDL_SCANCODE_X] = 0;
    p->m_keys2[PC::Jump] = SDL_SCANCODE_Q;
    EXPECT_FALSE(p->PollSecondaryButton(Controls::ControlsClass::Player, PC::Jump));
    keys[SDL_SCANCODE_X] = 1;
    EXPECT_TRUE(p->PollSecondaryButton(Controls::ControlsClass::Player, PC::Jump));
    EXPECT_EQ(p->m_keys2[PC::Jump], -1);
    EXPECT_EQ(p->m_keys[PC::Jump], SDL_SCANCODE_X);
}

TEST_F(KeyboardInput, TextEntryTakesKeysInsteadOfButtons)
{
    static std::string s_text;
    static int s_commits = 0;
    s_text.clear();
    s_commits = 0;
    Controls::g_hooks.gamePaused = [] { return 4; };
    Controls::g_hooks.textEntryInsert = [](const char* t) { s_text += t; };
    Controls::g_hooks.textEntryCommit = [] { s_commits++; };

    Controls::InputMethod* m = joinWith(SDL_SCANCODE_Z);
    ASSERT_NE(m, nullptr);

    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::strcpy(e.text.text, "ab");
    SDL_PushEvent(&e);
    pushKey(SDL_SCANCODE_RETURN);
    s_cheats.clear();
    pump();
    EXPECT_EQ(s_text, "ab");
    EXPECT_EQ(s_commits, 1);
    EXPECT_TRUE(s_cheats.empty());

    keys[SDL_SCANCODE_Z] = 1;
    Controls::Update(false);
    EXPECT_FALSE(Player[1].Controls.Jump);
}

// The second player on the same keyboard: a key of the second player's
// defaults joins with a profile of its own, and both players move at once
// with keys the other does not use; a third key set is not made up.
TEST_F(KeyboardInput, TwoPlayersJoinAndMoveFromOneKeyboard)
{
    Controls::InputMethod* first = joinWith(SDL_SCANCODE_Z);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(joinWith(SDL_SCANCODE_Q), nullptr) << "a key of no default set joins nobody";
    Controls::InputMethod* second = joinWith(SDL_SCANCODE_T);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second->Profile, first->Profile);
    EXPECT_EQ(second->Profile->Name, "Keyboard 2");
    ASSERT_EQ(Controls::g_InputMethods.size(), 2u);
    EXPECT_EQ(Controls::g_InputMethods[1], second);
    EXPECT_EQ(kb->GetProfiles().size(), 2u);
    EXPECT_EQ(joinWith(SDL_SCANCODE_G), nullptr) << "the second player's own keys join nobody else";

    releaseAll();
    keys[SDL_SCANCODE_RIGHT] = 1; // first player: right
    keys[SDL_SCANCODE_F] = 1;     // second player: left and jump
    keys[SDL_SCANCODE_K] = 1;
    Controls::Update(false);
    EXPECT_TRUE(Player[1].Controls.Right);
    EXPECT_FALSE(Player[1].Controls.Left);
    EXPECT_FALSE(Player[1].Controls.Jump);
    EXPECT_TRUE(Player[2].Controls.Left);
    EXPECT_TRUE(Player[2].Controls.Jump);
    EXPECT_FALSE(Player[2].Controls.Right);
}

TEST(KeyboardProfileDefaults, TheSecondProfilesPlayerKeysClashWithNoOtherKey)
{
    Controls::InitStrings();
    Controls::InputMethodType_Keyboard kb;
    auto* one = dynamic_cast<Controls::InputMethodProfile_Keyboard*>(kb.AddProfile());
    auto* two = dynamic_cast<Controls::InputMethodProfile_Keyboard*>(kb.AddProfile());
    ASSERT_TRUE(one && two);
    // the menus' fixed keys and those a keyboard never joins with
    const int reserved[] = {SDL_SCANCODE_ESCAPE, SDL_SCANCODE_RETURN, SDL_SCANCODE_SPACE, SDL_SCANCODE_UP,
                            SDL_SCANCODE_DOWN,   SDL_SCANCODE_LEFT,   SDL_SCANCODE_RIGHT, SDL_SCANCODE_LCTRL,
                            SDL_SCANCODE_RCTRL,  SDL_SCANCODE_LALT,   SDL_SCANCODE_RALT};
    for (size_t i = 0; i < Controls::PlayerControls::n_buttons; i++)
    {
        const int key = two->m_keys[i];
        EXPECT_NE(key, -1) << i;
        EXPECT_EQ(two->m_keys2[i], -1) << i;
        EXPECT_FALSE(one->hasPlayerKey(key)) << i;
        for (size_t h = 0; h < Controls::Hotkeys::n_buttons; h++)
            EXPECT_TRUE(key != one->m_hotkeys[h] && key != one->m_hotkeys2[h]) << i;
        EXPECT_EQ(std::count(std::begin(reserved), std::end(reserved), key), 0) << i;
        EXPECT_EQ(std::count(two->m_keys, two->m_keys + Controls::PlayerControls::n_buttons, key), 1) << i;
    }
    // a third profile starts from the first set again
    auto* three = dynamic_cast<Controls::InputMethodProfile_Keyboard*>(kb.AddProfile());
    ASSERT_NE(three, nullptr);
    EXPECT_EQ(three->m_keys[Controls::PlayerControls::Jump], SDL_SCANCODE_Z);
}

// A hotkey fires once per press: the first press on a keyboard no player
// uses yet is one screenshot, not two, though the keyboard joins with that
// press (after the frame's controls, as the level's reconnect overlay polls)
// and its player holds the key from the next frame on.
TEST_F(KeyboardInput, TheFirstScreenshotKeyOfTheRunTakesOneShot)
{
    static int s_shots;
    s_shots = 0;
    Controls::g_hooks.takeScreenshot = [] { s_shots++; };
    releaseAll();
    Controls::Update(false);
    for (int frame = 0; frame < 6; frame++)
    {
        if (frame == 0)
            pushKey(SDL_SCANCODE_F12);
        keys[SDL_SCANCODE_F12] = frame < 4;
        pump();
        Controls::Update(false);
        Controls::PollInputMethod();
    }
    ASSERT_EQ(Controls::g_InputMethods.size(), 1u) << "the key joined the keyboard";
    EXPECT_EQ(s_shots, 1);
    // the next press is the next shot
    pushKey(SDL_SCANCODE_F12);
    keys[SDL_SCANCODE_F12] = 1;
    pump();
    Controls::Update(false);
    EXPECT_EQ(s_shots, 2);
}

TEST(KeyboardProfileDefaults, DefaultKeysAndOptions)
{
    Controls::InitStrings();
    Controls::InputMethodType_Keyboard kb;
    Controls::InputMethodProfile* p = kb.AddProfile();
    auto* k = dynamic_cast<Controls::InputMethodProfile_Keyboard*>(p);
    ASSERT_NE(k, nullptr);

    const int player[] = {82, 81, 80, 79, 29, 4, 27, 22, 225, 40};
    for (size_t i = 0; i < 10; i++)
        EXPECT_EQ(k->m_keys[i], player[i]) << i;
    EXPECT_EQ(k->m_keys2[Controls::PlayerControls::Drop], 229);
    const int hotkeys[] = {64, 69, 68, -1, 60, -1, 58, -1};
    for (size_t i = 0; i < 8; i++)
        EXPECT_EQ(k->m_hotkeys[i], hotkeys[i]) << i;
    EXPECT_EQ(k->m_hotkeys2[Controls::Hotkeys::Screenshot], 59);

    // no rumble and no power status: only the alternative menu layout
    ASSERT_EQ(p->GetOptionCount(), 1u);
    EXPECT_STREQ(p->GetOptionName(0), "Alt Menu Controls");
    EXPECT_STREQ(p->GetOptionValue(0), "Off");
    EXPECT_TRUE(p->OptionChange(0));
    EXPECT_TRUE(p->m_altMenuControls);
}

} // namespace
