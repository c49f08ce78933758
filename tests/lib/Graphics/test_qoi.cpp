// The QOI plug-in against a decoder written here from the format's published
// description, plus hand-made streams for the edge cases.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "Graphics/graphics_funcs.h"
#include "image_helpers.h"

using namespace TestImages;

namespace
{

// The result of refDecode. ok turns true only when the whole stream, end mark included, has been
// accepted. After an early return ok is still false, while w, h and argb may already hold part of
// the image, so tests check ok before they compare pixels.
struct RefImage
{
    bool ok = false;
    uint32_t w = 0, h = 0;
    uint8_t channels = 0, colorspace = 0;
    std::vector<uint32_t> argb; // top-down
};

// An independent reading of the format: header, six chunk kinds, the
// 64-entry colour index with its hash, and the 8-byte end mark.
RefImage refDecode(const std::vector<uint8_t>& b)
{
    RefImage out;
    // The smallest stream worth reading is 22 bytes, a 14-byte header and an 8-byte end mark.
    // Checking this first keeps the fixed header offsets below inside the vector.
    if (b.size() < 14 + 8 || std::memcmp(b.data(), "qoif", 4) != 0)
        return out;
    // Header numbers are big-endian. The top bytes are widened before the shift, since a byte of
    // 0x80 or more shifted left by 24 would not fit a signed int.
    auto be = [&](size_t i)
    { return uint32_t(b[i]) << 24 | uint32_t(b[i + 1]) << 16 | uint32_t(b[i + 2]) << 8 | b[i + 3]; };
    out.w = be(4);
    out.h = be(8);
    out.channels = b[12];
    out.colorspace = b[13];
    size_t p = 14;
    uint8_t r = 0, g = 0, bl = 0, a = 255;
    uint32_t index[64] = {};
    const size_t n = size_t(out.w) * out.h;
    out.argb.reserve(n);
    int run = 0;
    // The pixel count ends the loop, not the end mark, so the chunks must supply exactly w * h
    // pixels for p to stop where the mark begins. A run that reaches past the last pixel is simply
    // dropped.
    while (out.argb.size() < n)
    {
        if (run > 0)
            run--;
        else
        {
            if (p >= b.size())
                return out;
            const uint8_t op = b[p++];
            // The two full-colour codes must be tested before the two-bit kinds. Their top bits
            // are 11, the same as a run, and they would otherwise be taken for runs of 63 and 64
            // pixels.
            if (op == 0xFE)
            {
                r = b[p], g = b[p + 1], bl = b[p + 2];
                p += 3;
            }
            else if (op == 0xFF)
            {
                r = b[p], g = b[p + 1], bl = b[p + 2], a = b[p + 3];
                p += 4;
            }
            else if (op >> 6 == 0)
            {
                // The top two bits are zero here, so op is itself the slot number, 0 to 63. Slots
                // never written hold transparent black.
                const uint32_t v = index[op];
                a = static_cast<uint8_t>(v >> 24), r = static_cast<uint8_t>(v >> 16),
                g = static_cast<uint8_t>(v >> 8), bl = static_cast<uint8_t>(v);
            }
            else if (op >> 6 == 1)
            {
                // Each two-bit field is stored with 2 added, so 0 to 3 means -2 to +1. The cast
                // wraps modulo 256: a channel at 0 with field 0 becomes 254. Alpha is left as it
                // was.
                r = static_cast<uint8_t>(r + ((op >> 4) & 3) - 2);
                g = static_cast<uint8_t>(g + ((op >> 2) & 3) - 2);
                bl = static_cast<uint8_t>(bl + (op & 3) - 2);
            }
            else if (op >> 6 == 2)
            {
                // Green's step is -32 to 31, and red and blue are given relative to it, each -8 to
                // 7 more. For op 0xA5 and nb 0x96, dg is 37 - 32 = 5, red moves by 5 + 9 - 8 = 6
                // and blue by 5 + 6 - 8 = 3.
                const int dg = (op & 63) - 32;
                const uint8_t nb = b[p++];
                r = static_cast<uint8_t>(r + dg + (nb >> 4) - 8);
                g = static_cast<uint8_t>(g + dg);
                bl = static_cast<uint8_t>(bl + dg + (nb & 15) - 8);
            }
            else
                run = op & 63;
            // The slot is refreshed after every chunk, runs included. A stream that opens with a
            // run therefore stores the starting colour, opaque black, in slot 255 * 11 % 64 = 53.
            // Pixels repeated by the run counter skip this, as their colour is already stored.
            index[(r * 3 + g * 5 + bl * 7 + a * 11) % 64] =
                uint32_t(a) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | bl;
        }
        out.argb.push_back(uint32_t(a) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | bl);
    }
    const uint8_t end[8] = {0, 0, 0, 0, 0, 0, 0, 1};
    // The mark must also be the last thing in the stream: extra bytes after it, or chunks left
    // over once the image is full, leave ok false.
    out.ok = p + 8 == b.size() && std::memcmp(b.data() + p, end, 8) == 0;
    return out;
}

// Builds the 14 bytes that open a stream, with both sizes written high byte first: 300 becomes 0,
// 0, 1, 44. Values are not checked, so tests can ask for headers that must be refused.
std::vector<uint8_t> header(uint32_t w, uint32_t h, uint8_t channels = 4, uint8_t cs = 0)
{
    std::vector<uint8_t> v = {'q', 'o', 'i', 'f'};
    for (uint32_t x : {w, h})
        for (int s = 24; s >= 0; s -= 8)
            v.push_back(static_cast<uint8_t>(x >> s));
    v.push_back(channels);
    v.push_back(cs);
    return v;
}

void endMark(std::vector<uint8_t>& v)
{
    const uint8_t end[8] = {0, 0, 0, 0, 0, 0, 0, 1};
    v.insert(v.end(), end, end + 8);
}

// Attaches the channel count that the writer needs. Type, count and length are set before the
// value because FreeImage checks them and uses the length to copy it. The bitmap keeps its own
// clone of the tag, so the local one is deleted here.
void setChannels(FIBITMAP* b, uint8_t channels)
{
    FITAG* tag = FreeImage_CreateTag();
    FreeImage_SetTagKey(tag, "channels");
    FreeImage_SetTagType(tag, FIDT_BYTE);
    FreeImage_SetTagCount(tag, 1);
    FreeImage_SetTagLength(tag, 1);
    FreeImage_SetTagValue(tag, &channels);
    FreeImage_SetMetadata(FIMD_COMMENTS, b, "channels", tag);
    FreeImage_DeleteTag(tag);
}

// FreeImage takes a plain function pointer for its messages, so the callback cannot capture the
// fixture and writes to this file-level string instead.
std::string s_lastMessage;

class Qoi : public ::testing::Test
{
protected:
    FREE_IMAGE_FORMAT m_fif = FIF_UNKNOWN;

    static void SetUpTestSuite() { GraphicsHelps::initFreeImage(); }
    static void TearDownTestSuite() { GraphicsHelps::closeFreeImage(); }
    void SetUp() override
    {
        m_fif = static_cast<FREE_IMAGE_FORMAT>(GraphicsHelps::qoiFormat());
        // FIF_UNKNOWN is -1, so this stops the test when the plug-in has no format number.
        ASSERT_GE(m_fif, 0);
        s_lastMessage.clear();
        FreeImage_SetOutputMessage([](FREE_IMAGE_FORMAT, const char* msg) { s_lastMessage = msg; });
    }

    // Reads a stream through the plug-in; the result is null on failure and otherwise belongs to
    // the caller. The memory stream wraps the vector's bytes without copying them, and the
    // const_cast is there only because FreeImage asks for a non-const pointer.
    FIBITMAP* load(const std::vector<uint8_t>& bytes, int flags = 0)
    {
        FIMEMORY* mem =
            FreeImage_OpenMemory(const_cast<BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()));
        FIBITMAP* b = FreeImage_LoadFromMemory(m_fif, mem, flags);
        FreeImage_CloseMemory(mem);
        return b;
    }
};

} // namespace

TEST_F(Qoi, EncodedImagesReadBackByTheReferenceDecoder)
{
    struct Case
    {
        const char* name;
        int w, h;
        uint8_t channels;
    } cases[] = {{"rgba noise", 64, 64, 4}, {"rgb gradient", 37, 23, 3}, {"single", 1, 1, 4}};

    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<uint32_t> px(static_cast<size_t>(c.w * c.h));
        uint32_t seed = 12345;
        for (size_t i = 0; i < px.size(); i++)
        {
            seed = seed * 1103515245u + 12345u;
            // In the noise, pixels 9, 10 and 11 repeat pixel 8, and so on every nine, while pixels
            // 0 to 2 stay 0. In the gradient i * 3 outgrows eight bits and spills into the alpha
            // byte, which the 0xFF000000 already fills, so every pixel remains opaque.
            if (c.channels == 4)
                px[i] = (i % 9 < 3) ? px[i ? i - 1 : 0] : seed; // runs, index hits and full RGBA chunks
            else
                px[i] = 0xFF000000u | uint32_t(i * 3) << 16 | uint32_t(i * 5 % 256) << 8 |
                        uint32_t((i / 7) % 256);
        }
        FIBITMAP* b = make32(c.w, c.h, px);
        setChannels(b, c.channels);
        const std::vector<uint8_t> bytes = encode(b, m_fif);
        ASSERT_FALSE(bytes.empty());

        const RefImage ref = refDecode(bytes);
        ASSERT_TRUE(ref.ok);
        EXPECT_EQ(ref.w, uint32_t(c.w));
        EXPECT_EQ(ref.channels, c.channels);
        for (size_t i = 0; i < px.size(); i++)
        {
            const uint32_t want = c.channels == 4 ? px[i] : (px[i] | 0xFF000000u);
            ASSERT_EQ(ref.argb[i], want) << "pixel " << i;
        }

        // and the plug-in's own reading gives the same pixels
        FIBITMAP* back = load(bytes);
        ASSERT_NE(back, nullptr);
        for (int y = 0; y < c.h; y++)
            for (int x = 0; x < c.w; x++)
                ASSERT_EQ(at(back, x, y), ref.argb[static_cast<size_t>(y * c.w + x)]);
        FreeImage_Unload(back);
        FreeImage_Unload(b);
    }
}

TEST_F(Qoi, WorstCaseRgbaFitsTheWriterBuffer)
{
    // every pixel changes its alpha: five bytes a pixel
    std::vector<uint32_t> px(50 * 50);
    // Neighbouring alphas differ by 37, or by 214 where the remainder wraps, which rules out runs
    // and every chunk that keeps the alpha. From i = 2119 the product exceeds 24 bits and sets
    // alpha's lowest bit, too small a change to make neighbours equal.
    for (size_t i = 0; i < px.size(); i++)
        px[i] = uint32_t((i * 37) % 251) << 24 | uint32_t(i * 7919u);
    FIBITMAP* b = make32(50, 50, px);
    setChannels(b, 4);
    const std::vector<uint8_t> bytes = encode(b, m_fif);
    EXPECT_GT(bytes.size(), px.size() * 4 + 22) << "more than the four bytes a pixel some writers allow";
    const RefImage ref = refDecode(bytes);
    ASSERT_TRUE(ref.ok);
    EXPECT_EQ(ref.argb, px);
    FreeImage_Unload(b);
}

TEST_F(Qoi, OnePixelRoundTripIsByteExact)
{
    std::vector<uint8_t> file = header(1, 1);
    // The writer has to choose the same chunk for the bytes to match. From the starting black,
    // green moves by 20 and red by 10, a difference of -10, which is below the -8 a two-byte step
    // can express.
    file.insert(file.end(), {0xFE, 10, 20, 30});
    endMark(file);
    FIBITMAP* b = load(file);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(at(b, 0, 0), 0xFF0A141Eu);
    EXPECT_EQ(encode(b, m_fif), file);
    FreeImage_Unload(b);
}

TEST_F(Qoi, RunCrossesTheEndOfARow)
{
    // width 40, two rows: 30 pixels one by one, then a run of 62 (10 + 52), then the rest
    std::vector<uint8_t> file = header(40, 3, 3);
    file.insert(file.end(), {0xFE, 1, 2, 3});
    for (int i = 1; i < 30; i++)
        file.push_back(0x40 | 3 << 4 | 2 << 2 | 2); // DIFF: red + 1
    // The low bits hold the length less one, and 62 is the longest run. The counts add up to the
    // image: 30 + 62 + 28 = 120 = 40 * 3.
    file.push_back(0xC0 | 61);                      // run of 62
    for (int i = 0; i < 28; i++)
        file.push_back(0x40 | 2 << 4 | 3 << 2 | 2); // DIFF: green + 1
    endMark(file);

    FIBITMAP* b = load(file);
    ASSERT_NE(b, nullptr);
    const uint32_t runColour = at(b, 29, 0);
    EXPECT_EQ(runColour, 0xFF000000u | uint32_t(1 + 29) << 16 | 2u << 8 | 3u);
    EXPECT_EQ(at(b, 39, 0), runColour) << "the run fills the row's last 10 pixels";
    EXPECT_EQ(at(b, 0, 1), runColour);
    EXPECT_EQ(at(b, 39, 1), runColour);
    EXPECT_EQ(at(b, 11, 2), runColour) << "and the first 52 of the next: 40 of row 1, 12 of row 2";
    EXPECT_NE(at(b, 12, 2), runColour);
    FreeImage_Unload(b);
}

TEST_F(Qoi, BrokenStreamsAreParsingErrors)
{
    std::vector<uint8_t> good = header(2, 1);
    // One full pixel and a run of length one fill the 2 x 1 image. This stream must load first, so
    // that the variants below fail for their own change.
    good.insert(good.end(), {0xFE, 1, 2, 3, 0xC0});
    endMark(good);
    FIBITMAP* ok = load(good);
    ASSERT_NE(ok, nullptr);
    FreeImage_Unload(ok);

    std::vector<uint8_t> noEnd(good.begin(), good.end() - 8);
    std::vector<uint8_t> badEnd = good;
    badEnd.back() = 2;
    // 18 bytes are the header and the first pixel's whole chunk; the second pixel is absent.
    std::vector<uint8_t> shortPixels(good.begin(), good.begin() + 18);
    std::vector<uint8_t> huge = header(20000, 20000);
    endMark(huge);
    std::vector<uint8_t> badChannels = header(1, 1, 5);
    std::vector<uint8_t> tiny = {'q', 'o', 'i', 'f', 0};

    for (const auto* v : {&noEnd, &badEnd, &shortPixels, &huge, &badChannels, &tiny})
    {
        // Cleared for each stream, or the message of the previous one could satisfy the check.
        s_lastMessage.clear();
        EXPECT_EQ(load(*v), nullptr);
        EXPECT_EQ(s_lastMessage, "Parsing error");
    }
}

TEST_F(Qoi, HeaderOnlyLoadKeepsTheTagsAndReadsNoChunk)
{
    std::vector<uint8_t> file = header(300, 200, 3, 1); // no chunks at all
    FIBITMAP* b = load(file, FIF_LOAD_NOPIXELS);
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(FreeImage_HasPixels(b));
    EXPECT_EQ(FreeImage_GetWidth(b), 300u);
    EXPECT_EQ(FreeImage_GetHeight(b), 200u);
    // The tag returned still belongs to the bitmap: it is not deleted here, and its value is read
    // before the unload.
    FITAG* tag = nullptr;
    ASSERT_TRUE(FreeImage_GetMetadata(FIMD_COMMENTS, b, "colorspace", &tag));
    EXPECT_EQ(*static_cast<const uint8_t*>(FreeImage_GetTagValue(tag)), 1);
    ASSERT_TRUE(FreeImage_GetMetadata(FIMD_COMMENTS, b, "channels", &tag));
    EXPECT_EQ(*static_cast<const uint8_t*>(FreeImage_GetTagValue(tag)), 3);
    FreeImage_Unload(b);
}

TEST_F(Qoi, SavingNeedsAChannelCount)
{
    // setChannels is deliberately not called on this bitmap, so the save must fail.
    FIBITMAP* b = make32(2, 2, {1, 2, 3, 4});
    FIMEMORY* mem = FreeImage_OpenMemory();
    EXPECT_FALSE(FreeImage_SaveToMemory(m_fif, b, mem));
    FreeImage_CloseMemory(mem);
    FreeImage_Unload(b);
}

TEST_F(Qoi, LongStreamsAcrossManyBufferRefills)
{
    // 100 x 100 of full RGB chunks: about 40 KB, ten refills of the work buffer
    std::vector<uint8_t> file = header(100, 100, 3);
    std::vector<uint32_t> want;
    for (int i = 0; i < 100 * 100; i++)
    {
        const uint8_t r = static_cast<uint8_t>(i * 13), g = static_cast<uint8_t>(i * 7 + 100),
                      bl = static_cast<uint8_t>(i / 3 + 50);
        file.insert(file.end(), {0xFE, r, g, bl});
        want.push_back(0xFF000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | bl);
    }
    endMark(file);
    const RefImage ref = refDecode(file);
    ASSERT_TRUE(ref.ok);
    FIBITMAP* b = load(file);
    ASSERT_NE(b, nullptr);
    for (int i = 0; i < 100 * 100; i++)
        ASSERT_EQ(at(b, i % 100, i / 100), ref.argb[static_cast<size_t>(i)]) << i;
    FreeImage_Unload(b);
}
