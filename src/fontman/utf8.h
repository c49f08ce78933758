#pragma once
// UTF-8 walks that stay inside their text: a bad or cut-off sequence reads
// as U+FFFD and the walk moves on by one byte.

#include <cstddef>
#include <string>

namespace FontManager
{

constexpr char32_t c_replacementChar = 0xFFFD;

//! The character at p (at most `left` bytes readable); `step` gets the bytes it takes (1 or more).
char32_t utf8Char(const char* p, size_t left, size_t* step);
//! Bytes of the character at p, never more than `left` (0 only when left is 0).
size_t utf8CharLen(const char* p, size_t left);
//! The character at p of a zero-terminated text.
char32_t get_utf8_char(const char* p);

size_t utf8_strlen(const char* s, size_t len);
size_t utf8_strlen(const std::string& s);
//! Bytes of the first `n` characters (all of s when it is shorter).
size_t utf8_substrlen(const std::string& s, size_t n);
std::string utf8_substr(const std::string& s, size_t from, size_t count);
std::u32string std_to_utf32(const std::string& s);

} // namespace FontManager
