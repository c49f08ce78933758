#pragma once
// The gameplay records a run of the program left in a user folder, the
// numbers of their header lines, and what else a replay left there.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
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

// Every file below `folder` by its path there ('/' between names), with its
// bytes; none when the folder is not there.
inline std::map<std::string, std::string> filesBelow(const std::string& folder)
{
    namespace fs = std::filesystem;
    std::map<std::string, std::string> files;
    const fs::path root = fs::u8path(folder);
    if (!fs::exists(root))
        return files;
    for (const auto& e : fs::recursive_directory_iterator(root))
    {
        if (!e.is_regular_file())
            continue;
        std::ifstream in(e.path(), std::ios::binary);
        files[fs::relative(e.path(), root).generic_u8string()] =
            std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return files;
}

// A replay leaves its log and its own record in the user folder, and
// nothing else of its own: the files it found there (`before`, from
// filesBelow) are still there as they were, and it made no other. An empty
// text when so, else what differs.
inline std::string replayChanges(const std::map<std::string, std::string>& before, const std::string& folder)
{
    std::string changes;
    const std::map<std::string, std::string> after = filesBelow(folder);
    for (const auto& f : before)
    {
        const auto now = after.find(f.first);
        if (now == after.end())
            changes += f.first + " is gone\n";
        else if (now->second != f.second)
            changes += f.first + " was rewritten:\n" + now->second + "\n";
    }
    for (const auto& f : after)
    {
        const bool own = f.first.rfind("logs/", 0) == 0 || f.first.rfind("gameplay-records/", 0) == 0;
        if (!own && before.count(f.first) == 0)
            changes += f.first + " was made:\n" + f.second + "\n";
    }
    return changes;
}

} // namespace TestSupport
