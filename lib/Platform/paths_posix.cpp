/*
 * Desktop folder conventions on POSIX systems: the application data lives in
 * $XDG_DATA_HOME (by default ~/.local/share), the home folder is $HOME.
 */
#include "Platform/paths_platform.h"

#include <cstdlib>

namespace
{

std::string s_env(const char* name)
{
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

std::string s_stripTrailingSlashes(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

} // namespace

namespace PlatformPaths
{

std::string userDataFolder()
{
    // The desktop rules ignore a relative value of the variable.
    std::string xdg = s_env("XDG_DATA_HOME");
    if (!xdg.empty() && xdg.front() == '/')
        return s_stripTrailingSlashes(xdg);

    std::string home = homeFolder();
    if (home.empty())
        return std::string();

    return (home == "/" ? std::string() : home) + "/.local/share";
}

std::string homeFolder()
{
    return s_stripTrailingSlashes(s_env("HOME"));
}

} // namespace PlatformPaths
