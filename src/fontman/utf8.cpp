/*
 * Decodes UTF-8 one character at a time; the counting, slicing and conversion helpers all advance
 * by the step utf8Char reports. That step is at least 1 while bytes remain, so their loops end,
 * and a malformed byte counts as one character. Offsets returned are bytes, while n, from and
 * count are characters.
 */
#include "fontman/utf8.h"

#include <cstring>

namespace FontManager
{

char32_t utf8Char(const char* p, size_t left, size_t* step)
{
    if (left == 0)
    {
        *step = 0;
        return 0;
    }

    const unsigned char c = static_cast<unsigned char>(p[0]);
    size_t n;
    char32_t v;
    char32_t min;
    if (c < 0x80)
    {
        *step = 1;
        return c;
    }
    else if (c >= 0xC2 && c <= 0xDF)
        n = 1, v = c & 0x1F, min = 0x80;
    else if (c >= 0xE0 && c <= 0xEF)
        n = 2, v = c & 0x0F, min = 0x800;
    else if (c >= 0xF0 && c <= 0xF4)
        n = 3, v = c & 0x07, min = 0x10000;
    else
    {
        *step = 1;
        return c_replacementChar;
    }

    // n counts the continuation bytes, so n + 1 bytes must be readable: E2 82 with left 2 has n =
    // 2 and is refused before p[2] is touched.
    if (n >= left)
    {
        *step = 1;
        return c_replacementChar;
    }

    for (size_t i = 1; i <= n; i++)
    {
        const unsigned char t = static_cast<unsigned char>(p[i]);
        if ((t & 0xC0) != 0x80)
        {
            *step = 1;
            return c_replacementChar;
        }
        // Each pass appends six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        v = (v << 6) | (t & 0x3F);
    }

    // The lower bound refuses overlong forms: E0 80 80 decodes to 0, below 0x800. F4 90 80 80
    // gives 0x110000 and fails the upper bound.
    if (v < min || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF))
    {
        *step = 1;
        return c_replacementChar;
    }

    *step = n + 1;
    return v;
}

size_t utf8CharLen(const char* p, size_t left)
{
    size_t step = 0;
    utf8Char(p, left, &step);
    return step;
}

char32_t get_utf8_char(const char* p)
{
    size_t step = 0;
    return utf8Char(p, std::strlen(p), &step);
}

size_t utf8_strlen(const char* s, size_t len)
{
    size_t count = 0;
    for (size_t i = 0; i < len; count++)
        i += utf8CharLen(s + i, len - i);
    return count;
}

size_t utf8_strlen(const std::string& s)
{
    return utf8_strlen(s.data(), s.size());
}

size_t utf8_substrlen(const std::string& s, size_t n)
{
    size_t i = 0;
    for (size_t k = 0; k < n && i < s.size(); k++)
        i += utf8CharLen(s.data() + i, s.size() - i);
    return i;
}

std::string utf8_substr(const std::string& s, size_t from, size_t count)
{
    const size_t a = utf8_substrlen(s, from);
    const size_t b = utf8_substrlen(s, from + count);
    return s.substr(a, b - a);
}

std::u32string std_to_utf32(const std::string& s)
{
    std::u32string out;
    for (size_t i = 0; i < s.size();)
    {
        size_t step = 0;
        const char32_t c = utf8Char(s.data() + i, s.size() - i, &step);
        // A zero character ends the conversion, so anything after an embedded NUL is dropped,
        // although utf8_strlen counts past it.
        if (c == 0)
            break;
        out.push_back(c);
        i += step;
    }
    return out;
}

} // namespace FontManager
