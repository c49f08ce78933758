// Pictures: registration with side files, decoding on first draw through the
// null renderer, masks, scale-down and the hardware limit, colour keys,
// unloading and the retry of a failed decode.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include <FreeImage.h>
#include <gtest/gtest.h>

#include "../../lib/Graphics/image_helpers.h"
#include "Graphics/graphics_funcs.h"
#include "config/config.h"
#include "support/null_platform.h"
#include "globals/globals.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

using namespace TestImages;

namespace
{

//! Keeps what was uploaded, to look at the pixels.
class PixelRender : public NullRender_t
{
public:
    // The size handed to the renderer, after any scaling down, which may differ from the size of
    // the file.
    uint32_t lastW = 0, lastH = 0;
    // Rows without padding, lastW * 4 bytes each, whatever the pitch of the upload was.
    std::vector<uint8_t> lastPixels;
    int uploads = 0;

    bool loadTextureInternal(StdPicture& target, uint32_t width, uint32_t height, uint8_t* RGBApixels,
                             uint32_t pitch, uint32_t mw, uint32_t mh) override
    {
        uploads++;
        lastW = width;
        lastH = height;
        lastPixels.clear();
        // Copies row by row because the pitch may be larger than width * 4. The copy is made here
        // because the pixels belong to the caller.
        for (uint32_t y = 0; y < height; y++)
            lastPixels.insert(lastPixels.end(), RGBApixels + y * pitch, RGBApixels + y * pitch + width * 4);
        // The base class still has to handle the upload, or the picture would not count as having
        // a texture.
        return NullRender_t::loadTextureInternal(target, width, height, RGBApixels, pitch, mw, mh);
    }

    //! (x, y from the top) of the last upload as 0xAARRGGBB.
    uint32_t px(uint32_t x, uint32_t y) const
    {
        // The lowest byte becomes blue, so the pixels lie in memory as blue, green, red, alpha,
        // whatever the parameter's name says. There is no bounds check: an upload must have
        // happened and x and y must lie inside it.
        const uint8_t* p = &lastPixels[(y * lastW + x) * 4];
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    }
};

// Puts a recording renderer in place of the platform's own and sets the global options that
// decoding depends on, so that a test starts from the same state whatever ran before it.
class Pictures : public ::testing::Test
{
protected:
    TestSupport::TempDir m_dir;
    NullPlatform_t m_platform;
    PixelRender m_render;
    bool m_wasActive = false;

    void SetUp() override
    {
        g_render = &m_render;
        m_wasActive = GameIsActive;
        GameIsActive = true;
        // Scaling down and the size limits are off unless a test turns them on; a limit of 0 means
        // none. The last setting keeps masks out of separate textures, so their effect can be read
        // from the alpha of the one upload.
        g_config.scale_down_textures = 0;
        AbstractRender_t::m_maxTextureWidth = 0;
        AbstractRender_t::m_maxTextureHeight = 0;
        XRender::g_BitmaskTexturePresent = false;
    }

    void TearDown() override
    {
        m_render.clearAllTextures();
        // The recording renderer dies with the fixture, so the global pointer goes back to the
        // platform's renderer, after the textures are cleared.
        g_render = &m_platform.render;
        GameIsActive = m_wasActive;
        AbstractRender_t::m_maxTextureWidth = 0;
        AbstractRender_t::m_maxTextureHeight = 0;
    }

    // Encodes the pixels (0xAARRGGBB, top row first) in the given format, writes the file and
    // returns its path. A GIF holds at most 256 colours and no partial alpha, so for that format
    // the picture is first reduced to a palette.
    std::string writeImage(const std::string& name, int w, int h, const std::vector<uint32_t>& argb,
                           FREE_IMAGE_FORMAT fif)
    {
        FIBITMAP* b = make32(w, h, argb);
        FIBITMAP* conv = b;
        if (fif == FIF_GIF)
        {
            FIBITMAP* rgb = FreeImage_ConvertTo24Bits(b);
            conv = FreeImage_ColorQuantizeEx(rgb, FIQ_WUQUANT, 256, 0, nullptr);
            FreeImage_Unload(rgb);
        }
        const std::vector<uint8_t> bytes = encode(conv, fif);
        // For formats other than GIF `conv` is the same bitmap as `b`, and unloading both would
        // free it twice.
        if (conv != b)
            FreeImage_Unload(conv);
        FreeImage_Unload(b);
        EXPECT_FALSE(bytes.empty()) << name;
        return m_dir.write(name, std::string(bytes.begin(), bytes.end()));
    }
};

std::vector<uint32_t> fill(int n, uint32_t v)
{
    return std::vector<uint32_t>(static_cast<size_t>(n), v);
}

} // namespace

TEST_F(Pictures, RegisterKeepsBytesAndSizeAndDecodesOnFirstDraw)
{
    // The first and the fifth value are the left pixels of the two rows; the upper and lower
    // colours checked below come from them.
    const std::string png = writeImage("a.png", 4, 2, {0xFF102030, 2, 3, 4, 0xFF405060, 6, 7, 8}, FIF_PNG);
    StdPicture p;
    AbstractRender_t::lazyLoadPicture(p, png, 2);
    EXPECT_TRUE(p.inited);
    EXPECT_TRUE(p.l.lazyLoaded);
    // The logical size is the file's size times the factor: 4 x 2 with factor 2 gives 8 x 4.
    EXPECT_EQ(p.w, 8);
    EXPECT_EQ(p.h, 4);
    EXPECT_GT(p.l.raw.byteCount, 0);
    EXPECT_FALSE(p.hasTexture());
    EXPECT_EQ(m_render.uploads, 0) << "registering decodes nothing";

    AbstractRender_t::lazyLoadedBytesReset();
    XRender::renderTexture(0.0f, 0.0f, p);
    EXPECT_TRUE(p.hasTexture());
    EXPECT_EQ(m_render.uploads, 1);
    // 32 bytes: the pixels as decoded, not the 8 x 4 the picture stands for.
    EXPECT_EQ(AbstractRender_t::lazyLoadedBytes(), 4u * 2u * 4u);
    EXPECT_FLOAT_EQ(p.d.wScale, 0.5f) << "a file at half the logical size";
    EXPECT_EQ(p.ColorUpper, QzColor(0x10, 0x20, 0x30, 255));
    EXPECT_EQ(p.ColorLower, QzColor(0x40, 0x50, 0x60, 255));
    EXPECT_EQ(m_render.px(0, 0), 0xFF102030u) << "rows reach the renderer top first";

    XRender::renderTexture(0.0f, 0.0f, p);
    EXPECT_EQ(m_render.uploads, 1) << "decoded once";

    // unloading returns it to the registered state, ready to decode again
    m_render.unloadTexture(p);
    // The file's bytes are still held, and they are what the next decoding uses.
    EXPECT_TRUE(p.inited);
    EXPECT_FALSE(p.hasTexture());
    EXPECT_GT(p.l.raw.byteCount, 0);
    AbstractRender_t::lazyPreLoad(p);
    EXPECT_EQ(m_render.uploads, 2);
}

TEST_F(Pictures, MasksPngNeverAndGifFallback)
{
    // Black, white, green, black. Together with the two columns of the fall-back this gives a
    // black and a white pixel under a white mask, where the two differ.
    const std::vector<uint32_t> px = {0xFF000000, 0xFFFFFFFF, 0xFF00FF00, 0xFF000000};
    const std::string png = writeImage("b.png", 2, 2, px, FIF_PNG);
    writeImage("bm.png", 2, 2, fill(4, 0xFFFFFFFF), FIF_PNG);
    StdPicture p1;
    // Mask and fall-back both exist here, so a mask would be found if a PNG looked for one.
    AbstractRender_t::lazyLoadPicture(p1, png, 1, m_dir.join("bm.png"), m_dir.join("bm.png"));
    EXPECT_LE(p1.l.rawMask.byteCount, 0) << "a PNG never gets a mask";

    const std::string gif = writeImage("c.gif", 2, 2, px, FIF_GIF);
    // the fall-back picture's alpha: left column opaque, right transparent
    const std::string fallback =
        writeImage("fallback.png", 2, 2, {0xFF000000, 0x00000000, 0xFF000000, 0x00000000}, FIF_PNG);
    StdPicture p2;
    // cm.gif was not written, so the alpha of the fall-back picture has to serve as the mask.
    AbstractRender_t::lazyLoadPicture(p2, gif, 1, m_dir.join("cm.gif"), fallback);
    EXPECT_GT(p2.l.rawMask.byteCount, 0);
    EXPECT_TRUE(p2.l.maskIsRgba);

    AbstractRender_t::lazyLoadedBytesReset();
    AbstractRender_t::lazyPreLoad(p2);
    ASSERT_TRUE(p2.hasTexture());
    // 16 bytes for the picture and 16 for the mask.
    EXPECT_EQ(AbstractRender_t::lazyLoadedBytes(), 2u * 2u * 4u * 2u) << "the merged mask still counts";
    EXPECT_EQ(m_render.px(0, 0) >> 24, 0xFFu) << "opaque in the fall-back: black mask";
    EXPECT_EQ(m_render.px(1, 0) >> 24, 0xFFu) << "a white pixel shows through a white mask";
    EXPECT_EQ(m_render.px(1, 1) >> 24, 0x00u) << "transparent in the fall-back over a black pixel";

    // a mask file that exists wins over the fall-back
    writeImage("dm.gif", 2, 2, fill(4, 0xFF000000), FIF_GIF);
    const std::string gif2 = writeImage("d.gif", 2, 2, px, FIF_GIF);
    StdPicture p3;
    AbstractRender_t::lazyLoadPicture(p3, gif2, 1, m_dir.join("dm.gif"), fallback);
    // The flag tells the two sources apart: a mask file is kept as it is, the fall-back as a
    // picture whose alpha counts.
    EXPECT_FALSE(p3.l.maskIsRgba);
}

TEST_F(Pictures, LightSideFileGroupsInReverseOrder)
{
    const std::string png = writeImage("e.png", 10, 20, fill(200, 0xFF000000), FIF_PNG);
    // Group names and types match in any case. The [other] group has a known type but the wrong
    // name, and "laser" is a light group of an unknown type; both must drop out, which leaves two
    // lights.
    m_dir.write("e.png.ini", "[light1]\ntype=point\nradius=10\nr=300\n"
                             "[Light2]\ntype=ARC\nangle=90\n"
                             "[other]\ntype=point\n"
                             "[light3]\ntype=laser\n");
    m_dir.write("e.png.frag", "void main() {}");
    StdPicture p;
    AbstractRender_t::lazyLoadPicture(p, png, 1);
    ASSERT_NE(p.l.lightInfo, nullptr);
    EXPECT_GT(p.l.fragmentSource.byteCount, 0);

    const GLPictureLightInfo* first = p.l.lightInfo.get();
    const GLPictureLightInfo* second = first->next.get();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->next, nullptr) << "other groups and unknown types are skipped";

    // the INI reader lists groups in its own order; each group is one light
    const GLPictureLightInfo* arc = first->type == 2 ? first : second;
    const GLPictureLightInfo* point = first->type == 1 ? first : second;
    ASSERT_EQ(arc->type, 2);
    ASSERT_EQ(point->type, 1);
    // Angles are given in degrees and kept in radians: 90 becomes 1.5708.
    EXPECT_NEAR(arc->pos[2], 1.5708f, 1e-4f);
    // The file gives no spread for the arc, so this is the default of 120 degrees, about 2.094.
    EXPECT_NEAR(arc->pos[3], 120.0f * 0.017453292f, 1e-4f);
    // A light without a position sits in the middle of the picture: x is 10 / 2 = 5 here, and the
    // point's y below is 20 / 2 = 10.
    EXPECT_EQ(arc->pos[0], 5.0f);
    EXPECT_EQ(arc->radius, 32.0f);
    EXPECT_EQ(point->radius, 10.0f);
    // 300 - 256 = 44. Index 2 is red and index 0 is blue, which was not given and has its default
    // of 64.
    EXPECT_EQ(point->color[2], 300 & 0xFF) << "red kept as its low byte";
    EXPECT_EQ(point->color[0], 64);
    EXPECT_EQ(point->pos[1], 10.0f);
}

// A side file beside the picture may be a link to another file of its folder,
// not out of the folder.
TEST_F(Pictures, SideFilesLinkedOutOfTheFolderAreNotRead)
{
    // A second temporary folder, so its files lie outside the picture's folder however a link is
    // written.
    TestSupport::TempDir outside;
    const std::string lights = outside.write("lights.ini", "[light1]\ntype=point\n");
    const std::string shader = outside.write("shader.frag", "void main() {}");
    const std::string png = writeImage("pics/h.png", 10, 20, fill(200, 0xFF000000), FIF_PNG);
    m_dir.write("pics/lights.ini", "[light1]\ntype=point\n");
    m_dir.write("pics/shader.frag", "void main() {}");
    struct Case
    {
        const char* what;
        std::string lights, shader; // link targets
        bool read;
    };
    // The second case uses bare names; a relative link is resolved from the folder the link lies
    // in, here pics.
    const Case cases[] = {
        {"links out of the folder", lights, shader, false},
        {"links to files beside the picture", "lights.ini", "shader.frag", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Takes away the links of the case before, since symlink fails on a name that exists.
        // Removing a link leaves its target alone, and in the first round there is nothing to
        // remove, which is no error.
        for (const std::string& at : {m_dir.join("pics/h.png.ini"), m_dir.join("pics/h.png.frag")})
            std::filesystem::remove(at);
        ASSERT_EQ(::symlink(c.lights.c_str(), m_dir.join("pics/h.png.ini").c_str()), 0);
        ASSERT_EQ(::symlink(c.shader.c_str(), m_dir.join("pics/h.png.frag").c_str()), 0);
        StdPicture p;
        AbstractRender_t::lazyLoadPicture(p, png, 1);
        // A refused side file costs the picture its lights and its shader, not its registration.
        ASSERT_TRUE(p.inited);
        EXPECT_EQ(p.l.lightInfo != nullptr, c.read);
        EXPECT_EQ(p.l.fragmentSource.byteCount > 0, c.read);
    }
}

TEST_F(Pictures, LightsThatAreNoNumbersAreSkippedAndAPictureHoldsAtMost256)
{
    const std::string png = writeImage("f.png", 10, 20, fill(200, 0xFF000000), FIF_PNG);
    // One value that is not finite in a position, in a radius and in a second corner, each in a
    // different type of light. The fourth light is sound and shows that reading goes on after the
    // skipped ones.
    m_dir.write("f.png.ini", "[light1]\ntype=point\nx=inf\n"
                             "[light2]\ntype=box\nradius=nan\n"
                             "[light3]\ntype=bar\ny2=-inf\n"
                             "[light4]\ntype=point\nx=3\n");
    StdPicture p;
    AbstractRender_t::lazyLoadPicture(p, png, 1);
    ASSERT_NE(p.l.lightInfo, nullptr);
    EXPECT_EQ(p.l.lightInfo->pos[0], 3.0f);
    EXPECT_EQ(p.l.lightInfo->next, nullptr) << "only the finite light is kept";

    std::string many;
    // 300 valid groups, 44 more than a picture keeps.
    for (int i = 0; i < 300; i++)
        many += "[light" + std::to_string(i) + "]\ntype=point\n";
    m_dir.write("g.png.ini", many);
    const std::string png2 = writeImage("g.png", 10, 20, fill(200, 0xFF000000), FIF_PNG);
    StdPicture q;
    AbstractRender_t::lazyLoadPicture(q, png2, 1);
    int n = 0;
    for (const GLPictureLightInfo* l = q.l.lightInfo.get(); l; l = l->next.get())
        n++;
    EXPECT_EQ(n, 256);
}

TEST_F(Pictures, FailuresLeaveThePictureDrawableAsNothing)
{
    StdPicture missing;
    AbstractRender_t::lazyLoadPicture(missing, m_dir.join("none.png"), 1);
    EXPECT_FALSE(missing.inited);

    m_dir.write("junk.png", "not an image");
    StdPicture junk;
    AbstractRender_t::lazyLoadPicture(junk, m_dir.join("junk.png"), 1);
    EXPECT_FALSE(junk.inited);

    // a header over the size limit is refused at registration
    const std::string big = writeImage("big.png", 2, 2, fill(4, 0xFF000000), FIF_PNG);
    std::string bytes = TestSupport::TempDir::read(big);
    // A PNG keeps its width in bytes 16 to 19, high byte first: 0x00005000 = 20480. The file is
    // still tiny, so it is the size claimed in the header that counts and not the amount of data.
    bytes[16] = 0x00, bytes[17] = 0x00, bytes[18] = 0x50, bytes[19] = 0x00; // width 20480
    m_dir.write("big.png", bytes);
    StdPicture huge;
    AbstractRender_t::lazyLoadPicture(huge, big, 1);
    EXPECT_FALSE(huge.inited);

    // a scale factor that overflows the logical size is refused too
    const std::string ok = writeImage("ok.png", 16000, 1, fill(16000, 0xFF000000), FIF_PNG);
    StdPicture over;
    // 16000 x 1048576 is about 16.8 thousand million, far more than a 32-bit int holds.
    AbstractRender_t::lazyLoadPicture(over, ok, 1 << 20);
    EXPECT_FALSE(over.inited);

    // nothing while shutting down
    g_eventHooks.gameActive = [] { return false; };
    StdPicture late;
    AbstractRender_t::lazyLoadPicture(late, ok, 1);
    g_eventHooks.gameActive = nullptr;
    EXPECT_FALSE(late.inited);
}

TEST_F(Pictures, FailedDecodeWaitsBeforeTheNextTry)
{
    const std::string png = writeImage("f.png", 2, 2, fill(4, 0xFF112233), FIF_PNG);
    StdPicture p;
    AbstractRender_t::lazyLoadPicture(p, png, 1);
    ASSERT_TRUE(p.inited);

    // the kept bytes go bad after registration
    const std::vector<uint8_t> garbage(static_cast<size_t>(p.l.raw.byteCount), 0x5A);
    // Kept aside, because the same picture gets its sound bytes back later to show that the wait,
    // not the data, holds it up.
    Files::Data good = std::move(p.l.raw);
    p.l.raw.init_from_mem(garbage.data(), garbage.size());

    XRender::renderTexture(0.0f, 0.0f, p);
    EXPECT_FALSE(p.hasTexture());
    EXPECT_TRUE(p.l.decodeFailed);

    // the bytes are fine again, but the next try waits its frames
    p.l.raw = std::move(good);
    // One round is one frame: the byte count is reset and the picture drawn. The loop makes
    // c_decodeRetryFrames - 1 draws, none of which may decode; the draw after it is the one that
    // tries again.
    for (uint32_t i = 0; i + 1 < AbstractRender_t::c_decodeRetryFrames; i++)
    {
        AbstractRender_t::lazyLoadedBytesReset();
        XRender::renderTexture(0.0f, 0.0f, p);
    }
    EXPECT_FALSE(p.hasTexture());
    // Failed and waiting draws alike hand nothing to the renderer.
    EXPECT_EQ(m_render.uploads, 0);
    AbstractRender_t::lazyLoadedBytesReset();
    XRender::renderTexture(0.0f, 0.0f, p);
    EXPECT_TRUE(p.hasTexture());
    // A successful decoding clears the failure, so the picture is back to normal.
    EXPECT_FALSE(p.l.decodeFailed);
}

// Pictures whose header passes the probe at registration: one whose data does
// not decode names its file and the reason at its first draw, once; the
// bitmaps that painting programs write with the long header and bit fields
// decode to their pixels.
TEST_F(Pictures, PicturesThatDoNotDecodeNameTheirFileAndWhy)
{
    // Noise compresses badly, so half of an encoded file lacks a good part of the pixels. The seed
    // is fixed, which makes the files the same in every run.
    std::vector<uint32_t> noise(16 * 16);
    uint32_t seed = 7;
    for (uint32_t& v : noise)
        v = (seed = seed * 1103515245u + 12345u) | 0xFF000000u;
    FIBITMAP* b = make32(16, 16, noise);
    FIBITMAP* b24 = FreeImage_ConvertTo24Bits(b);
    // GIF needs a palette, so the noise is reduced to 256 colours for it; BMP is written from the
    // 24-bit copy.
    FIBITMAP* b8 = FreeImage_ColorQuantize(b24, FIQ_WUQUANT);
    const std::vector<uint8_t> png = encode(b, FIF_PNG), gif = encode(b8, FIF_GIF),
                               bmp = encode(b24, FIF_BMP),
                               qoi = encodeQoi(b, static_cast<FREE_IMAGE_FORMAT>(GraphicsHelps::qoiFormat()));
    FreeImage_Unload(b8);
    FreeImage_Unload(b24);
    FreeImage_Unload(b);
    // Keeps the first n bytes. The header stays whole in all the cases that use it, which is why
    // they register and fail only when drawn.
    auto cut = [](const std::vector<uint8_t>& v, size_t n)
    { return std::vector<uint8_t>(v.begin(), v.begin() + static_cast<long>(n)); };

    const std::vector<uint32_t> translucent = {0x80FF0000, 0x00000000, 0xFF00FF00, 0x4020A0C0,
                                               0xFF0000FF, 0xC0FFFFFF, 0x01010101, 0xFF808080};
    // Every channel is 0 or 255. Such values come through five or six bits unchanged, so the
    // 16-bit file can be compared exactly.
    const std::vector<uint32_t> exact565 = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF,
                                            0xFF000000, 0xFFFF00FF, 0xFF00FFFF, 0xFFFFFF00};
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* reason;                  // null: decodes to `pixels`
        const std::vector<uint32_t>* pixels; // 4 x 2
    } cases[] = {
        {"cut.png", cut(png, png.size() / 2), "PNG: the data is broken or cut short", nullptr},
        {"cut.gif", cut(gif, gif.size() / 2), "GIF: the data is broken or cut short", nullptr},
        {"cut.bmp", cut(bmp, bmp.size() / 2), "BMP: its pixel rows are cut short", nullptr},
        {"cut.qoi", cut(qoi, qoi.size() / 2), "QOI: the data is broken or cut short", nullptr},
        {"cut-argb.bmp", cut(bitmapV5(4, 2, 32, translucent), 150), "BMP: its pixel rows are cut short",
         nullptr},
        {"argb.bmp", bitmapV5(4, 2, 32, translucent), nullptr, &translucent},
        {"rgb565.bmp", bitmapV5(4, 2, 16, exact565), nullptr, &exact565},
        {"xrgb.bmp", bitmapV5(4, 2, 32, exact565, false), nullptr, &exact565}, // no alpha mask: opaque
    };

    // Opened before the loop, so one log covers all the pictures and each message can be counted
    // at the end.
    TestSupport::LogCapture log(Qel_LogLevel::Info);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        StdPicture p;
        AbstractRender_t::lazyLoadPicture(p, m_dir.write(c.name, std::string(c.bytes.begin(), c.bytes.end())),
                                          1);
        ASSERT_TRUE(p.inited) << "the header passes the probe";
        // The counter is shared by all the cases, so it starts again for each picture.
        m_render.uploads = 0;
        XRender::renderTexture(0.0f, 0.0f, p);
        // The second draw would log the failure again if the first had not been remembered; the
        // count of one below relies on it.
        XRender::renderTexture(0.0f, 0.0f, p);
        EXPECT_EQ(p.hasTexture(), c.reason == nullptr);
        if (c.reason || !p.hasTexture())
            continue;
        ASSERT_EQ(m_render.lastW, 4u);
        ASSERT_EQ(m_render.lastH, 2u);
        for (uint32_t i = 0; i < 8; i++)
            EXPECT_EQ(m_render.px(i % 4, i / 4), (*c.pixels)[i]) << "pixel " << i;
        m_render.unloadTexture(p);
    }

    const std::string text = log.text();
    for (const Case& c : cases)
    {
        if (!c.reason)
            continue;
        // Name and reason are searched for as one piece, so a reason logged for another file can't
        // satisfy the check.
        const std::string line = "Lazy-decompress has failed: invalid image data:\n" + m_dir.join(c.name) +
                                 "\nReason: " + c.reason;
        size_t n = 0;
        // Goes on one character after each match, so every occurrence is counted.
        for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
            n++;
        EXPECT_EQ(n, 1u) << c.name << " is named with its reason once:\n" << text;
    }
}

// JPEGs that begin with another segment than JFIF or Exif (as CMYK files,
// files with a colour profile or a comment do) register with their size and
// decode at their first draw.
TEST_F(Pictures, JpegsOfEveryStartRegisterAndDecode)
{
    FIBITMAP* b32 = make32(16, 8, fill(16 * 8, 0xFF4080C0u));
    // JPEG has no alpha, so the picture goes down to 24 bits before it is encoded.
    FIBITMAP* b24 = FreeImage_ConvertTo24Bits(b32);
    const std::vector<uint8_t> jfif = encode(b24, FIF_JPEG);
    FreeImage_Unload(b24);
    FreeImage_Unload(b32);

    TestSupport::LogCapture log(Qel_LogLevel::Info);
    int n = 0;
    for (const JpegStart& start : jpegOtherStarts())
    {
        SCOPED_TRACE(start.name);
        // The same picture data follows a different opening segment each time. A failure therefore
        // points at how the start of the file is recognised.
        const std::vector<uint8_t> bytes = jpegWithFirstSegment(jfif, start.marker, start.payload);
        const std::string path =
            m_dir.write("p" + std::to_string(n++) + ".jpg", std::string(bytes.begin(), bytes.end()));
        StdPicture p;
        AbstractRender_t::lazyLoadPicture(p, path, 1);
        ASSERT_TRUE(p.inited);
        EXPECT_EQ(p.w, 16);
        EXPECT_EQ(p.h, 8);
        XRender::renderTexture(0.0f, 0.0f, p);
        EXPECT_TRUE(p.hasTexture());
        m_render.unloadTexture(p);
    }
    // Checked once for all the files: none of them may have been reported as unreadable on the
    // way.
    EXPECT_EQ(log.text().find("Error loading of image file"), std::string::npos);
}

TEST_F(Pictures, ScaleDownModesAndTheHardwareLimit)
{
    std::vector<uint32_t> blocks(4 * 4);
    // A chequerboard of 2 x 2 blocks of one colour, so halving the picture loses nothing.
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 4; x++)
            blocks[static_cast<size_t>(y * 4 + x)] = ((x / 2 + y / 2) % 2) ? 0xFFFFFFFF : 0xFF000000;
    std::vector<uint32_t> detail = blocks;
    // One odd pixel breaks up the top left block. Halving would now lose it, which is what the
    // safe mode has to notice.
    detail[0] = 0xFF123456;
    const std::string even = writeImage("g.png", 4, 4, blocks, FIF_PNG);
    const std::string fine = writeImage("h.png", 4, 4, detail, FIF_PNG);

    // `factor` is the ratio of logical size to file size given at registration, and `uploadW` the
    // width the renderer should receive for the 4 pixel wide file.
    struct Case
    {
        int mode;
        const std::string* path;
        int factor;
        uint32_t uploadW;
    } cases[] = {
        {0, &even, 1, 4}, // none
        {1, &even, 1, 2}, // safe: 2 x 2 blocks halve
        {1, &fine, 1, 4}, // safe: detail keeps the size
        {2, &fine, 1, 2}, // all: halves anyway
        {2, &fine, 2, 4}, // all: a file already at half size is not halved again
    };
    for (const Case& c : cases)
    {
        g_config.scale_down_textures = c.mode;
        StdPicture p;
        AbstractRender_t::lazyLoadPicture(p, *c.path, c.factor);
        AbstractRender_t::lazyPreLoad(p);
        ASSERT_TRUE(p.hasTexture());
        EXPECT_EQ(m_render.lastW, c.uploadW) << "mode " << c.mode << " factor " << c.factor;
        m_render.unloadTexture(p);
    }
    // Turned off again so that the shrinking below can come from the hardware limit alone.
    g_config.scale_down_textures = 0;

    const std::string wide = writeImage("wide.png", 4096, 512, fill(4096 * 512, 0xFF336699), FIF_PNG);
    // Only the width is limited. The picture goes from 4096 x 512 to 2048 x 512, so the two scales
    // differ: 2048 / 4096 = 0.5 across and 1 down.
    AbstractRender_t::m_maxTextureWidth = 2048;
    AbstractRender_t::m_maxTextureHeight = 0;
    StdPicture p;
    AbstractRender_t::lazyLoadPicture(p, wide, 1);
    AbstractRender_t::lazyPreLoad(p);
    ASSERT_TRUE(p.hasTexture());
    EXPECT_EQ(m_render.lastW, 2048u);
    EXPECT_EQ(m_render.lastH, 512u);
    EXPECT_FLOAT_EQ(p.d.wScale, 0.5f);
    EXPECT_FLOAT_EQ(p.d.hScale, 1.0f);
}

TEST_F(Pictures, ColourKeyDirectUploadsAndShaderPictures)
{
    const std::string png = writeImage("k.png", 2, 1, {0xFFFF00FF, 0xFF00FF00}, FIF_PNG);
    StdPicture p;
    AbstractRender_t::lazyLoadPicture(p, png, 1);
    // Set after registration and before decoding, because the key is applied to the pixels as they
    // are decoded.
    AbstractRender_t::setTransparentColor(p, 0xFF00FF); // red lowest: magenta
    AbstractRender_t::lazyPreLoad(p);
    // The keyed pixel keeps its colour and loses its alpha; the green one beside it is untouched.
    EXPECT_EQ(m_render.px(0, 0), 0x00FF00FFu);
    EXPECT_EQ(m_render.px(1, 0), 0xFF00FF00u);

    // pixels made in memory: no depth test without renderer support
    StdPicture glyph;
    // loadTexture is given the size of the pixels, while the logical size is set by hand
    // beforehand.
    glyph.w = glyph.h = 1;
    uint8_t one[4] = {1, 2, 3, 255};
    AbstractRender_t::loadTexture(glyph, 1, 1, one, 4);
    EXPECT_TRUE(glyph.inited);
    EXPECT_FALSE(glyph.d.depthTestable);
    m_render.unloadTexture(glyph);
    EXPECT_FALSE(glyph.inited) << "an uploaded picture cannot decode again: it empties";

    const std::string frag = m_dir.write("s.frag", "void main() {}");
    StdPicture shader;
    AbstractRender_t::LoadPictureShader(shader, frag);
    // No picture file is involved: the shader gets a blank 1 x 1 picture from bytes held in the
    // program, so it passes through the same lazy decoding as any other.
    EXPECT_TRUE(shader.inited);
    EXPECT_EQ(shader.w, 1);
    EXPECT_EQ(shader.l.raw.byteCount, 43);
    AbstractRender_t::lazyPreLoad(shader);
    EXPECT_TRUE(shader.hasTexture()) << "the blank picture decodes";

    const std::string vert = m_dir.write("p.vert", "void main() {}");
    StdPicture particles;
    AbstractRender_t::LoadPictureParticleSystem(particles, vert, m_dir.join("missing.frag"), "");
    // A fragment file that was named but can't be read refuses the whole system. The same object
    // is then loaded with a good one, so a refusal leaves it usable.
    EXPECT_FALSE(particles.inited);
    AbstractRender_t::LoadPictureParticleSystem(particles, vert, frag, "");
    EXPECT_TRUE(particles.inited);
    // The names come in a fixed order, because they are reached by position.
    ASSERT_EQ(particles.l.uniformNames.size(), 2u);
    EXPECT_EQ(particles.l.uniformNames[0], "u_particle_z");
    EXPECT_EQ(particles.l.uniformNames[1], "u_camera_pos");

    // Starts with a byte of its own to show that the content is replaced and not appended to.
    std::vector<char> dump{'x'};
    AbstractRender_t::dumpFullFile(dump, frag);
    EXPECT_EQ(std::string(dump.begin(), dump.end()), "void main() {}");
    AbstractRender_t::dumpFullFile(dump, m_dir.join("none"));
    EXPECT_TRUE(dump.empty());
}

// Pictures decoded ahead, side by side, then loaded in their order give what
// decoding each at its load gives: the same uploads in the same order, the
// same state of every picture and the same log. The list holds PNG and GIF
// pictures of many sizes (more of them than decoding threads), a GIF with its
// mask, a colour-keyed one, repeats, a null entry, one decoded already, bytes
// that do not decode, one past the budget of decoded bytes, and bytes that
// change after the decoding ahead.
TEST_F(Pictures, DecodingAheadGivesWhatDecodingAtTheLoadGives)
{
    // One upload, compared by size and every pixel, so a picture decoded from the wrong bytes
    // can't pass unnoticed.
    struct Upload
    {
        uint32_t w, h;
        std::vector<uint8_t> pixels;
        bool operator==(const Upload& o) const { return w == o.w && h == o.h && pixels == o.pixels; }
    };
    // Keeps the uploads in the order they arrive, unlike PixelRender, which has only the last one.
    class AllUploads : public NullRender_t
    {
    public:
        std::vector<Upload> uploads;
        bool loadTextureInternal(StdPicture& target, uint32_t width, uint32_t height, uint8_t* RGBApixels,
                                 uint32_t pitch, uint32_t mw, uint32_t mh) override
        {
            Upload u{width, height, {}};
            for (uint32_t y = 0; y < height; y++)
                u.pixels.insert(u.pixels.end(), RGBApixels + y * pitch, RGBApixels + y * pitch + width * 4);
            uploads.push_back(std::move(u));
            return NullRender_t::loadTextureInternal(target, width, height, RGBApixels, pitch, mw, mh);
        }
    };

    std::vector<std::string> files;
    uint32_t seed = 99;
    for (int i = 0; i < 12; i++)
    {
        // Widths up to 97 and heights up to 61 that follow no simple order, so the decoding jobs
        // differ in length and do not finish in the order they began.
        const int w = 1 + (i * 37) % 97, h = 1 + (i * 53) % 61;
        std::vector<uint32_t> px(static_cast<size_t>(w * h));
        for (uint32_t& v : px)
        {
            seed = seed * 1664525u + 1013904223u;
            // Every third picture is opaque; the others keep random alpha.
            v = (i % 3 == 0) ? (seed | 0xFF000000u) : seed;
        }
        const bool gif = i % 4 == 1;
        files.push_back(
            writeImage("p" + std::to_string(i) + (gif ? ".gif" : ".png"), w, h, px, gif ? FIF_GIF : FIF_PNG));
    }
    // The same formulas as above with i = 1, that is 38 x 54, so the mask fits the GIF it belongs
    // to.
    const std::string maskOf1 = writeImage("p1m.gif", 1 + 37 % 97, 1 + 53 % 61,
                                           fill((1 + 37 % 97) * (1 + 53 % 61), 0xFF000000), FIF_GIF);
    const std::string tiny = writeImage("tiny.png", 4, 4, fill(16, 0xFF336699), FIF_PNG);
    const std::string junk = m_dir.write("junk.bin", std::string(200, 'j'));

    struct Run
    {
        // What one pass leaves behind. Both passes go through the same steps, so the three members
        // must come out equal.
        std::vector<Upload> uploads;
        std::vector<std::string> states;
        std::string log;
    };
    // Makes one pass with decoding ahead on or off. The files on disk are shared, while the
    // renderer, the pictures and the log are new for each pass, so nothing decoded in the first
    // can help the second.
    const auto run = [&](bool ahead)
    {
        AllUploads render;
        g_render = &render;
        AbstractRender_t::g_prefetchDecoding = ahead;
        Run out;
        {
            TestSupport::LogCapture log;
            // Three more than there are files: one past the budget, one with broken bytes and one
            // whose bytes are exchanged.
            std::vector<StdPicture> pics(files.size() + 3);
            for (size_t i = 0; i < files.size(); i++)
                AbstractRender_t::lazyLoadPicture(pics[i], files[i], 1, i == 1 ? maskOf1 : std::string());
            AbstractRender_t::setTransparentColor(pics[2], 0xFF00FF);
            // the budget is counted by the logical size: this one is far past it
            StdPicture& huge = pics[files.size()];
            // 4 x 2000 = 8000 pixels each way, or 256,000,000 bytes at four bytes a pixel, from a
            // file of 16 pixels.
            AbstractRender_t::lazyLoadPicture(huge, tiny, 2000);
            // bytes that do not decode
            StdPicture& bad = pics[files.size() + 1];
            AbstractRender_t::lazyLoadPicture(bad, tiny, 1);
            const std::vector<uint8_t> garbage(static_cast<size_t>(bad.l.raw.byteCount), 0x5A);
            bad.l.raw.init_from_mem(garbage.data(), garbage.size());
            // bytes that change after the decoding ahead
            StdPicture& changed = pics[files.size() + 2];
            AbstractRender_t::lazyLoadPicture(changed, files[3], 1);
            // Read before the decoding ahead begins, so that nothing but the exchange itself
            // happens between the two steps.
            Files::Data later = Files::load_file(files[5].c_str());
            // one decoded already
            AbstractRender_t::lazyPreLoad(pics[4]);

            std::vector<StdPicture*> list;
            for (StdPicture& p : pics)
                list.push_back(&p);
            // Pictures 0 and 7 appear twice with a null between them. Their second load finds a
            // texture and must upload nothing.
            list.push_back(&pics[0]);
            list.push_back(nullptr);
            list.push_back(&pics[7]);
            AbstractRender_t::lazyPrefetch(list);
            // The pixels decoded ahead now belong to bytes the picture no longer has. Its load
            // must drop them and decode these, as the plain pass does.
            changed.l.raw = std::move(later);
            for (StdPicture* p : list)
                if (p)
                    AbstractRender_t::lazyPreLoad(*p);
            // Results that no load took are released here, before the state and the log are
            // compared.
            AbstractRender_t::lazyPrefetchDrop();

            for (const StdPicture& p : pics)
            {
                char line[200];
                // Texture, failure, logical size, edge colours and scales in one line of text, so
                // that a mismatch can be read in the test's output.
                std::snprintf(line, sizeof(line), "%d %d %d %d %08x %08x %.3f %.3f", p.hasTexture() ? 1 : 0,
                              p.l.decodeFailed ? 1 : 0, p.w, p.h,
                              unsigned(p.ColorUpper.r << 16 | p.ColorUpper.g << 8 | p.ColorUpper.b),
                              unsigned(p.ColorLower.r << 16 | p.ColorLower.g << 8 | p.ColorLower.b),
                              p.d.wScale, p.d.hScale);
                out.states.push_back(line);
            }
            render.clearAllTextures();
            const std::string text = log.text();
            // without the times at the heads of the lines
            for (size_t at = 0; at < text.size();)
            {
                size_t end = text.find('\n', at);
                end = end == std::string::npos ? text.size() : end + 1;
                // Leaves out nine characters at the head of each line. The min keeps a shorter
                // line from reaching into the next one.
                out.log += text.substr(std::min(at + 9, end), end - std::min(at + 9, end));
                at = end;
            }
        }
        out.uploads = std::move(render.uploads);
        AbstractRender_t::g_prefetchDecoding = true;
        // `render` is local to the pass, so the global pointer must leave it before the function
        // returns.
        g_render = &m_render;
        return out;
    };

    const Run plain = run(false);
    const Run ahead = run(true);
    ASSERT_EQ(ahead.uploads.size(), plain.uploads.size());
    // The twelve files and the picture with exchanged bytes have to arrive. Without this two empty
    // passes would count as equal.
    EXPECT_GE(plain.uploads.size(), 13u);
    for (size_t i = 0; i < plain.uploads.size(); i++)
        EXPECT_TRUE(ahead.uploads[i] == plain.uploads[i]) << "upload " << i;
    EXPECT_EQ(ahead.states, plain.states);
    EXPECT_EQ(ahead.log, plain.log);
}

namespace
{
// The log without the times at the heads of the lines.
std::string untimedLog(const std::string& text)
{
    // Walks the text line by line and keeps the line ends. A last line without one ends with the
    // text, and a line shorter than nine characters loses all it has.
    std::string out;
    for (size_t at = 0; at < text.size();)
    {
        size_t end = text.find('\n', at);
        end = end == std::string::npos ? text.size() : end + 1;
        out += text.substr(std::min(at + 9, end), end - std::min(at + 9, end));
        at = end;
    }
    return out;
}
} // namespace

// Side files found in a batch's listing of the folder are the ones a file test finds.
TEST_F(Pictures, SideFilesFromAListingAreTheOnesTestedOneByOne)
{
    // A separate folder for the targets that links must not reach.
    TestSupport::TempDir outside;
    const std::string outLights = outside.write("lights.ini", "[light1]\ntype=point\n");
    const std::string outShader = outside.write("shader.frag", "void main() {}");
    std::vector<std::string> pictures;
    for (int i = 0; i < 8; i++)
        pictures.push_back(
            writeImage("pics/s" + std::to_string(i) + ".png", 4, 4, fill(16, 0xFF000000), FIF_PNG));
    // Two lights here and a space between the braces of the shader below: the result shows that
    // picture 4 took these files and not the side files of another picture.
    m_dir.write("pics/lights.ini", "[light1]\ntype=point\n[light2]\ntype=box\n");
    m_dir.write("pics/shader.frag", "void main() { }");
    // 0: none; 1: both; 2: only lights; 3: only a shader; 4: links beside; 5: links out; 6: dangling links;
    // 7: side "files" that are folders
    m_dir.write("pics/s1.png.ini", "[light1]\ntype=point\n");
    m_dir.write("pics/s1.png.frag", "void main() {}");
    m_dir.write("pics/s2.png.ini", "[light1]\ntype=bar\n");
    m_dir.write("pics/s3.png.frag", "void main() {}");
    // The target is written into the link as given. Bare names therefore point into pics, and the
    // full paths of the outside files point away from it.
    const auto link = [&](const std::string& to, const std::string& at)
    { ASSERT_EQ(::symlink(to.c_str(), m_dir.join(at).c_str()), 0); };
    link("lights.ini", "pics/s4.png.ini");
    link("shader.frag", "pics/s4.png.frag");
    link(outLights, "pics/s5.png.ini");
    link(outShader, "pics/s5.png.frag");
    link("none.ini", "pics/s6.png.ini");
    link("none.frag", "pics/s6.png.frag");
    // A listing shows these names like any other, so the name alone must not make them count as
    // side files.
    std::filesystem::create_directories(m_dir.join("pics/s7.png.ini"));
    std::filesystem::create_directories(m_dir.join("pics/s7.png.frag"));
    // a picture of a folder that cannot be listed, and one without a folder part
    pictures.push_back(m_dir.join("none/x.png"));

    // Loads all the pictures with the listing on or off and returns one line for each, with the
    // log as the last entry.
    const auto run = [&](bool listing)
    {
        AbstractRender_t::g_sideFileListing = listing;
        std::vector<std::string> out;
        {
            TestSupport::LogCapture log;
            // Lives as long as the loop, so that the pictures of one folder can share its listing.
            AbstractRender_t::SideFileBatch batch;
            AbstractRender_t::SideFileBatch inner; // nested: shares the listings
            for (const std::string& path : pictures)
            {
                StdPicture p;
                AbstractRender_t::lazyLoadPicture(p, path, 1);
                int lights = 0;
                for (const GLPictureLightInfo* l = p.l.lightInfo.get(); l; l = l->next.get())
                    lights++;
                // Taken by its byte count, and empty when there was no shader or it was refused.
                const std::string shader =
                    p.l.fragmentSource.byteCount > 0
                        ? std::string(reinterpret_cast<const char*>(p.l.fragmentSource.buffer),
                                      size_t(p.l.fragmentSource.byteCount))
                        : std::string();
                // Path, registered or not, number of lights and shader text: " 1 2 [...]" is a
                // registered picture with two lights.
                out.push_back(path + " " + std::to_string(p.inited) + " " + std::to_string(lights) + " [" +
                              shader + "]");
            }
            out.push_back(untimedLog(log.text()));
        }
        // The switch is global, so it goes back on for the tests that follow.
        AbstractRender_t::g_sideFileListing = true;
        return out;
    };
    const std::vector<std::string> plain = run(false);
    const std::vector<std::string> listed = run(true);
    EXPECT_EQ(listed, plain);
    ASSERT_EQ(plain.size(), pictures.size() + 1);
    // Equal results could be equally wrong, so three pictures are checked against what was
    // written: plain side files, links inside the folder, and links out of it that give nothing.
    EXPECT_NE(plain[1].find(" 1 1 [void main() {}]"), std::string::npos) << plain[1];
    EXPECT_NE(plain[4].find(" 1 2 [void main() { }]"), std::string::npos) << plain[4];
    EXPECT_NE(plain[5].find(" 1 0 []"), std::string::npos) << plain[5];
}

// Files decoded ahead give the pictures loaded after them what decoding at the load gives.
TEST_F(Pictures, FilesDecodedAheadGiveWhatDecodingAtTheLoadGives)
{
    struct Upload
    {
        uint32_t w, h;
        std::vector<uint8_t> pixels;
        bool operator==(const Upload& o) const { return w == o.w && h == o.h && pixels == o.pixels; }
    };
    // Collects each upload in order, its rows packed without the padding of the pitch.
    class AllUploads : public NullRender_t
    {
    public:
        std::vector<Upload> uploads;
        bool loadTextureInternal(StdPicture& target, uint32_t width, uint32_t height, uint8_t* RGBApixels,
                                 uint32_t pitch, uint32_t mw, uint32_t mh) override
        {
            Upload u{width, height, {}};
            for (uint32_t y = 0; y < height; y++)
                u.pixels.insert(u.pixels.end(), RGBApixels + y * pitch, RGBApixels + y * pitch + width * 4);
            uploads.push_back(std::move(u));
            return NullRender_t::loadTextureInternal(target, width, height, RGBApixels, pitch, mw, mh);
        }
    };

    std::vector<std::string> files;
    uint32_t seed = 7;
    for (int i = 0; i < 10; i++)
    {
        const int w = 1 + (i * 41) % 89, h = 1 + (i * 29) % 67;
        std::vector<uint32_t> px(static_cast<size_t>(w * h));
        for (uint32_t& v : px)
        {
            // A fixed seed, so the files have the same pixels whenever the test runs.
            seed = seed * 1664525u + 1013904223u;
            v = (i % 3 == 0) ? (seed | 0xFF000000u) : seed;
        }
        const bool gif = i % 4 == 1;
        files.push_back(
            writeImage("f" + std::to_string(i) + (gif ? ".gif" : ".png"), w, h, px, gif ? FIF_GIF : FIF_PNG));
    }
    const std::string junk = m_dir.write("junk.png", std::string(300, 'j'));
    const std::string empty = m_dir.write("empty.png", std::string());
    // a picture whose file changes between the decoding ahead and its load
    const std::string changing = m_dir.join("changing.png");
    // Starts as a copy of picture 2 and becomes picture 3 during a pass, two files with different
    // sizes and pixels.
    std::filesystem::copy_file(files[2], changing);
    // read ahead: the files, a missing one, junk, an empty file, a folder, one twice
    std::vector<std::string> ahead = files;
    ahead.insert(ahead.end(), {m_dir.join("missing.png"), junk, empty, m_dir.path(), files[0], changing});
    // loaded: in another order, with some never read ahead and one read ahead but not loaded
    std::vector<std::string> loaded(files.rbegin() + 1, files.rend());
    // The loop above leaves out the last file, which is thus decoded ahead for nothing, and takes
    // the rest backwards. Picture 0 comes once more at the end, so its result may be asked for
    // twice.
    loaded.insert(loaded.end(), {junk, m_dir.join("missing.png"), changing, files[0], empty});

    struct Run
    {
        std::vector<Upload> uploads;
        std::vector<std::string> states;
        std::string log;
    };
    // Makes one pass over the two lists. lazyPrefetchFiles is called either way; the switch
    // decides whether it decodes, so the two passes differ in nothing else.
    const auto run = [&](bool decodeAhead)
    {
        AllUploads render;
        g_render = &render;
        AbstractRender_t::g_prefetchDecoding = decodeAhead;
        // The pass before has left the contents of picture 3 in this file. It is put back so that
        // both begin alike.
        std::filesystem::copy_file(files[2], changing, std::filesystem::copy_options::overwrite_existing);
        Run out;
        {
            TestSupport::LogCapture log;
            AbstractRender_t::lazyPrefetchFiles(ahead);
            // Falls between the decoding ahead and the load: pixels decoded from the old contents
            // must not be used for the new file.
            std::filesystem::copy_file(files[3], changing, std::filesystem::copy_options::overwrite_existing);
            std::vector<StdPicture> pics(loaded.size());
            for (size_t i = 0; i < loaded.size(); i++)
            {
                // One picture, files[5], is loaded with factor 2. Files are decoded ahead by path
                // alone, so the factor has to be applied when the picture takes the result.
                AbstractRender_t::lazyLoadPicture(pics[i], loaded[i], i == 3 ? 2 : 1);
                AbstractRender_t::lazyLoad(pics[i]);
            }
            // Lets go of what was decoded for files no picture asked for, such as the last one.
            AbstractRender_t::lazyPrefetchDrop();
            for (const StdPicture& p : pics)
                out.states.push_back(std::to_string(p.inited) + " " + std::to_string(p.hasTexture()) + " " +
                                     std::to_string(p.w) + "x" + std::to_string(p.h));
            // Done while `render` is still the current renderer and before the log is read, so
            // anything logged by the clearing is compared as well.
            render.clearAllTextures();
            out.log = untimedLog(log.text());
        }
        out.uploads = std::move(render.uploads);
        AbstractRender_t::g_prefetchDecoding = true;
        g_render = &m_render;
        return out;
    };

    const Run plain = run(false);
    const Run fast = run(true);
    ASSERT_EQ(fast.uploads.size(), plain.uploads.size());
    // Nine files, one of them a second time, and the changed one make eleven that can be decoded;
    // the bound makes sure the passes did real work.
    EXPECT_GE(plain.uploads.size(), 10u);
    for (size_t i = 0; i < plain.uploads.size(); i++)
        EXPECT_TRUE(fast.uploads[i] == plain.uploads[i]) << "upload " << i;
    EXPECT_EQ(fast.states, plain.states);
    EXPECT_EQ(fast.log, plain.log);
}
