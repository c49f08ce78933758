/*
 * Turns the text of single fields into numbers, booleans and strings, and turns such values back
 * into field text. Integer reads go through one helper that demands that the parser use up the
 * entire text, while decimal reads go through strtod or strtof and accept a number followed by
 * other characters. Bad input is reported by throwing, so a format reader can catch it in one
 * place. The functions keep no state between calls and need no order. Many take their input by
 * non-const reference, but only ReadStr and IsFloat change it.
 */
#include "ruvo64_values.h"

#include "qelx/qelx_values.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace
{

// True when `parse` consumed the whole, non-empty text.
template <class T, class Parser> bool parsesWhole(T& out, const std::string& input, Parser parse)
{
    const char* begin = input.c_str();
    const char* end = parse(out, begin);
    // The length test catches a NUL inside the string: for "12", NUL, "x" the parser stops at the
    // NUL after 2 characters, but the size is 4.
    return end != begin && *end == '\0' && static_cast<size_t>(end - begin) == input.size();
}

// std::stod/std::stof semantics with their fixed exception texts on every
// platform: leading white space skipped, longest number prefix used, the rest
// ignored.
double convertDouble(const std::string& text)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it on success, so it must be zeroed
    // first. The caller's value is put back before any throw.
    const int savedErrno = errno;
    errno = 0;
    const double value = std::strtod(begin, &end);
    const int error = errno;
    errno = savedErrno;
    if (end == begin)
        throw std::invalid_argument("stod");
    if (error == ERANGE)
        throw std::out_of_range("stod");
    return value;
}

// Parses straight to float, so the float range applies: "1e39" throws out_of_range here, while
// convertDouble accepts it.
float convertFloat(const std::string& text)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    const int savedErrno = errno;
    errno = 0;
    const float value = std::strtof(begin, &end);
    const int error = errno;
    errno = savedErrno;
    if (end == begin)
        throw std::invalid_argument("stof");
    if (error == ERANGE)
        throw std::out_of_range("stof");
    return value;
}

// Works on its own copy, so the caller's text keeps its commas. Each comma is replaced: "1,2,3"
// becomes "1.2.3", of which the conversion then uses 1.2.
std::string commasToPoints(std::string text)
{
    for (char& c : text)
    {
        if (c == ',')
            c = '.';
    }
    return text;
}

inline bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

namespace Ruvo64
{

void ReadSInt(int* out, std::string& input)
{
    if (!parsesWhole(*out, input, [](int& o, const char* t) { return Ulq_load_int(o, t); }))
        throw std::invalid_argument("Could not convert number (int)");
}

void ReadSInt(long* out, std::string& input)
{
    if (!parsesWhole(*out, input, [](long& o, const char* t) { return Ulq_load_long(o, t); }))
        throw std::invalid_argument("Could not convert number (long)");
}

void ReadUInt(int* out, std::string& input)
{
    if (!parsesWhole(*out, input, [](int& o, const char* t) { return Ulq_load_uint(o, t); }))
        throw std::invalid_argument("Could not convert number (unsigned int through signed)");
}

void ReadUInt(unsigned int* out, std::string& input)
{
    if (!parsesWhole(*out, input, [](unsigned int& o, const char* t) { return Ulq_load_uint(o, t); }))
        throw std::invalid_argument("Could not convert number (unsigned int)");
}

void ReadUInt(long* out, std::string& input)
{
    if (!parsesWhole(*out, input, [](long& o, const char* t) { return Ulq_load_ulong(o, t); }))
        throw std::invalid_argument("Could not convert number (unsigned long through signed)");
}

void ReadUInt(unsigned long* out, std::string& input)
{
    if (!parsesWhole(*out, input, [](unsigned long& o, const char* t) { return Ulq_load_ulong(o, t); }))
        throw std::invalid_argument("Could not convert number (unsigned long)");
}

void ReadSIntFromFloat(long* out, std::string& input)
{
    // Whole integers finish here without passing through double. The fallback accepts a numeric
    // prefix, so "12.5abc" gives 13.
    if (parsesWhole(*out, input, [](long& o, const char* t) { return Ulq_load_long(o, t); }))
        return;
    const double value = convertDouble(input);
    // Halves away from zero; anything that does not fit 32 bits is the most
    // negative value, as the old engine's conversion left it.
    const double rounded = std::round(value);
    // The range is tested before the cast because casting a double that does not fit is undefined.
    // Rounding comes first: 2147483647.4 is kept as 2147483647, while 2147483647.5 becomes
    // 2147483648 and so gives -2147483648.
    if (std::isnan(rounded) || rounded < -2147483648.0 || rounded > 2147483647.0)
        *out = -2147483647L - 1;
    else
        *out = static_cast<long>(rounded);
}

void ReadFloat(double* out, std::string& input)
{
    *out = convertDouble(commasToPoints(input));
}

void ReadFloat(float* out, std::string& input)
{
    *out = convertFloat(commasToPoints(input));
}

// Matching is exact, with no trimming or case folding: "True" throws. An empty field reads as
// false. On a throw *out is left untouched.
void ReadCSVBool(bool* out, std::string_view input)
{
    auto is = [&input](const char* word, size_t n)
    { return input.size() == n && input.compare(0, n, word) == 0; };
    if (is("#FALSE#", 7) || is("false", 5) || is("0", 1) || input.empty())
        *out = false;
    else if (is("#TRUE#", 6) || is("true", 4) || is("!0", 2) || is("1", 1))
        *out = true;
    else
        throw std::invalid_argument("Could not convert CSV Bool (must be #TRUE# or #FALSE#)");
}

void ReadCSVBool(int* out, std::string& input)
{
    bool value = false;
    // The bool pointer selects the string_view overload, so both forms accept the same words.
    ReadCSVBool(&value, static_cast<const std::string&>(input));
    *out = value ? 1 : 0;
}

void ReadStr(std::string* out, std::string& input)
{
    // The input is left in an unspecified state, so a caller that still needs it must pass a copy,
    // as Ruvo64ValueReader::currentString does.
    std::string result = std::move(input);
    if (!result.empty())
    {
        // At most one quote goes from each end. A lone quote is erased first, and the empty check
        // then keeps back() off an empty string. A closing quote without an opening one is removed
        // too.
        if (result.front() == '"')
        {
            result.erase(0, 1);
            if (!result.empty() && result.back() == '"')
                result.pop_back();
        }
        else if (result.back() == '"')
        {
            result.pop_back();
        }
    }
    for (char& c : result)
    {
        if (c == '"')
            c = '\'';
    }
    *out = std::move(result);
}

template <typename T> std::string WriteSInt(T value)
{
    // The longest 64-bit texts, such as -9223372036854775808, take 20 characters. The end passed
    // to to_chars holds back one byte for the line feed.
    char buffer[24];
    char* end = std::to_chars(buffer, buffer + sizeof(buffer) - 1, value).ptr;
    *end++ = '\n';
    return std::string(buffer, end);
}

// The template body is visible only in this source, so another value type needs an instantiation
// here and its extern declaration in the header.
template std::string WriteSInt<int>(int);
template std::string WriteSInt<unsigned int>(unsigned int);
template std::string WriteSInt<long>(long);
template std::string WriteSInt<unsigned long>(unsigned long);

std::string WriteFloat(double value)
{
    // "%.10g" of the largest double rounds up to a text that no longer fits a
    // double and fails to read back; not-a-number would read back as itself only
    // by luck of the C library. Write the nearest value that reads back.
    constexpr double kWriteMax = 1.797693134e308;
    // NaN has to be tested on its own, since it compares false with both limits. Infinities are
    // caught by the clamps.
    if (std::isnan(value))
        value = 0.0;
    else if (value > kWriteMax)
        value = kWriteMax;
    else if (value < -kWriteMax)
        value = -kWriteMax;
    char buffer[32];
    int n = std::snprintf(buffer, sizeof(buffer), "%.10g", value);
    if (n < 0)
        n = 0;
    // snprintf returns the length it wanted to write, which can exceed what was stored; 31 is the
    // buffer less its terminator.
    if (n > 31)
        n = 31;
    std::string text(buffer, static_cast<size_t>(n));
    text.push_back('\n');
    return text;
}

std::string WriteCSVBool(bool value)
{
    return value ? "#TRUE#\n" : "#FALSE#\n";
}

std::string WriteStr(const std::string& input)
{
    std::string text;
    // Room for the two quotes and the line feed.
    text.reserve(input.size() + 3);
    text.push_back('"');
    for (const char c : input)
    {
        if (c != '\n' && c != '\r' && c != '\t' && c != '"')
            text.push_back(c);
    }
    text.append("\"\n");
    return text;
}

std::string WriteStr_multiline(const std::string& input)
{
    std::string text;
    text.reserve(input.size() + 3);
    text.push_back('"');
    for (const char c : input)
    {
        if (c == '\t')
            continue;
        // The enclosing pair stays the only double quotes in the output.
        text.push_back(c == '"' ? '\'' : c);
    }
    text.append("\"\n");
    return text;
}

// Checks the form only, not the range: a digit string too long for any integer type still passes.
bool IsUInt(const std::string& input)
{
    if (input.empty())
        return false;
    for (const char c : input)
    {
        if (!isDigit(c))
            return false;
    }
    return true;
}

bool IsSInt(const std::string& input)
{
    if (input.empty())
        return false;
    // A minus needs something after it, and a leading plus is refused. The loop then rejects a
    // second sign, as in "--1".
    if (!isDigit(input[0]) && !(input[0] == '-' && input.size() > 1))
        return false;
    for (size_t i = 1; i < input.size(); ++i)
    {
        if (!isDigit(input[i]))
            return false;
    }
    return true;
}

// Walks the text once, with flags for the parts already passed. "-1,5e+3" skips the minus, turns
// the comma into a point, takes the plus right after the exponent letter and returns true with
// "-1.5e+3". The rewriting happens on the way, so "1,5x" returns false but is left as "1.5x".
bool IsFloat(std::string& input)
{
    const size_t size = input.size();
    if (size == 0)
        return false;
    if (size == 1)
        return isDigit(input[0]);

    const char first = input[0];
    if (!isDigit(first) && first != '-' && first != '.' && first != ',')
        return false;

    bool separatorSeen = false;
    bool exponentSeen = false;
    bool exponentSignPassed = false;
    for (size_t i = first == '-' ? 1 : 0; i < size; ++i)
    {
        char& c = input[i];
        const bool last = i + 1 == size;
        if (!separatorSeen && !exponentSeen && (c == '.' || c == ','))
        {
            c = '.';
            separatorSeen = true;
            // A separator may not end the number: "1." fails, and so do "1e" and "1e+" below.
            if (last)
                return false;
            continue;
        }
        if (!exponentSeen && (c == 'e' || c == 'E'))
        {
            exponentSeen = true;
            if (last)
                return false;
            continue;
        }
        // Only the character right after the exponent letter may be a sign, so "1e5-3" fails at
        // the minus.
        if (exponentSeen && !exponentSignPassed)
        {
            exponentSignPassed = true;
            if (c == '+' || c == '-')
            {
                if (last)
                    return false;
                continue;
            }
        }
        if (!isDigit(c))
            return false;
    }
    return true;
}

namespace
{
struct OldContentsCode
{
    int64_t code;
    int64_t value;
};
// Codes and values are each unique, so the two lookups undo each other for these rows. Keep that
// when adding one.
const OldContentsCode c_oldContents[] = {
    {100, 1009}, {101, 1001}, {102, 1014}, {103, 1034}, {104, 1035}, {105, 1095}, {201, 1186},
};
} // namespace

int64_t oldBlockContentsValue(int64_t code)
{
    for (const OldContentsCode& c : c_oldContents)
    {
        if (c.code == code)
            return c.value;
    }
    // Numbers outside the table pass through unchanged, in both directions.
    return code;
}

int64_t oldBlockContentsCode(int64_t value)
{
    for (const OldContentsCode& c : c_oldContents)
    {
        if (c.value == value)
            return c.code;
    }
    return value;
}

bool isSpecialValueType(unsigned long long type)
{
    switch (type)
    {
    case 121:
    case 122:
    case 123:
    case 124:
    case 161:
    case 176:
    case 177:
    case 229:
    case 230:
    case 232:
    case 233:
    case 234:
    case 236:
    case 243:
    case 244:
    case 260:
    case 288:
    case 289:
        return true;
    default:
        return false;
    }
}

void checkVersion(unsigned int version)
{
    // The limit is inclusive: 64 passes, 65 throws. Being unsigned, the version needs no lower
    // check.
    if (version > c_maxVersion)
        throw std::out_of_range("Version is out of range (0 to 64)");
}

} // namespace Ruvo64
