// One full 800x600 level frame (graphics logic pass, every plane, present)
// drawn by the SDL renderer in software mode (dummy video driver), with the
// default pack's pictures: the main menu's demo level, and a capacity level
// with every array at the loaders' limits. The goal is at most a third of the
// frame period (15.6 ms / 3 = 5.2 ms a frame).

#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <string>

#include "config/config.h"
#include "core/sdl/render_sdl.h"
#include "globals/globals.h"
#include "globals/setup_vars.h"
#include "graphics/level_draw/level_draw.h"
#include "main/level_file/level_load.h"
#include "mechanics/layer_registry.h"
#include "graphics/scene_gfx/gfx_ui.h"
#include "graphics/scene_gfx/load_gfx.h"
#include "graphics/scene_logic/graphics_logic.h"
#include "graphics/scene_logic/screen_layout.h"
#include "graphics/screens/screens.h"
#include "main/trees/trees.h"

namespace
{
struct Session
{
    SDL_Window* window = nullptr;
    RenderSDL render;
    bool ok = false;

    Session()
    {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            return;
        XRender::TargetW = 800;
        XRender::TargetH = 600;
        g_config.render = Config_t::RENDER_SOFTWARE;
        window = SDL_CreateWindow("bench", 0, 0, 800, 600, SDL_WINDOW_HIDDEN);
        g_render = &render;
        if (!window || !render.initRender(window))
            return;
        GameIsActive = true;
        AppPath = std::string(VELTRANE_PACK_DIR) + "/";
        SetupVars();
        GFX.load();
        LoadGFX();
        initSceneLogic();
        initLevelDraw();
        ok = true;
    }
    ~Session()
    {
        UnloadGFX(true);
        render.close();
        g_render = nullptr;
        if (window)
            SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

void placePlayers()
{
    numPlayers = 2;
    InitScreens();
    for (int A = 1; A <= 2; A++)
    {
        Player[A] = Player_t();
        Player[A].Character = A;
        Player[A].State = 2;
        Player[A].Direction = 1;
        Player[A].Location.X = PlayerStart[1].X + 40 * (A - 1);
        Player[A].Location.Y = PlayerStart[1].Y;
        Player[A].Location.Width = 24;
        Player[A].Location.Height = 54;
        Player[A].Section = 0;
        Screens_AssignPlayer(A, Screens[0]);
    }
    l_screen = &Screens[0];
    SetupScreens(true);
}

void runFrames(benchmark::State& state)
{
    for (auto _ : state)
    {
        UpdateGraphicsLogic(false);
        UpdateGraphicsDraw(false);
    }
    state.counters["ms_goal"] = 15.600015 / 3;
}

void BM_DemoLevelFrame(benchmark::State& state)
{
    static Session s;
    if (!s.ok)
    {
        state.SkipWithError("no renderer");
        return;
    }
    if (!OpenLevel(std::string(VELTRANE_PACK_DIR) + "/intro.lvlx"))
    {
        state.SkipWithError("the demo level did not load");
        return;
    }
    placePlayers();
    runFrames(state);
}

// 20,000 blocks, 8,000 background objects and 5,000 NPCs packed into one
// section of 6,400 x 3,200 pixels, the camera over its middle.
void BM_CapacityLevelFrame(benchmark::State& state)
{
    static Session s;
    if (!s.ok)
    {
        state.SkipWithError("no renderer");
        return;
    }
    OpenLevel(std::string(VELTRANE_PACK_DIR) + "/intro.lvlx");
    treeLevelCleanAll();
    level[0] = SpeedlessLocation_t{0, 0, 3200, 6400};
    LevelREAL[0] = level[0];
    Background2[0] = 3;
    numBlock = 0;
    for (int i = 0; i < maxBlocks; i++)
    {
        Block_t& b = Block[++numBlock];
        b = Block_t();
        b.Type = 1 + i % 600;
        b.Layer = 0;
        b.Location = newLoc((i % 200) * 32, (i / 200) * 32, 32, 32);
        syncLayersTrees_Block(numBlock);
    }
    numBackground = 0;
    numLocked = 0;
    for (int i = 0; i < maxBackgrounds; i++)
    {
        Background_t& g = Background[++numBackground];
        g = Background_t();
        g.Type = 1 + i % 190;
        g.Layer = 0;
        g.Location = SpeedlessLocation_t{static_cast<double>((i * 37) % 6400),
                                         static_cast<double>((i * 53) % 3200), 32, 32};
    }
    syncLayers_AllBGOs();
    numNPCs = 0;
    for (int i = 0; i < maxNPCs; i++)
    {
        NPC_t& n = NPC[++numNPCs];
        n = NPC_t();
        n.Type = 1 + i % 290;
        n.Active = true;
        n.Direction = 1;
        n.Location = newLoc((i * 71) % 6400, (i * 29) % 3200, 32, 32);
    }
    PlayerStart[1].X = 3200;
    PlayerStart[1].Y = 1600;
    placePlayers();
    runFrames(state);
}
} // namespace

BENCHMARK(BM_DemoLevelFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CapacityLevelFrame)->Unit(benchmark::kMillisecond);
