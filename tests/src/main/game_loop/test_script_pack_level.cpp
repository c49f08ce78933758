// The default pack's Script Garden, played through the level frame: its
// script shows a text, a counter and the heart count, plays a sound each
// second, moves a layer, and bounces a picture it loaded.

#include "game_loop_fixture.h"

#include <set>

#include "graphics/level_draw/level_draw_hooks.h"
#include "layers/layers.h"
#include "script/vesk/render_queue.h"
#include "script/vesk/sprites.h"
#include "script/vesk/vesk_hooks.h"

namespace
{

// The fixture routes the level frame's draw hooks to the script renderer, then starts the script
// garden level as player 1 with character 1. The test reads the script's effects from the sprite
// list, the render queue, the layers and the recorded sounds. The hooks are globals, so TearDown
// clears them or they would outlast the test.
class ScriptPackLevel : public GameLoopTest
{
protected:
    void SetUp() override
    {
        GameLoopTest::SetUp();
        g_levelDrawHooks.veskRenderStart = veskRenderStart;
        g_levelDrawHooks.veskRenderEnd = veskRenderEnd;
        g_levelDrawHooks.veskRender = veskRender;
        g_levelDrawHooks.veskRenderHud = veskRenderHud;
        g_levelDrawHooks.builtInHudHidden = veskHudHidden;
        testPlayer[1].Character = 1;
        // A fatal failure here skips the test body, but TearDown still runs.
        ASSERT_TRUE(startLevelRun(std::string(VELTRANE_PACK_DIR) + "/levels/script-garden.lvlx", 1))
            << MessageText;
    }

    void TearDown() override
    {
        veskShutdown();
        g_levelDrawHooks.veskRenderStart = nullptr;
        g_levelDrawHooks.veskRenderEnd = nullptr;
        g_levelDrawHooks.veskRender = nullptr;
        g_levelDrawHooks.veskRenderHud = nullptr;
        g_levelDrawHooks.builtInHudHidden = nullptr;
        GameLoopTest::TearDown();
    }
};

TEST_F(ScriptPackLevel, TheScriptShowsCountsPlaysMovesAndBounces)
{
    // No frame has been run by the test yet, so the sprite must come from the level's start. The
    // fatal check also guards front() below.
    ASSERT_EQ(gSpriteMan.CountSprites(), 1u);
    const CSprite* ball = gSpriteMan.Sprites().front().get();
    ASSERT_NE(Renderer::Get().GetImageForResourceCode(1), nullptr) << "the picture LoadImage loaded";
    EXPECT_GT(ball->Width, 0);
    EXPECT_EQ(Player[1].Character, 3) << "the heart-counting character";

    int lift = -1;
    for (int L = 0; L < numLayers; ++L)
        if (Layer[L].Name == "Lift")
            lift = L;
    // Also stops a lift left at -1 from indexing Layer below.
    ASSERT_EQ(lift, 3);

    std::set<std::string> texts;
    bool bounced = false;
    bool liftUp = false, liftDown = false;
    const double startX = ball->X;
    // The queue and speeds change from frame to frame, so texts and flags accumulate over the run.
    for (int f = 0; f < 200 && LivingPlayers(); ++f)
    {
        GameLoop();
        for (const RenderOp* op : Renderer::Get().Queue())
            if (auto* s = dynamic_cast<const RenderStringOp*>(op))
                texts.insert(s->Text);
        // Y grows downward, so a negative speed means the picture is rising.
        if (!gSpriteMan.Sprites().empty())
            bounced |= gSpriteMan.Sprites().front()->YSpeed < 0;
        liftUp |= Layer[lift].SpeedY < 0;
        liftDown |= Layer[lift].SpeedY > 0;
    }
    EXPECT_TRUE(texts.count("Script Garden"));
    EXPECT_TRUE(texts.count("Seconds:2") || texts.count("Seconds:3")) << "the counter of the timer's block";
    bool hearts = false;
    // rfind from position 0 is a prefix test: "HP: 3" matches, "x HP: 3" does not.
    for (const std::string& t : texts)
        hearts |= t.rfind("HP: ", 0) == 0;
    EXPECT_TRUE(hearts) << "the heart count";
    EXPECT_TRUE(bounced) << "the picture fell onto the ground and bounced";
    ASSERT_FALSE(gSpriteMan.Sprites().empty());
    EXPECT_NE(gSpriteMan.Sprites().front()->X, startX);
    EXPECT_TRUE(liftUp && liftDown) << "the timer's block turns the lift round";
    const std::vector<int> played = sound.played();
    EXPECT_GE(std::count(played.begin(), played.end(), 14), 2);
}

} // namespace
