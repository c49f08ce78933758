/*
 * Reads numbers and booleans from text, narrows floating-point values, and converts between UTF-8,
 * UTF-16LE and wide strings. An integer is first parsed into a sign and a 64-bit magnitude and
 * only then fitted to the width asked for, so one parser serves the signed, unsigned and decimal
 * rules. The UTF conversions go through single code points: one side decodes and replaces what is
 * malformed, the other encodes without checking again. No function keeps state between calls.
 */
#include "IniProcessing/ini_convert.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>

namespace IniConvert
{

namespace
{

// Sign and magnitude stay apart because the signed and unsigned rules treat a '-' differently.
// Once overflow is set, magnitude holds just the last value that fitted, so callers have to test
// overflow first.
struct ParsedInteger_t
{
    bool negative = false;
    bool overflow = false;
    uint64_t magnitude = 0;
};

// isspace() under the "C" locale, without depending on the current locale.
bool isCSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// 99 is above every base in use, so any character that is no digit, including the closing NUL,
// ends the digit loop.
int digitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 10;
    return 99;
}

// Null, empty text and text without a leading number all give zero; the caller cannot tell them
// from a real "0".
ParsedInteger_t parseInteger(const char* s, bool allowPrefixes)
{
    ParsedInteger_t r;
    if (!s)
        return r;

    while (isCSpace(*s))
        ++s;

    if (*s == '+' || *s == '-')
    {
        r.negative = (*s == '-');
        ++s;
    }

    uint64_t base = 10;
    // With prefixes allowed, "0x1F" gives 31 and "010" gives 8. "08" gives 0, because 8 is no
    // octal digit and stops the loop.
    if (allowPrefixes && s[0] == '0')
    {
        // "0x" counts as a prefix only when a hexadecimal digit follows;
        // otherwise the '0' alone is the number, as with strtol.
        if ((s[1] == 'x' || s[1] == 'X') && digitValue(s[2]) < 16)
        {
            base = 16;
            s += 2;
        }
        else
            base = 8;
    }

    for (;; ++s)
    {
        uint64_t d = static_cast<uint64_t>(digitValue(*s));
        if (d >= base)
            break;
        // The test comes before the multiplication, which would wrap silently. In base 10 with
        // magnitude 1844674407370955161, a next digit 5 still fits and gives UINT64_MAX, while a 6
        // sets overflow.
        if (r.overflow || r.magnitude > (UINT64_MAX - d) / base)
            r.overflow = true;
        else
            r.magnitude = r.magnitude * base + d;
    }

    return r;
}

int64_t saturateSigned(const ParsedInteger_t& p, int bits)
{
    // For 32 bits maxPos is 2147483647. The width of 64 is handled apart, since it takes its limit
    // from INT64_MAX directly.
    const uint64_t maxPos =
        (bits >= 64) ? static_cast<uint64_t>(INT64_MAX) : ((uint64_t(1) << (bits - 1)) - 1);
    if (!p.negative)
        return (p.overflow || p.magnitude > maxPos) ? static_cast<int64_t>(maxPos)
                                                    : static_cast<int64_t>(p.magnitude);

    // The negative side reaches one further than the positive. The minimum is built as -maxPos - 1
    // because its magnitude, 2^63 at 64 bits, has no positive int64_t form to negate.
    if (p.overflow || p.magnitude > maxPos + 1)
        return -static_cast<int64_t>(maxPos) - 1;
    if (p.magnitude == maxPos + 1)
        return -static_cast<int64_t>(maxPos) - 1;
    return -static_cast<int64_t>(p.magnitude);
}

// Expects a valid code point, as the decoders supply. U+20AC takes the three-byte branch and
// becomes E2 82 AC.
void appendUtf8(std::string& out, uint32_t cp)
{
    if (cp < 0x80)
        out += static_cast<char>(cp);
    else if (cp < 0x800)
    {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    else if (cp < 0x10000)
    {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    else
    {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

const uint32_t s_replacement = 0xFFFD;

// Decodes one code point at `i` and advances past it. Malformed sequences
// (overlong forms, surrogates, values beyond U+10FFFF, cut sequences) give
// U+FFFD for their first byte.
uint32_t decodeUtf8(const std::string& s, size_t& i)
{
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80)
    {
        ++i;
        return c;
    }

    int extra;
    uint32_t cp;
    // The smallest code point that needs this many bytes. C0 80 decodes to 0, which is below 0x80,
    // and is thereby refused as overlong.
    uint32_t minimum;
    if ((c & 0xE0) == 0xC0)
    {
        extra = 1;
        cp = c & 0x1F;
        minimum = 0x80;
    }
    else if ((c & 0xF0) == 0xE0)
    {
        extra = 2;
        cp = c & 0x0F;
        minimum = 0x800;
    }
    else if ((c & 0xF8) == 0xF0)
    {
        extra = 3;
        cp = c & 0x07;
        minimum = 0x10000;
    }
    else
    {
        ++i;
        return s_replacement;
    }

    // The subtraction cannot wrap as long as the caller keeps i below the size, which the
    // conversion loops do.
    if (s.size() - i <= static_cast<size_t>(extra))
    {
        ++i;
        return s_replacement;
    }

    for (int k = 1; k <= extra; ++k)
    {
        const unsigned char cc = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
        if ((cc & 0xC0) != 0x80)
        {
            // Just the lead byte is skipped, so the byte that broke the sequence is decoded on its
            // own: C3 41 gives U+FFFD and then 'A'.
            ++i;
            return s_replacement;
        }
        cp = (cp << 6) | (cc & 0x3F);
    }

    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
    {
        ++i;
        return s_replacement;
    }

    i += static_cast<size_t>(extra) + 1;
    return cp;
}

void appendUtf16(std::u16string& out, uint32_t cp)
{
    if (cp < 0x10000)
        out += static_cast<char16_t>(cp);
    else
    {
        // The 20 bits left after the subtraction are split in two halves: U+1F600 leaves 0xF600
        // and becomes D83D DE00.
        cp -= 0x10000;
        out += static_cast<char16_t>(0xD800 | (cp >> 10));
        out += static_cast<char16_t>(0xDC00 | (cp & 0x3FF));
    }
}

// Walks 16-bit units, pairing surrogates; an unpaired one becomes U+FFFD.
template <typename GetUnit, typename Emit> void decodeUtf16(size_t units, GetUnit get, Emit emit)
{
    for (size_t i = 0; i < units; ++i)
    {
        uint32_t u = get(i);
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units)
        {
            uint32_t lo = get(i + 1);
            if (lo >= 0xDC00 && lo <= 0xDFFF)
            {
                emit(0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00));
                ++i;
                continue;
            }
        }
        if (u >= 0xD800 && u <= 0xDFFF)
            u = s_replacement;
        emit(u);
    }
}

} // namespace

int64_t toSigned(const char* text, int bits)
{
    return saturateSigned(parseInteger(text, true), bits);
}

uint64_t toUnsigned(const char* text, int bits)
{
    const ParsedInteger_t p = parseInteger(text, true);
    const uint64_t maxU = (bits >= 64) ? UINT64_MAX : ((uint64_t(1) << bits) - 1);
    if (p.overflow || p.magnitude > maxU)
        return maxU;
    // The mask performs the wrap: "-1" at 32 bits gives 4294967295. A magnitude above the limit
    // has already saturated, whatever its sign.
    return p.negative ? ((0 - p.magnitude) & maxU) : p.magnitude;
}

int64_t toDecimal(const char* text, int bits)
{
    return saturateSigned(parseInteger(text, false), bits);
}

int64_t doubleToSigned(double value)
{
    // NaN is the one value that differs from itself; converting it to an integer would be
    // undefined.
    if (value != value)
        return 0;
    // The limit is 2^63, which a double holds exactly. INT64_MAX itself would be rounded up to it,
    // hence the comparison with >=.
    if (value >= 9223372036854775808.0)
        return INT64_MAX;
    if (value < -9223372036854775808.0)
        return INT64_MIN;
    return static_cast<int64_t>(value);
}

uint64_t doubleToUnsigned(double value)
{
    if (value != value)
        return 0;
    if (value >= 18446744073709551616.0)
        return UINT64_MAX;
    if (value >= 0.0)
        return static_cast<uint64_t>(value);
    // -1.5 is cut to -1 and becomes 2^64 - 1; anything below -2^63 saturates first and gives 2^63.
    return static_cast<uint64_t>(doubleToSigned(value));
}

float doubleToFloat(double value)
{
    // NaN fails both comparisons and passes through the cast as NaN.
    if (value > static_cast<double>(FLT_MAX))
        return HUGE_VALF;
    if (value < -static_cast<double>(FLT_MAX))
        return -HUGE_VALF;
    return static_cast<float>(value);
}

double longDoubleToDouble(long double value)
{
    if (value > static_cast<long double>(DBL_MAX))
        return HUGE_VAL;
    if (value < -static_cast<long double>(DBL_MAX))
        return -HUGE_VAL;
    return static_cast<double>(value);
}

bool toBool(const std::string& value, bool words)
{
    const size_t len = value.size();
    if (len == 0)
        return false;

    // Only the first four characters are ever looked at.
    char low[5] = {0, 0, 0, 0, 0};
    // The array is one longer than the copy, so low stays NUL-terminated for the parser. "00001"
    // is cut to "0000" and reads as false.
    for (size_t i = 0; i < len && i < 4; ++i)
    {
        char c = value[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        low[i] = c;
    }

    // A single character is true only as '1': "2" is false here, although "22" is true below.
    if (len == 1)
        return low[0] == '1';

    if (len <= 3)
    {
        if (!words)
            return toSigned(low, 32) != 0;

        // With words enabled, just a sign and decimal digits count as a number. "0x1" is therefore
        // false here, but true when words is off.
        bool isNumber = (low[0] >= '0' && low[0] <= '9') || low[0] == '+' || low[0] == '-';
        for (size_t i = 1; isNumber && i < len; ++i)
            isNumber = (low[i] >= '0' && low[i] <= '9');
        if (isNumber)
            return toSigned(low, 32) != 0;
        return std::strcmp(low, "yes") == 0 || (low[0] == 'o' && low[1] == 'n');
    }

    if (std::memcmp(low, "true", 4) == 0)
        return true;
    return toSigned(low, 32) != 0;
}

// The caller must supply 2 * units bytes, without a byte order mark; the low byte of each unit
// comes first.
std::string utf16leToUtf8(const unsigned char* data, size_t units)
{
    std::string out;
    out.reserve(units + units / 2);
    decodeUtf16(
        units, [data](size_t i) { return static_cast<uint32_t>(data[2 * i] | (data[2 * i + 1] << 8)); },
        [&out](uint32_t cp) { appendUtf8(out, cp); });
    return out;
}

// The result is a string of bytes, low byte first on any host, and carries no byte order mark.
std::string utf8ToUtf16le(const std::string& text)
{
    std::u16string units;
    units.reserve(text.size());
    for (size_t i = 0; i < text.size();)
        appendUtf16(units, decodeUtf8(text, i));

    std::string out;
    out.resize(units.size() * 2);
    for (size_t i = 0; i < units.size(); ++i)
    {
        out[2 * i] = static_cast<char>(units[i] & 0xFF);
        out[2 * i + 1] = static_cast<char>(units[i] >> 8);
    }
    return out;
}

std::wstring utf8ToWide(const std::string& text)
{
    std::wstring out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();)
    {
        uint32_t cp = decodeUtf8(text, i);
        // A 32-bit wchar_t takes the code point whole; a 16-bit one needs a surrogate pair above
        // U+FFFF.
        if (sizeof(wchar_t) >= 4)
            out += static_cast<wchar_t>(cp);
        else
        {
            std::u16string pair;
            appendUtf16(pair, cp);
            for (char16_t u : pair)
                out += static_cast<wchar_t>(u);
        }
    }
    return out;
}

std::string wideToUtf8(const std::wstring& text)
{
    std::string out;
    out.reserve(text.size());
    if (sizeof(wchar_t) >= 4)
    {
        for (wchar_t w : text)
        {
            uint32_t cp = static_cast<uint32_t>(w);
            // appendUtf8() does not check its input, so values that are no code point are replaced
            // here.
            if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
                cp = s_replacement;
            appendUtf8(out, cp);
        }
    }
    else
    {
        decodeUtf16(
            text.size(), [&text](size_t i) { return static_cast<uint32_t>(text[i]) & 0xFFFF; },
            [&out](uint32_t cp) { appendUtf8(out, cp); });
    }
    return out;
}

std::string wideToUtf8(const wchar_t* text)
{
    if (!text)
        return std::string();
    return wideToUtf8(std::wstring(text));
}

} // namespace IniConvert
