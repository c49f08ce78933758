// The built default pack loads through the graphics loaders with every kind
// complete and without a single warning in the log.

#include "gfx_fixture.h"

#include "graphics/scene_gfx/custom_config.h"
#include "graphics/scene_gfx/gfx_pictures.h"
#include "graphics/scene_gfx/gfx_ui.h"
#include "graphics/scene_gfx/load_gfx.h"

#include "Logger/logger.h"
#include "Logger/logger_sets.h"
#include "globals/globals.h"
#include "globals/setup_vars.h"
#include "globals/type_tables.h"

namespace
{

// Runs the loaders on the built pack instead of the small one the base fixture makes, so AppPath
// is replaced after the base SetUp has set it. The log goes to the temporary folder at warning
// level, where the test can read it back.
class DefaultPack : public GfxFixture
{
protected:
    void SetUp() override
    {
        GfxFixture::SetUp();
        g_pLogGlobalSetup = LogGlobalSetup_t();
        g_pLogGlobalSetup.logsDirDefault = tmp.join("logs");
        g_pLogGlobalSetup.logsDirFallback = tmp.join("user");
        tmp.mkdirs("user");
        g_pLogGlobalSetup.logLevel = Qel_LogLevel::Warning;
        LoadLogSettings(false, false);
        AppPath = std::string(VELTRANE_PACK_DIR) + "/";
    }
    void TearDown() override
    {
        UnloadGFX(true);
        CloseLog();
        GfxFixture::TearDown();
    }
};

TEST_F(DefaultPack, LoadsCompletelyWithNoWarning)
{
    ASSERT_TRUE(GFX.load());
    EXPECT_TRUE(GFX.missingRequired().empty());
    EXPECT_TRUE(GFX.Balance.inited);
    EXPECT_TRUE(frameBorderValid(GFX.WorldMapFrame_Border));
    LoadGFX();
    SetupVars();
    // A numbered kind stops loading at its first gap, so a loaded high number shows that the ones
    // before it are there too.
    EXPECT_TRUE(GFXBlockBMP[700].inited);
    EXPECT_TRUE(GFXNPCBMP[300].inited);
    EXPECT_TRUE(GFXEffectBMP[200].inited);
    EXPECT_TRUE(GFXBackground2BMP[100].inited);
    EXPECT_TRUE(GFXTileBMP[400].inited);
    EXPECT_TRUE(GFXLevelBMP[0].inited);
    EXPECT_TRUE(GFXPathBMP[100].inited);
    for (int c = 0; c < 5; c++)
        EXPECT_EQ((*GFXCharacterWidth[c])[10], 1000);
    // The per-type tables measure the same pictures.
    EXPECT_EQ(TileWidth[27], 128);
    // One frame's height times the number of frames must give the full picture height, with no
    // rest.
    EXPECT_EQ(EffectHeight[1] * EffectDefaults[1].FrameCount, GFXEffectBMP[1].h);

    // Problems may be logged without failing a load, so the log is searched too and printed in
    // full on a failure.
    const std::string log = TestSupport::TempDir::read(getLogFilePath());
    EXPECT_EQ(log.find("[Warning]"), std::string::npos) << log;
    EXPECT_EQ(log.find("[Critical]"), std::string::npos) << log;
}

} // namespace
