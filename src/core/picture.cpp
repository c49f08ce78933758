#include "core/picture.h"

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
    releaseTexture(*this);
}

void StdPicture::reset()
{
    releaseTexture(*this);
    static_cast<StdPicture_Sub&>(*this) = StdPicture_Sub();
}

std::vector<AlphaBand_t> alphaBandsOfRows(const std::vector<AlphaBand_t::Kind>& rowKinds)
{
    std::vector<AlphaBand_t> bands;
    auto append = [&](int32_t top, int32_t rows, AlphaBand_t::Kind kind)
    {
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
        const uint8_t* a = pixels + static_cast<size_t>(y) * pitch + 3;
        const uint8_t first = a[0];
        AlphaBand_t::Kind kind = first == 0 ? AlphaBand_t::Empty : AlphaBand_t::Opaque;
        if (first != 0 && first != 255)
            kind = AlphaBand_t::Mixed;
        for (uint32_t x = 1; x < width && kind != AlphaBand_t::Mixed; x++)
        {
            if (a[4 * x] != first)
                kind = AlphaBand_t::Mixed;
        }
        kinds[y] = kind;
    }
    return alphaBandsOfRows(kinds);
}
