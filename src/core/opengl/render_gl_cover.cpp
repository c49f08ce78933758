// Fills that later opaque drawing covers: the OpenGL renderer leaves out the
// parts of an opaque fill that an opaque draw with a greater depth of the
// same flush paints over. Both go through the opaque batches, so the depth
// test lets the later draw win there whatever the order; what the fill
// would have painted is never seen and no later draw can pass where it is
// missing, since the cover's depth stands there instead.
#include <algorithm>

#include "core/opengl/render_gl.h"

namespace
{
// Fills smaller than this are not worth looking for cover.
constexpr int64_t c_coverMinArea = 1024;
// Fills looked at per flush, the pieces a fill may be cut into, covers kept per flush.
constexpr size_t c_coverMaxFills = 32;
constexpr size_t c_coverMaxPieces = 16;
constexpr size_t c_coverMaxCovers = 4096;

CoverRect coverOf(const RectI& r)
{
    using GLGeometry::clamp16;
    return CoverRect{clamp16(r.l), clamp16(r.t), clamp16(r.r), clamp16(r.b)};
}
} // namespace

bool RenderGL::tracksCover() const
{
    // the opaque batches with the depth test, into the game buffer at its own scale
    return !XRender::g_plainDrawing && m_use_depth_buffer && !m_window_target && m_has_fbo &&
           m_buffer_fb[BUFFER_GAME] && m_render_scale_factor == 1.0f;
}

void RenderGL::noteCover(const RectI& r, int16_t depth)
{
    const CoverRect c = coverOf(r);
    if (!c.empty() && m_covers.size() < c_coverMaxCovers)
        m_covers.push_back(Cover{c, depth});
}

void RenderGL::noteFill(VertexList& list, size_t first, const RectI& r, int16_t depth)
{
    const CoverRect c = coverOf(r);
    if (c.area() >= c_coverMinArea && m_coverFills.size() < c_coverMaxFills)
        m_coverFills.push_back(CoverFill{&list, first, c, depth});
}

void RenderGL::forgetCover()
{
    m_coverFills.clear();
    m_covers.clear();
}

void RenderGL::cutCoveredFills()
{
    if (m_coverFills.empty() || XRender::g_plainDrawing)
    {
        forgetCover();
        return;
    }

    // a program that reads the frame, its depth or a pass before would see the fill
    constexpr int32_t reads = GLProgramObject::read_buffer | GLProgramObject::multipass |
                              GLProgramObject::read_depth | GLProgramObject::read_light;
    for (const auto& entry : m_queues.orderedQueue())
    {
        if (!entry.second.vertices.empty() && (entry.first.context.program->get_flags() & reads))
        {
            forgetCover();
            return;
        }
    }

    // what is left of each fill, in the order of the fills
    std::vector<std::vector<CoverRect>> left(m_coverFills.size());
    bool anyCut = false;
    for (size_t i = 0; i < m_coverFills.size(); i++)
    {
        const CoverFill& f = m_coverFills[i];
        std::vector<CoverRect>& pieces = left[i];
        pieces.assign(1, f.rect);
        bool fits = true;
        for (const Cover& c : m_covers)
        {
            if (c.depth > f.depth && !(fits = coverSubtract(pieces, c.rect, c_coverMaxPieces)))
                break;
            if (pieces.empty())
                break;
        }
        int64_t kept = 0;
        for (const CoverRect& p : pieces)
            kept += p.area();
        if (!fits || kept == f.rect.area())
        {
            pieces.assign(1, f.rect);
            continue;
        }
        anyCut = true;
        if (pieces.empty())
            m_statFillsLeftOut++;
        else
            m_statFillsCut++;
    }
    if (!anyCut)
    {
        forgetCover();
        return;
    }

    // each list with cut fills is built anew in its order, a fill's six
    // vertices giving way to the quads of its pieces
    std::vector<size_t> order(m_coverFills.size());
    for (size_t i = 0; i < order.size(); i++)
        order[i] = i;
    std::sort(order.begin(), order.end(),
              [this](size_t a, size_t b)
              {
                  const CoverFill &fa = m_coverFills[a], &fb = m_coverFills[b];
                  return fa.list != fb.list ? fa.list < fb.list : fa.first < fb.first;
              });
    std::vector<Vertex_t> rebuilt;
    for (size_t k = 0; k < order.size();)
    {
        VertexList& list = *m_coverFills[order[k]].list;
        rebuilt.clear();
        size_t copied = 0;
        for (; k < order.size() && m_coverFills[order[k]].list == &list; k++)
        {
            const CoverFill& f = m_coverFills[order[k]];
            const std::vector<CoverRect>& pieces = left[order[k]];
            if (pieces.size() == 1 && pieces[0] == f.rect)
                continue;
            rebuilt.insert(rebuilt.end(), list.vertices.begin() + static_cast<std::ptrdiff_t>(copied),
                           list.vertices.begin() + static_cast<std::ptrdiff_t>(f.first));
            // the six vertices: (l,t) (l,b) (r,t) (l,b) (r,t) (r,b)
            const Vertex_t* v = list.vertices.data() + f.first;
            const float l = v[0].x, t = v[0].y, w = static_cast<float>(v[5].x - v[0].x),
                        h = static_cast<float>(v[5].y - v[0].y);
            auto at = [&](int32_t x, int32_t y)
            {
                Vertex_t p = v[0];
                p.x = static_cast<int16_t>(x);
                p.y = static_cast<int16_t>(y);
                // the texture coordinates where the piece's corner lay in the fill
                p.u = v[0].u + (static_cast<float>(x) - l) / w * (v[5].u - v[0].u);
                p.v = v[0].v + (static_cast<float>(y) - t) / h * (v[5].v - v[0].v);
                return p;
            };
            for (const CoverRect& p : pieces)
            {
                const Vertex_t quad[6] = {at(p.x0, p.y0), at(p.x0, p.y1), at(p.x1, p.y0),
                                          at(p.x0, p.y1), at(p.x1, p.y0), at(p.x1, p.y1)};
                rebuilt.insert(rebuilt.end(), quad, quad + 6);
            }
            copied = f.first + 6;
        }
        if (copied == 0)
            continue;
        rebuilt.insert(rebuilt.end(), list.vertices.begin() + static_cast<std::ptrdiff_t>(copied),
                       list.vertices.end());
        list.vertices.swap(rebuilt);
    }
    forgetCover();
}
