#pragma once
// Image sizes read from file headers, without decoding any pixel.

#include <SDL2/SDL_rwops.h>

#include <cstdint>
#include <string>

struct SDL_RWops;

namespace Qel_ImageInfo
{

enum ErrCodes
{
    ERR_OK = 0,
    ERR_UNSUPPORTED_FILETYPE = 2,
    ERR_CANT_OPEN = 3,
};

//! False: a file is probed by the general probe alone, without first reading
//! its head for a GIF or PNG header (the tests compare both ways).
extern bool g_headFirst;

//! GIF, PNG, BMP, JPEG, QOI or ICO; errorCode 2 for an unknown format, 3 for a file that cannot be opened.
bool getImageSize(const std::string& imagePath, uint32_t* w, uint32_t* h, int* errorCode = nullptr);
//! The same on an open stream, which it always closes.
bool getImageSizeRW(SDL_RWops* image, uint32_t* w, uint32_t* h, int* errorCode = nullptr);
//! The mask file of an image: "m" before the file name's last dot ("x.gif" → "xm.gif").
std::string getMaskName(const std::string& imageFileName);

} // namespace Qel_ImageInfo
