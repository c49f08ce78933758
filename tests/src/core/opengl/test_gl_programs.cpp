// Shader programs on a real context: the built-ins, the choice between the
// driver and the translator for GLSL ES sources, and a picture program's own
// uniforms from registration through queued draws to the pixels.
#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "core/opengl/gl_shader_sources.h"
#include "core/opengl/gl_shader_translator.h"
#include "core/opengl/render_gl.h"
#include "gl_fixture.h"
#include "gl_log.h"

using namespace GLTest;

namespace
{
// The driver refuses sources holding this line; the fake translator drops it.
const QzColor c_opaque(255, 255, 255, 255);

// The text is both put into sources and used as the regular expression that takes it out, so it
// must stay free of characters with a meaning in a pattern. The newline belongs to it: removing
// the match removes the whole line.
const char* const c_refused = "FAKE_ONLY_TRANSLATED;\n";

/*!
 * A translator that renames the user's variables with "_u" as a real one
 * does, and drops the line the driver refuses, so its output still builds.
 */
class FakeTranslator : public ShaderTranslatorLibrary
{
public:
    // What initialize() answers; with false the wrapper must report itself as not inited.
    bool up = true;
    bool compilers = true;
    // Makes compile() refuse whatever source it is given, after counting the call.
    bool fail = false;
    int calls = 0;

    bool initialize() override { return up; }
    void finalize() override {}
    bool constructCompilers(int) override { return compilers; }
    void destructCompilers() override {}
    bool compile(GLenum, const std::string& source, std::string& code, std::string& log) override
    {
        calls++;
        if (fail)
        {
            log = "fake: refused";
            return false;
        }
        std::string text = std::regex_replace(source, std::regex(c_refused), "");
        // The prefix goes in front of the whole name, so u_color becomes _uu_color, which is what
        // a program with the prefix "_u" has to look up. The word boundary keeps a name that
        // merely contains such letters, like menu_x, as it is, and gl_ names do not match at all.
        code = std::regex_replace(text, std::regex("\\b([auv]_[A-Za-z0-9_]*)"), "_u$1");
        return true;
    }
};

// GLSL wants #version before anything else, so the line goes in after the first newline. For a
// source without a newline npos + 1 wraps to 0 and the line lands in front.
std::string withRefusedLine(const char* source)
{
    std::string s(source);
    const size_t eol = s.find('\n') + 1;
    return s.substr(0, eol) + c_refused + s.substr(eol);
}

const char* const c_colorFragment = R"(#version 100
precision mediump float;
uniform vec4 u_color;
void main()
{
    gl_FragColor = u_color;
}
)";

// Type and count describe a vec4; they have to agree with the declared uniform, as an assignment
// of another type is turned down with a warning.
UniformValue_t vec4f(float r, float g, float b, float a)
{
    UniformValue_t v;
    v.type = GL_FLOAT;
    v.count = 4;
    v.f[0] = r, v.f[1] = g, v.f[2] = b, v.f[3] = a;
    return v;
}

class GlProgramTest : public GlRenderTest
{
protected:
    FakeTranslator m_fake;

    void TearDown() override
    {
        // The wrapper holds the address of m_fake, a member of this fixture, so it has to let go
        // before the fixture is destroyed. The version preferences are static as well and would
        // carry over into the next test.
        QuenzaShaderTranslator::useLibrary(nullptr);
        GLProgramObject::s_reset_supported_versions();
        GlRenderTest::TearDown();
    }

    // Call this after start(), because the context version comes from m_render. The preferences
    // are reset last: building the built-in programs may already have recorded that the driver
    // takes ES sources, and a test counting translations needs to begin undecided.
    void useFakeTranslator()
    {
        QuenzaShaderTranslator::useLibrary(&m_fake);
        QuenzaShaderTranslator::EnsureInit();
        QuenzaShaderTranslator::SetOpenGLVersion(m_render->glMajor(), m_render->glMinor());
        GLProgramObject::s_reset_supported_versions();
    }

    //! A 1x1 picture carrying the fragment shader `source`.
    void makeShaderPicture(StdPicture& p, const char* source)
    {
        // The texels are opaque white, so a picture drawn by the standard program instead of its
        // own shader would show white and not one of the colours the tests expect.
        makePicture(p, 8, 8, std::vector<uint32_t>(64, 0xFFFFFFFFu));
        p.l.fragmentSource.init_from_mem(reinterpret_cast<const unsigned char*>(source), std::strlen(source));
    }
};
} // namespace

TEST_F(GlProgramTest, EveryBuiltinProgramBuilds)
{
    ASSERT_TRUE(start());
    // The order follows the program indices and serves the failure messages; a new built-in
    // program needs its name at the same place.
    const char* names[RenderGL::c_builtinPrograms] = {
        "standard",    "bitmask", "no-tint",          "rect filled",      "rect unfilled", "circle",
        "circle hole", "output",  "distance field 1", "distance field 2", "lighting calc", "lighting apply"};
    ASSERT_TRUE(m_render->features().es3_shaders) << "llvmpipe offers GLSL ES 3.00";
    for (int i = 0; i < RenderGL::c_builtinPrograms; i++)
        EXPECT_TRUE(m_render->builtinProgram(i).inited()) << names[i];
    EXPECT_TRUE(m_render->hasLightBuffer());

    const int flags[] = {
        m_render->builtinProgram(1).get_flags(),  // bitmask reads the frame
        m_render->builtinProgram(10).get_flags(), // lighting calc reads depth
        m_render->builtinProgram(11).get_flags(), // apply reads the frame and the lights
    };
    EXPECT_TRUE(flags[0] & GLProgramObject::read_buffer);
    EXPECT_TRUE(flags[1] & GLProgramObject::read_depth);
    // Both bits are masked out and compared with both, so a program that has just one of them
    // fails; a plain truth test would let it pass.
    EXPECT_EQ(flags[2] & (GLProgramObject::read_buffer | GLProgramObject::read_light),
              GLProgramObject::read_buffer | GLProgramObject::read_light);
}

TEST_F(GlProgramTest, TranslatorIsTriedOnlyAfterTheDriverRefuses)
{
    ASSERT_TRUE(start());
    const std::string refused = withRefusedLine(GLShaders::standard_fragment);

    // The preference reads 1 once the driver has built a source, 2 once a translated one has
    // built, and 0 as long as nothing has. In the third row the translator is asked once and
    // fails, so the count is 1 while the preference stays 0.
    struct Case
    {
        const char* what;
        bool translatorUp;
        bool translatorFails;
        bool refusedByDriver;
        bool built;
        int preference;
        int translations;
    } cases[] = {
        {"the driver takes it", true, false, false, true, 1, 0},
        {"refused, then translated", true, false, true, true, 2, 1},
        {"refused and not translated", true, true, true, false, 0, 1},
        {"refused without a translator", false, false, true, false, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A fresh object clears the call count and the flags of the previous row. The flags must
        // be set before the library is handed over, since initialization asks for them; the
        // assertion below checks that this row's answer was taken.
        m_fake = FakeTranslator();
        m_fake.up = c.translatorUp;
        m_fake.fail = c.translatorFails;
        useFakeTranslator();
        ASSERT_EQ(QuenzaShaderTranslator::Inited(), c.translatorUp);

        GLTestLog log;
        const GLuint shader = GLProgramObject::s_compile_shader(
            GL_FRAGMENT_SHADER, c.refusedByDriver ? refused.c_str() : GLShaders::standard_fragment);
        EXPECT_EQ(shader != 0, c.built);
        if (shader)
            glDeleteShader(shader);
        EXPECT_EQ(GLProgramObject::s_preference(0), c.preference);
        EXPECT_EQ(m_fake.calls, c.translations);
        // a final failure says so once; a failure that is retried does not
        const size_t said = log.lines("error compiling fragment shader").size() +
                            log.lines("failed to translate fragment").size();
        // Which of the two messages appears depends on how far the attempt got, so their sum is
        // compared. The second row matters most: the driver refuses first, yet nothing may be
        // logged as an error because the translation builds.
        EXPECT_EQ(said, c.built ? 0u : 1u);
    }
}

TEST_F(GlProgramTest, OnceTranslatedAVersionSkipsTheDriversTry)
{
    ASSERT_TRUE(start());
    useFakeTranslator();
    // The vertex source alone holds the refused line. The driver would accept the fragment source,
    // so the second translation counted below can come just from the preference that the vertex
    // shader left behind.
    const std::string vertex = withRefusedLine(GLShaders::standard_vertex);
    GLProgramObject first(vertex.c_str(), GLShaders::standard_fragment);
    ASSERT_TRUE(first.inited());
    EXPECT_EQ(first.prefix(), "_u");
    EXPECT_EQ(m_fake.calls, 2) << "the refused vertex shader, then the fragment one without a native try";

    GLTestLog log;
    // Neither source holds the refused line, and still both are translated, taking the count from
    // 2 to 4. The "attempting to translate" message belongs to a refused native try, and there is
    // none here.
    GLProgramObject second(GLShaders::standard_vertex, GLShaders::rect_filled_fragment);
    EXPECT_TRUE(second.inited());
    EXPECT_EQ(m_fake.calls, 4);
    EXPECT_TRUE(log.lines("attempting to translate").empty());
    EXPECT_EQ(second.prefix(), "_u");

    // the ES 3.00 preference is its own
    EXPECT_EQ(GLProgramObject::s_preference(1), 0);
}

TEST_F(GlProgramTest, TranslatedProgramFindsItsRenamedUniforms)
{
    ASSERT_TRUE(start());
    useFakeTranslator();
    const std::string vertex = withRefusedLine(GLShaders::standard_vertex);
    // This temporary program is built for its side effect: it moves the preference to translation.
    // The picture's own shader has no refused line and would otherwise be compiled natively, with
    // its uniform under the plain name.
    ASSERT_TRUE(GLProgramObject(vertex.c_str(), GLShaders::standard_fragment).inited());

    StdPicture p;
    makeShaderPicture(p, c_colorFragment);
    m_render->compileShaders(p);
    ASSERT_TRUE(p.d.shaderProgram);
    EXPECT_EQ(p.d.shaderProgram->prefix(), "_u");

    // Callers use the name written in the source; the program has to add its prefix to find the
    // renamed variable.
    const int color = m_render->registerUniform(p, "u_color");
    ASSERT_GE(color, 0);
    EXPECT_NE(p.d.shaderProgram->get_uniform_loc(color), -1);
    m_render->assignUniform(p, color, vec4f(0, 0, 1, 1));
    m_render->renderTextureScale(0, 0, 8, 8, p, c_opaque);
    EXPECT_LE(channelDiff(at(readTarget(), 4, 4), c_blue), 2);
}

TEST_F(GlProgramTest, QueuedDrawsKeepTheUniformValuesOfTheirTime)
{
    ASSERT_TRUE(start());
    StdPicture p;
    makeShaderPicture(p, c_colorFragment);
    // a value given before the program exists reaches it when it is built
    const int color = m_render->registerUniform(p, "u_color");
    m_render->assignUniform(p, color, vec4f(1, 0, 0, 1));
    m_render->compileShaders(p);
    ASSERT_TRUE(p.d.shaderProgram);

    m_render->renderTextureScale(0, 0, 8, 8, p, c_opaque);
    m_render->assignUniform(p, color, vec4f(0, 1, 0, 1));
    m_render->renderTextureScale(16, 0, 8, 8, p, c_opaque);
    m_render->assignUniform(p, color, vec4f(0, 0, 1, 1));
    m_render->assignUniform(p, color, vec4f(0, 0, 1, 1)); // the same value: no step
    // Red, green and blue make three steps, and the repeated blue adds none.
    EXPECT_EQ(p.d.shaderProgram->get_uniform_step(), 3);
    m_render->renderTextureScale(32, 0, 8, 8, p, c_opaque);

    // Reading the target is what turns the queued draws into pixels. All three share a program and
    // a picture, so if a draw did not remember its step, each of them would come out in the last
    // colour, blue. The samples lie at x 4, 20 and 36, inside the quads starting at 0, 16 and 32.
    std::vector<uint32_t> px = readTarget();
    EXPECT_LE(channelDiff(at(px, 4, 4), c_red), 2);
    EXPECT_LE(channelDiff(at(px, 20, 4), c_green), 2);
    EXPECT_LE(channelDiff(at(px, 36, 4), c_blue), 2);

    // the next frame starts from the last values
    beginFrame();
    m_render->renderTextureScale(0, 0, 8, 8, p, c_opaque);
    EXPECT_LE(channelDiff(at(readTarget(), 4, 4), c_blue), 2);
}

TEST_F(GlProgramTest, AssignmentsWithoutDrawsFoldInsteadOfGrowing)
{
    ASSERT_TRUE(start());
    StdPicture p;
    makeShaderPicture(p, c_colorFragment);
    m_render->compileShaders(p);
    ASSERT_TRUE(p.d.shaderProgram);
    const int color = m_render->registerUniform(p, "u_color");
    // The red channel alternates between 0 and 1, so each value differs from the one before and
    // cannot be skipped as a repeat. No draw refers to the values in between, which is why they
    // may be folded.
    for (int i = 0; i < 10000; i++)
        m_render->assignUniform(p, color, vec4f(static_cast<float>(i % 2), 0, 0, 1));
    EXPECT_LE(p.d.shaderProgram->get_uniform_step(), static_cast<int>(GLUniformSteps::c_maxSteps));
    m_render->assignUniform(p, color, vec4f(0, 1, 0, 1));
    // Folding must not lose the newest value: the draw after 10000 assignments has to show the
    // green given last.
    m_render->renderTextureScale(0, 0, 8, 8, p, c_opaque);
    EXPECT_LE(channelDiff(at(readTarget(), 4, 4), c_green), 2);
}

TEST_F(GlProgramTest, BadUniformUseWarnsAndChangesNothing)
{
    ASSERT_TRUE(start());
    StdPicture p;
    makeShaderPicture(p, c_colorFragment);
    m_render->compileShaders(p);
    ASSERT_TRUE(p.d.shaderProgram);

    GLTestLog log;
    const int color = m_render->registerUniform(p, "u_color");
    EXPECT_EQ(m_render->registerUniform(p, "u_color"), color);
    // An undeclared name still gets an index and a slot in the picture; just its location is -1.
    const int missing = m_render->registerUniform(p, "u_not_declared");
    EXPECT_EQ(p.d.shaderProgram->get_uniform_loc(missing), -1);
    m_render->assignUniform(p, missing, vec4f(1, 1, 1, 1)); // no effect, no crash

    // An int cannot go into a vec4. The stored value must keep its float type and its count of 4,
    // which shows that the assignment was dropped before it touched the picture.
    UniformValue_t wrong;
    wrong.type = GL_INT;
    wrong.count = 1;
    m_render->assignUniform(p, color, wrong);
    EXPECT_EQ(p.l.uniformValues[static_cast<size_t>(color)].type, GL_FLOAT);
    EXPECT_EQ(p.l.uniformValues[static_cast<size_t>(color)].count, 4);
    m_render->assignUniform(p, 99, vec4f(1, 1, 1, 1));

    // Two names are taken already, u_color and u_not_declared. The first 30 of these fill the list
    // to 32 and the last 10 get -1.
    int last = 0;
    for (int i = 0; i < 40; i++)
        last = m_render->registerUniform(p, ("u_extra" + std::to_string(i)).c_str());
    EXPECT_EQ(last, -1) << "a picture keeps at most 32 uniforms";
    EXPECT_EQ(p.l.uniformNames.size(), 32u);

    // Each warning appears exactly once, so assigning to the missing uniform does not repeat the
    // one given for it.
    EXPECT_EQ(log.lines("non-existent uniform u_not_declared").size(), 1u);
    EXPECT_EQ(log.lines("type mismatch").size(), 1u);
    EXPECT_EQ(log.lines("invalid assignment").size(), 1u);
}

TEST_F(GlProgramTest, BrokenPictureShaderDrawsWithTheStandardProgram)
{
    ASSERT_TRUE(start());
    const char* const sources[] = {"", "not a shader at all", "\x7f\x45\x4c\x46\x01\x01"};
    for (const char* source : sources)
    {
        SCOPED_TRACE(source);
        StdPicture p;
        // Green texels tell the fallback apart from a draw that was left out: the standard program
        // shows the picture's own colour.
        makePicture(p, 8, 8, std::vector<uint32_t>(64, 0xFF00FF00u));
        p.l.fragmentSource.init_from_mem(reinterpret_cast<const unsigned char*>(source), std::strlen(source));
        m_render->compileShaders(p);
        EXPECT_FALSE(p.d.shaderProgram);
        beginFrame();
        m_render->renderTextureScale(0, 0, 8, 8, p, c_opaque);
        EXPECT_LE(channelDiff(at(readTarget(), 4, 4), c_green), 2);
    }
}
