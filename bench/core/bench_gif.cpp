// The GIF recorder's two costs at 800x600: what a capture takes the main
// thread (processRecorder on the SDL renderer in software mode, every call a
// capture, the encoder running), and how many frames a second the encoder
// writes on one core, here on noise (every pixel changes, the worst case);
// bench_level_frame has the demo level's frames. Goals: at most 1 ms a
// capture, at least 25 frames a second, and no allocation per encoded frame
// once the first is written.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include "AppPath/app_path.h"
#include "config/config.h"
#include "core/gif_encoder.h"
#include "core/gif_recorder.h"
#include "core/sdl/render_sdl.h"
#include "support/alloc_counter.h"

namespace
{

constexpr int c_w = 800, c_h = 600;

std::vector<uint8_t> noise(uint32_t seed)
{
    std::vector<uint8_t> f(static_cast<size_t>(c_w * c_h * 4));
    for (size_t i = 0; i < f.size(); i++)
    {
        seed = seed * 1664525u + 1013904223u;
        f[i] = static_cast<uint8_t>(seed >> 24);
    }
    return f;
}

void BM_GifEncodeNoise(benchmark::State& state)
{
    const std::vector<uint8_t> frames[2] = {noise(1), noise(2)};
    GIF_H::GifWriter writer;
    GIF_H::GifBegin(writer, c_w, c_h, 4);
    // the first frame sets up the encoder's work space
    GIF_H::GifWriteFrame(writer, frames[1].data(), c_w, c_h, 4);
    size_t i = 0;
    const uint64_t before = bench::allocationCount();
    for (auto _ : state)
    {
        GIF_H::GifWriteFrame(writer, frames[i++ % 2].data(), c_w, c_h, 4);
        benchmark::DoNotOptimize(writer.buffer.data());
    }
    const uint64_t allocs = bench::allocationCount() - before;
    GIF_H::GifEnd(writer);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
    state.counters["frames_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["goal_frames_per_s"] = 25;
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocs) / static_cast<double>(state.iterations());
    state.counters["goal_allocs_per_frame"] = 0;
}
BENCHMARK(BM_GifEncodeNoise)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GifCaptureOnTheMainThread(benchmark::State& state)
{
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    {
        state.SkipWithError(SDL_GetError());
        return;
    }
    XRender::TargetW = c_w;
    XRender::TargetH = c_h;
    g_config.render = Config_t::RENDER_SOFTWARE;
    SDL_Window* window = SDL_CreateWindow("bench", 0, 0, c_w, c_h, SDL_WINDOW_HIDDEN);
    RenderSDL render;
    g_render = &render;
    char folder[] = "/tmp/veltrane-bench-gif-XXXXXX";
    if (!window || !render.initRender(window) || !mkdtemp(folder))
    {
        state.SkipWithError("no renderer");
        return;
    }
    AppPathManager::setUserDirectory(folder);
    AppPathManager::initAppPath();

    AbstractRender_t::toggleGifRecorder();
    GifRecorder& g = *AbstractRender_t::m_gif;
    // every call captures: the worst case of a frame
    g.framePeriodNs = 40000000;
    for (auto _ : state)
    {
        state.PauseTiming();
        render.setTargetTexture();
        render.renderRect(0, 0, c_w, c_h, QzColor(20, 90, 200), true);
        render.setTargetScreen();
        state.ResumeTiming();
        AbstractRender_t::processRecorder();
    }
    g.framePeriodNs = 15600015;
    AbstractRender_t::toggleGifRecorder();
    render.close(); // waits for the encoder
    state.counters["goal_ms"] = 1.0;

    g_render = nullptr;
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}
BENCHMARK(BM_GifCaptureOnTheMainThread)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(200);

} // namespace
