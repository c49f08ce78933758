/*
 * Turns image bytes into FreeImage bitmaps and edits or tests their pixels. Each load ends in the
 * loadImage that takes bytes: it checks format, container and size before the decoder runs, and
 * the size again afterwards. initFreeImage has to come first, or QOI files are not recognised. The
 * public pixel functions work on 32-bit bitmaps and leave others alone or answer with false or
 * null. FreeImage stores the bottom row first, so code that lines up two pictures or hands one to
 * SDL counts its rows in reverse. The background colour used in merging is shared by all merges.
 */
#include "Graphics/graphics_funcs.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <FreeImage.h>
#include <SDL2/SDL.h>

#include "Graphics/image_size.h"
#include "Graphics/qoi/plugin_qoi.h"

namespace
{

// blue, green, red
uint8_t s_bitblitBG[3] = {0, 0, 0};
// The number FreeImage gave the QOI plugin, or -1 while there is none. FIF_UNKNOWN is -1 as well,
// so formatAllowed tests the sign before it compares; otherwise an unrecognised file would pass as
// QOI.
int s_qoiFormat = -1;
bool s_inited = false;

bool formatAllowed(FREE_IMAGE_FORMAT fif)
{
    return fif == FIF_PNG || fif == FIF_GIF || fif == FIF_BMP || fif == FIF_JPEG || fif == FIF_ICO ||
           (s_qoiFormat >= 0 && fif == static_cast<FREE_IMAGE_FORMAT>(s_qoiFormat));
}

//! The first frame of a GIF: the decoder allocates its size, which may exceed the screen size.
bool gifFrameWithinLimits(const uint8_t* d, size_t n)
{
    if (n < 13)
        return false;
    // The signature and the screen descriptor take 13 bytes. Byte 10 tells whether a global colour
    // table follows and how long it is: low bits of 7 give 3 * 256 = 768 bytes, so the first block
    // is then at 781.
    size_t p = 13;
    if (d[10] & 0x80)
        p += 3u * (1u << ((d[10] & 7) + 1));
    while (p < n)
    {
        const uint8_t kind = d[p];
        if (kind == 0x2C)
        {
            // The frame's width and height are bytes 5 to 8 of this block, so nine bytes from p on
            // must be present before they are read.
            if (p + 9 > n)
                return false;
            const uint32_t w = uint32_t(d[p + 5]) | (uint32_t(d[p + 6]) << 8);
            const uint32_t h = uint32_t(d[p + 7]) | (uint32_t(d[p + 8]) << 8);
            return GraphicsHelps::imageSizeAllowed(w, h);
        }
        if (kind != 0x21 || p + 2 >= n)
            return false;
        // an extension: its label, then sub-blocks up to an empty one
        p += 2;
        // A sub-block is a length byte and that many bytes of data, hence the extra 1: a length of
        // 3 moves p by 4. A length that points past the end finishes both loops, and the GIF is
        // refused.
        while (p < n && d[p] != 0)
            p += 1u + d[p];
        p++;
    }
    return false;
}

uint32_t rd16(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8;
}

// Puts the lowest byte first whatever the machine's own byte order: 34 12 00 00 in hex gives
// 0x1234. Each byte is widened before its shift, because 0x80 or more moved up by 24 bits does not
// fit a signed int. The caller makes sure that four bytes are there.
uint32_t rd32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

bool validDepth(uint32_t bpp)
{
    return bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32;
}

/*
 * The image library reads bitmaps and icons with its own parsers, which trust
 * their headers. Only well-formed containers reach it: every header field in
 * range and the pixel rows present in the file. (Run-length compressed
 * bitmaps, whose size cannot be checked up front, are refused.) Gives what
 * makes a bitmap unfit, or null when it is sound.
 */
const char* bitmapProblem(const uint8_t* d, size_t n)
{
    static const char* const cutHeader = "its header is cut short";
    static const char* const badSize = "its size or plane count is invalid";
    // The shortest header accepted has 12 bytes and starts at 14, so its last field ends at 26.
    if (n < 26)
        return cutHeader;
    const uint32_t dataAt = rd32(d + 10);
    const uint32_t hdr = rd32(d + 14);
    uint64_t w, h, bpp, compression = 0, colours = 0;
    if (hdr == 12)
    {
        w = rd16(d + 18);
        h = rd16(d + 20);
        if (rd16(d + 22) != 1)
            return badSize;
        bpp = rd16(d + 24);
    }
    else if (hdr == 40 || hdr == 52 || hdr == 56 || hdr == 108 || hdr == 124)
    {
        if (n < 14 + 40)
            return cutHeader;
        const int32_t sw = static_cast<int32_t>(rd32(d + 18)), sh = static_cast<int32_t>(rd32(d + 22));
        // A negative height means rows stored from the top down, and only its magnitude is used
        // below. INT32_MIN is refused here because negating it would overflow.
        if (sw <= 0 || sh == 0 || sh == INT32_MIN || rd16(d + 26) != 1)
            return badSize;
        w = static_cast<uint64_t>(sw);
        h = static_cast<uint64_t>(sh < 0 ? -sh : sh);
        bpp = rd16(d + 28);
        compression = rd32(d + 30);
        colours = rd32(d + 46);
    }
    else
        return "its header is of an unknown kind";

    if (!validDepth(static_cast<uint32_t>(bpp)))
        return "its bit depth is none of 1, 4, 8, 16, 24 and 32";
    if (compression != 0 && compression != 3)
        return "it is compressed (only uncompressed bitmaps and bit fields are read)";
    if (colours > 256)
        return "its palette has more than 256 colours";
    // Rows are padded to whole groups of 4 bytes: 10 pixels of 24 bits are 240 bits, which take 8
    // groups or 32 bytes. In 64 bits neither this nor the sum below can overflow, even with the
    // largest width, height and offset the fields can hold.
    const uint64_t stride = (w * bpp + 31) / 32 * 4;
    if (dataAt < 14 + hdr)
        return "its pixel rows start inside its header";
    if (uint64_t(dataAt) + stride * h > n)
        return "its pixel rows are cut short";
    return nullptr;
}

bool iconSound(const uint8_t* d, size_t n)
{
    if (n < 6)
        return false;
    const uint32_t count = rd16(d + 4);
    // The directory is a 6-byte head and 16 bytes for each image; an icon without images is
    // refused too.
    if (count == 0 || 6 + 16ull * count > n)
        return false;
    for (uint32_t i = 0; i < count; i++)
    {
        const uint8_t* e = d + 6 + 16 * i;
        const uint64_t size = rd32(e + 8), at = rd32(e + 12);
        // The image must lie behind the directory and inside the file. The minimum of 40 bytes
        // also covers the reads below: the 8 signature bytes and the header fields, the last of
        // which ends at byte 36.
        if (at < 6 + 16ull * count || at + size > n || size < 40)
            return false;
        const uint8_t* img = d + at;
        static const uint8_t png[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
        if (std::memcmp(img, png, 8) == 0)
            continue;

        // a bitmap: its header, palette, colour rows and mask rows all inside the entry
        const int32_t sw = static_cast<int32_t>(rd32(img + 4)), sh = static_cast<int32_t>(rd32(img + 8));
        const uint32_t bpp = rd16(img + 14), colours = rd32(img + 32);
        if (rd32(img) != 40 || sw <= 0 || sw > 1024 || sh <= 0 || sh > 2048 || (sh & 1) ||
            rd16(img + 12) != 1 || !validDepth(bpp) || rd32(img + 16) != 0 || colours > 256)
            return false;
        // An icon's stored height counts colour rows and mask rows together, so the picture has
        // half of it; that is why an odd height was refused.
        const uint64_t w = static_cast<uint64_t>(sw), h = static_cast<uint64_t>(sh) / 2;
        const uint64_t palette = (colours ? colours : (bpp <= 8 ? 1u << bpp : 0)) * 4;
        // The mask has one bit a pixel, padded like the colour rows. A 32 x 32 icon of 32 bits
        // needs 40 + (128 + 4) * 32 = 4264 bytes.
        const uint64_t need = 40 + palette + ((w * bpp + 31) / 32 * 4 + (w + 31) / 32 * 4) * h;
        if (need > size)
            return false;
    }
    return true;
}

//! Why the decoder must not be given the image, or null when it may: the
//! size it will allocate is within the limits (asked of the decoder itself
//! where it can read headers only, else of the header probe) and a bitmap's
//! or icon's container is well formed.
const char* refusedBeforeDecoding(FREE_IMAGE_FORMAT fif, FIMEMORY* mem, const Files::Data& raw)
{
    static const std::string limits = "the image is larger than " +
                                      std::to_string(GraphicsHelps::c_maxImageSide) + " pixels a side or " +
                                      std::to_string(GraphicsHelps::c_maxImagePixels >> 20) + " megapixels";
    // The text is static, so the pointer stays valid after it is returned.
    const char* const tooLarge = limits.c_str();
    // the containers the decoder trusts first, so that its own refusal of one does not hide why
    const size_t n = static_cast<size_t>(raw.byteCount);
    if (fif == FIF_BMP)
    {
        if (const char* why = bitmapProblem(raw.buffer, n))
            return why;
    }
    if (fif == FIF_ICO && !iconSound(raw.buffer, n))
        return "its directory or one of its images is broken or cut short";

    if (FreeImage_FIFSupportsNoPixels(fif))
    {
        // The decoder reads from the stream's current position. This header read moves it, so
        // loadImage goes back to the start once more before the real decode.
        FreeImage_SeekMemory(mem, 0, SEEK_SET);
        FIBITMAP* head = FreeImage_LoadFromMemory(fif, mem, FIF_LOAD_NOPIXELS);
        if (!head)
            return "its header does not decode";
        const bool ok = GraphicsHelps::imageSizeAllowed(FreeImage_GetWidth(head), FreeImage_GetHeight(head));
        FreeImage_Unload(head);
        if (!ok)
            return tooLarge;
    }

    // The header probe runs even when the decoder has already given a size; both answers have to
    // be within the limits.
    uint32_t w = 0, h = 0;
    if (!Qel_ImageInfo::getImageSizeRW(SDL_RWFromConstMem(raw.buffer, static_cast<int>(raw.byteCount)), &w,
                                       &h))
        return "its header gives no image size";
    if (!GraphicsHelps::imageSizeAllowed(w, h))
        return tooLarge;

    if (fif == FIF_GIF && !gifFrameWithinLimits(raw.buffer, n))
        return "its first frame is missing, cut short or too large";
    return nullptr;
}

void put32(std::vector<uint8_t>& v, size_t at, uint32_t x)
{
    for (int i = 0; i < 4; i++)
        v[at + static_cast<size_t>(i)] = static_cast<uint8_t>(x >> (8 * i));
}

/*
 * The image library here reads bitmaps with the 40-byte info header only and
 * refuses the longer ones (52, 56, 108 or 124 bytes: bit masks, colour space,
 * profile) that most painting programs write. Such a bitmap, already found
 * sound, is handed over as the same pixels behind a 40-byte header, followed
 * by its red, green and blue masks when it has bit fields, and by its
 * palette. `opaque`: its pixels have bit fields but no alpha mask, so the
 * fourth byte of a 32-bit pixel is no alpha.
 */
bool plainBitmap(const uint8_t* d, size_t n, std::vector<uint8_t>& out, bool& opaque)
{
    // Reads fields and copies rows without checking the length, so it may only be called after
    // bitmapProblem has found nothing. A false result leaves out and opaque untouched, and the
    // original bytes are used as they are.
    const uint32_t hdr = rd32(d + 14);
    if (hdr != 52 && hdr != 56 && hdr != 108 && hdr != 124)
        return false;
    const uint32_t dataAt = rd32(d + 10);
    const uint32_t bpp = rd16(d + 28), compression = rd32(d + 30), colours = rd32(d + 46);
    const bool masks = compression == 3 && (bpp == 16 || bpp == 32);
    // the red, green and blue masks follow the first 40 bytes; from 56 bytes on, the alpha mask too
    const uint32_t alphaMask = hdr >= 56 ? rd32(d + 14 + 52) : 0;
    opaque = masks && bpp == 32 && alphaMask == 0;
    // Up to 8 bits a pixel, a colour count of 0 stands for the full palette: 256 entries or 1024
    // bytes at 8 bits. The next line limits it to the room between header and pixel rows; that
    // subtraction cannot wrap, since rows starting inside the header were refused.
    uint64_t palette = (bpp <= 8 ? (colours ? colours : 1u << bpp) : colours) * 4ull;
    palette = std::min<uint64_t>(palette, dataAt - 14 - hdr);

    out.assign(d, d + 14 + 40);
    if (masks)
        out.insert(out.end(), d + 14 + 40, d + 14 + 52);
    out.insert(out.end(), d + 14 + hdr, d + 14 + hdr + palette);
    const size_t pixelsAt = out.size();
    out.insert(out.end(), d + dataAt, d + n);
    // These fields no longer fit the rebuilt file: its length, the start of its pixel rows and the
    // length of its header. With a 124-byte header, no masks and no palette, rows that started at
    // 138 now start at 54.
    put32(out, 2, static_cast<uint32_t>(out.size()));
    put32(out, 10, static_cast<uint32_t>(pixelsAt));
    put32(out, 14, 40);
    return true;
}

// Steps 4 bytes a pixel, so the bitmap must be a 32-bit one; loadImage tests that before calling.
void makeOpaque(FIBITMAP* img)
{
    const unsigned w = FreeImage_GetWidth(img), h = FreeImage_GetHeight(img);
    for (unsigned y = 0; y < h; y++)
    {
        uint8_t* line = FreeImage_GetScanLine(img, static_cast<int>(y));
        for (unsigned x = 0; x < w; x++)
            line[x * 4 + FI_RGBA_ALPHA] = 255;
    }
}

// What the image library's decoders last said on this thread (the decoding
// threads of the picture loading each have their own).
thread_local std::string s_decoderMessage;

// FreeImage calls this while it decodes. A later message replaces an earlier one, so decoderSays
// reports the last.
void DLL_CALLCONV keepMessage(FREE_IMAGE_FORMAT, const char* message)
{
    s_decoderMessage = message ? message : "";
}

//! The decoder's own words, to follow a reason.
std::string decoderSays()
{
    return s_decoderMessage.empty() ? std::string() : " (" + s_decoderMessage + ")";
}

} // namespace

// The sides are tested before they are multiplied: 2^32 by 2^32 would wrap to 0 in 64 bits and
// look small.
bool GraphicsHelps::imageSizeAllowed(uint64_t w, uint64_t h)
{
    return w > 0 && h > 0 && w <= c_maxImageSide && h <= c_maxImageSide && w * h <= c_maxImagePixels;
}

// Repeated calls do nothing until closeFreeImage has run. The plugin can only be registered once
// the library is initialised, and its number is valid only until the library is closed, which is
// why closing resets it to -1.
void GraphicsHelps::initFreeImage()
{
    if (s_inited)
        return;
    FreeImage_Initialise(TRUE);
    FreeImage_SetOutputMessage(keepMessage);
    s_qoiFormat = FreeImage_RegisterLocalPlugin(InitQOI);
    s_inited = true;
}

void GraphicsHelps::closeFreeImage()
{
    if (!s_inited)
        return;
    FreeImage_DeInitialise();
    s_qoiFormat = -1;
    s_inited = false;
}

int GraphicsHelps::qoiFormat()
{
    return s_qoiFormat;
}

FIBITMAP* GraphicsHelps::loadImage(const std::string& file, bool convertTo32bit, std::string* reason)
{
    const Files::Data raw = Files::load_file(file.c_str());
    return loadImage(raw, convertTo32bit, reason);
}

// Gives a bitmap that the caller releases with closeImage, or null with the cause in reason, if
// one was passed. The bytes are only read and stay with the caller.
FIBITMAP* GraphicsHelps::loadImage(const Files::Data& raw, bool convertTo32bit, std::string* reason)
{
    auto refuse = [reason](const std::string& why) -> FIBITMAP*
    {
        if (reason)
            *reason = why;
        return nullptr;
    };
    if (!raw.buffer || raw.byteCount < 0)
        return refuse("the file cannot be read");
    if (raw.byteCount == 0)
        return refuse("the file is empty");
    // SDL's memory stream, used by the header probe, takes its size as an int; a larger count
    // would be cut by the cast.
    if (raw.byteCount > INT32_MAX)
        return refuse("the file is 2 GiB or longer");

    FIMEMORY* mem = FreeImage_OpenMemory(raw.buffer, static_cast<DWORD>(raw.byteCount));
    if (!mem)
        return refuse("out of memory");
    const FREE_IMAGE_FORMAT fif = FreeImage_GetFileTypeFromMemory(mem, 0);
    if (!formatAllowed(fif))
    {
        FreeImage_CloseMemory(mem);
        if (fif == FIF_UNKNOWN)
            return refuse("unknown image format");
        return refuse(std::string(FreeImage_GetFormatFromFIF(fif)) +
                      " is none of the formats read (PNG, GIF, BMP, JPEG, QOI, ICO)");
    }
    const std::string format = FreeImage_GetFormatFromFIF(fif);

    const Files::Data* bytes = &raw;
    Files::Data plainBytes;
    std::vector<uint8_t> plain;
    bool opaque = false;
    const size_t n = static_cast<size_t>(raw.byteCount);
    // A broken bitmap is not rebuilt, since plainBitmap relies on a sound header;
    // refusedBeforeDecoding then finds the same problem again and gives it as the reason.
    if (fif == FIF_BMP && !bitmapProblem(raw.buffer, n) && plainBitmap(raw.buffer, n, plain, opaque))
    {
        // The memory stream reads the buffer it was given without copying it, so plain must stay
        // unchanged until mem is closed. bytes is switched as well, so that the checks judge the
        // same data the decoder gets.
        FreeImage_CloseMemory(mem);
        plainBytes.init_from_mem(plain.data(), plain.size());
        bytes = &plainBytes;
        mem = FreeImage_OpenMemory(plain.data(), static_cast<DWORD>(plain.size()));
        if (!mem)
            return refuse("out of memory");
    }

    // Drops what an earlier image on this thread left behind, so that a reason does not quote the
    // wrong message.
    s_decoderMessage.clear();
    if (const char* why = refusedBeforeDecoding(fif, mem, *bytes))
    {
        FreeImage_CloseMemory(mem);
        return refuse(format + ": " + why + decoderSays());
    }
    FreeImage_SeekMemory(mem, 0, SEEK_SET);
    FIBITMAP* img = FreeImage_LoadFromMemory(fif, mem);
    FreeImage_CloseMemory(mem);
    if (!img)
        return refuse(format + ": the data is broken or cut short" + decoderSays());

    // a decoder may give more than its header said
    if (!GraphicsHelps::imageSizeAllowed(FreeImage_GetWidth(img), FreeImage_GetHeight(img)) ||
        !FreeImage_HasPixels(img))
    {
        FreeImage_Unload(img);
        return refuse(format + ": the decoder gave no pixels or more than the header said");
    }
    // Without this, a fourth byte of 0 in such a bitmap would be taken as alpha and make the pixel
    // transparent.
    if (opaque && FreeImage_GetBPP(img) == 32)
        makeOpaque(img);
    if (convertTo32bit && FreeImage_GetBPP(img) != 32)
    {
        // The conversion makes a new bitmap, so the first one is released whether it succeeds or
        // not.
        FIBITMAP* converted = FreeImage_ConvertTo32Bits(img);
        FreeImage_Unload(img);
        if (!converted)
            return refuse("out of memory");
        img = converted;
    }
    return img;
}

void GraphicsHelps::closeImage(FIBITMAP* img)
{
    if (img)
        FreeImage_Unload(img);
}

// Turns transparency into a grey mask in place: a solid pixel becomes black, a clear one white,
// and an alpha of 100 gives 255 - 100 = 155. The mask itself ends up solid.
void GraphicsHelps::RGBAToMask(FIBITMAP* mask)
{
    if (!mask || FreeImage_GetBPP(mask) != 32)
        return;
    const unsigned w = FreeImage_GetWidth(mask), h = FreeImage_GetHeight(mask);
    for (unsigned y = 0; y < h; y++)
    {
        uint8_t* line = FreeImage_GetScanLine(mask, static_cast<int>(y));
        for (unsigned x = 0; x < w; x++)
        {
            uint8_t* p = line + x * 4;
            const uint8_t v = static_cast<uint8_t>(255 - p[FI_RGBA_ALPHA]);
            p[FI_RGBA_BLUE] = p[FI_RGBA_GREEN] = p[FI_RGBA_RED] = v;
            p[FI_RGBA_ALPHA] = 255;
        }
    }
}

FIBITMAP* GraphicsHelps::loadMask(const std::string& file, bool maskIsRGBA, bool convertTo32bit)
{
    if (file.empty())
        return nullptr;
    // RGBAToMask leaves anything but 32-bit bitmaps alone, so an RGBA mask is converted even when
    // the caller did not ask for it.
    FIBITMAP* m = loadImage(file, convertTo32bit || maskIsRGBA);
    if (m && maskIsRGBA)
        RGBAToMask(m);
    return m;
}

FIBITMAP* GraphicsHelps::loadMask(const Files::Data& raw, bool maskIsRGBA, bool convertTo32bit)
{
    if (raw.byteCount <= 0)
        return nullptr;
    FIBITMAP* m = loadImage(raw, convertTo32bit || maskIsRGBA);
    if (m && maskIsRGBA)
        RGBAToMask(m);
    return m;
}

// Folds a separate mask into the image's alpha channel, in place. The image keeps its size: a
// larger mask is cut off, and where a smaller one ends, white is assumed, so black image pixels
// there become clear.
void GraphicsHelps::mergeWithMask(FIBITMAP* image, FIBITMAP* mask)
{
    if (!image || !mask || FreeImage_GetBPP(image) != 32 || FreeImage_GetBPP(mask) != 32)
        return;

    const unsigned w = FreeImage_GetWidth(image), h = FreeImage_GetHeight(image);
    const unsigned mw = FreeImage_GetWidth(mask), mh = FreeImage_GetHeight(mask);
    static const uint8_t white[4] = {255, 255, 255, 255};

    // both walked from their top rows down, aligned at the top-left corner
    for (unsigned y = 0; y < h; y++)
    {
        // With an image of 32 rows and a mask of 16, y = 0 pairs stored row 31 with stored row 15,
        // the top row of each.
        uint8_t* iline = FreeImage_GetScanLine(image, static_cast<int>(h - 1 - y));
        const uint8_t* mline = y < mh ? FreeImage_GetScanLine(mask, static_cast<int>(mh - 1 - y)) : nullptr;
        for (unsigned x = 0; x < w; x++)
        {
            uint8_t* I = iline + x * 4;
            const uint8_t* M = (mline && x < mw) ? mline + x * 4 : white;

            // Sums the bits that the mask lets through from the background and the image does not
            // set itself. Black under a white mask gives 765 and so alpha 0; under a black mask
            // the sum is 0 and alpha 255. A mask of 128 over black gives 127. Values close to
            // either end are snapped to it.
            const int sum = (M[FI_RGBA_BLUE] & ~I[FI_RGBA_BLUE] & 0xFF) +
                            (M[FI_RGBA_GREEN] & ~I[FI_RGBA_GREEN] & 0xFF) +
                            (M[FI_RGBA_RED] & ~I[FI_RGBA_RED] & 0xFF);
            int v = 255 - sum / 3;
            if (v <= 15)
                v = 0;
            else if (v > 240)
                v = 255;

            // Adds the background bits the mask lets through, as a bitwise blit would. This comes
            // after the alpha is worked out, since the added bits would change the sum.
            I[FI_RGBA_BLUE] = static_cast<uint8_t>(I[FI_RGBA_BLUE] | (s_bitblitBG[0] & M[FI_RGBA_BLUE]));
            I[FI_RGBA_GREEN] = static_cast<uint8_t>(I[FI_RGBA_GREEN] | (s_bitblitBG[1] & M[FI_RGBA_GREEN]));
            I[FI_RGBA_RED] = static_cast<uint8_t>(I[FI_RGBA_RED] | (s_bitblitBG[2] & M[FI_RGBA_RED]));
            I[FI_RGBA_ALPHA] = static_cast<uint8_t>(v);
        }
    }
}

void GraphicsHelps::mergeWithMask(FIBITMAP* image, const Files::Data& maskRaw, bool maskIsRGBA)
{
    if (!image || maskRaw.byteCount <= 0)
        return;
    FIBITMAP* mask = loadMask(maskRaw, maskIsRGBA, true);
    if (!mask)
        return;
    mergeWithMask(image, mask);
    FreeImage_Unload(mask);
}

void GraphicsHelps::mergeWithMask(FIBITMAP* image, const std::string& pathToMask,
                                  const std::string& pathToMaskFallback)
{
    if (!image)
        return;
    FIBITMAP* mask = nullptr;
    // The separate mask file goes first. If it is missing or does not decode, the fallback picture
    // is used, with its own alpha turned into a mask.
    if (!pathToMask.empty() && Files::fileExists(pathToMask))
        mask = loadMask(pathToMask, false, true);
    if (!mask && !pathToMaskFallback.empty())
        mask = loadMask(pathToMaskFallback, true, true);
    if (!mask)
        return;
    mergeWithMask(image, mask);
    FreeImage_Unload(mask);
}

void GraphicsHelps::replaceColor(FIBITMAP* image, const Qel_Pix& src, const Qel_Pix& dst)
{
    if (!image || FreeImage_GetBPP(image) != 32)
        return;
    const unsigned w = FreeImage_GetWidth(image), h = FreeImage_GetHeight(image);
    for (unsigned y = 0; y < h; y++)
    {
        uint8_t* line = FreeImage_GetScanLine(image, static_cast<int>(y));
        for (unsigned x = 0; x < w; x++)
        {
            uint8_t* p = line + x * 4;
            // All four channels have to match exactly, so a pixel of the same colour but another
            // alpha stays as it is.
            if (p[FI_RGBA_RED] == src.r && p[FI_RGBA_GREEN] == src.g && p[FI_RGBA_BLUE] == src.b &&
                p[FI_RGBA_ALPHA] == src.a)
            {
                p[FI_RGBA_RED] = dst.r;
                p[FI_RGBA_GREEN] = dst.g;
                p[FI_RGBA_BLUE] = dst.b;
                p[FI_RGBA_ALPHA] = dst.a;
            }
        }
    }
}

// True when the picture consists of uniform 2 x 2 blocks, which means fast2xScaleDown can halve it
// without losing anything. The text argument is not used.
bool GraphicsHelps::validateFor2xScaleDown(FIBITMAP* image, const std::string&)
{
    if (!image)
        return false;
    if (FreeImage_GetBPP(image) != 32)
    {
        SDL_assert_release(false && "validateFor2xScaleDown needs a 32-bit image");
        return false;
    }
    const unsigned w = FreeImage_GetWidth(image), h = FreeImage_GetHeight(image);
    // An odd side cannot be split into pairs; this also keeps y + 1 and x + 1 below within the
    // picture.
    if ((w & 1) || (h & 1))
        return false;

    for (unsigned y = 0; y < h; y += 2)
    {
        const uint32_t* a =
            reinterpret_cast<const uint32_t*>(FreeImage_GetScanLine(image, static_cast<int>(y)));
        const uint32_t* b =
            reinterpret_cast<const uint32_t*>(FreeImage_GetScanLine(image, static_cast<int>(y + 1)));
        for (unsigned x = 0; x < w; x += 2)
        {
            const uint32_t v = a[x];
            if (a[x + 1] != v || b[x] != v || b[x + 1] != v)
                return false;
        }
    }
    return true;
}

// Gives a new bitmap that the caller releases, and leaves the source as it was. One pixel stands
// for each 2 x 2 block without averaging, so the result is exact only where validateFor2xScaleDown
// holds.
FIBITMAP* GraphicsHelps::fast2xScaleDown(FIBITMAP* image)
{
    if (!image || FreeImage_GetBPP(image) != 32)
        return nullptr;
    const unsigned w = FreeImage_GetWidth(image) / 2, h = FreeImage_GetHeight(image) / 2;
    FIBITMAP* out = FreeImage_Allocate(static_cast<int>(w), static_cast<int>(h), 32, FI_RGBA_RED_MASK,
                                       FI_RGBA_GREEN_MASK, FI_RGBA_BLUE_MASK);
    if (!out)
        return nullptr;
    for (unsigned y = 0; y < h; y++)
    {
        const uint32_t* src =
            reinterpret_cast<const uint32_t*>(FreeImage_GetScanLine(image, static_cast<int>(y * 2)));
        uint32_t* dst = reinterpret_cast<uint32_t*>(FreeImage_GetScanLine(out, static_cast<int>(y)));
        for (unsigned x = 0; x < w; x++)
            dst[x] = src[x * 2];
    }
    return out;
}

bool GraphicsHelps::validateBitmaskRequired(FIBITMAP* image, FIBITMAP* mask, const std::string&)
{
    if (!image || !mask || FreeImage_GetBPP(image) != 32 || FreeImage_GetBPP(mask) != 32)
        return false;

    // The larger of the two sizes is walked. Beyond the image counts as black and beyond the mask
    // as white, a pair that the test below skips.
    const unsigned w = std::max(FreeImage_GetWidth(image), FreeImage_GetWidth(mask));
    const unsigned h = std::max(FreeImage_GetHeight(image), FreeImage_GetHeight(mask));
    static const uint8_t clear[4] = {0, 0, 0, 0};
    static const uint8_t white[4] = {255, 255, 255, 255};
    uint64_t sum = 0;

    const unsigned iw = FreeImage_GetWidth(image), ih = FreeImage_GetHeight(image);
    const unsigned mw = FreeImage_GetWidth(mask), mh = FreeImage_GetHeight(mask);

    for (unsigned y = 0; y < h; y++)
    {
        const uint8_t* iline = y < ih ? FreeImage_GetScanLine(image, static_cast<int>(ih - 1 - y)) : nullptr;
        const uint8_t* mline = y < mh ? FreeImage_GetScanLine(mask, static_cast<int>(mh - 1 - y)) : nullptr;
        for (unsigned x = 0; x < w; x++)
        {
            const uint8_t* I = (iline && x < iw) ? iline + x * 4 : clear;
            const uint8_t* M = (mline && x < mw) ? mline + x * 4 : white;

            // Black under white is plain transparency, which an alpha channel can show as well, so
            // it is no reason to need a mask.
            const bool imageBlack = (I[FI_RGBA_BLUE] | I[FI_RGBA_GREEN] | I[FI_RGBA_RED]) <= 15;
            const bool maskWhite = M[FI_RGBA_BLUE] >= 240 && M[FI_RGBA_GREEN] >= 240 && M[FI_RGBA_RED] >= 240;
            if (imageBlack && maskWhite)
                continue;

            const unsigned db = M[FI_RGBA_BLUE] & ~I[FI_RGBA_BLUE] & 0xFF;
            const unsigned dg = M[FI_RGBA_GREEN] & ~I[FI_RGBA_GREEN] & 0xFF;
            const unsigned dr = M[FI_RGBA_RED] & ~I[FI_RGBA_RED] & 0xFF;
            // A pixel counts only if some channel differs by 8 or more. Pure red under a white
            // mask adds 31 + 31 + 0 = 62, so 162 such pixels make 10044 and pass the limit, while
            // 161 make 9982 and do not.
            if ((db | dg | dr) & 0xF8)
                sum += db / 8 + dg / 8 + dr / 8;
        }
    }
    return sum > 9999;
}

// True when no pixel is partly transparent. Alpha below 8 counts as clear and above 247 as solid,
// so slight rounding in a picture does not matter.
bool GraphicsHelps::validateForDepthTest(FIBITMAP* image, const std::string&)
{
    if (!image || FreeImage_GetBPP(image) != 32)
        return false;
    const unsigned w = FreeImage_GetWidth(image), h = FreeImage_GetHeight(image);
    for (unsigned y = 0; y < h; y++)
    {
        const uint8_t* line = FreeImage_GetScanLine(image, static_cast<int>(y));
        for (unsigned x = 0; x < w; x++)
        {
            const uint8_t a = line[x * 4 + FI_RGBA_ALPHA];
            if (a >= 8 && a <= 247)
                return false;
        }
    }
    return true;
}

bool GraphicsHelps::getImageMetrics(const std::string& imageFile, Qel_Size* imgSize)
{
    if (!imgSize)
        return false;
    uint32_t w = 0, h = 0;
    if (!Qel_ImageInfo::getImageSize(imageFile, &w, &h))
        return false;
    // The size fields are signed, so a larger header value is held at INT32_MAX and does not turn
    // negative. No size limit is applied here; that is left to loading.
    imgSize->w = static_cast<int32_t>(std::min<uint32_t>(w, INT32_MAX));
    imgSize->h = static_cast<int32_t>(std::min<uint32_t>(h, INT32_MAX));
    return true;
}

bool GraphicsHelps::getImageMetrics(const Files::Data& raw, Qel_Size* imgSize)
{
    // The count is tested before it is narrowed to the int that SDL takes.
    if (!imgSize || !raw.buffer || raw.byteCount <= 0 || raw.byteCount > INT32_MAX)
        return false;
    uint32_t w = 0, h = 0;
    if (!Qel_ImageInfo::getImageSizeRW(SDL_RWFromConstMem(raw.buffer, static_cast<int>(raw.byteCount)), &w,
                                       &h))
        return false;
    imgSize->w = static_cast<int32_t>(std::min<uint32_t>(w, INT32_MAX));
    imgSize->h = static_cast<int32_t>(std::min<uint32_t>(h, INT32_MAX));
    return true;
}

bool GraphicsHelps::setWindowIcon(SDL_Window* window, FIBITMAP* img, int)
{
    if (!window || !img || FreeImage_GetBPP(img) != 32)
        return false;
    const int w = static_cast<int>(FreeImage_GetWidth(img)), h = static_cast<int>(FreeImage_GetHeight(img));
    // the platform takes top-down rows: the stored rows in reverse
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s)
        return false;
    // Rows are copied one at a time because the surface's pitch may be longer than w * 4 bytes.
    for (int y = 0; y < h; y++)
        std::memcpy(static_cast<uint8_t*>(s->pixels) + y * s->pitch, FreeImage_GetScanLine(img, h - 1 - y),
                    static_cast<size_t>(w) * 4);
    SDL_SetWindowIcon(window, s);
    // SDL keeps its own copy of the icon, so the surface can go at once.
    SDL_FreeSurface(s);
    return true;
}

void GraphicsHelps::setBitBlitBG(uint8_t red, uint8_t green, uint8_t blue)
{
    // Stored blue first, the channel order in which mergeWithMask reads it. The new colour affects
    // later merges only, until resetBitBlitBG makes it black again.
    s_bitblitBG[0] = blue;
    s_bitblitBG[1] = green;
    s_bitblitBG[2] = red;
}

void GraphicsHelps::resetBitBlitBG()
{
    s_bitblitBG[0] = s_bitblitBG[1] = s_bitblitBG[2] = 0;
}
