// The fail counter on the HUD: title and count under each other on a wide
// camera (centred in the middle 800 pixels, lower on a tall one), on one
// line on a narrow camera, and only when tracking and display are on.
#include <gtest/gtest.h>

#include <vector>

#include "config/config.h"
#include "support/null_platform.h"
#include "fontman/font_manager.h"
#include "fontman/super_print.h"
#include "globals/globals.h"
#include "graphics/hud/fail_counter_hud.h"
#include "graphics/screens/screens.h"
#include "main/game_flow/fail_counter.h"
#include "main/game_info/game_info.h"
#include "config/config_update.h"

namespace
{

// Draws the fail counter for one camera at a time and checks where its two texts land and when
// they appear. The set-up turns on every switch the counter depends on, so a test only changes
// what it studies: the camera size and the screen type, or the switches themselves. textStarts
// sizes the camera, draws, and picks the first glyph of the title and of the count out of the
// recorded draws. An empty result stands for a counter that was not drawn, which the switch test
// relies on.
class FailCounterHudTest : public ::testing::Test
{
protected:
    NullPlatform_t platform;

    void SetUp() override
    {
        ConfigResetAll();
        FontManager::initFallback();
        InitScreens();
        gDeathCounter.quit();
        gDeathCounter.enabled = true;
        // These two values make up the text "3 / 12", which the layout test measures to find the
        // expected places.
        gDeathCounter.levelFails = 3;
        gDeathCounter.totalFails = 12;
        g_config.enable_fails_tracking = true;
        g_config.show_fails_counter = true;
        ShowOnScreenHUD = true;
    }

    void TearDown() override
    {
        gDeathCounter.quit();
        gEnableDemoCounterByVC = false;
        ConfigResetAll();
    }

    // the first glyph of each of the two texts
    std::vector<RecordedDraw_t> textStarts(int camera, int w, int h)
    {
        vScreen[camera].Width = w;
        vScreen[camera].Height = h;
        vScreen[camera].screen = 0;
        platform.render.draws.clear();
        drawFailCounterHud(camera);
        std::vector<RecordedDraw_t> starts;
        // Relies on one recorded draw per byte of the title, with the title drawn before the
        // count, so this index is the count's first glyph.
        const size_t titleGlyphs = g_gameInfo.wordFails.size();
        // Strictly greater, so that the index below exists; with no more draws than the title has,
        // the result stays empty.
        if (platform.render.draws.size() > titleGlyphs)
        {
            starts.push_back(platform.render.draws.front());
            starts.push_back(platform.render.draws[titleGlyphs]);
        }
        return starts;
    }
};

} // namespace

TEST_F(FailCounterHudTest, TheCounterStandsByTheCameraSize)
{
    const int title = SuperTextPixLen(g_gameInfo.wordFails, 3);
    const int count = SuperTextPixLen("3 / 12", 3);
    struct Case
    {
        int w, h;
        int titleX, titleY, countX, countY;
    };
    // Clears the lowest bit, which rounds down to an even pixel: 75 becomes 74.
    auto even = [](int v) { return v & ~1; };
    // Title, a gap of 16 and the count are centred as one piece around the camera's middle; the
    // 600-pixel camera moves it another 64 to the left.
    const int line = 800 / 2 - (title + count + 16) / 2;
    const int narrow = 640 / 2 - (title + count + 16) / 2;
    const int small = 600 / 2 - (title + count + 16) / 2 - 64;
    // The 1920x1080 row is the 800x600 row shifted by (1920 - 800) / 2 = 560 and (1080 - 600) / 2
    // = 240.
    const Case cases[] = {
        {800, 600, even(123 - title / 2), 26, even(123 - count / 2), 48},
        {1920, 1080, even(123 - title / 2) + 560, 240 + 26, even(123 - count / 2) + 560, 240 + 48},
        {640, 480, even(narrow), 0, even(title + narrow + 16), 0},
        {600, 400, even(small), 0, even(title + small + 16), 0},
    };
    for (const Case& c : cases)
    {
        const std::vector<RecordedDraw_t> s = textStarts(1, c.w, c.h);
        ASSERT_EQ(s.size(), 2u) << c.w << "x" << c.h;
        EXPECT_EQ(s[0].x, c.titleX) << c.w << "x" << c.h;
        EXPECT_EQ(s[0].y, c.titleY) << c.w << "x" << c.h;
        EXPECT_EQ(s[1].x, c.countX) << c.w << "x" << c.h;
        EXPECT_EQ(s[1].y, c.countY) << c.w << "x" << c.h;
    }

    // a shared screen of three or more players puts it on one line too
    Screens[0].Type = 3;
    Screens[0].playerCount = 3;
    const std::vector<RecordedDraw_t> s = textStarts(1, 800, 600);
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0].y, 0);
    EXPECT_EQ(s[0].x, even(line));
}

TEST_F(FailCounterHudTest, TheCounterIsDrawnOnlyWhenTrackedAndShown)
{
    struct Case
    {
        const char* name;
        bool tracking, byScript, shown, hud, enabled;
        bool drawn;
    };
    const Case cases[] = {
        {"tracked and shown", true, false, true, true, true, true},
        {"a script showed it", false, true, true, true, true, true},
        {"not tracked", false, false, true, true, true, false},
        {"not shown", true, false, false, true, true, false},
        {"the HUD is hidden", true, false, true, false, true, false},
        {"no counter runs", true, false, true, true, false, false},
    };
    // Each row sets all five switches, so no row depends on the one before it.
    for (const Case& c : cases)
    {
        g_config.enable_fails_tracking = c.tracking;
        gEnableDemoCounterByVC = c.byScript;
        g_config.show_fails_counter = c.shown;
        ShowOnScreenHUD = c.hud;
        gDeathCounter.enabled = c.enabled;
        EXPECT_EQ(textStarts(1, 800, 600).size() == 2, c.drawn) << c.name;
    }
    // TearDown does not touch this global, so it is put back here.
    ShowOnScreenHUD = true;
}
