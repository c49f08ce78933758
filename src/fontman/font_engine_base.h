#pragma once
// The interface of the three font engines, and the clipping of one line.

#include <cstddef>
#include <cstdint>
#include <string>

#include "Graphics/graphics_funcs.h"
#include "core/render_types.h"

//! Horizontal clipping of a printed line, with fading edges.
struct CropInfo
{
    uint16_t width = 0;
    //! the line starts at x = -offset relative to the print position
    uint16_t offset = 0;
    uint8_t fade_left = 0;
    uint8_t fade_right = 0;
    bool square_alpha = false;
    //! set by an engine when a letter did not fit into `width`
    bool overflow = false;

    /*!
     * The alpha of a letter from `left` to `right` (pen positions) for a
     * colour alpha A; false when it does not fit (overflow: stop printing).
     */
    bool letter_alpha(uint8_t& out, uint8_t A, int left, int right);
};

/*!
 * kept: the old tab rule moves the pen to (p mod m) + 2p. Repeated tabs double
 * the pen, so it is held to a range where no sum overflows.
 */
inline int fontTabPen(int p, unsigned m)
{
    const long long r = static_cast<long long>(static_cast<unsigned>(p) % (m ? m : 1u)) + 2ll * p;
    constexpr long long lim = 1ll << 28;
    return static_cast<int>(r > lim ? lim : (r < -lim ? -lim : r));
}

class BaseFontEngine
{
public:
    enum FontType
    {
        FONT_RASTER = 0,
        FONT_TTF = 1,
        FONT_LEGACY = 2,
    };

    virtual ~BaseFontEngine() = default;

    //! Advance width and line height of the character at `utf8char` (`left` bytes readable).
    virtual Qel_Size glyphSize(const char* utf8char, size_t left, uint32_t charNum,
                               uint32_t fontSize = 14) = 0;
    //! Draws `len` bytes of text; gives the widest line and the total height.
    virtual Qel_Size printText(const char* text, size_t len, int32_t x, int32_t y, QzColor color = QzColor(),
                               uint32_t fontSize = 14, CropInfo* crop = nullptr) = 0;
    virtual bool isLoaded() const = 0;
    virtual std::string getFontName() const = 0;
    virtual FontType getFontType() const = 0;

    //! Printing with alpha 0: every engine skips letters whose alpha is 0.
    Qel_Size textSize(const char* text, size_t len, uint32_t fontSize = 14)
    {
        return printText(text, len, 0, 0, QzColor(255, 255, 255, 0), fontSize, nullptr);
    }
};
