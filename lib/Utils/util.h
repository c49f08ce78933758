#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace util
{

//! True when `p` points to a text of at least one byte.
bool strempty(const char* p);

/**
 * Finds a file: "" for an empty path, the path itself when it begins with ":",
 * an absolute path when that file exists, otherwise folder + "/" + path for the
 * first folder where that file exists; "" when none.
 */
std::string resolveRelativeOrAbsolute(const std::string& path, const std::vector<std::string>& folders);

//! A copy with every character that is not allowed in a file name replaced by "_".
std::string filePath(const std::string& name);

//! Appends the comma-separated numbers of `src`; one 0 when there is none.
void CSV2IntArr(const std::string& src, std::vector<int32_t>& dst);
void CSV2DoubleArr(const std::string& src, std::vector<double>& dst);

} // namespace util

namespace charsets_utils
{

//! Number of code points of a UTF-8 text (its bytes that are not continuation bytes).
size_t utf8len(const char* s);

//! UTF-8 to UTF-16 (malformed input becomes U+FFFD); gives the units written.
int UTF8Str_To_WStr(std::u16string& dest, const std::string& source);
//! UTF-16 to UTF-8 (lone surrogates become U+FFFD); gives the bytes written.
int WStr_To_UTF8Str(std::string& dest, const std::u16string& source);

} // namespace charsets_utils
