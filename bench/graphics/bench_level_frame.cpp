// One full level frame (graphics logic pass, every plane, and the present
// into a window of the target's size) drawn by the SDL renderer in software
// mode (dummy video driver), with the default pack's pictures: the main
// menu's demo level, and a capacity level with every array at the loaders'
// limits, each at 800x600 and at 1280x720. The same at 800x600 with the
// OpenGL renderer on the display VELTRANE_GL_DISPLAY (or DISPLAY; Xvfb with
// Mesa's software GL in the test set-up), with its draw calls per frame; and
// the SDL renderer in software mode in a real window on that display, as
// "veltrane -r sw" runs there, the present into the window system included.
// The goal is at most a third of the frame period (a tenth in the real
// window); "of_period" is the time of a frame over the period (15.6 ms), to
// hold against "goal_of_period".
// The demo level with its section's effects on OpenGL: lit (32 lights each
// frame, without and with ray shadows) or under a frame-reading shader, with
// 256 particles in each of the background and foreground layers.

#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "config/config.h"
#include "core/gl_light.h"
#include "core/gl_program_bank.h"
#include "core/gif_encoder.h"
#include "core/opengl/render_gl.h"
#include "core/sdl/render_sdl.h"
#include "globals/globals.h"
#include "globals/setup_vars.h"
#include "graphics/level_draw/level_draw.h"
#include "main/level_file/level_load.h"
#include "mechanics/layer_registry.h"
#include "graphics/scene_gfx/gfx_ui.h"
#include "graphics/scene_gfx/load_gfx.h"
#include "graphics/scene_logic/graphics_logic.h"
#include "graphics/scene_logic/draw_queues.h"
#include "graphics/level_draw/level_draw_hooks.h"
#include "main/program/seams.h"
#include "graphics/scene_logic/screen_layout.h"
#include "graphics/screens/screens.h"
#include "main/trees/trees.h"

namespace
{
constexpr double c_periodMs = 15.600015;

// A window and renderer of one size with the pack's pictures, for one
// benchmark: pictures hold textures of the renderer that made them.
// How a session draws: the benchmarks' third argument.
enum SessionKind
{
    c_softwareHeadless = 0, // SDL renderer, software, dummy video driver
    c_openGL = 1,           // OpenGL renderer on the GL display
    c_softwareWindow = 2,   // SDL renderer, software, a shown window on the GL display
};

struct Session
{
    SDL_Window* window = nullptr;
    std::unique_ptr<AbstractRender_t> render;
    bool gl = false;
    int kind = c_softwareHeadless;
    bool ok = false;
    const char* why = "no renderer";

    Session(int w, int h, int how) : gl(how == c_openGL), kind(how)
    {
        if (kind != c_softwareHeadless)
        {
            const char* d = std::getenv("VELTRANE_GL_DISPLAY");
            if (!d || !*d)
                d = std::getenv("DISPLAY");
            if (!d || !*d)
            {
                why = "no GL display (VELTRANE_GL_DISPLAY or DISPLAY)";
                return;
            }
            setenv("DISPLAY", d, 1);
            setenv("SDL_VIDEODRIVER", "x11", 1);
        }
        else
            setenv("SDL_VIDEODRIVER", "dummy", 1);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            return;
        XRender::TargetW = w;
        XRender::TargetH = h;
        g_config.render = gl ? Config_t::RENDER_OPENGL : Config_t::RENDER_SOFTWARE;
        g_config.vsync = false;
        const uint32_t flags =
            gl ? SDL_WINDOW_OPENGL : (kind == c_softwareWindow ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN);
        window = SDL_CreateWindow("bench", 0, 0, w, h, flags);
        if (gl)
            render.reset(new RenderGL());
        else
            render.reset(new RenderSDL());
        g_render = render.get();
        if (!window || !render->initRender(window))
            return;
        GameIsActive = true;
        AppPath = std::string(VELTRANE_PACK_DIR) + "/";
        SetupVars();
        GFX.load();
        LoadGFX();
        resetDrawCaches();
        installSceneSeams();
        ok = true;
    }
    ~Session()
    {
        if (ok)
            UnloadGFX(true);
        if (render)
            render->close();
        render.reset();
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
    l_screen->W = XRender::TargetW;
    l_screen->H = XRender::TargetH;
    SetupScreens(true);
}

void frame()
{
    UpdateGraphicsLogic(false);
    UpdateGraphicsDraw(false);
}

// The timed frames in a function of their own, so that a profiler can pick
// them out from the first frames that decode (valgrind --toggle-collect).
[[gnu::noinline]] void timedFrame()
{
    frame();
}

void runFrames(benchmark::State& state, Session& s)
{
    // the first frames decode the pictures they meet; a level is timed once
    // they are in place, as it plays
    for (int i = 0; i < 3; i++)
        frame();
    const uint32_t leftOut = s.gl ? static_cast<RenderGL&>(*s.render).fillsLeftOut() : 0;
    const uint32_t cut = s.gl ? static_cast<RenderGL&>(*s.render).fillsCut() : 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        timedFrame();
    const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;

    if (s.gl)
    {
        RenderGL& gl = static_cast<RenderGL&>(*s.render);
        const double frames = static_cast<double>(state.iterations());
        state.counters["gl_draw_calls"] = gl.drawCallsLastFrame();
        // fills a frame that later opaque drawing covers: left out whole, cut
        state.counters["gl_fills_left_out"] = (gl.fillsLeftOut() - leftOut) / frames;
        state.counters["gl_fills_cut"] = (gl.fillsCut() - cut) / frames;
    }
    else
        // the present copied the whole target into the window, one to one
        state.counters["present_scale"] = static_cast<RenderSDL&>(*s.render).windowScale();
    state.counters["of_period"] = spent.count() / static_cast<double>(state.iterations()) / c_periodMs;
    state.counters["goal_of_period"] = s.kind == c_softwareWindow ? 0.1 : 1.0 / 3.0;
}

bool openSession(benchmark::State& state, std::unique_ptr<Session>& s)
{
    s.reset(new Session(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                        static_cast<int>(state.range(2))));
    if (!s->ok)
    {
        state.SkipWithError(s->why);
        return false;
    }
    return true;
}

void BM_DemoLevelFrame(benchmark::State& state)
{
    std::unique_ptr<Session> s;
    if (!openSession(state, s))
        return;
    if (!OpenLevel(std::string(VELTRANE_PACK_DIR) + "/intro.lvlx"))
    {
        state.SkipWithError("the demo level did not load");
        return;
    }
    placePlayers();
    runFrames(state, *s);
}

// 20,000 blocks, 8,000 background objects and 5,000 NPCs packed into one
// section of 6,400 x 3,200 pixels, the camera over its middle.
void BM_CapacityLevelFrame(benchmark::State& state)
{
    std::unique_ptr<Session> s;
    if (!openSession(state, s))
        return;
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
    runFrames(state, *s);
}
// The GIF encoder on one core over frames of the demo level as it plays (the
// camera follows a player walking right), each third frame captured as the
// recorder does; goal: at least 25 frames a second.
void BM_GifEncodeDemoLevel(benchmark::State& state)
{
    std::unique_ptr<Session> s;
    if (!openSession(state, s))
        return;
    if (!OpenLevel(std::string(VELTRANE_PACK_DIR) + "/intro.lvlx"))
    {
        state.SkipWithError("the demo level did not load");
        return;
    }
    placePlayers();
    const int w = XRender::TargetW, h = XRender::TargetH;
    std::vector<std::vector<uint8_t>> frames;
    for (int i = 0; i < 3 * 48; i++)
    {
        Player[1].Location.X += 3;
        frame();
        if (i % 3 == 2)
        {
            frames.emplace_back(static_cast<size_t>(w * h * 4));
            s->render->setTargetTexture();
            s->render->getScreenPixelsRGBA(0, 0, w, h, frames.back().data());
        }
    }

    GIF_H::GifWriter writer;
    GIF_H::GifBegin(writer, w, h, 4);
    size_t i = 0;
    for (auto _ : state)
    {
        GIF_H::GifWriteFrame(writer, frames[i++ % frames.size()].data(), static_cast<uint32_t>(w),
                             static_cast<uint32_t>(h), 4);
        benchmark::DoNotOptimize(writer.buffer.data());
    }
    GIF_H::GifEnd(writer);
    state.counters["frames_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["goal_frames_per_s"] = 25;
}
const char* const c_benchEffect = R"(#version 100
precision mediump float;
varying vec2 v_fbcoord;
uniform sampler2D u_framebuffer;
uniform float u_clock;
void main()
{
    vec3 l_frame = texture2D(u_framebuffer, v_fbcoord + vec2(sin(v_fbcoord.y * 40.0 + u_clock) * 0.002, 0.0)).rgb;
    gl_FragColor = vec4(l_frame * vec3(0.9, 0.95, 1.0), 1.0);
}
)";

const char* const c_benchParticleVertex = R"(#version 100
uniform mat4 u_transform;
uniform float u_particle_z;
uniform vec2 u_camera_pos;
uniform float u_clock;
attribute float a_index;
attribute vec2 a_texcoord;
attribute vec2 a_position;
attribute float a_spawn_time;
attribute vec4 a_attribs;
varying vec2 v_texcoord;
varying vec4 v_color;
void main()
{
    float l_age = u_clock - a_spawn_time;
    vec2 l_pos = a_position + u_camera_pos + vec2(0.0, l_age * 20.0) + a_texcoord * 6.0;
    vec4 l_out = u_transform * vec4(l_pos, 0.0, 1.0);
    l_out.z = u_particle_z;
    gl_Position = l_out;
    v_texcoord = a_texcoord;
    v_color = vec4(a_attribs.rgb, 1.0 + a_index * 0.0);
}
)";

const char* const c_benchParticleFragment = R"(#version 100
precision mediump float;
varying vec2 v_texcoord;
varying vec4 v_color;
void main()
{
    gl_FragColor = v_color;
}
)";

std::string writeBenchFile(const std::string& name, const char* text)
{
    const std::string path = (std::filesystem::temp_directory_path() / name).string();
    std::ofstream(path) << text;
    return path;
}

GLProgramRef_t benchProgram(std::unique_ptr<StdPicture> p)
{
    LoadedGLProgram.push_back(std::move(p));
    return static_cast<GLProgramRef_t>(LoadedGLProgram.size() - 1);
}

// the script layer's drawing at plane 144 comes right before the section's
// lighting: the lights it adds are the frame's
void addBenchLights(int)
{
    for (int i = 0; i < 32; i++)
    {
        GLLight l;
        l.type = i % 4 == 3 ? GL_LIGHT_BOX : GL_LIGHT_POINT;
        l.color[0] = static_cast<uint8_t>(64 + i * 6);
        l.color[1] = 200;
        l.color[2] = static_cast<uint8_t>(255 - i * 6);
        l.radius = 120.0f;
        const float x = static_cast<float>(50 + (i % 8) * 100), y = static_cast<float>(75 + (i / 8) * 150);
        l.pos[0] = x, l.pos[1] = y, l.pos[2] = x + 40, l.pos[3] = y + 20;
        l.depth = static_cast<float>(RenderPlanes_t::startDepth(80));
        g_render->addLight(l);
    }
}

// arguments: target size, OpenGL, and the section's effect: 1 lit, 2 lit with ray shadows, 3 a frame-reading
// shader
void BM_EffectsLevelFrame(benchmark::State& state)
{
    std::unique_ptr<Session> s;
    if (!openSession(state, s))
        return;
    if (!OpenLevel(std::string(VELTRANE_PACK_DIR) + "/intro.lvlx"))
    {
        state.SkipWithError("the demo level did not load");
        return;
    }
    placePlayers();

    const std::string vert = writeBenchFile("veltrane-bench-particles.vert", c_benchParticleVertex);
    const std::string frag = writeBenchFile("veltrane-bench-particles.frag", c_benchParticleFragment);
    const std::string effect = writeBenchFile("veltrane-bench-effect.frag", c_benchEffect);
    for (GLProgramRef_t* layer : {&SectionParticlesBG[0], &SectionParticlesFG[0]})
    {
        std::unique_ptr<StdPicture> p(new StdPicture());
        AbstractRender_t::LoadPictureParticleSystem(*p, vert, frag, std::string());
        for (int i = 0; i < 256; i++)
            s->render->spawnParticle(*p, (i % 32) * 25.0, (i / 32) * 70.0,
                                     {static_cast<uint8_t>(i), 128, static_cast<uint8_t>(255 - i), 255});
        *layer = benchProgram(std::move(p));
    }

    const int64_t mode = state.range(3);
    if (mode == 3)
    {
        std::unique_ptr<StdPicture> p(new StdPicture());
        AbstractRender_t::LoadPictureShader(*p, effect);
        SectionEffect[0] = benchProgram(std::move(p));
    }
    else
    {
        SectionLighting[0].system_type = mode == 2 ? GL_LIGHTING_RAY_SHADOWS : GL_LIGHTING_NO_SHADOWS;
        SectionLighting[0].ambient[0] = SectionLighting[0].ambient[1] = SectionLighting[0].ambient[2] = 60;
        g_levelDrawHooks.veskRender = addBenchLights;
    }

    runFrames(state, *s);

    g_levelDrawHooks.veskRender = nullptr;
    ClearAllGLPrograms();
    GLLighting::resetSectionLighting();
    for (const std::string& f : {vert, frag, effect})
        std::filesystem::remove(f);
}
} // namespace

// arguments: the target's (and window's) width and height, and the session's kind
BENCHMARK(BM_DemoLevelFrame)
    ->Args({800, 600, c_softwareHeadless})
    ->Args({1280, 720, c_softwareHeadless})
    ->Args({800, 600, c_openGL})
    ->Args({1280, 720, c_openGL})
    ->Args({1280, 720, c_softwareWindow})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EffectsLevelFrame)
    ->Args({800, 600, 1, 1})
    ->Args({800, 600, 1, 2})
    ->Args({800, 600, 1, 3})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GifEncodeDemoLevel)->Args({800, 600, 0})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CapacityLevelFrame)
    ->Args({800, 600, 0})
    ->Args({1280, 720, 0})
    ->Args({800, 600, 1})
    ->Unit(benchmark::kMillisecond);
