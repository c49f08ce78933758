/*
 * Collects the account name and the home folders of the user running the process. On POSIX both
 * come from the account database, with HOME as a further source of a folder; on Windows they come
 * from environment variables.
 */
#include "Platform/user_info.h"

#ifndef _WIN32
#include <pwd.h>
#include <unistd.h>
#endif

#include <cstdlib>

namespace Platform
{

#ifndef _WIN32
// getpwuid_r with a buffer of our own, so nothing is shared with other callers.
static bool readPasswd(std::string* name, std::string* home)
{
    long sz = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when the system names no size; 16384 bytes are used then.
    std::vector<char> buf(sz > 0 ? static_cast<size_t>(sz) : 16384);
    struct passwd pw;
    struct passwd* res = nullptr;

    // A user id without an entry returns 0 but leaves res null, so both are tested.
    if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &res) != 0 || !res)
        return false;

    // pw_name and pw_dir point into buf, so they are copied out before it is freed.
    if (name && res->pw_name)
        *name = res->pw_name;
    if (home && res->pw_dir)
        *home = res->pw_dir;
    return true;
}
#endif

std::string userName()
{
    std::string name;
#ifndef _WIN32
    readPasswd(&name, nullptr);
#else
    const char* env = std::getenv("USERNAME");
    if (env)
        name = env;
#endif
    return name;
}

static void addHome(std::vector<std::string>& out, std::string path)
{
    while (path.size() > 1 && (path.back() == '/' || path.back() == '\\'))
        path.pop_back();

    // A home of "/" (or nothing) would blank out every path separator.
    if (path.size() <= 1)
        return;

    // HOME and the account database often agree; comparing after the trim makes "/home/u/" and
    // "/home/u" one entry.
    for (const auto& p : out)
    {
        if (p == path)
            return;
    }

    out.push_back(path);
}

std::vector<std::string> userHomePaths()
{
    std::vector<std::string> out;

#ifndef _WIN32
    const char* env = std::getenv("HOME");
    if (env)
        addHome(out, env);

    std::string pwHome;
    if (readPasswd(nullptr, &pwHome))
        addHome(out, pwHome);
#else
    const char* env = std::getenv("USERPROFILE");
    if (env)
        addHome(out, env);
#endif

    return out;
}

} // namespace Platform
