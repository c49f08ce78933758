/*
 * Frees pictures' textures and works out which parts of an image can be skipped or copied instead
 * of blended. findAlphaBands sorts rows by their alpha and has alphaBandsOfRows group them.
 * findAlphaPieces then takes those bands, with the same pixels, and cuts the mixed ones into
 * rectangles. Each band refers to its rectangles by index into the returned list, so the two must
 * be kept together. Wherever splitting would not pay, the result falls back to blending.
 */
#include "core/picture.h"

#include <algorithm>

#include "core/render.h"

GLObjectDeleters_t g_glObjectDeleters;

const unsigned char blank_gif[43] = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80,
                                     0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x21, 0xF9, 0x04,
                                     0x01, 0x00, 0x00, 0x00, 0x00, 0x2C, 0x00, 0x00, 0x00, 0x00, 0x01,
                                     0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3B};

static void releaseTexture(StdPicture& p)
{
    // Only the renderer that made a texture can free it; without one the
    // handle is dropped (the renderer is gone and took its textures along).
    if (p.d.hasTexture())
    {
        if (g_render)
            g_render->unloadTexture(p);
        else
            p.d = StdPictureData();
    }
}

StdPicture::~StdPicture()
{
    // Runs before the members are destroyed, so the renderer still gets a complete picture to
    // unload.
    releaseTexture(*this);
}

void StdPicture::reset()
{
    // The texture goes first, while the load part is still in place for the renderer.
    releaseTexture(*this);
    static_cast<StdPicture_Sub&>(*this) = StdPicture_Sub();
}

std::vector<AlphaBand_t> alphaBandsOfRows(const std::vector<AlphaBand_t::Kind>& rowKinds)
{
    std::vector<AlphaBand_t> bands;
    auto append = [&](int32_t top, int32_t rows, AlphaBand_t::Kind kind)
    {
        // Extends the last band when the kind matches, so a short run turned Mixed joins its mixed
        // neighbours. Ten empty, two opaque and five mixed rows give an Empty band of 10 and a
        // Mixed band of 7.
        if (!bands.empty() && bands.back().kind == kind)
            bands.back().rows += rows;
        else
            bands.push_back({top, rows, kind});
    };

    // runs of one kind; a short run of empty or opaque rows is blended along
    const size_t height = rowKinds.size();
    size_t y = 0;
    while (y < height)
    {
        const AlphaBand_t::Kind kind = rowKinds[y];
        size_t end = y + 1;
        while (end < height && rowKinds[end] == kind)
            end++;
        const int32_t rows = static_cast<int32_t>(end - y);
        append(static_cast<int32_t>(y), rows,
               (kind != AlphaBand_t::Mixed && rows < c_minAlphaBandRows) ? AlphaBand_t::Mixed : kind);
        y = end;
    }

    // A lone Empty band is kept, since it tells the caller that there is nothing to draw.
    if (bands.size() == 1 && bands[0].kind != AlphaBand_t::Empty)
        bands.clear();
    return bands;
}

std::vector<AlphaBand_t> findAlphaBands(const uint8_t* pixels, uint32_t width, uint32_t height,
                                        uint32_t pitch)
{
    if (!pixels || width == 0 || height == 0)
        return {};

    std::vector<AlphaBand_t::Kind> kinds(height);
    for (uint32_t y = 0; y < height; y++)
    {
        // Points at the row's first alpha byte; pitch is in bytes. The widening keeps the offset
        // of a large image from overflowing 32 bits.
        const uint8_t* a = pixels + static_cast<size_t>(y) * pitch + 3;
        const uint8_t first = a[0];
        AlphaBand_t::Kind kind = first == 0 ? AlphaBand_t::Empty : AlphaBand_t::Opaque;
        if (first != 0 && first != 255)
            kind = AlphaBand_t::Mixed;
        // A row is uniform only if each alpha equals the first, so the scan stops at the first
        // difference.
        for (uint32_t x = 1; x < width && kind != AlphaBand_t::Mixed; x++)
        {
            if (a[4 * x] != first)
                kind = AlphaBand_t::Mixed;
        }
        kinds[y] = kind;
    }
    return alphaBandsOfRows(kinds);
}

namespace
{
// What drawing a strip costs, in texels blended: a texel copied costs a
// tenth of one, a draw call as much as this many.
constexpr int64_t c_pieceDrawTexels = 32;

enum PieceClass : uint8_t
{
    c_clear,
    c_solid,
    c_blend,
};

// Columns x0 up to but not including x1, all of one PieceClass.
struct PieceRun
{
    int32_t x0, x1;
    uint8_t cls;
};

// The runs of one strip's column classes; runs too small to be worth a draw
// of their own are blended with their neighbours.
void stripRuns(const uint8_t* cls, int32_t width, int32_t rows, std::vector<PieceRun>& out)
{
    out.clear();
    int32_t x = 0;
    while (x < width)
    {
        uint8_t c = cls[x];
        int32_t end = x + 1;
        while (end < width && cls[end] == c)
            end++;
        // The area counts, not the width: in a strip of 4 rows, 15 clear columns are 60 texels and
        // get blended, while 16 make 64 and stay a run.
        if (c != c_blend && int64_t(end - x) * rows < c_minAlphaPieceTexels)
            c = c_blend;
        if (!out.empty() && out.back().cls == c)
            out.back().x1 = end;
        else
            out.push_back({x, end, c});
        x = end;
    }
}

// Clear runs cost nothing, as they are not drawn. A solid run of 100 x 8 costs 800 / 10 + 32 =
// 112, against 832 when blended.
int64_t stripCost(const std::vector<PieceRun>& runs, int32_t rows)
{
    int64_t cost = 0;
    for (const PieceRun& r : runs)
    {
        const int64_t area = int64_t(r.x1 - r.x0) * rows;
        if (r.cls == c_solid)
            cost += area / 10 + c_pieceDrawTexels;
        else if (r.cls == c_blend)
            cost += area + c_pieceDrawTexels;
    }
    return cost;
}
} // namespace

// For each mixed band, tries strip heights of 1, 2, 4 and so on until one strip covers the band,
// and keeps the cheapest. Low strips follow the shape closely but need more draws; high ones need
// fewer but blend more.
std::vector<AlphaPiece_t> findAlphaPieces(const uint8_t* pixels, uint32_t width, uint32_t height,
                                          uint32_t pitch, std::vector<AlphaBand_t>& bands)
{
    std::vector<AlphaPiece_t> pieces;
    // Columns are counted in int32_t below, so a wider image is refused.
    if (!pixels || width == 0 || height == 0 || width > INT32_MAX)
        return pieces;
    const int32_t W = static_cast<int32_t>(width);
    std::vector<uint8_t> cls, next, bestCls;
    std::vector<PieceRun> runs;
    for (AlphaBand_t& band : bands)
    {
        // No pieces means blended whole, which is what a band skipped further down must say.
        band.firstPiece = band.pieces = 0;
        if (band.kind != AlphaBand_t::Mixed || band.rows <= 0 || band.top < 0 ||
            int64_t(band.top) + band.rows > int64_t(height))
            continue;
        const int32_t rows = band.rows;

        // strips of one row: the texels' own classes
        cls.resize(static_cast<size_t>(rows) * width);
        for (int32_t y = 0; y < rows; y++)
        {
            const uint8_t* a = pixels + static_cast<size_t>(band.top + y) * pitch + 3;
            uint8_t* c = cls.data() + static_cast<size_t>(y) * width;
            for (int32_t x = 0; x < W; x++)
                c[x] = static_cast<uint8_t>(a[4 * x] == 0 ? c_clear : a[4 * x] == 255 ? c_solid : c_blend);
        }

        // strips twice as high each round, from pairs of the last
        const int64_t whole = int64_t(rows) * W + c_pieceDrawTexels;
        // Starts from the cost of blending the band whole; best stays 0 if no strip height beats
        // it.
        int64_t bestCost = whole;
        int32_t best = 0;
        int32_t strip = 1, strips = rows;
        for (;;)
        {
            int64_t cost = 0;
            // Gives up on a height once it costs as much as the best so far.
            for (int32_t s = 0; s < strips && cost < bestCost; s++)
            {
                // The last strip may be lower: 10 rows in strips of 4 give 4, 4 and 2.
                const int32_t h = std::min(strip, rows - s * strip);
                stripRuns(cls.data() + static_cast<size_t>(s) * width, W, h, runs);
                cost += stripCost(runs, h);
            }
            if (cost < bestCost)
            {
                bestCost = cost;
                best = strip;
                // A copy, because cls is replaced by the merged classes for the next round.
                bestCls.assign(cls.begin(), cls.begin() + static_cast<std::ptrdiff_t>(strips) * W);
            }
            if (strips == 1)
                break;
            // Rounded up: 5 strips make 3, the last one carried over alone.
            const int32_t pairs = (strips + 1) / 2;
            next.resize(static_cast<size_t>(pairs) * width);
            for (int32_t s = 0; s < pairs; s++)
            {
                const uint8_t* a = cls.data() + static_cast<size_t>(2 * s) * width;
                uint8_t* o = next.data() + static_cast<size_t>(s) * width;
                if (2 * s + 1 < strips)
                {
                    const uint8_t* b = a + width;
                    // A column stays clear or solid only if it is so in both strips.
                    for (int32_t x = 0; x < W; x++)
                        o[x] = a[x] == b[x] ? a[x] : static_cast<uint8_t>(c_blend);
                }
                else
                    std::copy(a, a + W, o);
            }
            cls.swap(next);
            strips = pairs;
            strip *= 2;
        }
        // a fifth less at least, or the band is blended whole as before
        if (best == 0 || bestCost * 5 > whole * 4)
            continue;

        band.firstPiece = static_cast<uint32_t>(pieces.size());
        const int32_t bestStrips = (rows + best - 1) / best;
        for (int32_t s = 0; s < bestStrips; s++)
        {
            const int32_t h = std::min(best, rows - s * best);
            stripRuns(bestCls.data() + static_cast<size_t>(s) * width, W, h, runs);
            for (const PieceRun& r : runs)
            {
                if (r.cls == c_clear)
                    continue;
                AlphaPiece_t p;
                p.x = r.x0;
                p.y = band.top + s * best;
                p.w = r.x1 - r.x0;
                p.h = h;
                p.kind = r.cls == c_solid ? AlphaBand_t::Opaque : AlphaBand_t::Mixed;
                pieces.push_back(p);
            }
        }
        band.pieces = static_cast<uint32_t>(pieces.size()) - band.firstPiece;
        if (pieces.size() > c_maxAlphaPieces)
            break;
    }
    // The limit holds for the whole picture: once it is passed, earlier bands lose their pieces
    // too, as their indices would point into an emptied list.
    if (pieces.size() > c_maxAlphaPieces)
    {
        for (AlphaBand_t& band : bands)
            band.firstPiece = band.pieces = 0;
        pieces.clear();
    }
    return pieces;
}
