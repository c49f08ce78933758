/*
 * Turns a pair of GLSL sources into a linked program and feeds it uniforms. Compiling finds out,
 * per GLSL ES version, whether the driver takes such sources itself or needs them translated; the
 * answer is shared by all programs and also decides the name prefix for later lookups. Linking
 * fixes attribute slots and sampler units and derives the flags. A picture's own uniforms are kept
 * by index in parallel lists, names and values in the picture and locations here, and their
 * changes pass through the step record, which reaches GL through the sink.
 */
#include "core/opengl/gl_program_object.h"

#include <cstring>
#include <utility>
#include <vector>

#include "Logger/logger.h"
#include "core/opengl/gl_shader_translator.h"
#include "core/picture.h"
#include "core/picture_limits.h"
#include "core/render.h"

GLuint GLProgramObject::s_last_program = 0;
int GLProgramObject::s_essl_tl_pref[2] = {0, 0};
bool GLProgramObject::s_translate_always = false;
std::string GLProgramObject::s_scratch;

namespace
{
enum EsslPreference
{
    PREF_UNKNOWN = 0,
    PREF_NATIVE = 1,
    PREF_TRANSLATE = 2,
};

//! A driver's log is cut to this many lines: a broken shader must not flood the log.
constexpr int c_maxLogLines = 40;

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
    // The length GL reports counts the closing null, so 1 means an empty log.
    if (length <= 1)
        return std::string();
    std::vector<char> text(static_cast<size_t>(length) + 1, '\0');
    GLsizei got = 0;
    if (program)
        glGetProgramInfoLog(object, length, &got, text.data());
    else
        glGetShaderInfoLog(object, length, &got, text.data());
    std::string log(text.data(), static_cast<size_t>(got > 0 ? got : 0));

    size_t at = 0;
    for (int line = 0; line < c_maxLogLines && at != std::string::npos; line++)
    {
        at = log.find('\n', at);
        if (at != std::string::npos)
            at++;
    }
    if (at != std::string::npos && at < log.size())
        log.resize(at);
    return log;
}

// Index into s_essl_tl_pref. The directive must be the very first text: a "#version 300 es" source
// gives 1, and so does a "#version 100" source with a blank line before it.
int esVersionIndex(const char* source)
{
    return std::strncmp(source, "#version 100", 12) == 0 ? 0 : 1;
}

char esVersionDigit(int index)
{
    return index == 0 ? '2' : '3';
}

//! The number of float or int components of a uniform type the picture uniforms may have.
bool uniformShape(GLenum type, uint16_t& component, uint8_t& count)
{
    switch (type)
    {
    case GL_FLOAT:
    case GL_FLOAT_VEC2:
    case GL_FLOAT_VEC3:
    case GL_FLOAT_VEC4:
        component = GL_FLOAT;
        // GL numbers the vector types in a row, so the distance from VEC2 gives the size: for
        // GL_FLOAT_VEC4 it is 2 + 2 = 4.
        count = static_cast<uint8_t>(type == GL_FLOAT ? 1 : type - GL_FLOAT_VEC2 + 2);
        return true;
    case GL_INT:
    case GL_INT_VEC2:
    case GL_INT_VEC3:
    case GL_INT_VEC4:
        component = GL_INT;
        count = static_cast<uint8_t>(type == GL_INT ? 1 : type - GL_INT_VEC2 + 2);
        return true;
    default:
        // Matrices, booleans and samplers end here, with both outputs left as the caller set them.
        return false;
    }
}

//! The driver's type of the active uniform `name`, or 0.
GLenum activeUniformType(GLuint program, const char* name)
{
    GLint count = 0, longest = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
    glGetProgramiv(program, GL_ACTIVE_UNIFORM_MAX_LENGTH, &longest);
    std::vector<char> buf(static_cast<size_t>(longest > 0 ? longest : 1) + 1, '\0');
    const size_t want = std::strlen(name);
    for (GLint i = 0; i < count; i++)
    {
        GLsizei len = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(program, static_cast<GLuint>(i), static_cast<GLsizei>(buf.size()), &len, &size,
                           &type, buf.data());
        // arrays are listed as "name[0]"
        const std::string got(buf.data(), static_cast<size_t>(len));
        // A search for "u_pos" accepts "u_pos" and the 8 characters of "u_pos[0]", but not
        // "u_position".
        if (got.compare(0, std::string::npos, name) == 0 ||
            (got.size() == want + 3 && got.compare(0, want, name) == 0 && got.compare(want, 3, "[0]") == 0))
            return type;
    }
    return 0;
}
} // namespace

void GLProgramObject::s_reset_supported_versions()
{
    s_essl_tl_pref[0] = PREF_UNKNOWN;
    s_essl_tl_pref[1] = PREF_UNKNOWN;
}

GLuint GLProgramObject::s_compile_shader(GLenum type, const char* source)
{
    const int v = esVersionIndex(source);
    GLuint shader = glCreateShader(type);
    if (!shader)
    {
        pLogWarning("GLProgramObject: could not allocate %s shader", shaderKind(type));
        return 0;
    }

    const bool translatorReady = QuenzaShaderTranslator::Inited();
    // Forcing fills in an unknown preference only; a version already settled as native stays so
    // until s_reset_supported_versions.
    if (translatorReady && s_translate_always && s_essl_tl_pref[v] == PREF_UNKNOWN)
        s_essl_tl_pref[v] = PREF_TRANSLATE;
    if (translatorReady && s_essl_tl_pref[v] == PREF_TRANSLATE)
    {
        std::string translated;
        if (!QuenzaShaderTranslator::TranslateShader(translated, source, type) || translated.empty())
        {
            glDeleteShader(shader);
            return 0;
        }
        const char* text = translated.c_str();
        glShaderSource(shader, 1, &text, nullptr);
    }
    else
        glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);

    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    // A second try makes sense only while the preference is unknown and the translator is up. The
    // first error then stays out of the log, since the translated source may still compile.
    const bool retry = !ok && translatorReady && s_essl_tl_pref[v] == PREF_UNKNOWN;
    const std::string log = infoLog(shader, false);
    if (!ok && !retry)
    {
        pLogWarning("GLProgramObject: error compiling %s shader", shaderKind(type));
        pLogDebug("shader source:\n%s", source);
        if (log.size() > 1)
            pLogWarning("GLProgramObject: %s shader compilation log:\n%s", shaderKind(type), log.c_str());
    }
    else if (ok && log.size() > 1)
        pLogDebug("GLProgramObject: %s shader compilation log:\n%s", shaderKind(type), log.c_str());

    if (ok)
    {
        // The first success settles the version: later sources go straight to the driver, and a
        // failure counts as the shader's own error.
        if (s_essl_tl_pref[v] == PREF_UNKNOWN)
        {
            s_essl_tl_pref[v] = PREF_NATIVE;
            if (translatorReady)
                pLogInfo("GLProgramObject: will use the native OpenGL compiler for OpenGL ES %c shaders.",
                         esVersionDigit(v));
        }
        return shader;
    }

    glDeleteShader(shader);
    if (!retry)
        return 0;

    pLogInfo("GLProgramObject: attempting to translate OpenGL ES %c shader to desktop GLSL...",
             esVersionDigit(v));
    // Must be set before the recursive call: it makes that call translate and turns its own
    // `retry` false, so the recursion ends after one level.
    s_essl_tl_pref[v] = PREF_TRANSLATE;
    shader = s_compile_shader(type, source);
    if (shader)
    {
        pLogInfo("GLProgramObject: will use the ANGLE translator for OpenGL ES %c shaders.",
                 esVersionDigit(v));
        return shader;
    }
    // Neither way worked, which says nothing about the driver, so the next shader of this version
    // starts with the native compiler again.
    s_essl_tl_pref[v] = PREF_UNKNOWN;
    return 0;
}

GLProgramObject::GLProgramObject(const char* vertexSource, const char* fragmentSource, bool isParticle)
{
    GLuint vertex = s_compile_shader(GL_VERTEX_SHADER, vertexSource);
    GLuint fragment = s_compile_shader(GL_FRAGMENT_SHADER, fragmentSource);
    if (vertex && fragment)
    {
        // Has to be in place before linking, because m_link_program looks up attributes and
        // uniforms by their mapped names. The preference is known by now, as both compilations are
        // done.
        if (s_essl_tl_pref[esVersionIndex(fragmentSource)] == PREF_TRANSLATE)
            m_prefix = "_u";
        m_link_program(vertex, fragment, isParticle);
    }
    // m_link_program has detached the shaders by now, so they are freed at once whether or not
    // linking worked.
    if (vertex)
        glDeleteShader(vertex);
    if (fragment)
        glDeleteShader(fragment);
}

GLProgramObject::~GLProgramObject()
{
    reset();
}

// Overwrites m_program without deleting it, so the target must hold no program. The source's name
// is set to 0 so that its destructor leaves the moved program alone; s_last_program stays valid
// because the GL name is the same.
void GLProgramObject::m_take(GLProgramObject& o)
{
    m_program = o.m_program;
    m_prefix = std::move(o.m_prefix);
    m_gl_flags = o.m_gl_flags;
    m_u_transform_loc = o.m_u_transform_loc;
    m_u_read_viewport_loc = o.m_u_read_viewport_loc;
    m_u_clock_loc = o.m_u_clock_loc;
    m_u_framebuffer_pixsize_loc = o.m_u_framebuffer_pixsize_loc;
    m_u_texture_pixsize_loc = o.m_u_texture_pixsize_loc;
    m_uniform_locs = std::move(o.m_uniform_locs);
    m_transform_tick = o.m_transform_tick;
    m_steps = std::move(o.m_steps);
    o.m_program = 0;
    o.m_uniform_locs.clear();
    o.m_steps = GLUniformSteps();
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
        // GL may hand the same name to a later program. If it were still remembered here,
        // use_program would skip the call that program needs.
        if (s_last_program == m_program)
            s_last_program = 0;
        glDeleteProgram(m_program);
    }
    m_program = 0;
    m_prefix.clear();
    m_gl_flags = 1;
    m_uniform_locs.clear();
    m_steps = GLUniformSteps();
    // The largest counter value stands for "none seen", so the first update_transform after this
    // goes through.
    m_transform_tick = static_cast<uint64_t>(-1);
}

// With a prefix the result points into s_scratch, which all programs share: it is good only until
// the next call, so use it at once and do not keep it. Without one, `name` itself comes back.
const char* GLProgramObject::m_map_var(const char* name) const
{
    if (m_prefix.empty())
        return name;
    s_scratch = m_prefix;
    s_scratch += name;
    return s_scratch.c_str();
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

    // Attribute locations take effect at link time, so they are bound before glLinkProgram. The
    // particle slots must match the glVertexAttribPointer calls in
    // GLParticleSystem::fill_and_draw.
    if (isParticle)
    {
        glBindAttribLocation(program, 0, m_map_var("a_index"));
        glBindAttribLocation(program, 1, m_map_var("a_texcoord"));
        glBindAttribLocation(program, 2, m_map_var("a_position"));
        glBindAttribLocation(program, 3, m_map_var("a_spawn_time"));
        glBindAttribLocation(program, 4, m_map_var("a_attribs"));
    }
    else
    {
        glBindAttribLocation(program, 0, m_map_var("a_position"));
        glBindAttribLocation(program, 1, m_map_var("a_texcoord"));
        glBindAttribLocation(program, 2, m_map_var("a_tint"));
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
    {
        if (ok)
            pLogDebug("GLProgramObject: program link log:\n%s", log.c_str());
        else
            pLogWarning("GLProgramObject: program link log:\n%s", log.c_str());
    }
    if (!ok)
    {
        glDeleteProgram(program);
        return;
    }

    m_program = program;
    // A uniform the program does not declare, or that the linker dropped as unused, gives -1; the
    // code below and m_update_transform skip those.
    auto loc = [&](const char* name) { return glGetUniformLocation(program, m_map_var(name)); };
    m_u_transform_loc = loc("u_transform");
    m_u_read_viewport_loc = loc("u_read_viewport");
    m_u_clock_loc = loc("u_clock");
    m_u_framebuffer_pixsize_loc = loc("u_framebuffer_pixsize");
    m_u_texture_pixsize_loc = loc("u_texture_pixsize");

    // The position in this array is the texture unit: u_mask reads unit 2, u_light_buffer unit 5.
    // The flag tests below use the same indexes.
    const GLint samplers[6] = {
        loc("u_texture"),       loc("u_framebuffer"),  loc("u_mask"),
        loc("u_previous_pass"), loc("u_depth_buffer"), loc("u_light_buffer"),
    };

    // glUniform1i acts on the program in use, so the new one is made current, and s_last_program
    // has to follow.
    glUseProgram(program);
    s_last_program = program;
    for (int unit = 0; unit < 6; unit++)
    {
        if (samplers[unit] != -1)
            glUniform1i(samplers[unit], unit);
    }

    // Bit 1 is set for every program. One that reads the previous pass and the depth buffer gets 1
    // | 4 | 8 = 13.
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
    // The skip holds only while s_last_program is true: code that calls glUseProgram itself must
    // update it too.
    if (m_program && s_last_program != m_program)
    {
        glUseProgram(m_program);
        s_last_program = m_program;
    }
}

bool GLProgramObject::bind_uniform_block(const char* name, GLuint binding)
{
    if (!m_program)
        return false;
    // The block's name goes through the prefix as well. Neither GL call needs the program to be in
    // use, as both take its name.
    const GLuint block = glGetUniformBlockIndex(m_program, m_map_var(name));
    if (block == GL_INVALID_INDEX)
        return false;
    glUniformBlockBinding(m_program, block, binding);
    return true;
}

// Does not switch programs, so call use_program first: the glUniform calls would otherwise land in
// another program while the counter is already marked as seen.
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
    // The size of one target pixel in texture coordinates: a width of 800 gives 0.00125.
    if (m_u_framebuffer_pixsize_loc != -1)
        glUniform2f(m_u_framebuffer_pixsize_loc, 1.0f / static_cast<float>(XRender::TargetW),
                    1.0f / static_cast<float>(XRender::TargetH));
}

GLint GLProgramObject::get_uniform_loc(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_uniform_locs.size())
        return -1;
    return m_uniform_locs[static_cast<size_t>(index)];
}

int GLProgramObject::register_uniform(const char* name, StdPicture_Sub& picture)
{
    std::vector<std::string>& names = picture.l.uniformNames;
    // Names and locations share their indexes, so a name counts as registered only when this
    // program has a location for it too.
    for (size_t i = 0; i < names.size() && i < m_uniform_locs.size(); i++)
    {
        if (names[i] == name)
            return static_cast<int>(i);
    }
    if (names.size() >= c_maxPictureUniforms)
    {
        pLogWarning("GLProgramObject: a picture has at most %d uniforms; %s is not registered",
                    static_cast<int>(c_maxPictureUniforms), name);
        return -1;
    }

    const GLint location = m_program ? glGetUniformLocation(m_program, m_map_var(name)) : -1;
    UniformValue_t zero;
    zero.type = GL_FLOAT;
    zero.count = 1;
    // A missing uniform is still registered, as one float at location -1. Its index stays valid
    // and assign_uniform can store values for it without touching GL.
    if (location == -1)
        pLogWarning("GLProgramObject: attempted to register non-existent uniform %s", name);
    else
    {
        const GLenum type = activeUniformType(m_program, m_map_var(name));
        if (!uniformShape(type, zero.type, zero.count))
        {
            pLogWarning("GLProgramObject: attempted to register uniform %s of invalid type %x", name,
                        static_cast<unsigned>(type));
            zero.type = GL_FLOAT;
            zero.count = 1;
        }
    }

    // The three lists grow together; an entry added to only one of them would shift every later
    // index.
    names.emplace_back(name);
    picture.l.uniformValues.push_back(zero);
    m_uniform_locs.push_back(location);
    return static_cast<int>(m_uniform_locs.size() - 1);
}

// The callback captures `this`, so it must not outlive the object or be kept across a move. It
// looks the location up at each call and writes to the program in use.
GLUniformSteps::Sink GLProgramObject::m_sink()
{
    return [this](int index, const UniformValue_t& v)
    {
        const GLint location = get_uniform_loc(index);
        if (location == -1)
            return;
        if (v.type == GL_FLOAT)
        {
            switch (v.count)
            {
            case 1:
                glUniform1f(location, v.f[0]);
                break;
            case 2:
                glUniform2f(location, v.f[0], v.f[1]);
                break;
            case 3:
                glUniform3f(location, v.f[0], v.f[1], v.f[2]);
                break;
            // Counts are 1 to 4, as uniformShape gives them, so this is the case of 4.
            default:
                glUniform4f(location, v.f[0], v.f[1], v.f[2], v.f[3]);
                break;
            }
            return;
        }
        switch (v.count)
        {
        case 1:
            glUniform1i(location, v.i[0]);
            break;
        case 2:
            glUniform2i(location, v.i[0], v.i[1]);
            break;
        case 3:
            glUniform3i(location, v.i[0], v.i[1], v.i[2]);
            break;
        default:
            glUniform4i(location, v.i[0], v.i[1], v.i[2], v.i[3]);
            break;
        }
    };
}

void GLProgramObject::assign_uniform(int index, const UniformValue_t& value, StdPicture_Sub& picture)
{
    std::vector<UniformValue_t>& values = picture.l.uniformValues;
    if (index < 0 || static_cast<size_t>(index) >= m_uniform_locs.size() ||
        static_cast<size_t>(index) >= values.size())
    {
        pLogWarning("GLProgramObject: invalid assignment called for uniform registered at index %d, only %d "
                    "registered.",
                    index, static_cast<int>(m_uniform_locs.size()));
        return;
    }

    UniformValue_t& stored = values[static_cast<size_t>(index)];
    // Without a location there is no driver type to compare with, so the value is stored as given,
    // its type and count included.
    if (m_uniform_locs[static_cast<size_t>(index)] == -1)
    {
        stored = value;
        return;
    }
    // glUniform calls must fit the declared type: an int given to a float uniform is refused here
    // and the old value stays.
    if (value.type != stored.type || value.count != stored.count)
    {
        pLogWarning(
            "GLProgramObject: type mismatch in attempted assignment for uniform registered at index %d.",
            index);
        return;
    }
    // A flush has already brought the program to a recorded step, so the old record is cleared
    // before a new change joins it.
    if (m_steps.activated())
        m_clear_uniform_steps();
    m_steps.assign(index, stored, value, m_sink());
}

void GLProgramObject::restore_uniforms(StdPicture_Sub& picture)
{
    m_uniform_locs.clear();
    m_steps = GLUniformSteps();
    // The old lists are moved out because register_uniform appends to the picture's lists; left in
    // place, they would gain each name a second time. Registering in the old order gives every
    // uniform its old index back, so indexes held elsewhere still fit.
    std::vector<std::string> names = std::move(picture.l.uniformNames);
    std::vector<UniformValue_t> values = std::move(picture.l.uniformValues);
    picture.l.uniformNames.clear();
    picture.l.uniformValues.clear();

    for (const std::string& name : names)
        register_uniform(name.c_str(), picture);
    // register_uniform has put zeros in the picture, so the saved values are assigned again. One
    // whose type no longer matches the program's uniform is refused and stays zero.
    for (size_t i = 0; i < values.size() && i < names.size(); i++)
        assign_uniform(static_cast<int>(i), values[i], picture);

    // Skipped for a picture without a size, which would divide by zero. A 256 by 128 picture gives
    // 0.00390625 and 0.0078125.
    if (m_u_texture_pixsize_loc != -1 && picture.w > 0 && picture.h > 0)
    {
        use_program();
        glUniform2f(m_u_texture_pixsize_loc, 1.0f / static_cast<float>(picture.w),
                    1.0f / static_cast<float>(picture.h));
    }
}

// Does not make the program current, unlike m_clear_uniform_steps: the caller must have it in use
// before the sink writes.
void GLProgramObject::m_activate_uniform_step(uint16_t step)
{
    m_steps.activate(step, m_sink());
}

void GLProgramObject::m_clear_uniform_steps()
{
    // The sink's glUniform calls go to the current program, and assign_uniform can get here while
    // another one is in use.
    use_program();
    m_steps.clear(m_sink());
}
