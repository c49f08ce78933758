// Parallax columns, the anchored primitives and the section background recipes.
#include "level_draw_fixture.h"

#include "config/config.h"
#include "graphics/level_draw/backgrounds.h"

#include <map>
#include <set>

class BackgroundTest : public LevelDrawTest
{
protected:
    void SetUp() override
    {
        LevelDrawTest::SetUp();
        level[0] = SpeedlessLocation_t{0, 0, 600, 8000};
        LevelREAL[0] = level[0];
    }
    void bgPicture(int i, int w, int h)
    {
        picture(GFXBackground2BMP[i], w, h);
        GFXBackground2Width[i] = w;
        GFXBackground2Height[i] = h;
    }
    void TearDown() override
    {
        for (int i = 1; i <= 100; i++)
            GFXBackground2Width[i] = GFXBackground2Height[i] = 0;
        LevelDrawTest::TearDown();
    }
    std::vector<RecordedDraw_t> draw(int type)
    {
        Background2[0] = type;
        render.draws.clear();
        DrawBackground(0, 1);
        return render.draws;
    }
};

TEST_F(BackgroundTest, ColumnsMoveByTheParallaxFactor)
{
    struct Case
    {
        double camLeft, viewLeft, s;
        double firstColumnOnScreen;
    };
    const Case cases[] = {
        {0, 0, 0.5, 0},
        {100, 0, 0.5, -50},
        {100, 0, 0.75, -25},
        {1000, 0, 0.5, -500},
        {0, 400, 0.5, -200}, // a viewport placed to the right sees its columns shifted
                             // left
        {100, 0, 1.0, 0},    // fixed on the screen
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.camLeft + c.viewLeft * 10 + c.s);
        camera(c.camLeft, 0);
        vScreen[1].Left = c.viewLeft;
        EXPECT_DOUBLE_EQ(backgroundColumnX(0, 1, 512, c.s, 0) + vScreen[1].CameraAddX(),
                         c.firstColumnOnScreen);
        EXPECT_DOUBLE_EQ(backgroundColumnX(0, 1, 512, c.s, 2) - backgroundColumnX(0, 1, 512, c.s, 0), 1024);
    }
    // n = 1 + (8000 + 800 / 0.5) / 512 * 0.5, truncated
    EXPECT_EQ(backgroundColumnCount(0, 1, 512, 0.5), 10);
    EXPECT_EQ(backgroundColumnCount(0, 1, 0, 0.5), -1) << "a missing picture has no columns";
}

TEST_F(BackgroundTest, TypeZeroIsBlackAndUnknownTypesDrawNothing)
{
    auto d = draw(0);
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].kind, RecordedDraw_t::Rect);
    EXPECT_EQ(d[0].color, QzColor(0, 0, 0));
    EXPECT_TRUE(draw(59).empty());
    bgPicture(4, 512, 600);
    GFXBackground2Width[4] = 0; // no width: nothing, and no division by zero
    EXPECT_TRUE(draw(3).empty());
}

TEST_F(BackgroundTest, BottomAnchoredSingleRowAndFarLayer)
{
    // type 1: picture 2 far behind (repeating upward), picture 1 one row on the bottom
    bgPicture(2, 512, 200);
    bgPicture(1, 512, 300);
    draw(1);
    const auto near = drawsOf(GFXBackground2BMP[1]);
    ASSERT_FALSE(near.empty());
    for (const RecordedDraw_t& r : near)
        EXPECT_EQ(r.y, 300) << "bottom edge at the section's bottom, one row";

    // the far layer, 500 above the bottom, repeats upward over the section's top
    level[0].Y = -1000;
    LevelREAL[0] = level[0];
    camera(0, -400);
    draw(1);
    std::set<double> ys;
    for (const RecordedDraw_t& r : drawsOf(GFXBackground2BMP[2]))
        ys.insert(r.y);
    EXPECT_EQ(ys, (std::set<double>{300, 100, -100}));
}

TEST_F(BackgroundTest, SectionBoundsAreTheFullOnesWhileDrawing)
{
    bgPicture(2, 512, 200);
    bgPicture(1, 512, 300);
    level[0].Height = 400; // an event shrank the section
    draw(1);
    const auto near = drawsOf(GFXBackground2BMP[1]);
    ASSERT_FALSE(near.empty());
    EXPECT_EQ(near[0].y, 300) << "laid out over the full bounds";
    EXPECT_EQ(level[0].Height, 400) << "the shrunk bounds come back";

    LevelEditor = true;
    draw(1);
    EXPECT_EQ(LevelREAL[0].Height, 400) << "the editor's bounds become the full ones";
    LevelEditor = false;
}

TEST_F(BackgroundTest, CentreAnchoredMirrorAndSingleMode)
{
    // type 12: picture 13, expected height 800, mirrored
    bgPicture(13, 512, 800);
    level[0].Height = 3000;
    LevelREAL[0] = level[0];
    camera(0, 0, 800, 2000); // a view taller than the picture shows its repeats
    draw(12);
    auto rows = drawsOf(GFXBackground2BMP[13]);
    ASSERT_GE(rows.size(), 2u);
    // the first column: an upward row unflipped, then the first downward one flipped
    std::vector<unsigned> flips;
    for (const RecordedDraw_t& r : rows)
        if (r.x == rows[0].x)
            flips.push_back(r.flip);
    ASSERT_GE(flips.size(), 2u);
    EXPECT_EQ(flips[0], 0u);
    bool flippedDown = false;
    for (size_t i = 1; i < flips.size(); i++)
        flippedDown = flippedDown || flips[i] == 2u;
    EXPECT_TRUE(flippedDown);

    // a picture of another height is drawn once between two colour bands
    bgPicture(13, 512, 700);
    draw(12);
    rows = drawsOf(GFXBackground2BMP[13]);
    std::map<double, int> perColumn;
    for (const RecordedDraw_t& r : rows)
        perColumn[r.x]++;
    for (const auto& kv : perColumn)
        EXPECT_EQ(kv.second, 1);
    int bands = 0;
    for (const RecordedDraw_t& r : render.draws)
        bands += r.kind == RecordedDraw_t::Rect;
    EXPECT_EQ(bands, 2);
}

TEST_F(BackgroundTest, TilingSettingDrawsOneRowPerColumn)
{
    bgPicture(8, 512, 200);
    draw(7);
    const size_t tiled = drawsOf(GFXBackground2BMP[8]).size();
    g_config.disable_background2_tiling = true;
    draw(7);
    const size_t single = drawsOf(GFXBackground2BMP[8]).size();
    EXPECT_GT(tiled, single);
    EXPECT_EQ(single, 2u) << "two columns cross an 800-pixel view of 512-pixel pictures";
}

TEST_F(BackgroundTest, TileLayoutCoversTheViewWhenTheSectionIsExactly800Wide)
{
    bgPicture(25, 256, 256);
    level[0].Width = 800;
    LevelREAL[0] = level[0];
    draw(25);
    const auto tiles = drawsOf(GFXBackground2BMP[25]);
    ASSERT_FALSE(tiles.empty());
    for (const RecordedDraw_t& t : tiles)
        EXPECT_TRUE(std::isfinite(t.x));
}

TEST_F(BackgroundTest, AHugeSectionCostsWhatTheViewShows)
{
    // every picture, some at the heights their recipes tile by
    for (int i = 1; i <= 58; i++)
        bgPicture(i, 512, 600);
    const int tiled[][2] = {{13, 800},  {17, 858}, {19, 1200}, {24, 1504}, {26, 1396}, {30, 3456}, {38, 1500},
                            {42, 3456}, {57, 800}, {58, 3584}, {40, 1000}, {49, 730},  {50, 756},  {52, 700}};
    for (const auto& p : tiled)
        bgPicture(p[0], 512, p[1]);

    // a section of 10^8 by 10^8 pixels, seen from its corners and its middle
    level[0] = SpeedlessLocation_t{-5e7, -5e7, 5e7, 5e7};
    LevelREAL[0] = level[0];
    const double spots[][2] = {{-5e7, -5e7}, {-400, -300}, {5e7 - 800, 5e7 - 600}};
    for (const bool tiling : {true, false})
    {
        g_config.disable_background2_tiling = !tiling;
        for (const auto& spot : spots)
        {
            camera(spot[0], spot[1]);
            for (int t = 1; t <= 58; t++)
            {
                SCOPED_TRACE(t);
                const auto d = draw(t);
                // a view of 800 by 600 meets a few dozen pictures
                ASSERT_LT(d.size(), 100u) << "type " << t << " at " << spot[0] << "," << spot[1];
                for (const RecordedDraw_t& r : d)
                {
                    // nothing far off the view is drawn
                    if (r.kind != RecordedDraw_t::Picture)
                        continue;
                    EXPECT_GT(r.x + r.w, -1100.0);
                    EXPECT_LT(r.x, 1900.0);
                }
            }
        }
    }
}
