// The graphics logic pass: no turn back, the cloned-player catch-up, the NPC
// screen rule's calls, camera transitions and the clamped counters.
#include "scene_fixture.h"

#include "graphics/scene_logic/graphics_logic.h"
#include "graphics/scene_logic/npc_present.h"

#include "gameplay/scene.h"
#include "npc/npc_queues.h"

#include <tuple>
#include <vector>

namespace
{

// Runs UpdateGraphicsLogic on small scenes and checks what one pass, or a series of them, leaves
// in the level bounds, players, NPC flags, camera and counters. The NPC screen rule is replaced by
// a hook that stores its arguments here as screen, slot, viewport, active count and fill, in call
// order. The argument of UpdateGraphicsLogic tells whether the frame is skipped. Since the state
// is global, a test that makes several passes builds on the result of the one before.
std::vector<std::tuple<int, int, int, int, bool>> s_npcCalls;

// Adds the back end, the recording hook and known counters to the common scene.
class GraphicsLogic : public SceneFixture
{
protected:
    void SetUp() override
    {
        // Has to come first, because the base set-up replaces all scene hooks and would remove the
        // one installed below.
        SceneFixture::SetUp();
        setSceneBackend(&sceneLogicBackend());
        s_npcCalls.clear();
        g_sceneHooks.npcScreenLogic = [](int screen, int slot, int viewport, int activeCount, bool fill)
        { s_npcCalls.emplace_back(screen, slot, viewport, activeCount, fill); };
        NPCQueues::clear();
        Score = 0;
        Lives = 3;
        g_100s = 0;
    }

    void TearDown() override
    {
        setSceneBackend(nullptr);
        SceneFixture::TearDown();
    }
};

TEST_F(GraphicsLogic, NoTurnBackSectionNeverMovesLeft)
{
    for (bool multires : {false, true})
    {
        SCOPED_TRACE(multires);
        g_config.allow_multires = multires;
        // SetUp runs once per test and not once per round of this loop, so the screens, player
        // count, section and chop are put back by hand.
        resetScreensForTesting();
        InitScreens();
        numPlayers = 0;
        section(0, 0, 0, 8000, 600);
        LevelChop[0] = 0;
        NoTurnBack[0] = true;
        addPlayer(1000, 300);

        UpdateGraphicsLogic(false);
        // The camera centres on 1016, so the view begins at 1016 - 400 = 616, and the bound takes
        // that value.
        EXPECT_DOUBLE_EQ(level[0].X, 616) << "the left bound follows the camera";
        EXPECT_FLOAT_EQ(LevelChop[0], 616);

        Player[1].Location.X = 500;
        // Centred on the player, the view would begin at 116, but the raised bound holds it at
        // 616.
        UpdateGraphicsLogic(false);
        EXPECT_DOUBLE_EQ(level[0].X, 616) << "and never goes back";
        EXPECT_DOUBLE_EQ(vScreen[1].X, -616);

        Player[1].Location.X = 1100;
        UpdateGraphicsLogic(false);
        EXPECT_DOUBLE_EQ(level[0].X, 716);
        // The second move adds 716 - 616 = 100 to the 616 already cut off.
        EXPECT_FLOAT_EQ(LevelChop[0], 716) << "the distance accumulates";
    }
}

TEST_F(GraphicsLogic, ClonedPlayerLostByTheViewJoinsTheNearestOne)
{
    g_config.fix_npc_camera_logic = true;
    g_ClonedPlayerMode = true;
    addPlayer(1000, 300);
    addPlayer(5000, 300);
    addPlayer(1200, 300);
    Player[3].Dead = true;

    // Player 2 is 4000 pixels from player 1 and can't share the view. Player 3 is close enough to
    // be seen but dead, so it is neither moved nor needed as a target.
    UpdateGraphicsLogic(false);
    const Player_t& p2 = Player[2];
    EXPECT_DOUBLE_EQ(p2.Location.X, Player[1].Location.X);
    // Compared at the feet, so the check holds even if the two players differ in height.
    EXPECT_DOUBLE_EQ(p2.Location.Y + p2.Location.Height, Player[1].Location.Y + Player[1].Location.Height);
    // A range and not a value: the test fixes only how fast the player may be thrown up or down.
    EXPECT_GE(p2.Location.SpeedY, -6.0);
    EXPECT_LE(p2.Location.SpeedY, 6.0);
    EXPECT_TRUE(p2.AirJumpReady);
    EXPECT_DOUBLE_EQ(Player[3].Location.X, 1200) << "the dead stay where they are";
}

TEST_F(GraphicsLogic, NPCRuleRunsPerActiveViewportAndFillsOnlyTheDrawnScreen)
{
    g_config.fix_npc_camera_logic = true;
    addPlayer(100, 300);
    addPlayer(150, 300);
    // Mode 1 gives screen 0 two viewports, one for each of its players. The third player is alone
    // on screen 1, whose first viewport is number 5, so three calls are due.
    Screens[0].twoScreenMode = 1;
    addPlayer(100, 300, 0, 1);

    UpdateGraphicsLogic(false);
    ASSERT_EQ(s_npcCalls.size(), 3u);
    EXPECT_EQ(s_npcCalls[0], std::make_tuple(0, 0, 1, 2, true));
    EXPECT_EQ(s_npcCalls[1], std::make_tuple(0, 1, 2, 2, true));
    EXPECT_EQ(s_npcCalls[2], std::make_tuple(1, 0, 5, 1, false)) << "screen 1 is not the drawn one";

    s_npcCalls.clear();
    UpdateGraphicsLogic(true);
    ASSERT_EQ(s_npcCalls.size(), 3u);
    EXPECT_FALSE(std::get<4>(s_npcCalls[0])) << "a skipped frame refills no queue";

    // the classic rule knows only viewports 1 and 2
    g_config.fix_npc_camera_logic = false;
    s_npcCalls.clear();
    UpdateGraphicsLogic(false);
    // Viewport 5 of the second screen drops out, although its player is still there.
    EXPECT_EQ(s_npcCalls.size(), 2u);

    // the editor wakes nothing
    LevelEditor = true;
    s_npcCalls.clear();
    UpdateGraphicsLogic(false);
    EXPECT_TRUE(s_npcCalls.empty());
}

TEST_F(GraphicsLogic, NoResetListIsCarriedToTheNextFrame)
{
    g_config.fix_npc_camera_logic = true;
    addPlayer(100, 300);
    numNPCs = 1;
    NPC[1] = NPC_t();
    // Starts as false, so that re-arming can be seen; the other flag starts as true and has to be
    // true again when the pass ends.
    NPC[1].RespawnAllowed[0] = false;
    NPC[1].RespawnAllowed[1] = true;
    NPCQueues::NoReset.push_back(1);

    UpdateGraphicsLogic(false);
    EXPECT_TRUE(NPCQueues::NoReset.empty()) << "taken for this frame's rule";
    EXPECT_TRUE(NPC[1].RespawnAllowed[0]) << "flag 1 is re-armed at the start";
    EXPECT_TRUE(NPC[1].RespawnAllowed[1]) << "and flag 2 at the end";
    // NPCs are global, so the slot and the count are emptied for the tests that follow.
    numNPCs = 0;
    NPC[1] = NPC_t();
}

TEST_F(GraphicsLogic, CameraTransitionRunsUntilItArrives)
{
    g_config.modern_section_change = false;
    addPlayer(3000, 300);
    // Settles the camera first; where it comes to rest is the target of the transition set up
    // below.
    UpdateGraphicsLogic(false);
    const double target = vScreen[1].X;

    qScreenLoc[1] = qScreen_t();
    // Starts the transition 400 pixels to the left of the target, with the viewport's own size so
    // that only the position changes.
    qScreenLoc[1].X = target + 400;
    qScreenLoc[1].Width = vScreen[1].Width;
    qScreenLoc[1].Height = vScreen[1].Height;
    qScreen = true;
    UpdateGraphicsLogic(false);
    EXPECT_TRUE(qScreen);
    EXPECT_DOUBLE_EQ(vScreen[1].X, target + 398) << "the camera glides 2 pixels a frame";

    int frames = 1;
    // The limit makes a transition that never ends fail the checks below instead of hanging the
    // test.
    while (qScreen && frames < 1000)
    {
        UpdateGraphicsLogic(false);
        frames++;
    }
    EXPECT_FALSE(qScreen);
    // At 2 pixels a frame, 400 pixels take 200 frames. Both tolerances allow the transition to end
    // a few pixels early.
    EXPECT_NEAR(frames, 198, 2);
    EXPECT_NEAR(vScreen[1].X, target, 7.0);
}

TEST_F(GraphicsLogic, CountersAreClampedAndFramesAdvance)
{
    addPlayer(100, 300);
    struct Case
    {
        int score;
        float lives;
        int hundreds;
        int scoreOut;
        float livesOut;
        int hundredsOut;
    };
    // The first row is beyond every limit, the second exactly on the upper ones and must stay as
    // it is. In the third only the hundreds are too large, so the other two must pass through
    // unchanged.
    const Case cases[] = {
        {10000000, 120, -12000, 9999990, 99, -9999},
        {9999990, 99, 9999, 9999990, 99, 9999},
        {5, 2, 12000, 5, 2, 9999},
    };
    for (const Case& c : cases)
    {
        Score = c.score;
        Lives = c.lives;
        g_100s = c.hundreds;
        UpdateGraphicsLogic(false);
        EXPECT_EQ(Score, c.scoreOut);
        EXPECT_FLOAT_EQ(Lives, c.livesOut);
        EXPECT_EQ(g_100s, c.hundredsOut);
    }

    const int32_t frame = CommonFrame;
    const uint32_t notFrozen = CommonFrame_NotFrozen;
    FreezeNPCs = true;
    UpdateGraphicsLogic(false);
    // CommonFrame goes up by one with each pass whether or not NPCs are frozen; only the other
    // counter waits.
    EXPECT_EQ(CommonFrame, frame + 1);
    EXPECT_EQ(CommonFrame_NotFrozen, notFrozen) << "stops while NPCs are frozen";
}

// Valid indices run from 0 to 5000, which makes 5001 places. insert returns true only when it adds
// something, so a repeated index and one beyond the end both give false, and test gives false for
// a negative index.
TEST(NPCPresentSet, HoldsEveryIndexUpToTheLastNPC)
{
    NPCPresentSet_t set;
    EXPECT_EQ(NPCPresentSet_t::size(), maxNPCs + 1);
    for (int n : {0, 1, 4999, 5000})
    {
        EXPECT_TRUE(set.insert(n)) << n;
        EXPECT_TRUE(set.test(n)) << n;
        EXPECT_FALSE(set.insert(n)) << "already there: " << n;
    }
    EXPECT_FALSE(set.insert(5001));
    EXPECT_FALSE(set.test(-1));
    set.erase(5000);
    EXPECT_FALSE(set.test(5000));
    set.clear();
    EXPECT_FALSE(set.test(0));
}

TEST_F(GraphicsLogic, GameplayCoreSeesTheViewports)
{
    addPlayer(3000, 300);
    UpdateGraphicsLogic(false);
    const ViewportBox_t box = sceneBackend().viewport(1);
    // The core gets X with the same negated sign as the viewport, here 400 - 3016 = -2616.
    EXPECT_DOUBLE_EQ(box.X, vScreen[1].X);
    EXPECT_DOUBLE_EQ(box.Width, 800);

    std::vector<int> logic;
    sceneBackend().logicViewports(logic);
    // The viewport on the local screen is number 1, but the list holds only 33, so gameplay
    // decisions and drawing use different viewports.
    EXPECT_EQ(logic, std::vector<int>{33}) << "the canonical screen's viewport decides";
}

} // namespace
