#ifndef INI_CONVERT_H
#define INI_CONVERT_H

// Text-to-number rules and UTF conversions shared by the document and the
// variant. Internal to the INI library.

#include <cstddef>
#include <cstdint>
#include <string>

namespace IniConvert
{

// The C library's base-0 integer conversion (strtol family), computed at a
// fixed width so that a file means the same on every platform: blanks, a sign,
// "0x" for hexadecimal, a leading 0 for octal, stop at the first misfit.
// Signed results saturate; unsigned ones wrap a '-' modulo 2^bits and
// saturate when too large.
int64_t toSigned(const char* text, int bits);
uint64_t toUnsigned(const char* text, int bits);

// Decimal only (atoi family), saturating at the width.
int64_t toDecimal(const char* text, int bits);

// Floating-point to integer without undefined behaviour: NaN gives 0, values
// outside the range saturate, and a negative value read into an unsigned type
// wraps like the integer rule does.
int64_t doubleToSigned(double value);
uint64_t doubleToUnsigned(double value);
// Narrowing that gives an infinity where the value does not fit.
float doubleToFloat(double value);
double longDoubleToDouble(long double value);

// The boolean rule of the typed reads. `words` enables "yes" and "on" for
// texts of two or three characters; the variant reads those by number only.
bool toBool(const std::string& value, bool words);

std::string utf16leToUtf8(const unsigned char* data, size_t units);
std::string utf8ToUtf16le(const std::string& text);
std::wstring utf8ToWide(const std::string& text);
std::string wideToUtf8(const wchar_t* text);
std::string wideToUtf8(const std::wstring& text);

} // namespace IniConvert

#endif // INI_CONVERT_H
