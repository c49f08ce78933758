#pragma once
/*
 * The renderer on OpenGL. Draw calls only queue triangles; a flush draws the
 * opaque batches first (the depth test keeps their planes in order) and then
 * the order-dependent lists by depth. Drawing goes into an off-screen game
 * buffer that is letter-boxed into the window at presenting, or, without
 * frame buffers, straight into the window.
 */

#include <array>
#include <cstdint>
#include <list>
#include <set>
#include <string>

#include <GL/glew.h>
#include <SDL2/SDL_video.h>

#include "core/gl_light.h"
#include "core/opengl/gl_capabilities.h"
#include "core/opengl/gl_draw_queue.h"
#include "core/opengl/gl_planes.h"
#include "core/opengl/gl_program_object.h"
#include "core/render.h"
#include "core/render_cover.h"

class RenderGL : public AbstractRender_t
{
public:
    enum BufferIndex_t
    {
        BUFFER_GAME = 0,
        BUFFER_FB_READ,
        BUFFER_MULTIPASS_1,
        BUFFER_MULTIPASS_2,
        BUFFER_DEPTH_READ,
        BUFFER_LIGHTING,
        BUFFER_MAX
    };

    /*!
     * For tests: what a driver may report and the test machine's never does.
     * Contexts can be refused (to see the attempt order and reach other
     * profiles), the version and renderer texts replaced after they were
     * read, and NPOT or BGRA textures taken away.
     */
    struct TestOverrides_t
    {
        bool (*refuseContext)(int profile, int major, int minor) = nullptr;
        //! 0: the version the driver reports
        int major = 0, minor = 0;
        //! null: the driver's own renderer text
        const char* renderer = nullptr;
        bool noNPOT = false;
        bool noBGRA = false;
    };
    static TestOverrides_t s_testOverrides;

    RenderGL();
    ~RenderGL() override;

    static const char* get_profile_name(int profile) { return GLCaps::profileName(profile); }

    unsigned int SDL_InitFlags() override { return SDL_WINDOW_OPENGL; }
    void compileShaders(StdPicture& target) override;
    int registerUniform(StdPicture& target, const char* name) override;
    //! Also reaches a built program: later draws use the value, queued ones keep theirs.
    void assignUniform(StdPicture& target, int index, const UniformValue_t& value) override;

    //! Pictures' own shaders run when the user lets them, on a context with shaders.
    bool userShadersSupported() override;
    void spawnParticle(StdPicture& target, double worldX, double worldY,
                       std::array<uint8_t, 4> attributes) override;
    void renderParticleSystem(StdPicture& tx, double camX, double camY) override;
    void addLight(const GLLight& light) override;
    void setupLighting(const GLLightSystem& system) override;
    void renderLighting() override;

    bool isWorking() override { return m_gContext != nullptr; }
    bool hasFrameBuffer() override { return m_has_fbo; }
    bool initRender(SDL_Window* window) override;
    void close() override;

    void repaint() override;
    void updateViewport() override;
    void resetViewport() override;
    void setViewport(int x, int y, int w, int h) override;
    void offsetViewport(int x, int y) override;
    void offsetViewportIgnore(bool en) override;
    void splitFrame() override { flushDrawQueues(); }
    void getRenderSize(int* w, int* h) override;
    void mapToScreen(int x, int y, int* dx, int* dy) override;
    void mapFromScreen(int x, int y, int* dx, int* dy) override;
    void setTargetTexture() override;
    void setTargetScreen() override;
    void setDrawPlane(uint8_t plane) override;

    void unloadTexture(StdPicture& tx) override;
    bool loadTextureInternal(StdPicture& target, uint32_t width, uint32_t height, uint8_t* RGBApixels,
                             uint32_t pitch, uint32_t mask_width, uint32_t mask_height) override;
    void loadTextureMask(StdPicture& target, uint32_t mask_width, uint32_t mask_height, uint8_t* RGBApixels,
                         uint32_t pitch, uint32_t image_width, uint32_t image_height) override;
    bool textureMaskSupported() override;
    bool depthTestSupported() override { return m_use_depth_buffer; }
    void unloadGifTextures() override;
    void clearAllTextures() override;
    void clearBuffer() override;

    void renderRect(int x, int y, int w, int h, QzColor color, bool filled) override;
    void renderRectBR(int left, int top, int right, int bottom, QzColor color) override;
    void renderCircle(int cx, int cy, int radius, QzColor color, bool filled) override;
    void renderCircleHole(int cx, int cy, int radius, QzColor color) override;
    void renderTextureScaleEx(double xDst, double yDst, double wDst, double hDst, StdPicture& tx, int xSrc,
                              int ySrc, int wSrc, int hSrc, double rotateAngle, FPoint_t* center,
                              unsigned int flip, QzColor color) override;
    void renderTextureScale(double xDst, double yDst, double wDst, double hDst, StdPicture& tx,
                            QzColor color) override;
    void renderTexture(double xDst, double yDst, double wDst, double hDst, StdPicture& tx, int xSrc, int ySrc,
                       QzColor color) override;
    void renderTextureFL(double xDst, double yDst, double wDst, double hDst, StdPicture& tx, int xSrc,
                         int ySrc, double rotateAngle, FPoint_t* center, unsigned int flip,
                         QzColor color) override;
    void renderTexture(float xDst, float yDst, StdPicture& tx, QzColor color) override;
    bool renderTextureTiled(int x, int y, int w, int h, StdPicture& tx, int srcX, int srcY, int srcW,
                            int srcH, int ox, int oy, QzColor color) override;

    void getScreenPixels(int x, int y, int w, int h, uint8_t* pixels) override;
    void getScreenPixelsRGBA(int x, int y, int w, int h, uint8_t* pixels) override;
    size_t getPixelDataSize(const StdPicture& tx) override;
    void getPixelData(const StdPicture& tx, uint8_t* data) override;

    //! For tests and the benchmark.
    const GLCaps::Flags_t& features() const { return m_features; }
    int glMajor() const { return m_gl_majver; }
    int glMinor() const { return m_gl_minver; }
    int glProfile() const { return m_gl_profile; }
    bool hasBuffer(BufferIndex_t i) const { return m_buffer_texture[i] != 0; }
    //! where the target lies in the drawable area
    int physX() const { return m_phys_x; }
    int physY() const { return m_phys_y; }
    int physW() const { return m_phys_w; }
    int physH() const { return m_phys_h; }
    //! the game texture is filtered linearly when presented
    bool linearPresent() const { return m_linear_present; }
    //! draw calls of the last presented frame
    uint32_t drawCallsLastFrame() const { return m_lastFrameDrawCalls; }
    //! Fills left out whole since the start, and those cut to what stays visible.
    uint32_t fillsLeftOut() const { return m_statFillsLeftOut; }
    uint32_t fillsCut() const { return m_statFillsCut; }
    //! Tiled fills composed since the start (each once per size).
    uint32_t tiledComposed() const { return m_statTiledComposed; }
    //! the built-in programs, in creation order (standard, bitmask, no-tint, ...)
    static constexpr int c_builtinPrograms = 12;
    const GLProgramObject& builtinProgram(int i) const;
    bool hasLightBuffer() const { return m_light_ubo != 0; }
    int32_t lightCount() const { return m_light_count; }
    //! the clock of the particle and effect programs, in seconds (0 to 60)
    float clock() const { return m_clock; }
    void setClockForTests(float c) { m_clock = c; }

private:
    /* start-up (render_gl_init.cpp) */
    void try_init_gl(int profile, int majver, int minver, int renderMode);
    bool initOpenGL();
    bool initDebug() { return true; }
    bool initShaders();
    bool initFramebuffers();
    void createFramebuffer(BufferIndex_t buffer);
    void destroyFramebuffer(BufferIndex_t buffer);
    bool initState();
    bool initVertexArrays();
    GLint textureWrap() const;

    /* queues (render_gl_draw.cpp, render_gl_flush.cpp) */
    //! The list a draw of `context` appends to, by the opaque test.
    VertexList& listFor(const DrawContext_t& context, bool opaque, int16_t depth);
    void addVertices(VertexList& list, const RectI& r, const RectF& t, int16_t depth, QzColor tint);
    void addVertices(VertexList& list, const QuadI& q, const RectF& t, int16_t depth, QzColor tint);
    void addShapeRect(int64_t x, int64_t y, int64_t w, int64_t h, QzColor color, GLProgramObject* program,
                      const RectF& tex);
    bool preparePicture(StdPicture& tx);
    void queuePicture(StdPicture& tx, const RectI& dst, const QuadI* rotated, const RectF& src, unsigned flip,
                      QzColor color);
    void fillVertexBuffer(const Vertex_t* vertices, size_t count);
    void flushDrawQueues();
    void flushUnorderedDrawQueue();
    void executeOrderedDrawQueue(bool clear);
    void clearDrawQueues();
    void cleanupDrawQueues();
    void drawArrays(GLenum mode, GLsizei count);
    //! Current program, transform and (step >= 0) the uniforms of that step.
    void prepareProgram(GLProgramObject& program, int32_t step);
    //! The context of a draw queued now with `program`.
    DrawContext_t contextFor(GLProgramObject* program, StdPicture* picture);

    /* fills that later opaque drawing covers (render_gl_cover.cpp) */
    bool tracksCover() const;
    //! An opaque draw of the opaque batches that paints all of `r` regardless of what lies behind it.
    void noteCover(const RectI& r, int16_t depth);
    //! An opaque fill whose six vertices start at `first` in `list`.
    void noteFill(VertexList& list, size_t first, const RectI& r, int16_t depth);
    //! Leaves out or cuts the noted fills by the covers of greater depth, before a flush draws them.
    void cutCoveredFills();
    void forgetCover();

    /* tiled fills composed once per size (render_gl_tiled.cpp) */
    struct GLTiled
    {
        StdPicture* tile = nullptr;
        int srcX = 0, srcY = 0, srcW = 0, srcH = 0, ox = 0, oy = 0, w = 0, h = 0;
        uint64_t usedFrame = 0;
        // the flush it was last queued before
        uint64_t usedFlush = 0;
        StdPicture composed;
    };
    GLTiled* composeTiled(StdPicture& tx, int srcX, int srcY, int srcW, int srcH, int ox, int oy, int w,
                          int h);
    void releaseTiled(GLTiled& e);
    //! The composed pictures of `tile` (of every picture with none) go.
    void dropTiled(const StdPicture* tile);

    /* reading the frame (render_gl_multipass.cpp) */
    void bindCurrentBuffer();
    RectSizeI currentViewportRect() const;
    //! Where a list's vertices land in the target: their bounding box.
    RectSizeI drawnRect(const VertexList& list) const;
    void framebufferCopy(BufferIndex_t dest, BufferIndex_t source, RectSizeI region);
    void depthbufferCopy();
    void prepareMultipassState(int pass, int passes);

    /* lighting (render_gl_lighting.cpp) */
    void addPictureLights(const StdPicture& tx, const QuadI& quad, const RectF& src, unsigned flip,
                          int16_t depth);
    bool lightingReady() const;
    void bindLightTexture(GLuint texture);
    void calculateLighting();

    /* particles (render_gl_particles.cpp) */
    void makeParticleSystem(StdPicture& target);
    void drawParticles(GLParticleSystem& system);

    /* viewport and targets (render_gl_viewport.cpp) */
    void applyViewport();
    void s_normalize_coords(RectSizeI& r) const;
    void setScreenProjection(int dw, int dh);

    /* textures (render_gl_texture.cpp) */
    void loadTextureCommon(StdPicture& target, uint32_t w, uint32_t h, uint8_t* pixels, uint32_t pitch,
                           uint32_t minW, uint32_t minH, bool mask);
    //! Frees the picture's textures and back-end part (and its load part unless it decodes again).
    void releasePicture(StdPicture& tx);

    SDL_Window* m_window = nullptr;
    SDL_GLContext m_gContext = nullptr;

    int m_gl_majver = 0;
    int m_gl_minver = 0;
    int m_gl_profile = 0;
    std::string m_gl_version;

    GLCaps::Flags_t m_features;
    // short names for the paths the drawing code takes
    bool& m_use_logicop = m_features.logicop;
    bool& m_use_depth_buffer = m_features.depth_buffer;
    bool& m_client_side_arrays = m_features.client_side_arrays;
    bool& m_has_npot_textures = m_features.npot_textures;
    bool& m_has_bgra_textures = m_features.bgra_textures;
    bool& m_use_shaders = m_features.shaders;
    bool& m_has_es3_shaders = m_features.es3_shaders;
    bool& m_has_fbo = m_features.fbo;
    bool m_broken_depth = false;

    float m_render_scale_factor = 1.0f;
    float m_lighting_scale_factor = 0.5f;

    //! the buffer drawing goes into (the first pass of two draws into a copy)
    int m_cur_buffer_index = BUFFER_GAME;
    GLuint m_buffer_texture[BUFFER_MAX] = {0, 0, 0, 0, 0, 0};
    GLuint m_buffer_fb[BUFFER_MAX] = {0, 0, 0, 0, 0, 0};
    GLuint m_game_depth_texture = 0;
    GLuint m_game_depth_rb = 0;
    GLuint m_null_light_texture = 0;
    GLuint m_glcore_vao = 0;

    static constexpr int c_vertexBuffers = 128;
    GLuint m_vertex_buffer[c_vertexBuffers] = {};
    size_t m_vertex_buffer_size[c_vertexBuffers] = {};
    int m_cur_vertex_buffer_index = 0;

    // the built-in programs
    GLProgramObject m_standard_program;
    GLProgramObject m_bitmask_program;
    GLProgramObject m_program_notint;
    GLProgramObject m_program_rect_filled;
    GLProgramObject m_program_rect_unfilled;
    GLProgramObject m_program_circle;
    GLProgramObject m_program_circle_hole;
    GLProgramObject m_output_program;
    GLProgramObject m_distance_field_1_program;
    GLProgramObject m_distance_field_2_program;
    GLProgramObject m_lighting_calc_program;
    GLProgramObject m_lighting_apply_program;
    //! what the second distance-field pass registers
    StdPicture_Sub m_distance_field_2_uniforms;

    // the frame's lights and the "Lighting" uniform block that mirrors them
    static constexpr GLsizeiptr c_lightBlockBytes = sizeof(GLLightSystem) + sizeof(GLLight) * c_maxLights;
    GLLightSystem m_light_system;
    GLLight m_lights[c_maxLights];
    int32_t m_light_count = 0;
    GLuint m_light_ubo = 0;

    GLDrawQueues m_queues;
    RenderPlanes_t m_render_planes;
    bool m_drawQueued = false;
    uint64_t m_current_frame = 0;

    float m_hidpi_x = 1.0f, m_hidpi_y = 1.0f;
    int m_phys_x = 0, m_phys_y = 0, m_phys_w = 800, m_phys_h = 600;
    int m_viewport_x = 0, m_viewport_y = 0, m_viewport_w = 0, m_viewport_h = 0;
    int m_viewport_offset_x = 0, m_viewport_offset_y = 0;
    bool m_viewport_offset_ignore = false;
    //! drawing goes straight to the window
    bool m_window_target = false;
    int32_t m_current_scale_mode = -100;
    bool m_linear_present = false;

    float m_transform_matrix[16] = {};
    float m_read_viewport[4] = {};
    uint64_t m_transform_tick = 0;
    float m_clock = 0.0f;

    std::set<StdPicture*> m_textureBank;

    uint32_t m_drawCalls = 0;
    uint32_t m_lastFrameDrawCalls = 0;

    // what the queued opaque drawing covers, since the last flush
    struct CoverFill
    {
        VertexList* list = nullptr;
        size_t first = 0;
        CoverRect rect;
        int16_t depth = 0;
    };
    struct Cover
    {
        CoverRect rect;
        int16_t depth = 0;
    };
    std::vector<CoverFill> m_coverFills;
    std::vector<Cover> m_covers;
    uint32_t m_statFillsLeftOut = 0, m_statFillsCut = 0;

    std::list<GLTiled> m_tiled;
    // flushes so far
    uint64_t m_flushCount = 0;
    uint32_t m_statTiledComposed = 0;
};
