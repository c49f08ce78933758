/*
 * The program's asset services: the built default pack loads through the
 * asset loading with its pictures, fonts and sounds registered, and a level
 * load reaches the custom configurations through the installed services.
 */
#include <filesystem>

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
#include "main/level_file/level_load.h"
#include "main/level_file/level_services.h"
#include "main/program/seams.h"
#include "graphics/scene_gfx/custom_config.h"
#include "graphics/scene_gfx/gfx_pictures.h"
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

} // namespace
