// The layers above the scene and the backdrop around the viewports.
#include "level_draw_fixture.h"

#include "core/screenshot.h"
#include "main/game_flow/episode_select.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace
{
// Checks what is drawn over and around a level's viewports, plus the fatal-message and screenshot
// paths. Most tests follow one pattern: set global game state, clear render.draws, call a drawing
// function, then inspect the recorded draws by position, size, colour or plane. Because that state
// is global, the fixture resets flags and faders around each test. Hooks installed by the tests
// capture nothing, so they report back through variables at namespace scope such as this one.
int s_modalCode = 0;

class MetaOverlayTest : public LevelDrawTest
{
protected:
    void SetUp() override
    {
        LevelDrawTest::SetUp();
        GamePaused = 0;
        LevelSelect = GameMenu = GameOutro = LevelEditor = BattleMode = MagicHand = false;
        g_VanillaCam = false;
        g_levelScreenFader.clearFader();
        g_worldScreenFader.clearFader();
    }
    void TearDown() override
    {
        GamePaused = 0;
        LevelSelect = false;
        g_VanillaCam = false;
        g_levelScreenFader.clearFader();
        g_worldScreenFader.clearFader();
        LevelDrawTest::TearDown();
    }

    // Returns copies, so a result stays usable after render.draws.clear().
    std::vector<RecordedDraw_t> rectsOn(int plane) const
    {
        std::vector<RecordedDraw_t> out;
        for (const RecordedDraw_t& d : render.draws)
            if (d.kind == RecordedDraw_t::Rect && d.plane == plane)
                out.push_back(d);
        return out;
    }

    // Strict comparisons keep shared edges apart: a tile spanning x 0 to 80 does not overlap a
    // viewport starting at 80, since 80 < 80 is false.
    static bool overlaps(const RecordedDraw_t& d, double x, double y, double w, double h)
    {
        return d.x < x + w && x < d.x + d.w && d.y < y + h && y < d.y + d.h;
    }
};

// The first four fields are the input for backdropShare, the last four the rectangle it must
// return. slot counts from 0.
struct Share
{
    int type, split, nVis, slot;
    int x, y, w, h;
};
} // namespace

TEST_F(MetaOverlayTest, BackdropSharesOfTheTargetPerScreenType)
{
    XRender::TargetW = 801; // odd sizes: the second half takes the extra pixel
    XRender::TargetH = 601;
    // The first half is rounded down and the second takes the rest: 801 / 2 gives 400 and leaves
    // 401. With a dynamic screen the split value decides which side slot 0 gets: 1 puts it left, 2
    // right. A Quad with three visible slots gives slot 2 the full bottom width, 801 instead of
    // 400.
    const Share table[] = {
        {ScreenTypes_TopBottom, 0, 2, 0, 0, 0, 801, 300},
        {ScreenTypes_TopBottom, 0, 2, 1, 0, 300, 801, 301},
        {ScreenTypes_LeftRight, 0, 2, 0, 0, 0, 400, 601},
        {ScreenTypes_LeftRight, 0, 2, 1, 400, 0, 401, 601},
        {ScreenTypes_Dynamic, 1, 2, 0, 0, 0, 400, 601},
        {ScreenTypes_Dynamic, 2, 2, 0, 400, 0, 401, 601},
        {ScreenTypes_Dynamic, 2, 2, 1, 0, 0, 400, 601},
        {ScreenTypes_Dynamic, 3, 2, 0, 0, 300, 801, 301},
        {ScreenTypes_Dynamic, 4, 2, 0, 0, 0, 801, 300},
        {ScreenTypes_Dynamic, 6, 2, 1, 0, 300, 801, 301},
        {ScreenTypes_Dynamic, 5, 1, 0, 0, 0, 801, 601},
        {ScreenTypes_Quad, 0, 4, 1, 400, 0, 401, 300},
        {ScreenTypes_Quad, 0, 4, 2, 0, 300, 400, 301},
        {ScreenTypes_Quad, 0, 3, 2, 0, 300, 801, 301},
        {ScreenTypes_Quad, 0, 4, 3, 400, 300, 401, 301},
        {ScreenTypes_Single, 0, 1, 0, 0, 0, 801, 601},
        {ScreenTypes_SharedScreen, 0, 1, 0, 0, 0, 801, 601},
    };
    for (const Share& c : table)
    {
        Screen_t s;
        s.Type = c.type;
        s.dynamicSplit = c.split;
        const Location_t l = backdropShare(s, c.slot, c.nVis);
        SCOPED_TRACE("type " + std::to_string(c.type) + " split " + std::to_string(c.split) + " slot " +
                     std::to_string(c.slot));
        EXPECT_EQ(l.X, c.x);
        EXPECT_EQ(l.Y, c.y);
        EXPECT_EQ(l.Width, c.w);
        EXPECT_EQ(l.Height, c.h);
    }
}

TEST_F(MetaOverlayTest, BackdropFillsAroundTheViewportOnly)
{
    // no backdrop picture: nothing
    camera(0, 0, 640, 480);
    vScreen[1].Left = 80;
    vScreen[1].Top = 60;
    render.draws.clear();
    DrawBackdrop(Screens[0]);
    EXPECT_TRUE(render.draws.empty());

    // 32 does not divide the 80-pixel side margin evenly, so some tiles have to be cut to pass the
    // checks below.
    picture(GFX.Backdrop, 32, 32);
    render.draws.clear();
    DrawBackdrop(Screens[0]);
    const auto tiles = drawsOf(GFX.Backdrop);
    ASSERT_FALSE(tiles.empty());
    const double ix = vScreen[1].TargetX(), iy = vScreen[1].TargetY();
    double covered = 0;
    for (const RecordedDraw_t& d : tiles)
    {
        EXPECT_FALSE(overlaps(d, ix, iy, 640, 480)) << d.x << "," << d.y;
        covered += d.w * d.h;
    }
    // 480000 - 307200 = 172800 pixels. With overlap into the viewport ruled out above, a gap would
    // lower the sum and a doubled tile would raise it.
    EXPECT_DOUBLE_EQ(covered, 800.0 * 600 - 640.0 * 480);

    // the frame draws it first thing, installed as the default hook
    drawScreen();
    EXPECT_FALSE(drawsOf(GFX.Backdrop).empty());
}

TEST_F(MetaOverlayTest, ThreePlayersOnAFourWayScreenFillTheEmptyQuarter)
{
    picture(GFX.Backdrop, 50, 50);
    numPlayers = 3;
    Screen_t& s = Screens[0];
    s.Type = ScreenTypes_Quad;
    s.playerCount = 3;
    for (int j = 1; j <= 3; j++)
    {
        vScreen_t& v = s.vScreen(j);
        v.Width = 400;
        v.Height = 300;
        // Fills the quarters row by row: j = 2 lands at 400,0 and j = 3 at 0,300, which leaves
        // 400,300 empty.
        v.Left = (j - 1) % 2 * 400;
        v.Top = (j - 1) / 2 * 300;
        v.Visible = true;
    }
    render.draws.clear();
    DrawBackdrop(s);
    double inEmpty = 0;
    for (const RecordedDraw_t& d : drawsOf(GFX.Backdrop))
    {
        // the three viewports stay clear; the bottom-right quarter is covered whole
        for (int j = 1; j <= 3; j++)
            EXPECT_FALSE(overlaps(d, s.vScreen(j).TargetX(), s.vScreen(j).TargetY(), 400, 300));
        // Adds the whole area of a touching tile, so the total is exact only if no tile straddles
        // the quarter's border. The 50-pixel picture fits 8 by 6 times: 48 * 2500 = 120000.
        if (overlaps(d, 400, 300, 400, 300))
            inEmpty += d.w * d.h;
    }
    EXPECT_DOUBLE_EQ(inEmpty, 400.0 * 300);
}

TEST_F(MetaOverlayTest, FaderPlaneAndWhichFaderByMode)
{
    g_levelScreenFader.setupFader(65, 0, 65, ScreenFader::S_FADE);
    g_levelScreenFader.update();
    g_worldScreenFader.setupFader(65, 0, 65, ScreenFader::S_FADE);
    g_worldScreenFader.update();
    // Red marks the world fader, so color.r tells the two apart: 255 for this one, 0 for the level
    // fader.
    g_worldScreenFader.color = QzColor(255, 0, 0, 255);
    ASSERT_TRUE(g_levelScreenFader.isVisible());

    render.draws.clear();
    UpdateGraphicsMeta();
    auto top = rectsOn(216);
    ASSERT_EQ(top.size(), 1u);
    EXPECT_EQ(top[0].w, 800);
    EXPECT_EQ(top[0].color.r, 0);

    // a modal screen: the fader goes under it on plane 207
    GamePaused = 4;
    s_modalCode = 0;
    g_levelDrawHooks.drawModalScreen = [](int code) { s_modalCode = code; };
    render.draws.clear();
    UpdateGraphicsMeta();
    EXPECT_EQ(s_modalCode, 4);
    EXPECT_EQ(rectsOn(207).size(), 1u);
    EXPECT_TRUE(rectsOn(216).empty());

    // the world map draws its own fader; the main menu over a map does not
    GamePaused = 0;
    LevelSelect = true;
    render.draws.clear();
    UpdateGraphicsMeta();
    top = rectsOn(216);
    ASSERT_EQ(top.size(), 1u);
    EXPECT_EQ(top[0].color.r, 255);
    // LevelSelect stays true, so this shows that GameMenu takes precedence and brings back the
    // level fader.
    GameMenu = true;
    render.draws.clear();
    UpdateGraphicsMeta();
    top = rectsOn(216);
    ASSERT_EQ(top.size(), 1u);
    EXPECT_EQ(top[0].color.r, 0);
}

TEST_F(MetaOverlayTest, ClassicCameraMarkOnlyOnLargerTargets)
{
    picture(GFX.Camera, 24, 16);
    g_VanillaCam = true;
    render.draws.clear();
    UpdateGraphicsMeta();
    EXPECT_TRUE(drawsOf(GFX.Camera).empty());

    // Only the width grows past 800x600, and that is enough for the mark to appear. It sits 4
    // pixels in from the bottom-right corner, at x = 996 and y = 580.
    XRender::TargetW = 1024;
    XRender::TargetH = 600;
    render.draws.clear();
    UpdateGraphicsMeta();
    const auto mark = drawsOf(GFX.Camera);
    ASSERT_EQ(mark.size(), 1u);
    EXPECT_EQ(mark[0].x, 1024 - 24 - 4);
    EXPECT_EQ(mark[0].y, 600 - 16 - 4);
    EXPECT_EQ(mark[0].plane, 200);

    g_VanillaCam = false;
    render.draws.clear();
    UpdateGraphicsMeta();
    EXPECT_TRUE(drawsOf(GFX.Camera).empty());
}

TEST_F(MetaOverlayTest, FatalReportShowsOnlyTheMessageBoxOnItsPlane)
{
    MessageText = "Something went wrong";
    MessageTitle.clear();
    // A visible fader is set up on purpose: UpdateGraphicsMeta would draw it, so the plane check
    // below proves that the fatal path leaves it out.
    g_levelScreenFader.setupFader(65, 0, 65, ScreenFader::S_FADE);
    g_levelScreenFader.update();
    const int repaints = render.repaints;
    render.draws.clear();
    UpdateGraphicsFatalAssert();
    EXPECT_EQ(render.repaints, repaints + 1);
    ASSERT_FALSE(render.draws.empty());
    for (const RecordedDraw_t& d : render.draws)
        EXPECT_EQ(d.plane, 168) << "no fader, no other layer";
    MessageText.clear();
}

namespace
{
std::vector<std::string> s_calls;
Screenshots::ShotJob_t s_job;

// Logs the target switches and the pixel read of a screenshot.
class ShotRender_t : public NullRender_t
{
public:
    void setTargetTexture() override { s_calls.push_back("target"); }
    void setTargetScreen() override { s_calls.push_back("screen"); }
    void getScreenPixelsRGBA(int x, int y, int w, int h, uint8_t* pixels) override
    {
        s_calls.push_back("pixels " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(w) +
                          "x" + std::to_string(h));
        NullRender_t::getScreenPixelsRGBA(x, y, w, h, pixels);
    }
};
} // namespace

TEST_F(MetaOverlayTest, AScreenshotReadsTheRenderTargetClicksAndClearsTheRequest)
{
    ShotRender_t shot;
    g_render = &shot;
    s_calls.clear();
    // The hook owns the job it is given, so it copies the contents for the later checks and then
    // deletes it. Running on the spot also gives "saved" a fixed place in the log.
    Screenshots::s_runJob = [](Screenshots::ShotJob_t* job)
    {
        s_calls.push_back("saved");
        s_job = *job;
        delete job;
    };
    g_renderMenuSound = [](int sound) { s_calls.push_back("sound " + std::to_string(sound)); };
    const int sw = AbstractRender_t::ScaleWidth, sh = AbstractRender_t::ScaleHeight;
    AbstractRender_t::ScaleWidth = 640;
    AbstractRender_t::ScaleHeight = 480;
    TakeScreen = true;

    ScreenShot();

    // The order matters: the render target must be selected before the pixels are read, and the
    // screen is selected again only after the job has been handed over.
    EXPECT_EQ(s_calls,
              (std::vector<std::string>{"target", "pixels 0,0 640x480", "saved", "screen", "sound 12"}));
    EXPECT_EQ(s_job.w, 640);
    EXPECT_EQ(s_job.h, 480);
    // Four bytes per pixel and no row padding: 2560 bytes per row, 1228800 for 480 rows.
    EXPECT_EQ(s_job.pitch, 4 * 640);
    EXPECT_EQ(s_job.pixels.size(), 4u * 640 * 480);
    EXPECT_FALSE(TakeScreen);

    Screenshots::s_runJob = nullptr;
    g_renderMenuSound = nullptr;
    AbstractRender_t::ScaleWidth = sw;
    AbstractRender_t::ScaleHeight = sh;
    // shot is a local object, so g_render must point back to the fixture's renderer before it is
    // destroyed.
    g_render = &render;
}
