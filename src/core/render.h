#pragma once
/*
 * The renderer interface shared by every back end, its shared statics, and
 * the XRender facade that the drawing code calls.
 */

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/picture.h"
#include "core/render_types.h"

struct SDL_Window;
class GifRecorder;
struct GLLight;
struct GLLightSystem;

class AbstractRender_t
{
public:
    // the size the back end last built its target for (screenshots use it)
    static int ScaleWidth;
    static int ScaleHeight;
    //! the largest texture the back end accepts; 0 or less: no known limit
    static int m_maxTextureWidth;
    static int m_maxTextureHeight;
    //! bytes decoded by lazy loading since the last reset
    static size_t m_lazyLoadedBytes;

    //! Frames counted by lazyLoadedBytesReset (the frame drivers call it once a frame).
    static uint32_t m_frameCount;
    //! How many frames a picture that failed to decode waits before the next try.
    static constexpr uint32_t c_decodeRetryFrames = 60;

    /* Pictures: register now, decode on first draw */
    //! Probes the size and keeps the file (and mask) bytes; the side files too.
    static void lazyLoadPicture(StdPicture_Sub& target, const std::string& path, int scaleFactor = 1,
                                const std::string& maskPath = std::string(),
                                const std::string& maskFallbackPath = std::string());
    //! Decodes and uploads now.
    static void lazyLoad(StdPicture& target);
    static void lazyPreLoad(StdPicture& target);
    /*!
     * While one lives on a thread, lazyLoadPicture on that thread looks for
     * the side files of its pictures in one listing of each picture folder
     * instead of one file test each; a picture folder is listed once per
     * batch, so a batch spans no time in which side files are written.
     */
    class SideFileBatch
    {
    public:
        SideFileBatch();
        ~SideFileBatch();
        SideFileBatch(const SideFileBatch&) = delete;
        SideFileBatch& operator=(const SideFileBatch&) = delete;

    private:
        //! the outermost batch of its thread keeps the listings
        bool m_outermost = false;
    };
    //! False: a batch looks up nothing and every side file is tested (the tests compare both ways).
    static bool g_sideFileListing;
    /*!
     * Decodes the files of the listed pictures ahead, several at once, for the
     * lazyLoad calls that follow: each takes its picture's decoded image
     * instead of decoding it then, and everything else it does stays as it
     * was, in the same order. At most c_prefetchBytes of decoded pixels are
     * held ahead; the pictures past them decode when loaded, as always.
     */
    static void lazyPrefetch(const std::vector<StdPicture*>& pictures);
    /*!
     * Reads and decodes the files ahead, several at once, before their
     * pictures are registered: a lazyLoad on this thread whose picture holds
     * the very bytes of one of them takes its decoded image instead of
     * decoding it then. Nothing is logged here; a file that cannot be read is
     * left to the load that follows. The same budget as lazyPrefetch.
     */
    static void lazyPrefetchFiles(const std::vector<std::string>& paths);
    //! Frees what was decoded ahead and not taken (by both ways, on this thread).
    static void lazyPrefetchDrop();
    //! False: lazyPrefetch decodes nothing ahead (the tests compare both ways).
    static bool g_prefetchDecoding;
    static constexpr size_t c_prefetchBytes = size_t(24) << 20;
    static size_t lazyLoadedBytes();
    static void lazyLoadedBytesReset();
    //! Uploads pixels made in memory (bytes blue, green, red, alpha).
    static void loadTexture(StdPicture& target, uint32_t width, uint32_t height, uint8_t* RGBApixels,
                            uint32_t pitch);
    //! The colour (lowest byte red) made transparent at the next decode.
    static void setTransparentColor(StdPicture& target, uint32_t rgb);
    static void LoadPictureShader(StdPicture& target, const std::string& path);
    static void LoadPictureParticleSystem(StdPicture& target, const std::string& vertexPath,
                                          const std::string& fragmentPath, const std::string& imagePath);
    static void dumpFullFile(std::vector<char>& dst, const std::string& path);
    //! Reads the current target (ScaleWidth × ScaleHeight) and saves it as a
    //! PNG in the screenshots folder on a worker thread; nothing without a
    //! working renderer.
    static void makeShot();

    /* GIF recording of the render target */
    //! The one recorder; its renderer is bound by init and unbound by close.
    static GifRecorder* m_gif;
    //! Starts a recording, or stops the running one (the record key).
    static void toggleGifRecorder();
    //! Once a presented frame, on the window target: captures when due and
    //! draws the indicator into the target after the capture.
    static void processRecorder();
    //! A recording exists (also while it is being saved).
    static bool recordInProcess();
    //! The running recording is being saved (no more frames are taken).
    static bool recordStopping();

    AbstractRender_t() = default;
    AbstractRender_t(const AbstractRender_t&) = delete;
    AbstractRender_t& operator=(const AbstractRender_t&) = delete;
    virtual ~AbstractRender_t() = default;

    virtual void compileShaders(StdPicture& target) { (void)target; }

    //! Extra window-creation flags the back end needs.
    virtual unsigned int SDL_InitFlags() = 0;
    virtual bool isWorking() = 0;
    //! Drawing goes to an off-screen target scaled into the window.
    virtual bool hasFrameBuffer() = 0;
    //! Creates the back end for the window (calls init first).
    virtual bool initRender(SDL_Window* window) = 0;
    //! Copies the target size into ScaleWidth/ScaleHeight; binds the recorder.
    virtual bool init();
    //! Stops a running recording and waits for its file.
    virtual void close();

    virtual void repaint() = 0;
    virtual void updateViewport() = 0;
    virtual void resetViewport() = 0;
    virtual void setViewport(int x, int y, int w, int h) = 0;
    virtual void offsetViewport(int x, int y) = 0;
    virtual void offsetViewportIgnore(bool en) = 0;
    virtual void splitFrame() {}
    //! The window's drawable size in physical pixels.
    virtual void getRenderSize(int* w, int* h) = 0;
    virtual void mapToScreen(int x, int y, int* dx, int* dy) = 0;
    virtual void mapFromScreen(int x, int y, int* dx, int* dy) = 0;
    virtual void setTargetTexture() = 0;
    virtual void setTargetScreen() = 0;
    virtual void setDrawPlane(uint8_t plane) = 0;

    virtual void unloadTexture(StdPicture& tx) = 0;
    //! 32-bit pixels, bytes blue, green, red, alpha; sets `inited` on success.
    virtual bool loadTextureInternal(StdPicture& target, uint32_t width, uint32_t height, uint8_t* RGBApixels,
                                     uint32_t pitch, uint32_t mask_width, uint32_t mask_height) = 0;
    virtual void loadTextureMask(StdPicture& target, uint32_t mask_width, uint32_t mask_height,
                                 uint8_t* RGBApixels, uint32_t pitch, uint32_t image_width,
                                 uint32_t image_height)
    {
        (void)target, (void)mask_width, (void)mask_height, (void)RGBApixels, (void)pitch, (void)image_width,
            (void)image_height;
    }
    virtual bool textureMaskSupported() { return false; }
    virtual bool userShadersSupported() { return false; }
    virtual bool depthTestSupported() { return false; }
    virtual void unloadGifTextures() {}
    virtual void clearAllTextures() = 0;
    //! Clears the current target to opaque black and drops queued drawing.
    virtual void clearBuffer() = 0;

    //! Index of `name` among the picture's uniforms, appended (zeroed) when new.
    virtual int registerUniform(StdPicture& target, const char* name);
    //! Ignored unless 0 <= index < the number of registered uniforms.
    virtual void assignUniform(StdPicture& target, int index, const UniformValue_t& value);
    virtual void spawnParticle(StdPicture& target, double worldX, double worldY,
                               std::array<uint8_t, 4> attributes)
    {
        (void)target, (void)worldX, (void)worldY, (void)attributes;
    }
    virtual void addLight(const GLLight& light) { (void)light; }
    virtual void setupLighting(const GLLightSystem& system) { (void)system; }
    virtual void renderLighting() {}

    virtual void renderRect(int x, int y, int w, int h, QzColor color = QzColor(), bool filled = true) = 0;
    virtual void renderRectBR(int left, int top, int right, int bottom, QzColor color) = 0;
    virtual void renderCircle(int cx, int cy, int radius, QzColor color = QzColor(), bool filled = true) = 0;
    virtual void renderCircleHole(int cx, int cy, int radius, QzColor color = QzColor()) = 0;

    //! flip: bit 0 horizontal, bit 1 vertical; a null centre rotates about the middle.
    virtual void renderTextureScaleEx(double xDst, double yDst, double wDst, double hDst, StdPicture& tx,
                                      int xSrc, int ySrc, int wSrc, int hSrc, double rotateAngle = 0.0,
                                      FPoint_t* center = nullptr, unsigned int flip = 0,
                                      QzColor color = QzColor()) = 0;
    virtual void renderTextureScale(double xDst, double yDst, double wDst, double hDst, StdPicture& tx,
                                    QzColor color = QzColor()) = 0;
    virtual void renderTexture(double xDst, double yDst, double wDst, double hDst, StdPicture& tx, int xSrc,
                               int ySrc, QzColor color = QzColor()) = 0;
    virtual void renderTextureFL(double xDst, double yDst, double wDst, double hDst, StdPicture& tx, int xSrc,
                                 int ySrc, double rotateAngle = 0.0, FPoint_t* center = nullptr,
                                 unsigned int flip = 0, QzColor color = QzColor()) = 0;
    virtual void renderTexture(float xDst, float yDst, StdPicture& tx, QzColor color = QzColor()) = 0;
    /*!
     * Fills (x, y, w, h) with 1:1 copies of the source rectangle (srcX, srcY,
     * srcW, srcH) of `tx` laid edge to edge, the pixel at (x, y) being the
     * source's (ox, oy), each copy cut to the picture as renderTexture cuts
     * it: as one picture the back end composes once for the size. False when
     * it does not; the caller then draws the copies.
     */
    virtual bool renderTextureTiled(int x, int y, int w, int h, StdPicture& tx, int srcX, int srcY, int srcW,
                                    int srcH, int ox, int oy, QzColor color)
    {
        (void)x, (void)y, (void)w, (void)h, (void)tx, (void)srcX, (void)srcY, (void)srcW, (void)srcH,
            (void)ox, (void)oy, (void)color;
        return false;
    }
    virtual void renderParticleSystem(StdPicture& tx, double camX, double camY)
    {
        (void)tx, (void)camX, (void)camY;
    }

    //! 24-bit rows (blue, green, red) of 3w + (w mod 4) bytes.
    virtual void getScreenPixels(int x, int y, int w, int h, uint8_t* pixels) = 0;
    //! 32-bit rows (red, green, blue, alpha) of 4w bytes.
    virtual void getScreenPixelsRGBA(int x, int y, int w, int h, uint8_t* pixels) = 0;
    virtual size_t getPixelDataSize(const StdPicture& tx) = 0;
    //! Copies at most getPixelDataSize(tx) bytes into `data`.
    virtual void getPixelData(const StdPicture& tx, uint8_t* data) = 0;
};

//! Null before start-up and after shut-down (not owned).
extern AbstractRender_t* g_render;

//! Masks are always merged into alpha (a cheat sets it).
extern bool g_ForceBitmaskMerge;

//! Plays a menu sound for the renderer (the screenshot's click); null: silence.
extern void (*g_renderMenuSound)(int sound);
//! Drawn over each finished frame just before it is presented (the touch pad); null: nothing.
extern void (*g_renderOverlay)();

//! The renderers' own texts (the recording indicator, the frame warnings)
//! reach the fonts through these; the game installs them, null: no text.
struct RenderTextHooks_t
{
    void (*print)(const char* text, int font, int x, int y, QzColor color) = nullptr;
    void (*printScreenCenter)(const char* text, int font, int y, QzColor color) = nullptr;
};
extern RenderTextHooks_t g_renderText;

//! A write the player asked for failed (a screenshot, a GIF recording): the
//! text stays at the bottom of the screen for a few seconds and goes to the
//! log. Any thread may call it.
void noticeWriteFailure(const std::string& text);
//! Draws the notice while it lasts, counting its frames; true when it drew.
//! The renderers call it as they present, after the frame was captured.
bool drawWriteNotice();

namespace XRender
{

//! The internal render target every scene drawing call addresses (set by the render-size code).
extern int32_t TargetW;
extern int32_t TargetH;
//! A decoded picture needed its mask as a separate bitmask.
extern bool g_BitmaskTexturePresent;
//! Draw without the shortcuts that give the same pixels for less work (the
//! target in the window's format, pictures in bands by their alpha, fills
//! that later opaque drawing covers left out, the backdrop composed once):
//! the plain path the tests hold the shortcuts against. Read when a target
//! or picture is made and at each draw.
extern bool g_plainDrawing;
//! The OpenGL renderer, chosen by default, found only a driver that draws on
//! the processor and gave way: the SDL renderer then draws in software too.
extern bool g_noGpuFound;

inline bool isWorking()
{
    return g_render && g_render->isWorking();
}
inline bool hasFrameBuffer()
{
    return g_render->hasFrameBuffer();
}
inline void repaint()
{
    g_render->repaint();
}
inline void updateViewport()
{
    g_render->updateViewport();
}
inline void resetViewport()
{
    g_render->resetViewport();
}
inline void setViewport(int x, int y, int w, int h)
{
    g_render->setViewport(x, y, w, h);
}
inline void offsetViewport(int x, int y)
{
    g_render->offsetViewport(x, y);
}
inline void offsetViewportIgnore(bool en)
{
    g_render->offsetViewportIgnore(en);
}
inline void splitFrame()
{
    g_render->splitFrame();
}
inline void getRenderSize(int* w, int* h)
{
    g_render->getRenderSize(w, h);
}
inline void mapToScreen(int x, int y, int* dx, int* dy)
{
    g_render->mapToScreen(x, y, dx, dy);
}
inline void mapFromScreen(int x, int y, int* dx, int* dy)
{
    g_render->mapFromScreen(x, y, dx, dy);
}
inline void setTargetTexture()
{
    g_render->setTargetTexture();
}
inline void setTargetScreen()
{
    g_render->setTargetScreen();
}
inline void setDrawPlane(uint8_t plane)
{
    g_render->setDrawPlane(plane);
}
inline void unloadTexture(StdPicture& tx)
{
    g_render->unloadTexture(tx);
}
inline void clearAllTextures()
{
    g_render->clearAllTextures();
}
inline void clearBuffer()
{
    g_render->clearBuffer();
}

inline void renderRect(int x, int y, int w, int h, QzColor color = QzColor(), bool filled = true)
{
    g_render->renderRect(x, y, w, h, color, filled);
}
inline void renderRectBR(int left, int top, int right, int bottom, QzColor color)
{
    g_render->renderRectBR(left, top, right, bottom, color);
}
inline void renderCircle(int cx, int cy, int radius, QzColor color = QzColor(), bool filled = true)
{
    g_render->renderCircle(cx, cy, radius, color, filled);
}
inline void renderCircleHole(int cx, int cy, int radius, QzColor color = QzColor())
{
    g_render->renderCircleHole(cx, cy, radius, color);
}
inline void renderTextureScaleEx(double xDst, double yDst, double wDst, double hDst, StdPicture& tx, int xSrc,
                                 int ySrc, int wSrc, int hSrc, double rotateAngle = 0.0,
                                 FPoint_t* center = nullptr, unsigned int flip = 0, QzColor color = QzColor())
{
    g_render->renderTextureScaleEx(xDst, yDst, wDst, hDst, tx, xSrc, ySrc, wSrc, hSrc, rotateAngle, center,
                                   flip, color);
}
inline void renderTextureScale(double xDst, double yDst, double wDst, double hDst, StdPicture& tx,
                               QzColor color = QzColor())
{
    g_render->renderTextureScale(xDst, yDst, wDst, hDst, tx, color);
}
inline void renderTexture(double xDst, double yDst, double wDst, double hDst, StdPicture& tx, int xSrc,
                          int ySrc, QzColor color = QzColor())
{
    g_render->renderTexture(xDst, yDst, wDst, hDst, tx, xSrc, ySrc, color);
}
inline void renderTextureFL(double xDst, double yDst, double wDst, double hDst, StdPicture& tx, int xSrc,
                            int ySrc, double rotateAngle = 0.0, FPoint_t* center = nullptr,
                            unsigned int flip = 0, QzColor color = QzColor())
{
    g_render->renderTextureFL(xDst, yDst, wDst, hDst, tx, xSrc, ySrc, rotateAngle, center, flip, color);
}
inline void renderTexture(float xDst, float yDst, StdPicture& tx, QzColor color = QzColor())
{
    g_render->renderTexture(xDst, yDst, tx, color);
}
inline void renderParticleSystem(StdPicture& tx, double camX, double camY)
{
    g_render->renderParticleSystem(tx, camX, camY);
}
inline void getScreenPixelsRGBA(int x, int y, int w, int h, uint8_t* pixels)
{
    g_render->getScreenPixelsRGBA(x, y, w, h, pixels);
}

} // namespace XRender
