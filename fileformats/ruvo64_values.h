#pragma once
// Values of the legacy fixed-line formats: one value per field, taken one at a
// time with readCVSLine. Readers store the value or throw a std::exception whose
// text the format readers report; writers return the whole text of one value,
// its line feed included. The validators never throw.

#include <cstdint>
#include <string>
#include <string_view>

namespace Ruvo64
{

// Integers: the whole text must be one number of the accepted syntax; an empty
// text, a sign where none is allowed, any other character or a value out of the
// target's range throws std::invalid_argument naming the overload.
void ReadSInt(int* out, std::string& input);
void ReadSInt(long* out, std::string& input);
void ReadUInt(int* out, std::string& input);
void ReadUInt(unsigned int* out, std::string& input);
void ReadUInt(long* out, std::string& input);
void ReadUInt(unsigned long* out, std::string& input);

// Block contents of old level files name a few NPC types by small codes; the
// stored value they stand for is the NPC type plus 1000. One table serves the
// reader (code to value) and the writer (value to code).
int64_t oldBlockContentsValue(int64_t code);
int64_t oldBlockContentsCode(int64_t value);

// NPC types whose special value is stored in the legacy level format.
bool isSpecialValueType(unsigned long long type);

// The highest version of the legacy formats this library reads.
constexpr unsigned int c_maxVersion = 64;
// Throws std::out_of_range "Version is out of range (0 to 64)" above it.
void checkVersion(unsigned int version);

// A coordinate: an integer, or a decimal number rounded half away from zero.
// Throws "stod" when no number stands there.
void ReadSIntFromFloat(long* out, std::string& input);

// Floating-point numbers; a decimal comma reads like a point. Throws "stod" or
// "stof" (std::invalid_argument or std::out_of_range).
void ReadFloat(double* out, std::string& input);
void ReadFloat(float* out, std::string& input);

// "#TRUE#"/"#FALSE#" and a few other spellings; anything else throws.
void ReadCSVBool(bool* out, std::string_view input);
void ReadCSVBool(int* out, std::string& input);

// Strips surrounding double quotes and turns inner ones into apostrophes. May
// take over the contents of `input`.
void ReadStr(std::string* out, std::string& input);

// The decimal text of the value widened to 64 bits (unsigned values never get a
// sign), then a line feed.
template <typename T> std::string WriteSInt(T value);

extern template std::string WriteSInt<int>(int);
extern template std::string WriteSInt<unsigned int>(unsigned int);
extern template std::string WriteSInt<long>(long);
extern template std::string WriteSInt<unsigned long>(unsigned long);

// "%.10g" and a line feed. Values that the readers could not take back are
// written readably: not-a-number as 0, magnitudes past the double range clamped.
std::string WriteFloat(double value);
std::string WriteCSVBool(bool value);
// Drops line feeds, carriage returns, tabs and double quotes.
std::string WriteStr(const std::string& input);
// Keeps line breaks; drops tabs and turns double quotes into apostrophes.
std::string WriteStr_multiline(const std::string& input);

bool IsUInt(const std::string& input);
bool IsSInt(const std::string& input);
// Also rewrites decimal commas into points, in place.
bool IsFloat(std::string& input);

} // namespace Ruvo64
