#pragma once

#include <cstddef>
#include <string>

namespace util
{

//! Appends the standard Base64 form of the bytes, padded with "=".
void base64_encode(std::string& out, const unsigned char* data, size_t length);

/**
 * Appends the decoded bytes of `in`. Decoding stops quietly at the first "=" or
 * character outside the alphabet; one trailing zero byte is dropped.
 */
void base64_decode(std::string& out, const std::string& in);

} // namespace util
