// Custom pictures of episodes and levels: where they are found, what they
// replace, and that leaving puts every default back.

#include "gfx_fixture.h"

#include <unistd.h>

#include <filesystem>

#include "graphics/scene_gfx/custom_gfx.h"
#include "graphics/scene_gfx/gfx_pictures.h"
#include "graphics/scene_gfx/gfx_ui.h"
#include "graphics/scene_gfx/load_gfx.h"

#include "core/render.h"
#include "globals/globals.h"
#include "globals/type_tables.h"
#include "main/language/language.h"

namespace
{

// The default pictures must be on disk before LoadGFX, which reads them and their sizes; the tests
// add custom files afterwards.
class CustomGfx : public GfxFixture
{
protected:
    void SetUp() override
    {
        GfxFixture::SetUp();
        // Default block 1 is 32 wide; each custom place gets its own width.
        png("pack/graphics/block/block-1.png", 32, 32);
        png("pack/graphics/effect/effect-1.png", 32, 128);
        png("pack/graphics/tile/tile-1.png", 32, 32);
        LoadGFX();
    }
};

// One row of the table: which of the four places hold a block-1.png, and the width of the picture
// that must win.
struct Precedence
{
    const char* name;
    bool episode, episodeLang, level, levelLang;
    int expected;
};

TEST_F(CustomGfx, LevelBeatsTranslatedEpisodeBeatsEpisodeBeatsDefault)
{
    const Precedence cases[] = {
        {"default only", false, false, false, false, 32},
        {"episode", true, false, false, false, 40},
        {"translated episode over episode", true, true, false, false, 41},
        {"level over translated episode", true, true, true, false, 42},
        {"translated level over level", true, true, true, true, 43},
    };
    XLanguage::CurrentLanguage = "de";
    for (const Precedence& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Files of the previous row would still be found, so the whole episode folder is rebuilt.
        std::filesystem::remove_all(tmp.join("episode"));
        tmp.mkdirs("episode/level1");
        if (c.episode)
            png("episode/block-1.png", 40, 32);
        if (c.episodeLang)
            png("episode/i18n/de/block-1.png", 41, 32);
        if (c.level)
            png("episode/level1/block-1.png", 42, 32);
        if (c.levelLang)
            png("episode/level1/i18n/de/block-1.png", 43, 32);
        LoadCustomGFX(false);
        EXPECT_EQ(GFXBlockBMP[1].w, c.expected);
        // The default is 32 wide and none of the custom files is, so the width also tells whether
        // the flag must be set.
        EXPECT_EQ(GFXBlockCustom[1], c.expected != 32);
        UnloadCustomGFX();
        EXPECT_EQ(GFXBlockBMP[1].w, 32);
        EXPECT_FALSE(GFXBlockCustom[1]);
    }
}

// A custom picture may be a link to elsewhere in the episode, not out of it;
// neither may the level's own folder.
TEST_F(CustomGfx, PicturesLinkedOutOfTheEpisodeAreNotUsed)
{
    png("outside/block-1.png", 44, 32);
    png("outside/level1/block-1.png", 45, 32);
    struct Case
    {
        const char* what;
        std::string target;
        const char* at;
        int expected;
    };
    // The first three links end outside the episode, where the pictures are 44 and 45 wide, so the
    // default 32 must remain. The last is relative to episode/level1 and ends in episode/shared,
    // so its 46 is used.
    const Case cases[] = {
        {"the episode's picture", tmp.join("outside/block-1.png"), "episode/block-1.png", 32},
        {"the level's picture", tmp.join("outside/block-1.png"), "episode/level1/block-1.png", 32},
        {"the level's folder", tmp.join("outside/level1"), "episode/level1", 32},
        {"the level's picture, inside the episode", "../shared/block-1.png", "episode/level1/block-1.png",
         46},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(tmp.join("episode"));
        tmp.mkdirs("episode/level1");
        png("episode/shared/block-1.png", 46, 32);
        // Clears the place for the link; in the third case this removes the level folder itself.
        std::filesystem::remove_all(tmp.join(c.at));
        ASSERT_EQ(::symlink(c.target.c_str(), tmp.join(c.at).c_str()), 0);
        LoadCustomGFX(false);
        EXPECT_EQ(GFXBlockBMP[1].w, c.expected);
        UnloadCustomGFX();
    }
}

TEST_F(CustomGfx, NamesDifferingOnlyInCaseAreFound)
{
    png("episode/BLOCK-1.PNG", 40, 32);
    LoadCustomGFX(false);
    EXPECT_EQ(GFXBlockBMP[1].w, 40);
}

// The second load backs up the custom pictures of the first, so the level list holds the default
// 32 and then the custom 40 for the block. Undoing the newest first gives 40 and then 32; the
// other order would end at 40.
TEST_F(CustomGfx, RestoringRunsNewestFirstSoATwiceReplacedPictureGetsItsDefault)
{
    png("episode/block-1.png", 40, 32);
    png("episode/tile-1.png", 50, 50);
    // A world map opens (level kinds to the level list, tiles to the world list),
    // then the same pictures are swapped in again before anything is left.
    LoadCustomGFX(true);
    LoadCustomGFX(true);
    EXPECT_EQ(GFXBlockBMP[1].w, 40);
    EXPECT_EQ(GFXTileWidth[1], 50);
    EXPECT_EQ(customGfxLevelBackups(), 2u);
    EXPECT_EQ(customGfxWorldBackups(), 2u);

    UnloadCustomGFX();
    EXPECT_EQ(GFXBlockBMP[1].w, 32);
    // The world list is separate: tiles stay until the world map is cleared.
    EXPECT_EQ(GFXTileWidth[1], 50);
    UnloadWorldCustomGFX();
    EXPECT_EQ(GFXTileWidth[1], 32);
    EXPECT_EQ(GFXTileBMP[1].w, 32);
    EXPECT_FALSE(GFXTileCustom[1]);
    EXPECT_EQ(customGfxWorldBackups(), 0u);
}

// The picture holds the frames one above the other, so a height of 24 * frames makes an effect 24
// high.
TEST_F(CustomGfx, CustomEffectTakesOneFrameOfItsHeightAndLeavingRestoresTheDefaultSize)
{
    const int frames = EffectDefaults[1].FrameCount;
    ASSERT_GT(frames, 0);
    png("episode/effect-1.png", 48, 24 * frames);
    LoadCustomGFX(false);
    EXPECT_EQ(EffectWidth[1], 48);
    EXPECT_EQ(EffectHeight[1], 24);
    UnloadCustomGFX();
    EXPECT_EQ(EffectWidth[1], EffectDefaults[1].Width);
    EXPECT_EQ(EffectHeight[1], EffectDefaults[1].Height);
}

// Joined to the episode's path, a name of two dots would lead to the temporary folder, where a
// block 60 wide waits. A refused name costs the level its own folder but not the episode's
// pictures, so 40 is still expected.
TEST_F(CustomGfx, ALevelNameThatCouldLeaveItsFolderGetsNoOwnFolder)
{
    // A picture one folder up must never be picked up through the level's name.
    png("block-1.png", 60, 32);
    png("episode/block-1.png", 40, 32);
    for (const char* name : {"..", "../..", "a/../..", ""})
    {
        SCOPED_TRACE(name);
        FileName = name;
        LoadCustomGFX(false);
        EXPECT_EQ(GFXBlockBMP[1].w, 40);
        UnloadCustomGFX();
    }
    EXPECT_FALSE(isPlainFolderName(".."));
    EXPECT_FALSE(isPlainFolderName("a/b"));
    EXPECT_FALSE(isPlainFolderName("a\\b"));
    EXPECT_TRUE(isPlainFolderName("level1"));
}

// The preview takes one record in the level list. The next load undoes it before adding the
// block's, so the count is 1 again instead of 2 and the character is back at 100.
TEST_F(CustomGfx, CharacterPreviewIsEndedBeforeALevelAddsItsOwnRecords)
{
    png("pack/graphics/tuxel/tuxel-1.png", 100, 100);
    // SetUp loaded the pack before this picture existed, so the pack is loaded again.
    LoadGFX();
    png("preview/tuxel-1.png", 200, 200);
    const std::string preview = tmp.join("preview/");
    LoadCustomGFX(false, preview.c_str());
    EXPECT_EQ(GFXTuxelBMP[1].w, 200);
    EXPECT_EQ(GFXTuxelWidth[1], 200);
    EXPECT_EQ(customGfxLevelBackups(), 1u);

    png("episode/block-1.png", 40, 32);
    LoadCustomGFX(false);
    EXPECT_EQ(GFXTuxelBMP[1].w, 100);
    EXPECT_EQ(GFXTuxelWidth[1], 100);
    EXPECT_EQ(customGfxLevelBackups(), 1u);
    EXPECT_EQ(GFXBlockBMP[1].w, 40);
}

// Blocks 1 to 5 are there and 6 is not, so loading stops and block 7 stays out although its file
// exists. Background 3 is cut off in the same way by the gap at 2. Level pictures count from 0.
TEST_F(CustomGfx, GapInANumberedKindEndsItsDefaultLoading)
{
    for (int i = 2; i <= 5; i++)
        png("pack/graphics/block/block-" + std::to_string(i) + ".png", 32, 32);
    png("pack/graphics/block/block-7.png", 32, 32);
    png("pack/graphics/background2/background2-1.png", 64, 64);
    png("pack/graphics/background2/background2-3.png", 64, 64);
    png("pack/graphics/level/level-0.png", 32, 32);
    UnloadGFX(true);
    LoadGFX();
    EXPECT_TRUE(GFXBlockBMP[5].inited);
    EXPECT_FALSE(GFXBlockBMP[6].inited);
    EXPECT_FALSE(GFXBlockBMP[7].inited);
    EXPECT_EQ(GFXBackground2Width[1], 64);
    EXPECT_EQ(GFXBackground2Width[2], 0);
    EXPECT_FALSE(GFXBackground2BMP[3].inited);
    EXPECT_TRUE(GFXLevelBMP[0].inited);
    // With false the default block stays loaded; true releases the defaults as well.
    UnloadGFX(false);
    EXPECT_TRUE(GFXBlockBMP[1].inited);
    UnloadGFX(true);
    EXPECT_FALSE(GFXBlockBMP[1].inited);
}

} // namespace
