/*
 * Paints a section's background into one viewport, with pictures that scroll slower than the
 * level. DrawBackground puts the section's real bounds into level[S], and drawType picks the
 * layout for the background type: anchored to the top or bottom, fitted to the section's height,
 * tiled, or cut into strips with scroll factors of their own. The layouts work in level
 * coordinates, share the column helpers for horizontal parallax and add the camera offset when
 * they draw. Colour fills must come before the pictures they lie behind, so the order of calls
 * within a type matters.
 */
#include "graphics/level_draw/backgrounds.h"

#include "config/config.h"
#include "core/render.h"
#include "globals/globals.h"
#include "mechanics/collision.h"
#include "graphics/scene_gfx/gfx_pictures.h"
#include "graphics/screens/screens.h"

#include <algorithm>
#include <cmath>

namespace
{
// Gathers what a layout needs to know about one viewport. A level position plus camX or camY gives
// the position in the viewport, so the view shows level x from -camX to width - camX.
struct BgView_t
{
    const vScreen_t& v;
    const Screen_t& screen;
    double camX, camY;
    double width, height;

    explicit BgView_t(int Z)
        : v(vScreen[Z]), screen(Screens[vScreen[Z].screen]), camX(vScreen[Z].CameraAddX()),
          camY(vScreen[Z].CameraAddY()), width(vScreen[Z].Width), height(vScreen[Z].Height)
    {
    }
};

bool tiling()
{
    return !g_config.disable_background2_tiling;
}

// the height of a column of stacked viewports (dynamic screens) and its top
void columnView(const BgView_t& b, double& viewH, double& viewTop)
{
    viewH = b.v.Height;
    viewTop = 0;
    // Viewports with the same Left form one column, so two stacked ones of 300 pixels count as a
    // view of 600; the lower one's Top is later subtracted in the fit.
    if (b.screen.Type == 5)
    {
        viewTop = b.v.Top;
        viewH = 0;
        for (int j = b.screen.active_begin() + 1; j <= b.screen.active_end(); j++)
        {
            const vScreen_t& o = b.screen.vScreen(j);
            if (o.Left == b.v.Left)
                viewH += o.Height;
        }
    }
}

// a vertical fit of a span over the section: the view slides once over it as
// the camera crosses the section; the caller made sure secH > viewH
double verticalFit(const BgView_t& b, const SpeedlessLocation_t& l, double secH, double viewH, double viewTop,
                   double span)
{
    // With a section of 1200, a view of 600 and a span of 800, a camera 300 below the section's
    // top gives f = 0.5, and the span starts 100 above the view. At f = 0 the tops of span and
    // section meet, at f = 1 the bottoms.
    const double travel = secH - viewH;
    // a section exactly as tall as the view has nothing to slide over
    const double f = travel != 0 ? (-b.camY - viewTop - l.Y) / travel : 0.0;
    return -b.camY - (f * (span - viewH) + viewTop);
}

// The columns 0..n whose boxes [X, X + w] may meet the view, for columns at
// X(i) = x0 + step * i. The range is wide by a column on each side; the loops
// keep their own visibility tests, it only spares them the columns far off
// screen, so the cost follows the view and not the section.
struct ColumnRange_t
{
    int first, last;
};

ColumnRange_t columnsInView(const BgView_t& b, double x0, double step, double w, int n)
{
    if (n < 0 || step <= 0)
        return {0, n};
    // A view from 2000 to 2800 over columns 512 wide with x0 = 0 gives first 1 and last 7, while
    // columns 3 to 5 are the ones really in sight.
    const double lo = -b.camX - 1, hi = b.width - b.camX + 1;
    const double first = std::floor((lo - w - x0) / step) - 1;
    const double last = std::ceil((hi - x0) / step) + 1;
    // The limits are applied as doubles before the cast, so a far-off camera gives no value beyond
    // int. First may become n + 1 or last -1, which leaves an empty range.
    return {static_cast<int>(std::max(0.0, std::min(first, static_cast<double>(n) + 1))),
            static_cast<int>(std::max(-1.0, std::min(last, static_cast<double>(n))))};
}

// Whole steps of `step` that fit into `distance` (0 when it is not positive):
// the rows a loop can pass over because none of them can be seen.
double stepsWithin(double distance, double step)
{
    return distance > 0 && step > 0 ? std::floor(distance / step) : 0.0;
}

// the view's top and bottom in level coordinates, a pixel wider each way
double viewTopEdge(const BgView_t& b)
{
    return -b.camY - 1;
}

double viewBottomEdge(const BgView_t& b)
{
    return b.height - b.camY + 1;
}

void fillBands(const BgView_t& b, const StdPicture& pic, double Y, double frameH)
{
    const double top = Y + b.camY, bottom = top + frameH;
    XRender::renderRect(0, 0, static_cast<int>(b.width), static_cast<int>(std::ceil(top)), pic.ColorUpper,
                        true);
    XRender::renderRect(0, static_cast<int>(bottom), static_cast<int>(b.width),
                        static_cast<int>(b.height - bottom + 1.0), pic.ColorLower, true);
}
} // namespace

// Gives the index of the last column, which the loops include, and -1 when there is nothing to
// draw. level[S].Width and Height hold the right and bottom edges, not sizes, hence the
// subtraction.
int backgroundColumnCount(int S, int Z, int picW, double s)
{
    if (picW <= 0 || s <= 0)
        return -1;
    const SpeedlessLocation_t& l = level[S];
    const Screen_t& screen = Screens[vScreen[Z].screen];
    // A section of 4000, a screen of 800, a picture of 512 and s = 0.5 give 1 + 5600 / 512 * 0.5 =
    // 6.47, so columns 0 to 6.
    return static_cast<int>(1 + ((l.Width - l.X) + screen.W / s) / picW * s);
}

// s is the part of the camera's movement that the picture follows. When the camera goes 100 to the
// right, s = 0.75 moves X by 75, so on screen the picture slides back just 25; a larger s looks
// farther away.
double backgroundColumnX(int S, int Z, int picW, double s, int i)
{
    const SpeedlessLocation_t& l = level[S];
    const vScreen_t& v = vScreen[Z];
    return l.X + static_cast<double>(picW) * i - (v.Left + v.CameraAddX() + l.X) * s;
}

void DrawBackgroundColor(int bg, int Z, bool lower)
{
    StdPicture& pic = GFXBackground2BMP[bg];
    AbstractRender_t::lazyPreLoad(pic);
    const vScreen_t& v = vScreen[Z];
    XRender::renderRect(0, 0, static_cast<int>(v.Width), static_cast<int>(v.Height),
                        lower ? pic.ColorLower : pic.ColorUpper, true);
}

// Rows start `offset` above the section's top and repeat downwards. With a nonzero expectedHeight,
// a picture of another height is drawn as a single row, and the upper colour shows below it.
void DrawTopAnchoredBackground(int S, int Z, int bg, int offset, int expectedHeight, int repeatHeight,
                               double s)
{
    DrawBackgroundColor(bg, Z, true);
    const BgView_t b(Z);
    StdPicture& pic = GFXBackground2BMP[bg];
    const int picW = GFXBackground2Width[bg], picH = GFXBackground2Height[bg];
    const int n = backgroundColumnCount(S, Z, picW, s);
    // Without this a height of 0 would never move Y on, and the row loop would not end.
    if (picH <= 0)
        return;

    const ColumnRange_t cols = columnsInView(b, backgroundColumnX(S, Z, picW, s, 0), picW, picW, n);
    for (int i = cols.first; i <= cols.last; i++)
    {
        const double X = backgroundColumnX(S, Z, picW, s, i);
        double h = picH;
        double Y = level[S].Y - offset;
        if (GameMenu && Y > -b.camY)
            Y = -b.camY;

        // The first row is kept out of the skip because it has the picture's full height, while
        // later rows may be repeatHeight tall.
        bool first = true;
        while (X + picW > -b.camX && X < b.width - b.camX && Y < b.height - b.camY)
        {
            // the rows above the view, from the second on, are passed over at once
            if (!first)
                Y += h * stepsWithin(viewTopEdge(b) - (Y + h), h);
            first = false;
            // A repeated row shows the lowest h rows of the picture: for picture 17, 858 high with
            // a repeat of 604, the source starts at 254.
            XRender::renderTexture(X + b.camX, Y + b.camY, picW, h, pic, 0, static_cast<int>(picH - h));
            if (!tiling() || (expectedHeight != 0 && picH != expectedHeight))
                break;
            Y += h;
            if (repeatHeight != 0)
            {
                if (picH != expectedHeight)
                    break;
                h = repeatHeight;
            }
        }
    }
}

// Rows start at the section's bottom, raised by `offset`, and repeat upwards. With noFill the
// colour fill is left out, so a layer drawn before stays visible.
void DrawBottomAnchoredBackground(int S, int Z, int bg, int offset, int expectedHeight, int repeatHeight,
                                  double s, bool noFill, bool animated)
{
    if (!noFill)
        DrawBackgroundColor(bg, Z, false);
    const BgView_t b(Z);
    StdPicture& pic = GFXBackground2BMP[bg];
    const int picW = GFXBackground2Width[bg], picH = GFXBackground2Height[bg];
    const int n = backgroundColumnCount(S, Z, picW, s);
    // An animated picture holds four frames below one another; SpecialFrame[3] picks the one to
    // show and has to stay within 0 to 3.
    const double frameH = animated ? picH * 0.25 : picH;
    if (frameH <= 0)
        return;
    const int ySrc = animated ? static_cast<int>(SpecialFrame[3] * frameH) : 0;

    const ColumnRange_t cols = columnsInView(b, backgroundColumnX(S, Z, picW, s, 0), picW, picW, n);
    for (int i = cols.first; i <= cols.last; i++)
    {
        Location_t loc =
            newLoc(backgroundColumnX(S, Z, picW, s, i), level[S].Height - frameH - offset, picW, frameH);
        if (vScreenCollision(Z, loc))
            XRender::renderTexture(loc.X + b.camX, loc.Y + b.camY, picW, loc.Height, pic, 0, ySrc);

        if (!tiling() || (expectedHeight != 0 && picH != expectedHeight))
            continue;
        if (repeatHeight != 0)
        {
            if (picH != expectedHeight)
                continue;
            loc.Height = repeatHeight;
        }
        if (loc.Height <= 0)
            continue;

        // the rows below the view are passed over at once, and nothing above it is drawn
        loc.Y -= loc.Height * stepsWithin(loc.Y - loc.Height - viewBottomEdge(b), loc.Height);
        // The step comes before the drawing. With rows of 500, loc.Y at 3000 and a bottom edge of
        // 1201, the skip takes two rows to 2000; the loop then tries 1500, which is still below
        // the view, and draws 1000.
        while ((loc.Y > level[S].Y || loc.Y > -b.camY) && loc.Y > viewTopEdge(b))
        {
            loc.Y -= loc.Height;
            if (vScreenCollision(Z, loc))
                XRender::renderTexture(loc.X + b.camX, loc.Y + b.camY, picW, loc.Height, pic, 0, ySrc);
        }
    }
}

void DrawCenterAnchoredBackground(int S, int Z, int bg, int expectedHeight, int downRepeat, int upRepeat,
                                  bool mirror, double s, bool animated)
{
    const BgView_t b(Z);
    StdPicture& pic = GFXBackground2BMP[bg];
    const int picW = GFXBackground2Width[bg], picH = GFXBackground2Height[bg];
    const SpeedlessLocation_t& l = level[S];

    double viewH, viewTop;
    columnView(b, viewH, viewTop);

    // the short picture: its last animation frame is one row short
    const bool shortPic = bg == 42 && picH == expectedHeight - 1;
    bool single = !tiling();
    if ((expectedHeight != 0 || downRepeat != 0 || upRepeat != 0) && picH != expectedHeight && !shortPic)
        single = true;

    double frameH = picH;
    if (animated)
        frameH = shortPic ? expectedHeight * 0.25 : picH * 0.25;
    if (frameH <= 0 || picW <= 0)
        return;

    // For a view of 720 and a picture of 600, extra is 120 and span 840. The slide starts with the
    // bottoms of picture and view together and ends with their tops together, so the picture stays
    // fully in view. As span is at least viewH, verticalFit gets a section taller than the view.
    const double extra = viewH > frameH ? viewH - frameH : 0;
    const double span = frameH + 2 * extra;
    const double secH = l.Height - l.Y;

    double Y;
    if (secH > span)
        Y = verticalFit(b, l, secH, viewH, viewTop, span) + extra;
    else if (span > frameH)
        Y = l.Y + secH * 0.5 - frameH * 0.5;
    else
        Y = l.Height - frameH;

    const int frame = SpecialFrame[3];
    const bool lastShortFrame = shortPic && animated && frame == 3;

    // Upward rows take their source from the frame's top, downward rows from its last h rows. For
    // picture 42, frame 1 and h = 160, a downward row starts at 864 + 864 - 160 = 1568.
    auto drawRow = [&](double X, double y, double h, unsigned flip, bool upward)
    {
        // One row plus the 863 that exist fill the 864 pixels of the main row, so the source does
        // not run past the picture's end.
        if (lastShortFrame && upward)
        {
            // kept: the frame's first row is drawn twice
            XRender::renderTextureScaleEx(X + b.camX, y + b.camY, picW, 1, pic, 0,
                                          static_cast<int>(3.0 * frameH), picW, 1, 0.0, nullptr, flip);
            XRender::renderTextureScaleEx(X + b.camX, y + 1 + b.camY, picW, h - 1, pic, 0,
                                          static_cast<int>(3 * frameH), picW, static_cast<int>(h - 1), 0.0,
                                          nullptr, flip);
            return;
        }
        int ySrc;
        if (upward)
            ySrc = animated ? static_cast<int>(frame * frameH) : 0;
        else if (lastShortFrame)
            ySrc = static_cast<int>(3.0 * frameH + (frameH - 1) - h);
        else
            ySrc = animated ? static_cast<int>(frame * frameH + frameH - h) : static_cast<int>(frameH - h);
        XRender::renderTextureScaleEx(X + b.camX, y + b.camY, picW, h, pic, 0, ySrc, picW,
                                      static_cast<int>(h), 0.0, nullptr, flip);
    };

    // Rows passed over at once keep the mirror's alternation.
    auto passOver = [mirror](double& y, double h, double rows, unsigned& flip, double direction)
    {
        y += direction * h * rows;
        // Three skipped rows change flip, four leave it as it was.
        if (mirror && std::fmod(rows, 2.0) != 0)
            flip ^= 2;
    };

    const int n = backgroundColumnCount(S, Z, picW, s);
    const ColumnRange_t cols = columnsInView(b, backgroundColumnX(S, Z, picW, s, 0), picW, picW, n);
    for (int i = cols.first; i <= cols.last; i++)
    {
        const double X = backgroundColumnX(S, Z, picW, s, i);

        double h = frameH, y = Y;
        unsigned flip = 0;
        bool first = true;
        // The first pass draws the main row at full frame height; later passes may use upRepeat,
        // which is why h changes before y moves up.
        while (X + picW > -b.camX && X < b.width - b.camX && y + h > -b.camY)
        {
            // from the second row on, those below the view are passed over
            if (!first)
                passOver(y, h, stepsWithin(y - viewBottomEdge(b), h), flip, -1);
            first = false;
            drawRow(X, y, h, flip, true);
            if (single)
                break;
            if (upRepeat != 0)
                h = upRepeat;
            y -= h;
            if (mirror)
                flip ^= 2;
        }

        if (single)
            continue;

        // Going down starts right below the main row, which is unflipped, so a mirrored background
        // begins flipped here.
        h = downRepeat != 0 ? downRepeat : frameH;
        if (mirror)
            flip = 2;
        y = Y + frameH;
        // the rows above the view are passed over
        passOver(y, h, stepsWithin(viewTopEdge(b) - (y + h), h), flip, +1);
        while (X + picW > -b.camX && X < b.width - b.camX && y < b.height - b.camY)
        {
            drawRow(X, y, h, flip, false);
            y += h;
            if (mirror)
                flip ^= 2;
        }
    }

    if (single)
        fillBands(b, pic, Y, frameH);
}

// ---- Tile and strip layouts ----

namespace
{
// Fills the view with a grid whose rows scroll at half the camera's vertical speed. Variant B lays
// tiles from X to the right, the other variant to the left as well.
void drawTiled(int S, int Z, int p, bool variantB)
{
    const BgView_t b(Z);
    StdPicture& pic = GFXBackground2BMP[p];
    const int picW = GFXBackground2Width[p], picH = GFXBackground2Height[p];
    // Rows overlap by one pixel, so a height of 1 would make the row step 0, and the row range
    // below divides by it.
    if (picW <= 0 || picH <= 1)
        return;
    const SpeedlessLocation_t& l = level[S];
    const double topOff = b.screen.Type == 5 ? b.v.Top : 0;
    const double secH = l.Height - l.Y, secW = l.Width - l.X;
    const int m = static_cast<int>(std::floor((secH / picH) * 0.5 + (2.0 * b.screen.H) / picH));

    double X;
    if (secW > picW)
    {
        // kept: the pan assumes a view 800 pixels wide
        const double f = secW != 800 ? (-b.camX - l.X - b.v.Left) / (secW - 800) : 0.0;
        // With a picture of 1000, a section of 2400 and the camera 800 in, f is 0.5 and X lies 100
        // left of the view.
        X = -b.camX - (b.v.Left + f * (picW - 800));
    }
    else
        X = l.Width - picW;

    auto rowY = [&](int row)
    {
        double Y = l.Y + (picH - 1) * row - (topOff + b.camY + l.Y) * 0.5 - 32;
        if (GameMenu && l.Y > -b.camY)
            Y = variantB ? Y - (l.Y + b.camY) : (picH - 1) * row - b.camY;
        return Y;
    };
    // rows step by picH - 1 from row 0: only those near the view are looked at
    const double y0 = rowY(0), rowStep = picH - 1;
    const int firstRow = static_cast<int>(
        std::clamp(std::floor((viewTopEdge(b) - picH - y0) / rowStep) - 1, 0.0, static_cast<double>(m) + 2));
    const int lastRow = static_cast<int>(
        std::clamp(std::ceil((viewBottomEdge(b) - y0) / rowStep) + 1, -1.0, static_cast<double>(m) + 1));
    for (int row = firstRow; row <= lastRow; row++)
    {
        const double Y = rowY(row);
        if (!(b.height - b.camY > Y && Y + picH > -b.camY))
            continue;

        if (!variantB)
            for (double x = X; x + picW > -b.camX; x -= picW)
                XRender::renderTexture(x + b.camX, Y + b.camY, picW, picH, pic, 0, 0);
        for (double x = variantB ? X : X + picW; x < b.width - b.camX; x += picW)
            XRender::renderTexture(x + b.camX, Y + b.camY, picW, picH, pic, 0, 0);
    }
}

// A band of picture rows, `to` not included, with its own scroll factor s as in backgroundColumnX.
struct Strip_t
{
    int from, to; // source rows; -1: the picture's height
    double s;
};

// Y is the top of the whole picture, and a strip is drawn at Y + from, so the strips join up
// vertically while they slide at different speeds.
void drawStrips(int S, int Z, int p, const Strip_t* strips, int count, double Y)
{
    const BgView_t b(Z);
    StdPicture& pic = GFXBackground2BMP[p];
    const int picW = GFXBackground2Width[p], picH = GFXBackground2Height[p];
    if (picW <= 0)
        return;
    const SpeedlessLocation_t& l = level[S];
    const double secW = l.Width - l.X;

    for (int k = 0; k < count; k++)
    {
        const Strip_t& st = strips[k];
        const int to = st.to < 0 ? picH : st.to;
        const int n =
            static_cast<int>(std::floor((secW / picW) * st.s + static_cast<double>(b.screen.W) / picW)) + 1;
        const ColumnRange_t cols = columnsInView(b, backgroundColumnX(S, Z, picW, st.s, 0), picW, picW, n);
        for (int i = cols.first; i <= cols.last; i++)
        {
            const double X = backgroundColumnX(S, Z, picW, st.s, i);
            const Location_t loc = newLoc(X, Y, picW, picH);
            if (vScreenCollision(Z, loc))
                XRender::renderTexture(X + b.camX, Y + b.camY + st.from, picW, to - st.from, pic, 0, st.from);
        }
    }
}

// The strips cover rows 0 to 1000 without a gap. Those with 0.9 move at a tenth of the camera's
// speed, the lowest one at half of it.
const Strip_t c_strips40[] = {{953, 1000, 0.5}, {916, 953, 0.6},  {849, 916, 0.7}, {815, 849, 0.8},
                              {709, 815, 0.9},  {664, 709, 0.85}, {614, 664, 0.8}, {540, 614, 0.75},
                              {408, 540, 0.7},  {333, 408, 0.75}, {278, 333, 0.8}, {235, 278, 0.85},
                              {123, 235, 0.9},  {85, 123, 0.8},   {48, 85, 0.7},   {0, 48, 0.6}};
const Strip_t c_strips49[] = {{280, 730, 0.5},  {268, 280, 0.9},  {244, 268, 0.89},
                              {228, 244, 0.88}, {196, 228, 0.87}, {164, 196, 0.86},
                              {116, 164, 0.85}, {58, 116, 0.84},  {0, 58, 0.83}};
const Strip_t c_strips52[] = {{280, -1, 0.5},   {268, 280, 0.9},  {244, 268, 0.89},
                              {228, 244, 0.88}, {196, 228, 0.87}, {164, 196, 0.86},
                              {116, 164, 0.85}, {58, 116, 0.84},  {0, 58, 0.83}};
const Strip_t c_strips50[] = {{378, 756, 0.5}, {0, 220, 0.65}, {220, 378, 0.6}};
const Strip_t c_strips51[] = {{0, 350, 0.75}, {350, -1, 0.5}};
const Strip_t c_strips56[] = {{0, 100, 0.65}, {100, 345, 0.6}, {345, 455, 0.55}, {455, -1, 0.5}};

// The slide is measured by the screen's height H, not the viewport's. In a section of 2000 with H
// = 600 and a picture of 1000, a camera 700 down gives f = 0.5 and puts the picture's top 200
// above the view.
void drawScreenFitStrips(int S, int Z)
{
    const int p = 40;
    const BgView_t b(Z);
    const int picH = GFXBackground2Height[p];
    const SpeedlessLocation_t& l = level[S];
    const double secH = l.Height - l.Y;
    const int H = b.screen.H;
    const double topOff = b.screen.Type == 5 ? b.v.Top : 0;

    double Y;
    if (g_config.allow_multires && (b.v.Height > picH || (static_cast<int>(b.v.Height) == H / 2 && H > picH)))
        Y = l.Height - picH;
    else if (secH > picH)
    {
        const double travel = secH - H;
        const double f = travel != 0 ? (-b.camY - topOff - l.Y) / travel : 0.0;
        Y = -b.camY - (f * (picH - H) + topOff);
    }
    else
        Y = l.Height - picH;

    if (!tiling())
        DrawBackgroundColor(p, Z, false);

    const int count = static_cast<int>(sizeof(c_strips40) / sizeof(c_strips40[0]));
    drawStrips(S, Z, p, c_strips40, count, Y);
    // When tiling is on, copies above the picture take the place of the fill; a height of 0 would
    // keep their loop from ending.
    if (!tiling() || picH <= 0)
        return;
    // the copies below the view are passed over at once
    Y -= picH;
    Y -= picH * stepsWithin(Y - viewBottomEdge(b), picH);
    for (; Y + picH > -b.camY; Y -= picH)
        drawStrips(S, Z, p, c_strips40, count, Y);
}

void drawCentreFitStrips(int S, int Z, int p)
{
    const BgView_t b(Z);
    StdPicture& pic = GFXBackground2BMP[p];
    AbstractRender_t::lazyPreLoad(pic);
    const int picH = GFXBackground2Height[p];
    const SpeedlessLocation_t& l = level[S];
    const double secH = l.Height - l.Y;

    double viewH, viewTop;
    columnView(b, viewH, viewTop);
    const double d = viewH - picH > 0 ? viewH - picH : 0;

    // While the picture slides, a times the spare height d shifts it and c times d lengthens the
    // span. The pair 1 and 2 slides as in DrawCenterAnchoredBackground, 0 and 1 keep the picture
    // at the view's top, 1.5 and 1.5 end with it on the section's bottom. With c below 1 the span
    // could be shorter than the view.
    double a = 1, c = 2;
    const Strip_t* strips = c_strips49;
    int count = 9;
    switch (p)
    {
    case 50:
        strips = c_strips50, count = 3;
        break;
    case 51:
        a = 0, c = 1, strips = c_strips51, count = 2;
        break;
    case 52:
        a = 1.5, c = 1.5, strips = c_strips52, count = 9;
        break;
    case 56:
        a = 1.5, c = 1.5, strips = c_strips56, count = 4;
        break;
    default:
        break;
    }
    const double extra = a * d, span = picH + c * d;

    double Y;
    if (secH > span)
        Y = verticalFit(b, l, secH, viewH, viewTop, span) + extra;
    else if (span > picH)
        Y = l.Y + secH * 0.5 - (picH / 2);
    else
        Y = l.Height - picH;

    // The strips paint over the colours, so the fill has to come before drawStrips; picture 50
    // gets one colour over the whole view.
    if (p == 50)
        DrawBackgroundColor(p, Z, true);
    else
        fillBands(b, pic, Y, picH);

    drawStrips(S, Z, p, strips, count, Y);
}

// Ends 500 above the section's bottom and moves at a quarter of the camera's speed. It fills the
// view with the lower colour, so it has to be the first layer.
void farLayer(int S, int Z, int p)
{
    DrawBottomAnchoredBackground(S, Z, p, 500, 0, 0, 0.75);
}

// `expected` decides about repetition while tiling is on: 0 repeats a picture of any height, -1
// matches none and gives one row with colour bands, and a real height repeats just pictures of
// that size.
void centre(int S, int Z, int p, int expected, double s, bool mirror = false, bool animated = false)
{
    DrawCenterAnchoredBackground(S, Z, p, expected, 0, 0, mirror, s, animated);
}

// The type is not always the picture number: type 1 draws picture 2 and then 1. Second layers pass
// noFill, since a fill would wipe out the layer behind. Unknown types draw nothing.
void drawType(int S, int Z, int t)
{
    switch (t)
    {
    case 1:
        farLayer(S, Z, 2);
        DrawBottomAnchoredBackground(S, Z, 1, 0, -1, 0, 0.5, true);
        break;
    case 2:
        farLayer(S, Z, 2);
        DrawBottomAnchoredBackground(S, Z, 3, 0, -1, 0, 0.5, true);
        break;
    case 3:
        centre(S, Z, 4, 0, 0.5);
        break;
    case 4:
        drawTiled(S, Z, 5, false);
        break;
    case 5:
        centre(S, Z, 6, -1, 0.5);
        break;
    case 6:
        centre(S, Z, 7, 0, 0.5);
        break;
    case 7:
        DrawTopAnchoredBackground(S, Z, 8, 32, 0, 0, 0.5);
        break;
    case 8:
        centre(S, Z, 9, -1, 0.75);
        break;
    case 9:
        centre(S, Z, 9, -1, 0.75);
        DrawBottomAnchoredBackground(S, Z, 10, 0, -1, 0, 0.5, true);
        break;
    case 10:
        centre(S, Z, 11, -1, 0.5);
        break;
    case 11:
        centre(S, Z, 12, -1, 0.5);
        break;
    case 12:
        centre(S, Z, 13, 800, 0.5, true);
        break;
    case 13:
        centre(S, Z, 2, 0, 0.75);
        break;
    case 14:
        centre(S, Z, 14, -1, 0.5);
        break;
    case 15:
    case 16:
    case 21:
    case 28:
    case 39:
    case 41:
    case 43:
    case 44:
    case 45:
    case 46:
    case 47:
    case 54:
        centre(S, Z, t, 0, 0.5);
        break;
    case 17:
        DrawTopAnchoredBackground(S, Z, 17, 32, 858, 604, 0.5);
        break;
    case 18:
    case 55:
        centre(S, Z, t, 0, 0.5, false, true);
        break;
    case 19:
        centre(S, Z, 19, 1200, 0.5, true);
        break;
    case 20:
    case 23:
    case 27:
    case 31:
    case 32:
    case 33:
    case 34:
    case 48:
    case 53:
        centre(S, Z, t, -1, 0.5);
        break;
    case 22:
        farLayer(S, Z, 2);
        DrawBottomAnchoredBackground(S, Z, 22, 0, -1, 0, 0.5, true, true);
        break;
    case 24:
        DrawTopAnchoredBackground(S, Z, 24, 32, 1504, 384, 0.5);
        break;
    case 25:
        drawTiled(S, Z, 25, true);
        break;
    case 26:
        DrawTopAnchoredBackground(S, Z, 26, 32, 1396, 1152, 0.5);
        break;
    case 29:
        centre(S, Z, 29, -1, 0.5, false, true);
        break;
    case 30:
        centre(S, Z, 30, 3456, 0.5, true, true);
        break;
    case 35:
        farLayer(S, Z, 36);
        DrawBottomAnchoredBackground(S, Z, 35, 0, -1, 0, 0.5, true);
        break;
    case 36:
        centre(S, Z, 36, 0, 0.75);
        break;
    case 37:
        farLayer(S, Z, 36);
        DrawBottomAnchoredBackground(S, Z, 37, 0, -1, 0, 0.5, true);
        break;
    case 38:
        DrawTopAnchoredBackground(S, Z, 38, 20, 1500, 856, 0.5);
        break;
    case 40:
        drawScreenFitStrips(S, Z);
        break;
    case 42:
        // Below the main frame its lowest 160 rows repeat, above it the top 546.
        DrawCenterAnchoredBackground(S, Z, 42, 3456, 160, 546, false, 0.5, true);
        break;
    case 49:
    case 50:
    case 51:
    case 52:
    case 56:
        drawCentreFitStrips(S, Z, t);
        break;
    case 57:
        DrawCenterAnchoredBackground(S, Z, 57, 800, 64, 672, false, 0.5);
        break;
    case 58:
        DrawCenterAnchoredBackground(S, Z, 58, 3584, 128, 600, false, 0.5, true);
        break;
    default:
        break;
    }
}
} // namespace

// The layouts read level[S], so the real bounds are put there while drawing and the saved ones
// come back at the end; a return in between would leave the section with the wrong bounds.
void DrawBackground(int S, int Z)
{
    // In the editor level[S] is the current source, so it is copied to LevelREAL first; otherwise
    // the swap below would bring in old bounds.
    if (LevelEditor)
        LevelREAL[S] = level[S];
    const SpeedlessLocation_t saved = level[S];
    level[S] = LevelREAL[S];

    const int t = Background2[S];
    if (t == 0)
    {
        const vScreen_t& v = vScreen[Z];
        XRender::renderRect(0, 0, static_cast<int>(v.Width), static_cast<int>(v.Height), QzColor(0, 0, 0),
                            true);
    }
    else
        drawType(S, Z, t);

    level[S] = saved;
}
