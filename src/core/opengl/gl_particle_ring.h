#pragma once
/*
 * The particle ring of a GPU particle system, without GL: the vertices of a
 * fixed number of particles, where the next one is written, which is the
 * oldest still alive, and which ranges of particles changed and must be
 * uploaded. A particle is written once when spawned and once when it
 * expires; its shader animates it from its spawn time.
 */

#include <cstddef>
#include <cstdint>
#include <vector>

//! Per vertex, never changing: the particle's number over the capacity and the corner.
struct ParticleVertexImmutable_t
{
    float index = 0.0f;
    uint8_t corner_x = 0;
    uint8_t corner_y = 0;
    uint8_t padding[2] = {0, 0};
};
static_assert(sizeof(ParticleVertexImmutable_t) == 8, "the particle program's immutable vertex");

//! Per particle (the same in its six vertices).
struct ParticleVertexMutable_t
{
    float x = 0.0f;
    float y = 0.0f;
    //! clock seconds; negative: dead
    float spawn_time = 0.0f;
    uint8_t attribs[4] = {0, 0, 0, 0};
};
static_assert(sizeof(ParticleVertexMutable_t) == 16, "the particle program's mutable vertex");

class GLParticleRing
{
public:
    static constexpr int c_verticesPerParticle = 6;
    //! Seconds a particle lives.
    static constexpr float c_lifetime = 50.0f;
    //! The spawn time an expired particle gets.
    static constexpr float c_deadTime = -60.0f;

    //! A range of particles [first, first + count) to upload.
    struct Range_t
    {
        int first;
        int count;
        bool operator==(const Range_t& o) const { return first == o.first && count == o.count; }
    };

    void init(int capacity);
    void reset();

    void add_particle(const ParticleVertexMutable_t& p);

    //! Expires particles from the oldest on at `clock` (which runs from 0 to
    //! 60 seconds and wraps), then lists what changed: the expired ranges,
    //! then the newly added ones; the added count starts again.
    std::vector<Range_t> collect_updates(float clock);

    int capacity() const { return m_capacity; }
    int next_slot() const { return m_next; }
    int oldest() const { return m_oldest; }
    int added() const { return m_added; }
    const std::vector<ParticleVertexImmutable_t>& immutable_vertices() const { return m_immutable; }
    const std::vector<ParticleVertexMutable_t>& mutable_vertices() const { return m_mutable; }
    float spawn_time(int particle) const { return m_mutable[static_cast<size_t>(particle) * 6].spawn_time; }

private:
    void setSpawnTime(int particle, float t);

    std::vector<ParticleVertexImmutable_t> m_immutable;
    std::vector<ParticleVertexMutable_t> m_mutable;
    int m_capacity = 0;
    int m_next = 0;
    int m_added = 0;
    int m_oldest = -1;
};
