// The translator library without a GL context: every built-in source comes
// out as desktop GLSL of the asked version with the names the program bank
// binds, prefixed; sources it must not or cannot translate fail with their
// reason in the log, and the log stays short.
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/opengl/gl_shader_sources.h"
#include "core/opengl/glsl_translator/glsl_translator.h"

namespace
{
// Gives each test an initialized library with compilers for GLSL 330. Tests that need another
// output version call constructCompilers again themselves.
class GlslTranslatorTest : public ::testing::Test
{
protected:
    // Stays null when the build has no translator, which TearDown has to allow for.
    ShaderTranslatorLibrary* m_lib = nullptr;

    void SetUp() override
    {
        m_lib = desktopGlslTranslator();
#if VELTRANE_EXPECT_TRANSLATOR
        // A build that promises the translator must fail here; otherwise a missing library would
        // merely skip the tests and go unnoticed.
        ASSERT_NE(m_lib, nullptr) << "the build found glslang and SPIRV-Cross";
#else
        if (!m_lib)
            GTEST_SKIP() << "built without glslang or SPIRV-Cross";
#endif
        // The library is initialized before any compilers are made, and TearDown undoes the two
        // steps in reverse.
        ASSERT_TRUE(m_lib->initialize());
        ASSERT_TRUE(m_lib->constructCompilers(330));
    }

    // GoogleTest runs this even after SetUp skipped or failed, hence the null check.
    void TearDown() override
    {
        if (m_lib)
        {
            m_lib->destructCompilers();
            m_lib->finalize();
        }
    }

    bool translate(GLenum type, const std::string& source, std::string& out, std::string& log)
    {
        return m_lib->compile(type, source, out, log);
    }
};

// Finds whole words only. An underscore counts as a word character, so u_texture is not found
// inside _uu_texture, nor "in" inside "main". The name goes into the pattern unescaped and must
// therefore be a plain identifier.
bool mentions(const std::string& text, const std::string& name)
{
    return std::regex_search(text, std::regex("\\b" + name + "\\b"));
}

struct Source
{
    const char* what;
    const char* text;
    GLenum type;
    std::vector<const char*> names; // what the bank looks up by name
    // Set for sources that the 1.20 output need not be able to express; the compatibility test
    // reads it to choose what to expect.
    bool es3;
};

// The list is built on the first call and then shared, so the reference stays valid between tests.
const std::vector<Source>& builtinSources()
{
    using namespace GLShaders;
    static const std::vector<Source> list = {
        {"standard vertex",
         standard_vertex,
         GL_VERTEX_SHADER,
         {"u_transform", "a_position", "a_texcoord", "a_tint"},
         false},
        {"advanced vertex ES 2",
         advanced_vertex_es2,
         GL_VERTEX_SHADER,
         {"u_transform", "u_read_viewport", "a_tint"},
         false},
        {"advanced vertex ES 3",
         advanced_vertex_es3,
         GL_VERTEX_SHADER,
         {"u_read_viewport", "a_position"},
         true},
        {"standard fragment", standard_fragment, GL_FRAGMENT_SHADER, {"u_texture", "v_texcoord"}, false},
        {"no-tint fragment", notint_fragment, GL_FRAGMENT_SHADER, {"u_texture"}, false},
        {"rect filled", rect_filled_fragment, GL_FRAGMENT_SHADER, {"v_tint"}, false},
        {"rect unfilled", rect_unfilled_fragment, GL_FRAGMENT_SHADER, {"v_tint"}, false},
        {"circle", circle_fragment, GL_FRAGMENT_SHADER, {"v_tint"}, false},
        {"circle hole", circle_hole_fragment, GL_FRAGMENT_SHADER, {"v_tint"}, false},
        {"bitmask ES 3",
         bitmask_fragment_es3,
         GL_FRAGMENT_SHADER,
         {"u_texture", "u_mask", "u_framebuffer"},
         true},
        {"bitmask ES 2",
         bitmask_fragment_es2,
         GL_FRAGMENT_SHADER,
         {"u_texture", "u_mask", "u_framebuffer"},
         false},
        {"distance field 1", distance_field_1_fragment, GL_FRAGMENT_SHADER, {"u_texture"}, true},
        {"distance field 2",
         distance_field_2_fragment,
         GL_FRAGMENT_SHADER,
         {"u_texture", "u_step_size"},
         true},
        {"lighting calc",
         lighting_calc_fragment,
         GL_FRAGMENT_SHADER,
         {"u_transform", "u_read_viewport", "u_depth_buffer", "Lighting"},
         true},
        {"lighting apply",
         lighting_apply_fragment,
         GL_FRAGMENT_SHADER,
         {"u_framebuffer", "u_light_buffer"},
         false},
    };
    return list;
}
} // namespace

TEST_F(GlslTranslatorTest, EveryBuiltinSourceComesOutAsDesktopGlslWithItsNamesPrefixed)
{
    for (int version : {330, 150, 450})
    {
        // Called again without destroying the compilers of the previous round: a new version has
        // to replace the old one.
        ASSERT_TRUE(m_lib->constructCompilers(version));
        for (const Source& s : builtinSources())
        {
            SCOPED_TRACE(std::string(s.what) + " for GLSL " + std::to_string(version));
            std::string out, log;
            // An assertion, since the checks below would mean nothing on an empty output; the
            // first failure ends the whole test.
            ASSERT_TRUE(translate(s.type, s.text, out, log)) << log;
            // Searching backwards from position 0 can match only at the very start, so this asks
            // whether the output begins with the version line. Text after the number, such as a
            // profile, is allowed.
            EXPECT_EQ(out.rfind("#version " + std::to_string(version), 0), 0u) << out;
            for (const char* name : s.names)
            {
                // The prefix is put before the full name: u_texture has to appear as _uu_texture.
                EXPECT_TRUE(mentions(out, std::string("_u") + name)) << name << " in\n" << out;
                // The bare name must be gone as a word of its own. The prefixed one does not trip
                // this check, because no word boundary lies between the prefix and the name.
                EXPECT_FALSE(mentions(out, name)) << name << " unprefixed in\n" << out;
            }
            EXPECT_TRUE(mentions(out, "main"));
            // Desktop GLSL has a binding qualifier from 4.20 on, so version 450 is where one could
            // turn up. This is a plain substring search and would also catch the word inside a
            // longer name.
            EXPECT_EQ(out.find("binding"), std::string::npos) << "the renderer sets the units itself";
        }
    }
}

TEST_F(GlslTranslatorTest, TheCompatibilityDialectTakesTheEs2SourcesOnly)
{
    ASSERT_TRUE(m_lib->constructCompilers(QuenzaShaderTranslator::GLSL_COMPATIBILITY));
    for (const Source& s : builtinSources())
    {
        SCOPED_TRACE(s.what);
        std::string out, log;
        const bool ok = translate(s.type, s.text, out, log);
        // ES 2 sources must translate. For the others either outcome is accepted, but a failure
        // has to leave an error in the log.
        if (!s.es3)
        {
            ASSERT_TRUE(ok) << log;
            EXPECT_EQ(out.rfind("#version 120", 0), 0u) << out;
            EXPECT_FALSE(mentions(out, "in") || mentions(out, "out")) << "1.20 has attributes and varyings\n"
                                                                      << out;
        }
        else if (!ok)
        {
            EXPECT_NE(log.find("ERROR"), std::string::npos) << log;
        }
    }

    // unsigned integers came with 1.30
    std::string out, log;
    // The loop above lets an ES 3 source pass or fail, so this one pins down a source that has to
    // fail.
    EXPECT_FALSE(translate(GL_FRAGMENT_SHADER, GLShaders::bitmask_fragment_es3, out, log));
    EXPECT_NE(log.find("ERROR"), std::string::npos);
}

TEST_F(GlslTranslatorTest, ARefusedSourceGivesItsReason)
{
    auto repeat = [](const std::string& s, int n)
    {
        std::string out;
        for (int i = 0; i < n; i++)
            out += s;
        return out;
    };
    const std::string head = "#version 100\nprecision mediump float;\nuniform float u;\n";
    // The doubling chain again, now ending in a uniform: X30 would hold 2^30 uses of u. It has to
    // be stopped by the measure taken before parsing, as the expected message shows.
    std::string bomb = "#define X0 u\n";
    for (int i = 1; i <= 30; i++)
        bomb += "#define X" + std::to_string(i) + " (X" + std::to_string(i - 1) + " + X" +
                std::to_string(i - 1) + ")\n";

    // The long sum and the else-if chain look flat but nest when parsed: a + b + c groups as (a +
    // b) + c, and each further "if" sits inside the "else" before it. The nested brackets are only
    // required to give some error.
    const struct
    {
        const char* what;
        GLenum type;
        std::string source;
        const char* said;
    } cases[] = {
        {"a syntax error", GL_FRAGMENT_SHADER, head + "void main() { gl_FragColor = vec4(1.0) }\n", "ERROR"},
        {"no precision in an ES 1.00 fragment shader", GL_FRAGMENT_SHADER,
         "#version 100\nvoid main() { float f = 1.0; gl_FragColor = vec4(f); }\n", "precision"},
        {"no main", GL_FRAGMENT_SHADER, head, "ERROR"},
        {"an empty source", GL_VERTEX_SHADER, "", "ERROR"},
        {"desktop GLSL", GL_VERTEX_SHADER, "#version 330\nvoid main() { gl_Position = vec4(0.0); }\n",
         "only GLSL ES 1.00 and 3.00"},
        {"GLSL ES 3.10", GL_VERTEX_SHADER, "#version 310 es\nvoid main() { gl_Position = vec4(0.0); }\n",
         "only GLSL ES 1.00 and 3.00"},
        {"macros that expand to a billion tokens", GL_FRAGMENT_SHADER,
         head + bomb + "void main() { gl_FragColor = vec4(X30); }\n", "not translated: its macros"},
        {"a sum of 20000 terms", GL_FRAGMENT_SHADER,
         head + "void main() { float a = u" + repeat("+u", 20000) + "; gl_FragColor = vec4(a); }\n",
         "nest too deeply"},
        {"a chain of 1000 else-ifs", GL_FRAGMENT_SHADER,
         head + "void main() { float a = 0.0;" + repeat("if(u<1.0)a=1.0;else ", 1000) +
             "a = 2.0; gl_FragColor = vec4(a); }\n",
         "nest too deeply"},
        {"12000 nested brackets", GL_FRAGMENT_SHADER,
         head + "void main() { gl_FragColor = vec4(" + repeat("(", 12000) + "u" + repeat(")", 12000) +
             "); }\n",
         "ERROR"},
        {"a vertex source given as a fragment shader", GL_FRAGMENT_SHADER, GLShaders::standard_vertex,
         "ERROR"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Filled beforehand to show that a failed translation leaves the caller's output as it
        // was.
        std::string out = "untouched", log;
        EXPECT_FALSE(translate(c.type, c.source, out, log));
        EXPECT_EQ(out, "untouched");
        EXPECT_NE(log.find(c.said), std::string::npos) << log;
    }
}

// The counterpart of the "nest too deeply" cases: 201 terms and 60 nested blocks must stay within
// the limits that 20000 terms and 1000 else-ifs exceed.
TEST_F(GlslTranslatorTest, DeepButOrdinarySourcesTranslate)
{
    const std::string head = "#version 100\nprecision mediump float;\nuniform float u;\nvoid main() {\n";
    std::string sum = head + "float a = u";
    for (int i = 0; i < 200; i++)
        sum += " + u";
    sum += ";\ngl_FragColor = vec4(a);\n}\n";
    std::string ifs = head + "float a = u;\n";
    for (int i = 0; i < 60; i++)
        ifs += "if (a > 0.0) { a *= 0.5;\n";
    // Sixty brackets close the blocks opened in the loop; the last one in the literal closes main.
    ifs += std::string(60, '}') + "\ngl_FragColor = vec4(a);\n}\n";
    for (const std::string& source : {sum, ifs})
    {
        std::string out, log;
        EXPECT_TRUE(translate(GL_FRAGMENT_SHADER, source, out, log)) << log;
    }
}

TEST_F(GlslTranslatorTest, TheLogOfABrokenSourceStaysShort)
{
    std::string source = "#version 100\nprecision mediump float;\nvoid main() {\n";
    // Each line uses a different undeclared name, so that there are 300 separate mistakes to
    // report rather than one repeated.
    for (int i = 0; i < 300; i++)
        source += "undeclared" + std::to_string(i) + " = 1.0;\n";
    source += "}\n";
    std::string out, log;
    EXPECT_FALSE(translate(GL_FRAGMENT_SHADER, source, out, log));
    size_t lines = 0;
    for (char c : log)
        lines += c == '\n';
    // More than one line must remain, so that the log still tells something, but far fewer than
    // the 300 mistakes.
    EXPECT_GT(lines, 1u);
    EXPECT_LE(lines, 41u) << log;
}

TEST_F(GlslTranslatorTest, OnlyTheVersionsOfDesktopContextsAreOffered)
{
    // The enumerator is cast to int because the elements of a braced list in a range-for must
    // share one type.
    for (int format :
         {int(QuenzaShaderTranslator::GLSL_COMPATIBILITY), 130, 140, 150, 330, 400, 410, 420, 430, 440, 450})
        EXPECT_TRUE(m_lib->constructCompilers(format)) << format;
    // 100 and 300 are GLSL ES numbers, 460 lies just past the highest version offered, and 1 is no
    // version at all.
    for (int format : {100, 300, 460, 1})
        EXPECT_FALSE(m_lib->constructCompilers(format)) << format;

    std::string out, log;
    // The last successful call above asked for 450, yet nothing may translate now: a refused
    // version must not leave the earlier compilers in use.
    EXPECT_FALSE(translate(GL_VERTEX_SHADER, GLShaders::standard_vertex, out, log))
        << "no output version: no translation";
}
