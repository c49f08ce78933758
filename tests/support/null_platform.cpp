/*
 * Stands in for the renderer, window and message box without showing anything, keeping what
 * callers asked for so that tests can inspect it. Draw calls end in a recorder that appends to a
 * public list, with the current plane and viewport offset already applied; picture calls also
 * trigger lazy decoding on the way. Loaded pictures are tracked by address so that they can all be
 * unloaded together. A scoped installer points the four platform globals at its own objects and
 * puts the earlier pointers back when it ends.
 */
#include "support/null_platform.h"

#include "Graphics/graphics_funcs.h"

#include <SDL2/SDL_error.h>

#include <algorithm>
#include <cmath>
#include <cstring>

void NullRender_t::repaint()
{
    ++repaints;
    // Drawing starts again on plane 0 after a repaint, but the recorded draws stay until
    // clearBuffer.
    m_plane = 0;
}

void NullRender_t::resetViewport() {}

void NullRender_t::setViewport(int, int, int, int) {}

void NullRender_t::offsetViewport(int x, int y)
{
    // The requested offset is kept even while offsets are ignored, so that
    // offsetViewportIgnore(false) can bring it back. After offsetViewportIgnore(true) and
    // offsetViewport(10, 5), draws are still shifted by 0, 0; switching the ignore off shifts
    // later ones by 10, 5.
    m_wantOffsetX = x;
    m_wantOffsetY = y;
    if (!m_offsetIgnore)
    {
        m_offsetX = x;
        m_offsetY = y;
    }
}

void NullRender_t::offsetViewportIgnore(bool en)
{
    m_offsetIgnore = en;
    m_offsetX = en ? 0 : m_wantOffsetX;
    m_offsetY = en ? 0 : m_wantOffsetY;
}

void NullRender_t::getRenderSize(int* w, int* h)
{
    if (w)
        *w = outW;
    if (h)
        *h = outH;
}

void NullRender_t::mapToScreen(int x, int y, int* dx, int* dy)
{
    *dx = x;
    *dy = y;
}

void NullRender_t::mapFromScreen(int x, int y, int* dx, int* dy)
{
    *dx = x;
    *dy = y;
}

bool NullRender_t::loadTextureInternal(StdPicture& target, uint32_t width, uint32_t height, uint8_t*,
                                       uint32_t, uint32_t, uint32_t)
{
    // Ids start at 1 and go up with each load, so loading the same picture again gives it a new
    // one.
    target.d.textureId = m_nextTextureId++;
    target.d.format = 0x80E1;
    target.d.components = 0x1908;
    // Ratio of the loaded size to the picture's logical size: 32 loaded pixels for a width of 64
    // give 0.5. A size of zero or less gives 1 and avoids the division.
    target.d.wScale = target.w > 0 ? static_cast<float>(width) / static_cast<float>(target.w) : 1.0f;
    target.d.hScale = target.h > 0 ? static_cast<float>(height) / static_cast<float>(target.h) : 1.0f;
    // A reloaded picture is listed once, which keeps loadedTextures() a count of distinct
    // pictures. The list does not own them: a picture must stay alive until it is unloaded,
    // because clearAllTextures writes through these pointers.
    if (std::find(m_loaded.begin(), m_loaded.end(), &target) == m_loaded.end())
        m_loaded.push_back(&target);
    target.inited = true;
    return true;
}

void NullRender_t::unloadTexture(StdPicture& tx)
{
    m_loaded.erase(std::remove(m_loaded.begin(), m_loaded.end(), &tx), m_loaded.end());
    tx.d = StdPictureData();
    // A lazily loaded picture keeps its StdPicture_Sub part; for the others that part goes back to
    // its defaults.
    if (!tx.l.lazyLoaded)
        static_cast<StdPicture_Sub&>(tx) = StdPicture_Sub();
}

void NullRender_t::clearAllTextures()
{
    // unloadTexture erases from m_loaded, which would invalidate a loop over it, so the loop runs
    // over a list swapped out first.
    std::vector<StdPicture*> all;
    all.swap(m_loaded);
    for (StdPicture* p : all)
        unloadTexture(*p);
}

void NullRender_t::push(const RecordedDraw_t& d)
{
    if (record)
        draws.push_back(d);
}

void NullRender_t::renderRect(int x, int y, int w, int h, QzColor color, bool filled)
{
    RecordedDraw_t d;
    d.kind = RecordedDraw_t::Rect;
    d.plane = m_plane;
    d.x = x + m_offsetX;
    d.y = y + m_offsetY;
    d.w = w;
    d.h = h;
    d.color = color;
    d.filled = filled;
    push(d);
}

void NullRender_t::renderRectBR(int left, int top, int right, int bottom, QzColor color)
{
    // Passes the corners on without the offset, since renderRect adds it. Left 10 and right 30
    // become x 10 and width 20.
    renderRect(left, top, right - left, bottom - top, color, true);
}

void NullRender_t::renderCircle(int cx, int cy, int radius, QzColor color, bool filled)
{
    if (radius <= 0)
        return;
    RecordedDraw_t d;
    d.kind = RecordedDraw_t::Circle;
    d.plane = m_plane;
    d.x = cx + m_offsetX;
    d.y = cy + m_offsetY;
    // The radius travels in w, and h stays 0.
    d.w = radius;
    d.color = color;
    d.filled = filled;
    push(d);
}

void NullRender_t::renderCircleHole(int cx, int cy, int radius, QzColor color)
{
    if (radius <= 0)
        return;
    RecordedDraw_t d;
    d.kind = RecordedDraw_t::CircleHole;
    d.plane = m_plane;
    d.x = cx + m_offsetX;
    d.y = cy + m_offsetY;
    d.w = radius;
    d.color = color;
    push(d);
}

void NullRender_t::pushPicture(RecordedDraw_t d, StdPicture& tx)
{
    if (!tx.inited)
        return;
    // decoded as a real renderer would, but recorded whether or not that worked:
    // tests see every picture the scene asked for
    if (!tx.hasTexture() && tx.l.lazyLoaded)
        lazyLoad(tx);
    d.kind = RecordedDraw_t::Picture;
    d.plane = m_plane;
    // `d` is a copy, so the offset is added once and the caller's values stay as they were.
    d.x += m_offsetX;
    d.y += m_offsetY;
    // Only the address is recorded, so a test may follow it only while the picture lives.
    d.picture = &tx;
    push(d);
}

void NullRender_t::renderTextureScaleEx(double xDst, double yDst, double wDst, double hDst, StdPicture& tx,
                                        int xSrc, int ySrc, int wSrc, int hSrc, double rotateAngle, FPoint_t*,
                                        unsigned int flip, QzColor color)
{
    // The rotation centre is not recorded; the angle and flip are.
    RecordedDraw_t d;
    d.x = xDst, d.y = yDst, d.w = wDst, d.h = hDst;
    d.srcX = xSrc, d.srcY = ySrc, d.srcW = wSrc, d.srcH = hSrc;
    d.angle = rotateAngle;
    d.flip = flip;
    d.color = color;
    pushPicture(d, tx);
}

void NullRender_t::renderTextureScale(double xDst, double yDst, double wDst, double hDst, StdPicture& tx,
                                      QzColor color)
{
    renderTextureScaleEx(xDst, yDst, wDst, hDst, tx, 0, 0, tx.w, tx.h, 0.0, nullptr, 0, color);
}

void NullRender_t::renderTexture(double xDst, double yDst, double wDst, double hDst, StdPicture& tx, int xSrc,
                                 int ySrc, QzColor color)
{
    // The source size is the destination size rounded to the nearest whole pixel, so the picture
    // is not stretched: 31.5 asks for 32 source pixels, 31.4 for 31.
    renderTextureScaleEx(xDst, yDst, wDst, hDst, tx, xSrc, ySrc, static_cast<int>(std::floor(wDst + 0.5)),
                         static_cast<int>(std::floor(hDst + 0.5)), 0.0, nullptr, 0, color);
}

void NullRender_t::renderTextureFL(double xDst, double yDst, double wDst, double hDst, StdPicture& tx,
                                   int xSrc, int ySrc, double rotateAngle, FPoint_t* center,
                                   unsigned int flip, QzColor color)
{
    renderTextureScaleEx(xDst, yDst, wDst, hDst, tx, xSrc, ySrc, static_cast<int>(std::floor(wDst + 0.5)),
                         static_cast<int>(std::floor(hDst + 0.5)), rotateAngle, center, flip, color);
}

void NullRender_t::renderTexture(float xDst, float yDst, StdPicture& tx, QzColor color)
{
    renderTextureScaleEx(xDst, yDst, tx.w, tx.h, tx, 0, 0, tx.w, tx.h, 0.0, nullptr, 0, color);
}

void NullRender_t::getScreenPixels(int, int, int w, int h, uint8_t* pixels)
{
    // Rows are padded to a multiple of four bytes: a width of 5 takes 15 bytes plus 5 % 4 = 1, so
    // 16. The caller's buffer must hold that for each of the h rows.
    if (w > 0 && h > 0)
        std::memset(pixels, 0, static_cast<size_t>(3 * w + w % 4) * static_cast<size_t>(h));
}

void NullRender_t::getScreenPixelsRGBA(int, int, int w, int h, uint8_t* pixels)
{
    if (w > 0 && h > 0)
        std::memset(pixels, 0, static_cast<size_t>(4 * w) * static_cast<size_t>(h));
}

size_t NullRender_t::getPixelDataSize(const StdPicture&)
{
    return 0;
}

void NullRender_t::getPixelData(const StdPicture&, uint8_t*) {}

int NullWindow_t::showCursor(int show)
{
    // A negative value only queries the state.
    if (show >= 0)
        cursorShown = show ? 1 : 0;
    return cursorShown;
}

int NullWindow_t::setFullScreen(bool fs)
{
    // Returns 1 only on a change into full screen; leaving it, or asking for the present state,
    // gives 0.
    if (fs == fullScreen)
        return 0;
    fullScreen = fs;
    return fs ? 1 : 0;
}

void NullWindow_t::getCurrentVideoMode(VideoModeRes& res, uint8_t& depth)
{
    res = videoMode;
    depth = videoDepth;
}

int NullWindow_t::setVideoMode(const VideoModeRes& res, uint8_t depth)
{
    videoMode = res;
    videoDepth = depth;
    return 0;
}

int NullWindow_t::setFullScreenType(int type)
{
    fullScreenType = type;
    return 0;
}

void NullWindow_t::setWindowSize(int nw, int nh)
{
    w = nw;
    h = nh;
}

void NullWindow_t::getWindowSize(int* ow, int* oh)
{
    if (ow)
        *ow = w;
    if (oh)
        *oh = h;
}

int NullMsgBox_t::simpleMsgBox(unsigned flags, const std::string& title, const std::string& message)
{
    // Recorded before the failure check, so boxes that fail are remembered too.
    boxes.push_back({flags, title, message});
    if (failure)
    {
        // Passed through "%s" so that a percent sign in the text is not read as a format.
        SDL_SetError("%s", failure);
        return -1;
    }
    return answer;
}

int NullMsgBox_t::errorMsgBox(const std::string& title, const std::string& message)
{
    return simpleMsgBox(0x10, title, message);
}

NullPlatform_t::NullPlatform_t()
    : m_oldRender(g_render), m_oldWindow(g_window), m_oldEvents(g_events), m_oldMsgBox(g_msgBox)
{
    g_render = &render;
    g_window = &window;
    g_events = &events;
    g_msgBox = &msgBox;
    render.init();
    // pictures drawn here decode for real
    GraphicsHelps::initFreeImage();
}

NullPlatform_t::~NullPlatform_t()
{
    // Runs while the listed pictures must still exist. The globals are then restored before the
    // member objects are destroyed, so they never point at dead ones; nested installers must end
    // in reverse order for the same reason.
    render.clearAllTextures();
    g_render = m_oldRender;
    g_window = m_oldWindow;
    g_events = m_oldEvents;
    g_msgBox = m_oldMsgBox;
}
