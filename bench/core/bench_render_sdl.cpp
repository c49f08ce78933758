// One frame of 5,000 textured 32x32 draws queued and presented by the SDL
// renderer in software mode at 800x600 (dummy video driver).
#include <cstdlib>
#include <vector>

#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include "config/config.h"
#include "core/sdl/render_sdl.h"

static void BM_SdlSoftwareFrame5000Sprites(benchmark::State& state)
{
    // The last argument 0 keeps a driver already named in the environment. It must be set before
    // SDL starts its video part.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    {
        state.SkipWithError(SDL_GetError());
        return;
    }

    XRender::TargetW = 800;
    XRender::TargetH = 600;
    g_config.render = Config_t::RENDER_SOFTWARE;
    SDL_Window* window = SDL_CreateWindow("bench", 0, 0, 800, 600, SDL_WINDOW_HIDDEN);
    RenderSDL render;
    g_render = &render;
    if (!window || !render.initRender(window))
    {
        state.SkipWithError("no renderer");
        return;
    }

    StdPicture sprite;
    // Four 32x32 pictures stacked in one texture; (i % 4) * 32 below picks the row at 0, 32, 64 or
    // 96.
    sprite.w = 32;
    sprite.h = 128;
    std::vector<uint32_t> pixels(32 * 128);
    // Pixels 0, 7, 14 and so on are zero; the others get a top byte of 0xFF whatever the product
    // gives.
    for (size_t i = 0; i < pixels.size(); i++)
        pixels[i] = (i % 7 == 0) ? 0x00000000u : 0xFF000000u | static_cast<uint32_t>(i * 2654435761u >> 8);
    render.loadTextureInternal(sprite, 32, 128, reinterpret_cast<uint8_t*>(pixels.data()), 32 * 4, 0, 0);

    for (auto _ : state)
    {
        render.setTargetTexture();
        render.clearBuffer();
        render.resetViewport();
        for (int i = 0; i < 5000; i++)
        {
            // Neighbouring draws go to different planes: 0, 16, 32, 48, 64, then 0 again.
            render.setDrawPlane(static_cast<uint8_t>(i % 5 * 16));
            // Every sprite fits the target: x is at most 767, and 767 + 32 = 799; y is at most
            // 567, ending at 599.
            g_render->renderTexture((i * 37) % 768, (i * 53) % 568, 32, 32, sprite, 0, (i % 4) * 32);
        }
        render.repaint();
    }
    state.SetItemsProcessed(state.iterations() * 5000);

    // Closed while its window still exists.
    render.close();
    g_render = nullptr;
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
BENCHMARK(BM_SdlSoftwareFrame5000Sprites)->Unit(benchmark::kMillisecond);
