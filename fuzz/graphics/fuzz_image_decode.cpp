// The header probe and every decoder (through the image library, from
// memory), with the mask operations on what decodes.
#include <cstddef>
#include <cstdint>

#include <FreeImage.h>
#include <SDL2/SDL_rwops.h>

#include "Graphics/graphics_funcs.h"
#include "Graphics/image_size.h"

#include "fuzz_reached.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool inited = []
    {
        GraphicsHelps::initFreeImage();
        return true;
    }();
    (void)inited;

    uint32_t w = 0, h = 0;
    int err = 0;
    if (size > 0)
        Qel_ImageInfo::getImageSizeRW(SDL_RWFromConstMem(data, static_cast<int>(size)), &w, &h, &err);

    Files::Data raw;
    raw.init_from_mem(data, size);
    FIBITMAP* img = GraphicsHelps::loadImage(raw);
    if (img)
        FuzzReached::mark();
    // the pixel operations walk every pixel: on a large image they only cost time
    if (img && uint64_t(FreeImage_GetWidth(img)) * FreeImage_GetHeight(img) <= (1u << 16))
    {
        FIBITMAP* mask = GraphicsHelps::loadMask(raw, true);
        GraphicsHelps::validateBitmaskRequired(img, mask);
        GraphicsHelps::mergeWithMask(img, mask);
        GraphicsHelps::validateFor2xScaleDown(img);
        GraphicsHelps::closeImage(GraphicsHelps::fast2xScaleDown(img));
        GraphicsHelps::closeImage(mask);
    }
    GraphicsHelps::closeImage(img);

    // the QOI reader on its own, whatever the bytes claim to be
    FIMEMORY* mem = FreeImage_OpenMemory(const_cast<BYTE*>(data), static_cast<DWORD>(size));
    if (mem && size >= 14 && size < (1u << 20))
    {
        // the header's size is checked first, as the loader does
        uint32_t qw = 0, qh = 0;
        if (Qel_ImageInfo::getImageSizeRW(SDL_RWFromConstMem(data, static_cast<int>(size)), &qw, &qh) &&
            GraphicsHelps::imageSizeAllowed(qw, qh))
        {
            FIBITMAP* q =
                FreeImage_LoadFromMemory(static_cast<FREE_IMAGE_FORMAT>(GraphicsHelps::qoiFormat()), mem);
            if (q)
                FreeImage_Unload(q);
        }
    }
    if (mem)
        FreeImage_CloseMemory(mem);
    return 0;
}
