// The pack's section backgrounds drawn by the engine's own recipes: every
// type is drawn through the recording renderer over a few sections, screens
// and camera positions, the recorded copies and colour fills are put together
// from the pack's pixels, and wherever one copy or fill ends inside the view
// the pixels on both sides must continue each other (no hill band repeated
// into the sky, no cloud cut at a picture's edge, no step to a fill colour).

#include "src/graphics/level_draw/level_draw_fixture.h"

#include "graphics/level_draw/backgrounds.h"
#include "pack_layout.h"

#include <FreeImage.h>

#include <cmath>
#include <map>
#include <tuple>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace
{

bool differs(const uint8_t* a, const uint8_t* b)
{
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 60;
}

struct Pixels
{
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    const uint8_t* at(int x, int y) const { return &rgba[(size_t(y) * size_t(w) + size_t(x)) * 4]; }
    bool visible(int x, int y) const { return at(x, y)[3] > 128; }

    // The largest share of the pixels of a row part [a, b) that differ from
    // those of the next row (rows), or of a column part from the next column:
    // how sharp the picture's own lines are there.
    double step(bool rows, int a, int b) const
    {
        const auto key = std::make_tuple(rows, a, b);
        const auto known = m_steps.find(key);
        if (known != m_steps.end())
            return known->second;
        a = std::max(a, 0);
        b = std::min(b, rows ? w : h);
        int most = 0;
        for (int i = 0; i + 1 < (rows ? h : w); i++)
        {
            int n = 0;
            for (int k = a; k < b; k++)
            {
                const int x0 = rows ? k : i, y0 = rows ? i : k, x1 = rows ? k : i + 1, y1 = rows ? i + 1 : k;
                n += visible(x0, y0) && visible(x1, y1) && differs(at(x0, y0), at(x1, y1));
            }
            most = std::max(most, n);
        }
        const double share = b > a ? double(most) / (b - a) : 0.0;
        m_steps[key] = share;
        return share;
    }

private:
    mutable std::map<std::tuple<bool, int, int>, double> m_steps;
};

Pixels loadPack(int index)
{
    Pixels p;
    const std::string path = std::string(VELTRANE_PACK_DIR) + "/graphics/background2/background2-" +
                             std::to_string(index) + ".png";
    FIBITMAP* src = FreeImage_Load(FIF_PNG, path.c_str(), 0);
    if (!src)
        return p;
    FIBITMAP* bmp = FreeImage_ConvertTo32Bits(src);
    FreeImage_Unload(src);
    p.w = int(FreeImage_GetWidth(bmp));
    p.h = int(FreeImage_GetHeight(bmp));
    p.rgba.resize(size_t(p.w) * size_t(p.h) * 4);
    for (int y = 0; y < p.h; y++)
    {
        // the image library keeps rows bottom-up and pixels as BGRA
        const uint8_t* row = FreeImage_GetScanLine(bmp, p.h - 1 - y);
        for (int x = 0; x < p.w; x++)
        {
            uint8_t* d = &p.rgba[(size_t(y) * size_t(p.w) + size_t(x)) * 4];
            d[0] = row[x * 4 + FI_RGBA_RED];
            d[1] = row[x * 4 + FI_RGBA_GREEN];
            d[2] = row[x * 4 + FI_RGBA_BLUE];
            d[3] = row[x * 4 + FI_RGBA_ALPHA];
        }
    }
    FreeImage_Unload(bmp);
    return p;
}

// One view: the screen, the section and where the camera stands in it (0 the
// left or top end, 1 the other).
struct View
{
    int screenW, screenH;
    double sectionW, sectionH;
    double atX, atY;
};

class PackBackgrounds : public LevelDrawTest
{
protected:
    static std::vector<Pixels> s_pixels;

    static void SetUpTestSuite()
    {
        FreeImage_Initialise(FALSE);
        s_pixels.resize(PackLayout::lastBackground2 + 1);
        for (int i = 1; i <= PackLayout::lastBackground2; i++)
            s_pixels[size_t(i)] = loadPack(i);
    }
    static void TearDownTestSuite() { FreeImage_DeInitialise(); }

    void SetUp() override
    {
        LevelDrawTest::SetUp();
        for (int i = 1; i <= PackLayout::lastBackground2; i++)
        {
            const Pixels& p = s_pixels[size_t(i)];
            ASSERT_GT(p.w, 0) << "background2-" << i << " does not load";
            picture(GFXBackground2BMP[i], p.w, p.h);
            GFXBackground2Width[i] = p.w;
            GFXBackground2Height[i] = p.h;
            // the fill colours a decoded picture takes: its top-left and bottom-left pixels
            const uint8_t* up = p.at(0, 0);
            const uint8_t* low = p.at(0, p.h - 1);
            GFXBackground2BMP[i].ColorUpper = QzColor(up[0], up[1], up[2], 255);
            GFXBackground2BMP[i].ColorLower = QzColor(low[0], low[1], low[2], 255);
        }
    }
    void TearDown() override
    {
        for (int i = 1; i <= 100; i++)
            GFXBackground2Width[i] = GFXBackground2Height[i] = 0;
        SpecialFrame[3] = 0;
        LevelDrawTest::TearDown();
    }

    const Pixels* pixelsOf(const StdPicture* pic) const
    {
        for (int i = 1; i <= PackLayout::lastBackground2; i++)
            if (pic == &GFXBackground2BMP[i])
                return &s_pixels[size_t(i)];
        return nullptr;
    }

    // The recorded draws put together, as the renderer would show them.
    std::vector<uint8_t> compose(const std::vector<RecordedDraw_t>& draws, int W, int H) const
    {
        std::vector<uint8_t> out(size_t(W) * size_t(H) * 3, 0);
        auto blend = [&](int x, int y, const uint8_t* c, uint8_t a)
        {
            uint8_t* d = &out[(size_t(y) * size_t(W) + size_t(x)) * 3];
            for (int k = 0; k < 3; k++)
                d[k] = uint8_t((c[k] * a + d[k] * (255 - a)) / 255);
        };
        for (const RecordedDraw_t& d : draws)
        {
            const int x0 = std::max(0, int(std::lround(d.x))), y0 = std::max(0, int(std::lround(d.y)));
            const int x1 = std::min(W, int(std::lround(d.x + d.w))),
                      y1 = std::min(H, int(std::lround(d.y + d.h)));
            if (d.kind == RecordedDraw_t::Rect)
            {
                const uint8_t c[3] = {d.color.r, d.color.g, d.color.b};
                for (int y = y0; y < y1; y++)
                    for (int x = x0; x < x1; x++)
                        blend(x, y, c, d.color.a);
                continue;
            }
            const Pixels* p = d.kind == RecordedDraw_t::Picture ? pixelsOf(d.picture) : nullptr;
            if (!p || d.w <= 0 || d.h <= 0)
                continue;
            for (int y = y0; y < y1; y++)
            {
                int v = int((y + 0.5 - d.y) * d.srcH / d.h);
                if (d.flip & 2)
                    v = d.srcH - 1 - v;
                const int sy = d.srcY + v;
                if (sy < 0 || sy >= p->h)
                    continue;
                for (int x = x0; x < x1; x++)
                {
                    const int sx = d.srcX + int((x + 0.5 - d.x) * d.srcW / d.w);
                    if (sx < 0 || sx >= p->w)
                        continue;
                    const uint8_t* s = p->at(sx, sy);
                    blend(x, y, s, s[3]);
                }
            }
        }
        return out;
    }

    // Where a draw ends inside the view, the pixels on its two sides must
    // continue each other: no more of them may differ than do across the
    // sharpest line inside the picture itself (a brick joint, an outline
    // crossing at a slope), and a few more; a cut shape or a band of another
    // colour differs far more.
    std::string seams(const std::vector<RecordedDraw_t>& draws, const std::vector<uint8_t>& img, int W,
                      int H) const
    {
        auto px = [&](int x, int y) { return &img[(size_t(y) * size_t(W) + size_t(x)) * 3]; };
        std::ostringstream found;
        for (const RecordedDraw_t& d : draws)
        {
            if (d.kind != RecordedDraw_t::Rect && d.kind != RecordedDraw_t::Picture)
                continue;
            const int x0 = int(std::lround(d.x)), y0 = int(std::lround(d.y));
            const int x1 = int(std::lround(d.x + d.w)), y1 = int(std::lround(d.y + d.h));
            const int cx0 = std::max(0, x0), cx1 = std::min(W, x1);
            const int cy0 = std::max(0, y0), cy1 = std::min(H, y1);
            if (cx0 >= cx1 || cy0 >= cy1)
                continue;
            const Pixels* own = d.kind == RecordedDraw_t::Picture ? pixelsOf(d.picture) : nullptr;
            auto check = [&](const char* side, int at, bool rows)
            {
                const int from = rows ? cx0 : cy0, to = rows ? cx1 : cy1;
                int count = 0;
                for (int k = from; k < to; k++)
                    count += rows ? differs(px(k, at - 1), px(k, at)) : differs(px(at - 1, k), px(at, k));
                // the part of the picture the edge runs along
                double step = 0.0;
                if (own)
                {
                    const double scale = rows ? d.srcW / d.w : d.srcH / d.h;
                    const double origin = rows ? d.x : d.y;
                    int a = (rows ? d.srcX : d.srcY) + int(std::floor((from - origin) * scale));
                    int b = (rows ? d.srcX : d.srcY) + int(std::ceil((to - origin) * scale));
                    if (!rows && (d.flip & 2))
                    {
                        const int top = d.srcY, bottom = d.srcY + d.srcH;
                        std::tie(a, b) = std::make_pair(top + bottom - b, top + bottom - a);
                    }
                    step = own->step(rows, a, b);
                }
                if (count > std::max(8.0, (to - from) * (step + 0.02)))
                    found << "  " << side << " edge at " << at << " of a draw at (" << x0 << ", " << y0
                          << ", " << x1 - x0 << ", " << y1 - y0 << ") from (" << d.srcX << ", " << d.srcY
                          << "): " << count << " of " << to - from << " pixels differ\n";
            };
            if (y0 > 0 && y0 < H)
                check("top", y0, true);
            if (y1 > 0 && y1 < H)
                check("bottom", y1, true);
            if (x0 > 0 && x0 < W)
                check("left", x0, false);
            if (x1 > 0 && x1 < W)
                check("right", x1, false);
        }
        return found.str();
    }

    void setView(const View& v)
    {
        XRender::TargetW = v.screenW;
        XRender::TargetH = v.screenH;
        Screens[0].W = v.screenW;
        Screens[0].H = v.screenH;
        level[0] = SpeedlessLocation_t{0, 0, v.sectionH, v.sectionW};
        LevelREAL[0] = level[0];
        camera(std::floor((v.sectionW - v.screenW) * v.atX), std::floor((v.sectionH - v.screenH) * v.atY),
               v.screenW, v.screenH);
    }
};

std::vector<Pixels> PackBackgrounds::s_pixels;

bool sameDraws(const std::vector<RecordedDraw_t>& a, const std::vector<RecordedDraw_t>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); i++)
    {
        if (a[i].x != b[i].x || a[i].y != b[i].y || a[i].srcX != b[i].srcX || a[i].srcY != b[i].srcY ||
            a[i].srcH != b[i].srcH || a[i].picture != b[i].picture)
            return false;
    }
    return true;
}

} // namespace

TEST_F(PackBackgrounds, EveryTypeJoinsItsCopiesWithoutSeams)
{
    const View views[] = {
        {800, 600, 4000, 600, 0, 0}, // the pack's own levels
        {800, 600, 4000, 600, 0.37, 0},     {800, 600, 4000, 600, 1, 0},
        {800, 600, 3000, 2400, 0.2, 0}, // a tall section: top, middle and bottom
        {800, 600, 3000, 2400, 0.5, 0.5},   {800, 600, 3000, 2400, 0.8, 1},
        {1280, 720, 6000, 720, 0.5, 0}, // the wide field
        {1280, 720, 6000, 3200, 0.3, 0.15}, {1280, 720, 6000, 3200, 0.7, 1},
    };
    for (int type = 1; type <= 58; type++)
        for (const View& v : views)
        {
            std::vector<RecordedDraw_t> firstFrame;
            for (int frame : {0, 3})
            {
                setView(v);
                SpecialFrame[3] = frame;
                Background2[0] = type;
                render.draws.clear();
                DrawBackground(0, 1);
                // a still picture draws the same in every frame
                if (frame == 0)
                    firstFrame = render.draws;
                else if (sameDraws(firstFrame, render.draws))
                    continue;
                const std::vector<uint8_t> img = compose(render.draws, v.screenW, v.screenH);
                const std::string bad = seams(render.draws, img, v.screenW, v.screenH);
                EXPECT_TRUE(bad.empty()) << "type " << type << " on " << v.screenW << "x" << v.screenH
                                         << ", section " << v.sectionW << "x" << v.sectionH << " seen from ("
                                         << v.atX << ", " << v.atY << "), frame " << frame << ":\n"
                                         << bad;
            }
        }
}
