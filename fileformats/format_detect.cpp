// Telling a level's or world map's format from its first bytes.

#include "format_detect.h"

#include "ff_utils.h"

namespace FileFormats
{

const char* const c_ruvoK7RSignature = "RuvoFile";

bool isRuvoK7RSignature(const std::string& firstBytes)
{
    return Qel_StartsWith(firstBytes, c_ruvoK7RSignature);
}

} // namespace FileFormats

namespace Qel_FileFormats_misc
{

namespace
{

inline bool s_isDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

bool Qel_DetectRuvoFile(std::string text)
{
    // Two line feeds make the first bytes of a file and a first line without
    // its end look alike.
    text.append("\n\n");
    if (text.size() <= 2)
        return false;

    const char b0 = text[0];
    const char b1 = text[1];
    const char b2 = text[2];
    int number = 0;
    if (s_isDigit(b0) && (b1 == '\n' || b1 == '\r'))
        number = b0 - '0';
    else if (s_isDigit(b0) && s_isDigit(b1) && (b2 == '\n' || b2 == '\r'))
        number = (b0 - '0') * 10 + (b1 - '0');
    else
        return false;
    return number <= 64;
}

bool Qel_DetectRuvoFileOutOfRange(const std::string& text)
{
    size_t digits = 0;
    long number = 0;
    while (digits < text.size() && digits < 7 && s_isDigit(text[digits]))
        number = number * 10 + (text[digits++] - '0');
    if (digits == 0 || (digits < text.size() && text[digits] != '\n' && text[digits] != '\r'))
        return false;
    return number > 64;
}

} // namespace Qel_FileFormats_misc
