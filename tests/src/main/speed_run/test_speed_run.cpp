// The speed-run layer: the play-time counter only moves with tracking on,
// the timer stops at the named level or event only in play, and the
// overlays are placed, faded and coloured as a run shows them (checked
// through the null renderer's recorded draws).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/config.h"
#include "config/config_update.h"
#include "control/controls.h"
#include "support/null_platform.h"
#include "core/render.h"
#include "fontman/font_manager.h"
#include "globals/globals.h"
#include "graphics/screens/screens.h"
#include "main/game_flow/episode_select.h"
#include "main/game_flow/gameplay_timer.h"
#include "main/speed_run/speed_run.h"
#include "main/status_screens/quick_reconnect.h"

using namespace Controls;

namespace
{

class TestProfile : public InputMethodProfile
{
public:
    bool PollPrimaryButton(ControlsClass, size_t) override { return false; }
    bool PollSecondaryButton(ControlsClass, size_t) override { return false; }
    bool DeletePrimaryButton(ControlsClass, size_t) override { return false; }
    bool DeleteSecondaryButton(ControlsClass, size_t) override { return false; }
    std::string NamePrimaryButton(ControlsClass, size_t) override { return std::string(); }
    std::string NameSecondaryButton(ControlsClass, size_t) override { return std::string(); }
    void SaveConfig(IniProcessing*) override {}
    void LoadConfig(IniProcessing*) override {}
};

// A controller with no input of its own: Update reports success without touching the controls, so
// button states reach the drawing through speedRun_syncControlKeys or RenderControls instead.
class TestMethod : public InputMethod
{
public:
    // Tests write this before rendering; GetStatus hands it back unchanged, which is how a chosen
    // charge reaches the gauge.
    XPower::StatusInfo status;
    bool Update(int, Controls_t&, CursorControls_t&, EditorControls_t&,
                std::array<int, Hotkeys::n_buttons>&) override
    {
        return true;
    }
    XPower::StatusInfo GetStatus() override { return status; }
};

// Holds the null platform that records draws and up to four bound controllers. The code under test
// works on globals, so SetUp puts the ones it depends on into a known state before each test.
class SpeedRunTest : public ::testing::Test
{
protected:
    NullPlatform_t platform;
    TestProfile profile;
    TestMethod methods[4];

    void SetUp() override
    {
        ConfigResetAll();
        // Set after the reset, which could otherwise undo it. Tracking is the master switch, so
        // the other tests need it on.
        g_config.enable_playtime_tracking = true;
        speedRunTimer() = GameplayTimer();
        GameMenu = GameOutro = BattleMode = LevelEditor = TestLevel = false;
        LevelSelect = false;
        LevelMacro = 0;
        LevelBeatCode = 0;
        GamePaused = PAUSE_NONE;
        MenuMode = -1;
        SingleCoop = 0;
        CommonFrame = 0;
        // The expected positions rest on this 800 x 600 target, for example 800 - 80 for a
        // right-hand box and 600 - 34 for its top.
        XRender::TargetW = 800;
        XRender::TargetH = 600;
        FontManager::initFallback();
        profile.Name = "Pad profile";
        profile.m_showPowerStatus = true;
        for (TestMethod& m : methods)
            m.Profile = &profile;
        Controls::g_InputMethods.clear();
        QuickReconnectScreen::Deactivate();
    }

    void TearDown() override
    {
        // The list holds raw pointers into this fixture's methods array, so it must be emptied
        // before the fixture is destroyed.
        Controls::g_InputMethods.clear();
        QuickReconnectScreen::Deactivate();
        FileName.clear();
        ConfigResetAll();
    }

    // Sets up n players and binds the first `bound` controllers, at most four. With bound below n
    // the remaining slots wait for a controller. Players count from 1, slots and methods from 0.
    // Controllers are appended, so a second call within one test needs the list cleared first.
    void players(int n, int bound)
    {
        InitScreens();
        numPlayers = n;
        for (int p = 1; p <= n; p++)
        {
            Screens_AssignPlayer(p, *l_screen);
            // A different character for each player lets a test recognise a player by the frame
            // colour.
            Player[p].Character = p;
        }
        for (int i = 0; i < bound; i++)
            Controls::g_InputMethods.push_back(&methods[i]);
    }

    // Keeps the recorded drawing order, which the tests rely on when they pick rectangles by
    // index.
    std::vector<RecordedDraw_t> rects() const
    {
        std::vector<RecordedDraw_t> out;
        for (const RecordedDraw_t& d : platform.render.draws)
            if (d.kind == RecordedDraw_t::Rect)
                out.push_back(d);
        return out;
    }

    // the controller box of a slot: its first rectangle is the 76 x 30 frame
    std::vector<RecordedDraw_t> boxes() const
    {
        // The size must match exactly, so the 36 wide gauge is left out and the result has one
        // entry per drawn controller box.
        std::vector<RecordedDraw_t> out;
        for (const RecordedDraw_t& d : rects())
            if (d.w == 76 && d.h == 30)
                out.push_back(d);
        return out;
    }
};

} // namespace

TEST_F(SpeedRunTest, WithTrackingOffNothingCountsOrIsDrawn)
{
    g_config.enable_playtime_tracking = false;
    // A speed-run mode is chosen so that the empty draw list below comes from the tracking switch
    // and not from the mode being off.
    g_config.speedrun_mode = 2;
    speedRun_tick();
    speedRun_markBossDead();
    EXPECT_EQ(speedRunTimer().total, 0);
    EXPECT_EQ(speedRunTimer().win, 0);
    speedRun_renderTimer();
    EXPECT_TRUE(platform.render.draws.empty()) << "not even the mode line";

    g_config.enable_playtime_tracking = true;
    speedRun_tick();
    speedRun_tick();
    EXPECT_EQ(speedRunTimer().total, 2);
    EXPECT_EQ(speedRunTimer().current, 2);
    // Clears only the current count; the total keeps its 2 ticks until speedRun_resetTotal.
    speedRun_resetCurrent();
    EXPECT_EQ(speedRunTimer().current, 0);
    EXPECT_EQ(speedRunTimer().total, 2);
    speedRun_resetTotal();
    EXPECT_EQ(speedRunTimer().total, 0);
}

TEST_F(SpeedRunTest, TheTimerStopsAtTheNamedLevelOnlyInPlay)
{
    struct Case
    {
        const char* name;
        // As the rows show, 3 stops the timer on entering the level, 2 on leaving it, and 0 not at
        // all.
        int by; // "stop-timer-by"
        const char* at;
        bool enter; // the trigger: entering, else leaving
        bool battle;
        bool marked;
    };
    const Case cases[] = {
        {"entered, letter case ignored", 3, "Boss-Castle", true, false, true},
        {"the name with its suffix is another name", 3, "boss-castle.lvlx", true, false, false},
        {"entering while the timer stops on leaving", 2, "boss-castle", true, false, false},
        {"left", 2, "BOSS-CASTLE", false, false, true},
        {"left while the timer stops on entering", 3, "boss-castle", false, false, false},
        {"no stop", 0, "boss-castle", true, false, false},
        {"in battle mode", 3, "boss-castle", true, true, false},
    };
    for (const Case& c : cases)
    {
        speedRunTimer() = GameplayTimer();
        // Forty ticks give the total a value that cannot be confused with an unmarked win of 0; a
        // mark copies that total into win.
        for (int f = 0; f < 40; f++)
            speedRun_tick();
        g_config.stop_timer_by = c.by;
        g_config.stop_timer_at = std::string(c.at);
        FileName = "boss-castle";
        BattleMode = c.battle;
        if (c.enter)
            speedRun_triggerEnter();
        else
            speedRun_triggerLeave();
        EXPECT_EQ(speedRunTimer().win, c.marked ? 40 : 0) << c.name;
        // The last row turns battle mode on, so without this the boss checks below would run in
        // battle mode as well.
        BattleMode = false;
    }

    // a boss in the main menu's intro or in the outro does not mark either
    for (bool* mode : {&GameMenu, &GameOutro})
    {
        speedRunTimer() = GameplayTimer();
        // One tick makes the total 1, so a wrongly set mark would show up as a nonzero win.
        speedRun_tick();
        *mode = true;
        speedRun_markBossDead();
        *mode = false;
        EXPECT_EQ(speedRunTimer().win, 0);
    }
}

TEST_F(SpeedRunTest, TheModeLineStandsTopRightAndTheTimerAtTheBottom)
{
    g_config.speedrun_mode = 1;
    // With the counter off, only the speed-run mode can be the reason the timer appears.
    g_config.show_playtime_counter = 0;
    g_config.allow_multires = false;
    speedRun_renderTimer();
    std::vector<RecordedDraw_t> top, bottom;
    // The mode line sits at y 2 and the timer near the bottom of the 600 high target, so a split
    // at 100 separates them.
    for (const RecordedDraw_t& d : platform.render.draws)
        (d.y < 100 ? top : bottom).push_back(d);
    ASSERT_FALSE(top.empty());
    EXPECT_EQ(top.front().color, QzColor(255, 76, 76, 127));
    EXPECT_EQ(top.front().y, 2);
    EXPECT_FALSE(bottom.empty()) << "a speed run shows its timer whatever the counter setting";

    // in the main menu the mode line moves down and no timer is drawn
    platform.render.draws.clear();
    GameMenu = true;
    speedRun_renderTimer();
    ASSERT_FALSE(platform.render.draws.empty());
    // Checking every draw proves two things at once: the mode line has moved to 22, and no timer
    // is drawn anywhere else.
    for (const RecordedDraw_t& d : platform.render.draws)
        EXPECT_EQ(d.y, 22);

    // outside a speed run the counter setting decides
    platform.render.draws.clear();
    GameMenu = false;
    // The counter setting is still 0 from the start of the test, so both reasons to draw are now
    // gone.
    g_config.speedrun_mode = 0;
    speedRun_renderTimer();
    EXPECT_TRUE(platform.render.draws.empty());
    g_config.show_playtime_counter = 2;
    speedRun_renderTimer();
    EXPECT_FALSE(platform.render.draws.empty());
}

TEST_F(SpeedRunTest, ControllerPicturesArePlacedByPlayerCountAndAlignment)
{
    g_config.display_controllers = true;
    struct Case
    {
        const char* name;
        int players;
        int slot;
        int viewport; // -1: the whole target
        int align;
        // The 80 is the 76 wide box plus a margin of 4. Automatic placement spreads slots evenly
        // from x 4 to 720: slot 1 of three lands at 720 * 1 / 2 = 360, slot 1 of four at 720 * 1 /
        // 3 = 240. The second viewport expects 400 - 80 = 320, counted from its own left edge.
        int boxX;
    };
    const Case cases[] = {
        {"one player, automatic", 1, 0, -1, 0, 4},
        {"first of three", 3, 0, -1, 0, 4},
        {"last of three at the right edge", 3, 2, -1, 0, 800 - 80},
        {"middle of three is spread", 3, 1, -1, 0, (800 - 80) * 1 / 2},
        {"second of four spread", 4, 1, -1, 0, (800 - 80) * 1 / 3},
        {"forced right", 2, 0, -1, 1, 720},
        {"a viewport at the left edge", 2, 0, 1, 0, 4},
        {"a viewport right of the left edge", 2, 1, 2, 0, 400 - 80},
    };
    for (const Case& c : cases)
    {
        Controls::g_InputMethods.clear();
        players(c.players, c.players);
        // Set after players(), so that its InitScreens call cannot overwrite these sizes.
        vScreen[1].Width = 400;
        vScreen[1].Height = 600;
        vScreen[1].ScreenLeft = 0;
        vScreen[2].Width = 400;
        vScreen[2].Height = 600;
        vScreen[2].ScreenLeft = 400;
        platform.render.draws.clear();
        speedRun_renderControls(c.slot, c.viewport, c.align);
        const std::vector<RecordedDraw_t> b = boxes();
        ASSERT_EQ(b.size(), 1u) << c.name;
        EXPECT_EQ(b[0].x, c.boxX) << c.name;
        // The 30 high box plus a margin of 4 leaves its top at 566.
        EXPECT_EQ(b[0].y, 600 - 34) << c.name;
    }
}

TEST_F(SpeedRunTest, AConnectedControllerWithoutThePictureShowsOnlyItsGaugeInItsPlace)
{
    players(1, 1);
    methods[0].status.power_status = XPower::StatusInfo::POWER_DISCHARGING;
    methods[0].status.info_percent = 0.5f;
    speedRun_renderControls(0, -1, 0);
    EXPECT_TRUE(boxes().empty());
    const std::vector<RecordedDraw_t> r = rects();
    ASSERT_FALSE(r.empty());
    EXPECT_EQ(r[0].x, 4) << "the gauge moved onto the box's place";
    EXPECT_EQ(r[0].w, 36);

    // and in the main menu nothing at all
    platform.render.draws.clear();
    GameMenu = true;
    // With the picture option on, the box is drawn even in the main menu. Only with it off, below,
    // does the menu also drop the gauge that was shown during play.
    g_config.display_controllers = true;
    speedRun_renderControls(0, -1, 0);
    EXPECT_EQ(boxes().size(), 1u);
    g_config.display_controllers = false;
    platform.render.draws.clear();
    speedRun_renderControls(0, -1, 0);
    EXPECT_TRUE(platform.render.draws.empty());
}

TEST_F(SpeedRunTest, AWaitingSlotBreathesWithAPeriodOf128Frames)
{
    players(2, 0); // no controller bound: both slots wait
    struct Case
    {
        int frame;
        uint8_t buttonAlpha; // trunc(127 × (0.25 + 0.5 × (1 + sin(2π frame / 128))))
    };
    // At frame 32 the sine is 1, giving 127 * 1.25 = 158.75, cut to 158; at 96 it is -1, giving
    // 127 * 0.25 = 31.75, cut to 31. Frame 160 repeats the value of 32, which shows the period.
    const Case cases[] = {{0, 95}, {32, 158}, {64, 95}, {96, 31}, {128 + 32, 158}};
    for (const Case& c : cases)
    {
        CommonFrame = c.frame;
        platform.render.draws.clear();
        speedRun_renderControls(0, -1, 0);
        const std::vector<RecordedDraw_t> r = rects();
        ASSERT_GE(r.size(), 3u) << c.frame;
        EXPECT_EQ(r[0].color.a, 255) << "the frame itself stays opaque";
        EXPECT_EQ(r[2].color.a, c.buttonAlpha) << "frame " << c.frame;
    }
}

TEST_F(SpeedRunTest, TheProfileToastFadesInAndOutOver33Frames)
{
    players(1, 1);
    methods[0].status.power_status = XPower::StatusInfo::POWER_DISCHARGING;
    methods[0].status.info_percent = 1.0f;
    // The toast needs both this flag and a slot's duration; the loop sets the duration directly
    // instead of running frames.
    QuickReconnectScreen::g_active = true;

    struct Case
    {
        int t;
        uint8_t box;
        uint8_t gauge;
    };
    // the box fades while the toast is young, the gauge while it ends
    const Case cases[] = {{1, 0, 255},     {16, 121, 255},  {32, 254, 255}, {33, 255, 255},
                          {100, 255, 255}, {166, 255, 254}, {190, 255, 35}, {197, 255, 0}};
    for (const Case& c : cases)
    {
        QuickReconnectScreen::g_toast_duration[0] = c.t;
        platform.render.draws.clear();
        speedRun_renderControls(0, -1, 0);
        const std::vector<RecordedDraw_t> b = boxes();
        ASSERT_EQ(b.size(), 1u) << c.t;
        EXPECT_EQ(b[0].color.a, c.box) << "box at " << c.t;
        const std::vector<RecordedDraw_t> r = rects();
        EXPECT_EQ(r[0].w, 36) << "the gauge is drawn first";
        EXPECT_EQ(r[0].color.a, c.gauge) << "gauge at " << c.t;
    }
}

TEST_F(SpeedRunTest, ButtonsLightInTheirColoursAndTheFrameShowsThePlayer)
{
    players(2, 2);
    g_config.display_controllers = true;
    Controls_t held;
    held.Jump = true;
    held.Left = true;
    // Slots count from 0, so slot 1 is player 2, whose character 2 decides the frame colour
    // checked below.
    speedRun_syncControlKeys(1, held);
    speedRun_renderControls(1, -1, 0);
    const std::vector<RecordedDraw_t> r = rects();
    ASSERT_GE(r.size(), 13u);
    // The box is the last thing drawn and takes 13 rectangles, so counting back from the end skips
    // whatever came before it, such as a gauge. Offset 0 is the outer frame, 1 the coloured part,
    // and the buttons follow.
    const size_t box = r.size() - 13;
    EXPECT_EQ(r[box + 1].color, QzColor(76, 178, 76)) << "player 2's character colour";
    EXPECT_EQ(r[box + 5].color, QzColor(229, 229, 229)) << "Left lit";
    EXPECT_EQ(r[box + 3].color, QzColor(32, 32, 32)) << "Up dark";
    EXPECT_EQ(r[box + 7].color, QzColor(0, 255, 0)) << "Jump lit";
    EXPECT_EQ(r[box + 8].color, QzColor(32, 32, 32)) << "AltJump dark";

    // the given-buttons form has no player: a grey frame
    platform.render.draws.clear();
    RenderControls(held, 10, 10, 76, 30, false, 255);
    const std::vector<RecordedDraw_t> g = rects();
    ASSERT_GE(g.size(), 2u);
    // The list was cleared and only the box is drawn, so index 1 is the same coloured part as box
    // + 1 above.
    EXPECT_EQ(g[1].color, QzColor(102, 102, 102));
}
