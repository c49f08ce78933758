// Asset packs found in temporary folders: which count, how they are named and
// labelled, which one a start request picks, and a failed switch.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AppPath/app_path.h"
#include "Utils/base64.h"
#include "config/config_files.h"
#include "globals/globals.h"
#include "main/asset_packs/asset_packs.h"
#include "main/asset_packs/screen_asset_pack.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

using TestSupport::TempDir;

namespace
{
// a 1x1 picture
const char* const c_png =
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNkYPhfDwAChwGA60e6kgAAAABJRU5ErkJggg==";

// Decodes the picture to raw bytes, ready to be written as a pack's logo file.
std::string png()
{
    std::string out;
    util::base64_decode(out, c_png);
    return out;
}

class AssetPacks : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GameIsActive = true;
        AppPathManager::resetForTesting();
        // The user directory is set before initAppPath, so the paths are worked out from the
        // temporary folder.
        AppPathManager::setUserDirectory(m_dir.join("user"));
        AppPathManager::initAppPath();
        resetAssetPacksForTesting();
        // A fresh struct drops services that an earlier test installed before this fixture's own
        // go in.
        g_assetPackServices = AssetPackServices_t();
        g_assetPackServices.loadUIGraphics = [] { return s_graphicsLoad; };
        g_assetPackServices.reloadTranslations = [] { s_reloads++; };
        g_assetPackServices.loadAll = [] { s_loadAlls++; };
        s_graphicsLoad = true;
        // Static members keep their values from one test to the next, so they are zeroed here.
        s_reloads = s_loadAlls = 0;
        g_AssetPackID.clear();
        g_recentAssetPack.clear();
    }

    void TearDown() override
    {
        resetAssetPacksForTesting();
        g_assetPackServices = AssetPackServices_t();
        AppPathManager::resetForTesting();
        g_AssetPackID.clear();
        g_recentAssetPack.clear();
        AppPath.clear();
        GameIsActive = false;
    }

    // a pack folder below user/assets/ with a logo and the given settings
    std::string pack(const std::string& folder, const std::string& ini, bool logo = true) const
    {
        // The trailing slash stays in the returned path, which lets tests compare it directly with
        // a pack's path and with the logged folder names.
        const std::string rel = "user/assets/" + folder + "/";
        m_dir.mkdirs(rel + "graphics/ui");
        if (!ini.empty())
            m_dir.write(rel + "gameinfo.ini", ini);
        // Without this picture a folder is refused as a pack, even if its settings are valid.
        if (logo)
            m_dir.write(rel + "graphics/ui/MenuGFX2.png", png());
        return m_dir.join(rel);
    }

    // Lists the full ids in list order. After a reset the first GetAssetPacks call searches the
    // folders, so packs must be written before this is called.
    std::vector<std::string> ids() const
    {
        std::vector<std::string> out;
        for (const AssetPack_t& p : GetAssetPacks())
            out.push_back(p.full_id());
        return out;
    }

    static bool s_graphicsLoad;
    static int s_reloads;
    static int s_loadAlls;
    TempDir m_dir;
};
bool AssetPacks::s_graphicsLoad = true;
int AssetPacks::s_reloads = 0;
int AssetPacks::s_loadAlls = 0;
} // namespace

TEST_F(AssetPacks, SearchNamesAndLabels)
{
    pack("a", "[game]\nid = demo\nversion = 1\n");
    pack("b", "[game]\nid = demo\nversion = 2\nshow-id = true\n");
    // Same id and version as folder a, so only one of the two is listed; the path check below
    // shows that it is a.
    pack("c", "[game]\nid = demo\nversion = 1\n");
    pack("d", "[game]\nid = my/pack\n");
    // An id of ".." is refused, and so is the missing id in f; both end in the same log message.
    pack("e", "[game]\nid = \"..\"\n");
    pack("f", "[game]\n");
    pack("g", "[game]\nid = nologo\n", false);
    pack("h", "[game]\nid = \"a\\\\..\\\\b\"\n");
    m_dir.mkdirs("user/assets/notapack");
    // The capture has to exist before ids(), because that call runs the search that writes the
    // messages.
    TestSupport::LogCapture log(Qel_LogLevel::Debug);

    // separators become "_", so "a\\..\\b" is one plain name
    EXPECT_EQ(ids(), (std::vector<std::string>{"demo/1", "demo/2", "my_pack", "a_.._b"}));
    const std::vector<AssetPack_t>& packs = GetAssetPacks();
    // Two versions of demo are listed, so both show their version; my_pack stands alone and does
    // not.
    EXPECT_TRUE(packs[0].show_version);
    EXPECT_TRUE(packs[1].show_version);
    EXPECT_TRUE(packs[1].show_id);
    EXPECT_FALSE(packs[2].show_version);
    EXPECT_EQ(packs[0].path, m_dir.join("user/assets/a/"));

    const std::string text = log.text();
    EXPECT_NE(text.find("Could not read ID of possible asset pack [" + m_dir.join("user/assets/e/")),
              std::string::npos);
    EXPECT_NE(text.find("Could not read ID of possible asset pack [" + m_dir.join("user/assets/f/")),
              std::string::npos);
    EXPECT_NE(text.find("Could not load UI assets from possible asset pack [" + m_dir.join("user/assets/g/")),
              std::string::npos);
}

TEST_F(AssetPacks, LegacyFolderAndSettingsOfTheChooser)
{
    // the user folder itself is an old-style pack
    m_dir.mkdirs("user/graphics/ui");
    m_dir.write("user/graphics/ui/MenuGFX2.png", png());
    m_dir.write("user/gameinfo.ini", "[game]\nid = old\nversion = 3\n");
    const std::string p = pack("framed", "[game]\nid = framed\n[android]\nbackground-frames = -4\n"
                                         "background-delay = 100\nlogo = ../../escape.png\n");
    // Two levels above user/assets/framed/ is user/. The file really exists there, so the logo
    // name isn't refused merely because nothing was found.
    m_dir.write("user/escape.png", png());

    // The old-style pack has an empty id and a version joined from both settings, old and 3, which
    // makes its full id "/old-3". It comes before the packs under assets.
    ASSERT_EQ(ids(), (std::vector<std::string>{"/old-3", "framed"}));
    const AssetPack_t& legacy = GetAssetPacks()[0];
    EXPECT_TRUE(legacy.id.empty());
    EXPECT_EQ(legacy.version, "old-3");

    const AssetPack_t& framed = GetAssetPacks()[1];
    EXPECT_EQ(framed.gfx->bg_frames, 1) << "frames below 1 count as 1";
    EXPECT_EQ(framed.gfx->bg_delay, 6) << "100 ms is 6 frames";
    EXPECT_TRUE(framed.logo_override);
    EXPECT_TRUE(framed.gfx->logo.inited) << "a refused logo name takes the default logo";
    (void)p;
}

TEST_F(AssetPacks, StartRequestPicksAPack)
{
    const std::string a = pack("a", "[game]\nid = demo\nversion = 1\n");
    const std::string b = pack("b", "[game]\nid = demo\nversion = 2\n");
    pack("c", "[game]\nid = other\n");

    // One start request and the pack it should select. The recent id is filled in only for rows
    // with an empty request.
    struct Case
    {
        const char* what;
        std::string request;
        std::string recent;
        std::string expectId;
    };
    // A bare id takes the first pack with that id, so demo means demo/1. The recent id demo/7
    // matches no version and falls back in the same way, which an explicit request with a version
    // does not do.
    const Case cases[] = {
        {"by id and version", "demo/2", "", "demo/2"},
        {"by id, any version", "demo", "", "demo/1"},
        {"by folder", a, "", "demo/1"},
        {"the recent pack", "", "other", "other"},
        {"the recent id at another version", "", "demo/7", "demo/1"},
        {"nothing recent: the first", "", "", "demo/1"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Set again for each row, so no row depends on what the one before left behind.
        g_recentAssetPack = c.recent;
        EXPECT_TRUE(InitUIAssetsFrom(c.request, false));
        EXPECT_EQ(g_AssetPackID, c.expectId);
        EXPECT_EQ(currentAssetPackIndex() >= 0, true);
    }

    // an exact version never falls back to another one
    g_AssetPackID.clear();
    s_graphicsLoad = true;
    EXPECT_TRUE(InitUIAssetsFrom("demo/9", true)) << "with the graphics skipped the request passes";
    EXPECT_EQ(g_AssetPackID, "");
    // The counter has been running since SetUp, so it includes the reloads made by the table's
    // rows.
    EXPECT_GT(s_reloads, 0) << "each tried pack reloads the texts";
    (void)b;
}

TEST_F(AssetPacks, PacksWhoseGraphicsFailLeaveTheList)
{
    pack("a", "[game]\nid = first\n");
    pack("b", "[game]\nid = second\n");
    // Each pack whose graphics fail is dropped and the next one tried, until the list is empty and
    // the start fails.
    s_graphicsLoad = false;
    EXPECT_FALSE(InitUIAssetsFrom("", false));
    EXPECT_TRUE(GetAssetPacks().empty());
}

TEST_F(AssetPacks, FailedSwitchRestoresThePackInUse)
{
    pack("a", "[game]\nid = first\n");
    pack("b", "[game]\nid = second\n");
    ASSERT_TRUE(InitUIAssetsFrom("first", false));
    ASSERT_EQ(GetAssetPacks().size(), 2u);

    // the second pack's graphics fail, the first one's load again
    static int s_calls;
    // Static so that the lambda can use it without a capture, and zeroed here because a static
    // survives a repeated run of the test.
    s_calls = 0;
    // Fails on the first call, which is for the second pack, and succeeds on the next, which loads
    // the first pack again.
    g_assetPackServices.loadUIGraphics = [] { return ++s_calls != 1; };
    TestSupport::LogCapture log(Qel_LogLevel::Debug);
    EXPECT_FALSE(ReloadAssetsFrom(GetAssetPacks()[1]));
    EXPECT_EQ(g_AssetPackID, "first");
    EXPECT_EQ(ids(), (std::vector<std::string>{"first"}));
    // The full load runs only after a successful switch; restoring the old pack doesn't trigger
    // it.
    EXPECT_EQ(s_loadAlls, 0);
    EXPECT_NE(log.text().find("Removed " + m_dir.join("user/assets/b/") + " from asset pack list"),
              std::string::npos);

    pack("c", "[game]\nid = third\n");
    // The list is kept between calls, so a new search needs a reset. The second pack returns
    // because only its list entry was removed, not its folder. The services stay installed, so
    // loadAll still counts.
    resetAssetPacksForTesting();
    g_assetPackServices.loadUIGraphics = [] { return true; };
    ASSERT_TRUE(InitUIAssetsFrom("first", false));
    EXPECT_TRUE(ReloadAssetsFrom(GetAssetPacks()[1]));
    EXPECT_EQ(g_AssetPackID, "second");
    EXPECT_EQ(s_loadAlls, 1);
}
