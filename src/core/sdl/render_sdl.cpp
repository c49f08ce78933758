#include "core/sdl/render_sdl.h"

#include <cmath>
#include <cstring>

#include <SDL2/SDL.h>

#include "Logger/logger.h"
#include "Utils/maths.h"
#include "config/config.h"
#include "core/render_scale.h"
#include "core/render_tiled.h"
#include "core/sdl/picture_convert.h"
#include "globals/game_strings.h"
#include "globals/globals.h"
#include "globals/sfx.h"

// Queue records hold 16-bit coordinates; anything that does not fit lies far
// outside any target and is dropped instead of wrapping onto the screen.
static bool fits16(int64_t v)
{
    return v >= INT16_MIN && v <= INT16_MAX;
}

// A span (position and length) that does not fit is cut to the part inside
// a range every target lies in, so a huge draw still covers the screen
// instead of wrapping or vanishing; false when nothing of it is left. `cut`
// says how much was taken off its start.
static bool clipSpan16(int64_t& pos, int64_t& len, int64_t& cut)
{
    cut = 0;
    if (fits16(pos) && fits16(len) && fits16(pos + len))
        return true;
    constexpr int64_t lo = -16384, hi = 16383;
    if (len <= 0)
        return false;
    const int64_t start = std::max(pos, lo), end = std::min(pos + len, hi);
    if (end <= start)
        return false;
    cut = start - pos;
    pos = start;
    len = end - start;
    return true;
}

int RenderSDL::pow2Ceil(int n)
{
    if (n < 0)
        return 0;
    int p = 1;
    while (p < n && p < (1 << 30))
        p <<= 1;
    return p;
}

float RenderSDL::scaleFor(int outW, int outH, int targetW, int targetH, int scaleMode)
{
    return XRender::windowScaleFor(outW, outH, targetW, targetH, scaleMode);
}

RenderSDL::~RenderSDL()
{
    if (m_window)
        RenderSDL::close();
}

bool RenderSDL::isWorking()
{
    return m_gRenderer && (m_tBuffer || m_tBufferDisabled);
}

bool RenderSDL::hasFrameBuffer()
{
    return m_tBuffer && !m_tBufferDisabled;
}

// The target has the byte order of the window (blue first).
static constexpr uint32_t c_targetFormat = SDL_PIXELFORMAT_BGRA32;

uint32_t RenderSDL::targetFormat()
{
    if (XRender::g_plainDrawing)
        return c_targetFormat;
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(m_gRenderer, &info) != 0 || !(info.flags & SDL_RENDERER_SOFTWARE))
        return c_targetFormat;
    // The software renderer draws into the window's own surface: a target of
    // its very format (often without alpha) is presented by copying rows,
    // where any other converts every pixel.
    SDL_Surface* shown = SDL_GetWindowSurface(m_window);
    if (!shown)
        return c_targetFormat;
    for (uint32_t i = 0; i < info.num_texture_formats; i++)
    {
        if (info.texture_formats[i] == shown->format->format)
            return shown->format->format;
    }
    return c_targetFormat;
}

bool RenderSDL::makeTarget(int w, int h)
{
    m_tBuffer = SDL_CreateTexture(m_gRenderer, targetFormat(), SDL_TEXTUREACCESS_TARGET, w, h);
    return m_tBuffer != nullptr;
}

bool RenderSDL::initRender(SDL_Window* window)
{
    pLogDebug("Render SDL: Init...");
    if (!AbstractRender_t::init())
        return false;

    m_window = window;

    const int drivers = SDL_GetNumRenderDrivers();
    for (int i = 0; i < drivers; i++)
    {
        SDL_RendererInfo info;
        if (SDL_GetRenderDriverInfo(i, &info) == 0)
            pLogDebug("Render SDL: Render device: %s, flags: %u, max-w: %u, max-h: %u", info.name, info.flags,
                      static_cast<unsigned>(info.max_texture_width),
                      static_cast<unsigned>(info.max_texture_height));
    }

    // without a GPU the "accelerated" renderer is a GL driver on the processor, slower than software
    const bool software =
        static_cast<int32_t>(g_config.render) == Config_t::RENDER_SOFTWARE ||
        (static_cast<int32_t>(g_config.render) == Config_t::RENDER_AUTO && XRender::g_noGpuFound);
    if (!software)
    {
        if (g_config.vsync)
        {
            g_config.render.obtained = Config_t::RENDER_SDL;
            pLogDebug("Render SDL: Using accelerated rendering with a vertical synchronization");
            m_gRenderer = SDL_CreateRenderer(window, -1,
                                             SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC |
                                                 SDL_RENDERER_TARGETTEXTURE);
            if (!m_gRenderer)
                pLogWarning(
                    "Failed to initialize V-Synced renderer, trying to create accelerated renderer...");
        }

        if (!m_gRenderer)
        {
            g_config.render.obtained = Config_t::RENDER_SDL;
            pLogDebug("Render SDL: Using accelerated rendering");
            m_gRenderer =
                SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
            if (!m_gRenderer)
                pLogWarning(
                    "Failed to initialize accelerated renderer, trying to create a software renderer...");
        }
    }

    if (!m_gRenderer)
    {
        g_config.render.obtained = Config_t::RENDER_SOFTWARE;
        pLogDebug("Render SDL: Using software rendering");
        // Left alone, SDL backs the window surface of a software renderer with
        // a hidden accelerated renderer: a GL context (and on a machine
        // without a GPU a software GL driver) behind every present. The
        // window system's own framebuffer is faster and far smaller.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        m_gRenderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
        if (!m_gRenderer)
        {
            pLogCritical("Render SDL: Unable to create renderer!");
            return false;
        }
    }

    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(m_gRenderer, &info) == 0)
    {
        m_maxTextureWidth = info.max_texture_width;
        m_maxTextureHeight = info.max_texture_height;
    }

    if (!makeTarget(ScaleWidth, ScaleHeight))
    {
        pLogWarning(
            "Render SDL: Failed to create the normal texture render buffer: %s, trying to create a power-2 "
            "texture...",
            SDL_GetError());
        m_pow2 = true;
        if (!makeTarget(pow2Ceil(ScaleWidth), pow2Ceil(ScaleHeight)))
        {
            m_pow2 = false;
            pLogWarning("Render SDL: Unable to create texture render buffer: %s", SDL_GetError());
            pLogDebug(
                "Render SDL: Continue without of render to texture. The ability to resize the window will be "
                "disabled.");
            SDL_SetWindowResizable(window, SDL_FALSE);
            m_tBufferDisabled = true;
        }
    }

    clearBuffer();
    setTargetTexture();
    m_shapeBlend = -1;
    setShapeBlend(255);
    updateViewport();
    clearBuffer();
    setTargetScreen();
    repaint();
    return true;
}

void RenderSDL::close()
{
    RenderSDL::clearAllTextures();
    AbstractRender_t::close();

    if (m_tBuffer)
        SDL_DestroyTexture(m_tBuffer);
    m_tBuffer = nullptr;
    m_recentTarget = nullptr;

    if (m_gRenderer)
        SDL_DestroyRenderer(m_gRenderer);
    m_gRenderer = nullptr;
    m_window = nullptr;
    m_queue.clear();
    m_segments.clear();
    m_pendingOps.clear();
    m_openSetsViewport = false;
    m_tiled.clear();
}

void RenderSDL::repaint()
{
    if (!m_gRenderer)
        return;

    // separate bitmasks, or masks always merged: said on every frame
    const char* warning = nullptr;
    if (XRender::g_BitmaskTexturePresent)
        warning = g_gameStrings.warningBitmaskFallback.c_str();
    else if (g_ForceBitmaskMerge)
        warning = g_gameStrings.warningBitmaskEnforced.c_str();
    if (warning && g_renderText.printScreenCenter)
        g_renderText.printScreenCenter(warning, 5, 2, QzColor(255, 178, 127, 255));

    // a requested screenshot shows the finished frame, read before presenting
    if (TakeScreen)
    {
        makeShot();
        if (g_renderMenuSound)
            g_renderMenuSound(Sfx::Stored);
        TakeScreen = false;
    }

    // the overlay is drawn on the game's target, after the shot: screenshots show the game only
    if (g_renderOverlay)
        g_renderOverlay();

    processRecorder();
    // the notice goes on the game's target after the shot and the recording's
    // capture: drawn on the window it would lie under the target's copy
    setTargetTexture();
    drawWriteNotice();
    setTargetScreen();

    if (m_tBufferDisabled)
    {
        flushRenderQueue();
        SDL_RenderPresent(m_gRenderer);
        m_plane = 0;
        return;
    }

    flushRenderQueue();

    int ow = 0, oh = 0;
    getRenderSize(&ow, &oh);

    const int dw = static_cast<int>(m_scale_x * ScaleWidth);
    const int dh = static_cast<int>(m_scale_y * ScaleHeight);
    SDL_Rect src{0, 0, ScaleWidth, ScaleHeight};
    SDL_Rect dst{(ow - dw) / 2, (oh - dh) / 2, dw, dh};

    // the copy replaces every pixel it covers (the target is not blended), so
    // the bars are cleared only when there are bars
    if (dst.x > 0 || dst.y > 0 || dst.x + dst.w < ow || dst.y + dst.h < oh)
    {
        SDL_SetRenderDrawColor(m_gRenderer, 0, 0, 0, 255);
        SDL_RenderClear(m_gRenderer);
    }
    SDL_SetTextureColorMod(m_tBuffer, 255, 255, 255);
    SDL_SetTextureAlphaMod(m_tBuffer, 255);
    SDL_RenderCopy(m_gRenderer, m_tBuffer, &src, &dst);

    flushRenderQueue();
    SDL_RenderPresent(m_gRenderer);
    m_plane = 0;
}

void RenderSDL::updateViewport()
{
    if (!m_gRenderer)
        return;

    flushRenderQueue();

    int ow = 0, oh = 0, ww = 0, wh = 0;
    getRenderSize(&ow, &oh);
    SDL_GetWindowSize(m_window, &ww, &wh);
    if (ww < 1 || wh < 1)
        ww = ow, wh = oh;
    m_hidpi_x = static_cast<float>(ow) / static_cast<float>(ww);
    m_hidpi_y = static_cast<float>(oh) / static_cast<float>(wh);

    const int32_t mode = g_config.scale_mode;
    const float scale = scaleFor(ow, oh, XRender::TargetW, XRender::TargetH, mode);

    m_scale_x = m_scale_y = scale;
    m_viewport_scale_x = m_viewport_scale_y = scale;
    m_viewport_offset_x = m_viewport_offset_y = 0;
    m_viewport_offset_x_cur = m_viewport_offset_y_cur = 0;
    m_viewport_offset_ignore = false;
    m_offset_x = static_cast<float>((ow - static_cast<int>(XRender::TargetW * scale)) / 2);
    m_offset_y = static_cast<float>((oh - static_cast<int>(XRender::TargetH * scale)) / 2);
    m_viewport_x = 0;
    m_viewport_y = 0;
    m_viewport_w = XRender::TargetW;
    m_viewport_h = XRender::TargetH;

    if (XRender::TargetW != ScaleWidth || XRender::TargetH != ScaleHeight || mode != m_current_scale_mode)
    {
        // a recording keeps the size it started with
        if (recordInProcess() && !recordStopping())
            toggleGifRecorder();

        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, (mode == -1 || scale < 0.5f) ? "linear" : "nearest");

        if (!m_tBufferDisabled)
        {
            bool rebuild = true;
            int tw = XRender::TargetW, th = XRender::TargetH;
            if (m_pow2)
            {
                tw = pow2Ceil(tw);
                th = pow2Ceil(th);
                rebuild = tw != pow2Ceil(ScaleWidth) || th != pow2Ceil(ScaleHeight) || !m_tBuffer;
            }

            if (rebuild)
            {
                if (m_tBuffer)
                    SDL_DestroyTexture(m_tBuffer);
                m_tBuffer = nullptr;
                if (!makeTarget(tw, th))
                {
                    pLogWarning("Render SDL: Unable to create texture render buffer: %s", SDL_GetError());
                    m_tBufferDisabled = true;
                    SDL_SetWindowResizable(m_window, SDL_FALSE);
                }
                SDL_SetRenderTarget(m_gRenderer, m_tBuffer);
                m_recentTarget = m_tBuffer;
            }
        }

        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
        ScaleWidth = XRender::TargetW;
        ScaleHeight = XRender::TargetH;
        m_current_scale_mode = mode;
    }

    SDL_RenderSetViewport(m_gRenderer, nullptr);
    m_viewportKnown = !m_pow2 && !m_tBufferDisabled && m_recentTarget == m_tBuffer;
    SDL_RenderSetVSync(m_gRenderer, g_config.vsync ? 1 : 0);
}

void RenderSDL::resetViewport()
{
    if (m_viewport_x == 0 && m_viewport_y == 0 && m_viewport_w == XRender::TargetW &&
        m_viewport_h == XRender::TargetH)
        return;

    deferViewport(0, 0, XRender::TargetW, XRender::TargetH);
    m_viewport_x = 0;
    m_viewport_y = 0;
    m_viewport_w = XRender::TargetW;
    m_viewport_h = XRender::TargetH;
}

void RenderSDL::setViewport(int x, int y, int w, int h)
{
    if (m_viewport_x == x && m_viewport_y == y && m_viewport_w == w && m_viewport_h == h)
        return;

    deferViewport(x, y, w, h);
    m_viewport_x = x;
    m_viewport_y = y;
    m_viewport_w = w;
    m_viewport_h = h;
}

void RenderSDL::applyViewport(const SDL_Rect& from, int x, int y, int w, int h)
{
    // a different rectangle first, so SDL does not skip an equal cached one
    SDL_Rect tmp{from.x + 1, from.y + 1, 1, 1};
    SDL_RenderSetViewport(m_gRenderer, &tmp);
    SDL_Rect r{x, y, w, h};
    SDL_RenderSetViewport(m_gRenderer, &r);
}

void RenderSDL::deferViewport(int x, int y, int w, int h)
{
    const SDL_Rect from{m_viewport_x, m_viewport_y, m_viewport_w, m_viewport_h};
    if (XRender::g_plainDrawing || m_tBufferDisabled || m_pow2)
    {
        flushRenderQueue();
        applyViewport(from, x, y, w, h);
        m_viewportKnown = false;
        return;
    }

    // what was queued goes with the old viewport; the calls for the new one
    // open the next segment
    closeSegment();
    m_openSetsViewport = true;
    m_openFrom = from;
    m_viewportKnown = true;
}

void RenderSDL::closeSegment()
{
    if (m_queue.size() == 0 && !m_openSetsViewport)
        return;
    Segment seg;
    seg.setsViewport = m_openSetsViewport;
    seg.from = m_openFrom;
    seg.clip = SDL_Rect{m_viewport_x, m_viewport_y, m_viewport_w, m_viewport_h};
    seg.clipKnown = m_viewportKnown;
    seg.first = static_cast<uint32_t>(m_pendingOps.size());
    m_queue.forEachSorted([this](const XRenderOp& op) { m_pendingOps.push_back(op); });
    seg.count = static_cast<uint32_t>(m_pendingOps.size()) - seg.first;
    m_queue.clear();
    m_openSetsViewport = false;

    // viewport calls with nothing drawn between them: the last one counts
    if (!m_segments.empty() && m_segments.back().count == 0 && seg.setsViewport)
    {
        seg.from = m_segments.back().setsViewport ? m_segments.back().from : seg.from;
        m_segments.back() = seg;
        return;
    }
    m_segments.push_back(seg);
}

namespace
{
// Fills smaller than this are not worth looking for cover.
constexpr int64_t c_coverMinArea = 1024;
// Fills looked at per execution, and the pieces a fill may be cut into.
constexpr uint32_t c_coverMaxFills = 32;
constexpr size_t c_coverMaxPieces = 16;

bool isOpaqueFill(const XRenderOp& op)
{
    return op.kind == XRenderOp::Rect && (op.flags & XRenderOp::Filled) && op.color.a == 255 && op.w > 0 &&
           op.h > 0;
}

CoverRect onTarget(const SDL_Rect& clip, int x, int y, int w, int h)
{
    const CoverRect r{clip.x + x, clip.y + y, clip.x + x + w, clip.y + y + h};
    return r.cut(CoverRect{clip.x, clip.y, clip.x + clip.w, clip.y + clip.h});
}
} // namespace

// What an operation paints regardless of what lies behind it, in target
// pixels: opaque fills, and pictures drawn upright and unfaded whose every
// drawn texel is opaque (whole or in opaque bands at 1:1). None of the rest.
template <class F> static void forEachCover(const XRenderOp& op, const SDL_Rect& clip, F&& cover)
{
    if (isOpaqueFill(op))
    {
        cover(onTarget(clip, op.x, op.y, op.w, op.h));
        return;
    }
    if (op.kind != XRenderOp::Picture || (op.flags & 7) || op.color.a != 255 || op.w <= 0 || op.h <= 0)
        return;
    const StdPicture* tx = op.picture;
    if (!tx || !tx->inited || !tx->d.texture || tx->d.wScale != 1.0f || tx->d.hScale != 1.0f)
        return;

    int sx = 0, sy = 0, sw = tx->w, sh = tx->h;
    if (op.flags & XRenderOp::SrcRect)
        sx = op.srcX, sy = op.srcY, sw = op.srcW, sh = op.srcH;
    if (sx < 0 || sy < 0 || sw <= 0 || sh <= 0 || sx + sw > tx->w || sy + sh > tx->h)
        return;

    if (tx->d.opaque)
    {
        cover(onTarget(clip, op.x, op.y, op.w, op.h));
        return;
    }
    if (sw != op.w || sh != op.h)
        return;
    for (const AlphaBand_t& band : tx->d.alphaBands)
    {
        const int from = std::max(sy, band.top), to = std::min(sy + sh, band.top + band.rows);
        if (band.kind == AlphaBand_t::Opaque && from < to)
            cover(onTarget(clip, op.x, op.y + (from - sy), op.w, to - from));
    }
}

void RenderSDL::findCoveredFills()
{
    m_fillCut.clear();
    m_fillPieces.clear();
    m_fillPieceCount.clear();
    m_statFillsLeftOut = m_statFillsCut = 0;
    if (XRender::g_plainDrawing)
        return;

    // each operation's segment, found once
    const size_t n = m_pendingOps.size();
    std::vector<uint32_t>& segOf = m_fillPieceCount;
    segOf.assign(n, 0);
    for (uint32_t s = 0; s < m_segments.size(); s++)
        std::fill(segOf.begin() + m_segments[s].first,
                  segOf.begin() + m_segments[s].first + m_segments[s].count, s);
    m_fillCut.assign(n, -1);

    std::vector<CoverRect> left;
    uint32_t looked = 0;
    for (size_t i = 0; i < n && looked < c_coverMaxFills; i++)
    {
        const XRenderOp& fill = m_pendingOps[i];
        const Segment& fs = m_segments[segOf[i]];
        if (!isOpaqueFill(fill) || !fs.clipKnown)
            continue;
        const CoverRect area = onTarget(fs.clip, fill.x, fill.y, fill.w, fill.h);
        if (area.area() < c_coverMinArea)
            continue;
        looked++;

        // what later drawing paints over is never seen: only the rest is filled
        left.assign(1, area);
        bool tooMany = false;
        for (size_t j = i + 1; j < n && !left.empty() && !tooMany; j++)
        {
            const Segment& cs = m_segments[segOf[j]];
            if (!cs.clipKnown)
                continue;
            forEachCover(m_pendingOps[j], cs.clip,
                         [&](const CoverRect& c)
                         {
                             if (!tooMany && !coverSubtract(left, c, c_coverMaxPieces))
                                 tooMany = true;
                         });
        }
        if (tooMany)
            continue;

        int64_t kept = 0;
        for (const CoverRect& r : left)
            kept += r.area();
        if (kept == area.area())
            continue;
        if (left.empty())
        {
            m_fillCut[i] = -2;
            m_statFillsLeftOut++;
            continue;
        }
        m_fillCut[i] = static_cast<int32_t>(m_fillPieces.size());
        m_fillPieces.insert(m_fillPieces.end(), left.begin(), left.end());
        m_statFillsCut++;
    }
    if (m_statFillsLeftOut == 0 && m_statFillsCut == 0)
    {
        m_fillCut.clear();
        return;
    }

    // pieces per cut fill, where the segment numbers were
    std::vector<uint32_t> counts(n, 0);
    for (size_t i = 0; i < n; i++)
    {
        if (m_fillCut[i] < 0)
            continue;
        size_t end = m_fillPieces.size();
        for (size_t k = i + 1; k < n; k++)
        {
            if (m_fillCut[k] >= 0)
            {
                end = static_cast<size_t>(m_fillCut[k]);
                break;
            }
        }
        counts[i] = static_cast<uint32_t>(end - static_cast<size_t>(m_fillCut[i]));
    }
    m_fillPieceCount.swap(counts);
}

void RenderSDL::runPending()
{
    const bool cuts = m_fillCut.size() == m_pendingOps.size();
    for (const Segment& seg : m_segments)
    {
        if (seg.setsViewport)
            applyViewport(seg.from, seg.clip.x, seg.clip.y, seg.clip.w, seg.clip.h);
        for (uint32_t i = seg.first; i < seg.first + seg.count; i++)
        {
            const int32_t cut = cuts ? m_fillCut[i] : -1;
            if (cut == -1)
            {
                executeOp(m_pendingOps[i]);
                continue;
            }
            if (cut == -2)
                continue;
            // what is left of a fill, back in the coordinates of its viewport
            XRenderOp piece = m_pendingOps[i];
            for (uint32_t k = 0; k < m_fillPieceCount[i]; k++)
            {
                const CoverRect& r = m_fillPieces[static_cast<size_t>(cut) + k];
                piece.x = static_cast<int16_t>(r.x0 - seg.clip.x);
                piece.y = static_cast<int16_t>(r.y0 - seg.clip.y);
                piece.w = static_cast<int16_t>(r.x1 - r.x0);
                piece.h = static_cast<int16_t>(r.y1 - r.y0);
                executeOp(piece);
            }
        }
    }
    m_segments.clear();
    m_pendingOps.clear();
    m_fillCut.clear();
}

void RenderSDL::offsetViewport(int x, int y)
{
    if (m_viewport_offset_x_cur == x && m_viewport_offset_y_cur == y)
        return;
    m_viewport_offset_x = x;
    m_viewport_offset_y = y;
    m_viewport_offset_x_cur = m_viewport_offset_ignore ? 0 : x;
    m_viewport_offset_y_cur = m_viewport_offset_ignore ? 0 : y;
}

void RenderSDL::offsetViewportIgnore(bool en)
{
    if (m_viewport_offset_ignore == en)
        return;
    m_viewport_offset_x_cur = en ? 0 : m_viewport_offset_x;
    m_viewport_offset_y_cur = en ? 0 : m_viewport_offset_y;
    m_viewport_offset_ignore = en;
}

void RenderSDL::getRenderSize(int* w, int* h)
{
    int ow = 0, oh = 0;
    bool ok = false;
    if (m_gRenderer)
    {
        // measured against the window, so the viewport of the target is kept aside
        SDL_Texture* old = SDL_GetRenderTarget(m_gRenderer);
        SDL_Rect vp;
        SDL_RenderGetViewport(m_gRenderer, &vp);
        if (old)
            SDL_SetRenderTarget(m_gRenderer, nullptr);
        ok = SDL_GetRendererOutputSize(m_gRenderer, &ow, &oh) == 0 && ow > 0 && oh > 0;
        if (old)
        {
            SDL_SetRenderTarget(m_gRenderer, old);
            SDL_RenderSetViewport(m_gRenderer, &vp);
        }
    }

    if (!ok)
    {
        pLogWarning("Render SDL: SDL_GetRendererOutputSize returned <= 0 (%d x %d)", ow, oh);
        ow = oh = 0;
        if (m_window)
            SDL_GetWindowSize(m_window, &ow, &oh);
        if (ow < 1 || oh < 1)
        {
            pLogWarning("Render SDL: SDL_GetWindowSize returned <= 0 (%d x %d)", ow, oh);
            ow = 800;
            oh = 600;
        }
    }

    if (w)
        *w = ow;
    if (h)
        *h = oh;
}

void RenderSDL::mapToScreen(int x, int y, int* dx, int* dy)
{
    *dx = static_cast<int>((static_cast<float>(x) * m_hidpi_x - m_offset_x) / m_viewport_scale_x);
    *dy = static_cast<int>((static_cast<float>(y) * m_hidpi_y - m_offset_y) / m_viewport_scale_y);
}

void RenderSDL::mapFromScreen(int x, int y, int* dx, int* dy)
{
    *dx = static_cast<int>((static_cast<float>(x) * m_viewport_scale_x + m_offset_x) / m_hidpi_x);
    *dy = static_cast<int>((static_cast<float>(y) * m_viewport_scale_y + m_offset_y) / m_hidpi_y);
}

void RenderSDL::setTargetTexture()
{
    if (m_tBufferDisabled || !m_gRenderer || m_recentTarget == m_tBuffer)
        return;
    flushRenderQueue();
    SDL_SetRenderTarget(m_gRenderer, m_tBuffer);
    m_recentTarget = m_tBuffer;
    // a new target is drawn whole until a viewport is set
    m_viewportKnown = !m_pow2 && m_viewport_x == 0 && m_viewport_y == 0 && m_viewport_w == XRender::TargetW &&
                      m_viewport_h == XRender::TargetH;
}

void RenderSDL::setTargetScreen()
{
    if (m_tBufferDisabled || !m_gRenderer || m_recentTarget == nullptr)
        return;
    flushRenderQueue();
    SDL_SetRenderTarget(m_gRenderer, nullptr);
    m_recentTarget = nullptr;
    m_viewportKnown = false;
}

void RenderSDL::unloadTexture(StdPicture& tx)
{
    // earlier viewports drew the picture before it goes; the open queue skips it, as it always did
    if (!m_segments.empty())
        runPending();
    dropTiled(&tx);
    m_textureBank.erase(&tx);
    if (tx.d.texture)
        SDL_DestroyTexture(tx.d.texture);
    if (tx.d.textureAux)
        SDL_DestroyTexture(static_cast<SDL_Texture*>(tx.d.textureAux));
    tx.d = StdPictureData();
    if (!tx.l.lazyLoaded)
        static_cast<StdPicture_Sub&>(tx) = StdPicture_Sub();
}

namespace
{
// Pictures are kept in the byte order opposite to the target's (red first
// against blue first): drawing them then takes the same blending steps, to
// the bit, as it always has, while the target matches the window.
constexpr uint32_t c_pictureFormat = SDL_PIXELFORMAT_RGBA32;

SDL_Texture* s_makeTexture(SDL_Renderer* renderer, SDL_Surface* surface, uint32_t format = c_pictureFormat)
{
    SDL_Surface* converted = copyInFormat(surface, format);
    if (!converted)
        return nullptr;
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STATIC, converted->w, converted->h);
    if (texture && SDL_UpdateTexture(texture, nullptr, converted->pixels, converted->pitch) != 0)
    {
        SDL_DestroyTexture(texture);
        texture = nullptr;
    }
    if (texture)
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_FreeSurface(converted);
    return texture;
}

// No pixel lets anything behind it show through.
bool s_allOpaque(const uint8_t* pixels, uint32_t width, uint32_t height, uint32_t pitch)
{
    for (uint32_t y = 0; y < height; y++)
    {
        const uint8_t* row = pixels + static_cast<size_t>(y) * pitch;
        for (uint32_t x = 0; x < width; x++)
        {
            uint32_t px;
            std::memcpy(&px, row + 4 * x, 4);
            if ((px >> 24) != 0xFF)
                return false;
        }
    }
    return true;
}
} // namespace

bool RenderSDL::loadTextureInternal(StdPicture& target, uint32_t width, uint32_t height, uint8_t* RGBApixels,
                                    uint32_t pitch, uint32_t, uint32_t)
{
    if (!m_gRenderer)
    {
        target.inited = false;
        return false;
    }

    SDL_Surface* surface =
        SDL_CreateRGBSurfaceFrom(RGBApixels, static_cast<int>(width), static_cast<int>(height), 32,
                                 static_cast<int>(pitch), 0xFF0000, 0xFF00, 0xFF, 0xFF000000);
    SDL_Texture* texture = nullptr;
    bool padded = false;
    bool inTargetFormat = false;

    // An opaque picture of its own size is kept in the target's format when
    // that is another: copied 1:1, as nearly all such pictures are drawn,
    // its rows are then copied as they are instead of converted pixel by
    // pixel. Its other draws take a texture in the pictures' format.
    const uint32_t copyFormat = opaqueCopyFormat();
    if (surface && copyFormat && !m_pow2 && static_cast<int>(width) == target.w &&
        static_cast<int>(height) == target.h && s_allOpaque(RGBApixels, width, height, pitch))
    {
        texture = s_makeTexture(m_gRenderer, surface, copyFormat);
        inTargetFormat = texture != nullptr;
    }

    while (surface && !texture)
    {
        SDL_Surface* upload = surface;
        SDL_Surface* pow2Surface = nullptr;
        const int pw = pow2Ceil(static_cast<int>(width)), ph = pow2Ceil(static_cast<int>(height));
        if (m_pow2 && (pw != static_cast<int>(width) || ph != static_cast<int>(height)))
        {
            pLogDebug("Render SDL: Converting surface into Power-2 (Orig: %u x %u, P2: %u x %u)...", width,
                      height, static_cast<unsigned>(pw), static_cast<unsigned>(ph));
            pow2Surface = SDL_CreateRGBSurfaceWithFormat(0, pw, ph, 32, SDL_PIXELFORMAT_RGBA32);
            if (pow2Surface)
            {
                SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_NONE);
                SDL_BlitSurface(surface, nullptr, pow2Surface, nullptr);
                upload = pow2Surface;
                padded = true;
            }
        }

        texture = upload ? s_makeTexture(m_gRenderer, upload) : nullptr;
        if (pow2Surface)
            SDL_FreeSurface(pow2Surface);

        if (!texture && !m_pow2)
        {
            pLogWarning("Render SDL: Failed to load texture (%s), trying to turn on the Power-2 mode...",
                        SDL_GetError());
            m_pow2 = true;
            continue;
        }
        break;
    }

    if (surface)
        SDL_FreeSurface(surface);

    if (!texture)
    {
        pLogWarning("Render SDL: Failed to load texture! (%s)", SDL_GetError());
        target.inited = false;
        return false;
    }

    target.d.texture = texture;
    target.d.format = 0x80E1;
    target.d.components = 0x1908;
    target.d.wScale = target.w > 0 ? static_cast<float>(width) / static_cast<float>(target.w) : 1.0f;
    target.d.hScale = target.h > 0 ? static_cast<float>(height) / static_cast<float>(target.h) : 1.0f;
    // the padding of a power-of-two texture is transparent
    target.d.opaque = inTargetFormat || (!padded && s_allOpaque(RGBApixels, width, height, pitch));
    target.d.inTargetFormat = inTargetFormat;
    target.d.alphaBands.clear();
    target.d.alphaPieces.clear();
    target.d.opaqueRowsAux = false;
    if (!padded && !target.d.opaque && static_cast<int>(width) == target.w &&
        static_cast<int>(height) == target.h)
    {
        target.d.alphaBands = findAlphaBands(RGBApixels, width, height, pitch);
        if (copyFormat)
        {
            // Mixed bands may go in pieces, whose opaque ones are copied
            // from the target's format too; rows all mixed are one band then.
            const bool oneBand = target.d.alphaBands.empty();
            if (oneBand)
                target.d.alphaBands.push_back({0, static_cast<int32_t>(height), AlphaBand_t::Mixed});
            if (width >= c_minPiecedWidth)
                target.d.alphaPieces = findAlphaPieces(RGBApixels, width, height, pitch, target.d.alphaBands);
            makeOpaqueRows(target, RGBApixels, pitch, copyFormat);
            if (!target.d.opaqueRowsAux && !target.d.alphaPieces.empty())
            {
                for (AlphaBand_t& band : target.d.alphaBands)
                    band.firstPiece = band.pieces = 0;
                target.d.alphaPieces.clear();
            }
            if (oneBand && target.d.alphaPieces.empty())
                target.d.alphaBands.clear();
        }
    }
    m_textureBank.insert(&target);
    target.inited = true;
    return true;
}

// The opaque bands of a banded picture copied once more, one under the
// other, into a texture of the target's format: their rows are then copied
// as they are instead of converted pixel by pixel at every draw.
void RenderSDL::makeOpaqueRows(StdPicture& target, const uint8_t* pixels, uint32_t pitch, uint32_t format)
{
    int64_t rows = 0;
    for (const AlphaBand_t& band : target.d.alphaBands)
    {
        if (rowsInAux(band))
            rows += band.rows;
    }
    if (rows * target.w < c_minOpaqueRowsTexels)
        return;

    std::vector<uint8_t> stacked(static_cast<size_t>(rows) * static_cast<size_t>(target.w) * 4);
    const size_t rowBytes = static_cast<size_t>(target.w) * 4;
    size_t at = 0;
    for (const AlphaBand_t& band : target.d.alphaBands)
    {
        if (!rowsInAux(band))
            continue;
        for (int32_t y = band.top; y < band.top + band.rows; y++, at += rowBytes)
            std::memcpy(stacked.data() + at, pixels + static_cast<size_t>(y) * pitch, rowBytes);
    }
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceFrom(stacked.data(), target.w, static_cast<int>(rows), 32,
                                 static_cast<int>(rowBytes), 0xFF0000, 0xFF00, 0xFF, 0xFF000000);
    if (!surface)
        return;
    SDL_Texture* texture = s_makeTexture(m_gRenderer, surface, format);
    SDL_FreeSurface(surface);
    if (!texture)
        return;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    target.d.textureAux = texture;
    target.d.opaqueRowsAux = true;
}

uint32_t RenderSDL::opaqueCopyFormat()
{
    uint32_t format = 0;
    if (XRender::g_plainDrawing || m_tBufferDisabled || !m_tBuffer ||
        SDL_QueryTexture(m_tBuffer, &format, nullptr, nullptr, nullptr) != 0 || format == c_pictureFormat)
        return 0;
    return format;
}

SDL_Texture* RenderSDL::pictureFormatTexture(StdPicture& tx)
{
    if (tx.d.textureAux)
        return static_cast<SDL_Texture*>(tx.d.textureAux);
    // made from the texels the first time a draw needs it
    std::vector<uint32_t> texels(static_cast<size_t>(tx.w) * static_cast<size_t>(tx.h));
    readTexels(tx, reinterpret_cast<uint8_t*>(texels.data()));
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceFrom(texels.data(), tx.w, tx.h, 32, tx.w * 4, 0xFF0000, 0xFF00, 0xFF, 0xFF000000);
    if (!surface)
        return nullptr;
    SDL_Texture* texture = s_makeTexture(m_gRenderer, surface);
    SDL_FreeSurface(surface);
    tx.d.textureAux = texture;
    return texture;
}

void RenderSDL::clearAllTextures()
{
    dropTiled(nullptr);
    std::set<StdPicture*> bank;
    bank.swap(m_textureBank);
    for (StdPicture* p : bank)
        unloadTexture(*p);
    m_textureBank.clear();
}

void RenderSDL::clearBuffer()
{
    // what earlier viewports queued was drawn before the clear; the open queue is dropped
    runPending();
    m_queue.clear();
    m_runCount++;
    if (!m_gRenderer)
        return;
    SDL_SetRenderDrawColor(m_gRenderer, 0, 0, 0, 255);
    SDL_RenderClear(m_gRenderer);
}

bool RenderSDL::prepareDraw(StdPicture& tx)
{
    if (!tx.inited)
        return false;
    if (!tx.d.texture && tx.l.lazyLoaded)
        lazyLoad(tx);
    return tx.d.texture != nullptr;
}

void RenderSDL::renderRect(int x, int y, int w, int h, QzColor color, bool filled)
{
    int64_t px = int64_t(x) + m_viewport_offset_x_cur, py = int64_t(y) + m_viewport_offset_y_cur;
    int64_t pw = w, ph = h, cut = 0;
    if (!clipSpan16(px, pw, cut) || !clipSpan16(py, ph, cut))
        return;
    x = static_cast<int>(px), y = static_cast<int>(py), w = static_cast<int>(pw), h = static_cast<int>(ph);
    XRenderOp& op = m_queue.push(m_plane);
    op.kind = XRenderOp::Rect;
    op.flags = filled ? XRenderOp::Filled : 0;
    op.x = static_cast<int16_t>(x);
    op.y = static_cast<int16_t>(y);
    op.w = static_cast<int16_t>(w);
    op.h = static_cast<int16_t>(h);
    op.color = color;
}

void RenderSDL::renderRectBR(int left, int top, int right, int bottom, QzColor color)
{
    renderRect(left, top, right - left, bottom - top, color, true);
}

void RenderSDL::queueCircle(XRenderOp::Kind kind, int cx, int cy, int radius, QzColor color)
{
    if (radius <= 0)
        return;
    cx += m_viewport_offset_x_cur;
    cy += m_viewport_offset_y_cur;
    if (!fits16(cx) || !fits16(cy) || !fits16(radius))
        return;
    XRenderOp& op = m_queue.push(m_plane);
    op.kind = kind;
    op.x = static_cast<int16_t>(cx);
    op.y = static_cast<int16_t>(cy);
    op.w = static_cast<int16_t>(radius);
    op.color = color;
}

void RenderSDL::renderCircle(int cx, int cy, int radius, QzColor color, bool)
{
    queueCircle(XRenderOp::Circle, cx, cy, radius, color);
}

void RenderSDL::renderCircleHole(int cx, int cy, int radius, QzColor color)
{
    queueCircle(XRenderOp::CircleHole, cx, cy, radius, color);
}

void RenderSDL::renderTextureScaleEx(double xDst, double yDst, double wDst, double hDst, StdPicture& tx,
                                     int xSrc, int ySrc, int wSrc, int hSrc, double rotateAngle,
                                     FPoint_t* center, unsigned int flip, QzColor color)
{
    if (!prepareDraw(tx))
        return;

    if (xSrc + wSrc > tx.w)
    {
        wSrc = tx.w - xSrc;
        if (wSrc < 0)
            return;
    }
    if (ySrc + hSrc > tx.h)
    {
        hSrc = tx.h - ySrc;
        if (hSrc < 0)
            return;
    }

    int x = Maths::iRound(xDst) + m_viewport_offset_x_cur;
    int y = Maths::iRound(yDst) + m_viewport_offset_y_cur;
    uint8_t flags = static_cast<uint8_t>((flip & 3) | XRenderOp::SrcRect);
    uint16_t angleUnits = 0;

    if (rotateAngle != 0.0)
    {
        flags |= XRenderOp::Rotated;
        angleUnits =
            static_cast<uint16_t>(static_cast<int>(std::fmod(rotateAngle, 360.0) * 182.04444444444445));
        if (center)
        {
            // SDL turns about the destination's middle: move the destination
            // so that the result equals a turn about the given point
            const double rad = rotateAngle * M_PI / 180.0;
            const double dx = wDst / 2 - center->x, dy = hDst / 2 - center->y;
            const double rx = dx * std::cos(rad) - dy * std::sin(rad);
            const double ry = dx * std::sin(rad) + dy * std::cos(rad);
            x += Maths::iRound(rx - dx);
            y += Maths::iRound(ry - dy);
        }
    }

    int w = Maths::iRound(wDst), h = Maths::iRound(hDst);
    if (!(flags & XRenderOp::Rotated) && w > 0 && h > 0)
    {
        // an upright copy is cut with its source in step
        int64_t px = x, py = y, pw = w, ph = h, cutX = 0, cutY = 0;
        if (!clipSpan16(px, pw, cutX) || !clipSpan16(py, ph, cutY))
            return;
        if (pw != w)
        {
            xSrc += static_cast<int>(cutX * wSrc / w);
            wSrc = std::max(1, static_cast<int>(pw * wSrc / w));
        }
        if (ph != h)
        {
            ySrc += static_cast<int>(cutY * hSrc / h);
            hSrc = std::max(1, static_cast<int>(ph * hSrc / h));
        }
        x = static_cast<int>(px), y = static_cast<int>(py), w = static_cast<int>(pw),
        h = static_cast<int>(ph);
    }
    if (!fits16(x) || !fits16(y) || !fits16(w) || !fits16(h) || !fits16(xSrc) || !fits16(ySrc) ||
        !fits16(wSrc) || !fits16(hSrc))
        return;

    XRenderOp& op = m_queue.push(m_plane);
    op.kind = XRenderOp::Picture;
    op.flags = flags;
    op.x = static_cast<int16_t>(x);
    op.y = static_cast<int16_t>(y);
    op.w = static_cast<int16_t>(w);
    op.h = static_cast<int16_t>(h);
    op.srcX = static_cast<int16_t>(xSrc);
    op.srcY = static_cast<int16_t>(ySrc);
    op.srcW = static_cast<int16_t>(wSrc);
    op.srcH = static_cast<int16_t>(hSrc);
    op.angle = angleUnits;
    op.color = color;
    op.picture = &tx;
}

void RenderSDL::renderTextureFL(double xDst, double yDst, double wDst, double hDst, StdPicture& tx, int xSrc,
                                int ySrc, double rotateAngle, FPoint_t* center, unsigned int flip,
                                QzColor color)
{
    renderTextureScaleEx(xDst, yDst, wDst, hDst, tx, xSrc, ySrc, Maths::iRound(wDst), Maths::iRound(hDst),
                         rotateAngle, center, flip, color);
}

void RenderSDL::renderTexture(double xDst, double yDst, double wDst, double hDst, StdPicture& tx, int xSrc,
                              int ySrc, QzColor color)
{
    if (!prepareDraw(tx))
        return;

    int w = Maths::iRound(wDst), h = Maths::iRound(hDst);
    if (xSrc + w > tx.w)
    {
        w = tx.w - xSrc;
        if (w < 0)
            return;
    }
    if (ySrc + h > tx.h)
    {
        h = tx.h - ySrc;
        if (h < 0)
            return;
    }

    int64_t px = int64_t(Maths::iRound(xDst)) + m_viewport_offset_x_cur;
    int64_t py = int64_t(Maths::iRound(yDst)) + m_viewport_offset_y_cur;
    int64_t pw = w, ph = h, cutX = 0, cutY = 0;
    if (w > 0 && h > 0 && (!clipSpan16(px, pw, cutX) || !clipSpan16(py, ph, cutY)))
        return;
    // one to one: the source moves with the cut
    xSrc += static_cast<int>(cutX);
    ySrc += static_cast<int>(cutY);
    const int x = static_cast<int>(px), y = static_cast<int>(py);
    w = static_cast<int>(pw), h = static_cast<int>(ph);
    if (!fits16(x) || !fits16(y) || !fits16(w) || !fits16(h) || !fits16(xSrc) || !fits16(ySrc))
        return;

    XRenderOp& op = m_queue.push(m_plane);
    op.kind = XRenderOp::Picture;
    op.flags = XRenderOp::SrcRect;
    op.x = static_cast<int16_t>(x);
    op.y = static_cast<int16_t>(y);
    op.w = op.srcW = static_cast<int16_t>(w);
    op.h = op.srcH = static_cast<int16_t>(h);
    op.srcX = static_cast<int16_t>(xSrc);
    op.srcY = static_cast<int16_t>(ySrc);
    op.color = color;
    op.picture = &tx;
}

void RenderSDL::renderTextureScale(double xDst, double yDst, double wDst, double hDst, StdPicture& tx,
                                   QzColor color)
{
    if (!prepareDraw(tx))
        return;

    const int x = Maths::iRound(xDst) + m_viewport_offset_x_cur;
    const int y = Maths::iRound(yDst) + m_viewport_offset_y_cur;
    const int w = Maths::iRound(wDst), h = Maths::iRound(hDst);
    if (!fits16(x) || !fits16(y) || !fits16(w) || !fits16(h) || !fits16(tx.w) || !fits16(tx.h))
        return;

    XRenderOp& op = m_queue.push(m_plane);
    op.kind = XRenderOp::Picture;
    op.x = static_cast<int16_t>(x);
    op.y = static_cast<int16_t>(y);
    op.w = static_cast<int16_t>(w);
    op.h = static_cast<int16_t>(h);
    op.color = color;
    op.picture = &tx;
    if (m_pow2)
    {
        // the texture is larger than the picture: name the picture's part
        op.flags = XRenderOp::SrcRect;
        op.srcW = static_cast<int16_t>(tx.w);
        op.srcH = static_cast<int16_t>(tx.h);
    }
}

void RenderSDL::renderTexture(float xDst, float yDst, StdPicture& tx, QzColor color)
{
    renderTextureScale(xDst, yDst, tx.w, tx.h, tx, color);
}

bool RenderSDL::renderTextureTiled(int x, int y, int w, int h, StdPicture& tx, int srcX, int srcY, int srcW,
                                   int srcH, int ox, int oy, QzColor color)
{
    if (XRender::g_plainDrawing || m_tBufferDisabled || m_pow2 || m_recentTarget != m_tBuffer ||
        !tiledFillComposable(w, h, srcX, srcY, srcW, srcH, ox, oy) || !prepareDraw(tx))
        return false;
    // Two ways give the same pixels as the copies. An opaque picture, whole
    // in every copy, drawn unfaded: its copies replace what they cover, so
    // they are drawn once, as they would be, into a picture of the target's
    // format, which is then copied as it is (from a half-size texture too,
    // whose copies are scaled). Any other picture at 1:1: the texels are
    // laid out in memory and blended 1:1 as the copies would be (scaled
    // copies SDL blends with other rounding).
    const bool whole = srcX + srcW <= tx.w && srcY + srcH <= tx.h;
    const bool drawn =
        tx.d.opaque && whole && color.a == 255 &&
        ((tx.d.wScale == 1.0f && tx.d.hScale == 1.0f) || (tx.d.wScale == 0.5f && tx.d.hScale == 0.5f));
    if (!drawn && (tx.d.wScale != 1.0f || tx.d.hScale != 1.0f))
        return false;
    // every copy inside the viewport and the target: SDL cuts none of them
    const int64_t px = int64_t(x) + m_viewport_offset_x_cur, py = int64_t(y) + m_viewport_offset_y_cur;
    if (px < 0 || py < 0 || px + w > m_viewport_w || py + h > m_viewport_h || m_viewport_x < 0 ||
        m_viewport_y < 0 || m_viewport_x + m_viewport_w > XRender::TargetW ||
        m_viewport_y + m_viewport_h > XRender::TargetH)
        return false;

    Tiled* t = nullptr;
    for (Tiled& e : m_tiled)
    {
        if (e.tile == &tx && e.composed.d.texture && e.drawn == drawn && e.srcX == srcX && e.srcY == srcY &&
            e.srcW == srcW && e.srcH == srcH && e.ox == ox && e.oy == oy && e.w == w && e.h == h)
        {
            t = &e;
            break;
        }
    }
    if (!t)
        t = composeTiled(tx, srcX, srcY, srcW, srcH, ox, oy, w, h, drawn);
    if (!t)
        return false;
    t->usedFrame = m_frameCount;
    t->usedRun = m_runCount;
    renderTexture(double(x), double(y), double(w), double(h), t->composed, 0, 0, color);
    return true;
}

// The copies laid out once in memory from the picture's texels: each pixel
// gets the texel its copy would have drawn there (none where a copy is cut
// to the picture), so drawing the result 1:1 blends each texel as the copy
// would have.
RenderSDL::Tiled* RenderSDL::composeTiled(StdPicture& tx, int srcX, int srcY, int srcW, int srcH, int ox,
                                          int oy, int w, int h, bool drawn)
{
    // Nothing is flushed here: that would draw what is queued out of its
    // plane order. So an entry that something queued may still refer to
    // (drawn since the last execution) stays.
    m_tiled.remove_if([this](const Tiled& e) { return !e.composed.d.texture && e.usedRun != m_runCount; });
    if (m_tiled.size() >= c_tiledKept)
    {
        auto oldest = m_tiled.end();
        for (auto it = m_tiled.begin(); it != m_tiled.end(); ++it)
        {
            if (it->usedRun != m_runCount && (oldest == m_tiled.end() || it->usedFrame < oldest->usedFrame))
                oldest = it;
        }
        if (oldest == m_tiled.end())
            return nullptr;
        unloadTexture(oldest->composed);
        m_tiled.erase(oldest);
    }

    if (drawn)
        return composeTiledDrawn(tx, srcX, srcY, srcW, srcH, ox, oy, w, h);

    const size_t texels = getPixelDataSize(tx);
    if (!texels)
        return nullptr;
    std::vector<uint8_t> source(texels);
    readTexels(tx, source.data());
    const size_t pitch = static_cast<size_t>(tx.w) * 4;
    const int shift = tx.d.wScale == 0.5f ? 1 : 0;

    std::vector<uint32_t> out(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    for (int r = 0; r < h; r++)
    {
        const int sy = srcY + (oy + r) % srcH;
        if (sy >= tx.h)
            continue;
        const uint8_t* row = source.data() + static_cast<size_t>(sy >> shift) * pitch;
        uint32_t* dst = out.data() + static_cast<size_t>(r) * static_cast<size_t>(w);
        for (int c = 0; c < w; c++)
        {
            const int sx = srcX + (ox + c) % srcW;
            if (sx < tx.w)
                std::memcpy(&dst[c], row + static_cast<size_t>(sx >> shift) * 4, 4);
        }
    }

    m_tiled.emplace_back();
    Tiled& e = m_tiled.back();
    e.tile = &tx;
    e.srcX = srcX, e.srcY = srcY, e.srcW = srcW, e.srcH = srcH, e.ox = ox, e.oy = oy, e.w = w, e.h = h;
    e.usedFrame = m_frameCount;
    e.usedRun = m_runCount;
    e.composed.w = w;
    e.composed.h = h;
    if (!loadTextureInternal(e.composed, static_cast<uint32_t>(w), static_cast<uint32_t>(h),
                             reinterpret_cast<uint8_t*>(out.data()), static_cast<uint32_t>(w) * 4, 0, 0))
    {
        m_tiled.pop_back();
        return nullptr;
    }
    m_statTiledComposed++;
    return &e;
}

// The copies of an opaque picture drawn once, by the very operations the
// plain walk queues, into a texture of the target's channel order with an
// alpha of its own: what the copies leave out (a half-size picture's odd
// edges may leave a pixel) stays transparent. SDL's own commands for the
// frame so far are done first, and its target and viewport given back,
// while what is queued here stays queued.
RenderSDL::Tiled* RenderSDL::composeTiledDrawn(StdPicture& tx, int srcX, int srcY, int srcW, int srcH, int ox,
                                               int oy, int w, int h)
{
    uint32_t format = 0;
    if (SDL_QueryTexture(m_tBuffer, &format, nullptr, nullptr, nullptr) != 0 ||
        (format != SDL_PIXELFORMAT_RGB888 && format != SDL_PIXELFORMAT_ARGB8888))
        return nullptr;
    SDL_Texture* texture =
        SDL_CreateTexture(m_gRenderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!texture)
        return nullptr;

    SDL_Rect viewport;
    SDL_RenderGetViewport(m_gRenderer, &viewport);
    SDL_SetRenderTarget(m_gRenderer, texture);
    SDL_SetRenderDrawBlendMode(m_gRenderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(m_gRenderer, 0, 0, 0, 0);
    SDL_RenderClear(m_gRenderer);
    m_shapeBlend = -1;
    int colOff = ox;
    for (int cx = 0; cx < w;)
    {
        const int cw = std::min(srcW - colOff, w - cx);
        int rowOff = oy;
        for (int cy = 0; cy < h;)
        {
            const int ch = std::min(srcH - rowOff, h - cy);
            XRenderOp op;
            op.kind = XRenderOp::Picture;
            op.flags = XRenderOp::SrcRect;
            op.x = static_cast<int16_t>(cx), op.y = static_cast<int16_t>(cy);
            op.w = op.srcW = static_cast<int16_t>(cw);
            op.h = op.srcH = static_cast<int16_t>(ch);
            op.srcX = static_cast<int16_t>(srcX + colOff), op.srcY = static_cast<int16_t>(srcY + rowOff);
            op.picture = &tx;
            drawPicture(op);
            cy += ch;
            rowOff = 0;
        }
        cx += cw;
        colOff = 0;
    }
    SDL_SetRenderTarget(m_gRenderer, m_tBuffer);
    SDL_RenderSetViewport(m_gRenderer, &viewport);

    m_tiled.emplace_back();
    Tiled& e = m_tiled.back();
    e.tile = &tx;
    e.drawn = true;
    e.srcX = srcX, e.srcY = srcY, e.srcW = srcW, e.srcH = srcH, e.ox = ox, e.oy = oy, e.w = w, e.h = h;
    e.usedFrame = m_frameCount;
    e.usedRun = m_runCount;
    StdPicture& p = e.composed;
    p.w = w;
    p.h = h;
    p.inited = true;
    p.d.texture = texture;
    p.d.format = 0x80E1;
    p.d.components = 0x1908;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    // what the copies left out lets the frame through, as it did
    std::vector<uint32_t> px(static_cast<size_t>(w) * static_cast<size_t>(h));
    readTexels(p, reinterpret_cast<uint8_t*>(px.data()));
    p.d.opaque = s_allOpaque(reinterpret_cast<uint8_t*>(px.data()), static_cast<uint32_t>(w),
                             static_cast<uint32_t>(h), static_cast<uint32_t>(w) * 4);
    if (!p.d.opaque)
        p.d.alphaBands = findAlphaBands(reinterpret_cast<uint8_t*>(px.data()), static_cast<uint32_t>(w),
                                        static_cast<uint32_t>(h), static_cast<uint32_t>(w) * 4);
    m_statTiledComposed++;
    return &e;
}

// The composed pictures of `tile` (of every picture with none) lose their
// textures; the records stay until nothing queued can refer to them.
void RenderSDL::dropTiled(const StdPicture* tile)
{
    for (Tiled& e : m_tiled)
    {
        if ((!tile || e.tile == tile) && e.composed.d.texture)
            unloadTexture(e.composed);
    }
}

void RenderSDL::flushRenderQueue()
{
    closeSegment();
    // from here on nothing queued refers to what was drawn before
    m_runCount++;
    if (m_segments.empty())
        return;
    findCoveredFills();
    runPending();
}

void RenderSDL::setShapeBlend(uint8_t alpha)
{
    // blending an opaque colour gives the colour itself: writing it directly
    // spares the software renderer a blend of every pixel
    const SDL_BlendMode mode = alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    if (mode == m_shapeBlend)
        return;
    SDL_SetRenderDrawBlendMode(m_gRenderer, mode);
    m_shapeBlend = mode;
}

void RenderSDL::executeOp(const XRenderOp& op)
{
    switch (op.kind)
    {
    case XRenderOp::Rect:
    {
        setShapeBlend(op.color.a);
        SDL_SetRenderDrawColor(m_gRenderer, op.color.r, op.color.g, op.color.b, op.color.a);
        SDL_Rect r{op.x, op.y, op.w, op.h};
        if (op.flags & XRenderOp::Filled)
            SDL_RenderFillRect(m_gRenderer, &r);
        else
            SDL_RenderDrawRect(m_gRenderer, &r);
        break;
    }

    case XRenderOp::Circle:
    case XRenderOp::CircleHole:
    {
        setShapeBlend(op.color.a);
        SDL_SetRenderDrawColor(m_gRenderer, op.color.r, op.color.g, op.color.b, op.color.a);
        const int cx = op.x, cy = op.y, r = op.w;
        for (int i = 1; i <= r; i++)
        {
            const int half = static_cast<int>(std::floor(std::sqrt(2.0 * r * i - double(i) * i)));
            const int rows[2] = {cy + i - r, cy + r - i};
            for (int k = 0; k < (i < r ? 2 : 1); k++)
            {
                if (op.kind == XRenderOp::Circle)
                    SDL_RenderDrawLine(m_gRenderer, cx - half, rows[k], cx + half, rows[k]);
                else
                {
                    SDL_RenderDrawLine(m_gRenderer, cx - r, rows[k], cx - half, rows[k]);
                    SDL_RenderDrawLine(m_gRenderer, cx + half, rows[k], cx + r, rows[k]);
                }
            }
        }
        break;
    }

    case XRenderOp::Picture:
        drawPicture(op);
        break;

    default:
        SDL_assert_release(false && "Unknown SDL render operation");
        break;
    }
}

void RenderSDL::drawPicture(const XRenderOp& op)
{
    StdPicture* tx = op.picture;
    if (!tx || !tx->inited || !tx->d.texture)
        return;

    SDL_Texture* t = tx->d.texture;

    // an opaque picture drawn plainly and without fading replaces what is
    // behind it: copying spares the software renderer a blend of every pixel
    const bool copy = tx->d.opaque && !(op.flags & 7) && op.color.a == 255;
    const bool oneToOne = (op.flags & XRenderOp::SrcRect) ? (op.srcW == op.w && op.srcH == op.h)
                                                          : (op.w == tx->w && op.h == tx->h);
    if (tx->d.inTargetFormat && !(copy && oneToOne))
    {
        // everything but a 1:1 copy is drawn from the pictures' own format,
        // as it always was: SDL blends and scales other formats with other rounding
        t = pictureFormatTexture(*tx);
        if (!t)
            return;
        SDL_SetTextureBlendMode(t, copy ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetTextureColorMod(t, op.color.r, op.color.g, op.color.b);
        SDL_SetTextureAlphaMod(t, op.color.a);
    }
    else
    {
        if (copy != tx->d.copyMode)
        {
            SDL_SetTextureBlendMode(t, copy ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            tx->d.copyMode = copy;
        }

        uint8_t* last = tx->d.lastColorMod;
        if (last[0] != op.color.r || last[1] != op.color.g || last[2] != op.color.b)
        {
            SDL_SetTextureColorMod(t, op.color.r, op.color.g, op.color.b);
            last[0] = op.color.r, last[1] = op.color.g, last[2] = op.color.b;
        }
        if (last[3] != op.color.a)
        {
            SDL_SetTextureAlphaMod(t, op.color.a);
            last[3] = op.color.a;
        }
    }

    if (!copy && drawBanded(op, *tx))
        return;

    SDL_Rect dst{op.x, op.y, op.w, op.h};
    SDL_Rect src;
    SDL_Rect* srcP = nullptr;
    if (op.flags & XRenderOp::SrcRect)
    {
        if (!(op.flags & 7) && tx->d.wScale == 0.5f && op.srcW == op.w)
        {
            drawHalfPicture(op, t);
            return;
        }
        src = {static_cast<int>(op.srcX * tx->d.wScale), static_cast<int>(op.srcY * tx->d.hScale),
               static_cast<int>(op.srcW * tx->d.wScale), static_cast<int>(op.srcH * tx->d.hScale)};
        srcP = &src;
    }

    if (op.flags & 7)
    {
        const double angle = (op.flags & XRenderOp::Rotated) ? op.angle * 360.0 / 65536.0 : 0.0;
        int flip = SDL_FLIP_NONE;
        if (op.flags & XRenderOp::FlipX)
            flip |= SDL_FLIP_HORIZONTAL;
        if (op.flags & XRenderOp::FlipY)
            flip |= SDL_FLIP_VERTICAL;
        SDL_RenderCopyEx(m_gRenderer, t, srcP, &dst, angle, nullptr, static_cast<SDL_RendererFlip>(flip));
    }
    else
        SDL_RenderCopy(m_gRenderer, t, srcP, &dst);
}

// A picture drawn upright at 1:1 and without fading, in the bands of its
// rows: empty rows are left out, opaque rows copied, only the rest blended.
// Blending a texel of alpha 0 leaves the pixel behind it and one of alpha
// 255 replaces it, so the pixels are those of one blended copy.
bool RenderSDL::drawBanded(const XRenderOp& op, StdPicture& tx)
{
    if (XRender::g_plainDrawing || tx.d.alphaBands.empty() || (op.flags & 7) || op.color.a != 255 ||
        tx.d.wScale != 1.0f || tx.d.hScale != 1.0f)
        return false;

    int sx = 0, sy = 0, sw = tx.w, sh = tx.h;
    if (op.flags & XRenderOp::SrcRect)
        sx = op.srcX, sy = op.srcY, sw = op.srcW, sh = op.srcH;
    if (sw != op.w || sh != op.h || sx < 0 || sy < 0 || sx + sw > tx.w || sy + sh > tx.h)
        return false;

    SDL_Texture* t = tx.d.texture;
    SDL_Texture* rowsAux = tx.d.opaqueRowsAux ? static_cast<SDL_Texture*>(tx.d.textureAux) : nullptr;
    if (rowsAux)
        SDL_SetTextureColorMod(rowsAux, op.color.r, op.color.g, op.color.b);
    const int bottom = sy + sh;
    // where the current band's rows start in the stacked opaque rows
    int auxTop = 0;
    for (const AlphaBand_t& band : tx.d.alphaBands)
    {
        const int from = std::max(sy, band.top), to = std::min(bottom, band.top + band.rows);
        const bool copy = band.kind == AlphaBand_t::Opaque;
        const int bandAux = auxTop;
        if (rowsInAux(band))
            auxTop += band.rows;
        if (from >= to || band.kind == AlphaBand_t::Empty)
            continue;
        if (band.pieces && rowsAux)
        {
            drawPieces(op, tx, band, bandAux, from, to, sx, sy, rowsAux);
            continue;
        }
        const SDL_Rect dst{op.x, op.y + (from - sy), op.w, to - from};
        if (copy && rowsAux)
        {
            const SDL_Rect src{sx, bandAux + (from - band.top), sw, to - from};
            SDL_RenderCopy(m_gRenderer, rowsAux, &src, &dst);
            continue;
        }
        if (copy != tx.d.copyMode)
        {
            SDL_SetTextureBlendMode(t, copy ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            tx.d.copyMode = copy;
        }
        const SDL_Rect src{sx, from, sw, to - from};
        SDL_RenderCopy(m_gRenderer, t, &src, &dst);
    }
    return true;
}

// The rows [from, to) of a mixed band drawn in pieces, each cut to the
// source rectangle: opaque pieces copied from the rows kept in the target's
// format, mixed ones blended, transparent columns left out.
void RenderSDL::drawPieces(const XRenderOp& op, StdPicture& tx, const AlphaBand_t& band, int bandAux,
                           int from, int to, int sx, int sy, SDL_Texture* rowsAux)
{
    SDL_Texture* t = tx.d.texture;
    const int right = sx + op.w;
    for (uint32_t i = band.firstPiece; i < band.firstPiece + band.pieces; i++)
    {
        const AlphaPiece_t& p = tx.d.alphaPieces[i];
        const int y0 = std::max(from, p.y), y1 = std::min(to, p.y + p.h);
        const int x0 = std::max(sx, p.x), x1 = std::min(right, p.x + p.w);
        if (y0 >= y1 || x0 >= x1)
            continue;
        const SDL_Rect dst{op.x + (x0 - sx), op.y + (y0 - sy), x1 - x0, y1 - y0};
        if (p.kind == AlphaBand_t::Opaque)
        {
            const SDL_Rect src{x0, bandAux + (y0 - band.top), x1 - x0, y1 - y0};
            SDL_RenderCopy(m_gRenderer, rowsAux, &src, &dst);
            continue;
        }
        if (tx.d.copyMode)
        {
            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
            tx.d.copyMode = false;
        }
        const SDL_Rect src{x0, y0, x1 - x0, y1 - y0};
        SDL_RenderCopy(m_gRenderer, t, &src, &dst);
    }
}

// A half-size texture drawn at 1:1: each odd edge of the source falls in the
// middle of a texel, so it is drawn from whole texels first and the rest of
// the picture never splits a texel between two neighbours.
void RenderSDL::drawHalfPicture(const XRenderOp& op, SDL_Texture* t)
{
    const bool l = op.srcX & 1, tp = op.srcY & 1, r = (op.srcX + op.srcW) & 1, b = (op.srcY + op.srcH) & 1;
    // the scaled source rectangle in whole texels
    int X = static_cast<int>(op.srcX * 0.5f), Y = static_cast<int>(op.srcY * 0.5f);
    int W = static_cast<int>(op.srcW * 0.5f), H = static_cast<int>(op.srcH * 0.5f);
    int x = op.x, y = op.y, w = op.w, h = op.h;

    auto copy = [&](int sx, int sy, int sw, int sh, int dx, int dy, int dw, int dh)
    {
        SDL_Rect s{sx, sy, sw, sh};
        SDL_Rect d{dx, dy, dw, dh};
        if (s.w > 0 && s.h > 0 && d.w > 0 && d.h > 0)
            SDL_RenderCopy(m_gRenderer, t, &s, &d);
    };

    if (l && tp)
        copy(X, Y, 1, 1, x, y, 1, 1);

    if (l)
    {
        if (tp && !b)
            copy(X, Y + 1, 1, H, x, y + 1, 1, h - 1);
        else if (tp && b)
            copy(X, Y + 1, 1, H - 1, x, y + 1, 1, h - 2);
        else if (!tp && b)
            copy(X, Y, 1, H, x, y, 1, h - 1);
        else
            copy(X, Y, 1, H, x, y, 1, h);
        X += 1;
        x += 1;
        w -= 1;
        W = static_cast<int>((op.srcW - 1) * 0.5f);
    }

    if (tp)
    {
        copy(X, Y, W, 1, x, y, r ? w - 1 : w, 1);
        Y += 1;
        y += 1;
        h -= 1;
        H = static_cast<int>((op.srcH - 1) * 0.5f);
    }

    if (r)
    {
        copy(X + W, Y, 1, b ? H - 1 : H, x + w - 1, y, 1, b ? h - 1 : h);
        w -= 1;
    }

    if (b)
    {
        copy(X, Y + H, W, 1, x, y + h - 1, w, 1);
        h -= 1;
    }

    if (b && l)
        copy(X - 1, Y + H, 1, 1, x - 1, y + h, 1, 1);
    if (tp && r)
        copy(X + W, Y - 1, 1, 1, x + w, y - 1, 1, 1);
    if (b && r)
        copy(X + W, Y + H, 1, 1, x + w, y + h, 1, 1);

    copy(X, Y, W, H, x, y, w, h);
}

void RenderSDL::getScreenPixels(int x, int y, int w, int h, uint8_t* pixels)
{
    if (!m_gRenderer || w <= 0 || h <= 0)
        return;
    flushRenderQueue();
    SDL_RenderFlush(m_gRenderer);
    SDL_Rect r{x, y, w, h};
    SDL_RenderReadPixels(m_gRenderer, &r, SDL_PIXELFORMAT_BGR24, pixels, 3 * w + (w % 4));
}

void RenderSDL::getScreenPixelsRGBA(int x, int y, int w, int h, uint8_t* pixels)
{
    if (!m_gRenderer || w <= 0 || h <= 0)
        return;
    flushRenderQueue();
    SDL_RenderFlush(m_gRenderer);
    SDL_Rect r{x, y, w, h};
    SDL_RenderReadPixels(m_gRenderer, &r, SDL_PIXELFORMAT_RGBA32, pixels, 4 * w);
}

size_t RenderSDL::getPixelDataSize(const StdPicture& tx)
{
    if (!tx.d.texture || tx.w <= 0 || tx.h <= 0)
        return 0;
    return static_cast<size_t>(tx.w) * static_cast<size_t>(tx.h) * 4;
}

void RenderSDL::getPixelData(const StdPicture& tx, uint8_t* data)
{
    if (getPixelDataSize(tx) && data && m_gRenderer)
        flushRenderQueue();
    readTexels(tx, data);
}

// What getPixelData hands out, without executing what is queued: that is
// not in SDL's hands yet, and the render target SDL had is given back.
void RenderSDL::readTexels(const StdPicture& tx, uint8_t* data)
{
    const size_t size = getPixelDataSize(tx);
    if (!size || !data || !m_gRenderer)
        return;

    int tw = 0, th = 0;
    uint32_t texFormat = 0;
    SDL_QueryTexture(tx.d.texture, &texFormat, nullptr, &tw, &th);
    // rows of the picture's width: never more than the buffer the caller sized
    const int rows = std::min(th, tx.h);
    const size_t rowBytes = static_cast<size_t>(std::min(tw, tx.w)) * 4;
    const size_t outPitch = static_cast<size_t>(tx.w) * 4;

    void* locked = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(tx.d.texture, nullptr, &locked, &pitch) == 0)
    {
        // handed out in the picture's own layout, whatever the texture holds
        SDL_ConvertPixels(static_cast<int>(rowBytes / 4), rows, texFormat, locked, pitch,
                          SDL_PIXELFORMAT_ARGB8888, data, static_cast<int>(outPitch));
        SDL_UnlockTexture(tx.d.texture);
        return;
    }

    // a static texture cannot be locked: draw it into a scratch target and read that
    SDL_Texture* scratch =
        SDL_CreateTexture(m_gRenderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, tw, th);
    if (!scratch)
        return;
    SDL_Texture* old = SDL_GetRenderTarget(m_gRenderer);
    SDL_Rect vp;
    SDL_RenderGetViewport(m_gRenderer, &vp);
    SDL_SetRenderTarget(m_gRenderer, scratch);
    SDL_BlendMode mode;
    SDL_GetTextureBlendMode(tx.d.texture, &mode);
    SDL_SetTextureBlendMode(tx.d.texture, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(tx.d.texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(tx.d.texture, 255);
    SDL_RenderCopy(m_gRenderer, tx.d.texture, nullptr, nullptr);
    SDL_SetTextureColorMod(tx.d.texture, tx.d.lastColorMod[0], tx.d.lastColorMod[1], tx.d.lastColorMod[2]);
    SDL_SetTextureAlphaMod(tx.d.texture, tx.d.lastColorMod[3]);
    SDL_SetTextureBlendMode(tx.d.texture, mode);

    std::vector<uint8_t> all(static_cast<size_t>(tw) * static_cast<size_t>(th) * 4);
    if (SDL_RenderReadPixels(m_gRenderer, nullptr, SDL_PIXELFORMAT_ARGB8888, all.data(), tw * 4) == 0)
    {
        for (int row = 0; row < rows; row++)
            std::memcpy(data + row * outPitch, all.data() + static_cast<size_t>(row) * tw * 4, rowBytes);
    }

    SDL_SetRenderTarget(m_gRenderer, old);
    SDL_RenderSetViewport(m_gRenderer, &vp);
    SDL_DestroyTexture(scratch);
}
