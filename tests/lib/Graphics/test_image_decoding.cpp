// Decoding of every accepted format to the expected pixels, the refused
// formats and sizes, the header probe, mask names and the pixel operations.
#include <cstring>
#include <string>

#include <SDL2/SDL_rwops.h>
#include <gtest/gtest.h>

#include "Graphics/graphics_funcs.h"
#include "Graphics/image_size.h"
#include "image_helpers.h"
#include "support/temp_dir.h"

using namespace TestImages;

namespace
{

class Decoding : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { GraphicsHelps::initFreeImage(); }
    static void TearDownTestSuite() { GraphicsHelps::closeFreeImage(); }
};

// 4 x 2, distinct colours, opaque
const std::vector<uint32_t> c_pixels = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF,
                                        0xFF000000, 0xFF808080, 0xFFFFFF00, 0xFF00FFFF};

bool probe(const std::vector<uint8_t>& bytes, uint32_t& w, uint32_t& h, int& err)
{
    return Qel_ImageInfo::getImageSizeRW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), &w,
                                         &h, &err);
}

void put32be(std::vector<uint8_t>& v, size_t at, uint32_t x)
{
    v[at] = static_cast<uint8_t>(x >> 24);
    v[at + 1] = static_cast<uint8_t>(x >> 16);
    v[at + 2] = static_cast<uint8_t>(x >> 8);
    v[at + 3] = static_cast<uint8_t>(x);
}

// A BMP written by hand: 2 x 2, 24 bits, rows top-down (negative height).
std::vector<uint8_t> topDownBmp()
{
    std::vector<uint8_t> b(54 + 2 * 8, 0);
    b[0] = 'B';
    b[1] = 'M';
    b[2] = static_cast<uint8_t>(b.size());
    b[10] = 54;
    b[14] = 40;
    b[18] = 2;            // width
    const int32_t h = -2; // top-down
    std::memcpy(&b[22], &h, 4);
    b[26] = 1;
    b[28] = 24;
    const uint8_t rows[2][8] = {{0, 0, 255, 0, 255, 0, 0, 0}, {255, 0, 0, 255, 255, 0, 0, 0}}; // BGR + pad
    std::memcpy(&b[54], rows[0], 8);
    std::memcpy(&b[62], rows[1], 8);
    return b;
}

} // namespace

TEST_F(Decoding, EveryAcceptedFormatGivesThePixels)
{
    FIBITMAP* src = make32(4, 2, c_pixels);
    FIBITMAP* src24 = FreeImage_ConvertTo24Bits(src);
    // a palette image for GIF: one entry per pixel
    FIBITMAP* src8 = FreeImage_Allocate(4, 2, 8);
    RGBQUAD* pal = FreeImage_GetPalette(src8);
    for (int i = 0; i < 8; i++)
    {
        const uint32_t v = c_pixels[static_cast<size_t>(i)];
        pal[i].rgbRed = static_cast<BYTE>(v >> 16);
        pal[i].rgbGreen = static_cast<BYTE>(v >> 8);
        pal[i].rgbBlue = static_cast<BYTE>(v);
        FreeImage_GetScanLine(src8, 1 - i / 4)[i % 4] = static_cast<BYTE>(i);
    }

    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        int tolerance;
    } cases[] = {
        {"png", encode(src, FIF_PNG), 0},
        {"bmp", encode(src24, FIF_BMP), 0},
        {"gif", encode(src8, FIF_GIF), 0},
        {"ico", {}, 0},
        {"qoi", {}, 0},
        {"jpeg", {}, 0},
    };
    FITAG* tag = FreeImage_CreateTag();
    const uint8_t four = 4;
    FreeImage_SetTagKey(tag, "channels");
    FreeImage_SetTagType(tag, FIDT_BYTE);
    FreeImage_SetTagCount(tag, 1);
    FreeImage_SetTagLength(tag, 1);
    FreeImage_SetTagValue(tag, &four);
    FreeImage_SetMetadata(FIMD_COMMENTS, src, "channels", tag);
    FreeImage_DeleteTag(tag);
    cases[4].bytes = encode(src, static_cast<FREE_IMAGE_FORMAT>(GraphicsHelps::qoiFormat()));

    // an icon holding one PNG image
    const std::vector<uint8_t> png = cases[0].bytes;
    std::vector<uint8_t> ico = {0, 0, 1, 0, 1, 0, 4, 2, 0, 0, 1, 0, 32, 0};
    for (int s = 0; s < 32; s += 8)
        ico.push_back(static_cast<uint8_t>(png.size() >> s));
    ico.insert(ico.end(), {22, 0, 0, 0});
    ico.insert(ico.end(), png.begin(), png.end());
    cases[3].bytes = ico;

    for (const Case& c : cases)
    {
        if (std::string(c.name) == "jpeg")
            continue;
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.bytes.empty());
        uint32_t w = 0, h = 0;
        int err = -1;
        EXPECT_TRUE(probe(c.bytes, w, h, err));
        EXPECT_EQ(w, 4u);
        EXPECT_EQ(h, 2u);

        const Files::Data d = view(c.bytes);
        FIBITMAP* img = GraphicsHelps::loadImage(d);
        ASSERT_NE(img, nullptr);
        EXPECT_EQ(FreeImage_GetBPP(img), 32u);
        ASSERT_EQ(FreeImage_GetWidth(img), 4u);
        ASSERT_EQ(FreeImage_GetHeight(img), 2u);
        for (int y = 0; y < 2; y++)
            for (int x = 0; x < 4; x++)
                EXPECT_EQ(at(img, x, y), c_pixels[static_cast<size_t>(y * 4 + x)]) << x << "," << y;
        GraphicsHelps::closeImage(img);
    }

    // JPEG is lossy: flat 8 x 8 blocks come back close
    std::vector<uint32_t> flat(16 * 8);
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 16; x++)
            flat[static_cast<size_t>(y * 16 + x)] = x < 8 ? 0xFFC02040u : 0xFF2080C0u;
    FIBITMAP* flat32 = make32(16, 8, flat);
    FIBITMAP* flat24 = FreeImage_ConvertTo24Bits(flat32);
    const std::vector<uint8_t> jpeg = encode(flat24, FIF_JPEG, JPEG_QUALITYSUPERB);
    uint32_t w = 0, h = 0;
    int err = -1;
    EXPECT_TRUE(probe(jpeg, w, h, err));
    EXPECT_EQ(w, 16u);
    EXPECT_EQ(h, 8u);
    const Files::Data jd = view(jpeg);
    FIBITMAP* jimg = GraphicsHelps::loadImage(jd);
    ASSERT_NE(jimg, nullptr);
    const uint32_t p = at(jimg, 3, 3);
    EXPECT_NEAR(int((p >> 16) & 0xFF), 0xC0, 8);
    EXPECT_NEAR(int((p >> 8) & 0xFF), 0x20, 8);
    EXPECT_NEAR(int(p & 0xFF), 0x40, 8);
    EXPECT_EQ(p >> 24, 0xFFu);

    GraphicsHelps::closeImage(jimg);
    FreeImage_Unload(flat24);
    FreeImage_Unload(flat32);
    FreeImage_Unload(src8);
    FreeImage_Unload(src24);
    FreeImage_Unload(src);
}

TEST_F(Decoding, TopDownBitmapAndFileDecoding)
{
    const std::vector<uint8_t> bmp = topDownBmp();
    uint32_t w = 0, h = 0;
    int err = -1;
    ASSERT_TRUE(probe(bmp, w, h, err));
    EXPECT_EQ(w, 2u);
    EXPECT_EQ(h, 2u) << "a negative height is the row count of a top-down bitmap";

    TestSupport::TempDir dir;
    const std::string path = dir.write("td.bmp", std::string(bmp.begin(), bmp.end()));
    FIBITMAP* img = GraphicsHelps::loadImage(path);
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(at(img, 0, 0), 0xFFFF0000u);
    EXPECT_EQ(at(img, 1, 0), 0xFF00FF00u);
    EXPECT_EQ(at(img, 0, 1), 0xFF0000FFu);
    EXPECT_EQ(at(img, 1, 1), 0xFF00FFFFu);
    GraphicsHelps::closeImage(img);

    EXPECT_EQ(GraphicsHelps::loadImage(dir.path() + "/missing.png"), nullptr);
}

TEST_F(Decoding, OtherFormatsAndOversizedImagesAreRefused)
{
    FIBITMAP* src = make32(4, 2, c_pixels);
    const std::vector<uint8_t> tiff = encode(src, FIF_TIFF);
    ASSERT_FALSE(tiff.empty());
    const Files::Data td = view(tiff);
    EXPECT_EQ(GraphicsHelps::loadImage(td), nullptr) << "TIFF is not one of the formats in use";

    // a PNG whose header claims a side beyond the limit is refused before any decoding
    std::vector<uint8_t> png = encode(src, FIF_PNG);
    put32be(png, 16, 20000);
    const Files::Data pd = view(png);
    EXPECT_EQ(GraphicsHelps::loadImage(pd), nullptr);
    FreeImage_Unload(src);

    struct Case
    {
        uint64_t w, h;
        bool ok;
    } cases[] = {{1, 1, true},          {16384, 4096, true}, {16385, 1, false},
                 {1, 16385, false},     {8192, 8192, true},  {8193, 8192, false},
                 {16384, 16384, false}, {0, 5, false},       {1ull << 33, 1, false}};
    for (const Case& c : cases)
        EXPECT_EQ(GraphicsHelps::imageSizeAllowed(c.w, c.h), c.ok) << c.w << "x" << c.h;

    Files::Data empty;
    EXPECT_EQ(GraphicsHelps::loadImage(empty), nullptr);

    // containers that the library's own parsers would trust blindly
    std::vector<uint8_t> noRows = topDownBmp();
    noRows[18] = 0x00, noRows[19] = 0x20; // 8192 wide, but only two rows of 2 pixels follow
    std::vector<uint8_t> rle = topDownBmp();
    rle[30] = 1; // run-length compressed
    std::vector<uint8_t> icoUpsideDown = {0, 0,  1, 0,  1, 0, 2, 2,  0, 0, 1,
                                          0, 24, 0, 70, 0, 0, 0, 22, 0, 0, 0};
    const uint8_t dib[] = {40, 0, 0, 0, 2, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF, 1, 0, 24, 0};
    icoUpsideDown.insert(icoUpsideDown.end(), dib, dib + sizeof(dib));
    icoUpsideDown.resize(22 + 70, 0);
    for (const auto* bad : {&noRows, &rle, &icoUpsideDown})
    {
        const Files::Data d = view(*bad);
        EXPECT_EQ(GraphicsHelps::loadImage(d), nullptr);
    }
}

TEST(ImageProbe, HeadersOfEveryKnownFormat)
{
    auto bytes = [](std::initializer_list<int> v)
    {
        std::vector<uint8_t> out;
        for (int b : v)
            out.push_back(static_cast<uint8_t>(b));
        return out;
    };

    std::vector<uint8_t> gif = bytes({'G', 'I', 'F', '8', '9', 'a', 0x34, 0x12, 0x02, 0x00});
    std::vector<uint8_t> qoi = bytes({'q', 'o', 'i', 'f', 0, 0, 1, 0, 0, 0, 0, 7, 4, 0});
    std::vector<uint8_t> ico(22, 0);
    ico[2] = 1;
    ico[4] = 1;
    ico[6] = 48;
    ico[7] = 0;    // 0 means 256
    ico[18] = 200; // the image lies beyond the file: the directory's size counts

    struct Case
    {
        const char* name;
        std::vector<uint8_t> data;
        bool ok;
        uint32_t w, h;
        int err;
    } cases[] = {
        {"gif", gif, true, 0x1234, 2, 0},
        {"gif cut short", std::vector<uint8_t>(gif.begin(), gif.begin() + 9), false, 0, 0, 2},
        {"qoi", qoi, true, 256, 7, 0},
        {"ico", ico, true, 48, 256, 0},
        {"jpeg marker only", bytes({0xFF, 0xD8, 0xFF, 0xE0}), false, 0, 0, 2},
        {"jfif without the byte after the name", bytes({0, 0, 0, 0, 0, 0, 'J', 'F', 'I', 'F'}), false, 0, 0,
         2},
        {"text", bytes({'h', 'e', 'l', 'l', 'o'}), false, 0, 0, 2},
        {"empty", {}, false, 0, 0, 3}, // no stream can be made of no bytes
    };

    for (const Case& c : cases)
    {
        uint32_t w = 0, h = 0;
        int err = -1;
        EXPECT_EQ(probe(c.data, w, h, err), c.ok) << c.name;
        EXPECT_EQ(err, c.err) << c.name;
        if (c.ok)
        {
            EXPECT_EQ(w, c.w) << c.name;
            EXPECT_EQ(h, c.h) << c.name;
        }
    }

    uint32_t w = 0, h = 0;
    int err = -1;
    EXPECT_FALSE(Qel_ImageInfo::getImageSize("/nonexistent/dir/x.png", &w, &h, &err));
    EXPECT_EQ(err, 3);
}

TEST(ImageProbe, JpegFrameFoundAcrossBlocksAndAfterExif)
{
    // start of image, then an Exif segment to skip, filler, and the frame header
    // placed so that it sits at byte 1010 of a block
    std::vector<uint8_t> j = {0xFF, 0xD8, 0xFF, 0xE1, 0x00, 0x10};
    j.resize(4 + 0x10, 0x00); // the Exif segment's body (its length counts the two length bytes)
    // the Exif body must not hold a marker; fill the gap up to the frame
    const size_t exifEnd = j.size();
    const size_t sof = exifEnd + 1010;
    j.resize(sof, 0x11);
    const uint8_t frame[] = {0xFF, 0xC0, 0x00, 0x11, 0x08, 0x01, 0x23, 0x02, 0x34, 0x03};
    j.insert(j.end(), frame, frame + sizeof(frame));
    j.resize(j.size() + 40, 0x00);

    uint32_t w = 0, h = 0;
    int err = -1;
    ASSERT_TRUE(probe(j, w, h, err));
    EXPECT_EQ(h, 0x0123u);
    EXPECT_EQ(w, 0x0234u);

    // the same frame header cut off by the end of the file
    std::vector<uint8_t> cut(j.begin(), j.begin() + static_cast<long>(sof + 6));
    EXPECT_FALSE(probe(cut, w, h, err));
}

// A JPEG is taken whatever segment follows its start of image, and its size
// comes from its frame header; what has no frame header before its scan, or
// is no JPEG, is refused.
TEST_F(Decoding, JpegsOfEveryStartGiveTheirFrameSize)
{
    std::vector<uint32_t> flat(16 * 8, 0xFF4080C0u);
    FIBITMAP* b32 = make32(16, 8, flat);
    FIBITMAP* b24 = FreeImage_ConvertTo24Bits(b32);
    const std::vector<uint8_t> jfif = encode(b24, FIF_JPEG);
    FreeImage_Unload(b24);
    FreeImage_Unload(b32);
    ASSERT_GT(jfif.size(), 20u);
    ASSERT_EQ(jfif[3], 0xE0) << "the library writes its JFIF segment first";
    const std::vector<uint8_t> tablesFirst = jpegWithoutFirstSegment(jfif);
    ASSERT_EQ(tablesFirst[3], 0xDB);
    auto with = [](std::vector<uint8_t> v, std::initializer_list<int> tail)
    {
        for (int b : tail)
            v.push_back(static_cast<uint8_t>(b));
        return v;
    };
    const std::vector<uint8_t> soi = {0xFF, 0xD8};

    struct Case
    {
        std::string name;
        std::vector<uint8_t> data;
        bool ok;
    };
    std::vector<Case> cases = {
        {"JFIF segment (APP0) first", jfif, true},
        {"tables (DQT) first", tablesFirst, true},
        {"Exif segment (APP1) first",
         jpegWithFirstSegment(jfif, 0xE1, {'E', 'x', 'i', 'f', 0, 0, 0xFF, 0xC0}), true},
        {"fill bytes before the first segment", with(soi, {0xFF, 0xFF}), true},
        {"start of image, then its end", with(soi, {0xFF, 0xD9}), false},
        {"tables, then the scan without a frame",
         with(soi, {0xFF, 0xDB, 0, 4, 0, 0, 0xFF, 0xDA, 0, 8, 1, 1, 0}), false},
        {"frame header cut short", with(soi, {0xFF, 0xC0, 0x00, 0x11, 0x08, 0x00}), false},
        {"a segment longer than the file", with(soi, {0xFF, 0xE0, 0xFF, 0xF0, 'J', 'F', 'I', 'F', 0}), false},
        {"no marker after the start", with(soi, {0xFF, 0x00, 0xFF, 0xC0, 0, 17, 8, 0, 8, 0, 16, 3}), false},
        {"start of image alone", soi, false},
        {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'j', 'p', 'e', 'g'}, false},
    };
    cases[3].data.insert(cases[3].data.end(), jfif.begin() + 2, jfif.end());
    for (const JpegStart& start : jpegOtherStarts())
        cases.push_back({start.name, jpegWithFirstSegment(jfif, start.marker, start.payload), true});

    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        uint32_t w = 0, h = 0;
        int err = -1;
        EXPECT_EQ(probe(c.data, w, h, err), c.ok);
        EXPECT_EQ(err, c.ok ? 0 : 2);
        if (!c.ok)
            continue;
        EXPECT_EQ(w, 16u);
        EXPECT_EQ(h, 8u);
        const Files::Data d = view(c.data);
        FIBITMAP* img = GraphicsHelps::loadImage(d);
        EXPECT_NE(img, nullptr) << "the decoder takes it too";
        EXPECT_EQ(img ? FreeImage_GetWidth(img) : 0u, 16u);
        GraphicsHelps::closeImage(img);
    }
}

// A file is first probed by its head alone for a GIF or PNG header, and by
// the general probe when that finds none; the bytes of a file read whole give
// the size of the file itself. Files of every known format, cut
// short at every length around the 24 bytes of the head, with a wrong chunk
// name, and files of other kinds give the same answer either way.
TEST_F(Decoding, HeadOfAFileGivesTheSameSizeAsTheWholeProbe)
{
    FIBITMAP* b = TestImages::make32(4, 2, c_pixels);
    std::vector<std::vector<uint8_t>> files = {TestImages::encode(b, FIF_PNG),
                                               TestImages::encode(b, FIF_BMP)};
    std::vector<uint8_t> ico(22, 0);
    ico[2] = ico[4] = 1;
    ico[6] = 48;
    files.push_back(ico);
    FIBITMAP* b24 = FreeImage_ConvertTo24Bits(b);
    files.push_back(TestImages::encode(b24, FIF_JPEG));
    FIBITMAP* b8 = FreeImage_ColorQuantize(b24, FIQ_WUQUANT);
    files.push_back(TestImages::encode(b8, FIF_GIF));
    FreeImage_Unload(b8);
    FreeImage_Unload(b24);
    FreeImage_Unload(b);
    files.push_back({'q', 'o', 'i', 'f', 0, 0, 1, 0, 0, 0, 0, 7, 4, 0});
    for (size_t i = 0; i < files.size(); i++)
        ASSERT_FALSE(files[i].empty()) << "format " << i;
    for (const auto& f : std::vector<std::vector<uint8_t>>(files))
    {
        for (size_t cut = 0; cut <= 30 && cut < f.size(); cut++)
            files.emplace_back(f.begin(), f.begin() + static_cast<long>(cut));
    }
    std::vector<uint8_t> renamed = files[0];
    renamed[12] = 'X'; // not an IHDR chunk
    files.push_back(renamed);
    files.push_back({'h', 'e', 'l', 'l', 'o'});

    TestSupport::TempDir tmp;
    for (size_t i = 0; i < files.size(); i++)
    {
        const std::string path = tmp / ("f" + std::to_string(i));
        tmp.write("f" + std::to_string(i), std::string(files[i].begin(), files[i].end()));
        SCOPED_TRACE(std::to_string(i) + ": " + std::to_string(files[i].size()) + " bytes");
        uint32_t w[2] = {0, 0}, h[2] = {0, 0};
        int err[2] = {-1, -1};
        bool ok[2];
        for (int plain = 0; plain < 2; plain++)
        {
            Qel_ImageInfo::g_headFirst = plain == 0;
            ok[plain] = Qel_ImageInfo::getImageSize(path, &w[plain], &h[plain], &err[plain]);
        }
        Qel_ImageInfo::g_headFirst = true;
        EXPECT_EQ(ok[0], ok[1]);
        EXPECT_EQ(err[0], err[1]);
        EXPECT_EQ(w[0], w[1]);
        EXPECT_EQ(h[0], h[1]);

        // the size taken from the bytes once read, as the picture loading does
        Qel_Size fromPath{-1, -1}, fromBytes{-1, -1};
        const Files::Data raw = Files::load_file(path.c_str());
        EXPECT_EQ(GraphicsHelps::getImageMetrics(raw, &fromBytes),
                  GraphicsHelps::getImageMetrics(path, &fromPath));
        EXPECT_EQ(fromBytes.w, fromPath.w);
        EXPECT_EQ(fromBytes.h, fromPath.h);
    }
}

TEST(ImageProbe, MaskNameComesFromTheFileName)
{
    const char* cases[][2] = {
        {"block-1.gif", "block-1m.gif"},
        {"dir/npc-5.gif", "dir/npc-5m.gif"},
        {"my.graphics/npc-5", "my.graphics/npc-5m"},
        {"a.b/c.d/e.gif", "a.b/c.d/em.gif"},
        {"C:\\v.1\\x", "C:\\v.1\\xm"},
        {"noext", "noextm"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Qel_ImageInfo::getMaskName(c[0]), c[1]);
}

TEST_F(Decoding, MaskMergeTable)
{
    struct Case
    {
        uint32_t image, mask;
        uint32_t want;
    } cases[] = {
        {0xFF000000, 0xFFFFFFFF, 0x00000000}, // white mask over black: transparent
        {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}, // white mask over white: opaque
        {0xFF123456, 0xFF000000, 0xFF123456}, // black mask: always opaque
        {0xFF000000, 0xFF808080, 0x7F000000}, // grey mask over black: half
        {0xFF0000FF, 0xFFFFFFFF, 0x550000FF}, // blue shows through one channel of three
    };
    for (const Case& c : cases)
    {
        FIBITMAP* img = make32(1, 1, {c.image});
        FIBITMAP* mask = make32(1, 1, {c.mask});
        GraphicsHelps::mergeWithMask(img, mask);
        EXPECT_EQ(at(img, 0, 0), c.want) << std::hex << c.image << " / " << c.mask;
        FreeImage_Unload(img);
        FreeImage_Unload(mask);
    }

    // a mask smaller than the image: outside it counts as white
    std::vector<uint32_t> big(4 * 4, 0xFF000000);
    big[15] = 0xFFFFFFFF;
    FIBITMAP* img = make32(4, 4, big);
    FIBITMAP* mask = make32(2, 2, std::vector<uint32_t>(4, 0xFF000000));
    GraphicsHelps::mergeWithMask(img, mask);
    EXPECT_EQ(at(img, 0, 0), 0xFF000000u) << "inside the mask (top-left aligned)";
    EXPECT_EQ(at(img, 3, 0), 0x00000000u) << "black outside the mask";
    EXPECT_EQ(at(img, 3, 3), 0xFFFFFFFFu) << "white outside the mask stays";
    FreeImage_Unload(img);
    FreeImage_Unload(mask);

    // an alpha channel as a mask: opaque becomes black, transparent white
    FIBITMAP* rgba = make32(2, 1, {0xFF00FF00, 0x00FF0000});
    GraphicsHelps::RGBAToMask(rgba);
    EXPECT_EQ(at(rgba, 0, 0), 0xFF000000u);
    EXPECT_EQ(at(rgba, 1, 0), 0xFFFFFFFFu);
    FreeImage_Unload(rgba);
}

TEST_F(Decoding, BitmaskNeedAndPixelChecks)
{
    // pure black-and-white mask over an image black where the mask is white
    std::vector<uint32_t> im(64 * 64), mk(64 * 64);
    for (size_t i = 0; i < im.size(); i++)
    {
        const bool hole = (i / 7) % 2;
        mk[i] = hole ? 0xFFFFFFFF : 0xFF000000;
        im[i] = hole ? 0xFF000000 : 0xFF3366CC;
    }
    FIBITMAP* img = make32(64, 64, im);
    FIBITMAP* mask = make32(64, 64, mk);
    EXPECT_FALSE(GraphicsHelps::validateBitmaskRequired(img, mask));
    // a white mask over coloured pixels: those pixels are drawn blended, not expressible as alpha
    FIBITMAP* white = make32(64, 64, std::vector<uint32_t>(64 * 64, 0xFFFFFFFF));
    EXPECT_TRUE(GraphicsHelps::validateBitmaskRequired(img, white));
    EXPECT_FALSE(GraphicsHelps::validateBitmaskRequired(nullptr, white));

    FIBITMAP* quad = make32(2, 2, {1, 1, 1, 1});
    EXPECT_TRUE(GraphicsHelps::validateFor2xScaleDown(quad));
    FIBITMAP* odd = make32(2, 2, {1, 1, 1, 2});
    EXPECT_FALSE(GraphicsHelps::validateFor2xScaleDown(odd));
    FIBITMAP* three = make32(3, 2, std::vector<uint32_t>(6, 1));
    EXPECT_FALSE(GraphicsHelps::validateFor2xScaleDown(three));

    FIBITMAP* four = make32(4, 2, c_pixels);
    FIBITMAP* half = GraphicsHelps::fast2xScaleDown(four);
    ASSERT_NE(half, nullptr);
    EXPECT_EQ(FreeImage_GetWidth(half), 2u);
    EXPECT_EQ(FreeImage_GetHeight(half), 1u);
    // pixel (x, y) is the stored pixel (2x, 2y): stored row 0 is the bottom row
    EXPECT_EQ(at(half, 0, 0), c_pixels[4]);
    EXPECT_EQ(at(half, 1, 0), c_pixels[6]);

    FIBITMAP* edges = make32(3, 1, {0xF8000000, 0x07000000, 0xFF000000});
    EXPECT_TRUE(GraphicsHelps::validateForDepthTest(edges));
    FIBITMAP* soft = make32(2, 1, {0xFF000000, 0x08000000});
    EXPECT_FALSE(GraphicsHelps::validateForDepthTest(soft));

    FIBITMAP* keyed = make32(2, 1, {0xFFFF00FF, 0xFEFF00FF});
    GraphicsHelps::replaceColor(keyed, Qel_Pix{255, 0, 255, 255}, Qel_Pix{255, 0, 255, 0});
    EXPECT_EQ(at(keyed, 0, 0), 0x00FF00FFu);
    EXPECT_EQ(at(keyed, 1, 0), 0xFEFF00FFu) << "alpha must match too";

    for (FIBITMAP* b : {img, mask, white, quad, odd, three, four, half, edges, soft, keyed})
        FreeImage_Unload(b);
}
