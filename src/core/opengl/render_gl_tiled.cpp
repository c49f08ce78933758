// Tiled fills composed once per size: the copies of a picture's source
// rectangle drawn, by the very quads the plain walk queues, into a texture
// of their own, which each later fill of that size draws as one picture.
#include "core/opengl/render_gl.h"
#include "core/render_tiled.h"

bool RenderGL::renderTextureTiled(int x, int y, int w, int h, StdPicture& tx, int srcX, int srcY, int srcW,
                                  int srcH, int ox, int oy, QzColor color)
{
    if (XRender::g_plainDrawing || !m_use_shaders || !m_has_fbo || m_window_target ||
        !tiledFillComposable(w, h, srcX, srcY, srcW, srcH, ox, oy) || !preparePicture(tx) ||
        tx.d.shaderProgram || tx.d.maskTextureId || tx.l.lightInfo)
        return false;
    // every corner in the 16-bit range: nothing of a copy is clamped
    if (int64_t(x) < INT16_MIN || int64_t(y) < INT16_MIN || int64_t(x) + w > INT16_MAX ||
        int64_t(y) + h > INT16_MAX)
        return false;

    // The copies take one depth each and lie side by side: the composed
    // picture stands in for them at the first, the others still taken, so
    // every draw before and after them compares with the same depths. That
    // holds while the copies' depths are the plane's own, not its last one
    // repeated.
    const int64_t cols = 1 + (w > srcW - ox ? (int64_t(w) - (srcW - ox) + srcW - 1) / srcW : 0);
    const int64_t rows = 1 + (h > srcH - oy ? (int64_t(h) - (srcH - oy) + srcH - 1) / srcH : 0);
    const uint8_t plane = m_render_planes.plane;
    if (int64_t(m_render_planes.next_depth[plane]) + cols * rows > RenderPlanes_t::lastDepth(plane))
        return false;

    GLTiled* t = nullptr;
    for (GLTiled& e : m_tiled)
    {
        if (e.tile == &tx && e.composed.d.textureId && e.srcX == srcX && e.srcY == srcY && e.srcW == srcW &&
            e.srcH == srcH && e.ox == ox && e.oy == oy && e.w == w && e.h == h)
        {
            t = &e;
            break;
        }
    }
    if (!t)
        t = composeTiled(tx, srcX, srcY, srcW, srcH, ox, oy, w, h);
    if (!t)
        return false;
    t->usedFrame = m_current_frame;
    t->usedFlush = m_flushCount;

    renderTexture(double(x), double(y), double(w), double(h), t->composed, 0, 0, color);
    for (int64_t i = 1; i < cols * rows; i++)
        m_render_planes.next();
    return true;
}

RenderGL::GLTiled* RenderGL::composeTiled(StdPicture& tx, int srcX, int srcY, int srcW, int srcH, int ox,
                                          int oy, int w, int h)
{
    // an entry that something queued may still draw (used since the last flush) stays
    if (m_tiled.size() >= c_tiledKept)
    {
        auto oldest = m_tiled.end();
        for (auto it = m_tiled.begin(); it != m_tiled.end(); ++it)
        {
            if (it->usedFlush != m_flushCount &&
                (oldest == m_tiled.end() || it->usedFrame < oldest->usedFrame))
                oldest = it;
        }
        if (oldest == m_tiled.end())
            return nullptr;
        releaseTiled(*oldest);
        m_tiled.erase(oldest);
    }

    GLuint texture = 0, fb = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);

    GLint oldFb = 0, oldViewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &oldFb);
    glGetIntegerv(GL_VIEWPORT, oldViewport);
    glGenFramebuffers(1, &fb);
    glBindFramebuffer(GL_FRAMEBUFFER, fb);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;

    if (complete)
    {
        // the copies' texels as they are, no blending: what the program
        // discards stays transparent, as it stays untouched in the frame
        glViewport(0, 0, w, h);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glDisable(GL_BLEND);
        if (m_use_depth_buffer)
            glDisable(GL_DEPTH_TEST);

        // the projection of a viewport of (w, h) at the origin, as the game buffer's
        float saved[16];
        std::copy(m_transform_matrix, m_transform_matrix + 16, saved);
        float* m = m_transform_matrix;
        std::fill(m, m + 16, 0.0f);
        m[0] = 2.0f / static_cast<float>(w);
        m[5] = 2.0f / static_cast<float>(h);
        m[10] = 1.0f / 32768.0f;
        m[12] = -1.0f;
        m[13] = -1.0f;
        m[15] = 1.0f;
        m_transform_tick++;
        prepareProgram(m_standard_program, -1);

        // the plain walk's copies, each cut to the picture as renderTexture cuts it
        std::vector<Vertex_t> quads;
        VertexList list;
        int colOff = ox;
        for (int cx = 0; cx < w;)
        {
            const int cw = std::min(srcW - colOff, w - cx);
            int rowOff = oy;
            for (int cy = 0; cy < h;)
            {
                const int ch = std::min(srcH - rowOff, h - cy);
                const int sx = srcX + colOff, sy = srcY + rowOff;
                const int dw = int64_t(sx) + cw <= tx.w ? cw : std::max(tx.w - sx, 0);
                const int dh = int64_t(sy) + ch <= tx.h ? ch : std::max(tx.h - sy, 0);
                const RectF t(static_cast<float>(sx) * tx.d.wScale, static_cast<float>(sy) * tx.d.hScale,
                              static_cast<float>(sx + dw) * tx.d.wScale,
                              static_cast<float>(sy + dh) * tx.d.hScale);
                addVertices(list, RectI{cx, cy, int64_t(cx) + dw, int64_t(cy) + dh}, t, 0, QzColor());
                cy += ch;
                rowOff = 0;
            }
            cx += cw;
            colOff = 0;
        }
        fillVertexBuffer(list.vertices.data(), list.vertices.size());
        glBindTexture(GL_TEXTURE_2D, tx.d.textureId);
        drawArrays(GL_TRIANGLES, static_cast<GLsizei>(list.vertices.size()));
        glBindTexture(GL_TEXTURE_2D, 0);

        std::copy(saved, saved + 16, m_transform_matrix);
        m_transform_tick++;
        glEnable(GL_BLEND);
        if (m_use_depth_buffer)
            glEnable(GL_DEPTH_TEST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(oldFb));
    glViewport(oldViewport[0], oldViewport[1], oldViewport[2], oldViewport[3]);
    glDeleteFramebuffers(1, &fb);
    if (!complete || glGetError() != GL_NO_ERROR)
    {
        glDeleteTextures(1, &texture);
        return nullptr;
    }

    m_tiled.emplace_back();
    GLTiled& e = m_tiled.back();
    e.tile = &tx;
    e.srcX = srcX, e.srcY = srcY, e.srcW = srcW, e.srcH = srcH, e.ox = ox, e.oy = oy, e.w = w, e.h = h;
    e.usedFrame = m_current_frame;
    e.usedFlush = m_flushCount;
    StdPicture& p = e.composed;
    p.w = w;
    p.h = h;
    p.inited = true;
    p.d.textureId = texture;
    p.d.format = GL_RGBA;
    p.d.components = 4;
    p.d.wScale = 1.0f / static_cast<float>(w);
    p.d.hScale = 1.0f / static_cast<float>(h);
    // drawn in the batches the copies would have gone to
    p.d.depthTestable = tx.d.depthTestable;
    p.d.opaque = tx.d.opaque && srcX + srcW <= tx.w && srcY + srcH <= tx.h;
    m_statTiledComposed++;
    return &e;
}

void RenderGL::releaseTiled(GLTiled& e)
{
    if (m_gContext && e.composed.d.textureId)
        glDeleteTextures(1, &e.composed.d.textureId);
    e.composed.d = StdPictureData();
    e.composed.inited = false;
}

void RenderGL::dropTiled(const StdPicture* tile)
{
    for (auto it = m_tiled.begin(); it != m_tiled.end();)
    {
        if (!tile || it->tile == tile)
        {
            releaseTiled(*it);
            it = m_tiled.erase(it);
        }
        else
            ++it;
    }
}
