#pragma once
// Reading and writing fork levels from and to strings for the tests.

#include <string>

#include "ff_textio.h"
#include "lvl_callbacks.h"
#include "lvl_filedata.h"
#include "ruvok7r_level.h"

namespace k7r_test
{

//! Reads `text` through the library's collector into a new level
inline bool readLevel(const std::string& text, LevelData& data, const std::string& path = std::string())
{
    FileFormats::CreateLevelData(data);
    std::string copy = text;
    Qel_FileFormats_misc::RawTextInput in(&copy, path);
    return FileFormats::ReadRuvoK7RLvlFile(in, QelFL_make_load_callbacks(data));
}

//! The same, after the signature line of the newest version
inline bool readLines(const std::string& lines, LevelData& data)
{
    return readLevel("RuvoFile69\n" + lines, data);
}

inline std::string writeLevel(LevelData& data, unsigned version = 69)
{
    std::string text;
    Qel_FileFormats_misc::RawTextOutput out(&text);
    FileFormats::WriteRuvoK7RLvlFile(out, data, version);
    return text;
}

//! The lines of a written level after the signature and the header line
inline std::string bodyOf(const std::string& written)
{
    size_t at = written.find('\n');
    at = written.find('\n', at + 1);
    return at == std::string::npos ? std::string() : written.substr(at + 1);
}

} // namespace k7r_test
