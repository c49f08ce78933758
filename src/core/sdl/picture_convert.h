#pragma once
// The pixels of a decoded picture in the byte order a texture of the SDL
// renderer keeps.

#include <cstdint>

#include <SDL2/SDL_surface.h>

/*!
 * A new surface holding `surface`'s pixels in `format`, or null. Blue-first
 * 32-bit pictures (what the image decoding gives) going to a 32-bit format
 * of the same channels are copied with their bytes moved in place; every
 * other pair, and every picture while XRender::g_plainDrawing is set, goes
 * through the library's general conversion, which gives the same bytes.
 */
SDL_Surface* copyInFormat(SDL_Surface* surface, uint32_t format);
