// Screens and viewports: wiring, player lists, renumbering and lookups.
#include "graphics/screens/screens.h"

#include "core/render.h"
#include "globals/globals.h"

#include <gtest/gtest.h>

namespace
{

// Rebuilds the screens before each test and clears SingleCoop, a global that the viewport test
// leaves set.
class ScreensTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetScreensForTesting();
        InitScreens();
        SingleCoop = 0;
    }
};

TEST_F(ScreensTest, InitWiresViewportsAndCanonicalScreens)
{
    for (int i = 0; i < c_screenCount; i++)
    {
        for (int j = 1; j <= 4; j++)
        {
            // Viewports are numbered from 1, four to a screen: screen 3 owns 13 to 16.
            EXPECT_EQ(Screens[i].vScreenIdx[j - 1], 4 * i + j);
            EXPECT_EQ(vScreen[4 * i + j].screen, i);
        }
    }
    // The canonical screen sits 8 places after its real one, so 3 pairs with 11.
    EXPECT_EQ(Screens[3].canonicalScreenIdx, 11);
    EXPECT_EQ(&Screens[3].canonical_screen(), &Screens[11]);
    EXPECT_EQ(&Screens[11].visible_screen(), &Screens[3]) << "a canonical screen shows through its real one";
    EXPECT_EQ(&Screens[3].visible_screen(), &Screens[3]);
    EXPECT_FALSE(Screens[11].Visible);
}

TEST_F(ScreensTest, FifthPlayerIsRefusedButTablesRefresh)
{
    for (int p = 1; p <= 5; p++)
        Screens_AssignPlayer(p, Screens[0]);
    // A screen holds at most four players, so the fifth call leaves the count unchanged.
    EXPECT_EQ(Screens[0].playerCount, 4);
    EXPECT_EQ(Screens[8].playerCount, 4) << "the canonical screen holds the same players";
    EXPECT_EQ(ScreenIdxByPlayer(5), 0) << "a player on no screen maps to screen 0";
    EXPECT_EQ(Screens[0].vScreen(4).player, 4);
}

TEST_F(ScreensTest, DroppingAPlayerRenumbersTheOthers)
{
    Screens_AssignPlayer(1, Screens[0]);
    Screens_AssignPlayer(2, Screens[0]);
    Screens_AssignPlayer(3, Screens[0]);
    Screens_AssignPlayer(4, Screens[1]);

    // Player numbers have no gaps: when 2 goes, 3 becomes 2 and 4 becomes 3 in the lists of both
    // screens and of their canonical copies.
    Screens_DropPlayer(2);
    ASSERT_EQ(Screens[0].playerCount, 2);
    EXPECT_EQ(Screens[0].players[0], 1);
    EXPECT_EQ(Screens[0].players[1], 2) << "the former player 3";
    EXPECT_EQ(Screens[0].vScreen(2).player, 2);
    EXPECT_EQ(Screens[1].players[0], 3) << "renumbered on another screen too";
    EXPECT_EQ(ScreenIdxByPlayer(3), 1);
    EXPECT_EQ(Screens[9].players[0], 3);
}

TEST_F(ScreensTest, LookupsByPlayer)
{
    Screens_AssignPlayer(1, Screens[0]);
    Screens_AssignPlayer(2, Screens[0]);
    // Numbers outside the player range give 0 as well.
    EXPECT_EQ(ScreenIdxByPlayer(33), 0);
    EXPECT_EQ(ScreenIdxByPlayer(-1), 0);

    struct Case
    {
        int type;
        bool secondVisible;
        int viewportOfPlayer2;
    };
    // Only the dynamic type depends on whether the second viewport is visible. Single and shared
    // screens show player 2 through viewport 1, and the other split types through viewport 2.
    const Case cases[] = {
        {ScreenTypes_Single, false, 1},    {ScreenTypes_TopBottom, false, 2},
        {ScreenTypes_LeftRight, false, 2}, {ScreenTypes_Dynamic, false, 1},
        {ScreenTypes_Dynamic, true, 2},    {ScreenTypes_SharedScreen, false, 1},
        {ScreenTypes_Quad, false, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        Screens[0].Type = c.type;
        vScreen[2].Visible = c.secondVisible;
        EXPECT_EQ(vScreenIdxByPlayer(2), c.viewportOfPlayer2);
    }
    // Player 5 is on no screen, and real viewports start at 1, so 0 means none.
    EXPECT_EQ(vScreenIdxByPlayer(5), 0);
}

TEST_F(ScreensTest, ActiveViewports)
{
    Screen_t& s = Screens[0];
    EXPECT_EQ(s.active_end(), 0) << "no players, no viewports";
    for (int p = 1; p <= 3; p++)
        Screens_AssignPlayer(p, s);

    s.Type = ScreenTypes_Quad;
    // The active viewports form a half-open range counted from 0, so three players on a quad
    // screen give 0 to 3.
    EXPECT_EQ(s.active_end(), 3);
    s.Type = ScreenTypes_SingleCoop;
    // SingleCoop picks the one viewport in use: 2 gives the range 1 to 2, and 1 gives 0 to 1.
    SingleCoop = 2;
    EXPECT_EQ(s.active_begin(), 1);
    EXPECT_EQ(s.active_end(), 2);
    SingleCoop = 1;
    EXPECT_EQ(s.active_begin(), 0);
    EXPECT_EQ(s.active_end(), 1);
}

TEST_F(ScreensTest, CameraOffsetsRoundAHalfDown)
{
    struct Case
    {
        double x;
        int add;
    };
    // A half goes to the lower integer on both sides of zero: 10.5 gives 10 and -10.5 gives -11.
    // Other values go to the nearest integer.
    const Case cases[] = {{-10.5, -11}, {10.5, 10}, {-10.4, -10}, {10.6, 11}, {0.0, 0}, {-0.5, -1}};
    for (const Case& c : cases)
    {
        vScreen[1].X = c.x;
        vScreen[1].Y = c.x;
        EXPECT_EQ(vScreen[1].CameraAddX(), c.add) << c.x;
        EXPECT_EQ(vScreen[1].CameraAddY(), c.add) << c.x;
    }
}

TEST_F(ScreensTest, ScreensAreCentredInTheRenderTarget)
{
    XRender::TargetW = 1280;
    XRender::TargetH = 720;
    Screens[0].W = 800;
    Screens[0].H = 600;
    vScreen[2].ScreenLeft = 400.7;
    vScreen[2].ScreenTop = 0;
    // The spare space is split evenly: (1280 - 800) / 2 = 240 and (720 - 600) / 2 = 60.
    EXPECT_EQ(Screens[0].TargetX(), 240);
    EXPECT_EQ(Screens[0].TargetY(), 60);
    // The viewport's 400.7 loses its fraction before the screen's offset is added: 240 + 400 =
    // 640.
    EXPECT_EQ(vScreen[2].TargetX(), 640);
    // SetUp doesn't set the target size, so it is restored here for later tests.
    XRender::TargetW = 800;
    XRender::TargetH = 600;
}

} // namespace
