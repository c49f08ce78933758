#pragma once
// A compiled GLSL program with the standard uniforms every program may
// declare (transform, read viewport, clock, pixel sizes) and the samplers on
// their fixed texture units.

#include <cstdint>
#include <string>

#include <GL/glew.h>

class GLProgramObject
{
public:
    enum Flags : int32_t
    {
        read_buffer = 2,
        multipass = 4,
        read_depth = 8,
        read_light = 16,
        particle = 32,
    };

    //! The name of the program in use (so use_program skips redundant calls).
    static GLuint s_last_program;

    GLProgramObject() = default;
    //! Compiles and links the two sources; a failure leaves the name 0.
    GLProgramObject(const char* vertexSource, const char* fragmentSource, bool isParticle = false);
    GLProgramObject(const GLProgramObject&) = delete;
    GLProgramObject& operator=(const GLProgramObject&) = delete;
    GLProgramObject& operator=(GLProgramObject&& o) noexcept;
    virtual ~GLProgramObject();

    //! Deletes the program.
    void reset();

    bool inited() const { return m_program != 0; }
    GLuint name() const { return m_program; }
    int32_t get_flags() const { return m_gl_flags; }
    //! The uniform step a draw queued now records.
    int32_t get_uniform_step() const { return m_final_uniform_step; }
    //! A flush brought the program to an earlier step since the last clearing.
    bool steps_activated() const { return m_steps_activated; }

    void use_program();

    //! Sets the standard uniforms when `counter` differs from the last one seen.
    void update_transform(uint64_t counter, const float* transform, const float* read_viewport, float clock);

    //! Compiles one shader; 0 on failure (logged).
    static GLuint s_compile_shader(GLenum type, const char* source);

private:
    void m_link_program(GLuint vertex, GLuint fragment, bool isParticle);
    void m_update_transform(const float* transform, const float* read_viewport, float clock);
    void m_take(GLProgramObject& o);

    GLuint m_program = 0;
    int32_t m_gl_flags = 1;

    GLint m_u_transform_loc = -1;
    GLint m_u_read_viewport_loc = -1;
    GLint m_u_clock_loc = -1;
    GLint m_u_framebuffer_pixsize_loc = -1;
    GLint m_u_texture_pixsize_loc = -1;

    uint64_t m_transform_tick = static_cast<uint64_t>(-1);

    int32_t m_final_uniform_step = 0;
    bool m_steps_activated = false;
};
