// The built-in programs of the OpenGL renderer, and the programs of pictures.
#include <vector>

#include "Logger/logger.h"
#include "core/gl_light.h"
#include "core/opengl/gl_shader_sources.h"
#include "core/opengl/gl_shader_translator.h"
#include "core/opengl/render_gl.h"
#include "config/config.h"
#include "globals/globals.h"

namespace
{
//! The whole file, or nothing when it is missing or empty.
std::string overrideSource(const std::string& path)
{
    std::vector<char> bytes;
    AbstractRender_t::dumpFullFile(bytes, path);
    return std::string(bytes.begin(), bytes.end());
}

// Takes the length from byteCount, so the buffer needs no terminating zero. A picture without this
// stage gives an empty string, which compileShaders takes as the sign to put a built-in stage in
// its place.
std::string sourceText(const Files::Data& d)
{
    if (!d.buffer || d.byteCount <= 0)
        return std::string();
    return std::string(reinterpret_cast<const char*>(d.buffer), static_cast<size_t>(d.byteCount));
}

//! The program from the asset pack's fragment when it has one that builds, else from the built-in one.
GLProgramObject buildWithOverride(const char* vertex, const std::string& path, const char* builtin,
                                  const char* what)
{
    // A missing file and an empty one both come back as an empty string, so either goes to the
    // built-in fragment with no warning. The warning is kept for a source that was there and did
    // not build.
    const std::string source = overrideSource(path);
    if (!source.empty())
    {
        GLProgramObject program(vertex, source.c_str());
        if (program.inited())
            return program;
        pLogWarning("Render GL: %s of the asset pack did not build; the built-in shader is used", what);
    }
    return GLProgramObject(vertex, builtin);
}
} // namespace

bool RenderGL::initShaders()
{
    if (!m_use_shaders)
        return true;

    // Both this reset and the translator setup come before the first program is built. The
    // translator is set up only outside ES contexts, and is told the version of the context.
    GLProgramObject::s_reset_supported_versions();
    if (m_gl_profile != GLCaps::PROFILE_ES)
    {
        QuenzaShaderTranslator::EnsureInit();
        QuenzaShaderTranslator::SetOpenGLVersion(m_gl_majver, m_gl_minver);
    }

    // This program decides whether shaders are used at all. When it fails, m_use_shaders goes off,
    // and every later check of that flag in the renderer takes the path without programs.
    m_standard_program = GLProgramObject(GLShaders::standard_vertex, GLShaders::standard_fragment);
    if (!m_standard_program.inited())
    {
        m_standard_program.reset();
        m_use_shaders = false;
        pLogInfo("Render GL: Failed to compile standard GLSL ES 1.00 shader.");
        // Fixed-function drawing needs a compatibility profile or a 1.x context. A core 3.3
        // context has neither, so false is returned and the caller has to give up this renderer; a
        // compatibility 2.1 context returns true and carries on without shaders.
        if (m_gl_profile != GLCaps::PROFILE_COMPAT && m_gl_majver > 1)
        {
            pLogInfo("Render GL: Falling back to SDL.");
            return false;
        }
        pLogInfo("Render GL: Falling back to fixed-function rendering.");
        return true;
    }

    // Building this program is also the test for ES3 shaders: its result gates the distance field
    // and lighting programs below. The asset pack's logic.frag is tried only when the ES3 version
    // fails, paired with the ES2 vertex stage.
    m_bitmask_program = GLProgramObject(GLShaders::advanced_vertex_es3, GLShaders::bitmask_fragment_es3);
    m_has_es3_shaders = m_bitmask_program.inited();
    if (!m_has_es3_shaders)
        m_bitmask_program = buildWithOverride(GLShaders::advanced_vertex_es2, AppPath + "/logic.frag",
                                              GLShaders::bitmask_fragment_es2, "logic.frag");

    m_program_notint = GLProgramObject(GLShaders::standard_vertex, GLShaders::notint_fragment);
    m_program_rect_filled = GLProgramObject(GLShaders::standard_vertex, GLShaders::rect_filled_fragment);
    m_program_rect_unfilled = GLProgramObject(GLShaders::standard_vertex, GLShaders::rect_unfilled_fragment);
    m_program_circle = GLProgramObject(GLShaders::standard_vertex, GLShaders::circle_fragment);
    m_program_circle_hole = GLProgramObject(GLShaders::standard_vertex, GLShaders::circle_hole_fragment);

    const std::string output = overrideSource(AppPath + "/output.frag");
    if (!output.empty())
    {
        pLogDebug("Loading screen fragment shader from output.frag...");
        m_output_program = GLProgramObject(GLShaders::standard_vertex, output.c_str());
        if (!m_output_program.inited())
            pLogWarning("Render GL: output.frag of the asset pack did not build; the frame is presented with "
                        "the built-in shader");
    }
    // Reached with no program both when there was no output.frag and when it failed to build, so
    // one fallback serves both cases. repaint draws the finished game buffer into the window with
    // this program.
    if (!m_output_program.inited())
        m_output_program = GLProgramObject(GLShaders::standard_vertex, GLShaders::standard_fragment);

    if (m_has_es3_shaders)
    {
        m_distance_field_1_program =
            GLProgramObject(GLShaders::advanced_vertex_es3, GLShaders::distance_field_1_fragment);
        m_distance_field_2_program =
            GLProgramObject(GLShaders::advanced_vertex_es3, GLShaders::distance_field_2_fragment);
        if (m_distance_field_2_program.inited())
            m_distance_field_2_program.register_uniform("u_step_size", m_distance_field_2_uniforms);

        m_lighting_calc_program =
            buildWithOverride(GLShaders::advanced_vertex_es3, AppPath + "/graphics/shaders/lighting.frag",
                              GLShaders::lighting_calc_fragment, "graphics/shaders/lighting.frag");
        // Binding point 0 must match the one given to glBindBufferBase below, or the shader would
        // not read the light buffer. A program without the block is reset, and the check after
        // this then skips the buffer and the apply program too.
        if (m_lighting_calc_program.inited() && !m_lighting_calc_program.bind_uniform_block("Lighting", 0))
        {
            pLogWarning("Render GL: the lighting shader has no Lighting block; lighting stays off");
            m_lighting_calc_program.reset();
        }
    }

    if (m_lighting_calc_program.inited())
    {
        glGenBuffers(1, &m_light_ubo);
        glBindBuffer(GL_UNIFORM_BUFFER, m_light_ubo);
        // The storage is reserved first at its full size, then filled in two parts: the
        // GLLightSystem at offset 0 and the lights array directly behind it. The shader's Lighting
        // block must keep that same layout, so a change to either struct has to be made on both
        // sides.
        glBufferData(GL_UNIFORM_BUFFER, c_lightBlockBytes, nullptr, GL_STREAM_DRAW);
        glBufferSubData(GL_UNIFORM_BUFFER, 0, sizeof(GLLightSystem), &m_light_system);
        glBufferSubData(GL_UNIFORM_BUFFER, sizeof(GLLightSystem), sizeof(m_lights), m_lights);
        glBindBufferBase(GL_UNIFORM_BUFFER, 0, m_light_ubo);
        glBindBuffer(GL_UNIFORM_BUFFER, 0);

        m_lighting_apply_program =
            GLProgramObject(GLShaders::advanced_vertex_es2, GLShaders::lighting_apply_fragment);
    }

    return true;
}

// Does nothing once the picture has a program, so it can be called again at no cost. On failure
// the picture is left without a program and is drawn with the default one.
void RenderGL::compileShaders(StdPicture& target)
{
    if (!m_use_shaders || target.d.shaderProgram)
        return;

    pLogDebug("Render GL: compiling shader...");
    const std::string vertex = sourceText(target.l.vertexSource);
    const std::string fragment = sourceText(target.l.fragmentSource);

    GLProgramObjectPtr program;
    // A vertex stage of its own is what makes a picture a particle picture: the ring is created
    // only here, and only if the program built. A picture with just a fragment gets the built-in
    // advanced vertex stage and no ring.
    if (!vertex.empty())
    {
        program.reset(new GLProgramObject(
            vertex.c_str(), fragment.empty() ? GLShaders::standard_fragment : fragment.c_str(), true));
        if (program->inited())
            makeParticleSystem(target);
    }
    else
        program.reset(new GLProgramObject(GLShaders::advanced_vertex_es2, fragment.c_str()));

    if (!program->inited())
    {
        pLogDebug("Render GL: using default program due to failed compile/link...");
        return;
    }

    // Done before the program is handed over, so that uniforms the picture was given while it had
    // no program can reach the new one.
    program->restore_uniforms(target);
    target.d.shaderProgram = std::move(program);
}

// The config switch is consulted here only; compileShaders itself looks at m_use_shaders.
bool RenderGL::userShadersSupported()
{
    return m_use_shaders && g_config.user_shaders;
}

// The index returned is the one assignUniform expects. With no program yet, the base class does
// the registering, and compileShaders later calls restore_uniforms on the new program.
int RenderGL::registerUniform(StdPicture& target, const char* name)
{
    if (target.d.shaderProgram)
        return target.d.shaderProgram->register_uniform(name, target);
    return AbstractRender_t::registerUniform(target, name);
}

void RenderGL::assignUniform(StdPicture& target, int index, const UniformValue_t& value)
{
    GLProgramObject* program = target.d.shaderProgram.get();
    if (!program || index < 0)
    {
        AbstractRender_t::assignUniform(target, index, value);
        return;
    }
    // queued draws remember their step: they are drawn before the steps fold
    if (program->uniform_steps_full())
    {
        flushDrawQueues();
        program->m_clear_uniform_steps();
    }
    program->assign_uniform(index, value, target);
}
