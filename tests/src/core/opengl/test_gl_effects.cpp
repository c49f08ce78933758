// Programs that read what was drawn, read back from a real context: the
// frame (a turned quad too), the previous pass of a two-pass frame, the depth
// buffer, the section light pass for each light type and both shadow kinds,
// and a GPU particle system.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/gl_light.h"
#include "core/opengl/gl_particle_system.h"
#include "core/opengl/render_gl.h"
#include "gl_fixture.h"

using namespace GLTest;

namespace
{
// A white, fully opaque tint, which leaves the colours a shader puts out unchanged.
const QzColor c_opaque(255, 255, 255, 255);

// Writes the inverse of the frame under the picture, so red (1, 0, 0) becomes cyan (0, 1, 1). A
// program that read nothing, or the wrong place, would give another colour.
const char* const c_invertFrame = R"(#version 100
precision mediump float;
varying vec2 v_fbcoord;
uniform sampler2D u_framebuffer;
void main()
{
    gl_FragColor = vec4(vec3(1.0) - texture2D(u_framebuffer, v_fbcoord).rgb, 1.0);
}
)";

// each pass adds a quarter of red to what the previous one left
const char* const c_addRedToPreviousPass = R"(#version 100
precision mediump float;
varying vec2 v_fbcoord;
uniform sampler2D u_previous_pass;
void main()
{
    gl_FragColor = vec4(texture2D(u_previous_pass, v_fbcoord).rgb + vec3(0.25, 0.0, 0.0), 1.0);
}
)";

// Puts the depth it reads into the red channel alone, where the test can compare it as a number
// from 0 to 255.
const char* const c_showDepth = R"(#version 100
precision mediump float;
varying vec2 v_fbcoord;
uniform sampler2D u_depth_buffer;
void main()
{
    gl_FragColor = vec4(texture2D(u_depth_buffer, v_fbcoord).r, 0.0, 0.0, 1.0);
}
)";

// every particle an 8 x 8 square of its attribute colour; never spawned ones (alpha 0) hidden
const char* const c_particleVertex = R"(#version 100
uniform mat4 u_transform;
uniform float u_particle_z;
uniform vec2 u_camera_pos;
attribute float a_index;
attribute vec2 a_texcoord;
attribute vec2 a_position;
attribute float a_spawn_time;
attribute vec4 a_attribs;
varying vec4 v_color;
void main()
{
    vec4 l_pos = u_transform * vec4(a_position - u_camera_pos + a_texcoord * 8.0, 0.0, 1.0);
    l_pos.z = u_particle_z;
    if (a_spawn_time < 0.0 || a_attribs.a == 0.0)
        l_pos = vec4(2.0, 2.0, 2.0, 1.0);
    gl_Position = l_pos;
    v_color = vec4(a_attribs.rgb, 1.0 + a_index * 0.0);
}
)";

const char* const c_particleFragment = R"(#version 100
precision mediump float;
varying vec4 v_color;
void main()
{
    gl_FragColor = v_color;
}
)";

// Adds pictures with their own shaders to the render fixture, and readers for single colour
// channels.
class GlEffectsTest : public GlRenderTest
{
protected:
    // Gives the picture a white 8 x 8 texture and the shader sources, then compiles them. Call it
    // after start(), as it uses the renderer. The assertion inside only leaves this helper: the
    // calling test goes on even if no program was made.
    void shaderPicture(StdPicture& p, const char* fragment, const char* vertex = nullptr)
    {
        makePicture(p, 8, 8, std::vector<uint32_t>(64, 0xFFFFFFFFu));
        // The length comes from strlen, so the terminating zero is not part of the source.
        p.l.fragmentSource.init_from_mem(reinterpret_cast<const unsigned char*>(fragment),
                                         std::strlen(fragment));
        if (vertex)
            p.l.vertexSource.init_from_mem(reinterpret_cast<const unsigned char*>(vertex),
                                           std::strlen(vertex));
        m_render->compileShaders(p);
        ASSERT_TRUE(p.d.shaderProgram);
    }

    // Pixels hold red in the lowest byte, then green, blue and alpha. The cast drops the higher
    // bytes: 0xFFFFFF00 has red 0 and is cyan.
    static uint8_t red(uint32_t px) { return static_cast<uint8_t>(px); }
    static uint8_t blue(uint32_t px) { return static_cast<uint8_t>(px >> 16); }
};
} // namespace

TEST_F(GlEffectsTest, FrameReadingPictureSeesWhatWasDrawnUnderIt)
{
    ASSERT_TRUE(start());
    StdPicture inv;
    shaderPicture(inv, c_invertFrame);

    // straight, and turned half a turn (its corners then run backwards)
    for (double angle : {0.0, 180.0, 45.0})
    {
        SCOPED_TRACE(angle);
        // Each angle starts from a fresh frame; otherwise the picture would invert what the
        // previous angle left behind.
        beginFrame();
        m_render->renderRect(0, 0, 64, 48, QzColor(255, 0, 0, 255), true);
        m_render->renderTextureScaleEx(16, 16, 16, 16, inv, 0, 0, 8, 8, angle, nullptr, 0, c_opaque);
        std::vector<uint32_t> px = readTarget();
        // (24, 24) is the middle of the quad, which covers 16 to 32 both ways, so a turn about its
        // centre keeps it covered. At 45 degrees the corners reach out to about 12.7, which still
        // leaves (4, 4) untouched.
        EXPECT_LE(channelDiff(at(px, 24, 24), 0xFFFFFF00u), 2) << "red under it turns cyan";
        EXPECT_LE(channelDiff(at(px, 4, 4), c_red), 2);
    }
}

TEST_F(GlEffectsTest, TwoPassProgramReadsItsFirstPass)
{
    ASSERT_TRUE(start());
    // The program needs this buffer to hold the first pass, so without it the test could not tell
    // anything.
    ASSERT_TRUE(m_render->hasBuffer(RenderGL::BUFFER_MULTIPASS_1));
    StdPicture add;
    shaderPicture(add, c_addRedToPreviousPass);
    ASSERT_TRUE(add.d.shaderProgram->get_flags() & GLProgramObject::multipass);

    m_render->renderRect(0, 0, 64, 48, QzColor(0, 0, 255, 255), true);
    m_render->renderTextureScale(8, 8, 16, 16, add, c_opaque);
    std::vector<uint32_t> px = readTarget();
    // blue, plus a quarter of red in the copy, plus a quarter more in the frame
    EXPECT_NEAR(red(at(px, 12, 12)), 128, 3);
    // Both passes add nothing to blue, so it has to come through the copy at full strength.
    EXPECT_NEAR(blue(at(px, 12, 12)), 255, 2);
    EXPECT_LE(channelDiff(at(px, 40, 40), c_blue), 2) << "outside the picture the frame stays";
}

TEST_F(GlEffectsTest, DepthReadingPictureSeesThePlanesDrawn)
{
    ASSERT_TRUE(start());
    ASSERT_TRUE(m_render->hasBuffer(RenderGL::BUFFER_DEPTH_READ));
    StdPicture depth;
    shaderPicture(depth, c_showDepth);

    m_render->setDrawPlane(128);
    // Green covers the left half only and has no red in it, so red read at (8, 8) can come only
    // from the depth shader.
    m_render->renderRect(0, 0, 32, 48, QzColor(0, 255, 0, 255), true);
    // The reading picture lies on a higher plane than the rectangle, so the depth test does not
    // hide it where the two overlap.
    m_render->setDrawPlane(200);
    m_render->renderTextureScale(0, 0, 64, 48, depth, c_opaque);
    std::vector<uint32_t> px = readTarget();
    // plane 128 lies half-way up the depth range; nothing drawn reads 0
    EXPECT_NEAR(red(at(px, 8, 8)), 128, 3);
    EXPECT_LE(red(at(px, 48, 8)), 2);
}

namespace
{
// Builds a white light. What the four position numbers mean depends on the type: a point uses the
// first two as its centre, a bar gives its two ends, a box two opposite corners, and an arc puts
// angles in the last two.
GLLight light(uint32_t type, float radius, float a, float b, float c, float d)
{
    GLLight l;
    l.type = type;
    l.color[0] = l.color[1] = l.color[2] = 255;
    l.radius = radius;
    l.depth = static_cast<float>(RenderPlanes_t::startDepth(16));
    l.pos[0] = a, l.pos[1] = b, l.pos[2] = c, l.pos[3] = d;
    return l;
}

// Lights a plain white frame, so that the value read back at a pixel is the light that fell on it.
class GlLightingTest : public GlEffectsTest
{
protected:
    // The size is changed after the base set-up, so that it is not overwritten, and before the
    // tests call start().
    void SetUp() override
    {
        GlEffectsTest::SetUp();
        // large enough that a light in the middle is not faded at the edges
        XRender::TargetW = 320;
        XRender::TargetH = 240;
    }

    //! A white frame lit by `lights` under `system`, read back.
    std::vector<uint32_t> litFrame(const GLLightSystem& system, const std::vector<GLLight>& lights,
                                   bool occluder = false)
    {
        // The order matters: the system is set first, the scene is drawn on planes 0 and 64, the
        // lights are added, and the light pass runs last on plane 152, above all that it has to
        // light.
        beginFrame();
        m_render->setupLighting(system);
        m_render->setDrawPlane(0);
        m_render->renderRect(0, 0, 320, 240, c_opaque, true);
        if (occluder)
        {
            m_render->setDrawPlane(64);
            // A strip from x = 140 to 149, as white as the background. It differs in depth only,
            // so a dark pixel near it must be shadow and not the strip's own colour.
            m_render->renderRect(140, 0, 10, 240, c_opaque, true);
        }
        for (const GLLight& l : lights)
            m_render->addLight(l);
        m_render->setDrawPlane(152);
        m_render->renderLighting();
        return readTarget();
    }

    // Ambient light of 32 on a white frame reads back as 32, which is the value the tests expect
    // wherever no light arrives.
    static GLLightSystem system(uint32_t type, float strength = 0.05f)
    {
        GLLightSystem s;
        s.system_type = type;
        s.shadow_strength = strength;
        s.ambient[0] = s.ambient[1] = s.ambient[2] = 32;
        return s;
    }
};
} // namespace

TEST_F(GlLightingTest, EachLightTypeLightsNearAndLeavesAmbientFar)
{
    ASSERT_TRUE(start());
    ASSERT_TRUE(m_render->hasLightBuffer());

    const float pi = 3.14159265f;
    const struct
    {
        const char* what;
        GLLight l;
        // The far point lies outside the light's reach. The point light has radius 40 and is
        // probed 2 and 60 pixels from its centre. Both arc probes are 25 pixels away, well within
        // radius 60, so only the direction separates them.
        int nearX, nearY, farX, farY;
    } cases[] = {
        {"point", light(GL_LIGHT_POINT, 40, 160, 120, 0, 0), 162, 120, 160, 180},
        {"arc to the right", light(GL_LIGHT_ARC, 60, 160, 120, 0, pi / 4), 185, 120, 135, 120},
        {"bar", light(GL_LIGHT_BAR, 20, 100, 120, 220, 120), 205, 124, 160, 160},
        {"box", light(GL_LIGHT_BOX, 20, 140, 100, 180, 140), 150, 130, 160, 200},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<uint32_t> px = litFrame(system(GL_LIGHTING_NO_SHADOWS), {c.l});
        EXPECT_GT(red(at(px, c.nearX, c.nearY)), 200);
        EXPECT_NEAR(red(at(px, c.farX, c.farY)), 32, 4) << "the ambient light only";
        EXPECT_EQ(m_render->lightCount(), 0) << "a flush discards the frame's lights";
    }
}

TEST_F(GlLightingTest, ShadowsFallBehindAnOccluderOnly)
{
    ASSERT_TRUE(start());
    // The light stands at x = 100, left of the occluder, and its radius of 150 reaches x = 250.
    // Every probe in this test is thus within range, and darkness there cannot be mere distance.
    const GLLight l = light(GL_LIGHT_POINT, 150, 100, 120, 0, 0);
    const struct
    {
        const char* what;
        uint32_t type;
        // The ray shadow is probed at 200, well behind the strip; the drop shadow at 154, just
        // past the strip's right edge at 150.
        int shadowX;
    } cases[] = {
        {"ray shadows", GL_LIGHTING_RAY_SHADOWS, 200},
        {"drop shadows", GL_LIGHTING_DROP_SHADOWS, 154},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Full shadow strength, so that a shadowed pixel drops to the ambient light; the default
        // of 0.05 is far weaker.
        std::vector<uint32_t> px = litFrame(system(c.type, 1.0f), {l}, true);
        EXPECT_GT(red(at(px, 60, 120)), 150) << "the light's own side";
        EXPECT_NEAR(red(at(px, c.shadowX, 120)), 32, 6) << "behind the occluder";
        if (c.type == GL_LIGHTING_DROP_SHADOWS)
        {
            EXPECT_GT(red(at(px, 200, 120)), 60) << "a drop shadow only reaches 8 pixels";
        }
    }
}

TEST_F(GlLightingTest, DisabledLightingDrawsNothingAndPictureLightsAreCounted)
{
    ASSERT_TRUE(start());
    // The light is still added, so a change in the frame would show that the system's type was
    // ignored.
    std::vector<uint32_t> px = litFrame(GLLightSystem(), {light(GL_LIGHT_POINT, 40, 160, 120, 0, 0)});
    EXPECT_LE(channelDiff(at(px, 10, 10), 0xFFFFFFFFu), 1) << "type 0: the frame as drawn";

    StdPicture lamp;
    makePicture(lamp, 8, 8, std::vector<uint32_t>(64, 0xFFFFFFFFu));
    lamp.l.lightInfo.reset(new GLPictureLightInfo());
    lamp.l.lightInfo->type = GL_LIGHT_POINT;
    lamp.l.lightInfo->radius = 30;
    // The middle of the 8 x 8 picture, in the picture's own coordinates.
    lamp.l.lightInfo->pos[0] = lamp.l.lightInfo->pos[1] = 4;
    beginFrame();
    m_render->renderTextureScale(100, 100, 8, 8, lamp, c_opaque);
    // The light would sit at (-96, -96) and reach 30 pixels, to about -66, so none of it touches
    // the view.
    m_render->renderTextureScale(-100, -100, 8, 8, lamp, c_opaque);
    // Read before any light pass, because a flush would reset the count to 0.
    EXPECT_EQ(m_render->lightCount(), 1) << "the lamp far outside the view brings no light";
}

TEST_F(GlEffectsTest, ParticleSystemDrawsItsSpawnedParticles)
{
    ASSERT_TRUE(start());
    StdPicture sparks;
    shaderPicture(sparks, c_particleFragment, c_particleVertex);
    // Having a vertex source with the per-particle attributes is what sets this picture apart from
    // the other shader pictures here, which get none.
    ASSERT_TRUE(sparks.d.particleSystem);
    EXPECT_EQ(sparks.d.particleSystem->ring().capacity(), 256);
    // Uniforms are numbered in the order of registration, from 0.
    EXPECT_EQ(m_render->registerUniform(sparks, "u_particle_z"), 0);
    EXPECT_EQ(m_render->registerUniform(sparks, "u_camera_pos"), 1);

    // A fixed clock makes the spawn time exact, so it can be compared below.
    m_render->setClockForTests(12.0f);
    m_render->spawnParticle(sparks, 30, 20, {255, 0, 0, 255});
    m_render->spawnParticle(sparks, 50, 30, {0, 255, 0, 255});
    EXPECT_FLOAT_EQ(sparks.d.particleSystem->ring().spawn_time(0), 12.0f);

    // The camera at (10, 10) is taken off each position: the particle at (30, 20) covers 20 to 28
    // across and 10 to 18 down, with (24, 14) in its middle. The one at (50, 30) moves to (40,
    // 20), and its middle is (44, 24).
    m_render->renderParticleSystem(sparks, 10, 10);
    std::vector<uint32_t> px = readTarget();
    EXPECT_LE(channelDiff(at(px, 24, 14), c_red), 2) << "moved by the camera";
    EXPECT_LE(channelDiff(at(px, 44, 24), c_green), 2);
    EXPECT_LE(channelDiff(at(px, 2, 40), c_black), 2) << "slots never spawned stay hidden";
}
