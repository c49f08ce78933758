// Screen layouts: the type choice, viewport rectangles, the dynamic split,
// small sections and camera transitions.
#include "scene_fixture.h"

#include "graphics/scene_logic/cameras.h"
#include "graphics/scene_logic/screen_layout.h"

namespace
{

// Adds nothing to the base fixture; the class gives these tests their own suite name.
class ScreenLayout : public SceneFixture
{
};

TEST_F(ScreenLayout, TypeByPlayersSettingsAndMode)
{
    struct Case
    {
        const char* what;
        int players;
        int two;
        int four;
        bool fixCamera;
        bool battle;
        bool cloned;
        int singleCoop;
        bool menu;
        bool outro;
        bool editor;
        int type;
    };
    // The rows also fix which rule wins. Battle turns top/bottom into the dynamic split, single
    // co-op goes before cloned players, the outro before the menu, and the editor before all of
    // them. With three players the four-way setting takes over from the two-player one, and the
    // quad needs the fixed camera.
    const Case cases[] = {
        {"one player", 1, 0, 2, true, false, false, 0, false, false, false, ScreenTypes_Single},
        {"two, ruvo mode", 2, 0, 2, true, false, false, 0, false, false, false, ScreenTypes_Dynamic},
        {"two, left/right", 2, 1, 2, true, false, false, 0, false, false, false, ScreenTypes_LeftRight},
        {"two, shared", 2, 2, 2, true, false, false, 0, false, false, false, ScreenTypes_SharedScreen},
        {"two, top/bottom", 2, 3, 2, true, false, false, 0, false, false, false, ScreenTypes_TopBottom},
        {"two, top/bottom in battle", 2, 3, 2, true, true, false, 0, false, false, false,
         ScreenTypes_Dynamic},
        {"three, split, fixed camera", 3, 0, 1, true, false, false, 0, false, false, false, ScreenTypes_Quad},
        {"three, shared, fixed camera", 3, 0, 2, true, false, false, 0, false, false, false,
         ScreenTypes_SharedScreen},
        {"three, battle, fixed camera", 3, 0, 2, true, true, false, 0, false, false, false, ScreenTypes_Quad},
        {"three, split, old camera", 3, 0, 1, false, true, false, 0, false, false, false,
         ScreenTypes_SharedScreen},
        {"cloned players", 2, 1, 2, true, false, true, 0, false, false, false, ScreenTypes_Average},
        {"single co-op", 2, 1, 2, true, false, true, 1, false, false, false, ScreenTypes_SingleCoop},
        {"main menu, one player", 1, 0, 2, true, false, false, 0, true, false, false, ScreenTypes_Average},
        {"outro", 2, 0, 2, true, false, false, 0, true, true, false, ScreenTypes_Credits},
        {"editor wins", 3, 0, 1, true, false, true, 1, true, true, true, ScreenTypes_Single},
    };

    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A fresh screen for each row, and every global the choice depends on is written again, so
        // no row inherits a mode from the one before.
        Screen_t s;
        s.playerCount = c.players;
        s.twoScreenMode = c.two;
        s.fourScreenMode = c.four;
        g_config.fix_npc_camera_logic = c.fixCamera;
        BattleMode = c.battle;
        g_ClonedPlayerMode = c.cloned;
        SingleCoop = c.singleCoop;
        GameMenu = c.menu;
        GameOutro = c.outro;
        LevelEditor = c.editor;
        SetScreenType(s);
        EXPECT_EQ(s.Type, c.type);
    }
}

TEST_F(ScreenLayout, ViewportRectanglesByType)
{
    struct Rect
    {
        double l, t, w, h;
    };
    struct Case
    {
        int twoMode;
        int players;
        int H;
        Rect v1;
        bool hasV2;
        Rect v2;
    };
    // The rectangles are relative to an 800 x 600 screen. Where hasV2 is false, the empty second
    // rectangle is not compared; the test checks instead that viewport 2 is hidden.
    const Case cases[] = {
        {3, 2, 600, {0, 0, 800, 300}, true, {0, 300, 800, 300}},
        {1, 2, 600, {0, 0, 400, 600}, true, {400, 0, 400, 600}},
        {2, 2, 600, {0, 0, 800, 600}, false, {}},
        {0, 1, 600, {0, 0, 800, 600}, false, {}},
    };

    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.twoMode);
        Screen_t& s = Screens[0];
        s.playerCount = c.players;
        s.twoScreenMode = c.twoMode;
        s.H = c.H;
        // Shown beforehand, so that a hidden viewport 2 is the work of SetupScreens and not a
        // leftover.
        vScreen[2].Visible = true;
        SetupScreens(s, true);
        const vScreen_t& v1 = s.vScreen(1);
        EXPECT_EQ(v1.Left, c.v1.l);
        EXPECT_EQ(v1.Top, c.v1.t);
        EXPECT_EQ(v1.Width, c.v1.w);
        EXPECT_EQ(v1.Height, c.v1.h);
        if (c.hasV2)
        {
            const vScreen_t& v2 = s.vScreen(2);
            EXPECT_EQ(v2.Left, c.v2.l);
            EXPECT_EQ(v2.Top, c.v2.t);
            EXPECT_EQ(v2.Width, c.v2.w);
            EXPECT_EQ(v2.Height, c.v2.h);
        }
        else
            EXPECT_FALSE(s.vScreen(2).Visible);
    }

    // the outro's letter box
    GameOutro = true;
    // The expected bars equal a sixth of the height, rounded down to an even number and at most
    // 100: 500 / 6 = 83 gives 82, and 720 / 6 = 120 is held at 100. The same bar is taken off at
    // the bottom, so 500 leaves 500 - 2 * 82 = 336.
    const std::pair<int, double> letterBox[] = {{600, 100}, {500, 82}, {720, 100}, {360, 60}};
    for (const auto& lb : letterBox)
    {
        Screen_t& s = Screens[0];
        s.playerCount = 1;
        s.H = lb.first;
        SetupScreens(s, true);
        EXPECT_EQ(s.vScreen(1).Top, lb.second) << lb.first;
        EXPECT_EQ(s.vScreen(1).Height, lb.first - 2 * lb.second) << lb.first;
    }
    GameOutro = false;

    // four quadrants
    g_config.fix_npc_camera_logic = true;
    Screen_t& q = Screens[1];
    q.playerCount = 4;
    q.fourScreenMode = 1;
    SetupScreens(q, true);
    // Viewports 3 and 4 form the lower row, 3 on the left and 4 on the right, each a quarter of
    // 800 x 600.
    EXPECT_EQ(q.vScreen(4).Left, 400);
    EXPECT_EQ(q.vScreen(4).Top, 300);
    EXPECT_EQ(q.vScreen(3).Left, 0);
    EXPECT_EQ(q.vScreen(2).Width, 400);
}

// Walks one screen through its states in order: split by distance, merged, split by section,
// merged by a death. The sound counts are running totals, so the order of the steps matters.
TEST_F(ScreenLayout, DynamicScreenSplitsByDistanceAndSection)
{
    addPlayer(100, 300);
    addPlayer(900, 300);
    Screen_t& s = Screens[0];
    SetupScreens(s, true);
    // The steps below mean nothing for another screen type, so the test stops here if the layout
    // is not the dynamic one.
    ASSERT_EQ(s.Type, ScreenTypes_Dynamic);

    DynamicScreen(s);
    EXPECT_EQ(s.dynamicSplit, 1) << "player 2 far right: split left/right";
    EXPECT_TRUE(s.vScreen(2).Visible);
    EXPECT_EQ(s.vScreen(1).Width, 400);
    EXPECT_EQ(s.vScreen(2).Left, 400);
    EXPECT_EQ(soundsPlayed(13), 1);
    EXPECT_EQ(s.vScreen(1).smoothDelay, 200);

    DynamicScreen(s);
    EXPECT_EQ(soundsPlayed(13), 1) << "the sound plays once per change";

    // together again: one viewport
    Player[2].Location.X = 150;
    DynamicScreen(s);
    EXPECT_EQ(s.dynamicSplit, 5);
    EXPECT_FALSE(s.vScreen(2).Visible);
    EXPECT_EQ(s.vScreen(1).Width, 800);
    EXPECT_EQ(soundsPlayed(13), 2);

    // different sections split top/bottom at once, whatever the distance
    section(1, 10000, 0, 18000, 600);
    Player[2].Section = 1;
    Player[2].Location.X = 10100;
    DynamicScreen(s);
    EXPECT_EQ(s.dynamicSplit, 6);
    EXPECT_EQ(s.vScreen(1).Height, 300);
    EXPECT_EQ(s.vScreen(2).Top, 300);
    EXPECT_EQ(soundsPlayed(13), 3);

    // a death merges without a sound and keeps the state
    Player[1].Dead = true;
    DynamicScreen(s);
    EXPECT_FALSE(s.vScreen(2).Visible);
    EXPECT_EQ(s.vScreen(1).Height, 600);
    // After a death the state can still say split while a single viewport is shown. Code that
    // wants to know what is on screen has to look at Visible, not at dynamicSplit.
    EXPECT_EQ(s.dynamicSplit, 6);
    EXPECT_EQ(soundsPlayed(13), 3);

    // canonical screens split silently
    Player[1].Dead = false;
    Player[2].Section = 0;
    Player[2].Location.X = 900;
    // The type is set by hand because SetupScreens is not run for screen 8 here. The positions are
    // those of the first split, so state 1 is expected again, with the sound count unchanged.
    Screens[8].Type = ScreenTypes_Dynamic;
    DynamicScreen(Screens[8], true);
    EXPECT_EQ(Screens[8].dynamicSplit, 1);
    EXPECT_EQ(soundsPlayed(13), 3);
}

TEST_F(ScreenLayout, DynamicSplitStateAndViewportsByPosition)
{
    struct Rect
    {
        double l, t, w, h;
    };
    struct Case
    {
        const char* what;
        double x1, y1, x2, y2;
        int state;
        Rect v1, v2;
    };
    // States 1 to 4 name the side: the player further right or further down gets the right or
    // lower half, whichever number that player has. In state 1 viewport 2 starts at 400, in state
    // 2 viewport 1 does.
    const Case cases[] = {
        {"player 2 far right", 100, 300, 900, 300, 1, {0, 0, 400, 600}, {400, 0, 400, 600}},
        {"player 1 far right", 900, 300, 100, 300, 2, {400, 0, 400, 600}, {0, 0, 400, 600}},
        {"player 1 far below", 100, 1000, 100, 300, 3, {0, 300, 800, 300}, {0, 0, 800, 300}},
        {"player 2 far below", 100, 300, 100, 1000, 4, {0, 0, 800, 300}, {0, 300, 800, 300}},
        {"close together", 100, 300, 150, 300, 5, {0, 0, 800, 600}, {0, 0, 0, 0}},
    };

    // Large enough for the players to stand 800 apart sideways or 700 apart in height without
    // leaving the section.
    section(0, 0, 0, 8000, 4000);
    addPlayer(0, 0);
    addPlayer(0, 0);
    Screen_t& s = Screens[0];

    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Player[1].Location.X = c.x1;
        Player[1].Location.Y = c.y1;
        Player[2].Location.X = c.x2;
        Player[2].Location.Y = c.y2;
        // Lays the screen out anew for each row. Neighbouring rows expect different states, so a
        // state left over from the row before would fail.
        SetupScreens(s, true);
        DynamicScreen(s, true);
        EXPECT_EQ(s.dynamicSplit, c.state);
        const vScreen_t& v1 = s.vScreen(1);
        EXPECT_EQ(v1.Left, c.v1.l);
        EXPECT_EQ(v1.Top, c.v1.t);
        EXPECT_EQ(v1.Width, c.v1.w);
        EXPECT_EQ(v1.Height, c.v1.h);
        EXPECT_EQ(s.vScreen(2).Visible, c.state != 5);
        if (c.state != 5)
        {
            const vScreen_t& v2 = s.vScreen(2);
            EXPECT_EQ(v2.Left, c.v2.l);
            EXPECT_EQ(v2.Top, c.v2.t);
            EXPECT_EQ(v2.Width, c.v2.w);
            EXPECT_EQ(v2.Height, c.v2.h);
            // The glide after a split starts at most a quarter of the viewport away: 100 for a
            // width of 400, 75 for a height of 300.
            EXPECT_LE(std::abs(v1.smoothX), v1.Width * 0.25);
            EXPECT_LE(std::abs(v1.smoothY), v1.Height * 0.25);
        }
    }
}

TEST_F(ScreenLayout, VehicleHeightIsRestoredAfterTheSplitRule)
{
    addPlayer(100, 300);
    addPlayer(150, 300);
    Player[2].Mount = 2;
    // A height that differs from the expected 128, so the result must have been written during the
    // calls below and not merely left alone.
    Player[2].Location.Height = 50;
    SetupScreens(Screens[0], true);
    DynamicScreen(Screens[0]);
    EXPECT_EQ(Player[2].Location.Height, 128);
}

TEST_F(ScreenLayout, SmallSectionsShrinkTowardTheCentre)
{
    section(0, 0, 0, 640, 600);
    addPlayer(100, 300);
    SetupScreens(Screens[0], true);
    // SetupScreens has to come first: it gives the full 800 wide viewport that is then cut down to
    // the section. The 160 left over are shared by both sides, which puts the left edge at 80.
    CenterScreens(Screens[0]);
    EXPECT_EQ(vScreen[1].Width, 640);
    EXPECT_EQ(vScreen[1].ScreenLeft, 80);

    // on the world map nothing shrinks
    LevelSelect = true;
    // Restores the full width that the first half of the test shrank; the section is still 640
    // wide, so only LevelSelect keeps the viewport from shrinking again.
    SetupScreens(Screens[0], true);
    CenterScreens(Screens[0]);
    EXPECT_EQ(vScreen[1].Width, 800);
    EXPECT_EQ(vScreen[1].ScreenLeft, 0);
}

TEST_F(ScreenLayout, LeftHalfViewportKeepsItsRightEdgeOnTheCentre)
{
    // Narrower than half the screen, so both 400 wide halves are too large for it. The left one
    // moves to 400 - 300 = 100 and the right one stays at 400, which lets the two pictures meet in
    // the middle without a gap.
    section(0, 0, 0, 300, 600);
    addPlayer(100, 300);
    addPlayer(120, 300);
    Screens[0].twoScreenMode = 1;
    SetupScreens(Screens[0], true);
    CenterScreens(Screens[0]);
    EXPECT_EQ(vScreen[1].Width, 300);
    EXPECT_EQ(vScreen[1].ScreenLeft + vScreen[1].Width, 400);
    EXPECT_EQ(vScreen[2].ScreenLeft, 400);
}

// qScreenLoc holds where the glide is, and vScreen holds the target on entry and the shown place
// on return. The target therefore has to be written again before each call, as the test does. The
// result tells whether the glide goes on.
TEST_F(ScreenLayout, CameraTransitionEasesOut)
{
    g_config.modern_section_change = false;
    vScreen[1].X = 0;
    qScreenLoc[1].X = 2;
    // A fiftieth of the distance would be 0.04 here, yet the step covers the whole 2. Short
    // distances thus close at once instead of creeping toward the target.
    EXPECT_FALSE(Update_qScreen(1)) << "below the stop distance it ends at once";
    EXPECT_EQ(qScreenLoc[1].X, 0) << "but still moves one step";

    vScreen[1].X = 0;
    qScreenLoc[1].X = 100;
    EXPECT_TRUE(Update_qScreen(1));
    EXPECT_EQ(qScreenLoc[1].X, 98) << "a fiftieth of the distance";
    EXPECT_EQ(vScreen[1].X, 98) << "the shown camera takes the state";

    // Viewport 2 has been given no target, and the answer is false because of the setting switched
    // off at the top.
    EXPECT_FALSE(Update_qScreen(2)) << "viewport 2 never glides without the modern rule";

    g_config.modern_section_change = true;
    vScreen[1].X = 0;
    vScreen[1].Width = 800;
    qScreenLoc[1].X = 0;
    // An odd start width, so the rounding has something to do: the shown width is the state's
    // width taken down to an even number, while the state keeps its own value for the next step.
    qScreenLoc[1].Width = 641;
    EXPECT_TRUE(Update_qScreen(1));
    EXPECT_EQ(vScreen[1].Width, 2 * std::floor(qScreenLoc[1].Width / 2)) << "sizes stay even";
}

} // namespace
