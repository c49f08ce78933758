// The pack's pictures against the per-type tables: every sheet has the size and
// the frame layout that the loaders and the drawing code expect of it.

#include "pack_layout.h"
#include "pack_test_support.h"

#include "globals/globals.h"
#include "globals/physics.h"
#include "globals/setup_vars.h"
#include "globals/type_tables.h"

#include <FreeImage.h>
#include <gtest/gtest.h>

namespace
{

class PackPictures : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        FreeImage_Initialise(FALSE);
        SetupPhysics();
        setTypePictureSizes(&s_sizes);
        SetupVars();
        CalcWorldTileSize();
        CalcWorldSceneSize();
        CalcBGOSize();
        setTypePictureSizes(nullptr);
    }
    static void TearDownTestSuite() { FreeImage_DeInitialise(); }
    static PackSizes s_sizes;
};

PackSizes PackPictures::s_sizes;

TEST_F(PackPictures, BlocksHaveTheirTypeSizeAndFramesThirtyTwoPixelsApart)
{
    for (int t = 1; t <= PackLayout::lastBlock; t++)
    {
        const PictureInfo p = decodePicture(packSheet("block", "block", t));
        ASSERT_TRUE(p.ok) << t;
        if (PackLayout::isSizableBlock(t))
        {
            // Nine parts of 32 by 32.
            EXPECT_EQ(p.width, 96) << "block " << t;
            EXPECT_EQ(p.height, 96) << "block " << t;
            continue;
        }
        EXPECT_EQ(p.width, BlockWidth[t]) << "block " << t;
        EXPECT_EQ(p.height, BlockHeight[t] + 32 * (PackLayout::blockFrames(t) - 1)) << "block " << t;
    }
    // The animated types the block animation steps through.
    EXPECT_GE(decodePicture(packSheet("block", "block", 5)).height, 4 * 32);
    EXPECT_GE(decodePicture(packSheet("block", "block", 109)).height, 8 * 32);
    EXPECT_GE(decodePicture(packSheet("block", "block", 458)).height, 6 * 32);
    EXPECT_GE(decodePicture(packSheet("block", "block", 622)).height, 5 * 32);
}

TEST_F(PackPictures, NpcSheetsStackWholeFramesOfTheDrawnSize)
{
    for (int t = 1; t <= PackLayout::lastNPC; t++)
    {
        const NPCTraits_t& tr = NPCTraits[t];
        const int fw = tr.GfxWidth > 0 ? tr.GfxWidth : tr.Width;
        const int fh = tr.GfxHeight > 0 ? tr.GfxHeight : tr.Height;
        const PictureInfo p = decodePicture(packSheet("npc", "npc", t));
        ASSERT_TRUE(p.ok) << t;
        ASSERT_GT(fh, 0) << "npc " << t;
        EXPECT_EQ(p.width, fw) << "npc " << t;
        EXPECT_EQ(p.height % fh, 0) << "npc " << t;
        EXPECT_EQ(p.height / fh, PackLayout::npcFrames(t)) << "npc " << t;
    }
    // Frames that the animation rules reach.
    struct Need
    {
        int type, frames;
    } needs[] = {{4, 4},   {96, 8},   {56, 8},  {10, 7},   {138, 4},
                 {49, 15}, {267, 20}, {86, 10}, {194, 16}, {15, 9}};
    for (const Need& n : needs)
        EXPECT_GE(PackLayout::npcFrames(n.type), n.frames) << "npc " << n.type;
}

TEST_F(PackPictures, EffectsSplitEvenlyIntoTheirFrameCounts)
{
    for (int t = 1; t <= PackLayout::lastEffect; t++)
    {
        const PictureInfo p = decodePicture(packSheet("effect", "effect", t));
        ASSERT_TRUE(p.ok) << t;
        EXPECT_EQ(EffectHeight[t] * EffectDefaults[t].FrameCount, p.height) << "effect " << t;
        EXPECT_EQ(EffectWidth[t], p.width) << "effect " << t;
    }
}

TEST_F(PackPictures, WorldAndBackgroundObjectsKeepTheFixedSizesOfTheirTables)
{
    // Sizes the tables fix must come out the same when measured from the pictures.
    struct Fixed
    {
        int type, w, h;
    };
    for (const Fixed& f :
         {Fixed{8, 64, 64}, Fixed{9, 96, 96}, Fixed{27, 128, 128}, Fixed{325, 64, 64}, Fixed{14, 32, 32}})
    {
        EXPECT_EQ(TileWidth[f.type], f.w) << "tile " << f.type;
        EXPECT_EQ(TileHeight[f.type], f.h) << "tile " << f.type;
    }
    for (const Fixed& f :
         {Fixed{61, 64, 76}, Fixed{27, 48, 16}, Fixed{33, 14, 14}, Fixed{20, 64, 64}, Fixed{1, 32, 32}})
    {
        EXPECT_EQ(SceneWidth[f.type], f.w) << "scene " << f.type;
        EXPECT_EQ(SceneHeight[f.type], f.h) << "scene " << f.type;
    }
    for (const Fixed& f :
         {Fixed{160, 24, 24}, Fixed{161, 64, 48}, Fixed{173, 112, 120}, Fixed{26, 32, 64}, Fixed{36, 32, 96}})
    {
        const PictureInfo p = decodePicture(packSheet("background", "background", f.type));
        EXPECT_EQ(p.width, f.w) << "background " << f.type;
        EXPECT_EQ(p.height, f.h * PackLayout::bgoFrames(f.type)) << "background " << f.type;
    }
    for (int t = 1; t <= PackLayout::lastBGO; t++)
    {
        const PictureInfo p = decodePicture(packSheet("background", "background", t));
        EXPECT_EQ(p.height % PackLayout::bgoFrames(t), 0) << "background " << t;
    }
    for (int t = 0; t <= PackLayout::lastLevel; t++)
    {
        const PictureInfo p = decodePicture(packSheet("level", "level", t));
        EXPECT_GE(p.height, 32 * PackLayout::levelFrames(t)) << "level " << t;
    }
}

TEST_F(PackPictures, CharacterSheetsAreTenByTenCellsAndMountsHoldTheirFrames)
{
    for (int c = 0; c < 5; c++)
        for (int s = 1; s <= PackLayout::characterStates; s++)
        {
            const PictureInfo p =
                decodePicture(packSheet(PackLayout::characterStems[c], PackLayout::characterStems[c], s));
            EXPECT_EQ(p.width, 1000);
            EXPECT_EQ(p.height, 1000);
        }
    for (int i = 1; i <= PackLayout::lastMount; i++)
    {
        // Body frames 0..6 and the head frames 0..4, each set again facing right.
        EXPECT_EQ(decodePicture(packSheet("skelb", "skelbb", i)).height, 32 * 14);
        EXPECT_EQ(decodePicture(packSheet("skelb", "skelbt", i)).height, 32 * 10);
    }
    for (int c = 1; c <= 5; c++)
        EXPECT_EQ(decodePicture(packSheet("player", "player", c)).height,
                  PackLayout::worldPlayerFrameHeight(c) * PackLayout::worldPlayerFrames);
}

TEST_F(PackPictures, SectionBackgroundsHaveTheHeightsTheirRecipesExpect)
{
    struct Expect
    {
        int index, height;
    } expects[] = {{13, 800},  {17, 858},  {19, 1200}, {24, 1504}, {26, 1396}, {30, 3456},
                   {38, 1500}, {40, 1000}, {42, 3455}, {50, 756},  {57, 800},  {58, 3584}};
    for (const Expect& e : expects)
        EXPECT_EQ(decodePicture(packSheet("background2", "background2", e.index)).height, e.height)
            << e.index;
    // Strip layouts cut these pictures at fixed rows; they must reach them.
    EXPECT_GE(decodePicture(packSheet("background2", "background2", 49)).height, 730);
    EXPECT_GE(decodePicture(packSheet("background2", "background2", 56)).height, 456);
    EXPECT_GE(decodePicture(packSheet("background2", "background2", 51)).height, 351);
    // Animated pictures stack four frames.
    for (int i : {18, 22, 29, 55})
        EXPECT_EQ(decodePicture(packSheet("background2", "background2", i)).height % 4, 0) << i;
}

TEST_F(PackPictures, TheHudSignsAreTheirOwnPicturesAndFitItsRows)
{
    // the key, the multiplication sign, the coin, the lives of players 1 and 2,
    // the star, the fifth character's coin, the bomb: each its own picture, and
    // no taller than the HUD's rows are apart
    const int roles[] = {0, 1, 2, 3, 5, 6, 7, 8};
    std::vector<PicturePixels> pics;
    for (int i : roles)
    {
        pics.push_back(readPixels(packPath("graphics/ui/Interface" + std::to_string(i) + ".png")));
        const PicturePixels& p = pics.back();
        EXPECT_GT(p.opaque(0, 0, p.width, p.height), 0) << "Interface" << i;
        EXPECT_LE(p.height, 20) << "Interface" << i;
    }
    for (size_t a = 0; a < pics.size(); a++)
        for (size_t b = a + 1; b < pics.size(); b++)
            EXPECT_TRUE(pics[a].rgba != pics[b].rgba)
                << "Interface" << roles[a] << " and Interface" << roles[b];
}

TEST_F(PackPictures, UiSheetsHoldEveryFrameTheirDrawingReads)
{
    struct Sheet
    {
        const char* stem;
        int cellW, cellH, across, down;
    } sheets[] = {
        {"Mount", 128, 128, 1, 8},     // the flying vehicle: 4 frames facing left, 4 facing right
        {"Boot1", 32, 32, 1, 4},       // boots: 2 frames each way
        {"Boot2", 32, 32, 1, 4},       //
        {"Boot3", 32, 32, 1, 4},       //
        {"SkelbWings", 32, 32, 1, 4},  // wings: 2 frames each way
        {"LoadCoin", 32, 32, 1, 4},    // the loading coin
        {"Tongue1", 16, 16, 1, 2},     // the tongue's tip, right then left
        {"Medals", 16, 16, 4, 1},      // not collected, earlier, now, best
        {"Balance", 16, 16, 2, 1},     // a balance of 0 or more, a debt
        {"CharSelIcons", 24, 24, 4, 1} // drop, unbind, profile marks and the arrow
    };
    for (const Sheet& sh : sheets)
    {
        SCOPED_TRACE(sh.stem);
        const PicturePixels p = readPixels(packPath(std::string("graphics/ui/") + sh.stem + ".png"));
        ASSERT_EQ(p.width, sh.cellW * sh.across);
        ASSERT_EQ(p.height, sh.cellH * sh.down);
        std::vector<std::vector<uint8_t>> cells;
        for (int y = 0; y < sh.down; y++)
            for (int x = 0; x < sh.across; x++)
            {
                EXPECT_GT(p.opaque(x * sh.cellW, y * sh.cellH, sh.cellW, sh.cellH), 0) << x << "," << y;
                cells.push_back(p.part(x * sh.cellW, y * sh.cellH, sh.cellW, sh.cellH));
            }
        // what tells the frames apart is drawn: no two are the same
        for (size_t a = 0; a < cells.size(); a++)
            for (size_t b = a + 1; b < cells.size(); b++)
                EXPECT_TRUE(cells[a] != cells[b]) << "frames " << a << " and " << b;
    }
}

TEST_F(PackPictures, UiPicturesHaveTheShapesTheirPlacesNeed)
{
    auto ui = [](const char* stem)
    { return readPixels(packPath(std::string("graphics/ui/") + stem + ".png")); };

    // the legacy world-map frame: laid out for 800 by 600 around a clear
    // 668 by 404 opening at (66, 130), its eight pieces drawn
    const PicturePixels frame = ui("Interface4");
    ASSERT_EQ(frame.width, 800);
    ASSERT_EQ(frame.height, 600);
    EXPECT_EQ(frame.opaque(66, 130, 668, 404), 0);
    EXPECT_EQ(frame.opaque(0, 0, 800, 130), 800 * 130);
    EXPECT_EQ(frame.opaque(0, 534, 800, 66), 800 * 66);
    EXPECT_EQ(frame.opaque(0, 130, 66, 404), 66 * 404);
    EXPECT_EQ(frame.opaque(734, 130, 66, 404), 66 * 404);

    // the scroll arrows point up (1) and down (2): their points are the narrow ends
    const PicturePixels up = ui("MCursor1"), down = ui("MCursor2");
    EXPECT_LT(up.opaque(0, 0, up.width, up.height / 2), up.opaque(0, up.height / 2, up.width, up.height / 2));
    EXPECT_GT(down.opaque(0, 0, down.width, down.height / 2),
              down.opaque(0, down.height / 2, down.width, down.height / 2));

    // the reserve box shows its 32-pixel item 12 pixels in from both sides
    EXPECT_EQ(ui("Container1").width, 12 + 32 + 12);
    // the main menu's bottom strip starts 24 pixels above the screen's bottom
    EXPECT_LE(ui("MenuGFX3").height, 24);
    // the editor's icon column reaches its last icon, at 992; an unchecked box
    // takes the transparent pixel at (0, 0)
    const PicturePixels icons = ui("EditorIcons");
    EXPECT_EQ(icons.width, 32);
    EXPECT_GE(icons.height, 992 + 32);
    EXPECT_EQ(icons.alpha(0, 0), 0);
    for (int y : {32,  64,  96,  128, 160, 224, 256, 288, 320, 352, 384, 480, 512, 544,
                  576, 608, 640, 672, 704, 736, 768, 800, 832, 864, 896, 928, 992})
        EXPECT_GT(icons.opaque(0, y, 32, 32), 0) << "icon at " << y;
}

TEST_F(PackPictures, LegacyFontPicturesMatchTheirGlyphLayouts)
{
    auto ui = [](const char* stem)
    { return decodePicture(packPath(std::string("graphics/ui/") + stem + ".png")); };
    // Font 2: 62 columns of 16 pixels, and 31 more in the second strip.
    EXPECT_GE(ui("Font2_1").width, 62 * 16);
    EXPECT_GE(ui("Font2S").width, 31 * 16);
    // Fonts 3 and 4: one row per code 33..126, 32 and 16 pixels apart.
    EXPECT_GE(ui("Font2_2").height, 94 * 32);
    EXPECT_GE(ui("Font2_3").height, 94 * 16);
    for (int d = 0; d <= 9; d++)
    {
        const PictureInfo p = ui(("Font1_" + std::to_string(d)).c_str());
        EXPECT_GE(p.width, 16);
        EXPECT_GE(p.height, 14);
    }
    // The loading coin steps 32 pixels per frame over four frames.
    EXPECT_EQ(ui("LoadCoin").height, 4 * 32);
}

} // namespace
