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

// The common field at buf[p], found in one step: plain bytes, or plain bytes
// in one pair of quotes, ended by a comma, LF or CR LF inside the buffer. True
// when it is such a field: its bytes are buf[first..last) (as scanCvsField
// would give them), p is past its separator and an LF is counted; false, with
// nothing read, for anything else, which scanCvsField then reads.
inline bool plainCvsFieldAt(const char* buf, size_t size, size_t& p, size_t& first, size_t& last,
                            int32_t& lineNumber)
{
    size_t q = p;
    first = p;
    const bool quoted = q < size && buf[q] == '"';
    if (quoted)
        first = ++q;
    while (q < size && !c_cvsSpecialBytes.special[static_cast<unsigned char>(buf[q])])
        ++q;
    last = q;
    if (quoted)
    {
        if (q >= size || buf[q] != '"')
            return false;
        ++q;
    }
    if (q >= size)
        return false;

    size_t next;
    bool newLine = false;
    if (buf[q] == ',')
        next = q + 1;
    else if (buf[q] == '\n')
    {
        next = q + 1;
        newLine = true;
    }
    else if (buf[q] == '\r' && q + 1 < size && buf[q + 1] == '\n')
    {
        next = q + 2;
        newLine = true;
    }
    else
        return false;

    if (newLine)
        lineNumber++;
    p = next;
    return true;
}

// plainCvsFieldAt appending the field to `field`, empty before.
inline bool readPlainCvsField(const char* buf, size_t size, size_t& p, std::string& field,
                              int32_t& lineNumber)
{
    size_t first, last;
    if (!plainCvsFieldAt(buf, size, p, first, last, lineNumber))
        return false;
    field.append(buf + first, last - first);
    return true;
}

} // namespace Qel_FileFormats_misc
