#include "core/picture.h"

#include "core/render.h"

GLObjectDeleters_t g_glObjectDeleters;

const unsigned char blank_gif[43] = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80,
                                     0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x21, 0xF9, 0x04,
                                     0x01, 0x00, 0x00, 0x00, 0x00, 0x2C, 0x00, 0x00, 0x00, 0x00, 0x01,
                                     0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3B};

static void releaseTexture(StdPicture& p)
{
    // Only the renderer that made a texture can free it; without one the
    // handle is dropped (the renderer is gone and took its textures along).
    if (p.d.hasTexture())
    {
        if (g_render)
            g_render->unloadTexture(p);
        else
            p.d = StdPictureData();
    }
}

StdPicture::~StdPicture()
{
    releaseTexture(*this);
}

void StdPicture::reset()
{
    releaseTexture(*this);
    static_cast<StdPicture_Sub&>(*this) = StdPicture_Sub();
}
