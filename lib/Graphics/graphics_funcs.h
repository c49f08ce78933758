#pragma once
/*
 * Image decoding over FreeImage: files and memory blocks to 32-bit bitmaps,
 * two-file sprites (image plus black-and-white mask) merged into alpha,
 * colour keys, the halving and depth checks, and the window icon.
 */

#include <cstdint>
#include <string>

#include "FileUtils/files.h"

struct FIBITMAP;
struct SDL_Window;

//! A colour of 4 bytes: red, green, blue, alpha.
struct Qel_Pix
{
    uint8_t r = 0, g = 0, b = 0, a = 0;
};

struct Qel_Size
{
    int32_t w = 0;
    int32_t h = 0;
};

namespace GraphicsHelps
{

//! The largest side and area a decoded image may have.
constexpr uint32_t c_maxImageSide = 16384;
constexpr uint64_t c_maxImagePixels = 64ull * 1024 * 1024;
//! w × h fits both limits.
bool imageSizeAllowed(uint64_t w, uint64_t h);

void initFreeImage();
void closeFreeImage();
//! The image library's number of the QOI format (-1 before initFreeImage).
int qoiFormat();

//! Null for a missing file, a format other than PNG, GIF, BMP, JPEG, QOI or ICO, a size beyond the
//! limits or data that does not decode; `reason`, when given, then tells which of them and why.
FIBITMAP* loadImage(const std::string& file, bool convertTo32bit = true, std::string* reason = nullptr);
FIBITMAP* loadImage(const Files::Data& raw, bool convertTo32bit = true, std::string* reason = nullptr);
void closeImage(FIBITMAP* img);

//! An alpha channel turned into a mask image: opaque → black, transparent → white.
void RGBAToMask(FIBITMAP* mask);
FIBITMAP* loadMask(const std::string& file, bool maskIsRGBA, bool convertTo32bit = true);
FIBITMAP* loadMask(const Files::Data& raw, bool maskIsRGBA, bool convertTo32bit = true);

//! Gives `image` the alpha its mask describes (both 32-bit, aligned at the top-left).
void mergeWithMask(FIBITMAP* image, FIBITMAP* mask);
void mergeWithMask(FIBITMAP* image, const Files::Data& maskRaw, bool maskIsRGBA);
void mergeWithMask(FIBITMAP* image, const std::string& pathToMask, const std::string& pathToMaskFallback);

void replaceColor(FIBITMAP* image, const Qel_Pix& src, const Qel_Pix& dst);

bool validateFor2xScaleDown(FIBITMAP* image, const std::string& origPath = std::string());
FIBITMAP* fast2xScaleDown(FIBITMAP* image);
bool validateBitmaskRequired(FIBITMAP* image, FIBITMAP* mask, const std::string& origPath = std::string());
bool validateForDepthTest(FIBITMAP* image, const std::string& origPath = std::string());

bool getImageMetrics(const std::string& imageFile, Qel_Size* imgSize);
//! The same from a file's bytes already read (false for none).
bool getImageMetrics(const Files::Data& raw, Qel_Size* imgSize);

//! Installs a 32-bit image as the window's icon.
bool setWindowIcon(SDL_Window* window, FIBITMAP* img, int iconSize);

void setBitBlitBG(uint8_t red, uint8_t green, uint8_t blue);
void resetBitBlitBG();

} // namespace GraphicsHelps
