// One editor frame (the editing step with the panel's logic pass, the blocks
// and effects, the level drawing with the editor's overlay and the panel's
// render pass) on a level of 20,000 blocks and 5,000 NPCs, at 800x600, the
// panel open over the level. Timed against the recording renderer and, with
// the default pack's pictures, against the SDL renderer in software mode
// (dummy video driver). "of_period" holds a frame against the frame period
// (goal: a third, 5.2 ms); BM_EditorOwnShare times the editor's own drawing
// and both panel passes (goal: 1 ms); "allocs_per_frame" counts the heap
// allocations of a steady frame. BM_EditorPanelScreen times both passes of
// one panel screen (goal: 0.1 ms each), by screen and cursor mode.

#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "config/config.h"
#include "config/config_update.h"
#include "support/null_platform.h"
#include "core/render.h"
#include "core/sdl/render_sdl.h"
#include "editor/editor.h"
#include "editor/editor_cursor.h"
#include "editor/editor_screen.h"
#include "editor/editor_strings.h"
#include "editor/editor_view.h"
#include "fontman/font_manager.h"
#include "globals/globals.h"
#include "globals/physics.h"
#include "globals/setup_vars.h"
#include "graphics/scene_logic/draw_queues.h"
#include "graphics/level_draw/level_draw.h"
#include "graphics/scene_gfx/gfx_ui.h"
#include "graphics/scene_gfx/load_gfx.h"
#include "graphics/scene_logic/screen_layout.h"
#include "graphics/screens/screens.h"
#include "layers/events.h"
#include "layers/layers.h"
#include "main/game_flow/episode_select.h"
#include "mechanics/blocks.h"
#include "mechanics/effect.h"
#include "main/level_file/level_load.h"
#include "main/program/seams.h"
#include "main/trees/trees.h"
#include "mechanics/layer_registry.h"
#include "npc/npc_queues.h"
#include "support/alloc_counter.h"

namespace
{
constexpr double c_periodMs = 15.600015;

// 20,000 blocks and 5,000 NPCs in one section of 6,400 x 3,200 pixels, some
// with contents and events so the overlay has markers to draw.
void editedLevel()
{
    GameIsActive = true;
    UpdateConfig();
    SetupVars();
    SetupPhysics();
    treeLevelCleanAll();
    NPCQueues::clear();
    numLayers = 1;
    Layer[0] = Layer_t();
    Layer[0].Name = "Default";
    numSections = 21;
    level[0] = SpeedlessLocation_t{0, 0, 3200, 6400};
    LevelREAL[0] = level[0];
    numBlock = 0;
    for (int i = 0; i < maxBlocks; i++)
    {
        Block_t& b = Block[++numBlock];
        b = Block_t();
        b.Type = 1 + i % 600;
        b.Layer = 0;
        b.Location = newLoc((i % 200) * 32, (i / 200) * 32, 32, 32);
        if (i % 50 == 0)
            b.Special = 1001 + i % 200;
        if (i % 70 == 0)
            b.HitEvent = 0;
    }
    syncLayersTrees_AllBlocks();
    numNPCs = 0;
    for (int i = 0; i < maxNPCs; i++)
    {
        NPC_t& n = NPC[++numNPCs];
        n = NPC_t();
        n.Type = 1 + i % 290;
        n.LoadedType = n.Type;
        n.Layer = 0;
        n.Active = true;
        n.Direction = 1;
        n.Location = newLoc((i * 71) % 6400, (i * 29) % 3200, 32, 32);
        if (i % 40 == 0)
            n.TalkEvent = 0;
    }
    syncLayers_AllNPCs();
    PlayerStart[1].X = 3200;
    PlayerStart[1].Y = 1600;
    PlayerStart[1].Width = 24;
    PlayerStart[1].Height = 54;

    installSceneSeams();
    installEditorSeams();
    initEditorStrings();
    resetScreensForTesting();
    InitScreens();
    SetupScreens(true);
    vScreen[1].Width = XRender::TargetW;
    vScreen[1].Height = XRender::TargetH;
    vScreen[1].Visible = true;
    vScreen[1].X = -3200;
    vScreen[1].Y = -1600 - 8;
    resetEditorState();
    editorScreen = EditorScreen();
    editorScreen.ResetCursor();
    LevelEditor = true;
    EditorCursor.Mode = CursorMode::Blocks;
    editorScreen.active = true;
    editorScreen.last_mode = CursorMode::Blocks;
}

void editorFrame(int step)
{
    SharedCursor.X = 200 + step % 300;
    SharedCursor.Y = 300;
    SharedCursor.Move = true;
    UpdateEditor();
    UpdateBlocks();
    UpdateEffects();
    UpdateGraphics(false);
}

void timeFrames(benchmark::State& state, NullRender_t* recording)
{
    int step = 0;
    for (int i = 0; i < 5; i++)
        editorFrame(step++);
    uint64_t allocs = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        if (recording)
            recording->draws.clear();
        const uint64_t before = bench::allocationCount();
        editorFrame(step++);
        allocs += bench::allocationCount() - before;
    }
    const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
    const double frames = static_cast<double>(state.iterations());
    state.counters["of_period"] = spent.count() / frames / c_periodMs;
    state.counters["goal_of_period"] = 1.0 / 3.0;
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / frames;
    if (recording)
        state.counters["draws_per_frame"] = static_cast<double>(recording->draws.size());
    LevelEditor = false;
}

void BM_EditorFrameRecording(benchmark::State& state)
{
    NullRender_t render;
    AbstractRender_t* saved = g_render;
    g_render = &render;
    XRender::TargetW = 800;
    XRender::TargetH = 600;
    editedLevel();
    timeFrames(state, &render);
    g_render = saved;
}

// The editor's own share: the overlay and both panel passes.
void BM_EditorOwnShare(benchmark::State& state)
{
    NullRender_t render;
    AbstractRender_t* saved = g_render;
    g_render = &render;
    XRender::TargetW = 800;
    XRender::TargetH = 600;
    editedLevel();
    EditorCursor.X = 300;
    EditorCursor.Y = 300;
    uint64_t allocs = 0;
    for (auto _ : state)
    {
        render.draws.clear();
        const uint64_t before = bench::allocationCount();
        editorScreen.UpdateEditorScreen(EditorScreen::CallMode::Logic);
        DrawEditorLevel(1);
        DrawEditorLevel_UI();
        allocs += bench::allocationCount() - before;
        ++CommonFrame;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocs) / static_cast<double>(state.iterations());
    LevelEditor = false;
    g_render = saved;
}

// The screens of the panel by (screen, cursor mode): layers, events, event
// settings, events sub-screen, select list, editor settings, warps, NPCs,
// sections, world-map levels, world settings.
const int32_t c_panelScreens[][2] = {
    {16, CursorMode::Select}, {4, CursorMode::Select},  {5, CursorMode::Select}, {8, CursorMode::Select},
    {14, CursorMode::Select}, {24, CursorMode::Select}, {0, CursorMode::Warps},  {0, CursorMode::NPCs},
    {13, CursorMode::Select}, {0, CursorMode::Levels},  {23, CursorMode::Select}};

void BM_EditorPanelScreen(benchmark::State& state)
{
    NullRender_t render;
    AbstractRender_t* saved = g_render;
    g_render = &render;
    XRender::TargetW = 800;
    XRender::TargetH = 600;
    editedLevel();
    // the texts are laid out as with a real font
    FontManager::initFallback();
    const auto& which = c_panelScreens[state.range(0)];
    const bool world = which[1] == CursorMode::Levels || which[0] == 23;
    WorldEditor = world;
    LevelEditor = !world;
    for (int e = 0; e < numEvents; ++e)
        Events[e].ShowLayer = {0, 1, 2};
    EditorCursor.Mode = which[1];
    editorScreen.last_mode = static_cast<uint32_t>(which[1]);
    editorScreen.screen = static_cast<uint32_t>(which[0]);
    editorScreen.current_event = 1;
    editorScreen.active = true;
    // the pointer over the panel but on no button
    EditorCursor.X = 80 + 630;
    EditorCursor.Y = 470;
    for (auto _ : state)
    {
        render.draws.clear();
        editorScreen.UpdateEditorScreen(EditorScreen::CallMode::Logic);
        editorScreen.UpdateEditorScreen(EditorScreen::CallMode::Render);
        ++CommonFrame;
    }
    state.counters["goal_ms"] = 0.1;
    WorldEditor = false;
    LevelEditor = false;
    g_render = saved;
}

void BM_EditorFrameSoftware(benchmark::State& state)
{
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    {
        state.SkipWithError("no video");
        return;
    }
    XRender::TargetW = 800;
    XRender::TargetH = 600;
    g_config.render = Config_t::RENDER_SOFTWARE;
    SDL_Window* window = SDL_CreateWindow("bench", 0, 0, 800, 600, SDL_WINDOW_HIDDEN);
    std::unique_ptr<RenderSDL> render(new RenderSDL());
    AbstractRender_t* saved = g_render;
    g_render = render.get();
    if (window && render->initRender(window))
    {
        GameIsActive = true;
        AppPath = std::string(VELTRANE_PACK_DIR) + "/";
        SetupVars();
        GFX.load();
        LoadGFX();
        resetDrawCaches();
        editedLevel();
        timeFrames(state, nullptr);
        UnloadGFX(true);
        render->close();
    }
    else
        state.SkipWithError("no renderer");
    g_render = saved;
    render.reset();
    if (window)
        SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
} // namespace

BENCHMARK(BM_EditorFrameRecording)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditorOwnShare)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EditorPanelScreen)->DenseRange(0, 10)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EditorFrameSoftware)->Unit(benchmark::kMillisecond);
