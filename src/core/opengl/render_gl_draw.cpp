// The OpenGL renderer's draw operations: each turns its shape or picture into
// triangles and queues them; nothing is drawn before a flush.
#include <algorithm>
#include <cmath>
#include <utility>

#include "Utils/maths.h"
#include "core/opengl/render_gl.h"

using GLGeometry::clamp16;
using GLGeometry::roundAway;

// Sets the plane that m_render_planes.next() takes depths from, so it has to come before the draws
// meant for that plane. The queues are told on every call, even when the plane is the one already
// set.
void RenderGL::setDrawPlane(uint8_t plane)
{
    m_render_planes.set_plane(plane);
    m_queues.planeChanged();
}

// Builds the key a draw is queued under. The program is read at once and must not be null; the
// picture is null for plain shapes.
DrawContext_t RenderGL::contextFor(GLProgramObject* program, StdPicture* picture)
{
    // new draws start from the final uniform values, not a step a flush went back to
    if (program->steps_activated())
        program->m_clear_uniform_steps();
    // The step is stored so that prepareProgram() can bring back these uniform values at the
    // flush, even if the program's uniforms have moved on by then.
    return DrawContext_t{program, program->get_uniform_step(), picture};
}

// Picks the list that takes a draw's vertices. Opaque draws need no sorting, as the depth test
// settles what is in front; the rest are filed by depth, since blending depends on what is already
// in the frame.
VertexList& RenderGL::listFor(const DrawContext_t& context, bool opaque, int16_t depth)
{
    // Without this flag flushDrawQueues() returns at once and the vertices would stay queued.
    m_drawQueued = true;
    if (opaque)
        return m_queues.unordered(context);

    // Masked pictures of the standard program get a case of their own because the flush may draw
    // them with m_bitmask_program instead. They unify unless logic operations draw them and the
    // standard program does not read the frame; for other draws the program's read_buffer flag
    // alone decides.
    const bool hasMask = context.texture && context.texture->d.maskTextureId;
    bool unify;
    if (context.program == &m_standard_program && hasMask)
        unify = !(m_use_logicop && !(m_standard_program.get_flags() & GLProgramObject::read_buffer));
    else
        unify = context.program && (context.program->get_flags() & GLProgramObject::read_buffer);
    return m_queues.ordered(context, depth, hasMask, unify);
}

// Appends an upright rectangle as two triangles. cutCoveredFills() relies on this layout: six
// vertices per fill, the first at the left top corner and the last at the right bottom one. Change
// the order here and the cutting must change with it.
void RenderGL::addVertices(VertexList& list, const RectI& r, const RectF& t, int16_t depth, QzColor tint)
{
    const int16_t l = clamp16(r.l), tp = clamp16(r.t), rt = clamp16(r.r), b = clamp16(r.b);
    auto v = [&](int16_t x, int16_t y, float u, float w) {
        list.vertices.push_back({x, y, depth, tint, {0, 0}, u, w});
    };
    // For a rectangle from (10,20) to (30,40) the vertices are (10,20) (10,40) (30,20), then
    // (10,40) (30,20) (30,40); the two triangles share the diagonal.
    v(l, tp, t.l, t.t);
    v(l, b, t.l, t.b);
    v(rt, tp, t.r, t.t);
    v(l, b, t.l, t.b);
    v(rt, tp, t.r, t.t);
    v(rt, b, t.r, t.b);
}

// Same vertex order as the upright version, but with four free corners. Each texture corner stays
// tied to its own corner of the quad, so the picture turns along with it.
void RenderGL::addVertices(VertexList& list, const QuadI& q, const RectF& t, int16_t depth, QzColor tint)
{
    auto v = [&](const QuadI::Pt& p, float u, float w) {
        list.vertices.push_back({clamp16(p.x), clamp16(p.y), depth, tint, {0, 0}, u, w});
    };
    v(q.tl, t.l, t.t);
    v(q.bl, t.l, t.b);
    v(q.tr, t.r, t.t);
    v(q.bl, t.l, t.b);
    v(q.tr, t.r, t.t);
    v(q.br, t.r, t.b);
}

// Common path of the shapes that fit one rectangle: test the range, take a depth, choose the list,
// append six vertices and note the cover. Coordinates are 64-bit so that callers can add int
// positions and sizes without overflow.
void RenderGL::addShapeRect(int64_t x, int64_t y, int64_t w, int64_t h, QzColor color,
                            GLProgramObject* program, const RectF& tex)
{
    const RectI r{x, y, x + w, y + h};
    if (QuadI(r).outside16())
        return;
    // Taken after the range test, so a shape that is dropped uses up no depth.
    const int16_t depth = m_render_planes.next();
    // Without a depth buffer nothing would sort out the unordered lists, so even a solid colour
    // then goes to the ordered ones.
    const bool opaque = m_use_depth_buffer && color.a == 255;
    VertexList& list = listFor(contextFor(program, nullptr), opaque, depth);
    // An index rather than a pointer, since the vector may move its storage as it grows. It must
    // be read before the vertices are added.
    const size_t first = list.vertices.size();
    addVertices(list, r, tex, depth, color);
    if (opaque && program == &m_program_rect_filled && tracksCover())
    {
        // The fill is noted both as something to cut and as a cover for others. It cannot cut
        // itself, because cutCoveredFills() uses only covers with a greater depth.
        noteFill(list, first, r, depth);
        noteCover(r, depth);
    }
}

void RenderGL::renderRect(int x, int y, int w, int h, QzColor color, bool filled)
{
    // an empty or inverted rectangle covers nothing, as on the SDL renderer
    if (w <= 0 || h <= 0)
        return;

    if (m_use_shaders)
    {
        GLProgramObject* program = filled ? &m_program_rect_filled : &m_program_rect_unfilled;
        const float fw = static_cast<float>(w), fh = static_cast<float>(h);
        // The texture range reaches two pixels' worth past 0 to 1 on both sides. For w = 100 and h
        // = 50 it runs from -0.02 to 1.02 across and from -0.04 to 1.04 down.
        addShapeRect(x, y, w, h, color, program,
                     RectF(-2.0f / fw, -2.0f / fh, (fw + 2.0f) / fw, (fh + 2.0f) / fh));
        return;
    }

    const RectF none(0, 0, 0, 0);
    if (filled)
    {
        addShapeRect(x, y, w, h, color, &m_program_rect_filled, none);
        return;
    }
    // Without shaders the outline is four filled bars, two pixels thick and laid inside the
    // rectangle. With x = 10 and w = 100 the right bar runs from 108 to 110. Each bar takes a
    // depth of its own.
    addShapeRect(x, y, 2, h, color, &m_program_rect_filled, none);
    addShapeRect(int64_t(x) + w - 2, y, 2, h, color, &m_program_rect_filled, none);
    addShapeRect(x, y, w, 2, color, &m_program_rect_filled, none);
    addShapeRect(x, int64_t(y) + h - 2, w, 2, color, &m_program_rect_filled, none);
}

// The right and bottom edges are exclusive: left 10 and right 30 give a width of 20. If right is
// not greater than left, renderRect() draws nothing.
void RenderGL::renderRectBR(int left, int top, int right, int bottom, QzColor color)
{
    renderRect(left, top, right - left, bottom - top, color, true);
}

// With shaders this is one square whose program shapes the circle; without them it is a fan of
// twenty triangles. The last parameter is ignored.
void RenderGL::renderCircle(int cx, int cy, int radius, QzColor color, bool)
{
    if (radius < 1)
        return;

    if (m_use_shaders)
    {
        // The square spans the diameter, so cx = 100 and radius = 10 give 90 to 110, with texture
        // coordinates 0 to 1 across it. The casts come before the arithmetic to keep it out of int
        // range limits.
        addShapeRect(int64_t(cx) - radius, int64_t(cy) - radius, int64_t(radius) * 2, int64_t(radius) * 2,
                     color, &m_program_circle, RectF(0, 0, 1, 1));
        return;
    }

    const RectI bounds{int64_t(cx) - radius, int64_t(cy) - radius, int64_t(cx) + radius,
                       int64_t(cy) + radius};
    if (QuadI(bounds).outside16())
        return;
    const int16_t depth = m_render_planes.next();
    const bool opaque = m_use_depth_buffer && color.a == 255;
    VertexList& list = listFor(contextFor(&m_program_circle, nullptr), opaque, depth);

    // Point i of the rim, in steps of 18 degrees; i = 5 is at 90 degrees, which is below the
    // centre as y grows downwards.
    auto point = [&](int i)
    {
        const float a = static_cast<float>(i) * 2.0f * static_cast<float>(M_PI) / 20.0f;
        return QuadI::Pt{cx + roundAway(std::cos(a) * static_cast<float>(radius)),
                         cy + roundAway(std::sin(a) * static_cast<float>(radius))};
    };
    auto v = [&](const QuadI::Pt& p) {
        list.vertices.push_back({clamp16(p.x), clamp16(p.y), depth, color, {0, 0}, 0, 0});
    };
    // Every step adds the triangle between two neighbouring rim points and the centre, 60 vertices
    // in all, sharing one depth.
    for (int i = 1; i <= 20; i++)
    {
        v(point(i - 1));
        v(point(i));
        v(QuadI::Pt{cx, cy});
    }
}

// Paints the square around the circle but not the circle itself. Without shaders the area is a
// ring of 32 four-sided pieces between the rim and the square's edge.
void RenderGL::renderCircleHole(int cx, int cy, int radius, QzColor color)
{
    if (radius < 1)
        return;

    if (m_use_shaders)
    {
        addShapeRect(int64_t(cx) - radius, int64_t(cy) - radius, int64_t(radius) * 2, int64_t(radius) * 2,
                     color, &m_program_circle_hole, RectF(0, 0, 1, 1));
        return;
    }

    const RectI bounds{int64_t(cx) - radius, int64_t(cy) - radius, int64_t(cx) + radius,
                       int64_t(cy) + radius};
    if (QuadI(bounds).outside16())
        return;
    const int16_t depth = m_render_planes.next();
    const bool opaque = m_use_depth_buffer && color.a == 255;
    VertexList& list = listFor(contextFor(&m_program_circle_hole, nullptr), opaque, depth);

    // the square's edge point in direction theta, and the circle's
    auto at = [&](double theta, double reach) {
        return QuadI::Pt{cx + roundAway(std::cos(theta) * reach), cy + roundAway(std::sin(theta) * reach)};
    };
    auto v = [&](const QuadI::Pt& p) {
        list.vertices.push_back({clamp16(p.x), clamp16(p.y), depth, color, {0, 0}, 0, 0});
    };
    const double r = radius;
    for (int i = 0; i < 32; i++)
    {
        // Steps of 11.25 degrees, so the square's corners at 45, 135, 225 and 315 degrees fall on
        // step ends. A count that is not a multiple of 8 would cut the corners off.
        const double t0 = i * 2.0 * M_PI / 32.0, t1 = (i + 1) * 2.0 * M_PI / 32.0;
        // Distance from the centre to the square's edge in direction t. The sum below is twice the
        // larger of |cos t| and |sin t|, so the result is r at 0 degrees and about 1.414 r at 45.
        auto square = [&](double t)
        { return 2.0 * r / (std::fabs(std::cos(t) - std::sin(t)) + std::fabs(std::cos(t) + std::sin(t))); };
        const QuadI::Pt p0 = at(t0, r), p1 = at(t1, r), q0 = at(t0, square(t0)), q1 = at(t1, square(t1));
        v(p0);
        v(q0);
        v(p1);
        v(q0);
        v(p1);
        v(q1);
    }
}

// Every public picture draw calls this first and gives up when it returns false. A lazily loaded
// picture gets its texture here, on its first draw.
bool RenderGL::preparePicture(StdPicture& tx)
{
    if (!tx.inited)
        return false;
    if (!tx.hasTexture() && tx.l.lazyLoaded)
        lazyLoad(tx);
    // Tested after the load, which may have left the picture without a texture.
    return tx.d.textureId != 0;
}

// Common end of the picture draws. The source is in picture pixels, and rotated is null for an
// upright draw, which is what allows the row skipping and the cover notes below.
void RenderGL::queuePicture(StdPicture& tx, const RectI& dst, const QuadI* rotated, const RectF& src,
                            unsigned flip, QzColor color)
{
    const QuadI quad = rotated ? *rotated : QuadI(dst);
    if (quad.outside16())
        return;

    RectF t(src.l * tx.d.wScale, src.t * tx.d.hScale, src.r * tx.d.wScale, src.b * tx.d.hScale);
    // Mirroring swaps texture edges and leaves the destination alone. Bit 1 swaps left and right,
    // bit 2 top and bottom, and both may be set together.
    if (flip & 1)
        std::swap(t.l, t.r);
    if (flip & 2)
        std::swap(t.t, t.b);

    GLProgramObject* program = tx.d.shaderProgram ? tx.d.shaderProgram.get() : &m_standard_program;
    const int16_t depth = m_render_planes.next();
    // A picture with its own program is not queued as opaque, whatever its texture holds, because
    // that program decides what gets painted.
    const bool opaque = m_use_depth_buffer && tx.d.depthTestable && color.a == 255 && !tx.d.shaderProgram;
    VertexList& list = listFor(contextFor(program, &tx), opaque, depth);

    // An upright 1:1 draw of the standard program leaves out its empty rows:
    // the program discards their texels anyway, so the pixels are the same
    // and the rasteriser (on the processor, the whole cost) skips them.
    const bool banded = !XRender::g_plainDrawing && !rotated && !flip && !tx.d.shaderProgram &&
                        !tx.d.maskTextureId && !tx.l.lightInfo && !tx.d.alphaBands.empty() &&
                        dst.r - dst.l == src.r - src.l && dst.b - dst.t == src.b - src.t && src.t >= 0 &&
                        src.b <= tx.h;
    if (banded)
    {
        // Bands count whole rows, so a source edge such as 3.5 fails the test below and the
        // picture is drawn as one quad.
        const int top = static_cast<int>(src.t), bottom = static_cast<int>(src.b);
        if (top == src.t && bottom == src.b)
        {
            for (const AlphaBand_t& band : tx.d.alphaBands)
            {
                // The part of the band inside the source rows. With rows 10 to 50 and a band of 20
                // rows from 40, it is 40 to 50, drawn 30 to 40 pixels below the destination's top.
                const int from = std::max(top, band.top), to = std::min(bottom, band.top + band.rows);
                if (from >= to || band.kind == AlphaBand_t::Empty)
                    continue;
                const RectI part{dst.l, dst.t + (from - top), dst.r, dst.t + (to - top)};
                const RectF partT(t.l, static_cast<float>(from) * tx.d.hScale, t.r,
                                  static_cast<float>(to) * tx.d.hScale);
                addVertices(list, QuadI(part), partT, depth, color);
                // Only bands that are opaque throughout may hide a fill; a mixed band lets it show
                // through.
                if (opaque && band.kind == AlphaBand_t::Opaque && tracksCover())
                    noteCover(part, depth);
            }
            return;
        }
    }

    addVertices(list, quad, t, depth, color);
    // an opaque picture drawn upright replaces all it covers, at any size
    if (opaque && !rotated && tx.d.opaque && !tx.d.maskTextureId && tracksCover())
        noteCover(dst, depth);
    // The banded path above returns early but excludes pictures with lightInfo, so no lights are
    // lost there.
    if (tx.l.lightInfo)
        addPictureLights(tx, quad, src, flip, depth);
}

namespace
{
//! The clipped length of a draw that starts `at` and may not reach past `size`.
int clipTo(int at, int len, int size)
{
    if (int64_t(at) + len <= size)
        return len;
    // With size 100, a start of 90 and length 20 give 10, and a start of 120 gives 0 instead of a
    // negative length.
    return std::max(size - at, 0);
}

//! The destination turned about its centre (given relative to its top-left corner, or its middle).
QuadI rotatedQuad(int64_t x, int64_t y, int64_t w, int64_t h, double angle, const FPoint_t* center)
{
    const int64_t cx = center ? static_cast<int64_t>(center->x) : w / 2;
    const int64_t cy = center ? static_cast<int64_t>(center->y) : h / 2;
    // The quad is laid out around the pivot at (0,0), turned, then moved into place. A 40 by 20
    // picture at x = 100 without a given centre spans -20 to 20 and is then shifted by 120.
    QuadI q(RectI{-cx, -cy, w - cx, h - cy});
    q.rotate(angle);
    q += QuadI::Pt{x + cx, y + cy};
    return q;
}
} // namespace

// Clipping shortens the source but not the destination, so a source reaching past the picture is
// stretched over the full destination size.
void RenderGL::renderTextureScaleEx(double xDst, double yDst, double wDst, double hDst, StdPicture& tx,
                                    int xSrc, int ySrc, int wSrc, int hSrc, double rotateAngle,
                                    FPoint_t* center, unsigned int flip, QzColor color)
{
    if (!preparePicture(tx))
        return;

    const int64_t x = Maths::iRound(xDst), y = Maths::iRound(yDst);
    const int64_t w = Maths::iRound(wDst), h = Maths::iRound(hDst);
    const int sw = clipTo(xSrc, wSrc, tx.w), sh = clipTo(ySrc, hSrc, tx.h);
    const RectI dst{x, y, x + w, y + h};
    const RectF src(static_cast<float>(xSrc), static_cast<float>(ySrc), static_cast<float>(xSrc + sw),
                    static_cast<float>(ySrc + sh));

    if (rotateAngle != 0.0)
    {
        const QuadI q = rotatedQuad(x, y, w, h, rotateAngle, center);
        queuePicture(tx, dst, &q, src, flip, color);
    }
    else
        queuePicture(tx, dst, nullptr, src, flip, color);
}

void RenderGL::renderTextureScale(double xDst, double yDst, double wDst, double hDst, StdPicture& tx,
                                  QzColor color)
{
    if (!preparePicture(tx))
        return;
    // The edges are truncated here, not rounded: xDst 10.6 with wDst 20.6 gives 10 to 31.
    const RectI dst{static_cast<int64_t>(xDst), static_cast<int64_t>(yDst), static_cast<int64_t>(xDst + wDst),
                    static_cast<int64_t>(yDst + hDst)};
    queuePicture(tx, dst, nullptr, RectF(0, 0, static_cast<float>(tx.w), static_cast<float>(tx.h)), 0, color);
}

void RenderGL::renderTexture(double xDst, double yDst, double wDst, double hDst, StdPicture& tx, int xSrc,
                             int ySrc, QzColor color)
{
    if (!preparePicture(tx))
        return;

    const int64_t x = Maths::iRound(xDst), y = Maths::iRound(yDst);
    // The clipped size serves both source and destination, so the picture is cut off rather than
    // scaled. With xSrc 48, wDst 32 and a picture 64 wide, 16 pixels are drawn.
    const int w = clipTo(xSrc, Maths::iRound(wDst), tx.w), h = clipTo(ySrc, Maths::iRound(hDst), tx.h);
    const RectI dst{x, y, x + w, y + h};
    queuePicture(tx, dst, nullptr,
                 RectF(static_cast<float>(xSrc), static_cast<float>(ySrc), static_cast<float>(xSrc + w),
                       static_cast<float>(ySrc + h)),
                 0, color);
}

// Clips like renderTexture(), then turns the result. Without a given centre the pivot is the
// middle of the clipped size, not of the requested one.
void RenderGL::renderTextureFL(double xDst, double yDst, double wDst, double hDst, StdPicture& tx, int xSrc,
                               int ySrc, double rotateAngle, FPoint_t* center, unsigned int flip,
                               QzColor color)
{
    if (!preparePicture(tx))
        return;

    const int64_t x = Maths::iRound(xDst), y = Maths::iRound(yDst);
    const int w = clipTo(xSrc, Maths::iRound(wDst), tx.w), h = clipTo(ySrc, Maths::iRound(hDst), tx.h);
    const RectI dst{x, y, x + w, y + h};
    const RectF src(static_cast<float>(xSrc), static_cast<float>(ySrc), static_cast<float>(xSrc + w),
                    static_cast<float>(ySrc + h));

    if (rotateAngle != 0.0)
    {
        const QuadI q = rotatedQuad(x, y, w, h, rotateAngle, center);
        queuePicture(tx, dst, &q, src, flip, color);
    }
    else
        queuePicture(tx, dst, nullptr, src, flip, color);
}

void RenderGL::renderTexture(float xDst, float yDst, StdPicture& tx, QzColor color)
{
    if (!preparePicture(tx))
        return;
    const RectI dst{static_cast<int64_t>(xDst), static_cast<int64_t>(yDst), static_cast<int64_t>(xDst + tx.w),
                    static_cast<int64_t>(yDst + tx.h)};
    queuePicture(tx, dst, nullptr, RectF(0, 0, static_cast<float>(tx.w), static_cast<float>(tx.h)), 0, color);
}
