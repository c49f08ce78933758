#pragma once
// The gameplay records a run of the program left in a user folder, and the
// numbers of their header lines.

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace TestSupport
{

// Every record (".rec") below `folder`, by name; none when it is not there.
inline std::vector<std::string> recordsBelow(const std::string& folder)
{
    namespace fs = std::filesystem;
    std::vector<std::string> found;
    const fs::path root = fs::u8path(folder);
    if (!fs::exists(root))
        return found;
    for (const auto& e : fs::recursive_directory_iterator(root))
    {
        if (e.path().extension() == ".rec")
            found.push_back(e.path().u8string());
    }
    std::sort(found.begin(), found.end());
    return found;
}

// The number after "name " on the record's first line that starts so.
inline double recordNumber(const std::string& text, const std::string& name, bool& found)
{
    const std::string key = "\n" + name + " ";
    const size_t at = text.find(key);
    found = at != std::string::npos;
    return found ? std::stod(text.substr(at + key.size())) : 0.0;
}

} // namespace TestSupport
