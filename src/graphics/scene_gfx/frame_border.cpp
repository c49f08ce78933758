/*
 * Draws rectangular frames from tiled and cut-up pictures. loadFrameInfo takes the cut sizes from
 * an INI group and clampFrameInfo then fits them to the loaded picture, so they run in that order.
 * RenderFrameBorder works around an inner rectangle, tiling the space outside it and laying the
 * external parts of the border over that, while RenderFrameFill draws the internal parts and the
 * middle inside a box. Both leave the repeating to DrawTextureTiled. No state is kept between
 * calls; everything comes from the arguments.
 */
#include "graphics/scene_gfx/frame_border.h"

#include "IniProcessing/ini_processing.h"
#include "core/render.h"

#include <algorithm>

void loadFrameInfo(IniProcessing& ini, FrameBorderInfo& info)
{
    // Starting from zeros drops the cuts of a border loaded earlier into the same object.
    info = FrameBorderInfo();
    ini.beginGroup("border-info");
    ini.read("te", info.te, 0);
    ini.read("ti", info.ti, 0);
    ini.read("be", info.be, 0);
    ini.read("bi", info.bi, 0);
    ini.read("le", info.le, 0);
    ini.read("li", info.li, 0);
    ini.read("re", info.re, 0);
    ini.read("ri", info.ri, 0);
    ini.endGroup();
    // A negative cut would address pixels outside the picture.
    for (int32_t* v : {&info.te, &info.ti, &info.be, &info.bi, &info.le, &info.li, &info.re, &info.ri})
        *v = std::max(0, *v);
}

namespace
{

// Lowers the four parts of one axis, last part first, until they fit into size.
void fitAxis(int32_t size, int32_t* parts[4])
{
    // The sum is 64-bit because four int32_t sizes can exceed an int. With size 10 and four parts
    // of 4 the total is 16: the last part loses 4, the third loses 2, and 4, 4, 2, 0 remain.
    int64_t total = 0;
    for (int i = 0; i < 4; i++)
        total += *parts[i];
    for (int i = 3; i >= 0 && total > size; i--)
    {
        // A cut is never larger than its part, so non-negative parts stay non-negative.
        const int64_t cut = std::min<int64_t>(*parts[i], total - size);
        *parts[i] -= int32_t(cut);
        total -= cut;
    }
}

} // namespace

void clampFrameInfo(FrameBorderInfo& info, int width, int height)
{
    // Listed in the order they lie in the picture, left to right and top to bottom. fitAxis
    // shortens from the end, so the right and bottom external parts give way first.
    int32_t* horizontal[4] = {&info.le, &info.li, &info.ri, &info.re};
    int32_t* vertical[4] = {&info.te, &info.ti, &info.bi, &info.be};
    fitAxis(std::max(0, width), horizontal);
    fitAxis(std::max(0, height), vertical);
}

int64_t frameBorderWidth(const FrameBorderInfo& i)
{
    return int64_t(i.le) + i.li + i.ri + i.re;
}

int64_t frameBorderHeight(const FrameBorderInfo& i)
{
    return int64_t(i.te) + i.ti + i.bi + i.be;
}

// A picture exactly as large as its cuts passes; its middle is then zero pixels wide or high, and
// callers must not tile from it.
bool frameBorderValid(const FrameBorder& b)
{
    return b.tex.inited && b.tex.w >= frameBorderWidth(b.info) && b.tex.h >= frameBorderHeight(b.info);
}

void DrawTextureTiled(int x, int y, int w, int h, StdPicture& tx, int srcX, int srcY, int srcW, int srcH,
                      int offX, int offY, QzColor color)
{
    if (w <= 0 || h <= 0)
        return;
    const int sw = srcW < 0 ? tx.w : srcW;
    const int sh = srcH < 0 ? tx.h : srcH;
    // A zero-sized source would never advance.
    if (sw <= 0 || sh <= 0)
        return;
    // The offset selects the source pixel shown at the left edge. With the default it follows x,
    // so separate areas tiled from the same picture continue one common pattern instead of each
    // starting anew.
    int ox = (offX == -1 ? x : offX) % sw;
    int oy = (offY == -1 ? y : offY) % sh;
    // The remainder keeps the sign of the left operand: -5 % 32 is -5, which becomes column 27.
    if (ox < 0)
        ox += sw;
    if (oy < 0)
        oy += sh;

    // as one picture composed once for the size, where the renderer can and
    // the plain walk below would draw every copy
    const int64_t cols = 1 + (w > sw - ox ? (int64_t(w) - (sw - ox) + sw - 1) / sw : 0);
    // The first copy is cut short by the offset and the rest is rounded up to whole copies. For w
    // 100, sw 32 and ox 8 the first column shows 24 pixels, the other 76 need 3 more, so cols is
    // 4.
    const int64_t rows = 1 + (h > sh - oy ? (int64_t(h) - (sh - oy) + sh - 1) / sh : 0);
    // A single copy gains nothing from composing, and an area over the budget is left to the walk,
    // which stops at the limit. When the renderer returns false the walk draws the area too.
    if (!XRender::g_plainDrawing && cols * rows <= c_tiledDrawBudget && cols * rows > 1 &&
        g_render->renderTextureTiled(x, y, w, h, tx, srcX, srcY, sw, sh, ox, oy, color))
        return;

    int drawn = 0;
    int colOff = ox;
    for (int cx = x; cx < x + w;)
    {
        // Cut at the end of the source or of the area, whichever comes first, so nothing is drawn
        // past x + w.
        const int cw = std::min(sw - colOff, x + w - cx);
        int rowOff = oy;
        for (int cy = y; cy < y + h;)
        {
            const int ch = std::min(sh - rowOff, y + h - cy);
            // The walk goes column by column, so when the budget runs out it is the right-hand
            // part that stays undrawn.
            if (drawn++ >= c_tiledDrawBudget)
                return;
            XRender::renderTexture(cx, cy, cw, ch, tx, srcX + colOff, srcY + rowOff, color);
            cy += ch;
            rowOff = 0;
        }
        cx += cw;
        // Only the first column starts inside the source; later ones start at its left edge.
        colOff = 0;
    }
}

namespace
{

// Draws one unscaled part of a border; a cut of size zero is simply skipped.
void piece(double x, double y, int w, int h, StdPicture& tx, int sx, int sy)
{
    if (w > 0 && h > 0)
        XRender::renderTexture(x, y, w, h, tx, sx, sy, QzColor());
}

} // namespace

void RenderFrameBorder(const Location_t& F, const Location_t& V, StdPicture& tile, FrameBorder* border)
{
    // A side exists only where the inner edge differs from the outer one. Where they coincide
    // there is no room, so neither tiles nor border parts are drawn there.
    const bool top = V.Y != F.Y, left = V.X != F.X;
    const bool right = V.X + V.Width != F.X + F.Width, bottom = V.Y + V.Height != F.Y + F.Height;
    // The strips do not overlap: the top takes the full width, left and right run from the inner
    // top to the outer bottom, and the bottom fills what is between them. For an 800x600 frame
    // with a 640x480 inner box at (80, 60) they are 800x60, 80x540, 80x540 and 640x60.
    if (top)
        DrawTextureTiled(int(F.X), int(F.Y), int(F.Width), int(V.Y - F.Y), tile);
    if (left)
        DrawTextureTiled(int(F.X), int(V.Y), int(V.X - F.X), int(F.Y + F.Height - V.Y), tile);
    if (right)
        DrawTextureTiled(int(V.X + V.Width), int(V.Y), int(F.X + F.Width - (V.X + V.Width)),
                         int(F.Y + F.Height - V.Y), tile);
    if (bottom)
        DrawTextureTiled(int(V.X), int(V.Y + V.Height), int(V.Width), int(F.Y + F.Height - (V.Y + V.Height)),
                         tile);

    // Without a usable border the tiled background alone remains.
    if (!border || !frameBorderValid(*border))
        return;
    const FrameBorderInfo& i = border->info;
    StdPicture& t = border->tex;
    const int w = t.w, h = t.h;
    const int mw = w - i.le - i.li - i.ri - i.re, mh = h - i.te - i.ti - i.bi - i.be;
    // Along an edge the internal sizes are the lengths of the corner pieces. A missing side has no
    // corner, so its length counts as zero and the tiled stretch runs on to that end.
    const int li = left ? i.li : 0, ti = top ? i.ti : 0, ri = right ? i.ri : 0, bi = bottom ? i.bi : 0;
    const double R = V.X + V.Width, B = V.Y + V.Height;
    const int vx = int(V.X), vy = int(V.Y), vw = int(V.Width), vh = int(V.Height);

    if (top)
    {
        if (left)
        {
            piece(vx - i.le, vy - i.te, i.le, i.te, t, 0, 0);
            piece(vx, vy - i.te, i.li, i.te, t, i.le, 0);
        }
        // Zero offsets start the pattern with a whole copy right after the corner, wherever the
        // box is on the screen. With vw 640 and corners of 8 the stretch is 624 wide.
        if (i.te > 0 && vw - li - ri > 0 && mw > 0)
            DrawTextureTiled(vx + li, vy - i.te, vw - li - ri, i.te, t, i.le + i.li, 0, mw, i.te, 0, 0);
        if (right)
        {
            piece(int(R) - i.ri, vy - i.te, i.ri, i.te, t, w - i.ri - i.re, 0);
            piece(int(R), vy - i.te, i.re, i.te, t, w - i.re, 0);
        }
    }
    if (left)
    {
        if (top)
            piece(vx - i.le, vy, i.le, i.ti, t, 0, i.te);
        if (i.le > 0 && vh - ti - bi > 0 && mh > 0)
            DrawTextureTiled(vx - i.le, vy + ti, i.le, vh - ti - bi, t, 0, i.te + i.ti, i.le, mh, 0, 0);
        if (bottom)
        {
            piece(vx - i.le, int(B) - i.bi, i.le, i.bi, t, 0, h - i.bi - i.be);
            piece(vx - i.le, int(B), i.le, i.be, t, 0, h - i.be);
            piece(vx, int(B), i.li, i.be, t, i.le, h - i.be);
        }
    }
    if (bottom)
    {
        if (i.be > 0 && vw - li - ri > 0 && mw > 0)
            DrawTextureTiled(vx + li, int(B), vw - li - ri, i.be, t, i.le + i.li, h - i.be, mw, i.be, 0, 0);
        if (right)
        {
            piece(int(R) - i.ri, int(B), i.ri, i.be, t, w - i.ri - i.re, h - i.be);
            piece(int(R), int(B), i.re, i.be, t, w - i.re, h - i.be);
        }
    }
    if (right)
    {
        if (top)
            piece(int(R), vy, i.re, i.ti, t, w - i.re, i.te);
        if (i.re > 0 && vh - ti - bi > 0 && mh > 0)
            DrawTextureTiled(int(R), vy + ti, i.re, vh - ti - bi, t, w - i.re, i.te + i.ti, i.re, mh, 0, 0);
        if (bottom)
            piece(int(R), int(B) - i.bi, i.re, i.bi, t, w - i.re, h - i.bi - i.be);
    }
}

// Corners keep their pixel size and edges and middle repeat to fill the gap, so the box can have
// any size from the two corners upwards. The color is passed on to every draw.
void RenderFrameFill(const Location_t& box, FrameBorder& border, QzColor color)
{
    const FrameBorderInfo& i = border.info;
    StdPicture& t = border.tex;
    const int w = t.w, h = t.h;
    if (w < i.le + i.li + i.ri + i.re || h < i.te + i.ti + i.bi + i.be)
        return;
    const int mw = w - i.le - i.li - i.ri - i.re, mh = h - i.te - i.ti - i.bi - i.be;
    const int X = int(box.X), Y = int(box.Y), W = int(box.Width), H = int(box.Height);
    // What is left between the corners: a box 100 wide with li and ri of 8 gives 84. Zero or less
    // means there is no room for edges or middle.
    const int innerW = W - i.li - i.ri, innerH = H - i.ti - i.bi;
    auto one = [&](int x, int y, int pw, int ph, int sx, int sy)
    {
        if (pw > 0 && ph > 0)
            XRender::renderTexture(x, y, pw, ph, t, sx, sy, color);
    };
    // A middle part of zero size has nothing to repeat.
    auto tiled = [&](int x, int y, int pw, int ph, int sx, int sy, int sw, int sh)
    {
        if (pw > 0 && ph > 0 && sw > 0 && sh > 0)
            DrawTextureTiled(x, y, pw, ph, t, sx, sy, sw, sh, 0, 0, color);
    };
    if (i.li && i.ti)
        one(X, Y, i.li, i.ti, i.le, i.te);
    if (i.ti && innerW > 0)
        tiled(X + i.li, Y, innerW, i.ti, i.le + i.li, i.te, mw, i.ti);
    if (i.ri && i.ti)
        one(X + W - i.ri, Y, i.ri, i.ti, w - i.ri - i.re, i.te);
    if (i.li && innerH > 0)
        tiled(X, Y + i.ti, i.li, innerH, i.le, i.te + i.ti, i.li, mh);
    if (i.li && i.bi)
        one(X, Y + H - i.bi, i.li, i.bi, i.le, h - i.bi - i.be);
    if (i.bi && innerW > 0)
        tiled(X + i.li, Y + H - i.bi, innerW, i.bi, i.le + i.li, h - i.be - i.bi, mw, i.bi);
    if (i.ri && i.bi)
        one(X + W - i.ri, Y + H - i.bi, i.ri, i.bi, w - i.ri - i.re, h - i.bi - i.be);
    if (i.ri && innerH != 0)
        tiled(X + W - i.ri, Y + i.ti, i.ri, innerH, w - i.re - i.ri, i.te + i.ti, i.ri, mh);
    if (innerW > 0 && innerH > 0)
        tiled(X + i.li, Y + i.ti, innerW, innerH, i.le + i.li, i.te + i.ti, mw, mh);
}

// Two rings of 2 pixels around a fill. The horizontal bars start where the vertical ones end, so
// with w and h of at least 8 no pixel is painted twice and translucent colors do not darken at the
// corners.
void DrawSimpleFrame(int x, int y, int w, int h, QzColor outer, QzColor inner, QzColor fill)
{
    XRender::renderRect(x, y, 2, h, outer, true);
    XRender::renderRect(x + w - 2, y, 2, h, outer, true);
    XRender::renderRect(x + 2, y, w - 4, 2, outer, true);
    XRender::renderRect(x + 2, y + h - 2, w - 4, 2, outer, true);
    XRender::renderRect(x + 2, y + 2, 2, h - 4, inner, true);
    XRender::renderRect(x + w - 4, y + 2, 2, h - 4, inner, true);
    XRender::renderRect(x + 4, y + 2, w - 8, 2, inner, true);
    XRender::renderRect(x + 4, y + h - 4, w - 8, 2, inner, true);
    if (fill.a != 0)
        XRender::renderRect(x + 4, y + 4, w - 8, h - 8, fill, true);
}

// Paints three nested rectangles over each other, which takes fewer draws than separate bars but
// lets a lower color show through if an upper one is translucent.
void DrawSimpleFrameOpaque(int x, int y, int w, int h, QzColor c1, QzColor c2, QzColor c3)
{
    XRender::renderRect(x, y, w, h, c1, true);
    XRender::renderRect(x + 2, y + 2, w - 4, h - 4, c2, true);
    XRender::renderRect(x + 4, y + 4, w - 8, h - 8, c3, true);
}
