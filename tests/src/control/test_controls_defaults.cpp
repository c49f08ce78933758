// The input state before the devices are set up: a frame read then must not
// look like a held hotkey (its own binary, so nothing ran Controls::Init).
#include "control/controls.h"
#include "globals/globals.h"
#include "graphics/screens/screens.h"

#include <gtest/gtest.h>

TEST(ControlsDefaults, NoHotkeyIsHeldBeforeTheDevicesAreSetUp)
{
    for (size_t i = 0; i < Controls::g_hotkeysPressed.size(); i++)
        EXPECT_EQ(Controls::g_hotkeysPressed[i], -1) << "hotkey " << i;

    // a frame without devices asks for no pause and presses no Start
    resetScreensForTesting();
    InitScreens();
    Screens_AssignPlayer(1, Screens[0]);
    numPlayers = 1;
    Controls::Update(true);
    EXPECT_FALSE(SharedControls.Pause);
    EXPECT_FALSE(SharedControls.LegacyPause);
    EXPECT_FALSE(Player[1].Controls.Start);
}
