/*
 * Finds the executable's folder and proposes a user folder, keeping both in file-level strings
 * that the getters copy out. initDefaultPaths has to run first: until then appDirectory and
 * userDirectory give empty strings, and so does assetsRoot, which builds on the application
 * folder. The functions for single kinds of data give empty strings, and syncFS does nothing here.
 */
#include "AppPath/app_path_private.h"

#include "DirManager/dirman.h"
#include "Platform/paths_platform.h"

#include <SDL2/SDL_filesystem.h>
#include <SDL2/SDL_stdinc.h>

#include <algorithm>
#include <cstdio>

namespace
{

std::string s_applicationPath;
std::string s_userDirectory;
// Replaces SDL's path only when it is set before initDefaultPaths runs, and is used as given,
// without slash conversion.
std::string s_testApplicationPath;

std::string s_slashes(std::string path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

} // namespace

namespace AppPathP
{

void initDefaultPaths(const std::string& gameDirName)
{
    const std::string appData = s_slashes(PlatformPaths::userDataFolder());
    if (appData.empty())
    {
        std::fprintf(stderr, "== Failed to retrieve the common AppData\n");
        std::fflush(stderr);
    }

    if (!s_testApplicationPath.empty())
        s_applicationPath = s_testApplicationPath;
    else if (char* base = SDL_GetBasePath())
    {
        s_applicationPath = s_slashes(base);
        // SDL leaves the string to the caller to free; s_slashes has already made its own copy.
        SDL_free(base);
    }
    else
    {
        std::fprintf(stderr, "== Failed to recognize application path by using of SDL_GetBasePath! Using "
                             "current working directory \"./\" instead.\n");
        std::fflush(stderr);
        s_applicationPath = "./";
    }

    const std::string home = s_slashes(PlatformPaths::homeFolder());

    if (!appData.empty() || !home.empty())
    {
        s_userDirectory = appData + "/" + gameDirName;

        // Users of the older releases keep their folder when no new one exists yet.
        const std::string older = home + "/.Qel_Project/veltrane";
        // An existing new folder wins over the older one, and a different game name never takes
        // the older one. Without a home folder the older path would start at the root, hence the
        // check.
        if (gameDirName == "Veltrane" && !home.empty() && !DirMan::exists(s_userDirectory) &&
            DirMan::exists(older))
            s_userDirectory = older;
    }
    else
        s_userDirectory = s_applicationPath;
}

std::string appDirectory()
{
    return s_applicationPath;
}

std::string userDirectory()
{
    return s_userDirectory;
}

std::string assetsRoot()
{
    // An installed engine finds its pack where the system keeps program data:
    // the data folder under the prefix its own executable lives in (bin/ and
    // share/veltrane/ by default), so the prefix can be anywhere.
    if (s_applicationPath.empty())
        return std::string();
    const std::string root = DirMan(s_applicationPath + VELTRANE_DATA_FROM_BIN).absolutePath();
    if (root.empty() || !DirMan::exists(root))
        return std::string();
    // DirMan drops a trailing '/', so it is put back here.
    return root + "/";
}

std::string settingsRoot()
{
    return std::string();
}

std::string gamesavesRoot()
{
    return std::string();
}

std::string screenshotsRoot()
{
    return std::string();
}

std::string gifRecsRoot()
{
    return std::string();
}

std::string logsRoot()
{
    return std::string();
}

int assetsRootType()
{
    return 1;
}

bool portableAvailable()
{
    return true;
}

void syncFS() {}

void setApplicationPathForTesting(const std::string& path)
{
    s_testApplicationPath = path;
}

} // namespace AppPathP
