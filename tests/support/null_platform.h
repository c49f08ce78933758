#pragma once
/*
 * Platform objects that need no window system: they draw nothing, remember
 * what they were asked, and let headless tests, replays and benchmarks run
 * the game at full speed. A test installs them in the globals itself
 * (NullPlatform_t does it for all four at once).
 */

#include <string>
#include <vector>

#include "core/events.h"
#include "core/msgbox.h"
#include "core/render.h"
#include "core/window.h"

//! One drawing call as the null renderer received it.
struct RecordedDraw_t
{
    enum Kind
    {
        Rect,
        Circle,
        CircleHole,
        Picture
    };

    Kind kind = Rect;
    uint8_t plane = 0;
    //! destination with the viewport offset added (circles: centre and radius in w)
    double x = 0, y = 0, w = 0, h = 0;
    //! source rectangle of a picture (whole picture: 0, 0, w, h)
    int srcX = 0, srcY = 0, srcW = 0, srcH = 0;
    double angle = 0.0;
    unsigned flip = 0;
    bool filled = true;
    QzColor color;
    const StdPicture* picture = nullptr;
};

class NullRender_t : public AbstractRender_t
{
public:
    //! every drawing call since the last clearBuffer, when `record` is on (pictures
    //! are recorded when `inited`, decoded or not)
    std::vector<RecordedDraw_t> draws;
    bool record = true;
    int repaints = 0;
    //! the output size getRenderSize reports
    int outW = 800;
    int outH = 600;

    unsigned int SDL_InitFlags() override { return 0; }
    bool isWorking() override { return true; }
    bool hasFrameBuffer() override { return true; }
    bool initRender(SDL_Window*) override { return init(); }
    void close() override
    {
        clearAllTextures();
        AbstractRender_t::close();
    }

    void repaint() override;
    void updateViewport() override {}
    void resetViewport() override;
    void setViewport(int x, int y, int w, int h) override;
    void offsetViewport(int x, int y) override;
    void offsetViewportIgnore(bool en) override;
    void getRenderSize(int* w, int* h) override;
    void mapToScreen(int x, int y, int* dx, int* dy) override;
    void mapFromScreen(int x, int y, int* dx, int* dy) override;
    void setTargetTexture() override {}
    void setTargetScreen() override {}
    void setDrawPlane(uint8_t plane) override { m_plane = plane; }
    uint8_t drawPlane() const { return m_plane; }

    //! Gives the picture a texture name so it counts as decoded.
    bool loadTextureInternal(StdPicture& target, uint32_t width, uint32_t height, uint8_t* RGBApixels,
                             uint32_t pitch, uint32_t mask_width, uint32_t mask_height) override;
    void unloadTexture(StdPicture& tx) override;
    void clearAllTextures() override;
    void clearBuffer() override { draws.clear(); }
    size_t loadedTextures() const { return m_loaded.size(); }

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

    void getScreenPixels(int x, int y, int w, int h, uint8_t* pixels) override;
    void getScreenPixelsRGBA(int x, int y, int w, int h, uint8_t* pixels) override;
    size_t getPixelDataSize(const StdPicture& tx) override;
    void getPixelData(const StdPicture& tx, uint8_t* data) override;

private:
    void push(const RecordedDraw_t& d);
    void pushPicture(RecordedDraw_t d, StdPicture& tx);

    uint8_t m_plane = 0;
    int m_offsetX = 0, m_offsetY = 0;
    int m_wantOffsetX = 0, m_wantOffsetY = 0;
    bool m_offsetIgnore = false;
    uint32_t m_nextTextureId = 1;
    std::vector<StdPicture*> m_loaded;
};

class NullWindow_t : public AbstractWindow_t
{
public:
    int w = 800;
    int h = 600;
    bool fullScreen = false;
    bool shown = false;
    bool closed = false;
    int fullScreenType = 0;
    int cursorShown = 1;
    WindowCursor_t cursor = 0;
    std::string title;
    std::vector<VideoModeRes> modes;
    std::vector<uint8_t> depths;
    VideoModeRes videoMode{640, 480};
    uint8_t videoDepth = 0;

    void close() override { closed = true; }
    void show() override { shown = true; }
    void hide() override { shown = false; }
    void updateWindowIcon() override {}
    int showCursor(int show) override;
    void setCursor(WindowCursor_t c) override { cursor = c; }
    WindowCursor_t getCursor() override { return cursor; }
    void placeCursor(int, int) override {}
    int textInputStops = 0;
    void textInputStop() override { ++textInputStops; }
    bool isFullScreen() override { return fullScreen; }
    int setFullScreen(bool fs) override;
    const std::vector<VideoModeRes>& getAvailableVideoResolutions() override { return modes; }
    const std::vector<uint8_t>& getAvailableColourDepths() override { return depths; }
    void getCurrentVideoMode(VideoModeRes& res, uint8_t& depth) override;
    int setVideoMode(const VideoModeRes& res, uint8_t depth) override;
    int setFullScreenType(int type) override;
    int getFullScreenType() override { return fullScreen ? (fullScreenType == 2 ? 2 : 1) : 0; }
    int syncFullScreenRes() override { return 0; }
    void restoreWindow() override {}
    void setWindowSize(int nw, int nh) override;
    void getWindowSize(int* ow, int* oh) override;
    bool hasWindowInputFocus() override { return true; }
    bool hasWindowMouseFocus() override { return true; }
    bool isMaximized() override { return false; }
    void setTitle(const char* t) override { title = t ? t : ""; }
};

class NullEvents_t : public AbstractEvents_t
{
public:
    int pumps = 0;
    void doEvents() override { ++pumps; }
    void waitEvents() override { ++pumps; }
};

//! Remembers every box instead of showing it; answers `answer`.
class NullMsgBox_t : public AbstractMsgBox_t
{
public:
    struct Box
    {
        unsigned flags;
        std::string title;
        std::string message;
    };
    std::vector<Box> boxes;
    int answer = 0;
    //! when set, every box fails as the platform's does: -1, with this as the
    //! platform's error text
    const char* failure = nullptr;

    void close() override {}
    int simpleMsgBox(unsigned flags, const std::string& title, const std::string& message) override;
    int errorMsgBox(const std::string& title, const std::string& message) override;
};

//! Installs the four null objects in the globals for its lifetime.
class NullPlatform_t
{
public:
    NullRender_t render;
    NullWindow_t window;
    NullEvents_t events;
    NullMsgBox_t msgBox;

    NullPlatform_t();
    ~NullPlatform_t();
    NullPlatform_t(const NullPlatform_t&) = delete;
    NullPlatform_t& operator=(const NullPlatform_t&) = delete;

private:
    AbstractRender_t* m_oldRender;
    AbstractWindow_t* m_oldWindow;
    AbstractEvents_t* m_oldEvents;
    AbstractMsgBox_t* m_oldMsgBox;
};
