// Tiling, frame borders and simple frames, as the recording renderer sees them.

#include "gfx_fixture.h"

#include "graphics/scene_gfx/frame_border.h"

#include "IniProcessing/ini_processing.h"

namespace
{

// Runs the tiling, frame border and simple frame drawing against the recording renderer and checks
// the draws it kept. A test gives a blank picture a made-up size with sized, calls one drawing
// function, then reads render.draws directly or through pictures(). The tests on cut sizes draw
// nothing: they fill a FrameBorderInfo from ini text or by hand and check how it is loaded, summed
// and clamped.
class FrameBorders : public GfxFixture
{
protected:
    // A picture that counts as decoded, so the recording renderer keeps its draws.
    static void sized(StdPicture& p, int w, int h)
    {
        p.inited = true;
        p.w = w;
        p.h = h;
        p.d.textureId = 1;
    }
    // Copies only the picture draws, in the order they were recorded, so the indices in the tests
    // follow drawing order and rectangles don't shift them.
    std::vector<RecordedDraw_t> pictures() const
    {
        std::vector<RecordedDraw_t> out;
        for (const RecordedDraw_t& d : render.draws)
            if (d.kind == RecordedDraw_t::Picture)
                out.push_back(d);
        return out;
    }
};

TEST_F(FrameBorders, TilingAnchorsThePatternAtZeroAndCutsTheLastCopies)
{
    StdPicture p;
    sized(p, 4, 4);
    // The area runs from 5 to 15 and the 4-pixel pattern has its seams at 8 and 12. The first copy
    // therefore starts at source column 5 % 4 = 1 and is 3 wide, the second is whole, and the last
    // covers 12 to 15.
    DrawTextureTiled(5, 0, 10, 4, p);
    const auto d = pictures();
    ASSERT_EQ(d.size(), 3u);
    EXPECT_EQ(d[0].x, 5);
    EXPECT_EQ(d[0].w, 3);
    EXPECT_EQ(d[0].srcX, 1);
    EXPECT_EQ(d[1].x, 8);
    EXPECT_EQ(d[1].w, 4);
    EXPECT_EQ(d[1].srcX, 0);
    EXPECT_EQ(d[2].x, 12);
    EXPECT_EQ(d[2].w, 3);
}

TEST_F(FrameBorders, TilingOfNothingOrWithAnEmptySourceDrawsNothingAndEnds)
{
    StdPicture p;
    sized(p, 4, 4);
    struct Case
    {
        // The first two rows have an area without width or with a negative height; the other three
        // have a source with a zero side, which could never advance a tiling loop.
        int w, h, srcW, srcH;
    } cases[] = {{0, 10, -1, -1}, {10, -3, -1, -1}, {10, 10, 0, 4}, {10, 10, 4, 0}, {10, 10, -1, 0}};
    for (const Case& c : cases)
    {
        render.draws.clear();
        DrawTextureTiled(0, 0, c.w, c.h, p, 0, 0, c.srcW, c.srcH);
        EXPECT_TRUE(pictures().empty()) << c.w << "x" << c.h << " from " << c.srcW << "x" << c.srcH;
    }
}

TEST_F(FrameBorders, ATinyTileOverAHugeAreaStopsAtTheBudget)
{
    StdPicture p;
    sized(p, 1, 1);
    // Full cover would take 16 million draws. The count must equal the budget exactly, so the area
    // is filled in part and not skipped.
    DrawTextureTiled(0, 0, 4000, 4000, p);
    EXPECT_EQ(pictures().size(), size_t(c_tiledDrawBudget));
}

TEST_F(FrameBorders, SizesFromAFileAreNonNegativeAndFitThePicture)
{
    const std::string text =
        "[border-info]\nle = 8\nli = 8\nri = 8\nre = 8\nte = -5\nti = 100\nbi = 1\nbe = 1\n";
    IniProcessing ini(text.data(), text.size());
    FrameBorderInfo i;
    loadFrameInfo(ini, i);
    // The negative size is already zero after loading, before any picture size is known.
    EXPECT_EQ(i.te, 0);
    // Across, 8 + 8 + 8 + 8 = 32 is 8 too many for 24, so re drops to 0 and the rest stay. Down, 0
    // + 100 + 1 + 1 exceeds 20, so be and bi drop to 0 and ti is cut to 20.
    clampFrameInfo(i, 24, 20);
    EXPECT_EQ(i.le + i.li + i.ri + i.re, 24);
    EXPECT_EQ(i.re, 0);
    EXPECT_EQ(i.ri, 8);
    // Cuts shrink from the far side: the bottom parts give way first.
    EXPECT_EQ(i.ti, 20);
    EXPECT_EQ(i.bi, 0);
    EXPECT_EQ(i.be, 0);
}

TEST_F(FrameBorders, CutsThatAddUpBeyondAnyIntFitNoPicture)
{
    // as a file may give them, before they are fitted: the sums are taken whole
    FrameBorder b;
    sized(b.tex, 96, 96);
    // Added as 32-bit values these two would wrap to -2, which would seem to fit a 96-pixel
    // picture; the 64-bit sum is 4294967294.
    b.info.le = b.info.li = INT32_MAX;
    b.info.te = b.info.be = 2000000000;
    EXPECT_EQ(frameBorderWidth(b.info), 2 * int64_t(INT32_MAX));
    EXPECT_EQ(frameBorderHeight(b.info), 4000000000);
    EXPECT_FALSE(frameBorderValid(b));
    clampFrameInfo(b.info, 96, 96);
    EXPECT_TRUE(frameBorderValid(b));
}

TEST_F(FrameBorders, ZeroSizedBorderDrawsOnlyTheTileStrips)
{
    FrameBorder b;
    sized(b.tex, 32, 32);
    StdPicture t;
    sized(t, 64, 64);
    Location_t frame, inner;
    frame.X = 0;
    frame.Y = 0;
    frame.Width = 800;
    frame.Height = 600;
    inner.X = 100;
    inner.Y = 100;
    inner.Width = 600;
    inner.Height = 400;
    RenderFrameBorder(frame, inner, t, &b);
    for (const RecordedDraw_t& d : pictures())
        EXPECT_EQ(d.picture, &t);
    // The loop above passes on an empty list too, so this makes sure the strips were drawn.
    EXPECT_FALSE(pictures().empty());
}

TEST_F(FrameBorders, InnerTouchingTheLeftSideDrawsNoLeftPieces)
{
    FrameBorder b;
    sized(b.tex, 48, 48);
    b.info = {8, 8, 8, 8, 8, 8, 8, 8};
    StdPicture t;
    sized(t, 16, 16);
    Location_t frame, inner;
    frame.X = 0;
    frame.Y = 0;
    frame.Width = 400;
    frame.Height = 300;
    // The inner rectangle shares the frame's left edge, so there is no margin on the left but 100
    // on the right and 50 above and below. A left piece would have to start at a negative x.
    inner.X = 0;
    inner.Y = 50;
    inner.Width = 300;
    inner.Height = 200;
    RenderFrameBorder(frame, inner, t, &b);
    for (const RecordedDraw_t& d : pictures())
    {
        if (d.picture != &b.tex)
            continue;
        EXPECT_GE(d.x, 0) << "a piece left of the inner rectangle";
    }
}

TEST_F(FrameBorders, SimpleFrameFillsTheMiddleOnlyWithAVisibleColour)
{
    // The last colour has alpha 0, so the middle adds no draw and the two frame colours account
    // for all 8. The visible blue below adds the ninth.
    DrawSimpleFrame(0, 0, 20, 20, QzColor(255, 0, 0), QzColor(0, 255, 0), QzColor(0, 0, 0, 0));
    EXPECT_EQ(render.draws.size(), 8u);
    render.draws.clear();
    DrawSimpleFrame(0, 0, 20, 20, QzColor(255, 0, 0), QzColor(0, 255, 0), QzColor(0, 0, 255));
    EXPECT_EQ(render.draws.size(), 9u);
}

} // namespace
