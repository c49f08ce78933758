// Camera rules: clamps at section edges, the averaging cameras, jump hiding
// and the small-screen camera's switch.
#include "scene_fixture.h"

#include "graphics/scene_logic/cameras.h"
#include "graphics/scene_logic/screen_layout.h"

#include "support/null_platform.h"

namespace
{

// Places players in a section, runs one of the camera functions and checks the viewport it leaves
// behind. A viewport's X and Y are the negated level position of its top left corner, so a view
// that moves right has a falling X. Several cameras carry offsets from frame to frame in the
// viewport, so the number and order of calls matter in those tests.
class Cameras : public SceneFixture
{
protected:
    // Viewports count from 1. Call this after the players are added and the screen size is set, as
    // the tests do, since it lays the screen out.
    vScreen_t& single()
    {
        SetupScreens(Screens[0], true);
        return vScreen[1];
    }
};

TEST_F(Cameras, SinglePlayerCameraClampsAtSectionEdges)
{
    section(0, 1000, 2000, 5000, 4000);
    addPlayer(0, 0);
    vScreen_t& vs = single();

    struct Case
    {
        const char* what;
        double x, y;
        double camX, camY;
    };
    // Centred, the camera follows the player's middle and feet: X is 400 - 3016 = -2616 and Y is
    // 300 - 3064 = -2764. At x 1010 the same sum gives -626, which would show level left of 1000,
    // so X is held at -1000. At x 4990 it gives -4606 and is held at -4200, where the view ends at
    // 5000.
    const Case cases[] = {
        {"centred", 3000, 3000, 400 - 3016, 300 - 3064},        {"left edge", 1010, 3000, -1000, 300 - 3064},
        {"right edge", 4990, 3000, -(5000 - 800), 300 - 3064},  {"top edge", 3000, 2010, 400 - 3016, -2000},
        {"bottom edge", 3000, 3990, 400 - 3016, -(4000 - 600)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Player[1].Location.X = c.x;
        Player[1].Location.Y = c.y;
        GetvScreen(vs);
        EXPECT_DOUBLE_EQ(vs.X, c.camX);
        EXPECT_DOUBLE_EQ(vs.Y, c.camY);
    }
}

TEST_F(Cameras, NarrowSectionShowsItsRightEdgeButTheLayoutCameraItsLeft)
{
    section(0, 0, 0, 640, 600);
    addPlayer(300, 300);
    vScreen_t& vs = single();
    GetvScreen(vs);
    // The section is 160 pixels narrower than the view, so both edges can't be met; 800 - 640 =
    // 160 puts the section against the right side.
    EXPECT_DOUBLE_EQ(vs.X, 160) << "the right edge lies on the viewport's right edge";

    double x = 0, y = 0;
    GetPlayerScreen(800, 600, 1, x, y);
    EXPECT_DOUBLE_EQ(x, 0) << "the layout camera keeps the left edge";
}

TEST_F(Cameras, SmoothingOffsetsFadeOneAPixelAFrame)
{
    addPlayer(3000, 300);
    vScreen_t& vs = single();
    // The offset is subtracted from the plain camera. The first call only uses up the delay of 1,
    // and the second lowers the offset from 3 to 2.
    vs.smoothX = 3;
    vs.smoothDelay = 1;
    GetvScreen(vs);
    EXPECT_DOUBLE_EQ(vs.X, 400 - 3016 - 3);
    EXPECT_EQ(vs.smoothDelay, 0);
    EXPECT_DOUBLE_EQ(vs.smoothX, 3) << "held while the delay runs";
    GetvScreen(vs);
    EXPECT_DOUBLE_EQ(vs.smoothX, 2);
}

TEST_F(Cameras, SmallScreenCameraOffGivesThePlainCamera)
{
    section(0, 0, 0, 8000, 2000);
    addPlayer(3000, 300);
    Player[1].Location.SpeedX = 6;
    Screens[0].W = 640;
    Screens[0].H = 480;
    vScreen_t& vs = single();

    g_config.small_screen_cam = false;
    GetvScreen(vs);
    // Half of the 640 by 480 screen replaces the usual 400 and 300, with the player's middle at
    // 3016 and the feet at 364.
    EXPECT_DOUBLE_EQ(vs.X, 320 - 3016);
    EXPECT_DOUBLE_EQ(vs.Y, 240 - 364);

    // on, the view looks ahead of a running player and sits lower than centred
    g_config.small_screen_cam = true;
    for (int i = 0; i < 30; i++)
        GetvScreen(vs);
    // Only the direction is checked: a smaller X is a view further right, and a larger Y is a view
    // further up, which puts the player lower on the screen.
    EXPECT_LT(vs.X, 320 - 3016);
    EXPECT_GT(vs.Y, 240 - 364);
}

TEST_F(Cameras, SharedScreenStaysNearPlayersOutsideWarps)
{
    // Static, so the lambda below can read it without a capture.
    static int s_waiting = 0;
    section(0, 0, 0, 8000, 8000);
    addPlayer(1000, 1000);
    addPlayer(1100, 5000);
    Screens[0].twoScreenMode = 2;
    SetupScreens(Screens[0], true);
    ASSERT_EQ(Screens[0].Type, ScreenTypes_SharedScreen);

    // feet at 1064 and 5064: the view's centre line is 100 above their average
    GetvScreenAverage3(vScreen[1]);
    // The feet average 3064, so the centre line is at 2964 and Y is -2664. Across, the view
    // centres between the leftmost left side and the rightmost right side, at 1066.
    EXPECT_DOUBLE_EQ(vScreen[1].Y, -(3064 - 100) + 300);
    EXPECT_DOUBLE_EQ(vScreen[1].X, -(1000 + 1132) / 2.0 + 400);

    // with player 2 in a warp only player 1's feet limit it, and the
    // average with the highest counted twice is already below that
    s_waiting = 2;
    g_sceneHooks.playerWaitingInWarp = [](int p) { return p == s_waiting; };
    GetvScreenAverage3(vScreen[1]);
    // The sum is 7192 / 3, about 2397, so the view's centre lies above the remaining player's
    // limit only in the downward sense and Y comes to about -2097.
    EXPECT_DOUBLE_EQ(vScreen[1].Y, -(1064.0 + 5064 + 1064) / 3 + 300);
}

TEST_F(Cameras, AvoidJumpHoldsThenSlides)
{
    addPlayer(1000, 300);
    addPlayer(1100, 300);
    Screens[0].twoScreenMode = 2;
    SetupScreens(Screens[0], true);
    vScreen_t& vs = vScreen[1];
    GetvScreenAverage3(vs);
    const double before = vs.X;

    // both players jump 40 pixels right (a warp)
    Player[1].Location.X += 40;
    Player[2].Location.X += 40;
    SharedScreenAvoidJump_Post(Screens[0], 10);
    EXPECT_DOUBLE_EQ(vs.X, before);
    // The plain camera is now 40 lower in X. Since the offset is subtracted, -40 adds the same
    // amount back and the picture doesn't move.
    EXPECT_DOUBLE_EQ(vs.smoothX, -40);
    EXPECT_EQ(vs.smoothDelay, 10);

    // ten frames count the delay down, the next one still shows the old view
    for (int i = 0; i < 11; i++)
        GetvScreenAverage3(vs);
    EXPECT_DOUBLE_EQ(vs.X, before) << "held for the delay";
    GetvScreenAverage3(vs);
    EXPECT_DOUBLE_EQ(vs.X, before - 2) << "then 2 pixels a frame";

    // Drops what is left of the offset, so the next call shows the whole 40-pixel move at once.
    SharedScreenResetTemp(Screens[0]);
    GetvScreenAverage3(vs);
    EXPECT_DOUBLE_EQ(vs.X, before - 40);
}

TEST_F(Cameras, MainMenuCameraScrollsSlowly)
{
    GameMenu = true;
    section(0, 0, 0, 8000, 600);
    addPlayer(400, 300);
    SetupScreens(Screens[0], true);
    vScreen_t& vs = vScreen[1];
    GetvScreenAverage(vs, false);
    const double start = vs.X;

    Player[1].Location.X = 2000;
    // A view centred on the player would be at 400 - 2016 = -1616, far to the right of the start,
    // yet one call may move only 10 pixels.
    GetvScreenAverage(vs);
    EXPECT_DOUBLE_EQ(vs.X, start - 10) << "right by at most 10 pixels a frame";

    vs.X = -3000;
    GetvScreenAverage(vs);
    EXPECT_DOUBLE_EQ(vs.X, -3000) << "never back left while the section's left edge is out of view";

    // Centring on this player gives 400 - 116 = 284, beyond the section's left edge at 0. With the
    // player at 2000 it gave -1616, short of that edge, and the camera stayed put.
    Player[1].Location.X = 100;
    GetvScreenAverage(vs);
    EXPECT_DOUBLE_EQ(vs.X, -2980) << "with the left edge in view, back at 20 pixels a frame";
}

TEST_F(Cameras, SmallScreenIndicatorShowsTheLookState)
{
    NullRender_t render;
    // The renderer is a local object, so the global pointer is cleared again at the end of the
    // test.
    g_render = &render;

    static StdPicture* s_up = nullptr;
    static StdPicture* s_down = nullptr;
    StdPicture up, down;
    uint8_t pixels[16 * 16 * 4] = {};
    AbstractRender_t::loadTexture(up, 16, 16, pixels, 16 * 4);
    AbstractRender_t::loadTexture(down, 16, 16, pixels, 16 * 4);
    s_up = &up;
    s_down = &down;
    g_sceneHooks.menuCursorPicture = [](int n) { return n == 1 ? s_up : s_down; };
    addPlayer(3000, 300);
    Screens[0].H = 480;
    Screens[0].W = 800;
    vScreen_t& vs = single();

    struct Case
    {
        const char* what;
        int lookLock;
        int panY;
        const StdPicture* arrow;
        double arrowY;
        QzColor icon;
    };
    // range 170 for a screen 120 lower than the canonical one
    const Case cases[] = {
        {"locked up", 170, 170, &up, 480 - 42 - 18, QzColor(255, 51, 51, 255)},
        {"locked down", -170, -170, &down, 480 - 42 + 18, QzColor(255, 51, 51, 255)},
        {"looking far up", 0, 140, &up, 480 - 42 - 18, QzColor(127, 255, 127, 178)},
        {"at rest", 0, 10, nullptr, 0, QzColor(0, 0, 0, 76)},
        {"on the way", 0, -90, nullptr, 0, QzColor(255, 255, 255, 127)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        render.draws.clear();
        vs.lookLock = static_cast<int16_t>(c.lookLock);
        vs.panY = static_cast<int16_t>(c.panY);
        DrawSmallScreenCam(vs);
        // The arrow is drawn before the icon, so the icon is the last draw whether or not there is
        // an arrow.
        ASSERT_EQ(render.draws.size(), c.arrow ? 2u : 1u);
        if (c.arrow)
        {
            EXPECT_EQ(render.draws[0].picture, c.arrow);
            EXPECT_DOUBLE_EQ(render.draws[0].x, 800 - 54 + 4);
            EXPECT_DOUBLE_EQ(render.draws[0].y, c.arrowY);
        }
        const RecordedDraw_t& icon = render.draws.back();
        EXPECT_EQ(icon.kind, RecordedDraw_t::Rect) << "no camera picture: a rectangle";
        EXPECT_EQ(icon.w, 24);
        EXPECT_EQ(icon.color.r, c.icon.r);
        EXPECT_EQ(icon.color.a, c.icon.a);
    }
    g_sceneHooks.menuCursorPicture = nullptr;
    up.reset();
    down.reset();
    g_render = nullptr;
}

TEST_F(Cameras, ResetPanningClearsTheFirstViewports)
{
    vScreen[1].panX = 10;
    vScreen[1].lookLock = -200;
    vScreen[2].panY = 7;
    ResetCameraPanning();
    EXPECT_EQ(vScreen[1].panX, 0);
    EXPECT_EQ(vScreen[1].lookLock, 0);
    // The pan of viewport 2 survives, which shows where the reset ends in this state.
    EXPECT_EQ(vScreen[2].panY, 7);
}

} // namespace
