// The render resolution for a table of window sizes and settings.
#include "scene_fixture.h"

#include "graphics/scene_logic/render_res.h"

#include "config/config_hooks.h"
#include "support/null_platform.h"
#include "core/render.h"

namespace
{

class RenderRes : public SceneFixture
{
protected:
    // Stands in for the output window: the tests set outW and outH, and UpdateInternalRes reads
    // them through g_render.
    NullRender_t render;

    void SetUp() override
    {
        SceneFixture::SetUp();
        GameIsActive = false;
        addPlayer(100, 100);
    }

    void TearDown() override
    {
        // g_render points into this fixture object, so it has to be cleared before the object goes
        // away. The target size is global as well and returns to 800 x 600 for the next test.
        g_render = nullptr;
        XRender::TargetW = 800;
        XRender::TargetH = 600;
        SceneFixture::TearDown();
    }
};

TEST_F(RenderRes, TargetSizeForWindowsAndSettings)
{
    struct Case
    {
        const char* what;
        ConfigPair_t res;
        int scale;
        bool multires;
        bool renderer;
        int winW, winH;
        int w, h;
    };
    // Some results worked out: 1920 x 1080 halved is 960 x 540; raised to a height of 600 the
    // width becomes 600 * 1920 / 1080 = 1066, cut to a whole number. 3000 x 600 is limited to 600
    // * 2.4 = 1440. 1280 x 1024 at height 720 gives 720 * 1280 / 1024 = 900.
    const Case cases[] = {
        {"dynamic 2x, 1080p, canonical field", {0, 0}, 2, false, true, 1920, 1080, 1066, 600},
        {"dynamic 2x, 1080p, any field", {0, 0}, 2, true, true, 1920, 1080, 960, 540},
        {"vga raised to the canonical field", {640, 480}, -2, false, true, 1920, 1080, 800, 600},
        {"vga kept when allowed", {640, 480}, -2, true, true, 1920, 1080, 640, 480},
        {"very wide window cut to 2.4 : 1", {0, 0}, 1, false, true, 3000, 600, 1440, 600},
        {"dynamic nearest keeps the aspect", {0, 0}, -2, true, true, 1280, 1024, 900, 720},
        {"integer scale", {0, 0}, -3, true, true, 1920, 1080, 1728, 720},
        {"a fixed size", {1280, 720}, -2, false, true, 1920, 1080, 1280, 720},
        {"small window, narrow floor", {0, 0}, 1, true, true, 300, 400, 480, 400},
        {"before the platform: dynamic", {0, 0}, -2, false, false, 0, 0, 1280, 720},
        {"before the platform: wide", {0, 600}, -2, false, false, 0, 0, 1066, 600},
    };

    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        g_config.internal_res = c.res;
        g_config.scale_mode = c.scale;
        g_config.allow_multires = c.multires;
        render.outW = c.winW;
        render.outH = c.winH;
        // Without a renderer there is no window to measure, so the last two rows get their width
        // from a 16 : 9 shape: 600 * 16 / 9 = 1066.
        g_render = c.renderer ? &render : nullptr;
        UpdateInternalRes();
        EXPECT_EQ(XRender::TargetW, c.w);
        EXPECT_EQ(XRender::TargetH, c.h);
    }
}

TEST_F(RenderRes, DrawnScreenSizeFollowsTheSettings)
{
    g_render = &render;
    render.outW = 1280;
    render.outH = 720;
    g_config.internal_res = ConfigPair_t{0, 0};
    g_config.scale_mode = 1;

    g_config.allow_multires = true;
    g_config.dynamic_camera_logic = true;
    UpdateInternalRes();
    EXPECT_EQ(l_screen->W, 1280);
    EXPECT_EQ(l_screen->H, 720);

    // The target could still hold 1280 x 720; it is the play field that falls back to 800 x 600
    // here.
    g_config.dynamic_camera_logic = false;
    UpdateInternalRes();
    EXPECT_EQ(l_screen->W, 800) << "limited to the canonical field";
    EXPECT_EQ(l_screen->H, 600);

    // the classic camera keeps the canonical field in a wider target
    g_config.dynamic_camera_logic = true;
    g_VanillaCam = true;
    UpdateInternalRes();
    EXPECT_EQ(l_screen->W, 800);
    EXPECT_EQ(XRender::TargetW, 1280);
    g_VanillaCam = false;
}

TEST_F(RenderRes, EditorDrawsAtLeast640By480AndFollowsExactly)
{
    g_render = &render;
    LevelEditor = true;
    // Outside the editor this setting raises 640 x 480 to 800 x 600, as in the table above. The
    // editor stops at 640 x 480, so 480 x 320 grows only that far.
    g_config.allow_multires = false;
    g_config.internal_res = ConfigPair_t{480, 320};
    UpdateInternalRes();
    EXPECT_EQ(XRender::TargetW, 640);
    EXPECT_EQ(XRender::TargetH, 480);
    EXPECT_EQ(l_screen->W, 640) << "the editor's screen follows the render size";
    EXPECT_EQ(l_screen->H, 480);
}

TEST_F(RenderRes, FourWaySplitUsesItsOwnSize)
{
    g_render = &render;
    g_config.internal_res = ConfigPair_t{800, 600};
    g_config.internal_res_4p = ConfigPair_t{1600, 1200};
    // The screen type picks which of the two sizes is read, so it has to be set before the update.
    // The sizes differ so that a wrong pick shows.
    l_screen->Type = ScreenTypes_Quad;
    UpdateInternalRes();
    EXPECT_EQ(XRender::TargetW, 1600);
    EXPECT_EQ(l_screen->W, 1600);
}

TEST_F(RenderRes, SettingsHooksFollowTheSettings)
{
    g_configHookTargets.render_size = onRenderSizeSettingChanged;
    g_configHookTargets.screen_modes = onScreenModeSettingChanged;
    g_render = &render;
    g_VanillaCam = true;

    // With the hooks installed the assignment itself triggers the update; no call to
    // UpdateInternalRes follows.
    g_config.internal_res = ConfigPair_t{1280, 720};
    EXPECT_EQ(XRender::TargetW, 1280);
    EXPECT_FALSE(g_VanillaCam) << "a new render size ends the classic camera";

    // The split setting needs a second player to show in the layout, since a lone player gets a
    // single view whatever the mode.
    addPlayer(200, 100);
    g_config.two_screen_mode = 3;
    EXPECT_EQ(Screens[0].twoScreenMode, 3);
    EXPECT_EQ(Screens[8].twoScreenMode, 3);
    EXPECT_EQ(Screens[0].Type, ScreenTypes_TopBottom);

    // The hooks are global. Left in place, they would run on each later assignment to these
    // settings in other tests.
    g_configHookTargets = ConfigHookTargets_t();
}

TEST_F(RenderRes, CursorIsTheGamesOwnInMenusAndFullScreen)
{
    NullWindow_t window;
    g_window = &window;
    GameMenu = true;
    SyncSysCursorDisplay();
    EXPECT_EQ(window.cursor, 1);
    EXPECT_EQ(window.cursorShown, 0);

    GameMenu = false;
    SyncSysCursorDisplay();
    EXPECT_EQ(window.cursor, 0);
    EXPECT_EQ(window.cursorShown, 1);

    // GameMenu is still false, so full screen alone brings the game's own cursor back.
    window.fullScreen = true;
    SyncSysCursorDisplay();
    EXPECT_EQ(window.cursor, 1);
    // The window is a local of this test, so the global pointer must not outlive it.
    g_window = nullptr;
}

} // namespace
