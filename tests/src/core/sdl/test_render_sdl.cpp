// The SDL renderer drawing into its off-screen target under the dummy
// video driver: plane order, clipping, colour modulation, circles, the
// half-size texel edges, letter-boxing, the screenshot at present and the
// bounded queue; the notice of a failed write, on screen and not in the shot.
#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "core/screenshot.h"
#include "globals/globals.h"

#include "sdl_fixture.h"

TEST_F(SdlRenderTest, LaterPlaneCoversEarlierWhateverTheCallOrder)
{
    // The higher plane is queued first on purpose: in the overlap, columns and rows 5 to 9, plain
    // call order would leave green on top.
    m_render->setDrawPlane(160);
    g_render->renderRect(0, 0, 10, 10, QzColor(255, 0, 0), true);
    m_render->setDrawPlane(8);
    g_render->renderRect(5, 5, 10, 10, QzColor(0, 255, 0), true);
    // same plane: call order, later on top
    m_render->setDrawPlane(200);
    g_render->renderRect(20, 0, 10, 10, QzColor(0, 0, 255), true);
    g_render->renderRect(25, 0, 10, 10, QzColor(255, 0, 0), true);
    EXPECT_EQ(m_render->queuedOps(), 4u);

    // Draws only wait in the queue until the target is read, which is why the count falls from
    // four to zero here.
    const auto px = readTarget();
    EXPECT_EQ(m_render->queuedOps(), 0u);
    EXPECT_EQ(at(px, 7, 7), c_red) << "plane 160 lies above plane 8";
    EXPECT_EQ(at(px, 12, 12), c_green);
    EXPECT_EQ(at(px, 22, 5), c_blue);
    EXPECT_EQ(at(px, 27, 5), c_red);
    EXPECT_EQ(at(px, 40, 40), c_black);
}

TEST_F(SdlRenderTest, ClearBufferDropsWhatIsQueued)
{
    g_render->renderRect(0, 0, 10, 10, QzColor(255, 0, 0), true);
    // The rectangle is still queued at this point, so clearing must keep it from ever reaching the
    // target.
    m_render->clearBuffer();
    EXPECT_EQ(at(readTarget(), 2, 2), c_black);
}

TEST_F(SdlRenderTest, OutlineRectCirclesAndHoles)
{
    g_render->renderRect(2, 2, 5, 5, QzColor(255, 0, 0), false);
    // radius 1: one line of three pixels
    g_render->renderCircle(20, 20, 1, QzColor(0, 255, 0));
    // A circle of radius 0 draws nothing, not even its centre pixel.
    g_render->renderCircle(30, 30, 0, QzColor(0, 255, 0));
    g_render->renderCircleHole(50, 20, 4, QzColor(0, 0, 255));
    const auto px = readTarget();

    // The outline runs from pixel 2 to pixel 6, since 2 + 5 is the first pixel outside. Both
    // opposite corners belong to it.
    EXPECT_EQ(at(px, 2, 2), c_red);
    EXPECT_EQ(at(px, 6, 6), c_red);
    EXPECT_EQ(at(px, 4, 4), c_black) << "outline only";

    // Counting over the 7 x 7 block around (20, 20) also catches stray pixels that checks of
    // single points would miss.
    int lit = 0;
    for (int y = 17; y <= 23; y++)
        for (int x = 17; x <= 23; x++)
            lit += at(px, x, y) == c_green;
    EXPECT_EQ(lit, 3);
    EXPECT_EQ(at(px, 19, 20), c_green);
    EXPECT_EQ(at(px, 21, 20), c_green);
    EXPECT_EQ(at(px, 30, 30), c_black);

    // the hole: the square's corners are filled, the centre stays open
    EXPECT_EQ(at(px, 46, 17), c_blue);
    EXPECT_EQ(at(px, 53, 23), c_blue);
    EXPECT_EQ(at(px, 50, 17), c_black);
    EXPECT_EQ(at(px, 50, 20), c_black);
}

TEST_F(SdlRenderTest, ViewportClipsAndMovesTheOrigin)
{
    m_render->setViewport(10, 10, 8, 8);
    g_render->renderRect(0, 0, 30, 30, QzColor(255, 0, 0), true);
    // The viewport is reset while the rectangle is still queued, so the clip and origin in force
    // at the call must stay with the draw. The 30 x 30 rectangle then fills only pixels 10 to 17.
    m_render->resetViewport();
    const auto px = readTarget();
    EXPECT_EQ(at(px, 10, 10), c_red);
    EXPECT_EQ(at(px, 17, 17), c_red);
    EXPECT_EQ(at(px, 18, 18), c_black);
    EXPECT_EQ(at(px, 9, 9), c_black);
}

TEST_F(SdlRenderTest, OffsetIsAddedAndCanBeSuspended)
{
    m_render->offsetViewport(10, 0);
    g_render->renderRect(0, 0, 2, 2, QzColor(255, 0, 0), true);
    m_render->offsetViewportIgnore(true);
    g_render->renderRect(0, 10, 2, 2, QzColor(0, 255, 0), true);
    // Suspending must not forget the offset: the third rectangle lands at x 10 again without a new
    // offsetViewport call.
    m_render->offsetViewportIgnore(false);
    g_render->renderRect(0, 20, 2, 2, QzColor(0, 0, 255), true);
    const auto px = readTarget();
    EXPECT_EQ(at(px, 10, 0), c_red);
    EXPECT_EQ(at(px, 0, 10), c_green);
    EXPECT_EQ(at(px, 10, 20), c_blue);
}

TEST_F(SdlRenderTest, PictureSourceClippingAndColourModulation)
{
    StdPicture p;
    // 4 x 2: left half white, right half red (0xAARRGGBB)
    makePicture(
        p, 4, 2,
        {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFF0000, 0xFFFF0000, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFF0000, 0xFFFF0000});

    // a source beyond the right edge draws nothing
    g_render->renderTexture(0.0, 0.0, 4.0, 2.0, p, 5, 0);
    // The source starts at column 5 of a picture 4 wide, so the draw is dropped before it takes a
    // queue entry.
    EXPECT_EQ(m_render->queuedOps(), 0u);

    // overlapping the edge: clipped in source and destination
    g_render->renderTexture(10.0, 0.0, 4.0, 2.0, p, 2, 0);
    // tinted: white times (128, 255, 0)
    g_render->renderTexture(20.0f, 0.0f, p, QzColor(128, 255, 0));
    // half alpha over black
    g_render->renderTextureScale(30.0, 0.0, 8.0, 4.0, p, QzColor(255, 255, 255, 128));
    const auto px = readTarget();

    // From source column 2 only two of the four requested columns exist, both red. The destination
    // shrinks with them to columns 10 and 11, and is not stretched back to 4.
    EXPECT_EQ(at(px, 10, 0), c_red);
    EXPECT_EQ(at(px, 11, 1), c_red);
    EXPECT_EQ(at(px, 12, 0), c_black) << "clipped width";

    // Pixels read back hold red in the lowest byte, then green, then blue, unlike the 0xAARRGGBB
    // values the picture is made from.
    const uint32_t tinted = at(px, 20, 0);
    EXPECT_NEAR(int(tinted & 0xFF), 128, 1);
    EXPECT_EQ(int((tinted >> 8) & 0xFF), 255);
    EXPECT_EQ(int((tinted >> 16) & 0xFF), 0);
    // Column 23 is the picture's last, a red one: (255, 0, 0) times (128, 255, 0) leaves red at
    // 128 and nothing else.
    EXPECT_NEAR(int(at(px, 23, 0) & 0xFF), 128, 1) << "red times the tint";
    EXPECT_EQ(at(px, 23, 0) & 0xFFFF00u, 0u);

    // The picture is drawn at twice its size, so column 31 is still source column 0, white, and
    // column 37 is source column 3, red. At alpha 128 over black each lit channel comes out near
    // 128; the margin allows for blending's rounding.
    const uint32_t half = at(px, 31, 1);
    EXPECT_NEAR(int(half & 0xFF), 128, 2);
    EXPECT_EQ(at(px, 37, 3) & 0xFFFF00u, 0u);
    EXPECT_NEAR(int(at(px, 37, 3) & 0xFF), 128, 2);
}

TEST_F(SdlRenderTest, FlipAndRotationAboutACentre)
{
    StdPicture p;
    // 2 x 1: red then blue
    makePicture(p, 2, 1, {0xFFFF0000, 0xFF0000FF});
    g_render->renderTextureScaleEx(0.0, 0.0, 2.0, 1.0, p, 0, 0, 2, 1, 0.0, nullptr, 1);
    // a half turn about the top-left corner puts the picture up and left of it
    FPoint_t corner{0.0f, 0.0f};
    // Turned by 180 degrees about (20, 20), the 2 x 2 square covers pixels 18 and 19 on both axes
    // and leaves (20, 20) itself black. The checks ask only for something drawn there, not for an
    // exact colour.
    g_render->renderTextureScaleEx(20.0, 20.0, 2.0, 2.0, p, 0, 0, 2, 1, 180.0, &corner, 0);
    const auto px = readTarget();
    EXPECT_EQ(at(px, 0, 0), c_blue);
    EXPECT_EQ(at(px, 1, 0), c_red);
    EXPECT_NE(at(px, 18, 18), c_black);
    EXPECT_NE(at(px, 19, 19), c_black);
    EXPECT_EQ(at(px, 20, 20), c_black);
}

TEST_F(SdlRenderTest, HalfSizeTextureNeverSplitsATexel)
{
    StdPicture p;
    // logical 8 x 2 stored as 4 x 1 texels: red, green, blue, white
    makePicture(p, 8, 2, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF}, 4, 1);
    // Four texels stand for eight logical pixels, so a source x of 3 falls at texel 1.5, in the
    // middle of a texel. One stretched copy from a whole texel edge could not give the 1, 2, 2, 3
    // pattern expected below.
    ASSERT_FLOAT_EQ(p.d.wScale, 0.5f);
    // source x 3 width 4: logical pixels 3..6 = texels 1, 2, 2, 3
    g_render->renderTexture(0.0, 0.0, 4.0, 2.0, p, 3, 0);
    const auto px = readTarget();
    EXPECT_EQ(at(px, 0, 0), c_green) << "the odd left edge comes from its own texel";
    EXPECT_EQ(at(px, 1, 0), c_blue);
    EXPECT_EQ(at(px, 2, 0), c_blue);
    EXPECT_EQ(at(px, 3, 0), 0xFFFFFFFFu);
    // Both logical rows come from the single texel row, so the second row repeats the colours of
    // the first.
    EXPECT_EQ(at(px, 0, 1), c_green);
    EXPECT_EQ(at(px, 3, 1), 0xFFFFFFFFu);
}

TEST_F(SdlRenderTest, PixelDataFillsExactlyThePictureSize)
{
    StdPicture p;
    makePicture(p, 3, 2, {0xFF112233, 0xFF445566, 0xFF778899, 0xFFAABBCC, 0xFFDDEEFF, 0xFF010203});
    const size_t size = m_render->getPixelDataSize(p);
    ASSERT_EQ(size, 3u * 2u * 4u);
    // Sixteen guard bytes follow the 24 bytes of pixel data. A write beyond the reported size
    // would change their 0xAB.
    std::vector<uint8_t> buf(size + 16, 0xAB);
    m_render->getPixelData(p, buf.data());
    EXPECT_TRUE(
        std::all_of(buf.begin() + static_cast<long>(size), buf.end(), [](uint8_t b) { return b == 0xAB; }));
    // bytes blue, green, red, alpha as uploaded
    EXPECT_EQ(buf[0], 0x33);
    EXPECT_EQ(buf[2], 0x11);
    EXPECT_EQ(buf[3], 0xFF);

    // A picture that was never loaded reports size 0, so a buffer sized from it holds nothing.
    StdPicture none;
    EXPECT_EQ(m_render->getPixelDataSize(none), 0u);
}

TEST_F(SdlRenderTest, UnloadAndClearAllFollowThePictureKind)
{
    StdPicture glyph, sprite;
    makePicture(glyph, 1, 1, {0xFFFFFFFF});
    // The flag decides what clearAllTextures does. A picture without it is reset entirely, down to
    // its width, while a lazily loaded one loses its texture but stays inited.
    sprite.l.lazyLoaded = true;
    makePicture(sprite, 1, 1, {0xFFFFFFFF});
    m_render->clearAllTextures();
    EXPECT_FALSE(glyph.inited);
    EXPECT_EQ(glyph.w, 0);
    EXPECT_TRUE(sprite.inited);
    EXPECT_FALSE(sprite.hasTexture());
    // drawing an unloaded picture queues nothing
    g_render->renderTexture(0.0f, 0.0f, glyph);
    EXPECT_EQ(m_render->queuedOps(), 0u);
}

TEST_F(SdlRenderTest, LetterBoxOfTheTargetInTheWindow)
{
    // The fitted scale is the smaller of the two window to target ratios, and each offset is half
    // of what is left over. For 1280 x 720 and 800 x 600 the ratios are 1.6 and 1.2. Mode -2 keeps
    // 1.2, so the picture is 960 wide and (1280 - 960) / 2 = 160. Mode -3 rounds down to 1, which
    // gives 240 and 60. Mode 1 fixes the scale at 1 and mode 0 at 0.5, whatever the window's size.
    struct Case
    {
        int winW, winH, targetW, targetH, mode;
        float scale;
        float offX, offY;
    } cases[] = {
        {1280, 720, 800, 600, -3, 1.0f, 240, 60}, // integer: 1.2 rounds down
        {1280, 720, 800, 600, -2, 1.2f, 160, 0},
        {1600, 1200, 800, 600, -3, 2.0f, 0, 0},
        {1600, 1200, 800, 600, 1, 1.0f, 400, 300},
        {400, 300, 800, 600, -3, 0.5f, 0, 0}, // below 1 stays fractional
        {800, 600, 800, 600, 0, 0.5f, 200, 150},
        {640, 640, 800, 600, -2, 0.8f, 0, 80},
    };

    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.winW << "x" << c.winH << " mode " << c.mode);
        XRender::TargetW = c.targetW;
        XRender::TargetH = c.targetH;
        g_config.scale_mode = c.mode;
        SDL_SetWindowSize(m_window, c.winW, c.winH);
        // The target size, the mode and the window size must all be set before this call, which
        // works out the scale and offsets from them.
        m_render->updateViewport();
        EXPECT_FLOAT_EQ(m_render->windowScale(), c.scale);
        EXPECT_FLOAT_EQ(m_render->letterBoxX(), c.offX);
        EXPECT_FLOAT_EQ(m_render->letterBoxY(), c.offY);
        EXPECT_EQ(AbstractRender_t::ScaleWidth, c.targetW);

        // the middle of the window maps to the middle of the target and back
        int tx = 0, ty = 0, wx = 0, wy = 0;
        m_render->mapToScreen(c.winW / 2, c.winH / 2, &tx, &ty);
        EXPECT_NEAR(tx, c.targetW / 2, 1);
        EXPECT_NEAR(ty, c.targetH / 2, 1);
        m_render->mapFromScreen(tx, ty, &wx, &wy);
        // The margin is wider on the way back because at scale 2 one target pixel spans two window
        // pixels.
        EXPECT_NEAR(wx, c.winW / 2, 2);
    }
    // The scale mode is a global, so it is put back for the tests that follow.
    g_config.scale_mode = -2;
}

TEST_F(SdlRenderTest, RepaintScalesTheTargetIntoTheWindowWithBlackBars)
{
    XRender::TargetW = 40;
    XRender::TargetH = 40;
    g_config.scale_mode = -3;
    SDL_SetWindowSize(m_window, 120, 80);
    // The ratios are 120 / 40 = 3 and 80 / 40 = 2. The smaller one wins, so the picture fills
    // columns 20 to 99 of the window.
    m_render->updateViewport();
    beginFrame();
    g_render->renderRect(0, 0, 40, 40, QzColor(255, 0, 0), true);
    m_render->repaint();
    // Presenting also puts the draw plane back to 0, so a new frame does not inherit the last
    // one's plane.
    EXPECT_EQ(m_render->drawPlane(), 0);

    // the window now shows the target at 2x, centred: bars of 20 on each side
    std::vector<uint32_t> win(120 * 80);
    m_render->getScreenPixelsRGBA(0, 0, 120, 80, reinterpret_cast<uint8_t*>(win.data()));
    // The index is row times width plus column, so all four samples lie on row 40, two in the bars
    // and two in the picture.
    EXPECT_EQ(win[40 * 120 + 10], c_black);
    EXPECT_EQ(win[40 * 120 + 25], c_red);
    EXPECT_EQ(win[40 * 120 + 95], c_red);
    EXPECT_EQ(win[40 * 120 + 105], c_black);
    g_config.scale_mode = -2;
}

TEST(RenderSdlMath, PowerOfTwoRounding)
{
    // A negative number gives 0 but zero gives 1. Exact powers stay as they are, and 1025 shows
    // the step to the next one.
    const int cases[][2] = {{-5, 0}, {0, 1}, {1, 1}, {2, 2}, {3, 4}, {600, 1024}, {1024, 1024}, {1025, 2048}};
    for (const auto& c : cases)
        EXPECT_EQ(RenderSDL::pow2Ceil(c[0]), c[1]) << c[0];
}

TEST(RenderQueue, OverflowReusesTheLastEntryAndStaysBounded)
{
    XRenderQueue q;
    // Fills the queue exactly, which does not yet count as overflow. The mask keeps every x at
    // zero or above after the cast to 16 bits, so the negative markers pushed below cannot be
    // mistaken for one of these.
    for (uint32_t i = 0; i < XRenderQueue::c_maxOps; i++)
        q.push(static_cast<uint8_t>(i & 7)).x = static_cast<int16_t>(i & 0x7FFF);
    EXPECT_FALSE(q.overflown());
    // The queue is full, so this push and the next both return the last entry. The -9 therefore
    // replaces the -7, and the size stays at its limit.
    XRenderOp& extra = q.push(1);
    extra.x = -7;
    q.push(2).x = -9;
    EXPECT_TRUE(q.overflown());
    EXPECT_EQ(q.size(), XRenderQueue::c_maxOps);

    uint32_t n = 0;
    bool sawLast = false;
    // The walk must still visit exactly c_maxOps entries, with the latest push among them.
    q.forEachSorted(
        [&](const XRenderOp& op)
        {
            n++;
            sawLast |= op.x == -9;
        });
    EXPECT_EQ(n, XRenderQueue::c_maxOps);
    EXPECT_TRUE(sawLast);
    // Clearing resets the overflow flag along with the size, so the queue can be filled afresh.
    q.clear();
    EXPECT_EQ(q.size(), 0u);
    EXPECT_FALSE(q.overflown());
}

namespace
{
// The hooks below capture nothing and leave their results in these variables. They outlive a
// single test, so a test must reset the ones it counts with.
Screenshots::ShotJob_t s_shot;
int s_shots = 0;
std::vector<int> s_sounds;
} // namespace

TEST_F(SdlRenderTest, ARequestedScreenshotIsTakenOfTheFinishedFrameAtPresent)
{
    // The hook owns the job it is given: it copies the contents out and then has to delete it.
    Screenshots::s_runJob = [](Screenshots::ShotJob_t* job)
    {
        s_shots++;
        s_shot = *job;
        delete job;
    };
    g_renderMenuSound = [](int sound) { s_sounds.push_back(sound); };
    s_shots = 0;
    s_sounds.clear();

    g_render->renderRect(0, 0, 64, 48, QzColor(255, 0, 0), true);
    m_render->repaint();
    EXPECT_EQ(s_shots, 0) << "no request, no shot";

    beginFrame();
    g_render->renderRect(0, 0, 64, 48, QzColor(0, 255, 0), true);
    // The request is made after the drawing but before the present. Repaint takes the shot and
    // clears the flag, so one request gives one shot and one sound.
    TakeScreen = true;
    m_render->repaint();
    EXPECT_FALSE(TakeScreen);
    EXPECT_EQ(s_sounds, std::vector<int>{12});
    ASSERT_EQ(s_shots, 1);
    ASSERT_EQ(s_shot.w, 64);
    ASSERT_EQ(s_shot.h, 48);
    ASSERT_EQ(s_shot.pixels.size(), 4u * 64 * 48);
    // Pixel (63, 47) is the last one: 4 * (47 * 64 + 63) = 12284, the final four of 12288 bytes.
    // It is copied out because the byte buffer need not be aligned for a 32-bit read.
    uint32_t corner = 0;
    std::memcpy(&corner, s_shot.pixels.data() + 4 * (47 * 64 + 63), 4);
    EXPECT_EQ(corner, c_green) << "the queued drawing is in the shot";

    // Both hooks are globals and would otherwise go on recording in later tests.
    Screenshots::s_runJob = nullptr;
    g_renderMenuSound = nullptr;
}

TEST_F(SdlRenderTest, DrawsBeyondSixteenBitsAreCutNotWrapped)
{
    StdPicture p;
    // 2 x 1: red, then green
    makePicture(p, 2, 1, {0xFFFF0000, 0xFF00FF00});

    struct Case
    {
        const char* name;
        std::function<void()> draw;
        uint32_t atLeft, atRight; // the target's pixels (0, 0) and (63, 47)
    };
    // A signed 16-bit coordinate ends at 32767, and 65536 cut to 16 bits is 0, which would put an
    // off-screen rectangle on the screen. In the stretched picture each texel is 20,032 pixels
    // wide, so green starts at -40000 + 20032 = -19968 and covers both sampled corners.
    const Case cases[] = {
        {"a rectangle reaching far past both sides covers the target",
         [] { g_render->renderRect(-40000, -40000, 80000, 80000, QzColor(0, 0, 255), true); }, c_blue,
         c_blue},
        {"a rectangle wholly past 16 bits is dropped",
         [] { g_render->renderRect(40000, 0, 100, 100, QzColor(0, 0, 255), true); }, c_black, c_black},
        {"a rectangle wrapping to the screen when cut to 16 bits is dropped",
         [] { g_render->renderRect(65536, 0, 64, 48, QzColor(0, 0, 255), true); }, c_black, c_black},
        // stretched over 40,064 pixels ending at the target's right edge: the
        // target shows the end of its green half
        {"an upright scaled picture keeps its source in step",
         [&p] { g_render->renderTextureScaleEx(-40000, 0, 40064, 48, p, 0, 0, 2, 1); }, c_green, c_green},
        {"an upright picture wholly past 16 bits is dropped",
         [&p] { g_render->renderTextureScaleEx(40000, 0, 64, 48, p, 0, 0, 2, 1); }, c_black, c_black},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case needs a fresh frame: the second and third expect black where the first painted
        // blue.
        beginFrame();
        c.draw();
        const auto px = readTarget();
        EXPECT_EQ(at(px, 0, 0), c.atLeft);
        EXPECT_EQ(at(px, 63, 47), c.atRight);
    }
}

TEST_F(SdlRenderTest, AFailedWriteIsShownInTheWindowButNotInTheShot)
{
    // the notice's printer: a bar across the target at the line it is given
    g_renderText.printScreenCenter = [](const char*, int, int y, QzColor color)
    { g_render->renderRect(0, y, XRender::TargetW, 4, color, true); };
    Screenshots::s_runJob = [](Screenshots::ShotJob_t* job)
    {
        s_shot = *job;
        delete job;
    };
    // The notice is raised before the frame is drawn and shows up when that frame is presented.
    noticeWriteFailure("Screenshot not saved: test");

    g_render->renderRect(0, 0, 64, 48, QzColor(0, 0, 255), true);
    TakeScreen = true;
    m_render->repaint();
    std::vector<uint32_t> win(64 * 48);
    m_render->getScreenPixelsRGBA(0, 0, 64, 48, reinterpret_cast<uint8_t*>(win.data()));
    const int line = XRender::TargetH - 40 + 1;
    EXPECT_EQ(win[static_cast<size_t>(line * 64 + 10)], 0xFF4060FFu) << "the notice is on screen";
    EXPECT_EQ(win[static_cast<size_t>((line + 10) * 64 + 10)], c_blue);
    uint32_t shot = 0;
    ASSERT_EQ(s_shot.pixels.size(), 4u * 64 * 48);
    // This is the same pixel that shows the notice in the window. Blue here means the shot was
    // taken without the bar.
    std::memcpy(&shot, s_shot.pixels.data() + 4 * (line * 64 + 10), 4);
    EXPECT_EQ(shot, c_blue) << "the shot holds the game only";

    // the notice lasts a few seconds: it is gone before the next test
    g_renderText.printScreenCenter = [](const char*, int, int, QzColor) {};
    // Polls until the notice has run out. The empty printer stays in place during the wait, so the
    // repeated calls draw no bar, and the hooks are reset only afterwards.
    while (drawWriteNotice())
    {
    }
    g_renderText = RenderTextHooks_t();
    Screenshots::s_runJob = nullptr;
}
