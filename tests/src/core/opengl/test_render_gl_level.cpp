// The demo level of the default pack, drawn frame by frame by the OpenGL
// renderer and by the SDL renderer: the frames agree.
#include <memory>
#include <string>
#include <vector>

#include "core/sdl/render_sdl.h"
#include "globals/globals.h"
#include "globals/setup_vars.h"
#include "gl_fixture.h"
#include "graphics/scene_logic/draw_queues.h"
#include "graphics/level_draw/level_draw.h"
#include "graphics/scene_gfx/gfx_ui.h"
#include "graphics/scene_gfx/load_gfx.h"
#include "graphics/scene_logic/graphics_logic.h"
#include "graphics/scene_logic/screen_layout.h"
#include "graphics/screens/screens.h"
#include "main/level_file/level_load.h"
#include "main/program/seams.h"

using namespace GLTest;

namespace
{
constexpr int c_w = 800, c_h = 600;

void placePlayers()
{
    numPlayers = 1;
    InitScreens();
    Player[1] = Player_t();
    Player[1].Character = 1;
    Player[1].State = 2;
    Player[1].Direction = 1;
    Player[1].Location.X = PlayerStart[1].X;
    Player[1].Location.Y = PlayerStart[1].Y;
    Player[1].Location.Width = 24;
    Player[1].Location.Height = 54;
    Player[1].Section = 0;
    Screens_AssignPlayer(1, Screens[0]);
    l_screen = &Screens[0];
    l_screen->W = XRender::TargetW;
    l_screen->H = XRender::TargetH;
    SetupScreens(true);
}

//! Loads the pack and the demo level for `render` and gives frame `frames` as drawn.
std::vector<uint32_t> demoFrame(AbstractRender_t& render, SDL_Window* window, int frames)
{
    std::vector<uint32_t> px(static_cast<size_t>(c_w * c_h));
    g_render = &render;
    if (!render.initRender(window))
    {
        ADD_FAILURE() << "the renderer did not start";
        return px;
    }
    GameIsActive = true;
    AppPath = std::string(VELTRANE_PACK_DIR) + "/";
    SetupVars();
    GFX.load();
    LoadGFX();
    resetDrawCaches();
    installSceneSeams();
    EXPECT_TRUE(OpenLevel(std::string(VELTRANE_PACK_DIR) + "/intro.lvlx"));
    placePlayers();

    for (int i = 0; i < frames; i++)
    {
        UpdateGraphicsLogic(false);
        UpdateGraphicsDraw(false);
    }
    // the last frame once more, read back before it is presented
    UpdateGraphicsLogic(false);
    TakeScreen = false;
    UpdateGraphicsDraw(true);
    render.getScreenPixelsRGBA(0, 0, c_w, c_h, reinterpret_cast<uint8_t*>(px.data()));
    for (uint32_t& v : px)
        v |= 0xFF000000u;

    UnloadGFX(true);
    render.close();
    g_render = nullptr;
    return px;
}
} // namespace

TEST(RenderGlLevel, TheDemoLevelLooksAsOnTheSdlRenderer)
{
    VELTRANE_START_GL_VIDEO();
    XRender::TargetW = c_w;
    XRender::TargetH = c_h;
    g_config.scale_mode = -2;
    g_config.vsync = false;
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");

    std::vector<uint32_t> gl, sdl;
    {
        g_config.render = Config_t::RENDER_OPENGL;
        SDL_Window* w = SDL_CreateWindow("gl", 0, 0, c_w, c_h, SDL_WINDOW_OPENGL);
        ASSERT_NE(w, nullptr) << SDL_GetError();
        RenderGL render;
        gl = demoFrame(render, w, 3);
        SDL_DestroyWindow(w);
    }
    {
        g_config.render = Config_t::RENDER_SOFTWARE;
        SDL_Window* w = SDL_CreateWindow("sdl", 0, 0, c_w, c_h, 0);
        ASSERT_NE(w, nullptr) << SDL_GetError();
        RenderSDL render;
        sdl = demoFrame(render, w, 3);
        SDL_DestroyWindow(w);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    XRender::TargetW = 800;
    XRender::TargetH = 600;
    g_config.render = Config_t::RENDER_AUTO;

    int lit = 0, differ = 0;
    std::string where;
    for (int i = 0; i < c_w * c_h; i++)
    {
        lit += (sdl[static_cast<size_t>(i)] & 0xFFFFFF) != 0;
        if (channelDiff(gl[static_cast<size_t>(i)], sdl[static_cast<size_t>(i)]) > 4)
        {
            if (differ++ < 6)
                where += " (" + std::to_string(i % c_w) + "," + std::to_string(i / c_w) + ")";
        }
    }
    EXPECT_GT(lit, c_w * c_h / 2) << "the level fills the screen";
    EXPECT_EQ(differ, 0) << "pixels that differ:" << where;
}
