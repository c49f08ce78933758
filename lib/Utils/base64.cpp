/*
 * Converts between raw bytes and Base64 text, three bytes to four characters of 6 bits each. Both
 * directions append to the caller's string and leave its earlier content in place.
 */
#include "Utils/base64.h"

namespace util
{

static const char c_alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Gives the 6-bit value of a character, or -1 for one outside the alphabet; "=" falls there too,
// which is how padding ends decoding.
static int decodeChar(unsigned char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

void base64_encode(std::string& out, const unsigned char* data, size_t length)
{
    if (!data)
        return;

    out.reserve(out.size() + (length + 2) / 3 * 4);

    size_t i = 0;
    for (; i + 3 <= length; i += 3)
    {
        // Three bytes form one 24-bit number that is cut into 6-bit indices from the top: "Man" is
        // 0x4D616E and gives "TWFu".
        unsigned v = (unsigned(data[i]) << 16) | (unsigned(data[i + 1]) << 8) | unsigned(data[i + 2]);
        out.push_back(c_alphabet[(v >> 18) & 0x3F]);
        out.push_back(c_alphabet[(v >> 12) & 0x3F]);
        out.push_back(c_alphabet[(v >> 6) & 0x3F]);
        out.push_back(c_alphabet[v & 0x3F]);
    }

    size_t rest = length - i;
    if (rest == 1)
    {
        // One byte fills 6 bits of the first character and 2 of the second, the rest being zero:
        // "M" gives "TQ==".
        unsigned v = unsigned(data[i]) << 16;
        out.push_back(c_alphabet[(v >> 18) & 0x3F]);
        out.push_back(c_alphabet[(v >> 12) & 0x3F]);
        out.append("==");
    }
    else if (rest == 2)
    {
        unsigned v = (unsigned(data[i]) << 16) | (unsigned(data[i + 1]) << 8);
        out.push_back(c_alphabet[(v >> 18) & 0x3F]);
        out.push_back(c_alphabet[(v >> 12) & 0x3F]);
        out.push_back(c_alphabet[(v >> 6) & 0x3F]);
        out.push_back('=');
    }
}

void base64_decode(std::string& out, const std::string& in)
{
    size_t start = out.size();
    unsigned group[4];
    int n = 0;

    for (unsigned char c : in)
    {
        int v = decodeChar(c);
        if (v < 0)
            break;

        group[n++] = static_cast<unsigned>(v);
        if (n == 4)
        {
            out.push_back(static_cast<char>((group[0] << 2) | (group[1] >> 4)));
            out.push_back(static_cast<char>(((group[1] & 0x0F) << 4) | (group[2] >> 2)));
            out.push_back(static_cast<char>(((group[2] & 0x03) << 6) | group[3]));
            n = 0;
        }
    }

    // A final group of n characters carries n - 1 bytes.
    if (n >= 2)
        out.push_back(static_cast<char>((group[0] << 2) | (group[1] >> 4)));
    // A single leftover character holds only 6 bits, less than a byte, so it yields nothing.
    if (n >= 3)
        out.push_back(static_cast<char>(((group[1] & 0x0F) << 4) | (group[2] >> 2)));

    // The comparison with start keeps a call that decoded nothing from removing a zero byte the
    // caller already had.
    if (out.size() > start && out.back() == '\0')
        out.pop_back();
}

} // namespace util
