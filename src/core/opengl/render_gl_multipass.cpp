// Feeding the programs that read what was drawn: copies of the frame and of
// the depth buffer, and the two-pass frame where programs read the first pass.
#include "Logger/logger.h"
#include "core/opengl/render_gl.h"

// Gives shader programs something to read while they draw, since a texture cannot safely be
// sampled while it is the render target. It copies the current viewport of the frame or its depth
// into other buffers, by pixel read-back or by drawing a quad. prepareMultipassState picks the
// target and the source for each pass and records the target in m_cur_buffer_index. The copies
// rely on that index matching the bound framebuffer, and they bind it again after switching away.
// Regions are in unscaled target pixels and are multiplied by the render scale where OpenGL needs
// real ones.
void RenderGL::bindCurrentBuffer()
{
    glBindFramebuffer(GL_FRAMEBUFFER, m_buffer_fb[m_cur_buffer_index]);
}

RectSizeI RenderGL::currentViewportRect() const
{
    return RectSizeI{m_viewport_x, m_viewport_y, m_viewport_w, m_viewport_h};
}

void RenderGL::framebufferCopy(BufferIndex_t dest, BufferIndex_t source, RectSizeI region)
{
    s_normalize_coords(region);
    if (region.w < 1 || region.h < 1)
        return;

    // Used when drawing is impossible, because the source has no texture or the destination no
    // framebuffer. Pixels are then read from the source framebuffer straight into the destination
    // texture.
    if (m_buffer_texture[dest] && (!m_buffer_texture[source] || !m_buffer_fb[dest]))
    {
        if (!m_buffer_fb[source])
        {
            pLogWarning("Render GL: invalid buffer copy called");
            return;
        }
        // The current buffer is taken to be bound already, so it is not bound again.
        if (source != m_cur_buffer_index)
            glBindFramebuffer(GL_FRAMEBUFFER, m_buffer_fb[source]);
        glBindTexture(GL_TEXTURE_2D, m_buffer_texture[dest]);
        const RectSizeI s = region * m_render_scale_factor;
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, s.x, s.y, s.x, s.y, s.w, s.h);
        bindCurrentBuffer();
        return;
    }

    if (!m_buffer_texture[source] || !m_buffer_fb[dest])
    {
        pLogWarning("Render GL: invalid buffer copy called");
        return;
    }

    // draw the source over the region of the destination
    if (dest != m_cur_buffer_index)
        glBindFramebuffer(GL_FRAMEBUFFER, m_buffer_fb[dest]);
    glBindTexture(GL_TEXTURE_2D, m_buffer_texture[source]);
    prepareProgram(m_standard_program, -1);

    // target pixels to drawing coordinates, as the projection places them
    const int ox = m_viewport_offset_ignore ? 0 : m_viewport_offset_x;
    const int oy = m_viewport_offset_ignore ? 0 : m_viewport_offset_y;
    const int64_t l = int64_t(region.x) - m_viewport_x + ox, t = int64_t(region.y) - m_viewport_y + oy;
    const int64_t r = l + region.w, b = t + region.h;
    const float tw = static_cast<float>(XRender::TargetW), th = static_cast<float>(XRender::TargetH);
    // Texture coordinates are fractions of the unscaled target, so the render scale cancels out:
    // on a target 800 wide, a region from 400 to 800 reads u from 0.5 to 1.
    const float u0 = static_cast<float>(region.x) / tw, v0 = static_cast<float>(region.y) / th;
    const float u1 = static_cast<float>(region.x + region.w) / tw,
                v1 = static_cast<float>(region.y + region.h) / th;
    const QzColor white(255, 255, 255, 255);
    const Vertex_t strip[4] = {
        {GLGeometry::clamp16(l), GLGeometry::clamp16(t), 32767, white, {0, 0}, u0, v0},
        {GLGeometry::clamp16(l), GLGeometry::clamp16(b), 32767, white, {0, 0}, u0, v1},
        {GLGeometry::clamp16(r), GLGeometry::clamp16(t), 32767, white, {0, 0}, u1, v0},
        {GLGeometry::clamp16(r), GLGeometry::clamp16(b), 32767, white, {0, 0}, u1, v1},
    };
    fillVertexBuffer(strip, 4);
    drawArrays(GL_TRIANGLE_STRIP, 4);
    bindCurrentBuffer();
}

// Reads depth from the framebuffer bound at the time of the call, so the buffer that holds the
// wanted depth must be the current one.
void RenderGL::depthbufferCopy()
{
    RectSizeI region = currentViewportRect();
    s_normalize_coords(region);
    if (region.w < 1 || region.h < 1)
        return;
    const RectSizeI s = region * m_render_scale_factor;

    glActiveTexture(GL_TEXTURE4);
    glBindTexture(GL_TEXTURE_2D, m_buffer_texture[BUFFER_DEPTH_READ]);
    if (m_gl_profile != GLCaps::PROFILE_ES && m_buffer_texture[BUFFER_DEPTH_READ])
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, s.x, s.y, s.x, s.y, s.w, s.h);
    else if (m_buffer_fb[BUFFER_DEPTH_READ])
    {
        // Only the draw side is switched; the current buffer stays the source of the blit. Binding
        // it again afterwards restores both sides.
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_buffer_fb[BUFFER_DEPTH_READ]);
        glBlitFramebuffer(s.x, s.y, s.x + s.w, s.y + s.h, s.x, s.y, s.x + s.w, s.y + s.h, GL_DEPTH_BUFFER_BIT,
                          GL_NEAREST);
        bindCurrentBuffer();
    }
    else
        pLogWarning("Render GL: invalid depth buffer copy called");
    glActiveTexture(GL_TEXTURE0);
}

// Sets up one pass of a frame drawn in one or two. With one pass, the game buffer is copied aside
// and drawn to while programs read the copy. With two, pass 1 draws to BUFFER_MULTIPASS_1 and
// reads the game buffer, then pass 2 draws to the game buffer and reads the result of pass 1.
void RenderGL::prepareMultipassState(int pass, int passes)
{
    BufferIndex_t target = BUFFER_GAME;
    BufferIndex_t previous = BUFFER_FB_READ;
    if (passes == 1)
        framebufferCopy(BUFFER_FB_READ, BUFFER_GAME, currentViewportRect());
    else if (pass == 1)
    {
        target = BUFFER_MULTIPASS_1;
        previous = BUFFER_GAME;
    }
    else
        previous = BUFFER_MULTIPASS_1;

    // The first of two passes starts from a copy of what the game buffer already holds, so its
    // result includes the earlier drawing.
    if (pass < passes)
        framebufferCopy(target, BUFFER_GAME, currentViewportRect());

    glActiveTexture(GL_TEXTURE3);
    glBindTexture(GL_TEXTURE_2D, m_buffer_texture[previous]);
    glActiveTexture(GL_TEXTURE0);
    // Updated after the copies, which use the old index to know which framebuffer is bound.
    m_cur_buffer_index = target;
    bindCurrentBuffer();
}

// The list must hold at least one vertex, as the first one seeds the box.
RectSizeI RenderGL::drawnRect(const VertexList& list) const
{
    // the bounding box of the vertices: a turned quad's corners are in any order
    int32_t l = list.vertices[0].x, t = list.vertices[0].y, r = l, b = t;
    for (const Vertex_t& v : list.vertices)
    {
        l = std::min<int32_t>(l, v.x);
        t = std::min<int32_t>(t, v.y);
        r = std::max<int32_t>(r, v.x);
        b = std::max<int32_t>(b, v.y);
    }
    const int ox = m_viewport_offset_ignore ? 0 : m_viewport_offset_x;
    const int oy = m_viewport_offset_ignore ? 0 : m_viewport_offset_y;
    // Converts drawing coordinates to target pixels, the reverse of the copy's mapping. Vertices
    // from x -10 to 50 in a viewport at 100 with offset 0 give x 90 and width 60; the result is
    // not cut to the viewport.
    return RectSizeI{l - ox + m_viewport_x, t - oy + m_viewport_y, r - l, b - t};
}
