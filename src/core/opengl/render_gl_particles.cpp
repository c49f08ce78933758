// GPU particle systems of pictures: spawning, and drawing the whole ring as
// one queued item at its plane's depth.
#include "core/opengl/gl_particle_system.h"
#include "core/opengl/render_gl.h"

namespace
{
constexpr int c_particlesPerSystem = 256;
// the particle program's uniforms, registered first by the loader
constexpr int c_uniformParticleZ = 0;
constexpr int c_uniformCameraPos = 1;
} // namespace

void RenderGL::makeParticleSystem(StdPicture& target)
{
    target.d.particleSystem.reset(new GLParticleSystem());
    target.d.particleSystem->init(c_particlesPerSystem);
}

void RenderGL::drawParticles(GLParticleSystem& system)
{
    system.fill_and_draw(m_clock);
    // the ring used its own buffer and layout: the next upload sets ours again
    m_drawCalls++;
}

void RenderGL::spawnParticle(StdPicture& target, double worldX, double worldY,
                             std::array<uint8_t, 4> attributes)
{
    if (!target.inited)
        return;
    if (!target.hasTexture() && target.l.lazyLoaded)
        lazyLoad(target);
    if (!target.d.particleSystem)
        return;

    ParticleVertexMutable_t p;
    p.x = static_cast<float>(worldX);
    p.y = static_cast<float>(worldY);
    p.spawn_time = m_clock;
    for (int i = 0; i < 4; i++)
        p.attribs[i] = attributes[static_cast<size_t>(i)];
    target.d.particleSystem->add_particle(p);
}

void RenderGL::renderParticleSystem(StdPicture& tx, double camX, double camY)
{
    if (!tx.inited)
        return;
    if (!tx.hasTexture() && tx.l.lazyLoaded)
        lazyLoad(tx);
    if (!tx.hasTexture() || !tx.d.shaderProgram)
        return;

    const int16_t depth = m_render_planes.next();
    UniformValue_t z;
    z.type = GL_FLOAT;
    z.count = 1;
    z.f[0] = static_cast<float>(depth) * m_transform_matrix[10] + m_transform_matrix[14];
    assignUniform(tx, c_uniformParticleZ, z);

    UniformValue_t cam;
    cam.type = GL_FLOAT;
    cam.count = 2;
    cam.f[0] = static_cast<float>(camX);
    cam.f[1] = static_cast<float>(camY);
    assignUniform(tx, c_uniformCameraPos, cam);

    // one placeholder vertex: the flush draws the ring in its place
    listFor(contextFor(tx.d.shaderProgram.get(), &tx), false, depth).vertices.push_back(Vertex_t());
}
