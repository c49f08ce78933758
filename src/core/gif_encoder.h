#pragma once
/*
 * The animated GIF writer of the recorder. We decide the palette of each frame
 * (a median-cut tree over the colours of the pixels that changed) and which pixels turn
 * transparent (those that look the same as the frame before); giflib writes
 * the blocks and the LZW data. Every call collects its bytes in the writer's
 * buffer, which the caller writes out in one go.
 */

#include <cstdint>
#include <vector>

struct GifFileType;

namespace GIF_H
{

//! The palette entry every frame leaves transparent (black in the table).
constexpr int kGifTransIndex = 0;
//! The weights of red, green and blue in colour distances.
constexpr int colorDimScales[3] = {14, 20, 17};

struct GifPalette
{
    int bitDepth = 8;
    uint8_t r[256] = {};
    uint8_t g[256] = {};
    uint8_t b[256] = {};
    // the split tree: node n's channel (0 red, 1 green, 2 blue) and value;
    // its children are 2n and 2n + 1, leaves 256 + entry
    uint8_t treeSplitElt[256] = {};
    uint8_t treeSplit[256] = {};
};

//! What the making of one frame's palette and indices works in.
struct GifScratch
{
    //! The pixels the palette split reorders.
    std::vector<uint8_t> pixels;
    //! One bit for each of the 2^24 colours; all clear between frames.
    std::vector<uint64_t> seenColours;
    std::vector<uint8_t> indices;
    std::vector<uint8_t> newImage;
};

struct GifWriter
{
    GifFileType* gif = nullptr;
    int width = 0;
    int height = 0;
    //! The previous frame as written: red, green, blue and the palette index.
    std::vector<uint8_t> oldImage;
    bool firstFrame = true;
    //! Where the last frame began in the output; -1 before the first.
    int32_t lastFramePos = -1;
    //! Bytes written so far, the buffer's included.
    int64_t written = 0;
    //! The bytes of the last call, to be written out by the caller.
    std::vector<uint8_t> buffer;
    bool failed = false;
    //! Work space kept from frame to frame, so that a recording allocates
    //! nothing per frame once its first is written.
    GifScratch scratch;
};

//! Nearest palette entry (never entry 0) by the weighted distance; the best
//! so far comes in and goes out through bestInd and bestDiff.
void GifGetClosestPaletteColor(const GifPalette& pal, int r, int g, int b, int& bestInd, int& bestDiff,
                               int treeRoot = 1);

//! Reorders pixels [left, right) so that the `neededCenter` smallest values of
//! channel `com` come first. Pixels are 4 bytes; red, green and blue move.
void GifPartitionByMedian(uint8_t* image, int left, int right, int com, int neededCenter);

//! Fills palette entries [firstElt, lastElt) from numPixels pixels, building
//! the split tree from node treeNode down.
void GifSplitPalette(uint8_t* image, int numPixels, int firstElt, int lastElt, int splitElt, int splitDist,
                     int treeNode, bool buildForDither, GifPalette& pal);

//! The palette of a frame: from the colours of its pixels that differ from
//! lastFrame (all of them without one), each colour once, so a frame of up to
//! 255 colours keeps them all exactly; entry 0 black and transparent.
void GifMakePalette(const uint8_t* lastFrame, const uint8_t* nextFrame, uint32_t width, uint32_t height,
                    int bitDepth, bool buildForDither, GifPalette& pal);
//! The same, working in `scratch` (grown on the first call, then reused).
void GifMakePalette(const uint8_t* lastFrame, const uint8_t* nextFrame, uint32_t width, uint32_t height,
                    int bitDepth, bool buildForDither, GifPalette& pal, GifScratch& scratch);

//! Maps a frame to the palette: a pixel unchanged from lastFrame, or whose
//! colour there is as near as the best entry, keeps that colour as index 0;
//! outFrame gets the chosen colours (index in the fourth byte), indices the
//! indices alone.
void GifThresholdImage(const uint8_t* lastFrame, const uint8_t* nextFrame, uint8_t* outFrame, uint32_t width,
                       uint32_t height, const GifPalette& pal, uint8_t* indices);

//! Starts the file in writer.buffer: GIF89a, the screen of width x height with
//! a two-entry black global table, and the looping block unless delay is 0.
bool GifBegin(GifWriter& writer, int width, int height, uint32_t delay);

//! One frame (rows of red, green, blue, alpha) with its delay in hundredths of
//! a second, into writer.buffer.
bool GifWriteFrame(GifWriter& writer, const uint8_t* image, uint32_t width, uint32_t height, uint32_t delay);

//! The trailer into writer.buffer; the writer is reset.
bool GifEnd(GifWriter& writer);

} // namespace GIF_H
