// The library's only operating-system calls: opening a file by UTF-8 path and
// making a path absolute. POSIX file names are byte strings, so the UTF-8 path
// is used as it is.

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include <sys/stat.h>

#include "ff_textio.h"
#include "ff_platform.h"

namespace Qel_FileFormats_misc
{

FILE* utf8_fopen(const char* path, const char* mode)
{
    if (!path || !mode || !*path)
        return nullptr;
    FILE* f = std::fopen(path, mode);
    // A folder opens for reading here (not on every system) and then reads
    // as nothing: it is refused as the other systems do.
    if (f && mode[0] == 'r' && !std::strchr(mode, '+'))
    {
        struct stat st;
        if (::fstat(::fileno(f), &st) == 0 && S_ISDIR(st.st_mode))
        {
            std::fclose(f);
            errno = EISDIR;
            return nullptr;
        }
    }
    return f;
}

std::string absolutePath(const std::string& path)
{
    if (path.empty())
        return path;
    // A drive-letter path names another system's folder: nothing to resolve here.
    if (path.size() >= 2 && path[1] == ':' &&
        ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')))
        return path;
    // realpath needs the file to exist; for a file not yet made, resolve its folder.
    char buf[PATH_MAX];
    if (::realpath(path.c_str(), buf))
        return std::string(buf);

    size_t slash = path.find_last_of('/');
    std::string dir = slash == std::string::npos ? std::string(".") : path.substr(0, slash);
    if (dir.empty())
        dir = "/";
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.empty() || name == "." || name == "..")
        return path;
    if (!::realpath(dir.c_str(), buf))
        return path;
    std::string out(buf);
    if (out.empty() || out.back() != '/')
        out.push_back('/');
    out += name;
    return out;
}

} // namespace Qel_FileFormats_misc
