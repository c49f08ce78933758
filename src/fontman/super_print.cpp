/*
 * Prints and measures text by font number, turning the number into a font id and size and passing
 * both to FontManager. The overloads for C strings and std::string work out a byte length and end
 * in the one that takes it; the aligned ones measure first and then shift X. For the marquee, the
 * caller's MarqueeState keeps the width and scroll time between frames. SuperPrintMarquee reads
 * the time but does not move it on, so advance has to be called once a frame.
 */
#include "fontman/super_print.h"

#include <algorithm>
#include <cstring>

#include "Logger/log_run.h"
#include "Logger/logger.h"
#include "core/render.h"
#include "fontman/font_manager.h"
#include "fontman/utf8.h"

namespace
{

struct Resolved
{
    int id;
    int size;
    bool outline;
    int font;
};

//! Font 5 without a font of its own prints as font 4 with a black outline.
Resolved resolve(int font)
{
    Resolved r{FontManager::fontIdFromRuvoFont(font), FontManager::fontSizeFromRuvoFont(font), false, font};
    // The replacement number is stored as well, so a warning names font 4 when that one is missing
    // too. A negative id means no font was found, and callers must stop on it.
    if (r.id < 0 && font == 5)
    {
        r.id = FontManager::fontIdFromRuvoFont(4);
        r.size = FontManager::fontSizeFromRuvoFont(4);
        r.outline = true;
        r.font = 4;
    }
    return r;
}

size_t textLen(int n)
{
    // A negative length becomes 0 here; cast straight to size_t it would turn into a huge count.
    return n > 0 ? static_cast<size_t>(n) : 0;
}

uint8_t speedOf(const MarqueeSpec& spec)
{
    return spec.speed ? spec.speed : 1;
}

} // namespace

int SuperTextPixLen(int SuperN, const char* SuperChars, int Font)
{
    const Resolved r = resolve(Font);
    if (r.id < 0)
    {
        pLogRunWarning("SuperTextPixLen: Invalid font %d is specified", r.font);
        // Without a font the width is a guess of 18 pixels a character, counted by UTF-8 character
        // and not by byte: five characters give 90. A null text gives 0.
        int chars = 0;
        const size_t len = textLen(SuperN);
        for (size_t i = 0; SuperChars && i < len; chars++)
            i += FontManager::utf8CharLen(SuperChars + i, len - i);
        return chars * 18;
    }
    return FontManager::textSize(SuperChars, textLen(SuperN), r.id, static_cast<uint32_t>(r.size)).w;
}

int SuperTextPixLen(const char* SuperChars, int Font)
{
    return SuperTextPixLen(static_cast<int>(SuperChars ? std::strlen(SuperChars) : 0), SuperChars, Font);
}

int SuperTextPixLen(const std::string& SuperWords, int Font)
{
    return SuperTextPixLen(static_cast<int>(SuperWords.size()), SuperWords.c_str(), Font);
}

void SuperPrint(int SuperN, const char* SuperChars, int Font, float X, float Y, QzColor color)
{
    const Resolved r = resolve(Font);
    if (r.id < 0)
    {
        pLogRunWarning("SuperPrint: Invalid font %d is specified", r.font);
        return;
    }
    FontManager::printText(SuperChars, textLen(SuperN), static_cast<int>(X), static_cast<int>(Y), r.id, color,
                           static_cast<uint32_t>(r.size), r.outline, QzColor(0, 0, 0, 255), nullptr);
}

void SuperPrint(const char* SuperChars, int Font, float X, float Y, QzColor color)
{
    SuperPrint(static_cast<int>(SuperChars ? std::strlen(SuperChars) : 0), SuperChars, Font, X, Y, color);
}

void SuperPrint(const std::string& SuperWords, int Font, float X, float Y, QzColor color)
{
    SuperPrint(static_cast<int>(SuperWords.size()), SuperWords.c_str(), Font, X, Y, color);
}

void SuperPrintCenter(int SuperN, const char* SuperChars, int Font, float X, float Y, QzColor color)
{
    // w / 2 is a whole number: a text 75 wide centred on 100 starts at 100 - 37 = 63.
    const int w = SuperTextPixLen(SuperN, SuperChars, Font);
    SuperPrint(SuperN, SuperChars, Font, X - static_cast<float>(w / 2), Y, color);
}

void SuperPrintCenter(const char* SuperChars, int Font, float X, float Y, QzColor color)
{
    SuperPrintCenter(static_cast<int>(SuperChars ? std::strlen(SuperChars) : 0), SuperChars, Font, X, Y,
                     color);
}

void SuperPrintCenter(const std::string& SuperWords, int Font, float X, float Y, QzColor color)
{
    SuperPrintCenter(static_cast<int>(SuperWords.size()), SuperWords.c_str(), Font, X, Y, color);
}

void SuperPrintRightAlign(int SuperN, const char* SuperChars, int Font, float X, float Y, QzColor color)
{
    const int w = SuperTextPixLen(SuperN, SuperChars, Font);
    SuperPrint(SuperN, SuperChars, Font, X - static_cast<float>(w), Y, color);
}

void SuperPrintRightAlign(const char* SuperChars, int Font, float X, float Y, QzColor color)
{
    SuperPrintRightAlign(static_cast<int>(SuperChars ? std::strlen(SuperChars) : 0), SuperChars, Font, X, Y,
                         color);
}

void SuperPrintRightAlign(const std::string& SuperWords, int Font, float X, float Y, QzColor color)
{
    SuperPrintRightAlign(static_cast<int>(SuperWords.size()), SuperWords.c_str(), Font, X, Y, color);
}

void SuperPrintScreenCenter(int SuperN, const char* SuperChars, int Font, float Y, QzColor color)
{
    const int w = SuperTextPixLen(SuperN, SuperChars, Font);
    SuperPrint(SuperN, SuperChars, Font, static_cast<float>(XRender::TargetW / 2 - w / 2), Y, color);
}

void SuperPrintScreenCenter(const char* SuperChars, int Font, float Y, QzColor color)
{
    SuperPrintScreenCenter(static_cast<int>(SuperChars ? std::strlen(SuperChars) : 0), SuperChars, Font, Y,
                           color);
}

void SuperPrintScreenCenter(const std::string& SuperWords, int Font, float Y, QzColor color)
{
    SuperPrintScreenCenter(static_cast<int>(SuperWords.size()), SuperWords.c_str(), Font, Y, color);
}

void MarqueeState::reset_width(uint16_t w)
{
    // The same width again leaves the time alone, so a repeated call does not restart the scroll.
    if (w != width)
    {
        width = w;
        time = 0;
    }
}

void MarqueeState::advance(const MarqueeSpec& spec)
{
    if (width < spec.width)
    {
        time = 0;
        return;
    }
    time++;
    // One round is the scroll plus a pause at both ends. A text of 300 in a window of 200 at speed
    // 10 with delay 60 takes 100 * 10 / 10 + 120 = 220 frames, after which the time starts again
    // from 0.
    const uint16_t L = static_cast<uint16_t>((width - spec.width) * 10 / speedOf(spec) + 2 * spec.delay);
    if (time >= L)
        time = 0;
}

CropInfo MarqueeState::crop_info(const MarqueeSpec& spec) const
{
    // width must be at least spec.width, or the unsigned result wraps to a large number;
    // SuperPrintMarquee shrinks its spec before it calls this.
    const uint16_t D = static_cast<uint16_t>(width - spec.width);
    uint16_t s = 0;
    uint8_t fadeLeft = 0;
    if (time >= spec.delay)
    {
        // For a text of 300 in 200 at speed 10 with delay 60, time 110 gives 10 * 50 / 10 = 50.
        // The cap at D holds the text at its end for the second pause.
        s = static_cast<uint16_t>(std::min<int>(D, speedOf(spec) * (time - spec.delay) / 10));
        // The left fade grows with the offset and the right one shrinks with what is left to
        // scroll, so neither end of the text is faded while it rests there.
        fadeLeft = static_cast<uint8_t>(std::min<int>(s, spec.fade));
    }
    CropInfo c;
    c.width = spec.width;
    c.offset = s;
    c.fade_left = fadeLeft;
    c.fade_right = static_cast<uint8_t>(std::min<int>(D - s, spec.fade));
    return c;
}

void SuperPrintMarquee(int SuperN, const char* SuperChars, int Font, float X, float Y, MarqueeSpec spec,
                       MarqueeState& state, QzColor color)
{
    const Resolved r = resolve(Font);
    if (r.id < 0)
    {
        pLogRunWarning("SuperPrint: Invalid font %d is specified", r.font);
        return;
    }

    // Width 0 means not measured yet. The clamp fits the result into the state's 16 bits.
    if (state.width == 0)
        state.reset_width(
            static_cast<uint16_t>(std::max(0, std::min(SuperTextPixLen(SuperN, SuperChars, Font), 65535))));

    if (state.width < spec.width)
    {
        // spec is a copy, so shrinking it does not touch the caller's. A text of 150 in 200 moves
        // right by 50, or by 25 when centred.
        const int d = spec.width - state.width;
        spec.width = state.width;
        if (spec.align > 0)
            X += static_cast<float>(d);
        else if (spec.align == 0)
            X += static_cast<float>(d / 2);
    }

    CropInfo crop = state.crop_info(spec);
    FontManager::printText(SuperChars, textLen(SuperN), static_cast<int>(X), static_cast<int>(Y), r.id, color,
                           static_cast<uint32_t>(r.size), r.outline, QzColor(0, 0, 0, 255), &crop);

    // the engines report whether the text still overflows as the stored width says
    if ((crop.offset < state.width - spec.width) != crop.overflow)
    {
        // With width 300, window 200 and offset 40 the text should still run past the window; a
        // different report means the stored width no longer fits the text. The new width is used
        // from the next call on, and the scroll restarts if it differs.
        const int w = std::max(0, std::min(SuperTextPixLen(SuperN, SuperChars, Font), 65535));
        state.reset_width(static_cast<uint16_t>(w));
        pLogRunDebug("Text width changed, resetting to %d", w);
    }
}

void SuperPrintMarquee(const char* SuperChars, int Font, float X, float Y, MarqueeSpec spec,
                       MarqueeState& state, QzColor color)
{
    SuperPrintMarquee(static_cast<int>(SuperChars ? std::strlen(SuperChars) : 0), SuperChars, Font, X, Y,
                      spec, state, color);
}

void SuperPrintMarquee(const std::string& SuperWords, int Font, float X, float Y, MarqueeSpec spec,
                       MarqueeState& state, QzColor color)
{
    SuperPrintMarquee(static_cast<int>(SuperWords.size()), SuperWords.c_str(), Font, X, Y, spec, state,
                      color);
}
