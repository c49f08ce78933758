// The GIF writer: the bytes of the header and of each frame's blocks, and the
// frames read back with giflib's decoder (palette, transparency, pixels);
// the palette split and the nearest-colour search on their own.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/gif_encoder.h"
#include "support/test_alloc_counter.h"

using namespace GIF_H;

namespace
{

using Frame = std::vector<uint8_t>; // rows of red, green, blue, alpha

// Builds one opaque frame of a single colour. The pixels lie row after row without padding, so a
// flat index over w * h reaches them all, and the alpha byte is set to 255.
Frame solid(int w, int h, uint8_t r, uint8_t g, uint8_t b)
{
    Frame f(static_cast<size_t>(w * h * 4));
    for (int i = 0; i < w * h; i++)
    {
        f[i * 4 + 0] = r, f[i * 4 + 1] = g, f[i * 4 + 2] = b, f[i * 4 + 3] = 255;
    }
    return f;
}

// Calls `at` once per pixel, top row first, with a pointer to that pixel's red byte. The buffer
// starts out filled with 255, so a callback that writes just red, green and blue leaves the pixel
// opaque.
Frame pattern(int w, int h, const std::function<void(int, int, uint8_t*)>& at)
{
    Frame f(static_cast<size_t>(w * h * 4), 255);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            at(x, y, &f[static_cast<size_t>((y * w + x) * 4)]);
    return f;
}

//! A whole file of the given frames, each with delay 4.
std::vector<uint8_t> encode(int w, int h, const std::vector<Frame>& frames)
{
    // The writer's buffer is appended after GifBegin, after every frame and after GifEnd. This
    // gives a correct file only if each call leaves its own bytes in the buffer and none of the
    // call before; the header test, which expects the first frame straight after the file header,
    // depends on it too.
    std::vector<uint8_t> out;
    GifWriter writer;
    EXPECT_TRUE(GifBegin(writer, w, h, 4));
    out.insert(out.end(), writer.buffer.begin(), writer.buffer.end());
    for (const Frame& f : frames)
    {
        EXPECT_TRUE(GifWriteFrame(writer, f.data(), static_cast<uint32_t>(w), static_cast<uint32_t>(h), 4));
        out.insert(out.end(), writer.buffer.begin(), writer.buffer.end());
    }
    EXPECT_TRUE(GifEnd(writer));
    out.insert(out.end(), writer.buffer.begin(), writer.buffer.end());
    return out;
}

// What giflib made of a file. The four vectors run in step, one element per image, so the same
// index reaches a frame's raster, table, control block and composed picture. When opening or
// reading fails, `ok` stays false and the rest stays empty.
struct Decoded
{
    bool ok = false;
    int w = 0, h = 0;
    std::vector<std::vector<uint8_t>> indices;
    // An image without a local colour table gives an empty vector here, so that the vectors stay
    // in step.
    std::vector<std::vector<GifColorType>> palettes;
    std::vector<GraphicsControlBlock> controls;
    //! Each frame drawn over the ones before (index 0 keeps what was there).
    std::vector<Frame> composed;
};

// A read position in a borrowed byte vector. The vector must outlive the decoder that reads
// through it.
struct MemReader
{
    const std::vector<uint8_t>* data;
    size_t pos;
};

// giflib's input callback. UserData is the pointer given to DGifOpen, and the count returned tells
// giflib how much it got; a count below `len` is how it notices that the file ends too early.
int readMem(GifFileType* gif, GifByteType* buf, int len)
{
    MemReader* m = static_cast<MemReader*>(gif->UserData);
    // `pos` grows by no more than what is left, so it can't pass the size and the unsigned
    // subtraction can't wrap. At the end of the data n is 0.
    const size_t n = std::min(static_cast<size_t>(len), m->data->size() - m->pos);
    std::memcpy(buf, m->data->data() + m->pos, n);
    m->pos += n;
    return static_cast<int>(n);
}

// Reads a file from memory and draws its images one over the other. All that the tests look at is
// copied into the result, because closing the decoder frees the images, their tables and their
// extensions.
Decoded decode(const std::vector<uint8_t>& file)
{
    Decoded d;
    MemReader m{&file, 0};
    int err = 0;
    GifFileType* gif = DGifOpen(&m, readMem, &err);
    if (!gif)
        return d;
    // DGifOpen has read no more than the header. DGifSlurp reads the images into SavedImages, so
    // ImageCount and the loop below mean something only after it succeeds. The handle is closed on
    // failure as well.
    if (DGifSlurp(gif) != GIF_OK)
    {
        DGifCloseFile(gif, &err);
        return d;
    }
    d.ok = true;
    d.w = gif->SWidth;
    d.h = gif->SHeight;
    // Declared outside the loop, so each image is drawn over what the earlier ones left. It starts
    // fully transparent: a pixel that no frame draws keeps alpha 0.
    Frame canvas(static_cast<size_t>(d.w * d.h * 4), 0);
    for (int i = 0; i < gif->ImageCount; i++)
    {
        const SavedImage& img = gif->SavedImages[i];
        // The raster index is used for the canvas too. That holds only for images that cover the
        // whole screen from its top left corner, as the descriptor in the header test does (offset
        // 0, 0 and the full 3 x 2).
        const size_t n = static_cast<size_t>(img.ImageDesc.Width * img.ImageDesc.Height);
        d.indices.emplace_back(img.RasterBits, img.RasterBits + n);
        const ColorMapObject* map = img.ImageDesc.ColorMap;
        d.palettes.emplace_back(map ? std::vector<GifColorType>(map->Colors, map->Colors + map->ColorCount)
                                    : std::vector<GifColorType>());
        // Zeroed first because the result of the call below is not looked at: the fields have
        // defined values even when an image carries no control block.
        GraphicsControlBlock gcb{};
        DGifSavedExtensionToGCB(gif, i, &gcb);
        d.controls.push_back(gcb);
        for (size_t p = 0; p < n; p++)
        {
            const uint8_t idx = img.RasterBits[p];
            if (idx == gcb.TransparentColor)
                continue;
            canvas[p * 4 + 0] = map->Colors[idx].Red;
            canvas[p * 4 + 1] = map->Colors[idx].Green;
            canvas[p * 4 + 2] = map->Colors[idx].Blue;
            canvas[p * 4 + 3] = 255;
        }
        // Stores a copy of the canvas, so later images do not change the pictures already kept.
        d.composed.push_back(canvas);
    }
    DGifCloseFile(gif, &err);
    return d;
}

// The largest difference in red, green or blue between two frames. Every fourth byte, the alpha,
// is left out. The loop runs over the size of `a`, so `b` must be at least as long.
int maxChannelDiff(const Frame& a, const Frame& b)
{
    int d = 0;
    for (size_t i = 0; i < a.size(); i++)
    {
        if (i % 4 != 3)
            d = std::max(d, std::abs(int(a[i]) - int(b[i])));
    }
    return d;
}

} // namespace

// Compares the start of the file byte by byte, since a decoder would accept many other layouts.
// The smallest useful input is enough: a 3 x 2 frame of one colour.
TEST(GifEncoder, HeaderAndBlockBytes)
{
    const std::vector<uint8_t> file = encode(3, 2, {solid(3, 2, 10, 20, 30)});
    // Sizes are two bytes, low byte first, so width 3 is 3, 0. 0xF0 announces a global table of
    // two entries, the six zeros at the end of this row. 0x05 is disposal 1 shifted left by two
    // plus the transparency bit. 0x87 is the local table flag plus 7, and 2 to the power 7 + 1
    // gives 256 entries.
    const uint8_t header[] = {'G', 'I', 'F', '8', '9', 'a', 3, 0, 2, 0, 0xF0, 0, 0, 0, 0, 0, 0, 0, 0,
                              // looping application block
                              0x21, 0xFF, 11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 3, 1, 0,
                              0, 0,
                              // the frame's control block: keep, transparent index 0, delay 4
                              0x21, 0xF9, 4, 0x05, 4, 0, 0, 0,
                              // its image descriptor with a 256-entry local table
                              0x2C, 0, 0, 0, 0, 3, 0, 2, 0, 0x87};
    // Must stop the test when it fails, because fixed positions are read below. The array has 56
    // bytes, so the local table starts at 56 and the code size byte stands at 56 + 256 x 3 = 824.
    ASSERT_GT(file.size(), sizeof(header) + 768 + 2);
    EXPECT_TRUE(std::equal(header, header + sizeof(header), file.begin()));
    // the local table starts with black, then the LZW data with code size 8
    const size_t table = sizeof(header);
    EXPECT_EQ(file[table + 0], 0);
    EXPECT_EQ(file[table + 1], 0);
    EXPECT_EQ(file[table + 2], 0);
    EXPECT_EQ(file[table + 768], 8);
    EXPECT_EQ(file.back(), 0x3B) << "the trailer";
}

// Writes two frames per case and compares what a viewer would show after each with the source. The
// second frame is the interesting one: it may leave a pixel transparent where the screen already
// shows the right colour, and the cases count how many pixels it does draw.
TEST(GifEncoder, FramePairsReadBack)
{
    constexpr int w = 32, h = 32;
    const Frame gray = solid(w, h, 10, 20, 30);
    // 255 colours: one palette entry each, so the frame comes back exact
    const Frame gradient255 = pattern(255, 1,
                                      [](int x, int, uint8_t* p)
                                      {
                                          // x runs from 0 to 254, so red alone makes all 255
                                          // colours differ.
                                          p[0] = static_cast<uint8_t>(x),
                                          p[1] = static_cast<uint8_t>(255 - x),
                                          p[2] = static_cast<uint8_t>(x / 2);
                                      });
    // 1024 colours into 255 entries: close, not exact
    const Frame gradient1024 =
        pattern(w, h,
                [](int x, int y, uint8_t* p)
                { p[0] = static_cast<uint8_t>(x * 8), p[1] = static_cast<uint8_t>(y * 8), p[2] = 128; });
    // four colours: written exactly, so the next frame compares with the source
    const Frame quads = pattern(w, h,
                                [](int x, int y, uint8_t* p)
                                {
                                    // Left and right differ in red and blue, top and bottom in
                                    // green. The top left quarter, where the corner is changed
                                    // below, is (200, 60, 90).
                                    p[0] = x < w / 2 ? 200 : 30, p[1] = y < h / 2 ? 60 : 160,
                                    p[2] = static_cast<uint8_t>(x < w / 2 ? 90 : 10);
                                });
    // Differs from `quads` in 4 x 4 = 16 pixels, which is the count the case expects to be drawn.
    // The new colour is far from all four quarters, so none of the 16 can pass for unchanged.
    Frame corner = quads;
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 4; x++)
        {
            uint8_t* p = &corner[static_cast<size_t>((y * w + x) * 4)];
            p[0] = 250, p[1] = 5, p[2] = 7;
        }

    // a sky with a few colours on a handful of pixels: one entry each, exact
    const Frame sprites = pattern(w, h,
                                  [](int x, int y, uint8_t* p)
                                  {
                                      // False where x is 3, 14 or 25 and y is 5, 18 or 31: nine
                                      // pixels among 1024. Each gets its own colour, such as (24,
                                      // 40, 0) at the first, so the frame has ten colours in all,
                                      // nine of them on a single pixel.
                                      const bool sky = x % 11 != 3 || y % 13 != 5;
                                      p[0] = sky ? 140 : static_cast<uint8_t>(x * 8);
                                      p[1] = sky ? 190 : static_cast<uint8_t>(y * 8);
                                      p[2] = sky ? 240 : 0;
                                  });

    struct Case
    {
        const char* name;
        int w, h;
        Frame first, second;
        int tolerance;          // largest channel error of the composed frames
        int changedPixels;      // non-transparent pixels of the second frame, -1: not checked
        bool secondExactCorner; // the corner's colour comes back exact
    };
    // For the pairs of equal frames that are read back exactly, 0 changed pixels means that the
    // second frame is transparent throughout. With more than 256 colours the count is left open,
    // as the palettes of the two frames need not agree.
    const Case cases[] = {
        {"one colour, then the same", w, h, gray, gray, 0, 0, false},
        {"a gradient of 255 colours", 255, 1, solid(255, 1, 10, 20, 30), gradient255, 0, 255, false},
        {"more than 256 colours", w, h, gray, gradient1024, 24, -1, false},
        {"a changed corner", w, h, quads, corner, 0, 16, true},
        {"a few colours on a few pixels", w, h, sprites, sprites, 0, 0, false},
        {"an identical frame", 255, 1, gradient255, gradient255, 0, 0, false},
        // the second frame is compared with what the first became, not its source
        {"an identical frame of more than 256 colours", w, h, gradient1024, gradient1024, 24, -1, false},
    };

    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Decoded d = decode(encode(c.w, c.h, {c.first, c.second}));
        ASSERT_TRUE(d.ok);
        // The checks below index frames 0 and 1, so a missing frame has to end the test here.
        ASSERT_EQ(d.composed.size(), 2u);
        EXPECT_EQ(d.w, c.w);
        EXPECT_EQ(d.h, c.h);
        for (const GraphicsControlBlock& gcb : d.controls)
        {
            EXPECT_EQ(gcb.DelayTime, 4);
            EXPECT_EQ(gcb.DisposalMode, DISPOSE_DO_NOT);
            EXPECT_EQ(gcb.TransparentColor, 0);
        }
        for (const auto& pal : d.palettes)
        {
            ASSERT_EQ(pal.size(), 256u);
            EXPECT_EQ(pal[0].Red + pal[0].Green + pal[0].Blue, 0) << "entry 0 is black";
        }
        EXPECT_LE(maxChannelDiff(d.composed[0], c.first), c.tolerance);
        EXPECT_LE(maxChannelDiff(d.composed[1], c.second), c.tolerance);
        if (c.changedPixels >= 0)
        {
            const auto& idx = d.indices[1];
            // Index 0 is the transparent entry, so the other indices are the pixels the second
            // frame really draws.
            EXPECT_EQ(std::count_if(idx.begin(), idx.end(), [](uint8_t v) { return v != 0; }),
                      c.changedPixels);
        }
        if (c.secondExactCorner)
        {
            // Pixel (0, 0) lies inside the changed corner.
            const uint8_t* p = &d.composed[1][0];
            EXPECT_EQ(p[0], 250);
            EXPECT_EQ(p[1], 5);
            EXPECT_EQ(p[2], 7);
        }
    }
}

// A recording writes frame after frame with one writer: each frame's palette
// starts from nothing of the frame before (every colour of the third frame
// is one the first had), and once the first frame is written no frame
// allocates.
TEST(GifEncoder, EveryFrameOfALongRecordingIsExactAndAllocatesNothing)
{
    // 255 colours a frame, the most that stay exact
    constexpr int w = 255, h = 2;
    const Frame colours =
        pattern(w, h,
                [](int x, int, uint8_t* p)
                { p[0] = static_cast<uint8_t>(x), p[1] = static_cast<uint8_t>(255 - x), p[2] = 100; });
    // Swaps red and green of `colours` and has another blue. No pixel of one frame equals the
    // pixel at the same place in the other, so switching between them changes the whole picture
    // and needs a full set of 255 new entries.
    const Frame other =
        pattern(w, h,
                [](int x, int, uint8_t* p)
                { p[0] = static_cast<uint8_t>(255 - x), p[1] = static_cast<uint8_t>(x), p[2] = 50; });
    const std::vector<Frame> frames = {colours, other, colours, other, colours};

    std::vector<uint8_t> file;
    file.reserve(1 << 20);
    GifWriter writer;
    ASSERT_TRUE(GifBegin(writer, w, h, 4));
    file.insert(file.end(), writer.buffer.begin(), writer.buffer.end());
    long allocations = 0;
    for (size_t i = 0; i < frames.size(); i++)
    {
        // The second reading of the counter comes before the copy into `file`, so growth of that
        // vector would not be counted as the encoder's. The first frame is left out because the
        // writer may still set up its buffers there.
        const long before = TestSupport::allocationCount();
        ASSERT_TRUE(GifWriteFrame(writer, frames[i].data(), w, h, 4));
        if (i > 0)
            allocations += TestSupport::allocationCount() - before;
        file.insert(file.end(), writer.buffer.begin(), writer.buffer.end());
    }
    ASSERT_TRUE(GifEnd(writer));
    file.insert(file.end(), writer.buffer.begin(), writer.buffer.end());
    EXPECT_EQ(allocations, 0) << "allocations after the first frame";

    const Decoded d = decode(file);
    ASSERT_TRUE(d.ok);
    ASSERT_EQ(d.composed.size(), frames.size());
    for (size_t i = 0; i < frames.size(); i++)
        EXPECT_EQ(maxChannelDiff(d.composed[i], frames[i]), 0) << "frame " << i;
}

// Checks one rule on two pixels: a pixel that wants white may keep the old colour on the screen
// when that is no farther away than the best palette entry. One old colour ties with the entry and
// stays, the other is a single step of blue worse and is replaced.
TEST(GifEncoder, AnOldColourAsNearAsTheBestEntryStaysTransparent)
{
    // a single-colour frame's palette: that colour (the unused entries black)
    GifPalette pal;
    const Frame grey = solid(16, 16, 200, 200, 200);
    GifMakePalette(nullptr, grey.data(), 16, 16, 8, false, pal);

    // white is 55 x (14 + 20 + 17) = 2805 from the grey entry; the old colours
    // lie at 165 x 17 = 2805 (a tie) and 2822
    Frame last(8, 0), next(8, 255);
    // Both differ from white in blue alone, where a step weighs 17. 255 - 90 = 165 gives 2805, as
    // far as the grey entry; 255 - 89 = 166 gives 2822, just beyond it.
    const uint8_t oldTie[3] = {255, 255, 90}, oldFar[3] = {255, 255, 89};
    std::copy(oldTie, oldTie + 3, last.begin());
    std::copy(oldFar, oldFar + 3, last.begin() + 4);
    Frame out(8);
    uint8_t idx[2];
    GifThresholdImage(last.data(), next.data(), out.data(), 2, 1, pal, idx);
    // Index 0 marks the pixel as transparent, and the output holds the old colour (255, 255, 90)
    // rather than the wanted white: it is what the screen goes on showing.
    EXPECT_EQ(idx[0], 0);
    EXPECT_EQ(out[0], 255);
    EXPECT_EQ(out[2], 90);
    // The second pixel takes a real entry, the grey one, and the output shows its 200.
    EXPECT_NE(idx[1], 0);
    EXPECT_EQ(out[4], 200);
}

// After the call the `wanted` smallest values of the channel must stand in front, in any order.
// Both sides may be unsorted, so the test sorts the front part before it compares it with the
// start of the sorted input.
TEST(GifPalette, MedianPartitionPutsTheSmallestFirst)
{
    // Ten values in disorder, many equal ones, a pair already in order, a single value and a
    // falling row.
    const std::vector<std::vector<uint8_t>> inputs = {
        {9, 3, 7, 1, 5, 8, 2, 6, 4, 0}, {5, 5, 5, 5, 1, 9, 5, 5}, {0, 255}, {42}, {3, 2, 1}};
    for (const auto& values : inputs)
    {
        for (int channel = 0; channel < 3; channel++)
        {
            // Both ends are included: 0 asks for an empty front part, the full size for
            // everything.
            for (int wanted = 0; wanted <= static_cast<int>(values.size()); wanted++)
            {
                // Built anew for every call, because the partition moves whole pixels about in
                // place. The two other channels stay 0.
                std::vector<uint8_t> px(values.size() * 4, 0);
                for (size_t i = 0; i < values.size(); i++)
                    px[i * 4 + channel] = values[i];
                GifPartitionByMedian(px.data(), 0, static_cast<int>(values.size()), channel, wanted);

                std::vector<uint8_t> sorted = values;
                std::sort(sorted.begin(), sorted.end());
                std::vector<uint8_t> low, high;
                for (int i = 0; i < static_cast<int>(values.size()); i++)
                    (i < wanted ? low : high).push_back(px[static_cast<size_t>(i * 4 + channel)]);
                std::sort(low.begin(), low.end());
                EXPECT_TRUE(std::equal(low.begin(), low.end(), sorted.begin()))
                    << "channel " << channel << " wanted " << wanted;
            }
        }
    }
}

TEST(GifPalette, SplitAveragesLeavesAndSplitsTheWidestWeightedChannel)
{
    // a leaf: the rounded average of its pixels
    {
        GifPalette pal;
        uint8_t px[8] = {1, 10, 0, 0, 2, 11, 255, 0};
        // The range from entry 5 up to, but not including, 6 holds a single entry, so there is
        // nothing to split and the pixels are averaged into it.
        GifSplitPalette(px, 2, 5, 6, 0, 0, 1, false, pal);
        EXPECT_EQ(pal.r[5], 2); // (3 + 1) / 2
        // Half is added before dividing: green (10 + 11 + 1) / 2 = 11, blue (0 + 255 + 1) / 2 =
        // 128.
        EXPECT_EQ(pal.g[5], 11);
        EXPECT_EQ(pal.b[5], 128);
    }
    // red range 10 (x 14 = 140) against green 8 (x 20 = 160): green is split
    struct Case
    {
        uint8_t a[3], b[3];
        int channel;
    };
    // The weights are 14 for red, 20 for green and 17 for blue. Red 20 gives 280 against green
    // 160; blue 10 gives 170 against the same 160. When both pixels are equal all ranges are 0 and
    // green is taken.
    const Case cases[] = {
        {{0, 0, 0}, {10, 8, 0}, 1},
        {{0, 0, 0}, {20, 8, 0}, 0},
        {{0, 0, 0}, {0, 8, 10}, 2},
        {{0, 0, 0}, {0, 0, 0}, 1},
    };
    for (const Case& c : cases)
    {
        GifPalette pal;
        uint8_t px[8] = {c.a[0], c.a[1], c.a[2], 0, c.b[0], c.b[1], c.b[2], 0};
        // Entries 1 and 2 have to be filled from two pixels, so node 1 must split, and the channel
        // it chose is read from there.
        GifSplitPalette(px, 2, 1, 3, 2, 1, 1, false, pal);
        EXPECT_EQ(pal.treeSplitElt[1], c.channel);
    }
}

TEST(GifPalette, NearestColourSkipsTheTransparentEntryAndNeedsStrictlyNearer)
{
    GifPalette pal;
    // Half the pixels are true black, so the palette has a black entry besides entry 0, and the
    // search must find that one.
    const Frame two = pattern(16, 16, [](int x, int, uint8_t* p) { p[0] = p[1] = p[2] = x < 8 ? 0 : 250; });
    GifMakePalette(nullptr, two.data(), 16, 16, 8, false, pal);

    // The start distance lies above any possible one: 255 x (14 + 20 + 17) = 13005. The first
    // entry compared therefore wins over it.
    int best = 1, diff = 1000000;
    GifGetClosestPaletteColor(pal, 1, 1, 1, best, diff);
    EXPECT_NE(best, 0) << "entry 0 is never chosen";
    EXPECT_EQ(pal.r[best], 0);
    // One step in each channel: 14 + 20 + 17 = 51.
    EXPECT_EQ(diff, 51);

    best = 7, diff = 51; // as near as the best so far: kept
    GifGetClosestPaletteColor(pal, 1, 1, 1, best, diff);
    EXPECT_EQ(best, 7);

    best = 1, diff = 1000000;
    // 10 steps from 250 make 510, while 240 steps from black make 12240.
    GifGetClosestPaletteColor(pal, 240, 240, 240, best, diff);
    EXPECT_EQ(pal.r[best], 250);
}
