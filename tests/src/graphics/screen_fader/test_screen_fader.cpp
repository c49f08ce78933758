// Fades complete on the tick the ratio arrives plus one; the five shapes cover
// what they should.
#include <gtest/gtest.h>

#include <string>

#include "core/gl_program_bank.h"
#include "core/picture.h"
#include "globals/globals.h"
#include "support/null_platform.h"
#include "support/temp_dir.h"
#include "graphics/screen_fader/screen_fader.h"
#include "graphics/screens/screens.h"

namespace
{
// Runs each test against a recording renderer with an 800x600 target and newly built screens, so
// expected positions can be worked out by hand.
class FaderTest : public ::testing::Test
{
protected:
    NullRender_t render;
    void SetUp() override
    {
        // The global points at a member of this fixture, so TearDown has to clear it before the
        // member is destroyed.
        g_render = &render;
        XRender::TargetW = 800;
        XRender::TargetH = 600;
        resetScreensForTesting();
        InitScreens();
    }
    void TearDown() override { g_render = nullptr; }

    // Clears the recording first and returns a copy, so the result holds one call's draws and a
    // later call can't change it.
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
        // The limit ends the loop if the fader never completes; the exact count is checked below.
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
        // A step of 65 over a range of 65 takes the ratio from 0 to 1 in a single update.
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
    // Setting the ratio directly skips the updates and gives exactly half cover.
    f.ratio = 0.5f;
    auto d = drawn(f);
    ASSERT_EQ(d.size(), 2u);
    // Each band covers half of its own half of the screen: 300 * 0.5 = 150 high, so the lower one
    // starts at 600 - 150 = 450.
    EXPECT_EQ(d[0].h, 150);
    EXPECT_EQ(d[1].y, 450);

    f.shape = ScreenFader::S_FLIP_V;
    d = drawn(f);
    ASSERT_EQ(d.size(), 2u);
    // The same sum across the width: 400 * 0.5 = 200, and the right band starts at 800 - 200 =
    // 600.
    EXPECT_EQ(d[0].w, 200);
    EXPECT_EQ(d[1].x, 600);

    f.shape = ScreenFader::S_CIRCLE;
    // At ratio 0 the hole is at its largest. From the centre (400, 300) to a corner is sqrt(400² +
    // 300²) = 500, and the draw keeps that radius in w.
    f.ratio = 0.0f;
    d = drawn(f);
    ASSERT_FALSE(d.empty());
    EXPECT_EQ(d[0].kind, RecordedDraw_t::CircleHole);
    EXPECT_EQ(d[0].w, 500) << "the radius reaches the farthest corner from the centre";

    f.shape = ScreenFader::S_RECT;
    f.ratio = 0.5f;
    d = drawn(f);
    // Four bars surround the remaining opening. The left one is 400 * 0.5 = 200 wide, the right
    // one starts one pixel past 600, and the third is 300 * 0.5 = 150 high.
    ASSERT_EQ(d.size(), 4u);
    EXPECT_EQ(d[0].w, 200);
    EXPECT_EQ(d[1].x, 601);
    EXPECT_EQ(d[2].h, 150);
}

TEST_F(FaderTest, ViewportFaderFocusIsInLevelCoordinates)
{
    // Viewport 2 is the right half of screen 0. With the camera at (-1000, -200), the level point
    // (1100, 500) lies at (100, 300) inside the viewport.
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
    // The bands follow the viewport's width and not the focus: half of 400, times the ratio 0.5,
    // is 100.
    EXPECT_EQ(d[0].w, 100) << "inside the viewport: its own size";

    f.shape = ScreenFader::S_RECT;
    d = drawn(f, true);
    ASSERT_EQ(d.size(), 4u);
    // focus (1100 - 1000 + 400, 500 - 200): the left band reaches half of it
    EXPECT_EQ(d[0].w, 250);
    // The focus is 300 below the top, and half of that is covered.
    EXPECT_EQ(d[2].h, 150);
}

TEST_F(FaderTest, TransitEffectsFallBackToThePlainFade)
{
    // A failed load gives 0, which is also the plain fade's shape, so the result can go straight
    // into setupFader.
    EXPECT_EQ(ScreenFader::loadTransitEffect("swirl"), 0);
    ScreenFader f;
    f.setupFader(1, 0, 65, 16);
    f.ratio = 0.5f;
    const auto d = drawn(f);
    ASSERT_EQ(d.size(), 1u);
    // 0.5 * 255 is 127.5, cut down to 127.
    EXPECT_EQ(d[0].color.a, 127);
}
// Claims support for user shaders, with a flag that lets a test withdraw it between two draws.
class ShaderRender : public NullRender_t
{
public:
    bool shaders = true;
    bool userShadersSupported() override { return shaders; }
};

TEST_F(FaderTest, TransitEffectDrawsItsProgramOverTheTarget)
{
    TestSupport::TempDir dir;
    // AppPath is global, so it is put back at the end for the tests that follow.
    const std::string savedAppPath = AppPath;
    AppPath = dir.join("pack/");
    dir.write("pack/graphics/shaders/transit-swirl.frag", "#version 100\nvoid main() {}\n");
    dir.write("pack/graphics/shaders/transit-wipe.frag", "#version 100\nvoid main() {}\n");
    ShaderRender shaderRender;
    g_render = &shaderRender;

    const int swirl = ScreenFader::loadTransitEffect("swirl");
    // Effect numbers start at 16, clear of the built-in shapes 0 to 4, and each new name takes the
    // next one.
    EXPECT_EQ(swirl, 16);
    EXPECT_EQ(ScreenFader::loadTransitEffect("swirl"), 16) << "one name, one effect";
    EXPECT_EQ(ScreenFader::loadTransitEffect("wipe"), 17);
    EXPECT_EQ(ScreenFader::loadTransitEffect("../swirl"), 0);

    ScreenFader f;
    f.setupFader(1, 0, 65, swirl);
    f.ratio = 0.5f;
    StdPicture* program = LoadedGLProgramAt(0);
    ASSERT_NE(program, nullptr);
    ASSERT_EQ(program->l.uniformNames.size(), 1u);
    EXPECT_EQ(program->l.uniformNames[0], "u_focus");

    shaderRender.draws.clear();
    f.draw(true);
    // This is a reference to the live recording, so the checks through it must come before the
    // next clear.
    const auto& d = shaderRender.draws;
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d[0].kind, RecordedDraw_t::Picture);
    EXPECT_EQ(d[0].picture, program);
    EXPECT_EQ(d[0].w, 800);
    EXPECT_EQ(d[0].color.a, 127);
    EXPECT_FLOAT_EQ(program->l.uniformValues[0].f[0], 400.0f) << "the focus: the middle";
    // no program was built on this renderer: the plain fade covers as well
    EXPECT_EQ(d[1].kind, RecordedDraw_t::Rect);

    // Support is asked for again at draw time: the shape is still 16, yet only the plain cover is
    // drawn.
    shaderRender.shaders = false;
    shaderRender.draws.clear();
    f.draw(true);
    ASSERT_EQ(shaderRender.draws.size(), 1u);
    EXPECT_EQ(shaderRender.draws[0].kind, RecordedDraw_t::Rect);

    // Effects and programs are global and would outlive this test. They go while the shader
    // renderer is still installed, and g_render must then leave that local object before it is
    // destroyed.
    ScreenFader::clearTransitEffects();
    ClearAllGLPrograms();
    g_render = &render;
    AppPath = savedAppPath;
}
} // namespace
