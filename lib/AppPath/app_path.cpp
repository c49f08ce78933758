/*
 * Works out the folders for user data, settings, saves, screenshots, recordings and logs, and
 * keeps them in static strings that the getters hand out. The setters for the user folder and the
 * game folder name come before initAppPath, which picks the user folder; initSettingsPath then
 * derives the other paths from it and creates some of them. Choosing an asset pack runs that
 * derivation again, so a path fetched earlier may be out of date afterwards. Sub-folder names are
 * appended directly, which is why the stored folders carry a trailing '/'.
 */
#include "AppPath/app_path.h"

#include "AppPath/app_path_private.h"
#include "DirManager/dirman.h"
#include "FileUtils/files.h"
#include "FileUtils/safe_path.h"
#include "IniProcessing/ini_processing.h"
#include "Logger/logger.h"
#include "Platform/fs_platform.h"
#include "Platform/paths_platform.h"

#include <SDL2/SDL_assert.h>

#include <cstdio>

// Set from the marker file by checkPortable; while true, the platform's own folders are passed
// over.
bool AppPathManager::m_isPortable = false;
std::string AppPathManager::m_userPath;
// Empty unless the wanted user folder could not be used and the program's folder took its place.
std::string AppPathManager::m_unusableUserPath;
std::string AppPathManager::m_settingsPath;
std::string AppPathManager::m_gamesavesPath;
std::string AppPathManager::m_screenshotsPath;
std::string AppPathManager::m_gifrecordingsPath;
std::string AppPathManager::m_logsPath;
std::string AppPathManager::m_currentAssetPackPath;
// Either empty or the pack's id with a trailing '/', so it can be appended in both cases.
std::string AppPathManager::m_assetPackPostfix;
std::string AppPathManager::m_customAssetsRoot;
// Empty means no folder was given; otherwise it takes precedence over portable mode and the
// default folder.
std::string AppPathManager::m_customUserDirectory;
std::string AppPathManager::m_customGameDirName;
bool AppPathManager::m_userDataReadOnly = false;

namespace
{

void appendSlash(std::string& path)
{
    // An empty path stays empty, because a lone '/' would turn "not set" into the root folder.
    if (!path.empty() && path.back() != '/')
        path.push_back('/');
}

std::string s_withSlash(std::string path)
{
    appendSlash(path);
    return path;
}

std::string s_noSlash(std::string path)
{
    // Stops at one character so that the root "/" survives.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

void s_mkpathIfMissing(const std::string& path)
{
    if (!DirMan::exists(path))
        DirMan::mkAbsPath(path);
}

// The user folder is there or can be made with its parents.
bool s_userFolderUsable(const std::string& path)
{
    if (path.empty())
        return false;
    // The folder is only created when it does not exist yet, and a failure to create it is the
    // answer false.
    return path == "/" || DirMan::exists(path) || DirMan::mkAbsPath(path);
}

// A plain file where the settings folder belongs is moved aside under a free
// name, so neither the folder nor the user's file is lost.
void s_moveAsideStrayFile(const std::string& folder)
{
    const std::string file = s_noSlash(folder);

    // The names tried are "settings.moved-aside", then "settings.moved-aside-2" and so on up to
    // 100.
    for (int i = 1; i <= 100; ++i)
    {
        const std::string aside =
            file + (i == 1 ? std::string(".moved-aside") : ".moved-aside-" + std::to_string(i));
        if (PlatformFs::renamePath(aside, file, false))
        {
            std::fprintf(stderr, "== A file stood where the settings folder belongs; moved it to %s\n",
                         aside.c_str());
            std::fflush(stderr);
            pLogWarning("A file stood where the settings folder belongs; moved it to %s", aside.c_str());
            return;
        }
        if (!Files::fileExists(aside))
            break; // the rename failed for another reason than a taken name
    }

    pLogWarning("A file stands where the settings folder belongs and could not be moved aside: %s",
                file.c_str());
}

void initString(std::string& out, bool portable, const std::string& platformValue,
                const std::string& fallback)
{
    // A platform value is used as it is, without the pack's sub-folder; only the fallback may
    // contain one.
    out = (!portable && !platformValue.empty()) ? platformValue : fallback;
}

} // namespace

void AppPathManager::addAssetsRoot(const std::string& path)
{
    m_customAssetsRoot = s_withSlash(path);
}

void AppPathManager::setUserDirectory(const std::string& path)
{
    // Passing an empty string withdraws the folder, since s_withSlash leaves it empty.
    m_customUserDirectory = s_withSlash(path);
}

void AppPathManager::setGameDirName(const std::string& name)
{
    // The name is one folder inside the application-data folder; a name that
    // would lead out of it is not used.
    if (!Files::checkSafeRelativeName(name, PlatformPaths::userDataFolder()))
    {
        std::fprintf(stderr, "== Ignoring the game folder name \"%s\": it leads outside of the data folder\n",
                     name.c_str());
        std::fflush(stderr);
        return;
    }

    // The name is kept with a slash on both sides: "abc" becomes "/abc/".
    std::string n = name;
    if (n.empty() || n.front() != '/')
        n.insert(n.begin(), '/');
    if (n.back() != '/')
        n.push_back('/');
    m_customGameDirName = n;
}

void AppPathManager::initAppPath()
{
    AppPathP::initDefaultPaths(m_customGameDirName.empty() ? std::string("Veltrane") : m_customGameDirName);

    // Cleared first so that a second call does not report the failure of an earlier one.
    m_unusableUserPath.clear();
    // A folder given that cannot be made falls back as the default one does:
    // this run keeps its files beside the executable, and start-up says so.
    if (!m_customUserDirectory.empty())
    {
        if (s_userFolderUsable(m_customUserDirectory))
            m_userPath = m_customUserDirectory;
        else
        {
            m_userPath = AppPathP::appDirectory();
            m_unusableUserPath = s_noSlash(m_customUserDirectory);
        }
        initSettingsPath();
        // Leaves before the portable check, so a given folder wins even where a marker file
        // exists.
        return;
    }

    // When checkPortable returns true it has already derived all the paths.
    if (AppPathP::portableAvailable() && checkPortable())
        return;

    const std::string userDir = AppPathP::userDirectory();
    const bool usable = s_userFolderUsable(userDir);
    if (usable)
        m_userPath = s_withSlash(DirMan(userDir).absolutePath());
    else
    {
        // Same fallback as for a given folder; the failed path is kept for unusableUserDirectory.
        m_userPath = AppPathP::appDirectory();
        m_unusableUserPath = userDir;
    }

    initSettingsPath();
}

bool AppPathManager::checkPortable()
{
    const std::string appDir = AppPathP::appDirectory();
    if (appDir.empty())
        return false;

    // Provisional values, so that settingsFileSTD below names the ini file beside the program on a
    // first run. If portable mode is off, initAppPath replaces both.
    if (m_settingsPath.empty())
        m_settingsPath = appDir;
    if (m_userPath.empty())
        m_userPath = appDir;

    const std::string marker = settingsFileSTD();
    if (!Files::fileExists(marker))
        return false;

    m_isPortable = false;
    IniProcessing ini(marker);
    ini.beginGroup("Main");
    // A marker file without this key counts as not portable.
    m_isPortable = ini.value("force-portable", IniProcessingVariant(false)).toBool();
    ini.endGroup();

    // Moves the settings path from the program's folder to "settings/" under the user folder, so
    // the marker and the settings file used afterwards are different files.
    if (m_isPortable)
        initSettingsPath();

    return m_isPortable;
}

void AppPathManager::initSettingsPath()
{
    const std::string& user = m_userPath;
    const std::string& pack = m_assetPackPostfix;

    // This path has to be set first, because the fallback for the saves is built on it. With user
    // folder "/u/" and pack "abc/", the saves go to "/u/settings/gamesaves/abc/" and the
    // screenshots to "/u/screenshots/abc/".
    initString(m_settingsPath, m_isPortable, AppPathP::settingsRoot(), user + "settings/");
    initString(m_gamesavesPath, m_isPortable, AppPathP::gamesavesRoot(),
               m_settingsPath + "gamesaves/" + pack);
    initString(m_screenshotsPath, m_isPortable, AppPathP::screenshotsRoot(), user + "screenshots/" + pack);
    initString(m_gifrecordingsPath, m_isPortable, AppPathP::gifRecsRoot(), user + "gif-recordings/" + pack);
    initString(m_logsPath, m_isPortable, AppPathP::logsRoot(), user + "logs/");

    // Tested without the trailing '/', which no plain file would match.
    const std::string settingsNoSlash = s_noSlash(m_settingsPath);
    // Has to happen before the folder is made, which cannot succeed while a file holds the name.
    // The second test keeps a real folder from being renamed.
    if (Files::fileExists(settingsNoSlash) && !DirMan::exists(settingsNoSlash))
        s_moveAsideStrayFile(settingsNoSlash);
    s_mkpathIfMissing(m_settingsPath);

    // Only these folders are made here; those for screenshots, recordings and logs are not.
    s_mkpathIfMissing(m_gamesavesPath);
    s_mkpathIfMissing(user + "assets/");
    s_mkpathIfMissing(userWorldsRootDir());
    s_mkpathIfMissing(userBattleRootDir());
}

// Needs m_userPath, so initAppPath comes first. An empty or refused id clears the postfix, and the
// pack then uses the common folders without a sub-folder.
void AppPathManager::setCurrentAssetPack(const std::string& id, const std::string& path)
{
    m_currentAssetPackPath = s_withSlash(path);

    // The identifier comes from the pack's own game information and names a
    // sub-folder of the save, screenshot and episode folders.
    if (!id.empty() && Files::checkSafeRelativeName(id, m_userPath))
        m_assetPackPostfix = id + "/";
    else
        m_assetPackPostfix.clear();

    initSettingsPath();
}

std::string AppPathManager::assetsRoot()
{
    // Stops the program when no pack is set, in release builds too; hasAssetsRoot lets a caller
    // ask beforehand.
    SDL_assert_release(!m_currentAssetPackPath.empty());
    return m_currentAssetPackPath;
}

bool AppPathManager::hasAssetsRoot()
{
    return !m_currentAssetPackPath.empty();
}

std::string AppPathManager::languagesDir()
{
    SDL_assert_release(!m_currentAssetPackPath.empty());
    return m_currentAssetPackPath + "languages/";
}

bool AppPathManager::userDirIsAvailable()
{
    SDL_assert_release(!m_currentAssetPackPath.empty());
    // Compares the text of the paths, so two spellings of one folder count as different.
    return m_userPath != m_currentAssetPackPath;
}

std::string AppPathManager::userAppDirSTD()
{
    return m_userPath;
}

std::string AppPathManager::unusableUserDirectory()
{
    return m_unusableUserPath;
}

std::string AppPathManager::customUserDirectory()
{
    return m_customUserDirectory;
}

std::string AppPathManager::settingsRoot()
{
    return m_settingsPath;
}

std::string AppPathManager::settingsFileSTD()
{
    return m_settingsPath + "veltrane.ini";
}

std::string AppPathManager::settingsControlsFileSTD()
{
    return m_settingsPath + "controls.ini";
}

std::string AppPathManager::logsDir()
{
    return m_logsPath;
}

std::string AppPathManager::screenshotsDir()
{
    return m_screenshotsPath;
}

std::string AppPathManager::gifRecordsDir()
{
    return m_gifrecordingsPath;
}

std::string AppPathManager::gameSaveRootDir()
{
    return m_gamesavesPath;
}

std::string AppPathManager::gameplayRecordsRootDir()
{
    // Put together at each call, so it follows a change of the pack without initSettingsPath.
    return m_userPath + "gameplay-records/" + m_assetPackPostfix;
}

std::string AppPathManager::userWorldsRootDir()
{
    return m_userPath + "worlds/" + m_assetPackPostfix;
}

std::string AppPathManager::userBattleRootDir()
{
    return m_userPath + "battle/" + m_assetPackPostfix;
}

std::string AppPathManager::userAddedAssetsRoot()
{
    return m_customAssetsRoot;
}

// The order matters: when a folder turns up twice, the first entry stays with its number and the
// later one is dropped. A custom assets root equal to the program's folder therefore keeps the 1.
std::vector<std::pair<std::string, int>> AppPathManager::assetsSearchPath()
{
    std::vector<std::pair<std::string, int>> found;

    if (!m_customAssetsRoot.empty())
        found.emplace_back(m_customAssetsRoot, 1);

    if (!m_customUserDirectory.empty())
        found.emplace_back(m_customUserDirectory, 0);

    const std::string appDir = AppPathP::appDirectory();
    if (!appDir.empty())
        found.emplace_back(appDir, 0);

    // In portable mode the default user folder and the platform's assets folder are left out.
    if (!m_isPortable)
    {
        // A given user folder is already listed above, and if it was unusable, m_userPath is the
        // program's folder, which is listed too.
        if (m_customUserDirectory.empty())
            found.emplace_back(m_userPath, 0);

        const std::string platformRoot = AppPathP::assetsRoot();
        if (!platformRoot.empty())
            found.emplace_back(platformRoot, AppPathP::assetsRootType());
    }

    std::vector<std::pair<std::string, int>> out;
    for (auto& entry : found)
    {
        // Done before the comparison, so that "/a" and "/a/" count as the same folder.
        appendSlash(entry.first);
        bool seen = false;
        for (const auto& o : out)
            seen = seen || o.first == entry.first;
        if (!seen)
            out.push_back(entry);
    }
    return out;
}

void AppPathManager::syncFs()
{
    AppPathP::syncFS();
}

void AppPathManager::setUserDataReadOnly(bool readOnly)
{
    // Only kept here for callers to ask about; the methods of this class do not consult it.
    m_userDataReadOnly = readOnly;
}

bool AppPathManager::userDataReadOnly()
{
    return m_userDataReadOnly;
}

void AppPathManager::install()
{
    // Looks at the default user folder, even when setUserDirectory has given another.
    const std::string userDir = AppPathP::userDirectory();
    if (!userDir.empty() && !DirMan::exists(userDir))
        DirMan::mkAbsPath(userDir);
}

// Static fields outlive a single test, so a field added to the class has to be reset here as well.
// What AppPathP holds is not touched.
void AppPathManager::resetForTesting()
{
    m_isPortable = false;
    m_userPath.clear();
    m_unusableUserPath.clear();
    m_settingsPath.clear();
    m_gamesavesPath.clear();
    m_screenshotsPath.clear();
    m_gifrecordingsPath.clear();
    m_logsPath.clear();
    m_currentAssetPackPath.clear();
    m_assetPackPostfix.clear();
    m_customAssetsRoot.clear();
    m_customUserDirectory.clear();
    m_customGameDirName.clear();
    m_userDataReadOnly = false;
}
