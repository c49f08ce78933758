/*
 * The program's asset services: the built default pack loads through the
 * asset loading with its pictures, fonts and sounds registered, and a level
 * load reaches the custom configurations through the installed services; an
 * episode's own world-map pictures and sounds come with its map and go with
 * it, and no camera effect of one level carries into the next.
 */
#include <filesystem>

#include <FreeImage.h>
#include <gtest/gtest.h>

#include "AppPath/app_path.h"
#include "FileUtils/folder_lists.h"
#include "Logger/logger.h"
#include "Logger/logger_sets.h"
#include "config/config_update.h"
#include "support/null_platform.h"
#include "fontman/font_manager.h"
#include "fontman/legacy_font.h"
#include "main/game_main/asset_loading.h"
#include "main/game_main/asset_services.h"
#include "main/game_main/game_services.h"
#include "main/game_main/level_wiring.h"
#include "globals/globals.h"
#include "globals/setup_vars.h"
#include "globals/type_tables.h"
#include "graphics/level_draw/world_map_draw.h"
#include "graphics/scene_logic/cameras.h"
#include "graphics/scene_logic/screen_shake.h"
#include "graphics/screens/screens.h"
#include "main/world_file/world_load.h"
#include "src/sound/sound_fixture.h"
#include "main/level_file/level_load.h"
#include "main/level_file/level_services.h"
#include "main/program/seams.h"
#include "graphics/scene_gfx/custom_config.h"
#include "graphics/scene_gfx/gfx_pictures.h"
#include "graphics/scene_gfx/frame_border.h"
#include "graphics/scene_gfx/gfx_ui.h"
#include "graphics/scene_gfx/load_gfx.h"
#include "sound/mixer/mixer.h"
#include "support/recording_mixer.h"
#include "sound/sound.h"
#include "support/temp_dir.h"

namespace
{

class AssetWiring : public ::testing::Test
{
protected:
    TestSupport::TempDir tmp;
    NullRender_t render;
    AssetServices services;
    RecordingMixer_t mixer;
    AbstractMixer_t* oldMixer = nullptr;

    void SetUp() override
    {
        g_pLogGlobalSetup = LogGlobalSetup_t();
        g_pLogGlobalSetup.logsDirDefault = tmp.join("logs");
        g_pLogGlobalSetup.logsDirFallback = tmp.path();
        g_pLogGlobalSetup.logLevel = Qel_LogLevel::Warning;
        LoadLogSettings(false, false);
        UpdateConfig();
        GameIsActive = true;
        GameMenu = GameOutro = false;
        g_render = &render;
        oldMixer = setMixer(&mixer);
        setGameMainServices(&services);
        installLoadingSeams();
    }

    void TearDown() override
    {
        setGameMainServices(nullptr);
        setLevelServices(nullptr);
        UnloadGFX(true);
        GFX.unLoad();
        FontManager::quit();
        removeLoadingSeams();
        QuitSondrel();
        setMixer(oldMixer);
        g_render = nullptr;
        g_dirEpisode.setCurDir(std::string());
        g_dirCustom.setCurDir(std::string());
        CloseLog();
    }
};

TEST_F(AssetWiring, TheDefaultPackLoadsItsPicturesFontsAndSounds)
{
    const std::string pack = std::string(VELTRANE_PACK_DIR) + "/";
    if (!std::filesystem::exists(pack + "gameinfo.ini"))
        GTEST_SKIP() << "the default pack is not built";

    AppPathManager::setCurrentAssetPack("veltrane", pack);
    ASSERT_TRUE(loadUIAssets(pack, false)) << "required UI pictures missing";
    InitSondrel();
    ASSERT_TRUE(g_mixerLoaded);
    EndSfxThread();

    MainLoadAll();

    EXPECT_TRUE(g_AssetsLoaded);
    EXPECT_FALSE(LoadingInProcess);
    // the default graphics of every kind, and the per-type tables measured from them
    EXPECT_TRUE(GFXBlockBMP[1].inited);
    EXPECT_TRUE(GFXNPCBMP[300].inited);
    EXPECT_TRUE(GFXBackground2BMP[1].inited);
    EXPECT_EQ(EffectHeight[1] * EffectDefaults[1].FrameCount, GFXEffectBMP[1].h);
    // the fonts are running and find their pictures in the UI set
    EXPECT_TRUE(FontManager::isInitied());
    EXPECT_GT(FontManager::registeredFonts(), 0);
    EXPECT_EQ(LegacyFont::s_uiPicture("Font2S"), &GFX.Font2S);
    EXPECT_EQ(LegacyFont::s_uiPicture("Font2_1"), &GFX.Font2[1]);
    EXPECT_EQ(LegacyFont::s_uiPicture("no such picture"), nullptr);
    // the sound tables of the pack
    EXPECT_GT(g_totalSounds, 0u);

    // loading again (a pack switch) unloads first and ends the same
    MainLoadAll();
    EXPECT_TRUE(GFXBlockBMP[1].inited);
    EXPECT_TRUE(FontManager::isInitied());

    const std::string log = TestSupport::TempDir::read(getLogFilePath());
    EXPECT_EQ(log.find("[Critical]"), std::string::npos) << log;
}

TEST_F(AssetWiring, ALevelLoadAppliesTheCustomConfigurationsAndClearingRestoresThem)
{
    AppPath = tmp.path() + "/pack/";
    tmp.mkdirs("pack");
    SetupVars();
    SaveNPCDefaults();
    const int defaultWidth = NPCTraits[5].Width;
    ASSERT_NE(defaultWidth, 48);

    tmp.write("episode/npc-5.txt", "width=48\n");
    tmp.write("episode/level1/npc-5.txt", "height=50\n");
    tmp.write("episode/level1.lvlx", "HEAD\nTL:\"Wired\";SZ:1;\nHEAD_END\n");

    setLevelServices(&levelWiring());
    ASSERT_TRUE(OpenLevel(tmp.join("episode/level1.lvlx")));
    EXPECT_EQ(NPCTraits[5].Width, 48);
    EXPECT_EQ(NPCTraits[5].Height, 50);

    ClearLevel();
    EXPECT_EQ(NPCTraits[5].Width, defaultWidth);

    // without the wiring the loader touches no configuration
    setLevelServices(nullptr);
    ASSERT_TRUE(OpenLevel(tmp.join("episode/level1.lvlx")));
    EXPECT_EQ(NPCTraits[5].Width, defaultWidth);
    ClearLevel();
}

// A PNG of w by h pixels (its width tells which file a picture came from).
void writePng(const std::string& path, int w, int h)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    FIBITMAP* bmp = FreeImage_Allocate(w, h, 32);
    ASSERT_NE(bmp, nullptr);
    ASSERT_TRUE(FreeImage_Save(FIF_PNG, bmp, path.c_str(), 0)) << path;
    FreeImage_Unload(bmp);
}

TEST_F(AssetWiring, AnEpisodesMapPicturesAndSoundsComeWithItsMapAndGoWithIt)
{
    // the pack: tile 1 32 pixels wide, sound 1
    AppPath = tmp.path() + "/pack/";
    tmp.mkdirs("pack/graphics/ui");
    tmp.mkdirs("pack/sound");
    writePng(tmp.join("pack/graphics/tile/tile-1.png"), 32, 32);
    SoundTest::writeWav(tmp.join("pack/sound/pack-one.wav"), 0.1);
    SoundTest::writeText(tmp.join("pack/sounds.ini"),
                         "[sound-main]\ntotal=1\n[sound-1]\nfile=pack-one.wav\n");
    SetupVars();
    LoadGFX();
    InitSondrel();
    ASSERT_TRUE(g_mixerLoaded);
    EndSfxThread();
    InitSound();
    MixerChunk_t* packSound = sound[1].chunk;
    ASSERT_NE(packSound, nullptr);
    ASSERT_EQ(GFXTileBMP[1].w, 32);

    // the episode brings its own tile 1 (64 wide) and sound 1
    writePng(tmp.join("episode/tile-1.png"), 64, 32);
    SoundTest::writeWav(tmp.join("episode/own-one.wav"), 0.1);
    SoundTest::writeText(tmp.join("episode/sounds.ini"), "[sound-1]\nfile=own-one.wav\n");
    tmp.write("episode/world.wldx",
              "HEAD\nTL:\"Own pictures\";\nHEAD_END\nTILES\nID:1;X:0;Y:0;\nTILES_END\n");

    setLevelServices(&levelWiring());
    LevelSelect = true;
    ASSERT_TRUE(OpenWorld(tmp.join("episode/world.wldx"))) << MessageText;
    EXPECT_EQ(GFXTileBMP[1].w, 64);
    EXPECT_EQ(TileWidth[1], 64);
    EXPECT_TRUE(sound[1].isCustom);
    EXPECT_NE(sound[1].chunk, packSound);

    // the map draws the episode's tile
    resetScreensForTesting();
    InitScreens();
    Screens[0].W = 800;
    Screens[0].H = 600;
    WorldPlayer[1].Location = newLoc(0, 0, 32, 32);
    render.draws.clear();
    UpdateGraphics2(true);
    int tiles = 0;
    for (const RecordedDraw_t& d : render.draws)
    {
        if (d.picture != &GFXTileBMP[1])
            continue;
        tiles++;
        EXPECT_EQ(d.w, 64);
    }
    EXPECT_EQ(tiles, 1);

    // leaving the episode (the main menu clears the world) gives the pack's back
    ClearWorld(false);
    EXPECT_EQ(GFXTileBMP[1].w, 32);
    EXPECT_EQ(TileWidth[1], 32);
    EXPECT_FALSE(sound[1].isCustom);
    EXPECT_EQ(sound[1].chunk, packSound);
    LevelSelect = false;
}

// The editor opens levels of one episode after another, without a world map
// between them: a level of another episode plays with the pack's sounds,
// music and section effects where its own episode replaces none, while a
// level in a folder of the same episode keeps the episode's.
TEST_F(AssetWiring, ALevelOfAnotherEpisodeDoesNotKeepTheFirstEpisodesSounds)
{
    AppPath = tmp.path() + "/pack/";
    tmp.mkdirs("pack/music");
    tmp.mkdirs("pack/sound");
    SoundTest::writeWav(tmp.join("pack/sound/pack-one.wav"), 0.1);
    SoundTest::writeText(tmp.join("pack/sounds.ini"),
                         "[sound-main]\ntotal=1\n[sound-1]\nfile=pack-one.wav\n");
    SoundTest::writeText(tmp.join("pack/music.ini"),
                         "[music-main]\ntotal-level=1\n[level-music-1]\nfile=pack-m1.ogg\n");
    SetupVars();
    InitSondrel();
    ASSERT_TRUE(g_mixerLoaded);
    EndSfxThread();
    InitSound();
    MixerChunk_t* packSound = sound[1].chunk;
    ASSERT_NE(packSound, nullptr);
    const std::string packMusic = music["music1"].path;

    // episode A replaces sound 1, music 1 and the echo of section 0
    tmp.mkdirs("a/sub");
    tmp.mkdirs("b");
    SoundTest::writeWav(tmp.join("a/own-one.wav"), 0.1);
    SoundTest::writeText(tmp.join("a/sounds.ini"), "[sound-1]\nfile=own-one.wav\n[section-fx-0]\nfx=echo\n");
    SoundTest::writeText(tmp.join("a/music.ini"), "[level-music-1]\nfile=own-m1.ogg\n");
    const char* level = "HEAD\nTL:\"Plain\";\nHEAD_END\n";
    tmp.write("a/one.lvlx", level);
    tmp.write("a/sub/two.lvlx", level);
    tmp.write("b/three.lvlx", level);

    tmp.write("a/world.wldx", "HEAD\nTL:\"A\";\nHEAD_END\n");

    // the map and the levels of episode A, also one in a folder of it, sound
    // like episode A, its sounds read once
    setLevelServices(&levelWiring());
    LevelSelect = true;
    ASSERT_TRUE(OpenWorld(tmp.join("a/world.wldx"))) << MessageText;
    LevelSelect = false;
    ASSERT_TRUE(sound[1].isCustom);
    MixerChunk_t* episodeSound = sound[1].chunk;
    for (const char* path : {"a/one.lvlx", "a/sub/two.lvlx"})
    {
        SCOPED_TRACE(path);
        ASSERT_TRUE(OpenLevel(tmp.join(path)));
        EXPECT_EQ(sound[1].chunk, episodeSound);
        EXPECT_NE(music["music1"].path, packMusic);
        EXPECT_EQ(s_sectionEffect[0].fx, SoundFx_Echo);
    }

    ASSERT_TRUE(OpenLevel(tmp.join("b/three.lvlx")));
    EXPECT_FALSE(sound[1].isCustom);
    EXPECT_EQ(sound[1].chunk, packSound);
    EXPECT_EQ(music["music1"].path, packMusic);
    EXPECT_EQ(s_sectionEffect[0].fx, SoundFx_None);
    ClearLevel();
}

// A frame border picture of an episode or level may be smaller than the cuts
// of the pack's description: while it is used the cuts fit it, and leaving
// gives the pack's border its own cuts back, whether or not the episode
// brought a description of its own.
TEST_F(AssetWiring, ALevelsSmallerBorderPictureLeavesThePacksCutsAsTheyWere)
{
    AppPath = tmp.path() + "/pack/";
    for (const GFX_t::Entry& e : GFX.entries())
        writePng(tmp.join("pack/graphics/ui/" + e.stem + ".png"), 24, 24);
    const char* packCuts =
        "[border-info]\nte = 8\nti = 24\nle = 8\nli = 24\nbe = 8\nbi = 24\nre = 8\nri = 24\n";
    for (const char* stem : {"CharSelFrame", "Backdrop_Border"})
    {
        writePng(tmp.join(std::string("pack/graphics/ui/") + stem + ".png"), 96, 96);
        tmp.write(std::string("pack/graphics/ui/") + stem + ".ini", packCuts);
    }
    SetupVars();
    ASSERT_TRUE(GFX.load());
    const auto cuts = [](const FrameBorder& b)
    {
        const FrameBorderInfo& i = b.info;
        return std::vector<int>{i.te, i.ti, i.le, i.li, i.be, i.bi, i.re, i.ri};
    };
    const std::vector<int> packCutsRead = cuts(GFX.CharSelFrame);
    ASSERT_EQ(packCutsRead, (std::vector<int>{8, 24, 8, 24, 8, 24, 8, 24}));

    // the level brings a 48-pixel frame without a description, and a 48-pixel
    // backdrop border with one that does not fit it either
    writePng(tmp.join("episode/level1/CharSelFrame.png"), 48, 48);
    writePng(tmp.join("episode/level1/Backdrop_Border.png"), 48, 48);
    tmp.write("episode/level1/Backdrop_Border.ini",
              "[border-info]\nte = 16\nti = 16\nle = 16\nli = 16\nbe = 16\nbi = 16\nre = 16\nri = 16\n");
    tmp.write("episode/level1.lvlx", "HEAD\nTL:\"Framed\";\nHEAD_END\n");

    setLevelServices(&levelWiring());
    ASSERT_TRUE(OpenLevel(tmp.join("episode/level1.lvlx")));
    for (const FrameBorder* b : {&GFX.CharSelFrame, &GFX.Backdrop_Border})
    {
        ASSERT_EQ(b->tex.w, 48);
        EXPECT_TRUE(frameBorderValid(*b));
    }

    ClearLevel();
    for (const FrameBorder* b : {&GFX.CharSelFrame, &GFX.Backdrop_Border})
    {
        EXPECT_EQ(b->tex.w, 96);
        EXPECT_EQ(cuts(*b), packCutsRead);
    }
}

TEST_F(AssetWiring, AShakeOrACameraPanDoesNotCarryIntoTheNextLevel)
{
    AppPath = tmp.path() + "/pack/";
    tmp.mkdirs("pack");
    SetupVars();
    setLevelServices(&levelWiring());

    screenShake().setup(6, 6, 1, 200, 0.0);
    ASSERT_TRUE(screenShake().active);
    vScreen[1].panX = 40;
    vScreen[1].panY = -60;
    vScreen[1].lookLock = 1;

    ClearLevel();
    EXPECT_FALSE(screenShake().active);
    EXPECT_EQ(vScreen[1].panX, 0);
    EXPECT_EQ(vScreen[1].panY, 0);
    EXPECT_EQ(vScreen[1].lookLock, 0);
}

} // namespace
