// Start-up and shut-down of the OpenGL renderer: the context, the driver's
// capabilities, the off-screen buffers, the fixed state and the vertex arrays.
#include <cstring>

#include <SDL2/SDL.h>

#include "Logger/logger.h"
#include "config/config.h"
#include "core/gl_program_bank.h"
#include "core/opengl/gl_particle_system.h"
#include "core/opengl/gl_shader_translator.h"
#include "core/opengl/render_gl.h"

// Brings the OpenGL renderer up and takes it down again. initRender runs a fixed chain: a context,
// debug and shader set-up, off-screen buffers, fixed state, then vertex arrays; the first step
// that fails ends the chain, and close() releases what had been made so the caller can fall back
// to SDL. The steps share the detected version, profile and feature members, so each relies on the
// ones before it. OpenGL errors are drained or checked at set points, because one left over would
// be blamed on a later step. Object names are set to 0 once deleted, which lets close() and the
// buffer functions run repeatedly.
RenderGL::TestOverrides_t RenderGL::s_testOverrides;

namespace
{
// Renderer texts of drivers that need special handling; compared exactly.
constexpr const char* c_rendererGenericSoftware = "GDI Generic";
constexpr const char* c_rendererFaultyDepth = "Intel(R) Iris(R) Xe Graphics";
// The two trailing spaces belong to the text: the comparison is exact, so trimming them would stop
// the match and leave such a driver on the Compatibility profile.
constexpr const char* c_rendererVirtualBlack = "SVGA3D; build: RELEASE;  ";
// Drivers that rasterise on the processor: there the SDL renderer in
// software mode draws the same frames several times faster. Found anywhere
// in the renderer text.
constexpr const char* c_processorDrivers[] = {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"};

// Expects a non-null text, which the caller checks first. The search is by substring, so "llvmpipe
// (LLVM, 256 bits)" counts as well as the bare name.
bool drawsOnTheProcessor(const char* renderer)
{
    for (const char* name : c_processorDrivers)
    {
        if (std::strstr(renderer, name))
            return true;
    }
    return false;
}

void deleteProgram(GLProgramObject* p)
{
    delete p;
}

void deleteParticles(GLParticleSystem* p)
{
    delete p;
}

// Returns null when the driver has no answer, for instance after an invalid query, so callers test
// the result before using it as text.
const char* glText(GLenum name)
{
    return reinterpret_cast<const char*>(glGetString(name));
}

// OpenGL may hold several error flags and each glGetError clears one, hence the loop until none is
// left. A null format discards them silently.
void drainErrors(const char* format)
{
    for (GLenum err = glGetError(); err != GL_NO_ERROR; err = glGetError())
    {
        if (format)
            pLogWarning(format, static_cast<int>(err));
    }
}
} // namespace

RenderGL::RenderGL()
{
    // The deleters are installed at construction, before any context is made, so the table is
    // filled by the time programs or particle systems are released through it.
    g_glObjectDeleters.program = deleteProgram;
    g_glObjectDeleters.particles = deleteParticles;
}

RenderGL::~RenderGL()
{
    // A set window means that initRender ran and close() has not, since close() ends by clearing
    // it.
    if (m_window)
        RenderGL::close();
}

// An index outside the table yields entry 0, the standard program, so the reference is valid for
// any i: -1 gives m_standard_program.
const GLProgramObject& RenderGL::builtinProgram(int i) const
{
    const GLProgramObject* all[c_builtinPrograms] = {
        &m_standard_program,         &m_bitmask_program,       &m_program_notint,
        &m_program_rect_filled,      &m_program_rect_unfilled, &m_program_circle,
        &m_program_circle_hole,      &m_output_program,        &m_distance_field_1_program,
        &m_distance_field_2_program, &m_lighting_calc_program, &m_lighting_apply_program,
    };
    return *all[i < 0 || i >= c_builtinPrograms ? 0 : i];
}

// GL_CLAMP_TO_EDGE only entered OpenGL with 1.2, so a 1.x Compatibility context gets the older
// GL_CLAMP, which the Core profile no longer has.
GLint RenderGL::textureWrap() const
{
    return (m_gl_majver == 1 && m_gl_profile == GLCaps::PROFILE_COMPAT) ? GL_CLAMP : GL_CLAMP_TO_EDGE;
}

// Does nothing once a context exists. A row of calls therefore acts as a list of preferences,
// where the first success wins and the rest fall through. Failure is only logged; callers look at
// m_gContext.
void RenderGL::try_init_gl(int profile, int majver, int minver, int renderMode)
{
    if (m_gContext)
        return;

    pLogInfo("Render GL: attempting to create OpenGL %s %d.%d+ context...", get_profile_name(profile), majver,
             minver);
    // SDL reads these attributes while creating the context, so they have to be set before
    // SDL_GL_CreateContext.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, profile);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, majver);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, minver);

    if (s_testOverrides.refuseContext && s_testOverrides.refuseContext(profile, majver, minver))
        SDL_SetError("refused by the test");
    else
        m_gContext = SDL_GL_CreateContext(m_window);

    if (!m_gContext)
    {
        pLogInfo("Render GL: context creation failed: %s", SDL_GetError());
        return;
    }

    g_config.render.obtained = renderMode;
    // The request is only a minimum: asking for 3.3 may give a newer context. The values are
    // therefore read back, and the version text, when there is one, gets the chance to correct
    // them.
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, &m_gl_profile);
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, &m_gl_majver);
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, &m_gl_minver);

    const char* version = glText(GL_VERSION);
    if (version)
    {
        m_gl_version = version;
        GLCaps::scanVersion(version, m_gl_majver, m_gl_minver);
    }
    else
        m_gl_version.clear();

    // Applied last so that a test's version replaces whatever the driver reported.
    if (s_testOverrides.major > 0)
    {
        m_gl_majver = s_testOverrides.major;
        m_gl_minver = s_testOverrides.minor;
    }
}

// Leaves a context behind on some failures; initRender then calls close(), which deletes it. A
// true result means the context is current, its functions are loaded and no OpenGL error is
// pending.
bool RenderGL::initOpenGL()
{
    SDL_version compiled, linked;
    SDL_VERSION(&compiled);
    SDL_GetVersion(&linked);
    pLogInfo("Render GL: compiled for SDL %d.%d.%d, running with SDL %d.%d.%d", compiled.major,
             compiled.minor, compiled.patch, linked.major, linked.minor, linked.patch);

    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);

    // The explicit choice is tried first and the common list follows. With RENDER_OPENGL11 the
    // order is 1.1, then 3.3 Compatibility, 3.3 Core and 1.1 again, so a refused choice still ends
    // in some context if the driver offers one.
    const int requested = g_config.render;
    if (requested == Config_t::RENDER_OPENGL)
    {
        try_init_gl(GLCaps::PROFILE_COMPAT, 3, 3, Config_t::RENDER_OPENGL);
        try_init_gl(GLCaps::PROFILE_CORE, 3, 3, Config_t::RENDER_OPENGL);
    }
    else if (requested == Config_t::RENDER_OPENGL11)
        try_init_gl(GLCaps::PROFILE_COMPAT, 1, 1, Config_t::RENDER_OPENGL11);

    try_init_gl(GLCaps::PROFILE_COMPAT, 3, 3, Config_t::RENDER_OPENGL);
    try_init_gl(GLCaps::PROFILE_CORE, 3, 3, Config_t::RENDER_OPENGL);
    try_init_gl(GLCaps::PROFILE_COMPAT, 1, 1, Config_t::RENDER_OPENGL11);

    if (!m_gContext)
    {
        pLogCritical("Render GL: unable to create any OpenGL context, falling back to SDL.");
        return false;
    }

    // loads the entry points of the context now current
    auto loadEntryPoints = []() -> bool
    {
        // Makes GLEW look up entry points even when the driver does not list their extensions in
        // the old way, which matters for a Core context.
        glewExperimental = GL_TRUE;
        const GLenum err = glewInit();
        // the start-up check judges only our own calls, not what the loader tripped over
        drainErrors(nullptr);
        // a context the GLX side of the loader cannot see still has its GL functions
        if (err != GLEW_OK && err != GLEW_ERROR_NO_GLX_DISPLAY)
        {
            pLogCritical("Render GL: unable to load the OpenGL functions (%s), falling back to SDL.",
                         reinterpret_cast<const char*>(glewGetErrorString(err)));
            return false;
        }
        return true;
    };

    if (!loadEntryPoints())
        return false;

    auto renderer = []() -> const char*
    { return s_testOverrides.renderer ? s_testOverrides.renderer : glText(GL_RENDERER); };

    const char* rendererText = renderer();
    if (rendererText && std::strcmp(rendererText, c_rendererGenericSoftware) == 0)
    {
        pLogWarning("Render GL: a generic software renderer was found; the graphics driver may not support "
                    "OpenGL");
        // Only the automatic choice gives way to SDL here. A user who named an OpenGL mode keeps
        // it, with the warning in the log.
        if (requested == Config_t::RENDER_AUTO)
        {
            pLogWarning("Falling back to SDL2...");
            return false;
        }
    }

    if (rendererText && drawsOnTheProcessor(rendererText))
    {
        if (requested == Config_t::RENDER_AUTO)
        {
            pLogInfo(
                "Render GL: the OpenGL driver draws on the processor (%s): the SDL renderer is faster there",
                rendererText);
            pLogWarning("Falling back to SDL2...");
            // Set only on this path, before giving up, so code outside the renderer can tell this
            // fallback from the others.
            XRender::g_noGpuFound = true;
            return false;
        }
        pLogInfo("Render GL: the OpenGL driver draws on the processor (%s); OpenGL was asked for",
                 rendererText);
    }

    if (rendererText && std::strcmp(rendererText, c_rendererFaultyDepth) == 0)
    {
        pLogWarning("Render GL: this GPU is known to draw depth-tested frames wrongly, so the render quality "
                    "cannot be guaranteed here (the drawing order is kept without the depth test)");
        pLogWarning("Depth buffer will be disabled.");
        // The flag outlasts this check: it keeps m_use_depth_buffer off below, and
        // createFramebuffer tests it before turning the depth buffer on for the game buffer.
        m_broken_depth = true;
    }

    if (m_gl_profile == GLCaps::PROFILE_COMPAT && rendererText &&
        std::strcmp(rendererText, c_rendererVirtualBlack) == 0)
    {
        pLogWarning("Render GL: this graphics driver shows a black screen with the Compatibility profile, "
                    "initializing the Core profile");
        SDL_GL_DeleteContext(m_gContext);
        // try_init_gl returns at once while m_gContext is set, so without this reset neither
        // replacement context would be attempted.
        m_gContext = nullptr;
        try_init_gl(GLCaps::PROFILE_CORE, 3, 3, Config_t::RENDER_OPENGL);
        try_init_gl(GLCaps::PROFILE_COMPAT, 1, 1, Config_t::RENDER_OPENGL11);
        if (!m_gContext)
        {
            pLogCritical("Render GL: unable to create any OpenGL context, falling back to SDL.");
            return false;
        }
        // Entry points may differ from one context to the next, so the replacement context needs
        // its own loading.
        if (!loadEntryPoints())
            return false;
    }

    pLogInfo("Render GL: successfully initialized OpenGL %d.%d (Profile %s)", m_gl_majver, m_gl_minver,
             get_profile_name(m_gl_profile));
    if (!m_gl_version.empty())
        pLogInfo("OpenGL version: %s", m_gl_version.c_str());
    // Read again because the context may have been replaced, and the earlier text belonged to the
    // deleted one.
    rendererText = renderer();
    if (rendererText)
        pLogInfo("OpenGL renderer: %s", rendererText);
    // The GLSL version query does not exist in OpenGL 1.x. Asking there would raise an error, and
    // the check at the end of this function would then reject a working context.
    if (m_gl_majver > 1)
    {
        const char* glsl = glText(GL_SHADING_LANGUAGE_VERSION);
        pLogInfo("GLSL version: %s", glsl ? glsl : "");
    }

    bool depthUsable = true;
    // The Core profile dropped these queries, and they would raise an error there, so depth is
    // assumed usable. Elsewhere a window with 24 depth bits passes and one with 0 does not. The
    // starting value of 16 counts as usable if the driver writes nothing.
    if (m_gl_profile != GLCaps::PROFILE_CORE)
    {
        GLint r = 0, g = 0, b = 0, d = 16;
        glGetIntegerv(GL_RED_BITS, &r);
        glGetIntegerv(GL_GREEN_BITS, &g);
        glGetIntegerv(GL_BLUE_BITS, &b);
        glGetIntegerv(GL_DEPTH_BITS, &d);
        pLogDebug("OpenGL video mode: R%d G%d B%d with %d-bit depth buffer", r, g, b, d);
        depthUsable = d >= 16;
    }

    // 256 remains as a modest limit if the driver leaves the variable untouched.
    GLint maxTexture = 256;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexture);
    pLogDebug("RenderGL: max texture size %d", maxTexture);
    m_maxTextureWidth = maxTexture;
    m_maxTextureHeight = maxTexture;

    m_features = GLCaps::flagsFor(m_gl_profile, m_gl_majver, m_gl_minver, g_config.render.obtained);
    // This judges the window's own depth buffer. createFramebuffer may still turn the flag on
    // later, when the game buffer gets depth storage of its own.
    m_use_depth_buffer = depthUsable && !m_broken_depth;
    if (s_testOverrides.noNPOT)
        m_has_npot_textures = false;
    if (s_testOverrides.noBGRA)
        m_has_bgra_textures = false;

    SDL_GL_SetSwapInterval(g_config.vsync ? 1 : 0);

    // Nothing since the loader's errors were drained is expected to fail, so any error here
    // rejects the context.
    const GLenum err = glGetError();
    if (err != GL_NO_ERROR)
    {
        pLogInfo("Render GL: GL error %d occurred in early init process, falling back to SDL.",
                 static_cast<int>(err));
        return false;
    }
    return true;
}

// Lack of framebuffer support is not a failure: the renderer goes on without the buffers, and the
// function returns true even if one cannot be made. initRender logs which ones exist.
bool RenderGL::initFramebuffers()
{
    if (!m_has_fbo)
        return true;

    createFramebuffer(BUFFER_GAME);
    if (m_buffer_fb[BUFFER_GAME] && m_buffer_texture[BUFFER_GAME] && m_use_shaders)
    {
        // The game buffer comes first because others attach or depend on its depth storage. The
        // loop stops at the first missing texture, so the buffers after it in the enumeration are
        // not tried.
        for (int i = BUFFER_FB_READ; i < BUFFER_MAX; i++)
        {
            createFramebuffer(static_cast<BufferIndex_t>(i));
            if (!m_buffer_texture[i])
                break;
        }
    }

    // the frame-reading programs always find the copy of the frame on unit 1
    if (m_buffer_texture[BUFFER_FB_READ])
    {
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, m_buffer_texture[BUFFER_FB_READ]);
    }

    // The old texture is released first, so running this function again does not leak it.
    if (m_null_light_texture)
        glDeleteTextures(1, &m_null_light_texture);
    m_null_light_texture = 0;
    // One white texel reads as 1.0 in each channel, so multiplying the frame by this texture
    // leaves it unchanged. calculateLighting binds it when there is no lighting to show.
    const uint8_t white[3] = {255, 255, 255};
    glActiveTexture(GL_TEXTURE5);
    glGenTextures(1, &m_null_light_texture);
    glBindTexture(GL_TEXTURE_2D, m_null_light_texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, textureWrap());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, textureWrap());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // The texel is a row of three bytes, which does not fill the default 4-byte row alignment. The
    // default is put back right after the upload for later ones.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 1, 1, 0, GL_RGB, GL_UNSIGNED_BYTE, white);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Other code binds textures without choosing a unit first, so unit 0 is left active.
    glActiveTexture(GL_TEXTURE0);

    // drawing goes on where it went: the game buffer unless the window is the target
    glBindFramebuffer(GL_FRAMEBUFFER,
                      (!m_window_target && m_buffer_fb[BUFFER_GAME]) ? m_buffer_fb[BUFFER_GAME] : 0);
    return true;
}

// Builds one buffer: a texture, depth storage for the game buffer, then a framebuffer around them.
// If only the last part fails, the game buffer is dropped whole, while the others keep their
// texture, which framebufferCopy can still fill by reading pixels back.
void RenderGL::createFramebuffer(BufferIndex_t buffer)
{
    // Older errors are logged and cleared here, so the checks below see only what this function
    // causes.
    drainErrors("Render GL: GL error %d occurred prior to framebuffer creation");
    // Releasing the old objects first lets this function also rebuild a buffer.
    destroyFramebuffer(buffer);

    // The depth copy needs the game's depth as a texture, which exists only from OpenGL 3 on and
    // once the game buffer has been made.
    if (buffer == BUFFER_DEPTH_READ && (m_gl_majver < 3 || !m_game_depth_texture))
    {
        pLogInfo("Render GL: cannot create depth read buffer on OpenGL < 3.0 / OpenGL ES < 3.0");
        return;
    }

    // A reference to the member, so that destroyFramebuffer sees the new name and sets it to 0 on
    // failure.
    GLuint& texture = m_buffer_texture[buffer];
    glGenTextures(1, &texture);
    if (!texture)
    {
        pLogWarning("Render GL: Failed to allocate buffer texture %d", static_cast<int>(buffer));
        return;
    }

    // The conversion drops fractions: a width of 800 at scale 0.5 gives 400 texels. Viewports and
    // copies use the same factors, so a change of scale calls for new buffers.
    const float scale = buffer == BUFFER_LIGHTING ? m_lighting_scale_factor : m_render_scale_factor;
    const GLsizei w = static_cast<GLsizei>(XRender::TargetW * scale);
    const GLsizei h = static_cast<GLsizei>(XRender::TargetH * scale);

    GLint internal = GL_RGB;
    GLenum format = GL_RGB, type = GL_UNSIGNED_BYTE;
    // Light sums can go above 1.0, which an 8-bit channel would cut off; the half-float format
    // keeps them. The depth copy has the same 16-bit format as the game's depth texture.
    if (buffer == BUFFER_LIGHTING)
        internal = GL_RGB16F, format = GL_RGB, type = GL_FLOAT;
    else if (buffer == BUFFER_DEPTH_READ)
        internal = GL_DEPTH_COMPONENT16, format = GL_DEPTH_COMPONENT, type = GL_UNSIGNED_SHORT;
    else
        internal = GL_RGB8;

    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, internal, w, h, 0, format, type, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);

    GLenum err = glGetError();
    if (err != GL_NO_ERROR)
    {
        pLogWarning("Render GL: Failed to allocate buffer texture %d (GL error code %d)",
                    static_cast<int>(buffer), static_cast<int>(err));
        destroyFramebuffer(buffer);
        return;
    }

    if (buffer == BUFFER_GAME)
    {
        // Below OpenGL 3 the depth lives in a renderbuffer, which can be tested against but not
        // sampled. From 3 on it is a texture, which the lighting pass reads on unit 4.
        if (m_gl_majver < 3)
        {
            glGenRenderbuffers(1, &m_game_depth_rb);
            glBindRenderbuffer(GL_RENDERBUFFER, m_game_depth_rb);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, w, h);
            glBindRenderbuffer(GL_RENDERBUFFER, 0);
        }
        else
        {
            glGenTextures(1, &m_game_depth_texture);
            glBindTexture(GL_TEXTURE_2D, m_game_depth_texture);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, w, h, 0, GL_DEPTH_COMPONENT,
                         GL_UNSIGNED_SHORT, nullptr);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            glBindTexture(GL_TEXTURE_2D, 0);
        }

        err = glGetError();
        if (err != GL_NO_ERROR)
        {
            pLogWarning("Render GL: Failed to allocate game's depth buffer texture (GL error code %d)",
                        static_cast<int>(err));
            destroyFramebuffer(BUFFER_GAME);
            return;
        }
        // The game buffer now has its own depth storage, so a window without usable depth bits no
        // longer matters; a driver marked as broken stays excluded.
        if (!m_broken_depth)
            m_use_depth_buffer = true;
    }

    GLuint& fb = m_buffer_fb[buffer];
    glGenFramebuffers(1, &fb);
    if (!fb)
    {
        if (buffer == BUFFER_GAME)
        {
            pLogWarning("Render GL: Failed to allocate game's render-to-texture framebuffer");
            destroyFramebuffer(BUFFER_GAME);
        }
        else
            pLogDebug("Render GL: Failed to allocate framebuffer, falling back to texture buffer (minor)");
        return;
    }

    glBindFramebuffer(GL_FRAMEBUFFER, fb);
    if (buffer == BUFFER_DEPTH_READ)
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
    else
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);

    // The game buffer and both multipass buffers share one depth store, so depth written in one
    // pass still holds when drawing moves to another.
    if (buffer == BUFFER_GAME || buffer == BUFFER_MULTIPASS_1 || buffer == BUFFER_MULTIPASS_2)
    {
        if (m_game_depth_texture)
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, m_game_depth_texture,
                                   0);
        else if (m_game_depth_rb)
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_game_depth_rb);
    }

    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // The lighting and frame-copy buffers have no depth attached, so there is nothing to clear.
    // The mask is switched on first because glClear skips depth while writing is off.
    if (complete && m_use_depth_buffer && buffer != BUFFER_LIGHTING && buffer != BUFFER_FB_READ)
    {
        glDepthMask(GL_TRUE);
        glClearDepth(-1.0);
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    if (complete)
        return;

    glDeleteFramebuffers(1, &fb);
    fb = 0;
    if (buffer == BUFFER_GAME)
    {
        pLogWarning("Render GL: Failed to allocate game's render-to-texture framebuffer");
        destroyFramebuffer(BUFFER_GAME);
    }
    else
        pLogDebug("Render GL: Failed to allocate framebuffer %d, falling back to texture buffer (minor)",
                  static_cast<int>(buffer));
}

// Names of 0 are skipped, so calling this for a buffer never made does no harm. For the game
// buffer it also frees the depth storage that the multipass buffers attach.
void RenderGL::destroyFramebuffer(BufferIndex_t buffer)
{
    if (m_buffer_fb[buffer])
        glDeleteFramebuffers(1, &m_buffer_fb[buffer]);
    m_buffer_fb[buffer] = 0;
    if (m_buffer_texture[buffer])
        glDeleteTextures(1, &m_buffer_texture[buffer]);
    m_buffer_texture[buffer] = 0;

    if (buffer == BUFFER_GAME)
    {
        if (m_game_depth_rb)
            glDeleteRenderbuffers(1, &m_game_depth_rb);
        m_game_depth_rb = 0;
        if (m_game_depth_texture)
            glDeleteTextures(1, &m_game_depth_texture);
        m_game_depth_texture = 0;
    }
}

bool RenderGL::initState()
{
    // Fixed-function state, needed only when no shader does the texturing and alpha cut. The
    // threshold is 1/32: an 8-bit alpha of 8 (0.0314) is drawn and 7 (0.0275) is dropped.
    if (!m_use_shaders)
    {
        glEnable(GL_TEXTURE_2D);
        glEnable(GL_ALPHA_TEST);
        glAlphaFunc(GL_GEQUAL, 0.03125f);
    }

    if (m_use_depth_buffer)
    {
        glEnable(GL_DEPTH_TEST);
        // Greater depth is in front, and at equal depth the later draw wins, so drawing order
        // still decides within one depth.
        glDepthFunc(GL_GEQUAL);
        glDepthMask(GL_TRUE);
    }

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);

    // both clamp to 0 ... 1: the cleared depth is the far value for GL_GEQUAL
    glClearDepth(-1.0);
    glDepthRange(-1.0, 1.0);
    return true;
}

bool RenderGL::initVertexArrays()
{
    // A Core context refuses to draw without a vertex array object. It is bound before the
    // attributes are enabled because it stores that setting, and it stays bound.
    if (m_gl_profile == GLCaps::PROFILE_CORE)
    {
        glGenVertexArrays(1, &m_glcore_vao);
        if (!m_glcore_vao)
        {
            pLogWarning(
                "Render GL: Failed to allocate vertex array object, required for OpenGL Core profile");
            return false;
        }
        glBindVertexArray(m_glcore_vao);
    }

    if (m_use_shaders)
    {
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(1);
        glEnableVertexAttribArray(2);
    }
    else
    {
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
    }

    // With client-side arrays no buffers are made and m_vertex_buffer[0] stays 0, which close()
    // checks. Otherwise each buffer starts at 80 bytes, and its size is recorded beside it so that
    // later uploads can compare.
    if (!m_client_side_arrays)
    {
        glGenBuffers(c_vertexBuffers, m_vertex_buffer);
        for (int i = 0; i < c_vertexBuffers; i++)
        {
            glBindBuffer(GL_ARRAY_BUFFER, m_vertex_buffer[i]);
            glBufferData(GL_ARRAY_BUFFER, 80, nullptr, GL_DYNAMIC_DRAW);
            m_vertex_buffer_size[i] = 80;
        }
        m_cur_vertex_buffer_index = 0;
    }
    return true;
}

bool RenderGL::initRender(SDL_Window* window)
{
    pLogDebug("Init renderer settings...");
    // Stored before anything else, since context creation takes the window from here.
    m_window = window;
    if (!AbstractRender_t::init())
        return false;

    // The order matters: shaders need the loaded functions, buffers depend on the features found,
    // and the state depends on whether a depth buffer is in use. || stops at the first failure.
    if (!initOpenGL() || !initDebug() || !initShaders() || !initFramebuffers() || !initState() ||
        !initVertexArrays())
    {
        close();
        return false;
    }

    GLCaps::BuffersMade_t made;
    made.game = m_buffer_texture[BUFFER_GAME] != 0;
    made.fb_read = m_buffer_texture[BUFFER_FB_READ] != 0;
    // Only the second multipass texture is looked at, and it stands for the pair in the log line.
    made.multipass = m_buffer_texture[BUFFER_MULTIPASS_2] != 0;
    made.lighting = m_buffer_texture[BUFFER_LIGHTING] != 0;
    made.depth_read = m_buffer_texture[BUFFER_DEPTH_READ] != 0;
    pLogInfo("%s", GLCaps::featureLine(m_gl_majver, m_gl_minver, m_gl_profile, m_features, made).c_str());

    const GLenum err = glGetError();
    if (err != GL_NO_ERROR)
    {
        pLogWarning("Render GL: GL error %d occurred during init process, falling back to SDL.",
                    static_cast<int>(err));
        close();
        return false;
    }

    clearBuffer();
    updateViewport();
    return true;
}

// Frees everything that belongs to the context while it still exists, then the context itself. It
// can be called after a partial start or twice, since each part is tested first. The window is
// only forgotten, not destroyed.
void RenderGL::close()
{
    // the bank's programs are GL objects too, and may exist before their pictures are drawn
    if (m_gContext)
        ClearAllGLPrograms();
    if (m_gContext)
        RenderGL::clearAllTextures();
    AbstractRender_t::close();

    if (m_gContext)
    {
        for (GLProgramObject* p :
             {&m_standard_program, &m_bitmask_program, &m_program_notint, &m_program_rect_filled,
              &m_program_rect_unfilled, &m_program_circle, &m_program_circle_hole, &m_output_program,
              &m_distance_field_1_program, &m_distance_field_2_program, &m_lighting_calc_program,
              &m_lighting_apply_program})
            p->reset();
        // A new context may hand out the same program numbers again, so the remembered one must
        // not survive.
        GLProgramObject::s_last_program = 0;
        QuenzaShaderTranslator::EnsureQuit();

        if (m_light_ubo)
            glDeleteBuffers(1, &m_light_ubo);
        m_light_ubo = 0;
        m_light_count = 0;

        for (int i = 0; i < BUFFER_MAX; i++)
            destroyFramebuffer(static_cast<BufferIndex_t>(i));

        if (m_null_light_texture)
            glDeleteTextures(1, &m_null_light_texture);
        m_null_light_texture = 0;

        // The buffers are created in a single call, so the first name tells whether there are any.
        if (m_vertex_buffer[0])
            glDeleteBuffers(c_vertexBuffers, m_vertex_buffer);
        for (int i = 0; i < c_vertexBuffers; i++)
        {
            m_vertex_buffer[i] = 0;
            m_vertex_buffer_size[i] = 0;
        }

        if (m_glcore_vao)
            glDeleteVertexArrays(1, &m_glcore_vao);
        m_glcore_vao = 0;

        SDL_GL_DeleteContext(m_gContext);
        m_gContext = nullptr;
    }

    // Outside the context check, so draws still queued are dropped even when no context was ever
    // made.
    m_queues = GLDrawQueues();
    m_drawQueued = false;
    m_window = nullptr;
}
