#include "core/opengl/gl_program_object.h"

#include <cstring>
#include <vector>

#include "Logger/logger.h"
#include "core/render.h"

GLuint GLProgramObject::s_last_program = 0;

namespace
{
const char* shaderKind(GLenum type)
{
    return type == GL_VERTEX_SHADER ? "vertex" : "fragment";
}

std::string infoLog(GLuint object, bool program)
{
    GLint length = 0;
    if (program)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    if (length <= 1)
        return std::string();
    std::vector<char> text(static_cast<size_t>(length) + 1, '\0');
    GLsizei got = 0;
    if (program)
        glGetProgramInfoLog(object, length, &got, text.data());
    else
        glGetShaderInfoLog(object, length, &got, text.data());
    return std::string(text.data(), static_cast<size_t>(got > 0 ? got : 0));
}
} // namespace

GLuint GLProgramObject::s_compile_shader(GLenum type, const char* source)
{
    GLuint shader = glCreateShader(type);
    if (!shader)
    {
        pLogWarning("GLProgramObject: could not allocate %s shader", shaderKind(type));
        return 0;
    }

    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);

    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    const std::string log = infoLog(shader, false);
    if (!ok)
    {
        pLogWarning("GLProgramObject: error compiling %s shader", shaderKind(type));
        pLogDebug("shader source:\n%s", source);
    }
    if (log.size() > 1)
        pLogDebug("GLProgramObject: %s shader compilation log:\n%s", shaderKind(type), log.c_str());

    if (!ok)
    {
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

GLProgramObject::GLProgramObject(const char* vertexSource, const char* fragmentSource, bool isParticle)
{
    GLuint vertex = s_compile_shader(GL_VERTEX_SHADER, vertexSource);
    GLuint fragment = vertex ? s_compile_shader(GL_FRAGMENT_SHADER, fragmentSource) : 0;
    if (vertex && fragment)
        m_link_program(vertex, fragment, isParticle);
    if (vertex)
        glDeleteShader(vertex);
    if (fragment)
        glDeleteShader(fragment);
}

GLProgramObject::~GLProgramObject()
{
    reset();
}

void GLProgramObject::m_take(GLProgramObject& o)
{
    m_program = o.m_program;
    m_gl_flags = o.m_gl_flags;
    m_u_transform_loc = o.m_u_transform_loc;
    m_u_read_viewport_loc = o.m_u_read_viewport_loc;
    m_u_clock_loc = o.m_u_clock_loc;
    m_u_framebuffer_pixsize_loc = o.m_u_framebuffer_pixsize_loc;
    m_u_texture_pixsize_loc = o.m_u_texture_pixsize_loc;
    m_transform_tick = o.m_transform_tick;
    m_final_uniform_step = o.m_final_uniform_step;
    m_steps_activated = o.m_steps_activated;
    o.m_program = 0;
}

GLProgramObject& GLProgramObject::operator=(GLProgramObject&& o) noexcept
{
    if (this != &o)
    {
        reset();
        m_take(o);
    }
    return *this;
}

void GLProgramObject::reset()
{
    if (m_program)
    {
        if (s_last_program == m_program)
            s_last_program = 0;
        glDeleteProgram(m_program);
    }
    m_program = 0;
    m_gl_flags = 1;
    m_transform_tick = static_cast<uint64_t>(-1);
}

void GLProgramObject::m_link_program(GLuint vertex, GLuint fragment, bool isParticle)
{
    m_program = 0;
    GLuint program = glCreateProgram();
    if (!program)
    {
        pLogWarning("GLProgramObject: error linking program");
        return;
    }

    glAttachShader(program, vertex);
    glAttachShader(program, fragment);

    if (isParticle)
    {
        glBindAttribLocation(program, 0, "a_index");
        glBindAttribLocation(program, 1, "a_texcoord");
        glBindAttribLocation(program, 2, "a_position");
        glBindAttribLocation(program, 3, "a_spawn_time");
        glBindAttribLocation(program, 4, "a_attribs");
    }
    else
    {
        glBindAttribLocation(program, 0, "a_position");
        glBindAttribLocation(program, 1, "a_texcoord");
        glBindAttribLocation(program, 2, "a_tint");
    }

    glLinkProgram(program);
    glDetachShader(program, vertex);
    glDetachShader(program, fragment);

    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok)
        pLogWarning("GLProgramObject: error linking program");
    const std::string log = infoLog(program, true);
    if (log.size() > 1)
        pLogDebug("GLProgramObject: program link log:\n%s", log.c_str());
    if (!ok)
    {
        glDeleteProgram(program);
        return;
    }

    m_program = program;
    m_u_transform_loc = glGetUniformLocation(program, "u_transform");
    m_u_read_viewport_loc = glGetUniformLocation(program, "u_read_viewport");
    m_u_clock_loc = glGetUniformLocation(program, "u_clock");
    m_u_framebuffer_pixsize_loc = glGetUniformLocation(program, "u_framebuffer_pixsize");
    m_u_texture_pixsize_loc = glGetUniformLocation(program, "u_texture_pixsize");

    const GLint samplers[6] = {
        glGetUniformLocation(program, "u_texture"),      glGetUniformLocation(program, "u_framebuffer"),
        glGetUniformLocation(program, "u_mask"),         glGetUniformLocation(program, "u_previous_pass"),
        glGetUniformLocation(program, "u_depth_buffer"), glGetUniformLocation(program, "u_light_buffer"),
    };

    glUseProgram(program);
    s_last_program = program;
    for (int unit = 0; unit < 6; unit++)
    {
        if (samplers[unit] != -1)
            glUniform1i(samplers[unit], unit);
    }

    m_gl_flags = 1;
    if (samplers[3] != -1)
        m_gl_flags |= multipass;
    if (samplers[1] != -1)
        m_gl_flags |= read_buffer;
    if (samplers[4] != -1)
        m_gl_flags |= read_depth;
    if (samplers[5] != -1)
        m_gl_flags |= read_light;
    if (isParticle)
        m_gl_flags |= particle;
}

void GLProgramObject::use_program()
{
    if (m_program && s_last_program != m_program)
    {
        glUseProgram(m_program);
        s_last_program = m_program;
    }
}

void GLProgramObject::update_transform(uint64_t counter, const float* transform, const float* read_viewport,
                                       float clock)
{
    if (counter == m_transform_tick || !m_program)
        return;
    m_transform_tick = counter;
    m_update_transform(transform, read_viewport, clock);
}

void GLProgramObject::m_update_transform(const float* transform, const float* read_viewport, float clock)
{
    if (m_u_transform_loc != -1)
        glUniformMatrix4fv(m_u_transform_loc, 1, GL_FALSE, transform);
    if (m_u_read_viewport_loc != -1)
        glUniform4fv(m_u_read_viewport_loc, 1, read_viewport);
    if (m_u_clock_loc != -1)
        glUniform1f(m_u_clock_loc, clock);
    if (m_u_framebuffer_pixsize_loc != -1)
        glUniform2f(m_u_framebuffer_pixsize_loc, 1.0f / static_cast<float>(XRender::TargetW),
                    1.0f / static_cast<float>(XRender::TargetH));
}
