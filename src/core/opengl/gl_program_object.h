#pragma once
// A compiled GLSL program with the standard uniforms every program may
// declare (transform, read viewport, clock, pixel sizes), the samplers on
// their fixed texture units, and a picture program's own uniforms with the
// record of their changes between queued draws.

#include <cstdint>
#include <string>
#include <vector>

#include <GL/glew.h>

#include "core/opengl/gl_uniform_steps.h"

struct StdPicture_Sub;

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
    GLProgramObject(GLProgramObject&& o) noexcept { m_take(o); }
    GLProgramObject& operator=(GLProgramObject&& o) noexcept;
    virtual ~GLProgramObject();

    //! Deletes the program and forgets the registered uniforms.
    void reset();

    bool inited() const { return m_program != 0; }
    GLuint name() const { return m_program; }
    int32_t get_flags() const { return m_gl_flags; }
    //! "_u" when the sources went through the translator, which renames variables.
    const std::string& prefix() const { return m_prefix; }
    //! The uniform step a draw queued now records.
    int32_t get_uniform_step() const { return m_steps.final_step(); }
    //! A flush brought the program to an earlier step since the last clearing.
    bool steps_activated() const { return m_steps.activated(); }
    //! So many steps are kept that the owner must flush its queues and fold them.
    bool uniform_steps_full() const { return m_steps.full(); }

    void use_program();

    //! Binds the program's uniform block `name` to `binding`; false when it has none.
    bool bind_uniform_block(const char* name, GLuint binding);

    //! Sets the standard uniforms when `counter` differs from the last one seen.
    void update_transform(uint64_t counter, const float* transform, const float* read_viewport, float clock);

    //! Location of the uniform registered at `index`, or -1.
    GLint get_uniform_loc(int index) const;
    //! Index of `name` among the picture's uniforms (registered with a zero value
    //! of the driver's type when new); -1 once the picture has its most.
    int register_uniform(const char* name, StdPicture_Sub& picture);
    //! Records the change as a step (queued draws keep their values) and stores it in the picture.
    void assign_uniform(int index, const UniformValue_t& value, StdPicture_Sub& picture);
    //! Registers the picture's uniforms again and gives the program their stored values.
    void restore_uniforms(StdPicture_Sub& picture);

    void m_activate_uniform_step(uint16_t step);
    void m_clear_uniform_steps();

    //! Compiles one shader; 0 on failure (logged).
    static GLuint s_compile_shader(GLenum type, const char* source);
    //! Forgets whether the driver compiles GLSL ES sources itself.
    static void s_reset_supported_versions();
    //! For tests: 0 not known yet, 1 native, 2 translated; index 0 for "#version 100" sources.
    static int s_preference(int esVersionIndex) { return s_essl_tl_pref[esVersionIndex & 1]; }
    //! For tests and measurements: with the translator up, GLSL ES sources are translated
    //! without a try of the driver (which here takes them as they are).
    static void s_force_translation(bool on) { s_translate_always = on; }

private:
    void m_link_program(GLuint vertex, GLuint fragment, bool isParticle);
    void m_update_transform(const float* transform, const float* read_viewport, float clock);
    void m_take(GLProgramObject& o);
    const char* m_map_var(const char* name) const;
    GLUniformSteps::Sink m_sink();

    static int s_essl_tl_pref[2];
    static bool s_translate_always;
    static std::string s_scratch;

    GLuint m_program = 0;
    std::string m_prefix;
    int32_t m_gl_flags = 1;

    GLint m_u_transform_loc = -1;
    GLint m_u_read_viewport_loc = -1;
    GLint m_u_clock_loc = -1;
    GLint m_u_framebuffer_pixsize_loc = -1;
    GLint m_u_texture_pixsize_loc = -1;

    std::vector<GLint> m_uniform_locs;

    uint64_t m_transform_tick = static_cast<uint64_t>(-1);

    GLUniformSteps m_steps;
};
