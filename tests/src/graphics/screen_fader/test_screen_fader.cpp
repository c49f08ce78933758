// Fades complete on the tick the ratio arrives plus one; the five shapes cover
// what they should.
#include <gtest/gtest.h>

#include "support/null_platform.h"
#include "graphics/screen_fader/screen_fader.h"
#include "graphics/screens/screens.h"

namespace
{
class FaderTest : public ::testing::Test
{
protected:
    NullRender_t render;
    void SetUp() override
    {
        g_render = &render;
        XRender::TargetW = 800;
        XRender::TargetH = 600;
        resetScreensForTesting();
        InitScreens();
    }
    void TearDown() override { g_render = nullptr; }

    std::vector<RecordedDraw_t> drawn(ScreenFader& f, bool targetCoords = true)
    {
        render.draws.clear();
        f.draw(targetCoords);
        return render.draws;
    }
};

TEST_F(FaderTest, FadeInCompletesOneUpdateAfterFullCover)
{
    // full cover after 65 updates, reported complete on the update after that
    for (int shape = 0; shape <= 4; shape++)
    {
        SCOPED_TRACE(shape);
        ScreenFader f;
        f.setupFader(1, 0, 65, shape);
        EXPECT_TRUE(f.isFadingIn());
        int updates = 0;
        while (!f.isComplete() && updates < 1000)
        {
            f.update();
            updates++;
        }
        EXPECT_EQ(updates, 66);
        EXPECT_TRUE(f.full);
        EXPECT_TRUE(f.isVisible()) << "full cover is held";
    }
}

TEST_F(FaderTest, FadeOutEndsInvisible)
{
    ScreenFader f;
    f.setupFader(5, 65, 0, 0);
    EXPECT_TRUE(f.isFadingOut());
    int updates = 0;
    while (!f.isComplete() && updates < 100)
    {
        f.update();
        updates++;
    }
    EXPECT_EQ(updates, 15); // 13 steps of 5/65 reach 0 on the 14th tick, the next one completes
    EXPECT_FALSE(f.isVisible());
    EXPECT_TRUE(drawn(f).empty());
}

TEST_F(FaderTest, ShapesAtFullCoverDrawThePlainCover)
{
    for (int shape : {0, 3, 4})
    {
        ScreenFader f;
        f.color = QzColor(10, 20, 30, 100);
        f.setupFader(65, 0, 65, shape);
        f.update();
        const auto d = drawn(f);
        ASSERT_EQ(d.size(), 1u);
        EXPECT_EQ(d[0].w, 800);
        EXPECT_EQ(d[0].h, 600);
        EXPECT_EQ(d[0].color, QzColor(10, 20, 30, 255)) << "the alpha is the ratio's";
    }
}

TEST_F(FaderTest, BandsAndIrisesAtHalfCover)
{
    ScreenFader f;
    f.setupFader(1, 0, 65, ScreenFader::S_FLIP_H);
    f.ratio = 0.5f;
    auto d = drawn(f);
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d[0].h, 150);
    EXPECT_EQ(d[1].y, 450);

    f.shape = ScreenFader::S_FLIP_V;
    d = drawn(f);
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d[0].w, 200);
    EXPECT_EQ(d[1].x, 600);

    f.shape = ScreenFader::S_CIRCLE;
    f.ratio = 0.0f;
    d = drawn(f);
    ASSERT_FALSE(d.empty());
    EXPECT_EQ(d[0].kind, RecordedDraw_t::CircleHole);
    EXPECT_EQ(d[0].w, 500) << "the radius reaches the farthest corner from the centre";

    f.shape = ScreenFader::S_RECT;
    f.ratio = 0.5f;
    d = drawn(f);
    ASSERT_EQ(d.size(), 4u);
    EXPECT_EQ(d[0].w, 200);
    EXPECT_EQ(d[1].x, 601);
    EXPECT_EQ(d[2].h, 150);
}

TEST_F(FaderTest, ViewportFaderFocusIsInLevelCoordinates)
{
    vScreen_t& v = vScreen[2];
    v.X = -1000;
    v.Y = -200;
    v.Width = 400;
    v.Height = 600;
    v.ScreenLeft = 400;
    v.screen = 0;

    ScreenFader f;
    f.setupFader(1, 0, 65, ScreenFader::S_FLIP_V, true, 1100, 500, 2);
    f.ratio = 0.5f;
    auto d = drawn(f, false);
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d[0].w, 100) << "inside the viewport: its own size";

    f.shape = ScreenFader::S_RECT;
    d = drawn(f, true);
    ASSERT_EQ(d.size(), 4u);
    // focus (1100 - 1000 + 400, 500 - 200): the left band reaches half of it
    EXPECT_EQ(d[0].w, 250);
    EXPECT_EQ(d[2].h, 150);
}

TEST_F(FaderTest, TransitEffectsFallBackToThePlainFade)
{
    EXPECT_EQ(ScreenFader::loadTransitEffect("swirl"), 0);
    ScreenFader f;
    f.setupFader(1, 0, 65, 16);
    f.ratio = 0.5f;
    const auto d = drawn(f);
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].color.a, 127);
}
} // namespace
