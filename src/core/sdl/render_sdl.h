#pragma once
// The renderer on SDL's 2D API: deferred, plane-sorted drawing into an
// off-screen target that is letter-boxed into the window.

#include <list>
#include <set>

#include "core/render.h"
#include "core/render_cover.h"
#include "core/sdl/render_queue.h"

#include <SDL2/SDL_rect.h>

struct SDL_Renderer;
struct SDL_Texture;

class RenderSDL : public AbstractRender_t
{
    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_gRenderer = nullptr;
    SDL_Texture* m_tBuffer = nullptr;
    bool m_tBufferDisabled = false;
    SDL_Texture* m_recentTarget = nullptr;
    std::set<StdPicture*> m_textureBank;
    bool m_pow2 = false;
    XRenderQueue m_queue;
    uint8_t m_plane = 0;

    float m_scale_x = 1.0f, m_scale_y = 1.0f;
    float m_offset_x = 0.0f, m_offset_y = 0.0f;
    int32_t m_viewport_offset_x = 0, m_viewport_offset_y = 0;
    bool m_viewport_offset_ignore = false;
    int32_t m_viewport_offset_x_cur = 0, m_viewport_offset_y_cur = 0;
    float m_viewport_scale_x = 1.0f, m_viewport_scale_y = 1.0f;
    int32_t m_viewport_x = 0, m_viewport_y = 0, m_viewport_w = 0, m_viewport_h = 0;
    int32_t m_current_scale_mode = -2;
    float m_hidpi_x = 1.0f, m_hidpi_y = 1.0f;
    // the draw blend mode last given to SDL for shapes (an SDL_BlendMode)
    int m_shapeBlend = -1;

    /* The frame's operations wait past viewport changes until something
       needs the pixels, so that fills which later opaque drawing paints over
       can be left out. Each segment is the queue of one viewport, executed
       in order, after the viewport calls the old flush would have made. */
    struct Segment
    {
        // opens with the viewport calls that replace `from` by the clip
        bool setsViewport = false;
        SDL_Rect from{0, 0, 0, 0};
        // the viewport the operations are drawn in; known: SDL clips them to it
        SDL_Rect clip{0, 0, 0, 0};
        bool clipKnown = false;
        uint32_t first = 0, count = 0;
    };
    std::vector<XRenderOp> m_pendingOps;
    std::vector<Segment> m_segments;
    // the open queue's segment: the viewport calls it opens with, and whether SDL clips to the viewport
    bool m_openSetsViewport = false;
    SDL_Rect m_openFrom{0, 0, 0, 0};
    bool m_viewportKnown = false;
    // per pending operation: -1 drawn as queued, -2 left out, else the first of its pieces in m_fillPieces
    std::vector<int32_t> m_fillCut;
    std::vector<CoverRect> m_fillPieces;
    std::vector<uint32_t> m_fillPieceCount;
    uint32_t m_statFillsLeftOut = 0, m_statFillsCut = 0;

    // Tiled fills composed once per size: the copies of a picture's source
    // rectangle laid out in one picture of their own (a target texture).
    struct Tiled
    {
        StdPicture* tile = nullptr;
        // drawn into a texture of the target's format (else laid out from the texels)
        bool drawn = false;
        int srcX = 0, srcY = 0, srcW = 0, srcH = 0, ox = 0, oy = 0, w = 0, h = 0;
        uint32_t usedFrame = 0;
        // the execution of the queue it was last drawn before
        uint32_t usedRun = 0;
        StdPicture composed;
    };
    std::list<Tiled> m_tiled;
    // executions of the queue so far
    uint32_t m_runCount = 0;
    void readTexels(const StdPicture& tx, uint8_t* data);
    uint32_t m_statTiledComposed = 0;
    Tiled* composeTiled(StdPicture& tx, int srcX, int srcY, int srcW, int srcH, int ox, int oy, int w, int h,
                        bool drawn);
    Tiled* composeTiledDrawn(StdPicture& tx, int srcX, int srcY, int srcW, int srcH, int ox, int oy, int w,
                             int h);
    void dropTiled(const StdPicture* tile);

public:
    RenderSDL() = default;
    ~RenderSDL() override;

    unsigned int SDL_InitFlags() override { return 0; }
    bool isWorking() override;
    bool hasFrameBuffer() override;
    bool initRender(SDL_Window* window) override;
    void close() override;

    void repaint() override;
    void updateViewport() override;
    void resetViewport() override;
    void setViewport(int x, int y, int w, int h) override;
    void offsetViewport(int x, int y) override;
    void offsetViewportIgnore(bool en) override;
    void getRenderSize(int* w, int* h) override;
    void mapToScreen(int x, int y, int* dx, int* dy) override;
    void mapFromScreen(int x, int y, int* dx, int* dy) override;
    void setTargetTexture() override;
    void setTargetScreen() override;
    void setDrawPlane(uint8_t plane) override { m_plane = plane; }

    void unloadTexture(StdPicture& tx) override;
    bool loadTextureInternal(StdPicture& target, uint32_t width, uint32_t height, uint8_t* RGBApixels,
                             uint32_t pitch, uint32_t mask_width, uint32_t mask_height) override;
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

    //! For tests and the benchmark: what is queued and how the target sits in the window.
    uint32_t queuedOps() const { return m_queue.size() + static_cast<uint32_t>(m_pendingOps.size()); }
    //! Fills of the last execution left out whole, and those cut to what stays visible.
    uint32_t fillsLeftOut() const { return m_statFillsLeftOut; }
    uint32_t fillsCut() const { return m_statFillsCut; }
    //! Tiled fills composed since the start (each once per size).
    uint32_t tiledComposed() const { return m_statTiledComposed; }
    uint8_t drawPlane() const { return m_plane; }
    bool pow2Mode() const { return m_pow2; }
    float windowScale() const { return m_scale_x; }
    float letterBoxX() const { return m_offset_x; }
    float letterBoxY() const { return m_offset_y; }

    //! The next power of two at or above n; 0 for negative n.
    static int pow2Ceil(int n);
    //! The window scale for an output size, target size and scale mode.
    static float scaleFor(int outW, int outH, int targetW, int targetH, int scaleMode);

public:
    //! Banded pictures whose opaque bands hold fewer texels copy them from the picture itself.
    static constexpr int64_t c_minOpaqueRowsTexels = 1024;
    //! Narrower pictures keep their mixed bands whole: their draws are too
    //! small to gain from pieces what their rows kept twice cost.
    static constexpr uint32_t c_minPiecedWidth = 128;

private:
    // Circles and circle holes share their clipping and queueing.
    void queueCircle(XRenderOp::Kind kind, int cx, int cy, int radius, QzColor color);
    bool prepareDraw(StdPicture& tx);
    void flushRenderQueue();
    // Moves the open queue, sorted, behind the pending segments.
    void closeSegment();
    // Executes the pending segments (not the open queue).
    void runPending();
    // Finds the fills of the pending segments that later opaque drawing covers.
    void findCoveredFills();
    // The viewport change the old flush made at once, now made before the next segment runs.
    void applyViewport(const SDL_Rect& from, int x, int y, int w, int h);
    void deferViewport(int x, int y, int w, int h);
    void executeOp(const XRenderOp& op);
    // Shapes of an opaque colour are written without blending.
    void setShapeBlend(uint8_t alpha);
    void drawPicture(const XRenderOp& op);
    void drawHalfPicture(const XRenderOp& op, SDL_Texture* tx);
    // Draws an upright 1:1 picture band by band; false when it does not apply.
    bool drawBanded(const XRenderOp& op, StdPicture& tx);
    void drawPieces(const XRenderOp& op, StdPicture& tx, const AlphaBand_t& band, int bandAux, int from,
                    int to, int sx, int sy, SDL_Texture* rowsAux);
    //! The band's rows are among the rows kept in the target's format.
    static bool rowsInAux(const AlphaBand_t& band)
    {
        return band.kind == AlphaBand_t::Opaque || (band.kind == AlphaBand_t::Mixed && band.pieces > 0);
    }
    bool makeTarget(int w, int h);
    // The format opaque pictures are kept in (the target's), or 0 for the pictures' own.
    uint32_t opaqueCopyFormat();
    // The opaque bands of a banded picture once more in `format`, stacked, as its textureAux.
    void makeOpaqueRows(StdPicture& target, const uint8_t* pixels, uint32_t pitch, uint32_t format);
    // The picture in the pictures' own format, for the draws other than 1:1 copies.
    SDL_Texture* pictureFormatTexture(StdPicture& tx);
    uint32_t targetFormat();
};
