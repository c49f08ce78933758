// Shared string, path, number and encoding helpers.

#include "ff_utils.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>

#include "ff_platform.h"
#include "qelx/qelx_values.h"

// ---- UTF-8 to UTF-32 ----

namespace
{

// Trailing bytes that follow a lead byte.
const unsigned char s_trailingBytesForUTF8[256] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5};

// Values to subtract after accumulating a sequence of 1 to 6 bytes.
const uint32_t s_offsetsFromUTF8[6] = {0x00000000UL, 0x00003080UL, 0x000E2080UL,
                                       0x03C82080UL, 0xFA082080UL, 0x82082080UL};

const uint32_t s_replacementChar = 0x0000FFFDUL;
// The range from here to s_surLowEnd covers both halves of UTF-16 surrogate pairs, which are no
// characters of their own.
const uint32_t s_surHighStart = 0xD800;
const uint32_t s_surLowEnd = 0xDFFF;

// Tells whether the sequence of `length` bytes at source may be decoded. It walks from the last
// byte back to the lead byte through the fall-through cases. All `length` bytes must be readable;
// lengths of 5 and 6 are refused.
bool s_isLegalUTF8(const unsigned char* source, int length)
{
    unsigned char a;
    const unsigned char* srcptr = source + length;
    switch (length)
    {
    default:
        return false;
    case 4:
        if ((a = (*--srcptr)) < 0x80 || a > 0xBF)
            return false;
        /* fall through */
    case 3:
        if ((a = (*--srcptr)) < 0x80 || a > 0xBF)
            return false;
        /* fall through */
    case 2:
        if ((a = (*--srcptr)) > 0xBF)
            return false;
        switch (*source)
        {
        // A second byte below 0xA0 would spell a value that fits in two bytes: E0 9F BF is 0x7FF.
        case 0xE0:
            if (a < 0xA0)
                return false;
            break;
        // Above 0x9F the sequence would be a surrogate: ED A0 80 is 0xD800.
        case 0xED:
            if (a > 0x9F)
                return false;
            break;
        // Below 0x90 the value would fit in three bytes: F0 8F BF BF is 0xFFFF.
        case 0xF0:
            if (a < 0x90)
                return false;
            break;
        // Above 0x8F the value passes the last code point: F4 90 80 80 is 0x110000.
        case 0xF4:
            if (a > 0x8F)
                return false;
            break;
        default:
            if (a < 0x80)
                return false;
        }
        /* fall through */
    case 1:
        // 0x80 to 0xBF are trailing bytes and cannot lead; 0xC0 and 0xC1 could only lead two-byte
        // spellings of ASCII.
        if (*source >= 0x80 && *source < 0xC2)
            return false;
    }
    if (*source > 0xF4)
        return false;
    return true;
}

} // namespace

// Converts until the source is used up or a problem stops it, then moves both of the caller's
// pointers to where it stopped. On a cut sequence, an illegal one or a full target, the source
// pointer is left at the first byte of that sequence, so the caller can resume there with more
// data or room. Empty input gives QelFF_conversionOK.
int QelFF_ConvertUTF8toUTF32(const unsigned char** sourceStart, const unsigned char* sourceEnd,
                             uint32_t** targetStart, uint32_t* targetEnd, int flags)
{
    int result = QelFF_conversionOK;
    const unsigned char* source = *sourceStart;
    uint32_t* target = *targetStart;
    while (source < sourceEnd)
    {
        uint32_t ch = 0;
        const int extraBytesToRead = s_trailingBytesForUTF8[*source];
        // Must come before the legality test, which reads the whole sequence and would otherwise
        // run past sourceEnd.
        if (extraBytesToRead >= sourceEnd - source)
        {
            result = QelFF_sourceExhausted;
            break;
        }
        if (!s_isLegalUTF8(source, extraBytesToRead + 1))
        {
            result = QelFF_sourceIllegal;
            break;
        }
        switch (extraBytesToRead)
        {
        case 5:
            ch += *source++;
            ch <<= 6;
            /* fall through */
        case 4:
            ch += *source++;
            ch <<= 6;
            /* fall through */
        case 3:
            ch += *source++;
            ch <<= 6;
            /* fall through */
        case 2:
            ch += *source++;
            ch <<= 6;
            /* fall through */
        case 1:
            ch += *source++;
            ch <<= 6;
            /* fall through */
        case 0:
            ch += *source++;
        }
        // The bytes were added up with their UTF-8 marker bits, and one subtraction removes them
        // all. For C3 A9: 0xC3 shifted by 6 is 0x30C0, plus 0xA9 is 0x3169, minus 0x3080 is 0xE9.
        ch -= s_offsetsFromUTF8[extraBytesToRead];

        // Tested only when a character is ready to be stored, so a target that fits exactly still
        // ends with QelFF_conversionOK.
        if (target >= targetEnd)
        {
            source -= (extraBytesToRead + 1);
            result = QelFF_targetExhausted;
            break;
        }
        if (ch <= 0x10FFFF)
        {
            if (ch >= s_surHighStart && ch <= s_surLowEnd)
            {
                if (flags == QelFF_strictConversion)
                {
                    source -= (extraBytesToRead + 1);
                    result = QelFF_sourceIllegal;
                    break;
                }
                *target++ = s_replacementChar;
            }
            else
                *target++ = ch;
        }
        else
        {
            result = QelFF_sourceIllegal;
            *target++ = s_replacementChar;
        }
    }
    *sourceStart = source;
    *targetStart = target;
    return result;
}

namespace Qel_FileFormats_misc
{

// ---- base64 ----

static const std::string s_base64_chars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

static inline bool s_isBase64(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

// Expects a character that passed s_isBase64: anything not matched above, not just '/', comes out
// as 63.
static inline unsigned char s_base64Value(unsigned char c)
{
    if (c >= 'A' && c <= 'Z')
        return static_cast<unsigned char>(c - 'A');
    if (c >= 'a' && c <= 'z')
        return static_cast<unsigned char>(c - 'a' + 26);
    if (c >= '0' && c <= '9')
        return static_cast<unsigned char>(c - '0' + 52);
    return c == '+' ? 62 : 63;
}

// Three bytes form 24 bits, written as four digits of 6 bits. One byte left over gives two digits
// and two bytes give three, filled up with '=' unless no_padding is set. The single byte 'M'
// (0x4D) gives the values 19 and 16, so "TQ==". With len 0 the pointer is never read.
std::string base64_encode(const unsigned char* bytes, size_t len, bool no_padding)
{
    std::string out;
    // The exact padded length: 4 bytes need (4 + 2) / 3 * 4 = 8 characters.
    out.reserve((len + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= len; i += 3)
    {
        uint32_t v = (uint32_t(bytes[i]) << 16) | (uint32_t(bytes[i + 1]) << 8) | bytes[i + 2];
        out.push_back(s_base64_chars[(v >> 18) & 63]);
        out.push_back(s_base64_chars[(v >> 12) & 63]);
        out.push_back(s_base64_chars[(v >> 6) & 63]);
        out.push_back(s_base64_chars[v & 63]);
    }
    const size_t rest = len - i;
    if (rest > 0)
    {
        uint32_t v = uint32_t(bytes[i]) << 16;
        if (rest == 2)
            v |= uint32_t(bytes[i + 1]) << 8;
        out.push_back(s_base64_chars[(v >> 18) & 63]);
        out.push_back(s_base64_chars[(v >> 12) & 63]);
        if (rest == 2)
            out.push_back(s_base64_chars[(v >> 6) & 63]);
        if (!no_padding)
            out.append(rest == 1 ? "==" : "=");
    }
    return out;
}

std::string base64_encode(const std::string& source, bool no_padding)
{
    return base64_encode(reinterpret_cast<const unsigned char*>(source.data()), source.size(), no_padding);
}

// Decoding ends without an error at the first character outside the alphabet, so a space or line
// break cuts the result there. Padding is not required. Because of the dropped NUL, data that ends
// in a zero byte comes back one byte shorter than it was encoded.
std::string base64_decode(const std::string& text)
{
    std::string out;
    unsigned char quad[4];
    int n = 0;
    for (unsigned char c : text)
    {
        if (c == '=' || !s_isBase64(c))
            break;
        quad[n++] = s_base64Value(c);
        if (n == 4)
        {
            out.push_back(static_cast<char>((quad[0] << 2) | (quad[1] >> 4)));
            out.push_back(static_cast<char>(((quad[1] & 0x0F) << 4) | (quad[2] >> 2)));
            out.push_back(static_cast<char>(((quad[2] & 0x03) << 6) | quad[3]));
            n = 0;
        }
    }
    // Two digits left over hold one full byte and three hold two: "TQ" is 19 and 16, and 19 * 4 +
    // 1 = 77, which is 'M'. A single digit has only 6 bits and is dropped.
    if (n >= 2)
        out.push_back(static_cast<char>((quad[0] << 2) | (quad[1] >> 4)));
    if (n >= 3)
        out.push_back(static_cast<char>(((quad[1] & 0x0F) << 4) | (quad[2] >> 2)));
    // kept: one trailing NUL byte is dropped (the sibling fork's writer encodes its terminator)
    if (!out.empty() && out.back() == '\0')
        out.pop_back();
    return out;
}

std::string base64_decodeA(std::string& text)
{
    return base64_decode(text);
}

// ---- percent coding ----

#define H_ 255
// The value of a hex digit in either case; 255 lies outside 0 to 15 and so marks a byte that is no
// digit.
const unsigned char HEX2DEC[256] = {
    H_, H_, H_, H_, H_, H_, H_, H_, H_, H_, H_, H_, H_, H_, H_, H_, // 0x00
    H_, H_, H_, H_, H_, H_, H_, H_, H_, H_, H_, H_, H_, H_, H_, H_, // 0x10
    H_, H_, H_, H_, H_, H_, H_, H_, H_, H_, H_, H_, H_, H_, H_, H_, // 0x20
    0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  H_, H_, H_, H_, H_, H_, // 0x30
    H_, 10, 11, 12, 13, 14, 15, H_, H_, H_, H_, H_, H_, H_, H_, H_, // 0x40
    H_, H_, H_, H_, H_, H_, H_, H_, H_, H_, H_, H_, H_, H_, H_, H_, // 0x50
    H_, 10, 11, 12, 13, 14, 15, H_, H_, H_, H_, H_, H_, H_, H_, H_, // 0x60
    H_, H_, H_, H_, H_, H_, H_, H_, H_, H_, H_, H_, H_, H_, H_, H_, // 0x70
    H_, H_, H_, H_, H_, H_, H_, H_, H_, H_, H_, H_, H_, H_, H_, H_, // 0x80
    H_, H_, H_, H_, H_, H_, H_, H_, H_, H_, H_, H_, H_, H_, H_, H_, // 0x90
    H_, H_, H_, H_, H_, H_, H_, H_, H_, H_, H_, H_, H_, H_, H_, H_, // 0xA0
    H_, H_, H_, H_, H_, H_, H_, H_, H_, H_, H_, H_, H_, H_, H_, H_, // 0xB0
    H_, H_, H_, H_, H_, H_, H_, H_, H_, H_, H_, H_, H_, H_, H_, H_, // 0xC0
    H_, H_, H_, H_, H_, H_, H_, H_, H_, H_, H_, H_, H_, H_, H_, H_, // 0xD0
    H_, H_, H_, H_, H_, H_, H_, H_, H_, H_, H_, H_, H_, H_, H_, H_, // 0xE0
    H_, H_, H_, H_, H_, H_, H_, H_, H_, H_, H_, H_, H_, H_, H_, H_, // 0xF0
};
#undef H_

// Encodes every byte, letters and digits included, so the result is exactly three times as long:
// "A/" becomes "%41%2F".
std::string url_encode(const std::string& text)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (unsigned char c : text)
    {
        out.push_back('%');
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 0x0F]);
    }
    return out;
}

// Each escape is decoded once and the result is not looked at again: "%2541" gives "%41". A '+'
// stays a '+'.
std::string url_decode(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n)
    {
        // Both digits must lie inside the text, so a cut escape such as "%4" at the end is copied
        // as it is.
        if (text[i] == '%' && i + 2 < n)
        {
            // The cast to unsigned char is needed where char is signed: a byte from 0x80 up would
            // give a negative index.
            unsigned char hi = HEX2DEC[static_cast<unsigned char>(text[i + 1])];
            unsigned char lo = HEX2DEC[static_cast<unsigned char>(text[i + 2])];
            if (hi != 255 && lo != 255)
            {
                out.push_back(static_cast<char>((hi << 4) | lo));
                i += 3;
                continue;
            }
        }
        // After a broken escape only the '%' is copied, so what follows is still examined: "%%41"
        // gives "%A".
        out.push_back(text[i++]);
    }
    return out;
}

// ---- strings ----

void split(std::vector<std::string>& out, const std::string& text, const std::string& separator)
{
    // Clearing comes first, so neither text nor separator may be an element of `out`.
    out.clear();
    // An empty separator would be found at every position without moving on, and the loop below
    // would never end.
    if (separator.empty())
    {
        out.push_back(text);
        return;
    }
    size_t begin = 0;
    for (;;)
    {
        size_t at = text.find(separator, begin);
        if (at == std::string::npos)
        {
            // The piece after the last separator is always added, even when empty. There is thus
            // at least one piece, and ",a,,b" split at "," gives "", "a", "" and "b".
            out.push_back(text.substr(begin));
            return;
        }
        out.push_back(text.substr(begin, at - begin));
        begin = at + separator.size();
    }
}

void replaceAll(std::string& text, const std::string& from, const std::string& to)
{
    if (from.empty())
        return;
    size_t pos = 0;
    while ((pos = text.find(from, pos)) != std::string::npos)
    {
        text.replace(pos, from.size(), to);
        // Stepping over the inserted text keeps it from being searched, so the loop ends even when
        // `to` contains `from`. "aaa" with "aa" replaced by "a" gives "aa", not "a".
        pos += to.size();
    }
}

// Removes the first occurrence only; text without it stays as it is.
void RemoveSub(std::string& text, const std::string& sub)
{
    size_t pos = text.find(sub);
    if (pos != std::string::npos)
        text.erase(pos, sub.size());
}

// ---- paths ----

FileInfo::FileInfo(const std::string& path)
{
    setFile(path);
}

void FileInfo::setFile(const std::string& path)
{
    // Backslashes are turned into slashes first so that a path written with
    // either separator is resolved the same way.
    m_filePath = path;
    replaceAll(m_filePath, "\\", "/");
    // Done after the slashes are unified, because absolutePath splits at '/' only. For an existing
    // file realpath also follows symbolic links, so the stored name can be that of the link's
    // target.
    m_filePath = absolutePath(m_filePath);
    rebuildData();
}

// Derives the four parts from m_filePath and must run after each change to it. "/d/my.level.lvl"
// gives the folder "/d", the name "my.level.lvl", the base name "my.level" and the suffix "lvl".
void FileInfo::rebuildData()
{

    size_t slash = m_filePath.find_last_of('/');
    if (slash == std::string::npos)
    {
        m_dirPath.clear();
        m_fileName = m_filePath;
    }
    else
    {
        // The folder has no closing slash, so for a file directly in the root it is empty.
        m_dirPath = m_filePath.substr(0, slash);
        m_fileName = m_filePath.substr(slash + 1);
    }

    size_t dot = m_fileName.find_last_of('.');
    // A name whose only dot comes first, such as ".cfg", is all base name and has no suffix.
    if (dot == std::string::npos || dot == 0)
    {
        m_baseName = m_fileName;
        m_suffix.clear();
    }
    else
    {
        m_baseName = m_fileName.substr(0, dot);
        m_suffix = m_fileName.substr(dot + 1);
    }
}

} // namespace Qel_FileFormats_misc

void Qel_SPLITSTRING(std::vector<std::string>& out, const std::string& text, const std::string& separator)
{
    Qel_FileFormats_misc::split(out, text, separator);
}

// Compares bytes, so case matters. An empty prefix fits every text.
bool Qel_StartsWith(const std::string& text, const std::string& prefix)
{
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

// Compares after cutting, not rounding, to `digits` decimals. With 2 digits 1.231 and 1.239 both
// become 123 and are equal, while 1.999 and 2.001 become 199 and 200 and are not. Both scaled
// values must fit in a long long, or the conversion is undefined.
bool Qel_floatEqual(double a, double b, double digits)
{
    const double s = std::pow(10.0, digits);
    return static_cast<long long>(a * s) == static_cast<long long>(b * s);
}

std::string QelFF_numToText(long long value)
{
    // Enough for a 64-bit value: the longest, -9223372036854775808, takes 20 characters and the
    // closing NUL.
    char buf[32];
    std::snprintf(buf, sizeof(buf), "%lld", value);
    return buf;
}

std::string QelFF_numToText(unsigned long long value)
{
    char buf[32];
    std::snprintf(buf, sizeof(buf), "%llu", value);
    return buf;
}

std::string QelFF_numToText(double value)
{
    // The extended format's own real writer, so no "inf" or "nan" is ever written.
    std::string out;
    Ulq_Value<double>::save(out, value);
    return out;
}
