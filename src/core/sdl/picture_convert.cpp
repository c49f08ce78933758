#include "core/sdl/picture_convert.h"

#include <cstring>

#include "core/render.h"

namespace
{
// How one pixel of a blue-first picture (alpha, red, green, blue from the
// high byte down) becomes one of the format.
enum class Move
{
    None,     // the general conversion
    Copy,     // the same layout
    Swap,     // red and blue trade places
    Drop,     // no alpha: its byte becomes 0
    SwapDrop, // both
};

Move moveFor(uint32_t format)
{
    switch (format)
    {
    case SDL_PIXELFORMAT_ARGB8888:
        return Move::Copy;
    case SDL_PIXELFORMAT_ABGR8888:
        return Move::Swap;
    case SDL_PIXELFORMAT_RGB888:
        return Move::Drop;
    case SDL_PIXELFORMAT_BGR888:
        return Move::SwapDrop;
    default:
        return Move::None;
    }
}

template <class F> void eachPixel(const SDL_Surface* from, SDL_Surface* to, F f)
{
    const size_t w = static_cast<size_t>(from->w);
    for (int y = 0; y < from->h; y++)
    {
        const uint8_t* src =
            static_cast<const uint8_t*>(from->pixels) + static_cast<ptrdiff_t>(y) * from->pitch;
        uint8_t* dst = static_cast<uint8_t*>(to->pixels) + static_cast<ptrdiff_t>(y) * to->pitch;
        for (size_t x = 0; x < w; x++)
        {
            uint32_t v;
            std::memcpy(&v, src + 4 * x, 4);
            v = f(v);
            std::memcpy(dst + 4 * x, &v, 4);
        }
    }
}

uint32_t swapRedBlue(uint32_t v)
{
    return (v & 0xFF00FF00u) | ((v >> 16) & 0xFFu) | ((v & 0xFFu) << 16);
}
} // namespace

SDL_Surface* copyInFormat(SDL_Surface* surface, uint32_t format)
{
    // The library's general conversion takes several times as long for these
    // plain moves of bytes, and the start-up's pictures are tens of megabytes.
    const Move move = moveFor(format);
    if (move == Move::None || XRender::g_plainDrawing || !surface ||
        surface->format->format != SDL_PIXELFORMAT_ARGB8888 || SDL_MUSTLOCK(surface))
        return SDL_ConvertSurfaceFormat(surface, format, 0);

    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, format);
    if (!out)
        return nullptr;
    switch (move)
    {
    case Move::Copy:
        for (int y = 0; y < surface->h; y++)
            std::memcpy(static_cast<uint8_t*>(out->pixels) + static_cast<ptrdiff_t>(y) * out->pitch,
                        static_cast<const uint8_t*>(surface->pixels) +
                            static_cast<ptrdiff_t>(y) * surface->pitch,
                        static_cast<size_t>(surface->w) * 4);
        break;
    case Move::Swap:
        eachPixel(surface, out, swapRedBlue);
        break;
    case Move::Drop:
        eachPixel(surface, out, [](uint32_t v) { return v & 0x00FFFFFFu; });
        break;
    case Move::SwapDrop:
        eachPixel(surface, out, [](uint32_t v) { return swapRedBlue(v) & 0x00FFFFFFu; });
        break;
    case Move::None:
        break;
    }
    return out;
}
