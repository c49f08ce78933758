#pragma once
// A GPU particle system: the particle ring kept in one GL vertex buffer,
// immutable vertices first, then the mutable ones.

#include <GL/glew.h>

#include "core/opengl/gl_particle_ring.h"

class GLParticleSystem
{
public:
    GLParticleSystem() = default;
    GLParticleSystem(const GLParticleSystem&) = delete;
    GLParticleSystem& operator=(const GLParticleSystem&) = delete;
    ~GLParticleSystem();

    //! Room for `n` particles, all of them written to the buffer.
    void init(int n);
    void reset();

    void add_particle(const ParticleVertexMutable_t& p) { m_ring.add_particle(p); }
    //! Expires and uploads what changed at `clock`, then draws every slot (the texture is bound).
    void fill_and_draw(float clock);

    const GLParticleRing& ring() const { return m_ring; }
    GLuint buffer() const { return m_vertex_buffer; }

private:
    void m_update_buffer_section(int first, int count);

    GLuint m_vertex_buffer = 0;
    GLParticleRing m_ring;
};
