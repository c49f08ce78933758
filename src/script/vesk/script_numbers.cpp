/*
 * Turns script text into numbers and splits a command line into its fields. The two low-level
 * readers work on a pointer into zero-terminated text; they move it and set the output only on
 * success, so a caller can go on from where it stands. scriptReadLine applies one of them to five
 * number places, while the whole-text functions read the front of a string. No length is checked,
 * because the terminating zero is neither blank nor digit.
 */
#include "script/vesk/script_numbers.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace
{
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

void skipBlanks(const char*& p)
{
    while (isBlank(*p))
        ++p;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

int digitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    // Above every base in use, so scriptReadInt stops at any other character, the terminating zero
    // included.
    return 99;
}
// Where the first significant digit of a normal-form number stands: above 0
// for a value of 1 or more.
long long decimalMagnitude(const std::string& norm)
{
    // norm must contain a point, as scriptReadReal makes sure. "12.50" gives 2, "0.0010" gives -2
    // and "1.0e400" gives 401.
    size_t i = (norm[0] == '-') ? 1 : 0;
    const size_t point = norm.find('.');
    const size_t exp = norm.find('e');
    long long mag = 0;
    bool found = false;
    for (size_t k = i; k < point; ++k)
    {
        if (norm[k] != '0')
        {
            mag = static_cast<long long>(point - k);
            found = true;
            break;
        }
    }
    if (!found)
    {
        const size_t stop = (exp == std::string::npos) ? norm.size() : exp;
        mag = 0;
        for (size_t k = point + 1; k < stop && norm[k] == '0'; ++k)
            mag--;
    }
    if (exp != std::string::npos)
    {
        long long e = 0;
        const char* q = norm.c_str() + exp + 1;
        const bool negative = (*q == '-');
        if (*q == '+' || *q == '-')
            ++q;
        // Stops once e reaches a million, so that a long run of digits cannot overflow it.
        while (*q >= '0' && *q <= '9' && e < 1000000)
            e = e * 10 + (*q++ - '0');
        mag += negative ? -e : e;
    }
    return mag;
}
} // namespace

bool scriptReadReal(const char*& p, double& out)
{
    const char* q = p;
    skipBlanks(q);
    // the number is copied in one normal form for the locale-free converter:
    // sign, digits, ".", digits, exponent
    std::string norm;
    if (*q == '+' || *q == '-')
    {
        if (*q == '-')
            norm.push_back('-');
        ++q;
    }
    const char* intDigits = q;
    while (isDigit(*q))
        ++q;
    norm.append(intDigits, q);
    bool digits = q != intDigits;
    // Each side of the point gets a digit: "-.5" becomes "-0.50" and "5." becomes "5.0". Whether
    // the text had one of its own is kept in digits.
    if (norm.empty() || norm == "-")
        norm.push_back('0');
    norm.push_back('.');
    if (*q == '.')
    {
        ++q;
        const char* frac = q;
        while (isDigit(*q))
            ++q;
        digits |= (q != frac);
        norm.append(frac, q);
    }
    if (!digits)
        return false;
    norm.push_back('0');
    if (*q == 'e' || *q == 'E')
    {
        const char* e = q + 1;
        if (*e == '+' || *e == '-')
            ++e;
        // Without a digit the e is not part of the number: "2e+" reads as 2 and leaves p at the e.
        if (isDigit(*e))
        {
            while (isDigit(*e))
                ++e;
            norm.push_back('e');
            norm.append(q + 1, e);
            q = e;
        }
    }

    double v = 0;
    const char* end = norm.c_str() + norm.size();
    const auto r = std::from_chars(norm.c_str(), end, v, std::chars_format::general);
    if (r.ptr != end)
        return false;
    if (r.ec == std::errc::result_out_of_range)
    {
        // an overflow is no number; an underflow reads as the zero it is next to
        if (decimalMagnitude(norm) > 0)
            return false;
        v = 0;
    }
    else if (r.ec != std::errc())
        return false;
    out = v;
    p = q;
    return true;
}

bool scriptReadInt(const char*& p, double& out)
{
    const char* q = p;
    skipBlanks(q);
    bool negative = false;
    if (*q == '+' || *q == '-')
    {
        negative = (*q == '-');
        ++q;
    }
    int base = 10;
    // With no hexadecimal digit behind it, "0x" reads as 0 and stops at the x. The octal case
    // leaves the leading 0 to be read as a digit, so a plain "0" is a number.
    if (q[0] == '0' && (q[1] == 'x' || q[1] == 'X') && digitValue(q[2]) < 16)
    {
        base = 16;
        q += 2;
    }
    else if (q[0] == '0')
        base = 8;

    const char* digits = q;
    int64_t v = 0;
    while (digitValue(*q) < base)
    {
        v = v * base + digitValue(*q);
        // One above the maximum passes until the sign is applied, because -2147483648 is in range.
        // Checking at each digit also keeps v from overflowing.
        if (v > int64_t(std::numeric_limits<int32_t>::max()) + 1)
            return false;
        ++q;
    }
    if (q == digits)
        return false;
    if (negative)
        v = -v;
    if (v > std::numeric_limits<int32_t>::max() || v < std::numeric_limits<int32_t>::min())
        return false;
    out = static_cast<double>(v);
    p = q;
    return true;
}

double scriptTextToReal(const std::string& text)
{
    const char* p = text.c_str();
    double v = 0;
    if (!scriptReadReal(p, v))
        return 0;
    return v;
}

ScriptLineReading scriptReadLine(const std::string& line, bool integers)
{
    ScriptLineReading r;
    const char* p = line.c_str();
    skipBlanks(p);

    // the name: up to 149 characters before a comma
    const char* name = p;
    while (*p && *p != ',' && p - name < 149)
        ++p;
    if (p == name)
        return r;
    r.fields = 1;

    // A step that fails returns what was read so far. From "Cmd, 1, 2.5, 3" the real reader gets 4
    // fields; the integer reader stops at the point behind 2 and gets 3.
    for (int i = 0; i < 5; ++i)
    {
        if (i > 0)
            skipBlanks(p);
        if (*p != ',')
            return r;
        ++p;
        double v = 0;
        if (!(integers ? scriptReadInt(p, v) : scriptReadReal(p, v)))
            return r;
        r.numbers[i] = v;
        r.fields++;
    }

    skipBlanks(p);
    if (*p != ',')
        return r;
    ++p;
    skipBlanks(p);
    const char* text = p;
    // Commas belong to the text; an empty text does not count as a field.
    while (*p && *p != '\n' && p - text < 999)
        ++p;
    if (p == text)
        return r;
    r.text.assign(text, p);
    r.fields++;
    return r;
}

int32_t scriptTextToDecimal(const std::string& text)
{
    const char* p = text.c_str();
    skipBlanks(p);
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = (*p++ == '-');
    int64_t v = 0;
    while (isDigit(*p))
    {
        // The clamp at 2^32 keeps v * 10 within 64 bits and still lies far enough out to saturate
        // below.
        v = std::min<int64_t>(v * 10 + (*p - '0'), int64_t(1) << 32);
        ++p;
    }
    if (negative)
        v = -v;
    return static_cast<int32_t>(std::max<int64_t>(INT32_MIN, std::min<int64_t>(INT32_MAX, v)));
}

bool scriptTextToFinite(const std::string& text, double& out)
{
    const char* p = text.c_str();
    out = 0;
    // Failures are told apart below: "inf" and "1e999" give false, "abc" gives true with out left
    // at 0.
    if (scriptReadReal(p, out))
        return true;
    skipBlanks(p);
    if (*p == '+' || *p == '-')
        ++p;
    const auto starts = [p](const char* word)
    {
        for (int i = 0; word[i]; ++i)
            if (std::tolower(static_cast<unsigned char>(p[i])) != word[i])
                return false;
        return true;
    };
    if (starts("nan") || starts("inf"))
        return false;
    // digits that did not read are a number beyond the range
    return !(isDigit(*p) || (*p == '.' && isDigit(p[1])));
}
