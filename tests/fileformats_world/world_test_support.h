#pragma once
// Shared pieces of the world-map tests. Temporary folders come from
// "support/temp_dir.h".

#include <string>

namespace world_test
{

//! LF line ends as CR LF, for hand-written legacy files
inline std::string crlf(const std::string& text)
{
    std::string out;
    for (const char c : text)
    {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

} // namespace world_test
