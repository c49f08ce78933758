// The OpenGL renderer's shortcuts (pictures in alpha bands, fills that later
// opaque drawing covers left out or cut, tiled fills composed once per size)
// against its plain path: random
// frames of every kind of draw, drawn once each way, give the same pixels.
#include <random>
#include <string>
#include <vector>

#include "gl_fixture.h"
#include "graphics/scene_gfx/frame_border.h"

namespace
{

// Pictures of every band shape, as 0xAARRGGBB pixels, with a logical size
// `scale` times their texels'.
struct PictureSpec
{
    int w, h;
    std::vector<uint32_t> px;
    int scale = 1;
};

// rows by kind: E empty, O opaque, M mixed 0/255, P partial alpha, T alpha below the discard
PictureSpec byRows(int w, const std::string& kinds, int scale = 1)
{
    PictureSpec s{w, static_cast<int>(kinds.size()), {}, scale};
    for (int y = 0; y < s.h; y++)
        for (int x = 0; x < w; x++)
        {
            uint32_t a = 255;
            switch (kinds[static_cast<size_t>(y)])
            {
            case 'E':
                a = 0;
                break;
            case 'M':
                a = (x % 3 == 0) ? 0 : 255;
                break;
            case 'P':
                a = static_cast<uint32_t>((x * 40 + y * 7) % 256);
                break;
            case 'T':
                a = static_cast<uint32_t>(x % 8);
                break;
            default:
                break;
            }
            s.px.push_back((a << 24) | (uint32_t(x * 37 + y * 11) & 0xFF) << 16 |
                           (uint32_t(x * 5 + 90) & 0xFF) << 8 | (uint32_t(y * 23 + 40) & 0xFF));
        }
    return s;
}

std::vector<PictureSpec> makeSpecs()
{
    return {
        byRows(17, "EEEEEEEEOOOOOOOOOOO"),                  // hills: empty top, opaque bottom
        byRows(9, "OOOOOMMMMMEEEEEPPPPOOOO"),               // every kind
        byRows(11, "OOOOOOOOOOOO"),                         // all opaque
        byRows(13, "EEEEMMMMMMMMOOOOOOO"),                  // binary alpha only: depth-tested batches
        byRows(7, "EOEOEOEMPEOOOOEEEE"),                    // short runs
        byRows(31, "OOOOOOOOTTTTTTTTTEEEEEEEEEEEEEEEE"),    // wide, texels the program discards
        byRows(40, "EEEE" + std::string(30, 'O') + "MMMM"), // large opaque band
        byRows(8, "OOOOOO", 2),                             // half-size textures
        byRows(5, "EEOOMMO", 2),
    };
}

constexpr int c_tw = 120, c_th = 90;

class GlShortcuts : public GlRenderTest
{
protected:
    std::vector<PictureSpec> m_specs = makeSpecs();
    std::vector<StdPicture> m_pictures;

    void SetUp() override
    {
        GlRenderTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        XRender::TargetW = c_tw;
        XRender::TargetH = c_th;
        m_windowW = c_tw;
        m_windowH = c_th;
        ASSERT_TRUE(start());
        m_pictures = std::vector<StdPicture>(m_specs.size());
        for (size_t p = 0; p < m_specs.size(); p++)
        {
            const PictureSpec& spec = m_specs[p];
            StdPicture& pic = m_pictures[p];
            pic.w = spec.w * spec.scale;
            pic.h = spec.h * spec.scale;
            // binary alpha goes into the depth-tested batches, as the loader decides
            pic.d.depthTestable = true;
            for (uint32_t v : spec.px)
                pic.d.depthTestable = pic.d.depthTestable && ((v >> 24) < 8 || (v >> 24) > 247);
            std::vector<uint32_t> copy = spec.px;
            ASSERT_TRUE(m_render->loadTextureInternal(
                pic, static_cast<uint32_t>(spec.w), static_cast<uint32_t>(spec.h),
                reinterpret_cast<uint8_t*>(copy.data()), static_cast<uint32_t>(spec.w) * 4, 0, 0));
        }
    }

    void TearDown() override
    {
        m_pictures.clear();
        XRender::g_plainDrawing = false;
        GlRenderTest::TearDown();
    }

    // One random frame of draws, the same for one seed.
    void drawFrame(uint32_t seed)
    {
        std::mt19937 rng(seed);
        auto rnd = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
        auto colour = [&](bool opaque)
        {
            const int alphas[] = {0, 64, 128, 250, 254, rnd(0, 255)};
            const uint8_t a = opaque ? 255 : static_cast<uint8_t>(alphas[rnd(0, 5)]);
            if (rnd(0, 2) == 0)
                return QzColor(255, 255, 255, a);
            return QzColor(static_cast<uint8_t>(rnd(0, 255)), static_cast<uint8_t>(rnd(0, 255)),
                           static_cast<uint8_t>(rnd(0, 255)), a);
        };
        AbstractRender_t& r = *m_render;
        beginFrame();
        r.setDrawPlane(8);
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
                break;
            }
            r.offsetViewport(rnd(0, 3) ? 0 : rnd(-4, 4), rnd(0, 3) ? 0 : rnd(-4, 4));
            if (rnd(0, 9) == 0)
                r.clearBuffer();

            const int draws = rnd(3, 25);
            for (int d = 0; d < draws; d++)
            {
                // planes 8g own many depths, the others 32: a busy one runs out and repeats its last
                r.setDrawPlane(static_cast<uint8_t>(rnd(0, 5) ? rnd(0, 6) * 16 + 8 : rnd(9, 11)));
                const int x = rnd(-30, c_tw), y = rnd(-30, c_th);
                StdPicture& pic =
                    m_pictures[static_cast<size_t>(rnd(0, static_cast<int>(m_pictures.size()) - 1))];
                switch (rnd(0, 15))
                {
                case 0:
                case 1:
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
                    for (int i = 0; i < rnd(2, 8); i++)
                        r.renderTexture(double(x + i * pic.w), double(y), double(pic.w), double(pic.h), pic,
                                        0, 0);
                    break;
                }
            }
        }
        r.offsetViewport(0, 0);
    }
};

} // namespace

TEST_F(GlShortcuts, RandomFramesLookAsOnThePlainPath)
{
    for (uint32_t seed = 1; seed <= 300; seed++)
    {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::vector<uint32_t> got[2];
        for (int fast = 0; fast < 2; fast++)
        {
            XRender::g_plainDrawing = fast == 0;
            drawFrame(seed);
            got[fast] = readTarget();
            // the next frame starts from fresh depths
            m_render->repaint();
        }
        int differ = 0;
        std::string where;
        for (size_t i = 0; i < got[0].size(); i++)
            if (got[0][i] != got[1][i] && differ++ < 4)
                where += " (" + std::to_string(i % c_tw) + "," + std::to_string(i / c_tw) + ")";
        ASSERT_EQ(differ, 0) << "pixels that differ:" << where;
    }
    // the shortcuts were taken: whole fills left out, fills cut, tiled fills composed
    EXPECT_GT(m_render->fillsLeftOut(), 20u);
    EXPECT_GT(m_render->fillsCut(), 20u);
    EXPECT_GT(m_render->tiledComposed(), 20u);
}

// A tiled fill takes one depth for each of its copies: the composed picture
// stands at the first of them and the rest stay taken. Where the plane's
// depths run out, the copies at its last depth pass where a later opaque
// draw of that depth is, so the walk is drawn copy by copy. Plane 10 owns
// 32 depths.
TEST_F(GlShortcuts, ATiledFillTakesTheDepthsOfItsCopies)
{
    StdPicture half; // 2 x 4 pixels at alpha 128: the ordered lists
    makePicture(half, 2, 4, std::vector<uint32_t>(8, 0x80FFFF00u));
    const struct
    {
        const char* name;
        int fillersBefore, copies, fillersAfter;
        bool composed;
    } cases[] = {
        // the last two draws, translucent then opaque, share the last depth only if the copies took theirs
        {"ten copies, then the plane runs out", 0, 10, 21, true},
        {"the copies end one short of the last depth", 0, 31, 0, true},
        {"the last copy would take the last depth", 0, 32, 0, false},
        {"forty copies", 0, 40, 0, false},
        {"after other draws, just fitting", 12, 19, 0, true},
        {"after other draws, one too many", 12, 20, 0, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<uint32_t> got[2];
        uint32_t composed[2] = {0, 0};
        for (int fast = 0; fast < 2; fast++)
        {
            XRender::g_plainDrawing = fast == 0;
            beginFrame();
            m_render->setDrawPlane(10);
            for (int i = 0; i < c.fillersBefore; i++)
                m_render->renderRect(100 + i, 80, 1, 1, QzColor(0, 255, 0), true);
            const uint32_t before = m_render->tiledComposed();
            DrawTextureTiled(0, 0, 2 * c.copies, 4, half, 0, 0, -1, -1, 0, 0);
            composed[fast] = m_render->tiledComposed() - before;
            for (int i = 0; i < c.fillersAfter; i++)
                m_render->renderRect(100 + i % 20, 70 + i / 20, 1, 1, QzColor(0, 255, 0), true);
            m_render->renderRect(0, 20, 20, 10, QzColor(255, 0, 0, 128), true);
            // opaque over both: what the copies and the translucent fill leave on it
            m_render->renderRect(0, 0, c_tw, 30, QzColor(0, 0, 255), true);
            got[fast] = readTarget();
            m_render->repaint();
        }
        EXPECT_EQ(composed[0], 0u);
        EXPECT_EQ(composed[1], c.composed ? 1u : 0u);
        int differ = 0;
        for (size_t i = 0; i < got[0].size(); i++)
            differ += got[0][i] != got[1][i];
        EXPECT_EQ(differ, 0);
    }
}
