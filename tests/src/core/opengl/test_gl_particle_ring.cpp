// The particle ring without GL: where particles are written, the oldest mark,
// expiry (also across the clock's wrap) and the ranges that are uploaded.
#include <gtest/gtest.h>

#include <vector>

#include "core/opengl/gl_particle_ring.h"

namespace
{
ParticleVertexMutable_t at(float t, uint8_t a = 0)
{
    ParticleVertexMutable_t p;
    p.x = 1.0f;
    p.y = 2.0f;
    p.spawn_time = t;
    p.attribs[0] = a;
    return p;
}
using R = GLParticleRing::Range_t;
} // namespace

TEST(GLParticleRing, VerticesOfTheUnitSquare)
{
    GLParticleRing ring;
    ring.init(4);
    ASSERT_EQ(ring.immutable_vertices().size(), 24u);
    const auto& v = ring.immutable_vertices();
    const uint8_t corners[6][2] = {{0, 0}, {0, 1}, {1, 1}, {0, 0}, {1, 1}, {1, 0}};
    for (int i = 0; i < 6; i++)
    {
        EXPECT_EQ(v[static_cast<size_t>(12 + i)].corner_x, corners[i][0]);
        EXPECT_EQ(v[static_cast<size_t>(12 + i)].corner_y, corners[i][1]);
        EXPECT_FLOAT_EQ(v[static_cast<size_t>(12 + i)].index, 0.5f);
    }
    // never spawned: every slot reads spawn time 0, and nothing expires or uploads
    EXPECT_EQ(ring.spawn_time(3), 0.0f);
    EXPECT_TRUE(ring.collect_updates(30.0f).empty());
    EXPECT_EQ(ring.oldest(), -1);
}

TEST(GLParticleRing, AFullRingOverwritesTheOldestAndMovesItsMark)
{
    GLParticleRing ring;
    ring.init(256);
    for (int i = 0; i < 256; i++)
        ring.add_particle(at(1.0f));
    EXPECT_EQ(ring.oldest(), 0);
    ring.add_particle(at(2.0f, 7));
    EXPECT_EQ(ring.oldest(), 1);
    EXPECT_EQ(ring.mutable_vertices()[5].attribs[0], 7) << "slot 0, all six vertices";
    EXPECT_EQ(ring.collect_updates(3.0f), std::vector<R>({{0, 256}}))
        << "more added than the ring holds: all";

    // a few more: the slots just written, wrapping past the end in two parts
    GLParticleRing small;
    small.init(8);
    for (int i = 0; i < 6; i++)
        small.add_particle(at(1.0f));
    EXPECT_EQ(small.collect_updates(2.0f), std::vector<R>({{0, 6}}));
    for (int i = 0; i < 4; i++)
        small.add_particle(at(2.0f));
    EXPECT_EQ(small.collect_updates(3.0f), std::vector<R>({{6, 2}, {0, 2}}));
}

TEST(GLParticleRing, ExpiryFromTheOldestOnAlsoAcrossTheClocksWrap)
{
    struct Case
    {
        const char* name;
        std::vector<float> spawns; // into a ring of 4
        float clock;
        std::vector<R> ranges;
        int oldest;
    };
    const Case cases[] = {
        {"all young", {10, 11}, 20, {}, 0},
        {"older than 50 seconds", {1, 2, 30}, 52.5f, {{0, 2}}, 2},
        // the slots never spawned read spawn time 0 and age with the clock like the others
        {"spawned at 58, the clock wrapped to 49: age -9", {58}, 49, {{0, 1}}, 1},
        {"the clock wrapped further: age -11 counts as young", {58}, 47, {}, 0},
        {"every slot expired: none is the oldest", {1, 2}, 55, {{0, 4}}, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GLParticleRing ring;
        ring.init(4);
        for (float t : c.spawns)
            ring.add_particle(at(t));
        ring.collect_updates(c.spawns.back()); // the spawns are uploaded
        EXPECT_EQ(ring.collect_updates(c.clock), c.ranges);
        EXPECT_EQ(ring.oldest(), c.oldest);
    }

    // expiry that runs past the last slot uploads in two parts
    GLParticleRing ring;
    ring.init(4);
    for (int i = 0; i < 6; i++)
        ring.add_particle(at(static_cast<float>(i))); // slots 2, 3 (t 2, 3), then 0, 1 (t 4, 5)
    ring.collect_updates(6);
    EXPECT_EQ(ring.oldest(), 2);
    EXPECT_EQ(ring.collect_updates(54.5f), std::vector<R>({{2, 2}, {0, 1}}));
    EXPECT_EQ(ring.oldest(), 1);
    EXPECT_EQ(ring.spawn_time(0), GLParticleRing::c_deadTime);
}
