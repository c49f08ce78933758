// Pictures as OpenGL textures, and reading back what was drawn.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include <SDL2/SDL.h>

#include "Logger/logger.h"
#include "core/opengl/render_gl.h"

namespace
{
// Gives the smallest power of two not below n: 5 gives 8, 64 stays 64, and 0 gives 1. The stop at
// 2^31 keeps the shift from wrapping to 0, which would loop forever.
uint32_t pow2Ceil(uint32_t n)
{
    uint32_t p = 1;
    while (p < n && p < (1u << 31))
        p <<= 1;
    return p;
}
} // namespace

// Frees the GL names and resets the picture's render data, but leaves m_textureBank alone, so
// clearAllTextures can call it while walking the bank.
void RenderGL::releasePicture(StdPicture& tx)
{
    // queued draws of the picture's program must not outlive it
    if ((tx.d.shaderProgram || tx.d.particleSystem) && m_drawQueued)
        flushDrawQueues();
    if (m_gContext)
    {
        if (tx.d.textureId)
            glDeleteTextures(1, &tx.d.textureId);
        if (tx.d.maskTextureId)
            glDeleteTextures(1, &tx.d.maskTextureId);
    }
    // Replacing the data also lets go of the program and the particle ring, which is why the flush
    // comes first. A lazily loaded picture keeps its StdPicture_Sub part, as it may be loaded
    // again.
    tx.d = StdPictureData();
    if (!tx.l.lazyLoaded)
        static_cast<StdPicture_Sub&>(tx) = StdPicture_Sub();
}

// Uploads either the image or its mask. minW and minH are the size of the other one, so both
// textures come out equally large and share texture coordinates: a 60x40 image with a 64x64 mask
// gives two 64x64 textures.
void RenderGL::loadTextureCommon(StdPicture& target, uint32_t w, uint32_t h, uint8_t* pixels, uint32_t pitch,
                                 uint32_t minW, uint32_t minH, bool mask)
{
    if (!m_gContext)
        return;

    // Old errors are drained first, so that the single glGetError after the upload speaks for this
    // texture alone.
    for (GLenum err = glGetError(); err != GL_NO_ERROR; err = glGetError())
        pLogWarning("Render GL: got GL error code %d prior to texture load", static_cast<int>(err));

    const GLenum format = m_has_bgra_textures ? GL_BGRA : GL_RGBA;
    target.d.format = format;
    target.d.components = 4;

    // a failed image upload leaves the picture undrawable, its mask included
    auto dropImage = [&target]()
    {
        if (target.d.maskTextureId)
            glDeleteTextures(1, &target.d.maskTextureId);
        target.d = StdPictureData();
    };

    uint32_t tw = std::max(w, minW), th = std::max(h, minH);
    if (!m_has_npot_textures)
    {
        tw = pow2Ceil(tw);
        th = pow2Ceil(th);
    }

    if (!pixels)
    {
        if (mask)
        {
            pLogWarning("Render GL: Couldn't find mask data");
            return;
        }
        pLogWarning("Render GL: Couldn't find texture data");
        dropImage();
        return;
    }

    const uint8_t* upload = pixels;
    std::unique_ptr<uint8_t[]> copy;
    // The caller's pixels go up directly only when rows have no gap, no height is added and the
    // driver takes BGRA. In other cases a copy is built; an RGBA driver always needs one for the
    // byte swap.
    if (!(tw * 4 == pitch && th == h && format == GL_BGRA))
    {
        const size_t bytes = size_t(tw) * th * 4;
        copy.reset(new (std::nothrow) uint8_t[bytes]);
        if (!copy)
        {
            pLogWarning("Render GL: Failed to allocate padded texture memory");
            if (!mask)
                dropImage();
            return;
        }

        // padding: white for a mask (lets the frame through), clear for an image
        std::memset(copy.get(), mask ? 255 : 0, bytes);
        for (uint32_t y = 0; y < h; y++)
        {
            // Source rows are pitch bytes apart and copied rows tw * 4, so the picture sits in the
            // first w columns and h rows, with the padding after them.
            const uint8_t* src = pixels + size_t(y) * pitch;
            uint8_t* dst = copy.get() + size_t(y) * tw * 4;
            if (format == GL_BGRA)
                std::memcpy(dst, src, size_t(w) * 4);
            else
            {
                for (uint32_t x = 0; x < w; x++)
                {
                    // Bytes 0 and 2 trade places, turning BGRA into RGBA; green and alpha stay
                    // where they are.
                    dst[x * 4 + 0] = src[x * 4 + 2];
                    dst[x * 4 + 1] = src[x * 4 + 1];
                    dst[x * 4 + 2] = src[x * 4 + 0];
                    dst[x * 4 + 3] = src[x * 4 + 3];
                }
            }
        }
        upload = copy.get();
    }

    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, textureWrap());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, textureWrap());
    // No mipmaps are uploaded, and GL's default minifying filter would need them: without this
    // line the texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // ES wants the internal format to equal the pixel format, while desktop GL converts from BGRA
    // to RGBA by itself.
    const GLint internal = m_gl_profile == GLCaps::PROFILE_ES ? static_cast<GLint>(format) : GL_RGBA;
    glTexImage2D(GL_TEXTURE_2D, 0, internal, static_cast<GLsizei>(tw), static_cast<GLsizei>(th), 0, format,
                 GL_UNSIGNED_BYTE, upload);
    glBindTexture(GL_TEXTURE_2D, 0);

    const GLenum err = glGetError();
    if (mask)
    {
        // A failed mask costs only the mask: the image stays loaded and drawable, unlike a failed
        // image, which takes its mask along.
        if (err != GL_NO_ERROR || !texture)
        {
            if (texture)
                glDeleteTextures(1, &texture);
            pLogWarning("Render GL: Couldn't load mask data (GL error code %d)", static_cast<int>(err));
            return;
        }
        target.d.maskTextureId = texture;
    }
    else
    {
        if (err != GL_NO_ERROR || !texture)
        {
            if (texture)
                glDeleteTextures(1, &texture);
            pLogWarning("Render GL: Couldn't load texture data (GL error code %d)", static_cast<int>(err));
            dropImage();
            return;
        }
        // The scales turn picture units into texture coordinates. For a picture 100 wide stored as
        // 50 pixels in a 64-wide texture, wScale is 50 / 100 / 64 = 0.0078125, so x = 100 lands on
        // 0.78125, which is 50 / 64, just before the padding. A picture size of 0 falls back to
        // the pixel size, avoiding a division by zero.
        const float lw = target.w > 0 ? static_cast<float>(target.w) : static_cast<float>(w);
        const float lh = target.h > 0 ? static_cast<float>(target.h) : static_cast<float>(h);
        target.d.wScale = (static_cast<float>(w) / lw) / static_cast<float>(tw);
        target.d.hScale = (static_cast<float>(h) / lh) / static_cast<float>(th);
        target.d.textureId = texture;
        target.inited = true;
        target.d.alphaBands.clear();
        // The bands are found only when one pixel is one picture unit; otherwise they stay empty.
        if (static_cast<int64_t>(w) == target.w && static_cast<int64_t>(h) == target.h)
            target.d.alphaBands = findAlphaBands(pixels, w, h, pitch);
        // One alpha below 255 settles it and ends both loops. The caller's pixels are scanned, so
        // transparent padding does not count.
        target.d.opaque = true;
        for (uint32_t y = 0; y < h && target.d.opaque; y++)
        {
            const uint8_t* row = pixels + size_t(y) * pitch;
            for (uint32_t x = 0; x < w; x++)
            {
                if (row[x * 4 + 3] != 255)
                {
                    target.d.opaque = false;
                    break;
                }
            }
        }
    }

    // Reached only after a successful upload. The bank is a set, so an image followed by its mask
    // is still listed once.
    m_textureBank.insert(&target);
}

bool RenderGL::loadTextureInternal(StdPicture& target, uint32_t width, uint32_t height, uint8_t* RGBApixels,
                                   uint32_t pitch, uint32_t mask_width, uint32_t mask_height)
{
    loadTextureCommon(target, width, height, RGBApixels, pitch, mask_width, mask_height, false);
    return target.d.textureId != 0;
}

void RenderGL::loadTextureMask(StdPicture& target, uint32_t mask_width, uint32_t mask_height,
                               uint8_t* RGBApixels, uint32_t pitch, uint32_t image_width,
                               uint32_t image_height)
{
    loadTextureCommon(target, mask_width, mask_height, RGBApixels, pitch, image_width, image_height, true);
}

// Masks can be drawn in two ways, by logic operations or by the bitmask program, and either one is
// enough.
bool RenderGL::textureMaskSupported()
{
    return m_use_logicop || (m_use_shaders && m_bitmask_program.inited());
}

void RenderGL::unloadTexture(StdPicture& tx)
{
    // queued draws may name the picture: they are drawn while it still has its texture
    if (m_drawQueued)
        flushDrawQueues();
    // Composed fills are looked up by this picture's address, so they must go with it. They go
    // after the flush, as queued draws may still use their textures.
    dropTiled(&tx);
    m_textureBank.erase(&tx);
    releasePicture(tx);
}

void RenderGL::unloadGifTextures()
{
    // unloadTexture erases from m_textureBank, which would invalidate an iterator over it; hence
    // the walk over a copy.
    const std::set<StdPicture*> bank = m_textureBank;
    for (StdPicture* p : bank)
    {
        if (p->l.rawMask.byteCount > 0)
            unloadTexture(*p);
    }
}

void RenderGL::clearAllTextures()
{
    clearDrawQueues();
    dropTiled(nullptr);
    // Walking the bank itself works here, unlike in unloadGifTextures, because releasePicture
    // erases nothing from it. It is emptied in one go afterwards.
    for (StdPicture* p : m_textureBank)
        releasePicture(*p);
    m_textureBank.clear();
}

// Counts four bytes for each pixel of the picture's own size, not of the padded texture.
size_t RenderGL::getPixelDataSize(const StdPicture& tx)
{
    if (!tx.d.textureId || tx.w <= 0 || tx.h <= 0)
        return 0;
    return size_t(tx.w) * size_t(tx.h) * 4;
}

void RenderGL::getPixelData(const StdPicture&, uint8_t*)
{
    // textures are not read back
}

void RenderGL::getScreenPixelsRGBA(int x, int y, int w, int h, uint8_t* pixels)
{
    if (!m_gContext || w <= 0 || h <= 0 || !pixels)
        return;

    // what was queued belongs to the picture being read
    flushDrawQueues();

    if (m_has_fbo && m_buffer_fb[BUFFER_GAME] && m_buffer_texture[BUFFER_GAME])
    {
        // The current framebuffer is remembered and bound again after the read, so a call in
        // mid-frame does not redirect later drawing.
        GLint bound = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
        glBindFramebuffer(GL_FRAMEBUFFER, m_buffer_fb[BUFFER_GAME]);
        const float s = m_render_scale_factor;
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glReadPixels(static_cast<GLint>(x * s), static_cast<GLint>(y * s), static_cast<GLsizei>(w * s),
                     static_cast<GLsizei>(h * s), GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
        return;
    }

    // straight from the window: the letter-boxed pixels, brought back to target size
    int wx = 0, wy = 0;
    mapFromScreen(x, y, &wx, &wy);
    // glReadPixels counts framebuffer pixels, which on a high-density display are more than window
    // units.
    wx = static_cast<int>(static_cast<float>(wx) * m_hidpi_x);
    wy = static_cast<int>(static_cast<float>(wy) * m_hidpi_y);
    // The size of the area as it appears in the window: w = 400 of an 800-wide target shown 1600
    // wide gives sw = 800.
    const int sw = w * m_phys_w / XRender::TargetW, sh = h * m_phys_h / XRender::TargetH;
    if (sw <= 0 || sh <= 0)
        return;

    int dw = 0, dh = 0;
    getRenderSize(&dw, &dh);
    std::vector<uint8_t> tmp;
    try
    {
        tmp.resize(size_t(sw) * size_t(sh) * 4);
    }
    catch (const std::bad_alloc&)
    {
        return;
    }
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // GL counts rows from the bottom, so the area's lower edge is passed: with dh = 600, wy = 100
    // and sh = 200 the read starts at 300.
    glReadPixels(wx, dh - wy - sh, sw, sh, GL_RGBA, GL_UNSIGNED_BYTE, tmp.data());

    for (int i = 0; i < h; i++)
    {
        // Turns the rows top first and picks the nearest one. With sh = 200 and h = 100, i = 0
        // takes row 199 and i = 99 takes row 1.
        const int row = sh - i * sh / h - 1;
        for (int j = 0; j < w; j++)
        {
            const int col = j * sw / w;
            std::memcpy(pixels + (size_t(i) * w + j) * 4, tmp.data() + (size_t(row) * sw + col) * 4, 4);
        }
    }
}

void RenderGL::getScreenPixels(int x, int y, int w, int h, uint8_t* pixels)
{
    if (w <= 0 || h <= 0 || !pixels)
        return;
    std::vector<uint8_t> rgba;
    try
    {
        rgba.resize(size_t(w) * size_t(h) * 4);
    }
    catch (const std::bad_alloc&)
    {
        return;
    }
    // The buffer starts out zeroed, so a read that returns early gives black pixels.
    getScreenPixelsRGBA(x, y, w, h, rgba.data());
    // Drops the alpha and packs the output without row padding: pixel 5 moves from byte 20 to byte
    // 15.
    for (size_t i = 0, n = size_t(w) * size_t(h); i < n; i++)
        std::memcpy(pixels + i * 3, rgba.data() + i * 4, 3);
}
