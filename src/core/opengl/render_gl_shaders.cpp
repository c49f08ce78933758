// The built-in programs of the OpenGL renderer.
#include <vector>

#include "Logger/logger.h"
#include "core/opengl/gl_shader_sources.h"
#include "core/opengl/render_gl.h"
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
} // namespace

bool RenderGL::initShaders()
{
    if (!m_use_shaders)
        return true;

    m_standard_program = GLProgramObject(GLShaders::standard_vertex, GLShaders::standard_fragment);
    if (!m_standard_program.inited())
    {
        m_standard_program.reset();
        m_use_shaders = false;
        pLogInfo("Render GL: Failed to compile standard GLSL ES 1.00 shader.");
        if (m_gl_profile != GLCaps::PROFILE_COMPAT && m_gl_majver > 1)
        {
            pLogInfo("Render GL: Falling back to SDL.");
            return false;
        }
        pLogInfo("Render GL: Falling back to fixed-function rendering.");
        return true;
    }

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
    if (!m_output_program.inited())
        m_output_program = GLProgramObject(GLShaders::standard_vertex, GLShaders::standard_fragment);

    return true;
}
