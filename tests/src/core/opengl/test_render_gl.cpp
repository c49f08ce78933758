// The OpenGL renderer on a real context: start-up, planes, the drawing paths
// of contexts the test machine never offers, viewports, textures, read-backs.
#include <gif_lib.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "AppPath/app_path.h"
#include "core/opengl/render_gl.h"
#include "globals/game_strings.h"
#include "globals/globals.h"
#include "gl_fixture.h"
#include "gl_log.h"
#include "support/temp_dir.h"

using namespace GLTest;

namespace
{
bool refuseCompat33(int profile, int major, int)
{
    return profile == GLCaps::PROFILE_COMPAT && major == 3;
}
// Refuses version 3.3 in either profile, so only the 1.1 context is left to succeed.
bool refuse33(int, int major, int)
{
    return major == 3;
}
bool refuseAll(int, int, int)
{
    return true;
}
} // namespace

// Reads the order of context attempts from the log and checks it together with the mode and
// profile finally obtained. An explicit request for OpenGL goes through the 3.3 pair twice before
// settling for 1.1, while auto goes through it once.
TEST_F(GlRenderTest, ContextAttemptsFollowTheRequestedMode)
{
    const struct
    {
        const char* what;
        int mode;
        bool (*refuse)(int, int, int);
        std::vector<std::string> attempts;
        bool started;
        int obtained;
        int profile;
    } cases[] = {
        {"opengl, 3.3 refused",
         Config_t::RENDER_OPENGL,
         refuse33,
         {"Compatibility 3.3", "Core 3.3", "Compatibility 3.3", "Core 3.3", "Compatibility 1.1"},
         true,
         Config_t::RENDER_OPENGL11,
         GLCaps::PROFILE_COMPAT},
        {"opengl11",
         Config_t::RENDER_OPENGL11,
         nullptr,
         {"Compatibility 1.1"},
         true,
         Config_t::RENDER_OPENGL11,
         GLCaps::PROFILE_COMPAT},
        {"auto, Compatibility refused",
         Config_t::RENDER_AUTO,
         refuseCompat33,
         {"Compatibility 3.3", "Core 3.3"},
         true,
         Config_t::RENDER_OPENGL,
         GLCaps::PROFILE_CORE},
        {"auto",
         Config_t::RENDER_AUTO,
         nullptr,
         {"Compatibility 3.3"},
         true,
         Config_t::RENDER_OPENGL,
         GLCaps::PROFILE_COMPAT},
        {"nothing at all",
         Config_t::RENDER_AUTO,
         refuseAll,
         {"Compatibility 3.3", "Core 3.3", "Compatibility 1.1"},
         false,
         -1,
         0},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        g_config.render = c.mode;
        // Cleared so that a value left by the previous case cannot pass for the result of this
        // one.
        g_config.render.obtained = -1;
        RenderGL::s_testOverrides.refuseContext = c.refuse;
        // the attempts are the same whatever draws; a driver on the processor would make the default give way
        RenderGL::s_testOverrides.renderer = "a GPU";
        // Made before start(), since the attempts are logged during start-up.
        GLTestLog log;
        const bool started = static_cast<bool>(start());
        EXPECT_EQ(started, c.started);
        // State is copied out before stop(), so the checks below do not depend on a renderer that
        // has been shut down.
        const bool working = m_render->isWorking();
        const int profile = m_render->glProfile();
        stop();

        std::vector<std::string> attempts;
        for (const std::string& line : log.lines("attempting to create OpenGL"))
        {
            // The name sits between "OpenGL " (7 characters) and "+ context", so "OpenGL Core 3.3+
            // context" yields "Core 3.3".
            const size_t at = line.find("OpenGL ") + 7;
            attempts.push_back(line.substr(at, line.find("+ context") - at));
        }
        EXPECT_EQ(attempts, c.attempts);
        // Each attempt except a final successful one logs a failure: five attempts ending in 1.1
        // give four, and three refused ones give three.
        EXPECT_EQ(log.lines("context creation failed").size(), c.attempts.size() - (c.started ? 1 : 0));
        if (c.started)
        {
            EXPECT_TRUE(working);
            EXPECT_EQ(static_cast<int>(g_config.render.obtained), c.obtained);
            EXPECT_EQ(profile, c.profile);
            ASSERT_EQ(log.lines("Initialized OpenGL").size(), 1u);
            // The start-up line marks the profile with one letter, R for Core and P for
            // Compatibility.
            const char letter = c.profile == GLCaps::PROFILE_CORE ? 'R' : 'P';
            EXPECT_NE(
                log.lines("Initialized OpenGL")[0].find(std::string("-") + letter + " with draw features"),
                std::string::npos);
        }
        else
        {
            EXPECT_FALSE(working);
            EXPECT_EQ(log.lines("unable to create any OpenGL context, falling back to SDL.").size(), 1u);
        }
    }
}

TEST_F(GlRenderTest, FeatureLineOfTheCoreProfile)
{
    // Compatibility is preferred when it is available, so it has to be refused to reach the Core
    // profile here.
    RenderGL::s_testOverrides.refuseContext = refuseCompat33;
    GLTestLog log;
    ASSERT_TRUE(start());
    const auto lines = log.lines("Initialized OpenGL");
    // A fatal check, because the lines below index lines[0].
    ASSERT_EQ(lines.size(), 1u);
    // a core context draws from vertex buffers and through the game buffer
    EXPECT_EQ(lines[0].find("client-side arrays"), std::string::npos);
    EXPECT_NE(lines[0].find("logicOp, depth buffer, NPOT textures, BGRA format, ES2 shaders, "),
              std::string::npos);
    EXPECT_NE(lines[0].find("and framebuffers: game, fb read, multipass, lighting, depth read"),
              std::string::npos);
    EXPECT_FALSE(m_render->features().client_side_arrays);
}

TEST_F(GlRenderTest, RendererQuirks)
{
    // The driver's name is replaced by the override, so these rows run on one real context. The
    // row with a trailing space shows that "GDI Generic" is matched as a whole name and not as a
    // prefix.
    const struct
    {
        const char* renderer;
        int mode;
        bool started;
        bool depth;
        const char* logged;
    } cases[] = {
        {"GDI Generic", Config_t::RENDER_AUTO, false, false, "Falling back to SDL2..."},
        {"GDI Generic", Config_t::RENDER_OPENGL, true, true, "generic software renderer"},
        {"Intel(R) Iris(R) Xe Graphics", Config_t::RENDER_OPENGL, true, false,
         "Depth buffer will be disabled."},
        {"GDI Generic ", Config_t::RENDER_AUTO, true, true, "OpenGL renderer: GDI Generic "},
        // drivers that draw on the processor: the default gives way to the SDL renderer, an explicit choice
        // stays
        {"llvmpipe (LLVM 15.0.6, 256 bits)", Config_t::RENDER_AUTO, false, false, "Falling back to SDL2..."},
        {"llvmpipe (LLVM 15.0.6, 256 bits)", Config_t::RENDER_OPENGL, true, true, "OpenGL was asked for"},
        {"softpipe", Config_t::RENDER_AUTO, false, false, "draws on the processor (softpipe)"},
        {"Software Rasterizer", Config_t::RENDER_AUTO, false, false, "Falling back to SDL2..."},
        {"Gallium swrast", Config_t::RENDER_OPENGL11, true, true, "OpenGL was asked for"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.renderer);
        g_config.render = c.mode;
        RenderGL::s_testOverrides.renderer = c.renderer;
        // The flag is global and start() can set it, so it is cleared for each row.
        XRender::g_noGpuFound = false;
        GLTestLog log;
        EXPECT_EQ(static_cast<bool>(start()), c.started);
        // It is expected only where start-up gives way because of a driver drawing on the
        // processor. "GDI Generic" under auto is refused too, but leaves the flag alone.
        EXPECT_EQ(XRender::g_noGpuFound, !c.started && std::string(c.renderer) != "GDI Generic");
        if (c.started)
        {
            EXPECT_EQ(m_render->depthTestSupported(), c.depth);
        }
        stop();
        EXPECT_EQ(log.lines(c.logged).size(), 1u);
        const std::string all = log.text();
        // our own words: nobody's product named in what we print
        const size_t named = all.find("OpenGL renderer: Intel");
        // "OpenGL renderer: " has 17 characters, so the first mention of the name in the log must
        // be the one that echoes the driver's own string. If that echo is absent, the name must
        // not occur at all.
        EXPECT_EQ(all.find("Intel"), named == std::string::npos ? named : named + 17);
    }
}

// Planes decide what is on top, not the order of calls. Alpha 255 and 254 look almost the same but
// take two different ways of ordering, so the same picture is demanded of both.
TEST_F(GlRenderTest, LaterPlanesCoverEarlierOnesWhateverTheCallOrder)
{
    ASSERT_TRUE(start());
    const struct
    {
        const char* what;
        uint8_t alpha;
    } cases[] = {{"opaque (depth-tested batches)", 255}, {"translucent (ordered lists)", 254}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        beginFrame();
        m_render->setDrawPlane(96);
        // Red on the higher plane is drawn first and covers columns 4 to 11. Green lies fully
        // beneath it, and blue sticks out at columns 12 to 15, which is why (6, 6) must be red and
        // (14, 6) blue.
        m_render->renderRect(4, 4, 8, 8, QzColor(255, 0, 0, c.alpha), true);
        m_render->setDrawPlane(80);
        m_render->renderRect(4, 4, 8, 8, QzColor(0, 255, 0, c.alpha), true);
        m_render->renderRect(8, 4, 8, 8, QzColor(0, 0, 255, c.alpha), true);
        const auto px = readTarget();
        EXPECT_LE(channelDiff(at(px, 6, 6), c_red), 1) << std::hex << at(px, 6, 6);
        EXPECT_LE(channelDiff(at(px, 14, 6), c_blue), 1) << std::hex << at(px, 14, 6);
        m_render->repaint();
    }
}

TEST_F(GlRenderTest, APlaneWithMoreDrawsThanDepthsStaysBetweenItsNeighbours)
{
    ASSERT_TRUE(start());
    for (uint8_t alpha : {uint8_t(255), uint8_t(254)})
    {
        SCOPED_TRACE(int(alpha));
        beginFrame();
        // plane 10 owns 32 depths; its neighbour above is drawn first
        m_render->setDrawPlane(11);
        m_render->renderRect(0, 0, 8, 8, QzColor(0, 255, 0, alpha), true);
        m_render->setDrawPlane(10);
        // With the blue one after the loop this makes 41 draws on a plane with 32 depths. Running
        // out must neither lift the plane over plane 11 nor let plane 9 cover it.
        for (int i = 0; i < 40; i++)
            m_render->renderRect(0, 0, 16, 8, QzColor(255, 0, 0, alpha), true);
        m_render->renderRect(0, 0, 16, 8, QzColor(0, 0, 255, alpha), true);
        m_render->setDrawPlane(9);
        // Drawn last but on the lowest plane, so white may show only at columns 16 to 23, beyond
        // the 16 columns of the busy plane.
        m_render->renderRect(0, 0, 24, 8, QzColor(255, 255, 255, alpha), true);

        const auto px = readTarget();
        EXPECT_LE(channelDiff(at(px, 4, 4), c_green), 1) << std::hex << at(px, 4, 4);
        // the last draw of the busy plane is still on top of its earlier ones
        EXPECT_LE(channelDiff(at(px, 12, 4), c_blue), 2) << std::hex << at(px, 12, 4);
        // The low byte is red. At alpha 254 white over the cleared frame stays a little below 255,
        // hence a lower bound instead of equality.
        EXPECT_GE(at(px, 20, 4) & 0xFF, 250u);
        m_render->repaint();
    }
}

namespace
{
// A 4 x 2 picture: red, green, blue, white over black, yellow, cyan, magenta.
const std::vector<uint32_t> c_picture = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF,
                                         0xFF000000, 0xFFFFFF00, 0xFF00FFFF, 0xFFFF00FF};
// The same picture as it comes back from a read. Uploads are 0xAARRGGBB and reads have red in the
// low byte, so red and blue trade places: 0xFFFF0000 returns as 0xFF0000FF.
const uint32_t c_pictureRead[8] = {0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0xFFFFFFFF,
                                   0xFF000000, 0xFF00FFFF, 0xFFFFFF00, 0xFFFF00FF};

// Draws the picture twice its size at (10, 10) and a filled rectangle and a
// circle, then checks what they left.
void checkScene(const std::vector<uint32_t>& px)
{
    for (int y = 0; y < 2; y++)
        for (int x = 0; x < 4; x++)
            for (int k = 0; k < 4; k++)
            {
                // A picture pixel covers 2 x 2 target pixels, with bit 0 of k as the column and
                // bit 1 as the row. For x 3, y 1, k 3 this is (17, 13), the last pixel of the
                // doubled picture.
                const int tx = 10 + x * 2 + (k & 1), ty = 10 + y * 2 + (k >> 1);
                EXPECT_LE(channelDiff(px[ty * XRender::TargetW + tx], c_pictureRead[y * 4 + x]), 1)
                    << "picture pixel " << x << "," << y;
            }
    // Samples the middle of the rectangle, then the centre of the circle, and finally (2, 2),
    // where nothing was drawn and the frame must still be black.
    EXPECT_LE(channelDiff(px[30 * XRender::TargetW + 40], c_green), 1);
    EXPECT_LE(channelDiff(px[20 * XRender::TargetW + 50], c_blue), 1);
    EXPECT_EQ(px[2 * XRender::TargetW + 2] & 0xFFFFFF, 0u);
}
} // namespace

// Overrides make the one real context pose as weaker ones, so the other texture, buffer and
// drawing paths run as well. The scene and its expected pixels are the same for each row, whatever
// path is taken.
TEST_F(GlRenderTest, ContextsTheTestMachineNeverOffersDrawTheSame)
{
    const struct
    {
        const char* what;
        int mode;
        bool (*refuse)(int, int, int);
        int major, minor;
        bool noNPOT, noBGRA;
        bool shaders, fbo;
    } cases[] = {
        {"core profile (vertex buffer ring)", Config_t::RENDER_OPENGL, refuseCompat33, 0, 0, false, false,
         true, true},
        {"no NPOT textures (padding)", Config_t::RENDER_OPENGL, nullptr, 0, 0, true, false, true, true},
        {"no BGRA textures (swizzle)", Config_t::RENDER_OPENGL, nullptr, 0, 0, false, true, true, true},
        {"GL 1.1 (fixed function, window)", Config_t::RENDER_OPENGL, nullptr, 1, 1, false, false, false,
         false},
        {"opengl11 on a modern context", Config_t::RENDER_OPENGL11, nullptr, 0, 0, false, false, false,
         false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        g_config.render = c.mode;
        // Back to the defaults first, so that no override from the previous row, such as its
        // renderer name or version, reaches this one.
        RenderGL::s_testOverrides = RenderGL::TestOverrides_t();
        RenderGL::s_testOverrides.refuseContext = c.refuse;
        RenderGL::s_testOverrides.major = c.major;
        RenderGL::s_testOverrides.minor = c.minor;
        RenderGL::s_testOverrides.noNPOT = c.noNPOT;
        RenderGL::s_testOverrides.noBGRA = c.noBGRA;
        ASSERT_TRUE(start());
        EXPECT_EQ(m_render->features().shaders, c.shaders);
        EXPECT_EQ(m_render->hasFrameBuffer(), c.fbo);

        // The second frame runs after a present, so buffers and state already used once have to
        // work again.
        for (int frame = 0; frame < 2; frame++)
        {
            beginFrame();
            StdPicture pic;
            makePicture(pic, 4, 2, c_picture);
            // The scales are one over the texture size, 1 / 4 and 1 / 2. The picture is 4 x 2,
            // already powers of two, so padding must leave the size as it is.
            if (c.noNPOT || c.major == 1)
            {
                // padded to 4 x 2 already; the texture coordinates still name the picture
                EXPECT_FLOAT_EQ(pic.d.wScale, 0.25f);
                EXPECT_FLOAT_EQ(pic.d.hScale, 0.5f);
            }
            m_render->setDrawPlane(20);
            // 8 x 4 is twice the picture's size; the place and factor here must stay in step with
            // the numbers in checkScene.
            m_render->renderTextureScale(10, 10, 8, 4, pic, QzColor());
            m_render->renderRect(36, 26, 8, 8, QzColor(0, 255, 0), true);
            m_render->renderCircle(50, 20, 4, QzColor(0, 0, 255), true);
            checkScene(readTarget());
            m_render->repaint();
        }
        stop();
    }
}

TEST_F(GlRenderTest, PicturesWithoutNpotSupportArePaddedToPowersOfTwo)
{
    RenderGL::s_testOverrides.noNPOT = true;
    ASSERT_TRUE(start());
    StdPicture pic;
    std::vector<uint32_t> argb(15, 0xFF00FF00);
    // One red pixel in the first corner, the rest green, so a picture that is shifted or upside
    // down would be noticed.
    argb[0] = 0xFFFF0000;
    makePicture(pic, 3, 5, argb);
    EXPECT_FLOAT_EQ(pic.d.wScale, 0.25f);
    // 3 x 5 is padded to 4 x 8, which gives scales of 1 / 4 and 1 / 8.
    EXPECT_FLOAT_EQ(pic.d.hScale, 0.125f);

    m_render->renderTexture(0.0, 0.0, 3.0, 5.0, pic, 0, 0, QzColor());
    const auto px = readTarget();
    EXPECT_LE(channelDiff(at(px, 0, 0), c_red), 1);
    EXPECT_LE(channelDiff(at(px, 2, 4), c_green), 1);
    // the padding is never drawn
    EXPECT_EQ(at(px, 3, 0) & 0xFFFFFF, 0u);
}

TEST_F(GlRenderTest, ViewportsAndOffsets)
{
    // The window has the same size as the target, so no scaling comes between the drawing and the
    // pixels checked. Both are set before start().
    XRender::TargetW = 256;
    XRender::TargetH = 64;
    m_windowW = 256;
    m_windowH = 64;
    ASSERT_TRUE(start());

    // a viewport reaching past the left edge: coordinate 10 lands on the edge
    m_render->setViewport(-10, 0, 100, 20);
    m_render->renderRect(10, 0, 4, 4, QzColor(255, 0, 0), true);
    // This falls on columns -10 to -7. If the viewport's origin were moved to 0 instead of only
    // being clipped, it would show up at column 0, rows 10 to 13.
    m_render->renderRect(0, 10, 4, 4, QzColor(0, 255, 0), true);
    // an offset moves the drawing against it
    m_render->setViewport(100, 20, 100, 40);
    m_render->offsetViewport(4, 0);
    // The corner lands on 100 + 10 - 4 = 106, so column 105 must stay black below.
    m_render->renderRect(10, 0, 2, 2, QzColor(0, 0, 255), true);
    m_render->offsetViewportIgnore(true);
    // With the offset ignored, the corner is at 100 + 10 = 110 and 20 + 10 = 30.
    m_render->renderRect(10, 10, 2, 2, QzColor(255, 255, 255), true);
    m_render->offsetViewportIgnore(false);
    m_render->offsetViewport(0, 0);
    m_render->resetViewport();

    const auto px = readTarget();
    EXPECT_LE(channelDiff(at(px, 0, 0), c_red), 1);
    EXPECT_LE(channelDiff(at(px, 3, 3), c_red), 1);
    EXPECT_EQ(at(px, 4, 0) & 0xFFFFFF, 0u);
    // what lies left of the clipped viewport is cut off
    EXPECT_EQ(at(px, 0, 12) & 0xFFFFFF, 0u);
    EXPECT_LE(channelDiff(at(px, 106, 20), c_blue), 1);
    EXPECT_EQ(at(px, 105, 20) & 0xFFFFFF, 0u);
    EXPECT_LE(channelDiff(at(px, 110, 30), 0xFFFFFFFF), 1);
}

TEST_F(GlRenderTest, LetterBoxOfEachScaleMode)
{
    XRender::TargetW = 800;
    XRender::TargetH = 600;
    m_windowW = 1920;
    m_windowH = 1080;
    // An 800 x 600 picture fits a 1920 x 1080 window at most 1.8 times, since 1080 / 600 is the
    // smaller ratio. Mode -3 takes the whole factor 1, mode 0 gives half size, and mode 2 is held
    // at 1.8 because 1600 x 1200 would not fit. The box is centred: (1920 - 1440) / 2 = 240.
    const struct
    {
        int mode;
        int x, y, w, h;
        bool linear;
    } cases[] = {
        {-3, 560, 240, 800, 600, false}, {0, 760, 390, 400, 300, false},  {1, 560, 240, 800, 600, false},
        {2, 240, 0, 1440, 1080, false},  {-2, 240, 0, 1440, 1080, false}, {-1, 240, 0, 1440, 1080, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mode);
        g_config.scale_mode = c.mode;
        ASSERT_TRUE(start());
        int dw = 0, dh = 0;
        m_render->getRenderSize(&dw, &dh);
        // The expected boxes hold only for this drawable size, so a system that gives another one
        // stops the test here.
        ASSERT_EQ(dw, 1920);
        ASSERT_EQ(dh, 1080);
        EXPECT_EQ(m_render->physX(), c.x);
        EXPECT_EQ(m_render->physY(), c.y);
        EXPECT_EQ(m_render->physW(), c.w);
        EXPECT_EQ(m_render->physH(), c.h);
        EXPECT_EQ(m_render->linearPresent(), c.linear);

        int tx = 0, ty = 0, wx = 0, wy = 0;
        // Halfway across and a quarter down the box must be (400, 150) in the target. In mode 0
        // that window point is (760 + 200, 390 + 75) = (960, 465). The call after it goes the
        // other way and must return the same point.
        m_render->mapToScreen(c.x + c.w / 2, c.y + c.h / 4, &tx, &ty);
        EXPECT_EQ(tx, 400);
        EXPECT_EQ(ty, 150);
        m_render->mapFromScreen(400, 150, &wx, &wy);
        EXPECT_EQ(wx, c.x + c.w / 2);
        EXPECT_EQ(wy, c.y + c.h / 4);
        stop();
    }
}

TEST_F(GlRenderTest, ANewTargetSizeRebuildsTheBuffers)
{
    ASSERT_TRUE(start());
    XRender::TargetW = 96;
    XRender::TargetH = 40;
    // The globals alone change nothing in a running renderer; this call is what takes up the new
    // size.
    m_render->updateViewport();
    EXPECT_EQ(AbstractRender_t::ScaleWidth, 96);
    EXPECT_EQ(AbstractRender_t::ScaleHeight, 40);
    beginFrame();
    m_render->renderRect(90, 34, 6, 6, QzColor(255, 0, 0), true);
    const auto px = readTarget();
    // The last pixel of the new 96 x 40 target, so it can be drawn only if the buffers really have
    // that size.
    EXPECT_LE(channelDiff(at(px, 95, 39), c_red), 1);
}

TEST_F(GlRenderTest, CoordinatesOutsideSixteenBitsClampOrDrop)
{
    ASSERT_TRUE(start());
    // wholly outside: dropped, and nothing wraps around onto the target
    m_render->renderRect(65536 + 2, 2, 4, 4, QzColor(255, 0, 0), true);
    // Cut to 16 bits, -65536 + 2 becomes 2, just as 65536 + 2 does above. Either rectangle would
    // then cover (4, 4), the pixel checked below.
    m_render->renderRect(2, -65536 + 2, 4, 4, QzColor(255, 0, 0), true);
    // partly outside: clamped to the range, the visible part is drawn
    m_render->renderRect(-100000, 20, 100010, 4, QzColor(0, 255, 0), true);
    StdPicture pic;
    makePicture(pic, 4, 2, c_picture);
    // This is past the 32-bit range too. Converting such a double to an int is undefined in C++,
    // so the limit has to be applied before the conversion.
    m_render->renderTextureScale(1e12, 0, 4, 2, pic, QzColor());
    const auto px = readTarget();
    EXPECT_EQ(at(px, 4, 4) & 0xFFFFFF, 0u);
    EXPECT_LE(channelDiff(at(px, 0, 21), c_green), 1);
    // The right edge is at -100000 + 100010 = 10, so column 9 is the last green one and column 10
    // stays black. Clamping the left edge must not move the right one.
    EXPECT_LE(channelDiff(at(px, 9, 21), c_green), 1);
    EXPECT_EQ(at(px, 10, 21) & 0xFFFFFF, 0u);
}

TEST_F(GlRenderTest, UnloadingKeepsLazyPicturesReadyAndEmptiesTheOthers)
{
    ASSERT_TRUE(start());
    StdPicture glyph, sprite;
    makePicture(glyph, 4, 2, c_picture);
    makePicture(sprite, 4, 2, c_picture);
    // This flag is the only difference between the two pictures. A lazily loaded one keeps its
    // size and stays inited when its texture goes, while the other is emptied.
    sprite.l.lazyLoaded = true;
    ASSERT_TRUE(glyph.hasTexture());

    m_render->unloadTexture(glyph);
    EXPECT_FALSE(glyph.inited);
    EXPECT_EQ(glyph.w, 0);
    m_render->unloadTexture(sprite);
    EXPECT_TRUE(sprite.inited);
    EXPECT_EQ(sprite.w, 4);
    EXPECT_FALSE(sprite.hasTexture());
    // With the texture gone, the size reported for its pixel data has to be zero as well.
    EXPECT_EQ(m_render->getPixelDataSize(sprite), 0u);

    // a picture drawn this frame and then freed is drawn first
    StdPicture late;
    makePicture(late, 4, 2, c_picture);
    m_render->renderTextureScale(0, 0, 4, 2, late, QzColor());
    // The draw before this may still be queued and needs the texture, so unloading has to send it
    // to the target first.
    m_render->unloadTexture(late);
    const auto px = readTarget();
    EXPECT_LE(channelDiff(at(px, 0, 0), c_red), 1);
}

TEST_F(GlRenderTest, ABrokenOutputShaderFallsBackToTheBuiltInOne)
{
    TestSupport::TempDir dir;
    dir.write("output.frag", "#version 100\nthis is not a shader {");
    // AppPath is global and points at the broken shader only during start(). It is restored before
    // the fatal check, which would otherwise leave the test with the wrong path in place.
    const std::string oldPath = AppPath;
    AppPath = dir.path();
    GLTestLog log;
    const bool started = static_cast<bool>(start());
    AppPath = oldPath;
    ASSERT_TRUE(started);
    // Draws and presents one frame, so the built-in shader is put to use after the broken one was
    // rejected.
    m_render->renderRect(0, 0, 8, 8, QzColor(255, 0, 0), true);
    m_render->repaint();
    stop();
    EXPECT_EQ(log.lines("output.frag of the asset pack did not build").size(), 1u);
    EXPECT_EQ(log.lines("Loading screen fragment shader from output.frag...").size(), 1u);
}

namespace
{
// At file scope because the printing lambda captures nothing and can write only to static storage.
std::vector<std::string> s_glTexts;
}

TEST_F(GlRenderTest, TheMaskMergeWarningAndTheRecorderOnEachPresent)
{
    ASSERT_TRUE(start());
    g_renderText.printScreenCenter = [](const char* t, int, int, QzColor) { s_glTexts.emplace_back(t); };

    // only the cheat prints, saying whether it has masks to merge
    struct Case
    {
        bool present, force;
        // Null means that nothing may be printed in this case.
        const std::string* text;
    };
    const Case cases[] = {
        {false, false, nullptr},
        {true, false, nullptr},
        {false, true, &g_gameStrings.warningSimMaskfoldInactive},
        {true, true, &g_gameStrings.warningSimMaskfoldActive},
    };
    for (const Case& c : cases)
    {
        XRender::g_BitmaskTexturePresent = c.present;
        g_ForceBitmaskMerge = c.force;
        s_glTexts.clear();
        m_render->repaint();
        if (c.text)
            EXPECT_EQ(s_glTexts, std::vector<std::string>({*c.text}));
        else
            EXPECT_TRUE(s_glTexts.empty());
    }
    // The flags and the printing hooks are globals, so they are put back before the recording part
    // and for later tests.
    XRender::g_BitmaskTexturePresent = false;
    g_ForceBitmaskMerge = false;
    g_renderText = RenderTextHooks_t();

    // a recording captures the game buffer, without the indicator
    TestSupport::TempDir dir;
    // Sends the user directory into the temporary folder, so the recording is written there and
    // the folder holds no other files to confuse the count below.
    AppPathManager::resetForTesting();
    AppPathManager::setUserDirectory(dir.join("user"));
    AppPathManager::initAppPath();
    AbstractRender_t::toggleGifRecorder();
    ASSERT_TRUE(AbstractRender_t::recordInProcess());
    // Six presents are expected to leave two images in the file, so the recorder does not keep
    // each frame.
    for (int i = 0; i < 6; i++)
    {
        beginFrame();
        m_render->renderRect(0, 0, 64, 48, QzColor(0, 200, 0), true);
        m_render->repaint();
    }
    AbstractRender_t::toggleGifRecorder();
    stop(); // waits for the file

    std::vector<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(AppPathManager::gifRecordsDir()))
        files.push_back(e.path().string());
    // A fatal check, because files[0] is opened next.
    ASSERT_EQ(files.size(), 1u);
    int err = 0;
    GifFileType* gif = DGifOpenFileName(files[0].c_str(), &err);
    ASSERT_NE(gif, nullptr);
    ASSERT_EQ(DGifSlurp(gif), GIF_OK);
    EXPECT_EQ(gif->ImageCount, 2);
    const SavedImage& img = gif->SavedImages[0];
    // Pixel (50, 40) of a 64-pixel-wide image. The raster holds a palette index, which is looked
    // up in the image's own colour map.
    const GifColorType c = img.ImageDesc.ColorMap->Colors[img.RasterBits[40 * 64 + 50]];
    EXPECT_EQ(c.Red, 0);
    EXPECT_EQ(c.Green, 200);
    EXPECT_EQ(c.Blue, 0);
    DGifCloseFile(gif, &err);
    AppPathManager::resetForTesting();
}

TEST_F(GlRenderTest, AFailedWriteIsDrawnOnTheGameBufferWhileARecordingRuns)
{
    ASSERT_TRUE(start());
    TestSupport::TempDir dir;
    AppPathManager::resetForTesting();
    AppPathManager::setUserDirectory(dir.join("user"));
    AppPathManager::initAppPath();
    // the notice's printer: a bar across the target at the line it is given
    g_renderText.printScreenCenter = [](const char*, int, int y, QzColor color)
    { g_render->renderRect(0, y, XRender::TargetW, 4, color, true); };

    // the recording's capture leaves the window as the target: the notice
    // still belongs on the buffer that is copied into the window
    AbstractRender_t::toggleGifRecorder();
    // The rest of the test makes sense only while the recorder is active, as it is the capture
    // that changes the current target.
    ASSERT_TRUE(AbstractRender_t::recordInProcess());
    noticeWriteFailure("Screenshot not saved: test");
    beginFrame();
    m_render->renderRect(0, 0, 64, 48, QzColor(0, 0, 255), true);
    m_render->repaint();
    const auto px = readTarget();
    // The notice goes to the line TargetH - 40 and the bar is 4 rows high, so one row further is
    // inside it. Ten rows below that is past the bar and must still show the blue frame.
    const int line = XRender::TargetH - 40 + 1;
    EXPECT_LE(channelDiff(at(px, 10, line), 0xFF4060FFu), 1) << std::hex << at(px, 10, line);
    EXPECT_LE(channelDiff(at(px, 10, line + 10), c_blue), 1) << std::hex << at(px, 10, line + 10);

    // Notices still pending are used up with a printer that draws nothing, so that none turns up
    // in a later test. The hooks are reset only after that.
    g_renderText.printScreenCenter = [](const char*, int, int, QzColor) {};
    while (drawWriteNotice())
    {
    }
    g_renderText = RenderTextHooks_t();
    AbstractRender_t::toggleGifRecorder();
    // Must come before the paths are reset and the temporary folder goes away, since the recording
    // is still being written there.
    stop(); // waits for the file
    AppPathManager::resetForTesting();
}
