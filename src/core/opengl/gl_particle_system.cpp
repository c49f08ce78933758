/*
 * Keeps a ring of particles in memory and a GL buffer in step, and draws the ring as triangles.
 * init sizes the buffer and writes both vertex arrays into it; from then on fill_and_draw asks the
 * ring which particles changed, rewrites those sections and draws. The fixed vertices fill the
 * front of the buffer, so offsets into the moving ones start from their byte size.
 */
#include "core/opengl/gl_particle_system.h"

#include <cstdint>

namespace
{
const void* bufferOffset(size_t offset)
{
    return reinterpret_cast<const void*>(static_cast<uintptr_t>(offset));
}
} // namespace

GLParticleSystem::~GLParticleSystem()
{
    reset();
}

void GLParticleSystem::reset()
{
    // Without a buffer no GL call is made, so an object that was never inited can be destroyed
    // without a context.
    if (m_vertex_buffer)
        glDeleteBuffers(1, &m_vertex_buffer);
    m_vertex_buffer = 0;
    m_ring.reset();
}

void GLParticleSystem::init(int n)
{
    reset();
    m_ring.init(n);

    const auto& fixed = m_ring.immutable_vertices();
    const auto& moving = m_ring.mutable_vertices();
    const size_t fixedBytes = fixed.size() * sizeof(ParticleVertexImmutable_t);
    const size_t movingBytes = moving.size() * sizeof(ParticleVertexMutable_t);

    glGenBuffers(1, &m_vertex_buffer);
    glBindBuffer(GL_ARRAY_BUFFER, m_vertex_buffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(fixedBytes + movingBytes), nullptr,
                 GL_DYNAMIC_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(fixedBytes), fixed.data());
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(fixedBytes), static_cast<GLsizeiptr>(movingBytes),
                    moving.data());
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

// Writes into whatever buffer is bound, so the caller binds first. With 6000 fixed vertices,
// particle 10 starts at byte 48000 + 96 * 10 = 48960.
void GLParticleSystem::m_update_buffer_section(int first, int count)
{
    if (count <= 0)
        return;
    const size_t per = GLParticleRing::c_verticesPerParticle * sizeof(ParticleVertexMutable_t);
    const size_t fixedBytes = m_ring.immutable_vertices().size() * sizeof(ParticleVertexImmutable_t);
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(fixedBytes + per * static_cast<size_t>(first)),
                    static_cast<GLsizeiptr>(per * static_cast<size_t>(count)),
                    m_ring.mutable_vertices().data() +
                        static_cast<size_t>(first) * GLParticleRing::c_verticesPerParticle);
}

void GLParticleSystem::fill_and_draw(float clock)
{
    if (!m_vertex_buffer || m_ring.capacity() <= 0)
        return;

    // collect_updates starts the added count again, so the ranges it returns must be uploaded now
    // or the changes are lost to the buffer.
    glBindBuffer(GL_ARRAY_BUFFER, m_vertex_buffer);
    for (const GLParticleRing::Range_t& r : m_ring.collect_updates(clock))
        m_update_buffer_section(r.first, r.count);

    const size_t fixedBytes = m_ring.immutable_vertices().size() * sizeof(ParticleVertexImmutable_t);
    const GLsizei fixedStride = sizeof(ParticleVertexImmutable_t);
    const GLsizei movingStride = sizeof(ParticleVertexMutable_t);
    glVertexAttribPointer(0, 1, GL_FLOAT, GL_FALSE, fixedStride, bufferOffset(0));
    glVertexAttribPointer(1, 2, GL_UNSIGNED_BYTE, GL_FALSE, fixedStride, bufferOffset(4));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, movingStride, bufferOffset(fixedBytes));
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, movingStride, bufferOffset(fixedBytes + 8));
    // Normalized, so a byte of 255 reaches the shader as 1.0; the corners in attribute 1 keep
    // their whole values.
    glVertexAttribPointer(4, 4, GL_UNSIGNED_BYTE, GL_TRUE, movingStride, bufferOffset(fixedBytes + 12));
    // Arrays 0 to 2 are not enabled here: the caller must have them on.
    glEnableVertexAttribArray(3);
    glEnableVertexAttribArray(4);
    glDrawArrays(GL_TRIANGLES, 0, m_ring.capacity() * GLParticleRing::c_verticesPerParticle);
    glDisableVertexAttribArray(3);
    glDisableVertexAttribArray(4);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}
