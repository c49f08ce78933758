/*
 * Turns frames of four-byte pixels into an animated GIF whose bytes gather in the writer's buffer.
 * GifBegin opens giflib and puts out the header, GifWriteFrame follows once per frame, and GifEnd
 * closes the stream; the caller must take the buffer after each call, because the next one clears
 * it. For a frame, the changed pixels are packed, reduced to distinct colours and split into a
 * palette tree, and the same tree then finds each pixel's nearest entry. The writer keeps the
 * picture as it was written, so the next frame is compared with what is on screen.
 */
#include "core/gif_encoder.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace GIF_H
{

namespace
{

int weightedDistance(int r1, int g1, int b1, int r2, int g2, int b2)
{
    return std::abs(r1 - r2) * colorDimScales[0] + std::abs(g1 - g2) * colorDimScales[1] +
           std::abs(b1 - b2) * colorDimScales[2];
}

// Moves red, green and blue only. The fourth byte stays in its slot, so after a reorder it no
// longer belongs to the pixel there.
void swapPixels(uint8_t* image, int a, int b)
{
    for (int c = 0; c < 3; c++)
        std::swap(image[a * 4 + c], image[b * 4 + c]);
}

// One quicksort step on channel elt over [left, right). It returns where the pivot ends up:
// nothing before it is larger, nothing after it is smaller. The values 5 3 5 8 5 with the pivot at
// index 2 become 3 5 5 8 5, and 2 is returned.
int partition(uint8_t* image, int left, int right, int elt, int pivotIndex)
{
    const uint8_t pivotValue = image[pivotIndex * 4 + elt];
    swapPixels(image, pivotIndex, right - 1);
    int storeIndex = left;
    // every second pixel equal to the pivot goes below it, so runs of one
    // value still split near their middle
    bool split = false;
    for (int i = left; i < right - 1; i++)
    {
        const uint8_t value = image[i * 4 + elt];
        if (value < pivotValue)
        {
            swapPixels(image, i, storeIndex);
            storeIndex++;
        }
        else if (value == pivotValue)
        {
            // The first equal pixel stays, the second moves down, and so on. With all of them on
            // one side, a range of equal values would shrink by one pixel per step.
            if (split)
            {
                swapPixels(image, i, storeIndex);
                storeIndex++;
            }
            split = !split;
        }
    }
    swapPixels(image, storeIndex, right - 1);
    return storeIndex;
}

//! Packs the pixels of `frame` that differ from `last` to its front; their count.
int pickChangedPixels(const uint8_t* last, uint8_t* frame, int numPixels)
{
    // The write position never passes the read position, so packing in place can't overwrite a
    // pixel still to be compared.
    int numChanged = 0;
    uint8_t* out = frame;
    for (int i = 0; i < numPixels; i++)
    {
        if (last[0] != frame[0] || last[1] != frame[1] || last[2] != frame[2])
        {
            out[0] = frame[0];
            out[1] = frame[1];
            out[2] = frame[2];
            out += 4;
            numChanged++;
        }
        last += 4;
        frame += 4;
    }
    return numChanged;
}

uint32_t colourOf(const uint8_t* px)
{
    return (uint32_t(px[0]) << 16) | (uint32_t(px[1]) << 8) | px[2];
}

//! Packs the distinct colours among the numPixels pixels of `pixels` to its
//! front, each once in the order of its first pixel; their count. `seen` has
//! a bit for each of the 2^24 colours, all clear, and is left so.
int keepDistinctColours(uint8_t* pixels, int numPixels, std::vector<uint64_t>& seen)
{
    seen.resize(size_t(1) << 18, 0);
    int numColours = 0;
    for (int i = 0; i < numPixels; i++)
    {
        const uint8_t* px = pixels + static_cast<size_t>(i) * 4;
        const uint32_t colour = colourOf(px);
        // The upper 18 bits pick the word, the lower 6 the bit: red 1, green 0, blue 5 is 65541,
        // which is bit 5 of word 1024.
        uint64_t& word = seen[colour >> 6];
        const uint64_t bit = uint64_t(1) << (colour & 63);
        if (word & bit)
            continue;
        word |= bit;
        uint8_t* out = pixels + static_cast<size_t>(numColours) * 4;
        out[0] = px[0];
        out[1] = px[1];
        out[2] = px[2];
        numColours++;
    }
    // clearing the bits set costs far less than clearing all 2 MiB
    for (int i = 0; i < numColours; i++)
        seen[colourOf(pixels + static_cast<size_t>(i) * 4) >> 6] = 0;
    return numColours;
}

// giflib's output callback; it returns the full length because giflib takes a shorter count for a
// write error. UserData is the address given to EGifOpen, so the writer must stay at that address
// from GifBegin to GifEnd.
int collect(GifFileType* gif, const GifByteType* data, int length)
{
    GifWriter* w = static_cast<GifWriter*>(gif->UserData);
    if (length > 0)
        w->buffer.insert(w->buffer.end(), data, data + length);
    return length;
}

// The mark lasts until the next GifBegin: GifWriteFrame then refuses work and GifEnd returns
// false.
bool fail(GifWriter& writer)
{
    writer.failed = true;
    return false;
}

} // namespace

// Goes down the colour's own side of each split first, then across only where a nearer entry could
// lie. Node numbers from 2^bitDepth up are leaves: at depth 8, node 257 is entry 1.
void GifGetClosestPaletteColor(const GifPalette& pal, int r, int g, int b, int& bestInd, int& bestDiff,
                               int treeRoot)
{
    const int leaves = 1 << pal.bitDepth;
    if (treeRoot > leaves - 1)
    {
        const int ind = treeRoot - leaves;
        // Entry 0 shows as transparent, so even a black pixel must not be matched to it.
        if (ind == kGifTransIndex)
            return;
        const int diff = weightedDistance(r, g, b, pal.r[ind], pal.g[ind], pal.b[ind]);
        if (diff < bestDiff)
        {
            bestInd = ind;
            bestDiff = diff;
        }
        return;
    }

    const int comps[3] = {r, g, b};
    const int elt = pal.treeSplitElt[treeRoot];
    const int splitComp = comps[elt];
    const int splitPos = pal.treeSplit[treeRoot];
    if (splitPos > splitComp)
    {
        GifGetClosestPaletteColor(pal, r, g, b, bestInd, bestDiff, treeRoot * 2);
        // Nothing across the split can be nearer than the split itself. With a red split at 100
        // and r = 90 that is 10 * 14 = 140, so a best of 140 or less ends the search here.
        if (bestDiff > (splitPos - splitComp) * colorDimScales[elt])
            GifGetClosestPaletteColor(pal, r, g, b, bestInd, bestDiff, treeRoot * 2 + 1);
    }
    else
    {
        GifGetClosestPaletteColor(pal, r, g, b, bestInd, bestDiff, treeRoot * 2 + 1);
        if (bestDiff > (splitComp - splitPos) * colorDimScales[elt])
            GifGetClosestPaletteColor(pal, r, g, b, bestInd, bestDiff, treeRoot * 2);
    }
}

// A quickselect: only the side holding neededCenter is partitioned again, so the pixels are not
// fully sorted. neededCenter must lie in [left, right); the pixel there ends up with the value
// that divides the halves.
void GifPartitionByMedian(uint8_t* image, int left, int right, int com, int neededCenter)
{
    while (left < right - 1)
    {
        const int centerIndex = left + (right - left) / 2;
        const int store = partition(image, left, right, com, centerIndex);
        if (store > neededCenter)
            right = store;
        else if (store < neededCenter)
            left = store + 1;
        else
            break;
    }
}

// Recursive median cut. Each level divides the entries at splitElt and the pixels in the same
// proportion, and splitDist halves to place the children's cuts: entries 1 to 255 are cut at 128,
// then at 64 and 192.
void GifSplitPalette(uint8_t* image, int numPixels, int firstElt, int lastElt, int splitElt, int splitDist,
                     int treeNode, bool buildForDither, GifPalette& pal)
{
    if (lastElt <= firstElt || numPixels == 0)
        return;

    if (lastElt == firstElt + 1)
    {
        if (buildForDither)
        {
            // the dither extremes: the darkest and the brightest of the pixels
            if (firstElt == 1 || firstElt == (1 << pal.bitDepth) - 1)
            {
                const bool low = firstElt == 1;
                uint8_t v[3] = {static_cast<uint8_t>(low ? 255 : 0), static_cast<uint8_t>(low ? 255 : 0),
                                static_cast<uint8_t>(low ? 255 : 0)};
                for (int i = 0; i < numPixels; i++)
                    for (int c = 0; c < 3; c++)
                        v[c] = low ? std::min(v[c], image[i * 4 + c]) : std::max(v[c], image[i * 4 + c]);
                pal.r[firstElt] = v[0];
                pal.g[firstElt] = v[1];
                pal.b[firstElt] = v[2];
            }
            return;
        }

        uint64_t sum[3] = {0, 0, 0};
        for (int i = 0; i < numPixels; i++)
            for (int c = 0; c < 3; c++)
                sum[c] += image[i * 4 + c];
        // Adding n / 2 rounds to nearest: a sum of 5 over 2 pixels gives (5 + 1) / 2 = 3.
        const uint64_t n = static_cast<uint64_t>(numPixels);
        pal.r[firstElt] = static_cast<uint8_t>((sum[0] + n / 2) / n);
        pal.g[firstElt] = static_cast<uint8_t>((sum[1] + n / 2) / n);
        pal.b[firstElt] = static_cast<uint8_t>((sum[2] + n / 2) / n);
        return;
    }

    int minC[3] = {255, 255, 255}, maxC[3] = {0, 0, 0};
    for (int i = 0; i < numPixels; i++)
    {
        for (int c = 0; c < 3; c++)
        {
            minC[c] = std::min(minC[c], int(image[i * 4 + c]));
            maxC[c] = std::max(maxC[c], int(image[i * 4 + c]));
        }
    }
    const int rRange = (maxC[0] - minC[0]) * colorDimScales[0];
    const int gRange = (maxC[1] - minC[1]) * colorDimScales[1];
    const int bRange = (maxC[2] - minC[2]) * colorDimScales[2];

    // Green wins a tie for the widest weighted range, and blue wins one against red.
    int splitCom = 1;
    if (bRange > gRange)
        splitCom = 2;
    if (rRange > bRange && rRange > gRange)
        splitCom = 0;

    // 255 colours over entries 1 to 255 give 255 * 127 / 255 = 127 to the lower part and 128 to
    // the upper, and so on down to one colour per entry. The result stays below numPixels, so the
    // split pixel read further down exists.
    const int subPixelsA =
        static_cast<int>(int64_t(numPixels) * (splitElt - firstElt) / (lastElt - firstElt));
    const int subPixelsB = numPixels - subPixelsA;

    GifPartitionByMedian(image, 0, numPixels, splitCom, subPixelsA);

    // The split value is that of the upper part's first pixel, so it can be read only after the
    // partition. The search relies on lower values being no larger and upper ones no smaller.
    pal.treeSplitElt[treeNode] = static_cast<uint8_t>(splitCom);
    pal.treeSplit[treeNode] = image[subPixelsA * 4 + splitCom];

    GifSplitPalette(image, subPixelsA, firstElt, splitElt, splitElt - splitDist, splitDist / 2, treeNode * 2,
                    buildForDither, pal);
    GifSplitPalette(image + subPixelsA * 4, subPixelsB, splitElt, lastElt, splitElt + splitDist,
                    splitDist / 2, treeNode * 2 + 1, buildForDither, pal);
}

void GifMakePalette(const uint8_t* lastFrame, const uint8_t* nextFrame, uint32_t width, uint32_t height,
                    int bitDepth, bool buildForDither, GifPalette& pal)
{
    GifScratch scratch;
    GifMakePalette(lastFrame, nextFrame, width, height, bitDepth, buildForDither, pal, scratch);
}

// An unchanged frame leaves no pixels, and the split returns at once. Entries that get no colour
// keep what pal held before, so pass a fresh one.
void GifMakePalette(const uint8_t* lastFrame, const uint8_t* nextFrame, uint32_t width, uint32_t height,
                    int bitDepth, bool buildForDither, GifPalette& pal, GifScratch& scratch)
{
    pal.bitDepth = bitDepth;

    // the split reorders its pixels: it works on a copy
    const size_t bytes = static_cast<size_t>(width) * height * 4;
    std::vector<uint8_t>& destroyable = scratch.pixels;
    destroyable.assign(nextFrame, nextFrame + bytes);

    int numPixels = static_cast<int>(static_cast<size_t>(width) * height);
    if (lastFrame)
        numPixels = pickChangedPixels(lastFrame, destroyable.data(), numPixels);
    // Each colour counts once: split by pixel counts, a colour on a few pixels
    // (a player against the sky) shares its entry with its neighbours and comes
    // out as their average. Up to 255 colours get an entry each and stay exact.
    numPixels = keepDistinctColours(destroyable.data(), numPixels, scratch.seenColours);

    const int lastElt = 1 << bitDepth;
    const int splitElt = lastElt / 2;
    const int splitDist = splitElt / 2;
    GifSplitPalette(destroyable.data(), numPixels, 1, lastElt, splitElt, splitDist, 1, buildForDither, pal);

    // As the entries start at 1, node 128 (at depth 8) covers entry 1 alone and gets no split. A
    // split at red 0 sends each search right first, to leaf 257, which is entry 1; leaf 256 is the
    // transparent entry.
    pal.treeSplit[1 << (bitDepth - 1)] = 0;
    pal.treeSplitElt[1 << (bitDepth - 1)] = 0;
    pal.r[0] = pal.g[0] = pal.b[0] = 0;
}

// GifWriteFrame passes the previous picture as written, not its source, so small differences can't
// add up unnoticed from frame to frame.
void GifThresholdImage(const uint8_t* lastFrame, const uint8_t* nextFrame, uint8_t* outFrame, uint32_t width,
                       uint32_t height, const GifPalette& pal, uint8_t* indices)
{
    const size_t numPixels = static_cast<size_t>(width) * height;
    for (size_t i = 0; i < numPixels; i++)
    {
        const uint8_t* px = nextFrame + i * 4;
        uint8_t* out = outFrame + i * 4;
        if (lastFrame)
        {
            const uint8_t* old = lastFrame + i * 4;
            if (old[0] == px[0] && old[1] == px[1] && old[2] == px[2])
            {
                out[0] = old[0], out[1] = old[1], out[2] = old[2];
                out[3] = kGifTransIndex;
                indices[i] = kGifTransIndex;
                continue;
            }
        }

        // The largest possible distance is 255 * (14 + 20 + 17) = 13005, so the first usable leaf
        // replaces this start value.
        int bestDiff = 1000000, bestInd = 1;
        GifGetClosestPaletteColor(pal, px[0], px[1], px[2], bestInd, bestDiff);

        if (lastFrame)
        {
            // the colour already on screen is as near as the best entry: keep it
            const uint8_t* old = lastFrame + i * 4;
            if (weightedDistance(px[0], px[1], px[2], old[0], old[1], old[2]) <= bestDiff)
            {
                out[0] = old[0], out[1] = old[1], out[2] = old[2];
                out[3] = kGifTransIndex;
                indices[i] = kGifTransIndex;
                continue;
            }
        }
        out[0] = pal.r[bestInd];
        out[1] = pal.g[bestInd];
        out[2] = pal.b[bestInd];
        out[3] = static_cast<uint8_t>(bestInd);
        indices[i] = static_cast<uint8_t>(bestInd);
    }
}

// A failure can leave the giflib handle open, so GifEnd is needed after a false return too.
bool GifBegin(GifWriter& writer, int width, int height, uint32_t delay)
{
    writer = GifWriter();
    writer.width = width;
    writer.height = height;
    int err = 0;
    writer.gif = EGifOpen(&writer, collect, &err);
    if (!writer.gif)
        return fail(writer);
    // Must come before the screen descriptor, as giflib writes the version together with it.
    EGifSetGifVersion(writer.gif, true);

    GifColorType black[2] = {{0, 0, 0}, {0, 0, 0}};
    // giflib keeps its own copy of the table, so this one is freed at once, whether the call
    // worked or not.
    ColorMapObject* global = GifMakeMapObject(2, black);
    const bool screenOk = global && EGifPutScreenDesc(writer.gif, width, height, 8, 0, global) == GIF_OK;
    GifFreeMapObject(global);
    if (!screenOk)
        return fail(writer);

    if (delay != 0)
    {
        static const char c_netscape[] = "NETSCAPE2.0";
        const uint8_t loop[3] = {1, 0, 0}; // sub-block 1: loop for ever
        if (EGifPutExtensionLeader(writer.gif, APPLICATION_EXT_FUNC_CODE) != GIF_OK ||
            EGifPutExtensionBlock(writer.gif, 11, c_netscape) != GIF_OK ||
            EGifPutExtensionBlock(writer.gif, 3, loop) != GIF_OK ||
            EGifPutExtensionTrailer(writer.gif) != GIF_OK)
            return fail(writer);
    }

    // The first frame is not compared with these zeros, but GifWriteFrame takes the new picture's
    // size from here.
    writer.oldImage.assign(static_cast<size_t>(width) * height * 4, 0);
    // room for a frame of noise (twelve-bit codes and the sub-block lengths),
    // so that the output of no frame grows the buffer
    writer.buffer.reserve(writer.buffer.size() + static_cast<size_t>(width) * height * 3 / 2 +
                          static_cast<size_t>(width) * height / 128 + 4096);
    writer.firstFrame = true;
    writer.lastFramePos = -1;
    writer.written = static_cast<int64_t>(writer.buffer.size());
    return true;
}

bool GifWriteFrame(GifWriter& writer, const uint8_t* image, uint32_t width, uint32_t height, uint32_t delay)
{
    writer.buffer.clear();
    if (!writer.gif || writer.failed)
        return false;
    if (static_cast<int>(width) != writer.width || static_cast<int>(height) != writer.height)
        return fail(writer);

    const uint8_t* oldImage = writer.firstFrame ? nullptr : writer.oldImage.data();
    writer.firstFrame = false;

    GifPalette pal;
    GifMakePalette(oldImage, image, width, height, 8, false, pal, writer.scratch);

    std::vector<uint8_t>& indices = writer.scratch.indices;
    std::vector<uint8_t>& newImage = writer.scratch.newImage;
    indices.resize(static_cast<size_t>(width) * height);
    newImage.resize(writer.oldImage.size());
    GifThresholdImage(oldImage, image, newImage.data(), width, height, pal, indices.data());
    // the frame just written becomes the old one; the old one's buffer is
    // the next frame's work space
    writer.oldImage.swap(newImage);

    // This frame is not yet counted in written, which is therefore its start offset; beyond
    // INT32_MAX the position stays at that value.
    writer.lastFramePos = static_cast<int32_t>(std::min<int64_t>(writer.written, INT32_MAX));

    // disposal 1 (keep the frame), with a transparent colour
    const uint8_t control[4] = {0x05, static_cast<uint8_t>(delay & 0xFF),
                                static_cast<uint8_t>((delay >> 8) & 0xFF),
                                static_cast<uint8_t>(kGifTransIndex)};
    // The extension applies to the image after it, so it goes before the descriptor. The delay is
    // sent low byte first: 300 becomes 0x2C, 0x01.
    if (EGifPutExtension(writer.gif, GRAPHICS_EXT_FUNC_CODE, 4, control) != GIF_OK)
        return fail(writer);

    GifColorType colors[256];
    colors[0] = {0, 0, 0};
    for (int i = 1; i < 256; i++)
        colors[i] = {pal.r[i], pal.g[i], pal.b[i]};
    ColorMapObject* local = GifMakeMapObject(256, colors);
    const bool descOk = local && EGifPutImageDesc(writer.gif, 0, 0, static_cast<int>(width),
                                                  static_cast<int>(height), false, local) == GIF_OK;
    GifFreeMapObject(local);
    if (!descOk)
        return fail(writer);

    // The picture goes in as one long line. giflib ends the image data once width * height pixels
    // have arrived, so indices must hold exactly that many.
    if (EGifPutLine(writer.gif, indices.data(), static_cast<int>(indices.size())) != GIF_OK)
        return fail(writer);

    writer.written += static_cast<int64_t>(writer.buffer.size());
    return true;
}

// Closing sends the trailer through collect, so the buffer is cleared first. After an earlier
// failure giflib is still closed, but the result is false; a second call finds no handle and
// returns false.
bool GifEnd(GifWriter& writer)
{
    writer.buffer.clear();
    if (!writer.gif)
        return false;
    int err = 0;
    const bool ok = EGifCloseFile(writer.gif, &err) == GIF_OK;
    writer.gif = nullptr;
    writer.oldImage.clear();
    writer.oldImage.shrink_to_fit();
    writer.scratch = GifScratch();
    writer.firstFrame = true;
    return ok && !writer.failed;
}

} // namespace GIF_H
