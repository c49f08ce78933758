#pragma once
// What a log written with the present environment shows of a text. The
// logger keeps the user's home folders (the HOME variable's and the
// account's) and the account name out of every line, so a path below the
// home folder (a build there, as most users make) reads differently in a
// log: a test that looks for a path in a log, its own or a child's started
// with this environment, looks for it in this form.

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "Platform/user_info.h"

namespace TestSupport
{

inline std::string asLogged(const std::string& text)
{
    // in the logger's order: each home folder, then the name; at each place
    // the first that matches is replaced
    std::vector<std::pair<std::string, std::string>> patterns;
    for (const std::string& home : Platform::userHomePaths())
        patterns.emplace_back(home, "{...}");
    const std::string name = Platform::userName();
    if (!name.empty())
        patterns.emplace_back(name, "anonymouse");

    std::string out;
    for (size_t i = 0; i < text.size();)
    {
        bool replaced = false;
        for (const auto& p : patterns)
        {
            if (text.compare(i, p.first.size(), p.first) == 0)
            {
                out += p.second;
                i += p.first.size();
                replaced = true;
                break;
            }
        }
        if (!replaced)
            out += text[i++];
    }
    return out;
}

} // namespace TestSupport
