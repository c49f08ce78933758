#pragma once
// Shared helpers of the pack tests: where the pack is and how to read a picture's size.

#include "globals/setup_vars.h"

#include <cstdint>
#include <string>
#include <vector>

inline std::string packPath(const std::string& relative)
{
    return std::string(VELTRANE_PACK_DIR) + "/" + relative;
}

// One picture of a numbered kind: graphics/<folder>/<stem>-<i>.png.
inline std::string packSheet(const std::string& folder, const std::string& stem, int i)
{
    return packPath("graphics/" + folder + "/" + stem + "-" + std::to_string(i) + ".png");
}

struct PictureInfo
{
    bool ok = false;
    int width = 0;
    int height = 0;
};

// Decodes a picture fully (a file that only has a valid header does not pass).
PictureInfo decodePicture(const std::string& path);

// A decoded picture's pixels, RGBA, rows from the top.
struct PicturePixels
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    uint8_t alpha(int x, int y) const { return rgba[(size_t(y) * size_t(width) + size_t(x)) * 4 + 3]; }
    // opaque pixels of the rectangle (x, y, w, h)
    int opaque(int x, int y, int w, int h) const;
    // the rectangle's pixels, for comparing parts of pictures
    std::vector<uint8_t> part(int x, int y, int w, int h) const;
};
PicturePixels readPixels(const std::string& path);

// Answers the per-type set-up with the sizes of the pack's own pictures, as
// the graphics loader does once they are registered.
class PackSizes : public TypePictureSizes
{
public:
    bool pictureSize(Kind kind, int type, int& w, int& h) override;
};
