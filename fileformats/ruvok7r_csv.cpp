// Conversions of the fork's line reader and its number-or-expression values.

#include "ruvok7r_csv.h"

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "ruvo64_values.h"

namespace CSVReader
{

namespace
{

bool s_isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool s_isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Leading blanks, a sign and the decimal digits after it, as the standard
// integer conversions take them: the magnitude (saturated past 64 bits), the
// sign, and whether a digit was there at all.
struct DecimalPrefix
{
    unsigned long long magnitude = 0;
    bool negative = false;
    bool digits = false;
    bool overflow = false;
};

DecimalPrefix s_decimalPrefix(std::string_view text)
{
    DecimalPrefix out;
    size_t i = 0;
    while (i < text.size() && s_isBlank(text[i]))
        ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
    {
        out.negative = text[i] == '-';
        ++i;
    }
    constexpr unsigned long long limit = std::numeric_limits<unsigned long long>::max();
    for (; i < text.size() && s_isDigit(text[i]); ++i)
    {
        out.digits = true;
        const unsigned digit = static_cast<unsigned>(text[i] - '0');
        if (out.magnitude > (limit - digit) / 10)
            out.overflow = true;
        else
            out.magnitude = out.magnitude * 10 + digit;
    }
    return out;
}

long long s_signed(std::string_view text, long long min, long long max, const char* name)
{
    const DecimalPrefix p = s_decimalPrefix(text);
    if (!p.digits)
        throw std::invalid_argument(name);
    const unsigned long long bound =
        p.negative ? static_cast<unsigned long long>(-(min + 1)) + 1 : static_cast<unsigned long long>(max);
    if (p.overflow || p.magnitude > bound)
        throw std::out_of_range(name);
    if (!p.negative)
        return static_cast<long long>(p.magnitude);
    return p.magnitude == bound ? min : -static_cast<long long>(p.magnitude);
}

// As the standard unsigned conversions: a minus sign negates modulo the type's range.
unsigned long long s_unsigned(std::string_view text, unsigned long long max, const char* name)
{
    const DecimalPrefix p = s_decimalPrefix(text);
    if (!p.digits)
        throw std::invalid_argument(name);
    if (p.overflow || p.magnitude > max)
        throw std::out_of_range(name);
    if (!p.negative)
        return p.magnitude;
    return (max - p.magnitude + 1) & max;
}

// The decimal number at the start of `text` (blanks, sign, digits with at most
// one point, an exponent), as its own text; empty when there is none. Only
// this shape is handed to the C conversion, so that its other forms (names of
// infinities, hexadecimal) never get in.
std::string s_decimalNumber(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && s_isBlank(text[i]))
        ++i;
    const size_t start = i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    const size_t integerStart = i;
    bool digits = false;
    for (; i < text.size() && s_isDigit(text[i]); ++i)
        digits = true;
    // "0x..." is a hexadecimal number, not a decimal 0 followed by text
    if (i == integerStart + 1 && text[integerStart] == '0' && i < text.size() &&
        (text[i] == 'x' || text[i] == 'X'))
        return std::string();
    if (i < text.size() && text[i] == '.')
    {
        ++i;
        for (; i < text.size() && s_isDigit(text[i]); ++i)
            digits = true;
    }
    if (!digits)
        return std::string();
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E'))
    {
        size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-'))
            ++j;
        if (j < text.size() && s_isDigit(text[j]))
        {
            while (j < text.size() && s_isDigit(text[j]))
                ++j;
            i = j;
        }
    }
    return std::string(text.substr(start, i - start));
}

} // namespace

void DefaultCSVConverter::Convert(bool* out, std::string_view text)
{
    if (text.empty() || text == "0")
        *out = false;
    else if (text == "1" || text == "!0")
        *out = true;
    else
        throw std::invalid_argument(
            "Could not convert to bool (must be empty, \"0\", \"!0\" or \"1\"), got \"" + std::string(text) +
            "\"");
}

void DefaultCSVConverter::Convert(int32_t* out, std::string_view text)
{
    *out = static_cast<int32_t>(
        s_signed(text, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), "stoi"));
}

void DefaultCSVConverter::Convert(uint32_t* out, std::string_view text)
{
    *out = static_cast<uint32_t>(s_unsigned(text, std::numeric_limits<uint32_t>::max(), "stoul"));
}

void DefaultCSVConverter::Convert(long long* out, std::string_view text)
{
    *out =
        s_signed(text, std::numeric_limits<long long>::min(), std::numeric_limits<long long>::max(), "stoll");
}

void DefaultCSVConverter::Convert(unsigned long long* out, std::string_view text)
{
    *out = s_unsigned(text, std::numeric_limits<unsigned long long>::max(), "stoull");
}

void DefaultCSVConverter::Convert(double* out, std::string_view text)
{
    const std::string number = s_decimalNumber(text);
    if (number.empty())
        throw std::invalid_argument("stod");
    const double value = std::strtod(number.c_str(), nullptr);
    // Underflow reads as the tiny value it gives; only overflow fails.
    if (std::isinf(value))
        throw std::out_of_range("stod");
    *out = value;
}

void DefaultCSVConverter::Convert(float* out, std::string_view text)
{
    const std::string number = s_decimalNumber(text);
    if (number.empty())
        throw std::invalid_argument("stof");
    const float value = std::strtof(number.c_str(), nullptr);
    if (std::isinf(value))
        throw std::out_of_range("stof");
    *out = value;
}

void DefaultCSVConverter::Convert(std::string* out, std::string_view text)
{
    out->assign(text.data(), text.size());
}

void QelUrlDecodeFunc(std::string& value)
{
    if (value.find('%') != std::string::npos)
        value = Qel_FileFormats_misc::url_decode(value);
}

void QelLayerOrDefault(std::string& value)
{
    if (value.empty())
        value = "Default";
    else
        QelUrlDecodeFunc(value);
}

// ---- number-or-expression values ----

namespace
{

// The number of a text that passed Ruvo64::IsFloat, held within the double range.
double s_expressionNumber(const std::string& text)
{
    const double value = std::strtod(text.c_str(), nullptr);
    if (std::isinf(value))
        return value > 0 ? DBL_MAX : -DBL_MAX;
    return value;
}

} // namespace

void RuvoK7R_Exp2Int(std::string& text, int32_t& out)
{
    if (!Ruvo64::IsFloat(text))
    {
        out = 0;
        return;
    }
    const double rounded = std::round(s_expressionNumber(text));
    if (rounded >= 2147483647.0)
        out = std::numeric_limits<int32_t>::max();
    else if (rounded <= -2147483648.0)
        out = std::numeric_limits<int32_t>::min();
    else
        out = static_cast<int32_t>(rounded);
    text.clear();
}

void RuvoK7R_Exp2Float(std::string& text, float& out)
{
    if (!Ruvo64::IsFloat(text))
    {
        out = 0.0f;
        return;
    }
    const double value = s_expressionNumber(text);
    if (value > FLT_MAX)
        out = FLT_MAX;
    else if (value < -FLT_MAX)
        out = -FLT_MAX;
    else
        out = std::strtof(text.c_str(), nullptr);
    text.clear();
}

void RuvoK7R_Exp2Double(std::string& text, double& out)
{
    if (!Ruvo64::IsFloat(text))
    {
        out = 0.0;
        return;
    }
    out = s_expressionNumber(text);
    text.clear();
}

} // namespace CSVReader
