#pragma once
// Shared helpers of the pack tests: where the pack is and how to read a picture's size.

#include <string>

inline std::string packPath(const std::string& relative)
{
    return std::string(VELTRANE_PACK_DIR) + "/" + relative;
}

struct PictureInfo
{
    bool ok = false;
    int width = 0;
    int height = 0;
};

// Decodes a picture fully (a file that only has a valid header does not pass).
PictureInfo decodePicture(const std::string& path);
