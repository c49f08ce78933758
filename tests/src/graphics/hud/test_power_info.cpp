// The device battery gauge through the recording renderer, with the power
// state coming from a fake platform source.
#include <gtest/gtest.h>

#include "config/config.h"
#include "support/null_platform.h"
#include "core/power.h"
#include "globals/globals.h"
#include "graphics/hud/power_info.h"
#include "graphics/scene_logic/scene_hooks.h"
#include "graphics/screens/screens.h"
#include "config/config_update.h"

#include <vector>

namespace
{

// Feeds made-up battery reports and a hand-moved clock to the power code and checks the rectangles
// of the gauge it draws. There are two ways in: drawBattery runs the whole path from the settings
// and the polled power state to the drawing, while other tests hand a ready status straight to
// RenderPowerInfo to check bars and colours. The report, the clock and the query count are shared
// by the fakes and the tests. A test on the polled path calls report first, because the set-up
// does not reset the report itself.
XPower::RawStatus s_raw;
int64_t s_now = 0;
int s_queries = 0;

// Counts its calls, which lets the last test see whether a draw asked the platform or used the
// stored status.
XPower::RawStatus fakeQuery()
{
    s_queries++;
    return s_raw;
}

// Time stands still unless a test moves it, so the polling limit can be checked exactly.
int64_t fakeTicks()
{
    return s_now;
}

// Installs the two fakes before each test and takes them out afterwards, together with the status
// the power code has stored.
class PowerInfoTest : public ::testing::Test
{
protected:
    NullPlatform_t platform;

    void SetUp() override
    {
        ConfigResetAll();
        XRender::TargetW = 800;
        XRender::TargetH = 600;
        GameMenu = false;
        g_sceneHooks = SceneLogicHooks_t();
        XPower::s_query = fakeQuery;
        XPower::s_ticks = fakeTicks;
        XPower::s_recent_status = XPower::StatusInfo();
        // With the clock at 0 this lies a full second back, so an earlier test's last check cannot
        // hold up the first query.
        XPower::s_last_power_check = -1000;
        s_now = 0;
        s_queries = 0;
    }

    void TearDown() override
    {
        XPower::s_query = nullptr;
        XPower::s_ticks = nullptr;
        XPower::s_recent_status = XPower::StatusInfo();
        XPower::s_last_power_check = -1000;
        g_sceneHooks = SceneLogicHooks_t();
        GameMenu = false;
        ConfigResetAll();
    }

    // a new platform report, read at the next draw
    void report(XPower::RawStatus::Kind kind, int percent)
    {
        s_raw.kind = kind;
        s_raw.percent = percent;
        // Two seconds is more than the one-second polling limit, so the stored status is not used
        // again.
        s_now += 2000;
    }

    std::vector<RecordedDraw_t> rects() const
    {
        std::vector<RecordedDraw_t> out;
        for (const RecordedDraw_t& d : platform.render.draws)
            if (d.kind == RecordedDraw_t::Rect)
                out.push_back(d);
        return out;
    }

    std::vector<RecordedDraw_t> drawBattery()
    {
        platform.render.draws.clear();
        DrawDeviceBattery();
        return rects();
    }
};

TEST_F(PowerInfoTest, TheSettingAndThePowerStateDecideWhetherTheBatteryShows)
{
    using K = XPower::RawStatus;
    struct Case
    {
        int mode; // "battery-status": 0 off, 1 low, 2 full screen, 3 always
        bool fullScreen;
        K::Kind kind;
        int percent;
        bool shown;
    };
    // The low mode has its limit between 36, hidden, and 35, shown. A percentage of -1 hides the
    // gauge even in the mode that otherwise always shows it, and so do a missing battery and an
    // unknown state.
    const Case cases[] = {
        {0, true, K::OnBattery, 10, false},  {3, false, K::OnBattery, 80, true},
        {2, false, K::OnBattery, 80, false}, {2, true, K::OnBattery, 80, true},
        {1, false, K::OnBattery, 36, false}, {1, false, K::OnBattery, 35, true},
        {3, false, K::NoBattery, -1, false}, {3, false, K::OnBattery, -1, false},
        {3, false, K::Unknown, 50, false},   {3, false, K::Charging, 50, true},
        {3, false, K::Charged, 100, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " kind " << c.kind << " at " << c.percent);
        g_config.battery_status = c.mode;
        g_config.fullscreen = c.fullScreen;
        platform.window.fullScreen = !c.fullScreen; // the setting decides, not the window
        report(c.kind, c.percent);
        EXPECT_EQ(!drawBattery().empty(), c.shown);
    }
}

TEST_F(PowerInfoTest, TheGaugeStandsTopRightAndLowerInTheMenus)
{
    g_config.battery_status = 3;
    report(XPower::RawStatus::OnBattery, 50);
    std::vector<RecordedDraw_t> r = drawBattery();
    ASSERT_FALSE(r.empty());
    EXPECT_EQ(r[0].x, 800 - 48);
    EXPECT_EQ(r[0].y, 8);
    EXPECT_EQ(r[0].w, 36) << "the body leaves room for the terminal";
    EXPECT_EQ(r[0].h, 22);

    // The clock has not moved, so this draw works from the stored status; only the place changes,
    // from y = 8 to 24.
    GameMenu = true;
    r = drawBattery();
    ASSERT_FALSE(r.empty());
    EXPECT_EQ(r[0].y, 24);

    // Menu mode is switched off again so that the hook alone has to move the gauge down.
    GameMenu = false;
    g_sceneHooks.assetPackScreenActive = []() { return true; };
    r = drawBattery();
    ASSERT_FALSE(r.empty());
    EXPECT_EQ(r[0].y, 24);
}

TEST_F(PowerInfoTest, BarsAndColoursFollowTheCharge)
{
    struct Case
    {
        int state;
        float level;
        std::vector<int> barWidths; // from the right-most segment down to the first
        QzColor fill;
    };
    using S = XPower::StatusInfo;
    // A full gauge has 8 + 8 + 8 + 2 = 26 pixels of bar, and half a charge 8 + 4 = 12. While
    // discharging, red grows as the level falls below one half: at 0.3 it is (0.5 - 0.3) / 0.5 *
    // 255 = 102, at 0.1 it is 204, and from 0.5 up it is 0.
    const Case cases[] = {
        {S::POWER_DISCHARGING, 0.3f, {8}, QzColor(102, 0, 0)},
        {S::POWER_DISCHARGING, 1.0f, {2, 8, 8, 8}, QzColor(0, 0, 0)},
        {S::POWER_DISCHARGING, 0.1f, {2}, QzColor(204, 0, 0)},
        {S::POWER_DISCHARGING, 0.5f, {4, 8}, QzColor(0, 0, 0)},
        {S::POWER_CHARGING, 0.25f, {6}, QzColor(128, 127, 0)},
        {S::POWER_CHARGED, 1.0f, {2, 8, 8, 8}, QzColor(0, 102, 204)},
        {S::POWER_WIRED, 0.8f, {0}, QzColor(255, 0, 0)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "state " << c.state << " level " << c.level);
        S st;
        st.power_status = c.state;
        st.info_percent = c.level;
        platform.render.draws.clear();
        // The odd position and size are rounded down to even numbers: 101, 51, 41, 23 become 100,
        // 50, 40, 22. The body is then 40 - 4 = 36 wide. The slot of -1 belongs to no player,
        // which leaves the body grey.
        RenderPowerInfo(-1, 101, 51, 41, 23, 200, &st);
        const std::vector<RecordedDraw_t> r = rects();
        // Four fixed rectangles come before the bars, so bar i is draw 4 + i. A bar of width 0 is
        // still a recorded draw, as in the wired row.
        ASSERT_EQ(r.size(), 4 + c.barWidths.size());
        EXPECT_EQ(r[0].x, 100) << "even coordinates";
        EXPECT_EQ(r[0].y, 50);
        EXPECT_EQ(r[0].w, 36);
        EXPECT_EQ(r[0].h, 22);
        EXPECT_EQ(r[1].color, QzColor(102, 102, 102, 200)) << "the body";
        for (size_t i = 0; i < c.barWidths.size(); i++)
        {
            const RecordedDraw_t& b = r[4 + i];
            EXPECT_EQ(b.w, c.barWidths[i]) << "bar " << i;
            // The channels are compared one by one because the table's colours do not carry the
            // alpha of 200 passed to the call.
            EXPECT_EQ(b.color.r, c.fill.r);
            EXPECT_EQ(b.color.g, c.fill.g);
            EXPECT_EQ(b.color.b, c.fill.b);
            EXPECT_EQ(b.color.a, 200);
        }
    }

    // an unknown state draws nothing
    S unknown;
    platform.render.draws.clear();
    RenderPowerInfo(-1, 100, 50, 40, 22, 255, &unknown);
    EXPECT_TRUE(rects().empty());
}

TEST_F(PowerInfoTest, AControllerGaugeTakesItsPlayersColourHalvedInAGameOfSeveral)
{
    // The fixture does not set up the screens, and the slots find their players through them: slot
    // 0 is player 1, slot 1 is player 2.
    InitScreens();
    Screens_AssignPlayer(1, *l_screen);
    Screens_AssignPlayer(2, *l_screen);
    Player[1].Character = 3;
    Player[2].Character = 4;

    struct Case
    {
        const char* name;
        int players;
        bool menu;
        bool cloned;
        int slot;
        QzColor body;
    };
    // Only a game of several different players outside the menu colours the body; every other row
    // falls back to the same grey.
    const Case cases[] = {
        {"player 1 of two", 2, false, false, 0, QzColor(127, 76, 89)},
        {"player 2 of two", 2, false, false, 1, QzColor(5, 54, 127)},
        {"a single player", 1, false, false, 0, QzColor(102, 102, 102)},
        {"in the main menu", 2, true, false, 0, QzColor(102, 102, 102)},
        {"cloned players", 2, false, true, 0, QzColor(102, 102, 102)},
        {"a slot without a player", 2, false, false, 3, QzColor(102, 102, 102)},
    };
    XPower::StatusInfo st;
    st.power_status = XPower::StatusInfo::POWER_DISCHARGING;
    st.info_percent = 0.5f;
    for (const Case& c : cases)
    {
        numPlayers = c.players;
        GameMenu = c.menu;
        g_ClonedPlayerMode = c.cloned;
        platform.render.draws.clear();
        RenderPowerInfo(c.slot, 100, 50, 40, 22, 255, &st);
        const std::vector<RecordedDraw_t> r = rects();
        ASSERT_GE(r.size(), 2u) << c.name;
        EXPECT_EQ(r[1].color, c.body) << c.name;
    }
    // TearDown resets only GameMenu of these three, so the others are put back here.
    numPlayers = 0;
    GameMenu = false;
    g_ClonedPlayerMode = false;
}

TEST_F(PowerInfoTest, ThePlatformIsAskedAtMostOnceASecond)
{
    g_config.battery_status = 3;
    report(XPower::RawStatus::OnBattery, 50);
    drawBattery();
    // The first draw asks at 2000. This one, at 2500, is too early, and the next, at 3100, is 1100
    // past the first query and asks again.
    s_now += 500;
    drawBattery();
    EXPECT_EQ(s_queries, 1);
    s_now += 600;
    drawBattery();
    EXPECT_EQ(s_queries, 2);
}

} // namespace
