// The SDL renderer's shortcuts (the target in the window's format, pictures
// in alpha bands, fills that later opaque drawing covers left out or cut)
// against its plain path: random frames of every kind of draw, drawn by two
// renderers side by side, give the same pixels. Also the two pure parts on
// their own: the alpha bands of a picture and the cover subtraction.
#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "config/config.h"
#include "config/config_update.h"
#include "core/render.h"
#include "core/render_cover.h"
#include "core/sdl/picture_convert.h"
#include "core/sdl/render_sdl.h"
#include "graphics/scene_gfx/frame_border.h"

namespace
{

// Pixels as 0xAARRGGBB, row by row; the alpha of row y, column x is `alpha(x, y)`.
std::vector<uint8_t> bytesOf(const std::vector<uint32_t>& argb)
{
    std::vector<uint8_t> b(argb.size() * 4);
    for (size_t i = 0; i < argb.size(); i++)
        for (int k = 0; k < 4; k++)
            b[i * 4 + static_cast<size_t>(k)] = static_cast<uint8_t>(argb[i] >> (8 * k));
    return b;
}

using Band = AlphaBand_t;

std::vector<Band> bandsOfRows(const std::vector<std::vector<uint8_t>>& rowAlphas)
{
    const uint32_t h = static_cast<uint32_t>(rowAlphas.size());
    const uint32_t w = h ? static_cast<uint32_t>(rowAlphas[0].size()) : 0;
    std::vector<uint32_t> px;
    for (const auto& row : rowAlphas)
        for (uint8_t a : row)
            px.push_back((uint32_t(a) << 24) | 0x123456u);
    const std::vector<uint8_t> b = bytesOf(px);
    return findAlphaBands(b.data(), w, h, w * 4);
}

std::vector<std::vector<uint8_t>> rows(std::initializer_list<std::pair<int, std::vector<uint8_t>>> runs)
{
    std::vector<std::vector<uint8_t>> out;
    for (const auto& r : runs)
        for (int i = 0; i < r.first; i++)
            out.push_back(r.second);
    return out;
}

} // namespace

TEST(AlphaBands, RowsAreGroupedByHowTheyLetTheBackgroundThrough)
{
    const std::vector<uint8_t> E{0, 0, 0}, O{255, 255, 255}, M{0, 255, 0}, P{255, 128, 255};
    const int k = c_minAlphaBandRows;
    struct Case
    {
        const char* name;
        std::vector<std::vector<uint8_t>> rows;
        std::vector<Band> bands;
    } cases[] = {
        {"all empty", rows({{5, E}}), {{0, 5, Band::Empty}}},
        {"too few rows for a band: drawn whole", rows({{1, E}}), {}},
        {"all opaque: drawn whole", rows({{6, O}}), {}},
        {"all mixed: drawn whole", rows({{6, M}}), {}},
        {"partial alpha is mixed",
         rows({{k, E}, {k, P}, {k, O}}),
         {{0, k, Band::Empty}, {k, k, Band::Mixed}, {2 * k, k, Band::Opaque}}},
        {"empty top, opaque bottom",
         rows({{k + 3, E}, {k, O}}),
         {{0, k + 3, Band::Empty}, {k + 3, k, Band::Opaque}}},
        {"short runs are blended with their neighbours",
         rows({{k, E}, {k - 1, O}, {2, M}, {k - 1, E}, {k, O}}),
         {{0, k, Band::Empty}, {k, 2 * k, Band::Mixed}, {3 * k, k, Band::Opaque}}},
        {"short run at the top and the bottom",
         rows({{1, O}, {k, E}, {1, E}, {1, O}}),
         {{0, 1, Band::Mixed}, {1, k + 1, Band::Empty}, {k + 2, 1, Band::Mixed}}},
        {"a short empty run between opaque ones",
         rows({{k, O}, {k - 1, E}, {k, O}}),
         {{0, k, Band::Opaque}, {k, k - 1, Band::Mixed}, {2 * k - 1, k, Band::Opaque}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::vector<Band> got = bandsOfRows(c.rows);
        ASSERT_EQ(got.size(), c.bands.size());
        for (size_t i = 0; i < got.size(); i++)
            EXPECT_TRUE(got[i] == c.bands[i])
                << "band " << i << ": " << got[i].top << "+" << got[i].rows << " kind " << int(got[i].kind);
    }

    // one column and one row; a padded pitch is skipped over
    EXPECT_TRUE(bandsOfRows(rows({{k, {0}}})).size() == 1);
    std::vector<uint8_t> padded(2 * 12, 0xEE);
    padded[3] = 255, padded[7] = 255; // row 0: two opaque pixels, then padding
    padded[12 + 3] = 0, padded[12 + 7] = 0;
    EXPECT_TRUE(findAlphaBands(padded.data(), 2, 2, 12).empty()) << "rows shorter than a band";
    EXPECT_TRUE(findAlphaBands(nullptr, 4, 4, 16).empty());
}

// Mixed bands in pieces: every texel that is not transparent lies in exactly
// one piece of its band, an opaque piece holds opaque texels only, and a
// band is split only where that spares most of its blending.
TEST(AlphaPieces, CoverWhatIsNotTransparentOnce)
{
    std::mt19937 rng(11);
    auto rnd = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    int pieced = 0;
    for (int round = 0; round < 300; round++)
    {
        SCOPED_TRACE("round " + std::to_string(round));
        const int w = rnd(1, 300), h = rnd(1, 120);
        // hills: each column empty above a height and opaque below it; blobs;
        // partial alpha at some edges
        std::vector<int> height(static_cast<size_t>(w));
        int at = rnd(0, h);
        for (int& v : height)
            v = at = std::max(0, std::min(h, at + rnd(-3, 3)));
        const int shape = rnd(0, 2);
        std::vector<uint8_t> px(static_cast<size_t>(w * h * 4), 0x40);
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++)
            {
                uint8_t a = y >= height[static_cast<size_t>(x)] ? 255 : 0;
                if (shape == 1 && (x / 9 + y / 7) % 3 == 0)
                    a = 0;
                if (shape == 2 && rnd(0, 40) == 0)
                    a = static_cast<uint8_t>(rnd(0, 255));
                if (y == height[static_cast<size_t>(x)] && x % 5 == 0)
                    a = 128;
                px[static_cast<size_t>((y * w + x) * 4 + 3)] = a;
            }
        std::vector<Band> bands = findAlphaBands(px.data(), uint32_t(w), uint32_t(h), uint32_t(w) * 4);
        if (bands.empty())
            bands.push_back({0, h, Band::Mixed});
        const std::vector<Band> before = bands;
        const std::vector<AlphaPiece_t> pieces =
            findAlphaPieces(px.data(), uint32_t(w), uint32_t(h), uint32_t(w) * 4, bands);
        ASSERT_EQ(bands.size(), before.size());
        uint32_t next = 0;
        for (size_t b = 0; b < bands.size(); b++)
        {
            const Band& band = bands[b];
            ASSERT_TRUE(band == before[b]);
            if (!band.pieces)
                continue;
            ASSERT_EQ(band.kind, Band::Mixed);
            ASSERT_EQ(band.firstPiece, next) << "the bands' pieces follow one another";
            next += band.pieces;
            ASSERT_LE(next, pieces.size());
            std::vector<int> covered(static_cast<size_t>(w * band.rows), 0);
            int64_t blended = 0;
            for (uint32_t i = band.firstPiece; i < next; i++)
            {
                const AlphaPiece_t& p = pieces[i];
                ASSERT_TRUE(p.w > 0 && p.h > 0 && p.x >= 0 && p.x + p.w <= w && p.y >= band.top &&
                            p.y + p.h <= band.top + band.rows)
                    << "piece " << i;
                if (p.kind == Band::Mixed)
                    blended += int64_t(p.w) * p.h;
                for (int y = p.y; y < p.y + p.h; y++)
                    for (int x = p.x; x < p.x + p.w; x++)
                    {
                        covered[static_cast<size_t>((y - band.top) * w + x)]++;
                        if (p.kind == Band::Opaque)
                        {
                            ASSERT_EQ(px[static_cast<size_t>((y * w + x) * 4 + 3)], 255) << x << "," << y;
                        }
                    }
            }
            for (int y = band.top; y < band.top + band.rows; y++)
                for (int x = 0; x < w; x++)
                {
                    const int n = covered[static_cast<size_t>((y - band.top) * w + x)];
                    ASSERT_LE(n, 1) << "pieces overlap at " << x << "," << y;
                    if (px[static_cast<size_t>((y * w + x) * 4 + 3)] != 0)
                    {
                        ASSERT_EQ(n, 1) << "left out at " << x << "," << y;
                    }
                }
            EXPECT_LT(blended, int64_t(w) * band.rows) << "blends the whole band";
            pieced++;
        }
        EXPECT_EQ(next, pieces.size());
    }
    EXPECT_GT(pieced, 50);

    // a band of one kind has no pieces; nor one without any gain (columns alike in pairs)
    std::vector<uint8_t> stripes(64 * 16 * 4, 0);
    for (size_t i = 0; i < 64 * 16; i++)
        stripes[i * 4 + 3] = (i % 64) % 2 ? 255 : 0;
    std::vector<Band> one{{0, 16, Band::Mixed}};
    EXPECT_TRUE(findAlphaPieces(stripes.data(), 64, 16, 64 * 4, one).empty());
    EXPECT_EQ(one[0].pieces, 0u);
    std::vector<Band> opaque{{0, 16, Band::Opaque}};
    EXPECT_TRUE(findAlphaPieces(stripes.data(), 64, 16, 64 * 4, opaque).empty());

    // Too many pieces: a checkerboard of opaque and transparent squares of 8
    // over 4096 columns and 270 rows gains only in strips of 8 rows, with
    // some 8,700 pieces; none are kept.
    const int bw = 4096, bh = 270;
    std::vector<uint8_t> squares(static_cast<size_t>(bw * bh * 4), 0);
    for (int y = 0; y < bh; y++)
        for (int x = 0; x < bw; x++)
            squares[static_cast<size_t>((y * bw + x) * 4 + 3)] = ((x % 16 < 8) == (y % 16 < 8)) ? 255 : 0;
    std::vector<Band> many{{0, bh, Band::Mixed}};
    EXPECT_TRUE(findAlphaPieces(squares.data(), bw, bh, bw * 4, many).empty());
    EXPECT_EQ(many[0].pieces, 0u);
    // the same squares over 256 columns stay within the cap
    std::vector<Band> fewer{{0, bh, Band::Mixed}};
    EXPECT_FALSE(findAlphaPieces(squares.data(), 256, bh, bw * 4, fewer).empty());
    EXPECT_GT(fewer[0].pieces, 0u);
}

// Decoded pictures reach a texture's byte order by moving bytes in place:
// the same bytes as the library's general conversion into every 32-bit
// format of the same channels (and the general way into others), for every
// pixel value (clear ones keep their colour), widths around the vector
// sizes, rows with padding, and pictures of other formats.
TEST(PictureFormat, CopiesGiveTheBytesOfTheGeneralConversion)
{
    std::mt19937 rng(5u);
    const uint32_t formats[] = {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_ABGR8888, SDL_PIXELFORMAT_RGB888,
                                SDL_PIXELFORMAT_BGR888,   SDL_PIXELFORMAT_RGBA8888, SDL_PIXELFORMAT_RGB565};
    for (const uint32_t from : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_ABGR8888, SDL_PIXELFORMAT_RGB888})
    {
        for (const uint32_t to : formats)
        {
            for (int w : {1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 31, 33, 64, 100})
            {
                for (int pad : {0, 4, 12})
                {
                    const int h = 1 + w % 4;
                    const int pitch = w * 4 + pad;
                    std::vector<uint8_t> pixels(static_cast<size_t>(pitch) * static_cast<size_t>(h));
                    for (uint8_t& b : pixels)
                        b = static_cast<uint8_t>(rng());
                    // fully clear and fully opaque pixels among the random ones
                    pixels[3] = 0;
                    if (w > 1)
                        pixels[7] = 255;
                    SDL_Surface* src =
                        SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), w, h, 32, pitch, from);
                    ASSERT_NE(src, nullptr);
                    SDL_Surface* general = SDL_ConvertSurfaceFormat(src, to, 0);
                    SDL_Surface* copy = copyInFormat(src, to);
                    ASSERT_NE(general, nullptr);
                    ASSERT_NE(copy, nullptr);
                    EXPECT_EQ(copy->format->format, to);
                    const size_t rowBytes = static_cast<size_t>(w) * general->format->BytesPerPixel;
                    for (int y = 0; y < h; y++)
                        EXPECT_EQ(std::memcmp(static_cast<uint8_t*>(copy->pixels) + y * copy->pitch,
                                              static_cast<uint8_t*>(general->pixels) + y * general->pitch,
                                              rowBytes),
                                  0)
                            << SDL_GetPixelFormatName(from) << " to " << SDL_GetPixelFormatName(to) << " "
                            << w << "x" << h << " pad " << pad << " row " << y;
                    SDL_FreeSurface(copy);
                    SDL_FreeSurface(general);
                    SDL_FreeSurface(src);
                }
            }
        }
    }
}

TEST(CoverSubtract, WhatIsLeftMatchesAPixelMask)
{
    std::mt19937 rng(1234);
    constexpr int W = 40, H = 30;
    auto rnd = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    auto randomRect = [&]()
    {
        const int x0 = rnd(-5, W), y0 = rnd(-5, H);
        return CoverRect{x0, y0, x0 + rnd(0, W), y0 + rnd(0, H)};
    };
    for (int round = 0; round < 2000; round++)
    {
        const CoverRect area = randomRect();
        std::vector<bool> mask(W * H + 1, false);
        auto each = [&](const CoverRect& r, bool v)
        {
            for (int y = std::max(r.y0, 0); y < std::min(r.y1, H); y++)
                for (int x = std::max(r.x0, 0); x < std::min(r.x1, W); x++)
                    mask[static_cast<size_t>(y * W + x)] = v;
        };
        each(area, true);
        std::vector<CoverRect> left{area};
        if (area.empty())
            left.clear();
        const int covers = rnd(0, 6);
        bool fits = true;
        for (int c = 0; c < covers && fits; c++)
        {
            const CoverRect r = randomRect();
            each(r, false);
            fits = coverSubtract(left, r, 64);
        }
        ASSERT_TRUE(fits);
        std::vector<bool> got(W * H + 1, false);
        for (const CoverRect& r : left)
        {
            ASSERT_FALSE(r.empty());
            for (int y = std::max(r.y0, 0); y < std::min(r.y1, H); y++)
                for (int x = std::max(r.x0, 0); x < std::min(r.x1, W); x++)
                {
                    ASSERT_FALSE(got[static_cast<size_t>(y * W + x)]) << "pieces overlap";
                    got[static_cast<size_t>(y * W + x)] = true;
                }
        }
        ASSERT_EQ(got, mask) << "round " << round;
    }

    // the cap: a hole in the middle leaves four pieces
    std::vector<CoverRect> four{{0, 0, 10, 10}};
    EXPECT_TRUE(coverSubtract(four, {3, 3, 6, 6}, 4));
    EXPECT_EQ(four.size(), 4u);
    std::vector<CoverRect> over{{0, 0, 10, 10}};
    EXPECT_FALSE(coverSubtract(over, {3, 3, 6, 6}, 3));
    std::vector<CoverRect> whole{{0, 0, 10, 10}};
    EXPECT_TRUE(coverSubtract(whole, {-1, -1, 11, 11}, 0));
    EXPECT_TRUE(whole.empty());
}

namespace
{

constexpr int c_tw = 120, c_th = 90;

// One renderer with its window and its copies of the test pictures.
struct Side
{
    SDL_Window* window = nullptr;
    RenderSDL* render = nullptr;
    bool plain = false;
    std::vector<StdPicture> pictures;

    void use() const
    {
        g_render = render;
        XRender::g_plainDrawing = plain;
    }
};

// Pictures that have every band shape, as 0xAARRGGBB pixels.
struct PictureSpec
{
    int w, h;
    std::vector<uint32_t> px;
    // logical size over the texels' (1 or 2: a half-size texture)
    int scale = 1;
};

std::vector<PictureSpec> makeSpecs()
{
    std::vector<PictureSpec> specs;
    auto colour = [](int x, int y, uint32_t a)
    {
        return (a << 24) | (uint32_t(x * 37 + y * 11) & 0xFF) << 16 | (uint32_t(x * 5 + 90) & 0xFF) << 8 |
               (uint32_t(y * 23 + 40) & 0xFF);
    };
    // rows given by kind: E empty, O opaque, M mixed 0/255, P partial alpha
    auto byRows = [&](int w, const std::string& kinds)
    {
        PictureSpec s{w, static_cast<int>(kinds.size()), {}};
        for (int y = 0; y < s.h; y++)
            for (int x = 0; x < w; x++)
            {
                uint32_t a = 255;
                switch (kinds[static_cast<size_t>(y)])
                {
                case 'E':
                    a = 0;
                    break;
                case 'O':
                    a = 255;
                    break;
                case 'M':
                    a = (x % 3 == 0) ? 0 : 255;
                    break;
                default:
                    a = static_cast<uint32_t>((x * 40 + y * 7) % 256);
                    break;
                }
                s.px.push_back(colour(x, y, a));
            }
        return s;
    };
    specs.push_back(byRows(17, "EEEEEEEEOOOOOOOOOOO"));               // hills: empty top, opaque bottom
    specs.push_back(byRows(9, "OOOOOMMMMMEEEEEPPPPOOOO"));            // every kind
    specs.push_back(byRows(13, "EEEEEEE"));                           // all empty
    specs.push_back(byRows(11, "OOOOOOOOOOOO"));                      // all opaque
    specs.push_back(byRows(7, "EOEOEOEMPEOOOOEEEE"));                 // short runs
    specs.push_back(byRows(1, "EEEEOOOOOEEEE"));                      // one column
    specs.push_back(byRows(31, "OOOOOOOOPPPPPPPPPEEEEEEEEEEEEEEEE")); // wide
    // half-size textures: drawn at twice the size of their texels
    specs.push_back(byRows(8, "OOOOOO"));
    specs.back().scale = 2;
    specs.push_back(byRows(5, "EEOOMPO"));
    specs.back().scale = 2;
    // 2D shapes whose mixed rows go in pieces (wide enough for them): hills (an edge that climbs
    // and falls across empty and opaque rows, partial alpha at some of its
    // texels) and a sprite of mixed rows only, transparent at both sides
    {
        PictureSpec s{140, 36, {}};
        for (int y = 0; y < s.h; y++)
            for (int x = 0; x < s.w; x++)
            {
                const int top = 6 + (x < 70 ? x / 6 : (140 - x) / 6);
                uint32_t a = y >= top ? 255 : 0;
                if (y == top && x % 5 == 0)
                    a = 128;
                s.px.push_back(colour(x, y, a));
            }
        specs.push_back(s);
    }
    {
        PictureSpec s{130, 40, {}};
        for (int y = 0; y < s.h; y++)
            for (int x = 0; x < s.w; x++)
            {
                const int edge = std::min(x, s.w - 1 - x);
                uint32_t a = edge < 6 ? 0 : edge < 8 ? 100 : 255;
                if (y < 3 && x > 70)
                    a = 0;
                s.px.push_back(colour(x, y, a));
            }
        specs.push_back(s);
    }
    // opaque bands large enough to be copied from the target's format, two of
    // them stacked; one texel short of that and just enough
    specs.push_back(byRows(40, "EEEE" + std::string(18, 'O') + "MMMMMPPPP" + std::string(9, 'O') + "EEEE"));
    specs.push_back(byRows(31, "EEEEE" + std::string(33, 'O') + "MMMM"));
    specs.push_back(byRows(32, "MMMM" + std::string(32, 'O') + "EEEE"));
    return specs;
}

class SdlShortcuts : public ::testing::Test
{
protected:
    Side m_sides[2];
    std::vector<PictureSpec> m_specs = makeSpecs();

    void SetUp() override
    {
        ConfigResetAll();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        XRender::TargetW = c_tw;
        XRender::TargetH = c_th;
        g_config.render = Config_t::RENDER_SOFTWARE;
        g_config.scale_mode = -2;
        for (int i = 0; i < 2; i++)
        {
            Side& s = m_sides[i];
            s.plain = i == 0;
            s.window = SDL_CreateWindow("t", 0, 0, c_tw, c_th, SDL_WINDOW_HIDDEN);
            ASSERT_NE(s.window, nullptr) << SDL_GetError();
            s.render = new RenderSDL();
            s.use();
            ASSERT_TRUE(s.render->initRender(s.window));
            s.pictures = std::vector<StdPicture>(m_specs.size());
            for (size_t p = 0; p < m_specs.size(); p++)
            {
                StdPicture& pic = s.pictures[p];
                const PictureSpec& spec = m_specs[p];
                pic.w = spec.w * spec.scale;
                pic.h = spec.h * spec.scale;
                std::vector<uint32_t> copy = spec.px;
                ASSERT_TRUE(s.render->loadTextureInternal(
                    pic, static_cast<uint32_t>(spec.w), static_cast<uint32_t>(spec.h),
                    reinterpret_cast<uint8_t*>(copy.data()), static_cast<uint32_t>(spec.w) * 4, 0, 0));
            }
        }
        XRender::g_plainDrawing = false;
    }

    void TearDown() override
    {
        for (Side& s : m_sides)
        {
            s.use();
            s.pictures.clear();
            if (s.render)
                s.render->close();
            delete s.render;
            if (s.window)
                SDL_DestroyWindow(s.window);
        }
        g_render = nullptr;
        XRender::g_plainDrawing = false;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        XRender::TargetW = 800;
        XRender::TargetH = 600;
    }

    // One random frame of draws, the same on both sides (the same seed).
    void drawFrame(Side& s, uint32_t seed)
    {
        s.use();
        std::mt19937 rng(seed);
        auto rnd = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
        // translucent colours often at the alphas SDL has blits of their own for
        auto colour = [&](bool opaque)
        {
            const int alphas[] = {0, 64, 128, 192, 254, rnd(0, 255)};
            const uint8_t a = opaque ? 255 : static_cast<uint8_t>(alphas[rnd(0, 5)]);
            // a fade alone (white) takes other blits than a tint
            if (rnd(0, 2) == 0)
                return QzColor(255, 255, 255, a);
            return QzColor(static_cast<uint8_t>(rnd(0, 255)), static_cast<uint8_t>(rnd(0, 255)),
                           static_cast<uint8_t>(rnd(0, 255)), a);
        };
        AbstractRender_t& r = *s.render;
        r.setTargetTexture();
        r.resetViewport();
        r.setDrawPlane(8);
        // a frame starts with a full fill half the time, as the level frame does
        if (rnd(0, 1))
            r.renderRect(0, 0, c_tw, c_th, QzColor(0, 0, 0), true);

        const int segments = rnd(1, 4);
        for (int seg = 0; seg < segments; seg++)
        {
            switch (rnd(0, 3))
            {
            case 0:
                r.resetViewport();
                break;
            case 1:
                r.setViewport(rnd(-10, c_tw / 2), rnd(-10, c_th / 2), rnd(10, c_tw), rnd(10, c_th));
                break;
            case 2:
                r.setViewport(rnd(0, 30), rnd(0, 20), c_tw - 30, c_th - 20);
                break;
            default:
                break; // the same viewport: no change
            }
            r.offsetViewport(rnd(0, 3) ? 0 : rnd(-4, 4), rnd(0, 3) ? 0 : rnd(-4, 4));
            if (rnd(0, 9) == 0)
                r.clearBuffer();

            const int draws = rnd(3, 25);
            for (int d = 0; d < draws; d++)
            {
                r.setDrawPlane(static_cast<uint8_t>(rnd(0, 6) * 16 + 8));
                const int x = rnd(-30, c_tw), y = rnd(-30, c_th);
                StdPicture& pic =
                    s.pictures[static_cast<size_t>(rnd(0, static_cast<int>(s.pictures.size()) - 1))];
                switch (rnd(0, 15))
                {
                case 0:
                case 1:
                    // opaque fills large and small, some covering the target
                    if (rnd(0, 2) == 0)
                        r.renderRect(rnd(-20, 0), rnd(-20, 0), c_tw + 40, c_th + 40, colour(true), true);
                    else
                        r.renderRect(x, y, rnd(1, 90), rnd(1, 70), colour(true), true);
                    break;
                case 2:
                    r.renderRect(x, y, rnd(1, 60), rnd(1, 60), colour(false), true);
                    break;
                case 3:
                    r.renderRect(x, y, rnd(1, 60), rnd(1, 60), colour(rnd(0, 1)), false);
                    break;
                case 4:
                    r.renderCircle(x, y, rnd(0, 20), colour(rnd(0, 1)), true);
                    break;
                case 5:
                    r.renderCircleHole(x, y, rnd(0, 20), colour(rnd(0, 1)));
                    break;
                case 6:
                case 7:
                case 8:
                {
                    // 1:1 from a random source rectangle, often whole, tinted now and then
                    const int sx = rnd(0, 2) ? 0 : rnd(0, pic.w), sy = rnd(0, 2) ? 0 : rnd(0, pic.h);
                    const int w = rnd(0, 2) ? pic.w - sx : rnd(0, pic.w + 3),
                              h = rnd(0, 2) ? pic.h - sy : rnd(0, pic.h + 3);
                    const QzColor tint = rnd(0, 3) ? QzColor() : colour(rnd(0, 2) != 0);
                    r.renderTexture(double(x), double(y), double(w), double(h), pic, sx, sy, tint);
                    break;
                }
                case 9:
                    r.renderTextureScale(double(x), double(y), double(rnd(1, 80)), double(rnd(1, 60)), pic,
                                         rnd(0, 2) ? QzColor() : colour(rnd(0, 1)));
                    break;
                case 10:
                    r.renderTexture(float(x), float(y), pic, rnd(0, 1) ? QzColor() : colour(false));
                    break;
                case 11:
                    r.renderTextureScaleEx(double(x), double(y), double(pic.w), double(pic.h), pic, 0, 0,
                                           pic.w, pic.h, rnd(0, 1) ? 0.0 : double(rnd(0, 359)), nullptr,
                                           static_cast<unsigned>(rnd(0, 3)), QzColor());
                    break;
                case 14:
                case 15:
                {
                    // a tiled fill, mostly inside the viewport, as backdrops and frames are drawn
                    const int tx = rnd(0, 3) ? rnd(0, 40) : x, ty = rnd(0, 3) ? rnd(0, 30) : y;
                    const int sx = rnd(0, 1) ? 0 : rnd(0, pic.w - 1), sy = rnd(0, 1) ? 0 : rnd(0, pic.h - 1);
                    const int sw = rnd(0, 2) ? -1 : rnd(1, pic.w + 2),
                              sh = rnd(0, 2) ? -1 : rnd(1, pic.h + 2);
                    DrawTextureTiled(tx, ty, rnd(1, 60), rnd(1, 50), pic, sx, sy, sw, sh,
                                     rnd(0, 1) ? -1 : rnd(-9, 9), rnd(0, 1) ? -1 : rnd(-9, 9),
                                     rnd(0, 3) ? QzColor() : colour(rnd(0, 1)));
                    break;
                }
                default:
                    // many copies side by side, as tiles and columns are drawn
                    for (int i = 0; i < rnd(2, 8); i++)
                        r.renderTexture(double(x + i * pic.w), double(y), double(pic.w), double(pic.h), pic,
                                        0, 0);
                    break;
                }
            }
        }
    }

    std::vector<uint32_t> target(Side& s)
    {
        s.use();
        std::vector<uint32_t> px(static_cast<size_t>(c_tw * c_th));
        s.render->getScreenPixelsRGBA(0, 0, c_tw, c_th, reinterpret_cast<uint8_t*>(px.data()));
        // the window's format has no alpha of its own: only the colours are compared
        for (uint32_t& v : px)
            v &= 0xFFFFFFu;
        return px;
    }

    std::vector<uint32_t> presented(Side& s)
    {
        s.use();
        s.render->repaint();
        SDL_Surface* shown = SDL_GetWindowSurface(s.window);
        std::vector<uint32_t> px(static_cast<size_t>(c_tw * c_th));
        SDL_LockSurface(shown);
        for (int y = 0; y < c_th; y++)
            for (int x = 0; x < c_tw; x++)
            {
                uint32_t v = 0;
                std::memcpy(&v, static_cast<const uint8_t*>(shown->pixels) + y * shown->pitch + x * 4, 4);
                uint8_t cr = 0, cg = 0, cb = 0;
                SDL_GetRGB(v, shown->format, &cr, &cg, &cb);
                px[static_cast<size_t>(y * c_tw + x)] = (uint32_t(cr) << 16) | (uint32_t(cg) << 8) | cb;
            }
        SDL_UnlockSurface(shown);
        return px;
    }
};

} // namespace

TEST_F(SdlShortcuts, RandomFramesLookAsOnThePlainPath)
{
    uint32_t leftOut = 0, cut = 0;
    for (uint32_t seed = 1; seed <= 400; seed++)
    {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::vector<uint32_t> got[2], shown[2];
        for (int i = 0; i < 2; i++)
        {
            drawFrame(m_sides[i], seed);
            got[i] = target(m_sides[i]);
            if (seed % 10 == 0)
                shown[i] = presented(m_sides[i]);
        }
        leftOut += m_sides[1].render->fillsLeftOut();
        cut += m_sides[1].render->fillsCut();
        int differ = 0;
        std::string where;
        for (size_t i = 0; i < got[0].size(); i++)
            if (got[0][i] != got[1][i] && differ++ < 4)
                where += " (" + std::to_string(i % c_tw) + "," + std::to_string(i / c_tw) + ": " +
                         std::to_string(got[0][i]) + " " + std::to_string(got[1][i]) + ")";
        ASSERT_EQ(differ, 0) << "pixels that differ:" << where;
        ASSERT_EQ(shown[1], shown[0]);
    }
    // the shortcuts were taken: whole fills left out, fills cut, tiled fills composed
    EXPECT_GT(leftOut, 20u);
    EXPECT_GT(cut, 20u);
    EXPECT_GT(m_sides[1].render->tiledComposed(), 20u);
    EXPECT_EQ(m_sides[0].render->tiledComposed(), 0u);
}

TEST_F(SdlShortcuts, LargeOpaqueBandsAreKeptInTheTargetsFormat)
{
    // the last three pictures: 27 opaque rows of 40, 33 of 31, 32 of 32
    const bool expected[] = {true, false, true};
    for (size_t i = 0; i < 3; i++)
    {
        const size_t p = m_specs.size() - 3 + i;
        SCOPED_TRACE("picture " + std::to_string(p));
        const StdPicture& fast = m_sides[1].pictures[p];
        ASSERT_FALSE(fast.d.alphaBands.empty());
        EXPECT_EQ(fast.d.opaqueRowsAux, expected[i]);
        EXPECT_FALSE(m_sides[0].pictures[p].d.opaqueRowsAux);
    }
}

TEST_F(SdlShortcuts, ThePlainTargetHasTheOldFormatAndTheOtherTheWindows)
{
    SDL_Surface* shown = SDL_GetWindowSurface(m_sides[1].window);
    ASSERT_NE(shown, nullptr);
    // a fill read back from each: the same colour
    for (Side& s : m_sides)
    {
        s.use();
        s.render->setTargetTexture();
        s.render->clearBuffer();
        s.render->renderRect(0, 0, 10, 10, QzColor(10, 200, 30), true);
    }
    EXPECT_EQ(target(m_sides[0])[0], target(m_sides[1])[0]);
    EXPECT_EQ(target(m_sides[1])[0], 0x1EC80Au);
}
// A half-size picture's copies whose source has odd edges can leave single
// pixels out: a composed tiled fill of one, over what lies beneath it, has
// to leave them out too.
TEST_F(SdlShortcuts, TiledHalfSizeCopiesOverAFillLookAsOnThePlainPath)
{
    std::mt19937 rng(5);
    auto rnd = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int round = 0; round < 1500; round++)
    {
        SCOPED_TRACE("round " + std::to_string(round));
        const int x = rnd(0, 40), y = rnd(0, 30), w = rnd(1, 60), h = rnd(1, 50);
        const int sx = rnd(0, 1) ? 0 : rnd(0, 15), sy = rnd(0, 1) ? 0 : rnd(0, 11);
        const int sw = rnd(0, 1) ? -1 : rnd(1, 16 - sx), sh = rnd(0, 1) ? -1 : rnd(1, 12 - sy);
        const int ox = rnd(0, 1) ? -1 : rnd(-9, 9), oy = rnd(0, 1) ? -1 : rnd(-9, 9);
        const int vx = rnd(0, 30), vy = rnd(0, 20), dx = rnd(-4, 4), dy = rnd(-4, 4);
        const int fx = rnd(0, 50), fy = rnd(0, 50), fw = rnd(1, 60), fh = rnd(1, 60);
        const uint8_t fillPlane = static_cast<uint8_t>(rnd(0, 3) * 16),
                      tilePlane = static_cast<uint8_t>(rnd(0, 3) * 16);
        std::vector<uint32_t> got[2];
        for (int i = 0; i < 2; i++)
        {
            Side& s = m_sides[i];
            s.use();
            s.render->setTargetTexture();
            s.render->clearBuffer();
            s.render->resetViewport();
            s.render->setViewport(vx, vy, c_tw - 30, c_th - 20);
            s.render->offsetViewport(dx, dy);
            s.render->setDrawPlane(fillPlane);
            s.render->renderRect(fx, fy, fw, fh, QzColor(255, 255, 255), true);
            s.render->setDrawPlane(tilePlane);
            DrawTextureTiled(x, y, w, h, s.pictures[7], sx, sy, sw, sh, ox, oy);
            s.render->offsetViewport(0, 0);
            got[i] = target(s);
        }
        ASSERT_EQ(got[1], got[0]);
    }
    EXPECT_GT(m_sides[1].render->tiledComposed(), 100u);
}

// The pictures with mixed bands in pieces (the hills and the sprite), drawn
// from source rectangles that cut pieces at every side, at places the target
// cuts, plain and tinted, over a patterned background: as on the plain path.
TEST_F(SdlShortcuts, MixedBandsInPiecesLookAsOnThePlainPath)
{
    const size_t hills = m_specs.size() - 5, sprite = m_specs.size() - 4;
    for (size_t p : {hills, sprite})
    {
        EXPECT_FALSE(m_sides[1].pictures[p].d.alphaPieces.empty()) << "picture " << p;
        EXPECT_TRUE(m_sides[0].pictures[p].d.alphaPieces.empty()) << "picture " << p;
    }
    int round = 0;
    for (size_t p : {hills, sprite})
        for (int sx : {0, 1, 9, 30})
            for (int sy : {0, 2, 11, 20})
                for (int cut : {0, 3})
                    for (int at : {0, 1, 2})
                    {
                        SCOPED_TRACE("round " + std::to_string(round++));
                        std::vector<uint32_t> got[2];
                        for (int i = 0; i < 2; i++)
                        {
                            Side& s = m_sides[i];
                            StdPicture& pic = s.pictures[p];
                            s.use();
                            s.render->setTargetTexture();
                            s.render->clearBuffer();
                            s.render->resetViewport();
                            for (int k = 0; k < 12; k++)
                                s.render->renderRect(k * 10, 0, 5, c_th,
                                                     QzColor(uint8_t(k * 20), 90, uint8_t(255 - k * 20)),
                                                     true);
                            const int x = at == 0   ? 10
                                          : at == 1 ? -7
                                                    : c_tw - 30,
                                      y = at == 2 ? c_th - 20 : 5;
                            const QzColor tint = cut ? QzColor(200, 120, 255) : QzColor();
                            s.render->renderTexture(double(x), double(y), double(pic.w - sx - cut),
                                                    double(pic.h - sy - cut), pic, sx, sy, tint);
                            got[i] = target(s);
                        }
                        ASSERT_EQ(got[1], got[0]);
                    }
}
