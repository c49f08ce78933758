// The quick-reconnect overlay with scripted devices: who gets a new device,
// the notice, when the overlay ends, and what it leaves to the connection
// screen.

#include "src/control/fake_input.h"

#include "control/controls.h"
#include "control/controls_hooks.h"
#include "globals/globals.h"
#include "graphics/screens/screens.h"
#include "main/game_flow/episode_select.h"
#include "main/game_loop/game_loop.h"
#include "main/status_screens/quick_reconnect.h"

#include <gtest/gtest.h>

using namespace ControlsTest;
namespace QRS = QuickReconnectScreen;

namespace
{

// Scripts the devices through one fake type: a test queues a FakeMethod in type->pending, and the
// next poll binds it to a player who has none. Every test starts unpaused with two players and the
// overlay off, so it either sets g_active itself or loses a device through
// updateControlsAndReconnect. Since the state lives in globals, TearDown puts it back for the next
// test.
class QuickReconnect : public ::testing::Test
{
protected:
    FakeType* type = nullptr;

    void SetUp() override
    {
        resetScreensForTesting();
        InitScreens();
        // Players count from 1 here, but g_InputMethods and g_toast_duration count from 0: player
        // 2 is index 1 in the checks below.
        for (int p = 1; p <= 4; p++)
            Screens_AssignPlayer(p, Screens[0]);
        numPlayers = 2;
        GameMenu = GameOutro = LevelEditor = false;
        GamePaused = PAUSE_NONE;
        Controls::g_hooks = Controls::Hooks_t();
        Controls::Init();
        // only the scripted type: the real ones would read this machine's devices
        Controls::Quit();
        type = new FakeType();
        Controls::g_InputMethodTypes.push_back(type);
        QRS::Deactivate();
    }

    void TearDown() override
    {
        QRS::Deactivate();
        Controls::Quit();
        Controls::g_hooks = Controls::Hooks_t();
        GamePaused = PAUSE_NONE;
    }

    // Polls at once, unlike press(), so the device is already bound before the overlay runs. The
    // first call serves player 1.
    FakeMethod* join()
    {
        auto* m = new FakeMethod();
        type->pending = m;
        EXPECT_EQ(Controls::PollInputMethod(), m);
        return m;
    }

    // the next poll finds a pressed button on this device
    FakeMethod* press()
    {
        auto* m = new FakeMethod();
        type->pending = m;
        return m;
    }
};

TEST_F(QuickReconnect, ADeviceForTheMissingPlayerStartsItsNoticeUntilItEnds)
{
    join();
    QRS::g_active = true;
    FakeMethod* second = press();
    QRS::Logic();
    ASSERT_EQ(Controls::g_InputMethods.size(), 2u);
    EXPECT_EQ(Controls::g_InputMethods[1], second);
    EXPECT_TRUE(second->m_keep) << "kept when the connection screen next starts";
    EXPECT_EQ(QRS::g_toast_duration[1], QRS::c_toastFrames);
    // Player 1 had a device before the overlay started, so no notice runs for that slot.
    EXPECT_EQ(QRS::g_toast_duration[0], 0);

    int frames = 0;
    // The limit of 1000 turns an overlay that never ends into a failed count instead of a hanging
    // test.
    while (QRS::g_active && frames < 1000)
    {
        QRS::Logic();
        frames++;
    }
    // 198 frames of notice, then one frame in which nothing counts down
    EXPECT_EQ(frames, QRS::c_toastFrames + 1);
    EXPECT_EQ(QRS::g_toast_duration[1], 0);
}

TEST_F(QuickReconnect, StaysWhileAnotherPlayerHasNoDevice)
{
    numPlayers = 3;
    join();
    QRS::g_active = true;
    press();
    QRS::Logic();
    EXPECT_EQ(QRS::g_toast_duration[1], QRS::c_toastFrames);
    // 400 frames is about twice the 198 of a notice, so player 2's has run out and only the
    // missing device can hold the overlay open.
    for (int f = 0; f < 400; f++)
        QRS::Logic();
    EXPECT_TRUE(QRS::g_active) << "player 3 still waits";
    EXPECT_EQ(QRS::g_toast_duration[1], 0);
    EXPECT_EQ(QRS::g_toast_duration[2], 0);

    FakeMethod* third = press();
    QRS::Logic();
    EXPECT_EQ(Controls::g_InputMethods[2], third);
    EXPECT_EQ(QRS::g_toast_duration[2], QRS::c_toastFrames);
}

TEST_F(QuickReconnect, LeavesBindingToTheOpenConnectionScreen)
{
    join();
    QRS::g_active = true;
    GamePaused = PAUSE_DROPADD;
    FakeMethod* pending = press();
    // Comparing poll counts shows that no poll was made at all, not merely that one found nothing.
    const int polls = type->polls;
    QRS::Logic();
    EXPECT_EQ(type->polls, polls);
    EXPECT_EQ(Controls::g_InputMethods.size(), 1u);
    EXPECT_TRUE(QRS::g_active);

    // Another kind of pause doesn't hold binding back, and the device still queued from before is
    // the one taken.
    GamePaused = PAUSE_MENU;
    QRS::Logic();
    ASSERT_EQ(Controls::g_InputMethods.size(), 2u);
    EXPECT_EQ(Controls::g_InputMethods[1], pending);
}

TEST_F(QuickReconnect, OffInTheMenuTheEditorAndTheOutro)
{
    bool* const modes[] = {&GameMenu, &LevelEditor, &GameOutro};
    for (bool* mode : modes)
    {
        QRS::g_active = true;
        // Counts that aren't zero show that Logic() clears the notices as well as the active flag.
        QRS::g_toast_duration = {5, 5, 5, 5};
        *mode = true;
        FakeMethod* pending = press();
        QRS::Logic();
        *mode = false;
        EXPECT_FALSE(QRS::g_active);
        EXPECT_EQ(QRS::g_toast_duration, (std::array<int32_t, 4>{0, 0, 0, 0}));
        EXPECT_TRUE(Controls::g_InputMethods.empty());
        // Nobody took this device, so the test still has to delete it. The pointer is cleared
        // first so that the type never holds a deleted device.
        type->pending = nullptr;
        delete pending;
    }
}

TEST_F(QuickReconnect, AControllerLostInPlayIsReboundByAPressOnAnyDevice)
{
    numPlayers = 1;
    FakeMethod* first = join();
    updateControlsAndReconnect(true);
    EXPECT_FALSE(QRS::g_active);

    first->alive = false; // unplugged
    updateControlsAndReconnect(true);
    EXPECT_TRUE(QRS::g_active);
    ASSERT_EQ(Controls::g_InputMethods.size(), 1u);
    // The slot stays in the list and holds null, so player 1 keeps index 0 for the new device.
    EXPECT_EQ(Controls::g_InputMethods[0], nullptr);

    updateControlsAndReconnect(true);
    EXPECT_TRUE(QRS::g_active) << "waits for a press";
    FakeMethod* other = press();
    updateControlsAndReconnect(true);
    EXPECT_EQ(Controls::g_InputMethods[0], other);
    EXPECT_EQ(QRS::g_toast_duration[0], QRS::c_toastFrames);

    other->buttons.Jump = true;
    // The button was set after the last update, so another one is needed to carry it from slot 0
    // to Player[1].
    updateControlsAndReconnect(true);
    EXPECT_TRUE(Player[1].Controls.Jump) << "the new device plays";
}

} // namespace
