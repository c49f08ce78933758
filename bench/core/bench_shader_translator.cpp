// The shader translator over glslang and SPIRV-Cross. The translation of the
// largest built-in source (the light pass's fragment shader; goal: under
// 20 ms), of every built-in source, and the first translation of a run (the
// library then builds its tables of the language's built-ins). Then the
// renderer's start-up on the display VELTRANE_GL_DISPLAY (or DISPLAY; Xvfb
// with Mesa's software GL), whose driver takes the ES sources as they are:
// without a translator, with it installed (goal: the same, as nothing needs
// translating; what it adds is BM_TranslatorStartAndStop), and with every
// source translated.

#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "config/config.h"
#include "core/opengl/gl_shader_sources.h"
#include "core/opengl/gl_shader_translator.h"
#include "core/opengl/glsl_translator/glsl_translator.h"
#include "core/opengl/render_gl.h"
#include "core/render.h"

namespace
{
struct Source
{
    const char* text;
    GLenum type;
};

const std::vector<Source>& builtinSources()
{
    using namespace GLShaders;
    static const std::vector<Source> list = {
        {standard_vertex, GL_VERTEX_SHADER},
        {advanced_vertex_es2, GL_VERTEX_SHADER},
        {advanced_vertex_es3, GL_VERTEX_SHADER},
        {standard_fragment, GL_FRAGMENT_SHADER},
        {notint_fragment, GL_FRAGMENT_SHADER},
        {rect_filled_fragment, GL_FRAGMENT_SHADER},
        {rect_unfilled_fragment, GL_FRAGMENT_SHADER},
        {circle_fragment, GL_FRAGMENT_SHADER},
        {circle_hole_fragment, GL_FRAGMENT_SHADER},
        {bitmask_fragment_es3, GL_FRAGMENT_SHADER},
        {bitmask_fragment_es2, GL_FRAGMENT_SHADER},
        {distance_field_1_fragment, GL_FRAGMENT_SHADER},
        {distance_field_2_fragment, GL_FRAGMENT_SHADER},
        {lighting_calc_fragment, GL_FRAGMENT_SHADER},
        {lighting_apply_fragment, GL_FRAGMENT_SHADER},
    };
    return list;
}

const Source& largestSource()
{
    const Source* largest = &builtinSources().front();
    for (const Source& s : builtinSources())
    {
        if (std::strlen(s.text) > std::strlen(largest->text))
            largest = &s;
    }
    return *largest;
}

//! The translator, started once for the run, translating to GLSL `version`.
ShaderTranslatorLibrary* translator(benchmark::State& state, int version)
{
    static ShaderTranslatorLibrary* const s_lib = []
    {
        ShaderTranslatorLibrary* l = desktopGlslTranslator();
        return l && l->initialize() ? l : nullptr;
    }();
    if (!s_lib || !s_lib->constructCompilers(version))
    {
        state.SkipWithError("built without glslang or SPIRV-Cross");
        return nullptr;
    }
    return s_lib;
}

void BM_TranslateLargestBuiltinShader(benchmark::State& state)
{
    ShaderTranslatorLibrary* lib = translator(state, static_cast<int>(state.range(0)));
    if (!lib)
        return;
    const Source& s = largestSource();
    std::string code, log;
    if (!lib->compile(s.type, s.text, code, log))
    {
        state.SkipWithError(log.c_str());
        return;
    }
    for (auto _ : state)
    {
        lib->compile(s.type, s.text, code, log);
        benchmark::DoNotOptimize(code.data());
    }
    state.counters["source_bytes"] = static_cast<double>(std::strlen(s.text));
    state.counters["goal_ms"] = 20;
}
BENCHMARK(BM_TranslateLargestBuiltinShader)->Arg(330)->Arg(450)->Arg(150)->Unit(benchmark::kMillisecond);

void BM_TranslateEveryBuiltinSource(benchmark::State& state)
{
    ShaderTranslatorLibrary* lib = translator(state, 330);
    if (!lib)
        return;
    std::string code, log;
    for (auto _ : state)
    {
        for (const Source& s : builtinSources())
        {
            lib->compile(s.type, s.text, code, log);
            benchmark::DoNotOptimize(code.data());
        }
    }
    state.counters["sources"] = static_cast<double>(builtinSources().size());
}
BENCHMARK(BM_TranslateEveryBuiltinSource)->Unit(benchmark::kMillisecond);

// The library started and stopped around one translation: its tables of
// built-ins are made again each time, as at the first program of a run.
void BM_FirstTranslationOfARun(benchmark::State& state)
{
    ShaderTranslatorLibrary* lib = desktopGlslTranslator();
    if (!lib)
    {
        state.SkipWithError("built without glslang or SPIRV-Cross");
        return;
    }
    const Source& s = largestSource();
    std::string code, log;
    for (auto _ : state)
    {
        lib->initialize();
        lib->constructCompilers(330);
        lib->compile(s.type, s.text, code, log);
        benchmark::DoNotOptimize(code.data());
        lib->destructCompilers();
        lib->finalize();
    }
}
BENCHMARK(BM_FirstTranslationOfARun)->Unit(benchmark::kMillisecond);

// What the renderer's start-up adds when the translator is installed and
// nothing needs it: starting it for the context's version, and stopping it.
void BM_TranslatorStartAndStop(benchmark::State& state)
{
    if (!desktopGlslTranslator())
    {
        state.SkipWithError("built without glslang or SPIRV-Cross");
        return;
    }
    QuenzaShaderTranslator::useLibrary(desktopGlslTranslator());
    for (auto _ : state)
    {
        QuenzaShaderTranslator::EnsureInit();
        QuenzaShaderTranslator::SetOpenGLVersion(4, 5);
        benchmark::DoNotOptimize(QuenzaShaderTranslator::Inited());
        QuenzaShaderTranslator::EnsureQuit();
    }
    QuenzaShaderTranslator::useLibrary(nullptr);
}
BENCHMARK(BM_TranslatorStartAndStop)->Unit(benchmark::kMicrosecond);

enum StartUp
{
    NO_TRANSLATOR = 0,
    TRANSLATOR_INSTALLED = 1,
    ALL_TRANSLATED = 2,
};

// initRender and close on one window: the context, the built-in programs and
// the buffers, as the program starts.
void BM_RendererStartUp(benchmark::State& state)
{
    const char* d = std::getenv("VELTRANE_GL_DISPLAY");
    if (!d || !*d)
        d = std::getenv("DISPLAY");
    if (!d || !*d)
    {
        state.SkipWithError("no GL display (VELTRANE_GL_DISPLAY or DISPLAY)");
        return;
    }
    const StartUp mode = static_cast<StartUp>(state.range(0));
    if (mode != NO_TRANSLATOR && !desktopGlslTranslator())
    {
        state.SkipWithError("built without glslang or SPIRV-Cross");
        return;
    }
    setenv("DISPLAY", d, 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    {
        state.SkipWithError(SDL_GetError());
        return;
    }
    XRender::TargetW = 800;
    XRender::TargetH = 600;
    g_config.render = Config_t::RENDER_OPENGL;
    g_config.vsync = false;
    SDL_Window* window = SDL_CreateWindow("bench", 0, 0, 800, 600, SDL_WINDOW_OPENGL);
    QuenzaShaderTranslator::useLibrary(mode == NO_TRANSLATOR ? nullptr : desktopGlslTranslator());
    GLProgramObject::s_force_translation(mode == ALL_TRANSLATED);

    bool ok = window != nullptr;
    for (auto _ : state)
    {
        if (!ok)
            break;
        RenderGL render;
        g_render = &render;
        ok = render.initRender(window);
        render.close();
        g_render = nullptr;
    }
    if (!ok)
        state.SkipWithError("the renderer did not start");

    GLProgramObject::s_force_translation(false);
    QuenzaShaderTranslator::useLibrary(nullptr);
    if (window)
        SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
BENCHMARK(BM_RendererStartUp)
    ->ArgName("translator")
    ->Arg(NO_TRANSLATOR)
    ->Arg(TRANSLATOR_INSTALLED)
    ->Arg(ALL_TRANSLATED)
    ->Unit(benchmark::kMillisecond);
} // namespace
