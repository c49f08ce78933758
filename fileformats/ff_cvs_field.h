// The field scan the text inputs share for comma-separated values: a run of
// plain bytes is appended in one step instead of byte by byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace Qel_FileFormats_misc
{

// Bytes that end a run of plain field bytes: the quote, CR, LF and the comma.
struct CvsSpecialBytes
{
    bool special[256] = {};
    constexpr CvsSpecialBytes() : special()
    {
        special[static_cast<unsigned char>('"')] = true;
        special[static_cast<unsigned char>('\r')] = true;
        special[static_cast<unsigned char>('\n')] = true;
        special[static_cast<unsigned char>(',')] = true;
    }
};
inline constexpr CvsSpecialBytes c_cvsSpecialBytes{};

// Scans field bytes from buf[p] up to `size`. Quotes toggle the quoted state
// and are dropped, CRs are dropped, an LF counts a line; outside quotes a
// comma or an LF ends the field. True when the field ended (p is then just
// past its separator); false when the bytes ran out first (p == size), with
// the bytes so far appended and the quoted state kept for the next block.
inline bool scanCvsField(const char* buf, size_t size, size_t& p, bool& quoted, std::string& field,
                         int32_t& lineNumber)
{
    size_t run = p;
    while (p < size)
    {
        const unsigned char c = static_cast<unsigned char>(buf[p]);
        if (!c_cvsSpecialBytes.special[c])
        {
            ++p;
            continue;
        }
        if (p > run)
            field.append(buf + run, p - run);
        ++p;
        run = p;
        if (c == '"')
            quoted = !quoted;
        else if (c == '\n')
        {
            lineNumber++;
            if (!quoted)
                return true;
            field.push_back('\n');
        }
        else if (c == ',')
        {
            if (!quoted)
                return true;
            field.push_back(',');
        }
    }
    if (p > run)
        field.append(buf + run, p - run);
    return false;
}

} // namespace Qel_FileFormats_misc
