// Executing the OpenGL renderer's queues: opaque batches first with depth
// writes, then the order-dependent lists by depth with depth writes off.
#include <algorithm>

#include "core/opengl/gl_particle_system.h"
#include "core/opengl/render_gl.h"

namespace
{
// With a bound vertex buffer the "pointer" is an offset into it: plain
// integer arithmetic, since a null base plus an offset is no pointer
const void* offsetPtr(const void* base, size_t offset)
{
    return reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(base) + offset);
}
} // namespace

// Starts at vertex 0 because fillVertexBuffer() puts each list at the start of its buffer.
void RenderGL::drawArrays(GLenum mode, GLsizei count)
{
    glDrawArrays(mode, 0, count);
    m_drawCalls++;
}

// Makes the program current before touching its uniforms, as OpenGL sets uniforms on the program
// in use. A step of -1 leaves the uniform values as they are; a program without any steps skips
// that part too.
void RenderGL::prepareProgram(GLProgramObject& program, int32_t step)
{
    program.use_program();
    program.update_transform(m_transform_tick, m_transform_matrix, m_read_viewport, m_clock);
    if (step >= 0 && (program.get_uniform_step() > 0 || program.steps_activated()))
        program.m_activate_uniform_step(static_cast<uint16_t>(step));
}

// Hands the vertices to OpenGL and points the vertex arrays at them, either in a buffer or
// straight in client memory. In the second case the vertices must stay in place until the draw
// call is made.
void RenderGL::fillVertexBuffer(const Vertex_t* vertices, size_t count)
{
    const void* base = vertices;
    if (!m_client_side_arrays)
    {
        // The buffers are used in turn, so a buffer that an earlier draw may still be reading is
        // not rewritten right away.
        m_cur_vertex_buffer_index++;
        if (m_cur_vertex_buffer_index >= c_vertexBuffers)
            m_cur_vertex_buffer_index = 0;

        glBindBuffer(GL_ARRAY_BUFFER, m_vertex_buffer[m_cur_vertex_buffer_index]);
        const size_t bytes = sizeof(Vertex_t) * count;
        size_t& capacity = m_vertex_buffer_size[m_cur_vertex_buffer_index];
        // A buffer only ever grows; data that fits goes into the storage it already has.
        if (capacity < bytes)
        {
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), vertices,
                         m_gl_majver == 1 ? GL_DYNAMIC_DRAW : GL_STREAM_DRAW);
            capacity = bytes;
        }
        else
            glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices);
        base = nullptr;
    }

    const GLsizei stride = sizeof(Vertex_t);
    if (m_use_shaders)
    {
        // Three shorts from x take in y and the depth, so these must stay next to each other in
        // Vertex_t. The tint's bytes are normalised from 0..255 to 0..1.
        glVertexAttribPointer(0, 3, GL_SHORT, GL_FALSE, stride, offsetPtr(base, offsetof(Vertex_t, x)));
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, offsetPtr(base, offsetof(Vertex_t, u)));
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              offsetPtr(base, offsetof(Vertex_t, tint)));
    }
    else
    {
        glVertexPointer(3, GL_SHORT, stride, offsetPtr(base, offsetof(Vertex_t, x)));
        glTexCoordPointer(2, GL_FLOAT, stride, offsetPtr(base, offsetof(Vertex_t, u)));
        glColorPointer(4, GL_UNSIGNED_BYTE, stride, offsetPtr(base, offsetof(Vertex_t, tint)));
    }
}

// Draws each opaque list with one call and empties it. Any order will do, since depth writes are
// on and the depth test keeps the nearest.
void RenderGL::flushUnorderedDrawQueue()
{
    for (auto& entry : m_queues.unorderedQueue())
    {
        VertexList& list = entry.second;
        if (list.vertices.empty())
            continue;
        list.active = true;

        const DrawContext_t& context = entry.first;
        if (m_use_shaders)
            prepareProgram(*context.program, context.step);

        fillVertexBuffer(list.vertices.data(), list.vertices.size());
        glBindTexture(GL_TEXTURE_2D, context.texture ? context.texture->d.textureId : 0);
        drawArrays(GL_TRIANGLES, static_cast<GLsizei>(list.vertices.size()));
        list.vertices.clear();
    }
}

// Draws the ordered lists in the queue's order. With clear false the vertices stay for another
// pass, so the last pass must be run with true.
void RenderGL::executeOrderedDrawQueue(bool clear)
{
    for (auto& entry : m_queues.orderedQueue())
    {
        VertexList& list = entry.second;
        if (list.vertices.empty())
            continue;
        list.active = true;

        const DrawContext_t& context = entry.first.context;
        StdPicture* picture = context.texture;
        GLProgramObject* program = context.program;

        const bool masked = picture && picture->d.maskTextureId && program == &m_standard_program;
        const bool logicMask = masked && m_use_logicop;
        if (logicMask)
        {
            if (m_use_shaders)
                program = &m_program_notint;
        }
        else if (masked)
        {
            // The mask goes to unit 2 beside the picture; unit 0 is made active again because the
            // later binds rely on it.
            glActiveTexture(GL_TEXTURE2);
            glBindTexture(GL_TEXTURE_2D, picture->d.maskTextureId);
            glActiveTexture(GL_TEXTURE0);
            program = &m_bitmask_program;
        }

        const bool particles = program->get_flags() & GLProgramObject::particle;
        if ((program->get_flags() & GLProgramObject::read_buffer) && !m_window_target)
        {
            // The program samples a copy of the frame, so the copy has to be made before the draw.
            // A single quad needs just its own rectangle; with more vertices, or particles, the
            // whole viewport is copied.
            if (particles || list.vertices.size() > 6)
                framebufferCopy(BUFFER_FB_READ, static_cast<BufferIndex_t>(m_cur_buffer_index),
                                currentViewportRect());
            else if (list.vertices.size() == 6)
                framebufferCopy(BUFFER_FB_READ, static_cast<BufferIndex_t>(m_cur_buffer_index),
                                drawnRect(list));
        }

        // The step belongs to the queued program, so a program swapped in above gets -1.
        if (m_use_shaders)
            prepareProgram(*program, program == context.program ? context.step : -1);

        if (particles)
        {
            // The queued vertices only mark the place in the order; what is drawn comes from the
            // particle system.
            if (program->inited() && picture && picture->d.particleSystem)
            {
                glBindTexture(GL_TEXTURE_2D, picture->d.textureId);
                drawParticles(*picture->d.particleSystem);
            }
            if (clear)
                list.vertices.clear();
            continue;
        }

        fillVertexBuffer(list.vertices.data(), list.vertices.size());
        const GLsizei count = static_cast<GLsizei>(list.vertices.size());

        if (logicMask)
        {
            // legacy masks: the frame AND the mask, then OR the picture
            glEnable(GL_COLOR_LOGIC_OP);
            glLogicOp(GL_AND);
            // The tint must not colour the mask, or the AND would change the frame where the mask
            // is white. With shaders m_program_notint sees to that.
            if (!m_use_shaders)
                glDisableClientState(GL_COLOR_ARRAY);
            glBindTexture(GL_TEXTURE_2D, picture->d.maskTextureId);
            drawArrays(GL_TRIANGLES, count);

            glLogicOp(GL_OR);
            if (m_use_shaders)
                prepareProgram(m_standard_program, -1);
            else
                glEnableClientState(GL_COLOR_ARRAY);
            glBindTexture(GL_TEXTURE_2D, picture->d.textureId);
            drawArrays(GL_TRIANGLES, count);
            // Left on, the logic operation would replace blending in the draws that follow.
            glDisable(GL_COLOR_LOGIC_OP);
        }
        else
        {
            glBindTexture(GL_TEXTURE_2D, picture ? picture->d.textureId : 0);
            drawArrays(GL_TRIANGLES, count);
        }

        if (clear)
            list.vertices.clear();
    }
}

// Draws all that is queued: the opaque lists first, then the lighting and depth inputs that the
// ordered programs ask for, then the ordered lists in one or two passes.
void RenderGL::flushDrawQueues()
{
    if (!m_drawQueued || !m_gContext)
        return;
    m_drawQueued = false;
    // from here on nothing queued refers to a composed tiled fill
    m_flushCount++;

    // Has to run before the opaque lists are drawn, as it rewrites their vertices.
    cutCoveredFills();
    flushUnorderedDrawQueue();

    // what the queued programs read besides their pictures
    bool any = false;
    int32_t reads = 0;
    constexpr int32_t all =
        GLProgramObject::multipass | GLProgramObject::read_depth | GLProgramObject::read_light;
    for (const auto& entry : m_queues.orderedQueue())
    {
        if (entry.second.vertices.empty())
            continue;
        any = true;
        reads |= entry.first.context.program->get_flags() & all;
        if (reads == all)
            break;
    }
    // drawing straight to the window has no buffers to read
    if (m_window_target)
        reads = 0;

    if ((reads & GLProgramObject::read_light) && m_buffer_fb[BUFFER_LIGHTING])
    {
        if (!any)
            return;
        calculateLighting();
    }
    else
    {
        // Lights gathered for this flush go unused here and must not carry over into the next one.
        m_light_count = 0;
        if (!any)
            return;
    }

    const bool multipass = reads & GLProgramObject::multipass;
    const int passes = (multipass && m_buffer_fb[BUFFER_MULTIPASS_1]) ? 2 : 1;

    // Copied after the opaque draws, so their depth is in it, and before the ordered ones.
    if ((reads & GLProgramObject::read_depth) && m_buffer_texture[BUFFER_DEPTH_READ])
        depthbufferCopy();

    // Ordered draws are still tested against the opaque ones, but write no depth that could hide
    // later translucent draws.
    if (m_use_depth_buffer)
        glDepthMask(GL_FALSE);
    for (int pass = 1; pass <= passes; pass++)
    {
        if (multipass)
            prepareMultipassState(pass, passes);
        executeOrderedDrawQueue(pass == passes);
    }
    // Opaque draws of the next flush need depth writes, and glClear() leaves the depth buffer
    // alone while they are off.
    if (m_use_depth_buffer)
        glDepthMask(GL_TRUE);
}

// Throws away queued draws without drawing them. The noted fills hold pointers into the lists and
// indices of their vertices, so they have to go too.
void RenderGL::clearDrawQueues()
{
    m_drawQueued = false;
    m_queues.clear();
    forgetCover();
}

void RenderGL::cleanupDrawQueues()
{
    m_queues.cleanup();
}

// Whatever is still queued is dropped, not drawn. Just the colour is cleared; the depth buffer
// keeps its content.
void RenderGL::clearBuffer()
{
    if (!m_gContext)
        return;
    clearDrawQueues();
    glBindTexture(GL_TEXTURE_2D, 0);
    glClear(GL_COLOR_BUFFER_BIT);
}
