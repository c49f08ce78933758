// Section lighting on the OpenGL renderer: the frame's lights, the light
// buffer they are rendered into, and the pass that multiplies the frame by it.
#include "core/opengl/render_gl.h"

// Collects the lights of a frame and turns them into a light texture that a later pass multiplies
// into the picture. Lights gather in a fixed array, from direct calls or from pictures, until
// calculateLighting uploads them, renders the light buffer and empties the list. renderLighting
// only queues a full-viewport quad for the apply program, which reads the result on texture unit
// 5. Without usable lighting, that unit gets a white texel instead, so the multiplication changes
// nothing.
void RenderGL::setupLighting(const GLLightSystem& system)
{
    m_light_system = system;
}

// Lights beyond c_maxLights are dropped without a message, as are lights added while the
// calculation program is not set up.
void RenderGL::addLight(const GLLight& light)
{
    if (!m_lighting_calc_program.inited() || m_light_count >= c_maxLights)
        return;
    m_lights[m_light_count++] = light;
}

void RenderGL::addPictureLights(const StdPicture& tx, const QuadI& quad, const RectF& src, unsigned flip,
                                int16_t depth)
{
    if (!tx.l.lightInfo || !m_lighting_calc_program.inited() || m_light_count >= c_maxLights)
        return;

    GLLighting::Quad_t q;
    auto put = [](float* to, const QuadI::Pt& p)
    {
        to[0] = static_cast<float>(p.x);
        to[1] = static_cast<float>(p.y);
    };
    // a mirrored draw shows the picture's left edge on the right
    const bool fx = flip & 1, fy = flip & 2;
    // Bit 1 of flip mirrors left and right, bit 2 top and bottom. With flip 1 the picture's top
    // left takes the quad's top right; with flip 3 it takes the bottom right. The lights thus
    // follow the picture as it is drawn.
    put(q.tl, fx ? (fy ? quad.br : quad.tr) : (fy ? quad.bl : quad.tl));
    put(q.tr, fx ? (fy ? quad.bl : quad.tl) : (fy ? quad.br : quad.tr));
    put(q.bl, fx ? (fy ? quad.tr : quad.br) : (fy ? quad.tl : quad.bl));
    put(q.br, fx ? (fy ? quad.tl : quad.bl) : (fy ? quad.tr : quad.br));

    m_light_count = GLLighting::addPictureLights(m_lights, m_light_count, tx.l.lightInfo.get(), q,
                                                 GLLighting::SrcRect_t{src.l, src.t, src.r, src.b},
                                                 static_cast<float>(depth), m_viewport_w, m_viewport_h);
}

// All four parts are required; renderLighting queues nothing if one is absent.
bool RenderGL::lightingReady() const
{
    return m_has_es3_shaders && m_light_ubo && m_lighting_calc_program.inited() &&
           m_lighting_apply_program.inited();
}

void RenderGL::renderLighting()
{
    if (m_light_system.system_type == GL_LIGHTING_DISABLED || !lightingReady())
        return;

    const int ox = m_viewport_offset_ignore ? 0 : m_viewport_offset_x;
    const int oy = m_viewport_offset_ignore ? 0 : m_viewport_offset_y;
    // Takes the next plane, so the quad gets its depth from the point in the drawing order where
    // lighting was requested.
    const int16_t depth = m_render_planes.next();
    VertexList& list = listFor(contextFor(&m_lighting_apply_program, nullptr), false, depth);
    // The far edges are summed in 64 bits, so a large offset plus the viewport size cannot
    // overflow.
    addVertices(list, RectI{ox, oy, int64_t(ox) + m_viewport_w, int64_t(oy) + m_viewport_h},
                RectF(0, 0, 1, 1), depth, QzColor(255, 255, 255, 255));
}

// Goes back to unit 0 because other code binds textures without naming a unit.
void RenderGL::bindLightTexture(GLuint texture)
{
    glActiveTexture(GL_TEXTURE5);
    glBindTexture(GL_TEXTURE_2D, texture);
    glActiveTexture(GL_TEXTURE0);
}

void RenderGL::calculateLighting()
{
    if (!m_lighting_calc_program.inited() || !m_light_ubo ||
        m_light_system.system_type == GL_LIGHTING_DISABLED)
    {
        bindLightTexture(m_null_light_texture);
        // Cleared on this path too, or lights from a frame without lighting would pile up and show
        // once it is enabled.
        m_light_count = 0;
        return;
    }

    int count = GLLighting::coalesceLights(m_lights, m_light_count);
    // A default light closes the list when there is room: 3 lights upload 4 entries. The upload
    // replaces only that many, so entries of a longer earlier list remain behind it.
    if (count < c_maxLights)
        m_lights[count++] = GLLight();
    glBindBuffer(GL_UNIFORM_BUFFER, m_light_ubo);
    glBufferSubData(GL_UNIFORM_BUFFER, 0, sizeof(GLLightSystem), &m_light_system);
    glBufferSubData(GL_UNIFORM_BUFFER, sizeof(GLLightSystem),
                    static_cast<GLsizeiptr>(sizeof(GLLight)) * count, m_lights);
    glBindBuffer(GL_UNIFORM_BUFFER, 0);
    m_light_count = 0;

    RectSizeI clip = currentViewportRect();
    s_normalize_coords(clip);
    if (clip.w < 1 || clip.h < 1)
    {
        bindLightTexture(m_null_light_texture);
        return;
    }

    glBindFramebuffer(GL_FRAMEBUFFER, m_buffer_fb[BUFFER_LIGHTING]);
    const RectSizeI lit = clip * m_lighting_scale_factor;
    glViewport(lit.x, lit.y, lit.w, lit.h);

    glActiveTexture(GL_TEXTURE4);
    // The game's depth texture can be read directly, since the light buffer being drawn has no
    // depth attached.
    glBindTexture(GL_TEXTURE_2D, m_game_depth_texture);
    glActiveTexture(GL_TEXTURE3);
    glBindTexture(GL_TEXTURE_2D, m_buffer_texture[BUFFER_MULTIPASS_1]);
    glActiveTexture(GL_TEXTURE0);

    // the strip covers the viewport; its texture coordinates are the drawing
    // coordinates, which the lighting shader compares with the lights
    const int ox = m_viewport_offset_ignore ? 0 : m_viewport_offset_x;
    const int oy = m_viewport_offset_ignore ? 0 : m_viewport_offset_y;
    // Undoes the viewport's position and applies the drawing offset: a viewport at x 400, 400
    // wide, with offset 0, gives l = 0 and r = 400.
    const int64_t l = int64_t(clip.x) - m_viewport_x + ox, t = int64_t(clip.y) - m_viewport_y + oy;
    const int64_t r = l + clip.w, b = t + clip.h;
    const QzColor white(255, 255, 255, 255);
    auto v = [&](int64_t x, int64_t y)
    {
        return Vertex_t{GLGeometry::clamp16(x), GLGeometry::clamp16(y), 0, white, {0, 0},
                        static_cast<float>(x),  static_cast<float>(y)};
    };
    const Vertex_t strip[4] = {v(l, t), v(l, b), v(r, t), v(r, b)};
    const bool depthTest = m_use_depth_buffer;
    if (depthTest)
        glDisable(GL_DEPTH_TEST);
    prepareProgram(m_lighting_calc_program, -1);
    fillVertexBuffer(strip, 4);
    drawArrays(GL_TRIANGLE_STRIP, 4);
    if (depthTest)
        glEnable(GL_DEPTH_TEST);

    // The light buffer may have another scale, so the target and the viewport are both restored
    // before normal drawing goes on.
    bindCurrentBuffer();
    const RectSizeI s = clip * m_render_scale_factor;
    glViewport(s.x, s.y, s.w, s.h);
    bindLightTexture(m_buffer_texture[BUFFER_LIGHTING]);
}
