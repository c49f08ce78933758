/*
 * Offers the print and measure calls in three forms: text with a byte count, a C string and a
 * std::string. A marquee needs a MarqueeSpec, which says how it looks, and a MarqueeState, which
 * the caller keeps for as long as the text is shown. In every frame, print with SuperPrintMarquee
 * and call advance with the same spec.
 */
#pragma once
// Text printed and measured by the legacy font numbers (0 to 19), and the
// one-line scrolling marquee.

#include <cstdint>
#include <string>

#include "core/render_types.h"
#include "fontman/font_engine_base.h"

struct MarqueeSpec
{
    // Width of the visible window in pixels.
    uint16_t width = 0;
    //! pixels per 10 frames (0 counts as 1)
    uint8_t speed = 10;
    // Largest width of the fade at either edge, in pixels.
    uint8_t fade = 0;
    // Frames the text rests at each end of the scroll.
    uint8_t delay = 0;
    //! > 0 right, 0 centred, < 0 left, for a text that fits
    int8_t align = 0;
};

struct MarqueeState
{
    // Full text width in pixels; 0 makes the next print measure it.
    uint16_t width = 0;
    uint16_t time = 0;

    void reset_width(uint16_t w);
    // Moves the scroll on by one frame, and keeps it at the start while the text is narrower than
    // the window.
    void advance(const MarqueeSpec& spec);
    // Needs width to be at least spec.width.
    CropInfo crop_info(const MarqueeSpec& spec) const;
};

// SuperN counts bytes, not characters; 0 or less means an empty text.
int SuperTextPixLen(int SuperN, const char* SuperChars, int Font);
int SuperTextPixLen(const char* SuperChars, int Font);
int SuperTextPixLen(const std::string& SuperWords, int Font);

void SuperPrint(int SuperN, const char* SuperChars, int Font, float X, float Y, QzColor color = QzColor());
void SuperPrint(const char* SuperChars, int Font, float X, float Y, QzColor color = QzColor());
void SuperPrint(const std::string& SuperWords, int Font, float X, float Y, QzColor color = QzColor());

void SuperPrintCenter(int SuperN, const char* SuperChars, int Font, float X, float Y,
                      QzColor color = QzColor());
void SuperPrintCenter(const char* SuperChars, int Font, float X, float Y, QzColor color = QzColor());
void SuperPrintCenter(const std::string& SuperWords, int Font, float X, float Y, QzColor color = QzColor());

void SuperPrintRightAlign(int SuperN, const char* SuperChars, int Font, float X, float Y,
                          QzColor color = QzColor());
void SuperPrintRightAlign(const char* SuperChars, int Font, float X, float Y, QzColor color = QzColor());
void SuperPrintRightAlign(const std::string& SuperWords, int Font, float X, float Y,
                          QzColor color = QzColor());

void SuperPrintScreenCenter(int SuperN, const char* SuperChars, int Font, float Y, QzColor color = QzColor());
void SuperPrintScreenCenter(const char* SuperChars, int Font, float Y, QzColor color = QzColor());
void SuperPrintScreenCenter(const std::string& SuperWords, int Font, float Y, QzColor color = QzColor());

void SuperPrintMarquee(int SuperN, const char* SuperChars, int Font, float X, float Y, MarqueeSpec spec,
                       MarqueeState& state, QzColor color = QzColor());
void SuperPrintMarquee(const char* SuperChars, int Font, float X, float Y, MarqueeSpec spec,
                       MarqueeState& state, QzColor color = QzColor());
void SuperPrintMarquee(const std::string& SuperWords, int Font, float X, float Y, MarqueeSpec spec,
                       MarqueeState& state, QzColor color = QzColor());
