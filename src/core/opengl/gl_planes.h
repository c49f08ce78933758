#pragma once
// Draw planes as depth values. Every plane owns a range of 16-bit depths; a
// draw takes the next value of its plane, so the depth test keeps later
// planes (and later draws on one plane) in front.

#include <cstdint>

struct RenderPlanes_t
{
    //! First depth of a plane: planes 8g own 1824 values, the seven between
    //! them 32 each; the last four share the top of plane 251's range.
    static int16_t startDepth(uint8_t plane);
    //! Last depth a plane may give out (the next plane's start, less one).
    static int16_t lastDepth(uint8_t plane);

    uint8_t plane = 0;
    int16_t next_depth[256];

    RenderPlanes_t() { reset(); }

    //! Current plane 0, every plane back to its first depth.
    void reset();
    void set_plane(uint8_t p) { plane = p; }

    //! The current plane's next depth. A plane that has used up its range
    //! keeps giving its last value: above everything drawn on it before and
    //! still below the next plane.
    int16_t next();
};
