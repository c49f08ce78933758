// The credits overlay: letterbox bars, the darkening and the soft edges of
// the scrolling lines.
#include <gtest/gtest.h>

#include "support/null_platform.h"
#include "fontman/font_manager.h"
#include "main/game_info/game_info.h"
#include "globals/globals.h"
#include "graphics/hud/credits.h"
#include "graphics/screens/screens.h"

#include <set>

namespace
{
class CreditsTest : public ::testing::Test
{
protected:
    NullRender_t render;
    void SetUp() override
    {
        g_render = &render;
        XRender::TargetW = 800;
        XRender::TargetH = 600;
        FontManager::initFallback();
        g_gameInfo.creditsFont = 4;
        vScreen[1].Top = 0;
        CreditChop = 0;
        CreditOffsetY = 0;
        numCredits = 0;
    }
    void TearDown() override
    {
        FontManager::quit();
        g_render = nullptr;
        numCredits = 0;
    }
    void line(double y, const char* text)
    {
        CreditLine_t& l = Credit[++numCredits];
        l.Location = SpeedlessLocation_t{100, y, 16, 200};
        l.Text = text;
    }
    // alpha of the glyphs drawn on a row
    std::set<int> alphasAt(double y)
    {
        std::set<int> out;
        for (const RecordedDraw_t& d : render.draws)
            if (d.kind == RecordedDraw_t::Picture && d.y >= y - 4 && d.y <= y + 4)
                out.insert(d.color.a);
        return out;
    }
};

TEST_F(CreditsTest, LetterboxAndDarkening)
{
    CreditChop = 150.4f;
    render.draws.clear();
    DrawCredits();
    ASSERT_EQ(render.draws.size(), 3u);
    EXPECT_EQ(render.draws[0].h, 150);
    EXPECT_EQ(render.draws[1].y, 450);
    EXPECT_EQ(render.draws[1].h, 151);
    EXPECT_EQ(render.draws[2].color.a, 150 * 255 / 300);

    // no division by zero when the view's top is half the target
    vScreen[1].Top = 300;
    CreditChop = 310;
    render.draws.clear();
    DrawCredits();
    EXPECT_EQ(render.draws.size(), 2u);
}

TEST_F(CreditsTest, LinesFadeInAtTheTopAndOutAtTheBottom)
{
    line(-100, "gone");  // wholly above: skipped
    line(8, "TOP");      // b = 40: (40 - 16) / 32 = 0.75
    line(300, "MIDDLE"); // fully opaque
    line(584, "BOTTOM"); // b = 616: 1 - 16 / 32 = 0.5
    line(700, "BELOW");  // below the target: the walk stops
    render.draws.clear();
    DrawCredits();
    EXPECT_TRUE(alphasAt(-100).empty());
    EXPECT_EQ(alphasAt(8), std::set<int>{191});
    EXPECT_EQ(alphasAt(300), std::set<int>{255});
    EXPECT_EQ(alphasAt(584), std::set<int>{127});
    EXPECT_TRUE(alphasAt(700).empty());
}
} // namespace
