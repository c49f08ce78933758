// GLSL ES programs through the translator over glslang and SPIRV-Cross, on
// Mesa's core profile: every built-in program and every shader of a small
// episode builds translated, finds its uniforms under their translated names,
// and draws the frame the driver's own ES compiler draws. A source the
// translator refuses leaves the standard program in its place.
#include <cstring>
#include <string>
#include <vector>

#include "FileUtils/folder_lists.h"
#include "core/gl_light.h"
#include "core/gl_program_bank.h"
#include "core/opengl/gl_particle_system.h"
#include "core/opengl/gl_shader_translator.h"
#include "core/opengl/glsl_translator/glsl_translator.h"
#include "core/opengl/render_gl.h"
#include "core/opengl/gl_shader_sources.h"
#include "globals/globals.h"
#include "gl_fixture.h"
#include "gl_log.h"
#include "support/scoped_option.h"

using namespace GLTest;

namespace
{
const QzColor c_opaque(255, 255, 255, 255);
const std::string c_episode = std::string(VELTRANE_TEST_DATA) + "/translated-episode";

// Used as the renderer's test hook for creating contexts: turning down the compatibility profile
// leaves it to go on to the core profile, where desktop GLSL is needed.
bool refuseCompatibility(int profile, int, int)
{
    return profile == SDL_GL_CONTEXT_PROFILE_COMPATIBILITY;
}

// The number of components follows from the list, so the list must match the declared type: one
// value for a float, two for a vec2, four for a vec4.
UniformValue_t floats(std::vector<float> f)
{
    UniformValue_t v;
    v.type = GL_FLOAT;
    v.count = static_cast<uint8_t>(f.size());
    for (size_t i = 0; i < f.size(); i++)
        v.f[i] = f[i];
    return v;
}

// The colour is stored as blue, green, red, the reverse of the parameters. What a to d mean
// depends on the type, for a point its centre, for a bar its two ends. The depth lies between the
// backdrop on plane 0 and the pillar on plane 64, so the pillar can throw a shadow.
GLLight light(uint32_t type, float radius, float a, float b, float c, float d, uint8_t r, uint8_t g,
              uint8_t bl)
{
    GLLight l;
    l.type = type;
    l.color[0] = bl, l.color[1] = g, l.color[2] = r;
    l.radius = radius;
    l.depth = static_cast<float>(RenderPlanes_t::startDepth(16));
    l.pos[0] = a, l.pos[1] = b, l.pos[2] = c, l.pos[3] = d;
    return l;
}

class GlTranslatedTest : public GlRenderTest
{
protected:
    std::string m_savedAppPath;

    void SetUp() override
    {
        GlRenderTest::SetUp();
        // A missing translator is a failure when the build had both libraries and a skip when it
        // had not, so a broken setup cannot pass unnoticed as a skipped test.
        if (!desktopGlslTranslator())
        {
#if VELTRANE_EXPECT_TRANSLATOR
            FAIL() << "the build found glslang and SPIRV-Cross";
#else
            GTEST_SKIP() << "built without glslang or SPIRV-Cross";
#endif
        }
        // The library and the context hook must be in place before the renderer starts, as
        // starting it creates the context and builds the built-in programs.
        QuenzaShaderTranslator::useLibrary(desktopGlslTranslator());
        RenderGL::s_testOverrides.refuseContext = refuseCompatibility;
        // large enough for lights away from the edges
        XRender::TargetW = 320;
        // drawScene() fills exactly 320 by 240, and the frame comparison turns indices into
        // coordinates with the same width; change them together.
        XRender::TargetH = 240;

        m_savedAppPath = AppPath;
        AppPath = c_episode + "/no-pack/";
        // The bank finds swirl, ripple and sparks by name through these directories. They are
        // global, so TearDown() empties them again.
        g_dirEpisode.setCurDir(c_episode);
        g_dirCustom.setCurDir(c_episode + "/level", c_episode);
    }

    void TearDown() override
    {
        // The bank's programs are GL objects and have to go while the context still exists, so
        // this comes before the base class stops the renderer.
        ClearAllGLPrograms();
        GlRenderTest::TearDown();
        GLProgramObject::s_force_translation(false);
        GLProgramObject::s_reset_supported_versions();
        QuenzaShaderTranslator::useLibrary(nullptr);
        g_dirEpisode.setCurDir(std::string());
        g_dirCustom.setCurDir(std::string());
        AppPath = m_savedAppPath;
    }

    //! Starts the renderer on the core profile, with every ES source translated or none.
    ::testing::AssertionResult startCore(bool translated)
    {
        // Set before start(), because the built-in programs are compiled there and would otherwise
        // be built the other way.
        GLProgramObject::s_force_translation(translated);
        ::testing::AssertionResult started = start();
        if (!started)
            return started;
        if (m_render->glProfile() != SDL_GL_CONTEXT_PROFILE_CORE)
            return ::testing::AssertionFailure() << "no core profile";
        // Checked for native runs too: a frame drawn without translation is a fair reference just
        // when the translator was there and was not used.
        if (!QuenzaShaderTranslator::Inited())
            return ::testing::AssertionFailure() << "the translator did not come up";
        return ::testing::AssertionSuccess();
    }

    // The order matters: first the programs while their context lives, then the renderer, then the
    // preference for native sources that the first run left behind, and last the new start.
    void restart(bool translated)
    {
        ClearAllGLPrograms();
        stop();
        GLProgramObject::s_reset_supported_versions();
        ASSERT_TRUE(startCore(translated));
    }

    StdPicture* bankProgram(GLProgramRef_t ref)
    {
        StdPicture* p = LoadedGLProgramAt(ref);
        EXPECT_NE(p, nullptr);
        return p;
    }

    //! A lit frame with each drawing program and light type, ray shadows, a section effect
    //! reading the frame, a transition and particles, read back.
    std::vector<uint32_t> drawScene()
    {
        // The scene has no state of its own between calls. With the same clock and the same
        // uniforms, two calls are meant to give the same frame, which the comparison below depends
        // on.
        beginFrame();
        GLLightSystem system;
        system.system_type = GL_LIGHTING_RAY_SHADOWS;
        system.shadow_strength = 0.6f;
        system.ambient[0] = system.ambient[1] = system.ambient[2] = 40;
        m_render->setupLighting(system);

        m_render->setDrawPlane(0);
        m_render->renderRect(0, 0, 320, 240, QzColor(230, 220, 200, 255), true);
        StdPicture checker;
        std::vector<uint32_t> argb(64);
        for (int i = 0; i < 64; i++)
            argb[static_cast<size_t>(i)] = ((i / 8 + i % 8) % 2) ? 0xFF2060C0u : 0xFFE0A040u;
        // The colour follows the parity of row plus column: texel 0 is orange, texels 1 and 8 are
        // blue. The queue keeps a pointer to the picture, so checker has to live until
        // readTarget() has drawn everything.
        makePicture(checker, 8, 8, argb);
        m_render->setDrawPlane(64);
        m_render->renderTextureScale(140, 40, 20, 160, checker, c_opaque);
        m_render->renderRect(40, 170, 60, 30, QzColor(20, 160, 60, 255), false);
        m_render->renderCircle(250, 60, 20, QzColor(200, 40, 40, 255), true);
        m_render->renderCircleHole(250, 180, 20, QzColor(40, 40, 200, 255));

        m_render->addLight(light(GL_LIGHT_POINT, 120, 80, 120, 0, 0, 255, 240, 200));
        m_render->addLight(light(GL_LIGHT_ARC, 90, 260, 120, 3.14159f, 0.6f, 120, 200, 255));
        m_render->addLight(light(GL_LIGHT_BAR, 30, 20, 220, 300, 220, 255, 120, 60));
        m_render->addLight(light(GL_LIGHT_BOX, 20, 180, 20, 220, 50, 80, 255, 80));
        // The light goes over what was drawn on the planes below 152; the effects on plane 160
        // come on top of the lit frame, so ripple has lit pixels to read.
        m_render->setDrawPlane(152);
        m_render->renderLighting();

        StdPicture* swirl = bankProgram(ResolveGLProgram("swirl"));
        StdPicture* ripple = bankProgram(ResolveGLProgram("ripple"));
        StdPicture* sparks = bankProgram(ResolveGLParticleSystem("sparks"));
        // An empty result stands for a failed load, and the caller asserts on it; going on would
        // dereference null.
        if (!swirl || !ripple || !sparks)
            return {};
        m_render->setDrawPlane(160);
        m_render->renderTextureScale(200, 150, 100, 80, *swirl, c_opaque);
        m_render->renderTextureScale(0, 0, 160, 120, *ripple, c_opaque);
        m_render->spawnParticle(*sparks, 30, 60, {255, 0, 255, 255});
        m_render->spawnParticle(*sparks, 60, 90, {0, 255, 255, 255});
        m_render->renderParticleSystem(*sparks, 0, 0);
        return readTarget();
    }

    //! The episode's programs get the uniform values the scene is drawn with.
    void setEpisodeUniforms()
    {
        StdPicture& swirl = *LoadedGLProgramAt(ResolveGLProgram("swirl"));
        StdPicture& ripple = *LoadedGLProgramAt(ResolveGLProgram("ripple"));
        const struct
        {
            StdPicture* p;
            const char* name;
            UniformValue_t value;
        } uniforms[] = {
            {&swirl, "u_wave.speed", floats({3.5f})},
            {&swirl, "u_wave.center", floats({0.3f, 0.6f})},
            {&swirl, "u_inner", floats({1.0f, 0.8f, 0.1f, 1.0f})},
            {&swirl, "u_outer", floats({0.1f, 0.2f, 0.9f, 1.0f})},
            {&ripple, "u_strength", floats({0.4f})},
        };
        // A uniform that is not found would be ignored without stopping the test, and both frames
        // could still agree while showing nothing of the values. That is why each location is
        // checked here.
        for (const auto& u : uniforms)
        {
            SCOPED_TRACE(u.name);
            const int index = m_render->registerUniform(*u.p, u.name);
            ASSERT_GE(index, 0);
            EXPECT_NE(u.p->d.shaderProgram->get_uniform_loc(index), -1) << "found under its translated name";
            m_render->assignUniform(*u.p, index, u.value);
        }
    }
};
} // namespace

TEST_F(GlTranslatedTest, OnTheCoreProfileEveryBuiltinProgramBuildsTranslated)
{
    // Made before the start, since the messages about built-in programs are written during it.
    GLTestLog log;
    ASSERT_TRUE(startCore(true));
    ASSERT_TRUE(m_render->features().es3_shaders);
    for (int i = 0; i < RenderGL::c_builtinPrograms; i++)
    {
        SCOPED_TRACE(i);
        EXPECT_TRUE(m_render->builtinProgram(i).inited());
        EXPECT_EQ(m_render->builtinProgram(i).prefix(), "_u");
    }
    EXPECT_TRUE(m_render->hasLightBuffer()) << "the lighting block is found as _uLighting";
    // 0 and 1 are the two GLSL ES versions, 1.00 and 3.00. Each keeps its own preference, and both
    // must have gone to translation.
    EXPECT_EQ(GLProgramObject::s_preference(0), 2);
    EXPECT_EQ(GLProgramObject::s_preference(1), 2);
    // 3 vertex and 11 fragment sources: the standard vertex shader of seven programs is translated once
    EXPECT_EQ(QuenzaShaderTranslator::keptTranslations(), 14u);
    EXPECT_TRUE(log.lines("failed to translate").empty());
    EXPECT_TRUE(log.lines("error compiling").empty());
}

TEST_F(GlTranslatedTest, TheTranslatedFrameIsTheFrameOfTheNativePrograms)
{
    TestSupport::ScopedOption userShaders(g_config.user_shaders, true);
    ASSERT_TRUE(startCore(false));
    EXPECT_EQ(GLProgramObject::s_preference(0), 1) << "Mesa takes the ES sources as they are";
    setEpisodeUniforms();
    m_render->setClockForTests(2.5f);
    const std::vector<uint32_t> native = drawScene();
    ASSERT_FALSE(native.empty());
    // Nothing kept means that no source of the first frame went through the translator, so it
    // really is the driver's own picture.
    EXPECT_EQ(QuenzaShaderTranslator::keptTranslations(), 0u);

    // Restarting drops the loaded programs together with their values and the clock, so the
    // uniforms and the time are set again before the second frame.
    restart(true);
    setEpisodeUniforms();
    for (GLProgramRef_t ref :
         {ResolveGLProgram("swirl"), ResolveGLProgram("ripple"), ResolveGLParticleSystem("sparks")})
        EXPECT_EQ(LoadedGLProgramAt(ref)->d.shaderProgram->prefix(), "_u");
    m_render->setClockForTests(2.5f);
    const std::vector<uint32_t> translated = drawScene();
    // The loop below indexes both frames with one counter, so a different size has to end the test
    // here.
    ASSERT_EQ(translated.size(), native.size());

    int differ = 0, lit = 0;
    std::string where;
    for (size_t i = 0; i < native.size(); i++)
    {
        // The alpha bits are masked off. More than half of the 76800 pixels must have some colour,
        // or two black frames would pass as equal.
        lit += (native[i] & 0xFFFFFFu) != 0;
        // The count goes up just for pixels that differ by more than 2, as the right side of && is
        // not reached otherwise; the first six are noted for the message. Index 645 is reported as
        // (5,2).
        if (channelDiff(native[i], translated[i]) > 2 && differ++ < 6)
            where += " (" + std::to_string(i % 320) + "," + std::to_string(i / 320) + ")";
    }
    EXPECT_GT(lit, 320 * 240 / 2);
    // The driver may compute mediump ES sources at half precision, the desktop
    // translation computes in full: a pixel at the edge of a discard (the
    // circles') may fall the other way. No more than a few.
    EXPECT_LE(differ, 16) << "pixels that differ:" << where;
}

TEST_F(GlTranslatedTest, ARefusedSourceLeavesTheStandardProgram)
{
    ASSERT_TRUE(startCore(true));
    GLTestLog log;
    std::string bomb = "#version 100\nprecision mediump float;\n#define X0 1.0\n";
    // Each macro doubles the one before, so X30 stands for 2 to the power of 30, over a billion,
    // copies of 1.0, from about thirty short lines. The translator has to stop at its limit
    // instead of expanding them.
    for (int i = 1; i <= 30; i++)
        bomb += "#define X" + std::to_string(i) + " (X" + std::to_string(i - 1) + " + X" +
                std::to_string(i - 1) + ")\n";
    bomb += "void main() { gl_FragColor = vec4(X30); }\n";

    StdPicture p;
    makePicture(p, 8, 8, std::vector<uint32_t>(64, 0xFF00FF00u));
    p.l.fragmentSource.init_from_mem(reinterpret_cast<const unsigned char*>(bomb.data()), bomb.size());
    m_render->compileShaders(p);
    // Translation is forced, so the refusal is final and the picture is left without a program.
    // The two messages below name the stage and the reason, once each.
    EXPECT_FALSE(p.d.shaderProgram);
    EXPECT_EQ(log.lines("ShaderTranslator: failed to translate fragment shader").size(), 1u);
    EXPECT_EQ(log.lines("its macros expand to more than").size(), 1u);

    // drawn with the standard program
    m_render->renderTextureScale(0, 0, 8, 8, p, c_opaque);
    EXPECT_LE(channelDiff(at(readTarget(), 4, 4), c_green), 2);
}
