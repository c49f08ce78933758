/*
 * Carries one setting as text and converts it on demand. Constructors either format a value into a
 * text the variant owns or point it at a string held elsewhere; conversions then start from
 * whichever of the two is active. Numeric and boolean conversions parse that text as stored, while
 * the string conversions first take off outer quotes.
 */
#include "IniProcessing/ini_processing_variant.h"
#include "IniProcessing/ini_convert.h"

#include <climits>
#include <cstdio>
#include <cstdlib>

namespace
{

template <typename T> std::string formatNumber(const char* format, T value)
{
    // "%f" of a large magnitude runs to hundreds of digits, so size it first.
    int len = std::snprintf(nullptr, 0, format, value);
    // A negative length is a formatting error; the empty result then makes the variant null.
    if (len <= 0)
        return std::string();
    // The extra byte holds the terminator that snprintf writes; the final resize drops it again.
    std::string out(static_cast<size_t>(len) + 1, '\0');
    std::snprintf(&out[0], out.size(), format, value);
    out.resize(static_cast<size_t>(len));
    return out;
}

} // namespace

IniProcessingVariant::IniProcessingVariant(const std::string& text) : ownText(text) {}

IniProcessingVariant::IniProcessingVariant(const char* text) : ownText(text ? text : "") {}

// Only the pointer is kept, so the string must outlive this variant, and later changes to it show
// up in every conversion.
IniProcessingVariant::IniProcessingVariant(std::string* ref) : textRef(ref) {}

IniProcessingVariant::IniProcessingVariant(bool value) : ownText(value ? "1" : "0") {}

// Stored as its numeric code, not as a character: 'A' becomes "65" in ASCII.
IniProcessingVariant::IniProcessingVariant(char value) : ownText(std::to_string(static_cast<int>(value))) {}

IniProcessingVariant::IniProcessingVariant(unsigned char value)
    : ownText(std::to_string(static_cast<unsigned>(value)))
{
}

IniProcessingVariant::IniProcessingVariant(short value) : ownText(std::to_string(value)) {}

IniProcessingVariant::IniProcessingVariant(unsigned short value) : ownText(std::to_string(value)) {}

IniProcessingVariant::IniProcessingVariant(int value) : ownText(std::to_string(value)) {}

IniProcessingVariant::IniProcessingVariant(unsigned int value) : ownText(std::to_string(value)) {}

IniProcessingVariant::IniProcessingVariant(long long value) : ownText(std::to_string(value)) {}

IniProcessingVariant::IniProcessingVariant(unsigned long long value) : ownText(std::to_string(value)) {}

// "%f" keeps six decimals, so 0.0000001 is stored as "0.000000".
IniProcessingVariant::IniProcessingVariant(float value)
    : ownText(formatNumber("%f", static_cast<double>(value)))
{
}

IniProcessingVariant::IniProcessingVariant(double value) : ownText(formatNumber("%f", value)) {}

IniProcessingVariant::IniProcessingVariant(long double value) : ownText(formatNumber("%Lf", value)) {}

const std::string& IniProcessingVariant::data() const
{
    return textRef ? *textRef : ownText;
}

bool IniProcessingVariant::isNull() const
{
    // A reference to an empty string still counts as a value; an owned empty text does not.
    return ownText.empty() && !textRef;
}

bool IniProcessingVariant::isValid() const
{
    return !isNull();
}

std::string IniProcessingVariant::toString() const
{
    // Works on a copy, so a referenced string keeps its quotes.
    std::string out = data();
    // kept: the two quotes are taken off independently, so a text of just ""
    // keeps one quote and a text ending in a quote loses it even unopened.
    if (out.size() > 2 && out.front() == '"')
        out.erase(0, 1);
    if (out.size() > 1 && out.back() == '"')
        out.pop_back();
    return out;
}

std::wstring IniProcessingVariant::toWString() const
{
    return IniConvert::utf8ToWide(toString());
}

bool IniProcessingVariant::toBool() const
{
    return IniConvert::toBool(data(), false);
}

int IniProcessingVariant::toInt() const
{
    return static_cast<int>(IniConvert::toDecimal(data().c_str(), sizeof(int) * CHAR_BIT));
}

unsigned int IniProcessingVariant::toUInt() const
{
    return static_cast<unsigned int>(IniConvert::toUnsigned(data().c_str(), sizeof(unsigned int) * CHAR_BIT));
}

long IniProcessingVariant::toLong() const
{
    // The width follows the platform's long: 64 bits on Linux, 32 on Windows.
    return static_cast<long>(IniConvert::toDecimal(data().c_str(), sizeof(long) * CHAR_BIT));
}

unsigned long IniProcessingVariant::toULong() const
{
    return static_cast<unsigned long>(
        IniConvert::toUnsigned(data().c_str(), sizeof(unsigned long) * CHAR_BIT));
}

long long IniProcessingVariant::toLongLong() const
{
    return static_cast<long long>(IniConvert::toDecimal(data().c_str(), 64));
}

unsigned long long IniProcessingVariant::toULongLong() const
{
    return static_cast<unsigned long long>(IniConvert::toUnsigned(data().c_str(), 64));
}

float IniProcessingVariant::toFloat() const
{
    return IniConvert::doubleToFloat(std::atof(data().c_str()));
}

double IniProcessingVariant::toDouble() const
{
    // atof stops at the first unusable character and gives 0 without a leading number: "12abc"
    // yields 12, and a text still in quotes yields 0.
    return std::atof(data().c_str());
}
