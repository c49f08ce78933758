// The world map's frame through the recording renderer: the viewport's
// margins by screen size, frame and area, the legacy frame's pieces, the HUD
// row, the star count by the level's and the episode's policy, medals, and
// entrance and marker pictures whatever their numbers.
#include "level_draw_fixture.h"

#include <gtest/gtest.h>

#include "graphics/level_draw/world_map_draw.h"
#include "main/level_save_info/level_save_info.h"
#include "main/trees/tree_world.h"

namespace
{

// Sets up a world map with one marker at (1000, 1000) on an 800 x 600 screen and inspects the
// draws the recording renderer collected. Much of the state is global, so SetUp puts it at known
// values and TearDown clears what would leak into other tests.
class WorldMapDrawTest : public LevelDrawTest
{
protected:
    void SetUp() override
    {
        LevelDrawTest::SetUp();
        LevelSelect = true;
        WorldEditor = false;
        treeWorldCleanAll();
        numTiles = numScenes = numWorldPaths = numWorldLevels = numWorldMusic = numWorldAreas = 0;
        clearLevelSaveEntries();
        Screens[0].W = 800;
        Screens[0].H = 600;
        Screens[0].set_canonical_screen(0);
        vScreen[1].player = 1;
        vScreen[1].smoothDelay = 0;
        WorldPlayer[1] = WorldPlayer_t();
        WorldPlayer[1].Location = newLoc(1000, 1000, 32, 32);
        Player[1].Character = 1;
        Player[1].State = 1;
        numStars = 0;
        qScreen = false;
        WorldStarsShowPolicy = -1;
        g_config.world_map_stars_show = true;
    }

    void TearDown() override
    {
        treeWorldCleanAll();
        numWorldLevels = numWorldAreas = 0;
        clearLevelSaveEntries();
        // The frame tests set flags 37 and 73 and the border's sizes. A border top left at 150
        // could push the viewport of a later test down from 130 to 150.
        GFX.isCustom(37) = GFX.isCustom(73) = GFX.isCustom(74) = false;
        GFX.WorldMapFrame_Border.info = FrameBorderInfo();
        LevelSelect = false;
        LevelDrawTest::TearDown();
    }

    // Adds an active 32 x 32 level entrance and returns its number. Counting up first makes the
    // numbers start at 1, and the entry is filled in before the tree receives it.
    int addLevel(int x, int y, int type)
    {
        numWorldLevels++;
        WorldLevel_t& l = WorldLevel[numWorldLevels];
        l = WorldLevel_t();
        l.Location = TinyLocation_t{x, y, 32, 32};
        l.Type = type;
        l.Active = true;
        treeWorldLevelAdd(WorldLevelRef_t(numWorldLevels));
        return numWorldLevels;
    }

    // Narrows the draws of one picture to a plane. The star picture needs this: the HUD row uses
    // it on plane 160 and the level's star count on plane 144, and a check of one must not count
    // the other.
    std::vector<RecordedDraw_t> drawsOn(const StdPicture& p, int plane) const
    {
        std::vector<RecordedDraw_t> out;
        for (const RecordedDraw_t& d : drawsOf(p))
            if (d.plane == plane)
                out.push_back(d);
        return out;
    }

    // Draws one frame into an emptied record. Without the clear, draws of an earlier call would
    // remain and spoil the checks for empty lists and exact counts.
    void frame()
    {
        render.draws.clear();
        UpdateGraphics2(true);
    }
};

} // namespace

// The plain margins are 66 at both sides, 130 above and 66 below: 800 - 132 = 668 and 600 - 196 =
// 404. On 1280 x 720 the 800 x 600 canonical screen is centred, which adds 240 and 60 and gives
// 306 and 190. A border top of 150 takes 20 from the height, 404 to 384. An area 320 wide is
// centred in the 668: 66 + 174 = 240.
TEST_F(WorldMapDrawTest, TheViewportKeepsRoomForTheFrameAndTheHud)
{
    struct Case
    {
        const char* name;
        int W, H;
        bool frameAssets;
        int borderTop;  // a frame border's outer top size, 0 for no border
        int canonicalW; // the canonical screen's size (0: the screen itself)
        int canonicalH;
        int areaW; // an area around the marker, 0 for none
        double left, top, width, height;
    };
    const Case cases[] = {
        {"800x600 without frame assets: the legacy opening", 800, 600, false, 0, 0, 0, 0, 66, 130, 668, 404},
        {"1280x720: never more than the canonical screen", 1280, 720, true, 0, 800, 600, 0, 306, 190, 668,
         404},
        {"a border's top makes the top margin", 800, 600, true, 150, 0, 0, 0, 66, 150, 668, 384},
        {"a short, narrow screen", 640, 360, true, 0, 0, 0, 0, 48, 72, 544, 264},
        {"an area narrower than the view", 800, 600, true, 0, 0, 0, 320, 240, 130, 320, 404},
    };
    for (const Case& c : cases)
    {
        Screens[0].W = c.W;
        Screens[0].H = c.H;
        if (c.canonicalW)
        {
            Screens[1].W = c.canonicalW;
            Screens[1].H = c.canonicalH;
            Screens[0].set_canonical_screen(1);
        }
        else
            Screens[0].set_canonical_screen(0);
        // Pictures and border sizes carry over from the case before, so they are cleared first and
        // added again where the case asks for them.
        GFX.WorldMapFrame_Tile.reset();
        GFX.WorldMapFrame_Border.tex.reset();
        GFX.WorldMapFrame_Border.info = FrameBorderInfo();
        if (c.frameAssets)
            picture(GFX.WorldMapFrame_Tile, 32, 32);
        if (c.borderTop)
        {
            picture(GFX.WorldMapFrame_Border.tex, 96, 96);
            GFX.WorldMapFrame_Border.info.te = c.borderTop;
        }
        numWorldAreas = 0;
        WorldPlayer[1].Section = 0;
        if (c.areaW)
        {
            numWorldAreas = 1;
            // The area runs from x 900 to 1220 and from y 800 to 1400, so the marker at (1000,
            // 1000) stands inside it.
            WorldArea[1] = WorldArea_t{900, 800, 600, c.areaW};
            WorldPlayer[1].Section = 1;
        }

        vScreen_t& v = vScreen[1];
        GetvScreenWorld(v);
        EXPECT_DOUBLE_EQ(v.Left, c.left) << c.name;
        EXPECT_DOUBLE_EQ(v.Top, c.top) << c.name;
        EXPECT_DOUBLE_EQ(v.Width, c.width) << c.name;
        EXPECT_DOUBLE_EQ(v.Height, c.height) << c.name;
        EXPECT_EQ(v.ScreenLeft, v.Left) << c.name;
        if (c.areaW)
        {
            // The view is exactly as wide as the area, so it has no room to follow the marker and
            // its offset is the negated left edge.
            EXPECT_DOUBLE_EQ(v.X, -900) << c.name << ": the area's left edge at the view's left";
        }
    }
}

// The eight pieces cover the 800 x 600 picture without overlap and leave out the opening. Two
// corners are larger than the margins: the top right one is 150 high, so the right edge is 534 -
// 150 = 384 high, and the bottom left one is 100 wide, so the bottom edge is 734 - 100 = 634 wide.
TEST_F(WorldMapDrawTest, TheLegacyFrameIsCutIntoEightPiecesAroundTheViewport)
{
    picture(GFX.Interface[4], 800, 600);
    frame();
    const std::vector<RecordedDraw_t> d = drawsOf(GFX.Interface[4]);
    ASSERT_EQ(d.size(), 8u);
    struct Piece
    {
        double x, y, w, h;
        int sx, sy, sw, sh;
    };
    // the viewport is 668 x 404 at (66, 130)
    const Piece pieces[] = {
        {0, 0, 66, 130, 0, 0, 66, 130},         {66, 0, 668, 130, 66, 0, 668, 130},
        {734, 0, 66, 150, 734, 0, 66, 150},     {0, 130, 66, 404, 0, 130, 66, 404},
        {734, 150, 66, 384, 734, 150, 66, 384}, {0, 534, 100, 66, 0, 534, 100, 66},
        {100, 534, 634, 66, 100, 534, 634, 66}, {734, 534, 66, 66, 734, 534, 66, 66},
    };
    for (size_t i = 0; i < 8; i++)
    {
        EXPECT_EQ(d[i].x, pieces[i].x) << i;
        EXPECT_EQ(d[i].y, pieces[i].y) << i;
        EXPECT_EQ(d[i].w, pieces[i].w) << i;
        EXPECT_EQ(d[i].h, pieces[i].h) << i;
        EXPECT_EQ(d[i].srcX, pieces[i].sx) << i;
        EXPECT_EQ(d[i].srcY, pieces[i].sy) << i;
        EXPECT_EQ(d[i].plane, 152) << i;
    }

    // with the tiled frame the legacy picture is not used
    picture(GFX.WorldMapFrame_Tile, 32, 32);
    frame();
    EXPECT_TRUE(drawsOf(GFX.Interface[4]).empty());
    EXPECT_FALSE(drawsOf(GFX.WorldMapFrame_Tile).empty());
}

// With both pictures there, the tiled frame is used unless the legacy picture is the episode's own
// and the tile is not. In the last case the legacy flag is set but its picture is absent, so the
// flag alone does not turn the tile down.
TEST_F(WorldMapDrawTest, AnEpisodesOwnLegacyFrameWinsUnlessItBringsTheTileToo)
{
    struct Case
    {
        bool tile, legacy, legacyCustom, tileCustom;
        bool frameAssets;
    };
    const Case cases[] = {
        {false, true, false, false, false}, {true, true, false, false, true},
        {true, true, true, false, false},   {true, true, true, true, true},
        {true, false, true, false, true},
    };
    for (const Case& c : cases)
    {
        GFX.WorldMapFrame_Tile.reset();
        GFX.Interface[4].reset();
        if (c.tile)
            picture(GFX.WorldMapFrame_Tile, 32, 32);
        if (c.legacy)
            picture(GFX.Interface[4], 800, 600);
        GFX.isCustom(37) = c.legacyCustom;
        GFX.isCustom(73) = c.tileCustom;
        EXPECT_EQ(worldHasFrameAssets(), c.frameAssets)
            << c.tile << c.legacy << c.legacyCustom << c.tileCustom;
    }
}

// The rows lie above the opening and start at the same x, 130 + 16 = 146: coins at y 130 - 42 =
// 88, stars at 130 - 64 = 66.
TEST_F(WorldMapDrawTest, TheHudRowShowsPlayersLivesCoinsAndStars)
{
    picture(GFX.Interface[1], 8, 8);
    picture(GFX.Interface[2], 16, 16);
    picture(GFX.Interface[5], 16, 16);
    frame();
    // T = 130, Lf = 66: one player, so x = 66 + 16 + 48
    auto drawnAt = [](const std::vector<RecordedDraw_t>& d, double x, double y)
    {
        for (const RecordedDraw_t& r : d)
            if (r.x == x && r.y == y)
                return true;
        return false;
    };
    // (the lives counter may show coins of its own)
    EXPECT_TRUE(drawnAt(drawsOn(GFX.Interface[2], 160), 130 + 16, 130 - 42));
    EXPECT_TRUE(drawsOn(GFX.Interface[5], 160).empty()) << "no stars collected, no star row";

    numStars = 3;
    frame();
    EXPECT_TRUE(drawnAt(drawsOn(GFX.Interface[5], 160), 130 + 16, 130 - 64));
}

// The level's policy decides, and 255 hands the choice to the episode. Policy 3 shows the count
// even with none collected, while 2 and the episode's 1 need a collected star. The setting
// switched off hides the count whatever the policy, and so does a medal maximum of 255, which
// marks a level without saved information.
TEST_F(WorldMapDrawTest, TheStarCountOfTheLevelUnderTheMarkerFollowsItsPolicy)
{
    picture(GFX.Interface[1], 8, 8);
    picture(GFX.Interface[5], 16, 16);
    struct Case
    {
        const char* name;
        bool setting;
        int levelPolicy; // 255: the episode's
        int episodePolicy;
        int collected;
        int medals;
        bool shown;
    };
    const Case cases[] = {
        {"policy 2 with none collected", true, 2, -1, 0, 0, false},
        {"policy 2 with some", true, 2, -1, 2, 0, true},
        {"policy 3 shows all", true, 3, -1, 0, 0, true},
        {"the episode's policy 3", true, 255, 3, 0, 0, true},
        {"the episode's low policy with none", true, 255, 1, 0, 0, false},
        {"the episode's low policy with some", true, 255, 1, 1, 0, true},
        {"the setting off", false, 3, 3, 2, 0, false},
        {"no saved information", true, 3, 3, 2, 255, false},
    };
    for (const Case& c : cases)
    {
        // The tree still refers to the level of the previous case, so it is emptied along with the
        // count; addLevel then hands out number 1 again.
        treeWorldCleanAll();
        numWorldLevels = 0;
        clearLevelSaveEntries();
        const int L = addLevel(1000, 1000, 3);
        WorldLevel[L].StarDisplay = static_cast<uint8_t>(c.levelPolicy);
        WorldLevel[L].StarsCollected = static_cast<uint8_t>(c.collected);
        LevelSaveInfo_t info;
        info.max_stars = 5;
        info.max_medals = static_cast<uint8_t>(c.medals);
        WorldLevel[L].saveInfoIndex = static_cast<uint16_t>(addLevelSaveEntry("stars.lvlx", info));
        WorldPlayer[1].LevelID = L;
        WorldStarsShowPolicy = c.episodePolicy;
        g_config.world_map_stars_show = c.setting;
        frame();
        EXPECT_EQ(!drawsOn(GFX.Interface[5], 144).empty(), c.shown) << c.name;
    }
}

// Type 5 is on frame 1, so its picture is read from 1 * 32 = 32, while type 0 reads from 0.
// Character 9 ends up as type 5 on the marker, which selects GFXPlayerBMP[5].
TEST_F(WorldMapDrawTest, EntrancesAndTheMarkerDrawWhateverTheirNumbers)
{
    picture(GFXLevelBMP[0], 32, 32);
    picture(GFXLevelBMP[5], 32, 64);
    picture(GFXPlayerBMP[5], 32, 256);
    addLevel(1000, 1000, 0);
    addLevel(1040, 1000, 5);
    LevelFrame[5] = 1;
    Player[1].Character = 9;

    frame();
    const std::vector<RecordedDraw_t> pathLevel = drawsOn(GFXLevelBMP[0], 48);
    ASSERT_EQ(pathLevel.size(), 1u) << "type 0 draws the path picture";
    EXPECT_EQ(pathLevel[0].srcY, 0);
    const std::vector<RecordedDraw_t> five = drawsOn(GFXLevelBMP[5], 48);
    ASSERT_EQ(five.size(), 1u);
    EXPECT_EQ(five[0].srcY, 32);
    const std::vector<RecordedDraw_t> marker = drawsOn(GFXPlayerBMP[5], 56);
    ASSERT_EQ(marker.size(), 1u) << "a character beyond 1..5 shows as 5";
    EXPECT_EQ(marker[0].h, 32);
    EXPECT_EQ(WorldPlayer[1].Type, 5);
    LevelFrame[5] = 0;
}

// One medal of three is collected, yet three are drawn, 16 apart and 20 above the star: the ones
// still to be found get a picture too. Two possible stars give a single star picture, since that
// row is a count.
TEST_F(WorldMapDrawTest, TheMedalsOfTheLevelStandAboveItsStarCount)
{
    picture(GFX.Interface[1], 8, 8);
    picture(GFX.Interface[5], 16, 16);
    picture(GFX.Medals, 64, 16);
    g_config.show_medals_counter = true;
    const int L = addLevel(1000, 1000, 3);
    WorldLevel[L].StarDisplay = 3;
    LevelSaveInfo_t info;
    info.max_stars = 2;
    info.max_medals = 3;
    info.medals_got = 1;
    WorldLevel[L].saveInfoIndex = static_cast<uint16_t>(addLevelSaveEntry("medals.lvlx", info));
    WorldPlayer[1].LevelID = L;
    frame();
    const std::vector<RecordedDraw_t> star = drawsOn(GFX.Interface[5], 144);
    const std::vector<RecordedDraw_t> medals = drawsOn(GFX.Medals, 144);
    ASSERT_EQ(star.size(), 1u);
    ASSERT_EQ(medals.size(), 3u);
    EXPECT_EQ(medals[0].y, star[0].y - 20);
    EXPECT_EQ(medals[1].x - medals[0].x, 16);
}
