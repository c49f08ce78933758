/*
 * Converts single values between the text of the extended format and C++ types, in both
 * directions. The number parsers take a pointer into the line and return the position after what
 * they read, or the starting pointer when the text is refused. The codecs built on them turn that
 * refusal into an exception and otherwise hand the new position back, so the caller goes on
 * reading from there. Writers append to the end of a line that may already hold other fields. The
 * one piece of shared state is the switch for the short-number path of the integer parsers, which
 * changes speed but not results.
 */
#include "qelx/qelx_values.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

// ---------------------------------------------------------------------------
// Exceptions

const char* Ulq_exception::what() const noexcept
{
    return "Ulq_exception";
}

const char* Ulq_parse_error::what() const noexcept
{
    return "Ulq_parse_error";
}

const char* Ulq_parse_error_misc::what() const noexcept
{
    return m_message;
}

const char* Ulq_bad_term::what() const noexcept
{
    return m_message;
}

// Builds the text in the object's own buffer instead of a std::string, so the constructor cannot
// fail for lack of memory and can be noexcept.
Ulq_bad_array::Ulq_bad_array(size_t index) noexcept
{
    std::memcpy(m_message, "Bad item ", 9);
    char digits[24];
    // The mask keeps the printed number the same whether unsigned long has 32 or 64 bits.
    std::snprintf(digits, sizeof(digits), "%lu", static_cast<unsigned long>(index & 0xFFFFFFFFu));
    size_t n = std::strlen(digits);
    // Nine characters of prefix, six digits and the NUL make 16 bytes at most. A longer index
    // keeps its leading digits: 1234567 gives "Bad item 123456".
    if (n > 6)
        n = 6;
    std::memcpy(m_message + 9, digits, n);
    m_message[9 + n] = '\0';
}

const char* Ulq_bad_array::what() const noexcept
{
    return m_message;
}

Ulq_bad_field::Ulq_bad_field(const char* key) noexcept
{
    std::memcpy(m_message, "Bad field ", 10);
    size_t n = 0;
    // At most five characters of the key are kept, so prefix, key and NUL fill no more than 16
    // bytes. A shorter key stops the loop at its own NUL.
    while (n < 5 && key[n] != '\0')
    {
        m_message[10 + n] = key[n];
        ++n;
    }
    m_message[10 + n] = '\0';
}

// Takes the length separately for a key that sits inside a longer text and has no NUL of its own;
// otherwise cut to five characters like the constructor above.
Ulq_bad_field::Ulq_bad_field(const char* key, size_t length) noexcept
{
    std::memcpy(m_message, "Bad field ", 10);
    const size_t n = length < 5 ? length : 5;
    std::memcpy(m_message + 10, key, n);
    m_message[10 + n] = '\0';
}

const char* Ulq_bad_field::what() const noexcept
{
    return m_message;
}

Ulq_missing_delimiter::Ulq_missing_delimiter(char c) noexcept
{
    std::memcpy(m_message, "Missing ", 8);
    m_message[8] = c;
    m_message[9] = '\0';
}

const char* Ulq_missing_delimiter::what() const noexcept
{
    return m_message;
}

Ulq_unexpected_character::Ulq_unexpected_character(char c) noexcept
{
    std::memcpy(m_message, "Unexpected ", 11);
    m_message[11] = c;
    m_message[12] = '\0';
}

const char* Ulq_unexpected_character::what() const noexcept
{
    return m_message;
}

// ---------------------------------------------------------------------------
// Decimal parsers

bool Ulq_detail::g_shortDecimalRuns = true;

namespace
{

inline bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Nine digits stay below every target's range (the narrowest tops at
// 2147483647), so a run of at most nine needs no overflow check. Returns the
// digit count and its value; 10 when the run goes on past nine.
inline int shortDigitRun(const char* p, unsigned& value)
{
    unsigned v = 0;
    int n = 0;
    while (n < 9 && isDigit(p[n]))
    {
        v = v * 10u + static_cast<unsigned>(p[n] - '0');
        ++n;
    }
    // Reading p[n] stays inside the text: the loop has passed only digits, so this is at worst the
    // terminating NUL. `value` is left unset for a long run, and the caller must then use its
    // checked loop.
    if (isDigit(p[n]))
        return 10;
    value = v;
    return n;
}

// Signed decimal with an overflow check before every step. Negative numbers are
// built downwards so that the most negative value needs no special case.
template <class S> const char* loadSigned(S& out, const char* text, S minValue, S maxValue)
{
    const char* p = text;
    S value = 0;
    if (Ulq_detail::g_shortDecimalRuns)
    {
        // The short path covers up to nine digits, leading zeros included. A longer run falls
        // through to the checked loop below, which starts again from `text`.
        const bool negative = *p == '-';
        const char* digits = negative ? p + 1 : p;
        unsigned run = 0;
        const int n = shortDigitRun(digits, run);
        if (n == 0)
        {
            // A lone "-" leaves `out` untouched, while text without any digit sets it to 0. Both
            // return `text`, which callers take as failure; the checked loop below behaves the
            // same way.
            if (negative)
                return text;
            out = 0;
            return text;
        }
        if (n <= 9)
        {
            // The run is cast to the signed type before it is negated, because negating the
            // unsigned value would wrap around.
            out = negative ? static_cast<S>(-static_cast<S>(run)) : static_cast<S>(run);
            return digits + n;
        }
    }
    if (*p == '-')
    {
        ++p;
        if (!isDigit(*p))
            return text;
        // For a 32-bit minimum of -2147483648 the limit is -214748364 and the last digit 8. After
        // "-214748364" an 8 is still taken, while a 9 makes the whole number refused.
        const S limit = minValue / 10; // truncates toward zero
        const int lastDigit = -static_cast<int>(minValue % 10);
        while (isDigit(*p))
        {
            const int d = *p - '0';
            if (value < limit || (value == limit && d > lastDigit))
                return text;
            value = static_cast<S>(value * 10 - d);
            ++p;
        }
    }
    else
    {
        const S limit = maxValue / 10;
        const int lastDigit = static_cast<int>(maxValue % 10);
        while (isDigit(*p))
        {
            const int d = *p - '0';
            // The test comes before the multiplication because signed overflow is undefined. For a
            // maximum of 2147483647, "2147483647" passes and "2147483648" is refused, with `out`
            // left as it was.
            if (value > limit || (value == limit && d > lastDigit))
                return text;
            value = static_cast<S>(value * 10 + d);
            ++p;
        }
    }
    out = value;
    return p;
}

// Sign-less decimal up to `maxValue`.
template <class U> const char* loadUnsigned(U& out, const char* text, U maxValue)
{
    const char* p = text;
    U value = 0;
    if (Ulq_detail::g_shortDecimalRuns)
    {
        unsigned run = 0;
        const int n = shortDigitRun(p, run);
        // A count of 0 also ends here: `out` becomes 0 and the returned pointer equals `text`, so
        // the caller sees a failure. A "-" is no digit and is refused the same way.
        if (n <= 9)
        {
            out = static_cast<U>(run);
            return p + n;
        }
    }
    const U limit = maxValue / 10;
    const int lastDigit = static_cast<int>(maxValue % 10);
    while (isDigit(*p))
    {
        const int d = *p - '0';
        // With the 32-bit maximum 4294967295 the limit is 429496729 and the last digit 5, so
        // "4294967296" is refused instead of wrapping to 0.
        if (value > limit || (value == limit && d > lastDigit))
            return text;
        value = static_cast<U>(value * 10 + static_cast<U>(d));
        ++p;
    }
    out = value;
    return p;
}

// The "long" forms keep a 32-bit range even where the C++ type has 64 bits, so a text is accepted
// or refused alike on every platform. The minimum is written as a subtraction because 2147483648
// does not fit a 32-bit long literal.
constexpr long kLong32Min = -2147483647L - 1;
constexpr long kLong32Max = 2147483647L;
constexpr unsigned long kULong32Max = 4294967295UL;

} // namespace

const char* Ulq_load_int(int& out, const char* text)
{
    return loadSigned<int>(out, text, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
}

const char* Ulq_load_long(long& out, const char* text)
{
    return loadSigned<long>(out, text, kLong32Min, kLong32Max);
}

const char* Ulq_load_longlong(long long& out, const char* text)
{
    return loadSigned<long long>(out, text, std::numeric_limits<long long>::min(),
                                 std::numeric_limits<long long>::max());
}

const char* Ulq_load_uint(unsigned int& out, const char* text)
{
    return loadUnsigned<unsigned int>(out, text, std::numeric_limits<unsigned int>::max());
}

const char* Ulq_load_ulong(unsigned long& out, const char* text)
{
    return loadUnsigned<unsigned long>(out, text, kULong32Max);
}

const char* Ulq_load_ulonglong(unsigned long long& out, const char* text)
{
    return loadUnsigned<unsigned long long>(out, text, std::numeric_limits<unsigned long long>::max());
}

// This overload and the two below read the sign-less form into a signed variable. The upper bound
// is therefore the signed maximum, and a leading "-" is still refused.
const char* Ulq_load_uint(int& out, const char* text)
{
    return loadUnsigned<int>(out, text, std::numeric_limits<int>::max());
}

const char* Ulq_load_ulong(long& out, const char* text)
{
    return loadUnsigned<long>(out, text, kLong32Max);
}

const char* Ulq_load_ulonglong(long long& out, const char* text)
{
    return loadUnsigned<long long>(out, text, std::numeric_limits<long long>::max());
}

// Reads an optional "-", digits with an optional point, and an optional lower-case "e" exponent.
// `out` is written only on success; any refusal returns `text`, even if a valid number came before
// the faulty part.
const char* Ulq_load_double(double& out, const char* text)
{
    const char* p = text;
    double sign = 1.0;
    if (*p == '-')
    {
        sign = -1.0;
        ++p;
    }
    if (!isDigit(*p) && *p != '.')
        return text;

    // kept: digits are accumulated by repeated multiplication by 10 and by 0.1,
    // not by correct rounding, so '0.3' is 3 * 0.1; stored values rely on it.
    double value = 0.0;
    bool anyDigit = false;
    while (isDigit(*p))
    {
        // Checked before each further digit so that multiplying by ten cannot pass the largest
        // double, about 1.798e308.
        if (value >= 1.7976931348623158e307)
            return text;
        value = value * 10.0 + (*p - '0');
        anyDigit = true;
        ++p;
    }
    if (*p == '.')
    {
        ++p;
        double scale = 0.1;
        while (isDigit(*p))
        {
            value += (*p - '0') * scale;
            scale *= 0.1;
            anyDigit = true;
            ++p;
        }
    }
    // ".5" and "5." are both numbers, but a point alone has no digit and is refused here.
    if (!anyDigit)
        return text;

    if (*p == 'e')
    {
        ++p;
        // The "+" must be skipped because the "%.10g" writer produces texts such as "1e+20". It
        // stays in place before a "-", so that "1e+-5" fails in the integer parser instead of
        // being read as 1e-5.
        if (*p == '+' && p[1] != '-')
            ++p;
        int exponent = 0;
        const char* expEnd = Ulq_load_int(exponent, p);
        if (expEnd == p)
            return text;
        // Counts the exponent's digits without its sign, so "1e-0005" passes with four and
        // "1e00005" is refused with five. Very small exponents are allowed and simply bring the
        // result down to zero.
        const long digits = (expEnd - p) - (*p == '-' ? 1 : 0);
        if (digits > 4 || exponent > 308)
            return text;
        const double result = (sign * value) * std::pow(10.0, exponent);
        // A product past the largest double would be infinity, which no writer can
        // store as readable text; refuse it here instead.
        if (!std::isfinite(result))
            return text;
        out = result;
        return expEnd;
    }

    out = sign * value;
    return p;
}

// Called after a list item: a comma is consumed, but a closing bracket is left in place so the
// caller can recognise the end of the list.
const char* Ulq_finish_list_item(const char* p)
{
    if (*p == ']')
        return p;
    if (*p == ',')
        return p + 1;
    throw Ulq_missing_delimiter(',');
}

// ---------------------------------------------------------------------------
// Number writers

namespace
{

// The two digits of n stand at offsets 2n and 2n + 1: for 47, offset 94 holds '4' and 95 holds
// '7'.
const char s_digitPairs[] = "00010203040506070809"
                            "10111213141516171819"
                            "20212223242526272829"
                            "30313233343536373839"
                            "40414243444546474849"
                            "50515253545556575859"
                            "60616263646566676869"
                            "70717273747576777879"
                            "80818283848586878889"
                            "90919293949596979899";

// Two digits per step from the pair table, written backwards into the space
// reserved at the end of the line, which is then cut to what was written.
void appendDecimal32(std::string& line, bool negative, unsigned long long magnitude)
{
    // Kept as an index, since the resize may move the string's storage; pointers are taken only
    // afterwards. The 32 bytes are ample for the 20 digits of the largest 64-bit value and a sign.
    const size_t start = line.size();
    line.resize(start + 32);
    char* end = &line[start] + 32;
    char* p = end;
    // For 12345 the loop writes "45" and then "23" in front of it, leaving 1 for the single-digit
    // branch below. A magnitude of 0 skips the loop and still yields "0".
    while (magnitude >= 100)
    {
        const unsigned pair = static_cast<unsigned>(magnitude % 100) * 2;
        magnitude /= 100;
        *--p = s_digitPairs[pair + 1];
        *--p = s_digitPairs[pair];
    }
    if (magnitude >= 10)
    {
        const unsigned pair = static_cast<unsigned>(magnitude) * 2;
        *--p = s_digitPairs[pair + 1];
        *--p = s_digitPairs[pair];
    }
    else
    {
        *--p = static_cast<char>('0' + magnitude);
    }
    if (negative)
        *--p = '-';
    const size_t length = static_cast<size_t>(end - p);
    // memmove is needed because the digits lie at the end of the same reserved block and can
    // overlap their destination when there are more than 16 characters.
    std::memmove(&line[start], p, length);
    line.resize(start + length);
}

void appendSigned32(std::string& line, long long value)
{
    // The magnitude is formed by unsigned subtraction, since negating the most negative value as a
    // signed number would overflow.
    const bool negative = value < 0;
    const unsigned long long magnitude =
        negative ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    appendDecimal32(line, negative, magnitude);
}

// The 64-bit and real writers format into 32 reserved bytes and keep at most 31.
void appendFormatted(std::string& line, const char* buffer, int n)
{
    // snprintf returns a negative number on an encoding error, and otherwise the length the full
    // text would need, which can exceed the buffer. Both ends are limited here so that the append
    // never reads past it.
    if (n < 0)
        n = 0;
    if (n > 31)
        n = 31;
    line.append(buffer, static_cast<size_t>(n));
}

// The largest magnitudes whose "%.10g" text reads back as a finite value of the
// same width. Above them the text would round up past the type's range.
constexpr double kDoubleWriteMax = 1.797693134e308;
constexpr double kFloatWriteMax = 3.402823466e38;

// A real is written so that the reader accepts it again: not-a-number becomes 0
// and magnitudes past the readable range (infinities included) are clamped.
void appendReal(std::string& line, double value, double writeMax)
{
    // The not-a-number test has to come first: every ordering comparison with it is false, so the
    // clamps below would let it through.
    if (std::isnan(value))
        value = 0.0;
    else if (value > writeMax)
        value = writeMax;
    else if (value < -writeMax)
        value = -writeMax;
    // Ten significant digits are stored, so 1234567.891234 becomes "1234567.891". The largest
    // double would round up to "1.797693135e+308", which the reader refuses; the clamp above
    // prevents that.
    char buffer[32];
    appendFormatted(line, buffer, std::snprintf(buffer, sizeof(buffer), "%.10g", value));
}

} // namespace

// ---------------------------------------------------------------------------
// Scalar codecs

const char* Ulq_Value<bool>::load(bool& out, const char* text)
{
    // Only one character is examined. In "10" the 0 is left for the caller to deal with.
    if (*text == '1')
        out = true;
    else if (*text == '0')
        out = false;
    else
        throw Ulq_bad_term("Bad bool");
    return text + 1;
}

bool Ulq_Value<bool>::save(std::string& line, const bool& value)
{
    line.push_back(value ? '1' : '0');
    return true;
}

// Turns the parsers' failure signal, an unchanged pointer, into an exception with the type's own
// message. Parsing stops at the first non-digit, so "12;" gives 12 and a pointer to the ";". After
// a throw `out` may already have been set to 0.
#define ULQ_INTEGER_LOAD(T, PARSER, MESSAGE)                                                                 \
    const char* Ulq_Value<T>::load(T& out, const char* text)                                                 \
    {                                                                                                        \
        const char* end = PARSER(out, text);                                                                 \
        if (end == text)                                                                                     \
            throw Ulq_bad_term(MESSAGE);                                                                     \
        return end;                                                                                          \
    }

ULQ_INTEGER_LOAD(int, Ulq_load_int, "Bad int")
ULQ_INTEGER_LOAD(long, Ulq_load_long, "Bad long")
ULQ_INTEGER_LOAD(long long, Ulq_load_longlong, "Bad llong")
ULQ_INTEGER_LOAD(unsigned int, Ulq_load_uint, "Bad uint")
ULQ_INTEGER_LOAD(unsigned long, Ulq_load_ulong, "Bad ulong")
ULQ_INTEGER_LOAD(unsigned long long, Ulq_load_ulonglong, "Bad ullong")

#undef ULQ_INTEGER_LOAD

bool Ulq_Value<int>::save(std::string& line, const int& value)
{
    appendSigned32(line, value);
    return true;
}

bool Ulq_Value<long>::save(std::string& line, const long& value)
{
    appendSigned32(line, value);
    return true;
}

bool Ulq_Value<unsigned int>::save(std::string& line, const unsigned int& value)
{
    appendDecimal32(line, false, value);
    return true;
}

bool Ulq_Value<unsigned long>::save(std::string& line, const unsigned long& value)
{
    appendDecimal32(line, false, value);
    return true;
}

bool Ulq_Value<long long>::save(std::string& line, const long long& value)
{
    char buffer[32];
    appendFormatted(line, buffer, std::snprintf(buffer, sizeof(buffer), "%lld", value));
    return true;
}

bool Ulq_Value<unsigned long long>::save(std::string& line, const unsigned long long& value)
{
    char buffer[32];
    appendFormatted(line, buffer, std::snprintf(buffer, sizeof(buffer), "%llu", value));
    return true;
}

const char* Ulq_Value<double>::load(double& out, const char* text)
{
    const char* end = Ulq_load_double(out, text);
    if (end == text)
        throw Ulq_bad_term("Bad double");
    return end;
}

bool Ulq_Value<double>::save(std::string& line, const double& value)
{
    appendReal(line, value, kDoubleWriteMax);
    return true;
}

const char* Ulq_Value<float>::load(float& out, const char* text)
{
    // The range is checked on the double before narrowing, because converting a double outside
    // float's range is undefined. "1e39" is a valid double but throws "Bad float" here.
    constexpr double kFloatMax = 3.4028234663852886e38;
    double value = 0.0;
    const char* end = Ulq_load_double(value, text);
    if (end == text || value > kFloatMax || value < -kFloatMax)
        throw Ulq_bad_term("Bad float");
    out = static_cast<float>(value);
    return end;
}

bool Ulq_Value<float>::save(std::string& line, const float& value)
{
    appendReal(line, static_cast<double>(value), kFloatWriteMax);
    return true;
}

// ---------------------------------------------------------------------------
// Strings

const char* Ulq_Value<std::string>::load(std::string& out, const char* text)
{
    // The target is emptied first and filled as characters are read, so after an exception it
    // holds the part read so far.
    out.clear();
    if (*text != '"')
        throw Ulq_missing_delimiter('"');
    const char* p = text + 1;
    for (;;)
    {
        const char c = *p;
        switch (c)
        {
        case '\0':
            throw Ulq_missing_delimiter('"');
        case '\\':
            // Steps onto the escaped character, which is taken literally unless it is n or r; this
            // is how an escaped quote or ":" gets into the text without ending or failing it. A
            // backslash at the very end counts as a missing closing quote.
            ++p;
            if (*p == '\0')
                throw Ulq_missing_delimiter('"');
            if (*p == 'n')
                out.push_back('\n');
            else if (*p == 'r')
                out.push_back('\r');
            else
                out.push_back(*p);
            break;
        // The writer puts a backslash before these two, so a bare one is refused. The other
        // characters it escapes, such as "," and "[", are accepted bare.
        case ':':
        case ';':
            throw Ulq_unexpected_character(c);
        case '"':
            return p + 1;
        default:
            out.push_back(c);
            break;
        }
        ++p;
    }
}

bool Ulq_Value<std::string>::save(std::string& line, const std::string& value)
{
    // Room for the text and its two quotes; escapes may still make the line grow further.
    line.reserve(line.size() + value.size() + 2);
    line.push_back('"');
    for (const char c : value)
    {
        switch (c)
        {
        case '\0':
            // A NUL would end the line for every reader and make the file unreadable.
            break;
        case '\n':
            line.append("\\n", 2);
            break;
        case '\r':
            line.append("\\r", 2);
            break;
        // Each of these gets a backslash, so the text a:b is stored as "a\:b" and the loader above
        // restores it. The backslash itself must be in the set, or a stored backslash followed by
        // n would read back as a line break.
        case '"':
        case '%':
        case ',':
        case ':':
        case ';':
        case '[':
        case '\\':
        case ']':
            line.push_back('\\');
            line.push_back(c);
            break;
        default:
            line.push_back(c);
            break;
        }
    }
    line.push_back('"');
    return true;
}

// ---------------------------------------------------------------------------
// Lists

const char* Ulq_Value<std::vector<bool>>::load(std::vector<bool>& out, const char* text)
{
    out.clear();
    const char* p = text;
    // This list has no brackets or commas, just a run of 0 and 1 such as "1011". It ends before
    // ";" or at the end of the line, and the terminator is left for the caller. An empty run gives
    // an empty list.
    while (*p != ';' && *p != '\0')
    {
        // Positions in the error count from 1: "10x" throws "Bad item 3", with the first two
        // values already in `out`.
        if (*p == '1')
            out.push_back(true);
        else if (*p == '0')
            out.push_back(false);
        else
            throw Ulq_bad_array(static_cast<size_t>(p - text) + 1);
        ++p;
    }
    return p;
}

bool Ulq_Value<std::vector<bool>>::save(std::string& line, const std::vector<bool>& value)
{
    for (const bool b : value)
        line.push_back(b ? '1' : '0');
    // An empty bool list still counts as written: its field reads back empty.
    return true;
}

const char* Ulq_Value<std::vector<long>>::load(std::vector<long>& out, const char* text)
{
    // The scalar codec is passed as the item reader, so the 32-bit range of the "long" form
    // applies to list items too.
    return Ulq_load_list(out, text, &Ulq_Value<long>::load);
}

bool Ulq_Value<std::vector<long>>::save(std::string& line, const std::vector<long>& value)
{
    return Ulq_save_list(line, value, &Ulq_Value<long>::save);
}

const char* Ulq_Value<std::vector<std::string>>::load(std::vector<std::string>& out, const char* text)
{
    return Ulq_load_list(out, text, &Ulq_Value<std::string>::load);
}

bool Ulq_Value<std::vector<std::string>>::save(std::string& line, const std::vector<std::string>& value)
{
    return Ulq_save_list(line, value, &Ulq_Value<std::string>::save);
}

// ---------------------------------------------------------------------------
// Unescaping

void QelFile::restoreString(std::string& text, bool removeQuotes)
{
    // Works in place with a read index and a write index. This is sound because the write index
    // never overtakes the read index: each step reads one or two characters and writes at most
    // one.
    const size_t length = text.size();
    size_t w = 0;
    for (size_t r = 0; r < length; ++r)
    {
        const char c = text[r];
        // Drops a quote only as the first or last character. A final quote preceded by an active
        // backslash is kept, because the escape branch below consumes it together with the
        // backslash.
        if (removeQuotes && (r == 0 || r == length - 1) && c == '"')
            continue;
        // A backslash that is the last character has nothing to escape and is copied as it stands;
        // unlike the string loader, this function refuses no input.
        if (c == '\\' && r + 1 < length)
        {
            ++r;
            const char next = text[r];
            text[w++] = next == 'n' ? '\n' : next == 'r' ? '\r' : next;
            continue;
        }
        text[w++] = c;
    }
    text.resize(w);
}

// Works on its own copy, so the caller's string stays unchanged. The user-data loader relies on
// this to undo the inner layer of escapes: a key a=b is stored there as "a\\qb", comes back from
// here as a\qb, and only then has its "=" restored.
std::string QelFile::X2STRING(std::string text)
{
    restoreString(text, true);
    return text;
}
