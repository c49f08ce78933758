// Small scenes drawn by the OpenGL renderer and by the SDL renderer (software)
// must look the same: a few units a channel, and edges of circles and turned
// pictures may move by a pixel.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <FreeImage.h>

#include "Graphics/graphics_funcs.h"
#include "core/opengl/render_gl.h"
#include "core/sdl/render_sdl.h"
#include "fontman/legacy_font.h"
#include "globals/globals.h"
#include "gl_fixture.h"
#include "support/temp_dir.h"

using namespace GLTest;

namespace
{
// The target and both windows start at this size, so scenes are drawn at scale 1 and a scene
// coordinate is also a pixel index in the arrays drawWith returns.
constexpr int c_w = 96, c_h = 64;

// Pictures of one renderer: each renderer decodes its own.
struct ScenePictures
{
    StdPicture quads;   // 16 x 16, four 8 x 8 colour blocks
    StdPicture stripes; // 8 x 4, a different colour each column
    StdPicture masked;  // a legacy picture with a mask that alpha can express
    std::unique_ptr<LegacyFont> font;

    //! Frees what the renderer made, while it still runs.
    void clear()
    {
        // TearDown points g_render at the renderer that made these before calling here, and closes
        // that renderer only afterwards.
        font.reset();
        quads.reset();
        stripes.reset();
        masked.reset();
    }
};

// Fills p from packed 0xAARRGGBB words with a row pitch of w * 4 bytes. loadTexture is not told
// about r, so g_render must already be that renderer; SetUp sees to that before loadPictures runs.
void upload(AbstractRender_t& r, StdPicture& p, int w, int h, const std::vector<uint32_t>& argb)
{
    p.w = w;
    p.h = h;
    // loadTexture takes a mutable byte pointer, so it works on a copy and the caller's colours
    // stay const.
    std::vector<uint32_t> copy = argb;
    AbstractRender_t::loadTexture(p, static_cast<uint32_t>(w), static_cast<uint32_t>(h),
                                  reinterpret_cast<uint8_t*>(copy.data()), static_cast<uint32_t>(w) * 4);
    (void)r;
}

// A 24-bit picture file written by the image library.
void writeBmp(const std::string& path, int w, int h, uint32_t (*rgb)(int x, int y))
{
    FIBITMAP* b = FreeImage_Allocate(w, h, 24);
    for (int y = 0; y < h; y++)
    {
        for (int x = 0; x < w; x++)
        {
            // rgb gives 0xRRGGBB and RGBQUAD starts with blue, so the low byte goes first:
            // 0xFF3020 becomes blue 0x20, green 0x30, red 0xFF. A top alpha byte, as quadColor
            // has, is dropped.
            const uint32_t c = rgb(x, y);
            RGBQUAD q{static_cast<BYTE>(c & 0xFF), static_cast<BYTE>((c >> 8) & 0xFF),
                      static_cast<BYTE>((c >> 16) & 0xFF), 0};
            // FreeImage counts rows from the bottom, so row 0 of a 16-row picture is written to
            // scanline 15.
            FreeImage_SetPixelColor(b, static_cast<unsigned>(x), static_cast<unsigned>(h - 1 - y), &q);
        }
    }
    FreeImage_Save(FIF_BMP, b, path.c_str(), 0);
    FreeImage_Unload(b);
}

// One entry of the scene table. The lambdas capture nothing, so they convert to a plain function
// pointer and must reach pictures through p. The gl flag is for calls whose arguments mean
// different things to the two renderers.
struct CompareScene
{
    const char* name;
    //! how far edges may move: turned pictures and outlines one pixel,
    //! circles two, and holes four where their ring thins out to nothing at
    //! the square's sides (the SDL renderer rounds each row's half width from
    //! the row's distance, the OpenGL one tests each pixel's centre)
    int edges;
    void (*draw)(AbstractRender_t& r, ScenePictures& p, bool gl);
};

// drawWith clears the buffer and resets the viewport and plane before a scene, but not the
// viewport offset or its ignore flag. A scene that changes those has to put them back itself, or
// the following scenes shift.
const CompareScene c_scenes[] = {
    {"rectangles, opaque and translucent", 0,
     [](AbstractRender_t& r, ScenePictures&, bool)
     {
         r.renderRect(4, 4, 40, 30, QzColor(200, 40, 40), true);
         // Overlaps the opaque rectangle at x 20 to 43 and y 10 to 33, so the same
         // half-transparent green is blended both over red and over the cleared frame.
         r.renderRect(20, 10, 40, 30, QzColor(40, 200, 40, 128), true);
         r.renderRectBR(50, 30, 90, 60, QzColor(40, 40, 200, 200));
     }},
    {"outlines", 1,
     [](AbstractRender_t& r, ScenePictures&, bool)
     {
         r.renderRect(4, 4, 40, 30, QzColor(255, 255, 0), false);
         r.renderRect(50, 20, 30, 30, QzColor(0, 255, 255), false);
     }},
    {"circles", 2,
     [](AbstractRender_t& r, ScenePictures&, bool)
     {
         r.renderCircle(24, 24, 16, QzColor(255, 128, 0), true);
         r.renderCircle(50, 56, 1, QzColor(255, 255, 255), true);
         r.renderCircle(70, 30, 9, QzColor(0, 128, 255, 160), true);
     }},
    {"circle holes", 4,
     [](AbstractRender_t& r, ScenePictures&, bool)
     {
         // The grey ground makes the inside of a hole differ from the cleared frame, so a renderer
         // that paints the inside as well is noticed.
         r.renderRect(0, 0, c_w, c_h, QzColor(90, 90, 90), true);
         r.renderCircleHole(24, 30, 14, QzColor(0, 128, 255));
         r.renderCircleHole(70, 30, 10, QzColor(255, 0, 0, 128));
     }},
    {"pictures with tint and alpha", 0,
     [](AbstractRender_t& r, ScenePictures& p, bool)
     {
         r.renderTexture(4.0, 4.0, 16.0, 16.0, p.quads, 0, 0, QzColor(255, 255, 255));
         r.renderTexture(24.0, 4.0, 16.0, 16.0, p.quads, 0, 0, QzColor(255, 128, 64));
         r.renderTexture(44.0, 4.0, 16.0, 16.0, p.quads, 0, 0, QzColor(255, 255, 255, 128));
         // The 8 x 4 stripes grow by 4 in both directions and end exactly at the right edge, 64 +
         // 32 = 96.
         r.renderTextureScale(64, 4, 32, 16, p.stripes, QzColor());
         r.renderTexture(4.0f, 30.0f, p.stripes, QzColor(128, 255, 255));
     }},
    {"flips", 0,
     [](AbstractRender_t& r, ScenePictures& p, bool)
     {
         // Runs through the four combinations of the two flip bits at x 4, 24, 44 and 64. The
         // blocks of the picture differ in colour, so a wrong axis cannot pass.
         for (unsigned flip = 0; flip < 4; flip++)
             r.renderTextureFL(4.0 + flip * 20, 10.0, 16.0, 16.0, p.quads, 0, 0, 0.0, nullptr, flip,
                               QzColor());
         r.renderTextureScaleEx(4.0, 40.0, 16.0, 8.0, p.stripes, 0, 0, 8, 4, 0.0, nullptr, 1, QzColor());
     }},
    {"turned pictures", 1,
     [](AbstractRender_t& r, ScenePictures& p, bool)
     {
         r.renderTextureFL(8.0, 8.0, 16.0, 16.0, p.quads, 0, 0, 90.0, nullptr, 0, QzColor());
         r.renderTextureFL(40.0, 8.0, 16.0, 16.0, p.quads, 0, 0, 180.0, nullptr, 1, QzColor());
         // The pivot is the picture's own corner, so a quarter turn swings it out of its rectangle
         // instead of turning it in place.
         FPoint_t corner{0.0f, 0.0f};
         r.renderTextureScaleEx(70.0, 20.0, 16.0, 16.0, p.quads, 0, 0, 16, 16, 90.0, &corner, 0, QzColor());
         // At 30 degrees the borders cross the pixel grid at a slant, which is where the one pixel
         // of edge allowance is needed.
         r.renderTextureFL(20.0, 36.0, 16.0, 16.0, p.quads, 0, 0, 30.0, nullptr, 0, QzColor());
     }},
    {"clipped sources", 0,
     [](AbstractRender_t& r, ScenePictures& p, bool)
     {
         // The requested source runs from 8 to 24 on both axes while the picture ends at 16, so
         // just an 8 x 8 part exists. The next call starts at column 20, wholly outside the
         // picture. The scene demands that both renderers treat such requests alike.
         r.renderTexture(4.0, 4.0, 16.0, 16.0, p.quads, 8, 8, QzColor());
         r.renderTexture(30.0, 4.0, 8.0, 8.0, p.quads, 20, 0, QzColor());
         r.renderTextureScaleEx(40.0, 4.0, 16.0, 16.0, p.quads, 8, 0, 16, 16, 0.0, nullptr, 0, QzColor());
         // The contrast case: columns 4 to 7 and rows 0 to 3 lie fully inside the 8 x 4 stripes.
         r.renderTextureFL(60.0, 30.0, 4.0, 4.0, p.stripes, 4, 0, 0.0, nullptr, 0, QzColor());
     }},
    {"a masked legacy picture", 0,
     [](AbstractRender_t& r, ScenePictures& p, bool)
     {
         r.renderRect(0, 0, c_w, c_h, QzColor(60, 90, 120), true);
         r.renderTexture(10.0, 10.0, 16.0, 16.0, p.masked, 0, 0, QzColor());
         r.renderTextureScale(40.0, 10.0, 32.0, 32.0, p.masked, QzColor());
     }},
    {"text", 0,
     [](AbstractRender_t&, ScenePictures& p, bool)
     {
         // printText is given no renderer, so the text depends on g_render, which drawWith sets
         // before calling the scene.
         p.font->printText("AB%", 3, 4, 6, QzColor(), 14, nullptr);
         p.font->printText("Z", 1, 4, 30, QzColor(255, 128, 128), 14, nullptr);
     }},
    {"viewports and offsets", 0,
     [](AbstractRender_t& r, ScenePictures& p, bool gl)
     {
         // With the origin at -8, the rectangle at x 8 lands on target column 0, and its top on
         // row 4.
         r.setViewport(-8, 4, 40, 30);
         r.renderRect(8, 0, 10, 10, QzColor(255, 0, 0), true);
         r.renderTexture(20.0, 10.0, 16.0, 16.0, p.quads, 0, 0, QzColor());
         r.setViewport(50, 10, 40, 40);
         // the two renderers shift by an offset in opposite senses (the
         // screen shake, their one user, shakes both ways alike)
         r.offsetViewport(gl ? -3 : 3, gl ? 2 : -2);
         // The offset moves this by 3 right and 2 up, so its corner lands at 50 + 4 + 3 = 57 and
         // 10 + 4 - 2 = 12.
         r.renderRect(4, 4, 10, 10, QzColor(0, 255, 0), true);
         r.offsetViewportIgnore(true);
         // Drawn while the offset is ignored, so its corner is at 50 + 20 = 70 and 10 + 20 = 30.
         r.renderRect(20, 20, 6, 6, QzColor(0, 0, 255), true);
         r.offsetViewportIgnore(false);
         // drawWith does not reset the offset, so it has to be zero again before the scene ends.
         r.offsetViewport(0, 0);
         r.resetViewport();
         r.renderRect(0, 60, 96, 4, QzColor(255, 255, 255), true);
     }},
    {"planes out of call order", 2,
     [](AbstractRender_t& r, ScenePictures& p, bool)
     {
         // The high plane is drawn first and plane 16 after it, yet the dark red rectangle must
         // end up underneath. Opaque and translucent draws are mixed in both planes, so the two
         // kinds must also be ordered against each other.
         r.setDrawPlane(120);
         r.renderTexture(10.0, 10.0, 16.0, 16.0, p.quads, 0, 0, QzColor());
         r.renderRect(30, 10, 20, 20, QzColor(255, 255, 255, 100), true);
         r.setDrawPlane(16);
         r.renderRect(0, 0, 60, 40, QzColor(90, 30, 30), true);
         r.renderTexture(20.0, 20.0, 16.0, 16.0, p.quads, 0, 0, QzColor(255, 255, 255, 180));
         r.setDrawPlane(200);
         r.renderCircle(70, 40, 10, QzColor(0, 200, 0, 255), true);
         r.setDrawPlane(0);
     }},
};

// Picks the 8 x 8 block by (y / 8) * 2 + x / 8, so (12, 3) gives entry 1 and (3, 12) gives entry
// 2. Valid for coordinates 0 to 15; larger ones would index past the four colours.
uint32_t quadColor(int x, int y)
{
    static const uint32_t c[4] = {0xFFFF3020, 0xFF20FF30, 0xFF3020FF, 0xFFF0F0F0};
    return c[(y / 8) * 2 + (x / 8)];
}

// Keeps both renderers alive at once in one process. They share the global g_render, so code here
// has to switch it to the right one before drawing, loading or freeing.
class RenderCompare : public ::testing::Test
{
protected:
    TestSupport::TempDir m_dir;
    SDL_Window* m_glWindow = nullptr;
    SDL_Window* m_sdlWindow = nullptr;
    std::unique_ptr<RenderGL> m_gl;
    std::unique_ptr<RenderSDL> m_sdl;
    ScenePictures m_glPics, m_sdlPics;
    // GoogleTest calls TearDown even when SetUp stopped early. This flag keeps it from quitting a
    // video subsystem that SetUp did not get past starting.
    bool m_started = false;

    void SetUp() override
    {
        VELTRANE_START_GL_VIDEO();
        m_started = true;
        GraphicsHelps::initFreeImage();
        GameIsActive = true;
        // The target size and scale mode are globals read by both renderers, so they are set
        // before either one starts.
        XRender::TargetW = c_w;
        XRender::TargetH = c_h;
        g_config.scale_mode = -2;
        g_config.vsync = false;

        // White in the mask keeps the frame and black replaces it. The picture is black exactly
        // where the mask is white, so a pixel is either fully there or fully absent, which plain
        // alpha can express.
        writeBmp(m_dir.join("masked.bmp"), 16, 16,
                 [](int x, int y) -> uint32_t { return (x >= 4 && x < 12 && y >= 2) ? quadColor(x, y) : 0; });
        writeBmp(m_dir.join("maskedm.bmp"), 16, 16,
                 [](int x, int y) -> uint32_t { return (x >= 4 && x < 12 && y >= 2) ? 0 : 0xFFFFFF; });

        g_config.render = Config_t::RENDER_OPENGL;
        m_glWindow = SDL_CreateWindow("gl", 0, 0, c_w, c_h, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
        ASSERT_NE(m_glWindow, nullptr) << SDL_GetError();
        m_gl.reset(new RenderGL());
        g_render = m_gl.get();
        ASSERT_TRUE(m_gl->initRender(m_glWindow));
        // The pictures are loaded while g_render still points at this renderer; further down it is
        // switched to the other one.
        loadPictures(*m_gl, m_glPics);

        g_config.render = Config_t::RENDER_SOFTWARE;
        // the software renderer's window surface must not bring a GL context of its own
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        m_sdlWindow = SDL_CreateWindow("sdl", 0, 0, c_w, c_h, SDL_WINDOW_RESIZABLE);
        ASSERT_NE(m_sdlWindow, nullptr) << SDL_GetError();
        m_sdl.reset(new RenderSDL());
        g_render = m_sdl.get();
        ASSERT_TRUE(m_sdl->initRender(m_sdlWindow));
        loadPictures(*m_sdl, m_sdlPics);
    }

    // Tolerates a SetUp that failed half way: each renderer and window is freed only if it was
    // made. Pictures go before their renderer is closed, and renderers go before their windows.
    void TearDown() override
    {
        if (m_gl)
        {
            g_render = m_gl.get();
            m_glPics.clear();
            m_gl->close();
            m_gl.reset();
        }
        if (m_sdl)
        {
            g_render = m_sdl.get();
            m_sdlPics.clear();
            m_sdl->close();
            m_sdl.reset();
        }
        g_render = nullptr;
        if (m_glWindow)
            SDL_DestroyWindow(m_glWindow);
        if (m_sdlWindow)
            SDL_DestroyWindow(m_sdlWindow);
        if (m_started)
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        // These globals outlive the fixture, so other tests in the same program would otherwise
        // inherit the small target.
        XRender::TargetW = 800;
        XRender::TargetH = 600;
        g_config.render = Config_t::RENDER_AUTO;
    }

    void loadPictures(AbstractRender_t& r, ScenePictures& p)
    {
        std::vector<uint32_t> quads(256), stripes(32);
        for (int y = 0; y < 16; y++)
            for (int x = 0; x < 16; x++)
                quads[y * 16 + x] = quadColor(x, y);
        static const uint32_t cols[8] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00,
                                         0xFF00FFFF, 0xFFFF00FF, 0xFF808080, 0xFFFFFFFF};
        // Each row takes 0x10 more off the channels, so rows differ as well as columns. The
        // subtraction is on the whole word, so a channel at 0 borrows from its neighbour: red
        // 0xFFFF0000 is 0xFFEEEFF0 in row 1.
        for (int y = 0; y < 4; y++)
            for (int x = 0; x < 8; x++)
                stripes[y * 8 + x] = cols[x] - (y * 0x00101010u);
        upload(r, p.quads, 16, 16, quads);
        upload(r, p.stripes, 8, 4, stripes);
        AbstractRender_t::lazyLoadPicture(p.masked, m_dir.join("masked.bmp"), 1, m_dir.join("maskedm.bmp"));
        LegacyFont::s_uiPicture = nullptr;
        p.font.reset(new LegacyFont(4));
    }

    // Draws one scene from a known state and returns its pixels, row by row, with red in the low
    // byte.
    std::vector<uint32_t> drawWith(AbstractRender_t& r, ScenePictures& p, const CompareScene& s, bool gl)
    {
        g_render = &r;
        r.setTargetTexture();
        r.clearBuffer();
        r.resetViewport();
        r.setDrawPlane(0);
        s.draw(r, p, gl);
        std::vector<uint32_t> px(static_cast<size_t>(c_w * c_h));
        // Read back before repaint, while the target still holds the finished frame; repaint then
        // ends the frame so the next scene starts a new one.
        r.getScreenPixelsRGBA(0, 0, c_w, c_h, reinterpret_cast<uint8_t*>(px.data()));
        r.repaint();
        // Alpha left in the target is not part of what a player sees, so it is made equal and the
        // comparison is about colour.
        for (uint32_t& v : px)
            v |= 0xFF000000u;
        return px;
    }
};

// The largest channelDiff that still counts as the same colour: 4 passes, 5 does not.
constexpr int c_tolerance = 4;

//! Pixels of `a` that have no match in `b` at the same place or within `edges` pixels of it.
int unmatched(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int edges, std::string& where)
{
    int bad = 0;
    for (int y = 0; y < c_h; y++)
    {
        for (int x = 0; x < c_w; x++)
        {
            const uint32_t p = a[static_cast<size_t>(y * c_w + x)];
            bool ok = channelDiff(p, b[static_cast<size_t>(y * c_w + x)]) <= c_tolerance;
            // Searches the square around the pixel and stops at the first match. With edges at 2
            // that is up to 25 places; with 0 it is the pixel itself again.
            for (int dy = -edges; !ok && dy <= edges; dy++)
                for (int dx = -edges; !ok && dx <= edges; dx++)
                {
                    const int nx = x + dx, ny = y + dy;
                    if (nx >= 0 && ny >= 0 && nx < c_w && ny < c_h)
                        ok = channelDiff(p, b[static_cast<size_t>(ny * c_w + nx)]) <= c_tolerance;
                }
            // bad goes up for each unmatched pixel, because the increment is reached whenever ok
            // is false, but only the first four are described so the message stays short.
            if (!ok && bad++ < 4)
            {
                char buf[96];
                std::snprintf(buf, sizeof(buf), " (%d,%d) %08x vs %08x;", x, y, p,
                              b[static_cast<size_t>(y * c_w + x)]);
                where += buf;
            }
        }
    }
    return bad;
}
} // namespace

TEST_F(RenderCompare, ScenesLookTheSameOnBothRenderers)
{
    for (const CompareScene& s : c_scenes)
    {
        SCOPED_TRACE(s.name);
        const auto gl = drawWith(*m_gl, m_glPics, s, true);
        const auto sdl = drawWith(*m_sdl, m_sdlPics, s, false);

        // Two empty frames would match perfectly, so the scene must leave more than 20 pixels that
        // are not black.
        int lit = 0;
        for (uint32_t v : sdl)
            lit += (v & 0xFFFFFF) != 0;
        EXPECT_GT(lit, 20) << "the scene draws something";

        std::string where;
        // Compared in both directions. With an edge allowance, a lone dot drawn by one renderer is
        // missed when starting from the other, whose background pixel there finds background next
        // to it.
        EXPECT_EQ(unmatched(gl, sdl, s.edges, where), 0) << "OpenGL against SDL:" << where;
        where.clear();
        EXPECT_EQ(unmatched(sdl, gl, s.edges, where), 0) << "SDL against OpenGL:" << where;
    }
}

TEST_F(RenderCompare, LetterBoxesAgreeForEachScaleMode)
{
    for (int mode : {-3, -2, -1, 0, 1, 2, 3})
    {
        SCOPED_TRACE(mode);
        g_config.scale_mode = mode;
        // 333 x 250 is no whole multiple of 96 x 64, so the modes leave borders or fractional
        // scales and rounding differences can show.
        SDL_SetWindowSize(m_glWindow, 333, 250);
        SDL_SetWindowSize(m_sdlWindow, 333, 250);
        SDL_PumpEvents();
        g_render = m_gl.get();
        m_gl->updateViewport();
        g_render = m_sdl.get();
        m_sdl->updateViewport();

        EXPECT_EQ(m_gl->physX(), static_cast<int>(m_sdl->letterBoxX()));
        EXPECT_EQ(m_gl->physY(), static_cast<int>(m_sdl->letterBoxY()));
        // The SDL side reports a scale, not a size. At a scale of 3 the picture is 288 x 192, and
        // fractions are cut off by the cast.
        EXPECT_EQ(m_gl->physW(), static_cast<int>(c_w * m_sdl->windowScale()));
        EXPECT_EQ(m_gl->physH(), static_cast<int>(c_h * m_sdl->windowScale()));

        // The first window pixel, one in the middle and the last one, 332 by 249. Some may lie in
        // the border, and both mappings must still agree within one unit.
        for (const auto& p : {std::make_pair(0, 0), std::make_pair(200, 100), std::make_pair(332, 249)})
        {
            int gx = 0, gy = 0, sx = 0, sy = 0;
            m_gl->mapToScreen(p.first, p.second, &gx, &gy);
            m_sdl->mapToScreen(p.first, p.second, &sx, &sy);
            EXPECT_NEAR(gx, sx, 1);
            EXPECT_NEAR(gy, sy, 1);
        }
    }
}

TEST_F(RenderCompare, LegacyMasksThatAlphaCannotExpressCombineWithTheFrame)
{
    // the picture is lit where its mask lets the frame through: only the
    // frame AND mask, OR picture rule draws that
    writeBmp(m_dir.join("glow.bmp"), 32, 32,
             [](int x, int) -> uint32_t { return x < 16 ? 0x204080 : 0x000000; });
    // The picture is lit on its left half and the mask is white on its upper half, so the four
    // quarters of the 32 x 32 picture cover all combinations of the two.
    writeBmp(m_dir.join("glowm.bmp"), 32, 32,
             [](int, int y) -> uint32_t { return y < 16 ? 0xFFFFFF : 0x0F0F0F; });

    g_render = m_gl.get();
    ASSERT_TRUE(m_gl->textureMaskSupported());
    StdPicture glow;
    AbstractRender_t::lazyLoadPicture(glow, m_dir.join("glow.bmp"), 1, m_dir.join("glowm.bmp"));
    // Cleared after loading, so that finding it true below shows the draw itself set it.
    XRender::g_BitmaskTexturePresent = false;

    m_gl->setTargetTexture();
    m_gl->clearBuffer();
    m_gl->resetViewport();
    const QzColor bg(0x90, 0xA0, 0xC3);
    m_gl->renderRect(0, 0, c_w, c_h, bg, true);
    m_gl->renderTexture(10.0, 10.0, 32.0, 32.0, glow, 0, 0, QzColor());
    std::vector<uint32_t> px(static_cast<size_t>(c_w * c_h));
    m_gl->getScreenPixelsRGBA(0, 0, c_w, c_h, reinterpret_cast<uint8_t*>(px.data()));

    EXPECT_NE(glow.d.maskTextureId, 0u) << "the mask stays a texture of its own";
    EXPECT_TRUE(XRender::g_BitmaskTexturePresent);
    // The picture is drawn at (10, 10), so (12, 12) reads its pixel (2, 2) and (36, 36) its pixel
    // (26, 26). The last point lies outside and must show the bare frame.
    const struct
    {
        int x, y;
        uint8_t img[3], mask;
    } cases[] = {
        {12, 12, {0x20, 0x40, 0x80}, 0xFF}, // lit part over the passing mask
        {36, 12, {0, 0, 0}, 0xFF},          // black over the passing mask: the frame
        {12, 36, {0x20, 0x40, 0x80}, 0x0F}, // lit part over the dark mask
        {36, 36, {0, 0, 0}, 0x0F},          {60, 50, {0, 0, 0}, 0xFF}, // outside the picture
    };
    for (const auto& c : cases)
    {
        const uint32_t v = px[static_cast<size_t>(c.y * c_w + c.x)];
        const uint8_t got[3] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16)};
        const uint8_t frame[3] = {bg.r, bg.g, bg.b};
        // For example, blue at (12, 36): frame 0xC3 AND mask 0x0F leaves 0x03, and OR with 0x80
        // gives 0x83. The match is exact, as no blending is involved.
        for (int ch = 0; ch < 3; ch++)
            EXPECT_EQ(got[ch], (frame[ch] & c.mask) | c.img[ch]) << c.x << "," << c.y << " channel " << ch;
    }
    m_gl->repaint();
    // Freed while its renderer is still running and current; TearDown closes that renderer.
    glow.reset();
}
