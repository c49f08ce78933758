// The controls menu page by page with two scripted input types: wrapping,
// going back one level, the binding wait, removing bindings, deleting
// profiles from the keyboard and the mouse, the compact layout, and types or
// profiles that go away under the menu.

#include <gtest/gtest.h>

#include "src/control/fake_input.h"

#include "control/controls_hooks.h"
#include "support/null_platform.h"
#include "fontman/font_manager.h"
#include "globals/controls_t.h"
#include "globals/globals.h"
#include "graphics/screens/screens.h"
#include "main/front_end/menu_controls.h"
#include "main/front_end/menu_sound.h"
#include "main/game_flow/episode_select.h"
#include "main/language/language.h"

namespace
{
using namespace ControlsTest;

// The sink and hook lambdas set in SetUp capture nothing, so what they record has to live outside
// the fixture. A test clears s_heard just before the step it checks, so that the sounds of getting
// there do not count.
std::vector<int> s_heard;
int s_screenshots = 0;

// A profile whose polls succeed only while accept is set. Both polls ignore the class and button
// index, so the test decides in which frame a wait gets its input, whichever row is being bound.
class BindProfile : public FakeProfile
{
public:
    bool accept = false;
    int deletes = 0;
    bool PollPrimaryButton(Controls::ControlsClass, size_t) override { return accept; }
    bool PollSecondaryButton(Controls::ControlsClass, size_t) override { return accept; }
    // Counts the calls and reports success, so a test can tell one deletion from one per frame.
    bool DeletePrimaryButton(Controls::ControlsClass, size_t) override { return ++deletes > 0; }
};

// a type with one option of its own
class OptionType : public FakeType
{
public:
    bool on = false;
    OptionType() { Name = "Switchy"; }
    Controls::InputMethodProfile* AllocateProfile() noexcept override { return new BindProfile(); }
    // The pointer converts to bool: true only for a BindProfile. AllocateProfile makes nothing
    // else, which is what lets the tests static_cast the profiles of this type.
    bool TestProfileType(Controls::InputMethodProfile* p) override { return dynamic_cast<BindProfile*>(p); }
    size_t GetOptionCount() override { return 1; }
    const char* GetOptionName(size_t) override { return "Mode"; }
    const char* GetOptionValue(size_t) override { return on ? "On" : "Off"; }
    // The comma operator flips the option first and then returns true, so the result says
    // "changed" and not the new value.
    bool OptionChange(size_t) override { return on = !on, true; }
    // With just two values, left and right are the same flip, and either one undoes the other.
    bool OptionRotateLeft(size_t) override { return OptionChange(0); }
    bool OptionRotateRight(size_t) override { return OptionChange(0); }
};

class MenuControls : public ::testing::Test
{
protected:
    NullPlatform_t platform;
    FakeType* plain = nullptr;
    OptionType* optioned = nullptr;

    void SetUp() override
    {
        XRender::TargetW = 800;
        XRender::TargetH = 600;
        resetScreensForTesting();
        InitScreens();
        Screens_AssignPlayer(1, Screens[0]);
        numPlayers = 1;
        GameMenu = false;
        FontManager::initFallback();
        Controls::Init();
        // only the scripted types: the real ones would read this machine's devices
        Controls::Quit();
        // The order of the two push_back calls matters: plain becomes type 0 and optioned type 1,
        // the index the tests pass to openProfileTab.
        plain = new FakeType();
        optioned = new OptionType();
        Controls::g_InputMethodTypes.push_back(plain);
        Controls::g_InputMethodTypes.push_back(optioned);
        // Gives type 1 a profile 0 before each test; plain gets none here.
        optioned->AddProfile();
        s_heard.clear();
        FrontSound::setSink([](int sound, bool) { s_heard.push_back(sound); });
        Controls::g_hooks.pollingInput = [] { return g_pollingInput; };
        s_screenshots = 0;
        Controls::g_hooks.takeScreenshot = [] { s_screenshots++; };
        menuControls_Reset();
        SharedControls = SharedControls_t();
        SharedCursor = CursorControls_t();
        Controls::g_RawControls.fill(Controls_t());
        MenuCursorCanMove = true;
    }

    // The sink, the hooks and the type list are global, so they are put back here or the next test
    // would start with this one's.
    void TearDown() override
    {
        menuControls_Reset();
        FrontSound::setSink(nullptr);
        Controls::Quit();
        Controls::g_hooks = Controls::Hooks_t();
        FontManager::quit();
    }

    // a press (D Do, B Back, L Left, R Right, X Delete) and its release; the
    // caller's latch is set again while nothing is held
    int press(char c)
    {
        // Starting from empty controls leaves exactly one input held. Delete is the odd one: it is
        // read from player 0's raw AltRun and not from the shared controls.
        SharedControls = SharedControls_t();
        SharedControls.MenuDo = c == 'D';
        SharedControls.MenuBack = c == 'B';
        SharedControls.MenuLeft = c == 'L';
        SharedControls.MenuRight = c == 'R';
        Controls::g_RawControls[0].AltRun = c == 'X';
        // The result of the held frame is kept, since release() runs the menu once more. State
        // checked after press() is therefore two frames on, and a binding wait opened by 'D' has
        // already gone through one frame without input.
        const int r = menuControls_Logic();
        release();
        return r;
    }

    // Also the way to make the menu correct an out-of-range MenuCursor: set it, call this, and
    // read it back.
    void release()
    {
        SharedControls = SharedControls_t();
        Controls::g_RawControls[0].AltRun = false;
        MenuCursorCanMove = true;
        menuControls_Logic();
    }

    // Walks in from the type list by Do presses, so the cursor must be set before each one. Tab 0
    // means the profile's own page, with no third press.
    void openProfileTab(int type, int profile, int tab)
    {
        menuControls_Reset();
        release();
        MenuCursor = type;
        press('D');
        MenuCursor = profile;
        press('D');
        if (tab > 0)
        {
            // Row 1 of the profile page is the delete entry, so tab 1 sits on row 2, tab 2 on row
            // 3 and so on.
            MenuCursor = tab + 1;
            press('D');
        }
    }

    // Ignores order and repeats; tests that need the exact sounds compare s_heard itself.
    bool heard(int sound) const { return std::find(s_heard.begin(), s_heard.end(), sound) != s_heard.end(); }
};

TEST_F(MenuControls, PageByPageAndBackOneLevelAtATime)
{
    // the type list wraps over the two types
    MenuCursor = 5;
    // Past the end goes to the first row and below zero to the last. It is no remainder: 5 with
    // two types gives 0, where 5 % 2 would give 1.
    release();
    EXPECT_EQ(MenuCursor, 0);
    MenuCursor = -1;
    release();
    EXPECT_EQ(MenuCursor, 1);

    press('D');
    EXPECT_EQ(menuControls_State().type, 1);
    EXPECT_EQ(MenuCursor, 0);

    // the type page: one profile, "<New Profile>", one option
    MenuCursor = 3;
    release();
    EXPECT_EQ(MenuCursor, 0) << "wraps over profiles + 1 + options";
    MenuCursor = 1;
    s_heard.clear();
    press('D');
    EXPECT_EQ(optioned->GetProfiles().size(), 2u);
    EXPECT_EQ(s_heard, std::vector<int>{Sfx::PlayerJoins});
    // With two profiles the rows are 0 and 1 for them, 2 for "<New Profile>" and 3 for the option.
    MenuCursor = 3;
    press('R');
    EXPECT_TRUE(optioned->on);
    press('L');
    EXPECT_FALSE(optioned->on);

    // a profile's page, its player buttons
    MenuCursor = 1;
    press('D');
    EXPECT_EQ(menuControls_State().profile, 1);
    MenuCursor = 2;
    press('D');
    EXPECT_EQ(menuControls_State().tab, 1);
    MenuCursor = 10;
    release();
    EXPECT_EQ(MenuCursor, 0) << "ten player buttons";
    press('R');
    EXPECT_TRUE(menuControls_State().secondary);
    press('L');
    EXPECT_FALSE(menuControls_State().secondary);

    // back, one level at a time, each landing on where it came from
    MenuCursor = 4;
    press('B');
    EXPECT_EQ(menuControls_State().tab, 0);
    EXPECT_EQ(MenuCursor, 2);
    press('B');
    EXPECT_EQ(menuControls_State().profile, -1);
    EXPECT_EQ(MenuCursor, 1);
    press('B');
    EXPECT_EQ(menuControls_State().type, -1);
    EXPECT_EQ(MenuCursor, 1);

    // out of the menu, once per press
    SharedControls = SharedControls_t();
    SharedControls.MenuBack = true;
    // Calls the logic directly, because press() would release the button and the second call could
    // not show a held Back.
    EXPECT_EQ(menuControls_Logic(), -1);
    EXPECT_EQ(menuControls_Logic(), 0) << "still held: -1 only once";
    SharedControls = SharedControls_t();
}

TEST_F(MenuControls, ABindingWaitEndsWithTheFirstAcceptedInputAndHoldsHotkeysOff)
{
    openProfileTab(1, 0, 1);
    auto* profile = static_cast<BindProfile*>(optioned->GetProfiles()[0]);
    MenuCursor = 4;
    release();
    s_heard.clear();
    press('D');
    ASSERT_TRUE(g_pollingInput);
    EXPECT_TRUE(Controls::g_hooks.pollingInput());
    // Here the wait itself blocks the hotkey. After the wait has ended, the same call further down
    // is blocked by g_disallowHotkeys instead.
    Controls::Hotkeys::Activate(Controls::Hotkeys::Screenshot, 1);
    EXPECT_EQ(s_screenshots, 0) << "no hotkey acts during the wait";

    for (int f = 0; f < 5; f++)
        menuControls_Logic();
    EXPECT_TRUE(g_pollingInput) << "nothing accepted yet";

    profile->accept = true;
    // Cleared first, so that finding it true afterwards proves this one frame set it.
    Controls::g_disallowHotkeys = false;
    menuControls_Logic();
    EXPECT_FALSE(g_pollingInput);
    EXPECT_TRUE(Controls::g_disallowHotkeys) << "the bound input does not fire a hotkey too";
    Controls::Hotkeys::Activate(Controls::Hotkeys::Screenshot, 1);
    EXPECT_EQ(s_screenshots, 0);
    // s_heard was last cleared before the press that opened the wait, so the two sounds cover both
    // opening it and binding the input.
    EXPECT_EQ(std::count(s_heard.begin(), s_heard.end(), Sfx::Applied), 2);
    Controls::g_disallowHotkeys = false;

    // Back ends a wait that got no input
    profile->accept = false;
    release();
    press('D');
    ASSERT_TRUE(g_pollingInput);
    SharedControls.MenuBack = true;
    // Set by hand because this Back does not go through press().
    MenuCursorCanMove = true;
    menuControls_Logic();
    EXPECT_FALSE(g_pollingInput);
    SharedControls = SharedControls_t();
}

TEST_F(MenuControls, DeleteRemovesOneBindingPerPress)
{
    openProfileTab(1, 0, 1);
    auto* profile = static_cast<BindProfile*>(optioned->GetProfiles()[0]);
    // Held over four frames without a release, so only the first may delete; the release below is
    // what allows the second deletion.
    Controls::g_RawControls[0].AltRun = true;
    for (int f = 0; f < 4; f++)
        menuControls_Logic();
    EXPECT_EQ(profile->deletes, 1);
    release();
    press('X');
    EXPECT_EQ(profile->deletes, 2);
    EXPECT_TRUE(heard(Sfx::Dropped));
}

TEST_F(MenuControls, DeletingAProfileLeavesTheCursorByHowItWasConfirmed)
{
    optioned->AddProfile();
    optioned->AddProfile();
    ASSERT_EQ(optioned->GetProfiles().size(), 3u);

    // the keyboard: the cursor goes to the profile before
    openProfileTab(1, 2, 0);
    MenuCursor = 1;
    press('D');
    ASSERT_TRUE(menuControls_State().confirmDelete);
    // In the prompt row 0 is No and row 1 is Yes. No puts the cursor back on the delete row, so
    // the next Do opens the prompt again without moving.
    MenuCursor = 0;
    press('D');
    EXPECT_FALSE(menuControls_State().confirmDelete) << "No closes it";
    EXPECT_EQ(MenuCursor, 1);
    press('D');
    MenuCursor = 1;
    s_heard.clear();
    press('D');
    EXPECT_EQ(optioned->GetProfiles().size(), 2u);
    EXPECT_EQ(menuControls_State().profile, -1);
    // Profile 2 was deleted, so the cursor lands on 2 - 1 = 1.
    EXPECT_EQ(MenuCursor, 1);
    EXPECT_TRUE(heard(Sfx::Discarded));

    // the mouse: the cursor stays on the row the profile had ("Yes" at X + W/4, Y + 4L)
    openProfileTab(1, 1, 0);
    MenuCursor = 1;
    press('D');
    ASSERT_TRUE(menuControls_State().confirmDelete);
    // The 800x600 layout: W = 720 - 40 = 680, X = 400 - 340 = 60, L = 30, and Y = 300 - 225 = 75,
    // made even as 74.
    const int X = 60, Y = 74, L = 30, W = 680;
    SharedCursor.X = X + W / 4 + 4;
    SharedCursor.Y = Y + 4 * L + 4;
    SharedCursor.Move = true;
    MenuMouseRelease = true;
    SharedCursor.Primary = true;
    menuControls_MouseLogic();
    SharedCursor = CursorControls_t();
    EXPECT_EQ(optioned->GetProfiles().size(), 1u);
    EXPECT_EQ(menuControls_State().profile, -1);
    // Row 1 held the deleted profile and is now "<New Profile>", as only profile 0 is left. The
    // keyboard rule would have given 0.
    EXPECT_EQ(MenuCursor, 1);
}

TEST_F(MenuControls, TheCompactButtonPagePutsTheBindingsUnderTheName)
{
    // Clicks where the primary binding of button rowsDown should be and returns the row whose wait
    // began, or -1 if none did, which keeps a miss apart from row 0.
    auto bindingAt = [&](int w, int h, int rowsDown)
    {
        XRender::TargetW = w;
        XRender::TargetH = h;
        openProfileTab(1, 0, 1);
        // the layout as the menu computes it
        const int W = w < 640 ? w - 16 : std::min(w, 720) - 40;
        // Rows are even and at most 30 high: 600 gives 540 / 15 = 36, capped to 30, and 480 gives
        // 420 / 15 = 28.
        int L = std::min(30, ((h - 60) / 15) & ~1);
        int lines = 15;
        const int M =
            FontManager::getMetricsValue(FontManager::UI_METRICS_OPTIONS, XLanguage::CurrentLanguage);
        // A font taller than the row sets the row height, and the line count drops to what fits
        // the screen.
        if (M > L)
        {
            L = M;
            lines = h / M;
            if (M > 18)
                lines--;
        }
        const int H = L * lines;
        const int X = (w / 2 - W / 2) & ~1, Y = (h / 2 - H / 2) & ~1;
        // W is 680 only from a width of 720 up; 640 gives 600 and so the compact page.
        const bool compact = W != 680;
        // Must come after H and Y: the rows get tighter, but the top of the block stays where the
        // full height put it.
        if (compact && M + 2 < L)
            L = M + 2;
        // the first button's row, and the primary column
        const int rowY = Y + 3 * L + (compact ? L : 0);
        const int colX = compact ? X + 48 : X + W - 420;
        SharedCursor.X = colX + 4;
        // A compact button takes two rows, name and binding, so rowsDown counts buttons. The 4
        // puts the pointer inside the row and not on its edge.
        SharedCursor.Y = rowY + rowsDown * (compact ? 2 * L : L) + 4;
        SharedCursor.Move = true;
        MenuMouseRelease = true;
        SharedCursor.Primary = true;
        menuControls_MouseLogic();
        SharedCursor = CursorControls_t();
        const bool waiting = g_pollingInput;
        const int cursor = MenuCursor;
        // Ends the wait by hand, so the next size does not start inside it.
        g_pollingInput = false;
        return waiting ? cursor : -1;
    };
    EXPECT_EQ(bindingAt(800, 600, 0), 0);
    EXPECT_EQ(bindingAt(800, 600, 2), 2);
    EXPECT_EQ(bindingAt(640, 480, 0), 0) << "compact: the binding one row under the name";
    EXPECT_EQ(bindingAt(640, 480, 1), 1);
    XRender::TargetW = 800;
    XRender::TargetH = 600;
}

TEST_F(MenuControls, WhatGoesAwayUnderTheMenuSendsItBack)
{
    // a profile deleted during a binding wait ends the wait silently
    optioned->AddProfile();
    openProfileTab(1, 1, 1);
    press('D');
    ASSERT_TRUE(g_pollingInput);
    // Deleted through the type and not the menu, so the menu still holds profile index 1 with just
    // one profile left.
    ASSERT_TRUE(optioned->DeleteProfile(optioned->GetProfiles()[1], Controls::g_InputMethods));
    s_heard.clear();
    menuControls_Logic();
    EXPECT_FALSE(g_pollingInput);
    EXPECT_TRUE(s_heard.empty());
    // then the page falls back a level, refused
    menuControls_Logic();
    EXPECT_EQ(menuControls_State().profile, -1);
    EXPECT_EQ(s_heard, std::vector<int>{Sfx::Refused});
    menuControls_Render();

    // a type that is gone
    MenuCursor = 0;
    release();
    // Type index 1 is now past the end of the list, and the fixture's optioned pointer must not be
    // used from here on.
    delete Controls::g_InputMethodTypes.back();
    Controls::g_InputMethodTypes.pop_back();
    s_heard.clear();
    menuControls_Logic();
    EXPECT_EQ(menuControls_State().type, -1);
    EXPECT_EQ(s_heard, std::vector<int>{Sfx::Refused});
    menuControls_Render();
}

// Has no expectations: it passes if drawing and mouse handling get through each combination.
TEST_F(MenuControls, EveryPageDrawsAtEverySize)
{
    for (int s : {1, 40, 320, 640, 800, 1920})
    {
        XRender::TargetW = s;
        // The + 1 keeps the height above zero: a width of 1 gives 0 + 1 = 1, and 1920 gives 1441.
        XRender::TargetH = s * 3 / 4 + 1;
        // -2 is the type list, -1 the type page, 0 the profile page, and 1 to 4 are its tabs.
        for (int tab = -2; tab <= 4; tab++)
        {
            if (tab == -2)
                menuControls_Reset();
            else if (tab == -1)
            {
                menuControls_Reset();
                MenuCursor = 1;
                press('D');
            }
            else
                openProfileTab(1, 0, tab);
            menuControls_Render();
            SharedCursor.Move = true;
            SharedCursor.X = s / 2;
            SharedCursor.Y = s / 3;
            menuControls_MouseLogic();
            SharedCursor = CursorControls_t();
        }
    }
    XRender::TargetW = 800;
    XRender::TargetH = 600;
}

} // namespace
