/*
 * Turns a colour text into channel bytes by skipping an optional prefix and decoding two digits
 * per channel, in the order r, g, b, a.
 */
#include "globals/qz_color.h"

static int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 0;
}

QzColor QzColorString(const std::string& text)
{
    QzColor colour;
    size_t pos = 0;

    if (text.size() >= 1 && text[0] == '#')
        pos = 1;
    else if (text.size() >= 2 && text[0] == '0' && text[1] == 'x')
        pos = 2;

    uint8_t* channels[4] = {&colour.r, &colour.g, &colour.b, &colour.a};
    // "#ff80" sets r to 255 and g to 128, while b and a keep 255.
    for (int c = 0; c < 4 && pos + 2 <= text.size(); c++, pos += 2)
        *channels[c] = static_cast<uint8_t>(hexDigit(text[pos]) * 16 + hexDigit(text[pos + 1]));

    return colour;
}
