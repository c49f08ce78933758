// The asset-pack chooser's steps: the slide by frame, wrapping at both ends,
// accepting the pack in use or another one, and back.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "AppPath/app_path.h"
#include "Utils/base64.h"
#include "config/config_files.h"
#include "support/null_platform.h"
#include "core/render.h"
#include "globals/controls_t.h"
#include "globals/globals.h"
#include "graphics/scene_gfx/gfx_ui.h"
#include "main/asset_packs/asset_packs.h"
#include "main/asset_packs/screen_asset_pack.h"
#include "main/front_end/menu_sound.h"
#include "main/game_flow/episode_select.h"
#include "main/game_main/asset_loading.h"
#include "main/game_main/game_main.h"
#include "support/temp_dir.h"

namespace
{
const char* const c_png =
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNkYPhfDwAChwGA60e6kgAAAABJRU5ErkJggg==";

// Kept outside the fixture so that the sound and service lambdas can reach them without a capture.
std::vector<int> s_sounds;
int s_switches = 0;

// Puts three packs in a temporary folder, takes "one" into use and opens the chooser on it. Tests
// then drive it one frame at a time through step() and read its state, the sounds and the number
// of full loads.
class Chooser : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GameIsActive = true;
        AppPathManager::resetForTesting();
        AppPathManager::setUserDirectory(m_dir.join("user"));
        AppPathManager::initAppPath();
        resetAssetPacksForTesting();
        for (const char* id : {"one", "two", "three"})
        {
            const std::string rel = std::string("user/assets/") + id + "/";
            m_dir.write(rel + "gameinfo.ini", std::string("[game]\nid = ") + id + "\n");
            std::string png;
            util::base64_decode(png, c_png);
            m_dir.write(rel + "graphics/ui/MenuGFX2.png", png);
        }
        g_assetPackServices = AssetPackServices_t();
        g_assetPackServices.loadUIGraphics = [] { return true; };
        g_assetPackServices.loadAll = [] { s_switches++; };
        s_switches = 0;
        // This loads the pack's graphics, so the services above must already be in place.
        ASSERT_TRUE(InitUIAssetsFrom("one", false));
        ASSERT_EQ(GetAssetPacks().size(), 3u);
        ScreenAssetPack::resetForTesting();
        ScreenAssetPack::g_LoopActive = true;
        // Stands for a visit from the running game; the start-up visit has this false.
        g_AssetsLoaded = true;
        // The chooser starts with its latch closed: buttons count only after a step with nothing
        // held, which is why the tests begin with an empty step().
        MenuCursorCanMove = false;
        GameMenu = false;
        s_sounds.clear();
        FrontSound::setSink([](int sound, bool) { s_sounds.push_back(sound); });
        SharedControls = SharedControls_t();
        SharedCursor = CursorControls_t();
    }

    void TearDown() override
    {
        FrontSound::setSink(nullptr);
        ScreenAssetPack::resetForTesting();
        ScreenAssetPack::g_LoopActive = false;
        g_AssetsLoaded = false;
        resetAssetPacksForTesting();
        g_assetPackServices = AssetPackServices_t();
        AppPathManager::resetForTesting();
        SharedControls = SharedControls_t();
        AppPath.clear();
        g_AssetPackID.clear();
        GameIsActive = false;
    }

    // one step with these menu buttons held
    bool step(bool left = false, bool right = false, bool accept = false, bool back = false)
    {
        // All four buttons are written every time, so step() without arguments also releases
        // whatever was held before.
        SharedControls.MenuLeft = left;
        SharedControls.MenuRight = right;
        SharedControls.MenuDo = accept;
        SharedControls.MenuBack = back;
        // The result is true once the chooser is left, by accepting or by going back.
        return ScreenAssetPack::Logic();
    }

    NullPlatform_t m_platform;
    TestSupport::TempDir m_dir;
};
} // namespace

TEST_F(Chooser, OneStepSlidesOutThenIn)
{
    step(); // the latch opens with nothing held
    step(false, true);
    std::vector<float> coords;
    std::vector<int> indices;
    // The state is read before each step, so the first sample already holds the movement made by
    // the press itself.
    for (int frame = 0; frame < 16; frame++)
    {
        const ScreenAssetPack::State_t s = ScreenAssetPack::state();
        coords.push_back(s.switch_coord);
        indices.push_back(s.cur_idx);
        step();
    }
    // The old pack slides out by 0.125 a frame. Where it would reach -1, the index changes and the
    // coordinate jumps to 1, so the new pack slides in from the other side down to 0.
    const std::vector<float> expectCoords = {-0.125f, -0.25f, -0.375f, -0.5f, -0.625f, -0.75f, -0.875f, 1.0f,
                                             0.875f,  0.75f,  0.625f,  0.5f,  0.375f,  0.25f,  0.125f,  0.0f};
    EXPECT_EQ(coords, expectCoords);
    EXPECT_EQ(indices, std::vector<int>({0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1}));
    // The sound belongs to the press; the frames of the slide add none.
    EXPECT_EQ(s_sounds, std::vector<int>({Sfx::Toggled}));
}

TEST_F(Chooser, TwoQuickStepsSlideTwiceAsFast)
{
    step();
    step(false, true);
    // The release between the presses reopens the latch, and the slide goes on meanwhile.
    step();
    step(false, true);
    EXPECT_EQ(ScreenAssetPack::state().target_idx, 2);
    // The press and the release each move 0.125 towards a target one pack away. The second press
    // puts the target two packs away, so that frame moves 0.25, for a total of -0.5.
    EXPECT_FLOAT_EQ(ScreenAssetPack::state().switch_coord, -0.125f - 0.125f - 0.25f);
    step();
    EXPECT_FLOAT_EQ(ScreenAssetPack::state().switch_coord, -0.75f);
}

TEST_F(Chooser, WrapsAtBothEnds)
{
    step();
    step(true);
    // A slide is over 15 steps after its press, so 20 steps end it with room to spare.
    for (int i = 0; i < 20; i++)
        step();
    EXPECT_EQ(ScreenAssetPack::state().cur_idx, 2) << "previous of the first is the last";
    EXPECT_EQ(ScreenAssetPack::state().target_idx, 2);

    step(false, true);
    for (int i = 0; i < 20; i++)
        step();
    EXPECT_EQ(ScreenAssetPack::state().cur_idx, 0) << "next of the last is the first";
    EXPECT_EQ(ScreenAssetPack::state().target_idx, 0);
}

TEST_F(Chooser, AcceptAndBack)
{
    // accepting the pack in use only leaves
    step();
    // The highlighted pack is the one in use, so accepting it leaves without a full load.
    EXPECT_TRUE(step(false, false, true));
    EXPECT_EQ(s_sounds, std::vector<int>({Sfx::Accept}));
    EXPECT_FALSE(ScreenAssetPack::g_LoopActive);
    EXPECT_TRUE(GameMenu);
    EXPECT_EQ(s_switches, 0);

    // back with another pack highlighted slides the main menu back in
    ScreenAssetPack::g_LoopActive = true;
    // An empty step opens the latch again after the button held for accepting.
    step();
    step(false, true);
    for (int i = 0; i < 20; i++)
        step();
    s_sounds.clear();
    EXPECT_TRUE(step(false, false, false, true));
    EXPECT_EQ(s_sounds, std::vector<int>({Sfx::Cursor}));
    // Another pack is highlighted, so leaving needs a slide back to the menu; the pack in use
    // doesn't change.
    EXPECT_TRUE(ScreenAssetPack::state().animating_back);
    EXPECT_EQ(g_AssetPackID, "one");

    // accepting another pack switches to it
    ScreenAssetPack::resetForTesting();
    ScreenAssetPack::g_LoopActive = true;
    // Closes the latch again, as SetUp does, so this part starts like a new visit.
    MenuCursorCanMove = false;
    step();
    step(false, true);
    for (int i = 0; i < 20; i++)
        step();
    step();
    EXPECT_TRUE(step(false, false, true));
    // The expected id is read from the list, since the packs need not be listed in the order they
    // were created.
    EXPECT_EQ(g_AssetPackID, GetAssetPacks()[1].full_id());
    EXPECT_EQ(s_switches, 1);
    EXPECT_FALSE(ScreenAssetPack::g_LoopActive);
}

TEST_F(Chooser, BackIsIgnoredAtTheStartUpVisit)
{
    g_AssetsLoaded = false;
    step();
    // Nothing is loaded yet, so there is no menu to go back to: the step returns false and the
    // loop stays active.
    EXPECT_FALSE(step(false, false, false, true));
    EXPECT_TRUE(ScreenAssetPack::g_LoopActive);
    // accepting the pack in use then loads it fully
    step();
    EXPECT_TRUE(step(false, false, true));
    // The same choice counts no load in the test above; here it does, because the assets weren't
    // loaded.
    EXPECT_EQ(s_switches, 1);
}

TEST_F(Chooser, BackgroundFramesFollowTheFrameCounter)
{
    AssetPack_t& p = GetAssetPacks()[0];
    // Four frames of 8 ticks make a cycle of 32. The 10x40 background holds them one above the
    // other, each 10 high.
    p.gfx->bg_frames = 4;
    p.gfx->bg_delay = 8;
    // Marks the background as loaded although no picture stands behind it; the mark is taken off
    // again at the end.
    p.gfx->background.inited = true;
    p.gfx->background.w = 10;
    p.gfx->background.h = 40;
    // 7 and 8 lie on either side of a frame change, 31 is the last tick of the cycle, and 32 and
    // 40 show that it starts over.
    for (int frame : {0, 7, 8, 31, 32, 40})
    {
        CommonFrame = frame;
        m_platform.render.draws.clear();
        ScreenAssetPack::DrawBackground(1.0);
        ASSERT_FALSE(m_platform.render.draws.empty());
        bool found = false;
        for (const RecordedDraw_t& d : m_platform.render.draws)
        {
            if (d.picture == &p.gfx->background)
            {
                // the frame's crop to the screen's shape, centred in the frame
                const int cropH = std::min(10, 10 * XRender::TargetH / XRender::TargetW);
                // On an 800x600 target the crop is 10 * 600 / 800 = 7 high and starts (10 - 7) / 2
                // = 1 down, so tick 8, on frame 1, gives 10 + 1 = 11.
                EXPECT_EQ(d.srcY, ((frame / 8) % 4) * 10 + (10 - cropH) / 2) << frame;
                found = true;
            }
        }
        EXPECT_TRUE(found) << frame;
    }
    p.gfx->background.inited = false;
    CommonFrame = 0;
}

// Behind the chooser's packs, as the menu fades back: the menu's top bar as
// the tiled strip and the menu's logo on its line; neither the bottom strip
// nor the loading screen's picture.
TEST_F(Chooser, TheMenusStripAndLogoAreItsTopBarAndLogo)
{
    // Sizes in MenuGFX order: top bar, logo, bottom strip and loading picture.
    const int sizes[4][2] = {{800, 56}, {480, 200}, {800, 24}, {800, 600}};
    for (size_t i = 0; i < 4; i++)
    {
        GFX.MenuGFX[i].inited = true;
        GFX.MenuGFX[i].w = sizes[i][0];
        GFX.MenuGFX[i].h = sizes[i][1];
    }
    // With the loop inactive, DrawBackground draws the fade back to the menu, here at its halfway
    // point.
    ScreenAssetPack::g_LoopActive = false;
    GetAssetPacks()[0].logo_override = true;
    m_platform.render.draws.clear();
    ScreenAssetPack::DrawBackground(0.5);
    std::vector<std::pair<double, double>> at[4];
    for (const RecordedDraw_t& d : m_platform.render.draws)
    {
        for (size_t i = 0; i < 4; i++)
        {
            if (d.picture == &GFX.MenuGFX[i])
                at[i].emplace_back(d.x, d.y);
        }
    }
    // an 800 wide strip steps by 768, half slid in; the logo line of a 600 high screen is at 40
    EXPECT_EQ(at[0], (std::vector<std::pair<double, double>>{{0, -28}, {768, -28}, {1536, -28}}));
    // The logo is centred, (800 - 480) / 2 = 160, and doesn't slide, while the strip above is
    // still half its height of 56 off the screen.
    EXPECT_EQ(at[1], (std::vector<std::pair<double, double>>{{160, 40}}));
    EXPECT_TRUE(at[2].empty());
    EXPECT_TRUE(at[3].empty());
    // GFX is global, so the made-up pictures are removed before other tests can see them.
    for (StdPicture& p : GFX.MenuGFX)
        p.reset();
}
