// Where the OpenGL renderer draws: the target's letter-box in the window,
// viewports and their offsets as GL viewports and projections, and the
// choice between the game buffer and the window.
#include <SDL2/SDL.h>

#include "Logger/logger.h"
#include "config/config.h"
#include "core/opengl/render_gl.h"
#include "core/render_scale.h"

// Reports the drawing size in pixels, which on a high-density display can exceed the window size
// in screen units. Before there is a window and a context it answers 800 x 600, and a drawable
// size that is not positive is replaced by the window size. Either pointer may be null.
void RenderGL::getRenderSize(int* w, int* h)
{
    int ow = 800, oh = 600;
    if (!m_window || !m_gContext)
        pLogDebug("Render GL: getRenderSize called prior to GL initialization, returning 800 x 600");
    else
    {
        SDL_GL_GetDrawableSize(m_window, &ow, &oh);
        if (ow <= 0 || oh <= 0)
        {
            pLogWarning("Render GL: SDL_GL_GetDrawableSize returned <= 0 (%d x %d)", ow, oh);
            SDL_GetWindowSize(m_window, &ow, &oh);
        }
    }
    if (w)
        *w = ow;
    if (h)
        *h = oh;
}

void RenderGL::updateViewport()
{
    if (!m_gContext)
        return;

    // Queued draws belong to the old letter-box and viewport, so they must go out before any of
    // these values change.
    flushDrawQueues();

    int dw = 0, dh = 0, ww = 0, wh = 0;
    getRenderSize(&dw, &dh);
    SDL_GetWindowSize(m_window, &ww, &wh);
    if (ww < 1 || wh < 1)
        ww = dw, wh = dh;
    // Drawable pixels per window unit, which mapToScreen and mapFromScreen use: a 1600 pixel
    // drawable in an 800 unit window gives 2.
    m_hidpi_x = static_cast<float>(dw) / static_cast<float>(ww);
    m_hidpi_y = static_cast<float>(dh) / static_cast<float>(wh);

    const int32_t mode = g_config.scale_mode;
    const float scale = XRender::windowScaleFor(dw, dh, XRender::TargetW, XRender::TargetH, mode);

    m_phys_w = static_cast<int>(XRender::TargetW * scale);
    m_phys_h = static_cast<int>(XRender::TargetH * scale);
    pLogDebug("Window resolution is %d x %d; physical draw screen is %d x %d", dw, dh, m_phys_w, m_phys_h);
    // Centres the letter-box. With a target of 800 x 600, a scale of 1.5 and a 1920 x 1080
    // drawable, it is 1200 x 900 at x = 960 - 600 = 360 and y = 540 - 450 = 90.
    m_phys_x = dw / 2 - m_phys_w / 2;
    m_phys_y = dh / 2 - m_phys_h / 2;

    // This returns early when the viewport already spans the target, so it can't be relied on to
    // apply the new letter-box.
    resetViewport();
    // without a game buffer the viewport lies in the window: the letter-box moved it
    applyViewport();

    const bool sizeChanged = XRender::TargetW != ScaleWidth || XRender::TargetH != ScaleHeight;
    if (!sizeChanged && mode == m_current_scale_mode)
    {
        SDL_GL_SetSwapInterval(g_config.vsync ? 1 : 0);
        return;
    }

    if (sizeChanged)
    {
        // a recording keeps the size it started with
        if (recordInProcess() && !recordStopping())
            toggleGifRecorder();
        initFramebuffers();
        ScaleWidth = XRender::TargetW;
        ScaleHeight = XRender::TargetH;
        // the new buffers start at the viewport of the new size
        applyViewport();
    }

    // Below half size, nearest sampling would skip more than every other texel, so the buffer is
    // then filtered linearly whatever the mode. This follows initFramebuffers so that a newly made
    // texture gets its filter too.
    m_linear_present = mode == -1 || scale < 0.5f;
    if (m_buffer_texture[BUFFER_GAME])
    {
        const GLint filter = m_linear_present ? GL_LINEAR : GL_NEAREST;
        glBindTexture(GL_TEXTURE_2D, m_buffer_texture[BUFFER_GAME]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glBindTexture(GL_TEXTURE_2D, 0);
    }

    m_current_scale_mode = mode;
    SDL_GL_SetSwapInterval(g_config.vsync ? 1 : 0);
}

// Clips a rectangle to the target, keeping its right and bottom edges when the left or top is cut:
// x = -50, w = 200 becomes x = 0, w = 150. A rectangle wholly outside ends with a size of zero or
// less, which the caller has to handle.
void RenderGL::s_normalize_coords(RectSizeI& r) const
{
    if (r.x < 0)
    {
        r.w += r.x;
        r.x = 0;
    }
    if (r.y < 0)
    {
        r.h += r.y;
        r.y = 0;
    }
    if (r.x + r.w > XRender::TargetW)
        r.w = XRender::TargetW - r.x;
    if (r.y + r.h > XRender::TargetH)
        r.h = XRender::TargetH - r.y;
}

// Returns to the full target but leaves the viewport offset as it is.
void RenderGL::resetViewport()
{
    if (m_viewport_x == 0 && m_viewport_y == 0 && m_viewport_w == XRender::TargetW &&
        m_viewport_h == XRender::TargetH)
        return;
    flushDrawQueues();
    m_viewport_x = 0;
    m_viewport_y = 0;
    m_viewport_w = XRender::TargetW;
    m_viewport_h = XRender::TargetH;
    applyViewport();
}

// The rectangle is in target coordinates and is stored unclipped; applyViewport clips a copy. An
// unchanged rectangle returns early, which spares a flush that would break up the batch.
void RenderGL::setViewport(int x, int y, int w, int h)
{
    if (m_viewport_x == x && m_viewport_y == y && m_viewport_w == w && m_viewport_h == h)
        return;
    flushDrawQueues();
    m_viewport_x = x;
    m_viewport_y = y;
    m_viewport_w = w;
    m_viewport_h = h;
    applyViewport();
}

// The offset moves the projection, not the GL viewport: contents shift while the area they are
// clipped to stays put.
void RenderGL::offsetViewport(int x, int y)
{
    if (m_viewport_offset_x == x && m_viewport_offset_y == y)
        return;
    flushDrawQueues();
    m_viewport_offset_x = x;
    m_viewport_offset_y = y;
    applyViewport();
}

void RenderGL::offsetViewportIgnore(bool en)
{
    if (m_viewport_offset_ignore == en)
        return;
    // With a zero offset the flag makes no difference to the projection, so the queues need no
    // flush.
    if (m_viewport_offset_x != 0 || m_viewport_offset_y != 0)
    {
        flushDrawQueues();
        m_viewport_offset_ignore = en;
        applyViewport();
    }
    else
        m_viewport_offset_ignore = en;
}

void RenderGL::applyViewport()
{
    // While the window is the target, setScreenProjection's state must stay. The setters still
    // store their values, and setTargetTexture applies them on the way back.
    if (m_window_target || !m_gContext)
        return;

    const int ox = m_viewport_offset_ignore ? 0 : m_viewport_offset_x;
    const int oy = m_viewport_offset_ignore ? 0 : m_viewport_offset_y;

    RectSizeI clip{m_viewport_x, m_viewport_y, m_viewport_w, m_viewport_h};
    s_normalize_coords(clip);
    // How much clipping cut off at the left and top. A viewport at x = -50 gives cx = 50, so the
    // projection starts at 50 and the contents keep their place instead of sliding right.
    const int cx = clip.x - m_viewport_x, cy = clip.y - m_viewport_y;
    const bool toBuffer = m_has_fbo && m_buffer_fb[BUFFER_GAME];

    if (toBuffer)
    {
        const RectSizeI s = clip * m_render_scale_factor;
        // GL rejects negative viewport sizes, which clipping can produce.
        glViewport(s.x, s.y, s.w > 0 ? s.w : 0, s.h > 0 ? s.h : 0);
    }
    else
    {
        const int tw = XRender::TargetW, th = XRender::TargetH;
        const int x = m_phys_x + clip.x * m_phys_w / tw;
        // GL counts window rows from the bottom, so y is flipped within the letter-box. With
        // m_phys_y = 90, m_phys_h = 900 and a target height of 600, the upper half (y = 0, h =
        // 300) starts at 90 + 900 - 0 - 450 = 540.
        const int y = m_phys_y + m_phys_h - clip.y * m_phys_h / th - clip.h * m_phys_h / th;
        const int w = clip.w * m_phys_w / tw, h = clip.h * m_phys_h / th;
        glViewport(x, y, w > 0 ? w : 0, h > 0 ? h : 0);
    }

    // At least 1, because the matrix below divides by these.
    const float w = static_cast<float>(clip.w > 0 ? clip.w : 1);
    const float h = static_cast<float>(clip.h > 0 ? clip.h : 1);
    const float left = static_cast<float>(cx + ox), top = static_cast<float>(cy + oy);
    // In the game buffer the viewport's top goes to -1 in clip space, its first row; in the window
    // the top goes to +1.
    const float s = toBuffer ? 1.0f : -1.0f;

    if (m_use_shaders)
    {
        float* m = m_transform_matrix;
        for (int i = 0; i < 16; i++)
            m[i] = 0.0f;
        // A column-major matrix matching the glOrtho calls below: x = left gives -1 and x = left +
        // w gives 1. Depths of -32768 to 32768 map to -1 to 1.
        m[0] = 2.0f / w;
        m[5] = s * 2.0f / h;
        m[10] = 1.0f / 32768.0f;
        m[12] = -(2.0f * left + w) / w;
        m[13] = -s * (2.0f * top + h) / h;
        m[15] = 1.0f;

        const float tw = static_cast<float>(XRender::TargetW), th = static_cast<float>(XRender::TargetH);
        // Half the size and the centre of the clipped viewport as fractions of the target, so clip
        // coordinate * [0..1] + [2..3] is a position in the target. The full target gives 0.5 four
        // times.
        m_read_viewport[0] = (w / 2.0f) / tw;
        m_read_viewport[1] = (h / 2.0f) / th;
        m_read_viewport[2] = (static_cast<float>(clip.x) + w / 2.0f) / tw;
        m_read_viewport[3] = (static_cast<float>(clip.y) + h / 2.0f) / th;
        m_transform_tick++;
    }
    else
    {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        if (toBuffer)
            glOrtho(left, left + w, top, top + h, 32768, -32768);
        else
            glOrtho(left, left + w, top + h, top, 32768, -32768);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }
}

// One unit is one drawable pixel here, with the origin at the top left of the whole window, bars
// included.
void RenderGL::setScreenProjection(int dw, int dh)
{
    glViewport(0, 0, dw, dh);
    if (m_use_shaders)
    {
        float* m = m_transform_matrix;
        for (int i = 0; i < 16; i++)
            m[i] = 0.0f;
        m[0] = 2.0f / static_cast<float>(dw);
        m[5] = -2.0f / static_cast<float>(dh);
        m[10] = 1.0f / 32768.0f;
        m[12] = -1.0f;
        m[13] = 1.0f;
        m[15] = 1.0f;
        for (float& v : m_read_viewport)
            v = 0.0f;
        m_transform_tick++;
    }
    else
    {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, dw, dh, 0, 32768, -32768);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }
}

void RenderGL::setTargetTexture()
{
    if (!m_window_target || !m_gContext)
        return;
    flushDrawQueues();
    if (m_buffer_fb[BUFFER_GAME] && m_buffer_texture[BUFFER_GAME])
        glBindFramebuffer(GL_FRAMEBUFFER, m_buffer_fb[BUFFER_GAME]);
    // Must be cleared before applyViewport, which does nothing while the window is the target.
    m_window_target = false;
    applyViewport();
}

void RenderGL::setTargetScreen()
{
    if (m_window_target || !m_gContext)
        return;
    flushDrawQueues();
    if (m_has_fbo)
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    m_window_target = true;

    int dw = 0, dh = 0;
    getRenderSize(&dw, &dh);
    setScreenProjection(dw, dh);
}

// Turns window units into target coordinates. With the 1200 pixel wide letter-box at 360 and a
// ratio of 1, x = 960 gives (960 - 360) * 800 / 1200 = 400. Points on the bars fall outside the
// target and are not clamped.
void RenderGL::mapToScreen(int x, int y, int* dx, int* dy)
{
    if (m_phys_w <= 0 || m_phys_h <= 0)
    {
        *dx = *dy = 0;
        return;
    }
    *dx = static_cast<int>((static_cast<float>(x) * m_hidpi_x - static_cast<float>(m_phys_x)) *
                           static_cast<float>(XRender::TargetW) / static_cast<float>(m_phys_w));
    *dy = static_cast<int>((static_cast<float>(y) * m_hidpi_y - static_cast<float>(m_phys_y)) *
                           static_cast<float>(XRender::TargetH) / static_cast<float>(m_phys_h));
}

// The inverse of mapToScreen: 400 * 1200 / 800 + 360 = 960. Both truncate to whole numbers, so a
// round trip can be off slightly.
void RenderGL::mapFromScreen(int x, int y, int* dx, int* dy)
{
    if (m_hidpi_x <= 0.0f || m_hidpi_y <= 0.0f)
    {
        *dx = *dy = 0;
        return;
    }
    *dx = static_cast<int>(
        (static_cast<float>(x) * static_cast<float>(m_phys_w) / static_cast<float>(XRender::TargetW) +
         static_cast<float>(m_phys_x)) /
        m_hidpi_x);
    *dy = static_cast<int>(
        (static_cast<float>(y) * static_cast<float>(m_phys_h) / static_cast<float>(XRender::TargetH) +
         static_cast<float>(m_phys_y)) /
        m_hidpi_y);
}
