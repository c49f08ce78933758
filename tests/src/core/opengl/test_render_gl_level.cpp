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
#include "graphics/level_draw/world_map_draw.h"
#include "graphics/scene_gfx/gfx_ui.h"
#include "graphics/scene_gfx/load_gfx.h"
#include "graphics/scene_logic/graphics_logic.h"
#include "graphics/scene_logic/screen_layout.h"
#include "graphics/screens/screens.h"
#include "main/level_file/level_load.h"
#include "main/world_file/world_load.h"
#include "main/program/seams.h"

using namespace GLTest;

namespace
{
// Draws whole scenes through the real loading and drawing code, reads the pixels back and compares
// two renderings of the same scene. One test sets the OpenGL renderer against the SDL one and
// allows a small difference; the other sets each renderer against its own plain path and wants
// equal pixels. Both go through a helper that starts the renderer, loads graphics and scene, draws
// four frames, reads the fourth and tears down again. The helpers work on global state such as
// g_render, the target size and g_config, so a test sets the size and the renderer choice before
// it calls them.
constexpr int c_w = 800, c_h = 600;

// Needs a loaded level, because the player's position comes from PlayerStart[1], and a target size
// already set, because the screen takes its width and height from it. SetupScreens runs last, once
// player and screen size are in place.
void placePlayers()
{
    numPlayers = 1;
    InitScreens();
    // Starting from a fresh Player_t keeps state from an earlier run in this process out of the
    // frame.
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
    // Zero-filled, so a renderer that fails to start gives a black frame.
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

    // These frames come before the one that is read: with `frames` at 3, the fourth drawn is
    // returned.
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
    // Alpha is forced to 255 so that the comparison rests on colour alone.
    for (uint32_t& v : px)
        v |= 0xFF000000u;

    // Graphics are unloaded while the renderer that loaded them is still open; g_render is cleared
    // last, since the renderer belongs to the caller and goes out of scope there.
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
        // The renderer is closed inside demoFrame, so the window outlives its use and can be
        // destroyed right after.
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
    // The globals go back to fixed values so that later tests don't inherit this one's setup.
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
            // Every differing pixel is counted, but only the first six are listed. Index 1605 at
            // width 800 reads as (5,2).
            if (differ++ < 6)
                where += " (" + std::to_string(i % c_w) + "," + std::to_string(i / c_w) + ")";
        }
    }
    // Two black frames would agree, so more than half of the SDL frame, 240000 of 480000 pixels,
    // must be other than black.
    EXPECT_GT(lit, c_w * c_h / 2) << "the level fills the screen";
    EXPECT_EQ(differ, 0) << "pixels that differ:" << where;
}

namespace
{
// Level and Menu load the same level and differ only in the GameMenu flag; WorldMap takes its own
// loading and drawing path.
enum class DrawnScene
{
    Level,    // the demo level as it plays
    Menu,     // the demo level behind the main menu
    WorldMap, // the default episode's world map
};

//! One frame of `scene`, the fourth drawn, read before it is presented; `plain` draws it without shortcuts.
std::vector<uint32_t> sceneFrame(AbstractRender_t& render, SDL_Window* window, DrawnScene scene, int w, int h,
                                 bool plain)
{
    // Set before the renderer starts, so that start-up, loading and drawing all see the same mode.
    XRender::g_plainDrawing = plain;
    std::vector<uint32_t> px(static_cast<size_t>(w * h));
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

    if (scene == DrawnScene::WorldMap)
    {
        EXPECT_TRUE(OpenWorld(std::string(VELTRANE_PACK_DIR) + "/worlds/lantern-trail/world.wldx"));
        LevelSelect = true;
        numPlayers = 1;
        InitScreens();
        Player[1] = Player_t();
        Player[1].Character = 1;
        Player[1].State = 2;
        Screens_AssignPlayer(1, Screens[0]);
        l_screen = &Screens[0];
        l_screen->W = w;
        l_screen->H = h;
        // The player stands on the first level of the map, or on a 32 by 32 spot at the origin if
        // the map has none.
        WorldPlayer[1].Location = numWorldLevels ? WorldLevel[1].Location : TinyLocation_t{0, 0, 32, 32};
        // Only the fourth pass, i == 3, gets true, which leaves its frame unpresented for the read
        // below.
        for (int i = 0; i < 4; i++)
            UpdateGraphics2(i == 3);
        LevelSelect = false;
    }
    else
    {
        EXPECT_TRUE(OpenLevel(std::string(VELTRANE_PACK_DIR) + "/intro.lvlx"));
        placePlayers();
        // Raised after loading and dropped after the last draw, so the flag covers the drawing
        // only and doesn't reach the next scene.
        GameMenu = scene == DrawnScene::Menu;
        for (int i = 0; i < 4; i++)
        {
            UpdateGraphicsLogic(false);
            TakeScreen = false;
            UpdateGraphicsDraw(i == 3);
        }
        GameMenu = false;
    }
    render.getScreenPixelsRGBA(0, 0, w, h, reinterpret_cast<uint8_t*>(px.data()));
    for (uint32_t& v : px)
        v |= 0xFF000000u;

    UnloadGFX(true);
    render.close();
    g_render = nullptr;
    XRender::g_plainDrawing = false;
    return px;
}
} // namespace

// The shortcuts of both renderers (the target in the window's format, alpha
// bands, left-out fills, composed tiled fills) change no pixel of a level,
// the menu or the world map, at the classic size and at one that shows the
// backdrop around the level.
TEST(RenderGlLevel, ScenesLookAsOnThePlainPath)
{
    VELTRANE_START_GL_VIDEO();
    g_config.scale_mode = -2;
    g_config.vsync = false;
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");

    const struct
    {
        const char* name;
        DrawnScene scene;
        int w, h;
    } cases[] = {
        {"level 800x600", DrawnScene::Level, 800, 600},
        {"level 1280x720", DrawnScene::Level, 1280, 720},
        {"menu 1280x720", DrawnScene::Menu, 1280, 720},
        {"world map 800x600", DrawnScene::WorldMap, 800, 600},
        {"world map 1280x720", DrawnScene::WorldMap, 1280, 720},
    };
    for (const auto& c : cases)
    {
        for (const bool gl : {false, true})
        {
            SCOPED_TRACE(std::string(c.name) + (gl ? ", OpenGL" : ", SDL software"));
            XRender::TargetW = c.w;
            XRender::TargetH = c.h;
            g_config.render = gl ? Config_t::RENDER_OPENGL : Config_t::RENDER_SOFTWARE;
            std::vector<uint32_t> frames[2];
            // Index 0 holds the frame drawn with shortcuts, index 1 the plain one. Each pass gets
            // its own window and renderer, so nothing the renderer object holds carries over.
            for (int plain = 0; plain < 2; plain++)
            {
                SDL_Window* win = SDL_CreateWindow("t", 0, 0, c.w, c.h, gl ? SDL_WINDOW_OPENGL : 0);
                ASSERT_NE(win, nullptr) << SDL_GetError();
                if (gl)
                {
                    RenderGL render;
                    frames[plain] = sceneFrame(render, win, c.scene, c.w, c.h, plain != 0);
                }
                else
                {
                    RenderSDL render;
                    frames[plain] = sceneFrame(render, win, c.scene, c.w, c.h, plain != 0);
                }
                SDL_DestroyWindow(win);
            }
            int differ = 0;
            std::string where;
            for (size_t i = 0; i < frames[0].size(); i++)
            {
                // Exact comparison, with no tolerance, as both frames come from the same renderer.
                // The counter is only raised when the pixels differ, because && skips its right
                // side otherwise.
                if (frames[0][i] != frames[1][i] && differ++ < 6)
                    where +=
                        " (" + std::to_string(i % size_t(c.w)) + "," + std::to_string(i / size_t(c.w)) + ")";
            }
            EXPECT_EQ(differ, 0) << "pixels that differ:" << where;
            int lit = 0;
            // Counted on the plain frame, the reference; at 1280x720 more than 460800 pixels must
            // be lit.
            for (uint32_t v : frames[1])
                lit += (v & 0xFFFFFF) != 0;
            EXPECT_GT(lit, c.w * c.h / 2) << "the scene fills the screen";
        }
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    XRender::TargetW = 800;
    XRender::TargetH = 600;
    g_config.render = Config_t::RENDER_AUTO;
}
