// The scene back end the gameplay core sees: screens, the screen hit's
// viewports, the activating player and the cameras of an event's bounds change.
#include "scene_fixture.h"

#include "layers/events.h"
#include "mechanics/events.h"
#include "gameplay/scene.h"
#include "graphics/scene_logic/cameras.h"
#include "graphics/scene_logic/graphics_logic.h"
#include "graphics/scene_logic/screen_layout.h"
#include "support/scoped_option.h"

namespace
{

// Installs the scene logic as the gameplay core's back end and asks its questions through
// sceneBackend(), as the core would. The first tests read screens, viewports and players from it.
// The last two change a section's bounds through event 1 and check whether a camera transition
// starts, which shows in qScreen and qScreenLoc.
class GameplayScene : public SceneFixture
{
protected:
    void SetUp() override
    {
        SceneFixture::SetUp();
        setSceneBackend(&sceneLogicBackend());
        numSections = 1;
        // Copies the section that the base set-up has just made, so the base has to run first.
        LevelREAL[0] = level[0];
        numEvents = 2;
        for (int e = 0; e < 2; ++e)
            InitializeEvent(Events[e]);
    }

    void TearDown() override
    {
        setSceneBackend(nullptr);
        SceneFixture::TearDown();
    }

    // event 1 sets section 0 to these bounds
    static void boundsEvent(double left, double top, double right, double bottom)
    {
        // The last two values go in as bottom, then right, the reverse of the parameters. The
        // check that level[0].Width becomes 2000 depends on this order.
        Events[1].Section[0].Position = SpeedlessLocation_t{left, top, bottom, right};
    }
};

} // namespace

TEST_F(GameplayScene, ScreensAreReportedWithTheirPlayers)
{
    addPlayer(100, 300);
    addPlayer(900, 300);
    SetupScreens(Screens[0], true);
    const ScreenInfo_t s = sceneBackend().screenInfo(0);
    EXPECT_EQ(s.playerCount, 2);
    EXPECT_EQ(s.players[0], 1);
    EXPECT_EQ(s.players[1], 2);
    // No two-player mode is chosen here, so two players on one screen get the dynamic layout.
    EXPECT_EQ(s.Type, ScreenTypes_Dynamic);
    EXPECT_EQ(sceneBackend().screenOfPlayer(2).index, 0);
    EXPECT_EQ(sceneBackend().screenInfo(3).playerCount, 0);
}

TEST_F(GameplayScene, ScreenHitUsesTheFirstScreensViewports)
{
    const TestSupport::ScopedOption multires(g_config.allow_multires, false);
    addPlayer(100, 300);
    addPlayer(900, 300);
    Screens[0].twoScreenMode = 1; // left and right
    SetupScreens(Screens[0], true);
    ASSERT_EQ(Screens[0].Type, ScreenTypes_LeftRight);
    std::vector<ThrumView_t> views;
    sceneBackend().thrumViewports(views);
    ASSERT_EQ(views.size(), 2u);
    EXPECT_EQ(views[0].viewport, Screens[0].vScreenIdx[0]);
    EXPECT_EQ(views[1].viewport, Screens[0].vScreenIdx[1]);

    // the editor shakes viewport 1 only
    LevelEditor = true;
    // Emptied so that the count below belongs to the second call alone.
    views.clear();
    sceneBackend().thrumViewports(views);
    EXPECT_EQ(views.size(), 1u);
    LevelEditor = false;
}

TEST_F(GameplayScene, ActivatingPlayerIsTheViewportsPlayer)
{
    addPlayer(100, 300);
    SetupScreens(Screens[0], true);
    EXPECT_EQ(sceneBackend().activationPlayer(Screens[0].vScreenIdx[0]), 1);
    // Viewport numbers start at 1; asking for 0 gives player 0, meaning nobody.
    EXPECT_EQ(sceneBackend().activationPlayer(0), 0);
}

TEST_F(GameplayScene, ClassicSplitChangeStartsATransitionInsideTheOldBounds)
{
    const TestSupport::ScopedOption modern(g_config.modern_section_change, false);
    addPlayer(100, 300);
    addPlayer(3000, 300);
    SetupScreens(Screens[0], true);
    DynamicScreen(Screens[0]);
    // The players are 2900 pixels apart, so the screen must not start in state 5. Otherwise the
    // event would bring no change of split to test.
    ASSERT_NE(Screens[0].dynamicSplit, 5);

    boundsEvent(0, 0, 2000, 600); // player 2 is left outside
    // Player 2 stands at 3000, beyond the new right edge at 2000, so the event moves that player
    // to player 1 and the reason for the split is gone.
    ProcEvent(1, 1);
    EXPECT_TRUE(qScreen);
    EXPECT_EQ(level[0].Width, 2000);
    EXPECT_EQ(Player[2].Effect, 9); // joined player 1
    const qScreen_t& start = qScreenLoc[Screens[0].vScreenIdx[0]];
    // The negated X is the view's left edge in the level. Edge and width together must stay within
    // 0 to 8000, the bounds before the event, even though the section now ends at 2000.
    EXPECT_GE(-start.X, 0);
    EXPECT_LE(std::min(8000.0, double(Screens[0].W)) - start.X, 8000.0);
}

TEST_F(GameplayScene, ModernChangeSkipsTheTransitionWhenTheCameraStays)
{
    const TestSupport::ScopedOption modern(g_config.modern_section_change, true);
    addPlayer(1000, 300);
    SetupScreens(Screens[0], true);
    // Gives the viewport its camera before the event, so there is a view to compare with. It spans
    // 616 to 1416.
    GetvScreenAuto(Screens[0].vScreen(1));

    // the far right edge moves, nothing near the player changes
    boundsEvent(0, 0, 7000, 600);
    ProcEvent(1, 1);
    // The view ends at 1416, well short of the new edge at 7000, so the camera would be the same
    // before and after.
    EXPECT_FALSE(qScreen);

    // a change that moves the camera keeps its transition
    boundsEvent(900, 0, 2000, 600);
    ProcEvent(1, 1);
    // The new left edge at 900 lies inside the old view, which began at 616, so the camera has to
    // move by 284 pixels.
    EXPECT_TRUE(qScreen);
}
