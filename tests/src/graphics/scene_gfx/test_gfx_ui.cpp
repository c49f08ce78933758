// The UI set: required and optional pictures, the language folder, borders.

#include "gfx_fixture.h"

#include "graphics/scene_gfx/gfx_ui.h"

#include "core/render.h"
#include "globals/globals.h"
#include "main/language/language.h"

namespace
{

// Loads the global GFX set from a temporary pack in which set-up has written a 24 by 24 picture
// for every entry. Each test changes that complete pack first, by removing, adding or overriding
// files, and then calls GFX.load() and looks at the pictures or at missingRequired(). Tests that
// load twice call unLoad() in between, because the set is shared state.
class GfxUi : public GfxFixture
{
protected:
    void SetUp() override
    {
        GfxFixture::SetUp();
        for (const GFX_t::Entry& e : GFX.entries())
            png("pack/graphics/ui/" + e.stem + ".png", 24, 24);
    }
};

TEST_F(GfxUi, AllPicturesLoadAndEveryFlagStartsClear)
{
    // The entry table and this constant have to change together; a mismatch ends the test here.
    ASSERT_EQ(GFX.entries().size(), GFX_t::m_isCustomVolume);
    EXPECT_TRUE(GFX.load());
    for (const GFX_t::Entry& e : GFX.entries())
        EXPECT_TRUE(e.picture->inited) << e.stem;
    EXPECT_TRUE(GFX.missingRequired().empty());
    // Set by hand so that the check after unLoad() sees a flag being cleared and not one that was
    // never set.
    GFX.isCustom(37) = true;
    GFX.unLoad();
    EXPECT_FALSE(GFX.isCustom(37));
    EXPECT_FALSE(GFX.Warp.inited);
}

TEST_F(GfxUi, AMissingRequiredPictureFailsAndIsNamedWhileOptionalOnesAreForgiven)
{
    std::filesystem::remove(pack("graphics/ui/Balance.png"));
    EXPECT_TRUE(GFX.load());
    EXPECT_FALSE(GFX.Balance.inited);
    GFX.unLoad();

    std::filesystem::remove(pack("graphics/ui/Warp.png"));
    std::filesystem::remove(pack("graphics/ui/Heart2.png"));
    EXPECT_FALSE(GFX.load());
    // The comparison depends on order: Heart2 comes before Warp although Warp was removed first.
    // Balance is still gone from the pack as well, but being optional it isn't listed.
    EXPECT_EQ(GFX.missingRequired(), (std::vector<std::string>{"Heart2", "Warp"}));
    // Optional pictures are not tried after a required one failed.
    EXPECT_FALSE(GFX.Camera.inited);
}

TEST_F(GfxUi, DialectFolderWinsAndTheLanguageFolderIsNotTriedThen)
{
    // The widths tell which file was used: 50 for the dialect, 60 for the language, 24 for the
    // base folder. Warp exists only in the language folder and must still come out as 24.
    png("pack/graphics/ui/i18n/de-AT/Chat.png", 50, 50);
    png("pack/graphics/ui/i18n/de/Chat.png", 60, 60);
    png("pack/graphics/ui/i18n/de/Warp.png", 60, 60);
    XLanguage::CurrentLanguage = "de";
    XLanguage::CurrentLangDialect = "AT";
    ASSERT_TRUE(GFX.load());
    EXPECT_EQ(GFX.Chat.w, 50);
    EXPECT_EQ(GFX.Warp.w, 24);
}

TEST_F(GfxUi, SmallTargetUsesTheSmallMenuPicture)
{
    png("pack/graphics/ui/MenuGFX4-320p.png", 320, 200);
    XRender::TargetW = 640;
    XRender::TargetH = 400;
    ASSERT_TRUE(GFX.load());
    EXPECT_EQ(GFX.MenuGFX[3].w, 320);
    // The picture is chosen while loading, so a new target size takes effect only after another
    // load.
    GFX.unLoad();
    XRender::TargetW = 800;
    XRender::TargetH = 600;
    ASSERT_TRUE(GFX.load());
    EXPECT_EQ(GFX.MenuGFX[3].w, 24);
}

TEST_F(GfxUi, BorderCutsFromTheFileAreClampedToThePicture)
{
    tmp.write("pack/graphics/ui/CharSelFrame.ini",
              "[border-info]\nle = 8\nli = 8\nri = 8\nre = 8\nte = -4\nti = 2\nbe = 2\nbi = 2\n");
    // Across, the cuts add up to 32 for a picture 24 wide and must shrink, with le keeping its 8.
    // Down, the negative te becomes 0 and the remaining 6 fit, so ti stays 2.
    ASSERT_TRUE(GFX.load());
    const FrameBorderInfo& i = GFX.CharSelFrame.info;
    EXPECT_LE(i.le + i.li + i.ri + i.re, GFX.CharSelFrame.tex.w);
    EXPECT_EQ(i.le, 8);
    EXPECT_EQ(i.te, 0);
    EXPECT_EQ(i.ti, 2);
    EXPECT_TRUE(frameBorderValid(GFX.CharSelFrame));
}

} // namespace
