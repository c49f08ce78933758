#include "core/opengl/gl_planes.h"

namespace
{
struct PlaneTable
{
    int16_t start[256];
    int16_t last[256];

    PlaneTable()
    {
        for (int p = 0; p < 256; p++)
        {
            const int b = (p % 8 == 0) ? p * 256 : (((p | 7) * 256) | ((p * 32) % 256));
            start[p] = static_cast<int16_t>(b + 128 - 32768);
        }

        // Planes 252 to 255 would start past the top of the 16-bit range and
        // wrap under everything. They take the top of plane 251's slice
        // instead: 251 keeps 16 values, each of them 4.
        for (int p = 252; p < 256; p++)
            start[p] = static_cast<int16_t>(32752 + 4 * (p - 252));

        for (int p = 0; p < 255; p++)
            last[p] = static_cast<int16_t>(start[p + 1] - 1);
        last[255] = INT16_MAX;
    }
};

const PlaneTable& table()
{
    static const PlaneTable s_table;
    return s_table;
}
} // namespace

int16_t RenderPlanes_t::startDepth(uint8_t plane)
{
    return table().start[plane];
}

int16_t RenderPlanes_t::lastDepth(uint8_t plane)
{
    return table().last[plane];
}

void RenderPlanes_t::reset()
{
    plane = 0;
    for (int p = 0; p < 256; p++)
        next_depth[p] = table().start[p];
}

int16_t RenderPlanes_t::next()
{
    const int16_t d = next_depth[plane];
    if (d < table().last[plane])
        next_depth[plane] = static_cast<int16_t>(d + 1);
    return d;
}
