// The credits list, the credits' phases and the outro frame.
#include <gtest/gtest.h>

#include "config/config.h"
#include "config/config_update.h"
#include "control/controls.h"
#include "control/controls_hooks.h"
#include "support/null_platform.h"
#include "fontman/font_manager.h"
#include "fontman/super_print.h"
#include "support/recording_backends.h"
#include "globals/globals.h"
#include "globals/physics.h"
#include "globals/setup_vars.h"
#include "graphics/hud/credits.h"
#include "graphics/screens/screens.h"
#include "main/frame_timer/frame_timer.h"
#include "main/game_info/game_info.h"
#include "main/game_loop/level_run.h"
#include "main/game_main/asset_loading.h"
#include "main/outro/outro.h"
#include "main/program/seams.h"
#include "main/trees/trees.h"
#include "mechanics/effect.h"
#include "mechanics/layer_registry.h"
#include "sound/sound.h"
#include "support/log_capture.h"
#include "support/recording_presence.h"

namespace
{
// Base for the credits tests, which need no level. The expected numbers rest on its 800 by 600
// screen and on a game without credits of its own: text is centred on 400, and each closing bar is
// 300 high.
class Outro : public ::testing::Test
{
protected:
    NullPlatform_t platform;

    void SetUp() override
    {
        ConfigResetAll();
        initAll();
        XRender::TargetW = 800;
        XRender::TargetH = 600;
        resetScreensForTesting();
        InitScreens();
        FontManager::initFallback();
        g_gameInfo = GameInfo();
        g_gameInfo.creditsGame.clear();
        numWorldCredits = 0;
        initOutroContent();
        GameMenu = false;
        GameOutro = true;
        GameOutroDoQuit = false;
        vScreen[1].Top = 0;
    }

    void TearDown() override
    {
        GameOutro = false;
        GameMenu = false;
        FontManager::quit();
        ConfigResetAll();
    }

    // What the outro's entry does before the first frame.
    static void enterOutro()
    {
        // Half the screen's height means fully closed bars; DoCredits lowers the value to 0 to
        // open them.
        CreditChop = static_cast<float>(XRender::TargetH / 2);
        EndCredits = 0;
        GameOutroDoQuit = false;
        GameMenu = false;
        SetupCredits();
    }
};

// The outro frame over a small level with players that run by themselves.
class OutroFrames : public Outro
{
protected:
    RecordingInstall rec;

    void SetUp() override
    {
        Outro::SetUp();
        installSceneSeams();
        SetupPhysics();
        SizableBlocks();
        SetupVars();
        GameOutro = false;
        // A failed assertion here leaves SetUp early and the test body is not run, but TearDown
        // still is.
        ASSERT_TRUE(startLevelRun(std::string(VELTRANE_TEST_DATA) + "/strip.lvlx", 2)) << MessageText;
        GameOutro = true;
        enterOutro();
    }

    void TearDown() override
    {
        // Undone in reverse order: the seams were installed after the base fixture's setup.
        removeSceneSeams();
        Outro::TearDown();
    }
};
} // namespace

TEST_F(Outro, LineCountsWithAndWithoutGameAndWorldCredits)
{
    struct Case
    {
        // Each group of extra credits costs 5 lines besides its text: 133 + 3 + 5 = 141 and 133 +
        // 4 + 5 = 142. The last case would need 133 + 25 + 105 = 263 lines, so 63 beyond the limit
        // of 200 are refused, with one warning each.
        int gameLines, worldLines;
        int lines;
        size_t warnings;
    } cases[] = {
        {0, 0, 133, 0}, {3, 0, 141, 0}, {0, 4, 142, 0}, {3, 4, 150, 0}, {20, 100, 200, 63},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.gameLines) + " game, " + std::to_string(c.worldLines) + " world");
        // A new capture for each case starts the warning count at zero.
        TestSupport::LogCapture log(Qel_LogLevel::Warning);
        g_gameInfo.creditsGame.assign(static_cast<size_t>(c.gameLines), "a game credit");
        numWorldCredits = c.worldLines;
        for (int i = 1; i <= c.worldLines; i++)
            WorldCredits[i] = "a world credit";
        SetupCredits();
        EXPECT_EQ(numCredits, c.lines);
        // The message is matched by its exact text, so its spelling here has to follow the one in
        // the credits code.
        EXPECT_EQ(log.count("Can't add more credits lines: max limit has been excited (200 linex maximum)"),
                  c.warnings);
        EXPECT_EQ(Credit[1].Text, g_gameInfo.title);
        // When lines are refused, the home page at the end of the list is among them.
        if (c.warnings == 0)
        {
            EXPECT_EQ(Credit[numCredits].Text, g_gameInfo.creditsHomePage);
        }
    }
}

TEST_F(Outro, TheListStartsBelowTheScreen)
{
    SetupCredits();
    EXPECT_EQ(numCredits, 133);
    EXPECT_DOUBLE_EQ(CreditTotalHeight, 4288);
    EXPECT_DOUBLE_EQ(CreditOffsetY, 640);
    // The first line stands at 32 within the list, so it starts at 640 + 32 = 672, which is 72
    // below the bottom edge.
    EXPECT_DOUBLE_EQ(Credit[1].Location.Y + CreditOffsetY, 672);
    for (int i = 1; i <= numCredits; i++)
    {
        const double w = Credit[i].Location.Width;
        EXPECT_EQ(w, SuperTextPixLen(Credit[i].Text, g_gameInfo.creditsFont));
        EXPECT_DOUBLE_EQ(Credit[i].Location.X, 400 - w / 2);
    }
    // the captions stand where the structure puts them
    EXPECT_EQ(Credit[7].Text, g_outroScreen.originalBy);
    EXPECT_EQ(Credit[13].Text, g_outroScreen.developers);
    EXPECT_EQ(Credit[40].Text, g_outroScreen.specialThanks);
}

TEST_F(Outro, ThePhasesByFrame)
{
    RecordingInstall rec;
    enterOutro();
    int opened = 0, musicAt = 0, closingAt = 0, doneAt = 0;
    // The phases end after roughly 7210 frames; the bound stops the loop if one of them never
    // finishes.
    for (int frame = 1; frame <= 20000 && !doneAt; frame++)
    {
        DoCredits(false);
        if (!opened && CreditChop <= 0)
            opened = frame;
        if (!musicAt && musicPlaying)
            musicAt = frame;
        // The bars also stand above 0 while they open, so closing is looked for once they have
        // been fully open.
        if (!closingAt && opened && CreditChop > 0)
            closingAt = frame;
        if (GameOutroDoQuit)
            doneAt = frame;
    }
    // The flag is global and would otherwise stay set for later tests.
    musicPlaying = false;
    // the bars open by 2 a frame, the music starts once they are 50 open
    EXPECT_EQ(opened, 150);
    // The first 25 frames open the bars by 50, and the music starts on the frame after.
    EXPECT_EQ(musicAt, 26);
    // the list of 4288 scrolls 0.8 a frame from 640 below the top
    EXPECT_NEAR(closingAt, (640 + 4288) / 0.8, 2);
    // 750 frames of closing bars, then half the height in frames
    EXPECT_NEAR(doneAt - closingAt, 750 + 300, 2);
    EXPECT_TRUE(GameMenu);
    EXPECT_EQ(rec.sound.count(SoundCall_t::FadeOutMusic), 1);
    // Being the last recorded call, the fade must not be followed by any other sound.
    EXPECT_EQ(rec.sound.calls.back().value, 11000);
}

TEST_F(Outro, SkippingOnlyWhileOpenOrClosed)
{
    struct Case
    {
        int frames;
        bool ends;
    } cases[] = {
        {10, false},                 // the bars are still opening
        {148, false}, {149, true},   // the 150th frame opens them fully
        {3000, true}, {6170, false}, // closing
        {7000, true},                // closed, waiting
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.frames);
        RecordingInstall rec;
        enterOutro();
        for (int f = 0; f < c.frames; f++)
            DoCredits(false);
        // The skip comes on the frame after c.frames ordinary ones, so the case of 149 skips on
        // the 150th. Closing starts near frame 6160: 6170 falls among the moving bars, while 7000
        // lies past their 750 frames but before the end near 7210.
        DoCredits(true);
        musicPlaying = false;
        EXPECT_EQ(GameOutroDoQuit, c.ends);
        EXPECT_EQ(GameMenu, c.ends);
        if (c.ends)
        {
            // A skip leaves the bars fully closed and the end counter at 0, whichever phase it
            // came from.
            EXPECT_EQ(CreditChop, 300);
            EXPECT_EQ(EndCredits, 0);
        }
    }
}

TEST_F(OutroFrames, TheProbeFindsGapsInFrontOfTheFeet)
{
    // a sizable block whose top is above the feet does not count as ground
    const int b = ++numBlock;
    Block[b] = Block_t();
    Block[b].Type = 25;
    // The block spans Y from -64 to 0 while the feet are set to -32, so its top is 32 above them.
    Block[b].Location = newLoc(800, -64, 64, 64);
    syncLayersTrees_Block(b);

    struct Case
    {
        // The probe lies 36 left of the player's X, or 44 right of it when moving right. For 760
        // that is 804, within the sizable block that starts at 800.
        double x, speedX;
        int mount;
        bool gap;
    } cases[] = {
        {400, 0, 0, false}, // probe at 364 over the floor
        {200, 0, 0, true},  // probe at 164 over the gap
        {160, 0, 0, false}, // probe at 124 touches the last floor block
        {64, 2, 0, false},  // moving right: probe at 108
        {90, 2, 0, true},   // probe at 134
        {760, 2, 0, true},  // the sizable block's top is above the feet
        {400, 0, 1, false}, {760, 2, 0, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.x);
        Player_t& p = Player[1];
        p.Mount = c.mount;
        p.Location.X = c.x;
        // Puts the feet at -32, the height of the floor, whatever the player's height is.
        p.Location.Y = -32 - p.Location.Height;
        p.Location.SpeedX = c.speedX;
        EXPECT_EQ(outroGapAhead(1), c.gap);
    }

    Block[b].Location = newLoc(800, -32, 64, 32);
    // The block has moved, so it is synced again for the lookup to find it at its new place; its
    // top is now level with the feet.
    syncLayersTrees_Block(b);
    Player[1].Location.X = 760;
    EXPECT_FALSE(outroGapAhead(1)) << "a sizable block level with the feet is ground";
    // A hidden block no longer counts as ground, even at the right height.
    Block[b].Invis = true;
    EXPECT_TRUE(outroGapAhead(1));
}

TEST_F(OutroFrames, PlayersWalkAndJumpTheGap)
{
    const double startX = Player[1].Location.X;
    bool jumped = false;
    for (int f = 0; f < 400; f++)
    {
        OutroLoop();
        // Negative speed points up. It lasts for part of a jump, so it is remembered across frames
        // instead of being read at the end.
        jumped = jumped || Player[1].Location.SpeedY < 0;
    }
    // The players walk left, so X has to shrink.
    EXPECT_LT(Player[1].Location.X, startX - 100);
    EXPECT_EQ(Player[1].Direction, -1);
    EXPECT_TRUE(jumped);
    EXPECT_FALSE(Player[1].Dead);
}

TEST_F(OutroFrames, WithActivityOffOnlyTheLevelRuns)
{
    g_gameInfo.outroNoActivity = true;
    const double x = Player[1].Location.X;
    // The effect serves as a sign of life: its remaining time must fall although the players get
    // no controls.
    const int e = NewEffect(10, newLoc(100, -200, 32, 32));
    ASSERT_GT(e, 0);
    const int life = Effect[e].Life;
    for (int f = 0; f < 5; f++)
        OutroLoop();
    EXPECT_EQ(Player[1].Location.X, x);
    EXPECT_FALSE(Player[1].Controls.Left);
    // The effect may also have ended within the five frames, in which case its slot says nothing
    // and the count of 0 is accepted.
    EXPECT_TRUE(numEffects == 0 || Effect[e].Life < life) << "effects keep running";
}

TEST_F(OutroFrames, TheOutroEndsIntoTheMainMenu)
{
    // A skip is ignored while the bars open, which takes 150 frames, so 200 frames pass first.
    for (int f = 0; f < 200; f++)
        OutroLoop();
    // the skip key arrives with the frame's controls
    Controls::g_hooks.recordSync = [] { SharedControls.QuitCredits = true; };
    OutroLoop();
    // Both the hook and the shared control are global; left in place they would skip the credits
    // of later tests.
    Controls::g_hooks.recordSync = nullptr;
    SharedControls.QuitCredits = false;
    EXPECT_FALSE(GameOutro);
    // The frame that sees the quit request also clears it, so a later outro does not end at once.
    EXPECT_FALSE(GameOutroDoQuit);
    EXPECT_TRUE(GameMenu);
}

TEST_F(OutroFrames, EveryOutroFramePumpsThePresence)
{
    ScopedPresence presence;
    // Exactly one call is expected: none would starve the presence, and two would mean that a
    // frame pumps it from two places.
    EXPECT_EQ(presence.callbacksOf([] { OutroLoop(); }), 1);
}
