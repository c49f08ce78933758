#pragma once
// The number readers of the script layer. They accept what a script writes
// and nothing a formatter would guess at: no hexadecimal reals, no "nan" or
// "inf", nothing beyond the range of the number read.

#include <cstdint>
#include <string>

// A real: optional sign, digits with an optional fraction (at least one
// digit), an optional exponent. Skips leading blanks; moves p past the
// number; false (p unchanged) when no real starts there.
bool scriptReadReal(const char*& p, double& out);
// An integer as a C "%i" reads it: optional sign, "0x" hexadecimal, a leading
// 0 octal, otherwise decimal; false beyond the 32-bit range.
bool scriptReadInt(const char*& p, double& out);
// A whole text as a real number; 0 when it is none (garbage, "nan", "inf").
double scriptTextToReal(const std::string& text);

// A text as an amount: false when it names no finite number ("nan", "inf",
// a number beyond the double range); garbage reads as 0.
bool scriptTextToFinite(const std::string& text, double& out);
// A whole text as a decimal integer (leading blanks, a sign, digits; what
// follows is ignored), saturated at the 32-bit limits; 0 without digits.
int32_t scriptTextToDecimal(const std::string& text);

// One reading of a command line "name, n, n, n, n, n, text": how many fields
// it took (the name counts), the five numbers (0 where not read) and the text.
struct ScriptLineReading
{
    int fields = 0;
    double numbers[5] = {0, 0, 0, 0, 0};
    std::string text;
};

ScriptLineReading scriptReadLine(const std::string& line, bool integers);
