/*
 * Keeps particles in a ring of fixed capacity, with their vertices repeated per particle, and
 * reports which ranges changed. init must give a capacity of at least 1 before add_particle has
 * any effect. add_particle writes at m_next and overwrites the oldest when the ring is full;
 * collect_updates then expires old particles and returns those ranges, plus the newly added ones,
 * counted in particles. m_oldest is where expiry starts, or -1 with none alive.
 */
#include "core/opengl/gl_particle_ring.h"

void GLParticleRing::init(int capacity)
{
    reset();
    if (capacity < 1)
        return;
    m_capacity = capacity;
    const size_t n = static_cast<size_t>(capacity) * c_verticesPerParticle;
    m_mutable.assign(n, ParticleVertexMutable_t());
    m_immutable.resize(n);

    // two triangles of the unit square
    static const uint8_t corners[c_verticesPerParticle][2] = {{0, 0}, {0, 1}, {1, 1}, {0, 0}, {1, 1}, {1, 0}};
    for (int p = 0; p < capacity; p++)
    {
        for (int v = 0; v < c_verticesPerParticle; v++)
        {
            ParticleVertexImmutable_t& iv = m_immutable[static_cast<size_t>(p) * c_verticesPerParticle + v];
            // A fraction below 1: with a capacity of 4 the particles get 0, 0.25, 0.5 and 0.75.
            iv.index = static_cast<float>(p) / static_cast<float>(capacity);
            iv.corner_x = corners[v][0];
            iv.corner_y = corners[v][1];
        }
    }
}

void GLParticleRing::reset()
{
    m_immutable.clear();
    m_mutable.clear();
    m_capacity = 0;
    m_next = 0;
    m_added = 0;
    m_oldest = -1;
}

void GLParticleRing::setSpawnTime(int particle, float t)
{
    for (int v = 0; v < c_verticesPerParticle; v++)
        m_mutable[static_cast<size_t>(particle) * c_verticesPerParticle + v].spawn_time = t;
}

void GLParticleRing::add_particle(const ParticleVertexMutable_t& p)
{
    if (m_capacity < 1)
        return;
    // The wrap waits until the next add, so m_next may equal the capacity in between.
    // collect_updates can then report slots 7 to 9 of 10 as one range, from 10 - 3 = 7.
    if (m_next < 0 || m_next >= m_capacity)
        m_next = 0;

    for (int v = 0; v < c_verticesPerParticle; v++)
        m_mutable[static_cast<size_t>(m_next) * c_verticesPerParticle + v] = p;

    if (m_oldest < 0)
        m_oldest = m_next;
    else if (m_next == m_oldest)
        m_oldest = (m_oldest + 1) % m_capacity; // the ring is full: the oldest was overwritten

    if (m_added < m_capacity)
        m_added++;
    m_next++;
}

std::vector<GLParticleRing::Range_t> GLParticleRing::collect_updates(float clock)
{
    std::vector<Range_t> out;
    if (m_capacity < 1)
        return out;

    // 1. expire from the oldest on until the first live particle
    int cur = m_oldest, first = m_oldest;
    while (cur >= 0)
    {
        const float spawn = spawn_time(cur);
        if (spawn < 0.0f)
        {
            m_oldest = -1; // all are dead
            break;
        }
        const float age = clock - spawn;
        // a negative age near zero: the clock wrapped past its 60 seconds
        const bool expired = age > c_lifetime || (age > -10.0f && age < 0.0f);
        if (!expired)
        {
            m_oldest = cur;
            break;
        }
        setSpawnTime(cur, c_deadTime);
        cur++;
        if (cur == m_capacity)
        {
            // A range cannot run past the end of the array, so it is closed here and a new one
            // starts at 0.
            out.push_back({first, cur - first});
            cur = first = 0;
        }
    }
    if (cur > first)
        out.push_back({first, cur - first});

    // 2. the particles added since the last upload
    if (m_added > 0)
    {
        if (m_added < m_capacity)
        {
            // With capacity 10, m_next 2 and 5 added, start is -3, which gives the ranges 7 to 9
            // and 0 to 1.
            const int start = m_next - m_added;
            if (start >= 0)
                out.push_back({start, m_added});
            else
            {
                out.push_back({m_capacity + start, -start});
                out.push_back({0, m_next});
            }
        }
        else
            out.push_back({0, m_capacity});
    }
    m_added = 0;
    return out;
}
